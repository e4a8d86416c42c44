#include "views/video/clientframerouter.h"

#include "views/video/clientlayoutgeometry.h"
#include "views/video/framepicture.h"

namespace kx_app::views::clientlayout {

using kx::engine::KXFrame;

QMap<qint64, int> CClientFrameRouter::deviceIndexOf(const kx::engine::KXLayoutIndication &indication)
{
    QMap<qint64, int> map;
    const int n = static_cast<int>(std::min<unsigned>(indication.sites_size, kx::engine::KX_MAX_LAYOUT_SITES));
    // The first site of a device wins, as the engine lists each device once.
    for (int i = n - 1; i >= 0; --i)
        map.insert(static_cast<qint64>(indication.sites[i].device_id), i);
    return map;
}

int CClientFrameRouter::routingKey(const KXFrame &frame, const QMap<qint64, int> &deviceToIndex)
{
    if (!frame.is_remote)
        return kLocalKey;
    if (frame.stream_type == kx::engine::KX_STREAM_CONTENT)
        return kContentKey;
    return deviceToIndex.value(static_cast<qint64>(frame.device_id), -1);
}

int CClientFrameRouter::modeTargets(int key, int layoutMode)
{
    switch (layoutMode) {
    case enums::GALLERY_MODE:
    case enums::TRADITIONAL_SPEAKER_MODE:
    case enums::BALANCE_PEOPLE_PLUS_CONTENT_MODE:
        return key == kLocalKey ? Floating : Main;
    case enums::NEW_SPEAKER_MODE:
        return key == 0 ? Main : Floating;
    case enums::PREFERRED_CONTENT_MODE:
    case enums::PREFERRED_WHITEBOARD_MODE:
        return Main;
    case enums::CONTENT_ONLY_MODE:
        return key == kContentKey ? Main : Floating;
    case enums::WHITEBOARD_ONLY_MODE:
    case enums::LOCAL_CONTENT_MODE:
    case enums::LOCAL_WHITEBOARD_MODE:
        return Floating;
    default:
        return None;
    }
}

CClientFrameRouter::Decision CClientFrameRouter::decide(const KXFrame &frame, const QMap<qint64, int> &deviceToIndex,
                                                        const State &state, int present)
{
    Decision d;
    if (!showsFrames(state.callStatus))
        return d;
    d.key = routingKey(frame, deviceToIndex);
    if (d.key < 0)
        return d;
    const bool content = d.key == kContentKey;
    if (content && !state.balanceMode && state.separateContentWindow) {
        d.targets = SeparateContent & present;
        return d;
    }
    d.targets = modeTargets(d.key, state.layoutMode);
    if (d.key == kLocalKey && state.settingsPreview)
        d.targets |= SettingsPreview;
    d.targets &= present;
    return d;
}

void CClientFrameRouter::setSink(Target target, IFrameSink *sink)
{
    switch (target) {
    case Main:
        m_sinks[0] = sink;
        break;
    case Floating:
        m_sinks[1] = sink;
        break;
    case SeparateContent:
        m_sinks[2] = sink;
        break;
    case SettingsPreview:
        m_sinks[3] = sink;
        break;
    default:
        break;
    }
}

IFrameSink *CClientFrameRouter::sinkOf(int target) const
{
    switch (target) {
    case Main:
        return m_sinks[0];
    case Floating:
        return m_sinks[1];
    case SeparateContent:
        return m_sinks[2];
    case SettingsPreview:
        return m_sinks[3];
    default:
        return nullptr;
    }
}

CClientFrameRouter::Decision CClientFrameRouter::route(KXFrame &frame)
{
    int present = None;
    for (int t : {Main, Floating, SeparateContent, SettingsPreview}) {
        if (sinkOf(t))
            present |= t;
    }
    const Decision d = decide(frame, m_deviceToIndex, m_state, present);
    if (d.targets == None) {
        ++m_dropped;
        return d;
    }
    // Hand-over order: separate content window, main, floating, settings preview.
    const int order[4] = {SeparateContent, Main, Floating, SettingsPreview};
    if (m_state.openGL) {
        for (int t : order) {
            if (d.targets & t)
                sinkOf(t)->onReceiveFrame(d.key, frame);
        }
        return d;
    }
    // A surface without a cell for the key would drop the picture: ask first,
    // so that a frame nobody shows (a site beyond the cells of the layout) costs
    // no copy.
    int showing = None;
    for (int t : order) {
        if ((d.targets & t) && sinkOf(t)->showsKey(d.key))
            showing |= t;
    }
    if (showing == None) {
        ++m_dropped;
        return Decision{d.key, None};
    }
    if (!framepicture::isShowable(frame)) {
        ++m_dropped;
        return Decision{d.key, None};
    }
    // The coordinator gives the frame back to the engine as soon as this returns:
    // a surface either takes what it shows of the frame now, or gets the one
    // copy made here, never the engine's buffer.
    QImage picture;
    for (int t : order) {
        if (!(showing & t) || sinkOf(t)->takeFramePicture(d.key, frame)) {
            m_taken += (showing & t) ? 1 : 0;
            continue;
        }
        if (picture.isNull()) {
            picture = framepicture::frameToImage(frame);
            if (picture.isNull()) {
                showing &= ~t;
                continue;
            }
            ++m_copied;
        }
        sinkOf(t)->onReceiveImage(d.key, picture);
    }
    if (showing == None)
        ++m_dropped;
    return Decision{d.key, showing};
}

} // namespace kx_app::views::clientlayout
