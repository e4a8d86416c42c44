// The whole program in a call, measured from outside as a user's system
// monitor sees it: the real program (fresh user folders, simulated engine)
// is signed in with the demo account and joins the 3-site demo meeting at its
// default window and layout, driven with xdotool; after the call settles the
// process's CPU and its threads' wake-ups are read from /proc over the
// measured seconds. Run by hand under an X server:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" build/bin/bench_call_process
//       [--seconds 20] [--settle 5] [--meeting 1000001] [--program path/to/TalveskVym]...
//       [--sites 3,24] [--layout default|speaker|gallery|strip]
//
// With --sites the program runs in a world of its own (the demo account and
// one meeting per count, 8000000 + sites) whose server starts the call in the
// given layout (speaker: the speaker large and the others tiled, strip: the
// speaker alone with the others in the floating strip); the counts take turns
// within each round, so a large meeting is set against a small one measured
// in the same minutes.
//
// With several --program the programs take turns, one call each per round
// (--rounds, default 1), so that builds are compared in the same phase of a
// shared machine's load.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "signinroad.h"

namespace {

struct ThreadSample
{
    QString name;
    double cpu = 0;        // seconds
    long long wakeups = 0; // context switches, voluntary and not
};

// Per thread of a process: its name, CPU seconds and context switches so far.
std::map<int, ThreadSample> sampleThreads(qint64 pid)
{
    std::map<int, ThreadSample> out;
    const double tick = double(sysconf(_SC_CLK_TCK));
    const QString task = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &tid : QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ThreadSample s;
        QFile comm(task + "/" + tid + "/comm");
        if (comm.open(QIODevice::ReadOnly))
            s.name = QString::fromUtf8(comm.readAll()).trimmed();
        QFile stat(task + "/" + tid + "/stat");
        if (stat.open(QIODevice::ReadOnly)) {
            const QString line = QString::fromUtf8(stat.readAll());
            const QStringList f = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (f.size() > 12)
                s.cpu = (f[11].toDouble() + f[12].toDouble()) / tick;
        }
        QFile status(task + "/" + tid + "/status");
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &l : status.readAll().split('\n'))
                if (l.startsWith("voluntary_ctxt_switches:") || l.startsWith("nonvoluntary_ctxt_switches:"))
                    s.wakeups += l.split(':').last().trimmed().toLongLong();
        }
        out[tid.toInt()] = s;
    }
    return out;
}

struct CallFigures
{
    double processPercent = -1;
    double wakeupsPerSecond = 0;
    QString threads;
};

// The world file of --sites: the demo account and one meeting per count.
QString worldText(const QList<int> &sites, int layout)
{
    QString text = QStringLiteral("[account.demo]\npassword = Demo@2024\ndisplay_name = Demo User\n");
    for (int n : sites)
        text += QStringLiteral("\n[meeting.%1]\nname = Bench %2 sites\nsites = %2\nlayout = %3\n")
                    .arg(8000000 + n)
                    .arg(n)
                    .arg(layout);
    return text;
}

CallFigures measureCall(const QString &program, const QString &meeting, int settleSeconds, int seconds,
                        const QString &world = QString())
{
    CallFigures f;
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/home");
    if (!world.isEmpty()) {
        // The engine reads its world from the user folder, named after the program.
        const QString folder = dir.path() + "/appdata/" + QFileInfo(program).baseName();
        QDir().mkpath(folder);
        QFile file(folder + "/talveskrc");
        if (!file.open(QIODevice::WriteOnly) || file.write(world.toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return f;
        }
    }
    QProcessEnvironment env = signinroad::programEnvironment(dir.path());
    env.insert("HOME", dir.path() + "/home");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardOutputFile(dir.path() + "/output.txt");
    p.start(program, QStringList());
    if (!p.waitForStarted(10000)) {
        std::fprintf(stderr, "%s did not start\n", qPrintable(program));
        return f;
    }
    auto finish = [&p] {
        p.kill();
        p.waitForFinished(5000);
    };
    QString signIn;
    if (!QTest::qWaitFor([&] { return !(signIn = signinroad::visibleWindow("Vymora")).isEmpty(); }, 30000)) {
        std::fprintf(stderr, "no sign-in window\n");
        finish();
        return f;
    }
    // The deferred start-up has run (its last line).
    (void)QTest::qWaitFor(
        [&] {
            QFile out(dir.path() + "/output.txt");
            return out.open(QIODevice::ReadOnly) && out.readAll().contains("Output screens info:");
        },
        30000);
    signinroad::xdotool({"windowfocus", "--sync", signIn});
    if (!signinroad::signInAccount("demo.vymora.test", "demo", "Demo@2024") || !signinroad::joinFromHome(meeting)) {
        std::fprintf(stderr, "sign-in or join failed\n");
        finish();
        return f;
    }
    // The pointer off the window: a resting call, as when the user watches.
    signinroad::xdotool({"mousemove", "--sync", "1", "1"});
    QTest::qWait(settleSeconds * 1000);
    const auto before = sampleThreads(p.processId());
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(seconds * 1000);
    const auto after = sampleThreads(p.processId());
    const double secs = clock.nsecsElapsed() / 1e9;
    double cpu = 0;
    long long wakeups = 0;
    std::map<QString, std::pair<double, long long>> byName;
    for (const auto &a : after) {
        auto b = before.find(a.first);
        const double c = a.second.cpu - (b == before.end() ? 0 : b->second.cpu);
        const long long w = a.second.wakeups - (b == before.end() ? 0 : b->second.wakeups);
        cpu += c;
        wakeups += w;
        auto &n = byName[a.second.name];
        n.first += c;
        n.second += w;
    }
    f.processPercent = cpu / secs * 100;
    f.wakeupsPerSecond = wakeups / secs;
    std::vector<std::pair<double, QString>> rows;
    for (const auto &n : byName)
        if (n.second.first > 0 || n.second.second > 0)
            rows.push_back({n.second.first, QStringLiteral("%1 %2 % (%3/s)")
                                                .arg(n.first)
                                                .arg(n.second.first / secs * 100, 0, 'f', 2)
                                                .arg(n.second.second / secs, 0, 'f', 1)});
    std::sort(rows.begin(), rows.end(), [](const auto &x, const auto &y) { return x.first > y.first; });
    QStringList top;
    for (size_t i = 0; i < rows.size() && i < 6; ++i)
        top << rows[i].second;
    f.threads = top.join(", ");
    finish();
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int seconds = 20;
    int settle = 5;
    int rounds = 1;
    QString meeting = "1000001";
    QList<int> sites;
    int layout = -1;
    QString layoutName = "default";
    QStringList programs;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--seconds")
            seconds = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--settle")
            settle = std::max(0, args[i + 1].toInt());
        else if (args[i] == "--rounds")
            rounds = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--meeting")
            meeting = args[i + 1];
        else if (args[i] == "--program")
            programs << args[i + 1];
        else if (args[i] == "--sites") {
            for (const QString &n : args[i + 1].split(','))
                if (n.toInt() > 0 && n.toInt() <= 24)
                    sites << n.toInt();
        } else if (args[i] == "--layout") {
            layoutName = args[i + 1];
            layout = layoutName == "speaker" ? 0 : layoutName == "gallery" ? 1 : layoutName == "strip" ? 2 : -1;
        }
    }
    const QString world = sites.isEmpty() ? QString() : worldText(sites, std::max(0, layout));
    if (programs.isEmpty())
        programs << QCoreApplication::applicationDirPath() + "/TalveskVym";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) {
        std::fprintf(stderr, "xdotool is needed to drive the program\n");
        return 1;
    }
    QStringList meetings;
    if (sites.isEmpty())
        meetings << meeting;
    for (int n : sites)
        meetings << QString::number(8000000 + n);
    for (int r = 0; r < rounds; ++r) {
        for (const QString &m : meetings) {
            for (const QString &program : programs) {
                const CallFigures f = measureCall(program, m, settle, seconds, world);
                double load[3] = {0, 0, 0};
                getloadavg(load, 3);
                std::printf("call %s (%s layout), %d s, load %.1f: %s: process %.2f %% of a core, %.1f wake-ups/s; "
                            "%s\n",
                            qPrintable(m), qPrintable(layoutName), seconds, load[0], qPrintable(program),
                            f.processPercent, f.wakeupsPerSecond, qPrintable(f.threads));
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
