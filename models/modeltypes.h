#pragma once

// Status values and records the sign-in and call models publish in their
// signals; the views switch on them.

#include <QMetaType>
#include <QObject>

#include <cstdint>
#include <string>

namespace kx_app {
namespace models {
namespace enums {
Q_NAMESPACE

// The enumerator names are also the texts stored in the user key "LoginStatus".
enum LoginStatus {
    NotLogin = 0,
    LoggedIn = 1,
    LoggingIn = 2,
    LoginFailed = 3,
    AnonymousLoggedIn = 4,
    AnonymousLoggingIn = 5,
};
Q_ENUM_NS(LoginStatus)

// Names are the texts of the user key "ServiceType".
enum ServiceType {
    None = 0,
    Enterprise = 1, // private deployment
    Cloud = 2,      // public deployment
};
Q_ENUM_NS(ServiceType)

// The sign-in step; each value selects one page of the sign-in window.
enum LoginProgress {
    SelectServiceType = 0,
    EnterpriseOptions = 1,
    EnterpriseLogin = 2,
    EnterpriseJoinConf = 3,
    EnterpriseSsoLogin = 4,
    CloudOptions = 5,
    CloudLogin = 6,
    CloudJoinConf = 7,
    CloudSsoLogin = 8,
    AdvancedSettings = 9,
    WechatBind = 10,
    ReservedPage = 11,
    EnterpriseTwoFactorAuth = 12,
    CloudTwoFactorAuth = 13,
    EnterpriseChangePassword = 14,
    CloudChangePassword = 15,
    EnterpriseGraphicAuth = 16,
    CloudGraphicAuth = 17,
};
Q_ENUM_NS(LoginProgress)

enum CallStatus {
    Idle = 0,
    Joining = 1,
    Calling = 2,
    IncomingP2pCall = 3,
    IncomingConfCall = 4,
    Connected = 5,
    OnHold = 6,
    Transferring = 7,
    Ended = 8,
    WaitingForPeer = 9,
};
Q_ENUM_NS(CallStatus)

} // namespace enums

namespace structs {

// One change of the content-stream status: 0 none, 1 another site's screen,
// 2 another site's whiteboard, 3 the local screen, 4 the local whiteboard.
struct CContentStreamInfo
{
    CContentStreamInfo() = default;
    CContentStreamInfo(int previous, int current, const std::string &name, uint64_t deviceId)
        : previousStatus(previous), status(current), senderName(name), senderDeviceId(deviceId)
    {
    }

    int32_t previousStatus = 0;
    int32_t status = 0;
    std::string senderName;
    uint64_t senderDeviceId = 0;
};

} // namespace structs

// Registers the types above for queued delivery and signal spies (idempotent).
void registerModelMetaTypes();

} // namespace models
} // namespace kx_app

Q_DECLARE_METATYPE(kx_app::models::structs::CContentStreamInfo)
