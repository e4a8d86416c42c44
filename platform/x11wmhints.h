#pragma once

namespace kx_app {
namespace platform {

// The start state a top-level X11 window asks of the window manager when it is
// mapped (WM_HINTS initial_state). The toolkit writes "iconic" there when it
// minimises a window and "normal" only when it restores it itself; a window the
// window manager brought back keeps "iconic", so after a hide and a show the
// window manager maps it minimised again. Talks to the X server over a
// connection of its own.
class CX11WmHints
{
public:
    // Sets the start state to normal when it is iconic; false when there is no
    // X display or the window has no such hint to change.
    static bool clearIconicStart(unsigned long window);
    // Whether the window asks to start iconic (for tests); ok tells whether the
    // hints could be read.
    static bool startsIconic(unsigned long window, bool *ok = nullptr);
};

} // namespace platform
} // namespace kx_app
