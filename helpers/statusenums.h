#pragma once

// The sign-in, service, sign-in step and call statuses: one definition for the
// whole program. They live below the models because the application shell
// reads the stored sign-in status of a running instance (a second instance's
// hand-over) before any model exists. The namespace stays the models' one:
// the enumerator names are stored and logged under it.

#include <QMetaType>
#include <QObject>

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

} // namespace models
} // namespace kx_app
