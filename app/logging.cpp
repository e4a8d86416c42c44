#include "app/logging.h"
#include "helpers/peertext.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QThread>

#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <unordered_map>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

namespace kx_app::logging {

namespace {

// log4j levels in their order; a line is written when its level is not below
// the threshold.
enum Level { All = 0, Trace, Debug, Info, Warn, Error, Fatal, Off };

const char *levelName(Level level)
{
    switch (level) {
    case Trace: return "TRACE";
    case Debug: return "DEBUG";
    case Info: return "INFO";
    case Warn: return "WARN";
    case Error: return "ERROR";
    case Fatal: return "FATAL";
    default: return "ALL";
    }
}

Level parseLevel(const QString &text, Level fallback)
{
    const QString t = text.trimmed().toUpper();
    if (t == "ALL") return All;
    if (t == "TRACE") return Trace;
    if (t == "DEBUG") return Debug;
    if (t == "INFO") return Info;
    if (t == "WARN" || t == "WARNING") return Warn;
    if (t == "ERROR") return Error;
    if (t == "FATAL") return Fatal;
    if (t == "OFF") return Off;
    return fallback;
}

Level levelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return Debug;
    case QtInfoMsg: return Info;
    case QtWarningMsg: return Warn;
    case QtCriticalMsg: return Error;
    case QtFatalMsg: return Fatal;
    }
    return Debug;
}

spdlog::level::level_enum spdLevel(Level level)
{
    switch (level) {
    case Trace: return spdlog::level::trace;
    case Debug: return spdlog::level::debug;
    case Info: return spdlog::level::info;
    case Warn: return spdlog::level::warn;
    case Error: return spdlog::level::err;
    case Fatal: return spdlog::level::critical;
    default: return spdlog::level::debug;
    }
}

const int kMaxFieldWidth = 1024;
const qint64 kMaxLogFileSize = qint64(1) << 40; // 1 TB
const int kMaxBackupIndex = 1000;

// One conversion of a PatternLayout ("%-5p", "%d{HH:mm:ss}", or plain text).
struct Token {
    enum Kind { Literal, Date, Priority, Thread, Message, NewLine, Category, Relative };
    Kind kind = Literal;
    QString text;       // literal text, or the Qt date format
    std::string utf8;   // literal text in UTF-8
    int minWidth = 0;
    int maxWidth = -1;
    bool leftAlign = false;
};

// Java SimpleDateFormat letters we meet in log4j patterns, in Qt's spelling.
QString javaDateToQt(const QString &java)
{
    if (java.isEmpty() || java == "ISO8601")
        return QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz");
    if (java == "ABSOLUTE")
        return QStringLiteral("HH:mm:ss,zzz");
    if (java == "DATE")
        return QStringLiteral("dd MMM yyyy HH:mm:ss,zzz");
    QString out;
    for (int i = 0; i < java.size();) {
        const QChar c = java.at(i);
        int n = 1;
        while (i + n < java.size() && java.at(i + n) == c)
            ++n;
        if (c == 'S')
            out += "zzz";
        else if (c == 'a')
            out += "AP";
        else if (c == '\'')
            out += QString(n, '\'');
        else
            out += QString(n, c);
        i += n;
    }
    return out;
}

// Values of the properties file that are out of range fall back to their
// defaults; each distinct complaint is written once per process, after the
// appenders it concerns are in place (so it reaches the log file).
QStringList &pendingComplaints()
{
    static auto *list = new QStringList;
    return *list;
}

void complain(const QString &text)
{
    if (!pendingComplaints().contains(text))
        pendingComplaints().append(text);
}

void reportComplaints()
{
    static auto *reported = new QSet<QString>;
    const QStringList pending = std::exchange(pendingComplaints(), QStringList());
    for (const QString &text : pending) {
        if (reported->contains(text))
            continue;
        reported->insert(text);
        qWarning().noquote() << text;
    }
}

// A field width of a conversion ("%-20m", "%.30t"): digits only, at most
// kMaxFieldWidth. A wider one would pad or cut every line by an absurd amount
// (or fail to allocate), so it falls back to no width at all.
int boundedWidth(const QString &digits, int fallback)
{
    if (digits.isEmpty())
        return fallback;
    bool ok = false;
    const qlonglong v = digits.size() <= 9 ? digits.toLongLong(&ok) : -1;
    if (!ok || v > kMaxFieldWidth) {
        complain(QStringLiteral("Log pattern: field width %1 out of range (0..%2), ignored")
                     .arg(clipForLog(digits, 32)).arg(kMaxFieldWidth));
        return fallback;
    }
    return int(v);
}

std::vector<Token> parsePattern(const QString &pattern)
{
    std::vector<Token> tokens;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty()) {
            Token t;
            t.text = literal;
            t.utf8 = literal.toStdString();
            tokens.push_back(t);
            literal.clear();
        }
    };
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != '%' || i + 1 >= pattern.size()) {
            literal += c;
            continue;
        }
        int j = i + 1;
        if (pattern.at(j) == '%') {
            literal += '%';
            i = j;
            continue;
        }
        Token t;
        if (pattern.at(j) == '-') {
            t.leftAlign = true;
            ++j;
        }
        QString num;
        while (j < pattern.size() && pattern.at(j).isDigit())
            num += pattern.at(j++);
        t.minWidth = boundedWidth(num, 0);
        if (j < pattern.size() && pattern.at(j) == '.') {
            ++j;
            QString max;
            while (j < pattern.size() && pattern.at(j).isDigit())
                max += pattern.at(j++);
            t.maxWidth = boundedWidth(max, -1);
        }
        if (j >= pattern.size()) {
            literal += pattern.mid(i);
            break;
        }
        const QChar conv = pattern.at(j);
        QString option;
        if (j + 1 < pattern.size() && pattern.at(j + 1) == '{') {
            const int close = pattern.indexOf('}', j + 2);
            if (close > 0) {
                option = pattern.mid(j + 2, close - j - 2);
                j = close;
            }
        }
        switch (conv.toLatin1()) {
        case 'd': t.kind = Token::Date; t.text = javaDateToQt(option); break;
        case 'p': t.kind = Token::Priority; break;
        case 't': t.kind = Token::Thread; break;
        case 'm': t.kind = Token::Message; break;
        case 'n': t.kind = Token::NewLine; break;
        case 'c': t.kind = Token::Category; break;
        case 'r': t.kind = Token::Relative; break;
        default:
            // Conversions we do not know are kept as written, so nothing is lost.
            literal += pattern.mid(i, j - i + 1);
            i = j;
            continue;
        }
        flush();
        tokens.push_back(t);
        i = j;
    }
    flush();
    return tokens;
}

struct Appender {
    std::shared_ptr<spdlog::sinks::sink> sink;
    std::vector<Token> layout;
    Level threshold = All;
    bool immediateFlush = true;
};

struct Config {
    std::vector<Appender> appenders;
    Level rootLevel = Debug;
    QString firstFile;
};

// Never destroyed: objects destroyed at exit may still log.
std::shared_ptr<const Config> &configSlot()
{
    static auto *slot = new std::shared_ptr<const Config>();
    return *slot;
}

// Counts the changes of the slot (raised after each change): a thread keeps
// its own reference to the configuration and reloads it only when this moved,
// instead of an atomic shared-pointer load (a lock and two reference-count
// steps) per line.
std::atomic<quint64> g_configChanges{1};

QElapsedTimer &startClock()
{
    static QElapsedTimer *timer = [] {
        auto *t = new QElapsedTimer;
        t->start();
        return t;
    }();
    return *timer;
}

// Everything below renders a line straight into UTF-8, once per line, with
// the per-thread parts (thread name, date text) kept between lines: a log line
// costs about what a plain spdlog line with the same pattern costs.

// Local-time formatting is the dearest part of a line. Each thread keeps the
// text of the current second per format with the place of its milliseconds, so
// most lines only write three digits.
struct DateCache {
    qint64 second = std::numeric_limits<qint64>::min();
    qint64 msecs = -1;
    QString format;
    std::string text;
    int msPos = -1;       // where the three millisecond digits are, -1 when not found
};

using PrefixKey = std::pair<const char *, int>;
struct PrefixKeyHash {
    size_t operator()(const PrefixKey &k) const { return std::hash<const void *>()(k.first) ^ size_t(k.second); }
};

// What a thread keeps between its lines.
struct ThreadState {
    std::string text;                 // message part of the line being written
    std::string line;                 // the rendered line
    DateCache dates[4];               // one per date conversion of a layout
    QString threadName;
    std::string threadText;
    bool threadTextValid = false;
    std::unordered_map<PrefixKey, std::string, PrefixKeyHash> prefixes;   // "[function:line] "
    // The last call site's prefix: a run of lines from one place skips the
    // hash look-up. Entries of the map stay where they are until it is cleared.
    PrefixKey lastKey{nullptr, 0};
    const std::string *lastPrefix = nullptr;
    std::shared_ptr<const Config> config;   // the configuration as of configChange
    quint64 configChange = 0;
};

// The configuration lines are written with, held by the thread.
const Config *currentConfig(ThreadState &state)
{
    const quint64 change = g_configChanges.load(std::memory_order_acquire);
    if (state.configChange != change) {
        state.config = std::atomic_load(&configSlot());
        state.configChange = change;
    }
    return state.config.get();
}

// The state lives as long as its thread and is freed when the thread ends.
// Lines written after that (destructors of static objects at exit, which run
// after the main thread's thread-local objects are gone) share one state under
// a lock. The flag has no destructor, so it stays readable to the end.
thread_local bool t_stateGone = false;

struct ThreadStateHolder {
    ThreadState *state = nullptr;
    ~ThreadStateHolder()
    {
        delete state;
        state = nullptr;
        t_stateGone = true;
    }
};
thread_local ThreadStateHolder t_stateHolder;

struct LateState {
    std::mutex mutex;
    ThreadState state;
};

LateState &lateState()
{
    static auto *late = new LateState;   // never destroyed: used while statics are destroyed
    return *late;
}

class StateRef
{
public:
    StateRef()
    {
        if (!t_stateGone) {
            if (!t_stateHolder.state)
                t_stateHolder.state = new ThreadState;
            m_state = t_stateHolder.state;
        } else {
            m_lock = std::unique_lock<std::mutex>(lateState().mutex);
            m_state = &lateState().state;
        }
    }
    ThreadState *operator->() const { return m_state; }
    ThreadState &operator*() const { return *m_state; }

private:
    ThreadState *m_state = nullptr;
    std::unique_lock<std::mutex> m_lock;
};

// The thread's name as the layout shows it, rebuilt only when it changes.
const std::string &threadText(ThreadState &state)
{
    QThread *thread = QThread::currentThread();
    const QString name = thread ? thread->objectName() : QString();
    if (!state.threadTextValid || name != state.threadName) {
        state.threadTextValid = true;
        state.threadName = name;
        state.threadText = !name.isEmpty()
                               ? name.toStdString()
                               : "0x" + QString::number(quintptr(QThread::currentThreadId()), 16).toStdString();
    }
    return state.threadText;
}

// Number of characters (code points) in UTF-8 text.
int charCount(const char *p, size_t n)
{
    int count = 0;
    for (size_t i = 0; i < n; ++i)
        count += (static_cast<unsigned char>(p[i]) & 0xC0) != 0x80;
    return count;
}

void appendPadded(std::string *out, const Token &t, const char *p, size_t n)
{
    if (t.minWidth == 0 && t.maxWidth < 0) {
        out->append(p, n);
        return;
    }
    int chars = charCount(p, n);
    if (t.maxWidth >= 0 && chars > t.maxWidth) {
        // log4j truncates from the left.
        while (chars > t.maxWidth && n > 0) {
            ++p;
            --n;
            while (n > 0 && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) {
                ++p;
                --n;
            }
            --chars;
        }
    }
    const size_t pad = chars < t.minWidth ? size_t(t.minWidth - chars) : 0;
    if (!t.leftAlign)
        out->append(pad, ' ');
    out->append(p, n);
    if (t.leftAlign)
        out->append(pad, ' ');
}

void appendPadded(std::string *out, const Token &t, const std::string &value)
{
    appendPadded(out, t, value.data(), value.size());
}

const std::string &formatNow(qint64 msecs, const QString &format, DateCache *cache)
{
    const qint64 second = msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000;
    const int ms = int(msecs - second * 1000);
    if (cache->second == second && cache->format == format) {
        if (cache->msecs == msecs)
            return cache->text;
        if (cache->msPos >= 0) {
            cache->msecs = msecs;
            char *d = &cache->text[size_t(cache->msPos)];
            d[0] = char('0' + ms / 100);
            d[1] = char('0' + ms / 10 % 10);
            d[2] = char('0' + ms % 10);
            return cache->text;
        }
    }
    cache->second = second;
    cache->msecs = msecs;
    cache->format = format;
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(msecs);
    cache->text = moment.toString(format).toStdString();
    // Find the milliseconds by rendering the same second with two other values:
    // exactly the three digits that differ are the ones to rewrite.
    cache->msPos = -1;
    const std::string a = moment.addMSecs(-ms).toString(format).toStdString();
    const std::string b = moment.addMSecs(999 - ms).toString(format).toStdString();
    if (a.size() == cache->text.size() && b.size() == a.size()) {
        int first = -1, last = -1;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) {
                if (first < 0)
                    first = int(i);
                last = int(i);
            }
        }
        if (first >= 0 && last - first == 2 && a.compare(size_t(first), 3, "000") == 0
            && b.compare(size_t(first), 3, "999") == 0)
            cache->msPos = first;
    }
    return cache->text;
}

void render(ThreadState &state, std::string *out, const std::vector<Token> &layout, Level level,
            const std::string &message, qint64 now)
{
    int dateIndex = 0;
    for (const Token &t : layout) {
        switch (t.kind) {
        case Token::Literal: out->append(t.utf8); break;
        case Token::Date: {
            // One cache per date conversion of the layout (two appenders with
            // different formats do not evict each other).
            DateCache *cache = &state.dates[std::min(dateIndex++, 3)];
            appendPadded(out, t, formatNow(now, t.text, cache));
            break;
        }
        case Token::Priority: {
            const char *name = levelName(level);
            appendPadded(out, t, name, std::strlen(name));
            break;
        }
        case Token::Thread: appendPadded(out, t, threadText(state)); break;
        case Token::Message: appendPadded(out, t, message); break;
        case Token::NewLine: out->push_back('\n'); break;
        case Token::Category: appendPadded(out, t, "Qt", 2); break;
        case Token::Relative: appendPadded(out, t, std::to_string(startClock().elapsed())); break;
        }
    }
}

// The "[qualified::function:line] " prefix of a call site in UTF-8, computed
// once per site and thread.
const std::string &linePrefix(ThreadState &state, const QMessageLogContext &context)
{
    static const std::string none;
    if (!context.function)
        return none;
    const PrefixKey key(context.function, context.line);
    if (state.lastPrefix && state.lastKey == key)
        return *state.lastPrefix;
    auto it = state.prefixes.find(key);
    if (it == state.prefixes.end()) {
        if (state.prefixes.size() > 8192)
            state.prefixes.clear();
        const std::string prefix = "[" + qualifiedFunctionName(context.function).toStdString() + ':'
                                   + std::to_string(context.line) + "] ";
        it = state.prefixes.emplace(key, prefix).first;
    }
    state.lastKey = key;
    state.lastPrefix = &it->second;
    return it->second;
}

// Appends text as UTF-8; plain ASCII, the common case, without a temporary.
// Both loops run without an early exit so the compiler turns them into
// vector code: one pass tests the whole text, one narrows it.
void appendUtf8(std::string *out, const QString &text)
{
    const ushort *p = reinterpret_cast<const ushort *>(text.constData());
    const int n = text.size();
    ushort any = 0;
    for (int i = 0; i < n; ++i)
        any |= p[i];
    if (any >= 0x80) {
        const QByteArray utf8 = text.toUtf8();
        out->append(utf8.constData(), size_t(utf8.size()));
        return;
    }
    const size_t start = out->size();
    out->resize(start + size_t(n));
    char *d = &(*out)[start];
    for (int i = 0; i < n; ++i)
        d[i] = char(p[i]);
}

// The message part of a line: prefix, text with secrets masked, bounded length.
void messageText(ThreadState &state, std::string *out, const QMessageLogContext &context, const QString &msg)
{
    out->assign(linePrefix(state, context));
    const QString *text = &msg;
    QString bounded;
    if (msg.size() > kLogMessageMaxChars) {
        bounded = clipForLog(msg, kLogMessageMaxChars);
        text = &bounded;
    }
    QString redacted;
    if (text->contains(QLatin1Char('='))) {
        redacted = redactSecrets(*text);
        text = &redacted;
    }
    appendUtf8(out, *text);
}

// The log holds e-mail addresses, user names and meeting numbers: its
// folders are made readable by the user only, and so is every file the
// sinks open (the first one and each one a rotation starts).
void makeOwnerOnlyFolders(const QString &folder)
{
    QStringList missing;
    QString dir = QDir::cleanPath(folder);
    while (!dir.isEmpty() && !QFileInfo::exists(dir)) {
        missing.prepend(dir);
        const QString parent = QFileInfo(dir).absolutePath();
        if (parent == dir)
            break;
        dir = parent;
    }
    // Only folders made here are set; an existing one is the user's choice.
    for (const QString &d : qAsConst(missing)) {
        if (::mkdir(QFile::encodeName(d).constData(), S_IRWXU) != 0 && errno != EEXIST)
            return;
    }
}

spdlog::file_event_handlers ownerOnlyFiles()
{
    spdlog::file_event_handlers handlers;
    handlers.after_open = [](const spdlog::filename_t &, std::FILE *file) {
        if (file)
            ::fchmod(::fileno(file), S_IRUSR | S_IWUSR);
    };
    return handlers;
}

// Writes the rendered line as it stands (our layout did all the formatting).
class RawFormatter : public spdlog::formatter
{
public:
    void format(const spdlog::details::log_msg &msg, spdlog::memory_buf_t &dest) override
    {
        dest.append(msg.payload.data(), msg.payload.data() + msg.payload.size());
    }
    std::unique_ptr<spdlog::formatter> clone() const override { return std::make_unique<RawFormatter>(); }
};

void writeLine(const Config &config, ThreadState &state, QtMsgType type, const QMessageLogContext &context,
               const QString &msg)
{
    const Level level = levelOf(type);
    if (level < config.rootLevel)
        return;
    std::string *text = &state.text;
    std::string *line = &state.line;
    messageText(state, text, context, msg);
    // One clock reading serves the layout's date and the sink.
    const spdlog::log_clock::time_point now = spdlog::log_clock::now();
    const qint64 nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    for (const Appender &a : config.appenders) {
        if (level < a.threshold)
            continue;
        line->clear();
        render(state, line, a.layout, level, *text, nowMs);
        spdlog::details::log_msg m(now, spdlog::source_loc{}, spdlog::string_view_t(),
                                   spdLevel(level), spdlog::string_view_t(line->data(), line->size()));
        try {
            a.sink->log(m);
            if (a.immediateFlush || level >= Error)
                a.sink->flush();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "log write failed: %s\n", e.what());
        }
    }
    // Keep the buffers of a huge line from staying around.
    if (line->capacity() > 65536) {
        std::string().swap(*line);
        std::string().swap(*text);
    }
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    StateRef state;
    const Config *config = currentConfig(*state);
    if (!config) {
        std::string text;
        messageText(*state, &text, context, msg);
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    writeLine(*config, *state, type, context, msg);
}

std::shared_ptr<spdlog::sinks::sink> makeConsoleSink(bool toStdout)
{
    std::shared_ptr<spdlog::sinks::sink> sink;
    if (toStdout)
        sink = std::make_shared<spdlog::sinks::stdout_sink_mt>();
    else
        sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    return sink;
}

const char kDefaultPattern[] = "%d{ISO8601} [%t] %-5p - %m%n";

void install(std::shared_ptr<Config> config)
{
    for (Appender &a : config->appenders) {
        // Our layout renders the whole line, the newline included.
        a.sink->set_formatter(std::make_unique<RawFormatter>());
        a.sink->set_level(spdlog::level::trace);
    }
    startClock();
    // Lines held back by appenders without immediate flush reach the file at exit.
    static const bool flushAtExit = [] {
        std::atexit([] {
            if (const std::shared_ptr<const Config> c = std::atomic_load(&configSlot())) {
                for (const Appender &a : c->appenders)
                    a.sink->flush();
            }
        });
        return true;
    }();
    Q_UNUSED(flushAtExit)
    std::shared_ptr<const Config> old =
        std::atomic_exchange(&configSlot(), std::shared_ptr<const Config>(std::move(config)));
    g_configChanges.fetch_add(1, std::memory_order_release);
    qInstallMessageHandler(messageHandler);
    if (old) {
        for (const Appender &a : old->appenders)
            a.sink->flush();
    }
}

QString unescape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s.at(i);
        if (c != '\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        c = s.at(++i);
        switch (c.toLatin1()) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'f': out += '\f'; break;
        case 'u': {
            bool ok = false;
            const ushort code = s.mid(i + 1, 4).toUShort(&ok, 16);
            if (ok && i + 4 < s.size()) {
                out += QChar(code);
                i += 4;
            } else {
                out += 'u';
            }
            break;
        }
        default: out += c; break;
        }
    }
    return out;
}

bool endsWithOddBackslashes(const QString &line)
{
    int n = 0;
    for (int i = line.size() - 1; i >= 0 && line.at(i) == '\\'; --i)
        ++n;
    return n % 2 == 1;
}

void parseLogicalLine(const QString &line, Properties *properties)
{
    int i = 0;
    const int n = line.size();
    QString key;
    while (i < n) {
        const QChar c = line.at(i);
        if (c == '\\' && i + 1 < n) {
            key += c;
            key += line.at(i + 1);
            i += 2;
            continue;
        }
        if (c == '=' || c == ':' || c.isSpace())
            break;
        key += c;
        ++i;
    }
    while (i < n && line.at(i).isSpace())
        ++i;
    if (i < n && (line.at(i) == '=' || line.at(i) == ':')) {
        ++i;
        while (i < n && line.at(i).isSpace())
            ++i;
    }
    properties->insert(unescape(key), unescape(line.mid(i)));
}

QString leftTrimmed(const QString &s)
{
    int i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return s.mid(i);
}

} // namespace

bool readProperties(QIODevice *device, Properties *properties)
{
    if (!device || !device->isReadable())
        return false;
    QTextStream in(device);
    in.setCodec("UTF-8");
    QString logical;
    bool continuing = false;
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (in.status() != QTextStream::Ok)
            return false;
        line = leftTrimmed(line);
        if (!continuing) {
            if (line.isEmpty() || line.startsWith('#') || line.startsWith('!'))
                continue;
            logical.clear();
        }
        if (endsWithOddBackslashes(line)) {
            logical += line.left(line.size() - 1);
            continuing = true;
            continue;
        }
        logical += line;
        continuing = false;
        parseLogicalLine(logical, properties);
        logical.clear();
    }
    if (continuing && !logical.isEmpty())
        parseLogicalLine(logical, properties);
    return in.status() == QTextStream::Ok;
}

QString expandVariables(const QString &value)
{
    QString out;
    int pos = 0;
    while (pos < value.size()) {
        const int open = value.indexOf(QLatin1String("${"), pos);
        if (open < 0)
            break;
        const int close = value.indexOf('}', open + 2);
        if (close < 0)
            break;
        out += value.mid(pos, open - pos);
        const QString name = value.mid(open + 2, close - open - 2);
        QString env = name.isEmpty() ? QString() : qEnvironmentVariable(name.toLocal8Bit().constData());
        if (env.isEmpty())
            out += value.mid(open, close - open + 1);
        else
            out += env.replace('\\', '/');
        pos = close + 1;
    }
    out += value.mid(pos);
    return out;
}

void resolveProperties(Properties *properties, const QString &appName,
                       const QString &logFileName, const QString &fallbackFolder)
{
    for (auto it = properties->begin(); it != properties->end(); ++it) {
        qDebug().noquote() << "Key: " << it.key() << ", Value: " << it.value();
        QString value = expandVariables(it.value());
        if (it.key() == QLatin1String("log4j.appender.dest.file")) {
            if (value.contains(QLatin1String("${"))) {
                qWarning().noquote() << "Unresolved folder in log set-up:" << value
                                     << ", using:" << fallbackFolder;
                value = fallbackFolder;
            }
            value += '/' + appName + '/' + logFileName;
        }
        it.value() = value;
        qDebug().noquote() << "Key1: " << it.key() << ", Value1: " << it.value();
    }
}

Properties loadLogProperties(const QString &path, const QString &appName,
                             const QString &logFileName, const QString &fallbackFolder)
{
    Properties properties;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Failed to open log conf file";
        return properties;
    }
    if (!readProperties(&file, &properties)) {
        qInfo() << "Failed to load log conf file";
        return properties;
    }
    resolveProperties(&properties, appName, logFileName, fallbackFolder);
    return properties;
}

bool configure(const Properties &properties)
{
    auto config = std::make_shared<Config>();
    const QStringList root = properties.value("log4j.rootLogger").split(',');
    config->rootLevel = parseLevel(root.value(0), Debug);
    bool fileOpened = false;

    for (int i = 1; i < root.size(); ++i) {
        const QString name = root.at(i).trimmed();
        if (name.isEmpty())
            continue;
        const QString prefix = "log4j.appender." + name;
        const QString cls = properties.value(prefix).trimmed();
        // Appender options are matched without regard to case ("File", "file").
        QHash<QString, QString> opt;
        for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
            if (it.key().startsWith(prefix + '.'))
                opt.insert(it.key().mid(prefix.size() + 1).toLower(), it.value().trimmed());
        }
        Appender a;
        a.threshold = parseLevel(opt.value("threshold"), All);
        a.immediateFlush = opt.value("immediateflush").toLower() != "false";
        const QString layoutClass = opt.value("layout");
        QString pattern = opt.value("layout.conversionpattern");
        if (pattern.isEmpty()) {
            if (layoutClass.endsWith("SimpleLayout"))
                pattern = "%p - %m%n";
            else if (layoutClass.endsWith("TTCCLayout"))
                pattern = "%r [%t] %p %c - %m%n";
            else
                pattern = "%m%n";
        }
        a.layout = parsePattern(pattern);

        try {
            if (cls.endsWith("ConsoleAppender")) {
                a.sink = makeConsoleSink(opt.value("target").contains("out", Qt::CaseInsensitive));
            } else if (cls.endsWith("FileAppender")) {
                const QString file = opt.value("file");
                if (file.isEmpty()) {
                    std::fprintf(stderr, "log appender %s has no file\n", qPrintable(name));
                    continue;
                }
                makeOwnerOnlyFolders(QFileInfo(file).absolutePath());
                const QString appendText = opt.contains("appendfile") ? opt.value("appendfile")
                                                                       : opt.value("append");
                const bool append = appendText.toLower() != "false";
                const std::string path = QFile::encodeName(file).toStdString();
                if (cls.endsWith("RollingFileAppender") && !cls.endsWith("DailyRollingFileAppender")) {
                    const QString sizeText = opt.value("maxfilesize");
                    qint64 maxSize = parseFileSize(sizeText);
                    if (maxSize <= 0) {
                        if (!sizeText.isEmpty())
                            complain(QStringLiteral("Log appender %1: MaxFileSize \"%2\" unreadable or out of "
                                                    "range (1..%3 bytes), using 10MB")
                                         .arg(name, clipForLog(sizeText, 64)).arg(kMaxLogFileSize));
                        maxSize = 10 * 1024 * 1024;
                    }
                    const QString backupText = opt.value("maxbackupindex");
                    bool ok = false;
                    int backups = backupText.toInt(&ok);
                    if (!ok || backups < 0 || backups > kMaxBackupIndex) {
                        if (!backupText.isEmpty())
                            complain(QStringLiteral("Log appender %1: MaxBackupIndex \"%2\" unreadable or out of "
                                                    "range (0..%3), using 1")
                                         .arg(name, clipForLog(backupText, 64)).arg(kMaxBackupIndex));
                        backups = 1;
                    }
                    if (!append) {
                        QFile f(file);
                        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
                    }
                    a.sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
                        path, size_t(maxSize), size_t(backups), false, ownerOnlyFiles());
                } else {
                    a.sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, !append, ownerOnlyFiles());
                }
                if (config->firstFile.isEmpty())
                    config->firstFile = file;
                fileOpened = true;
            } else {
                std::fprintf(stderr, "log appender %s: unsupported class '%s'\n",
                             qPrintable(name), qPrintable(cls));
                continue;
            }
        } catch (const std::exception &e) {
            std::fprintf(stderr, "log appender %s cannot be opened: %s\n", qPrintable(name), e.what());
            continue;
        }
        config->appenders.push_back(std::move(a));
    }

    if (config->appenders.empty()) {
        Appender a;
        a.sink = makeConsoleSink(false);
        a.layout = parsePattern(kDefaultPattern);
        config->appenders.push_back(std::move(a));
    }
    install(std::move(config));
    reportComplaints();
    return fileOpened;
}

void configureBasic()
{
    configure(Properties());
}

void shutdown()
{
    qInstallMessageHandler(nullptr);
    std::shared_ptr<const Config> old = std::atomic_exchange(&configSlot(), std::shared_ptr<const Config>());
    g_configChanges.fetch_add(1, std::memory_order_release);
    if (old) {
        for (const Appender &a : old->appenders)
            a.sink->flush();
    }
}

QString currentLogFile()
{
    const std::shared_ptr<const Config> config = std::atomic_load(&configSlot());
    return config ? config->firstFile : QString();
}

QString qualifiedFunctionName(const char *prettyFunction)
{
    if (!prettyFunction)
        return QString();
    const QString s = QString::fromLatin1(prettyFunction);
    // The name ends at the first '(' outside template brackets that opens the
    // parameter list; "operator()" and the other operators keep their symbol.
    int depth = 0;
    int end = -1;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (s.midRef(i, 8) == QLatin1String("operator")) {
            int j = i + 8;
            if (s.midRef(j, 2) == QLatin1String("()"))
                j += 2;
            while (j < s.size() && s.at(j) != '(')
                ++j;
            i = j - 1;
            continue;
        }
        if (c == '<')
            ++depth;
        else if (c == '>')
            depth = qMax(0, depth - 1);
        else if (c == '(' && depth == 0) {
            end = i;
            break;
        }
    }
    QString name = end < 0 ? s : s.left(end);
    // Drop the return type and "static"/"virtual": everything up to the last blank
    // outside template brackets.
    depth = 0;
    int start = 0;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == '<')
            ++depth;
        else if (c == '>')
            depth = qMax(0, depth - 1);
        else if (c == ' ' && depth == 0 && !name.midRef(i + 1).startsWith(QLatin1String("operator")))
            start = i + 1;
    }
    name = name.mid(start);
    while (name.startsWith('*') || name.startsWith('&'))
        name.remove(0, 1);
    if (end >= 0 && s.indexOf(QLatin1String("<lambda"), end) >= 0)
        name += QStringLiteral("::<lambda>");
    return name;
}

namespace {
thread_local bool t_secretGone = false;

const char kSecretKeyNames[] = "password|passwd|pwd|token|access_token|accesstoken|refresh_token|smscode|sms_code|"
                               "verificationcode|verification_code|authcode|secret|apikey|api_key";
} // namespace

QString redactSecrets(const QString &text)
{
    if (!text.contains('='))
        return text;
    // One expression per thread (an expression object is not shared between
    // threads), freed with the thread; after that a temporary one.
    // A value runs to the next "&" or the end of the text, exactly as the
    // launch-URL parser reads a query value, whatever it holds (blanks,
    // quotes, ";"): no part of it reaches the log. What follows it in the
    // same text may go with it.
    static const QString pattern = QStringLiteral("(^|[^A-Za-z0-9_])(") + QLatin1String(kSecretKeyNames)
        + QStringLiteral(")=([^&]*)");
    struct Holder {
        QRegularExpression *re = nullptr;
        ~Holder()
        {
            delete re;
            re = nullptr;
            t_secretGone = true;
        }
    };
    thread_local Holder holder;
    QString out = text;
    if (t_secretGone)
        return out.replace(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption),
                           QStringLiteral("\\1\\2=***"));
    if (!holder.re)
        holder.re = new QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
    return out.replace(*holder.re, QStringLiteral("\\1\\2=***"));
}

QString clipForLog(const QString &value, int maxChars)
{
    if (value.size() <= maxChars)
        return value;
    int cut = qMax(0, maxChars);
    // Never split a surrogate pair.
    if (cut > 0 && value.at(cut - 1).isHighSurrogate())
        --cut;
    return value.left(cut) + QStringLiteral("... (%1 chars)").arg(value.size());
}

QString outsideForLog(const QString &value)
{
    return helpers::neutraliseBidiControls(clipForLog(value, kLogOutsideTextMaxChars));
}

QString maskSecret(const QString &secret)
{
    return secret.isEmpty() ? QString() : QStringLiteral("***");
}

qint64 parseFileSize(const QString &text)
{
    QString t = text.trimmed().toUpper();
    qint64 factor = 1;
    if (t.endsWith("KB") || t.endsWith('K')) {
        factor = 1024;
    } else if (t.endsWith("MB") || t.endsWith('M')) {
        factor = 1024 * 1024;
    } else if (t.endsWith("GB") || t.endsWith('G')) {
        factor = qint64(1024) * 1024 * 1024;
    }
    while (!t.isEmpty() && !t.back().isDigit())
        t.chop(1);
    bool ok = false;
    const qint64 n = t.trimmed().toLongLong(&ok);
    // Checked before multiplying: a signed overflow is undefined behaviour.
    if (!ok || n <= 0 || n > kMaxLogFileSize / factor)
        return 0;
    return n * factor;
}

} // namespace kx_app::logging
