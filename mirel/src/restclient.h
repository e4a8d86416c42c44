// REST sign-in thread and its HTTP client. The thread can locate a zone, sign
// a named or an anonymous user in and out and move the user's picture; in this
// library nothing gives it sign-in information, so it only ticks its timer, and
// its HTTP client sends nothing.
#pragma once

#include "em_thread.h"
#include "restbodies.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace em {
namespace engine {

class EMError;

class EMHttpClient : public EMBase {
public:
    EMHttpClient();
    ~EMHttpClient() override;

    // 0 when a reply arrived (reply holds its body, status the HTTP status);
    // anything else is a failure of the client. This client sends nothing and
    // returns 1, leaving reply and status untouched.
    virtual int request(const std::string &url, const std::string &body, std::string &reply, int &status,
                        int timeoutSeconds);
    // Sign-out (empty body), picture download (bodyOrPath names the file to
    // write) and upload (the file to send). Returns 1 without sending.
    virtual int transfer(const std::string &url, const std::string &bodyOrPath, std::string &reply, int &status);
};

// Summary of a successful sign-in.
struct RestLoginInfo {
    std::string host;
    std::string account;
    std::string displayName;
    int64_t userId = 0;
    std::string callServiceUrl;
    int64_t deviceId = 0;
    std::string zoneId;
    std::string zoneName;
    std::string agentUserName;
    int64_t agentId = 0;
    std::string org;
    int64_t orgId = 0;
    std::string deptName;
    int64_t deptId = 0;
};

// The sign-in information a caller would give the thread. Nothing in the
// library does: the REST road stays idle.
struct RestLoginSettings {
    int kind = 0; // 0 named with locate, 1 anonymous with locate, 2 named direct, 3 anonymous direct
    std::string serverHost;
    int serverPort = 0;
    std::string locateHost;
    int locatePort = 0;
    std::string userName;
    std::string password;
    std::string userAgent;
    std::string deviceSn;
    std::string conferenceNumber;
    std::string localIp;
};

// Payload of the picture download and upload messages: the file's path.
class EMLoginFilePath : public EMObject {
public:
    explicit EMLoginFilePath(const std::string &path = std::string()) : path(path) {}
    std::string path;
};

class EMLoginManager : public EMThread {
public:
    enum State { StateNone = 0, StateLoginSet = 1, StateSucceed = 2 };
    enum Kind { KindNamedLocate = 0, KindAnonymousLocate = 1, KindNamedDirect = 2, KindAnonymousDirect = 3 };

    // Thread messages of this thread.
    enum {
        MsgLogin = 0x20000,
        MsgLogout = 0x20001,
        MsgDownloadUserImage = 0x20002,
        MsgUploadUserImage = 0x20003,
    };
    // Messages it posts to the engine.
    enum {
        EngineLoginSucceed = 0x10000,
        EngineLogout = 0x10002,
        NotifierErrorInfo = 0x30000,
        NotifierUserInfo = 0x30001,
        NotifierUserImageDownloaded = 0x30004,
        NotifierUserImageUploaded = 0x30005,
    };

    // Error codes that stop automatic retries until the next reset.
    static const int kAccountLocked = 1100;
    static const int kAccountDisabled = 1101;
    // Server code asking for a new sign-in before a transfer is repeated.
    static const int kTokenExpired = 1001;
    // Our code for an HTTP status other than 200 or an unreadable reply.
    static const int kBadReply = 9;

    // engine receives every event of this thread; not owned.
    explicit EMLoginManager(EMThread *engine);
    ~EMLoginManager() override;

    void enableSSL(bool on);
    int clearLogin();
    void reset();
    std::string getDisplayName();
    RestLoginInfo getLoginInfo();
    void process(EMThreadMsgPtr msg) override;

    // Fills the sign-in information and sets the state LoginSet.
    void setLoginInfo(const RestLoginSettings &settings);
    // Replaces the HTTP client (not owned; null restores the built-in one).
    void setHttpClient(EMHttpClient *client);
    // Replaces the millisecond clock used for the retry intervals.
    void setClock(std::function<uint64_t()> clock);

    int state();
    int lastResult();
    static const char *stateName(int state);

    // The sign-in flows; each runs under the lock.
    int doLogin(bool notify);
    int logout();
    int downloadUserImage(const std::string &path);
    int uploadUserImage(const std::string &path);

    // URL forms of the current settings.
    std::string restUrl(int pathIndex, const std::string &token = std::string());
    std::string fileUrl(int pathIndex);
    std::string locateUrl();

    static const char *requestPath(int index);

private:
    int locate(bool anonymous, bool notify);
    int signIn(bool anonymous, bool notify);
    int notifyError(int status, const std::string &reply, const char *action, int err, bool notify);
    void postError(int type, const char *action, int code, const std::string &msg,
                   const std::vector<std::string> &args = std::vector<std::string>());
    void postToEngine(int id, EMObjectPtr payload = EMObjectPtr());
    std::string restBase();
    std::string scheme() const { return m_secure ? "https://" : "http://"; }
    uint64_t now();
    bool retryAllowed();
    void armRetry();
    int transferWithRelogin(bool upload, const std::string &path);

    EMThread *m_engine;
    int m_kind = 0;
    int m_state = StateNone;
    uint64_t m_lastAttempt = 0;
    int m_lastResult = 0;
    EMHttpClient m_http;
    EMHttpClient *m_client = nullptr;
    std::string m_localIp;
    bool m_secure = false;
    std::string m_serverHost;
    int m_serverPort = 0;
    std::string m_zoneAddress;
    std::string m_intranet;
    std::string m_token;
    std::string m_locateHost;
    int m_locatePort = 0;
    std::string m_userName;
    std::string m_password;
    std::string m_userAgent;
    std::string m_deviceSn;
    std::string m_conferenceNumber;
    RestAppLoginResp m_namedReply;
    RestAppAnonymousLoginResp m_anonymousReply;
    std::recursive_mutex m_lock;
    std::function<uint64_t()> m_clock;
};

} // namespace engine
} // namespace em
