// A pass of the worker loop takes every queued message at once; until each is
// handled it still counts as queued: queueSize sees it, dropFirstMsg drops it,
// and a handler that keeps the message or throws changes nothing of that.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "em_log.h"
#include "em_thread.h"

using namespace em::engine;

namespace {

class Payload : public EMObject {
public:
    explicit Payload(std::atomic<int> *alive) : alive(alive) { ++*alive; }
    ~Payload() override { --*alive; }
    std::atomic<int> *alive;
};

// Blocks in the handler of the messages named in gates until each is opened.
class TwoGates : public EMThread {
public:
    ~TwoGates() override
    {
        openAll();
        stop();
    }
    void process(EMThreadMsgPtr msg) override
    {
        if (msg->id == EM_MSG_TIMER)
            return;
        std::unique_lock<std::mutex> lock(mutex);
        if (msg->id == first || msg->id == second) {
            entered.push_back(msg->id);
            cond.notify_all();
            cond.wait(lock, [&] { return opened.size() > 0 && opened.back() >= msg->id; });
        }
        ids.push_back(msg->id);
        kept.push_back(msg);   // a handler may keep the message it was given
        cond.notify_all();
        if (msg->id == thrower)
            throw std::runtime_error("handler failed");
    }
    void open(int id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        opened.push_back(id);
        cond.notify_all();
    }
    void openAll() { open(1 << 30); }
    bool waitFor(const std::function<bool()> &pred)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cond.wait_for(lock, std::chrono::seconds(20), pred);
    }
    std::vector<int> seen()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return ids;
    }

    const int first = 7;
    const int second = 500;
    const int thrower = 503;
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<int> entered, opened, ids;
    std::vector<EMThreadMsgPtr> kept;
};

class ThreadBatchTest : public ::testing::Test {
protected:
    void SetUp() override { emLogSetHandler(nullptr); }
};

TEST_F(ThreadBatchTest, TakenMessagesStayQueuedUntilHandled)
{
    std::atomic<int> alive{0};
    TwoGates t;
    ASSERT_EQ(t.start(), 0);
    t.postMsg(t.first);
    ASSERT_TRUE(t.waitFor([&] { return t.entered.size() == 1; }));
    // Queued behind the busy handler: the next pass takes all four at once.
    t.postMsg(500);
    t.postMsg(501, std::make_shared<Payload>(&alive));
    t.postMsg(502);
    t.postMsg(503);
    EXPECT_EQ(t.queueSize(), 4u);
    t.open(t.first);
    ASSERT_TRUE(t.waitFor([&] { return t.entered.size() == 2; }));
    // 500 is being handled; 501..503 were taken with it and are still queued.
    EXPECT_EQ(t.queueSize(), 3u);
    t.dropFirstMsg();
    EXPECT_EQ(t.queueSize(), 2u);
    // The dropped message is gone at once, not when the pass ends.
    EXPECT_EQ(alive.load(), 0);
    t.postMsg(600);
    EXPECT_EQ(t.queueSize(), 3u);
    t.open(t.second);
    ASSERT_TRUE(t.waitFor([&] { return t.ids.size() == 5; }));
    // 503's handler threw: it costs that message only.
    EXPECT_EQ(t.seen(), (std::vector<int>{7, 500, 502, 503, 600}));
    EXPECT_EQ(t.queueSize(), 0u);
    t.stop();
}

TEST_F(ThreadBatchTest, DropFirstMsgReachesTheQueueOnceTheTakenAreGone)
{
    TwoGates t;
    ASSERT_EQ(t.start(), 0);
    t.postMsg(t.first);
    ASSERT_TRUE(t.waitFor([&] { return t.entered.size() == 1; }));
    t.postMsg(500);
    t.postMsg(501);
    t.open(t.first);
    ASSERT_TRUE(t.waitFor([&] { return t.entered.size() == 2; }));
    t.postMsg(800);   // behind the taken pair, in the queue itself
    t.postMsg(801);
    t.dropFirstMsg(); // 501 (taken)
    t.dropFirstMsg(); // 800 (queued)
    EXPECT_EQ(t.queueSize(), 1u);
    t.open(t.second);
    ASSERT_TRUE(t.waitFor([&] { return t.ids.size() == 3; }));
    EXPECT_EQ(t.seen(), (std::vector<int>{7, 500, 801}));
    t.stop();
}

// Many posters, one worker: every message handled once, in each poster's
// order, across many passes and swaps of the queue.
TEST_F(ThreadBatchTest, ManyPostersEveryMessageOnceInOrder)
{
    class Sink : public EMThread {
    public:
        ~Sink() override { stop(); }
        void process(EMThreadMsgPtr msg) override
        {
            if (msg->id == EM_MSG_TIMER)
                return;
            const int poster = msg->id >> 20, n = msg->id & 0xFFFFF;
            if (n != last[size_t(poster)] + 1)
                ++outOfOrder;
            last[size_t(poster)] = n;
            ++count;
        }
        std::vector<int> last = std::vector<int>(5, 0);
        std::atomic<int> outOfOrder{0};
        std::atomic<int> count{0};
    } t;
    t.setTimer(20);
    ASSERT_EQ(t.start(), 0);
    const int each = 20000;
    std::vector<std::thread> posters;
    for (int p = 0; p < 4; ++p)
        posters.emplace_back([&t, p] {
            for (int i = 1; i <= each; ++i)
                t.postMsg(((p + 1) << 20) | i);
        });
    for (auto &th : posters)
        th.join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (t.count.load() < 4 * each && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    t.stop();
    EXPECT_EQ(t.count.load(), 4 * each);
    EXPECT_EQ(t.outOfOrder.load(), 0);
    EXPECT_EQ(t.queueSize(), 0u);
}

} // namespace
