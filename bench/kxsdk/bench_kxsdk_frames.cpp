// How fast the simulated engine produces frames: 9 remote sites of 1080p I420
// at 30 frames per second, the receiver handing every frame straight back;
// then a receiver that stops returning buffers for 2 s, to show that the
// buffers in flight stay bounded by the pool.
//
//   bench_kxsdk_frames [seconds]     (default 10)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/kxsdk/kxsim.h"

using namespace kx::engine;
using clk = std::chrono::steady_clock;

namespace {

// Measures frame delivery from the simulated engine in two phases: first Receiver returns each
// buffer inside the callback, then it keeps them while main samples how many are outstanding. Main
// switches phases through the atomic holding flag and reads the atomic counters, while a mutex
// guards the list of kept frames. Kept frames must be given back before the call is left, or the
// final outstanding count would include them.
class Receiver : public IKXEventHandler {
public:
    explicit Receiver(IKXEngine* e) : m_engine(e) {}
    void onDeliverFrame(KXFrame& frame) override
    {
        const auto t0 = clk::now();
        ++frames;
        // This path returns before the timing below, so held frames count in frames but add
        // nothing to handlerNs.
        if (holding) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_held.push_back(frame);
            return;
        }
        m_engine->releaseFrame(frame);
        handlerNs += std::chrono::duration_cast<std::chrono::nanoseconds>(clk::now() - t0).count();
    }
    void onCallConnected(KXCallInfo&) override { connected = true; }
    // Call after clearing holding; otherwise newly delivered frames would go on filling the list.
    void giveBack()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (KXFrame& f : m_held)
            m_engine->releaseFrame(f);
        m_held.clear();
    }

    std::atomic<long long> frames{0};
    std::atomic<long long> handlerNs{0};
    std::atomic<bool> holding{false};
    std::atomic<bool> connected{false};

private:
    IKXEngine* m_engine;
    std::mutex m_mutex;
    std::vector<KXFrame> m_held;
};

}  // namespace

int main(int argc, char** argv)
{
    // Zero, negative or non-numeric input becomes 1, so the measured interval is never empty.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const auto dir = std::filesystem::temp_directory_path() / "bench_kxsdk_frames";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "talveskrc") << "[server]\nlatency_ms = 0\n"
                                        "[media]\nframe_rate = 30\nframe_width = 1920\nframe_height = 1080\n"
                                        "pool_per_source = 3\n"
                                        "[meeting.900]\nsites = 9\n";
    IKXEngine* engine = createKXEngine();
    Receiver rec(engine);
    engine->registerEventHandler(&rec);
    engine->initialize(dir.string().c_str(), "talveskrc");
    std::string pwd;
    engine->encodePassword(pwd, 0, "Demo@2024");
    engine->setVideoFrameFormat(KX_STREAM_VIDEO, 1, 1, 1, 1, KX_PIX_FMT_YUV420P);
    engine->joinConferenceWithLocation("bench.local", 443, "900", 0, "Bench", "");
    // Waiting for the connection keeps joining time out of the rate.
    while (!rec.connected)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    // Frames that arrived before the interval are subtracted through this starting count.
    const long long f0 = rec.frames;
    const auto t0 = clk::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // Measured rather than assumed, as a sleep may last longer than asked.
    const double elapsed = std::chrono::duration<double>(clk::now() - t0).count();
    const long long delivered = rec.frames - f0;
    // The target is 9 sites times 30 frames; 2700 frames in 10.00 s would print 270.0 in total and
    // 30.0 per source.
    std::printf("delivered: %lld frames in %.2f s = %.1f frames/s (target 270), %.1f per source\n", delivered,
                elapsed, delivered / elapsed, delivered / elapsed / 9);
    std::printf("receiver time per frame (releaseFrame): %.2f us\n",
                delivered ? rec.handlerNs / 1000.0 / delivered : 0.0);

    rec.holding = true;
    int peak = 0;
    const auto h0 = clk::now();
    while (clk::now() - h0 < std::chrono::seconds(2)) {
        // Sampled about every 10 ms, so peak is the highest count seen at those moments.
        peak = std::max(peak, kxsim_outstanding_frames());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An I420 frame takes 1.5 bytes per pixel, 3,110,400 bytes at this size, so a full pool of 27
    // prints 84.0 MB.
    std::printf("receiver stalled 2 s: peak buffers in flight %d (pool 3 x 9 sources = 27), %.1f MB\n", peak,
                peak * 1920.0 * 1080 * 1.5 / 1e6);
    // Cleared first so that new frames go straight back while the kept ones are released.
    rec.holding = false;
    rec.giveBack();
    engine->leaveConference();
    kxsim_wait_idle(5000);
    std::printf("outstanding after the call: %d\n", kxsim_outstanding_frames());
    engine->release();
    engine->unregisterEventHandler(&rec);
    deleteKXEngine(engine);
    return 0;
}
