#include "views/main/coordinatorservices.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>

#include "engine/kxsdkmanager.h"

#if __has_include("models/loginmanager.h") && __has_include("models/callcontroller.h")
#define KX_HAVE_MODELS 1
#include "models/callcontroller.h"
#include "models/eloginmanager.h"
#include "models/loginmanager.h"
#include "models/modeltypes.h"
#endif

#if __has_include("views/common/modualdlgsmanager.h")
#define KX_HAVE_MODUAL_DLGS_MANAGER 1
#include "views/common/modualdlgsmanager.h"
#endif

namespace kx_app::views {

using kx_app::models::CKXSdkManager;

namespace {

#ifdef KX_HAVE_MODELS
using kx_app::models::CCallController;
using kx_app::models::CELoginManager;
using kx_app::models::CLoginManager;
namespace enums = kx_app::models::enums;
#endif

class CProgramServices : public CCoordinatorServices
{
public:
#ifdef KX_HAVE_MODELS
    QObject *loginManager() override { return CLoginManager::getInstance(); }
    QObject *callController() override { return CCallController::getInstance(); }
    void initKXSdkManagerInstance() override { CLoginManager::getInstance()->initKXSdkManagerInstance(); }
    void initializeLogin() override { CLoginManager::getInstance()->initialize(); }
    void tryAutoLogin() override { CLoginManager::getInstance()->tryAutoLogin(); }
    bool login(const QString &server, const QString &user, const QString &password) override
    {
        return CLoginManager::getInstance()->login(server, user, password, false);
    }
    int loginStatus() const override { return CLoginManager::getInstance()->getLoginStatus(); }
    void onLoggingInFailed(bool forceLogout) override
    {
        CLoginManager::getInstance()->onLoggingInFailed(forceLogout);
    }
    void logout() override { CLoginManager::getInstance()->logout(); }
    void setServiceType(int serviceType) override
    {
        CLoginManager::getInstance()->setServiceType(static_cast<enums::ServiceType>(serviceType));
    }
    void loginByToken(const QString &server, const QString &protocol, int port,
                      const QString &token) override
    {
        CLoginManager::getInstance()->loginByToken(server, protocol, port, token);
    }
    bool urlContactModeLogin() override { return CLoginManager::getInstance()->urlContactModeLogin(); }
    void anonymousJoinConference(bool useHttps, const QString &server, int port,
                                 const QString &number, const QString &password, bool cameraOn,
                                 bool micOn, int nameType) override
    {
        CLoginManager::getInstance()->anonymousJoinConference(useHttps, server, port, number,
                                                              password, cameraOn, micOn, nameType);
    }
    int callStatus() const override { return CCallController::getInstance()->m_callStatus; }
    int previousCallStatus() const override
    {
        return CCallController::getInstance()->m_previousCallStatus;
    }
    int previousCallType() const override { return CCallController::getInstance()->m_previousCallType; }
    QString confNumber() const override { return CCallController::getInstance()->m_qstrConfNumber; }
    int contentStreamStatus() const override
    {
        return CCallController::getInstance()->getContentStreamStatus();
    }
    void setCallStatus(int status) override
    {
        CCallController::getInstance()->setCallStatus(static_cast<enums::CallStatus>(status));
    }
    void leaveConf() override { CCallController::getInstance()->leaveConf(); }
    void setMicCameraFromConfig() override { CCallController::getInstance()->setMicCameraFromConfig(); }
    void joinConf(const QString &number, const QString &displayName, const QString &password,
                  int callType, int nameType) override
    {
        CCallController::getInstance()->joinConf(number, displayName, password, callType, nameType);
    }
    void releaseMessaging() override { CELoginManager::releaseinstance(); }
#else
    // Without the models the program has no sign-in or calls: nobody is signed
    // in and no call runs.
    void initKXSdkManagerInstance() override { CKXSdkManager::initInstance(); }
    void initializeLogin() override { qWarning() << "no sign-in model"; }
    void tryAutoLogin() override {}
    bool login(const QString &, const QString &, const QString &) override { return false; }
    int loginStatus() const override { return 0; }
    void onLoggingInFailed(bool) override {}
    void logout() override {}
    void setServiceType(int) override {}
    void loginByToken(const QString &, const QString &, int, const QString &) override {}
    bool urlContactModeLogin() override { return false; }
    void anonymousJoinConference(bool, const QString &, int, const QString &, const QString &,
                                 bool, bool, int) override
    {
    }
    int callStatus() const override { return 0; }
    int previousCallStatus() const override { return 0; }
    int previousCallType() const override { return 0; }
    QString confNumber() const override { return QString(); }
    int contentStreamStatus() const override { return 0; }
    void setCallStatus(int) override {}
    void leaveConf() override {}
    void setMicCameraFromConfig() override {}
    void joinConf(const QString &, const QString &, const QString &, int, int) override {}
    void releaseMessaging() override {}
#endif
    QObject *sdkManager() override { return static_cast<CKXSdkManager *>(CKXSdkManager::m_pInstance); }
    void engineLogout() override { CKXSdkManager::m_pInstance->logout(); }
    void releaseFrame(kx::engine::KXFrame &frame) override
    {
        CKXSdkManager::m_pInstance->releaseFrame(frame);
    }
    void releaseEngine() override { CKXSdkManager::releaseInstance(); }
    void closeAllModualDlgs(bool alertsOnly) override
    {
#ifdef KX_HAVE_MODUAL_DLGS_MANAGER
        CModualDlgsManager::closeAllModualDlgs(alertsOnly);
#else
        // Until the dialog closer exists: reject stacked modal dialogs.
        while (auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dlg->reject();
#endif
    }
};

} // namespace

CCoordinatorServices *defaultCoordinatorServices()
{
    static CProgramServices *services = new CProgramServices;
    return services;
}

} // namespace kx_app::views
