#include "sim_panels.h"

#include <algorithm>
#include <random>

namespace kxsim {

using namespace kx::engine;

void appendPanelStats(KXStats& stats, const PanelStatsState& st)
{
    static thread_local std::mt19937 rng(11);
    std::uniform_real_distribution<float> loss(0.0f, 0.8f), jit(1.0f, 8.0f), del(18.0f, 45.0f);
    auto add = [&](KX_STREAM_TYPE type, int dir, const char* codec, float rate, int w, int h, float fps) {
        if (stats.count >= KX_MAX_STREAM_STATS)
            return;
        KXStreamStats& s = stats.streams[stats.count++];
        s.clear();
        s.type = type;
        s.dir = dir;
        s.codec = codec;
        s.lineRate = rate;
        s.actualLineRate = rate * 0.91f;
        s.width = w;
        s.height = h;
        s.frameRate = fps;
        s.packetLossRate = loss(rng);
        s.packetsLost = static_cast<int64_t>(s.packetLossRate * 12);
        s.encrypted = st.secure;
        s.delay = del(rng);
        s.jitter = jit(rng);
        s.bandwidth = rate;
    };
    const float shareRate = std::max(128.0f, static_cast<float>(st.bandwidth) / 2.0f);
    // Shared screens go out at the full-HD size, whiteboards at 720p and a low rate.
    if (st.sending && st.sendingType == 3)
        add(KX_STREAM_WHITEBOARD, 0, "H.264", 256.0f, 1280, 720, 5.0f);
    else if (st.sending)
        add(KX_STREAM_CONTENT, 0, "H.264", shareRate, 1920, 1080, 15.0f);
    if (st.remoteContent)
        add(KX_STREAM_CONTENT, 1, "H.264", shareRate, 1920, 1080, 14.6f);
}

} // namespace kxsim
