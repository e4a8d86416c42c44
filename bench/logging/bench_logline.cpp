// Cost of one program log line against a plain spdlog rotating file sink with
// the same pattern, in the same run, with and without flushing every line.
//
// Ours: qInfo() through the program's message handler (function prefix, secret
// masking, pattern layout) into its rotating file. Plain: an spdlog logger on a
// rotating_file_sink_mt with the equivalent pattern and the same message text.
// Each measurement is the median of five interleaved rounds; the ratio is ours /
// plain. Three forms of our line: qInfo("...%d", ...) (Qt formats the text),
// qInfo() << ... (Qt's stream), and the handler alone with a ready text (what
// this program adds to a line, against spdlog given the same ready text).
//
//   bench_logline [lines per round, default 200000]

#include "app/logging.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTemporaryDir>

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char kOurPattern[] = "%d{yyyy-MM-dd HH:mm:ss,SSS} %-5p [%t] %m%n";
const char kSpdPattern[] = "%Y-%m-%d %H:%M:%S,%e %-5l [%t] %v";
const size_t kMaxFile = 10 * 1024 * 1024;
const size_t kBackups = 3;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

enum Form { Printf, Stream, Ready };

double oursRound(const QString &dir, int lines, bool flush, Form form)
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
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / lines;
    shutdown();
    return ns;
}

double plainRound(const QString &dir, int lines, bool flush, Form form)
{
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
        (dir + "/plain.log").toStdString(), kMaxFile, kBackups);
    spdlog::logger logger("plain", sink);
    logger.set_pattern(kSpdPattern);
    logger.set_level(spdlog::level::trace);
    logger.flush_on(flush ? spdlog::level::trace : spdlog::level::off);
    const auto start = Clock::now();
    // The same text our line carries, function prefix included.
    if (form == Ready) {
        const spdlog::string_view_t text("[oursRound:72] Change m_loginStatus from 2 to 1 line 12345");
        for (int i = 0; i < lines; ++i)
            logger.info(text);
    } else {
        for (int i = 0; i < lines; ++i)
            logger.info("[oursRound:64] Change m_loginStatus from {} to {} line {}", 2, 1, i);
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / lines;
    logger.flush();
    return ns;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 200000;
    QTemporaryDir dir;
    std::printf("%-32s %12s %12s %8s\n", "case", "ours ns", "spdlog ns", "ratio");
    for (const bool flush : {false, true}) {
        for (const Form form : {Printf, Stream, Ready}) {
            const int n = flush ? lines / 4 : lines;
            std::vector<double> ours, plain;
            for (int round = 0; round < 5; ++round) {
                plain.push_back(plainRound(dir.path(), n, flush, form));
                ours.push_back(oursRound(dir.path(), n, flush, form));
            }
            const double o = median(ours), s = median(plain);
            const char *formName = form == Printf ? "qInfo(fmt)" : form == Stream ? "qInfo() <<" : "handler, ready text";
            char name[64];
            std::snprintf(name, sizeof name, "%s, %s", formName, flush ? "flush" : "no flush");
            std::printf("%-32s %12.0f %12.0f %8.2f\n", name, o, s, o / s);
        }
    }
    return 0;
}
