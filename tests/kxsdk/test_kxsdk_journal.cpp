// The journal's mirror file and the reading of damaged world files.
#include <cstdlib>

#include "kxsim_recorder.h"

using namespace kxtest;

namespace {

std::filesystem::path mirrorPath()
{
    return testRoot() / "journal-mirror.txt";
}

// The mirror is opened with the first entry of the process, so the variable
// is set before any test runs.
const bool g_mirrorSet = [] {
    std::filesystem::remove(mirrorPath());
    return setenv("KXSIM_JOURNAL", mirrorPath().c_str(), 1) == 0;
}();

std::vector<std::string> readLines(const std::filesystem::path& p)
{
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

}  // namespace

TEST(KxJournal, MirrorFileGetsEveryEntryWithoutSecrets)
{
    ASSERT_TRUE(g_mirrorSet);
    // Only this test's entries count: the journal starts empty, and the mirror
    // (appended to for the whole process, also across --gtest_repeat) is read
    // from where it stands now.
    kxsim_journal_clear();
    const size_t mirrorBefore = readLines(mirrorPath()).size();
    IKXEngine* e = createKXEngine();
    ASSERT_EQ(e->initialize(testRoot().string().c_str(), "none"), 0);
    std::string enc;
    e->encodePassword(enc, 0, "Demo@2024");
    e->loginWithLocation("server.test", 443, "demo", enc.c_str());
    e->joinConference("1000002", 0, "Demo\nUser", "2468", 0);
    kxsim_wait_idle(10000);
    deleteKXEngine(e);
    std::vector<std::string> lines = readLines(mirrorPath());
    ASSERT_GE(lines.size(), mirrorBefore);
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(mirrorBefore));
    EXPECT_EQ(lines, journal());
    ASSERT_GE(lines.size(), 5u);
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("Demo@2024"), std::string::npos) << l;
        EXPECT_EQ(l.find("2468"), std::string::npos) << l;
        EXPECT_EQ(l.find(enc), std::string::npos) << l;
    }
    // A line break in an argument does not split the entry.
    EXPECT_EQ(journalMatching("joinConference(conference_name=1000002, name_type=0, display_name=Demo User").size(), 1u);
}

struct DamagedWorld {
    const char* name;
    const char* text;
    int problems;
    const char* server;  // must still sign in "ann" against this server
};

class KxDamagedWorld : public ::testing::TestWithParam<DamagedWorld> {};

TEST_P(KxDamagedWorld, SkipsWhatItCannotReadAndKeepsTheRest)
{
    const DamagedWorld& c = GetParam();
    const auto dir = testRoot() / c.name;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "talveskrc") << c.text;
    kxsim_journal_clear();
    IKXEngine* e = createKXEngine();
    Recorder rec;
    e->registerEventHandler(&rec);
    ASSERT_EQ(e->initialize(dir.string().c_str(), "talveskrc"), 0);
    EXPECT_EQ(static_cast<int>(journalMatching("world-problem").size()), c.problems);
    std::string enc;
    e->encodePassword(enc, 0, "pw");
    ASSERT_EQ(e->loginWithLocation(c.server, 443, "ann", enc.c_str()), 0);
    EXPECT_TRUE(rec.waitFor("onLoginSucceed user=ann")) << ::testing::PrintToString(rec.lines());
    e->release();
    e->unregisterEventHandler(&rec);
    deleteKXEngine(e);
}

INSTANTIATE_TEST_SUITE_P(
    Files, KxDamagedWorld,
    ::testing::Values(
        DamagedWorld{"clean", "[account.ann]\npassword = pw\n", 0, "any.test"},
        DamagedWorld{"garbage", "\xEF\xBB\xBFnot a pair\n[broken\n[account.ann]\r\npassword = pw\r\n=x\n", 3,
                     "any.test"},
        DamagedWorld{"badNumbers",
                     "[server]\nlatency_ms = soon\nserver_list = ok.test:443, :12, far.test:99999\n"
                     "[media]\nframe_rate = 1000\nscreens = wide\n[account.ann]\npassword = pw\n",
                     3, "any.test"},
        DamagedWorld{"serverForms",
                     "[server]\nreachable = Server.Test\nunreachable = other.test\n[account.ann]\npassword = pw\n", 0,
                     "https://server.test:8443/path"}),
    [](const ::testing::TestParamInfo<DamagedWorld>& i) { return std::string(i.param.name); });
