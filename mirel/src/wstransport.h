// The library's one websocket connection to the messaging server. It moves
// message objects whose buffers already hold the frame text: it queues and
// writes them, times out those it could not write, joins the fragments of
// received messages and reports connection events to one receiver thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "em_events.h"
#include "em_thread.h"
#include "wsmessage.h"

struct lws;
struct lws_context;

namespace em {
namespace engine {

// Events posted to the receiver: EM_MSG_WS_CONNECTED, EM_MSG_WS_DISCONNECTED,
// EM_MSG_WS_RECV_MSG (payload: the complete received message) and
// EM_MSG_WS_SEND_MSG_TIMEOUT (payload: the message given up), in em_events.h.
class EMWebsocketClient : public EMBase {
public:
    enum State { kIdle = 0, kWanted = 1, kConnecting = 2, kConnected = 3 };

    // A received message (all its fragments) larger than this is dropped
    // and the connection reset.
    static constexpr size_t kMaxMessageBytes = 16u * 1024u * 1024u;
    static constexpr uint64_t kSendTimeoutMs = 15000;
    static constexpr uint64_t kQueueCheckMs = 5000;
    static constexpr uint64_t kConnectSpacingMs = 5000;

    EMWebsocketClient();
    ~EMWebsocketClient() override;
    EMWebsocketClient(const EMWebsocketClient &) = delete;
    EMWebsocketClient &operator=(const EMWebsocketClient &) = delete;

    // The process-wide connection, made on first use.
    static EMWebsocketClient &instance();

    // Queues a message when the thread runs and wakes the service loop;
    // otherwise logs and drops it.
    virtual void sendMsg(EMWebsocketMsgPtr msg);
    // 0 when the connection is wanted, 5 for an empty host or path, 1 when
    // the websocket context cannot be made. Called again with settings made,
    // it only asks for a new connection (a reconnect).
    virtual int connect(const char *host, const char *path, int port);
    // Forgets the settings and the connection; secure flag and CA path stay.
    virtual void clear();
    // Collects one received fragment; `final` ends the message.
    // 0, or -1 when the message grew past the cap and the connection must be reset.
    virtual int onReceive(const void *data, size_t length, bool final, bool binary = false);
    virtual int start();
    virtual bool isStarted();
    // Ends the thread; queued messages are dropped without a report.
    virtual void stop();

    void setReceiver(EMThread *receiver);
    // Least time between two connection attempts (5000 ms); tests shorten it.
    // Failed attempts space the next ones further (back-off with jitter).
    void setConnectSpacing(uint64_t ms) { m_connectSpacing = ms; }
    void setSecure(bool on) { m_secure = on; }
    bool secure() const { return m_secure; }
    void setRootCA(const char *path);
    std::string rootCA() const;
    // Whether libwebsockets' own log lines go into the library log.
    static void setForwardLibraryLog(bool on);

    int state() const { return m_state.load(); }
    std::string host() const;
    std::string path() const;
    int port() const { return m_port; }
    // The port the connection is made to: the given one, or 443 / 80 when it was below 1.
    int connectPort() const { return m_usePort; }
    size_t queueSize();

    // Internal: called from the libwebsockets callback on the transport thread.
    int handleCallback(struct lws *wsi, int reason, void *user, void *in, size_t len);

private:
    void setState(int state, const char *caller);
    void post(int id, EMWebsocketMsgPtr payload = EMWebsocketMsgPtr());
    int sendQueue();
    void checkQueue(bool flush);
    void runloop();
    void dropPartial();
    void confirmWhileSending();
    uint64_t nextRetrySpacing();
    void wake();
    // Takes m_contextLock from another thread: wakes the loop first so that
    // a service call asleep until its next due time lets go of it.
    std::unique_lock<std::recursive_mutex> lockContext();
    // Milliseconds until the loop has something of its own to do.
    uint64_t msUntilDue(uint64_t now);
    static std::string pathForLog(const std::string &path);

    std::mutex m_queueLock;
    std::deque<EMWebsocketMsgPtr> m_queue;
    std::atomic<int> m_state{kIdle};
    std::mutex m_receiverLock;
    EMThread *m_receiver = nullptr;

    // Guards the settings and the libwebsockets context: the engine's
    // connect/clear and the thread's service pass never overlap.
    std::recursive_mutex m_contextLock;
    std::atomic<bool> m_settingsMade{false};
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    uint64_t m_lastConnect = 0;
    std::atomic<uint64_t> m_connectSpacing{kConnectSpacingMs};
    // Transport thread only: attempts since the last established connection,
    // the wait before the next attempt, and the jitter generator's state.
    int m_failedAttempts = 0;
    uint64_t m_retrySpacing = 0;
    // Connections cut in a row while a message was arriving: each waits
    // longer before the next attempt, so a message that cannot arrive is
    // not asked for again and again at the pace of the least spacing.
    int m_cutsWhileReceiving = 0;
    bool m_partialInPieces = false;
    void noteCutWhileReceiving();
    uint64_t m_jitter = 0;
    uint64_t m_lastQueueCheck = 0;
    EMWebsocketMsgPtr m_partial;
    // The frame last handed to lws_write, kept until the next writable
    // callback (or until the connection is gone): the send confirms the
    // connection while it is leaving (confirmWhileSending).
    EMWebsocketMsgPtr m_inFlight;
    int m_lastSendQueue = -1;      // bytes the kernel still held at the last look
    uint64_t m_lastSendProgress = 0; // when the in-flight frame last moved
    bool m_dropping = false; // rest of a binary or oversize message is skipped
    std::string m_host;
    std::string m_path;
    int m_port = 0;
    int m_usePort = 0;
    std::atomic<bool> m_secure{false};
    std::string m_rootCA;
    struct lws_context *m_context = nullptr;
    // Only for waking the service loop from other threads (thread-safe in
    // libwebsockets); cleared before the context is destroyed.
    std::mutex m_wakeLock;
    struct lws_context *m_wakeContext = nullptr;
    // The context a waking thread cancels the service wait of, guarded by
    // m_cancelLock (taken outside m_wakeLock): clear() takes it before the
    // context is destroyed.
    std::mutex m_cancelLock;
    struct lws_context *m_cancelContext = nullptr;
    // Wakes the loop while it has no context to service (idle state).
    std::condition_variable m_idleWake;
    bool m_woken = false; // guarded by m_wakeLock
    // A cancel of the service wait was asked for and not taken yet (guarded
    // by m_wakeLock).
    bool m_cancelPending = false;
    // Callers waiting for m_contextLock: the loop, which otherwise holds it
    // while libwebsockets sleeps, stands aside until they had it.
    std::atomic<int> m_contextWanted{0};
    struct lws *m_wsi = nullptr;
    struct Tick;
    Tick *m_tick = nullptr;
};

} // namespace engine
} // namespace em
