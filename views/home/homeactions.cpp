/*
 * Forwards the requests of the home window and its dialogs to the models that carry them out:
 * calls go to the call controller, signing in and out to the sign-in model, profile data to the
 * engine. The object keeps no state beyond the three references it was made with. Two methods add
 * something of their own, logout and callUnderWay.
 */
#include "views/home/homeactions.h"
#include "views/main/maindlgmanager.h"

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
using models::CKXSdkManagerRef;
using models::CLoginManager;

CProgramHomeActions::CProgramHomeActions(CCallController *call, CLoginManager *login,
                                         const CKXSdkManagerRef &engine)
    : m_pCall(call), m_pLogin(login), m_engine(engine)
{
}

void CProgramHomeActions::setMicCameraFromConfig()
{
    m_pCall->setMicCameraFromConfig();
}

// The two type codes pass through unchanged. The home window sends 0 and 1 for a meeting number,
// and 1 and 1 for a person-to-person call, where the number is the user id.
void CProgramHomeActions::joinConf(const QString &number, const QString &displayName,
                                   const QString &password, int callType, int nameType)
{
    m_pCall->joinConf(number, displayName, password, callType, nameType);
}

// For an instant meeting the home window passes an empty number.
void CProgramHomeActions::launchConf(const QString &number, const QString &displayName, int callType,
                                     int nameType)
{
    m_pCall->launchConf(number, displayName, callType, nameType);
}

bool CProgramHomeActions::enableMic(bool on)
{
    return m_pCall->enableMic(on);
}

bool CProgramHomeActions::enableCamera(bool on)
{
    return m_pCall->enableCamera(on);
}

void CProgramHomeActions::setAudioModeFlag(bool audioOnly)
{
    m_pCall->setAudioModeFlag(audioOnly);
}

void CProgramHomeActions::setP2pName(const QString &name)
{
    m_pCall->setP2pName(name);
}

void CProgramHomeActions::setP2pImage(const QString &url)
{
    m_pCall->setP2pImage(url);
}

// This join goes through the sign-in model, unlike joinConf, which goes to the call controller.
void CProgramHomeActions::anonymousJoinConference(bool useHttps, const QString &server, int port,
                                                  const QString &number, const QString &password,
                                                  bool cameraOn, bool micOn, int nameType)
{
    m_pLogin->anonymousJoinConference(useHttps, server, port, number, password, cameraOn, micOn, nameType);
}

void CProgramHomeActions::logout()
{
    // Signing out on purpose ends the automatic sign-in of the next start; the
    // General page's switch keeps what the user chose, and the account name
    // stays for the sign-in page.
    helpers::CUserConfigUtils::getInstance()->setSignedOutOnPurpose(true);
    // The flag above is stored first, so it is already set when the model begins to sign out.
    m_pLogin->logout();
}

bool CProgramHomeActions::changeDisplayName(const QString &name)
{
    return m_engine->changeDisplayName(name);
}

bool CProgramHomeActions::uploadUserImage(const QString &path)
{
    // The engine gets the path in the platform's file name encoding. The encoded bytes are a
    // temporary that lives only until this call returns.
    return m_engine->uploadUserImage(QFile::encodeName(path).constData());
}

bool CProgramHomeActions::getUserInfo(kx::engine::KXUserInfo &info)
{
    return m_engine->getUserInfo(info);
}

void CProgramHomeActions::openUrl(const QString &url)
{
    QDesktopServices::openUrl(QUrl(url));
}

void CProgramHomeActions::runPasswordChange(QWidget *parent, models::CLoginManager *login)
{
    // Uses the sign-in model given by the caller, not the stored one; only the engine comes from
    // this object.
    runPasswordChangeWindow(parent, login, m_engine);
}

bool CProgramHomeActions::callUnderWay() const
{
    // The coordinator's rule for a call under way, which also keeps its own
    // join and the launch links off a running call.
    return CMainDlgManager::isInCall(m_pCall->getCallStatus());
}

} // namespace kx_app::views
