/*
 * Builds a toolbar button from an icon widget above a text label, with a see-through child layer
 * on top that draws a red count. Both counts arrive as text: the participant count goes through
 * labelText() into the label, while the hold count is kept in the button and copied to the layer.
 * badgeRect() decides whether and where the badge appears, and the layer asks for it when it
 * paints. The layer is not in the layout, so resizeEvent() must keep it as large as the button and
 * on top.
 */
#include "views/panels/overlay/numberbutton.h"

#include "app/linguist.h"
#include "helpers/generalutils.h"
#include "views/panels/panelpalette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace kx_app::views;

namespace {

// One sheet for the badge layer, the name and the icon, each picked by name.
const char kLookQss[] = ":/resources/qss/panels/number-button.qss";

// Draws the on-hold badge above the icon and the label, which paint after
// their parent.
class BadgeLayer : public QWidget
{
public:
    explicit BadgeLayer(CNumberButton *button) : QWidget(button), m_button(button)
    {
        // The layer covers the whole button, so mouse events have to pass through it to the
        // widgets beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Style sheets of the toolbar must not paint a background over the button.
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setAutoFillBackground(false);
        setObjectName(QStringLiteral("numberBadge"));
        kx_app::helpers::CGeneralUtils::setScaledStyle(this, QLatin1String(kLookQss), 1.0);
    }
    QString count;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QRect badge = m_button->badgeRect();
        // An empty rectangle means there is no count to show; it also keeps the division by the
        // width below from meeting zero.
        if (badge.isEmpty())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::red);
        // Relative radii are percentages of half the width and half the height, so the horizontal
        // one is scaled down to give round corners. A badge of 30 by 15 gives 40: 40% of 15 and
        // 80% of 7.5 are both 6 pixels.
        const int xr = int(double(badge.height()) / badge.width() * 80);
        painter.drawRoundedRect(badge, xr, 80, Qt::RelativeSize);
        painter.setPen(Qt::white);
        painter.setFont(m_button->nameLabel()->font());
        painter.drawText(badge, Qt::AlignCenter, count);
    }

private:
    CNumberButton *m_button;
};

} // namespace

CNumberButton::CNumberButton(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CNumberButton"));
    setCursor(Qt::PointingHandCursor);
    m_image = new QWidget(this);
    m_image->setObjectName(QStringLiteral("m_image"));
    m_image->setFixedSize(32, 32);
    m_image->setAttribute(Qt::WA_StyledBackground);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("m_name"));
    m_name->setFixedHeight(18);
    m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_name->setAlignment(Qt::AlignCenter);
    auto *h = new QHBoxLayout;
    h->setSpacing(0);
    h->setContentsMargins(12, 0, 12, 0);
    h->addWidget(m_image);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(h);
    v->addWidget(m_name);
    // Created after the icon and the label, so it starts above them in the stacking order.
    m_badge = new BadgeLayer(this);
    updateScale(1.0);
    updateText();
    connect(kx_app::models::CLinguist::getInstance(), &kx_app::models::CLinguist::sigLanguageChanged, this,
            &CNumberButton::updateText);
}

QString CNumberButton::labelText(const QString &manage, const QString &participants)
{
    bool ok = false;
    // Text that is empty or not a number clears ok and leaves the bare name, as "0" does. The text
    // itself is appended rather than n, so "05" would show as "(05)".
    const int n = participants.toInt(&ok, 10);
    if (ok && n > 0)
        return manage + QStringLiteral("(") + participants + QStringLiteral(")");
    return manage;
}

void CNumberButton::updateText()
{
    m_name->setText(labelText(tr("Manage"), m_participantNumber));
}

void CNumberButton::setParticipantNumber(const QString &number)
{
    m_participantNumber = number;
    updateText();
}

void CNumberButton::setHoldNumber(const QString &number)
{
    m_holdNumber = number;
    // The cast holds because the constructor stores a BadgeLayer here and nothing else assigns the
    // pointer. The layer draws this copy inside a rectangle measured from m_holdNumber, so the two
    // must change together.
    static_cast<BadgeLayer *>(m_badge)->count = number;
    m_badge->raise();
    m_badge->update();
    update();
}

void CNumberButton::updateScale(double scale)
{
    // Zero or a negative scale falls back to 1.0. The sizes start from the unscaled 32 and 18, so
    // repeated calls do not add up: 1.5 gives 48 and 27.
    m_scale = scale > 0 ? scale : 1.0;
    m_image->setFixedSize(int(32 * m_scale), int(32 * m_scale));
    m_name->setFixedHeight(int(18 * m_scale));
    for (QWidget *w : {static_cast<QWidget *>(m_name), m_image})
        kx_app::helpers::CGeneralUtils::setScaledStyle(w, QLatin1String(kLookQss), m_scale);
}

void CNumberButton::mousePressEvent(QMouseEvent *event)
{
    // The signal goes out on the press, without waiting for the release.
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void CNumberButton::enterEvent(QEvent *event)
{
    Q_UNUSED(event);
    m_bHover = true;
    update();
}

void CNumberButton::leaveEvent(QEvent *event)
{
    Q_UNUSED(event);
    m_bHover = false;
    update();
}

void CNumberButton::changeEvent(QEvent *event)
{
    // Qt sends this event when the installed translators change; the label is rebuilt from the
    // stored number.
    if (event->type() == QEvent::LanguageChange)
        updateText();
    QWidget::changeEvent(event);
}

QRect CNumberButton::badgeRect() const
{
    bool ok = false;
    const int n = m_holdNumber.toInt(&ok, 10);
    if (!ok || n <= 0)
        return QRect();
    // Measured with the label's font, which the layer also draws with; a different font in either
    // place would make the text miss its box.
    const QRect box = QFontMetrics(m_name->font()).boundingRect(m_holdNumber);
    // The badge sits in the top right corner with 10 pixels of extra width: text 14 wide in a
    // button 60 wide gives x 36 and width 24.
    return QRect(width() - box.width() - 10, 0, box.width() + 10, box.height());
}

void CNumberButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The dark fill covers the full rectangle first, so the corners left free by the rounded hover
    // fill stay dark.
    painter.fillRect(rect(), panelpalette::toolbarDark());
    if (m_bHover) {
        painter.setBrush(panelpalette::toolbarHover());
        painter.drawRoundedRect(rect(), 2, 2);
    }
}

void CNumberButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_badge->setGeometry(rect());
    m_badge->raise();
}
