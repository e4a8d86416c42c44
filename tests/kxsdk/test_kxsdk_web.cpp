// Where the simulated server's web pages live: the signed-in user's web prefix
// and the third-party authorisation address, from the world file, the
// environment or the demo world; and peers called by their user id.
#include "kxsim_recorder.h"

using namespace kxtest;

namespace {

// Remembers the customizedH5UrlPrefix of the latest login and leaves all other recording to
// Recorder.
class PrefixRecorder : public Recorder {
public:
    void onLoginSucceed(KXUserInfo& u) override
    {
        {
            // The inner block stores the prefix and drops the lock before the base handler runs,
            // so this mutex is not held while Recorder does its own work.
            std::lock_guard<std::mutex> lock(m_prefixMutex);
            m_prefix = u.customizedH5UrlPrefix;
        }
        Recorder::onLoginSucceed(u);
    }
    std::string prefix()
    {
        std::lock_guard<std::mutex> lock(m_prefixMutex);
        return m_prefix;
    }

private:
    std::mutex m_prefixMutex;
    std::string m_prefix;
};

struct WebCase {
    const char* name;
    std::string server;       // [server] lines of the world file; "-": no file (the demo world)
    const char* envPrefix;    // KXSIM_WEB_PREFIX, nullptr: unset
    const char* envAuth;      // KXSIM_AUTH_SERVER, nullptr: unset
    std::string prefix;
    std::string auth;
};

// Appended after the [server] lines of a case, so it has to open with a section header of its own;
// otherwise its keys would fall into [server]. The user_id 3001 is the number PeerCalledByUserId
// dials.
const std::string kAccounts = "[account.ann]\npassword = Ann#2024\n[thirdparty]\nsupported = wechat\n"
                              "[contact.carl]\ndisplay_name = Carl\nuser_id = 3001\n";

class KxWeb : public ::testing::TestWithParam<WebCase> {};

}  // namespace

TEST_P(KxWeb, PrefixAndAuthorisationAddress)
{
    // Both variables are set or removed before the engine exists, so values inherited from the
    // shell cannot decide a case.
    const WebCase& c = GetParam();
    if (c.envPrefix)
        setenv("KXSIM_WEB_PREFIX", c.envPrefix, 1);
    else
        unsetenv("KXSIM_WEB_PREFIX");
    if (c.envAuth)
        setenv("KXSIM_AUTH_SERVER", c.envAuth, 1);
    else
        unsetenv("KXSIM_AUTH_SERVER");
    const std::filesystem::path dir = testRoot() / (std::string("web-") + c.name);
    std::filesystem::create_directories(dir);
    const bool demo = c.server == "-";
    if (!demo)
        std::ofstream(dir / "talveskrc") << c.server << "\n" << kAccounts;
    IKXEngine* e = createKXEngine();
    PrefixRecorder rec;
    e->registerEventHandler(&rec);
    // The demo case writes no file and names one that does not exist; initialize must still return
    // 0.
    ASSERT_EQ(e->initialize(dir.string().c_str(), demo ? "no-such-file" : "talveskrc"), 0);
    // Asked before any login, so the address cannot depend on a signed-in user. Host and port come
    // from the arguments unless a source overrides them, and "WeChat" appears in lower case in the
    // path.
    EXPECT_EQ(e->getThirdPartyAuthorizationUrl("server.test", 8443, "WeChat"), c.auth);
    std::string pwd;
    e->encodePassword(pwd, 0, demo ? "Demo@2024" : "Ann#2024");
    ASSERT_EQ(e->loginWithLocation("server.test", 443, demo ? "demo" : "ann", pwd.c_str()), 0);
    // The login result arrives through the handler, so the prefix is read only after this event.
    ASSERT_TRUE(rec.waitFor("onRegister true"));
    EXPECT_EQ(rec.prefix(), c.prefix);
    e->release();
    // The recorder lives on this stack frame and has to be unregistered before it is destroyed.
    e->unregisterEventHandler(&rec);
    deleteKXEngine(e);
    // The environment belongs to the whole process; clearing it keeps later tests independent of
    // this case.
    unsetenv("KXSIM_WEB_PREFIX");
    unsetenv("KXSIM_AUTH_SERVER");
}

INSTANTIATE_TEST_SUITE_P(
    Sources, KxWeb,
    ::testing::Values(
        WebCase{"worldKeys", "[server]\nweb_prefix = http://127.0.0.1:9/h5/\nauth_server = http://127.0.0.1:9", "http://env/h5",
                nullptr, "http://127.0.0.1:9/h5", "http://127.0.0.1:9/oauth/wechat/authorize?appid=kxsim"},
        WebCase{"serverDefaults", "[server]\nlatency_ms = 5", nullptr, nullptr, "https://server.test/h5",
                "https://server.test:8443/oauth/wechat/authorize?appid=kxsim"},
        WebCase{"environment", "[server]\nlatency_ms = 5", "http://127.0.0.1:7/h5", "http://127.0.0.1:7",
                "http://127.0.0.1:7/h5", "http://127.0.0.1:7/oauth/wechat/authorize?appid=kxsim"},
        WebCase{"noServerSection", "", "http://127.0.0.1:8/h5", nullptr, "http://127.0.0.1:8/h5",
                "https://server.test:8443/oauth/wechat/authorize?appid=kxsim"},
        WebCase{"demoWorld", "-", nullptr, nullptr, "http://127.0.0.1:17802/h5",
                "http://127.0.0.1:17802/oauth/wechat/authorize?appid=kxsim"}),
    [](const ::testing::TestParamInfo<WebCase>& i) { return std::string(i.param.name); });

class KxWebCall : public EngineTest {
protected:
    std::string worldText() const override { return "[server]\nlatency_ms = 5\nring_ms = 50\n" + kAccounts; }
};

TEST_F(KxWebCall, PeerCalledByUserId)
{
    signIn();
    ASSERT_EQ(engine->joinConference("3001", 0, "Ann", "", 1), 0);
    ASSERT_TRUE(rec.waitFor("onCallPeerConnected"));
    const std::vector<std::string> connected = rec.matching("onCallConnected");
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_NE(connected[0].find("peer=Carl"), std::string::npos);
    EXPECT_EQ(engine->leaveConference(), 0);
    EXPECT_TRUE(rec.waitFor("onCallEnd"));
}

TEST_F(KxWebCall, UnknownUserIdIsNoPeer)
{
    signIn();
    // No contact has the id 3002, yet the join itself returns 0; the failure shows only as
    // onCallEnd without a connected peer.
    ASSERT_EQ(engine->joinConference("3002", 0, "Ann", "", 1), 0);
    ASSERT_TRUE(rec.waitFor("onCallEnd"));
    EXPECT_TRUE(rec.matching("onCallPeerConnected").empty());
}
