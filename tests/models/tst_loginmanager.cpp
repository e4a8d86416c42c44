// The sign-in model against the simulated engine: status and progress
// transitions, what each kind of sign-in keeps in the user configuration,
// stored passwords and the own picture.

#include <QSignalSpy>
#include <QtTest>

#include "../engine/logcapture.h"
#include "modelsfixture.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "app/urljoinconfargsparser.h"

using namespace kx_app::models;
using kx_app::helpers::CUserConfigUtils;

namespace {

// Exercises the sign-in model against a simulated engine whose accounts come from a world text. A
// test calls the model, lets the event loop deliver the engine's answer, then compares three
// things: the sequence of status signals, what the user configuration has stored, and the engine's
// journal of calls. Model, configuration, URL parser and engine are singletons, so init() brings
// them back to a signed-out private deployment before a test or data row starts, and
// backToSignedOut() waits until no answer is still on its way.
const char *const kServer = "meet.example";

// The phone number and both third-party codes lead to the account ann, which is why those sign-ins
// also end with the name "Ann Example". The account old has 0 password days left and serves the
// expired case.
const char *const kWorld = R"(
[server]
latency_ms = 20
[account.ann]
password = Ann@2024
display_name = Ann Example
[account.old]
password = Old@2024
display_name = Old Timer
password_days_left = 0
[phone.13800000001]
code = 111111
user = ann
[thirdparty]
wechat.code1 = ann
linkdood.tok1 = ann
[meeting.5000001]
name = Plain
)";

CLoginManager *lm()
{
    return CLoginManager::getInstance();
}

CUserConfigUtils *cfg()
{
    return CUserConfigUtils::getInstance();
}

// Returns the statuses in the order they were signalled. Comparing the whole list catches an
// extra, missing or swapped transition that a look at the final status would miss.
QList<int> statuses(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toInt();
    return out;
}

} // namespace

class TstLoginManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void signInKinds_data();
    void signInKinds();
    void loginRefusedWhileLoggingIn();
    void lateSuccessSetAside_data();
    void lateSuccessSetAside();
    void loginWithEmptyPasswordChangesNothing();
    void setLoginStatusSameValueIsSilent();
    void progressSetsServiceType_data();
    void progressSetsServiceType();
    void leavingProgress_data();
    void leavingProgress();
    void logoutFromAnonymousSkipsEngine();
    void wechatAppIdWithFewParts();
    void passwordRoundTrip_data();
    void passwordRoundTrip();
    void avatarNeverUsesToken();
    void tokenChangeSignal();
    void engineSetUp();
    void autoLogin_data();
    void autoLogin();
    void urlContactModeLogin_data();
    void urlContactModeLogin();

private:
    void backToSignedOut();
    vymtest::LogCapture *m_log = nullptr;
};

// The server and service type are stored before initialize(), which takes the service type from
// the configuration, as the check at the end shows.
void TstLoginManager::initTestCase()
{
    m_log = new vymtest::LogCapture;
    modelstest::initStores(QString());
    modelstest::writeWorld(QString::fromLatin1(kWorld));
    cfg()->setServerAddress(1, kServer);
    cfg()->setServerPort(1, 80);
    cfg()->setUseHttps(1, false);
    cfg()->setServiceType(1);
    lm()->initKXSdkManagerInstance();
    lm()->initialize();
    QCOMPARE(lm()->m_serviceType, enums::Enterprise);
    QVERIFY(CKXSdkManager::m_pInstance);
}

void TstLoginManager::cleanupTestCase()
{
    backToSignedOut();
    delete m_log;
}

// The order matters: a running call is left first, a sign-in in progress is allowed to finish,
// then the model and the engine are signed out, and last the queued answers are delivered. An
// answer still pending after this would change the status in the middle of the next test.
void TstLoginManager::backToSignedOut()
{
    CCallController *call = CCallController::getInstance();
    if (call->m_callStatus != enums::Idle && call->m_callStatus != enums::Ended) {
        call->leaveConf();
        QTRY_COMPARE_WITH_TIMEOUT(call->m_callStatus, enums::Ended, 10000);
    }
    // Waiting is preferred to cutting the sign-in off, as an aborted one would bring the
    // late-success path of lateSuccessSetAside() into unrelated tests.
    if (lm()->m_loginStatus == enums::LoggingIn)
        QTRY_VERIFY_WITH_TIMEOUT(lm()->m_loginStatus != enums::LoggingIn, 10000);
    lm()->logout();
    // An expired-password success leaves the engine signed in.
    CKXSdkManager::m_pInstance->logout();
    QVERIFY(enginetest::waitIdle());
    // An idle engine may already have posted events to this thread. They are handled here, before
    // the next test creates its spies.
    QCoreApplication::processEvents();
}

// Qt Test calls this before each test function and again before each data row, so rows do not
// inherit a stored user, password or phone number from one another.
void TstLoginManager::init()
{
    backToSignedOut();
    lm()->setServiceType(enums::Enterprise);
    lm()->setLoginProgress(enums::EnterpriseLogin);
    cfg()->setServerAddress(1, kServer);
    cfg()->setServerPort(1, 80);
    cfg()->setUseHttps(1, false);
    cfg()->setUser(1, QString());
    cfg()->setPassword(1, QString());
    cfg()->setPhoneNumber(1, QString());
    cfg()->setDisplayNameUtf8(QStringLiteral("Guest Desk"));
    // Cleared last, so that the journal and the log begin with the test's own actions and not with
    // this preparation.
    kxsim_journal_clear();
    vymtest::LogCapture::clear();
}

// Each kind of sign-in: the statuses it passes through and what it keeps.
void TstLoginManager::signInKinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<bool>("userStored");
    QTest::addColumn<bool>("passwordStored");
    QTest::addColumn<bool>("phoneStored");
    QTest::addColumn<bool>("serverStored");

    // The account sign-in is the one that stores both user and password; the SMS sign-in keeps the
    // phone number, and the third-party ones keep nothing.
    QTest::newRow("account") << "account" << QList<int>{enums::LoggingIn, enums::LoggedIn} << true
                             << true << false << true;
    QTest::newRow("sms code") << "sms" << QList<int>{enums::LoggingIn, enums::LoggedIn} << false
                              << false << true << false;
    QTest::newRow("wechat") << "wechat" << QList<int>{enums::LoggingIn, enums::LoggedIn} << false
                            << false << false << false;
    QTest::newRow("linkdood") << "linkdood" << QList<int>{enums::LoggingIn, enums::LoggedIn}
                              << false << false << false << false;
    // The engine accepts the password, but with 0 days left the model goes back to NotLogin and
    // stores nothing.
    QTest::newRow("password expired, 0 days")
        << "expired" << QList<int>{enums::LoggingIn, enums::NotLogin} << false << false << false
        << false;
    QTest::newRow("anonymous join")
        << "anonymous" << QList<int>{enums::AnonymousLoggingIn, enums::AnonymousLoggedIn} << false
        << false << false << true;
}

void TstLoginManager::signInKinds()
{
    QFETCH(QString, kind);
    QFETCH(QList<int>, expected);
    QFETCH(bool, userStored);
    QFETCH(bool, passwordStored);
    QFETCH(bool, phoneStored);
    QFETCH(bool, serverStored);

    // The server is emptied so that finding it stored afterwards can be traced to the sign-in
    // itself.
    if (kind == "anonymous" || kind == "sms" || kind == "wechat" || kind == "linkdood"
        || kind == "expired")
        cfg()->setServerAddress(1, QString());
    // The stored server is where the non-account sign-ins go.
    const bool needsStoredServer = kind == "sms" || kind == "wechat" || kind == "linkdood";
    // These calls take no server argument and depend on the stored one. It is therefore present
    // afterwards without the sign-in having written it, which the comparison below allows for with
    // needsStoredServer.
    if (needsStoredServer)
        cfg()->setServerAddress(1, kServer);
    const QString nameBefore = lm()->m_qstrDisplayName;

    QSignalSpy spy(lm(), &CLoginManager::loginStatusChanged);
    if (kind == "account") {
        QVERIFY(lm()->login(kServer, "ann", "Ann@2024", false));
    } else if (kind == "expired") {
        QVERIFY(lm()->login(kServer, "old", "Old@2024", false));
    } else if (kind == "sms") {
        // The code has to be requested first; the request id arrives asynchronously, and the
        // sign-in is sent once it is there.
        lm()->loginGetVerificationCode("13800000001");
        QTRY_VERIFY_WITH_TIMEOUT(!lm()->m_qstrAuthCodeRequestId.isEmpty(), 10000);
        QVERIFY(lm()->loginPhoneNumber("13800000001", "111111"));
    } else if (kind == "wechat") {
        // The app id is the third part between underscores: "wx_open_appid9" gives "appid9". No
        // separate sign-in call follows, because handing over the code starts it.
        lm()->setWechatAuthInfo(R"({"appid":"wx_open_appid9","code":"code1"})");
        QCOMPARE(lm()->m_qstrWechatAppId, QStringLiteral("appid9"));
        QVERIFY(!lm()->m_bBindWechatAfterLogin);
    } else if (kind == "linkdood") {
        QVERIFY(lm()->loginLinkdood("tok1", "app1"));
    } else if (kind == "anonymous") {
        // The call controller marks the call as running before the engine's
        // anonymous sign-in answers.
        cfg()->setIsConfRunning(true);
        lm()->anonymousJoinConference(false, kServer, 8080, "5000001", QString(), false, false, 1);
    }
    const int last = expected.last();
    // In the expired row the last status equals the starting one. The list comparison on the next
    // line would expose a wait that ended too soon, since LoggingIn and NotLogin must both have
    // been signalled.
    QTRY_COMPARE_WITH_TIMEOUT(int(lm()->m_loginStatus), last, 10000);
    QCOMPARE(statuses(spy), expected);

    QCOMPARE(!cfg()->getUser(1).isEmpty(), userStored);
    QCOMPARE(!cfg()->getPassword(1).isEmpty(), passwordStored);
    QCOMPARE(!cfg()->getPhoneNumber(1).isEmpty(), phoneStored);
    QCOMPARE(cfg()->getServerAddress(1) == kServer, serverStored || needsStoredServer);
    if (userStored)
        QCOMPARE(cfg()->getUser(1), QStringLiteral("ann"));
    if (phoneStored)
        QCOMPARE(cfg()->getPhoneNumber(1), QStringLiteral("13800000001"));
    // The settings file never holds a clear password.
    QVERIFY(!modelstest::configText().contains("Ann@2024"));
    if (kind == "anonymous") {
        // init() stored port 80, so 8080 can only come from the join.
        QCOMPARE(cfg()->getServerPort(1), 8080);
        QCOMPARE(cfg()->getUseHttps(1), false);
        QCOMPARE(cfg()->getServiceType(), 1);
    }
    if (last == enums::LoggedIn)
        QCOMPARE(lm()->m_qstrDisplayName, QStringLiteral("Ann Example"));
    // The engine's answer for the expired account carries a name of its own, which must not
    // replace the one shown before.
    if (kind == "expired")
        QCOMPARE(lm()->m_qstrDisplayName, nameBefore);
    // The stored status follows for a second instance.
    QCOMPARE(cfg()->getLoginStatus(), last);
    // The running-call marks are reset by a sign-in; the anonymous sign-in of
    // a join keeps the call's mark.
    QCOMPARE(cfg()->getIsConfRunning(), kind == "anonymous");
}

// Sets LoggingIn by hand, with no engine request behind it, so a login entry in the journal could
// come from nothing but a call that should have been refused.
void TstLoginManager::loginRefusedWhileLoggingIn()
{
    lm()->setLoginStatus(enums::LoggingIn);
    kxsim_journal_clear();
    QSignalSpy spy(lm(), &CLoginManager::loginStatusChanged);
    // The chain goes on while the calls return false, so with four refusals all four are tried.
    // One acceptance stops it and fails the check on accepted.
    const bool accepted = lm()->login(kServer, "ann", "Ann@2024", false)
                          || lm()->loginPhoneNumber("13800000001", "111111") || lm()->loginWechat()
                          || lm()->loginLinkdood("tok1", "app");
    lm()->anonymousJoinConference(false, kServer, 80, "5000001", QString(), false, false, 1);
    QVERIFY(enginetest::waitIdle());
    QCoreApplication::processEvents();
    // Counted before the status is put back, because that change emits a signal of its own.
    const int changes = spy.count();
    // Put back ahead of the comparisons: a failing one returns at once, and a status stuck at
    // LoggingIn would make the next backToSignedOut() wait until its timeout.
    lm()->setLoginStatus(enums::NotLogin);

    QVERIFY(!accepted);
    QCOMPARE(changes, 0);
    QVERIFY(enginetest::journalOf("loginWithLocation").isEmpty());
    QVERIFY(enginetest::journalOf("loginWithThirdParty").isEmpty());
    QVERIFY(enginetest::journalOf("joinConferenceWithLocation").isEmpty());
    // The refusals name the status by its number.
    QCOMPARE(vymtest::LogCapture::count(QtInfoMsg, "Can not login for m_loginStatus: 2"), 4);
    QVERIFY(!vymtest::LogCapture::anyContains("%d"));
    QVERIFY(vymtest::LogCapture::anyContains("Can not anonymous join conference, login status:{0} 2"));
}

// The engine's success for a sign-in the model already ended (an error shown,
// a sign-out) is not applied: the status stays, nothing is stored, and the
// engine, signed in by that late answer, is signed out again.
void TstLoginManager::lateSuccessSetAside_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("settled");
    QTest::newRow("failure shown") << "failure" << int(enums::LoginFailed);
    QTest::newRow("signed out") << "logout" << int(enums::NotLogin);
}

void TstLoginManager::lateSuccessSetAside()
{
    QFETCH(QString, ending);
    QFETCH(int, settled);
    // Emptied so that the check on the user name below shows whether the late answer was applied.
    lm()->m_userInfo = kx::engine::KXUserInfo();
    const QString nameBefore = lm()->m_qstrDisplayName;
    QSignalSpy spy(lm(), &CLoginManager::loginStatusChanged);
    QVERIFY(lm()->login(kServer, "ann", "Ann@2024", false));
    // Settled before the engine's answer is handled (no event loop between).
    if (ending == "failure")
        lm()->onLoggingInFailed(true);
    else
        lm()->logout();
    QTRY_VERIFY_WITH_TIMEOUT(vymtest::LogCapture::anyContains("Sign-in success arrived after the sign-in ended"),
                             10000);
    // The log line appears when the late answer is set aside; the sign-out sent to the engine in
    // response may still be running, and the journal is read after it.
    QVERIFY(enginetest::waitIdle());
    QCoreApplication::processEvents();

    // LoggedIn must not appear between the two, not even for a moment.
    QCOMPARE(statuses(spy), (QList<int>{enums::LoggingIn, settled}));
    QCOMPARE(int(lm()->m_loginStatus), settled);
    QCOMPARE(cfg()->getLoginStatus(), settled);
    QVERIFY(lm()->m_userInfo.username.empty());
    QCOMPARE(lm()->m_qstrDisplayName, nameBefore);
    QVERIFY(cfg()->getUser(1).isEmpty());
    QVERIFY(cfg()->getPassword(1).isEmpty());
    // The engine agrees: its last word on the account is a sign-out after the
    // success it sent.
    const QStringList entries = enginetest::journal();
    // The indexes keep the last occurrence, with -1 for none. A login at 2 and a logout at 4
    // passes. The test on lastLogin is needed because with no login at all a logout at 0 would
    // still be greater than -1.
    int lastLogin = -1;
    int lastLogout = -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).startsWith("loginWithLocation("))
            lastLogin = i;
        if (entries.at(i).startsWith("logout("))
            lastLogout = i;
    }
    QVERIFY2(lastLogin >= 0 && lastLogout > lastLogin, qPrintable(entries.join('\n')));
    QVERIFY(CKXSdkManager::m_pInstance->getDisplayName().empty());
}

// Both an empty password and an empty server are refused before the model touches its state. The
// planted address "untouched" would be overwritten by a sign-in that got further.
void TstLoginManager::loginWithEmptyPasswordChangesNothing()
{
    lm()->m_qstrServerAddress = "untouched";
    QSignalSpy spy(lm(), &CLoginManager::loginStatusChanged);
    QVERIFY(!lm()->login(kServer, "ann", QString(), false));
    QVERIFY(!lm()->login(QString(), "ann", "x", false));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(lm()->m_loginStatus, enums::NotLogin);
    QCOMPARE(lm()->m_qstrServerAddress, QStringLiteral("untouched"));
}

// The flag m_bIsExternalLoginMode acts as a witness: a repeated status returns without side
// effects and leaves it set, while the real change to LoginFailed clears it.
void TstLoginManager::setLoginStatusSameValueIsSilent()
{
    lm()->m_bIsExternalLoginMode = true;
    QSignalSpy spy(lm(), &CLoginManager::loginStatusChanged);
    lm()->setLoginStatus(enums::NotLogin);
    QCOMPARE(spy.count(), 0);
    QVERIFY(lm()->m_bIsExternalLoginMode); // nothing cleared either
    lm()->setLoginStatus(enums::LoginFailed);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!lm()->m_bIsExternalLoginMode);
    lm()->setLoginStatus(enums::NotLogin);
}

// Rows that expect a service type start from the other one, so the result cannot be a leftover:
// progress 5 starts at 1 and must end at 2. The "keeps" rows expect their starting value.
void TstLoginManager::progressSetsServiceType_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("expected");
    QTest::newRow("0 keeps") << 2 << 0 << 2;
    QTest::newRow("1 enterprise") << 2 << 1 << 1;
    QTest::newRow("4 enterprise") << 2 << 4 << 1;
    QTest::newRow("5 cloud") << 1 << 5 << 2;
    QTest::newRow("9 keeps") << 1 << 9 << 1;
    QTest::newRow("10 keeps") << 2 << 10 << 2;
    QTest::newRow("11 keeps") << 1 << 11 << 1;
    QTest::newRow("12 enterprise") << 2 << 12 << 1;
    QTest::newRow("13 cloud") << 1 << 13 << 2;
    QTest::newRow("14 enterprise") << 2 << 14 << 1;
    QTest::newRow("15 cloud") << 1 << 15 << 2;
    QTest::newRow("16 enterprise") << 2 << 16 << 1;
    QTest::newRow("17 cloud") << 1 << 17 << 2;
}

void TstLoginManager::progressSetsServiceType()
{
    QFETCH(int, start);
    QFETCH(int, progress);
    QFETCH(int, expected);
    lm()->setServiceType(static_cast<enums::ServiceType>(start));
    // Read after setServiceType(), so the last comparison isolates what setLoginProgress() does to
    // the stored value.
    const int stored = cfg()->getServiceType();
    QSignalSpy typeSpy(lm(), &CLoginManager::serviceTypeChanged);
    QSignalSpy progressSpy(lm(), &CLoginManager::loginProgressChanged);
    // The same progress is set twice on purpose: loginProgressChanged comes both times, even
    // though the second call changes nothing.
    lm()->setLoginProgress(static_cast<enums::LoginProgress>(progress));
    lm()->setLoginProgress(static_cast<enums::LoginProgress>(progress));
    QCOMPARE(int(lm()->m_serviceType), expected);
    // The service type follows the progress quietly: the member changes, but no serviceTypeChanged
    // is sent and the configuration keeps its value.
    QCOMPARE(typeSpy.count(), 0);
    QCOMPARE(progressSpy.count(), 2); // also when unchanged
    QCOMPARE(cfg()->getServiceType(), stored);
}

// A sign-out from 12 or 17 returns to the progress before it. A failure ignores that one and goes
// to a fixed page: 14 and 16 lead to 2, 13 and 15 lead to 6. The row for 16 has 3 as its previous
// progress, which tells the two rules apart.
void TstLoginManager::leavingProgress_data()
{
    QTest::addColumn<bool>("failed"); // onLoggingInFailed, else logout
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("expected");
    QTest::newRow("logout on 12 goes back") << false << 2 << 12 << 2;
    QTest::newRow("logout on 17 goes back") << false << 6 << 17 << 6;
    QTest::newRow("logout on 14 stays") << false << 2 << 14 << 14;
    QTest::newRow("failed on 14 to 2") << true << 2 << 14 << 2;
    QTest::newRow("failed on 16 to 2") << true << 3 << 16 << 2;
    QTest::newRow("failed on 13 to 6") << true << 2 << 13 << 6;
    QTest::newRow("failed on 15 to 6") << true << 2 << 15 << 6;
    QTest::newRow("failed on 3 stays") << true << 2 << 3 << 3;
}

void TstLoginManager::leavingProgress()
{
    QFETCH(bool, failed);
    QFETCH(int, previous);
    QFETCH(int, progress);
    QFETCH(int, expected);
    // Two calls are needed: the first value becomes the remembered previous progress when the
    // second one is set.
    lm()->setLoginProgress(static_cast<enums::LoginProgress>(previous));
    lm()->setLoginProgress(static_cast<enums::LoginProgress>(progress));
    auto *parser = CUrlJoinConfArgsParser::getInstance();
    parser->m_qstrToken = "pending";
    if (failed)
        lm()->onLoggingInFailed(false);
    else
        lm()->logout();
    QCOMPARE(int(lm()->m_loginProgress), expected);
    QCOMPARE(lm()->m_loginStatus, failed ? enums::LoginFailed : enums::NotLogin);
    // A failed sign-in forgets the launch URL; a sign-out keeps it.
    QCOMPARE(parser->m_qstrToken.isEmpty(), failed);
    // After a sign-out the token is still there, so it is cleared by hand for the tests that
    // follow.
    parser->clear();
    lm()->setLoginStatus(enums::NotLogin);
}

// An anonymous sign-in has no engine account to sign out of, so the model just resets its own
// status and the engine's journal stays empty.
void TstLoginManager::logoutFromAnonymousSkipsEngine()
{
    lm()->setLoginStatus(enums::AnonymousLoggedIn);
    kxsim_journal_clear();
    lm()->logout();
    QCOMPARE(lm()->m_loginStatus, enums::NotLogin);
    QVERIFY(enginetest::journalOf("logout").isEmpty());
}

// The id is split at underscores and the third part is taken, so "a_b_c_d" gives "c". With fewer
// than three parts, as in "one_two", the result is an empty string rather than a read past the
// end.
void TstLoginManager::wechatAppIdWithFewParts()
{
    const QStringList values{"", "one", "one_two", "a_b_c_d"};
    const QStringList expected{"", "", "", "c"};
    for (int i = 0; i < values.size(); ++i) {
        // The previous round leaves the status at LoginFailed and may leave engine work behind, so
        // the loop starts over from a signed-out state.
        backToSignedOut();
        lm()->setWechatAuthInfo(QString(R"({"appid":"%1","code":"nocode"})").arg(values.at(i)));
        QCOMPARE(lm()->m_qstrWechatAppId, expected.at(i));
        QTRY_VERIFY_WITH_TIMEOUT(enginetest::waitIdle(), 5000);
        // Ends the attempt by hand, so the next backToSignedOut() does not have to wait for
        // LoggingIn to pass.
        lm()->onLoggingInFailed(false);
    }
    // Not JSON: nothing happens.
    lm()->setLoginStatus(enums::NotLogin);
    lm()->m_qstrWechatAppId = "kept";
    lm()->setWechatAuthInfo("not json");
    QCOMPARE(lm()->m_qstrWechatAppId, QStringLiteral("kept"));
    QCOMPARE(lm()->m_loginStatus, enums::NotLogin);
}

void TstLoginManager::passwordRoundTrip_data()
{
    QTest::addColumn<int>("serviceType");
    QTest::addColumn<QString>("password");
    QTest::newRow("enterprise") << 1 << QStringLiteral("Ann@2024");
    // Accented and Chinese characters show that the text survives being encoded for storage and
    // decoded again.
    QTest::newRow("cloud, non-ASCII") << 2 << QStringLiteral("Pässwörd 密码 1");
}

void TstLoginManager::passwordRoundTrip()
{
    QFETCH(int, serviceType);
    QFETCH(QString, password);
    lm()->setPasswd(serviceType, password);
    QCOMPARE(lm()->getPasswd(serviceType), password);
    const QString text = modelstest::configText();
    // The value has to be in the settings under the key of its service type, yet not in readable
    // form, so both the absence of the text and the presence of the key are checked.
    QVERIFY(!text.contains(password));
    QVERIFY(text.contains(serviceType == 1 ? "EnterprisePassword" : "CloudPassword"));
    QVERIFY(!cfg()->getPassword(serviceType).isEmpty());
    // No log line holds it.
    QVERIFY(!vymtest::LogCapture::anyContains(password));
    // Service type 0 has no stored password and yields an empty string.
    QCOMPARE(lm()->getPasswd(0), QString());
    // A password of one service type does not answer for the other.
    QVERIFY(lm()->getPasswd(3 - serviceType) != password);
}

void TstLoginManager::avatarNeverUsesToken()
{
    QSignalSpy avatar(lm(), &CLoginManager::sigAvatarDownloadedOk);
    QVERIFY(lm()->login(kServer, "ann", "Ann@2024", false));
    QTRY_COMPARE_WITH_TIMEOUT(lm()->m_loginStatus, enums::LoggedIn, 10000);
    // The picture is downloaded separately from the sign-in, so LoggedIn does not mean that it has
    // arrived; the signal needs its own wait.
    QTRY_COMPARE_WITH_TIMEOUT(avatar.count(), 1, 10000);
    const QString token = QString::fromStdString(lm()->m_userInfo.token);
    // An empty token would make the searches below meaningless, so it is ruled out first.
    QVERIFY(!token.isEmpty());
    const QStringList downloads = enginetest::journalOf("downloadUserImage");
    QCOMPARE(downloads.size(), 1);
    QVERIFY(!downloads.first().contains(token));
    QVERIFY(!vymtest::LogCapture::anyContains(token));
    const QString head = cfg()->getHeadPicPath();
    QCOMPARE(lm()->getLoggedInUserAvatarPath(), head);
    QVERIFY(QFileInfo(head).size() > 0);
    // The temporary download is gone.
    QVERIFY(!QFileInfo::exists(CUserConfigUtils::getUserConfigPath() + "/avatar_download.jpg"));
    // An empty picture falls back to the default.
    QFile f(head);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.close();
    QCOMPARE(lm()->getLoggedInUserAvatarPath(), QString::fromLatin1(CLoginManager::kDefaultAvatar));
}

void TstLoginManager::tokenChangeSignal()
{
    // A first success after a sign-out with a new token emits; the engine's
    // re-report of the same user does not.
    lm()->m_userInfo = kx::engine::KXUserInfo();
    QSignalSpy spy(lm(), &CLoginManager::sigLoginTokenChanged);
    QVERIFY(lm()->login(kServer, "ann", "Ann@2024", false));
    QTRY_COMPARE_WITH_TIMEOUT(lm()->m_loginStatus, enums::LoggedIn, 10000);
    QCOMPARE(spy.count(), 1);
    QSignalSpy statusSpy(lm(), &CLoginManager::loginStatusChanged);
    // Reports the model's own user again, as the engine may do while signed in. Token and status
    // are the same, so both signals stay silent.
    lm()->onLoginSucceed(lm()->m_userInfo);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(statusSpy.count(), 0);
    // An explicit update emits without comparing tokens, hence the second signal.
    lm()->updateLoginToken();
    QCOMPARE(spy.count(), 2);
}

// init() has emptied the journal, so it holds the entries of this set-up run. A failed order check
// prints the whole list of operations.
void TstLoginManager::engineSetUp()
{
    lm()->initSdk();
    const QStringList ops = enginetest::operations();
    const QStringList expectedOrder{"initialize", "enablePreview", "setRootCA", "setCustomizedImage",
                                    "enableWhiteBoard", "enableWhiteBoardMode", "setMaxRecvVideo",
                                    "setUserAgent", "enableHighFPS"};
    int at = 0;
    for (const QString &op : expectedOrder) {
        // The search starts behind the previous match, which enforces the order but lets other
        // operations stand in between. If "initialize" is found at 0, "enablePreview" is looked
        // for from 1 on; a missing or earlier entry gives -1.
        const int found = ops.indexOf(op, at);
        QVERIFY2(found >= 0, qPrintable(op + " missing or out of order: " + ops.join(',')));
        at = found + 1;
    }
    const QString app = modelstest::programFolder();
    QCOMPARE(enginetest::journalOf("setRootCA").first(), QString("setRootCA(root_ca_path=%1/rootca.pem)").arg(app));
    QVERIFY(enginetest::journalOf("setCustomizedImage").first().contains(
        app + "/resources/images/audio_mode_pic.jpg, type=1"));
    QCOMPARE(enginetest::journalOf("enableWhiteBoardMode").first(), QStringLiteral("enableWhiteBoardMode(mode=3)"));
    QVERIFY(enginetest::journalOf("setUserAgent").first().contains("version=1.7.0.71"));
    // Not the first run (the engine's file exists): the call rate is left alone.
    QVERIFY(enginetest::journalOf("setBandwidth").isEmpty());
    QVERIFY(enginetest::journalOf("loadAIModule").isEmpty());
}

// The first row meets every condition, and the others each break one of them: remember-me off, no
// password, no user, or a deliberate sign-out.
void TstLoginManager::autoLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<bool>("signedOut"); // the user signed out on purpose last time
    QTest::addColumn<bool>("expected");
    QTest::newRow("all there") << "ann" << "Ann@2024" << true << false << true;
    QTest::newRow("not remembered") << "ann" << "Ann@2024" << false << false << false;
    QTest::newRow("no password") << "ann" << "" << true << false << false;
    QTest::newRow("no user") << "" << "Ann@2024" << true << false << false;
    // Signing out ends the next automatic sign-in but keeps the user's choice:
    // the next sign-in by hand brings it back.
    QTest::newRow("signed out on purpose") << "ann" << "Ann@2024" << true << true << false;
}

void TstLoginManager::autoLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, remember);
    QFETCH(bool, signedOut);
    QFETCH(bool, expected);
    cfg()->setUser(1, user);
    // For an empty password nothing is stored; init() has already removed the one from the row
    // before.
    if (!password.isEmpty())
        lm()->setPasswd(1, password);
    cfg()->setRememberMe(remember);
    cfg()->setSignedOutOnPurpose(signedOut);
    QCOMPARE(lm()->canAutoLogin(), expected);
    // Called even when canAutoLogin() said no, to show that tryAutoLogin() applies the same
    // conditions and leaves the status at NotLogin.
    lm()->tryAutoLogin();
    QCOMPARE(lm()->m_loginStatus, expected ? enums::LoggingIn : enums::NotLogin);
    if (expected)
        QTRY_COMPARE_WITH_TIMEOUT(lm()->m_loginStatus, enums::LoggedIn, 10000);
    // The choice itself is never changed here.
    QCOMPARE(cfg()->getRememberMe(), remember);
    // A sign-in by hand removes the mark. The logout() inside backToSignedOut() does not set it
    // again, which is why automatic sign-in is possible at the end.
    if (signedOut) {
        QVERIFY(lm()->login(kServer, "ann", "Ann@2024", false));
        QTRY_COMPARE_WITH_TIMEOUT(lm()->m_loginStatus, enums::LoggedIn, 10000);
        QVERIFY(!cfg()->getSignedOutOnPurpose());
        backToSignedOut();
        QVERIFY(lm()->canAutoLogin());
    }
    // No service type, no automatic sign-in.
    lm()->setServiceType(enums::None);
    QVERIFY(!lm()->canAutoLogin());
    lm()->setServiceType(enums::Enterprise);
    // init() does not reset this setting, so it is switched off here for the tests that follow.
    cfg()->setRememberMe(false);
}

// The start type varies so that the switch to the private deployment is seen both as a real change
// and as a repeat of the current type.
void TstLoginManager::urlContactModeLogin_data()
{
    QTest::addColumn<QString>("urlServer");
    QTest::addColumn<bool>("storedPassword");
    QTest::addColumn<int>("startType");
    QTest::addColumn<bool>("expected");
    QTest::newRow("stored enterprise server") << kServer << true << int(enums::Cloud) << true;
    QTest::newRow("stored enterprise server, already current")
        << kServer << true << int(enums::Enterprise) << true;
    QTest::newRow("other server") << "other.example" << true << int(enums::Cloud) << false;
    QTest::newRow("nothing stored") << kServer << false << int(enums::Cloud) << false;
}

void TstLoginManager::urlContactModeLogin()
{
    QFETCH(QString, urlServer);
    QFETCH(bool, storedPassword);
    QFETCH(int, startType);
    QFETCH(bool, expected);
    cfg()->setUser(1, "ann");
    if (storedPassword)
        lm()->setPasswd(1, "Ann@2024");
    CUrlJoinConfArgsParser::getInstance()->m_qstrServerAddress = urlServer;
    const auto start = static_cast<enums::ServiceType>(startType);
    lm()->setServiceType(start);
    // Created after the start type is set, so that setting it is not counted as the announcement.
    QSignalSpy typeSpy(lm(), &CLoginManager::serviceTypeChanged);
    // Deployment "Both" (the default): the enterprise server matches.
    QCOMPARE(lm()->urlContactModeLogin(), expected);
    // A refusal leaves the start type as it was: the rows starting from Cloud must still be on
    // Cloud.
    QCOMPARE(lm()->m_serviceType, expected ? enums::Enterprise : start);
    // A successful sign-in announces the deployment it went to, changed or not.
    if (expected) {
        // In the "already current" row the type does not change, yet a signal is still required.
        // The last one is read because more than one may have been sent.
        QVERIFY(!typeSpy.isEmpty());
        QCOMPARE(typeSpy.last().first().value<enums::ServiceType>(), enums::Enterprise);
    }
    if (expected)
        QTRY_COMPARE_WITH_TIMEOUT(lm()->m_loginStatus, enums::LoggedIn, 10000);
    else
        QCOMPARE(lm()->m_loginStatus, enums::NotLogin);
    // The server address sits in a singleton, and init() does not clear it.
    CUrlJoinConfArgsParser::getInstance()->clear();
}

QTEST_MAIN(TstLoginManager)
#include "tst_loginmanager.moc"
