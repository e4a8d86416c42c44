/*
 * Frames enter through offer, which passes unreadable ones to release at once and keeps the rest
 * in m_pending, and they leave through take or flush. One mutex guards the pending list, the
 * counters and the releaser, but it is not held while the releaser runs. release does nothing
 * until setReleaser has supplied a function, so that call belongs before the first offer.
 */
#include "engine/kxframerelay.h"

#include <QDebug>

#include <chrono>

namespace kx_app {
namespace models {

using kx::engine::KXFrame;

namespace {
// Larger than any picture an engine sends (8K is 7680 x 4320); guards the size
// arithmetic against nonsense dimensions.
constexpr int kMaxSide = 16384;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

qint64 frameKey(const KXFrame &frame)
{
    return kx::engine::kxFrameKey(frame);
}

qint64 frameBytesNeeded(const KXFrame &frame)
{
    const int w = frame.size.width;
    const int h = frame.size.height;
    // Only the upper limit is tested here; whatever kxFrameBytesNeeded answers with 0 or less
    // becomes -1 below.
    if (w > kMaxSide || h > kMaxSide)
        return -1;
    const qint64 need = kx::engine::kxFrameBytesNeeded(frame.pix_fmt, w, h);
    return need > 0 ? need : -1;
}

bool isFrameReadable(const KXFrame &frame)
{
    if (frame.data == nullptr)
        return false;
    const qint64 need = frameBytesNeeded(frame);
    // need must be tested on its own: against -1, an empty buffer would pass, since 0 >= -1.
    return need > 0 && frame.data_size >= need;
}

void CKXFrameRelay::setReleaser(Releaser releaser)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_releaser = std::move(releaser);
}

CKXFrameRelay::Offer CKXFrameRelay::offer(const KXFrame &frame, bool *wasIdle)
{
    if (wasIdle)
        *wasIdle = false;

    if (!isFrameReadable(frame)) {
        quint64 rejected;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_stats.offered;
            rejected = ++m_stats.rejected;
        }
        // One line for the first bad frame and then one per thousand, so that an
        // engine sending nothing but bad frames cannot flood the log.
        if (rejected == 1 || rejected % 1000 == 0)
            qWarning().noquote() << "dropped unreadable frame, key:" << frameKey(frame)
                                 << ", pix_fmt:" << int(frame.pix_fmt) << ", size:"
                                 << frame.size.width << frame.size.height
                                 << ", data_size:" << frame.data_size
                                 << ", dropped so far:" << rejected;
        KXFrame copy(frame);
        release(copy);
        return Offer::Rejected;
    }

    const qint64 key = frameKey(frame);
    KXFrame replaced;
    bool hasReplaced = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_stats.offered;
        // An entry found here keeps its place: with 600 and 601 waiting, a new 600 leaves that
        // order unchanged. wasIdle stays false, as the list was not empty.
        for (Pending &p : m_pending) {
            if (p.key == key) {
                replaced = p.frame;
                hasReplaced = true;
                p.frame = frame;
                p.arrivalNs = nowNs();
                ++m_stats.replaced;
                break;
            }
        }
        if (!hasReplaced) {
            if (wasIdle)
                *wasIdle = m_pending.empty();
            m_pending.push_back(Pending{key, nowNs(), frame});
            m_stats.pending = int(m_pending.size());
            if (m_stats.pending > m_stats.peakPending)
                m_stats.peakPending = m_stats.pending;
        }
    }
    if (hasReplaced) {
        // Runs after the block above has unlocked, because release locks the same non-recursive
        // mutex and would deadlock.
        release(replaced);
        return Offer::Replaced;
    }
    return Offer::Accepted;
}

std::vector<CKXFrameRelay::Pending> CKXFrameRelay::take()
{
    // From here the caller has the duty to give each frame back; the releaser is not called for
    // taken frames.
    std::vector<Pending> out;
    std::lock_guard<std::mutex> lock(m_mutex);
    out.swap(m_pending);
    m_stats.taken += out.size();
    m_stats.pending = 0;
    return out;
}

int CKXFrameRelay::flush()
{
    std::vector<Pending> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_pending);
        m_stats.flushed += dropped.size();
        m_stats.pending = 0;
    }
    for (Pending &p : dropped)
        release(p.frame);
    return int(dropped.size());
}

CKXFrameRelay::Stats CKXFrameRelay::stats() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stats;
}

void CKXFrameRelay::resetStats()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Frames still waiting outlive the reset: with two pending, pending and peakPending restart at
    // 2 and the other counters at 0.
    const int pending = m_stats.pending;
    m_stats = Stats();
    m_stats.pending = pending;
    m_stats.peakPending = pending;
}

void CKXFrameRelay::release(KXFrame &frame)
{
    Releaser releaser;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Works on a copy so that the releaser may call back into the relay, or be slow, without
        // blocking offer.
        releaser = m_releaser;
    }
    if (releaser)
        releaser(frame);
}

} // namespace models
} // namespace kx_app
