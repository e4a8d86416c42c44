/*
 * Holds the last layout and the small states around it, and answers whether a new report is to be
 * drawn or applied. Loops and index checks go through sitesOf(), so they stay inside the fixed
 * array whatever count a record carries. A layout reaches the book either inside accept(), when it
 * is not drawn, or by the caller's keep() after drawing.
 */
#include "views/incall/layout/layoutindicationbook.h"

#include <algorithm>

#include "views/common/layoutmodetype.h"

namespace kx_app::views::layoutlogic {

using kx::engine::KX_MAX_LAYOUT_SITES;

int CLayoutIndicationBook::sitesOf(const kx::engine::KXLayoutIndication &indication)
{
    return static_cast<int>(std::min<unsigned>(indication.sites_size, KX_MAX_LAYOUT_SITES));
}

bool CLayoutIndicationBook::clampToArray(kx::engine::KXLayoutIndication &indication)
{
    const bool cut = indication.sites_size > KX_MAX_LAYOUT_SITES;
    if (cut)
        indication.sites_size = KX_MAX_LAYOUT_SITES;
    // The cast matters: if the length is unsigned, comparing it with -1 directly would turn -1
    // into a huge number.
    if (indication.speaker_index < -1 || indication.speaker_index >= int(KX_MAX_LAYOUT_SITES))
        indication.speaker_index = -1;
    return cut;
}

LayoutAcceptance CLayoutIndicationBook::accept(const kx::engine::KXLayoutIndication &indication, int callType,
                                               models::enums::CallStatus callStatus)
{
    LayoutAcceptance a;
    a.hotLine = callType == models::enums::HotLineCall && callStatus != models::enums::Connected;
    a.p2pOutgoing = callStatus == models::enums::Calling;
    if (!a.draw())
        m_indication = indication;
    return a;
}

bool CLayoutIndicationBook::applySpeaker(const kx::engine::KXLayoutSpeakerIndication &speaker)
{
    // With 4 sites kept, 3 and -1 are taken and 4 is refused, leaving the old speaker untouched.
    if (speaker.speaker_index >= sitesOf(m_indication))
        return false;
    m_speakerIndex = speaker.speaker_index;
    m_indication.speaker_index = speaker.speaker_index;
    m_indication.speaker_name = speaker.speaker_name;
    return true;
}

void CLayoutIndicationBook::mergeSite(const kx::engine::KXSite &site, bool keepNativeWindow)
{
    for (int i = 0; i < sitesOf(m_indication); ++i) {
        kx::engine::KXSite &kept = m_indication.sites[i];
        if (kept.device_id != site.device_id)
            continue;
        // Saved first because the assignment below replaces the whole record, window included. The
        // loop does not stop at a match, so every site with this device id is updated.
        void *window = kept.window;
        kept = site;
        if (keepNativeWindow && !site.window)
            kept.window = window;
    }
}

void CLayoutIndicationBook::holdPin(const kx::engine::KXSite &site)
{
    m_pendingPin = site;
    m_pinPending = true;
}

bool CLayoutIndicationBook::takePendingPin(int layoutMode, kx::engine::KXSite &site)
{
    // In another mode the pin goes on waiting; once taken, a second call returns false.
    if (!m_pinPending || layoutMode != models::enums::NEW_SPEAKER_MODE)
        return false;
    site = m_pendingPin;
    m_pinPending = false;
    return true;
}

bool CLayoutIndicationBook::setPinned(bool pinned)
{
    const bool changed = pinned != m_pinned;
    m_pinned = pinned;
    return changed;
}

bool CLayoutIndicationBook::acceptPageInfo(const kx::engine::KXPageInfo &info, int callType)
{
    // Stored even when the answer is false.
    m_pageInfo = info;
    return !models::enums::isTwoPartyCall(callType);
}

void CLayoutIndicationBook::forgetCall()
{
    m_indication.clear();
    m_pinPending = false;
    m_layoutChangeDisabled = false;
}

} // namespace kx_app::views::layoutlogic
