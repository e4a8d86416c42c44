// TLS of the websocket transport: the server certificate must chain to the
// given root certificate (or the system store) and name the host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "devserver_process.h"
#include "transport_fixture.h"

using namespace em::engine;
using vymtest::DevServer;
using vymtest::Recorder;

namespace {

// Filled by TestCertificates::SetUp, which gtest runs before the first test. The parameter list is
// built earlier than that, so it carries bare base names and the test body puts this directory in
// front of them.
std::string g_dir;

// The parentheses make a subshell, so the redirection covers a whole "a && b" chain and not just
// its last command. True only when the chain ends with exit status 0.
bool run(const std::string &command)
{
    return system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

// A throw-away CA and two server certificates, made once per test program.
class TestCertificates : public ::testing::Environment {
public:
    // The order matters: the directory is emptied first, then the CA is made, because each server
    // certificate is signed with ca.pem and ca.key.
    void SetUp() override
    {
        const char *root = getenv("VYM_TEST_ROOT");
        g_dir = std::string(root ? root : "/tmp") + "/tls";
        ASSERT_TRUE(run("rm -rf '" + g_dir + "' && mkdir -p '" + g_dir + "'"));
        const std::string d = "cd '" + g_dir + "' && ";
        ASSERT_TRUE(run(d + "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
                            "-subj '/CN=Vymora Test CA'"));
        for (const std::string name : {"good", "other"}) {
            const std::string san = name == "good" ? "subjectAltName=IP:127.0.0.1,DNS:localhost"
                                                   : "subjectAltName=DNS:other.example";
            ASSERT_TRUE(run(d + "openssl req -newkey rsa:2048 -nodes -keyout " + name + ".key -out " + name +
                            ".csr -subj '/CN=" + (name == "good" ? "127.0.0.1" : "other.example") + "'"));
            // The doubled backslash hands printf the two characters \n, which printf itself turns
            // into the line end of the extension file.
            ASSERT_TRUE(run(d + "printf '" + san + "\\n' > " + name + ".ext"));
            ASSERT_TRUE(run(d + "openssl x509 -req -in " + name + ".csr -CA ca.pem -CAkey ca.key -CAcreateserial -out " +
                            name + ".pem -days 2 -extfile " + name + ".ext"));
        }
    }
};

struct TlsCase {
    const char *name;
    const char *cert;
    bool trustTestCA;
    bool connects;
};
// Lets gtest print the case name in its messages in place of the raw bytes of the struct.
std::ostream &operator<<(std::ostream &os, const TlsCase &c) { return os << c.name; }

class TransportTls : public ::testing::TestWithParam<TlsCase> {};

TEST_P(TransportTls, ServerCertificateIsVerified)
{
    const TlsCase &c = GetParam();
    vymtest::LogCapture logs;
    DevServer server;
    ASSERT_TRUE(server.start({"--tls-cert", g_dir + "/" + c.cert + ".pem", "--tls-key", g_dir + "/" + c.cert + ".key"}));
    Recorder receiver;
    EMWebsocketClient client;
    client.setReceiver(&receiver);
    client.setSecure(true);
    // Without this call the throw-away CA is unknown to the client, so even the "good" certificate
    // has to be refused.
    if (c.trustTestCA)
        client.setRootCA((g_dir + "/ca.pem").c_str());
    ASSERT_EQ(client.connect("127.0.0.1", vymtest::channelPath(), server.port), 0);
    if (c.connects) {
        ASSERT_TRUE(receiver.waitFor(EM_MSG_WS_CONNECTED)) << logs.all();
        client.sendMsg(vymtest::makeHi("1"));
        EXPECT_TRUE(receiver.waitForText("\"code\":201"));
    } else {
        // The failed attempt is awaited first; checked earlier, a count of zero connections would
        // prove nothing.
        ASSERT_TRUE(logs.waitFor("LWS_CALLBACK_CLIENT_CONNECTION_ERROR", 1, 30000)) << logs.all();
        EXPECT_EQ(receiver.count(EM_MSG_WS_CONNECTED), 0u);
        EXPECT_EQ(server.cmd("sessions"), "ok 0");
    }
    client.setReceiver(nullptr);
    client.clear();
    client.stop();
}

// Each refused case differs from the accepted one in a single point, the trusted CA or the named
// host, so a failure shows which check is missing.
INSTANTIATE_TEST_SUITE_P(Wire, TransportTls,
                         ::testing::Values(TlsCase{"trusted_ca", "good", true, true},
                                           TlsCase{"self_made_ca_not_trusted", "good", false, false},
                                           TlsCase{"host_name_mismatch", "other", true, false}),
                         [](const ::testing::TestParamInfo<TlsCase> &i) { return std::string(i.param.name); });

::testing::Environment *const g_env = ::testing::AddGlobalTestEnvironment(new TestCertificates);

} // namespace
