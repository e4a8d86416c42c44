#pragma once

#include "engine/kxsdk/kxengine.h"

namespace kx_app {
namespace models {

// Counts that come from the engine index fixed arrays: every reader loops over
// the first `count` statistics or `sites_size` sites. They are brought into the
// arrays' range where they cross into the program; true when one was changed.

inline bool clampStatsCount(kx::engine::KXStats &stats)
{
    if (stats.count >= 0 && stats.count <= kx::engine::KX_MAX_STREAM_STATS)
        return false;
    stats.count = stats.count < 0 ? 0 : kx::engine::KX_MAX_STREAM_STATS;
    return true;
}

inline bool clampLayoutSites(kx::engine::KXLayoutIndication &layout)
{
    bool changed = false;
    if (layout.sites_size > kx::engine::KX_MAX_LAYOUT_SITES) {
        layout.sites_size = kx::engine::KX_MAX_LAYOUT_SITES;
        changed = true;
    }
    if (layout.speaker_index < -1 || layout.speaker_index >= int(kx::engine::KX_MAX_LAYOUT_SITES)) {
        layout.speaker_index = -1;
        changed = true;
    }
    return changed;
}

} // namespace models
} // namespace kx_app
