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

// What the meeting's content stream is doing (the call model's content-stream
// status). The records carry it as an int and the logs print the number, so
// it has no meta-object names.
enum ContentStatus {
    NoContent = 0,
    ReceivingContent = 1,    // another site shares its screen
    ReceivingWhiteboard = 2, // another site shares a whiteboard
    SendingContent = 3,      // this site shares its screen
    SendingWhiteboard = 4,   // this site shares a whiteboard
};

// The kind of call (the call model's call type), an int on the wire and in logs.
enum CallType {
    ConferenceCall = 0,
    PointToPointCall = 1,
    HotLineCall = 2, // what the engine reports for a connected call to a hot line
};

// This site shares its screen or a whiteboard.
constexpr bool isSendingContent(int status) { return status == SendingContent || status == SendingWhiteboard; }
// Another site shares its screen or a whiteboard.
constexpr bool isReceivingContent(int status) { return status == ReceivingContent || status == ReceivingWhiteboard; }
// Two parties and no pages: a point-to-point call or a hot line.
constexpr bool isTwoPartyCall(int callType) { return callType == PointToPointCall || callType == HotLineCall; }

} // namespace enums

} // namespace models
} // namespace kx_app
