// Round trip on loopback through the websocket transport: a pub queued by the
// client until the server's ctrl for it arrives. Prints median and p99, the
// client's CPU time per round trip, and the same for two minimal libwebsockets
// clients of our own (one with a service thread the texts are handed to, one
// that writes and services on the asking thread itself), the same frames and
// the same server, measured in the same run, with the ratios.
#include <libwebsockets.h>
#include <jansson.h>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <vector>
#include <atomic>
#include <cstring>
#include <thread>

#include "devserver_process.h"
#include "em_thread.h"
#include "wsmessage.h"
#include "wsprotocol.h"
#include "wstransport.h"

using namespace em::engine;

namespace {

long threadId() { return long(syscall(SYS_gettid)); }

// Each client publishes to a topic of its own: on a shared topic the server
// sends every pub to the other clients as well, and a client that is not being
// measured would pile up the others' frames and be charged with reading them
// in its own rounds.
const char *const kOurTopic = "grpBenchOurs";
const char *const kRawTopic = "grpBenchRaw";
const char *const kOneTopic = "grpBenchOne";

class Waiter : public EMThread {
public:
    Waiter() { start(); }
    ~Waiter() override { stop(); }
    long tid = 0;
    // Rounds asked on this thread, each pub sent as soon as the ctrl of the
    // one before is read: the way the protocol engine asks, on the thread
    // that receives the replies, with no thread of the benchmark's own
    // woken per round.
    std::vector<double> askRounds(EMWebsocketClient &client, int rounds, int &next, const std::string &content)
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_client = &client;
            m_left = rounds;
            m_next = &next;
            m_content = content;
            m_us.clear();
            m_us.reserve(size_t(rounds));
            m_runDone = false;
        }
        postMsg(kAskRounds);
        std::unique_lock<std::mutex> g(m_lock);
        if (!m_cv.wait_for(g, std::chrono::seconds(120), [&] { return m_runDone; })) {
            fprintf(stderr, "rounds asked on the receiver's thread: no ctrl for %s\n", m_pending.c_str());
            exit(1);
        }
        m_client = nullptr;
        return m_us;
    }
    void process(EMThreadMsgPtr msg) override
    {
        if (!tid)
            tid = threadId();
        if (msg->id == kAskRounds) {
            askNext();
            return;
        }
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
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (!m_client || m_runDone || m.ctrl.getId() != m_pending) {
                m_lastId = m.ctrl.getId();
                m_cv.notify_all();
                return;
            }
            m_us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - m_t0).count());
            if (--m_left <= 0) {
                m_runDone = true;
                m_cv.notify_all();
                return;
            }
        }
        askNext();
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
    static constexpr int kAskRounds = 0x7F000;
    void askNext()
    {
        auto pub = std::make_shared<MsgClientPub>();
        pub->topic = kOurTopic;
        EMWebsocketClient *client;
        {
            std::lock_guard<std::mutex> g(m_lock);
            pub->content = m_content;
            pub->setId(std::to_string(++*m_next));
            m_pending = pub->getId();
            m_t0 = std::chrono::steady_clock::now();
            client = m_client;
        }
        client->sendMsg(pub);
    }

    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_connected = false;
    std::string m_lastId;
    EMWebsocketClient *m_client = nullptr;
    int m_left = 0;
    int *m_next = nullptr;
    std::string m_content;
    std::string m_pending;
    std::chrono::steady_clock::time_point m_t0;
    std::vector<double> m_us;
    bool m_runDone = false;
};


// CPU seconds of the given threads of this process (the scheduler's run time
// in ns, /proc/self/task/<tid>/schedstat). Each client is charged with its own
// threads only: the others stay connected while it is measured.
double cpuSecondsOf(const std::set<long> &tids)
{
    double sum = 0;
    for (long tid : tids) {
        char path[64];
        snprintf(path, sizeof path, "/proc/self/task/%ld/schedstat", tid);
        if (FILE *f = fopen(path, "r")) {
            unsigned long long ns = 0;
            if (fscanf(f, "%llu", &ns) == 1)
                sum += double(ns) / 1e9;
            fclose(f);
        }
    }
    return sum;
}

// Context switches of the given threads so far: each time one slept and was
// woken, or was put aside. Unlike CPU time, a loaded machine hardly moves it.
double switchesOf(const std::set<long> &tids)
{
    double sum = 0;
    for (long tid : tids) {
        char path[64];
        snprintf(path, sizeof path, "/proc/self/task/%ld/status", tid);
        if (FILE *f = fopen(path, "r")) {
            char line[256];
            while (fgets(line, sizeof line, f)) {
                long long n = 0;
                if (sscanf(line, "voluntary_ctxt_switches: %lld", &n) == 1 ||
                    sscanf(line, "nonvoluntary_ctxt_switches: %lld", &n) == 1)
                    sum += double(n);
            }
            fclose(f);
        }
    }
    return sum;
}

std::set<long> allThreads()
{
    std::set<long> out;
    if (DIR *d = opendir("/proc/self/task")) {
        while (struct dirent *e = readdir(d))
            if (atol(e->d_name) > 0)
                out.insert(atol(e->d_name));
        closedir(d);
    }
    return out;
}

// A context and a connection to the server for the plain clients below;
// null when either cannot be made.
struct lws_context *plainConnect(const struct lws_protocols *protocols, void *user, int port)
{
    struct lws_context_creation_info info;
    memset(&info, 0, sizeof info);
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = protocols;
    info.gid = -1;
    info.uid = -1;
    info.user = user;
    struct lws_context *context = lws_create_context(&info);
    if (!context)
        return nullptr;
    struct lws_client_connect_info ci;
    memset(&ci, 0, sizeof ci);
    ci.context = context;
    ci.address = "127.0.0.1";
    ci.port = port;
    ci.path = "/im/v1/channels?apikey=bench";
    ci.host = "127.0.0.1";
    ci.origin = "127.0.0.1";
    ci.protocol = "mirel-protocol";
    ci.ietf_version_or_minus_one = -1;
    if (!lws_client_connect_via_info(&ci)) {
        lws_context_destroy(context);
        return nullptr;
    }
    return context;
}

// Writes one text frame; false when the socket did not take it whole.
bool writeText(struct lws *wsi, const std::string &text)
{
    std::vector<unsigned char> buf(LWS_PRE + text.size());
    memcpy(buf.data() + LWS_PRE, text.data(), text.size());
    return lws_write(wsi, buf.data() + LWS_PRE, text.size(), LWS_WRITE_TEXT) >= int(text.size());
}

// Collects a received fragment into `in`; once the message is whole, reads
// its ctrl id into `id` (true) and empties `in`.
bool ctrlIdReceived(struct lws *wsi, std::string &in, const void *data, size_t len, std::string &id)
{
    in.append(static_cast<const char *>(data), len);
    if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) != 0)
        return false;
    json_t *root = json_loadb(in.data(), in.size(), 0, nullptr);
    in.clear();
    json_t *value = json_object_get(json_object_get(root, "ctrl"), "id");
    const bool got = json_is_string(value);
    if (got)
        id = json_string_value(value);
    json_decref(root);
    return got;
}

// The plain libwebsockets client: a service thread, a queue of texts guarded
// by a mutex, lws_cancel_service to hand a text over, Jansson to read the reply.
class RawClient {
public:
    bool connect(int port)
    {
        static const struct lws_protocols protocols[] = {
            {"mirel-protocol", &RawClient::callback, 0, 0, 0, nullptr, 0},
            {nullptr, nullptr, 0, 0, 0, nullptr, 0},
        };
        m_context = plainConnect(protocols, this, port);
        if (!m_context)
            return false;
        m_running = true;
        m_thread = std::thread([this] {
            m_tid = threadId();
            while (m_running.load())
                lws_service(m_context, 0);
        });
        std::unique_lock<std::mutex> g(m_lock);
        return m_cv.wait_for(g, std::chrono::seconds(20), [&] { return m_wsi != nullptr; });
    }
    long serviceThread() const { return m_tid.load(); }
    ~RawClient()
    {
        m_running = false;
        if (m_context)
            lws_cancel_service(m_context);
        if (m_thread.joinable())
            m_thread.join();
        if (m_context)
            lws_context_destroy(m_context);
    }
    // Sends a text and waits for the ctrl whose id is the given one.
    bool request(const std::string &text, const std::string &id)
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_out.push_back(text);
        }
        lws_cancel_service(m_context);
        std::unique_lock<std::mutex> g(m_lock);
        return m_cv.wait_for(g, std::chrono::seconds(20), [&] { return m_lastId == id; });
    }

private:
    static int callback(struct lws *wsi, enum lws_callback_reasons reason, void *, void *in, size_t len)
    {
        struct lws_context *ctx = lws_get_context(wsi);
        auto *self = ctx ? static_cast<RawClient *>(lws_context_user(ctx)) : nullptr;
        if (!self)
            return 0;
        switch (reason) {
        case LWS_CALLBACK_CLIENT_ESTABLISHED: {
            std::lock_guard<std::mutex> g(self->m_lock);
            self->m_wsi = wsi;
            self->m_cv.notify_all();
            return 0;
        }
        case LWS_CALLBACK_EVENT_WAIT_CANCELLED: {
            std::lock_guard<std::mutex> g(self->m_lock);
            if (self->m_wsi && !self->m_out.empty())
                lws_callback_on_writable(self->m_wsi);
            return 0;
        }
        case LWS_CALLBACK_CLIENT_WRITEABLE: {
            std::string text;
            bool more;
            {
                std::lock_guard<std::mutex> g(self->m_lock);
                if (self->m_out.empty())
                    return 0;
                text = std::move(self->m_out.front());
                self->m_out.pop_front();
                more = !self->m_out.empty();
            }
            if (!writeText(wsi, text))
                return -1;
            if (more)
                lws_callback_on_writable(wsi);
            return 0;
        }
        case LWS_CALLBACK_CLIENT_RECEIVE: {
            std::string id;
            if (ctrlIdReceived(wsi, self->m_in, in, len, id)) {
                std::lock_guard<std::mutex> g(self->m_lock);
                self->m_lastId = id;
                self->m_cv.notify_all();
            }
            return 0;
        }
        default:
            return 0;
        }
    }

    struct lws_context *m_context = nullptr;
    struct lws *m_wsi = nullptr;
    std::atomic<long> m_tid{0};
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::deque<std::string> m_out;
    std::string m_in;
    std::string m_lastId;
};

// The one-thread libwebsockets client: the thread that asks writes the frame
// and services the connection itself until the reply is read; no hand-over
// between threads at all.
class OneThreadClient {
public:
    bool connect(int port)
    {
        static const struct lws_protocols protocols[] = {
            {"mirel-protocol", &OneThreadClient::callback, 0, 0, 0, nullptr, 0},
            {nullptr, nullptr, 0, 0, 0, nullptr, 0},
        };
        m_context = plainConnect(protocols, this, port);
        if (!m_context)
            return false;
        return serviceUntil([&] { return m_wsi != nullptr; });
    }
    ~OneThreadClient()
    {
        if (m_context)
            lws_context_destroy(m_context);
    }
    bool request(const std::string &text, const std::string &id)
    {
        m_out = text;
        lws_callback_on_writable(m_wsi);
        return serviceUntil([&] { return m_lastId == id; });
    }

private:
    template <class Pred> bool serviceUntil(Pred done)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            lws_service(m_context, 0);
        }
        return true;
    }
    static int callback(struct lws *wsi, enum lws_callback_reasons reason, void *, void *in, size_t len)
    {
        struct lws_context *ctx = lws_get_context(wsi);
        auto *self = ctx ? static_cast<OneThreadClient *>(lws_context_user(ctx)) : nullptr;
        if (!self)
            return 0;
        switch (reason) {
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            self->m_wsi = wsi;
            return 0;
        case LWS_CALLBACK_CLIENT_WRITEABLE: {
            if (self->m_out.empty())
                return 0;
            if (!writeText(wsi, self->m_out))
                return -1;
            self->m_out.clear();
            return 0;
        }
        case LWS_CALLBACK_CLIENT_RECEIVE:
            ctrlIdReceived(wsi, self->m_in, in, len, self->m_lastId);
            return 0;
        default:
            return 0;
        }
    }

    struct lws_context *m_context = nullptr;
    struct lws *m_wsi = nullptr;
    std::string m_out;
    std::string m_in;
    std::string m_lastId;
};

// The frame of our pub, built with Jansson the plain way.
std::string rawPub(const std::string &id, const std::string &topic, const std::string &content)
{
    json_t *o = json_pack("{s:{s:s, s:s, s:b, s:s}}", "pub", "id", id.c_str(), "topic", topic.c_str(), "noecho", 1,
                          "content", content.c_str());
    char *t = json_dumps(o, JSON_COMPACT | JSON_PRESERVE_ORDER);
    std::string s = t;
    free(t);
    json_decref(o);
    return s;
}

// Sends a text through a plain client and waits for the ctrl of that id;
// ends the program when it does not come.
typedef std::function<void(const std::string &, const std::string &)> Ask;

template <class Client> Ask plainAsk(Client &client, const char *name)
{
    return [&client, name](const std::string &text, const std::string &id) {
        if (!client.request(text, id)) {
            fprintf(stderr, "%s: no ctrl for %s\n", name, id.c_str());
            exit(1);
        }
    };
}

// hi, login as the server's demo account alice, and sub to the client's own topic.
void plainSignIn(const Ask &ask, const std::string &n, const std::string &topic)
{
    ask(R"({"hi": {"id": "h)" + n + R"(", "ver": "0.15.14"}})", "h" + n);
    ask(R"({"login": {"id": "l)" + n + R"(", "scheme": "basic", "secret": "YWxpY2U6YWxpY2UtcHc="}})", "l" + n);
    ask(R"({"sub": {"id": "s)" + n + R"(", "topic": ")" + topic + R"("}})", "s" + n);
}

struct Figures {
    double medianUs = 0, p99Us = 0, maxUs = 0, cpuUs = 0, switches = 0;
};

Figures figures(std::vector<double> us, double cpu, double switches)
{
    std::sort(us.begin(), us.end());
    Figures f;
    f.medianUs = us[us.size() / 2];
    f.p99Us = us[size_t(double(us.size()) * 0.99)];
    f.maxUs = us.back();
    f.cpuUs = cpu * 1e6 / double(us.size());
    f.switches = switches / double(us.size());
    return f;
}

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
    sub->topic = kOurTopic;
    sub->get.parts = GetQuery::kDesc;
    if (!request(hi) || !request(login) || !request(sub)) {
        fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    const std::string content = R"({"type":"txt","data":"round trip","data_version":1})";
    const long mainThread = threadId();
    std::set<long> ourThreads, rawThreads, oneThreads{mainThread};
    double oursMain = 0, oursReceiver = 0, oursAll = 0;
    auto ours = [&]() {
        std::vector<double> us;
        us.reserve(size_t(rounds));
        const double main0 = cpuSecondsOf({mainThread}), recv0 = cpuSecondsOf({waiter.tid});
        const double cpu0 = cpuSecondsOf(ourThreads);
        const double sw0 = switchesOf(ourThreads);
        for (int i = 0; i < rounds; ++i) {
            auto pub = std::make_shared<MsgClientPub>();
            pub->topic = kOurTopic;
            pub->content = content;
            const auto t0 = std::chrono::steady_clock::now();
            if (!request(pub)) {
                fprintf(stderr, "no ctrl for round %d\n", i);
                exit(1);
            }
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        oursMain += cpuSecondsOf({mainThread}) - main0;
        oursReceiver += cpuSecondsOf({waiter.tid}) - recv0;
        oursAll += cpuSecondsOf(ourThreads) - cpu0;
        return figures(us, cpuSecondsOf(ourThreads) - cpu0, switchesOf(ourThreads) - sw0);
    };

    // The same rounds asked on the receiver's thread: CPU of all our threads
    // (the main thread only waits for the end of the run).
    double engineReceiver = 0, engineAll = 0;
    auto engine = [&]() {
        const double recv0 = cpuSecondsOf({waiter.tid});
        const double cpu0 = cpuSecondsOf(ourThreads);
        const double sw0 = switchesOf(ourThreads);
        std::vector<double> us = waiter.askRounds(client, rounds, next, content);
        engineReceiver += cpuSecondsOf({waiter.tid}) - recv0;
        engineAll += cpuSecondsOf(ourThreads) - cpu0;
        return figures(us, cpuSecondsOf(ourThreads) - cpu0, switchesOf(ourThreads) - sw0);
    };

    RawClient raw;
    if (!raw.connect(server.port)) {
        fprintf(stderr, "raw client: no connection\n");
        return 1;
    }
    int rawNext = 1000000;
    const Ask rawRequest = plainAsk(raw, "raw client");
    plainSignIn(rawRequest, "1", kRawTopic);
    // Ours: the asking thread, the transport's and the receiver's; the plain
    // client's: the asking thread and its service thread.
    ourThreads = allThreads();
    ourThreads.erase(raw.serviceThread());
    rawThreads = {mainThread, raw.serviceThread()};
    // Rounds of a plain client: a pub with a fresh id each, until its ctrl.
    auto plainRounds = [&](const std::set<long> &threads, int &next, const Ask &ask, const std::string &topic) {
        std::vector<double> us;
        us.reserve(size_t(rounds));
        const double cpu0 = cpuSecondsOf(threads);
        const double sw0 = switchesOf(threads);
        for (int i = 0; i < rounds; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            const std::string id = std::to_string(++next);
            ask(rawPub(id, topic, content), id);
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        return figures(us, cpuSecondsOf(threads) - cpu0, switchesOf(threads) - sw0);
    };
    auto plain = [&]() { return plainRounds(rawThreads, rawNext, rawRequest, kRawTopic); };

    OneThreadClient one;
    if (!one.connect(server.port)) {
        fprintf(stderr, "one-thread client: no connection\n");
        return 1;
    }
    int oneNext = 2000000;
    const Ask oneRequest = plainAsk(one, "one-thread client");
    plainSignIn(oneRequest, "2", kOneTopic);
    auto single = [&]() { return plainRounds(oneThreads, oneNext, oneRequest, kOneTopic); };

    // Alternating halves, so a slow phase of the shared machine hits both.
    Figures a1 = ours(), e1 = engine(), b1 = plain(), c1 = single();
    Figures a2 = ours(), e2 = engine(), b2 = plain(), c2 = single();
    Figures e{(e1.medianUs + e2.medianUs) / 2, std::max(e1.p99Us, e2.p99Us), std::max(e1.maxUs, e2.maxUs),
              (e1.cpuUs + e2.cpuUs) / 2, (e1.switches + e2.switches) / 2};
    Figures c{(c1.medianUs + c2.medianUs) / 2, std::max(c1.p99Us, c2.p99Us), std::max(c1.maxUs, c2.maxUs),
              (c1.cpuUs + c2.cpuUs) / 2, (c1.switches + c2.switches) / 2};
    Figures a{(a1.medianUs + a2.medianUs) / 2, std::max(a1.p99Us, a2.p99Us), std::max(a1.maxUs, a2.maxUs),
              (a1.cpuUs + a2.cpuUs) / 2, (a1.switches + a2.switches) / 2};
    Figures b{(b1.medianUs + b2.medianUs) / 2, std::max(b1.p99Us, b2.p99Us), std::max(b1.maxUs, b2.maxUs),
              (b1.cpuUs + b2.cpuUs) / 2, (b1.switches + b2.switches) / 2};
    printf("transport round trip pub -> ctrl over 2x%d rounds: median %.3f ms, p99 %.3f ms, max %.3f ms, "
           "client CPU %.1f us per round trip\n",
           rounds, a.medianUs / 1000.0, a.p99Us / 1000.0, a.maxUs / 1000.0, a.cpuUs);
    printf("plain libwebsockets client, same frames and server:  median %.3f ms, p99 %.3f ms, max %.3f ms, "
           "client CPU %.1f us per round trip\n",
           b.medianUs / 1000.0, b.p99Us / 1000.0, b.maxUs / 1000.0, b.cpuUs);
    printf("one-thread libwebsockets client, same frames and server: median %.3f ms, p99 %.3f ms, max %.3f ms, "
           "client CPU %.1f us per round trip\n",
           c.medianUs / 1000.0, c.p99Us / 1000.0, c.maxUs / 1000.0, c.cpuUs);
    printf("our client's CPU per round trip by thread: asking %.1f us, transport %.1f us, receiver %.1f us\n",
           oursMain * 1e6 / (2.0 * rounds), (oursAll - oursMain - oursReceiver) * 1e6 / (2.0 * rounds),
           oursReceiver * 1e6 / (2.0 * rounds));
    printf("asked on the receiver's thread (as the protocol engine asks): median %.3f ms, p99 %.3f ms, max %.3f ms, "
           "client CPU %.1f us per round trip (transport %.1f us, receiver %.1f us)\n",
           e.medianUs / 1000.0, e.p99Us / 1000.0, e.maxUs / 1000.0, e.cpuUs,
           (engineAll - engineReceiver) * 1e6 / (2.0 * rounds), engineReceiver * 1e6 / (2.0 * rounds));
    printf("context switches per round trip: ours %.2f, asked on the receiver's thread %.2f, plain client %.2f, "
           "one-thread client %.2f\n",
           a.switches, e.switches, b.switches, c.switches);
    printf("ratio round trip median: %.2f (against the one-thread client %.2f)\n", a.medianUs / b.medianUs,
           a.medianUs / c.medianUs);
    printf("ratio client CPU per round trip: %.2f (against the one-thread client %.2f)\n", a.cpuUs / b.cpuUs,
           a.cpuUs / c.cpuUs);
    printf("ratio asked on the receiver's thread, round trip median: %.2f (against the one-thread client %.2f)\n",
           e.medianUs / b.medianUs, e.medianUs / c.medianUs);
    printf("ratio asked on the receiver's thread, client CPU per round trip: %.2f (against the one-thread client "
           "%.2f)\n",
           e.cpuUs / b.cpuUs, e.cpuUs / c.cpuUs);
    client.setReceiver(nullptr);
    client.clear();
    client.stop();
    return 0;
}
