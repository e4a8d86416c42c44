// Content sharing of the simulated engine: the real windows of the X11 desktop as
// application-window sources (when KXSIM_DESKTOP_WINDOWS=1), their pictures and icons,
// the status of a shared window, and the count of pictures the program hands over.
#pragma once

#include "engine/kxsdk/kxengine.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

namespace kxsim {

// Pictures received through setLocalContentSource (type 3) by every engine of the process.
extern std::atomic<long long> g_localContentPictures;

bool desktopWindowsEnabled();
// Appends the desktop's application windows (type 1, windowId = the X window).
void appendDesktopWindows(kx::engine::KXContentSourceList& list);
// A window source that is a live desktop window.
bool isDesktopWindow(const kx::engine::KXContentSourceInfo& info);
// Picture (bitmap type 0) or icon (type 1) of a desktop window within the size; a window
// the server cannot picture gets a tile with its title.
void desktopWindowBitmap(const kx::engine::KXContentSourceInfo& info, int bitmapType, int maxWidth, int maxHeight,
                         std::vector<uint8_t>& bgra, int& width, int& height);

// Follows a shared desktop window and reports each change of its rectangle, its
// minimised or covered state and its end.
class ShareWatch {
public:
    using Report = std::function<void(const kx::engine::KXContentSourceStatus&)>;
    ~ShareWatch();
    void start(unsigned long window, Report report, int periodMs = 250);
    void stop();
    bool running() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_stop = false;
};

// Draws the registered thumbnails into their container windows twice a second, as the
// engine keeps a live thumbnail: the window's picture for a desktop window, a tile with
// the title otherwise.
class ThumbnailPainter {
public:
    ~ThumbnailPainter();
    void add(uintptr_t id, const kx::engine::KXContentSourceInfo& info, void* container, int x, int y, int width,
             int height);
    void remove(uintptr_t id);
    void stop();

private:
    struct Entry {
        unsigned long source = 0;
        std::string title;
        unsigned long container = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };
    void run();
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_stop = false;
    std::map<uintptr_t, Entry> m_entries;
};

}  // namespace kxsim
