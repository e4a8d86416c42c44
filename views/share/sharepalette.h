#pragma once

#include <QColor>

// The few colours the sharing widgets paint themselves or put into a sheet
// they compute at run time; everything else comes from the style sheets under
// resources/qss/share/.
namespace kx_app::views::sharepalette {

inline QColor buttonFace() { return QColor(0xff, 0xff, 0xff); }
inline QColor buttonHover() { return QColor(0xd9, 0xd9, 0xd9); }
inline QColor lineWidthBar() { return QColor(0x31, 0x31, 0x31); }
inline QColor sizeSelected() { return QColor(0x43, 0x81, 0xff); }
inline QColor sizeIdle() { return QColor(0xff, 0xff, 0xff); }
inline QColor sharingDot() { return QColor(0x47, 0xff, 0x65); }
inline QColor pausedDot() { return QColor(0xff, 0xae, 0x00); }

} // namespace kx_app::views::sharepalette
