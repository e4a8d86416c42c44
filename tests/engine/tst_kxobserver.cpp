// The engine event observer on its own: what each handler logs and emits, that
// emitted data outlives the engine's, and the frame hand-over to the GUI thread.

#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "engine/kxbounds.h"
#include "engine/kxsdkeventobserver.h"
#include "logcapture.h"

using namespace kx::engine;
using kx_app::models::CKXFrameRelay;
using kx_app::models::CKXSdkEventObserver;
using vymtest::LogCapture;

using Invoke = std::function<void(CKXSdkEventObserver *)>;
using Check = std::function<void(const QList<QVariant> &)>;
// QTest stores column values as metatypes, so the two function types need declaring before
// addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(Invoke)
Q_DECLARE_METATYPE(Check)

namespace {

// Runs `fn` on a thread of its own, as the engine does.
void onEngineThread(const std::function<void()> &fn)
{
    // Joining means the handler has returned by the time this does: direct connections have
    // already run, while deliveries to objects of the test's thread still wait for its event loop.
    std::thread t(fn);
    t.join();
}

// Stands in for the frame releaser and keeps a copy of each frame handed back. Tests pass it with
// std::ref, since std::function would otherwise store its own copy and the sink they inspect would
// stay empty.
struct FrameSink
{
    QList<KXFrame> released;
    void operator()(KXFrame &f) { released.append(f); }
};

// Builds a frame over the caller's buffer. The frame only points into it, so the buffer must
// outlive the frame and must not be resized while the frame is in use.
KXFrame makeFrame(int deviceId, bool remote, _KX_PIX_FMT fmt, int w, int h,
                  std::vector<unsigned char> &buffer, int dataSize = -1)
{
    KXFrame f(KX_STREAM_VIDEO, fmt, KXVideoSize{w, h});
    f.is_remote = remote;
    f.device_id = deviceId;
    const qint64 need = kxFrameBytesNeeded(fmt, w, h);
    // When no size can be computed, 16 bytes still give the frame a non-null pointer.
    buffer.assign(size_t(need > 0 ? need : 16), 0x5a);
    f.data = buffer.data();
    // A negative dataSize selects the real buffer size, so a frame whose data_size is itself
    // negative cannot be made here; unreadableFramesAreDroppedAndReleased builds its frames by
    // hand.
    f.data_size = dataSize >= 0 ? dataSize : int(buffer.size());
    return f;
}

} // namespace

class TestKXObserver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void handlerLogsAndEmitsCopy_data();
    void handlerLogsAndEmitsCopy();
    void callTextFormLeavesOutSecrets();
    void userLineCarriesNoToken();
    void queuedCopiesOutliveEngineData();
    void handlersLeftEmptyDoNothing();
    void layoutSiteCountIsClamped();
    void castsToHandlerInterface();
    void statsCountIsClamped_data();
    void statsCountIsClamped();

    void framesReachGuiThreadWithoutLog();
    void newerFrameReplacesParkedOne();
    void unreadableFramesAreDroppedAndReleased_data();
    void unreadableFramesAreDroppedAndReleased();
    void callEndReleasesParkedFrames();

private:
    std::unique_ptr<LogCapture> m_log;  // after QTest's own handler is in place
};

void TestKXObserver::initTestCase()
{
    m_log.reset(new LogCapture);
    // The names carry the full namespace because they must match the parameter types as the signal
    // signatures spell them; QSignalSpy and queued connections look the types up to copy
    // arguments.
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<KXError>("kx::engine::KXError");
    qRegisterMetaType<KXCallInfo>("kx::engine::KXCallInfo");
    qRegisterMetaType<KXLayoutIndication>("kx::engine::KXLayoutIndication");
    qRegisterMetaType<KXFrame>("kx::engine::KXFrame");
    qRegisterMetaType<KXDevice>("kx::engine::KXDevice");
    qRegisterMetaType<KXVolume>("kx::engine::KXVolume");
    qRegisterMetaType<KX_DEVICE_TYPE>("kx::engine::KX_DEVICE_TYPE");
    qRegisterMetaType<KXUserInfo>("kx::engine::KXUserInfo");
}

// QTest runs this before every test function and every data row, so counts of log lines start from
// zero each time.
void TestKXObserver::init()
{
    LogCapture::clear();
}

// Each row names a handler, calls it, and gives the signal it must emit, its first log line and a
// check of the emitted arguments. The signal is given as SIGNAL text so that handlers with
// different signatures fit one table.
void TestKXObserver::handlerLogsAndEmitsCopy_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<Invoke>("invoke");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<Check>("check");

    QTest::newRow("error keeps args")
        << "onError"
        << Invoke([](CKXSdkEventObserver *o) {
               KXError e;
               e.type = 1;
               e.action = "login";
               e.code = 1127;
               e.msg = "two factor";
               e.args = {"x", "138****0000"};
               o->onError(e);
           })
        << QByteArray(SIGNAL(eventError(kx::engine::KXError)))
        << "type: 1 , action: login , code: 1127 , msg: two factor"
        << Check([](const QList<QVariant> &a) {
               const KXError e = a.at(0).value<KXError>();
               QCOMPARE(e.code, 1127);
               QCOMPARE(e.args.size(), size_t(2));
               QCOMPARE(e.args[1], std::string("138****0000"));
           });
    // The handler takes an int but emits a bool: 2 must arrive as true, while the log keeps the
    // raw number.
    QTest::newRow("mic muted 2 is true")
        << "onMicMutedShow" << Invoke([](CKXSdkEventObserver *o) { o->onMicMutedShow(2); })
        << QByteArray(SIGNAL(eventMicMutedShow(bool))) << "mic_muted: 2"
        << Check([](const QList<QVariant> &a) { QCOMPARE(a.at(0).toBool(), true); });
    QTest::newRow("mic muted 0 is false")
        << "onMicMutedShow" << Invoke([](CKXSdkEventObserver *o) { o->onMicMutedShow(0); })
        << QByteArray(SIGNAL(eventMicMutedShow(bool))) << "mic_muted: 0"
        << Check([](const QList<QVariant> &a) { QCOMPARE(a.at(0).toBool(), false); });
    // An empty text still produces both log lines, the first of them blank, and still emits the
    // signal.
    QTest::newRow("empty vote text")
        << "onVoteInvitation"
        << Invoke([](CKXSdkEventObserver *o) {
               KXVoteInfo v;
               o->onVoteInvitation(v);
           })
        << QByteArray(SIGNAL(eventVoteInvitation(QString))) << ""
        << Check([](const QList<QVariant> &a) { QVERIFY(a.at(0).toString().isEmpty()); });
    QTest::newRow("vote text decoded from UTF-8")
        << "onVoteInvitation"
        << Invoke([](CKXSdkEventObserver *o) {
               KXVoteInfo v;
               // The two escaped bytes form a single UTF-8 character. Decoding them as Latin-1
               // would give two characters and fail both the log line and the signal check.
               v.voteText = "Abstimmung \xc3\xbc";
               o->onVoteInvitation(v);
           })
        << QByteArray(SIGNAL(eventVoteInvitation(QString))) << QString::fromUtf8("Abstimmung \xc3\xbc")
        << Check([](const QList<QVariant> &a) {
               QCOMPARE(a.at(0).toString(), QString::fromUtf8("Abstimmung \xc3\xbc"));
           });
    QTest::newRow("volume with device type")
        << "onVolume"
        << Invoke([](CKXSdkEventObserver *o) {
               KXVolume v;
               v.mute = 1;
               v.volume = 0.5f;
               o->onVolume(KX_DEVICE_SPEAKER, v);
           })
        << QByteArray(SIGNAL(eventVolume(kx::engine::KX_DEVICE_TYPE, kx::engine::KXVolume)))
        << "type: 1 , mute: 1 , volume: 0.5"
        << Check([](const QList<QVariant> &a) {
               QCOMPARE(a.at(0).value<KX_DEVICE_TYPE>(), KX_DEVICE_SPEAKER);
               QCOMPARE(a.at(1).value<KXVolume>().volume, 0.5f);
           });
    QTest::newRow("current device with desc")
        << "onCurrentDeviceChanged"
        << Invoke([](CKXSdkEventObserver *o) {
               KXDevice d;
               d.id = 7;
               d.type = KX_DEVICE_CAMERA;
               d.name = "Cam";
               d.desc = "usb";
               o->onCurrentDeviceChanged(d);
           })
        << QByteArray(SIGNAL(eventCurrentDeviceChanged(kx::engine::KXDevice)))
        << "type: 2 , id: 7 , name: Cam , desc: usb"
        << Check([](const QList<QVariant> &a) {
               QCOMPARE(a.at(0).value<KXDevice>().name, std::string("Cam"));
           });
    QTest::newRow("attendance id copied")
        << "onAttendenceCheckIn"
        << Invoke([](CKXSdkEventObserver *o) {
               char *id = qstrdup("chk-42");
               o->onAttendenceCheckIn(id);
               // Overwrites all six characters and then frees them before the check runs, so the
               // signal passes just when it carries a copy of its own.
               std::memset(id, 'X', 6);
               delete[] id;
           })
        << QByteArray(SIGNAL(eventAttendenceCheckIn(std::string))) << "attendance_check_id:  chk-42"
        << Check([](const QList<QVariant> &a) {
               QCOMPARE(a.at(0).value<std::string>(), std::string("chk-42"));
           });
    // Constructing a std::string from a null pointer is undefined, so the handler has to turn null
    // into an empty string before it emits.
    QTest::newRow("null text becomes empty")
        << "onTransferConference"
        << Invoke([](CKXSdkEventObserver *o) { o->onTransferConference(nullptr); })
        << QByteArray(SIGNAL(eventTransferConference(std::string))) << "conference_number: "
        << Check([](const QList<QVariant> &a) {
               QVERIFY(a.at(0).value<std::string>().empty());
           });
}

void TestKXObserver::handlerLogsAndEmitsCopy()
{
    QFETCH(QString, handler);
    QFETCH(Invoke, invoke);
    QFETCH(QByteArray, signal);
    QFETCH(QString, firstLine);
    QFETCH(Check, check);

    CKXSdkEventObserver observer;
    // QSignalSpy connects directly, so it records on the emitting thread and the count is complete
    // after the join, without an event loop.
    QSignalSpy spy(&observer, signal.constData());
    QVERIFY(spy.isValid());
    onEngineThread([&] { invoke(&observer); });

    QCOMPARE(spy.count(), 1);
    // A QCOMPARE failing inside the check returns from that lambda alone; the row is marked as
    // failed, yet the log checks below still run.
    check(spy.at(0));
    const QStringList lines = LogCapture::messagesOf("CKXSdkEventObserver::" + handler);
    QCOMPARE(lines.size(), 2);
    // Trimming drops the padding at the ends, such as the space after a label whose value is
    // empty. Spacing inside the line must match exactly, like the double space in the attendance
    // row.
    QCOMPARE(lines.at(0).trimmed(), firstLine.trimmed());
    QCOMPARE(lines.at(1), QStringLiteral("done"));
}

// Pins the text form of a call record in two steps: the complete line for a default record, then a
// filled one whose password, error message and error arguments must stay out of the log.
void TestKXObserver::callTextFormLeavesOutSecrets()
{
    CKXSdkEventObserver observer;
    KXCallInfo info;
    onEngineThread([&] { observer.onCallEnd(info); });
    QStringList lines = LogCapture::messagesOf("CKXSdkEventObserver::onCallEnd");
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0),
             QStringLiteral("isAudioOnly: 0, contentEnabled: 1, isBigConference: 0, "
                            "isRemoteMuted: 0, peer: , conference_number: , err.type: 5, "
                            "err.action: , err.code: 0, svcCallType: 0, svcCallAction: 0, "
                            "isOnHold: 0"));

    LogCapture::clear();
    info.peer = "Bo";
    info.conference_number = "9001";
    info.password = "meeting-secret";
    info.err.msg = "msg-text";
    info.err.args = {"arg-text"};
    info.err.code = 2015;
    info.isOnHold = true;
    onEngineThread([&] { observer.onCallConnected(info); });
    lines = LogCapture::messagesOf("CKXSdkEventObserver::onCallConnected");
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).contains("peer: Bo, conference_number: 9001"));
    QVERIFY(lines.at(0).contains("err.code: 2015"));
    QVERIFY(lines.at(0).endsWith("isOnHold: 1"));
    // Searches all captured lines, not just those of onCallConnected, so a helper that logged one
    // of these values would be caught too.
    QVERIFY(!LogCapture::anyContains("meeting-secret"));
    QVERIFY(!LogCapture::anyContains("msg-text"));
    QVERIFY(!LogCapture::anyContains("arg-text"));
}

// The token has to reach the signal's receivers unchanged, while the log may show no more of it
// than its length.
void TestKXObserver::userLineCarriesNoToken()
{
    CKXSdkEventObserver observer;
    QSignalSpy spy(&observer, &CKXSdkEventObserver::eventLoginSucceed);
    KXUserInfo user;
    // The largest unsigned 64-bit value: printing it through a signed type would show -1.
    user.userId = 18446744073709551615ull;
    user.username = "ann";
    user.token = "tok-3f9a-SECRET";
    user.extraUserText = "not-for-the-log";
    onEngineThread([&] { observer.onLoginSucceed(user); });

    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<KXUserInfo>().token, std::string("tok-3f9a-SECRET"));
    const QStringList user4log = LogCapture::messagesOf("CKXSdkEventObserver::outputLog4User");
    QCOMPARE(user4log.size(), 1);
    QVERIFY(user4log.at(0).startsWith("userId: 18446744073709551615 , username: ann"));
    // The token set above has 4 + 5 + 6 = 15 characters.
    QVERIFY(user4log.at(0).contains("token length: 15"));
    QVERIFY(user4log.at(0).contains("featureSupport.sitenameIsChangeable false"));
    // The user line is written by outputLog4User under its own name, which leaves the handler
    // itself with the closing line alone.
    QCOMPARE(LogCapture::messagesOf("CKXSdkEventObserver::onLoginSucceed"),
             QStringList{"done"});
    QVERIFY(!LogCapture::anyContains("tok-3f9a-SECRET"));
    QVERIFY(!LogCapture::anyContains("not-for-the-log"));
}

// Shows that the arguments are deep copies: the engine's data is altered and freed before the
// receiver runs, as happens when an engine reuses its buffers after a callback.
void TestKXObserver::queuedCopiesOutliveEngineData()
{
    CKXSdkEventObserver observer;
    QObject receiver;  // lives in the GUI thread: connections below are queued
    std::string url;
    KXLayoutIndication layout;
    KXError error;
    Qt::HANDLE urlThread = nullptr;
    int received = 0;
    connect(&observer, &CKXSdkEventObserver::eventPeerImageUrl, &receiver,
            [&](std::string u) {
                url = u;
                urlThread = QThread::currentThreadId();
                ++received;
            });
    connect(&observer, &CKXSdkEventObserver::eventLayoutIndication, &receiver,
            [&](KXLayoutIndication l) {
                layout = l;
                ++received;
            });
    connect(&observer, &CKXSdkEventObserver::eventError, &receiver, [&](KXError e) {
        error = e;
        ++received;
    });

    onEngineThread([&] {
        char *text = qstrdup("http://127.0.0.1/peer.png");
        observer.onPeerImageUrl(text);
        std::memset(text, 0, std::strlen(text));
        delete[] text;

        auto *l = new KXLayoutIndication;
        l->sites_size = 3;
        l->sites[2].name = "Site C";
        // Index 24 lies beyond the sites_size of 3, so its arrival shows that the whole array is
        // copied and not just the part in use.
        l->sites[24].device_id = 99;
        observer.onLayoutIndication(*l);
        // Changes the name after the handler has returned; a copy sharing this storage would
        // deliver "reused" instead of "Site C".
        l->sites[2].name = "reused";
        delete l;

        auto *e = new KXError;
        e->args = {"a", "b", "c"};
        observer.onError(*e);
        e->args.clear();
        delete e;
    });
    QCOMPARE(received, 0);  // nothing runs inside the engine's stack
    // Runs the event loop until the three queued calls have arrived, each bringing the copy made
    // when its signal was emitted.
    QTRY_COMPARE(received, 3);
    QCOMPARE(url, std::string("http://127.0.0.1/peer.png"));
    QCOMPARE(urlThread, QThread::currentThreadId());
    QCOMPARE(layout.sites_size, 3u);
    QCOMPARE(layout.sites[2].name, std::string("Site C"));
    QCOMPARE(layout.sites[24].device_id, uint64_t(99));
    QCOMPARE(error.args, (std::vector<std::string>{"a", "b", "c"}));
}

void TestKXObserver::handlersLeftEmptyDoNothing()
{
    CKXSdkEventObserver observer;
    QSignalSpy layoutSpy(&observer, &CKXSdkEventObserver::eventLayoutSiteIndication);
    // Calling through the interface pointers takes the virtual dispatch that a caller knowing just
    // the interfaces would get.
    IKXEventCallBack *base = &observer;
    IKXEventHandler *handler = &observer;
    KXSite site;
    onEngineThread([&] {
        handler->onSiteJoined(site);
        handler->onSiteLeft(site);
        base->onFaceInfo("a", "b");
        base->onContentRequestKeyFrame();
        KXCallLog log;
        base->onCallLogUpdated(log);
    });
    QCoreApplication::processEvents();
    QCOMPARE(layoutSpy.count(), 0);
    // The log must be empty altogether: these handlers do not even write the "done" line that the
    // active ones end with.
    QVERIFY(LogCapture::lines().isEmpty());
}

// An oversized site count is cut back and the event still goes out. Receivers can therefore loop
// up to sites_size without leaving the sites array.
void TestKXObserver::layoutSiteCountIsClamped()
{
    CKXSdkEventObserver observer;
    QSignalSpy spy(&observer, &CKXSdkEventObserver::eventLayoutIndication);
    KXLayoutIndication layout;
    layout.sites_size = 4000;
    layout.speaker_index = 70;
    onEngineThread([&] { observer.onLayoutIndication(layout); });
    QCOMPARE(spy.count(), 1);
    const KXLayoutIndication copy = spy.at(0).at(0).value<KXLayoutIndication>();
    QCOMPARE(copy.sites_size, KX_MAX_LAYOUT_SITES);
    // A speaker index out of range becomes -1, meaning no site, and is not moved to the last valid
    // one: 70 would otherwise point at the wrong speaker.
    QCOMPARE(copy.speaker_index, -1);
}

// The count is limited to 0 through 32, and the return value tells whether it had to change: 32
// stays and gives false, 33 becomes 32 and gives true, -5 becomes 0 and gives true.
void TestKXObserver::statsCountIsClamped_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("clamped");
    QTest::addColumn<bool>("changed");
    QTest::newRow("in range") << 8 << 8 << false;
    QTest::newRow("full") << 32 << 32 << false;
    QTest::newRow("too many") << 33 << 32 << true;
    QTest::newRow("single") << 1 << 1 << false;
    QTest::newRow("negative") << -5 << 0 << true;
    QTest::newRow("uninitialised-looking") << 0x7fffffff << 32 << true;
}

void TestKXObserver::statsCountIsClamped()
{
    QFETCH(int, count);
    QFETCH(int, clamped);
    QFETCH(bool, changed);
    KXStats stats;
    stats.count = count;
    QCOMPARE(kx_app::models::clampStatsCount(stats), changed);
    QCOMPARE(stats.count, clamped);
}

void TestKXObserver::castsToHandlerInterface()
{
    CKXSdkEventObserver observer;
    IKXEventHandler *asInterface = &observer;
    // The interface may sit at another address inside the object than the object's own start, so
    // the result is compared with the converted pointer and not with &observer.
    QCOMPARE(observer.qt_metacast("kx::engine::IKXEventHandler"), static_cast<void *>(asInterface));
    QCOMPARE(observer.qt_metacast("kx_app::models::CKXSdkEventObserver"),
             static_cast<void *>(&observer));
    // Counts slots and invokable methods as well as signals, so adding any of these to the
    // observer changes the number, not just a new event.
    QCOMPARE(observer.metaObject()->methodCount() - QObject::staticMetaObject.methodCount(), 46);
}

void TestKXObserver::framesReachGuiThreadWithoutLog()
{
    CKXSdkEventObserver observer;
    FrameSink sink;
    observer.setFrameReleaser(std::ref(sink));
    QList<KXFrame> got;
    QList<Qt::HANDLE> threads;
    connect(&observer, &CKXSdkEventObserver::eventDeliverFrame, &observer, [&](KXFrame f) {
        got.append(f);
        threads.append(QThread::currentThreadId());
    });

    std::vector<unsigned char> b1, b2, b3;
    KXFrame remote = makeFrame(11, true, KX_PIX_FMT_BGRA32, 64, 36, b1);
    // Odd on both sides, so the frame passes just when the size rule and makeFrame agree on how
    // halved chroma planes are rounded.
    KXFrame local = makeFrame(0, false, KX_PIX_FMT_YUV420P, 33, 17, b2);
    KXFrame content = makeFrame(11, true, KX_PIX_FMT_BGRA32, 64, 36, b3);
    // Has the same device_id as the remote frame and differs in stream type. It must get a key of
    // its own, or it would replace the remote frame while both are parked.
    content.stream_type = KX_STREAM_CONTENT;
    onEngineThread([&] {
        observer.onDeliverFrame(remote);
        observer.onDeliverFrame(local);
        observer.onDeliverFrame(content);
    });
    QTRY_COMPARE(got.size(), 3);
    // The silence covers every frame, since a line for each one would flood the log at video rate.
    QVERIFY(LogCapture::lines().isEmpty());
    QCOMPARE(kxFrameKey(got.at(0)), int64_t(11));
    QCOMPARE(kxFrameKey(got.at(1)), int64_t(KX_FRAME_KEY_PREVIEW));
    QCOMPARE(kxFrameKey(got.at(2)), int64_t(KX_FRAME_KEY_CONTENT));
    QCOMPARE(got.at(0).data, b1.data());  // the pixels are lent, not copied
    for (Qt::HANDLE t : threads)
        QCOMPARE(t, QThread::currentThreadId());
    QVERIFY(sink.released.isEmpty());  // delivered frames are the receiver's to release
}

// One frame per source is parked until the GUI thread takes it. A newer frame from the same source
// takes its place, and the older one goes straight back through the releaser, so a slow GUI thread
// holds no more frames than there are sources.
void TestKXObserver::newerFrameReplacesParkedOne()
{
    CKXSdkEventObserver observer;
    FrameSink sink;
    observer.setFrameReleaser(std::ref(sink));
    QList<KXFrame> got;
    connect(&observer, &CKXSdkEventObserver::eventDeliverFrame, &observer,
            [&](KXFrame f) { got.append(f); });

    // The GUI thread does not run while 3 sources deliver 10 frames each.
    std::vector<std::vector<unsigned char>> buffers(30);
    onEngineThread([&] {
        for (int i = 0; i < 10; ++i)
            for (int site = 0; site < 3; ++site) {
                KXFrame f = makeFrame(100 + site, true, KX_PIX_FMT_BGRA32, 16, 16,
                                      buffers[size_t(i * 3 + site)]);
                f.frame_int1 = i;
                observer.onDeliverFrame(f);
            }
    });
    // The event loop has not run yet. The first round parks 3 frames and each of the other 9
    // rounds replaces 3, which gives 3 pending and 27 released.
    QCOMPARE(observer.frameStats().pending, 3);
    QCOMPARE(sink.released.size(), 27);  // the superseded ones went back at once
    QTRY_COMPARE(got.size(), 3);
    for (const KXFrame &f : got)
        QCOMPARE(f.frame_int1, 9);  // only the newest of each source
    const CKXFrameRelay::Stats s = observer.frameStats();
    // The counters must add up: 30 offered are 27 replaced plus 3 taken, with nothing left
    // pending.
    QCOMPARE(s.offered, quint64(30));
    QCOMPARE(s.replaced, quint64(27));
    QCOMPARE(s.taken, quint64(3));
    QCOMPARE(s.peakPending, 3);
    QCOMPARE(s.pending, 0);
}

// Each row spoils one property of a frame. The rows for the missing buffer, the zero width and the
// unknown format declare a size large enough, so that a size check alone cannot be what rejects
// them.
void TestKXObserver::unreadableFramesAreDroppedAndReleased_data()
{
    QTest::addColumn<int>("pixFmt");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("dataSize");
    QTest::addColumn<bool>("nullData");

    QTest::newRow("BGRA one byte short") << 13 << 64 << 36 << 64 * 36 * 4 - 1 << false;
    // 64 * 36 = 2304 bytes cover the luma plane alone; the two chroma planes of 32 by 18 bring the
    // need to 3456.
    QTest::newRow("I420 sized as luma only") << 1 << 64 << 36 << 64 * 36 << false;
    // Rounding down gives chroma planes of 16 by 8 and 561 + 256 = 817 bytes. Rounded up they are
    // 17 by 9 and the frame needs 867, so 817 has to be refused.
    QTest::newRow("I420 odd size, chroma rounded down") << 1 << 33 << 17 << 33 * 17 + 2 * 16 * 8
                                                        << false;
    QTest::newRow("negative data_size") << 13 << 8 << 8 << -1 << false;
    QTest::newRow("no buffer") << 13 << 8 << 8 << 256 << true;
    QTest::newRow("zero width") << 13 << 0 << 8 << 256 << false;
    QTest::newRow("unknown format") << 7 << 8 << 8 << 4096 << false;
    // At four bytes a pixel this needs 40,000,000,000 bytes, more than 32 bits can hold. Computed
    // in an int, the need could wrap to a small number and let the frame through.
    QTest::newRow("absurd size") << 13 << 100000 << 100000 << 1 << false;
}

void TestKXObserver::unreadableFramesAreDroppedAndReleased()
{
    QFETCH(int, pixFmt);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, dataSize);
    QFETCH(bool, nullData);

    CKXSdkEventObserver observer;
    FrameSink sink;
    observer.setFrameReleaser(std::ref(sink));
    QSignalSpy spy(&observer, &CKXSdkEventObserver::eventDeliverFrame);
    // Some rows declare more than these 4096 bytes, which works because the frames must be refused
    // before any pixel is read.
    std::vector<unsigned char> buffer(4096, 0);
    KXFrame f(KX_STREAM_VIDEO, _KX_PIX_FMT(pixFmt), KXVideoSize{width, height});
    f.is_remote = true;
    f.device_id = 5;
    f.data = nullData ? nullptr : buffer.data();
    f.data_size = dataSize;
    // The same bad frame is offered twice, so that releasing and counting can be seen for each
    // frame while the warning appears once.
    onEngineThread([&] {
        observer.onDeliverFrame(f);
        observer.onDeliverFrame(f);
    });
    // Gives a frame that was parked by mistake the chance to be delivered, so the zero below is
    // not just a matter of timing.
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
    // A refused frame still has to go back through the releaser; otherwise its lender would not
    // get the buffer back.
    QCOMPARE(sink.released.size(), 2);
    QCOMPARE(observer.frameStats().rejected, quint64(2));
    // One warning for the first bad frame, not one per frame.
    QCOMPARE(LogCapture::count(QtWarningMsg, "dropped unreadable frame"), 1);
}

// Ending a call hands back the frames still waiting for the GUI thread, so none of them is shown
// after the call is over.
void TestKXObserver::callEndReleasesParkedFrames()
{
    CKXSdkEventObserver observer;
    FrameSink sink;
    observer.setFrameReleaser(std::ref(sink));
    QSignalSpy frames(&observer, &CKXSdkEventObserver::eventDeliverFrame);
    std::vector<unsigned char> b1, b2;
    // Different device ids give the two frames separate keys; with one key the second would
    // replace the first and count as replaced, not flushed.
    KXFrame a = makeFrame(1, true, KX_PIX_FMT_BGRA32, 8, 8, b1);
    KXFrame b = makeFrame(2, true, KX_PIX_FMT_BGRA32, 8, 8, b2);
    KXCallInfo end;
    onEngineThread([&] {
        observer.onDeliverFrame(a);
        observer.onDeliverFrame(b);
        observer.onCallEnd(end);
    });
    // Checked before the event loop runs: both releases happened during onCallEnd on the engine
    // thread, not later on the GUI thread.
    QCOMPARE(sink.released.size(), 2);
    // Runs whatever wake-up the parked frames had queued; it must find nothing left to deliver.
    QCoreApplication::processEvents();
    QCOMPARE(frames.count(), 0);
    QCOMPARE(observer.frameStats().flushed, quint64(2));
}

// A QCoreApplication is enough, as these tests need an event loop but no windows; the GUI thread
// here is simply the main thread.
QTEST_GUILESS_MAIN(TestKXObserver)
#include "tst_kxobserver.moc"
