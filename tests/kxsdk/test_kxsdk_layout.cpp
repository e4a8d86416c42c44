// The stand-in engine's layout model: pages, cells per layout type, windows in
// cell order, pins and the speaker's place on the page.
#include <gtest/gtest.h>

#include "sim_layout.h"

using kxsim::LayoutSite;
using kxsim::SimLayoutModel;

namespace {
// Checks how the layout model spreads sites over pages, with no engine running. A test sets a
// request, page, pin, speaker or mute on the model and reads the outcome from indication. The
// helpers give input whose place can be computed: site i has device id 7001 + i, and window i has
// the address 0x1000 + i.
std::vector<LayoutSite> sites(int n)
{
    std::vector<LayoutSite> out;
    for (int i = 0; i < n; ++i)
        out.push_back({"Site " + std::to_string(i), 7001u + uint64_t(i), false, false});
    return out;
}
std::vector<void*> windows(int n)
{
    std::vector<void*> out;
    // The addresses are made up and are only compared, so no window has to stand behind them.
    for (int i = 0; i < n; ++i)
        out.push_back(reinterpret_cast<void*>(uintptr_t(0x1000 + i)));
    return out;
}
} // namespace

struct PageCase {
    int maxType;
    int sites;
    int pages;
    int lastPageSites;
};

class LayoutPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(LayoutPages, PagesAreRemoteSitesOverCells)
{
    const PageCase c = GetParam();
    SimLayoutModel m;
    m.request(1, c.maxType, 0);
    EXPECT_EQ(m.pagesFor(size_t(c.sites)), c.pages);
    ASSERT_TRUE(m.setPage(c.pages, size_t(c.sites)));
    const auto li = m.indication(sites(c.sites), windows(25));
    EXPECT_EQ(int(li.sites_size), c.lastPageSites);
    EXPECT_EQ(li.type, c.maxType);
    // Pages count from 1, so both the page after the last and page 0 are refused.
    EXPECT_FALSE(m.setPage(c.pages + 1, size_t(c.sites)));
    EXPECT_FALSE(m.setPage(0, size_t(c.sites)));
}

// With 901 a page has 9 cells, so 12 sites make 2 pages with 3 on the last; 401 has 4 cells, so 9
// sites make 3 pages with 1 on the last. No sites still make one page, an empty one.
INSTANTIATE_TEST_SUITE_P(Types, LayoutPages,
                         ::testing::Values(PageCase{901, 12, 2, 3}, PageCase{401, 9, 3, 1}, PageCase{502, 5, 1, 5},
                                           PageCase{1202, 25, 3, 1}, PageCase{1601, 16, 1, 16},
                                           PageCase{2501, 25, 1, 25}, PageCase{901, 0, 1, 0}));

TEST(LayoutModel, UnknownTypeFallsBackAndFirstRequestIsOnePage)
{
    SimLayoutModel m;
    m.setAuto(0, 502);
    auto li = m.indication(sites(3), windows(25));
    EXPECT_EQ(li.type, 502);
    EXPECT_EQ(int(li.sites_size), 3);
    // The unknown type 777 becomes 1202 here, while the mode asked for is kept.
    m.request(2, 777, 0);
    EXPECT_EQ(m.maxType(), 1202);
    li = m.indication(sites(3), windows(25));
    EXPECT_EQ(li.setting_mode, 2);
}

TEST(LayoutModel, WindowsInCellOrderAndPinLeads)
{
    SimLayoutModel m;
    m.request(1, 401, 0);
    // Device 7006 is site 5, which four cells a page would put on page two; the pin brings it to
    // the first cell of page one.
    m.pin(7006);
    const auto li = m.indication(sites(9), windows(25));
    ASSERT_EQ(int(li.sites_size), 4);
    EXPECT_EQ(li.sites[0].device_id, 7006u);
    for (unsigned i = 0; i < li.sites_size; ++i)
        EXPECT_EQ(li.sites[i].window, reinterpret_cast<void*>(uintptr_t(0x1000 + i)));
}

TEST(LayoutModel, SpeakerOnAnotherPageIsMinusOne)
{
    SimLayoutModel m;
    m.request(1, 401, 0);
    // Site 6 lies on page two in cell 6 - 4 = 2, so page one reports -1 and page two reports 2.
    m.setSpeaker(6);
    EXPECT_EQ(m.indication(sites(9), windows(25)).speaker_index, -1);
    ASSERT_TRUE(m.setPage(2, 9));
    const auto li = m.indication(sites(9), windows(25));
    EXPECT_EQ(li.speaker_index, 2);
    EXPECT_EQ(li.speaker_name, "Site 6");
}

TEST(LayoutModel, MissingWindowsStayNull)
{
    SimLayoutModel m;
    m.request(0, 2501, 0);
    // Two windows for five sites: the third site is still listed, with a null window.
    const auto li = m.indication(sites(5), windows(2));
    EXPECT_NE(li.sites[1].window, nullptr);
    EXPECT_EQ(li.sites[2].window, nullptr);
}

TEST(LayoutModel, MutesApply)
{
    SimLayoutModel m;
    m.setMuted(7001, true, false);
    const auto li = m.indication(sites(2), windows(2));
    EXPECT_TRUE(li.sites[0].mic_muted);
    EXPECT_FALSE(li.sites[1].mic_muted);
}
