// The object behind createEMEngine: the messaging facade for the program and
// the one event handler of the protocol engine. It stores messages and
// members, keeps the history progress of each conversation and hands every
// event on to the program's chat and whiteboard handlers.
#pragma once

#include <climits>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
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
    // Publishes a failed own message again: the row with that number in that
    // table goes back to "being published" and its content goes out as it
    // was stored, under the same client message id, so a server (and every
    // receiver) that has the message already takes it for the same one.
    // 0 when it went out or waits for its conversation's join; 2 while it is
    // being published, 3 when the server has it, 4 for no own message.
    int resendMessage(const char *table, int num);
    // Whether a conversation's chat rows are kept in the joined meeting's
    // table (the rule the rows are stored by, for the chat window's counts).
    bool inMeetingTable(const std::string &conversationId);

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

    // sendMessage, telling what became of the message at once: the local
    // number of its stored row (0 when nothing was stored) and the table
    // that holds it.
    std::string sendMessageStored(int category, const char *conversationId, const char *content, int *num,
                                  std::string *table);

protected:
    std::string sendTxtMsg(int type, const char *conversationId, const char *text);
    std::string sendTxtMsgTo(int type, const char *conversationId, const char *text, int *storedNum,
                             std::string *storedTable);
    std::string sendWhiteBoardMsg(const char *groupId, const char *content);

private:
    // An own message waiting for its conversation's join.
    struct PendingMessage {
        EMMessageBody body;
        std::string table;
    };
    // An own message handed to the connection: where its row is.
    struct SentMessage {
        std::string table;
        std::string group;
        bool resent = false; // the user's resend of a failed message
    };
    // An event of a conversation whose numbering is not known yet.
    struct Held {
        bool ack = false;
        EMMessageBody msg;
        EMMessageSendBlock block;
        SentMessage sent;
    };
    // What the manager knows of a conversation during a sign-in session.
    struct Conversation {
        bool historyRead = false;  // the application's first join: what came before is history
        bool checking = false;     // subscribed anew: is the server's numbering still ours?
        int storedMax = 0;         // highest seq stored when subscribed
        bool catchUp = false;      // from the subscription to its batch end (and during pages)
        int seenUpTo = 0;          // catch-up messages up to this seq are stored read
        std::deque<Held> held;
        // Rows stored up to these rowids (per table) came before this
        // connection: a numbering the server may have given up. Taken when
        // the conversation is first met on a connection.
        bool marked = false;
        std::map<std::string, int64_t> earlier;
        bool pageAsked = false;  // a page of history is asked for and has not come
        int pageFailures = 0;    // pages in a row cut off with the connection
    };
    enum Numbering { kUndecided, kSameNumbering, kRenumbered };

    void updateProgress(const EMMessageBody &msg);
    // Stores and hands on the received messages gathered so far.
    void flushReceived();
    void storeAndDeliver(std::deque<EMMessageBody> &ready);
    void deliverWhiteboard(const EMMessageBody &msg, const std::string &ownId);
    void publishPending(std::vector<PendingMessage> &pending);
    void reportSendFailed(const std::string &table, int num, const char *reason);
    void failPendingPrivate(const EMError &subError);
    std::string groupId();
    // The table a conversation's chat rows go to: its own, but the joined
    // meeting's for a private conversation with one of its members (the
    // meeting's chat shows what its members say to each other privately).
    std::string chatTableFor(const std::string &group, int type);
    // Every table that may hold rows of a conversation.
    std::vector<std::string> tablesOf(const std::string &group);
    void remember(const std::string &requestId, const std::string &table, const std::string &group,
                  bool resent = false);
    // A resent message whose publication the lost connection took: it goes
    // out again with the rejoin instead of failing; false when its row is
    // no longer being sent (settled meanwhile) or it cannot be queued.
    bool publishAgainAfterDrop(const std::string &requestId, const SentMessage &sent);
    bool takeSent(const std::string &requestId, SentMessage *out);
    void applyAck(EMMessageSendBlock &block, const SentMessage &sent);
    Numbering judgeAck(const std::string &group, Conversation &c, const EMMessageSendBlock &block,
                       const SentMessage &sent);
    Conversation &conversation(const std::string &group);
    // The server numbers the conversation anew: the rows stored before this
    // connection are retired below the new numbering.
    void renumber(const std::string &group, const char *evidence, int seq);
    // A received message whose seq a stored row holds: a second copy, a
    // sign that the server numbers the conversation anew, or a clash within
    // one numbering (kept without its seq). The store's result.
    int storeAtClash(const std::string &table, EMMessageBody &body, bool large, bool *copy);
    void settleOpenChecks();
    // The numbering of a conversation is settled: held events go on.
    void resolveNumbering(const std::string &group, bool renumbered, std::deque<EMMessageBody> &ready);
    std::string newClientId();

    EMEngine *m_engine;
    EMSqlite *m_store;
    std::mutex m_dataLock;
    std::string m_groupId;
    std::string m_externalInfo;
    // Own private messages waiting for their conversation's join, per conversation.
    std::map<std::string, std::vector<PendingMessage>> m_pendingPrivate;
    std::map<std::string, SentMessage> m_sent;  // by request id, until acknowledged or failed
    std::mutex m_sentLock;
    std::map<std::string, Conversation> m_conversations;  // under m_handlerLock
    std::set<std::string> m_appJoined;  // joined by the application this session, under m_dataLock
    std::map<std::string, std::string> m_privateJoins;  // sub request id -> conversation
    std::mutex m_pendingLock;
    // Held during every delivery: (un)registering waits for a delivery in progress.
    std::recursive_mutex m_handlerLock;
    std::vector<IEMEventHandler *> m_chatHandlers;
    std::vector<IEMWBEventHandler *> m_wbHandlers;
    std::vector<EMGrpLocalSeq> *m_grpLocalSeq;
    // Gathered, not yet stored and handed on (a deque: growing never copies
    // what it holds, and a text may be large).
    std::deque<EMMessageBody> m_received;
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
