// The engine against servers that behave in different ways, each told by the
// development server: a connection that drops after the server stored a
// message and before it answered, a restart that keeps the numbering or
// numbers anew, messages of a conversation other than the joined one, a large
// message, and handshakes that never complete.
#include <algorithm>
#include <climits>
#include <set>

#include "msgstore.h"
#include "server_behaviour.h"
#include "wstransport.h"

using namespace em::engine;
using namespace vymtest;


// The server stores the message and the connection drops before it answers:
// the row fails, and the server's copy in the catch-up after the rejoin
// settles it - one row, sent, with the server's seq. The server keeps one copy.
TEST_F(ServerBehaviour, DropBeforeTheAcknowledgementIsSettledByTheCatchUp)
{
    joinMeeting("grpDrop");
    ASSERT_EQ(server.cmd("fault pub storedrop"), "ok");
    const size_t joins = rec.joins.size();
    const std::string id = engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "grpDrop", "caught by the drop");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(rec.waitFor([&] {
        for (auto &e : rec.errors)
            if (e.type == 7)
                return true;
        return false;
    })) << "the send did not fail";
    const int num = rec.locked([&] {
        for (auto &e : rec.errors)
            if (e.type == 7)
                return e.num;
        return 0;
    });
    ASSERT_GT(num, 0);
    ASSERT_EQ(server.cmd("fault pub none"), "ok");
    waitForRejoin(joins);
    ASSERT_TRUE(rec.waitFor([&] {
        for (auto &a : rec.acks)
            if (a.num == num && a.seq > 0)
                return true;
        return false;
    })) << "the failed row was not settled";
    auto stored = rows("grpDrop");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].status, 0);
    EXPECT_EQ(stored[0].seq, 1);
    EXPECT_EQ(stored[0].content, "caught by the drop");
    EXPECT_EQ(onServer("grpDrop"), 1);
    // Nothing is sent again: the server has the message.
    EXPECT_EQ(resendEMMessage(engine, "grpDrop", num), 3);
    rec.locked([&] {
        for (auto &m : rec.received)
            EXPECT_NE(m.content, "caught by the drop") << "own message shown as received";
        return 0;
    });
}

// A failed message sent again carries its client id again: a server that
// knows the id answers with the copy it has (one copy), one that does not
// stores a second copy. Either way the sender keeps one row.
class ResendTest : public ServerBehaviour, public ::testing::WithParamInterface<bool> {};

TEST_P(ResendTest, ResendKeepsOneRow)
{
    const bool serverDedupes = GetParam();
    ASSERT_EQ(server.cmd(serverDedupes ? "dedupe on" : "dedupe off"), "ok");
    joinMeeting("grpResend");
    ASSERT_EQ(server.cmd("fault pub storedrop"), "ok");
    // The connection stays down until the resend is made: a rejoin before it
    // would settle the row from the catch-up and leave nothing to resend.
    ASSERT_EQ(server.cmd("refuse on"), "ok");
    const size_t joins = rec.joins.size();
    ASSERT_FALSE(engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "grpResend", "twice?").empty());
    ASSERT_TRUE(rec.waitFor([&] {
        for (auto &e : rec.errors)
            if (e.type == 7)
                return true;
        return false;
    }));
    ASSERT_EQ(server.cmd("fault pub none"), "ok");
    const int num = rows("grpResend").at(0).num;
    // Sent again at once, while the connection is still down: it goes out
    // after the rejoin.
    ASSERT_EQ(resendEMMessage(engine, "grpResend", num), 0);
    EXPECT_EQ(rows("grpResend").at(0).status, 2);
    ASSERT_EQ(server.cmd("refuse off"), "ok");
    waitForRejoin(joins);
    ASSERT_EQ(server.cmd("wait pub 2 20000").rfind("ok", 0), 0u);
    ASSERT_TRUE(rec.waitFor([&] {
        for (auto &a : rec.acks)
            if (a.num == num)
                return true;
        return false;
    }, 30000));
    EXPECT_EQ(onServer("grpResend"), serverDedupes ? 1 : 2);
    auto stored = rows("grpResend");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].status, 0);
    EXPECT_GT(stored[0].seq, 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, ResendTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return i.param ? "ServerKnowsTheId" : "ServerStoresTwice";
                         });

// A message sent again is caught by a drop once more: the server stores it
// and the connection goes before the answer. From the resend on its row is
// sending until the rejoin sends it again or the server's copy settles it:
// no second failure names it, and it stays one row, sent.
class ResendDropTest : public ServerBehaviour, public ::testing::WithParamInterface<bool> {};

TEST_P(ResendDropTest, ResentRowIsNotFailedByTheNextDrop)
{
    const bool serverDedupes = GetParam();
    ASSERT_EQ(server.cmd(serverDedupes ? "dedupe on" : "dedupe off"), "ok");
    joinMeeting("grpResendDrop");
    ASSERT_EQ(server.cmd("fault pub storedrop"), "ok");
    ASSERT_EQ(server.cmd("refuse on"), "ok");
    ASSERT_FALSE(engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "grpResendDrop", "caught twice").empty());
    auto failures = [&](int num) {
        int n = 0;
        for (auto &e : rec.errors)
            n += e.type == 7 && (num == 0 ? e.num > 0 : e.num == num);
        return n;
    };
    ASSERT_TRUE(rec.waitFor([&] { return failures(0) > 0; })) << "the send did not fail";
    const int num = rec.locked([&] {
        for (auto &e : rec.errors)
            if (e.type == 7 && e.num > 0)
                return e.num;
        return 0;
    });
    // Sent again while the connection is down. The fault stays: the resend
    // goes out with the rejoin and is caught like the first send.
    ASSERT_EQ(resendEMMessage(engine, "grpResendDrop", num), 0);
    ASSERT_EQ(server.cmd("refuse off"), "ok");
    ASSERT_EQ(server.cmd("wait pub 2 30000").rfind("ok", 0), 0u) << "the resend did not go out";
    ASSERT_EQ(server.cmd("fault pub none"), "ok");
    // Settled, and the second drop told (its lost publications are
    // reported before the lost connection itself).
    ASSERT_TRUE(rec.waitFor([&] {
        int drops = 0;
        for (auto &e : rec.errors)
            drops += e.type == 8;
        for (auto &a : rec.acks)
            if (a.num == num)
                return drops >= 2;
        return false;
    }, 60000)) << "the resent row was not settled";
    EXPECT_EQ(rec.locked([&] { return failures(num); }), 1) << "the resent row was failed again";
    auto stored = rows("grpResendDrop");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].status, 0);
    EXPECT_GT(stored[0].seq, 0);
    if (serverDedupes)
        EXPECT_EQ(onServer("grpResendDrop"), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, ResendDropTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return i.param ? "ServerKnowsTheId" : "ServerStoresTwice";
                         });

// A restart of the server, three ways: it keeps its messages and numbers,
// it keeps them but numbers them anew from 1, or it comes back empty and
// numbers from 1. Nothing new is dropped, nothing stored is shown twice, and
// what comes after the restart is shown after what came before.
struct RestartCase {
    const char *name;
    int forget;       // oldest messages the server loses before it restarts
    const char *how;
    int historyKept;  // messages of the earlier history the server still has
};

void PrintTo(const RestartCase &c, std::ostream *os)
{
    *os << c.name;
}

class RestartTest : public ServerBehaviour, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartTest, NewMessagesFollowTheHistory)
{
    const RestartCase c = GetParam();
    ASSERT_EQ(server.cmd("history grpRestart 5"), "ok 5");
    joinMeeting("grpRestart");
    ASSERT_TRUE(rec.waitFor([&] { return engine->getConversationMessageCount("grpRestart") == 5; }));
    const std::vector<std::string> before = page("grpRestart");
    ASSERT_EQ(before.size(), 5u);
    const size_t joins = rec.joins.size();
    const size_t batches = rec.locked([&] { return batchesOf("grpRestart"); });
    ASSERT_EQ(server.cmd("forget grpRestart " + std::to_string(c.forget)), "ok");
    ASSERT_EQ(server.cmd(std::string("restart ") + c.how), "ok");
    waitForRejoin(joins);
    ASSERT_TRUE(rec.waitFor([&] { return batchesOf("grpRestart") > batches; }, 30000));
    EXPECT_EQ(onServer("grpRestart"), c.historyKept);

    // The own next message, and a member's after it.
    ASSERT_FALSE(engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "grpRestart", "back again").empty());
    ASSERT_TRUE(rec.waitFor([&] { return !rec.acks.empty(); }));
    ASSERT_EQ(server.cmd("say grpRestart usrBob news").rfind("ok", 0), 0u);
    ASSERT_TRUE(rec.waitFor([&] {
        for (auto &m : rec.received)
            if (m.content == "news")
                return true;
        return false;
    })) << "the member's new message was dropped";
    std::vector<std::string> expected = before;
    expected.push_back("back again");
    expected.push_back("news");
    EXPECT_EQ(engine->getConversationMessageCount("grpRestart"), 7);
    // Only the member's new message is unread.
    EXPECT_EQ(engine->getConversationUnreadMessageCount("grpRestart"), 1);
    EXPECT_EQ(page("grpRestart"), expected);
}

INSTANTIATE_TEST_SUITE_P(Servers, RestartTest,
                         ::testing::Values(RestartCase{"Keeps", 0, "keep", 5},
                                           RestartCase{"KeepsAndLostSome", 2, "keep", 3},
                                           RestartCase{"NumbersAnew", 2, "renumber", 3},
                                           RestartCase{"ComesBackEmpty", 0, "empty", 0}),
                         [](const ::testing::TestParamInfo<RestartCase> &i) { return std::string(i.param.name); });

// Unread counts: the history a first join brings is not unread; what comes
// after the join is, and so is what came while the connection was down.
TEST_F(ServerBehaviour, UnreadCountsOnlyWhatCameAfterTheJoin)
{
    ASSERT_EQ(server.cmd("history grpUnread 4"), "ok 4");
    joinMeeting("grpUnread");
    ASSERT_TRUE(rec.waitFor([&] { return engine->getConversationMessageCount("grpUnread") == 4; }));
    EXPECT_EQ(engine->getConversationUnreadMessageCount("grpUnread"), 0);
    ASSERT_EQ(server.cmd("say grpUnread usrBob live").rfind("ok", 0), 0u);
    ASSERT_TRUE(rec.waitFor([&] { return engine->getConversationMessageCount("grpUnread") == 5; }));
    EXPECT_EQ(engine->getConversationUnreadMessageCount("grpUnread"), 1);
    // Delivered with the status it was stored with.
    rec.locked([&] {
        for (auto &m : rec.received)
            EXPECT_EQ(m.status, m.content == "live" ? 1 : 0) << m.content;
        return 0;
    });

    ASSERT_EQ(server.cmd("refuse on"), "ok");
    const size_t joins = rec.joins.size();
    ASSERT_EQ(server.cmd("drop").rfind("ok", 0), 0u);
    ASSERT_TRUE(rec.waitFor([&] { return !rec.registers.empty() && !rec.registers.back(); }));
    ASSERT_EQ(server.cmd("say grpUnread usrBob meanwhile 1").rfind("ok", 0), 0u);
    ASSERT_EQ(server.cmd("say grpUnread usrBob meanwhile 2").rfind("ok", 0), 0u);
    ASSERT_EQ(server.cmd("refuse off"), "ok");
    waitForRejoin(joins);
    ASSERT_TRUE(rec.waitFor([&] { return engine->getConversationMessageCount("grpUnread") == 7; }, 30000));
    EXPECT_EQ(engine->getConversationUnreadMessageCount("grpUnread"), 3);
}

// Messages of conversations other than the joined meeting go to their own
// tables, with their own unread counts: another group the user belongs to,
// and a private message from somebody who never was in the meeting. A
// private message from a member of the meeting, online or not (Bob wrote its
// history and is not attached), goes to the meeting's table, which the chat
// window pages through, and counts there.
TEST_F(ServerBehaviour, OtherConversationsKeepTheirOwnRows)
{
    ASSERT_EQ(server.cmd("history grpMeet 2"), "ok 2");
    joinMeeting("grpMeet");
    ASSERT_TRUE(rec.waitFor([&] { return engine->getConversationMessageCount("grpMeet") == 2; }));
    const std::string me = engine->getUserInfo().emuserId;
    ASSERT_FALSE(me.empty());
    // The user is a member of another group, which has news.
    ASSERT_EQ(server.cmd("say grpOther " + me + " earlier").rfind("ok", 0), 0u);
    ASSERT_EQ(server.cmd("say grpOther usrBob elsewhere 1").rfind("ok", 0), 0u);
    ASSERT_EQ(server.cmd("say grpOther usrBob elsewhere 2").rfind("ok", 0), 0u);
    ASSERT_TRUE(rec.waitFor([&] { return engine->getConversationMessageCount("grpOther") == 3; }, 30000))
        << engine->getConversationMessageCount("grpOther");
    EXPECT_EQ(engine->getConversationUnreadMessageCount("grpOther"), 2);

    struct Private {
        const char *from;
        const char *table;  // where its row goes
        int rowsThere;      // rows of that table after it
    };
    for (const Private &p : {Private{"usrAlice", "usrAlice", 1}, Private{"usrBob", "grpMeet", 3}}) {
        SCOPED_TRACE(p.from);
        const std::string from = p.from;
        ASSERT_EQ(server.cmd("say p2p:" + std::min(me, from) + ":" + std::max(me, from) + " " + from + " just you")
                      .rfind("ok", 0),
                  0u);
        ASSERT_TRUE(rec.waitFor([&] { return engine->getConversationMessageCount(p.table) == p.rowsThere; }, 30000))
            << engine->getConversationMessageCount(p.table);
        EXPECT_EQ(engine->getConversationUnreadMessageCount(p.table), 1);
    }
    // Bob's private message did not go to a table of its own, the meeting's
    // history is read, and nothing went to a table without a name.
    EXPECT_EQ(engine->getConversationMessageCount("usrBob"), 0);
    EXPECT_EQ(engine->getConversationMessageCount(""), 0);
    std::vector<EMMessageBody> meeting;
    engine->getConversationMessage("grpMeet", 0, 0, meeting);
    ASSERT_EQ(meeting.size(), 3u);
    EXPECT_EQ(meeting[2].type, EM_MESSAGE_TYPE_PRIVATE);
    EXPECT_EQ(meeting[2].content, "just you");
}

// A receiver keeps one copy of a message whatever the server sends twice
// under one client id.
TEST_F(ServerBehaviour, SecondCopyUnderOneClientIdIsDropped)
{
    joinMeeting("grpCopies");
    const std::string content = R"({"type":"txt","data":"once","data_version":1,"cmid":"0123abcd"})";
    ASSERT_EQ(server.cmd("sayjson grpCopies usrBob " + content).rfind("ok", 0), 0u);
    ASSERT_EQ(server.cmd("sayjson grpCopies usrBob " + content).rfind("ok", 0), 0u);
    ASSERT_EQ(server.cmd("say grpCopies usrBob last").rfind("ok", 0), 0u);
    ASSERT_TRUE(rec.waitFor([&] {
        for (auto &m : rec.received)
            if (m.content == "last")
                return true;
        return false;
    }));
    rec.locked([&] {
        int n = 0;
        for (auto &m : rec.received)
            n += m.content == "once";
        EXPECT_EQ(n, 1);
        return 0;
    });
    EXPECT_EQ(engine->getConversationMessageCount("grpCopies"), 2);
    EXPECT_EQ(engine->getConversationUnreadMessageCount("grpCopies"), 2);
}

// A message near the 16 MB limit arrives once, whole, and is stored.
TEST_F(ServerBehaviour, LargeMessageArrivesWhole)
{
    joinMeeting("grpLarge");
    const long size = 12L * 1024 * 1024;
    ASSERT_EQ(server.cmd("saybig grpLarge usrBob " + std::to_string(size), 60000).rfind("ok", 0), 0u);
    ASSERT_TRUE(rec.waitFor([&] { return !rec.received.empty(); }, 60000));
    rec.locked([&] {
        EXPECT_EQ(rec.received.size(), 1u);
        EXPECT_EQ(rec.received[0].content.size(), size_t(size - 40));
        EXPECT_EQ(rec.received[0].content.find_first_not_of('b'), std::string::npos);
        return 0;
    });
    auto stored = rows("grpLarge");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].content.size(), size_t(size - 40));
}

// A connection that cannot be made is told like a lost one, once, whether the
// server refuses it, never answers the handshake, or answers it wrongly; the
// engine keeps trying and signs in once the server answers properly.
class HandshakeTest : public ServerBehaviour, public ::testing::WithParamInterface<const char *> {};

TEST_P(HandshakeTest, UnreachableServerIsTold)
{
    const std::string mode = GetParam();
    if (mode == "refused")
        ASSERT_EQ(server.cmd("refuse on"), "ok");
    else
        ASSERT_EQ(server.cmd("handshake " + mode), "ok");
    meeting = "grpHandshake";
    ASSERT_EQ(engine->anonymousLogin("127.0.0.1", port(), "Guest", "1"), 0);
    ASSERT_TRUE(rec.waitFor([&] { return !rec.registers.empty() && !rec.errors.empty(); }, 40000))
        << "nothing told";
    rec.locked([&] {
        EXPECT_FALSE(rec.registers.front());
        EXPECT_EQ(rec.errors.size(), 1u);
        if (!rec.errors.empty()) {
            EXPECT_EQ(rec.errors.front().type, 8);
            EXPECT_EQ(rec.errors.front().code, 503);
        }
        return 0;
    });
    // Told once, also while the attempts go on.
    const std::string attempts = server.cmd("connections");
    if (mode != "refused") {
        // A further attempt after the one told.
        ASSERT_EQ(server.cmd("wait #connect 2 60000", 70000).rfind("ok", 0), 0u);
    }
    rec.locked([&] {
        EXPECT_EQ(rec.registers.size(), 1u);
        EXPECT_EQ(rec.errors.size(), 1u);
        return 0;
    });
    if (mode == "refused") {
        ASSERT_EQ(server.cmd("refuse off"), "ok");
    } else {
        ASSERT_EQ(server.cmd("handshake normal"), "ok");
    }
    ASSERT_TRUE(rec.waitFor([&] { return rec.logins > 0 && !rec.joins.empty(); }, 60000)) << attempts;
    rec.locked([&] {
        EXPECT_TRUE(rec.registers.back());
        return 0;
    });
}

INSTANTIATE_TEST_SUITE_P(Servers, HandshakeTest, ::testing::Values("refused", "stall", "badkey"));
