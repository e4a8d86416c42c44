#pragma once

#include <functional>

// The audio-only switches both layout managers share: the toolbar's item turns
// audio-only on or off; the call's transfer to audio stops the video first
// unless the engine has already stopped it.
namespace kx_app::views::layoutlogic {

struct AudioModeSteps {
    std::function<void()> exitAudioMode;     // back to the preset people mode
    std::function<void(bool)> setAudioMode;  // video off, then the panel (bars shown when true)
    std::function<void()> showAudioModeWidgets;
};

void toggleAudioMode(int layoutMode, int presetLayoutMode, const AudioModeSteps &steps);
void transferAudioMode(bool videoActive, int layoutMode, const AudioModeSteps &steps);

} // namespace kx_app::views::layoutlogic
