/*
 * Shows pictures in a child window of another X11 window, with the server reading the pixels from
 * shared memory instead of the socket. picture() hands out the memory to draw in, place() creates,
 * moves, shapes or hides the child, and put() has the server copy parts of the picture into it;
 * put() sends nothing until the other two have supplied a segment and a mapped window. A reader
 * thread answers exposures by calling put() itself, so the window, region and segment are guarded
 * by m_mutex. The destructor ends that thread by shutting the socket down.
 */
#include "platform/x11videosurface.h"

#include <QDebug>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace kx_app {
namespace platform {

// The connection and the thread that reads its events: exposures of the child
// (put again from the picture), its destruction with the parent, and the
// server's errors, which are counted.
struct CX11VideoSurface::Connection
{
    xcb_connection_t *c = nullptr;
    ~Connection() { xcb_disconnect(c); }
};

// Memory shared with the server. Released when neither the surface nor an
// image handed out still uses it.
struct CX11VideoSurface::Segment
{
    // Images handed out may outlive the surface: the connection stays as long.
    std::shared_ptr<CX11VideoSurface::Connection> connection;
    // Stays 0 until the server has attached the memory; the destructor detaches on the server's
    // side only when it is set.
    uint32_t seg = 0;
    void *addr = nullptr;
    QSize size;
    int stride = 0;
    // Runs in whichever thread drops the last reference, perhaps after the surface is gone. The
    // connection member is released only after this body, so the detach request still has a
    // connection to go through.
    ~Segment()
    {
        if (connection && seg) {
            xcb_shm_detach(connection->c, seg);
            xcb_flush(connection->c);
        }
        if (addr)
            shmdt(addr);
    }
};

namespace {

// The pixels the server takes from us: 32 bits, blue in the lowest byte, as
// Qt's RGB32 on a little-endian machine.
bool serverTakesRgb32(xcb_connection_t *c, xcb_window_t parent, uint8_t *depthOut)
{
    // The parent is asked because the child is created with the parent's depth and visual.
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geo(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, parent), nullptr), &std::free);
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attrs(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, parent), nullptr), &std::free);
    if (!geo || !attrs)
        return false;
    const xcb_setup_t *setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    // Depth and storage size are separate: depth 24 passes when its pixels are stored in 32 bits,
    // but not when they are packed into 24.
    bool format = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        format = format || (f.data->depth == geo->depth && f.data->bits_per_pixel == 32);
    if (!format)
        return false;
    // The attributes give only the visual's id, so its colour masks have to be looked up through
    // the screens and depths. The first match decides the answer.
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != attrs->visual)
                    continue;
                *depthOut = geo->depth;
                return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                       v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
            }
        }
    }
    return false;
}

// Does not drop empty or negative rectangles; place() passes only pieces already clipped to the
// child.
std::vector<xcb_rectangle_t> rectangles(const QVector<QRect> &region)
{
    std::vector<xcb_rectangle_t> out;
    for (const QRect &r : region)
        out.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()), static_cast<uint16_t>(r.width()),
                       static_cast<uint16_t>(r.height())});
    return out;
}

} // namespace

std::unique_ptr<CX11VideoSurface> CX11VideoSurface::create()
{
    // Only the exact value "0" turns the surface off; unset or any other text goes on to the
    // connection.
    const char *direct = std::getenv("VYM_VIDEO_DIRECT");
    if ((direct && std::strcmp(direct, "0") == 0) || !std::getenv("DISPLAY"))
        return nullptr;
    std::unique_ptr<CX11VideoSurface> s(new CX11VideoSurface);
    if (!s->open())
        return nullptr;
    return s;
}

bool CX11VideoSurface::open()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_query_extension_reply_t *shm = xcb_get_extension_data(c, &xcb_shm_id);
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(c, &xcb_shape_id);
    // The version is asked only when the extension is present. The null reply of the other case
    // fails the same test below.
    std::unique_ptr<xcb_shm_query_version_reply_t, decltype(&std::free)> version(
        shm && shm->present ? xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr) : nullptr,
        &std::free);
    if (!version || !shape || !shape->present) {
        xcb_disconnect(c);
        return false;
    }
    // From here on Connection closes the link; the earlier returns had to do it by hand. m_c is
    // set before the thread starts because the reader's put() uses it.
    m_c = std::make_shared<Connection>();
    m_c->c = c;
    m_reader = std::thread([this, c] {
        // Ends when the connection is shut down (the destructor).
        while (xcb_generic_event_t *e = xcb_wait_for_event(c)) {
            // The top bit only marks events sent by another client, so it is masked off before
            // comparing.
            const uint8_t type = e->response_type & 0x7f;
            // Type 0 is an error from an unchecked request. Errors of checked requests go to
            // xcb_request_check() instead and are counted where that is called.
            if (type == 0) {
                m_errors.fetch_add(1);
            } else if (type == XCB_EXPOSE) {
                auto *x = reinterpret_cast<xcb_expose_event_t *>(e);
                bool ours = false;
                {
                    // The lock covers only the comparison: put() takes the same non-recursive
                    // mutex and would deadlock if it were still held.
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ours = x->window == m_window;
                }
                if (ours)
                    put({QRect(x->x, x->y, x->width, x->height)});
            } else if (type == XCB_DESTROY_NOTIFY) {
                auto *d = reinterpret_cast<xcb_destroy_notify_event_t *>(e);
                std::lock_guard<std::mutex> lock(m_mutex);
                // A late notice for a child that destroyWindow() already dropped does not match
                // and leaves the current one alone.
                if (d->window == m_window) {
                    // Gone with its parent: nothing to put to any more.
                    m_window = 0;
                    // m_gc stays set, since a graphics context outlives its window;
                    // destroyWindow() frees it at the next placement or in the destructor.
                    m_parent = 0;
                    m_mapped = false;
                    m_region.clear();
                }
            }
            std::free(e);
        }
    });
    return true;
}

CX11VideoSurface::~CX11VideoSurface()
{
    {
        // Held only for this block: the reader may be waiting for the mutex inside put(), and
        // joining it with the lock held would never end.
        std::lock_guard<std::mutex> lock(m_mutex);
        destroyWindow();
        xcb_flush(m_c->c);
    }
    // The reader waits in the connection: shutting the socket down ends its wait.
    shutdown(xcb_get_file_descriptor(m_c->c), SHUT_RDWR);
    m_reader.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Drops only the surface's own reference; a Picture still held keeps the memory mapped through
    // its keep member.
    m_segment.reset();
}

// Calls with the same size return the same memory, so a new Picture shows what was last drawn.
// Another size makes a new segment, while pictures of the old size stay valid through their keep
// member. An empty size or any failure gives a default Picture.
CX11VideoSurface::Picture CX11VideoSurface::picture(const QSize &size)
{
    if (size.isEmpty())
        return Picture();
    std::shared_ptr<Segment> segment;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_segment || m_segment->size != size) {
            auto made = std::make_shared<Segment>();
            made->size = size;
            // Four bytes a pixel without padding: 1920 x 1080 gives a stride of 7680 and 8294400
            // bytes.
            made->stride = size.width() * 4;
            const size_t bytes = size_t(made->stride) * size_t(size.height());
            const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            if (id < 0)
                return Picture();
            made->addr = shmat(id, nullptr, 0);
            if (made->addr == reinterpret_cast<void *>(-1)) {
                // Cleared so that the destructor does not try to detach the failure value.
                made->addr = nullptr;
                shmctl(id, IPC_RMID, nullptr);
                return Picture();
            }
            const uint32_t seg = xcb_generate_id(m_c->c);
            // The final 1 attaches read-only, as the server only reads the pixels. The check waits
            // for the answer, so the server has attached before the id is removed below.
            std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> err(
                xcb_request_check(m_c->c, xcb_shm_attach_checked(m_c->c, seg, uint32_t(id), 1)), &std::free);
            // Removed now: freed when both sides have let go.
            shmctl(id, IPC_RMID, nullptr);
            if (err) {
                // A server on another machine cannot share our memory.
                m_errors.fetch_add(1);
                return Picture();
            }
            // Set only after the attach succeeded; on the error path the destructor just unmaps
            // our side.
            made->connection = m_c;
            made->seg = seg;
            m_segment = std::move(made);
        }
        segment = m_segment;
    }
    Picture p;
    p.bits = static_cast<unsigned char *>(segment->addr);
    p.size = size;
    p.bytesPerLine = segment->stride;
    p.keep = segment;
    return p;
}

// The size is compared as well because a new segment may be mapped at an address that an older one
// has given up.
bool CX11VideoSurface::isShared(const unsigned char *bits, const QSize &size) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_segment && bits == m_segment->addr && size == m_segment->size;
}

// The caller must hold m_mutex. m_region is not cleared here; place() does that once it has a new
// child.
void CX11VideoSurface::destroyWindow()
{
    if (m_gc) {
        xcb_free_gc(m_c->c, m_gc);
        m_gc = 0;
    }
    if (m_window) {
        // Gone already when its parent went: the error that brings is counted.
        xcb_destroy_window(m_c->c, m_window);
        m_window = 0;
    }
    m_parent = 0;
    m_mapped = false;
}

// geometry is in the parent's coordinates, region in the child's own. Returns true also when there
// is nothing to show and the child is only hidden; false means that no child could be made in this
// parent.
bool CX11VideoSurface::place(unsigned long parent, const QRect &geometry, const QVector<QRect> &region)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    xcb_connection_t *c = m_c->c;
    // Clips the region to the child: with a size of 640 x 360, a rectangle at (600, 300) of 100 x
    // 100 is cut to 40 x 60, and one wholly outside is dropped.
    const QRect whole(QPoint(0, 0), geometry.size());
    QVector<QRect> shown;
    for (const QRect &r : region)
        if (!(r & whole).isEmpty())
            shown.append(r & whole);
    if (!parent || shown.isEmpty() || geometry.isEmpty()) {
        // The child is kept, so showing it again under the same parent needs no new window. The
        // cleared region makes that later call send the shape again.
        if (m_window && m_mapped)
            xcb_unmap_window(c, m_window);
        m_mapped = false;
        m_region.clear();
        xcb_flush(c);
        return true;
    }
    // Also taken when the reader has reset m_window because the old parent was destroyed.
    if (parent != m_parent || !m_window) {
        destroyWindow();
        uint8_t depth = 0;
        if (!serverTakesRgb32(c, xcb_window_t(parent), &depth))
            return false;
        m_window = xcb_generate_id(c);
        // No background: the server leaves what was shown until the picture
        // is put again, rather than flashing a colour at each exposure.
        const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0,
                                   XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        // Unchecked: a failure here shows up as an error of the checked map request below, since
        // the window id then does not exist.
        xcb_create_window(c, depth, m_window, xcb_window_t(parent), int16_t(geometry.x()), int16_t(geometry.y()),
                          uint16_t(geometry.width()), uint16_t(geometry.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values);
        // The mouse goes through to the toolkit's window beneath.
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, m_window, 0, 0,
                             0, nullptr);
        m_gc = xcb_generate_id(c);
        const uint32_t gcValues[] = {0};
        // Turned off so that copies made with this context bring no extra exposure events to the
        // reader.
        xcb_create_gc(c, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, gcValues);
        m_parent = parent;
        m_depth = depth;
        m_geometry = geometry;
        // An empty m_region never equals shown, which has at least one piece here, so the new
        // child gets its shape below.
        m_region.clear();
        m_mapped = false;
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> err(
            xcb_request_check(c, xcb_map_window_checked(c, m_window)), &std::free);
        if (err) {
            // The parent went before the child could be made.
            m_errors.fetch_add(1);
            m_window = 0;
            m_gc = 0;
            m_parent = 0;
            return false;
        }
        m_mapped = true;
    } else if (geometry != m_geometry) {
        const uint32_t values[] = {uint32_t(geometry.x()), uint32_t(geometry.y()), uint32_t(geometry.width()),
                                   uint32_t(geometry.height())};
        xcb_configure_window(c, m_window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values);
        m_geometry = geometry;
    }
    // A pure move leaves the region equal and sends no shape. A resize of a fully shown child
    // changes its one rectangle and comes through here.
    if (shown != m_region) {
        if (shown.size() == 1 && shown.first() == whole) {
            // Removes the shape altogether, so the whole window shows.
            xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, m_window, 0, 0, XCB_NONE);
        } else {
            const std::vector<xcb_rectangle_t> rects = rectangles(shown);
            xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, m_window,
                                 0, 0, uint32_t(rects.size()), rects.data());
        }
        m_region = shown;
    }
    if (!m_mapped) {
        xcb_map_window(c, m_window);
        m_mapped = true;
    }
    xcb_flush(c);
    return true;
}

// Tells what was last requested, not whether other windows cover the child.
bool CX11VideoSurface::isShown() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_window && m_mapped && !m_region.isEmpty();
}

// May be 0, and the reader can reset it right after this returns when the parent is destroyed.
unsigned long CX11VideoSurface::window() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_window;
}

// area is in the child's coordinates, which are also the picture's: pixels are copied one to one,
// without scaling. Called by the reader thread as well as from outside. Returns false when nothing
// was sent.
bool CX11VideoSurface::put(const QVector<QRect> &area)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_window || !m_mapped || !m_segment)
        return false;
    const Segment &s = *m_segment;
    const QRect picture(QPoint(0, 0), s.size);
    QVector<QRect> pieces;
    QRect bounds;
    for (const QRect &a : area) {
        for (const QRect &shown : qAsConst(m_region)) {
            // Keeps the source inside the shared picture even when the child is larger: an area
            // 800 wide against a picture 640 wide is cut to 640.
            const QRect r = a & shown & picture;
            if (!r.isEmpty()) {
                pieces.append(r);
                bounds |= r;
            }
        }
    }
    if (pieces.isEmpty())
        return false;
    // Few requests: many pieces are put as their bounding box (the window's
    // shape hides what it does not show).
    if (pieces.size() > 8)
        pieces = {bounds};
    // Bounding boxes are in range too, because a box around pieces inside the picture lies inside
    // it. As an example, 3 areas that each meet 3 shown rectangles make 9 pieces and so one box,
    // while 8 are still sent singly.
    for (const QRect &r : pieces) {
        // Source and target positions are the same. The 0 before the segment asks for no
        // completion event, so the reader is not told when the copy is done.
        xcb_shm_put_image(m_c->c, m_window, m_gc, uint16_t(s.size.width()), uint16_t(s.size.height()),
                          uint16_t(r.x()), uint16_t(r.y()), uint16_t(r.width()), uint16_t(r.height()),
                          int16_t(r.x()), int16_t(r.y()), m_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, s.seg, 0);
    }
    xcb_flush(m_c->c);
    // Counts calls that sent something, not the single pieces, and includes those the reader made
    // for exposures.
    m_puts.fetch_add(1);
    return true;
}

} // namespace platform
} // namespace kx_app
