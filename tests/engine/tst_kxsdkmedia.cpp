// Devices, media switches, frames, content sources and diagnostics through the
// adapter, against the simulated engine.

#include <QtTest>
#include <QImage>

#include <functional>
#include <memory>
#include <set>

#include "enginefixture.h"
#include "logcapture.h"

using namespace kx::engine;
using namespace enginetest;
using vymtest::LogCapture;

namespace {

// Several tests count on these values. Three sites plus the preview make the four frame keys,
// three sites also fix the number of statistics streams, three buffers per source is the pool that
// must not run dry, and one null source is the gap expected in the content list. Change them
// together with the tests.
const char *kWorld = R"(
[server]
reachable = *
latency_ms = 2
ring_ms = 20

[media]
frame_rate = 30
frame_width = 320
frame_height = 180
pool_per_source = 3
null_sources = 1

[meeting.6001]
name = Media check
sites = 3
site_names = North, East, West
)";

// Calls go through the process-wide reference, as the program's callers do.
kx_app::models::CKXSdkManagerRef adapter()
{
    // Looked up on each call, which lets serverListLogsEachServer restart the engine in mid-test
    // and carry on with the new instance.
    return CKXSdkManager::m_pInstance;
}

} // namespace

// Every test slot and data row runs on a freshly started engine with a new recorder, so counts of
// events begin at zero each time.
class TestKXSdkMedia : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hardCodingMakesSixCalls_data();
    void hardCodingMakesSixCalls();
    void hardCodingReportsRefusal();
    void noiseSuppressionLevels_data();
    void noiseSuppressionLevels();
    void virtualBackgroundReportsAcceptance_data();
    void virtualBackgroundReportsAcceptance();
    void initVirtualBackgroundCallsNothing();
    void frameFormatCalls_data();
    void frameFormatCalls();
    void frameFormatKeepsCallingAfterRefusal();

    void framesArriveKeyedBySite();
    void stalledGuiThreadHoldsNewestFrameOnly();
    void framesNobodyTakesGoBack();

    void devicesAndVolumesRoundTrip();
    void contentSourceListIsLoggedAndReleasedOnce();
    void shareScreenAndPicture();
    void emptyServerList();
    void serverListLogsEachServer();
    void statisticsInCall();
    void networkTestAndFeedback();

private:
    // The two helpers answer with a bool and leave the checking to the caller, because a QVERIFY
    // inside them would return only from the helper.
    bool joinMeeting();
    bool leaveMeeting();

    std::unique_ptr<LogCapture> m_log;
    // Bound to one manager instance, so it is made after the engine starts and dropped before the
    // engine stops.
    std::unique_ptr<Recorder> m_rec;
};

void TestKXSdkMedia::initTestCase()
{
    m_log.reset(new LogCapture);
}

void TestKXSdkMedia::init()
{
    QVERIFY(startEngine("world", kWorld));
    // Needs the live instance, so it follows startEngine(). It is in place before any test acts,
    // so no event caused by a test is missed.
    m_rec.reset(new Recorder(CKXSdkManager::m_pInstance));
    kxsim_journal_clear();
    LogCapture::clear();
}

void TestKXSdkMedia::cleanup()
{
    // Goes first, since stopEngine() destroys the manager the recorder was built on.
    m_rec.reset();
    stopEngine();
}

bool TestKXSdkMedia::joinMeeting()
{
    // True here means only that the request was accepted; the connection itself is reported later
    // by an event.
    if (!adapter()->joinConferenceWithLocation("media.example", 443, "6001", 0,
                                               QStringLiteral("Tester"), ""))
        return false;
    // qWaitFor keeps the event loop running, so the recorder can receive its signals. The layout
    // is awaited as well because framesArriveKeyedBySite reads the last one straight after
    // joining. The test for exactly one connection means the helper suits one join per test.
    return QTest::qWaitFor([this] { return m_rec->count("connected") == 1 && m_rec->count("layout") >= 1; },
                           5000);
}

bool TestKXSdkMedia::leaveMeeting()
{
    // Taken before leaving and compared as ends + 1, so an earlier end event cannot be mistaken
    // for this one.
    const int ends = m_rec->count("end");
    if (!adapter()->leaveConference())
        return false;
    return QTest::qWaitFor([&] { return m_rec->count("end") == ends + 1; }, 5000);
}

void TestKXSdkMedia::hardCodingMakesSixCalls_data()
{
    QTest::addColumn<bool>("encoder");
    QTest::addColumn<bool>("enable");
    // The level expected in the journal: 2 when switched on, 1 when switched off, never 0.
    QTest::addColumn<int>("level");
    QTest::newRow("encoder off") << true << false << 1;
    QTest::newRow("encoder on") << true << true << 2;
    QTest::newRow("decoder off") << false << false << 1;
    QTest::newRow("decoder on") << false << true << 2;
}

void TestKXSdkMedia::hardCodingMakesSixCalls()
{
    QFETCH(bool, encoder);
    QFETCH(bool, enable);
    QFETCH(int, level);

    const bool ok = encoder ? adapter()->enableHardEncoder(enable) : adapter()->enableHardDecoder(enable);
    QVERIFY(ok);
    // The journal uses the engine's names, enableHardwareEncoding and enableHardwareDecoding, and
    // not those of the wrappers.
    const QStringList calls = journalOf(encoder ? "enableHardwareEncoding" : "enableHardwareDecoding");
    QCOMPARE(calls.size(), 6);
    // Kind is the outer loop and codec the inner one, so entry i has kind i / 2 + 1 and codec i %
    // 2 + 1. Entry 3, for example, is kind 2 with codec 2, and with level 2 its text must end in
    // "(kind=2, codec=2, level=2)".
    const int pairs[6][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
    for (int i = 0; i < 6; ++i) {
        const QString want =
            QStringLiteral("(kind=%1, codec=%2, level=%3)").arg(pairs[i][0]).arg(pairs[i][1]).arg(level);
        QVERIFY2(calls.at(i).endsWith(want), qPrintable(calls.at(i) + " vs " + want));
    }
    // Catches a wrapper that drives the other direction, or both of them.
    QVERIFY(journalOf(encoder ? "enableHardwareDecoding" : "enableHardwareEncoding").isEmpty());
}

void TestKXSdkMedia::hardCodingReportsRefusal()
{
    kxsim_force_result("enableHardwareEncoding", 7);
    // All six calls are refused. Each logs its own warning, yet the caller gets a single false and
    // the log still closes with "done".
    QCOMPARE(adapter()->enableHardEncoder(false), false);
    QCOMPARE(journalOf("enableHardwareEncoding").size(), 6);  // all six still made
    QCOMPARE(LogCapture::count(QtWarningMsg, "Failed, rst: 7"), 6);
    QCOMPARE(LogCapture::messagesOf("CKXSdkManager::enableHardEncoder").last(), QStringLiteral("done"));
}

void TestKXSdkMedia::noiseSuppressionLevels_data()
{
    QTest::addColumn<bool>("enable");
    QTest::addColumn<int>("level");
    // Off is level 0 here, unlike the hardware coding switches, whose off level is 1.
    QTest::newRow("on") << true << 2;
    QTest::newRow("off") << false << 0;
}

void TestKXSdkMedia::noiseSuppressionLevels()
{
    QFETCH(bool, enable);
    QFETCH(int, level);
    QVERIFY(adapter()->enableNoiseSuppression(enable));
    const QStringList calls = journalOf("enableNoiseSuppression");
    QCOMPARE(calls.size(), 1);
    // Only the level is checked, so other arguments of the call may change freely.
    QVERIFY2(calls.at(0).contains(QStringLiteral("level=%1").arg(level)), qPrintable(calls.at(0)));
}

void TestKXSdkMedia::virtualBackgroundReportsAcceptance_data()
{
    QTest::addColumn<bool>("aiModule");
    QTest::addColumn<bool>("pictureExists");
    QTest::addColumn<bool>("accepted");
    // Acceptance takes both conditions: the module has been loaded and the picture file exists.
    // The other two rows each remove one of them.
    QTest::newRow("module loaded, picture there") << true << true << true;
    QTest::newRow("module loaded, picture missing") << true << false << false;
    QTest::newRow("no module") << false << true << false;
}

void TestKXSdkMedia::virtualBackgroundReportsAcceptance()
{
    QFETCH(bool, aiModule);
    QFETCH(bool, pictureExists);
    QFETCH(bool, accepted);

    // Success means the engine accepted (result 0), as for every other switch.
    const QString picture = vymtest::testRoot() + (pictureExists ? "/bg.png" : "/missing.png");
    // A real picture is written only for the rows that need one; the refused row relies on
    // missing.png never being created.
    if (pictureExists)
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(picture));
    if (aiModule)
        QVERIFY(adapter()->loadAIModule("ai/module"));
    // Drops what loading the module logged, so the counts below belong to enableVirtualBackground
    // alone.
    LogCapture::clear();
    QCOMPARE(adapter()->enableVirtualBackground(picture.toLocal8Bit().constData()), accepted);
    // One engine call gives at most one failure line: none when accepted, one when refused.
    QCOMPARE(LogCapture::count(QtWarningMsg, "Failed, rst:"), accepted ? 0 : 1);
    QCOMPARE(LogCapture::messagesOf("CKXSdkManager::enableVirtualBackground").last(),
             QStringLiteral("done"));
}

void TestKXSdkMedia::initVirtualBackgroundCallsNothing()
{
    // The wrapper answers true on its own. The empty journal shows that the engine was not asked,
    // so this result says nothing about whether the files named exist.
    QVERIFY(adapter()->initVirtualBackground("bg.png", "m/dnc_sinet.mnn", "m/fd.pb", "m/fd.pbtxt"));
    QVERIFY(journal().isEmpty());
}

void TestKXSdkMedia::frameFormatCalls_data()
{
    QTest::addColumn<bool>("bgra");
    // The number that must appear as pix_fmt in each of the three calls.
    QTest::addColumn<int>("pixFmt");
    QTest::newRow("BGRA32") << true << 13;
    QTest::newRow("YUV420P") << false << 1;
}

void TestKXSdkMedia::frameFormatCalls()
{
    QFETCH(bool, bgra);
    QFETCH(int, pixFmt);
    QVERIFY(bgra ? adapter()->enableBGRA32VideoRender() : adapter()->enableYUV420PVideoRender());
    const QStringList calls = journalOf("setVideoFrameFormat");
    QCOMPARE(calls.size(), 3);
    // The first and last parts of each entry are checked and whatever stands between them is left
    // open. For YUV420P the ending is ", value1=1, value2=1, value3=1, pix_fmt=1)".
    const QString tail = QStringLiteral(", value1=1, value2=1, value3=1, pix_fmt=%1)").arg(pixFmt);
    // The three calls have a fixed order, which the failure messages name as remote video, local
    // video and content.
    QVERIFY2(calls.at(0).startsWith("setVideoFrameFormat(stream=1, remote=1") && calls.at(0).endsWith(tail),
             qPrintable(calls.at(0)));
    QVERIFY2(calls.at(1).startsWith("setVideoFrameFormat(stream=1, remote=0") && calls.at(1).endsWith(tail),
             qPrintable(calls.at(1)));
    QVERIFY2(calls.at(2).startsWith("setVideoFrameFormat(stream=2, remote=1") && calls.at(2).endsWith(tail),
             qPrintable(calls.at(2)));
}

void TestKXSdkMedia::frameFormatKeepsCallingAfterRefusal()
{
    // Only the second call (local video) is refused.
    kxsim_force_result("setVideoFrameFormat(stream=1, remote=0", 7);
    // The forced result was given as the beginning of a journal entry, so it hits only the call
    // with stream=1 and remote=0. The third call succeeds after it, and the answer must still be
    // false: one refusal is enough to decide the result.
    QCOMPARE(adapter()->enableYUV420PVideoRender(), false);
    const QStringList calls = journalOf("setVideoFrameFormat");
    QCOMPARE(calls.size(), 3);
    QVERIFY(calls.at(2).startsWith("setVideoFrameFormat(stream=2, remote=1"));
    const QStringList lines = LogCapture::messagesOf("CKXSdkManager::enableYUV420PVideoRender");
    QCOMPARE(lines, (QStringList{"", "KX_STREAM_VIDEO local Failed, rst: 7", "done"}));
    // Refusals of the frame format are information, not warnings.
    QCOMPARE(LogCapture::count(QtWarningMsg, "Failed"), 0);

    // Lifts the narrow rule before the broad one is set, so the second half depends on a single
    // rule that refuses all three calls. The journal is not emptied, which does no harm, as only
    // the log is compared from here on.
    kxsim_clear_forced_results();
    kxsim_force_result("setVideoFrameFormat", 7);
    LogCapture::clear();
    QCOMPARE(adapter()->enableBGRA32VideoRender(), false);
    QCOMPARE(LogCapture::messagesOf("CKXSdkManager::enableBGRA32VideoRender"),
             (QStringList{"", "KX_STREAM_VIDEO remote Failed, rst: 7",
                          "KX_STREAM_VIDEO local Failed, rst: 7", "KX_STREAM_CONTENT Failed, rst: 7",
                          "done"}));
}

void TestKXSdkMedia::framesArriveKeyedBySite()
{
    QVERIFY(adapter()->enableBGRA32VideoRender());
    // Adds the local picture, which arrives under its own key next to those of the sites.
    QVERIFY(adapter()->enablePreview(true));
    QMap<int, QImage> firstFrame;
    QSet<int> keys;
    int badSize = 0;
    int frames = 0;
    // Declared after the variables the lambda captures, so it is destroyed first and takes the
    // connection with it while they still exist.
    QObject sink;
    connect(adapter(), &CKXSdkManager::eventDeliverFrame, &sink, [&](KXFrame f) {
        ++frames;
        const int key = kxFrameKey(f);
        keys.insert(key);
        // BGRA32 takes four bytes per pixel with no padding at the row ends: a 320 by 180 picture
        // must bring 320 * 180 * 4 = 230400 bytes.
        if (f.pix_fmt != KX_PIX_FMT_BGRA32 || f.data_size != f.size.width * f.size.height * 4)
            ++badSize;
        // The QImage built on f.data only borrows the engine's buffer. copy() gives it pixels of
        // its own, which must happen before releaseFrame() hands the buffer back.
        if (!firstFrame.contains(key) && f.data)
            firstFrame.insert(key, QImage(f.data, f.size.width, f.size.height, f.size.width * 4,
                                          QImage::Format_RGB32)
                                       .copy());
        // Every frame goes back, whether or not it was kept. Holding on to them would use up the
        // three buffers each source has.
        adapter()->releaseFrame(f);
    });

    QVERIFY(joinMeeting());
    std::set<int> siteIds;
    const KXLayoutIndication layout = m_rec->layouts.last();
    // The local site is skipped, because its picture is expected under KX_FRAME_KEY_PREVIEW and
    // not under a device id.
    for (unsigned i = 0; i < layout.sites_size; ++i)
        if (!layout.sites[i].is_local)
            siteIds.insert(int(layout.sites[i].device_id));
    QCOMPARE(int(siteIds.size()), 3);
    // Three remote sites plus the preview. The macro runs the event loop while it waits, which is
    // what lets the sink receive frames at all.
    QTRY_VERIFY_WITH_TIMEOUT(keys.size() == 4, 10000);
    for (int id : siteIds)
        QVERIFY2(keys.contains(id), qPrintable(QString::number(id)));
    QVERIFY(keys.contains(KX_FRAME_KEY_PREVIEW));
    QCOMPARE(badSize, 0);
    QCOMPARE(LogCapture::linesOf("CKXSdkManager::releaseFrame").size(), 0);  // silent on success

    // Saves one picture per key for looking at; whether saving works has no effect on the test.
    for (auto it = firstFrame.cbegin(); it != firstFrame.cend(); ++it)
        it.value().save(vymtest::screenshotDir() + QStringLiteral("/engine_frame_%1.png").arg(it.key()));

    // The order gives every buffer a way home: leaving ends the call, waitIdle() lets the engine
    // finish, and processEvents() passes frames still queued to the sink, which releases them.
    // Only then can the number lent out fall to 0.
    QVERIFY(leaveMeeting());
    QVERIFY(waitIdle());
    QCoreApplication::processEvents();
    QTRY_COMPARE(kxsim_outstanding_frames(), 0);
    QVERIFY(frames > 0);
}

void TestKXSdkMedia::stalledGuiThreadHoldsNewestFrameOnly()
{
    QVERIFY(adapter()->enableYUV420PVideoRender());
    QObject sink;
    int frames = 0;
    connect(adapter(), &CKXSdkManager::eventDeliverFrame, &sink, [&](KXFrame f) {
        ++frames;
        adapter()->releaseFrame(f);
    });
    QVERIFY(joinMeeting());
    // Makes sure frames really flow before the stall begins.
    QTRY_VERIFY(frames > 0);

    // The GUI thread stops taking frames while the engine goes on delivering.
    adapter()->resetFrameRelayStats();
    // The counter keeps running across the test, so the loop measures 30 further frames from this
    // reading.
    const long long before = kxsim_delivered_frames();
    QElapsedTimer guard;
    guard.start();
    // A plain sleep is essential: QTRY_VERIFY or qWaitFor would process events and so take the
    // frames. The 20 second limit ends the loop if delivery stops, and the check after it then
    // reports the failure.
    while (kxsim_delivered_frames() < before + 30 && guard.elapsed() < 20000)
        QThread::msleep(5);  // no event processing here
    QVERIFY(kxsim_delivered_frames() >= before + 30);

    // Read before the event loop runs again, so the numbers describe the stall alone, counted from
    // the reset above.
    const CKXSdkManager::FrameRelayStats stalled = adapter()->frameRelayStats();
    // Three sites and the local preview: never more than one frame each.
    QVERIFY2(stalled.peakParked <= 4, qPrintable(QString::number(stalled.peakParked)));
    // Thirty deliveries cannot all stay in at most four places, so older frames must have been
    // replaced by newer ones.
    QVERIFY(stalled.superseded > 0);
    // Engine buffers lent out: one parked per source, plus at most the one the
    // media thread is handing over right now; none piling up.
    QVERIFY2(kxsim_outstanding_frames() <= 5, qPrintable(QString::number(kxsim_outstanding_frames())));

    // Waiting for the end event runs the loop again, and the parked frames then reach the sink and
    // are released.
    QVERIFY(leaveMeeting());
    QVERIFY(waitIdle());
    QCoreApplication::processEvents();
    QTRY_COMPARE(kxsim_outstanding_frames(), 0);
}

void TestKXSdkMedia::framesNobodyTakesGoBack()
{
    // No receiver connected to the frame signal: the engine must not run dry.
    QVERIFY(adapter()->enableBGRA32VideoRender());
    QVERIFY(joinMeeting());
    const long long before = kxsim_delivered_frames();
    // Four sources with three buffers each make 12, so more than 40 further deliveries are
    // possible only if buffers keep coming back without a receiver.
    QTRY_VERIFY(kxsim_delivered_frames() > before + 40);  // far beyond 3 buffers per source
    // Frames did pass through the relay, so the buffers were returned from there and not held back
    // earlier.
    QVERIFY(adapter()->frameRelayStats().relayed > 0);
    QVERIFY(leaveMeeting());
    QVERIFY(waitIdle());
    QTRY_COMPARE(kxsim_outstanding_frames(), 0);
}

void TestKXSdkMedia::devicesAndVolumesRoundTrip()
{
    const std::vector<KXDevice> mics = adapter()->getDevices(KX_DEVICE_MIC);
    const std::vector<KXDevice> speakers = adapter()->getDevices(KX_DEVICE_SPEAKER);
    std::vector<KXDevice> cameras = adapter()->getDevices(KX_DEVICE_CAMERA);
    QVERIFY(!mics.empty() && !speakers.empty() && !cameras.empty());
    const KXDevice current = adapter()->getDevice(KX_DEVICE_CAMERA);
    // At the start the first camera in the list is the current one.
    QCOMPARE(current.id, cameras.front().id);

    QCOMPARE(kxsim_inject("deviceAdded", "type=2;name=USB Camera"), 0);
    // The signal reaches this thread through the event loop, so the count has to be waited for
    // even though the injection was accepted.
    QTRY_COMPARE(m_rec->count("deviceAdded"), 1);
    const KXDevice plugged = m_rec->devices.last();
    QCOMPARE(plugged.name, std::string("USB Camera"));
    cameras = adapter()->getDevices(KX_DEVICE_CAMERA);
    // The camera present from the start and the one just plugged in.
    QCOMPARE(cameras.size(), size_t(2));

    // The result of the switch is seen through the currentDevice event and by reading the device
    // back, which must agree.
    adapter()->setDevice(KX_DEVICE_CAMERA, plugged.id);
    QTRY_COMPARE(m_rec->count("currentDevice"), 1);
    QCOMPARE(m_rec->devices.last().id, plugged.id);
    QCOMPARE(adapter()->getDevice(KX_DEVICE_CAMERA).id, plugged.id);

    KXVolume vol;
    // 0.25 has an exact binary form, so it comes back unchanged and prints as "0.25" in the log
    // line below.
    vol.volume = 0.25f;
    QVERIFY(adapter()->setVolume(KX_DEVICE_SPEAKER, vol));
    QTRY_VERIFY(m_rec->count("volume") >= 1);
    QCOMPARE(m_rec->volumeTypes.last(), KX_DEVICE_SPEAKER);
    QCOMPARE(m_rec->volumes.last().volume, 0.25f);
    QCOMPARE(adapter()->getVolume(KX_DEVICE_SPEAKER).volume, 0.25f);
    QVERIFY(LogCapture::messagesOf("CKXSdkManager::getVolume").contains("mute, volume: 0 0.25"));

    // The device removed is the one in use, so two events are due: its removal, and a second
    // change of the current device.
    QCOMPARE(kxsim_inject("deviceRemoved", QByteArray("type=2;id=" + QByteArray::number(plugged.id)).constData()), 0);
    QTRY_COMPARE(m_rec->count("deviceRemoved"), 1);
    QTRY_COMPARE(m_rec->count("currentDevice"), 2);  // back to the remaining camera
    QVERIFY(m_rec->allOnGuiThread());
}

void TestKXSdkMedia::contentSourceListIsLoggedAndReleasedOnce()
{
    // The list belongs to the engine and must be given back with releaseContentSourceList(), after
    // which neither it nor its entries may be used.
    KXContentSourceList *list = adapter()->getContentSourceList();
    QVERIFY(list);
    QVERIFY(!list->empty());
    const size_t count = list->size();
    int nonNull = 0;
    // Entries can be null, so each pointer is tested before use.
    for (KXContentSourceInfo *info : *list)
        nonNull += info ? 1 : 0;
    QCOMPARE(int(count) - nonNull, 1);  // the world leaves one empty place
    const QStringList lines = LogCapture::messagesOf("CKXSdkManager::getContentSourceList");
    // One line for each real entry and none for the null one, while the closing "size:" line
    // counts every place. A list of 4 with one gap would give three entry lines and "size:  4".
    QCOMPARE(lines.filter(QRegularExpression("^ContentSourceInfo \\d+ type:")).size(), nonNull);
    QCOMPARE(lines.last(), QStringLiteral("size:  %1").arg(count));

    adapter()->releaseContentSourceList(list);
    const QStringList releases = journalOf("releaseContentSourceList");
    // One list fetched, one handed back: the wrapper must not release it a second time or fetch
    // another just for logging.
    QCOMPARE(releases.size(), 1);
    QCOMPARE(journalOf("getContentSourceList").size(), 1);
}

void TestKXSdkMedia::shareScreenAndPicture()
{
    QVERIFY(joinMeeting());
    KXContentSourceList *list = adapter()->getContentSourceList();
    QVERIFY(list);
    KXContentSourceInfo screen;
    for (KXContentSourceInfo *info : *list)
        if (info && info->type == 0) {
            // Copies the record itself and not the pointer, because the list is released before
            // the copy is used.
            screen = *info;  // the chooser copies what it keeps
            break;
        }
    adapter()->releaseContentSourceList(list);  // handed back before the user chooses
    QCOMPARE(screen.type, 0);

    // Filled by the adapter within the 224 by 144 limit, then returned through its own release
    // call.
    KXBitmap bitmap;
    QVERIFY(adapter()->getContentSourceBitmap(screen, 0, 224, 144, bitmap));
    QVERIFY(bitmap.data && bitmap.width > 0 && bitmap.width <= 224 && bitmap.height <= 144);
    adapter()->releaseContentSourceBitmap(bitmap);
    // Filled on registering and passed back on unregistering, so the same object has to serve both
    // calls. The container is merely a non-null number here, as no window exists.
    KXThumbnail thumb;
    QVERIFY(adapter()->registerContentSourceThumbnailContainer(screen, reinterpret_cast<void *>(0x42),
                                                               0, 0, 112, 72, thumb));
    QVERIFY(adapter()->unregisterContentSourceThumbnailContainer(thumb));

    QVERIFY(adapter()->enableContentAudio(true));
    QVERIFY(adapter()->contentAudioEnabled());
    QVERIFY(adapter()->setLocalContentSource(screen));
    // (the call announced the conference's content modes when it connected)
    const int announced = m_rec->count("content");
    QVERIFY(adapter()->sendContent());
    // Waiting for exactly one more event ties it to sendContent() and leaves out what was
    // announced on connecting.
    QTRY_COMPARE(m_rec->count("content"), announced + 1);
    QCOMPARE(m_rec->contents.last().enabled, true);
    QCOMPARE(m_rec->contents.last().dir, 0);
    QVERIFY(adapter()->pauseContent());
    QVERIFY(adapter()->resumeContent());

    // Captured pictures go in as type 3; their stride must cover the width.
    std::vector<unsigned char> pixels(64 * 4 * 32, 0x80);
    // Holds a bare pointer into pixels, which therefore has to outlive each call that uses the
    // picture. A row of 64 pixels at 4 bytes needs a stride of 256.
    KXContentSourceInfo picture;
    picture.type = 3;
    picture.captureSize = KXVideoSize{64, 32};
    picture.stride = 64 * 4;
    picture.data = pixels.data();
    QVERIFY(adapter()->setLocalContentSource(picture));
    // 252 bytes are one pixel short of a 256 byte row, so the engine must refuse the picture, here
    // with result 5.
    picture.stride = 64 * 4 - 4;
    LogCapture::clear();
    QVERIFY(!adapter()->setLocalContentSource(picture));
    QVERIFY(LogCapture::messagesOf("CKXSdkManager::setLocalContentSource").contains("Failed, rst: 5"));

    // Lets the events of pausing and resuming arrive before the next count is taken, so that
    // stopping adds exactly one.
    QVERIFY(waitIdle());
    QCoreApplication::processEvents();
    const int before = m_rec->count("content");  // pause and resume reported too
    QVERIFY(adapter()->stopContent());
    QTRY_COMPARE(m_rec->count("content"), before + 1);
    QCOMPARE(m_rec->contents.last().enabled, false);

    // Whiteboard support is switched on once at engine start-up.
    QVERIFY(adapter()->enableWhiteBoard(true));
    QVERIFY(adapter()->enableWhiteBoardMode(3));
    // Mode 2 travels by sendWhiteBoardWithMode; the journal check below makes sure the plain
    // sendWhiteBoard is not called as well.
    QVERIFY(adapter()->sendWhiteBoard(2));
    // Stopping already brought the count to before + 1, so only a higher number shows that the
    // whiteboard has started.
    QTRY_VERIFY(m_rec->count("content") > before + 1);
    QCOMPARE(m_rec->contents.last().type, 3);
    QVERIFY(adapter()->stopContent());
    QCOMPARE(journalOf("sendWhiteBoardWithMode").size(), 1);
    QCOMPARE(journalOf("sendWhiteBoard").size(), 0);
    QVERIFY(leaveMeeting());
}

void TestKXSdkMedia::emptyServerList()
{
    const std::vector<KXServerInfo> servers = adapter()->getServerList("media.example", 443, 0);
    // The [server] section of this world names no server_list, so an empty result is right, and
    // the log must still close with its size line.
    QVERIFY(servers.empty());
    QCOMPARE(LogCapture::messagesOf("CKXSdkManager::getServerList").last(),
             QStringLiteral("done, servers size: 0"));
}

void TestKXSdkMedia::serverListLogsEachServer()
{
    // A second world needs a fresh engine. The recorder from init() was attached to the manager
    // released here, so this test relies on return values and the log only.
    stopEngine();
    QVERIFY(startEngine("routes", "[server]\nserver_list = route-a.example:5000, route-b.example:5001\n"));
    LogCapture::clear();
    const std::vector<KXServerInfo> servers = adapter()->getServerList("media.example", 443, 0);
    QCOMPARE(servers.size(), size_t(2));
    // Wrapped in QByteArray so that the text is compared, not an address in memory.
    QCOMPARE(QByteArray(servers[1].address), QByteArray("route-b.example"));
    const QStringList lines = LogCapture::messagesOf("CKXSdkManager::getServerList");
    QVERIFY(lines.contains("address: route-a.example , port: 5000"));
    QVERIFY(lines.contains("address: route-b.example , port: 5001"));
    QCOMPARE(lines.last(), QStringLiteral("done, servers size: 2"));
}

void TestKXSdkMedia::statisticsInCall()
{
    QVERIFY(joinMeeting());
    KXStats stats;
    QVERIFY(adapter()->getStats(stats));
    // Two streams plus two for each of the three sites, 8 in all. A different number of sites in
    // the world changes this figure.
    QCOMPARE(stats.count, 2 + 2 * 3);
    // Every entry below count must be filled in; one still typed KX_STREAM_NONE would be a gap.
    for (int i = 0; i < stats.count; ++i)
        QVERIFY(stats.streams[i].type != KX_STREAM_NONE);
    QVERIFY(leaveMeeting());
}

void TestKXSdkMedia::networkTestAndFeedback()
{
    // The calls follow the tool's order of use: set up, bandwidth, start, report, shut down.
    QVERIFY(adapter()->nettoolInit("10.1.2.3", 5060));
    QVERIFY(adapter()->nettoolSetUdpBandwidth(unsigned(adapter()->getBandwidth())));
    QVERIFY(adapter()->nettoolTestStart());
    LogCapture::clear();
    const std::string report = adapter()->nettoolGetReport();
    QVERIFY(!report.empty());
    // Fetching the report logs a single line, unlike wrappers that add a closing "done" line.
    QCOMPARE(LogCapture::linesOf("CKXSdkManager::nettoolGetReport").size(), 1);
    QVERIFY(adapter()->nettoolunInit());

    const KXDiag diag = adapter()->getDiag();
    QVERIFY(LogCapture::messagesOf("CKXSdkManager::getDiag").last().startsWith("done, advice:"));
    Q_UNUSED(diag);
    QVERIFY(!adapter()->getDiagString().empty());

    // The literal is split after \xbc because a hex escape takes in every hex digit that follows,
    // and the "c" of "ckmeldung" would be read as one. The two bytes are the UTF-8 form of a u
    // with umlaut.
    const QString archive = vymtest::testRoot() + QString::fromUtf8("/r\xc3\xbc" "ckmeldung.zip");
    QFile f(archive);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("zip");
    // Closed before the upload, so the bytes are on disk when the engine is given the path.
    f.close();
    QVERIFY(adapter()->uploadFeedbackfile(archive, QString::fromUtf8("ann@example"),
                                          QString::fromUtf8("Bild friert ein \xc3\xa4")));
    // The engine reports progress; without a feedback service (this world has
    // none) it ends saying that nothing was sent, never 100.
    QTRY_COMPARE(m_rec->feedback.value(m_rec->feedback.size() - 1), int(kx::engine::KX_FEEDBACK_NO_SERVICE));
    QVERIFY(!m_rec->feedback.contains(100));
    const QStringList uploads = journalOf("uploadFeedbackfile");
    QCOMPARE(uploads.size(), 1);
    // The whole path must reach the engine with its non-ASCII letter intact, which a wrong text
    // conversion on the way would break.
    QVERIFY2(uploads.at(0).contains(archive), qPrintable(uploads.at(0)));
}

// No display is needed: QImage works without a GUI application, and the core application supplies
// the event loop for signals and waits.
QTEST_GUILESS_MAIN(TestKXSdkMedia)
#include "tst_kxsdkmedia.moc"
