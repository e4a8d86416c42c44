// Repaint cost of the native whiteboard over a full board.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdio>
#include <vector>

#include "views/whiteboard/native/whiteboardenginelink.h"
#include "views/whiteboard/native/whiteboardinteractivewidget.h"

namespace {

// Stands in for the meeting engine: always joined, with its history received. The drawing calls do
// nothing, so strokes made in the widget do not enter the list and only main() changes records.
class BenchLink : public kx_app::views::WhiteBoardEngineLink
{
public:
    std::vector<ew::EWBDrawData> records;
    bool isJoined() const override { return true; }
    bool historyReceived() const override { return true; }
    void setMouseBegin(int, int) override {}
    void setMouseMove(int, int) override {}
    void setMouseEnd(int, int) override {}
    void setShapeType(int) override {}
    void setLineWidth(int) override {}
    void setPenColor(float, float, float, float) override {}
    void clearCanvas() override {}
    void undo(int) override {}
    void setUndoType(int) override {}
    void resizeCanvas(int, int) override {}
    // The caller gets a new vector to hand back through releaseList(), but the records it points
    // to live in copies. The next fetch overwrites or moves them, so the pointers are good only
    // until then.
    std::vector<ew::EWBDrawData *> *fetchList() override
    {
        // The engine hands out a copy of its list; copy the used part likewise.
        auto *list = new std::vector<ew::EWBDrawData *>;
        copies.resize(records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            // Copies the fixed part and the used points only, as a copy of the whole array would
            // inflate the timing. pointCount must not exceed the size of the points array.
            std::memcpy(&copies[i], &records[i],
                        offsetof(ew::EWBDrawData, points) + sizeof(ew::EWBPoint) * size_t(records[i].pointCount));
            list->push_back(&copies[i]);
        }
        return list;
    }
    void releaseList(std::vector<ew::EWBDrawData *> *list) override { delete list; }
    std::vector<ew::EWBDrawData> copies;
};

// Picks a sorted value by rank, without interpolation. With 200 frames, p = 0.95 takes index 190,
// and p = 1.0 gives 200, cut to 199, the maximum. Needs at least one value.
double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    // Keeps log output from adding to the measured times.
    qputenv("QT_LOGGING_RULES", "*.info=false;*.debug=false");
    QApplication app(argc, argv);
    BenchLink link;
    // Set before the widget is created, so that the widget finds this link and not a real engine.
    kx_app::views::WhiteBoardEngineLink::setDefault(&link);
    const int kStrokes = 5000, kPoints = 512, kW = 1280, kH = 720;
    link.records.resize(kStrokes);
    for (int s = 0; s < kStrokes; ++s) {
        ew::EWBDrawData &d = link.records[size_t(s)];
        d = {};
        d.shape = 8;
        d.r = (s * 37) % 256;
        d.g = (s * 91) % 256;
        d.b = (s * 13) % 256;
        d.a = 255;
        d.lineWidth = 2 + s % 6;
        d.pointCount = kPoints;
        for (int i = 0; i < kPoints; ++i) {
            // The remainder wraps a stroke from the right edge to the left: stroke 100 starts at x
            // = 700, reaches 1278 at point 289 and goes on at 0.
            d.points[i].x = int16_t((s * 7 + i * 2) % kW);
            // The wave swings 350 around the middle line at 360, so y stays between 10 and 710 on
            // the 720 high board.
            d.points[i].y = int16_t(kH / 2 + std::sin((s + i) / 20.0) * (kH / 2 - 10));
        }
    }
    // The board's first list is the whole history but one stroke.
    const ew::EWBDrawData last = link.records.back();
    link.records.pop_back();
    kx_app::views::WhiteBoardInteractiveWidget w;
    w.resize(kW, kH);
    QImage target(kW, kH, QImage::Format_ARGB32_Premultiplied);
    w.render(&target); // delivers the pending resize and starts drawing the list
    // The first drawing must be over, or its remaining work would fall into the timings that
    // follow.
    w.waitForRedraw();

    QElapsedTimer t;
    t.start();
    w.refreshStrokes();
    const double unchanged = double(t.nsecsElapsed()) / 1e6;
    // Another site's stroke arrives: only it is drawn over the kept picture.
    link.records.push_back(last);
    // Restarted after the record has been added, so only the widget's work is timed.
    t.restart();
    w.refreshStrokes();
    const double appended = double(t.nsecsElapsed()) / 1e6;
    // A change inside the list (undo, clear, resize) draws everything again.
    std::swap(link.records.front(), link.records.back());
    t.restart();
    // The list still has 5000 strokes, but the first and last have changed places, so it no longer
    // begins with what was drawn before.
    w.refreshStrokes();
    const double build = double(t.nsecsElapsed()) / 1e6;
    // Asked before the wait below, as it shows whether the refresh left drawing to be done after
    // it returned.
    const bool offThread = w.redrawPending();
    w.waitForRedraw();
    // The clock has run on since the refresh began, so this figure includes the time in build.
    const double ready = double(t.nsecsElapsed()) / 1e6;
    // The same after a canvas resize, through the paint that follows it.
    w.resize(kW - 80, kH - 40);
    QImage smaller(kW - 80, kH - 40, QImage::Format_ARGB32_Premultiplied);
    t.restart();
    w.render(&smaller);
    const double resized = double(t.nsecsElapsed()) / 1e6;
    w.waitForRedraw();
    const double resizedReady = double(t.nsecsElapsed()) / 1e6;

    // A live stroke: press, then repaint after each of 200 moves.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // No release is ever sent, so the stroke stays live through all frames and the periodic checks
    // below.
    QApplication::sendEvent(&w, &press);
    std::vector<double> frames;
    for (int i = 1; i <= 200; ++i) {
        // Moves name no pressed button but carry the left one as held, as Qt does for a drag. The
        // path ends at x = 1100 and goes no lower than y = 390, inside the board, now 1200 x 680.
        QMouseEvent move(QEvent::MouseMove, QPointF(100 + i * 5, 100 + (i % 30) * 10), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &move);
        // Restarted after the move is delivered, so a frame counts the repaint alone.
        t.restart();
        w.render(&target);
        frames.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // The 1 s refresh over an unchanged list: fetch, fingerprint, nothing drawn.
    std::vector<double> checks;
    for (int i = 0; i < 20; ++i) {
        t.restart();
        w.refreshStrokes();
        checks.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("native whiteboard %d strokes x %d points, %dx%d\n", kStrokes, kPoints, kW, kH);
    std::printf("  full redraw (list changed inside): GUI thread busy %.1f ms%s, new picture in %.1f ms\n", build,
                offThread ? " (drawn on a worker thread)" : "", ready);
    std::printf("  canvas resize: paint %.1f ms, new picture in %.1f ms\n", resized, resizedReady);
    std::printf("  one stroke appended by another site: %.2f ms\n", appended);
    std::printf("  first periodic check, list unchanged: %.2f ms\n", unchanged);
    std::printf("  repaint with live preview: median %.2f ms, p95 %.2f ms, max %.2f ms (goal < 16 ms)\n",
                percentile(frames, 0.5), percentile(frames, 0.95), percentile(frames, 1.0));
    std::printf("  periodic check of an unchanged list: median %.2f ms\n", percentile(checks, 0.5));
    // The counters show which path the widget took, so a full redraw where an append was meant can
    // be told from a slow append.
    std::printf("  full redraws: %d, appends: %d\n", w.cacheRedraws(), w.cacheAppends());
    // The default points to a local of main(), so it is cleared before that object is destroyed.
    kx_app::views::WhiteBoardEngineLink::setDefault(nullptr);
    return 0;
}
