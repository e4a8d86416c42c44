#include "helpers/userconfigutils.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSet>
#include <QVector>
#include <QtTest>

#include <memory>

#include <QSharedMemory>

#include <csignal>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "app/singleapplication.h"

using kx_app::helpers::CUserConfigUtils;

namespace {

const int kTimeoutMs = 20000;

// One run of the host program, with its standard output collected line by line.
class Host
{
public:
    Host(const QString &key, const QString &home, const QStringList &args, int exitAfter = 0,
         bool stateFolder = true, const QString &appData = QString(),
         const QMap<QString, QString> &extraEnv = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
            env.insert(it.key(), it.value());
        env.insert("VYM_SINGLE_KEY", key);
        if (stateFolder)
            env.insert("XDG_STATE_HOME", home + "/state");
        else
            env.remove("XDG_STATE_HOME");
        process.setWorkingDirectory(home);
        if (!appData.isEmpty())
            env.insert("appdata", appData);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (exitAfter > 0)
            env.insert("VYM_HOST_EXIT_AFTER", QString::number(exitAfter));
        // VYMTEST_RUN_AS=<uid>: the host runs as that user (the test as root
        // stands for another user of the machine).
        const QString runAs = env.value("VYMTEST_RUN_AS");
        env.remove("VYMTEST_RUN_AS");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString host = QCoreApplication::applicationDirPath() + "/shell_singleapp_host";
        if (runAs.isEmpty())
            process.start(host, args);
        else
            process.start("setpriv", QStringList{"--reuid=" + runAs, "--regid=" + runAs, "--clear-groups", host} + args);
    }
    ~Host()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000))
                process.kill();
            process.waitForFinished(5000);
        }
    }

    // Waits until a line starting with prefix arrives and returns it without the prefix.
    bool waitFor(const QString &prefix, QString *rest = nullptr)
    {
        QString line;
        if (!waitForAny({prefix}, &line))
            return false;
        if (rest)
            *rest = line.mid(prefix.size());
        return true;
    }

    // Waits until a line starting with any of the prefixes arrives and returns it whole.
    bool waitForAny(const QStringList &prefixes, QString *line)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            while (process.canReadLine()) {
                const QString read = QString::fromUtf8(process.readLine()).trimmed();
                lines << read;
            }
            for (int i = 0; i < lines.size(); ++i) {
                for (const QString &prefix : prefixes) {
                    if (lines.at(i).startsWith(prefix)) {
                        *line = lines.takeAt(i);
                        return true;
                    }
                }
            }
            if (timer.elapsed() > kTimeoutMs)
                return false;
            if (!process.waitForReadyRead(1000) && process.state() == QProcess::NotRunning
                && !process.canReadLine())
                return false;
        }
    }

    bool finish()
    {
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(kTimeoutMs))
            return false;
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            qWarning() << "host ended with" << process.exitStatus() << process.exitCode() << process.error();
        return process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    }

    QProcess process;
    QStringList lines;
};

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Segments of "another program": made at given keys and kept attached, as a
// live program keeps its own; removed when the test ends.
struct ForeignSegments
{
    ~ForeignSegments()
    {
        for (const auto &s : segments) {
            ::shmdt(s.second);
            ::shmctl(s.first, IPC_RMID, nullptr);
        }
    }
    bool add(key_t key)
    {
        const int id = ::shmget(key, 1, IPC_CREAT | IPC_EXCL | 0600);
        if (id == -1)
            return false;
        void *at = ::shmat(id, nullptr, 0);
        if (at == reinterpret_cast<void *>(-1)) {
            ::shmctl(id, IPC_RMID, nullptr);
            return false;
        }
        segments.append({id, at});
        keys.insert(key);
        return true;
    }
    QVector<QPair<int, void *>> segments;
    QSet<key_t> keys;
};

} // namespace

class SingleAppTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void twoStartsWithoutArguments();
    void launchUrlHandedOverUnchanged();
    void signedInSameServerNoConference();
    void killedFirstInstanceDoesNotLockOut();
    void messageInPiecesArrivesWhole();
    void terminatingSignalsExitInOrder_data();
    void terminatingSignalsExitInOrder();
    void connectionWithoutWholeMessageEmitsNothing_data();
    void connectionWithoutWholeMessageEmitsNothing();
    void channelIsScopedToUserFolder();
    void foreignSegmentAtOurKeyIsNotOurInstance();
    void foreignSegmentMetByANewKeyFileIsNotOurInstance();
    void segmentThatCannotBeCreatedLeavesFirstInstances();
    void anotherUsersSegmentAtOurKeyStillGuardsTheFolder();
    void unsetStateFolderFallsBackToUserFolder();

private:
    QString key() const { return m_key; }
    QString logFolder() const { return m_home + "/state/shell_singleapp_host"; }

    QString m_key;
    QString m_home;
    int m_case = 0;
};

void SingleAppTest::initTestCase()
{
    // The host's user configuration lies in the same place as ours.
    if (qEnvironmentVariableIsEmpty("appdata"))
        qputenv("appdata", QFile::encodeName(vymtest::testRoot() + "/appdata"));
    const QString host = QCoreApplication::applicationDirPath() + "/shell_singleapp_host";
    CUserConfigUtils::initInstance(host.toLocal8Bit().constData());
    QVERIFY(CUserConfigUtils::getInstance());
}

void SingleAppTest::init()
{
    ++m_case;
    m_key = QString("vymtest-%1-%2").arg(QCoreApplication::applicationPid()).arg(m_case);
    m_home = vymtest::testRoot() + QString("/home%1").arg(m_case);
    QDir(m_home).removeRecursively();
    QDir().mkpath(m_home);
    CUserConfigUtils::getInstance()->setLoginStatus(0);
    CUserConfigUtils::getInstance()->setIsConfRunning(false);
    CUserConfigUtils::getInstance()->setConfId(QString());
}

void SingleAppTest::twoStartsWithoutArguments()
{
    Host first(key(), m_home, {}, 1);
    QVERIFY(first.waitFor("FIRST"));
    {
        Host second(key(), m_home, {});
        QString prompt;
        QVERIFY(second.waitFor("PROMPT:", &prompt));
        QCOMPARE(prompt, QString("Another process of the application is running."));
        QVERIFY(second.waitFor("SENT:1"));
        QVERIFY(second.finish());
    }
    QString message;
    QVERIFY(first.waitFor("MESSAGE:", &message));
    QCOMPARE(message, QString("Activate"));
    QVERIFY(first.finish());

    const QString appLog = readAll(logFolder() + "/app.log");
    QVERIFY2(appLog.contains("===================== App is starting, version: 1.7.0.71 ====================="),
             qPrintable(appLog));
    QVERIFY(appLog.contains("[kx_app::CSingleApplication::CSingleApplication:"));
    QVERIFY(appLog.contains("shared memory detached"));
    const QString conflictLog = readAll(logFolder() + "/app-conflict.log");
    QVERIFY2(conflictLog.contains(
                 "===================== Conflicted App is starting, version: 1.7.0.71 ====================="),
             qPrintable(conflictLog));
    QVERIFY(!conflictLog.contains("App is starting, version") || conflictLog.contains("Conflicted"));
    QVERIFY(!appLog.contains("Conflicted App"));
}

void SingleAppTest::launchUrlHandedOverUnchanged()
{
    // The password holds a blank and a quote: the parser takes it up to "&".
    const QString url = QString::fromUtf8("--url=vymora://meet.example.com/join?confid=77&password=pw1 Zx7Q\"q9W"
                                          "&displayname=%E5%BC%A0");
    Host first(key(), m_home, {}, 1);
    QVERIFY(first.waitFor("FIRST"));
    {
        Host second(key(), m_home, {url});
        QVERIFY(second.waitFor("SENT:1"));
        QVERIFY(second.finish());
        QVERIFY(!second.lines.join('\n').contains("PROMPT:"));
    }
    QString message;
    QVERIFY(first.waitFor("MESSAGE:", &message));
    QCOMPARE(message, url);
    QVERIFY(first.finish());
    // Neither log holds the meeting password.
    const QString logs = readAll(logFolder() + "/app.log") + readAll(logFolder() + "/app-conflict.log");
    QVERIFY(logs.contains("confid=77&password=***&displayname"));
    QVERIFY(!logs.contains("pw1"));
    QVERIFY(!logs.contains("Zx7Q"));
    QVERIFY(!logs.contains("q9W"));
}

void SingleAppTest::signedInSameServerNoConference()
{
    CUserConfigUtils *config = CUserConfigUtils::getInstance();
    config->setServiceType(kx_app::models::enums::Enterprise);
    config->setServerAddress(kx_app::models::enums::Enterprise, "meet.example.com");
    config->setLoginStatus(1);
    config->setIsConfRunning(true);
    config->setConfId("555");
    const QString url = "--url=vymora://meet.example.com/join?confid=556";
    Host first(key(), m_home, {}, 1);
    QVERIFY(first.waitFor("FIRST"));
    {
        Host second(key(), m_home, {url});
        QString prompt;
        QVERIFY2(second.waitFor("PROMPT:", &prompt), qPrintable(second.lines.join('\n')));
        QCOMPARE(prompt, QString("Another meeting is running on the application."));
        QVERIFY(second.finish());
    }
    QString message;
    QVERIFY(first.waitFor("MESSAGE:", &message));
    QCOMPARE(message, QString("Activate"));
    QVERIFY(first.finish());
}

void SingleAppTest::killedFirstInstanceDoesNotLockOut()
{
    {
        Host crashed(key(), m_home, {});
        QVERIFY(crashed.waitFor("FIRST"));
        crashed.process.kill();   // SIGKILL: no destructor, segment and socket file stay
        QVERIFY(crashed.process.waitForFinished(kTimeoutMs));
        QCOMPARE(crashed.process.exitStatus(), QProcess::CrashExit);
    }
    Host next(key(), m_home, {}, 1);
    QVERIFY2(next.waitFor("FIRST"), qPrintable(next.lines.join('\n')));
    {
        Host later(key(), m_home, {});
        QVERIFY(later.waitFor("SENT:1"));
        QVERIFY(later.finish());
    }
    QString message;
    QVERIFY(next.waitFor("MESSAGE:", &message));
    QCOMPARE(message, QString("Activate"));
    QVERIFY(next.finish());
    const QString log = readAll(logFolder() + "/app.log");
    QVERIFY(log.contains("Recovered a single-instance segment"));
    // Recognised by the owner's process id: the dead server is never probed.
    QVERIFY2(!log.contains("single-instance probe:"), qPrintable(log));
}

void SingleAppTest::terminatingSignalsExitInOrder_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void SingleAppTest::terminatingSignalsExitInOrder()
{
    QFETCH(int, signalNumber);
    QString channel;
    {
        Host first(key(), m_home, {});
        QVERIFY(first.waitFor("FIRST:", &channel));
        QSharedMemory segment(channel);
        QCOMPARE(kx_app::CSingleApplication::segmentOwner(segment.nativeKey()), kx_app::SegmentOwner::Alive);
        QCOMPARE(::kill(pid_t(first.process.processId()), signalNumber), 0);
        QVERIFY(first.waitFor(QString("SIGNAL:%1").arg(signalNumber)));
        QVERIFY2(first.finish(), "the signal must end the host normally, through its exit path");
        // The segment is gone from the kernel, not merely detached.
        QCOMPARE(kx_app::CSingleApplication::segmentOwner(segment.nativeKey()), kx_app::SegmentOwner::NoSegment);
    }
    const QString log = readAll(logFolder() + "/app.log");
    QVERIFY(log.contains("exiting in order"));
    QVERIFY(log.contains("shared memory detached"));
    // The next start is a first instance straight away.
    Host next(key(), m_home, {}, 1);
    QVERIFY(next.waitFor("FIRST"));
    QVERIFY(!readAll(logFolder() + "/app.log").contains("Recovered a single-instance segment"));
}

void SingleAppTest::messageInPiecesArrivesWhole()
{
    Host first(key(), m_home, {}, 1);
    QString channel;
    QVERIFY(first.waitFor("FIRST:", &channel));
    QLocalSocket socket;
    socket.connectToServer(channel, QIODevice::WriteOnly);
    QVERIFY(socket.waitForConnected(kTimeoutMs));
    socket.write("--url=vymora://h/join?");
    QVERIFY(socket.waitForBytesWritten(kTimeoutMs));
    // The receiver must not take the first piece for the whole message.
    QTest::qWait(200);
    socket.write("confid=1");
    QVERIFY(socket.waitForBytesWritten(kTimeoutMs));
    socket.disconnectFromServer();
    QString message;
    QVERIFY(first.waitFor("MESSAGE:", &message));
    QCOMPARE(message, QString("--url=vymora://h/join?confid=1"));
}

void SingleAppTest::connectionWithoutWholeMessageEmitsNothing_data()
{
    QTest::addColumn<QByteArray>("piece");
    // A later instance probing that we are alive connects and closes at once.
    QTest::newRow("closed at once") << QByteArray();
    // A sender that stalls past the receiver's wait: its cut text would name
    // another meeting ("12" of "123"), so it must not be taken as a message.
    QTest::newRow("stalled after a piece") << QByteArray("--url=vymora://h/join?confid=12");
}

void SingleAppTest::connectionWithoutWholeMessageEmitsNothing()
{
    QFETCH(QByteArray, piece);
    Host first(key(), m_home, {}, 1);
    QString channel;
    QVERIFY(first.waitFor("FIRST:", &channel));
    {
        QLocalSocket early;
        early.connectToServer(channel);
        QVERIFY(early.waitForConnected(kTimeoutMs));
        if (piece.isEmpty()) {
            early.disconnectFromServer();
        } else {
            early.write(piece);
            QVERIFY(early.waitForBytesWritten(kTimeoutMs));
            // The receiver gives up on the unfinished message and drops the connection.
            QVERIFY(early.state() == QLocalSocket::UnconnectedState
                    || early.waitForDisconnected(kTimeoutMs));
        }
    }
    QLocalSocket socket;
    socket.connectToServer(channel, QIODevice::WriteOnly);
    QVERIFY(socket.waitForConnected(kTimeoutMs));
    socket.write("Activate");
    QVERIFY(socket.waitForBytesWritten(kTimeoutMs));
    socket.disconnectFromServer();
    QString message;
    QVERIFY(first.waitFor("MESSAGE:", &message));
    QCOMPARE(message, QString("Activate"));   // the first message seen is the real one
    QVERIFY(first.finish());
}

void SingleAppTest::unsetStateFolderFallsBackToUserFolder()
{
    {
        Host first(key(), m_home, {}, 0, false);
        QVERIFY(first.waitFor("FIRST"));
    }
    const QString userFolder = CUserConfigUtils::getUserConfigPath();
    QVERIFY(QFileInfo(userFolder + "/shell_singleapp_host/app.log").isFile());
    QVERIFY(QDir(m_home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Two users (two user folders) on one machine each get a first instance.
void SingleAppTest::channelIsScopedToUserFolder()
{
    Host mine(key(), m_home, {}, 1);
    QString myChannel;
    QVERIFY(mine.waitFor("FIRST:", &myChannel));
    QVERIFY(myChannel.startsWith(key() + "-"));
    Host other(key(), m_home, {}, 0, true, m_home + "/other-user");
    QString otherChannel;
    QVERIFY(other.waitFor("FIRST:", &otherChannel));
    QVERIFY(otherChannel != myChannel);
    // The first user's instance still serves its own later starts.
    Host later(key(), m_home, {});
    QVERIFY(later.waitFor("SENT:1"));
    QString message;
    QVERIFY(mine.waitFor("MESSAGE:", &message));
    QCOMPARE(message, QString("Activate"));
}

// Another process's live segment can stand at our key (on Linux the key keeps
// only part of the key file's inode): it is not taken for our running instance.
// The first start runs guarded by its local server, later starts reach it, and
// once the other segment is gone a start still reaches it instead of taking its
// name over.
void SingleAppTest::foreignSegmentAtOurKeyIsNotOurInstance()
{
    QString channel;
    {
        Host probe(key(), m_home, {});
        QVERIFY(probe.waitFor("FIRST:", &channel));
    }
    auto foreign = std::make_unique<QSharedMemory>();
    foreign->setKey(channel);
    QVERIFY2(foreign->create(1), qPrintable(foreign->errorString()));

    Host first(key(), m_home, {}, 2);
    QVERIFY2(first.waitFor("FIRST:"), qPrintable(first.lines.join('\n')));
    {
        Host second(key(), m_home, {});
        QVERIFY(second.waitFor("SENT:1"));
        QVERIFY(second.finish());
    }
    QString message;
    QVERIFY(first.waitFor("MESSAGE:", &message));
    QCOMPARE(message, QString("Activate"));

    foreign.reset();
    {
        Host third(key(), m_home, {});
        QVERIFY(third.waitFor("SENT:1"));
        QVERIFY(third.finish());
    }
    QVERIFY(first.waitFor("MESSAGE:", &message));
    QCOMPARE(message, QString("Activate"));
    QVERIFY(first.finish());
    const QString appLog = readAll(logFolder() + "/app.log");
    QVERIFY2(appLog.contains("belongs to another process"), qPrintable(appLog));
}

// The first start's key file is new, and the inode it gets decides its key:
// that key can already name another program's segment. Creating the segment
// then fails with "already exists", which is not our instance either. Here
// the private temporary folder's most recently freed inodes carry foreign
// segments, so the key file is likely to take one of them; the test knows
// from the key file's key whether it did.
void SingleAppTest::foreignSegmentMetByANewKeyFileIsNotOurInstance()
{
    QString channel;
    {
        Host probe(key(), m_home, {});
        QVERIFY(probe.waitFor("FIRST:", &channel));
    }
    const QString tmp = m_home + "/tmp";
    QVERIFY(QDir().mkpath(tmp));
    const QMap<QString, QString> privateTmp{{"TMPDIR", tmp}};
    QString keyFile;
    {
        const QByteArray saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp));
        QSharedMemory named;
        named.setKey(channel);
        keyFile = named.nativeKey();
        if (saved.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved);
    }
    QVERIFY2(keyFile.startsWith(tmp + "/"), qPrintable(keyFile));

    // A round: files made first fill the holes a fresh allocation would take
    // before the inodes freed next (once inodes come one after another, none
    // is left); then foreign segments stand at the freed inodes' keys and the
    // first start makes its key file. Other processes of the machine can take
    // the freed inodes first: then its start was an ordinary one, ends, and
    // the next round tries again.
    std::unique_ptr<ForeignSegments> foreign;
    std::unique_ptr<Host> first;
    QString firstLine;
    bool met = false;
    for (int round = 0; round < 6 && !met; ++round) {
        first.reset();
        foreign = std::make_unique<ForeignSegments>();
        ino_t previous = 0;
        int inRow = 0;
        for (int i = 0; i < 20000 && inRow < 16; ++i) {
            const QString path = QString("%1/fill-%2-%3").arg(tmp).arg(round).arg(i);
            QFile fill(path);
            QVERIFY(fill.open(QIODevice::WriteOnly));
            struct stat st = {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            inRow = st.st_ino == previous + 1 ? inRow + 1 : 0;
            previous = st.st_ino;
        }
        QStringList freed;
        QVector<key_t> freedKeys;
        for (int i = 0; i < 256; ++i) {
            const QString path = QString("%1/freed-%2").arg(tmp).arg(i);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            const key_t k = ::ftok(QFile::encodeName(path).constData(), 'Q');
            QVERIFY(k != -1);
            freed << path;
            freedKeys << k;
        }
        for (const QString &path : freed)
            QVERIFY(QFile::remove(path));
        for (key_t k : freedKeys)
            foreign->add(k);
        QVERIFY2(!foreign->keys.isEmpty(), "no foreign segment could be made");

        first = std::make_unique<Host>(key(), m_home, QStringList(), 1, true, QString(), privateTmp);
        // A start that takes itself for a later one prompts or hands over and ends.
        QVERIFY2(first->waitForAny({"FIRST:", "SENT:", "PROMPT:"}, &firstLine), "the first start said nothing");
        const key_t taken = ::ftok(QFile::encodeName(keyFile).constData(), 'Q');
        met = taken != -1 && foreign->keys.contains(taken);
    }
    if (!met)
        QSKIP("the key file took no freed inode in any round, so no foreign segment stood at its key");

    QVERIFY2(firstLine.startsWith("FIRST:"), qPrintable(firstLine + '\n' + first->lines.join('\n')));
    {
        Host second(key(), m_home, {}, 0, true, QString(), privateTmp);
        QVERIFY(second.waitFor("SENT:1"));
        QVERIFY(second.finish());
    }
    QString message;
    QVERIFY(first->waitFor("MESSAGE:", &message));
    QCOMPARE(message, QString("Activate"));
    QVERIFY(first->finish());
    const QString appLog = readAll(logFolder() + "/app.log");
    QVERIFY2(appLog.contains("belongs to another process"), qPrintable(appLog));
}

// Without a usable segment every start runs as a first instance, without a
// server and without the argument lines of a normal start.
void SingleAppTest::segmentThatCannotBeCreatedLeavesFirstInstances()
{
    // Qt names the segment by a key file in the temporary folder; none can be
    // created in /proc, not even by root.
    const QMap<QString, QString> noSegment{{"TMPDIR", "/proc"}};
    Host first(key(), m_home, {}, 0, true, QString(), noSegment);
    QVERIFY2(first.waitFor("FIRST"), qPrintable(first.lines.join('\n')));
    Host second(key(), m_home, {}, 0, true, QString(), noSegment);
    QVERIFY2(second.waitFor("FIRST"), qPrintable(second.lines.join('\n')));
    const QString appLog = readAll(logFolder() + "/app.log");
    QVERIFY2(appLog.contains("Unable to create single instance."), qPrintable(appLog));
    QVERIFY(!appLog.contains("argc:"));
    QVERIFY(!QFileInfo::exists(logFolder() + "/app-conflict.log"));
}

// Another user's segment at our key can be neither attached nor made again:
// the local server, whose name is ours alone, still keeps a second program
// off the user folder (two programs would write one message store).
void SingleAppTest::anotherUsersSegmentAtOurKeyStillGuardsTheFolder()
{
    if (::geteuid() != 0)
        QSKIP("needs root to make a segment of another user");
    const QString nobody = "65534";
    QString channel;
    {
        Host probe(key(), m_home, {});
        QVERIFY(probe.waitFor("FIRST:", &channel));
    }
    // The ordinary user writes its state and logs here, and reaches it.
    QVERIFY(QDir(m_home).removeRecursively());
    QVERIFY(QDir().mkpath(m_home));
    for (QString dir = QFileInfo(m_home).path(); dir.size() > 1; dir = QFileInfo(dir).path())
        QFile::setPermissions(dir, QFile::permissions(dir) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QVERIFY(::chmod(QFile::encodeName(m_home).constData(), 0777) == 0);
    const QString appData = qEnvironmentVariable("appdata");
    if (!appData.isEmpty())
        QProcess::execute("chmod", {"-R", "a+rwX", appData});
    auto foreign = std::make_unique<QSharedMemory>();
    foreign->setKey(channel);
    QVERIFY2(foreign->create(1), qPrintable(foreign->errorString()));

    const QMap<QString, QString> asNobody{{"VYMTEST_RUN_AS", nobody}};
    Host first(key(), m_home, {}, 1, true, QString(), asNobody);
    QVERIFY2(first.waitFor("FIRST:"), qPrintable(first.lines.join('\n')));
    {
        Host second(key(), m_home, {}, 0, true, QString(), asNobody);
        QString line;
        QVERIFY2(second.waitForAny({"SENT:", "FIRST"}, &line), qPrintable(second.lines.join('\n')));
        QCOMPARE(line, QString("SENT:1"));
        QVERIFY(second.finish());
    }
    QString message;
    QVERIFY(first.waitFor("MESSAGE:", &message));
    QCOMPARE(message, QString("Activate"));
    QVERIFY(first.finish());
    const QString appLog = readAll(logFolder() + "/app.log");
    QVERIFY2(appLog.contains("the local server alone guards this instance"), qPrintable(appLog));
}

QTEST_GUILESS_MAIN(SingleAppTest)
#include "tst_singleapp.moc"
