#include "views/home/homeactions.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include "engine/kxsdkmanager.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "views/home/passwordchangehook.h"

namespace kx_app::views {

using models::CCallController;
using models::CLoginManager;

void CHomeActions::setMicCameraFromConfig()
{
    CCallController::getInstance()->setMicCameraFromConfig();
}

void CHomeActions::joinConf(const QString &number, const QString &displayName, const QString &password,
                            int callType, int nameType)
{
    CCallController::getInstance()->joinConf(number, displayName, password, callType, nameType);
}

void CHomeActions::launchConf(const QString &number, const QString &displayName, int callType, int nameType)
{
    CCallController::getInstance()->launchConf(number, displayName, callType, nameType);
}

bool CHomeActions::enableMic(bool on)
{
    return CCallController::getInstance()->enableMic(on);
}

bool CHomeActions::enableCamera(bool on)
{
    return CCallController::getInstance()->enableCamera(on);
}

void CHomeActions::setAudioModeFlag(bool audioOnly)
{
    CCallController::getInstance()->setAudioModeFlag(audioOnly);
}

void CHomeActions::setP2pName(const QString &name)
{
    CCallController::getInstance()->setP2pName(name);
}

void CHomeActions::setP2pImage(const QString &url)
{
    CCallController::getInstance()->setP2pImage(url);
}

void CHomeActions::anonymousJoinConference(bool useHttps, const QString &server, int port,
                                           const QString &number, const QString &password, bool cameraOn,
                                           bool micOn, int nameType)
{
    CLoginManager::getInstance()->anonymousJoinConference(useHttps, server, port, number, password, cameraOn,
                                                          micOn, nameType);
}

void CHomeActions::logout()
{
    // Signing out on purpose ends the automatic sign-in of the next start
    // (the General page's switch reads the same key); the account name stays
    // for the sign-in page.
    helpers::CUserConfigUtils::getInstance()->setRememberMe(false);
    CLoginManager::getInstance()->logout();
}

bool CHomeActions::changeDisplayName(const QString &name)
{
    return models::CKXSdkManager::m_pInstance->changeDisplayName(name);
}

bool CHomeActions::uploadUserImage(const QString &path)
{
    return models::CKXSdkManager::m_pInstance->uploadUserImage(QFile::encodeName(path).constData());
}

bool CHomeActions::getUserInfo(kx::engine::KXUserInfo &info)
{
    return models::CKXSdkManager::m_pInstance->getUserInfo(info);
}

void CHomeActions::openUrl(const QString &url)
{
    QDesktopServices::openUrl(QUrl(url));
}

void CHomeActions::runPasswordChange(QWidget *parent, models::CLoginManager *login)
{
    runPasswordChangeWindow(parent, login);
}

namespace {
CHomeActions *g_override = nullptr;
}

CHomeActions *homeActions()
{
    static CHomeActions process;
    return g_override ? g_override : &process;
}

void setHomeActions(CHomeActions *actions)
{
    g_override = actions;
}

} // namespace kx_app::views
