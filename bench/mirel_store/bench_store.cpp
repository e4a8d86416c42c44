// Message store: insert rate, page reads at both ends of a long conversation,
// and opening a store that holds many conversations.
#include "msgstore.h"

#include "em_log.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace em::engine;

namespace {

std::string benchFolder(const std::string &name)
{
    const char *root = std::getenv("VYM_BENCH_ROOT");
    std::string dir = std::string(root && *root ? root : "/tmp") + "/mirel_store_bench_" +
                      std::to_string(getpid()) + "_" + name;
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0)
        std::abort();
    return dir;
}

void removeFolder(const std::string &dir)
{
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0)
        std::abort();
}

EMMessageBody received(const std::string &grp, int seq)
{
    EMMessageBody b;
    b.groupId = grp;
    b.seq = seq;
    b.content = "message number " + std::to_string(seq) + " with some ordinary chat text in it";
    b.from = "usrB";
    b.time = "2026-01-02T03:04:05Z";
    b.receiveId = "usrMe";
    b.status = 1;
    b.type = 0;
    b.name = "Bob";
    b.msgId = "0";
    b.category = 0;
    b.externalInfo = "0";
    return b;
}

std::unique_ptr<EMSqlite> openStore(const std::string &dir)
{
    std::unique_ptr<EMSqlite> s(new EMSqlite([] { return EMUserInfo(); }, nullptr));
    s->im_storage_init(dir.c_str());
    if (!s->im_sqlite_open())
        std::abort();
    return s;
}

// 10,000 received messages stored one by one, as they arrive live.
void BM_InsertReceived(benchmark::State &state)
{
    const int rows = 10000;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = benchFolder("insert");
        auto s = openStore(dir);
        s->im_set_grp("grpBench");
        state.ResumeTiming();
        for (int i = 1; i <= rows; ++i)
            if (s->im_insert_message(received("grpBench", i)) != 0)
                std::abort();
        state.PauseTiming();
        s->im_sqlite_close();
        removeFolder(dir);
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InsertReceived)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same 10,000 rows as history batches of 48, one transaction each.
void BM_InsertHistoryBatches(benchmark::State &state)
{
    const int rows = 10000;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = benchFolder("batch");
        auto s = openStore(dir);
        s->im_set_grp("grpBench");
        state.ResumeTiming();
        for (int first = 1; first <= rows; first += 48) {
            std::vector<EMMessageBody> batch;
            for (int i = first; i < first + 48 && i <= rows; ++i)
                batch.push_back(received("grpBench", i));
            if (s->im_insert_messages(batch, nullptr) != 0)
                std::abort();
        }
        state.PauseTiming();
        s->im_sqlite_close();
        removeFolder(dir);
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InsertHistoryBatches)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

struct LongConversation {
    std::string dir;
    std::unique_ptr<EMSqlite> store;
    LongConversation()
    {
        dir = benchFolder("long");
        store = openStore(dir);
        store->im_set_grp("grpLong");
        for (int first = 1; first <= 100000; first += 500) {
            std::vector<EMMessageBody> batch;
            for (int i = first; i < first + 500; ++i)
                batch.push_back(received("grpLong", i));
            store->im_insert_messages(batch, nullptr);
        }
    }
    ~LongConversation()
    {
        store->im_sqlite_close();
        removeFolder(dir);
    }
};

LongConversation &longConversation()
{
    static LongConversation c;
    return c;
}

// A page of 30 from a 100,000-row conversation; range(0) 0 is the start
// (oldest 30 rows), 1 the end (newest 30 rows).
void BM_PageOf30(benchmark::State &state)
{
    auto &c = longConversation();
    const int num = state.range(0) == 0 ? 30 : 100000;
    std::vector<EMMessageBody> out;
    for (auto _ : state) {
        if (c.store->im_get_request_grp_msg("grpLong", num, 30, &out) != 0 || out.size() != 30)
            std::abort();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(state.range(0) == 0 ? "start" : "end");
}
BENCHMARK(BM_PageOf30)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Opening (and closing) a store whose file holds 1,000 conversations with
// 20 messages and 5 members each; then the unread count of every conversation,
// as a conversation list would show it.
void BM_Open1000Conversations(benchmark::State &state)
{
    static std::string dir;
    if (dir.empty()) {
        dir = benchFolder("many");
        auto s = openStore(dir);
        for (int g = 0; g < 1000; ++g) {
            const std::string grp = "grp" + std::to_string(g);
            s->im_set_grp(grp);
            std::vector<EMMessageBody> batch;
            for (int i = 1; i <= 20; ++i)
                batch.push_back(received(grp, i));
            s->im_insert_messages(batch, nullptr);
            for (int m = 0; m < 5; ++m) {
                EMGroupMemberInfo mi;
                mi.groupId = grp;
                mi.name = "Member " + std::to_string(m);
                mi.emuserId = "usr" + std::to_string(m);
                mi.kxuserId = std::to_string(1000 + m);
                mi.online = 1;
                s->im_insert_member(mi);
            }
        }
        s->im_sqlite_close();
    }
    const bool withCounts = state.range(0) == 1;
    for (auto _ : state) {
        EMSqlite s([] { return EMUserInfo(); }, nullptr);
        s.im_storage_init(dir.c_str());
        if (!s.im_sqlite_open())
            std::abort();
        if (withCounts) {
            int total = 0;
            for (int g = 0; g < 1000; ++g)
                total += s.im_get_unread_msg_count(("grp" + std::to_string(g)).c_str());
            if (total != 20000)
                std::abort();
        }
        s.im_sqlite_close();
    }
    state.SetLabel(withCounts ? "open+1000 unread counts" : "open");
}
BENCHMARK(BM_Open1000Conversations)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Only failures reach the console while measuring.
    emLogSetLevel(nullptr, EM_LOG_FLAG_ERROR | EM_LOG_FLAG_FATAL);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
