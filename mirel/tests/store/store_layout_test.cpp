// A store file written by the earlier layout, where every chat message went
// into the table of the conversation joined at the time (or a table named ""
// before any join), is rewritten once when a session opens it: each row goes
// to its own conversation's table, a member's private row stays with the
// meeting, and a row that names no conversation stays where it was.
#include "store_fixture.h"

#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <map>

using namespace storetest;
using namespace em::engine;

namespace {

const char *const kOldChatColumns =
    " (num                 INTEGER,groupId             TEXT NOT NULL,seq                 INTEGER,"
    "content             TEXT NOT NULL,userId              TEXT NOT NULL,time                TEXT NOT NULL,"
    "status              INTEGER,type                INTEGER,receiveId           TEXT NOT NULL,"
    "name                TEXT NOT NULL,msgId               TEXT NOT NULL,category            INTEGER,"
    "externalInfo        TEXT NOT NULL);";
const char *const kOldMemberColumns =
    " (groupId             TEXT NOT NULL,name                TEXT NOT NULL,emuserId            TEXT NOT NULL,"
    "kxuserId            TEXT NOT NULL,imageUrl            TEXT NOT NULL,online              INTEGER);";

std::string b64(const std::string &in)
{
    std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(&out[0]),
                                  reinterpret_cast<const unsigned char *>(in.data()), int(in.size()));
    out.resize(n > 0 ? size_t(n) : 0);
    return out;
}

std::string sqlName(const std::string &name)
{
    std::string q = "\"";
    for (char c : name)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// One row as the earlier version wrote it into `table`.
struct OldRow {
    std::string table;
    std::string group;
    int seq;
    std::string text;
    std::string from = "usrBob";
    int type = 0;   // 1: private
    int status = 0; // 1: unread
    std::string time = "2026-01-02T03:04:05Z";
};

struct LayoutCase {
    const char *name;
    std::vector<OldRow> rows;
    // (meeting, member) pairs of the member tables.
    std::vector<std::pair<std::string, std::string>> members;
    // Tables made before with a layout of their own (no chat columns).
    std::vector<std::string> foreignTables;
    // What each table holds afterwards, in its order: "group:text".
    std::map<std::string, std::vector<std::string>> expected;
    // Unread counts afterwards.
    std::map<std::string, int> unread;
    // Rows dropped as copies of a row their own table has.
    size_t copies = 0;
};

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

void exec(sqlite3 *db, const std::string &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << (err ? err : "?");
    sqlite3_free(err);
}

// Writes im.db as the earlier version left it: rows numbered count + 1 in
// the table they were written to, content and names Base64.
void writeOldStore(const std::string &dir, const LayoutCase &c)
{
    mkdir(dir.c_str(), 0700);
    const std::string path = dir + "/im.db";
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        unlink((path + suffix).c_str());
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    for (const std::string &t : c.foreignTables)
        exec(db, "CREATE TABLE " + sqlName(t) + " (something TEXT);");
    std::map<std::string, int> counts;
    for (const OldRow &r : c.rows) {
        exec(db, "CREATE TABLE IF NOT EXISTS '" + r.table + "'" + kOldChatColumns);
        const std::string content = R"({"type":"txt","data":")" + r.text + R"(","data_version":1})";
        char *sql = sqlite3_mprintf(
            "INSERT INTO '%s'(num, groupId, seq, content, userId, time, status, type, receiveId, name, msgId, "
            "category, externalInfo) VALUES('%d','%s','%d','%s','%s','%s','%d','%d','%s','%s','%s','%d','%s');",
            r.table.c_str(), ++counts[r.table], r.group.c_str(), r.seq, b64(content).c_str(), r.from.c_str(),
            r.time.c_str(), r.status, r.type, "usrMe", b64("Bob").c_str(), "0", 0, "0");
        exec(db, sql);
        sqlite3_free(sql);
    }
    for (const auto &m : c.members) {
        exec(db, "CREATE TABLE IF NOT EXISTS 'member" + m.first + "'" + kOldMemberColumns);
        exec(db, "INSERT INTO 'member" + m.first + "' VALUES('" + m.first + "','" + b64("M") + "','" + m.second +
                     "','0','', '1');");
    }
    sqlite3_close(db);
}

class StoreLayoutTest : public StoreTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // The store as a session opens it.
    void reopenForSession()
    {
        if (store->isOpen())
            store->im_sqlite_close();
        store = makeStore();
        ASSERT_EQ(0, store->im_storage_init(dir.c_str()));
        ASSERT_TRUE(store->im_open_for_session());
        ASSERT_FALSE(store->inMemory());
    }
    // A table's rows in their order, as "group:text", read by another reader.
    std::vector<std::string> tableRows(const std::string &table)
    {
        std::vector<std::string> out;
        for (auto &r : query("SELECT groupId, content FROM " + sqlName(table) + " ORDER BY rowid;")) {
            const std::string content = EMUtilsDecode(r[1]);
            const size_t at = content.find("\"data\":\"");
            const std::string text = at == std::string::npos
                                         ? content
                                         : content.substr(at + 8, content.find('"', at + 8) - at - 8);
            out.push_back(r[0] + ":" + text);
        }
        return out;
    }
    static std::string EMUtilsDecode(const std::string &in)
    {
        std::string out(in.size() / 4 * 3 + 1, '\0');
        const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(&out[0]),
                                      reinterpret_cast<const unsigned char *>(in.data()), int(in.size()));
        out.resize(n > 0 ? size_t(n) : 0);
        while (!out.empty() && out.back() == '\0')
            out.pop_back();
        return out;
    }
    // Every row of a table keeps a number of its own, 1..n in its order.
    void expectDenseNumbers(const std::string &table)
    {
        const auto rows = query("SELECT num FROM " + sqlName(table) + " ORDER BY rowid;");
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i][0], std::to_string(i + 1)) << table << " row " << i;
    }
    std::map<std::string, std::vector<std::string>> everything()
    {
        std::map<std::string, std::vector<std::string>> all;
        for (auto &t : query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;"))
            for (auto &r : query("SELECT * FROM " + sqlName(t[0]) + " ORDER BY rowid;")) {
                std::string line;
                for (auto &v : r)
                    line += v + "|";
                all[t[0]].push_back(line);
            }
        return all;
    }
};

std::vector<OldRow> meetingOnly()
{
    return {{"grpA", "grpA", 1, "one", "usrBob", 0, 0},
            {"grpA", "grpA", 2, "two", "usrCarol", 0, 1},
            {"grpA", "grpA", 0, "mine", "usrMe", 0, 0}};
}

const LayoutCase kCases[] = {
    {"MeetingRowsOnly",
     meetingOnly(),
     {{"grpA", "usrBob"}},
     {},
     {{"grpA", {"grpA:one", "grpA:two", "grpA:mine"}}},
     {{"grpA", 1}}},
    // Private rows of a member stay with the meeting; a private row of
    // somebody else, and a second group's rows, go to their own tables.
    {"PrivateAndOtherGroupRowsMixedIn",
     {{"grpA", "grpA", 1, "one"},
      {"grpA", "usrBob", 5, "to a member", "usrBob", 1, 1},
      {"grpA", "grpB", 7, "other group", "usrDan", 0, 1},
      {"grpA", "usrZed", 3, "to a stranger", "usrZed", 1, 1},
      {"grpA", "grpA", 2, "two"},
      {"grpA", "grpB", 8, "other group again", "usrDan", 0, 0}},
     {{"grpA", "usrBob"}},
     {},
     {{"grpA", {"grpA:one", "usrBob:to a member", "grpA:two"}},
      {"grpB", {"grpB:other group", "grpB:other group again"}},
      {"usrZed", {"usrZed:to a stranger"}}},
     {{"grpA", 1}, {"grpB", 1}, {"usrZed", 1}}},
    // Written before any join: the table named "". Every row that names
    // its conversation leaves it; one that names none stays.
    {"TableWithoutName",
     {{"", "grpA", 1, "early", "usrBob", 0, 1},
      {"", "usrZed", 1, "private early", "usrZed", 1, 1},
      {"", "", 0, "nobody's"},
      {"", "grpA", 2, "early two", "usrBob", 0, 0},
      {"grpA", "grpA", 3, "joined"}},
     {},
     {},
     {{"", {":nobody's"}},
      {"grpA", {"grpA:joined", "grpA:early", "grpA:early two"}},
      {"usrZed", {"usrZed:private early"}}},
     {{"grpA", 1}, {"usrZed", 1}, {"", 0}}},
    // The same message in the other group's own table already (joined
    // then) and in the meeting's: one copy is kept.
    {"CopyAlreadyInItsOwnTable",
     {{"grpB", "grpB", 1, "said in B"},
      {"grpA", "grpA", 1, "said in A"},
      {"grpA", "grpB", 1, "said in B"},
      {"grpA", "grpB", 2, "more in B"}},
     {},
     {},
     {{"grpA", {"grpA:said in A"}}, {"grpB", {"grpB:said in B", "grpB:more in B"}}},
     {},
     1},
    // Rows whose conversation cannot be told, or whose table is of another
    // layout, stay where they are; nothing is lost.
    {"RowsThatCannotMoveStay",
     {{"grpA", "grpA", 1, "one"},
      {"grpA", "odd id", 4, "unknown conversation"},
      {"grpA", "grpBroken", 2, "its table is not a chat table"},
      {"grpA", "grpC", 9, "moves"}},
     {},
     {"grpBroken"},
     {{"grpA", {"grpA:one", "odd id:unknown conversation", "grpBroken:its table is not a chat table"}},
      {"grpC", {"grpC:moves"}}},
     {}},
};

} // namespace

TEST_P(StoreLayoutTest, RowsGoToTheirOwnConversation)
{
    const LayoutCase &c = GetParam();
    store->im_sqlite_close();
    writeOldStore(dir, c);
    reopenForSession();
    for (const auto &t : c.expected) {
        EXPECT_EQ(tableRows(t.first), t.second) << "table " << t.first;
        expectDenseNumbers(t.first);
    }
    for (const auto &u : c.unread)
        EXPECT_EQ(store->im_get_unread_msg_count(u.first.c_str()), u.second) << "unread of " << u.first;
    EXPECT_EQ(query("PRAGMA user_version;").at(0).at(0), "1");
    // Nothing was lost: every row the old file held is somewhere.
    size_t total = 0;
    for (const auto &t : c.expected)
        total += t.second.size();
    EXPECT_EQ(total + c.copies, c.rows.size());

    // The store reads the moved rows as its own, and a new row of the
    // meeting takes a number no other row has.
    std::vector<EMMessageBody> page;
    for (const auto &t : c.expected) {
        if (t.first.empty() || t.first == "grpBroken")
            continue;
        ASSERT_EQ(store->im_get_request_grp_msg(t.first.c_str(), 0, 0, &page), 0) << t.first;
        EXPECT_EQ(page.size(), t.second.size()) << t.first;
    }
    store->im_set_grp("grpA");
    int num = 0;
    ASSERT_EQ(store->im_insert_message_into("grpA", own("grpA", "after"), &num), 0);
    EXPECT_EQ(query("SELECT count(*) FROM grpA WHERE num = " + std::to_string(num) + ";").at(0).at(0), "1");

    // Opened again (and again), the file stays as it is.
    const auto before = everything();
    reopenForSession();
    reopenForSession();
    EXPECT_EQ(everything(), before);
}

INSTANTIATE_TEST_SUITE_P(OldFiles, StoreLayoutTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LayoutCase> &i) { return std::string(i.param.name); });

// A file rewritten already is not rewritten again: rows of another
// conversation in a table of it (however they came there) stay.
TEST_F(StoreTest, RewrittenFileIsNotRewrittenAgain)
{
    store->im_sqlite_close();
    store = makeStore();
    ASSERT_EQ(0, store->im_storage_init(dir.c_str()));
    ASSERT_TRUE(store->im_open_for_session());
    EXPECT_EQ(query("PRAGMA user_version;").at(0).at(0), "1");
    store->im_sqlite_close();
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open((dir + "/im.db").c_str(), &db), SQLITE_OK);
        exec(db, std::string("CREATE TABLE 'grpA'") + kOldChatColumns);
        exec(db, "INSERT INTO 'grpA' VALUES(1,'grpB',1,'eA==','usrBob','t',0,0,'usrMe','Qg==','0',0,'0');");
        sqlite3_close(db);
    }
    store = makeStore();
    ASSERT_EQ(0, store->im_storage_init(dir.c_str()));
    ASSERT_TRUE(store->im_open_for_session());
    EXPECT_EQ(query("SELECT groupId FROM grpA;").size(), 1u);
}

// A damaged file is set aside, never rewritten: what it held can still be
// looked at, and the session starts on a new file.
TEST_F(StoreTest, DamagedOldFileIsSetAsideUnchanged)
{
    store->im_sqlite_close();
    const std::string path = dir + "/im.db";
    LayoutCase c{"damaged", {{"grpA", "grpB", 1, "x"}}, {}, {}, {}, {}};
    writeOldStore(dir, c);
    {
        // The second half of the file written over.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0, std::ios::end);
        const std::streamoff size = f.tellp();
        f.seekp(size / 2);
        const std::string junk(size_t(size - size / 2), 'j');
        f.write(junk.data(), std::streamsize(junk.size()));
    }
    std::ifstream in(path, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    store = makeStore();
    ASSERT_EQ(0, store->im_storage_init(dir.c_str()));
    ASSERT_TRUE(store->im_open_for_session());
    ASSERT_FALSE(store->movedAside().empty());
    std::ifstream aside(store->movedAside(), std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    // Opening it may switch its journal in the 100-byte header; what it
    // holds is as it was.
    ASSERT_EQ(kept.size(), original.size());
    EXPECT_TRUE(kept.compare(100, std::string::npos, original, 100, std::string::npos) == 0);
    EXPECT_EQ(query("PRAGMA user_version;").at(0).at(0), "1");
}
