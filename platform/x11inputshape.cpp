/*
 * Reads and changes the shape of X11 windows, and asks the server whether a compositor runs and
 * how windows are stacked. No state is kept between calls: each public method opens a connection,
 * directly or through a helper, waits for the server's answer and closes the connection on return.
 * The input and bounding methods differ only in the shape kind they pass to the shared helpers
 * setRegion(), resetRegion() and region(). A missing display or a failed request comes back as
 * false or an empty list.
 */
#include "platform/x11inputshape.h"

#include <QDebug>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace kx_app {
namespace platform {

namespace {

// A non-null c means that the server was reached and has the SHAPE extension. compositorRunning()
// and stackingOrder() use this type too, so without SHAPE they answer false and empty even though
// they need no shapes.
struct Connection
{
    xcb_connection_t *c = nullptr;
    Connection()
    {
        if (!std::getenv("DISPLAY"))
            return;
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            // xcb_connect() returns an object even when it fails, so it has to be released here as
            // well.
            xcb_disconnect(c);
            c = nullptr;
            return;
        }
        // This data belongs to the connection's cache and must not be freed.
        const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_shape_id);
        if (!ext || !ext->present) {
            xcb_disconnect(c);
            c = nullptr;
        }
    }
    ~Connection()
    {
        if (c)
            xcb_disconnect(c);
    }
};

} // namespace

namespace {

// An empty list, or one with only empty rectangles, is still sent and sets an empty shape: with
// the input kind the window then takes no mouse at all. Going back to the unshaped window is
// resetRegion()'s work.
bool setRegion(unsigned long window, const QVector<QRect> &rects, xcb_shape_kind_t kind)
{
    Connection conn;
    if (!conn.c || !window)
        return false;
    std::vector<xcb_rectangle_t> xr;
    xr.reserve(rects.size());
    for (const QRect &r : rects) {
        // A negative size would wrap in the unsigned fields: a width of -1 would become 65535.
        if (r.isEmpty())
            continue;
        xr.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()), static_cast<uint16_t>(r.width()),
                      static_cast<uint16_t>(r.height())});
    }
    // Unsorted promises the server nothing about the order, so callers may list the rectangles as
    // they like.
    xcb_void_cookie_t ck = xcb_shape_rectangles_checked(conn.c, XCB_SHAPE_SO_SET, kind,
                                                        XCB_CLIP_ORDERING_UNSORTED, static_cast<xcb_window_t>(window),
                                                        0, 0, static_cast<uint32_t>(xr.size()), xr.data());
    // Waits until the server has handled the request, so it is done before conn closes. The shape
    // belongs to the window and outlasts this connection.
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> err(xcb_request_check(conn.c, ck), &std::free);
    if (err) {
        qWarning() << "window shape refused, error:" << err->error_code;
        return false;
    }
    return true;
}

bool resetRegion(unsigned long window, xcb_shape_kind_t kind)
{
    Connection conn;
    if (!conn.c || !window)
        return false;
    // Setting the mask to none removes the shape, which gives the window its default region back;
    // an empty rectangle list would do the opposite.
    xcb_void_cookie_t ck =
        xcb_shape_mask_checked(conn.c, XCB_SHAPE_SO_SET, kind, static_cast<xcb_window_t>(window), 0, 0,
                               XCB_NONE);
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> err(xcb_request_check(conn.c, ck), &std::free);
    return !err;
}

// An empty result can be a real empty shape or a failure; only ok tells them apart, and it turns
// true only after a reply was read.
QVector<QRect> region(unsigned long window, bool *ok, xcb_shape_kind_t kind)
{
    QVector<QRect> out;
    if (ok)
        *ok = false;
    Connection conn;
    if (!conn.c || !window)
        return out;
    xcb_shape_get_rectangles_cookie_t ck =
        xcb_shape_get_rectangles(conn.c, static_cast<xcb_window_t>(window), kind);
    std::unique_ptr<xcb_shape_get_rectangles_reply_t, decltype(&std::free)> reply(
        xcb_shape_get_rectangles_reply(conn.c, ck, nullptr), &std::free);
    if (!reply)
        return out;
    // Points into the reply's own memory, so it is valid only while reply lives.
    const xcb_rectangle_t *r = xcb_shape_get_rectangles_rectangles(reply.get());
    const int n = xcb_shape_get_rectangles_rectangles_length(reply.get());
    for (int i = 0; i < n; ++i)
        out.append(QRect(r[i].x, r[i].y, r[i].width, r[i].height));
    if (ok)
        *ok = true;
    return out;
}

// The 0 lets the server create an atom it does not know yet, so XCB_ATOM_NONE here means a failed
// request and not an unused name.
xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_cookie_t ck = xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, ck, nullptr),
                                                                          &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

} // namespace

bool CX11InputShape::setInputRegion(unsigned long window, const QVector<QRect> &rects)
{
    return setRegion(window, rects, XCB_SHAPE_SK_INPUT);
}

bool CX11InputShape::resetInputRegion(unsigned long window) { return resetRegion(window, XCB_SHAPE_SK_INPUT); }

QVector<QRect> CX11InputShape::inputRegion(unsigned long window, bool *ok)
{
    return region(window, ok, XCB_SHAPE_SK_INPUT);
}

bool CX11InputShape::setBoundingRegion(unsigned long window, const QVector<QRect> &rects)
{
    return setRegion(window, rects, XCB_SHAPE_SK_BOUNDING);
}

bool CX11InputShape::resetBoundingRegion(unsigned long window)
{
    return resetRegion(window, XCB_SHAPE_SK_BOUNDING);
}

QVector<QRect> CX11InputShape::boundingRegion(unsigned long window, bool *ok)
{
    return region(window, ok, XCB_SHAPE_SK_BOUNDING);
}

bool CX11InputShape::compositorRunning()
{
    Connection conn;
    if (!conn.c)
        return false;
    // The last dot counts only when it follows the colon: "a.b:0" has its dot in the host part and
    // stays at screen 0.
    int screen = 0;
    if (const char *d = std::getenv("DISPLAY")) {
        // ":0.1" names screen 1; the default screen otherwise.
        if (const char *dot = strrchr(d, '.'); dot && strchr(d, ':') < dot)
            screen = atoi(dot + 1);
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const xcb_atom_t atom = internAtom(conn.c, name.c_str());
    if (atom == XCB_ATOM_NONE)
        return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(conn.c, xcb_get_selection_owner(conn.c, atom), nullptr), &std::free);
    return reply && reply->owner != XCB_NONE;
}

QVector<unsigned long> CX11InputShape::stackingOrder()
{
    QVector<unsigned long> out;
    Connection conn;
    if (!conn.c)
        return out;
    const xcb_atom_t atom = internAtom(conn.c, "_NET_CLIENT_LIST_STACKING");
    // Only the first screen's root is asked, whatever screen DISPLAY names.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(conn.c)).data;
    if (atom == XCB_ATOM_NONE || !screen)
        return out;
    // The length is in units of four bytes, so at most 4096 window ids are read.
    xcb_get_property_cookie_t ck = xcb_get_property(conn.c, 0, screen->root, atom, XCB_ATOM_WINDOW, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(conn.c, ck, nullptr), &std::free);
    // A property that does not exist is answered with format 0 and ends here.
    if (!reply || reply->format != 32)
        return out;
    const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes and each id takes four: 12 bytes are 3 windows.
    const int n = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < n; ++i)
        out.append(ids[i]);
    return out;
}

} // namespace platform
} // namespace kx_app
