#pragma once

// The home window and its dialogs are handed what they ask of the models by
// whoever makes them (the window coordinator in the program). Windows a test
// makes get homeActions(): each request goes to the recording actions alive at
// that moment (a test may start recording after the window exists), otherwise
// to the program's actions over the process's models.

#include "engine/kxsdkmanager.h"
#include "models/callcontroller.h"
#include "signinmodel.h"
#include "views/home/homeactions.h"

namespace vymtest {

namespace detail {

inline kx_app::views::CHomeActions *&recordingTarget()
{
    static kx_app::views::CHomeActions *target = nullptr;
    return target;
}

class ForwardingHomeActions : public kx_app::views::CHomeActions
{
public:
    void setMicCameraFromConfig() override { target()->setMicCameraFromConfig(); }
    void joinConf(const QString &number, const QString &displayName, const QString &password, int callType,
                  int nameType) override
    {
        target()->joinConf(number, displayName, password, callType, nameType);
    }
    void launchConf(const QString &number, const QString &displayName, int callType, int nameType) override
    {
        target()->launchConf(number, displayName, callType, nameType);
    }
    bool enableMic(bool on) override { return target()->enableMic(on); }
    bool enableCamera(bool on) override { return target()->enableCamera(on); }
    void setAudioModeFlag(bool audioOnly) override { target()->setAudioModeFlag(audioOnly); }
    void setP2pName(const QString &name) override { target()->setP2pName(name); }
    void setP2pImage(const QString &url) override { target()->setP2pImage(url); }
    void anonymousJoinConference(bool useHttps, const QString &server, int port, const QString &number,
                                 const QString &password, bool cameraOn, bool micOn, int nameType) override
    {
        target()->anonymousJoinConference(useHttps, server, port, number, password, cameraOn, micOn, nameType);
    }
    void logout() override { target()->logout(); }
    bool changeDisplayName(const QString &name) override { return target()->changeDisplayName(name); }
    bool uploadUserImage(const QString &path) override { return target()->uploadUserImage(path); }
    bool getUserInfo(kx::engine::KXUserInfo &info) override { return target()->getUserInfo(info); }
    void openUrl(const QString &url) override { target()->openUrl(url); }
    void runPasswordChange(QWidget *parent, kx_app::models::CLoginManager *login) override
    {
        target()->runPasswordChange(parent, login);
    }
    bool callUnderWay() const override { return target()->callUnderWay(); }

private:
    static kx_app::views::CHomeActions *target()
    {
        if (kx_app::views::CHomeActions *recording = recordingTarget())
            return recording;
        static kx_app::views::CProgramHomeActions program(kx_app::models::CCallController::getInstance(),
                                                          signInModel(), kx_app::models::CKXSdkManager::m_pInstance);
        return &program;
    }
};

} // namespace detail

inline kx_app::views::CHomeActions *homeActions()
{
    static detail::ForwardingHomeActions forwarding;
    return &forwarding;
}

// Null goes back to the program's actions.
inline void setRecordingHomeActions(kx_app::views::CHomeActions *actions)
{
    detail::recordingTarget() = actions;
}

} // namespace vymtest
