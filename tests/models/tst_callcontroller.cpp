// The call controller against the simulated engine: status sequences of each
// kind of call, the running-call marks, the meeting-number history, the
// meeting-password prompt, receive capacities and the peer picture (served by
// the development server).

#include <QSignalSpy>
#include <QtTest>

#include "../engine/logcapture.h"
#include "models/callcontroller.h"
#include "models/eloginmanager.h"
#include "models/loginmanager.h"
#include "modelsfixture.h"
#include "views/common/inputpasswordwidget.h"
#include "views/panels/prompts/meetingpasswordprompt.h"

using namespace kx_app::models;
using kx_app::helpers::CUserConfigUtils;

namespace {

const char *const kServer = "meet.example";

// Bob is the contact for point-to-point calls, 5000001 opens without a password, and 5000002
// accepts only 1234, which the wrong-password tests rely on.
const char *const kWorld = R"(
[server]
latency_ms = 20
ring_ms = 150
[account.ann]
password = Ann@2024
display_name = Ann Example
[contact.bob]
display_name = Bob
online = true
[meeting.5000001]
name = Plain
sites = 2
[meeting.5000002]
name = Locked
password = 1234
)";

CLoginManager *lm()
{
    return CLoginManager::getInstance();
}

CCallController *cc()
{
    return CCallController::getInstance();
}

// The panels' side of the password question, as the program connects it.
kx_app::views::CMeetingPasswordPrompt *s_prompt = nullptr;

// Usable only after initTestCase has created s_prompt.
kx_app::views::CInputPasswordWidget *promptWidget()
{
    return s_prompt->widget();
}

CUserConfigUtils *cfg()
{
    return CUserConfigUtils::getInstance();
}

// Records every status the controller publishes.
class StatusLog : public QObject
{
public:
    // Listening starts with construction, so a test creates the log before the action it wants to
    // observe. Statuses are kept as int to compare directly with the QList<int> columns of the
    // tables.
    StatusLog()
    {
        connect(cc(), &CCallController::sigCallStatusChanged, this,
                [this](enums::CallStatus s) { seen << int(s); });
    }
    QList<int> seen;
};

} // namespace

class TstCallController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void callSequences_data();
    void callSequences();
    void runningCallMarks();
    void history_data();
    void history();
    void anonymousWrongPasswordPromptAndCancel();
    void passwordAskedBySignal();
    void maxRecvVideo_data();
    void maxRecvVideo();
    void cameraFollowsFeatureFlag();
    void localVideoChangesAreTold();
    void peerPicture();
    void transferSharesAgain_data();
    void transferSharesAgain();

private:
    void endCall();
    void signIn();
    modelstest::DevServer m_server;
    vymtest::LogCapture *m_log = nullptr;
};

// Order matters here: the stores and the world file come first because the engine reads its world
// when it is initialised, and the prompt must exist before endCall, which hides its widget, runs
// for the first test.
void TstCallController::initTestCase()
{
    m_log = new vymtest::LogCapture;
    modelstest::initStores(QString());
    modelstest::writeWorld(QString::fromLatin1(kWorld));
    QVERIFY(m_server.start());
    cfg()->setServiceType(1);
    cfg()->setServerAddress(1, kServer);
    // Incoming calls have to ring by default; the autoAnswer scenario switches this on for itself
    // and off again.
    cfg()->setAntoAnswer(false);
    lm()->initKXSdkManagerInstance();
    lm()->initialize();
    s_prompt = new kx_app::views::CMeetingPasswordPrompt(cc(), this);
    signIn();
}

// Does nothing when the user is still signed in, so most tests reuse one login. After a test that
// signed out or joined anonymously it logs in again as ann.
void TstCallController::signIn()
{
    if (lm()->m_loginStatus == enums::LoggedIn)
        return;
    // Clears a leftover status such as AnonymousLoggedIn, so the wait below can only be satisfied
    // by the new login.
    lm()->setLoginStatus(enums::NotLogin);
    QVERIFY(lm()->login(kServer, "ann", "Ann@2024", false));
    QTRY_COMPARE_WITH_TIMEOUT(lm()->m_loginStatus, enums::LoggedIn, 10000);
}

// The call ends before the logout, and the engine comes to rest before the development server
// stops and the log capture goes away.
void TstCallController::cleanupTestCase()
{
    endCall();
    lm()->logout();
    QVERIFY(enginetest::waitIdle());
    m_server.stop();
    delete m_log;
}

// Brings controller, engine and prompt back to rest from whatever state a test left, including one
// that failed halfway. It runs before each test through init and once more at the end.
void TstCallController::endCall()
{
    // The "refused" scenario leaves joinConference forced to 5; without this the next join would
    // be refused too.
    kxsim_clear_forced_results();
    // Only these statuses stand for a call that has to be left. A ringing call is not among them
    // and is simply reset to Idle further down.
    const enums::CallStatus s = cc()->m_callStatus;
    if (s == enums::Joining || s == enums::Calling || s == enums::Connected || s == enums::OnHold
        || s == enums::Transferring || s == enums::WaitingForPeer) {
        if (cc()->leaveConf())
            QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::Ended, 10000);
    }
    // The engine settles first, then pending events are delivered, so that a late notification
    // does not overwrite the status set next.
    QVERIFY(enginetest::waitIdle());
    QCoreApplication::processEvents();
    // Ended is accepted as a resting state beside Idle, so tests may start from either.
    if (cc()->m_callStatus != enums::Ended)
        cc()->setCallStatus(enums::Idle);
    promptWidget()->hide();
}

// QtTest runs this before each test function and each data row. Journal and log are cleared last,
// so the clean-up and sign-in above leave no entries for the test to count.
void TstCallController::init()
{
    endCall();
    signIn();
    kxsim_journal_clear();
    vymtest::LogCapture::clear();
}

// Each row names a scenario for callSequences and the exact list of statuses it must publish, in
// order. A conference starts with Joining, a point-to-point call with Calling and WaitingForPeer,
// and an incoming one with its ringing status unless it is answered automatically.
void TstCallController::callSequences_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QList<int>>("expected");
    using namespace enums;
    QTest::newRow("join") << "join" << QList<int>{Joining, Connected};
    QTest::newRow("join, number carries the password")
        << "joinStar" << QList<int>{Joining, Connected};
    QTest::newRow("launch") << "launch" << QList<int>{Joining, Connected};
    QTest::newRow("point-to-point") << "p2p" << QList<int>{Calling, WaitingForPeer, Connected};
    QTest::newRow("incoming answered") << "answer" << QList<int>{IncomingConfCall, Connected};
    // The decline publishes no further status, so the list ends with the ringing one.
    QTest::newRow("incoming declined") << "decline" << QList<int>{IncomingConfCall};
    QTest::newRow("incoming answered automatically")
        << "autoAnswer" << QList<int>{Joining, Connected};
    QTest::newRow("ring and cancel during a call ignored")
        << "ringInCall" << QList<int>{Joining, Connected};
    QTest::newRow("incoming point-to-point cancelled")
        << "cancel" << QList<int>{IncomingP2pCall, Idle};
    QTest::newRow("hold") << "hold" << QList<int>{Joining, Connected, OnHold};
    QTest::newRow("transfer") << "transfer" << QList<int>{Joining, Connected, Transferring};
    // The wrong password ends the first attempt before the question is answered, hence Ended in
    // the middle and a second Joining.
    QTest::newRow("wrong password, retry")
        << "retry" << QList<int>{Joining, Ended, Joining, Connected};
    QTest::newRow("engine refuses") << "refused" << QList<int>{Joining, Ended};
    QTest::newRow("call end") << "leave" << QList<int>{Joining, Connected, Ended};
}

// Plays one scenario through the controller or by injecting engine events, then compares the
// recorded statuses with the row. Scenarios that need a running call share the join at the top.
void TstCallController::callSequences()
{
    QFETCH(QString, scenario);
    QFETCH(QList<int>, expected);
    StatusLog log;
    auto connected = [] {
        QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::Connected, 10000);
    };

    // Counts how often the ringing panel would be asked to show; it must stay at 0 for a ring
    // during a call and for an automatic answer.
    QSignalSpy ringing(cc(), &CCallController::sigJoinConferenceIndication);
    if (scenario == "join" || scenario == "hold" || scenario == "transfer" || scenario == "leave"
        || scenario == "ringInCall") {
        cc()->joinConf("5000001", "Ann", QString(), 0, 1);
        connected();
        if (scenario == "ringInCall") {
            kx::engine::KXCallInfo ring;
            // Action 1 is the ring and action 2 its cancellation. Both go straight to the slot,
            // and neither may replace the number of the running call.
            ring.svcCallAction = 1;
            ring.conference_number = "7000001";
            cc()->slotOnJoinConferenceIndication(ring);
            ring.svcCallAction = 2;
            cc()->slotOnJoinConferenceIndication(ring);
            QCOMPARE(ringing.count(), 0);
            QCOMPARE(cc()->m_qstrConfNumber, QStringLiteral("5000001"));
        } else if (scenario == "hold") {
            QCOMPARE(kxsim_inject("hold", "on=true"), 0);
        } else if (scenario == "transfer") {
            kx::engine::KXTransferInfo t;
            // State 0 with type 0 starts a transfer that shows as Transferring and takes over the
            // new number at once; transferSharesAgain covers type 1, which keeps Connected.
            t.states = 0;
            t.type = 0;
            t.conference_number = "6000001";
            cc()->slotOnTransferInfo(t);
            QCOMPARE(cc()->m_qstrConfNumber, QStringLiteral("6000001"));
        } else if (scenario == "leave") {
            QVERIFY(cc()->leaveConf());
        }
    } else if (scenario == "joinStar") {
        // The number is split at the star: 5000002 is kept as the meeting number and 1234 is used
        // as the password. The separate password argument loses, since "ignored" would not open
        // this meeting.
        cc()->joinConf("5000002*1234", "Ann", "ignored", 0, 1);
        QCOMPARE(cc()->m_qstrJoinConfNumber, QStringLiteral("5000002"));
    } else if (scenario == "launch") {
        // An empty number launches a meeting of one's own, whose title is built with the display
        // name.
        cc()->launchConf(QString(), "Ann", 0, 1);
        QVERIFY(cc()->m_qstrConfTitle.contains("Ann"));
    } else if (scenario == "p2p") {
        // The fourth argument is the call type: 1 calls the contact bob directly, while the
        // conference joins pass 0.
        cc()->joinConf("bob", "Ann", QString(), 1, 1);
    } else if (scenario == "answer" || scenario == "decline") {
        QSignalSpy ring(cc(), &CCallController::sigJoinConferenceIndication);
        QCOMPARE(kxsim_inject("incomingCall", "number=5000001"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(ring.count(), 1, 10000);
        if (scenario == "answer") {
            cc()->acceptCommingCall();
        } else {
            cc()->declineIncommingCall("busy");
            // The status alone cannot show that the refusal reached the engine, so the journal is
            // checked.
            QCOMPARE(enginetest::journalOf("declineIncommingCall").size(), 1);
        }
    } else if (scenario == "autoAnswer") {
        cfg()->setAntoAnswer(true);
        QCOMPARE(kxsim_inject("incomingCall", "number=5000001"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::Connected, 10000);
        cfg()->setAntoAnswer(false);
        // Answered at once: the ringing panel never shows.
        QCOMPARE(ringing.count(), 0);
        QCOMPARE(cc()->m_qstrJoinConfNumber, QStringLiteral("5000001"));
    } else if (scenario == "cancel") {
        // The cancellation is injected only after the ringing status has arrived, so that both
        // steps appear in the list.
        QCOMPARE(kxsim_inject("incomingCall", "p2p=true;peer=Carol"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::IncomingP2pCall, 10000);
        QCOMPARE(cc()->m_callType, 1);
        QCOMPARE(kxsim_inject("incomingCancel", nullptr), 0);
    } else if (scenario == "retry") {
        cc()->joinConf("5000002", "Ann", "bad", 0, 1);
        QTRY_VERIFY_WITH_TIMEOUT(promptWidget()->isVisible(), 10000);
        QCOMPARE(cc()->m_callStatus, enums::Ended);
        vymtest::saveScreenshot(promptWidget(), "callcontroller_password_prompt");
        // Stands for the user entering 1234 and confirming. The prompt has to be hidden by the
        // time the signal returns, as the next check does not wait.
        emit promptWidget()->sigClickedSureBtn("1234");
        QVERIFY(!promptWidget()->isVisible());
    } else if (scenario == "refused") {
        // The engine rejects the join with result 5, so Joining is followed by Ended without any
        // connection.
        kxsim_force_result("joinConference", 5);
        cc()->joinConf("5000001", "Ann", QString(), 0, 1);
    }

    // The first comparison waits for the expected list; the second, after the engine is idle and
    // 50 ms have passed, catches a surplus status that arrives late.
    QTRY_COMPARE_WITH_TIMEOUT(log.seen, expected, 10000);
    QVERIFY(enginetest::waitIdle());
    QTest::qWait(50);
    QCOMPARE(log.seen, expected);
    // The declined call still stands at IncomingConfCall, so it is put back by hand.
    if (scenario == "decline")
        cc()->setCallStatus(enums::Idle);
    // No secret of the meeting reaches the log.
    if (scenario == "retry" || scenario == "joinStar")
        QVERIFY(!vymtest::LogCapture::anyContains("1234"));
}

// Checks the marks kept in the user configuration: while connected they hold a running flag and
// the meeting number, and the end of the call clears both along with the call type and participant
// number.
void TstCallController::runningCallMarks()
{
    QSignalSpy ended(CELoginManager::getInstance(), &CELoginManager::sigLoggedOut);
    cc()->joinConf("5000001", "Ann", QString(), 0, 1);
    QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::Connected, 10000);
    QCOMPARE(cfg()->getIsConfRunning(), true);
    QCOMPARE(cfg()->getConfId(), QStringLiteral("5000001"));
    QVERIFY(cc()->leaveConf());
    QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::Ended, 10000);
    QCOMPARE(cfg()->getIsConfRunning(), false);
    QCOMPARE(cfg()->getConfId(), QString());
    QCOMPARE(cc()->m_callType, 0);
    QVERIFY(cc()->m_qstrParticipantNumber.isEmpty());
    // The messaging bridge signs out at every call end.
    QCOMPARE(ended.count(), 1);
    // A signed-in user stays signed in.
    QCOMPARE(lm()->m_loginStatus, enums::LoggedIn);
}

// The history holds five numbers, newest first. Dialling 9 on 1 to 5 gives 9, 1, 2, 3, 4, while
// dialling 3 only moves it to the front and drops nothing.
void TstCallController::history_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("callType");
    QTest::addColumn<QStringList>("after");
    const QStringList full{"1", "2", "3", "4", "5"};
    QTest::newRow("new in full list drops oldest") << full << "9" << 0 << QStringList{"9", "1", "2", "3", "4"};
    QTest::newRow("third moves to front") << full << "3" << 0 << QStringList{"3", "1", "2", "4", "5"};
    QTest::newRow("first stays") << full << "1" << 0 << full;
    QTest::newRow("empty list") << QStringList() << "7" << 0 << QStringList{"7"};
    QTest::newRow("point-to-point not saved") << full << "bob" << 1 << full;
    QTest::newRow("blank not saved") << full << "   " << 0 << full;
    // Entries are compared without trimming: " 3" is not "3", so the number is added as new and
    // the old entry stays.
    QTest::newRow("exact comparison") << QStringList{"12", " 3"} << "3" << 0
                                      << QStringList{"3", "12", " 3"};
}

void TstCallController::history()
{
    QFETCH(QStringList, before);
    QFETCH(QString, number);
    QFETCH(int, callType);
    QFETCH(QStringList, after);
    cfg()->setConfIds(before);
    // Call type and number are set before the status, because the change to Joining is what saves
    // the number, using the values present at that moment. No engine call is involved.
    cc()->setCallType(callType);
    cc()->setConfNumber(number);
    cc()->setCallStatus(enums::Joining);
    QCOMPARE(cfg()->getConfIds(), after);
    // Without this, endCall would take the leftover Joining for a running call and try to leave
    // it.
    cc()->setCallStatus(enums::Idle);
}

void TstCallController::anonymousWrongPasswordPromptAndCancel()
{
    // The anonymous join has to start signed out, and the events of the logout must be through
    // before the status is checked.
    lm()->logout();
    QVERIFY(enginetest::waitIdle());
    QCoreApplication::processEvents();
    QCOMPARE(lm()->m_loginStatus, enums::NotLogin);

    lm()->anonymousJoinConference(false, kServer, 80, "5000002", "bad", true, true, 1);
    QTRY_VERIFY_WITH_TIMEOUT(promptWidget()->isVisible(), 10000);
    QCOMPARE(cc()->m_callStatus, enums::Ended);
    // The anonymous sign-in survives a wrong meeting password...
    QCOMPARE(lm()->m_loginStatus, enums::AnonymousLoggedIn);
    // ...and ends when the prompt is cancelled.
    emit promptWidget()->sigClickedCloseBtn();
    QVERIFY(!promptWidget()->isVisible());
    // Checked without waiting: cancelling the prompt signs the anonymous user out before the
    // signal returns.
    QCOMPARE(lm()->m_loginStatus, enums::NotLogin);
}

// The call model asks for the password by a signal and never shows a window:
// any listener may answer, later, and the join goes on with the answer.
void TstCallController::passwordAskedBySignal()
{
    QSignalSpy asked(cc(), &CCallController::sigMeetingPasswordRequested);
    QSignalSpy closed(cc(), &CCallController::sigMeetingPasswordPromptClosed);
    StatusLog log;
    QObject listener;
    // The queued connection delivers the answer from the event loop after the asking signal has
    // returned, which is the "later" case. The local listener is the context object, so the
    // connection ends with this test.
    connect(cc(), &CCallController::sigMeetingPasswordRequested, &listener,
            [] { cc()->slotOnpdSureBtn("1234"); }, Qt::QueuedConnection);
    cc()->joinConf("5000002", "Ann", "bad", 0, 1);
    QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::Connected, 10000);
    QCOMPARE(asked.count(), 1);
    // The question ended when the answer came.
    QVERIFY(closed.count() >= 1);
    using namespace enums;
    QCOMPARE(log.seen, (QList<int>{Joining, Ended, Joining, Connected}));
    // Both attempts reached the engine; the second one with the answer.
    QCOMPARE(enginetest::journalOf("joinConference").size(), 2);
    // The panels' prompt is attached to the same controller and must not stay open when another
    // listener has answered.
    QVERIFY(!promptWidget()->isVisible());
    QVERIFY(!vymtest::LogCapture::anyContains("1234"));
}

// The rows sit on both sides of each step: 9 gives 6 and 10, 10 gives 7 and 11, 16 still gives 7,
// and 17 gives 8 while the second count stays at 11.
void TstCallController::maxRecvVideo_data()
{
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("count1");
    QTest::addColumn<int>("count2");
    QTest::newRow("0") << 0 << 6 << 10;
    QTest::newRow("9") << 9 << 6 << 10;
    QTest::newRow("10") << 10 << 7 << 11;
    QTest::newRow("16") << 16 << 7 << 11;
    QTest::newRow("17") << 17 << 8 << 11;
    QTest::newRow("negative counts as large") << -1 << 8 << 11;
}

void TstCallController::maxRecvVideo()
{
    QFETCH(int, num);
    QFETCH(int, count1);
    QFETCH(int, count2);
    cc()->setMaxRecvVideo(num);
    // One call sets two capacities, mode 1 first and then mode 2. The size check relies on init
    // having emptied the journal.
    const QStringList caps = enginetest::journalOf("setLayoutCapacity");
    QCOMPARE(caps.size(), 2);
    QVERIFY2(caps.at(0).contains(QString("mode=1, size=%1").arg(count1)), qPrintable(caps.at(0)));
    QVERIFY2(caps.at(1).contains(QString("mode=2, size=%1").arg(count2)), qPrintable(caps.at(1)));
}

void TstCallController::cameraFollowsFeatureFlag()
{
    // The settings ask for camera on and microphone off. A disabled camera in the first round can
    // therefore come only from the feature flag, while the microphone follows the settings.
    cfg()->setDisableCameraOnJoinConfInGeneral(false);
    cfg()->setDisableMicOnJoinConfInGeneral(true);
    lm()->m_userInfo.featureSupport.cameraEnabled = false;
    cc()->setMicCameraFromConfig();
    QCOMPARE(enginetest::journalOf("enableCamera").last(), QStringLiteral("enableCamera(enable=false)"));
    QCOMPARE(enginetest::journalOf("enableMic").last(), QStringLiteral("enableMic(enable=false)"));
    lm()->m_userInfo.featureSupport.cameraEnabled = true;
    cc()->setMicCameraFromConfig();
    QCOMPARE(enginetest::journalOf("enableCamera").last(), QStringLiteral("enableCamera(enable=true)"));
    // The setting outlives this test, so it is put back for the ones that follow.
    cfg()->setDisableMicOnJoinConfInGeneral(false);
}

// Every road that switches the local camera tells the self views once per
// change: the toolbar's switch, the start of a call from the settings.
void TstCallController::localVideoChangesAreTold()
{
    // Switches the camera on before the spy exists, so the start state is known and the repeated
    // call below is no change.
    cc()->enableCamera(true);
    QSignalSpy spy(cc(), &CCallController::sigLocalVideoChanged);
    cc()->enableCamera(true);
    QCOMPARE(spy.count(), 0);
    cc()->enableCamera(false);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toBool(), false);
    QVERIFY(!cc()->isLocalVideoOn());
    cc()->enableCamera(false);
    QCOMPARE(spy.count(), 1);
    // Flag and setting both allow the camera, which is off at this point, so applying the
    // configuration is a real change and brings the second signal.
    lm()->m_userInfo.featureSupport.cameraEnabled = true;
    cfg()->setDisableCameraOnJoinConfInGeneral(false);
    cc()->setMicCameraFromConfig();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).toBool(), true);
    QVERIFY(cc()->isLocalVideoOn());
}

// Each setP2pImage reports twice through signal_downloadFinished, once for the reset and once for
// the outcome. The test therefore waits for a count of 2 after clearing the spy, for successes and
// failures alike.
void TstCallController::peerPicture()
{
    const QString file = CUserConfigUtils::getInstance()->getP2pHeadPicPath();
    QSignalSpy done(cc(), &CCallController::signal_downloadFinished);
    QCOMPARE(m_server.cmd("http file big.jpg 3000"), QByteArray("ok"));
    QCOMPARE(m_server.cmd("http file small.jpg 1000"), QByteArray("ok"));

    // Only http and https addresses are fetched.
    for (const QString &bad : {QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1/x.jpg"),
                               QStringLiteral("not a url")}) {
        done.clear();
        // A rejected address never reaches the network, so both reports are there as soon as the
        // call returns and no waiting is needed.
        cc()->setP2pImage(bad);
        // Reset, then reported as a failed download.
        QCOMPARE(done.count(), 2);
        QVERIFY(cc()->m_p2pImgPath.isEmpty());
    }
    QVERIFY(m_server.targets("/files/").isEmpty());

    // A download writes the picture; a later, smaller one replaces it whole.
    done.clear();
    cc()->setP2pImage(m_server.httpBase() + "/files/big.jpg");
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 10000);
    QCOMPARE(cc()->m_p2pImgPath, file);
    QCOMPARE(QFileInfo(file).size(), qint64(3000));
    done.clear();
    cc()->setP2pImage(m_server.httpBase() + "/files/small.jpg");
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 10000);
    // Exactly 1000 bytes shows that nothing of the 3000-byte picture remains behind the new one.
    QCOMPARE(QFileInfo(file).size(), qint64(1000));

    // Too large: nothing is kept.
    m_server.cmd(QByteArray("http once /files/huge.jpg size ")
                 + QByteArray::number(CCallController::kMaxPeerPictureBytes + 10));
    done.clear();
    cc()->setP2pImage(m_server.httpBase() + "/files/huge.jpg");
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 15000);
    QVERIFY(cc()->m_p2pImgPath.isEmpty());
    QVERIFY(!QFileInfo::exists(file));

    // A failed download leaves no picture and still reports.
    done.clear();
    cc()->setP2pImage(m_server.httpBase() + "/files/missing.jpg");
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 10000);
    QVERIFY(cc()->m_p2pImgPath.isEmpty());
}

// Content status 3 is a shared screen and 4 a whiteboard. The whiteboard call depends on the bit
// of value 2 in supportedMode: 2 and 7 (4+2+1) contain it, 5 (4+1) does not. The audioMode column
// is the number of sig_TransferAudioMode signals expected, not a mode.
void TstCallController::transferSharesAgain_data()
{
    QTest::addColumn<int>("contentStatus");
    QTest::addColumn<int>("supportedMode");
    QTest::addColumn<int>("videoActive");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<int>("audioMode");
    QTest::newRow("screen shared again")
        << 3 << 0 << 3 << QStringList{"stopContent", "setLocalContentWindow", "setLocalContentSource", "sendContent"} << 0;
    QTest::newRow("whiteboard with mode bit")
        << 4 << 2 << 3 << QStringList{"stopContent", "setLocalContentWindow", "sendWhiteBoardWithMode"} << 0;
    QTest::newRow("whiteboard with mode bit among others")
        << 4 << 7 << 3 << QStringList{"stopContent", "setLocalContentWindow", "sendWhiteBoardWithMode"} << 0;
    QTest::newRow("whiteboard without mode bit")
        << 4 << 5 << 3 << QStringList{"stopContent", "setLocalContentWindow", "sendWhiteBoard"} << 0;
    QTest::newRow("nothing shared, audio only") << 0 << 0 << 0 << QStringList{} << 1;
}

// Shares content in a connected call, starts a transfer with state 0 and completes it with state
// 1. Completion must stop the old content and share it again with the operations of the row, in
// that order.
void TstCallController::transferSharesAgain()
{
    QFETCH(int, contentStatus);
    QFETCH(int, supportedMode);
    QFETCH(int, videoActive);
    QFETCH(QStringList, operations);
    QFETCH(int, audioMode);
    cc()->joinConf("5000001", "Ann", QString(), 0, 1);
    QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::Connected, 10000);
    CKXSdkManager::m_pInstance->setVideoActive(videoActive);
    kx::engine::KXContentInfo content;
    content.enabled = contentStatus != 0;
    content.dir = 0;
    content.type = contentStatus == 4 ? 3 : 2;
    content.supportedMode = supportedMode;
    cc()->slotOnContent(content);
    // Makes sure the content info was turned into the status the row is about before the transfer
    // begins.
    QCOMPARE(cc()->getContentStreamStatus(), contentStatus);

    QSignalSpy audio(cc(), &CCallController::sig_TransferAudioMode);
    kx::engine::KXTransferInfo t;
    t.states = 0;
    t.type = 1;
    t.conference_number = "6000002";
    cc()->slotOnTransferInfo(t);
    QCOMPARE(cc()->m_callStatus, enums::Connected); // type 1 keeps the status
    // Dropping the journal between the two states leaves only the operations caused by completing
    // the transfer.
    kxsim_journal_clear();
    t.states = 1;
    cc()->slotOnTransferInfo(t);
    QStringList ops;
    // These two entries are left out, so the comparison covers the remaining operations and their
    // order.
    for (const QString &op : enginetest::operations())
        if (op != "videoActive" && op != "isAudioPlaying")
            ops << op;
    QCOMPARE(ops, operations);
    QCOMPARE(audio.count(), audioMode);
    // The manager is shared by all tests, so the value changed for the audio-only row is set back
    // to 3.
    CKXSdkManager::m_pInstance->setVideoActive(3);
}

QTEST_MAIN(TstCallController)
#include "tst_callcontroller.moc"
