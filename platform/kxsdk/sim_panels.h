#pragma once

// Statistics entries of the simulated engine beyond the own and per-site audio
// and video: content and whiteboard streams, sent or received, with values
// that look like a real call's (see docs/kxsdk-sim.md, "In-call panels").

#include "engine/kxsdk/kxcallback.h"
#include "engine/kxsdk/kxrecords.h"

#include <functional>
#include <string>
#include <vector>

namespace kxsim {

struct PanelStatsState
{
    bool remoteContent = false;     // a remote share runs
    bool sending = false;           // the local side sends content or a whiteboard
    int sendingType = 2;            // 2 content, 3 whiteboard
    bool secure = false;
    int frameWidth = 640;
    int frameHeight = 360;
    int frameRate = 15;
    unsigned bandwidth = 1024;
};

struct IniSection;

// What a meeting of the world file shows in its panels once joined: a caption
// (`caption` and its `caption_*` keys), waiting-queue positions counted down to
// 0 before the connection (`wait_queue`), a recording or live state
// (`recording`, `live`).
struct MeetingPanels
{
    bool caption = false;
    kx::engine::KXMessageOverlay overlay;
    int waitQueue = -1;
    int recordingState = -1;
    bool live = false;
};

MeetingPanels readMeetingPanels(const IniSection& section);

using PanelEvent = std::function<void(kx::engine::IKXEventHandler*)>;
// Events before the connection (queue positions) and after it (recording, caption).
std::vector<PanelEvent> panelEventsBeforeConnect(const MeetingPanels& panels);
std::vector<PanelEvent> panelEventsAfterConnect(const MeetingPanels& panels);

// The peer picture address of an incoming point-to-point call: the given one,
// else the demo development server's picture when the world is the demo one.
std::string peerPictureUrl(bool demoWorld, const std::string& given);

// Appends the content and whiteboard entries to `stats` (at stats.count), within
// the record's 32 entries.
void appendPanelStats(kx::engine::KXStats& stats, const PanelStatsState& state);

} // namespace kxsim
