#pragma once

#include <QColor>

// Colours of the settings window's own painted widgets (the rest is in the style
// sheets under resources/qss/settings/).
namespace settingspalette {
const QColor kMeterBackground(0xff, 0xff, 0xff);
const QColor kMeterEmpty(0xd9, 0xd9, 0xd9);
const QColor kMeterLevel(0x43, 0x81, 0xff);
const QColor kTick(0xd9, 0xd9, 0xd9);
const QColor kTickText(0x31, 0x31, 0x31);
const QColor kTipBorder(0xc1, 0xc1, 0xc1);
const QColor kTipFill(0xff, 0xff, 0xff);
const QColor kPreviewBackground(0x20, 0x20, 0x20);
const QColor kPreviewText(0xc0, 0xc0, 0xc0);
} // namespace settingspalette
