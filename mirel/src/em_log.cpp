/*
 * Filters log records by level and passes them to one replaceable handler, and can collect them in
 * two rotating files that are packed into a gzip file on request. Every logging call ends in
 * emLogV, which checks the domain's mask and calls the current handler with the text still
 * unformatted. Turning collection on swaps in collectionHandler, which writes to the files and
 * forwards the console levels to the handler it replaced. The handler, the masks and the
 * collection state are process-wide: atomics where a single value is enough, a mutex for the
 * domain map and another for the open file.
 */
#include "em_log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>

#include <sys/stat.h>
#include <zlib.h>

#include "em_os.h"

namespace em {
namespace engine {

namespace {

// Used as the domain of EMLog's own records, so emLogSetLevel with this text gives them a mask of
// their own.
const char kLogTag[] = "[mirel::EMLog]";

// May be set to null: emLogV then drops records and emLogOn answers false.
std::atomic<EMLogHandler> g_handler{emLogConsoleHandler};
// 8 | 16 | 32 = 0x38, the same mask emLogWidenLevel(8) gives, so debug and message records are
// dropped until a level is set.
std::atomic<int> g_defaultMask{EM_LOG_FLAG_WARNING | EM_LOG_FLAG_ERROR | EM_LOG_FLAG_FATAL};

// Per-domain masks. Most processes never set one, so the common path checks a
// counter before taking the lock.
std::mutex g_domainMutex;
// Guarded by g_domainMutex. The keys are copies, so a caller's domain text need not outlive the
// call.
std::map<std::string, int> g_domainMasks;
// Follows the size of g_domainMasks and is stored under the lock, so a reader that sees 0 can skip
// both the lock and the lookup.
std::atomic<int> g_domainCount{0};

// A domain with its own mask uses that mask alone; it is not combined with the default. A null or
// unlisted domain falls back to the default.
int maskFor(const char *domain)
{
    if (domain && g_domainCount.load(std::memory_order_acquire) > 0) {
        std::lock_guard<std::mutex> lock(g_domainMutex);
        auto it = g_domainMasks.find(domain);
        if (it != g_domainMasks.end())
            return it->second;
    }
    return g_defaultMask.load(std::memory_order_relaxed);
}

struct LocalTime {
    struct tm tm;
    int ms;
};

LocalTime localNow()
{
    int64_t sec = 0, usec = 0;
    emWallClock(&sec, &usec);
    LocalTime t;
    time_t tt = static_cast<time_t>(sec);
    // The _r form fills the caller's struct; localtime shares one static buffer, which threads
    // logging at once would overwrite.
    localtime_r(&tt, &t.tm);
    // Cuts off rather than rounds: 123999 microseconds give 123, so the value stays within three
    // digits.
    t.ms = static_cast<int>(usec / 1000);
    return t;
}

// ---- log collection state ----

struct Collection {
    std::atomic<int> state{0};
    // The handler that was current before collection was switched on; it gets the console copy and
    // is put back when collection is switched off.
    std::atomic<EMLogHandler> previous{nullptr};
    bool previousRemembered = false;
    // The console copy (standard error) is off until the application asks
    // for it (setConsoleLog): a library has no business writing to the
    // program's standard error by itself, and a busy sign-in wrote tens of
    // megabytes there.
    std::atomic<int> consoleMask{0};
    // Compared with "greater than": with a limit of 100, a file of exactly 100 bytes still takes
    // another record and one of 101 is full.
    std::atomic<int64_t> maxSize{10485760};

    std::mutex fileMutex;  // folder, prefix, file, count
    std::string folder;    // empty: "."
    std::string prefix;    // empty: "mirel"
    // Null means that the next record opens a file, which is how a changed folder or prefix takes
    // effect.
    FILE *file = nullptr;
    // Bytes in the open file, including what it held before it was opened.
    int64_t count = 0;

    // compressLog takes this only after releasing fileMutex, so the two are not held together.
    std::mutex packMutex;  // one packing at a time
};

// Built on first use, so code that logs during static initialization finds it ready.
Collection &coll()
{
    static Collection c;
    return c;
}

std::string folderOf(const Collection &c)
{
    return c.folder.empty() ? std::string(".") : c.folder;
}

std::string prefixOf(const Collection &c)
{
    return c.prefix.empty() ? std::string("mirel") : c.prefix;
}

// Reads folder and prefix, so the caller holds fileMutex. Folder "logs", prefix "app" and index 2
// give "logs/app2.log"; with both empty it is "./mirel2.log".
std::string logFilePath(const Collection &c, int index)
{
    char *p = emFormat("%s/%s%d.log", folderOf(c).c_str(), prefixOf(c).c_str(), index);
    std::string s = p ? p : "";
    emFree(p);
    return s;
}

std::string packedPath(const Collection &c)
{
    char *p = emFormat("%s/%s_log.%s", folderOf(c).c_str(), prefixOf(c).c_str(), "gz");
    std::string s = p ? p : "";
    emFree(p);
    return s;
}

// Opens a log file for appending when it holds no more than the maximum.
bool openLogFile(Collection &c, int index)
{
    std::string path = logFilePath(c, index);
    // Append mode creates a missing file and keeps the content of an existing one, so logging goes
    // on where an earlier run stopped.
    FILE *f = std::fopen(path.c_str(), "ab");
    if (!f)
        return false;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    if (size < 0 || size > c.maxSize.load()) {
        std::fclose(f);
        return false;
    }
    c.file = f;
    // Starts from the existing size, so that old content counts towards the limit.
    c.count = size;
    return true;
}

// Needs fileMutex. Calling it with no file open is harmless.
void closeLogFile(Collection &c)
{
    if (c.file)
        std::fclose(c.file);
    c.file = nullptr;
    c.count = 0;
}

// File 1 until it is full, then file 2; when file 2 is full too it becomes
// file 1 and a new file 2 begins. Called with the file mutex held.
void openNextLogFile(Collection &c)
{
    // The second call runs only if file 1 was refused. With a limit of 100, sizes 101 and 40
    // select file 2; sizes 101 and 101 go on to the rotation below, which drops the oldest
    // records.
    if (openLogFile(c, 1) || openLogFile(c, 2))
        return;
    std::string p1 = logFilePath(c, 1);
    std::string p2 = logFilePath(c, 2);
    std::remove(p1.c_str());
    std::rename(p2.c_str(), p1.c_str());
    openLogFile(c, 2);
}

// Gives the previous handler its console copy first, then builds the line without holding a lock
// and takes fileMutex only to write it.
void collectionHandler(const char *domain, int level, const char *format, va_list args)
{
    Collection &c = coll();
    EMLogHandler prev = c.previous.load();
    if (prev && (level & c.consoleMask.load())) {
        // The previous handler uses up the list it is given, and args is still needed for the file
        // line below.
        va_list copy;
        va_copy(copy, args);
        prev(domain, level, format, copy);
        va_end(copy);
    }

    // The time is taken before the lock, so lines from different threads can land in the file
    // slightly out of time order.
    LocalTime t = localNow();
    const char *levelName = emLogLevelName(level, true);
    char *text = emFormatV(format, args);
    if (!text)
        return;
    char *line;
    if (domain) {
        // The file form has a space after each colon of the time, as in "07: 08: 09: 012", unlike
        // the console form. Anything that parses these files depends on it.
        line = emFormat("%i-%.2i-%.2i %.2i: %.2i: %.2i: %.3i %s %5lu %s %s\n",
                        t.tm.tm_year + 1900, t.tm.tm_mon + 1, t.tm.tm_mday, t.tm.tm_hour,
                        t.tm.tm_min, t.tm.tm_sec, t.ms, levelName, emThreadShortId(), domain,
                        text);
    } else {
        line = emFormat("%i-%.2i-%.2i %.2i: %.2i: %.2i: %.3i %s %5lu %s\n",
                        t.tm.tm_year + 1900, t.tm.tm_mon + 1, t.tm.tm_mday, t.tm.tm_hour,
                        t.tm.tm_min, t.tm.tm_sec, t.ms, levelName, emThreadShortId(), text);
    }
    emFree(text);
    if (!line)
        return;

    {
        std::lock_guard<std::mutex> lock(c.fileMutex);
        if (!c.file)
            openNextLogFile(c);
        // Still null when no file could be opened. This record is then dropped, and the next one
        // tries again.
        if (c.file) {
            size_t len = std::strlen(line);
            size_t written = std::fwrite(line, 1, len, c.file);
            // Flushed per record because emLogV aborts right after a fatal one, and abort need not
            // write out buffered data.
            std::fflush(c.file);
            c.count += static_cast<int64_t>(written);
            // Checked after the write, so a record is never split between files and a file can
            // pass the limit by part of its last record.
            if (c.count > c.maxSize.load()) {
                closeLogFile(c);
                openNextLogFile(c);
            }
        }
    }
    emFree(line);
}

// Copies at most limit bytes of an open file into the gzip stream.
int64_t packFile(gzFile gz, FILE *f, int64_t limit, bool *failed)
{
    static const size_t kChunk = 131072;
    char *buf = static_cast<char *>(std::malloc(kChunk));
    if (!buf) {
        *failed = true;
        return 0;
    }
    int64_t total = 0;
    while (total < limit) {
        // The last read is cut to what is left: a limit of 300000 is read as 131072, 131072 and
        // 37856 bytes.
        size_t want = static_cast<size_t>(std::min<int64_t>(kChunk, limit - total));
        size_t got = std::fread(buf, 1, want, f);
        // End of file or a read error ends the loop without setting failed; the total then tells
        // how much was packed.
        if (got == 0)
            break;
        // gzwrite returns 0 on an error, which can never equal got here.
        if (gzwrite(gz, buf, static_cast<unsigned>(got)) != static_cast<int>(got)) {
            *failed = true;
            break;
        }
        total += static_cast<int64_t>(got);
    }
    std::free(buf);
    return total;
}

} // namespace

// ---- core ----

void emLogV(const char *domain, int level, const char *format, va_list args)
{
    EMLogHandler h = g_handler.load();
    if (h && format && (level & maskFor(domain)))
        h(domain, level, format, args);
    // Outside the mask test, so a fatal record ends the process even when its domain is masked out
    // or no handler is set.
    if (level == EM_LOG_FLAG_FATAL)
        std::abort();
}

void emLog(const char *domain, int level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    emLogV(domain, level, format, args);
    va_end(args);
}

#define EM_LOG_LEVEL_FUNC(name, flag)                        \
    void name(const char *domain, const char *format, ...)   \
    {                                                        \
        va_list args;                                        \
        va_start(args, format);                              \
        emLogV(domain, flag, format, args);                  \
        va_end(args);                                        \
    }

std::string emContentForLog(const std::string &content)
{
    return "(" + std::to_string(content.size()) + " bytes)";
}

bool emLogDebugOn(const char *domain)
{
    return emLogOn(domain, EM_LOG_FLAG_DEBUG);
}

bool emLogOn(const char *domain, int flag)
{
    return emLogGetHandler() && (emLogGetLevel(domain) & flag);
}

EM_LOG_LEVEL_FUNC(emLogDebug, EM_LOG_FLAG_DEBUG)
EM_LOG_LEVEL_FUNC(emLogMessage, EM_LOG_FLAG_MESSAGE)
EM_LOG_LEVEL_FUNC(emLogWarning, EM_LOG_FLAG_WARNING)
EM_LOG_LEVEL_FUNC(emLogError, EM_LOG_FLAG_ERROR)

void emLogFatal(const char *domain, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    emLogV(domain, EM_LOG_FLAG_FATAL, format, args);
    va_end(args);
    // emLogV has already aborted by now; this call keeps the [[noreturn]] promise visible to the
    // compiler.
    std::abort();
}

void emLogSetHandler(EMLogHandler handler)
{
    g_handler.store(handler);
}

EMLogHandler emLogGetHandler()
{
    return g_handler.load();
}

void emLogConsoleHandler(const char *domain, int level, const char *format, va_list args)
{
    // Only the levels the application asked the console for.
    if (!(level & coll().consoleMask.load()))
        return;
    // Linux has no debugger output channel; standard error carries the line.
    char *text = emFormatV(format, args);
    if (!text)
        return;
    LocalTime t = localNow();
    const char *levelName = emLogLevelName(level, false);
    if (domain) {
        std::fprintf(stderr, "%i-%.2i-%.2i %.2i:%.2i:%.2i:%.3i %s %5lu %s %s\r\n",
                     t.tm.tm_year + 1900, t.tm.tm_mon + 1, t.tm.tm_mday, t.tm.tm_hour,
                     t.tm.tm_min, t.tm.tm_sec, t.ms, levelName, emThreadShortId(), domain, text);
    } else {
        std::fprintf(stderr, "%i-%.2i-%.2i %.2i:%.2i:%.2i:%.3i %s %5lu %s\r\n",
                     t.tm.tm_year + 1900, t.tm.tm_mon + 1, t.tm.tm_mday, t.tm.tm_hour,
                     t.tm.tm_min, t.tm.tm_sec, t.ms, levelName, emThreadShortId(), text);
    }
    std::fflush(stderr);
    emFree(text);
}

void emLogSetLevel(const char *domain, int mask)
{
    if (!domain) {
        g_defaultMask.store(mask);
        return;
    }
    std::lock_guard<std::mutex> lock(g_domainMutex);
    auto it = g_domainMasks.find(domain);
    if (it == g_domainMasks.end()) {
        g_domainMasks.emplace(domain, mask);
        // Stored after the insert, still under the lock; the release pairs with the acquire load
        // in maskFor.
        g_domainCount.store(static_cast<int>(g_domainMasks.size()), std::memory_order_release);
    } else {
        it->second = mask;
    }
}

int emLogGetLevel(const char *domain)
{
    return maskFor(domain);
}

// Values outside the listed cases come back unchanged, so 0 stays an empty mask and a ready-made
// combination such as 24 is not widened.
int emLogWidenLevel(int flag)
{
    switch (flag) {
    case 1:
    case 2:
        return flag | 0x3d;
    case 4:
        return flag | 0x3c;
    case 8:
        return flag | 0x38;
    case 16:
        return flag | 0x30;
    case 32:
        return flag | 0x20;
    default:
        return flag;
    }
}

int emLogFlagFromLevel(int level)
{
    switch (level) {
    case 0:
        return EM_LOG_FLAG_DEBUG;
    case 2:
        return EM_LOG_FLAG_WARNING;
    case 3:
        return EM_LOG_FLAG_ERROR;
    case 4:
        return EM_LOG_FLAG_FATAL;
    default:
        return EM_LOG_FLAG_MESSAGE;
    }
}

// Matches one exact flag; a combination such as 24 gives "badlevel".
const char *emLogLevelName(int level, bool upper)
{
    switch (level) {
    case EM_LOG_FLAG_DEBUG:
        return upper ? "DEBUG" : "debug";
    case EM_LOG_FLAG_MESSAGE:
        return upper ? "MESSAGE" : "message";
    case EM_LOG_FLAG_WARNING:
        return upper ? "WARNING" : "warning";
    case EM_LOG_FLAG_ERROR:
        return upper ? "ERROR" : "error";
    case EM_LOG_FLAG_FATAL:
        return upper ? "FATAL" : "fatal";
    default:
        return "badlevel";
    }
}

// Tries a 200-byte buffer first and grows it to the size vsnprintf reports. A 250-character result
// returns 250, the buffer becomes 251 bytes and the second pass fits.
char *emFormatV(const char *format, va_list args)
{
    if (!format)
        return nullptr;
    size_t size = 200;
    char *buf = static_cast<char *>(emMalloc(size));
    for (;;) {
        if (!buf)
            return nullptr;
        va_list copy;
        // Each pass uses up a list, so every try works on a fresh copy of args.
        va_copy(copy, args);
        int n = std::vsnprintf(buf, size, format, copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < size)
            return buf;
        size = n < 0 ? size * 2 : static_cast<size_t>(n) + 1;
        // Kept apart from buf, because a failed realloc leaves the old block allocated and it must
        // still be freed.
        char *bigger = static_cast<char *>(emRealloc(buf, size));
        if (!bigger) {
            emFree(buf);
            return nullptr;
        }
        buf = bigger;
    }
}

char *emFormat(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char *s = emFormatV(format, args);
    va_end(args);
    return s;
}

// ---- EMLog ----

void EMLog::initialize()
{
    // The locks are static; nothing else to prepare.
}

// Only the per-domain masks are dropped. The default mask, the handler and the collection stay as
// they are.
void EMLog::finalize()
{
    std::lock_guard<std::mutex> lock(g_domainMutex);
    g_domainMasks.clear();
    g_domainCount.store(0, std::memory_order_release);
}

void EMLog::set_log_level(int flag)
{
    // Logged under the old mask: with the starting mask 0x38, which lacks message (4), a first
    // call does not show this line.
    emLogMessage(kLogTag, "Debug: set_log_level  = %d", flag);
    emLogSetLevel(nullptr, emLogWidenLevel(flag));
}

void EMLog::set_console_log_level(int flag)
{
    emLogMessage(kLogTag, "Debug: set_console_log_level  = %d", flag);
    // Level 0 leaves the mask empty and so turns the console copy off again.
    coll().consoleMask.store(emLogWidenLevel(flag));
}

void EMLog::set_log_collection_max_file_size(int64_t bytes)
{
    emLogMessage(kLogTag, "%s: %d", "em::engine::EMLog::set_log_collection_max_file_size",
                 static_cast<int>(bytes));
    // An open file is not rotated here; the new limit counts from the next record written or the
    // next file opened.
    coll().maxSize.store(bytes);
}

void EMLog::set_log_collection_path(const char *folder)
{
    // Must come before fileMutex is taken: with collection on, this record goes through
    // collectionHandler, which locks the same non-recursive mutex.
    if (folder)
        emLogMessage(kLogTag, "%s: %s", "em::engine::EMLog::set_log_collection_path", folder);
    Collection &c = coll();
    std::lock_guard<std::mutex> lock(c.fileMutex);
    std::string next = folder ? folder : "";
    if (next != c.folder)
        closeLogFile(c);  // the next record opens its file in the new place
    c.folder = next;
}

void EMLog::set_log_collection_prefix(const char *prefix)
{
    if (prefix)
        emLogMessage(kLogTag, "%s: %s", "em::engine::EMLog::set_log_collection_prefix", prefix);
    Collection &c = coll();
    std::lock_guard<std::mutex> lock(c.fileMutex);
    std::string next = prefix ? prefix : "";
    // Setting the same prefix again keeps the current file open.
    if (next != c.prefix)
        closeLogFile(c);
    c.prefix = next;
}

void EMLog::enable_log_collection(int state)
{
    static const char kFn[] = "em::engine::EMLog::enable_log_collection";
    Collection &c = coll();
    // Any nonzero value counts as on, so the comparison below sees only 0 or 1.
    state = state ? 1 : 0;
    if (state == c.state.load())
        return;
    emLogMessage(kLogTag, "%s state: %d", kFn, state);
    // Done once, so that previous is filled even if the handler is replaced later.
    if (!c.previousRemembered) {
        c.previous.store(emLogGetHandler());
        c.previousRemembered = true;
        emLogMessage(kLogTag, "%s log_func is null. get default from logging: %p", kFn,
                     reinterpret_cast<void *>(c.previous.load()));
    }
    c.state.store(state);
    if (state == 0) {
        emLogSetHandler(c.previous.load());
        return;
    }
    // Enabling twice without a handler change in between must not make the
    // collection its own previous handler (every record would loop).
    EMLogHandler current = emLogGetHandler();
    if (current != collectionHandler)
        c.previous.store(current);
    emLogMessage(kLogTag, "%s set collection_handler %p to logging", kFn,
                 reinterpret_cast<void *>(collectionHandler));
    emLogSetHandler(collectionHandler);
}

// Takes a snapshot of both files under fileMutex, packs it under packMutex into a temporary file
// and renames that to the final name. It returns null when collection is off, nothing was packed
// or a step failed; the caller frees the returned path with emFree.
char *EMLog::compressLog()
{
    Collection &c = coll();
    if (c.state.load() == 0)
        return nullptr;

    // Under the file lock only open both files and note their sizes: an open
    // handle keeps reading the same data even when a rotation renames or
    // deletes the file meanwhile, so writers never wait for the packing.
    std::string gzPath;
    FILE *files[2] = {nullptr, nullptr};
    int64_t sizes[2] = {0, 0};
    {
        std::lock_guard<std::mutex> lock(c.fileMutex);
        if (c.file)
            std::fflush(c.file);
        gzPath = packedPath(c);
        for (int i = 0; i < 2; ++i) {
            std::string p = logFilePath(c, i + 1);
            files[i] = std::fopen(p.c_str(), "rb");
            if (files[i]) {
                std::fseek(files[i], 0, SEEK_END);
                long size = std::ftell(files[i]);
                // Limits the packing to what was there now, so records appended meanwhile are left
                // out and a busy log cannot keep the loop going.
                sizes[i] = size > 0 ? size : 0;
                std::fseek(files[i], 0, SEEK_SET);
            }
        }
    }

    std::lock_guard<std::mutex> packLock(c.packMutex);
    // Packing under another name keeps an earlier archive intact until the new one is complete.
    std::string tmpPath = gzPath + ".part";
    int64_t packed = 0;
    bool failed = false;
    gzFile gz = gzopen(tmpPath.c_str(), "wb");
    if (gz) {
        for (int i = 0; i < 2; ++i) {
            if (files[i])
                packed += packFile(gz, files[i], sizes[i], &failed);
        }
        // Closing writes out the remaining compressed data, so a full disk may show up only here.
        if (gzclose(gz) != Z_OK)
            failed = true;
    } else {
        failed = true;
    }
    for (FILE *f : files) {
        if (f)
            std::fclose(f);
    }
    if (failed || packed <= 0) {
        std::remove(tmpPath.c_str());
        return nullptr;
    }
    // Both names are in the same folder, so the rename replaces an older archive in one step.
    if (std::rename(tmpPath.c_str(), gzPath.c_str()) != 0) {
        std::remove(tmpPath.c_str());
        return nullptr;
    }
    return emStrdup(gzPath.c_str());
}

int EMLog::collectionState()
{
    return coll().state.load();
}

int EMLog::consoleMask()
{
    return coll().consoleMask.load();
}

int64_t EMLog::maxFileSize()
{
    return coll().maxSize.load();
}

} // namespace engine
} // namespace em
