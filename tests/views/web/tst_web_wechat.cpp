// The WeChat sign-in page in the real web engine: it loads the simulated
// engine's authorisation address (the development server's page), and the
// page's authInfo closes it and starts the WeChat sign-in with the app id.

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEngineView>
#include <QtTest>

#include <vector>

#include "engine/kxsdk/kxsim.h"
#include "engine/kxsdkmanager.h"
#include "helpers/userconfigutils.h"
#include "models/loginmanager.h"
#include "signinmodel.h"
#include "testsupport.h"
#include "views/webengine/webpageenginecustomization.h"
#include "views/webengine/webwechatwrapperform.h"
#include "webfixture.h"

using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CKXSdkManager;
using kx_app::models::CLoginManager;
using kx_app::views::CWebWechatWrapperForm;
namespace enums = kx_app::models::enums;

namespace {

// Rereads the whole journal on each call and keeps the matching entries in journal order. The
// result is a snapshot: an operation still under way may be missing, so a caller expecting an
// entry has to poll.
QStringList journalOf(const QString &operation)
{
    QStringList out;
    std::vector<char> buf(8192);
    for (int i = 0; i < kxsim_journal_size(); ++i) {
        // A negative result means the buffer holds no entry to read, so that index is passed over
        // and the rest are still searched.
        if (kxsim_journal_entry(i, buf.data(), int(buf.size())) < 0)
            continue;
        const QString e = QString::fromUtf8(buf.data());
        // The opening bracket makes the match cover the whole operation name: "login" would not
        // pick up "loginWithThirdParty(...)".
        if (e.startsWith(operation + "("))
            out.append(e);
    }
    return out;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and this order matters: the login manager
// and the journal are shared and the journal is not emptied between tests. cancel() expects no
// third-party sign-in and notJsonCloses() expects NotLogin, so both must stay ahead of
// authorisationSignsIn().
class TestWebWechat : public QObject
{
    Q_OBJECT

private:
    webtest::DevServer m_server;

private slots:
    void initTestCase()
    {
        CUserConfigUtils::initInstance(QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
        QVERIFY(m_server.start());
        const QString dir = vymtest::testRoot() + "/engine";
        QDir().mkpath(dir);
        QFile world(dir + "/talveskrc");
        QVERIFY(world.open(QIODevice::WriteOnly | QIODevice::Truncate));
        world.write(QStringLiteral("[server]\nweb_prefix = %1\nauth_server = %2\n"
                                   "[account.demo]\npassword = Demo@2024\n"
                                   "[thirdparty]\nsupported = wechat\nwechat.demo-wechat-code = demo\n")
                        .arg(m_server.prefix(), m_server.base())
                        .toUtf8());
        // Closing flushes the buffered text, so the file is complete on disk before the engine is
        // given its folder and name.
        world.close();
        CKXSdkManager::initInstance();
        QCOMPARE(CKXSdkManager::m_pInstance->initialize(QFile::encodeName(dir).constData(), "talveskrc"), 0);
        CUserConfigUtils::getInstance()->setServerAddress(1, "127.0.0.1");
        CUserConfigUtils::getInstance()->setServerPort(1, m_server.httpPort);
        CLoginManager::getInstance()->setServiceType(enums::Enterprise);
    }

    // The engine goes first, while the server is still running; the server stops later, in the
    // destructor of m_server.
    void cleanupTestCase() { CKXSdkManager::releaseInstance(); }

    void addressFromTheEngine()
    {
        QCOMPARE(CWebWechatWrapperForm::getWechatAuthUrl(CKXSdkManager::m_pInstance,
                                                         vymtest::signInModel()->getServiceType()),
                 m_server.base() + "/oauth/wechat/authorize?appid=kxsim");
    }

    // Cancel closes the dialog and signs nobody in.
    void cancel()
    {
        // The setting lives in the server and outlasts a test, so each test that shows the dialog
        // sets its own value before creating it. Here the dialog must stay open until Cancel is
        // clicked.
        QCOMPARE(m_server.cmd("http web wechat-delay -1"), QByteArray("ok"));
        CWebWechatWrapperForm dialog(vymtest::signInModel(), CKXSdkManager::m_pInstance);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!dialog.webView()->isEnabled());
        // The first page of the program: the web engine starts with it, which can
        // take longer than a page load on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.webPage()->url().path() == "/oauth/wechat/authorize", 60000);
        // The address can change before the page is painted; the pause gives the picture something
        // to show.
        QTest::qWait(500);
        QVERIFY(!vymtest::saveScreenshot(&dialog, "web_wechat").isEmpty());
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY(journalOf("loginWithThirdParty").isEmpty());
    }

    // A report that is not JSON still closes the dialog; nothing else happens.
    void notJsonCloses()
    {
        QCOMPARE(m_server.cmd("http web wechat-delay -1"), QByteArray("ok"));
        CLoginManager *login = CLoginManager::getInstance();
        // Starting from an empty app id lets the check below prove that the bad report stored
        // nothing.
        login->m_qstrWechatAppId.clear();
        CWebWechatWrapperForm dialog(vymtest::signInModel(), CKXSdkManager::m_pInstance);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Called directly, so the outcome does not depend on the page having loaded, and the
        // dialog must be closed by the time the call returns.
        dialog.slot_authInfo("not json");
        QVERIFY(!dialog.isVisible());
        QVERIFY(login->m_qstrWechatAppId.isEmpty());
        QCOMPARE(login->getLoginStatus(), enums::NotLogin);
    }

    // The page reports the authorisation: the dialog closes and the sign-in starts.
    void authorisationSignsIn()
    {
        QCOMPARE(m_server.cmd("http web wechat-delay 200"), QByteArray("ok"));
        CWebWechatWrapperForm dialog(vymtest::signInModel(), CKXSdkManager::m_pInstance);
        QCOMPARE(dialog.authUrl(), m_server.base() + "/oauth/wechat/authorize?appid=kxsim");
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 30000);
        CLoginManager *login = CLoginManager::getInstance();
        QCOMPARE(login->m_qstrWechatAppId, QString("kxsim"));
        // The same code stands in the engine's file as wechat.demo-wechat-code, where it is mapped
        // to the demo account.
        QCOMPARE(login->m_qstrWechatCode, QString("demo-wechat-code"));
        // The call may reach the journal after the dialog has closed, hence the wait; it also
        // guarantees that first() below has an entry.
        QTRY_VERIFY_WITH_TIMEOUT(!journalOf("loginWithThirdParty").isEmpty(), 5000);
        const QString entry = journalOf("loginWithThirdParty").first();
        QVERIFY2(entry.contains("thirdPartyName=wechat") && entry.contains("appId=kxsim"), qPrintable(entry));
        // The authorisation code must not be written out in the journal.
        QVERIFY2(!entry.contains("demo-wechat-code"), qPrintable(entry));
    }
};

// The test object is declared after the application, so it is destroyed first and its server
// process ends while the application still exists.
int main(int argc, char *argv[])
{
    webtest::prepareWebEngine();
    QApplication app(argc, argv);
    TestWebWechat test;
    QTEST_SET_MAIN_SOURCE_PATH
    return webtest::runTests(app, &test, argc, argv);
}

#include "tst_web_wechat.moc"
