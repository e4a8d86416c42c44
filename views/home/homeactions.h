#pragma once

#include <QString>

#include "engine/kxmetatypes.h"

class QWidget;

namespace kx_app::models {
class CCallController;
class CKXSdkManagerRef;
class CLoginManager;
} // namespace kx_app::models

namespace kx_app::views {

// What the home window and its dialogs ask of the call controller, the
// sign-in model and the engine adapter. The program's actions work on the
// models they are made with (CProgramHomeActions); window tests hand in their
// own to record the calls.
class CHomeActions
{
public:
    virtual ~CHomeActions() = default;

    virtual void setMicCameraFromConfig() = 0;
    virtual void joinConf(const QString &number, const QString &displayName, const QString &password,
                          int callType, int nameType) = 0;
    virtual void launchConf(const QString &number, const QString &displayName, int callType,
                            int nameType) = 0;
    virtual bool enableMic(bool on) = 0;
    virtual bool enableCamera(bool on) = 0;
    virtual void setAudioModeFlag(bool audioOnly) = 0;
    virtual void setP2pName(const QString &name) = 0;
    virtual void setP2pImage(const QString &url) = 0;
    virtual void anonymousJoinConference(bool useHttps, const QString &server, int port,
                                         const QString &number, const QString &password,
                                         bool cameraOn, bool micOn, int nameType) = 0;
    virtual void logout() = 0;
    virtual bool changeDisplayName(const QString &name) = 0;
    virtual bool uploadUserImage(const QString &path) = 0;
    virtual bool getUserInfo(kx::engine::KXUserInfo &info) = 0;
    virtual void openUrl(const QString &url) = 0;
    // Runs the password change window of the sign-in model modally over the parent.
    virtual void runPasswordChange(QWidget *parent, models::CLoginManager *login) = 0;
    // True from the join's start to the call's end: a page's join or call
    // request is not honoured then (the running call would be ended by it).
    virtual bool callUnderWay() const = 0;
};

// The program's actions over the call model, the sign-in model and the engine
// adapter reference (the reference object itself, which outlives them) they
// are made with.
class CProgramHomeActions : public CHomeActions
{
public:
    CProgramHomeActions(models::CCallController *call, models::CLoginManager *login,
                        const models::CKXSdkManagerRef &engine);

    void setMicCameraFromConfig() override;
    void joinConf(const QString &number, const QString &displayName, const QString &password,
                  int callType, int nameType) override;
    void launchConf(const QString &number, const QString &displayName, int callType, int nameType) override;
    bool enableMic(bool on) override;
    bool enableCamera(bool on) override;
    void setAudioModeFlag(bool audioOnly) override;
    void setP2pName(const QString &name) override;
    void setP2pImage(const QString &url) override;
    void anonymousJoinConference(bool useHttps, const QString &server, int port, const QString &number,
                                 const QString &password, bool cameraOn, bool micOn, int nameType) override;
    void logout() override;
    bool changeDisplayName(const QString &name) override;
    bool uploadUserImage(const QString &path) override;
    bool getUserInfo(kx::engine::KXUserInfo &info) override;
    void openUrl(const QString &url) override;
    void runPasswordChange(QWidget *parent, models::CLoginManager *login) override;
    bool callUnderWay() const override;

private:
    models::CCallController *const m_pCall;
    models::CLoginManager *const m_pLogin;
    const models::CKXSdkManagerRef &m_engine;
};

} // namespace kx_app::views
