// What the home window and the profile dialogs see of the simulated engine:
// the user's feature flags from the world file, the avatar upload's answer
// (accepted or refused by the server) and the local site renamed in a call.

#include <mutex>

#include "kxsim_recorder.h"

using namespace kxtest;

namespace {

// Starts the simulated engine on a small world of two accounts and one meeting, and checks what a
// client is told about its flags, its picture upload and a rename. The fixture writes the world
// file, registers a recorder and initializes the engine; a test then signs in, makes its call and
// waits for an event or for idle before it reads the lists. The callbacks fill these lists while
// the test thread copies them, so one mutex guards both.
class HomeRecorder : public Recorder {
public:
    void onUploadUserImageComplete(const char* path) override
    {
        std::lock_guard<std::mutex> lock(m);
        // A null path is stored as an empty string, because building a std::string from a null
        // pointer is undefined.
        uploads.push_back(path ? path : "");
    }
    void onSiteNameChanged(KXSite& site) override
    {
        std::lock_guard<std::mutex> lock(m);
        renamed.push_back((site.is_local ? "local:" : "remote:") + site.name);
    }
    std::vector<std::string> uploadsSeen()
    {
        // The list is copied under the lock, so the test can compare it while callbacks go on
        // adding.
        std::lock_guard<std::mutex> lock(m);
        return uploads;
    }
    std::vector<std::string> renamesSeen()
    {
        std::lock_guard<std::mutex> lock(m);
        return renamed;
    }

private:
    std::mutex m;
    std::vector<std::string> uploads;
    std::vector<std::string> renamed;
};

// The ann account sets no flag and so shows the defaults. The flo account turns off the six flags
// the tests read, and its upload_image_error is the code the refused upload must report.
const char* kHomeWorld = R"(
[server]
reachable = server.test
latency_ms = 0

[account.ann]
password = Ann#2024
display_name = Ann Lee

[account.flo]
password = Flo#2024
contact_web_page = false
sitename_changeable = false
password_change_enabled = false
self_service_portal = false
camera_enabled = false
audio_switching = false
upload_image_error = 1405

[meeting.5550001]
name = Board
sites = 2
)";

class HomeEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        kxsim_journal_clear();
        dir = testRoot() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // initialize reads it.
        std::ofstream(dir / "talveskrc") << kHomeWorld;
        engine = createKXEngine();
        ASSERT_NE(engine, nullptr);
        ASSERT_EQ(engine->registerEventHandler(&rec), 0);
        ASSERT_EQ(engine->initialize(dir.string().c_str(), "talveskrc"), 0);
    }
    void TearDown() override
    {
        // The recorder stays registered during release and is taken off before the engine is
        // deleted.
        engine->release();
        engine->unregisterEventHandler(&rec);
        deleteKXEngine(engine);
    }
    void signIn(const char* user, const char* password)
    {
        std::string enc;
        engine->encodePassword(enc, 0, password);
        ASSERT_EQ(engine->loginWithLocation("server.test", 443, user, enc.c_str()), 0);
        // A zero from the login call is not taken as signed in; the event is. A failed ASSERT here
        // leaves only this helper, not the test body.
        ASSERT_TRUE(rec.waitFor("onRegister true"));
    }
    std::string writeFile(const char* name)
    {
        const auto p = dir / name;
        std::ofstream(p) << "jpeg";
        return p.string();
    }

    std::filesystem::path dir;
    IKXEngine* engine = nullptr;
    HomeRecorder rec;
};

}  // namespace

TEST_F(HomeEngine, DefaultFlagsAreOn)
{
    signIn("ann", "Ann#2024");
    KXUserInfo u;
    ASSERT_EQ(engine->getUserInfo(u), 0);
    EXPECT_TRUE(u.featureSupport.contactWebPage);
    EXPECT_TRUE(u.featureSupport.sitenameIsChangeable);
    EXPECT_TRUE(u.featureSupport.passwordChangeEnabled);
    EXPECT_TRUE(u.featureSupport.visitSelfServicePortal);
    EXPECT_TRUE(u.featureSupport.cameraEnabled);
    EXPECT_TRUE(u.featureSupport.switchingToAudioConference);
}

TEST_F(HomeEngine, FlagsFromTheWorldFile)
{
    signIn("flo", "Flo#2024");
    KXUserInfo u;
    ASSERT_EQ(engine->getUserInfo(u), 0);
    EXPECT_FALSE(u.featureSupport.contactWebPage);
    EXPECT_FALSE(u.featureSupport.sitenameIsChangeable);
    EXPECT_FALSE(u.featureSupport.passwordChangeEnabled);
    EXPECT_FALSE(u.featureSupport.visitSelfServicePortal);
    EXPECT_FALSE(u.featureSupport.cameraEnabled);
    EXPECT_FALSE(u.featureSupport.switchingToAudioConference);
}

TEST_F(HomeEngine, UploadIsAnsweredWithThePath)
{
    signIn("ann", "Ann#2024");
    const std::string file = writeFile("upload_avatar_temp.jpg");
    ASSERT_EQ(engine->uploadUserImage(file.c_str()), 0);
    ASSERT_EQ(kxsim_wait_idle(10000), 1);
    EXPECT_EQ(rec.uploadsSeen(), std::vector<std::string>{file});
}

TEST_F(HomeEngine, UploadRefusedByTheServer)
{
    signIn("flo", "Flo#2024");
    const std::string file = writeFile("upload_avatar_temp.jpg");
    ASSERT_EQ(engine->uploadUserImage(file.c_str()), 0);
    ASSERT_TRUE(rec.waitFor("onError type=1 code=1405 action=uploadUserImage"));
    // Waiting for idle after the error gives a wrong completion event time to arrive before the
    // list is checked to be empty.
    ASSERT_EQ(kxsim_wait_idle(10000), 1);
    EXPECT_TRUE(rec.uploadsSeen().empty());
}

TEST_F(HomeEngine, RenameInACallRenamesTheLocalSite)
{
    signIn("ann", "Ann#2024");
    ASSERT_EQ(engine->changeDisplayName("Ann Before"), 0);
    ASSERT_EQ(kxsim_wait_idle(10000), 1);
    // Outside a call the new name is accepted, but no site is renamed, so the later list holds
    // just the change made in the call.
    EXPECT_TRUE(rec.renamesSeen().empty());
    ASSERT_EQ(engine->joinConference("5550001", 0, "Ann Lee", "", 0), 0);
    ASSERT_TRUE(rec.waitFor("onParticipant"));
    ASSERT_EQ(engine->changeDisplayName("Ann Renamed"), 0);
    ASSERT_EQ(kxsim_wait_idle(10000), 1);
    EXPECT_EQ(rec.renamesSeen(), std::vector<std::string>{"local:Ann Renamed"});
    KXUserInfo u;
    ASSERT_EQ(engine->getUserInfo(u), 0);
    EXPECT_EQ(u.displayName, "Ann Renamed");
}
