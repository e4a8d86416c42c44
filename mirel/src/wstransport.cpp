#include "wstransport.h"

#include <libwebsockets.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#if defined(__linux__)
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

#include "em_log.h"
#include "em_os.h"
#include "wsprotocol.h"

namespace em {
namespace engine {

static_assert(LWS_PRE <= EMWebsocketMsg::kHeadroom, "client frames keep the room libwebsockets writes into");

namespace {

const char *const kTag = "[mirel::EMWebsocketClient]";
const char *const kCallback = "em::engine::callback_mirel";
const char *const kProtocol = "mirel-protocol";
const size_t kMaxText = 1023;

std::atomic<bool> g_forwardLog{false};

// Keeps the connection alive the way a ping/pong interval of 6 s did: a ping
// after 6 s of silence, a hang-up when nothing valid came for 15 s. Data
// received counts as valid (the receive callback confirms it).
const lws_retry_bo_t kIdlePolicy = {nullptr, 0, 0, 6, 15, 0};
// A frame that moves nothing for this long ends the connection (the hang-up
// time above, which the library cannot apply while a frame is leaving).
const uint64_t kSendStallMs = 15000;
// How often a frame that is still leaving is looked at (confirmWhileSending).
const uint64_t kSendWatchMs = 50;

void logEmitter(int level, const char *line)
{
    if (!g_forwardLog.load())
        return;
    std::string text = line ? line : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // The channel path carries the API key: never let it reach a log.
    const size_t key = text.find("apikey=");
    if (key != std::string::npos)
        text = text.substr(0, key + 7) + "...";
    if (level & LLL_ERR)
        emLogError(kTag, "%s: %s", "em::engine::em_websocket_log", text.c_str());
    else if (level & LLL_WARN)
        emLogWarning(kTag, "%s: %s", "em::engine::em_websocket_log", text.c_str());
    else
        emLogMessage(kTag, "%s: %s", "em::engine::em_websocket_log", text.c_str());
}

int callbackMirel(struct lws *wsi, enum lws_callback_reasons reason, void *user, void *in, size_t len)
{
    struct lws_context *ctx = lws_get_context(wsi);
    auto *self = ctx ? static_cast<EMWebsocketClient *>(lws_context_user(ctx)) : nullptr;
    if (!self)
        return 0;
    return self->handleCallback(wsi, int(reason), user, in, len);
}

const struct lws_protocols kProtocols[] = {
    {kProtocol, callbackMirel, 0, 0, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

// No websocket extension is offered. libwebsockets' deflate extension
// aborts the process on some compressed frames a server may send (a long run
// of repeated text, a deeply nested document), and the protocol works the same
// without compression; so the server can only send plain frames, whose size
// the receive limit below bounds.

// Spacing of connection attempts after failures: the least spacing doubled
// per failed attempt up to this many times, then stretched by up to a quarter
// at random so that clients a restarted server dropped do not all come back
// in the same instant.
const int kMaxBackoffDoublings = 3;
const uint64_t kMaxBackoffMs = 30000;

uint64_t jitterSeed()
{
    return emNowMs() * 6364136223846793005ull + uint64_t(reinterpret_cast<uintptr_t>(&jitterSeed));
}

std::string bounded(const char *text)
{
    std::string s = text ? text : "";
    if (s.size() > kMaxText)
        s.resize(kMaxText);
    return s;
}

} // namespace

// A timer inside libwebsockets' scheduler, set before every service call to
// when the loop next has work of its own (a connection attempt, the queue
// check, a leaving frame to watch): the service call sleeps until then or
// until the network or a wake() needs it, never on a fixed tick.
struct EMWebsocketClient::Tick {
    lws_sorted_usec_list_t sul;

    static void fire(lws_sorted_usec_list_t *) {}
};

EMWebsocketClient::EMWebsocketClient()
{
    setTag("mirel::EMWebsocketClient");
    lws_set_log_level(LLL_ERR | LLL_WARN | LLL_NOTICE, logEmitter);
    clear();
    start();
}

EMWebsocketClient::~EMWebsocketClient()
{
    clear();
    stop();
    m_partial.reset();
    std::lock_guard<std::mutex> g(m_queueLock);
    m_queue.clear();
}

EMWebsocketClient &EMWebsocketClient::instance()
{
    static EMWebsocketClient client;
    return client;
}

void EMWebsocketClient::setForwardLibraryLog(bool on) { g_forwardLog = on; }

void EMWebsocketClient::setReceiver(EMThread *receiver)
{
    std::lock_guard<std::mutex> g(m_receiverLock);
    m_receiver = receiver;
}

void EMWebsocketClient::setRootCA(const char *path)
{
    auto g = lockContext();
    m_rootCA = bounded(path);
}

std::string EMWebsocketClient::rootCA() const
{
    auto g = const_cast<EMWebsocketClient *>(this)->lockContext();
    return m_rootCA;
}

std::string EMWebsocketClient::host() const
{
    auto g = const_cast<EMWebsocketClient *>(this)->lockContext();
    return m_host;
}

std::string EMWebsocketClient::path() const
{
    auto g = const_cast<EMWebsocketClient *>(this)->lockContext();
    return m_path;
}

size_t EMWebsocketClient::queueSize()
{
    std::lock_guard<std::mutex> g(m_queueLock);
    return m_queue.size();
}

std::string EMWebsocketClient::pathForLog(const std::string &path)
{
    const size_t key = path.find("apikey=");
    return key == std::string::npos ? path : path.substr(0, key + 7) + "...";
}

void EMWebsocketClient::post(int id, EMWebsocketMsgPtr payload)
{
    std::lock_guard<std::mutex> g(m_receiverLock);
    if (m_receiver)
        m_receiver->postMsg(id, payload);
}

void EMWebsocketClient::setState(int state, const char *caller)
{
    const int old = m_state.exchange(state);
    if (old == state)
        return;
    logMessage("%s: caller: %s, state: %d -> %d", "em::engine::EMWebsocketClient::setState", caller, old, state);
    if (old == kConnected)
        post(EM_MSG_WS_DISCONNECTED);
}

// ------------------------------------------------------------------ operations

void EMWebsocketClient::sendMsg(EMWebsocketMsgPtr msg)
{
    if (!msg)
        return;
    if (!m_running.load()) {
        logWarning("%s: thread not start, ignore msgid: %d", "em::engine::EMWebsocketClient::sendMsg",
                   atoi(msg->getId().c_str()));
        return;
    }
    {
        std::lock_guard<std::mutex> g(m_queueLock);
        msg->setQueueTime(emNowMs());
        m_queue.push_back(msg);
    }
    // Wake the service loop now instead of at its next pass.
    wake();
}

void EMWebsocketClient::wake()
{
    bool cancel = false;
    {
        std::lock_guard<std::mutex> g(m_wakeLock);
        m_woken = true;
        m_idleWake.notify_one();
        // A burst of posts while the loop sleeps costs one cancel (a pipe write
        // and a poll wake-up), not one per post: while one is still to be taken
        // the loop is bound to come round and see the queue.
        if (m_wakeContext && !m_cancelPending) {
            m_cancelPending = true;
            cancel = true;
        }
    }
    if (!cancel)
        return;
    // Not under m_wakeLock: the loop, woken at once, takes that lock to note
    // the cancel and would otherwise wait for this thread to finish its call.
    // The context cannot go meanwhile: clear() takes m_cancelLock before
    // destroying it.
    std::lock_guard<std::mutex> c(m_cancelLock);
    if (m_cancelContext)
        lws_cancel_service(m_cancelContext);
}

std::unique_lock<std::recursive_mutex> EMWebsocketClient::lockContext()
{
    // The transport thread itself holds it already (the lock is recursive).
    if (m_thread.get_id() == std::this_thread::get_id())
        return std::unique_lock<std::recursive_mutex>(m_contextLock);
    ++m_contextWanted;
    wake();
    std::unique_lock<std::recursive_mutex> g(m_contextLock);
    --m_contextWanted;
    return g;
}

uint64_t EMWebsocketClient::msUntilDue(uint64_t now)
{
    uint64_t due = m_lastQueueCheck + kQueueCheckMs + 1;
    if (m_state.load() == kWanted)
        due = std::min(due, m_lastConnect == 0 ? now : m_lastConnect + m_retrySpacing + 1);
    if (m_inFlight)
        due = std::min(due, now + kSendWatchMs);
    return due > now ? due - now : 0;
}

int EMWebsocketClient::connect(const char *host, const char *path, int port)
{
    const char *fn = "em::engine::EMWebsocketClient::connect";
    logMessage("%s: host: %s, path: %s, port: %d", fn, host ? host : "null",
               path ? pathForLog(path).c_str() : "null", port);
    if (!host || !*host) {
        logError("%s: host is empty", fn);
        return 5;
    }
    if (!path || !*path) {
        logError("%s: path is empty", fn);
        return 5;
    }
    if (m_settingsMade.load()) {
        // A reconnect request: keep settings and context. A connection that is
        // being made or stands is left alone, so two never exist at once.
        const int s = m_state.load();
        if (s != kConnecting && s != kConnected) {
            m_state.store(kWanted);
            wake();
        }
        logMessage("%s connection has been set already.", fn);
        return 0;
    }

    auto g = lockContext();
    clear();
    m_settingsMade = true;
    m_host = bounded(host);
    m_port = port;
    m_path = bounded(path);
    if (m_path[0] != '/')
        m_path = bounded(("/" + m_path).c_str());

    struct lws_context_creation_info info;
    memset(&info, 0, sizeof info);
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = kProtocols;
    info.extensions = nullptr;
    info.gid = -1;
    info.uid = -1;
    info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    // TCP keep-alive: idle 90 s, 10 probes 10 s apart (libwebsockets counts seconds).
    info.ka_time = 90;
    info.ka_probes = 10;
    info.ka_interval = 10;
    info.timeout_secs = 10;
    info.retry_and_idle_policy = &kIdlePolicy;
    info.user = this;
    const bool secure = m_secure.load();
    if (secure && !m_rootCA.empty())
        info.client_ssl_ca_filepath = m_rootCA.c_str();
    m_context = lws_create_context(&info);
    if (!m_context) {
        // Nothing stands behind these settings: the next connect must try to
        // make them again, not take them as made and wait for ever.
        m_settingsMade = false;
        logError("%s Creating libwebsocket m_context failed. secure: %d, ca_path: %s", fn, int(secure),
                 m_rootCA.c_str());
        return 1;
    }
    logMessage("%s Creating libwebsocket m_context succeed. secure: %d, ca_path: %s", fn, int(secure),
               m_rootCA.c_str());
    {
        std::lock_guard<std::mutex> c(m_cancelLock);
        std::lock_guard<std::mutex> w(m_wakeLock);
        m_wakeContext = m_context;
        m_cancelContext = m_context;
        m_cancelPending = false;
    }
    m_tick = new Tick;
    memset(&m_tick->sul, 0, sizeof m_tick->sul);

    m_usePort = port < 1 ? (secure ? 443 : 80) : port;
    lwsl_notice(secure ? " Using SSL\n" : " SSL disabled\n");
    // Certificates are always verified, host name included.
    lwsl_notice(" Cert must validate correctly (use -s to allow selfsigned)\n");
    lwsl_notice(" Requiring peer cert hostname matches\n");
    logMessage("%s Creating m_connect_info: host: %s, port: %d, path: %s, use_ssl: 0x%x", fn, m_host.c_str(), port,
               pathForLog(m_path).c_str(), secure ? unsigned(LCCSCF_USE_SSL) : 0u);
    setState(kWanted, fn);
    m_lastConnect = 0;
    m_failedAttempts = 0;
    m_retrySpacing = 0;
    wake();
    return 0;
}

void EMWebsocketClient::clear()
{
    auto g = lockContext();
    m_host.clear();
    m_path.clear();
    m_port = 0;
    m_usePort = 0;
    if (m_context) {
        struct lws_context *ctx = m_context;
        {
            std::lock_guard<std::mutex> c(m_cancelLock);
            std::lock_guard<std::mutex> w(m_wakeLock);
            m_wakeContext = nullptr;
            m_cancelContext = nullptr;
            m_cancelPending = false;
        }
        m_context = nullptr;
        lws_context_destroy(ctx);
    }
    m_inFlight.reset();
    delete m_tick;
    m_tick = nullptr;
    m_wsi = nullptr;
    m_settingsMade = false;
    dropPartial();
    setState(kIdle, "em::engine::EMWebsocketClient::clear");
}

int EMWebsocketClient::start()
{
    if (m_running.load() || m_thread.joinable())
        return 1;
    m_running = true;
    try {
        m_thread = std::thread([this] { runloop(); });
    } catch (...) {
        m_running = false;
        logError("%s: create thread failure. ret: %d", "em::engine::EMWebsocketClient::start", 1);
        return 1;
    }
    logMessage("%s: create thread succeed", "em::engine::EMWebsocketClient::start");
    return 0;
}

bool EMWebsocketClient::isStarted() { return m_thread.joinable(); }

void EMWebsocketClient::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> g(m_queueLock);
        m_queue.clear();
    }
    m_running = false;
    wake();
    logMessage("%s: before wait for thread", "em::engine::EMWebsocketClient::stop");
    m_thread.join();
    logMessage("%s: after wait for thread", "em::engine::EMWebsocketClient::stop");
}

// ------------------------------------------------------------------ thread

void EMWebsocketClient::runloop()
{
    while (m_running.load()) {
        const uint64_t now = emNowMs();
        if (now - m_lastQueueCheck > kQueueCheckMs) {
            logMessage("%s: queue size: %d", "em::engine::EMWebsocketClient::runloop", int(queueSize()));
            checkQueue(false);
            m_lastQueueCheck = now;
        }
        // Another thread waiting for the context goes first.
        while (m_contextWanted.load() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::unique_lock<std::recursive_mutex> g(m_contextLock);
        if (m_state.load() == kIdle || !m_context) {
            g.unlock();
            // Nothing to service: sleep until connect, a message or stop
            // wakes the loop, or the queue check is due.
            std::unique_lock<std::mutex> w(m_wakeLock);
            m_idleWake.wait_for(w, std::chrono::milliseconds(msUntilDue(emNowMs())),
                                [this] { return m_woken || !m_running.load(); });
            m_woken = false;
            continue;
        }
        // The clock is read again under the lock: the wait for it must not
        // shorten the spacing between two attempts.
        const uint64_t attemptAt = emNowMs();
        if (m_state.load() == kWanted && (m_lastConnect == 0 || attemptAt - m_lastConnect > m_retrySpacing)) {
            m_lastConnect = attemptAt;
            m_retrySpacing = nextRetrySpacing();
            struct lws_client_connect_info ci;
            memset(&ci, 0, sizeof ci);
            ci.context = m_context;
            ci.address = m_host.c_str();
            ci.port = m_usePort;
            ci.path = m_path.c_str();
            ci.host = m_host.c_str();
            ci.origin = m_host.c_str();
            ci.protocol = kProtocol;
            ci.ietf_version_or_minus_one = -1;
            ci.ssl_connection = m_secure.load() ? LCCSCF_USE_SSL : 0;
            ci.retry_and_idle_policy = &kIdlePolicy;
            m_wsi = nullptr;
            setState(kConnecting, "em::engine::EMWebsocketClient::runloop");
            struct lws *wsi = lws_client_connect_via_info(&ci);
            // A connection that fails at once must not leave the state at
            // "connecting", or no further attempt would ever be made.
            if (!wsi && m_state.load() == kConnecting)
                setState(kWanted, "em::engine::EMWebsocketClient::runloop");
            else if (wsi && m_state.load() == kConnecting)
                m_wsi = wsi;
        }
        if (m_state.load() == kConnected && m_wsi && queueSize() > 0)
            lws_callback_on_writable(m_wsi);
        {
            std::lock_guard<std::mutex> w(m_wakeLock);
            m_woken = false;
        }
        if (m_contextWanted.load() == 0) {
            // At least 1 ms: a due time just reached is served by this pass's
            // own checks on the next round, not by a busy service loop.
            const uint64_t ms = std::max<uint64_t>(1, msUntilDue(emNowMs()));
            lws_sul_schedule(m_context, 0, &m_tick->sul, Tick::fire, lws_usec_t(ms) * LWS_US_PER_MS);
            lws_service(m_context, 0);
            // Whatever the pass took, the next wake asks anew: at worst one
            // cancel too many, never one missed.
            std::lock_guard<std::mutex> w(m_wakeLock);
            m_cancelPending = false;
        }
        if (m_state.load() == kConnected && m_wsi && m_inFlight)
            confirmWhileSending();
    }
}

// The least spacing for the first retry, then doubled per failed attempt
// (at most kMaxBackoffDoublings times, never beyond kMaxBackoffMs unless the
// least spacing itself is longer), plus up to a quarter more at random.
uint64_t EMWebsocketClient::nextRetrySpacing()
{
    const uint64_t least = m_connectSpacing.load();
    uint64_t spacing = least;
    for (int i = 0; i < m_failedAttempts && i < kMaxBackoffDoublings; ++i)
        spacing *= 2;
    spacing = std::min(spacing, std::max(least, kMaxBackoffMs));
    ++m_failedAttempts;
    if (m_jitter == 0)
        m_jitter = jitterSeed() | 1u;
    m_jitter ^= m_jitter << 13;
    m_jitter ^= m_jitter >> 7;
    m_jitter ^= m_jitter << 17;
    return spacing + (spacing / 4 == 0 ? 0 : m_jitter % (spacing / 4 + 1));
}

// A large frame leaves over many service passes (libwebsockets keeps the part
// the socket did not take and sends it first). The peer is busy taking it,
// not answering pings, so while a frame is leaving the connection is
// confirmed valid after every pass and the library never pings; what the ping
// would have found out is watched here instead: bytes moving through the
// socket's send queue show that the peer reads, and a frame that moves
// nothing for as long as the library would wait for an answer ends the
// connection the same way.
void EMWebsocketClient::confirmWhileSending()
{
    const uint64_t now = emNowMs();
#if defined(__linux__)
    const int fd = lws_get_socket_fd(m_wsi);
    int queued = 0;
    if (fd >= 0 && ioctl(fd, SIOCOUTQ, &queued) == 0 && queued != m_lastSendQueue) {
        m_lastSendQueue = queued;
        m_lastSendProgress = now;
    }
#else
    m_lastSendProgress = now;
#endif
    if (now - m_lastSendProgress < kSendStallMs) {
        lws_validity_confirmed(m_wsi);
        return;
    }
    logWarning("%s frame has not moved for %d ms, closing the connection", "em::engine::EMWebsocketClient::runloop",
               int(now - m_lastSendProgress));
    m_lastSendProgress = now; // one request to close is enough
    lws_set_timeout(m_wsi, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
}

int EMWebsocketClient::sendQueue()
{
    if (m_state.load() != kConnected || !m_wsi)
        return -1;
    while (true) {
        EMWebsocketMsgPtr msg;
        {
            std::lock_guard<std::mutex> g(m_queueLock);
            if (m_queue.empty())
                return 0;
            msg = m_queue.front();
        }
        // Called from the writable callback, which may always write one frame
        // (libwebsockets keeps what the socket does not take): asking whether
        // the socket is choked would only cost a poll of it per frame.
        if (msg->serialize() != 0) {
            logWarning("%s serialize msg failed. msg: %s", "em::engine::EMWebsocketClient::sendQueue",
                       msg->toString().c_str());
            std::lock_guard<std::mutex> g(m_queueLock);
            if (!m_queue.empty() && m_queue.front() == msg)
                m_queue.pop_front();
            continue;
        }
        const int size = msg->frameLength();
        if (size <= 0 || msg->headroom() < EMWebsocketMsg::kHeadroom) {
            logWarning("%s serialize msg failed. msg: %s, size: %d", "em::engine::EMWebsocketClient::sendQueue",
                       msg->toString().c_str(), size);
            std::lock_guard<std::mutex> g(m_queueLock);
            if (!m_queue.empty() && m_queue.front() == msg)
                m_queue.pop_front();
            continue;
        }
        // Kind, size, topic and id of the frame; the frame itself (a chat text
        // perhaps) only at debug level, credentials masked.
        // The summary reads the frame again: made only when a line shows it.
        auto summary = [&msg] {
            const std::string form = msg->toString();
            return (form.empty() ? std::string() : form + " ") + EMRestApi::summaryForLog(msg->frameText());
        };
        if (emLogOn(tag(), EM_LOG_FLAG_MESSAGE))
            logMessage("%s send msg. size: %d, msg: %s", "em::engine::EMWebsocketClient::sendQueue", size,
                       summary().c_str());
        if (emLogDebugOn(tag()))
            logDebug("%s send msg. size: %d, msg: %s", "em::engine::EMWebsocketClient::sendQueue", size,
                     EMRestApi::forLog(msg->frameText()).c_str());
        unsigned char *frame = reinterpret_cast<unsigned char *>(const_cast<char *>(msg->frame()));
        m_inFlight = msg;
        m_lastSendQueue = -1;
        m_lastSendProgress = emNowMs();
        const int n = lws_write(m_wsi, frame, size_t(size), LWS_WRITE_TEXT);
        if (n < 0) {
            logWarning("%s send msg failure. send_size: %d, msg: %s", "em::engine::EMWebsocketClient::sendQueue", n,
                       summary().c_str());
            return -1; // stays queued; written whole on the next connection
        }
        if (n < size) {
            // libwebsockets keeps the unsent rest and sends it itself; writing
            // the frame again would put a second copy on the stream.
            logMessage("%s send msg partial. send_size: %d, msg size; %d, msg: %s",
                       "em::engine::EMWebsocketClient::sendQueue", n, size, summary().c_str());
        }
        // A frame the socket took whole is no longer libwebsockets' to send:
        // nothing to watch, and no writable callback only to let it go.
        if (n >= size && !lws_partial_buffered(m_wsi))
            m_inFlight.reset();
        std::lock_guard<std::mutex> g(m_queueLock);
        if (!m_queue.empty() && m_queue.front() == msg)
            m_queue.pop_front();
        // One frame per writable callback; the caller asks for the next one.
        return int(m_queue.size());
    }
}

void EMWebsocketClient::checkQueue(bool flush)
{
    const uint64_t now = flush ? 0 : emNowMs();
    while (true) {
        EMWebsocketMsgPtr msg;
        {
            std::lock_guard<std::mutex> g(m_queueLock);
            if (m_queue.empty())
                return;
            msg = m_queue.front();
            if (!flush && now >= msg->queueTime() && now - msg->queueTime() <= kSendTimeoutMs)
                return;
            m_queue.pop_front();
        }
        logWarning("%s: send msg timeout. id: %s, method: %s", "em::engine::EMWebsocketClient::checkQueue",
                   msg->getId().c_str(), msg->getMethod().c_str());
        post(EM_MSG_WS_SEND_MSG_TIMEOUT, msg);
    }
}

void EMWebsocketClient::dropPartial()
{
    m_partial.reset();
    m_partialInPieces = false;
    m_dropping = false;
}

// The connection went while a message was arriving (its text so far is
// dropped with it): the next attempt waits, from now, the least spacing
// doubled per such cut in a row, up to the longest backoff.
void EMWebsocketClient::noteCutWhileReceiving()
{
    if (!m_partial)
        return;
    ++m_cutsWhileReceiving;
    const uint64_t least = m_connectSpacing.load();
    uint64_t spacing = least;
    for (int i = 1; i < m_cutsWhileReceiving && spacing < std::max(least, kMaxBackoffMs); ++i)
        spacing *= 2;
    spacing = std::min(spacing, std::max(least, kMaxBackoffMs));
    m_lastConnect = emNowMs();
    m_retrySpacing = spacing;
    logWarning("%s: connection lost while a message of %d bytes so far was arriving (%d in a row), next attempt in %d ms",
               kCallback, int(m_partial->length()), m_cutsWhileReceiving, int(spacing));
}

int EMWebsocketClient::onReceive(const void *data, size_t length, bool final, bool binary)
{
    logMessage("%s: LWS_CALLBACK_CLIENT_RECEIVE, final: %d, %d", kCallback, int(final), int(length));
    {
        std::lock_guard<std::mutex> g(m_receiverLock);
        if (!m_receiver)
            return 0;
    }
    if (binary && !m_partial && !m_dropping) {
        logWarning("%s: binary message dropped", kCallback);
        m_dropping = true;
    }
    if (m_dropping) {
        if (final)
            m_dropping = false;
        return 0;
    }
    const size_t have = m_partial ? size_t(m_partial->length()) : 0;
    if (length > kMaxMessageBytes || have + length > kMaxMessageBytes) {
        logWarning("%s: message larger than %d bytes dropped, connection reset", kCallback, int(kMaxMessageBytes));
        dropPartial();
        return -1;
    }
    if (!m_partial) {
        auto msg = std::make_shared<EMWebsocketMsg>();
        msg->setBuffer(static_cast<const char *>(data), int(length), false);
        if (!msg->bufferSet())
            return 0;
        m_partial = msg;
    } else if (m_partial->appendToBuffer(static_cast<const char *>(data), int(length)) != 0) {
        return 0;
    } else {
        m_partialInPieces = true;
    }
    if (final) {
        // A message that came in pieces arrived whole: the way is clear again.
        if (m_partialInPieces)
            m_cutsWhileReceiving = 0;
        m_partialInPieces = false;
        EMWebsocketMsgPtr done = m_partial;
        m_partial.reset();
        post(EM_MSG_WS_RECV_MSG, done);
    }
    return 0;
}

int EMWebsocketClient::handleCallback(struct lws *wsi, int reason, void *user, void *in, size_t len)
{
    switch (reason) {
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        logWarning("%s: LWS_CALLBACK_CLIENT_CONNECTION_ERROR reason: %.*s", kCallback, in ? int(len) : 4,
                   in ? static_cast<const char *>(in) : "null");
        if (wsi == m_wsi || !m_wsi) {
            m_wsi = nullptr;
            dropPartial();
            setState(kWanted, kCallback);
            // Refused, a handshake refused, or one that never completed:
            // the engine tells the application the same in every case.
            post(EM_MSG_WS_CONNECT_FAILED);
        }
        return 0;
    case LWS_CALLBACK_CLIENT_CLOSED:
    case LWS_CALLBACK_CLOSED:
        logMessage("%s: LWS_CALLBACK_CLOSED, reason: %s", kCallback, "null");
        if (wsi == m_wsi) {
            m_wsi = nullptr;
            m_inFlight.reset();
            noteCutWhileReceiving();
            dropPartial();
            setState(kWanted, kCallback);
        }
        return 0;
    case LWS_CALLBACK_WSI_DESTROY:
        if (wsi == m_wsi) {
            m_wsi = nullptr;
            m_inFlight.reset();
            noteCutWhileReceiving();
            dropPartial();
            const bool attempt = m_state.load() == kConnecting;
            if (attempt || m_state.load() == kConnected)
                setState(kWanted, kCallback);
            // A handshake that never completed ends here, timed out, without
            // a connection error: a failed attempt like any other.
            if (attempt)
                post(EM_MSG_WS_CONNECT_FAILED);
        }
        return 0;
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
        logMessage("%s: LWS_CALLBACK_CLIENT_ESTABLISHED", kCallback);
        m_wsi = wsi;
        m_failedAttempts = 0;
        m_retrySpacing = m_connectSpacing.load();
        if (m_state.load() != kConnected) {
            checkQueue(true);
            dropPartial();
            // State first: a receiver that reacts to the event sees it connected.
            setState(kConnected, kCallback);
            post(EM_MSG_WS_CONNECTED);
        }
        lws_callback_on_writable(wsi);
        return 0;
    case LWS_CALLBACK_CLIENT_RECEIVE: {
        // Bytes arriving show the peer alive as a pong would: a large message
        // that arrives slowly holds back the server's pong behind it, and
        // must not be cut while it still moves. A connection on which
        // nothing arrives still ends at the hang-up time.
        if (wsi == m_wsi && len > 0)
            lws_validity_confirmed(wsi);
        const bool final = lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0;
        return onReceive(in, len, final, lws_frame_is_binary(wsi) != 0);
    }
    case LWS_CALLBACK_CLIENT_WRITEABLE: {
        logMessage("%s: LWS_CALLBACK_CLIENT_WRITEABLE", kCallback);
        if (wsi != m_wsi)
            return 0;
        // libwebsockets has finished with the frame written before.
        m_inFlight.reset();
        const int r = sendQueue();
        if (r < 0)
            return -1;
        // Also after the last frame: the next callback frees it.
        if (r > 0 || m_inFlight)
            lws_callback_on_writable(wsi);
        return 0;
    }
    case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
        // A frame was queued from another thread. The cancel is taken: a
        // post from now on asks for another one (this one's frame, queued
        // before it asked, is seen below).
        {
            std::lock_guard<std::mutex> w(m_wakeLock);
            m_cancelPending = false;
        }
        if (m_state.load() == kConnected && m_wsi && queueSize() > 0)
            lws_callback_on_writable(m_wsi);
        return 0;
    case LWS_CALLBACK_OPENSSL_LOAD_EXTRA_CLIENT_VERIFY_CERTS:
        // Trust the system's store as well as the root certificate file.
        if (user)
            SSL_CTX_set_default_verify_paths(static_cast<SSL_CTX *>(user));
        return 0;
    case LWS_CALLBACK_ESTABLISHED_CLIENT_HTTP:
        logMessage("%s: LWS_CALLBACK_ESTABLISHED_CLIENT_HTTP: %d", kCallback, int(lws_http_client_http_response(wsi)));
        return 0;
    case LWS_CALLBACK_RECEIVE_CLIENT_HTTP_READ:
        logMessage("%s: LWS_CALLBACK_RECEIVE_CLIENT_HTTP_READ: %ld", kCallback, long(len));
        return 0;
    case LWS_CALLBACK_CLIENT_HTTP_WRITEABLE:
        logMessage("%s: LWS_CALLBACK_CLIENT_HTTP_WRITEABLE", kCallback);
        return 0;
    default:
        return 0;
    }
}

} // namespace engine
} // namespace em
