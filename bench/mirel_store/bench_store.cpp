// Message store: insert rate, page reads at both ends of a long conversation,
// and opening a store that holds many conversations.
#include "msgstore.h"

#include "em_log.h"
#include "../mirel_ratio.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace em::engine;

namespace {

// Times the message store at inserting, paging and opening, and sets two of those jobs beside
// plain SQLite code working on the same table layout. Every benchmark works in a folder of its own
// or on the one long conversation that the page benchmarks share. Set-up is kept out of the timed
// part, and a failed timed insert or page read aborts the run instead of giving a figure. After
// the run, main takes the collected times from the reporter by benchmark name and prints the
// ratios.
std::string benchFolder(const std::string &name)
{
    // An unset or empty variable falls back to /tmp. The process id keeps two simultaneous runs
    // apart: process 4321 with "long" gives /tmp/mirel_store_bench_4321_long.
    const char *root = std::getenv("VYM_BENCH_ROOT");
    std::string dir = std::string(root && *root ? root : "/tmp") + "/mirel_store_bench_" +
                      std::to_string(getpid()) + "_" + name;
    // Clears what an earlier process with the same id may have left. rm -rf also succeeds when
    // nothing is there, so a new name does not abort.
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0)
        std::abort();
    return dir;
}

// Callers close their store or database connection first, so no open file is deleted under it.
void removeFolder(const std::string &dir)
{
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0)
        std::abort();
}

// Builds a message in which only the conversation, the number and the text differ, so runs are
// comparable. The store counts such rows as unread until they are read, which the 20,000 check in
// BM_Open1000Conversations relies on.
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

// The folder has to be set before the database is opened. The caller owns the store and closes it
// before removing the folder.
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
        // Each pass starts with an empty store; creating and opening it is not timed.
        state.PauseTiming();
        const std::string dir = benchFolder("insert");
        auto s = openStore(dir);
        s->im_set_grp("grpBench");
        state.ResumeTiming();
        // Building each message is inside the timed part here, as it is in the batch variant
        // below, so the two rates can be compared.
        for (int i = 1; i <= rows; ++i)
            if (s->im_insert_message(received("grpBench", i)) != 0)
                std::abort();
        // Closing and deleting are left out of the time. The clock has to run again before the
        // pass ends, as the library expects.
        state.PauseTiming();
        s->im_sqlite_close();
        removeFolder(dir);
        state.ResumeTiming();
    }
    // kIsRate divides by the measured time: three passes make 30,000 rows over the sum of their
    // times.
    state.counters["rows_per_s"] = benchmark::Counter(double(rows) * state.iterations(), benchmark::Counter::kIsRate);
}
// The number of passes is fixed because each one writes a whole store. Real time is used so that
// waiting for the disk counts, which CPU time would leave out.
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
        // 10,000 is not a multiple of 48: 208 full batches are followed by one that starts at 9985
        // and holds 16 rows, which is why the inner loop also checks rows.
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
        // 200 batches of 500, the last being 99,501 to 100,000. 500 divides the total, so the
        // inner loop needs no second limit.
        for (int first = 1; first <= 100000; first += 500) {
            std::vector<EMMessageBody> batch;
            for (int i = first; i < first + 500; ++i)
                batch.push_back(received("grpLong", i));
            store->im_insert_messages(batch, nullptr);
        }
        // The first read after the writes marks every row read and learns the
        // reading order once; it is timed here, the benchmarks below measure
        // the reads that follow (as the chat window pages).
        std::vector<EMMessageBody> out;
        const auto t0 = std::chrono::steady_clock::now();
        if (store->im_get_request_grp_msg("grpLong", 100000, 30, &out) != 0 || out.size() != 30)
            std::abort();
        firstReadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    // Set to 0 before the constructor's body runs, although it stands below it, so the measured
    // value is kept.
    double firstReadMs = 0;
    // The only object is a function's static, so this runs at program exit, after main has printed
    // firstReadMs.
    ~LongConversation()
    {
        store->im_sqlite_close();
        removeFolder(dir);
    }
};

// Built on the first call and then shared. When a filter leaves out both page benchmarks, the call
// in main still builds it, just to print the first-read time.
LongConversation &longConversation()
{
    static LongConversation c;
    return c;
}

// A page of 30 from a 100,000-row conversation; range(0) 0 is the start
// (oldest 30 rows), 1 the end (newest 30 rows).
void BM_PageOf30(benchmark::State &state)
{
    // Fetched before the loop, so the 100,000 inserts and the slow first read are not timed.
    auto &c = longConversation();
    // The number is the upper end of the page: 30 gives rows 1 to 30, 100,000 gives the newest 30.
    const int num = state.range(0) == 0 ? 30 : 100000;
    std::vector<EMMessageBody> out;
    for (auto _ : state) {
        // out is reused, and the size check holds in each pass only because the call replaces its
        // contents instead of appending.
        if (c.store->im_get_request_grp_msg("grpLong", num, 30, &out) != 0 || out.size() != 30)
            std::abort();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(state.range(0) == 0 ? "start" : "end");
}
// The argument becomes part of the name; main looks up the newest page as BM_PageOf30/1.
BENCHMARK(BM_PageOf30)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The plain-library baselines, written by us over the same data: what a
// program using SQLite directly would do for the same page and the same batch.
struct RawRow {
    int num = 0, seq = 0, status = 0, type = 0, category = 0;
    std::string groupId, content, userId, time, receiveId, name, msgId, externalInfo;
};

// A NULL column becomes an empty string. The text is asked for before its length, so the length is
// that of the UTF-8 form. The copy is needed because SQLite's pointer does not outlive the next
// step.
std::string rawText(sqlite3_stmt *st, int i)
{
    const unsigned char *t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char *>(t), size_t(sqlite3_column_bytes(st, i))) : std::string();
}

// A prepared keyset query for the newest 30 rows on a connection of its own
// to the same file (prepared once, as a program reading pages keeps it).
void BM_RawKeysetPageOf30(benchmark::State &state)
{
    auto &c = longConversation();
    sqlite3 *db = nullptr;
    // Opened without the create flag, so a wrong path aborts instead of timing an empty new
    // database.
    if (sqlite3_open_v2((c.dir + "/im.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        std::abort();
    std::vector<RawRow> out;
    sqlite3_stmt *st = nullptr;
    // SELECT * ties the column numbers 0 to 12 below to the table's column order; a column added
    // in the middle would shift them. Seeking by rowid avoids stepping over the 99,970 older rows,
    // as an OFFSET would.
    if (sqlite3_prepare_v2(db, "SELECT * FROM \"grpLong\" WHERE rowid > ? ORDER BY rowid LIMIT ?;", -1, &st,
                           nullptr) != SQLITE_OK)
        std::abort();
    for (auto _ : state) {
        out.clear();
        // A statement that has been stepped must be reset before new values can be bound.
        sqlite3_reset(st);
        // Rows above 99,970, that is 99,971 to 100,000.
        sqlite3_bind_int(st, 1, 100000 - 30);
        sqlite3_bind_int(st, 2, 30);
        while (sqlite3_step(st) == SQLITE_ROW) {
            RawRow r;
            // Values are copied as they are stored; nothing is decoded on this side.
            r.num = sqlite3_column_int(st, 0);
            r.groupId = rawText(st, 1);
            r.seq = sqlite3_column_int(st, 2);
            r.content = rawText(st, 3);
            r.userId = rawText(st, 4);
            r.time = rawText(st, 5);
            r.status = sqlite3_column_int(st, 6);
            r.type = sqlite3_column_int(st, 7);
            r.receiveId = rawText(st, 8);
            r.name = rawText(st, 9);
            r.msgId = rawText(st, 10);
            r.category = sqlite3_column_int(st, 11);
            r.externalInfo = rawText(st, 12);
            out.push_back(std::move(r));
        }
        if (out.size() != 30)
            std::abort();
        benchmark::DoNotOptimize(out.data());
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetLabel("raw SQLite");
}
BENCHMARK(BM_RawKeysetPageOf30)->Unit(benchmark::kMicrosecond);

// 48 received messages, as one history batch arrives, into a table that
// already holds 10,000: our store and a plain prepared insert in one
// transaction on the same layout.
const int kBatch = 48;
// The table is filled with numbers 1 to 10,000, and the timed batches continue from there.
const int kBatchBase = 10000;

void BM_InsertBatchOf48(benchmark::State &state)
{
    const std::string dir = benchFolder("batch48");
    auto s = openStore(dir);
    s->im_set_grp("grpBatch");
    std::vector<EMMessageBody> seed;
    for (int i = 1; i <= kBatchBase; ++i)
        seed.push_back(received("grpBatch", i));
    s->im_insert_messages(seed, nullptr);
    // Carries on across passes, so no number repeats: the first batch is 10,001 to 10,048, the
    // second starts at 10,049. The table therefore grows during the run.
    int next = kBatchBase;
    for (auto _ : state) {
        // Unlike in the 10,000-row benchmarks, building the messages is not timed, here or in the
        // raw counterpart, so the ratio compares the inserts alone.
        state.PauseTiming();
        std::vector<EMMessageBody> batch;
        for (int i = 0; i < kBatch; ++i)
            batch.push_back(received("grpBatch", ++next));
        state.ResumeTiming();
        if (s->im_insert_messages(batch, nullptr) != 0)
            std::abort();
    }
    s->im_sqlite_close();
    removeFolder(dir);
    state.counters["rows_per_s"] =
        benchmark::Counter(double(kBatch) * double(state.iterations()), benchmark::Counter::kIsRate);
}
// UseRealTime adds "/real_time" to the benchmark's name, and main has to look it up with that
// ending.
BENCHMARK(BM_InsertBatchOf48)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Four characters for every three bytes begun, plus one for the zero that EVP_EncodeBlock writes
// after them. "Bob" needs 5 bytes and returns 4, which resize then cuts to; an empty input gives
// an empty string.
std::string rawBase64(const std::string &in)
{
    std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(&out[0]),
                                  reinterpret_cast<const unsigned char *>(in.data()), int(in.size()));
    out.resize(size_t(n));
    return out;
}

void BM_RawInsertBatchOf48(benchmark::State &state)
{
    const std::string dir = benchFolder("rawbatch48");
    // The same file set-up and table layout as the store's.
    {
        // The store creates and fills the file, then closes it before the raw connection opens, so
        // the two do not compete for it.
        auto s = openStore(dir);
        s->im_set_grp("grpBatch");
        std::vector<EMMessageBody> seed;
        for (int i = 1; i <= kBatchBase; ++i)
            seed.push_back(received("grpBatch", i));
        s->im_insert_messages(seed, nullptr);
        s->im_sqlite_close();
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2((dir + "/im.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        std::abort();
    // The synchronous setting belongs to a connection and is not saved in the file, so this one
    // has to set it for itself.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    // Thirteen columns and thirteen placeholders. Bind positions start at 1, while the column
    // numbers in the page read start at 0.
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO \"grpBatch\"(num, groupId, seq, content, userId, time, status, type, "
                           "receiveId, name, msgId, category, externalInfo) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?);",
                           -1, &ins, nullptr) != SQLITE_OK)
        std::abort();
    int next = kBatchBase;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<EMMessageBody> batch;
        for (int i = 0; i < kBatch; ++i)
            batch.push_back(received("grpBatch", ++next));
        state.ResumeTiming();
        // One transaction for the 48 rows, so there is a single commit per batch. IMMEDIATE takes
        // the write lock at once instead of at the first insert.
        sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
        for (const EMMessageBody &b : batch) {
            // The encoding is done inside the timed part, as a cost of writing this layout.
            const std::string content = rawBase64(b.content), name = rawBase64(b.name);
            // The message number fills both num and seq.
            sqlite3_bind_int(ins, 1, b.seq);
            sqlite3_bind_text(ins, 2, b.groupId.c_str(), int(b.groupId.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 3, b.seq);
            sqlite3_bind_text(ins, 4, content.c_str(), int(content.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 5, b.from.c_str(), int(b.from.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 6, b.time.c_str(), int(b.time.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 7, b.status);
            sqlite3_bind_int(ins, 8, b.type);
            sqlite3_bind_text(ins, 9, b.receiveId.c_str(), int(b.receiveId.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 10, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 11, b.msgId.c_str(), int(b.msgId.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 12, b.category);
            sqlite3_bind_text(ins, 13, b.externalInfo.c_str(), int(b.externalInfo.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(ins) != SQLITE_DONE)
                std::abort();
            // Needed before the next row can be bound. Reset keeps the old values, but all
            // thirteen are bound again for each row.
            sqlite3_reset(ins);
        }
        // The rows become lasting only here, so a failed commit would make the time meaningless.
        if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    }
    sqlite3_finalize(ins);
    sqlite3_close(db);
    removeFolder(dir);
    state.SetLabel("raw SQLite");
}
BENCHMARK(BM_RawInsertBatchOf48)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Opening (and closing) a store whose file holds 1,000 conversations with
// 20 messages and 5 members each; then the unread count of every conversation,
// as a conversation list would show it.
void BM_Open1000Conversations(benchmark::State &state)
{
    // Static, so the file is built once and reused for both arguments and for repeated calls by
    // the library; the empty string marks the first call.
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
        // Closed so that each timed pass opens the file afresh.
        s->im_sqlite_close();
    }
    const bool withCounts = state.range(0) == 1;
    for (auto _ : state) {
        // A new store object for each pass, so nothing held in memory by the previous one shortens
        // the opening.
        EMSqlite s([] { return EMUserInfo(); }, nullptr);
        s.im_storage_init(dir.c_str());
        if (!s.im_sqlite_open())
            std::abort();
        if (withCounts) {
            int total = 0;
            // 1,000 conversations with 20 unread messages each make 20,000. The same total is
            // expected in every pass, so counting must not mark anything read.
            for (int g = 0; g < 1000; ++g)
                total += s.im_get_unread_msg_count(("grp" + std::to_string(g)).c_str());
            if (total != 20000)
                std::abort();
        }
        s.im_sqlite_close();
    }
    state.SetLabel(withCounts ? "open+1000 unread counts" : "open");
}
// Argument 0 times opening and closing alone; what argument 1 takes beyond that is the cost of the
// 1,000 counts.
BENCHMARK(BM_Open1000Conversations)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Only failures reach the console while measuring.
    emLogSetLevel(nullptr, EM_LOG_FLAG_ERROR | EM_LOG_FLAG_FATAL);
    // Takes the library's own options out of argv before the run.
    benchmark::Initialize(&argc, argv);
    vymbench::RatioReporter reporter;
    // Passing the reporter is what fills it with times; the ratio calls below have nothing to
    // print before this has returned.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The names must match the library's exactly, arguments and endings included. A name that was
    // not run, for instance because of a filter, gives no line at all.
    reporter.ratio("page read, newest 30 of 100,000", "BM_PageOf30/1", "BM_RawKeysetPageOf30");
    reporter.cpuRatio("page read, newest 30 of 100,000", "BM_PageOf30/1", "BM_RawKeysetPageOf30");
    printf("first page read after writing 100,000 rows (marks them read, learns the order): %.1f ms\n",
           longConversation().firstReadMs);
    reporter.ratio("batched insert of 48", "BM_InsertBatchOf48/real_time", "BM_RawInsertBatchOf48/real_time");
    reporter.cpuRatio("batched insert of 48", "BM_InsertBatchOf48/real_time", "BM_RawInsertBatchOf48/real_time");
    return 0;
}
