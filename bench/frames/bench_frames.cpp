// Frame path bench: N remote sites deliver I420 frames at a fixed rate from the
// simulated engine's media thread; a slot on the GUI thread takes each frame the
// adapter relays and hands it back at once, as the image renderer does.
//
// Reports delivered frames per second, hand-over latency (engine delivery to the
// slot) p50/p99, the peak number of frames in flight, and what a 2 s stall of
// the GUI thread costs in frames held and resident memory.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/kxsdk/kxsim.h"
#include "engine/kxsdkmanager.h"

using kx_app::models::CKXSdkManager;
using namespace kx::engine;

namespace {

// Runs a simulated meeting inside this process and measures how its frames reach the GUI thread.
// main() writes the engine's configuration, joins, warms up, measures a steady stretch and two
// stalls, then leaves and counts the frames still lent. The frame slot runs while main() processes
// events, so both share plain variables on one thread; only the sampler thread needs atomics.
// Counters run on between the stretches, so each stretch resets them or takes a difference, and
// copies its results before the next one begins.
struct Options
{
    int sources = 9;
    int fps = 30;
    int width = 1920;
    int height = 1080;
    int seconds = 10;
    int stallMs = 2000;
};

Options parse(const QStringList &args)
{
    Options o;
    // Reads name and value in pairs. An unknown name is skipped with its value, a value that is no
    // number becomes 0, and a last name without a value is ignored: "--fps 60 --sources" sets 60
    // fps and keeps 9 sources.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString k = args.at(i);
        const int v = args.at(i + 1).toInt();
        if (k == "--sources")
            o.sources = v;
        else if (k == "--fps")
            o.fps = v;
        else if (k == "--width")
            o.width = v;
        else if (k == "--height")
            o.height = v;
        else if (k == "--seconds")
            o.seconds = v;
        else if (k == "--stall-ms")
            o.stallMs = v;
    }
    return o;
}

// Latency is this time minus the arrival stamp of a frame, so both must come from the same
// monotonic clock.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Resident memory of this process in KiB, or -1 when the entry is not found. Past the 6 characters
// of the label, stol skips the blanks and stops at the unit.
long rssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Takes the samples by value, so sorting leaves the caller's order alone.
double percentile(std::vector<qint64> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // Rounds to the nearest rank: with 10 samples p50 gives 0.5 * 9 + 0.5 = 5, and p99 gives 9.41,
    // so index 9, the largest.
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return double(v[i]) / 1e6;  // ms
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qSetMessagePattern("%{if-warning}%{function} %{message}%{endif}");
    const Options o = parse(app.arguments());

    QTemporaryDir dir;
    {
        // The inner block closes the file before the engine is initialized from it.
        QFile f(dir.path() + "/talveskrc");
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(QString("[server]\nreachable = *\nlatency_ms = 1\n"
                        "[media]\nframe_rate = %1\nframe_width = %2\nframe_height = %3\n"
                        "[meeting.8000]\nname = Bench\nsites = %4\n")
                    .arg(o.fps)
                    .arg(o.width)
                    .arg(o.height)
                    .arg(o.sources)
                    .toUtf8());
    }

    CKXSdkManager::initInstance();
    CKXSdkManager *m = CKXSdkManager::m_pInstance;
    if (m->initialize(dir.path().toLocal8Bit().constData(), "talveskrc") != 0)
        return 1;
    m->enableYUV420PVideoRender();
    // Remote sites only: the local preview would be one source more.
    m->enableCamera(false);
    m->enablePreview(false);

    std::vector<qint64> latencies;
    // Room for twice the expected samples, 9 * 30 * 10 * 2 = 5400 by default, so the slot does not
    // lose time to reallocation while measuring.
    latencies.reserve(size_t(o.sources * o.fps * o.seconds * 2));
    std::atomic<quint64> received{0};
    bool measuring = false;
    qint64 badFrames = 0;
    QObject::connect(m, &CKXSdkManager::eventDeliverFrame, m, [&](KXFrame frame) {
        const qint64 arrival = m->deliveringFrameArrivalNs();
        // Samples are kept only during the steady stretch and only with a valid stamp; the count
        // and the release below apply to every frame.
        if (measuring && arrival > 0)
            latencies.push_back(nowNs() - arrival);
        // Counts frames that carry fewer bytes than their format and size require.
        if (frame.data_size < kxFrameBytesNeeded(frame.pix_fmt, frame.size.width, frame.size.height))
            ++badFrames;
        received.fetch_add(1, std::memory_order_relaxed);
        // Must happen for each frame, also outside the measured stretch; otherwise lent frames
        // pile up and the wait after the call runs into its time limit.
        m->releaseFrame(frame);
    });

    bool connected = false;
    // Connected before joining, so that the signal cannot be missed.
    QObject::connect(m, &CKXSdkManager::eventCallConnected, m, [&] { connected = true; });
    m->joinConferenceWithLocation("bench.example", 443, "8000", 0, "Bench", "");
    QElapsedTimer wait;
    wait.start();
    while (!connected && wait.elapsed() < 10000)
        app.processEvents(QEventLoop::AllEvents, 50);
    // Returning here is still simple because the sampler thread has not been started.
    if (!connected) {
        std::fprintf(stderr, "call did not connect\n");
        return 1;
    }

    // Warm up until every source delivers, then measure.
    const qint64 warmUpUntil = QDateTime::currentMSecsSinceEpoch() + 1000;
    while (QDateTime::currentMSecsSinceEpoch() < warmUpUntil)
        app.processEvents(QEventLoop::AllEvents, 10);

    // Sampler: frames held by the engine (lent and not yet handed back).
    std::atomic<bool> sampling{true};
    std::atomic<int> peakOutstanding{0};
    std::thread sampler([&] {
        while (sampling.load()) {
            const int out = kxsim_outstanding_frames();
            int prev = peakOutstanding.load();
            // Raises the peak without losing a higher value stored meanwhile: a failed exchange
            // reloads prev, and the loop ends once prev is at least out.
            while (out > prev && !peakOutstanding.compare_exchange_weak(prev, out)) {
            }
            // Peaks shorter than the 2 ms between samples can go unseen.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    // Drops what the warm-up added, so the steady figures start from zero.
    m->resetFrameRelayStats();
    received = 0;
    const long long engineStart = kxsim_delivered_frames();
    measuring = true;
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < qint64(o.seconds) * 1000)
        app.processEvents(QEventLoop::AllEvents, 5);
    measuring = false;
    // The last pass of the loop can overrun, so rates use the time really elapsed and not the
    // requested seconds.
    const double seconds = double(run.nsecsElapsed()) / 1e9;
    const quint64 steadyFrames = received.load();
    const long long engineFrames = kxsim_delivered_frames() - engineStart;
    const CKXSdkManager::FrameRelayStats steady = m->frameRelayStats();
    // Copied now because stall() sets the shared peak back to 0.
    const int steadyPeakOutstanding = peakOutstanding.load();

    // Stall: the GUI thread sleeps; the engine keeps delivering. The first stall
    // lets the engine touch every buffer of its pools, the second one measures.
    struct Stall
    {
        // In KiB, negative when resident memory shrank during the sleep.
        long rssDelta = 0;
        quint64 delivered = 0;
        int peakOutstanding = 0;
        CKXSdkManager::FrameRelayStats relay;
    };
    auto stall = [&]() {
        Stall out;
        // Handles what is already queued, so the stall does not start with an old backlog.
        app.processEvents();
        m->resetFrameRelayStats();
        peakOutstanding = 0;
        const long rssBefore = rssKiB();
        const quint64 deliveredBefore = quint64(kxsim_delivered_frames());
        // No events are processed during the sleep, so the slot cannot hand frames back, while the
        // sampler thread goes on recording the peak.
        std::this_thread::sleep_for(std::chrono::milliseconds(o.stallMs));
        out.rssDelta = rssKiB() - rssBefore;
        // Read before events are processed again, since that would deliver the parked frames and
        // change the figures.
        out.relay = m->frameRelayStats();
        out.delivered = quint64(kxsim_delivered_frames()) - deliveredBefore;
        out.peakOutstanding = peakOutstanding.load();
        app.processEvents();
        return out;
    };
    const Stall firstStall = stall();
    const qint64 settleUntil = QDateTime::currentMSecsSinceEpoch() + 500;
    // Half a second of normal running clears the effects of the first stall before the second is
    // measured.
    while (QDateTime::currentMSecsSinceEpoch() < settleUntil)
        app.processEvents(QEventLoop::AllEvents, 10);
    const Stall secondStall = stall();

    sampling = false;
    // The sampler uses local variables by reference, and a std::thread destroyed without a join
    // ends the program.
    sampler.join();

    bool ended = false;
    // Connected before leaving, for the same reason as the connect signal.
    QObject::connect(m, &CKXSdkManager::eventCallEnd, m, [&] { ended = true; });
    m->leaveConference();
    wait.restart();
    while (!ended && wait.elapsed() < 10000)
        app.processEvents(QEventLoop::AllEvents, 50);
    kxsim_wait_idle(2000);
    // A frame the media thread finished just as the call ended still reaches the
    // slot, which hands it back.
    wait.restart();
    // Processing events is what lets the slot run and release the remaining frames; sleeping here
    // would not bring the count down.
    while (kxsim_outstanding_frames() > 0 && wait.elapsed() < 2000)
        app.processEvents(QEventLoop::AllEvents, 10);
    const int outstandingAfterCall = kxsim_outstanding_frames();

    const qint64 frameBytes = kxFrameBytesNeeded(KX_PIX_FMT_YUV420P, o.width, o.height);
    std::printf("frame path: %d sources, %dx%d I420, %d fps, %d s\n", o.sources, o.width,
                o.height, o.fps, o.seconds);
    std::printf("  engine delivered       %.1f frames/s (target %d)\n", double(engineFrames) / seconds,
                o.sources * o.fps);
    std::printf("  delivered to slot      %.1f frames/s\n", double(steadyFrames) / seconds);
    std::printf("  hand-over latency      p50 %.3f ms, p99 %.3f ms (%zu samples)\n",
                percentile(latencies, 0.50), percentile(latencies, 0.99), latencies.size());
    std::printf("  parked in relay        peak %d (bound: one per source)\n", steady.peakParked);
    std::printf("  lent by engine         peak %d frames\n", steadyPeakOutstanding);
    std::printf("  superseded / rejected  %llu / %llu\n", (unsigned long long)steady.superseded,
                (unsigned long long)steady.rejected);
    for (const Stall *st : {&firstStall, &secondStall}) {
        std::printf("GUI thread stalled %d ms (%s):\n", o.stallMs,
                    st == &firstStall ? "first, engine pools still filling" : "second");
        std::printf("  engine delivered       %llu frames during the stall\n",
                    (unsigned long long)st->delivered);
        std::printf("  parked in relay        peak %d, at end %d (newest per source)\n",
                    st->relay.peakParked, st->relay.parked);
        std::printf("  given back superseded  %llu\n", (unsigned long long)st->relay.superseded);
        std::printf("  lent by engine         peak %d frames\n", st->peakOutstanding);
        std::printf("  resident memory        %+ld KiB (one frame is %lld KiB)\n", st->rssDelta,
                    (long long)(frameBytes / 1024));
    }
    std::printf("after the call: %d frames still lent, %lld unreadable frames seen\n",
                outstandingAfterCall, (long long)badFrames);

    // Released while the local variables captured by the connected slots still exist.
    CKXSdkManager::releaseInstance();
    return 0;
}
