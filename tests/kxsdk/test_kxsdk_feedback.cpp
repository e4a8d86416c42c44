// The simulated engine against the development server: the feedback upload
// (HTTPS multipart POST, progress as bytes go out, every failure -1) and the
// network test's TCP figures beside the UDP ones.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "kxsim_recorder.h"
#include "mirel/tests/wire/devserver_process.h"

using namespace kxtest;

namespace {

// What the tests share about the one running server. The ports stay 0 until the server has printed
// them, which lets SetUp notice a missing one.
struct Server
{
    vymtest::DevServer proc;
    int https = 0;
    int http = 0;
    int net = 0;
    std::string ca;
    std::string dataDir;
};

// Set by ServerEnvironment::SetUp and null again after TearDown. The helpers use it without a
// check, so they may be called only while tests run, not while static objects are being built.
Server* g_server = nullptr;

// True only when the command exits with status 0. Its output is thrown away, so a failure shows up
// just as false.
bool run(const std::string& cmd)
{
    return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
}

// A throw-away authority and a server certificate for 127.0.0.1.
bool makeCertificates(const std::filesystem::path& d)
{
    std::filesystem::create_directories(d);
    // Each std::system call starts its own shell, so a directory change does not last and has to
    // be part of every command.
    const std::string in = "cd '" + d.string() + "' && ";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(d / "san.cnf") << "subjectAltName=IP:127.0.0.1\n";
    return run(in + "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=kxsim-test-ca")
           && run(in + "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=127.0.0.1")
           && run(in + "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem "
                       "-days 2 -extfile san.cnf");
}

std::string readAll(const std::filesystem::path& p)
{
    // Binary mode keeps the bytes unchanged for the comparison of archives. A file that cannot be
    // opened gives an empty string.
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A port on which nothing listens (bound, then given up).
int deadPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero initialisation leaves the port at 0, which asks the system to pick a free one;
    // getsockname then tells which it was.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    const int port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

std::vector<int> progressOf(Recorder& rec)
{
    std::vector<int> out;
    // "onUploadFeedback " is 17 characters long with its space, so the number starts at offset 17.
    // The results keep the order of arrival, which lets callers use front and back as the first
    // and last progress.
    for (const std::string& l : rec.matching("onUploadFeedback "))
        out.push_back(std::atoi(l.c_str() + 17));
    return out;
}

// Waits for the final event of an upload (100 or -1).
bool waitFinal(Recorder& rec, int timeoutMs = 20000)
{
    // A steady clock keeps the limit right even if the system time is changed while waiting.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        const std::vector<int> p = progressOf(rec);
        // Values from 0 to 99 mean the upload is still going on. Before the first event the list
        // is empty and has no last element to look at.
        if (!p.empty() && (p.back() == 100 || p.back() < 0))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// One number of the report object whose direction is `direction`.
double reportField(const std::string& report, const std::string& direction, const std::string& key)
{
    // The opening quote is part of the search text, so "up_link" does not match inside
    // "tcp_up_link".
    const size_t at = report.find("\"direction\": \"" + direction + "\"");
    if (at == std::string::npos)
        return -1e9;
    // The next closing brace ends the object, and a key found behind it belongs to another
    // direction and counts as missing. This needs flat objects in which direction comes before the
    // other keys.
    const size_t end = report.find('}', at);
    const size_t k = report.find("\"" + key + "\": ", at);
    if (k == std::string::npos || k > end)
        return -1e9;
    // The 4 covers the two quotes, the colon and the space. For "packets" the number begins 7 + 4
    // = 11 characters after the match.
    return std::strtod(report.c_str() + k + key.size() + 4, nullptr);
}

// Googletest calls SetUp once before the first test and TearDown after the last, so all tests of
// the program share one server and whatever state they leave in it.
class ServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        g_server = new Server;
        const std::filesystem::path d = testRoot() / "feedback-server";
        // Clears what an earlier run left, so that old certificates and stored uploads cannot be
        // mistaken for new ones.
        std::filesystem::remove_all(d);
        ASSERT_TRUE(makeCertificates(d / "ca"));
        g_server->ca = (d / "ca" / "ca.pem").string();
        g_server->dataDir = (d / "data").string();
        ASSERT_TRUE(g_server->proc.start({"--http", "--https-cert", (d / "ca" / "server.pem").string(), "--https-key",
                                          (d / "ca" / "server.key").string(), "--net", "--data-dir",
                                          g_server->dataDir},
                                         300));
        // The three port lines may come in any order, as each is recognised by its prefix. The
        // offsets 10, 11 and 9 are the lengths of those prefixes with their trailing space.
        for (int i = 0; i < 3; ++i) {
            const std::string l = g_server->proc.nextLine();
            if (l.rfind("http-port ", 0) == 0)
                g_server->http = std::atoi(l.c_str() + 10);
            else if (l.rfind("https-port ", 0) == 0)
                g_server->https = std::atoi(l.c_str() + 11);
            else if (l.rfind("net-port ", 0) == 0)
                g_server->net = std::atoi(l.c_str() + 9);
        }
        ASSERT_GT(g_server->https, 0);
        ASSERT_GT(g_server->net, 0);
    }
    void TearDown() override
    {
        delete g_server;
        g_server = nullptr;
    }
};

// Initialising this variable registers the environment before main runs, early enough for
// googletest to call it. Googletest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

// Passing "localhost" reaches the same server under a name its certificate does not contain, which
// one of the failure cases needs.
std::string uploadUrl(const char* host = "127.0.0.1")
{
    return "https://" + std::string(host) + ":" + std::to_string(g_server->https) + "/feedback/upload";
}

// The test world with the server's authority trusted for feedback.
class FeedbackTest : public EngineTest {
protected:
    std::string worldText() const override
    {
        std::string w = kTestWorld;
        const std::string extra = "[server]\nfeedback_ca = " + g_server->ca + "\n" + extraWorld();
        // Replaces the 9 characters of "[server]\n" with the same header followed by the extra
        // keys, so that they land inside that section and ahead of its existing keys. A world
        // without the header would make replace throw.
        w.replace(w.find("[server]\n"), 9, extra);
        return w;
    }
    // Derived fixtures add further keys for the [server] section here. Each line must end with a
    // newline, since the rest of the section follows directly.
    virtual std::string extraWorld() const { return std::string(); }

    std::filesystem::path archive(size_t bytes)
    {
        // The name is fixed, so a second call within one test overwrites the first archive.
        const std::filesystem::path p = dir / "appLog12-31-23-59-58.zip";
        std::string data(bytes, '\0');
        // Fills the file with a repeatable pattern instead of zeros: byte 0 is 13 and byte 1 is
        // 7932 & 0xff = 252. Damaged or shifted data would then differ from the original.
        for (size_t i = 0; i < bytes; ++i)
            data[i] = static_cast<char>((i * 7919 + 13) & 0xff);
        std::ofstream(p, std::ios::binary) << data;
        return p;
    }
};

class FeedbackUrlWorldTest : public FeedbackTest {
protected:
    // Gives the world an upload address, which uploadFeedbackfile needs because it takes none as
    // an argument.
    std::string extraWorld() const override { return "feedback_url = " + uploadUrl() + "\n"; }
};

class FeedbackHttpWorldTest : public FeedbackTest {
protected:
    std::string extraWorld() const override
    {
        return "feedback_url = http://127.0.0.1:" + std::to_string(g_server->http) + "/feedback/upload\n"
               "feedback_allow_http = true\n";
    }
};

} // namespace

TEST_F(FeedbackUrlWorldTest, UploadReportsRisingProgressAndTheServerKeepsTheArchive)
{
    // The server outlives single tests, so uploads kept from others are removed before this one is
    // looked up.
    ASSERT_EQ(g_server->proc.cmd("http feedback clear"), "ok");
    // Three megabytes give the upload enough length to report at least one step between 0 and 100.
    const std::filesystem::path zip = archive(3 * 1024 * 1024);
    ASSERT_EQ(engine->uploadFeedbackfile({zip.string()}, "ann@example", "It froze"), 0);
    ASSERT_TRUE(waitFinal(rec));
    const std::vector<int> p = progressOf(rec);
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(p.front(), 0);
    EXPECT_EQ(p.back(), 100);
    // Strictly rising: a repeated percentage fails as well as a falling one.
    for (size_t i = 1; i < p.size(); ++i)
        EXPECT_GT(p[i], p[i - 1]) << "at " << i;

    const std::string list = g_server->proc.cmd("http feedback list");
    ASSERT_EQ(list.rfind("ok [", 0), 0u) << list;
    EXPECT_NE(list.find("\"contact\":\"ann@example\""), std::string::npos) << list;
    EXPECT_NE(list.find("\"description\":\"It froze\""), std::string::npos);
    EXPECT_NE(list.find("\"scheme\":\"https\""), std::string::npos);
    const std::string dirReply = g_server->proc.cmd("http feedback dir");
    ASSERT_EQ(dirReply.rfind("ok ", 0), 0u);
    bool same = false;
    // The search goes through all subdirectories, so it does not depend on how the server arranges
    // its store. substr(3) drops the leading "ok " from the reply.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dirReply.substr(3)))
        if (e.path().filename() == zip.filename())
            same = same || readAll(e.path()) == readAll(zip);
    EXPECT_TRUE(same) << "the stored archive differs from the one sent";
    EXPECT_EQ(journalMatching("feedback-upload(").size(), 1u);
}

TEST_F(FeedbackTest, CallersAddressWinsAndNoQueryReachesTheJournal)
{
    const std::filesystem::path zip = archive(1000);
    // The query holds a made-up token. The upload has to succeed with it, and afterwards no
    // journal entry may contain it.
    ASSERT_EQ(engine->uploadFeedbackFilesWithVersion({zip.string()}, "ann@example", "d",
                                                     uploadUrl() + "?token=s3cr3t-t0ken", "1.7.0.71"),
              0);
    ASSERT_TRUE(waitFinal(rec));
    EXPECT_EQ(progressOf(rec).back(), 100);
    for (const std::string& e : journal())
        EXPECT_EQ(e.find("s3cr3t-t0ken"), std::string::npos) << e;
}

// Every way an upload can fail ends in -1 after the first 0, never 100.
TEST_F(FeedbackTest, FailuresEndInMinusOne)
{
    struct Case {
        const char* name;
        std::string url;
        std::string setting;  // a server command before the upload
        size_t bytes;
    };
    const std::string dead = "https://127.0.0.1:" + std::to_string(deadPort()) + "/feedback/upload";
    const std::vector<Case> cases = {
        {"refused connection", dead, "", 1000},
        {"server answers 403", uploadUrl(), "http feedback status 403", 1000},
        {"server answers 500", uploadUrl(), "http feedback status 500", 1000},
        {"unknown path 404", "https://127.0.0.1:" + std::to_string(g_server->https) + "/nowhere", "", 1000},
        {"too large: 413", uploadUrl(), "http feedback max 50000", 2 * 1024 * 1024},
        {"certificate not for the host", uploadUrl("localhost"), "", 1000},
        {"plain http not allowed", "http://127.0.0.1:" + std::to_string(g_server->http) + "/feedback/upload", "",
         1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.clear();
        // Settings stay in the server from one case to the next, so both are put back before each
        // case applies its own. 268435456 bytes are 256 MiB, far above the archives used here.
        ASSERT_EQ(g_server->proc.cmd("http feedback status 200"), "ok");
        ASSERT_EQ(g_server->proc.cmd("http feedback max 268435456"), "ok");
        if (!c.setting.empty()) {
            ASSERT_EQ(g_server->proc.cmd(c.setting), "ok");
        }
        const std::filesystem::path zip = archive(c.bytes);
        // Every case is accepted with 0, even a refused address; the failure is reported only
        // through the progress events.
        ASSERT_EQ(engine->uploadFeedbackFilesWithVersion({zip.string()}, "c", "d", c.url, "1.7.0.71"), 0);
        ASSERT_TRUE(waitFinal(rec));
        const std::vector<int> p = progressOf(rec);
        EXPECT_EQ(p.front(), 0);
        EXPECT_EQ(p.back(), -1);
        EXPECT_EQ(std::count(p.begin(), p.end(), 100), 0);
    }
    // Other tests use the same server, so the last case's settings must not stay behind.
    ASSERT_EQ(g_server->proc.cmd("http feedback status 200"), "ok");
    ASSERT_EQ(g_server->proc.cmd("http feedback max 268435456"), "ok");
}

// Without the authority the server's certificate is not trusted.
TEST_F(EngineTest, FeedbackUploadToUntrustedServerFails)
{
    // This fixture uses the plain test world, without the feedback_ca line that FeedbackTest adds.
    const std::filesystem::path zip = dir / "a.zip";
    std::ofstream(zip) << "archive";
    ASSERT_EQ(engine->uploadFeedbackFilesWithVersion({zip.string()}, "c", "d", uploadUrl(), "1.7.0.71"), 0);
    ASSERT_TRUE(waitFinal(rec));
    EXPECT_EQ(progressOf(rec).back(), -1);
}

// The deployment's root authority (setRootCA) is trusted when the world names none.
TEST_F(EngineTest, FeedbackTrustsTheRootAuthority)
{
    // Set before the upload starts, and the only difference from the untrusted case above.
    ASSERT_EQ(engine->setRootCA(g_server->ca.c_str()), 0);
    const std::filesystem::path zip = dir / "a.zip";
    std::ofstream(zip) << "archive";
    ASSERT_EQ(engine->uploadFeedbackFilesWithVersion({zip.string()}, "c", "d", uploadUrl(), "1.7.0.71"), 0);
    ASSERT_TRUE(waitFinal(rec));
    EXPECT_EQ(progressOf(rec).back(), 100);
}

TEST_F(FeedbackHttpWorldTest, PlainHttpOnlyWhenTheWorldAllowsIt)
{
    const std::filesystem::path zip = archive(1000);
    ASSERT_EQ(engine->uploadFeedbackfile({zip.string()}, "c", "d"), 0);
    ASSERT_TRUE(waitFinal(rec));
    EXPECT_EQ(progressOf(rec).back(), 100);
}

// Releasing the engine in the middle of an upload stops it without events.
TEST_F(FeedbackUrlWorldTest, ReleaseDuringUploadIsSafe)
{
    const std::filesystem::path zip = archive(8 * 1024 * 1024);
    ASSERT_EQ(engine->uploadFeedbackfile({zip.string()}, "c", "d"), 0);
    // A short pause lets the upload of 8 MiB get under way, so that release meets it unfinished.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(engine->release(), 0);
    engine->unregisterEventHandler(&rec);
    deleteKXEngine(engine);
    // The engine is already deleted, so the pointer is cleared to keep the fixture from reaching
    // it again.
    engine = nullptr;
}

TEST_F(EngineTest, NetworkTestReportsTcpBesideUdp)
{
    ASSERT_EQ(engine->nettoolInit("127.0.0.1", g_server->net), 0);
    ASSERT_EQ(engine->nettoolSetUdpBandwidth(512), 0);
    ASSERT_EQ(engine->nettoolTestStart(), 0);
    // The test runs in the background, and this time lets enough packets pass for the figures
    // checked below.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The report is fetched while the tool is still initialised, before nettoolunInit ends it.
    const std::string report = engine->nettoolGetReport();
    EXPECT_EQ(engine->nettoolunInit(), 0);
    // TCP first, so the UDP objects stay the last word of each shown direction.
    const size_t tcpUp = report.find("\"direction\": \"tcp_up_link\"");
    const size_t udpDown = report.find("\"direction\": \"down_link\"");
    ASSERT_NE(tcpUp, std::string::npos) << report;
    ASSERT_NE(udpDown, std::string::npos) << report;
    EXPECT_LT(tcpUp, udpDown);
    // find gives the largest possible value when the text is missing, so this comparison also
    // fails if there is no tcp_down_link object.
    EXPECT_LT(report.find("\"direction\": \"tcp_down_link\""), tcpUp);
    for (const char* d : {"tcp_down_link", "tcp_up_link"}) {
        SCOPED_TRACE(d);
        EXPECT_GT(reportField(report, d, "packets"), 10);
        EXPECT_GT(reportField(report, d, "bits_per_second"), 100);  // kbit/s, about 512 asked
        EXPECT_LT(reportField(report, d, "round_trip_time"), 500);
        EXPECT_LT(reportField(report, d, "lost_percent"), 50);
        // A working link is rated at least 1; the test without a responder expects 0.
        EXPECT_GE(reportField(report, d, "net_quality"), 1);
        const double level = reportField(report, d, "round_trip_time_level");
        EXPECT_TRUE(level >= 1 && level <= 4) << level;
    }
    EXPECT_NE(report.find("\"err\": \"\""), std::string::npos);
}

TEST_F(EngineTest, NetworkTestWithoutResponderFailsBothProtocols)
{
    ASSERT_EQ(engine->nettoolInit("127.0.0.1", deadPort()), 0);
    // Starting succeeds even though nothing answers on the port. The failure shows only in the
    // report.
    ASSERT_EQ(engine->nettoolTestStart(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::string report = engine->nettoolGetReport();
    EXPECT_EQ(engine->nettoolunInit(), 0);
    for (const char* d : {"tcp_down_link", "tcp_up_link", "down_link", "up_link"}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(reportField(report, d, "net_quality"), 0) << report;
        // Level 4 is the top of the range from 1 to 4 accepted in the test above, and here it goes
        // with a quality of 0 in all four directions.
        EXPECT_EQ(reportField(report, d, "round_trip_time_level"), 4);
    }
    EXPECT_NE(report.find("tcp: no echo connection"), std::string::npos);
}
