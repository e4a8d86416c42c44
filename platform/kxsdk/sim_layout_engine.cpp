// SimEngine's side of the layout model: posting layouts and pages, the
// speaker rotation timer, and the scenario events about sites.
#include <algorithm>

#include "sim_engine.h"
#include "sim_ini.h"

namespace kxsim {

// The caller holds m_mutex. Both snapshots are taken now and delayMs only defers their delivery,
// so a change made in between is not in them. The layout is posted ahead of the page info.
void SimEngine::postLayoutAndPagesLocked(int delayMs)
{
    const KXLayoutIndication layout = layoutLocked();
    const KXPageInfo pages = m_call.layout.pageInfo(m_call.sites.size());
    post(delayMs, [layout](IKXEventHandler* h) {
        KXLayoutIndication l = layout;
        h->onLayoutIndication(l);
    });
    post(delayMs, [pages](IKXEventHandler* h) {
        KXPageInfo p = pages;
        h->onPageInfo(p);
    });
}

// One step of the rotation, which queues the next one itself. Returning early therefore ends the
// rotation: when the call is over or replaced, when a newer rotation has raised rotationGen, or
// when no site is left.
void SimEngine::rotateSpeaker(uint64_t callGen, uint64_t rotationGen, int periodMs)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_call.active || !m_call.connected || m_call.gen != callGen || m_call.layout.speaker() < -1
        || m_call.rotationGen != rotationGen || m_call.sites.empty())
        return;
    // Wraps around: with 3 sites, 2 is followed by 0. The modulo also brings back an index left
    // too high by departed sites.
    const int next = (m_call.layout.speaker() + 1) % static_cast<int>(m_call.sites.size());
    m_call.layout.setSpeaker(next);
    KXLayoutSpeakerIndication sp;
    // Taken after setSpeaker, so the index is the new speaker's place on the page, or -1 off the
    // page. The name comes from the site list and is set either way.
    const KXLayoutIndication layout = layoutLocked();
    sp.speaker_index = layout.speaker_index;
    sp.speaker_name = m_call.sites[static_cast<size_t>(next)].name;
    post(0, [sp](IKXEventHandler* h) {
        KXLayoutSpeakerIndication s = sp;
        h->onLayoutSpeakerIndication(s);
    });
    m_queue.post(periodMs, [this, callGen, rotationGen, periodMs] { rotateSpeaker(callGen, rotationGen, periodMs); });
}

// -1: not a layout event, the caller goes on.
int SimEngine::injectLayout(const std::string& event, const Args& args, int d)
{
    // A missing argument reads as empty, which makes parseInt return its default.
    auto get = [&args](const char* k) {
        auto it = args.find(k);
        return it == args.end() ? std::string() : it->second;
    };
    auto findSite = [this](const std::string& name) {
        return std::find_if(m_call.sites.begin(), m_call.sites.end(), [&](const Site& s) { return s.name == name; });
    };
    // Needed before findSite is used, whose iterator points into m_call.sites.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (event == "speaker") {
        const int index = parseInt(get("index"), 0);
        if (index >= 0 && index < static_cast<int>(m_call.sites.size()))
            m_call.layout.setSpeaker(index);
        // Still -1 after the speaker is set, so the caller goes on with the event.
        return -1;
    }
    if (event == "speakerRotation") {
        const int period = parseInt(get("period"), 0);
        if (period < 0)
            return KX_ERR_INVALID_PARAMETER;
        // Raising the number ends a running rotation, whose queued step carries the old one. A
        // period of 0 thus just stops it, and a positive period first moves the speaker after one
        // full period.
        const uint64_t rotation = ++m_call.rotationGen;
        if (period > 0) {
            const uint64_t gen = m_call.gen;
            m_queue.post(period, [this, gen, rotation, period] { rotateSpeaker(gen, rotation, period); });
        }
        return KX_OK;
    }
    if (event == "siteRenamed" || event == "siteMuted") {
        auto it = findSite(get("name"));
        if (it == m_call.sites.end())
            return KX_ERR_INVALID_PARAMETER;
        KXSite site;
        if (event == "siteRenamed") {
            const std::string to = get("to");
            if (to.empty())
                return KX_ERR_INVALID_PARAMETER;
            it->name = to;
        } else {
            // Stored in the layout model under the device id. A missing "mic" or "remote" counts
            // as not muted.
            m_call.layout.setMuted(static_cast<uint64_t>(it->deviceId), parseInt(get("mic"), 0) != 0,
                                   parseInt(get("remote"), 0) != 0);
        }
        // Built after the change, so it already shows the new name or mutes. A site on the current
        // page is sent with its whole cell, window included; one on another page carries just the
        // name and id filled in here.
        const KXLayoutIndication layout = layoutLocked();
        site.name = it->name;
        site.device_id = static_cast<uint64_t>(it->deviceId);
        for (unsigned i = 0; i < layout.sites_size; ++i)
            if (layout.sites[i].device_id == site.device_id)
                site = layout.sites[i];
        post(d, [site](IKXEventHandler* h) {
            KXSite s = site;
            h->onLayoutSiteIndication(s);
        });
        return KX_OK;
    }
    if (event == "layoutSettable") {
        m_call.layout.setModeSettable(parseInt(get("settable"), 1) != 0);
        postLayoutAndPagesLocked(d);
        return KX_OK;
    }
    return -1;
}

} // namespace kxsim

namespace kxsim {

// Every native window the program handed over that has a picture now: the
// sites of the layout, the local picture (in a call or as the preview) and
// received content.
std::vector<PaintTarget> SimEngine::paintTargets()
{
    std::vector<PaintTarget> out;
    // The painter calls this on its own thread with its own mutex released, so a thread that holds
    // m_mutex can call wake() without a deadlock.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool inCall = m_call.active && m_call.connected;
    if (inCall && !m_call.audioOnly && m_videoActive != 0) {
        const KXLayoutIndication layout = layoutLocked();
        for (unsigned i = 0; i < layout.sites_size; ++i)
            if (layout.sites[i].window)
                out.push_back({layout.sites[i].window, layout.sites[i].name, layout.sites[i].device_id});
    }
    // The preview needs no call; without it, the local picture needs a connected call with active
    // video.
    if (m_localWindow && m_cameraEnabled && ((inCall && m_videoActive != 0) || m_preview))
        out.push_back({m_localWindow, m_user.displayName.empty() ? std::string("Preview") : m_user.displayName, 1});
    // Does not depend on audioOnly or m_videoActive, so content is painted in an audio-only call
    // too.
    if (inCall && m_remoteContent && m_remoteContentType != 3 && m_remoteContentWindow)
        out.push_back({m_remoteContentWindow,
                       m_remoteContentSender.empty() ? std::string("Content") : "Content: " + m_remoteContentSender,
                       KX_FRAME_KEY_CONTENT});
    return out;
}

// May be called repeatedly: the painter is created once and its start() does nothing more after
// the first time. The callback holds this, so the engine must outlive the painter's thread.
void SimEngine::startPainting()
{
    if (!m_painter)
        m_painter = std::make_unique<SimNativePainter>([this] { return paintTargets(); });
    m_painter->start();
}

// Cuts short the painter's wait between frames. Before startPainting there is no painter and
// nothing happens.
void SimEngine::repaintSoon()
{
    if (m_painter)
        m_painter->wake();
}

} // namespace kxsim
