// A messaging server that restarts during a call or sends frames meant to
// hurt: the engine signs in again, rejoins, ends every pending message once,
// and keeps the process alive.
#include <set>
#include <map>
#include <thread>

#include "engine_fixture.h"
#include "wstransport.h"

using namespace em::engine;
using vymtest::DevServer;

namespace {

class EngineRestart : public vymtest::EngineTest {
protected:
    void SetUp() override
    {
        vymtest::EngineTest::SetUp();
        // The retry spacing is shortened for the test; its growth and jitter stay.
        EMWebsocketClient::instance().setConnectSpacing(200);
    }
    void TearDown() override
    {
        vymtest::EngineTest::TearDown();
        EMWebsocketClient::instance().setConnectSpacing(EMWebsocketClient::kConnectSpacingMs);
    }

    // The outcome of every own message: acknowledged or reported failed.
    // Called with the recorder's lock held (inside a wait's condition).
    std::map<std::string, int> outcomesLocked()
    {
        std::map<std::string, int> n;
        for (auto &a : rec.acks)
            ++n[a.msgId];
        for (auto &e : rec.errors)
            if (e.type == 7)
                ++n[e.msgId];
        return n;
    }
    std::map<std::string, int> outcomes()
    {
        return rec.locked([&] { return outcomesLocked(); });
    }
};

struct RestartCase {
    const char *what;
    bool account; // signed in with a password, else as a guest
};

class EngineRestartOf : public EngineRestart, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(EngineRestartOf, ServerKilledAndRestartedMidCallRecovers)
{
    const char *group = "grpRestart";
    rec.onLogin = [this, group] { engine->joinNewConversation(group); };
    if (GetParam().account) {
        const int before = rec.locked([&] { return rec.logins; });
        ASSERT_EQ(engine->login("127.0.0.1", port(), "basic", "alice", "alice-pw"), 0);
        ASSERT_TRUE(rec.waitFor([&] { return rec.logins > before; })) << "no sign-in";
    } else {
        signInAnonymous("Restart Guest");
    }
    ASSERT_TRUE(rec.waitFor([&] { return !rec.joins.empty(); }));
    const std::string before = engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, group, "before the restart");
    ASSERT_TRUE(rec.waitFor([&] { return outcomesLocked().count(before) > 0; }));

    const int port = server.port;
    server.kill9();
    // Written while the server is gone: it must end, not stay "sending".
    const std::string during = engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, group, "while the server is down");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    // A new process on the same port: it knows none of the old tokens.
    const int logins = rec.locked([&] { return rec.logins; });
    const size_t joins = rec.locked([&] { return rec.joins.size(); });
    DevServer restarted;
    ASSERT_TRUE(restarted.start({"--ws-port", std::to_string(port)}, 170));
    ASSERT_EQ(restarted.port, port);
    ASSERT_TRUE(rec.waitFor([&] { return rec.logins > logins && rec.joins.size() > joins; }, 30000))
        << "no sign-in and join after the restart";
    // The token sign-in was refused and the first sign-in's way was taken.
    const std::string logins2 = restarted.cmd("frames login") + restarted.cmd("frames acc");
    EXPECT_NE(logins2.find(GetParam().account ? "basic" : "anonymous"), std::string::npos) << logins2;
    EXPECT_EQ(rec.locked([&] {
                  int loginErrors = 0;
                  for (auto &e : rec.errors)
                      loginErrors += e.type == 4;
                  return loginErrors;
              }),
              0);

    const std::string after = engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, group, "after the restart");
    ASSERT_TRUE(rec.waitFor([&] {
        auto n = outcomesLocked();
        return n.count(during) && n.count(after);
    }, 30000));
    auto n = outcomes();
    EXPECT_EQ(n[before], 1);
    EXPECT_EQ(n[during], 1);
    EXPECT_EQ(n[after], 1);
    EXPECT_TRUE(rec.locked([&] {
        for (auto &a : rec.acks)
            if (a.msgId == after)
                return true;
        return false;
    })) << "the message after the restart was not acknowledged";
    EXPECT_NE(restarted.cmd("frames pub").find("after the restart"), std::string::npos);
    restarted.shutdown();
}

INSTANTIATE_TEST_SUITE_P(Engine, EngineRestartOf,
                         ::testing::Values(RestartCase{"guest", false}, RestartCase{"account", true}),
                         [](const ::testing::TestParamInfo<RestartCase> &i) { return std::string(i.param.what); });

// While the server is down the attempts are spaced further and further
// apart, never a tight loop.
TEST_F(EngineRestart, AttemptsWhileTheServerIsDownBackOff)
{
    signInAnonymous();
    const std::string logPath = dataDir;
    server.kill9();
    std::this_thread::sleep_for(std::chrono::milliseconds(6000));
    const std::string log = vymtest::readLogs(logPath);
    size_t attempts = 0;
    for (size_t at = log.find("state: 1 -> 2"); at != std::string::npos; at = log.find("state: 1 -> 2", at + 1))
        ++attempts;
    // With 200 ms doubling to 1.6 s: about six in six seconds; a fixed
    // 200 ms spacing would give thirty, a 20 ms loop hundreds.
    EXPECT_GE(attempts, 3u);
    EXPECT_LE(attempts, 10u);
}

struct HostileCase {
    const char *what;
    std::string frame;
};

std::vector<HostileCase> hostileCases()
{
    std::string ab = "{\"data\":{\"topic\":\"grpHostile\",\"from\":\"usrBob\",\"seq\":1,\"content\":\"";
    ab += std::string(1000000, 'A') + std::string(1000000, 'B') + "\"}}";
    std::string nested = std::string(1000000, '[') + std::string(1000000, ']');
    std::string raw = std::string(1000000, 'A') + std::string(1000000, 'B');
    return {{"repeated_text_data", ab}, {"repeated_text_raw", raw}, {"nested_array", nested}};
}

class EngineHostile : public EngineRestart, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(EngineHostile, FrameNeitherEndsTheProcessNorTheChat)
{
    const char *group = "grpHostile";
    rec.onLogin = [this, group] { engine->joinNewConversation(group); };
    signInAnonymous();
    ASSERT_TRUE(rec.waitFor([&] { return !rec.joins.empty(); }));
    ASSERT_EQ(server.cmd("send " + GetParam().frame, 60000).rfind("ok", 0), 0u);
    // Still talking afterwards, on this connection or a new one.
    const std::string id = engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, group, "still here");
    ASSERT_TRUE(rec.waitFor([&] {
        for (auto &a : rec.acks)
            if (a.msgId == id)
                return true;
        return false;
    }, 30000));
    // And after the server drops the connection it comes back.
    const size_t joins = rec.locked([&] { return rec.joins.size(); });
    ASSERT_EQ(server.cmd("drop").rfind("ok", 0), 0u);
    ASSERT_TRUE(rec.waitFor([&] { return rec.joins.size() > joins; }, 30000));
}

INSTANTIATE_TEST_SUITE_P(Engine, EngineHostile, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase> &i) { return std::string(i.param.what); });

// Small frames of a hostile server, each with what it must not do: make a
// topic without a name, or show a message of no conversation.
struct OddFrameCase {
    const char *what;
    const char *frame;
};

class EngineOddFrame : public EngineRestart, public ::testing::WithParamInterface<OddFrameCase> {};

TEST_P(EngineOddFrame, NamesNoTopicAndShowsNothing)
{
    const char *group = "grpOdd";
    rec.onLogin = [this, group] { engine->joinNewConversation(group); };
    signInAnonymous();
    ASSERT_TRUE(rec.waitFor([&] { return !rec.joins.empty(); }));
    ASSERT_EQ(server.cmd("clear"), "ok");
    ASSERT_EQ(server.cmd(std::string("send ") + GetParam().frame).rfind("ok", 0), 0u);
    // A message after it shows the engine has handled the odd one.
    // (From a member: a message of someone unknown waits for the member list.)
    const std::string me = engine->getUserInfo().emuserId;
    const std::string marker = R"({"data":{"topic":"grpOdd","from":")" + me +
                               R"(","seq":77,"content":"{\"type\":\"txt\",\"data\":\"marker\",\"data_version\":1}"}})";
    ASSERT_EQ(server.cmd("send " + marker).rfind("ok", 0), 0u);
    ASSERT_TRUE(rec.waitFor([&] {
        for (auto &m : rec.received)
            if (m.seq == 77)
                return true;
        return false;
    }));
    rec.locked([&] {
        EXPECT_EQ(rec.received.size(), 1u);
        for (auto &m : rec.received)
            EXPECT_FALSE(m.groupId.empty());
        return 0;
    });
    vymtest::Frames subs(frames("sub"));
    for (const auto *f : subs.of("sub"))
        EXPECT_FALSE(f->str("topic").empty()) << f->text;
}

INSTANTIATE_TEST_SUITE_P(
    Engine, EngineOddFrame,
    ::testing::Values(OddFrameCase{"pres_src_number", R"({"pres":{"topic":"me","what":"msg","src":5}})"},
                      OddFrameCase{"pres_src_missing", R"({"pres":{"topic":"me","what":"msg"}})"},
                      OddFrameCase{"pres_src_empty", R"({"pres":{"topic":"me","what":"msg","src":""}})"},
                      OddFrameCase{"data_without_topic",
                                   R"({"data":{"topic":"","from":"usrBob","seq":5,"content":"{\"type\":\"txt\",\"data\":\"x\",\"data_version\":1}"}})"}),
    [](const ::testing::TestParamInfo<OddFrameCase> &i) { return std::string(i.param.what); });

} // namespace
