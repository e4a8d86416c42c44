#include "models/mirelchatbridge.h"

#include "models/eloginmanager.h"
#include "models/mirelmanager.h"

namespace kx_app {
namespace models {

using namespace em::engine;

CMirelChatBridge::CMirelChatBridge(CELoginManager *session, QObject *parent)
    : QObject(parent), m_pSession(session)
{
    if (!session)
        return;
#define MIREL_RELAY_CHAT_EVENT(name, params)                                                       \
    connect(session, &CELoginManager::name, this, &CMirelChatBridge::name);
    MIREL_CHAT_WINDOW_EVENTS(MIREL_RELAY_CHAT_EVENT)
#undef MIREL_RELAY_CHAT_EVENT
}

bool CMirelChatBridge::isJoined() const
{
    return m_pSession && m_pSession->m_eConnectFlag && CMirelManager::m_pInstance;
}

std::string CMirelChatBridge::groupId() const
{
    return m_pSession ? m_pSession->m_groupId : std::string();
}

std::string CMirelChatBridge::externalInfo() const
{
    return m_pSession ? m_pSession->m_externalInfo : std::string();
}

std::string CMirelChatBridge::emUserId() const
{
    return m_pSession ? m_pSession->m_emUserId : std::string();
}

bool CMirelChatBridge::sendMessage(int messageType, int category, const std::string &conversationId,
                                   const std::string &content)
{
    CMirelManager *m = CMirelManager::m_pInstance;
    if (!m)
        return false;
    Q_UNUSED(messageType) // the library tells private from public by the conversation id
    // The library says whether it stored the message, from the send itself:
    // a count of rows taken around it would also count a message received
    // meanwhile. A message stored is being sent whichever table holds it (a
    // private one to somebody no longer in the meeting has a table of its
    // own): answering "refused" would have it typed and sent twice.
    std::string table;
    return m->sendMessageStored(category, conversationId, content, &table) > 0;
}

int CMirelChatBridge::resendMessage(const std::string &conversationId, int num)
{
    CMirelManager *m = CMirelManager::m_pInstance;
    return m ? m->resendMessage(conversationId, num) : -1;
}

bool CMirelChatBridge::isMeetingConversation(const std::string &conversationId)
{
    CMirelManager *m = CMirelManager::m_pInstance;
    return m && m->isMeetingConversation(conversationId);
}

int CMirelChatBridge::setPageLength(int length)
{
    CMirelManager *m = CMirelManager::m_pInstance;
    return m ? m->setPageLength(length) : -1;
}

int CMirelChatBridge::getConversationMessage(const char *conversationId, int num, int length,
                                             std::vector<EMMessageBody> **out)
{
    CMirelManager *m = CMirelManager::m_pInstance;
    if (!m) {
        if (out)
            *out = nullptr;
        return -1;
    }
    return m->getConversationMessage(conversationId, num, length, out);
}

void CMirelChatBridge::destroyVectorEMMessageBody(std::vector<EMMessageBody> *list)
{
    if (CMirelManager *m = CMirelManager::m_pInstance)
        m->destroyVectorEMMessageBody(list);
}

int CMirelChatBridge::getConversationMessageCount(const char *conversationId)
{
    CMirelManager *m = CMirelManager::m_pInstance;
    return m ? m->getConversationMessageCount(conversationId) : 0;
}

int CMirelChatBridge::getMessageStatus(const char *conversationId, int num)
{
    CMirelManager *m = CMirelManager::m_pInstance;
    return m ? m->getMessageStatus(conversationId, num) : -1;
}

int CMirelChatBridge::getConversationUnreadMessageCount(const char *conversationId)
{
    CMirelManager *m = CMirelManager::m_pInstance;
    return m ? m->getConversationUnreadMessageCount(conversationId) : 0;
}

int CMirelChatBridge::getConversationMemberCount(const char *conversationId)
{
    CMirelManager *m = CMirelManager::m_pInstance;
    return m ? m->getConversationMemberCount(conversationId) : 0;
}

int CMirelChatBridge::getConversationMemberList(const char *conversationId, std::vector<EMGroupMemberInfo> &out)
{
    CMirelManager *m = CMirelManager::m_pInstance;
    return m ? m->getConversationMemberList(conversationId, out) : -1;
}

int CMirelChatBridge::refreshConversationMemberList()
{
    CMirelManager *m = CMirelManager::m_pInstance;
    return m ? m->refreshConversationMemberList() : -1;
}

} // namespace models
} // namespace kx_app
