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
// Painted by hand: the chooser's cards and tips, the marks around what is shared.
inline QColor cardBorder() { return QColor(0xe1, 0xe1, 0xe1); }
inline QColor cardSelected() { return QColor(0x43, 0x81, 0xff); }
inline QColor cardFace() { return QColor(Qt::white); }
inline QColor regionSharing() { return QColor(0x00, 0xd6, 0x41); }
inline QColor regionPaused() { return QColor(0xff, 0xae, 0x00); }
inline QColor drawingFrame() { return QColor(0x43, 0x81, 0xff); }

} // namespace kx_app::views::sharepalette
