// Lines follow the configuration in force when they are written: a thread
// that logged before a new configuration (or a shutdown) writes its next line
// by the new one, and a line alternating call sites keeps each site's prefix.
#include "app/logging.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace kx_app::logging;

namespace {

// A file that can't be opened gives a null string, the same as an empty file to contains(), so
// each test also checks for text that must be present.
QString readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Builds a root logger at DEBUG with one file appender. In the pattern %p is the level, %m the
// message and %n the line end; the "[" that the tests look for is not in the pattern, so it has to
// come with the message.
Properties fileAppender(const QString &file, const QString &pattern = "%p %m%n")
{
    Properties p;
    p["log4j.rootLogger"] = "DEBUG, dest";
    p["log4j.appender.dest"] = "org.apache.log4j.FileAppender";
    p["log4j.appender.dest.file"] = file;
    p["log4j.appender.dest.layout"] = "org.apache.log4j.PatternLayout";
    p["log4j.appender.dest.layout.ConversionPattern"] = pattern;
    return p;
}

// Two separate functions, so that each line's prefix can be told apart by function name.
void siteA(int i) { qInfo("site-a %d", i); }
void siteB(int i) { qInfo("site-b %d", i); }

} // namespace

class LoggingSwitchTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after every test function, even one that a failed QVERIFY left early, so no
    // configuration leaks into the next test.
    void cleanup() { shutdown(); }

    void reconfiguredLinesGoToTheNewFile()
    {
        QTemporaryDir dir;
        const QString first = dir.path() + "/first.log", second = dir.path() + "/second.log";
        // A second thread logs under the first configuration, then waits.
        std::mutex m;
        std::condition_variable cv;
        // Guarded by m: 1 means the other thread has logged once, 2 that the second configuration
        // is in force.
        int step = 0;
        std::thread other([&] {
            qInfo() << "other-before";
            std::unique_lock<std::mutex> lock(m);
            step = 1;
            cv.notify_all();
            // Waiting releases m, so the main thread can take it; the predicate also covers a
            // notification sent before the wait began.
            cv.wait(lock, [&] { return step == 2; });
            lock.unlock();
            qInfo() << "other-after";
        });
        QVERIFY(configure(fileAppender(first)));
        qInfo() << "main-before";
        {
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return step == 1; });
        }
        QVERIFY(configure(fileAppender(second, "%p second %m%n")));
        qInfo() << "main-after";
        {
            std::lock_guard<std::mutex> lock(m);
            step = 2;
            cv.notify_all();
        }
        other.join();
        shutdown();
        // Read only after the join and the shutdown, when neither thread has a line left to write.
        const QString a = readAll(first), b = readAll(second);
        QVERIFY(a.contains("main-before"));
        QVERIFY(!a.contains("main-after"));
        QVERIFY(!a.contains("other-after"));
        QVERIFY(b.contains("INFO second ["));
        QVERIFY(b.contains("main-after"));
        QVERIFY(b.contains("other-after"));
        // Matches both "main-before" and "other-before".
        QVERIFY(!b.contains("-before"));
    }

    void linesAfterShutdownReachNoFile()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + "/app.log";
        QVERIFY(configure(fileAppender(file)));
        qInfo() << "kept";
        shutdown();
        // Qt's own handler takes this one; the file never sees it.
        qInfo() << "after-shutdown";
        // The same file is configured again, and "kept" must survive that.
        QVERIFY(configure(fileAppender(file)));
        qInfo() << "again";
        shutdown();
        const QString text = readAll(file);
        QVERIFY(text.contains("kept"));
        QVERIFY(text.contains("again"));
        QVERIFY(!text.contains("after-shutdown"));
    }

    void alternatingSitesKeepTheirPrefixes()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + "/app.log";
        QVERIFY(configure(fileAppender(file)));
        // Each round logs A, A, B, so a site is both repeated and switched.
        for (int i = 0; i < 3; ++i) {
            siteA(i);
            siteA(i);
            siteB(i);
        }
        shutdown();
        const QStringList lines = readAll(file).split('\n', Qt::SkipEmptyParts);
        // Three rounds of three lines; SkipEmptyParts drops the empty piece after the last line
        // end.
        QCOMPARE(lines.size(), 9);
        for (int i = 0; i < 9; ++i) {
            const bool b = i % 3 == 2;
            QVERIFY2(lines[i].startsWith("INFO ["), qPrintable(lines[i]));
            QVERIFY2(lines[i].contains(b ? "siteB:" : "siteA:"), qPrintable(lines[i]));
            QVERIFY2(lines[i].endsWith(QString(b ? "site-b %1" : "site-a %1").arg(i / 3)), qPrintable(lines[i]));
        }
    }

    void nonAsciiTextIsWrittenAsUtf8()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + "/app.log";
        QVERIFY(configure(fileAppender(file)));
        // Holds characters of two, three and four UTF-8 bytes; the last is a surrogate pair in
        // QString.
        const QString text = QString::fromUtf8("Zoë 会议 😀 end");
        // Without noquote() QDebug would put the string in quotes and the check for "] " right
        // before the text would fail.
        qInfo().noquote() << text;
        qInfo().noquote() << "plain ascii";
        shutdown();
        const QString all = readAll(file);
        QVERIFY2(all.contains("] " + text + "\n"), qPrintable(all));
        QVERIFY(all.contains("] plain ascii\n"));
    }
};

QTEST_GUILESS_MAIN(LoggingSwitchTest)
#include "tst_logging_switch.moc"
