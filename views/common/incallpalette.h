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
// The drawing bar's pens and the discs that stand for them.
inline QColor penBlack() { return QColor(0x00, 0x00, 0x00); }
inline QColor penRed() { return QColor(0xff, 0x00, 0x00); }
inline QColor penBlue() { return QColor(0x00, 0x00, 0xff); }
inline QColor penYellow() { return QColor(0xff, 0xfc, 0x00); }
inline QColor discBlack() { return QColor(0x00, 0x00, 0x00); }
inline QColor discRed() { return QColor(0xff, 0x00, 0x00); }
inline QColor discBlue() { return QColor(0x00, 0x00, 0xff); }
inline QColor discYellow() { return QColor(0xff, 0xfd, 0x00); }

} // namespace kx_app::views::incallpalette
