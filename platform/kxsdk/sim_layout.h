// The simulated engine's layout model: which sites a conferencing server puts
// on which page of which layout, into which of the program's native windows,
// with which speaker and pin. Pure bookkeeping, no threads; SimEngine holds one
// under its lock and posts what it answers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/kxsdk/kxengine.h"

namespace kxsim {

// Device ids of remote sites start above 2^32, as a conferencing server's may:
// anything that narrows an id to 32 bits loses the site.
constexpr int64_t kFirstSiteDeviceId = (int64_t(1) << 32) + 7001;

struct LayoutSite {
    std::string name;
    uint64_t deviceId = 0;
    bool micMuted = false;
    bool remoteMuted = false;
};

class SimLayoutModel {
public:
    // The maximum layout types a request may carry; others fall back to 1202.
    static bool validMaxType(int maxType);
    // Cells of a maximum layout type (its hundreds): 401 -> 4, 2501 -> 25.
    static int cellsOf(int maxType);

    void reset();
    // A layout request: engine mode (0 speaker, 1 gallery, 2 new speaker), maximum
    // layout type, page (0 keeps the first page).
    void request(int mode, int maxType, int page);
    // False when the page does not exist for `remoteSites` sites.
    bool setPage(int page, size_t remoteSites);
    void pin(uint64_t deviceId) { m_pinned = deviceId; }
    uint64_t pinned() const { return m_pinned; }
    void setModeSettable(bool settable) { m_modeSettable = settable; }
    void setMuted(uint64_t deviceId, bool mic, bool remote) { m_mutes[deviceId] = {mic, remote}; }
    void setSpeaker(int siteIndex) { m_speaker = siteIndex; }
    int speaker() const { return m_speaker; }
    int mode() const { return m_mode; }
    int maxType() const { return m_maxType; }
    int page() const { return m_page; }

    // Before the first request of a call the server shows everyone on one page
    // with the layout type that fits their number (`autoType`) in `autoMode`.
    bool requested() const { return m_requested; }
    void setAuto(int autoMode, int autoType) { m_autoMode = autoMode; m_autoType = autoType; }

    int pagesFor(size_t remoteSites) const;
    kx::engine::KXPageInfo pageInfo(size_t remoteSites) const;
    // The indication for the current request and page; every site on the page
    // is given the window of its cell (in page order), the speaker's index is
    // its place on the page or -1 when it is on another page.
    // `windows` are the program's remote video windows in cell order.
    kx::engine::KXLayoutIndication indication(const std::vector<LayoutSite>& sites,
                                              const std::vector<void*>& windows) const;

private:
    int m_mode = 1;
    int m_maxType = 901;
    int m_page = 1;
    uint64_t m_pinned = 0;
    bool m_modeSettable = true;
    int m_speaker = 0;
    bool m_requested = false;
    std::map<uint64_t, std::pair<bool, bool>> m_mutes;
    int m_autoMode = 0;
    int m_autoType = 101;
    int cells() const;
};

} // namespace kxsim
