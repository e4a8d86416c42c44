/*
 * Offers the windows of the X11 desktop as share sources, pictures them, and follows them while
 * they are shared or previewed. ShareWatch and ThumbnailPainter each own one polling thread, which
 * sleeps on a condition variable so that stop() can end it at once. Both release their mutex
 * during X calls, so a slow window does not block other callers for long. Where a window gives no
 * picture, a tile with its title takes its place.
 */
#include "sim_share.h"

#include "engine/kxsdk/kxsim.h"
#include "platform/x11windows.h"
#include "sim_pattern.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace kxsim {

std::atomic<long long> g_localContentPictures{0};

bool desktopWindowsEnabled()
{
    const char* env = std::getenv("KXSIM_DESKTOP_WINDOWS");
    // DISPLAY only has to be set; its value is not looked at here.
    return env && std::strcmp(env, "1") == 0 && std::getenv("DISPLAY");
}

void appendDesktopWindows(kx::engine::KXContentSourceList& list)
{
    if (!desktopWindowsEnabled())
        return;
    int index = 0;
    // The program's own windows (the chooser itself) are not offered.
    for (const vym::x11::ClientWindow& w : vym::x11::listClientWindows(static_cast<long>(getpid()))) {
        auto* info = new kx::engine::KXContentSourceInfo;
        info->type = 1;
        info->windowTitle = w.title;
        info->windowId = reinterpret_cast<void*>(static_cast<uintptr_t>(w.id));
        info->keepRatio = true;
        info->captureX = w.x;
        info->captureY = w.y;
        info->captureSize.width = w.width;
        info->captureSize.height = w.height;
        info->valid = true;
        // Counts from 1, so the first window gets 1 and not 0.
        info->content_int2 = ++index;  // thumbnail index
        list.push_back(info);
    }
}

bool isDesktopWindow(const kx::engine::KXContentSourceInfo& info)
{
    if (info.type != 1 || !info.windowId || !desktopWindowsEnabled())
        return false;
    // Asks the X server on each call, so a window closed since it was listed no longer counts.
    return vym::x11::windowState(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(info.windowId))).alive;
}

void desktopWindowBitmap(const kx::engine::KXContentSourceInfo& info, int bitmapType, int maxWidth, int maxHeight,
                         std::vector<uint8_t>& bgra, int& width, int& height)
{
    const unsigned long id = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(info.windowId));
    // An icon is the window's own icon; a window without one gets a tile with its title,
    // since a whole window squeezed into an icon shows nothing.
    if (bitmapType == 1 && vym::x11::windowIcon(id, maxWidth, maxHeight, bgra, width, height))
        return;
    if (bitmapType != 1 && vym::x11::captureWindow(id, maxWidth, maxHeight, bgra, width, height))
        return;
    // The tile fills the whole allowed size, whereas the icon and capture calls above hand back
    // their own width and height.
    width = maxWidth;
    height = maxHeight;
    renderLabelBgra(bgra, width, height, info.windowTitle, static_cast<uint32_t>(id));
}

ShareWatch::~ShareWatch()
{
    stop();
}

void ShareWatch::start(unsigned long window, Report report, int periodMs)
{
    // An earlier watch must be joined first: assigning to a std::thread that is still joinable
    // ends the program. For the same reason start() must not be called from inside the report
    // callback, where stop() cannot join.
    stop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The stop() above left the flag set, and the new thread would quit at once.
        m_stop = false;
    }
    // Window, report and period are captured by value because the thread outlives this call.
    m_thread = std::thread([this, window, report, periodMs] {
        kx::engine::KXContentSourceStatus last;
        bool first = true;
        std::unique_lock<std::mutex> lock(m_mutex);
        // The first state follows the sending report, as the program lays its frame
        // window only once it knows it sends.
        m_cond.wait_for(lock, std::chrono::milliseconds(500), [this] { return m_stop; });
        while (!m_stop) {
            // The query and the report run without the lock. The report may therefore call stop(),
            // which then only sets the flag, and the loop ends at its next wait.
            lock.unlock();
            const vym::x11::ClientWindow w = vym::x11::windowState(window);
            kx::engine::KXContentSourceStatus s;
            s.isAlive = w.alive;
            s.x = w.x;
            s.y = w.y;
            s.size.width = w.width;
            s.size.height = w.height;
            s.isMinimized = w.minimized;
            // A minimised window counts here as well, and so does a live one that is not viewable.
            s.isOverlaidorMinimized = w.minimized || (w.alive && !w.viewable);
            // `first` forces one report even when the window's state equals a default record.
            const bool changed = first || s.isAlive != last.isAlive || s.x != last.x || s.y != last.y ||
                                 s.size.width != last.size.width || s.size.height != last.size.height ||
                                 s.isMinimized != last.isMinimized ||
                                 s.isOverlaidorMinimized != last.isOverlaidorMinimized;
            if (changed)
                report(s);
            first = false;
            last = s;
            lock.lock();
            // The end of the window is reported once, then the thread finishes. running() stays
            // true until stop() joins it.
            if (!s.isAlive)
                break;
            m_cond.wait_for(lock, std::chrono::milliseconds(periodMs), [this] { return m_stop; });
        }
    });
}

void ShareWatch::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_cond.notify_all();
    // A thread cannot join itself, so a stop from the report callback leaves the join to a later
    // stop() or the destructor.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

ThumbnailPainter::~ThumbnailPainter()
{
    stop();
}

void ThumbnailPainter::add(uintptr_t id, const kx::engine::KXContentSourceInfo& info, void* container, int x, int y,
                           int width, int height)
{
    if (!std::getenv("DISPLAY") || !container || width <= 0 || height <= 0)
        return;
    Entry e;
    // Decided once, when the entry is added. A source of 0 means the entry is drawn as a title
    // tile.
    e.source = isDesktopWindow(info) ? static_cast<unsigned long>(reinterpret_cast<uintptr_t>(info.windowId)) : 0;
    e.title = info.windowTitle;
    e.container = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(container));
    e.x = x;
    e.y = y;
    // The cap bounds the pixel buffers made on each pass.
    e.width = std::min(width, 1024);
    e.height = std::min(height, 1024);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Adding a known id again replaces its entry, for instance to move or resize it.
    m_entries[id] = e;
    // The thread starts with the first entry, and again with the first one after a stop().
    if (!m_thread.joinable()) {
        m_stop = false;
        m_thread = std::thread([this] { run(); });
    }
    m_cond.notify_all();
}

void ThumbnailPainter::remove(uintptr_t id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.erase(id);
}

void ThumbnailPainter::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_entries.clear();
    }
    m_cond.notify_all();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void ThumbnailPainter::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The first drawing waits a little: the container paints itself when it shows.
    m_cond.wait_for(lock, std::chrono::milliseconds(150), [this] { return m_stop; });
    while (!m_stop) {
        // Drawing works from a copy, so add() and remove() need not wait for X. A change made
        // during a pass shows from the next one.
        const std::map<uintptr_t, Entry> entries = m_entries;
        lock.unlock();
        for (const auto& kv : entries) {
            const Entry& e = kv.second;
            std::vector<uint8_t> pixels;
            int w = 0, h = 0;
            // A window that cannot be captured now falls back to the tile for this pass and is
            // tried again on the next.
            if (!e.source || !vym::x11::captureWindow(e.source, e.width, e.height, pixels, w, h)) {
                w = e.width;
                h = e.height;
                // The seed depends only on the id, so a tile keeps its background from pass to
                // pass.
                renderLabelBgra(pixels, w, h, e.title, static_cast<uint32_t>(kv.first * 2654435761u));
            }
            // Centred in the preview area, aspect kept.
            vym::x11::drawInto(e.container, e.x + (e.width - w) / 2, e.y + (e.height - h) / 2, pixels, w, h);
        }
        lock.lock();
        m_cond.wait_for(lock, std::chrono::milliseconds(500), [this] { return m_stop; });
    }
}

}  // namespace kxsim

extern "C" KXSDK_API long long kxsim_local_content_pictures(void)
{
    return kxsim::g_localContentPictures.load();
}
