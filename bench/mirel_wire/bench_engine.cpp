// The protocol engine on loopback: how long a 48-message history batch takes
// from the join request to "all messages received", and how much CPU a
// signed-in engine uses while nothing happens.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"

using namespace em::engine;

namespace {

// Measures a signed-in engine from outside, through its event handler and the CPU time of the
// whole process. Each round prepares a history on the development server, subscribes to that topic
// and waits until the handler has one more batch; afterwards the process sleeps and the CPU time
// it used is set against the wall time. RUSAGE_SELF sums user and system time over all threads of
// this process and leaves out child processes.
double cpuSeconds()
{
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // At least one round is needed, as the median and maximum read from the list of times.
    const int rounds = argc > 1 ? atoi(argv[1]) : 20;
    const int idleSeconds = argc > 2 ? atoi(argv[2]) : 60;
    if (!getenv("VYM_BIN_DIR")) {
        std::string self = argv[0];
        const size_t slash = self.rfind('/');
        // "./bin/bench" gives "./bin", and a bare "bench" gives "."; a folder set by the caller is
        // kept.
        setenv("VYM_BIN_DIR", slash == std::string::npos ? "." : self.substr(0, slash).c_str(), 1);
    }
    vymtest::DevServer server;
    if (!server.start({}, 900))
        return 1;
    vymtest::Handler handler;
    EMWebsocketClient transport;
    // Declared after the handler and the transport whose addresses it is given, so it is destroyed
    // before them.
    EMEngine engine(&transport);
    const std::string folder = "/tmp/vym-bench-engine";
    system(("mkdir -p " + folder).c_str());
    engine.initialize(folder.c_str(), "talveskemrc");
    engine.setConsoleLog(3);
    engine.registerEventHandler(&handler);
    engine.login("127.0.0.1", server.port, "basic", "alice", "alice-pw");
    if (!handler.wait([&] { return handler.logins == 1; })) {
        fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        // A topic of its own for each round, so no round finds messages fetched by an earlier one.
        const std::string group = "grpHistory" + std::to_string(r);
        server.cmd("history " + group + " 48");
        // Taken before subscribing: with 3 batches so far, the round ends when the 4th is there.
        const size_t before = handler.locked([&] { return handler.batches.size(); });
        const auto t0 = std::chrono::steady_clock::now();
        engine.newTopic(group)->subscribe();
        if (!handler.wait([&] { return handler.batches.size() > before; })) {
            fprintf(stderr, "batch %d incomplete\n", r);
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    // The times are sorted, so the last is the maximum; with 20 rounds the median is element 10,
    // the upper of the middle two.
    printf("48-message history batch, join to all received, %d rounds: median %.2f ms, max %.2f ms\n", rounds,
           ms[ms.size() / 2], ms.back());

    const double c0 = cpuSeconds();
    const auto w0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    // Measured, not assumed, because the sleep may last longer than asked. 0.03 s of CPU over 60 s
    // prints as 0.050 %.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    printf("idle signed-in engine over %.0f s: %.3f %% of one core\n", wall, 100.0 * (cpuSeconds() - c0) / wall);
    engine.logout();
    engine.unregisterEventHandler(&handler);
    transport.clear();
    transport.stop();
    return 0;
}
