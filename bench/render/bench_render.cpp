// Client-drawn video benchmarks. Run by hand (the OpenGL runs need an X server):
//   build/bin/bench_render convert                  I420 -> ARGB 1080p: our path vs plain libyuv
//   build/bin/bench_render pipeline image|opengl    9 sites of 720p at 30 fps through routing and
//                                                   a renderer: pictures shown per second, latency
//                                                   from hand-over to paint, CPU per frame
//   build/bin/bench_render stall                    GUI thread stalled 2 s while frames keep
//                                                   arriving: resident memory growth
//   build/bin/bench_render idle image|opengl        a call without frames: CPU used in 3 s
// Options: --seconds N (pipeline, default 5).

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <libyuv/convert_argb.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/kxframerelay.h"
#include "views/video/clientframerouter.h"
#include "views/video/clientlayoutgeometry.h"
#include "views/video/framepicture.h"
#include "views/video/layoutopenglrenderdlg.h"
#include "views/video/layoutqimagerenderdlg.h"

using namespace kx_app::views;
using namespace kx_app::views::clientlayout;
using kx::engine::KXFrame;

namespace {

// Nanoseconds on the steady clock, which has no fixed epoch, so a value means something only as a
// difference from another reading of the same clock. The pipeline's image sink subtracts the
// renderer's received times from it, so those stamps must be steady-clock nanoseconds too.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// User plus system time of the whole process, other threads included. Feeding, routing and
// painting therefore all count towards a difference of two readings.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long rssKb()
{
    // The kernel gives the value as text such as "VmRSS:   51200 kB". Cutting the six characters
    // of the label leaves a number that stol reads past the blanks and up to the unit, here 51200.
    // Without such a line the result is 0.
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// Takes the vector by value because it sorts it. The rank is rounded to the nearest sample,
// without interpolation: of 10 samples, p 0.5 gives 0.5 * 9 + 0.5 = 5, the sixth smallest, and p
// 0.99 gives 9.41, cut to 9, the largest. An empty set yields 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

// Owns the pixels that frame.data points at. Moving a Frame keeps that pointer good, since a moved
// vector hands over its heap block; a copy's pointer would still lead to the source's buffer. The
// Frame has to outlive whatever reads through the pointer.
struct Frame
{
    std::vector<unsigned char> buffer;
    KXFrame frame;
};

// A site's picture: a field of its own colour with a bar that moves per frame.
Frame makeFrame(int fmt, int w, int h, int site, int frameNo)
{
    Frame f;
    // For the nine sites 0 to 8 the three values stay within a byte: y runs from 40 to 200, u from
    // 90 to 170 and v from 160 down to 96.
    const int y = 40 + site * 20;
    const int u = 90 + site * 10;
    const int v = 160 - site * 8;
    if (fmt == kx::engine::KX_PIX_FMT_YUV420P) {
        // Chroma planes are half size, rounded up so that an odd last column or row still has its
        // sample. At 1920x1080 each is 960x540, and the buffer holds 2073600 + 2 * 518400 =
        // 3110400 bytes.
        const int cw = (w + 1) / 2;
        const int ch = (h + 1) / 2;
        f.buffer.assign(static_cast<size_t>(w) * h + 2 * static_cast<size_t>(cw) * ch, 0);
        std::fill(f.buffer.begin(), f.buffer.begin() + static_cast<long>(w) * h, static_cast<unsigned char>(y));
        std::fill(f.buffer.begin() + static_cast<long>(w) * h, f.buffer.begin() + static_cast<long>(w) * h + cw * ch,
                  static_cast<unsigned char>(u));
        std::fill(f.buffer.begin() + static_cast<long>(w) * h + cw * ch, f.buffer.end(), static_cast<unsigned char>(v));
        // The bar is 20 rows high and 64 pixels wide and moves 16 pixels per frame. The remainder
        // by w - 64 keeps it inside its row, so the picture must be wider than 64 pixels and at
        // least 40 rows high.
        for (int r = h - 40; r < h - 20; ++r)
            std::fill_n(f.buffer.begin() + static_cast<long>(r) * w + (frameNo * 16) % (w - 64), 64, 235);
    } else {
        f.buffer.assign(static_cast<size_t>(w) * h * 4, 0);
        // The same three numbers are written straight in as blue, green and red with no colour
        // conversion, so a site's colour differs from its YUV picture. It only has to differ
        // between sites. Alpha is opaque.
        for (size_t i = 0; i < f.buffer.size(); i += 4) {
            f.buffer[i] = static_cast<unsigned char>(u);
            f.buffer[i + 1] = static_cast<unsigned char>(y);
            f.buffer[i + 2] = static_cast<unsigned char>(v);
            f.buffer[i + 3] = 255;
        }
        for (int r = h - 40; r < h - 20; ++r)
            std::fill_n(f.buffer.begin() + (static_cast<long>(r) * w + (frameNo * 16) % (w - 64)) * 4, 64 * 4, 235);
    }
    f.frame.stream_type = kx::engine::KX_STREAM_VIDEO;
    f.frame.pix_fmt = static_cast<kx::engine::_KX_PIX_FMT>(fmt);
    f.frame.is_remote = true;
    // The ids 7001 and up are the link between frames and layout: nineSites() gives site i the
    // same id, and benchStall() subtracts 7001 to get back to the pool's index.
    f.frame.device_id = 7001 + site;
    f.frame.size.width = w;
    f.frame.size.height = h;
    // Taken once the buffer has its final size; resizing the buffer afterwards could move the
    // pixels and leave this pointer behind.
    f.frame.data = f.buffer.data();
    f.frame.data_size = static_cast<int>(f.buffer.size());
    return f;
}

kx::engine::KXLayoutIndication nineSites()
{
    kx::engine::KXLayoutIndication ind;
    ind.sites_size = 9;
    for (int i = 0; i < 9; ++i) {
        ind.sites[i].device_id = 7001 + i;
        ind.sites[i].name = "Room " + std::to_string(i);
    }
    return ind;
}

// Runs the program's own gallery planning for the given size and turns the plan into the
// renderer's cell map. A cell's key doubles as its index into ind.sites, which is where its device
// id and name come from.
QMap<int, CVideoInfo> cellsFor(const kx::engine::KXLayoutIndication &ind, QSize size)
{
    const CLayoutArea area = calculateLayoutSize(enums::GALLERY_MODE, size.width(), size.height());
    const CLayoutPlan plan = planLayout(enums::GALLERY_MODE, area, ind, false);
    QMap<int, CVideoInfo> cells;
    for (auto it = plan.cells.cbegin(); it != plan.cells.cend(); ++it) {
        CVideoInfo v;
        v.index = it.key();
        v.deviceId = static_cast<qint64>(ind.sites[it.key()].device_id);
        v.siteName = QString::fromStdString(ind.sites[it.key()].name);
        v.rect = it.value();
        cells.insert(it.key(), v);
    }
    return cells;
}

// ---------------------------------------------------------------------------

int benchConvert()
{
    const int w = 1920;
    const int h = 1080;
    Frame f = makeFrame(kx::engine::KX_PIX_FMT_YUV420P, w, h, 1, 0);
    const int rounds = 200;
    std::vector<unsigned char> out(static_cast<size_t>(w) * h * 4);
    // The three planes lie one after another without padding, as makeFrame() wrote them, so the
    // strides are simply w for luma and cw for chroma.
    const int cw = (w + 1) / 2;
    const unsigned char *y = f.buffer.data();
    const unsigned char *u = y + static_cast<size_t>(w) * h;
    const unsigned char *v = u + static_cast<size_t>(cw) * ((h + 1) / 2);
    auto plainInto = [&](unsigned char *dst) { libyuv::I420ToARGB(y, w, u, cw, v, cw, dst, w * 4, w, h); };
    // Start values far above a real time, so that the first batch replaces them in the std::min
    // calls below.
    double plainPre = 1e9;
    double plainFresh = 1e9;
    double ours = 1e9;
    // Interleaved, best of 5 batches each, so both see the same machine state.
    for (int batch = 0; batch < 5; ++batch) {
        qint64 t = nowNs();
        for (int i = 0; i < rounds; ++i)
            plainInto(out.data());
        plainPre = std::min(plainPre, (nowNs() - t) / 1e6 / rounds);
        t = nowNs();
        for (int i = 0; i < rounds; ++i) {
            // The array is left uninitialised on purpose of the comparison: the time covers
            // obtaining the memory and first writing to it, as a new picture needs, but no extra
            // clearing pass.
            std::unique_ptr<unsigned char[]> fresh(new unsigned char[static_cast<size_t>(w) * h * 4]);
            plainInto(fresh.get());
        }
        plainFresh = std::min(plainFresh, (nowNs() - t) / 1e6 / rounds);
        t = nowNs();
        for (int i = 0; i < rounds; ++i) {
            // The image is made and dropped within the round, so its allocation and release are
            // part of the time. That makes the new-buffer figure the like-for-like comparison and
            // the kept-buffer figure the lower yardstick.
            QImage img = framepicture::frameToImage(f.frame);
            if (img.isNull())
                return 1;
        }
        ours = std::min(ours, (nowNs() - t) / 1e6 / rounds);
    }
    std::printf("convert I420->ARGB 1920x1080: plain libyuv into a kept buffer %.3f ms, into a new buffer %.3f ms, "
                "our path (new picture) %.3f ms; ratio to the new-buffer call %.3f, to the kept buffer %.3f\n",
                plainPre, plainFresh, ours, ours / plainFresh, ours / plainPre);
    return 0;
}

// ---------------------------------------------------------------------------

struct RendererSink : IFrameSink
{
    // Not owned. It has to be set before the first frame is routed, because both methods use it
    // unchecked.
    CLayoutSelfRenderDlg *r = nullptr;
    void onReceiveFrame(int key, KXFrame &frame) override { r->onReceiveFrame(key, frame); }
    void onReceiveImage(int key, const QImage &image) override { r->onReceiveImage(key, image); }
};

// A timer on the GUI thread routes nine ready-made frames per tick through the router and the sink
// into the renderer, whose painted callback reports what reached the screen. The counters are
// cleared after a warm-up second, and the rates come from the measured period alone.
int benchPipeline(bool opengl, int seconds)
{
    const QSize size(1280, 720);
    const int fmt = opengl ? kx::engine::KX_PIX_FMT_YUV420P : kx::engine::KX_PIX_FMT_BGRA32;
    // Eight pictures per site are made beforehand so that drawing them stays out of the CPU
    // figure. Declared before the renderer, they are destroyed after it, which keeps the pixels
    // alive while it may still refer to them.
    std::vector<std::vector<Frame>> frames(9);
    for (int s = 0; s < 9; ++s)
        for (int n = 0; n < 8; ++n)
            frames[s].push_back(makeFrame(fmt, 1280, 720, s, n));

    std::unique_ptr<CLayoutSelfRenderDlg> r;
    QMap<int, KXFrame> store;  // the coordinator's newest frame per source
    CLayoutOpenGLRenderDlg *gl = nullptr;
    CLayoutQImageRenderDlg *image = nullptr;
    if (opengl) {
        gl = new CLayoutOpenGLRenderDlg;
        // Hands out a pointer to the store's own entry, or null for a source that has not
        // delivered yet. The feeder overwrites that entry with the source's next frame.
        gl->setFrameProvider([&store](int key) -> const KXFrame * {
            auto it = store.constFind(key);
            return it == store.cend() ? nullptr : &it.value();
        });
        // The unique_ptr takes ownership; gl and image remain as plain typed pointers, and
        // whichever is set later selects the painted callback to install.
        r.reset(gl);
    } else {
        image = new CLayoutQImageRenderDlg;
        r.reset(image);
    }
    r->resize(size);
    const auto ind = nineSites();
    r->setIndexToVideoInfoMap(cellsFor(ind, size));
    r->setLayoutSize(size);
    r->show();

    std::vector<double> latencyMs;
    quint64 shown = 0;
    // Called from the thread that showed the pictures (also off the GUI thread).
    std::mutex shownMutex;
    if (image) {
        // One hand-over time arrives per picture shown, so the latency list and the shown count
        // grow by the same number here.
        image->setPaintedSink([&](const QVector<qint64> &received) {
            const qint64 now = nowNs();
            std::lock_guard<std::mutex> lock(shownMutex);
            for (qint64 t : received)
                latencyMs.push_back((now - t) / 1e6);
            shown += static_cast<quint64>(received.size());
        });
    }

    CClientFrameRouter router;
    RendererSink sink;
    sink.r = r.get();
    router.setSink(CClientFrameRouter::Main, &sink);
    CClientFrameRouter::State state;
    state.callStatus = kx_app::models::enums::Connected;
    state.layoutMode = enums::GALLERY_MODE;
    state.openGL = opengl;
    router.setState(state);
    router.setLayoutIndication(ind);

    quint64 delivered = 0;
    int tick = 0;
    std::vector<double> glLatency;
    QTimer feeder;
    feeder.setTimerType(Qt::PreciseTimer);
    // 33 ms gives at most about 30.3 ticks a second, which for nine sites is some 273 frames a
    // second delivered.
    feeder.setInterval(33);
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        for (int s = 0; s < 9; ++s) {
            KXFrame f = frames[s][tick % 8].frame;
            // Stored before routing, so that a lookup through the frame provider set off by
            // route() already finds this frame and not the one before it.
            if (opengl)
                store.insert(kx::engine::kxFrameKey(f), f);
            router.route(f);
            ++delivered;
        }
        ++tick;
    });
    std::vector<qint64> batches;  // hand-over times not yet shown (OpenGL)
    if (gl) {
        // Qt runs the slots of a signal in the order they were connected, so this stamp is taken
        // after the nine frames of the tick have been routed. There is one stamp per tick, not one
        // per frame.
        QObject::connect(&feeder, &QTimer::timeout, [&] { batches.push_back(nowNs()); });
        gl->setPaintedSink([&](int uploads) {
            // A paint that uploaded nothing showed no new picture, so the waiting ticks stay open
            // for a later one.
            if (uploads <= 0)
                return;
            const qint64 now = nowNs();
            // A paint with uploads closes all the ticks still waiting. If two ticks 33 ms apart
            // are open and the paint comes 5 ms after the second, it adds latencies of about 38 ms
            // and 5 ms.
            for (qint64 t : batches)
                glLatency.push_back((now - t) / 1e6);
            batches.clear();
            shown += static_cast<quint64>(uploads);
        });
    }

    // Warm-up, then measure.
    feeder.start();
    {
        QEventLoop warm;
        QTimer::singleShot(1000, &warm, &QEventLoop::quit);
        warm.exec();
    }
    {
        // The image renderer may report from its own thread while the counters are reset, hence
        // the lock.
        std::lock_guard<std::mutex> lock(shownMutex);
        latencyMs.clear();
        shown = 0;
    }
    glLatency.clear();
    delivered = 0;
    const double cpu0 = cpuSeconds();
    QElapsedTimer run;
    run.start();
    {
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double cpu = cpuSeconds() - cpu0;
    // Rates are divided by the time that really passed, since the event loop can end later than
    // the requested seconds.
    const double secs = run.elapsed() / 1000.0;
    feeder.stop();
    std::vector<double> lat;
    quint64 shownCount = 0;
    {
        std::lock_guard<std::mutex> lock(shownMutex);
        lat = gl ? glLatency : latencyMs;
        shownCount = shown;
    }
    // CPU per frame is the whole process's time over the frames delivered, not those shown. With 1
    // s of CPU for 1359 frames in 5 s it prints 0.74 ms and 20% of a core; with nothing delivered
    // it prints 0.
    std::printf("pipeline %s: 9 sites 1280x720 at 30 fps for %.1f s: delivered %.1f frames/s, shown %.1f pictures/s, "
                "latency hand-over to paint p50 %.1f ms p99 %.1f ms, CPU %.2f ms per delivered frame (%.0f%% of one "
                "core)\n",
                opengl ? "opengl" : "image", secs, delivered / secs, shownCount / secs, percentile(lat, 0.5),
                percentile(lat, 0.99), delivered ? cpu * 1000 / delivered : 0.0, cpu / secs * 100);
    r->clearAllData();
    return 0;
}

// ---------------------------------------------------------------------------

int benchStall()
{
    // Engine side: 9 sources of 720p BGRA at 30 fps, each with a pool of three
    // buffers, handed over through the relay the adapter uses.
    const int w = 1280;
    const int h = 720;
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    // Holds the source's buffers that are not in use. The engine thread takes from it while
    // buffers come back from the GUI side and the relay, hence the mutex. The pointers are
    // borrowed; the memory vector below owns the blocks.
    struct Pool
    {
        std::mutex m;
        std::vector<unsigned char *> free;
    };
    std::vector<std::unique_ptr<Pool>> pools;
    std::vector<std::unique_ptr<unsigned char[]>> memory;
    for (int s = 0; s < 9; ++s) {
        pools.push_back(std::make_unique<Pool>());
        for (int i = 0; i < 3; ++i) {
            memory.emplace_back(new unsigned char[bytes]);
            // Writing the buffers makes their pages resident now, so the pools' 27 * 3600 KiB =
            // 97200 KiB are already in the first reading and do not pass for growth during the
            // stall.
            std::fill_n(memory.back().get(), bytes, static_cast<unsigned char>(40 + s * 20));
            pools[s]->free.push_back(memory.back().get());
        }
    }
    kx_app::models::CKXFrameRelay relay;
    // Gives a buffer the relay lets go of back to the pool of its source, found from the device
    // id: 7003 belongs to pool 2.
    relay.setReleaser([&](KXFrame &f) {
        Pool &p = *pools[static_cast<size_t>(f.device_id - 7001)];
        std::lock_guard<std::mutex> lock(p.m);
        p.free.push_back(f.data);
    });
    std::atomic<bool> stop{false};
    std::atomic<quint64> offered{0};
    std::thread engine([&] {
        while (!stop.load()) {
            for (int s = 0; s < 9; ++s) {
                unsigned char *buf = nullptr;
                {
                    std::lock_guard<std::mutex> lock(pools[s]->m);
                    if (!pools[s]->free.empty()) {
                        buf = pools[s]->free.back();
                        pools[s]->free.pop_back();
                    }
                }
                // With its three buffers all out, a source skips this round and neither waits nor
                // allocates. The engine side therefore cannot grow, however long the GUI thread
                // stalls.
                if (!buf)
                    continue;
                KXFrame f;
                f.stream_type = kx::engine::KX_STREAM_VIDEO;
                f.pix_fmt = kx::engine::KX_PIX_FMT_BGRA32;
                f.is_remote = true;
                f.device_id = 7001 + s;
                f.size.width = w;
                f.size.height = h;
                f.data = buf;
                f.data_size = static_cast<int>(bytes);
                bool idle = false;
                relay.offer(f, &idle);
                ++offered;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
    });

    CLayoutQImageRenderDlg r;
    const QSize size(1280, 720);
    r.resize(size);
    const auto ind = nineSites();
    r.setIndexToVideoInfoMap(cellsFor(ind, size));
    r.setLayoutSize(size);
    r.show();
    CClientFrameRouter router;
    RendererSink sink;
    sink.r = &r;
    router.setSink(CClientFrameRouter::Main, &sink);
    CClientFrameRouter::State state;
    state.callStatus = kx_app::models::enums::Connected;
    router.setState(state);
    router.setLayoutIndication(ind);
    // One turn of the GUI side: takes what the relay holds and routes it. A buffer returns to its
    // pool only after route() has come back, because from then on the engine thread may hand it
    // over again.
    auto deliver = [&] {
        std::vector<kx_app::models::CKXFrameRelay::Pending> pending = relay.take();
        for (auto &p : pending) {
            router.route(p.frame);
            Pool &pool = *pools[static_cast<size_t>(p.frame.device_id - 7001)];
            std::lock_guard<std::mutex> lock(pool.m);
            pool.free.push_back(p.frame.data);
        }
    };
    QElapsedTimer t;
    t.start();
    // Two seconds of normal running first, so that the renderer's pictures exist and memory has
    // settled before the reading it is compared with.
    while (t.elapsed() < 2000) {
        deliver();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const long before = rssKb();
    // The GUI thread stalls; the engine keeps delivering.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    // Read before the GUI thread handles anything again, so the difference shows what piled up
    // during the stall and not the work of catching up. The relay's figures are taken at the same
    // point for the same reason.
    const long during = rssKb();
    const auto stats = relay.stats();
    deliver();
    t.restart();
    while (t.elapsed() < 500) {
        deliver();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const long after = rssKb();
    // The order matters: once the engine thread has been joined nothing more is offered, so the
    // flush leaves no late frame behind. The thread also uses this function's locals, so it has to
    // end before they go.
    stop.store(true);
    engine.join();
    relay.flush();
    // The printed yardstick is one frame per source: 1280 * 720 * 4 bytes are 3600 KiB, times nine
    // 32400 KiB. Growth can be read against that figure.
    std::printf("stall 2 s, 9 sites 1280x720 BGRA: RSS before %ld KiB, at the end of the stall %ld KiB (+%ld), after "
                "catching up %ld KiB (+%ld); newest frame per source is %zu KiB x 9 = %zu KiB; relay peak pending %d, "
                "replaced %llu\n",
                before, during, during - before, after, after - before, bytes / 1024, bytes * 9 / 1024,
                stats.peakPending, static_cast<unsigned long long>(stats.replaced));
    r.clearAllData();
    return 0;
}

// ---------------------------------------------------------------------------

int benchIdle(bool opengl)
{
    const QSize size(1280, 720);
    std::unique_ptr<CLayoutSelfRenderDlg> r;
    QMap<int, KXFrame> store;
    const int fmt = opengl ? kx::engine::KX_PIX_FMT_YUV420P : kx::engine::KX_PIX_FMT_BGRA32;
    // Only the first site gets a picture; the other eight cells stay without video. The frame
    // lives until the function returns, so the pixels remain readable for the renderer throughout.
    Frame f = makeFrame(fmt, 1280, 720, 0, 0);
    if (opengl) {
        auto *gl = new CLayoutOpenGLRenderDlg;
        gl->setFrameProvider([&store](int key) -> const KXFrame * {
            auto it = store.constFind(key);
            return it == store.cend() ? nullptr : &it.value();
        });
        r.reset(gl);
    } else {
        r.reset(new CLayoutQImageRenderDlg);
    }
    r->resize(size);
    const auto ind = nineSites();
    r->setIndexToVideoInfoMap(cellsFor(ind, size));
    r->setLayoutSize(size);
    r->show();
    // One frame, then the video stops.
    CClientFrameRouter router;
    RendererSink sink;
    sink.r = r.get();
    router.setSink(CClientFrameRouter::Main, &sink);
    CClientFrameRouter::State state;
    state.callStatus = kx_app::models::enums::Connected;
    state.openGL = opengl;
    router.setState(state);
    router.setLayoutIndication(ind);
    store.insert(kx::engine::kxFrameKey(f.frame), f.frame);
    router.route(f.frame);
    QElapsedTimer t;
    t.start();
    // Lets showing the window and painting the one frame finish, so that this work does not count
    // as idle CPU.
    while (t.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double cpu0 = cpuSeconds();
    t.restart();
    QEventLoop loop;
    // A blocking event loop sleeps until something happens. Polling with processEvents() as above
    // would return at once when there is nothing to do and its own spinning would be measured.
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = cpuSeconds() - cpu0;
    std::printf("idle %s: no frames for %.1f s: CPU %.1f ms (%.2f%% of one core)\n", opengl ? "opengl" : "image",
                t.elapsed() / 1000.0, cpu * 1000, cpu / (t.elapsed() / 1000.0) * 100);
    r->clearAllData();
    return 0;
}

} // namespace

// The first argument picks the benchmark. Exit code 2 means none was recognised, including when it
// is missing, since value(1) is then an empty string; convert gives 1 when a frame could not be
// turned into a picture.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString what = args.value(1);
    // Anything other than "opengl", or nothing, selects the image renderer.
    const bool opengl = args.value(2) == "opengl";
    int seconds = 5;
    const int s = args.indexOf("--seconds");
    if (s > 0)
        seconds = args.value(s + 1).toInt();
    if (what == "convert")
        return benchConvert();
    if (what == "pipeline")
        return benchPipeline(opengl, seconds);
    if (what == "stall")
        return benchStall();
    if (what == "idle")
        return benchIdle(opengl);
    std::fprintf(stderr, "usage: bench_render convert | pipeline image|opengl [--seconds N] | stall | idle image|opengl\n");
    return 2;
}
