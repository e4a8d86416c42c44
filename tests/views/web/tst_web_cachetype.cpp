// The cache the signed-in pages keep when the deployment file names one: a
// memory cache stays a memory cache through the cache rule, whether or not the
// server version changed (without a name the rule keeps a disk cache, as
// tst_web_pages shows). The deployment file is read once per process, hence a
// program of its own.

#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QtTest>

#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "models/loginmanager.h"
#include "testsupport.h"
#include "webpagemodels.h"
#include "views/webengine/webbrowserwrapperform.h"
#include "webfixture.h"

using kx_app::helpers::CAppConfigUtils;
using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CLoginManager;
using kx_app::views::CWebBrowserWrapperForm;
namespace enums = kx_app::models::enums;

class TestWebCacheType : public QObject
{
    Q_OBJECT

    QTemporaryDir m_programDir;

    static void signIn(const QString &version)
    {
        CLoginManager *login = CLoginManager::getInstance();
        login->m_userInfo.sarvelVersion = version.toStdString();
        login->m_loginStatus = enums::LoggedIn;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_programDir.isValid());
        QFile ini(m_programDir.filePath("app-config.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Config]\nHttpCacheType=Memory\n");
        ini.close();
        CUserConfigUtils::initInstance(QFile::encodeName(m_programDir.filePath("TalveskVym")).constData());
        QVERIFY(CAppConfigUtils::getInstance()->hasHttpCacheType());
        QCOMPARE(CAppConfigUtils::getInstance()->getHttpCacheType(), int(CAppConfigUtils::MemoryHttpCache));
    }

    void memoryCacheStays()
    {
        QWebEngineProfile *profile = CWebBrowserWrapperForm::profile();
        CUserConfigUtils *config = CUserConfigUtils::getInstance();
        // Same version: nothing is thrown away, the cache stays in memory.
        signIn("7.2.0");
        config->setLastLoginSarvelVersion("7.2.0");
        CWebBrowserWrapperForm::clearWebDiskCache(vymtest::signInModel());
        QCOMPARE(profile->httpCacheType(), QWebEngineProfile::MemoryHttpCache);
        // Another version: cleared, the new version kept, still in memory.
        signIn("7.3.0");
        CWebBrowserWrapperForm::clearWebDiskCache(vymtest::signInModel());
        QCOMPARE(config->getLastLoginSarvelVersion(), QString("7.3.0"));
        QCOMPARE(profile->httpCacheType(), QWebEngineProfile::MemoryHttpCache);
    }
};

int main(int argc, char *argv[])
{
    webtest::prepareWebEngine();
    QApplication app(argc, argv);
    TestWebCacheType test;
    QTEST_SET_MAIN_SOURCE_PATH
    return webtest::runTests(app, &test, argc, argv);
}

#include "tst_web_cachetype.moc"
