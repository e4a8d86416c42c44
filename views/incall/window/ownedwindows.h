#pragma once

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QObject>
#include <QTimer>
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

// Whether the window is owned by the owner, directly or through other widgets.
inline bool ownedBy(const QWidget *window, const QWidget *owner)
{
    for (const QWidget *p = window->parentWidget(); p; p = p->parentWidget())
        if (p == owner)
            return true;
    return false;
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

    // Puts one on `window` unless it has one already; true when it did. The
    // class has no meta-object of its own, so a look-up by class through Qt
    // (findChild) would take any child of the window for one, such as the
    // window of a native child widget, and the action would never be set up.
    static bool installOnce(QWindow *window, std::function<void()> action)
    {
        for (QObject *child : window->children())
            if (dynamic_cast<CWhenExposed *>(child))
                return false;
        new CWhenExposed(window, std::move(action));
        return true;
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
        if (!w->isWindow() || !(w->windowState() & Qt::WindowMinimized) || m_owner->isMinimized() || !ownedBy(w, m_owner))
            return false;
        qInfo() << "owned window left minimised, shown normal:" << w->metaObject()->className();
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        return false;
    }

private:
    QWidget *m_owner;
};

// Keeps the frameless windows an owner places over itself where the program
// last put them. Quick moves of a window (the meeting window restored from
// maximised moves through its old place and back) can be answered by the
// window system after the next move was asked for: the toolkit compares a
// move with the place the window system last reported, so a move back to
// that place is never sent while the answer to the move away is still on its
// way, and that late answer then leaves the window at the old place, outside
// the meeting window. A move the window system reports elsewhere than the
// program's last one is therefore asked again, a few times at most, so that
// a window manager that insists on its own place is not fought for ever.
//
// The late report is answered at once and kept from the window: taken in,
// the toolkit would believe the window stands there, and a move the owner
// then asks to that very place (its own window came back there meanwhile)
// would send nothing and leave no trace here; asking the older place again
// afterwards then undid the owner's last wish.
class CKeepOwnedInPlace : public QObject
{
public:
    explicit CKeepOwnedInPlace(QWidget *owner) : QObject(owner), m_owner(owner)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Move || watched == m_owner || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || !(w->windowFlags() & Qt::FramelessWindowHint) || !ownedBy(w, m_owner))
            return false;
        const QPoint now = static_cast<QMoveEvent *>(event)->pos();
        if (!event->spontaneous()) {
            // The program's own move: the place to keep.
            w->setProperty(kWanted, now);
            if (!w->property(kAskingAgain).toBool())
                w->setProperty(kTimesAsked, 0);
            return false;
        }
        const QVariant wanted = w->property(kWanted);
        if (!wanted.isValid())
            return false;
        if (wanted.toPoint() == now) {
            // The window system agrees: what it answered late before is
            // settled, and only disagreements in a row count. The program's
            // own moves to where the toolkit already thinks the window is
            // send no event, so without this the count would grow over a
            // whole call and a late answer would at last be taken as the
            // window manager's will.
            w->setProperty(kTimesAsked, 0);
            return false;
        }
        const int asked = w->property(kTimesAsked).toInt();
        // A button held: a window manager's drag, which the user means.
        if (asked >= kMostTimes || QGuiApplication::mouseButtons() != Qt::NoButton) {
            qInfo() << "window system keeps" << w->metaObject()->className() << "at" << now;
            w->setProperty(kWanted, now);
            return false;
        }
        w->setProperty(kTimesAsked, asked + 1);
        const QPoint place = wanted.toPoint();
        if (!w->isVisible())
            return false;
        qInfo() << "window system left" << w->metaObject()->className() << "at" << now << ", moved again to"
                << place;
        w->setProperty(kAskingAgain, true);
        w->move(place);
        w->setProperty(kAskingAgain, false);
        return true;
    }

private:
    static constexpr const char *kWanted = "vymWantedPlace";
    static constexpr const char *kTimesAsked = "vymPlaceAskedAgain";
    static constexpr const char *kAskingAgain = "vymPlaceAskingAgain";
    // A restore moves the windows through two or three places, each of
    // which can be answered late: room for all of them, and a few more.
    static constexpr int kMostTimes = 6;
    QWidget *m_owner;
};

} // namespace kx_app::views
