// Time per drag step and per zoom step of the avatar crop area holding a
// 4000 x 3000 photo. A drag step moves the picture and repaints the square;
// it must stay well below a frame (16 ms) for the drag to feel smooth.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "views/home/profile/pictureeditwidget.h"

namespace {
// Feeds a CPictureEditWidget with made-up mouse and wheel events and times each one together with
// a grab() of the widget. main() saves a generated photo, loads it into the area, drags with the
// left button held, then zooms in 20 steps and prints the figures in milliseconds. median() sorts
// its own copy and takes the upper middle for an even count, index 100 of 200.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int steps = 200;
    for (int i = 1; i + 1 < argc; ++i)
        if (QString(argv[i]) == "--steps")
            steps = QString(argv[i + 1]).toInt();

    QTemporaryDir dir;
    QImage photo(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); x += 8)
            photo.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    const QString path = dir.filePath("photo.jpg");
    photo.save(path);

    CPictureEditWidget area;
    area.setFixedSize(345, 345); // 230 at scale 1.5
    area.show();
    area.loadPicture(path);
    (void)area.grab();

    // No release is ever sent, so all the moves that follow belong to one drag.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area, &press);
    std::vector<double> drag;
    QElapsedTimer t;
    for (int i = 0; i < steps; ++i) {
        t.start();
        // The pointer moves one pixel on both axes per step and jumps back when a remainder wraps:
        // step 29 is at (129, 129), step 30 at (130, 100). Step 0 repeats the press position.
        QMouseEvent move(QEvent::MouseMove, QPointF(100 + i % 50, 100 + i % 30), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&area, &move);
        (void)area.grab();
        // sendEvent() returns after the handler has run and grab() paints at once, so the time
        // covers both without waiting for the event loop.
        drag.push_back(t.nsecsElapsed() / 1e6);
    }
    std::vector<double> zoom;
    for (int i = 0; i < 20; ++i) {
        t.start();
        // An angle of -120 is one notch of a usual wheel, turned towards the user.
        QWheelEvent wheel(QPointF(170, 170), QPointF(area.mapToGlobal(QPoint(170, 170))), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&area, &wheel);
        (void)area.grab();
        zoom.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("crop area 345x345, photo 4000x3000\n");
    std::printf("drag step: median %.3f ms, max %.3f ms over %d steps\n", median(drag),
                *std::max_element(drag.begin(), drag.end()), steps);
    std::printf("zoom step: median %.3f ms, max %.3f ms over %zu steps\n", median(zoom),
                *std::max_element(zoom.begin(), zoom.end()), zoom.size());
    std::printf("scalings of the photo: %d\n", area.scaleCount());
    return 0;
}
