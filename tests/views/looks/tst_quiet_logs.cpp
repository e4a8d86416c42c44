// The log of a quiet call stays short: lines written during an idle meeting and
// while the settings window's audio page (with its microphone meter) is open
// are counted against a bound. Repeating work (meters, timers, monitors) logs on
// change or once a minute with a count, so the number of lines does not grow
// with the ticks.

#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QtTest>

#include "../incall/incallfixture.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "views/settings/containersettingsformwidget.h"
#include "views/settings/settingsform.h"

using namespace incalltest;
using kx_app::views::CContainerSettingsFormWidget;
using kx_app::views::CSettingsForm;

namespace {

// The window of a quiet minute: shortened to keep the test cheap on a loaded
// machine; the bounds below are per this window.
constexpr int kWindowMs = 20000;

QMutex g_lock;
int g_lines = 0;
QMap<QString, int> g_byPlace;
QtMessageHandler g_previous = nullptr;

void countingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&g_lock);
        ++g_lines;
        g_byPlace[QStringLiteral("%1:%2").arg(QString::fromLatin1(context.function ? context.function : "?"))
                      .arg(context.line)]++;
    }
    if (g_previous)
        g_previous(type, context, message);
}

// Lines written while the event loop runs for the window, and the most
// frequent places (for the failure message).
int countLines(QString *top)
{
    {
        QMutexLocker lock(&g_lock);
        g_lines = 0;
        g_byPlace.clear();
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kWindowMs)
        QTest::qWait(100);
    QMutexLocker lock(&g_lock);
    QList<QPair<int, QString>> places;
    for (auto it = g_byPlace.cbegin(); it != g_byPlace.cend(); ++it)
        places.append({it.value(), it.key()});
    std::sort(places.begin(), places.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList lines;
    for (int i = 0; i < std::min(8, int(places.size())); ++i)
        lines << QStringLiteral("%1 x %2").arg(places[i].first).arg(places[i].second);
    *top = lines.join('\n');
    return g_lines;
}

class ScaledContainer : public CContainerSettingsFormWidget
{
public:
    ScaledContainer() : CContainerSettingsFormWidget(nullptr, kx_app::models::CCallController::getInstance(),
                                                      kx_app::models::CLoginManager::getInstance(),
                                                      kx_app::models::CKXSdkManager::m_pInstance) {}

protected:
    QRect availableScreenGeometry() const override { return QRect(0, 0, 1600, 900); }
};

} // namespace

class TstQuietLogs : public QObject
{
    Q_OBJECT
    ScaledWindow *m_window = nullptr;

private slots:
    void initTestCase()
    {
        initStores("[Config]\nRenderMode=sdk\n");
        QVERIFY(startEngineSignedIn());
        m_window = new ScaledWindow(1.0);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        cc()->joinConf("1000001", "Demo User", QString(), 0, 1);
        QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::Connected, 30000);
        QVERIFY(kxsim_wait_idle(20000));
        // What joining logs is not part of the quiet minute.
        QTest::qWait(2000);
        g_previous = qInstallMessageHandler(countingHandler);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previous);
        endCall();
        delete m_window;
        lm()->logout();
        kxsim_wait_idle(5000);
    }

    // An idle call: the clock, the quality and statistics events and the
    // monitors tick, but nothing happens. Bound: 20 lines in 20 s (60 a minute)
    // leaves room for a few state lines while one line per second of any timer
    // (20) plus the rest would already fail.
    void idleCall()
    {
        QString top;
        const int lines = countLines(&top);
        qInfo().noquote() << "idle call:" << lines << "lines in" << kWindowMs << "ms";
        QVERIFY2(lines <= 20, qPrintable(QStringLiteral("%1 lines:\n%2").arg(lines).arg(top)));
    }

    // The audio page reads the microphone level five times a second; each
    // read used to write two lines (200 in 20 s). Counting starts once the page
    // is open; the meter adds one pair of lines a minute. Bound: 20 lines in
    // 20 s, as for the idle call: one line per tick of any 1 s timer fails it.
    void audioPageOpen()
    {
        ScaledContainer container;
        container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&container));
        container.setCurrentPage(CSettingsForm::Audio);
        QString top;
        const int lines = countLines(&top);
        qInfo().noquote() << "audio page:" << lines << "lines in" << kWindowMs << "ms";
        QVERIFY2(lines <= 20, qPrintable(QStringLiteral("%1 lines:\n%2").arg(lines).arg(top)));
        container.close();
    }
};

QTEST_MAIN(TstQuietLogs)
#include "tst_quiet_logs.moc"
