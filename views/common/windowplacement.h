#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace kx_app {
namespace views {

// Window-state geometry shared by the frameless windows that emulate maximise and
// full screen with a fixed size of their own.

// The window covers `area` (screen coordinates). A fixed size is lifted first: a
// window manager keeps a window whose minimum and maximum sizes agree at that size,
// whatever state it is asked to take.
void fillArea(QWidget *window, const QRect &area);

// Back to a fixed size at `geometry` (the normal state of a fixed-size window).
void fixGeometry(QWidget *window, const QRect &geometry);

// Where a floating window that wants `wanted` stands so that it lies inside both its
// owner window and the available area of the screen under the owner's centre: moved,
// never resized; a window larger than that area keeps its top-left corner in it.
// `owner` in screen coordinates.
QPoint keptInside(const QRect &wanted, const QRect &owner);

} // namespace views
} // namespace kx_app
