/*
 * Decides from the sign-in, call and content-stream statuses which main window is on screen, and
 * turns engine errors and launch links into prompts, sign-ins and joins. initialize connects the
 * models' signals to the slots here. The status slots end in updateMainDlgVisibility, which reads
 * all statuses afresh and hands the last hidden window's place to the newly shown one. An error
 * asking for a new sign-in during a call is parked in m_bReloginNeeded until the call is over.
 * createInstance has to run before the window getters, and exitApp releases things in a fixed
 * order before it ends the process.
 */
#include "views/main/maindlgmanager.h"

#include "app/networkproxymanager.h"
#include "platform/x11keepabove.h"

#include <QApplication>
#include <QDebug>
#include <QScreen>
#include <QTextDocument>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

#include "app/linguist.h"
#include "app/logging.h"
#include "app/singleapplication.h"
#include "app/urljoinconfargsparser.h"
#include "engine/kxsdkmanager.h"
#include "helpers/appconfigutils.h"
#include "helpers/screensaver.h"
#include "platform/displayinhibitor.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "views/common/alertdlg.h"
#include "views/home/homeactions.h"
#include "views/home/homedlg.h"
#include "views/incall/layoutbackgrounddlg.h"
#include "views/login/joinconfdisplaynamedlg.h"
#include "views/login/logindlg.h"
#include "views/main/coordinatorservices.h"
#include "views/main/errortexts.h"
#include "views/update/downloadthread.h"
#include "views/video/videoframestore.h"
#include "views/web/webpageform.h"

namespace kx_app::views {

using helpers::CAppConfigUtils;
using helpers::CUserConfigUtils;
using models::CNetworkProxyManager;
using models::CUrlJoinConfArgsParser;

namespace {

// The coordinator's services carry the sign-in and call statuses as plain ints
// of these enumerations.
using namespace models::enums;
// Content-stream statuses.
enum { ContentLocalScreen = 3, ContentLocalWhiteBoard = 4 };
// Error record types.
enum { ErrorSdk = 0, ErrorServer = 1, ErrorLogin = 2, ErrorCall = 3 };

// slotOnError compares this code without looking at the error type, and the same number is the key
// of the prompt text in m_mapSdkErrorText. Both uses have to stay in step.
const int kReloginNeeded = 18;

// These strings are compared exactly, case included, with the action an engine error carries.
// slotOnError uses them to tell which request failed and whether the user should hear about it.
const char *const kActionUploadUserImage = "uploadUserImage";
const char *const kActionLogin = "login";
const char *const kActionLoginWithLocation = "loginWithLocation";
const char *const kActionOnCallEnd = "onCallEnd";
const char *const kActionSetVideoActive = "setVideoActive";
const char *const kActionCreateConference = "createConference";
const char *const kActionGetTwoFactorAuthCode = "getTwoFactorAuthCode";
const char *const kActionLoginWithTwoFactorAuthCode = "loginWithTwoFactorAuthCode";
const char *const kActionJoinConference = "joinConference";
const char *const kActionJoinConferenceWithLocation = "joinConferenceWithLocation";

// Geometry of the main window hidden last; outlives single transitions.
QRect s_lastMainDlgGeometry;

// Call statuses in which a demanded sign-in can start at once. slotOnError asks this when the
// error arrives and slotOnCallStatusChanged asks it again later, so both must use the same list.
// An incoming point-to-point call is not in it and is left first, like a running call.
bool isReloginCallStatus(int callStatus)
{
    return callStatus == Idle || callStatus == IncomingConfCall || callStatus == Ended;
}

void endProcess(int code)
{
    // Static objects are not destroyed: windows and engines may still hold
    // each other, and everything that matters was released in order before.
    // The single-instance segment would outlive the process in the kernel.
    if (auto *app = qobject_cast<CSingleApplication *>(QCoreApplication::instance()))
        app->releaseChannel();
    logging::shutdown();
    // _exit does not flush the C streams as exit would, so buffered output would be lost without
    // this call.
    std::fflush(nullptr);
    ::_exit(code);
}

// Takes over the place of the window hidden last, not its size. The move comes first so that the
// screen update and the centring find the window where its predecessor stood. A template, because
// each window class is called through its own type.
template <typename Dlg>
void handOverGeometry(Dlg *dlg)
{
    dlg->move(s_lastMainDlgGeometry.topLeft());
    dlg->setScreenChanged();
    dlg->centerWindowOnScreen();
}

} // namespace

// --------------------------------------------------------------------------
// Process-wide objects
// --------------------------------------------------------------------------

namespace {
// Null until createInstance has run; the window getters below read it through getInstance.
CMainDlgManager *s_instance = nullptr;
}

// Only the first call builds anything; later calls return the same object and ignore their
// arguments. The call and meeting models are stored after the constructor has finished, so code
// run from the constructor finds them unset.
CMainDlgManager *CMainDlgManager::createInstance(models::CLoginManager *login, models::CCallController *call,
                                                 models::CMeetingModel *meeting, const models::CKXSdkManagerRef &engine)
{
    // Never destroyed: the process ends through exitApp.
    if (!s_instance) {
        s_instance = new CMainDlgManager(login, engine);
        s_instance->m_pWindowsCall = call;
        s_instance->m_pWindowsMeeting = meeting;
    }
    return s_instance;
}

CMainDlgManager *CMainDlgManager::getInstance()
{
    return s_instance;
}

CLoginDlg *CMainDlgManager::getLoginDlg()
{
    // Built at the first call and kept until the process ends. The static means one window per
    // process, even with several coordinators, and it takes its models from the instance of
    // createInstance, which must therefore exist. The home and layout getters work the same way.
    static CLoginDlg *dlg = [] {
        CMainDlgManager *coordinator = getInstance();
        Q_ASSERT_X(coordinator, "getLoginDlg", "the process's coordinator is made first");
        return new CLoginDlg(nullptr, coordinator->m_pLogin, coordinator->m_pWindowsCall, coordinator->m_engine);
    }();
    return dlg;
}

CHomeDlg *CMainDlgManager::getHomeDlg()
{
    static CHomeDlg *dlg = [] {
        CMainDlgManager *coordinator = getInstance();
        Q_ASSERT_X(coordinator, "getHomeDlg", "the process's coordinator is made first");
        // homeActions() runs while the home window is being built and gives null if no call model
        // is known at that moment. The window keeps what it is handed here, since this initializer
        // runs once.
        return new CHomeDlg(nullptr, coordinator->m_pLogin, coordinator->m_pWindowsCall, coordinator->m_engine,
                            coordinator->homeActions());
    }();
    return dlg;
}

CHomeActions *CMainDlgManager::homeActions()
{
    // The process's coordinator makes them with the call model it is made with;
    // one made without it uses the call model its services were handed, and
    // has none before that.
    if (!m_pHomeActions) {
        models::CCallController *call = m_pWindowsCall;
        if (!call && m_pServices)
            call = qobject_cast<models::CCallController *>(m_pServices->callController());
        // The null result is not remembered: m_pHomeActions stays empty, so a later call, for
        // instance after initialize has handed over the call model, tries again.
        if (!call)
            return nullptr;
        m_pHomeActions = std::make_unique<CProgramHomeActions>(call, m_pLogin, m_engine);
    }
    return m_pHomeActions.get();
}

CLayoutBackgroundDlg *CMainDlgManager::getLayoutBackgroundDlg()
{
    static CLayoutBackgroundDlg *dlg = [] {
        CMainDlgManager *coordinator = getInstance();
        Q_ASSERT_X(coordinator, "getLayoutBackgroundDlg", "the process's coordinator is made first");
        return new CLayoutBackgroundDlg(coordinator->m_pWindowsCall, coordinator->m_pLogin,
                                        coordinator->m_pWindowsMeeting, coordinator->m_engine);
    }();
    return dlg;
}

helpers::CScreenSaver *CMainDlgManager::getScreenSaver()
{
    // One shared object, so that the enabling after a call acts on the same saver that was
    // disabled during it.
    static helpers::CScreenSaver *saver = new helpers::CScreenSaver;
    return saver;
}

// A negative renderMode means "take it from the configuration", and null services mean "build the
// program's own", which m_pOwnServices then keeps. Services passed in are used but not owned, so
// they have to outlive this object.
CMainDlgManager::CMainDlgManager(models::CLoginManager *login, const models::CKXSdkManagerRef &engine,
                                 CCoordinatorServices *services, int renderMode, QObject *parent)
    : QObject(parent),
      m_renderMode(renderMode >= 0 ? renderMode : CAppConfigUtils::getInstance()->getRenderMode()),
      m_pLogin(login),
      m_engine(engine),
      m_processEnd(endProcess)
{
    if (!services) {
        m_pOwnServices = makeProgramServices(login, engine);
        services = m_pOwnServices.get();
    }
    // Must be set before updateErrorTables below, which asks the services for the toolbar key, and
    // before the frame store's release callback can run.
    m_pServices = services;
    // The store gives a frame back through the callback instead of knowing the services itself. It
    // is a child of this object, so Qt deletes it together with the coordinator.
    m_pFrameStore = new CVideoFrameStore(
        m_renderMode == RenderOpenGL, [this](kx::engine::KXFrame &frame) { m_pServices->releaseFrame(frame); },
        this);
    connect(m_pFrameStore, &CVideoFrameStore::sigDeliverFrame, this, &CMainDlgManager::sigDeliverFrame);
    updateErrorTables();
}

CMainDlgManager::~CMainDlgManager() = default;

int CMainDlgManager::heldFrameCount() const
{
    return m_pFrameStore->heldCount();
}

qint64 CMainDlgManager::frameKey(const kx::engine::KXFrame &frame)
{
    return kx::engine::kxFrameKey(frame);
}

void CMainDlgManager::requestFrameFormat(models::CKXSdkManager *sdk, int renderMode)
{
    // A null engine is accepted because initialize passes the result of a qobject_cast, which is
    // null when the services work with another kind of object. Render modes other than the two
    // below leave the engine's format as it is.
    if (!sdk)
        return;
    if (renderMode == RenderOpenGL)
        sdk->enableYUV420PVideoRender();
    else if (renderMode == RenderImage)
        sdk->enableBGRA32VideoRender();
}

bool CMainDlgManager::isInCall(int callStatus)
{
    // The range test relies on the order of the CallStatus enumerators: one inserted between
    // Joining and Transferring would count as a call at once. WaitingForPeer is tested by itself.
    // Windows, screen saver and launch links all depend on this answer.
    return (callStatus >= Joining && callStatus <= Transferring) || callStatus == WaitingForPeer;
}

QRect CMainDlgManager::lastMainDlgGeometry()
{
    // An empty rectangle until updateMainDlgVisibility has hidden a main window for the first
    // time.
    return s_lastMainDlgGeometry;
}

// --------------------------------------------------------------------------
// Set-up
// --------------------------------------------------------------------------

void CMainDlgManager::initialize(models::CCallController *call)
{
    qInfo() << "CMainDlgManager::initialize";
    // A second run would connect the signals again, and each status change or error would then be
    // handled twice. The flag is set before the work starts, so a nested call is turned away too.
    if (m_bInitialized) {
        qWarning() << "already initialized";
        return;
    }
    m_bInitialized = true;
    // Has to come before callController() is asked below and before getHomeDlg() builds its
    // window, because homeActions() may fall back on the model the services were handed.
    m_pServices->setCallModel(call);

    auto *sdk = qobject_cast<models::CKXSdkManager *>(m_pServices->sdkManager());
    // Connected before initializeLogin so that an error raised during the sign-in set-up already
    // reaches slotOnError.
    if (sdk)
        connect(sdk, &models::CKXSdkManager::eventError, this, &CMainDlgManager::slotOnError);

    // The login and call status signals are connected further down, so status changes emitted
    // inside this call do not move any window.
    m_pServices->initializeLogin();

    // The client-drawn layouts draw delivered frames: the engine is told once, now
    // that it exists, which pixel format the render mode needs (I420 for the
    // OpenGL renderer, BGRA32 for the image renderer).
    requestFrameFormat(sdk, m_renderMode);

    if (auto *login = qobject_cast<models::CLoginManager *>(m_pServices->loginManager()))
        connect(login, &models::CLoginManager::loginStatusChanged, this, &CMainDlgManager::slotOnLoginStatusChanged);
    if (auto *call = qobject_cast<models::CCallController *>(m_pServices->callController())) {
        connect(call, &models::CCallController::sigCallStatusChanged, this, &CMainDlgManager::slotOnCallStatusChanged);
        connect(call, &models::CCallController::sigContentStreamStatusChanged, this,
                &CMainDlgManager::slotOnContentStreamStatusChanged);
    }

    // These getters also create the windows if nobody has asked for them yet. Closing any of the
    // three ends the whole program, since slotMainDlgClose goes straight to exitApp.
    connect(getLoginDlg(), &CLoginDlg::sigClose, this, &CMainDlgManager::slotMainDlgClose);
    connect(getHomeDlg(), &CHomeDlg::sigClose, this, &CMainDlgManager::slotMainDlgClose);
    connect(getLayoutBackgroundDlg(), &CLayoutBackgroundDlg::sigClose, this,
            &CMainDlgManager::slotMainDlgClose);

    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CMainDlgManager::slotOnLanguageChanged);
    if (sdk) {
        // Frames go from the engine directly to the store, which passes them on through
        // sigDeliverFrame. The pixel format was requested above, before the first frame can arrive
        // this way.
        connect(sdk, &models::CKXSdkManager::eventDeliverFrame, m_pFrameStore,
                &CVideoFrameStore::deliver);
    }
}

void CMainDlgManager::updateErrorTables()
{
    // The texts are translated while the tables are built, so a language change has to rebuild all
    // four. The toolbar key is read again each time as well.
    m_mapSdkErrorText = errortexts::buildSdkTexts();
    m_mapLoginErrorText = errortexts::buildLoginTexts();
    m_mapCallErrorText = errortexts::buildCallTexts(m_pServices->specificToolbar4Qel());
    m_mapServerErrorText = errortexts::buildServerTexts();
}

// --------------------------------------------------------------------------
// Visibility
// --------------------------------------------------------------------------

void CMainDlgManager::updateMainDlgVisibility()
{
    const int loginStatus = m_pServices->loginStatus();
    const int callStatus = m_pServices->callStatus();
    const int contentStatus = m_pServices->contentStreamStatus();
    qInfo() << "loginStatus:" << loginStatus << ", callStatus:" << callStatus;

    const bool inCall = isInCall(callStatus);
    // The three signed-out statuses show the login window whatever the call does. An anonymous
    // user has no home window: with AnonymousLoggedIn and a connected call the login window is
    // hidden, and once the call is Ended it comes back. LoggedIn outside a call gives the home
    // window instead.
    const bool bShowLoginDlg = loginStatus == NotLogin || loginStatus == LoggingIn
                               || loginStatus == LoginFailed
                               || ((loginStatus == AnonymousLoggedIn || loginStatus == AnonymousLoggingIn)
                                   && !inCall);
    const bool bShowHomeDlg = loginStatus == LoggedIn && !inCall;
    // A local white board (4) also passes this test, since 4 is not 3. The layout window is kept
    // hidden for it by the extra bSendWhiteBoard checks below. bShowScreenDrawing goes no further
    // than the log line here.
    const bool bShowPeopleLayoutDlg = inCall && contentStatus != ContentLocalScreen;
    const bool bShowScreenDrawing = inCall && contentStatus == ContentLocalScreen;
    const bool bSendWhiteBoard = inCall && contentStatus == ContentLocalWhiteBoard;
    qInfo() << "bShowLoginDlg:" << bShowLoginDlg << ", bShowHomeDlg:" << bShowHomeDlg
            << ", bShowPeopleLayoutDlg:" << bShowPeopleLayoutDlg
            << ", bShowScreenDrawing:" << bShowScreenDrawing << "bSendWhiteBoard" << bSendWhiteBoard;

    CLoginDlg *loginDlg = getLoginDlg();
    CHomeDlg *homeDlg = getHomeDlg();
    CLayoutBackgroundDlg *layoutDlg = getLayoutBackgroundDlg();

    // The three "shown now" flags record a change from hidden to visible in this pass. A window
    // that was already up keeps its place, so a mere status change does not move it under the
    // user's hands.
    bool loginShownNow = false;
    if (bShowLoginDlg) {
        if (!loginDlg->isVisible()) {
            qInfo() << "Show CLoginDlg";
            loginDlg->show();
            loginShownNow = true;
        } else {
            qInfo() << "CLoginDlg has been showing";
        }
    } else if (loginDlg->isVisible()) {
        loginDlg->hide();
        // Qt keeps a widget's geometry after hide(), so it can still be read here. If several
        // windows are hidden in one pass, the last one in the order login, home, layout leaves its
        // geometry.
        s_lastMainDlgGeometry = loginDlg->geometry();
    }

    bool homeShownNow = false;
    if (bShowHomeDlg) {
        if (!homeDlg->isVisible()) {
            qInfo() << "Show CHomeDlg";
            homeDlg->show();
            homeShownNow = true;
        } else {
            qInfo() << "CHomeDlg has been showing";
        }
    } else if (homeDlg->isVisible()) {
        homeDlg->hide();
        s_lastMainDlgGeometry = homeDlg->geometry();
    }

    bool layoutShownNow = false;
    if (bShowPeopleLayoutDlg && !bSendWhiteBoard && !layoutDlg->isVisible()) {
        qInfo() << "CLayoutBackgroundDlg is invisible and show it";
        m_pServices->closeAllModualDlgs(false);
        layoutDlg->show();
        layoutShownNow = true;
        // show() keeps a minimized state left from earlier. The home window, possibly hidden a few
        // lines above, still carries its own state flag: if it was not minimized, the call window
        // must not appear minimized either.
        if (layoutDlg->isMinimized() && !homeDlg->isMinimized()) {
            qInfo() << "CLayoutBackgroundDlg isMinimized and CHomeDlg not isMinimized, so "
                       "CLayoutBackgroundDlg showNormal";
            layoutDlg->showNormal();
        }
    } else if ((!bShowPeopleLayoutDlg || bSendWhiteBoard) && layoutDlg->isVisible()) {
        qInfo() << "CLayoutBackgroundDlg is visible and hide it";
        layoutDlg->hide();
        s_lastMainDlgGeometry = layoutDlg->geometry();
    }

    // Done after all showing and hiding, because the new window can be shown before the old one is
    // hidden. When a call ends, the home window is shown first, then the layout window is hidden
    // and stores its geometry, and only now is that rectangle current. Before the first hide both
    // sizes are 0, so the first window keeps its own position.
    if (s_lastMainDlgGeometry.width() > 0 || s_lastMainDlgGeometry.height() > 0) {
        if (loginShownNow) {
            handOverGeometry(loginDlg);
            if (m_bReloginNeeded) {
                qInfo() << "relogin needed";
                // Cleared before the prompt opens: a status change handled while the prompt is up
                // would otherwise find the flag still set and could ask a second time.
                m_bReloginNeeded = false;
                if (m_mapSdkErrorText.contains(kReloginNeeded)) {
                    qInfo() << "show relogin prompt";
                    m_pServices->closeAllModualDlgs(false);
                    showPrompt(errortexts::withCode(m_mapSdkErrorText.value(kReloginNeeded),
                                                    kReloginNeeded));
                } else {
                    qInfo() << "Not found prompt for relogin";
                }
            }
        } else if (homeShownNow) {
            // A maximized window is restored before it is moved and maximized again afterwards, so
            // that it fills the screen it was moved to. The state has to be read first, because
            // restoring changes it.
            const bool wasMaximized = homeDlg->isMaximized();
            if (wasMaximized)
                homeDlg->slotOnWinRestore();
            handOverGeometry(homeDlg);
            if (wasMaximized)
                homeDlg->slotOnWinMax();
        } else if (layoutShownNow && !layoutDlg->isFullScreen()) {
            // A maximized layout window is restored for the move and is not maximized again here.
            // A full-screen one does not get this far and is not moved.
            if (layoutDlg->isWinMaximized())
                layoutDlg->slotOnWinRestore();
            handOverGeometry(layoutDlg);
        }
    }

    // Sent after the windows have been switched and placed, so a receiver calling getActiveMainDlg
    // gets the new window. It is sent on each pass, also when the same window stays.
    emit sigActiveMainDlgChanged();

    if (inCall)
        getScreenSaver()->disableScreenSaver();
    else
        getScreenSaver()->enableScreenSaver();
    qInfo() << "done";
}

// Asks in a fixed order and returns the first visible window, so the login window wins if the call
// layout is up as well. It does not return null: with nothing visible the home window is returned
// though hidden, which lets callers use the result as a dialog parent without a check.
QWidget *CMainDlgManager::getActiveMainDlg()
{
    if (getLoginDlg()->isVisible()) {
        qInfo() << "CLoginDlg activated";
        return getLoginDlg();
    }
    if (getHomeDlg()->isVisible()) {
        qInfo() << "CHomeDlg activated";
        return getHomeDlg();
    }
    if (getLayoutBackgroundDlg()->isVisible()) {
        qInfo() << "CLayoutBackgroundDlg activated";
        return getLayoutBackgroundDlg();
    }
    // Reached while the local screen is shared and the layout window is hidden. The widget may not
    // exist, hence the null check.
    QWidget *drawing = getLayoutBackgroundDlg()->getScreenDrawingWidget();
    if (drawing && drawing->isVisible()) {
        qInfo() << "ScreenDrawing activated";
        return drawing;
    }
    qWarning() << "Failed to get visible dialog, so CHomeDlg as the visible one";
    return getHomeDlg();
}

// --------------------------------------------------------------------------
// Status changes
// --------------------------------------------------------------------------

void CMainDlgManager::releaseHeldFrames()
{
    m_pFrameStore->releaseAll();
}

void CMainDlgManager::slotOnCallStatusChanged(models::enums::CallStatus newCallStatus)
{
    const int callStatus = newCallStatus;
    qInfo() << "callStatus:" << callStatus;
    // The services supply the previous status, as the signal carries just the new one.
    const int previous = m_pServices->previousCallStatus();
    // Held frames belong to the engine again once no call runs, whichever way
    // the call went (also after on-hold, transferring or a join that failed).
    const bool connectedEnded = previous == Connected && callStatus != Connected;
    const bool waitingEnded = previous == WaitingForPeer && callStatus == Ended;
    // Covers the ways out that the two tests above miss. Joining to Ended with two frames held
    // releases them here; with none held there is nothing to do. Connected to OnHold already
    // matches connectedEnded, because any step away from Connected counts there.
    const bool noCall = callStatus == Idle || callStatus == Ended;
    if (connectedEnded || waitingEnded || (noCall && m_pFrameStore->heldCount() > 0)) {
        qInfo() << "Call ended, release frames";
        releaseHeldFrames();
    }

    // Second half of the parked sign-in: slotOnError set the flag and left the call, and the call
    // has now reached a status that allows it. The flag stays set on purpose of the later prompt:
    // updateMainDlgVisibility clears it when the login window appears. The windows are not touched
    // in this pass.
    if (m_bReloginNeeded && isReloginCallStatus(callStatus) && m_pServices->loginStatus() == LoggedIn) {
        qInfo() << "Not in a call and relogin needed";
        m_pServices->onLoggingInFailed(true);
        return;
    }
    updateMainDlgVisibility();
}

void CMainDlgManager::slotOnContentStreamStatusChanged(models::structs::CContentStreamInfo)
{
    qInfo() << "slotOnContentStreamStatusChanged";
    // The argument is not used, because the visibility pass reads the content status from the
    // services itself.
    updateMainDlgVisibility();
}

void CMainDlgManager::slotOnLoginStatusChanged(models::enums::LoginStatus newLoginStatus)
{
    const int loginStatus = newLoginStatus;
    qInfo() << "status:" << loginStatus;
    CHomeDlg *homeDlg = getHomeDlg();
    if (loginStatus == LoggedIn) {
        // The old user's pages are let go before the disk cache is cleared, and new ones are
        // loaded only after that, so they cannot start from the previous session's cache. An
        // anonymous sign-in clears too but loads no home pages.
        homeDlg->releaseWebPages();
        CWebPageForm::clearWebDiskCache(m_pLogin);
        homeDlg->updateWebPages();
    } else if (loginStatus == AnonymousLoggedIn) {
        homeDlg->releaseWebPages();
        CWebPageForm::clearWebDiskCache(m_pLogin);
    } else if (loginStatus == AnonymousLoggingIn) {
        homeDlg->releaseWebPages();
    }

    // Comes before the launch link is run, so the home window is already in place when a join
    // changes the call status and causes the next pass.
    updateMainDlgVisibility();

    if (loginStatus == LoggedIn) {
        // A link that needed a sign-in first is finished here: the token and contact branches of
        // execUrlJoinConfInUnloginStatus leave their values in the parser. Without a link the type
        // is None and the call returns at once.
        const int type = CUrlJoinConfArgsParser::getInstance()->getUrlJoinConfType();
        qInfo() << "UrlJoinConfType:" << type;
        execUrlJoinConfInLoginStatus(type);
    } else {
        const int callStatus = m_pServices->callStatus();
        // An incoming call is kept only for a signed-in user. For any other sign-in status, the
        // anonymous ones included, a still ringing call is set back to Idle.
        if (callStatus == IncomingConfCall || callStatus == IncomingP2pCall) {
            qWarning() << "Improper call status, change call status to Idle";
            m_pServices->setCallStatus(Idle);
        }
    }
}

void CMainDlgManager::slotOnLanguageChanged()
{
    updateErrorTables();
}

// --------------------------------------------------------------------------
// Frames
// --------------------------------------------------------------------------

void CMainDlgManager::slotOnDeliverFrame(kx::engine::KXFrame frame)
{
    // initialize connects the engine to the store directly; this slot is another way in with the
    // same effect.
    m_pFrameStore->deliver(frame);
}

// --------------------------------------------------------------------------
// Exit
// --------------------------------------------------------------------------

void CMainDlgManager::slotMainDlgClose()
{
    qInfo() << "slotMainDlgClose";
    exitApp();
}

void CMainDlgManager::exitApp()
{
    qInfo() << "exitApp";
    if (m_bExiting) {
        // A second close while the first is still on its way (a nested event
        // loop of a prompt) must not release anything twice.
        qInfo() << "already exiting";
        return;
    }
    m_bExiting = true;

    const int callStatus = m_pServices->callStatus();
    // Joining is not in this list, so a join still under way is not left explicitly. Leaving comes
    // before the logout, and both come before the engine is released below, since they need it.
    if (callStatus == Connected || callStatus == OnHold || callStatus == Transferring
        || callStatus == WaitingForPeer) {
        m_pServices->leaveConf();
    }
    if (m_pServices->loginStatus() == LoggedIn)
        m_pServices->engineLogout();
    // Held frames point into the engine's buffers: give them back while it lives.
    releaseHeldFrames();
    m_pServices->releaseMessaging();
    m_pServices->releaseEngine();
    getHomeDlg()->stopWebPages();
    // The process ends without running destructors: stop the proxy forwarder
    // now, which also removes its configuration file (it holds the proxy password).
    CNetworkProxyManager::getInstance()->killPrivoxyProcess();
    // The update thread may still read the user settings: stop it (for a bounded
    // time) before the settings store goes away.
    if (!CDownloadThread::instance()->Tquit(kUpdateThreadWaitMs))
        qWarning() << "update thread did not stop in time";
    CUserConfigUtils::releaseInstance();

    qInfo() << "Exit app";
    // quit() takes effect only when control returns to the event loop. The default m_processEnd
    // does not return, so it ends the process first; when the function is empty, the loop ends
    // normally instead.
    QCoreApplication::quit();
    qInfo() << "exit(0)";
    if (m_processEnd)
        m_processEnd(0);
}

void CMainDlgManager::slotOnExitAppAgain()
{
    qInfo() << "slotOnExitAppAgain";
    // Ends the event loop and releases nothing; the releasing is done by exitApp.
    QCoreApplication::quit();
}

// --------------------------------------------------------------------------
// Launch URLs
// --------------------------------------------------------------------------

void CMainDlgManager::execUrlJoinConfInLoginStatus(int type)
{
    qInfo() << "UrlJoinConfType:" << type;
    CUrlJoinConfArgsParser *parser = CUrlJoinConfArgsParser::getInstance();
    if (type == CUrlJoinConfArgsParser::None)
        return;
    if (type == CUrlJoinConfArgsParser::ContactId || type == CUrlJoinConfArgsParser::ContactAlias) {
        qInfo() << "Contact p2p join conf";
        // The last two arguments of joinConf differ by link: 1 for a contact and 0 for a meeting,
        // then 1 for an id and 2 for an alias. A contact alias thus gives 1, 2 and a meeting id
        // gives 0, 1.
        const bool byId = type == CUrlJoinConfArgsParser::ContactId;
        m_pServices->setMicCameraFromConfig();
        m_pServices->joinConf(byId ? parser->m_qstrContactId : parser->m_qstrContactAlias,
                              parser->m_qstrContactName, parser->m_qstrPassword, 1, byId ? 1 : 2);
    } else if (!parser->m_qstrConfId.isEmpty()) {
        m_pServices->setMicCameraFromConfig();
        m_pServices->joinConf(parser->m_qstrConfId, QString(), parser->m_qstrPassword, 0, 1);
    } else if (parser->m_qstrConfAlias.isEmpty()) {
        qWarning() << "Both conf id and alias are empty";
    } else {
        m_pServices->setMicCameraFromConfig();
        m_pServices->joinConf(parser->m_qstrConfAlias, QString(), parser->m_qstrPassword, 0, 2);
    }
    // Empties the parser also when nothing could be joined. Otherwise the next change to LoggedIn
    // would run the same link again.
    parser->clear();
}

void CMainDlgManager::execUrlJoinConfInUnloginStatus(int type)
{
    qInfo() << "execUrlJoinConfInUnloginStatus";
    CUrlJoinConfArgsParser *parser = CUrlJoinConfArgsParser::getInstance();
    switch (type) {
    case CUrlJoinConfArgsParser::Token:
        m_pServices->setServiceType(parser->getServiceTypeByAddress());
        m_pServices->loginByToken(parser->m_qstrServerAddress, parser->m_qstrServerProtocol,
                                  parser->m_iServerPort, parser->m_qstrToken);
        // The parser is deliberately not cleared here or in the contact case:
        // slotOnLoginStatusChanged reads it again once the status is LoggedIn.
        break;
    case CUrlJoinConfArgsParser::ContactId:
    case CUrlJoinConfArgsParser::ContactAlias:
        m_pServices->setServiceType(parser->getServiceTypeByAddress());
        m_pServices->urlContactModeLogin();
        break;
    case CUrlJoinConfArgsParser::ConfId:
    case CUrlJoinConfArgsParser::ConfAlias: {
        // One question at a time: while a name dialog is open, a further meeting link opens no
        // second one. The pointer is set back in slotOnJoinConfDisplayNameDlgClose.
        if (m_pJoinConfDisplayNameDlg) {
            qInfo() << "There is display name to input for another conference.";
            return;
        }
        const int serviceType = parser->getServiceTypeByAddress();
        m_pServices->setServiceType(serviceType);
        // The dialog appears when the link is not in quick mode and wants a prompt. The function
        // then returns without clearing the parser; the join waits for the answer. Otherwise the
        // join below starts at once.
        if (!parser->m_bQuickMode && parser->m_bShowPromptDialog) {
            auto *dlg = new CJoinConfDisplayNameDlg(m_pLogin, homeActions(), parser->m_qstrDisplayName,
                                                    getActiveMainDlg());
            m_pJoinConfDisplayNameDlg = dlg;
            connect(dlg, &CJoinConfDisplayNameDlg::sigClose, this,
                    &CMainDlgManager::slotOnJoinConfDisplayNameDlgClose);
            // The dialog deletes itself on closing, so m_pJoinConfDisplayNameDlg must not be used
            // after sigClose. Attribute, modality and window flag are set before show(), since
            // changing a window flag later would hide the window again.
            dlg->setAttribute(Qt::WA_DeleteOnClose);
            dlg->setWindowModality(Qt::WindowModal);
            // The join waits for this answer: no main window the sign-out or the
            // hand-over brings forward afterwards may cover it.
            dlg->setWindowFlag(Qt::WindowStaysOnTopHint);
            dlg->show();
            new platform::CX11KeepAbove(dlg->winId(), dlg);
            dlg->raise();
            dlg->activateWindow();
            qInfo() << "m_pJoinConfDisplayNameDlg shown";
            return;
        }
        CUserConfigUtils *config = CUserConfigUtils::getInstance();
        // An empty name in the link leaves the stored display name as it is.
        if (!parser->m_qstrDisplayName.isEmpty())
            config->setDisplayNameUtf8(parser->m_qstrDisplayName);
        const bool cameraOn = !config->getDisableCameraOnJoinConfInGeneral();
        const bool micOn = !config->getDisableMicOnJoinConfInGeneral();
        const bool byId = type == CUrlJoinConfArgsParser::ConfId;
        qInfo() << "serviceType:" << serviceType << ", joinConfType:" << type;
        // Any protocol other than exactly "https" passes false as the first argument. The settings
        // hold "disable" flags, so they were negated above: camera disabled in the settings gives
        // cameraOn false.
        m_pServices->anonymousJoinConference(
            parser->m_qstrServerProtocol == QLatin1String("https"), parser->m_qstrServerAddress,
            parser->m_iServerPort, byId ? parser->m_qstrConfId : parser->m_qstrConfAlias,
            parser->m_qstrPassword, cameraOn, micOn, byId ? 1 : 2);
        qInfo() << "clear url join conf data and close";
        // All values have been passed as arguments, and an anonymous sign-in does not run the link
        // again, so nothing needs them any more.
        parser->clear();
        break;
    }
    default:
        break;
    }
}

void CMainDlgManager::slotOnJoinConfDisplayNameDlgClose()
{
    qInfo() << "slotOnJoinConfDisplayNameDlgClose";
    if (m_pJoinConfDisplayNameDlg) {
        disconnect(m_pJoinConfDisplayNameDlg, &CJoinConfDisplayNameDlg::sigClose, this,
                   &CMainDlgManager::slotOnJoinConfDisplayNameDlgClose);
        // Lets the next meeting link open a dialog again. The object itself is not deleted here;
        // WA_DeleteOnClose does that.
        m_pJoinConfDisplayNameDlg = nullptr;
    }
}

void CMainDlgManager::bringToFront(QWidget *window)
{
    window->activateWindow();
    // Read before the window is minimized, because that overwrites the state. Window managers
    // often refuse a plain activation from the background, so the window is minimized and restored
    // to make it come up, maximized again if it was.
    const Qt::WindowStates remembered = window->windowState();
    window->setWindowState(Qt::WindowMinimized);
    if (remembered & Qt::WindowMaximized)
        window->setWindowState(Qt::WindowActive | Qt::WindowMaximized);
    else
        window->setWindowState(Qt::WindowActive);
    window->activateWindow();
    window->raise();
}

void CMainDlgManager::slotOnReceiveDuplicatedAppMessage(QString qstrMsg)
{
    // A launch URL may carry a meeting password or a token.
    qInfo().noquote() << "qstrMsg:" << logging::redactSecrets(qstrMsg);
    // The window comes up first, whatever the message says, so that a prompt or dialog caused by
    // the link appears over a visible window.
    bringToFront(getActiveMainDlg());

    qInfo() << "handle msg";
    if (qstrMsg == QLatin1String("Activate")) {
        qInfo() << "Only activate the app";
        return;
    }
    qInfo() << "Not only activate";
    CUrlJoinConfArgsParser *parser = CUrlJoinConfArgsParser::getInstance();
    // Fills the shared parser that the two exec functions read. Their results therefore depend on
    // the latest link parsed, not on a value passed along.
    if (!parser->parse(qstrMsg)) {
        qInfo() << "Invalid url join conf";
        tellRefusedLink();
        return;
    }
    const int type = parser->getUrlJoinConfType();
    qInfo() << "joinConfType:" << type;
    if (type == CUrlJoinConfArgsParser::None) {
        parser->clear();
        return;
    }

    const int loginStatus = m_pServices->loginStatus();
    switch (loginStatus) {
    case LoggingIn:
    // A sign-in under way is not interrupted: the link is dropped and the user has to open it
    // again.
    case AnonymousLoggingIn:
        qInfo() << "Invalid login status:" << loginStatus;
        parser->clear();
        break;
    case LoggedIn:
    case AnonymousLoggedIn:
        // The addresses are compared as plain strings. With the same server and no call the link
        // is run in the present session, also an anonymous one; with a call running it is dropped.
        if (parser->m_qstrServerAddress == CUserConfigUtils::getInstance()->getCurrentServerAddress()) {
            // The stored flag may be stale; a call under way counts as well.
            if (CUserConfigUtils::getInstance()->getIsConfRunning() || isInCall(m_pServices->callStatus())) {
                qInfo() << "Same address and there is a running conf";
                parser->clear();
            } else {
                execUrlJoinConfInLoginStatus(type);
            }
        } else {
            qInfo() << "Logout and prepare to call with url server address";
            // The parser is not cleared in this branch, so the link's values survive the sign-out.
            m_pServices->logout();
        }
        break;
    default:
        // The same road as a launch URL given at start-up, display-name
        // confirmation included.
        execUrlJoinConfInUnloginStatus(type);
        break;
    }
}

void CMainDlgManager::slotOnReceiveDuplicatedAppMessageById(int instanceId, QByteArray message)
{
    const QString text = QString::fromUtf8(message);
    qInfo().noquote() << "instanceId:" << instanceId << ", message:" << logging::redactSecrets(text);
    slotOnReceiveDuplicatedAppMessage(text);
}

// --------------------------------------------------------------------------
// Errors
// --------------------------------------------------------------------------

void CMainDlgManager::tellRefusedLink()
{
    CUrlJoinConfArgsParser *parser = CUrlJoinConfArgsParser::getInstance();
    // Copied before clear() empties the parser. Without a reason the user gets no prompt.
    const QString why = parser->refusal();
    if (why.isEmpty())
        return;
    parser->clear();
    showPrompt(errortexts::tr("The meeting link cannot be used (%1).").arg(why));
}

void CMainDlgManager::showPrompt(const QString &text)
{
    // A prompt function, if set, replaces the alert window completely and receives the text before
    // the conversion below.
    if (m_promptFunction) {
        m_promptFunction(text);
        return;
    }
    // Server arguments end up in the text: never let them be read as markup.
    const QString shown = Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
    AlertDlg::showAlert(getActiveMainDlg(), errortexts::tr("Prompt"), shown);
}

// Works in three stages: drop what the user need not see, change the sign-in or call state, then
// choose a text and show it. The order counts, since a return in an early stage also skips the
// state changes after it.
void CMainDlgManager::slotOnError(kx::engine::KXError err)
{
    const QString action = QString::fromStdString(err.action);
    QStringList args;
    for (const std::string &a : err.args)
        args.append(QString::fromUtf8(a.c_str(), int(a.size())));
    // Both statuses are taken once, as they were when the error arrived. onLoggingInFailed below
    // may change the sign-in status, yet the texts further down must still know which kind of
    // sign-in failed.
    const int status = m_pServices->loginStatus();
    const int callStatus = m_pServices->callStatus();

    qInfo().noquote() << "type:" << err.type << ", code:" << err.code << ", action:" << action
                      << ", msg:" << QString::fromStdString(err.msg);
    for (int i = 0; i < args.size(); ++i)
        qInfo().noquote() << "args[" << i << "]:" << args.at(i);

    // Signed out: only what the user is waiting for.
    if ((status == NotLogin || status == LoginFailed) && action != QLatin1String(kActionOnCallEnd)
        && err.code != kReloginNeeded && action != QLatin1String(kActionJoinConferenceWithLocation)) {
        qInfo() << "Do not show the error message for the login status is" << status;
        return;
    }

    if (err.code == kReloginNeeded) {
        qInfo() << "KX_RELOGIN_NEEDED. Current login status:" << status << ", callStatus:" << callStatus;
        // Outside a call the sign-in is ended at once. During a call the flag is set and the call
        // left first. Example: code 18 of type 0 while LoggedIn and Connected sets the flag,
        // leaves the call and returns at the SDK filter below; the Ended status then brings
        // slotOnCallStatusChanged into play.
        if (isReloginCallStatus(callStatus)) {
            m_pServices->onLoggingInFailed(true);
        } else {
            m_bReloginNeeded = true;
            m_pServices->leaveConf();
        }
    }

    // Comes after the sign-in handling, so a failed image upload stays silent but can still lead
    // to a new sign-in.
    if (action == QLatin1String(kActionUploadUserImage))
        return;

    if (status == LoggedIn || status == AnonymousLoggedIn) {
        // For a signed-in user an SDK error goes on only for the end of a call, for joining, or
        // with code 17. Code 5 from createConference, for example, stops here and shows nothing.
        if (err.type == ErrorSdk && action != QLatin1String(kActionOnCallEnd)
            && action != QLatin1String(kActionJoinConference) && err.code != 17) {
            qInfo() << "Do not handle sdk error, since not onCallEnd and the login status is:" << status;
            return;
        }
        // A late answer to a sign-in that has meanwhile succeeded would only confuse the user.
        if (action == QLatin1String(kActionLogin) || action == QLatin1String(kActionLoginWithLocation)) {
            qInfo().noquote() << "Do not handle message:" << action
                              << ", since the login status is LoggedIn.";
            return;
        }
    }

    if (err.type == ErrorServer) {
        // The second argument is what the signal passes on. Without it the error goes on as an
        // ordinary server error. Both two-factor branches return before onLoggingInFailed, so the
        // sign-in is still running while the user answers.
        if (err.code == 1127 && args.size() >= 2 && !args.at(1).isEmpty()) {
            qInfo() << "two factor authentication";
            emit sigTwoFactorAuthentication(args.at(1));
            return;
        }
        if (err.code == 1133) {
            qInfo() << "two factor graphic authentication";
            emit sigTwoFactorGraphicAuthentication();
            return;
        }
    }

    const bool twoFactorAction = action == QLatin1String(kActionGetTwoFactorAuthCode)
                                 || action == QLatin1String(kActionLoginWithTwoFactorAuthCode);
    if (status == LoggingIn || status == AnonymousLoggingIn) {
        // A failed two-factor step does not end the sign-in, so the user can try again. Other
        // errors do end it; the flag passed is true for a normal sign-in and false for an
        // anonymous one. The text is still chosen and shown below.
        if (twoFactorAction) {
            emit sigTwoFactorAuthFailed();
        } else {
            qInfo() << "Login failed. Current login status:" << status;
            m_pServices->onLoggingInFailed(status == LoggingIn);
        }
    }

    QString text;
    switch (err.type) {
    case ErrorSdk:
        // Checked before the table, since this action has a text of its own. An SDK code without a
        // row leaves the text empty and so gives no prompt, whereas the other types fall back on a
        // general sentence.
        if (err.code == 17 && action == QLatin1String(kActionSetVideoActive))
            text = errortexts::tr("Switch to video mode failed.");
        else if (m_mapSdkErrorText.contains(err.code))
            text = errortexts::withCode(m_mapSdkErrorText.value(err.code), err.code);
        break;
    case ErrorServer:
        if (err.code == 1002 && twoFactorAction) {
            text = errortexts::tr("Session expired, please login again(%1).").arg(err.code);
            // The status is read anew here, because receivers of sigTwoFactorAuthFailed may
            // already have ended the sign-in. If it still runs, it has to end now, as there is no
            // session left to continue.
            if (m_pServices->loginStatus() == LoggingIn) {
                qInfo() << "session expired for two factor authentication and logout with onLoggingInFailed";
                m_pServices->onLoggingInFailed(true);
            }
        } else if (m_mapServerErrorText.contains(err.code)) {
            text = errortexts::serverTextWithArgs(err.code, m_mapServerErrorText.value(err.code), args);
            // The meeting could not be created, so the call must not stay in Joining, which counts
            // as being in a call and would keep the call window up. It is set to Ended before the
            // prompt opens.
            if ((err.code == 1830 || err.code == 2003) && action == QLatin1String(kActionCreateConference)
                && m_pServices->callStatus() == Joining) {
                qWarning() << "launchConference error call status, change call status to Ended";
                m_pServices->setCallStatus(Ended);
            }
        } else {
            text = errortexts::tr("Server error, code: %1").arg(err.code);
        }
        break;
    case ErrorLogin:
        if (m_mapLoginErrorText.contains(err.code)) {
            text = errortexts::withCode(m_mapLoginErrorText.value(err.code), err.code);
        } else if (err.code == 10009) {
            // One code, three sentences, chosen by the status on arrival: anonymous sign-in names
            // the meeting ID, normal sign-in the account or password, anything else the general
            // failure with the code. A row in the table would take precedence over all three.
            if (status == AnonymousLoggingIn)
                text = errortexts::tr("Invalid meeting ID.");
            else if (status == LoggingIn)
                text = errortexts::tr("Incorrect account or password.");
            else
                text = errortexts::tr("Failed to log in(%1).").arg(err.code);
        } else if (err.code == 11104) {
            text = errortexts::tr("Incorrect username or password(%1).").arg(err.code);
        } else if (err.code == 13103) {
            text = errortexts::tr("The WeChat account has not yet been bound to any user(%1).").arg(err.code);
        } else {
            text = errortexts::tr("Failed to log in(%1).").arg(err.code);
        }
        break;
    case ErrorCall:
        if (m_mapCallErrorText.contains(err.code)) {
            text = errortexts::withCode(m_mapCallErrorText.value(err.code), err.code);
            // With the toolbar key set, these four codes end without a prompt. Otherwise the
            // meeting number goes on a line above the text, unless the last call was
            // point-to-point or the number is not to be shown: number 9001 gives "9001", a line
            // break, then the sentence.
            if (err.code == 11 || err.code == 100 || err.code == 101 || err.code == 102) {
                if (m_pServices->specificToolbar4Qel()) {
                    qInfo() << "SpecificToolbar4Qel is true, do not show the error:" << err.code;
                    return;
                }
                if (m_pServices->previousCallType() != PointToPointCall && m_pServices->showDialingNumber())
                    text = m_pServices->confNumber() + QLatin1Char('\n') + text;
            }
        } else if (err.code == 2015) {
            qInfo() << "Ignore the error code:" << err.code;
            return;
        } else {
            text = errortexts::tr("Call error, code: %1").arg(err.code);
        }
        break;
    default:
        // Type 7 with code 42 gives "7_42" in the brackets. Both values are filled in by one arg()
        // call.
        text = errortexts::tr("Unknown error(%1_%2)").arg(QString::number(err.type), QString::number(err.code));
        break;
    }

    if (!text.isEmpty()) {
        qInfo() << "Show message for SDK error, type:" << err.type << ", code:" << err.code;
        // Dialogs still open are closed first, so the prompt does not end up beneath or beside an
        // older one.
        m_pServices->closeAllModualDlgs(false);
        showPrompt(text);
    } else {
        qInfo() << "Can not show error prompt for the prompt string is empty.";
    }
    qInfo() << "done";
}

} // namespace kx_app::views
