// The yardstick under client-drawn video: a renderer that puts the call's
// pictures to the X server directly, with nothing of the toolkit in between.
// Each surface (the layout, the floating strip) is a native child window with
// a shared-memory image of its size; every tick each source's next picture is
// scaled once, straight from its buffer into its place in that image (the
// one copy), and the changed places are put to the window. One wake-up per
// tick: the clock's. Run by hand under an X server:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" build/bin/bench_render_x11
//       [--sites 3] [--fps 15] [--width 640] [--height 360] [--seconds 10]
//       [--mode all|speaker|gallery|strip] [--layout-width 1532] [--layout-height 862]
//
// The cells are those the program lays out for the mode at that size
// (callgeometry.h), as bench_render_call shows them, and the sources are
// buffers of their own, three per source, so that a picture comes from memory
// as the engine's frames do. Reports per mode the CPU per shown picture
// against one I420 -> ARGB conversion of a source frame, measured as the other
// video benchmarks measure it.

#include <QCoreApplication>
#include <QStringList>

#include <libyuv/scale_argb.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/render/callgeometry.h"
#include "bench/render/videocost.h"
#include "views/video/framepicture.h"

// Xlib last: its macros (Status, None, Bool) clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

struct Source
{
    QRect target;
    std::vector<std::vector<unsigned char>> pool;
    int next = 0;
};

// A native child window inside a top-level one, and the shared-memory image it
// is painted from.
class Surface
{
public:
    Surface(Display *dpy, const QSize &size, int x, int y) : m_dpy(dpy), m_size(size)
    {
        const int screen = DefaultScreen(dpy);
        m_top = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), x, y, size.width(), size.height(), 0, 0,
                                    0x2a2a2a);
        m_child = XCreateSimpleWindow(dpy, m_top, 0, 0, size.width(), size.height(), 0, 0, 0x2a2a2a);
        XSelectInput(dpy, m_child, ExposureMask);
        m_gc = XCreateGC(dpy, m_child, 0, nullptr);
        m_image = XShmCreateImage(dpy, DefaultVisual(dpy, screen), DefaultDepth(dpy, screen), ZPixmap, nullptr,
                                  &m_shm, size.width(), size.height());
        m_shm.shmid = shmget(IPC_PRIVATE, size_t(m_image->bytes_per_line) * size.height(), IPC_CREAT | 0600);
        m_shm.shmaddr = m_image->data = static_cast<char *>(shmat(m_shm.shmid, nullptr, 0));
        m_shm.readOnly = True;
        XShmAttach(dpy, &m_shm);
        XSync(dpy, False);
        // Removed now, freed when both sides have let go.
        shmctl(m_shm.shmid, IPC_RMID, nullptr);
        for (int row = 0; row < size.height(); ++row) {
            auto *line = reinterpret_cast<uint32_t *>(m_image->data + size_t(row) * m_image->bytes_per_line);
            std::fill(line, line + size.width(), 0xff2a2a2a);
        }
        XMapWindow(dpy, m_child);
        XMapWindow(dpy, m_top);
    }
    ~Surface()
    {
        XShmDetach(m_dpy, &m_shm);
        XDestroyImage(m_image);
        shmdt(m_shm.shmaddr);
        XFreeGC(m_dpy, m_gc);
        XDestroyWindow(m_dpy, m_top);
    }
    Window child() const { return m_child; }

    void setSources(const QMap<int, QRectF> &cells, const QSize &frame)
    {
        m_sources.clear();
        unsigned char shade = 60;
        for (const QRectF &cell : cells) {
            Source s;
            s.target = kx_app::views::framepicture::fitIntoCell(frame, cell);
            s.pool.resize(3);
            for (auto &buffer : s.pool)
                buffer.assign(size_t(frame.width()) * frame.height() * 4, shade++);
            m_sources.push_back(std::move(s));
        }
        m_frame = frame;
        putAll();
    }

    // Every source's next picture, scaled into the image and put to the window.
    void deliver()
    {
        for (Source &s : m_sources) {
            const std::vector<unsigned char> &buffer = s.pool[size_t(s.next)];
            s.next = (s.next + 1) % int(s.pool.size());
            auto *at = reinterpret_cast<uint8_t *>(m_image->data) + size_t(s.target.y()) * m_image->bytes_per_line +
                       size_t(s.target.x()) * 4;
            libyuv::ARGBScale(buffer.data(), m_frame.width() * 4, m_frame.width(), m_frame.height(), at,
                              m_image->bytes_per_line, s.target.width(), s.target.height(), libyuv::kFilterBilinear);
            XShmPutImage(m_dpy, m_child, m_gc, m_image, s.target.x(), s.target.y(), s.target.x(), s.target.y(),
                         unsigned(s.target.width()), unsigned(s.target.height()), False);
            ++shown;
        }
    }

    void putAll()
    {
        XShmPutImage(m_dpy, m_child, m_gc, m_image, 0, 0, 0, 0, unsigned(m_size.width()), unsigned(m_size.height()),
                     False);
    }

    quint64 shown = 0;

private:
    Display *m_dpy;
    QSize m_size;
    Window m_top = 0;
    Window m_child = 0;
    GC m_gc = nullptr;
    XImage *m_image = nullptr;
    XShmSegmentInfo m_shm{};
    QSize m_frame;
    std::vector<Source> m_sources;
};

double nowSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the call for seconds: a tick every 1/fps s delivers every source's
// picture; X events (exposures) are handled between ticks. Returns the seconds run.
double run(Display *dpy, Surface &main, Surface &strip, int fps, double seconds)
{
    const double start = nowSeconds();
    double nextTick = start;
    const int fd = ConnectionNumber(dpy);
    for (;;) {
        const double now = nowSeconds();
        if (now - start >= seconds)
            return now - start;
        if (now >= nextTick) {
            main.deliver();
            strip.deliver();
            XFlush(dpy);
            nextTick += 1.0 / fps;
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, std::max(0, int((nextTick - now) * 1000) + 1));
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == Expose && e.xexpose.count == 0)
                (e.xexpose.window == main.child() ? main : strip).putAll();
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString modeArg;
    const videocost::CallShape o = videocost::parseCallShape(
        app.arguments(),
        [&modeArg](const QString &k, const QString &v) {
            if (k == "--mode")
                modeArg = v;
        },
        callgeometry::windowShape());
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy || !XShmQueryExtension(dpy)) {
        std::fprintf(stderr, "no X display with the shared-memory extension\n");
        return 1;
    }
    const double convertMs = videocost::conversionMs(o.width, o.height);
    const QSize frame(o.width, o.height);
    const QSize layout(o.layoutWidth, o.layoutHeight);
    const kx::engine::KXLayoutIndication ind = callgeometry::demoIndication(o.sites);

    for (const callgeometry::Mode &m : callgeometry::modesFor(modeArg)) {
        QSize stripSize;
        const QMap<int, QRectF> stripCells = callgeometry::stripCells(m.mode, ind, callgeometry::kWindowScale,
                                                                       &stripSize);
        Surface main(dpy, layout, 0, 0);
        Surface strip(dpy, stripSize, layout.width() + 10, 0);
        main.setSources(callgeometry::mainCells(m.mode, ind, layout), frame);
        strip.setSources(stripCells, frame);
        XSync(dpy, False);
        run(dpy, main, strip, o.fps, 2.0);
        main.shown = 0;
        strip.shown = 0;
        const double cpu0 = videocost::processCpuSeconds();
        const double secs = run(dpy, main, strip, o.fps, o.seconds);
        const double cpu = videocost::processCpuSeconds() - cpu0;
        const quint64 shown = main.shown + strip.shown;
        double load[3] = {0, 0, 0};
        getloadavg(load, 3);
        const double perShownMs = shown ? cpu * 1000 / double(shown) : 0.0;
        std::printf("direct X11: %s (mode %d), %d sites + self, %dx%d sources at %d fps, layout %dx%d, strip %dx%d, "
                    "%.1f s, load %.1f\n",
                    m.name, m.mode, o.sites, o.width, o.height, o.fps, o.layoutWidth, o.layoutHeight,
                    stripSize.width(), stripSize.height(), secs, load[0]);
        std::printf("  pictures shown %.1f/s; CPU: process %.2f%% of a core\n", shown / secs, cpu / secs * 100);
        std::printf("  CPU per shown picture %.3f ms; one I420->ARGB conversion of a %dx%d frame %.3f ms; "
                    "ratio %.2f\n",
                    perShownMs, o.width, o.height, convertMs, convertMs > 0 ? perShownMs / convertMs : 0.0);
        std::fflush(stdout);
    }
    XCloseDisplay(dpy);
    return 0;
}
