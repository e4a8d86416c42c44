/*
 * Tests the start-up helpers one at a time and then the built program as a whole. The start-up log
 * is a cache shared by the whole process, so a slot that inspects it empties it first. The last
 * slot runs the program as a child process with an empty application data folder, gathers its two
 * output streams separately, and checks the order of the texts and the configuration file left
 * behind.
 */
#include "app/startup.h"
#include "helpers/appconfigutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include "tests/support/testsupport.h"

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void cachedLogIsJoinedAndEmptied();
    void probeOnThisPlatform();
    void chromiumFlags_data();
    void chromiumFlags();
    void appConfigLinesHideSecrets();
    void placeholderWindow();
    void firstStart();
};

void TestStartup::cachedLogIsJoinedAndEmptied()
{
    // Drops whatever earlier code in this process has cached, so that the comparison sees only the
    // three pieces below.
    kx_app::CStartupLog::take();
    kx_app::CStartupLog::append("a: ");
    kx_app::CStartupLog::append("b");
    kx_app::CStartupLog::append("\n");
    // Pieces are joined with nothing between them, and taking the text also empties the cache, as
    // the second call shows.
    QCOMPARE(kx_app::CStartupLog::take(), QString("a: b\n"));
    QCOMPARE(kx_app::CStartupLog::take(), QString());
}

void TestStartup::probeOnThisPlatform()
{
    kx_app::CStartupLog::take();
    // The probe both warns and caches the same text with a newline added. The warning must be
    // announced before the call that causes it.
    QTest::ignoreMessage(QtWarningMsg, "load d3d9.dll failed!");
    QVERIFY(!kx_app::supportDesktopOpengl());
    QCOMPARE(kx_app::CStartupLog::take(), QString("load d3d9.dll failed!\n"));
    // This ties the test to Linux. firstStart searches the log for the same words to find where
    // the cached part ends.
    QCOMPARE(kx_app::buildPlatformLine(), QString("Build in Linux"));
}

void TestStartup::chromiumFlags_data()
{
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<bool>("root");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("nothing to add") << QByteArray() << false << QByteArray();
    // Chromium refuses to start as root with its sandbox on, so the flag is added for root only.
    QTest::newRow("root needs no sandbox") << QByteArray() << true << QByteArray("--no-sandbox");
    QTest::newRow("existing flags kept") << QByteArray("--enable-logging --v=1") << false
                                         << QByteArray("--enable-logging --v=1");
    // Blanks around the existing flags are removed and exactly one is put before the added flag.
    QTest::newRow("appended to existing") << QByteArray(" --enable-logging ") << true
                                          << QByteArray("--enable-logging --no-sandbox");
    // A flag that is already present is not added again.
    QTest::newRow("not twice") << QByteArray("--no-sandbox") << true << QByteArray("--no-sandbox");
}

void TestStartup::chromiumFlags()
{
    QFETCH(QByteArray, existing);
    QFETCH(bool, root);
    QFETCH(QByteArray, expected);
    const QByteArray flags = kx_app::chromiumFlags(existing, root);
    QCOMPARE(flags, expected);
    // Checked for each row, whatever its expected flags are.
    QVERIFY(!flags.contains("--single-process"));
}

void TestStartup::appConfigLinesHideSecrets()
{
    QTemporaryDir dir(vymtest::testRoot() + "/cfg-XXXXXX");
    const QString path = dir.filePath("app-config.ini");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The input covers a CRLF ending, a comment line and a key with a blank before it. That last
    // key must still be recognised and its value hidden, although the blank itself is kept in the
    // output.
    f.write("[Config]\r\n; note\nURLProtocol=vym\nStoredPasswordKey=abcdefgh\nTokenReplyAesKey=0123456789abcdef\n"
            "TokenReplyAesIv=fedcba9876543210\n StoredPasswordKey=x\n");
    f.close();
    QCOMPARE(kx_app::appConfigLogLines(path),
             (QStringList{"[Config]", "; note", "URLProtocol=vym", "StoredPasswordKey=<hidden>",
                          "TokenReplyAesKey=<hidden>", "TokenReplyAesIv=<hidden>", " StoredPasswordKey=<hidden>"}));
    // A file that cannot be found gives an empty list, not an error line.
    QVERIFY(kx_app::appConfigLogLines(dir.filePath("missing.ini")).isEmpty());
}

void TestStartup::placeholderWindow()
{
    std::unique_ptr<QWidget> w(kx_app::createStartupPlaceholder());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(!vymtest::saveScreenshot(w.get(), "foundation_startup_placeholder").isEmpty());
}

// The program itself, started as a user would on a fresh machine.
void TestStartup::firstStart()
{
    const QString program = qEnvironmentVariable("VYM_BIN_DIR") + "/TalveskVym";
    // Skipping instead of failing lets the other slots be run without a built program.
    if (!QFileInfo(program).isExecutable())
        QSKIP("program not built");
    const QString appData = vymtest::testRoot() + "/first-start";
    // Removes what an earlier run left, since the checks on the configuration file are about a
    // first start.
    QDir(appData).removeRecursively();

    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Environment names are case-sensitive on Linux, so the lower-case spelling matters.
    env.insert("appdata", appData);
    // The offscreen platform lets the program run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    proc.setProcessEnvironment(env);
    proc.setWorkingDirectory(vymtest::testRoot());
    QByteArray err;
    QByteArray out;
    // Output is collected as it arrives, because the wait below looks for its marker in err while
    // the program is still running.
    connect(&proc, &QProcess::readyReadStandardError, [&] { err += proc.readAllStandardError(); });
    connect(&proc, &QProcess::readyReadStandardOutput, [&] { out += proc.readAllStandardOutput(); });
    proc.start(program, QStringList());
    QVERIFY(proc.waitForStarted(30000));
    // The second condition ends the wait early when the program exits before its event loop; the
    // order checks below then report what is missing.
    QTRY_VERIFY_WITH_TIMEOUT(err.contains("begin app exec:") || proc.state() == QProcess::NotRunning, 30000);
    proc.terminate();
    // A program that does not react to the polite request within 10 seconds is killed, so no child
    // process outlives the test.
    if (!proc.waitForFinished(10000)) {
        proc.kill();
        proc.waitForFinished(10000);
    }
    // Picks up output that no signal has delivered yet.
    err += proc.readAllStandardError();
    out += proc.readAllStandardOutput();

    // Before the log files exist, standard output carries the start-up texts.
    const QString printed = QString::fromLocal8Bit(out);
    const QStringList printedInOrder{"argv[0]: " + program + "\n",
                                     "dir path: ",
                                     "m_qstrAppName: TalveskVym\n",
                                     "m_qstrAppPath: " + QFileInfo(program).path() + "\n",
                                     "m_qstrUserConfigPath: \n",
                                     "m_qstrUserConfigPath is empty\n",
                                     "appData: " + appData + "\n",
                                     "parsed appData: " + appData + "\n",
                                     "Not support openGL, use default\n",
                                     "Before create app\n",
                                     "After create app"};
    // Each search starts just behind the start of the previous match. A missing text gives -1,
    // which is never greater than printedAt, so one comparison catches both absence and wrong
    // order. The log check below works the same way.
    int printedAt = -1;
    for (const QString &text : printedInOrder) {
        const int next = printed.indexOf(text, printedAt + 1);
        QVERIFY2(next > printedAt, qPrintable("missing or out of order on standard output: " + text + "\n" + printed));
        printedAt = next;
    }

    const QString log = QString::fromLocal8Bit(err);
    const QStringList ordered{"Cached log:", "There is no app running. Go ahead.", "---- app-config begin ----",
                              "[Config]", "DeploymentType=Both", "---- app-config end ----", "begin app exec:"};
    int at = -1;
    for (const QString &line : ordered) {
        const int next = log.indexOf(line, at + 1);
        QVERIFY2(next > at, qPrintable("missing or out of order: " + line + "\n" + log));
        at = next;
    }
    const int cached = log.indexOf("Cached log:");
    QCOMPARE(log.count("Cached log:"), 1);
    // The deployment file is first read by a part that runs after the log files
    // exist, so its lines reach them.
    const int deployment = log.indexOf("CAppConfigUtils::CAppConfigUtils:");
    // The line may be absent, but if it is there it must come after the cached text.
    QVERIFY2(deployment < 0 || deployment > cached, qPrintable(log));
    // Cuts out the stretch from the cache heading to the platform line, so that the texts below
    // must be found in the cached part and not just anywhere in the log.
    const QString cachedPart = log.mid(cached, log.indexOf("Build in Linux") - cached);
    QVERIFY2(cachedPart.contains("argv[0]: " + program), qPrintable(cachedPart));
    QVERIFY(cachedPart.contains("dir path: "));
    QVERIFY(cachedPart.contains("load d3d9.dll failed!\n"));
    QVERIFY(cachedPart.contains("Not support openGL, use default\n"));

    // No cipher key ever reaches the log.
    const kx_app::helpers::CAppConfigUtils shipped(qEnvironmentVariable("VYM_BIN_DIR") + "/app-config.ini");
    // The values are read from the configuration file beside the program, so the check follows
    // that file when its keys change.
    QVERIFY(!log.contains(shipped.getStoredPasswordKey()));
    QVERIFY(!log.contains(shipped.getTokenReplyAesKey()));
    QVERIFY(!log.contains(shipped.getTokenReplyAesIv()));

    // The program has to create this file itself, as the folder was removed before the start.
    const QString file = appData + "/TalveskVym/Brindavel/Config/config.ini";
    QFile config(file);
    QVERIFY2(config.open(QIODevice::ReadOnly), qPrintable(file));
    const QByteArray text = config.readAll();
    QVERIFY(text.startsWith("[Config]\n"));
    QVERIFY(text.contains("ConfigFileVersion=2\n"));
    QVERIFY(text.contains("LoginStatus=NotLogin\n"));
    QVERIFY(QFileInfo(appData + "/TalveskVym").isDir());
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
