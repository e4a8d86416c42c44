// The messaging facade of the library and the callbacks it calls.
#pragma once

#include <string>
#include <vector>

#include "mirel/em_records.h"
#include "mirel/mirel_export.h"

namespace em {
namespace engine {

// The order of the virtual operations below is shared with the program: never
// reorder, insert or remove one. None of the interfaces has a virtual
// destructor; objects behind them are destroyed through the delete functions.

class IEMCommon {
};

// Every notification has an empty default body, so a handler overrides only
// what it needs. Records passed by reference live for the call only.
class IEMEventCallBack {
public:
    virtual void onEMError(EMError &) {}
    virtual void onLoginSucceed() {}
    virtual void onRegister(bool) {}
    virtual void onMessageReciveData(EMMessageBody &) {}
    virtual void onMessageNotSupported(EMMessageBody &) {}
    virtual void onAllMessagesReceived(EMMessagesReceived &) {}
    virtual void onMessageSendSucceed(EMMessageSendBlock &) {}
    virtual void onGroupMemberInfo(EMGroupMemberInfo &) {}
    virtual void onConversationIndication(EMConversationInfo &) {}
    virtual void onConversationSubsInfo(EMGroupMemberInfo &) {}
    virtual void onConversationMemberUpdateSuccessed() {}
    virtual void onGroupMemberNameUpdated(EMGroupMemberInfo &) {}
    virtual void onJoinConversationSucceed(EMConversationInfo &) {}
};

// Chat handler type of registerEventHandler.
class IEMEventHandler : public IEMEventCallBack {
};

// Whiteboard handler type of registerWBEventHandler.
class IEMWBEventHandler : public IEMEventCallBack {
};

class IEMEngine : public IEMCommon {
public:
    virtual int initialize(const char *path, const char *fileName) = 0;
    virtual int release() = 0;
    virtual int setRootCA(const char *path) = 0;
    virtual void setLog(_EM_LOG_LEVEL level, const char *path, const char *fileName,
                        unsigned int maxFileSize) = 0;
    virtual void setConsoleLog(_EM_LOG_LEVEL level) = 0;
    virtual void enableLog(bool enable) = 0;
    virtual std::string compressLog() = 0;
    virtual int enableSecure(bool secure) = 0;
    virtual int registerEventHandler(IEMEventHandler *handler) = 0;
    virtual int unregisterEventHandler(IEMEventHandler *handler) = 0;
    virtual int registerWBEventHandler(IEMWBEventHandler *handler) = 0;
    virtual int unregisterWBEventHandler(IEMWBEventHandler *handler) = 0;
    virtual int login(const char *host, int port, const char *scheme, const char *user,
                      const char *password) = 0;
    virtual int anonymousLogin(const char *host, int port, const char *displayName,
                               const char *externalInfo) = 0;
    virtual int anonymousLoginWithGroupID(const char *host, int port, const char *displayName,
                                          const char *externalInfo, _LOGIN_USER_TYPE type,
                                          const char *groupId) = 0;
    virtual void logout() = 0;
    virtual int connect(const char *host, const char *path, int port) = 0;
    virtual void reconnect() = 0;
    virtual EMUserInfo getUserInfo() = 0;
    virtual EMConversationInfo getGroupInfo(const char *groupId) = 0;
    virtual EMAllGroupInfo getAllGroupInfo() = 0;
    virtual std::string sendMessage(_EM_MESSAGE_CATEGORY category, const char *conversationId,
                                    const char *content) = 0;
    virtual void changeUserDisplayName(const char *name) = 0;
    virtual std::string getConversationMemberName(const char *userId,
                                                  const char *conversationId) = 0;
    virtual void joinNewConversation(const char *groupId) = 0;
    virtual int setPageLength(int length) = 0;
    virtual int getConversationMessage(const char *groupId, int end, int count,
                                       std::vector<EMMessageBody> &out) = 0;
    virtual int getWbConversationMessage(const char *groupId, int end, int count,
                                         std::vector<EMMessageBody> &out) = 0;
    // The list is allocated by the library; give it back to destroyVectorEMMessageBody.
    virtual int getWinConversationMessage(const char *groupId, int end, int count,
                                          std::vector<EMMessageBody> **out) = 0;
    virtual void destroyVectorEMMessageBody(std::vector<EMMessageBody> *list) = 0;
    virtual int getOneConversationMessage(const char *groupId, int num, EMMessageBody &out) = 0;
    virtual int getConversationLastMessage(const char *groupId, EMMessageBody &out) = 0;
    virtual int deleteConversation(const char *groupId) = 0;
    virtual int getConversationUnreadMessageCount(const char *groupId) = 0;
    virtual int getConversationMessageCount(const char *groupId) = 0;
    virtual int getConversationMemberCount(const char *groupId) = 0;
    virtual int refreshConversationMemberList() = 0;
    virtual int getConversationMemberList(const char *groupId,
                                          std::vector<EMGroupMemberInfo> &out) = 0;
    virtual int getConversationMemberListIncludeMe(const char *groupId, bool includeMe,
                                                   std::vector<EMGroupMemberInfo> &out) = 0;
};

} // namespace engine
} // namespace em

extern "C" {
// A new messaging engine, or null when it cannot be made.
MIREL_API em::engine::IEMEngine *createEMEngine();
MIREL_API em::engine::IEMEngine *createEMEngineManager();
// Destroys an engine made by createEMEngine; null does nothing.
MIREL_API void deleteEMEngine(em::engine::IEMEngine *engine);
MIREL_API void deleteEMEngineManager(em::engine::IEMEngine *engine);
// Publishes a failed own chat message again: the row with local number `num`
// of the conversation table `table` (the one its number belongs to) goes back
// to "being published" (status 2) and goes out as stored, under the same
// client message id, so that a server or a receiver that already has the
// message keeps one copy. The outcome arrives as for any send
// (onMessageSendSucceed or onEMError type 7, with the same num). 0 when it
// went out or waits for its private conversation's join; 1 without an
// engine; 2 when it is being published (its outcome is still to come); 3 when
// the server has it already (acknowledged, or settled by the server's copy);
// 4 when the table has no own message of that number.
MIREL_API int resendEMMessage(em::engine::IEMEngine *engine, const char *table, int num);
// 1 when the chat rows of that conversation are kept in the joined meeting's
// table (the meeting itself, or a private conversation with one of its
// members, online or not), so the meeting's chat shows and counts them; 0 for
// a conversation kept in a table of its own, and without an engine.
MIREL_API int isEMMeetingConversation(em::engine::IEMEngine *engine, const char *conversationId);
// Sends as the engine's sendMessage does and tells at once whether the
// message was stored: 1 when it was (its row's local number in *num, the
// name of the table holding it in `table`, cut to tableSize - 1 bytes and
// always ended), 0 when nothing was stored (refused before), -1 without an
// engine. A stored message's outcome arrives as for any send. The request
// id goes to *requestId when given (empty while a private message waits for
// its conversation's join, or when it could not be published).
MIREL_API int sendEMMessageStored(em::engine::IEMEngine *engine, int category, const char *conversationId,
                                  const char *content, int *num, char *table, int tableSize,
                                  char *requestId, int requestIdSize);
}
