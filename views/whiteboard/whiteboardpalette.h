#pragma once

#include <QColor>

// Colours the whiteboard widgets paint by hand (the strokes' colours come from
// the annotation palette, the fixed looks from resources/qss/whiteboard/).
namespace kx_app::views::whiteboardpalette {

// The "Loading..." box over a board that is still opening.
inline QColor loadingBox() { return QColor(0x00, 0x00, 0x00, 204); }
inline QColor loadingText() { return QColor(0xff, 0xff, 0xff); }

} // namespace kx_app::views::whiteboardpalette
