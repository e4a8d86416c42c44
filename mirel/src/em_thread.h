// Base classes of every active object of the library: EMObject (root),
// EMBase (an object with a log tag) and EMThread (a worker thread with a
// message queue and an optional periodic timer).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>
#include <mutex>
#include <memory>
#include <type_traits>

#include "em_os.h"

namespace em {
namespace engine {

class EMObject {
public:
    virtual ~EMObject() = default;
};

class EMBase : public EMObject {
public:
    EMBase();
    ~EMBase() override = default;

    // "[name]" (cut to 63 characters), or the default tag for null.
    void setTag(const char *name);
    const char *tag() const { return m_tag; }

    void logDebug(const char *format, ...) const __attribute__((format(printf, 2, 3)));
    void logMessage(const char *format, ...) const __attribute__((format(printf, 2, 3)));
    void logWarning(const char *format, ...) const __attribute__((format(printf, 2, 3)));
    void logError(const char *format, ...) const __attribute__((format(printf, 2, 3)));

private:
    char m_tag[64];
};

class EMThreadMsg;
typedef std::shared_ptr<EMThreadMsg> EMThreadMsgPtr;

// Room for thread messages, reused. A message posted as one is made on one
// thread and freed on another (one posted by id is made and freed on the
// worker's thread), so each thread keeps two small stacks of free blocks
// (one to take from, one it gives back to) and trades full stacks of
// kBatch blocks with a shared depot under a lock: one lock per kBatch
// messages instead of the system allocator's work per message. The depot
// keeps at most kMaxStacks stacks; what is freed beyond that goes back to the
// system.
class EMMsgPool {
public:
    static constexpr size_t kBlock = 128;
    static constexpr size_t kBatch = 64;
    static constexpr size_t kMaxStacks = 64;
    static void *take();
    static void give(void *p);
};

template <class T> struct EMMsgAllocator {
    typedef T value_type;
    EMMsgAllocator() = default;
    template <class U> EMMsgAllocator(const EMMsgAllocator<U> &) {}
    T *allocate(size_t n)
    {
        if (n == 1 && sizeof(T) <= EMMsgPool::kBlock && alignof(T) <= alignof(std::max_align_t))
            return static_cast<T *>(EMMsgPool::take());
        return static_cast<T *>(::operator new(n * sizeof(T)));
    }
    void deallocate(T *p, size_t n)
    {
        if (n == 1 && sizeof(T) <= EMMsgPool::kBlock && alignof(T) <= alignof(std::max_align_t))
            EMMsgPool::give(p);
        else
            ::operator delete(p);
    }
    template <class U> bool operator==(const EMMsgAllocator<U> &) const { return true; }
    template <class U> bool operator!=(const EMMsgAllocator<U> &) const { return false; }
};
typedef std::shared_ptr<EMObject> EMObjectPtr;

enum {
    EM_MSG_END = 0,    // ends the thread loop
    EM_MSG_TIMER = 1,  // the timer tick
};

class EMThreadMsg : public EMObject {
public:
    EMThreadMsg(int id, EMObjectPtr payload = EMObjectPtr(), EMObjectPtr payload2 = EMObjectPtr())
        : id(id), payload(std::move(payload)), payload2(std::move(payload2))
    {
    }

    // Messages come from a pool (see EMMsgPool): a stream of posts between
    // two threads costs no allocation of the system's per message.
    static EMThreadMsgPtr create(int id)
    {
        return std::allocate_shared<EMThreadMsg>(EMMsgAllocator<EMThreadMsg>(), id);
    }
    static EMThreadMsgPtr create(int id, EMObjectPtr payload)
    {
        return std::allocate_shared<EMThreadMsg>(EMMsgAllocator<EMThreadMsg>(), id, std::move(payload));
    }
    static EMThreadMsgPtr create(int id, EMObjectPtr payload, EMObjectPtr payload2)
    {
        return std::allocate_shared<EMThreadMsg>(EMMsgAllocator<EMThreadMsg>(), id, std::move(payload),
                                                 std::move(payload2));
    }

    // The payload as a given type, or null when absent or of another type.
    template <class T> std::shared_ptr<T> payloadAs() const
    {
        return std::dynamic_pointer_cast<T>(payload);
    }
    template <class T> std::shared_ptr<T> payload2As() const
    {
        return std::dynamic_pointer_cast<T>(payload2);
    }

    int id;
    EMObjectPtr payload;
    EMObjectPtr payload2;
};

// A worker thread. process() runs on the thread, one message at a time; every
// pass of the loop handles all messages queued when it began, in order, then
// the timer tick when one is due, then waits for the next post or tick.
//
// A subclass that overrides process() must call stop() in its own destructor:
// once the subclass part is destroyed the thread must not run its handler.
class EMThread : public EMBase {
public:
    EMThread();
    ~EMThread() override;

    // 0 when the thread was started, 1 when it runs already or cannot be made.
    virtual int start();
    virtual bool isStarted();
    // Posts the end message and waits for the thread; nothing when not running.
    // Never call it from the thread itself.
    virtual void stop();
    // Queues a message when the thread runs; otherwise logs and drops it.
    // The forms by id queue the id and payloads as they are, no message
    // object: the loop makes the one process() gets when it handles it (on its
    // own thread, from its own pool). All of them go through the form with two
    // payloads, so a subclass that records posts overrides that one and the
    // form that takes a message.
    virtual void postMsg(EMThreadMsgPtr msg);
    virtual void postMsg(int id, EMObjectPtr payload, EMObjectPtr payload2);
    void postMsg(int id, EMObjectPtr payload) { postMsg(id, std::move(payload), EMObjectPtr()); }
    void postMsg(int id) { postMsg(id, EMObjectPtr(), EMObjectPtr()); }
    // Period of the timer tick in ms; 0 switches it off.
    virtual void setTimer(int ms);
    // Whether the timer ticks at its period (true at first). A thread whose
    // timer has nothing to do while it has no work switches it off here and
    // sleeps until a post wakes it; the period is kept. Not logged: it may
    // change with every request.
    void setTimerArmed(bool armed);
    bool timerArmed() const { return m_armed.load(); }
    // Removes the oldest queued message without processing it.
    virtual void dropFirstMsg();
    virtual void process(EMThreadMsgPtr msg);

    int timerPeriod() const { return m_period.load(); }
    size_t queueSize();

private:
    // A queued message: the id and payloads by value, or (msg set) a message
    // posted as one, held as it is so that the loop hands it on without a
    // cast (which would copy the pointer: two more atomic steps per message).
    struct Entry {
        int id;
        EMThreadMsgPtr msg;
        EMObjectPtr payload;
        EMObjectPtr payload2;
    };
    // The queues' blocks of entries, kept for reuse: every change of either
    // queue is made under m_lock, which guards this list too. A free block
    // holds the link to the next. While messages keep coming every block is
    // kept (a stream then costs no allocation at all, whatever its bursts);
    // once the loop has been idle for a second, those beyond kKeptBlocks go
    // back to the system, outside the lock.
    struct BlockStore {
        static constexpr size_t kKeptBlocks = 128;
        void *head = nullptr;
        size_t count = 0;
        size_t blockSize = 0; // bytes of an entry block, known at the first
        BlockStore() = default;
        BlockStore(const BlockStore &) = delete;
        BlockStore &operator=(const BlockStore &) = delete;
        ~BlockStore();
        void *take(size_t bytes);
        void give(void *p, size_t bytes);
        // Unlinks the blocks beyond kKeptBlocks and hands them to the caller
        // (for release()); null when there are none.
        void *trim();
        static void release(void *list);
    };
    template <class T> struct BlockAllocator {
        typedef T value_type;
        BlockStore *store;
        explicit BlockAllocator(BlockStore *s) : store(s) {}
        template <class U> BlockAllocator(const BlockAllocator<U> &o) : store(o.store) {}
        // Only blocks of entries are kept; the index of blocks is not.
        T *allocate(size_t n)
        {
            if (std::is_same<T, Entry>::value)
                return static_cast<T *>(store->take(n * sizeof(T)));
            return static_cast<T *>(::operator new(n * sizeof(T)));
        }
        void deallocate(T *p, size_t n)
        {
            if (std::is_same<T, Entry>::value)
                store->give(p, n * sizeof(T));
            else
                ::operator delete(p);
        }
        template <class U> bool operator==(const BlockAllocator<U> &o) const { return store == o.store; }
        template <class U> bool operator!=(const BlockAllocator<U> &o) const { return store != o.store; }
    };
    typedef std::deque<Entry, BlockAllocator<Entry>> Queue;

    static void threadEntry(void *arg);
    void processGuarded(EMThreadMsgPtr msg);
    void queueEntry(Entry &&entry);
    void runloop();

    EMMutexHandle m_lock;
    EMEventHandle m_wake;
    // What posters write with every post (the queue's end, the post count)
    // and what the loop touches with every message it hands out (the taken
    // entries, the next index) lie on cache lines of their own: sharing a
    // line would move it between the two processors for every message.
    // Gaps of a cache line keep them apart (alignment would raise the
    // object's own and make every EMThread an over-aligned allocation).
    char m_gap0[64];
    BlockStore m_blocks; // before the queues: outlives them
    // Oldest first. Swapped whole between the posters and the loop; their
    // blocks are reused pass after pass, so a message costs no allocation of
    // the queue's own.
    Queue m_queue{BlockAllocator<Entry>(&m_blocks)};
    EMThreadHandle m_thread = nullptr;  // guarded by m_lock
    // Set (under m_lock) while the loop waits for the wake event: only then
    // does a post need to set the event.
    bool m_waiting = false;
    char m_gap1[64];
    // The messages a pass took from m_queue in one go: still queued as far as
    // dropFirstMsg and queueSize go until handled. The vector and its count
    // change only under m_lock; m_takenNext is the index of the next one to
    // hand out, claimed with one atomic step by the loop (to process it) or
    // by dropFirstMsg (to drop it), so a message never takes a lock.
    Queue m_taken{BlockAllocator<Entry>(&m_blocks)};
    size_t m_takenCount = 0;
    std::atomic<size_t> m_takenNext{0};
    char m_gap2[64];
    // Posts so far (written under m_lock): lets the loop see a new message
    // without the lock while it looks for one before sleeping.
    std::atomic<uint64_t> m_posts{0};
    char m_gap3[64];
    std::atomic<int> m_period{0};
    std::atomic<bool> m_armed{true};
    // Whether the loop's last look before sleeping found a new post (loop only).
    bool m_lookFound = false;
    unsigned m_singlePasses = 0; // passes of a single message, counted for the probe (loop only)
    uint64_t m_lastTick = 0;
    uint64_t m_lastBusy = 0; // when a pass last had messages (loop only)
    uint64_t m_lastQueueReport = 0;
};

} // namespace engine
} // namespace em
