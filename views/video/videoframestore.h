#pragma once

#include <QMap>
#include <QObject>

#include <functional>

#include "engine/kxmetatypes.h"

namespace kx_app::views {

// Where delivered frames meet the client-drawn video. The engine adapter's
// eventDeliverFrame feeds deliver(); every frame is passed on by reference
// through sigDeliverFrame (layout manager, settings preview) and then given
// back to the engine, except that a store that holds frames (the "opengl"
// render mode, whose renderer reads frames when it paints) keeps the newest
// frame of each key (600 local preview, 601 content, else the sending device)
// until a newer one of that key arrives or releaseAll() runs (call end, exit).
//
// Renderers find the store through current(), or have it handed in by their
// owner; nothing asks the window coordinator for frames. GUI thread only.
class CVideoFrameStore : public QObject
{
    Q_OBJECT

public:
    using Releaser = std::function<void(kx::engine::KXFrame &)>;

    CVideoFrameStore(bool holdFrames, Releaser releaser, QObject *parent = nullptr);
    ~CVideoFrameStore() override;

    // The store of the running program: the newest one still alive, or null.
    static CVideoFrameStore *current();

    bool holdsFrames() const { return m_bHoldFrames; }
    int heldCount() const { return m_mapFrames.size(); }
    // The frame held under a frame key, or null. Valid until the next frame of
    // that key arrives or releaseAll() runs.
    const kx::engine::KXFrame *heldFrame(qint64 key) const
    {
        auto it = m_mapFrames.constFind(key);
        return it == m_mapFrames.cend() ? nullptr : &it.value();
    }

    // Gives every held frame back to the engine.
    void releaseAll();

public slots:
    void deliver(kx::engine::KXFrame frame);

signals:
    void sigDeliverFrame(kx::engine::KXFrame &frame);

private:
    bool m_bHoldFrames = false;
    Releaser m_releaser;
    QMap<qint64, kx::engine::KXFrame> m_mapFrames;
};

} // namespace kx_app::views
