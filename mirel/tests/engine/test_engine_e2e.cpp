// The messaging engine end to end against the development server: sign-in
// frame sequences, joining, publishing with acknowledgement, history, member
// refresh, private first messages, display names and lost connections.
#include "engine_fixture.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <set>

#include "em_utils.h"
#include "wstransport.h"

using namespace em::engine;
using vymtest::EngineTest;
using vymtest::Frames;

namespace {

// Ids travel as JSON strings, so they are turned into numbers before being compared: as text "10"
// would sort before "9". Text without leading digits comes out of atoi as 0.
int idOf(const vymtest::Frame *f)
{
    return atoi(f->str("id").c_str());
}

} // namespace

TEST_F(EngineTest, AnonymousSignInSendsHiAccAndSubscribesMe)
{
    signInAnonymous("Guest", "4242");
    // Success of the sign-in is reported before the "me" subscription is written, so the test
    // waits for that frame before it reads the list. Called with position 0, rfind can only match
    // at the start, which makes this a test for a reply beginning with "ok", whatever follows it.
    ASSERT_EQ(server.cmd("wait sub 1 10000").rfind("ok", 0), 0u);
    Frames f(frames());
    std::vector<std::string> methods;
    // Entries whose method starts with '#' are left out, so the order check below sees only
    // protocol requests. The size is asserted first because the three elements are indexed
    // straight after.
    for (auto &fr : f.list)
        if (fr.method[0] != '#')
            methods.push_back(fr.method);
    ASSERT_GE(methods.size(), 3u);
    EXPECT_EQ(methods[0], "hi");
    EXPECT_EQ(methods[1], "acc");
    EXPECT_EQ(methods[2], "sub");

    const auto *hi = f.of("hi")[0];
    EXPECT_EQ(hi->str("id"), "1");
    EXPECT_EQ(hi->str("ver"), "0.15.14");
    EXPECT_EQ(hi->str("ua"), "Mac OS");
    EXPECT_EQ(hi->str("dev"), "dev");
    EXPECT_EQ(hi->str("lang"), "Chinese");

    const auto *acc = f.of("acc")[0];
    EXPECT_EQ(acc->str("id"), "2");
    EXPECT_EQ(acc->str("scheme"), "anonymous");
    EXPECT_EQ(acc->str("user"), "new");
    EXPECT_TRUE(json_is_true(acc->at("login")));
    EXPECT_EQ(acc->str("desc.public.fn"), "Guest");
    EXPECT_EQ(acc->str("desc.public.photo.data"), "4242");
    EXPECT_EQ(acc->str("desc.public.photo.type"), "tvt");
    EXPECT_EQ(acc->str("desc.private.comment"), "");

    const auto *sub = f.of("sub")[0];
    EXPECT_EQ(sub->str("id"), "3");
    EXPECT_EQ(sub->str("topic"), "me");
    EXPECT_EQ(sub->str("get.what"), "desc sub");
    // The group subscription in the history test carries get.desc.ims; the one for "me" asks for
    // desc and sub without any such condition.
    EXPECT_FALSE(sub->has("get.desc"));

    EXPECT_EQ(manager->protocolEngine()->state(), EMEngine::LOGGED_IN);
    // The user id arrives with the server's answer, so it is waited for rather than read at once.
    // Only its prefix is compared, as the rest is chosen on the other side.
    EXPECT_TRUE(rec.waitFor([&] { return !engine->getUserInfo().emuserId.empty(); }));
    EXPECT_EQ(engine->getUserInfo().emuserId.rfind("usrGuest", 0), 0u);
}

TEST_F(EngineTest, AnonymousSignInWithGroupCarriesTypeAndGroup)
{
    // The return value 0 only says that the sign-in was started; the login count shows that it
    // succeeded. User type 2 turns the photo type into "deviceid", where the plain anonymous
    // sign-in sends "tvt", and the group id fills the private comment that is otherwise empty.
    ASSERT_EQ(engine->anonymousLoginWithGroupID("127.0.0.1", port(), "Ann", "77", (_LOGIN_USER_TYPE)2, "grpMeet"), 0);
    ASSERT_TRUE(rec.waitFor([&] { return rec.logins == 1; }));
    Frames f(frames("acc"));
    ASSERT_EQ(f.of("acc").size(), 1u);
    EXPECT_EQ(f.of("acc")[0]->str("desc.public.photo.type"), "deviceid");
    EXPECT_EQ(f.of("acc")[0]->str("desc.private.comment"), "grpMeet");
}

TEST_F(EngineTest, BasicSignInSendsBase64SecretAndFailureIsReportedThenRetried)
{
    // Even with a wrong password the call returns 0, because the refusal comes later as an error.
    // That error names the request it answers: hi took id 1, so the login frame is "2".
    ASSERT_EQ(engine->login("127.0.0.1", port(), "basic", "alice", "wrong"), 0);
    ASSERT_TRUE(rec.waitFor([&] { return !rec.errors.empty(); }));
    auto err = rec.locked([&] { return rec.errors[0]; });
    // The error type tells which step failed. Across these tests 4 is a refused sign-in, 6 a
    // refused subscription, 7 a failed publish and 8 a lost connection.
    EXPECT_EQ(err.type, 4);
    EXPECT_EQ(err.code, 401);
    EXPECT_EQ(err.msgId, "2");
    EXPECT_EQ(rec.logins, 0);
    // A second sign-in while connected is refused; after a sign-out it goes out again.
    EXPECT_EQ(engine->login("127.0.0.1", port(), "basic", "alice", "alice-pw"), -1);
    engine->logout();
    ASSERT_EQ(engine->login("127.0.0.1", port(), "basic", "alice", "alice-pw"), 0);
    ASSERT_TRUE(rec.waitFor([&] { return rec.logins == 1; }));

    Frames f(frames());
    auto logins = f.of("login");
    // Three sign-ins were tried but two frames are expected: the one refused with -1 must not have
    // reached the wire. The secret is the Base64 form of user, colon and password.
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0]->str("scheme"), "basic");
    EXPECT_EQ(logins[0]->str("secret"), EMUtils::base64Encode("alice:wrong"));
    EXPECT_EQ(logins[1]->str("secret"), EMUtils::base64Encode("alice:alice-pw"));
    auto his = f.of("hi");
    ASSERT_EQ(his.size(), 2u);
    // Request ids continue across the sign-out.
    EXPECT_EQ(idOf(his[0]), 1);
    // The first session used 1 for hi and 2 for login, so the second hi must be above 2. A counter
    // that restarted would let a late answer match the wrong request.
    EXPECT_GT(idOf(his[1]), idOf(logins[0]));
    EXPECT_EQ(engine->getUserInfo().emuserId, "usrAlice");
}

TEST_F(EngineTest, JoinPublishAcknowledgeStoresTheRow)
{
    signInAnonymous();
    join("grpA");
    ASSERT_EQ(rec.locked([&] { return rec.joins[0].converSationId; }), "grpA");
    EXPECT_EQ(rec.joins[0].groupType, 1);

    // The returned id is also the id of the pub frame. It ties together the acknowledgement, the
    // stored row and the frame, which is why it is compared in all three places below. The ack's
    // num is the row's own number in the store, while seq is the position the server gave the
    // message in the topic.
    const std::string id = engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "grpA", "hi there");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(rec.waitFor([&] { return !rec.acks.empty(); }));
    auto ack = rec.locked([&] { return rec.acks[0]; });
    EXPECT_EQ(ack.msgId, id);
    EXPECT_EQ(ack.seq, 1);

    auto stored = rows("grpA");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].num, ack.num);
    // Row status follows the publish: 0 once acknowledged, 2 while no usable answer has come, 3
    // when it failed. The tests below rely on these three values.
    EXPECT_EQ(stored[0].status, 0);
    EXPECT_EQ(stored[0].seq, 1);
    EXPECT_EQ(stored[0].msgId, id);

    Frames f(frames("pub"));
    ASSERT_EQ(f.of("pub").size(), 1u);
    const auto *pub = f.of("pub")[0];
    EXPECT_EQ(pub->str("id"), id);
    EXPECT_EQ(pub->str("topic"), "grpA");
    EXPECT_TRUE(json_is_true(pub->at("noecho")));
    json_error_t e;
    // The content field is itself JSON text held in a string, so it needs a second parse before
    // its members can be checked.
    json_t *content = json_loads(pub->str("content").c_str(), 0, &e);
    ASSERT_TRUE(json_is_object(content));
    // The text, its kind and version, and the message's client id (which a
    // resend carries again).
    EXPECT_EQ(json_object_size(content), 4u);
    EXPECT_STREQ(json_string_value(json_object_get(content, "type")), "txt");
    EXPECT_STREQ(json_string_value(json_object_get(content, "data")), "hi there");
    const char *clientId = json_string_value(json_object_get(content, "cmid"));
    ASSERT_NE(clientId, nullptr);
    EXPECT_EQ(std::string(clientId).size(), 32u);
    EXPECT_EQ(json_integer_value(json_object_get(content, "data_version")), 1);
    // The strings read from the object, clientId among them, belong to it and go away with this
    // call, so it has to come after the last use of them.
    json_decref(content);

    // The publish line names the topic and the size of what went out, never the text.
    const std::string log = vymtest::readLogs(dataDir);
    // The size in the log line is that of the whole wrapped content, not of the eight characters
    // typed, so it is taken from the frame that was sent.
    EXPECT_NE(log.find("em::engine::EMEngine::publish: grpA (" + std::to_string(pub->str("content").size()) + " bytes)"),
              std::string::npos);
    EXPECT_EQ(log.find("hi there"), std::string::npos);
}

TEST_F(EngineTest, RefusedTargetsAndCategoriesSendNothing)
{
    signInAnonymous();
    join("grpA");
    // The first two cases fail on the conversation, one having neither the "grp" nor the "usr"
    // prefix used elsewhere and one being empty. The last two name a joined group but a category
    // that is neither chat (0) nor whiteboard (1).
    struct Case {
        int category;
        const char *conversation;
    } cases[] = {{0, "room1"}, {0, ""}, {2, "grpA"}, {-1, "grpA"}};
    for (const Case &c : cases) {
        EXPECT_EQ(engine->sendMessage((_EM_MESSAGE_CATEGORY)c.category, c.conversation, "x"), "")
            << c.category << " " << c.conversation;
    }
    // An empty id alone would not prove a refusal, since a first private message also returns one
    // and is published later. The count shows that no row was left behind in the joined group.
    EXPECT_EQ(engine->getConversationMessageCount("grpA"), 0);
}

TEST_F(EngineTest, TextsThatAreNotUtf8AreRefusedAndNothingIsStoredOrSent)
{
    signInAnonymous();
    join("grpA");
    // Each text breaks a different UTF-8 rule. C3 needs one more byte and has none; C0 AF and E0
    // 80 AF are longer spellings of "/" (U+002F); ED A0 80 would decode to U+D800, a surrogate; F4
    // 90 80 80 would be U+110000, one past the last code point. The first literal is split in two
    // because a hex escape takes in every hex digit that follows, and "cd" would be swallowed.
    struct Case {
        const char *what;
        int category;
        const char *text;
    } cases[] = {
        {"lone continuation byte", 0, "ab\x80" "cd"},
        {"cut two-byte form", 0, "ab\xC3"},
        {"overlong slash", 0, "\xC0\xAF"},
        {"overlong three-byte", 0, "\xE0\x80\xAF"},
        {"surrogate", 0, "\xED\xA0\x80"},
        {"above U+10FFFF", 0, "\xF4\x90\x80\x80"},
        {"byte 0xFF", 0, "x\xFFy"},
        {"latin-1 text", 0, "caf\xE9"},
        {"whiteboard content", 1, "{\"points\":\"\xFE\"}"},
    };
    // The group stays joined and the conversation is valid throughout, so the text is the only
    // reason left for a refusal.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine->sendMessage((_EM_MESSAGE_CATEGORY)c.category, "grpA", c.text), "");
    }
    EXPECT_EQ(engine->getConversationMessageCount("grpA"), 0);
    EXPECT_TRUE(rows("grpA").empty());

    // Valid multi-byte text right after goes out whole.
    const std::string ok = "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80";
    const std::string id = engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "grpA", ok.c_str());
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(rec.waitFor([&] { return !rec.acks.empty(); }));
    Frames f(frames("pub"));
    // The frame list covers the whole session, so a single pub shows both that the valid text went
    // out and that none of the nine broken ones did. That text mixes two-, three- and four-byte
    // characters, which catches a check that accepts only the shorter forms.
    ASSERT_EQ(f.of("pub").size(), 1u);
    json_error_t e;
    json_t *content = json_loads(f.of("pub")[0]->str("content").c_str(), 0, &e);
    ASSERT_TRUE(json_is_object(content));
    EXPECT_EQ(json_string_value(json_object_get(content, "data")), ok);
    json_decref(content);
    EXPECT_EQ(engine->getConversationMessageCount("grpA"), 1);

    const std::string log = vymtest::readLogs(dataDir);
    // Chat and whiteboard texts are checked in separate senders with a log line each, so both
    // lines are looked for. A change to one check does not cover the other.
    EXPECT_NE(log.find("sendTxtMsg() text is not valid UTF-8, message not sent, conversation_Id: grpA"),
              std::string::npos);
    EXPECT_NE(log.find("sendWhiteBoardMsg() content is not valid UTF-8, message not sent, groupId: grpA"),
              std::string::npos);
}

TEST_F(EngineTest, PublishWithoutSeqReportsNothingAndLaterSendsStillAcknowledge)
{
    signInAnonymous();
    join("grpA");
    // The fault applies to each pub until it is set to none, and makes the server answer with 202
    // and no seq.
    ASSERT_EQ(server.cmd("fault pub code 202"), "ok");
    const std::string first = engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "grpA", "one");
    // The first pub has to reach the server before the fault is lifted. Otherwise it could meet
    // the normal answer and be acknowledged like the second.
    ASSERT_EQ(server.cmd("wait pub 1 10000").rfind("ok", 0), 0u);
    ASSERT_EQ(server.cmd("fault pub none"), "ok");
    const std::string second = engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "grpA", "two");
    ASSERT_TRUE(rec.waitFor([&] { return !rec.acks.empty(); }));
    rec.locked([&] {
        EXPECT_EQ(rec.acks.size(), 1u);
        EXPECT_EQ(rec.acks[0].msgId, second);
        EXPECT_TRUE(rec.errors.empty());
        return 0;
    });
    auto stored = rows("grpA");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].msgId, first);
    // Without a seq the answer is neither a success nor a failure: the first row stays at 2, with
    // no ack and no error, while the second reaches 0.
    EXPECT_EQ(stored[0].status, 2);
    EXPECT_EQ(stored[1].status, 0);
}

TEST_F(EngineTest, HistoryWalksBackWithBeforeUntilTheFirstMessage)
{
    // The messages are seeded before the join so that they count as history. With pages of 48, the
    // join brings seq 13 to 60, and one request for what lies before 13 brings the remaining 12.
    ASSERT_EQ(server.cmd("history grpH 60"), "ok 60");
    signInAnonymous();
    join("grpH");
    ASSERT_TRUE(rec.waitFor([&] { return rec.batches.size() >= 2 && rec.received.size() >= 60; }))
        << rec.locked([&] { return rec.received.size(); });
    bool complete = false;
    // Other conversations may have progress entries too, so the flag is gathered over the list and
    // set only by the entry for this group.
    for (auto &p : manager->historyProgress())
        complete |= p.groupId == "grpH" && p.isAllMessagesReceived;
    EXPECT_TRUE(complete);
    EXPECT_EQ(engine->getConversationMessageCount("grpH"), 60);
    // What the join brings was said before it: history, not unread.
    EXPECT_EQ(engine->getConversationUnreadMessageCount("grpH"), 0);

    Frames f(frames());
    auto subs = f.of("sub");
    const vymtest::Frame *grpSub = nullptr;
    for (auto *s : subs)
        if (s->str("topic") == "grpH")
            grpSub = s;
    ASSERT_NE(grpSub, nullptr);
    EXPECT_EQ(grpSub->str("get.what"), "desc sub data");
    // The first page is asked for by a limit alone. With no "since" the server gives the newest
    // messages, from which the engine then walks back.
    EXPECT_EQ(grpSub->integer("get.data.limit"), 48);
    EXPECT_FALSE(grpSub->has("get.data.since"));
    EXPECT_EQ(grpSub->str("get.desc.ims"), "2019-11-01T03:14:58.641Z");
    std::vector<long long> befores;
    for (auto *g : f.of("get"))
        if (g->str("what") == "data")
            befores.push_back(g->integer("data.before"));
    // Exactly one further request is expected. Its bound is the lowest seq of the first page, 60 -
    // 48 + 1 = 13, and it excludes 13 itself, so the pages meet without overlap.
    ASSERT_EQ(befores.size(), 1u);
    EXPECT_EQ(befores[0], 13);

    // Received messages are stored as their plain text, the history of a
    // join read (status 0); the whole history is there once.
    auto stored = rows("grpH");
    ASSERT_EQ(stored.size(), 60u);
    // Sixty rows with sixty different seqs mean that no message was stored twice where the pages
    // meet and none was skipped.
    std::set<int> seqs;
    for (auto &r : stored) {
        EXPECT_EQ(r.status, 0);
        seqs.insert(r.seq);
    }
    EXPECT_EQ(seqs.size(), 60u);
    EXPECT_EQ(stored.back().content.rfind("history ", 0), 0u);
    rec.locked([&] {
        EXPECT_EQ(rec.batches[0].count, 48);
        EXPECT_EQ(rec.batches[1].count, 12);
        return 0;
    });
}

TEST_F(EngineTest, RefusedPublishMarksTheRowFailedWithItsNumberAndA409RefreshesMembers)
{
    signInAnonymous();
    join("grpA");
    ASSERT_EQ(server.cmd("wait get 0 100").rfind("ok", 0), 0u);
    // The join may already have sent get requests, so the refresh is recognised as one more than
    // this count. It has to be taken before the publish; taken later it might include the refresh,
    // and the wait below would then run out.
    const size_t getsBefore = Frames(frames("get")).of("get").size();
    ASSERT_EQ(server.cmd("fault pub code 409 conflict"), "ok");
    const std::string id = engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "grpA", "no");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(rec.waitFor([&] { return !rec.errors.empty(); }));
    // The code and reason are those given to the fault command, and msgId is the id sendMessage
    // returned, so the refusal can be matched to its message.
    auto err = rec.locked([&] { return rec.errors[0]; });
    EXPECT_EQ(err.type, 7);
    EXPECT_EQ(err.code, 409);
    EXPECT_EQ(err.msgId, id);
    EXPECT_EQ(err.reason, "conflict");
    auto stored = rows("grpA");
    ASSERT_EQ(stored.size(), 1u);
    // The number is there for the chat handlers, so the row shows as failed.
    EXPECT_EQ(err.num, stored[0].num);
    EXPECT_GT(err.num, 0);
    EXPECT_EQ(stored[0].status, 3);
    ASSERT_EQ(server.cmd("wait get " + std::to_string(getsBefore + 1) + " 10000").rfind("ok", 0), 0u);
    Frames f(frames("get"));
    // The newest get asks for "sub", the member list: a 409 is taken as a sign that the known
    // members are out of date.
    EXPECT_EQ(f.of("get").back()->str("what"), "sub");
}

TEST_F(EngineTest, PrivateFirstMessagesToTwoUnknownConversationsAreBothPublished)
{
    signInAnonymous();
    join("grpA");
    // An empty id here does not mean refusal. The conversation is not joined yet, so the message
    // is held, the join is requested and the publish follows once it succeeds, after this call has
    // returned.
    EXPECT_EQ(engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "usrAlice", "to alice"), "");
    EXPECT_EQ(engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "usrBob", "to bob"), "");
    ASSERT_TRUE(rec.waitFor([&] { return rec.acks.size() >= 2; }));
    // Two sends in a row check that the second held message does not push out the first. When both
    // are acknowledged nothing may be left waiting.
    EXPECT_EQ(manager->pendingPrivateCount(), 0u);
    Frames f(frames("pub"));
    std::set<std::string> topics;
    for (auto *p : f.of("pub"))
        topics.insert(p->str("topic"));
    // A set is compared because the two joins can be answered in either order.
    EXPECT_EQ(topics, (std::set<std::string>{"usrAlice", "usrBob"}));
    // The join of a private conversation is not reported to the chat.
    rec.locked([&] {
        for (auto &j : rec.joins)
            EXPECT_EQ(j.converSationId.rfind("grp", 0), 0u);
        return 0;
    });
    // Each in the table of its own conversation (neither is in the meeting).
    EXPECT_EQ(rows("grpA").size(), 0u);
    for (const char *conv : {"usrAlice", "usrBob"}) {
        auto stored = rows(conv);
        ASSERT_EQ(stored.size(), 1u) << conv;
        EXPECT_EQ(stored[0].status, 0);
        // Rows of private conversations carry type 1; a message received in a group has type 0, as
        // the test of content versions shows.
        EXPECT_EQ(stored[0].type, 1);
    }
}

TEST_F(EngineTest, NameChangeSendsSetAndNotesEveryConversation)
{
    signInAnonymous();
    join("grpA");
    engine->changeUserDisplayName("New Name");
    // The call returns before its frames are out, so the list is read only after a note has
    // reached the server.
    ASSERT_EQ(server.cmd("wait note 1 10000").rfind("ok", 0), 0u);
    Frames f(frames());
    auto sets = f.of("set");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0]->str("topic"), "me");
    EXPECT_EQ(sets[0]->str("desc.public.fn"), "New Name");
    // The set carries the photo data along with the new name, so the public description stays
    // whole and not just the name is sent.
    EXPECT_EQ(sets[0]->str("desc.public.photo.data"), "4242");
    bool noted = false;
    // Other notes, such as receipts, can be in the list too. Only one with "fn", this group and
    // seq 1 counts as telling the group about the name.
    for (auto *n : f.of("note"))
        if (n->str("what") == "fn" && n->str("topic") == "grpA" && n->integer("seq") == 1)
            noted = true;
    EXPECT_TRUE(noted);
    // The member list asked for afterwards carries the new name.
    ASSERT_TRUE(rec.waitFor([&] {
        // This report comes from the server's member list, so it shows that the name made the full
        // round trip and was not merely changed locally.
        for (auto &m : rec.renamed)
            if (m.name == "New Name")
                return true;
        return false;
    }));
}

TEST_F(EngineTest, OtherMembersMessagesArriveWithReceiptsAndUnreadCounts)
{
    signInAnonymous();
    join("grpA");
    // A second engine cannot share the process's one connection; the server
    // seeds messages from a member instead.
    ASSERT_EQ(server.cmd("history grpA 3"), "ok 3");
    ASSERT_TRUE(rec.waitFor([&] { return rec.logins >= 1; }));
    // A new join reuses the topic and asks again.
    join("grpA");
    ASSERT_TRUE(rec.waitFor([&] { return rec.received.size() >= 3; }));
    // These messages were added after the first join, so they count as unread, unlike the history
    // that a first join brings, where the count stays 0.
    EXPECT_EQ(engine->getConversationUnreadMessageCount("grpA"), 3);
    std::vector<EMMessageBody> page;
    // Reading a page also marks its messages as read: the count goes from 3 to 0 without any
    // further call.
    EXPECT_EQ(engine->getConversationMessage("grpA", 3, 3, page), 0);
    EXPECT_EQ(page.size(), 3u);
    EXPECT_EQ(engine->getConversationUnreadMessageCount("grpA"), 0);
    // Receipts are sent on their own, after delivery, so they are waited for before the frames are
    // read. One is expected for each message, in seq order.
    ASSERT_EQ(server.cmd("wait note 3 10000").rfind("ok", 0), 0u);
    Frames f(frames("note"));
    std::vector<long long> recv;
    for (auto *n : f.of("note"))
        if (n->str("what") == "recv")
            recv.push_back(n->integer("seq"));
    EXPECT_EQ(recv, (std::vector<long long>{1, 2, 3}));
    Frames subs(frames("sub"));
    int grpSubs = 0;
    for (auto *s : subs.of("sub"))
        if (s->str("topic") == "grpA")
            ++grpSubs;
    EXPECT_EQ(grpSubs, 2);
}

TEST_F(EngineTest, LostConnectionRejectsPendingRequestsReconnectsAndSaysHiAgain)
{
    signInAnonymous();
    join("grpA");
    // The application joins its conversation again on every sign-in.
    rec.onJoin = nullptr;
    ASSERT_EQ(server.cmd("fault pub noreply"), "ok");
    std::vector<std::string> ids;
    // With the fault on, none of these three publishes is answered, so each is still pending when
    // the connection goes.
    for (int i = 0; i < 3; ++i)
        ids.push_back(engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "grpA", ("m" + std::to_string(i)).c_str()));
    // All three frames must be at the server before the fault is lifted and the connection
    // dropped. Lifting it here lets the message sent after the drop be acknowledged normally.
    ASSERT_EQ(server.cmd("wait pub 3 10000").rfind("ok", 0), 0u);
    ASSERT_EQ(server.cmd("fault pub none"), "ok");
    ASSERT_EQ(server.cmd("drop").rfind("ok", 0), 0u);

    // Four errors are expected: one of type 7 for each of the three pending publishes and a single
    // one of type 8 for the connection itself.
    ASSERT_TRUE(rec.waitFor([&] {
        int lost = 0;
        for (auto &e : rec.errors)
            lost += e.type == 8;
        return rec.errors.size() >= 4 && lost == 1;
    }));
    rec.locked([&] {
        std::set<std::string> rejected;
        for (auto &e : rec.errors) {
            if (e.type == 7) {
                EXPECT_EQ(e.code, 503);
                EXPECT_EQ(e.msg, "reject");
                EXPECT_EQ(e.reason, "disconnected");
                EXPECT_GT(e.num, 0);
                rejected.insert(e.msgId);
            } else {
                EXPECT_EQ(e.type, 8);
                EXPECT_EQ(e.code, 503);
                EXPECT_EQ(e.reason, "disconnected");
            }
        }
        // Comparing the whole sets shows that every pending message was rejected under the id its
        // caller holds, and that no other id was reported.
        EXPECT_EQ(rejected, std::set<std::string>(ids.begin(), ids.end()));
        return 0;
    });
    for (auto &r : rows("grpA"))
        EXPECT_EQ(r.status, 3);

    // A message sent while detached keeps the id its caller got.
    const std::string later = engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "grpA", "after the drop");
    ASSERT_FALSE(later.empty());

    // Reconnection: a new hi continuing the ids, login by token.
    ASSERT_TRUE(rec.waitFor([&] { return rec.logins >= 2; }, 30000));
    // After the new sign-in the group has to be joined again before the held message can be
    // published. The ack must then arrive under the id handed out while there was no connection.
    engine->joinNewConversation("grpA");
    ASSERT_TRUE(rec.waitFor([&] {
        for (auto &a : rec.acks)
            if (a.msgId == later)
                return true;
        return false;
    }));
    rec.locked([&] {
        // Exactly one false entry means that the loss was announced once, however many connection
        // attempts followed.
        EXPECT_EQ(std::count(rec.registers.begin(), rec.registers.end(), false), 1);
        for (auto &e : rec.errors)
            EXPECT_NE(e.msgId, later) << "the detached send was reported failed";
        return 0;
    });
    Frames f(frames());
    auto his = f.of("hi");
    ASSERT_EQ(his.size(), 2u);
    // The last publish before the drop has the highest of the three ids, so a greater id on the
    // second hi proves that numbering went on across the reconnect.
    EXPECT_GT(idOf(his[1]), atoi(ids.back().c_str()));
    auto logins = f.of("login");
    // The first session was opened by an acc, so the only login frame is the one from the
    // reconnect, which uses the token received earlier in place of a new account.
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]->str("scheme"), "token");
    EXPECT_FALSE(logins[0]->str("secret").empty());
    auto stored = rows("grpA");
    // The three rejected messages keep their rows, and the later one comes fourth. It alone ends
    // as acknowledged, so a reconnect does not resend what was already reported as failed.
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[3].msgId, later);
    EXPECT_EQ(stored[3].status, 0);
}

TEST_F(EngineTest, LogoutDropsPendingRequests)
{
    signInAnonymous();
    // The "me" subscription must be out before the fault is set, or it would go unanswered too. It
    // is also the first of the two subs counted below, the group's being the second.
    ASSERT_EQ(server.cmd("wait sub 1 10000").rfind("ok", 0), 0u);
    ASSERT_EQ(server.cmd("fault sub noreply"), "ok");
    engine->joinNewConversation("grpSilent");
    ASSERT_EQ(server.cmd("wait sub 2 10000").rfind("ok", 0), 0u);
    EXPECT_GE(manager->protocolEngine()->futures().size(), 1u);
    engine->logout();
    // No wait is needed here: by the time logout returns, the unanswered subscription is gone and
    // the state is disconnected.
    EXPECT_EQ(manager->protocolEngine()->futures().size(), 0u);
    EXPECT_FALSE(manager->protocolEngine()->isLoginInProgress());
    EXPECT_EQ(manager->protocolEngine()->state(), EMEngine::DISCONN);
    // Sign-in works again at once.
    ASSERT_EQ(server.cmd("fault sub none"), "ok");
    signInAnonymous();
}

namespace {

// Blocks inside its sign-in callback until released.
class BlockingHandler : public IEMEventHandler {
public:
    // Waiting on the condition variable gives up the lock while blocked, so the test can take it
    // to set the flag. The predicate covers spurious wake-ups and a release that comes before the
    // wait.
    void onLoginSucceed() override
    {
        std::unique_lock<std::mutex> g(lock);
        entered = true;
        cv.notify_all();
        cv.wait(g, [&] { return released; });
        // The flag is read at the very end of the callback. Had unregistering returned while the
        // callback was still blocked, it would be true here.
        sawUnregisterDone = unregisterDone.load();
    }
    std::mutex lock;
    std::condition_variable cv;
    bool entered = false;
    bool released = false;
    // It is written by the unregistering thread without the lock and read inside the callback,
    // hence the atomic.
    std::atomic<bool> unregisterDone{false};
    // It starts as true, the failing value, so the test cannot pass if the callback never gets to
    // its end.
    bool sawUnregisterDone = true;
};

} // namespace

TEST_F(EngineTest, UnregisteringWaitsForADeliveryInProgress)
{
    BlockingHandler blocking;
    engine->registerEventHandler(&blocking);
    ASSERT_EQ(engine->anonymousLogin("127.0.0.1", port(), "Guest", "1"), 0);
    {
        // The lock is held only in this block. The callback needs it back to leave its wait, so
        // holding it any longer would stall the delivery for good.
        std::unique_lock<std::mutex> g(blocking.lock);
        ASSERT_TRUE(blocking.cv.wait_for(g, std::chrono::seconds(20), [&] { return blocking.entered; }));
    }
    // Unregistering runs on its own thread because it is expected to block until the callback
    // ends, and the callback ends only when this thread releases it. Handlers often live on the
    // stack, as this one does, so nothing may call them once unregistering has returned.
    std::thread other([&] {
        engine->unregisterEventHandler(&blocking);
        blocking.unregisterDone = true;
    });
    // Give the other thread every chance to get ahead of the delivery.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    {
        // Setting the flag under the lock means that the callback cannot miss the notification
        // between checking its predicate and going to sleep.
        std::lock_guard<std::mutex> g(blocking.lock);
        blocking.released = true;
    }
    blocking.cv.notify_all();
    // Joining first makes the results final: unregistering returns only after the delivery, so
    // sawUnregisterDone has been written by then.
    other.join();
    EXPECT_FALSE(blocking.sawUnregisterDone);
    EXPECT_TRUE(blocking.unregisterDone.load());
}

TEST_F(EngineTest, RestSignInThreadStaysIdle)
{
    engine->enableSecure(false);
    signInAnonymous();
    // The reference is used again after the first release, so the login manager has to outlive
    // that call: release stops its thread but does not destroy the object.
    EMLoginManager &rest = manager->protocolEngine()->loginManager();
    EXPECT_TRUE(rest.isStarted());
    EXPECT_EQ(rest.state(), EMLoginManager::StateNone);
    // The first release does the work and returns 0. The second finds nothing left to release and
    // returns 1, so a double release can be told from a real one.
    EXPECT_EQ(engine->release(), 0);
    EXPECT_FALSE(rest.isStarted());
    EXPECT_EQ(engine->release(), 1);
}

// This test does not use the shared fixture because the configuration file has to exist before
// initialize reads it. It brings its own server, data directory and engine, and must clean up by
// itself.
TEST(EngineSettings, ApiKeyComesFromTheConfigurationFileAndNeverReachesTheLog)
{
    vymtest::DevServer server;
    ASSERT_TRUE(server.start({}, 60));
    const std::string dir = vymtest::freshDataDir("settings");
    {
        FILE *f = fopen((dir + "/talveskemrc").c_str(), "w");
        ASSERT_NE(f, nullptr);
        // The value stands under a section, after a comment line and with spaces around the equals
        // sign. The handshake check looks for it straight after "apikey=", so it has to be
        // trimmed.
        fputs("[Config]\n; the channel key\napikey = K3yFromSettings0000000000000000ab\n", f);
        fclose(f);
    }
    IEMEngine *engine = createEMEngine();
    ASSERT_EQ(engine->initialize(dir.c_str(), "talveskemrc"), 0);
    engine->setConsoleLog(EM_LOG_LEVEL_FATAL);
    vymtest::Recorder rec;
    engine->registerEventHandler(&rec);
    ASSERT_EQ(engine->login("127.0.0.1", server.port, "basic", "alice", "alice-pw"), 0);
    ASSERT_TRUE(rec.waitFor([&] { return rec.logins == 1; }));
    const std::string hs = server.cmd("handshakes");
    EXPECT_NE(hs.find("apikey=K3yFromSettings0000000000000000ab"), std::string::npos) << hs;
    engine->logout();
    engine->unregisterEventHandler(nullptr);
    engine->release();
    deleteEMEngine(engine);
    // Neither the key nor the password is in the log files.
    std::string log;
    // The files are read after the engine is gone, so lines written while shutting down are
    // searched as well. Either file may be absent and is then skipped.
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
    // An empty log would satisfy each of the searches below, so this check keeps them meaningful.
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.find("K3yFromSettings"), std::string::npos);
    EXPECT_EQ(log.find("alice-pw"), std::string::npos);
    // The password also travels in Base64, a form the plain search would not find, so it is looked
    // for separately.
    EXPECT_EQ(log.find(EMUtils::base64Encode("alice:alice-pw")), std::string::npos);
    EXPECT_EQ(log.find("tok-usrAlice"), std::string::npos);
}

TEST_F(EngineTest, ReceivedContentVersionsAndDuplicatesBySeq)
{
    signInAnonymous();
    join("grpA");
    const std::string me = engine->getUserInfo().emuserId;
    ASSERT_FALSE(me.empty());
    // The content is JSON inside a JSON string. In the raw literals the backslashes stay as they
    // are, so the server receives the escaped quotes it needs to build the frame.
    struct Case {
        int seq;
        const char *content;  // JSON text inside the data frame's content
    } cases[] = {
        {10, R"({\"type\":\"txt\",\"data\":\"newer\",\"data_version\":2})"},
        {11, R"({\"type\":\"txt\",\"data\":\"plain\",\"data_version\":1})"},
        {12, R"({\"type\":\"txt\",\"data\":\"no version\"})"},
        {13, R"(not json)"},
        {11, R"({\"type\":\"txt\",\"data\":\"plain\",\"data_version\":1})"},
        {14, R"({\"type\":\"txt\",\"data\":\"last\",\"data_version\":1})"},
    };
    for (const Case &c : cases) {
        const std::string frame = "send {\"data\":{\"topic\":\"grpA\",\"from\":\"" + me + "\",\"seq\":" +
                                  std::to_string(c.seq) + ",\"ts\":\"2026-01-01T00:00:00Z\",\"content\":\"" +
                                  c.content + "\"}}";
        ASSERT_EQ(server.cmd(frame).rfind("ok", 0), 0u);
    }
    // Seq 14 is sent last and is the third message to be delivered, so once three are in, the
    // earlier frames have been dealt with and the lists can be compared exactly.
    ASSERT_TRUE(rec.waitFor([&] { return rec.received.size() >= 3; }));
    rec.locked([&] {
        // A message is delivered (new and supported), reported as not
        // supported, or (a repeat) neither; never both.
        std::vector<int> delivered, offered;
        for (auto &m : rec.received)
            delivered.push_back(m.seq);
        for (auto &m : rec.notSupported)
            offered.push_back(m.seq);
        // Version 1 (11 and 14) and a missing version (12) are accepted. Version 2 (10) and text
        // that is not JSON (13) are offered as not supported. The second 11 repeats a known seq
        // and appears in neither list.
        EXPECT_EQ(delivered, (std::vector<int>{11, 12, 14}));
        EXPECT_EQ(offered, (std::vector<int>{10, 13}));
        EXPECT_EQ(rec.received[0].content, "plain");
        // The user's own messages (sent elsewhere) are never unread.
        EXPECT_EQ(rec.received[0].status, 0);
        EXPECT_EQ(rec.received[0].type, 0);
        EXPECT_EQ(rec.received[0].receiveId, me);
        return 0;
    });
    EXPECT_EQ(engine->getConversationMessageCount("grpA"), 3);

    // Only the supported messages were offered to the store, the duplicate
    // included; the others were never store attempts.
    const std::string log = vymtest::readLogs(dataDir);
    const std::string line = "em::engine::EMEngineManager::onMessageReciveData(), ret = ";
    int attempts = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++attempts;
    // The four attempts are 11, 12, the repeated 11 and 14. Only three rows result, so the
    // duplicate is turned away by the store itself and not before it.
    EXPECT_EQ(attempts, 4);
}

TEST_F(EngineTest, PrivateMessageToAConversationThatCannotBeJoinedIsReportedFailed)
{
    signInAnonymous();
    join("grpA");
    EXPECT_EQ(engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "usrNobody", "lost?"), "");
    // The failed send and the refused join are two reports of one delivery.
    ASSERT_TRUE(rec.waitFor([&] {
        bool failed = false, refused = false;
        for (auto &e : rec.errors) {
            failed = failed || e.type == 7;
            refused = refused || e.type == 6;
        }
        return failed && refused;
    }));
    EXPECT_EQ(manager->pendingPrivateCount(), 0u);
    auto stored = rows("usrNobody");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].status, 3);
    rec.locked([&] {
        int subErrors = 0;
        for (auto &e : rec.errors) {
            subErrors += e.type == 6;
            // The publish error carries the 404 of the refused join together with the number of
            // the row, so the chat can mark the right message although its caller got no id.
            if (e.type == 7) {
                EXPECT_EQ(e.num, stored[0].num);
                EXPECT_EQ(e.code, 404);
            }
        }
        EXPECT_EQ(subErrors, 1);
        return 0;
    });
    // A second message tries the join again and fails the same way.
    EXPECT_EQ(engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "usrNobody", "again"), "");
    // A second failure of type 7 shows that the refused join left nothing behind that would hold
    // later messages back without an answer.
    ASSERT_TRUE(rec.waitFor([&] {
        int failed = 0;
        for (auto &e : rec.errors)
            failed += e.type == 7;
        return failed == 2;
    }));
    ASSERT_EQ(rows("usrNobody").size(), 2u);
    EXPECT_EQ(rows("usrNobody").back().status, 3);
}

TEST_F(EngineTest, MessagesMissedWhileDisconnectedArriveAfterTheNextJoin)
{
    // A short pause between connection attempts keeps the test quick. The client is one object
    // shared by the whole process, so the normal value is put back further down for the tests that
    // follow.
    EMWebsocketClient::instance().setConnectSpacing(100);
    // The group is joined from the sign-in callback, so this happens both at the start and after
    // the reconnect.
    rec.onLogin = [this] { engine->joinNewConversation("grpC"); };
    ASSERT_EQ(server.cmd("history grpC 5"), "ok 5");
    signInAnonymous();
    ASSERT_TRUE(rec.waitFor([&] { return rec.received.size() == 5; }));
    // Refusing connections before the drop keeps the engine away while the messages are added.
    // Otherwise it could be back too early and miss nothing.
    ASSERT_EQ(server.cmd("refuse on"), "ok");
    ASSERT_EQ(server.cmd("drop").rfind("ok", 0), 0u);
    // The last entry being false shows that the engine has noticed the loss, so what is seeded
    // next truly falls into the gap.
    ASSERT_TRUE(rec.waitFor([&] { return !rec.registers.empty() && !rec.registers.back(); }));
    // More than two pages arrive meanwhile.
    ASSERT_EQ(server.cmd("history grpC 130"), "ok 135");
    ASSERT_EQ(server.cmd("refuse off"), "ok");
    // The 130 missed messages, seq 6 to 135, need three pages of 48: 48, 48 and 34. Fetching only
    // the newest page would leave a hole in the middle.
    ASSERT_TRUE(rec.waitFor([&] { return rec.received.size() >= 135; }, 30000))
        << rec.locked([&] { return rec.received.size(); });
    EMWebsocketClient::instance().setConnectSpacing(EMWebsocketClient::kConnectSpacingMs);
    std::set<int> seqs;
    rec.locked([&] {
        for (auto &m : rec.received)
            seqs.insert(m.seq);
        return 0;
    });
    // 135 different seqs with 1 as the lowest and 135 as the highest leave no room for a gap. The
    // set ignores repeats among the deliveries, and the row count below covers repeats in the
    // store.
    EXPECT_EQ(seqs.size(), 135u);
    EXPECT_EQ(*seqs.begin(), 1);
    EXPECT_EQ(*seqs.rbegin(), 135);
    EXPECT_EQ(engine->getConversationMessageCount("grpC"), 135);
}

TEST_F(EngineTest, LostConnectionOfAGroupSignInSendsTheAccAgain)
{
    ASSERT_EQ(engine->anonymousLoginWithGroupID("127.0.0.1", port(), "Ann", "77", (_LOGIN_USER_TYPE)1, "grpMeet"), 0);
    ASSERT_TRUE(rec.waitFor([&] { return rec.logins == 1; }));
    ASSERT_EQ(server.cmd("drop").rfind("ok", 0), 0u);
    ASSERT_TRUE(rec.waitFor([&] { return rec.logins >= 2; }, 30000));
    Frames f(frames());
    // The token of the first session is not used: the group goes with the acc.
    EXPECT_TRUE(f.of("login").empty());
    auto accs = f.of("acc");
    // A plain anonymous session comes back with a token login, as the lost connection test shows.
    // Here the whole acc is repeated, with the same name and group under a higher request id.
    ASSERT_EQ(accs.size(), 2u);
    for (auto *acc : accs) {
        EXPECT_EQ(acc->str("scheme"), "anonymous");
        EXPECT_EQ(acc->str("desc.private.comment"), "grpMeet");
        EXPECT_EQ(acc->str("desc.public.fn"), "Ann");
    }
    EXPECT_GT(idOf(accs[1]), idOf(accs[0]));
}

TEST_F(EngineTest, LogoutTwiceIsHarmlessAndSignInWorksAgain)
{
    signInAnonymous();
    // The sign-in is reported before the "me" subscription that follows it is
    // written; a request still queued at logout goes with the session. Wait
    // for it so that the count below is the second session's own.
    ASSERT_EQ(server.cmd("wait sub 1 10000").rfind("ok", 0), 0u);
    engine->logout();
    // The second call finds the engine already signed out and must leave the state and the empty
    // topic list as they are.
    engine->logout();
    EXPECT_EQ(manager->protocolEngine()->state(), EMEngine::DISCONN);
    EXPECT_TRUE(manager->protocolEngine()->getTopics().empty());
    signInAnonymous("Again");
    ASSERT_EQ(server.cmd("wait sub 2 10000").rfind("ok", 0), 0u);
    Frames f(frames("acc"));
    ASSERT_EQ(f.of("acc").size(), 2u);
    EXPECT_EQ(f.of("acc")[1]->str("desc.public.fn"), "Again");
}

namespace {

// The engine can be delivering while the test reads, so the vector is guarded by the lock, and
// snapshot hands out a copy that can be checked without holding it.
class WbRecorder : public em::engine::IEMWBEventHandler {
public:
    void onMessageReciveData(em::engine::EMMessageBody &m) override
    {
        std::lock_guard<std::mutex> g(lock);
        received.push_back(m);
    }
    std::vector<em::engine::EMMessageBody> snapshot()
    {
        std::lock_guard<std::mutex> g(lock);
        return received;
    }
    std::mutex lock;
    std::vector<em::engine::EMMessageBody> received;
};

} // namespace

TEST_F(EngineTest, WhiteboardMessagesGoOutWrappedAndComeBackToTheWhiteboardOnly)
{
    WbRecorder wb;
    engine->registerWBEventHandler(&wb);
    signInAnonymous();
    join("grpA");
    const std::string me = engine->getUserInfo().emuserId;

    // Sent: wrapped as whiteboard content, published, not stored as chat.
    const std::string id = engine->sendMessage(EM_MESSAGE_CATEGORY_WHITEBOARD, "grpA", "stroke-1");
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(server.cmd("wait pub 1 10000").rfind("ok", 0), 0u);
    {
        Frames f(frames("pub"));
        ASSERT_EQ(f.of("pub").size(), 1u);
        EXPECT_EQ(f.of("pub")[0]->str("id"), id);
        json_error_t e;
        json_t *content = json_loads(f.of("pub")[0]->str("content").c_str(), 0, &e);
        ASSERT_TRUE(json_is_object(content));
        // Whiteboard content has three members where chat has four: it carries no "cmid".
        EXPECT_EQ(json_object_size(content), 3u);
        EXPECT_STREQ(json_string_value(json_object_get(content, "type")), "wb");
        EXPECT_STREQ(json_string_value(json_object_get(content, "data")), "stroke-1");
        EXPECT_EQ(json_integer_value(json_object_get(content, "data_version")), 1);
        json_decref(content);
    }
    EXPECT_EQ(engine->getConversationMessageCount("grpA"), 0);

    // Received: any version of whiteboard content reaches the whiteboard
    // handlers with its data and is kept in the whiteboard table; the chat
    // only hears that it cannot show it. Chat content never reaches the
    // whiteboard.
    struct Case {
        int seq;
        const char *content;
    } cases[] = {
        {20, R"({\"type\":\"wb\",\"data\":\"S1\",\"data_version\":1})"},
        {21, R"({\"type\":\"wb\",\"data\":\"S2\",\"data_version\":7})"},
        {22, R"({\"type\":\"txt\",\"data\":\"chat\",\"data_version\":1})"},
    };
    for (const Case &c : cases) {
        const std::string frame = "send {\"data\":{\"topic\":\"grpA\",\"from\":\"" + me + "\",\"seq\":" +
                                  std::to_string(c.seq) + ",\"ts\":\"2026-01-01T00:00:00Z\",\"content\":\"" +
                                  c.content + "\"}}";
        ASSERT_EQ(server.cmd(frame).rfind("ok", 0), 0u);
    }
    // The whiteboard strokes are no chat messages: reported as not supported
    // to the chat listeners, the chat text delivered.
    ASSERT_TRUE(rec.waitFor([&] { return rec.notSupported.size() >= 2 && rec.received.size() >= 1; }));
    auto got = wb.snapshot();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].content, "S1");
    EXPECT_EQ(got[1].content, "S2");
    // A received message has no local request id, so its msgId is "0". The message built by hand
    // in the last test is filled in the same way.
    EXPECT_EQ(got[0].msgId, "0");
    EXPECT_EQ(got[0].receiveId, me);
    EXPECT_EQ(got[0].seq, 20);
    rec.locked([&] {
        EXPECT_EQ(rec.received.size(), 1u);
        return 0;
    });
    std::vector<em::engine::EMMessageBody> kept;
    engine->getWbConversationMessage("grpA", 0, 10, kept);
    // Only the received S1 and S2 are found. The stroke sent earlier is not among them, so sending
    // does not add to this table.
    EXPECT_EQ(kept.size(), 2u);
    // Stored under the whiteboard's category, not the chat's.
    for (auto &k : kept)
        EXPECT_EQ(k.category, 1) << k.seq;
    // The recorder is a local of this test while the engine belongs to the fixture, so it must be
    // taken out before it goes out of scope.
    engine->unregisterWBEventHandler(&wb);
}

TEST_F(EngineTest, ChatToAGroupThatWasNeverJoinedIsKeptFailed)
{
    signInAnonymous();
    join("grpA");
    // The empty id has a different meaning here than for a private conversation: a group is not
    // joined on the sender's behalf, so the message fails at once and is not held.
    EXPECT_EQ(engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, "grpZ", "lost?"), "");
    // The row is kept in its conversation's table, shown as failed, and
    // nothing went out.
    EXPECT_EQ(rows("grpA").size(), 0u);
    auto stored = rows("grpZ");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].status, 3);
    EXPECT_EQ(stored[0].groupId, "grpZ");
    Frames f(frames("pub"));
    EXPECT_TRUE(f.of("pub").empty());
}

TEST_F(EngineTest, MessagesStillGatheredAtSignOutKeepTheOwnUserAsReceiver)
{
    signInAnonymous();
    join("grpA");
    const std::string me = engine->getUserInfo().emuserId;
    ASSERT_FALSE(me.empty());
    em::engine::EMMessageBody m;
    m.groupId = "grpA";
    m.seq = 5;
    m.from = "usrOther";
    m.content = "{\"type\":\"txt\",\"data\":\"late\",\"data_version\":1}";
    m.status = 1;
    m.msgId = "0";
    // The message goes straight into the manager with its content still wrapped as JSON, as it
    // would come from the connection. It is gathered there first and not handed to the handlers
    // immediately.
    manager->onMessageReciveData(m);
    engine->logout();
    // There is no wait because logout itself has to deliver what was gathered before it returns.
    // The user id must still be known at that point, or receiveId would be lost, and the content
    // must have been unwrapped to "late".
    rec.locked([&] {
        bool found = false;
        for (auto &r : rec.received)
            if (r.seq == 5) {
                found = true;
                EXPECT_EQ(r.receiveId, me);
                EXPECT_EQ(r.content, "late");
            }
        EXPECT_TRUE(found);
        return 0;
    });
}
