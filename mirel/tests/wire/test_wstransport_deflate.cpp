// A server that would negotiate permessage-deflate: the client offers no
// extension (libwebsockets' deflate receive path ends the process on some
// frames), so large frames leave plain over many writable passes and frames
// meant to hurt arrive as they are. The server is a small libwebsockets
// endpoint inside the test that keeps every text message it receives and
// sends what the test gives it.
#include <gtest/gtest.h>

#include <libwebsockets.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "transport_fixture.h"
#include "wsprotocol.h"

using namespace em::engine;

namespace {

class DeflatingServer {
public:
    bool start()
    {
        static const struct lws_protocols protocols[] = {
            {"mirel-protocol", &DeflatingServer::callback, sizeof(void *), 0, 0, nullptr, 0},
            {nullptr, nullptr, 0, 0, 0, nullptr, 0},
        };
        static const struct lws_extension extensions[] = {
            {"permessage-deflate", lws_extension_callback_pm_deflate, "permessage-deflate"},
            {nullptr, nullptr, nullptr},
        };
        struct lws_context_creation_info info;
        memset(&info, 0, sizeof info);
        info.port = 0; // any free port
        info.iface = "127.0.0.1";
        info.protocols = protocols;
        info.extensions = extensions;
        info.gid = -1;
        info.uid = -1;
        info.user = this;
        info.options = LWS_SERVER_OPTION_DISABLE_IPV6;
        m_context = lws_create_context(&info);
        if (!m_context)
            return false;
        struct lws_vhost *vh = lws_get_vhost_by_name(m_context, "default");
        m_port = vh ? lws_get_vhost_listen_port(vh) : 0;
        m_running = true;
        m_thread = std::thread([this] {
            while (m_running.load())
                lws_service(m_context, 0);
        });
        return m_port > 0;
    }
    ~DeflatingServer()
    {
        m_running = false;
        if (m_context)
            lws_cancel_service(m_context);
        if (m_thread.joinable())
            m_thread.join();
        if (m_context)
            lws_context_destroy(m_context);
    }
    int port() const { return m_port; }

    bool waitFor(size_t count, int ms = 60000)
    {
        std::unique_lock<std::mutex> g(m_lock);
        return m_cv.wait_for(g, std::chrono::milliseconds(ms), [&] { return m_messages.size() >= count; });
    }
    std::vector<std::string> messages()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_messages;
    }
    bool deflateNegotiated() const { return m_deflate.load(); }
    // Sends one text frame to the connected client from the service thread.
    void sendText(std::string text)
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_out.assign(LWS_PRE, '\0');
            m_out += text;
            m_outPending = true;
        }
        lws_cancel_service(m_context);
    }
    // Drops every connection (no close frame).
    void dropAll()
    {
        m_drop = true;
        lws_cancel_service(m_context);
    }
    int connections() const { return m_connections.load(); }
    // The server counts a connection on its own thread, which a loaded machine
    // can run after the client has already reported the connection.
    bool waitForConnections(int count, int ms) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (m_connections.load() < count) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // The server stops reading for `ms` once `bytes` of a message have come.
    void pauseReading(size_t bytes, int ms)
    {
        m_pauseAt = bytes;
        m_pauseMs = ms;
    }

private:
    static int callback(struct lws *wsi, enum lws_callback_reasons reason, void *, void *in, size_t len)
    {
        struct lws_context *ctx = lws_get_context(wsi);
        auto *self = ctx ? static_cast<DeflatingServer *>(lws_context_user(ctx)) : nullptr;
        if (!self)
            return 0;
        switch (reason) {
        case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
            if (self->m_client)
                lws_callback_on_writable(self->m_client);
            return 0;
        case LWS_CALLBACK_CLOSED:
            if (wsi == self->m_client)
                self->m_client = nullptr;
            return 0;
        case LWS_CALLBACK_SERVER_WRITEABLE: {
            if (self->m_drop.exchange(false))
                return -1;
            std::string out;
            {
                std::lock_guard<std::mutex> g(self->m_lock);
                if (!self->m_outPending)
                    return 0;
                self->m_outPending = false;
                out.swap(self->m_out);
            }
            self->m_sending = std::move(out); // lives until libwebsockets has sent it
            lws_write(wsi, reinterpret_cast<unsigned char *>(&self->m_sending[LWS_PRE]),
                      self->m_sending.size() - LWS_PRE, LWS_WRITE_TEXT);
            return 0;
        }
        case LWS_CALLBACK_ESTABLISHED: {
            self->m_client = wsi;
            ++self->m_connections;
            char ext[256] = {0};
            if (lws_hdr_copy(wsi, ext, sizeof ext, WSI_TOKEN_EXTENSIONS) > 0 && strstr(ext, "permessage-deflate"))
                self->m_deflate = true;
            return 0;
        }
        case LWS_CALLBACK_RECEIVE:
            self->m_partial.append(static_cast<const char *>(in), len);
            if (self->m_pauseAt && self->m_partial.size() >= self->m_pauseAt) {
                self->m_pauseAt = 0;
                self->m_resume.wsi = wsi;
                lws_rx_flow_control(wsi, 0);
                lws_sul_schedule(lws_get_context(wsi), 0, &self->m_resume.sul, &Resume::fire,
                                 lws_usec_t(self->m_pauseMs) * LWS_US_PER_MS);
            }
            if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0) {
                std::lock_guard<std::mutex> g(self->m_lock);
                self->m_messages.push_back(std::move(self->m_partial));
                self->m_partial.clear();
                self->m_cv.notify_all();
            }
            return 0;
        default:
            return 0;
        }
    }

    struct lws_context *m_context = nullptr;
    int m_port = 0;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_deflate{false};
    struct lws *m_client = nullptr; // service thread only
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_drop{false};
    std::string m_out;     // guarded by m_lock
    bool m_outPending = false;
    std::string m_sending; // service thread only
    std::thread m_thread;
    std::string m_partial; // service thread only
    std::atomic<size_t> m_pauseAt{0};
    int m_pauseMs = 0;
    // Reading starts again from a timer of the service loop.
    struct Resume {
        lws_sorted_usec_list_t sul;
        struct lws *wsi;
        static void fire(lws_sorted_usec_list_t *sul)
        {
            lws_rx_flow_control(lws_container_of(sul, Resume, sul)->wsi, 1);
        }
    } m_resume{};
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<std::string> m_messages;
};

// Text that compresses only so far: the compressed frame is megabytes long.
std::string mixedText(size_t size, unsigned seed)
{
    std::string s(size, ' ');
    unsigned x = seed;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = char('a' + (x >> 16) % 26);
    }
    return s;
}

void expectSame(const std::vector<std::string> &got, const std::vector<std::string> &expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(got[i].size(), expected[i].size());
        if (got[i] != expected[i]) {
            size_t at = 0;
            while (at < got[i].size() && got[i][at] == expected[i][at])
                ++at;
            ADD_FAILURE() << "differs from byte " << at;
        }
    }
}

TEST(TransportDeflate, LargeTextsArriveWholeAndInOrder)
{
    DeflatingServer server;
    ASSERT_TRUE(server.start());
    vymtest::Recorder receiver;
    EMWebsocketClient client;
    client.setReceiver(&receiver);
    ASSERT_EQ(client.connect("127.0.0.1", "/im/v1/channels?apikey=test", server.port()), 0);
    ASSERT_TRUE(receiver.waitFor(EM_MSG_WS_CONNECTED));

    struct Case {
        const char *what;
        size_t size;
    } cases[] = {{"5 MB", 5u * 1000u * 1000u}, {"10 MB", 10u * 1000u * 1000u}};
    std::vector<std::string> expected;
    int id = 0;
    for (const Case &c : cases) {
        auto pub = std::make_shared<MsgClientPub>(std::to_string(++id));
        pub->topic = "grpA";
        pub->content = mixedText(c.size, unsigned(c.size));
        // A small frame queued right behind the large one.
        auto small = std::make_shared<MsgClientPub>(std::to_string(++id));
        small->topic = "grpA";
        small->content = std::string("after ") + c.what;
        // The expected texts are taken before the transport thread owns the messages.
        for (auto *m : {pub.get(), small.get()}) {
            ASSERT_EQ(m->serialize(), 0);
            expected.push_back(m->frameText());
        }
        client.sendMsg(pub);
        client.sendMsg(small);
    }
    ASSERT_TRUE(server.waitFor(expected.size())) << "got " << server.messages().size();
    EXPECT_FALSE(server.deflateNegotiated());
    expectSame(server.messages(), expected);
    EXPECT_EQ(receiver.count(EM_MSG_WS_SEND_MSG_TIMEOUT), 0u);
    client.setReceiver(nullptr);
    client.clear();
    client.stop();
}

// A peer that stops reading for longer than the keep-alive interval while a
// large frame is leaving: it answers no ping meanwhile, so the library would
// hang up (and with compression its ping in the middle of the message aborted
// the process); the frame goes on once the peer reads again, on the same
// connection.
TEST(TransportDeflate, PeerPausingMidFrameOutlastsTheKeepAlive)
{
    DeflatingServer server;
    ASSERT_TRUE(server.start());
    server.pauseReading(64 * 1024, 8000);
    vymtest::Recorder receiver;
    EMWebsocketClient client;
    client.setReceiver(&receiver);
    ASSERT_EQ(client.connect("127.0.0.1", "/im/v1/channels?apikey=test", server.port()), 0);
    ASSERT_TRUE(receiver.waitFor(EM_MSG_WS_CONNECTED));
    auto pub = std::make_shared<MsgClientPub>("1");
    pub->topic = "grpA";
    pub->content = mixedText(10u * 1000u * 1000u, 7u);
    ASSERT_EQ(pub->serialize(), 0);
    const std::vector<std::string> expected{pub->frameText()};
    client.sendMsg(pub);
    ASSERT_TRUE(server.waitFor(1, 30000)) << "got " << server.messages().size() << " disconnects " << receiver.count(EM_MSG_WS_DISCONNECTED);
    expectSame(server.messages(), expected);
    EXPECT_EQ(receiver.count(EM_MSG_WS_DISCONNECTED), 0u);
    client.setReceiver(nullptr);
    client.clear();
    client.stop();
}

// Frames a hostile server may send. Compressed they ended the process inside
// libwebsockets; without the extension they arrive plain and whole, and the
// protocol engine refuses what it cannot read. Afterwards the connection still
// carries frames both ways, and once dropped it is made again.
TEST(TransportDeflate, HostileFramesLeaveTheProcessAliveAndTheConnectionUsable)
{
    DeflatingServer server;
    ASSERT_TRUE(server.start());
    vymtest::Recorder receiver;
    EMWebsocketClient client;
    client.setConnectSpacing(100);
    client.setReceiver(&receiver);
    ASSERT_EQ(client.connect("127.0.0.1", "/im/v1/channels?apikey=test", server.port()), 0);
    ASSERT_TRUE(receiver.waitFor(EM_MSG_WS_CONNECTED));
    EXPECT_FALSE(server.deflateNegotiated());

    const struct {
        const char *what;
        std::string text;
    } cases[] = {
        {"a million A then a million B", std::string(1000000, 'A') + std::string(1000000, 'B')},
        {"an array nested a million deep", std::string(1000000, '[') + std::string(1000000, ']')},
    };
    size_t received = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server.sendText(c.text);
        ASSERT_TRUE(receiver.waitFor(EM_MSG_WS_RECV_MSG, ++received, 30000));
        const auto got = receiver.events(EM_MSG_WS_RECV_MSG);
        EXPECT_EQ(got.back().text.size(), c.text.size());
        EXPECT_TRUE(got.back().text == c.text);
        // What the engine makes of it: refused, nothing read.
        EMServerMessage parsed;
        EXPECT_NE(EMRestApi::convert(got.back().text, parsed), EMRestApi::kOk);
    }
    auto pub = std::make_shared<MsgClientPub>("1");
    pub->topic = "grpA";
    pub->content = "after the hostile frames";
    ASSERT_EQ(pub->serialize(), 0);
    const std::string expected = pub->frameText();
    client.sendMsg(pub);
    ASSERT_TRUE(server.waitFor(1, 30000));
    EXPECT_EQ(server.messages().back(), expected);
    EXPECT_EQ(receiver.count(EM_MSG_WS_DISCONNECTED), 0u);

    server.dropAll();
    ASSERT_TRUE(receiver.waitFor(EM_MSG_WS_CONNECTED, 2, 30000));
    EXPECT_TRUE(server.waitForConnections(2, 30000));
    EXPECT_EQ(server.connections(), 2);
    client.setReceiver(nullptr);
    client.clear();
    client.stop();
}

} // namespace
