// The stand-in for the engine's own video drawing: a thread that paints a
// moving test pattern with the site's name into each native window the
// program handed over. On X11 it draws through its own display connection;
// where there is no X server (the offscreen platform) it only keeps the list.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kxsim {

struct PaintTarget {
    void* window = nullptr; // the native window id as the program passed it
    std::string label;
    uint64_t seed = 0;      // picks the pattern's colours
};

class SimNativePainter {
public:
    using Provider = std::function<std::vector<PaintTarget>()>;

    explicit SimNativePainter(Provider provider);
    ~SimNativePainter();

    // Starts the drawing thread once; false when there is no display to draw on.
    bool start();
    // Paints at once rather than at the next tick (a repaint request, a new layout).
    void wake();
    bool drawing() const { return m_drawing; }
    uint64_t framesDrawn() const { return m_frames; }

private:
    void run();

    Provider m_provider;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_woken = false;
    bool m_started = false;
    std::atomic<bool> m_drawing{false};
    std::atomic<uint64_t> m_frames{0};
};

} // namespace kxsim
