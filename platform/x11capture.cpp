/*
 * Takes pictures of the screen over a private xcb connection. The constructor connects, notes the
 * root window and its size, and decides once whether the pixel format can be passed on
 * unconverted; grab() does nothing unless it can. A window is also read from the root, after its
 * place has been found and clipped. The picture isn't copied: the grab owns the server's reply and
 * can outlive the grabber.
 */
#include "platform/x11capture.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace vym {
namespace x11 {

struct ScreenGrabber::Impl {
    xcb_connection_t *conn = nullptr;
    xcb_window_t root = 0;
    int rootWidth = 0;
    int rootHeight = 0;
    bool usable = false;
};

ScreenGrabber::ScreenGrabber() : d(new Impl)
{
    int screenNo = 0;
    // xcb_connect returns an object even when connecting fails, hence the separate error check;
    // the destructor still has to release that object.
    d->conn = xcb_connect(nullptr, &screenNo);
    if (!d->conn || xcb_connection_has_error(d->conn))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(d->conn));
    for (int i = 0; i < screenNo && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return;
    d->root = it.data->root;
    d->rootWidth = it.data->width_in_pixels;
    d->rootHeight = it.data->height_in_pixels;
    // Pictures go on as 32-bit BGRA: only a 24/32-bit screen gives them as they are.
    const int depth = it.data->root_depth;
    // Depth counts the meaningful bits, not the storage: depth 24 may be packed in 24 or padded to
    // 32 bits, and only the latter fits the four-byte pixels promised to callers.
    int bpp = 0;
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(xcb_get_setup(d->conn)); f.rem;
         xcb_format_next(&f)) {
        if (f.data->depth == depth)
            bpp = f.data->bits_per_pixel;
    }
    d->usable = (depth == 24 || depth == 32) && bpp == 32 &&
                xcb_get_setup(d->conn)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
}

ScreenGrabber::~ScreenGrabber()
{
    if (d->conn)
        xcb_disconnect(d->conn);
}

bool ScreenGrabber::isOpen() const
{
    return d->usable;
}

ScreenGrab ScreenGrabber::grab(unsigned long window)
{
    ScreenGrab out;
    if (!d->usable)
        return out;
    xcb_drawable_t drawable = d->root;
    int x = 0;
    int y = 0;
    int w = d->rootWidth;
    int h = d->rootHeight;
    if (window != 0) {
        // The window's area as shown on the screen, children and all: read
        // from the root at the window's place, clipped to the screen.
        const xcb_window_t win = static_cast<xcb_window_t>(window);
        // The geometry reply places the window relative to its parent, so only its size is used;
        // translating the window's origin gives the place on the root. Either reply is null if the
        // window has gone, even between the two requests.
        xcb_get_geometry_reply_t *geo = xcb_get_geometry_reply(d->conn, xcb_get_geometry(d->conn, win), nullptr);
        xcb_translate_coordinates_reply_t *pos =
            geo ? xcb_translate_coordinates_reply(d->conn, xcb_translate_coordinates(d->conn, win, d->root, 0, 0),
                                                  nullptr)
                : nullptr;
        if (pos) {
            x = pos->dst_x;
            y = pos->dst_y;
            w = geo->width;
            h = geo->height;
        }
        const bool found = pos != nullptr;
        std::free(pos);
        std::free(geo);
        if (!found)
            return out;
        // Only the part on the screen can be read.
        const int left = x < 0 ? 0 : x;
        // The server refuses a rectangle that reaches outside the root. On a 1920x1080 screen, an
        // 800x600 window at (-100, 50) becomes left 0, right 700, top 50, bottom 650: a 700x600
        // picture.
        const int top = y < 0 ? 0 : y;
        const int right = x + w > d->rootWidth ? d->rootWidth : x + w;
        const int bottom = y + h > d->rootHeight ? d->rootHeight : y + h;
        if (right <= left || bottom <= top)
            return out;
        x = left;
        y = top;
        w = right - left;
        h = bottom - top;
    }
    xcb_get_image_reply_t *img = xcb_get_image_reply(
        d->conn,
        xcb_get_image(d->conn, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<uint16_t>(w), static_cast<uint16_t>(h), ~0u),
        nullptr);
    if (!img)
        return out;
    const int bytes = xcb_get_image_data_length(img);
    // Callers walk height rows of stride bytes, so a shorter reply must not get out.
    if (bytes < w * h * 4) {
        std::free(img);
        return out;
    }
    out.width = w;
    out.height = h;
    out.stride = w * 4;
    out.pixels = xcb_get_image_data(img);
    // The pixels lie inside the reply, so it's freed only when the last copy of the grab lets go.
    out.owner = std::shared_ptr<void>(img, std::free);
    return out;
}

}  // namespace x11
}  // namespace vym
