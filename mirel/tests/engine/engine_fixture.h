// What the engine tests share: a handler that records every event, a fixture
// with an engine made through the exported functions and a development
// server, and helpers that read the server's record of received frames.
#pragma once

#include <gtest/gtest.h>
#include <jansson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "../wire/devserver_process.h"
#include "enginemanager.h"
#include "mirel/em_engine.h"
#include "msgstore.h"
#include "protoengine.h"

namespace vymtest {

// Records every callback; waits are event-driven with generous limits.
class Recorder : public em::engine::IEMEventHandler {
public:
    void onEMError(em::engine::EMError &e) override { add([&] { errors.push_back(e); }); }
    void onLoginSucceed() override
    {
        // The lock is released before the hook runs, so the hook may itself use the recorder or
        // call the engine. The mutex is not recursive, and calling the hook inside add would
        // deadlock as soon as it took the lock.
        add([&] { ++logins; });
        if (onLogin)
            onLogin();
    }
    void onRegister(bool on) override { add([&] { registers.push_back(on); }); }
    void onMessageReciveData(em::engine::EMMessageBody &m) override { add([&] { received.push_back(m); }); }
    void onMessageNotSupported(em::engine::EMMessageBody &m) override { add([&] { notSupported.push_back(m); }); }
    void onAllMessagesReceived(em::engine::EMMessagesReceived &r) override { add([&] { batches.push_back(r); }); }
    void onMessageSendSucceed(em::engine::EMMessageSendBlock &b) override { add([&] { acks.push_back(b); }); }
    void onGroupMemberInfo(em::engine::EMGroupMemberInfo &m) override { add([&] { members.push_back(m); }); }
    void onConversationMemberUpdateSuccessed() override { add([&] { ++memberUpdates; }); }
    void onGroupMemberNameUpdated(em::engine::EMGroupMemberInfo &m) override { add([&] { renamed.push_back(m); }); }
    void onJoinConversationSucceed(em::engine::EMConversationInfo &c) override
    {
        add([&] { joins.push_back(c); });
        if (onJoin)
            onJoin(c);
    }

    // Waits until pred (called under the lock) holds.
    bool waitFor(std::function<bool()> pred, int timeoutMs = 20000)
    {
        // pred is tested before the first wait, so an event recorded earlier still counts. It runs
        // with the lock held and must therefore not call locked() or waitFor(). It is retested
        // when an event is recorded and once more at the timeout, so a state that changes without
        // a callback may be noticed late.
        std::unique_lock<std::mutex> g(lock);
        return cv.wait_for(g, std::chrono::milliseconds(timeoutMs), pred);
    }

    // Returns by value, so a snapshot such as a count or a copied element stays valid after the
    // lock is gone. f must not take the lock again.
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
    std::vector<em::engine::EMMessageBody> notSupported;
    std::vector<em::engine::EMMessagesReceived> batches;
    std::vector<em::engine::EMMessageSendBlock> acks;
    std::vector<em::engine::EMGroupMemberInfo> members;
    int memberUpdates = 0;
    std::vector<em::engine::EMGroupMemberInfo> renamed;
    std::vector<em::engine::EMConversationInfo> joins;
    // Called on the notifier thread after a sign-in is recorded.
    std::function<void()> onLogin;
    // Called on the notifier thread after a join is recorded.
    std::function<void(em::engine::EMConversationInfo &)> onJoin;

private:
    // Every callback records through here: the change is made under the lock, then the waiters are
    // woken after it is released, so they can take it at once to test their condition.
    template <class F> void add(F f)
    {
        {
            std::lock_guard<std::mutex> g(lock);
            f();
        }
        cv.notify_all();
    }
};

// One JSON frame the server received, parsed.
struct Frame {
    std::string method;
    std::string text;
    // Usable only while root is held. Copies of a Frame share both pointers without counting
    // references; the Frames object that built them releases root.
    json_t *body = nullptr;  // borrowed from root
    json_t *root = nullptr;

    // A missing member, a member of another type and an empty text all give an empty string; has()
    // tells a missing one apart.
    std::string str(const char *path) const
    {
        json_t *v = at(path);
        return json_is_string(v) ? json_string_value(v) : std::string();
    }
    // Gives -1 for a missing or non-integer member, which looks the same as a real -1.
    long long integer(const char *path) const
    {
        json_t *v = at(path);
        return json_is_integer(v) ? json_integer_value(v) : -1;
    }
    // A member whose value is JSON null counts as present.
    bool has(const char *path) const { return at(path) != nullptr; }
    // Dotted path inside the message body ("desc.public.fn").
    json_t *at(const char *path) const
    {
        // For "desc.public.fn" the keys are cut at dots 4 and 11: "desc", "public", then "fn",
        // where no further dot ends the loop. A step into something that is no object gives null
        // and stops the walk. Array elements cannot be reached, and the result is borrowed from
        // root.
        json_t *cur = body;
        std::string p = path;
        size_t start = 0;
        while (cur && start <= p.size()) {
            size_t dot = p.find('.', start);
            std::string key = p.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            cur = json_object_get(cur, key.c_str());
            if (dot == std::string::npos)
                break;
            start = dot + 1;
        }
        return cur;
    }
};

// Parses the reply to the server's "frames" command and owns the JSON behind every Frame in its
// list, so it must outlive the frames and pointers taken from it.
class Frames {
public:
    explicit Frames(const std::string &reply)
    {
        const std::string prefix = "frames ";
        // Any other reply leaves the list empty, so a refused command looks like a record without
        // frames.
        if (reply.compare(0, prefix.size(), prefix) != 0)
            return;
        json_error_t err;
        m_array = json_loads(reply.c_str() + prefix.size(), 0, &err);
        if (!json_is_array(m_array))
            return;
        for (size_t i = 0; i < json_array_size(m_array); ++i) {
            json_t *t = json_array_get(m_array, i);
            if (!json_is_string(t))
                continue;
            Frame f;
            f.text = json_string_value(t);
            // Entries starting with '#' are not parsed as JSON; the whole text becomes the method,
            // and body and root stay null.
            if (!f.text.empty() && f.text[0] == '#') {
                f.method = f.text;
                list.push_back(f);
                continue;
            }
            f.root = json_loads(f.text.c_str(), 0, &err);
            // The single member's key names the method and its value is the body:
            // {"sub":{"id":"7"}} gives method "sub" and a body holding id. Anything else is still
            // listed, with its text but an empty method.
            if (json_is_object(f.root) && json_object_size(f.root) == 1) {
                void *it = json_object_iter(f.root);
                f.method = json_object_iter_key(it);
                f.body = json_object_iter_value(it);
            }
            list.push_back(f);
        }
    }
    ~Frames()
    {
        for (auto &f : list)
            if (f.root)
                json_decref(f.root);
        if (m_array)
            json_decref(m_array);
    }
    // A copy would release the same roots a second time.
    Frames(const Frames &) = delete;
    Frames &operator=(const Frames &) = delete;

    // Keeps the order of the record. The pointers lead into list and go stale if it is changed or
    // destroyed.
    std::vector<const Frame *> of(const std::string &method) const
    {
        std::vector<const Frame *> out;
        for (auto &f : list)
            if (f.method == method)
                out.push_back(&f);
        return out;
    }

    std::vector<Frame> list;

private:
    json_t *m_array = nullptr;
};

inline std::string testRoot()
{
    const char *root = getenv("VYM_TEST_ROOT");
    std::string dir = root ? root : "/tmp";
    return dir;
}

// A fresh data folder for one engine.
inline std::string freshDataDir(const std::string &name)
{
    static int counter = 0;
    // The process id separates test programs running at once, the counter the calls within one:
    // "/tmp/engine-321-1", then "/tmp/engine-321-2".
    std::string dir = testRoot() + "/" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    // Creates each parent in turn, as mkdir makes one level only. Starting at 1 skips the leading
    // slash, and folders that already exist just make mkdir fail, which is ignored.
    for (size_t i = 1; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/')
            mkdir(dir.substr(0, i).c_str(), 0700);
    return dir;
}

// The text of the library's log files in a data folder.
inline std::string readLogs(const std::string &dir)
{
    std::string log;
    for (const char *name : {"/mirel1.log", "/mirel2.log"}) {
        FILE *f = fopen((dir + name).c_str(), "r");
        if (!f)
            continue;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            log.append(buf, n);
        fclose(f);
    }
    return log;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs, possibly with
        // engine still null.
        ASSERT_TRUE(server.start({}, 170));
        engine = createEMEngine();
        ASSERT_NE(engine, nullptr);
        manager = static_cast<em::engine::EMEngineManager *>(engine);
        dataDir = freshDataDir("engine");
        ASSERT_EQ(engine->initialize(dataDir.c_str(), nullptr), 0);
        engine->setConsoleLog(em::engine::EM_LOG_LEVEL_ERROR);
        engine->registerEventHandler(&rec);
    }

    void TearDown() override
    {
        // The engine is signed out and deleted while the server still runs and the recorder still
        // exists.
        if (engine) {
            engine->logout();
            engine->unregisterEventHandler(nullptr);
            engine->release();
            deleteEMEngine(engine);
            engine = nullptr;
        }
        server.shutdown();
    }

    int port() const { return server.port; }

    void signInAnonymous(const char *name = "Guest", const char *external = "4242")
    {
        // Counted before the request, so a sign-in that completes at once is not missed, and an
        // earlier one does not satisfy the wait.
        const int before = rec.locked([&] { return rec.logins; });
        ASSERT_EQ(engine->anonymousLogin("127.0.0.1", port(), name, external), 0);
        ASSERT_TRUE(rec.waitFor([&] { return rec.logins > before; })) << "no sign-in";
    }

    void join(const char *group)
    {
        // Any new join ends the wait; its group is not compared.
        const size_t before = rec.locked([&] { return rec.joins.size(); });
        engine->joinNewConversation(group);
        ASSERT_TRUE(rec.waitFor([&] { return rec.joins.size() > before; })) << "no join of " << group;
    }

    // Returns the raw reply, which Frames parses; an empty method asks for the whole record.
    std::string frames(const std::string &method = std::string())
    {
        return server.cmd(method.empty() ? "frames" : "frames " + method);
    }

    // Rows of a conversation by local number, read without marking them read.
    std::vector<em::engine::EMMessageBody> rows(const char *group)
    {
        std::vector<em::engine::EMMessageBody> out;
        const int n = engine->getConversationMessageCount(group);
        // Local numbers start at 1. A number that cannot be read is skipped, so a row's index need
        // not be its number minus 1.
        for (int i = 1; i <= n; ++i) {
            em::engine::EMMessageBody b;
            if (engine->getOneConversationMessage(group, i, b) == 0)
                out.push_back(b);
        }
        return out;
    }

    DevServer server;
    Recorder rec;
    em::engine::IEMEngine *engine = nullptr;
    // The same object as engine, seen as its concrete class; it is not deleted separately.
    em::engine::EMEngineManager *manager = nullptr;
    std::string dataDir;
};

} // namespace vymtest
