#include "msgstore.h"

#include "em_log.h"
#include "em_os.h"
#include "jsonscan.h"

#include <jansson.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace em {
namespace engine {

namespace {

const char *const kTag = "[mirel::EMSqlite]";

#define STORE_FN(name) "em::engine::EMSqlite::" #name

// The one connection of the process and what is known about its tables.
// Every statement runs under g_lock, which also makes multi-statement
// operations atomic between the application's and the notifier's threads.
std::recursive_mutex g_lock;
sqlite3 *g_db = nullptr;
std::map<std::string, int> g_counts; // kept row counts of chat and whiteboard tables
std::set<std::string> g_tables;      // tables known to exist with their indexes

// The reading order of a chat or whiteboard table, kept while the file is
// unchanged: the rowids in the order the conversation happened.
struct RowOrder {
    sqlite3_int64 changes = -1; // sqlite3_total_changes64 when it was read
    sqlite3_int64 version = -1; // PRAGMA data_version when it was read
    std::vector<sqlite3_int64> rowids;
    // A page read found no unread row at these changes and version: the next
    // read of an unchanged file need not look again.
    bool allRead = false;
};

std::map<std::string, RowOrder> g_orders;

// The rows of a chat table that carry a client message id, by that id:
// read from the table once, kept up to date by this connection's inserts.
struct ClientIds {
    std::map<std::string, std::vector<sqlite3_int64>> rows;
};
std::map<std::string, ClientIds> g_clientIds;

// The rows of earlier numberings of a chat table, by what makes a message the
// same message (conversation, sender, time and a digest of its stored
// content): read from the table once after each retirement, so that a
// received message's test does not read stored rows, whatever their size.
struct RetiredRows {
    std::set<std::string> keys;
};
std::map<std::string, RetiredRows> g_retired;

const char *const kChatColumns =
    " (num                 INTEGER,groupId             TEXT NOT NULL,seq                 INTEGER,"
    "content             TEXT NOT NULL,userId              TEXT NOT NULL,time                TEXT NOT NULL,"
    "status              INTEGER,type                INTEGER,receiveId           TEXT NOT NULL,"
    "name                TEXT NOT NULL,msgId               TEXT NOT NULL,category            INTEGER,"
    "externalInfo        TEXT NOT NULL);";

const char *const kMemberColumns =
    " (groupId             TEXT NOT NULL,name                TEXT NOT NULL,emuserId            TEXT NOT NULL,"
    "kxuserId            TEXT NOT NULL,imageUrl            TEXT NOT NULL,online              INTEGER);";

const int kChatColumnCount = 13;
// Rows whose encoded content is larger are written by a statement of their own.
const size_t kLargeRow = 1024 * 1024;
const int kMemberColumnCount = 6;

void logMsg(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void logErr(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void logDbg(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

void logDbg(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    emLogV(kTag, EM_LOG_FLAG_DEBUG, fmt, ap);
    va_end(ap);
}
void logMsg(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    emLogV(kTag, EM_LOG_FLAG_MESSAGE, fmt, ap);
    va_end(ap);
}
void logErr(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    emLogV(kTag, EM_LOG_FLAG_ERROR, fmt, ap);
    va_end(ap);
}

const char *dbError() { return g_db ? sqlite3_errmsg(g_db) : "no database connection"; }

// A failing store fails every message alike: each kind of failure is logged
// the first time and then at the 10th, 100th, ... time with its count, not
// once per message.
std::map<std::string, long> g_problemCounts;

void logProblem(const char *kind, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void logProblem(const char *kind, const char *fmt, ...)
{
    const long n = ++g_problemCounts[kind];
    long mark = 1;
    while (mark < n && mark <= 1000000000L / 10)
        mark *= 10;
    if (n != mark)
        return;
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (n == 1)
        logErr("%s", text);
    else
        logErr("%s (%ld times so far)", text, n);
}

// Failures that say the file cannot be used as it is, as opposed to a table
// of another layout or a constraint.
bool isFileProblem(int code)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_PERM:
        return true;
    default:
        return false;
    }
}

int lastCode() { return g_db ? sqlite3_errcode(g_db) : SQLITE_CANTOPEN; }

// SQLite's memory: the allocator's as usual, but a large block (the record
// of a large row) with the room of emBlockRoom, so that writing a large
// message leaves nothing behind once it is written.
const size_t kSqlHeader = 16;  // keeps the block's size; keeps the alignment

void *sqlMalloc(int n)
{
    if (n <= 0)
        return nullptr;
    char *b = static_cast<char *>(malloc(emBlockRoom(size_t(n) + kSqlHeader)));
    if (!b)
        return nullptr;
    *reinterpret_cast<size_t *>(b) = size_t(n);
    return b + kSqlHeader;
}

void sqlFree(void *p)
{
    if (p)
        free(static_cast<char *>(p) - kSqlHeader);
}

void *sqlRealloc(void *p, int n)
{
    if (!p)
        return sqlMalloc(n);
    if (n <= 0) {
        sqlFree(p);
        return nullptr;
    }
    char *b = static_cast<char *>(realloc(static_cast<char *>(p) - kSqlHeader, emBlockRoom(size_t(n) + kSqlHeader)));
    if (!b)
        return nullptr;
    *reinterpret_cast<size_t *>(b) = size_t(n);
    return b + kSqlHeader;
}

int sqlSize(void *p)
{
    return p ? int(*reinterpret_cast<size_t *>(static_cast<char *>(p) - kSqlHeader)) : 0;
}

int sqlRoundup(int n) { return (n + 7) & ~7; }
int sqlInit(void *) { return SQLITE_OK; }
void sqlShutdown(void *) {}

// Table names come from the server: always written as quoted identifiers.
std::string ident(const std::string &name)
{
    std::string q = "\"";
    for (char c : name) {
        if (c == '"')
            q += '"';
        q += c;
    }
    q += '"';
    return q;
}

std::string str(const char *s) { return s ? std::string(s) : std::string(); }

// Encodes into out, reusing its room.
void b64EncodeInto(const std::string &in, std::string &out)
{
    if (in.empty()) {
        out.clear();
        return;
    }
    const size_t room = 4 * ((in.size() + 2) / 3) + 1;
    out.reserve(emBlockRoom(room));
    out.resize(room);
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(&out[0]),
                            reinterpret_cast<const unsigned char *>(in.data()), static_cast<int>(in.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
}

std::string b64Encode(const std::string &in)
{
    std::string out;
    b64EncodeInto(in, out);
    return out;
}

// Decodes into out (emptied on bad input), reusing its room.
void b64DecodeInto(const char *in, size_t size, std::string &out)
{
    if (size == 0 || size % 4 != 0) {
        out.clear();
        return;
    }
    out.reserve(emBlockRoom(size / 4 * 3 + 1));
    out.resize(size / 4 * 3 + 1);
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(&out[0]), reinterpret_cast<const unsigned char *>(in),
                            static_cast<int>(size));
    if (n < 0) {
        out.clear();
        return;
    }
    size_t len = static_cast<size_t>(n);
    // EVP_DecodeBlock counts the padding as data bytes.
    if (in[size - 1] == '=')
        --len;
    if (in[size - 2] == '=')
        --len;
    out.resize(len);
}

std::string b64Decode(const char *in, size_t size)
{
    std::string out;
    b64DecodeInto(in, size, out);
    return out;
}

std::string b64Decode(const std::string &in) { return b64Decode(in.data(), in.size()); }

// Prepared statements of the frequent writes, kept for reuse while the
// connection is open. An entry in use is never handed out twice.
struct CachedStatement {
    sqlite3_stmt *stmt = nullptr;
    bool inUse = false;
};
std::map<std::string, CachedStatement> g_statements;
const size_t kMaxCachedStatements = 64;

void finalizeCachedStatements()
{
    for (auto &kv : g_statements)
        sqlite3_finalize(kv.second.stmt);
    g_statements.clear();
}

class Stmt {
public:
    ~Stmt()
    {
        if (m_cached) {
            sqlite3_reset(m_s);
            sqlite3_clear_bindings(m_s);
            m_cached->inUse = false;
        } else {
            sqlite3_finalize(m_s);
        }
    }
    bool prepare(const std::string &sql)
    {
        if (!g_db)
            return false;
        return sqlite3_prepare_v2(g_db, sql.c_str(), static_cast<int>(sql.size() + 1), &m_s, nullptr) ==
                   SQLITE_OK &&
               m_s;
    }
    // As prepare, reusing the statement of an earlier call with the same text.
    bool prepareCached(const std::string &sql)
    {
        if (!g_db)
            return false;
        auto it = g_statements.find(sql);
        if (it != g_statements.end() && !it->second.inUse) {
            m_s = it->second.stmt;
            m_cached = &it->second;
            m_cached->inUse = true;
            return true;
        }
        if (it != g_statements.end())
            return prepare(sql);
        if (g_statements.size() >= kMaxCachedStatements) {
            bool busy = false;
            for (auto &kv : g_statements)
                busy |= kv.second.inUse;
            if (busy)
                return prepare(sql);
            finalizeCachedStatements();
        }
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v3(g_db, sql.c_str(), static_cast<int>(sql.size() + 1), SQLITE_PREPARE_PERSISTENT, &st,
                               nullptr) != SQLITE_OK ||
            !st) {
            sqlite3_finalize(st);
            return false;
        }
        CachedStatement &c = g_statements[sql];
        c.stmt = st;
        c.inUse = true;
        m_s = st;
        m_cached = &c;
        return true;
    }
    Stmt &text(int i, const std::string &v)
    {
        sqlite3_bind_text(m_s, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Bound without a copy: v stays as it is until the statement has run.
    Stmt &textInPlace(int i, const std::string &v)
    {
        sqlite3_bind_text(m_s, i, v.c_str(), static_cast<int>(v.size()), SQLITE_STATIC);
        return *this;
    }
    Stmt &integer(int i, int v)
    {
        sqlite3_bind_int(m_s, i, v);
        return *this;
    }
    int step() { return sqlite3_step(m_s); }
    bool run()
    {
        int rc;
        while ((rc = sqlite3_step(m_s)) == SQLITE_ROW) {
        }
        return rc == SQLITE_DONE;
    }
    int columns() const { return sqlite3_column_count(m_s); }
    std::string col(int i) const
    {
        if (i >= columns())
            return std::string();
        const unsigned char *t = sqlite3_column_text(m_s, i);
        return t ? std::string(reinterpret_cast<const char *>(t), static_cast<size_t>(sqlite3_column_bytes(m_s, i)))
                 : std::string();
    }
    // As col and decoded, into a text whose room is reused.
    void colInto(int i, std::string &out) const
    {
        const unsigned char *t = i < columns() ? sqlite3_column_text(m_s, i) : nullptr;
        if (t)
            out.assign(reinterpret_cast<const char *>(t), static_cast<size_t>(sqlite3_column_bytes(m_s, i)));
        else
            out.clear();
    }
    void decodedInto(int i, std::string &out) const
    {
        const unsigned char *t = i < columns() ? sqlite3_column_text(m_s, i) : nullptr;
        if (t)
            b64DecodeInto(reinterpret_cast<const char *>(t), static_cast<size_t>(sqlite3_column_bytes(m_s, i)), out);
        else
            out.clear();
    }
    int colInt(int i) const { return i < columns() ? sqlite3_column_int(m_s, i) : 0; }
    Stmt &int64(int i, int64_t v)
    {
        sqlite3_bind_int64(m_s, i, sqlite3_int64(v));
        return *this;
    }
    sqlite3_int64 colInt64(int i) const { return i < columns() ? sqlite3_column_int64(m_s, i) : 0; }
    Stmt &int64(int i, sqlite3_int64 v)
    {
        sqlite3_bind_int64(m_s, i, v);
        return *this;
    }
    void reset() { sqlite3_reset(m_s); }

private:
    sqlite3_stmt *m_s = nullptr;
    CachedStatement *m_cached = nullptr;
};

bool exec(const std::string &sql)
{
    if (!g_db)
        return false;
    return sqlite3_exec(g_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Creates a chat or whiteboard table, with the indexes that spare the
// duplicate test and the unread count a scan of the whole table.
bool createMessageTable(const std::string &table)
{
    if (g_tables.count(table))
        return true;
    if (!exec("CREATE TABLE IF NOT EXISTS " + ident(table) + kChatColumns))
        return false;
    // A table of another layout refuses the index; the insert reports that.
    exec("CREATE INDEX IF NOT EXISTS " + ident("idx_seq_" + table) + " ON " + ident(table) + "(seq);");
    exec("CREATE INDEX IF NOT EXISTS " + ident("idx_status_" + table) + " ON " + ident(table) + "(status);");
    g_tables.insert(table);
    return true;
}

bool createMemberTable(const std::string &id)
{
    const std::string table = "member" + id;
    if (g_tables.count(table))
        return true;
    if (!exec("CREATE TABLE IF NOT EXISTS " + ident(table) + kMemberColumns))
        return false;
    g_tables.insert(table);
    return true;
}

// Forgets what is known about the file; before the connection closes, so no
// statement outlives it.
void forgetTables()
{
    g_counts.clear();
    g_tables.clear();
    g_orders.clear();
    g_clientIds.clear();
    g_retired.clear();
    finalizeCachedStatements();
}

// Fills a body from a chat or whiteboard row (content and name decoded),
// straight into its texts. The statement has the chat columns.
void readRow(const Stmt &s, EMMessageBody &b)
{
    b.num = s.colInt(0);
    s.colInto(1, b.groupId);
    b.seq = s.colInt(2);
    s.decodedInto(3, b.content);
    s.colInto(4, b.from);
    s.colInto(5, b.time);
    b.status = s.colInt(6);
    b.type = s.colInt(7);
    s.colInto(8, b.receiveId);
    s.decodedInto(9, b.name);
    s.colInto(10, b.msgId);
    b.category = s.colInt(11);
    s.colInto(12, b.externalInfo);
}

void readMember(const Stmt &s, EMGroupMemberInfo &m)
{
    m.groupId = s.col(0);
    m.name = b64Decode(s.col(1));
    m.emuserId = s.col(2);
    m.kxuserId = s.col(3);
    m.imageUrl = s.col(4);
    m.online = s.colInt(5);
}

// Newest content version this library reads.
const int kContentVersion = 1;

enum ContentCheck { ContentPlain, ContentData, ContentOtherType, ContentNewer };

// Looks into stored content: plain text (not JSON or no "type"), content of
// the expected type whose "data" replaces it, another type, or a newer version.
ContentCheck checkContent(std::string &content, const char *expectedType)
{
    // Only a JSON object can carry a "type": text that does not open with
    // one (after JSON white space) is plain without a parse.
    size_t first = 0;
    while (first < content.size() && (content[first] == ' ' || content[first] == '\t' || content[first] == '\n' ||
                                      content[first] == '\r'))
        ++first;
    if (first == content.size() || content[first] != '{')
        return ContentPlain;
    if (content.size() > jsonscan::kLiftAbove) {
        // A large text is lifted out and the rest checked on its own.
        static const char *const kData[] = {"data"};
        std::string skeleton, text;
        if (jsonscan::lift(content.data(), content.size(), kData, 1, skeleton, text)) {
            const ContentCheck r = checkContent(skeleton, expectedType);
            if (r == ContentData)
                content.swap(text);
            return r;
        }
    }
    json_t *root = json_loadb(content.data(), content.size(), 0, nullptr);
    if (!root)
        return ContentPlain;
    ContentCheck r = ContentPlain;
    json_t *type = json_is_object(root) ? json_object_get(root, "type") : nullptr;
    if (type) {
        if (!json_is_string(type) || std::string(json_string_value(type)) != expectedType) {
            r = ContentOtherType;
        } else {
            json_t *ver = json_object_get(root, "data_version");
            json_int_t v = json_is_integer(ver) ? json_integer_value(ver) : 0;
            if (json_is_real(ver))
                v = static_cast<json_int_t>(json_real_value(ver));
            if (v > kContentVersion) {
                r = ContentNewer;
            } else {
                json_t *data = json_object_get(root, "data");
                if (json_is_string(data))
                    content.assign(json_string_value(data), json_string_length(data));
                r = ContentData;
            }
        }
    }
    json_decref(root);
    return r;
}

bool isOwnMember(const std::string &kx, const std::string &emuser, const EMUserInfo &me)
{
    if (kx != "0")
        return kx == me.kxuserId;
    return emuser == me.emuserId;
}

// "0" and an empty text are the ids of received and not yet published rows.
bool isRequestId(const std::string &msgId) { return !msgId.empty() && msgId != "0"; }

// The client message id ("cmid") of a chat content text; empty without one.
std::string clientIdOf(const std::string &content)
{
    if (content.find("\"cmid\"") == std::string::npos)
        return std::string();
    if (content.size() > jsonscan::kLiftAbove) {
        // A large text is not parsed whole for its small id.
        jsonscan::Span id;
        std::string text;
        if (jsonscan::member(content.data(), content.data() + content.size(), "cmid", id) && id.isString() &&
            jsonscan::unescape(id, text))
            return text;
        return std::string();
    }
    json_t *root = json_loadb(content.data(), content.size(), 0, nullptr);
    std::string id;
    json_t *v = json_is_object(root) ? json_object_get(root, "cmid") : nullptr;
    if (json_is_string(v))
        id.assign(json_string_value(v), json_string_length(v));
    json_decref(root);
    return id;
}

// Commits of other connections to the file since this one opened it.
sqlite3_int64 dataVersion()
{
    Stmt v;
    if (v.prepareCached("PRAGMA data_version;") && v.step() == SQLITE_ROW)
        return v.colInt64(0);
    return 0;
}

// A read transaction held across several statements: they see one snapshot
// of the file, whose read lock is taken and given back once instead of once
// per statement. Nothing when a transaction is already open.
class ReadTransaction {
public:
    ReadTransaction() { begin(); }
    ~ReadTransaction() { end(); }
    void begin()
    {
        if (m_open || !g_db || !sqlite3_get_autocommit(g_db))
            return;
        Stmt b;
        m_open = b.prepareCached("BEGIN;") && b.step() == SQLITE_DONE;
    }
    void end()
    {
        if (!m_open)
            return;
        m_open = false;
        Stmt c;
        if (!c.prepareCached("COMMIT;") || c.step() != SQLITE_DONE)
            exec("ROLLBACK;");
    }

private:
    bool m_open = false;
};

} // namespace

EMSqlite::EMSqlite(OwnUserFn ownUser, NameUpdatedFn nameUpdated)
    : m_ownUser(std::move(ownUser)), m_nameUpdated(std::move(nameUpdated))
{
}

EMSqlite::~EMSqlite() = default;

void EMSqlite::im_set_grp(std::string groupId)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    m_grp = std::move(groupId);
}

std::string EMSqlite::im_get_grp()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return m_grp;
}

int EMSqlite::im_storage_init(const char *path)
{
    {
        std::lock_guard<std::recursive_mutex> g(g_lock);
        const std::string folder = str(path);
        m_dbPath = folder + "/im.db";
        logMsg("%s() db path: %s.", STORE_FN(im_storage_init), m_dbPath.c_str());
        // Messages and member lists are the user's own: nobody else reads them.
        // A shared folder (sticky, like /tmp) or one of another owner is left as it is.
        if (!folder.empty()) {
            struct stat st;
            if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
                logErr("%s() cannot create %s: %s", STORE_FN(im_storage_init), folder.c_str(), strerror(errno));
            else if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
                     !(st.st_mode & S_ISVTX) && (st.st_mode & 077) != 0)
                chmod(folder.c_str(), st.st_mode & 0700);
        }
    }
    if (sqlite3_threadsafe() != 1)
        sqlite3_config(SQLITE_CONFIG_SERIALIZED);
    // Before SQLite starts (refused, harmlessly, when it runs already).
    static const sqlite3_mem_methods kMemory = {sqlMalloc, sqlFree,  sqlRealloc, sqlSize,
                                                sqlRoundup, sqlInit, sqlShutdown, nullptr};
    sqlite3_config(SQLITE_CONFIG_MALLOC, &kMemory);
    return sqlite3_initialize();
}

bool EMSqlite::im_sqlite_open()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    if (m_open) {
        logMsg("%s() path: sqlite is opening", STORE_FN(im_sqlite_open));
        return false;
    }
    if (g_db) {
        // Another store of this process left its connection open.
        forgetTables();
        sqlite3_close_v2(g_db);
        g_db = nullptr;
    }
    m_openCode = SQLITE_OK;
    auto fail = [this](const char *why) {
        if (m_openCode == SQLITE_OK)
            m_openCode = g_db ? sqlite3_errcode(g_db) : SQLITE_CANTOPEN;
        logErr("%s() sqlite open fail, path: %s", STORE_FN(im_sqlite_open), m_dbPath.c_str());
        logErr("%s() reason: %s", STORE_FN(im_sqlite_open), why);
        forgetTables();
        if (g_db)
            sqlite3_close_v2(g_db);
        g_db = nullptr;
        m_open = false;
        return false;
    };
    if (m_dbPath.empty())
        return fail("no path");

    // Create the file user-only before SQLite does; its journal files take
    // the permissions of the database file.
    int fd = ::open(m_dbPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_openCode = errno == EROFS || errno == EACCES || errno == EPERM ? SQLITE_READONLY : SQLITE_CANTOPEN;
        return fail(strerror(errno));
    }
    fchmod(fd, 0600);
    ::close(fd);

    if (sqlite3_open_v2(m_dbPath.c_str(), &g_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
        return fail(dbError());
    if (sqlite3_db_readonly(g_db, "main") == 1) {
        m_openCode = SQLITE_READONLY;
        return fail("read-only");
    }
    // A second writer of the same file is waited for a bounded time, never forever.
    sqlite3_busy_timeout(g_db, 5000);
    // Reading the journal mode reads the header: a file that is no database fails here.
    Stmt wal;
    if (!wal.prepare("PRAGMA journal_mode=WAL;") || wal.step() != SQLITE_ROW)
        return fail(dbError());
    // Where the file system offers no shared memory the rollback journal
    // stays; the store still works, only with slower commits.
    if (wal.col(0) != "wal")
        logErr("%s() journal mode %s, not wal: %s", STORE_FN(im_sqlite_open), wal.col(0).c_str(), m_dbPath.c_str());
    if (!exec("PRAGMA synchronous=NORMAL;"))
        return fail(dbError());
    Stmt probe;
    if (!probe.prepare("SELECT count(*) FROM sqlite_master;") || probe.step() != SQLITE_ROW)
        return fail(dbError());
    forgetTables();
    m_open = true;
    m_inMemory = false;
    logMsg("%s() path: %s sqlite open ok", STORE_FN(im_sqlite_open), m_dbPath.c_str());
    return true;
}

void EMSqlite::setProblemListener(ProblemFn fn)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    m_problem = std::move(fn);
}

bool EMSqlite::inMemory() const
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return m_inMemory;
}

std::string EMSqlite::movedAside() const
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return m_movedAside;
}

void EMSqlite::report(int problem, const std::string &detail)
{
    if (m_problem)
        m_problem(problem, detail);
}

// Whether the open file reads as a whole: a file cut short or written over
// opens, and fails only on the pages it lost.
bool EMSqlite::soundLocked()
{
    Stmt s;
    if (!s.prepare("PRAGMA quick_check(1);") || s.step() != SQLITE_ROW)
        return false;
    return s.col(0) == "ok";
}

// The damaged file and its journal files go to "<name>.corrupt-<UTC time>":
// kept for whoever wants to look at them, never deleted.
bool EMSqlite::moveAsideLocked()
{
    char when[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(when, sizeof when, "%Y%m%dT%H%M%SZ", &utc);
    std::string target = m_dbPath + ".corrupt-" + when;
    struct stat st;
    for (int i = 2; ::lstat(target.c_str(), &st) == 0 && i < 100; ++i)
        target = m_dbPath + ".corrupt-" + when + "-" + std::to_string(i);
    if (std::rename(m_dbPath.c_str(), target.c_str()) != 0) {
        logErr("%s() cannot move %s aside: %s", STORE_FN(im_open_for_session), m_dbPath.c_str(), strerror(errno));
        return false;
    }
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        const std::string from = m_dbPath + suffix;
        if (::lstat(from.c_str(), &st) == 0 && std::rename(from.c_str(), (target + suffix).c_str()) != 0)
            logErr("%s() cannot move %s aside: %s", STORE_FN(im_open_for_session), from.c_str(), strerror(errno));
    }
    m_movedAside = target;
    logErr("%s() damaged database moved to %s", STORE_FN(im_open_for_session), target.c_str());
    return true;
}

// The session goes on with a database in memory: what the file still gave is
// copied over when it can be read, and nothing of it is written back.
bool EMSqlite::keepInMemoryLocked(const char *whyText)
{
    if (!m_fallback || m_inMemory)
        return false;
    // The reason may be the closing connection's own error text.
    const std::string why = whyText ? whyText : "";
    sqlite3 *mem = nullptr;
    if (sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close_v2(mem);
        logErr("%s() no memory store either", STORE_FN(im_open_for_session));
        return false;
    }
    forgetTables();
    if (g_db) {
        exec("ROLLBACK;");
        if (sqlite3_backup *b = sqlite3_backup_init(mem, "main", g_db, "main")) {
            const int rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE)
                logErr("%s() copying the history into memory: %s", STORE_FN(im_open_for_session),
                       sqlite3_errstr(rc));
        }
        sqlite3_close_v2(g_db);
    }
    g_db = mem;
    m_open = true;
    m_inMemory = true;
    logErr("%s() chat history unavailable (%s): messages kept in memory for this session",
           STORE_FN(im_open_for_session), why.c_str());
    report(EM_STORE_IN_MEMORY, why);
    return true;
}

bool EMSqlite::im_open_for_session()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    m_fallback = true;
    if (m_open && !m_inMemory)
        return true;
    if (m_open) {
        // A new session tries the file again.
        forgetTables();
        sqlite3_close_v2(g_db);
        g_db = nullptr;
        m_open = false;
        m_inMemory = false;
    }
    bool ok = im_sqlite_open();
    if (ok && !soundLocked()) {
        logErr("%s() %s fails its check", STORE_FN(im_open_for_session), m_dbPath.c_str());
        im_sqlite_close();
        ok = false;
        m_openCode = SQLITE_CORRUPT;
    }
    // Only a damaged file is moved: a full disk or a read-only file holds a
    // sound history that a later session can use again.
    const int code = m_openCode & 0xff;
    if (!ok && (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) && moveAsideLocked()) {
        ok = im_sqlite_open();
        if (ok)
            report(EM_STORE_RECREATED, m_movedAside);
    }
    if (ok) {
        // Only a file that passed its check is rewritten.
        migrateLayoutLocked();
        return true;
    }
    return keepInMemoryLocked(sqlite3_errstr(m_openCode));
}

namespace {

// The file's layout, kept in its user_version: 0 as written by earlier
// versions (every chat message in the table of the conversation joined
// last), 1 once each conversation's rows stand in its own table.
const int kLayoutOwnTables = 1;

int userVersion()
{
    Stmt s;
    if (!s.prepare("PRAGMA user_version;") || s.step() != SQLITE_ROW)
        return -1;
    return s.colInt(0);
}

// Whether a table has the chat columns by name (a table of another layout
// is neither read from nor written to here).
bool hasChatColumns(const std::string &table)
{
    static const char *const kNames[] = {"num",     "groupId", "seq",  "content",   "userId",
                                         "time",    "status",  "type", "receiveId", "name",
                                         "msgId",   "category", "externalInfo"};
    Stmt s;
    if (!s.prepare("PRAGMA table_info(" + ident(table) + ");"))
        return false;
    std::set<std::string> have;
    while (s.step() == SQLITE_ROW)
        have.insert(s.col(1));
    for (const char *n : kNames)
        if (!have.count(n))
            return false;
    return true;
}

// Conversation ids of this service: "grp" for a group, "usr" for a private
// conversation. A row naming anything else is not moved on a guess.
bool isConversationId(const std::string &id)
{
    return id.size() > 3 && (id.compare(0, 3, "grp") == 0 || id.compare(0, 3, "usr") == 0);
}

} // namespace

// A file written before conversations had tables of their own holds the
// rows of every conversation in the table of the one joined at the time
// (or in a table named "" when none was). Each row names its conversation
// (groupId): rows of another conversation move to its table, except a
// private conversation with a member of the table's meeting, which that
// meeting's table keeps (as it is written now). Rows that name no
// conversation stay where they are. The whole move is one transaction:
// a file that cannot be rewritten stays as it was, readable, and is tried
// again at the next open.
bool EMSqlite::migrateLayoutLocked()
{
    static const char kFn[] = STORE_FN(migrateLayout);
    const int version = userVersion();
    if (version < 0 || version >= kLayoutOwnTables)
        return version >= 0;
    if (!exec("BEGIN IMMEDIATE;")) {
        logErr("%s() %s: cannot begin: %s; tried again at the next open", kFn, m_dbPath.c_str(), dbError());
        return false;
    }
    bool ok = true;
    int moved = 0, copies = 0, left = 0;
    struct Row {
        std::string source;
        sqlite3_int64 rowid;
        std::string time;
    };
    std::map<std::string, std::vector<Row>> byTarget;
    std::set<std::string> changedSources;
    {
        std::vector<std::string> tables;
        Stmt t;
        ok = t.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid;");
        while (ok && t.step() == SQLITE_ROW) {
            const std::string name = t.col(0);
            if (name.compare(0, 2, "wb") == 0 || name.compare(0, 6, "member") == 0 ||
                name.compare(0, 7, "sqlite_") == 0)
                continue;
            tables.push_back(name);
        }
        for (const std::string &table : tables) {
            if (!ok)
                break;
            if (!hasChatColumns(table)) {
                logMsg("%s() %s is no chat table: left as it is", kFn, table.c_str());
                continue;
            }
            Stmt r;
            ok = r.prepare("SELECT rowid, groupId, type, time FROM " + ident(table) +
                           " WHERE typeof(groupId) != 'text' or groupId != ? ORDER BY rowid;");
            if (!ok)
                break;
            r.text(1, table);
            int rc;
            while ((rc = r.step()) == SQLITE_ROW) {
                const std::string group = r.col(1);
                const bool privateRow = r.colInt(2) == EM_MESSAGE_TYPE_PRIVATE;
                if (!isConversationId(group)) {
                    ++left;
                    continue;
                }
                if (privateRow && !table.empty() && isMember(table, group))
                    continue; // a member's private row: the meeting's table keeps it
                byTarget[group].push_back(Row{table, r.colInt64(0), r.col(3)});
            }
            if (rc != SQLITE_DONE)
                ok = false;
        }
    }
    for (auto &target : byTarget) {
        if (!ok)
            break;
        const std::string &to = target.first;
        // The rows of one conversation from several tables, in the order
        // they were said (the time texts are UTC in one form).
        std::stable_sort(target.second.begin(), target.second.end(),
                         [](const Row &a, const Row &b) { return a.time < b.time; });
        const std::string point = "SAVEPOINT " + ident("move_" + to) + ";";
        if (!exec(point)) {
            ok = false;
            break;
        }
        bool targetOk = createMessageTable(to) && hasChatColumns(to);
        int num = targetOk ? countLocked(to) : 0;
        int movedHere = 0, copiesHere = 0;
        for (const Row &row : target.second) {
            if (!targetOk)
                break;
            // The same message is there already (the same sender, numbering
            // and text): the copy goes, nothing is lost.
            Stmt dup;
            targetOk = dup.prepareCached("SELECT 1 FROM " + ident(to) + " AS t, " + ident(row.source) +
                                   " AS s WHERE s.rowid = ? and s.seq != 0 and t.groupId = s.groupId and "
                                   "t.seq = s.seq and t.userId = s.userId and t.content = s.content Limit 1;");
            if (!targetOk)
                break;
            dup.int64(1, row.rowid);
            const int found = dup.step();
            if (found != SQLITE_ROW && found != SQLITE_DONE) {
                targetOk = false;
                break;
            }
            if (found == SQLITE_DONE) {
                Stmt ins;
                targetOk = ins.prepareCached("INSERT INTO " + ident(to) +
                                       "(num, groupId, seq, content, userId, time, status, type, receiveId, name, "
                                       "msgId, category, externalInfo) SELECT ?, groupId, seq, content, userId, "
                                       "time, status, type, receiveId, name, msgId, category, externalInfo FROM " +
                                       ident(row.source) + " WHERE rowid = ?;") &&
                           ins.integer(1, num + 1).int64(2, row.rowid).run() && sqlite3_changes(g_db) == 1;
                if (!targetOk)
                    break;
                ++num;
                ++movedHere;
            } else {
                ++copiesHere;
            }
            Stmt del;
            targetOk = del.prepareCached("DELETE FROM " + ident(row.source) + " WHERE rowid = ?;") &&
                       del.int64(1, row.rowid).run();
        }
        if (targetOk) {
            exec("RELEASE " + ident("move_" + to) + ";");
            moved += movedHere;
            copies += copiesHere;
            for (const Row &row : target.second)
                changedSources.insert(row.source);
        } else {
            // This conversation's rows stay where they were; the others move.
            logErr("%s() rows of %s cannot move (%s): left where they are", kFn, to.c_str(), dbError());
            exec("ROLLBACK TO " + ident("move_" + to) + ";");
            exec("RELEASE " + ident("move_" + to) + ";");
            left += int(target.second.size());
        }
        forgetTables();
    }
    // A table that gave rows away is numbered 1..n again in its order, so
    // that the next row's number (count + 1) is no number already taken.
    for (const std::string &source : changedSources) {
        if (!ok)
            break;
        ok = exec("CREATE TEMP TABLE IF NOT EXISTS mirel_renumber(id INTEGER PRIMARY KEY, n INTEGER);") &&
             exec("DELETE FROM temp.mirel_renumber;") &&
             exec("INSERT INTO temp.mirel_renumber(id, n) SELECT rowid, row_number() OVER (ORDER BY rowid) FROM " +
                  ident(source) + ";") &&
             exec("UPDATE " + ident(source) +
                  " AS s SET num = (SELECT n FROM temp.mirel_renumber WHERE id = s.rowid) WHERE num IS NOT "
                  "(SELECT n FROM temp.mirel_renumber WHERE id = s.rowid);");
    }
    if (ok && !changedSources.empty())
        ok = exec("DROP TABLE IF EXISTS temp.mirel_renumber;");
    if (ok)
        ok = exec("PRAGMA user_version = " + std::to_string(kLayoutOwnTables) + ";");
    forgetTables();
    if (!ok || !exec("COMMIT;")) {
        logErr("%s() %s cannot be rewritten (%s): left as it was, tried again at the next open", kFn,
               m_dbPath.c_str(), dbError());
        exec("ROLLBACK;");
        forgetTables();
        return false;
    }
    logMsg("%s() %s: %d rows moved to their own conversation's table, %d copies dropped, %d rows left where "
           "they were",
           kFn, m_dbPath.c_str(), moved, copies, left);
    return true;
}

int EMSqlite::im_sqlite_close()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    if (m_open) {
        forgetTables();
        int rc = sqlite3_close_v2(g_db);
        g_db = nullptr;
        m_open = false;
        logMsg("%s() ret: %d", STORE_FN(im_sqlite_close), rc);
    } else {
        logErr("%s() sqlite close fail", STORE_FN(im_sqlite_close));
    }
    return 0;
}

int EMSqlite::im_request_msg_uuid(const char *msgId)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return im_request_msg_uuid_in(m_grp, str(msgId));
}

int EMSqlite::im_request_msg_uuid_in(const std::string &table, const std::string &id)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    if (!isRequestId(id))
        return 0;
    Stmt s;
    if (!s.prepare("SELECT num FROM " + ident(table) + " WHERE msgId = ?;")) {
        logMsg("%s() not found msg: %s.", STORE_FN(im_request_msg_uuid), id.c_str());
        return 0;
    }
    s.text(1, id);
    int num = 0;
    while (s.step() == SQLITE_ROW)
        num = s.colInt(0);
    return num;
}

std::string EMSqlite::externalInfoLocked(const std::string &emuserId)
{
    Stmt s;
    if (!s.prepare("SELECT kxuserId FROM " + ident("member" + m_grp) + " where emuserId = ?;")) {
        logErr("%s()", STORE_FN(im_get_request_external_info));
        return "0";
    }
    s.text(1, emuserId);
    if (s.step() == SQLITE_ROW)
        return s.col(0);
    return "0";
}

std::string EMSqlite::im_get_request_external_info(const char *emuserId)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return externalInfoLocked(str(emuserId));
}

int EMSqlite::im_update_send_msg_status(std::string msgId, int num, int seq, int outcome)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return im_update_send_msg_status_in(m_grp, msgId, num, seq, outcome);
}

int EMSqlite::im_update_send_msg_status_in(const std::string &table, const std::string &msgId, int num, int seq,
                                           int outcome)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    logMsg("%s() msgId: %s, num: %d, seq: %d", STORE_FN(im_update_send_msg_status), msgId.c_str(), num, seq);
    if (!updateSendStatusLocked(table, msgId, num, seq, outcome)) {
        logProblem("status", "%s() error: %s", STORE_FN(im_update_send_msg_status), dbError());
        // The outcome must reach the row, or the message shows "sending" for ever.
        if (isFileProblem(lastCode()) && keepInMemoryLocked(dbError()))
            updateSendStatusLocked(table, msgId, num, seq, outcome);
    }
    return 0;
}

bool EMSqlite::updateSendStatusLocked(const std::string &table, const std::string &msgId, int num, int seq,
                                      int outcome)
{
    const std::string t = ident(table);
    Stmt s;
    bool ok = true;
    // Only own rows (status 2 while being published) take a request id or a
    // failure: a received row never stands in for an own message, and an
    // acknowledged message is never turned failed afterwards.
    if (outcome == EM_SEND_ACKNOWLEDGED) {
        if (!isRequestId(msgId))
            return true;
        ok = s.prepare("UPDATE " + t + " SET status = 0,seq = ? where msgId = ?;");
        if (ok)
            ok = s.integer(1, seq).text(2, msgId).run();
    } else if (outcome == EM_SEND_PUBLISHED) {
        ok = s.prepare("UPDATE " + t + " SET msgId = ? where num = ? and status = 2;");
        if (ok)
            ok = s.text(1, msgId).integer(2, num).run();
    } else if (num != 0) {
        ok = s.prepare("UPDATE " + t + " SET status = 3 where num = ? and status = 2;");
        if (ok)
            ok = s.integer(1, num).run();
    } else {
        if (!isRequestId(msgId))
            return true;
        ok = s.prepare("UPDATE " + t + " SET status = 3 where msgId = ? and status = 2;");
        if (ok)
            ok = s.text(1, msgId).run();
    }
    return ok;
}

int EMSqlite::countLocked(const std::string &table)
{
    auto it = g_counts.find(table);
    if (it != g_counts.end())
        return it->second;
    Stmt s;
    if (!s.prepare("SELECT count(*) FROM " + ident(table) + ";") || s.step() != SQLITE_ROW)
        return 0;
    int n = s.colInt(0);
    g_counts[table] = n;
    return n;
}

// True when the rowids of a table are exactly 1..count, which holds for every
// table this store writes (rows are never deleted one by one).
bool EMSqlite::rowidsAreDense(const std::string &table)
{
    // One aggregate per statement: SQLite answers a lone min() or max() of the
    // rowid from the ends of the tree, both together only by a scan.
    Stmt hi, lo;
    if (!hi.prepareCached("SELECT max(rowid) FROM " + ident(table) + ";") || hi.step() != SQLITE_ROW ||
        !lo.prepareCached("SELECT min(rowid) FROM " + ident(table) + ";") || lo.step() != SQLITE_ROW)
        return false;
    const int n = countLocked(table);
    return n > 0 && hi.colInt(0) == n && lo.colInt(0) == 1;
}

bool EMSqlite::isExistLocked(const std::string &table, const std::string &groupId, int seq,
                             const std::string &receiveId, int type, const std::string &userId)
{
    const std::string base = "SELECT 1 FROM " + ident(table) + " where groupId = ? and seq = ?";
    if (type == EM_MESSAGE_TYPE_PRIVATE) {
        for (int i = 0; i < 2; ++i) {
            Stmt s;
            if (!s.prepareCached(base + (i == 0 ? " and receiveId = ?;" : " and userId = ?;")))
                continue;
            s.text(1, groupId).integer(2, seq).text(3, i == 0 ? receiveId : userId);
            if (s.step() == SQLITE_ROW)
                return true;
        }
        return false;
    }
    Stmt s;
    if (!s.prepareCached(base + ";"))
        return false;
    s.text(1, groupId).integer(2, seq);
    return s.step() == SQLITE_ROW;
}

bool EMSqlite::im_isexist_msg(const char *groupId, int seq, const char *receiveId, int type, const char *userId)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return isExistLocked(m_grp, str(groupId), seq, str(receiveId), type, str(userId));
}

bool EMSqlite::im_isexist_wb_msg(const char *table, int seq, const char *receiveId, int type, const char *userId)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return isExistLocked(str(table), m_grp, seq, str(receiveId), type, str(userId));
}

bool EMSqlite::readBatchSeenLocked(const std::string &table, const std::vector<EMMessageBody> &bodies,
                                   BatchSeen &seen)
{
    int low = 0, high = 0;
    for (const EMMessageBody &b : bodies) {
        if (b.seq == 0)
            continue;
        if (low == 0 && high == 0) {
            low = high = b.seq;
        } else {
            low = b.seq < low ? b.seq : low;
            high = b.seq > high ? b.seq : high;
        }
    }
    // A batch spread far apart would read a large part of the table: such
    // a batch keeps the test per row.
    if ((low == 0 && high == 0) || int64_t(high) - int64_t(low) > int64_t(4 * bodies.size() + 64))
        return false;
    if (!createMessageTable(table))
        return false;
    Stmt s;
    if (!s.prepareCached("SELECT groupId, seq FROM " + ident(table) + " where seq >= ? and seq <= ? and typeof(seq) = 'integer' and typeof(groupId) = 'text';"))
        return false;
    s.integer(1, low).integer(2, high);
    int rc;
    while ((rc = s.step()) == SQLITE_ROW)
        seen.rows.emplace(s.col(0), s.colInt(1));
    if (rc != SQLITE_DONE)
        return false;
    seen.low = low;
    seen.high = high;
    return true;
}

std::string EMSqlite::insertSql(const std::string &table)
{
    return "INSERT INTO " + ident(table) +
           "(num, groupId, seq, content, userId, time, status, type, receiveId, name, msgId, "
           "category, externalInfo) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?);";
}

int EMSqlite::insertRowLocked(const std::string &table, EMMessageBody &body, bool chat, int *assignedNum,
                              BatchSeen *seen, const std::string &content, const std::string &name)
{
    if (!createMessageTable(table))
        return EM_SQLITE_WRITE_FAILED;
    // The batch's pairs answer for group rows inside its range; a private
    // row also matches on receiver or sender and asks the table.
    const bool fromSeen = seen && seen->read && chat && body.type != EM_MESSAGE_TYPE_PRIVATE &&
                          body.seq >= seen->low && body.seq <= seen->high;
    if (body.seq != 0) {
        bool dup;
        if (fromSeen)
            dup = seen->rows.count(std::make_pair(body.groupId, body.seq)) != 0;
        else
            dup = chat ? isExistLocked(table, body.groupId, body.seq, body.receiveId, body.type, body.from)
                       : isExistLocked(table, m_grp, body.seq, body.receiveId, body.type, body.from);
        if (dup)
            return EM_SQLITE_DUPLICATE;
    }
    const int n = countLocked(table);
    if (chat)
        logMsg("num:%d, body seq: %d", n, body.seq);
    Stmt s;
    // A batch builds the statement's text once for all its rows. A large row
    // has a statement of its own: a kept one would keep the row's record.
    bool ok;
    if (content.size() > kLargeRow)
        ok = s.prepare(insertSql(table));
    else
        ok = seen && !seen->insertSql.empty() ? s.prepareCached(seen->insertSql) : s.prepareCached(insertSql(table));
    if (ok) {
        s.integer(1, n + 1)
            .text(2, body.groupId)
            .integer(3, body.seq)
            .textInPlace(4, content)
            .text(5, body.from)
            .text(6, body.time)
            .integer(7, body.status)
            .integer(8, body.type)
            .text(9, body.receiveId)
            .textInPlace(10, name)
            .text(11, body.msgId)
            .integer(12, body.category)
            .text(13, body.externalInfo);
        ok = s.run();
    }
    if (!ok) {
        logProblem("insert", "Error in insert %s: %s.", table.c_str(), dbError());
        // Known again from the file on the next write.
        g_counts.erase(table);
        g_tables.erase(table);
        return EM_SQLITE_WRITE_FAILED;
    }
    g_counts[table] = n + 1;
    if (seen && seen->read)
        seen->rows.emplace(body.groupId, body.seq);
    if (chat) {
        // A table whose client ids were read already learns the new row's.
        auto known = g_clientIds.find(table);
        if (known != g_clientIds.end()) {
            const std::string id = clientIdOf(body.content);
            if (!id.empty())
                known->second.rows[id].push_back(sqlite3_last_insert_rowid(g_db));
        }
    }
    body.num = n + 1;
    if (assignedNum)
        *assignedNum = n + 1;
    return EM_SQLITE_OK;
}

// The body's texts stay as they are (a caller may try it again elsewhere);
// its content and name are stored Base64-encoded.
int EMSqlite::insertChatLocked(const std::string &table, EMMessageBody &body, int *assignedNum, BatchSeen *seen)
{
    // The chat text only at debug level; message level shows its size (the
    // size text is made only when that line is written).
    if (emLogOn(kTag, EM_LOG_FLAG_MESSAGE))
        logMsg("%s(): content: %s,  userId: %s, name: %s, seq: %d", STORE_FN(im_insert_message),
               emContentForLog(body.content).c_str(), body.from.c_str(), body.name.c_str(), body.seq);
    logDbg("%s(): content: %s,  userId: %s, name: %s, seq: %d", STORE_FN(im_insert_message), body.content.c_str(),
           body.from.c_str(), body.name.c_str(), body.seq);
    if (seen) {
        // The batch's room for the encoded texts, reused row after row.
        b64EncodeInto(body.content, seen->content);
        b64EncodeInto(body.name, seen->name);
        return insertRowLocked(table, body, true, assignedNum, seen, seen->content, seen->name);
    }
    return insertRowLocked(table, body, true, assignedNum, nullptr, b64Encode(body.content), b64Encode(body.name));
}

// Each conversation keeps its rows in its own table; only a row that names
// no conversation goes to the current one.
std::string EMSqlite::chatTable(const EMMessageBody &body) const
{
    return body.groupId.empty() ? m_grp : body.groupId;
}

int EMSqlite::im_insert_message(EMMessageBody body)
{
    return im_insert_message(std::move(body), nullptr);
}

int EMSqlite::im_insert_message(EMMessageBody body, int *assignedNum)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    const std::string table = chatTable(body);
    return im_insert_message_into(table, std::move(body), assignedNum);
}

int EMSqlite::im_insert_message_into(const std::string &table, EMMessageBody body, int *assignedNum)
{
    if (assignedNum)
        *assignedNum = 0;
    std::lock_guard<std::recursive_mutex> g(g_lock);
    const int r = insertChatLocked(table, body, assignedNum);
    if (r == EM_SQLITE_WRITE_FAILED && isFileProblem(lastCode()) && keepInMemoryLocked(dbError()))
        return insertChatLocked(table, body, assignedNum);
    return r;
}

int EMSqlite::im_insert_large_into(const std::string &table, EMMessageBody &body)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    logMsg("%s(): content: %s,  userId: %s, name: %s, seq: %d", STORE_FN(im_insert_message),
           emContentForLog(body.content).c_str(), body.from.c_str(), body.name.c_str(), body.seq);
    // While the row is written only its encoded form is held (SQLite makes
    // one record of it); the text comes back from it afterwards.
    std::string encoded = b64Encode(body.content);
    std::string().swap(body.content);
    const std::string name = b64Encode(body.name);
    int r = insertRowLocked(table, body, true, nullptr, nullptr, encoded, name);
    if (r == EM_SQLITE_WRITE_FAILED && isFileProblem(lastCode()) && keepInMemoryLocked(dbError()))
        r = insertRowLocked(table, body, true, nullptr, nullptr, encoded, name);
    b64DecodeInto(encoded.data(), encoded.size(), body.content);
    if (r == EM_SQLITE_OK) {
        auto known = g_clientIds.find(table);
        const std::string id = known != g_clientIds.end() ? clientIdOf(body.content) : std::string();
        if (!id.empty())
            known->second.rows[id].push_back(sqlite3_last_insert_rowid(g_db));
    }
    return r;
}

int EMSqlite::im_insert_messages(std::vector<EMMessageBody> &bodies, std::vector<int> *results)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    // Each conversation's rows into its own table, a batch per table.
    std::map<std::string, std::vector<size_t>> byTable;
    for (size_t i = 0; i < bodies.size(); ++i)
        byTable[chatTable(bodies[i])].push_back(i);
    if (results)
        results->assign(bodies.size(), EM_SQLITE_WRITE_FAILED);
    int r = EM_SQLITE_OK;
    for (auto &t : byTable) {
        std::vector<EMMessageBody> part;
        part.reserve(t.second.size());
        for (size_t i : t.second)
            part.push_back(std::move(bodies[i]));
        std::vector<int> rs;
        const int pr = im_insert_messages(t.first, part, &rs);
        if (pr != EM_SQLITE_OK)
            r = pr;
        for (size_t k = 0; k < t.second.size(); ++k) {
            bodies[t.second[k]] = std::move(part[k]);
            if (results && k < rs.size())
                (*results)[t.second[k]] = rs[k];
        }
    }
    return r;
}

int EMSqlite::im_insert_messages(const std::string &table, std::vector<EMMessageBody> &bodies,
                                 std::vector<int> *results)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    if (results)
        results->assign(bodies.size(), EM_SQLITE_WRITE_FAILED);
    if (!exec("BEGIN IMMEDIATE;")) {
        logProblem("begin", "%s() begin: %s", STORE_FN(im_insert_messages), dbError());
        if (isFileProblem(lastCode()) && keepInMemoryLocked(dbError()))
            return im_insert_messages(table, bodies, results);
        return EM_SQLITE_WRITE_FAILED;
    }
    std::vector<int> rs(bodies.size(), EM_SQLITE_WRITE_FAILED);
    BatchSeen seen;
    seen.read = readBatchSeenLocked(table, bodies, seen);
    seen.insertSql = insertSql(table);
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Stored as it is: only its number changes, and that only once stored.
        EMMessageBody &body = bodies[i];
        int num = 0;
        rs[i] = insertChatLocked(table, body, &num, &seen);
        if (rs[i] == EM_SQLITE_WRITE_FAILED && isFileProblem(lastCode()) && m_fallback && !m_inMemory) {
            // The file refuses the batch: it goes whole into the session's memory store.
            const std::string why = dbError();
            exec("ROLLBACK;");
            forgetTables();
            for (auto &b : bodies)
                b.num = 0;
            if (keepInMemoryLocked(why.c_str()))
                return im_insert_messages(table, bodies, results);
            return EM_SQLITE_WRITE_FAILED;
        }
    }
    if (!exec("COMMIT;")) {
        const std::string why = dbError();
        const bool fileProblem = isFileProblem(lastCode());
        logProblem("commit", "%s() commit: %s", STORE_FN(im_insert_messages), why.c_str());
        exec("ROLLBACK;");
        forgetTables();
        for (auto &b : bodies)
            b.num = 0;
        if (fileProblem && keepInMemoryLocked(why.c_str()))
            return im_insert_messages(table, bodies, results);
        return EM_SQLITE_WRITE_FAILED;
    }
    if (results)
        *results = rs;
    return EM_SQLITE_OK;
}

int EMSqlite::im_insert_wb_message(EMMessageBody body)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    const std::string table = "wb" + body.groupId;
    body.content = b64Encode(body.content);
    body.name = b64Encode(body.name);
    // Encoded is not hidden: the content only at debug level.
    logMsg("%s():grp: %s content: %s,  userId: %s, name: %s", STORE_FN(im_insert_wb_message), table.c_str(),
           emContentForLog(body.content).c_str(), body.from.c_str(), body.name.c_str());
    logDbg("%s():grp: %s content: %s,  userId: %s, name: %s", STORE_FN(im_insert_wb_message), table.c_str(),
           body.content.c_str(), body.from.c_str(), body.name.c_str());
    const int r = insertRowLocked(table, body, false, nullptr, nullptr, body.content, body.name);
    if (r == EM_SQLITE_WRITE_FAILED && isFileProblem(lastCode()) && keepInMemoryLocked(dbError()))
        return insertRowLocked(table, body, false, nullptr, nullptr, body.content, body.name);
    return r;
}

int EMSqlite::im_set_page_length(int length)
{
    if (length < 1 || length > 50)
        return EM_SQLITE_OUT_OF_RANGE;
    m_pageLength = length;
    return EM_SQLITE_OK;
}

int EMSqlite::im_delete_table(const char *table)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    const std::string t = str(table);
    g_counts.erase(t);
    g_tables.erase(t);
    g_clientIds.erase(t);
    g_retired.erase(t);
    finalizeCachedStatements();
    if (!exec("DROP TABLE IF EXISTS " + ident(t) + ";")) {
        logErr("%s() delete TABLE: %s failed: %s", STORE_FN(im_delete_table), t.c_str(), dbError());
        return EM_SQLITE_DROP_FAILED;
    }
    logMsg("%s() delete TABLE: %s ok", STORE_FN(im_delete_table), t.c_str());
    return EM_SQLITE_OK;
}

bool EMSqlite::ownsPrivateRow(const EMMessageBody &row, const EMUserInfo &me)
{
    if (row.externalInfo == "0")
        return true;
    if (!me.emuserId.empty() && (me.emuserId == row.receiveId || me.emuserId == row.from))
        return true;
    // "0" and an empty text mean "unknown": two unknowns are not the same user.
    if (me.kxuserId.empty() || me.kxuserId == "0")
        return false;
    const std::string recipientKx = externalInfoLocked(row.receiveId);
    return me.kxuserId == recipientKx || me.kxuserId == row.externalInfo;
}

int EMSqlite::memberByKxLocked(const std::string &id, const std::string &kx, EMGroupMemberInfo *out)
{
    Stmt s;
    if (!s.prepare("SELECT * FROM " + ident("member" + id) + ";")) {
        logErr("%s() Error in request grp: %s.", STORE_FN(im_get_request_grp_member_name), id.c_str());
        return EM_SQLITE_WRITE_FAILED;
    }
    while (s.step() == SQLITE_ROW) {
        if (s.col(3) == kx && out)
            readMember(s, *out);
    }
    return EM_SQLITE_OK;
}

// The order a conversation is read in, whatever order its rows arrived in:
// the server's seq for the rows it numbered; a row without a seq of the
// conversation (an own message not yet taken, or taken and failed, a private
// message numbered by its own conversation) stays after the rows that were
// there when it was written, in the order such rows were written.
const std::vector<sqlite3_int64> *EMSqlite::orderLocked(const std::string &table)
{
    return orderLocked(table, dataVersion());
}

const std::vector<sqlite3_int64> *EMSqlite::orderLocked(const std::string &table, long long version)
{
    RowOrder &o = g_orders[table];
    // Changes through this connection, and commits of other connections to
    // the same file (data_version), both make the kept order stale.
    const sqlite3_int64 changes = sqlite3_total_changes64(g_db);
    if (o.changes == changes && o.version == version)
        return &o.rowids;
    o.allRead = false;
    Stmt s;
    if (!s.prepareCached("SELECT rowid, seq, type FROM " + ident(table) + " ORDER BY rowid;")) {
        g_orders.erase(table);
        return nullptr;
    }
    struct Key {
        sqlite3_int64 seq;
        int local; // 0: numbered by the server, 1: placed locally
        sqlite3_int64 rowid;
        bool operator<(const Key &k) const
        {
            if (seq != k.seq)
                return seq < k.seq;
            if (local != k.local)
                return local < k.local;
            return rowid < k.rowid;
        }
    };
    std::vector<Key> keys;
    // The highest server seq among the rows written so far; a row written
    // before any numbered one stands before them all.
    sqlite3_int64 seen = std::numeric_limits<sqlite3_int64>::min();
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
        const sqlite3_int64 rowid = s.colInt64(0);
        const sqlite3_int64 seq = s.colInt64(1);
        // Seqs below 0 are those of a numbering the server gave up (a
        // restart that numbered the conversation anew): still numbered,
        // and before every row of the numbering that followed.
        const bool numbered = seq != 0 && s.colInt(2) == EM_MESSAGE_TYPE_GROUP;
        if (numbered) {
            keys.push_back(Key{seq, 0, rowid});
            seen = seq > seen ? seq : seen;
        } else {
            keys.push_back(Key{seen, 1, rowid});
        }
    }
    if (rc != SQLITE_DONE) {
        logErr("%s(): reading %s: %s", STORE_FN(im_get_request_grp_msg), table.c_str(), dbError());
        g_orders.erase(table);
        return nullptr;
    }
    std::stable_sort(keys.begin(), keys.end());
    o.rowids.clear();
    o.rowids.reserve(keys.size());
    for (const Key &k : keys)
        o.rowids.push_back(k.rowid);
    o.changes = changes;
    o.version = version;
    return &o.rowids;
}

int EMSqlite::readPage(const std::string &table, int num, int length, std::vector<EMMessageBody> *out, bool wb)
{
    // The own user is asked for before the lock: the owner takes locks of its own.
    const EMUserInfo me = m_ownUser ? m_ownUser() : EMUserInfo();
    std::lock_guard<std::recursive_mutex> g(g_lock);
    // The records already in the list are filled again in place (their texts
    // keep their room); what the page does not fill is removed at the end.
    size_t used = 0;
    struct Trim {
        std::vector<EMMessageBody> *out;
        const size_t &used;
        ~Trim()
        {
            if (out && out->size() > used)
                out->erase(out->begin() + std::ptrdiff_t(used), out->end());
        }
    } trim{out, used};
    const int limit = length < 0 ? 0 : length;
    int end = num > 0 ? num : 0;
    if (limit > end)
        end = limit;
    if (countLocked(table) == 0)
        return EM_SQLITE_EMPTY;
    // Reading marks the rows read first: the order below is then read from
    // the file as it stays. A file unchanged since a read that left nothing
    // unread needs neither the look for unread rows nor a new order.
    // The version check, the order and the rows are read in one transaction;
    // the marking, a write, runs between two.
    ReadTransaction snapshot;
    sqlite3_int64 version = dataVersion();
    auto known = g_orders.find(table);
    if (known == g_orders.end() || !known->second.allRead ||
        known->second.changes != sqlite3_total_changes64(g_db) || known->second.version != version) {
        snapshot.end();
        markAllReadLocked(table);
        snapshot.begin();
        version = dataVersion();
    }
    const uint64_t t0 = emNowMs();
    const std::vector<sqlite3_int64> *order = orderLocked(table, version);
    if (order)
        g_orders[table].allRead = true;
    const int ms = static_cast<int>(emNowMs() - t0);
    if (wb)
        logMsg("%s(): get wb grp: %s, completed in %i ms", STORE_FN(im_get_wb_message), table.c_str(), ms);
    else
        logMsg("%s(): completed in %i ms", STORE_FN(im_get_request_grp_msg), ms);
    // The rows of the page are read in runs of consecutive rowids, one range
    // query per run: a conversation whose rows arrived in order is one run.
    Stmt s;
    if (!order || !s.prepareCached("SELECT * FROM " + ident(table) + " WHERE rowid >= ? AND rowid <= ? ORDER BY rowid;") ||
        s.columns() < kChatColumnCount) {
        if (order)
            logErr("%s(): table %s has another layout", STORE_FN(im_get_request_grp_msg), table.c_str());
        return EM_SQLITE_EMPTY;
    }
    // The page is the `limit` rows before position `end` of the reading order
    // (all rows when `end` is 0); rows this reader may not see are skipped.
    const size_t total = order->size();
    size_t from = 0;
    if (end > 0)
        from = size_t(end - limit) < total ? size_t(end - limit) : total;

    int appended = 0;
    int rc = SQLITE_DONE;
    bool full = false;
    if (out && limit > 0)
        out->reserve(size_t(limit));
    std::unique_ptr<EMMessageBody> spare; // the row read when no list is asked for
    for (size_t i = from; i < total && !full;) {
        // A run needs no more rows than the page still lacks (rows left out
        // are made up by the next run): the order is not walked further.
        const size_t wanted = limit > 0 ? size_t(limit - appended) : total;
        size_t last = i;
        while (last + 1 < total && last + 1 - i < wanted && (*order)[last + 1] == (*order)[last] + 1)
            ++last;
        s.reset();
        s.int64(1, (*order)[i]).int64(2, (*order)[last]);
        i = last + 1;
        while ((rc = s.step()) == SQLITE_ROW) {
            // Each row is read in its place at the end of the page (the
            // message record has no cheap move), and taken back when it
            // does not belong there.
            if (!out && !spare)
                spare.reset(new EMMessageBody);
            if (out && out->size() == used)
                out->emplace_back();
            EMMessageBody &b = out ? (*out)[used] : *spare;
            readRow(s, b);
            bool keep = false;
            ContentCheck c = checkContent(b.content, wb ? "wb" : "txt");
            if (c != ContentOtherType && c != ContentNewer) {
                b.receiveName.clear();
                if (b.type == EM_MESSAGE_TYPE_GROUP) {
                    keep = true;
                } else if (b.type == EM_MESSAGE_TYPE_PRIVATE) {
                    EMGroupMemberInfo rec;
                    memberByKxLocked(m_grp, externalInfoLocked(b.receiveId), &rec);
                    b.receiveName = rec.name;
                    keep = ownsPrivateRow(b, me);
                }
            }
            if (!keep)
                continue;
            ++used;
            ++appended;
            if (limit > 0 && appended == limit) {
                full = true;
                break;
            }
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            break;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        logErr("%s(): reading %s: %s", STORE_FN(im_get_request_grp_msg), table.c_str(), dbError());
    return EM_SQLITE_OK;
}

int EMSqlite::im_get_request_grp_msg(const char *table, int num, int length, std::vector<EMMessageBody> *out)
{
    return readPage(str(table), num, length, out, false);
}

int EMSqlite::im_get_wb_message(const char *id, int num, int length, std::vector<EMMessageBody> *out)
{
    const std::string table = "wb" + str(id);
    logMsg("%s(): wb grp: %s", STORE_FN(im_get_wb_message), table.c_str());
    return readPage(table, num, length, out, true);
}

int EMSqlite::im_get_msg(const char *table, int num, EMMessageBody *out)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    const std::string t = str(table);
    Stmt s;
    if (!s.prepare("SELECT * FROM " + ident(t) + " WHERE num = ?;") || s.columns() < kChatColumnCount) {
        logErr("%s() Error in request grp: %s.\n", STORE_FN(im_get_msg), t.c_str());
        return EM_SQLITE_EMPTY;
    }
    s.integer(1, num);
    if (s.step() != SQLITE_ROW)
        return EM_SQLITE_EMPTY; // no row has that number
    EMMessageBody b;
    readRow(s, b);
    ContentCheck c = checkContent(b.content, "txt");
    if (c == ContentOtherType || c == ContentNewer) {
        if (out)
            *out = b;
        return EM_SQLITE_EMPTY;
    }
    b.receiveName.clear();
    if (b.type == EM_MESSAGE_TYPE_PRIVATE) {
        EMGroupMemberInfo rec;
        memberByKxLocked(m_grp, externalInfoLocked(b.receiveId), &rec);
        b.receiveName = rec.name;
    }
    if (out)
        *out = b;
    return EM_SQLITE_OK;
}

int EMSqlite::im_get_last_msg(const char *table, EMMessageBody *out)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    const std::string t = str(table);
    const int n = countLocked(t);
    if (n == 0)
        return EM_SQLITE_EMPTY;
    // The last row of the reading order, as a page read would end.
    const std::vector<sqlite3_int64> *order = orderLocked(t);
    Stmt s;
    if (!order || order->empty() || !s.prepare("SELECT * FROM " + ident(t) + " WHERE rowid = ?;") ||
        s.columns() < kChatColumnCount) {
        logErr("%s() Error in request grp: %s.\n", STORE_FN(im_get_last_msg), t.c_str());
        return EM_SQLITE_EMPTY;
    }
    s.int64(1, order->back());
    if (s.step() != SQLITE_ROW)
        return EM_SQLITE_EMPTY;
    EMMessageBody b;
    readRow(s, b);
    ContentCheck c = checkContent(b.content, "txt");
    if (c == ContentNewer) {
        if (out)
            *out = b;
        return EM_SQLITE_OUT_OF_RANGE;
    }
    b.receiveName.clear();
    if (b.type == EM_MESSAGE_TYPE_PRIVATE) {
        EMGroupMemberInfo rec;
        memberByKxLocked(m_grp, externalInfoLocked(b.receiveId), &rec);
        b.receiveName = rec.name;
    }
    if (out)
        *out = b;
    return EM_SQLITE_OK;
}

int EMSqlite::im_get_msg_count(const char *table)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return countLocked(str(table));
}

int EMSqlite::im_get_unread_msg_count(const char *table)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    Stmt s;
    if (!s.prepare("SELECT count(*) FROM " + ident(str(table)) + " where status = 1;") || s.step() != SQLITE_ROW)
        return 0;
    return s.colInt(0);
}

int EMSqlite::im_get_member_count(const char *id)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    Stmt s;
    if (!s.prepare("SELECT count(*) FROM " + ident("member" + str(id)) + ";") || s.step() != SQLITE_ROW)
        return 0;
    return s.colInt(0);
}

int EMSqlite::im_insert_member(EMGroupMemberInfo m)
{
    std::vector<EMGroupMemberInfo> renamed;
    int rc;
    {
        std::lock_guard<std::recursive_mutex> g(g_lock);
        logMsg("%s(): name: %s,  kxuserId: %s, wb: %s", STORE_FN(im_insert_member), m.name.c_str(),
               m.kxuserId.c_str(), ("wb" + m.groupId).c_str());
        m.name = b64Encode(m.name);
        logMsg("%s(): base name: %s,  kxuserId: %s", STORE_FN(im_insert_member), m.name.c_str(), m.kxuserId.c_str());
        if (!createMemberTable(m_grp)) {
            logErr("%s() Error in create member%s: %s.\n", STORE_FN(im_insert_member), m_grp.c_str(), dbError());
            return EM_SQLITE_WRITE_FAILED;
        }
        bool unreadable = false;
        if (isExistMemberLocked(m, &renamed, &unreadable)) {
            // A member table that cannot be read is a failure, not a duplicate.
            rc = unreadable ? EM_SQLITE_WRITE_FAILED : EM_SQLITE_DUPLICATE;
        } else {
            Stmt s;
            bool ok = s.prepare("INSERT INTO " + ident("member" + m.groupId) +
                                "(groupId, name, emuserId, kxuserId, imageUrl, online) VALUES(?,?,?,?,?,?);");
            if (ok)
                ok = s.text(1, m.groupId)
                         .text(2, m.name)
                         .text(3, m.emuserId)
                         .text(4, m.kxuserId)
                         .text(5, m.imageUrl)
                         .integer(6, m.online)
                         .run();
            if (!ok) {
                logErr("%s() Error in insert %s: %s.\n", STORE_FN(im_insert_member), m.groupId.c_str(), dbError());
                rc = EM_SQLITE_WRITE_FAILED;
            } else {
                // A count of the member table kept by an earlier read is stale now.
                g_counts.erase("member" + m.groupId);
                rc = EM_SQLITE_OK;
            }
        }
    }
    notifyRenamed(renamed);
    return rc;
}

bool EMSqlite::isExistMemberLocked(EMGroupMemberInfo &m, std::vector<EMGroupMemberInfo> *renamed,
                                   bool *unreadable)
{
    Stmt s;
    if (!s.prepare("SELECT * FROM " + ident("member" + m_grp) + " where emuserId = ?;") ||
        s.columns() < kMemberColumnCount) {
        if (unreadable)
            *unreadable = true;
        return true;
    }
    s.text(1, m.emuserId);
    const int rc = s.step();
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE && unreadable)
            *unreadable = true;
        return rc != SQLITE_DONE;
    }
    const std::string storedName = s.col(1);
    if (m.online != 0)
        updateMsgInfoLocked(m);
    if (storedName != m.name) {
        EMGroupMemberInfo plain = m;
        plain.name = b64Decode(m.name);
        logMsg("%s() base64Decode name: %s.", STORE_FN(im_isexist_member), plain.name.c_str());
        if (renamed)
            renamed->push_back(plain);
        logMsg("%s() base64Encode name: %s.", STORE_FN(im_isexist_member), m.name.c_str());
    }
    updateMemberInfoLocked(m);
    return true;
}

// Renames are reported after the lock is released, so a handler may use the
// store from any thread.
void EMSqlite::notifyRenamed(std::vector<EMGroupMemberInfo> &renamed)
{
    if (!m_nameUpdated)
        return;
    for (auto &m : renamed)
        m_nameUpdated(m);
}

bool EMSqlite::im_isexist_member(EMGroupMemberInfo m)
{
    std::vector<EMGroupMemberInfo> renamed;
    bool r;
    {
        std::lock_guard<std::recursive_mutex> g(g_lock);
        r = isExistMemberLocked(m, &renamed, nullptr);
    }
    notifyRenamed(renamed);
    return r;
}

void EMSqlite::updateMemberInfoLocked(const EMGroupMemberInfo &m)
{
    Stmt s;
    bool ok = s.prepare("UPDATE " + ident("member" + m_grp) + " SET name = ?,online = ? WHERE emuserId = ?;");
    if (ok)
        ok = s.text(1, m.name).integer(2, m.online).text(3, m.emuserId).run();
    if (!ok)
        logErr("%s() error: %s", STORE_FN(im_update_member_info), dbError());
}

void EMSqlite::updateMsgInfoLocked(const EMGroupMemberInfo &m)
{
    Stmt s;
    const bool byUser = m.kxuserId == "0";
    bool ok = s.prepare("UPDATE " + ident(m_grp) + " SET name = ? WHERE " + (byUser ? "userId" : "externalInfo") +
                        " = ?;");
    if (ok)
        ok = s.text(1, m.name).text(2, byUser ? m.emuserId : m.kxuserId).run();
    if (!ok)
        logErr("%s() error: %s, update name: %s", STORE_FN(im_update_msg_info), dbError(), m.name.c_str());
}

void EMSqlite::im_update_member_info(EMGroupMemberInfo m)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    updateMemberInfoLocked(m);
}

void EMSqlite::im_update_msg_info(EMGroupMemberInfo m)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    updateMsgInfoLocked(m);
}

void EMSqlite::markAllReadLocked(const std::string &table)
{
    // The status index answers whether anything is unread; the update (a
    // write transaction) runs only when something is.
    Stmt any;
    if (any.prepareCached("SELECT 1 FROM " + ident(table) + " where status = 1 Limit 1;") &&
        any.step() == SQLITE_DONE)
        return;
    im_update_msg_status(table.c_str());
}

void EMSqlite::im_update_msg_status(const char *table)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    Stmt s;
    if (!s.prepare("UPDATE " + ident(str(table)) + " SET status = 0 where status = 1;") || !s.run())
        logProblem("read-status", "%s() error: %s", STORE_FN(im_update_msg_status), dbError());
}

int EMSqlite::im_get_request_grp_member(const char *id, std::vector<EMGroupMemberInfo> *out)
{
    return onlineMembers(STORE_FN(im_get_request_grp_member), id, true, out);
}

int EMSqlite::im_get_request_grp_member_include_me(const char *id, bool includeMe,
                                                   std::vector<EMGroupMemberInfo> *out)
{
    return onlineMembers(STORE_FN(im_get_request_grp_member_include_me), id, includeMe, out);
}

int EMSqlite::onlineMembers(const char *fn, const char *id, bool includeMe, std::vector<EMGroupMemberInfo> *out)
{
    const EMUserInfo me = (!includeMe && m_ownUser) ? m_ownUser() : EMUserInfo();
    std::lock_guard<std::recursive_mutex> g(g_lock);
    if (out)
        out->clear();
    Stmt s;
    if (!s.prepare("SELECT * FROM " + ident("member" + str(id)) + " WHERE online = 1;")) {
        logErr("%s() Error in request grp: %s.", fn, str(id).c_str());
        return EM_SQLITE_OK;
    }
    while (s.step() == SQLITE_ROW) {
        EMGroupMemberInfo m;
        readMember(s, m);
        if (!includeMe && isOwnMember(m.kxuserId, m.emuserId, me))
            continue;
        if (out)
            out->push_back(m);
    }
    return EM_SQLITE_OK;
}

int EMSqlite::im_get_request_grp_member_me(const char *id, EMGroupMemberInfo *out)
{
    const EMUserInfo me = m_ownUser ? m_ownUser() : EMUserInfo();
    std::lock_guard<std::recursive_mutex> g(g_lock);
    Stmt s;
    if (!s.prepare("SELECT * FROM " + ident("member" + str(id)) + " WHERE online = 1;")) {
        logErr("%s() Error in request grp: %s.", STORE_FN(im_get_request_grp_member_me), str(id).c_str());
        return EM_SQLITE_WRITE_FAILED;
    }
    while (s.step() == SQLITE_ROW) {
        if (isOwnMember(s.col(3), s.col(2), me) && out)
            readMember(s, *out);
    }
    return EM_SQLITE_OK;
}

int EMSqlite::im_get_request_grp_member_name(const char *id, const char *kxuserId, EMGroupMemberInfo *out)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return memberByKxLocked(str(id), str(kxuserId), out);
}

// ------------------------------------------------------------------ own rows, client ids, numberings

bool EMSqlite::rowByRowid(const std::string &table, long long rowid, EMMessageBody *out)
{
    Stmt s;
    if (!s.prepareCached("SELECT * FROM " + ident(table) + " WHERE rowid = ?;") || s.columns() < kChatColumnCount)
        return false;
    s.int64(1, rowid);
    if (s.step() != SQLITE_ROW)
        return false;
    if (out)
        readRow(s, *out);
    return true;
}

int EMSqlite::rawRow(const std::string &table, int num, EMMessageBody *out)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    Stmt s;
    if (!s.prepare("SELECT * FROM " + ident(table) + " WHERE num = ?;") || s.columns() < kChatColumnCount)
        return EM_SQLITE_EMPTY;
    s.integer(1, num);
    if (s.step() != SQLITE_ROW)
        return EM_SQLITE_EMPTY;
    if (out)
        readRow(s, *out);
    return EM_SQLITE_OK;
}

bool EMSqlite::findByClientId(const std::string &table, const std::string &from, const std::string &cmid,
                              EMMessageBody *out)
{
    if (cmid.empty())
        return false;
    std::lock_guard<std::recursive_mutex> g(g_lock);
    auto known = g_clientIds.find(table);
    if (known == g_clientIds.end()) {
        // Read once: only rows whose content names a client id count.
        ClientIds ids;
        Stmt s;
        if (!s.prepare("SELECT rowid, content FROM " + ident(table) + ";"))
            return false;
        std::string content;
        while (s.step() == SQLITE_ROW) {
            s.decodedInto(1, content);
            const std::string id = clientIdOf(content);
            if (!id.empty())
                ids.rows[id].push_back(s.colInt64(0));
        }
        known = g_clientIds.emplace(table, std::move(ids)).first;
    }
    auto hit = known->second.rows.find(cmid);
    if (hit == known->second.rows.end())
        return false;
    EMMessageBody row;
    for (sqlite3_int64 rowid : hit->second) {
        if (rowByRowid(table, rowid, &row) && row.from == from && clientIdOf(row.content) == cmid) {
            if (out)
                *out = row;
            return true;
        }
    }
    return false;
}

bool EMSqlite::settleOwnRow(const std::string &table, int num, int seq)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    Stmt s;
    const bool ok = s.prepare("UPDATE " + ident(table) + " SET status = 0,seq = ? where num = ? and status in (2, 3);") &&
                    s.integer(1, seq).integer(2, num).run();
    if (!ok)
        logProblem("status", "%s() error: %s", STORE_FN(im_update_send_msg_status), dbError());
    return ok && sqlite3_changes(g_db) > 0;
}

bool EMSqlite::republishOwnRow(const std::string &table, int num, const std::string &msgId)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    Stmt s;
    const bool ok = s.prepare("UPDATE " + ident(table) + " SET status = 2,msgId = ? where num = ? and status = 3;") &&
                    s.text(1, msgId).integer(2, num).run();
    if (!ok)
        logProblem("status", "%s() error: %s", STORE_FN(im_update_send_msg_status), dbError());
    return ok && sqlite3_changes(g_db) > 0;
}

bool EMSqlite::repointSendingRow(const std::string &table, int num, const std::string &msgId)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    Stmt s;
    const bool ok = s.prepare("UPDATE " + ident(table) + " SET msgId = ? where num = ? and status = 2;") &&
                    s.text(1, msgId).integer(2, num).run();
    if (!ok)
        logProblem("status", "%s() error: %s", STORE_FN(im_update_send_msg_status), dbError());
    return ok && sqlite3_changes(g_db) > 0;
}

bool EMSqlite::failSendingRow(const std::string &table, const std::string &msgId)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    if (!isRequestId(msgId))
        return false;
    logMsg("%s() msgId: %s, num: %d, seq: %d", STORE_FN(im_update_send_msg_status), msgId.c_str(), 0, -1);
    auto fail = [&] {
        Stmt s;
        return s.prepare("UPDATE " + ident(table) + " SET status = 3 where msgId = ? and status = 2;") &&
               s.text(1, msgId).run();
    };
    bool ok = fail();
    if (!ok) {
        logProblem("status", "%s() error: %s", STORE_FN(im_update_send_msg_status), dbError());
        // The outcome must reach the row, or the message shows "sending" for ever.
        if (isFileProblem(lastCode()) && keepInMemoryLocked(dbError()))
            ok = fail();
    }
    return ok && sqlite3_changes(g_db) > 0;
}

int EMSqlite::maxSeq(const std::string &group, const std::vector<std::string> &tables)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    int top = 0;
    for (const std::string &t : tables) {
        Stmt s;
        if (!s.prepare("SELECT max(seq) FROM " + ident(t) + " WHERE groupId = ? and seq > 0;"))
            continue;
        s.text(1, group);
        if (s.step() == SQLITE_ROW && s.colInt(0) > top)
            top = s.colInt(0);
    }
    return top;
}

bool EMSqlite::rowAtSeq(const std::string &group, int seq, const std::vector<std::string> &tables,
                        EMMessageBody *out, RowPlace *place)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    for (const std::string &t : tables) {
        Stmt s;
        if (!s.prepare("SELECT *, rowid FROM " + ident(t) + " WHERE groupId = ? and seq = ? Limit 1;") ||
            s.columns() < kChatColumnCount + 1)
            continue;
        s.text(1, group).integer(2, seq);
        if (s.step() == SQLITE_ROW) {
            if (out)
                readRow(s, *out);
            if (place) {
                place->table = t;
                place->rowid = s.colInt64(s.columns() - 1);
            }
            return true;
        }
    }
    return false;
}

int64_t EMSqlite::lastRowid(const std::string &table)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    Stmt s;
    if (!s.prepare("SELECT max(rowid) FROM " + ident(table) + ";"))
        return 0;
    return s.step() == SQLITE_ROW ? s.colInt64(0) : 0;
}

void EMSqlite::retireNumbering(const std::string &group, const std::vector<std::string> &tables,
                               const std::map<std::string, int64_t> *upTo)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    // The rows retired are those of the numbering so far: every numbered row,
    // or, with limits, those stored up to each table's limit (what came
    // after belongs to the new numbering and keeps its seq). One shift for
    // all tables keeps the retired rows in their order across them, below
    // every row of the new numbering; an earlier retired numbering moves
    // down with them.
    auto limitOf = [&](const std::string &t) -> int64_t {
        if (!upTo)
            return std::numeric_limits<int64_t>::max();
        auto it = upTo->find(t);
        return it == upTo->end() ? 0 : it->second;
    };
    int top = 0;
    for (const std::string &t : tables) {
        Stmt s;
        if (!s.prepare("SELECT max(seq) FROM " + ident(t) + " WHERE groupId = ? and seq > 0 and rowid <= ?;"))
            continue;
        s.text(1, group).int64(2, limitOf(t));
        if (s.step() == SQLITE_ROW && s.colInt(0) > top)
            top = s.colInt(0);
    }
    if (top <= 0)
        return;
    for (const std::string &t : tables) {
        Stmt s;
        if (!s.prepare("UPDATE " + ident(t) + " SET seq = seq - ? WHERE groupId = ? and seq != 0 and rowid <= ?;"))
            continue;
        if (!s.integer(1, top + 1).text(2, group).int64(3, limitOf(t)).run())
            logProblem("renumber", "%s() error: %s", "em::engine::EMSqlite::retireNumbering", dbError());
        g_retired.erase(t);
    }
    logMsg("%s() %s: seqs up to %d retired", "em::engine::EMSqlite::retireNumbering", group.c_str(), top);
}

namespace {

std::string retiredKey(const std::string &group, const std::string &from, const std::string &time,
                       const char *content, size_t size)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int mdLen = 0;
    if (EVP_Digest(content, size, md, &mdLen, EVP_sha256(), nullptr) != 1)
        mdLen = 0;
    std::string key;
    key.reserve(group.size() + from.size() + time.size() + mdLen + 24);
    key.append(group).append(1, '\0').append(from).append(1, '\0').append(time).append(1, '\0');
    key.append(std::to_string(size)).append(1, '\0');
    key.append(reinterpret_cast<const char *>(md), mdLen);
    return key;
}

} // namespace

bool EMSqlite::retiredCopy(const std::string &table, const std::string &group, const std::string &from,
                           const std::string &time, const std::string &content)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    auto known = g_retired.find(table);
    if (known == g_retired.end()) {
        if (!g_tables.count(table) && countLocked(table) == 0)
            return false;
        RetiredRows rows;
        Stmt s;
        if (!s.prepare("SELECT groupId, userId, time, content FROM " + ident(table) + " WHERE seq < 0;"))
            return false;
        std::string stored;
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            s.decodedInto(3, stored);
            rows.keys.insert(retiredKey(s.col(0), s.col(1), s.col(2), stored.data(), stored.size()));
        }
        std::string().swap(stored);
        if (rc != SQLITE_DONE)
            return false;
        known = g_retired.emplace(table, std::move(rows)).first;
    }
    if (known->second.keys.empty())
        return false;
    return known->second.keys.count(retiredKey(group, from, time, content.data(), content.size())) != 0;
}

bool EMSqlite::isMember(const std::string &group, const std::string &emuserId)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    Stmt s;
    if (!s.prepare("SELECT 1 FROM " + ident("member" + group) + " WHERE emuserId = ? Limit 1;"))
        return false;
    s.text(1, emuserId);
    return s.step() == SQLITE_ROW;
}

void EMSqlite::markRead(const std::string &table)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    if (countLocked(table) > 0)
        markAllReadLocked(table);
}

} // namespace engine
} // namespace em
