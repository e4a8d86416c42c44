/*
 * Tests the system helpers without a GUI. The parsers for memory and status text get literal
 * input, while the process lookup and the live memory readings run against the system itself. The
 * two stateful helpers are watched from outside: a message handler collects what the monitor logs
 * into a shared list, and a fake inhibitor counts the calls the screen saver switch makes.
 */
#include "helpers/processutils.h"
#include "helpers/resourceusagemonitor.h"
#include "helpers/screensaver.h"
#include "platform/displayinhibitor.h"
#include "platform/processinfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QThreadPool>
#include <QtTest>

using namespace kx_app::helpers;

namespace {

// Kept apart from the fake so the totals can still be read once the CScreenSaver owning it is
// destroyed.
struct InhibitCounts {
    int inhibits = 0;
    int uninhibits = 0;
};

class FakeInhibitor : public vym::platform::DisplayInhibitor
{
public:
    explicit FakeInhibitor(InhibitCounts *counts) : m_counts(counts) {}
    bool inhibit(const QString &, const QString &) override
    {
        ++m_counts->inhibits;
        return true;
    }
    void uninhibit() override { ++m_counts->uninhibits; }

private:
    // Not owned; must outlive the inhibitor.
    InhibitCounts *m_counts;
};

// Guards g_log, since Qt calls a message handler on whichever thread logs.
QMutex g_logMutex;
QStringList g_log;
QtMessageHandler g_previous = nullptr;

void captureLog(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    {
        QMutexLocker lock(&g_logMutex);
        g_log << msg;
    }
    // The lock is released by now, so other threads can log while the previous handler writes.
    if (g_previous)
        g_previous(type, ctx, msg);
}

} // namespace

class TestSystemUtils : public QObject
{
    Q_OBJECT

private slots:
    void meminfoParsing_data();
    void meminfoParsing();
    void residentMemoryParsing();
    void processNamesIgnoreCase();
    void memoryLineText();
    void monitorStartsOneTimerAndLogs();
    void screenSaverSwitchesOnce();
};

void TestSystemUtils::meminfoParsing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("available");
    QTest::addColumn<int>("load");
    // 250 of 1000 kB available leaves 750 in use, hence 75. Counting from MemFree would give 99.
    QTest::newRow("typical") << QByteArray("MemTotal:       1000 kB\nMemFree:  10 kB\nMemAvailable:    250 kB\n")
                             << qint64(250) << 75;
    QTest::newRow("no available line") << QByteArray("MemTotal: 1000 kB\n") << qint64(-1) << -1;
    QTest::newRow("empty") << QByteArray() << qint64(-1) << -1;
    // 20 of 10 kB would make the load -100, so it is expected as unknown (-1) while the available
    // figure is kept.
    QTest::newRow("available above total") << QByteArray("MemTotal: 10 kB\nMemAvailable: 20 kB\n") << qint64(20) << -1;
}

void TestSystemUtils::meminfoParsing()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, available);
    QFETCH(int, load);
    const auto m = vym::platform::parseMeminfo(text);
    QCOMPARE(m.availableKib, available);
    QCOMPARE(m.loadPercent, load);
}

void TestSystemUtils::residentMemoryParsing()
{
    QCOMPARE(vym::platform::parseStatusResidentKib("Name:\tx\nVmRSS:\t  123456 kB\n"), qint64(123456));
    QCOMPARE(vym::platform::parseStatusResidentKib("Name:\tx\n"), qint64(-1));
    // Live values differ by machine, so only their sign is checked.
    QVERIFY(vym::platform::ownResidentKib() > 0);
    QVERIFY(vym::platform::systemMemory().availableKib > 0);
}

void TestSystemUtils::processNamesIgnoreCase()
{
    // The test's own executable is the one process certain to be running.
    const QByteArray self = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLocal8Bit();
    QVERIFY(CProcessUtils::isProcessExisted(self));
    QVERIFY(CProcessUtils::isProcessExisted(self.toUpper()));
    QVERIFY(!CProcessUtils::isProcessExisted("no-such-process-vym.exe"));
    QVERIFY(!CProcessUtils::isProcessExisted(""));
}

void TestSystemUtils::memoryLineText()
{
    QCOMPARE(CResourceUsageMonitor::formatMemoryLine(123456, 2048, 37),
             QStringLiteral("App memory(K):123456 Available physical memory(K):2048 usage(%):37"));
    // Without the program's figure the system part is still written.
    QCOMPARE(CResourceUsageMonitor::formatMemoryLine(-1, 2048, 37),
             QStringLiteral(" Available physical memory(K):2048 usage(%):37"));
}

void TestSystemUtils::monitorStartsOneTimerAndLogs()
{
    // Installed before the monitor starts, so its first line is caught too.
    g_previous = qInstallMessageHandler(captureLog);
    auto *monitor = CResourceUsageMonitor::getInstance();
    monitor->startMonitor();
    monitor->startMonitor();
    QVERIFY(monitor->isMonitoring());
    QCOMPARE(monitor->intervalMs(), 4000);
    QCOMPARE(monitor->findChildren<QTimer *>().size(), 0); // the timer has no parent, as owned by the monitor

    // \d+ accepts no minus sign and the program's part is required, so a line with an unknown
    // figure doesn't count.
    const QRegularExpression line("^App memory\\(K\\):\\d+ Available physical memory\\(K\\):\\d+ usage\\(%\\):\\d+$");
    auto lines = [&] {
        QMutexLocker lock(&g_logMutex);
        int n = 0;
        for (const QString &l : g_log)
            n += line.match(l).hasMatch() ? 1 : 0;
        return n;
    };
    // 15 s leaves room for three 4 s intervals.
    QTRY_VERIFY_WITH_TIMEOUT(lines() >= 1, 15000);
    // Gives pool work up to 5 s to finish while the capture is still installed.
    QThreadPool::globalInstance()->waitForDone(5000);
    qInstallMessageHandler(g_previous);
}

void TestSystemUtils::screenSaverSwitchesOnce()
{
    InhibitCounts counts;
    {
        CScreenSaver saver(std::make_unique<FakeInhibitor>(&counts));
        QVERIFY(saver.isScreenSaverActive());
        saver.enableScreenSaver(); // nothing to lift yet
        QCOMPARE(counts.uninhibits, 0);
        saver.disableScreenSaver();
        saver.disableScreenSaver();
        QCOMPARE(counts.inhibits, 1);
        QVERIFY(!saver.isScreenSaverActive());
        saver.enableScreenSaver();
        saver.enableScreenSaver();
        QCOMPARE(counts.uninhibits, 1);
        // Left inhibited on purpose: the closing brace destroys the saver, which must make the
        // second uninhibit call itself.
        saver.disableScreenSaver();
    }
    // A call still running when the owner goes away does not leave the display inhibited.
    QCOMPARE(counts.inhibits, 2);
    QCOMPARE(counts.uninhibits, 2);
}

QTEST_GUILESS_MAIN(TestSystemUtils)
#include "tst_systemutils.moc"
