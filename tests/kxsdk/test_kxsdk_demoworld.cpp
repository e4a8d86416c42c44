// The development server's demo pages and the simulated engine's built-in
// world are both made from demo-world.json: what the meeting list and the
// management page show is what a call of the engine brings.
#include "kxsim_recorder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kxtest {
namespace {

// Gives an empty object when the file cannot be opened or parsed; the test's count of meetings
// then fails instead of passing over nothing.
QJsonObject pagesWorld()
{
    QFile f(QStringLiteral(VYM_SOURCE_DIR "/platform/kxsdk/demo-world.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object();
}

// The built-in world: no world file in the folder.
class BuiltInWorld : public EngineTest {
protected:
    // The empty text makes EngineTest::SetUp write no file, after it has removed any old one.
    std::string worldText() const override { return std::string(); }
    void SetUp() override
    {
        // The base comes first, because it creates the engine that signs in and encodes the
        // password.
        EngineTest::SetUp();
        ASSERT_EQ(engine->loginWithLocation("127.0.0.1", 443, "demo", encoded(0, "Demo@2024").c_str()), 0);
        ASSERT_TRUE(rec.waitFor("onRegister true"));
    }
};

TEST_F(BuiltInWorld, PagesShowTheEngineMeetingsAndContacts)
{
    const QJsonObject world = pagesWorld();
    const QJsonArray meetings = world.value("meetings").toArray();
    // Pins the number of demo meetings: adding one to the JSON file means changing this too.
    ASSERT_EQ(meetings.size(), 3);
    for (const QJsonValue& v : meetings) {
        const QJsonObject m = v.toObject();
        const std::string number = m.value("number").toString().toStdString();
        SCOPED_TRACE(number);
        // Without this, the waits below would be met at once by the previous meeting's lines.
        rec.clear();
        ASSERT_EQ(engine->joinConference(number.c_str(), 0, "Demo User",
                                         m.value("password").toString().toStdString().c_str(), 0),
                  0);
        ASSERT_TRUE(rec.waitFor("onParticipant"));
        ASSERT_EQ(kxsim_wait_idle(10000), 1);
        EXPECT_EQ(rec.matching("onConferenceInfo").front(), "onConferenceInfo name=" + m.value("name").toString().toStdString());
        const std::string host = m.value("host").toBool() ? "true" : "false";
        // rfind with position 0 asks whether the line starts with this text; the confId that
        // follows is left open.
        EXPECT_EQ(rec.matching("onHosterInfo").front().rfind("onHosterInfo isHoster=" + host, 0), 0u);
        std::string names;
        const QJsonArray sites = m.value("sites").toArray();
        for (const QJsonValue& s : sites)
            names += (names.empty() ? "" : ",") + s.toString().toStdString();
        const std::string layout = rec.matching("onLayoutIndication").back();
        // The space after the number closes it, so that 3 sites do not match a line with 30.
        EXPECT_EQ(layout.rfind("onLayoutIndication sites=" + std::to_string(sites.size()) + " ", 0), 0u) << layout;
        // Skips the 7 characters of " names=". The names are the last field of the line, so the
        // rest is the comma-separated list, compared in the order of the JSON file.
        EXPECT_EQ(layout.substr(layout.find(" names=") + 7), names);
        // The last count is one more than the listed sites, for the user who joined: three sites
        // give "onParticipant 4".
        EXPECT_EQ(rec.matching("onParticipant").back(), "onParticipant " + std::to_string(sites.size() + 1));
        ASSERT_EQ(engine->leaveConference(), 0);
        ASSERT_TRUE(rec.waitFor("onCallEnd"));
        // Waiting for idle keeps late events of this call from landing after the next clear().
        ASSERT_EQ(kxsim_wait_idle(10000), 1);
    }

    // Contacts: an online one answers with the page's name, an offline one does not.
    for (const QJsonValue& v : world.value("contacts").toArray()) {
        const QJsonObject c = v.toObject();
        const std::string name = c.value("name").toString().toStdString();
        SCOPED_TRACE(name);
        rec.clear();
        // A contact is called by name through the same method as a meeting, with 1 as the last
        // argument where meetings pass 0.
        ASSERT_EQ(engine->joinConference(name.c_str(), 0, "", "", 1), 0);
        if (c.value("online").toBool()) {
            ASSERT_TRUE(rec.waitFor("onCallPeerConnected"));
            // callText puts a space after the peer, so "Carl " cannot match a longer name such as
            // "Carla".
            EXPECT_NE(rec.matching("onCallPeerConnected").front().find(
                          "peer=" + c.value("displayName").toString().toStdString() + " "),
                      std::string::npos)
                << rec.matching("onCallPeerConnected").front();
            ASSERT_EQ(engine->leaveConference(), 0);
            ASSERT_TRUE(rec.waitFor("onCallEnd"));
        } else {
            ASSERT_TRUE(rec.waitFor("onCallEnd"));
            // Looks at the error code after the slash and leaves the error type open.
            EXPECT_NE(rec.matching("onCallEnd").front().find("/4051"), std::string::npos)
                << rec.matching("onCallEnd").front();
        }
        ASSERT_EQ(kxsim_wait_idle(10000), 1);
    }
}

// The run command names the development server's web whiteboard: the demo
// meetings announce it (the page and the access tokens); without it, nothing.
class DemoWorldWithWebBoard : public BuiltInWorld {
protected:
    void SetUp() override
    {
        // The variables are set before the base SetUp, so they are in place when the engine is
        // created and initialised.
        ASSERT_EQ(setenv("KXSIM_WHITEBOARD_SERVER", "http://127.0.0.1:17802", 1), 0);
        ASSERT_EQ(setenv("KXSIM_WHITEBOARD_AUTH_SERVER", "http://127.0.0.1:17803", 1), 0);
        BuiltInWorld::SetUp();
    }
    void TearDown() override
    {
        // The engine goes first, then the variables, so that later tests in the same process find
        // them unset.
        BuiltInWorld::TearDown();
        unsetenv("KXSIM_WHITEBOARD_SERVER");
        unsetenv("KXSIM_WHITEBOARD_AUTH_SERVER");
    }
};

TEST_F(DemoWorldWithWebBoard, MeetingsAnnounceTheWebBoard)
{
    ASSERT_EQ(engine->joinConference("1000001", 0, "Demo User", "", 0), 0);
    ASSERT_TRUE(rec.waitFor("onParticipant"));
    ASSERT_EQ(kxsim_wait_idle(10000), 1);
    // Compares the whole list, so a second announcement would fail the test as well as a wrong
    // address.
    EXPECT_EQ(rec.matching("onWhiteBoardIndication"),
              std::vector<std::string>{"onWhiteBoardIndication server=http://127.0.0.1:17802 auth=http://127.0.0.1:17803"});
}

// The run command names the development server's echo responder: the demo
// world offers it as the network test's route; without it there is none.
class DemoWorldWithTestRoute : public BuiltInWorld {
protected:
    void SetUp() override
    {
        // One host:port text; the test below expects it split into address and port.
        ASSERT_EQ(setenv("KXSIM_SERVER_LIST", "127.0.0.1:17803", 1), 0);
        BuiltInWorld::SetUp();
    }
    void TearDown() override
    {
        BuiltInWorld::TearDown();
        unsetenv("KXSIM_SERVER_LIST");
    }
};

TEST_F(DemoWorldWithTestRoute, NetworkTestRouteIsTheEchoResponder)
{
    const std::vector<KXServerInfo> routes = engine->getServerList("demo.vymora.test", 443, 0);
    // Has to be an ASSERT, as the next lines read routes[0].
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_STREQ(routes[0].address, "127.0.0.1");
    EXPECT_EQ(routes[0].port, 17803);
    EXPECT_EQ(engine->nettoolInit(routes[0].address, routes[0].port), 0);
    EXPECT_EQ(engine->nettoolunInit(), 0);
}

TEST_F(BuiltInWorld, NoTestRouteUnlessNamed)
{
    EXPECT_TRUE(engine->getServerList("demo.vymora.test", 443, 0).empty());
}

TEST_F(BuiltInWorld, NoWebBoardUnlessNamed)
{
    ASSERT_EQ(engine->joinConference("1000001", 0, "Demo User", "", 0), 0);
    ASSERT_TRUE(rec.waitFor("onParticipant"));
    // Absence proves something only once the join has run its course, hence the idle wait before
    // the check.
    ASSERT_EQ(kxsim_wait_idle(10000), 1);
    EXPECT_TRUE(rec.matching("onWhiteBoardIndication").empty());
}

}  // namespace
}  // namespace kxtest
