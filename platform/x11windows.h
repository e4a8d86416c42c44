// Application windows of the X11 desktop, in plain C++ (no toolkit), so that the
// simulated video engine can list, picture and follow the real windows of the display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vym {
namespace x11 {

struct ClientWindow {
    unsigned long id = 0;
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;  // root coordinates
    bool viewable = false;
    bool minimized = false;  // _NET_WM_STATE_HIDDEN or iconic
    bool alive = false;
};

// True when $DISPLAY names a display that answers.
bool displayAvailable();

// The desktop's application windows: the window manager's _NET_CLIENT_LIST when there is
// one, otherwise the mapped top-level windows with a title that are not override-redirect
// (a bare X server has no window manager). Windows of `excludePid` are left out when the
// window tells its process (_NET_WM_PID).
std::vector<ClientWindow> listClientWindows(long excludePid = -1);

// Current state of one window; alive is false when it no longer exists.
ClientWindow windowState(unsigned long id);

// The window's picture scaled into maxWidth x maxHeight (aspect kept), BGRA, stride
// width*4. False when the server cannot give it (unmapped, covered off-screen, gone).
bool captureWindow(unsigned long id, int maxWidth, int maxHeight, std::vector<uint8_t>& bgra, int& width,
                   int& height);

// The window's icon (_NET_WM_ICON) nearest the asked size, scaled into it, BGRA.
bool windowIcon(unsigned long id, int maxWidth, int maxHeight, std::vector<uint8_t>& bgra, int& width, int& height);

// Draws a BGRA picture into `target` at (x, y). False when the window is gone or its
// visual is not 24/32-bit true colour.
bool drawInto(unsigned long target, int x, int y, const std::vector<uint8_t>& bgra, int width, int height);

}  // namespace x11
}  // namespace vym
