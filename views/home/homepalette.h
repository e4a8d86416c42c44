#pragma once

#include <QColor>

// Colours the home window puts into sheets it computes at run time (the theme
// colour from the settings, the title bar that follows the page); everything
// else comes from the style sheets under resources/qss/home/.
namespace kx_app::views::homepalette {

inline QColor defaultTheme() { return QColor(0x43, 0x81, 0xff); }
inline QColor titleBar() { return QColor(0xff, 0xff, 0xff); }
inline QColor settingsTitleBar() { return QColor(0xf7, 0xf7, 0xf7); }

} // namespace kx_app::views::homepalette
