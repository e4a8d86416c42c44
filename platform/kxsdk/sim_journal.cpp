/*
 * Records operations as text lines in one mutex-guarded list and holds the result codes forced on
 * them. JournalEntry collects the arguments, and commit() passes the finished line to
 * journalAppend, which also remembers it for the calling thread. A forcing keyed by an entry
 * prefix is compared with that remembered line, so the operation must be journaled first, on the
 * same thread, before its forced result is asked for.
 */
#include "sim_journal.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace kxsim {

namespace {

struct JournalState {
    std::mutex mutex;
    std::vector<std::string> entries;
    std::map<std::string, int> forced;
    FILE* mirror = nullptr;
    bool mirrorOpened = false;
};

JournalState& state()
{
    static JournalState* s = new JournalState;  // lives until exit, used from engine threads
    return *s;
}

}  // namespace

namespace {
// The entry this thread journaled last: forcings written as an entry prefix
// ("setVideoFrameFormat(stream=1, remote=0") match against it.
thread_local std::string t_lastEntry;
}  // namespace

void journalAppend(const std::string& entry)
{
    // Each thread has its own copy, so this needs no lock.
    t_lastEntry = entry;
    JournalState& s = state();
    // Held during the file write too, so the mirror has its lines in the order of the entries.
    std::lock_guard<std::mutex> lock(s.mutex);
    // Bound the memory of a long session; tests clear it far more often.
    if (s.entries.size() >= 100000)
        s.entries.erase(s.entries.begin(), s.entries.begin() + 50000);
    s.entries.push_back(entry);
    if (!s.mirrorOpened) {
        // Set before the open is tried, so a missing path or a failed fopen is not tried again.
        s.mirrorOpened = true;
        const char* path = std::getenv("KXSIM_JOURNAL");
        if (path && *path)
            s.mirror = std::fopen(path, "a");
    }
    if (s.mirror) {
        std::fputs(entry.c_str(), s.mirror);
        std::fputc('\n', s.mirror);
        // Flushed per entry so the lines written so far survive a crash of the process.
        std::fflush(s.mirror);
    }
}

std::vector<std::string> journalEntries()
{
    JournalState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.entries;
}

// The mirror file and the threads' last entries are left alone, so prefix forcings can still match
// afterwards.
void journalClear()
{
    JournalState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.entries.clear();
}

int forcedResult(const std::string& operation)
{
    JournalState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return forcedIn(s.forced, operation);
}

// Takes no lock itself: the caller must guard the map it passes, as forcedResult does.
int forcedIn(const std::map<std::string, int>& forced, const std::string& operation)
{
    auto it = forced.find(operation);
    if (it != forced.end())
        return it->second;
    // Prefixes of a journal entry: only when this thread just journaled that operation.
    if (t_lastEntry.compare(0, operation.size() + 1, operation + "(") != 0)
        return 0;
    // The first match in key order wins. Of "op(a=1" and "op(a=1, b=2" the shorter sorts first, so
    // it decides when both match.
    for (const auto& f : forced)
        if (f.first.find('(') != std::string::npos && t_lastEntry.compare(0, f.first.size(), f.first) == 0)
            return f.second;
    return 0;
}

void setForcedResult(const std::string& operation, int code)
{
    JournalState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // 0 means "not forced" to the callers of forcedResult, so it removes the entry instead of
    // storing it.
    if (code == 0)
        s.forced.erase(operation);
    else
        s.forced[operation] = code;
}

void clearForcedResults()
{
    JournalState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.forced.clear();
}

void JournalEntry::add(const char* key, const std::string& value)
{
    if (!m_args.empty())
        m_args += ", ";
    m_args += key;
    m_args += '=';
    // One entry is one line.
    for (char c : value)
        m_args += (c == '\n' || c == '\r') ? ' ' : c;
}

JournalEntry& JournalEntry::arg(const char* key, const std::string& value)
{
    add(key, value);
    return *this;
}

JournalEntry& JournalEntry::arg(const char* key, const char* value)
{
    add(key, value ? std::string(value) : std::string("(null)"));
    return *this;
}

JournalEntry& JournalEntry::arg(const char* key, long long value)
{
    add(key, std::to_string(value));
    return *this;
}

JournalEntry& JournalEntry::arg(const char* key, double value)
{
    std::ostringstream os;
    os << value;
    add(key, os.str());
    return *this;
}

JournalEntry& JournalEntry::ptr(const char* key, const void* value)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", value);
    add(key, value ? std::string(buf) : std::string("(null)"));
    return *this;
}

JournalEntry& JournalEntry::secret(const char* key, const char* value)
{
    add(key, !value ? "(null)" : (*value ? "[set]" : "[empty]"));
    return *this;
}

// Bypasses add() and its replacement of line breaks, so the caller must pass text that fits on one
// line.
JournalEntry& JournalEntry::raw(const std::string& text)
{
    if (!m_args.empty())
        m_args += ", ";
    m_args += text;
    return *this;
}

}  // namespace kxsim
