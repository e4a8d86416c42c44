// The first-run rule of the engine set-up against the simulated engine without
// a world file: the first start sets the default call rate, later starts keep
// whatever rate the user has chosen since.

#include <QFile>
#include <QtTest>

#include "modelsfixture.h"
#include "models/loginmanager.h"

using namespace kx_app::models;
using kx_app::helpers::CUserConfigUtils;

class TstFirstRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void onlyTheFirstStartSetsTheDefaultRate();

private:
    // One start of the engine set-up with a fresh adapter; returns the journal of it.
    QStringList start();
};

void TstFirstRun::initTestCase()
{
    modelstest::initStores(QString());
    // No world file: the engine's own file is what tells a first run.
    QFile::remove(CUserConfigUtils::getUserConfigPath() + "/talveskrc");
}

void TstFirstRun::cleanupTestCase()
{
    CKXSdkManager::releaseInstance();
}

QStringList TstFirstRun::start()
{
    CKXSdkManager::releaseInstance();
    kxsim_journal_clear();
    CLoginManager::getInstance()->initKXSdkManagerInstance();
    CLoginManager::getInstance()->initSdk();
    return enginetest::journal();
}

void TstFirstRun::onlyTheFirstStartSetsTheDefaultRate()
{
    const QString file = CUserConfigUtils::getUserConfigPath() + "/talveskrc";
    QVERIFY(!QFile::exists(file));
    QVERIFY(!CUserConfigUtils::getInstance()->isSdkConfigFileExisted());

    start();
    QCOMPARE(enginetest::journalOf("setBandwidth"), QStringList{"setBandwidth(rate=2048)"});
    QVERIFY2(QFile::exists(file), "the engine keeps its configuration file");
    QVERIFY(CUserConfigUtils::getInstance()->isSdkConfigFileExisted());

    // The user lowers the rate; the next start leaves it alone.
    QCOMPARE(CKXSdkManager::m_pInstance->setBandwidth(768), true);
    start();
    QVERIFY(enginetest::journalOf("setBandwidth").isEmpty());
    QCOMPARE(CKXSdkManager::m_pInstance->getBandwidth(), 768);

    start();
    QVERIFY(enginetest::journalOf("setBandwidth").isEmpty());
}

QTEST_MAIN(TstFirstRun)
#include "tst_firstrun.moc"
