// Log throughput through Qt's message logger into the rotating log file.
// Reports lines per second (items_per_second) for 1 and 4 writing threads with
// rotation on (MaxFileSize 1MB, MaxBackupIndex 3, every line flushed as shipped).

#include "app/logging.h"

#include <QDebug>
#include <QTemporaryDir>
#include <QtGlobal>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir *g_dir = nullptr;

void configureRotating(bool immediateFlush)
{
    using namespace kx_app::logging;
    Properties p;
    p["log4j.rootLogger"] = "DEBUG, dest";
    p["log4j.appender.dest"] = "org.apache.log4j.RollingFileAppender";
    p["log4j.appender.dest.file"] = g_dir->path() + "/app.log";
    p["log4j.appender.dest.MaxFileSize"] = "1MB";
    p["log4j.appender.dest.MaxBackupIndex"] = "3";
    p["log4j.appender.dest.ImmediateFlush"] = immediateFlush ? "true" : "false";
    p["log4j.appender.dest.layout"] = "org.apache.log4j.PatternLayout";
    p["log4j.appender.dest.layout.ConversionPattern"] = "%d %-5p [%t] %m%n";
    configure(p);
}

void BM_LogLines(benchmark::State &state)
{
    if (state.thread_index() == 0)
        configureRotating(state.range(0) != 0);
    int i = 0;
    for (auto _ : state)
        qInfo() << "Change m_loginStatus from" << 2 << "to" << 1 << "line" << ++i;
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0)
        kx_app::logging::shutdown();
}

} // namespace

BENCHMARK(BM_LogLines)->ArgName("flush")->Arg(1)->Arg(0)->Threads(1)->Threads(4)->UseRealTime();

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
