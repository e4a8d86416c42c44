/*
 * Drives EMLoginManager through sign-in, zone lookup, retry, sign-out and picture transfer without
 * a network. A fixture wires the manager to a fake engine that collects posted messages, a
 * scripted client that answers from a queue, a clock the test moves by hand and a handler that
 * captures log lines. Tests set the login info first, then queue answers, then call the manager
 * directly or hand it a message, and finally compare requests, posted ids, state and log. Apart
 * from one test that starts a real thread, the manager runs on the test's own thread, so results
 * are there when a call returns.
 */
#include "restclient.h"

#include "em_log.h"
#include "mirel/em_records.h"
#include "wsmessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <mutex>

using namespace em::engine;

namespace {

// Records what the sign-in thread posts to its engine.
class FakeEngine : public EMThread {
public:
    using EMThread::postMsg;
    // Locked because a started manager posts from its own thread while the test may be reading.
    void postMsg(EMThreadMsgPtr msg) override
    {
        std::lock_guard<std::mutex> g(lock);
        posted.push_back(msg);
    }
    // Wraps the parts into a message and passes it on, so both forms land in one list. It must not
    // take the lock itself: the mutex is not recursive and the other overload locks it.
    void postMsg(int id, EMObjectPtr payload, EMObjectPtr payload2) override
    {
        postMsg(EMThreadMsg::create(id, std::move(payload), std::move(payload2)));
    }
    std::vector<int> ids()
    {
        std::lock_guard<std::mutex> g(lock);
        std::vector<int> r;
        for (auto &m : posted)
            r.push_back(m->id);
        return r;
    }
    // Throws when fewer than i + 1 messages were posted. A payload that is not an error record
    // gives a default EMError, so the comparison fails instead of crashing.
    EMError errorAt(size_t i)
    {
        std::lock_guard<std::mutex> g(lock);
        auto e = posted.at(i)->payloadAs<EMEventErrorInfo>();
        return e ? e->error : EMError();
    }
    std::mutex lock;
    // In posting order. Tests touch it without the lock only while the manager runs on their own
    // thread.
    std::vector<EMThreadMsgPtr> posted;
};

// Answers requests from a script and records them.
class ScriptedHttp : public EMHttpClient {
public:
    // One scripted answer. Status and reply count only when result is 0; otherwise the client
    // itself failed and they are ignored.
    struct Answer {
        int result;
        int status;
        std::string reply;
    };
    // Records before answering, so a request counts even when the script has run out.
    int request(const std::string &url, const std::string &body, std::string &reply, int &status, int timeout) override
    {
        urls.push_back(url);
        bodies.push_back(body);
        timeouts.push_back(timeout);
        return answer(reply, status);
    }
    // Shares urls and bodies with request() but records no timeout, so timeouts matches the other
    // lists by index only until the first transfer. For a picture the second argument is a file
    // path.
    int transfer(const std::string &url, const std::string &bodyOrPath, std::string &reply, int &status) override
    {
        urls.push_back(url);
        bodies.push_back(bodyOrPath);
        return answer(reply, status);
    }
    // Uses up one answer per call. With nothing left it returns 1 and leaves reply and status
    // alone, as the plain EMHttpClient does.
    int answer(std::string &reply, int &status)
    {
        if (script.empty())
            return 1;
        Answer a = script.front();
        script.pop_front();
        if (a.result == 0) {
            reply = a.reply;
            status = a.status;
        }
        return a.result;
    }
    std::deque<Answer> script;
    std::vector<std::string> urls;
    std::vector<std::string> bodies;
    std::vector<int> timeouts;
};

// A full sign-in reply. Later checks rely on its values: 77 returns as ownerId, deviceId 5 as the
// anonymous account, the prefix starts picture URLs, and TK-SECRET is what the log must not
// contain.
const char *const kSignedIn =
    R"({"userId": 77, "token": "TK-SECRET", "username": "alice", "displayName": "Alice", )"
    R"("fileDownloadUrlPrefix": "http://files.example", "deviceId": 5})";

// Every log line of the library while a test runs.
std::mutex g_logLock;
// Global because the handler is a plain function and cannot reach the fixture.
std::vector<std::string> g_lines;

void captureHandler(const char *domain, int, const char *format, va_list args)
{
    char buf[4096];
    // Longer lines are cut to 4095 characters, so a text beyond that point would not be found by
    // logged().
    vsnprintf(buf, sizeof buf, format, args);
    std::lock_guard<std::mutex> g(g_logLock);
    g_lines.push_back(std::string(domain ? domain : "") + " " + buf);
}

// The manager holds pointers to engine and http, so it is declared after them and destroyed first.
class RestThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = emLogGetHandler();
        emLogSetHandler(captureHandler);
        emLogSetLevel(nullptr, 0x3d);
        {
            std::lock_guard<std::mutex> g(g_logLock);
            // The list outlives each fixture; without this a line from an earlier test could
            // satisfy logged().
            g_lines.clear();
        }
        manager.reset(new EMLoginManager(&engine));
        // The lambda reads the member on each call, so adding to clock moves the manager's time at
        // once.
        manager->setClock([this] { return clock; });
    }
    void TearDown() override
    {
        // Goes first, while the engine, the client and the capturing handler are still in place.
        manager.reset();
        emLogSetLevel(nullptr, 0x38);
        emLogSetHandler(previous);
    }
    // Looks for the text anywhere in a line, so the domain in front doesn't matter.
    bool logged(const std::string &text)
    {
        std::lock_guard<std::mutex> g(g_logLock);
        for (auto &l : g_lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    void direct(int kind, bool secure = false, int port = 0)
    {
        RestLoginSettings s;
        s.kind = kind;
        s.serverHost = "rest.example";
        s.serverPort = port;
        s.userName = "alice";
        s.password = "PW-SECRET";
        s.userAgent = "ua";
        s.deviceSn = "SN7";
        manager->enableSSL(secure);
        manager->setLoginInfo(s);
        manager->setHttpClient(&http);
    }
    // Sets up a sign-in whose server is not known yet: no serverHost is given, and the address has
    // to come from the locate reply. The conference number matters for the anonymous kind, which
    // sends it as numeric_id.
    void located(int kind)
    {
        RestLoginSettings s;
        s.kind = kind;
        s.locateHost = "locate.example";
        s.locatePort = 9000;
        s.userName = "alice";
        s.password = "PW-SECRET";
        s.userAgent = "ua";
        s.deviceSn = "SN7";
        s.conferenceNumber = "9001";
        s.localIp = "10.0.0.5";
        manager->setLoginInfo(s);
        manager->setHttpClient(&http);
    }
    // Handles the message right here instead of queueing it, so no test has to wait for a thread.
    void process(int id, EMObjectPtr payload = EMObjectPtr())
    {
        manager->process(EMThreadMsg::create(id, std::move(payload)));
    }

    EMLogHandler previous = nullptr;
    FakeEngine engine;
    ScriptedHttp http;
    // In milliseconds. The start value shows up again as t=100000 in the download URL.
    uint64_t clock = 100000;
    std::unique_ptr<EMLoginManager> manager;
};

TEST_F(RestThreadTest, IdleThreadNeverSends)
{
    // A separate manager without login info, because this test needs a running thread and a state
    // that is still None.
    EMLoginManager idle(&engine);
    ASSERT_EQ(0, idle.start());
    EXPECT_EQ(2000, idle.timerPeriod());
    idle.postMsg(EMLoginManager::MsgLogin);
    idle.stop(); // handles the queued message first
    EXPECT_TRUE(logged("em::engine::EMLoginManager::process: skip login due to state: EMLoginStateNone"));
    EXPECT_EQ(0, idle.clearLogin());
    EXPECT_EQ(EMLoginManager::StateNone, idle.state());
    EXPECT_TRUE(engine.ids().empty());
    EXPECT_TRUE(http.urls.empty());
}

// The retry timer ticks only while a sign-in is set and not through: in any
// other state its tick has nothing to do, and the thread sleeps instead.
TEST_F(RestThreadTest, RetryTimerArmedOnlyWhileSignInPending)
{
    EXPECT_FALSE(manager->timerArmed()) << "first state, None";
    direct(EMLoginManager::KindNamedDirect);
    EXPECT_TRUE(manager->timerArmed()) << "sign-in set";
    http.script = {{0, 200, kSignedIn}};
    process(EMLoginManager::MsgLogin);
    ASSERT_EQ(EMLoginManager::StateSucceed, manager->state());
    EXPECT_FALSE(manager->timerArmed()) << "signed in";
    // The script holds no answer for a logout request by now, and the state must fall back to None
    // all the same.
    process(EMLoginManager::MsgLogout);
    EXPECT_EQ(EMLoginManager::StateNone, manager->state());
    EXPECT_FALSE(manager->timerArmed()) << "signed out";
    EXPECT_EQ(2000, manager->timerPeriod());
}

TEST_F(RestThreadTest, BuiltInClientSendsNothing)
{
    EMHttpClient client;
    // Marker values: the plain client has to return 1 without touching either of them.
    std::string reply = "kept";
    int status = 42;
    EXPECT_EQ(1, client.request("http://h/x", "{}", reply, status, 10));
    EXPECT_EQ(1, client.transfer("http://h/x", "/tmp/p", reply, status));
    EXPECT_EQ("kept", reply);
    EXPECT_EQ(42, status);

    direct(EMLoginManager::KindNamedDirect);
    // A null client is accepted and makes the sign-in end with 1, the same result the plain client
    // gives.
    manager->setHttpClient(nullptr);
    EXPECT_EQ(1, manager->doLogin(false));
    EXPECT_EQ(1, manager->lastResult());
    EXPECT_TRUE(logged("code: 0, response: , action: loginWithLocation, err: 1"));
    EXPECT_TRUE(engine.ids().empty());
}

TEST_F(RestThreadTest, RetriesWaitFiveSeconds)
{
    direct(EMLoginManager::KindNamedDirect);
    http.script = {{0, 503, "busy"}, {0, 503, "busy"}, {0, 503, "busy"}};
    process(EMLoginManager::MsgLogin);
    ASSERT_EQ(1u, http.urls.size());
    EXPECT_EQ(10, http.timeouts[0]);
    // The attempt was made at 100000, so at 104999 neither the timer nor an explicit login message
    // may send. One millisecond later, at 105000, the tick does.
    clock += 4999;
    process(EM_MSG_TIMER);
    process(EMLoginManager::MsgLogin);
    EXPECT_EQ(1u, http.urls.size());
    clock += 1;
    process(EM_MSG_TIMER);
    EXPECT_EQ(2u, http.urls.size());
    EXPECT_TRUE(logged("try to login on timer. m_state: EMLoginStateLoginSet"));
}

TEST_F(RestThreadTest, LockedAccountStopsRetries)
{
    direct(EMLoginManager::KindNamedDirect);
    http.script = {{0, 403, R"({"errorCode": 1100, "errorInfo": "locked"})"}};
    process(EMLoginManager::MsgLogin);
    EXPECT_EQ(1100, manager->lastResult());
    // Reported although the retry runs without notification.
    ASSERT_EQ((std::vector<int>{EMLoginManager::NotifierErrorInfo}), engine.ids());
    // Type 2 goes with an errorCode sent by the server, type 1 with a failed client or an unusable
    // reply.
    EXPECT_EQ(2, engine.errorAt(0).type);
    EXPECT_EQ(1100, engine.errorAt(0).code);
    EXPECT_EQ("locked", engine.errorAt(0).msg);
    // Far past the five-second wait, so only the lock code can be what holds the retry back.
    clock += 60000;
    process(EM_MSG_TIMER);
    process(EMLoginManager::MsgLogin);
    EXPECT_EQ(1u, http.urls.size());
}

// One sign-in answer and its outcome. posted lists the exact message ids in order, so an empty
// list means that nothing may be posted.
struct ReplyCase {
    const char *name;
    ScriptedHttp::Answer answer;
    bool notify;
    int result;
    std::vector<int> posted;
    int errorType; // of the first posted error, when one is posted
    int errorCode;
};

// Takes WithParamInterface, not TestWithParam, because the fixture already derives from Test and a
// second Test base would be ambiguous.
class SignInReplyTest : public RestThreadTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(SignInReplyTest, Outcome)
{
    const ReplyCase &c = GetParam();
    direct(EMLoginManager::KindNamedDirect);
    http.script = {c.answer};
    EXPECT_EQ(c.result, manager->doLogin(c.notify));
    EXPECT_EQ(c.result, manager->lastResult());
    EXPECT_EQ(c.posted, engine.ids());
    // A failed sign-in keeps its settings and stays in LoginSet, the state from which a retry is
    // possible.
    EXPECT_EQ(c.result == 0 ? EMLoginManager::StateSucceed : EMLoginManager::StateLoginSet, manager->state());
    if (!c.posted.empty() && c.posted[0] == EMLoginManager::NotifierErrorInfo) {
        EXPECT_EQ(c.errorType, engine.errorAt(0).type);
        EXPECT_EQ(c.errorCode, engine.errorAt(0).code);
        EXPECT_EQ("loginWithLocation", engine.errorAt(0).action);
    }
}

const int kErr = EMLoginManager::NotifierErrorInfo;

// A non-zero errorCode becomes the result, and 0 turns into 9 so that a failure can't pass for
// success; a token sent with status 500 doesn't help either. The notify flag decides on reporting
// for ordinary codes such as 77, but 1101 is posted even when it is false and 1001 stays silent
// even when it is true. A client failure keeps its own number, here 3.
INSTANTIATE_TEST_SUITE_P(
    Replies, SignInReplyTest,
    ::testing::Values(
        ReplyCase{"signedIn", {0, 200, kSignedIn}, false, 0,
                  {EMLoginManager::NotifierUserInfo, EMLoginManager::EngineLoginSucceed}, 0, 0},
        ReplyCase{"noTokenQuiet", {0, 200, R"({"userId": 1})"}, false, 9, {}, 0, 0},
        ReplyCase{"notJsonNotified", {0, 200, "<html/>"}, true, 9, {kErr}, 1, 9},
        ReplyCase{"tokenButStatus500", {0, 500, kSignedIn}, false, 9, {}, 0, 0},
        ReplyCase{"errorCodeZeroIsStillFailure", {0, 500, R"({"errorCode": 0})"}, false, 9, {}, 0, 0},
        ReplyCase{"disabledAlwaysReported", {0, 401, R"({"errorCode": 1101})"}, false, 1101, {kErr}, 2, 1101},
        ReplyCase{"expiredNeverReported", {0, 401, R"({"errorCode": 1001})"}, true, 1001, {}, 0, 0},
        ReplyCase{"otherCodeQuiet", {0, 403, R"({"errorCode": 77})"}, false, 77, {}, 0, 0},
        ReplyCase{"otherCodeNotified", {0, 403, R"({"errorCode": 77, "args": ["a"]})"}, true, 77, {kErr}, 2, 77},
        ReplyCase{"clientFailure", {3, 0, ""}, true, 3, {kErr}, 1, 3}),
    [](const ::testing::TestParamInfo<ReplyCase> &i) { return std::string(i.param.name); });

// One direct sign-in with the full URL and body it must produce.
struct UrlCase {
    const char *name;
    int kind;
    bool secure;
    int port;
    const char *url;
    const char *body;
};

class DirectUrlTest : public RestThreadTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(DirectUrlTest, RequestLine)
{
    const UrlCase &c = GetParam();
    direct(c.kind, c.secure, c.port);
    http.script = {{0, 200, kSignedIn}};
    ASSERT_EQ(0, manager->doLogin(false));
    ASSERT_EQ(1u, http.urls.size());
    EXPECT_EQ(c.url, http.urls[0]);
    EXPECT_EQ(c.body, http.bodies[0]);
}

// serverAddress repeats scheme, host and port of the URL without the path, so both must change
// together.
INSTANTIATE_TEST_SUITE_P(
    Urls, DirectUrlTest,
    ::testing::Values(
        UrlCase{"namedSecurePort", EMLoginManager::KindNamedDirect, true, 8443,
                "https://rest.example:8443/api/rest/v2.0/login",
                R"({"username": "alice", "password": "PW-SECRET", "userAgent": "ua", "deviceSn": "SN7", )"
                R"("serverAddress": "https://rest.example:8443"})"},
        UrlCase{"anonymousPlain", EMLoginManager::KindAnonymousDirect, false, 0,
                "http://rest.example/api/rest/v2.0/anonymousLogin",
                R"({"userAgent": "ua", "deviceSn": "SN7", "serverAddress": "http://rest.example"})"}),
    [](const ::testing::TestParamInfo<UrlCase> &i) { return std::string(i.param.name); });

// One lookup with the sign-in that may follow. requests is 1 when the flow stops at the lookup and
// 2 when the sign-in was sent too.
struct LocateCase {
    const char *name;
    int kind;
    std::vector<ScriptedHttp::Answer> script;
    int result;
    int requests;
    int errorType; // 0: no error posted
    int errorCode;
    const char *errorMsg;
};

class LocateTest : public RestThreadTest, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(LocateTest, Flow)
{
    const LocateCase &c = GetParam();
    located(c.kind);
    // Copied by range because the row holds a vector and the script is a deque.
    http.script.assign(c.script.begin(), c.script.end());
    EXPECT_EQ(c.result, manager->doLogin(true));
    EXPECT_EQ(c.result, manager->lastResult());
    ASSERT_EQ(static_cast<size_t>(c.requests), http.urls.size());
    EXPECT_EQ("http://locate.example:9000/location/locate_domain_zone", http.urls[0]);
    // The first piece ends with the opening quote of the key, so both alternatives start in the
    // middle of it: numeric_id": or user_name":.
    EXPECT_EQ(std::string(R"({"guid": "", ")") + (c.kind == EMLoginManager::KindAnonymousLocate
                                                         ? R"(numeric_id": "9001")"
                                                         : R"(user_name": "alice")") +
                  R"(, "ip_addr": "10.0.0.5", "test_ip": ""})",
              http.bodies[0]);
    if (c.errorType) {
        ASSERT_FALSE(engine.ids().empty());
        EXPECT_EQ(c.errorType, engine.errorAt(0).type);
        EXPECT_EQ(c.errorCode, engine.errorAt(0).code);
        EXPECT_EQ(c.errorMsg, engine.errorAt(0).msg);
    }
    if (c.result == 0) {
        // The second request goes to the zone from the reply, with its scheme and port, not to the
        // locate host.
        EXPECT_EQ("https://zone.example:8443/api/rest/v2.0/" +
                      std::string(c.kind == EMLoginManager::KindAnonymousLocate ? "anonymousLogin" : "login"),
                  http.urls[1]);
        // is_private from the lookup is handed on unchanged as intranet.
        EXPECT_NE(std::string::npos, http.bodies[1].find(R"("serverAddress": "https://zone.example:8443", )"
                                                         R"("intranet": "1"})"));
        RestLoginInfo info = manager->getLoginInfo();
        EXPECT_EQ("zone.example", info.host);
        EXPECT_EQ("Alice", info.displayName);
        // An anonymous user has no name to sign in with, so the account is the deviceId of the
        // reply as text.
        EXPECT_EQ(c.kind == EMLoginManager::KindAnonymousLocate ? "5" : "alice", info.account);
    }
}

const char *const kZone = R"({"err_code": 0, "zone_address": "https://zone.example:8443", "is_private": "1"})";

// A refusal by the lookup is posted with type 3 and the lookup's own code and text. An empty zone
// address counts as an unusable reply, giving 9 and type 1. With status 502 and errorCode 0 the
// two numbers part: the result is 9, while the posted error still carries 0.
INSTANTIATE_TEST_SUITE_P(
    Flows, LocateTest,
    ::testing::Values(
        LocateCase{"named", EMLoginManager::KindNamedLocate, {{0, 200, kZone}, {0, 200, kSignedIn}},
                   0, 2, 0, 0, ""},
        LocateCase{"anonymous", EMLoginManager::KindAnonymousLocate,
                   {{0, 200, kZone}, {0, 200, kSignedIn}}, 0, 2, 0, 0, ""},
        LocateCase{"zoneRefused", EMLoginManager::KindNamedLocate,
                   {{0, 200, R"({"err_code": 3, "err_info": "no zone"})"}}, 3, 1, 3, 3, "no zone"},
        LocateCase{"zoneEmpty", EMLoginManager::KindNamedLocate, {{0, 200, R"({"err_code": 0, "zone_address": ""})"}},
                   9, 1, 1, 9, "zone_address is empty"},
        LocateCase{"statusWithCodeZero", EMLoginManager::KindNamedLocate, {{0, 502, R"({"errorCode": 0})"}}, 9, 1, 2,
                   0, ""},
        LocateCase{"signInRefused", EMLoginManager::KindNamedLocate,
                   {{0, 200, kZone}, {0, 403, R"({"errorCode": 55, "errorInfo": "no"})"}}, 55, 2, 2, 55, "no"}),
    [](const ::testing::TestParamInfo<LocateCase> &i) { return std::string(i.param.name); });

// The server's answer to a logout and what logout() must return for it.
struct LogoutCase {
    const char *name;
    ScriptedHttp::Answer answer;
    int result;
};

class LogoutTest : public RestThreadTest, public ::testing::WithParamInterface<LogoutCase> {};

TEST_P(LogoutTest, Result)
{
    direct(EMLoginManager::KindNamedDirect);
    // The first answer serves the sign-in, which logout needs for its token; the second is the one
    // under test.
    http.script = {{0, 200, kSignedIn}, GetParam().answer};
    ASSERT_EQ(0, manager->doLogin(false));
    EXPECT_EQ(GetParam().result, manager->logout());
    // The token travels in the query and the body stays empty. at() throws if no logout request
    // was sent.
    EXPECT_EQ("http://rest.example/api/rest/v2.0/logout?token=TK-SECRET", http.urls.at(1));
    EXPECT_EQ("", http.bodies.at(1));
}

// Unlike sign-in, a client failure is not passed through: the client's 2 becomes 1. An errorCode
// of 0 again turns into 9.
INSTANTIATE_TEST_SUITE_P(Answers, LogoutTest,
                         ::testing::Values(LogoutCase{"ok", {0, 200, "{}"}, 0},
                                           LogoutCase{"codeZeroIsFailure", {0, 500, R"({"errorCode": 0})"}, 9},
                                           LogoutCase{"serverCode", {0, 401, R"({"errorCode": 1001})"}, 1001},
                                           LogoutCase{"clientFailure", {2, 0, ""}, 1}),
                         [](const ::testing::TestParamInfo<LogoutCase> &i) { return std::string(i.param.name); });

// Without a token there is nothing to sign out, so the call fails with 1 and logs both the reason
// and the result.
TEST_F(RestThreadTest, LogoutWithoutSignIn)
{
    EXPECT_EQ(1, manager->logout());
    EXPECT_TRUE(logged("em::engine::EMLoginManager::logout not login. ignore logout"));
    EXPECT_TRUE(logged("em::engine::EMLoginManager::logout: failed. ret: 1"));
}

TEST_F(RestThreadTest, SignOutMessageResets)
{
    direct(EMLoginManager::KindNamedDirect);
    http.script = {{0, 200, kSignedIn}, {0, 200, "{}"}};
    ASSERT_EQ(0, manager->doLogin(false));
    process(EMLoginManager::MsgLogout);
    EXPECT_EQ(EMLoginManager::StateNone, manager->state());
    // Checked with back() because the sign-in has already posted its own messages.
    EXPECT_EQ(EMLoginManager::EngineLogout, engine.ids().back());
    EXPECT_EQ("", manager->getDisplayName());
}

TEST_F(RestThreadTest, PictureTransfersSignInAgainOnce)
{
    direct(EMLoginManager::KindNamedDirect);
    http.script = {{0, 200, kSignedIn}};
    ASSERT_EQ(0, manager->doLogin(false));
    // Drops what the sign-in left behind, so the indexes below count from the transfer.
    engine.posted.clear();
    http.urls.clear();
    http.bodies.clear();
    // The order is the point: the download is refused with 1001, a new sign-in follows, then the
    // download is tried once more.
    http.script = {{0, 401, R"({"errorCode": 1001})"}, {0, 200, kSignedIn}, {0, 200, ""}};
    auto path = std::make_shared<EMLoginFilePath>("/tmp/me.png");
    process(EMLoginManager::MsgDownloadUserImage, path);
    ASSERT_EQ(3u, http.urls.size());
    // A position of 0 means the URL starts with this text; what follows the time is left open.
    EXPECT_EQ(0u, http.urls[0].find("http://files.example/fileServlet?action=userAvatar&userToken=TK-SECRET"
                                    "&ownerId=77&t=100000"));
    EXPECT_EQ("/tmp/me.png", http.bodies[0]);
    EXPECT_EQ("http://rest.example/api/rest/v2.0/login", http.urls[1]);
    ASSERT_FALSE(engine.posted.empty());
    EXPECT_EQ(EMLoginManager::NotifierUserImageDownloaded, engine.posted.back()->id);
    EXPECT_EQ(path, engine.posted.back()->payload);

    engine.posted.clear();
    http.script = {{0, 500, R"({"errorCode": 0})"}};
    process(EMLoginManager::MsgUploadUserImage, path);
    // The upload URL carries only the token, without the ownerId and t of a download.
    EXPECT_EQ("http://files.example/fileServlet?action=userAvatar&userToken=TK-SECRET", http.urls.back());
    // A failed upload is reported, never announced as done.
    for (int id : engine.ids())
        EXPECT_NE(EMLoginManager::NotifierUserImageUploaded, id);
}

TEST_F(RestThreadTest, SecretsStayOutOfTheLog)
{
    located(EMLoginManager::KindNamedLocate);
    // Answers in the order they are used: lookup, sign-in, download, logout.
    http.script = {{0, 200, kZone}, {0, 200, kSignedIn}, {0, 200, "{}"}, {0, 200, ""}};
    ASSERT_EQ(0, manager->doLogin(true));
    manager->downloadUserImage("/tmp/p.png");
    manager->logout();
    EXPECT_TRUE(logged("login succeed"));
    // A cut sign-in reply and an error body that echoes credentials are
    // logged, with their values masked.
    http.script = {{0, 200, kZone},
                   {0, 200, R"({"userId": 77, "token": "TK-SECRET", "callServiceToken": "TK-SECRET-2)"},
                   {0, 200, kZone},
                   {0, 500, R"({"errorCode": 5, "token": "TK-SECRET", "password": "PW-SECRET"})"}};
    EXPECT_NE(0, manager->doLogin(false));
    EXPECT_NE(0, manager->doLogin(false));
    EXPECT_TRUE(logged("parse failed"));
    EXPECT_TRUE(logged(R"("token": "***")"));
    // Taken only now because logged() locks the same mutex, and locking it earlier would hang the
    // calls above.
    std::lock_guard<std::mutex> g(g_logLock);
    for (auto &l : g_lines) {
        EXPECT_EQ(std::string::npos, l.find("PW-SECRET")) << l;
        // Also catches TK-SECRET-2 from the cut reply, since it begins with the same text.
        EXPECT_EQ(std::string::npos, l.find("TK-SECRET")) << l;
    }
}

TEST_F(RestThreadTest, UnknownMessageIsLogged)
{
    // An id the manager does not handle must leave a trace in the log, with its number in hex.
    process(0x20009);
    EXPECT_TRUE(logged("em::engine::EMLoginManager::process: unknown msg: 0x20009"));
}

// Pins the path for some indexes, since a shifted table would send requests to the wrong place. A
// number without an entry gives an empty string or "UNKNOWN", not null.
TEST(RestPaths, FixedTable)
{
    EXPECT_STREQ("/api/rest/v2.0/login", EMLoginManager::requestPath(0));
    EXPECT_STREQ("/fileServlet?action=userAvatar", EMLoginManager::requestPath(5));
    EXPECT_STREQ("/location/locate_domain_zone", EMLoginManager::requestPath(10));
    EXPECT_STREQ("", EMLoginManager::requestPath(11));
    EXPECT_STREQ("UNKNOWN", EMLoginManager::stateName(7));
}

} // namespace
