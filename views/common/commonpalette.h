#pragma once

#include <QColor>

// Colours of the shared window pieces that compute their sheet from the scale
// at run time (the fixed looks are in resources/qss/).
namespace kx_app::views::commonpalette {

inline QColor titleText() { return QColor(0x31, 0x31, 0x31); }
inline QColor titleHover() { return QColor(0x43, 0x81, 0xff); }

} // namespace kx_app::views::commonpalette
