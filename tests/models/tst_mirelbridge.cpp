// The messaging bridge against the development server: start-up set-up, the
// sign-in frames per sign-in kind, repeated and changed announcements, the
// bounded join retry, the transport choice by scheme, and whiteboard calls
// without a whiteboard engine.

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include "chatfixture.h"
#include "helpers/userconfigutils.h"
#include "models/eloginmanager.h"
#include "models/loginmanager.h"
#include "models/mirelchatbridge.h"
#include "models/mirelmanager.h"
#include "modelsfixture.h"

using namespace kx_app::models;

namespace {
CELoginManager *elm()
{
    return CELoginManager::getInstance();
}
CLoginManager *lm()
{
    return CLoginManager::getInstance();
}
} // namespace

// The tests share the login singletons, the server and whatever state the test before left behind,
// as there is no init() or cleanup() between them. The order of the slots matters: startupSetUp
// must come before the first sign-in, and anotherGroupSignsOutAndIn needs the connection left by
// sameAnnouncementSendsNothing.
class TstMirelBridge : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void startupSetUp();
    void secureByScheme_data();
    void secureByScheme();
    void signInFrames_data();
    void signInFrames();
    void sameAnnouncementSendsNothing();
    void anotherGroupSignsOutAndIn();
    void invalidAddressStaysIdle();
    void refusedJoinRetriesBoundedAndStopAtSignOut();
    void whiteboardWithoutEngine();
    void displayNameChange();
    void nameSources_data();
    void nameSources();
    void sendTellsWhetherStored_data();
    void sendTellsWhetherStored();

private:
    void joinGroup(const std::string &group);
    chattest::MessagingServer m_server;
    // Raised before each use, so no two joins share a group name. In a full run the four
    // signInFrames rows take grpBridge1 to grpBridge4 and the next test grpBridge5. A reused name
    // could count as a repeated announcement, which sends nothing.
    int m_groups = 0;
};

void TstMirelBridge::initTestCase()
{
    modelstest::initStores(QString());
    QVERIFY(m_server.start());
    // signInFrames expects this name in the frame the server receives.
    lm()->setDisplayName("Ann Example");
    // Creates the messaging manager as well, which the next line relies on; the release in
    // cleanupTestCase takes it away again.
    CELoginManager::initialize(kx_app::models::CLoginManager::getInstance());
    QVERIFY(CMirelManager::m_pInstance);
}

void TstMirelBridge::cleanupTestCase()
{
    elm()->logout();
    CELoginManager::releaseinstance();
    QVERIFY(!CMirelManager::m_pInstance);
    CELoginManager::releaseinstance(); // a second release only logs
}

void TstMirelBridge::startupSetUp()
{
    const QString data = kx_app::helpers::CUserConfigUtils::getEmDataPath();
    QVERIFY(data.endsWith("/emData"));
    QVERIFY(QDir(data).exists());
    CMirelManager *first = CMirelManager::m_pInstance;
    CMirelManager::initInstance(); // a second call keeps the one instance
    QCOMPARE(CMirelManager::m_pInstance, first);
    // The value before any sign-in. signInFrames shows that signing in replaces it with the user
    // or device number.
    QCOMPARE(elm()->m_externalInfo, std::string("0"));
}

void TstMirelBridge::secureByScheme_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("secure");
    QTest::newRow("wss") << "wss://127.0.0.1:1" << true;
    QTest::newRow("WSS upper") << "WSS://127.0.0.1:1" << true;
    QTest::newRow("ws") << "ws://127.0.0.1:1" << false;
    // Here and in the next row "wss" stands in the host or the path, so a plain text search would
    // wrongly answer true. Only the scheme counts, in either letter case. The function gets just
    // the text, so no server is needed at these addresses.
    QTest::newRow("wss in host") << "ws://wss.example:1" << false;
    QTest::newRow("wss in path") << "ws://127.0.0.1:1/wss" << false;
}

void TstMirelBridge::secureByScheme()
{
    QFETCH(QString, address);
    QFETCH(bool, secure);
    QCOMPARE(CELoginManager::isSecureAddress(address), secure);
}

// Announces a group and waits until the bridge is connected to it. The wait ends at once if the
// flag is already set, so callers either sign out first or use a new group, whose announcement
// clears the flag before the slot returns. A failed check leaves only this helper; the calling
// test goes on.
void TstMirelBridge::joinGroup(const std::string &group)
{
    elm()->sloteventNotifyChatInfo(chattest::announcement(m_server.address(), group));
    QTRY_VERIFY_WITH_TIMEOUT(elm()->m_eConnectFlag, 10000);
    QVERIFY(elm()->m_bEMLoggedIn);
    QCOMPARE(elm()->m_groupId, group);
    QVERIFY(!elm()->m_emUserId.empty());
}

void TstMirelBridge::signInFrames_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("generation");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("external");
    QTest::addColumn<bool>("groupBound");
    // The external number follows the sign-in kind: 4242 for an account, 7777 for an anonymous
    // user. The photo type depends on the generation too: with 2 it is "uid" or "deviceid", while
    // with 1 or 0 it is "tvt" for both kinds.
    QTest::newRow("account, group-bound") << int(enums::LoggedIn) << 2 << "uid" << "4242" << true;
    QTest::newRow("anonymous, group-bound") << int(enums::AnonymousLoggedIn) << 2 << "deviceid" << "7777" << true;
    QTest::newRow("account, plain") << int(enums::LoggedIn) << 1 << "tvt" << "4242" << false;
    QTest::newRow("anonymous, plain") << int(enums::AnonymousLoggedIn) << 0 << "tvt" << "7777" << false;
}

void TstMirelBridge::signInFrames()
{
    QFETCH(int, status);
    QFETCH(int, generation);
    QFETCH(QString, type);
    QFETCH(QString, external);
    QFETCH(bool, groupBound);
    // Clears the connection of the row before, so that joinGroup really waits for a new one. The
    // user data below must be set before joining, because the sign-in frame is filled from it.
    elm()->logout();
    lm()->m_loginStatus = enums::LoginStatus(status);
    lm()->m_userInfo.userId = 4242;
    lm()->m_userInfo.deviceId = 7777;
    lm()->m_userInfo.featureSupport.tarnelGeneration = generation;
    // Forgets the frames recorded so far; otherwise the count of "acc" frames below would include
    // earlier sign-ins.
    QCOMPARE(m_server.cmd("clear"), QByteArray("ok"));
    const std::string group = "grpBridge" + std::to_string(++m_groups);
    joinGroup(group);
    QCOMPARE(QString::fromStdString(elm()->m_externalInfo), external);
    const QList<QJsonObject> acc = m_server.frames("acc");
    QCOMPARE(acc.size(), 1);
    const QJsonObject desc = acc.first().value("desc").toObject();
    QCOMPARE(desc.value("public").toObject().value("fn").toString(), QString("Ann Example"));
    const QJsonObject photo = desc.value("public").toObject().value("photo").toObject();
    QCOMPARE(photo.value("type").toString(), type);
    // A key that is not there reads as an empty string as well, so the plain rows accept both an
    // empty comment and none.
    const QString comment = desc.value("private").toObject().value("comment").toString();
    QCOMPARE(comment, groupBound ? QString::fromStdString(group) : QString());
}

void TstMirelBridge::sameAnnouncementSendsNothing()
{
    lm()->m_loginStatus = enums::LoggedIn;
    lm()->m_userInfo.featureSupport.tarnelGeneration = 2;
    const std::string group = "grpBridge" + std::to_string(++m_groups);
    joinGroup(group);
    // The store lies in the messaging data folder.
    QVERIFY(QFile::exists(kx_app::helpers::CUserConfigUtils::getEmDataPath() + "/im.db"));
    // Watched only after joining, since the first announcement of a group is relayed and would be
    // counted.
    QSignalSpy relayed(elm(), &CELoginManager::signaleventNotifyChatInfo);
    QCOMPARE(m_server.cmd("clear"), QByteArray("ok"));
    elm()->sloteventNotifyChatInfo(chattest::announcement(m_server.address(), group));
    // Something not being sent can only be shown by giving it time to arrive; the wait also runs
    // the event loop that would deliver it.
    QTest::qWait(300);
    QCOMPARE(relayed.count(), 0);
    QVERIFY(m_server.frames("acc").isEmpty());
    QVERIFY(elm()->m_eConnectFlag);
}

void TstMirelBridge::anotherGroupSignsOutAndIn()
{
    QVERIFY(elm()->m_eConnectFlag);
    QSignalSpy relayed(elm(), &CELoginManager::signaleventNotifyChatInfo);
    QCOMPARE(m_server.cmd("clear"), QByteArray("ok"));
    const std::string group = "grpBridge" + std::to_string(++m_groups);
    elm()->sloteventNotifyChatInfo(chattest::announcement(m_server.address(), group));
    // These three checks run before the event loop does, so the relay and the sign-out have to
    // happen inside the slot call. Signing in again is asynchronous and is waited for afterwards.
    QCOMPARE(relayed.count(), 1);
    QVERIFY(!elm()->m_bEMLoggedIn);
    QVERIFY(!elm()->m_eConnectFlag);
    QTRY_VERIFY_WITH_TIMEOUT(elm()->m_eConnectFlag, 10000);
    QCOMPARE(m_server.frames("acc").size(), 1);
}

void TstMirelBridge::invalidAddressStaysIdle()
{
    elm()->logout();
    QSignalSpy relayed(elm(), &CELoginManager::signaleventNotifyChatInfo);
    QCOMPARE(m_server.cmd("clear"), QByteArray("ok"));
    // First a bad address with a usable group, then a good address with an empty group: either
    // fault alone must keep the bridge from signing in.
    elm()->sloteventNotifyChatInfo(chattest::announcement("not an address", "grpIdle"));
    elm()->sloteventNotifyChatInfo(chattest::announcement(m_server.address(), ""));
    QCOMPARE(relayed.count(), 2); // stored and relayed all the same
    QTest::qWait(300);
    QVERIFY(m_server.frames("acc").isEmpty());
    QVERIFY(!elm()->m_bEMLoggedIn);
}

void TstMirelBridge::refusedJoinRetriesBoundedAndStopAtSignOut()
{
    elm()->logout();
    // Set before the announcement, so that the very first join is already refused.
    QCOMPARE(m_server.cmd("fault sub code 403"), QByteArray("ok"));
    QSignalSpy errors(elm(), &CELoginManager::signaleventEMError);
    elm()->sloteventNotifyChatInfo(
        chattest::announcement(m_server.address(), "grpBridge" + std::to_string(++m_groups)));
    QTRY_VERIFY_WITH_TIMEOUT(elm()->joinRetryScheduled(), 10000);
    QCOMPARE(elm()->pendingJoinRetries(), 1);
    // The count reaches 2 when the first retry has run and been refused in turn. The limit of 5 s
    // leaves room for that 1 s delay and the server's answer.
    QTRY_COMPARE_WITH_TIMEOUT(elm()->pendingJoinRetries(), 2, 5000); // 1 s, then 2 s
    // Signing out while the second retry is still waiting must cancel it and set the count back to
    // 0, or it would try to join after the user has left.
    elm()->logout();
    QVERIFY(!elm()->joinRetryScheduled());
    QCOMPARE(elm()->pendingJoinRetries(), 0);
    // The server keeps the fault until told otherwise, and the joins of later tests would be
    // refused too.
    QCOMPARE(m_server.cmd("fault sub none"), QByteArray("ok"));

    // A refusal while not signed in schedules nothing.
    em::engine::EMError e;
    e.type = 6;
    elm()->sloteventEMError(e);
    QVERIFY(!elm()->joinRetryScheduled());
}

void TstMirelBridge::whiteboardWithoutEngine()
{
    CMirelManager *m = CMirelManager::m_pInstance;
    // Leaves the manager without a whiteboard engine, so the calls below must each cope with that:
    // those with a result answer 0, false or null, and the last three only have to return.
    m->logout();
    QVERIFY(!m->hasWhiteBoardEngine());
    QCOMPARE(m->clearCanvas(), 0);
    QVERIFY(!m->undo(-1));
    QVERIFY(!m->getWhiteBoardDataListQt());
    m->setMouseBegin(1, 1);
    // Null is what getWhiteBoardDataListQt() has just returned, so a caller may hand its result
    // back without checking it.
    m->releaseWhiteBoardDataListQt(nullptr);
    m->setUndoType(1);
}

void TstMirelBridge::displayNameChange()
{
    // Set directly, so that the first change below asks for the name already held and the second
    // for a different one.
    elm()->m_displayName = "Ann Example";
    QCOMPARE(m_server.cmd("clear"), QByteArray("ok"));
    elm()->changeEMDisplayName("Ann Example");
    QCOMPARE(elm()->m_displayName, std::string("Ann Example"));
    elm()->changeEMDisplayName("Ann E.");
    QCOMPARE(elm()->m_displayName, std::string("Ann E."));
}

// The chat name of every meeting is the one the meeting was joined with,
// taken afresh at each sign-in: never the name of an earlier meeting.
void TstMirelBridge::nameSources_data()
{
    QTest::addColumn<QString>("held");     // kept from an earlier meeting
    QTest::addColumn<QString>("joinedAs"); // the sign-in model's name for this one
    QTest::addColumn<QString>("expected");
    QTest::newRow("first guest name, then an account") << "First Guest" << "Bea Account" << "Bea Account";
    QTest::newRow("renamed in the call before") << "Renamed Before" << "Cid From Link" << "Cid From Link";
    QTest::newRow("joined with a new name") << "Ann E." << "Dee Dialog" << "Dee Dialog";
    // An empty name is the one case where the held name wins; in the other rows the sign-in
    // model's name replaces it.
    QTest::newRow("no name for this one keeps the held name") << "Kept Name" << "" << "Kept Name";
}

void TstMirelBridge::nameSources()
{
    QFETCH(QString, held);
    QFETCH(QString, joinedAs);
    QFETCH(QString, expected);
    elm()->logout();
    // Put in place after signing out and before joining, as a name left from an earlier meeting
    // would be.
    elm()->m_displayName = held.toStdString();
    lm()->setDisplayName(joinedAs);
    QCOMPARE(m_server.cmd("clear"), QByteArray("ok"));
    joinGroup("grpBridge" + std::to_string(++m_groups));
    QCOMPARE(QString::fromStdString(elm()->m_displayName), expected);
    const QList<QJsonObject> acc = m_server.frames("acc");
    QCOMPARE(acc.size(), 1);
    // The name is checked in the frame as well as in the field, because the frame is what the
    // server gets to see.
    QCOMPARE(acc.first().value("desc").toObject().value("public").toObject().value("fn").toString(), expected);
    lm()->setDisplayName("Ann Example");
}

// Can stand ahead of the last test's definitions because the class is already declared in full;
// the .moc include still comes at the end.
QTEST_MAIN(TstMirelBridge)
// Whether a send was stored comes from the send itself, not from counting
// the meeting's rows around it: a member's message arriving meanwhile does
// not make a refused send look stored, and a private message to somebody
// not in the meeting (stored in its own table) is not answered "refused".
void TstMirelBridge::sendTellsWhetherStored_data()
{
    QTest::addColumn<QString>("conversation"); // "" for the meeting's
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("interleave");      // a member's message comes before the answer
    QTest::newRow("public") << QString() << QByteArray("hello all") << true << false;
    QTest::newRow("public, a message meanwhile") << QString() << QByteArray("hello again") << true << true;
    QTest::newRow("private to a non-member") << QString("usrNobody") << QByteArray("just you") << true << false;
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, so this text has to be refused whatever
    // the server would say.
    QTest::newRow("not UTF-8") << QString() << QByteArray("\xff\xfe") << false << false;
    // Sent with the same first argument as the private row above, so the different outcome comes
    // from the conversation name alone.
    QTest::newRow("no conversation") << QString("nowhere") << QByteArray("lost?") << false << false;
}

void TstMirelBridge::sendTellsWhetherStored()
{
    QFETCH(QString, conversation);
    QFETCH(QByteArray, text);
    QFETCH(bool, stored);
    QFETCH(bool, interleave);
    elm()->logout();
    lm()->m_loginStatus = enums::LoggedIn;
    const std::string group = "grpSend" + std::to_string(++m_groups);
    joinGroup(group);
    // Set after joining, so that the fault touches only the send under test.
    QCOMPARE(m_server.cmd(interleave ? "fault pub interleave" : "fault pub none"), QByteArray("ok"));
    CMirelChatBridge bridge(elm());
    const std::string to = conversation.isEmpty() ? group : conversation.toStdString();
    // An empty conversation in the row stands for the group just joined, whose name is not known
    // when the table is built. The result is compared directly, so sendMessage has to give its
    // verdict before it returns, even when another member's message comes in first.
    QCOMPARE(bridge.sendMessage(conversation.isEmpty() ? 0 : 1, 0, to, text.toStdString()), stored);
    QCOMPARE(m_server.cmd("fault pub none"), QByteArray("ok"));
}

#include "tst_mirelbridge.moc"
