// How often threads of this process went to sleep by themselves (their
// voluntary context switches, from /proc): a thread that waits for work wakes
// once per such switch, so an idle thread that ticks shows a growing count and
// one that waits for an event shows none.
#pragma once

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vymtest {

inline long wakeUps(long tid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%ld/status", tid);
    FILE *f = std::fopen(path, "r");
    if (!f)
        return -1;
    long n = -1;
    char line[256];
    while (std::fgets(line, sizeof line, f))
        if (!std::strncmp(line, "voluntary_ctxt_switches:", 24))
            n = std::atol(line + 24);
    std::fclose(f);
    return n;
}

inline long currentThreadId() { return static_cast<long>(syscall(SYS_gettid)); }

// Sum over every thread of the process but the calling one.
inline long wakeUpsOfOtherThreads()
{
    long sum = 0;
    const long self = currentThreadId();
    DIR *d = opendir("/proc/self/task");
    if (!d)
        return -1;
    while (struct dirent *e = readdir(d)) {
        const long tid = std::atol(e->d_name);
        if (tid > 0 && tid != self) {
            const long n = wakeUps(tid);
            if (n > 0)
                sum += n;
        }
    }
    closedir(d);
    return sum;
}

} // namespace vymtest
