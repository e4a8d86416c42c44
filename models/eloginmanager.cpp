#include "models/eloginmanager.h"
#include "app/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QtDebug>

#include "engine/kxsdkmanager.h"
#include "helpers/userconfigutils.h"
#include "models/loginmanager.h"
#include "models/mirelmanager.h"

namespace kx_app {
namespace models {

using namespace em::engine;

CELoginManager *CELoginManager::getInstance()
{
    // Lives until the process ends; the exit path releases the bridge, not this.
    static CELoginManager *instance = new CELoginManager;
    return instance;
}

CELoginManager::CELoginManager()
{
    m_joinRetryTimer.setSingleShot(true);
    connect(&m_joinRetryTimer, &QTimer::timeout, this, &CELoginManager::slot_joinNewConversation);
}

void CELoginManager::initialize(CLoginManager *login)
{
    qInfo();
    CELoginManager *self = getInstance();
    self->m_pLogin = login;
    qInfo() << "initMirelManagerInstance";
    CMirelManager::initInstance();
    CMirelManager *m = CMirelManager::m_pInstance;
    const QString dataPath = helpers::CUserConfigUtils::getEmDataPath();
    const QByteArray path = dataPath.toLocal8Bit();
    helpers::CUserConfigUtils *cfg = helpers::CUserConfigUtils::getInstance();
    const helpers::EngineFiles files = cfg ? cfg->messagingEngineFiles
                                           : helpers::EngineFiles{QStringLiteral("talveskemrc"),
                                                                  QStringLiteral("mirel"), 31457280u};
    if (m) {
        m->setLog(1, path.constData(), files.logFileName.toLocal8Bit().constData(), files.maxLogSize);
        m->enableLog(true);
        m->initialize(path.constData(), files.configFileName.toLocal8Bit().constData());
    }
    qInfo() << "done";
    self->initConnect();
}

void CELoginManager::initConnect()
{
    if (m_bConnected || !CMirelManager::m_pInstance)
        return;
    m_bConnected = true;
    CMirelManager *m = CMirelManager::m_pInstance;
    using M = CMirelManager;
    using E = CELoginManager;
    // Each bridge event reaches its slot<name> here.
#define MIREL_FOLLOW(name, params) connect(m, &M::name, this, &E::slot##name);
    MIREL_CHAT_EVENTS(MIREL_FOLLOW)
    MIREL_WHITEBOARD_EVENTS(MIREL_FOLLOW)
#undef MIREL_FOLLOW
    if (CKXSdkManager *kx = CKXSdkManager::m_pInstance)
        connect(kx, &CKXSdkManager::eventNotifyChatInfo, this, &E::sloteventNotifyChatInfo);
    else
        qWarning() << "no video engine adapter: chat announcements are not followed";
}

void CELoginManager::releaseinstance()
{
    qInfo();
    CELoginManager *self = getInstance();
    self->stopJoinRetries();
    self->m_bConnected = false;
    CMirelManager::releaseInstance();
}

void CELoginManager::stopJoinRetries()
{
    m_joinRetryTimer.stop();
    m_joinRetries = 0;
}

void CELoginManager::logout()
{
    qInfo() << "loggedIn:" << m_bEMLoggedIn << ", joined:" << m_eConnectFlag;
    stopJoinRetries();
    if (CMirelManager::m_pInstance)
        CMirelManager::m_pInstance->logout();
    m_bEMLoggedIn = false;
    m_eConnectFlag = false;
    m_bWBAllMessagesReceived = false;
    emit sigLoggedOut();
}

void CELoginManager::changeEMDisplayName(std::string name)
{
    qInfo();
    if (name == m_displayName)
        return;
    qInfo().noquote() << "new name:" << logging::outsideForLog(QString::fromStdString(name));
    m_displayName = name;
    if (CMirelManager::m_pInstance)
        CMirelManager::m_pInstance->changeUserDisplayName(name);
}

// The chat name of a meeting is the name this call was joined with, as the
// video engine holds it (the account's name when signed in with an account,
// else the name given to the join dialog or the link; a rename in the call
// changes it there as well). It is taken afresh at every sign-in, never
// carried over from an earlier meeting; only without one from the engine the
// sign-in model's display name, and only without that the name held before.
std::string CELoginManager::meetingDisplayName(const std::string &held) const
{
    std::string name = CKXSdkManager::m_pInstance ? CKXSdkManager::m_pInstance->getDisplayName() : std::string();
    if (name.empty())
        name = m_pLogin->getDisplayName().toUtf8().toStdString();
    return name.empty() ? held : name;
}

bool CELoginManager::isSecureAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    return url.scheme().compare(QLatin1String("wss"), Qt::CaseInsensitive) == 0;
}

void CELoginManager::sloteventNotifyChatInfo(kx::engine::KXChatGroupInfo chatInfo)
{
    qInfo() << "em login status: " << m_bEMLoggedIn;
    if (m_bEMLoggedIn) {
        if (!m_groupId.empty() && m_groupId == chatInfo.chat_grp_id)
            return;
        qInfo() << "another conversation: sign out first";
        stopJoinRetries();
        if (CMirelManager::m_pInstance)
            CMirelManager::m_pInstance->logout();
        m_bEMLoggedIn = false;
    }
    stopJoinRetries();
    m_eConnectFlag = false;
    m_bWBAllMessagesReceived = false;
    m_chatAddr = QString::fromStdString(chatInfo.chat_addr);
    m_groupId = chatInfo.chat_grp_id;
    emit signaleventNotifyChatInfo(chatInfo);
    signInToMessaging();
}

void CELoginManager::signInToMessaging()
{
    const QUrl url(m_chatAddr, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty() || m_groupId.empty()) {
        qInfo() << "no valid chat address or group: messaging stays idle";
        return;
    }
    CMirelManager *m = CMirelManager::m_pInstance;
    if (!m)
        return;
    // The scheme decides, not the letters "wss" somewhere in a host or path.
    if (isSecureAddress(m_chatAddr)) {
        m->enableSecure(true);
        const QString ca = QCoreApplication::applicationDirPath() + "/" + "rootca.pem";
        m->setRootCA(ca.toLocal8Bit().constData());
    } else {
        m->enableSecure(false);
    }
    CLoginManager *login = m_pLogin;
    const kx::engine::KXUserInfo &user = login->getUserInfo();
    const bool account = login->m_loginStatus == enums::LoggedIn;
    m_externalInfo = std::to_string(account ? quint64(user.userId) : quint64(user.deviceId));
    m_displayName = meetingDisplayName(m_displayName);
    const QByteArray host = url.host(QUrl::FullyDecoded).toUtf8();
    const int port = url.port(-1);
    if (user.featureSupport.tarnelGeneration == 2) {
        m->anonymousLoginWithGroupID(host.constData(), port, m_displayName.c_str(),
                                     m_externalInfo.c_str(), account ? 1 : 2, m_groupId.c_str());
    } else {
        m->anonymousLogin(host.constData(), port, m_displayName.c_str(), m_externalInfo.c_str());
    }
}

void CELoginManager::sloteventLoginSucceed()
{
    qInfo();
    m_bEMLoggedIn = true;
    if (CMirelManager *m = CMirelManager::m_pInstance) {
        // The whiteboard engine registers for the conversation before the join:
        // the conversation's whiteboard history follows the join at once, and an
        // engine made after it never learns that the history is complete (it
        // would hold other sites' strokes back and the board would stay on its
        // loading box). The join report below finds it made already.
        qInfo() << "create ew window before the join";
        m->createEWEngine(m_groupId.c_str());
        m->joinNewConversation(m_groupId);
    }
    emit signaleventLoginSucceed();
}

void CELoginManager::sloteventJoinConversationSucceed(EMConversationInfo grpInfo)
{
    qInfo();
    stopJoinRetries();
    m_eConnectFlag = true;
    if (CMirelManager *m = CMirelManager::m_pInstance) {
        m_emUserId = m->getUserInfo().emuserId;
        qInfo() << "create ew window";
        m->createEWEngine(grpInfo.converSationId.c_str());
    }
    emit signaleventJoinConversationSucceed(grpInfo);
}

void CELoginManager::sloteventEMError(EMError err)
{
    qInfo() << "type:" << err.type;
    if (err.type == 6) {
        // A refused subscription is tried again, a bounded number of times with a
        // growing pause, and only while still signed in.
        if (!m_bEMLoggedIn) {
            qInfo() << "not signed in: no join retry";
        } else if (m_joinRetries >= kMaxJoinRetries) {
            qWarning() << "join refused" << m_joinRetries << "times: no further retry";
        } else if (!m_joinRetryTimer.isActive()) {
            const int delay = kFirstJoinRetryMs << m_joinRetries;
            ++m_joinRetries;
            qInfo() << "join retry" << m_joinRetries << "in" << delay << "ms";
            m_joinRetryTimer.start(delay);
        }
    }
    emit signaleventEMError(err);
}

void CELoginManager::slot_joinNewConversation()
{
    qInfo();
    if (!m_bEMLoggedIn || m_eConnectFlag)
        return;
    if (CMirelManager::m_pInstance)
        CMirelManager::m_pInstance->joinNewConversation(m_groupId);
}

void CELoginManager::sloteventWBAllMessagesReceived(EMMessagesReceived r)
{
    qInfo();
    m_bWBAllMessagesReceived = true;
    emit signaleventWBAllMessagesReceived(r);
}

void CELoginManager::sloteventRegister(bool registered)
{
    qInfo() << registered;
    emit signaleventRegister(registered);
}

void CELoginManager::sloteventMessageReciveData(EMMessageBody message)
{
    qInfo();
    emit signaleventMessageReciveData(message);
}

void CELoginManager::sloteventAllMessagesReceived(EMMessagesReceived received)
{
    qInfo();
    emit signaleventAllMessagesReceived(received);
}

void CELoginManager::sloteventMessageSendSucceed(EMMessageSendBlock block)
{
    // The observer's line tells of it (a whiteboard confirms one per stroke).
    emit signaleventMessageSendSucceed(block);
}

void CELoginManager::sloteventGroupMemberInfo(EMGroupMemberInfo member)
{
    qInfo();
    emit signaleventGroupMemberInfo(member);
}

void CELoginManager::sloteventConversationMemberUpdateSuccessed()
{
    qInfo();
    emit signaleventConversationMemberUpdateSuccessed();
}

void CELoginManager::sloteventGroupMemberNameUpdated(EMGroupMemberInfo member)
{
    qInfo();
    emit signaleventGroupMemberNameUpdated(member);
}

void CELoginManager::sloteventEWBError(EMError err)
{
    qInfo();
    emit signaleventEWBError(err);
}

void CELoginManager::sloteventWBConnectionStatus(ew::EWB_CONNECTION_STATUS status)
{
    qInfo();
    emit signaleventWBConnectionStatus(status);
}

void CELoginManager::sloteventWBMessageSendSucceed(EMMessageSendBlock block)
{
    // One per stroke: the observer's line counts them already.
    emit signaleventWBMessageSendSucceed(block);
}

} // namespace models
} // namespace kx_app
