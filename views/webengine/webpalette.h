#pragma once

#include <QColor>

// The page background painted behind the web view (the widgets' own looks are
// in resources/qss/web/).
namespace kx_app::views::webpalette {

inline QColor wechatPage() { return QColor(0x33, 0x33, 0x33); }

} // namespace kx_app::views::webpalette
