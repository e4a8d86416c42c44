// The screen capture thread on a real X server (Xvfb): pictures of the screen
// or of one window reach the engine as BGRA with stride 4 x width, one per
// 100 ms at most, and a start followed by a stop sends exactly one.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

#include "../engine/enginefixture.h"
#include "../engine/logcapture.h"
#include "models/screenthread.h"

using namespace kx_app::models;

namespace {

// One picture as read back from the engine's journal. The -1 defaults cannot pass for a real size
// or for the 0 x 0 of an empty grab.
struct Picture
{
    int type = -1, width = -1, height = -1, stride = -1, format = -1;
};

// Reads the whole journal anew on each call and keeps its order, so the size grows while the
// thread sends and covers everything since the journal was last cleared.
QList<Picture> pictures()
{
    static const QRegularExpression re(
        "type=(-?\\d+).*width=(-?\\d+), height=(-?\\d+), stride=(-?\\d+), pixelFormat=(-?\\d+)");
    QList<Picture> out;
    for (const QString &e : enginetest::journalOf("setLocalContentSource")) {
        const QRegularExpressionMatch m = re.match(e);
        // An entry without all five numbers is left out and does not count as a picture.
        if (!m.hasMatch())
            continue;
        out.append({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                    m.captured(4).toInt(), m.captured(5).toInt()});
    }
    return out;
}

} // namespace

// The tests watch the thread from outside by polling pictures(). Those with a ScreenThread on the
// stack call stop() and wait for isFinished() before it goes out of scope.
class TstScreenThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void screenPictures();
    void startThenStopSendsOne();
    void stopBeforeStartStillRuns();
    void windowPictures_data();
    void windowPictures();
    void destroyedWhileRunning();

private:
    vymtest::LogCapture *m_log = nullptr;
};

void TstScreenThread::initTestCase()
{
    m_log = new vymtest::LogCapture;
    QVERIFY(QGuiApplication::primaryScreen());
    // One engine serves all the tests; init() clears its journal and the log before each, so
    // counts start at zero.
    QVERIFY(enginetest::startEngine("screen", "[server]\nlatency_ms = 10\n"));
}

void TstScreenThread::cleanupTestCase()
{
    // The engine stops while the log capture still exists.
    enginetest::stopEngine();
    delete m_log;
}

void TstScreenThread::init()
{
    kxsim_journal_clear();
    vymtest::LogCapture::clear();
}

void TstScreenThread::screenPictures()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Geometry is in logical pixels and the grab in device pixels: 1280 x 720 at a ratio of 2 is
    // expected as 2560 x 1440.
    const QSize expected = screen->geometry().size() * screen->devicePixelRatio();
    ScreenThread thread;
    QElapsedTimer clock;
    // Started before the thread and read after it has finished, so the time covers every picture.
    // With an interval of 100 ms, 450 ms allow 450 / 100 + 1 = 5 pictures.
    clock.start();
    thread.start(QThread::InheritPriority);
    QTRY_VERIFY_WITH_TIMEOUT(pictures().size() >= 5, 20000);
    thread.stop();
    QTRY_VERIFY_WITH_TIMEOUT(thread.isFinished(), 10000);
    const qint64 elapsed = clock.elapsed();
    const QList<Picture> pics = pictures();
    // One picture per 100 ms at most (the first comes at once).
    QVERIFY2(pics.size() <= elapsed / ScreenThread::kIntervalMs + 1,
             qPrintable(QString("%1 pictures in %2 ms").arg(pics.size()).arg(elapsed)));
    for (const Picture &p : pics) {
        QCOMPARE(p.type, 3);
        QCOMPARE(p.width, expected.width());
        QCOMPARE(p.height, expected.height());
        QCOMPARE(p.stride, 4 * p.width);
        QCOMPARE(p.format, 13);
    }
    // The engine accepted every one of them.
    QCOMPARE(vymtest::LogCapture::count(QtWarningMsg, "Failed, rst:"), 0);
}

void TstScreenThread::startThenStopSendsOne()
{
    ScreenThread thread;
    thread.start(QThread::InheritPriority);
    // The stop may arrive before the new thread has begun its work; one picture must go over all
    // the same.
    thread.stop();
    QTRY_VERIFY_WITH_TIMEOUT(thread.isFinished(), 10000);
    QCOMPARE(pictures().size(), 1);
    // The object can run again.
    kxsim_journal_clear();
    // Waiting for two pictures shows that the earlier stop does not carry over into the second
    // run.
    thread.start(QThread::InheritPriority);
    QTRY_VERIFY_WITH_TIMEOUT(pictures().size() >= 2, 10000);
    thread.stop();
    QTRY_VERIFY_WITH_TIMEOUT(thread.isFinished(), 10000);
}

void TstScreenThread::stopBeforeStartStillRuns()
{
    ScreenThread thread;
    // A stop with no run to end must not cancel the next start, which resets the flag and warns
    // about it once.
    thread.stop();
    thread.start(QThread::InheritPriority);
    QTRY_VERIFY_WITH_TIMEOUT(pictures().size() >= 2, 10000);
    thread.stop();
    QTRY_VERIFY_WITH_TIMEOUT(thread.isFinished(), 10000);
    QCOMPARE(vymtest::LogCapture::count(QtWarningMsg, "Invalid m_bIsStopped, set its value to false"), 1);
}

void TstScreenThread::windowPictures_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("whiteboard window") << true;
    QTest::newRow("window gone") << false;
}

void TstScreenThread::windowPictures()
{
    QFETCH(bool, existing);
    QLabel board(QStringLiteral("Whiteboard"));
    board.setAlignment(Qt::AlignCenter);
    board.setStyleSheet(QStringLiteral("background:#4381ff; color:white; font-size:28px;"));
    board.resize(320, 240);
    board.show();
    // The board must be on the screen before its window is grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    vymtest::saveScreenshot(&board, QStringLiteral("screenthread_whiteboard"));
    // The second row passes a fixed id in place of the board's own, to act as a window that no
    // longer exists.
    const WId id = existing ? board.winId() : WId(0x3fffff0);
    const qreal dpr = board.devicePixelRatioF();

    ScreenThread thread;
    thread.setWhiteBoardAndWinId(true, id);
    thread.start(QThread::InheritPriority);
    if (existing) {
        // An unchanged board goes over once: the engine keeps it. Each change
        // goes over (once) as the next grab finds it.
        QTRY_VERIFY_WITH_TIMEOUT(pictures().size() >= 1, 10000);
        // Waits ten intervals, time for several grabs, while the event loop keeps running. The
        // count must stay at one.
        for (int i = 0; i < 10; ++i)
            QTest::qWait(ScreenThread::kIntervalMs);
        QCOMPARE(pictures().size(), 1);
        for (int change = 1; change <= 2; ++change) {
            board.setText(QStringLiteral("Whiteboard %1").arg(change));
            // Paints at once, so a following grab can find the new text. The expected count goes
            // to 2, then 3.
            board.repaint();
            QTRY_COMPARE_WITH_TIMEOUT(pictures().size(), 1 + change, 10000);
        }
        for (int i = 0; i < 10; ++i)
            QTest::qWait(ScreenThread::kIntervalMs);
        QCOMPARE(pictures().size(), 3);
    } else {
        // Empty grabs are sent repeatedly, unlike those of an unchanged board.
        QTRY_VERIFY_WITH_TIMEOUT(pictures().size() >= 3, 10000);
    }
    thread.stop();
    QTRY_VERIFY_WITH_TIMEOUT(thread.isFinished(), 10000);
    for (const Picture &p : pictures()) {
        if (existing) {
            // At a ratio of 1.5 the 320 x 240 board gives 480 x 360, with a stride of 1920.
            QCOMPARE(p.width, qRound(320 * dpr));
            QCOMPARE(p.height, qRound(240 * dpr));
            QCOMPARE(p.stride, 4 * p.width);
        } else {
            // An empty grab goes over as it is; the loop carries on.
            QCOMPARE(p.width, 0);
            QCOMPARE(p.height, 0);
        }
    }
}

void TstScreenThread::destroyedWhileRunning()
{
    // Created on the heap so that the test decides when the destructor runs, here in the middle of
    // a run.
    auto *thread = new ScreenThread;
    thread->start(QThread::InheritPriority);
    QTRY_VERIFY_WITH_TIMEOUT(pictures().size() >= 1, 10000);
    delete thread; // stops and waits without a deadlock
    // Counted after the delete. Nothing may be added during the next 300 ms, or the thread
    // outlived its object.
    const int count = pictures().size();
    QTest::qWait(300);
    QCOMPARE(pictures().size(), count);
}

QTEST_MAIN(TstScreenThread)
#include "tst_screenthread.moc"
