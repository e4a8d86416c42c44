#pragma once

#include <QtGlobal>

#include <functional>
#include <mutex>
#include <vector>

#include "engine/kxsdk/kxengine.h"

namespace kx_app {
namespace models {

// Key under which the program files a delivered frame: 600 for the local preview,
// 601 for received content, otherwise the sending site's device id.
qint64 frameKey(const kx::engine::KXFrame &frame);

// Bytes a frame needs for its size and pixel format (tightly packed planes), or -1
// when the size is unusable or the format is not one the program renders.
qint64 frameBytesNeeded(const kx::engine::KXFrame &frame);

// True when every byte the renderers will read lies inside the frame's buffer.
bool isFrameReadable(const kx::engine::KXFrame &frame);

// Hand-over of delivered frames from the engine threads to the GUI thread.
//
// The engine lends its buffers until they come back through releaseFrame. If each
// delivery were queued as its own event, a GUI thread that stalls would pile up a
// backlog of frames (and with it the engine's buffers). The relay instead keeps at
// most one pending frame per key: a newer frame of the same key replaces the
// pending one, which goes straight back to the engine. The GUI thread takes
// whatever is pending when it gets round to it.
class CKXFrameRelay
{
public:
    using Releaser = std::function<void(kx::engine::KXFrame &)>;

    enum class Offer { Accepted, Replaced, Rejected };

    struct Stats
    {
        quint64 offered = 0;   // frames the engine delivered
        quint64 taken = 0;     // frames handed to the GUI thread
        quint64 replaced = 0;  // pending frames dropped for a newer one of their key
        quint64 rejected = 0;  // unreadable frames dropped on arrival
        quint64 flushed = 0;   // pending frames given back without delivery
        int pending = 0;       // frames waiting for the GUI thread now
        int peakPending = 0;   // most frames ever waiting at once
    };

    struct Pending
    {
        qint64 key = 0;        // 600, 601 or a 64-bit device id
        qint64 arrivalNs = 0;  // steady clock, when the engine handed it over
        kx::engine::KXFrame frame;
    };

    // Who gives frames back to the engine; called on the thread that drops them.
    void setReleaser(Releaser releaser);

    // Engine thread. Keeps a copy of a readable frame for the GUI thread and gives
    // back what it replaces or refuses. wasIdle tells the caller that nothing was
    // pending before, so it must wake the GUI thread.
    Offer offer(const kx::engine::KXFrame &frame, bool *wasIdle);

    // GUI thread: everything pending, oldest key first; the relay forgets them.
    std::vector<Pending> take();

    // Gives every pending frame back to the engine (call end, shutdown).
    int flush();

    Stats stats() const;
    void resetStats();

private:
    void release(kx::engine::KXFrame &frame);

    mutable std::mutex m_mutex;
    Releaser m_releaser;
    std::vector<Pending> m_pending;
    Stats m_stats;
};

} // namespace models
} // namespace kx_app
