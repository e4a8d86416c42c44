/*
 * Drives signing in and out for the client and holds the state that its pages follow. Start-up
 * picks the deployment and the first page, connects to the engine adapter's events and configures
 * the engine. Password, SMS and outside-account sign-ins then follow one path: a status check, the
 * move to LoggingIn, and an engine call on a pool thread, whose answer comes back as an adapter
 * event and is applied in onLoginSucceed(). An anonymous join goes through the call model instead,
 * and a launch-URL token is first exchanged over HTTP for a user name and password. The mode flags
 * set when an attempt starts decide what a success saves, so they must be set before the engine
 * can answer. initKXSdkManagerInstance() has to come before initialize(), which uses the adapter
 * at once.
 */
#include "models/loginmanager.h"

#include "app/logging.h"
#include "app/urljoinconfargsparser.h"
#include "engine/kxsdkmanager.h"
#include "helpers/appconfigutils.h"
#include "helpers/boundedrequest.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/secretstore.h"
#include "models/wechatauthinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThreadPool>
#include <QUrl>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

namespace kx_app {
namespace models {

using helpers::CAppConfigUtils;
using helpers::CUserConfigUtils;

const char *const CLoginManager::kRootCaFileName = "rootca.pem";
// Starts with a slash because initSdk() appends it straight to the application folder; the file
// and folder names without one are joined with "/" there.
const char *const CLoginManager::kAudioModePicture = "/resources/images/audio_mode_pic.jpg";
const char *const CLoginManager::kAiModuleFolder = "aimodule";
const char *const CLoginManager::kDefaultAvatar =
    ":/resources/images/home-window/default_logged_in_user_avatar.png";
// Filled by loginByToken(): %1 is the protocol, %2 the server, %3 the port and %4 the token,
// already percent-encoded.
const char *const CLoginManager::kTokenLoginUrl =
    "%1://%2:%3/api/rest/v2.0/web/login?token=%4&&rwpmkey=true";

namespace {

// 30 * 1024 * 1024; used only when the configured maximum log size is 0.
constexpr unsigned kEngineLogSize = 31457280;
// The engine writes the downloaded picture here before it is copied to the own
// picture; a fixed name keeps the sign-in token out of every file path.
const char *const kAvatarDownloadName = "/avatar_download.jpg";

// The methods below use the result without a null check, so the settings object must be available
// before any of them runs.
CUserConfigUtils *userConfig()
{
    return CUserConfigUtils::getInstance();
}

CAppConfigUtils *appConfig()
{
    return CAppConfigUtils::getInstance();
}

QString appFolder()
{
    return CUserConfigUtils::getAppPath();
}

const char *statusName(enums::LoginStatus s)
{
    // Indexed by the numeric status, so the order has to follow enums::LoginStatus: 1 gives
    // "LoggedIn", and a value outside 0 to 5 gives "?" instead of reading past the table.
    static const char *const names[] = {"NotLogin",  "LoggedIn",          "LoggingIn",
                                        "LoginFailed", "AnonymousLoggedIn", "AnonymousLoggingIn"};
    return (s >= 0 && s <= 5) ? names[s] : "?";
}

// The key of a remembered password in the desktop's secret store.
QString secretKeyOf(int serviceType)
{
    // Every type other than Enterprise maps to the cloud key; setPasswd() and getPasswd() turn
    // away types that are neither Enterprise nor Cloud before they ask for a key.
    return serviceType == enums::Enterprise ? QStringLiteral("EnterprisePassword")
                                            : QStringLiteral("CloudPassword");
}



// The token of the token sign-in request awaiting its answer (the model is
// one per process).
QString &pendingLoginToken()
{
    // Handed out by reference so that loginByToken() can set it and the reply handler can clear
    // it. It is compared only while m_pTokenLoginReply is set.
    static QString token;
    return token;
}

} // namespace

CLoginManager *CLoginManager::getInstance()
{
    // Made at first use and never deleted, which is why a pool job may keep a plain pointer to the
    // model and post its result back later.
    static CLoginManager *instance = new CLoginManager;
    return instance;
}

CLoginManager::CLoginManager()
{
    // Done in the constructor, so it comes before any connection to the adapter's events is made
    // by this model.
    registerModelMetaTypes();
}

CLoginManager::~CLoginManager() = default;

QNetworkAccessManager *CLoginManager::networkAccess()
{
    // Made at first use, then the same manager is returned each time. loginByToken() depends on
    // that: its unique connection prevents duplicates only on one and the same manager.
    if (!m_networkAccessManager)
        m_networkAccessManager = std::make_unique<QNetworkAccessManager>();
    return m_networkAccessManager.get();
}

CCallController *CLoginManager::callModel()
{
    // Without a call model yet (a program part used on its own), the first use
    // makes it; making it sets m_pCall.
    return m_pCall ? m_pCall : CCallController::getInstance();
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

void CLoginManager::initKXSdkManagerInstance()
{
    // Makes the adapter and opens its log before the engine gets its configuration in initSdk(),
    // so that step can already be logged.
    qInfo();
    CKXSdkManager::initInstance();
    const helpers::EngineFiles &files = userConfig()->videoEngineFiles;
    // File paths go to the engine in the local 8-bit encoding, while servers, user names and
    // passwords go as UTF-8. The named byte arrays keep the pointers valid until setLog() returns.
    const QByteArray folder = CUserConfigUtils::getUserConfigPath().toLocal8Bit();
    const QByteArray logName = files.logFileName.toLocal8Bit();
    CKXSdkManager::m_pInstance->setLog(1, folder.constData(), logName.constData(),
                                       files.maxLogSize ? files.maxLogSize : kEngineLogSize);
    CKXSdkManager::m_pInstance->enableLog(true);
    qInfo() << "done";
}

void CLoginManager::initialize()
{
    // The order matters: the first step connects the model to the adapter's events, so an event
    // raised while initSdk() configures the engine finds its handler. No sign-in starts here; the
    // first step only picks the page, and tryAutoLogin() is a separate call.
    qInfo();
    initStatusAndParameters();
    initSdk();
}

void CLoginManager::initStatusAndParameters()
{
    qInfo();
    int serviceType;
    // A deployment fixed to one kind overrides the type stored in the user's settings; the stored
    // one counts only when both kinds are possible.
    switch (appConfig()->getDeploymentType()) {
    case CAppConfigUtils::EnterpriseOnly:
        serviceType = enums::Enterprise;
        break;
    case CAppConfigUtils::CloudOnly:
        serviceType = enums::Cloud;
        break;
    default:
        serviceType = userConfig()->getServiceType();
        break;
    }
    // A stored number outside None to Cloud becomes None before the cast, so the enum never holds
    // an unknown value. Such a user gets the SelectServiceType page, unless the special toolbar
    // setting below forces the enterprise page.
    if (serviceType < enums::None || serviceType > enums::Cloud)
        serviceType = enums::None;
    // Must precede canAutoLogin(), which reads the stored account of m_serviceType.
    setServiceType(static_cast<enums::ServiceType>(serviceType));

    // With complete stored credentials the plain login page is chosen, whatever the dialing-number
    // setting says. The password check inside already uses the adapter for deciphering, so the
    // adapter must exist by now.
    if (canAutoLogin()) {
        qInfo() << "canAutoLogin is true";
        setLoginProgress(m_serviceType == enums::Cloud ? enums::CloudLogin : enums::EnterpriseLogin);
    } else {
        qInfo() << "canAutoLogin is false";
        const bool dialing = appConfig()->getShowDialingNumber();
        // Checked before the service type, so it wins over a stored Cloud or None;
        // setLoginProgress() then makes Enterprise the service type as well.
        if (appConfig()->getSpecificToolbar4Qel())
            setLoginProgress(enums::EnterpriseLogin);
        else if (m_serviceType == enums::Enterprise)
            setLoginProgress(dialing ? enums::EnterpriseOptions : enums::EnterpriseLogin);
        else if (m_serviceType == enums::Cloud)
            setLoginProgress(dialing ? enums::CloudOptions : enums::CloudLogin);
        else
            setLoginProgress(enums::SelectServiceType);
    }

    // The flag keeps a second initialize() from connecting again, which would run each handler
    // twice per event. Without an adapter nothing is connected and the flag stays false, so a
    // later call can still do it.
    if (!m_adapterConnected && CKXSdkManager::m_pInstance) {
        CKXSdkManager *sdk = CKXSdkManager::m_pInstance;
        connect(sdk, &CKXSdkManager::eventWarn, this, &CLoginManager::onWarn);
        connect(sdk, &CKXSdkManager::eventLoginSucceed, this, &CLoginManager::onLoginSucceed);
        connect(sdk, &CKXSdkManager::eventRegister, this, &CLoginManager::onRegister);
        connect(sdk, &CKXSdkManager::eventDownloadUserImageComplete, this,
                &CLoginManager::onDownloadUserImageComplete);
        m_adapterConnected = true;
        // A released adapter takes these connections with it; the next one is
        // connected again.
        connect(sdk, &QObject::destroyed, this, [this] { m_adapterConnected = false; });
    }
}

void CLoginManager::initSdk()
{
    qInfo();
    const QString app = appFolder();
    // Asked before sdk->initialize() receives the path of the configuration file, so that a file
    // created by that call cannot hide a first run.
    const bool firstRun = !userConfig()->isSdkConfigFileExisted();
    // Takes the plain pointer out of the adapter's holder once for the calls below; the adapter
    // must have been made by initKXSdkManagerInstance().
    CKXSdkManager *sdk = CKXSdkManager::m_pInstance.operator->();

    const QByteArray folder = CUserConfigUtils::getUserConfigPath().toLocal8Bit();
    const QByteArray cfgName = userConfig()->videoEngineFiles.configFileName.toLocal8Bit();
    sdk->initialize(folder.constData(), cfgName.constData());
    sdk->enablePreview(false);
    // The temporary byte array lives until the end of the statement, so the pointer is good for
    // this call only. The same holds for the other inline conversions in this method.
    sdk->setRootCA((app + "/" + kRootCaFileName).toLocal8Bit().constData());
    sdk->setCustomizedImage((app + kAudioModePicture).toLocal8Bit().constData(), 1);
    // Compared trimmed and in lower case, so " Ali " loads the module too; any other value leaves
    // it unloaded.
    if (appConfig()->getPeopleSegmentSDK().trimmed().toLower() == QLatin1String("ali"))
        sdk->loadAIModule((app + "/" + kAiModuleFolder).toLocal8Bit().constData());
    sdk->enableWhiteBoard(true);
    sdk->enableWhiteBoardMode(3);

    int maxRecv;
    // Balance mode overrides the user's gallery setting: with a stored maximum of 9, the engine is
    // still told 1.
    if (appConfig()->getBalanceMode4PeoplePlusContent()) {
        qInfo() << "BalanceMode4PeoplePlusContent enabled and set max recv video to 1.";
        maxRecv = 1;
    } else {
        maxRecv = userConfig()->getMaxDisplayedParticipantsInGalleryMode();
    }
    // Goes through the call model, not straight to the adapter; callModel() makes that model here
    // if nothing has made it before.
    callModel()->setMaxRecvVideo(maxRecv);

    // Applied only when no engine configuration existed, so a rate configured after the first run
    // is not reset to 2048 at each start.
    if (firstRun) {
        sdk->setBandwidth(2048);
        qInfo() << "Set Default Call Rate to 2M at 1st run";
    }
    sdk->setUserAgent(appConfig()->getUserAgentCompanyName().toUtf8().constData(), "1.7.0.71");
    sdk->enableHighFPS(userConfig()->getOpenHighFrameRateVideo());
    sdk->enableHardEncoder(false);
    sdk->enableHardDecoder(false);

    if (appConfig()->getEnableVirtualBackground()) {
        // The engine is given the default picture and its model files first, and only then the
        // background the user had chosen, which needs that set-up.
        const QByteArray image = QString("%1/resources/images/virtual-bg/vbg-01.jpg").arg(app).toLocal8Bit();
        const QByteArray sinet = QString("%1/resources/dnc_sinet.mnn").arg(app).toLocal8Bit();
        const QByteArray fdModel = QString("%1/resources/ocv_fd_uint8.pb").arg(app).toLocal8Bit();
        const QByteArray fdConfig = QString("%1/resources/ocv_fd.pbtxt").arg(app).toLocal8Bit();
        sdk->initVirtualBackground(image.constData(), sinet.constData(), fdModel.constData(),
                                   fdConfig.constData());
        sdk->enableVirtualBackground(userConfig()->getVirtualBackground().toLocal8Bit().constData());
    }
    const QString cdr = appConfig()->getCDRServiceAddress();
    if (!cdr.isEmpty())
        sdk->enableCDRReport(cdr);
    qInfo() << "done";
}

// ---------------------------------------------------------------------------
// Stored-credential sign-ins
// ---------------------------------------------------------------------------

bool CLoginManager::canAutoLogin()
{
    // Tells whether an automatic sign-in could start, without starting one: it needs a service
    // type, a stored user, server and password for that type, and the user's wish for it.
    // getPasswd() returns the deciphered text, so a stored password that deciphers to nothing
    // counts as missing.
    qInfo();
    if (m_serviceType == enums::None) {
        qInfo() << "m_serviceType is None, can not auto login";
        return false;
    }
    const QString user = userConfig()->getUser(m_serviceType);
    const QString server = userConfig()->getServerAddress(m_serviceType);
    const QString password = getPasswd(m_serviceType);
    const bool remember = automaticSignInWanted();
    if (!user.isEmpty() && !server.isEmpty() && !password.isEmpty() && remember)
        return true;
    qInfo().noquote() << "Can not auto login, UserName:" << user << ", ServerAddress:" << server
                      << ", invalid password, isAutoLogin:" << remember;
    return false;
}

// A deliberate sign-out blocks only the automatic sign-in. loginByConfig() does not ask here, so a
// launch link can still use the stored account; the next successful password sign-in clears the
// mark.
bool CLoginManager::automaticSignInWanted() const
{
    if (!userConfig()->getRememberMe())
        return false;
    if (userConfig()->getSignedOutOnPurpose()) {
        qInfo() << "Signed out on purpose last time: no automatic sign-in";
        return false;
    }
    return true;
}

// Reads the stored account again instead of relying on an earlier canAutoLogin(), because the
// service type or the settings may have changed in between. login() still refuses when a sign-in
// is running or done.
void CLoginManager::tryAutoLogin()
{
    qInfo();
    const QString user = userConfig()->getUser(m_serviceType);
    const QString server = userConfig()->getServerAddress(m_serviceType);
    const QString password = getPasswd(m_serviceType);
    const bool remember = automaticSignInWanted();
    if (user.isEmpty() || server.isEmpty() || password.isEmpty())
        return;
    qInfo() << "getIsAutoLogin:" << remember;
    if (remember)
        login(server, user, password, false);
}

// True means that stored credentials were found and passed to login(), not that a sign-in started
// or succeeded. login() takes port, transport and SSO domain from m_serviceType, not from this
// argument, so the caller has to set the model's service type to the same value first.
bool CLoginManager::loginByConfig(int serviceType)
{
    qInfo() << "serviceType:" << serviceType;
    const QString server = userConfig()->getServerAddress(serviceType);
    const QString user = userConfig()->getUser(serviceType);
    const QString password = getPasswd(serviceType);
    if (server.isEmpty() || user.isEmpty() || password.isEmpty()) {
        qInfo() << "Can not login";
        return false;
    }
    login(server, user, password, false);
    return true;
}

// Only the two resting states allow a new attempt; while signing in or signed in, as an account or
// anonymously, the answer is no.
bool CLoginManager::isSignInAllowed() const
{
    return m_loginStatus == enums::NotLogin || m_loginStatus == enums::LoginFailed;
}

// login(), loginPhoneNumber() and loginLinkdood() ask this before they touch a field, so a refused
// attempt leaves the data of the running one as it is.
bool CLoginManager::acceptsAccountSignIn() const
{
    if (isSignInAllowed())
        return true;
    qInfo().nospace() << "Can not login for m_loginStatus: " << int(m_loginStatus);
    return false;
}

// Returns true once the attempt is handed to the pool; success or failure is reported later by the
// engine's events. False means it was refused or an argument was empty, and then no field and no
// status has changed.
bool CLoginManager::login(QString serverAddress, QString userName, QString password,
                          bool isExternalLoginMode)
{
    qInfo().noquote() << "CLoginManager::login, userName:" << userName
                      << ", serverAddress:" << serverAddress;
    if (!acceptsAccountSignIn())
        return false;
    if (userName.isEmpty() || password.isEmpty() || serverAddress.isEmpty()) {
        qWarning() << "Can not login: empty account:" << userName.isEmpty() << ", empty password:"
                   << password.isEmpty() << ", empty server:" << serverAddress.isEmpty();
        return false;
    }

    // Kept in fields because onLoginSucceed() saves the server and password from them once the
    // engine has accepted the account. They are set before the status changes, so listeners of
    // that change already see this attempt's values.
    m_bIsExternalLoginMode = isExternalLoginMode;
    m_qstrServerAddress = serverAddress;
    m_qstrPassword = password;
    m_bAvatarDownloadedOk = false;
    // A non-empty domain selects loginWithDomain() below and is also what setCurrentPasswd()
    // reports to the engine. It is taken again at each attempt because it depends on the service
    // type.
    m_qstrSsoDomain = userConfig()->getSSO(m_serviceType);
    // A token sign-in uses the port and transport of its link, not the stored ones: a link with
    // port 8443 signs in on 8443 even if the settings say 443.
    if (m_bIsExternalLoginMode) {
        m_iPort = m_iTokenLoginPort;
        m_bUseHttps = m_bTokenLoginUseHttps;
    } else {
        m_iPort = userConfig()->getServerPort(m_serviceType);
        m_bUseHttps = userConfig()->getUseHttps(m_serviceType);
    }

    // Has to be set before the job is queued. A fast success that still found NotLogin would be
    // taken for a late one by setAsideLateSuccess() and dropped.
    setLoginStatus(enums::LoggingIn);
    qInfo() << "Begin to login in a new thread";
    // Set before the job is queued, so the engine call inside it runs with this attempt's
    // transport.
    CKXSdkManager::m_pInstance->enableSecure(m_bUseHttps);

    // The job works on copies taken now: the model's fields may change on the
    // GUI thread while the job waits for a pool thread.
    const QByteArray server = m_qstrServerAddress.toUtf8();
    const unsigned port = unsigned(m_iPort);
    const QByteArray user = userName.toUtf8();
    const QByteArray pwd = m_qstrPassword.toUtf8();
    const QByteArray domain = m_qstrSsoDomain.toUtf8();
    // True only for credentials that came from a launch-URL token; loginWithDomain() takes no such
    // argument.
    const bool encoded = m_bIsExternalLoginMode;
    // Everything is captured by value, since the locals are gone when the job runs. The adapter
    // pointer is read only then, so the adapter must not be released while a sign-in job is
    // waiting or running.
    QtConcurrent::run(QThreadPool::globalInstance(), [server, port, user, pwd, domain, encoded] {
        if (domain.isEmpty())
            CKXSdkManager::m_pInstance->loginWithLocation(server.constData(), port, user.constData(),
                                                          pwd.constData(), encoded);
        else
            CKXSdkManager::m_pInstance->loginWithDomain(server.constData(), port, user.constData(),
                                                        domain.constData(), pwd.constData());
        qInfo() << "exec login";
    });
    return true;
}

// ---------------------------------------------------------------------------
// SMS sign-in
// ---------------------------------------------------------------------------

void CLoginManager::loginGetVerificationCode(QString phoneNumber)
{
    // Asks the server to send a code and leaves the login status alone, so loginPhoneNumber() can
    // still start afterwards. Server, port and transport are those stored for the current service
    // type.
    qInfo().noquote() << "phoneNumber:" << phoneNumber;
    if (!acceptsAccountSignIn())
        return;
    if (phoneNumber.isEmpty())
        return;
    const bool secure = userConfig()->getUseHttps(m_serviceType);
    const unsigned port = unsigned(userConfig()->getServerPort(m_serviceType));
    const QByteArray server = userConfig()->getServerAddress(m_serviceType).toUtf8();
    const QByteArray phone = phoneNumber.toUtf8();
    CKXSdkManager::m_pInstance->enableSecure(secure);
    CLoginManager *self = this; // lives as long as the process
    QtConcurrent::run(QThreadPool::globalInstance(), [self, server, port, phone] {
        const std::string id = CKXSdkManager::m_pInstance->getVerificationCode(
            server.constData(), port, phone.constData());
        // The request id is stored by the GUI thread, never from the pool.
        const QString requestId = QString::fromStdString(id);
        // With the model as context and a queued connection, the lambda runs from the event loop
        // of the model's thread, some time after the job has ended.
        QMetaObject::invokeMethod(
            self, [self, requestId] { self->onVerificationCodeRequested(requestId); }, Qt::QueuedConnection);
    });
}

void CLoginManager::onVerificationCodeRequested(QString requestId)
{
    qInfo() << "request id received, empty:" << requestId.isEmpty();
    // The answer that arrives last wins, and an empty id is stored too. loginPhoneNumber() sends
    // whatever id is held at that moment together with the code.
    m_qstrAuthCodeRequestId = requestId;
}

// As with login(), true means started, not signed in. The request id is taken from the last
// loginGetVerificationCode() answer, so that answer should have arrived before this call.
bool CLoginManager::loginPhoneNumber(QString phoneNumber, QString verificationCode)
{
    qInfo().noquote() << "phoneNumber:" << phoneNumber;
    if (!acceptsAccountSignIn())
        return false;
    if (phoneNumber.isEmpty() || verificationCode.isEmpty()) {
        qWarning() << "Can not login: empty mobile number or code";
        return false;
    }
    const bool secure = userConfig()->getUseHttps(m_serviceType);
    const unsigned port = unsigned(userConfig()->getServerPort(m_serviceType));
    const QByteArray server = userConfig()->getServerAddress(m_serviceType).toUtf8();
    // Makes onLoginSucceed() save the phone number in place of a user name and password. Set
    // before the status change, which leaves it alone for LoggingIn and clears it on failure or
    // sign-out.
    m_isMessageLoginMode = true;
    m_bAvatarDownloadedOk = false;
    m_qstrPhoneNumber = phoneNumber;
    setLoginStatus(enums::LoggingIn);
    CKXSdkManager::m_pInstance->enableSecure(secure);
    const QByteArray phone = phoneNumber.toUtf8();
    const QByteArray code = verificationCode.toUtf8();
    const QByteArray requestId = m_qstrAuthCodeRequestId.toUtf8();
    QtConcurrent::run(QThreadPool::globalInstance(), [server, port, phone, code, requestId] {
        CKXSdkManager::m_pInstance->loginWithPhoneNumber(server.constData(), port, phone.constData(),
                                                         code.constData(), requestId.constData());
    });
    return true;
}

// ---------------------------------------------------------------------------
// WeChat and Linkdood
// ---------------------------------------------------------------------------

void CLoginManager::setWechatAuthInfo(QString json)
{
    // Takes the result of a WeChat authorization. Input that cannot be parsed changes nothing;
    // otherwise the app id and code are kept, because they may be needed again for binding.
    qInfo();
    const WechatAuthInfo info = parseWechatAuthInfo(json);
    if (!info.valid) {
        qWarning() << "WeChat result is not a JSON object:" << info.error;
        return;
    }
    m_qstrWechatAppId = info.appId;
    m_qstrWechatCode = info.code;
    // loginWechat() fails only when the status forbids a new sign-in. The code is then kept for
    // onLoginSucceed() to link to the account, and the bind page is shown. The mark lasts until
    // the status becomes NotLogin or LoginFailed.
    if (loginWechat()) {
        m_bBindWechatAfterLogin = false;
    } else {
        m_bBindWechatAfterLogin = true;
        setLoginProgress(enums::WechatBind);
    }
}

bool CLoginManager::loginWechat()
{
    qInfo();
    if (!acceptsAccountSignIn())
        return false;
    // Set after the check but before the status change, so a success knows that there is no
    // password to save.
    m_isWechatLoginMode = true;
    startThirdPartySignIn("wechat", m_qstrWechatAppId, m_qstrWechatCode);
    return true;
}

bool CLoginManager::loginLinkdood(QString token, QString appId)
{
    qInfo() << "token length:" << token.size();
    if (!acceptsAccountSignIn())
        return false;
    m_isLinkdoodLoginMode = true;
    // The arguments change places here: this method takes the token first, while the shared helper
    // expects the app id and then the code, whose role the token plays.
    startThirdPartySignIn("linkdood", appId, token);
    return true;
}

// The caller must have passed acceptsAccountSignIn() and set its own mode flag; neither is checked
// here. Without the flag, onLoginSucceed() would treat the result as a password sign-in and save
// m_qstrPassword.
void CLoginManager::startThirdPartySignIn(const char *party, const QString &appId, const QString &code)
{
    const bool secure = userConfig()->getUseHttps(m_serviceType);
    const QByteArray server = userConfig()->getServerAddress(m_serviceType).toUtf8();
    const unsigned port = unsigned(userConfig()->getServerPort(m_serviceType));
    m_bAvatarDownloadedOk = false;
    setLoginStatus(enums::LoggingIn);
    CKXSdkManager::m_pInstance->enableSecure(secure);
    // The pool job gets copies: the fields may change once the GUI thread moves on.
    const QByteArray partyName(party);
    const QByteArray id = appId.toUtf8();
    const QByteArray secret = code.toUtf8();
    QtConcurrent::run(QThreadPool::globalInstance(), [server, port, partyName, id, secret] {
        CKXSdkManager::m_pInstance->loginWithThirdParty(server.constData(), port, partyName.constData(),
                                                        id.constData(), secret.constData());
    });
}

// ---------------------------------------------------------------------------
// Anonymous join and launch-URL sign-in
// ---------------------------------------------------------------------------

void CLoginManager::anonymousJoinConference(bool useHttps, QString serverAddress, int port,
                                            QString confNumber, QString password,
                                            bool enableCamera, bool enableMic, int confNameType)
{
    // The number is logged only up to the first "*": "5001*1234" appears as "5001", which keeps
    // the part behind the star out of the log.
    qInfo().noquote() << "useHttps:" << useHttps << ", serverAddress:" << serverAddress
                      << ", port:" << port << ", confNumber:" << confNumber.section('*', 0, 0);
    if (!isSignInAllowed()) {
        qInfo() << "Can not anonymous join conference, login status:{0}" << int(m_loginStatus);
        return;
    }
    if (serverAddress.isEmpty()) {
        qInfo().noquote()
            << "Can not anonymous join conference for the domain address is empty, domain address:"
            << serverAddress;
        return;
    }
    CCallController *call = callModel();
    // Microphone and camera are set before the join, so the call starts with the wanted state.
    call->enableMic(enableMic);
    call->enableCamera(enableCamera);
    // onLoginSucceed() saves these three as the current server, port and transport once the
    // anonymous sign-in succeeds.
    m_qstrServerAddress = serverAddress;
    m_iPort = port;
    m_bUseHttps = useHttps;
    // Set before the join, because the sign-in is part of joining: its success must find this
    // status to end in AnonymousLoggedIn and not in LoggedIn.
    setLoginStatus(enums::AnonymousLoggingIn);
    CKXSdkManager::m_pInstance->enableSecure(useHttps);
    // Must come before the join below, which sends m_qstrDisplayName.
    updateValidDisplayName();
    call->setAnonymousUserImage();
    call->joinConfWithLocation(serverAddress, port, confNumber, m_qstrDisplayName, password,
                               confNameType);
}

void CLoginManager::updateValidDisplayName()
{
    // The configured name goes first; an empty one is replaced by the computer's host name. The
    // replacement is not written back, so a name configured later takes effect at the next
    // anonymous join.
    QString name = userConfig()->getDisplayNameUtf8();
    qInfo().noquote() << "Config display name:" << name;
    if (name.isEmpty()) {
        name = QHostInfo::localHostName();
        qInfo().noquote() << "empty config display name, get local host name:" << name;
    }
    setDisplayName(name);
}

bool CLoginManager::urlContactModeLogin()
{
    // Signs in with the stored account only when the launch link points to the server that account
    // belongs to. False tells the caller that no stored sign-in fits the link. Addresses are
    // compared exactly, so a difference in letter case counts as another server.
    qInfo();
    const QString urlServer = CUrlJoinConfArgsParser::getInstance()->m_qstrServerAddress;
    const QString cloudHost = appConfig()->cloudHost;
    const QString enterprise = userConfig()->getServerAddress(enums::Enterprise);
    switch (appConfig()->getDeploymentType()) {
    case CAppConfigUtils::CloudOnly:
        // Set before loginByConfig(), because login() reads port, transport and SSO domain by the
        // model's service type. It stays set even if the link's server does not match.
        setServiceType(enums::Cloud);
        if (urlServer == cloudHost)
            return loginByConfig(m_serviceType);
        qInfo() << "PublicCloudOnly, but the address is not same";
        return false;
    case CAppConfigUtils::EnterpriseOnly:
        setServiceType(enums::Enterprise);
        if (urlServer == enterprise)
            return loginByConfig(m_serviceType);
        qInfo() << "PrivateCloudOnly, but the address is not same";
        return false;
    default: {
        // The service type being tried is set first, so that the sign-in takes
        // the port, transport and SSO domain of that deployment.
        const enums::ServiceType previous = m_serviceType;
        const auto attempt = [&](enums::ServiceType type) {
            const bool switched = m_serviceType != type;
            if (switched)
                setServiceType(type);
            if (loginByConfig(type)) {
                // The pages follow the deployment signed in to, also when it
                // was already the current one.
                if (!switched)
                    setServiceType(type);
                return true;
            }
            // Nothing was signed in, so the type from before the attempt returns. With None
            // current and an enterprise link without a stored password, the type goes None,
            // Enterprise, None, and listeners hear both changes.
            if (m_serviceType != previous)
                setServiceType(previous);
            return false;
        };
        // Cloud is tried first. If the link matches both addresses and no cloud account is stored,
        // the first attempt restores the old type and the enterprise one gets its turn.
        if (!cloudHost.isEmpty() && urlServer == cloudHost && attempt(enums::Cloud))
            return true;
        if (!enterprise.isEmpty() && urlServer == enterprise && attempt(enums::Enterprise))
            return true;
        return false;
    }
    }
}

// ---------------------------------------------------------------------------
// Status and progress
// ---------------------------------------------------------------------------

void CLoginManager::setLoginStatus(enums::LoginStatus status)
{
    // An unchanged status ends here: no signal, no settings write, and the previous status keeps
    // its value.
    if (status == m_loginStatus)
        return;
    qInfo() << "Change m_loginStatus from" << statusName(m_loginStatus) << "to" << statusName(status);
    if (status == enums::LoggingIn || status == enums::NotLogin)
        setAvatarDownloadedOk(false);
    // The modes belong to one attempt. If a failed SMS sign-in left its flag set, the next
    // password sign-in would save the phone number and not the password. LoggedIn leaves the flags
    // alone, since onLoginSucceed() still reads the bind flag after that change.
    if (status == enums::LoginFailed || status == enums::NotLogin) {
        setIsRegistered(false);
        m_bBindWechatAfterLogin = false;
        m_isWechatLoginMode = false;
        m_isLinkdoodLoginMode = false;
        m_isMessageLoginMode = false;
        m_bIsExternalLoginMode = false;
    }
    // Remembers the kind of the last attempt beyond its end: once the status is NotLogin or
    // LoginFailed, setAsideLateSuccess() can no longer tell it from the status.
    if (status == enums::LoggingIn)
        m_lastSignInKind = SignInKind::Account;
    else if (status == enums::AnonymousLoggingIn)
        m_lastSignInKind = SignInKind::Anonymous;
    // A second instance reads the stored status.
    userConfig()->setLoginStatus(status);
    // Both fields are updated before the signal, so a listener that reads the model sees the new
    // state and the one it came from.
    m_previousLoginStatus = m_loginStatus;
    m_loginStatus = status;
    qInfo() << "emit loginStatusChanged";
    emit loginStatusChanged(status);
}

void CLoginManager::setLoginProgress(enums::LoginProgress progress)
{
    qInfo() << "m_loginProgress:" << m_loginProgress << ", change to:" << progress;
    // Repeated values are not filtered out: setting the current page again makes the previous page
    // equal to it and emits the signal once more.
    m_previousLoginProgress = m_loginProgress;
    m_loginProgress = progress;
    // The page decides the service type. It is written directly here, so serviceTypeChanged is not
    // emitted; pages that belong to neither deployment, such as SelectServiceType or WechatBind,
    // leave it as it is.
    switch (progress) {
    case enums::EnterpriseOptions:
    case enums::EnterpriseLogin:
    case enums::EnterpriseJoinConf:
    case enums::EnterpriseSsoLogin:
    case enums::EnterpriseTwoFactorAuth:
    case enums::EnterpriseChangePassword:
    case enums::EnterpriseGraphicAuth:
        m_serviceType = enums::Enterprise;
        break;
    case enums::CloudOptions:
    case enums::CloudLogin:
    case enums::CloudJoinConf:
    case enums::CloudSsoLogin:
    case enums::CloudTwoFactorAuth:
    case enums::CloudChangePassword:
    case enums::CloudGraphicAuth:
        m_serviceType = enums::Cloud;
        break;
    default:
        break;
    }
    emit loginProgressChanged(progress);
}

void CLoginManager::setServiceType(enums::ServiceType serviceType)
{
    qInfo() << "change service type from:" << m_serviceType << ", to:" << serviceType;
    m_serviceType = serviceType;
    // Emitted even when the type is unchanged; urlContactModeLogin() uses that to bring the pages
    // to the deployment it signed in to.
    emit serviceTypeChanged(serviceType);
}

void CLoginManager::setDisplayName(QString displayName)
{
    qInfo().noquote() << "displayName:" << displayName;
    m_qstrDisplayName = displayName;
    emit sigDisplayNameChanged();
}

void CLoginManager::setIsRegistered(bool isRegistered)
{
    // The old value is saved before it is overwritten, so listeners can tell a lost registration
    // from one that never existed.
    m_bPreviousIsRegistered = m_bIsRegistered;
    m_bIsRegistered = isRegistered;
    qInfo() << "m_bIsRegistered:" << m_bIsRegistered
            << ", m_bPreviousIsRegistered:" << m_bPreviousIsRegistered;
    emit sigIsRegisteredChanged(isRegistered);
}

void CLoginManager::setAvatarDownloadedOk(bool bOk)
{
    qInfo() << "bOk:" << bOk;
    m_bAvatarDownloadedOk = bOk;
    // Only a finished picture is announced; the reset to false at the start of a sign-in or at
    // sign-out is silent.
    if (bOk)
        emit sigAvatarDownloadedOk();
}

// ---------------------------------------------------------------------------
// Leaving a sign-in
// ---------------------------------------------------------------------------

void CLoginManager::logout()
{
    qInfo();
    // The engine is signed out only from a completed account sign-in. When an account attempt is
    // still running, the status alone changes, and a success that arrives afterwards is undone by
    // setAsideLateSuccess().
    if (m_loginStatus == enums::LoggedIn)
        CKXSdkManager::m_pInstance->logout();
    setLoginStatus(enums::NotLogin);
    switch (m_loginProgress) {
    case enums::EnterpriseTwoFactorAuth:
    case enums::CloudTwoFactorAuth:
    case enums::EnterpriseGraphicAuth:
    case enums::CloudGraphicAuth:
        // The verification pages make no sense without the attempt they belong to, so the page
        // before them returns: EnterpriseLogin, then EnterpriseTwoFactorAuth, then a sign-out
        // leads back to EnterpriseLogin.
        setLoginProgress(m_previousLoginProgress);
        break;
    default:
        break;
    }
}

// Ends an attempt as failed. With forceLogout the engine is signed out first, for failures that
// leave it with an open sign-in.
void CLoginManager::onLoggingInFailed(bool forceLogout)
{
    qInfo() << "forceLogout:" << forceLogout;
    if (forceLogout)
        CKXSdkManager::m_pInstance->logout();
    setLoginStatus(enums::LoginFailed);
    // The launch link's arguments go with the failed attempt, so a later sign-in by hand does not
    // carry out an old link.
    CUrlJoinConfArgsParser::getInstance()->clear();
    // Unlike logout(), this goes to a fixed login page, not to the previous page, which may itself
    // be a verification or password page.
    switch (m_loginProgress) {
    case enums::EnterpriseTwoFactorAuth:
    case enums::EnterpriseChangePassword:
    case enums::EnterpriseGraphicAuth:
        setLoginProgress(enums::EnterpriseLogin);
        break;
    case enums::CloudTwoFactorAuth:
    case enums::CloudChangePassword:
    case enums::CloudGraphicAuth:
        setLoginProgress(enums::CloudLogin);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Engine events
// ---------------------------------------------------------------------------

void CLoginManager::onWarn(kx::engine::KXWarn warn)
{
    qInfo() << "code:" << warn.code;
}

void CLoginManager::onRegister(bool registered)
{
    qInfo() << "registered:" << registered;
    setIsRegistered(registered);
}

// Returns true when the success must not be applied. Example: the user signs out during LoggingIn,
// logout() sets NotLogin without telling the engine, and then the success arrives; here the engine
// is signed out too, so both sides agree again.
bool CLoginManager::setAsideLateSuccess()
{
    if (m_loginStatus != enums::NotLogin && m_loginStatus != enums::LoginFailed)
        return false;
    // The model settled on a failure or a sign-out while the engine's answer
    // was on its way: that outcome stands, the success is not applied.
    qWarning() << "Sign-in success arrived after the sign-in ended in" << statusName(m_loginStatus)
               << ", ignored";
    // An expired password keeps the engine's sign-in open for the change.
    const bool passwordChange = m_loginProgress == enums::EnterpriseChangePassword
                                || m_loginProgress == enums::CloudChangePassword;
    // An anonymous attempt is not signed out here; only an account sign-in is, and only when no
    // password change is in progress.
    if (m_lastSignInKind == SignInKind::Account && !passwordChange) {
        qInfo() << "Signing the engine out to match";
        CKXSdkManager::m_pInstance->logout();
    }
    return true;
}

// Applies a success in a fixed order: user data, picture request, settings, then the status
// signal. Listeners of loginStatusChanged therefore find the settings already written.
void CLoginManager::onLoginSucceed(kx::engine::KXUserInfo user)
{
    qInfo() << "userId:" << user.userId;
    if (setAsideLateSuccess())
        return;
    // Copied before the user data is replaced, because the comparison near the end needs the old
    // token.
    const std::string previousToken = m_userInfo.token;
    m_userInfo = user;

    // The server can deny the camera to an account, so a camera that is on is switched off. It is
    // never switched on here.
    if (!user.featureSupport.cameraEnabled && CKXSdkManager::m_pInstance->cameraEnabled())
        CKXSdkManager::m_pInstance->enableCamera(false);

    if (m_loginStatus == enums::LoggingIn) {
        // 0 days means the password has expired: the attempt ends as NotLogin before any setting
        // or password is saved. The engine's sign-in is left open here, which a password change
        // needs.
        if (user.daysBeforePasswordExpiration == 0) {
            qInfo() << "daysBeforePasswordExpiration is 0 and set loginStatus to NotLogin";
            setLoginStatus(enums::NotLogin);
            return;
        }
        qInfo() << "Login succeed and should download avatar";
        // The old picture is deleted before the new one is requested, so that after a failed
        // download no picture of an earlier account is left at this path.
        const QString avatar = userConfig()->getHeadPicPath();
        if (QFileInfo::exists(avatar)) {
            if (QFile::remove(avatar))
                qInfo() << "avatar file is removed";
            else
                qInfo() << "Failed to remove avatar file";
        } else {
            qInfo() << "avatar file is not existed";
        }
        downloadLoginUserAvatar();
    }

    // Worked out from the status before the change: a success during or after an anonymous join
    // stays anonymous, anything else becomes an account sign-in. It is applied only after the
    // settings are saved.
    const enums::LoginStatus newStatus =
        (m_loginStatus == enums::AnonymousLoggingIn || m_loginStatus == enums::AnonymousLoggedIn)
            ? enums::AnonymousLoggedIn
            : enums::LoggedIn;
    // An anonymous sign-in is a step of joining a call that the call controller
    // already marked as running: a second instance reading the marks meanwhile
    // must not see the call gone.
    if (newStatus == enums::LoggedIn) {
        userConfig()->setIsConfRunning(false);
        userConfig()->setConfId(QString());
    }

    qInfo() << "m_bIsExternalLoginMode:" << m_bIsExternalLoginMode
            << "m_isWechatLoginMode:" << m_isWechatLoginMode
            << "m_isMessageLoginMode:" << m_isMessageLoginMode;

    if (m_isMessageLoginMode) {
        userConfig()->setPhoneNumber(m_serviceType, m_qstrPhoneNumber);
    } else if (m_isWechatLoginMode || m_isLinkdoodLoginMode) {
        // Credentials of an outside account (WeChat, Linkdood) are not kept:
        // there is no password of ours to remember.
    } else if (m_bIsExternalLoginMode) {
        // A launch-URL token signs in to the link's server: it becomes the
        // current server as any sign-in's does (a later link for it then joins
        // as this user), with the link's port and transport. The credentials
        // came from the token and are not kept.
        qInfo().noquote() << "m_serviceType:" << m_serviceType
                          << ", token sign-in server:" << m_qstrServerAddress;
        userConfig()->setServerAddress(m_serviceType, m_qstrServerAddress);
        userConfig()->setServiceType(m_serviceType);
        userConfig()->setServerPort(m_serviceType, m_iPort);
        userConfig()->setUseHttps(m_serviceType, m_bUseHttps);
    } else {
        qInfo().noquote() << "m_serviceType:" << m_serviceType
                          << ", m_qstrServerAddress:" << m_qstrServerAddress;
        userConfig()->setServerAddress(m_serviceType, m_qstrServerAddress);
        userConfig()->setServiceType(m_serviceType);
        // An anonymous join brought its own port and transport, so they are saved with the server.
        // A password sign-in read both from the settings in login(), so there is nothing to write
        // back.
        if (newStatus == enums::AnonymousLoggedIn) {
            userConfig()->setServerPort(m_serviceType, m_iPort);
            userConfig()->setUseHttps(m_serviceType, m_bUseHttps);
        } else {
            const QString userName = QString::fromStdString(m_userInfo.username);
            qInfo().noquote() << "loginStatus:" << statusName(newStatus)
                              << ", m_serviceType" << m_serviceType << ", username:" << userName;
            // Saves the user name as the server reports it, which need not be spelled as it was
            // typed.
            userConfig()->setUser(m_serviceType, userName);
            // A successful password sign-in takes back the earlier deliberate sign-out, so the
            // next start may sign in automatically again.
            userConfig()->setSignedOutOnPurpose(false);
            qInfo().noquote() << "username in config:" << userConfig()->getUser(m_serviceType);
            // Saved only now that the engine has accepted it, so a mistyped password does not
            // replace a working stored one.
            setPasswd(m_serviceType, m_qstrPassword);
        }
    }

    qInfo() << "Login successfully, set m_loginStatus to:" << statusName(newStatus);
    setLoginStatus(newStatus);
    setDisplayName(QString::fromStdString(m_userInfo.displayName));

    // The bind flag is still set after a sign-in has succeeded, so the engine is asked first
    // whether a WeChat account is linked already; this avoids linking again at a repeated success
    // event.
    if (m_bBindWechatAfterLogin
        && !CKXSdkManager::m_pInstance->isThirdPartyAccountRelevanced("wechat")) {
        CKXSdkManager::m_pInstance->thirdPartyAccountRelevance(
            "wechat", m_qstrWechatAppId.toUtf8().constData(), m_qstrWechatCode.toUtf8().constData());
    }

    // Tokens are credentials: only whether it changed is logged.
    const bool changed = previousToken != m_userInfo.token;
    qInfo() << "token changed:" << changed;
    if (changed)
        emit sigLoginTokenChanged();

    qInfo() << "set login progress to proper value to go to proper page when logout";
    if (m_loginProgress == enums::EnterpriseChangePassword)
        setLoginProgress(enums::EnterpriseLogin);
    else if (m_loginProgress == enums::CloudChangePassword)
        setLoginProgress(enums::CloudLogin);
}

// ---------------------------------------------------------------------------
// Own picture
// ---------------------------------------------------------------------------

void CLoginManager::downloadLoginUserAvatar()
{
    // Only starts the download; onDownloadUserImageComplete() gets the path when the file is
    // there.
    const QString target = CUserConfigUtils::getUserConfigPath() + kAvatarDownloadName;
    qInfo().noquote() << "Begin to download avatar to:" << target;
    CKXSdkManager::m_pInstance->downloadUserImage(target.toLocal8Bit().constData());
}

void CLoginManager::onDownloadUserImageComplete(std::string szPath)
{
    // The engine reports the path in the local 8-bit encoding, the same in which
    // downloadLoginUserAvatar() passed it.
    const QString path = QString::fromLocal8Bit(szPath.c_str());
    qInfo().noquote() << "path:" << path;
    const QString avatar = userConfig()->getHeadPicPath();
    // QFile::copy() does not overwrite an existing file, so the old picture has to go first. The
    // flag is set only after a successful copy, and the temporary file is removed in either case.
    QFile::remove(avatar);
    if (QFile::copy(path, avatar))
        setAvatarDownloadedOk(true);
    else
        qWarning() << "Failed to copy avatar file";
    if (!QFile::remove(path))
        qWarning().noquote() << "Failed to remove download avatar temp file:" << path;
}

QString CLoginManager::getLoggedInUserAvatarPath()
{
    const QString avatar = userConfig()->getHeadPicPath();
    if (m_bAvatarDownloadedOk) {
        // The size is also 0 when the file does not exist, so a picture deleted after the download
        // falls back to the default one as well.
        if (QFileInfo(avatar).size() != 0)
            return avatar;
        qWarning() << "Downloaded avatar file size is 0, so use default avatar";
    }
    return QString::fromLatin1(kDefaultAvatar);
}

void CLoginManager::updateLoginToken()
{
    qInfo();
    if (m_loginStatus != enums::LoggedIn && m_loginStatus != enums::AnonymousLoggedIn) {
        qInfo() << "Can't update login token for not login.";
        return;
    }
    qInfo() << "Update login token.";
    // The engine fills a local record, so a failed query leaves the held user data and token
    // unchanged.
    kx::engine::KXUserInfo info;
    if (!CKXSdkManager::m_pInstance->getUserInfo(info)) {
        qInfo() << "Failed to update login token";
        return;
    }
    m_userInfo = info;
    qInfo().noquote() << "Updated token, displayName" << logging::outsideForLog(QString::fromStdString(info.displayName));
    setDisplayName(QString::fromStdString(info.displayName));
    // Sent after each successful refresh, without comparing tokens as onLoginSucceed() does, so
    // listeners must cope with an unchanged token.
    emit sigLoginTokenChanged();
}

// ---------------------------------------------------------------------------
// Token sign-in of a launch URL
// ---------------------------------------------------------------------------

void CLoginManager::loginByToken(QString serverAddress, QString protocol, int port, QString token)
{
    qInfo().noquote() << "serverAddress:" << logging::clipForLog(serverAddress, 256)
                      << ", protocol:" << logging::clipForLog(protocol, 256) << ", port:" << port
                      << ", token length:" << token.size();
    // A token is good for one sign-in: the same link handed on again (the
    // window shown again carries out the link it holds) must not spend it a
    // second time, nor may a sign-in under way be replaced.
    if (m_pTokenLoginReply && token == pendingLoginToken()) {
        qInfo() << "The token sign-in is already under way";
        return;
    }
    if (!acceptsAccountSignIn())
        return;
    if (protocol.isEmpty()) {
        // The link's port defaults as for plain http (80), so does its protocol.
        protocol = QStringLiteral("http");
        qInfo() << "No protocol in the link, taking" << protocol;
    }
    // Kept apart from m_qstrServerAddress and m_iPort, since the sign-in itself begins only when
    // the reply is in; login() then takes the port and transport from here. Only the exact word
    // "https" turns on the secure transport.
    m_qstrTokenLoginServerAddress = serverAddress;
    m_bTokenLoginUseHttps = (protocol == QLatin1String("https"));
    m_iTokenLoginPort = port;
    // The manager is reused, so a second token sign-in would otherwise connect the handler twice
    // and process each reply twice.
    connect(networkAccess(), &QNetworkAccessManager::finished, this,
            &CLoginManager::onSlotGetTokenLoginInfoFinised, Qt::UniqueConnection);

    // The token goes percent-encoded (a URL-safe token stays as it is); the
    // doubled "&" is what the server's sign-in page expects.
    const QString encodedToken =
        QString::fromLatin1(QUrl::toPercentEncoding(token, QByteArray(), QByteArray("&+=#?")));
    // All four values go into one arg() call, which replaces the markers in a single pass. A token
    // "a+b" is encoded as "a%2Bb"; with chained calls its "%2" could be taken for a marker.
    const QString url = QString::fromLatin1(kTokenLoginUrl)
                            .arg(protocol, serverAddress, QString::number(port), encodedToken);
    qInfo().noquote() << "get token login info url:"
                      << QString(url).replace(encodedToken, QStringLiteral("[token]"));
    // Bounded: a reply that never ends, drips or overflows ends as a failed
    // request; an address that is not http or https is never opened.
    QString refused;
    m_pTokenLoginReply = helpers::sendBounded(networkAccess(), QNetworkRequest(QUrl(url, QUrl::StrictMode)),
                                              helpers::RequestKind::TokenSignIn, &refused);
    // No request was started, so no finished signal will come: the launch arguments have to be
    // dropped here and not in the reply handler.
    if (!m_pTokenLoginReply) {
        qInfo().noquote() << "Failed:" << refused;
        CUrlJoinConfArgsParser::getInstance()->clear();
        return;
    }
    pendingLoginToken() = token;
}

void CLoginManager::onSlotGetTokenLoginInfoFinised(QNetworkReply *reply)
{
    if (!reply)
        return;
    // Each reply is released here, whichever request it answers; a newer
    // request keeps its own pointer.
    reply->deleteLater();
    if (reply == m_pTokenLoginReply) {
        m_pTokenLoginReply = nullptr;
        pendingLoginToken().clear();
    }

    // Both attributes are only logged; whether the reply is usable is decided by
    // boundedReplyBody() below. They are not valid when no HTTP answer arrived.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        qInfo() << "statusCode:" << status.toInt();
    else
        qInfo() << "statusCode is not valid";
    const QVariant reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute);
    if (reason.isValid())
        qInfo().noquote() << "reason:" << reason.toString();

    QByteArray body;
    QString why;
    if (!helpers::boundedReplyBody(reply, &body, &why)) {
        qInfo().noquote() << "Failed:" << why;
        CUrlJoinConfArgsParser::getInstance()->clear();
        return;
    }

    // The body holds the enciphered credentials: only its size is logged.
    qInfo() << "Get token login info, bytes:" << body.size();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // A JSON array is still JSON: it carries no sign-in data, which the
    // deciphering below finds out without forgetting the launch URL.
    if (error.error != QJsonParseError::NoError) {
        qInfo() << "Failed to parse token info json";
        CUrlJoinConfArgsParser::getInstance()->clear();
        return;
    }
    // For a JSON array object() gives an empty object, so both values below are empty strings and
    // the method goes on to the deciphering.
    const QJsonObject info = doc.object();
    const QString serverToken = info.value("token").toString();
    const QString cipher = info.value("rwpmkey").toString();
    qInfo() << "token length:" << serverToken.size() << ", rwpmkey length:" << cipher.size();

    const QByteArray key = appConfig()->getTokenReplyAesKey().toLatin1();
    const QByteArray iv = appConfig()->getTokenReplyAesIv().toLatin1();
    // Stored passwords use the same adapter call, but with 2 as the first argument and an empty
    // last one.
    const std::string plain = CKXSdkManager::m_pInstance->descryptPassword(
        1, cipher.toUtf8().constData(), key.constData(), iv.constData());
    qInfo() << "plain text bytes:" << plain.size();

    const QJsonDocument loginDoc =
        QJsonDocument::fromJson(QByteArray::fromStdString(plain), &error);
    // Text that is not JSON, for instance after deciphering with a key that does not match, ends
    // the attempt here. The launch arguments stay, unlike after a failed request.
    if (error.error != QJsonParseError::NoError) {
        qInfo() << "Failed to parse login info json";
        return;
    }
    const QString userName = loginDoc.object().value("username").toString();
    const QString password = loginDoc.object().value("password").toString();
    if (userName.isEmpty() || password.isEmpty()) {
        qWarning() << "Empty username or password";
        return;
    }
    // login() checks the status once more, since another sign-in may have started while the reply
    // was awaited. The last argument makes it use the link's port and transport.
    login(m_qstrTokenLoginServerAddress, userName, password, true);
}

// ---------------------------------------------------------------------------
// Stored passwords
// ---------------------------------------------------------------------------

void CLoginManager::setPasswd(int serviceType, QString password)
{
    // Stores the password for one deployment, in the secret store if that works, else in the
    // settings file. After either path only one of the two should hold an entry, which getPasswd()
    // relies on.
    qInfo() << "serviceType:" << serviceType;
    if (serviceType != enums::Enterprise && serviceType != enums::Cloud)
        return;
    const QByteArray key = appConfig()->getStoredPasswordKey().toLatin1();
    // Enciphered before the place is chosen, so neither the secret store nor the settings file
    // receives the plain password.
    const std::string encoded = CKXSdkManager::m_pInstance->encryptPassword(
        2, password.toUtf8().constData(), key.constData());
    const QString stored = QString::fromUtf8(encoded.c_str());
    if (CSecretStore::isAvailable() && CSecretStore::write(secretKeyOf(serviceType), stored)) {
        // The secret store holds it; the settings file keeps nothing.
        userConfig()->setPassword(serviceType, QString());
        return;
    }
    // An older entry in the secret store must not answer for this one.
    if (CSecretStore::isAvailable())
        CSecretStore::remove(secretKeyOf(serviceType));
    // Reached when the secret store is not available or refused the write.
    userConfig()->setPassword(serviceType, stored);
}

QString CLoginManager::getPasswd(int serviceType)
{
    qInfo() << "serviceType:" << serviceType;
    if (serviceType != enums::Enterprise && serviceType != enums::Cloud)
        return QString();
    // The settings file holds a password only when the last store went there
    // (a store into the secret store empties it), so it is the newer one.
    QString stored = userConfig()->getPassword(serviceType);
    // The secret store is asked only when the settings file has nothing. Whether a password was
    // found is judged by the string alone, not by the result of the read.
    if (stored.isEmpty() && CSecretStore::isAvailable())
        CSecretStore::read(secretKeyOf(serviceType), &stored);
    if (stored.isEmpty())
        return QString();
    const QByteArray key = appConfig()->getStoredPasswordKey().toLatin1();
    const std::string plain = CKXSdkManager::m_pInstance->descryptPassword(
        2, stored.toUtf8().constData(), key.constData(), "");
    return QString::fromUtf8(plain.c_str());
}

// Not the stored password but the one held in memory, from the last login() or setCurrentPasswd(),
// in plain text.
QString CLoginManager::getPasswd()
{
    qInfo();
    return m_qstrPassword;
}

// Updates the held password and the engine's copy, for example after a password change. Nothing is
// stored here; a later onLoginSucceed() of a password sign-in saves the held value. The second
// argument tells the engine whether the sign-in used an SSO domain.
void CLoginManager::setCurrentPasswd(QString password)
{
    qInfo();
    m_qstrPassword = password;
    CKXSdkManager::m_pInstance->updateLoginPassword(password.toUtf8().constData(),
                                                    !m_qstrSsoDomain.isEmpty());
}

} // namespace models
} // namespace kx_app
