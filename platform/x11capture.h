// Pictures of the X11 screen or of one window taken through a connection of the
// capturing thread's own, so that a capture never waits on (or blocks) the
// toolkit's connection and its GUI thread.
#pragma once

#include <cstdint>
#include <memory>

namespace vym {
namespace x11 {

// One picture as the server sent it: 32 bits per pixel, blue, green, red and a
// fourth byte the server leaves as it likes; rows of `stride` bytes.
struct ScreenGrab {
    int width = 0;
    int height = 0;
    int stride = 0;
    const uint8_t *pixels = nullptr;
    std::shared_ptr<void> owner;  // keeps pixels alive
};

class ScreenGrabber {
public:
    ScreenGrabber();
    ~ScreenGrabber();
    ScreenGrabber(const ScreenGrabber &) = delete;
    ScreenGrabber &operator=(const ScreenGrabber &) = delete;

    // True when $DISPLAY answered and its default screen is 24/32-bit true colour.
    bool isOpen() const;
    // The whole default screen for window 0, otherwise what the screen shows
    // where the window lies (its part on the screen). An empty grab (width 0)
    // when the window is gone or the server refuses.
    ScreenGrab grab(unsigned long window);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace x11
}  // namespace vym
