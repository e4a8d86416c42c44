// bench_mirel_engine history [rounds]  - a 48-message history batch: from the
//                                        join to "all messages received"
// bench_mirel_engine idle [seconds]    - CPU of a signed-in, joined engine
//                                        doing nothing (default 60 s)
// Needs vym-devserver beside it (or VYM_BIN_DIR naming its folder).
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "em_os.h"
#include "engine_fixture.h"

using namespace em::engine;

namespace {

// Measures a running messaging engine against a development server: the time for a joined
// conversation's 48 messages to arrive, and the CPU time and wake-ups an engine costs while
// nothing happens. Each mode builds one Bench, whose setUp starts the server, creates the engine
// and waits for the sign-in, and whose destructor shuts the engine down. The engine reports to the
// recorder, so a mode triggers something and then waits on what the recorder has collected. The
// idle mode works from differences between two readings of the kernel's counters.
struct Bench {
    vymtest::DevServer server;
    vymtest::Recorder rec;
    IEMEngine *engine = nullptr;

    bool setUp()
    {
        // A value set by the caller is left alone. readlink writes no terminating zero, hence the
        // spare byte and self[n] = 0; a binary at /opt/b/bench gives /opt/b.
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
        // The recorder is registered before the sign-in starts, so the login event awaited below
        // cannot be missed.
        engine->registerEventHandler(&rec);
        engine->anonymousLogin("127.0.0.1", server.port, "Bench", "1");
        return rec.waitFor([&] { return rec.logins >= 1; });
    }

    ~Bench()
    {
        // Still null when the server did not start. This body runs before the members are
        // destroyed, so rec exists for as long as the engine is shutting down.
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
    // RUSAGE_SELF adds up the threads of this process and leaves child processes out. 1 s 250000
    // us of user time plus 50000 us of system time gives 1.3.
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
        // Taken before the join: a fast batch counted in here would leave the wait below looking
        // for one more until its 30 s ran out.
        const size_t batches = b.rec.locked([&] { return b.rec.batches.size(); });
        const uint64_t start = emNowMs();
        b.engine->joinNewConversation(group.c_str());
        if (!b.rec.waitFor([&] { return b.rec.batches.size() > batches; }, 30000)) {
            fprintf(stderr, "round %d: no batch end\n", i);
            return 1;
        }
        ms.push_back(double(emNowMs() - start));
        // The time is already recorded, so this check adds nothing to it. It fails the run when
        // the batch was announced but the store does not hold its 48 rows.
        if (b.engine->getConversationMessageCount(group.c_str()) != 48) {
            fprintf(stderr, "round %d: %d rows stored\n", i, b.engine->getConversationMessageCount(group.c_str()));
            return 1;
        }
    }
    std::sort(ms.begin(), ms.end());
    // With the times sorted, 20 rounds use index 10 for the median, 18 for p90 and 19 for the
    // maximum.
    printf("history batch of 48 (join to all messages received, stored): rounds %d, median %.1f ms, p90 %.1f ms, "
           "max %.1f ms (target < 100 ms)\n",
           rounds, ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 9 / 10)], ms.back());
    return 0;
}

// Per thread of this process: CPU ticks (1/100 s) and how often it went to
// sleep by itself (voluntary context switches, one per wake-up of a thread
// that waits for something).
struct ThreadUse {
    long ticks = 0;
    long wakes = 0;
};

std::map<int, ThreadUse> threadUse()
{
    std::map<int, ThreadUse> out;
    DIR *d = opendir("/proc/self/task");
    if (!d)
        return out;
    while (struct dirent *e = readdir(d)) {
        // The entries "." and ".." convert to 0 and are skipped.
        const int tid = atoi(e->d_name);
        if (tid <= 0)
            continue;
        ThreadUse u;
        char path[64];
        snprintf(path, sizeof path, "/proc/self/task/%d/stat", tid);
        if (FILE *f = fopen(path, "r")) {
            char buf[1024];
            const size_t n = fread(buf, 1, sizeof buf - 1, f);
            buf[n] = 0;
            fclose(f);
            // Fields after the command's closing parenthesis: state is the
            // 3rd, utime the 14th, stime the 15th.
            if (const char *p = strrchr(buf, ')')) {
                long field[16] = {0};
                int i = 3;
                // The last parenthesis is searched for because a thread's name may itself contain
                // spaces or parentheses. p + 2 steps over ") " onto field 3, the state letter,
                // which is not parsed; each further space moves on one field until 15 is read.
                for (const char *q = p + 2; *q && i <= 15; ++i) {
                    if (i >= 4)
                        field[i] = strtol(q, nullptr, 10);
                    q = strchr(q, ' ');
                    if (!q)
                        break;
                    ++q;
                }
                u.ticks = field[14] + field[15];
            }
        }
        snprintf(path, sizeof path, "/proc/self/task/%d/status", tid);
        if (FILE *f = fopen(path, "r")) {
            char line[256];
            // The 24 characters include the colon and are compared from the start of the line, so
            // the nonvoluntary count does not match.
            while (fgets(line, sizeof line, f))
                if (!strncmp(line, "voluntary_ctxt_switches:", 24))
                    u.wakes = atol(line + 24);
            fclose(f);
        }
        out[tid] = u;
    }
    closedir(d);
    return out;
}

int idle(int seconds)
{
    Bench b;
    if (!b.setUp())
        return 1;
    b.engine->joinNewConversation("grpIdle");
    b.rec.waitFor([&] { return !b.rec.joins.empty(); });
    // Lets the work of joining die down before the first reading.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::map<int, ThreadUse> before = threadUse();
    // The CPU readings lie inside the two thread listings, so walking /proc is not part of the CPU
    // total.
    const double c0 = cpuSeconds();
    const uint64_t t0 = emNowMs();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = cpuSeconds() - c0;
    const double wall = (emNowMs() - t0) / 1000.0;
    const std::map<int, ThreadUse> after = threadUse();
    printf("idle signed-in engine: %.3f s CPU over %.1f s = %.3f %% of one core (target < 0.2 %%)\n", cpu, wall,
           100.0 * cpu / wall);
    // The measuring thread itself wakes once, at the end of its sleep.
    long wakes = 0;
    for (const auto &t : after) {
        // A thread started during the window has no earlier entry and counts from zero. One that
        // ended in it is missing from the second listing and so from the total.
        const auto b = before.find(t.first);
        const ThreadUse was = b == before.end() ? ThreadUse() : b->second;
        const long w = t.second.wakes - was.wakes;
        wakes += w;
        printf("  thread %d: %ld CPU ticks, %ld wake-ups (%.2f per s)\n", t.first, t.second.ticks - was.ticks, w,
               w / wall);
    }
    printf("all threads: %ld wake-ups over %.1f s (%.2f per s)\n", wakes, wall, wakes / wall);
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
