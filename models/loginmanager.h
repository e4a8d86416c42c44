#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <string>

#include "engine/kxmetatypes.h"
#include "models/modeltypes.h"

class QNetworkReply;

namespace kx_app {
namespace models {

class CCallController;

// The sign-in model: owns the sign-in status, the sign-in step that selects the
// page of the sign-in window and the service type; performs every kind of
// sign-in the video engine offers and keeps the signed-in user. Everything runs
// on the GUI thread; the blocking engine sign-in calls run as one-shot jobs on
// the global thread pool and their outcome comes back as engine events.
class CLoginManager : public QObject
{
    Q_OBJECT

public:
    // The one instance, created on first use (after the application object).
    static CLoginManager *getInstance();

    // The call model that follows this sign-in model; it tells this model of
    // itself when it is made. An anonymous join and the engine's set-up go
    // through it.
    void setCallModel(CCallController *call) { m_pCall = call; }

    // --- start-up ------------------------------------------------------------
    void initKXSdkManagerInstance();
    void initialize();
    void initStatusAndParameters();
    void initSdk();

    // --- sign-ins ---------------------------------------------------------------
    bool canAutoLogin();
    void tryAutoLogin();
    bool login(QString serverAddress, QString userName, QString password, bool isExternalLoginMode);
    bool loginByConfig(int serviceType);
    void loginByToken(QString serverAddress, QString protocol, int port, QString token);
    void loginGetVerificationCode(QString phoneNumber);
    bool loginPhoneNumber(QString phoneNumber, QString verificationCode);
    bool loginWechat();
    void setWechatAuthInfo(QString json);
    bool loginLinkdood(QString token, QString appId);
    void anonymousJoinConference(bool useHttps, QString serverAddress, int port, QString confNumber,
                                 QString password, bool enableCamera, bool enableMic,
                                 int confNameType);
    bool urlContactModeLogin();
    void logout();
    void onLoggingInFailed(bool forceLogout);
    void updateLoginToken();

    // --- stored passwords ---------------------------------------------------------
    QString getPasswd(int serviceType);
    QString getPasswd();
    void setPasswd(int serviceType, QString password);
    void setCurrentPasswd(QString password);

    // --- own picture ------------------------------------------------------------
    QString getLoggedInUserAvatarPath();
    void downloadLoginUserAvatar();

    // --- setters ----------------------------------------------------------------
    void setLoginStatus(enums::LoginStatus status);
    void setLoginProgress(enums::LoginProgress progress);
    void setServiceType(enums::ServiceType serviceType);
    void setDisplayName(QString displayName);
    void setIsRegistered(bool isRegistered);
    void setAvatarDownloadedOk(bool bOk);

    // Plain getters for the views.
    enums::LoginStatus getLoginStatus() const { return m_loginStatus; }
    enums::LoginProgress getLoginProgress() const { return m_loginProgress; }
    enums::ServiceType getServiceType() const { return m_serviceType; }
    const kx::engine::KXUserInfo &getUserInfo() const { return m_userInfo; }
    QString getDisplayName() const { return m_qstrDisplayName; }
    bool isAvatarDownloadedOk() const { return m_bAvatarDownloadedOk; }

    // The views read these directly.
    enums::LoginStatus m_loginStatus = enums::NotLogin;
    enums::LoginStatus m_previousLoginStatus = enums::NotLogin;
    enums::LoginProgress m_loginProgress = enums::SelectServiceType;
    enums::LoginProgress m_previousLoginProgress = enums::SelectServiceType;
    enums::ServiceType m_serviceType = enums::None;
    QString m_qstrServerAddress;
    qint32 m_iPort = 0;
    bool m_bUseHttps = false;
    bool m_bIsRegistered = false;
    bool m_bPreviousIsRegistered = false;
    kx::engine::KXUserInfo m_userInfo;
    QString m_qstrDisplayName;
    bool m_bAvatarDownloadedOk = false;
    bool m_bIsExternalLoginMode = false;
    QString m_qstrSsoDomain;
    QString m_qstrTokenLoginServerAddress;
    bool m_bTokenLoginUseHttps = false;
    qint32 m_iTokenLoginPort = 0;
    QString m_qstrWechatAppId;
    QString m_qstrWechatCode;
    QString m_qstrAuthCodeRequestId;
    bool m_bBindWechatAfterLogin = false;
    bool m_isWechatLoginMode = false;
    bool m_isMessageLoginMode = false;
    bool m_isLinkdoodLoginMode = false;
    QString m_qstrPhoneNumber;

    static const char *const kRootCaFileName;     // "rootca.pem"
    static const char *const kAudioModePicture;   // relative to the program folder
    static const char *const kAiModuleFolder;     // "aimodule"
    static const char *const kDefaultAvatar;      // resource of a signed-in user without picture
    static const char *const kTokenLoginUrl;      // token sign-in request template

signals:
    void loginStatusChanged(kx_app::models::enums::LoginStatus status);
    void loginProgressChanged(kx_app::models::enums::LoginProgress progress);
    void serviceTypeChanged(kx_app::models::enums::ServiceType serviceType);
    void sigDisplayNameChanged();
    void sigLoginTokenChanged();
    void sigAvatarDownloadedOk();
    void sigIsRegisteredChanged(bool isRegistered);

public slots:
    void onWarn(kx::engine::KXWarn warn);
    void onLoginSucceed(kx::engine::KXUserInfo user);
    void onRegister(bool registered);
    void onDownloadUserImageComplete(std::string szPath);
    void onSlotGetTokenLoginInfoFinised(QNetworkReply *reply);

private slots:
    void onVerificationCodeRequested(QString requestId);

private:
    CLoginManager();
    ~CLoginManager() override;

    void updateValidDisplayName();
    bool isSignInAllowed() const;
    // "RememberMe" is set and the user did not sign out on purpose last time.
    bool automaticSignInWanted() const;
    // isSignInAllowed, logging the refusal of an account, SMS or third-party sign-in.
    bool acceptsAccountSignIn() const;
    // WeChat and Linkdood: status, transport and the engine's third-party sign-in on the pool.
    void startThirdPartySignIn(const char *party, const QString &appId, const QString &code);
    CCallController *callModel();

    QNetworkReply *m_pTokenLoginReply = nullptr;
    // Made on first use, as the call model's (see there).
    QNetworkAccessManager *networkAccess();
    std::unique_ptr<QNetworkAccessManager> m_networkAccessManager;
    QString m_qstrPassword; // plain, in memory only
    bool m_adapterConnected = false;
    CCallController *m_pCall = nullptr;
    // The kind of the sign-in last started: a late engine answer to an
    // account sign-in the model gave up on leaves the engine signed in.
    enum class SignInKind { None, Account, Anonymous };
    SignInKind m_lastSignInKind = SignInKind::None;
    // Answers the engine's success for a sign-in that already ended; true when
    // the success was set aside.
    bool setAsideLateSuccess();
};

} // namespace models
} // namespace kx_app
