/*
 * Announces each delivered frame and hands it back through the releaser, at once or, when frames
 * are held, after a newer one with its key replaces it or releaseAll() runs.
 */
#include "views/video/videoframestore.h"

#include <QList>

namespace kx_app::views {

namespace {
// Live stores, oldest first (tests may run one beside the program's).
QList<CVideoFrameStore *> &liveStores()
{
    static QList<CVideoFrameStore *> stores;
    return stores;
}
} // namespace

CVideoFrameStore::CVideoFrameStore(bool holdFrames, Releaser releaser, QObject *parent)
    : QObject(parent), m_bHoldFrames(holdFrames), m_releaser(std::move(releaser))
{
    liveStores().append(this);
}

CVideoFrameStore::~CVideoFrameStore()
{
    // Only unregisters the store; held frames must be given back through releaseAll() beforehand.
    liveStores().removeAll(this);
}

CVideoFrameStore *CVideoFrameStore::current()
{
    return liveStores().isEmpty() ? nullptr : liveStores().last();
}

void CVideoFrameStore::releaseAll()
{
    for (auto it = m_mapFrames.begin(); it != m_mapFrames.end(); ++it)
        m_releaser(it.value());
    m_mapFrames.clear();
}

void CVideoFrameStore::deliver(kx::engine::KXFrame frame)
{
    if (m_bHoldFrames) {
        const qint64 key = kx::engine::kxFrameKey(frame);
        auto it = m_mapFrames.find(key);
        if (it != m_mapFrames.end()) {
            // The new frame is stored before the old one is released, so heldFrame() never points
            // at a released frame.
            kx::engine::KXFrame old = it.value();
            it.value() = frame;
            m_releaser(old);
        } else {
            m_mapFrames.insert(key, frame);
        }
        emit sigDeliverFrame(frame);
        return;
    }
    emit sigDeliverFrame(frame);
    // Receivers must be finished with the frame when the signal returns.
    m_releaser(frame);
}

} // namespace kx_app::views
