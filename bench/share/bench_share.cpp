// Figures of the sharing views:
//  1. the annotation canvas at 1920x1080 holding 200 finished strokes of 500 points each
//     while a live stroke grows to 2,000 points: time per mouse move (item rebuilt and
//     repaint asked) and per paint (the part a move dirties, and a whole-canvas paint);
//  2. screen capture while sharing: grab of the 1080p screen plus conversion to the
//     engine's 32-bit picture, per picture (the capture period is 100 ms);
//  3. the GUI thread while the capture thread shares the screen for 5 s: the longest
//     gaps between the beats of a 1 ms timer (the pauses a user would feel).
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QtMath>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QLoggingCategory>
#include <QTimer>

#include "models/screenthread.h"
#include "views/share/annotation/paintwidget.h"

namespace {

struct Stats {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    void print(const char *what) const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        double sum = 0;
        for (double v : s)
            sum += v;
        std::printf("%-44s n=%5zu  mean %8.3f ms  median %8.3f ms  p95 %8.3f ms  max %8.3f ms\n", what, s.size(),
                    sum / s.size(), s[s.size() / 2], s[size_t(s.size() * 0.95)], s.back());
    }
};

void send(QWidget *w, QEvent::Type type, const QPoint &p)
{
    QMouseEvent e(type, p, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

QPoint strokePoint(int stroke, int i, int n)
{
    const double t = double(i) / n;
    return QPoint(40 + int(1840 * t), 40 + (stroke * 5) % 1000 + int(30 * qSin(t * 25 + stroke)));
}

// Paints the canvas into an image through its own paint handler, as the backing store
// would for the given dirty rectangle.
double paintOnce(PaintWidget &canvas, QImage &target, const QRect &dirty)
{
    QElapsedTimer t;
    t.start();
    canvas.render(&target, dirty.topLeft(), QRegion(dirty), QWidget::DrawChildren);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PaintWidget canvas;
    canvas.resize(1920, 1080);
    canvas.setPaintEnabled(true);
    canvas.setPen(QPen(QBrush(QColor(255, 0, 0)), 6, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);

    QElapsedTimer setup;
    setup.start();
    for (int s = 0; s < 200; ++s) {
        send(&canvas, QEvent::MouseButtonPress, strokePoint(s, 0, 500));
        for (int i = 1; i < 500; ++i)
            send(&canvas, QEvent::MouseMove, strokePoint(s, i, 500));
        send(&canvas, QEvent::MouseButtonRelease, strokePoint(s, 499, 500));
    }
    std::printf("canvas 1920x1080, %d finished strokes x 500 points (built in %.0f ms)\n", canvas.itemCount(),
                setup.elapsed() * 1.0);
    // First paint builds the layer of finished strokes.
    std::printf("%-44s %8.3f ms\n", "first paint (builds the layer)", paintOnce(canvas, target, canvas.rect()));

    Stats move, partial, full;
    send(&canvas, QEvent::MouseButtonPress, strokePoint(777, 0, 2000));
    QPoint prev = strokePoint(777, 0, 2000);
    for (int i = 1; i < 2000; ++i) {
        const QPoint p = strokePoint(777, i, 2000);
        QElapsedTimer t;
        t.start();
        send(&canvas, QEvent::MouseMove, p);
        move.add(t.nsecsElapsed() / 1e6);
        const QRect dirty = QRect(prev, p).normalized().adjusted(-14, -14, 14, 14);
        partial.add(paintOnce(canvas, target, dirty));
        if (i % 100 == 0)
            full.add(paintOnce(canvas, target, canvas.rect()));
        prev = p;
    }
    send(&canvas, QEvent::MouseButtonRelease, prev);
    move.print("mouse move (live stroke up to 2,000 points)");
    partial.print("paint of the area one move dirties");
    full.print("whole-canvas paint (layer + live stroke)");

    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || QGuiApplication::platformName() == QLatin1String("offscreen")) {
        std::printf("screen capture: no X screen (run under Xvfb)\n");
        return 0;
    }
    Stats grab, convert, total;
    for (int i = 0; i < 60; ++i) {
        QElapsedTimer t;
        t.start();
        const QPixmap shot = screen->grabWindow(0);
        const double g = t.nsecsElapsed() / 1e6;
        const QImage img = shot.toImage().convertToFormat(QImage::Format_ARGB32);
        const double all = t.nsecsElapsed() / 1e6;
        grab.add(g);
        convert.add(all - g);
        total.add(all);
        if (img.width() < 1)
            return 1;
    }
    std::printf("screen capture %dx%d (period 100 ms)\n", screen->geometry().width(), screen->geometry().height());
    grab.print("grab");
    convert.print("convert to 32-bit picture");
    total.print("grab + convert");

    // The engine is not set up here: each picture reaches the adapter's stand-in,
    // which refuses it; grabbing and converting run as in a call.
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.warning=false"));
    Stats gaps;
    {
        kx_app::models::ScreenThread capture;
        QElapsedTimer beat;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (beat.isValid())
                gaps.add(beat.nsecsElapsed() / 1e6);
            beat.restart();
        });
        ticker.start();
        capture.start();
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        capture.stop();
        capture.wait();
    }
    std::sort(gaps.ms.begin(), gaps.ms.end());
    std::printf("GUI thread while sharing the screen 5 s: %zu beats of a 1 ms timer, gap p99 %.2f ms, max %.2f ms, "
                "gaps over 16 ms: %ld\n",
                gaps.ms.size(), gaps.ms.empty() ? 0.0 : gaps.ms[gaps.ms.size() * 99 / 100],
                gaps.ms.empty() ? 0.0 : gaps.ms.back(),
                static_cast<long>(std::count_if(gaps.ms.begin(), gaps.ms.end(), [](double g) { return g > 16; })));
    return 0;
}
