#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <string>

#include "engine/kxmetatypes.h"
#include "models/mirelmetatypes.h"

namespace kx_app {
namespace models {

class CLoginManager;

// Ties the meeting's chat and whiteboard to the video call: configures the
// messaging bridge at start-up, signs in to the messaging service when the video
// engine announces the meeting's chat group, creates the whiteboard engine for
// that conversation and joins it, signs out at every call end and releases the
// bridge at exit. It relays every bridge event once more as signal<event> to the
// chat window and the whiteboard view; the records travel by reference and live
// for the receiver's call only.
class CELoginManager : public QObject
{
    Q_OBJECT
public:
    // The one process-wide object.
    static CELoginManager *getInstance();
    // Configures the messaging bridge; `login` is the sign-in model whose user
    // and name the meeting's chat sign-in uses.
    static void initialize(CLoginManager *login);
    static void releaseinstance();

    // Destroys the whiteboard engine, signs out and clears the three flags; the
    // group id, address, names and user ids stay.
    void logout();
    void changeEMDisplayName(std::string name);

    bool isLoggedIn() const { return m_bEMLoggedIn; }
    bool isJoined() const { return m_eConnectFlag; }

    // How many refused joins in a row are tried again, and the first delay; each
    // further retry waits twice as long.
    static constexpr int kMaxJoinRetries = 5;
    static constexpr int kFirstJoinRetryMs = 1000;
    int pendingJoinRetries() const { return m_joinRetries; }
    bool joinRetryScheduled() const { return m_joinRetryTimer.isActive(); }

    // Whether an address asks for the secure transport: its scheme is "wss" in any
    // letter case.
    static bool isSecureAddress(const QString &address);
    // The chat name for the meeting being signed in to (`held`: the name kept so far).
    std::string meetingDisplayName(const std::string &held) const;

    bool m_bEMLoggedIn = false;
    bool m_eConnectFlag = false;
    bool m_bWBAllMessagesReceived = false;
    QString m_chatAddr;
    std::string m_groupId;
    std::string m_displayName;
    std::string m_externalInfo = "0";
    std::string m_emUserId;

signals:
    void signaleventEMError(em::engine::EMError &err);
    void signaleventLoginSucceed();
    void signaleventRegister(bool registered);
    void signaleventMessageReciveData(em::engine::EMMessageBody &message);
    void signaleventAllMessagesReceived(em::engine::EMMessagesReceived &received);
    void signaleventMessageSendSucceed(em::engine::EMMessageSendBlock &block);
    void signaleventGroupMemberInfo(em::engine::EMGroupMemberInfo &member);
    void signaleventConversationMemberUpdateSuccessed();
    void signaleventJoinConversationSucceed(em::engine::EMConversationInfo &info);
    void signaleventNotifyChatInfo(kx::engine::KXChatGroupInfo &chatInfo);
    void signaleventGroupMemberNameUpdated(em::engine::EMGroupMemberInfo &member);
    void signaleventEWBError(em::engine::EMError &err);
    void signaleventWBConnectionStatus(ew::EWB_CONNECTION_STATUS status);
    void signaleventWBAllMessagesReceived(em::engine::EMMessagesReceived &received);
    void signaleventWBMessageSendSucceed(em::engine::EMMessageSendBlock &block);
    // After every logout (call end).
    void sigLoggedOut();

public slots:
    void sloteventEMError(em::engine::EMError err);
    void sloteventLoginSucceed();
    void sloteventRegister(bool registered);
    void sloteventMessageReciveData(em::engine::EMMessageBody message);
    void sloteventAllMessagesReceived(em::engine::EMMessagesReceived received);
    void sloteventMessageSendSucceed(em::engine::EMMessageSendBlock block);
    void sloteventGroupMemberInfo(em::engine::EMGroupMemberInfo member);
    void sloteventConversationMemberUpdateSuccessed();
    void sloteventJoinConversationSucceed(em::engine::EMConversationInfo info);
    void sloteventNotifyChatInfo(kx::engine::KXChatGroupInfo chatInfo);
    void sloteventGroupMemberNameUpdated(em::engine::EMGroupMemberInfo member);
    void slot_joinNewConversation();
    void sloteventEWBError(em::engine::EMError err);
    void sloteventWBConnectionStatus(ew::EWB_CONNECTION_STATUS status);
    void sloteventWBAllMessagesReceived(em::engine::EMMessagesReceived received);
    void sloteventWBMessageSendSucceed(em::engine::EMMessageSendBlock block);

private:
    CELoginManager();
    ~CELoginManager() override = default;
    void initConnect();
    void signInToMessaging();
    void stopJoinRetries();

    CLoginManager *m_pLogin = nullptr;
    bool m_bConnected = false;
    int m_joinRetries = 0;
    QTimer m_joinRetryTimer;
};

} // namespace models
} // namespace kx_app
