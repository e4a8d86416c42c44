/*
 * Lets tests drive the window coordinator with chosen sign-in and call states. A test sets the
 * public fields, hands the object to a coordinator, triggers one of its slots and then reads
 * `calls`, where requested operations are appended as text in order of arrival. Status queries
 * just return the fields and are not recorded. A few operations also move the state, so a later
 * query by the coordinator sees their effect.
 */
#pragma once

// A stand-in for the models behind the window coordinator: statuses the test
// sets, and a record of every operation the coordinator asks for.

#include <QStringList>

#include <functional>

#include "views/main/coordinatorservices.h"

namespace coordtest {

// Tests cast these numbers to kx_app::models::enums::LoginStatus when they invoke slots, so the
// values must stay equal to that enum's.
enum LoginStatus { NotLogin = 0, LoggedIn = 1, LoggingIn = 2, LoginFailed = 3, AnonymousLoggedIn = 4, AnonymousLoggingIn = 5 };
// Cast to the models' CallStatus in the same way. The numbers also appear in recorded text:
// setCallStatus(8) means Ended.
enum CallStatus { Idle = 0, Joining = 1, Calling = 2, IncomingP2p = 3, IncomingConf = 4, Connected = 5, OnHold = 6, Transferring = 7, Ended = 8, WaitingForPeer = 9 };

class FakeServices : public kx_app::views::CCoordinatorServices
{
public:
    int loginState = NotLogin;
    int call = Idle;
    int previousCall = Idle;
    int previousCallTypeValue = 0;
    int content = 0;
    QString conf;
    bool qel = false;
    bool dialingNumber = true;
    // Tests compare these entries literally, so a changed format breaks their expectations.
    QStringList calls;
    // Frames handed back to the engine, by key.
    QList<qint64> releasedFrameKeys;
    // Optional hook, run after the frame's key is recorded; when empty, the key is all that is
    // kept.
    std::function<void(kx::engine::KXFrame &)> onRelease;

    void initKXSdkManagerInstance() override { calls << "initKXSdkManagerInstance"; }
    void initializeLogin() override { calls << "initializeLogin"; }
    void tryAutoLogin() override { calls << "tryAutoLogin"; }
    // The third argument is left out of the record, and the call reports success whatever it is
    // given.
    bool login(const QString &s, const QString &u, const QString &) override
    {
        calls << QString("login(%1,%2)").arg(s, u);
        return true;
    }
    int loginStatus() const override { return loginState; }
    // Either value of force leads to LoginFailed; the flag shows only in the record.
    void onLoggingInFailed(bool force) override
    {
        calls << QString("onLoggingInFailed(%1)").arg(force ? "true" : "false");
        loginState = LoginFailed;
    }
    void logout() override
    {
        calls << "logout";
        loginState = NotLogin;
    }
    void setServiceType(int t) override { calls << QString("setServiceType(%1)").arg(t); }
    void loginByToken(const QString &s, const QString &p, int port, const QString &) override
    {
        calls << QString("loginByToken(%1,%2,%3)").arg(s, p).arg(port);
    }
    bool urlContactModeLogin() override
    {
        calls << "urlContactModeLogin";
        return true;
    }
    void anonymousJoinConference(bool https, const QString &s, int port, const QString &n,
                                 const QString &pwd, bool cam, bool mic, int nameType) override
    {
        // The boolean arguments print as 1 or 0 here, not as true or false.
        calls << QString("anonymousJoinConference(%1,%2,%3,%4,%5,%6,%7,%8)")
                     .arg(https).arg(s).arg(port).arg(n, pwd).arg(cam).arg(mic).arg(nameType);
    }
    int callStatus() const override { return call; }
    int previousCallStatus() const override { return previousCall; }
    int previousCallType() const override { return previousCallTypeValue; }
    QString confNumber() const override { return conf; }
    int contentStreamStatus() const override { return content; }
    void setCallStatus(int s) override
    {
        // The old status moves to previousCall before it is overwritten: Joining (1) followed by a
        // request for 8 leaves previousCall 1 and call 8.
        calls << QString("setCallStatus(%1)").arg(s);
        previousCall = call;
        call = s;
    }
    // Leaves `call` untouched, so a test that needs the call to end sets Ended itself.
    void leaveConf() override { calls << "leaveConf"; }
    void setMicCameraFromConfig() override { calls << "setMicCameraFromConfig"; }
    void joinConf(const QString &n, const QString &d, const QString &p, int callType, int nameType) override
    {
        calls << QString("joinConf(%1,%2,%3,%4,%5)").arg(n, d, p).arg(callType).arg(nameType);
    }
    void engineLogout() override { calls << "engineLogout"; }
    void releaseFrame(kx::engine::KXFrame &frame) override
    {
        releasedFrameKeys << kx::engine::kxFrameKey(frame);
        if (onRelease)
            onRelease(frame);
    }
    void releaseMessaging() override { calls << "releaseMessaging"; }
    void releaseEngine() override { calls << "releaseEngine"; }
    bool specificToolbar4Qel() const override { return qel; }
    bool showDialingNumber() const override { return dialingNumber; }
    void closeAllModualDlgs(bool alertsOnly) override
    {
        calls << QString("closeAllModualDlgs(%1)").arg(alertsOnly ? "true" : "false");
    }
};

} // namespace coordtest
