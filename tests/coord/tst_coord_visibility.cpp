// Which main window the coordinator shows for each sign-in, call and content
// status, where the shown window appears, and how launch URLs and second
// instance messages are carried out.

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "app/urljoinconfargsparser.h"
#include "fakeservices.h"
#include "helpers/screensaver.h"
#include "helpers/userconfigutils.h"
#include "incallchat.h"
#include "testsupport.h"
#include "views/home/homedlg.h"
#include "views/incall/layoutbackgrounddlg.h"
#include "views/login/logindlg.h"
#include "views/main/maindlgmanager.h"
#include "processcoordinator.h"

using namespace coordtest;
using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CUrlJoinConfArgsParser;
using kx_app::views::CMainDlgManager;

namespace {

// The three main windows belong to CMainDlgManager's static accessors and not to one coordinator,
// so they carry their state from test to test. Returning them as QWidget lets the helpers treat
// them alike.
QWidget *loginDlg() { return CMainDlgManager::getLoginDlg(); }
QWidget *homeDlg() { return CMainDlgManager::getHomeDlg(); }
QWidget *layoutDlg() { return CMainDlgManager::getLayoutBackgroundDlg(); }

// Puts the windows back to a common start; one left visible would show up in the next test's
// result.
void hideAll()
{
    loginDlg()->hide();
    homeDlg()->hide();
    layoutDlg()->hide();
}

// The window's centre lies at the centre of the available area of its screen.
bool centredOnScreen(QWidget *w)
{
    // The screen is looked up by the window's centre. There is none when the centre lies outside
    // every screen, and that counts as not centred.
    QScreen *screen = QGuiApplication::screenAt(w->geometry().center());
    if (!screen)
        return false;
    const QPoint d = w->geometry().center() - screen->availableGeometry().center();
    // Centres are whole pixels, so an odd and an even size can differ by one: a width of 100
    // starting at 0 has its centre at 49, a width of 101 at 50.
    return qAbs(d.x()) <= 1 && qAbs(d.y()) <= 1;
}

} // namespace

// Drives a real coordinator with fake services. A test sets the sign-in, call and content status
// in FakeServices, triggers the coordinator through updateMainDlgVisibility(), its call status
// slot or a second instance message, and then checks the real windows and the calls the fake has
// recorded. Each coordinator lives for one test or row, but the windows, the user configuration
// and the URL parser are shared by the whole run. cleanup() resets the windows and the parser;
// configuration values stay, so tests that depend on them set them first.
class TestVisibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void table_data();
    void table();
    void geometryFollowsTheHiddenWindow();
    void anonymousCallReturnsToSignIn();
    void activateOnlyBringsToFront();
    void urlMessages_data();
    void urlMessages();
    void urlForAnotherServerSignsOutThenJoins();
    void handedOverLinkLogsNoPassword();
    void signedOutUrlAsksForDisplayNameOnce();
};

void TestVisibility::initTestCase()
{
    CUserConfigUtils::initInstance(QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
    vymtest::processCoordinator();
    // The sign-in window's start-up would bring up the real models.
    CMainDlgManager::getLoginDlg()->setStartupDelayMs(-1);
    vymtest::handChatWindowToInCall();
    // Camera and microphone start on for joins from launch URLs.
    CUserConfigUtils::getInstance()->setDisableCameraOnJoinConfInGeneral(false);
    CUserConfigUtils::getInstance()->setDisableMicOnJoinConfInGeneral(false);
}

// Qt Test calls this after each data row as well, so every row of the tables starts with hidden
// windows and an empty parser.
void TestVisibility::cleanup()
{
    for (QWidget *w : QApplication::allWidgets()) {
        if (w->objectName() == "CJoinConfDisplayNameDlg")
            w->deleteLater();
    }
    // Deferred deletions normally wait for the event loop. Sending them now makes sure that a
    // later search for the display name dialog can't find an old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    hideAll();
    // Some links stay in the parser on purpose, waiting for a name or a sign-in, and must not
    // reach the next test.
    CUrlJoinConfArgsParser::getInstance()->clear();
}

// Crosses 6 sign-in states, 10 call states and 5 content states into 300 rows and works out the
// expected windows from a few rules, independently of the coordinator.
void TestVisibility::table_data()
{
    QTest::addColumn<int>("login");
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("content");
    QTest::addColumn<QString>("visible"); // L sign-in, H home, C in-call
    QTest::addColumn<bool>("awake");      // display kept awake

    const int logins[] = {NotLogin, LoggedIn, LoggingIn, LoginFailed, AnonymousLoggedIn, AnonymousLoggingIn};
    const int calls[] = {Idle, Joining, Calling, IncomingP2p, IncomingConf, Connected, OnHold, Transferring, Ended, WaitingForPeer};
    for (int login : logins) {
        for (int call : calls) {
            for (int content : {0, 1, 2, 3, 4}) {
                // Works on the numeric values of the call states: 1 to 7 and 9 count as being in a
                // call. If the enum is renumbered, this has to change with it.
                const bool inCall = (call >= 1 && call <= 7) || call == 9;
                QString visible;
                // Without a completed sign-in the sign-in window shows even during a call, so
                // NotLogin in a call with content 0 expects "LC". Anonymous users see it only
                // outside a call.
                if (login == NotLogin || login == LoggingIn || login == LoginFailed
                    || ((login == AnonymousLoggedIn || login == AnonymousLoggingIn) && !inCall))
                    visible += 'L';
                // The home window gives way to any call. A signed-in user in a call with content 3
                // therefore expects an empty string: no main window at all.
                if (login == LoggedIn && !inCall)
                    visible += 'H';
                // Sharing the screen or sending the whiteboard hides the in-call window.
                if (inCall && content != 3 && content != 4)
                    visible += 'C';
                // The display stays awake for the whole call, so inCall is passed on even where
                // the content hides the in-call window.
                QTest::addRow("login%d call%d content%d", login, call, content)
                    << login << call << content << visible << inCall;
            }
        }
    }
}

void TestVisibility::table()
{
    QFETCH(int, login);
    QFETCH(int, call);
    QFETCH(int, content);
    QFETCH(QString, visible);
    QFETCH(bool, awake);

    // Declared before the coordinator, which holds its address, so that it is destroyed after it.
    FakeServices services;
    services.loginState = login;
    services.call = call;
    services.content = content;
    CMainDlgManager coord(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance, &services,
                          CMainDlgManager::RenderImage);
    QSignalSpy changed(&coord, &CMainDlgManager::sigActiveMainDlgChanged);
    coord.updateMainDlgVisibility();

    // The letters are collected in the order L, H, C, the same in which table_data() builds its
    // strings; otherwise "LC" would not compare equal.
    QString shown;
    if (loginDlg()->isVisible())
        shown += 'L';
    if (homeDlg()->isVisible())
        shown += 'H';
    if (layoutDlg()->isVisible())
        shown += 'C';
    QCOMPARE(shown, visible);
    // One update sends the signal exactly once, also in rows where no window is shown.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(CMainDlgManager::getScreenSaver()->isScreenSaverActive(), !awake);
    // Open modal dialogs go before the in-call window comes up.
    QCOMPARE(services.calls.contains("closeAllModualDlgs(false)"), visible.contains('C'));
}

void TestVisibility::geometryFollowsTheHiddenWindow()
{
    FakeServices services;
    services.loginState = LoggedIn;
    CMainDlgManager coord(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance, &services,
                          CMainDlgManager::RenderImage);
    coord.updateMainDlgVisibility();
    QVERIFY(QTest::qWaitForWindowExposed(homeDlg()));
    homeDlg()->move(40, 30);
    // The window system may carry out a move later, so the position is awaited. The hand-over
    // below records it and needs the final value.
    QTRY_COMPARE(homeDlg()->pos(), QPoint(40, 30));
    vymtest::saveScreenshot(homeDlg(), "coord_visibility_home");

    // Joining: the home window goes, the in-call window comes where it was.
    services.previousCall = Idle;
    // The fake's status is changed before the slot runs, so that what the coordinator can query
    // agrees with the argument it is given.
    services.call = Joining;
    // The direct connection runs the slot before invokeMethod() returns, so the checks can follow
    // without waiting. The slot is found by its name and the argument's type name; if they don't
    // match, the call returns false and QVERIFY reports it.
    QVERIFY(QMetaObject::invokeMethod(&coord, "slotOnCallStatusChanged", Qt::DirectConnection,
                                      Q_ARG(kx_app::models::enums::CallStatus, kx_app::models::enums::CallStatus(Joining))));
    QVERIFY(!homeDlg()->isVisible());
    QVERIFY(layoutDlg()->isVisible());
    // The record holds the corner of the window that was just hidden, here the home window at
    // 40,30. The in-call window itself ends up centred and not at that corner.
    QCOMPARE(CMainDlgManager::lastMainDlgGeometry().topLeft(), QPoint(40, 30));
    QVERIFY(QTest::qWaitForWindowExposed(layoutDlg()));
    QTRY_VERIFY(centredOnScreen(layoutDlg()));
    vymtest::saveScreenshot(layoutDlg(), "coord_visibility_incall");

    // The call ends: home again, centred on the in-call window's screen.
    layoutDlg()->move(10, 10);
    QTRY_COMPARE(layoutDlg()->pos(), QPoint(10, 10));
    services.previousCall = Joining;
    services.call = Ended;
    QVERIFY(QMetaObject::invokeMethod(&coord, "slotOnCallStatusChanged", Qt::DirectConnection,
                                      Q_ARG(kx_app::models::enums::CallStatus, kx_app::models::enums::CallStatus(Ended))));
    QVERIFY(homeDlg()->isVisible());
    QVERIFY(!layoutDlg()->isVisible());
    // The record has changed from 40,30 to 10,10, as this time the in-call window was the one that
    // went away.
    QCOMPARE(CMainDlgManager::lastMainDlgGeometry().topLeft(), QPoint(10, 10));
    QTRY_VERIFY(centredOnScreen(homeDlg()));

    // The home window's own maximise survives the hand-over.
    auto *home = CMainDlgManager::getHomeDlg();
    home->slotOnWinMax();
    // A round trip through a call hides the home window and shows it again. A maximised window
    // must come back filling the available area instead of being centred like a normal one.
    services.call = Joining;
    coord.updateMainDlgVisibility();
    services.call = Ended;
    coord.updateMainDlgVisibility();
    QVERIFY(home->isMaximized());
    QCOMPARE(home->geometry(), home->screen()->availableGeometry());
    // The home window is shared, so it is restored for the tests that follow.
    home->slotOnWinRestore();
}

void TestVisibility::anonymousCallReturnsToSignIn()
{
    FakeServices services;
    services.loginState = AnonymousLoggedIn;
    services.call = Connected;
    CMainDlgManager coord(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance, &services,
                          CMainDlgManager::RenderImage);
    coord.updateMainDlgVisibility();
    QVERIFY(layoutDlg()->isVisible());
    QVERIFY(!loginDlg()->isVisible());
    services.previousCall = Connected;
    // The same status that brings a signed-in user back to the home window leads an anonymous one
    // to the sign-in window.
    services.call = Ended;
    QVERIFY(QMetaObject::invokeMethod(&coord, "slotOnCallStatusChanged", Qt::DirectConnection,
                                      Q_ARG(kx_app::models::enums::CallStatus, kx_app::models::enums::CallStatus(Ended))));
    QVERIFY(loginDlg()->isVisible());
    QVERIFY(!layoutDlg()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(loginDlg()));
    QTRY_VERIFY(centredOnScreen(loginDlg()));
    vymtest::saveScreenshot(loginDlg(), "coord_visibility_signin");
}

void TestVisibility::activateOnlyBringsToFront()
{
    FakeServices services;
    CMainDlgManager coord(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance, &services,
                          CMainDlgManager::RenderImage);
    coord.updateMainDlgVisibility();
    QVERIFY(QTest::qWaitForWindowExposed(loginDlg()));
    // Another window takes the activation first, so the sign-in window can only become active
    // again through the message.
    QWidget other;
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());

    // A marker in the parser: messages handled as URLs leave it cleared, as the rows of
    // urlMessages show, so the marker survives only if "Activate" is recognised before any
    // parsing.
    CUrlJoinConfArgsParser::getInstance()->m_qstrConfId = "untouched";
    // Has to be set up before the call. Qt Test also fails the test if the announced line never
    // appears.
    QTest::ignoreMessage(QtInfoMsg, "Only activate the app");
    coord.slotOnReceiveDuplicatedAppMessage("Activate");
    QTRY_VERIFY(loginDlg()->isActiveWindow());
    QCOMPARE(CUrlJoinConfArgsParser::getInstance()->m_qstrConfId, QString("untouched"));
    QVERIFY(services.calls.isEmpty());
}

// "calls" is the exact, ordered list the fake services must record for the message.
// "parserCleared" tells whether the link is finished with or kept for a later step.
void TestVisibility::urlMessages_data()
{
    QTest::addColumn<int>("login");
    QTest::addColumn<bool>("confRunning");
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("parserCleared");

    const QString url = "--url=vymora://a.example/join?confid=1000001&password=2468";
    // The comparison with "Activate" respects case, so this text goes the way of a URL and ends
    // without a join.
    QTest::newRow("other case of Activate is not a URL")
        << int(LoggedIn) << false << int(Idle) << "activate" << QStringList() << true;
    QTest::newRow("unknown scheme") << int(LoggedIn) << false << int(Idle) << "--url=http://a.example/join?confid=1"
                                    << QStringList() << true;
    QTest::newRow("no join in it") << int(LoggedIn) << false << int(Idle) << "--url=vymora://a.example/join?x=1"
                                   << QStringList() << true;
    QTest::newRow("signed in, same server: join")
        << int(LoggedIn) << false << int(Idle) << url
        << QStringList{"setMicCameraFromConfig", "joinConf(1000001,,2468,0,1)"} << true;
    // This row and the next separate the two reasons for dropping a link: the stored flag alone is
    // enough, and so is the call status alone.
    QTest::newRow("signed in, same server, meeting running: dropped")
        << int(LoggedIn) << true << int(Idle) << url << QStringList() << true;
    QTest::newRow("signed in, same server, in a call although not stored: dropped")
        << int(LoggedIn) << false << int(Connected) << url << QStringList() << true;
    // An alias takes the same path as a number, but the last argument is 2 instead of 1.
    QTest::newRow("alias join")
        << int(LoggedIn) << false << int(Idle) << "--url=vymora://a.example/join?confalias=room7"
        << QStringList{"setMicCameraFromConfig", "joinConf(room7,,,0,2)"} << true;
    // The name arrives decoded, "Al%20B" as "Al B", and the fourth argument is 1 where the joins
    // above have 0.
    QTest::newRow("contact call")
        << int(LoggedIn) << false << int(Idle) << "--url=vymora://a.example/call?contactid=u9&contactname=Al%20B"
        << QStringList{"setMicCameraFromConfig", "joinConf(u9,Al B,,1,1)"} << true;
    // While a sign-in is under way the link is discarded and not queued, hence the cleared parser.
    QTest::newRow("signing in: dropped") << int(LoggingIn) << false << int(Idle) << url << QStringList() << true;
    QTest::newRow("anonymous signing in: dropped")
        << int(AnonymousLoggingIn) << false << int(Idle) << url << QStringList() << true;
    // With the prompt switched off the join starts at once. The link names no port or protocol,
    // and 80 is used.
    QTest::newRow("signed out: anonymous join")
        << int(NotLogin) << false << int(Idle) << url + "&showPromptDialog=false"
        << QStringList{"setServiceType(1)", "anonymousJoinConference(0,a.example,80,1000001,2468,1,1,1)"}
        << true;
    // Without that parameter only the service type is set, and the link stays in the parser until
    // the name has been entered.
    QTest::newRow("signed out: display name asked first")
        << int(NotLogin) << false << int(Idle) << url << QStringList{"setServiceType(1)"} << false;
    // https in the link turns the port into 443. The parser still holds the link after the token
    // sign-in has been started.
    QTest::newRow("signed out, token")
        << int(LoginFailed) << false << int(Idle) << "--url=vymora://a.example/join?token=abc&protocol=https"
        << QStringList{"setServiceType(1)", "loginByToken(a.example,https,443)"} << false;
}

void TestVisibility::urlMessages()
{
    QFETCH(int, login);
    QFETCH(bool, confRunning);
    QFETCH(int, call);
    QFETCH(QString, message);
    QFETCH(QStringList, calls);
    QFETCH(bool, parserCleared);

    CUserConfigUtils *config = CUserConfigUtils::getInstance();
    config->setServiceType(1);
    // The same host as in the links, so the signed-in rows count as being on the same server.
    config->setServerAddress(1, "a.example");
    config->setIsConfRunning(confRunning);
    FakeServices services;
    services.loginState = login;
    services.call = call;
    CMainDlgManager coord(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance, &services,
                          CMainDlgManager::RenderImage);
    coord.updateMainDlgVisibility();
    // Showing the windows records calls of its own, such as closing the modal dialogs in the
    // Connected row. They are dropped so that only the message's calls are compared.
    services.calls.clear();

    coord.slotOnReceiveDuplicatedAppMessage(message);
    QCOMPARE(services.calls, calls);
    CUrlJoinConfArgsParser *parser = CUrlJoinConfArgsParser::getInstance();
    QCOMPARE(parser->m_qstrServerAddress.isEmpty(), parserCleared);
    // The flag lives in the shared configuration and would otherwise make later tests look as if a
    // meeting were running.
    config->setIsConfRunning(false);
}

namespace {
// A Qt message handler is a plain function and can't carry captured state, so the lines and the
// previous handler are kept here.
QStringList g_logged;
QtMessageHandler g_previousHandler = nullptr;
void keepLine(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_logged << text;
    // Passing the line on keeps the test's normal log output working while lines are collected.
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}
} // namespace

// A link handed over by a second instance is logged with its password
// masked up to the "&" where the parser ends it, whatever the value holds.
void TestVisibility::handedOverLinkLogsNoPassword()
{
    FakeServices services;
    services.loginState = LoggedIn;
    CMainDlgManager coord(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance, &services,
                          CMainDlgManager::RenderImage);
    g_logged.clear();
    g_previousHandler = qInstallMessageHandler(keepLine);
    // The password holds a space and a quote. Masking that stopped at the space would leave "Zq7"
    // in the log, and masking that stopped at the quote would leave "Wv9".
    coord.slotOnReceiveDuplicatedAppMessageById(
        4, QByteArray("--url=vymora://b.example/join?confid=1000002&password=24 Zq7\"Wv9&showPromptDialog=false"));
    // The previous handler returns before the checks, since a failing check leaves the function at
    // once.
    qInstallMessageHandler(g_previousHandler);
    const QString log = g_logged.join('\n');
    QVERIFY2(log.contains("password=***&showPromptDialog"), qPrintable(log));
    QVERIFY(!log.contains("Zq7"));
    QVERIFY(!log.contains("Wv9"));
    CUrlJoinConfArgsParser::getInstance()->clear();
}

void TestVisibility::urlForAnotherServerSignsOutThenJoins()
{
    CUserConfigUtils *config = CUserConfigUtils::getInstance();
    config->setServiceType(1);
    // The configured server differs from the link's b.example; together with the signed-in state
    // this is what calls for signing out first.
    config->setServerAddress(1, "a.example");
    FakeServices services;
    services.loginState = LoggedIn;
    CMainDlgManager coord(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance, &services,
                          CMainDlgManager::RenderImage);

    coord.slotOnReceiveDuplicatedAppMessageById(
        3, QByteArray("--url=vymora://b.example/join?confid=1000002&password=2468&showPromptDialog=false"));
    // Signed out first; the join waits for the sign-in window.
    QCOMPARE(services.calls, QStringList{"logout"});
    CUrlJoinConfArgsParser *parser = CUrlJoinConfArgsParser::getInstance();
    // The link has to outlast the sign-out, because the later join takes its server, number and
    // password from the parser.
    QCOMPARE(parser->m_qstrServerAddress, QString("b.example"));
    QCOMPARE(parser->getUrlJoinConfType(), int(CUrlJoinConfArgsParser::ConfId));

    // What the sign-in window does when it is shown again.
    services.calls.clear();
    coord.execUrlJoinConfInUnloginStatus(parser->getUrlJoinConfType());
    // The join goes to the link's server and not to the configured a.example. After it the parser
    // is empty, so the link can't be carried out twice.
    QCOMPARE(services.calls,
             (QStringList{"setServiceType(1)", "anonymousJoinConference(0,b.example,80,1000002,2468,1,1,1)"}));
    QVERIFY(parser->m_qstrServerAddress.isEmpty());
}

void TestVisibility::signedOutUrlAsksForDisplayNameOnce()
{
    FakeServices services;
    services.loginState = NotLogin;
    CMainDlgManager coord(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance, &services,
                          CMainDlgManager::RenderImage);
    coord.updateMainDlgVisibility();
    services.calls.clear();

    // A second instance's URL asks for the display name as one given at start-up.
    coord.slotOnReceiveDuplicatedAppMessage(
        "--url=vymora://a.example/join?confid=1000001&showPromptDialog=true&displayname=Ann");
    QCOMPARE(services.calls, QStringList{"setServiceType(1)"});
    QWidget *dlg = nullptr;
    // The dialog may appear only after the event loop has run. The assignment inside the condition
    // keeps the pointer that was found for the checks below.
    QTRY_VERIFY((dlg = loginDlg()->findChild<QWidget *>("CJoinConfDisplayNameDlg")) != nullptr);
    QVERIFY(dlg->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    vymtest::saveScreenshot(dlg, "coord_url_display_name");

    // Another URL while the dialog is open is dropped.
    QTest::ignoreMessage(QtInfoMsg, "There is display name to input for another conference.");
    coord.slotOnReceiveDuplicatedAppMessage(
        "--url=vymora://a.example/join?confid=1000003&showPromptDialog=true");
    // Neither a second dialog nor another service call may result: the first link keeps its claim
    // on the dialog.
    QCOMPARE(loginDlg()->findChildren<QWidget *>("CJoinConfDisplayNameDlg").size(), 1);
    QCOMPARE(services.calls, QStringList{"setServiceType(1)"});

    // Cancelling frees the way for the next URL.
    QPointer<QWidget> guard(dlg);
    // Waiting for the guard to become null proves that the dialog is destroyed and not merely
    // hidden; dlg is invalid from then on.
    dlg->close();
    QTRY_VERIFY(guard.isNull());
    // quickmode=1 also leads straight to the join without asking for a name. As the link has no
    // password, that place in the recorded call stays empty.
    coord.slotOnReceiveDuplicatedAppMessage("--url=vymora://a.example/join?confid=1000003&quickmode=1");
    QCOMPARE(services.calls.last(), QString("anonymousJoinConference(0,a.example,80,1000003,,1,1,1)"));
}

QTEST_MAIN(TestVisibility)
#include "tst_coord_visibility.moc"
