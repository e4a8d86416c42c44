// Messages per second through one worker thread, and the same through a
// plain mutex + condition variable worker of our own (the baseline), with
// the ratios printed at the end.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "em_log.h"
#include "em_thread.h"
#include "../mirel_ratio.h"

using namespace em::engine;

namespace {

// The measuring thread's wait for "all processed", used by both workers. Timed
// waits in a loop: an untimed condition-variable wait has been seen to hang
// for good under heavy load in glibc 2.36 (the notifying thread stuck in
// pthread_cond_broadcast waiting for the group the waiter sleeps in); a timed
// waiter leaves that group and the notifier goes on. The notify normally
// comes long before the time-out, so the figures are those of a plain wait.
template <class Pred> void waitUntil(std::mutex &mutex, std::condition_variable &cond, Pred done)
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!cond.wait_for(lock, std::chrono::milliseconds(10), done)) {
    }
}

class Counter : public EMThread {
public:
    ~Counter() override { stop(); }
    void process(EMThreadMsgPtr msg) override
    {
        if (msg->id == EM_MSG_TIMER)
            return;
        if (++count == target) {
            std::lock_guard<std::mutex> lock(mutex);
            cond.notify_all();
        }
    }
    void waitFor(long n) { waitUntil(mutex, cond, [&] { return count.load() >= n; }); }
    std::atomic<long> count{0};
    std::atomic<long> target{0};
    std::mutex mutex;
    std::condition_variable cond;
};

// One producer posts a batch; the time ends when the worker processed all of it.
// One producer posts a batch to our worker (timer period `period`); post
// posts one message.
template <class Post> void oursThroughput(benchmark::State &state, int period, Post post)
{
    emLogSetHandler(nullptr);
    Counter worker;
    worker.setTimer(period);
    worker.start();
    const long batch = state.range(0);
    long total = 0;
    for (auto _ : state) {
        total += batch;
        worker.target = total;
        for (long i = 0; i < batch; ++i)
            post(worker);
        worker.waitFor(total);
    }
    worker.stop();
    state.SetItemsProcessed(total);
}

void BM_ThreadQueueThroughput(benchmark::State &state)
{
    oursThroughput(state, static_cast<int>(state.range(1)),
                   [](Counter &w) { w.postMsg(EMThreadMsg::create(100)); });
}
BENCHMARK(BM_ThreadQueueThroughput)
    ->Args({1, 20})
    ->Args({1000, 20})
    ->Args({100000, 20})
    ->Args({1000, 0})
    ->UseRealTime();

// The plain queue of the same payload: what a message carries (an id and two
// optional shared payloads) held by value in the queue, no object per message.
struct ValueMsg {
    int id;
    EMObjectPtr payload;
    EMObjectPtr payload2;
};

int idOf(const EMThreadMsgPtr &m) { return m->id; }
int idOf(const ValueMsg &m) { return m.id; }

// The baseline: one std::mutex, one std::condition_variable, a deque of
// messages (the same shared message objects, or the payload by value); the
// worker takes everything queued at once.
template <class Msg> class PlainWorkerOf {
public:
    PlainWorkerOf()
    {
        m_thread = std::thread([this] { run(); });
    }
    ~PlainWorkerOf()
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_stop = true;
        }
        m_cv.notify_one();
        m_thread.join();
    }
    void post(Msg msg)
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_queue.push_back(std::move(msg));
        }
        m_cv.notify_one();
    }
    void waitFor(long n) { waitUntil(doneMutex, doneCond, [&] { return count.load() >= n; }); }
    std::atomic<long> count{0};
    std::atomic<long> target{0};
    std::mutex doneMutex;
    std::condition_variable doneCond;

private:
    void run()
    {
        std::deque<Msg> batch;
        for (;;) {
            {
                std::unique_lock<std::mutex> g(m_lock);
                m_cv.wait(g, [&] { return m_stop || !m_queue.empty(); });
                if (m_stop && m_queue.empty())
                    return;
                batch.swap(m_queue);
            }
            for (auto &m : batch) {
                benchmark::DoNotOptimize(idOf(m));
                if (++count == target) {
                    std::lock_guard<std::mutex> lock(doneMutex);
                    doneCond.notify_all();
                }
            }
            batch.clear();
        }
    }
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::deque<Msg> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};
using PlainWorker = PlainWorkerOf<EMThreadMsgPtr>;

// One producer posts a batch to a plain worker; makeMsg makes each message.
template <class Msg, class Make>
void plainThroughput(benchmark::State &state, Make makeMsg, const char *label)
{
    PlainWorkerOf<Msg> worker;
    const long batch = state.range(0);
    long total = 0;
    for (auto _ : state) {
        total += batch;
        worker.target = total;
        for (long i = 0; i < batch; ++i)
            worker.post(makeMsg());
        worker.waitFor(total);
    }
    state.SetItemsProcessed(total);
    state.SetLabel(label);
}

void BM_PlainQueueThroughput(benchmark::State &state)
{
    plainThroughput<EMThreadMsgPtr>(state, [] { return EMThreadMsg::create(100); },
                                    "plain mutex + condition variable");
}
BENCHMARK(BM_PlainQueueThroughput)->Arg(1)->Arg(1000)->Arg(100000)->UseRealTime();

void BM_PlainValueQueueThroughput(benchmark::State &state)
{
    plainThroughput<ValueMsg>(state, [] { return ValueMsg{100, EMObjectPtr(), EMObjectPtr()}; },
                              "plain queue of the payload by value");
}
BENCHMARK(BM_PlainValueQueueThroughput)->Arg(1000)->Arg(100000)->UseRealTime();

// Ours posting by id (the form the library's own threads use).
void BM_ThreadQueueByIdThroughput(benchmark::State &state)
{
    oursThroughput(state, 0, [](Counter &w) { w.postMsg(100); });
}
BENCHMARK(BM_ThreadQueueByIdThroughput)->Arg(1000)->Arg(100000)->UseRealTime();

void BM_PlainPostLatency(benchmark::State &state)
{
    PlainWorker worker;
    long total = 0;
    for (auto _ : state) {
        worker.target = ++total;
        worker.post(EMThreadMsg::create(100));
        worker.waitFor(total);
    }
    state.SetLabel("plain mutex + condition variable");
}
BENCHMARK(BM_PlainPostLatency)->UseRealTime();

// Post-to-process latency of a single message to an idle worker with a 20 ms timer.
void BM_ThreadPostLatency(benchmark::State &state)
{
    emLogSetHandler(nullptr);
    Counter worker;
    worker.setTimer(20);
    worker.start();
    long total = 0;
    for (auto _ : state) {
        worker.target = ++total;
        worker.postMsg(100);
        worker.waitFor(total);
    }
    worker.stop();
}
BENCHMARK(BM_ThreadPostLatency)->UseRealTime();

// Shared-message posts against the plain queue, batch for batch in turn in
// one loop: on a shared machine the two Google Benchmark runs above fall into
// different phases of the load, so their ratio swings far more than the gap.
// Prints the median time per batch of each and ours as a share of the plain
// queue's throughput.
void interleavedSharedPosts(long batch, int rounds)
{
    emLogSetHandler(nullptr);
    Counter ours;
    ours.setTimer(20);
    ours.start();
    PlainWorker plain;
    std::vector<double> oursMs, plainMs;
    long oursTotal = 0, plainTotal = 0;
    auto timed = [](auto &&run) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    for (int r = 0; r < rounds; ++r) {
        oursMs.push_back(timed([&] {
            oursTotal += batch;
            ours.target = oursTotal;
            for (long i = 0; i < batch; ++i)
                ours.postMsg(EMThreadMsg::create(100));
            ours.waitFor(oursTotal);
        }));
        plainMs.push_back(timed([&] {
            plainTotal += batch;
            plain.target = plainTotal;
            for (long i = 0; i < batch; ++i)
                plain.post(EMThreadMsg::create(100));
            plain.waitFor(plainTotal);
        }));
    }
    ours.stop();
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double a = median(oursMs), b = median(plainMs);
    printf("shared-message posts, batch of %ld, %d rounds in turn: ours %.3f ms, plain queue %.3f ms per batch "
           "(medians); throughput ours / plain %.2f\n",
           batch, rounds, a, b, b / a);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    vymbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Time per batch: ours over the plain worker's (throughput ratio is the inverse).
    reporter.ratio("thread queue, batch of 1000, time", "BM_ThreadQueueThroughput/1000/20/real_time",
                   "BM_PlainQueueThroughput/1000/real_time");
    reporter.ratio("thread queue, batch of 100000, time", "BM_ThreadQueueThroughput/100000/20/real_time",
                   "BM_PlainQueueThroughput/100000/real_time");
    reporter.ratio("thread queue, single message round, time", "BM_ThreadQueueThroughput/1/20/real_time",
                   "BM_PlainQueueThroughput/1/real_time");
    reporter.ratio("thread queue by id against the payload by value, batch of 1000, time",
                   "BM_ThreadQueueByIdThroughput/1000/real_time", "BM_PlainValueQueueThroughput/1000/real_time");
    reporter.ratio("thread queue by id against the payload by value, batch of 100000, time",
                   "BM_ThreadQueueByIdThroughput/100000/real_time", "BM_PlainValueQueueThroughput/100000/real_time");
    reporter.ratio("single-message latency", "BM_ThreadPostLatency/real_time", "BM_PlainPostLatency/real_time");
    interleavedSharedPosts(1000, 101);
    interleavedSharedPosts(100000, 21);
    return 0;
}
