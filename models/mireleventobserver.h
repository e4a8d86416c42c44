#pragma once

#include <QObject>

#include "models/mirelevents.h"
#include "models/mirelmetatypes.h"

namespace kx_app {
namespace models {

// Listener of the messaging engine. The library calls it on its notifier
// thread; every callback copies its record and emits it, nothing more.
class CMirelEventObserver : public QObject, public em::engine::IEMEventHandler
{
    Q_OBJECT
public:
    CMirelEventObserver() = default;

    void onEMError(em::engine::EMError &err) override;
    void onLoginSucceed() override;
    void onRegister(bool registered) override;
    void onMessageReciveData(em::engine::EMMessageBody &message) override;
    void onAllMessagesReceived(em::engine::EMMessagesReceived &received) override;
    void onMessageSendSucceed(em::engine::EMMessageSendBlock &block) override;
    void onGroupMemberInfo(em::engine::EMGroupMemberInfo &member) override;
    void onConversationMemberUpdateSuccessed() override;
    void onGroupMemberNameUpdated(em::engine::EMGroupMemberInfo &member) override;
    void onJoinConversationSucceed(em::engine::EMConversationInfo &info) override;

signals:
    // One signal per messaging event, as listed in models/mirelevents.h.
    MIREL_CHAT_EVENTS(MIREL_DECLARE_SIGNAL)
};

} // namespace models
} // namespace kx_app
