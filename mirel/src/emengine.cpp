/*
 * Runs one messaging client session over a websocket transport, covering sign-in, requests,
 * tracked topics and events. Transport events enter process(), which greets a new connection with
 * sendHi() and hands received frames to dispatchRawMessage(), which routes them to pending
 * requests, topics or the notifier. Requests that expect a reply go through request(), which pairs
 * them with it by message id. m_signInLock guards the sign-in data, m_topicLock the topic table,
 * and process() holds m_engineLock. connect() accepts only the DISCONN state, which logout()
 * restores.
 */
#include "emengine.h"

#include <cstring>
#include <fstream>

#include "em_log.h"
#include "em_os.h"
#include "em_reply_handlers.h"
#include "em_utils.h"
#include "wsprotocol.h"

namespace em {
namespace engine {

const char *const EMEngine::kChannelPath = "/im/v1/channels?apikey=";
// Used until setApiKey() replaces it, either directly or through readConfig().
const char *const EMEngine::kDefaultApiKey = "Zk3pQm7vR2xT9bLw4nHc6yJd8sFg1uEo";
const char *const EMEngine::kHiVersion = "0.15.14";

namespace {
const char *const kVersion = "1.4.0.146";

std::string trim(const std::string &s)
{
    // For "  ab \r" b is 2 and e is 3, so substr takes 3 - 2 + 1 = 2 characters, "ab". The '\r' in
    // the set lets files with CRLF line ends parse like others.
    const size_t b = s.find_first_not_of(" \t\r\n");
    // Empty or all-blank input must leave here, because substr(npos) would throw
    // std::out_of_range.
    if (b == std::string::npos)
        return std::string();
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
} // namespace

// A null transport selects the shared EMWebsocketClient instance. The destructor does not delete
// the transport, so one that is passed in stays the caller's and has to outlive the engine.
EMEngine::EMEngine(EMWebsocketClient *transport)
    : m_apiKey(kDefaultApiKey), m_transport(transport ? transport : &EMWebsocketClient::instance())
{
    setTag("mirel::EMEngine");
    EMLog::initialize();
}

EMEngine::~EMEngine()
{
    // release() returns early when checkCore() is not 0, for instance after an earlier release.
    // That is why the stop calls are repeated below; after a full release they simply run a second
    // time.
    release();
    stopTrackingAllTopics();
    stop();
    m_futures.stop();
    m_notifier.stop();
}

// ------------------------------------------------------------------ settings

void EMEngine::setLog(int level, const char *path, const char *prefix, unsigned int maxSize)
{
    // Accepts 1048577 to 536870911 bytes and replaces anything else with 20971520 (20 MiB).
    // Exactly 1 MiB, 1048576, is one below the lower bound and so becomes 20 MiB too. The upper
    // bound also keeps the int cast in the log line below from overflowing.
    const unsigned int size = (maxSize >= 0x100001u && maxSize <= 0x1FFFFFFFu) ? maxSize : 20971520u;
    EMLog::set_log_level(emLogFlagFromLevel(level));
    if (path)
        EMLog::set_log_collection_path(path);
    if (prefix)
        EMLog::set_log_collection_prefix(prefix);
    EMLog::set_log_collection_max_file_size(size);
    // Tells initialize() to keep these settings instead of applying its own defaults.
    m_logConfigured = true;
    logMessage("%s: level: %d, log_path: %s, log_file_name: %s, max_file_size: %d", "em::engine::EMEngine::setLog",
               level, path ? path : "", prefix ? prefix : "", int(size));
}

void EMEngine::setConsoleLog(int level) { EMLog::set_console_log_level(emLogFlagFromLevel(level)); }

void EMEngine::enableLog(bool on) { EMLog::enable_log_collection(on ? 1 : 0); }

std::string EMEngine::compressLog()
{
    char *path = EMLog::compressLog();
    if (!path)
        return std::string();
    // The buffer has to be copied before emFree() releases it. A null result above is reported as
    // an empty string.
    std::string out = path;
    emFree(path);
    return out;
}

int EMEngine::setRootCA(const char *path)
{
    if (checkCore() != 0) {
        logMessage("%s: checkCore: %d", "em::engine::EMEngine::setRootCA", checkCore());
        return checkCore();
    }
    std::lock_guard<std::recursive_mutex> g(m_engineLock);
    // emFileExists() returns 0 when the file is there. A missing file is only logged: the path,
    // even a null one, is still handed to the transport.
    if (path && emFileExists(path) == 0)
        logMessage("%s: rootca is existed: %s", "em::engine::EMEngine::setRootCA", path);
    else
        logMessage("%s: rootca is not existed: %s", "em::engine::EMEngine::setRootCA", path ? path : "NULL");
    // Setting a root certificate also switches the transport to secure mode, so a separate
    // enableSecure(true) is not needed. A later enableSecure(false) turns the mode off again.
    m_transport->setSecure(true);
    m_transport->setRootCA(path);
    return 0;
}

int EMEngine::enableSecure(bool on)
{
    if (checkCore() != 0) {
        logMessage("%s: checkCore: %d", "em::engine::EMEngine::enableSecure", checkCore());
        return checkCore();
    }
    std::lock_guard<std::recursive_mutex> g(m_engineLock);
    m_transport->setSecure(on);
    return 0;
}

std::string EMEngine::encodeText(int mode, const std::string &text)
{
    // Mode 1 gives Base64 of the AES result: 5 bytes of text fill one 16-byte block and become 24
    // characters, 17 bytes need two blocks and become 44. Any other mode gives the SHA-1 digest,
    // 40 hex characters whatever the input length, which cannot be turned back into the text.
    if (mode == 1)
        return EMUtils::aesBase64(text);
    return EMUtils::sha1Hex(text);
}

std::string EMEngine::getAccountText()
{
    std::lock_guard<std::recursive_mutex> g(m_engineLock);
    return m_accountText;
}

void EMEngine::setApiKey(const std::string &key)
{
    std::lock_guard<std::mutex> g(m_signInLock);
    m_apiKey = key;
}

// Takes m_signInLock, which is not recursive, so a caller must not hold that lock already.
std::string EMEngine::channelPath()
{
    std::lock_guard<std::mutex> g(m_signInLock);
    return std::string(kChannelPath) + m_apiKey;
}

void EMEngine::readConfig(const std::string &file)
{
    std::ifstream in(file);
    std::string line;
    // A file that cannot be opened fails the first getline, so the loop body never runs and the
    // current key stays.
    while (std::getline(in, line)) {
        // Splitting at the first '=' lets a value contain more of them: " apikey = a=b " gives the
        // key "apikey" and the value "a=b". Lines without '=' are skipped.
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        // An empty value keeps the key that is already set. When several lines name apikey, the
        // last non-empty one wins.
        if (key == "apikey" && !value.empty())
            setApiKey(value);
    }
}

int EMEngine::initialize(const char *path, const char *fileName)
{
    const char *fn = "em::engine::EMEngine::initialize";
    // A result of 0 means the engine is already running, so a second call returns 1 and leaves
    // threads, log and receiver as they are.
    if (checkCore() == 0) {
        logMessage("%s: the engine was initialized before", fn);
        return 1;
    }
    // An application that called setLog() earlier keeps its level, path and size; only otherwise
    // is logging set up here, in the same directory as the configuration.
    if (!m_logConfigured) {
        setLog(1, path, "mirel", 20971520);
        enableLog(true);
    }
    logMessage("%s platform: %s, sdk_version: %s, git: %s", fn, EMUtils::platformName(EMUtils::platform()).c_str(),
               kVersion, EMUtils::buildInfo().c_str());
    if (path) {
        // A null fileName falls back to "emconfig". A missing configuration file is not an error:
        // the current API key remains in use.
        const std::string config = std::string(path) + "/" + (fileName ? fileName : "emconfig");
        const std::string rootca = std::string(path) + "/rootca.pem";
        if (emFileExists(config.c_str()) == 0) {
            logMessage("%s: config_file is existed: %s", fn, config.c_str());
            readConfig(config);
        } else {
            logMessage("%s: config_file is not existed: %s", fn, config.c_str());
        }
        logMessage("%s: init core with config_file: %s", fn, config.c_str());
        if (emFileExists(rootca.c_str()) == 0)
            logMessage("%s: set rootca: %s", fn, rootca.c_str());
        else
            logMessage("%s: rootca is not existed: %s", fn, rootca.c_str());
    } else {
        logMessage("%s: init core with config_file: %s", fn, "NULL");
    }
    setTimer(20);
    m_initialized = true;
    // The worker threads start before the transport gets its receiver, so that events it reports
    // find the engine ready to process them.
    m_futures.start();
    start();
    m_transport->setReceiver(this);
    EMWebsocketClient::setForwardLibraryLog(true);
    return 0;
}

int EMEngine::release()
{
    if (checkCore() != 0) {
        logMessage("%s: checkCore: %d", "em::engine::EMEngine::release", checkCore());
        return checkCore();
    }
    logMessage("%s: call %s", "em::engine::EMEngine::release", "em::engine::EMEngine::clearLogin");
    m_accountKind = 0;
    // The receiver is detached before the threads stop, so the transport no longer reports to an
    // engine that is shutting down. Topics are kept; logout() or the destructor deletes them.
    m_transport->setReceiver(nullptr);
    stop();
    m_notifier.stop();
    m_futures.stop();
    m_initialized = false;
    return 0;
}

int EMEngine::registerEventHandler(IEMEventHandler *handler) { return m_notifier.registerEventHandler(handler); }
int EMEngine::unregisterEventHandler(IEMEventHandler *handler) { return m_notifier.unregisterEventHandler(handler); }

// ------------------------------------------------------------------ sign-in

int EMEngine::login(const char *host, int port, const char *scheme, const char *user, const char *password)
{
    logMessage("%s: %s %s %s", "em::engine::EMEngine::login", host ? host : "", scheme ? scheme : "",
               user ? user : "");
    {
        // The credentials are only stored here; sendLogin() reads them once the connection is up.
        // The inner block must end before channelPath() is called, since that locks the same
        // non-recursive mutex and would deadlock. Null arguments become empty strings.
        std::lock_guard<std::mutex> g(m_signInLock);
        m_scheme = scheme ? scheme : "";
        m_user = user ? user : "";
        m_password = password ? password : "";
    }
    return connect(host, channelPath().c_str(), port);
}

int EMEngine::anonymous_login(const char *host, int port, const char *displayName, const char *externalInfo)
{
    {
        std::lock_guard<std::mutex> g(m_signInLock);
        m_displayName = displayName ? displayName : "";
        m_externalInfo = externalInfo ? externalInfo : "";
        // This scheme makes sendLogin() send an account request through sendAccount() instead of a
        // login message.
        m_scheme = "anonymous";
    }
    return connect(host, channelPath().c_str(), port);
}

int EMEngine::anonymous_login(const char *host, int port, const char *displayName, const char *externalInfo,
                              int userType, const char *groupId)
{
    {
        // Stored before the shorter overload runs, which leaves both values alone. They therefore
        // also apply to a later four-argument call, until logout() resets them. The lock is
        // released first because that overload takes it again.
        std::lock_guard<std::mutex> g(m_signInLock);
        m_userType = userType;
        m_groupId = groupId ? groupId : "";
    }
    return anonymous_login(host, port, displayName, externalInfo);
}

int EMEngine::connect(const char *host, const char *path, int port)
{
    // While connected or reconnecting the call is refused with -1. After a lost connection the
    // state is RECONNECTING, so an application that wants to sign in differently has to call
    // logout() first.
    if (m_state.load() != DISCONN) {
        logMessage("%s: im is not in DISCONN state, not initate ws connect.", "em::engine::EMEngine::connect");
        return -1;
    }
    {
        // Kept for reconnect(), which repeats the same address. The path already contains the API
        // key, so a later setApiKey() takes effect only with the next login.
        std::lock_guard<std::mutex> g(m_signInLock);
        m_host = host ? host : "";
        m_path = path ? path : "";
        m_port = port;
    }
    m_autoRelogin = true;
    // logout() stops these threads, so each new connection starts them again. They run before the
    // transport connects, so that its first event can be processed and delivered.
    m_notifier.start();
    m_futures.start();
    start();
    m_transport->start();
    m_transport->setReceiver(this);
    return m_transport->connect(host, path, port);
}

void EMEngine::reconnect()
{
    // Only a lost connection may be retried here; after logout() the state is DISCONN and nothing
    // is dialled.
    if (m_state.load() != RECONNECTING) {
        logMessage("%s: im is not in RECONNECTING state, not initate ws reconnect.", "em::engine::EMEngine::reconnect");
        return;
    }
    std::string host, path;
    int port;
    {
        // The values are copied so that the lock is not held during the transport call.
        std::lock_guard<std::mutex> g(m_signInLock);
        host = m_host;
        path = m_path;
        port = m_port;
    }
    // Cuts the key out of the log line. In "/im/v1/channels?apikey=abc" the match is at 16, and 16
    // + 7 characters keep the text up to and including "apikey=", followed by "...". The connect
    // call below still gets the full path.
    const size_t key = path.find("apikey=");
    logDebug("%s: %s %s %d", "em::engine::EMEngine::reconnect", host.c_str(),
             (key == std::string::npos ? path : path.substr(0, key + 7) + "...").c_str(), port);
    m_transport->connect(host.c_str(), path.c_str(), port);
}

void EMEngine::logout()
{
    logMessage("%s: ", "em::engine::EMEngine::logout");
    m_futures.stop();
    // Requests of this session must not surface as time-outs of the next one.
    m_futures.dropAll();
    // The threads that route frames and deliver events stop before the topics
    // go: a frame being routed must never reach a destroyed topic.
    stop();
    m_notifier.dropFirstMsg();
    m_notifier.stop();
    stopTrackingAllTopics();
    m_autoRelogin = false;
    m_transport->stop();
    m_transport->clear();
    m_loginInProgress = false;
    // Makes connect() accept a new session.
    setState(DISCONN);
    std::lock_guard<std::mutex> g(m_signInLock);
    // Without a token, setTokenSchema() cannot switch a later session to the old one's token. The
    // group and user type are reset so that the next anonymous sign-in does not inherit them.
    m_token.clear();
    m_groupId.clear();
    m_userType = 0;
}

void EMEngine::setState(int state)
{
    // exchange() returns the previous state in one atomic step, so a call that changes nothing
    // logs nothing, even with several threads setting the state.
    const int old = m_state.exchange(state);
    if (old != state)
        logMessage("%s: %d -> %d", "em::engine::EMEngine::setState", old, state);
}

void EMEngine::setToken(const std::string &token)
{
    std::lock_guard<std::mutex> g(m_signInLock);
    m_token = token;
}

std::string EMEngine::token()
{
    std::lock_guard<std::mutex> g(m_signInLock);
    return m_token;
}

// Called after a lost connection so that the next sendLogin() presents the token already received
// instead of the original credentials. Without a token, or with a group id set, the scheme stays,
// and an anonymous group user sends the account request again.
void EMEngine::setTokenSchema()
{
    std::lock_guard<std::mutex> g(m_signInLock);
    if (!m_token.empty() && m_groupId.empty())
        m_scheme = "token";
}

void EMEngine::setUserId(const std::string &userId)
{
    std::lock_guard<std::mutex> g(m_signInLock);
    m_userId = userId;
}

bool EMEngine::isUserId(const std::string &userId)
{
    std::lock_guard<std::mutex> g(m_signInLock);
    return userId == m_userId;
}

std::string EMEngine::getUserId()
{
    std::lock_guard<std::mutex> g(m_signInLock);
    return m_userId;
}

// ------------------------------------------------------------------ requests

std::string EMEngine::nextMessageId()
{
    const uint64_t n = ++m_messageCounter;
    char buf[128];
    // The id is the low 32 bits of the counter printed as a signed number: 2147483648 becomes
    // "-2147483648" and 4294967296 becomes "0".
    snprintf(buf, sizeof buf, "%d", int(uint32_t(n)));
    return buf;
}

// Takes ownership of the handler; without one the message is sent and no reply is tracked. The
// message must already carry its id, and that id must differ from those of other pending requests,
// because replies are matched by id alone.
std::string EMEngine::request(const EMWebsocketMsgPtr &msg, std::unique_ptr<EMServerMsgHandler> handler)
{
    const std::string id = msg->getId();
    // Entered before the frame leaves, so even an immediate reply finds it.
    if (handler)
        m_futures.put(id, std::unique_ptr<EMPromisedReply>(new EMPromisedReply(id, std::move(handler))));
    m_transport->sendMsg(msg);
    return id;
}

int EMEngine::sendHi()
{
    auto hi = std::make_shared<MsgClientHi>();
    hi->setId(nextMessageId());
    hi->ver = kHiVersion;
    hi->ua = "Mac OS";
    hi->dev = "dev";
    hi->lang = "Chinese";
    logMessage("%s: %s", "em::engine::EMEngine::sendHi", hi->toString().c_str());
    request(hi, std::unique_ptr<EMServerMsgHandler>(new HiMsgHandler(this)));
    return 0;
}

void EMEngine::sendLogin()
{
    // The atomic exchange lets one caller through and turns the others away. The flag is cleared
    // on a new connection, on a disconnect and by logout().
    if (m_loginInProgress.exchange(true)) {
        logMessage("%s: login is already in progresss...", "em::engine::EMEngine::sendLogin");
        return;
    }
    std::string scheme, secret;
    {
        std::lock_guard<std::mutex> g(m_signInLock);
        scheme = m_scheme;
        if (scheme == "anonymous") {
            // Anonymous and basic sign-ins begin without a token, so a disconnect before a new one
            // arrives cannot make setTokenSchema() pick up an old one.
            m_token.clear();
        } else if (scheme == "basic") {
            m_token.clear();
            // User "ab" with password "c" is encoded from the text "ab:c".
            secret = EMUtils::base64Encode(m_user + ":" + m_password);
        } else {
            secret = m_token;
        }
    }
    // Runs after the lock is released because sendAccount() takes m_signInLock itself.
    if (scheme == "anonymous") {
        sendAccount();
        return;
    }
    auto login = std::make_shared<MsgClientLogin>();
    login->setId(nextMessageId());
    login->scheme = scheme;
    login->secret = secret;
    logMessage("%s: id: %s, scheme: %s", "em::engine::EMEngine::sendLogin", login->getId().c_str(), scheme.c_str());
    request(login, std::unique_ptr<EMServerMsgHandler>(new LoginMsgHandler(this)));
}

int EMEngine::sendAccount()
{
    auto acc = std::make_shared<MsgClientAcc>();
    acc->setId(nextMessageId());
    {
        std::lock_guard<std::mutex> g(m_signInLock);
        acc->fn = m_displayName;
        acc->photoData = m_externalInfo;
        acc->userType = m_userType;
        // The group id is sent only for user types 1 and 2; with type 0 the comment stays empty
        // even if a group id is stored.
        acc->comment = (m_userType == 1 || m_userType == 2) ? m_groupId : std::string();
    }
    logMessage("%s: id: %s", "em::engine::EMEngine::sendAccount", acc->getId().c_str());
    // The reply goes to the same handler class as a login reply, since this request takes the
    // place of the login.
    request(acc, std::unique_ptr<EMServerMsgHandler>(new LoginMsgHandler(this)));
    return 0;
}

std::string EMEngine::subscribe(const std::string &topic, const GetQuery &query)
{
    auto sub = std::make_shared<MsgClientSub>();
    sub->setId(nextMessageId());
    sub->topic = topic;
    sub->get = query;
    sub->getPresent = true;
    logMessage("%s: %s %s", "em::engine::EMEngine::subscribe", topic.c_str(), sub->getId().c_str());
    // The second handler argument is true only for the literal topic name "new".
    return request(sub, std::unique_ptr<EMServerMsgHandler>(new SubscribeMsgHandler(this, topic == "new")));
}

std::string EMEngine::get(const std::string &topic, const GetQuery &query)
{
    auto get = std::make_shared<MsgClientGet>();
    get->setId(nextMessageId());
    get->topic = topic;
    get->query = query;
    // For a tracked topic the query carries the topic's own update time; for an untracked one
    // subIms keeps its default.
    if (query.subFlag) {
        if (EMTopic *t = getTopic(topic))
            get->subIms = t->updateTime();
    }
    logMessage("%s %s", "em::engine::EMEngine::get", topic.c_str());
    return request(get, std::unique_ptr<EMServerMsgHandler>(new GetTopicSubsMsgHandler(this)));
}

std::string EMEngine::publish(const std::string &topic, const std::string &content, const std::string &id)
{
    // A caller can supply its own id to recognise the reply; an empty one is replaced by the next
    // generated id.
    auto pub = std::make_shared<MsgClientPub>(id.empty() ? nextMessageId() : id);
    pub->topic = topic;
    pub->content = content;
    logDebug("%s: %s %s", "em::engine::EMEngine::publish", topic.c_str(), content.c_str());
    return request(pub, std::unique_ptr<EMServerMsgHandler>(new PublishMsgHandler(this)));
}

std::string EMEngine::delMessage(const std::string &topic, int hi, int low)
{
    auto del = std::make_shared<MsgClientDel>();
    del->setId(nextMessageId());
    del->topic = topic;
    del->delseqHi = hi;
    del->delseqLow = low;
    logMessage("%s: id: %s", "em::engine::EMEngine::delMessage", del->getId().c_str());
    return request(del, std::unique_ptr<EMServerMsgHandler>(new DelTopicMsgHandler(this)));
}

std::string EMEngine::changeUserFnName(const std::string &name)
{
    auto set = std::make_shared<MsgClientSet>();
    set->setId(nextMessageId());
    set->topic = "me";
    {
        std::lock_guard<std::mutex> g(m_signInLock);
        // The stored name changes as well, before the server has answered, so a later anonymous
        // sign-in uses the new name. The stored external info goes along with the name, as it does
        // in sendAccount().
        m_displayName = name;
        set->fn = name;
        set->photoData = m_externalInfo;
    }
    logMessage("%s: id: %s", "em::engine::EMEngine::changeUserFnName", set->getId().c_str());
    return request(set, std::unique_ptr<EMServerMsgHandler>(new SetFnMsgHandler(this)));
}

void EMEngine::note(const std::string &topic, const std::string &what, int seq)
{
    auto note = std::make_shared<MsgClientNote>(nextMessageId());
    note->topic = topic;
    note->what = what;
    note->seq = seq;
    // Sent past request() with no handler, so no reply is awaited and a lost note is not reported
    // through m_futures.
    m_transport->sendMsg(note);
}

void EMEngine::noteRecv(const std::string &topic, int seq) { note(topic, "recv", seq); }
void EMEngine::noteRead(const std::string &topic, int seq) { note(topic, "read", seq); }

void EMEngine::noteFn(const std::string &topic)
{
    logMessage("%s: %s", "em::engine::EMEngine::noteFn", topic.c_str());
    note(topic, "fn", 1);
}

void EMEngine::noteFnToAllTopics()
{
    logMessage("%s", "em::engine::EMEngine::noteFnToAllTopics");
    // The pointers are collected under the lock and used after it is released, so
    // getSubscription() runs without blocking the table. "me" is skipped in both steps.
    std::vector<EMTopic *> topics;
    {
        std::lock_guard<std::recursive_mutex> g(m_topicLock);
        for (auto &t : m_topicTable) {
            if (t.first == "me")
                continue;
            noteFn(t.first);
            topics.push_back(t.second);
        }
    }
    for (EMTopic *t : topics)
        t->getSubscription();
}

std::string EMEngine::sendMessage(const std::string &topic, const std::string &content)
{
    EMTopic *t = getTopic(topic);
    if (!t) {
        // Logs a fixed placeholder instead of the message text. The empty string returned next
        // tells the caller that nothing was sent.
        logMessage("%s: failed to found topic %s, hence failed to send %s", "em::engine::EMEngine::sendMessage",
                   topic.c_str(), "(content)");
        return std::string();
    }
    return t->publish(content);
}

// ------------------------------------------------------------------ topics

EMTopic *EMEngine::getTopic(const std::string &name)
{
    std::lock_guard<std::recursive_mutex> g(m_topicLock);
    auto it = m_topicTable.find(name);
    return it == m_topicTable.end() ? nullptr : it->second;
}

// Null when "me" is not tracked, and also when it was created by newTopic() as a plain EMTopic,
// since the cast then fails.
EMMeTopic *EMEngine::getMeTopic() { return dynamic_cast<EMMeTopic *>(getTopic("me")); }

std::vector<std::string> EMEngine::getTopicNames()
{
    std::lock_guard<std::recursive_mutex> g(m_topicLock);
    std::vector<std::string> out;
    for (auto &t : m_topicTable)
        out.push_back(t.first);
    return out;
}

EMTopic *EMEngine::newTopic(const std::string &name)
{
    logMessage("%s: %s", "em::engine::EMEngine::newTopic", name.c_str());
    std::lock_guard<std::recursive_mutex> g(m_topicLock);
    // A name already tracked returns the existing topic unchanged, so pointers handed out earlier
    // stay valid.
    auto it = m_topicTable.find(name);
    if (it != m_topicTable.end())
        return it->second;
    EMTopic *t = new EMTopic(this, name);
    m_topicTable[name] = t;
    // get() sends this time as subIms until the topic has a newer one.
    t->setUpdateTime(EMTopic::kDefaultUpdateTime);
    t->setStorage(&m_storage);
    return t;
}

EMTopic *EMEngine::newTopic(const Subscription &sub)
{
    std::lock_guard<std::recursive_mutex> g(m_topicLock);
    // An existing topic wins here too: the values in sub are then ignored.
    auto it = m_topicTable.find(sub.topic);
    if (it != m_topicTable.end())
        return it->second;
    EMTopic *t = new EMTopic(this, sub.topic);
    TopicDesc d;
    d.pub = sub.pub;
    d.priv = sub.priv;
    d.publicPresent = true;
    d.privatePresent = true;
    d.read = sub.read;
    d.recv = sub.recv;
    d.seq = sub.seq;
    d.created = sub.created;
    d.updated = sub.updated;
    d.touched = sub.touched;
    t->setDescription(d);
    t->setTimes(sub.created, sub.updated, sub.touched);
    t->setStorage(&m_storage);
    m_storage.registerTopic(t);
    // Entered only once description, times and storage are set; together with the lock, this keeps
    // other threads from finding a half-filled topic.
    m_topicTable[sub.topic] = t;
    logMessage("%s: fn %s", "em::engine::EMEngine::newTopic", sub.pub.fn.c_str());
    return t;
}

void EMEngine::attachToMe()
{
    EMMeTopic *me = nullptr;
    {
        std::lock_guard<std::recursive_mutex> g(m_topicLock);
        auto it = m_topicTable.find("me");
        if (it != m_topicTable.end()) {
            // Any earlier "me" topic is deleted and replaced, so pointers from getMeTopic() must
            // be fetched again after this call.
            delete it->second;
            m_topicTable.erase(it);
        }
        me = new EMMeTopic(this);
        me->setStorage(&m_storage);
        m_topicTable["me"] = me;
        // Subscribes with m_topicLock held; the mutex is recursive, so engine calls from this
        // thread that look up topics do not deadlock.
        me->subscribe();
    }
}

void EMEngine::stopTrackingTopic(const std::string &name)
{
    logMessage("%s: %s ", "em::engine::EMEngine::stopTrackingTopic", name.c_str());
    std::lock_guard<std::recursive_mutex> g(m_topicLock);
    auto it = m_topicTable.find(name);
    if (it == m_topicTable.end())
        return;
    EMTopic *t = it->second;
    // The entry leaves the table before the topic is destroyed, so a lookup cannot return the
    // deleted pointer. An unknown name is ignored.
    m_topicTable.erase(it);
    delete t;
}

int EMEngine::stopTrackingAllTopics()
{
    logMessage("%s ", "em::engine::EMEngine::stopTrackingAllTopics");
    // Held from the first delete to the clear(), because the table contains dangling pointers in
    // between that other threads must not look up.
    std::lock_guard<std::recursive_mutex> g(m_topicLock);
    for (auto &t : m_topicTable) {
        t.second->markStopped();
        delete t.second;
    }
    m_topicTable.clear();
    return 0;
}

// ------------------------------------------------------------------ events

int EMEngine::handleDisconnect()
{
    logMessage("%s: ", "em::engine::EMEngine::handleDisconnect");
    // From now on process() calls reconnect() on timer messages. The steps below end the old
    // connection's work: waiting requests are rejected with 503, topics are told they were left,
    // and the application gets an error event.
    setState(RECONNECTING);
    m_loginInProgress = false;
    m_futures.rejectAll(503, "disconnected");
    {
        std::lock_guard<std::recursive_mutex> g(m_topicLock);
        for (auto &t : m_topicTable)
            t.second->topicLeft(false, 503, "disconnected");
    }
    EMError e;
    e.type = EM_ERROR_TYPE_CONNECTION_LOST;
    e.code = 503;
    e.reason = "disconnected";
    postMsg(EM_MSG_NOTIFIER_ERROR_INFO, std::make_shared<EMEventErrorInfo>(e));
    if (m_autoRelogin.load())
        setTokenSchema();
    return 0;
}

void EMEngine::process(EMThreadMsgPtr msg)
{
    // Held for the whole message, so setRootCA() and enableSecure() called from another thread
    // wait until it has been handled.
    std::lock_guard<std::recursive_mutex> g(m_engineLock);
    const char *fn = "em::engine::EMEngine::process";
    const int id = msg->id;
    if (id == EM_MSG_TIMER) {
        // Attempts repeat with the timer until EM_MSG_WS_CONNECTED changes the state to CONNECTED
        // or logout() sets DISCONN.
        if (m_state.load() == RECONNECTING)
            reconnect();
        return;
    }
    // Events posted to the engine with postMsg(), such as the error event of handleDisconnect(),
    // are passed on to the notifier here, which delivers them to the registered handlers.
    if (id >= EM_MSG_NOTIFIER_FIRST && id <= EM_MSG_NOTIFIER_LAST) {
        m_notifier.postMsg(msg);
        return;
    }
    switch (id) {
    case EM_MSG_ENGINE_LOGIN_SUCCEED:
        logMessage("%s: recv EM_MSG_ENGINE_LOGIN_SUCCEED", fn);
        return;
    case EM_MSG_ENGINE_LOGIN_FAILED:
        logMessage("%s: recv EM_MSG_ENGINE_LOGIN_FAILED", fn);
        return;
    case EM_MSG_ENGINE_LOGOUT:
        logMessage("%s: recv EM_MSG_ENGINE_LOGOUT", fn);
        return;
    case EM_MSG_WS_CONNECTED:
        setState(CONNECTED);
        // A login begun on the previous connection no longer counts, otherwise sendLogin() would
        // refuse to sign in on this one.
        m_loginInProgress = false;
        sendHi();
        m_notifier.postMsg(msg);
        return;
    case EM_MSG_WS_DISCONNECTED:
        // The engine's own state is updated before the notifier hears of the disconnect.
        handleDisconnect();
        m_notifier.postMsg(msg);
        return;
    case EM_MSG_WS_RECV_MSG: {
        auto frame = msg->payloadAs<EMWebsocketMsg>();
        if (frame) {
            logDebug("%s: recv EM_MSG_WS_RECV_MSG: %s", fn, EMRestApi::forLog(frame->frameText()).c_str());
            dispatchRawMessage(frame);
        }
        return;
    }
    case EM_MSG_WS_SEND_MSG_TIMEOUT: {
        auto frame = msg->payloadAs<EMWebsocketMsg>();
        logMessage("%s: recv EM_MSG_WS_SEND_MSG_TIMEOUT: %s", fn, frame ? frame->toString().c_str() : "");
        return;
    }
    default:
        logMessage("%s: unknown msg: 0x%x", fn, unsigned(id));
    }
}

void EMEngine::dispatchRawMessage(const EMWebsocketMsgPtr &raw)
{
    const char *fn = "em::engine::EMEngine::dispatchRawMessage";
    const std::string text = raw->frameText();
    EMServerMessage m;
    // A frame that cannot be decoded is dropped with a warning, and the connection stays up.
    if (EMRestApi::convert(text, m) != 0) {
        logWarning("%s: decoding message failed.", fn);
        return;
    }
    switch (m.kind) {
    case EMServerMessage::kCtrl: {
        const MsgServerCtrl &ctrl = m.ctrl;
        // take() hands over ownership of the pending request, which is destroyed once settled. A
        // control message without a matching request still goes on to the check below.
        if (std::unique_ptr<EMPromisedReply> pending = m_futures.take(ctrl.getId()))
            emSettleReply(*pending, m);
        // This control message closes a batch of data messages; its count tells the topic how many
        // there were.
        if (ctrl.getStringParam("what") == "data") {
            if (EMTopic *t = getTopic(ctrl.topic))
                t->allMessagesReceived(int(ctrl.getIntParam("count")));
        }
        return;
    }
    case EMServerMessage::kMeta:
        if (EMTopic *t = getTopic(m.meta.topic))
            t->routeMeta(m.meta);
        else
            logMessage("%s: failed to get topic %s ", fn, m.meta.topic.c_str());
        return;
    case EMServerMessage::kData:
        // Data for an untracked topic is dropped without a log entry, unlike meta messages above.
        if (EMTopic *t = getTopic(m.data.topic))
            t->routeData(m.data);
        return;
    case EMServerMessage::kPres: {
        const MsgServerPres &p = m.pres;
        logMessage("%s: %s %s ", fn, p.src.c_str(), p.what.c_str());
        auto event = std::make_shared<EMEventPRES>();
        event->topic = p.topic;
        event->source = p.src;
        event->what = p.what;
        // The lookup uses src, not topic. With topic "me" and src "grpA" untracked, the
        // application gets a new-topic event whose topic is "grpA"; if "grpA" is tracked, no event
        // is posted.
        if (p.what == "msg") {
            if (!getTopic(p.src)) {
                event->topic = p.src;
                postMsg(EM_MSG_NOTIFIER_NEW_TOPIC_IND, event);
            }
        } else if (p.what == "on" || p.what == "off") {
            logMessage("%s get PRES what %s", fn, p.what.c_str());
            // Here the lookup uses the presence's own topic. Only "off" refreshes the
            // subscriptions, while both kinds reach the application, even if the topic is not
            // tracked.
            if (EMTopic *t = getTopic(p.topic)) {
                if (p.what == "on")
                    logMessage("%s, pres msg, topic %s, and pres %s", fn, p.topic.c_str(), p.what.c_str());
                else
                    t->getSubscription();
            } else {
                logWarning("%s, pres msg, not find topic %s", fn, p.topic.c_str());
            }
            postMsg(EM_MSG_NOTIFIER_PRES_IND, event);
        } else if (p.what == "del") {
            logMessage("%s: hi %d, low %d ", fn, p.delseqHi, p.delseqLow);
            event->hi = p.delseqHi;
            event->low = p.delseqLow;
            postMsg(EM_MSG_NOTIFIER_PRES_IND, event);
        }
        return;
    }
    case EMServerMessage::kInfo:
        // The counterpart of noteFn(): a peer's "fn" note makes this side fetch the topic's
        // subscriptions again. Other info messages, such as "recv" and "read", are ignored.
        if (m.info.what == "fn") {
            if (EMTopic *t = getTopic(m.info.topic))
                t->getSubscription();
        }
        return;
    default:
        return;
    }
}

} // namespace engine
} // namespace em
