// Pending requests: the table, the timeout sweep, the lost-connection
// rejection and the reply handler of every request kind.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "em_events.h"
#include "em_futures.h"
#include "em_log.h"
#include "em_notifier.h"
#include "em_os.h"
#include "em_reply_handlers.h"
#include "em_storage.h"
#include "wsmessage.h"
#include "wsprotocol.h"

using namespace em::engine;

namespace {

// Drives the pending-request code without a server: JSON text parsed by the real converter serves
// as the replies, and a fake engine records what the reply handlers ask of it. A test wraps a
// handler in a pending reply and either settles it directly or puts it in the table, which gives
// it out by id or rejects it on a sweep or a lost connection. The outcome is then read from the
// events and calls the fake engine holds. Captured log lines go to one list shared by the tests,
// which the fixture empties before each of them.
std::vector<std::string> g_logLines;
std::mutex g_logMutex;

void captureLog(const char *, int, const char *format, va_list args)
{
    // Formatting happens before the lock is taken, so the lock covers only the list. A null result
    // is stored as an empty line, since a std::string must not be built from a null pointer.
    char *text = emFormatV(format, args);
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logLines.push_back(text ? text : "");
    emFree(text);
}

// Stands in for a topic and keeps what the subscribe handler sets on it. Publishing is counted,
// not just flagged, so that a second flush of the queue would show.
class FakeTopic : public EMReplyTopic {
public:
    explicit FakeTopic(int type) : type(type) {}
    int replyTopicType() const override { return type; }
    void setLastServerTime(const std::string &t) override { ts = t; }
    void setAttached(bool a) override { attached = a; }
    void publishQueued() override { ++published; }
    int type;
    std::string ts;
    bool attached = false;
    int published = 0;
};

// Records what the handlers ask of the engine, in order.
class FakeEngine : public EMReplyEngine {
public:
    void postEvent(int id, EMObjectPtr payload) override
    {
        // The table's own thread posts here while the test thread waits, so the lists are changed
        // under the lock and the waiter is woken.
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(EMThreadMsg::create(id, std::move(payload)));
        // Events are also written into the call list, so a test can check their place among the
        // other calls: event 0x30001 becomes "post 0x30001".
        calls.push_back("post " + hex(id));
        cond.notify_all();
    }
    void sendLogin() override { call("sendLogin"); }
    void clearLoginInProgress() override
    {
        loginInProgress = false;
        call("clearLoginInProgress");
    }
    void setLoggedIn() override { call("setLoggedIn"); }
    EMStorage *replyStorage() override { return &storage; }
    void setUserId(const std::string &u) override { call("setUserId " + u); }
    void setToken(const std::string &t) override { token = t; call("setToken"); }
    void attachToMe() override { call("attachToMe"); }
    EMReplyTopic *replyTopic(const std::string &name) override
    {
        auto it = topics.find(name);
        // The pointer leads into the map itself, so the handler changes the very topic the test
        // looks at afterwards. An unknown name gives null.
        return it == topics.end() ? nullptr : &it->second;
    }
    void noteFnToAllTopics() override { call("noteFnToAllTopics"); }

    bool waitEvents(size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Returns at once when enough events are already there, so an event posted before the wait
        // is not missed. The 20 seconds are only an upper bound, after which the result is false.
        return cond.wait_for(lock, std::chrono::seconds(20), [&] { return events.size() >= n; });
    }
    std::vector<EMError> errors()
    {
        // Copies the errors out in posting order while holding the lock; events of other kinds are
        // skipped.
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<EMError> out;
        for (auto &e : events) {
            if (e->id == EM_MSG_NOTIFIER_ERROR_INFO)
                out.push_back(e->payloadAs<EMEventErrorInfo>()->error);
        }
        return out;
    }

    static std::string hex(int id)
    {
        char buf[16];
        std::snprintf(buf, sizeof(buf), "0x%x", id);
        return buf;
    }

    std::mutex mutex;
    std::condition_variable cond;
    std::vector<EMThreadMsgPtr> events;
    std::vector<std::string> calls;
    std::map<std::string, FakeTopic> topics;
    EMMEMStorage storage;
    std::string token;
    // Starts as true so that a test can see a handler clear it.
    bool loginInProgress = true;

private:
    void call(const std::string &c)
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(c);
    }
};

EMServerMessage ctrl(const std::string &json)
{
    EMServerMessage m;
    // These checks do not stop the function: the fatal ASSERT forms need a function returning
    // void, and this one returns the message.
    EXPECT_EQ(EMRestApi::convert(json, m), 0) << json;
    EXPECT_EQ(m.kind, EMServerMessage::kCtrl);
    return m;
}

// Takes ownership of the handler, so callers pass a newly made one and never delete it.
std::unique_ptr<EMPromisedReply> pending(const std::string &id, EMServerMsgHandler *h)
{
    return std::unique_ptr<EMPromisedReply>(
        new EMPromisedReply(id, std::unique_ptr<EMServerMsgHandler>(h)));
}

class FuturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_logLines.clear();
        // The log handler and level belong to the whole process, so TearDown must set them again;
        // otherwise lines from later tests would keep landing in this list.
        emLogSetHandler(captureLog);
        emLogSetLevel(nullptr, 0x3d);
    }
    void TearDown() override
    {
        emLogSetLevel(nullptr, 0x38);
        emLogSetHandler(emLogConsoleHandler);
    }
    bool logged(const std::string &text)
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        for (const std::string &l : g_logLines) {
            if (l.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    FakeEngine engine;
};

} // namespace

// ---- failures: every handler reports its own error type ----

struct FailureCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits or underscores.
    const char *name;
    // A factory and not a ready handler, because the handler needs the engine of the running test,
    // which does not exist yet when the rows are built.
    std::function<EMServerMsgHandler *(EMReplyEngine *)> make;
    int type;
};

class HandlerFailure : public FuturesTest, public ::testing::WithParamInterface<FailureCase> {
};

TEST_P(HandlerFailure, RefusedReplyBecomesErrorOfItsType)
{
    auto reply = pending("7", GetParam().make(&engine));
    EMServerMessage m = ctrl(R"({"ctrl":{"id":"7","topic":"grpA","code":409,"text":"conflict",)"
                             R"("params":{"what":"already subscribed"}}})");
    // Code 409 lies outside 200 to 399, so settling takes the failure path of the handler.
    emSettleReply(*reply, m);
    std::vector<EMError> errors = engine.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].type, GetParam().type);
    EXPECT_EQ(errors[0].msgId, "7");
    EXPECT_EQ(errors[0].code, 409);
    // The control text becomes the message and params.what becomes the reason. The fields after
    // these have no source in the reply and keep their defaults.
    EXPECT_EQ(errors[0].msg, "conflict");
    EXPECT_EQ(errors[0].reason, "already subscribed");
    EXPECT_TRUE(errors[0].action.empty());
    EXPECT_EQ(errors[0].num, 0);
    EXPECT_TRUE(errors[0].args.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HandlerFailure,
    ::testing::Values(
        FailureCase{"login", [](EMReplyEngine *e) { return new LoginMsgHandler(e); }, 4},
        FailureCase{"hi", [](EMReplyEngine *e) { return new HiMsgHandler(e); }, 5},
        FailureCase{"sub", [](EMReplyEngine *e) { return new SubscribeMsgHandler(e, false); }, 6},
        FailureCase{"pub", [](EMReplyEngine *e) { return new PublishMsgHandler(e); }, 7},
        FailureCase{"get", [](EMReplyEngine *e) { return new GetTopicSubsMsgHandler(e); }, 9},
        FailureCase{"set", [](EMReplyEngine *e) { return new SetFnMsgHandler(e); }, 10},
        FailureCase{"del", [](EMReplyEngine *e) { return new DelTopicMsgHandler(e); }, 11}),
    [](const ::testing::TestParamInfo<FailureCase> &i) { return std::string(i.param.name); });

TEST_F(FuturesTest, RefusalWithoutWhatUsesCtrlText)
{
    auto reply = pending("3", new PublishMsgHandler(&engine));
    EMServerMessage m = ctrl(R"({"ctrl":{"id":"3","code":500,"text":"internal error"}})");
    emSettleReply(*reply, m);
    ASSERT_EQ(engine.errors().size(), 1u);
    // Without params.what the reason falls back to the control text, so it is not left empty.
    EXPECT_EQ(engine.errors()[0].reason, "internal error");
}

// Codes 200..399 succeed; 199 and 400 do not.
TEST_F(FuturesTest, SuccessRangeOfCodes)
{
    for (int code : {199, 200, 300, 399, 400}) {
        // A fresh engine for each code keeps the event count at one per reply. The handler used
        // here posts its success event without needing any params, so the code alone decides the
        // outcome.
        FakeEngine e;
        auto reply = pending("1", new GetTopicSubsMsgHandler(&e));
        EMServerMessage m = ctrl(R"({"ctrl":{"id":"1","code":)" + std::to_string(code) + "}}");
        emSettleReply(*reply, m);
        ASSERT_EQ(e.events.size(), 1u) << code;
        bool ok = code >= 200 && code <= 399;
        EXPECT_EQ(e.events[0]->id, ok ? EM_MSG_NOTIFIER_GET_TOPIC_SUB_OK : EM_MSG_NOTIFIER_ERROR_INFO)
            << code;
    }
}

// ---- successes ----

TEST_F(FuturesTest, HiReplyLeadsToLogin)
{
    HiMsgHandler h(&engine);
    EMServerMessage m = ctrl(R"({"ctrl":{"id":"1","code":201,"params":{"ver":"0.15"}}})");
    h.onSucess(m);
    // The exact list also proves that this reply posts no event; the version is only logged.
    EXPECT_EQ(engine.calls, std::vector<std::string>{"sendLogin"});
    EXPECT_TRUE(logged("ver 0.15"));
}

TEST_F(FuturesTest, LoginReplySignsIn)
{
    LoginMsgHandler h(&engine);
    EMServerMessage m = ctrl(R"({"ctrl":{"id":"2","code":200,)"
                             R"("params":{"user":"usrMe","token":"T0ken-Secret"}}})");
    h.onSucess(m);
    // The order is part of the check: the user id and token are set before the login event goes
    // out, so whoever handles that event finds them in place, and attaching to the "me" topic
    // comes last.
    EXPECT_EQ(engine.calls,
              (std::vector<std::string>{"clearLoginInProgress", "setLoggedIn", "setUserId usrMe",
                                        "setToken", "post 0x30001", "attachToMe"}));
    EXPECT_EQ(engine.storage.getOwnUserId(), "usrMe");
    EXPECT_EQ(engine.token, "T0ken-Secret");
    EXPECT_EQ(engine.events[0]->payloadAs<EMEventUserInfo>()->userId, "usrMe");
    EXPECT_FALSE(logged("T0ken-Secret"));  // the token never reaches the log
}

TEST_F(FuturesTest, RefusedLoginAllowsNextLogin)
{
    auto reply = pending("2", new LoginMsgHandler(&engine));
    EMServerMessage m = ctrl(R"({"ctrl":{"id":"2","code":403,"text":"forbidden"}})");
    emSettleReply(*reply, m);
    // A refusal must clear the flag as a success does, or it would stay set after the failed
    // attempt.
    EXPECT_FALSE(engine.loginInProgress);
    ASSERT_EQ(engine.errors().size(), 1u);
    EXPECT_EQ(engine.errors()[0].type, 4);
    EXPECT_EQ(engine.errors()[0].code, 403);
}

struct SubCase {
    const char *name;
    int topicType;  // -1: topic unknown
    bool isNew;
    int event;      // 0: nothing posted
};

class SubscribeReply : public FuturesTest, public ::testing::WithParamInterface<SubCase> {
};

TEST_P(SubscribeReply, PostsByTopicKind)
{
    const SubCase &c = GetParam();
    // With type -1 the map stays empty, so the handler's lookup gives null and it only logs.
    if (c.topicType >= 0)
        engine.topics.emplace("grpA", FakeTopic(c.topicType));
    SubscribeMsgHandler h(&engine, c.isNew);
    EMServerMessage m = ctrl(R"({"ctrl":{"id":"9","topic":"grpA","code":200,"ts":"2026-05-01T00:00:00Z"}})");
    h.onSucess(m);
    if (c.topicType < 0) {
        EXPECT_TRUE(engine.events.empty());
        EXPECT_TRUE(logged("failed to locate topic grpA"));
        return;
    }
    ASSERT_EQ(engine.events.size(), 1u);
    EXPECT_EQ(engine.events[0]->id, c.event);
    // The event for the "me" topic is checked by its id alone; the other two must also carry the
    // request id and topic name.
    if (c.event != EM_MSG_NOTIFIER_ME_SUB_OK) {
        auto info = engine.events[0]->payloadAs<EMEventSubInfo>();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->msgId, "9");
        EXPECT_EQ(info->topic, "grpA");
    }
    const FakeTopic &t = engine.topics.at("grpA");
    // The time comes from the reply's ts field. The queue must be published exactly once for each
    // successful subscription.
    EXPECT_EQ(t.ts, "2026-05-01T00:00:00Z");
    EXPECT_TRUE(t.attached);
    EXPECT_EQ(t.published, 1);
}

// Type 1 leads to the "me" event. For type 4 the isNew flag given to the handler chooses between
// the plain and the new-topic event.
INSTANTIATE_TEST_SUITE_P(
    Topics, SubscribeReply,
    ::testing::Values(SubCase{"unknown", -1, false, 0},
                      SubCase{"me", 1, false, EM_MSG_NOTIFIER_ME_SUB_OK},
                      SubCase{"group", 4, false, EM_MSG_NOTIFIER_TOPIC_SUB_OK},
                      SubCase{"new", 4, true, EM_MSG_NOTIFIER_NEW_TOPIC_SUB_OK}),
    [](const ::testing::TestParamInfo<SubCase> &i) { return std::string(i.param.name); });

struct PubCase {
    const char *name;
    // Either empty or starting with a comma, because it is pasted in right after the code. The row
    // seq17 gives {"ctrl":{"id":"21","code":202,"params":{"seq":17}}}.
    const char *params;
    int seq;  // 0: nothing posted
};

class PublishReply : public FuturesTest, public ::testing::WithParamInterface<PubCase> {
};

TEST_P(PublishReply, SeqDecidesSuccess)
{
    PublishMsgHandler h(&engine);
    EMServerMessage m =
        ctrl(std::string(R"({"ctrl":{"id":"21","code":202)") + GetParam().params + "}}");
    h.onSucess(m);
    // The code 202 is a success in every row, yet without a usable seq the handler posts neither a
    // success nor an error and only logs.
    if (GetParam().seq == 0) {
        EXPECT_TRUE(engine.events.empty());
        EXPECT_TRUE(logged("failed to find seq in the ctrl msg"));
        return;
    }
    ASSERT_EQ(engine.events.size(), 1u);
    EXPECT_EQ(engine.events[0]->id, EM_MSG_NOTIFIER_TOPIC_PUB_OK);
    auto info = engine.events[0]->payloadAs<EMEventPubInfo>();
    EXPECT_EQ(info->msgId, "21");
    EXPECT_EQ(info->seq, GetParam().seq);
}

// Only a positive whole number that fits an int counts as a seq. The huge row is 2^32 + 1, which
// would turn into a believable 1 if it were simply cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Seqs, PublishReply,
    ::testing::Values(PubCase{"seq17", R"(,"params":{"seq":17})", 17},
                      PubCase{"seq0", R"(,"params":{"seq":0})", 0},
                      PubCase{"negative", R"(,"params":{"seq":-4})", 0},
                      PubCase{"text", R"(,"params":{"seq":"17"})", 0},
                      PubCase{"real", R"(,"params":{"seq":17.5})", 0},
                      PubCase{"huge", R"(,"params":{"seq":4294967297})", 0},
                      PubCase{"noParams", "", 0}),
    [](const ::testing::TestParamInfo<PubCase> &i) { return std::string(i.param.name); });

TEST_F(FuturesTest, SetFnGetAndDelReplies)
{
    EMServerMessage m = ctrl(R"({"ctrl":{"id":"5","code":200}})");
    SetFnMsgHandler(&engine).onSucess(m);
    GetTopicSubsMsgHandler(&engine).onSucess(m);
    DelTopicMsgHandler(&engine).onSucess(m);
    // The first two calls both come from the set handler, which posts its event and then tells all
    // topics; the other two handlers post one event each.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"post 0x3000f", "noteFnToAllTopics",
                                                      "post 0x30011", "post 0x30013"}));
}

// ---- the table ----

TEST_F(FuturesTest, PutTakeAndReplace)
{
    EMConcurrentFuturesMap map;
    map.put("1", pending("1", new PublishMsgHandler(&engine)));
    map.put("2", nullptr);  // ignored
    EXPECT_EQ(map.size(), 1u);
    map.put("1", pending("1", new GetTopicSubsMsgHandler(&engine)));  // replaces
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.take("10"), nullptr);  // exact ids only
    auto r = map.take("1");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(map.take("1"), nullptr);  // a second ctrl with the same id finds nothing
    EMServerMessage m = ctrl(R"({"ctrl":{"id":"1","code":200}})");
    emSettleReply(*r, m);
    // Only the second handler's event appears: the replaced request was dropped without reporting
    // an error, and the refused null left no entry behind.
    EXPECT_EQ(engine.calls, std::vector<std::string>{"post 0x30011"});
}

TEST_F(FuturesTest, SweepRejectsAtThirtySeconds)
{
    EMConcurrentFuturesMap map;
    auto r1 = pending("1", new PublishMsgHandler(&engine));
    auto r2 = pending("2", new SubscribeMsgHandler(&engine, false));
    // Read before the moves below, which leave r1 and r2 null. Times are taken relative to it, so
    // the test passes its own clock to sweep and never sleeps.
    uint64_t t0 = r1->created;
    // Made five seconds later, this request reaches the limit of 30000 ms at t0 + 35000.
    r2->created = t0 + 5000;
    map.put("1", std::move(r1));
    map.put("2", std::move(r2));
    map.sweep(t0 + 29999);
    EXPECT_EQ(map.size(), 2u);
    EXPECT_TRUE(engine.events.empty());
    // The limit is inclusive: request 1 is now exactly 30000 ms old and goes, while request 2 is
    // 25000 ms old and stays.
    map.sweep(t0 + 30000);
    EXPECT_EQ(map.size(), 1u);
    std::vector<EMError> errors = engine.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].type, 7);
    EXPECT_EQ(errors[0].msgId, "1");
    EXPECT_EQ(errors[0].code, 504);
    // A timeout leaves the message empty and names itself in the reason, unlike a lost connection,
    // which sets the message to "reject".
    EXPECT_EQ(errors[0].msg, "");
    EXPECT_EQ(errors[0].reason, "timeout");
    map.sweep(t0 + 35000);
    EXPECT_EQ(map.size(), 0u);
    ASSERT_EQ(engine.errors().size(), 2u);
    EXPECT_EQ(engine.errors()[1].type, 6);
}

// Answered at 25 s: the success runs once and the sweep has nothing left.
TEST_F(FuturesTest, LateAnswerIsNotAlsoTimedOut)
{
    EMConcurrentFuturesMap map;
    auto r = pending("8", new PublishMsgHandler(&engine));
    uint64_t t0 = r->created;
    map.put("8", std::move(r));
    // At 25000 ms the entry is still under the limit, so it must survive this sweep and be there
    // to take.
    map.sweep(t0 + 25000);
    auto taken = map.take("8");
    ASSERT_NE(taken, nullptr);
    EMServerMessage m = ctrl(R"({"ctrl":{"id":"8","code":200,"params":{"seq":3}}})");
    emSettleReply(*taken, m);
    // Taking the reply removed it from the table, so a sweep well past the limit cannot reject it
    // a second time.
    map.sweep(t0 + 60000);
    ASSERT_EQ(engine.events.size(), 1u);
    EXPECT_EQ(engine.events[0]->id, EM_MSG_NOTIFIER_TOPIC_PUB_OK);
}

TEST_F(FuturesTest, LostConnectionRejectsEveryEntry)
{
    EMConcurrentFuturesMap map;
    map.put("1", pending("1", new PublishMsgHandler(&engine)));
    map.put("2", pending("2", new GetTopicSubsMsgHandler(&engine)));
    map.put("3", pending("3", new SubscribeMsgHandler(&engine, false)));
    map.rejectAll(503, "disconnected");
    EXPECT_EQ(map.size(), 0u);
    std::vector<EMError> errors = engine.errors();
    ASSERT_EQ(errors.size(), 3u);
    std::vector<int> types;
    for (const EMError &e : errors) {
        EXPECT_EQ(e.code, 503);
        EXPECT_EQ(e.msg, "reject");
        EXPECT_EQ(e.reason, "disconnected");
        types.push_back(e.type);
    }
    // Types 7, 9 and 6 are publish, get and subscribe, the kinds put in under ids 1, 2 and 3.
    EXPECT_EQ(types, (std::vector<int>{7, 9, 6}));  // key order
}

TEST_F(FuturesTest, DropAllReportsNothing)
{
    EMConcurrentFuturesMap map;
    map.put("1", pending("1", new PublishMsgHandler(&engine)));
    map.put("2", pending("2", new LoginMsgHandler(&engine)));
    map.dropAll();
    EXPECT_EQ(map.size(), 0u);
    // A sweep far past the limit shows that the entries are really gone and not just waiting to be
    // reported.
    map.sweep(emNowMs() + 60000);
    EXPECT_TRUE(engine.events.empty());
}

// The table's own thread times a request out once it is 30 seconds old.
TEST_F(FuturesTest, ThreadSweepsOnItsTimer)
{
    EMConcurrentFuturesMap map;
    EXPECT_EQ(map.timerPeriod(), 20);
    ASSERT_EQ(map.start(), 0);
    auto r = pending("4", new HiMsgHandler(&engine));
    // Setting the creation time back makes the request due at the first sweep, so the test need
    // not wait 30 seconds.
    r->created = emNowMs() - EMConcurrentFuturesMap::kTimeoutMs;  // made 30 s ago
    map.put("4", std::move(r));
    map.put("5", pending("5", new HiMsgHandler(&engine)));  // fresh
    ASSERT_TRUE(engine.waitEvents(1));
    // The thread is stopped before the results are read, so no further sweep can change the table
    // or the events meanwhile.
    map.stop();
    std::vector<EMError> errors = engine.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].msgId, "4");
    EXPECT_EQ(errors[0].type, 5);
    // Request 5 is still far from its limit and stays in the table.
    EXPECT_EQ(map.size(), 1u);
}

// The table's timer runs only while requests wait: an idle engine's table
// never wakes its thread.
TEST_F(FuturesTest, TimerRunsOnlyWhileRequestsWait)
{
    // The thread is not started here; calling sweep by hand plays the part of the timer tick.
    EMConcurrentFuturesMap map;
    EXPECT_FALSE(map.timerArmed());
    map.put("6", pending("6", new HiMsgHandler(&engine)));
    EXPECT_TRUE(map.timerArmed());
    map.sweep(emNowMs());  // still waiting: the timer stays on
    EXPECT_TRUE(map.timerArmed());
    // Taking the last entry is not what the test expects to stop the timer; that is checked only
    // after the next sweep has found the table empty.
    EXPECT_TRUE(map.take("6") != nullptr);
    map.sweep(emNowMs());  // the next tick finds nothing to wait for
    EXPECT_FALSE(map.timerArmed());
    // A request put in after the timer stopped must arm it again, or nothing would ever time that
    // request out.
    map.put("7", pending("7", new HiMsgHandler(&engine)));
    EXPECT_TRUE(map.timerArmed());
}
