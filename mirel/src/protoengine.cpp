/*
 * Runs the messaging engine: sign-in and its recovery after a lost connection, the table of
 * topics, and the routing of server frames to whoever waits for them. Transport events arrive as
 * messages in process(), which turns frames into parsed server messages and hands these to pending
 * replies, topics or the notifier, whose own thread calls the application's handlers. Three kinds
 * of state have their own locks: m_dataLock for sign-in data, m_topicLock for the topic table and
 * the retired topics, m_engineLock for the handling of a message. Sign-in needs the DISCONN state,
 * which logout() restores after stopping the threads.
 */
#include "protoengine.h"

#include <cstdio>
#include <cstring>

#include "em_events.h"
#include "em_log.h"
#include "em_os.h"
#include "em_reply_handlers.h"
#include "em_utils.h"
#include "jsonscan.h"
#include "wsprotocol.h"

namespace em {
namespace engine {

namespace {

const char kFnProcess[] = "em::engine::EMEngine::process";

// Turns a C string from the application into a std::string, with null becoming empty; building a
// std::string from a null pointer directly is undefined behaviour.
std::string str(const char *s)
{
    return s ? std::string(s) : std::string();
}

// Joins with one slash, so "/data" and "rootca.pem" give "/data/rootca.pem". A null part counts as
// empty, and a result longer than 1023 characters is cut at its end, which drops the tail of the
// file name first.
std::string joinPath(const char *folder, const char *name)
{
    std::string p = str(folder) + "/" + str(name);
    if (p.size() > 1023)
        p.resize(1023);
    return p;
}

} // namespace

// channelPath() appends the API key directly to this text, so it has to end with the equals sign.
// reconnect() searches the finished path for "apikey=" to keep the key out of the log; a renamed
// parameter must change there too.
const char *const EMEngine::kChannelPathPrefix = "/im/v1/channels?apikey=";
// Used from construction until setApiKey() gets another key, and again whenever setApiKey() is
// given an empty one.
const char *const EMEngine::kDefaultApiKey = "Zk3pQm7vR2xT9bLw4nHc6yJd8sFg1uEo";
const char *const EMEngine::kVersion = "1.4.0.146";

// ------------------------------------------------------------------ notifier

EMEngineNotifier::~EMEngineNotifier()
{
    // The notifier's thread has to end while m_hook and m_hookLock still exist, because process()
    // uses both on that thread.
    stop();
}

// Delivers the message first and then decides on the idle hook. For a run of topic message infos
// the hook waits until the queue is empty: with three of them queued, the first two skip it and
// the third runs it. After a message of another id it runs at once, whatever is still queued.
void EMEngineNotifier::process(EMThreadMsgPtr msg)
{
    EMEventNotifier::process(msg);
    if (msg->id != EM_MSG_NOTIFIER_TOPIC_MSG_INFO || queueSize() == 0) {
        std::function<void()> hook;
        {
            // The hook is copied under the lock and called after it is released, so a hook may
            // itself call setIdleHook() without blocking on this non-recursive mutex.
            std::lock_guard<std::mutex> g(m_hookLock);
            hook = m_hook;
        }
        if (hook)
            hook();
    }
}

void EMEngineNotifier::setIdleHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> g(m_hookLock);
    m_hook = std::move(hook);
}

// ------------------------------------------------------------------ engine

EMEngine::EMEngine()
    : m_loginManager(this), m_apiKey(kDefaultApiKey), m_aesKey(EMUtils::kDefaultAesKey),
      m_aesIv(EMUtils::kDefaultAesIv), m_storage(new EMMEMStorage)
{
    setTag("mirel::EMEngine");
    EMLog::initialize();
}

EMEngine::~EMEngine()
{
    // release() returns early on an engine that was not initialized, yet connect() starts threads
    // without asking for initialization. The stops below therefore run in every case, and after a
    // full release they meet threads that were already stopped.
    release();
    // The threads that call back into this object end before its parts go.
    m_notifier.setIdleHook(nullptr);
    // Threads stop before the topics and pending replies are dropped, so no message is being
    // handled while those objects go away.
    stop();
    m_notifier.stop();
    m_futures.stop();
    m_loginManager.stop();
    stopTrackingAllTopics();
    m_futures.dropAll();
    // The logging core's domain table goes with the engine that set it up.
    EMLog::finalize();
}

// Null for path or prefix leaves the logging core's present value alone. The level is translated
// to a flag first, as it is for the console log.
void EMEngine::setLog(int level, const char *path, const char *prefix, unsigned int maxSize)
{
    const int flag = emLogFlagFromLevel(level);
    unsigned int size = maxSize;
    // Sizes from 1048577 to 536870911 bytes are taken as given; one outside that range becomes
    // 20971520. A maxSize of 0 or of exactly 1048576 therefore both end as 20971520.
    if (size < 0x100001u || size > 0x1FFFFFFFu)
        size = 20971520u;
    EMLog::set_log_level(flag);
    if (path)
        EMLog::set_log_collection_path(path);
    if (prefix)
        EMLog::set_log_collection_prefix(prefix);
    EMLog::set_log_collection_max_file_size(size);
    // Tells initialize() that the application has chosen its own log setup, so that the defaults
    // there do not replace it.
    m_logConfigured = true;
    logMessage("%s: level: %d, log_path: %s, log_file_name: %s, max_file_size: %d", "em::engine::EMEngine::setLog",
               level, path ? path : "NULL", prefix ? prefix : "NULL", static_cast<int>(size));
}

void EMEngine::setConsoleLog(int level)
{
    EMLog::set_console_log_level(emLogFlagFromLevel(level));
}

void EMEngine::enableLog(bool on)
{
    EMLog::enable_log_collection(on ? 1 : 0);
}

std::string EMEngine::compressLog()
{
    // The buffer belongs to the caller and is given back with emFree(), so its text is copied out
    // before that. Null gives an empty string.
    char *p = EMLog::compressLog();
    std::string out = p ? p : "";
    emFree(p);
    return out;
}

// Reads like an error code: 0 means the engine is initialized, 1 that it is not. Callers return
// the value unchanged when it is not 0.
int EMEngine::checkCore()
{
    return m_initialized.load() ? 0 : 1;
}

// Returns 0 when the engine was set up and 1 when it already was, in which case nothing changes.
// Without an earlier setLog() the log goes to the given folder under default settings. A missing
// folder or configuration file is no failure: the API key and AES values then stay as they are.
int EMEngine::initialize(const char *path, const char *fileName)
{
    static const char kFn[] = "em::engine::EMEngine::initialize";
    if (checkCore() == 0) {
        logMessage("%s: engine was initialized before", kFn);
        return 1;
    }
    if (!m_logConfigured) {
        setLog(1, path, "mirel", 20971520);
        enableLog(true);
    }
    logMessage("%s platform: %s, sdk_version: %s, git: %s", kFn,
               EMUtils::platformName(EMUtils::platform()).c_str(), kVersion, EMUtils::buildInfo().c_str());
    if (path) {
        const std::string config = joinPath(path, fileName ? fileName : "emconfig");
        const std::string rootca = joinPath(path, "rootca.pem");
        // emFileExists() reports 0 for a file that is there, so the comparison with 0 is the found
        // case.
        if (emFileExists(config.c_str()) == 0) {
            logMessage("%s: config_file is existed: %s", kFn, config.c_str());
            readSettings(config);
        } else
            logMessage("%s: config_file is not existed: %s", kFn, config.c_str());
        logMessage("%s: init core with config_file: %s", kFn, config.c_str());
        if (emFileExists(rootca.c_str()) == 0)
            logMessage("%s: set rootca: %s", kFn, rootca.c_str());
        else
            logMessage("%s: rootca is not existed: %s", kFn, rootca.c_str());
    } else {
        // Without a folder neither file can be there.
        logMessage("%s: config_file is not existed: %s", kFn, "NULL");
        logMessage("%s: init core with config_file: %s", kFn, "NULL");
        logMessage("%s: rootca is not existed: %s", kFn, "NULL");
    }
    // The timer only runs while a lost connection is being won back
    // (handleDisconnect); an engine that is signed in or idle has no tick.
    setTimer(0);
    // Set before the threads start, so that code running on them already gets 0 from checkCore().
    m_initialized = true;
    m_loginManager.start();
    m_futures.start();
    start();
    // The transport learns its receiver after the engine's thread has been started, so the events
    // it delivers find a running consumer.
    EMTransportPort::setReceiver(this);
    EMTransportPort::setForwardLibraryLog(true);
    return 0;
}

// Settings of the engine configuration file: "name = value" lines, sections
// and comments ignored. Only names this engine knows are taken; their values
// are keys and never reach the log.
void EMEngine::readSettings(const std::string &file)
{
    FILE *f = std::fopen(file.c_str(), "r");
    if (!f)
        return;
    char line[2048];
    // Reads at most 2047 characters at a time. A longer line comes back in pieces, and each piece
    // is then examined as a line of its own.
    while (std::fgets(line, sizeof(line), f)) {
        std::string l(line);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r' || l.back() == ' ' || l.back() == '\t'))
            l.pop_back();
        // The first equals sign splits the line, so a value may contain more of them: "apikey =
        // a=b" gives the name "apikey" and the value "a=b".
        const size_t eq = l.find('=');
        if (l.empty() || l[0] == '#' || l[0] == ';' || l[0] == '[' || eq == std::string::npos)
            continue;
        // Strips blanks and tabs at both ends. For "  ab " the first kept position is 2 and the
        // last is 3, so two characters are taken. A text of blanks alone has no first position and
        // becomes empty.
        auto trim = [](std::string t) {
            const size_t a = t.find_first_not_of(" \t");
            const size_t b = t.find_last_not_of(" \t");
            return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
        };
        const std::string name = trim(l.substr(0, eq));
        const std::string value = trim(l.substr(eq + 1));
        if (name == "apikey" && !value.empty()) {
            // Called without m_dataLock held, because setApiKey() takes that mutex itself and it
            // is not recursive.
            setApiKey(value);
            logMessage("%s: apikey set from the configuration file", "em::engine::EMEngine::readSettings");
        } else if ((name == "aes_key" || name == "aes_iv") && value.size() == 16) {
            // Key and IV are accepted at exactly 16 bytes, the AES block size and the length of an
            // AES-128 key. A value of another length is passed over and the earlier one stays.
            std::lock_guard<std::mutex> g(m_dataLock);
            (name == "aes_key" ? m_aesKey : m_aesIv) = value;
            logMessage("%s: %s set from the configuration file", "em::engine::EMEngine::readSettings", name.c_str());
        }
    }
    std::fclose(f);
}

// Undoes initialize() and returns 0, or returns 1 without touching anything when the engine is not
// initialized. A second call in a row therefore ends at the check.
int EMEngine::release()
{
    static const char kFn[] = "em::engine::EMEngine::release";
    const int core = checkCore();
    if (core != 0) {
        logMessage("%s: checkCore: %d", kFn, core);
        return core;
    }
    logMessage("%s: call %s", kFn, "em::engine::EMEngine::clearLogin");
    m_loginManager.clearLogin();
    m_accountKind = 0;
    // The receiver is withdrawn before the engine's thread stops, so the transport has no engine
    // to report to while the threads go down.
    EMTransportPort::setReceiver(nullptr);
    stop();
    m_loginManager.stop();
    m_notifier.stop();
    m_futures.stop();
    m_initialized = false;
    return 0;
}

// Besides setting the certificate path this switches the transport to secure mode. The file check
// decides only which line is logged.
int EMEngine::setRootCA(const char *path)
{
    static const char kFn[] = "em::engine::EMEngine::setRootCA";
    const int core = checkCore();
    if (core != 0) {
        logMessage("%s: checkCore: %d", kFn, core);
        return core;
    }
    std::lock_guard<std::recursive_mutex> g(m_engineLock);
    if (emFileExists(path) == 0)
        logMessage("%s: rootca is existed: %s", kFn, path);
    else
        logMessage("%s: rootca is not existed: %s", kFn, path ? path : "NULL");
    EMTransportPort::setSecure(true);
    EMTransportPort::setRootCA(path);
    return 0;
}

// Mode 1 encrypts with the engine's AES key and IV and returns Base64; every other mode returns
// the SHA-1 of the text in hex, which needs no key and cannot be turned back.
std::string EMEngine::encodeText(int mode, const std::string &text)
{
    if (mode == 1) {
        std::string key, iv;
        {
            // Key and IV are copied together under one lock, so a change by readSettings() cannot
            // occur between the two reads, and the encryption itself runs without the lock.
            std::lock_guard<std::mutex> g(m_dataLock);
            key = m_aesKey;
            iv = m_aesIv;
        }
        return EMUtils::aesBase64(text, key.c_str(), iv.c_str());
    }
    return EMUtils::sha1Hex(text);
}

int EMEngine::enableSecure(bool on)
{
    static const char kFn[] = "em::engine::EMEngine::enableSecure";
    const int core = checkCore();
    if (core != 0) {
        logMessage("%s: checkCore: %d", kFn, core);
        return core;
    }
    std::lock_guard<std::recursive_mutex> g(m_engineLock);
    // Both sign-in paths have to agree: the login manager for its requests and the transport for
    // the channel get the same setting.
    m_loginManager.enableSSL(on);
    EMTransportPort::setSecure(on);
    return 0;
}

// Builds the channel path from the present API key, keeps it in m_path for reconnections and
// returns a copy. It takes m_dataLock, so a caller must not hold it.
std::string EMEngine::channelPath()
{
    std::lock_guard<std::mutex> g(m_dataLock);
    m_path = std::string(kChannelPathPrefix) + m_apiKey;
    return m_path;
}

void EMEngine::setApiKey(const std::string &key)
{
    std::lock_guard<std::mutex> g(m_dataLock);
    m_apiKey = key.empty() ? std::string(kDefaultApiKey) : key;
}

// A sign-in refused because a session stands leaves that session's data as
// it is: its reconnections keep signing in the way they did.
bool EMEngine::refuseSignIn()
{
    // A sign-in is allowed in DISCONN alone. RECONNECTING counts as a standing session too, so a
    // connection being won back has to be ended by logout() first.
    if (m_state.load() == DISCONN)
        return false;
    logMessage("%s: im is not in DISCONN state, not initate ws connect.", "em::engine::EMEngine::connect");
    return true;
}

// Stores the account data, then opens the channel; the sign-in itself follows the greeting that
// process() sends once the channel stands. Returns -1 if a session stands, otherwise what the
// transport's connect() returns. The data lock ends with its block because channelPath() and
// connect() take it again.
int EMEngine::login(const char *host, int port, const char *scheme, const char *user, const char *password)
{
    if (refuseSignIn())
        return -1;
    {
        std::lock_guard<std::mutex> g(m_dataLock);
        m_user = str(user);
        m_scheme = str(scheme);
        // Kept apart from m_scheme, which setTokenSchema() may change to "token" after a drop.
        // tokenSignInRefused() goes back to this one.
        m_signInScheme = m_scheme;
        m_password = str(password);
    }
    // Never the password.
    logMessage("%s: %s %s %s", "em::engine::EMEngine::login", host ? host : "NULL", scheme ? scheme : "NULL",
               user ? user : "NULL");
    const std::string path = channelPath();
    return connect(host, path.c_str(), port);
}

int EMEngine::anonymous_login(const char *host, int port, const char *displayName, const char *externalInfo)
{
    if (refuseSignIn())
        return -1;
    {
        std::lock_guard<std::mutex> g(m_dataLock);
        m_displayName = str(displayName);
        m_externalInfo = str(externalInfo);
        m_scheme = "anonymous";
        m_signInScheme = m_scheme;
    }
    const std::string path = channelPath();
    return connect(host, path.c_str(), port);
}

// Stores the user type and group, then signs in through the shorter overload, which checks the
// state again. The check here comes first so that a refused call does not overwrite the group of
// the running session.
int EMEngine::anonymous_login(const char *host, int port, const char *displayName, const char *externalInfo,
                              int userType, const char *groupId)
{
    if (refuseSignIn())
        return -1;
    {
        std::lock_guard<std::mutex> g(m_dataLock);
        m_userType = userType;
        // A group that is not empty also keeps setTokenSchema() from switching the session to its
        // token, so reconnections go on with the anonymous scheme.
        m_groupId = str(groupId);
    }
    return anonymous_login(host, port, displayName, externalInfo);
}

// Checks the state itself because it can be called without login(). The state is not moved here:
// it becomes CONNECTED when process() handles EM_MSG_WS_CONNECTED.
int EMEngine::connect(const char *host, const char *path, int port)
{
    if (m_state.load() != DISCONN) {
        logMessage("%s: im is not in DISCONN state, not initate ws connect.", "em::engine::EMEngine::connect");
        return -1;
    }
    {
        std::lock_guard<std::mutex> g(m_dataLock);
        m_host = str(host);
        m_path = str(path);
        m_port = port;
    }
    // Set before the transport starts, since process() reports a failed first attempt only while
    // this flag is true.
    m_autoRelogin = true;
    {
        // process() reads and writes m_unreachableTold under m_engineLock, so the reset takes the
        // same lock. Clearing it lets the first failure of this new attempt be reported.
        std::lock_guard<std::recursive_mutex> g(m_engineLock);
        m_unreachableTold = false;
    }
    // The consumers start before the transport, so that a connection made quickly finds its
    // threads running. logout() stops them, which is why they are started again for each sign-in.
    m_notifier.start();
    m_futures.start();
    start();
    EMTransportPort::start();
    return EMTransportPort::connect(str(host), str(path), port);
}

// Called on each timer tick while the connection is down. It repeats the stored host, path and
// port and leaves account data alone; in any state but RECONNECTING it does nothing.
void EMEngine::reconnect()
{
    if (m_state.load() != RECONNECTING) {
        logMessage("%s: im is not in RECONNECTING state, not initate ws reconnect.",
                   "em::engine::EMEngine::reconnect");
        return;
    }
    std::string host, path;
    int port;
    {
        std::lock_guard<std::mutex> g(m_dataLock);
        host = m_host;
        path = m_path;
        port = m_port;
    }
    // The path carries the API key: only its start goes to the log.
    const size_t key = path.find("apikey=");
    // The 7 is the length of "apikey=". With the engine's own path that text begins at position
    // 16, so the first 23 characters are logged, followed by dots.
    const std::string shown = key == std::string::npos ? path : path.substr(0, key + 7) + "...";
    logDebug("%s: %s %s %d", "em::engine::EMEngine::reconnect", host.c_str(), shown.c_str(), port);
    EMTransportPort::connect(host, path, port);
}

// Ends the session and leaves the engine ready for another login(). The order matters: topics and
// pending replies go first, then the threads, the transport, and the state last.
void EMEngine::logout()
{
    logMessage("%s: ", "em::engine::EMEngine::logout");
    stopTrackingAllTopics();
    m_futures.stop();
    // Requests of this session must not come back as timeouts of the next one.
    m_futures.dropAll();
    stop();
    m_notifier.dropFirstMsg();
    m_notifier.stop();
    // With this off and the timer at 0 nothing asks the transport to connect again, and late
    // connect failures are not reported to the application.
    m_autoRelogin = false;
    setTimer(0);
    {
        std::lock_guard<std::mutex> g(m_dataLock);
        // Token, group and user type belong to the session that ends. A token left behind would
        // let setTokenSchema() sign the next account in with it.
        m_token.clear();
        m_groupId.clear();
        m_userType = 0;
    }
    EMTransportPort::stop();
    EMTransportPort::clear();
    m_loginInProgress = false;
    // DISCONN is what refuseSignIn() and connect() wait for, so it is set after the transport has
    // been stopped and cleared.
    m_state = DISCONN;
    // No thread of this engine runs now: topics it stopped tracking may go.
    std::lock_guard<std::recursive_mutex> g(m_topicLock);
    m_retired.clear();
}

int EMEngine::registerEventHandler(IEMEventHandler *handler)
{
    return m_notifier.registerEventHandler(handler);
}

int EMEngine::unregisterEventHandler(IEMEventHandler *handler)
{
    return m_notifier.unregisterEventHandler(handler);
}

std::string EMEngine::getLocalAddress()
{
    return "192.168.0.1";
}

std::string EMEngine::getAccountText()
{
    std::lock_guard<std::recursive_mutex> g(m_engineLock);
    // A stored account text wins. Without one, account kind 2 falls back to the login manager's
    // display name, and other kinds give an empty string; release() resets the kind to 0.
    if (!m_accountText.empty())
        return m_accountText;
    if (m_accountKind == 2)
        return m_loginManager.getDisplayName();
    return std::string();
}

// ------------------------------------------------------------------ topics

EMTopicPtr EMEngine::topicRef(const std::string &name)
{
    std::lock_guard<std::recursive_mutex> g(m_topicLock);
    auto it = m_topicTable.find(name);
    return it == m_topicTable.end() ? EMTopicPtr() : it->second;
}

// Gives a plain pointer that does not keep the topic alive. It stays valid while the table or
// m_retired holds the topic, so code that works with a topic for longer should use topicRef().
EMTopic *EMEngine::getTopic(const std::string &name)
{
    return topicRef(name).get();
}

EMMeTopic *EMEngine::getMeTopic()
{
    // The cast gives null both when there is no "me" entry and when that entry is a topic of
    // another type.
    return dynamic_cast<EMMeTopic *>(topicRef("me").get());
}

// Returns the topic known under this name, or makes one with default times. Unlike the overload
// for a subscription it does not attach the storage, it only sets it.
EMTopic *EMEngine::newTopic(const std::string &name)
{
    logMessage("%s: %s", "em::engine::EMEngine::newTopic", name.c_str());
    if (EMTopicPtr known = topicRef(name))
        return known.get();
    // Made whole before the table lock is taken: a topic's own lock is never
    // taken under the table lock (lock order in protoengine.h).
    auto topic = std::make_shared<EMTopic>(this, name);
    topic->setUpdateTime(EMTopic::kDefaultUpdateTime);
    topic->setStorage(m_storage.get());
    std::lock_guard<std::recursive_mutex> g(m_topicLock);
    // Another thread may have made the same topic meanwhile: the first one stays.
    auto inserted = m_topicTable.emplace(name, topic);
    return inserted.first->second.get();
}

// Makes a topic from a subscription the server listed, with its description and times filled in
// before others can find it. A topic already known is returned as it is, without taking over the
// values in sub.
EMTopic *EMEngine::newTopic(const Subscription &sub)
{
    if (EMTopicPtr known = topicRef(sub.topic))
        return known.get();
    auto topic = std::make_shared<EMTopic>(this, sub.topic);
    TopicDesc d;
    d.pub = sub.pub;
    d.priv = sub.priv;
    d.read = sub.read;
    d.recv = sub.recv;
    d.seq = sub.seq;
    d.created = sub.created;
    d.updated = sub.updated;
    d.touched = sub.touched;
    // Marks both parts as delivered, so that an empty public or private part is taken as a value
    // and not as one left out.
    d.publicPresent = true;
    d.privatePresent = true;
    topic->setDescription(d);
    topic->setTimes(sub.created, sub.updated, sub.touched);
    topic->setStorage(m_storage.get());
    {
        std::lock_guard<std::recursive_mutex> g(m_topicLock);
        auto inserted = m_topicTable.emplace(sub.topic, topic);
        if (!inserted.second)
            return inserted.first->second.get();
    }
    // Runs after the table lock is released, in keeping with the lock order, and only for the
    // topic that entered the table; one that lost the race has returned already.
    topic->attachStorage(true);
    logMessage("%s: fn %s", "em::engine::EMEngine::newTopic", sub.pub.fn.c_str());
    return topic.get();
}

// Unlike newTopic() this replaces an existing "me" topic on each call. The old one moves to
// m_retired, so plain pointers to it stay valid for now, and is marked stopped outside the table
// lock.
EMMeTopic *EMEngine::attachToMeTopic()
{
    std::shared_ptr<EMMeTopic> me;
    EMTopicPtr previous;
    {
        me = std::make_shared<EMMeTopic>(this);
        me->setStorage(m_storage.get());
        std::lock_guard<std::recursive_mutex> g(m_topicLock);
        auto it = m_topicTable.find("me");
        if (it != m_topicTable.end()) {
            previous = it->second;
            m_retired.push_back(previous);
        }
        m_topicTable["me"] = me;
    }
    if (previous)
        previous->markStopped();
    // Subscribing comes after the table entry is in place, because the server's answers are
    // matched to a topic by name.
    me->subscribe();
    return me.get();
}

void EMEngine::stopTrackingTopic(const std::string &name)
{
    logMessage("%s: %s ", "em::engine::EMEngine::stopTrackingTopic", name.c_str());
    EMTopicPtr gone;
    {
        std::lock_guard<std::recursive_mutex> g(m_topicLock);
        auto it = m_topicTable.find(name);
        if (it == m_topicTable.end())
            return;
        gone = it->second;
        m_topicTable.erase(it);
        // A reply handler on the engine thread may still hold the plain
        // pointer: the topic object lives on until the threads are stopped.
        m_retired.push_back(gone);
    }
    gone->markStopped();
}

int EMEngine::stopTrackingAllTopics()
{
    logMessage("%s ", "em::engine::EMEngine::stopTrackingAllTopics");
    std::map<std::string, EMTopicPtr> all;
    {
        std::lock_guard<std::recursive_mutex> g(m_topicLock);
        // The swap empties the table in one step: from here on topicRef() finds none of these
        // topics, while the local map keeps them alive for markStopped() outside the lock.
        all.swap(m_topicTable);
        for (auto &t : all)
            m_retired.push_back(t.second);
    }
    for (auto &t : all)
        t.second->markStopped();
    return 0;
}

std::map<std::string, EMTopicPtr> EMEngine::getTopics()
{
    std::lock_guard<std::recursive_mutex> g(m_topicLock);
    // A copy of the map that shares the topics. Callers can walk it and call into topics without
    // the table lock, and later changes to the table do not disturb the walk.
    return m_topicTable;
}

EMMEMStorage *EMEngine::getStorage()
{
    return m_storage.get();
}

void EMEngine::setUserId(const std::string &userId)
{
    std::lock_guard<std::mutex> g(m_dataLock);
    m_userId = userId;
}

bool EMEngine::isUserId(const std::string &userId)
{
    std::lock_guard<std::mutex> g(m_dataLock);
    return userId == m_userId;
}

std::string EMEngine::getUserId()
{
    std::lock_guard<std::mutex> g(m_dataLock);
    return m_userId;
}

void EMEngine::setUserFlag()
{
    m_userFlag = true;
}

bool EMEngine::getUserFlag()
{
    return m_userFlag.load();
}

std::string EMEngine::scheme()
{
    std::lock_guard<std::mutex> g(m_dataLock);
    return m_scheme;
}

bool EMEngine::hasToken()
{
    std::lock_guard<std::mutex> g(m_dataLock);
    return !m_token.empty();
}

std::string EMEngine::displayName()
{
    std::lock_guard<std::mutex> g(m_dataLock);
    return m_displayName;
}

// ------------------------------------------------------------------ reply side

void EMEngine::postEvent(int id, EMObjectPtr payload)
{
    // Events go through the engine's own queue. process() passes on those whose id lies in the
    // notifier range, so an id outside it would not reach the application this way.
    postMsg(id, std::move(payload));
}

void EMEngine::clearLoginInProgress()
{
    m_loginInProgress = false;
}

void EMEngine::setLoggedIn()
{
    setState(LOGGED_IN);
}

void EMEngine::setState(int state)
{
    m_state = state;
}

EMStorage *EMEngine::replyStorage()
{
    return m_storage.get();
}

void EMEngine::setToken(const std::string &token)
{
    std::lock_guard<std::mutex> g(m_dataLock);
    m_token = token;
}

EMReplyTopic *EMEngine::replyTopic(const std::string &name)
{
    // Reply handlers run on this thread, and topics leave the table only
    // here or on the application thread; the table keeps the topic alive
    // for the handler's call in every case that the thread itself drives.
    return topicRef(name).get();
}

// ------------------------------------------------------------------ the thread

void EMEngine::process(EMThreadMsgPtr msg)
{
    // Held for the whole message, so setRootCA(), enableSecure() and getAccountText() wait until
    // it is done. The mutex is recursive, which lets a handler call them on this same thread.
    std::lock_guard<std::recursive_mutex> g(m_engineLock);
    {
        // Between two messages no reply handler holds a topic of its own.
        std::vector<EMTopicPtr> retired;
        {
            std::lock_guard<std::recursive_mutex> t(m_topicLock);
            // The swap takes the topics out under the lock, but they are destroyed when the outer
            // block ends, after the lock is gone. Topic destructors thus never run here under the
            // table lock.
            retired.swap(m_retired);
        }
    }
    const int id = msg->id;
    // A tick that was queued before the timer was switched off may still arrive; the state check
    // makes it harmless.
    if (id == EM_MSG_TIMER) {
        if (m_state.load() == RECONNECTING)
            reconnect();
        return;
    }
    if (id >= EM_MSG_NOTIFIER_FIRST && id <= EM_MSG_NOTIFIER_LAST) {
        m_notifier.postMsg(msg);
        return;
    }
    switch (id) {
    case EM_MSG_ENGINE_LOGIN_SUCCEED:
        logMessage("%s: recv EM_MSG_ENGINE_LOGIN_SUCCEED", kFnProcess);
        (void)m_loginManager.getLoginInfo();
        return;
    case EM_MSG_ENGINE_LOGIN_FAILED:
        logMessage("%s: recv EM_MSG_ENGINE_LOGIN_FAILED", kFnProcess);
        m_loginManager.postMsg(EMLoginManager::MsgLogin);
        return;
    case EM_MSG_ENGINE_LOGOUT:
        logMessage("%s: recv EM_MSG_ENGINE_LOGOUT", kFnProcess);
        return;
    case EM_MSG_WS_CONNECTED:
        logMessage("%s: recv EM_MSG_WS_CONNECTED", kFnProcess);
        // A standing connection ends the silence about failures, so the next loss is reported
        // again.
        m_unreachableTold = false;
        m_state = CONNECTED;
        // Stops the reconnect tick before the greeting goes out; there is nothing left to win
        // back.
        setTimer(0);
        sendHi();
        m_notifier.postMsg(msg);
        return;
    case EM_MSG_WS_DISCONNECTED:
        logMessage("%s: recv EM_MSG_WS_DISCONNECTED", kFnProcess);
        handleDisconnect();
        // handleDisconnect() has already posted the lost-connection error, so the failed attempts
        // that follow are only logged. Three failures after a drop give no further event until a
        // connection has stood again.
        m_unreachableTold = true;
        m_notifier.postMsg(msg);
        return;
    case EM_MSG_WS_CONNECT_FAILED:
        // A connection that cannot be made is told like one that was lost,
        // once: the application shows that the network is unavailable. The
        // transport goes on trying with its own spacing.
        logMessage("%s: recv EM_MSG_WS_CONNECT_FAILED", kFnProcess);
        if (!m_unreachableTold && m_autoRelogin.load()) {
            m_unreachableTold = true;
            EMError error;
            error.type = EM_ERROR_TYPE_CONNECTION_LOST;
            error.code = 503;
            error.reason = "unreachable";
            postEvent(EM_MSG_NOTIFIER_ERROR_INFO, std::make_shared<EMEventErrorInfo>(error));
            // Goes straight to the notifier. Posted to this thread's own queue, the id would reach
            // the case above and run handleDisconnect() for a connection that never stood.
            m_notifier.postMsg(EMThreadMsg::create(EM_MSG_WS_DISCONNECTED));
        }
        return;
    case EM_MSG_WS_RECV_MSG: {
        auto frame = msg->payloadAs<EMWebsocketMsg>();
        if (!frame)
            return;
        receiveFrame(*frame);
        return;
    }
    case EM_MSG_WS_SEND_MSG_TIMEOUT: {
        auto frame = msg->payloadAs<EMWebsocketMsg>();
        logMessage("%s: recv EM_MSG_WS_SEND_MSG_TIMEOUT: %s", kFnProcess,
                   frame ? frame->toString().c_str() : "");
        return;
    }
    default:
        logMessage("%s: unknown msg: 0x%x", kFnProcess, static_cast<unsigned>(id));
        return;
    }
}

// A large data frame's text is lifted out before the frame is parsed, and
// the frame's buffer goes as soon as it is: the text then travels on alone,
// moved rather than copied, so a message costs about its own size once.
void EMEngine::receiveFrame(EMWebsocketMsg &frame)
{
    static const char *const kContent[] = {"data", "content"};
    const size_t size = size_t(frame.frameLength());
    std::string skeleton, content;
    // Tries to take the text at data.content out of a large frame, leaving the rest as a small
    // skeleton to parse. If the frame is small or has no such text, it takes the ordinary way
    // below.
    if (size > jsonscan::kLiftAbove && frame.frame() &&
        jsonscan::lift(frame.frame(), size, kContent, 2, skeleton, content)) {
        // From here the frame's own bytes are gone; skeleton and content are separate strings, and
        // the size for the log was read before.
        frame.freeBuffer();
        logMessage("%s: recv EM_MSG_WS_RECV_MSG: %s", kFnProcess, EMRestApi::summaryForLog(skeleton, size).c_str());
        EMServerMessage parsed;
        if (EMRestApi::convert(skeleton, parsed) != EMRestApi::kOk) {
            logMessage("%s: decoding message failed.", "em::engine::EMEngine::dispatchRawMessage");
            return;
        }
        // The text belongs to a data message alone. For another kind it is not put back, and the
        // message is dispatched from its skeleton.
        if (parsed.kind == EMServerMessage::kData)
            parsed.data.content = std::move(content);
        dispatchParsed(parsed);
        return;
    }
    // What the frame is, not what it says: chat and whiteboard texts stay
    // out of the log below debug level (dispatchRawMessage logs it whole there).
    const std::string text = frame.frameText();
    frame.freeBuffer();
    logMessage("%s: recv EM_MSG_WS_RECV_MSG: %s", kFnProcess, EMRestApi::summaryForLog(text).c_str());
    dispatchText(text);
}

void EMEngine::dispatchRawMessage(const EMWebsocketMsg &message)
{
    dispatchText(message.frameText());
}

// Parses one complete frame and dispatches it. Text that does not convert is logged as failed and
// dropped; nothing is routed from it.
void EMEngine::dispatchText(const std::string &text)
{
    static const char kFn[] = "em::engine::EMEngine::dispatchRawMessage";
    logDebug("%s: dispatchRawMessage %s", kFn, EMRestApi::forLog(text).c_str());
    EMServerMessage parsed;
    if (EMRestApi::convert(text, parsed) != EMRestApi::kOk) {
        logMessage("%s: decoding message failed.", kFn);
        return;
    }
    dispatchParsed(parsed);
}

// Routes one parsed message by its kind. The parameter is not const because a data message is
// moved on to its topic, so the caller must not use the data part afterwards.
void EMEngine::dispatchParsed(EMServerMessage &parsed)
{
    static const char kFn[] = "em::engine::EMEngine::dispatchRawMessage";
    switch (parsed.kind) {
    case EMServerMessage::kCtrl: {
        const MsgServerCtrl &ctrl = parsed.ctrl;
        // take() hands over ownership, so a reply is settled by the first ctrl that carries its
        // id. A ctrl nobody waits for, such as one for a reply already rejected, gives null and
        // goes on to the check below.
        std::unique_ptr<EMPromisedReply> reply = m_futures.take(ctrl.getId());
        if (reply)
            emSettleReply(*reply, parsed);
        // The reply and what it holds are released before the topic is called.
        reply.reset();
        // A ctrl with "data" as its what parameter ends a batch of messages: the topic is told
        // that all have arrived and how many the server counted.
        if (ctrl.getStringParam("what") == "data") {
            if (EMTopicPtr topic = topicRef(ctrl.topic))
                topic->allMessagesReceived(static_cast<int>(ctrl.getIntParam("count")));
        }
        return;
    }
    case EMServerMessage::kMeta: {
        EMTopicPtr topic = topicRef(parsed.meta.topic);
        if (topic)
            topic->routeMeta(parsed.meta);
        else
            logMessage("%s: failed to get topic %s ", kFn, parsed.meta.topic.c_str());
        return;
    }
    case EMServerMessage::kData: {
        // Every conversation has a name: a message on none belongs to none
        // (it would otherwise pass for a private one).
        if (parsed.data.topic.empty()) {
            logWarning("%s: data without a topic ignored", kFn);
            return;
        }
        // The shared pointer keeps the topic alive through the call even if the application stops
        // tracking it meanwhile. Data for a topic not in the table is dropped.
        if (EMTopicPtr topic = topicRef(parsed.data.topic))
            topic->routeOwnedData(std::move(parsed.data));
        return;
    }
    case EMServerMessage::kPres: {
        const MsgServerPres &pres = parsed.pres;
        logMessage("%s: %s %s ", kFn, pres.src.c_str(), pres.what.c_str());
        auto event = std::make_shared<EMEventPRES>();
        event->topic = pres.topic;
        event->source = pres.src;
        event->what = pres.what;
        // News of a message matters here only for a source not yet in the table: the application
        // then gets a new-topic event. For a known source no event is posted.
        if (pres.what == "msg") {
            // A source that is no topic name (missing, empty, not text) names
            // nothing to subscribe.
            if (pres.src.empty()) {
                logWarning("%s: pres msg without a source topic ignored", kFn);
            } else if (!topicRef(pres.src)) {
                // The notice came in on pres.topic, but the topic to subscribe to is the source,
                // so the event names that one instead.
                event->topic = pres.src;
                postEvent(EM_MSG_NOTIFIER_NEW_TOPIC_IND, event);
            }
        } else if (pres.what == "on" || pres.what == "off") {
            logMessage("%s get PRES what %s", kFn, pres.what.c_str());
            EMTopicPtr topic = topicRef(pres.topic);
            if (topic) {
                if (pres.what == "on")
                    logMessage("%s, pres msg, topic %s, and pres %s", kFn, pres.topic.c_str(), pres.what.c_str());
                else
                    topic->getSubscription();
            } else {
                logWarning("%s, pres msg, not find topic %s", kFn, pres.topic.c_str());
            }
            postEvent(EM_MSG_NOTIFIER_PRES_IND, event);
        } else if (pres.what == "del") {
            logMessage("%s: hi %d, low %d ", kFn, pres.delseqHi, pres.delseqLow);
            event->hi = pres.delseqHi;
            event->low = pres.delseqLow;
            postEvent(EM_MSG_NOTIFIER_PRES_IND, event);
        }
        return;
    }
    case EMServerMessage::kInfo: {
        // A changed name is not taken from the notice itself: the topic asks for its subscriptions
        // again.
        if (parsed.info.what == "fn") {
            if (EMTopicPtr topic = topicRef(parsed.info.topic))
                topic->getSubscription();
        }
        return;
    }
    default:
        return;
    }
}

// Moves the session into RECONNECTING: topics are detached, pending requests fail with 503, the
// application is told, and the reconnect tick starts if reconnection is wanted. It runs on the
// engine thread from process().
int EMEngine::handleDisconnect()
{
    logMessage("%s: ", "em::engine::EMEngine::handleDisconnect");
    m_state = RECONNECTING;
    // A login that was waiting for its reply never gets one now.
    m_loginInProgress = false;
    // Topics are detached first: a publication racing with the drop is then
    // either kept by its topic or already pending, and the rejection below
    // reaches it at once instead of after the 30-second limit.
    for (auto &t : getTopics())
        t.second->topicLeft(false, 503, "disconnected");
    m_futures.rejectAll(503, "disconnected");
    EMError error;
    error.type = EM_ERROR_TYPE_CONNECTION_LOST;
    error.code = 503;
    error.reason = "disconnected";
    postEvent(EM_MSG_NOTIFIER_ERROR_INFO, std::make_shared<EMEventErrorInfo>(error));
    if (m_autoRelogin.load()) {
        // Chosen now, so that the sign-in after the next connection already uses the token where
        // the session has one.
        setTokenSchema();
        // Ask the transport again now and then while the connection is down;
        // the transport itself spaces its attempts with back-off and jitter.
        setTimer(kReconnectTickMs);
    }
    return 0;
}

// A server that restarted knows none of the tokens it gave out before: the
// sign-in goes on with what the first sign-in of this session used (an
// anonymous account or the user's password) instead of ending the session.
bool EMEngine::tokenSignInRefused(int code)
{
    static const char kFn[] = "em::engine::EMEngine::tokenSignInRefused";
    // Takes over a 401 alone, and only while reconnection is wanted. False tells the caller that
    // no new sign-in was started.
    if (code != 401 || !m_autoRelogin.load())
        return false;
    std::string scheme;
    {
        std::lock_guard<std::mutex> g(m_dataLock);
        // With no first scheme, or with "token" as the first, there is nothing else to sign in
        // with.
        if (m_signInScheme.empty() || m_signInScheme == "token")
            return false;
        // For an anonymous session a drop had set m_scheme to "token"; here it becomes "anonymous"
        // again. Clearing the token keeps setTokenSchema() from choosing the refused one at the
        // next drop.
        m_token.clear();
        m_scheme = m_signInScheme;
        scheme = m_scheme;
    }
    logMessage("%s: token refused (%d), signing in again with scheme %s", kFn, code, scheme.c_str());
    clearLoginInProgress();
    // Called after the data lock is released, because accessors such as scheme() and hasToken()
    // take that same non-recursive mutex.
    sendLogin();
    return true;
}

void EMEngine::setTokenSchema()
{
    std::lock_guard<std::mutex> g(m_dataLock);
    // Switches to the token when there is one and the session has no group; otherwise the scheme
    // stays. m_signInScheme is left alone as the way back.
    if (!m_token.empty() && m_groupId.empty())
        m_scheme = "token";
}

} // namespace engine
} // namespace em
