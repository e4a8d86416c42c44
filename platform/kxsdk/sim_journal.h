// Process-wide journal of the operations the program asked of the engine, and
// results forced on operations for fault tests.
#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kxsim {

void journalAppend(const std::string& entry);
std::vector<std::string> journalEntries();
void journalClear();

// 0 when the operation is not forced. A forcing is keyed by the operation's
// name, or by the start of its journal entry to hit only some calls, e.g.
// "setVideoFrameFormat(stream=1, remote=0".
int forcedResult(const std::string& operation);
int forcedIn(const std::map<std::string, int>& forced, const std::string& operation);
void setForcedResult(const std::string& operation, int code);
void clearForcedResults();

// Builds one entry: name(key=value, key=value).
class JournalEntry {
public:
    explicit JournalEntry(const char* operation) : m_op(operation) {}

    JournalEntry& arg(const char* key, const std::string& value);
    JournalEntry& arg(const char* key, const char* value);
    JournalEntry& arg(const char* key, long long value);
    JournalEntry& arg(const char* key, int value) { return arg(key, static_cast<long long>(value)); }
    JournalEntry& arg(const char* key, unsigned value) { return arg(key, static_cast<long long>(value)); }
    JournalEntry& arg(const char* key, bool value) { return arg(key, std::string(value ? "true" : "false")); }
    JournalEntry& arg(const char* key, double value);
    JournalEntry& ptr(const char* key, const void* value);
    // A secret shows only whether it was given: [empty] or [set].
    JournalEntry& secret(const char* key, const char* value);
    JournalEntry& raw(const std::string& text);

    std::string text() const { return m_op + "(" + m_args + ")"; }
    void commit() const { journalAppend(text()); }

private:
    void add(const char* key, const std::string& value);
    std::string m_op;
    std::string m_args;
};

}  // namespace kxsim
