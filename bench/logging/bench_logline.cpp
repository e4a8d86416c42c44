// Cost of one program log line against a plain spdlog rotating file sink with
// the same pattern, in the same run, with and without flushing every line.
//
// Ours: qInfo() through the program's message handler (function prefix, secret
// masking, pattern layout) into its rotating file. Plain: an spdlog logger on a
// rotating_file_sink_mt with the equivalent pattern doing the same work the
// caller asks of ours: the call site's function and line through spdlog's
// source location ("[%!:%#]" in its pattern, as our prefix comes from the
// call site), and the same arguments formatted at the call site (the stream
// form's six items as six arguments). A second baseline has the prefix
// written into the format text and the stream form's words inline (less work
// than ours does; kept to compare with earlier figures).
// Each measurement is the median of five interleaved rounds, of wall time and
// of the thread's CPU time (less disturbed on a loaded machine); the ratio is
// ours / plain. Three forms of our line: qInfo("...%d", ...) (Qt formats the
// text), qInfo() << ... (Qt's stream), and the handler alone with a ready text
// (what this program adds to a line, against spdlog given the same ready text).
//
//   bench_logline [lines per round, default 200000]

#include "app/logging.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTemporaryDir>

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuNs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// Nanoseconds per line, wall and CPU.
struct Cost {
    double wall = 0;
    double cpu = 0;
};

const char kOurPattern[] = "%d{yyyy-MM-dd HH:mm:ss,SSS} %-5p [%t] %m%n";
const char kSpdPattern[] = "%Y-%m-%d %H:%M:%S,%e %-5l [%t] [%!:%#] %v";
const char kSpdLiteralPattern[] = "%Y-%m-%d %H:%M:%S,%e %-5l [%t] %v";
const size_t kMaxFile = 10 * 1024 * 1024;
const size_t kBackups = 3;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

enum Form { Printf, Stream, Ready };
enum Baseline { SourceLocation, LiteralPrefix };

Cost oursRound(const QString &dir, int lines, bool flush, Form form)
{
    using namespace kx_app::logging;
    Properties p;
    p["log4j.rootLogger"] = "DEBUG, dest";
    p["log4j.appender.dest"] = "org.apache.log4j.RollingFileAppender";
    p["log4j.appender.dest.file"] = dir + "/ours.log";
    p["log4j.appender.dest.MaxFileSize"] = QString::number(kMaxFile);
    p["log4j.appender.dest.MaxBackupIndex"] = QString::number(kBackups);
    p["log4j.appender.dest.ImmediateFlush"] = flush ? "true" : "false";
    p["log4j.appender.dest.layout"] = "org.apache.log4j.PatternLayout";
    p["log4j.appender.dest.layout.ConversionPattern"] = kOurPattern;
    configure(p);
    const double cpuStart = threadCpuNs();
    const auto start = Clock::now();
    if (form == Stream) {
        for (int i = 0; i < lines; ++i)
            qInfo() << "Change m_loginStatus from" << 2 << "to" << 1 << "line" << i;
    } else if (form == Printf) {
        for (int i = 0; i < lines; ++i)
            qInfo("Change m_loginStatus from %d to %d line %d", 2, 1, i);
    } else {
        const QString text = QStringLiteral("Change m_loginStatus from 2 to 1 line 12345");
        const QMessageLogContext context(__FILE__, __LINE__, Q_FUNC_INFO, "default");
        for (int i = 0; i < lines; ++i)
            qt_message_output(QtInfoMsg, context, text);
    }
    Cost c;
    c.wall = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / lines;
    c.cpu = (threadCpuNs() - cpuStart) / lines;
    shutdown();
    return c;
}

Cost plainRound(const QString &dir, int lines, bool flush, Form form, Baseline baseline)
{
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
        (dir + "/plain.log").toStdString(), kMaxFile, kBackups);
    spdlog::logger logger("plain", sink);
    logger.set_pattern(baseline == SourceLocation ? kSpdPattern : kSpdLiteralPattern);
    logger.set_level(spdlog::level::trace);
    logger.flush_on(flush ? spdlog::level::trace : spdlog::level::off);
    const double cpuStart = threadCpuNs();
    const auto start = Clock::now();
    if (baseline == SourceLocation) {
        // What spdlog's SPDLOG_LOGGER_INFO passes: file, line and function.
        const spdlog::source_loc here{__FILE__, __LINE__, static_cast<const char *>(__FUNCTION__)};
        if (form == Ready) {
            const spdlog::string_view_t text("Change m_loginStatus from 2 to 1 line 12345");
            for (int i = 0; i < lines; ++i)
                logger.log(here, spdlog::level::info, text);
        } else if (form == Printf) {
            for (int i = 0; i < lines; ++i)
                logger.log(here, spdlog::level::info, "Change m_loginStatus from {} to {} line {}", 2, 1, i);
        } else {
            for (int i = 0; i < lines; ++i)
                logger.log(here, spdlog::level::info, "{} {} {} {} {} {}", "Change m_loginStatus from", 2, "to", 1,
                           "line", i);
        }
    } else if (form == Ready) {
        // The same text our line carries, function prefix included.
        const spdlog::string_view_t text("[oursRound:72] Change m_loginStatus from 2 to 1 line 12345");
        for (int i = 0; i < lines; ++i)
            logger.info(text);
    } else {
        for (int i = 0; i < lines; ++i)
            logger.info("[oursRound:64] Change m_loginStatus from {} to {} line {}", 2, 1, i);
    }
    Cost c;
    c.wall = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / lines;
    c.cpu = (threadCpuNs() - cpuStart) / lines;
    logger.flush();
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 200000;
    QTemporaryDir dir;
    std::printf("%-30s %9s %9s %6s %9s %6s | %9s %9s %6s %9s %6s\n", "case", "ours ns", "spd ns", "ratio",
                "spd(lit)", "ratio", "ours CPU", "spd CPU", "ratio", "spd(lit)", "ratio");
    for (const bool flush : {false, true}) {
        for (const Form form : {Printf, Stream, Ready}) {
            const int n = flush ? lines / 4 : lines;
            std::vector<double> ours, plain, literal, oursCpu, plainCpu, literalCpu;
            for (int round = 0; round < 5; ++round) {
                const Cost p = plainRound(dir.path(), n, flush, form, SourceLocation);
                const Cost l = plainRound(dir.path(), n, flush, form, LiteralPrefix);
                const Cost o = oursRound(dir.path(), n, flush, form);
                plain.push_back(p.wall);
                plainCpu.push_back(p.cpu);
                literal.push_back(l.wall);
                literalCpu.push_back(l.cpu);
                ours.push_back(o.wall);
                oursCpu.push_back(o.cpu);
            }
            const double o = median(ours), s = median(plain), l = median(literal);
            const double oc = median(oursCpu), sc = median(plainCpu), lc = median(literalCpu);
            const char *formName = form == Printf ? "qInfo(fmt)" : form == Stream ? "qInfo() <<" : "handler, ready text";
            char name[64];
            std::snprintf(name, sizeof name, "%s, %s", formName, flush ? "flush" : "no flush");
            std::printf("%-30s %9.0f %9.0f %6.2f %9.0f %6.2f | %9.0f %9.0f %6.2f %9.0f %6.2f\n", name, o, s, o / s, l,
                        o / l, oc, sc, oc / sc, lc, oc / lc);
        }
    }
    return 0;
}
