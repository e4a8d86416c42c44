// A flapping connection: the server drops both clients at random moments
// (at least 100 times) while both keep publishing numbered messages. Every
// message must end exactly once, acknowledged or failed, and the server must
// never see one of them twice.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <thread>

#include "engine_fixture.h"

using namespace em::engine;

namespace {

// Publishes numbered messages from two engines while the server keeps cutting their connections,
// then balances the books. Each side has a transport, an engine, a handler that rejoins and counts
// outcomes per id, and a thread that sends. The main thread causes the drops, stops and joins the
// senders, and waits for outstanding outcomes. Only then does it compare the ids handed out with
// the outcomes, and the message texts with the frames the server received.
const char *const kGroup = "grpFlap";

class FlapHandler : public IEMEventHandler {
public:
    explicit FlapHandler(EMEngine *engine) : m_engine(engine) {}

    void onLoginSucceed() override
    {
        // Rejoin on every sign-in, as the application does.
        m_engine->newTopic(kGroup)->subscribe();
        // The lock is taken only after subscribe, so a callback into this handler during that call
        // cannot deadlock on the mutex.
        std::lock_guard<std::mutex> g(lock);
        ++logins;
        cv.notify_all();
    }
    void onJoinConversationSucceed(EMConversationInfo &) override
    {
        std::lock_guard<std::mutex> g(lock);
        ++joins;
        cv.notify_all();
    }
    void onMessageSendSucceed(EMMessageSendBlock &b) override
    {
        std::lock_guard<std::mutex> g(lock);
        // Counting instead of just marking makes a repeated report visible: a second
        // acknowledgement gives 2.
        ++acks[b.msgId];
        cv.notify_all();
    }
    void onEMError(EMError &e) override
    {
        std::lock_guard<std::mutex> g(lock);
        // Only type 7 concerns a single message. Other errors, such as a lost connection, just
        // wake the waiters.
        if (e.type == 7)
            ++failures[e.msgId];
        cv.notify_all();
    }
    bool wait(const std::function<bool()> &pred, int ms)
    {
        std::unique_lock<std::mutex> g(lock);
        return cv.wait_for(g, std::chrono::milliseconds(ms), pred);
    }

    std::mutex lock;
    std::condition_variable cv;
    int logins = 0;
    int joins = 0;
    std::map<std::string, int> acks;
    std::map<std::string, int> failures;

private:
    EMEngine *m_engine;
};

// Member order matters: the engine takes the transport's address and the handler the engine's. A
// Side must therefore stay where it was built. The handler is destroyed first, so it has to be
// unregistered before that.
struct Side {
    std::string user, password;
    EMWebsocketClient transport;
    EMEngine engine{&transport};
    FlapHandler handler{&engine};
    std::map<std::string, std::string> sent; // id -> content
};

TEST(EngineFlapping, EveryMessageEndsExactlyOnce)
{
    vymtest::DevServer server;
    // Up to 45 seconds of drops plus the settling time could outlast the default lifetime of 90
    // seconds.
    ASSERT_TRUE(server.start({}, 120));
    const char *root = getenv("VYM_TEST_ROOT");
    const std::string folder = root ? root : "/tmp";

    Side sides[2];
    sides[0].user = "alice";
    sides[0].password = "alice-pw";
    sides[1].user = "bob";
    sides[1].password = "bob-pw";
    for (Side &s : sides) {
        s.transport.setConnectSpacing(100);
        ASSERT_EQ(s.engine.initialize(folder.c_str(), "talveskemrc"), 0);
        s.engine.setConsoleLog(3);
        s.engine.registerEventHandler(&s.handler);
        ASSERT_EQ(s.engine.login("127.0.0.1", server.port, "basic", s.user.c_str(), s.password.c_str()), 0);
        ASSERT_TRUE(s.handler.wait([&] { return s.handler.joins >= 1; }, 20000));
    }

    std::atomic<bool> sending{true};
    std::vector<std::thread> senders;
    for (Side &s : sides) {
        senders.emplace_back([&s, &sending] {
            int n = 0;
            while (sending.load()) {
                // The closing semicolon keeps the search for duplicates exact: without it
                // "n:bob:1" would also be found inside "n:bob:12".
                const std::string content = "n:" + s.user + ":" + std::to_string(++n) + ";";
                const std::string id = s.engine.sendMessage(kGroup, content);
                // An empty id means the message was not accepted, so no outcome is owed. An
                // outcome may arrive before its id is stored here, which is harmless because the
                // two are compared only after the senders have ended.
                if (!id.empty()) {
                    std::lock_guard<std::mutex> g(s.handler.lock);
                    s.sent[id] = content;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }

    // The fixed seed repeats the sequence of pauses, though not the exact moment at which a drop
    // meets a message.
    std::mt19937 rng(20261212);
    std::uniform_int_distribution<int> pause(40, 200);
    int drops = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(45);
    while (drops < 100 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(rng)));
        const std::string r = server.cmd("drop");
        // "ok 0" means that no connection was there to cut, so it does not count towards the 100.
        if (r.rfind("ok ", 0) == 0 && r != "ok 0")
            ++drops;
    }
    sending = false;
    for (auto &t : senders)
        t.join();
    EXPECT_GE(drops, 100);

    // Both settle: every id they were given is acknowledged or failed.
    for (Side &s : sides) {
        const bool settled = s.handler.wait(
            [&] {
                // The senders have ended, so the list is final. An id with both outcomes passes
                // here but fails below, where 1 + 1 is not 1.
                for (auto &m : s.sent)
                    if (s.handler.acks.count(m.first) + s.handler.failures.count(m.first) == 0)
                        return false;
                return true;
            },
            45000);
        EXPECT_TRUE(settled) << s.user;
        std::lock_guard<std::mutex> g(s.handler.lock);
        size_t acked = 0, failed = 0;
        for (auto &m : s.sent) {
            const int a = s.handler.acks.count(m.first) ? s.handler.acks[m.first] : 0;
            const int f = s.handler.failures.count(m.first) ? s.handler.failures[m.first] : 0;
            EXPECT_EQ(a + f, 1) << s.user << " id " << m.first << " acks " << a << " failures " << f;
            acked += size_t(a);
            failed += size_t(f);
        }
        for (auto &a : s.handler.acks)
            EXPECT_TRUE(s.sent.count(a.first)) << "acknowledged id that was never sent: " << a.first;
        printf("%s: %zu sent, %zu acknowledged, %zu failed, %d sign-ins\n", s.user.c_str(), s.sent.size(), acked,
               failed, s.handler.logins);
        // If every message had failed, the sums above would still be right, so at least one must
        // have got through.
        EXPECT_GT(acked, 0u);
    }

    // The server never received one message twice.
    const std::string pubs = server.cmd("frames pub", 60000);
    for (Side &s : sides) {
        for (auto &m : s.sent) {
            const size_t first = pubs.find(m.second);
            // A text that is absent is no error: the message may have failed before it reached the
            // server.
            if (first != std::string::npos)
                EXPECT_EQ(pubs.find(m.second, first + 1), std::string::npos) << "published twice: " << m.second;
        }
    }
    for (Side &s : sides) {
        s.engine.logout();
        s.engine.unregisterEventHandler(&s.handler);
        s.transport.clear();
        s.transport.stop();
    }
}

} // namespace
