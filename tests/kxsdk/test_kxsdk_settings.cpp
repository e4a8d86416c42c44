// What the settings pages rely on in the simulated engine: several devices of
// each kind, getters that mirror setters, and the read-back of the settings
// without a getter.
#include <cstdlib>
#include <string>

#include "kxsim_recorder.h"

using namespace kxtest;

namespace {

// Reads a setting back as text. A failed read becomes "<error>", which keeps it apart from a
// setting that is legitimately empty, such as virtualBackground when none is in use.
std::string setting(const char* name)
{
    char buf[256] = {};
    return kxsim_setting(name, buf, sizeof buf) == 0 ? std::string(buf) : std::string("<error>");
}

class SeveralDevicesTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The variable must be set before the base SetUp(), so that the engine started there
        // already sees it.
        setenv("KXSIM_DEVICES", "several", 1);
        EngineTest::SetUp();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        // Removed only after the base teardown, so that later tests in the same process do not
        // inherit the extra devices.
        unsetenv("KXSIM_DEVICES");
    }
};

}  // namespace

TEST_F(SeveralDevicesTest, DefaultFirstBuiltInCurrent)
{
    const std::vector<KXDevice> mics = engine->getDevices(KX_DEVICE_MIC);
    ASSERT_EQ(mics.size(), 3u);
    EXPECT_EQ(mics[0].name, "System Default Microphone");
    EXPECT_EQ(mics[1].name, "Simulated Microphone");
    // The current microphone is entry 1 of the list, not entry 0, so callers cannot assume that
    // the first device listed is the one in use.
    EXPECT_EQ(engine->getDevice(KX_DEVICE_MIC).name, "Simulated Microphone");
    EXPECT_EQ(engine->getDevices(KX_DEVICE_SPEAKER).size(), 3u);
    const std::vector<KXDevice> cameras = engine->getDevices(KX_DEVICE_CAMERA);
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(engine->getDevice(KX_DEVICE_CAMERA).name, "Simulated Camera");
    // Every id is distinct across kinds.
    EXPECT_NE(cameras[0].id, cameras[1].id);
    ASSERT_EQ(engine->setDevice(KX_DEVICE_CAMERA, cameras[1].id), 0);
    // The setting holds the device id as decimal text, hence the std::to_string().
    EXPECT_EQ(setting("camera"), std::to_string(cameras[1].id));
}

TEST_F(EngineTest, GettersMirrorSetters)
{
    ASSERT_EQ(engine->enableHD(true), 0);
    EXPECT_TRUE(engine->HDEnabled());
    ASSERT_EQ(engine->setBandwidth(3072), 0);
    EXPECT_EQ(engine->getBandwidth(), 3072);
    ASSERT_EQ(engine->setBeautifyFace(4), 0);
    EXPECT_EQ(engine->getBeautifyFace(), 4);
    ASSERT_EQ(engine->setEnhanceBrightness(12), 0);
    EXPECT_EQ(engine->getEnhanceBrightness(), 12);
    ASSERT_EQ(engine->enableNoiseSuppression(0), 0);
    EXPECT_EQ(setting("noiseSuppression"), "0");
    ASSERT_EQ(engine->enableNoiseSuppression(2), 0);
    EXPECT_EQ(setting("noiseSuppression"), "2");
    // A refused background leaves the one in use.
    ASSERT_EQ(engine->enableVirtualBackground("blur"), 17);  // needs the AI module
    EXPECT_EQ(setting("virtualBackground"), "");
    // Loading the module is what changes the outcome: the same "blur" request was refused with 17
    // before it and returns 0 after it.
    ASSERT_EQ(engine->loadAIModule("/opt/models"), 0);
    ASSERT_EQ(engine->enableVirtualBackground("blur"), 0);  // no picture needed
    EXPECT_EQ(setting("virtualBackground"), "blur");
    ASSERT_EQ(engine->enableVirtualBackground("/no/such/picture.png"), KX_ERR_INVALID_PARAMETER);
    EXPECT_EQ(setting("virtualBackground"), "blur");
    // An empty name is a valid request that switches the background off, unlike the missing
    // picture above, which is refused and leaves "blur" in place.
    ASSERT_EQ(engine->enableVirtualBackground(""), 0);
    EXPECT_EQ(setting("virtualBackground"), "");
    ASSERT_EQ(engine->enablePreview(true), 0);
    EXPECT_EQ(setting("preview"), "true");
    ASSERT_EQ(engine->enablePreview(false), 0);
}

TEST_F(EngineTest, SettingReadBackRefusesBadRequests)
{
    // The text needs five bytes, four digits and the terminator, but only two are available. The
    // call must fail rather than return a shortened value.
    char small[2] = {};
    EXPECT_NE(kxsim_setting("bandwidth", small, sizeof small), 0);  // "1024" does not fit
    char buf[64] = {};
    EXPECT_NE(kxsim_setting("noSuchSetting", buf, sizeof buf), 0);
    EXPECT_NE(kxsim_setting(nullptr, buf, sizeof buf), 0);
    EXPECT_NE(kxsim_setting("bandwidth", nullptr, 10), 0);
    // The bandwidth still reads 1024 after the refused requests, which also shows that the
    // failures above came from their arguments and not from the engine.
    EXPECT_EQ(setting("bandwidth"), "1024");
}

// A plain TEST without the EngineTest fixture, so no engine is created here. It relies on earlier
// tests in the process having deleted theirs.
TEST(SimSettingsNoEngine, ReadBackNeedsAnEngine)
{
    char buf[16] = {};
    EXPECT_NE(kxsim_setting("bandwidth", buf, sizeof buf), 0);
}
