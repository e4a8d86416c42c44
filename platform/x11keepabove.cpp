#include "platform/x11keepabove.h"

#include <QDebug>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace kx_app {
namespace platform {

namespace {

const int kMaxRaisesPerSecond = 20;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T *r)
{
    return Reply<T>(r, &std::free);
}

xcb_connection_t *openConnection()
{
    if (!std::getenv("DISPLAY"))
        return nullptr;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}

xcb_window_t rootOf(xcb_connection_t *c)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : 0;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto r = reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : XCB_ATOM_NONE;
}

bool managerRunning(xcb_connection_t *c, xcb_window_t root)
{
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    auto prop = reply(xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!prop || xcb_get_property_value_length(prop.get()) < 4)
        return false;
    const xcb_window_t wm = *static_cast<xcb_window_t *>(xcb_get_property_value(prop.get()));
    // A manager that went away may leave the property behind: its window is gone then.
    auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, wm), nullptr));
    return geometry != nullptr;
}

// The root's children, bottom first.
std::vector<xcb_window_t> rootChildren(xcb_connection_t *c, xcb_window_t root)
{
    auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

// The child of the root that holds the window (the window itself without a
// reparenting window manager).
xcb_window_t topLevelOf(xcb_connection_t *c, xcb_window_t root, xcb_window_t window)
{
    xcb_window_t w = window;
    for (int depth = 0; depth < 32 && w; ++depth) {
        auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!tree)
            return 0;
        if (tree->parent == root)
            return w;
        w = tree->parent;
    }
    return 0;
}

bool viewable(xcb_connection_t *c, xcb_window_t w)
{
    auto attributes = reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

} // namespace

CX11KeepAbove::CX11KeepAbove(unsigned long window, QObject *parent) : QObject(parent), m_window(window)
{
    xcb_connection_t *c = openConnection();
    if (!c || !window)
        return;
    const xcb_window_t root = rootOf(c);
    if (!root || managerRunning(c, root)) {
        xcb_disconnect(c);
        return;
    }
    // Every map and restack of the root's children reaches this connection.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    m_connection = c;
    m_root = root;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CX11KeepAbove::readEvents);
    m_second.start();
    qInfo() << "keeping window" << window << "above later windows (no window manager)";
}

CX11KeepAbove::~CX11KeepAbove()
{
    delete m_notifier;
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool CX11KeepAbove::isTopmost() const
{
    // Bottom first: the last viewable child is on top.
    const std::vector<xcb_window_t> children = rootChildren(m_connection, m_root);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (viewable(m_connection, *it))
            return *it == m_window;
    }
    return true;
}

bool CX11KeepAbove::takeEvents(bool queuedOnly)
{
    bool restacked = false;
    while (xcb_generic_event_t *event =
               queuedOnly ? xcb_poll_for_queued_event(m_connection) : xcb_poll_for_event(m_connection)) {
        const uint8_t type = event->response_type & ~0x80;
        if (type == XCB_MAP_NOTIFY) {
            restacked = restacked || reinterpret_cast<xcb_map_notify_event_t *>(event)->window != m_window;
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            restacked = restacked || reinterpret_cast<xcb_configure_notify_event_t *>(event)->window != m_window;
        }
        std::free(event);
    }
    return restacked;
}

void CX11KeepAbove::readEvents()
{
    const bool restacked = takeEvents(false);
    if (xcb_connection_has_error(m_connection)) {
        m_notifier->setEnabled(false);
        return;
    }
    if (restacked)
        check();
}

void CX11KeepAbove::check()
{
    raiseIfCovered();
    // The check's round trips read whatever the server sent meanwhile into the
    // connection's own queue, where the socket notifier never sees it: a
    // window mapped during a check stayed on top of the box until some later
    // event came. Those are looked at in the next turn of the event loop.
    if (takeEvents(true) && !m_checkQueued) {
        m_checkQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_checkQueued = false;
            check();
        });
    }
}

void CX11KeepAbove::raiseIfCovered()
{
    if (isTopmost())
        return;
    if (m_second.elapsed() >= 1000) {
        m_second.restart();
        m_raisesThisSecond = 0;
    }
    if (++m_raisesThisSecond > kMaxRaisesPerSecond) {
        // A burst of new windows used up this second's raises: look once more
        // when the second is over, or the last of them could stay on top.
        if (!m_recheckPending) {
            m_recheckPending = true;
            QTimer::singleShot(int(qMax<qint64>(1, 1000 - m_second.elapsed())), this, [this] {
                m_recheckPending = false;
                check();
            });
        }
        return;
    }
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_connection, xcb_window_t(m_window), XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(m_connection);
    ++m_raises;
}

bool CX11KeepAbove::windowManagerRunning()
{
    xcb_connection_t *c = openConnection();
    if (!c)
        return false;
    const bool running = managerRunning(c, rootOf(c));
    xcb_disconnect(c);
    return running;
}

bool CX11KeepAbove::isAbove(unsigned long upper, unsigned long lower, bool *ok)
{
    if (ok)
        *ok = false;
    xcb_connection_t *c = openConnection();
    if (!c)
        return false;
    const xcb_window_t root = rootOf(c);
    const xcb_window_t a = topLevelOf(c, root, xcb_window_t(upper));
    const xcb_window_t b = topLevelOf(c, root, xcb_window_t(lower));
    const std::vector<xcb_window_t> children = rootChildren(c, root);
    xcb_disconnect(c);
    int ia = -1;
    int ib = -1;
    for (int i = 0; i < int(children.size()); ++i) {
        if (children[size_t(i)] == a)
            ia = i;
        if (children[size_t(i)] == b)
            ib = i;
    }
    if (ia < 0 || ib < 0)
        return false;
    if (ok)
        *ok = true;
    return ia > ib;
}

} // namespace platform
} // namespace kx_app
