#include "em_thread.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>

#include "em_log.h"

namespace em {
namespace engine {

namespace {
const char kDefaultTag[] = "[mirel::EMBase]";
// An idle thread without a due tick sleeps until a post, a stop or a timer
// change wakes it: a day stands for "no limit" (and keeps the wait's own
// arithmetic far from overflowing).
const int64_t kIdleWaitMs = 24 * 3600 * 1000;
// Interval between two "queue size" lines.
const uint64_t kQueueReportMs = 60000;
// Looks at the post count (each a yield of the processor) before sleeping.
const int kLookBeforeSleep = 32;
// Longest look before sleeping: a stream's next post comes within a few
// microseconds of the last.
const std::chrono::microseconds kLookFor(20);
// How often a pass of a single message looks before sleeping although the
// last look found nothing.
const unsigned kProbeEvery = 16;
// Quiet time after which a burst's blocks beyond those always kept go back:
// bursts that follow each other closely reuse them (no allocation, no page
// faults of fresh memory per burst); a burst followed by quiet costs one
// wake-up a second later.
const uint64_t kTrimAfterMs = 1000;
} // namespace

namespace {

struct FreeBlock {
    FreeBlock *next;
};

struct Stack {
    FreeBlock *head = nullptr;
    size_t count = 0;
    void push(void *p)
    {
        auto *b = static_cast<FreeBlock *>(p);
        b->next = head;
        head = b;
        ++count;
    }
    void *pop()
    {
        FreeBlock *b = head;
        head = b->next;
        --count;
        return b;
    }
};

// Full stacks shared between threads. Never destroyed: threads may end (and
// hand their blocks back) after static objects are gone at process exit.
struct Depot {
    std::mutex lock;
    std::vector<Stack> stacks;
};

Depot &depot()
{
    static Depot *d = new Depot;
    return *d;
}

void releaseStack(Stack &s)
{
    while (s.count)
        ::operator delete(s.pop());
}

void toDepot(Stack &s)
{
    if (!s.count)
        return;
    Depot &d = depot();
    {
        std::lock_guard<std::mutex> g(d.lock);
        if (d.stacks.size() < EMMsgPool::kMaxStacks) {
            d.stacks.push_back(s);
            s = Stack();
            return;
        }
    }
    releaseStack(s);
}

struct ThreadCache {
    Stack taking;  // blocks this thread hands out
    Stack giving;  // blocks freed on this thread, traded when full
    ~ThreadCache()
    {
        toDepot(taking);
        toDepot(giving);
    }
};

thread_local ThreadCache t_cache;

} // namespace

void *EMMsgPool::take()
{
    ThreadCache &c = t_cache;
    if (!c.taking.count) {
        if (c.giving.count) {
            std::swap(c.taking, c.giving);
        } else {
            Depot &d = depot();
            std::lock_guard<std::mutex> g(d.lock);
            if (!d.stacks.empty()) {
                c.taking = d.stacks.back();
                d.stacks.pop_back();
            }
        }
        if (!c.taking.count)
            return ::operator new(kBlock);
    }
    return c.taking.pop();
}

void EMMsgPool::give(void *p)
{
    ThreadCache &c = t_cache;
    c.giving.push(p);
    if (c.giving.count >= kBatch)
        toDepot(c.giving);
}

EMThread::BlockStore::~BlockStore()
{
    release(head);
}

void EMThread::BlockStore::release(void *list)
{
    while (list) {
        void *p = list;
        list = *static_cast<void **>(p);
        ::operator delete(p);
    }
}

void *EMThread::BlockStore::trim()
{
    if (count <= kKeptBlocks)
        return nullptr;
    void *last = head;
    for (size_t i = 1; i < kKeptBlocks; ++i)
        last = *static_cast<void **>(last);
    void *extra = *static_cast<void **>(last);
    *static_cast<void **>(last) = nullptr;
    count = kKeptBlocks;
    return extra;
}

void *EMThread::BlockStore::take(size_t bytes)
{
    if (!blockSize)
        blockSize = bytes;
    if (bytes != blockSize || !head)
        return ::operator new(bytes);
    void *p = head;
    head = *static_cast<void **>(p);
    --count;
    return p;
}

void EMThread::BlockStore::give(void *p, size_t bytes)
{
    if (bytes != blockSize || bytes < sizeof(void *)) {
        ::operator delete(p);
        return;
    }
    *static_cast<void **>(p) = head;
    head = p;
    ++count;
}

EMBase::EMBase()
{
    // Every message object is an EMBase: a plain copy, not a formatted print.
    static_assert(sizeof(kDefaultTag) <= sizeof(m_tag), "the default tag fits");
    std::memcpy(m_tag, kDefaultTag, sizeof(kDefaultTag));
}

void EMBase::setTag(const char *name)
{
    if (!name) {
        std::snprintf(m_tag, sizeof(m_tag), "%s", kDefaultTag);
        return;
    }
    // "[" + name + "]", cut to the 63 characters the buffer holds.
    size_t n = 0;
    m_tag[n++] = '[';
    for (const char *p = name; *p && n < sizeof(m_tag) - 2; ++p)
        m_tag[n++] = *p;
    m_tag[n++] = ']';
    m_tag[n] = '\0';
}

#define EM_BASE_LOG(method, flag)                          \
    void EMBase::method(const char *format, ...) const     \
    {                                                      \
        va_list args;                                      \
        va_start(args, format);                            \
        emLogV(m_tag, flag, format, args);                 \
        va_end(args);                                      \
    }

EM_BASE_LOG(logDebug, EM_LOG_FLAG_DEBUG)
EM_BASE_LOG(logMessage, EM_LOG_FLAG_MESSAGE)
EM_BASE_LOG(logWarning, EM_LOG_FLAG_WARNING)
EM_BASE_LOG(logError, EM_LOG_FLAG_ERROR)

EMThread::EMThread()
    : m_lock(emMutexCreate()), m_wake(emEventCreate())
{
    char name[64];
    std::snprintf(name, sizeof(name), "[mirel::EMThread_%p]", static_cast<void *>(this));
    setTag(name);
}

EMThread::~EMThread()
{
    stop();
    emHandleClose(m_lock);
    emHandleClose(m_wake);
}

int EMThread::start()
{
    emMutexLock(m_lock);
    if (m_thread) {
        emMutexUnlock(m_lock);
        return 1;
    }
    EMThreadHandle handle = nullptr;
    int ret = emThreadCreate(&handle, &EMThread::threadEntry, this);
    if (ret != 0) {
        emMutexUnlock(m_lock);
        logError("%s: create thread failure. ret: %d", "em::engine::EMThread::start", ret);
        return 1;
    }
    m_thread = handle;
    emMutexUnlock(m_lock);
    logMessage("%s: create thread succeed", "em::engine::EMThread::start");
    return 0;
}

bool EMThread::isStarted()
{
    emMutexLock(m_lock);
    bool running = m_thread != nullptr;
    emMutexUnlock(m_lock);
    return running;
}

void EMThread::stop()
{
    emMutexLock(m_lock);
    EMThreadHandle handle = m_thread;
    if (!handle) {
        emMutexUnlock(m_lock);
        return;
    }
    m_queue.push_back(Entry{EM_MSG_END, EMThreadMsgPtr(), EMObjectPtr(), EMObjectPtr()});
    emEventSet(m_wake);
    emMutexUnlock(m_lock);

    logMessage("%s: before wait for thread", "em::engine::EMThread::stop");
    emThreadJoin(handle);
    logMessage("%s: after wait for thread", "em::engine::EMThread::stop");

    emMutexLock(m_lock);
    m_thread = nullptr;
    emMutexUnlock(m_lock);
}

void EMThread::postMsg(EMThreadMsgPtr msg)
{
    if (!msg)
        return;
    const int id = msg->id;
    queueEntry(Entry{id, std::move(msg), EMObjectPtr(), EMObjectPtr()});
}

void EMThread::postMsg(int id, EMObjectPtr payload, EMObjectPtr payload2)
{
    queueEntry(Entry{id, EMThreadMsgPtr(), std::move(payload), std::move(payload2)});
}

void EMThread::queueEntry(Entry &&entry)
{
    emMutexLock(m_lock);
    if (!m_thread) {
        emMutexUnlock(m_lock);
        logMessage("%s: thread not start, ignore msgid: %d", "em::engine::EMThread::postMsg",
                   entry.id);
        return;
    }
    m_queue.push_back(std::move(entry));
    m_posts.store(m_posts.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    // A loop that is not waiting looks at the queue before it waits again;
    // a waiting one is woken by the first post only (it takes all of them).
    const bool wake = m_waiting;
    m_waiting = false;
    emMutexUnlock(m_lock);
    if (wake)
        emEventSet(m_wake);
}

void EMThread::setTimer(int ms)
{
    logMessage("%s: %d ms", "em::engine::EMThread::setTimer", ms);
    m_period.store(ms < 0 ? 0 : ms);
    // A running loop may be waiting for the old period; let it recompute.
    emEventSet(m_wake);
}

void EMThread::setTimerArmed(bool armed)
{
    if (m_armed.exchange(armed) == armed || !armed)
        return;
    // A loop asleep for the idle wait must start ticking now.
    emEventSet(m_wake);
}

void EMThread::dropFirstMsg()
{
    emMutexLock(m_lock);
    // The oldest is the first taken one the loop has not claimed yet, else
    // the head of the queue.
    size_t next = m_takenNext.load();
    while (next < m_takenCount && !m_takenNext.compare_exchange_weak(next, next + 1)) {
    }
    if (next < m_takenCount) {
        m_taken[next].msg.reset();
        m_taken[next].payload.reset();
        m_taken[next].payload2.reset();
    } else if (!m_queue.empty())
        m_queue.pop_front();
    emMutexUnlock(m_lock);
}

void EMThread::process(EMThreadMsgPtr msg)
{
    if (msg->id == EM_MSG_TIMER)
        logMessage("%s: recv EM_MSG_TIMER", "em::engine::EMThread::process");
    else
        logMessage("%s: unknown msg: 0x%x", "em::engine::EMThread::process", msg->id);
}

size_t EMThread::queueSize()
{
    emMutexLock(m_lock);
    const size_t next = m_takenNext.load();
    const size_t n = m_queue.size() + (next < m_takenCount ? m_takenCount - next : 0);
    emMutexUnlock(m_lock);
    return n;
}

// An exception escaping a handler would end the whole process; it costs the
// one message instead.
// The message is handed on, not copied: no reference count traffic per message.
void EMThread::processGuarded(EMThreadMsgPtr msg)
{
    const int id = msg->id;
    try {
        process(std::move(msg));
    } catch (const std::exception &e) {
        logError("%s: msg 0x%x failed: %s", "em::engine::EMThread::runloop", id, e.what());
    } catch (...) {
        logError("%s: msg 0x%x failed", "em::engine::EMThread::runloop", id);
    }
}

void EMThread::threadEntry(void *arg)
{
    static_cast<EMThread *>(arg)->runloop();
}

void EMThread::runloop()
{
    // The report time is kept across restarts: a new thread reports its queue
    // on its first pass, then once a minute.
    m_lastTick = emNowMs();
    emMutexLock(m_lock);
    for (;;) {
        // Every message queued when the pass begins is handled in this pass,
        // so a burst of posts never waits a timer period per message; posts
        // made meanwhile wait for the next pass, which keeps the tick due.
        // They are taken out in one go (the queue is locked once per pass:
        // here, together with the check before waiting below) and stay
        // visible to dropFirstMsg until handled.
        const size_t noted = m_queue.size();
        const uint64_t postsTaken = m_posts.load(std::memory_order_relaxed);
        m_taken.clear();
        m_taken.swap(m_queue);
        const size_t count = m_taken.size();
        m_takenCount = count;
        if (count)
            m_lastBusy = emNowMs();
        m_takenNext.store(0);
        emMutexUnlock(m_lock);
        for (;;) {
            const size_t i = m_takenNext.fetch_add(1);
            if (i >= count)
                break;
            Entry &entry = m_taken[i];
            if (entry.id == EM_MSG_END) {
                // What was queued behind the end message stays queued, in
                // order, for the next start.
                emMutexLock(m_lock);
                const size_t from = std::min(m_takenNext.load(), count);
                m_queue.insert(m_queue.begin(), std::make_move_iterator(m_taken.begin() + from),
                               std::make_move_iterator(m_taken.begin() + count));
                m_taken.clear();
                m_takenCount = 0;
                m_takenNext.store(0);
                void *extra = m_blocks.trim();
                emMutexUnlock(m_lock);
                BlockStore::release(extra);
                return;
            }
            // The message is made here, on this thread, and (unless the
            // handler keeps it) freed here: its room comes from and goes back
            // to this thread's own stack of the pool.
            if (entry.msg) {
                // Moved out of the entry: left there, the message would be
                // freed only when the next pass clears the taken entries,
                // under the lock every poster waits for.
                processGuarded(std::move(entry.msg));
            } else
                processGuarded(EMThreadMsg::create(entry.id, std::move(entry.payload), std::move(entry.payload2)));
        }

        uint64_t now = emNowMs();
        if (now - m_lastQueueReport > kQueueReportMs) {
            logMessage("%s: queue size: %d", "em::engine::EMThread::runloop",
                       static_cast<int>(noted));
            m_lastQueueReport = now;
        }

        int period = m_armed.load() ? m_period.load() : 0;
        int64_t wait = kIdleWaitMs;
        if (period > 0) {
            if (now - m_lastTick >= static_cast<uint64_t>(period)) {
                m_lastTick = now;
                processGuarded(EMThreadMsg::create(EM_MSG_TIMER));
                now = emNowMs();
            }
            wait = static_cast<int64_t>(period) - static_cast<int64_t>(now - m_lastTick);
        }

        // A worker fed by a stream of posts finds the next one within
        // microseconds: it looks briefly before it sleeps, which spares the
        // poster a wake-up call and the loop a sleep. Only after a pass that
        // had messages: a pass woken by its timer alone goes straight back to
        // sleep, so an idle thread costs one wake-up per tick.
        // A single message whose sender waits for an answer that takes a
        // while (a request and its reply over the network) is not a stream:
        // the look would only cost the yields. So the loop looks after a pass
        // of several messages, or when the last look found one.
        // Every kProbeEvery-th single message looks anyway, so a sender that
        // posts again as soon as it is answered is found out.
        // The look is bounded in time as well: a yield on a shared core may
        // hand the processor away for a whole time slice, long enough for a
        // reply to come back from the network. Found that late it is not a
        // stream, and counting it as one would keep every later pass looking.
        const bool probe = count == 1 && !m_lookFound && ++m_singlePasses % kProbeEvery == 0;
        const int looks = (count > 1 || (count > 0 && m_lookFound) || probe) ? kLookBeforeSleep : 0;
        if (looks > 0 && wait >= 1) {
            const auto until = std::chrono::steady_clock::now() + kLookFor;
            bool found = false;
            for (int looked = 0; looked < looks; ++looked) {
                if (std::chrono::steady_clock::now() >= until)
                    break;
                if (m_posts.load(std::memory_order_acquire) != postsTaken) {
                    found = true;
                    break;
                }
                std::this_thread::yield();
            }
            m_lookFound = found;
        }
        emMutexLock(m_lock);
        if (m_queue.empty() && wait >= 1 && m_blocks.count > BlockStore::kKeptBlocks) {
            // Going idle after a burst: its blocks beyond those kept go back
            // once the thread has been quiet for kTrimAfterMs (outside the
            // lock; a post made meanwhile is seen below); until then the
            // wait ends in time to do it.
            const uint64_t quiet = emNowMs() - m_lastBusy;
            if (quiet >= kTrimAfterMs) {
                if (void *extra = m_blocks.trim()) {
                    emMutexUnlock(m_lock);
                    BlockStore::release(extra);
                    emMutexLock(m_lock);
                }
            } else {
                wait = std::min<int64_t>(wait, static_cast<int64_t>(kTrimAfterMs - quiet));
            }
        }
        if (m_queue.empty() && wait >= 1) {
            m_waiting = true;
            emEventWait(m_wake, m_lock, wait);
            m_waiting = false;
        }
        // The lock is kept into the next pass, which takes the queue.
    }
}

} // namespace engine
} // namespace em
