// Messages per second through one worker thread.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include <benchmark/benchmark.h>

#include "em_log.h"
#include "em_thread.h"

using namespace em::engine;

namespace {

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
    void waitFor(long n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        cond.wait(lock, [&] { return count.load() >= n; });
    }
    std::atomic<long> count{0};
    std::atomic<long> target{0};
    std::mutex mutex;
    std::condition_variable cond;
};

// One producer posts a batch; the time ends when the worker processed all of it.
void BM_ThreadQueueThroughput(benchmark::State &state)
{
    emLogSetHandler(nullptr);
    Counter worker;
    worker.setTimer(static_cast<int>(state.range(1)));
    worker.start();
    const long batch = state.range(0);
    long total = 0;
    for (auto _ : state) {
        total += batch;
        worker.target = total;
        for (long i = 0; i < batch; ++i)
            worker.postMsg(100);
        worker.waitFor(total);
    }
    worker.stop();
    state.SetItemsProcessed(total);
}
BENCHMARK(BM_ThreadQueueThroughput)
    ->Args({1, 20})
    ->Args({1000, 20})
    ->Args({100000, 20})
    ->Args({1000, 0})
    ->UseRealTime();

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

} // namespace

BENCHMARK_MAIN();
