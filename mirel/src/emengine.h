// The client side of the messaging server's websocket protocol: connection
// state, sign-in, request ids, topics, pending requests and the routing of
// every received frame. Everything it learns reaches the application through
// the event notifier's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "em_events.h"
#include "em_futures.h"
#include "em_notifier.h"
#include "em_storage.h"
#include "em_thread.h"
#include "emtopic.h"
#include "wsmessage.h"
#include "wstransport.h"

namespace em {
namespace engine {

// Topics hold a raw pointer to the engine and send their subscribe, get, publish and note requests
// and their events through it. Reply handlers reach it through EMReplyEngine. Calls come from
// several threads, so the state is split among atomics, m_signInLock, m_topicLock and
// m_engineLock.
class EMEngine : public EMThread, public EMReplyEngine {
public:
    // Held in the atomic m_state and passed around as a plain int. The engine starts in DISCONN,
    // and setLoggedIn moves it to LOGGED_IN.
    enum State { DISCONN = 0, CONNECTED = 1, LOGGED_IN = 2, RECONNECTING = 3 };

    static const char *const kChannelPath;   // "/im/v1/channels?apikey="
    static const char *const kDefaultApiKey; // default of the "apikey" setting
    static const char *const kHiVersion;

    // transport: the connection to use; null for the process-wide one.
    explicit EMEngine(EMWebsocketClient *transport = nullptr);
    ~EMEngine() override;

    void process(EMThreadMsgPtr msg) override;

    virtual void setLog(int level, const char *path, const char *prefix, unsigned int maxSize);
    virtual void setConsoleLog(int level);
    virtual void enableLog(bool on);
    virtual std::string compressLog();
    virtual int release();
    virtual int setRootCA(const char *path);
    virtual std::string encodeText(int mode, const std::string &text);
    virtual int enableSecure(bool on);
    // Reads the engine configuration file "<path>/<fileName>" when it exists:
    // "apikey=..." replaces the built-in API key of the channel path.
    virtual int initialize(const char *path, const char *fileName);
    virtual int login(const char *host, int port, const char *scheme, const char *user, const char *password);
    virtual EMMeTopic *getMeTopic();
    virtual std::string sendMessage(const std::string &topic, const std::string &content);
    virtual std::string getAccountText();
    virtual int connect(const char *host, const char *path, int port);
    // The handler is passed as a raw pointer. EMEngineManager registers itself in its constructor
    // and unregisters before it deletes the engine; keep that order, so that no event reaches a
    // destroyed handler.
    virtual int registerEventHandler(IEMEventHandler *handler);
    virtual int unregisterEventHandler(IEMEventHandler *handler);
    virtual std::string getLocalAddress() { return "192.168.0.1"; }
    void sendLogin() override;
    virtual int sendAccount();
    virtual void stopTrackingTopic(const std::string &name);
    virtual int stopTrackingAllTopics();
    // The result may be null; EMMeTopic::routeMetaSub checks it before subscribing.
    virtual EMTopic *newTopic(const std::string &name);
    virtual EMTopic *newTopic(const Subscription &sub);
    // Null stands for a name that is not tracked. EMMeTopic::routeMetaSub uses this to tell a new
    // conversation from a known one.
    virtual EMTopic *getTopic(const std::string &name);
    void attachToMe() override;
    virtual std::string subscribe(const std::string &topic, const GetQuery &query);
    // id: the request id to publish under; empty for a new one.
    virtual std::string publish(const std::string &topic, const std::string &content,
                                const std::string &id = std::string());
    // EMTopic::noteRecv calls this with the topic's lock held, and only for a seq above its
    // recorded mark. It must not wait for another thread that needs that lock.
    virtual void noteRecv(const std::string &topic, int seq);
    virtual void noteRead(const std::string &topic, int seq);
    // Topics use this for partial queries on a conversation, such as the member list or an earlier
    // page of data, while subscribe carries the full set.
    virtual std::string get(const std::string &topic, const GetQuery &query);
    virtual std::string delMessage(const std::string &topic, int hi, int low);
    virtual EMMEMStorage *getStorage() { return &m_storage; }
    void setUserId(const std::string &userId) override;
    virtual bool isUserId(const std::string &userId);
    virtual std::string getUserId();
    virtual void setUserFlag() { m_userFlag = true; }
    virtual bool getUserFlag() { return m_userFlag; }
    // Names of the topics known now.
    virtual std::vector<std::string> getTopicNames();
    virtual int anonymous_login(const char *host, int port, const char *displayName, const char *externalInfo,
                                int userType, const char *groupId);
    virtual int anonymous_login(const char *host, int port, const char *displayName, const char *externalInfo);
    virtual void logout();
    virtual void noteFn(const std::string &topic);
    void noteFnToAllTopics() override;
    virtual void reconnect();
    virtual void dispatchRawMessage(const EMWebsocketMsgPtr &msg);
    virtual void note(const std::string &topic, const std::string &what, int seq);
    // Follows the convention of the int results: 0 means initialized and 1 means not yet, the
    // reverse of a bool.
    virtual int checkCore() { return m_initialized ? 0 : 1; }
    // Lets a caller know the id before anything is sent. EMTopic::publish returns it at once for a
    // topic that is not attached and later passes the same id to publish.
    virtual std::string nextMessageId();
    virtual int sendHi();
    virtual int handleDisconnect();
    virtual void setTokenSchema();

    std::string changeUserFnName(const std::string &name);
    void setState(int state);
    int state() const { return m_state.load(); }
    std::string token();
    std::string channelPath();
    void setApiKey(const std::string &key);
    EMEventNotifier &notifier() { return m_notifier; }
    EMConcurrentFuturesMap &futures() { return m_futures; }
    // Dereferences m_transport without a check, so the pointer has to be non-null for as long as
    // the engine is used.
    EMWebsocketClient &transport() { return *m_transport; }

    // EMReplyEngine
    void postEvent(int id, EMObjectPtr payload) override { postMsg(id, payload); }
    void clearLoginInProgress() override { m_loginInProgress = false; }
    void setLoggedIn() override { setState(LOGGED_IN); }
    // The same store as getStorage, seen through the base interface. It is a member of the engine,
    // so the pointer is never null and ends with the engine.
    EMStorage *replyStorage() override { return &m_storage; }
    void setToken(const std::string &token) override;
    // Narrows the topic to the part reply handlers need. The conversion keeps null as null, so an
    // unknown name still has to be checked by the caller.
    EMReplyTopic *replyTopic(const std::string &name) override { return getTopic(name); }

private:
    // Takes over the handler through the unique_ptr, so the caller cannot use it after the call.
    std::string request(const EMWebsocketMsgPtr &msg, std::unique_ptr<EMServerMsgHandler> handler);
    void readConfig(const std::string &file);

    bool m_logConfigured = false;
    std::atomic<bool> m_initialized{false};
    std::recursive_mutex m_engineLock;
    int m_accountKind = 0;
    EMEventNotifier m_notifier;
    std::string m_accountText;
    std::atomic<int> m_state{DISCONN};
    std::atomic<uint64_t> m_messageCounter{0};
    std::mutex m_signInLock; // the sign-in data below
    std::string m_user;
    std::string m_scheme;
    std::string m_password;
    EMConcurrentFuturesMap m_futures;
    std::atomic<bool> m_loginInProgress{false};
    // Raw pointers that getTopic and newTopic also hand out, so dropping a topic affects whoever
    // still holds it. Use the table under m_topicLock.
    std::map<std::string, EMTopic *> m_topicTable;
    std::recursive_mutex m_topicLock;
    // Held by value. A topic given this store through setStorage keeps a raw pointer to it and
    // must not use it after the engine is gone.
    EMMEMStorage m_storage;
    std::string m_userId;
    bool m_userFlag = false;
    std::string m_token;
    std::atomic<bool> m_autoRelogin{true};
    std::string m_host;
    std::string m_path;
    // -1 lies outside the valid port range, so it cannot be mistaken for a real port.
    int m_port = -1;
    std::string m_displayName;
    std::string m_externalInfo;
    std::string m_apiKey;
    int m_userType = 0;
    std::string m_groupId;
    // May be the process-wide connection, so deleting it together with one engine would take it
    // away from other users.
    EMWebsocketClient *m_transport;
};

} // namespace engine
} // namespace em
