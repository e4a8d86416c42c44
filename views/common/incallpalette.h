#pragma once

#include <QColor>

// The few colours the in-call widgets paint themselves; everything else comes
// from the style sheets under resources/qss/incall/.
namespace kx_app::views::incallpalette {

inline QColor barBackground() { return QColor(0x1c, 0x1e, 0x20); }
inline QColor hoverBackground() { return QColor(0x4d, 0x4d, 0x4d); }
inline QColor unreadDot() { return QColor(Qt::red); }
inline QColor layoutArea() { return QColor(0x10, 0x11, 0x12); }
inline QColor recordingMark() { return QColor(0xff, 0x2f, 0x44); }
// Put into sheets computed at run time.
inline QColor speakerBorder() { return QColor(0xff, 0xae, 0x00); }
inline QColor localBorder() { return QColor(0x43, 0x81, 0xff); }
inline QColor drawingPanel() { return QColor(0xff, 0xff, 0xff); }

} // namespace kx_app::views::incallpalette
