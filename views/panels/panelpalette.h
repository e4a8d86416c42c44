#pragma once

#include <QColor>

// Colours the panels paint by hand (everything else lives in their style sheets).
namespace kx_app::views::panelpalette {

inline QColor tipBlue() { return QColor(0x43, 0x81, 0xff); }
inline QColor toolbarDark() { return QColor(0x1c, 0x1e, 0x20); }
inline QColor toolbarHover() { return QColor(0x4d, 0x4d, 0x4d); }
inline QColor ringTop() { return QColor(0x57, 0x8e, 0xff); }
inline QColor ringBottom() { return QColor(0x84, 0x59, 0xff); }

} // namespace kx_app::views::panelpalette
