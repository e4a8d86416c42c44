#pragma once

#include <QWidget>

namespace kx_app::views {

// Raises a window and then, depth first, the visible windows it owns. A
// window manager keeps owned windows above their owner only when the owner
// was already managed as they mapped; when it was not, raising the owner
// alone would cover them.
inline void raiseWithOwnedWindows(QWidget *window)
{
    window->raise();
    for (QObject *child : window->children()) {
        auto *owned = qobject_cast<QWidget *>(child);
        if (owned && owned->isWindow() && owned->isVisible())
            raiseWithOwnedWindows(owned);
    }
}

} // namespace kx_app::views
