// Topic routing without a server: frames are handed to the engine directly
// and the requests it makes are caught before they reach a connection.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine_fixture.h"

using namespace em::engine;

namespace {

// Keeps every frame the engine asks to send instead of sending it.
class CapturingTransport : public EMWebsocketClient {
public:
    // Overrides the sending step, so no connection is touched. The message is serialised here
    // because frameText() reads the finished buffer, which a message does not have before that.
    // The lock lets frames be stored on one thread and read on another.
    void sendMsg(EMWebsocketMsgPtr msg) override
    {
        msg->serialize();
        std::lock_guard<std::mutex> g(m_lock);
        m_frames.push_back(msg->frameText());
    }
    // Returns copies of the frames that contain the needle, in sending order. The default empty
    // needle is found in every string, so a call without an argument returns all frames.
    std::vector<std::string> frames(const std::string &needle = std::string())
    {
        std::lock_guard<std::mutex> g(m_lock);
        std::vector<std::string> out;
        for (auto &f : m_frames)
            if (f.find(needle) != std::string::npos)
                out.push_back(f);
        return out;
    }
    void clearFrames()
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_frames.clear();
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_frames;
};

// Each test feeds server frames in through frame(), then looks at the requests in the transport
// and at the events in the handler. Routing is done when frame() returns, so topic state and
// requests are checked at once; events pass through the notifier and have to be waited for.
class TopicRouting : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *root = getenv("VYM_TEST_ROOT");
        ASSERT_EQ(engine.initialize(root ? root : "/tmp", "talveskemrc"), 0);
        engine.registerEventHandler(&handler);
        engine.notifier().start();
    }
    void TearDown() override
    {
        // The handler is detached while the engine is still up, because it is destroyed before the
        // engine. The transport is stopped last, since the engine was built on a pointer to it.
        engine.unregisterEventHandler(&handler);
        engine.release();
        transport.stop();
    }
    // Wraps the text as a received message, without headroom, and dispatches it on the calling
    // thread.
    void frame(const std::string &text)
    {
        auto m = std::make_shared<EMWebsocketMsg>();
        m->setBuffer(text.data(), int(text.size()), false);
        engine.dispatchRawMessage(m);
    }
    // Builds a data frame whose content follows from its number: seq 4 carries the text "m4".
    static std::string data(const std::string &topic, const std::string &from, int seq)
    {
        return R"({"data":{"topic":")" + topic + R"(","from":")" + from + R"(","seq":)" + std::to_string(seq) +
               R"(,"content":"m)" + std::to_string(seq) + R"("}})";
    }
    // Builds a member list for a topic, with each user's id doubling as the display name. The
    // comma is put before every entry but the first, so an empty list gives a valid "sub":[].
    static std::string members(const std::string &topic, const std::vector<std::string> &users)
    {
        std::string subs;
        for (auto &u : users)
            subs += std::string(subs.empty() ? "" : ",") + R"({"user":")" + u + R"(","public":{"fn":")" + u + R"("}})";
        return R"({"meta":{"topic":")" + topic + R"(","sub":[)" + subs + "]}}";
    }
    size_t receivedCount()
    {
        return handler.locked([&] { return handler.received.size(); });
    }

    // Declared before the engine, which takes its address; members are destroyed in reverse order,
    // so the transport outlives the engine.
    CapturingTransport transport;
    EMEngine engine{&transport};
    vymtest::Handler handler;
};

// The first list names only usrA, so message 1 is delivered while 2 and 3 from usrX are held back.
// The second list names usrX and releases them. Message 4 comes after the release, and the
// received order 1, 2, 3, 4 shows that held messages are not overtaken.
TEST_F(TopicRouting, DataFromAnUnknownSenderWaitsForTheMemberList)
{
    EMTopic *t = engine.newTopic("grpA");
    frame(members("grpA", {"usrA"}));
    frame(data("grpA", "usrA", 1));
    frame(data("grpA", "usrX", 2));
    frame(data("grpA", "usrX", 3));
    EXPECT_EQ(t->pendingDataCount(), 2u);
    // One member query however many messages wait.
    EXPECT_EQ(transport.frames("\"what\": \"sub\"").size(), 1u);
    ASSERT_TRUE(handler.wait([&] { return handler.received.size() == 1; }));

    frame(members("grpA", {"usrA", "usrX"}));
    EXPECT_EQ(t->pendingDataCount(), 0u);
    frame(data("grpA", "usrX", 4));
    ASSERT_TRUE(handler.wait([&] { return handler.received.size() == 4; }));
    handler.locked([&] {
        EXPECT_EQ(handler.received[1].seq, 2);
        EXPECT_EQ(handler.received[2].seq, 3);
        EXPECT_EQ(handler.received[3].seq, 4);
        return 0;
    });
}

TEST_F(TopicRouting, HeldBackDataIsBounded)
{
    // No member list is ever given, so every message of this sender has to wait.
    EMTopic *t = engine.newTopic("grpA");
    // Sends fifty messages more than a topic may hold. The count must stop at the limit, which
    // keeps an unanswered member query from growing memory without end.
    for (int i = 1; i <= int(EMTopic::kMaxPendingData) + 50; ++i)
        frame(data("grpA", "usrStranger", i));
    EXPECT_EQ(t->pendingDataCount(), EMTopic::kMaxPendingData);
    EXPECT_EQ(transport.frames("\"what\": \"sub\"").size(), 1u);
}

// The mark starts at 3. Message 5 is above it and is noted, which raises the mark to 5; message 7
// raises it to 7; message 6 then lies below the mark and gets no note. That makes two notes for
// three messages.
TEST_F(TopicRouting, ReceiptNotesOnlyAboveTheMark)
{
    EMTopic *t = engine.newTopic("usrPeer"); // private: no member list needed
    TopicDesc d;
    d.recv = 3;
    t->setDescription(d);
    frame(data("usrPeer", "usrPeer", 5));
    frame(data("usrPeer", "usrPeer", 7));
    frame(data("usrPeer", "usrPeer", 6));
    // The quotes are part of the needle, so only the key matches and not a text that happens to
    // contain the word.
    const auto notes = transport.frames("\"note\"");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("\"seq\": 5"), std::string::npos);
    EXPECT_NE(notes[1].find("\"seq\": 7"), std::string::npos);
}

// One order in which a batch can arrive: data messages before the ctrl, the count the ctrl
// announces, and data messages after it. The batch ends when both the ctrl and the announced
// number of messages are in, whichever comes last.
struct BatchCase {
    const char *name;
    int dataBefore;
    int count;
    int dataAfter;
    bool completedByCtrl;
};
std::ostream &operator<<(std::ostream &os, const BatchCase &c) { return os << c.name; }

class BatchEnd : public TopicRouting, public ::testing::WithParamInterface<BatchCase> {};

// In the second case one message arrives, the ctrl announces 3, and two more follow; the third
// message completes the batch, so the event carries -1 in place of the count. With a count of 0
// the ctrl completes the batch by itself.
TEST_P(BatchEnd, EndsOnceWhenCountAndDataMeet)
{
    const BatchCase &c = GetParam();
    engine.newTopic("usrPeer");
    int seq = 0;
    for (int i = 0; i < c.dataBefore; ++i)
        frame(data("usrPeer", "usrPeer", ++seq));
    frame(R"({"ctrl":{"id":"99","topic":"usrPeer","code":208,"params":{"what":"data","count":)" + std::to_string(c.count) +
          "}}}");
    // The numbers run on from those sent before the ctrl, so no message repeats an earlier seq.
    for (int i = 0; i < c.dataAfter; ++i)
        frame(data("usrPeer", "usrPeer", ++seq));
    ASSERT_TRUE(handler.wait([&] { return handler.batches.size() == 1; }));
    handler.locked([&] {
        EXPECT_EQ(handler.batches[0].groupId, "usrPeer");
        // Completed by the ctrl: its count; completed by the last data message: -1.
        EXPECT_EQ(handler.batches[0].count, c.completedByCtrl ? c.count : -1);
        return 0;
    });
}

INSTANTIATE_TEST_SUITE_P(Topics, BatchEnd,
                         ::testing::Values(BatchCase{"ctrl_after_all_data", 3, 3, 0, true},
                                           BatchCase{"ctrl_before_the_last_data", 1, 3, 2, false},
                                           BatchCase{"empty_batch", 0, 0, 0, true}),
                         [](const ::testing::TestParamInfo<BatchCase> &i) { return std::string(i.param.name); });

// One list drives three outcomes: grpKnown exists and causes no request, grpNew is created and
// subscribed, and grpGone, which carries "deleted", is removed from the engine.
TEST_F(TopicRouting, MeSubscriptionListCreatesSubscribesAndDestroys)
{
    engine.attachToMe();
    EMTopic *known = engine.newTopic("grpKnown");
    (void)known;
    engine.newTopic("grpGone");
    // Drops the requests made while setting up, so the single "sub" frame counted below can only
    // come from the list.
    transport.clearFrames();
    frame(R"({"meta":{"topic":"me","sub":[{"topic":"grpKnown"},{"topic":"grpNew","updated":"2026-01-02T00:00:00Z","public":{"fn":"New room"}},{"topic":"grpGone","deleted":"x"}]}})");
    EXPECT_NE(engine.getTopic("grpKnown"), nullptr);
    ASSERT_NE(engine.getTopic("grpNew"), nullptr);
    EXPECT_EQ(engine.getTopic("grpNew")->updateTime(), "2026-01-02T00:00:00Z");
    EXPECT_EQ(engine.getTopic("grpNew")->description().pub.fn, "New room");
    EXPECT_EQ(engine.getTopic("grpGone"), nullptr);
    const auto subs = transport.frames("\"sub\"");
    ASSERT_EQ(subs.size(), 1u);
    // The "updated" time of the list entry is sent back as "ims" of the new subscription.
    EXPECT_NE(subs[0].find("\"topic\": \"grpNew\", \"get\": {\"desc\": {\"ims\": \"2026-01-02T00:00:00Z\"}"),
              std::string::npos)
        << subs[0];
}

// The message from usrKnown belongs to a topic the engine already has and is not announced; the
// one from usrNew is.
TEST_F(TopicRouting, PresenceMessageAnnouncesOnlyUnknownConversations)
{
    engine.newTopic("usrKnown");
    frame(R"({"pres":{"topic":"me","src":"usrKnown","what":"msg","seq":3}})");
    frame(R"({"pres":{"topic":"me","src":"usrNew","what":"msg","seq":1}})");
    ASSERT_TRUE(handler.wait([&] { return !handler.indications.empty(); }));
    // A marker after the two: the notifier keeps order, so nothing else came before it.
    engine.postMsg(EM_MSG_NOTIFIER_NEW_TOPIC_IND, std::make_shared<EMEventPRES>());
    ASSERT_TRUE(handler.wait([&] { return handler.indications.size() == 2; }));
    handler.locked([&] {
        EXPECT_EQ(handler.indications[0], "usrNew");
        return 0;
    });
}

// A deletion is looked up by user: usrZ is not in the list and the count stays 1, while the same
// kind of frame for usrA brings it to 0.
TEST_F(TopicRouting, DeletedMemberUnknownToTheTopicChangesNothing)
{
    EMTopic *t = engine.newTopic("grpA");
    frame(members("grpA", {"usrA"}));
    frame(R"({"meta":{"topic":"grpA","sub":[{"user":"usrZ","deleted":"x"}]}})");
    EXPECT_EQ(t->subscriptionCount(), 1u);
    frame(R"({"meta":{"topic":"grpA","sub":[{"user":"usrA","deleted":"x"}]}})");
    EXPECT_EQ(t->subscriptionCount(), 0u);
}

TEST_F(TopicRouting, RepliesForUnknownRequestsOnlyTakePartInTheBatchCheck)
{
    frame(R"({"ctrl":{"id":"12345","code":200}})");
    // A count of 0 would end a batch at once on an existing topic, as in the empty_batch case;
    // grpNone is no topic of this engine, so no event may follow.
    frame(R"({"ctrl":{"id":"12346","topic":"grpNone","code":200,"params":{"what":"data","count":0}}})");
    frame("not json at all");
    frame(R"({"unknown":{}})");
    EXPECT_EQ(engine.futures().size(), 0u);
    EXPECT_TRUE(handler.locked([&] { return handler.batches.empty() && handler.errors.empty(); }));
}

} // namespace
