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
// Put into sheets computed from the scale at run time, or into table items.
const QColor kItemText(0x31, 0x31, 0x31);
const QColor kFieldFace(0xff, 0xff, 0xff);
const QColor kFieldBorder(0x32, 0x43, 0x5e);
const QColor kFieldBorderHover(0x5d, 0x8b, 0x9e);
const QColor kRefusedText(0xe5, 0x48, 0x4d);
const QColor kLevelGood(0x28, 0xc9, 0x83);
const QColor kLevelBad(0xff, 0x2f, 0x44);
} // namespace settingspalette
