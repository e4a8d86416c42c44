// Client-drawn video in a call as the program runs it: the simulated engine
// delivers BGRA frames of every site and of the local camera; the frame relay
// hands them to the GUI thread, the router passes each to the main image
// renderer (the layout's cells) or the floating strip's renderer (the local
// picture, and in the strip mode the sites beside the speaker), which keep what
// their cells show of it, as the layout manager does. The layout is the
// in-call window's at its default size, and every mode runs in turn (speaker,
// gallery, strip) unless one is given. Run by hand under an X server:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" build/bin/bench_render_call
//       [--sites 3] [--fps 15] [--width 640] [--height 360] [--seconds 10]
//       [--mode all|speaker|gallery|strip] [--layout-width 1532] [--layout-height 862]
//
// Reports per mode the CPU of the process and, apart, of the simulated
// engine's own threads (frame making, delivery), the pictures shown per
// second, the CPU per shown picture without the engine's share, and that
// against one I420 -> ARGB conversion of a source frame measured in the same
// run. bench_render_x11 shows the same pictures in the same places straight
// through the X server: the yardstick for these figures.

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>


#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/render/callgeometry.h"
#include "bench/render/videocost.h"
#include "engine/kxsdk/kxsim.h"
#include "engine/kxsdkmanager.h"
#include "views/video/clientframerouter.h"
#include "views/video/clientlayoutgeometry.h"
#include "views/video/layoutqimagerenderdlg.h"

using kx_app::models::CKXSdkManager;
using namespace kx_app::views;
using namespace kx_app::views::clientlayout;
using namespace kx::engine;

namespace {

QSet<int> threadIds()
{
    QSet<int> ids;
    for (const QString &name : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ids.insert(name.toInt());
    return ids;
}

// User + system CPU of one thread of this process, in seconds.
double threadCpuSeconds(int tid)
{
    std::ifstream f("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    if (!std::getline(f, line))
        return 0;
    // Fields after the name in parentheses; utime and stime are the 14th and 15th.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stoll(field);
        else if (i == 15)
            stime = std::stoll(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double threadsCpuSeconds(const QSet<int> &tids)
{
    double sum = 0;
    for (int tid : tids)
        sum += threadCpuSeconds(tid);
    return sum;
}

struct Sink : IFrameSink
{
    CLayoutSelfRenderDlg *r = nullptr;
    void onReceiveFrame(int key, KXFrame &frame) override { r->onReceiveFrame(key, frame); }
    void onReceiveImage(int key, const QImage &image) override { r->onReceiveImage(key, image); }
    bool showsKey(int key) const override { return r->hasCell(key); }
    bool takeFramePicture(int key, const KXFrame &frame) override { return r->onReceiveFramePicture(key, frame); }
};

// The renderer's cells for cell rectangles of an indication (the local picture
// under its own key).
QMap<int, CVideoInfo> videoCells(const QMap<int, QRectF> &rects, const KXLayoutIndication &ind)
{
    QMap<int, CVideoInfo> cells;
    for (auto it = rects.cbegin(); it != rects.cend(); ++it) {
        CVideoInfo v;
        v.index = it.key();
        v.rect = it.value();
        if (it.key() == kLocalKey) {
            v.siteName = "Me";
        } else {
            v.deviceId = static_cast<qint64>(ind.sites[it.key()].device_id);
            v.siteName = QString::fromStdString(ind.sites[it.key()].name);
        }
        cells.insert(it.key(), v);
    }
    return cells;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qSetMessagePattern("%{if-warning}%{function} %{message}%{endif}");
    QString modeArg;
    const videocost::CallShape o = videocost::parseCallShape(
        app.arguments(),
        [&modeArg](const QString &k, const QString &v) {
            if (k == "--mode")
                modeArg = v;
        },
        callgeometry::windowShape());
    const QVector<callgeometry::Mode> modes = callgeometry::modesFor(modeArg);
    const double convertMs = videocost::conversionMs(o.width, o.height);

    QTemporaryDir dir;
    {
        QFile f(dir.path() + "/talveskrc");
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(QString("[server]\nreachable = *\nlatency_ms = 1\n"
                        "[media]\nframe_rate = %1\nframe_width = %2\nframe_height = %3\n"
                        "[meeting.8000]\nname = Bench\nsites = %4\n")
                    .arg(o.fps)
                    .arg(o.width)
                    .arg(o.height)
                    .arg(o.sites)
                    .toUtf8());
    }

    const QSize layout(o.layoutWidth, o.layoutHeight);
    CLayoutQImageRenderDlg main;
    main.resize(layout);
    main.setLayoutSize(layout);
    main.applyScale(callgeometry::kWindowScale);
    main.show();
    CLayoutQImageRenderDlg strip;
    strip.applyScale(callgeometry::kWindowScale);
    strip.move(layout.width() + 10, 0);
    strip.show();

    const QSet<int> before = threadIds();
    CKXSdkManager::initInstance();
    CKXSdkManager *m = CKXSdkManager::m_pInstance;
    if (m->initialize(dir.path().toLocal8Bit().constData(), "talveskrc") != 0)
        return 1;
    m->enableBGRA32VideoRender();

    CClientFrameRouter router;
    Sink mainSink;
    mainSink.r = &main;
    Sink stripSink;
    stripSink.r = &strip;
    router.setSink(CClientFrameRouter::Main, &mainSink);
    router.setSink(CClientFrameRouter::Floating, &stripSink);
    CClientFrameRouter::State state;
    state.callStatus = kx_app::models::enums::Connected;
    state.layoutMode = modes.first().mode;
    router.setState(state);

    // Pictures put straight to the screen are counted on the thread that put them.
    std::atomic<quint64> shown{0};
    auto count = [&](const QVector<qint64> &received) { shown += static_cast<quint64>(received.size()); };
    main.setPaintedSink(count);
    strip.setPaintedSink(count);

    // The surfaces' cells for the mode in force and the latest indication, as
    // the layout manager and the floating strip set them.
    KXLayoutIndication indication;
    auto layOut = [&] {
        const int mode = router.state().layoutMode;
        main.setIndexToVideoInfoMap(videoCells(callgeometry::mainCells(mode, indication, layout), indication));
        QSize stripSize;
        const QMap<int, QRectF> rects =
            callgeometry::stripCells(mode, indication, callgeometry::kWindowScale, &stripSize);
        strip.resize(stripSize);
        strip.setLayoutSize(stripSize);
        strip.setIndexToVideoInfoMap(videoCells(rects, indication));
    };

    quint64 delivered = 0;
    QObject::connect(m, &CKXSdkManager::eventLayoutIndication, m, [&](KXLayoutIndication ind) {
        indication = ind;
        router.setLayoutIndication(ind);
        layOut();
    });
    QObject::connect(m, &CKXSdkManager::eventDeliverFrame, m, [&](KXFrame frame) {
        ++delivered;
        router.route(frame);
        m->releaseFrame(frame);
    });
    bool connected = false;
    QObject::connect(m, &CKXSdkManager::eventCallConnected, m, [&] { connected = true; });
    m->joinConferenceWithLocation("bench.example", 443, "8000", 0, "Bench", "");
    QElapsedTimer wait;
    wait.start();
    while (!connected && wait.elapsed() < 10000)
        app.processEvents(QEventLoop::AllEvents, 50);
    if (!connected) {
        std::fprintf(stderr, "call did not connect\n");
        return 1;
    }

    for (const callgeometry::Mode &mode : modes) {
        router.state().layoutMode = mode.mode;
        layOut();
        // Warm-up: every source delivers, the renderers' threads start.
        videocost::runEventsFor(2000);
        // The engine's threads: those made since it was set up, less the two
        // renderers' drawing threads.
        QSet<int> engine = threadIds() - before;
        engine.remove(static_cast<int>(getpid()));
        engine.remove(main.drawingThreadId());
        engine.remove(strip.drawingThreadId());

        shown = 0;
        delivered = 0;
        const quint64 copied0 = router.copiedCount();
        const quint64 taken0 = router.takenCount();
        const quint64 full0 = main.fullCompositionCount() + strip.fullCompositionCount();
        const quint64 cells0 = main.cellsDrawnCount() + strip.cellsDrawnCount();
        const quint64 inPlace0 = main.inPlaceCount() + strip.inPlaceCount();
        const quint64 repaints0 = main.repaintRequestCount() + strip.repaintRequestCount();
        const double cpu0 = videocost::processCpuSeconds();
        const double engine0 = threadsCpuSeconds(engine);
        const double gui0 = threadCpuSeconds(static_cast<int>(getpid()));
        const double secs = videocost::runEventsFor(o.seconds * 1000);
        const double cpu = videocost::processCpuSeconds() - cpu0;
        const double engineCpu = threadsCpuSeconds(engine) - engine0;
        const double guiCpu = threadCpuSeconds(static_cast<int>(getpid())) - gui0;
        const double ours = cpu - engineCpu;
        const quint64 copied = router.copiedCount() - copied0;
        const quint64 taken = router.takenCount() - taken0;
        const quint64 full = main.fullCompositionCount() + strip.fullCompositionCount() - full0;
        const quint64 cellsDrawn = main.cellsDrawnCount() + strip.cellsDrawnCount() - cells0;
        const quint64 inPlace = main.inPlaceCount() + strip.inPlaceCount() - inPlace0;
        const quint64 repaints = main.repaintRequestCount() + strip.repaintRequestCount() - repaints0;

        double load[3] = {0, 0, 0};
        getloadavg(load, 3);
        const double perShownMs = shown ? ours * 1000 / double(shown.load()) : 0.0;
        std::printf("call: %s (mode %d), %d sites + self, %dx%d BGRA at %d fps, layout %dx%d, strip %dx%d, %.1f s, "
                    "load %.1f\n",
                    mode.name, mode.mode, o.sites, o.width, o.height, o.fps, o.layoutWidth, o.layoutHeight,
                    strip.width(), strip.height(), secs, load[0]);
        std::printf("  delivered %.1f frames/s, copied whole %.1f/s, taken at cell size %.1f/s, cells drawn %.1f/s, "
                    "whole-picture passes %.1f/s, pictures shown %.1f/s\n",
                    delivered / secs, copied / secs, taken / secs, cellsDrawn / secs, full / secs, double(shown.load()) / secs);
        std::printf("  drawn straight into the composed picture %.1f/s, repaints %.1f/s\n", inPlace / secs,
                    repaints / secs);
        std::printf("  CPU: process %.2f%% of a core, simulated engine %.2f%% (%d threads), the rest %.2f%% "
                    "(GUI thread %.2f%%)\n",
                    cpu / secs * 100, engineCpu / secs * 100, engine.size(), ours / secs * 100, guiCpu / secs * 100);
        std::printf("  CPU per shown picture without the engine %.3f ms; one I420->ARGB conversion of a %dx%d frame "
                    "%.3f ms; ratio %.2f\n",
                    perShownMs, o.width, o.height, convertMs, convertMs > 0 ? perShownMs / convertMs : 0.0);
        std::fflush(stdout);
    }

    main.clearAllData();
    strip.clearAllData();
    bool ended = false;
    QObject::connect(m, &CKXSdkManager::eventCallEnd, m, [&] { ended = true; });
    m->leaveConference();
    wait.restart();
    while (!ended && wait.elapsed() < 10000)
        app.processEvents(QEventLoop::AllEvents, 50);
    kxsim_wait_idle(2000);
    return 0;
}
