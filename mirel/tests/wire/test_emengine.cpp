// The protocol engine and its topics against the development server: sign-in
// frame sequences, joining, publishing with acknowledgement, history batches,
// lost connections and reconnection.
#include <gtest/gtest.h>

#include <fstream>

#include "engine_fixture.h"
#include "transport_fixture.h"

using namespace em::engine;
using vymtest::EngineTest;

namespace {

// A frame as it appears inside the server's JSON list of frames.
std::string listed(std::string frame)
{
    // Example: "id" becomes \"id\". Without the added backslashes no expected frame would be found
    // in the server's reply. Only quotes and backslashes are escaped, so an expected frame must
    // not hold control characters.
    std::string out;
    for (char c : frame) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

TEST(TopicTypes, FromTheName)
{
    EXPECT_EQ(topicTypeOf("me"), TOPIC_ME);
    EXPECT_EQ(topicTypeOf("fnd"), TOPIC_FND);
    EXPECT_EQ(topicTypeOf("usr123"), TOPIC_P2P);
    EXPECT_EQ(topicTypeOf("grpA"), TOPIC_GROUP);
    EXPECT_EQ(topicTypeOf("new"), TOPIC_GROUP);
    // The three-letter prefix decides: "group1" starts with "gro", not "grp", and is therefore no
    // group topic.
    EXPECT_EQ(topicTypeOf("group1"), TOPIC_OTHER);
    EXPECT_EQ(topicTypeOf(""), TOPIC_OTHER);
}

TEST_F(EngineTest, AnonymousSignInSendsHiAccAndSubscribesMe)
{
    ASSERT_TRUE(signInAnonymously());
    // Login success does not prove that the subscription to "me" has reached the server, so the
    // test waits for that frame before it reads any. rfind with position 0 is a "starts with"
    // test.
    ASSERT_EQ(server.cmd("wait sub 1 20000").rfind("ok", 0), 0u);
    // The frames are compared as text, so field order and spacing in the engine's output are part
    // of what is checked. The ids 1, 2 and 3 also fix the order of the three requests.
    EXPECT_NE(frames("hi").find(listed(
                  R"({"hi": {"id": "1", "ver": "0.15.14", "ua": "Mac OS", "dev": "dev", "lang": "Chinese"}})")),
              std::string::npos);
    EXPECT_NE(frames("acc").find(listed(
                  R"({"acc": {"id": "2", "scheme": "anonymous", "user": "new", "login": true, "desc": {"public": {"fn": "Guest", "photo": {"data": "1001", "type": "tvt"}}, "private": {"comment": ""}}}})")),
              std::string::npos)
        << frames("acc");
    EXPECT_NE(frames("sub").find(listed(R"({"sub": {"id": "3", "topic": "me", "get": {"what": "desc sub"}}})")),
              std::string::npos)
        << frames("sub");
    EXPECT_EQ(engine->state(), EMEngine::LOGGED_IN);
    EXPECT_EQ(engine->getUserId().rfind("usrGuest", 0), 0u);
    EXPECT_NE(engine->getMeTopic(), nullptr);
}

TEST_F(EngineTest, BasicSignInSendsTheBase64Secret)
{
    ASSERT_EQ(engine->login("127.0.0.1", server.port, "basic", "alice", "alice-pw"), 0);
    ASSERT_TRUE(handler.wait([&] { return handler.logins == 1; }));
    EXPECT_NE(frames("login").find(listed(
                  R"({"login": {"id": "2", "scheme": "basic", "secret": "YWxpY2U6YWxpY2UtcHc="}})")),
              std::string::npos);
    EXPECT_EQ(engine->getUserId(), "usrAlice");
    EXPECT_FALSE(engine->token().empty());
    // A second sign-in needs a sign-out first.
    EXPECT_EQ(engine->login("127.0.0.1", server.port, "basic", "alice", "alice-pw"), -1);
}

TEST_F(EngineTest, RefusedSignInIsReportedAndALaterSignInSendsAgain)
{
    // The call returns 0 even with a wrong password, since it only starts the sign-in. The refusal
    // comes back as an error of type 4 whose msgId is the id of the login request: hi took 1,
    // login 2.
    ASSERT_EQ(engine->login("127.0.0.1", server.port, "basic", "alice", "wrong"), 0);
    ASSERT_TRUE(handler.wait([&] { return !handler.errors.empty(); }));
    handler.locked([&] {
        EXPECT_EQ(handler.errors[0].type, 4);
        EXPECT_EQ(handler.errors[0].code, 401);
        EXPECT_EQ(handler.errors[0].msgId, "2");
        return 0;
    });
    // A refusal costs the sign-in but not the connection, so the state is CONNECTED here. The
    // sign-out that follows returns the engine to a point where login is accepted again.
    EXPECT_EQ(engine->state(), EMEngine::CONNECTED);
    engine->logout();
    ASSERT_EQ(engine->login("127.0.0.1", server.port, "basic", "alice", "alice-pw"), 0);
    ASSERT_TRUE(handler.wait([&] { return handler.logins == 1; }));
    // Request ids continue over the sign-out: hi 3, login 4.
    EXPECT_NE(frames("login").find(listed(R"({"login": {"id": "4", "scheme": "basic")")), std::string::npos)
        << frames("login");
}

TEST_F(EngineTest, JoinPublishAndAcknowledge)
{
    ASSERT_TRUE(signInAnonymously());
    ASSERT_TRUE(join("grpA"));
    EXPECT_NE(frames("sub").find(listed(
                  R"("topic": "grpA", "get": {"desc": {"ims": "2019-11-01T03:14:58.641Z"}, "data": {"limit": 48}, "what": "desc sub data"}})")),
              std::string::npos)
        << frames("sub");
    // The returned id is the caller's only link to the later acknowledgement, which must carry the
    // same one. The server is new for this test, so the first message in the group gets seq 1.
    const std::string id = engine->sendMessage("grpA", R"({"type":"txt","data":"hello","data_version":1})");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(handler.wait([&] { return !handler.acks.empty(); }));
    handler.locked([&] {
        EXPECT_EQ(handler.acks[0].msgId, id);
        EXPECT_EQ(handler.acks[0].seq, 1);
        return 0;
    });
    // No topic was created for this name, so the message is neither sent nor queued, and the empty
    // id tells the caller so.
    EXPECT_TRUE(engine->sendMessage("grpUnknown", "x").empty());
}

TEST_F(EngineTest, MessageSentBeforeTheJoinKeepsItsId)
{
    ASSERT_TRUE(signInAnonymously());
    // The topic exists but is not subscribed yet, so the engine has to hold the message back while
    // still handing out its final id.
    EMTopic *t = engine->newTopic("grpB");
    const std::string early = engine->sendMessage("grpB", R"({"type":"txt","data":"early","data_version":1})");
    ASSERT_FALSE(early.empty());
    // This must be checked before subscribe, because joining releases the queue.
    EXPECT_EQ(t->queuedCount(), 1u);
    t->subscribe();
    ASSERT_TRUE(handler.wait([&] { return !handler.acks.empty(); }));
    handler.locked([&] {
        EXPECT_EQ(handler.acks[0].msgId, early);
        return 0;
    });
    // The pub frame must carry the id given out before the join; a new id at sending time would
    // leave the caller unable to match the acknowledgement.
    EXPECT_NE(frames("pub").find(listed("{\"pub\": {\"id\": \"" + early + "\"")), std::string::npos);
}

TEST_F(EngineTest, HistoryBatchIsDeliveredAndCompleted)
{
    // The five messages are put on the server before the join, so they can reach the engine only
    // as history.
    ASSERT_EQ(server.cmd("history grpH 5"), "ok 5");
    ASSERT_TRUE(signInAnonymously());
    ASSERT_TRUE(join("grpH"));
    // Both conditions are needed: the messages arrive one by one, and the batch report marks the
    // end of the set.
    ASSERT_TRUE(handler.wait([&] { return handler.received.size() == 5 && !handler.batches.empty(); }));
    handler.locked([&] {
        EXPECT_EQ(handler.batches[0].groupId, "grpH");
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(handler.received[size_t(i)].seq, i + 1);
            EXPECT_EQ(handler.received[size_t(i)].from, "usrBob");
        }
        return 0;
    });
    // Each delivered message above the receive mark sends one receipt note.
    ASSERT_EQ(server.cmd("wait note 5 20000"), "ok 5");
    EXPECT_NE(frames("note").find(listed(R"("topic": "grpH", "what": "recv", "seq": 5})")), std::string::npos);

    // Paging back: a get with "before".
    engine->getTopic("grpH")->getEarlierData(3);
    ASSERT_TRUE(handler.wait([&] { return handler.received.size() == 7 && handler.batches.size() == 2; }));
    EXPECT_NE(frames("get").find(listed(R"("what": "data", "data": {"limit": 48, "before": 3}})")), std::string::npos);
}

TEST_F(EngineTest, LostConnectionRejectsPendingRequestsAndSignsInAgainWithTheToken)
{
    ASSERT_EQ(engine->login("127.0.0.1", server.port, "basic", "alice", "alice-pw"), 0);
    ASSERT_TRUE(handler.wait([&] { return handler.logins == 1; }));
    ASSERT_TRUE(join("grpR"));
    // With its reply withheld, the publish is still pending when the connection drops. The wait
    // below makes sure that the server has received it first; otherwise the drop could come before
    // the message was sent.
    ASSERT_EQ(server.cmd("fault pub noreply"), "ok");
    const std::string id = engine->sendMessage("grpR", "x");
    ASSERT_EQ(server.cmd("wait pub 1 20000"), "ok 1");
    ASSERT_EQ(server.cmd("drop"), "ok 1");
    // One drop gives two kinds of error: type 7 for the pending publish, with its message id, and
    // type 8 for the connection itself. The loop accepts them in either order.
    ASSERT_TRUE(handler.wait([&] { return handler.errors.size() >= 2; }));
    handler.locked([&] {
        bool pubRejected = false, lost = false;
        for (auto &e : handler.errors) {
            if (e.type == 7 && e.code == 503 && e.msgId == id && e.reason == "disconnected" && e.msg == "reject")
                pubRejected = true;
            if (e.type == 8 && e.code == 503 && e.reason == "disconnected")
                lost = true;
        }
        EXPECT_TRUE(pubRejected);
        EXPECT_TRUE(lost);
        return 0;
    });
    EXPECT_EQ(engine->getTopic("grpR")->isAttached(), false);
    // Reconnected: a new hi continues the ids, then a token sign-in.
    ASSERT_TRUE(handler.wait([&] { return handler.logins == 2; }, 40000));
    const std::string logins = frames("login");
    EXPECT_NE(logins.find(listed(R"("scheme": "token", "secret": "tok-usrAlice-)")), std::string::npos) << logins;
    const std::string his = frames("hi");
    EXPECT_NE(his.find(listed(R"({"hi": {"id": "1",)")), std::string::npos);
    // The second search must not find the first frame again. The pattern starts three characters
    // before its "hi", so starting ten characters after that "hi" skips it. Finding nothing more
    // shows that the id count did not restart at 1 on the new connection.
    EXPECT_EQ(his.find(listed(R"({"hi": {"id": "1",)"), his.find("hi") + 10), std::string::npos) << his;
}

TEST_F(EngineTest, PrivateMessageFromAnUnknownConversationIsAnnounced)
{
    ASSERT_EQ(engine->login("127.0.0.1", server.port, "basic", "alice", "alice-pw"), 0);
    ASSERT_TRUE(handler.wait([&] { return handler.logins == 1; }));
    // Bob writes to Alice from a second engine.
    vymtest::Handler bobHandler;
    EMWebsocketClient bobTransport;
    EMEngine bob(&bobTransport);
    ASSERT_EQ(bob.initialize(folder.c_str(), "talveskemrc"), 0);
    bob.registerEventHandler(&bobHandler);
    ASSERT_EQ(bob.login("127.0.0.1", server.port, "basic", "bob", "bob-pw"), 0);
    ASSERT_TRUE(bobHandler.wait([&] { return bobHandler.logins == 1; }));
    // A private conversation is named after the other person: Bob subscribes to "usrAlice", while
    // Alice sees the same conversation announced as "usrBob".
    bob.newTopic("usrAlice")->subscribe();
    ASSERT_TRUE(bobHandler.wait([&] { return !bobHandler.joins.empty(); }));
    bob.sendMessage("usrAlice", R"({"type":"txt","data":"psst","data_version":1})");
    ASSERT_TRUE(handler.wait([&] { return !handler.indications.empty(); }));
    handler.locked([&] {
        EXPECT_EQ(handler.indications[0], "usrBob");
        return 0;
    });
    bob.logout();
    bob.unregisterEventHandler(&bobHandler);
    bobTransport.clear();
    bobTransport.stop();
}

TEST_F(EngineTest, PublishReplyWithoutSeqReportsNothing)
{
    ASSERT_TRUE(signInAnonymously());
    ASSERT_TRUE(join("grpS"));
    ASSERT_EQ(server.cmd("fault pub code 202"), "ok");
    const std::string silent = engine->sendMessage("grpS", "a");
    // The fault may be lifted only after the first message has reached the server, or that message
    // could get a normal reply.
    ASSERT_EQ(server.cmd("wait pub 1 20000"), "ok 1");
    ASSERT_EQ(server.cmd("fault pub none"), "ok");
    // Silence cannot be waited for, so a second message serves as a marker. Once it is
    // acknowledged, the reply to the first should have been handled too, and that one must have
    // left neither an acknowledgement nor an error.
    const std::string next = engine->sendMessage("grpS", "b");
    ASSERT_TRUE(handler.wait([&] { return !handler.acks.empty(); }));
    handler.locked([&] {
        EXPECT_EQ(handler.acks.size(), 1u);
        // EXPECT does not stop on failure, so the index needs its own guard.
        if (!handler.acks.empty())
            EXPECT_EQ(handler.acks[0].msgId, next);
        for (auto &e : handler.errors)
            EXPECT_NE(e.msgId, silent);
        return 0;
    });
    // The reply without a seq still has to settle its request; otherwise an entry would stay
    // behind here for each such reply.
    EXPECT_EQ(engine->futures().size(), 0u);
}

TEST_F(EngineTest, RefusedPublishIsReportedWithTheServersReason)
{
    ASSERT_TRUE(signInAnonymously());
    ASSERT_TRUE(join("grpF"));
    ASSERT_EQ(server.cmd("fault pub code 409 conflict"), "ok");
    const std::string id = engine->sendMessage("grpF", "a");
    // A refusal by the server uses the same error type 7 as a publish cut off by a lost
    // connection. Code and reason tell them apart: 409 "conflict" here, 503 "disconnected" there.
    ASSERT_TRUE(handler.wait([&] { return !handler.errors.empty(); }));
    handler.locked([&] {
        EXPECT_EQ(handler.errors[0].type, 7);
        EXPECT_EQ(handler.errors[0].code, 409);
        EXPECT_EQ(handler.errors[0].msgId, id);
        EXPECT_EQ(handler.errors[0].reason, "conflict");
        return 0;
    });
}

TEST_F(EngineTest, NameChangeSetsMeAndNotesEveryConversation)
{
    ASSERT_TRUE(signInAnonymously());
    ASSERT_TRUE(join("grpN1"));
    ASSERT_TRUE(join("grpN2"));
    // Sent after both joins, so that the frames counted below belong to the name change.
    server.cmd("clear");
    engine->changeUserFnName("Renamed");
    ASSERT_EQ(server.cmd("wait get 2 20000"), "ok 2");
    EXPECT_NE(frames("set").find(listed(
                  R"("topic": "me", "desc": {"public": {"fn": "Renamed", "photo": {"data": "1001", "type": "tvt"}}, "private": {"comment": ""}}})")),
              std::string::npos)
        << frames("set");
    const std::string notes = frames("note");
    EXPECT_NE(notes.find(listed(R"("topic": "grpN1", "what": "fn", "seq": 1})")), std::string::npos) << notes;
    EXPECT_NE(notes.find(listed(R"("topic": "grpN2", "what": "fn", "seq": 1})")), std::string::npos) << notes;
    // The own topic gets the set request only; the notes are for the joined conversations.
    EXPECT_EQ(notes.find(listed(R"("topic": "me", "what": "fn")")), std::string::npos);
}

TEST_F(EngineTest, ApiKeyComesFromTheConfigurationFile)
{
    // A fresh engine reads "apikey" from its configuration file.
    engine->logout();
    // A directory of its own keeps this setting away from the fixture's engine, whose key is
    // compared with the default at the end.
    const std::string dir = folder + "/apikey";
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    {
        // The inner block closes the stream, which flushes the file before initialize reads it.
        std::ofstream cfg(dir + "/talveskemrc");
        cfg << "[Config]\napikey = OtherKey123\n";
    }
    EMWebsocketClient otherTransport;
    EMEngine other(&otherTransport);
    ASSERT_EQ(other.initialize(dir.c_str(), "talveskemrc"), 0);
    EXPECT_EQ(other.channelPath(), "/im/v1/channels?apikey=OtherKey123");
    vymtest::Handler h;
    other.registerEventHandler(&h);
    ASSERT_EQ(other.anonymous_login("127.0.0.1", server.port, "G", "1"), 0);
    ASSERT_TRUE(h.wait([&] { return h.logins == 1; }));
    // The path above shows only what the engine intends; the recorded handshake shows that the key
    // really arrived.
    EXPECT_NE(server.cmd("handshakes").find("\"query\":\"apikey=OtherKey123\""), std::string::npos);
    other.logout();
    other.unregisterEventHandler(&h);
    otherTransport.clear();
    otherTransport.stop();
    // Without the setting the built-in key stays.
    EXPECT_EQ(engine->channelPath(), std::string("/im/v1/channels?apikey=") + EMEngine::kDefaultApiKey);
}

TEST_F(EngineTest, NoLogLineHoldsPasswordSecretTokenOrApiKey)
{
    // The capture has to start before the sign-in, so that its log lines are included.
    vymtest::LogCapture logs;
    ASSERT_EQ(engine->login("127.0.0.1", server.port, "basic", "alice", "alice-pw"), 0);
    ASSERT_TRUE(handler.wait([&] { return handler.logins == 1; }));
    // The token is kept before the drop because the second sign-in may replace it; both values are
    // searched for.
    const std::string firstToken = engine->token();
    ASSERT_EQ(server.cmd("drop"), "ok 1");
    ASSERT_TRUE(handler.wait([&] { return handler.logins == 2; }, 40000));
    const std::string all = logs.all();
    // An empty capture would let every search below succeed without testing anything.
    ASSERT_FALSE(all.empty());
    for (const std::string &secret :
         {std::string("alice-pw"), std::string("YWxpY2U6YWxpY2UtcHc="), firstToken, engine->token(),
          std::string(EMEngine::kDefaultApiKey)}) {
        // Searching for an empty string always finds a match at 0, so a missing token would
        // otherwise look like a leak.
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(all.find(secret), std::string::npos) << "log holds " << secret;
    }
}

} // namespace
