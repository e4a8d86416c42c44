// Chat and whiteboard texts stay out of the library's log files and console
// output at the default level: a chat text sent and one received through the
// development server, and a whiteboard content sent and received, appear
// neither in mirel1.log/mirel2.log nor on standard output or standard error.
// At debug level the frames are logged whole, with credentials masked.
#include "engine_fixture.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

using namespace em::engine;
using vymtest::EngineTest;

namespace {

const char kChatOut[] = "private-chat-out-7f3a";
const char kChatIn[] = "private-chat-in-19c2";
const char kBoardOut[] = "private-board-out-5d1e";
const char kBoardIn[] = "private-board-in-88b0";

class BoardRecorder : public IEMWBEventHandler {
public:
    void onMessageReciveData(EMMessageBody &m) override
    {
        std::lock_guard<std::mutex> g(lock);
        got.push_back(m.content);
    }
    size_t count()
    {
        std::lock_guard<std::mutex> g(lock);
        return got.size();
    }
    std::mutex lock;
    std::vector<std::string> got;
};

class LogPrivacyTest : public EngineTest {
protected:
    // One chat text and one whiteboard content each way.
    void exchange()
    {
        BoardRecorder board;
        engine->registerWBEventHandler(&board);
        signInAnonymous("Guest", "4242");
        join("grpA");
        const std::string me = engine->getUserInfo().emuserId;

        ASSERT_FALSE(engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "grpA", kChatOut).empty());
        ASSERT_TRUE(rec.waitFor([&] { return !rec.acks.empty(); }));
        ASSERT_FALSE(engine->sendMessage(EM_MESSAGE_CATEGORY_WHITEBOARD, "grpA", kBoardOut).empty());
        ASSERT_EQ(server.cmd("wait pub 2 10000").rfind("ok", 0), 0u);

        const std::string chat = std::string(R"({\"type\":\"txt\",\"data\":\")") + kChatIn +
                                 R"(\",\"data_version\":1})";
        const std::string wb = std::string(R"({\"type\":\"wb\",\"data\":\")") + kBoardIn +
                               R"(\",\"data_version\":1})";
        int seq = 50;
        for (const std::string &content : {chat, wb}) {
            const std::string frame = "send {\"data\":{\"topic\":\"grpA\",\"from\":\"" + me + "\",\"seq\":" +
                                      std::to_string(seq++) + ",\"ts\":\"2026-01-01T00:00:00Z\",\"content\":\"" +
                                      content + "\"}}";
            ASSERT_EQ(server.cmd(frame).rfind("ok", 0), 0u);
        }
        ASSERT_TRUE(rec.waitFor([&] {
            for (const auto &m : rec.received)
                if (m.content == kChatIn)
                    return true;
            return false;
        })) << "chat text not received";
        // The whiteboard recorder has no wake-up of its own: poll it.
        for (int i = 0; i < 2000 && board.count() < 1; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GE(board.count(), 1u) << "whiteboard content not received";
        EXPECT_EQ(board.got[0], kBoardIn);
        engine->unregisterWBEventHandler(&board);
    }

    static std::vector<const char *> secrets() { return {kChatOut, kChatIn, kBoardOut, kBoardIn}; }
};

TEST_F(LogPrivacyTest, DefaultLevelKeepsTextsOutOfFilesAndConsole)
{
    // The console shows the message level too, as it does for a program that
    // does not narrow it; both console streams are captured.
    engine->setConsoleLog(EM_LOG_LEVEL_MESSAGE);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    exchange();
    fflush(stdout);
    fflush(stderr);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    engine->setConsoleLog(EM_LOG_LEVEL_ERROR);
    if (HasFatalFailure())
        return;

    const std::string log = vymtest::readLogs(dataDir);
    for (const char *secret : secrets()) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in the log file";
        EXPECT_EQ(out.find(secret), std::string::npos) << secret << " on standard output";
        EXPECT_EQ(err.find(secret), std::string::npos) << secret << " on standard error";
    }
    // What the lines show instead: kinds, sizes, topics, seqs and ids.
    EXPECT_NE(log.find("recv EM_MSG_WS_RECV_MSG: {data, size: "), std::string::npos);
    EXPECT_NE(log.find(", topic: grpA, seq: 50}"), std::string::npos);
    EXPECT_NE(log.find("sendQueue send msg. size: "), std::string::npos);
    EXPECT_NE(log.find(" {pub, size: "), std::string::npos);
    EXPECT_NE(log.find("em::engine::EMEngine::publish: grpA ("), std::string::npos);
    EXPECT_NE(err.find("recv EM_MSG_WS_RECV_MSG: {data, size: "), std::string::npos);
}

TEST_F(LogPrivacyTest, DebugLevelLogsFramesWholeWithCredentialsMasked)
{
    engine->setLog(EM_LOG_LEVEL_DEBUG, dataDir.c_str(), "mirel", 20971520);
    exchange();
    if (HasFatalFailure())
        return;
    const std::string log = vymtest::readLogs(dataDir);
    for (const char *secret : secrets())
        EXPECT_NE(log.find(secret), std::string::npos) << secret << " missing at debug level";
    // The sign-in reply's session token is masked in the whole frame too.
    EXPECT_NE(log.find("\"token\":\"***\""), std::string::npos);
}

} // namespace
