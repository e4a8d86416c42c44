#pragma once

#include <QColor>

// Colours the panels paint by hand (everything else lives in their style sheets).
namespace kx_app::views::panelpalette {

inline QColor tipBlue() { return QColor(0x43, 0x81, 0xff); }
inline QColor toolbarDark() { return QColor(0x1c, 0x1e, 0x20); }
inline QColor toolbarHover() { return QColor(0x4d, 0x4d, 0x4d); }
inline QColor ringTop() { return QColor(0x57, 0x8e, 0xff); }
inline QColor ringBottom() { return QColor(0x84, 0x59, 0xff); }
// The recording mark's blink: black, its alpha chosen per phase.
inline QColor recordingShade(int alpha) { return QColor(0x00, 0x00, 0x00, alpha); }
// A prompt's text and bubble until its owner picks others.
inline QColor promptText() { return QColor(0xff, 0xff, 0xff); }
inline QColor promptBubble() { return QColor(0x00, 0x00, 0x00); }
// Colours put into sheets and rich texts computed at run time.
inline QColor unreadCount() { return QColor(0xfc, 0x78, 0x22); }
inline QColor tableText() { return QColor(0x00, 0x00, 0x00); }
inline QColor tableBackground() { return QColor(0xff, 0xff, 0xff); }
inline QColor tableAlternate() { return QColor(0xf7, 0xf7, 0xf7); }
inline QColor tableHeader() { return QColor(0xf3, 0xf8, 0xff); }

} // namespace kx_app::views::panelpalette
