/*
 * Shows a clickable tile with an icon over a text, and paints a red count badge in its top right
 * corner. Both counts arrive as strings: one goes into the text through retranslate(), the other
 * waits in m_hold until paintEvent() parses it. updateScale() sizes the labels and keeps the
 * factor that the badge is drawn with.
 */
#include "views/share/overlay/sharenumberbutton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kx_app {
namespace views {

CShareNumberButton::CShareNumberButton(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(2);
    m_image = new QLabel(this);
    m_image->setStyleSheet(QStringLiteral("image: url(:/resources/images/share/layout-operationbar/icon_detail.svg)"));
    m_text = new QLabel(this);
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    updateScale(1.0);
    retranslate();
}

QString CShareNumberButton::text() const
{
    return m_text->text();
}

void CShareNumberButton::retranslate()
{
    bool ok = false;
    const int n = m_number.toInt(&ok);
    // The count shows only when it parses as a number above zero: "12" gives "Manage(12)", while
    // "0" or an empty string gives plain "Manage".
    m_text->setText(ok && n > 0 ? tr("Manage") + QStringLiteral("(") + m_number + QStringLiteral(")") : tr("Manage"));
}

void CShareNumberButton::setParticipantNumber(const QString &number)
{
    m_number = number;
    retranslate();
}

void CShareNumberButton::setHoldNumber(const QString &number)
{
    m_hold = number;
    update();
}

void CShareNumberButton::updateScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    m_image->setFixedSize(int(32 * m_scale), int(32 * m_scale));
    m_text->setFixedHeight(int(18 * m_scale));
    m_text->setStyleSheet(QStringLiteral("font-size: %1px; color: #ffffff").arg(int(12 * m_scale)));
}

void CShareNumberButton::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes Qt send the matching release here; an ignored press would go on to
    // the parent.
    event->accept();
}

void CShareNumberButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the button before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit clicked();
}

void CShareNumberButton::paintEvent(QPaintEvent *)
{
    bool ok = false;
    const int n = m_hold.toInt(&ok);
    if (!ok || n <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int d = int(16 * m_scale);
    const QRect badge(width() - d - 2, 0, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 71, 71));
    p.drawEllipse(badge);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPixelSize(int(10 * m_scale));
    p.setFont(f);
    // 99 is still written out; 100 and above become "99+" to fit the small circle.
    p.drawText(badge, Qt::AlignCenter, n > 99 ? QStringLiteral("99+") : m_hold);
}

} // namespace views
} // namespace kx_app
