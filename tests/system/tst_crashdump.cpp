/*
 * Crashes a helper program on purpose and checks what is left behind: one minidump that parses,
 * and a line naming its place on standard error and in the log file. The crashes happen in a child
 * process, because a fatal signal ends the process it hits; the test then reads the files from a
 * temporary folder. The two folder tests call the process-wide handler in the test program itself
 * and so share its state: the refused folder is tried first, while nothing is installed yet.
 */
#include "app/breakpadhandler.h"
#include "minidumpreader.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace md = vym::platform::minidump;
using kx_app::breadpad_wrapper::CBreakpadHandler;

class TestCrashDump : public QObject
{
    Q_OBJECT

private slots:
    void crashLeavesOneParsableDump_data();
    void crashLeavesOneParsableDump();
    void crashLineReachesTheLogFile();
    void uncreatableFolderInstallsNothing();
    void relativeFolderCountsFromProgramFolder();
};

namespace {

// The child's fatal signals reach our handler, also in an AddressSanitizer
// build, where the sanitizer would otherwise take them first (the variable
// means nothing to a plain build).
QProcessEnvironment crashChildEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString ours = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";
    const QString asan = env.value("ASAN_OPTIONS");
    // Ours come last because the sanitizer lets the last setting of a name win over the caller's.
    env.insert("ASAN_OPTIONS", asan.isEmpty() ? ours : asan + ":" + ours);
    return env;
}

} // namespace

void TestCrashDump::crashLeavesOneParsableDump_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("signal");
    QTest::newRow("null pointer") << "segv" << SIGSEGV;
    QTest::newRow("abort") << "abort" << SIGABRT;
    // An uncaught exception and a pure virtual call both end in std::terminate, which aborts,
    // hence SIGABRT for both.
    QTest::newRow("uncaught exception") << "throw" << SIGABRT;
    QTest::newRow("pure virtual call") << "pure" << SIGABRT;
    QTest::newRow("arithmetic") << "fpe" << SIGFPE;
}

void TestCrashDump::crashLeavesOneParsableDump()
{
    QFETCH(QString, how);
    QFETCH(int, signal);

    QTemporaryDir tmp(vymtest::testRoot() + "/dumpsXXXXXX");
    QVERIFY(tmp.isValid());
    // Neither level exists yet, so the child has to create the whole path.
    const QString dumpDir = tmp.path() + "/nested/dumps";

    QProcess child;
    child.setProgram(QCoreApplication::applicationDirPath() + "/vym_crash_child");
    child.setArguments({dumpDir, how});
    child.setProcessEnvironment(crashChildEnvironment());
    child.start();
    QVERIFY(child.waitForFinished(30000));
    // The child must still die by the signal after writing the dump; a normal exit would hide the
    // crash from whoever started it.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QByteArray err = child.readAllStandardError();
    QVERIFY2(err.contains("Succeed to write minidump, dump path: " + QFile::encodeName(dumpDir) + "/"), err);

    const QStringList dumps = QDir(dumpDir).entryList({"*.dmp"}, QDir::Files);
    QCOMPARE(dumps.size(), 1);
    // A random (version 4) UUID in lower case: the third group starts with 4, the fourth with 8,
    // 9, a or b.
    QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.dmp$")
                .match(dumps.first()).hasMatch());
    QFile f(dumpDir + "/" + dumps.first());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A dump holds copies of the process's memory, so only its owner may read it.
    QCOMPARE(int(f.permissions() & (QFile::ReadGroup | QFile::ReadOther)), 0);
    const ParsedMinidump dump = parseMinidump(f.readAll());
    QVERIFY2(dump.ok, qPrintable(dump.error));

    QCOMPARE(int(dump.exception.exceptionRecord.exceptionCode), signal);
    QCOMPARE(dump.threads.size(), size_t(1));
    QCOMPARE(dump.threads.front().threadId, dump.exception.threadId);
    QVERIFY(dump.exception.threadId > 0);
    QCOMPARE(dump.system.platformId, md::kPlatformLinux);
#if defined(__x86_64__)
    QCOMPARE(dump.system.processorArchitecture, md::kArchAmd64);
    QCOMPARE(dump.context.contextFlags, md::kContextAmd64Full);
    QVERIFY(dump.context.rip != 0);
    QVERIFY(dump.context.rsp != 0);
    // The stack copy starts just below the stack pointer (red zone).
    QVERIFY(dump.threads.front().stack.startOfMemoryRange <= dump.context.rsp);
#endif
    QVERIFY(dump.stack.size() > 0);
    QVERIFY(dump.maps.contains("vym_crash_child"));
    bool childListed = false;
    for (const QString &name : dump.moduleNames)
        childListed = childListed || name.endsWith("/vym_crash_child");
    QVERIFY(childListed);
}

void TestCrashDump::crashLineReachesTheLogFile()
{
    QTemporaryDir tmp(vymtest::testRoot() + "/logXXXXXX");
    QVERIFY(tmp.isValid());
    const QString log = tmp.path() + "/app.log";
    QProcess child;
    child.setProcessEnvironment(crashChildEnvironment());
    child.start(QCoreApplication::applicationDirPath() + "/vym_crash_child", {tmp.path() + "/dumps", "segv", log});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // Shows that the log took lines before the crash, so a missing dump line cannot be blamed on
    // the log.
    QVERIFY2(text.contains("log ready"), text);
    QVERIFY2(text.contains("Succeed to write minidump, dump path: " + QFile::encodeName(tmp.path()) + "/dumps/"), text);
}

void TestCrashDump::uncreatableFolderInstallsNothing()
{
    // A file where a folder should be: mkpath cannot make it.
    QTemporaryDir tmp(vymtest::testRoot() + "/blockXXXXXX");
    QFile blocker(tmp.path() + "/file");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString bad = tmp.path() + "/file/dumps";
    // The text has to match exactly, and the test fails if the message never comes.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Failed to set dump path which not exists: " + bad));
    auto *handler = CBreakpadHandler::getInstance();
    handler->setDumpPath(bad);
    QVERIFY(!handler->isInstalled());
    QVERIFY(handler->dumpPath().isEmpty());
}

void TestCrashDump::relativeFolderCountsFromProgramFolder()
{
    const QString rel = QStringLiteral("dumps-relative-test");
    const QString expected = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/" + rel);
    QDir(expected).removeRecursively();
    // Moves the current folder away from the program folder, so the result shows which of the two
    // a relative path counts from.
    QDir::setCurrent(vymtest::testRoot());
    auto *handler = CBreakpadHandler::getInstance();
    handler->setDumpPath("./sub/../" + rel);
    QVERIFY(handler->isInstalled());
    QCOMPARE(handler->dumpPath(), expected);
    QVERIFY(QFileInfo(expected).isDir());
    // This folder lies beside the program, where no QTemporaryDir clears it away.
    QDir(expected).removeRecursively();
}

QTEST_GUILESS_MAIN(TestCrashDump)
#include "tst_crashdump.moc"
