#pragma once

#include <QImage>
#include <QMap>

#include "engine/kxsdk/kxrecords.h"
#include "helpers/statusenums.h"

namespace kx_app::views::clientlayout {

// A surface that shows delivered pictures under a routing key.
class IFrameSink
{
public:
    virtual ~IFrameSink() = default;
    virtual void onReceiveFrame(int key, kx::engine::KXFrame &frame) = 0;
    virtual void onReceiveImage(int key, const QImage &image) = 0;
    // Whether a picture under key would be shown now. A picture no surface
    // shows is never copied out of the engine's buffer.
    virtual bool showsKey(int key) const
    {
        Q_UNUSED(key);
        return true;
    }
    // Picture mode: the surface keeps what it shows of the frame straight from
    // the engine's buffer (no whole copy). False when it wants the whole copy
    // through onReceiveImage instead.
    virtual bool takeFramePicture(int key, const kx::engine::KXFrame &frame)
    {
        Q_UNUSED(key);
        Q_UNUSED(frame);
        return false;
    }
};

// Decides which surface shows each delivered frame of the client-drawn layout:
// the main render widget, the floating strip, the separate content window or the
// settings preview. It keeps no pictures: every decision comes from the current
// state set by the layout manager.
class CClientFrameRouter
{
public:
    enum Target {
        None = 0,
        Main = 1,
        Floating = 2,
        SeparateContent = 4,
        SettingsPreview = 8,
    };

    struct State
    {
        models::enums::CallStatus callStatus = models::enums::Idle;
        int layoutMode = 0;
        bool balanceMode = false;         // BalanceMode4PeoplePlusContent
        bool separateContentWindow = false;  // openNewWinInContentStream
        bool settingsPreview = false;     // the settings window opened by the manager is open
        bool openGL = false;              // I420 frames to the OpenGL renderers, else pictures
    };

    struct Decision
    {
        int key = -1;      // routing key; -1 when the frame has no place
        int targets = None;
    };

    // Call statuses in which frames are shown: connected, and a point-to-point
    // call waiting for its peer.
    static bool showsFrames(models::enums::CallStatus callStatus)
    {
        return callStatus == models::enums::Connected || callStatus == models::enums::WaitingForPeer;
    }

    // The routing key of a frame: 600 the local camera, 601 content, else the
    // index of the sending device in the layout indication (-1 when not there).
    static int routingKey(const kx::engine::KXFrame &frame, const QMap<qint64, int> &deviceToIndex);
    // Device id -> site index of a layout indication.
    static QMap<qint64, int> deviceIndexOf(const kx::engine::KXLayoutIndication &indication);
    // Main / floating targets of a key in a layout mode (the fixed table).
    static int modeTargets(int key, int layoutMode);
    // The whole decision for one frame. present: the targets that exist now.
    static Decision decide(const kx::engine::KXFrame &frame, const QMap<qint64, int> &deviceToIndex,
                           const State &state, int present);

    void setState(const State &state) { m_state = state; }
    State &state() { return m_state; }
    void setLayoutIndication(const kx::engine::KXLayoutIndication &indication)
    {
        m_deviceToIndex = deviceIndexOf(indication);
    }
    void setSink(Target target, IFrameSink *sink);

    // Hands the frame to its surfaces (GUI thread). In picture mode a surface
    // that can takes its picture straight from the frame; for the others the
    // frame is copied once, converted if needed, and each gets that copy. A
    // frame no surface shows, or an unreadable one, goes nowhere and is not
    // copied. Never releases the frame.
    Decision route(kx::engine::KXFrame &frame);

    quint64 droppedCount() const { return m_dropped; }
    // Pictures made from frames (picture mode).
    quint64 copiedCount() const { return m_copied; }
    // Pictures surfaces took straight from frames (picture mode).
    quint64 takenCount() const { return m_taken; }

private:
    IFrameSink *sinkOf(int target) const;

    State m_state;
    QMap<qint64, int> m_deviceToIndex;
    IFrameSink *m_sinks[4] = {nullptr, nullptr, nullptr, nullptr};
    quint64 m_dropped = 0;
    quint64 m_copied = 0;
    quint64 m_taken = 0;
};

} // namespace kx_app::views::clientlayout
