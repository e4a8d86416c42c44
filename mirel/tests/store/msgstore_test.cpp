/*
 * Exercises EMSqlite against a real database file, through its own calls and, where the stored
 * form matters, through plain SQL. The usual path is to build records with the fixture's helpers,
 * insert them, apply send outcomes or member changes, then read pages, single rows or counts back.
 * Result codes are part of what is checked, since they tell stored, duplicate, absent and closed
 * apart. Rows get a local number on insert while pages are placed by seq, and several tests are
 * built so that the two orders differ. The last part captures log output and compares whole lines.
 */
#include "store_fixture.h"

#include "em_log.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>

using namespace storetest;
using namespace em::engine;

namespace {

// SQLite keeps the text of a CREATE TABLE statement in sqlite_master, so the runs of spaces
// between name and type are part of the comparison. Reordering, renaming or merely realigning a
// column makes the layout test fail.
const char *const kChatDdl =
    "CREATE TABLE \"grpA\" (num                 INTEGER,groupId             TEXT NOT NULL,"
    "seq                 INTEGER,content             TEXT NOT NULL,userId              TEXT NOT NULL,"
    "time                TEXT NOT NULL,status              INTEGER,type                INTEGER,"
    "receiveId           TEXT NOT NULL,name                TEXT NOT NULL,msgId               TEXT NOT NULL,"
    "category            INTEGER,externalInfo        TEXT NOT NULL)";

// Members live in a table of their own, named by putting "member" in front of the conversation id.
const char *const kMemberDdl =
    "CREATE TABLE \"membergrpA\" (groupId             TEXT NOT NULL,name                TEXT NOT NULL,"
    "emuserId            TEXT NOT NULL,kxuserId            TEXT NOT NULL,imageUrl            TEXT NOT NULL,"
    "online              INTEGER)";

TEST_F(StoreTest, TablesHaveTheFixedLayout)
{
    ASSERT_EQ(0, store->im_insert_message(received("grpA", 1, "hi")));
    ASSERT_EQ(0, store->im_insert_member(member("grpA", "Bob", "usrB", "2002")));
    EXPECT_EQ(kChatDdl, query("SELECT sql FROM sqlite_master WHERE name = 'grpA'").at(0).at(0));
    EXPECT_EQ(kMemberDdl, query("SELECT sql FROM sqlite_master WHERE name = 'membergrpA'").at(0).at(0));
    // Content and names are Base64 in the file; a second reader sees the same row.
    auto rows = query("SELECT num, groupId, seq, content, userId, time, status, type, receiveId, name, msgId, "
                      "category, externalInfo FROM grpA");
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ((std::vector<std::string>{"1", "grpA", "1", "aGk=", "usrB", "2026-01-02T03:04:05Z", "1", "0", "usrMe",
                                        "Qm9i", "0", "0", "0"}),
              rows[0]);
    // WAL mode is recorded in the database file itself, so it can be asked for in a separate
    // query.
    EXPECT_EQ("wal", query("PRAGMA journal_mode").at(0).at(0));
}

// The mask 0777 drops the file type bits that stat returns along with the permissions, so the
// folder must be exactly 0700 and the database exactly 0600.
TEST_F(StoreTest, FileAndFolderAreUserOnly)
{
    struct stat st;
    ASSERT_EQ(0, stat(dir.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    ASSERT_EQ(0, stat((dir + "/im.db").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

// Builds its own EMSqlite instead of using the fixture, because the folder has to exist with the
// wider mode 0755 before im_storage_init sees it. The init call must then narrow it to 0700.
TEST(StorePermissions, ExistingDataFolderIsTightened)
{
    const std::string dir = freshFolder("perm_existing");
    ASSERT_EQ(0, mkdir(dir.c_str(), 0755));
    EMSqlite s([] { return EMUserInfo(); }, nullptr);
    ASSERT_EQ(0, s.im_storage_init(dir.c_str()));
    // im_sqlite_open reports success as true, unlike the neighbouring calls, where 0 is success.
    ASSERT_TRUE(s.im_sqlite_open());
    ASSERT_EQ(0, s.im_insert_message(received("grpA", 1, "a")));
    struct stat st;
    ASSERT_EQ(0, stat(dir.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    // SQLite creates the -wal and -shm files beside the database once it is used in WAL mode,
    // hence the insert above. They are examined before the close, since closing the last
    // connection normally removes them. The mask 077 asks only that group and others have no
    // rights.
    for (const char *f : {"/im.db", "/im.db-wal", "/im.db-shm"}) {
        ASSERT_EQ(0, stat((dir + f).c_str(), &st)) << f;
        EXPECT_EQ(0u, st.st_mode & 077) << f;
    }
    s.im_sqlite_close();
}

// Follows one own message through its states. The received row takes number 1, so the own one gets
// 2. Publishing ties request id "5" to that number; from then on updates pass number 0 and find
// the row by request id. The acknowledgement sets status 0 and brings the server's seq, 88. In the
// status column 2 is an own message on its way, 3 a failed one, 1 a received unread one and 0 one
// that is acknowledged or read.
TEST_F(StoreTest, OwnMessageLifecycle)
{
    int num = -1;
    ASSERT_EQ(0, store->im_insert_message(received("grpA", 7, "before")));
    ASSERT_EQ(0, store->im_insert_message(own("grpA", "hi"), &num));
    EXPECT_EQ(2, num);
    store->im_update_send_msg_status("5", num, 0, EM_SEND_PUBLISHED);
    EXPECT_EQ(num, store->im_request_msg_uuid("5"));
    EXPECT_EQ("2", query("SELECT status FROM grpA WHERE num = 2").at(0).at(0));

    store->im_update_send_msg_status("5", 0, 88, EM_SEND_ACKNOWLEDGED);
    EXPECT_EQ((std::vector<std::string>{"0", "88", "5"}), query("SELECT status, seq, msgId FROM grpA WHERE num = 2").at(0));
    // An acknowledged message is not turned failed by a late error report.
    store->im_update_send_msg_status("5", 0, -1, EM_SEND_FAILED);
    EXPECT_EQ("0", query("SELECT status FROM grpA WHERE num = 2").at(0).at(0));
    // The received row kept its own values throughout.
    EXPECT_EQ((std::vector<std::string>{"1", "7", "0"}), query("SELECT status, seq, msgId FROM grpA WHERE num = 1").at(0));
}

// One way a send can end, and the status text the row must then hold: "3" for failed, "0" for
// acknowledged.
struct OutcomeCase {
    const char *name;
    int firstOutcome;  // applied after publishing with request id "9"
    bool byNum;        // failure recorded by number (no request id) or by request id
    const char *finalStatus;
};

class SendOutcomeTest : public StoreTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(SendOutcomeTest, RecordsOutcome)
{
    const OutcomeCase &c = GetParam();
    int num = 0;
    ASSERT_EQ(0, store->im_insert_message(own("grpA", "x"), &num));
    // A failure recorded by number stands for a send that never got a request id, so the
    // publishing step that would store one is left out.
    if (!c.byNum)
        store->im_update_send_msg_status("9", num, 0, EM_SEND_PUBLISHED);
    // The two ways to name the row exclude each other: an empty request id with the row's number,
    // or request id "9" with number 0. For failedWithoutRequestId this becomes ("", num, 0,
    // EM_SEND_FAILED).
    store->im_update_send_msg_status(c.byNum ? "" : "9", c.byNum ? num : 0, c.byNum ? 0 : -1, c.firstOutcome);
    EXPECT_EQ(c.finalStatus, query("SELECT status FROM grpA").at(0).at(0));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SendOutcomeTest,
                         ::testing::Values(OutcomeCase{"failedWithoutRequestId", EM_SEND_FAILED, true, "3"},
                                           OutcomeCase{"failedByRequestId", EM_SEND_FAILED, false, "3"},
                                           OutcomeCase{"acknowledged", EM_SEND_ACKNOWLEDGED, false, "0"}),
                         [](const ::testing::TestParamInfo<OutcomeCase> &i) { return std::string(i.param.name); });

// Failed is not a final state, while acknowledged is: the lifecycle test above shows that the
// opposite order leaves the status at 0. Here the late acknowledgement must both clear status 3
// and store seq 12, still finding the row by request id "4".
TEST_F(StoreTest, FailedThenDeliveredBecomesAcknowledged)
{
    int num = 0;
    ASSERT_EQ(0, store->im_insert_message(own("grpA", "x"), &num));
    store->im_update_send_msg_status("4", num, 0, EM_SEND_PUBLISHED);
    store->im_update_send_msg_status("4", 0, -1, EM_SEND_FAILED);
    store->im_update_send_msg_status("4", 0, 12, EM_SEND_ACKNOWLEDGED);
    EXPECT_EQ((std::vector<std::string>{"0", "12"}), query("SELECT status, seq FROM grpA").at(0));
}

// Received rows all hold msgId "0", so an update that matched on that id alone would rewrite every
// one of them. Each update below aims at a received row, by number or by id, and the rows must
// come out with status 1, their own seq and msgId "0".
TEST_F(StoreTest, ReceivedRowsNeverTakeAnOwnMessagesPlace)
{
    ASSERT_EQ(0, store->im_insert_message(received("grpA", 1, "a")));
    ASSERT_EQ(0, store->im_insert_message(received("grpA", 2, "b")));
    // A number that belongs to a received row and the id of received rows.
    store->im_update_send_msg_status("3", 2, 0, EM_SEND_PUBLISHED);
    store->im_update_send_msg_status("", 1, 0, EM_SEND_FAILED);
    store->im_update_send_msg_status("0", 0, 99, EM_SEND_ACKNOWLEDGED);
    store->im_update_send_msg_status("0", 0, -1, EM_SEND_FAILED);
    // Row numbers start at 1, so 0 can mean that no own message has this request id. The id "3"
    // gives 0 too, because the attempt to attach it to received row 2 must not have stored it.
    EXPECT_EQ(0, store->im_request_msg_uuid("0"));
    EXPECT_EQ(0, store->im_request_msg_uuid("3"));
    auto rows = query("SELECT num, status, seq, msgId FROM grpA ORDER BY num");
    EXPECT_EQ((std::vector<std::string>{"1", "1", "1", "0"}), rows.at(0));
    EXPECT_EQ((std::vector<std::string>{"2", "1", "2", "0"}), rows.at(1));
}

// One store object is used from two threads at once. If choosing the next number and inserting the
// row were not one step as seen from the other thread, both could take the same number.
TEST_F(StoreTest, ConcurrentWritersGetDistinctNumbers)
{
    const int perThread = 200;
    // Sized before the threads start, so the addresses passed to the insert stay valid. Only the
    // sender writes here, and the values are read after both joins.
    std::vector<int> ownNums(perThread);
    std::thread sender([&] {
        for (int i = 0; i < perThread; ++i)
            store->im_insert_message(own("grpA", "o" + std::to_string(i)), &ownNums[i]);
    });
    // Seqs run from 1 to 200 without repeats, so none of these inserts may be dropped as a
    // duplicate. The threads ignore the insert results; a lost row shows up in the total of 400
    // below.
    std::thread receiver([&] {
        for (int i = 0; i < perThread; ++i)
            store->im_insert_message(received("grpA", i + 1, "r"));
    });
    sender.join();
    receiver.join();
    EXPECT_EQ(2 * perThread, store->im_get_msg_count("grpA"));
    auto rows = query("SELECT num FROM grpA");
    std::set<std::string> distinct;
    for (auto &r : rows)
        distinct.insert(r[0]);
    // A number given out twice would collapse in the set and make it smaller than the row list.
    EXPECT_EQ(rows.size(), distinct.size());
    // Each own number names the own row it was given to.
    for (int i = 0; i < perThread; i += 37) {
        EMMessageBody b;
        ASSERT_EQ(0, store->im_get_msg("grpA", ownNums[i], &b));
        EXPECT_EQ("o" + std::to_string(i), b.content);
    }
}

// An insert answers 0 when the row was stored and 1 when its seq was already there. The count of 3
// is therefore one received row and two own ones, with the repeat of seq 5 left out.
TEST_F(StoreTest, DuplicatesBySeqAreStoredOnce)
{
    EXPECT_EQ(0, store->im_insert_message(received("grpA", 5, "a")));
    EXPECT_EQ(1, store->im_insert_message(received("grpA", 5, "a again")));
    // Own messages carry seq 0 until acknowledged and are never duplicates.
    EXPECT_EQ(0, store->im_insert_message(own("grpA", "x")));
    EXPECT_EQ(0, store->im_insert_message(own("grpA", "x")));
    EXPECT_EQ(3, store->im_get_msg_count("grpA"));

    // Private: same seq counts as duplicate when receiver or sender matches.
    EXPECT_EQ(0, store->im_insert_message(received("grpA", 9, "p", "usrC", 1)));
    // The arguments after the seq are receiver, type and sender. The stored row went from usrC to
    // usrMe, so with type 1 either of them is enough for a match and two strangers are not. With
    // type 0 the seq alone decides, whoever is named. A conversation with no table answers false.
    EXPECT_TRUE(store->im_isexist_msg("grpA", 9, "usrMe", 1, "nobody"));
    EXPECT_TRUE(store->im_isexist_msg("grpA", 9, "nobody", 1, "usrC"));
    EXPECT_FALSE(store->im_isexist_msg("grpA", 9, "nobody", 1, "nobody"));
    EXPECT_TRUE(store->im_isexist_msg("grpA", 9, "x", 0, "y"));
    EXPECT_FALSE(store->im_isexist_msg("grpB", 9, "x", 0, "y"));
}

// One page request against a conversation of the given number of rows. A first of 0 means that no
// rows are expected.
struct PageCase {
    const char *name;
    int rows;
    int num;
    int length;
    int result;
    int first; // expected numbers first..last
    int last;
};

class PageReadTest : public StoreTest, public ::testing::WithParamInterface<PageCase> {};

// Since rows are stored in seq order here, number, seq and position coincide, and the expected
// page can be given as a range of numbers.
TEST_P(PageReadTest, ReturnsRowsEndingAtNum)
{
    const PageCase &c = GetParam();
    for (int i = 1; i <= c.rows; ++i)
        ASSERT_EQ(0, store->im_insert_message(received("grpA", i, "m" + std::to_string(i))));
    // The list starts with three blank records, so a read that appended to it, or left it alone
    // when nothing matches, would fail the comparison.
    std::vector<EMMessageBody> out(3);
    EXPECT_EQ(c.result, store->im_get_request_grp_msg("grpA", c.num, c.length, &out));
    std::vector<int> expected;
    // The test on first keeps the expectation empty for rows with 0 to 0, which would otherwise
    // ask for a record numbered 0.
    for (int n = c.first; n <= c.last && c.first > 0; ++n)
        expected.push_back(n);
    EXPECT_EQ(expected, nums(out));
    if (!out.empty()) {
        EXPECT_EQ("m" + std::to_string(c.first), out.front().content);
        EXPECT_EQ("Bob", out.front().name);
    }
}

// A page ends at num and starts at num - length + 1: 60 and 10 give 51 to 60. When that start
// falls below 1 the page is the first full one, so 10 and 30 give 1 to 30 and not 1 to 10. A
// length of 0 or less reads the whole table. A page starting behind the last row, 45 and 30 with
// 10 rows, is an empty success, while a conversation without a table answers 2.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageReadTest,
    ::testing::Values(PageCase{"emptyConversation", 0, 30, 30, 2, 0, 0},
                      PageCase{"lastPage", 45, 45, 30, 0, 16, 45},
                      PageCase{"numBelowLength", 45, 10, 30, 0, 1, 30},
                      PageCase{"middle", 100, 60, 10, 0, 51, 60},
                      PageCase{"wholeTable", 5, 0, 0, 0, 1, 5},
                      PageCase{"negativeLength", 5, 0, -4, 0, 1, 5},
                      PageCase{"pastTheEnd", 10, 45, 30, 0, 0, 0}),
    [](const ::testing::TestParamInfo<PageCase> &i) { return std::string(i.param.name); });

// The list a page is read into may hold an earlier page: it ends up holding
// exactly the new one, nothing of the old records left in any field.
TEST_F(StoreTest, PageReadIntoAFilledListHoldsOnlyThePage)
{
    // Each text is ten times its seq long, so lengths tell the records apart. The first page, 11
    // to 20, holds 110 to 200 characters; the second, 2 to 4, holds 20 to 40, and leftovers of a
    // longer text would show.
    for (int i = 1; i <= 20; ++i)
        ASSERT_EQ(0, store->im_insert_message(received("grpA", i, std::string(size_t(i) * 10, 'x'))));
    std::vector<EMMessageBody> out;
    ASSERT_EQ(0, store->im_get_request_grp_msg("grpA", 20, 10, &out));
    ASSERT_EQ(10u, out.size());
    // The rows are group messages with an empty receiver name and msgId "0". Marking both fields
    // catches a reader that reuses old records and skips fields it has nothing special to put in.
    for (EMMessageBody &b : out) {
        b.receiveName = "stale";
        b.msgId = "stale";
    }
    ASSERT_EQ(0, store->im_get_request_grp_msg("grpA", 4, 3, &out));
    EXPECT_EQ((std::vector<int>{2, 3, 4}), nums(out));
    for (const EMMessageBody &b : out) {
        EXPECT_EQ(std::string(size_t(b.seq) * 10, 'x'), b.content);
        EXPECT_EQ("Bob", b.name);
        EXPECT_EQ("", b.receiveName);
        EXPECT_EQ("0", b.msgId);
    }
    // A page past the end empties the list.
    ASSERT_EQ(0, store->im_get_request_grp_msg("grpA", 80, 30, &out));
    EXPECT_TRUE(out.empty());
}

// A file edited by another tool may have gaps in its rows; pages stay positional.
TEST_F(StoreTest, PagesOfATableWithGaps)
{
    for (int i = 1; i <= 40; ++i)
        ASSERT_EQ(0, store->im_insert_message(received("grpA", i, "m" + std::to_string(i))));
    // The store lets go of the file before a plain SQLite connection edits it, and is opened again
    // afterwards so that it works from the changed table.
    store->im_sqlite_close();
    sqlite3 *db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open((dir + "/im.db").c_str(), &db));
    // Removes one row from the middle and the last one, which leaves 38 rows numbered 1, 2 and 4
    // to 39.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "DELETE FROM grpA WHERE seq IN (3, 40);", nullptr, nullptr, nullptr));
    sqlite3_close(db);
    ASSERT_TRUE(store->im_sqlite_open());
    EXPECT_EQ(38, store->im_get_msg_count("grpA"));
    std::vector<EMMessageBody> out;
    // The 38 here is a position, not a row number. Positions 34 to 38 are wanted, and as number 3
    // is gone, each of them holds the row numbered one higher: 35 to 39.
    ASSERT_EQ(0, store->im_get_request_grp_msg("grpA", 38, 5, &out));
    EXPECT_EQ((std::vector<int>{35, 36, 37, 38, 39}), nums(out));
    EMMessageBody last;
    ASSERT_EQ(0, store->im_get_last_msg("grpA", &last));
    // The newest row is number 39 although only 38 rows exist, so the row count can't stand in for
    // the highest number.
    EXPECT_EQ(39, last.num);
}

// Clocks of senders differ and times have whole seconds: the server's seq
// orders the conversation, whatever the times say and whatever order the
// rows arrived in.
TEST_F(StoreTest, WholeTableReadIsOrderedBySeq)
{
    // The message with the higher seq gets the earlier time and is stored first. Sorting by time
    // or by arrival would both put "second" in front; only sorting by seq gives the expected
    // order.
    auto a = received("grpA", 2, "second");
    a.time = "2026-01-02T09:00:00Z";
    auto b = received("grpA", 1, "first");
    b.time = "2026-01-02T10:00:00Z";
    ASSERT_EQ(0, store->im_insert_message(a));
    ASSERT_EQ(0, store->im_insert_message(b));
    std::vector<EMMessageBody> out;
    ASSERT_EQ(0, store->im_get_request_grp_msg("grpA", 0, 0, &out));
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ("first", out[0].content);
    EXPECT_EQ("second", out[1].content);
}

// Takes the seqs in list order without sorting them, so comparing the result checks order as well
// as content.
std::vector<int> seqs(const std::vector<EMMessageBody> &v)
{
    std::vector<int> out;
    for (const EMMessageBody &b : v)
        out.push_back(b.seq);
    return out;
}

// A catch-up: 1,000 messages come as history, newest batch first (as the
// server sends them). The newest page holds the newest seqs in order, and
// paging back from it meets every message once, in order.
TEST_F(StoreTest, CatchUpInNewestFirstBatchesReadsInSeqOrder)
{
    const int total = 1000, batchSize = 40;
    // The first batch is seqs 961 to 1000 and the last one 1 to 40, so numbers and seqs run apart:
    // seq 961 is row 1 and seq 40 is row 1000. A page taken by row number would end with seqs 31
    // to 40 instead of 991 to 1000.
    for (int high = total; high > 0; high -= batchSize) {
        std::vector<EMMessageBody> batch;
        // The lower bound matters only if total stops being a multiple of batchSize; it then keeps
        // the oldest batch from going below seq 1.
        for (int seq = std::max(1, high - batchSize + 1); seq <= high; ++seq)
            batch.push_back(received("grpA", seq, "m" + std::to_string(seq)));
        std::vector<int> results;
        ASSERT_EQ(0, store->im_insert_messages(batch, &results));
    }
    ASSERT_EQ(total, store->im_get_msg_count("grpA"));
    const int page = 10;
    std::vector<EMMessageBody> out;
    ASSERT_EQ(0, store->im_get_request_grp_msg("grpA", total, page, &out));
    std::vector<int> newest;
    for (int seq = total - page + 1; seq <= total; ++seq)
        newest.push_back(seq);
    EXPECT_EQ(newest, seqs(out));
    EMMessageBody last;
    ASSERT_EQ(0, store->im_get_last_msg("grpA", &last));
    // The row stored last has seq 40, so this fails if the last message is looked up by number.
    EXPECT_EQ(total, last.seq);

    std::vector<int> all;
    // Page ends go 1000, 990 and so on down to 10. Each older page is put in front of the
    // collected ones, so a row repeated or skipped at a page border shows up as a difference from
    // 1 to 1000.
    for (int end = total; end > 0; end -= page) {
        ASSERT_EQ(0, store->im_get_request_grp_msg("grpA", end, page, &out));
        const std::vector<int> got = seqs(out);
        all.insert(all.begin(), got.begin(), got.end());
    }
    std::vector<int> expected;
    for (int seq = 1; seq <= total; ++seq)
        expected.push_back(seq);
    EXPECT_EQ(expected, all);
}

// Own messages: one the server took moves to its seq; one not yet taken stays
// after what was there when it was written (the own message before it
// included), also when older history arrives later, and before what the
// server numbered after it.
TEST_F(StoreTest, OwnMessagesKeepTheirPlaceAmongServerSeqs)
{
    // Rows are stored in the order 5, taken, pending, 4, 9, and the acknowledgement then gives
    // taken seq 8. Pending has no seq, so its place depends on its neighbours: behind taken, which
    // was written before it and now stands at 8, and in front of 9, which came later. The late
    // arrival of 4 must not move it.
    int taken = 0, pending = 0;
    ASSERT_EQ(0, store->im_insert_message(received("grpA", 5, "five")));
    ASSERT_EQ(0, store->im_insert_message(own("grpA", "taken"), &taken));
    ASSERT_EQ(0, store->im_insert_message(own("grpA", "pending"), &pending));
    ASSERT_EQ(0, store->im_insert_message(received("grpA", 4, "four")));
    ASSERT_EQ(0, store->im_insert_message(received("grpA", 9, "nine")));
    store->im_update_send_msg_status("21", taken, 0, EM_SEND_PUBLISHED);
    store->im_update_send_msg_status("21", 0, 8, EM_SEND_ACKNOWLEDGED);
    std::vector<EMMessageBody> out;
    ASSERT_EQ(0, store->im_get_request_grp_msg("grpA", 0, 0, &out));
    std::vector<std::string> order;
    // A message without a seq is shown by its number and a # sign, so that it can't be mistaken
    // for a server seq.
    for (const EMMessageBody &b : out)
        order.push_back(b.seq ? std::to_string(b.seq) : std::to_string(b.num) + "#");
    EXPECT_EQ((std::vector<std::string>{"4", "5", "8", std::to_string(pending) + "#", "9"}), order);
}

// Fetching 30 of the 45 received rows must clear the unread state of all 45, including those
// outside the page. Only status 1 may change: the message on its way and the failed one keep 2 and
// 3, or their send state would be lost.
TEST_F(StoreTest, PageReadMarksWholeTableRead)
{
    for (int i = 1; i <= 45; ++i)
        ASSERT_EQ(0, store->im_insert_message(received("grpA", i, "m")));
    // No outcome is ever applied to this message, so the single row with status 2 counted at the
    // end shows the status an own message is stored with.
    int sending = 0;
    ASSERT_EQ(0, store->im_insert_message(own("grpA", "x"), &sending));
    int failed = 0;
    ASSERT_EQ(0, store->im_insert_message(own("grpA", "y"), &failed));
    store->im_update_send_msg_status("", failed, 0, EM_SEND_FAILED);
    EXPECT_EQ(45, store->im_get_unread_msg_count("grpA"));
    std::vector<EMMessageBody> out;
    ASSERT_EQ(0, store->im_get_request_grp_msg("grpA", 45, 30, &out));
    ASSERT_EQ(30u, out.size());
    EXPECT_EQ(0, out.front().status); // read before it was fetched
    EXPECT_EQ(0, store->im_get_unread_msg_count("grpA"));
    EXPECT_EQ("0", query("SELECT count(*) FROM grpA WHERE status = 1").at(0).at(0));
    EXPECT_EQ("1", query("SELECT count(*) FROM grpA WHERE status = 2").at(0).at(0));
    EXPECT_EQ("1", query("SELECT count(*) FROM grpA WHERE status = 3").at(0).at(0));
}

// One stored text and how three readers treat it: the page read, the read by number and the read
// of the last message. Their answers differ for content that can't be shown as chat text.
struct ContentCase {
    const char *name;
    std::string stored;
    bool inPage;
    int getResult;
    int lastResult;
    const char *readBack; // content of im_get_msg / im_get_last_msg when 0
};

class ContentCheckTest : public StoreTest, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(ContentCheckTest, ReadsByTypeAndVersion)
{
    const ContentCase &c = GetParam();
    ASSERT_EQ(0, store->im_insert_message(received("grpA", 1, c.stored)));
    std::vector<EMMessageBody> page;
    // The read succeeds even when its only row is left out because of its content, so an empty
    // list with result 0 doesn't prove that the table is empty.
    ASSERT_EQ(0, store->im_get_request_grp_msg("grpA", 1, 30, &page));
    EXPECT_EQ(c.inPage ? 1u : 0u, page.size());
    EMMessageBody one;
    EXPECT_EQ(c.getResult, store->im_get_msg("grpA", 1, &one));
    if (c.getResult == 0)
        EXPECT_EQ(c.readBack, one.content);
    EMMessageBody last;
    EXPECT_EQ(c.lastResult, store->im_get_last_msg("grpA", &last));
    // The image is the one row where the last message is expected as the full stored JSON; its
    // readBack is empty because the read by number fails.
    if (c.lastResult == 0)
        EXPECT_EQ(c.name == std::string("image") ? c.stored : std::string(c.readBack), last.content);
}

// An object with type "txt" and version 1, or no version, is unwrapped to its data. Text that
// isn't such an envelope, such as an array or an object without a type, comes back as written. An
// image is refused by the read by number with 2 but still returned as last message; a txt of
// version 2 is refused by both, with 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Contents, ContentCheckTest,
    ::testing::Values(
        ContentCase{"plain", "hello", true, 0, 0, "hello"},
        ContentCase{"chatJson", R"({"type": "txt", "data": "hi \"x\"", "data_version": 1})", true, 0, 0, "hi \"x\""},
        ContentCase{"noVersion", R"({"data": "d", "type": "txt"})", true, 0, 0, "d"},
        ContentCase{"image", R"({"type": "img", "data": "x", "data_version": 1})", false, 2, 0, ""},
        ContentCase{"newerVersion", R"({"type": "txt", "data": "x", "data_version": 2})", false, 2, 3, ""},
        ContentCase{"jsonWithoutType", R"({"data": "x"})", true, 0, 0, R"({"data": "x"})"},
        ContentCase{"jsonArray", "[1, 2]", true, 0, 0, "[1, 2]"}),
    [](const ::testing::TestParamInfo<ContentCase> &i) { return std::string(i.param.name); });

// A missing table and a missing number give the same answer, 2, so callers can't tell them apart
// by result. The record passed in must not be touched in the second case, which the marker text
// checks.
TEST_F(StoreTest, MissingNumberIsReportedEmpty)
{
    EMMessageBody b;
    b.content = "untouched";
    EXPECT_EQ(2, store->im_get_msg("grpA", 1, &b)); // no table
    ASSERT_EQ(0, store->im_insert_message(received("grpA", 1, "a")));
    EXPECT_EQ(2, store->im_get_msg("grpA", 7, &b));
    EXPECT_EQ("untouched", b.content);
    EXPECT_EQ(2, store->im_get_last_msg("grpZ", &b));
}

// Who may see a private row is decided when a page is read, not when the row is stored. Row 1,
// from Carol to Dave, is therefore left out of the page but still included in the count of 3,
// which means a page can hold fewer records than its positions suggest.
TEST_F(StoreTest, PrivateRowsOfOthersAreHiddenButCounted)
{
    ASSERT_EQ(0, store->im_insert_member(member("grpA", "Carol", "usrC", "3003")));
    ASSERT_EQ(0, store->im_insert_member(member("grpA", "Dave", "usrD", "4004")));
    ASSERT_EQ(0, store->im_insert_member(member("grpA", "Me", "usrMe", "1001")));
    // Carol to Dave: neither side is the own user.
    auto other = received("grpA", 1, "secret", "usrC", 1);
    other.receiveId = "usrD";
    other.externalInfo = "3003";
    ASSERT_EQ(0, store->im_insert_message(other));
    // Carol to me.
    auto mine = received("grpA", 2, "for me", "usrC", 1);
    mine.externalInfo = "3003";
    ASSERT_EQ(0, store->im_insert_message(mine));
    ASSERT_EQ(0, store->im_insert_message(received("grpA", 3, "public")));
    std::vector<EMMessageBody> out;
    ASSERT_EQ(0, store->im_get_request_grp_msg("grpA", 3, 30, &out));
    EXPECT_EQ((std::vector<int>{2, 3}), nums(out));
    // The messages are built without a receiver name. "Me" and "Dave" can come only from the
    // member rows inserted above, and the group message keeps an empty one.
    EXPECT_EQ("Me", out[0].receiveName);
    EXPECT_EQ("", out[1].receiveName);
    EXPECT_EQ(3, store->im_get_msg_count("grpA"));
    EMMessageBody one;
    ASSERT_EQ(0, store->im_get_msg("grpA", 1, &one)); // single reads do not filter
    EXPECT_EQ("Dave", one.receiveName);

    // An own user without external information never matches an unknown recipient.
    me.kxuserId = "0";
    // The recipient has no member row, and the external id reported for an unknown user is "0".
    // The own user's id is now "0" as well, so a plain comparison of the two would let row 4 into
    // the page.
    auto toStranger = received("grpA", 4, "to a stranger", "usrC", 1);
    toStranger.receiveId = "usrNobody";
    toStranger.externalInfo = "3003";
    ASSERT_EQ(0, store->im_insert_message(toStranger));
    ASSERT_EQ(0, store->im_get_request_grp_msg("grpA", 4, 30, &out));
    EXPECT_EQ((std::vector<int>{2, 3}), nums(out));
}

// A requested page length, the result of setting it, and the length in force afterwards.
struct LengthCase {
    int length;
    int result;
    int kept;
};

class PageLengthTest : public StoreTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(PageLengthTest, AcceptsOneToFifty)
{
    // Sets a known length first, so that a refused value has something to leave in place: 51
    // answers 3 and the length stays 20.
    store->im_set_page_length(20);
    EXPECT_EQ(GetParam().result, store->im_set_page_length(GetParam().length));
    EXPECT_EQ(GetParam().kept, store->pageLength());
}

// Covers both sides of each limit: 1 and 50 are taken, 0 and 51 are refused.
INSTANTIATE_TEST_SUITE_P(Lengths, PageLengthTest,
                         ::testing::Values(LengthCase{1, 0, 1}, LengthCase{50, 0, 50}, LengthCase{0, 3, 20},
                                           LengthCase{51, 3, 20}, LengthCase{-1, 3, 20}));

// The fixture hands over a store that is already open, so opening it again answers false. A second
// close still answers 0, and the log cases at the end show that it leaves an error line instead.
TEST_F(StoreTest, OpenTwiceAndCloseTwice)
{
    EXPECT_FALSE(store->im_sqlite_open());
    ASSERT_EQ(0, store->im_insert_message(received("grpA", 1, "a")));
    EXPECT_EQ(0, store->im_sqlite_close());
    EXPECT_EQ(0, store->im_sqlite_close());
    EXPECT_TRUE(store->im_sqlite_open());
    EXPECT_EQ(1, store->im_get_msg_count("grpA")); // history survives a close
}

// A closed store answers in several ways, and callers depend on the difference: inserts give 5,
// message reads 2, deleting a table 4, and counts give 0, just as for an empty conversation. The
// member list answers 0 with an empty list, so its result alone doesn't show that the store is
// closed.
TEST_F(StoreTest, ClosedStoreFailsCleanly)
{
    store->im_sqlite_close();
    std::vector<EMMessageBody> out;
    std::vector<EMGroupMemberInfo> members;
    EMMessageBody b;
    EXPECT_EQ(5, store->im_insert_message(received("grpA", 1, "a")));
    EXPECT_EQ(5, store->im_insert_wb_message(received("grpA", 1, "a")));
    EXPECT_EQ(5, store->im_insert_member(member("grpA", "B", "usrB", "2")));
    // The answer is true on a closed store, so true here is no proof that a member row exists.
    EXPECT_TRUE(store->im_isexist_member(member("grpA", "B", "usrB", "2")));
    EXPECT_EQ(0, store->im_get_msg_count("grpA"));
    EXPECT_EQ(0, store->im_get_unread_msg_count("grpA"));
    EXPECT_EQ(0, store->im_get_member_count("grpA"));
    EXPECT_EQ(2, store->im_get_request_grp_msg("grpA", 30, 30, &out));
    EXPECT_EQ(2, store->im_get_msg("grpA", 1, &b));
    EXPECT_EQ(2, store->im_get_last_msg("grpA", &b));
    EXPECT_EQ(0, store->im_get_request_grp_member("grpA", &members));
    EXPECT_TRUE(members.empty());
    // With the store closed the call must fail with 5 even though there is no record to fill in.
    EXPECT_EQ(5, store->im_get_request_grp_member_me("grpA", nullptr));
    EXPECT_EQ("0", store->im_get_request_external_info("usrB"));
    EXPECT_EQ(4, store->im_delete_table("grpA"));
}

// Inserting a known member answers 1 whether or not the name changed; the change shows only in the
// renamed list. The same name again adds no entry, a new one adds exactly one, and the member row
// is updated in place, so the count stays 1.
TEST_F(StoreTest, MemberRenameIsReportedOnceAndRewritesNames)
{
    // The external id on the message equals the member's "2002", which links the two, so the
    // rename can reach the names of messages already stored.
    auto b1 = received("grpA", 1, "x", "usrB");
    b1.externalInfo = "2002";
    ASSERT_EQ(0, store->im_insert_message(b1));
    ASSERT_EQ(0, store->im_insert_member(member("grpA", "Bob", "usrB", "2002")));
    EXPECT_EQ(1, store->im_insert_member(member("grpA", "Bob", "usrB", "2002")));
    EXPECT_TRUE(renamed.empty());
    EXPECT_EQ(1, store->im_insert_member(member("grpA", "Robert \"R\"", "usrB", "2002")));
    ASSERT_EQ(1u, renamed.size());
    EXPECT_EQ("Robert \"R\"", renamed[0].name);
    EXPECT_EQ(1, store->im_get_member_count("grpA"));
    EMGroupMemberInfo m;
    ASSERT_EQ(0, store->im_get_request_grp_member_name("grpA", "2002", &m));
    EXPECT_EQ("Robert \"R\"", m.name);
    std::vector<EMMessageBody> out;
    ASSERT_EQ(0, store->im_get_request_grp_msg("grpA", 1, 30, &out));
    EXPECT_EQ("Robert \"R\"", out.at(0).name);
}

// Reporting a rename and rewriting the names on messages are separate effects. With online 0 the
// change is reported but the message keeps "Bob". The later insert with online 1 brings no new
// name, yet it must still carry "Bobby" over to the message.
TEST_F(StoreTest, OfflineRenameKeepsMessageNames)
{
    ASSERT_EQ(0, store->im_insert_message(received("grpA", 1, "x", "usrB")));
    ASSERT_EQ(0, store->im_insert_member(member("grpA", "Bob", "usrB", "0")));
    EXPECT_EQ(1, store->im_insert_member(member("grpA", "Bobby", "usrB", "0", 0)));
    EXPECT_EQ(1u, renamed.size());
    std::vector<EMMessageBody> out;
    ASSERT_EQ(0, store->im_get_request_grp_msg("grpA", 1, 30, &out));
    EXPECT_EQ("Bob", out.at(0).name);
    // Back online: messages follow the member's name (matched by user id for kxuserId "0").
    EXPECT_EQ(1, store->im_insert_member(member("grpA", "Bobby", "usrB", "0", 1)));
    ASSERT_EQ(0, store->im_get_request_grp_msg("grpA", 1, 30, &out));
    EXPECT_EQ("Bobby", out.at(0).name);
}

// Lists hold only members who are online, while the count and the lookup by external id include
// the others. Of four rows the list gives three, leaving out Gone, and without the own user two
// remain.
TEST_F(StoreTest, MemberLists)
{
    ASSERT_EQ(0, store->im_insert_member(member("grpA", "Me", "usrMe", "1001")));
    // The row count of any table, a member table too, follows its inserts.
    EXPECT_EQ(1, store->im_get_msg_count("membergrpA"));
    ASSERT_EQ(0, store->im_insert_member(member("grpA", "Bob", "usrB", "2002")));
    ASSERT_EQ(0, store->im_insert_member(member("grpA", "Anon", "usrAn", "0")));
    ASSERT_EQ(0, store->im_insert_member(member("grpA", "Gone", "usrG", "5005", 0)));
    EXPECT_EQ(4, store->im_get_msg_count("membergrpA"));
    std::vector<EMGroupMemberInfo> all, others;
    EXPECT_EQ(0, store->im_get_request_grp_member("grpA", &all));
    EXPECT_EQ(3u, all.size());
    EXPECT_EQ(0, store->im_get_request_grp_member_include_me("grpA", false, &others));
    ASSERT_EQ(2u, others.size());
    EXPECT_EQ("Bob", others[0].name);
    EXPECT_EQ("Anon", others[1].name);
    EMGroupMemberInfo mine;
    EXPECT_EQ(0, store->im_get_request_grp_member_me("grpA", &mine));
    EXPECT_EQ("usrMe", mine.emuserId);
    EXPECT_EQ(4, store->im_get_member_count("grpA"));
    EXPECT_EQ("2002", store->im_get_request_external_info("usrB"));
    EXPECT_EQ("0", store->im_get_request_external_info("nobody"));
    EMGroupMemberInfo gone;
    EXPECT_EQ(0, store->im_get_request_grp_member_name("grpA", "5005", &gone));
    EXPECT_EQ("Gone", gone.name);

    // An anonymous own user is recognised by its messaging id.
    me.kxuserId = "0";
    me.emuserId = "usrAn";
    // The id "0" can't single out one member, so the messaging id has to decide. Now Anon is the
    // own user and is left out, and Me, whose id no longer matches, appears in the list like
    // anyone else.
    ASSERT_EQ(0, store->im_get_request_grp_member_include_me("grpA", false, &others));
    EXPECT_EQ(2u, others.size());
    EXPECT_EQ("Me", others[0].name);
}

// A conversation id, which becomes part of table names, and a text used as content, name and user
// id.
struct TextCase {
    const char *name;
    std::string conversation;
    std::string text;
};

class HostileTextTest : public StoreTest, public ::testing::WithParamInterface<TextCase> {};

// Conversation ids come from the server; texts from users. Neither changes a statement.
TEST_P(HostileTextTest, RoundTripsUnchanged)
{
    const TextCase &c = GetParam();
    // The external id lookup further down is given a user id but no conversation, so the current
    // conversation is set here.
    store->im_set_grp(c.conversation);
    auto b = received(c.conversation, 1, c.text);
    b.name = c.text;
    b.from = c.text;
    ASSERT_EQ(0, store->im_insert_message(b));
    // The text serves as member name and as user id, so it passes through the lookup key as well
    // as through stored values.
    ASSERT_EQ(0, store->im_insert_member(member(c.conversation, c.text, c.text, "7")));
    std::vector<EMMessageBody> out;
    ASSERT_EQ(0, store->im_get_request_grp_msg(c.conversation.c_str(), 1, 30, &out));
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(c.text, out[0].content);
    EXPECT_EQ(c.text, out[0].name);
    EXPECT_EQ(c.text, out[0].from);
    EXPECT_EQ("7", store->im_get_request_external_info(c.text.c_str()));
    EXPECT_EQ(1, store->im_get_msg_count(c.conversation.c_str()));
    EXPECT_EQ(0, store->im_insert_wb_message(b));
    // Whiteboard rows go into a table named "wb" plus the conversation id, apart from the chat
    // table. The count takes that full table name.
    EXPECT_EQ(1, store->im_get_msg_count(("wb" + c.conversation).c_str()));
    EXPECT_EQ(0, store->im_delete_table(c.conversation.c_str()));
    EXPECT_EQ(0, store->im_get_msg_count(c.conversation.c_str()));
    EXPECT_EQ(1, store->im_get_member_count(c.conversation.c_str()));
    // The check returns the single row "ok" when SQLite finds the file sound, so the odd table
    // names have done no damage to its structure.
    EXPECT_EQ("ok", query("PRAGMA integrity_check").at(0).at(0));
}

// The rows aim at different ways of building a statement: quotes of both kinds end a literal or an
// identifier early, percent signs would be expanded by printf-style formatting, and the multi-byte
// and line break rows would show any cutting or normalising of text.
INSTANTIATE_TEST_SUITE_P(
    Texts, HostileTextTest,
    ::testing::Values(TextCase{"quotes", "grp'A\"B", "it's \"quoted\""},
                      TextCase{"sqlLike", "grp'; DROP TABLE x; --", "'); DELETE FROM grpA; --"},
                      TextCase{"backslashAndPercent", "grp\\%s%d", "back\\slash %s %n"},
                      TextCase{"nonAscii", "grp\xe4\xbc\x9a\xe8\xae\xae", "\xe4\xbd\xa0\xe5\xa5\xbd \xf0\x9f\x98\x80"},
                      TextCase{"newlines", "grpline\nbreak", "a\nb\r\nc\t"}),
    [](const ::testing::TestParamInfo<TextCase> &i) { return std::string(i.param.name); });

// Deleting a conversation removes its chat table alone; whiteboard and member rows of the same
// conversation stay. Numbers are not carried over, so a number kept from before the delete may
// name a different message afterwards.
TEST_F(StoreTest, DeleteDropsChatTableOnly)
{
    ASSERT_EQ(0, store->im_insert_message(received("grpA", 1, "a")));
    ASSERT_EQ(0, store->im_insert_wb_message(received("grpA", 1, "w")));
    ASSERT_EQ(0, store->im_insert_member(member("grpA", "B", "usrB", "2")));
    EXPECT_EQ(0, store->im_delete_table("grpA"));
    EXPECT_EQ(0, store->im_get_msg_count("grpA"));
    EXPECT_EQ(1, store->im_get_msg_count("wbgrpA"));
    EXPECT_EQ(1, store->im_get_member_count("grpA"));
    // Numbering starts again in the new table.
    int num = 0;
    ASSERT_EQ(0, store->im_insert_message(own("grpA", "again"), &num));
    EXPECT_EQ(1, num);
}

// Three records are stored but two are read: the one with a txt envelope is accepted on insert and
// left out on reading. The plain text comes back as it is, and the wb envelope is unwrapped to
// "hide:1".
TEST_F(StoreTest, WhiteboardHistory)
{
    auto w1 = received("grpA", 1, "add:1,2,3");
    w1.category = 1;
    auto w2 = received("grpA", 2, R"({"type": "wb", "data": "hide:1", "data_version": 1})");
    w2.category = 1;
    auto w3 = received("grpA", 3, R"({"type": "txt", "data": "no"})");
    ASSERT_EQ(0, store->im_insert_wb_message(w1));
    EXPECT_EQ(1, store->im_insert_wb_message(w1));
    ASSERT_EQ(0, store->im_insert_wb_message(w2));
    ASSERT_EQ(0, store->im_insert_wb_message(w3));
    // This check takes the full table name with its "wb" prefix, while the insert and the read
    // take the bare conversation id.
    EXPECT_TRUE(store->im_isexist_wb_msg("wbgrpA", 2, "x", 0, "y"));
    std::vector<EMMessageBody> out;
    ASSERT_EQ(0, store->im_get_wb_message("grpA", 0, 0, &out));
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ("add:1,2,3", out[0].content);
    EXPECT_EQ("hide:1", out[1].content);
    // The list still holds the two records from the read before, so this shows that a failed read
    // with result 2 also empties it.
    EXPECT_EQ(2, store->im_get_wb_message("grpB", 0, 0, &out));
    EXPECT_TRUE(out.empty());
}

// Whiteboard history that came newest first, or mixed: the replay reads every
// stroke before the hide that takes it back, as the server numbered them.
TEST_F(StoreTest, WhiteboardReplayFollowsSeqInAnyArrivalOrder)
{
    const std::vector<std::vector<int>> orders = {{1, 2, 3}, {3, 2, 1}, {2, 3, 1}};
    // Indexed by seq, which starts at 1; the first entry only fills slot 0.
    const char *contents[] = {"", "add:a", "add:b", "hide:1"};
    int round = 0;
    for (const auto &order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        // Each round uses a new conversation, because the same seqs in an old one would be refused
        // as duplicates.
        const std::string grp = "grpWb" + std::to_string(++round);
        store->im_set_grp(grp);
        for (int seq : order) {
            auto w = received(grp, seq, contents[seq]);
            w.category = 1;
            w.time = "2026-01-02T03:04:05Z"; // all in one second
            ASSERT_EQ(0, store->im_insert_wb_message(w));
        }
        std::vector<EMMessageBody> out;
        ASSERT_EQ(0, store->im_get_wb_message(grp.c_str(), 0, 0, &out));
        // Arrival orders differ and the times are equal, so neither can give this result. With 3,
        // 2, 1 a replay by arrival would run the hide before the strokes.
        EXPECT_EQ((std::vector<int>{1, 2, 3}), seqs(out));
    }
}

// Stores 48 history messages and one repeat in a single call. The call as a whole answers 0
// although a row was refused; what happened to each record is in results, at the same index as in
// the batch.
TEST_F(StoreTest, BatchIsOneTransaction)
{
    std::vector<EMMessageBody> batch;
    for (int seq = 48; seq >= 1; --seq)
        batch.push_back(received("grpA", seq, "h" + std::to_string(seq)));
    batch.push_back(received("grpA", 10, "duplicate within the batch"));
    std::vector<int> results;
    ASSERT_EQ(0, store->im_insert_messages(batch, &results));
    ASSERT_EQ(49u, results.size());
    EXPECT_EQ(0, results[0]);
    EXPECT_EQ(1, results[48]);
    // Numbers are given in batch order, not by seq: the first record, seq 48, gets 1 and the 48th,
    // seq 1, gets 48. They are written back into the caller's records, and the refused duplicate
    // gets 0.
    EXPECT_EQ(1, batch[0].num);
    EXPECT_EQ(48, batch[47].num);
    EXPECT_EQ(0, batch[48].num);
    // The caller's texts stay as given; the file holds them encoded.
    EXPECT_EQ("h48", batch[0].content);
    EXPECT_EQ("duplicate within the batch", batch[48].content);
    EMMessageBody stored;
    ASSERT_EQ(0, store->im_get_msg("grpA", 1, &stored));
    EXPECT_EQ("h48", stored.content);
    EXPECT_EQ(batch[0].name, stored.name);
    EXPECT_EQ(48, store->im_get_msg_count("grpA"));
    EXPECT_EQ(48, store->im_get_unread_msg_count("grpA"));
    EXPECT_EQ("ok", query("PRAGMA integrity_check").at(0).at(0));
}

// A batch answers every duplicate test exactly as the same rows stored one
// by one would: rows already stored, repeats inside the batch, private rows
// (receiver or sender), another conversation's id, seq 0, far-apart seqs.
TEST_F(StoreTest, BatchFindsTheSameDuplicatesAsSingleInserts)
{
    // The label names the case in failure output, before is stored one by one in both runs, and
    // batch is what the two ways of inserting are compared on.
    struct Case {
        const char *what;
        std::vector<EMMessageBody> before;
        std::vector<EMMessageBody> batch;
    } cases[] = {
        {"stored before", {received("grpA", 5, "a")}, {received("grpA", 4, "b"), received("grpA", 5, "c")}},
        {"repeat inside", {}, {received("grpA", 7, "a"), received("grpA", 8, "b"), received("grpA", 7, "c")}},
        {"other group id", {received("grpX", 3, "a")}, {received("grpA", 3, "b"), received("grpX", 3, "c")}},
        {"private by sender",
         {received("grpA", 9, "p", "usrC", 1)},
         {received("grpA", 9, "q", "usrC", 1), received("grpA", 9, "r", "usrD", 0), received("grpA", 10, "s")}},
        {"private then group", {}, {received("grpA", 2, "p", "usrC", 1), received("grpA", 2, "g")}},
        {"seq zero", {}, {own("grpA", "x"), own("grpA", "x"), received("grpA", 1, "a")}},
        {"far apart", {received("grpA", 100000, "a")}, {received("grpA", 1, "b"), received("grpA", 100000, "c")}},
    };
    // The expected results are not written down but taken from single inserts, so the test holds
    // the batch to whatever the single path does. For "repeat inside", seqs 7, 8 and 7 give 0, 0
    // and 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> expected;
        // Each conversation's rows are in its own table.
        auto clear = [&] {
            store->im_delete_table("grpA");
            store->im_delete_table("grpX");
        };
        {
            clear();
            for (const EMMessageBody &b : c.before)
                ASSERT_EQ(0, store->im_insert_message(b));
            for (const EMMessageBody &b : c.batch)
                expected.push_back(store->im_insert_message(b));
        }
        // Read before the next clear, which drops the tables that are being counted.
        const int expectedCount = store->im_get_msg_count("grpA");
        const int expectedOther = store->im_get_msg_count("grpX");
        clear();
        for (const EMMessageBody &b : c.before)
            ASSERT_EQ(0, store->im_insert_message(b));
        // The insert writes row numbers into the records it is given, so it works on a copy and
        // the case stays constant.
        std::vector<EMMessageBody> batch = c.batch;
        std::vector<int> results;
        ASSERT_EQ(0, store->im_insert_messages(batch, &results));
        EXPECT_EQ(results, expected);
        EXPECT_EQ(store->im_get_msg_count("grpA"), expectedCount);
        EXPECT_EQ(store->im_get_msg_count("grpX"), expectedOther);
    }
}

// The row is written through one object and counted through the other, with no close or reopen in
// between.
TEST_F(StoreTest, TwoStoresShareTheConnection)
{
    auto other = makeStore();
    other->im_set_grp("grpA");
    ASSERT_EQ(0, store->im_insert_message(received("grpA", 1, "a")));
    EXPECT_EQ(1, other->im_get_msg_count("grpA"));
    EXPECT_EQ("grpA", other->im_get_grp());
}

} // namespace

namespace {

// The store's log lines while a test runs, as (level, formatted text).
std::mutex g_storeLogLock;
// Global because the log handler is a plain function with no argument for a test object. Guarded
// by the lock above, as lines may come from other threads.
std::vector<std::pair<int, std::string>> g_storeLines;

// Matches the handler type taken by emLogSetHandler. The arguments are valid only during the call,
// so the line is formatted here and stored as text, outside the lock. Text beyond 2047 characters
// is cut off, so a longer line could not match exactly.
void storeLogCapture(const char *, int level, const char *format, va_list args)
{
    char buf[2048];
    vsnprintf(buf, sizeof buf, format, args);
    std::lock_guard<std::mutex> g(g_storeLogLock);
    g_storeLines.emplace_back(level, buf);
}

// Puts the capturing handler around the whole life of the fixture's store: it is installed before
// the store is set up and removed after the store is torn down.
class StoreLogTest : public StoreTest {
protected:
    void SetUp() override
    {
        // Has to be read before the next line replaces it, or the handler in use before the test
        // could not be put back.
        previous = emLogGetHandler();
        emLogSetHandler(storeLogCapture);
        emLogSetLevel(nullptr, 0x3d);
        clearLines();
        StoreTest::SetUp();
    }
    void TearDown() override
    {
        // The base class goes first, so that whatever the store logs while it shuts down still
        // reaches the capture and not the restored handler.
        StoreTest::TearDown();
        emLogSetLevel(nullptr, 0x38);
        emLogSetHandler(previous);
    }
    static void clearLines()
    {
        std::lock_guard<std::mutex> g(g_storeLogLock);
        g_storeLines.clear();
    }
    // True when a line at that level reads exactly text.
    static bool loggedExactly(int level, const std::string &text)
    {
        // Held for the whole search, since a line added meanwhile could move the vector's storage.
        std::lock_guard<std::mutex> g(g_storeLogLock);
        for (auto &l : g_storeLines)
            if (l.first == level && l.second == text)
                return true;
        return false;
    }
    EMLogHandler previous = nullptr;
};

// The action is a plain function pointer, so the lambdas in the table can't capture anything; the
// store and folder reach them as arguments.
struct StoreLogCase {
    const char *name;
    void (*run)(EMSqlite &s, const std::string &dir);
    int level;
    const char *line; // "%s" stands for the database folder
};

class StoreLogLineTest : public StoreLogTest, public ::testing::WithParamInterface<StoreLogCase> {};

// Operators search the log for these lines: their text stays exactly as it is.
TEST_P(StoreLogLineTest, WritesTheLine)
{
    const StoreLogCase &c = GetParam();
    // Drops what was logged while the fixture set up its store; otherwise an open line from there
    // could satisfy a case whose own action wrote nothing.
    clearLines();
    c.run(*store, dir);
    std::string line = c.line;
    // The database folder is known only at run time, so the table holds a placeholder. Just its
    // first occurrence is replaced, and lines without one are compared as they are.
    const size_t at = line.find("%s");
    if (at != std::string::npos)
        line.replace(at, 2, dir);
    EXPECT_TRUE(loggedExactly(c.level, line)) << line;
}

const int kMsg = EM_LOG_FLAG_MESSAGE;
const int kErr = EM_LOG_FLAG_ERROR;

// Each row provokes one line and also checks the result that goes with it. A missing member table
// logs an error in all three member reads, but the two lists answer 0 and only the own-member read
// answers 5. Deleting a conversation the case never wrote to answers 0 and logs ok.
INSTANTIATE_TEST_SUITE_P(
    Lines, StoreLogLineTest,
    ::testing::Values(
        StoreLogCase{"openFailsOnAFileThatIsNoDatabase",
                     [](EMSqlite &s, const std::string &dir) {
                         s.im_sqlite_close();
                         // Overwrites the database with text after the store has let go of it.
                         // SQLite's own open call doesn't read the file, so the damage appears
                         // only once something is read from it; im_sqlite_open must still answer
                         // false.
                         std::ofstream(dir + "/im.db", std::ios::trunc) << "this is not a database, not at all\n";
                         EXPECT_FALSE(s.im_sqlite_open());
                     },
                     kErr, "em::engine::EMSqlite::im_sqlite_open() sqlite open fail, path: %s/im.db"},
        StoreLogCase{"openOk",
                     [](EMSqlite &s, const std::string &) {
                         s.im_sqlite_close();
                         EXPECT_TRUE(s.im_sqlite_open());
                     },
                     kMsg, "em::engine::EMSqlite::im_sqlite_open() path: %s/im.db sqlite open ok"},
        StoreLogCase{"openTwice", [](EMSqlite &s, const std::string &) { EXPECT_FALSE(s.im_sqlite_open()); }, kMsg,
                     "em::engine::EMSqlite::im_sqlite_open() path: sqlite is opening"},
        StoreLogCase{"closeTwice",
                     [](EMSqlite &s, const std::string &) {
                         // The first close succeeds and the second finds nothing open, which is
                         // what writes the error line.
                         s.im_sqlite_close();
                         s.im_sqlite_close();
                     },
                     kErr, "em::engine::EMSqlite::im_sqlite_close() sqlite close fail"},
        StoreLogCase{"memberListOfMissingTable",
                     [](EMSqlite &s, const std::string &) {
                         std::vector<EMGroupMemberInfo> out;
                         EXPECT_EQ(0, s.im_get_request_grp_member("grpNone", &out));
                     },
                     kErr, "em::engine::EMSqlite::im_get_request_grp_member() Error in request grp: grpNone."},
        StoreLogCase{"memberListWithoutMeOfMissingTable",
                     [](EMSqlite &s, const std::string &) {
                         std::vector<EMGroupMemberInfo> out;
                         EXPECT_EQ(0, s.im_get_request_grp_member_include_me("grpNone", false, &out));
                     },
                     kErr,
                     "em::engine::EMSqlite::im_get_request_grp_member_include_me() Error in request grp: grpNone."},
        StoreLogCase{"ownMemberOfMissingTable",
                     [](EMSqlite &s, const std::string &) {
                         EMGroupMemberInfo m;
                         EXPECT_EQ(5, s.im_get_request_grp_member_me("grpNone", &m));
                     },
                     kErr, "em::engine::EMSqlite::im_get_request_grp_member_me() Error in request grp: grpNone."},
        StoreLogCase{"deleteTable",
                     [](EMSqlite &s, const std::string &) { EXPECT_EQ(0, s.im_delete_table("grpA")); }, kMsg,
                     "em::engine::EMSqlite::im_delete_table() delete TABLE: grpA ok"}),
    [](const ::testing::TestParamInfo<StoreLogCase> &i) { return std::string(i.param.name); });

} // namespace
