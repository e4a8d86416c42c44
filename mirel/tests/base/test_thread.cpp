// Worker threads with queues and timers, and the OS layer beneath them.
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <stdexcept>
#include <thread>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "em_log.h"
#include "em_os.h"
#include "em_thread.h"
#include "wakeups.h"

using namespace em::engine;

namespace {

// Records what the thread processes; waits are event-driven with generous limits.
class Recorder : public EMThread {
public:
    ~Recorder() override { stop(); }

    void process(EMThreadMsgPtr msg) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (msg->id == EM_MSG_TIMER) {
            ticks.push_back(emNowMs());
        } else {
            ids.push_back(msg->id);
        }
        cond.notify_all();
    }

    bool waitFor(const std::function<bool()> &pred, int seconds = 20)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cond.wait_for(lock, std::chrono::seconds(seconds), pred);
    }

    std::vector<int> seen()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return ids;
    }

    std::mutex mutex;
    std::condition_variable cond;
    std::vector<int> ids;
    std::vector<uint64_t> ticks;
};

// A thread whose handler blocks on a gate, so the test controls when it runs.
class Gated : public EMThread {
public:
    ~Gated() override
    {
        open();
        stop();
    }
    void process(EMThreadMsgPtr msg) override
    {
        if (msg->id == EM_MSG_TIMER)
            return;
        std::unique_lock<std::mutex> lock(mutex);
        if (msg->id == 100) {
            entered = true;
            cond.notify_all();
            cond.wait(lock, [this] { return gateOpen; });
        }
        ids.push_back(msg->id);
        passes.push_back(passNo);
        cond.notify_all();
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        gateOpen = true;
        cond.notify_all();
    }
    bool waitFor(const std::function<bool()> &pred)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cond.wait_for(lock, std::chrono::seconds(20), pred);
    }
    std::mutex mutex;
    std::condition_variable cond;
    bool gateOpen = false;
    bool entered = false;
    int passNo = 0;
    std::vector<int> ids;
    std::vector<int> passes;
};

} // namespace

class ThreadTest : public ::testing::Test {
protected:
    void SetUp() override { emLogSetHandler(nullptr); }  // keep test output quiet
    void TearDown() override { emLogSetHandler(emLogConsoleHandler); }
};

TEST_F(ThreadTest, StopOnNeverStartedThreadDoesNothing)
{
    Recorder t;
    EXPECT_FALSE(t.isStarted());
    t.stop();
    EXPECT_FALSE(t.isStarted());
}

TEST_F(ThreadTest, StartTwiceIsRefused)
{
    Recorder t;
    EXPECT_EQ(t.start(), 0);
    EXPECT_TRUE(t.isStarted());
    EXPECT_EQ(t.start(), 1);
    t.stop();
    EXPECT_FALSE(t.isStarted());
    // A stopped thread may run again.
    EXPECT_EQ(t.start(), 0);
    t.stop();
}

TEST_F(ThreadTest, PostToStoppedThreadNeverArrives)
{
    Recorder t;
    t.postMsg(7);
    ASSERT_EQ(t.start(), 0);
    t.postMsg(8);
    ASSERT_TRUE(t.waitFor([&] { return !t.ids.empty(); }));
    t.stop();
    t.postMsg(9);
    ASSERT_EQ(t.start(), 0);
    t.postMsg(10);
    ASSERT_TRUE(t.waitFor([&] { return t.ids.size() >= 2; }));
    t.stop();
    EXPECT_EQ(t.seen(), (std::vector<int>{8, 10}));
}

TEST_F(ThreadTest, MessagesArriveInPostOrderWithPayloads)
{
    struct Text : EMObject {
        explicit Text(std::string s) : s(std::move(s)) {}
        std::string s;
    };
    struct Collect : EMThread {
        ~Collect() override { stop(); }
        void process(EMThreadMsgPtr msg) override
        {
            if (msg->id == EM_MSG_TIMER)
                return;
            std::lock_guard<std::mutex> lock(m);
            auto a = msg->payloadAs<Text>();
            auto b = msg->payload2As<Text>();
            got += std::to_string(msg->id) + ":" + (a ? a->s : "-") + (b ? b->s : "-") + " ";
            c.notify_all();
        }
        std::mutex m;
        std::condition_variable c;
        std::string got;
    } t;
    ASSERT_EQ(t.start(), 0);
    t.postMsg(2);
    t.postMsg(3, std::make_shared<Text>("a"));
    t.postMsg(4, std::make_shared<Text>("b"), std::make_shared<Text>("c"));
    t.postMsg(EMThreadMsg::create(5, nullptr, std::make_shared<Text>("d")));
    {
        std::unique_lock<std::mutex> lock(t.m);
        ASSERT_TRUE(t.c.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return t.got.size() >= std::string("2:-- 3:a- 4:bc 5:-d ").size(); }));
    }
    t.stop();
    EXPECT_EQ(t.got, "2:-- 3:a- 4:bc 5:-d ");
}

// A burst queued behind a busy handler is handled in one pass, not one
// message per wake-up, and in the order it was posted.
TEST_F(ThreadTest, OnePassHandlesEveryQueuedMessage)
{
    Gated t;
    ASSERT_EQ(t.start(), 0);
    t.postMsg(100);
    ASSERT_TRUE(t.waitFor([&] { return t.entered; }));
    const int burst = 500;
    for (int i = 0; i < burst; ++i)
        t.postMsg(200 + i);
    t.open();
    ASSERT_TRUE(t.waitFor([&] { return t.ids.size() == static_cast<size_t>(burst + 1); }));
    t.stop();
    for (int i = 0; i < burst; ++i)
        ASSERT_EQ(t.ids[static_cast<size_t>(i + 1)], 200 + i);
}

// stop() queues the end message behind what is already queued: earlier
// messages are processed, later ones wait for the next start.
TEST_F(ThreadTest, EndMessageEndsLoopAfterEarlierMessages)
{
    Gated t;
    ASSERT_EQ(t.start(), 0);
    t.postMsg(100);
    ASSERT_TRUE(t.waitFor([&] { return t.entered; }));
    t.postMsg(1001);
    t.postMsg(1002);
    std::thread stopper([&] { t.stop(); });
    // The end message is queued once stop() has posted it; wait for that.
    while (t.queueSize() < 3)
        std::this_thread::yield();
    t.postMsg(1003);  // behind the end message
    t.open();
    stopper.join();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        EXPECT_EQ(t.ids, (std::vector<int>{100, 1001, 1002}));
    }
    EXPECT_EQ(t.queueSize(), 1u);
    ASSERT_EQ(t.start(), 0);
    ASSERT_TRUE(t.waitFor([&] { return t.ids.size() == 4; }));
    t.stop();
    EXPECT_EQ(t.ids.back(), 1003);
}

TEST_F(ThreadTest, DropFirstMsgRemovesOldest)
{
    Gated t;
    ASSERT_EQ(t.start(), 0);
    t.postMsg(100);
    ASSERT_TRUE(t.waitFor([&] { return t.entered; }));
    t.postMsg(101);
    t.postMsg(2);
    t.postMsg(3);
    t.dropFirstMsg();
    t.open();
    ASSERT_TRUE(t.waitFor([&] { return t.ids.size() == 3; }));
    t.stop();
    EXPECT_EQ(t.ids, (std::vector<int>{100, 2, 3}));
}

// Ticks come at the period: never closer than one period apart.
TEST_F(ThreadTest, TimerTicksAtItsPeriod)
{
    Recorder t;
    t.setTimer(20);
    EXPECT_EQ(t.timerPeriod(), 20);
    ASSERT_EQ(t.start(), 0);
    ASSERT_TRUE(t.waitFor([&] { return t.ticks.size() >= 10; }));
    t.setTimer(0);
    std::vector<uint64_t> ticks;
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        ticks = t.ticks;
    }
    t.stop();
    // The loop ticks at most once per period; the times seen here carry the
    // scheduling delay of each tick, so a single gap may look a little short.
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_GE(ticks[i] - ticks[i - 1], 10u) << "tick " << i;
    EXPECT_GE(ticks.back() - ticks.front(), 20u * (ticks.size() - 1) - 5) << ticks.size();
    // Messages posted meanwhile do not advance the timer.
    EXPECT_TRUE(t.seen().empty());
}

// A timer switched off keeps its period but never ticks, messages still run;
// switched on again it ticks without waiting for a post.
TEST_F(ThreadTest, DisarmedTimerDoesNotTickUntilArmed)
{
    Recorder t;
    t.setTimer(20);
    t.setTimerArmed(false);
    ASSERT_EQ(t.start(), 0);
    t.postMsg(7);
    ASSERT_TRUE(t.waitFor([&] { return t.ids.size() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        EXPECT_TRUE(t.ticks.empty());
    }
    EXPECT_EQ(t.timerPeriod(), 20);
    t.setTimerArmed(true);
    ASSERT_TRUE(t.waitFor([&] { return t.ticks.size() >= 3; }));
    t.stop();
}

// An idle thread sleeps until something is posted: without a timer, or with
// its timer disarmed, it must not wake up on its own (a thread that woke every
// half second or every tick showed several wake-ups here).
TEST_F(ThreadTest, IdleThreadDoesNotWakeUntilPosted)
{
    struct Case {
        const char *name;
        int period;
        bool armed;
    };
    for (const Case &c : {Case{"no timer", 0, true}, Case{"disarmed timer", 20, false}}) {
        SCOPED_TRACE(c.name);
        struct Idle : Recorder {
            std::atomic<long> tid{0};
            void process(EMThreadMsgPtr msg) override
            {
                tid = vymtest::currentThreadId();
                Recorder::process(msg);
            }
            ~Idle() override { stop(); }
        } t;
        if (c.period)
            t.setTimer(c.period);
        t.setTimerArmed(c.armed);
        ASSERT_EQ(t.start(), 0);
        t.postMsg(7);
        ASSERT_TRUE(t.waitFor([&] { return t.ids.size() == 1; }));
        // Let the pass that handled the message end in its wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long before = vymtest::wakeUps(t.tid);
        ASSERT_GE(before, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        EXPECT_LE(vymtest::wakeUps(t.tid) - before, 1);
        // A post still wakes it at once.
        t.postMsg(8);
        ASSERT_TRUE(t.waitFor([&] { return t.ids.size() == 2; }));
        std::lock_guard<std::mutex> lock(t.mutex);
        EXPECT_TRUE(t.ticks.empty());
    }
}

// Messages are made on the posting threads and freed on the worker (their
// room is reused between threads): every message arrives once with its
// payload, and every payload is released once the message is handled.
TEST_F(ThreadTest, MessagesMadeOnManyThreadsArriveAndReleaseTheirPayloads)
{
    static std::atomic<long> alive{0};
    struct Payload : EMObject {
        explicit Payload(int v) : value(v) { ++alive; }
        ~Payload() override { --alive; }
        int value;
    };
    struct Summer : Recorder {
        std::atomic<long> sum{0};
        std::atomic<long> count{0};
        void process(EMThreadMsgPtr msg) override
        {
            if (auto p = msg->payloadAs<Payload>())
                sum += p->value + (msg->payload2 ? 1 : 0);
            ++count;
        }
        ~Summer() override { stop(); }
    } t;
    ASSERT_EQ(t.start(), 0);
    const int kThreads = 3, kEach = 20000;
    std::vector<std::thread> posters;
    for (int n = 0; n < kThreads; ++n)
        posters.emplace_back([&t] {
            for (int i = 0; i < kEach; ++i) {
                if (i % 2)
                    t.postMsg(100, std::make_shared<Payload>(2));
                else
                    t.postMsg(100, std::make_shared<Payload>(1), std::make_shared<Payload>(0));
            }
        });
    for (auto &p : posters)
        p.join();
    const uint64_t until = emNowMs() + 30000;
    while (t.count.load() < kThreads * kEach && emNowMs() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(t.count.load(), kThreads * kEach);
    EXPECT_EQ(t.sum.load(), long(kThreads) * kEach * 2);
    t.stop();
    EXPECT_EQ(alive.load(), 0);
}

// Bursts larger than the room a worker keeps between them (given back when
// it goes idle), posted again and again by id and as messages: every message
// arrives once, in order.
TEST_F(ThreadTest, BurstsAfterIdleArriveInOrder)
{
    Recorder t;
    ASSERT_EQ(t.start(), 0);
    std::vector<int> expected;
    int next = 1000;
    for (int burst = 0; burst < 3; ++burst) {
        for (int i = 0; i < 5000; ++i, ++next) {
            if (next % 3)
                t.postMsg(next);
            else
                t.postMsg(EMThreadMsg::create(next));
            expected.push_back(next);
        }
        ASSERT_TRUE(t.waitFor([&] { return t.ids.size() == expected.size(); }, 30));
    }
    t.stop();
    EXPECT_EQ(t.seen(), expected);
}

// A handler that throws loses that message only; the thread goes on.
TEST_F(ThreadTest, ThrowingHandlerDoesNotEndTheThread)
{
    struct Thrower : Recorder {
        void process(EMThreadMsgPtr msg) override
        {
            if (msg->id == 13)
                throw std::runtime_error("bad message");
            Recorder::process(msg);
        }
        ~Thrower() override { stop(); }
    } t;
    ASSERT_EQ(t.start(), 0);
    t.postMsg(12);
    t.postMsg(13);
    t.postMsg(14);
    ASSERT_TRUE(t.waitFor([&] { return t.ids.size() >= 2; }));
    t.stop();
    EXPECT_EQ(t.seen(), (std::vector<int>{12, 14}));
}

namespace {
struct LoggedLine {
    std::string domain;
    int level;
    std::string text;
};
std::mutex g_linesMutex;
std::condition_variable g_linesCond;
std::vector<LoggedLine> g_lines;

void keepLine(const char *domain, int level, const char *format, va_list args)
{
    char buf[512];
    va_list copy;
    va_copy(copy, args);
    vsnprintf(buf, sizeof buf, format, copy);
    va_end(copy);
    std::lock_guard<std::mutex> lock(g_linesMutex);
    g_lines.push_back({domain ? domain : "", level, buf});
    g_linesCond.notify_all();
}

bool waitForLine(const std::string &text)
{
    std::unique_lock<std::mutex> lock(g_linesMutex);
    return g_linesCond.wait_for(lock, std::chrono::seconds(20), [&] {
        for (const LoggedLine &l : g_lines)
            if (l.text == text)
                return true;
        return false;
    });
}
} // namespace

// The base's own lines, under the thread's tag and at message level, so a log
// set to message shows a thread's whole life.
TEST_F(ThreadTest, OwnLinesAtMessageLevelUnderTheTag)
{
    {
        std::lock_guard<std::mutex> lock(g_linesMutex);
        g_lines.clear();
    }
    emLogSetLevel(nullptr, 0x3d);
    emLogSetHandler(keepLine);
    std::string tag;
    {
        EMThread t;
        tag = t.tag();
        t.setTimer(20);
        ASSERT_EQ(t.start(), 0);
        t.postMsg(0x63);
        ASSERT_TRUE(waitForLine("em::engine::EMThread::process: unknown msg: 0x63"));
        ASSERT_TRUE(waitForLine("em::engine::EMThread::process: recv EM_MSG_TIMER"));
        t.stop();
        t.postMsg(7);
    }
    emLogSetHandler(nullptr);
    emLogSetLevel(nullptr, 0x38);

    const char *const expected[] = {
        "em::engine::EMThread::setTimer: 20 ms",
        "em::engine::EMThread::start: create thread succeed",
        "em::engine::EMThread::process: unknown msg: 0x63",
        "em::engine::EMThread::process: recv EM_MSG_TIMER",
        "em::engine::EMThread::stop: before wait for thread",
        "em::engine::EMThread::stop: after wait for thread",
        "em::engine::EMThread::postMsg: thread not start, ignore msgid: 7",
        // The first pass reports the queue (0 or 1 long by then).
        "em::engine::EMThread::runloop: queue size: *",
    };
    std::lock_guard<std::mutex> lock(g_linesMutex);
    for (const std::string text : expected) {
        const bool prefix = text.back() == '*';
        const std::string want = prefix ? text.substr(0, text.size() - 1) : text;
        bool found = false;
        for (const LoggedLine &l : g_lines) {
            if (prefix ? l.text.rfind(want, 0) != 0 : l.text != want)
                continue;
            found = true;
            EXPECT_EQ(l.level, EM_LOG_FLAG_MESSAGE) << text;
            EXPECT_EQ(l.domain, tag) << text;
            break;
        }
        EXPECT_TRUE(found) << text;
    }
}

TEST_F(ThreadTest, TagDefaultsAndIsCut)
{
    EMBase b;
    EXPECT_STREQ(b.tag(), "[mirel::EMBase]");
    b.setTag("mirel::EMEventNotifier");
    EXPECT_STREQ(b.tag(), "[mirel::EMEventNotifier]");
    b.setTag(std::string(100, 'x').c_str());
    EXPECT_EQ(std::string(b.tag()).size(), 63u);
    EXPECT_EQ(std::string(b.tag()).back(), ']');
    b.setTag(nullptr);
    EXPECT_STREQ(b.tag(), "[mirel::EMBase]");
    EMThread t;
    EXPECT_EQ(std::string(t.tag()).rfind("[[mirel::EMThread_", 0), 0u);
}

TEST(OsLayer, EventWaitTimesOutWhenNeverSet)
{
    EMEventHandle e = emEventCreate();
    EMMutexHandle m = emMutexCreate();
    emMutexLock(m);
    uint64_t before = emNowMs();
    EXPECT_EQ(emEventWait(e, m, 30), -1);
    EXPECT_GE(emNowMs() - before, 30u);
    emMutexUnlock(m);
    emHandleClose(e);
    emHandleClose(m);
}

TEST(OsLayer, EventIsAutoReset)
{
    EMEventHandle e = emEventCreate();
    emEventSet(e);
    emEventSet(e);
    EXPECT_EQ(emEventWait(e, nullptr, 1000), 0);
    EXPECT_EQ(emEventWait(e, nullptr, 1), -1);  // two sets, one wake
    EXPECT_EQ(emEventWait(nullptr, nullptr, 1), -2);
    emHandleClose(e);
}

TEST(OsLayer, EventWaitReleasesTheMutex)
{
    EMEventHandle e = emEventCreate();
    EMMutexHandle m = emMutexCreate();
    emMutexLock(m);
    std::thread other([&] {
        emMutexLock(m);  // only possible while the waiter has released it
        emEventSet(e);
        emMutexUnlock(m);
    });
    EXPECT_EQ(emEventWait(e, m, 20000), 0);
    emMutexUnlock(m);
    other.join();
    emHandleClose(e);
    emHandleClose(m);
}

// Two threads hand a turn back and forth through two events, each set while
// the other side is on its way into its wait or already asleep in it. A set
// lost between the waiter's look at the event and its sleep would leave one
// side waiting out its (long) time-out: the wait then reports -1.
TEST(OsLayer, EventSetWhileTheWaiterGoesToSleepIsNeverLost)
{
    const int rounds = 20000;
    EMEventHandle ping = emEventCreate();
    EMEventHandle pong = emEventCreate();
    std::atomic<int> missed{0};
    std::thread other([&] {
        for (int i = 0; i < rounds; ++i) {
            if (emEventWait(ping, nullptr, 60000) != 0)
                ++missed;
            emEventSet(pong);
        }
    });
    for (int i = 0; i < rounds; ++i) {
        emEventSet(ping);
        if (emEventWait(pong, nullptr, 60000) != 0)
            ++missed;
    }
    other.join();
    EXPECT_EQ(missed.load(), 0);
    // Every set was consumed by exactly one wait: nothing is left over.
    EXPECT_EQ(emEventWait(ping, nullptr, 0), -1);
    EXPECT_EQ(emEventWait(pong, nullptr, 0), -1);
    emHandleClose(ping);
    emHandleClose(pong);
}

TEST(OsLayer, MutexIsRecursive)
{
    EMMutexHandle m = emMutexCreate();
    emMutexLock(m);
    emMutexLock(m);
    emMutexUnlock(m);
    emMutexUnlock(m);
    emHandleClose(m);
    SUCCEED();
}

TEST(OsLayer, ThreadRunsEntryAndJoins)
{
    int value = 0;
    EMThreadHandle h = nullptr;
    ASSERT_EQ(emThreadCreate(&h, [](void *p) { *static_cast<int *>(p) = 42; }, &value), 0);
    emThreadJoin(h);
    EXPECT_EQ(value, 42);
    emThreadJoin(nullptr);
    EXPECT_NE(emThreadCreate(&h, nullptr, nullptr), 0);

    // A thread that closes its own handle is not waited for.
    static std::atomic<EMThreadHandle> self;
    static std::atomic<bool> done;
    self = nullptr;
    done = false;
    EMThreadHandle made = nullptr;
    ASSERT_EQ(emThreadCreate(&made, [](void *) {
        while (!self.load())
            std::this_thread::yield();
        emThreadJoin(self.load());
        done = true;
    }, nullptr), 0);
    self = made;
    while (!done)
        std::this_thread::yield();
}

TEST(OsLayer, ClocksAndFiles)
{
    uint64_t a = emNowMs();
    emSleep(5);
    EXPECT_GE(emNowMs() - a, 5u);
    // 64-bit milliseconds: far beyond what a 32-bit tick could hold is fine.
    static_assert(sizeof(emNowMs()) == 8, "64-bit clock");
    int64_t s = 0, us = -1;
    emWallClock(&s, &us);
    EXPECT_GT(s, 1600000000);
    EXPECT_GE(us, 0);
    EXPECT_LT(us, 1000000);
    EXPECT_EQ(emFileExists(nullptr), -1);
    EXPECT_EQ(emFileExists("/nonexistent/file"), -1);
    EXPECT_EQ(emFileExists("/proc/self/status"), 0);
}

TEST(OsLayer, StrdupAndHooks)
{
    EXPECT_EQ(emStrdup(nullptr), nullptr);
    char *c = emStrdup("abc");
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c, "abc");
    emFree(c);

    static int allocations;
    allocations = 0;
    emSetAllocHooks(
        [](size_t n) {
            ++allocations;
            return ::malloc(n);
        },
        ::realloc, ::free);
    char *d = emStrdup("x");
    emFree(d);
    EXPECT_EQ(allocations, 1);
    emSetAllocHooks(nullptr, ::realloc, ::free);  // incomplete set is refused
    emFree(emStrdup("y"));
    EXPECT_EQ(allocations, 2);
    emSetAllocHooks(::malloc, ::realloc, ::free);
}
