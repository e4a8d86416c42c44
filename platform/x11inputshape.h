#pragma once

#include <QRect>
#include <QVector>

namespace kx_app {
namespace platform {

// The input shape of a top-level X11 window (XShape, input kind): only the listed
// rectangles, in window coordinates, take the mouse; elsewhere clicks reach the windows
// beneath. Talks to the X server over a connection of its own, so it needs nothing of
// the toolkit's. Returns false when there is no X display or the server lacks SHAPE.
class CX11InputShape
{
public:
    static bool setInputRegion(unsigned long window, const QVector<QRect> &rects);
    // The whole window takes the mouse again.
    static bool resetInputRegion(unsigned long window);
    // Rectangles the server holds as the window's input shape (for tests).
    static QVector<QRect> inputRegion(unsigned long window, bool *ok = nullptr);
};

} // namespace platform
} // namespace kx_app
