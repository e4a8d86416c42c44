#pragma once

#include <QColor>

// The few colours the chat widgets paint themselves or hand to a palette;
// everything else comes from the style sheets under resources/qss/chat/.
namespace kx_app::views::chatpalette {

inline QColor bubbleFill() { return QColor(0xff, 0xff, 0xff); }
inline QColor placeholderText() { return QColor(0xc1, 0xc1, 0xc1); }
inline QColor hotSender() { return QColor(0xff, 0xae, 0x00); }
inline QColor failedMark() { return QColor(0xf5, 0x48, 0x3b); }

} // namespace kx_app::views::chatpalette
