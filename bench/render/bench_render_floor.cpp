// What client-drawn video costs before any renderer of ours is involved: plain
// Qt widgets repainted in the pattern a call gives the image renderers, so that
// bench_render_call's figures can be read against the toolkit's own share.
// Run by hand under an X server:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" build/bin/bench_render_floor
//       [--sites 3] [--fps 15] [--width 640] [--height 360] [--seconds 10] [--work scale]
//       [--layout-width 1280] [--layout-height 720]
//
// A layout widget holds the sites' cells in a square grid (3 sites: 2 x 2 cells
// of 640 x 360 in 1280 x 720, 24 sites: 5 x 5), a strip widget of 320 x 180
// holds the local picture, as in bench_render_call. --fps times a second every
// source delivers a picture, all at once as the simulated engine and the frame
// relay hand them over, from a pool of three buffers of its own (a picture
// comes from memory, not from the cache); each widget gathers the
// cells that changed and repaints them once per pace, as the image renderer
// does, and paints them from a kept picture. With --work none a new picture
// only marks its cell changed: the cost of the repaints alone. With --work
// scale (the default) it is first scaled into its cell of the kept picture with
// the same filter as the renderer: the least any renderer must do per picture.
// Reports CPU per shown picture against one I420 -> ARGB conversion of a
// source frame, measured as bench_render_call measures it.

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <libyuv/scale_argb.h>


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/render/videocost.h"

namespace {

// The largest rectangle of the source's aspect inside cell, centred.
QRect fitInto(const QSize &source, const QRect &cell)
{
    const QSize size = source.scaled(cell.size(), Qt::KeepAspectRatio);
    return QRect(cell.x() + (cell.width() - size.width()) / 2, cell.y() + (cell.height() - size.height()) / 2,
                 size.width(), size.height());
}

struct Source
{
    QRect target;  // where its pictures land in the widget's kept picture
    std::vector<std::vector<unsigned char>> pool;
    int next = 0;
};

class VideoWidget : public QWidget
{
public:
    VideoWidget(const QSize &size, bool scale) : m_picture(size, QImage::Format_RGB32), m_scale(scale)
    {
        m_picture.fill(QColor(42, 42, 42));
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(size);
        m_pace.setSingleShot(true);
        m_pace.setInterval(16);
        QObject::connect(&m_pace, &QTimer::timeout, this, [this] {
            update(m_pending);
            m_pending = QRegion();
        });
    }

    void addSource(const QRect &cell, const QSize &frame)
    {
        Source s;
        s.target = fitInto(frame, cell);
        s.pool.resize(3);
        unsigned char shade = static_cast<unsigned char>(60 + 40 * m_sources.size());
        for (auto &buffer : s.pool)
            buffer.assign(static_cast<size_t>(frame.width()) * frame.height() * 4, shade++);
        m_sources.push_back(std::move(s));
        m_frame = frame;
    }

    int sourceCount() const { return static_cast<int>(m_sources.size()); }

    void deliver(int index)
    {
        Source &s = m_sources[static_cast<size_t>(index)];
        const std::vector<unsigned char> &buffer = s.pool[static_cast<size_t>(s.next)];
        s.next = (s.next + 1) % static_cast<int>(s.pool.size());
        if (m_scale) {
            uint8_t *at = m_picture.bits() + qsizetype(s.target.y()) * m_picture.bytesPerLine() + s.target.x() * 4;
            libyuv::ARGBScale(buffer.data(), m_frame.width() * 4, m_frame.width(), m_frame.height(), at,
                              m_picture.bytesPerLine(), s.target.width(), s.target.height(),
                              libyuv::kFilterBilinear);
        }
        m_pending += s.target;
        ++m_waiting;
        if (!m_pace.isActive())
            m_pace.start();
    }

    quint64 shown = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        for (const QRect &r : event->region())
            painter.drawImage(r, m_picture, r);
        shown += m_waiting;
        m_waiting = 0;
    }

private:
    QImage m_picture;
    bool m_scale;
    QSize m_frame;
    std::vector<Source> m_sources;
    QTimer m_pace;
    QRegion m_pending;
    quint64 m_waiting = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bool scale = true;
    const videocost::CallShape o =
        videocost::parseCallShape(app.arguments(), [&scale](const QString &k, const QString &v) {
            if (k == "--work")
                scale = v != "none";
        });
    const double convertMs = videocost::conversionMs(o.width, o.height);
    const QSize frame(o.width, o.height);

    const QSize layout(o.layoutWidth, o.layoutHeight);
    VideoWidget main(layout, scale);
    const int cols = static_cast<int>(std::ceil(std::sqrt(double(o.sites))));
    const int rows = (o.sites + cols - 1) / cols;
    for (int i = 0; i < o.sites; ++i) {
        const int c = i % cols;
        const int r = i / cols;
        const QRect cell(c * layout.width() / cols, r * layout.height() / rows, layout.width() / cols,
                         layout.height() / rows);
        main.addSource(cell, frame);
    }
    main.show();
    VideoWidget strip(QSize(320, 180), scale);
    strip.addSource(QRect(0, 0, 320, 180), frame);
    strip.move(0, layout.height() + 40);
    strip.show();

    // Every source's next picture at one tick, as the simulated engine makes
    // them and the frame relay hands them over: one wake-up per tick.
    QTimer clock;
    clock.setTimerType(Qt::PreciseTimer);
    clock.setInterval(1000 / o.fps);
    QObject::connect(&clock, &QTimer::timeout, &main, [&] {
        for (int i = 0; i < main.sourceCount(); ++i)
            main.deliver(i);
        strip.deliver(0);
    });
    clock.start();

    videocost::runEventsFor(2000);
    main.shown = 0;
    strip.shown = 0;
    const double cpu0 = videocost::processCpuSeconds();
    const double secs = videocost::runEventsFor(o.seconds * 1000);
    const double cpu = videocost::processCpuSeconds() - cpu0;
    const quint64 shown = main.shown + strip.shown;
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    const double perShownMs = shown ? cpu * 1000 / double(shown) : 0.0;
    std::printf("floor: %d sites + self in plain widgets, %dx%d sources at %d fps, %s, layout %dx%d (%d x %d cells), "
                "%.1f s, load %.1f\n",
                o.sites, o.width, o.height, o.fps, scale ? "each picture scaled into its cell" : "repaints only",
                o.layoutWidth, o.layoutHeight, cols, rows, secs, load[0]);
    std::printf("  pictures shown %.1f/s; CPU: process %.2f%% of a core\n", shown / secs, cpu / secs * 100);
    std::printf("  CPU per shown picture %.3f ms; one I420->ARGB conversion of a %dx%d frame %.3f ms; ratio %.2f\n",
                perShownMs, o.width, o.height, convertMs, convertMs > 0 ? perShownMs / convertMs : 0.0);
    return 0;
}
