/*
 * Turns the panel keys of one ini section into engine callbacks, and makes up share statistics.
 * readMeetingPanels fills a MeetingPanels, from which the two event builders make closures for the
 * caller to run against a handler, one list ahead of the connection and one after it. The closures
 * hold copies, so they outlive the MeetingPanels they came from. appendPanelStats is independent
 * of that path and works from its own state record.
 */
#include "sim_panels.h"

#include "sim_ini.h"
#include "sim_web.h"

#include <algorithm>
#include <random>

namespace kxsim {

using namespace kx::engine;

namespace {

// The whole text must be a number: "12x" stops at 2 of 3 characters and yields def. Empty or
// out-of-range text makes stoi throw, which ends in def too.
int toInt(const std::string& text, int def)
{
    try {
        size_t used = 0;
        const int v = std::stoi(text, &used);
        return used == text.size() ? v : def;
    } catch (...) {
        return def;
    }
}

bool toBool(const std::string& text, bool def)
{
    if (text == "1" || text == "true" || text == "yes" || text == "on")
        return true;
    if (text == "0" || text == "false" || text == "no" || text == "off")
        return false;
    return def;
}

} // namespace

MeetingPanels readMeetingPanels(const IniSection& s)
{
    MeetingPanels p;
    p.caption = s.has("caption");
    if (p.caption) {
        KXMessageOverlay& o = p.overlay;
        o.enable = true;
        o.content = s.value("caption");
        o.displayRepetitions = toInt(s.value("caption_repetitions"), 3);
        o.displaySpeed = toInt(s.value("caption_speed"), 2);
        o.verticalBorder = toInt(s.value("caption_vertical"), 90);
        o.transparency = toInt(s.value("caption_transparency"), 30);
        o.fontSize = toInt(s.value("caption_font_size"), 18);
        o.foregroundColor = s.value("caption_foreground", "#ffffff");
        o.backgroundColor = s.value("caption_background", "#4381ff");
    }
    // Capping at 50 bounds the countdown to 51 events; a negative value passes through and means
    // no queue.
    p.waitQueue = std::min(toInt(s.value("wait_queue"), -1), 50);
    p.recordingState = toInt(s.value("recording"), -1);
    p.live = toBool(s.value("live"), false);
    return p;
}

std::vector<PanelEvent> panelEventsBeforeConnect(const MeetingPanels& p)
{
    std::vector<PanelEvent> out;
    // A value of 2 queues calls with 2, 1 and 0; n is captured by value, so each closure keeps its
    // own position.
    for (int n = p.waitQueue; n >= 0; --n)
        out.push_back([n](IKXEventHandler* h) { h->onWaitQueue(n); });
    return out;
}

std::vector<PanelEvent> panelEventsAfterConnect(const MeetingPanels& p)
{
    std::vector<PanelEvent> out;
    if (p.recordingState >= 0) {
        KXRecordingInfo ri;
        ri.state = p.recordingState;
        ri.live = p.live;
        // Captures are const in a non-mutable lambda, so the handler gets a fresh modifiable copy
        // and a repeated run delivers the same values.
        out.push_back([ri](IKXEventHandler* h) {
            KXRecordingInfo r = ri;
            h->onRecordingIndication(r);
        });
    }
    if (p.caption) {
        const KXMessageOverlay mo = p.overlay;
        out.push_back([mo](IKXEventHandler* h) {
            KXMessageOverlay m = mo;
            h->onMessageOverlay(m);
        });
    }
    return out;
}

std::string peerPictureUrl(bool demoWorld, const std::string& given)
{
    if (!given.empty())
        return given;
    return demoWorld ? std::string(kDemoWebServer) + "/files/peer.jpg" : std::string();
}

void appendPanelStats(KXStats& stats, const PanelStatsState& st)
{
    // The fixed seed gives each thread the same repeatable sequence, which continues from call to
    // call.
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
        // Derived from the rate so both figures agree: 0.5 gives 6 packets.
        s.packetsLost = static_cast<int64_t>(s.packetLossRate * 12);
        s.encrypted = st.secure;
        s.delay = del(rng);
        s.jitter = jit(rng);
        s.bandwidth = rate;
    };
    // Half the bandwidth, but at least 128: 1024 gives 512, 200 gives 128.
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
