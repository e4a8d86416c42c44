#pragma once

// Statistics entries of the simulated engine beyond the own and per-site audio
// and video: content and whiteboard streams, sent or received, with values
// that look like a real call's (see docs/kxsdk-sim.md, "In-call panels").

#include "engine/kxsdk/kxrecords.h"

#include <string>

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

// Appends the content and whiteboard entries to `stats` (at stats.count), within
// the record's 32 entries.
void appendPanelStats(kx::engine::KXStats& stats, const PanelStatsState& state);

} // namespace kxsim
