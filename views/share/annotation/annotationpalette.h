#pragma once

#include <QColor>

// The annotation palette: a pen colour and a marker colour for each colour button, all
// opaque (the hosts set the alpha they draw with).
namespace annotation {

enum PaletteButton { Black = 0, Blue, Green, Orange, Purple, Red, White, Yellow, PaletteSize };

inline QColor penColor(PaletteButton b)
{
    static const QColor colours[PaletteSize] = {
        QColor(0, 0, 0),       QColor(0, 0, 255),     QColor(0, 249, 0),   QColor(255, 133, 23),
        QColor(255, 64, 255),  QColor(255, 0, 0),     QColor(255, 255, 255), QColor(255, 252, 0)};
    return colours[b];
}

inline QColor markerColor(PaletteButton b)
{
    static const QColor colours[PaletteSize] = {
        QColor(255, 252, 0),   QColor(0, 253, 255),   QColor(255, 64, 255), QColor(170, 228, 100),
        QColor(255, 172, 213), QColor(169, 216, 255), QColor(0, 249, 0),    QColor(255, 133, 23)};
    return colours[b];
}

// Thickness steps 1..4.
inline int penWidth(int step) { return step >= 1 && step <= 4 ? 3 * step : 0; }
inline int markerWidth(int step) { return step >= 1 && step <= 4 ? 4 * step : 0; }

// The swatches of the background and shape pickers (a clear one shows its picture).
inline QColor swatchBlack() { return QColor(0, 0, 0, 255); }
inline QColor swatchWhite() { return QColor(255, 255, 255, 255); }
inline QColor swatchClear() { return QColor(255, 255, 255, 0); }
// The pen a drawing surface starts with, and its eraser's colour.
inline QColor startPen() { return QColor(0, 0, 0, 255); }
inline QColor eraser() { return QColor(0, 0, 0, 255); }
// The nearly transparent white line laid over an erased stroke.
inline QColor eraserCatch() { return QColor(255, 255, 255, 1); }

constexpr int kMarkerAlpha = 80;
constexpr int kEraserWidth = 9;

} // namespace annotation
