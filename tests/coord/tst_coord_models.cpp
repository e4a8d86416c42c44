// The coordinator with the real sign-in model, call controller and engine
// adapter over the simulated engine: the sign-in window's start-up order, the
// windows following a sign-in and a meeting, and a relogin demand during a call.

#include <QApplication>
#include <QLabel>
#include <QtTest>

#include "../engine/enginefixture.h"
#include "helpers/screensaver.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "testsupport.h"
#include "views/chat/chatdlg.h"
#include "views/common/alertdlg.h"
#include "views/home/homedlg.h"
#include "views/incall/layoutbackgrounddlg.h"
#include "views/login/logindlg.h"
#include "views/main/maindlgmanager.h"
#include "processcoordinator.h"
#include "program/programroot.h"

using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CCallController;
using kx_app::models::CLoginManager;
using kx_app::views::CMainDlgManager;
namespace enums = kx_app::models::enums;

namespace {

int indexOf(const QStringList &ops, const QString &op)
{
    return ops.indexOf(op);
}

// Log lines as "function|message", to follow the order of the start-up steps.
QStringList s_logLines;
QtMessageHandler s_previousHandler = nullptr;

void recordLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_logLines << QString::fromLatin1(context.function ? context.function : "") + QLatin1Char('|') + message;
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

int firstLogLine(const QString &part)
{
    for (int i = 0; i < s_logLines.size(); ++i)
        if (s_logLines.at(i).contains(part))
            return i;
    return -1;
}

} // namespace

class TestWithModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startupOrder();
    void signInJoinAndRelogin();
};

void TestWithModels::initTestCase()
{
    // A fresh user folder: an account stored by an earlier run would sign in
    // by itself.
    const QString appData = qEnvironmentVariable("appdata");
    QVERIFY(appData.startsWith(vymtest::testRoot()));
    QDir(appData).removeRecursively();
    CUserConfigUtils::initInstance(QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
    CUserConfigUtils::getInstance()->setServiceType(1);
    CUserConfigUtils::getInstance()->setServerAddress(1, "models.example");
    vymtest::processCoordinator();
    // The test runs the start-up itself, once.
    CMainDlgManager::getLoginDlg()->setStartupDelayMs(-1);
}

void TestWithModels::startupOrder()
{
    kxsim_journal_clear();
    // The program's composition root: sign-in window, then coordinator.
    static auto *root = new kx_app::program::CProgramRoot;
    root->showSignInWindow();
    root->connectProcess(nullptr, nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(CMainDlgManager::getLoginDlg()));
    // The busy overlay covers the window until the start-up is through.
    CMainDlgManager::getLoginDlg()->showWaitingDlg();
    QVERIFY(CMainDlgManager::getLoginDlg()->isWaitingDlgVisible());
    s_logLines.clear();
    s_previousHandler = qInstallMessageHandler(recordLog);
    CMainDlgManager::getLoginDlg()->slotOnTimerDelayHandle4WinShow();
    qInstallMessageHandler(s_previousHandler);
    QVERIFY(CMainDlgManager::getLoginDlg()->isLoaded());

    // The deferred start-up runs its steps in this order.
    const QStringList steps{
        "CNetworkProxyManager::updateProxy",  // the user's proxy
        "CLoginManager::initKXSdkManagerInstance", // the engine adapter
        "|loginProgress:",                    // the model's current progress shown
        "|CMainDlgManager::initialize",       // the coordinator
        "CELoginManager::initialize",         // the messaging bridge
        "CChatDlg::initConnect",              // the chat window
        "|UrlJoinConfType:",                  // launch URL or automatic sign-in
        "CLoginManager::tryAutoLogin",
        "|Tstart",                            // the update check
        "|startMonitor",                      // the memory monitor
        "|Output screens info:",
    };
    int previous = -1;
    for (const QString &step : steps) {
        const int at = firstLogLine(step);
        QVERIFY2(at > previous, qPrintable(QString("%1 at %2, after %3").arg(step).arg(at).arg(previous)));
        previous = at;
    }
    QVERIFY(kx_app::views::CChatDlg::getInstance()->isConnected());
    // The call model's password question has its listener once the call model exists.
    QVERIFY(root->meetingPasswordPrompt());
    QVERIFY(firstLogLine("|hideWaitingDlg") > firstLogLine("|Output screens info:"));
    QVERIFY(!CMainDlgManager::getLoginDlg()->isWaitingDlgVisible());

    // The engine exists and is initialised before anything signs in; no stored
    // account means no automatic sign-in.
    const QStringList ops = enginetest::operations();
    QVERIFY(indexOf(ops, "createKXEngine") >= 0);
    QVERIFY(indexOf(ops, "createKXEngine") < indexOf(ops, "initialize"));
    QCOMPARE(indexOf(ops, "loginWithLocation"), -1);
    QCOMPARE(CLoginManager::getInstance()->getLoginStatus(), enums::NotLogin);
    // The main windows exist and are connected; only the sign-in window shows.
    QVERIFY(!CMainDlgManager::getHomeDlg()->isVisible());
    QVERIFY(!CMainDlgManager::getLayoutBackgroundDlg()->isVisible());
}

void TestWithModels::signInJoinAndRelogin()
{
    CLoginManager *login = CLoginManager::getInstance();
    login->setServiceType(enums::Enterprise);
    QVERIFY(login->login("models.example", "demo", "Demo@2024", false));
    QTRY_COMPARE_WITH_TIMEOUT(login->getLoginStatus(), enums::LoggedIn, 10000);
    QTRY_VERIFY(CMainDlgManager::getHomeDlg()->isVisible());
    QVERIFY(!CMainDlgManager::getLoginDlg()->isVisible());

    CCallController::getInstance()->joinConf("1000001", QString(), QString(), 0, 1);
    QTRY_VERIFY_WITH_TIMEOUT(CMainDlgManager::getLayoutBackgroundDlg()->isVisible(), 10000);
    QVERIFY(!CMainDlgManager::getHomeDlg()->isVisible());
    QTRY_COMPARE(CCallController::getInstance()->getCallStatus(), enums::Connected);
    QVERIFY(!CMainDlgManager::getScreenSaver()->isScreenSaverActive());

    // The server no longer accepts the sign-in while the meeting runs: the call
    // is left, and the user lands on the sign-in window with the reason.
    QString promptText;
    QTimer watcher;
    watcher.setInterval(50);
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<kx_app::views::AlertDlg *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QLabel *label : box->findChildren<QLabel *>())
            if (label->text().contains("(18)"))
                promptText = label->text();
        vymtest::saveScreenshot(box, "coord_relogin_prompt");
        box->reject();
    });
    watcher.start();
    kxsim_journal_clear();
    QVERIFY(kxsim_inject("relogin", "") == 0);

    QTRY_COMPARE_WITH_TIMEOUT(login->getLoginStatus(), enums::LoginFailed, 10000);
    QTRY_VERIFY(!promptText.isEmpty());
    QCOMPARE(promptText, QString("Invalid login, please login again(18)."));
    QVERIFY(CMainDlgManager::getLoginDlg()->isVisible());
    QVERIFY(!CMainDlgManager::getLayoutBackgroundDlg()->isVisible());
    QVERIFY(!CMainDlgManager::getHomeDlg()->isVisible());
    QVERIFY(CMainDlgManager::getScreenSaver()->isScreenSaverActive());
    const QStringList ops = enginetest::operations();
    QVERIFY(ops.contains("leaveConference"));
    QVERIFY(ops.indexOf("leaveConference") < ops.lastIndexOf("logout"));
    watcher.stop();
    vymtest::saveScreenshot(CMainDlgManager::getLoginDlg(), "coord_relogin_signin");

    QVERIFY(enginetest::waitIdle());
    QCoreApplication::processEvents();
    QTRY_COMPARE(kxsim_outstanding_frames(), 0);
}

QTEST_MAIN(TestWithModels)
#include "tst_coord_models.moc"
