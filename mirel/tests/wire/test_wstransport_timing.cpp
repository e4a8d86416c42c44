// Transport behaviour that depends on its fixed intervals: connection attempts
// spaced 5 s apart, and frames given up after 15 s. The waits are generous;
// only lower bounds (which never depend on machine speed) are checked.
#include <gtest/gtest.h>

#include <memory>

#include "devserver_process.h"
#include "transport_fixture.h"

using namespace em::engine;
using vymtest::DevServer;
using vymtest::Recorder;

namespace {

class TransportTiming : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        client = std::make_unique<EMWebsocketClient>();
        client->setReceiver(&receiver);
    }
    void TearDown() override
    {
        client->setReceiver(nullptr);
        client->clear();
        client->stop();
    }

    vymtest::LogCapture logs;
    DevServer server;
    Recorder receiver;
    std::unique_ptr<EMWebsocketClient> client;
};

TEST_F(TransportTiming, RefusedConnectIsRetriedNoMoreOftenThanEveryFiveSeconds)
{
    ASSERT_EQ(server.cmd("refuse on"), "ok");
    ASSERT_EQ(client->connect("127.0.0.1", vymtest::channelPath(), server.port), 0);
    ASSERT_TRUE(logs.waitFor("LWS_CALLBACK_CLIENT_CONNECTION_ERROR", 2, 30000)) << logs.all();
    const auto attempts = logs.lines("state: 1 -> 2");
    ASSERT_GE(attempts.size(), 2u);
    for (size_t i = 1; i < attempts.size(); ++i)
        EXPECT_GE(attempts[i].first - attempts[i - 1].first, 4800u); // log stamps trail the attempts a little
    // A connection that was never established reports no loss.
    EXPECT_EQ(receiver.count(EM_MSG_WS_DISCONNECTED), 0u);

    ASSERT_EQ(server.cmd("refuse off"), "ok");
    ASSERT_TRUE(receiver.waitFor(EM_MSG_WS_CONNECTED, 1, 30000));
    EXPECT_EQ(receiver.count(EM_MSG_WS_DISCONNECTED), 0u);
}

TEST_F(TransportTiming, FrameQueuedBeforeTheConnectionIsReportedWhenItStands)
{
    client->sendMsg(vymtest::makeHi("1"));
    ASSERT_EQ(client->connect("127.0.0.1", vymtest::channelPath(), server.port), 0);
    ASSERT_TRUE(receiver.waitFor(EM_MSG_WS_CONNECTED));
    ASSERT_TRUE(receiver.waitFor(EM_MSG_WS_SEND_MSG_TIMEOUT));
    const auto given = receiver.events(EM_MSG_WS_SEND_MSG_TIMEOUT);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].msg->getId(), "1");
    EXPECT_EQ(given[0].msg->getMethod(), "hi");
    // Frames queued once connected go out; the given-up one never did.
    client->sendMsg(vymtest::makeHi("2"));
    ASSERT_EQ(server.cmd("wait hi 1 20000"), "ok 1");
    const std::string frames = server.cmd("frames hi");
    EXPECT_NE(frames.find(R"(\"id\": \"2\")"), std::string::npos) << frames;
    EXPECT_EQ(frames.find(R"(\"id\": \"1\")"), std::string::npos) << frames;
}

TEST_F(TransportTiming, FrameNeverWrittenIsGivenUpAfterFifteenSeconds)
{
    ASSERT_EQ(server.cmd("refuse on"), "ok");
    ASSERT_EQ(client->connect("127.0.0.1", vymtest::channelPath(), server.port), 0);
    const uint64_t queuedAt = emNowMs();
    client->sendMsg(vymtest::makeNote("7", 3));
    ASSERT_TRUE(receiver.waitFor(EM_MSG_WS_SEND_MSG_TIMEOUT, 1, 40000));
    const auto given = receiver.events(EM_MSG_WS_SEND_MSG_TIMEOUT);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].msg->getId(), "7");
    EXPECT_GE(given[0].atMs - queuedAt, 15000u);
    EXPECT_EQ(client->queueSize(), 0u);
}

} // namespace
