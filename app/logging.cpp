#include "app/logging.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>

#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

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

// One conversion of a PatternLayout ("%-5p", "%d{HH:mm:ss}", or plain text).
struct Token {
    enum Kind { Literal, Date, Priority, Thread, Message, NewLine, Category, Relative };
    Kind kind = Literal;
    QString text;       // literal text, or the Qt date format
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

std::vector<Token> parsePattern(const QString &pattern)
{
    std::vector<Token> tokens;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty()) {
            Token t;
            t.text = literal;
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
        t.minWidth = num.toInt();
        if (j < pattern.size() && pattern.at(j) == '.') {
            ++j;
            QString max;
            while (j < pattern.size() && pattern.at(j).isDigit())
                max += pattern.at(j++);
            t.maxWidth = max.isEmpty() ? -1 : max.toInt();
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

QElapsedTimer &startClock()
{
    static QElapsedTimer *timer = [] {
        auto *t = new QElapsedTimer;
        t->start();
        return t;
    }();
    return *timer;
}

QString threadText()
{
    QThread *thread = QThread::currentThread();
    const QString name = thread ? thread->objectName() : QString();
    if (!name.isEmpty())
        return name;
    return QStringLiteral("0x") + QString::number(quintptr(QThread::currentThreadId()), 16);
}

void appendPadded(QString *out, const Token &t, const QString &value)
{
    QString v = value;
    if (t.maxWidth >= 0 && v.size() > t.maxWidth)
        v = v.right(t.maxWidth);       // log4j truncates from the left
    if (v.size() < t.minWidth)
        v = t.leftAlign ? v.leftJustified(t.minWidth) : v.rightJustified(t.minWidth);
    *out += v;
}

// Local-time formatting is the dearest part of a line; many lines share one
// millisecond, so each thread keeps the text of the last one per format.
QString formatNow(qint64 msecs, const QString &format)
{
    struct Cached {
        qint64 msecs = -1;
        QString format;
        QString text;
    };
    thread_local Cached *cached = nullptr;   // plain pointer: usable while statics are destroyed
    if (!cached)
        cached = new Cached;
    if (cached->msecs != msecs || cached->format != format) {
        cached->msecs = msecs;
        cached->format = format;
        cached->text = QDateTime::fromMSecsSinceEpoch(msecs).toString(format);
    }
    return cached->text;
}

QString render(const std::vector<Token> &layout, Level level, const QString &message)
{
    QString out;
    out.reserve(message.size() + 64);
    qint64 now = -1;
    for (const Token &t : layout) {
        switch (t.kind) {
        case Token::Literal: out += t.text; break;
        case Token::Date:
            if (now < 0)
                now = QDateTime::currentMSecsSinceEpoch();
            appendPadded(&out, t, formatNow(now, t.text));
            break;
        case Token::Priority: appendPadded(&out, t, QLatin1String(levelName(level))); break;
        case Token::Thread: appendPadded(&out, t, threadText()); break;
        case Token::Message: appendPadded(&out, t, message); break;
        case Token::NewLine: out += '\n'; break;
        case Token::Category: appendPadded(&out, t, QStringLiteral("Qt")); break;
        case Token::Relative: appendPadded(&out, t, QString::number(startClock().elapsed())); break;
        }
    }
    return out;
}

// The qualified name of a call site, computed once per site and thread.
QString cachedFunctionName(const char *function)
{
    // A plain pointer per thread: thread_local objects with destructors are gone
    // before the static objects whose destructors may still log.
    thread_local QHash<const char *, QString> *cache = nullptr;
    if (!cache)
        cache = new QHash<const char *, QString>;
    auto it = cache->constFind(function);
    if (it != cache->constEnd())
        return *it;
    const QString name = qualifiedFunctionName(function);
    if (cache->size() > 4096)
        cache->clear();
    cache->insert(function, name);
    return name;
}

QString linePrefix(const QMessageLogContext &context)
{
    if (!context.function)
        return QString();
    return QStringLiteral("[") + cachedFunctionName(context.function) + ':'
           + QString::number(context.line) + QStringLiteral("] ");
}

void writeLine(const Config &config, QtMsgType type, const QMessageLogContext &context,
               const QString &msg)
{
    const Level level = levelOf(type);
    if (level < config.rootLevel)
        return;
    const QString text = linePrefix(context) + redactSecrets(msg);
    for (const Appender &a : config.appenders) {
        if (level < a.threshold)
            continue;
        const QByteArray line = render(a.layout, level, text).toUtf8();
        spdlog::details::log_msg m(spdlog::source_loc{}, spdlog::string_view_t(),
                                   spdLevel(level),
                                   spdlog::string_view_t(line.constData(), size_t(line.size())));
        try {
            a.sink->log(m);
            if (a.immediateFlush || level >= Error)
                a.sink->flush();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "log write failed: %s\n", e.what());
        }
    }
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    const std::shared_ptr<const Config> config = std::atomic_load(&configSlot());
    if (!config) {
        std::fprintf(stderr, "%s\n", qPrintable(linePrefix(context) + redactSecrets(msg)));
        return;
    }
    writeLine(*config, type, context, msg);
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
        a.sink->set_formatter(std::make_unique<spdlog::pattern_formatter>(
            "%v", spdlog::pattern_time_type::local, std::string()));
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
                QDir().mkpath(QFileInfo(file).absolutePath());
                const QString appendText = opt.contains("appendfile") ? opt.value("appendfile")
                                                                       : opt.value("append");
                const bool append = appendText.toLower() != "false";
                const std::string path = QFile::encodeName(file).toStdString();
                if (cls.endsWith("RollingFileAppender") && !cls.endsWith("DailyRollingFileAppender")) {
                    qint64 maxSize = parseFileSize(opt.value("maxfilesize"));
                    if (maxSize <= 0)
                        maxSize = 10 * 1024 * 1024;
                    bool ok = false;
                    int backups = opt.value("maxbackupindex").toInt(&ok);
                    if (!ok || backups < 0)
                        backups = 1;
                    backups = qMin(backups, 1000);
                    if (!append) {
                        QFile f(file);
                        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
                    }
                    a.sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
                        path, size_t(maxSize), size_t(backups));
                } else {
                    a.sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, !append);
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

QString redactSecrets(const QString &text)
{
    if (!text.contains('='))
        return text;
    thread_local const QRegularExpression *secret = nullptr;
    if (!secret) secret = new QRegularExpression(
        QStringLiteral("(^|[^A-Za-z0-9_])(password|passwd|pwd|token|access_token|accesstoken|"
                       "refresh_token|smscode|sms_code|verificationcode|verification_code|"
                       "authcode|secret|apikey|api_key)=([^&\\s\"',;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    return out.replace(*secret, QStringLiteral("\\1\\2=***"));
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
    return ok && n > 0 ? n * factor : 0;
}

} // namespace kx_app::logging
