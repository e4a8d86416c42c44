// The sign-in model in a deployment limited to the public cloud: the service
// type and first page at start-up, and the launch-URL sign-in with stored
// credentials, which only the cloud host may start.

#include <QSignalSpy>
#include <QtTest>

#include "../engine/logcapture.h"
#include "app/urljoinconfargsparser.h"
#include "models/loginmanager.h"
#include "modelsfixture.h"

using namespace kx_app::models;
using kx_app::helpers::CUserConfigUtils;

namespace {

// Runs the sign-in model with a deployment file that says CloudOnly, while the user configuration
// asks for a private deployment. The set-up writes the deployment file, the simulated engine's
// world and the stored choices before the model initializes, because the start-up result depends
// on them. The first test reads that result untouched; the rows after it change the stored cloud
// credentials and the launch-URL server, then look at the status, the engine journal and the log.
const char *const kCloudHost = "cloud.example";
const char *const kEnterprise = "meet.example";

const char *const kAppConfig = "[Config]\n"
                               "DeploymentType=CloudOnly\n"
                               "CloudLocationServerAddress=http://cloud.example:8080\n";

const char *const kWorld = R"(
[server]
latency_ms = 20
[account.ann]
password = Ann@2024
display_name = Ann Example
)";

CLoginManager *lm()
{
    return CLoginManager::getInstance();
}

CUserConfigUtils *cfg()
{
    return CUserConfigUtils::getInstance();
}

} // namespace

class TstLoginCloudOnly : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startUpFollowsDeployment();
    void urlContactModeLogin_data();
    void urlContactModeLogin();

private:
    vymtest::LogCapture *m_log = nullptr;
};

void TstLoginCloudOnly::initTestCase()
{
    m_log = new vymtest::LogCapture;
    modelstest::initStores(QString::fromLatin1(kAppConfig));
    modelstest::writeWorld(QString::fromLatin1(kWorld));
    // The stored choice says private deployment; the deployment file wins.
    cfg()->setServiceType(enums::Enterprise);
    // The private server, user and password are complete and the cloud ones are empty, so a
    // sign-in that fell back to the private deployment would be noticed.
    cfg()->setServerAddress(enums::Enterprise, kEnterprise);
    cfg()->setUser(enums::Enterprise, "ann");
    cfg()->setUser(enums::Cloud, QString());
    cfg()->setPassword(enums::Cloud, QString());
    lm()->initKXSdkManagerInstance();
    lm()->initialize();
    lm()->setPasswd(enums::Enterprise, "Ann@2024");
}

void TstLoginCloudOnly::cleanupTestCase()
{
    lm()->logout();
    QVERIFY(enginetest::waitIdle());
    delete m_log;
}

// Relies on the state left by initTestCase(), so it has to stay ahead of urlContactModeLogin(),
// which stores cloud credentials.
void TstLoginCloudOnly::startUpFollowsDeployment()
{
    QCOMPARE(lm()->m_serviceType, enums::Cloud);
    // Nothing stored for the cloud: no automatic sign-in, the options page.
    QVERIFY(!lm()->canAutoLogin());
    QCOMPARE(lm()->m_loginProgress, enums::CloudOptions);
}

// A sign-in needs both the cloud host in the URL and stored cloud credentials. The refused rows
// each lack one of the two.
void TstLoginCloudOnly::urlContactModeLogin_data()
{
    QTest::addColumn<QString>("urlServer");
    QTest::addColumn<bool>("cloudStored");
    QTest::addColumn<bool>("expected");
    QTest::newRow("cloud host, nothing stored") << kCloudHost << false << false;
    QTest::newRow("other server") << "other.example" << true << false;
    QTest::newRow("stored private server is not enough") << kEnterprise << true << false;
    QTest::newRow("cloud host") << kCloudHost << true << true;
}

void TstLoginCloudOnly::urlContactModeLogin()
{
    QFETCH(QString, urlServer);
    QFETCH(bool, cloudStored);
    QFETCH(bool, expected);
    cfg()->setUser(enums::Cloud, cloudStored ? QStringLiteral("ann") : QString());
    lm()->setPasswd(enums::Cloud, cloudStored ? QStringLiteral("Ann@2024") : QString());
    CUrlJoinConfArgsParser::getInstance()->m_qstrServerAddress = urlServer;
    // Starting from the private type makes the Cloud check below prove a real change.
    lm()->setServiceType(enums::Enterprise);
    kxsim_journal_clear();
    vymtest::LogCapture::clear();

    QCOMPARE(lm()->urlContactModeLogin(), expected);
    // The deployment's service type is set whatever the outcome.
    QCOMPARE(lm()->m_serviceType, enums::Cloud);
    if (expected) {
        QTRY_COMPARE_WITH_TIMEOUT(lm()->m_loginStatus, enums::LoggedIn, 10000);
        const QStringList logins = enginetest::journalOf("loginWithLocation");
        QCOMPARE(logins.size(), 1);
        QVERIFY2(logins.first().contains("location_server=cloud.example"), qPrintable(logins.first()));
        QVERIFY2(logins.first().contains("port=8080"), qPrintable(logins.first()));
        lm()->logout();
        QVERIFY(enginetest::waitIdle());
    } else {
        QCOMPARE(lm()->m_loginStatus, enums::NotLogin);
        // The first row has the right host and fails for want of credentials, so the message about
        // the address is not expected there.
        if (urlServer != kCloudHost)
            QVERIFY(vymtest::LogCapture::anyContains("PublicCloudOnly, but the address is not same"));
    }
    // The parser is a singleton; a server address left in it would reach whatever reads it next.
    CUrlJoinConfArgsParser::getInstance()->clear();
}

QTEST_MAIN(TstLoginCloudOnly)
#include "tst_logincloudonly.moc"
