// The client side of the messaging server's websocket protocol: connection
// state, sign-in, request ids, topics, pending requests and the routing of
// every received frame. Every input reaches the engine as a thread message.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "em_futures.h"
#include "em_notifier.h"
#include "em_reply_handlers.h"
#include "em_storage.h"
#include "restclient.h"
#include "topic.h"
#include "wsmessage.h"

namespace em {
namespace engine {

// The notifier of the engine. After each event, and whenever its queue ran
// empty, it calls the idle hook: a handler that gathers deliveries (a batch
// of received messages) hands them on there, so nothing waits for a later
// event.
class EMEngineNotifier : public EMEventNotifier {
public:
    ~EMEngineNotifier() override;
    void process(EMThreadMsgPtr msg) override;
    void setIdleHook(std::function<void()> hook);

private:
    std::mutex m_hookLock;
    std::function<void()> m_hook;
};

// The process-wide websocket connection as the engine uses it.
class EMTransportPort {
public:
    static int connect(const std::string &host, const std::string &path, int port);
    static void send(EMWebsocketMsgPtr msg);
    static void start();
    static void stop();
    static void clear();
    static void setReceiver(EMThread *receiver);
    static void setSecure(bool on);
    static void setRootCA(const char *path);
    static void setForwardLibraryLog(bool on);
};

class EMEngine : public EMThread, public EMReplyEngine, public EMSignInFallback {
public:
    enum State { DISCONN = 0, CONNECTED = 1, LOGGED_IN = 2, RECONNECTING = 3 };
    static const char *const kChannelPathPrefix;
    static const char *const kDefaultApiKey;
    static const char *const kVersion;
    // Period of the reconnect request while the connection is lost.
    static constexpr int kReconnectTickMs = 1000;

    EMEngine();
    ~EMEngine() override;
    EMEngine(const EMEngine &) = delete;
    EMEngine &operator=(const EMEngine &) = delete;

    void process(EMThreadMsgPtr msg) override;
    virtual void setLog(int level, const char *path, const char *prefix, unsigned int maxSize);
    virtual void setConsoleLog(int level);
    virtual void enableLog(bool on);
    virtual std::string compressLog();
    virtual int release();
    virtual int setRootCA(const char *path);
    virtual std::string encodeText(int mode, const std::string &text);
    virtual int enableSecure(bool on);
    virtual int initialize(const char *path, const char *fileName);
    virtual int login(const char *host, int port, const char *scheme, const char *user, const char *password);
    virtual EMMeTopic *getMeTopic();
    virtual std::string sendMessage(const std::string &topic, const std::string &content);
    // Publishes under an id drawn beforehand; empty when the topic is unknown.
    std::string sendMessageAs(const std::string &id, const std::string &topic, const std::string &content);
    virtual std::string getAccountText();
    virtual int connect(const char *host, const char *path, int port);
    virtual int registerEventHandler(IEMEventHandler *handler);
    virtual int unregisterEventHandler(IEMEventHandler *handler);
    virtual std::string getLocalAddress();
    void sendLogin() override;
    virtual int sendAccount();
    virtual void stopTrackingTopic(const std::string &name);
    virtual int stopTrackingAllTopics();
    virtual EMTopic *newTopic(const std::string &name);
    virtual EMTopic *newTopic(const Subscription &sub);
    virtual EMTopic *getTopic(const std::string &name);
    virtual std::string subscribe(const std::string &topic, const GetQuery &query);
    virtual std::string publish(const std::string &topic, const std::string &content);
    virtual void noteRecv(const std::string &topic, int seq);
    virtual void noteRead(const std::string &topic, int seq);
    virtual std::string get(const std::string &topic, const GetQuery &query);
    virtual int delMessage(const std::string &topic, int hi, int low);
    virtual EMMEMStorage *getStorage();
    void setUserId(const std::string &userId) override;
    virtual bool isUserId(const std::string &userId);
    virtual std::string getUserId();
    virtual void setUserFlag();
    virtual bool getUserFlag();
    // A snapshot of the topic table.
    virtual std::map<std::string, EMTopicPtr> getTopics();
    virtual int anonymous_login(const char *host, int port, const char *displayName, const char *externalInfo,
                                int userType, const char *groupId);
    virtual int anonymous_login(const char *host, int port, const char *displayName, const char *externalInfo);
    virtual void logout();
    virtual void noteFn(const std::string &topic);
    virtual void noteFnToAllTopics() override;
    virtual void reconnect();
    virtual void dispatchRawMessage(const EMWebsocketMsg &message);
    // A received frame: parsed (its buffer freed once read) and dispatched.
    void receiveFrame(EMWebsocketMsg &frame);
    void dispatchText(const std::string &text);
    void dispatchParsed(EMServerMessage &parsed);
    virtual void note(const std::string &topic, const std::string &what, int seq);
    virtual int checkCore();
    virtual std::string nextMessageId();
    virtual int sendHi();
    virtual int handleDisconnect();
    virtual void setTokenSchema();
    // A token sign-in the server refused: true when a full sign-in was sent instead.
    bool tokenSignInRefused(int code) override;

    std::string changeUserFnName(const std::string &name);
    void setState(int state);
    int state() const { return m_state.load(); }

    // A topic that stays valid while the caller holds it, even when the
    // engine stops tracking it meanwhile.
    EMTopicPtr topicRef(const std::string &name);
    // Publishes under an id drawn earlier (a content kept while detached).
    void publishWithId(const std::string &id, const std::string &topic, const std::string &content);

    // Reply handlers.
    void postEvent(int id, EMObjectPtr payload) override;
    void clearLoginInProgress() override;
    void setLoggedIn() override;
    EMStorage *replyStorage() override;
    void setToken(const std::string &token) override;
    EMReplyTopic *replyTopic(const std::string &name) override;
    // Creates the "me" topic (replacing an earlier one) and subscribes it.
    void attachToMe() override { attachToMeTopic(); }
    EMMeTopic *attachToMeTopic();

    EMEngineNotifier &notifier() { return m_notifier; }
    EMConcurrentFuturesMap &futures() { return m_futures; }
    EMLoginManager &loginManager() { return m_loginManager; }
    bool isLoginInProgress() const { return m_loginInProgress.load(); }
    std::string scheme();
    bool hasToken();
    std::string displayName();
    // The API key of the channel path (a setting; the built-in value by default).
    void setApiKey(const std::string &key);

private:
    void sendRequest(EMWebsocketMsgPtr msg, std::unique_ptr<EMServerMsgHandler> handler);
    std::string channelPath();
    void readSettings(const std::string &file);
    bool refuseSignIn();
    int startSignIn(const char *host, int port);

    bool m_logConfigured = false;
    std::atomic<bool> m_initialized{false};
    std::recursive_mutex m_engineLock;
    int m_accountKind = 0;
    EMLoginManager m_loginManager;
    EMEngineNotifier m_notifier;
    std::string m_accountText;
    std::atomic<int> m_state{DISCONN};
    std::atomic<uint64_t> m_messageCounter{0};
    // Sign-in data, guarded by m_dataLock.
    std::mutex m_dataLock;
    std::string m_user;
    std::string m_scheme;
    std::string m_signInScheme; // the scheme the application signed in with
    std::string m_password;
    std::string m_token;
    std::string m_userId;
    std::string m_host;
    std::string m_path;
    int m_port = -1;
    std::string m_displayName;
    std::string m_externalInfo;
    std::string m_apiKey;
    std::string m_aesKey;  // of encodeText; settings, the built-in values by default
    std::string m_aesIv;
    int m_userType = 0;
    std::string m_groupId;
    EMConcurrentFuturesMap m_futures;
    std::atomic<bool> m_loginInProgress{false};
    // Lock order of the engine, outermost first; a lock is only ever taken
    // while holding locks that stand above it here:
    //   1. m_engineLock (the engine thread's pass, sign-in and sign-out)
    //   2. a topic's own lock (EMTopic::m_lock)
    //   3. m_topicLock (the topic table; a leaf: no topic is called under it)
    //   4. m_dataLock (sign-in data; a leaf)
    // So a topic may look the table up while it holds its own lock, and the
    // table code makes a topic whole before it takes m_topicLock.
    std::map<std::string, EMTopicPtr> m_topicTable;
    std::vector<EMTopicPtr> m_retired;  // no longer tracked, kept until the threads stop
    std::recursive_mutex m_topicLock;
    std::unique_ptr<EMMEMStorage> m_storage;
    std::atomic<bool> m_userFlag{false};
    std::atomic<bool> m_autoRelogin{true};
    // The application was told that the server cannot be reached (a lost
    // connection or a failed attempt); further failed attempts stay quiet
    // until a connection is made again.
    bool m_unreachableTold = false;
};

} // namespace engine
} // namespace em
