// Token sign-in of a launch URL against the development server (HTTP and
// HTTPS with a throw-away authority in the deployment's rootca.pem): the exact
// request, the deciphered sign-in, and each failure with what it keeps.

#include <QSignalSpy>
#include <QtTest>

#include "../engine/logcapture.h"
#include "app/urljoinconfargsparser.h"
#include "helpers/boundedrequest.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "modelsfixture.h"

using namespace kx_app::models;
using kx_app::helpers::CUserConfigUtils;

namespace {

const char *const kWorld = R"(
[server]
latency_ms = 20
[account.ann]
password = Ann@2024
display_name = Ann Example
)";

const char *const kLoginPath = "/api/rest/v2.0/web/login";

CLoginManager *lm()
{
    return CLoginManager::getInstance();
}

} // namespace

class TstTokenLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void tokenSignIn_data();
    void tokenSignIn();
    void refusedWhileSigningIn();
    void overlappingRequestsEachReleased();
    void sameLinkTwiceAsksOnce();

private:
    void signOut();
    modelstest::DevServer m_server;
    vymtest::LogCapture *m_log = nullptr;
    QString m_encoded;
};

void TstTokenLogin::initTestCase()
{
    m_log = new vymtest::LogCapture;
    modelstest::initStores(QString());
    modelstest::TestCa ca;
    QVERIFY(ca.make(vymtest::testRoot() + "/ca"));
    QFile::remove(modelstest::programFolder() + "/rootca.pem");
    QVERIFY(QFile::copy(ca.caFile, modelstest::programFolder() + "/rootca.pem"));
    QVERIFY(m_server.start({"--https-cert", ca.certFile, "--https-key", ca.keyFile}));
    QVERIFY(m_server.httpsPort > 0);

    modelstest::writeWorld(QString::fromLatin1(kWorld));
    CUserConfigUtils::getInstance()->setServiceType(1);
    lm()->initKXSdkManagerInstance();
    lm()->initialize();

    // The server hands out the password in the engine's sign-in form.
    m_encoded = modelstest::engineEncoded("Ann@2024");
    QVERIFY(!m_encoded.isEmpty());
    QCOMPARE(m_server.cmd("http token tok-ann ann " + m_encoded.toLatin1()), QByteArray("ok"));
    QCOMPARE(m_server.cmd("http token tok-two ann " + m_encoded.toLatin1()), QByteArray("ok"));
}

void TstTokenLogin::cleanupTestCase()
{
    signOut();
    m_server.stop();
    delete m_log;
}

void TstTokenLogin::signOut()
{
    if (lm()->m_loginStatus == enums::LoggingIn)
        QTRY_VERIFY_WITH_TIMEOUT(lm()->m_loginStatus != enums::LoggingIn, 10000);
    lm()->logout();
    CKXSdkManager::m_pInstance->logout();
    QVERIFY(enginetest::waitIdle());
    QCoreApplication::processEvents();
}

void TstTokenLogin::init()
{
    kx_app::helpers::resetRequestLimits();
    signOut();
    m_server.cmd("http clear");
    kxsim_journal_clear();
    vymtest::LogCapture::clear();
    CUrlJoinConfArgsParser::getInstance()->m_qstrToken = "tok-ann";
    CUserConfigUtils::getInstance()->setServiceType(1);
    CUserConfigUtils::getInstance()->setServerAddress(1, QStringLiteral("elsewhere.example"));
}

void TstTokenLogin::tokenSignIn_data()
{
    QTest::addColumn<QString>("mode");     // the server's scripted answer
    QTest::addColumn<QString>("protocol"); // of the launch URL
    QTest::addColumn<QString>("needle");   // the log line of a failure
    QTest::addColumn<bool>("argsKept");
    QTest::addColumn<bool>("secure");      // sign-in asked for secure transport

    QTest::newRow("ok over http") << "ok" << "http" << QString() << true << false;
    QTest::newRow("ok over https") << "ok" << "https" << QString() << true << true;
    QTest::newRow("upper-case HTTPS is not secure") << "ok" << "HTTPS" << QString() << true << false;
    // A link without a protocol takes http, as its port defaults to 80.
    QTest::newRow("no protocol takes http") << "ok" << "" << QString() << true << false;
    QTest::newRow("503") << "503" << "http" << "Failed:" << false << false;
    QTest::newRow("404") << "404" << "https" << "Failed:" << false << false;
    QTest::newRow("reply not JSON") << "notjson" << "http" << "Failed to parse token info json"
                                    << false << false;
    QTest::newRow("wrong cipher") << "badcipher" << "http" << "Failed to parse login info json"
                                  << true << false;
    QTest::newRow("no rwpmkey") << "nocipher" << "http" << "Failed to parse login info json"
                                << true << false;
    QTest::newRow("reply is a JSON array") << "jsonarray" << "http"
                                           << "Failed to parse login info json" << true << false;
    QTest::newRow("empty user") << "emptyuser" << "https" << "Empty username or password" << true
                                << false;
    // Hostile servers: the reply is stopped at its limit and ends as a failed request.
    QTest::newRow("never-ending reply") << "endless" << "http" << "Failed: larger than" << false << false;
    QTest::newRow("dripping reply") << "drip" << "http" << "Failed: longer than" << false << false;
    QTest::newRow("silent server") << "delay 600000" << "http" << "Failed: no data for" << false << false;
}

void TstTokenLogin::tokenSignIn()
{
    QFETCH(QString, mode);
    QFETCH(QString, protocol);
    QFETCH(QString, needle);
    QFETCH(bool, argsKept);
    QFETCH(bool, secure);

    m_server.cmd(QByteArray("http once ") + kLoginPath + " " + mode.toLatin1());
    // Short limits, so the hostile rows end quickly.
    kx_app::helpers::overrideRequestLimits(kx_app::helpers::RequestKind::TokenSignIn, {64 * 1024, 3000, 1500, 0});
    const bool tls = protocol.compare("https", Qt::CaseInsensitive) == 0;
    const int port = tls ? m_server.httpsPort : m_server.httpPort;
    const QString host = tls ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1");
    lm()->loginByToken(host, protocol, port, "tok-ann");
    // Nothing changes before the reply.
    QCOMPARE(lm()->m_loginStatus, enums::NotLogin);

    if (needle.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(lm()->m_loginStatus, enums::LoggedIn, 15000);
        const QStringList logins = enginetest::journalOf("loginWithLocation");
        QCOMPARE(logins.size(), 1);
        QVERIFY2(logins.first().contains("username=ann"), qPrintable(logins.first()));
        QVERIFY2(logins.first().contains(QString("port=%1").arg(port)), qPrintable(logins.first()));
        QVERIFY2(logins.first().contains(QString("location_server=%1").arg(host)),
                 qPrintable(logins.first()));
        // Handed on in the form the server gave, not encoded a second time.
        QVERIFY2(logins.first().contains("password=[encoded:0]"), qPrintable(logins.first()));
        QCOMPARE(enginetest::journalOf("enableSecure").last(),
                 QString("enableSecure(enable=%1)").arg(secure ? "true" : "false"));
        // A token sign-in keeps no credentials, but its server becomes the
        // current one (a later link for it joins as this user).
        CUserConfigUtils *config = CUserConfigUtils::getInstance();
        QVERIFY(config->getUser(1).isEmpty());
        QVERIFY(config->getPassword(1).isEmpty());
        QCOMPARE(config->getCurrentServerAddress(), host);
        QCOMPARE(config->getServerPort(1), port);
        QCOMPARE(config->getUseHttps(1), secure);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(vymtest::LogCapture::anyContains(needle), 15000);
        QCoreApplication::processEvents();
        QCOMPARE(lm()->m_loginStatus, enums::NotLogin);
        QVERIFY(enginetest::journalOf("loginWithLocation").isEmpty());
    }
    QCOMPARE(!CUrlJoinConfArgsParser::getInstance()->m_qstrToken.isEmpty(), argsKept);

    const QStringList targets = m_server.targets(kLoginPath);
    QCOMPARE(targets, QStringList{QStringLiteral("/api/rest/v2.0/web/login?token=tok-ann&&rwpmkey=true")});
    const QJsonObject request = m_server.requests().first().toObject();
    QCOMPARE(request.value("scheme").toString(), tls ? QStringLiteral("https") : QStringLiteral("http"));
    QVERIFY(!vymtest::LogCapture::anyContains("not a valid address"));

    // Neither the token nor the credentials reach the log.
    for (const QString &secret : {QStringLiteral("tok-ann"), m_encoded, QStringLiteral("Ann@2024")})
        QVERIFY2(!vymtest::LogCapture::anyContains(secret), qPrintable(secret));
}

void TstTokenLogin::refusedWhileSigningIn()
{
    lm()->setLoginStatus(enums::LoggingIn);
    lm()->loginByToken("127.0.0.1", "http", m_server.httpPort, "tok-ann");
    QTRY_VERIFY_WITH_TIMEOUT(vymtest::LogCapture::anyContains("Can not login for m_loginStatus:"),
                             15000);
    QVERIFY(enginetest::journalOf("loginWithLocation").isEmpty());
    QVERIFY(!CUrlJoinConfArgsParser::getInstance()->m_qstrToken.isEmpty());
    lm()->setLoginStatus(enums::NotLogin);
}

void TstTokenLogin::overlappingRequestsEachReleased()
{
    // Two links with different tokens, the first answered late: both replies
    // are handled and released, and only one sign-in starts.
    m_server.cmd(QByteArray("http once ") + kLoginPath + " delay 800");
    lm()->loginByToken("127.0.0.1", "http", m_server.httpPort, "tok-ann");
    lm()->loginByToken("127.0.0.1", "http", m_server.httpPort, "tok-two");
    QTRY_COMPARE_WITH_TIMEOUT(vymtest::LogCapture::count(QtInfoMsg, "statusCode: 200"), 2, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(lm()->m_loginStatus, enums::LoggedIn, 15000);
    QCOMPARE(enginetest::journalOf("loginWithLocation").size(), 1);
    QCOMPARE(m_server.targets(kLoginPath).size(), 2);
}

void TstTokenLogin::sameLinkTwiceAsksOnce()
{
    // The running program is handed the same link again while the answer is
    // awaited, and once more after the sign-in started: the token, good for
    // one sign-in, is asked for once.
    m_server.cmd(QByteArray("http once ") + kLoginPath + " delay 800");
    lm()->loginByToken("127.0.0.1", "http", m_server.httpPort, "tok-ann");
    lm()->loginByToken("127.0.0.1", "http", m_server.httpPort, "tok-ann");
    QVERIFY(vymtest::LogCapture::anyContains("The token sign-in is already under way"));
    QTRY_COMPARE_WITH_TIMEOUT(lm()->m_loginStatus, enums::LoggedIn, 15000);
    lm()->loginByToken("127.0.0.1", "http", m_server.httpPort, "tok-ann");
    QVERIFY(enginetest::waitIdle());
    QCoreApplication::processEvents();
    QCOMPARE(m_server.targets(kLoginPath).size(), 1);
    QCOMPARE(enginetest::journalOf("loginWithLocation").size(), 1);
}

QTEST_MAIN(TstTokenLogin)
#include "tst_tokenlogin.moc"
