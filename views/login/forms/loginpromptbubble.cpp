/*
 * Shows a short message over an attached widget and hides it when its time is up. The running
 * timer is the only record that a prompt is current, so hiding and showing along with the widget
 * leaves the remaining time untouched.
 */
#include "views/login/forms/loginpromptbubble.h"
#include "views/login/loginpalette.h"

#include <algorithm>

namespace kx_app::views {

CLoginPromptBubble::CLoginPromptBubble(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("CLoginPromptBubble"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
}

void CLoginPromptBubble::setFontPixelSize(int size)
{
    const QColor face = loginpalette::bubbleFace();
    setStyleSheet(QStringLiteral("#CLoginPromptBubble{color:%2;background-color:rgba(%3,%4,%5,%6);"
                                 "border-radius:4px;padding:8px 12px;font-size:%1px;}")
                      .arg(std::max(1, size))
                      .arg(loginpalette::bubbleText().name())
                      .arg(face.red())
                      .arg(face.green())
                      .arg(face.blue())
                      .arg(face.alpha()));
}

void CLoginPromptBubble::showPrompt(const QString &text, int msec)
{
    setText(text);
    setMaximumWidth(m_wrapWidth);
    adjustSize();
    // Starting a running timer restarts it, so a new prompt gets its full time.
    m_timer.start(msec);
    updatePosition();
    show();
    raise();
}

void CLoginPromptBubble::updatePosition()
{
    // The guarded pointer turns null when the attached widget is destroyed, and the bubble then
    // keeps its place.
    if (!m_attached)
        return;
    adjustSize();
    const QPoint origin = m_attached->mapToGlobal(QPoint(0, 0));
    const int x = origin.x() + (m_attached->width() - width()) / 2;
    // Integer arithmetic: 30 per cent of a height of 502 gives 15060 / 100 = 150 px.
    const int y = origin.y() + m_attached->height() * m_percent / 100;
    move(x, y);
}

void CLoginPromptBubble::showIfActive()
{
    if (m_timer.isActive()) {
        updatePosition();
        show();
    }
}

void CLoginPromptBubble::hideIfActive()
{
    if (m_timer.isActive())
        hide();
}

} // namespace kx_app::views
