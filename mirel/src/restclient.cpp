/*
 * Runs REST sign-in on its own thread: it signs a user in and out, either straight at a configured
 * server or at a zone address fetched first, and moves the user's picture. process() receives
 * posted messages and timer ticks, doLogin() picks the flow from m_kind, and locate() ends in
 * signIn(), which stores the reply and token and sets StateSucceed. Failures pass through
 * notifyError(), which turns a reply body into a result code and may post an error event.
 * setLoginInfo() has to come first, because both flows refuse to run in StateNone. One recursive
 * mutex guards the shared state and stays held during HTTP exchanges.
 */
#include "restclient.h"

#include "em_notifier.h"
#include "em_utils.h"
#include "mirel/em_records.h"
#include "wsmessage.h"

namespace em {
namespace engine {

namespace {

// Callers select a path by position, so the order must match the enum below; entries 4 and 5 are
// separate positions even though their text is the same. Those two already contain a "?", which is
// why the picture methods add their parameters with "&".
const char *const kPaths[] = {
    "/api/rest/v2.0/login",          "/api/rest/v2.0/anonymousLogin",  "/api/rest/v2.0/logout",
    "/api/rest/v2.0/version",        "/fileServlet?action=userAvatar", "/fileServlet?action=userAvatar",
    "/api/rest/v2.0/userPassword",   "/api/rest/v2.0/userDisplayName", "/api/rest/v2.0/userProfile",
    "/api/rest/v2.0/ep",             "/location/locate_domain_zone",
};

enum { PathLogin = 0, PathAnonymousLogin = 1, PathLogout = 2, PathAvatarDownload = 4, PathAvatarUpload = 5 };

#define LM_FN(name) "em::engine::EMLoginManager::" #name

// Locating and signing in report errors under the same action name, so the action in an error
// event tells named from anonymous but not which of the two steps failed.
const char *const kActionNamed = "loginWithLocation";
const char *const kActionAnonymous = "joinConferenceWithLocation";

} // namespace

// ---------------------------------------------------------------- HTTP client

EMHttpClient::EMHttpClient() { setTag("kxsdk::EMHttpClient"); }

EMHttpClient::~EMHttpClient() = default;

int EMHttpClient::request(const std::string &, const std::string &, std::string &, int &, int) { return 1; }

int EMHttpClient::transfer(const std::string &, const std::string &, std::string &, int &) { return 1; }

// ---------------------------------------------------------------- sign-in thread

EMLoginManager::EMLoginManager(EMThread *engine) : m_engine(engine)
{
    setTag("kxsdk::EMLoginManager");
    reset();
    // This period only sets how often the retry check runs; retryAllowed() still decides whether a
    // tick leads to an attempt.
    setTimer(2000);
}

// The thread is stopped here, in the derived destructor, while the members that process() uses
// still exist.
EMLoginManager::~EMLoginManager() { stop(); }

const char *EMLoginManager::requestPath(int index)
{
    // The limit follows from the array itself: with 11 entries, 0 to 10 are valid. Any other index
    // gives an empty string, so the URL built from it simply has no path.
    if (index < 0 || index >= static_cast<int>(sizeof kPaths / sizeof kPaths[0]))
        return "";
    return kPaths[index];
}

const char *EMLoginManager::stateName(int state)
{
    switch (state) {
    case StateNone:
        return "EMLoginStateNone";
    case StateLoginSet:
        return "EMLoginStateLoginSet";
    case StateSucceed:
        return "EMLoginStateSucceed";
    default:
        return "UNKNOWN";
    }
}

// Affects URLs built from now on for the locate service and for direct servers. A zone address is
// used with the scheme it arrived with, so this flag does not change it.
void EMLoginManager::enableSSL(bool on)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    logMessage("%s: %d", LM_FN(enableSSL), on ? 1 : 0);
    m_secure = on;
}

// Does on the caller's thread what MsgLogout does on this one, with one difference: in StateNone
// nothing happens and no EngineLogout is posted. The return value is 0 in either case.
int EMLoginManager::clearLogin()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_state != StateNone) {
        // logout() must run before reset(), which wipes the state and the token it needs. Its
        // result is ignored, so local data is cleared even when the server could not be told.
        logout();
        reset();
        postToEngine(EngineLogout);
    }
    return 0;
}

// Forgets the settings, the token, both replies and the retry history. The local IP, the SSL flag,
// the HTTP client and the clock survive.
void EMLoginManager::reset()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    // 0 is also KindNamedLocate, so the kind cannot show that nothing is set; m_state does that.
    m_kind = 0;
    m_state = StateNone;
    // Has to follow the change of m_state, from which it decides; here it disarms the timer.
    armRetry();
    m_lastAttempt = 0;
    // Clearing the result is what lifts the stop on retries after a locked or disabled account.
    m_lastResult = 0;
    m_serverHost.clear();
    m_serverPort = 0;
    m_zoneAddress.clear();
    m_intranet.clear();
    m_token.clear();
    m_locateHost.clear();
    m_locatePort = 0;
    m_userName.clear();
    m_password.clear();
    m_userAgent.clear();
    m_deviceSn.clear();
    m_conferenceNumber.clear();
    m_namedReply = RestAppLoginResp();
    m_anonymousReply = RestAppAnonymousLoginResp();
}

// Only stores the settings and arms the timer; the sign-in itself starts with a tick, a MsgLogin
// or a direct doLogin(). The retry history is kept, so if the last result was 1100, the thread
// makes no attempt with the new settings before a reset().
void EMLoginManager::setLoginInfo(const RestLoginSettings &s)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_kind = s.kind;
    m_serverHost = s.serverHost;
    m_serverPort = s.serverPort;
    m_locateHost = s.locateHost;
    m_locatePort = s.locatePort;
    m_userName = s.userName;
    m_password = s.password;
    m_userAgent = s.userAgent;
    m_deviceSn = s.deviceSn;
    m_conferenceNumber = s.conferenceNumber;
    m_localIp = s.localIp;
    m_state = StateLoginSet;
    armRetry();
}

// Waits for the lock, so a client is not exchanged by another thread while a request through it is
// running. The client has to outlive its use here.
void EMLoginManager::setHttpClient(EMHttpClient *client)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_client = client;
}

// An empty function is accepted and brings back emNowMs(), see now().
void EMLoginManager::setClock(std::function<uint64_t()> clock)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_clock = std::move(clock);
}

int EMLoginManager::state()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_state;
}

int EMLoginManager::lastResult()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_lastResult;
}

uint64_t EMLoginManager::now() { return m_clock ? m_clock() : emNowMs(); }

// The timer retries a sign-in that is set and not yet through; in any other
// state its tick has nothing to do, so the thread sleeps until a post instead.
void EMLoginManager::armRetry() { setTimerArmed(m_state == StateLoginSet); }

// The interval counts from the end of the last attempt, since that is when m_lastAttempt is set.
// With an attempt ending at 10000, a tick at 14000 is refused (4000 ms) and one at 16000 is let
// through (6000 ms). A locked or disabled account blocks it however much time has passed.
bool EMLoginManager::retryAllowed()
{
    return m_lastResult != kAccountLocked && m_lastResult != kAccountDisabled && now() - m_lastAttempt >= 5000;
}

std::string EMLoginManager::getDisplayName()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_kind == KindAnonymousLocate || m_kind == KindAnonymousDirect)
        return m_anonymousReply.displayName;
    return m_namedReply.displayName;
}

// Builds a copy from whichever reply fits the current kind. Before a successful sign-in the reply
// fields are those of an empty reply.
RestLoginInfo EMLoginManager::getLoginInfo()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    RestLoginInfo info;
    if (m_kind == KindNamedLocate || m_kind == KindAnonymousLocate) {
        std::string scheme;
        int port = 0;
        // The locate kinds have no configured server, so the host is cut out of the zone address;
        // scheme and port are parsed but not passed on.
        EMUtils::parseUrl(m_zoneAddress, scheme, info.host, port);
    } else {
        info.host = m_serverHost;
    }
    if (m_kind == KindNamedLocate || m_kind == KindNamedDirect) {
        const RestAppLoginResp &r = m_namedReply;
        info.account = r.username;
        info.userId = r.userId;
        info.callServiceUrl = r.callServiceUrl;
        info.zoneId = r.zoneId;
        info.zoneName = r.zoneName;
        info.agentUserName = r.agentUserName;
        info.agentId = r.agentId;
        info.org = r.org;
        info.orgId = r.orgId;
        info.deptName = r.deptName;
        info.deptId = r.deptId;
        info.deviceId = r.deviceId;
    } else {
        const RestAppAnonymousLoginResp &r = m_anonymousReply;
        // An anonymous sign-in has no user name to show, so the device ID in decimal serves as the
        // account.
        info.account = std::to_string(r.deviceId);
        info.userId = r.userId;
        info.callServiceUrl = r.callServiceUrl;
        info.zoneId = r.zoneId;
        info.zoneName = r.zoneName;
        info.agentUserName = r.agentUserName;
        info.agentId = r.agentId;
        info.org = r.org;
        info.orgId = r.orgId;
        info.deptName = r.deptName;
        info.deptId = r.deptId;
        info.deviceId = r.deviceId;
    }
    // Takes the lock a second time on the same thread, which works only because the mutex is
    // recursive.
    info.displayName = getDisplayName();
    return info;
}

std::string EMLoginManager::restBase()
{
    if (m_kind == KindNamedDirect || m_kind == KindAnonymousDirect) {
        std::string base = scheme() + m_serverHost;
        if (m_serverPort != 0)
            base += ":" + std::to_string(m_serverPort);
        return base;
    }
    return m_zoneAddress;
}

std::string EMLoginManager::restUrl(int pathIndex, const std::string &token)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    std::string url = restBase() + requestPath(pathIndex);
    if (!token.empty())
        url += "?token=" + token;
    return url;
}

// Prefers the file server prefix from the sign-in reply of the current kind and falls back to the
// REST base when the reply named none.
std::string EMLoginManager::fileUrl(int pathIndex)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    const std::string &prefix = (m_kind == KindAnonymousLocate || m_kind == KindAnonymousDirect)
                                    ? m_anonymousReply.fileDownloadUrlPrefix
                                    : m_namedReply.fileDownloadUrlPrefix;
    if (!prefix.empty())
        return prefix + requestPath(pathIndex);
    return restUrl(pathIndex);
}

// Built from the locate host alone, because restBase() has no zone address yet when this URL is
// needed.
std::string EMLoginManager::locateUrl()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    std::string url = scheme() + m_locateHost;
    if (m_locatePort != 0)
        url += ":" + std::to_string(m_locatePort);
    return url + "/location/locate_domain_zone";
}

// Without an engine the event is dropped, so the flows need no check of their own.
void EMLoginManager::postToEngine(int id, EMObjectPtr payload)
{
    if (m_engine)
        m_engine->postMsg(id, std::move(payload));
}

// The type tells the receiver where the code comes from: 1 for a reply that could not be parsed, 2
// for an error body from the server, 3 for an error inside a locate reply.
void EMLoginManager::postError(int type, const char *action, int code, const std::string &msg,
                               const std::vector<std::string> &args)
{
    EMError e;
    e.type = type;
    e.action = action;
    e.code = code;
    e.msg = msg;
    e.args = args;
    postToEngine(NotifierErrorInfo, std::make_shared<EMEventErrorInfo>(e));
}

void EMLoginManager::process(EMThreadMsgPtr msg)
{
    if (!msg)
        return;
    // Held for the whole message including its HTTP exchange, so calls such as state() from
    // another thread wait until the exchange is over.
    std::lock_guard<std::recursive_mutex> g(m_lock);
    switch (msg->id) {
    case EM_MSG_TIMER:
        if (m_state == StateLoginSet && retryAllowed()) {
            logMessage("%s try to login on timer. m_state: %s", LM_FN(process), stateName(m_state));
            doLogin(false);
        }
        break;
    case MsgLogin:
        // There is nothing to sign in with before setLoginInfo(), and moving to StateLoginSet here
        // would arm the timer for attempts without settings.
        if (m_state == StateNone) {
            logWarning("%s: skip login due to state: %s", LM_FN(process), stateName(m_state));
            break;
        }
        // Also leaves StateSucceed, so a MsgLogin while signed in forces a new sign-in. If it
        // comes too early for retryAllowed(), the state stays LoginSet and a later tick makes the
        // attempt.
        m_state = StateLoginSet;
        if (retryAllowed())
            doLogin(false);
        break;
    case MsgLogout:
        logout();
        reset();
        // Posted whether or not the server accepted the sign-out, because the local sign-in is
        // gone either way.
        postToEngine(EngineLogout);
        break;
    case MsgDownloadUserImage:
    case MsgUploadUserImage: {
        auto file = msg->payloadAs<EMLoginFilePath>();
        const bool upload = msg->id == MsgUploadUserImage;
        // A message without a payload counts as an empty path. The success event returns the
        // original payload, so the receiver can tell which file it concerns.
        if (transferWithRelogin(upload, file ? file->path : std::string()) == 0)
            postToEngine(upload ? NotifierUserImageUploaded : NotifierUserImageDownloaded, msg->payload);
        break;
    }
    default:
        logWarning("%s: unknown msg: 0x%x", LM_FN(process), static_cast<unsigned>(msg->id));
        break;
    }
    // Any case above may have changed the state, and all of them leave the switch by break to get
    // here. After a successful sign-in this is what puts the timer to rest.
    armRetry();
}

// Repeats a transfer once when the server reports an expired token. The second call builds its URL
// anew and so picks up the token the sign-in has just stored; its result is final, even if it is
// kTokenExpired again.
int EMLoginManager::transferWithRelogin(bool upload, const std::string &path)
{
    int r = upload ? uploadUserImage(path) : downloadUserImage(path);
    if (r == kTokenExpired) {
        doLogin(false);
        r = upload ? uploadUserImage(path) : downloadUserImage(path);
    }
    return r;
}

// With notify false, as the thread calls it, ordinary failures are only logged and retried; true
// also posts them to the engine. An unknown kind returns 1 and leaves the retry history as it was.
int EMLoginManager::doLogin(bool notify)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    switch (m_kind) {
    case KindNamedLocate:
        return locate(false, notify);
    case KindAnonymousLocate:
        return locate(true, notify);
    case KindNamedDirect:
        return signIn(false, notify);
    case KindAnonymousDirect:
        return signIn(true, notify);
    default:
        return 1;
    }
}

int EMLoginManager::locate(bool anonymous, bool notify)
{
    const char *fn = anonymous ? LM_FN(anonymousLocate) : LM_FN(locate);
    if (m_state == StateNone) {
        logError("%s: locate info is not set", fn);
        return 1;
    }
    const char *action = anonymous ? kActionAnonymous : kActionNamed;
    RestLocateReq req;
    req.guid = EMUtils::generateUUID();
    req.account = anonymous ? m_conferenceNumber : m_userName;
    req.ip_addr = m_localIp;
    std::string body;
    EMRestBodies::convert(req, anonymous, body);

    std::string reply;
    int status = 0;
    RestLocateResp resp;
    int result;
    const int r = (m_client ? m_client : &m_http)->request(locateUrl(), body, reply, status, 10);
    if (r != 0) {
        result = notifyError(status, reply, action, r, notify);
        // notifyError() returns the code found in the body, and that may be 0. Falling back to the
        // client's own code keeps a failed request from counting as success.
        if (result == 0)
            result = r;
    } else if (status != 200 || EMRestBodies::convert(reply, resp) != 0) {
        // Whatever code the body carries, an answer other than 200 is no zone.
        result = notifyError(status, reply, action, kBadReply, notify);
        if (result == 0)
            result = kBadReply;
    } else if (resp.err_code != 0) {
        logWarning("%s: get locate failure, response: %s", fn, resp.toString().c_str());
        if (notify)
            postError(3, action, static_cast<int>(resp.err_code), resp.err_info);
        result = static_cast<int>(resp.err_code);
        // The code was not 0 before the cast, but a wide value can narrow to 0; this keeps it a
        // failure.
        if (result == 0)
            result = kBadReply;
    } else if (resp.zone_address.empty()) {
        logWarning("%s: get locate failure, zone_address is empty", fn);
        result = notifyError(0, "zone_address is empty", action, kBadReply, notify);
        if (result == 0)
            result = kBadReply;
    } else {
        logMessage("%s: get locate succeed, response: %s", fn, resp.toString().c_str());
        // Both values must be stored before signIn(), which reads them for its URL and its request
        // body.
        m_zoneAddress = resp.zone_address;
        m_intranet = resp.is_private;
        result = signIn(anonymous, notify);
    }
    if (result == 0) {
        if (anonymous)
            logMessage("%s: conferece_number: %s, login succeed. response: %s", fn, m_conferenceNumber.c_str(),
                       m_anonymousReply.toString().c_str());
        else
            logMessage("%s: username: %s, login succeed. response: %s", fn, m_userName.c_str(),
                       m_namedReply.toString().c_str());
    } else {
        if (anonymous)
            logWarning("%s: conferece_number: %s, login failed", fn, m_conferenceNumber.c_str());
        else
            logWarning("%s: username: %s, login failed", fn, m_userName.c_str());
    }
    // signIn() has recorded these already if it ran. Recording them here covers failures before
    // that point too, so every locate attempt that gets past the state check starts a new retry
    // interval.
    m_lastAttempt = now();
    m_lastResult = result;
    return result;
}

// Runs under the lock taken by doLogin(). Replies are parsed into locals, so a failed attempt
// leaves the stored reply and token of an earlier sign-in untouched.
int EMLoginManager::signIn(bool anonymous, bool notify)
{
    const char *fn = anonymous ? LM_FN(anonymousLogin) : LM_FN(nameLogin);
    if (m_state == StateNone) {
        logError("%s: login info is not set", fn);
        return 1;
    }
    const char *action = anonymous ? kActionAnonymous : kActionNamed;
    std::string body;
    if (anonymous) {
        RestAppAnonymousLoginReq req{m_userAgent, m_deviceSn, restBase(), m_intranet};
        EMRestBodies::convert(req, body);
    } else {
        RestAppLoginReq req{m_userName, m_password, m_userAgent, m_deviceSn, restBase(), m_intranet};
        EMRestBodies::convert(req, body);
    }
    std::string reply;
    int status = 0;
    int result;
    RestAppLoginResp named;
    RestAppAnonymousLoginResp anon;
    const int r = (m_client ? m_client : &m_http)
                      ->request(restUrl(anonymous ? PathAnonymousLogin : PathLogin), body, reply, status, 10);
    // The body is parsed only if the client delivered one, and into the type that matches the
    // kind.
    const bool readable =
        r == 0 && (anonymous ? EMRestBodies::convert(reply, anon) : EMRestBodies::convert(reply, named)) == 0;
    if (r != 0) {
        result = notifyError(status, reply, action, r, notify);
        if (result == 0)
            result = r;
    } else if (status != 200 || !readable) {
        // An error body saying 0 does not turn a failed answer into a sign-in.
        result = notifyError(status, reply, action, kBadReply, notify);
        if (result == 0)
            result = kBadReply;
    } else {
        std::string token;
        if (anonymous) {
            m_anonymousReply = anon;
            token = anon.token;
        } else {
            m_namedReply = named;
            token = named.token;
        }
        // The reply is stored before this event goes out. The lock is held until the state is set
        // as well, so an engine thread that reacts by calling getLoginInfo() or state() waits and
        // then sees the finished sign-in.
        postToEngine(NotifierUserInfo, std::make_shared<EMEventUserInfo>());
        m_token = token;
        postToEngine(EngineLoginSucceed);
        // The timer is not touched here. After a direct doLogin() it may still be armed, and the
        // next tick then does nothing except let process() disarm it.
        m_state = StateSucceed;
        if (anonymous)
            logMessage("%s: login succeed. response: %s", fn, m_anonymousReply.toString().c_str());
        else
            logMessage("%s: username: %s, login succeed. response: %s", fn, m_userName.c_str(),
                       m_namedReply.toString().c_str());
        result = 0;
    }
    if (result != 0) {
        if (anonymous)
            logWarning("%s: login failed", fn);
        else
            logWarning("%s: username: %s, login failed", fn, m_userName.c_str());
    }
    m_lastAttempt = now();
    m_lastResult = result;
    return result;
}

// Returns the server's code when the body parses as an error and err otherwise. The result can be
// 0, so callers replace 0 by a failure code of their own.
int EMLoginManager::notifyError(int status, const std::string &reply, const char *action, int err, bool notify)
{
    logWarning("%s: code: %d, response: %s, action: %s, err: %d", LM_FN(notifyError), status,
               EMRestBodies::forLog(reply).c_str(), action, err);
    RestErrorResp e;
    if (EMRestBodies::convert(reply, e) != 0) {
        if (notify)
            postError(1, action, err, reply);
        return err;
    }
    const int code = static_cast<int>(e.errorCode);
    // These codes end the automatic retries, so they are posted even with notify false; otherwise
    // the thread would go quiet without the engine learning why. For example, a timer attempt
    // answered with 1100 posts an event of type 2, and 1100 as m_lastResult then blocks further
    // ticks.
    const bool stopsRetries = code == kAccountLocked || code == kAccountDisabled;
    // An expired token is not reported, since transferWithRelogin() answers it with a new sign-in.
    if (code != kTokenExpired && (notify || stopsRetries))
        postError(2, action, code, e.errorInfo, e.args);
    return code;
}

// Only tells the server. State and token stay as they are, and the callers follow up with reset().
int EMLoginManager::logout()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_state != StateSucceed) {
        logWarning("%s not login. ignore logout", LM_FN(logout));
        logWarning("%s: failed. ret: %d", LM_FN(logout), 1);
        return 1;
    }
    std::string reply;
    int status = 0;
    int result;
    const int r = (m_client ? m_client : &m_http)->transfer(restUrl(PathLogout, m_token), "", reply, status);
    if (r != 0) {
        result = 1;
    } else if (status == 200) {
        logMessage("%s: succeed. response: %s", LM_FN(logout), EMRestBodies::forLog(reply).c_str());
        result = 0;
    } else {
        result = notifyError(status, reply, "logout", kBadReply, false);
        if (result == 0)
            result = kBadReply;
    }
    if (result != 0)
        logWarning("%s: failed. ret: %d", LM_FN(logout), result);
    return result;
}

int EMLoginManager::downloadUserImage(const std::string &path)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    // The path already carries a query, hence "&" from the first parameter on. The token is read
    // at each call, which the repeat after a new sign-in relies on.
    const std::string url = fileUrl(PathAvatarDownload) + "&userToken=" + m_token +
                            "&ownerId=" + std::to_string(m_namedReply.userId) + "&t=" + std::to_string(now());
    std::string reply;
    int status = 0;
    const int r = (m_client ? m_client : &m_http)->transfer(url, path, reply, status);
    if (r == 0 && status == 200) {
        logMessage("%s: download succeed. path: %s", LM_FN(downloadUserImage), path.c_str());
        return 0;
    }
    int result = notifyError(status, reply, "downloadUserImage", r != 0 ? r : kBadReply, true);
    // 0 would make process() announce a finished download, so a failure whose body says 0 gets the
    // client's code or kBadReply.
    if (result == 0)
        result = r != 0 ? r : kBadReply;
    logWarning("%s: download failed. ret: %d, path: %s", LM_FN(downloadUserImage), result, path.c_str());
    return result;
}

// Follows the download's rules: 0 only for a delivered reply with status 200, an error event on
// failure unless the token expired, and a non-zero result for every failure.
int EMLoginManager::uploadUserImage(const std::string &path)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    const std::string url = fileUrl(PathAvatarUpload) + "&userToken=" + m_token;
    std::string reply;
    int status = 0;
    const int r = (m_client ? m_client : &m_http)->transfer(url, path, reply, status);
    if (r == 0 && status == 200) {
        logMessage("%s: upload succeed. response: %s, path: %s", LM_FN(uploadUserImage),
                   EMRestBodies::forLog(reply).c_str(), path.c_str());
        return 0;
    }
    int result = notifyError(status, reply, "uploadUserImage", r != 0 ? r : kBadReply, true);
    if (result == 0)
        result = r != 0 ? r : kBadReply;
    logWarning("%s: upload failed. ret: %d, path: %s", LM_FN(uploadUserImage), result, path.c_str());
    return result;
}

} // namespace engine
} // namespace em
