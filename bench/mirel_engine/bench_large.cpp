// bench_mirel_large [messages] [bytes]
//   Memory of the messaging engine per large received message: a member of a
//   joined conversation sends `messages` text messages of `bytes` each
//   (default 5 of 15 MB, under the 16 MB frame limit), one after the other.
//   For each: the peak resident size while it is received, stored and
//   delivered, over the resident size before it, as a multiple of the
//   message's size (target <= 3x); and what stays resident once it has been
//   delivered and the engine is idle again (target: nothing of it).
// The handler keeps nothing of the messages. Needs vym-devserver beside it.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine_fixture.h"

using namespace em::engine;

namespace {

// Counts what arrives; keeps nothing of it.
class Counter : public IEMEventHandler {
public:
    void onLoginSucceed() override { ++logins; }
    void onJoinConversationSucceed(EMConversationInfo &) override { ++joins; }
    void onMessageReciveData(EMMessageBody &m) override
    {
        lastSize = m.content.size();
        ++received;
    }
    void onAllMessagesReceived(EMMessagesReceived &) override { ++batches; }
    std::atomic<int> logins{0}, joins{0}, received{0}, batches{0};
    std::atomic<size_t> lastSize{0};
};

long statusKb(const char *key)
{
    FILE *f = fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long v = -1;
    const size_t n = strlen(key);
    while (fgets(line, sizeof line, f))
        if (!strncmp(line, key, n))
            v = atol(line + n);
    fclose(f);
    return v;
}

// The peak resident size starts again from the current one.
void resetPeak()
{
    FILE *f = fopen("/proc/self/clear_refs", "w");
    if (f) {
        fputs("5", f);
        fclose(f);
    }
}

template <class P> bool waitFor(P pred, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const int messages = argc > 1 ? atoi(argv[1]) : 5;
    const long bytes = argc > 2 ? atol(argv[2]) : 15L * 1000 * 1000;
    if (!getenv("VYM_BIN_DIR")) {
        char self[4096];
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) {
            self[n] = 0;
            std::string dir(self);
            setenv("VYM_BIN_DIR", dir.substr(0, dir.rfind('/')).c_str(), 1);
        }
    }
    vymtest::DevServer server;
    if (!server.start({}, 900)) {
        fprintf(stderr, "cannot start vym-devserver\n");
        return 1;
    }
    Counter counter;
    IEMEngine *engine = createEMEngine();
    const std::string dir = vymtest::freshDataDir("bench-large");
    engine->initialize(dir.c_str(), nullptr);
    engine->registerEventHandler(&counter);
    engine->anonymousLogin("127.0.0.1", server.port, "Bench", "1");
    if (!waitFor([&] { return counter.logins > 0; }, 30000)) {
        fprintf(stderr, "no sign-in\n");
        return 1;
    }
    const char *group = "grpLarge";
    server.cmd(std::string("history ") + group + " 1");
    engine->joinNewConversation(group);
    if (!waitFor([&] { return counter.batches > 0; }, 30000)) {
        fprintf(stderr, "no join\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long start = statusKb("VmRSS:");
    printf("large messages: %d of %ld bytes; resident before the first: %.1f MB\n", messages, bytes, start / 1024.0);
    double worstPeak = 0, lastHeld = 0;
    for (int i = 0; i < messages; ++i) {
        const long before = statusKb("VmRSS:");
        resetPeak();
        const int got = counter.received;
        const std::string reply =
            server.cmd(std::string("saybig ") + group + " usrBob " + std::to_string(bytes), 120000);
        if (reply.rfind("ok", 0) != 0 || !waitFor([&] { return counter.received > got; }, 120000)) {
            fprintf(stderr, "message %d not delivered (%s)\n", i + 1, reply.c_str());
            return 1;
        }
        // Idle again: the store and the notifier are done with it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const long peak = statusKb("VmHWM:");
        const long after = statusKb("VmRSS:");
        const double peakX = (peak - before) * 1024.0 / bytes;
        const double heldMb = (after - start) / 1024.0;
        worstPeak = std::max(worstPeak, peakX);
        lastHeld = heldMb;
        printf("  message %d: delivered %zu bytes; peak %.1f MB over the %.1f MB before = %.2fx the message; "
               "resident after: %.1f MB over the start\n",
               i + 1, size_t(counter.lastSize), (peak - before) / 1024.0, before / 1024.0, peakX, heldMb);
    }
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const long end = statusKb("VmRSS:");
    printf("worst peak %.2fx the message (target <= 3x); held after the last (+1.5 s): %.1f MB, "
           "+5 s: %.1f MB (target: none of the messages, i.e. well under one message)\n",
           worstPeak, lastHeld, (end - start) / 1024.0);
    engine->logout();
    engine->unregisterEventHandler(nullptr);
    engine->release();
    deleteEMEngine(engine);
    return 0;
}
