#pragma once

#include <QColor>

// Colours the sign-in pages put into sheets they compute at run time (the
// joined code field, the prompt bubble); everything else comes from the style sheets
// under resources/qss/login/.
namespace kx_app::views::loginpalette {

inline QColor fieldText() { return QColor(0x31, 0x31, 0x31); }
inline QColor accent() { return QColor(0x43, 0x81, 0xff); }
inline QColor idleBorder() { return QColor(0xd9, 0xd9, 0xd9); }
inline QColor disabledText() { return QColor(0x91, 0x91, 0x91); }
// The prompt bubble, whose text size its owner chooses.
inline QColor bubbleText() { return QColor(0xff, 0xff, 0xff); }
inline QColor bubbleFace() { return QColor(0, 0, 0, 180); }
// The logo: its mark is the accent circle with this line; the name in the
// field text colour, the subtitle in the disabled text colour.
inline QColor logoMarkLine() { return QColor(0xff, 0xff, 0xff); }

} // namespace kx_app::views::loginpalette
