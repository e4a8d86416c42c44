#pragma once

#include <QObject>
#include <QPointer>

#include <string>
#include <vector>

#include "engine/kxmetatypes.h"
#include "models/mirelevents.h"
#include "models/mirelmetatypes.h"

namespace kx_app {
namespace models {

class CELoginManager;

// The meeting chat's events as the chat window hears them from the messaging
// session: one line each, the signal's name and its parameters. The records
// travel by reference and live for the receiver's call only.
#define MIREL_CHAT_WINDOW_EVENTS(X)                                                        \
    X(signaleventEMError, (em::engine::EMError & err))                                     \
    X(signaleventLoginSucceed, ())                                                         \
    X(signaleventRegister, (bool registered))                                              \
    X(signaleventMessageReciveData, (em::engine::EMMessageBody & message))                 \
    X(signaleventAllMessagesReceived, (em::engine::EMMessagesReceived & received))         \
    X(signaleventMessageSendSucceed, (em::engine::EMMessageSendBlock & block))             \
    X(signaleventGroupMemberInfo, (em::engine::EMGroupMemberInfo & member))                \
    X(signaleventConversationMemberUpdateSuccessed, ())                                    \
    X(signaleventJoinConversationSucceed, (em::engine::EMConversationInfo & info))         \
    X(signaleventNotifyChatInfo, (kx::engine::KXChatGroupInfo & chatInfo))                 \
    X(signaleventGroupMemberNameUpdated, (em::engine::EMGroupMemberInfo & member))

// The one object the meeting chat window talks to about messaging, both ways:
// it hears the session's chat events (CELoginManager's relays, under the same
// names) and sends and reads the conversation through the messaging library's
// wrapper CMirelManager while one exists. The composition root makes it and
// hands it to the chat window; tests may hand in their own.
//
// While no wrapper exists the calls answer as the wrapper does without an
// engine (no list, counts 0, -1 for failed requests) and a send stores nothing, so a caller that forgot to ask isJoined never reaches a
// released engine.
class CMirelChatBridge : public QObject
{
    Q_OBJECT
public:
    // `session`: whose events are heard and whose sign-in state is read.
    explicit CMirelChatBridge(CELoginManager *session, QObject *parent = nullptr);

    // Joined to the meeting's conversation, with a messaging engine to ask.
    bool isJoined() const;
    // The meeting conversation's id (empty without a session).
    std::string groupId() const;
    // Who this site is: its account id as sent with messages, and its id on
    // the messaging service.
    std::string externalInfo() const;
    std::string emUserId() const;

    // --- the conversation, through the messaging library's wrapper ---
    // Sends a message to the conversation (the meeting's, or a member's
    // private one) and answers whether the library stored it, that is
    // whether it has a row that is sending, sent or failed and can be sent
    // again (the meeting's table, or the own table of a private
    // conversation with somebody not in the meeting). False when the
    // library refused it before storing (the caller keeps the text) or
    // without a wrapper. The library says so from the send itself: its
    // message id cannot answer this (a first private message is stored but
    // gets its id only once its conversation is joined).
    bool sendMessage(int messageType, int category, const std::string &conversationId,
                     const std::string &content);
    // A failed own message of the conversation table sent again, as the
    // same message (-1 without a wrapper).
    int resendMessage(const std::string &conversationId, int num);
    // Whether that conversation's rows are the meeting's (its own, or a
    // member's private ones): false without a wrapper.
    bool isMeetingConversation(const std::string &conversationId);
    int setPageLength(int length);
    // `out` is null when nothing was read; give a list back with destroyVectorEMMessageBody.
    int getConversationMessage(const char *conversationId, int num, int length,
                               std::vector<em::engine::EMMessageBody> **out);
    void destroyVectorEMMessageBody(std::vector<em::engine::EMMessageBody> *list);
    int getConversationMessageCount(const char *conversationId);
    // The stored status of a row by its local number; -1 when unknown.
    int getMessageStatus(const char *conversationId, int num);
    int getConversationUnreadMessageCount(const char *conversationId);
    int getConversationMemberCount(const char *conversationId);
    int getConversationMemberList(const char *conversationId,
                                  std::vector<em::engine::EMGroupMemberInfo> &out);
    int refreshConversationMemberList();

signals:
    MIREL_CHAT_WINDOW_EVENTS(MIREL_DECLARE_SIGNAL)

private:
    QPointer<CELoginManager> m_pSession;
};

} // namespace models
} // namespace kx_app
