// Topics fed directly with server messages: kinds by name, receipt marks,
// batch ends, data held for unknown senders, contents kept while detached.
#include <gtest/gtest.h>

#include <mutex>

#include <set>
#include <thread>

#include "engine_fixture.h"
#include "em_log.h"
#include "em_utils.h"
#include "topic.h"
#include "wstransport.h"

using namespace em::engine;

namespace {

// Builds a server message without going through the parser. The text carries the seq, so seq 5
// gives the data "m5"; fields not set here keep their defaults.
MsgServerData data(const std::string &topic, const std::string &from, int seq)
{
    MsgServerData d;
    d.topic = topic;
    d.from = from;
    d.seq = seq;
    d.content = "{\"type\":\"txt\",\"data\":\"m" + std::to_string(seq) + "\",\"data_version\":1}";
    return d;
}

// Builds a member list as the server would send it. Entry i belongs to users[i], with the display
// name "fn " plus the user id, and the deleted flag applies to the whole list, so a mixed list
// needs separate calls.
MsgServerMeta members(const std::string &topic, std::vector<std::string> users, bool deleted = false)
{
    MsgServerMeta m;
    m.topic = topic;
    m.kind = MsgServerMeta::kSubs;
    for (auto &u : users) {
        Subscription s;
        s.user = u;
        s.pub.fn = "fn " + u;
        s.deletedFlag = deleted;
        m.subs.push_back(s);
    }
    return m;
}

// An engine whose thread and notifier run, without a connection: requests
// wait in the pending table, events reach the recorder.
class TopicTest : public ::testing::Test {
protected:
    // The notifier has to run before a test waits on rec, because the recorder is filled by events
    // the notifier hands over. No connection is opened, so a request shows up as an entry in the
    // pending table and gets no reply from a server.
    void SetUp() override
    {
        engine.reset(new EMEngine);
        engine->start();
        engine->notifier().start();
        engine->registerEventHandler(&rec);
    }
    // rec is declared after engine, so plain member destruction would take the recorder away
    // first. Removing the handler and destroying the engine here ends the engine while the
    // recorder still exists.
    void TearDown() override
    {
        engine->unregisterEventHandler(nullptr);
        engine.reset();
    }
    // Counts the requests waiting for a reply. Tests take the value before a step and compare the
    // difference, so requests made during their setup do not matter.
    size_t pending() { return engine->futures().size(); }

    std::unique_ptr<EMEngine> engine;
    vymtest::Recorder rec;
};

} // namespace

// The names "me", "fnd" and "new" stand for a kind, while "usr" and "grp" are prefixes. "mee"
// shows that "me" must match whole, "group1" begins with "gro" and so misses the prefix, and
// "xgrp" shows that the prefix counts only at the start of the name.
TEST(TopicKind, ByName)
{
    struct Case {
        const char *name;
        TopicType type;
    } cases[] = {{"me", TOPIC_ME},       {"fnd", TOPIC_FND},     {"usr123", TOPIC_P2P}, {"grpA", TOPIC_GROUP},
                 {"new", TOPIC_GROUP},   {"group1", TOPIC_OTHER}, {"", TOPIC_OTHER},     {"mee", TOPIC_OTHER},
                 {"xgrp", TOPIC_OTHER}};
    for (const Case &c : cases)
        EXPECT_EQ(emTopicTypeOf(c.name), c.type) << c.name;
}

TEST_F(TopicTest, ReceiptsOnlyRaiseTheMark)
{
    EMTopic *t = engine->newTopic("usrPeer");
    TopicDesc d = t->description();
    // Starts the mark at 3, so that the messages 5 and 7 each have to raise it.
    d.recv = 3;
    t->setDescription(d);
    t->routeData(data("usrPeer", "usrPeer", 5));
    t->routeData(data("usrPeer", "usrPeer", 7));
    EXPECT_EQ(t->description().recv, 7);
    // 6 lies below the mark of 7, so noteRecv reports 0 and leaves the mark where it is.
    EXPECT_EQ(t->noteRecv(6), 0);
    EXPECT_EQ(t->description().recv, 7);
    // In a peer topic the messages are delivered although no member list has arrived. A group
    // topic holds them back in the same situation, see
    // UnknownSenderWaitsForItsMemberRecordWithOneQuery.
    ASSERT_TRUE(rec.waitFor([&] { return rec.received.size() == 2; }));
}

// A batch has two ways to end, since the announced count can come after or before the messages.
// The counter holds the messages received so far and the number expected, with -1 while nothing is
// announced.
TEST_F(TopicTest, BatchEndsByCountOrByItsLastMessage)
{
    EMTopic *t = engine->newTopic("usrPeer");
    for (int i = 1; i <= 3; ++i)
        t->routeData(data("usrPeer", "usrPeer", i));
    // Three messages are already counted when the count of 3 arrives, so the batch ends inside
    // this call and the counter starts again for the next one.
    EXPECT_TRUE(t->allMessagesReceived(3));
    // Announced first: the third message ends it.
    EXPECT_FALSE(t->allMessagesReceived(3));
    t->routeData(data("usrPeer", "usrPeer", 4));
    t->routeData(data("usrPeer", "usrPeer", 5));
    // Messages 4 and 5 make two of the three announced, so the batch is still open. Message 6
    // completes it inside routeData and sets the expected number back to -1.
    EXPECT_EQ(t->batchCounter().expected, 3);
    t->routeData(data("usrPeer", "usrPeer", 6));
    EXPECT_EQ(t->batchCounter().expected, -1);
    // An empty batch ends at once.
    EXPECT_TRUE(t->allMessagesReceived(0));
    ASSERT_TRUE(rec.waitFor([&] { return rec.batches.size() == 3; }));
    rec.locked([&] {
        // The reported count tells the two ways apart: 3 and 0 come from batches ended by the
        // announcement itself, while the batch ended by its last message reports -1.
        EXPECT_EQ(rec.batches[0].count, 3);
        EXPECT_EQ(rec.batches[1].count, -1);
        EXPECT_EQ(rec.batches[2].count, 0);
        return 0;
    });
}

// In a group topic a message whose sender has no member record is held until a member list names
// that sender. Held messages are released per sender, so one that stays unknown does not block the
// others.
TEST_F(TopicTest, UnknownSenderWaitsForItsMemberRecordWithOneQuery)
{
    EMTopic *t = engine->newTopic("grpA");
    // Read after the topic exists, so that the difference below counts the member queries alone.
    const size_t before = pending();
    t->routeData(data("grpA", "usrZ", 1));
    t->routeData(data("grpA", "usrY", 2));
    t->routeData(data("grpA", "usrZ", 3));
    // One member query answers for every unknown sender.
    EXPECT_EQ(pending(), before + 1);
    EXPECT_EQ(t->heldDataCount(), 3u);

    // The list names usrZ but not usrY: messages 1 and 3 go on in their order, and message 2 stays
    // held.
    t->routeMeta(members("grpA", {"usrZ"}));
    ASSERT_TRUE(rec.waitFor([&] { return rec.received.size() == 2; }));
    EXPECT_EQ(t->heldDataCount(), 1u);
    rec.locked([&] {
        EXPECT_EQ(rec.received[0].seq, 1);
        EXPECT_EQ(rec.received[1].seq, 3);
        return 0;
    });
    // A later message of a known sender goes straight on.
    t->routeData(data("grpA", "usrZ", 4));
    ASSERT_TRUE(rec.waitFor([&] { return rec.received.size() == 3; }));
    // After the member list, a new unknown sender may ask again.
    t->routeData(data("grpA", "usrX", 5));
    // The query for usrZ and usrY is the first, this one for usrX the second. Had the member list
    // not ended the first query's turn, usrX would wait without anybody asking for its record.
    EXPECT_EQ(pending(), before + 2);
}

// The number of held messages has an upper limit. A message beyond it is not lost: the oldest held
// one is delivered without its member record to make room.
TEST_F(TopicTest, HeldDataIsBounded)
{
    EMTopic *t = engine->newTopic("grpA");
    // 44 messages more than the limit, so the messages with seq 1 to 44 are pushed out and the
    // rest stays held. The cast keeps the loop counter and the seq signed.
    const int total = static_cast<int>(EMTopic::kMaxHeldData) + 44;
    for (int i = 1; i <= total; ++i)
        t->routeData(data("grpA", "usrZ", i));
    EXPECT_EQ(t->heldDataCount(), EMTopic::kMaxHeldData);
    EXPECT_EQ(pending(), 1u);
    // The overflow went on, oldest first; the rest follows the member list once.
    ASSERT_TRUE(rec.waitFor([&] { return rec.received.size() == 44; }));
    t->routeMeta(members("grpA", {"usrZ"}));
    ASSERT_TRUE(rec.waitFor([&] { return rec.received.size() == size_t(total); }));
    // Messages 1 to 44 were delivered by overflow and 45 onwards by the member list. Index i
    // holding seq i + 1 proves that the two parts join without a gap, a repeat or a change of
    // order.
    rec.locked([&] {
        for (int i = 0; i < total; ++i)
            EXPECT_EQ(rec.received[size_t(i)].seq, i + 1);
        return 0;
    });
    EXPECT_EQ(t->heldDataCount(), 0u);
}

// A deleted entry removes a member that is present and is ignored for one that is not. The count
// goes from 1 (usrA entered) to 1 (usrQ was never there) to 0 (usrA removed).
TEST_F(TopicTest, DeletedUnknownMemberChangesNothing)
{
    EMTopic *t = engine->newTopic("grpA");
    t->routeMeta(members("grpA", {"usrA"}));
    t->routeMeta(members("grpA", {"usrQ"}, true));
    EXPECT_EQ(t->subscriptions().size(), 1u);
    t->routeMeta(members("grpA", {"usrA"}, true));
    EXPECT_EQ(t->subscriptions().size(), 0u);
}

TEST_F(TopicTest, DetachedPublishKeepsItsIdAndOrder)
{
    EMTopic *t = engine->newTopic("grpA");
    // The topic is not attached yet, so publish hands back an id at once but makes no request: the
    // message waits in the queue and the pending table stays empty.
    const std::string a = t->publish("first");
    const std::string b = t->publish("second");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(t->queuedCount(), 2u);
    EXPECT_EQ(pending(), 0u);
    // The topic has to count as attached before its queue is published.
    t->setAttached(true);
    t->publishQueued();
    EXPECT_EQ(t->queuedCount(), 0u);
    // Both publications wait for their replies under the ids the caller got.
    EXPECT_NE(engine->futures().take(a), nullptr);
    EXPECT_NE(engine->futures().take(b), nullptr);
    // Attached: published at once with a new id.
    const std::string c = t->publish("third");
    EXPECT_NE(engine->futures().take(c), nullptr);
}

// The list of the "me" topic brings the engine's topics in line with the server: a conversation it
// does not know gets a topic and a subscription, a known one is left alone, and one marked deleted
// loses its topic.
TEST_F(TopicTest, MeListSubscribesOnlyUnknownConversationsAndDropsDeletedOnes)
{
    EMTopic *known = engine->newTopic("grpKnown");
    (void)known;
    engine->newTopic("grpGone");
    EMMeTopic *me = engine->attachToMeTopic();
    // Taken after attaching to "me", so a request made by the attaching itself is not counted as a
    // subscription.
    const size_t before = pending();
    MsgServerMeta list;
    list.topic = "me";
    list.kind = MsgServerMeta::kSubs;
    for (const char *name : {"grpKnown", "grpNew", "grpGone"}) {
        Subscription s;
        s.topic = name;
        s.updated = "2020-01-01T00:00:00.000Z";
        // Of the three entries, grpGone alone carries the deleted flag.
        s.deletedFlag = std::string(name) == "grpGone";
        list.subs.push_back(s);
    }
    me->routeMeta(list);
    EXPECT_EQ(pending(), before + 1);  // only grpNew is subscribed
    EXPECT_NE(engine->getTopic("grpNew"), nullptr);
    // The new topic takes over the update time from its list entry.
    EXPECT_EQ(engine->getTopic("grpNew")->updateTime(), "2020-01-01T00:00:00.000Z");
    EXPECT_EQ(engine->getTopic("grpGone"), nullptr);
    EXPECT_NE(engine->getTopic("grpKnown"), nullptr);
}

TEST_F(TopicTest, RequestIdsAreDrawnOnceAcrossThreads)
{
    // Each thread writes to a vector of its own, so the drawing of ids is the one thing they share
    // and the test needs no lock. The vectors are read after the threads are joined.
    std::vector<std::string> ids[4];
    std::vector<std::thread> threads;
    for (auto &v : ids)
        threads.emplace_back([&v, this] {
            for (int i = 0; i < 1000; ++i)
                v.push_back(engine->nextMessageId());
        });
    for (auto &th : threads)
        th.join();
    std::set<std::string> all;
    for (auto &v : ids)
        all.insert(v.begin(), v.end());
    // A set drops duplicates, so 4 times 1000 draws leave 4000 entries if no id was handed out
    // twice. With "1" and "4000" among them, the ids also start at 1 and are plain decimal
    // numbers.
    EXPECT_EQ(all.size(), 4000u);
    EXPECT_EQ(all.count("1"), 1u);
    EXPECT_EQ(all.count("4000"), 1u);
}

// Mode 1 selects AES; other values such as 0 and 7 fall back to the SHA digest in hex. The AES
// expectation is computed with the library's own helper, so this row checks which branch is taken,
// not the cipher's output.
TEST(EngineEncodeText, ShaByDefaultAesInModeOne)
{
    EMEngine engine;
    struct Case {
        int mode;
        const char *text;
        std::string expected;
    } cases[] = {
        {0, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {7, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {1, "abc", EMUtils::aesBase64("abc")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(engine.encodeText(c.mode, c.text), c.expected) << c.mode;
}

// Before initialize the engine answers 1 to calls that need its core. The states are then set by
// hand, without a connection, to show that connect and both sign-ins answer -1 while the engine is
// busy or signed in.
TEST(EngineLifecycle, CallsBeforeInitializeAndConnectOutsideDisconnected)
{
    EMEngine engine;
    EXPECT_EQ(engine.release(), 1);
    EXPECT_EQ(engine.enableSecure(true), 1);
    EXPECT_EQ(engine.setRootCA("/nonexistent/rootca.pem"), 1);
    EXPECT_EQ(engine.checkCore(), 1);
    engine.setState(EMEngine::RECONNECTING);
    EXPECT_EQ(engine.connect("127.0.0.1", "/im/v1/channels?apikey=x", 1), -1);
    engine.setState(EMEngine::LOGGED_IN);
    EXPECT_EQ(engine.connect("127.0.0.1", "/im/v1/channels?apikey=x", 1), -1);
    // A refused sign-in leaves the standing session's way of signing in alone.
    const std::string scheme = engine.scheme();
    EXPECT_EQ(engine.login("127.0.0.1", 1, "basic", "eve", "pw"), -1);
    EXPECT_EQ(engine.anonymous_login("127.0.0.1", 1, "Eve", "9"), -1);
    EXPECT_EQ(engine.scheme(), scheme);
    EXPECT_EQ(engine.displayName(), "");
    EXPECT_EQ(engine.getLocalAddress(), "192.168.0.1");
    EXPECT_EQ(engine.getAccountText(), "");
}

// Both ends are excluded: the size must be above 1048576 (1 MiB) and below 536870912 (512 MiB).
// Outside that range the limit becomes 20971520 (20 MiB) and does not stay at the previous value,
// as the step from 536870911 to 536870912 shows.
TEST(EngineLog, MaximumFileSizeKeptOnlyInsideItsRange)
{
    EMEngine engine;
    struct Case {
        unsigned int given;
        int64_t kept;
    } cases[] = {{1048576u, 20971520}, {1048577u, 1048577},     {536870911u, 536870911},
                 {536870912u, 20971520}, {0u, 20971520},        {31457280u, 31457280}};
    for (const Case &c : cases) {
        engine.setLog(1, nullptr, nullptr, c.given);
        EXPECT_EQ(EMLog::maxFileSize(), c.kept) << c.given;
    }
}

TEST(EngineLifecycle, DestructionShutsTheLoggingCoreDown)
{
    // A null domain asks for the default level, which a domain without a level of its own falls
    // back to.
    const int fallback = emLogGetLevel(nullptr);
    // The level must differ from the default, or the last check would pass even if the domain's
    // entry were still there.
    const int own = fallback == EM_LOG_FLAG_FATAL ? EM_LOG_FLAG_ERROR : EM_LOG_FLAG_FATAL;
    {
        EMEngine engine;
        emLogSetLevel("[test::domain]", own);
        ASSERT_EQ(emLogGetLevel("[test::domain]"), own);
    }
    // The domain table went with the engine: the domain falls back to the default.
    EXPECT_EQ(emLogGetLevel("[test::domain]"), fallback);
}

namespace {

// Also records the new-conversation indications.
class IndicationRecorder : public vymtest::Recorder {
public:
    // The inner block releases the lock before waiting threads are woken, so a test thread in
    // waitFor does not wake up only to wait for the lock.
    void onConversationIndication(EMConversationInfo &c) override
    {
        {
            std::lock_guard<std::mutex> g(lock);
            indications.push_back(c.converSationId);
        }
        cv.notify_all();
    }
    // Filled on the notifier's side under the recorder's lock; tests read and change it inside
    // waitFor or rec.locked.
    std::vector<std::string> indications;
};

// Remembers how its request ended.
class ProbeHandler : public EMServerMsgHandler {
public:
    // The outcome goes to a string of the caller, which must live at least until the request has
    // ended.
    ProbeHandler(EMReplyEngine *engine, std::string *outcome) : EMServerMsgHandler(engine, "Probe"), m_out(outcome) {}
    void onSucess(EMServerMessage &) override { *m_out = "resolved"; }
    // Joins all arguments with spaces, so one comparison checks them together: id 7, code 400,
    // text "refused" and reason "no" give "rejected 7 400 refused no".
    void onFailure(const std::string &id, int code, const std::string &text, const std::string &reason) override
    {
        *m_out = "rejected " + id + " " + std::to_string(code) + " " + text + " " + reason;
    }

private:
    std::string *m_out;
};

EMWebsocketMsg frameOf(const std::string &text)
{
    EMWebsocketMsg m;
    m.setBuffer(text.data(), static_cast<int>(text.size()), false);
    return m;
}

// An engine fed with received frames directly.
class DispatchTest : public ::testing::Test {
protected:
    // As in TopicTest, with one topic added: frames for grpA find it, while frames for other names
    // such as grpGone meet an unknown topic.
    void SetUp() override
    {
        engine.reset(new EMEngine);
        engine->start();
        engine->notifier().start();
        engine->registerEventHandler(&rec);
        engine->newTopic("grpA");
    }
    void TearDown() override
    {
        engine->unregisterEventHandler(nullptr);
        engine.reset();
    }
    // The frame is handled on the calling thread, so its effect on the pending table can be
    // checked right after. Events for the handlers go through the notifier and need settle first.
    void dispatch(const std::string &text) { engine->dispatchRawMessage(frameOf(text)); }
    // Everything posted before has reached the handlers once this returns.
    void settle()
    {
        // The number makes each marker unique, so a marker from an earlier call cannot end this
        // wait.
        const std::string marker = "usrMarker" + std::to_string(++m_markers);
        // A "msg" presence from a conversation the engine does not know causes an indication.
        // Events are delivered in the order they were posted, so once the marker arrives, earlier
        // ones have arrived too.
        dispatch(R"({"pres":{"topic":"me","src":")" + marker + R"(","what":"msg"}})");
        ASSERT_TRUE(rec.waitFor([&] { return !rec.indications.empty() && rec.indications.back() == marker; }));
        rec.locked([&] {
            // Takes the marker out again, so a test finds the indications of its own frames alone.
            rec.indications.pop_back();
            return 0;
        });
    }

    std::unique_ptr<EMEngine> engine;
    IndicationRecorder rec;
    int m_markers = 0;
};

} // namespace

// Each frame is checked for two effects: the conversations indicated as new and the member queries
// made. Member queries come from "off" presence and "fn" info of a known topic; frames for unknown
// topics, other kinds and text that is not a valid frame change nothing and must not stop the
// engine.
TEST_F(DispatchTest, PresenceAndInfoFramesByKind)
{
    struct Case {
        const char *frame;
        std::vector<std::string> indications;
        size_t memberQueries;
    } cases[] = {
        {R"({"pres":{"topic":"me","src":"grpA","what":"msg","seq":4}})", {}, 0},
        {R"({"pres":{"topic":"me","src":"usrNew","what":"msg","seq":1}})", {"usrNew"}, 0},
        {R"({"pres":{"topic":"grpA","src":"usrB","what":"on"}})", {}, 0},
        {R"({"pres":{"topic":"grpA","src":"usrB","what":"off"}})", {}, 1},
        {R"({"pres":{"topic":"grpGone","src":"usrB","what":"off"}})", {}, 0},
        {R"({"pres":{"topic":"grpA","src":"usrB","what":"del","delseq":[{"low":1,"hi":3}]}})", {}, 0},
        {R"({"pres":{"topic":"grpA","src":"usrB","what":"upd"}})", {}, 0},
        {R"({"info":{"topic":"grpA","from":"usrB","what":"fn","seq":1}})", {}, 1},
        {R"({"info":{"topic":"grpGone","from":"usrB","what":"fn","seq":1}})", {}, 0},
        {R"({"info":{"topic":"grpA","from":"usrB","what":"kp","seq":1}})", {}, 0},
        {R"({"meta":{"topic":"grpGone","sub":[{"user":"usrB"}]}})", {}, 0},
        {R"({"data":{"topic":"grpGone","from":"usrB","seq":9,"content":"x"}})", {}, 0},
        {"not json", {}, 0},
        {R"({"what":"kind"})", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame);
        // Read anew for each frame, because unanswered queries of earlier frames are still in the
        // table. The "fn" case adds its query although the one from the "off" case is still
        // waiting.
        const size_t before = engine->futures().size();
        dispatch(c.frame);
        settle();
        EXPECT_EQ(engine->futures().size() - before, c.memberQueries);
        rec.locked([&] {
            EXPECT_EQ(rec.indications, c.indications);
            EXPECT_TRUE(rec.received.empty());
            // Emptied under the lock, so the next frame starts with no indications.
            rec.indications.clear();
            return 0;
        });
    }
}

// Codes from 200 to 399 resolve a request and the others reject it. 4294967496 is 2^32 + 200: cut
// to 32 bits it would look like 200 and resolve. It is rejected, and the handler, which takes an
// int, is told 200.
TEST_F(DispatchTest, CtrlCodeDecidesOnAllSixtyFourBits)
{
    struct Case {
        const char *code;
        const char *outcome;
    } cases[] = {
        {"200", "resolved"},
        {"399", "resolved"},
        {"199", "rejected 7 199 refused no"},
        {"400", "rejected 7 400 refused no"},
        {"504", "rejected 7 504 refused no"},
        {"4294967496", "rejected 7 200 refused no"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        std::string outcome;
        // Entered under the id the ctrl frame names. The table owns the reply and the reply owns
        // the handler, so taking the entry out ends both before outcome goes out of scope.
        engine->futures().put("7", std::unique_ptr<EMPromisedReply>(new EMPromisedReply(
                                           "7", std::unique_ptr<EMServerMsgHandler>(
                                                    new ProbeHandler(engine.get(), &outcome)))));
        // The code is inserted without quotes, so the parser sees a JSON number. The reason passed
        // to the handler comes from "what" in params.
        dispatch(std::string(R"({"ctrl":{"id":"7","code":)") + c.code +
                 R"(,"text":"refused","params":{"what":"no"}}})");
        EXPECT_EQ(outcome, c.outcome);
        // Taken out whatever the outcome.
        EXPECT_EQ(engine->futures().size(), 0u);
    }
}

TEST_F(DispatchTest, DataCtrlEndsTheBatchOfItsTopicWhetherOrNotItMatchesARequest)
{
    // No pending request with this id: only the batch check runs.
    dispatch(R"({"ctrl":{"id":"99","topic":"grpA","code":200,"params":{"what":"data","count":0}}})");
    // An unknown topic has no batch to end.
    dispatch(R"({"ctrl":{"id":"98","topic":"grpGone","code":200,"params":{"what":"data","count":0}}})");
    // Not a data batch end.
    dispatch(R"({"ctrl":{"id":"97","topic":"grpA","code":200,"params":{"what":"sub","count":0}}})");
    // A batch wrongly ended by the second or third frame would also have arrived by now, so the
    // count of one below is final.
    settle();
    rec.locked([&] {
        EXPECT_EQ(rec.batches.size(), 1u);
        // EXPECT_EQ goes on after a mismatch, so the size is tested again before the first element
        // is read.
        if (!rec.batches.empty())
            EXPECT_EQ(rec.batches[0].count, 0);
        return 0;
    });
}

// The security calls answer 0 between initialize and release, and 1 outside. Refused calls must
// leave the transport's settings alone.
TEST(EngineLifecycle, InitializedEngineSecuritySettings)
{
    EMEngine engine;
    const std::string dir = vymtest::freshDataDir("secure");
    ASSERT_EQ(engine.initialize(dir.c_str(), nullptr), 0);
    // A second initialisation changes nothing.
    EXPECT_EQ(engine.initialize(dir.c_str(), nullptr), 1);
    EXPECT_EQ(engine.checkCore(), 0);
    // The transport is one instance shared by the whole process, so its settings can be read here
    // directly, and they do not go away with this engine.
    auto &transport = EMWebsocketClient::instance();
    EXPECT_EQ(engine.enableSecure(false), 0);
    EXPECT_FALSE(transport.secure());
    // A root certificate that does not exist still switches TLS on.
    const std::string missing = dir + "/missing-rootca.pem";
    EXPECT_EQ(engine.setRootCA(missing.c_str()), 0);
    EXPECT_TRUE(transport.secure());
    EXPECT_EQ(transport.rootCA(), missing);
    // TLS is switched off again before release, so the last check can show that the refused
    // enableSecure(true) did not turn it on.
    EXPECT_EQ(engine.enableSecure(false), 0);
    EXPECT_FALSE(transport.secure());
    EXPECT_EQ(engine.release(), 0);
    EXPECT_EQ(engine.checkCore(), 1);
    EXPECT_EQ(engine.release(), 1);
    EXPECT_EQ(engine.enableSecure(true), 1);
    EXPECT_FALSE(transport.secure());
}

TEST_F(TopicTest, KnownMembersKeepTheirRecordAndStoppedTopicsIgnoreLists)
{
    EMTopic *t = engine->newTopic("grpA");
    t->routeMeta(members("grpA", {"usrA"}));
    MsgServerMeta renamed = members("grpA", {"usrA", "usrB"});
    // Entry 0 is usrA, whom the topic already knows; usrB is new. One list thus covers both a
    // changed and an added member.
    renamed.subs[0].pub.fn = "new name";
    t->routeMeta(renamed);
    // A copy, so later lists do not alter what is compared here.
    auto subs = t->subscriptions();
    ASSERT_EQ(subs.size(), 2u);
    // The change is reported, the topic's own record stays as first entered.
    EXPECT_EQ(subs["usrA"].pub.fn, "fn usrA");
    ASSERT_TRUE(rec.waitFor([&] { return rec.memberUpdates >= 2; }));

    // From here on the topic ignores member lists, so usrC is not entered.
    t->markStopped();
    t->routeMeta(members("grpA", {"usrC"}));
    EXPECT_EQ(t->subscriptions().count("usrC"), 0u);
}

TEST_F(TopicTest, EarlierPageStartsANewBatch)
{
    EMTopic *t = engine->newTopic("usrPeer");
    t->routeData(data("usrPeer", "usrPeer", 8));
    t->routeData(data("usrPeer", "usrPeer", 9));
    const size_t before = pending();
    // Asks for messages before seq 8. The two live messages already counted must not count towards
    // this page, so the counter goes back to 0 received and nothing announced.
    const std::string id = t->getEarlierData(8);
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(pending(), before + 1);
    EXPECT_EQ(t->batchCounter().expected, -1);
    EXPECT_EQ(t->batchCounter().received, 0);
    // The page of two ends with its second message once announced.
    EXPECT_FALSE(t->allMessagesReceived(2));
    t->routeData(data("usrPeer", "usrPeer", 6));
    t->routeData(data("usrPeer", "usrPeer", 7));
    ASSERT_TRUE(rec.waitFor([&] { return rec.batches.size() == 1; }));
}

namespace {

// Engine threads log while the test thread swaps the capture: both sides
// take this lock.
std::mutex g_captureLock;
// Null means that nothing is captured. The vector belongs to the test; the pointer and the vector
// behind it are used under g_captureLock while a capture is on.
std::vector<std::string> *g_capturedLines = nullptr;

// Log handler that ignores the domain and the level. The line is formatted into a local buffer
// before the lock is taken; text beyond 2047 characters is cut off.
void captureLine(const char *, int, const char *format, va_list args)
{
    char line[2048];
    vsnprintf(line, sizeof line, format, args);
    std::lock_guard<std::mutex> g(g_captureLock);
    if (g_capturedLines)
        g_capturedLines->push_back(line);
}

// Once this returns with null, no engine thread can still be adding to the old vector, because
// lines are added under the same lock. The test may then read it without locking.
void setCapture(std::vector<std::string> *lines)
{
    std::lock_guard<std::mutex> g(g_captureLock);
    g_capturedLines = lines;
}

} // namespace

// initialize logs a line for the config file and the root certificate whether or not it is given a
// folder; without one the path reads NULL. The expected lines use <dir> for the folder, whose path
// is known at run time.
TEST(EngineLifecycle, InitializeLogsBothFilesAlsoWithoutAFolder)
{
    struct Case {
        bool folder;
        std::vector<std::string> expected;
    } cases[] = {
        {false,
         {"em::engine::EMEngine::initialize: config_file is not existed: NULL",
          "em::engine::EMEngine::initialize: init core with config_file: NULL",
          "em::engine::EMEngine::initialize: rootca is not existed: NULL"}},
        {true,
         {"em::engine::EMEngine::initialize: config_file is existed: <dir>/emconfig",
          "em::engine::EMEngine::initialize: init core with config_file: <dir>/emconfig",
          "em::engine::EMEngine::initialize: rootca is not existed: <dir>/rootca.pem"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string dir = vymtest::freshDataDir("init");
        if (c.folder) {
            // An empty emconfig is enough for the file to count as existing. No rootca.pem is
            // created, so that line says "not existed" in both cases.
            FILE *f = fopen((dir + "/emconfig").c_str(), "w");
            ASSERT_NE(f, nullptr);
            fclose(f);
        }
        // Declared outside the engine's block, so the vector outlives the engine and its threads.
        std::vector<std::string> lines;
        {
            EMEngine engine;
            engine.setLog(1, dir.c_str(), "mirel", 20971520);
            const EMLogHandler before = emLogGetHandler();
            // The vector is set before the handler is installed, and the old handler is put back
            // before the vector is taken away, so no line that reaches captureLine during
            // initialize is thrown out.
            setCapture(&lines);
            emLogSetHandler(captureLine);
            EXPECT_EQ(engine.initialize(c.folder ? dir.c_str() : nullptr, nullptr), 0);
            emLogSetHandler(before);
            setCapture(nullptr);
            engine.release();
        }
        std::vector<std::string> found;
        // Other lines may be logged meanwhile, so those about the two files are picked out; their
        // order is kept and compared.
        for (const std::string &l : lines)
            if (l.find("config_file") != std::string::npos || l.find("rootca") != std::string::npos)
                found.push_back(l);
        std::vector<std::string> expected;
        // Copied by value, because the placeholder is replaced in place; 5 is the length of
        // "<dir>".
        for (std::string e : c.expected) {
            const size_t at = e.find("<dir>");
            if (at != std::string::npos)
                e.replace(at, 5, dir);
            expected.push_back(e);
        }
        EXPECT_EQ(found, expected);
    }
}
