#include "program/programroot.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

#include "app/networkproxymanager.h"
#include "app/signalexit.h"
#include "app/singleapplication.h"
#include "app/urljoinconfargsparser.h"
#include "engine/kxsdkmanager.h"
#include "helpers/appconfigutils.h"
#include "helpers/resourceusagemonitor.h"
#include "models/callcontroller.h"
#include "models/eloginmanager.h"
#include "models/loginmanager.h"
#include "models/meetingmodel.h"
#include "models/mirelchatbridge.h"
#include "platform/openglstart.h"
#include "views/chat/chatdlg.h"
#include "views/incall/chatpage/chatpagebridge.h"
#include "views/login/forms/logininfoform.h"
#include "views/login/logindlg.h"
#include "views/main/maindlgmanager.h"
#include "views/panels/prompts/meetingpasswordprompt.h"
#include "views/update/downloadthread.h"

namespace kx_app::program {

using helpers::CAppConfigUtils;
using models::CUrlJoinConfArgsParser;
using views::CLoginDlg;
using views::CMainDlgManager;

CProgramRoot::CProgramRoot(QObject *parent) : QObject(parent) {}

// Everything made here lives until the process ends (the coordinator's exit
// path ends it without running destructors).
CProgramRoot::~CProgramRoot() = default;

CLoginDlg *CProgramRoot::signInWindow()
{
    if (m_pLoginDlg)
        return m_pLoginDlg;
    // The sign-in model first: the window follows its progress from the start.
    // The call model follows the sign-in model; it hears the engine once the
    // deferred start-up has made the adapter.
    m_pLogin = models::CLoginManager::getInstance();
    m_pCall = models::CCallController::createInstance(m_pLogin);
    // The meeting model hears the engine's in-call events for the in-call,
    // sharing and whiteboard windows; it too is connected once the adapter exists.
    m_pMeeting = new models::CMeetingModel(models::CKXSdkManager::m_pInstance, this);
    // The coordinator makes the main windows from the models it is handed here;
    // it is connected in coordinator().
    m_pCoordinator =
        CMainDlgManager::createInstance(m_pLogin, m_pCall, m_pMeeting, models::CKXSdkManager::m_pInstance);
    m_pLoginDlg = CMainDlgManager::getLoginDlg();
    connect(m_pLoginDlg, &CLoginDlg::sigDeferredStartup, this, &CProgramRoot::runDeferredStartup);
    connect(m_pLoginDlg, &CLoginDlg::sigShownAgain, this, &CProgramRoot::onSignInWindowShownAgain);
    return m_pLoginDlg;
}

void CProgramRoot::showSignInWindow()
{
    signInWindow()->show();
}

CMainDlgManager *CProgramRoot::coordinator()
{
    if (m_bCoordinatorConnected)
        return m_pCoordinator;
    m_bCoordinatorConnected = true;
    CLoginDlg *login = signInWindow();
    // The in-call windows the coordinator makes find the chat window here.
    views::CChatPageBridge::setChatWindowSource(&views::CChatDlg::getInstance);
    connect(m_pCoordinator, &CMainDlgManager::sigTwoFactorAuthentication, login,
            &CLoginDlg::slotOnTwoFactorAuthentication);
    connect(m_pCoordinator, &CMainDlgManager::sigTwoFactorGraphicAuthentication, login,
            &CLoginDlg::slotOnTwoFactorGraphicAuthentication);
    connect(m_pCoordinator, &CMainDlgManager::sigTwoFactorAuthFailed, login, &CLoginDlg::slothideWaitingDlg);

    // The installer runs: the program ends the way a closed window ends it.
    views::CDownloadThread *update = views::CDownloadThread::instance();
    connect(update, &views::CDownloadThread::signal_exitRequested, m_pCoordinator, &CMainDlgManager::exitApp);
    CMainDlgManager *coordinator = m_pCoordinator;
    update->setPromptParent([coordinator] { return coordinator->getActiveMainDlg(); });
    login->setInfoPromptParent([coordinator] { return coordinator->getActiveMainDlg(); });
    return m_pCoordinator;
}

void CProgramRoot::connectProcess(CSingleApplication *app, CSignalExit *signalExit)
{
    CMainDlgManager *coordinator = this->coordinator();
    if (app) {
        connect(app, &CSingleApplication::messageAvailable, coordinator,
                &CMainDlgManager::slotOnReceiveDuplicatedAppMessage);
    }
    if (signalExit)
        signalExit->setExitFunction([coordinator](int) { coordinator->exitApp(); });
}

void CProgramRoot::runDeferredStartup()
{
    // The windows from here on may hold web pages and OpenGL video.
    vym::platform::openGLReady();
    models::CNetworkProxyManager::getInstance()->updateProxy();
    // The engine adapter and its log settings, through the sign-in model.
    m_pLogin->initKXSdkManagerInstance();
    m_pLoginDlg->showCurrentProgress();
    // The call and meeting models hear the engine from now on; the
    // coordinator then initialises the engine through the sign-in model.
    m_pCall->connectAdapter();
    m_pMeeting->connectAdapter();
    coordinator()->initialize(m_pCall);
    models::CELoginManager::initialize(m_pLogin);
    // The chat window sends and listens through one messaging bridge; the
    // in-call windows reach it through their chat page.
    if (!m_pChatBridge)
        m_pChatBridge = new models::CMirelChatBridge(models::CELoginManager::getInstance(), this);
    views::CChatDlg::getInstance()->initConnect(m_pChatBridge, m_pCall, m_pLogin, m_pMeeting);
    // The call model asks for meeting passwords and closes dialogs by signals;
    // the panels' prompt answers.
    if (!m_pPasswordPrompt)
        m_pPasswordPrompt = new views::CMeetingPasswordPrompt(m_pCall, this);

    if (CAppConfigUtils::getInstance()->getShowLoginWarning())
        m_pLoginDlg->runStartupNotice();

    if (!runPendingUrlJoin())
        m_pLogin->tryAutoLogin();

    views::CDownloadThread::instance()->Tstart();

    if (CAppConfigUtils::getInstance()->getDisableResourceMonitor())
        qInfo() << "Disable resource monitor";
    else
        helpers::CResourceUsageMonitor::getInstance()->startMonitor();

    qInfo() << "Output screens info:";
    for (QScreen *screen : QGuiApplication::screens())
        qInfo() << screen->name() << screen->size();
}

void CProgramRoot::onSignInWindowShownAgain()
{
    // A launch URL that arrived while another server was signed in is carried
    // out after the sign-out.
    runPendingUrlJoin();
}

bool CProgramRoot::runPendingUrlJoin()
{
    const int type = CUrlJoinConfArgsParser::getInstance()->getUrlJoinConfType();
    qInfo() << "UrlJoinConfType:" << type;
    if (type == CUrlJoinConfArgsParser::None) {
        coordinator()->tellRefusedLink();
        return false;
    }
    coordinator()->execUrlJoinConfInUnloginStatus(type);
    return true;
}

} // namespace kx_app::program
