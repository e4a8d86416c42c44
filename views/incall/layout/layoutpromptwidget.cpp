/*
 * Shows a short text in a window of its own, centred over its owner, and hides it again when a
 * single-shot timer runs out. Changing the owner keeps a visible prompt visible and leaves its
 * timer running.
 */
#include "views/incall/layout/layoutpromptwidget.h"

#include <QTimer>

namespace kx_app::views {

CLayoutPromptWidget::CLayoutPromptWidget(QWidget *owner) : QLabel(nullptr)
{
    setObjectName(QStringLiteral("CPromptWidget"));
    setParent(owner, Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_StyledBackground);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    connect(m_pTimer, &QTimer::timeout, this, &QWidget::hide);
}

void CLayoutPromptWidget::setOwner(QWidget *owner)
{
    if (parentWidget() == owner)
        return;
    // setParent hides a widget, so the old visibility has to be read before it and restored after.
    const bool wasVisible = isVisible();
    setParent(owner, Qt::ToolTip | Qt::FramelessWindowHint);
    if (wasVisible && owner)
        show();
}

bool CLayoutPromptWidget::isActive() const { return m_pTimer->isActive(); }

void CLayoutPromptWidget::showPrompt(const QString &text, int msec)
{
    setText(text);
    m_durationMs = msec;
    adjustSize();
    // The limit is two thirds of the owner: 900 gives 600, while 240 would give 160 and is raised
    // to 200.
    const int maxWidth = parentWidget() ? qMax(200, parentWidget()->width() * 2 / 3) : 600;
    if (width() > maxWidth) {
        setFixedWidth(maxWidth);
        adjustSize();
    }
    relocate();
    show();
    raise();
    // Starting a running timer restarts it, so a new prompt gets its full time.
    m_pTimer->start(msec);
}

void CLayoutPromptWidget::relocate()
{
    QWidget *owner = parentWidget();
    if (!owner)
        return;
    const QRect g = owner->geometry();
    move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
}

} // namespace kx_app::views
