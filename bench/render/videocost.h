#pragma once

// What the client-drawn video benchmarks measure their figures with, so that
// the call and the plain-widget floor are read against the same yardstick.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <libyuv/convert_argb.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace videocost {

// The call both benchmarks stage: sites plus the local picture, frames of one
// size at one rate, a layout of one size.
struct CallShape
{
    int sites = 3;
    int fps = 15;
    int width = 640;
    int height = 360;
    int seconds = 10;
    int layoutWidth = 1280;
    int layoutHeight = 720;
};

// Reads "--name value" pairs into the shape (from defaults) and hands every
// other pair to extra.
template <typename Extra>
CallShape parseCallShape(const QStringList &args, Extra extra, CallShape defaults = CallShape())
{
    CallShape o = defaults;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString k = args.at(i);
        const QString value = args.at(i + 1);
        const int v = value.toInt();
        if (k == "--sites")
            o.sites = std::max(1, v);
        else if (k == "--fps")
            o.fps = std::max(1, v);
        else if (k == "--width")
            o.width = std::max(16, v);
        else if (k == "--height")
            o.height = std::max(16, v);
        else if (k == "--seconds")
            o.seconds = std::max(1, v);
        else if (k == "--layout-width")
            o.layoutWidth = std::max(16, v);
        else if (k == "--layout-height")
            o.layoutHeight = std::max(16, v);
        else
            extra(k, value);
    }
    return o;
}

// Runs the event loop for about ms milliseconds; returns the seconds it ran.
inline double runEventsFor(int ms)
{
    QElapsedTimer run;
    run.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return run.nsecsElapsed() / 1e9;
}

// User + system CPU of the whole process, in seconds.
inline double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One I420 -> ARGB conversion of a frame of the source size (best of batches,
// source and destination in the cache).
inline double conversionMs(int w, int h)
{
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    std::vector<unsigned char> src(static_cast<size_t>(w) * h + 2 * static_cast<size_t>(cw) * ch, 100);
    std::vector<unsigned char> dst(static_cast<size_t>(w) * h * 4);
    const unsigned char *y = src.data();
    const unsigned char *u = y + static_cast<size_t>(w) * h;
    const unsigned char *v = u + static_cast<size_t>(cw) * ch;
    double best = 1e9;
    for (int batch = 0; batch < 7; ++batch) {
        const auto t = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i)
            libyuv::I420ToARGB(y, w, u, cw, v, cw, dst.data(), w * 4, w, h);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
        best = std::min(best, ms / 200);
    }
    return best;
}

} // namespace videocost
