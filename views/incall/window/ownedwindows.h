#pragma once

#include <QCoreApplication>
#include <QDebug>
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

// A window manager that iconifies a window iconifies the windows it owns
// with it. One of those that the program hides meanwhile keeps the minimised
// state in the toolkit, which then maps it iconified at its next show, and
// the window manager iconifies its owner again along with it: the meeting
// window would fall back to the task bar right after it came back, and the
// windows over its video would stay hidden. An owned window the program shows
// while its owner is not minimised is therefore shown in the normal state.
class CShowOwnedUnminimised : public QObject
{
public:
    explicit CShowOwnedUnminimised(QWidget *owner) : QObject(owner), m_owner(owner)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The show event comes before the window is mapped.
        if (event->type() != QEvent::Show || event->spontaneous() || watched == m_owner || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || !(w->windowState() & Qt::WindowMinimized) || m_owner->isMinimized() || !owned(w))
            return false;
        qInfo() << "owned window left minimised, shown normal:" << w->metaObject()->className();
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        return false;
    }

private:
    bool owned(const QWidget *w) const
    {
        for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            if (p == m_owner)
                return true;
        return false;
    }

    QWidget *m_owner;
};

} // namespace kx_app::views
