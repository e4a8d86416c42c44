#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <functional>

namespace kx_app::views {

// Raises a window and then the visible windows it owns, owners before what
// they own (the search runs depth first, parents first), also those owned
// through a plain child widget. A window manager keeps owned windows above
// their owner only when the owner was already managed as they mapped; when it
// was not, raising the owner alone would cover them.
inline void raiseOwnedWindows(QWidget *owner)
{
    for (QWidget *owned : owner->findChildren<QWidget *>()) {
        if (owned->isWindow() && owned->isVisible())
            owned->raise();
    }
}

inline void raiseWithOwnedWindows(QWidget *window)
{
    window->raise();
    raiseOwnedWindows(window);
}

// Runs an action each time a window becomes exposed, that is once a window
// manager has actually mapped it: a raise asked for before then can be
// carried out before the map, which then stacks the window on top.
class CWhenExposed : public QObject
{
public:
    CWhenExposed(QWindow *window, std::function<void()> action)
        : QObject(window), m_action(std::move(action))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            const bool exposed = static_cast<QWindow *>(watched)->isExposed();
            if (exposed && !m_exposed)
                QMetaObject::invokeMethod(this, [this] { m_action(); }, Qt::QueuedConnection);
            m_exposed = exposed;
        }
        return false;
    }

private:
    std::function<void()> m_action;
    bool m_exposed = false;
};

} // namespace kx_app::views
