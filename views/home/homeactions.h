#pragma once

#include <QString>

#include "engine/kxmetatypes.h"

class QWidget;

namespace kx_app::models { class CLoginManager; }

namespace kx_app::views {

// What the home window and its dialogs ask of the call controller, the
// sign-in model and the engine adapter. The program uses the process-wide
// objects; window tests hand in their own to record the calls.
class CHomeActions
{
public:
    virtual ~CHomeActions() = default;

    virtual void setMicCameraFromConfig();
    virtual void joinConf(const QString &number, const QString &displayName, const QString &password,
                          int callType, int nameType);
    virtual void launchConf(const QString &number, const QString &displayName, int callType,
                            int nameType);
    virtual bool enableMic(bool on);
    virtual bool enableCamera(bool on);
    virtual void setAudioModeFlag(bool audioOnly);
    virtual void setP2pName(const QString &name);
    virtual void setP2pImage(const QString &url);
    virtual void anonymousJoinConference(bool useHttps, const QString &server, int port,
                                         const QString &number, const QString &password,
                                         bool cameraOn, bool micOn, int nameType);
    virtual void logout();
    virtual bool changeDisplayName(const QString &name);
    virtual bool uploadUserImage(const QString &path);
    virtual bool getUserInfo(kx::engine::KXUserInfo &info);
    virtual void openUrl(const QString &url);
    // Runs the password change window of the sign-in model modally over the parent.
    virtual void runPasswordChange(QWidget *parent, models::CLoginManager *login);
};

// The actions in force (the process-wide ones unless a test set its own).
CHomeActions *homeActions();
// Null restores the process-wide actions.
void setHomeActions(CHomeActions *actions);

} // namespace kx_app::views
