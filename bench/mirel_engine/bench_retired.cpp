// bench_mirel_retired [messages] [retired bytes]
//   What a received message costs the engine manager (stored and handed to a
//   chat handler, one at a time as live messages come) after a renumbering
//   retired the conversation's rows: once with small retired rows, once with
//   a retired row of `retired bytes` (default 12 MB), in one run. Target: the
//   second within 1.5x of the first. Also the resident size over the run.
// Needs no server: the messages are handed to the manager as the notifier
// would hand them.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine_fixture.h"
#include "msgstore.h"

using namespace em::engine;

namespace {

class Counter : public IEMEventHandler {
public:
    void onMessageReciveData(EMMessageBody &) override { ++received; }
    int received = 0;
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

EMMessageBody message(const std::string &group, int seq, const std::string &text)
{
    EMMessageBody b;
    b.groupId = group;
    b.seq = seq;
    b.from = "usrBob";
    b.time = "2026-12-18T05:00:00Z";
    b.type = 0;
    b.content = "{\"type\":\"txt\",\"data\":\"" + text + "\",\"data_version\":1}";
    return b;
}

// Hands one message to the manager and has it stored and delivered.
void deliver(EMEngineManager *m, EMMessageBody b)
{
    m->onMessageReciveData(b);
    m->onConversationMemberUpdateSuccessed();
}

// Per-message cost in microseconds of `count` live messages after the
// conversation's rows (one of them `big` bytes when big > 0) were retired and
// a first message (its cost in ms in *first) came.
double perMessageUs(EMEngineManager *m, Counter &c, const std::string &group, int count, size_t big, double *first)
{
    for (int i = 1; i <= 3; ++i)
        deliver(m, message(group, i, "before " + std::to_string(i)));
    if (big > 0)
        deliver(m, message(group, 4, std::string(big, 'b')));
    m->store()->retireNumbering(group, {group, "wb" + group});
    const int before = c.received;
    // The first message after the renumbering reads the retired rows once.
    const auto f0 = std::chrono::steady_clock::now();
    deliver(m, message(group, 1, "after 1"));
    const auto f1 = std::chrono::steady_clock::now();
    *first = std::chrono::duration<double, std::milli>(f1 - f0).count();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 2; i <= count + 1; ++i)
        deliver(m, message(group, i, "after " + std::to_string(i)));
    const auto t1 = std::chrono::steady_clock::now();
    if (c.received - before != count + 1) {
        std::fprintf(stderr, "%s: %d of %d stored\n", group.c_str(), c.received - before, count);
        std::exit(1);
    }
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / count;
}

} // namespace

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 500;
    const size_t big = argc > 2 ? size_t(std::atol(argv[2])) : size_t(12) * 1024 * 1024;
    IEMEngine *engine = createEMEngine();
    auto *m = static_cast<EMEngineManager *>(engine);
    const std::string dir = vymtest::freshDataDir("bench-retired");
    engine->initialize(dir.c_str(), nullptr);
    engine->setConsoleLog(EM_LOG_LEVEL_ERROR);
    engine->enableLog(false);
    m->store()->im_sqlite_open();
    Counter c;
    engine->registerEventHandler(&c);
    const long rss0 = statusKb("VmRSS:");
    // Small retired rows first, then a large one; and the small case again,
    // so that a warming cache does not favour either.
    double firstSmall1 = 0, firstLarge = 0, firstSmall2 = 0;
    const double small1 = perMessageUs(m, c, "grpSmallRetired", count, 0, &firstSmall1);
    const double large = perMessageUs(m, c, "grpLargeRetired", count, big, &firstLarge);
    const double small2 = perMessageUs(m, c, "grpSmallAgain", count, 0, &firstSmall2);
    const double small = std::min(small1, small2);
    const long rss1 = statusKb("VmRSS:");
    const long hwm = statusKb("VmHWM:");
    std::printf("messages per case: %d, retired large row: %zu bytes\n", count, big);
    std::printf("per message, small rows retired: %.1f us (runs %.1f, %.1f)\n", small, small1, small2);
    std::printf("per message, a large row retired: %.1f us\n", large);
    std::printf("ratio large/small: %.2f (target <= 1.5)\n", large / small);
    std::printf("first message after the renumbering: %.1f ms small, %.1f ms large (%.1f ms small again)\n",
                firstSmall1, firstLarge, firstSmall2);
    std::printf("resident: %ld kB before, %ld kB after, peak %ld kB\n", rss0, rss1, hwm);
    engine->unregisterEventHandler(nullptr);
    engine->logout();
    engine->release();
    deleteEMEngine(engine);
    const std::string rm = "rm -rf '" + dir + "'";
    if (std::system(rm.c_str()) != 0)
        return 1;
    return large / small <= 1.5 ? 0 : 2;
}
