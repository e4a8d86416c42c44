#include "platform/x11inputshape.h"

#include <QDebug>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace kx_app {
namespace platform {

namespace {

struct Connection
{
    xcb_connection_t *c = nullptr;
    Connection()
    {
        if (!std::getenv("DISPLAY"))
            return;
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
            return;
        }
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

bool CX11InputShape::setInputRegion(unsigned long window, const QVector<QRect> &rects)
{
    Connection conn;
    if (!conn.c || !window)
        return false;
    std::vector<xcb_rectangle_t> xr;
    xr.reserve(rects.size());
    for (const QRect &r : rects) {
        if (r.isEmpty())
            continue;
        xr.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()), static_cast<uint16_t>(r.width()),
                      static_cast<uint16_t>(r.height())});
    }
    xcb_void_cookie_t ck = xcb_shape_rectangles_checked(conn.c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                                                        XCB_CLIP_ORDERING_UNSORTED, static_cast<xcb_window_t>(window),
                                                        0, 0, static_cast<uint32_t>(xr.size()), xr.data());
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> err(xcb_request_check(conn.c, ck), &std::free);
    if (err) {
        qWarning() << "input shape refused, error:" << err->error_code;
        return false;
    }
    return true;
}

bool CX11InputShape::resetInputRegion(unsigned long window)
{
    Connection conn;
    if (!conn.c || !window)
        return false;
    xcb_void_cookie_t ck =
        xcb_shape_mask_checked(conn.c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, static_cast<xcb_window_t>(window), 0, 0,
                               XCB_NONE);
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> err(xcb_request_check(conn.c, ck), &std::free);
    return !err;
}

QVector<QRect> CX11InputShape::inputRegion(unsigned long window, bool *ok)
{
    QVector<QRect> out;
    if (ok)
        *ok = false;
    Connection conn;
    if (!conn.c || !window)
        return out;
    xcb_shape_get_rectangles_cookie_t ck =
        xcb_shape_get_rectangles(conn.c, static_cast<xcb_window_t>(window), XCB_SHAPE_SK_INPUT);
    std::unique_ptr<xcb_shape_get_rectangles_reply_t, decltype(&std::free)> reply(
        xcb_shape_get_rectangles_reply(conn.c, ck, nullptr), &std::free);
    if (!reply)
        return out;
    const xcb_rectangle_t *r = xcb_shape_get_rectangles_rectangles(reply.get());
    const int n = xcb_shape_get_rectangles_rectangles_length(reply.get());
    for (int i = 0; i < n; ++i)
        out.append(QRect(r[i].x, r[i].y, r[i].width, r[i].height));
    if (ok)
        *ok = true;
    return out;
}

} // namespace platform
} // namespace kx_app
