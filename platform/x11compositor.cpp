#include "platform/x11compositor.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace kx_app {
namespace platform {

namespace {

// A slow check as well: not every server reports selection changes to the
// toolkit's connection, and a missed start or stop would leave windows black.
constexpr int kCheckIntervalMs = 1000;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

} // namespace

// A connection of our own, so that the question never waits behind the toolkit's
// requests and works the same whatever the toolkit keeps.
struct CX11Compositor::Link
{
    xcb_connection_t *c = nullptr;
    xcb_atom_t selection = XCB_ATOM_NONE;
    // First event number of the XFIXES extension (0: not there): its selection
    // notifications are what the toolkit's connection sees when the owner changes.
    uint8_t xfixesEvent = 0;

    Link()
    {
        if (!std::getenv("DISPLAY"))
            return;
        int screen = 0;
        c = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
            return;
        }
        const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
        Reply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr),
            &std::free);
        if (atom)
            selection = atom->atom;
        static const char kXFixes[] = "XFIXES";
        Reply<xcb_query_extension_reply_t> ext(
            xcb_query_extension_reply(c, xcb_query_extension(c, sizeof(kXFixes) - 1, kXFixes), nullptr), &std::free);
        if (ext && ext->present)
            xfixesEvent = ext->first_event;
    }
    ~Link()
    {
        if (c)
            xcb_disconnect(c);
    }

    bool ownerPresent() const
    {
        if (!c || selection == XCB_ATOM_NONE)
            return false;
        Reply<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
        return reply && reply->owner != XCB_NONE;
    }
};

CX11Compositor *CX11Compositor::instance()
{
    static QPointer<CX11Compositor> one;
    if (!one) {
        one = new CX11Compositor;
        if (QCoreApplication *app = QCoreApplication::instance())
            one->setParent(app);
    }
    return one;
}

CX11Compositor::CX11Compositor() : m_link(new Link)
{
    m_running = m_link->ownerPresent();
    qInfo() << "compositing manager running:" << m_running;
    if (!m_link->c)
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installNativeEventFilter(this);
    m_timer = new QTimer(this);
    m_timer->setInterval(kCheckIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &CX11Compositor::recheck);
    m_timer->start();
}

CX11Compositor::~CX11Compositor()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    delete m_link;
}

void CX11Compositor::recheck()
{
    m_recheckQueued = false;
    const bool running = m_link->ownerPresent();
    if (running == m_running)
        return;
    m_running = running;
    qInfo() << "compositing manager running:" << running;
    emit sigRunningChanged(running);
}

bool CX11Compositor::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    if (!m_link->xfixesEvent || eventType != "xcb_generic_event_t" || m_recheckQueued)
        return false;
    const auto *ev = static_cast<const xcb_generic_event_t *>(message);
    // Any selection's owner change (the clipboard's too): asked after the event
    // has been handled, never inside the toolkit's event dispatch.
    if ((ev->response_type & 0x7f) == m_link->xfixesEvent) {
        m_recheckQueued = true;
        QMetaObject::invokeMethod(this, &CX11Compositor::recheck, Qt::QueuedConnection);
    }
    return false;
}

} // namespace platform
} // namespace kx_app
