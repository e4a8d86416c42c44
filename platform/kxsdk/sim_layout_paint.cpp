#include "sim_layout_paint.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kxsim {

namespace {
// Windows go away while the engine still lists them; X reports that as an
// error, which must not end the process.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

bool offscreenPlatform()
{
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    return (qpa && std::strncmp(qpa, "offscreen", 9) == 0) || !std::getenv("DISPLAY");
}

unsigned long rgb(int r, int g, int b) { return (unsigned long)((r << 16) | (g << 8) | b); }
} // namespace

SimNativePainter::SimNativePainter(Provider provider) : m_provider(std::move(provider)) {}

SimNativePainter::~SimNativePainter()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SimNativePainter::wake()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = true;
    }
    m_wake.notify_all();
}

bool SimNativePainter::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_started)
        return m_drawing;
    m_started = true;
    if (offscreenPlatform())
        return false;
    if (!XInitThreads())
        return false;
    m_drawing = true;
    m_thread = std::thread([this] { run(); });
    return true;
}

void SimNativePainter::run()
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        m_drawing = false;
        return;
    }
    XSetErrorHandler(ignoreXErrors);
    GC gc = XCreateGC(dpy, DefaultRootWindow(dpy), 0, nullptr);
    XFontStruct* font = XLoadQueryFont(dpy, "-*-helvetica-bold-r-*-*-24-*-*-*-*-*-*-*");
    if (!font)
        font = XLoadQueryFont(dpy, "fixed");
    if (font)
        XSetFont(dpy, gc, font->fid);
    static const int bars[7][3] = {{192, 192, 192}, {192, 192, 0}, {0, 192, 192}, {0, 192, 0},
                                   {192, 0, 192},   {192, 0, 0},   {0, 0, 192}};
    uint64_t frame = 0;
    // The windows painted last time: one that left the list is cleared once and
    // its owner asked to paint it again (an expose), so no picture of an earlier
    // layout stays behind. A window in the list is covered whole, at its current
    // size, on every tick.
    std::set<Window> painted;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        m_woken = false;
        lock.unlock();
        const std::vector<PaintTarget> targets = m_provider();
        std::set<Window> now;
        for (const PaintTarget& t : targets) {
            const Window w = Window(reinterpret_cast<uintptr_t>(t.window));
            Window root;
            int x, y;
            unsigned width = 0, height = 0, border, depth;
            if (!w || now.count(w) || !XGetGeometry(dpy, w, &root, &x, &y, &width, &height, &border, &depth)
                || width < 2 || height < 2)
                continue;
            now.insert(w);
            // Everything stays inside the window, whatever its size.
            XRectangle clip = {0, 0, static_cast<unsigned short>(std::min(width, 65535u)),
                               static_cast<unsigned short>(std::min(height, 65535u))};
            XSetClipRectangles(dpy, gc, 0, 0, &clip, 1, Unsorted);
            // Colour bars that slide with the frame count, a bouncing square,
            // and the site's name on a dark band.
            const int shift = int((frame * 4 + t.seed * 37) % width);
            const int barW = int(width / 7) + 1;
            for (int i = 0; i < 8; ++i) {
                const int* c = bars[(i + int(t.seed)) % 7];
                XSetForeground(dpy, gc, rgb(c[0], c[1], c[2]));
                const int left = std::max(0, (i * barW + shift) % int(width + barW) - barW);
                const int right = std::min(int(width), (i * barW + shift) % int(width + barW));
                if (right > left)
                    XFillRectangle(dpy, w, gc, left, 0, unsigned(right - left), height * 2 / 3);
            }
            XSetForeground(dpy, gc, rgb(16, 17, 18));
            XFillRectangle(dpy, w, gc, 0, int(height * 2 / 3), width, height - height * 2 / 3);
            const int side = int(std::min(std::max(8u, height / 6), std::max(2u, width / 2)));
            const int span = std::max(1, int(width) - side);
            const int bx = int((frame * 6 + t.seed * 53) % uint64_t(2 * span));
            XSetForeground(dpy, gc, rgb(255, 255, 255));
            XFillRectangle(dpy, w, gc, bx < span ? bx : 2 * span - bx, int(height * 2 / 3) - side / 2,
                           unsigned(side), unsigned(side));
            // The name sits in the middle of the band. The program lays its own
            // name label over the bottom of the cell, so in a small window (a
            // self view, a thumbnail strip) the two would cover each other: the
            // picture's name is drawn only where the band's lower half leaves
            // room for a label of the same height below it.
            const int textHeight = font ? font->ascent + font->descent : 13;
            if (int(height / 6) >= 2 * textHeight) {
                XSetForeground(dpy, gc, rgb(255, 174, 0));
                const int textY = int(height * 2 / 3) + int(height / 6) + (font ? font->ascent / 2 : 4);
                XDrawString(dpy, w, gc, 12, textY, t.label.c_str(), int(t.label.size()));
            }
            XSetClipMask(dpy, gc, None);
        }
        for (const Window old : painted)
            if (!now.count(old))
                XClearArea(dpy, old, 0, 0, 0, 0, True);  // the owner paints it again
        painted.swap(now);
        XFlush(dpy);
        ++frame;
        m_frames = frame;
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(66), [this] { return m_stop || m_woken; });
    }
    lock.unlock();
    if (font)
        XFreeFont(dpy, font);
    XFreeGC(dpy, gc);
    XCloseDisplay(dpy);
}

} // namespace kxsim
