/*
 * Paints a toolbar button with a picture above its text, a hover background and an unread dot. The
 * setters for texts, sheets and the checked flag end in refresh, which picks the pair for the
 * current state and, once updateScale has run, widens the button to fit. Hover and unread changes
 * only ask for a repaint, and a left release flips the checked flag and emits clicked.
 */
#include "views/common/layouttoolbarbutton.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

#include "helpers/generalutils.h"
#include "views/common/incallpalette.h"

CLayoutToolBarButton::CLayoutToolBarButton(QWidget *parent) : QWidget(parent)
{
    m_image = new QWidget(this);
    m_image->setObjectName(QStringLiteral("m_image"));
    m_image->setFixedSize(32, 32);
    // Both children let the mouse through, so hover and clicks arrive at the button itself.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("m_text"));
    m_text->setFixedHeight(18);
    m_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(12, 0, 12, 0);
    // Centred: a button widened for its text keeps its picture in the middle.
    row->addWidget(m_image, 0, Qt::AlignHCenter);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(row);
    outer->addWidget(m_text);
    setCursor(Qt::PointingHandCursor);
}

QString CLayoutToolBarButton::shownText() const
{
    // Both flags are needed, because a left release flips m_bChecked whether or not the button is
    // checkable.
    return (m_bChecked && m_bCheckable) ? m_strCheckedText : m_strText;
}

QString CLayoutToolBarButton::shownImageStyle() const
{
    return (m_bChecked && m_bCheckable) ? m_strCheckedImageStyle : m_strImageStyle;
}

void CLayoutToolBarButton::refresh()
{
    m_text->setText(shownText());
    m_image->setStyleSheet(shownImageStyle());
    if (m_bScaled)
        widenForTexts();
}

void CLayoutToolBarButton::widenForTexts()
{
    // The bars give every button the same width; a text longer than that in
    // this language (either state's text) widens its own button instead of
    // losing its first and last letters.
    QFont font = m_text->font();
    // Worked out rather than read from the label, because updateScale applies the text sheet only
    // after this has run.
    font.setPixelSize(std::max(1, int(12 * m_dScale)));
    const QFontMetrics fm(font);
    // At scale 1.5 the font is 18 pixels and each side gets 6, so a longest text of 80 needs 92.
    const int need = std::max(fm.horizontalAdvance(m_strText), fm.horizontalAdvance(m_strCheckedText))
                     + 2 * std::max(1, int(4 * m_dScale));
    // A maximum below the need has to be lifted, so the width is fixed; otherwise only the minimum
    // rises and the button may still grow. Nothing here narrows it again.
    if (maximumWidth() < need)
        setFixedWidth(need);
    else if (minimumWidth() < need)
        setMinimumWidth(need);
}

void CLayoutToolBarButton::setTexts(const QString &normal, const QString &checked)
{
    m_strText = normal;
    m_strCheckedText = checked;
    refresh();
}

void CLayoutToolBarButton::setImageStyleSheets(const QString &normal, const QString &checked)
{
    m_strImageStyle = normal;
    m_strCheckedImageStyle = checked;
    refresh();
}

void CLayoutToolBarButton::setChecked(bool checked)
{
    m_bChecked = checked;
    refresh();
}

void CLayoutToolBarButton::setUnreadCount(int count)
{
    m_iUnreadCount = count;
    update();
}

void CLayoutToolBarButton::updateScale(double scale)
{
    if (scale <= 0)
        scale = 1.0;
    m_dScale = scale;
    m_image->setFixedSize(int(32 * scale), int(32 * scale));
    m_text->setFixedHeight(int(18 * scale));
    m_bScaled = true;
    refresh();
    kx_app::helpers::CGeneralUtils::setScaledStyle(m_text, QStringLiteral(":/resources/qss/layout-toolbar-button-text.qss"),
                                                   scale);
}

bool CLayoutToolBarButton::unreadDotShown() const
{
    // m_unreadDotHidden is optional and asked at paint time, so a change in its answer shows only
    // after a repaint.
    return m_iUnreadCount > 0 && !(m_unreadDotHidden && m_unreadDotHidden());
}

QRect CLayoutToolBarButton::unreadDotRect() const
{
    const double s = m_dScale > 0 ? m_dScale : 1.0;
    // At scale 1 the left margin of 12 and the picture's 32 make 44, the picture's right edge in a
    // button 56 wide; at 1.5 the dot is 18 wide from 66.
    return QRect(int(44 * s), 0, int(12 * s), int(12 * s));
}

void CLayoutToolBarButton::enterEvent(QEvent *event)
{
    m_bHovered = true;
    update();
    QWidget::enterEvent(event);
}

void CLayoutToolBarButton::leaveEvent(QEvent *event)
{
    m_bHovered = false;
    update();
    QWidget::leaveEvent(event);
}

void CLayoutToolBarButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A press here and a release elsewhere still clicks: Qt hands the release to
    // the widget that took the press, as with the bars this button came from.
    if (event->button() != Qt::LeftButton)
        return;
    // Flipped before the signal, so a slot already finds the new state; text and picture follow at
    // the next refresh, for example through setChecked.
    m_bChecked = !m_bChecked;
    emit clicked();
}

void CLayoutToolBarButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    namespace pal = kx_app::views::incallpalette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), pal::barBackground());
    if (m_bHovered) {
        painter.setBrush(pal::hoverBackground());
        painter.drawRoundedRect(rect(), 2, 2, Qt::AbsoluteSize);
    }
    QStyleOption opt;
    opt.initFrom(this);
    // Lets a style sheet draw on this plain widget; it comes after the fills, which would cover
    // it.
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &painter, this);
    if (unreadDotShown()) {
        painter.setBrush(pal::unreadDot());
        painter.drawEllipse(unreadDotRect());
    }
}
