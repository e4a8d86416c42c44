// Terminating signals reach the program's orderly exit path: the real program,
// signed in with the simulated engine's demo account, in a call, with a SOCKS5
// proxy with a user name (so the local forwarder runs), gets SIGTERM (SIGINT,
// SIGHUP). It must leave the call, sign out and release the engine as a closed
// window does, stop the forwarder and remove its configuration file (it holds
// the proxy password), and leave no single-instance segment behind (ipcs).

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

#include "signinroad.h"
#include "testsupport.h"

namespace {

const char *const kServer = "demo.vymora.test";
const char *const kPassword = "Demo@2024";
const char *const kProxyPassword = "Pr0xy-Secret";

QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start("xdotool", args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Process ids of the direct children of pid.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> out;
    const QDir tasks(QString("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString text = readText(tasks.filePath(task + "/children"));
        for (const QString &id : text.split(' ', Qt::SkipEmptyParts))
            out.append(id.toLongLong());
    }
    return out;
}

QString commandOf(qint64 pid)
{
    return readText(QString("/proc/%1/comm").arg(pid)).trimmed();
}

// Shared-memory segments that `ipcs` lists as created by pid.
// A System V shared memory segment as the kernel lists it.
struct Segment
{
    QString key;
    QString id;
    int perms = 0;
    int attached = 0;
    // Marked for removal: it goes as soon as the last process that has it
    // attached (the X server, for a picture it was shown) lets go.
    bool removalMarked() const { return perms & 01000; }
    // The program's own (single-instance) segments have a key; the pictures
    // it shares with the X server are private.
    bool isPrivate() const { return key == QLatin1String("0"); }
    QString text() const
    {
        return QStringLiteral("segment %1 key %2 perms %3 attached %4").arg(id, key, QString::number(perms, 8))
            .arg(attached);
    }
};

// Every segment in the kernel, by id (key shmid perms size cpid lpid nattch ...).
QList<QStringList> segmentRows()
{
    QFile f(QStringLiteral("/proc/sysvipc/shm"));
    QList<QStringList> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // Read whole: the file reports no size, so reading up to "the end" by size stops at once.
    const QList<QByteArray> rows = f.readAll().split('\n');
    for (int i = 1; i < rows.size(); ++i) { // the first row names the columns
        const QStringList c = QString::fromUtf8(rows.at(i)).simplified().split(' ');
        if (c.size() >= 7)
            out.append(c);
    }
    return out;
}

QSet<QString> segmentIds()
{
    QSet<QString> ids;
    for (const QStringList &c : segmentRows())
        ids.insert(c.at(1));
    return ids;
}

// The segments a process created, but for those that were there before it
// started: a segment left by an ended process (a test that killed its
// program) names that process as creator, and its process id can have come
// round again to the program under test.
QList<Segment> segmentsCreatedBy(qint64 pid, const QSet<QString> &before)
{
    QList<Segment> out;
    for (const QStringList &c : segmentRows()) {
        if (c.at(4) != QString::number(pid) || before.contains(c.at(1)))
            continue;
        Segment seg;
        seg.key = c.at(0);
        seg.id = c.at(1);
        seg.perms = c.at(2).toInt(nullptr, 8);
        seg.attached = c.at(6).toInt();
        out.append(seg);
    }
    return out;
}

QString describe(const QList<Segment> &segments)
{
    QStringList lines;
    for (const Segment &s : segments)
        lines.append(s.text());
    return lines.join('\n');
}

class Program
{
public:
    explicit Program(const QString &name) : m_dir(vymtest::testRoot() + "/" + name)
    {
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString userFolder() const { return m_dir + "/appdata/TalveskVym"; }

    void writeProxySettings()
    {
        const QString folder = userFolder() + "/Brindavel/Config";
        QDir().mkpath(folder);
        QFile f(folder + "/config.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An upstream SOCKS5 proxy that is never asked: the forwarder only
        // connects to it for a request, and nothing in this run makes one.
        f.write(QByteArray("[NetworkProxy]\nType=1\nHostName=127.0.0.1\nPort=9\nUser=proxyuser\nPassword=")
                + kProxyPassword + "\n\n");
    }

    bool start()
    {
        QProcessEnvironment env = signinroad::programEnvironment(m_dir);
        env.insert("VYM_SECRET_STORE", "off");
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m_dir);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_dir + "/output.txt");
        m_process.start(QCoreApplication::applicationDirPath() + "/TalveskVym", QStringList());
        return m_process.waitForStarted(10000);
    }

    QString waitForWindow(const QString &title, int timeoutMs = 20000)
    {
        QString id;
        QTest::qWaitFor(
            [&] {
                id = xdotool({"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"})
                         .section('\n', 0, 0);
                return !id.isEmpty() || m_process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        return id;
    }

    bool signInAndJoin()
    {
        const QString signIn = waitForWindow("Vymora");
        if (signIn.isEmpty() || !QTest::qWaitFor([&] { return output().contains("Output screens info:"); }, 20000))
            return false;
        xdotool({"windowfocus", "--sync", signIn});
        return signinroad::signInAccount(kServer, "demo", kPassword) && signinroad::joinFromHome("1000001");
    }

    QString output() const { return readText(m_dir + "/output.txt"); }
    QString log() const { return readText(m_dir + "/state/TalveskVym/app.log"); }
    QStringList journal() const { return readText(m_dir + "/journal.txt").split('\n', Qt::SkipEmptyParts); }
    int journalIndex(const QString &operation) const
    {
        const QStringList entries = journal();
        for (int i = 0; i < entries.size(); ++i)
            if (entries.at(i).startsWith(operation + "("))
                return i;
        return -1;
    }
    QProcess &process() { return m_process; }

private:
    QString m_dir;
    QProcess m_process;
};

} // namespace

class TestSignalExit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signalDuringCallWithForwarder_data();
    void signalDuringCallWithForwarder();
};

void TestSignalExit::initTestCase()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed to drive the program");
    if (QStandardPaths::findExecutable("privoxy", {"/usr/sbin", "/usr/bin"}).isEmpty())
        QSKIP("privoxy is needed for the proxy forwarder");
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/TalveskVym"));
}

void TestSignalExit::signalDuringCallWithForwarder_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("name");
    QTest::newRow("SIGTERM") << int(SIGTERM) << "SIGTERM";
    QTest::newRow("SIGINT") << int(SIGINT) << "SIGINT";
    QTest::newRow("SIGHUP") << int(SIGHUP) << "SIGHUP";
}

void TestSignalExit::signalDuringCallWithForwarder()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, name);
    Program run("signal_" + name);
    run.writeProxySettings();
    const QSet<QString> before = segmentIds();
    QVERIFY(run.start());
    const qint64 pid = run.process().processId();
    QVERIFY2(run.signInAndJoin(), qPrintable(run.output().right(3000)));
    QTest::qWait(500);

    const QString forwarderFile = run.userFolder() + "/privoxy-config.txt";
    QVERIFY2(QFile::exists(forwarderFile), qPrintable(run.log().right(3000)));
    qint64 forwarder = 0;
    for (qint64 child : childrenOf(pid))
        if (commandOf(child).startsWith("privoxy"))
            forwarder = child;
    QVERIFY2(forwarder > 0, "the forwarder runs");
    QVERIFY(!segmentsCreatedBy(pid, before).isEmpty());

    QCOMPARE(::kill(pid_t(pid), signalNumber), 0);
    QVERIFY2(run.process().waitForFinished(15000), "the program did not end");
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);

    const QString log = run.log();
    QVERIFY2(log.contains("received " + name), qPrintable(log.right(3000)));
    QVERIFY(log.contains("exitApp"));
    QVERIFY(log.contains("Exit app"));
    // The call left, signed out, the engine released, in that order.
    const int leave = run.journalIndex("leaveConference");
    const int logout = run.journalIndex("logout");
    const int release = run.journalIndex("deleteKXEngine");
    QVERIFY2(leave >= 0 && logout > leave && release > logout, qPrintable(run.journal().join('\n')));
    // The forwarder is gone and so is its file with the proxy password.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QString("/proc/%1").arg(forwarder))
                                 || readText(QString("/proc/%1/stat").arg(forwarder)).contains(") Z "),
                             5000);
    QVERIFY(!QFile::exists(forwarderFile));
    // No single-instance segment left in the kernel. The pictures the program
    // shared with the X server stay until the server has handled the program's
    // end, which on a busy machine comes a moment later.
    QList<Segment> left;
    QVERIFY2(QTest::qWaitFor([&] { return (left = segmentsCreatedBy(pid, before)).isEmpty(); }, 15000),
             qPrintable(describe(left)));
    // No secret in the log.
    QVERIFY(!log.contains(kProxyPassword));
    QVERIFY(!log.contains(kPassword));
}

QTEST_MAIN(TestSignalExit)
#include "tst_signal_e2e.moc"
