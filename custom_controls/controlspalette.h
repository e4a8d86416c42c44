#pragma once

#include <QColor>
#include <QString>

// Colours of the shared controls that paint themselves or compute their sheet
// from the scale at run time (the fixed looks are in resources/qss/).
namespace kx_app::custom_controls::controlspalette {

inline QColor text() { return QColor(0x31, 0x31, 0x31); }
inline QColor accent() { return QColor(0x43, 0x81, 0xff); }
inline QColor hint() { return QColor(0x91, 0x91, 0x91); }
inline QColor face() { return QColor(0xff, 0xff, 0xff); }
inline QColor rowHover() { return QColor(0xff, 0xfb, 0xe6); }
inline QColor tileText() { return QColor(255, 255, 255, 1); }
inline QColor tileBackground() { return QColor(145, 145, 145, 1); }

// A colour as a style sheet writes it: "#rrggbb", or "rgba(r, g, b, a)" with
// the alpha as the 0-255 number Qt's sheets read.
inline QString sheetColor(const QColor &c) { return c.name(); }
inline QString sheetRgba(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace kx_app::custom_controls::controlspalette
