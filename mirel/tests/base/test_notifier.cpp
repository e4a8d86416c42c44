// Event delivery to handlers, the batch counter and the in-memory storage.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "em_events.h"
#include "em_log.h"
#include "em_notifier.h"
#include "em_storage.h"
#include "wsmessage.h"

using namespace em::engine;

namespace {

// Runs once before the first test and removes the log handler, so the engine's records don't mix
// with the test output.
class Quiet : public ::testing::Environment {
public:
    void SetUp() override { emLogSetHandler(nullptr); }
};
// The variable exists only to make the registration run during static initialisation, before the
// tests start. GoogleTest takes ownership of the object.
const auto *g_quiet = ::testing::AddGlobalTestEnvironment(new Quiet);

// Writes every callback as one line of text.
class Recorder : public IEMEventHandler {
public:
    // Fields that were left unset print as nothing after the equals sign, so the expected lines
    // also prove that no stray value was filled in.
    void onEMError(EMError &e) override
    {
        add("error type=" + std::to_string(e.type) + " id=" + e.msgId + " code=" +
            std::to_string(e.code) + " msg=" + e.msg + " reason=" + e.reason);
    }
    void onLoginSucceed() override { add("login"); }
    void onRegister(bool up) override { add(std::string("register ") + (up ? "1" : "0")); }
    void onMessageReciveData(EMMessageBody &b) override
    {
        add("data num=" + std::to_string(b.num) + " group=" + b.groupId + " seq=" +
            std::to_string(b.seq) + " content=" + b.content + " from=" + b.from +
            " time=" + b.time + " status=" + std::to_string(b.status) + " type=" +
            std::to_string(b.type) + " msgId=" + b.msgId);
    }
    void onAllMessagesReceived(EMMessagesReceived &r) override
    {
        add("batch group=" + r.groupId + " count=" + std::to_string(r.count) + " seq=" +
            std::to_string(r.seq));
    }
    void onMessageSendSucceed(EMMessageSendBlock &s) override
    {
        add("sent msgId=" + s.msgId + " seq=" + std::to_string(s.seq) + " num=" +
            std::to_string(s.num));
    }
    void onGroupMemberInfo(EMGroupMemberInfo &m) override { add("member " + member(m)); }
    void onConversationIndication(EMConversationInfo &c) override { add("indication " + conv(c)); }
    void onConversationSubsInfo(EMGroupMemberInfo &m) override { add("subs " + member(m)); }
    void onConversationMemberUpdateSuccessed() override { add("members-updated"); }
    void onJoinConversationSucceed(EMConversationInfo &c) override { add("joined " + conv(c)); }

    // Swaps the list out under the lock, so each call returns only the lines added since the
    // previous one. Tests use this to check one step at a time.
    std::vector<std::string> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
    // Waits until at least n lines are present and returns false after 20 seconds. The lines stay
    // in the list for take(). The predicate is checked before sleeping, so lines that arrived
    // earlier count too.
    bool waitCount(size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cond.wait_for(lock, std::chrono::seconds(20), [&] { return lines.size() >= n; });
    }

    // add() reads this without the lock, so set it before an event can reach the recorder.
    std::function<void()> during;  // runs inside every callback

private:
    static std::string member(const EMGroupMemberInfo &m)
    {
        return "group=" + m.groupId + " name=" + m.name + " user=" + m.emuserId + " kx=" +
               m.kxuserId + " image=" + m.imageUrl + " online=" + std::to_string(m.online);
    }
    static std::string conv(const EMConversationInfo &c)
    {
        return "name=" + c.converSationName + " id=" + c.converSationId + " type=" +
               std::to_string(c.groupType) + " online=" + std::to_string(c.online);
    }
    void add(const std::string &line)
    {
        // The hook runs before the lock is taken, so a hook that blocks doesn't hold up take() or
        // waitCount() on another thread. The line is recorded only after the hook has returned.
        if (during)
            during();
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
        cond.notify_all();
    }
    // Guards lines, and is the mutex that cond waits with.
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<std::string> lines;
};

// Builds one member record. An empty kx leaves the "data" key out altogether, which covers the
// case of a missing photo entry. The "type" value is there to show that it doesn't leak into the
// delivered record.
Subscription member(const std::string &user, const std::string &fn, const std::string &kx,
                    bool online)
{
    Subscription s;
    s.user = user;
    s.pub.fn = fn;
    if (!kx.empty())
        s.pub.photo["data"] = kx;
    s.pub.photo["type"] = "ignored";
    s.online = online;
    return s;
}

// Describes one event and the lines each handler must record for it. The message is built by a
// function, so it is created only when its test runs. An empty expected list means that no
// callback may be made.
struct EventCase {
    const char *name;
    std::function<EMThreadMsgPtr()> make;
    std::vector<std::string> expected;
};

std::vector<EventCase> eventCases()
{
    return {
        {"error",
         [] {
             // The msg field is left unset and has to arrive as an empty string.
             EMError e;
             e.type = 7;
             e.msgId = "12";
             e.code = 504;
             e.reason = "timeout";
             return EMThreadMsg::create(EM_MSG_NOTIFIER_ERROR_INFO,
                                        std::make_shared<EMEventErrorInfo>(e));
         },
         {"error type=7 id=12 code=504 msg= reason=timeout"}},
        {"user_info",
         [] {
             return EMThreadMsg::create(EM_MSG_NOTIFIER_USER_INFO,
                                        std::make_shared<EMEventUserInfo>("usrMe"));
         },
         {"login"}},
        {"sub_updated",
         [] {
             return EMThreadMsg::create(EM_MSG_NOTIFIER_TOPIC_SUB_UPDATED,
                                        std::make_shared<MsgTopicInfo>("grpA"));
         },
         {"members-updated"}},
        {"group_data",
         [] {
             // A topic that starts with "grp" is delivered with type=0, while the "usr" topic in
             // the next case gives type=1. No message id or count is supplied, so both are
             // reported as 0.
             auto d = std::make_shared<MsgServerData>();
             d->topic = "grpMeeting";
             d->from = "usrB";
             d->ts = "2026-01-01T10:00:00.000Z";
             d->content = "hello";
             d->seq = 5;
             return EMThreadMsg::create(EM_MSG_NOTIFIER_TOPIC_MSG_INFO, d);
         },
         {"data num=0 group=grpMeeting seq=5 content=hello from=usrB "
          "time=2026-01-01T10:00:00.000Z status=1 type=0 msgId=0"}},
        {"private_data",
         [] {
             // The time is left unset here and has to stay empty in the record.
             auto d = std::make_shared<MsgServerData>();
             d->topic = "usrPeer";
             d->from = "usrPeer";
             d->content = "psst";
             d->seq = 2;
             return EMThreadMsg::create(EM_MSG_NOTIFIER_TOPIC_MSG_INFO, d);
         },
         {"data num=0 group=usrPeer seq=2 content=psst from=usrPeer time= status=1 type=1 "
          "msgId=0"}},
        {"batch_end",
         [] {
             // A negative count is passed on as it is, not turned into zero.
             auto n = std::make_shared<MsgClientNote>("1");
             n->topic = "grpA";
             n->count = -1;
             return EMThreadMsg::create(EM_MSG_NOTIFIER_TOPIC_MSG_RECV, n);
         },
         {"batch group=grpA count=-1 seq=0"}},
        {"pub_ok",
         [] {
             return EMThreadMsg::create(EM_MSG_NOTIFIER_TOPIC_PUB_OK,
                                        std::make_shared<EMEventPubInfo>("33", 17));
         },
         {"sent msgId=33 seq=17 num=0"}},
        {"sub_ok",
         [] {
             // The request id "4" doesn't show up in the record. Only the topic does, as the
             // conversation id, together with online=1.
             return EMThreadMsg::create(EM_MSG_NOTIFIER_TOPIC_SUB_OK,
                                        std::make_shared<EMEventSubInfo>("4", "grpMeeting"));
         },
         {"joined name= id=grpMeeting type=1 online=1"}},
        {"sub_info",
         [] {
             // The display name comes from pub.fn and the kx value from the photo's "data" entry.
             // The group stays empty because the subscription names no topic.
             return EMThreadMsg::create(EM_MSG_NOTIFIER_TOPIC_SUB_INFO,
                                        std::make_shared<Subscription>(
                                            member("usrC", "Carol", "kx9", true)));
         },
         {"member group= name=Carol user=usrC kx=kx9 image= online=1"}},
        {"sub_info_admin",
         [] {
             // Differs from the previous case in its display name, its user and its missing photo
             // data. The member is online, yet nothing may be delivered for it.
             return EMThreadMsg::create(EM_MSG_NOTIFIER_TOPIC_SUB_INFO,
                                        std::make_shared<Subscription>(
                                            member("usrA", "Talvesk IM Admin", "", true)));
         },
         {}},
        {"new_topic",
         [] {
             // A newly announced topic is reported with online=0, unlike the confirmed
             // subscription above with online=1.
             auto p = std::make_shared<EMEventPRES>();
             p->topic = "usrNew";
             return EMThreadMsg::create(EM_MSG_NOTIFIER_NEW_TOPIC_IND, p);
         },
         {"indication name= id=usrNew type=1 online=0"}},
        {"members_without_admin",
         [] {
             // One message with three members turns into one callback for each member that is
             // passed on. The middle one is left out, the other two keep their order, and both
             // take their group from the topic of the message.
             auto m = std::make_shared<MsgServerMeta>();
             m->topic = "grpA";
             m->subs.push_back(member("usrB", "Bob", "kx1", true));
             m->subs.push_back(member("usrA", "Talvesk IM Admin", "kx0", true));
             m->subs.push_back(member("usrD", "Dora", "", false));
             return EMThreadMsg::create(EM_MSG_NOTIFIER_TOPIC_SUBS_INFO, m);
         },
         {"subs group=grpA name=Bob user=usrB kx=kx1 image= online=1",
          "subs group=grpA name=Dora user=usrD kx= image= online=0"}},
        {"connected", [] { return EMThreadMsg::create(EM_MSG_WS_CONNECTED); }, {"register 1"}},
        {"disconnected", [] { return EMThreadMsg::create(EM_MSG_WS_DISCONNECTED); }, {"register 0"}},
        // Events that reach nobody.
        {"timer", [] { return EMThreadMsg::create(EM_MSG_TIMER); }, {}},
        {"me_sub_ok", [] { return EMThreadMsg::create(EM_MSG_NOTIFIER_ME_SUB_OK); }, {}},
        {"set_fn_ok", [] { return EMThreadMsg::create(EM_MSG_NOTIFIER_SET_FN_OK); }, {}},
        {"get_sub_ok", [] { return EMThreadMsg::create(EM_MSG_NOTIFIER_GET_TOPIC_SUB_OK); }, {}},
        {"del_ok", [] { return EMThreadMsg::create(EM_MSG_NOTIFIER_DEL_TOPIC_MSG_OK); }, {}},
        {"pres", [] { return EMThreadMsg::create(EM_MSG_NOTIFIER_PRES_IND); }, {}},
        {"new_topic_sub_ok",
         [] {
             // Carries a complete payload, so the silence is due to the event's kind and not to
             // missing data.
             return EMThreadMsg::create(EM_MSG_NOTIFIER_NEW_TOPIC_SUB_OK,
                                        std::make_shared<EMEventSubInfo>("5", "new"));
         },
         {}},
        {"unknown", [] { return EMThreadMsg::create(0x30004); }, {}},
        // A payload of the wrong kind is not delivered (and does not crash).
        {"wrong_payload",
         [] {
             // The message kind calls for MsgServerData, but the payload is an EMEventPubInfo, so
             // the notifier has to check the type before using it.
             return EMThreadMsg::create(EM_MSG_NOTIFIER_TOPIC_MSG_INFO,
                                        std::make_shared<EMEventPubInfo>("1", 1));
         },
         {}},
        {"missing_payload", [] { return EMThreadMsg::create(EM_MSG_NOTIFIER_ERROR_INFO); }, {}},
    };
}

} // namespace

class NotifierEvent : public ::testing::TestWithParam<EventCase> {
};

// Delivery to two handlers: each gets its own record, in registration order.
TEST_P(NotifierEvent, DeliversRecords)
{
    EMEventNotifier notifier;
    Recorder a, b;
    notifier.registerEventHandler(&a);
    notifier.registerEventHandler(nullptr);  // ignored
    notifier.registerEventHandler(&b);
    // process() delivers on the calling thread, so the notifier needn't be started and the records
    // are complete when it returns. Both handlers are served from the same message.
    notifier.process(GetParam().make());
    EXPECT_EQ(a.take(), GetParam().expected);
    EXPECT_EQ(b.take(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Events, NotifierEvent, ::testing::ValuesIn(eventCases()),
                         [](const ::testing::TestParamInfo<EventCase> &info) {
                             // Uses the case name as the test name, so names have to be unique and
                             // hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(Notifier, UnregisterRemovesEveryOccurrenceOrAll)
{
    EMEventNotifier notifier;
    Recorder a, b;
    notifier.registerEventHandler(&a);
    notifier.registerEventHandler(&b);
    // Registers the same handler a second time, with the other one in between. A single unregister
    // call further down has to remove both entries.
    notifier.registerEventHandler(&a);
    notifier.process(EMThreadMsg::create(EM_MSG_WS_CONNECTED));
    EXPECT_EQ(a.take().size(), 2u);  // duplicates are possible
    EXPECT_EQ(b.take().size(), 1u);
    notifier.unregisterEventHandler(&a);
    notifier.process(EMThreadMsg::create(EM_MSG_WS_CONNECTED));
    EXPECT_TRUE(a.take().empty());
    EXPECT_EQ(b.take().size(), 1u);
    // Null means all handlers when unregistering, whereas registering null is ignored.
    notifier.unregisterEventHandler(nullptr);
    EXPECT_EQ(notifier.handlerCount(), 0u);
    notifier.process(EMThreadMsg::create(EM_MSG_WS_CONNECTED));
    EXPECT_TRUE(b.take().empty());
}

// A handler that unregisters another one from inside a callback does not
// break the walk, and the removed one is not called afterwards.
TEST(Notifier, ListChangedInsideCallbackIsSafe)
{
    EMEventNotifier notifier;
    Recorder a, b;
    // Runs on the thread that is delivering, so the call must not wait for the delivery in
    // progress: it would be waiting for itself. Handler a is registered first, which means b is
    // removed before its turn comes.
    a.during = [&] { notifier.unregisterEventHandler(&b); };
    notifier.registerEventHandler(&a);
    notifier.registerEventHandler(&b);
    notifier.process(EMThreadMsg::create(EM_MSG_WS_CONNECTED));
    EXPECT_EQ(a.take().size(), 1u);
    EXPECT_TRUE(b.take().empty());
}

// Events run on the notifier thread in queue order: the data of a batch
// precede its end.
TEST(Notifier, ThreadDeliversInQueueOrder)
{
    EMEventNotifier notifier;
    Recorder r;
    notifier.registerEventHandler(&r);
    ASSERT_EQ(notifier.start(), 0);
    std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> onCaller{false};
    // Set after start() but before the first post, so no callback can run while the hook is being
    // assigned. It notes whether a callback ever runs on the posting thread.
    r.during = [&] {
        if (std::this_thread::get_id() == caller)
            onCaller = true;
    };
    for (int i = 1; i <= 3; ++i) {
        auto d = std::make_shared<MsgServerData>();
        d->topic = "grpA";
        d->seq = i;
        notifier.postMsg(EM_MSG_NOTIFIER_TOPIC_MSG_INFO, d);
    }
    auto n = std::make_shared<MsgClientNote>("1");
    n->topic = "grpA";
    n->count = 3;
    notifier.postMsg(EM_MSG_NOTIFIER_TOPIC_MSG_RECV, n);
    // Three data records and one batch end make four lines. Waiting for them before stop() keeps
    // the test independent of what stop() does with events still in the queue.
    ASSERT_TRUE(r.waitCount(4));
    notifier.stop();
    std::vector<std::string> lines = r.take();
    // Has to be an assertion that ends the test, because the lines below are reached by index.
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(lines[static_cast<size_t>(i)].find("seq=" + std::to_string(i + 1)),
                  std::string::npos);
    EXPECT_EQ(lines[3], "batch group=grpA count=3 seq=0");
    EXPECT_FALSE(onCaller);
}

// Unregistering from another thread waits for the delivery in progress, so
// the handler can be destroyed as soon as unregisterEventHandler returns.
TEST(Notifier, UnregisterWaitsForDeliveryInProgress)
{
    EMEventNotifier notifier;
    Recorder r;
    std::mutex gateMutex;
    std::condition_variable gate;
    // Both flags are guarded by gateMutex. The callback sets inside, and the test sets open.
    bool inside = false, open = false;
    std::atomic<bool> callbackDone{false};
    r.during = [&] {
        std::unique_lock<std::mutex> lock(gateMutex);
        inside = true;
        gate.notify_all();
        // Waiting releases gateMutex, so the test thread can see inside and later set open. Until
        // then the notifier thread is held in the middle of a delivery.
        gate.wait(lock, [&] { return open; });
        callbackDone = true;
    };
    notifier.registerEventHandler(&r);
    ASSERT_EQ(notifier.start(), 0);
    notifier.postMsg(EM_MSG_WS_CONNECTED);
    {
        std::unique_lock<std::mutex> lock(gateMutex);
        // Makes sure the callback has begun before the other thread starts. Otherwise the handler
        // could be removed before its delivery, and callbackDone would stay false.
        ASSERT_TRUE(gate.wait_for(lock, std::chrono::seconds(20), [&] { return inside; }));
    }
    std::atomic<bool> doneWhenReturned{false};
    std::thread other([&] {
        notifier.unregisterEventHandler(&r);
        // Samples the flag right after the call returns. It is true only if the callback got past
        // the gate first, which is the wait being tested.
        doneWhenReturned = callbackDone.load();
    });
    // If the pause is too short the test still passes, it just no longer exercises the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let it reach the lock
    {
        std::lock_guard<std::mutex> lock(gateMutex);
        open = true;
        gate.notify_all();
    }
    // Joining first makes sure doneWhenReturned has its final value when it is checked.
    other.join();
    notifier.stop();
    EXPECT_TRUE(doneWhenReturned);
}

TEST(Notifier, PostWhileStoppedIsDropped)
{
    EMEventNotifier notifier;
    Recorder r;
    notifier.registerEventHandler(&r);
    // Posted before start(). Had it been queued, "register 1" would come ahead of "register 0" in
    // the list checked below.
    notifier.postMsg(EM_MSG_WS_CONNECTED);
    ASSERT_EQ(notifier.start(), 0);
    notifier.postMsg(EM_MSG_WS_DISCONNECTED);
    ASSERT_TRUE(r.waitCount(1));
    notifier.stop();
    EXPECT_EQ(r.take(), std::vector<std::string>{"register 0"});
    EXPECT_EQ(notifier.timerPeriod(), 20);
    EXPECT_STREQ(notifier.tag(), "[mirel::EMEventNotifier]");
}

TEST(DataCounter, CompleteOnceThenReset)
{
    EMDataCounter c;
    EXPECT_EQ(c.expected, -1);
    EXPECT_FALSE(c.allReceived());  // nothing announced
    // Counting without an announced number must not complete a batch, because expected is still
    // -1.
    c.incDataCount();
    EXPECT_FALSE(c.allReceived());
    // Clears the stray count from above. If it were kept, the batch of two would be complete after
    // one more record.
    c.reset();
    c.setExpectedDataCount(2);
    c.incDataCount();
    EXPECT_FALSE(c.allReceived());
    c.incDataCount();
    EXPECT_TRUE(c.allReceived());
    // The successful check resets the counter itself, so one batch is reported complete only once.
    // The next two lines confirm the reset: expected is back at -1 and received at 0.
    EXPECT_FALSE(c.allReceived());
    EXPECT_EQ(c.expected, -1);
    EXPECT_EQ(c.received, 0);
    c.setExpectedDataCount(0);  // an empty batch is complete at once
    EXPECT_TRUE(c.allReceived());
}

// Of the calls made here, only the own user id is remembered. The others return fixed answers,
// which is why null topics can be passed.
TEST(MemStorage, FixedAnswers)
{
    EMMEMStorage s;
    EXPECT_EQ(s.getOwnUserId(), "");
    s.setOwnUserId("usrMe");
    EXPECT_EQ(s.getOwnUserId(), "usrMe");
    s.setOwnUserId("usrOther");
    EXPECT_EQ(s.getOwnUserId(), "usrOther");
    EXPECT_TRUE(s.registerTopic(nullptr));
    EXPECT_EQ(s.updateTopic(nullptr), 1);
    // The pair of zeros stands for a topic with no sequence numbers stored.
    EXPECT_EQ(s.lastSeq(nullptr), std::make_pair(0, 0));
    EXPECT_TRUE(s.markRead(nullptr, 3));
    EXPECT_TRUE(s.markRecv(nullptr, 3));
    Subscription sub;
    EXPECT_EQ(s.memberAdded(nullptr, sub), 0);
    EXPECT_TRUE(s.memberChanged(nullptr, sub));
    EXPECT_EQ(s.memberNew(nullptr, sub), 0);
    EXPECT_TRUE(s.memberRemoved(nullptr, sub));
    GetQuery q;
    EMStorageRange r = s.cachedRange(q);
    EXPECT_EQ(r.low + r.high + r.count, 0);
    MsgServerData d;
    EXPECT_EQ(s.storeData(d), 0);
    EXPECT_TRUE(s.deleteData(nullptr, 1, 2, 3));
    EXPECT_TRUE(s.deleteMessage("x"));
    EXPECT_TRUE(s.clearTopicData(nullptr));
    // The lookup gives null, so a caller of this storage has to be ready for a topic that isn't
    // found.
    EXPECT_EQ(s.getTopic("grpA"), nullptr);
}
