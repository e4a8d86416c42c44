#pragma once

#include <QColor>

// Colours of the web pages' own widgets that compute their sheet from the
// scale at run time, and the page background painted behind the web view.
namespace kx_app::views::webpalette {

inline QColor reloadText() { return QColor(0xff, 0xff, 0xff); }
inline QColor reloadFace() { return QColor(0xf5, 0x45, 0x2e); }
inline QColor wechatPage() { return QColor(0x33, 0x33, 0x33); }
inline QColor wechatWindow() { return QColor(0x31, 0x31, 0x31); }
inline QColor cancelText() { return QColor(0x31, 0x31, 0x31); }
inline QColor cancelFace() { return QColor(0xff, 0xff, 0xff); }

} // namespace kx_app::views::webpalette
