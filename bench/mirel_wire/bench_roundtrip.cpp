// Round trip on loopback through the websocket transport: a pub queued by the
// client until the server's ctrl for it arrives. Prints median and p99.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "devserver_process.h"
#include "em_thread.h"
#include "wsmessage.h"
#include "wsprotocol.h"
#include "wstransport.h"

using namespace em::engine;

namespace {

class Waiter : public EMThread {
public:
    Waiter() { start(); }
    ~Waiter() override { stop(); }
    void process(EMThreadMsgPtr msg) override
    {
        if (msg->id == EM_MSG_WS_CONNECTED) {
            std::lock_guard<std::mutex> g(m_lock);
            m_connected = true;
            m_cv.notify_all();
            return;
        }
        if (msg->id != EM_MSG_WS_RECV_MSG)
            return;
        auto frame = msg->payloadAs<EMWebsocketMsg>();
        EMServerMessage m;
        if (!frame || EMRestApi::convert(frame->frameText(), m) != 0 || m.kind != EMServerMessage::kCtrl)
            return;
        std::lock_guard<std::mutex> g(m_lock);
        m_lastId = m.ctrl.getId();
        m_cv.notify_all();
    }
    bool waitConnected()
    {
        std::unique_lock<std::mutex> g(m_lock);
        return m_cv.wait_for(g, std::chrono::seconds(20), [&] { return m_connected; });
    }
    bool waitCtrl(const std::string &id)
    {
        std::unique_lock<std::mutex> g(m_lock);
        return m_cv.wait_for(g, std::chrono::seconds(20), [&] { return m_lastId == id; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_connected = false;
    std::string m_lastId;
};

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? atoi(argv[1]) : 2000;
    if (!getenv("VYM_BIN_DIR")) {
        // Run from the build's bin folder: the server lies beside this program.
        std::string self = argv[0];
        const size_t slash = self.rfind('/');
        setenv("VYM_BIN_DIR", slash == std::string::npos ? "." : self.substr(0, slash).c_str(), 1);
    }
    vymtest::DevServer server;
    if (!server.start({}, 600)) {
        fprintf(stderr, "cannot start %s\n", vymtest::DevServer::binary().c_str());
        return 1;
    }
    Waiter waiter;
    EMWebsocketClient client;
    client.setReceiver(&waiter);
    client.connect("127.0.0.1", "/im/v1/channels?apikey=bench", server.port);
    if (!waiter.waitConnected()) {
        fprintf(stderr, "no connection\n");
        return 1;
    }
    int next = 0;
    auto request = [&](EMWebsocketMsgPtr m) {
        m->setId(std::to_string(++next));
        client.sendMsg(m);
        return waiter.waitCtrl(m->getId());
    };
    auto hi = std::make_shared<MsgClientHi>();
    hi->ver = "0.15.14";
    auto login = std::make_shared<MsgClientLogin>();
    login->scheme = "basic";
    login->secret = "YWxpY2U6YWxpY2UtcHc="; // alice:alice-pw, the server's demo account
    auto sub = std::make_shared<MsgClientSub>();
    sub->topic = "grpBench";
    sub->get.parts = GetQuery::kDesc;
    if (!request(hi) || !request(login) || !request(sub)) {
        fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    std::vector<double> us;
    us.reserve(size_t(rounds));
    for (int i = 0; i < rounds; ++i) {
        auto pub = std::make_shared<MsgClientPub>();
        pub->topic = "grpBench";
        pub->content = R"({"type":"txt","data":"round trip","data_version":1})";
        const auto t0 = std::chrono::steady_clock::now();
        if (!request(pub)) {
            fprintf(stderr, "no ctrl for round %d\n", i);
            return 1;
        }
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    printf("transport round trip pub -> ctrl over %d rounds: median %.3f ms, p99 %.3f ms, max %.3f ms\n", rounds,
           us[us.size() / 2] / 1000.0, us[size_t(double(us.size()) * 0.99)] / 1000.0, us.back() / 1000.0);
    client.setReceiver(nullptr);
    client.clear();
    client.stop();
    return 0;
}
