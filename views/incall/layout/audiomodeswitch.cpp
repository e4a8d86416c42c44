/*
 * Chooses which of the manager's audio-mode steps to run and keeps no state itself. Both functions
 * call their steps synchronously, and the step a branch uses must be set, since calling an empty
 * std::function throws.
 */
#include "views/incall/layout/audiomodeswitch.h"

#include <QDebug>

#include "views/common/layoutmodetype.h"

namespace kx_app::views::layoutlogic {

void toggleAudioMode(int layoutMode, int presetLayoutMode, const AudioModeSteps &steps)
{
    if (layoutMode == models::enums::AUDIO_ONLY_MODE) {
        qInfo() << "Resume to video mode from audio mode, m_presetlayoutMode:" << presetLayoutMode;
        steps.exitAudioMode();
        return;
    }
    qInfo() << "Change to audio mode, m_layoutMode:" << layoutMode;
    steps.setAudioMode(true);
}

void transferAudioMode(bool videoActive, int layoutMode, const AudioModeSteps &steps)
{
    if (videoActive) {
        qInfo() << "Change to audio mode, m_layoutMode:" << layoutMode;
        // False keeps the bars hidden, unlike the toolbar's switch above, which passes true.
        steps.setAudioMode(false);
    } else {
        steps.showAudioModeWidgets();
    }
}

} // namespace kx_app::views::layoutlogic
