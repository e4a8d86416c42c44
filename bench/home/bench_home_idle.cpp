// The whole program signed in and idle at the home window: CPU per process
// and per thread over a quiet stretch, read from /proc.
//
// Starts the development server (web pages of the home window) and the real
// program with fresh user folders, signs in with the keyboard as a user does
// (the demo account of the simulated engine), waits at the home window until
// its page has loaded, lets it settle, then measures. The program's own
// process is reported apart from its web page processes; per thread the ones
// that used any CPU are listed with their names, so a timer or a thread that
// ticks with nothing to do shows. The simulated engine's threads are the ones
// its log and this list name "kxsim" (unnamed threads keep the program's name).
//
//   xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" build/bin/bench_home_idle [seconds, default 25] [settle s, default 10]
//
// VYM_BENCH_PROFILE=file also records a perf profile of the measured stretch;
// VYM_BENCH_PROGRAM=path measures another build of the program.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include "signinroad.h"

namespace {

const char *const kServer = "demo.vymora.test";
const char *const kAccount = "demo";
const char *const kPassword = "Demo@2024";

struct Ticks
{
    QString name;
    qint64 ticks = 0; // user + system, in clock ticks
    qint64 wakeUps = 0; // voluntary context switches: each sleep ends in one wake-up
};

qint64 wakeUps(const QString &statusPath)
{
    QFile f(statusPath);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    return 0;
}

// utime + stime and the name of one /proc stat file.
bool readStat(const QString &path, Ticks *out, qint64 *ppid = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = f.readAll();
    const int open = s.indexOf('('), close = s.lastIndexOf(')');
    if (open < 0 || close < open)
        return false;
    out->name = QString::fromLocal8Bit(s.mid(open + 1, close - open - 1));
    const QList<QByteArray> fields = s.mid(close + 2).split(' ');
    // After the name: state(0) ppid(1) ... utime(11) stime(12).
    if (fields.size() < 13)
        return false;
    if (ppid)
        *ppid = fields[1].toLongLong();
    out->ticks = fields[11].toLongLong() + fields[12].toLongLong();
    return true;
}

QMap<qint64, Ticks> threads(qint64 pid)
{
    QMap<qint64, Ticks> result;
    const QString dir = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &tid : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        Ticks t;
        if (readStat(dir + "/" + tid + "/stat", &t)) {
            t.wakeUps = wakeUps(dir + "/" + tid + "/status");
            result.insert(tid.toLongLong(), t);
        }
    }
    return result;
}

// Every process below pid (the web engine's page and helper processes).
QList<qint64> descendants(qint64 pid)
{
    QMap<qint64, qint64> parent;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 p = entry.toLongLong(&ok);
        if (!ok)
            continue;
        Ticks t;
        qint64 pp = 0;
        if (readStat(QStringLiteral("/proc/%1/stat").arg(p), &t, &pp))
            parent.insert(p, pp);
    }
    QList<qint64> result{pid};
    for (int i = 0; i < result.size(); ++i)
        for (auto it = parent.cbegin(); it != parent.cend(); ++it)
            if (it.value() == result[i])
                result.append(it.key());
    result.removeFirst();
    return result;
}

qint64 processTicks(qint64 pid, QString *name = nullptr)
{
    Ticks t;
    if (!readStat(QStringLiteral("/proc/%1/stat").arg(pid), &t))
        return 0;
    if (name)
        *name = t.name;
    return t.ticks;
}

bool startServer(QProcess *server, QString *prefix)
{
    server->setProgram(QCoreApplication::applicationDirPath() + "/vym-devserver");
    server->setArguments({"--control", "--http", "--lifetime", "600"});
    server->start();
    if (!server->waitForStarted(20000))
        return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        if (!server->canReadLine()) {
            server->waitForReadyRead(100);
            continue;
        }
        const QByteArray line = server->readLine().trimmed();
        if (line.startsWith("http-port ")) {
            *prefix = QStringLiteral("http://127.0.0.1:%1/h5").arg(line.mid(10).toInt());
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? qMax(5, atoi(argv[1])) : 25;
    const int settle = argc > 2 ? qMax(0, atoi(argv[2])) : 10;
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) {
        fprintf(stderr, "xdotool is needed to drive the program\n");
        return 1;
    }

    QProcess server;
    QString prefix;
    if (!startServer(&server, &prefix)) {
        fprintf(stderr, "the development server did not start\n");
        return 1;
    }

    QTemporaryDir dir;
    QProcess program;
    QProcessEnvironment env = signinroad::programEnvironment(dir.path());
    env.insert("KXSIM_WEB_PREFIX", prefix);
    QByteArray flags = "--renderer-process-limit=1 --disable-gpu";
    if (::geteuid() == 0)
        flags += " --no-sandbox";
    env.insert("QTWEBENGINE_CHROMIUM_FLAGS", QString::fromLatin1(flags));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(dir.path() + "/output.txt");
    // VYM_BENCH_PROGRAM: another build of the program (e.g. the one before a
    // change), measured the same way in the same session.
    QString programPath = qEnvironmentVariable("VYM_BENCH_PROGRAM");
    if (programPath.isEmpty())
        programPath = QCoreApplication::applicationDirPath() + "/TalveskVym";
    program.start(programPath, QStringList());
    if (!program.waitForStarted(10000)) {
        fprintf(stderr, "the program did not start\n");
        return 1;
    }
    auto output = [&] {
        QFile f(dir.path() + "/output.txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    auto fail = [&](const char *what) {
        fprintf(stderr, "%s\n%s\n", what, qPrintable(output().right(3000)));
        program.kill();
        program.waitForFinished(5000);
        return 1;
    };

    QString signIn;
    if (!QTest::qWaitFor([&] { return !(signIn = signinroad::visibleWindow("Vymora")).isEmpty(); }, 30000))
        return fail("no sign-in window");
    if (!QTest::qWaitFor([&] { return output().contains("Output screens info:"); }, 30000))
        return fail("the deferred start-up did not run");
    signinroad::xdotool({"windowfocus", "--sync", signIn});
    if (!signinroad::signInAccount(kServer, kAccount, kPassword))
        return fail("no home window after signing in");
    // The home window's page is served by the development server.
    QTest::qWait(settle * 1000);

    const qint64 pid = program.processId();
    const double hz = double(sysconf(_SC_CLK_TCK));
    const QMap<qint64, Ticks> before = threads(pid);
    const qint64 ownBefore = processTicks(pid);
    QMap<qint64, qint64> childBefore;
    for (qint64 child : descendants(pid))
        childBefore.insert(child, processTicks(child));
    // VYM_BENCH_PROFILE=file: a perf profile (with call stacks) of the same
    // stretch, to see what wakes up.
    QProcess perf;
    const QString profile = qEnvironmentVariable("VYM_BENCH_PROFILE");
    if (!profile.isEmpty())
        perf.start("perf", {"record", "-F", "999", "--call-graph", "dwarf,16384", "-p", QString::number(pid), "-o",
                            profile, "--", "sleep", QString::number(seconds)});
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(seconds * 1000);
    if (!profile.isEmpty())
        perf.waitForFinished(60000);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const QMap<qint64, Ticks> after = threads(pid);
    const qint64 ownAfter = processTicks(pid);

    auto percent = [&](qint64 ticks) { return 100.0 * ticks / hz / elapsed; };
    printf("signed in, idle at home for %.1f s (after %d s settling)\n", elapsed, settle);
    printf("program process: %.3f %% of a core (%lld ticks)\n", percent(ownAfter - ownBefore),
           static_cast<long long>(ownAfter - ownBefore));
    double engine = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const qint64 d = it.value().ticks - before.value(it.key()).ticks;
        const double wakes = (it.value().wakeUps - before.value(it.key()).wakeUps) / elapsed;
        if (it.value().name.startsWith("kxsim"))
            engine += percent(d);
        if (d > 0 || wakes >= 1)
            printf("  thread %lld %-16s %.3f %% (%lld ticks), %.1f wake-ups/s\n", static_cast<long long>(it.key()),
                   qPrintable(it.value().name), percent(d), static_cast<long long>(d), wakes);
    }
    printf("  of which the simulated engine's threads: %.3f %%\n", engine);
    for (auto it = childBefore.cbegin(); it != childBefore.cend(); ++it) {
        QString name;
        const qint64 now = processTicks(it.key(), &name);
        if (now > 0 || it.value() > 0)
            printf("child process %lld %-16s %.3f %% (%lld ticks)\n", static_cast<long long>(it.key()),
                   qPrintable(name), percent(now - it.value()), static_cast<long long>(now - it.value()));
    }

    signinroad::xdotool({"key", "ctrl+q"});
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(5000);
    }
    server.closeWriteChannel();
    if (!server.waitForFinished(5000))
        server.kill();
    return 0;
}
