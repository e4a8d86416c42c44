#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "engine/kxmetatypes.h"

namespace kx_app::models {
class CCallController;
class CKXSdkManagerRef;
class CLoginManager;
} // namespace kx_app::models

namespace kx_app::views {

// What the window coordinator asks of the sign-in model, the call controller,
// the engine adapter, the messaging bridge and the modal dialog closer. The
// program's coordinator works on the models the composition root hands it
// (makeProgramServices); tests hand in their own to drive statuses and record
// calls.
class CCoordinatorServices
{
public:
    virtual ~CCoordinatorServices() = default;

    // The call model exists only once the engine adapter does (it connects to
    // the adapter when first made), so it comes later than the sign-in model:
    // the coordinator hands it on when it is initialised.
    virtual void setCallModel(models::CCallController *) {}

    // Signal sources for the connections made by initialize (may be null).
    virtual QObject *loginManager() { return nullptr; }
    virtual QObject *callController() { return nullptr; }
    virtual QObject *sdkManager() { return nullptr; }

    // Sign-in model. Status values are those of enums::LoginStatus.
    virtual void initKXSdkManagerInstance() = 0;
    virtual void initializeLogin() = 0;
    virtual void tryAutoLogin() = 0;
    virtual bool login(const QString &server, const QString &user, const QString &password) = 0;
    virtual int loginStatus() const = 0;
    virtual void onLoggingInFailed(bool forceLogout) = 0;
    virtual void logout() = 0;
    virtual void setServiceType(int serviceType) = 0;
    virtual void loginByToken(const QString &server, const QString &protocol, int port,
                              const QString &token) = 0;
    virtual bool urlContactModeLogin() = 0;
    virtual void anonymousJoinConference(bool useHttps, const QString &server, int port,
                                         const QString &number, const QString &password,
                                         bool cameraOn, bool micOn, int nameType) = 0;

    // Call controller. Status values are those of enums::CallStatus.
    virtual int callStatus() const = 0;
    virtual int previousCallStatus() const = 0;
    virtual int previousCallType() const = 0;
    virtual QString confNumber() const = 0;
    virtual int contentStreamStatus() const = 0;
    virtual void setCallStatus(int status) = 0;
    virtual void leaveConf() = 0;
    virtual void setMicCameraFromConfig() = 0;
    virtual void joinConf(const QString &number, const QString &displayName,
                          const QString &password, int callType, int nameType) = 0;

    // Engine adapter and messaging bridge.
    virtual void engineLogout() = 0;
    virtual void releaseFrame(kx::engine::KXFrame &frame) = 0;
    virtual void releaseMessaging() = 0;
    virtual void releaseEngine() = 0;

    // Deployment keys the dispatch reads each time.
    virtual bool specificToolbar4Qel() const;
    virtual bool showDialingNumber() const;

    // Rejects open modal dialogs before a prompt or the in-call window.
    virtual void closeAllModualDlgs(bool alertsOnly) = 0;
};

// The services of the running program over the sign-in model and the engine
// adapter reference the composition root holds; the call model follows with
// setCallModel. Until then the call statuses read as those of a call model
// with no call (idle, no content) and call operations do nothing.
std::unique_ptr<CCoordinatorServices> makeProgramServices(models::CLoginManager *login,
                                                          const models::CKXSdkManagerRef &engine);

} // namespace kx_app::views
