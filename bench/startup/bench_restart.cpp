// Start-up cost of the single-instance application after the previous run was
// killed (SIGKILL: its segment and socket file stay behind) against a fresh
// start, in the same run. Each round times one start to the first line of
// output ("FIRST"); medians of the rounds, ratio killed / fresh.
//
//   bench_restart [rounds, default 15]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString g_host;
QTemporaryDir *g_dir = nullptr;

QProcessEnvironment environment(const QString &key, bool stay)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VYM_SINGLE_KEY", key);
    env.insert("appdata", g_dir->path() + "/appdata");
    env.insert("XDG_STATE_HOME", g_dir->path() + "/state");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (stay)
        env.insert("VYM_HOST_STAY", "1");
    return env;
}

// Milliseconds from start to the answer line; -1 on failure.
double timedStart(const QString &key, QProcess *keep = nullptr)
{
    QProcess own;
    QProcess &p = keep ? *keep : own;
    p.setProcessEnvironment(environment(key, keep != nullptr));
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    p.start(g_host, QStringList());
    QByteArray line;
    while (line != "FIRST" && line != "SECOND") {
        while (!p.canReadLine()) {
            if (!p.waitForReadyRead(10000))
                return -1;
        }
        line = p.readLine().trimmed();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    if (line != "FIRST") {
        std::fprintf(stderr, "unexpected answer: %s\n", line.constData());
        return -1;
    }
    if (!keep)
        p.waitForFinished(10000);
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    QTemporaryDir dir;
    g_dir = &dir;
    g_host = QCoreApplication::applicationDirPath() + "/bench_restart_host";
    std::vector<double> fresh, killed;
    for (int i = 0; i < rounds; ++i) {
        const QString key = QString("vymbench-%1-%2").arg(QCoreApplication::applicationPid()).arg(i);
        fresh.push_back(timedStart(key + "-fresh"));
        // A first instance killed without its exit path, then a new start.
        QProcess victim;
        if (timedStart(key + "-killed", &victim) < 0)
            return 1;
        victim.kill();
        victim.waitForFinished(10000);
        killed.push_back(timedStart(key + "-killed"));
    }
    if (std::count(fresh.begin(), fresh.end(), -1.0) || std::count(killed.begin(), killed.end(), -1.0))
        return 1;
    const double f = median(fresh), k = median(killed);
    std::printf("%-30s %10s\n", "start", "median ms");
    std::printf("%-30s %10.1f\n", "fresh start", f);
    std::printf("%-30s %10.1f\n", "start after a killed run", k);
    std::printf("%-30s %10.2f\n", "ratio killed / fresh", k / f);
    return 0;
}
