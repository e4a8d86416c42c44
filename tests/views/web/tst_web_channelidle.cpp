// A web channel whose page has gone idle: its publisher stops waking the GUI
// thread, while property changes and signals still reach the page. Runs the
// real web engine under the test's X server with a page of its own (the
// channel's script inlined), no server.

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include "views/webengine/webchannelquiet.h"
#include "webfixture.h"

using kx_app::views::keepWebChannelQuietWhenIdle;
using webtest::runJs;

namespace {

constexpr int kWaitMs = 30000;

// A published object with a notifiable property and a plain signal.
class Probe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
public:
    QString value() const { return m_value; }
    void setValue(const QString &v)
    {
        if (v == m_value)
            return;
        m_value = v;
        emit valueChanged();
    }

signals:
    void valueChanged();
    void pinged(int n);

private:
    QString m_value = QStringLiteral("first");
};

QObject *publisherOf(QWebChannel *channel)
{
    for (QObject *child : channel->children())
        if (qstrcmp(child->metaObject()->className(), "QMetaObjectPublisher") == 0)
            return child;
    return nullptr;
}

int timersOf(QObject *o)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(o).size();
}

} // namespace

class TestWebChannelIdle : public QObject
{
    Q_OBJECT

private:
    QWebEngineView *m_view = nullptr;
    QWebChannel *m_channel = nullptr;
    Probe *m_probe = nullptr;

    QWebEnginePage *page() { return m_view->page(); }

    // A page that keeps what it last saw of the probe in window.seen.
    void load(bool quiet)
    {
        delete m_view;
        m_view = new QWebEngineView;
        m_view->resize(320, 200);
        m_probe = new Probe;
        m_probe->setParent(m_view);
        m_channel = new QWebChannel(m_view->page());
        m_channel->registerObject(QStringLiteral("probe"), m_probe);
        m_view->page()->setWebChannel(m_channel);
        if (quiet)
            QVERIFY(keepWebChannelQuietWhenIdle(m_channel));

        QFile script(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QString html = QStringLiteral(
            "<html><body><script>%1</script><script>"
            "window.seen = {ready: false, value: '', pings: []};"
            "new QWebChannel(qt.webChannelTransport, function (ch) {"
            "  var p = ch.objects.probe;"
            "  window.seen.value = p.value;"
            "  p.valueChanged.connect(function () { window.seen.value = p.value; });"
            "  p.pinged.connect(function (n) { window.seen.pings.push(n); });"
            "  window.seen.ready = true;"
            "});"
            "</script></body></html>").arg(QString::fromUtf8(script.readAll()));
        QSignalSpy loaded(m_view, &QWebEngineView::loadFinished);
        m_view->setHtml(html, QUrl(QStringLiteral("qrc:/channelidle/")));
        m_view->show();
        QVERIFY(loaded.count() > 0 || loaded.wait(kWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(runJs(page(), "window.seen && window.seen.ready").toBool(), kWaitMs);
        QVERIFY(publisherOf(m_channel));
    }

private slots:
    void cleanup()
    {
        delete m_view;
        m_view = nullptr;
    }

    // Without the watch the publisher keeps a repeating timer once the page is
    // idle: what the watch is there to stop (if Qt stops it by itself one day,
    // this says so and the watch can go).
    void unwatchedChannelKeepsTicking()
    {
        load(false);
        QTRY_VERIFY_WITH_TIMEOUT(timersOf(publisherOf(m_channel)) > 0, kWaitMs);
    }

    // Watched, the timer goes once the page is idle and stays gone after each
    // kind of traffic; every change and signal reaches the page.
    void idleAfterTraffic_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("pings");
        QTest::newRow("nothing") << QStringList() << 0;
        QTest::newRow("one property change") << QStringList{"second"} << 0;
        QTest::newRow("changes in a row, last one wins") << QStringList{"a", "b", "c"} << 0;
        QTest::newRow("signals only") << QStringList() << 3;
        QTest::newRow("change and signals") << QStringList{"mixed"} << 2;
    }

    void idleAfterTraffic()
    {
        QFETCH(QStringList, values);
        QFETCH(int, pings);
        load(true);
        QObject *publisher = publisherOf(m_channel);
        QTRY_COMPARE_WITH_TIMEOUT(timersOf(publisher), 0, kWaitMs);
        QCOMPARE(runJs(page(), "window.seen.value").toString(), QStringLiteral("first"));

        for (const QString &v : values)
            m_probe->setValue(v);
        for (int i = 1; i <= pings; ++i)
            emit m_probe->pinged(i);

        const QString expectedValue = values.isEmpty() ? QStringLiteral("first") : values.last();
        QTRY_COMPARE_WITH_TIMEOUT(runJs(page(), "window.seen.value").toString(), expectedValue, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(runJs(page(), "window.seen.pings.length").toInt(), pings, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(timersOf(publisher), 0, kWaitMs);
        QVERIFY(!m_channel->blockUpdates());

        // A second round after the quiet spell still gets through.
        m_probe->setValue(QStringLiteral("later"));
        QTRY_COMPARE_WITH_TIMEOUT(runJs(page(), "window.seen.value").toString(), QStringLiteral("later"), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(timersOf(publisher), 0, kWaitMs);
    }

    // A channel its owner blocks stays blocked: changes wait for the owner.
    void ownersBlockIsKept()
    {
        load(true);
        QObject *publisher = publisherOf(m_channel);
        QTRY_COMPARE_WITH_TIMEOUT(timersOf(publisher), 0, kWaitMs);
        m_channel->setBlockUpdates(true);
        m_probe->setValue(QStringLiteral("held"));
        QVERIFY(m_channel->blockUpdates());
        QCOMPARE(runJs(page(), "window.seen.value").toString(), QStringLiteral("first"));
        m_channel->setBlockUpdates(false);
        QTRY_COMPARE_WITH_TIMEOUT(runJs(page(), "window.seen.value").toString(), QStringLiteral("held"), kWaitMs);
    }

    void noChannelIsRefused() { QVERIFY(!keepWebChannelQuietWhenIdle(nullptr)); }
};

int main(int argc, char *argv[])
{
    webtest::prepareWebEngine();
    QApplication app(argc, argv);
    TestWebChannelIdle test;
    QTEST_SET_MAIN_SOURCE_PATH
    return webtest::runTests(app, &test, argc, argv);
}
#include "tst_web_channelidle.moc"
