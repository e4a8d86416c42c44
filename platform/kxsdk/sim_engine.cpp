// Set-up, sign-in, account, calls and conference control of the simulated engine.
#include "sim_engine.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <pthread.h>
#include <random>
#include <sstream>

#include "sim_chat.h"
#include "sim_cipher.h"
#include "sim_config.h"
#include "sim_ini.h"
#include "sim_feedback.h"
#include "sim_journal.h"
#include "sim_web.h"
#include "sim_signin.h"

namespace kxsim {

std::atomic<long long> g_deliveredFrames{0};

namespace {

// The public methods take C strings that may be null, and building a std::string from null is
// undefined; here null becomes the empty string.
std::string str(const char* s)
{
    return s ? std::string(s) : std::string();
}

// The cast to unsigned char is needed because tolower is undefined for the negative values a plain
// char can hold.
std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// What kind of password text reached a sign-in operation, for the journal.
std::string passwordKind(const char* text, const std::string& sharedKey)
{
    if (!text)
        return "(null)";
    if (!*text)
        return "[empty]";
    std::string plain;
    // decodePassword gives the number of the form it recognised, or a negative value for text in
    // no known form. The decoded password is dropped here and just the label is returned, for
    // example "[encoded:0]" for the account form.
    const int mode = decodePassword(text, sharedKey, plain);
    return mode < 0 ? "[plain]" : "[encoded:" + std::to_string(mode) + "]";
}

// Smallest layout type that holds the given number of sites. The limits are inclusive: 5 sites
// give 502, 6 give 901, and from 17 on the answer is 2501.
int layoutTypeFor(size_t sites)
{
    if (sites <= 1)
        return 101;
    if (sites <= 5)
        return 502;
    if (sites <= 9)
        return 901;
    if (sites <= 12)
        return 1202;
    if (sites <= 16)
        return 1601;
    return 2501;
}

// False when the file cannot be opened or a read breaks. An existing empty file gives true with
// empty text: copying nothing sets the fail bit of the output stream, not of the input.
bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream os;
    os << in.rdbuf();
    out = os.str();
    return !in.bad();
}

}  // namespace


SimEngine::SimEngine()
{
    // The demo world is in place from construction on, so calls made before initialize() find a
    // filled world.
    m_world = demoWorld();
    initDevices();
    for (KXVolume& v : m_volumes) {
        v.mute = 0;
        v.volume = 0.8f * kMaxVolume;  // 80 % of the engine's range
    }
    // Started last, after the world, devices and volumes are filled, because mediaLoop works on
    // this object from the moment the thread runs.
    m_media = std::thread([this] {
        pthread_setname_np(pthread_self(), "kxsim-media");
        mediaLoop();
    });
    // Kept apart from the thread object, whose own id is gone once it has been joined;
    // onEngineThread() compares against this copy.
    m_mediaThreadId = m_media.get_id();
}

// Tears down from the outside in: uploads and painting first, then the queue and the media thread,
// then the content exchange, and last the memory the engine still owns. The order matters because
// the threads use that memory and must have ended before it is freed.
SimEngine::~SimEngine()
{
    feedbackUploadsStop(this);
    m_painter.reset();
    // Raised before the queue stops, so that an event still being worked on is dropped in dispatch
    // instead of reaching a handler.
    m_released = true;
    m_queue.stop();
    stopMedia();
    ContentExchange::instance().withdraw(this);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The lists and their entries belong to the engine until they are given back; those still
    // registered here are freed together with their entries.
    for (KXContentSourceList* list : m_sourceLists) {
        for (KXContentSourceInfo* e : *list)
            delete e;
        delete list;
    }
    m_sourceLists.clear();
    // The pointers are stored as void*, and delete[] needs the element type of the allocation, so
    // they are cast back to uint8_t first.
    for (void* b : m_bitmaps)
        delete[] static_cast<uint8_t*>(b);
    m_bitmaps.clear();
    releaseAllFrameBuffers();
}

// Result a test has ordered for the operation, or 0 for normal behaviour. The result from
// forcedResult wins over the one in the world's forced entries.
int SimEngine::forced(const char* op)
{
    if (int code = forcedResult(op))
        return code;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return forcedIn(m_world.forced, op);
}

// True on the queue's thread and on the media thread, the two on which handler calls can be
// running. The methods that wait for the handler lock ask this first, since a wait from inside a
// callback would be a wait for itself.
bool SimEngine::onEngineThread() const
{
    return m_queue.onQueueThread() || std::this_thread::get_id() == m_mediaThreadId;
}

// Queues an event for the handler. The handler is looked up when the event runs, not when it is
// posted, so an event goes to whichever handler is registered by then and is dropped if there is
// none.
void SimEngine::post(int delayMs, Event fn)
{
    m_queue.post(delayMs, [this, fn = std::move(fn)] { dispatch(fn); });
}

void SimEngine::postContent(int delayMs, const KXContentInfo& info)
{
    // Every announcement carries the conference's content modes: the program
    // offers the whiteboard only while bit 2 is set.
    KXContentInfo ci = info;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The mode is read from the call at posting time, not at delivery. Without a connected call it
    // is 0, as it is for a meeting without a whiteboard.
    ci.supportedMode = m_call.connected && m_call.whiteboard ? kWhiteboardContentMode : 0;
    post(delayMs, [info = ci](IKXEventHandler* h) {
        // A captured value is const inside the lambda; the copy gives the handler an object of its
        // own. The other events in this file do the same.
        KXContentInfo c = info;
        h->onContent(c);
    });
}

// Announces the start or stop of a remote site's sharing, marked by dir 1; the engine's own
// sharing uses 0. Sender, device and type come from the m_remoteContent fields, so a caller sets
// them before a start. They are kept until the next start, so the stop names the same sender.
void SimEngine::postRemoteContent(bool enabled, int delayMs)
{
    KXContentInfo ci;
    ci.enabled = enabled;
    ci.dir = 1;
    ci.type = m_remoteContentType;
    ci.mode = m_remoteContentType == 3 ? m_remoteContentMode : 0;
    ci.senderName = m_remoteContentSender;
    ci.senderDeviceId = m_remoteContentDevice;
    postContent(delayMs, ci);
}

void SimEngine::dispatch(const Event& fn)
{
    // Shared, so that the queue and the media thread can deliver at the same time. Unregistering
    // takes the same lock exclusively and thereby waits until the running handler calls are over.
    std::shared_lock<std::shared_mutex> lock(m_handlerLock);
    IKXEventHandler* h = m_handler.load();
    // Checked at delivery, so events still queued when the engine is released go nowhere.
    if (h && !m_released)
        fn(h);
}

bool SimEngine::waitIdle(int timeoutMs)
{
    return m_queue.waitIdle(timeoutMs);
}

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

int SimEngine::setLog(int level, const char* log_path, const char* log_file_name, unsigned max_file_size)
{
    JournalEntry("setLog").arg("level", level).arg("log_path", log_path).arg("log_file_name", log_file_name)
        .arg("max_file_size", max_file_size).commit();
    KX_CHECK_FORCED("setLog");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Only the path is kept; level, file name and size just go to the journal.
    m_logPath = str(log_path);
    return KX_OK;
}

int SimEngine::enableLog(bool enable)
{
    JournalEntry("enableLog").arg("enable", enable).commit();
    KX_CHECK_FORCED("enableLog");
    return KX_OK;
}

// Chooses the world the engine runs with. An existing file holds either the mark of an
// engine-written file, which selects the demo world, or a world of its own. A missing file also
// gives the demo world and is then created. Calling it again outside a call loads the world anew.
int SimEngine::initialize(const char* config_path, const char* config_file_name)
{
    JournalEntry("initialize").arg("config_path", config_path).arg("config_file_name", config_file_name).commit();
    KX_CHECK_FORCED("initialize");
    // Release is final: a released engine cannot be initialized again.
    if (m_released)
        return KX_ERR_NOT_INITIALIZED;
    if (!config_path || !config_file_name)
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The running call refers to meetings and accounts of the current world, so the world is not
    // exchanged during a call.
    if (m_call.active)
        return KX_ERR_FAILED;
    m_configPath = config_path;
    const std::string path = m_configPath + "/" + config_file_name;
    std::string text;
    // Both are reset first, since a second initialize() may end without a file. m_configFile stays
    // empty unless the file was read or written, and m_ownConfigFile is true just for an
    // engine-written one.
    m_configFile.clear();
    m_ownConfigFile = false;
    // An empty file name selects the demo world without reading or creating a file.
    if (*config_file_name && readFile(path, text)) {
        const EngineSettings stored = engineSettingsFromText(text);
        if (stored.builtInWorld) {
            m_world = demoWorld();
            m_ownConfigFile = true;
            JournalEntry("world").arg("source", "built-in").commit();
        } else {
            m_world = worldFromIni(text, path);
            JournalEntry("world").arg("source", path).arg("problems", static_cast<int>(m_world.problems.size()))
                .commit();
            // Problems in a world file do not make the call fail; each gets its own journal line
            // and the world that could be read is used.
            for (const std::string& p : m_world.problems)
                JournalEntry("world-problem").raw(p).commit();
        }
        // 0 means that no rate is stored, and the current m_bandwidth then stays as it is.
        if (stored.bandwidth)
            m_bandwidth = stored.bandwidth;
        m_configFile = path;
    } else {
        m_world = demoWorld();
        JournalEntry("world").arg("source", "built-in").commit();
        // An engine keeps its configuration file: the next start finds it (and
        // is no first run any more).
        if (*config_file_name) {
            EngineSettings settings;
            settings.builtInWorld = true;
            // A failed write is not an error either: the engine starts with the demo world,
            // m_configFile stays empty, and the next start finds no file again.
            m_ownConfigFile = writeEngineConfig(path, settings);
            if (m_ownConfigFile)
                m_configFile = path;
        }
    }
    m_initialized = true;
    return KX_OK;
}

int SimEngine::setRootCA(const char* root_ca_path)
{
    JournalEntry("setRootCA").arg("root_ca_path", root_ca_path).commit();
    KX_CHECK_FORCED("setRootCA");
    KX_CHECK_INIT();
    if (!root_ca_path)
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_rootCa = root_ca_path;
    return KX_OK;
}

int SimEngine::setUserImage(const char* background_file_path, const char* user_image_path)
{
    JournalEntry("setUserImage").arg("background_file_path", background_file_path)
        .arg("user_image_path", user_image_path).commit();
    KX_CHECK_FORCED("setUserImage");
    KX_CHECK_INIT();
    // Only null is refused. The paths are not opened, so a wrong path goes unnoticed here.
    return background_file_path && user_image_path ? KX_OK : KX_ERR_INVALID_PARAMETER;
}

int SimEngine::setCustomizedImage(const char* image_path, int type)
{
    JournalEntry("setCustomizedImage").arg("image_path", image_path).arg("type", type).commit();
    KX_CHECK_FORCED("setCustomizedImage");
    KX_CHECK_INIT();
    return image_path ? KX_OK : KX_ERR_INVALID_PARAMETER;
}

int SimEngine::enableWhiteBoard(bool enable)
{
    JournalEntry("enableWhiteBoard").arg("enable", enable).commit();
    return storeSetting("enableWhiteBoard", m_whiteboard, enable);
}

int SimEngine::enableWhiteBoardMode(int mode)
{
    JournalEntry("enableWhiteBoardMode").arg("mode", mode).commit();
    // The last argument tells whether the value is acceptable: true for modes 0 to 3.
    return storeSetting("enableWhiteBoardMode", m_whiteboardMode, mode, !(mode < 0 || mode > 3));
}

int SimEngine::setUserAgent(const char* company, const char* version)
{
    JournalEntry("setUserAgent").arg("company", company).arg("version", version).commit();
    KX_CHECK_FORCED("setUserAgent");
    KX_CHECK_INIT();
    return company && version ? KX_OK : KX_ERR_INVALID_PARAMETER;
}

// Ends the engine's activity while the object itself stays: handler events stop, the media thread
// ends and the engine's shared content is withdrawn. Freeing the memory is left to the destructor.
int SimEngine::release()
{
    JournalEntry("release").commit();
    KX_CHECK_FORCED("release");
    // Set before the queue is cleared: a step that is already running may still post events, and
    // dispatch drops them once the flag is up.
    m_released = true;
    m_queue.clear();
    stopMedia();
    ContentExchange::instance().withdraw(this);  // the other sites stop seeing it
    feedbackUploadsStop(this);
    // Wait for a handler still running on an engine thread; after this the
    // handler is never called again.
    if (!onEngineThread())
        std::unique_lock<std::shared_mutex> wait(m_handlerLock);
    return KX_OK;
}

int SimEngine::enableSecure(bool enable)
{
    JournalEntry("enableSecure").arg("enable", enable).commit();
    return storeSetting("enableSecure", m_secure, enable);
}

std::string SimEngine::encryptPassword(int type, const char* text, const char* key)
{
    JournalEntry("encryptPassword").arg("type", type).secret("text", text).secret("key", key).commit();
    if (!text || !key)
        return std::string();
    return encryptText(type, text, key);
}

// The result is delivered twice, in output and as a pointer into it. The pointer holds only as
// long as the caller leaves output alone.
const char* SimEngine::encodePassword(std::string& output, int mode, const char* password)
{
    JournalEntry("encodePassword").arg("mode", mode).secret("password", password).commit();
    // Cleared first, so that a null password or a forced result gives an empty string and not the
    // text of an earlier call.
    output.clear();
    if (!password || forced("encodePassword"))
        return output.c_str();
    std::string key;
    {
        // The lock covers just the copy of the key; the encoding itself runs without it.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        key = m_world.encodeKey;
    }
    // The namespace is needed because the member of the same name hides the free function.
    output = kxsim::encodePassword(mode, password, key);
    return output.c_str();
}

std::string SimEngine::descryptPassword(int type, const char* text, const char* key, const char* iv)
{
    JournalEntry("descryptPassword").arg("type", type).secret("text", text).secret("key", key).secret("iv", iv)
        .commit();
    if (!text || !key)
        return std::string();
    // A null iv is allowed and becomes an empty string, while text and key must both be given.
    return decryptText(type, text, key, str(iv));
}

int SimEngine::registerEventHandler(IKXEventHandler* handler)
{
    JournalEntry("registerEventHandler").ptr("handler", handler).commit();
    KX_CHECK_FORCED("registerEventHandler");
    if (!handler)
        return KX_ERR_INVALID_PARAMETER;
    // Inside a callback this thread already holds m_handlerLock shared through dispatch, and
    // asking for it exclusively would block forever. m_handler is atomic, so a plain store is
    // enough there.
    if (onEngineThread()) {
        m_handler = handler;
    } else {
        std::unique_lock<std::shared_mutex> lock(m_handlerLock);
        m_handler = handler;
    }
    return KX_OK;
}

int SimEngine::unregisterEventHandler(IKXEventHandler* handler)
{
    JournalEntry("unregisterEventHandler").ptr("handler", handler).commit();
    KX_CHECK_FORCED("unregisterEventHandler");
    // Just the handler registered at the moment can be removed, so a late call from an earlier
    // owner does not cut off its successor.
    if (!handler || handler != m_handler.load())
        return KX_ERR_INVALID_PARAMETER;
    if (onEngineThread()) {
        m_handler = nullptr;
    } else {
        // Waits until no handler call is running.
        std::unique_lock<std::shared_mutex> lock(m_handlerLock);
        m_handler = nullptr;
    }
    return KX_OK;
}

// ---------------------------------------------------------------------------
// Sign-in
// ---------------------------------------------------------------------------

KXUserInfo SimEngine::makeUser(const Account& a, const std::string& server)
{
    // Fills the user record from the account and the server signed in to. Besides copied account
    // data it holds values every user shares, such as the URL suffixes, and values made anew each
    // time: the token and the server time.
    KXUserInfo u;
    u.userId = a.userId;
    u.username = a.username;
    u.displayName = a.displayName;
    u.org = a.org;
    u.orgPortAllocMode = "shared";
    u.orgPortCount = 25;
    u.email = a.email;
    u.cellphone = a.mobile;
    // Without a call number there is no SIP address at all, rather than one with nothing before
    // the "@".
    u.sipAccounts = a.callNumber.empty() ? std::string() : "sip:" + a.callNumber + "@" + serverHost(server);
    // Account devices start above 50000, so user 7 gets 50007; guests get 90000 plus the number of
    // their call.
    u.deviceId = 50000 + a.userId;
    u.dept = a.dept;
    u.everChangedPasswd = true;
    u.passwordChangeRequired = a.passwordChangeRequired;
    u.customizedH5UrlPrefix = webPrefixFor(m_world, server);
    // The counter is mixed into the seed, so two sign-ins get different seeds even if
    // random_device should return the same value twice.
    std::mt19937_64 rng(std::random_device{}() ^ (++m_tokenCounter * 0x9E3779B97F4A7C15ull));
    // Two 64-bit numbers of 16 hex digits each make 32 characters, plus one for the terminator.
    char token[33];
    std::snprintf(token, sizeof token, "%016llx%016llx", static_cast<unsigned long long>(rng()),
                  static_cast<unsigned long long>(rng()));
    u.token = token;
    u.sarvelVersion = m_world.sarvelVersion;
    u.serverTime = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    u.callNumber = a.callNumber;
    u.appServerType = "private";
    u.urlSuffixForMobile = "/mobile";
    u.urlSuffixForPC = "/pc";
    u.featureSupport.contactWebPage = true;
    u.featureSupport.p2pCall = a.p2pCall;
    u.featureSupport.chatInConference = a.chatInConference;
    u.featureSupport.switchingToAudioConference = true;
    u.featureSupport.sitenameIsChangeable = true;
    u.featureSupport.cellphoneAuthCodeLogin = true;
    u.featureSupport.inviteInConference = true;
    // Runs after the fixed feature flags are set, so whatever it writes into the record is not
    // overwritten by them.
    applyHomeFeatures(a.home, u);
    u.vmr = a.callNumber.empty() ? std::string() : "vmr-" + a.callNumber;
    u.sipUserName = a.callNumber;
    u.passwordStrengthCheckEnabled = true;
    u.daysBeforePasswordExpiration = a.daysLeft;
    return u;
}

// Posts a failed sign-in as an error event. The sign-in methods use type 0 for an unreachable
// server and type 1 for a refusal by the server. args carries details such as the attempts left
// after a wrong password.
void SimEngine::loginFails(int type, const char* action, int code, std::vector<std::string> args, int delay)
{
    KXError err;
    err.type = type;
    err.action = action;
    err.code = code;
    err.msg = type == 0 && code == KX_ERR_SERVER_UNREACHABLE ? "server unreachable" : "sign-in refused";
    err.args = std::move(args);
    post(delay, [err](IKXEventHandler* h) {
        KXError e = err;
        h->onError(e);
    });
}

// Common end of all account sign-ins; callers hold m_mutex. It switches the state at once and then
// posts onLoginSucceed followed by onRegister(true), so the handler has the user record before it
// hears of the registration.
void SimEngine::loginSucceeds(const Account& account, const std::string& server, int delay)
{
    m_login = Login::In;
    // The lower-case name is the key under which accounts, failure counts and locks are kept, so
    // the case typed by the user does not matter.
    m_account = lower(account.username);
    m_password = account.password;
    m_server = server;
    m_user = makeUser(account, server);
    // A successful sign-in wipes the count of wrong passwords and any second factor still open.
    m_failures.erase(m_account);
    m_twoFactor = PendingTwoFactor{};
    // The event carries a copy, since m_user may change, for example by a new display name, before
    // the event is delivered.
    const KXUserInfo user = m_user;
    post(delay, [user](IKXEventHandler* h) {
        KXUserInfo u = user;
        h->onLoginSucceed(u);
    });
    post(delay, [](IKXEventHandler* h) { h->onRegister(true); });
}

// Counts a wrong password; returns the code reported: attempts left (with the
// count in args) or locked.
bool SimEngine::serverAnswersSignIn(const char* action, const std::string& server)
{
    // On false the error has already been posted and the caller just returns. The server is stored
    // even though it did not answer, together with the flag that it could not be reached.
    if (!m_world.isReachable(server)) {
        m_lastServerUnreachable = true;
        m_server = server;
        loginFails(0, action, KX_ERR_SERVER_UNREACHABLE, {}, 0);
        return false;
    }
    m_lastServerUnreachable = false;
    return true;
}

// Shared by the account and the domain sign-in. It runs in a queue step with m_mutex held, after
// the delay has passed, so its events are posted without a further one. The checks go from unknown
// account (1100) over lock (1102) and password to the second factor, and the first that fails
// decides the answer.
void SimEngine::signInWithPassword(const char* action, const std::string& server, const Account* a,
                                   const std::string& pwd, int encodeMode, int wrongCode)
{
    if (!a) {
        loginFails(1, action, 1100, {}, 0);
        return;
    }
    auto locked = m_lockedUntil.find(lower(a->username));
    // Tested before the password, so during the lock even the right password is refused. An
    // expired entry stays in the map and does no harm, as its time has passed.
    if (locked != m_lockedUntil.end() && std::chrono::steady_clock::now() < locked->second) {
        loginFails(1, action, 1102, {}, 0);
        return;
    }
    std::string plain;
    // Both the form and the text must match. A password sent as typed decodes to a negative mode
    // and counts as wrong, even if its text is right.
    if (decodePassword(pwd, m_world.encodeKey, plain) != encodeMode || plain != a->password) {
        checkWrongPassword(*a, action, wrongCode);
        return;
    }
    std::vector<std::string> factorArgs;
    // The password was right but the account wants a second factor. This is reported through the
    // error event with the factor's code, and the name and server are kept so that
    // loginWithTwoFactorAuthCode can finish the sign-in.
    if (const int factor = secondFactorCode(*a, factorArgs)) {
        m_twoFactor = PendingTwoFactor{true, lower(a->username), server};
        loginFails(1, action, factor, factorArgs, 0);
        return;
    }
    loginSucceeds(*a, server, 0);
}

// Counts a wrong password and locks the account when none are left. With maxAttempts 3, the first
// failure reports wrongCode with "2", the second with "1", and the third makes left 0, which
// starts the lock and reports 1102.
int SimEngine::checkWrongPassword(const Account& account, const char* action, int wrongCode)
{
    const std::string key = lower(account.username);
    const int failures = ++m_failures[key];
    const int left = m_world.maxAttempts - failures;
    if (left <= 0) {
        m_lockedUntil[key] = std::chrono::steady_clock::now() + std::chrono::seconds(m_world.lockSeconds);
        // The count starts over, so after the lock the user has the full number of attempts again.
        m_failures.erase(key);
        loginFails(1, action, 1102, {}, 0);
        return 1102;
    }
    loginFails(1, action, wrongCode, {std::to_string(left)}, 0);
    return wrongCode;
}

int SimEngine::loginWithLocation(const char* location_server, unsigned port, const char* username,
                                 const char* password)
{
    std::string shared;
    {
        // The key is fetched before the journal entry is written, because the entry names the form
        // of the password and that takes a decoding attempt.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        shared = m_world.encodeKey;
    }
    JournalEntry("loginWithLocation").arg("location_server", location_server).arg("port", port)
        .arg("username", username).arg("password", passwordKind(password, shared)).commit();
    KX_CHECK_FORCED("loginWithLocation");
    KX_CHECK_INIT();
    if (!location_server || !*location_server || !username || !*username || !password)
        return KX_ERR_INVALID_PARAMETER;
    // Copied because the queued step runs after this method has returned, when the caller's
    // strings may be gone.
    const std::string server = location_server, user = username, pwd = password;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // From here on the outcome arrives as events; KX_OK merely says that the request was accepted.
    // The step takes the mutex itself, as it runs on the queue's thread.
    m_queue.post(latency(), [this, server, user, pwd] {
        std::lock_guard<std::recursive_mutex> l(m_mutex);
        const char* action = "loginWithLocation";
        if (!serverAnswersSignIn(action, server))
            return;
        // The server expects the account form (mode 0); a typed password never matches.
        signInWithPassword(action, server, m_world.findAccount(user), pwd, 0, 1101);
    });
    return KX_OK;
}

int SimEngine::loginWithDomain(const char* location_server, unsigned port, const char* username,
                               const char* domain, const char* password)
{
    std::string shared;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        shared = m_world.encodeKey;
    }
    JournalEntry("loginWithDomain").arg("location_server", location_server).arg("port", port)
        .arg("username", username).arg("domain", domain).arg("password", passwordKind(password, shared)).commit();
    KX_CHECK_FORCED("loginWithDomain");
    KX_CHECK_INIT();
    if (!location_server || !*location_server || !username || !*username || !domain || !*domain || !password)
        return KX_ERR_INVALID_PARAMETER;
    // The domain is compared in lower case below, so the ssoDomain values of the world match only
    // if they are in lower case too.
    const std::string server = location_server, user = username, dom = lower(domain), pwd = password;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_queue.post(latency(), [this, server, user, dom, pwd] {
        std::lock_guard<std::recursive_mutex> l(m_mutex);
        const char* action = "loginWithDomain";
        if (!serverAnswersSignIn(action, server))
            return;
        bool domainKnown = false;
        // A domain is known when at least one account belongs to it; otherwise the answer is 1800,
        // whatever the user name is.
        for (const auto& e : m_world.accounts)
            domainKnown = domainKnown || e.second.ssoDomain == dom;
        if (!domainKnown) {
            loginFails(1, action, 1800, {}, 0);
            return;
        }
        const Account* a = m_world.findAccount(user);
        // An account of another domain is passed on as null and so gets the same 1100 as an
        // unknown one. This sign-in expects password form 1 and reports 1124 for a wrong password,
        // where the account sign-in uses form 0 and 1101.
        signInWithPassword(action, server, a && a->ssoDomain == dom ? a : nullptr, pwd, 1, 1124);
    });
    return KX_OK;
}

// Returns the id of the request, which loginWithPhoneNumber needs along with the code. An empty
// string means that no code was requested. The phone number is not looked up here: an unknown one
// gets an id too and is refused with 1100 at sign-in.
std::string SimEngine::getVerificationCode(const char* location_server, unsigned port, const char* phone_number)
{
    JournalEntry("getVerificationCode").arg("location_server", location_server).arg("port", port)
        .arg("phone_number", phone_number).commit();
    if (!m_initialized || m_released || forced("getVerificationCode"))
        return std::string();
    if (!location_server || !*location_server || !phone_number || !*phone_number)
        return std::string();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const char* action = "getVerificationCode";
    if (!m_world.isReachable(location_server)) {
        loginFails(0, action, KX_ERR_SERVER_UNREACHABLE, {}, latency());
        return std::string();
    }
    const auto now = std::chrono::steady_clock::now();
    auto sent = m_smsSent.find(phone_number);
    // The interval counts per phone number from the last accepted request. With 60 s, a second
    // request after 20 s gets 1115, and since the refusal does not touch the stored time, one
    // after 61 s passes.
    if (sent != m_smsSent.end() && now - sent->second < std::chrono::seconds(m_world.smsIntervalS)) {
        loginFails(1, action, 1115, {}, latency());
        return std::string();
    }
    m_smsSent[phone_number] = now;
    // The counter is shared with the sign-in tokens, so the ids are unique within the engine but
    // not consecutive.
    const std::string id = "sms-" + std::to_string(++m_tokenCounter);
    m_smsRequests[id] = phone_number;
    return id;
}

int SimEngine::loginWithPhoneNumber(const char* location_server, unsigned port, const char* phone_number,
                                    const char* verification_code, const char* authcode_requestId)
{
    JournalEntry("loginWithPhoneNumber").arg("location_server", location_server).arg("port", port)
        .arg("phone_number", phone_number).secret("verification_code", verification_code)
        .arg("authcode_requestId", authcode_requestId).commit();
    KX_CHECK_FORCED("loginWithPhoneNumber");
    KX_CHECK_INIT();
    if (!location_server || !*location_server || !phone_number || !*phone_number || !verification_code ||
        !*verification_code)
        return KX_ERR_INVALID_PARAMETER;
    // A missing request id becomes an empty string, which matches none of the stored "sms-" ids,
    // so the sign-in ends with 1121.
    const std::string server = location_server, phone = phone_number, code = verification_code,
                      request = str(authcode_requestId);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_queue.post(latency(), [this, server, phone, code, request] {
        std::lock_guard<std::recursive_mutex> l(m_mutex);
        const char* action = "loginWithPhoneNumber";
        if (!m_world.isReachable(server)) {
            loginFails(0, action, KX_ERR_SERVER_UNREACHABLE, {}, 0);
            return;
        }
        auto p = m_world.phones.find(phone);
        // Each phone entry holds the expected code first and the name of its account second.
        const Account* a = p == m_world.phones.end() ? nullptr : m_world.findAccount(p->second.second);
        if (!a) {
            loginFails(1, action, 1100, {}, 0);
            return;
        }
        auto r = m_smsRequests.find(request);
        // The id must exist, must have been issued for this very number, and the code must be
        // right; the three cases share one answer.
        if (r == m_smsRequests.end() || r->second != phone || code != p->second.first) {
            loginFails(1, action, 1121, {}, 0);
            return;
        }
        // An id is good for one sign-in. A wrong code returns above and leaves it in place for
        // another try.
        m_smsRequests.erase(r);
        loginSucceeds(*a, server, 0);
    });
    return KX_OK;
}

int SimEngine::loginWithThirdParty(const char* location_server, unsigned port, const char* thirdPartyName,
                                   const char* appId, const char* authorizationCode)
{
    JournalEntry("loginWithThirdParty").arg("location_server", location_server).arg("port", port)
        .arg("thirdPartyName", thirdPartyName).arg("appId", appId).secret("authorizationCode", authorizationCode)
        .commit();
    KX_CHECK_FORCED("loginWithThirdParty");
    KX_CHECK_INIT();
    if (!location_server || !*location_server || !thirdPartyName || !authorizationCode || !*authorizationCode)
        return KX_ERR_INVALID_PARAMETER;
    const std::string server = location_server, party = lower(thirdPartyName), code = authorizationCode;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // An unsupported party is refused at once through the return value, whereas an unknown code is
    // reported later as an event.
    if (!m_world.thirdPartySupported.count(party))
        return KX_ERR_INVALID_PARAMETER;
    m_queue.post(latency(), [this, server, party, code] {
        std::lock_guard<std::recursive_mutex> l(m_mutex);
        const char* action = "loginWithThirdParty";
        if (!m_world.isReachable(server)) {
            loginFails(0, action, KX_ERR_SERVER_UNREACHABLE, {}, 0);
            return;
        }
        // Party and code form one key, for example "party.code" with the party in lower case.
        // thirdPartyAccountRelevance adds entries of the same shape.
        auto t = m_world.thirdParty.find(party + "." + code);
        const Account* a = t == m_world.thirdParty.end() ? nullptr : m_world.findAccount(t->second);
        if (!a) {
            loginFails(1, action, 3103, {}, 0);
            return;
        }
        loginSucceeds(*a, server, 0);
    });
    return KX_OK;
}

// Asks for a new second-factor code. Apart from the time limit nothing changes: the expected code
// is the account's own twoFactorCode, and the picture for "graphic" is fetched separately through
// getTwoFactorGraphicAuthCode.
int SimEngine::getTwoFactorAuthCode(const char* verification_type, int index)
{
    JournalEntry("getTwoFactorAuthCode").arg("verification_type", verification_type).arg("index", index).commit();
    KX_CHECK_FORCED("getTwoFactorAuthCode");
    KX_CHECK_INIT();
    const std::string type = str(verification_type);
    if (type != "cellphone" && type != "graphic")
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Without a sign-in waiting for its second factor, the call itself still succeeds and 1002
    // follows as an error event.
    if (!m_twoFactor.active) {
        loginFails(1, "getTwoFactorAuthCode", 1002, {}, latency());
        return KX_OK;
    }
    if (type == "cellphone") {
        const auto now = std::chrono::steady_clock::now();
        // The prefix keeps these times apart from those of getVerificationCode, which stores plain
        // phone numbers in the same map.
        auto sent = m_smsSent.find("2fa:" + m_twoFactor.username);
        if (sent != m_smsSent.end() && now - sent->second < std::chrono::seconds(m_world.smsIntervalS)) {
            loginFails(1, "getTwoFactorAuthCode", 1115, {}, latency());
            return KX_OK;
        }
        m_smsSent["2fa:" + m_twoFactor.username] = now;
    }
    return KX_OK;
}

namespace {

// A small uncompressed 24-bit BMP of `bgra` (width x height).
std::string bmpFile(const std::vector<uint8_t>& bgra, int width, int height)
{
    // Each BMP row is padded to a multiple of 4 bytes. A width of 5 needs 15 bytes and gives (15 +
    // 3) & ~3 = 16; a width of 96 gives 288 with no padding.
    const int rowBytes = (width * 3 + 3) & ~3;
    const uint32_t imageBytes = static_cast<uint32_t>(rowBytes) * height;
    // 54 bytes are the file header of 14 and the info header of 40. Everything starts as zero, so
    // header fields not set below, such as the compression, and the row padding are already right.
    std::string out(54 + imageBytes, '\0');
    // BMP numbers are little-endian, so the lowest byte goes first on every machine.
    auto put32 = [&out](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, 54 + imageBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    out[26] = 1;
    out[28] = 24;
    put32(34, imageBytes);
    for (int y = 0; y < height; ++y) {
        // With a positive height the file stores the bottom row first, so file row 0 is taken from
        // the last source row.
        const uint8_t* src = bgra.data() + static_cast<size_t>(height - 1 - y) * width * 4;
        char* dst = &out[54 + static_cast<size_t>(y) * rowBytes];
        for (int x = 0; x < width; ++x) {
            // Both sides order the bytes blue, green, red, so they are copied as they are and the
            // alpha byte is left out.
            dst[x * 3 + 0] = static_cast<char>(src[x * 4 + 0]);
            dst[x * 3 + 1] = static_cast<char>(src[x * 4 + 1]);
            dst[x * 3 + 2] = static_cast<char>(src[x * 4 + 2]);
        }
    }
    return out;
}

}  // namespace

int SimEngine::getTwoFactorGraphicAuthCode(const char* verification_type, char* buffer, unsigned size)
{
    JournalEntry("getTwoFactorGraphicAuthCode").arg("verification_type", verification_type).arg("size", size)
        .commit();
    KX_CHECK_FORCED("getTwoFactorGraphicAuthCode");
    KX_CHECK_INIT();
    if (!buffer || size == 0 || str(verification_type) != "graphic")
        return KX_ERR_INVALID_PARAMETER;
    // Done before the mutex is taken, so other calls are not held up by it.
    serverRoundTrip(latency());
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_twoFactor.active)
        return KX_ERR_FAILED;
    const Account* a = m_world.findAccount(m_twoFactor.username);
    // If the account has gone from the world, the picture shows a question mark instead of a code.
    const std::string text = pictureCodePngBase64(a ? a->twoFactorCode : std::string("?"));
    // The terminator needs room too: a text of 1000 characters fits a buffer of 1001, not one of
    // 1000. A smaller buffer is refused and left untouched rather than filled with half a picture.
    if (text.size() + 1 > size)
        return KX_ERR_INVALID_PARAMETER;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return KX_OK;
}

// Second half of a sign-in that stopped for its second factor. The type and the index do not
// influence the check, because an account has a single code for both kinds.
int SimEngine::loginWithTwoFactorAuthCode(const char* authorization_code, const char* verification_type, int index)
{
    JournalEntry("loginWithTwoFactorAuthCode").secret("authorization_code", authorization_code)
        .arg("verification_type", verification_type).arg("index", index).commit();
    KX_CHECK_FORCED("loginWithTwoFactorAuthCode");
    KX_CHECK_INIT();
    if (!authorization_code || !*authorization_code || !verification_type)
        return KX_ERR_INVALID_PARAMETER;
    const std::string code = authorization_code;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_queue.post(latency(), [this, code] {
        std::lock_guard<std::recursive_mutex> l(m_mutex);
        const char* action = "loginWithTwoFactorAuthCode";
        const Account* a = m_twoFactor.active ? m_world.findAccount(m_twoFactor.username) : nullptr;
        if (!a) {
            loginFails(1, action, 1002, {}, 0);
            return;
        }
        // After a wrong code the pending sign-in stays open, so the user can try again without
        // entering the password anew.
        if (code != a->twoFactorCode) {
            loginFails(1, action, 1121, {}, 0);
            return;
        }
        // The server is the one stored when the password was accepted, as this call does not name
        // one. loginSucceeds then clears the pending entry.
        loginSucceeds(*a, m_twoFactor.server, 0);
    });
    return KX_OK;
}

int SimEngine::logout()
{
    JournalEntry("logout").commit();
    KX_CHECK_FORCED("logout");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_login == Login::Out)
        return KX_ERR_NOT_LOGGED_IN;
    // The state changes at once, and onRegister(false) follows after the usual delay; in between
    // the engine already answers as signed out.
    m_login = Login::Out;
    m_account.clear();
    m_password.clear();
    m_user = KXUserInfo();
    m_twoFactor = PendingTwoFactor{};
    post(latency(), [](IKXEventHandler* h) { h->onRegister(false); });
    return KX_OK;
}

bool SimEngine::isThirdPartySupported(const char* server, const char* thirdPartyName)
{
    JournalEntry("isThirdPartySupported").arg("server", server).arg("thirdPartyName", thirdPartyName).commit();
    if (!thirdPartyName)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_world.thirdPartySupported.count(lower(thirdPartyName)) > 0;
}

std::string SimEngine::getThirdPartyAuthorizationUrl(const char* server, unsigned port, const char* thirdPartyName)
{
    JournalEntry("getThirdPartyAuthorizationUrl").arg("server", server).arg("port", port)
        .arg("thirdPartyName", thirdPartyName).commit();
    if (!server || !*server || !thirdPartyName || !m_initialized)
        return std::string();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_world.thirdPartySupported.count(lower(thirdPartyName)))
        return std::string();
    // The name goes on in lower case, the form in which the supported parties are looked up.
    return authorizationUrlFor(m_world, server, port, lower(thirdPartyName));
}

bool SimEngine::isThirdPartyAccountRelevanced(const char* thirdPartyName)
{
    JournalEntry("isThirdPartyAccountRelevanced").arg("thirdPartyName", thirdPartyName).commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A guest does not count as signed in here; an account sign-in is needed.
    return thirdPartyName && m_login == Login::In && m_linkedParties.count(lower(thirdPartyName)) > 0;
}

int SimEngine::thirdPartyAccountRelevance(const char* thirdPartyName, const char* appId,
                                          const char* authorizationCode)
{
    JournalEntry("thirdPartyAccountRelevance").arg("thirdPartyName", thirdPartyName).arg("appId", appId)
        .secret("authorizationCode", authorizationCode).commit();
    KX_CHECK_FORCED("thirdPartyAccountRelevance");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_login != Login::In)
        return KX_ERR_NOT_LOGGED_IN;
    if (!thirdPartyName || !authorizationCode || !*authorizationCode ||
        !m_world.thirdPartySupported.count(lower(thirdPartyName)))
        return KX_ERR_INVALID_PARAMETER;
    m_linkedParties.insert(lower(thirdPartyName));
    // Besides marking the party as linked, this teaches the world the code: a later
    // loginWithThirdParty with the same party and code signs in to this account.
    m_world.thirdParty[lower(thirdPartyName) + "." + authorizationCode] = m_account;
    return KX_OK;
}

// ---------------------------------------------------------------------------
// Account
// ---------------------------------------------------------------------------

int SimEngine::getUserInfo(KXUserInfo& info)
{
    JournalEntry("getUserInfo").commit();
    KX_CHECK_FORCED("getUserInfo");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Guests have a user record as well, so just the signed-out state is refused.
    if (m_login == Login::Out)
        return KX_ERR_NOT_LOGGED_IN;
    info = m_user;
    return KX_OK;
}

std::string SimEngine::getDisplayName()
{
    JournalEntry("getDisplayName").commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_login == Login::Out ? std::string() : m_user.displayName;
}

int SimEngine::changeDisplayName(const char* name)
{
    JournalEntry("changeDisplayName").arg("name", name).commit();
    KX_CHECK_FORCED("changeDisplayName");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_login != Login::In)
        return KX_ERR_NOT_LOGGED_IN;
    if (!name || !*name)
        return KX_ERR_INVALID_PARAMETER;
    // The name changes in the session and in the world's account, so the next sign-in shows it
    // too. During a call the handler gets two events, the name change and then the new site
    // indication.
    m_user.displayName = name;
    auto it = m_world.accounts.find(m_account);
    if (it != m_world.accounts.end())
        it->second.displayName = name;
    if (m_call.connected) {
        const KXSite site = renamedLocalSite(name);
        post(latency(), [site](IKXEventHandler* h) {
            KXSite s = site;
            h->onSiteNameChanged(s);
        });
        reportLocalNameLocked(name);
    }
    return KX_OK;
}

int SimEngine::downloadUserImage(const char* path)
{
    JournalEntry("downloadUserImage").arg("path", path).commit();
    KX_CHECK_FORCED("downloadUserImage");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_login != Login::In)
        return KX_ERR_NOT_LOGGED_IN;
    if (!path || !*path)
        return KX_ERR_INVALID_PARAMETER;
    const std::string file = path;
    // Label and seed are read here under the mutex and travel with the step, so the drawing and
    // the file work run without it.
    const std::string label = m_user.displayName.substr(0, 2);
    const uint32_t seed = static_cast<uint32_t>(m_user.userId);
    // Queued directly and not through post, because the file has to be written before it is known
    // which event to deliver.
    m_queue.post(latency(), [this, file, label, seed] {
        std::vector<uint8_t> pixels;
        renderLabelBgra(pixels, 96, 96, label, seed);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bmpFile(pixels, 96, 96);
        // Closed before the check, since a full disk may show only when the buffered bytes are
        // flushed.
        out.close();
        if (!out) {
            KXError err;
            err.type = 0;
            err.action = "downloadUserImage";
            err.code = KX_ERR_INVALID_PARAMETER;
            err.msg = "cannot write the picture";
            // The step already runs on the queue's thread, so the event is delivered straight away
            // without another trip through the queue.
            dispatch([err](IKXEventHandler* h) {
                KXError e = err;
                h->onError(e);
            });
            return;
        }
        dispatch([file](IKXEventHandler* h) { h->onDownloadUserImageComplete(file.c_str()); });
    });
    return KX_OK;
}

int SimEngine::uploadUserImage(const char* path)
{
    JournalEntry("uploadUserImage").arg("path", path).commit();
    KX_CHECK_FORCED("uploadUserImage");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_login != Login::In)
        return KX_ERR_NOT_LOGGED_IN;
    if (!path || !*path)
        return KX_ERR_INVALID_PARAMETER;
    const std::string file = path;
    KXError refused;
    auto acc = m_world.accounts.find(m_account);
    // The account's home may refuse pictures. The refusal comes as an error event after the delay,
    // while the call itself returns KX_OK.
    if (acc != m_world.accounts.end() && uploadImageError(acc->second.home, refused)) {
        post(latency(), [refused](IKXEventHandler* h) {
            KXError e = refused;
            h->onError(e);
        });
        return KX_OK;
    }
    m_queue.post(latency(), [this, file] {
        // The picture is not sent or stored; being able to open it is what counts as an upload
        // here.
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            KXError err;
            err.type = 0;
            err.action = "uploadUserImage";
            err.code = KX_ERR_INVALID_PARAMETER;
            err.msg = "cannot read the picture";
            dispatch([err](IKXEventHandler* h) {
                KXError e = err;
                h->onError(e);
            });
            return;
        }
        dispatch([file](IKXEventHandler* h) { h->onUploadUserImageComplete(file.c_str()); });
    });
    return KX_OK;
}

// Checks a proposed password against the world's policy. It takes the text as typed, unlike
// changeLoginPassword, which wants the encoded form, and it works without a sign-in.
int SimEngine::validatePassword(const char* password)
{
    JournalEntry("validatePassword").secret("password", password).commit();
    KX_CHECK_FORCED("validatePassword");
    if (!password)
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const KXPasswordPolicy& p = m_world.policy;
    const std::string s = password;
    const int len = static_cast<int>(s.size());
    // A limit of 0 means none, yet an empty password is refused in any case. With a minimum of 8,
    // 7 characters fail and 8 pass. The length counts bytes, so a letter outside ASCII counts more
    // than once in UTF-8.
    if (len == 0 || (p.minLength > 0 && len < p.minLength) || (p.maxLength > 0 && len > p.maxLength))
        return KX_ERR_FAILED;
    bool upper = false, lowerc = false, digit = false, special = false;
    for (char c : s) {
        upper = upper || (c >= 'A' && c <= 'Z');
        lowerc = lowerc || (c >= 'a' && c <= 'z');
        digit = digit || (c >= '0' && c <= '9');
        // The policy itself lists the characters that count as special; others satisfy no class.
        special = special || p.specialCharacters.find(c) != std::string::npos;
    }
    // A class matters only if the policy demands it. With a digit required, "abcdefgh" fails and
    // "abcdefg1" passes.
    if ((p.requireUppercase && !upper) || (p.requireLowercase && !lowerc) || (p.requireDigit && !digit) ||
        (p.requireSpecialCharacter && !special))
        return KX_ERR_FAILED;
    return KX_OK;
}

KXPasswordPolicy SimEngine::getPasswordPolicy()
{
    JournalEntry("getPasswordPolicy").commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_world.policy;
}

// Replaces the password of the signed-in account. Both passwords must arrive encoded, in whichever
// form; text as typed is refused as an invalid parameter before the old password is compared.
int SimEngine::changeLoginPassword(const char* oldPassword, const char* newPassword)
{
    std::string shared;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        shared = m_world.encodeKey;
    }
    JournalEntry("changeLoginPassword").arg("oldPassword", passwordKind(oldPassword, shared))
        .arg("newPassword", passwordKind(newPassword, shared)).commit();
    KX_CHECK_FORCED("changeLoginPassword");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_login != Login::In)
        return KX_ERR_NOT_LOGGED_IN;
    std::string oldPlain, newPlain;
    if (!oldPassword || !newPassword || decodePassword(oldPassword, shared, oldPlain) < 0 ||
        decodePassword(newPassword, shared, newPlain) < 0 || newPlain.empty())
        return KX_ERR_INVALID_PARAMETER;
    auto it = m_world.accounts.find(m_account);
    if (it == m_world.accounts.end() || oldPlain != it->second.password)
        return 1706;  // original password is wrong
    it->second.password = newPlain;
    // A new password ends an expiry and a demanded change, as a server does.
    it->second.daysLeft = -1;
    it->second.passwordChangeRequired = false;
    m_password = newPlain;
    return KX_OK;
}

// Only replaces the password the session remembers. The account in the world keeps its own, which
// changeLoginPassword is there to change.
int SimEngine::updatePassword(const char* password)
{
    std::string shared;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        shared = m_world.encodeKey;
    }
    JournalEntry("updatePassword").arg("password", passwordKind(password, shared)).commit();
    KX_CHECK_FORCED("updatePassword");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_login != Login::In)
        return KX_ERR_NOT_LOGGED_IN;
    std::string plain;
    if (!password || decodePassword(password, shared, plain) < 0)
        return KX_ERR_INVALID_PARAMETER;
    m_password = plain;
    return KX_OK;
}

// ---------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------

int SimEngine::requireCall() const
{
    if (!m_initialized || m_released)
        return KX_ERR_NOT_INITIALIZED;
    // A call is active from dialling on and connected once connectStep has got through. Methods
    // guarded by this are therefore refused while the call is still being set up.
    if (!m_call.active || !m_call.connected)
        return KX_ERR_NOT_IN_CALL;
    return KX_OK;
}

// Begins a call; the caller holds the mutex and has checked that none is active. The call counts
// as active at once, which keeps a second one out, and connectStep decides after the delay whether
// it succeeds.
int SimEngine::startCall(const std::string& number, const std::string& password, bool p2p,
                         const std::string& display)
{
    m_call = Call{};
    m_call.active = true;
    wakeMedia();
    m_call.p2p = p2p;
    m_call.number = number;
    // Each call gets a new number. Queued steps remember it and stop if it no longer matches,
    // which is how a step left over from an ended call is recognised.
    m_call.gen = ++m_callGen;
    // A name given for the call also becomes the session's name; the account in the world keeps
    // its own.
    if (!display.empty() && m_login != Login::Out)
        m_user.displayName = display;
    // These belong to the call but live outside Call, so the fresh Call above does not reset them.
    m_sending = false;
    m_paused = false;
    m_remoteContent = false;
    m_chatOptions.clear();
    const uint64_t gen = m_call.gen;
    m_queue.post(latency(), [this, gen, password] {
        std::lock_guard<std::recursive_mutex> l(m_mutex);
        connectStep(gen, password);
    });
    return KX_OK;
}

// Reports the reason through onError and then ends the call, so the handler gets onError followed
// by an onCallEnd carrying the same error. m_call is empty afterwards, and callers need to have
// taken what they want from it.
void SimEngine::failCall(int type, int code, const std::string& msg, int delay)
{
    KXError err;
    err.type = type;
    err.action = "onCallEnd";
    err.code = code;
    err.msg = msg;
    post(delay, [err](IKXEventHandler* h) {
        KXError e = err;
        h->onError(e);
    });
    endCall(err, delay);
}

void SimEngine::endCall(const KXError& err, int delay)
{
    // Filled before the reset below, which wipes the number, the name and the audio mode.
    KXCallInfo info;
    info.conference_number = m_call.number;
    info.peer = m_call.p2p ? m_call.name : std::string();
    info.isAudioOnly = m_call.audioOnly;
    info.err = err;
    m_call = Call{};
    // Suppose the ended call had number 4: the count is now 5, a waiting step of call 4 no longer
    // matches, and the next call gets 6.
    ++m_callGen;  // cancels the steps of the ended call
    m_sending = false;
    m_paused = false;
    m_remoteContent = false;
    post(delay, [info](IKXEventHandler* h) {
        KXCallInfo c = info;
        h->onCallEnd(c);
    });
}

// Decides how a dialled call goes on, with the mutex held. There are three ways: answering a
// ringing call, calling a person, and joining a meeting by number. Each ends in a connected call
// or in failCall.
void SimEngine::connectStep(uint64_t gen, std::string password)
{
    if (!m_call.active || m_call.gen != gen)
        return;
    // Answering a ringing call: the far end is already there.
    if (m_incoming.active && m_incoming.number == m_call.number) {
        // Copied and then cleared, so the ringing is over before the conference events are posted.
        const Incoming in = m_incoming;
        m_incoming = Incoming{};
        Meeting m;
        m.number = in.number;
        m.name = in.p2p ? in.peer : "Meeting " + in.number;
        // A known meeting is used as the world describes it. Otherwise one is made up from the
        // ringing call: with 3 sites and peer "Alice" the names are "Alice", "Caller site 2" and
        // "Caller site 3".
        auto known = m_world.meetings.find(in.number);
        if (!in.p2p && known != m_world.meetings.end())
            m = known->second;
        else
            for (int i = 0; i < std::max(1, in.sites); ++i)
                m.siteNames.push_back(i == 0 && !in.peer.empty() ? in.peer : "Caller site " + std::to_string(i + 1));
        m_call.p2p = in.p2p;
        connectConference(m, false);
        return;
    }
    if (m_call.p2p) {
        // The callee is looked for as a contact by name, then as a contact by user id, and finally
        // as an account.
        std::map<std::string, Contact>::const_iterator c = m_world.contacts.find(lower(m_call.number));
        if (c == m_world.contacts.end())
            c = contactByUserId(m_world, m_call.number);
        const Account* a = m_world.findAccount(m_call.number);
        if (c == m_world.contacts.end() && !a) {
            failCall(3, 1003, "unknown user", 0);
            return;
        }
        // Accounts carry no online state, so someone found only as an account counts as online.
        const bool online = c != m_world.contacts.end() ? c->second.online : true;
        // If there is no contact, the check above guarantees that a is not null.
        const std::string peer = c != m_world.contacts.end() ? c->second.displayName : a->displayName;
        if (!online) {
            failCall(3, 4051, "peer offline", 0);
            return;
        }
        // The call counts as connected while it is still ringing at the other end. onCallConnected
        // goes out now, onCallPeerConnected after ringMs, and the peer appears as a site only
        // then.
        m_call.connected = true;
        m_call.name = peer;
        KXCallInfo info;
        info.peer = peer;
        info.conference_number = m_call.number;
        info.svcCallType = 1;
        post(0, [info](IKXEventHandler* h) {
            KXCallInfo i = info;
            h->onCallConnected(i);
        });
        m_queue.post(m_world.ringMs, [this, gen, peer] {
            std::lock_guard<std::recursive_mutex> l(m_mutex);
            // The caller may have hung up while it rang, so the number of the call is checked
            // again.
            if (!m_call.active || m_call.gen != gen)
                return;
            Meeting m;
            m.number = m_call.number;
            m.name = peer;
            m.siteNames = {peer};
            KXCallInfo pinfo;
            pinfo.peer = peer;
            pinfo.conference_number = m_call.number;
            pinfo.svcCallType = 1;
            post(0, [pinfo](IKXEventHandler* h) {
                KXCallInfo i = pinfo;
                h->onCallPeerConnected(i);
            });
            m_call.sites.clear();
            for (const std::string& n : m.siteNames)
                m_call.sites.push_back(Site{n, m_nextSiteId++});
            const KXLayoutIndication layout = layoutLocked();
            post(0, [layout](IKXEventHandler* h) {
                KXLayoutIndication l2 = layout;
                h->onLayoutIndication(l2);
            });
            // The peer and the local user.
            post(0, [](IKXEventHandler* h) { h->onParticipant(2); });
        });
        return;
    }
    auto it = m_world.meetings.find(m_call.number);
    if (it == m_world.meetings.end()) {
        failCall(3, 2005, "meeting not found", 0);
        return;
    }
    // The comparison is exact: a meeting without a password wants an empty one, so a password
    // given for it is refused as well.
    if (it->second.password != password) {
        failCall(3, 2015, "wrong meeting password", 0);
        return;
    }
    connectConference(it->second, it->second.host);
}

// Layout event for the current sites; the caller holds the mutex. It works on a copy of the layout
// model, so choosing the automatic type for this event does not change the one stored in the call.
KXLayoutIndication SimEngine::layoutLocked() const
{
    std::vector<LayoutSite> sites;
    for (const Site& site : m_call.sites)
        sites.push_back(LayoutSite{site.name, static_cast<uint64_t>(site.deviceId), false, false});
    SimLayoutModel model = m_call.layout;
    // The count is capped at the limit before a type is chosen; 7 sites give type 901.
    model.setAuto(m_call.layoutMode, layoutTypeFor(std::min<size_t>(sites.size(), KX_MAX_LAYOUT_SITES)));
    return model.indication(sites, m_remoteWindows);
}

KXConferenceInfo SimEngine::conferenceInfoLocked() const
{
    KXConferenceInfo ci;
    // Before a server is known, a fixed host name fills in, so that the links below are complete.
    const std::string host = serverHost(m_server.empty() ? std::string("meet.talvesk.example") : m_server);
    ci.confName = m_call.name;
    ci.confNumber = m_call.number;
    // Calls to a person have no meeting entry as a rule, and the password then stays empty.
    auto it = m_world.meetings.find(m_call.number);
    if (it != m_world.meetings.end())
        ci.confPassword = it->second.password;
    ci.joinLink = "https://" + host + "/join/" + m_call.number;
    ci.confTime = "Now";
    ci.appUrl = "https://" + host + "/app/" + m_call.number;
    ci.endpointAddress = m_call.number + "@" + host;
    ci.sipAddress = "sip:" + m_call.number + "@" + host;
    ci.webLink = "https://" + host + "/web/" + m_call.number;
    ci.description = m_call.description;
    applyInCallInfo(ci);
    return ci;
}

// Common way into a conference for joining, answering and launching; the caller holds the mutex.
// It first brings m_call up to date, then takes copies of all that the events need, and then posts
// them. onCallConnected goes ahead of the details about the conference, layout and participants.
void SimEngine::connectConference(const Meeting& meeting, bool host)
{
    m_call.connected = true;
    m_call.host = host;
    m_call.name = meeting.name;
    m_call.description = meeting.description;
    m_call.audioOnly = meeting.audioOnly;
    m_call.whiteboard = meeting.whiteboard;
    m_call.layoutMode = meeting.layout;
    m_call.sites.clear();
    // Site ids keep counting up over all calls, so a site that leaves and comes back gets a new
    // one.
    for (const std::string& n : meeting.siteNames)
        m_call.sites.push_back(Site{n, m_nextSiteId++});
    // Goes before the copies below, so they include what it sets up for the call.
    startInCall();

    KXCallInfo info;
    info.conference_number = m_call.number;
    info.peer = m_call.p2p ? meeting.name : std::string();
    info.isAudioOnly = meeting.audioOnly;
    info.svcCallType = 0;
    const KXConferenceInfo ci = conferenceInfoLocked();
    KXHosterInfo hi;
    hi.isHoster = host;
    hi.confId = "conf-" + m_call.number;
    const KXLayoutIndication layout = layoutLocked();
    // The remote sites plus the local one.
    const int participants = static_cast<int>(m_call.sites.size()) + 1;
    const KXConfChatOptions chat = m_chatOptions;

    // Some panel events have to reach the handler ahead of onCallConnected; the rest follow at the
    // end of this method.
    for (PanelEvent& ev : panelEventsBeforeConnect(meeting.panels))
        post(0, std::move(ev));
    post(0, [info](IKXEventHandler* h) {
        KXCallInfo i = info;
        h->onCallConnected(i);
    });
    post(0, [ci](IKXEventHandler* h) {
        KXConferenceInfo c = ci;
        h->onConferenceInfo(c);
    });
    post(0, [hi](IKXEventHandler* h) {
        KXHosterInfo x = hi;
        h->onHosterInfo(x);
    });
    post(0, [layout](IKXEventHandler* h) {
        KXLayoutIndication l = layout;
        h->onLayoutIndication(l);
    });
    post(0, [participants](IKXEventHandler* h) { h->onParticipant(participants); });
    // The conference's content modes, before anybody shares.
    KXContentInfo modes;
    modes.enabled = false;
    postContent(0, modes);
    post(0, [chat](IKXEventHandler* h) {
        KXConfChatOptions c = chat;
        h->onInConfChatOptions(c);
    });
    // Without a chat server in the world there is no chat announcement; the whiteboard server
    // below is treated the same way.
    if (!m_world.chatServer.empty()) {
        KXChatGroupInfo cg;
        cg.chat_addr = m_world.chatServer;
        cg.chat_grp_id = simChatGroupId(m_call.number);
        post(0, [cg](IKXEventHandler* h) {
            KXChatGroupInfo c = cg;
            h->onNotifyChatInfo(c);
        });
    }
    if (!m_world.whiteboardServer.empty()) {
        KXWhiteBoardInfo wb;
        wb.type = 1;
        wb.server = m_world.whiteboardServer;
        wb.authServer = m_world.whiteboardAuthServer;
        post(0, [wb](IKXEventHandler* h) {
            KXWhiteBoardInfo w = wb;
            h->onWhiteBoardIndication(w);
        });
    }
    for (PanelEvent& ev : panelEventsAfterConnect(meeting.panels))
        post(0, std::move(ev));
}

int SimEngine::joinConference(const char* conference_name, int name_type, const char* display_name,
                              const char* password, int type)
{
    JournalEntry("joinConference").arg("conference_name", conference_name).arg("name_type", name_type)
        .arg("display_name", display_name).secret("password", password).arg("type", type).commit();
    KX_CHECK_FORCED("joinConference");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Joining here needs a sign-in, though a guest's is enough; joinConferenceWithLocation is the
    // way in without one.
    if (m_login == Login::Out)
        return KX_ERR_NOT_LOGGED_IN;
    if (!conference_name || !*conference_name)
        return KX_ERR_INVALID_PARAMETER;
    if (m_call.active)
        return KX_ERR_FAILED;
    // type 1 calls a person; other values join a meeting.
    return startCall(conference_name, str(password), type == 1, str(display_name));
}

int SimEngine::joinConferenceWithLocation(const char* location_server, unsigned port, const char* conference_name,
                                          int name_type, const char* display_name, const char* password)
{
    JournalEntry("joinConferenceWithLocation").arg("location_server", location_server).arg("port", port)
        .arg("conference_name", conference_name).arg("name_type", name_type).arg("display_name", display_name)
        .secret("password", password).commit();
    KX_CHECK_FORCED("joinConferenceWithLocation");
    KX_CHECK_INIT();
    if (!location_server || !*location_server || !conference_name || !*conference_name)
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_call.active)
        return KX_ERR_FAILED;
    // With an account signed in, the call goes through that sign-in, and the server and port given
    // here are not used.
    if (m_login == Login::In)
        return startCall(conference_name, str(password), false, str(display_name));
    // Without an account: an anonymous sign-in to the server first.
    const std::string server = location_server, number = conference_name, display = str(display_name),
                      pwd = str(password);
    // The call is marked active before the guest sign-in starts, so a second join is refused
    // meanwhile and hanging up can cancel the pending step.
    m_call = Call{};
    m_call.active = true;
    wakeMedia();
    m_call.number = number;
    m_call.gen = ++m_callGen;
    const uint64_t gen = m_call.gen;
    m_queue.post(latency(), [this, gen, server, display, pwd] {
        std::lock_guard<std::recursive_mutex> l(m_mutex);
        if (!m_call.active || m_call.gen != gen)
            return;
        if (!m_world.isReachable(server)) {
            m_lastServerUnreachable = true;
            m_server = server;
            KXError err;
            err.type = 0;
            err.action = "joinConferenceWithLocation";
            err.code = KX_ERR_SERVER_UNREACHABLE;
            err.msg = "server unreachable";
            post(0, [err](IKXEventHandler* h) {
                KXError e = err;
                h->onError(e);
            });
            // The handler learns of the unreachable server through onError and then through an
            // onCallEnd with the same error, as with other failed calls.
            endCall(err, 0);
            return;
        }
        m_lastServerUnreachable = false;
        // Lasts for this call: leaving, terminating or the host ending the meeting puts the state
        // back to signed out.
        m_login = Login::Anonymous;
        m_server = server;
        KXUserInfo u;
        u.displayName = display.empty() ? std::string("Guest") : display;
        // The meeting features the server grants a guest: the chat, audio
        // mode and renaming (the world's [guest] section).
        u.featureSupport.chatInConference = m_world.guestChat;
        u.featureSupport.switchingToAudioConference = m_world.guestFeatures.switchingToAudioConference;
        u.featureSupport.sitenameIsChangeable = m_world.guestFeatures.sitenameIsChangeable;
        u.deviceId = 90000 + gen;
        u.token = "anon-" + std::to_string(gen);
        u.sarvelVersion = m_world.sarvelVersion;
        m_user = u;
        post(0, [u](IKXEventHandler* h) {
            KXUserInfo x = u;
            h->onLoginSucceed(x);
        });
        // Runs in the same step without a second delay. The sign-in event is already posted, so it
        // precedes the events of the call.
        connectStep(gen, pwd);
    });
    return KX_OK;
}

int SimEngine::launchConference(const char* conference_name, int name_type, const char* display_name,
                                const char* universal_id, const char* text, int type, const char* conference_title)
{
    JournalEntry("launchConference").arg("conference_name", conference_name).arg("name_type", name_type)
        .arg("display_name", display_name).arg("universal_id", universal_id).arg("type", type)
        .arg("conference_title", conference_title).commit();
    KX_CHECK_FORCED("launchConference");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_login != Login::In)
        return KX_ERR_NOT_LOGGED_IN;
    if (m_call.active)
        return KX_ERR_FAILED;
    Meeting m;
    // Without a name, the next number of the counter is used.
    m.number = conference_name && *conference_name ? conference_name : std::to_string(m_nextMeeting++);
    m.name = conference_title && *conference_title ? conference_title : m_user.displayName + "'s meeting";
    m.host = true;
    // Stored in the world, so the meeting can be joined again by its number later on. An entry
    // with the same number is replaced.
    m_world.meetings[m.number] = m;
    m_call = Call{};
    m_call.active = true;
    wakeMedia();
    m_call.number = m.number;
    m_call.gen = ++m_callGen;
    const uint64_t gen = m_call.gen;
    m_queue.post(latency(), [this, gen, m] {
        std::lock_guard<std::recursive_mutex> l(m_mutex);
        if (!m_call.active || m_call.gen != gen)
            return;
        // The creator goes straight in as host; nothing has to be looked up, since the meeting
        // travels with the step.
        connectConference(m, true);
    });
    return KX_OK;
}

int SimEngine::leaveConference()
{
    JournalEntry("leaveConference").commit();
    KX_CHECK_FORCED("leaveConference");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_call.active)
        return KX_ERR_NOT_IN_CALL;
    // A guest is signed in just for the call, so the sign-in ends with it.
    if (m_login == Login::Anonymous)
        m_login = Login::Out;
    // An empty error marks a normal end. The engine is free for another call at once, while
    // onCallEnd comes after the delay.
    endCall(KXError(), latency());
    return KX_OK;
}

int SimEngine::terminateConference()
{
    JournalEntry("terminateConference").commit();
    KX_CHECK_FORCED("terminateConference");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_call.active)
        return KX_ERR_NOT_IN_CALL;
    // Ending the meeting is reserved for the host; others can leave it.
    if (!m_call.host)
        return KX_ERR_FAILED;
    if (m_login == Login::Anonymous)
        m_login = Login::Out;
    endCall(KXError(), latency());
    return KX_OK;
}

int SimEngine::declineIncommingCall(const char* text)
{
    JournalEntry("declineIncommingCall").arg("text", text).commit();
    KX_CHECK_FORCED("declineIncommingCall");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_incoming.active)
        return KX_ERR_INVALID_PARAMETER;
    // Nothing is posted: the engine just forgets the ringing call, and the text goes to the
    // journal alone. Dialling the number later is an ordinary join.
    m_incoming = Incoming{};
    return KX_OK;
}

int SimEngine::getConferenceInfo(KXConferenceInfo& info)
{
    JournalEntry("getConferenceInfo").commit();
    KX_CHECK_FORCED("getConferenceInfo");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (int rc = requireCall())
        return rc;
    info = conferenceInfoLocked();
    return KX_OK;
}

bool SimEngine::isConferenceHoster()
{
    JournalEntry("isConferenceHoster").commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_call.active && m_call.host;
}

const KXConfChatOptions& SimEngine::getInConfChatOptions()
{
    JournalEntry("getInConfChatOptions").commit();
    // A snapshot per calling thread: the caller copies it while the engine
    // may change its own record on another thread.
    thread_local KXConfChatOptions snapshot;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    snapshot = m_chatOptions;
    // The reference stays usable on the calling thread, but the next call from the same thread
    // overwrites the record behind it.
    return snapshot;
}

int SimEngine::setInConfChatOptions(int range)
{
    JournalEntry("setInConfChatOptions").arg("range", range).commit();
    KX_CHECK_FORCED("setInConfChatOptions");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (int rc = requireCall())
        return rc;
    if (range < 0 || range > 2)
        return KX_ERR_INVALID_PARAMETER;
    // Kept first and then reported back through the event, so the program updates its view in the
    // same way as for a change from outside.
    m_chatOptions.range = range;
    const KXConfChatOptions chat = m_chatOptions;
    post(latency(), [chat](IKXEventHandler* h) {
        KXConfChatOptions c = chat;
        h->onInConfChatOptions(c);
    });
    return KX_OK;
}

int SimEngine::attendanceCheckIn(std::string attendanceId)
{
    JournalEntry("attendanceCheckIn").arg("attendanceId", attendanceId).commit();
    KX_CHECK_FORCED("attendanceCheckIn");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (int rc = requireCall())
        return rc;
    return attendanceId.empty() ? KX_ERR_INVALID_PARAMETER : KX_OK;
}

int SimEngine::setInConfDisplayName(const char* name, unsigned length)
{
    // The length decides how much is read, so name needs no terminator but must have that many
    // readable bytes.
    const std::string n = name ? std::string(name, length) : std::string();
    JournalEntry("setInConfDisplayName").arg("name", n).arg("length", length).commit();
    KX_CHECK_FORCED("setInConfDisplayName");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (int rc = requireCall())
        return rc;
    if (n.empty())
        return KX_ERR_INVALID_PARAMETER;
    // Changes the session's name only. changeDisplayName also renames the account and posts
    // onSiteNameChanged, which this method does not.
    m_user.displayName = n;
    reportLocalNameLocked(n);
    return KX_OK;
}

// The engine reports a new local name in its site indication (the program's
// self view and chat name follow it).
void SimEngine::reportLocalNameLocked(const std::string& name)
{
    if (!m_call.connected)
        return;
    KXSite site = renamedLocalSite(name);
    // The indication describes the whole local site, so the current microphone state has to go
    // with the name, or the handler would get a wrong one.
    site.mic_muted = !m_micEnabled;
    post(latency(), [site](IKXEventHandler* h) {
        KXSite s = site;
        h->onLayoutSiteIndication(s);
    });
}

int SimEngine::requestRemoteUnmute(bool enable)
{
    JournalEntry("requestRemoteUnmute").arg("enable", enable).commit();
    KX_CHECK_FORCED("requestRemoteUnmute");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The request has no effect of its own; the answer just tells whether there is a call to make
    // it in.
    return requireCall();
}

int SimEngine::setSubtitle(const KXSubtitle& subtitle)
{
    JournalEntry("setSubtitle").arg("enable", subtitle.subtitleFlag1).commit();
    KX_CHECK_FORCED("setSubtitle");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return requireCall();
}

int SimEngine::setLayout(const KXLayoutRequest& request)
{
    JournalEntry("setLayout").arg("mode", request.mode).arg("max_type", request.max_type).arg("page", request.page)
        .commit();
    KX_CHECK_FORCED("setLayout");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (int rc = requireCall())
        return rc;
    // Kept in the call as well as in the model, because layoutLocked passes the mode on each time
    // it chooses the automatic type.
    m_call.layoutMode = request.mode;
    m_call.layout.request(request.mode, request.max_type, request.page);
    postLayoutAndPagesLocked(latency());
    return KX_OK;
}

int SimEngine::setLayoutCapacity(int mode, const int* layouts, unsigned size)
{
    JournalEntry e("setLayoutCapacity");
    e.arg("mode", mode).arg("size", size);
    std::string list;
    // Runs before the parameters are checked, so it has to cope with a null list and a size beyond
    // the limit itself.
    for (unsigned i = 0; layouts && i < size && i < KX_MAX_LAYOUT_SITES; ++i)
        list += (i ? " " : "") + std::to_string(layouts[i]);
    e.arg("layouts", list).commit();
    KX_CHECK_FORCED("setLayoutCapacity");
    KX_CHECK_INIT();
    // A null list is accepted along with size 0.
    if ((size > 0 && !layouts) || size > KX_MAX_LAYOUT_SITES)
        return KX_ERR_INVALID_PARAMETER;
    return KX_OK;
}

int SimEngine::setMaxRecvVideo(unsigned num)
{
    JournalEntry("setMaxRecvVideo").arg("num", num).commit();
    KX_CHECK_FORCED("setMaxRecvVideo");
    KX_CHECK_INIT();
    return num > KX_MAX_LAYOUT_SITES ? KX_ERR_INVALID_PARAMETER : KX_OK;
}

int SimEngine::setPageSetting(const KXPageSetting& setting)
{
    JournalEntry("setPageSetting").arg("max_type", setting.max_type)
        .arg("device_id0", static_cast<long long>(setting.device_ids[0])).commit();
    KX_CHECK_FORCED("setPageSetting");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (int rc = requireCall())
        return rc;
    // Just the first device id is used, and only with a max_type above 0; otherwise 0 is passed.
    m_call.layout.pin(setting.max_type > 0 ? static_cast<uint64_t>(setting.device_ids[0]) : 0);
    postLayoutAndPagesLocked(latency());
    return KX_OK;
}

int SimEngine::getPageInfo(KXPageInfo& info)
{
    JournalEntry("getPageInfo").commit();
    KX_CHECK_FORCED("getPageInfo");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (int rc = requireCall())
        return rc;
    // Worked out from the number of sites at this moment, so the answer follows sites that join or
    // leave.
    info = m_call.layout.pageInfo(m_call.sites.size());
    return KX_OK;
}

int SimEngine::setPage(int pageNumber)
{
    JournalEntry("setPage").arg("pageNumber", pageNumber).commit();
    KX_CHECK_FORCED("setPage");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (int rc = requireCall())
        return rc;
    // The model judges the page against the current number of sites. A refused page changes
    // nothing in m_call and posts no event.
    if (!m_call.layout.setPage(pageNumber, m_call.sites.size()))
        return KX_ERR_INVALID_PARAMETER;
    m_call.page = pageNumber;
    postLayoutAndPagesLocked(latency());
    return KX_OK;
}

int SimEngine::setRemoteVideoWindow(void** windows, unsigned size)
{
    JournalEntry e("setRemoteVideoWindow");
    e.arg("size", size).ptr("windows", windows);
    for (unsigned i = 0; windows && i < size && i < KX_MAX_LAYOUT_SITES; ++i)
        e.ptr(("window" + std::to_string(i)).c_str(), windows[i]);
    e.commit();
    KX_CHECK_FORCED("setRemoteVideoWindow");
    KX_CHECK_INIT();
    if (size > 0 && !windows)
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Replaces the whole list. Size 0 empties it, even with a null pointer, and windows beyond the
    // limit are left out.
    m_remoteWindows.assign(windows, windows + std::min<unsigned>(size, KX_MAX_LAYOUT_SITES));
    startPainting();
    return KX_OK;
}

// ---------------------------------------------------------------------------
// Injected scenario events
// ---------------------------------------------------------------------------

int SimEngine::inject(const std::string& event, const Args& args)
{
    // The default applies only when the key is missing: "name=" gives an empty string, not the
    // default.
    auto get = [&args](const char* k, const std::string& def = std::string()) {
        auto it = args.find(k);
        return it == args.end() ? def : it->second;
    };
    JournalEntry e("inject");
    e.arg("event", event);
    for (const auto& a : args)
        e.arg(a.first.c_str(), a.second);
    e.commit();
    if (m_released)
        return KX_ERR_NOT_INITIALIZED;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Events of the in-call part are tried first; a negative answer means that the event is not
    // one of them.
    if (const int rc = injectInCall(event, args); rc >= 0)
        return rc;
    const int d = latency();
    if (event == "incomingCall") {
        if (m_call.active)
            return KX_ERR_FAILED;
        Incoming in;
        in.active = true;
        in.p2p = parseBool(get("p2p"), false);
        // A call from a person without further details comes from "Alice" with the number "alice";
        // a meeting call has no peer and uses "1000001".
        in.peer = get("peer", in.p2p ? "Alice" : "");
        in.number = get("number", in.p2p ? lower(in.peer) : "1000001");
        in.password = get("password");
        // Values out of range are pulled in, so 0 becomes 1, and the upper end stays one below the
        // layout limit.
        in.sites = std::clamp(parseInt(get("sites"), 1), 1, static_cast<int>(KX_MAX_LAYOUT_SITES) - 1);
        m_incoming = in;
        KXCallInfo info;
        // Action 1 announces a ringing call; incomingCancel sends the same event with action 2.
        info.svcCallAction = 1;
        info.svcCallType = in.p2p ? 1 : 0;
        info.conference_number = in.number;
        info.password = in.password;
        info.peer = in.peer;
        post(d, [info](IKXEventHandler* h) {
            KXCallInfo c = info;
            h->onJoinConferenceIndication(c);
        });
        const std::string picture = in.p2p ? peerPictureUrl(m_world.builtIn, get("picture")) : std::string();
        if (!picture.empty())
            post(d, [picture](IKXEventHandler* h) { h->onPeerImageUrl(picture.c_str()); });
        return KX_OK;
    }
    if (event == "incomingCancel") {
        if (!m_incoming.active)
            return KX_ERR_INVALID_PARAMETER;
        KXCallInfo info;
        info.svcCallAction = 2;
        info.svcCallType = m_incoming.p2p ? 1 : 0;
        info.conference_number = m_incoming.number;
        info.peer = m_incoming.peer;
        info.err.type = 3;
        // Cleared only after the event's data has been taken from it.
        m_incoming = Incoming{};
        post(d, [info](IKXEventHandler* h) {
            KXCallInfo c = info;
            h->onJoinConferenceIndication(c);
        });
        return KX_OK;
    }
    if (event == "relogin") {
        // The engine counts as signed out at once; the handler gets the error first and then
        // onRegister(false).
        m_login = Login::Out;
        KXError err;
        err.type = 0;
        err.action = "onRegister";
        err.code = KX_ERR_RELOGIN_NEEDED;
        err.msg = "relogin needed";
        post(d, [err](IKXEventHandler* h) {
            KXError x = err;
            h->onError(x);
        });
        post(d, [](IKXEventHandler* h) { h->onRegister(false); });
        return KX_OK;
    }
    if (event == "networkLost") {
        post(d, [](IKXEventHandler* h) { h->onNetworkState(false); });
        // The network state is posted first, then the end of the call, if there is one. A call
        // still being set up is ended as well.
        if (m_call.active)
            failCall(3, 102, "network lost", d);
        return KX_OK;
    }
    if (event == "networkRestored") {
        post(d, [](IKXEventHandler* h) { h->onNetworkState(true); });
        return KX_OK;
    }
    if (event == "networkQuality") {
        const float q = static_cast<float>(std::atof(get("value", "3").c_str()));
        post(d, [q](IKXEventHandler* h) { h->onNetworkQuality(q); });
        return KX_OK;
    }
    if (event == "error" || event == "warn") {
        if (event == "warn") {
            KXWarn w;
            w.code = parseInt(get("code"), 0);
            w.msg = get("msg");
            post(d, [w](IKXEventHandler* h) {
                KXWarn x = w;
                h->onWarn(x);
            });
            return KX_OK;
        }
        KXError err;
        err.type = parseInt(get("type"), 0);
        err.code = parseInt(get("code"), 0);
        err.action = get("action");
        err.msg = get("msg");
        // The list is split at '|' because ';' already separates the pairs of a trigger line:
        // "args=3|x" gives two entries.
        err.args = splitList(get("args"), '|');
        post(d, [err](IKXEventHandler* h) {
            KXError x = err;
            h->onError(x);
        });
        return KX_OK;
    }
    if (event == "deviceAdded" || event == "deviceRemoved") {
        // A missing type becomes -1, for which there should be no list; a null list refuses the
        // event.
        const int type = parseInt(get("type"), -1);
        std::vector<KXDevice>* list = devicesOf(type);
        if (!list)
            return KX_ERR_INVALID_PARAMETER;
        if (event == "deviceAdded") {
            KXDevice dev;
            dev.id = m_nextDeviceId++;
            dev.type = static_cast<_KX_DEVICE_TYPE>(type);
            dev.name = get("name", "Plugged device " + std::to_string(dev.id));
            dev.desc = "usb";
            list->push_back(dev);
            post(d, [dev](IKXEventHandler* h) {
                KXDevice x = dev;
                h->onDeviceAdded(x);
            });
            return KX_OK;
        }
        const std::string name = get("name");
        // A missing id becomes the largest unsigned value, so in practice just the name can match.
        const unsigned id = static_cast<unsigned>(parseInt64(get("id"), -1));
        auto it = std::find_if(list->begin(), list->end(),
                               [&](const KXDevice& x) { return x.id == id || (!name.empty() && x.name == name); });
        if (it == list->end())
            return KX_ERR_INVALID_PARAMETER;
        // Copied before erase invalidates the iterator.
        const KXDevice gone = *it;
        list->erase(it);
        post(d, [gone](IKXEventHandler* h) {
            KXDevice x = gone;
            h->onDeviceRemoved(x);
        });
        // When the device in use is removed, the first one left takes over: with devices 1, 2 and
        // 3 and 1 in use, 2 follows. If none is left, an otherwise empty device is reported that
        // still names its type. This event comes after onDeviceRemoved.
        if (m_currentDevice[type] == gone.id) {
            KXDevice now;
            if (!list->empty())
                now = list->front();
            else
                now.type = static_cast<_KX_DEVICE_TYPE>(type);
            m_currentDevice[type] = now.id;
            post(d, [now](IKXEventHandler* h) {
                KXDevice x = now;
                h->onCurrentDeviceChanged(x);
            });
        }
        return KX_OK;
    }
    // Everything below needs a running call.
    if (int rc = requireCall())
        return rc;
    if (event == "siteJoined" || event == "siteLeft") {
        const std::string name = get("name");
        if (name.empty())
            return KX_ERR_INVALID_PARAMETER;
        if (event == "siteJoined") {
            if (m_call.sites.size() >= KX_MAX_LAYOUT_SITES)
                return KX_ERR_FAILED;
            m_call.sites.push_back(Site{name, m_nextSiteId++});
        } else {
            // Removes the first site of that name; further sites with the same name stay.
            auto it = std::find_if(m_call.sites.begin(), m_call.sites.end(),
                                   [&](const Site& s) { return s.name == name; });
            if (it == m_call.sites.end())
                return KX_ERR_INVALID_PARAMETER;
            m_call.sites.erase(it);
        }
        // Taken after the list has changed, so the handler sees the new arrangement; the
        // participant count below adds the local user.
        const KXLayoutIndication layout = layoutLocked();
        const int participants = static_cast<int>(m_call.sites.size()) + 1;
        post(d, [layout](IKXEventHandler* h) {
            KXLayoutIndication l = layout;
            h->onLayoutIndication(l);
        });
        post(d, [participants](IKXEventHandler* h) { h->onParticipant(participants); });
        return KX_OK;
    }
    // Only -1 means "not a layout event"; other values, errors included, are the final answer.
    if (int rc = injectLayout(event, args, d); rc != -1)
        return rc;
    if (event == "speaker") {
        const int index = parseInt(get("index"), 0);
        // The index counts from 0 in the order of the call's sites, so with 3 sites 0 to 2 are
        // accepted.
        if (index < 0 || index >= static_cast<int>(m_call.sites.size()))
            return KX_ERR_INVALID_PARAMETER;
        KXLayoutSpeakerIndication sp;
        sp.speaker_index = index;
        sp.speaker_name = m_call.sites[static_cast<size_t>(index)].name;
        post(d, [sp](IKXEventHandler* h) {
            KXLayoutSpeakerIndication s = sp;
            h->onLayoutSpeakerIndication(s);
        });
        return KX_OK;
    }
    if (event == "remoteContentStart" || event == "remoteContentStop") {
        const bool start = event == "remoteContentStart";
        if (start && m_call.sites.empty())
            return KX_ERR_FAILED;
        // One side shares at a time. If the local user is sharing, that is stopped and reported
        // with dir 0 before the remote start is announced.
        if (start && m_sending) {
            m_sending = false;
            KXContentInfo stop;
            stop.enabled = false;
            stop.dir = 0;
            stop.type = m_sendingType;
            postContent(d, stop);
        }
        if (start) {
            const std::string sender = get("sender", m_call.sites.front().name);
            auto it = std::find_if(m_call.sites.begin(), m_call.sites.end(),
                                   [&](const Site& s) { return s.name == sender; });
            m_remoteContentSender = sender;
            // A sender who is not among the sites is allowed and gets device id 0.
            m_remoteContentDevice = it == m_call.sites.end() ? 0 : static_cast<uint64_t>(it->deviceId);
            // type 3: the site shares the whiteboard (mode 2: the native board).
            m_remoteContentType = get("type", "2") == "3" ? 3 : 2;
            m_remoteContentMode = m_remoteContentType == 3 ? (get("mode", "0") == "2" ? 2 : 0) : 0;
        }
        // A stop needs a running remote share; a start during one simply takes over with the new
        // sender.
        if (!start && !m_remoteContent)
            return KX_ERR_INVALID_PARAMETER;
        m_remoteContent = start;
        postRemoteContent(start, d);
        return KX_OK;
    }
    if (event == "hostEnded") {
        // The same step as in leaveConference: a guest's sign-in does not outlive the call.
        if (m_login == Login::Anonymous)
            m_login = Login::Out;
        failCall(3, 100, "meeting ended by host", d);
        return KX_OK;
    }
    if (event == "conferenceEnd") {
        // Only announces the approaching end, 300 seconds away by default; the call goes on and no
        // timer ends it here.
        const int seconds = parseInt(get("seconds"), 300);
        post(d, [seconds](IKXEventHandler* h) { h->onConferenceEndIndication(seconds); });
        return KX_OK;
    }
    if (event == "messageOverlay") {
        KXMessageOverlay mo;
        mo.enable = parseBool(get("enable"), true);
        mo.content = get("content", "Welcome");
        mo.displayRepetitions = parseInt(get("repetitions"), 3);
        mo.displaySpeed = parseInt(get("speed"), 2);
        mo.verticalBorder = parseInt(get("vertical"), 10);
        mo.transparency = parseInt(get("transparency"), 30);
        mo.fontSize = parseInt(get("font_size"), 18);
        mo.foregroundColor = get("foreground", "white");
        mo.backgroundColor = get("background", "black");
        post(d, [mo](IKXEventHandler* h) {
            KXMessageOverlay m = mo;
            h->onMessageOverlay(m);
        });
        return KX_OK;
    }
    if (event == "transfer") {
        const std::string number = get("number");
        if (number.empty())
            return KX_ERR_INVALID_PARAMETER;
        KXTransferInfo ti;
        ti.states = 1;
        ti.type = 0;
        ti.conference_number = number;
        // Two events in turn, the details and then the number to go to. The engine keeps its
        // current call; changing over is left to the handler.
        post(d, [ti](IKXEventHandler* h) {
            KXTransferInfo t = ti;
            h->onTransferInfo(t);
        });
        post(d, [number](IKXEventHandler* h) { h->onTransferConference(number.c_str()); });
        return KX_OK;
    }
    if (event == "recording") {
        KXRecordingInfo ri;
        ri.state = parseInt(get("state"), 1);
        ri.live = parseBool(get("live"), false);
        post(d, [ri](IKXEventHandler* h) {
            KXRecordingInfo r = ri;
            h->onRecordingIndication(r);
        });
        return KX_OK;
    }
    if (event == "commonInfo") {
        KXCommonInfo ci;
        ci.info = get("info", "confListChanged");
        post(d, [ci](IKXEventHandler* h) {
            KXCommonInfo c = ci;
            h->onCommonInfo(c);
        });
        return KX_OK;
    }
    if (event == "vote") {
        KXVoteInfo vi;
        vi.voteText = get("text");
        post(d, [vi](IKXEventHandler* h) {
            KXVoteInfo v = vi;
            h->onVoteInvitation(v);
        });
        return KX_OK;
    }
    if (event == "checkIn") {
        const std::string id = get("id", "checkin-1");
        post(d, [id](IKXEventHandler* h) { h->onAttendenceCheckIn(id.c_str()); });
        return KX_OK;
    }
    if (event == "peerImage") {
        const std::string url = get("url");
        post(d, [url](IKXEventHandler* h) { h->onPeerImageUrl(url.c_str()); });
        return KX_OK;
    }
    if (event == "waitQueue") {
        const int n = parseInt(get("size"), 1);
        post(d, [n](IKXEventHandler* h) { h->onWaitQueue(n); });
        return KX_OK;
    }
    if (event == "remoteMute") {
        const int muted = parseBool(get("muted"), true) ? 1 : 0;
        post(d, [muted](IKXEventHandler* h) { h->onMicMutedShow(muted); });
        return KX_OK;
    }
    if (event == "chatOptions") {
        // Stored as well as reported, so a later getInConfChatOptions gives the same range.
        m_chatOptions.range = parseInt(get("range"), 1);
        const KXConfChatOptions chat = m_chatOptions;
        post(d, [chat](IKXEventHandler* h) {
            KXConfChatOptions c = chat;
            h->onInConfChatOptions(c);
        });
        return KX_OK;
    }
    if (event == "whiteList") {
        KXWhiteListConfig wl;
        wl.whiteList = parseBool(get("enable"), true);
        post(d, [wl](IKXEventHandler* h) {
            KXWhiteListConfig w = wl;
            h->onWhiteListConfig(w);
        });
        return KX_OK;
    }
    if (event == "watermark") {
        KXWatermarkOptions wo;
        wo.enable = parseBool(get("enable"), true);
        post(d, [wo](IKXEventHandler* h) {
            KXWatermarkOptions w = wo;
            h->onPeopleWatermarkOptions(w);
        });
        return KX_OK;
    }
    if (event == "hold") {
        KXCallInfo info;
        info.conference_number = m_call.number;
        // Being put on hold, or taken off it, is reported by another onCallConnected for the same
        // number, told apart by this flag.
        info.isOnHold = parseBool(get("on"), true);
        post(d, [info](IKXEventHandler* h) {
            KXCallInfo c = info;
            h->onCallConnected(c);
        });
        return KX_OK;
    }
    // An unknown event gets this far only during a call; without one, requireCall has already
    // answered with its own code.
    return KX_ERR_INVALID_PARAMETER;
}

}  // namespace kxsim
