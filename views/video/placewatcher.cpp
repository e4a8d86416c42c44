/*
 * Filters the events of every widget that can affect where one widget shows, and merges them into
 * a single delayed changed(). watchAgain() builds the watched set, and changes of parent or
 * children can queue another run of it. uncoveredRegion() uses none of this state: it reads the
 * live widget tree, so a receiver of changed() can call it for the present result.
 */
#include "views/video/placewatcher.h"

#include <QEvent>
#include <QWidget>

namespace kx_app::views {

// The watcher is a child of the widget and dies with it, which keeps the plain m_widget pointer
// valid.
CPlaceWatcher::CPlaceWatcher(QWidget *widget) : QObject(widget), m_widget(widget)
{
    m_coalesce.setSingleShot(true);
    // A zero timer fires once the waiting events are handled, and restarting it while active
    // merges a burst into one signal.
    m_coalesce.setInterval(0);
    connect(&m_coalesce, &QTimer::timeout, this, &CPlaceWatcher::changed);
    watchAgain();
}

CPlaceWatcher::~CPlaceWatcher()
{
    for (const QPointer<QObject> &o : qAsConst(m_watched))
        if (o)
            o->removeEventFilter(this);
}

void CPlaceWatcher::watchAgain()
{
    // Old filters go first, so objects that left the tree stop reporting. Destroyed ones have
    // become null in their QPointer.
    for (const QPointer<QObject> &o : qAsConst(m_watched))
        if (o)
            o->removeEventFilter(this);
    m_watched.clear();
    auto watch = [this](QObject *o) {
        o->installEventFilter(this);
        m_watched.append(o);
    };
    for (QObject *child : m_widget->children())
        if (child->isWidgetType())
            watch(child);
    for (QWidget *w = m_widget;; w = w->parentWidget()) {
        watch(w);
        if (w->isWindow() || !w->parentWidget())
            break;
        // Siblings beneath are watched too, since a restack can raise them. The climb ends at the
        // window, whose own siblings do not matter.
        for (QObject *sibling : w->parentWidget()->children())
            if (sibling != w && sibling->isWidgetType())
                watch(sibling);
    }
}

bool CPlaceWatcher::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        // Who stands over the widget may have changed: watched anew once the
        // change is complete.
        if (watched->isWidgetType() && !m_coalesce.isActive())
            QMetaObject::invokeMethod(this, &CPlaceWatcher::watchAgain, Qt::QueuedConnection);
        m_coalesce.start();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
    case QEvent::WinIdChange:
    case QEvent::ScreenChangeInternal:
        m_coalesce.start();
        break;
    default:
        break;
    }
    // The filter only listens; returning true would keep the event from the watched widget.
    return false;
}

QRegion CPlaceWatcher::uncoveredRegion(const QWidget *widget)
{
    QRegion region(widget->rect());
    for (QObject *o : widget->children()) {
        auto *child = qobject_cast<QWidget *>(o);
        // A child's geometry is already in the widget's coordinates. Child windows such as dialogs
        // are skipped because their position is not relative to it.
        if (child && !child->isWindow() && child->isVisible())
            region -= child->geometry();
    }
    // Up to the top-level window: each ancestor clips, and the siblings
    // stacked after a widget (later among its parent's children) lie over it.
    QPoint origin;  // of w's parent, in widget's coordinates
    for (const QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        // With the widget at (10, 20) in its parent and that parent at (5, 5) in the next, origin
        // becomes (-10, -20), then (-15, -25). A sibling at (30, 20) in the first parent thus
        // lands at (20, 0).
        origin -= w->pos();
        region &= QRect(origin, parent->size());
        bool over = false;
        for (QObject *o : parent->children()) {
            if (o == w) {
                over = true;
                continue;
            }
            auto *sibling = qobject_cast<QWidget *>(o);
            if (over && sibling && !sibling->isWindow() && sibling->isVisible())
                region -= sibling->geometry().translated(origin);
        }
    }
    return region;
}

} // namespace kx_app::views
