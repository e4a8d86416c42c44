// What the simulated engine gives the panels: queue positions before a
// meeting connects, its recording state and caption from the world file,
// statistics of shared content, and the peer picture of an incoming call.
#include "panelsfixture.h"

#include "views/panels/overlay/messageoverlaywidget.h"

#include <QLabel>

using panelstest::CKXSdkManager;
using namespace kx_app::views;

namespace {

// The world that two of the tests start their engine with. The values of meeting 6002 come back in
// the events: wait_queue = 2 gives the positions 2, 1 and 0, and the caption keys fill the overlay
// that meetingFromWorldFile checks field by field. Change a value here and the numbers there must
// follow.
const char *kWorld = R"(
[server]
reachable = *
latency_ms = 1

[meeting.6002]
name = Lobby check
sites = 1
wait_queue = 2
recording = 1
live = true
caption = Welcome to the lobby check
caption_repetitions = 4
caption_speed = 5
caption_vertical = 80
caption_transparency = 20
caption_font_size = 20
caption_foreground = #ffee00
caption_background = navy
)";

} // namespace

// The tests need different engines, so each starts its own and cleanup() stops it; only the stores
// are set up once for all.
class TstPanelsSim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void meetingFromWorldFile();
    void incomingPeerPicture_data();
    void incomingPeerPicture();
    void sharedContentStatistics();
};

void TstPanelsSim::initTestCase()
{
    panelstest::initStores("[Config]\n");
}

void TstPanelsSim::cleanup()
{
    // Runs after every test function and every data row, even when a check failed and returned
    // early, so the next start finds no engine running.
    enginetest::stopEngine();
}

void TstPanelsSim::meetingFromWorldFile()
{
    QVERIFY(enginetest::startEngine("sim-world", kWorld));
    CKXSdkManager *m = CKXSdkManager::m_pInstance;
    // One list takes the entries of all four handlers, so it records the order between different
    // events and not just that each one came.
    QStringList order;
    kx::engine::KXMessageOverlay caption;
    kx::engine::KXRecordingInfo recording;
    connect(m, &CKXSdkManager::eventWaitQueue, this, [&](int n) { order << QString("queue %1").arg(n); });
    connect(m, &CKXSdkManager::eventCallConnected, this, [&](kx::engine::KXCallInfo) { order << "connected"; });
    connect(m, &CKXSdkManager::eventRecordingIndication, this, [&](kx::engine::KXRecordingInfo r) {
        recording = r;
        order << "recording";
    });
    connect(m, &CKXSdkManager::eventMessageOverlay, this, [&](kx::engine::KXMessageOverlay o) {
        caption = o;
        order << "caption";
    });
    // Joined only after every handler is connected, so that not even the first queue position is
    // missed.
    QVERIFY(m->joinConferenceWithLocation("media.example", 443, "6002", 0, QStringLiteral("Tester"), ""));
    // The caption is the last event expected. Comparing the whole list afterwards also catches an
    // event that came twice or too early.
    QTRY_VERIFY(order.contains("caption"));
    QCOMPARE(order, (QStringList{"queue 2", "queue 1", "queue 0", "connected", "recording", "caption"}));
    QCOMPARE(recording.state, 1);
    QVERIFY(recording.live);
    QVERIFY(caption.enable);
    QCOMPARE(QString::fromStdString(caption.content), QStringLiteral("Welcome to the lobby check"));
    QCOMPARE(caption.displayRepetitions, 4);
    QCOMPARE(caption.displaySpeed, 5);
    QCOMPARE(caption.verticalBorder, 80);
    QCOMPARE(caption.transparency, 20);
    QCOMPARE(caption.fontSize, 20);
    // Colours travel as the text written in the world file, by number or by name; QColor reads
    // both forms further down.
    QCOMPARE(QString::fromStdString(caption.foregroundColor), QStringLiteral("#ffee00"));
    QCOMPARE(QString::fromStdString(caption.backgroundColor), QStringLiteral("navy"));

    // Configured as the layouts configure it.
    QWidget video;
    video.setGeometry(50, 50, 800, 450);
    CMessageOverlayWidget band;
    band.setAttachedWidget(&video);
    band.setContent(QString::fromStdString(caption.content));
    band.setForegroundColor(QColor(QString::fromStdString(caption.foregroundColor)));
    band.setFontSize(caption.fontSize);
    band.setDisplayRepetitions(caption.displayRepetitions);
    band.setDisplaySpeed(caption.displaySpeed);
    band.setBackgroundColor(QColor(QString::fromStdString(caption.backgroundColor)));
    // The engine speaks of transparency and the band of opacity, so the value is turned round: 100
    // - 20 gives 80 percent, and 80 percent of 255 is the alpha of 204 checked below.
    band.setOpacity(100 - caption.transparency);
    // Turned round in the same way: the border of 80 becomes position 20.
    band.setVerticalPosition(100 - caption.verticalBorder);
    band.startDisplay(true);
    QCOMPARE(band.backgroundAlpha(), 204);
    QCOMPARE(band.verticalPosition(), 20);
    // #ffee00 written in decimal: ff is 255, ee is 238.
    QVERIFY(band.label()->styleSheet().contains("color: rgb(255, 238, 0);"));
    // Nothing has run through yet, so all four repetitions are still to come.
    QCOMPARE(band.remaining(), 4);
}

void TstPanelsSim::incomingPeerPicture_data()
{
    // The arguments are key=value pairs parted by semicolons; an empty url means that no picture
    // event is expected.
    QTest::addColumn<QByteArray>("args");
    QTest::addColumn<QString>("url");
    QTest::newRow("p2p with picture") << QByteArray("p2p=true;peer=Carol;picture=http://127.0.0.1:17802/files/peer.jpg")
                                      << "http://127.0.0.1:17802/files/peer.jpg";
    // Neither the call nor kWorld names a picture for Carol, so none is announced.
    QTest::newRow("p2p without picture in a world file") << QByteArray("p2p=true;peer=Carol") << "";
    // A picture is given here, but the call is no peer call, so it must not be passed on.
    QTest::newRow("meeting invitation") << QByteArray("number=1000001;picture=http://x/y.jpg") << "";
}

void TstPanelsSim::incomingPeerPicture()
{
    QFETCH(QByteArray, args);
    QFETCH(QString, url);
    QVERIFY(enginetest::startEngine("sim-world", kWorld));
    CKXSdkManager *m = CKXSdkManager::m_pInstance;
    QStringList urls;
    int rings = 0;
    connect(m, &CKXSdkManager::eventPeerImageUrl, this, [&](std::string u) { urls << QString::fromStdString(u); });
    connect(m, &CKXSdkManager::eventJoinConferenceIndication, this, [&](kx::engine::KXCallInfo) { ++rings; });
    QCOMPARE(kxsim_inject("incomingCall", args.constData()), 0);
    QVERIFY(enginetest::waitIdle());
    // Every row has to ring exactly once. This proves that the call arrived, so an empty list of
    // pictures means "no picture" and not "no call".
    QTRY_COMPARE(rings, 1);
    QCOMPARE(urls, url.isEmpty() ? QStringList() : QStringList{url});
}

void TstPanelsSim::sharedContentStatistics()
{
    QVERIFY(panelstest::startEngine(true));
    CKXSdkManager *m = CKXSdkManager::m_pInstance;
    kx::engine::KXStats stats;
    QVERIFY(m->getStats(stats));
    // The count before the share doubles as the index of the stream that the share appends: with
    // six streams, 0 to 5, the new one is streams[6].
    const int plain = stats.count;
    QCOMPARE(plain, 6);
    QCOMPARE(kxsim_inject("remoteContentStart", nullptr), 0);
    QVERIFY(enginetest::waitIdle());
    QVERIFY(m->getStats(stats));
    QCOMPARE(stats.count, plain + 1);
    const kx::engine::KXStreamStats &s = stats.streams[plain];
    // Type 2 with direction 1 is shared content being received, sent here at 1920 x 1080.
    QCOMPARE(int(s.type), 2);
    QCOMPARE(s.dir, 1);
    QCOMPARE(s.width, 1920);
    QCOMPARE(s.height, 1080);
    // These values are measured, so only their being above zero is checked.
    QVERIFY(s.lineRate > 0 && s.delay > 0 && s.jitter > 0);
}

QTEST_MAIN(TstPanelsSim)
#include "tst_panels_sim.moc"
