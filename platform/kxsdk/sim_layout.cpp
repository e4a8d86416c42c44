/*
 * Computes which sites stand on the current page and in which cells. request() and setPage() store
 * the choice, while pageInfo() and indication() work out their answers anew from the sites passed
 * in, so joins and departures need no update here. Until the first request, a page has
 * KX_MAX_LAYOUT_SITES cells and the auto mode and type are reported.
 */
#include "sim_layout.h"

#include <algorithm>

namespace kxsim {

using namespace kx::engine;

bool SimLayoutModel::validMaxType(int t)
{
    return t == 401 || t == 502 || t == 901 || t == 1202 || t == 1601 || t == 2501;
}

// At least 1, because pagesFor divides by the cell count.
int SimLayoutModel::cellsOf(int t) { return std::clamp(t / 100, 1, int(KX_MAX_LAYOUT_SITES)); }

// m_autoMode, m_autoType and m_mutes keep their values.
void SimLayoutModel::reset()
{
    m_mode = 1;
    m_maxType = 901;
    m_page = 1;
    m_pinned = 0;
    m_modeSettable = true;
    m_speaker = 0;
    m_requested = false;
}

int SimLayoutModel::cells() const { return m_requested ? cellsOf(m_maxType) : int(KX_MAX_LAYOUT_SITES); }

void SimLayoutModel::request(int mode, int maxType, int page)
{
    m_mode = mode >= 0 && mode <= 2 ? mode : 1;
    m_maxType = validMaxType(maxType) ? maxType : 1202;
    m_page = page > 0 ? page : 1;
    m_requested = true;
}

int SimLayoutModel::pagesFor(size_t remoteSites) const
{
    const size_t cells = size_t(this->cells());
    // Rounds up: 10 sites in 9 cells give (10 + 8) / 9 = 2 pages. No sites still give one page.
    return std::max(1, int((remoteSites + cells - 1) / cells));
}

bool SimLayoutModel::setPage(int page, size_t remoteSites)
{
    if (page < 1 || page > pagesFor(remoteSites))
        return false;
    m_page = page;
    return true;
}

KXPageInfo SimLayoutModel::pageInfo(size_t remoteSites) const
{
    KXPageInfo info;
    info.pages_number = pagesFor(remoteSites);
    // m_page can lie past the end after sites have left. Only the reported page is limited, m_page
    // itself stays.
    info.current_page = std::min(m_page, info.pages_number);
    // 0 stands for no such page: on page 1 of 3, previous is 0 and next is 2.
    info.prev_page_number = info.current_page - 1;
    info.next_page_number = info.current_page < info.pages_number ? info.current_page + 1 : 0;
    return info;
}

KXLayoutIndication SimLayoutModel::indication(const std::vector<LayoutSite>& sites,
                                              const std::vector<void*>& windows) const
{
    KXLayoutIndication layout;
    // Mode 2 is reported as 0 here, while setting_mode keeps the 2.
    layout.mode = m_requested ? (m_mode == 1 ? 1 : 0) : m_autoMode;
    layout.setting_mode = m_requested ? m_mode : m_autoMode;
    layout.type = m_requested ? m_maxType : m_autoType;
    layout.mode_settable = m_modeSettable;
    // A pinned site leads every page; the others keep their order.
    std::vector<size_t> order;
    for (size_t i = 0; i < sites.size(); ++i)
        if (m_pinned && sites[i].deviceId == m_pinned)
            order.insert(order.begin(), i);
        else
            order.push_back(i);
    const size_t cells = size_t(this->cells());
    const size_t page = size_t(std::min(m_page, pagesFor(sites.size())));
    const size_t first = (page - 1) * cells;
    // With 12 sites and 9 cells, page 2 starts at 9 and holds 3. The comparison keeps the unsigned
    // subtraction from wrapping.
    const size_t count = std::min({cells, order.size() > first ? order.size() - first : size_t(0),
                                   size_t(KX_MAX_LAYOUT_SITES)});
    layout.sites_size = unsigned(count);
    layout.speaker_index = -1;
    for (size_t k = 0; k < count; ++k) {
        const LayoutSite& s = sites[order[first + k]];
        KXSite& out = layout.sites[k];
        out.window = k < windows.size() ? windows[k] : nullptr;
        out.name = s.name;
        out.device_id = s.deviceId;
        // Mutes set through setMuted take precedence over the site's own flags.
        auto mute = m_mutes.find(s.deviceId);
        out.mic_muted = mute != m_mutes.end() ? mute->second.first : s.micMuted;
        out.remote_muted = mute != m_mutes.end() ? mute->second.second : s.remoteMuted;
        // m_speaker counts in sites, not in page order, so the original index is compared and a
        // pin does not change who speaks.
        if (int(order[first + k]) == m_speaker) {
            layout.speaker_index = int(k);
            layout.speaker_name = s.name;
        }
    }
    // A speaker on another page keeps index -1 but is still named.
    if (layout.speaker_index < 0 && m_speaker >= 0 && size_t(m_speaker) < sites.size())
        layout.speaker_name = sites[size_t(m_speaker)].name;
    return layout;
}

} // namespace kxsim
