/*
 * Lists, inspects, captures and draws into X11 windows through Xlib. Each public call opens a
 * display connection of its own inside a Session, which also holds a process-wide lock and swaps
 * in an error handler that only records the error code. Requests are sent first and checked
 * afterwards with failed(), since the server reports errors late. Captured pictures and icons are
 * turned into BGRA and then pass through one shared scaler. The internal helpers take the open
 * Display instead of making a Session, because the lock is not recursive and a second Session on
 * the same thread would deadlock.
 */
#include "platform/x11windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace vym {
namespace x11 {

namespace {

// Xlib reports protocol errors through one process-wide handler; a window that vanishes
// between two requests must not end the process.
std::mutex g_errorMutex;
// Code of the latest protocol error, 0 for none. It is reset and read while a Session holds
// g_errorMutex, so one call does not pick up another's error.
int g_lastError = 0;
int ignoreErrors(Display*, XErrorEvent* e)
{
    g_lastError = e->error_code;
    return 0;
}

// One connection with errors recorded instead of fatal, for the length of a scope. The handler is
// process-wide, so errors of other Xlib connections are swallowed too while a Session lives.
class Session {
public:
    Session() : m_lock(g_errorMutex)
    {
        if (!std::getenv("DISPLAY"))
            return;
        m_display = XOpenDisplay(nullptr);
        if (m_display) {
            m_previous = XSetErrorHandler(ignoreErrors);
            g_lastError = 0;
        }
    }
    ~Session()
    {
        // Sync before the old handler returns: an error still on its way would otherwise reach
        // that handler, and Xlib's default one ends the process. The lock is a member, so it is
        // released only after this body has finished.
        if (m_display) {
            XSync(m_display, False);
            XSetErrorHandler(m_previous);
            XCloseDisplay(m_display);
        }
    }
    Display* display() const { return m_display; }
    // Waits for the server to handle everything sent so far, then reports and clears the error. A
    // later call therefore tells only of requests made after this one. Needs an open display.
    bool failed()
    {
        XSync(m_display, False);
        const bool f = g_lastError != 0;
        g_lastError = 0;
        return f;
    }

private:
    std::unique_lock<std::mutex> m_lock;
    Display* m_display = nullptr;
    XErrorHandler m_previous = nullptr;
};

// Reads a 32-bit property of the given type. A missing property, a failed request or another
// format all give an empty vector, so callers need only one check.
std::vector<unsigned long> cardinalProperty(Display* d, Window w, const char* name, Atom type)
{
    std::vector<unsigned long> out;
    // True means look up only: if nobody has interned the name, no window can carry the property.
    Atom prop = XInternAtom(d, name, True);
    if (prop == None)
        return out;
    Atom actual;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, prop, 0, 1 << 22, False, type, &actual, &format, &count, &after, &data) !=
            Success ||
        !data)
        return out;
    // Xlib hands out format 32 data as an array of long, even where long has 64 bits, so the items
    // must not be read as uint32_t.
    if (format == 32) {
        const unsigned long* v = reinterpret_cast<const unsigned long*>(data);
        out.assign(v, v + count);
    }
    XFree(data);
    return out;
}

std::string windowTitle(Display* d, Window w)
{
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom actual;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so 4096 allows a title of up to 16384 bytes.
    if (XGetWindowProperty(d, w, netName, 0, 4096, False, utf8, &actual, &format, &count, &after, &data) ==
            Success &&
        data) {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    // Windows without a usable _NET_WM_NAME fall back to the older WM_NAME, whose bytes are taken
    // over unconverted.
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// Asks the _NET_WM_STATE list first, then the older WM_STATE property, whose first item is the
// state. With neither present the window counts as not minimised.
bool isMinimized(Display* d, Window w)
{
    Atom hidden = XInternAtom(d, "_NET_WM_STATE_HIDDEN", True);
    if (hidden != None)
        for (unsigned long a : cardinalProperty(d, w, "_NET_WM_STATE", XA_ATOM))
            if (a == hidden)
                return true;
    Atom wmState = XInternAtom(d, "WM_STATE", True);
    if (wmState == None)
        return false;
    Atom actual;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(d, w, wmState, 0, 2, False, wmState, &actual, &format, &count, &after, &data) ==
            Success &&
        data) {
        iconic = count >= 1 && format == 32 && reinterpret_cast<const long*>(data)[0] == IconicState;
        XFree(data);
    }
    return iconic;
}

bool fillState(Display* d, Window w, ClientWindow& out)
{
    XWindowAttributes attr;
    if (!XGetWindowAttributes(d, w, &attr))
        return false;
    Window child;
    int rx = 0, ry = 0;
    // A window manager may put the window inside a frame, which makes attr.x and attr.y relative
    // to that frame. Translating the window's own corner (0, 0) gives root coordinates in either
    // case.
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
    out.id = w;
    out.x = rx;
    out.y = ry;
    out.width = attr.width;
    out.height = attr.height;
    out.viewable = attr.map_state == IsViewable;
    out.minimized = isMinimized(d, w);
    out.alive = true;
    return true;
}

// Nearest-pixel scaling that keeps the aspect and never enlarges. For 800x400 into 200x200, s is
// min(1, 0.25, 0.5) = 0.25, the result is 200x100, and column 3 reads source column 12. Source
// sides must be above 0.
void scaleInto(const std::vector<uint8_t>& src, int sw, int sh, int maxW, int maxH, std::vector<uint8_t>& dst,
               int& dw, int& dh)
{
    const double s = std::min(1.0, std::min(double(maxW) / sw, double(maxH) / sh));
    // A very narrow source could round down to 0, so each side keeps at least one pixel.
    dw = std::max(1, int(sw * s));
    dh = std::max(1, int(sh * s));
    dst.assign(size_t(dw) * dh * 4, 0);
    for (int y = 0; y < dh; ++y) {
        // Clamped because rounding in the division could point past the last source row.
        const int sy = std::min(sh - 1, int(y / s));
        for (int x = 0; x < dw; ++x) {
            const int sx = std::min(sw - 1, int(x / s));
            std::copy_n(&src[(size_t(sy) * sw + sx) * 4], 4, &dst[(size_t(y) * dw + x) * 4]);
        }
    }
}

}  // namespace

bool displayAvailable()
{
    Session s;
    return s.display() != nullptr;
}

std::vector<ClientWindow> listClientWindows(long excludePid)
{
    std::vector<ClientWindow> out;
    Session s;
    Display* d = s.display();
    if (!d)
        return out;
    Window root = DefaultRootWindow(d);
    std::vector<unsigned long> ids = cardinalProperty(d, root, "_NET_CLIENT_LIST", XA_WINDOW);
    // An empty list is treated like no window manager, and the root's direct children are taken
    // instead.
    const bool managed = !ids.empty();
    if (!managed) {
        Window r, p, *children = nullptr;
        unsigned n = 0;
        if (XQueryTree(d, root, &r, &p, &children, &n) && children) {
            ids.assign(children, children + n);
            XFree(children);
        }
    }
    for (unsigned long id : ids) {
        ClientWindow c;
        // A window may close after the list was read; it is skipped and the rest go on.
        if (!fillState(d, id, c))
            continue;
        // Root children include menus, tooltips and unmapped helper windows, which are dropped
        // here. Windows from the manager's list skip this test, so minimised ones stay in.
        if (!managed) {
            XWindowAttributes attr;
            if (!XGetWindowAttributes(d, id, &attr) || attr.override_redirect || attr.map_state != IsViewable)
                continue;
        }
        c.title = windowTitle(d, id);
        if (c.title.empty() || c.width <= 1 || c.height <= 1)
            continue;
        // A negative excludePid leaves nothing out. A window that does not state its process is
        // kept.
        if (excludePid >= 0) {
            std::vector<unsigned long> pid = cardinalProperty(d, id, "_NET_WM_PID", XA_CARDINAL);
            if (!pid.empty() && long(pid[0]) == excludePid)
                continue;
        }
        out.push_back(c);
    }
    s.failed();
    return out;
}

ClientWindow windowState(unsigned long id)
{
    ClientWindow c;
    Session s;
    Display* d = s.display();
    if (!d || !id)
        return c;
    // The sync also catches a window that vanished after its attributes were read. A fresh object
    // is returned so that no half-filled state gets out.
    if (!fillState(d, id, c) || s.failed())
        return ClientWindow{};
    c.title = windowTitle(d, id);
    return c;
}

bool captureWindow(unsigned long id, int maxWidth, int maxHeight, std::vector<uint8_t>& bgra, int& width,
                   int& height)
{
    Session s;
    Display* d = s.display();
    if (!d || !id || maxWidth <= 0 || maxHeight <= 0)
        return false;
    XWindowAttributes attr;
    // XGetImage needs a viewable window, so an unmapped one is turned away before the request. On
    // every false return the output arguments stay untouched.
    if (!XGetWindowAttributes(d, id, &attr) || attr.map_state != IsViewable || s.failed())
        return false;
    XImage* img = XGetImage(d, id, 0, 0, attr.width, attr.height, AllPlanes, ZPixmap);
    if (s.failed() || !img) {
        if (img)
            XDestroyImage(img);
        return false;
    }
    std::vector<uint8_t> full(size_t(attr.width) * attr.height * 4);
    // With 32-bit pixels laid out as 0xRRGGBB the words can be read straight from the image, which
    // saves an XGetPixel call for each pixel. Rows are found by bytes_per_line, as they may be
    // padded.
    const bool direct = img->bits_per_pixel == 32 && img->red_mask == 0xff0000 && img->blue_mask == 0xff;
    for (int y = 0; y < attr.height; ++y) {
        uint8_t* row = &full[size_t(y) * attr.width * 4];
        for (int x = 0; x < attr.width; ++x) {
            const unsigned long px =
                direct ? reinterpret_cast<const uint32_t*>(img->data + size_t(y) * img->bytes_per_line)[x]
                       : XGetPixel(img, x, y);
            row[x * 4 + 0] = uint8_t(px & 0xff);
            row[x * 4 + 1] = uint8_t((px >> 8) & 0xff);
            row[x * 4 + 2] = uint8_t((px >> 16) & 0xff);
            // The picture is made opaque; the top byte of the server's pixel is not used as alpha.
            row[x * 4 + 3] = 0xff;
        }
    }
    XDestroyImage(img);
    scaleInto(full, attr.width, attr.height, maxWidth, maxHeight, bgra, width, height);
    return true;
}

bool windowIcon(unsigned long id, int maxWidth, int maxHeight, std::vector<uint8_t>& bgra, int& width, int& height)
{
    Session s;
    Display* d = s.display();
    if (!d || !id || maxWidth <= 0 || maxHeight <= 0)
        return false;
    const std::vector<unsigned long> v = cardinalProperty(d, id, "_NET_WM_ICON", XA_CARDINAL);
    // Entries: width, height, then width*height ARGB values; pick the smallest that is at
    // least the asked size, else the largest.
    size_t best = size_t(-1);
    unsigned long bestW = 0, bestH = 0;
    for (size_t i = 0; i + 2 <= v.size();) {
        const unsigned long w = v[i], h = v[i + 1];
        // The next entry's place depends on this one's size, so a bad size ends the scan and keeps
        // the best found so far. The 1024 limit also keeps w * h from overflowing.
        if (w == 0 || h == 0 || w > 1024 || h > 1024 || i + 2 + w * h > v.size())
            break;
        const bool fits = w >= unsigned(maxWidth) && h >= unsigned(maxHeight);
        const bool bestFits = bestW >= unsigned(maxWidth) && bestH >= unsigned(maxHeight);
        // Asked for 32x32 with icons of 16, 48 and 128: 16 is taken as the first, 48 replaces it
        // because it fits, and 128 loses because it is wider than 48. Asked for 256x256, none fits
        // and 128 wins as the widest.
        if (best == size_t(-1) || (fits && (!bestFits || w < bestW)) || (!fits && !bestFits && w > bestW)) {
            best = i;
            bestW = w;
            bestH = h;
        }
        i += 2 + w * h;
    }
    if (best == size_t(-1))
        return false;
    std::vector<uint8_t> full(size_t(bestW) * bestH * 4);
    for (size_t p = 0; p < size_t(bestW) * bestH; ++p) {
        const unsigned long argb = v[best + 2 + p];
        full[p * 4 + 0] = uint8_t(argb & 0xff);
        full[p * 4 + 1] = uint8_t((argb >> 8) & 0xff);
        full[p * 4 + 2] = uint8_t((argb >> 16) & 0xff);
        full[p * 4 + 3] = uint8_t((argb >> 24) & 0xff);
    }
    // Smaller icons keep their size, so width and height may come out below the limits.
    scaleInto(full, int(bestW), int(bestH), maxWidth, maxHeight, bgra, width, height);
    return true;
}

bool drawInto(unsigned long target, int x, int y, const std::vector<uint8_t>& bgra, int width, int height)
{
    Session s;
    Display* d = s.display();
    if (!d || !target || width <= 0 || height <= 0 || bgra.size() < size_t(width) * height * 4)
        return false;
    XWindowAttributes attr;
    if (!XGetWindowAttributes(d, target, &attr) || s.failed())
        return false;
    // The pixels are sent without conversion, so the target's visual must have red and blue where
    // the BGRA words have them.
    if (attr.visual->c_class != TrueColor || (attr.depth != 24 && attr.depth != 32) ||
        attr.visual->red_mask != 0xff0000 || attr.visual->blue_mask != 0xff)
        return false;
    // XDestroyImage frees the data: hand it a copy of its own.
    char* data = static_cast<char*>(std::malloc(bgra.size()));
    if (!data)
        return false;
    std::copy(bgra.begin(), bgra.end(), data);
    XImage* img = XCreateImage(d, attr.visual, attr.depth, ZPixmap, 0, data, width, height, 32, width * 4);
    // Without an image nothing has taken over the buffer, so it is freed here.
    if (!img) {
        std::free(data);
        return false;
    }
    GC gc = XCreateGC(d, target, 0, nullptr);
    XPutImage(d, target, gc, img, 0, 0, x, y, width, height);
    XFreeGC(d, gc);
    XDestroyImage(img);
    // XPutImage gets no reply; a target that has gone shows up only in this sync.
    return !s.failed();
}

}  // namespace x11
}  // namespace vym
