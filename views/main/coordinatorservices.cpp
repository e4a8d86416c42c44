#include "views/main/coordinatorservices.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>

#include "engine/kxsdkmanager.h"
#include "helpers/appconfigutils.h"

#include "models/callcontroller.h"
#include "models/eloginmanager.h"
#include "models/loginmanager.h"
#include "models/modeltypes.h"
#include "views/common/modualdlgsmanager.h"

namespace kx_app::views {

using kx_app::models::CKXSdkManager;

namespace {

using kx_app::models::CCallController;
using kx_app::models::CELoginManager;
using kx_app::models::CLoginManager;
namespace enums = kx_app::models::enums;

class CProgramServices : public CCoordinatorServices
{
public:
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
    QObject *sdkManager() override { return static_cast<CKXSdkManager *>(CKXSdkManager::m_pInstance); }
    void engineLogout() override { CKXSdkManager::m_pInstance->logout(); }
    void releaseFrame(kx::engine::KXFrame &frame) override
    {
        CKXSdkManager::m_pInstance->releaseFrame(frame);
    }
    void releaseEngine() override { CKXSdkManager::releaseInstance(); }
    void closeAllModualDlgs(bool alertsOnly) override
    {
        CModualDlgsManager::closeAllModualDlgs(alertsOnly);
    }
};

} // namespace

bool CCoordinatorServices::specificToolbar4Qel() const
{
    return helpers::CAppConfigUtils::getInstance()->getSpecificToolbar4Qel();
}

bool CCoordinatorServices::showDialingNumber() const
{
    return helpers::CAppConfigUtils::getInstance()->getShowDialingNumber();
}

CCoordinatorServices *defaultCoordinatorServices()
{
    static CProgramServices *services = new CProgramServices;
    return services;
}

} // namespace kx_app::views
