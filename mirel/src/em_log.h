// The library's logging core and its rotating log collection.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace em {
namespace engine {

// Levels are bit flags; a mask is a set of them.
enum EMLogFlag {
    EM_LOG_FLAG_DEBUG = 1,
    EM_LOG_FLAG_MESSAGE = 4,
    EM_LOG_FLAG_WARNING = 8,
    EM_LOG_FLAG_ERROR = 16,
    EM_LOG_FLAG_FATAL = 32,
};

// A handler gets the record unformatted; it may format args once (va_copy to reuse).
typedef void (*EMLogHandler)(const char *domain, int level, const char *format, va_list args);

// Hands the record to the current handler when level is in the domain's mask
// (or the default mask). A record at level fatal then ends the process.
void emLog(const char *domain, int level, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
void emLogV(const char *domain, int level, const char *format, va_list args);

void emLogDebug(const char *domain, const char *format, ...) __attribute__((format(printf, 2, 3)));
void emLogMessage(const char *domain, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
void emLogWarning(const char *domain, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
void emLogError(const char *domain, const char *format, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] void emLogFatal(const char *domain, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

void emLogSetHandler(EMLogHandler handler);
EMLogHandler emLogGetHandler();
// The handler the library starts with: one line per record on stderr.
void emLogConsoleHandler(const char *domain, int level, const char *format, va_list args);

// Null domain: the default mask; otherwise that domain's own mask.
void emLogSetLevel(const char *domain, int mask);
// The mask that applies to a domain now.
int emLogGetLevel(const char *domain);
// A single level widened to itself and everything more severe (1 -> 0x3d, 8 -> 0x38).
int emLogWidenLevel(int flag);
// The flag of an _EM_LOG_LEVEL number (0 debug .. 4 fatal, others message).
int emLogFlagFromLevel(int level);
// "DEBUG", "MESSAGE", ... ("badlevel" for anything else); lower case for the console.
const char *emLogLevelName(int level, bool upper);

// What a line at message level shows of a chat or whiteboard text: its size
// only ("(12 bytes)"). The text itself goes to the log at debug level alone.
std::string emContentForLog(const std::string &content);
// True when debug records of the domain reach the handler; lets a caller skip
// building a debug-only text.
bool emLogDebugOn(const char *domain);
// The same for any level flag (EM_LOG_FLAG_*).
bool emLogOn(const char *domain, int flag);

// printf into a new text allocated with emMalloc (free it with emFree); null
// when memory runs out.
char *emFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));
char *emFormatV(const char *format, va_list args);

// The log collection: two rotating files "<folder>/<prefix>1.log" and
// "<prefix>2.log", records of the console levels still passed to the handler
// that was current before.
class EMLog {
public:
    static void initialize();
    static void finalize();

    static void set_log_level(int flag);
    static void set_console_log_level(int flag);
    static void set_log_collection_max_file_size(int64_t bytes);
    static void set_log_collection_path(const char *folder);
    static void set_log_collection_prefix(const char *prefix);
    static void enable_log_collection(int state);
    // Packs both files into "<folder>/<prefix>_log.gz". Returns its path
    // (allocated with emMalloc) when anything was packed, else null.
    static char *compressLog();

    static int collectionState();
    static int consoleMask();
    static int64_t maxFileSize();
};

} // namespace engine
} // namespace em
