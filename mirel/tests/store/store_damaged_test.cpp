// A damaged im.db gives errors the caller sees; it never crashes or hangs the store.
#include "store_fixture.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

using namespace storetest;
using namespace em::engine;

namespace {

// Binary mode and an explicit length put the bytes on disk unchanged, zero bytes included; trunc
// replaces whatever the file held.
void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The caller's fixed seed makes the same bytes on every run, so a failure on random damage can be
// repeated. Each generator draw supplies one byte, its low eight bits.
std::string randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto &c : s)
        c = static_cast<char>(rng() & 0xff);
    return s;
}

// Builds a healthy im.db with a few conversations, then closes it.
void buildHealthy(const std::string &dir, int rowsPerConversation)
{
    EMSqlite s([] { return EMUserInfo(); }, nullptr);
    ASSERT_EQ(0, s.im_storage_init(dir.c_str()));
    ASSERT_TRUE(s.im_sqlite_open());
    for (int g = 0; g < 3; ++g) {
        s.im_set_grp("grp" + std::to_string(g));
        std::vector<EMMessageBody> batch;
        // Sequence numbers start at 1 and each group gets its own letter. With 400 rows the three
        // groups hold 3 * 400 * 200 = 240,000 bytes of text, well past the ranges that
        // truncatedFile and scribbledPages damage.
        for (int i = 1; i <= rowsPerConversation; ++i)
            batch.push_back(received("grp" + std::to_string(g), i, std::string(200, 'a' + g)));
        ASSERT_EQ(0, s.im_insert_messages(batch, nullptr));
        s.im_insert_member(member("grp" + std::to_string(g), "M", "usrM", "1"));
    }
    s.im_sqlite_close();
}

// The name becomes both part of the folder name and the suffix of the test name, so it must be
// unique and made of letters and digits, as GoogleTest requires.
struct Damage {
    const char *name;
    void (*apply)(const std::string &dir);
    int opens; // 1 the store still opens the file, 0 it refuses it, -1 either
};

class DamagedFileTest : public ::testing::TestWithParam<Damage> {};

// Every operation on a damaged file ends with a result code; the results are
// those of a store that cannot read or write, or of a working one.
TEST_P(DamagedFileTest, ReportsErrorsWithoutCrashing)
{
    const Damage &d = GetParam();
    const std::string dir = freshFolder(std::string("damaged_") + d.name);
    ASSERT_EQ(0, system(("mkdir -p '" + dir + "'").c_str()));
    d.apply(dir);
    EMUserInfo me;
    me.emuserId = "usrMe";
    // The callback reads `me` by reference, so `me` has to be declared before the store and
    // outlive it.
    EMSqlite s([&] { return me; }, nullptr);
    ASSERT_EQ(0, s.im_storage_init(dir.c_str()));
    const bool opened = s.im_sqlite_open();
    if (d.opens >= 0)
        EXPECT_EQ(d.opens == 1, opened);

    // A refused open already counts as an error the caller sees; failed inserts below can only add
    // to it.
    bool sawError = !opened;
    // The loop also runs when the open was refused, because calls on a store that is not open must
    // return codes as well.
    for (int g = 0; g < 3; ++g) {
        const std::string grp = "grp" + std::to_string(g);
        s.im_set_grp(grp);
        std::vector<EMMessageBody> page;
        EMMessageBody one;
        // For message reads 0 is success and 2 a failed read; for the inserts further down 5 is a
        // failed write. Any other code fails the test.
        int r = s.im_get_request_grp_msg(grp.c_str(), 30, 30, &page);
        EXPECT_TRUE(r == 0 || r == 2) << r;
        r = s.im_get_msg(grp.c_str(), 1, &one);
        EXPECT_TRUE(r == 0 || r == 2) << r;
        r = s.im_get_last_msg(grp.c_str(), &one);
        EXPECT_TRUE(r == 0 || r == 2) << r;
        // The three counts are called only to show that they return; damage may leave any number,
        // so none is checked.
        s.im_get_msg_count(grp.c_str());
        s.im_get_unread_msg_count(grp.c_str());
        s.im_get_member_count(grp.c_str());
        std::vector<EMGroupMemberInfo> members;
        // Unlike the message reads, the member list must give 0 even when the store is closed or
        // the table is damaged.
        EXPECT_EQ(0, s.im_get_request_grp_member(grp.c_str(), &members));
        // 100000 lies far above the at most 400 rows per group, so the insert cannot meet an
        // existing sequence number.
        r = s.im_insert_message(received(grp, 100000, "new"));
        EXPECT_TRUE(r == 0 || r == 5) << r;
        sawError |= r == 5;
        r = s.im_insert_member(member(grp, "N", "usrN", "9"));
        EXPECT_TRUE(r == 0 || r == 5) << r;
        sawError |= r == 5;
        std::vector<EMMessageBody> batch{received(grp, 100001, "b")};
        r = s.im_insert_messages(batch, nullptr);
        EXPECT_TRUE(r == 0 || r == 5) << r;
    }
    if (d.opens == 0)
        EXPECT_TRUE(sawError);
    if (opened)
        s.im_sqlite_close();
}

// SQLite takes a zero-length file for a new, empty database, which is why this case is expected to
// open.
void emptyFile(const std::string &dir) { writeFile(dir + "/im.db", ""); }
void randomFile(const std::string &dir) { writeFile(dir + "/im.db", randomBytes(64 * 1024, 7)); }
void textFile(const std::string &dir) { writeFile(dir + "/im.db", "this is not a database\n"); }
void folderInstead(const std::string &dir) { ASSERT_EQ(0, mkdir((dir + "/im.db").c_str(), 0700)); }

// Cutting at 40 KiB keeps the SQLite header and the first pages, while later pages that the header
// counts and the tables point to are gone.
void truncatedFile(const std::string &dir)
{
    buildHealthy(dir, 400);
    ASSERT_EQ(0, truncate((dir + "/im.db").c_str(), 40 * 1024));
}

void scribbledPages(const std::string &dir)
{
    buildHealthy(dir, 400);
    // Random bytes over the middle of the file, past the header.
    std::fstream f(dir + "/im.db", std::ios::in | std::ios::out | std::ios::binary);
    // The junk covers bytes 8192 to 73727, so the header and the start of the file survive.
    // Opening with in and out together matters: out alone would empty the file first.
    f.seekp(8192);
    std::string junk = randomBytes(64 * 1024, 11);
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

void wrongHeader(const std::string &dir)
{
    buildHealthy(dir, 10);
    std::fstream f(dir + "/im.db", std::ios::in | std::ios::out | std::ios::binary);
    // SQLite files begin with "SQLite format 3" and a zero byte, 16 bytes in all. Only the digit
    // changes here, and the rest of the database stays intact.
    f.write("SQLite format 9\0", 16);
}

// Makes a valid SQLite file through SQLite itself, using the store's table names with other
// contents: missing columns, a view in place of a table, and NULL where text is expected. Opening
// succeeds, so the trouble first shows in the single operations.
void wrongSchema(const std::string &dir)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open((dir + "/im.db").c_str(), &db));
    for (const char *sql :
         {"CREATE TABLE grp0 (x INTEGER);", "INSERT INTO grp0 VALUES (1);", "CREATE TABLE membergrp0 (y TEXT);",
          "CREATE VIEW grp1 AS SELECT 1 AS num;", "CREATE TABLE grp2 (num INTEGER, groupId TEXT);",
          "INSERT INTO grp2 VALUES (1, NULL);", "CREATE TABLE membergrp2 (groupId TEXT, name TEXT, emuserId TEXT);",
          "INSERT INTO membergrp2 VALUES (NULL, NULL, 'usrN');"})
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) << sql;
    sqlite3_close(db);
}

// The value -1 goes to the two cases that keep a valid header, where the damage may or may not be
// noticed on opening. The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest,
                         ::testing::Values(Damage{"empty", emptyFile, 1}, Damage{"randomBytes", randomFile, 0},
                                           Damage{"text", textFile, 0}, Damage{"folder", folderInstead, 0},
                                           Damage{"truncated", truncatedFile, -1},
                                           Damage{"scribbled", scribbledPages, -1},
                                           Damage{"wrongHeader", wrongHeader, 0},
                                           Damage{"wrongSchema", wrongSchema, 1}),
                         [](const ::testing::TestParamInfo<Damage> &i) { return std::string(i.param.name); });

// Pins the exact code of each call, where the parameterized test accepts success or failure.
TEST(DamagedFile, WrongSchemaReportsEachFailure)
{
    const std::string dir = freshFolder("damaged_schema_detail");
    ASSERT_EQ(0, system(("mkdir -p '" + dir + "'").c_str()));
    wrongSchema(dir);
    EMSqlite s([] { return EMUserInfo(); }, nullptr);
    s.im_storage_init(dir.c_str());
    ASSERT_TRUE(s.im_sqlite_open());
    s.im_set_grp("grp0");
    std::vector<EMMessageBody> page;
    EMMessageBody one;
    EXPECT_EQ(5, s.im_insert_message(received("grp0", 1, "x")));
    EXPECT_EQ(2, s.im_get_request_grp_msg("grp0", 30, 30, &page));
    EXPECT_EQ(2, s.im_get_msg("grp0", 1, &one));
    EXPECT_EQ(2, s.im_get_last_msg("grp0", &one));
    EXPECT_EQ(5, s.im_insert_member(member("grp0", "N", "usrN", "9")));
    // membergrp2 already has a row for usrN with a NULL name and group, and its table lacks a
    // column, so adding the same member has to fail as a write.
    s.im_set_grp("grp2");
    EXPECT_EQ(5, s.im_insert_member(member("grp2", "N", "usrN", "9")));
    EXPECT_EQ(2, s.im_get_request_grp_msg("grp2", 30, 30, &page));
    // grp1 is a view, and SQLite refuses inserts into a view that has no trigger to handle them.
    s.im_set_grp("grp1");
    EXPECT_EQ(5, s.im_insert_message(received("grp1", 1, "x")));
    s.im_sqlite_close();
}

TEST(DamagedFile, ReadOnlyFileIsRefused)
{
    const std::string dir = freshFolder("damaged_readonly");
    ASSERT_EQ(0, system(("mkdir -p '" + dir + "'").c_str()));
    buildHealthy(dir, 5);
    const std::string path = dir + "/im.db";
    bool immutable = false;
    if (geteuid() == 0) {
        // The superuser writes through file modes; the immutable flag holds it back.
        int fd = open(path.c_str(), O_RDONLY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            // The other flags are read first and written back with this one added, so none of them
            // is lost.
            flags |= FS_IMMUTABLE_FL;
            immutable = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            close(fd);
        if (!immutable)
            GTEST_SKIP() << "running as superuser without a way to make the file read-only";
    } else {
        ASSERT_EQ(0, chmod(path.c_str(), 0400));
    }
    EMSqlite s([] { return EMUserInfo(); }, nullptr);
    s.im_storage_init(dir.c_str());
    EXPECT_FALSE(s.im_sqlite_open());
    s.im_set_grp("grp0");
    EXPECT_EQ(5, s.im_insert_message(received("grp0", 99, "x")));
    // The file holds five messages for grp0, but the open was refused, so the count is 0.
    EXPECT_EQ(0, s.im_get_msg_count("grp0"));
    // An immutable file cannot be changed or deleted even by the superuser, so the flag must go or
    // the folder could not be cleared later.
    if (immutable) {
        int fd = open(path.c_str(), O_RDONLY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            close(fd);
    }
}


// ---------------------------------------------------------------- a session's store

// What a sign-in makes of an im.db it cannot use: a damaged file is moved
// aside (never deleted) and made anew; a file it may not write, or a disk
// that fills up during the call, leaves the session's messages in memory.
// Either way messages are stored and read back, and the owner is told once.
struct SessionCase {
    const char *name;
    // Prepares the folder; false skips the case (with the reason in `why`).
    bool (*prepare)(const std::string &dir, std::string &why);
    int problem;      // what the owner is told first: EMStoreProblem
    bool movedAside;  // the old file went to im.db.corrupt-<time>
    int messages;     // how many messages the call writes
    // Together with the count this decides whether the disk fills: 400 * 2000 = 800,000 bytes
    // against the 192 * 1024 = 196,608 of fullDisk, but only 20 * 100 = 2,000 in the other cases.
    size_t textSize;  // bytes of each
};

// Gives an empty string when the file is absent, as in the fullDisk case before the store has made
// one. The stream buffer iterators keep whitespace, which formatted reading would skip.
std::string fileBytes(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool garbage(const std::string &dir, std::string &)
{
    writeFile(dir + "/im.db", randomBytes(64 * 1024, 17));
    return true;
}

bool truncatedHealthy(const std::string &dir, std::string &)
{
    buildHealthy(dir, 400);
    return truncate((dir + "/im.db").c_str(), 40 * 1024) == 0;
}

// Changes the one flag and keeps the rest. The result is false when the file cannot be opened, the
// file system has no such flags, or the caller lacks the privilege.
bool setImmutable(const std::string &path, bool on)
{
    int fd = open(path.c_str(), O_RDONLY);
    int flags = 0;
    bool ok = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0)
        close(fd);
    return ok;
}

bool readOnly(const std::string &dir, std::string &why)
{
    buildHealthy(dir, 5);
    const std::string path = dir + "/im.db";
    if (geteuid() != 0)
        return chmod(path.c_str(), 0400) == 0;
    // The superuser writes through file modes; the immutable flag holds it back.
    if (!setImmutable(path, true)) {
        why = "running as superuser without a way to make the file read-only";
        return false;
    }
    return true;
}

// The mount hides the folder beneath it, so the session starts with no im.db and creates one on
// the small file system.
bool fullDisk(const std::string &dir, std::string &why)
{
    // A small file system of its own that the call's messages fill up.
    if (geteuid() != 0 || system(("mount -t tmpfs -o size=192k tmpfs '" + dir + "' 2>/dev/null").c_str()) != 0) {
        why = "no small tmpfs can be mounted here";
        return false;
    }
    return true;
}

// Runs after every case, including skipped ones, so both steps must tolerate having nothing to
// undo. The store has to be closed first, since an open file keeps the mount busy.
void cleanUp(const std::string &dir)
{
    setImmutable(dir + "/im.db", false);
    if (system(("umount '" + dir + "' 2>/dev/null").c_str()) != 0) {
        // Not mounted: nothing to undo.
    }
}

class SessionStoreTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(SessionStoreTest, MessagesFlowAndTheProblemIsReportedOnce)
{
    const SessionCase &c = GetParam();
    const std::string dir = freshFolder(std::string("session_") + c.name);
    ASSERT_EQ(0, system(("mkdir -p '" + dir + "'").c_str()));
    std::string why;
    if (!c.prepare(dir, why)) {
        cleanUp(dir);
        GTEST_SKIP() << why;
    }
    // Read before the session opens, because opening may move the file aside and put a new one at
    // this path.
    const std::string before = fileBytes(dir + "/im.db");

    EMUserInfo me;
    me.emuserId = "usrMe";
    EMSqlite s([&] { return me; }, nullptr);
    std::vector<std::pair<int, std::string>> problems;
    // Set before the open, since a damaged or read-only file is already reported during that call.
    s.setProblemListener([&](int p, const std::string &detail) { problems.emplace_back(p, detail); });
    ASSERT_EQ(0, s.im_storage_init(dir.c_str()));
    // Must succeed in every case, unlike im_sqlite_open, which refuses such files.
    ASSERT_TRUE(s.im_open_for_session());
    s.im_set_grp("grpS");
    for (int i = 1; i <= c.messages; ++i) {
        SCOPED_TRACE(i);
        // Each insert has to return 0, including the one during which the small disk runs full.
        ASSERT_EQ(0, s.im_insert_message(received("grpS", i, std::string(c.textSize, 'a' + i % 26))));
    }
    int num = 0;
    ASSERT_EQ(0, s.im_insert_message(own("grpS", "mine"), &num));
    ASSERT_GT(num, 0);
    // The first call names the message by num without a sequence number, the second gives the
    // sequence number without num, so the shared "77" is what links them. With 20 messages the own
    // one ends up as number 21.
    s.im_update_send_msg_status("77", num, 0, EM_SEND_PUBLISHED);
    s.im_update_send_msg_status("77", 0, c.messages + 1, EM_SEND_ACKNOWLEDGED);

    std::vector<EMMessageBody> page;
    ASSERT_EQ(0, s.im_get_request_grp_msg("grpS", c.messages + 1, 3, &page));
    ASSERT_EQ(3u, page.size());
    EXPECT_EQ(c.messages + 1, page.back().seq);
    EXPECT_EQ(0, page.back().status);
    // Under fullDisk this is 401, so messages written before the disk filled must still be counted
    // after the move to memory.
    EXPECT_EQ(c.messages + 1, s.im_get_msg_count("grpS"));

    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(c.problem, problems.front().first);
    EXPECT_EQ(1u, problems.size()) << "the same problem was reported again";
    const std::string moved = s.movedAside();
    if (c.movedAside) {
        ASSERT_FALSE(moved.empty());
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(0u, moved.rfind(dir + "/im.db.corrupt-", 0)) << moved;
        EXPECT_EQ(before, fileBytes(moved)) << "the damaged file was not kept as it was";
        EXPECT_FALSE(s.inMemory());
    } else {
        EXPECT_TRUE(moved.empty());
    }
    if (c.problem == EM_STORE_IN_MEMORY) {
        EXPECT_TRUE(s.inMemory());
    }
    s.im_sqlite_close();
    cleanUp(dir);
}

// The truncated file may pass a plain open, but a session must notice the damage and recreate it.
INSTANTIATE_TEST_SUITE_P(
    Files, SessionStoreTest,
    ::testing::Values(SessionCase{"garbage", garbage, EM_STORE_RECREATED, true, 20, 100},
                      SessionCase{"truncated", truncatedHealthy, EM_STORE_RECREATED, true, 20, 100},
                      SessionCase{"readOnly", readOnly, EM_STORE_IN_MEMORY, false, 20, 100},
                      SessionCase{"fullDisk", fullDisk, EM_STORE_IN_MEMORY, false, 400, 2000}),
    [](const ::testing::TestParamInfo<SessionCase> &i) { return std::string(i.param.name); });

// A session after one that had to keep its messages in memory uses the file
// again once it can.
TEST(SessionStore, NextSessionReturnsToTheFile)
{
    const std::string dir = freshFolder("session_next");
    ASSERT_EQ(0, system(("mkdir -p '" + dir + "'").c_str()));
    std::string why;
    if (!readOnly(dir, why)) {
        cleanUp(dir);
        GTEST_SKIP() << why;
    }
    EMSqlite s([] { return EMUserInfo(); }, nullptr);
    ASSERT_EQ(0, s.im_storage_init(dir.c_str()));
    ASSERT_TRUE(s.im_open_for_session());
    EXPECT_TRUE(s.inMemory());
    // The immutable flag has to go before the mode is changed, because chmod fails on an immutable
    // file. For an ordinary user the chmod is what makes the file writable again.
    cleanUp(dir);
    chmod((dir + "/im.db").c_str(), 0600);
    // The store stays in memory until it is closed; the next open tries the file afresh.
    s.im_sqlite_close();
    ASSERT_TRUE(s.im_open_for_session());
    EXPECT_FALSE(s.inMemory());
    s.im_set_grp("grp0");
    EXPECT_EQ(5, s.im_get_msg_count("grp0")); // the history of before is there again
    s.im_sqlite_close();
}

} // namespace
