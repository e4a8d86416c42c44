// An application handler that records what the engine reports, and a
// fixture with a development server and an initialised engine.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devserver_process.h"
#include "emengine.h"

namespace vymtest {

// Records engine callbacks under one mutex so that a test thread can block until an expected event
// has arrived. Callbacks change the record through add, which also wakes waiters; wait tests its
// predicate under the same mutex, and locked runs assertions there. The fixture starts a server
// process, builds a transport and an engine on top of it, and registers the handler before a test
// signs in and joins. Tear-down signs out, unregisters the handler and destroys the engine before
// it stops the transport.
class Handler : public em::engine::IEMEventHandler {
public:
    void onEMError(em::engine::EMError &e) override { add([&] { errors.push_back(e); }); }
    void onLoginSucceed() override { add([&] { ++logins; }); }
    void onRegister(bool up) override { add([&] { registers.push_back(up); }); }
    void onMessageReciveData(em::engine::EMMessageBody &b) override { add([&] { received.push_back(b); }); }
    void onAllMessagesReceived(em::engine::EMMessagesReceived &r) override { add([&] { batches.push_back(r); }); }
    void onMessageSendSucceed(em::engine::EMMessageSendBlock &b) override { add([&] { acks.push_back(b); }); }
    void onJoinConversationSucceed(em::engine::EMConversationInfo &c) override
    {
        add([&] { joins.push_back(c.converSationId); });
    }
    void onConversationIndication(em::engine::EMConversationInfo &c) override
    {
        add([&] { indications.push_back(c.converSationId); });
    }

    // Waits until pred (called under the lock) holds.
    bool wait(const std::function<bool()> &pred, int timeoutMs = 30000)
    {
        std::unique_lock<std::mutex> g(lock);
        // The predicate is tested before blocking, so an event recorded earlier is not missed;
        // false means it still failed at the time-out. It must not call locked or wait itself,
        // because the mutex is not recursive.
        return cv.wait_for(g, std::chrono::milliseconds(timeoutMs), pred);
    }
    template <class F> auto locked(F f)
    {
        std::lock_guard<std::mutex> g(lock);
        return f();
    }

    std::mutex lock;
    std::condition_variable cv;
    std::vector<em::engine::EMError> errors;
    int logins = 0;
    std::vector<bool> registers;
    std::vector<em::engine::EMMessageBody> received;
    std::vector<em::engine::EMMessagesReceived> batches;
    std::vector<em::engine::EMMessageSendBlock> acks;
    std::vector<std::string> joins;
    std::vector<std::string> indications;

private:
    template <class F> void add(F f)
    {
        std::lock_guard<std::mutex> g(lock);
        f();
        cv.notify_all();
    }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here skips the test body but not TearDown, which is why that one checks
        // both pointers for null.
        ASSERT_TRUE(server.start()) << DevServer::binary();
        const char *root = getenv("VYM_TEST_ROOT");
        folder = root ? root : "/tmp";
        transport = std::make_unique<em::engine::EMWebsocketClient>();
        engine = std::make_unique<em::engine::EMEngine>(transport.get());
        ASSERT_EQ(engine->initialize(folder.c_str(), "talveskemrc"), 0);
        engine->registerEventHandler(&handler);
    }
    void TearDown() override
    {
        if (engine) {
            engine->logout();
            engine->unregisterEventHandler(&handler);
            engine.reset();
        }
        if (transport) {
            transport->clear();
            transport->stop();
        }
    }
    bool signInAnonymously()
    {
        // A return of 0 only means that the attempt was started; the outcome arrives later through
        // the handler.
        if (engine->anonymous_login("127.0.0.1", server.port, "Guest", "1001") != 0)
            return false;
        return handler.wait([&] { return handler.logins >= 1; });
    }
    bool join(const std::string &group)
    {
        em::engine::EMTopic *t = engine->newTopic(group);
        t->subscribe();
        // Joins are searched by name and never cleared, so joining the same group a second time
        // succeeds at once on the old record.
        return handler.wait([&] {
            for (auto &j : handler.joins)
                if (j == group)
                    return true;
            return false;
        });
    }
    // The frames of one kind the server received, as one JSON array text.
    std::string frames(const std::string &method) { return server.cmd("frames " + method); }

    // Members are destroyed in reverse order: engine, transport, handler, and the server process
    // last.
    DevServer server;
    std::string folder;
    Handler handler;
    std::unique_ptr<em::engine::EMWebsocketClient> transport;
    std::unique_ptr<em::engine::EMEngine> engine;
};

} // namespace vymtest
