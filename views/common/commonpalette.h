#pragma once

#include <QColor>

// Colours the shared window pieces paint by hand (the fixed looks are in
// resources/qss/).
namespace kx_app::views::commonpalette {

// The watermark's text: white, nearly clear over the video.
inline QColor watermarkOnWindow() { return QColor(0xff, 0xff, 0xff, 25); }
// The watermark drawn into a cell, made faint by the painter's opacity instead.
inline QColor watermarkInCell() { return QColor(0xff, 0xff, 0xff, 0xff); }

} // namespace kx_app::views::commonpalette
