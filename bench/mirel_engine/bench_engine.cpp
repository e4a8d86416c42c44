// bench_mirel_engine history [rounds]  - a 48-message history batch: from the
//                                        join to "all messages received"
// bench_mirel_engine idle [seconds]    - CPU of a signed-in, joined engine
//                                        doing nothing (default 60 s)
// Needs vym-devserver beside it (or VYM_BIN_DIR naming its folder).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "em_os.h"
#include "engine_fixture.h"

using namespace em::engine;

namespace {

struct Bench {
    vymtest::DevServer server;
    vymtest::Recorder rec;
    IEMEngine *engine = nullptr;

    bool setUp()
    {
        if (!getenv("VYM_BIN_DIR")) {
            char self[4096];
            ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
            if (n > 0) {
                self[n] = 0;
                std::string dir(self);
                setenv("VYM_BIN_DIR", dir.substr(0, dir.rfind('/')).c_str(), 1);
            }
        }
        if (!server.start({}, 600)) {
            fprintf(stderr, "cannot start vym-devserver\n");
            return false;
        }
        engine = createEMEngine();
        const std::string dir = vymtest::freshDataDir("bench-engine");
        engine->setLog(EM_LOG_LEVEL_MESSAGE, dir.c_str(), "mirel", 20971520);
        engine->enableLog(true);
        engine->initialize(dir.c_str(), nullptr);
        engine->setConsoleLog(EM_LOG_LEVEL_FATAL);
        engine->registerEventHandler(&rec);
        engine->anonymousLogin("127.0.0.1", server.port, "Bench", "1");
        return rec.waitFor([&] { return rec.logins >= 1; });
    }

    ~Bench()
    {
        if (engine) {
            engine->logout();
            engine->unregisterEventHandler(nullptr);
            engine->release();
            deleteEMEngine(engine);
        }
    }
};

double cpuSeconds()
{
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

int history(int rounds)
{
    Bench b;
    if (!b.setUp())
        return 1;
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const std::string group = "grpBench" + std::to_string(i);
        b.server.cmd("history " + group + " 48");
        const size_t batches = b.rec.locked([&] { return b.rec.batches.size(); });
        const uint64_t start = emNowMs();
        b.engine->joinNewConversation(group.c_str());
        if (!b.rec.waitFor([&] { return b.rec.batches.size() > batches; }, 30000)) {
            fprintf(stderr, "round %d: no batch end\n", i);
            return 1;
        }
        ms.push_back(double(emNowMs() - start));
        if (b.engine->getConversationMessageCount(group.c_str()) != 48) {
            fprintf(stderr, "round %d: %d rows stored\n", i, b.engine->getConversationMessageCount(group.c_str()));
            return 1;
        }
    }
    std::sort(ms.begin(), ms.end());
    printf("history batch of 48 (join to all messages received, stored): rounds %d, median %.1f ms, p90 %.1f ms, "
           "max %.1f ms (target < 100 ms)\n",
           rounds, ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 9 / 10)], ms.back());
    return 0;
}

int idle(int seconds)
{
    Bench b;
    if (!b.setUp())
        return 1;
    b.engine->joinNewConversation("grpIdle");
    b.rec.waitFor([&] { return !b.rec.joins.empty(); });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double c0 = cpuSeconds();
    const uint64_t t0 = emNowMs();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = cpuSeconds() - c0;
    const double wall = (emNowMs() - t0) / 1000.0;
    printf("idle signed-in engine: %.3f s CPU over %.1f s = %.2f %% of one core (target < 1 %%)\n", cpu, wall,
           100.0 * cpu / wall);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string what = argc > 1 ? argv[1] : "history";
    if (what == "history")
        return history(argc > 2 ? atoi(argv[2]) : 20);
    if (what == "idle")
        return idle(argc > 2 ? atoi(argv[2]) : 60);
    fprintf(stderr, "usage: %s history [rounds] | idle [seconds]\n", argv[0]);
    return 2;
}
