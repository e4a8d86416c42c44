// The websocket transport against the development server: handshake, frames
// both ways, fragments, closes, binary and oversize messages.
#include <gtest/gtest.h>

#include <libwebsockets.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devserver_process.h"
#include "transport_fixture.h"
#include "../base/wakeups.h"

using namespace em::engine;
using vymtest::DevServer;
using vymtest::Recorder;

namespace {

class Transport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << "development server did not start: " << DevServer::binary();
        client = std::make_unique<EMWebsocketClient>();
        client->setReceiver(&receiver);
    }
    void TearDown() override
    {
        if (client) {
            client->setReceiver(nullptr);
            client->clear();
            client->stop();
        }
    }
    void connectAndWait()
    {
        ASSERT_EQ(client->connect("127.0.0.1", vymtest::channelPath(), server.port), 0);
        ASSERT_TRUE(receiver.waitFor(EM_MSG_WS_CONNECTED)) << "no connection";
        ASSERT_EQ(client->state(), EMWebsocketClient::kConnected);
    }

    DevServer server;
    Recorder receiver;
    std::unique_ptr<EMWebsocketClient> client;
};

TEST(TransportSettings, ConnectArgumentsTable)
{
    EMWebsocketClient c;
    EXPECT_EQ(c.connect("", "/im", 1), 5);
    EXPECT_EQ(c.connect(nullptr, "/im", 1), 5);
    EXPECT_EQ(c.connect("127.0.0.1", "", 1), 5);
    EXPECT_EQ(c.connect("127.0.0.1", nullptr, 1), 5);
    EXPECT_EQ(c.state(), EMWebsocketClient::kIdle);
    EXPECT_EQ(c.host(), "");

    // Port 1 on loopback refuses at once; nothing here needs a server.
    EXPECT_EQ(c.connect("127.0.0.1", "im", 1), 0);
    EXPECT_EQ(c.path(), "/im");
    EXPECT_EQ(c.host(), "127.0.0.1");
    // A second connect keeps the first settings and only asks for a connection.
    EXPECT_EQ(c.connect("10.0.0.1", "/other", 2), 0);
    EXPECT_EQ(c.path(), "/im");
    EXPECT_EQ(c.host(), "127.0.0.1");
    EXPECT_EQ(c.port(), 1);
    EXPECT_EQ(c.connectPort(), 1);
    c.clear();
    EXPECT_EQ(c.state(), EMWebsocketClient::kIdle);
    EXPECT_EQ(c.path(), "");
    c.stop();
}

// While it lives libwebsockets gets no memory, so no context can be made.
class NoLibraryMemory {
public:
    NoLibraryMemory() { lws_set_allocator(&NoLibraryMemory::refuse); }
    ~NoLibraryMemory() { lws_set_allocator(&NoLibraryMemory::plain); }

private:
    static void *refuse(void *ptr, size_t size, const char *)
    {
        if (size)
            return nullptr;
        free(ptr);
        return nullptr;
    }
    // What libwebsockets does by default: realloc, and free for size 0.
    static void *plain(void *ptr, size_t size, const char *)
    {
        if (size)
            return realloc(ptr, size);
        free(ptr);
        return nullptr;
    }
};

TEST(TransportSettings, ContextThatCannotBeMadeIsTriedAgainByTheNextConnect)
{
    EMWebsocketClient c;
    c.stop();
    {
        NoLibraryMemory guard;
        ASSERT_EQ(c.connect("127.0.0.1", "/im", 1), 1);
        // Not "set already": nothing was made, so a reconnect request fails again.
        EXPECT_EQ(c.connect("127.0.0.1", "/im", 1), 1);
        EXPECT_EQ(c.state(), EMWebsocketClient::kIdle);
    }
    EXPECT_EQ(c.connect("127.0.0.1", "/im", 1), 0);
    EXPECT_EQ(c.state(), EMWebsocketClient::kWanted);
    c.clear();
}

struct DefaultPortCase {
    bool secure;
    int port;
    int expected;
};

class TransportDefaultPort : public ::testing::TestWithParam<DefaultPortCase> {};

TEST_P(TransportDefaultPort, PortBelowOneFollowsTheScheme)
{
    EMWebsocketClient c;
    c.stop(); // no connection attempt is needed to see the port chosen
    c.setSecure(GetParam().secure);
    ASSERT_EQ(c.connect("127.0.0.1", "/im", GetParam().port), 0);
    EXPECT_EQ(c.port(), GetParam().port);
    EXPECT_EQ(c.connectPort(), GetParam().expected);
    c.clear();
}

INSTANTIATE_TEST_SUITE_P(Wire, TransportDefaultPort,
                         ::testing::Values(DefaultPortCase{true, 0, 443}, DefaultPortCase{false, 0, 80},
                                           DefaultPortCase{true, -5, 443}, DefaultPortCase{false, -1, 80},
                                           DefaultPortCase{true, 8443, 8443}, DefaultPortCase{false, 8080, 8080}));

TEST(TransportSettings, SendWhileStoppedIsDroppedAndStartTwiceIsRefused)
{
    EMWebsocketClient c;
    EXPECT_TRUE(c.isStarted());
    EXPECT_EQ(c.start(), 1);
    c.stop();
    EXPECT_FALSE(c.isStarted());
    c.stop(); // harmless
    c.sendMsg(vymtest::makeHi("1"));
    EXPECT_EQ(c.queueSize(), 0u);
    EXPECT_EQ(c.start(), 0);
    c.stop();
}

TEST_F(Transport, HandshakeCarriesPathKeySubprotocolHostAndOrigin)
{
    connectAndWait();
    const std::string hs = server.cmd("handshakes");
    EXPECT_NE(hs.find("\"path\":\"/im/v1/channels\""), std::string::npos) << hs;
    EXPECT_NE(hs.find("\"query\":\"apikey=Zk3pQm7vR2xT9bLw4nHc6yJd8sFg1uEo\""), std::string::npos) << hs;
    EXPECT_NE(hs.find("\"sec-websocket-protocol\":\"mirel-protocol\""), std::string::npos) << hs;
    EXPECT_NE(hs.find("\"host\":\"127.0.0.1\""), std::string::npos) << hs;
    EXPECT_NE(hs.find("\"origin\":\"http://127.0.0.1\""), std::string::npos) << hs;
}

TEST_F(Transport, QueuedFramesAreWrittenInOrderAndRepliesArrive)
{
    connectAndWait();
    client->sendMsg(vymtest::makeHi("1"));
    client->sendMsg(vymtest::makeNote("2", 5));
    client->sendMsg(vymtest::makeNote("3", 6));
    ASSERT_EQ(server.cmd("wait note 2 20000").rfind("ok", 0), 0u);
    const std::string frames = server.cmd("frames");
    const size_t hi = frames.find(R"({\"hi\": {\"id\": \"1\", \"ver\": \"0.15.14\", \"ua\": \"Mac OS\", \"dev\": \"dev\", \"lang\": \"Chinese\"}})");
    const size_t n2 = frames.find(R"(\"id\": \"2\")");
    const size_t n3 = frames.find(R"(\"id\": \"3\")");
    ASSERT_NE(hi, std::string::npos) << frames;
    ASSERT_NE(n2, std::string::npos);
    ASSERT_NE(n3, std::string::npos);
    EXPECT_LT(hi, n2);
    EXPECT_LT(n2, n3);
    // The server answers the hello with a ctrl that repeats its id.
    ASSERT_TRUE(receiver.waitForText("\"code\":201"));
    // A frame leaves the queue once its write has returned, which on a busy
    // machine may be after the server has read it and answered.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (client->queueSize() != 0u && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(client->queueSize(), 0u);
}

// Posts from several threads at once, in bursts, each while the loop may be
// asleep, just waking or between its look at the queue and its next sleep:
// every frame leaves at once. A post whose wake-up went missing would wait
// for the loop's own next check (5 s), far beyond the bound here.
TEST_F(Transport, BurstsFromSeveralThreadsAreSentWithoutWaitingForTheNextCheck)
{
    connectAndWait();
    const int kRounds = 40, kThreads = 3;
    size_t expected = 0;
    int id = 100;
    for (int round = 0; round < kRounds; ++round) {
        const int perThread = 1 + round % 3;
        std::vector<std::thread> posters;
        for (int t = 0; t < kThreads; ++t) {
            std::vector<std::string> ids;
            for (int i = 0; i < perThread; ++i)
                ids.push_back(std::to_string(++id));
            posters.emplace_back([this, ids] {
                for (const std::string &i : ids)
                    client->sendMsg(vymtest::makeHi(i));
            });
        }
        for (auto &p : posters)
            p.join();
        expected += size_t(kThreads * perThread);
        ASSERT_TRUE(receiver.waitFor(EM_MSG_WS_RECV_MSG, expected, 4000))
            << "round " << round << ": " << receiver.count(EM_MSG_WS_RECV_MSG) << " of " << expected;
    }
}

TEST_F(Transport, ThreeFragmentsArriveAsOneMessage)
{
    connectAndWait();
    ASSERT_EQ(server.cmd("fragments 3"), "ok");
    const std::string text = R"({"data":{"topic":"grpA","from":"usrBob","seq":1,"content":"one two three four five"}})";
    ASSERT_EQ(server.cmd("send " + text), "ok 1");
    ASSERT_EQ(server.cmd("fragments 1"), "ok");
    ASSERT_EQ(server.cmd("send {\"info\":{\"what\":\"marker\"}}"), "ok 1");
    ASSERT_TRUE(receiver.waitForText("marker"));
    const auto got = receiver.events(EM_MSG_WS_RECV_MSG);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, text);
    EXPECT_EQ(got[0].msg->headroom(), 0);
}

// A reconnect request while the connection stands keeps it: a second
// connection beside it would be left open and never used.
TEST_F(Transport, ReconnectRequestWhileConnectedKeepsTheConnection)
{
    client->setConnectSpacing(50);
    connectAndWait();
    EXPECT_EQ(client->connect("127.0.0.1", vymtest::channelPath(), server.port), 0);
    EXPECT_EQ(client->state(), EMWebsocketClient::kConnected);
    client->sendMsg(vymtest::makeHi("5"));
    ASSERT_TRUE(receiver.waitForText("\"id\":\"5\""));
    EXPECT_EQ(server.cmd("connections"), "ok 1");
    EXPECT_EQ(receiver.count(EM_MSG_WS_CONNECTED), 1u);
    EXPECT_EQ(receiver.count(EM_MSG_WS_DISCONNECTED), 0u);
}

struct CloseCase {
    const char *command;
};

class TransportClose : public Transport, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(TransportClose, LostConnectionIsReportedOnceAndRetried)
{
    connectAndWait();
    ASSERT_EQ(server.cmd(GetParam().command), "ok 1");
    ASSERT_TRUE(receiver.waitFor(EM_MSG_WS_DISCONNECTED));
    // The thread retries by itself; once connected again, still one report.
    ASSERT_TRUE(receiver.waitFor(EM_MSG_WS_CONNECTED, 2, 30000));
    EXPECT_EQ(receiver.count(EM_MSG_WS_DISCONNECTED), 1u);
    EXPECT_EQ(receiver.count(EM_MSG_WS_CONNECTED), 2u);
}

INSTANTIATE_TEST_SUITE_P(Wire, TransportClose, ::testing::Values(CloseCase{"close"}, CloseCase{"drop"}));

TEST_F(Transport, BinaryFramesAreDropped)
{
    connectAndWait();
    ASSERT_EQ(server.cmd("sendbin {\"data\":{\"seq\":1}}"), "ok 1");
    ASSERT_EQ(server.cmd("send {\"info\":{\"what\":\"marker\"}}"), "ok 1");
    ASSERT_TRUE(receiver.waitForText("marker"));
    EXPECT_EQ(receiver.count(EM_MSG_WS_RECV_MSG), 1u);
    EXPECT_EQ(receiver.count(EM_MSG_WS_DISCONNECTED), 0u);
}

TEST_F(Transport, OversizeMessageIsDroppedAndTheConnectionReset)
{
    connectAndWait();
    // Just below the cap: delivered whole.
    ASSERT_EQ(server.cmd("sendbig 4000000"), "ok 1");
    ASSERT_TRUE(receiver.waitForText("grpBig"));
    EXPECT_GT(receiver.events(EM_MSG_WS_RECV_MSG)[0].text.size(), 3990000u);
    // Beyond it: never delivered, the connection is reset.
    ASSERT_EQ(server.cmd("sendbig 17000000"), "ok 1");
    ASSERT_TRUE(receiver.waitFor(EM_MSG_WS_DISCONNECTED));
    EXPECT_EQ(receiver.count(EM_MSG_WS_RECV_MSG), 1u);
}

TEST_F(Transport, LargeFrameGoesOutOnceAndWholeBeforeTheNext)
{
    // Far larger than a socket buffer: libwebsockets sends it in parts; the
    // frame must still arrive once, whole, and before the frame queued after it.
    connectAndWait();
    auto big = std::make_shared<MsgClientPub>("1");
    big->topic = "grpA";
    big->content = std::string(4 * 1024 * 1024, 'z');
    client->sendMsg(big);
    client->sendMsg(vymtest::makeHi("2"));
    ASSERT_EQ(server.cmd("wait hi 1 30000"), "ok 1");
    ASSERT_EQ(server.cmd("wait pub 1 30000"), "ok 1");
    const size_t expected = std::string(R"({"pub": {"id": "1", "topic": "grpA", "content": "", "noecho": true}})").size() +
                            big->content.size();
    EXPECT_EQ(server.cmd("sizes pub"), "sizes [" + std::to_string(expected) + "]");
    const std::string order = server.cmd("sizes");
    // The pub (4 MiB) is recorded before the hi that was queued after it.
    EXPECT_LT(order.find(std::to_string(expected)), order.rfind(','));
}

// The routine lines of the transport are written at message level, so a log
// set to message shows every frame written and every fragment received.
class TransportLogged : public Transport {
protected:
    vymtest::LogCapture logs;
};

TEST_F(TransportLogged, RoutineLinesAreAtMessageLevel)
{
    connectAndWait();
    client->sendMsg(vymtest::makeHi("4"));
    ASSERT_TRUE(receiver.waitForText("\"id\":\"4\""));
    for (const char *line : {"em::engine::EMWebsocketClient::runloop: queue size:",
                             "em::engine::EMWebsocketClient::sendQueue send msg. size:",
                             "em::engine::callback_mirel: LWS_CALLBACK_CLIENT_RECEIVE, final: 1,",
                             "em::engine::callback_mirel: LWS_CALLBACK_CLIENT_WRITEABLE",
                             "em::engine::callback_mirel: LWS_CALLBACK_CLIENT_ESTABLISHED"})
        EXPECT_EQ(logs.levelOf(line), EM_LOG_FLAG_MESSAGE) << line;
}

TEST_F(Transport, ServerWithoutSubprotocolAnswerStillConnects)
{
    // The development server does not name a subprotocol in its answer; the
    // client then talks its only protocol. Frames flow both ways.
    connectAndWait();
    client->sendMsg(vymtest::makeHi("9"));
    ASSERT_TRUE(receiver.waitForText("\"id\":\"9\""));
}

// With nothing to send the transport thread sleeps until a message, a
// connect or the network needs it: neither before its first connect nor on a
// standing connection does it wake on a tick of its own (it did 20 times a
// second). Its queue check every 5 s and libwebsockets' keep-alive ping after
// 6 s of silence may fall into the window once.
TEST_F(Transport, IdleTransportDoesNotTick)
{
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer's own background thread wakes ten times a second
    // and cannot be told apart from ours by /proc; the plain and address
    // sanitizer builds make this check.
    GTEST_SKIP() << "wake-ups are not countable under the thread sanitizer";
#endif
    auto othersOver = [](int ms) {
        const long before = vymtest::wakeUpsOfOtherThreads();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return vymtest::wakeUpsOfOtherThreads() - before;
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(othersOver(1200), 2) << "before connect";
    connectAndWait();
    client->sendMsg(vymtest::makeHi("9"));
    ASSERT_TRUE(receiver.waitForText("\"id\":\"9\""));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(othersOver(1200), 2) << "connected";
    // Still wakes for a message at once.
    client->sendMsg(vymtest::makeHi("10"));
    ASSERT_TRUE(receiver.waitForText("\"id\":\"10\""));
}

} // namespace
