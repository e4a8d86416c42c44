/*
 * Connects the coordinator's service interface to the running models: sign-in calls go to the
 * login manager, call operations to the call controller, logout and frame release to the engine
 * adapter. The login manager and the engine reference are fixed at construction, while the call
 * controller arrives later through setCallModel. Releasing messaging or the engine and closing
 * modal dialogs go through static functions of their classes, not through a stored object.
 */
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
using kx_app::models::CKXSdkManagerRef;

namespace {

using kx_app::models::CCallController;
using kx_app::models::CELoginManager;
using kx_app::models::CLoginManager;
namespace enums = kx_app::models::enums;

class CProgramServices : public CCoordinatorServices
{
public:
    CProgramServices(CLoginManager *login, const CKXSdkManagerRef &engine) : m_login(login), m_engine(engine) {}

    void setCallModel(CCallController *call) override { m_call = call; }

    QObject *loginManager() override { return m_login; }
    QObject *callController() override { return m_call; }
    void initKXSdkManagerInstance() override { m_login->initKXSdkManagerInstance(); }
    void initializeLogin() override { m_login->initialize(); }
    void tryAutoLogin() override { m_login->tryAutoLogin(); }
    bool login(const QString &server, const QString &user, const QString &password) override
    {
        return m_login->login(server, user, password, false);
    }
    int loginStatus() const override { return m_login->getLoginStatus(); }
    void onLoggingInFailed(bool forceLogout) override { m_login->onLoggingInFailed(forceLogout); }
    void logout() override { m_login->logout(); }
    void setServiceType(int serviceType) override
    {
        // The cast does no range check, so the caller must pass a number that is a valid
        // enums::ServiceType.
        m_login->setServiceType(static_cast<enums::ServiceType>(serviceType));
    }
    void loginByToken(const QString &server, const QString &protocol, int port,
                      const QString &token) override
    {
        m_login->loginByToken(server, protocol, port, token);
    }
    bool urlContactModeLogin() override { return m_login->urlContactModeLogin(); }
    void anonymousJoinConference(bool useHttps, const QString &server, int port,
                                 const QString &number, const QString &password, bool cameraOn,
                                 bool micOn, int nameType) override
    {
        m_login->anonymousJoinConference(useHttps, server, port, number, password, cameraOn, micOn, nameType);
    }
    // Without a call model the getters answer with neutral values: Idle for both statuses, 0 for
    // type and content, and an empty conference number. The coordinator can therefore ask at any
    // time.
    int callStatus() const override { return m_call ? m_call->m_callStatus : enums::Idle; }
    int previousCallStatus() const override { return m_call ? m_call->m_previousCallStatus : enums::Idle; }
    int previousCallType() const override { return m_call ? m_call->m_previousCallType : 0; }
    QString confNumber() const override { return m_call ? m_call->m_qstrConfNumber : QString(); }
    int contentStreamStatus() const override { return m_call ? m_call->getContentStreamStatus() : 0; }
    void setCallStatus(int status) override
    {
        if (m_call)
            m_call->setCallStatus(static_cast<enums::CallStatus>(status));
    }
    void leaveConf() override
    {
        if (m_call)
            m_call->leaveConf();
    }
    void setMicCameraFromConfig() override
    {
        if (m_call)
            m_call->setMicCameraFromConfig();
    }
    void joinConf(const QString &number, const QString &displayName, const QString &password,
                  int callType, int nameType) override
    {
        if (m_call)
            m_call->joinConf(number, displayName, password, callType, nameType);
    }
    void releaseMessaging() override { CELoginManager::releaseinstance(); }
    // The cast first turns the reference object into a plain adapter pointer, which then converts
    // to the QObject base that signal connections need.
    QObject *sdkManager() override { return static_cast<CKXSdkManager *>(m_engine); }
    void engineLogout() override { m_engine->logout(); }
    void releaseFrame(kx::engine::KXFrame &frame) override { m_engine->releaseFrame(frame); }
    void releaseEngine() override { CKXSdkManager::releaseInstance(); }
    void closeAllModualDlgs(bool alertsOnly) override
    {
        CModualDlgsManager::closeAllModualDlgs(alertsOnly);
    }

private:
    CLoginManager *const m_login;
    // Held by reference, not copied, so the caller's CKXSdkManagerRef must outlive this object.
    const CKXSdkManagerRef &m_engine;
    // Not owned here. It stays null until setCallModel runs, so each use has to test it first.
    CCallController *m_call = nullptr;
};

} // namespace

// Defined in the base class, so CProgramServices inherits it and another implementation may
// override it. The configuration is asked on each call and nothing is cached here.
bool CCoordinatorServices::specificToolbar4Qel() const
{
    return helpers::CAppConfigUtils::getInstance()->getSpecificToolbar4Qel();
}

bool CCoordinatorServices::showDialingNumber() const
{
    return helpers::CAppConfigUtils::getInstance()->getShowDialingNumber();
}

// The caller owns the returned object but keeps ownership of the login manager, which must not be
// null because calls are forwarded to it without a test.
std::unique_ptr<CCoordinatorServices> makeProgramServices(models::CLoginManager *login,
                                                          const models::CKXSdkManagerRef &engine)
{
    return std::make_unique<CProgramServices>(login, engine);
}

} // namespace kx_app::views
