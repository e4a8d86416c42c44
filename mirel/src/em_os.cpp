#include "em_os.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <thread>

#if defined(__linux__)
#include <linux/futex.h>
#endif
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

namespace em {
namespace engine {

namespace {

// Replaced only while no other thread allocates (at start-up); atomic so
// that a late replacement is at least not a data race.
struct AllocHooks {
    std::atomic<EMMallocFunc> m{::malloc};
    std::atomic<EMReallocFunc> r{::realloc};
    std::atomic<EMFreeFunc> f{::free};
};

AllocHooks &hooks()
{
    static AllocHooks h;
    return h;
}

} // namespace

void emSetAllocHooks(EMMallocFunc m, EMReallocFunc r, EMFreeFunc f)
{
    // Only a complete set replaces the hooks, so memory is never freed by a
    // function that did not allocate it.
    if (!m || !r || !f)
        return;
    hooks().m.store(m);
    hooks().r.store(r);
    hooks().f.store(f);
}

void *emMalloc(size_t size)
{
    return hooks().m.load(std::memory_order_relaxed)(size);
}

void *emRealloc(void *p, size_t size)
{
    return hooks().r.load(std::memory_order_relaxed)(p, size);
}

void emFree(void *p)
{
    hooks().f.load(std::memory_order_relaxed)(p);
}

char *emStrdup(const char *text)
{
    if (!text)
        return nullptr;
    size_t n = std::strlen(text) + 1;
    char *copy = static_cast<char *>(emMalloc(n));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

struct EMHandle {
    virtual ~EMHandle() = default;
};

namespace {

struct MutexRec : EMHandle {
    std::recursive_mutex mutex;
};

#if defined(__linux__)
// The event is one word the waiter sleeps on in the kernel (a futex). The
// mutex and condition variable it replaces cost every wake-up more: the
// woken thread takes the event's mutex again, and glibc marks a mutex taken
// back after a condition wait as contended, so its release makes one more
// system call although nobody waits for it. A worker that sleeps between
// every two messages (a reply it waits for from the network) paid that on
// each message.
struct EventRec : EMHandle {
    std::atomic<int> signalled{0};
    std::atomic<int> waiters{0};
};
#else
struct EventRec : EMHandle {
    std::mutex mutex;
    std::condition_variable cond;
    bool signalled = false;
};
#endif

} // namespace

EMMutexHandle emMutexCreate()
{
    return new (std::nothrow) MutexRec;
}

void emMutexLock(EMMutexHandle m)
{
    if (m)
        static_cast<MutexRec *>(m)->mutex.lock();
}

void emMutexUnlock(EMMutexHandle m)
{
    if (m)
        static_cast<MutexRec *>(m)->mutex.unlock();
}

EMEventHandle emEventCreate()
{
    return new (std::nothrow) EventRec;
}

#if defined(__linux__)
void emEventSet(EMEventHandle e)
{
    if (!e)
        return;
    auto *ev = static_cast<EventRec *>(e);
    // Both sides use sequentially consistent order: either this load sees the
    // waiter counted, or the waiter's exchange sees the event set.
    ev->signalled.store(1);
    if (ev->waiters.load() > 0)
        syscall(SYS_futex, &ev->signalled, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

int emEventWait(EMEventHandle e, EMMutexHandle m, int64_t ms)
{
    if (!e)
        return -2;
    auto *ev = static_cast<EventRec *>(e);
    if (m)
        emMutexUnlock(m);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
    int result = -1;
    ev->waiters.fetch_add(1);
    for (;;) {
        if (ev->signalled.exchange(0) != 0) {
            result = 0; // auto-reset: one wait consumes one signal
            break;
        }
        const auto left = until - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            break;
        const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        struct timespec ts;
        ts.tv_sec = time_t(ns / 1000000000);
        ts.tv_nsec = long(ns % 1000000000);
        // Returns at once when the event was set since the exchange above;
        // a wake-up, a signal or the time-out all lead back to the checks.
        syscall(SYS_futex, &ev->signalled, FUTEX_WAIT_PRIVATE, 0, &ts, nullptr, 0);
    }
    ev->waiters.fetch_sub(1);
    if (m)
        emMutexLock(m);
    return result;
}
#else
void emEventSet(EMEventHandle e)
{
    if (!e)
        return;
    auto *ev = static_cast<EventRec *>(e);
    {
        std::lock_guard<std::mutex> lock(ev->mutex);
        ev->signalled = true;
    }
    ev->cond.notify_one();
}

int emEventWait(EMEventHandle e, EMMutexHandle m, int64_t ms)
{
    if (!e)
        return -2;
    auto *ev = static_cast<EventRec *>(e);
    if (m)
        emMutexUnlock(m);
    int result;
    {
        std::unique_lock<std::mutex> lock(ev->mutex);
        if (ms < 0)
            ms = 0;
        bool got = ev->cond.wait_for(lock, std::chrono::milliseconds(ms),
                                     [ev] { return ev->signalled; });
        if (got) {
            ev->signalled = false;  // auto-reset: one wait consumes one signal
            result = 0;
        } else {
            result = -1;
        }
    }
    if (m)
        emMutexLock(m);
    return result;
}
#endif

void emHandleClose(EMHandle *h)
{
    delete h;
}

struct EMThreadHandleRec {
    std::thread thread;
};

namespace {

struct ThreadStart {
    EMThreadEntry entry;
    void *arg;
};

void threadTrampoline(ThreadStart *start)
{
    EMThreadEntry entry = start->entry;
    void *arg = start->arg;
    entry(arg);
    emFree(start);
}

} // namespace

int emThreadCreate(EMThreadHandle *out, EMThreadEntry entry, void *arg)
{
    if (!out || !entry)
        return 1;
    auto *start = static_cast<ThreadStart *>(emMalloc(sizeof(ThreadStart)));
    if (!start)
        return 1;
    start->entry = entry;
    start->arg = arg;
    auto *h = new (std::nothrow) EMThreadHandleRec;
    if (!h) {
        emFree(start);
        return 1;
    }
    try {
        h->thread = std::thread(threadTrampoline, start);
    } catch (...) {
        delete h;
        emFree(start);
        return 1;
    }
    *out = h;
    return 0;
}

void emThreadJoin(EMThreadHandle h)
{
    if (!h)
        return;
    if (h->thread.joinable()) {
        // A thread cannot wait for itself; let it end on its own instead of
        // aborting the process.
        if (h->thread.get_id() == std::this_thread::get_id())
            h->thread.detach();
        else
            h->thread.join();
    }
    delete h;
}

unsigned long emThreadShortId()
{
    return static_cast<unsigned long>(::syscall(SYS_gettid)) & 0xffffUL;
}

void emSleep(int64_t ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint64_t emNowMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void emWallClock(int64_t *seconds, int64_t *microseconds)
{
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    if (seconds)
        *seconds = tv.tv_sec;
    if (microseconds)
        *microseconds = tv.tv_usec;
}

int emFileExists(const char *path)
{
    if (!path)
        return -1;
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return -1;
    std::fclose(f);
    return 0;
}

} // namespace engine
} // namespace em
