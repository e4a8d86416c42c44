#pragma once

#include <QColor>

namespace kx_app::views::renderpalette {

// Colours of the client-drawn video area, shared by every render widget.

// Empty areas, letterbox bars and the clear colour of the OpenGL surface.
inline QColor background() { return QColor(42, 42, 42); }
// Frame around the local camera's cell.
inline QColor localBorder() { return QColor(0x43, 0x81, 0xff); }
// Frame around the speaker's cell.
inline QColor speakerBorder() { return QColor(0xff, 0xae, 0x00); }

// Fixed site-name label style (used unless the deployment allows customising it).
inline QColor labelBackground() { return QColor(0, 0, 0, 135); }
inline QColor labelText() { return QColor(255, 255, 255, 255); }

// The camera-off face's picture and words, on the background colour.
inline QColor videoOffInk() { return QColor(0xb4, 0xb8, 0xbf); }

// Background of the floating strip, as every in-call bar.
inline QColor barBackground() { return QColor(0x1c, 0x1e, 0x20); }

} // namespace kx_app::views::renderpalette
