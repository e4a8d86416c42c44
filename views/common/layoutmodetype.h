#pragma once

#include <QMetaType>

namespace kx_app::models::enums {

// The in-call layout mode, shared by the layout managers, the in-call toolbar
// and the client-drawn layout geometry of the video wing.
enum LayoutModeType {
    GALLERY_MODE = 0,
    TRADITIONAL_SPEAKER_MODE = 1,
    NEW_SPEAKER_MODE = 2,
    PREFERRED_CONTENT_MODE = 3,
    CONTENT_ONLY_MODE = 4,
    PREFERRED_WHITEBOARD_MODE = 5,
    WHITEBOARD_ONLY_MODE = 6,
    LOCAL_CONTENT_MODE = 7,
    LOCAL_WHITEBOARD_MODE = 8,
    AUDIO_ONLY_MODE = 9,
    BALANCE_PEOPLE_PLUS_CONTENT_MODE = 10,
};

} // namespace kx_app::models::enums

Q_DECLARE_METATYPE(kx_app::models::enums::LayoutModeType)
