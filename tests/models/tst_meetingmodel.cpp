// The meeting model hears the engine adapter's in-call events once and passes
// each on as its own signal, repeats included, keeping what the meeting last
// said until the call ends; it hears a new adapter once connected again, and
// never twice the same one.

#include <QtTest>

#include <functional>

#include "engine/kxsdkmanager.h"
#include "models/meetingmodel.h"

using namespace kx::engine;
using kx_app::models::CKXSdkManager;
using kx_app::models::CMeetingModel;

using Emit = std::function<void(CKXSdkManager *)>;
using Check = std::function<bool(const CMeetingModel &)>;
// Both aliases are std::function types, which Qt's meta-type system does not know by itself. The
// declarations let them be table columns: QTest::addColumn and QFETCH in eachEventPassesOnOnce
// work by meta-type and would not compile without them.
Q_DECLARE_METATYPE(Emit)
Q_DECLARE_METATYPE(Check)

namespace {

// Reads the static pointer afresh at each call. Tests release and recreate the adapter, so a
// pointer kept from an earlier call could belong to one already released.
CKXSdkManager *adapter() { return CKXSdkManager::m_pInstance; }

// How many signals of the model's own (not QObject's) went out.
struct AllSignals
{
    explicit AllSignals(CMeetingModel *m)
    {
        const QMetaObject &mo = CMeetingModel::staticMetaObject;
        // Starting at methodOffset() skips what QObject declares, such as destroyed(). The "2" in
        // front is the code the SIGNAL() macro adds, so sigMicMuted(bool) is spied as
        // "2sigMicMuted(bool)". A signal newly added to the model is picked up here without any
        // change.
        for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
            if (mo.method(i).methodType() == QMetaMethod::Signal)
                spies.append(new QSignalSpy(m, QByteArray("2") + mo.method(i).methodSignature()));
    }
    // The spies are made without a parent, so nothing else deletes them.
    ~AllSignals() { qDeleteAll(spies); }
    // Sums over the spies, so a signal sent twice counts as 2, just as two different signals sent
    // once do.
    int total() const
    {
        int n = 0;
        for (const QSignalSpy *s : spies)
            n += s->count();
        return n;
    }
    QList<QSignalSpy *> spies;
};

KXPageInfo page(int current, int count)
{
    KXPageInfo p;
    p.current_page = current;
    p.pages_number = count;
    return p;
}

} // namespace

// QtTest runs the private slots as tests in the order declared, apart from init, cleanup and the
// _data slot, which it calls around them by name. A new test has to be declared here to run at
// all.
class TestMeetingModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void noAdapterNoConnection();
    void eachEventPassesOnOnce_data();
    void eachEventPassesOnOnce();
    void repeatsPassOnAndLastValueIsKept();
    void handlerReadsTheNewValue();
    void callEndResetsTheMeeting();
    void connectingTwiceHearsOnce();
    void newAdapterIsHeardAfterConnectingAgain();
};

// Runs before each test and before each data row, so every row starts with an adapter that no
// earlier model was connected to. If the check fails, QtTest skips the test body.
void TestMeetingModel::init()
{
    CKXSdkManager::initInstance();
    QVERIFY(adapter());
}

// Also runs after a failed test, so the adapter does not carry over into the next one.
void TestMeetingModel::cleanup()
{
    CKXSdkManager::releaseInstance();
}

void TestMeetingModel::noAdapterNoConnection()
{
    // Undoes what init() has just done, so that the model below is built from a null pointer.
    CKXSdkManager::releaseInstance();
    CMeetingModel model(CKXSdkManager::m_pInstance);
    model.connectAdapter();
    QVERIFY(!model.adapterConnected());
    // Made once the adapter exists, the next connect takes.
    CKXSdkManager::initInstance();
    // The model was given null when it was built, so this passes only if connectAdapter() looks up
    // the current adapter itself instead of relying on the constructor's argument.
    model.connectAdapter();
    QVERIFY(model.adapterConnected());
}

// Each row holds a function that emits one adapter event, the text of the one model signal
// expected in answer, and a check of what the model keeps afterwards. An event added to the model
// needs a row here to be covered.
void TestMeetingModel::eachEventPassesOnOnce_data()
{
    QTest::addColumn<Emit>("send");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<Check>("kept");
    // For events where only the passing on is tested; it accepts any state of the model.
    const Check nothingKept = [](const CMeetingModel &) { return true; };

    // The numbers in these rows differ from what an idle model reports: 7 participants cannot be
    // mistaken for the 0 that callEndResetsTheMeeting expects after a call.
    QTest::newRow("participants") << Emit([](CKXSdkManager *a) { emit a->eventParticipant(7); })
                                  << QByteArray(SIGNAL(sigParticipants(int)))
                                  << Check([](const CMeetingModel &m) { return m.participants() == 7; });
    QTest::newRow("on hold") << Emit([](CKXSdkManager *a) { emit a->eventParticipantHold(3); })
                             << QByteArray(SIGNAL(sigParticipantsOnHold(int)))
                             << Check([](const CMeetingModel &m) { return m.participantsOnHold() == 3; });
    QTest::newRow("microphone") << Emit([](CKXSdkManager *a) { emit a->eventMicMutedShow(true); })
                                << QByteArray(SIGNAL(sigMicMuted(bool)))
                                << Check([](const CMeetingModel &m) { return m.micMuted(); });
    // The camera state travels as an int, not a bool. The value 2 proves it: passed through a bool
    // it would arrive as 1 and the check would fail.
    QTest::newRow("camera") << Emit([](CKXSdkManager *a) { emit a->eventVideoMutedShow(2); })
                            << QByteArray(SIGNAL(sigCameraMuted(int)))
                            << Check([](const CMeetingModel &m) { return m.cameraMuted() == 2; });
    // SIGNAL() only makes text, which is matched against the signature moc recorded. The type must
    // therefore be spelt with its full namespace as in the model's declaration, even though this
    // file has a using directive for it.
    QTest::newRow("pages") << Emit([](CKXSdkManager *a) { emit a->eventPageInfo(page(2, 4)); })
                           << QByteArray(SIGNAL(sigPageInfo(kx::engine::KXPageInfo)))
                           << Check([](const CMeetingModel &m) {
                                  return m.pageInfo().current_page == 2 && m.pageInfo().pages_number == 4;
                              });
    QTest::newRow("speaker") << Emit([](CKXSdkManager *a) {
        KXLayoutSpeakerIndication s;
        s.speaker_name = "Ana";
        emit a->eventLayoutSpeakerIndication(s);
    }) << QByteArray(SIGNAL(sigSpeaker(kx::engine::KXLayoutSpeakerIndication)))
                             << Check([](const CMeetingModel &m) { return m.speaker().speaker_name == "Ana"; });
    QTest::newRow("recording") << Emit([](CKXSdkManager *a) {
        KXRecordingInfo r;
        r.state = 1;
        r.live = true;
        emit a->eventRecordingIndication(r);
    }) << QByteArray(SIGNAL(sigRecording(kx::engine::KXRecordingInfo)))
                               << Check([](const CMeetingModel &m) { return m.recording().state == 1 && m.recording().live; });
    QTest::newRow("content") << Emit([](CKXSdkManager *a) {
        KXContentInfo c;
        c.enabled = true;
        c.senderName = "Ben";
        emit a->eventContent(c);
    }) << QByteArray(SIGNAL(sigContent(kx::engine::KXContentInfo)))
                             << Check([](const CMeetingModel &m) { return m.content().enabled && m.content().senderName == "Ben"; });
    QTest::newRow("chat options") << Emit([](CKXSdkManager *a) {
        KXConfChatOptions o;
        o.range = 0;
        emit a->eventInConfChatOptions(o);
    }) << QByteArray(SIGNAL(sigChatOptions(kx::engine::KXConfChatOptions)))
                                  << Check([](const CMeetingModel &m) { return m.chatOptions().range == 0; });
    // Checks the flag together with the content, since hasConferenceInfo() is what tells a
    // received name from an empty start value.
    QTest::newRow("meeting information") << Emit([](CKXSdkManager *a) {
        KXConferenceInfo i;
        i.confName = "Weekly";
        emit a->eventConferenceInfo(i);
    }) << QByteArray(SIGNAL(sigConferenceInfo(kx::engine::KXConferenceInfo)))
                                         << Check([](const CMeetingModel &m) {
                                                return m.hasConferenceInfo() && m.conferenceInfo().confName == "Weekly";
                                            });
    // From here on the rows test only which signal answers and how often; the payloads are mostly
    // default-made and are not looked at.
    QTest::newRow("layout") << Emit([](CKXSdkManager *a) { emit a->eventLayoutIndication(KXLayoutIndication()); })
                            << QByteArray(SIGNAL(sigLayout(kx::engine::KXLayoutIndication))) << nothingKept;
    QTest::newRow("site") << Emit([](CKXSdkManager *a) { emit a->eventLayoutSiteIndication(KXSite()); })
                          << QByteArray(SIGNAL(sigSite(kx::engine::KXSite))) << nothingKept;
    QTest::newRow("watermark") << Emit([](CKXSdkManager *a) { emit a->eventPeopleWatermarkOptions(KXWatermarkOptions()); })
                               << QByteArray(SIGNAL(sigWatermarkOptions(kx::engine::KXWatermarkOptions))) << nothingKept;
    QTest::newRow("peer picture") << Emit([](CKXSdkManager *a) { emit a->eventPeerImageUrl("http://127.0.0.1/p.png"); })
                                  << QByteArray(SIGNAL(sigPeerImageUrl(std::string))) << nothingKept;
    QTest::newRow("muted speaking") << Emit([](CKXSdkManager *a) { emit a->eventMuteSpeakingDetected(); })
                                    << QByteArray(SIGNAL(sigMutedWhileSpeaking())) << nothingKept;
    QTest::newRow("volume") << Emit([](CKXSdkManager *a) { emit a->eventVolume(KX_DEVICE_SPEAKER, KXVolume()); })
                            << QByteArray(SIGNAL(sigVolume(kx::engine::KX_DEVICE_TYPE, kx::engine::KXVolume)))
                            << nothingKept;
    QTest::newRow("device added") << Emit([](CKXSdkManager *a) { emit a->eventDeviceAdded(KXDevice()); })
                                  << QByteArray(SIGNAL(sigDeviceAdded(kx::engine::KXDevice))) << nothingKept;
    QTest::newRow("device removed") << Emit([](CKXSdkManager *a) { emit a->eventDeviceRemoved(KXDevice()); })
                                    << QByteArray(SIGNAL(sigDeviceRemoved(kx::engine::KXDevice))) << nothingKept;
    QTest::newRow("device changed") << Emit([](CKXSdkManager *a) { emit a->eventCurrentDeviceChanged(KXDevice()); })
                                    << QByteArray(SIGNAL(sigCurrentDeviceChanged(kx::engine::KXDevice))) << nothingKept;
    QTest::newRow("content source") << Emit([](CKXSdkManager *a) {
        emit a->eventContentSourceStatusChange(KXContentSourceStatus());
    }) << QByteArray(SIGNAL(sigContentSourceStatus(kx::engine::KXContentSourceStatus))) << nothingKept;
    QTest::newRow("message overlay") << Emit([](CKXSdkManager *a) { emit a->eventMessageOverlay(KXMessageOverlay()); })
                                     << QByteArray(SIGNAL(sigMessageOverlay(kx::engine::KXMessageOverlay))) << nothingKept;
    QTest::newRow("attendance") << Emit([](CKXSdkManager *a) { emit a->eventAttendenceCheckIn("check-1"); })
                                << QByteArray(SIGNAL(sigAttendanceCheckIn(std::string))) << nothingKept;
    QTest::newRow("vote") << Emit([](CKXSdkManager *a) { emit a->eventVoteInvitation(QStringLiteral("Lunch?")); })
                          << QByteArray(SIGNAL(sigVoteInvitation(QString))) << nothingKept;
    QTest::newRow("network quality") << Emit([](CKXSdkManager *a) { emit a->eventNetworkQuality(3.5f); })
                                     << QByteArray(SIGNAL(sigNetworkQuality(float))) << nothingKept;
    QTest::newRow("warning") << Emit([](CKXSdkManager *a) { emit a->eventWarn(KXWarn()); })
                             << QByteArray(SIGNAL(sigWarning(kx::engine::KXWarn))) << nothingKept;
}

void TestMeetingModel::eachEventPassesOnOnce()
{
    QFETCH(Emit, send);
    QFETCH(QByteArray, signal);
    QFETCH(Check, kept);
    CMeetingModel model(CKXSdkManager::m_pInstance);
    model.connectAdapter();
    QVERIFY(model.adapterConnected());
    // Made after connecting, so that only signals caused by the event itself are counted.
    AllSignals all(&model);
    QSignalSpy spy(&model, signal.constData());
    // A signature the model does not have leaves the spy invalid. Without this check a typing
    // error in a row would show up only as a count of 0.
    QVERIFY(spy.isValid());
    send(adapter());
    // Compared straight after sending, with no event loop in between, so the model has to pass
    // events on synchronously. A queued connection would still give 0 here.
    QCOMPARE(spy.count(), 1);
    // The expected signal is counted in this total too, so 1 means that it went out and nothing
    // else did. One extra signal of another kind would make it 2 while the line above still
    // passed.
    QCOMPARE(all.total(), 1);
    QVERIFY(kept(model));
}

void TestMeetingModel::repeatsPassOnAndLastValueIsKept()
{
    CMeetingModel model(CKXSdkManager::m_pInstance);
    model.connectAdapter();
    QSignalSpy muted(&model, &CMeetingModel::sigMicMuted);
    emit adapter()->eventMicMutedShow(true);
    // The same value again: a model that signalled only on change would end with 2 signals instead
    // of 3.
    emit adapter()->eventMicMutedShow(true);
    emit adapter()->eventMicMutedShow(false);
    QCOMPARE(muted.count(), 3);
    // Index 1 is the second emission, the repeat, and the inner 0 is its first argument.
    QCOMPARE(muted.at(1).at(0).toBool(), true);
    QVERIFY(!model.micMuted());
}

void TestMeetingModel::handlerReadsTheNewValue()
{
    CMeetingModel model(CKXSdkManager::m_pInstance);
    model.connectAdapter();
    int seen = -1;
    // The handler ignores its argument and asks the model instead. It sees 3 only if the model
    // stores the value before it emits; with the order reversed it would read the previous page.
    connect(&model, &CMeetingModel::sigPageInfo, this,
            [&](KXPageInfo) { seen = model.pageInfo().current_page; });
    emit adapter()->eventPageInfo(page(3, 5));
    QCOMPARE(seen, 3);
}

void TestMeetingModel::callEndResetsTheMeeting()
{
    CMeetingModel model(CKXSdkManager::m_pInstance);
    model.connectAdapter();
    // The values set before the call ends all differ from the idle ones, so the checks below
    // cannot pass merely because nothing was ever stored.
    emit adapter()->eventParticipant(9);
    emit adapter()->eventMicMutedShow(true);
    emit adapter()->eventPageInfo(page(2, 2));
    KXConferenceInfo info;
    info.confName = "Weekly";
    emit adapter()->eventConferenceInfo(info);
    emit adapter()->eventCallEnd(KXCallInfo());
    QCOMPARE(model.participants(), 0);
    QVERIFY(!model.micMuted());
    // Compared with a freshly made KXPageInfo, not a literal, so the test holds whatever the
    // struct's start values are.
    QCOMPARE(model.pageInfo().current_page, KXPageInfo().current_page);
    QVERIFY(!model.hasConferenceInfo());
    QVERIFY(model.conferenceInfo().confName.empty());
}

void TestMeetingModel::connectingTwiceHearsOnce()
{
    CMeetingModel model(CKXSdkManager::m_pInstance);
    model.connectAdapter();
    // If the second call connected the signals again, one event would reach the model twice and
    // the count below would be 2.
    model.connectAdapter();
    QSignalSpy people(&model, &CMeetingModel::sigParticipants);
    emit adapter()->eventParticipant(4);
    QCOMPARE(people.count(), 1);
}

void TestMeetingModel::newAdapterIsHeardAfterConnectingAgain()
{
    CMeetingModel model(CKXSdkManager::m_pInstance);
    model.connectAdapter();
    CKXSdkManager::releaseInstance();
    // Nothing was called on the model since the release, so it has to notice by itself that its
    // adapter is gone.
    QVERIFY(!model.adapterConnected());
    CKXSdkManager::initInstance();
    QSignalSpy people(&model, &CMeetingModel::sigParticipants);
    // The new adapter exists but the model has not been connected to it, so the 5 is lost. It is
    // not delivered later either: after the next connect the count is 1, not 2, and the value is
    // 6.
    emit adapter()->eventParticipant(5);
    QCOMPARE(people.count(), 0);
    model.connectAdapter();
    emit adapter()->eventParticipant(6);
    QCOMPARE(people.count(), 1);
    QCOMPARE(model.participants(), 6);
}

// Supplies main() with a Qt application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMeetingModel)
#include "tst_meetingmodel.moc"
