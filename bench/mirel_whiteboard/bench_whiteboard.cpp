// Whiteboard engine figures: the replay of 5,000 stored strokes after a join
// up to the first drawable list, and drawable-list fetches on a board of
// 2,000 strokes (time and bytes allocated per fetch).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "em_log.h"
#include "enginemanager.h"
#include "ewb_content.h"
#include "ewb_datahandler.h"
#include "ewb_wbengine.h"
#include "mirel/mirel.h"
#include "msgstore.h"

// Every allocation of the process is counted.
namespace {
// Times two things: the replay of a stored history into a fresh whiteboard engine, and repeated
// fetches of the drawable list. Strokes are built by pencil and wrapped by stored; the replay
// reads them back from the message store, while Board hands them straight to the data handler. The
// replaced operator new feeds two process-wide counters, which the fetch benchmarks read before
// and after 60 fetches and divide by the number of fetches. A pointer list must go back through
// releaseWhiteBoardDataList once it has been used.
std::atomic<uint64_t> g_allocBytes{0};
std::atomic<uint64_t> g_allocCount{0};
} // namespace

// The default array new forwards to this one, so vectors and new[] are counted as well. What is
// added is the size asked for, not what malloc rounds it up to.
void *operator new(size_t n)
{
    // Relaxed order is enough: the counters are plain sums and no other data is published through
    // them.
    g_allocBytes.fetch_add(n, std::memory_order_relaxed);
    g_allocCount.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request takes
    // one byte.
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Must stay paired with the malloc in operator new: replacing only one side would mix two
// allocators.
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace em::engine;

namespace {

// Makes an empty folder and returns its path; process 812 with the name "replay" gets
// /tmp/mirel_wb_bench_812_replay when VYM_BENCH_ROOT is unset or empty. The process id keeps runs
// at the same time apart, and the rm clears what an earlier process with the same id left behind.
std::string benchFolder(const std::string &name)
{
    const char *root = std::getenv("VYM_BENCH_ROOT");
    std::string dir = std::string(root && *root ? root : "/tmp") + "/mirel_wb_bench_" + std::to_string(getpid()) +
                      "_" + name;
    if (std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()) != 0)
        std::abort();
    return dir;
}

// A pencil stroke of n points, as another site sends it.
std::string pencil(int i, int n)
{
    EMWhiteBoardAdd s;
    s.tool = "pencil";
    s.line_type = "solid";
    s.color = s.fill_color = 0x00000080;
    s.line_width = 3;
    s.seq_begin = true;
    for (int k = 0; k < n; ++k) {
        // Points go in flat, x then y, so 40 points make 80 values. The remainder keeps each
        // within -4000..3999, which fits int16_t: stroke 1, point 2 gives x = -4000 + 71 = -3929
        // and y = -4000 + 41 = -3959.
        s.obj_data.push_back(static_cast<int16_t>(-4000 + (i * 13 + k * 29) % 8000));
        s.obj_data.push_back(static_cast<int16_t>(-4000 + (i * 7 + k * 17) % 8000));
    }
    return ew::ewbAddContent(s);
}

// Only group, seq and content differ between messages; sender, time and msgId are the same for
// all, so within a group it is seq that tells them apart.
EMMessageBody stored(const std::string &grp, int seq, const std::string &content)
{
    EMMessageBody b;
    b.groupId = grp;
    b.seq = seq;
    b.content = content;
    b.from = "usrOther";
    b.time = "2026-01-02T03:04:05Z";
    b.receiveId = "usrMe";
    b.status = 1;
    b.msgId = "0";
    b.category = 1;
    b.externalInfo = "0";
    return b;
}

// 5,000 stored pencil strokes of 40 points: from the report that the history
// is complete (store read, parse, list) to the first drawable list in hand.
void BM_ReplayToFirstDrawableList(benchmark::State &state)
{
    emLogSetLevel(nullptr, EM_LOG_FLAG_ERROR | EM_LOG_FLAG_FATAL);
    const std::string grp = "grpReplay";
    const std::string dir = benchFolder("replay");
    IEMEngine *em = createEMEngine();
    auto *manager = static_cast<EMEngineManager *>(em);
    em->initialize(dir.c_str(), nullptr);
    em->setConsoleLog(EM_LOG_LEVEL_FATAL);
    em->enableLog(false);
    manager->store()->im_sqlite_open();
    manager->store()->im_set_grp(grp);
    // Filling the store comes before the loop and so is not timed. The seqs run from 1 without
    // gaps.
    for (int i = 1; i <= 5000; ++i)
        manager->store()->im_insert_wb_message(stored(grp, i, pencil(i, 40)));
    size_t entries = 0;
    for (auto _ : state) {
        // A new engine for each iteration, so that every replay starts from an empty board while
        // the store stays filled. Its creation and the canvas set-up are part of the time.
        ew::IEWBEngine *wb = createEWBEngine(em, grp.c_str());
        wb->intCanvas(1280, 720);
        EMMessagesReceived info;
        info.groupId = grp;
        static_cast<ew::EWBEngine *>(wb)->dataHandler()->onAllMessagesReceived(info);
        std::vector<ew::EWBDrawData *> *list = wb->getWhiteBoardDataListQt();
        // The size is read before the list is given back, as the pointer must not be used after
        // that.
        entries = list->size();
        benchmark::DoNotOptimize(list);
        wb->releaseWhiteBoardDataList(list);
        // Taking the engine down is no part of a join, so the clock stands still for it.
        state.PauseTiming();
        deleteEWBEngine(wb);
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(entries);
    // Goes after the loop, when every whiteboard engine created on top of this one has been
    // deleted; the folder with its files is removed last.
    em->release();
    deleteEMEngine(em);
    if (std::system(("rm -rf '" + dir + "'").c_str()) != 0)
        std::abort();
}
BENCHMARK(BM_ReplayToFirstDrawableList)->Unit(benchmark::kMillisecond)->Iterations(5);

// A board of 2,000 strokes of 64 points fed as received messages, no
// messaging engine needed.
struct Board {
    Board()
    {
        emLogSetLevel(nullptr, EM_LOG_FLAG_ERROR | EM_LOG_FLAG_FATAL);
        wb = createEWBEngine(nullptr, "grpFetch");
        engine = static_cast<ew::EWBEngine *>(wb);
        wb->intCanvas(1280, 720);
        EMMessagesReceived info;
        // Reports the history as complete before any stroke is fed, so the strokes below come in
        // one by one through onMessageReciveData.
        engine->dataHandler()->onAllMessagesReceived(info);
        for (int i = 1; i <= 2000; ++i) {
            EMMessageBody b = stored("grpFetch", i, pencil(i, 64));
            engine->dataHandler()->onMessageReciveData(b);
        }
    }
    ~Board() { deleteEWBEngine(wb); }
    ew::IEWBEngine *wb;
    // The same object as wb, seen as its concrete class to reach dataHandler(); it is deleted
    // once, through wb.
    ew::EWBEngine *engine;
};

// 60 fetches (one second of a 60 Hz view) of the pointer list, each given
// back after use, nothing changed in between.
void BM_FetchQtListUnchanged(benchmark::State &state)
{
    Board board;
    // Done before the loop so that the cost of the first build stays out of the figures.
    board.wb->releaseWhiteBoardDataList(board.wb->getWhiteBoardDataListQt());  // first build
    uint64_t bytes = 0, count = 0, fetches = 0;
    for (auto _ : state) {
        const uint64_t b0 = g_allocBytes.load(), c0 = g_allocCount.load();
        for (int i = 0; i < 60; ++i) {
            std::vector<ew::EWBDrawData *> *list = board.wb->getWhiteBoardDataListQt();
            benchmark::DoNotOptimize(list->data());
            board.wb->releaseWhiteBoardDataList(list);
        }
        bytes += g_allocBytes.load() - b0;
        count += g_allocCount.load() - c0;
        fetches += 60;
    }
    // Divided as doubles to keep averages below one: 30 allocations in 60 fetches show as 0.5.
    state.counters["bytes_per_fetch"] = static_cast<double>(bytes) / static_cast<double>(fetches);
    state.counters["allocs_per_fetch"] = static_cast<double>(count) / static_cast<double>(fetches);
}
BENCHMARK(BM_FetchQtListUnchanged)->Unit(benchmark::kMillisecond);

// The same with the list by value.
void BM_FetchListByValueUnchanged(benchmark::State &state)
{
    Board board;
    uint64_t bytes = 0, count = 0, fetches = 0;
    for (auto _ : state) {
        const uint64_t b0 = g_allocBytes.load(), c0 = g_allocCount.load();
        for (int i = 0; i < 60; ++i) {
            // The vector dies at the end of each pass, so there is nothing to give back, and
            // whatever it allocates is counted anew for each fetch. No fetch comes before the loop
            // here, so the first one counts with the rest.
            std::vector<ew::EWBDrawData> list = board.wb->getWhiteBoardDataList();
            benchmark::DoNotOptimize(list.data());
        }
        bytes += g_allocBytes.load() - b0;
        count += g_allocCount.load() - c0;
        fetches += 60;
    }
    state.counters["bytes_per_fetch"] = static_cast<double>(bytes) / static_cast<double>(fetches);
    state.counters["allocs_per_fetch"] = static_cast<double>(count) / static_cast<double>(fetches);
}
BENCHMARK(BM_FetchListByValueUnchanged)->Unit(benchmark::kMillisecond);

// 60 pointer-list fetches with a received stroke before each: every fetch rebuilds.
void BM_FetchQtListAfterEachStroke(benchmark::State &state)
{
    Board board;
    // Starts far above the board's seqs 1 to 2000, so the new messages never reuse one; less 10000
    // it is also the number of the stroke to hide. Message 10001 hides stroke 1, message 10002
    // stroke 2.
    int seq = 10000;
    uint64_t bytes = 0, count = 0, fetches = 0;
    for (auto _ : state) {
        const uint64_t b0 = g_allocBytes.load(), c0 = g_allocCount.load();
        for (int i = 0; i < 60; ++i) {
            // The pause stops the clock only; the allocation counters run on and take in the
            // message as well.
            state.PauseTiming();
            ++seq;
            // Hides one more of the 2,000 strokes: the list changed.
            EMMessageBody b =
                stored("grpFetch", seq, "{\"op\": \"hide\", \"data\": [" + std::to_string(seq - 10000) + "]}");
            board.engine->dataHandler()->onMessageReciveData(b);
            state.ResumeTiming();
            std::vector<ew::EWBDrawData *> *list = board.wb->getWhiteBoardDataListQt();
            benchmark::DoNotOptimize(list->data());
            board.wb->releaseWhiteBoardDataList(list);
        }
        bytes += g_allocBytes.load() - b0;
        count += g_allocCount.load() - c0;
        fetches += 60;
    }
    state.counters["bytes_per_fetch"] = static_cast<double>(bytes) / static_cast<double>(fetches);
    state.counters["allocs_per_fetch"] = static_cast<double>(count) / static_cast<double>(fetches);
}
// The fixed count keeps the hides within the board: 5 iterations of 60 hide strokes 1 to 300 of
// 2,000. Past 2,000 hides there would be no stroke left to change the list.
BENCHMARK(BM_FetchQtListAfterEachStroke)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
