// The object behind createEMEngine: the messaging facade for the program and
// the one event handler of the protocol engine. It stores messages and
// members, keeps the history progress of each conversation and hands every
// event on to the program's chat and whiteboard handlers.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "mirel/em_engine.h"
#include "mirel/mirel_export.h"

namespace em {
namespace engine {

class EMEngine;
class EMSqlite;

class MIREL_API EMEngineManager : public IEMEngine, public IEMEventHandler {
public:
    EMEngineManager();
    // The manager owns threads and a store: it is never copied.
    EMEngineManager(const EMEngineManager &) = delete;
    EMEngineManager &operator=(const EMEngineManager &) = delete;

    int initialize(const char *path, const char *fileName) override;
    int release() override;
    int setRootCA(const char *path) override;
    void setLog(_EM_LOG_LEVEL level, const char *path, const char *fileName, unsigned int maxFileSize) override;
    void setConsoleLog(_EM_LOG_LEVEL level) override;
    void enableLog(bool enable) override;
    std::string compressLog() override;
    int enableSecure(bool secure) override;
    int registerEventHandler(IEMEventHandler *handler) override;
    int unregisterEventHandler(IEMEventHandler *handler) override;
    int registerWBEventHandler(IEMWBEventHandler *handler) override;
    int unregisterWBEventHandler(IEMWBEventHandler *handler) override;
    int login(const char *host, int port, const char *scheme, const char *user, const char *password) override;
    int anonymousLogin(const char *host, int port, const char *displayName, const char *externalInfo) override;
    int anonymousLoginWithGroupID(const char *host, int port, const char *displayName, const char *externalInfo,
                                  _LOGIN_USER_TYPE type, const char *groupId) override;
    void logout() override;
    int connect(const char *host, const char *path, int port) override;

private:
    void reconnect() override;

public:
    EMUserInfo getUserInfo() override;
    EMConversationInfo getGroupInfo(const char *groupId) override;

private:
    EMAllGroupInfo getAllGroupInfo() override;

public:
    std::string sendMessage(_EM_MESSAGE_CATEGORY category, const char *conversationId, const char *content) override;
    void changeUserDisplayName(const char *name) override;
    std::string getConversationMemberName(const char *userId, const char *conversationId) override;
    void joinNewConversation(const char *groupId) override;
    int setPageLength(int length) override;
    int getConversationMessage(const char *groupId, int end, int count, std::vector<EMMessageBody> &out) override;
    int getWbConversationMessage(const char *groupId, int end, int count, std::vector<EMMessageBody> &out) override;
    int getWinConversationMessage(const char *groupId, int end, int count, std::vector<EMMessageBody> **out) override;
    void destroyVectorEMMessageBody(std::vector<EMMessageBody> *list) override;
    int getOneConversationMessage(const char *groupId, int num, EMMessageBody &out) override;
    int getConversationLastMessage(const char *groupId, EMMessageBody &out) override;
    int deleteConversation(const char *groupId) override;
    int getConversationUnreadMessageCount(const char *groupId) override;
    int getConversationMessageCount(const char *groupId) override;
    int getConversationMemberCount(const char *groupId) override;
    int refreshConversationMemberList() override;
    int getConversationMemberList(const char *groupId, std::vector<EMGroupMemberInfo> &out) override;
    int getConversationMemberListIncludeMe(const char *groupId, bool includeMe,
                                           std::vector<EMGroupMemberInfo> &out) override;

    // The deleting destructor follows the facade's operations in the table.
    virtual ~EMEngineManager();

    void sendPrivateMessage();
    void subscribeConversation(const char *groupId);
    std::string getExternalInfo(const char *emuserId);

    // Events of the protocol engine, on the notifier thread.
    void onEMError(EMError &error) override;
    void onLoginSucceed() override;
    void onRegister(bool connected) override;
    void onMessageReciveData(EMMessageBody &msg) override;
    void onAllMessagesReceived(EMMessagesReceived &info) override;
    void onMessageSendSucceed(EMMessageSendBlock &block) override;
    void onGroupMemberInfo(EMGroupMemberInfo &member) override;
    void onConversationIndication(EMConversationInfo &info) override;
    void onConversationSubsInfo(EMGroupMemberInfo &member) override;
    void onConversationMemberUpdateSuccessed() override;
    void onGroupMemberNameUpdated(EMGroupMemberInfo &member) override;
    void onJoinConversationSucceed(EMConversationInfo &info) override;

    // For tests and benchmarks inside the library.
    EMEngine *protocolEngine() { return m_engine; }
    EMSqlite *store() { return m_store; }
    std::vector<EMGrpLocalSeq> historyProgress();
    size_t pendingPrivateCount();

protected:
    std::string sendTxtMsg(int type, const char *conversationId, const char *text);
    std::string sendWhiteBoardMsg(const char *groupId, const char *content);

private:
    void updateProgress(const EMMessageBody &msg);
    // Stores and hands on the received messages gathered so far.
    void flushReceived();
    void deliverWhiteboard(const EMMessageBody &msg, const std::string &ownId);
    void publishPending(std::vector<EMMessageBody> &pending);
    void reportSendFailed(int num, const char *reason);
    void failPendingPrivate(const EMError &subError);
    std::string groupId();

    EMEngine *m_engine;
    EMSqlite *m_store;
    std::mutex m_dataLock;
    std::string m_groupId;
    std::string m_externalInfo;
    // Own private messages waiting for their conversation's join, per conversation.
    std::map<std::string, std::vector<EMMessageBody>> m_pendingPrivate;
    std::map<std::string, std::string> m_privateJoins;  // sub request id -> conversation
    std::mutex m_pendingLock;
    // Held during every delivery: (un)registering waits for a delivery in progress.
    std::recursive_mutex m_handlerLock;
    std::vector<IEMEventHandler *> m_chatHandlers;
    std::vector<IEMWBEventHandler *> m_wbHandlers;
    std::vector<EMGrpLocalSeq> *m_grpLocalSeq;
    std::vector<EMMessageBody> m_received;  // gathered, not yet stored and handed on
    // The store is opened for a session before the sign-in starts the event
    // thread: what it reports meanwhile is held and posted once that runs.
    void holdStoreProblems();
    void releaseStoreProblems();
    std::mutex m_storeProblemLock;
    bool m_holdStoreProblems = false;
    std::vector<EMError> m_heldStoreProblems;
};

} // namespace engine
} // namespace em
