// Sign-in, passwords and calls through the adapter, end to end against the
// simulated engine: what reaches the engine, which events come back, and that
// no secret reaches the log.

#include <QtTest>

#include <functional>
#include <memory>

#include "enginefixture.h"
#include "helpers/appconfigutils.h"
#include "logcapture.h"

using namespace kx::engine;
using namespace enginetest;
using kx_app::helpers::CAppConfigUtils;
using vymtest::LogCapture;

using Call = std::function<bool()>;
// Runs each test against a freshly started simulated engine, calls it through `adapter()`, and
// then compares three records: the events gathered by `m_rec`, the engine's journal of received
// calls, and the captured log. A request's return value says just whether it was accepted; the
// outcome arrives later as an event, so the tests keep the event loop turning until a count is
// reached. `init()` empties the journal and the log after the engine is up, which lets tests
// compare exact entry counts. Tests that need a signed-in user go through `signInAnn()` first, and
// many then reset the recorder or clear the logs so that sign-in traffic stays out of their
// checks.
Q_DECLARE_METATYPE(Call)

namespace {

const char *kServer = "conf.example";
const unsigned kPort = 443;

// The expected values in the tests come from this text, so a change here has to be carried over to
// them. For example, `sites = 3` gives the lower bound for the layout in `joinKnownMeeting()`, and
// the password of meeting 5002 is what `joinFails()` omits or gets wrong.
const char *kWorld = R"(
[server]
reachable = *
unreachable = down.example
latency_ms = 2
ring_ms = 20
chat_server = ws://127.0.0.1:9/im

[account.ann]
password = Ann#Pass1
display_name = Ann

[account.tfa]
password = Tfa#Pass1
mobile = 13912345678
two_factor_code = 424242

[account.sso]
password = Sso#Pass1
sso_domain = acme

[phone.13800000000]
code = 654321
user = ann

[thirdparty]
wechat.wx-code-1 = ann

[meeting.5001]
name = Standup
sites = 3

[meeting.5002]
password = 2468
name = Review
sites = 2
host = true

[contact.bob]
online = false

[contact.cara]
online = true
)";

// Calls go through the process-wide reference, as the program's callers do.
kx_app::models::CKXSdkManagerRef adapter()
{
    return CKXSdkManager::m_pInstance;
}

} // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in `_data` supplies
// the rows for the test of the same name, and `init()` and `cleanup()` run around each row, so no
// engine state carries over from one row to the next.
class TestKXSdkSignIn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signIn_data();
    void signIn();
    void encodedPasswordPassesUnchanged();
    void twoFactorSignIn();
    void smsCodeSignIn();
    void passwordOperationsEncodeAndHideSecrets();
    void storedPasswordCipherRoundTrips_data();
    void storedPasswordCipherRoundTrips();

    void joinKnownMeeting();
    void joinFails_data();
    void joinFails();
    void anonymousJoinWithLocation();
    void launchAndTerminate();
    void pointToPointCall_data();
    void pointToPointCall();
    void declineIncomingCall();
    void displayNameReachesEngineAsUtf8();
    void userInfoIsLoggedFieldByField();

private:
    // Kept out of the slots section because QtTest would otherwise treat it as a test of its own.
    bool signInAnn();

    // Lives from `initTestCase()` to the end of the run; between tests its content is cleared, not
    // the object replaced.
    std::unique_ptr<LogCapture> m_log;
    // Belongs to one test or data row: created in `init()` once the engine runs, destroyed in
    // `cleanup()` before it stops. Mind the two spellings: `m_rec.reset()` destroys the recorder,
    // while `m_rec->reset()` calls the recorder's own method and keeps it.
    std::unique_ptr<Recorder> m_rec;
};

void TestKXSdkSignIn::initTestCase()
{
    m_log.reset(new LogCapture);
}

// The order matters. The recorder is built from the manager instance after the engine has started,
// and the journal and log are cleared last so that nothing from the start-up is counted by the
// test.
void TestKXSdkSignIn::init()
{
    QVERIFY(startEngine("world", kWorld));
    m_rec.reset(new Recorder(CKXSdkManager::m_pInstance));
    kxsim_journal_clear();
    LogCapture::clear();
}

void TestKXSdkSignIn::cleanup()
{
    // The recorder goes first, while the engine it was listening to is still running.
    m_rec.reset();
    stopEngine();
}

// Returns true once the request is accepted and the login event has arrived within five seconds.
// The wait is for a count of exactly 1, so call it on a recorder that has not yet seen a login. It
// uses `qWaitFor` because the `QVERIFY` and `QTRY` macros leave with a plain `return`, which a
// function returning bool can't do.
bool TestKXSdkSignIn::signInAnn()
{
    if (!adapter()->loginWithLocation(kServer, kPort, "ann", "Ann#Pass1", false))
        return false;
    return QTest::qWaitFor([this] { return m_rec->count("login") == 1; }, 5000);
}

void TestKXSdkSignIn::signIn_data()
{
    // The column holds a callable, not a result: this function runs before `init()` has started
    // the engine for the row, so the request must wait until `signIn()` invokes it. Storing a
    // `std::function` in a test table is what the metatype declaration at the top is for.
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("operation");
    // A fragment that must occur in the single journal entry of the operation. Rows use it to
    // check either the password's encoding mode or that a particular argument arrived under its
    // name.
    QTest::addColumn<QString>("journalNeedle");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QStringList>("secrets");
    // Stays empty in the failing rows, where no user is reported and `signIn()` does not look at
    // it.
    QTest::addColumn<QByteArray>("user");

    QTest::newRow("account")
        << Call([] { return adapter()->loginWithLocation(kServer, kPort, "ann", "Ann#Pass1", false); })
        << "loginWithLocation" << "password=[encoded:0]" << true << 0 << QStringList{"Ann#Pass1"} << QByteArray("ann");
    QTest::newRow("account, wrong password")
        << Call([] { return adapter()->loginWithLocation(kServer, kPort, "ann", "Wrong#1", false); })
        << "loginWithLocation" << "password=[encoded:0]" << false << 1101 << QStringList{"Wrong#1"} << QByteArray();
    // The host is listed as unreachable in the world text, so correct credentials still end in
    // error 8.
    QTest::newRow("server unreachable")
        << Call([] { return adapter()->loginWithLocation("down.example", kPort, "ann", "Ann#Pass1", false); })
        << "loginWithLocation" << "location_server=down.example" << false << 8
        << QStringList{"Ann#Pass1"} << QByteArray();
    // Domain sign-in encodes the password with mode 1, where the account sign-in above uses mode
    // 0.
    QTest::newRow("sso domain")
        << Call([] { return adapter()->loginWithDomain(kServer, kPort, "sso", "acme", "Sso#Pass1"); })
        << "loginWithDomain" << "password=[encoded:1]" << true << 0 << QStringList{"Sso#Pass1"} << QByteArray("sso");
    // The account exists, but its domain is `acme`; asking for `nowhere` gives 1800 even with the
    // right password.
    QTest::newRow("sso company not found")
        << Call([] { return adapter()->loginWithDomain(kServer, kPort, "sso", "nowhere", "Sso#Pass1"); })
        << "loginWithDomain" << "domain=nowhere" << false << 1800 << QStringList{"Sso#Pass1"} << QByteArray();
    // The world text binds `wx-code-1` to `ann`, hence the expected user. The authorization code
    // counts as a secret here just as a password does.
    QTest::newRow("wechat")
        << Call([] { return adapter()->loginWithThirdParty(kServer, kPort, "wechat", "app-1", "wx-code-1"); })
        << "loginWithThirdParty" << "thirdPartyName=wechat" << true << 0 << QStringList{"wx-code-1"} << QByteArray("ann");
    QTest::newRow("wechat not bound")
        << Call([] { return adapter()->loginWithThirdParty(kServer, kPort, "wechat", "app-1", "wx-unknown"); })
        << "loginWithThirdParty" << "appId=app-1" << false << 3103 << QStringList{"wx-unknown"} << QByteArray();
}

void TestKXSdkSignIn::signIn()
{
    QFETCH(Call, call);
    QFETCH(QString, operation);
    QFETCH(QString, journalNeedle);
    QFETCH(bool, succeeds);
    QFETCH(int, errorCode);
    QFETCH(QStringList, secrets);
    QFETCH(QByteArray, user);

    QVERIFY(call());  // the request is accepted; the outcome comes as an event
    if (succeeds) {
        // Waiting for the counts first also guards the `at(0)` accesses below, which need at least
        // one recorded user.
        QTRY_COMPARE(m_rec->count("login"), 1);
        QTRY_COMPARE(m_rec->count("register"), 1);
        QCOMPARE(m_rec->registered.value(0), true);
        // Login must be reported before registration. `indexOf` gives -1 for a missing name, so
        // this comparison means something only because both counts were checked above.
        QCOMPARE(m_rec->names.indexOf("login") < m_rec->names.indexOf("register"), true);
        QCOMPARE(QByteArray::fromStdString(m_rec->users.at(0).username), user);
        QVERIFY(!m_rec->users.at(0).token.empty());
    } else {
        // A failed sign-in is reported through the error event; the login count is checked
        // afterwards so that a stray login would have shown up by then.
        QTRY_COMPARE(m_rec->count("error"), 1);
        QCOMPARE(m_rec->errors.at(0).code, errorCode);
        QCOMPARE(m_rec->count("login"), 0);
    }
    QVERIFY(m_rec->allOnGuiThread());

    const QStringList entries = journalOf(operation);
    // Exactly one entry: the journal was emptied in `init()`, so a repeated request to the engine
    // would be noticed here.
    QCOMPARE(entries.size(), 1);
    QVERIFY2(entries.at(0).contains(journalNeedle), qPrintable(entries.at(0)));
    // A secret must be absent from both the log and the journal entry, so the engine too has to
    // have been given or shown something other than the plain text.
    for (const QString &secret : secrets) {
        QVERIFY2(!LogCapture::anyContains(secret), qPrintable(secret));
        QVERIFY2(!entries.at(0).contains(secret), qPrintable(secret));
    }
    if (succeeds) {
        // The token is made during sign-in and can't be listed in the table's secrets, so it is
        // checked separately.
        const std::string token = m_rec->users.at(0).token;
        QVERIFY(!LogCapture::anyContains(QString::fromStdString(token)));
    }
}

// With the last argument true the adapter must hand the password over as it is: no
// `encodePassword` call and no `[encoded:` mark in the entry. The login outcome is not awaited,
// since the journal already has the entry when the call returns.
void TestKXSdkSignIn::encodedPasswordPassesUnchanged()
{
    QVERIFY(adapter()->loginWithLocation(kServer, kPort, "ann", "already-encoded", true));
    QCOMPARE(journalOf("encodePassword").size(), 0);
    const QStringList entries = journalOf("loginWithLocation");
    QCOMPARE(entries.size(), 1);
    QVERIFY2(!entries.at(0).contains("[encoded:"), qPrintable(entries.at(0)));
}

// The password alone ends in error 1127 instead of a login. A wrong code then gives 1121 but
// leaves the sign-in pending, so the right code completes it without sending the password again.
// Errors add up in the recorder, which is why the second wait is for a count of 2.
void TestKXSdkSignIn::twoFactorSignIn()
{
    QVERIFY(adapter()->loginWithLocation(kServer, kPort, "tfa", "Tfa#Pass1", false));
    QTRY_COMPARE(m_rec->count("error"), 1);
    const KXError e = m_rec->errors.at(0);
    QCOMPARE(e.code, 1127);
    QVERIFY(e.args.size() >= 2);
    // The second error argument carries the mobile number for display; it must contain an asterisk
    // and not the full number.
    const QString masked = QString::fromStdString(e.args[1]);
    QVERIFY2(masked.contains('*') && !masked.contains("13912345678"), qPrintable(masked));

    QVERIFY(adapter()->loginWithTwoFactorAuthCode("000001", "cellphone", 0));
    QTRY_COMPARE(m_rec->count("error"), 2);
    QCOMPARE(m_rec->errors.at(1).code, 1121);

    QVERIFY(adapter()->loginWithTwoFactorAuthCode("424242", "cellphone", 0));
    QTRY_COMPARE(m_rec->count("login"), 1);
    QVERIFY(!LogCapture::anyContains("424242"));
    QVERIFY(!LogCapture::anyContains("Tfa#Pass1"));
    // The first message belongs to the attempt with `000001`; its length of 6 is logged in place
    // of the code.
    QVERIFY(LogCapture::messagesOf("CKXSdkManager::loginWithTwoFactorAuthCode")
                .first()
                .startsWith("authorization_code length: 6"));
}

void TestKXSdkSignIn::smsCodeSignIn()
{
    const std::string requestId = adapter()->getVerificationCode(kServer, kPort, "13800000000");
    QVERIFY(!requestId.empty());
    // Asking again at once is refused as too frequent.
    const std::string again = adapter()->getVerificationCode(kServer, kPort, "13800000000");
    // A refusal can show as an empty request id or as an error event, and either ends the wait.
    // The code is compared just when the event is there.
    QTRY_VERIFY(m_rec->count("error") == 1 || again.empty());
    if (m_rec->count("error") == 1)
        QCOMPARE(m_rec->errors.at(0).code, 1115);

    // Uses the id from the first request; the refused second one must not have made it unusable.
    QVERIFY(adapter()->loginWithPhoneNumber(kServer, kPort, "13800000000", "654321",
                                            requestId.c_str()));
    QTRY_COMPARE(m_rec->count("login"), 1);
    const QStringList entries = journalOf("loginWithPhoneNumber");
    QCOMPARE(entries.size(), 1);
    QVERIFY(entries.at(0).contains("phone_number=13800000000"));
    QVERIFY(!LogCapture::anyContains("654321"));
}

void TestKXSdkSignIn::passwordOperationsEncodeAndHideSecrets()
{
    QVERIFY(signInAnn());
    // Signing in encodes a password as well. Without this clearing, the count of 6 below would
    // come out as 7.
    kxsim_journal_clear();
    LogCapture::clear();

    adapter()->changePassword("Ann#Pass1", "Ann#Pass2");
    adapter()->changePasswordAES("Ann#Pass2", "Ann#Pass3");
    adapter()->updateLoginPassword("Ann#Pass3", true);
    adapter()->updateLoginPassword("Ann#Pass4", false);
    const int verdict = adapter()->validatePassword("Ann#Pass5");
    QCOMPARE(verdict, 0);
    QVERIFY(adapter()->validatePassword("short") != 0);

    const QStringList encodes = journalOf("encodePassword");
    // Two for `changePassword`, two for `changePasswordAES` and one for each
    // `updateLoginPassword`: 2 + 2 + 1 + 1 = 6. The two validations add none. The positions
    // checked below follow the order of the calls above.
    QCOMPARE(encodes.size(), 6);
    QVERIFY(encodes.at(0).contains("mode=0") && encodes.at(1).contains("mode=0"));
    QVERIFY(encodes.at(2).contains("mode=1") && encodes.at(3).contains("mode=1"));
    QVERIFY(encodes.at(4).contains("mode=1"));
    QVERIFY(encodes.at(5).contains("mode=0"));
    // Both ways of changing a password end in the same engine operation and differ in the encoding
    // mode, 0 for the first and 1 for the AES one.
    const QStringList changes = journalOf("changeLoginPassword");
    QCOMPARE(changes.size(), 2);
    QVERIFY2(changes.at(0).contains("oldPassword=[encoded:0]") &&
                 changes.at(0).contains("newPassword=[encoded:0]"),
             qPrintable(changes.at(0)));
    QVERIFY2(changes.at(1).contains("oldPassword=[encoded:1]"), qPrintable(changes.at(1)));
    const QStringList updates = journalOf("updatePassword");
    QCOMPARE(updates.size(), 2);
    // The flag of `updateLoginPassword` selects the mode: true gives 1, false gives 0.
    QVERIFY(updates.at(0).contains("[encoded:1]"));
    QVERIFY(updates.at(1).contains("[encoded:0]"));

    for (const char *secret : {"Ann#Pass1", "Ann#Pass2", "Ann#Pass3", "Ann#Pass4", "Ann#Pass5"})
        QVERIFY2(!LogCapture::anyContains(secret), secret);
    // Both arguments are passwords, so the logged message is empty. A null `QString` compares
    // equal to an empty one.
    QCOMPARE(LogCapture::messagesOf("CKXSdkManager::changePassword").first(), QString());
    // `Ann#Pass5` has 9 characters. The later call with `short` logs its own message, so `first()`
    // is needed to pick this one.
    QCOMPARE(LogCapture::messagesOf("CKXSdkManager::validatePassword").first(),
             QStringLiteral("password length: 9"));
}

void TestKXSdkSignIn::storedPasswordCipherRoundTrips_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("iv");
    QTest::addColumn<QByteArray>("plain");

    // The keys the sign-in model uses come from the deployment settings.
    const CAppConfigUtils *config = CAppConfigUtils::getInstance();
    const QByteArray storedKey = config->getStoredPasswordKey().toLatin1();
    // A mismatch here leaves the function before any row is added.
    QCOMPARE(storedKey.size(), 8);
    // The text has a space and a two-byte UTF-8 letter, so the round trip is checked on bytes
    // beyond ASCII. A hex escape takes in as many hex digits as follow; it ends here because `s`
    // is not one.
    QTest::newRow("type 2, stored password") << 2 << storedKey << QByteArray()
                                             << QByteArray("P\xc3\xa4ss w0rd#");
    QTest::newRow("type 2, other key") << 2 << QByteArray("Kx7!pQ2z") << QByteArray()
                                       << QByteArray("Ann#Pass1");
    QTest::newRow("type 1, token reply") << 1 << config->getTokenReplyAesKey().toLatin1()
                                         << config->getTokenReplyAesIv().toLatin1()
                                         << QByteArray("{\"user\":\"ann\",\"pwd\":\"x\"}");
}

void TestKXSdkSignIn::storedPasswordCipherRoundTrips()
{
    QFETCH(int, type);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, iv);
    QFETCH(QByteArray, plain);

    // Encryption takes no iv, while decryption below does; the type 2 rows pass an empty one. The
    // text goes in as a C string, so a row's plain text must not contain a zero byte.
    const std::string cipher = adapter()->encryptPassword(type, plain.constData(), key.constData());
    if (!plain.isEmpty())
        QVERIFY(!cipher.empty() && cipher != plain.toStdString());
    const std::string back =
        adapter()->descryptPassword(type, cipher.c_str(), key.constData(), iv.constData());
    // Type 2 keeps the program's stored passwords: what it encrypts it must read
    // back. Type 1 only ever decrypts what the server encrypted.
    if (type == 2)
        QCOMPARE(QByteArray::fromStdString(back), plain);
    QVERIFY(!LogCapture::anyContains(QString::fromLatin1(key)));
    // The guard is needed because an empty string is contained in any string, which would make the
    // check fail for rows without an iv.
    if (!iv.isEmpty())
        QVERIFY(!LogCapture::anyContains(QString::fromLatin1(iv)));
    if (!plain.isEmpty())
        QVERIFY(!LogCapture::anyContains(QString::fromUtf8(plain)));
    // For the stored-password row this reads `type: 2 , key length: 8`: the key is described by
    // its size and never printed.
    QCOMPARE(LogCapture::messagesOf("CKXSdkManager::encryptPassword").first(),
             QStringLiteral("type: %1 , key length: %2").arg(type).arg(key.size()));
}

void TestKXSdkSignIn::joinKnownMeeting()
{
    QVERIFY(signInAnn());
    m_rec->reset();
    QVERIFY(adapter()->joinConference("5001", 0, QStringLiteral("Ann"), "", 0));
    QTRY_COMPARE(m_rec->count("connected"), 1);
    // These events may come more than once during a join, so the wait asks for at least one of
    // each.
    QTRY_VERIFY(m_rec->count("layout") >= 1 && m_rec->count("conferenceInfo") >= 1 &&
                m_rec->count("hosterInfo") >= 1 && m_rec->count("participant") >= 1 &&
                m_rec->count("chatOptions") >= 1);
    QTRY_COMPARE(m_rec->count("chatInfo"), 1);
    QVERIFY(m_rec->allOnGuiThread());
    QCOMPARE(m_rec->calls.at(0).conference_number, std::string("5001"));
    QCOMPARE(m_rec->conferences.at(0).confName, std::string("Standup"));
    const KXLayoutIndication layout = m_rec->layouts.last();
    // The meeting has 3 sites in the world text, and the upper bound is the capacity of the layout
    // structure. The last layout is taken because earlier ones may precede the full set of sites.
    QVERIFY(layout.sites_size >= 3 && layout.sites_size <= KX_MAX_LAYOUT_SITES);
    QCOMPARE(m_rec->chats.at(0).chat_addr, std::string("ws://127.0.0.1:9/im"));

    KXConferenceInfo info;
    QVERIFY(adapter()->getConferenceInfo(info));
    QCOMPARE(info.confNumber, std::string("5001"));
    // Meeting 5001 has no `host` setting, unlike 5002, so Ann joins as an ordinary participant.
    QCOMPARE(adapter()->isConferenceHoster(), false);

    const QStringList joins = journalOf("joinConference");
    QCOMPARE(joins.size(), 1);
    QVERIFY(joins.at(0).contains("conference_name=5001"));

    QVERIFY(adapter()->leaveConference());
    QTRY_COMPARE(m_rec->count("end"), 1);
    // Checked after the end event: by then the simulator must count no frame as still handed out.
    QCOMPARE(kxsim_outstanding_frames(), 0);
}

void TestKXSdkSignIn::joinFails_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("errType");
    QTest::addColumn<int>("errCode");

    // A missing and a wrong password give the same code, 2015; an unknown number gives 2005. The
    // type is 3 in these cases.
    QTest::newRow("password missing") << QByteArray("5002") << QByteArray("") << 3 << 2015;
    QTest::newRow("password wrong") << QByteArray("5002") << QByteArray("1111") << 3 << 2015;
    QTest::newRow("unknown number") << QByteArray("7777") << QByteArray("") << 3 << 2005;
}

void TestKXSdkSignIn::joinFails()
{
    QFETCH(QByteArray, number);
    QFETCH(QByteArray, password);
    QFETCH(int, errType);
    QFETCH(int, errCode);

    QVERIFY(signInAnn());
    m_rec->reset();
    LogCapture::clear();
    // The join request is accepted even though it will fail. The failure comes as an end event
    // carrying the error, without a connected event before it.
    QVERIFY(adapter()->joinConference(number.constData(), 0, QStringLiteral("Ann"),
                                      password.constData(), 0));
    QTRY_COMPARE(m_rec->count("end"), 1);
    QCOMPARE(m_rec->ends.at(0).err.type, errType);
    QCOMPARE(m_rec->ends.at(0).err.code, errCode);
    QCOMPARE(m_rec->count("connected"), 0);
    if (!password.isEmpty())
        QVERIFY(!LogCapture::anyContains(QString::fromLatin1(password)));
}

// Joins with no sign-in before it, which is why the server and port are passed along with the
// meeting. The meeting password must be absent from both the journal entry and the log.
void TestKXSdkSignIn::anonymousJoinWithLocation()
{
    QVERIFY(adapter()->joinConferenceWithLocation(kServer, kPort, "5002", 0,
                                                  QStringLiteral("Guest"), "2468"));
    QTRY_COMPARE(m_rec->count("connected"), 1);
    const QStringList joins = journalOf("joinConferenceWithLocation");
    QCOMPARE(joins.size(), 1);
    QVERIFY(joins.at(0).contains("display_name=Guest"));
    QVERIFY(!joins.at(0).contains("2468"));
    QVERIFY(!LogCapture::anyContains("2468"));
    QVERIFY(adapter()->leaveConference());
    QTRY_COMPARE(m_rec->count("end"), 1);
}

void TestKXSdkSignIn::launchAndTerminate()
{
    QVERIFY(signInAnn());
    m_rec->reset();
    QVERIFY(adapter()->launchConference("", 0, "Ann", "", "", 0, "Ann's instant meeting"));
    QTRY_COMPARE(m_rec->count("connected"), 1);
    QTRY_VERIFY(m_rec->count("hosterInfo") >= 1);
    // Whoever launches a meeting is its host; the last event is read because host information may
    // be reported repeatedly.
    QCOMPARE(m_rec->hosters.last().isHoster, true);
    QVERIFY(adapter()->terminateConference());
    QTRY_COMPARE(m_rec->count("end"), 1);
    // Outside a call a conference-only operation is refused with 4.
    LogCapture::clear();
    QVERIFY(!adapter()->leaveConference());
    QVERIFY(LogCapture::messagesOf("CKXSdkManager::leaveConference").contains("Failed, rst: 4"));
}

void TestKXSdkSignIn::pointToPointCall_data()
{
    QTest::addColumn<QByteArray>("peer");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<int>("errCode");

    QTest::newRow("online peer answers") << QByteArray("cara") << true << 0;
    QTest::newRow("offline peer") << QByteArray("bob") << false << 4051;
}

void TestKXSdkSignIn::pointToPointCall()
{
    QFETCH(QByteArray, peer);
    QFETCH(bool, answers);
    QFETCH(int, errCode);

    QVERIFY(signInAnn());
    m_rec->reset();
    // The same join operation places a direct call: the contact's name takes the place of the
    // meeting number, and the last argument is 1 instead of 0.
    QVERIFY(adapter()->joinConference(peer.constData(), 0, QStringLiteral("Ann"), "", 1));
    if (answers) {
        QTRY_COMPARE(m_rec->count("peerConnected"), 1);
        QVERIFY(adapter()->leaveConference());
        QTRY_COMPARE(m_rec->count("end"), 1);
    } else {
        // An offline peer ends the call with 4051 and never produces a peer-connected event.
        QTRY_COMPARE(m_rec->count("end"), 1);
        QCOMPARE(m_rec->ends.at(0).err.code, errCode);
        QCOMPARE(m_rec->count("peerConnected"), 0);
    }
}

void TestKXSdkSignIn::declineIncomingCall()
{
    QVERIFY(signInAnn());
    m_rec->reset();
    // No call on the adapter can cause an incoming call, so the event is injected into the
    // simulator; 0 means it was taken.
    QCOMPARE(kxsim_inject("incomingCall", "peer=cara;number=5001"), 0);
    QTRY_COMPARE(m_rec->count("incoming"), 1);
    QVERIFY(adapter()->declineIncommingCall("busy"));
    const QStringList declines = journalOf("declineIncommingCall");
    QCOMPARE(declines.size(), 1);
    QVERIFY(declines.at(0).contains("busy"));
    QCOMPARE(LogCapture::messagesOf("CKXSdkManager::declineIncommingCall").first(),
             QStringLiteral("text: busy"));
}

void TestKXSdkSignIn::displayNameReachesEngineAsUtf8()
{
    QVERIFY(signInAnn());
    QVERIFY(adapter()->joinConference("5001", 0, QStringLiteral("Ann"), "", 0));
    QTRY_COMPARE(m_rec->count("connected"), 1);
    // Each argument under its parameter's name; the password never.
    QCOMPARE(LogCapture::messagesOf("CKXSdkManager::joinConference").value(0),
             QStringLiteral("conference_name: 5001 , name_type: 0 , qstrDisplayName: Ann , type: 0"));
    kxsim_journal_clear();
    const QString name = QString::fromUtf8("J\xc3\xbcrgen \xe5\xbc\xa0");  // 8 characters, 11 bytes
    QVERIFY(adapter()->setInConfDisplayName(name));
    const QStringList entries = journalOf("setInConfDisplayName");
    QCOMPARE(entries.size(), 1);
    // The length is counted in UTF-8 bytes: 1 for J, 2 for the umlaut, 4 for `rgen`, 1 for the
    // space and 3 for the last character make 11. A count of 8 would mean characters were passed
    // instead of bytes.
    QVERIFY2(entries.at(0).contains("length=11"), qPrintable(entries.at(0)));
    QVERIFY2(entries.at(0).contains(name), qPrintable(entries.at(0)));
    QVERIFY(adapter()->leaveConference());
    QTRY_COMPARE(m_rec->count("end"), 1);
}

void TestKXSdkSignIn::userInfoIsLoggedFieldByField()
{
    QVERIFY(signInAnn());
    // Waits for activity after the sign-in to settle before clearing the log; a late user line
    // from it would break the count of 1 below.
    QVERIFY(waitIdle());
    LogCapture::clear();

    // Read: the observer's user line stands in for "done".
    KXUserInfo info;
    QVERIFY(adapter()->getUserInfo(info));
    QCOMPARE(info.username, std::string("ann"));
    // Exactly one message, and an empty one: a successful read adds no result line under the
    // manager's own name.
    QCOMPARE(LogCapture::messagesOf("CKXSdkManager::getUserInfo"), QStringList{""});
    const QStringList userLines = LogCapture::messagesOf("CKXSdkEventObserver::outputLog4User");
    QCOMPARE(userLines.size(), 1);
    QVERIFY2(userLines.at(0).contains("username: ann"), qPrintable(userLines.at(0)));

    // Refused: the warning line only.
    LogCapture::clear();
    kxsim_force_result("getUserInfo", 7);
    KXUserInfo refused;
    QVERIFY(!adapter()->getUserInfo(refused));
    // The call logs its empty entry message first and then the forced result 7. The list stands in
    // parentheses because the macro would otherwise split its arguments at the comma inside the
    // braces.
    QCOMPARE(LogCapture::messagesOf("CKXSdkManager::getUserInfo"),
             (QStringList{"", "Failed, rst: 7"}));
    QVERIFY(LogCapture::linesOf("CKXSdkEventObserver::outputLog4User").isEmpty());
}

// Runs with a core application and no windows; it supplies the event loop that the waits depend on
// to receive events.
QTEST_GUILESS_MAIN(TestKXSdkSignIn)
#include "tst_kxsdksignin.moc"
