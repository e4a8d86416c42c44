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

    // The bounding shape: only the listed rectangles of the window are drawn on the
    // screen at all. Without a compositor a translucent window is shown black; its
    // see-through parts are cut away this way instead.
    static bool setBoundingRegion(unsigned long window, const QVector<QRect> &rects);
    static bool resetBoundingRegion(unsigned long window);
    static QVector<QRect> boundingRegion(unsigned long window, bool *ok = nullptr);

    // True when a compositing manager owns the _NET_WM_CM_S<n> selection of the
    // default screen: translucent windows are then blended with what lies beneath.
    static bool compositorRunning();
    // The window manager's stacking order, bottom first (_NET_CLIENT_LIST_STACKING);
    // empty without a window manager.
    static QVector<unsigned long> stackingOrder();
};

} // namespace platform
} // namespace kx_app
