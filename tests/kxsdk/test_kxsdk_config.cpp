// The engine's own configuration file: written when missing, stored call rate
// kept, hand-written world files never rewritten.
#include "kxsim_recorder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace kxtest;
namespace fs = std::filesystem;

namespace {

fs::path freshFolder(const std::string& name)
{
    const fs::path dir = testRoot() / "config" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// One engine life: initialize in dir, optionally set a rate, report the rate read.
int lifeWithRate(const fs::path& dir, unsigned setRate)
{
    IKXEngine* e = createKXEngine();
    EXPECT_EQ(e->initialize(dir.string().c_str(), "talveskrc"), 0);
    if (setRate)
        EXPECT_EQ(e->setBandwidth(setRate), 0);
    const int rate = e->getBandwidth();
    e->release();
    deleteKXEngine(e);
    return rate;
}

}  // namespace

TEST(KxConfigFile, WrittenWhenMissingSoOnlyTheFirstStartIsAFirstRun)
{
    const fs::path dir = freshFolder("first-run");
    const fs::path file = dir / "talveskrc";
    ASSERT_FALSE(fs::exists(file));
    EXPECT_EQ(lifeWithRate(dir, 2048), 2048);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_NE(readText(file).find("world = built-in"), std::string::npos);
    // Second start: the file is there, the stored rate comes back without being set.
    EXPECT_EQ(lifeWithRate(dir, 0), 2048);
    // The user's later choice is kept over the first-run default.
    EXPECT_EQ(lifeWithRate(dir, 768), 768);
    EXPECT_EQ(lifeWithRate(dir, 0), 768);
    // The demo world stays in force on later starts (its account signs in).
    IKXEngine* e = createKXEngine();
    Recorder rec;
    e->registerEventHandler(&rec);
    ASSERT_EQ(e->initialize(dir.string().c_str(), "talveskrc"), 0);
    EXPECT_EQ(e->loginWithLocation("server.test", 443, "demo", "Demo@2024"), 0);
    e->release();
    e->unregisterEventHandler(&rec);
    deleteKXEngine(e);
}

TEST(KxConfigFile, HandWrittenWorldFileIsNeverRewritten)
{
    const fs::path dir = freshFolder("world");
    const fs::path file = dir / "talveskrc";
    const std::string world = "[server]\nlatency_ms = 5\n[engine]\nbandwidth = 512\n";
    std::ofstream(file, std::ios::binary) << world;
    EXPECT_EQ(lifeWithRate(dir, 0), 512);       // the stored rate of the world file is read
    EXPECT_EQ(lifeWithRate(dir, 4096), 4096);
    EXPECT_EQ(readText(file), world);
}

TEST(KxConfigFile, BadStoredRatesAreIgnored)
{
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"[engine]\nworld = built-in\nbandwidth = 99999999999999999999\n", 1024},
        {"[engine]\nworld = built-in\nbandwidth = -5\n", 1024},
        {"[engine]\nworld = built-in\nbandwidth = 63\n", 1024},
        {"[engine]\nworld = built-in\nbandwidth = 16384\n", 16384},
        {"[engine]\nworld = built-in\nbandwidth = fast\n", 1024},
        {"[engine]\nworld = built-in\n", 1024},
    };
    for (const Case& c : cases) {
        const fs::path dir = freshFolder("bad");
        std::ofstream(dir / "talveskrc", std::ios::binary) << c.text;
        EXPECT_EQ(lifeWithRate(dir, 0), c.expected) << c.text;
    }
}

TEST(KxConfigFile, UnwritableFolderStillInitializes)
{
    const fs::path dir = testRoot() / "config" / "no-such-folder" / "deeper";
    fs::remove_all(testRoot() / "config" / "no-such-folder");
    EXPECT_EQ(lifeWithRate(dir, 2048), 2048);
    EXPECT_FALSE(fs::exists(dir / "talveskrc"));
}
