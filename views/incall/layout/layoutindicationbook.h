#pragma once

#include "engine/kxsdk/kxrecords.h"
#include "helpers/statusenums.h"

namespace kx_app::views::layoutlogic {

// Whether a layout indication from the engine is drawn now, and if not, why.
struct LayoutAcceptance {
    bool hotLine = false;     // a hot-line call that is not connected yet
    bool p2pOutgoing = false; // an outgoing call that still rings
    bool draw() const { return !hotLine && !p2pOutgoing; }
};

// What both layout managers (engine-drawn and client-drawn) keep between the
// meeting model's layout, speaker, site and page signals: the engine's last
// layout, the speaker drawn in it, the pinned video and the one that waits for
// the new speaker layout, whether the host has locked the layout, and the page
// the engine shows. The managers draw; this keeps the state and makes the
// decisions that do not depend on how they draw, so both keep the same.
class CLayoutIndicationBook
{
public:
    // How many of an indication's sites lie in its fixed array: the engine's
    // count is not trusted to.
    static int sitesOf(const kx::engine::KXLayoutIndication &indication);
    // Brings the engine's counts inside the fixed array: sites_size is cut to its
    // length and a speaker index outside it means no speaker in the layout (-1).
    // True when sites_size had to be cut.
    static bool clampToArray(kx::engine::KXLayoutIndication &indication);

    // A new layout from the engine. While a hot-line call is not connected or an
    // outgoing call rings, it is kept undrawn at once (the peer's layout is not
    // known yet; the redraw at connection draws it); otherwise the caller draws it
    // and keeps it with keep() when done, so that what it reads meanwhile is the
    // layout drawn before.
    LayoutAcceptance accept(const kx::engine::KXLayoutIndication &indication, int callType,
                            models::enums::CallStatus callStatus);
    void keep(const kx::engine::KXLayoutIndication &indication) { m_indication = indication; }
    const kx::engine::KXLayoutIndication &indication() const { return m_indication; }
    // The call ended: no layout until the engine reports one again.
    void clearIndication() { m_indication.clear(); }

    // The speaker the next draw marks; set from each layout that is drawn.
    int speakerIndex() const { return m_speakerIndex; }
    void setSpeakerIndex(int index) { m_speakerIndex = index; }
    // The engine's new speaker, kept when its index names one of the kept
    // layout's sites or none (negative). A speaker beyond the sites is not kept
    // (false): the layout that shows it has not come yet, and marking it would
    // take the mark off the one drawn.
    bool applySpeaker(const kx::engine::KXLayoutSpeakerIndication &speaker);

    // Takes a site's new name and mute states into the kept layout. The
    // engine-drawn manager keeps the site's window when the new record names
    // none: the engine paints into that window until it reports another layout.
    void mergeSite(const kx::engine::KXSite &site, bool keepNativeWindow);

    // A double click outside the new speaker layout pins the site once the
    // engine has switched to it.
    void holdPin(const kx::engine::KXSite &site);
    bool pinPending() const { return m_pinPending; }
    // True (and site set) when a pin waits and the layout is now the new speaker
    // layout; the pin no longer waits then.
    bool takePendingPin(int layoutMode, kx::engine::KXSite &site);
    bool pinned() const { return m_pinned; }
    // True when the pinned state changed.
    bool setPinned(bool pinned);

    // The host's lock on the layout (the indication's mode_settable unset).
    bool layoutChangeDisabled() const { return m_layoutChangeDisabled; }
    void setLayoutChangeDisabled(bool disabled) { m_layoutChangeDisabled = disabled; }

    // The page the engine shows. False when the call has no page controls
    // (point-to-point and hot-line calls).
    bool acceptPageInfo(const kx::engine::KXPageInfo &info, int callType);
    const kx::engine::KXPageInfo &pageInfo() const { return m_pageInfo; }
    void setPageInfo(const kx::engine::KXPageInfo &info) { m_pageInfo = info; }
    void clearPageInfo() { m_pageInfo.clear(); }

    // The connected call ended: the next call starts with no layout, no pin and
    // the layout unlocked, whatever the host of this one chose. The speaker index
    // stays until the next drawn layout sets it; the pinned video is released by
    // the manager, which tells the engine.
    void forgetCall();

private:
    kx::engine::KXLayoutIndication m_indication;
    int m_speakerIndex = -1;
    bool m_pinPending = false;
    kx::engine::KXSite m_pendingPin;
    bool m_pinned = false;
    bool m_layoutChangeDisabled = false;
    kx::engine::KXPageInfo m_pageInfo;
};

} // namespace kx_app::views::layoutlogic
