// History progress of the engine manager, fed with events directly: the walk
// back through a conversation's history and who hears of each batch end.
#include <gtest/gtest.h>

#include "engine_fixture.h"

using namespace em::engine;

namespace {

class WbRecorder : public IEMWBEventHandler {
public:
    void onAllMessagesReceived(EMMessagesReceived &) override { ++batchEnds; }
    int batchEnds = 0;
};

EMMessageBody message(const char *group, int seq)
{
    EMMessageBody b;
    b.groupId = group;
    b.seq = seq;
    b.content = "{\"type\":\"txt\",\"data\":\"x\",\"data_version\":1}";
    b.from = "usrB";
    b.status = 1;
    b.msgId = "0";
    return b;
}

} // namespace

TEST(ManagerProgress, WalksBackUntilTheFirstMessageAndTellsTheWhiteboardOnce)
{
    EMEngineManager manager;
    vymtest::Recorder chat;
    WbRecorder wb;
    manager.registerEventHandler(&chat);
    manager.registerWBEventHandler(&wb);
    manager.joinNewConversation("grpA");
    EMConcurrentFuturesMap &pending = manager.protocolEngine()->futures();
    EMMessagesReceived end;
    end.groupId = "grpA";

    // No message yet: chat and whiteboard both hear of the batch end.
    manager.onAllMessagesReceived(end);
    EXPECT_EQ(chat.batches.size(), 1u);
    EXPECT_EQ(wb.batchEnds, 1);

    for (int seq = 60; seq >= 13; --seq) {
        EMMessageBody m = message("grpA", seq);
        manager.onMessageReciveData(m);
    }
    size_t before = pending.size();
    manager.onAllMessagesReceived(end);
    EXPECT_EQ(pending.size(), before + 1);  // data before 13
    EXPECT_EQ(wb.batchEnds, 1);             // the history is not complete yet
    auto progress = manager.historyProgress();
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].m_Seq, 0);
    EXPECT_FALSE(progress[0].isAllMessagesReceived);

    for (int seq = 12; seq >= 1; --seq) {
        EMMessageBody m = message("grpA", seq);
        manager.onMessageReciveData(m);
    }
    before = pending.size();
    manager.onAllMessagesReceived(end);
    EXPECT_EQ(pending.size(), before);
    EXPECT_TRUE(manager.historyProgress()[0].isAllMessagesReceived);
    EXPECT_EQ(wb.batchEnds, 2);
    manager.onAllMessagesReceived(end);
    EXPECT_EQ(pending.size(), before);
    EXPECT_EQ(chat.batches.size(), 4u);

    // A batch without messages marks another conversation complete.
    EMMessageBody other = message("grpB", 7);
    manager.onMessageReciveData(other);
    EMMessagesReceived endB;
    endB.groupId = "grpB";
    manager.onAllMessagesReceived(endB);  // asks for data before 7 (no topic: logged)
    manager.onAllMessagesReceived(endB);  // nothing came: complete
    for (auto &p : manager.historyProgress())
        if (p.groupId == "grpB")
            EXPECT_TRUE(p.isAllMessagesReceived);

    // A null handler empties the list.
    manager.unregisterEventHandler(nullptr);
    manager.onAllMessagesReceived(end);
    EXPECT_EQ(chat.batches.size(), 6u);
    manager.unregisterWBEventHandler(nullptr);
}

// Received messages the notifier has handed over but not yet stored when the
// user signs out are stored and reported, not dropped.
TEST(ManagerProgress, SignOutKeepsMessagesAlreadyReceived)
{
    const std::string dir = vymtest::freshDataDir("progress");
    EMEngineManager manager;
    vymtest::Recorder chat;
    manager.registerEventHandler(&chat);
    ASSERT_EQ(manager.store()->im_storage_init(dir.c_str()), 0);
    ASSERT_TRUE(manager.store()->im_sqlite_open());
    manager.joinNewConversation("grpA");
    for (int seq = 3; seq >= 1; --seq) {
        EMMessageBody m = message("grpA", seq);
        manager.onMessageReciveData(m);
    }
    manager.logout();
    EXPECT_EQ(chat.received.size(), 3u);
    EXPECT_TRUE(manager.historyProgress().empty());
    ASSERT_TRUE(manager.store()->im_sqlite_open());
    manager.joinNewConversation("grpA");
    EXPECT_EQ(manager.getConversationMessageCount("grpA"), 3);
    manager.logout();
    manager.unregisterEventHandler(nullptr);
}

// What the manager answers about conversations from its topics and store,
// also for conversations it does not know.
TEST(ManagerProgress, ConversationInformationAndStoreArguments)
{
    EMEngineManager manager;
    manager.joinNewConversation("grpA");
    manager.joinNewConversation("usrB");

    struct InfoCase {
        const char *id;
        const char *expectedId;
        int type;
    } infos[] = {{"grpA", "grpA", 4}, {"usrB", "usrB", 3}, {"grpUnknown", "", 0}, {nullptr, "", 0}};
    for (const InfoCase &c : infos) {
        EMConversationInfo info = manager.getGroupInfo(c.id);
        EXPECT_EQ(info.converSationId, c.expectedId) << (c.id ? c.id : "null");
        EXPECT_EQ(info.converSationName, "");
        EXPECT_EQ(info.groupType, c.type) << (c.id ? c.id : "null");
        EXPECT_FALSE(info.online);
    }
    IEMEngine &facade = manager;
    EMAllGroupInfo all = facade.getAllGroupInfo();
    std::vector<std::string> ids;
    for (auto &g : all.groupInfos)
        ids.push_back(g.converSationId);
    EXPECT_EQ(ids, (std::vector<std::string>{"grpA", "usrB"}));

    // Without a sign-in there is no own user.
    EMUserInfo me = manager.getUserInfo();
    EXPECT_EQ(me.emuserId, "");
    EXPECT_EQ(me.kxuserId, "");
    EXPECT_EQ(manager.getConversationMemberName("usrX", "grpUnknown"), "");
    EXPECT_EQ(manager.getConversationMemberName("usrX", "grpA"), "");

    struct PageCase {
        int length;
        int result;
    } pages[] = {{0, 3}, {1, 0}, {30, 0}, {50, 0}, {51, 3}, {-1, 3}};
    for (const PageCase &c : pages)
        EXPECT_EQ(manager.setPageLength(c.length), c.result) << c.length;

    // The list is handed out even when the read fails (no store open).
    std::vector<EMMessageBody> *list = nullptr;
    manager.getWinConversationMessage("grpA", 0, 10, &list);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->empty());
    manager.destroyVectorEMMessageBody(list);
    manager.destroyVectorEMMessageBody(nullptr);
    manager.logout();
}
