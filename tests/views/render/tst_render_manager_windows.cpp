// The client-drawn layout manager's windows over and beside the video, against
// recorded services and bars and the process's call and meeting models (with
// the engine-less adapter, whose requests are read from its log lines): the
// audio-only panel, the point-to-point screen, the host's banner, prompts,
// warnings and dialogs, the chat bar and the statistics request, each for the
// events that open, move and close them.
#include <QtTest>

#include "engine/kxsdkmanager.h"
#include "models/callcontroller.h"
#include "managerfakes.h"
#include "meetingfortests.h"
#include "renderfixture.h"
#include "testsupport.h"
#include "tests/views/incall/sidewindowcases.h"
#include "tests/views/layout/stubboard.h"
#include "views/incall/contentwindows/contentwindows.h"
#include "views/whiteboard/window/whiteboarddlg.h"
#include "views/chat/hot/chathotgroup.h"
#include "views/common/alertdlg.h"
#include "views/incall/layout/incallnotices.h"
#include "views/video/layoutfloatingdisplaydlg.h"
#include "views/panels/calls/audiomodewidget.h"
#include "views/panels/calls/callp2pwidget.h"
#include "views/panels/overlay/messageoverlaywidget.h"
#include "views/panels/overlay/promptwidget.h"
#include "views/settings/containersettingsformwidget.h"

#include <QLabel>
#include <QMutex>
#include <QPushButton>

using namespace kx_app::views;
using rendertest::FakeCompanions;
using rendertest::FakeServices;
using rendertest::indication;

namespace {
// The manager's own mode numbers, as layoutMode() returns them. They are not the numbers an
// indication carries: indication(3, 0, 0) in init() gives mode 1 here.
constexpr int kGallery = 0;
constexpr int kSpeaker = 1;
constexpr int kAudioOnly = 9;

// One instance serves the whole process, so whatever a test writes through it is still there for
// the next one. That is why init() sets status, type and peer name again each time.
kx_app::models::CCallController *cc() { return kx_app::models::CCallController::getInstance(); }

// The requests that reached the engine adapter: without an engine each of
// its operations still logs its call and arguments, under its own name, as
// the first of its information lines.
class AdapterRequests
{
public:
    static void start()
    {
        // The list is emptied without the lock, which works because the handler that appends to it
        // is not installed yet.
        s_requests.clear();
        s_previous = qInstallMessageHandler(&AdapterRequests::handler);
    }
    // Puts back the handler that start() saved, so the two have to be called as a pair.
    static void stop() { qInstallMessageHandler(s_previous); }
    // The logged calls of one operation (e.g. "leaveConference"), in order.
    static QStringList of(const char *operation)
    {
        // The tag is looked up in the function signature Qt passes as message context. The opening
        // bracket ends the name, so "leaveConference" does not match a longer operation name that
        // starts the same way. The context has to be compiled in: where Qt drops it, as release
        // builds do unless QT_MESSAGELOGCONTEXT is defined, the signature is empty and nothing
        // matches.
        const QString tag = QStringLiteral("CKXSdkManager::%1(").arg(QLatin1String(operation));
        QMutexLocker lock(&s_mutex);
        QStringList out;
        // The const view keeps the range loop from detaching, and so copying, the shared list.
        for (const QPair<QString, QString> &request : qAsConst(s_requests))
            if (request.first.contains(tag))
                out << request.second;
        return out;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Other message types are passed on but not recorded. Each information line with a
        // matching signature counts as one entry in of(), so an operation that logged two such
        // lines would be counted twice.
        if (type == QtInfoMsg) {
            QMutexLocker lock(&s_mutex);
            s_requests.append({QString::fromLatin1(context.function), message});
        }
        // Runs after the lock is released, so the previous handler may log without blocking on the
        // mutex. The null check also covers the moment in start() when this handler is already
        // active but its return value is not stored yet.
        if (s_previous)
            s_previous(type, context, message);
    }
    // Qt calls the message handler on whichever thread logs, so the list needs a lock even though
    // the tests run on one thread.
    static QMutex s_mutex;
    static QList<QPair<QString, QString>> s_requests;
    static QtMessageHandler s_previous;
};
QMutex AdapterRequests::s_mutex;
QList<QPair<QString, QString>> AdapterRequests::s_requests;
QtMessageHandler AdapterRequests::s_previous = nullptr;

// The call status and type, alike in the call model (read by the notices and
// the side windows) and in the services (read by the manager).
void setCallStatus(FakeServices *services, kx_app::models::enums::CallStatus status)
{
    // This stores the value and notifies nobody. The manager reacts when a test calls
    // slotOnCallStatusChanged(), so a test can let the stored status and the announced one differ.
    services->status = status;
    cc()->m_callStatus = status;
}

void setCallType(FakeServices *services, int callType)
{
    services->type = callType;
    cc()->m_callType = callType;
}

// An empty result means either that no prompt widget exists or that it is inactive. Tests compare
// with an empty string to prove that a prompt was dropped.
QString promptText(CLayoutManageDlg *dlg)
{
    CPromptWidget *p = dlg->promptWidget();
    return p && p->isActive() ? p->textLabel()->text() : QString();
}

// The client-drawn manager as the shared side-window cases drive it.
class ClientSubject : public sidewindowtest::Subject
{
public:
    // The pointers are borrowed from the fixture. The subject lives on the stack of one test and
    // is gone before cleanup() deletes what they point to.
    ClientSubject(CLayoutManageDlg *dlg, FakeServices *services, FakeCompanions *companions)
        : m_dlg(dlg), m_services(services), m_companions(companions)
    {
    }
    QWidget *manager() override { return m_dlg; }
    CInCallSideWindows *side() override { return m_dlg->sideWindows(); }
    void messageOverlay(const kx::engine::KXMessageOverlay &overlay) override { m_dlg->sideWindows()->onMessageOverlay(overlay); }
    void chatBarVisible(bool visible) override { m_dlg->sideWindows()->setChatBarVisible(visible); }
    // Type and status are stored before the slot runs, because the manager and its side windows
    // read them back from the services and the call model while they handle the change.
    void callStatus(kx_app::models::enums::CallStatus status, int callType) override
    {
        setCallType(m_services, callType);
        setCallStatus(m_services, status);
        m_dlg->slotOnCallStatusChanged(status);
    }
    // The position is remembered because ringingRect() has to work out later where the ringing
    // screen belongs.
    void moveWindow(int x, int y) override
    {
        m_x = x;
        m_y = y;
        m_dlg->onParentMoved(x, y);
    }
    void setScale(double scale) override { m_dlg->updateScale(scale); }
    QWidget *toolbar() override { return &m_companions->bar; }
    QWidget *bannerHome() override { return m_dlg; }
    // The 40 is the title bar height given in init(). With the window at (100, 50) the screen is
    // expected at (100, 90), with the manager's size.
    QRect ringingRect() override { return QRect(QPoint(m_x, m_y + 40), m_dlg->size()); }
    QString peerName() override { return cc()->m_qstrP2pName; }
    // The log is emptied once, in start(), so this number grows over the whole run. A caller has
    // to compare it with an earlier reading rather than with a fixed count.
    int leaveRequests() override { return AdapterRequests::of("leaveConference").size(); }

private:
    CLayoutManageDlg *m_dlg;
    FakeServices *m_services;
    FakeCompanions *m_companions;
    // These start at the position init() passes to onParentMoved(), and the two have to change
    // together.
    int m_x = 100;
    int m_y = 50;
};
} // namespace

// Each test, and each data row, gets a new manager, services and companions from init(). The call
// model and the adapter log are shared by the whole run, so tests must set the first again and
// read the second relative to a starting count.
class TestRenderManagerWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void audioOnlyRoad();
    void audioOnlyFollowsTheManager();
    void audioOnlyRefusedByEngine();
    void audioOnlyCallConnects();
    void transferAudioMode_data();
    void transferAudioMode();
    void callEndLeavesAudioOnly();
    void sideWindows_data();
    void sideWindows();
    void p2pScreen();
    void bannerOverLayoutWhiteboard();
    void prompts_data();
    void prompts();
    void promptDropped_data();
    void promptDropped();
    void unmuteRequest();
    void noMicrophoneWarning();
    void checkIn();
    void dialogsCloseWhenCallEnds();
    void watermarks();
    void statisticsRequest();
    void settingsWindow_data();
    void settingsWindow();
    void rescale();
    void floatingOwnerChangeShowsOnce();
    void screenshots();

private:
    void enterAudioOnly();

    FakeServices *m_services = nullptr;
    FakeCompanions *m_companions = nullptr;
    CLayoutManageDlg *m_dlg = nullptr;
};

void TestRenderManagerWindows::initTestCase()
{
    rendertest::initUserConfig();
    AdapterRequests::start();
}

void TestRenderManagerWindows::cleanupTestCase() { AdapterRequests::stop(); }

// Leaves every test in the same state: a connected call of type 0, the window at (100, 50) with a
// 40 pixel title bar, a 1276 x 678 manager and speaker mode. Many expected numbers below are
// derived from these values.
void TestRenderManagerWindows::init()
{
    m_services = new FakeServices;
    m_services->meetingModel = vymtest::meetingModel();
    setCallStatus(m_services, kx_app::models::enums::Connected);
    setCallType(m_services, 0);
    cc()->m_qstrP2pName = QStringLiteral("Bo Kallio");
    m_companions = new FakeCompanions;
    m_dlg = new CLayoutManageDlg(nullptr, m_services);
    m_dlg->setCompanions(m_companions);
    m_dlg->setParentTitleBarHeight(40);
    m_dlg->onParentMoved(100, 50);
    m_dlg->setFixedSize(1276, 678);
    // The manager is taken through joining to connected, as in a real call, although the stored
    // status already says connected.
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Joining);
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Connected);
    m_dlg->show();
    m_dlg->slotOnLayoutIndication(indication(3, 0, 0));
    // If this check fails, QtTest does not run the test function itself, so no test starts from
    // another mode.
    QCOMPARE(m_dlg->layoutMode(), kSpeaker);
}

void TestRenderManagerWindows::cleanup()
{
    // The manager goes first, because it was given pointers to the other two and may still use
    // them while it is being destroyed.
    delete m_dlg;
    delete m_companions;
    delete m_services;
}

// The slot is a toggle, so calling this while already in audio-only mode would leave it. A failed
// check returns from this helper only, and the calling test runs on.
void TestRenderManagerWindows::enterAudioOnly()
{
    m_dlg->slotChangeAudioMode();
    QCOMPARE(m_dlg->layoutMode(), kAudioOnly);
}

void TestRenderManagerWindows::audioOnlyRoad()
{
    // Emptied so that last() below reports what this switch sent and not something left over from
    // init().
    m_companions->showPicture.clear();
    enterAudioOnly();
    // The preset holds the mode to return to while the panel is up.
    QCOMPARE(m_dlg->presetLayoutMode(), kSpeaker);
    // Video activity is requested as 0 when entering the mode and as 3 when leaving it, which is
    // why the full list after the exit is {0, 3}.
    QCOMPARE(m_services->videoActiveRequests, QList<int>{0});
    QCOMPARE(m_companions->audioModes, QList<bool>{true});
    QCOMPARE(m_companions->showPicture.last(), false);
    CAudioModeWidget *panel = m_dlg->audioModeWidget();
    QVERIFY(panel->isVisible());
    QVERIFY(panel->isWindow());
    // The panel is a window of its own, so its geometry is in screen coordinates: x is 100, y is
    // 50 plus the 40 pixel title bar, and the size is the manager's.
    QCOMPARE(panel->geometry(), QRect(100, 90, 1276, 678));
    QVERIFY(!m_dlg->floatingDlg()->isVisible());
    // The toolbar shows at once when the user switched.
    QVERIFY(m_companions->bar.isVisible());

    // The panel's own button goes back to the mode the call had.
    m_services->layoutRequests.clear();
    emit panel->sigExitAudioMode();
    QCOMPARE(m_dlg->layoutMode(), kSpeaker);
    QVERIFY(!panel->isVisible());
    QCOMPARE(m_services->videoActiveRequests, (QList<int>{0, 3}));
    QCOMPARE(m_services->audioModeFlags, QList<bool>{false});
    QCOMPARE(m_companions->audioModes, (QList<bool>{true, false}));
    QCOMPARE(m_services->layoutRequests.size(), 1);
    // The request carries mode 0 although the manager calls the restored layout mode 1.
    QCOMPARE(m_services->layoutRequests[0].mode, 0);
    QCOMPARE(m_services->layoutRequests[0].max_type, 1202);
    // The expected value is read from the floating strip because the picture flag follows the
    // strip's hide flag, not a fixed result of leaving the mode.
    QCOMPARE(m_companions->showPicture.last(), m_dlg->floatingDlg()->getHideFlag());

    // The toolbar's item switches both ways.
    enterAudioOnly();
    m_dlg->slotChangeAudioMode();
    QCOMPARE(m_dlg->layoutMode(), kSpeaker);
}

void TestRenderManagerWindows::audioOnlyFollowsTheManager()
{
    enterAudioOnly();
    CAudioModeWidget *panel = m_dlg->audioModeWidget();
    // Engine indications do not leave the mode.
    m_dlg->slotOnLayoutIndication(indication(4, 1, 0));
    QCOMPARE(m_dlg->layoutMode(), kAudioOnly);
    m_dlg->onParentMoved(300, 200);
    // The vertical position again includes the title bar: 200 + 40 = 240.
    QCOMPARE(panel->pos(), QPoint(300, 240));
    m_dlg->setFixedSize(900, 500);
    QCOMPARE(panel->size(), QSize(900, 500));
    m_dlg->hide();
    QVERIFY(!panel->isVisible());
    m_dlg->show();
    QVERIFY(panel->isVisible());
    // Mouse activity over the panel shows the bars like over the video.
    m_dlg->slotTimerHideToolbar();
    QVERIFY(!m_companions->bar.isVisible());
    // The event lives on the stack and is passed by pointer. That holds because the signal is
    // delivered within the emit; a queued receiver would get a dangling pointer.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    emit panel->sigMouseMove(&move);
    QVERIFY(m_companions->bar.isVisible());
}

void TestRenderManagerWindows::audioOnlyRefusedByEngine()
{
    enterAudioOnly();
    // From here on the recorded services refuse a change of video activity. The mode and the panel
    // must then stay as they were, so that the screen still matches what the engine does.
    m_services->videoActiveAccepted = false;
    m_dlg->slotExitAudioMode();
    QCOMPARE(m_dlg->layoutMode(), kAudioOnly);
    QVERIFY(m_dlg->audioModeWidget()->isVisible());
}

void TestRenderManagerWindows::audioOnlyCallConnects()
{
    // init() left a connected call, so it is ended first. The audio flag is set before the new
    // call starts because the manager reads it on the way to connected.
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Ended);
    m_services->audioFlag = true;
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Joining);
    // Hidden by hand, so that a visible bar at the end could only come from the connection itself.
    m_companions->bar.hide();
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Connected);
    QCOMPARE(m_dlg->layoutMode(), kAudioOnly);
    QVERIFY(m_dlg->audioModeWidget()->isVisible());
    // Joining as audio-only does not pop the bars up by itself.
    QVERIFY(!m_companions->bar.isVisible());
    // A repeated connected status leaves the preset alone.
    const int preset = m_dlg->presetLayoutMode();
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Connected);
    QCOMPARE(m_dlg->presetLayoutMode(), preset);
    // One entry after two connected statuses: the repeated one sent no second request to stop the
    // video.
    QCOMPARE(m_services->videoActiveRequests, QList<int>{0});
}

void TestRenderManagerWindows::transferAudioMode_data()
{
    QTest::addColumn<int>("videoActive");
    QTest::addColumn<QList<int>>("requests");
    QTest::newRow("video on: the engine stops it") << 1 << QList<int>{0};
    QTest::newRow("video already off: only the panel") << 0 << QList<int>{};
}

void TestRenderManagerWindows::transferAudioMode()
{
    QFETCH(int, videoActive);
    QFETCH(QList<int>, requests);
    // Sets what the services report as the current video activity. With 1 the switch has to send a
    // request of 0; with 0 the list stays empty and just the panel appears.
    m_services->active = videoActive;
    m_dlg->slotTransferAudioMode();
    QCOMPARE(m_dlg->layoutMode(), kAudioOnly);
    QCOMPARE(m_services->videoActiveRequests, requests);
    QVERIFY(m_dlg->audioModeWidget()->isVisible());
}

void TestRenderManagerWindows::callEndLeavesAudioOnly()
{
    enterAudioOnly();
    // Switched on directly at the panel, so that the check after the call's end proves it was
    // cleared and not merely never set.
    m_dlg->audioModeWidget()->setWaterMark(true, "Ana Lindqvist");
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Ended);
    QCOMPARE(m_dlg->layoutMode(), kSpeaker);
    QVERIFY(!m_dlg->audioModeWidget()->isVisible());
    QVERIFY(!m_dlg->audioModeWidget()->isWaterMarkEnabled());
    QCOMPARE(m_companions->audioModes.last(), false);
    // The mode is back to speaker, yet the picture stays off because no call is left to show.
    QCOMPARE(m_companions->showPicture.last(), false);
}

void TestRenderManagerWindows::sideWindows_data() { sidewindowtest::addCaseRows(); }

void TestRenderManagerWindows::sideWindows()
{
    // The rows and their steps come from the shared cases. The subject just translates them into
    // calls on this manager.
    ClientSubject s(m_dlg, m_services, m_companions);
    sidewindowtest::runCase(s);
}

void TestRenderManagerWindows::p2pScreen()
{
    // The connected call from init() has to end before the type changes, so that the next joining
    // status begins a new call of type 1.
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Ended);
    setCallType(m_services, 1);
    // Created after the call has ended, so the signals of init() and of that ending are not in the
    // count.
    QSignalSpy fullScreen(m_dlg, &CLayoutManageDlg::signalFullScreenButtonVisible);
    // Hidden first, so that its being visible later proves the ringing screen raised it.
    m_companions->title.hide();
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Joining);
    setCallStatus(m_services, kx_app::models::enums::Calling);
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Calling);
    QVERIFY(m_dlg->p2pWidget()->isVisible());
    // This manager also brings its title bar up over the ringing screen.
    QVERIFY(m_companions->title.isVisible());
    QCOMPARE(fullScreen.count(), 1);
    QCOMPARE(fullScreen[0][0].toBool(), false);
    QVERIFY(!m_dlg->floatingDlg()->isVisible());
}

void TestRenderManagerWindows::bannerOverLayoutWhiteboard()
{
    // Set before the whiteboard is prepared, so that preparing it builds a stub board.
    WhiteBoardDlg::setBoardFactory([](bool) { return new layouttest::StubBoard; });
    // The content windows the in-call window hands to the manager (deleted with it).
    m_dlg->setContentWindows(new CContentWindows(CContentWindows::ClientDrawn, m_dlg, nullptr,
                                                 kx_app::models::CCallController::getInstance(),
                                                 vymtest::meetingModel()));
    m_dlg->sideWindows()->onMessageOverlay(sidewindowtest::hostBanner());
    CMessageOverlayWidget *b = m_dlg->messageOverlay();
    QCOMPARE(b->parentWidget(), m_dlg);
    // A whiteboard shown in the layout lies above the manager: the banner
    // moves onto it, still spanning the manager, and stays up.
    m_dlg->contentWindows()->prepareLayoutWhiteboard(m_dlg);
    // Called by hand once the whiteboard exists, since the banner can move only to a window that
    // is already there.
    m_dlg->sideWindows()->reownBanner();
    QCOMPARE(m_dlg->messageOverlay(), b);
    QCOMPARE(b->parentWidget(), m_dlg->contentWindows()->layoutWhiteboard());
    QVERIFY(b->isVisible());
    // The width still follows the manager and not the new parent: 1276 - 4 = 1272.
    QCOMPARE(b->width(), m_dlg->width() - 4);
}

// The trigger number selects the case in prompts(), so a new row needs a case there too. The texts
// are compared letter for letter with what the label shows.
void TestRenderManagerWindows::prompts_data()
{
    QTest::addColumn<int>("trigger");
    QTest::addColumn<QString>("text");
    QTest::newRow("host muted") << 0 << "You have been muted by meeting host.";
    QTest::newRow("host unmuted") << 1 << "You are unmuted, other participants can hear you now.";
    QTest::newRow("video stopped") << 2 << "Video is stopped.";
    QTest::newRow("video enabled") << 3 << "Video is enabled.";
    QTest::newRow("speech request") << 4 << "Speech request has been sent";
    QTest::newRow("content refused") << 5 << "The request for sending conent is denied due to lack of permission.";
    QTest::newRow("layout locked by host") << 6 << "Not allowed to change layout";
    QTest::newRow("layout change while pinned") << 7
                                                << "The screen is locked. Click Unlock at the upper left corner to "
                                                   "unlock the screen.";
    QTest::newRow("unpinned") << 8 << "The screen is unlocked.";
    QTest::newRow("camera changed") << 9 << "Current camera: Cam 2";
    QTest::newRow("unmute not allowed") << 10 << "Not allowed to unmute.";
}

void TestRenderManagerWindows::prompts()
{
    QFETCH(int, trigger);
    QFETCH(QString, text);
    switch (trigger) {
    case 0:
    case 1:
        m_dlg->notices()->onMicMutedShow(trigger == 0);
        break;
    case 2:
    case 3:
        // The notice takes a number, not a bool: trigger 2 passes 1 for stopped and trigger 3
        // passes 0 for enabled.
        m_dlg->notices()->onVideoMutedShow(trigger == 2 ? 1 : 0);
        break;
    case 4:
        m_dlg->slotRequestSpeak();
        break;
    case 5: {
        kx::engine::KXContentInfo info;
        info.status = 3;
        m_dlg->notices()->onContent(info);
        break;
    }
    case 6: {
        auto ind = indication(3, 0, 0);
        // The indication leaves the mode as it is but forbids changing it, so the gallery request
        // that follows has to end in a prompt.
        ind.mode_settable = false;
        m_dlg->slotOnLayoutIndication(ind);
        m_dlg->slotChangeLayoutMode(kGallery);
        break;
    }
    case 7:
    case 8:
        m_dlg->slotOnLayoutIndication(indication(3, 0, 2));
        m_dlg->slotMouseDoubleClick(nullptr, 7002);
        // Without a pinned video neither follow-up would take the intended path, so the pin is
        // checked before going on.
        QVERIFY(m_dlg->hasPinnedVideo());
        if (trigger == 7)
            m_dlg->slotChangeLayoutMode(kGallery);
        else
            m_dlg->slotOnCancelPinnedVideoClicked();
        break;
    case 9: {
        kx::engine::KXDevice device;
        device.id = 3;
        // The cast goes through decltype so that the test need not name the field's type. With 2
        // the notice speaks of the current camera.
        device.type = static_cast<decltype(device.type)>(2);
        device.name = "Cam 2";
        m_dlg->notices()->onCurrentDeviceChanged(device);
        break;
    }
    case 10: {
        kx::engine::KXWarn warn;
        warn.code = 5;
        m_dlg->notices()->onWarn(warn);
        break;
    }
    }
    // The checks from here on apply to every row, whichever case ran.
    QCOMPARE(promptText(m_dlg), text);
    // A refused layout change leaves the toolbar on the mode that stays.
    QCOMPARE(m_companions->modes.last(), m_dlg->layoutMode());
    // The prompt has the manager as parent and is still a window of its own, so it can lie above
    // the video and is destroyed with the manager.
    QCOMPARE(m_dlg->promptWidget()->parentWidget(), m_dlg);
    QVERIFY(m_dlg->promptWidget()->isWindow());
}

void TestRenderManagerWindows::promptDropped_data()
{
    QTest::addColumn<int>("why");
    QTest::newRow("toolbar panel open") << 0;
    QTest::newRow("manager hidden") << 1;
    QTest::newRow("video prompt outside a connected call") << 2;
    QTest::newRow("network warning with prompts disabled") << 3;
    QTest::newRow("mute-speaking with prompts disabled") << 4;
}

void TestRenderManagerWindows::promptDropped()
{
    QFETCH(int, why);
    kx::engine::KXWarn warn;
    switch (why) {
    case 0:
        m_companions->promptFlag = false;
        QVERIFY(!m_dlg->createPromptWidget("x", 1000));
        break;
    case 1:
        m_dlg->hide();
        QVERIFY(!m_dlg->createPromptWidget("x", 1000));
        break;
    case 2:
        // No status slot is called here: the notices read the call model directly. The same call
        // with a connected status gives the "Video is stopped." prompt of prompts().
        setCallStatus(m_services, kx_app::models::enums::WaitingForPeer);
        m_dlg->notices()->onVideoMutedShow(1);
        break;
    case 3:
        warn.code = 1;  // DisablePrompt is on by default
        m_dlg->notices()->onWarn(warn);
        break;
    case 4:
        m_dlg->notices()->onMuteSpeakingDetected();
        break;
    }
    QCOMPARE(promptText(m_dlg), QString());
}

void TestRenderManagerWindows::unmuteRequest()
{
    kx::engine::KXWarn warn;
    warn.code = 6;
    m_dlg->notices()->onWarn(warn);
    // A QPointer turns null when the dialog is deleted, which is how the test sees that it was
    // replaced.
    QPointer<AlertDlg> first = m_dlg->notices()->unmuteDialog();
    QVERIFY(first);
    QCOMPARE(first->parentWidget(), m_dlg);
    QVERIFY(first->isVisible());
    // A second request replaces the first.
    m_dlg->notices()->onWarn(warn);
    QPointer<AlertDlg> second = m_dlg->notices()->unmuteDialog();
    QVERIFY(second && second != first);
    // The check runs the event loop until it holds or times out, so a deletion that is deferred to
    // the loop is seen as well.
    QTRY_VERIFY(!first);
    emit second->sigClickOk();
    QCOMPARE(m_companions->unmutes, 1);
}

void TestRenderManagerWindows::noMicrophoneWarning()
{
    kx::engine::KXWarn warn;
    warn.code = 4;
    // The microphone shown off: nothing to say.
    m_companions->micChecked = false;
    m_dlg->notices()->onWarn(warn);
    QCOMPARE(m_companions->mutes, 0);
    // On: mutes through the toolbar, then a modal alert owned by it.
    m_companions->micChecked = true;
    QWidget *owner = nullptr;
    // The alert is modal and keeps onWarn() from returning, so the answer is queued beforehand. It
    // fires inside the alert's own event loop, notes the parent and rejects the dialog. Without it
    // the test would hang at onWarn(). If no alert is found, owner stays null and the comparison
    // below fails.
    QTimer::singleShot(0, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *alert = qobject_cast<AlertDlg *>(modal)) {
            owner = alert->parentWidget();
            alert->reject();
        }
    });
    m_dlg->notices()->onWarn(warn);
    QCOMPARE(m_companions->mutes, 1);
    QCOMPARE(owner, &m_companions->bar);
    QVERIFY(!m_dlg->notices()->noMicAlertShowing());
    // Outside a call nothing happens.
    setCallStatus(m_services, kx_app::models::enums::Ended);
    m_dlg->notices()->onWarn(warn);
    // Still 1, the count from the warning given during the call.
    QCOMPARE(m_companions->mutes, 1);
}

void TestRenderManagerWindows::checkIn()
{
    m_dlg->notices()->onAttendenceCheckIn("chk-1");
    QPointer<AlertDlg> first = m_dlg->notices()->checkInDialog();
    QVERIFY(first && first->isVisible());
    // This dialog belongs to the toolbar, unlike the unmute request, whose parent is the manager.
    QCOMPARE(first->parentWidget(), &m_companions->bar);
    m_dlg->notices()->onAttendenceCheckIn("chk-2");
    QPointer<AlertDlg> second = m_dlg->notices()->checkInDialog();
    QTRY_VERIFY(!first);
    // The log covers the whole run, so the count is taken first and mid(before) then leaves just
    // the lines this click produced.
    const int before = AdapterRequests::of("attendanceCheckIn").size();
    emit second->sigClickOk();
    // Only the dialog the user answered checks in, through the meeting.
    QCOMPARE(AdapterRequests::of("attendanceCheckIn").mid(before), QStringList{"attendanceId:  chk-2"});
}

void TestRenderManagerWindows::dialogsCloseWhenCallEnds()
{
    kx::engine::KXWarn warn;
    warn.code = 6;
    m_dlg->notices()->onWarn(warn);
    m_dlg->notices()->onAttendenceCheckIn("chk-1");
    m_dlg->notices()->onMicMutedShow(true);
    // Both dialogs are caught before the call ends, because afterwards the notices may no longer
    // hand them out.
    QPointer<AlertDlg> unmute = m_dlg->notices()->unmuteDialog();
    QPointer<AlertDlg> check = m_dlg->notices()->checkInDialog();
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Ended);
    QTRY_VERIFY(!unmute && !check);
    // Unlike the dialogs, the prompt widget outlives the call and is merely hidden, so it can
    // still be asked.
    QVERIFY(!m_dlg->promptWidget()->isVisible());
}

void TestRenderManagerWindows::watermarks()
{
    CAudioModeWidget *panel = m_dlg->audioModeWidget();
    kx::engine::KXSite local;
    local.is_local = true;
    local.name = "Ana L.";
    // Off: a rename leaves the panel without a watermark.
    m_dlg->slotOnLayoutSiteIndication(local);
    QVERIFY(!panel->isWaterMarkEnabled());
    kx::engine::KXWatermarkOptions on;
    on.enable = true;
    m_dlg->slotOnPeopleWatermarkOptions(on);
    QVERIFY(panel->isWaterMarkEnabled());
    // The text is the full name and not the "Ana L." that the site indication carried.
    QCOMPARE(panel->waterMarkText(), QString("Ana Lindqvist"));
    // Turning the option off in a call changes nothing.
    kx::engine::KXWatermarkOptions off;
    m_dlg->slotOnPeopleWatermarkOptions(off);
    // The end of the call is what clears it, as callEndLeavesAudioOnly() checks.
    QVERIFY(panel->isWaterMarkEnabled());
}

void TestRenderManagerWindows::statisticsRequest()
{
    m_dlg->showMediaStatisticsDlg();
    m_dlg->showMediaStatisticsDlg();
    // Requests are passed on one by one: asking twice reaches the companions twice, with no
    // merging here.
    QCOMPARE(m_companions->statistics, 2);
}

// Request 0 calls slotShowSetting(false) and expects page 1, request 1 calls it with true and
// expects page 2, and request 2 uses the background slot and expects page 7.
void TestRenderManagerWindows::settingsWindow_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("page");
    QTest::newRow("video") << 0 << 1;
    QTest::newRow("audio") << 1 << 2;
    QTest::newRow("background") << 2 << 7;
}

void TestRenderManagerWindows::settingsWindow()
{
    QFETCH(int, request);
    QFETCH(int, page);
    // Starting from false also gives the last check its meaning: prompts must be allowed again
    // once the window has closed.
    m_companions->promptFlag = false;  // the toolbar's menu that asked for it was open
    if (request == 2)
        m_dlg->slotShowBackgroundSetting();
    else
        m_dlg->slotShowSetting(request == 1);
    QPointer<CContainerSettingsFormWidget> form = m_dlg->settingForm();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->parentWidget(), &m_companions->bar);
    QCOMPARE(form->settingsForm()->currentPage(), page);
    QVERIFY(m_dlg->settingsPreviewOpen());
    // A second request reuses the open window.
    m_dlg->slotShowSetting(false);
    // The same pointer must come back, so there is never a second settings window beside the
    // first.
    QCOMPARE(m_dlg->settingForm(), form.data());

    form->closeTheWindow();
    QTRY_VERIFY(!form);
    QVERIFY(!m_dlg->settingForm());
    QVERIFY(!m_dlg->settingsPreviewOpen());
    QVERIFY(m_companions->promptFlag);
}

// Sharing takes the floating strip from its owner to the top and back. Each
// move shows it once: shown, hidden and shown again within milliseconds, a
// window manager still managing the first show can leave the window unmapped
// while the program believes it shown.
void TestRenderManagerWindows::floatingOwnerChangeShowsOnce()
{
    CLayoutFloatingDisplayDlg *floating = m_dlg->floatingDlg();
    QWidget *owner = floating->parentWidget();
    QVERIFY(owner);
    // Shown by hand, so that each change of parent starts from a visible window.
    // QWidget::setParent() hides a widget, which is why the manager has to show it again.
    floating->show();
    struct ShowCounter : QObject {
        int shows = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            shows += e->type() == QEvent::Show ? 1 : 0;
            // Returning false lets the event go on to the window, so counting does not change its
            // behaviour.
            return false;
        }
    } counter;
    floating->installEventFilter(&counter);
    struct Step {
        QWidget *parent;
        bool onTop;
    };
    // The first step takes the strip from its owner and keeps it on top; the second gives it back
    // and must drop the on-top flag again.
    for (const Step &step : {Step{nullptr, true}, Step{owner, false}}) {
        counter.shows = 0;
        m_dlg->setFloatingParent(step.parent);
        QCOMPARE(floating->parentWidget(), step.parent);
        QVERIFY(floating->isVisible());
        QCOMPARE(bool(floating->windowFlags() & Qt::WindowStaysOnTopHint), step.onTop);
        QCOMPARE(counter.shows, 1);
    }
}

void TestRenderManagerWindows::rescale()
{
    enterAudioOnly();
    m_dlg->updateScale(1.5);
    CAudioModeWidget *panel = m_dlg->audioModeWidget();
    // Compared with the manager's present size and not with a fixed number, since scaling may
    // resize the manager too.
    QCOMPARE(panel->size(), m_dlg->size());
    QVERIFY(panel->isVisible());
}

void TestRenderManagerWindows::screenshots()
{
    // Both rounds use the same manager, so the end of each round has to rebuild the state that
    // init() gave the first.
    for (double scale : {1.0, 1.5}) {
        m_dlg->updateScale(scale);
        // At 1.5 this gives 1914 x 1017.
        m_dlg->setFixedSize(int(1276 * scale), int(678 * scale));
        // Needed because enterAudioOnly() toggles: called in audio-only mode, it would switch back
        // to the video.
        if (m_dlg->layoutMode() != kAudioOnly)
            enterAudioOnly();
        kx::engine::KXWatermarkOptions on;
        on.enable = true;
        m_dlg->slotOnPeopleWatermarkOptions(on);
        // Gives the event loop time to lay out and paint before the picture is taken.
        QTest::qWait(50);
        const QString name = QString("render_manager_audio_only_%1.png").arg(scale == 1.0 ? "1x" : "1.5x");
        QVERIFY(m_dlg->audioModeWidget()->grab().save(vymtest::screenshotDir() + "/" + name));

        m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Ended);
        setCallType(m_services, 1);
        // The slot alone gets these statuses; the stored status remains connected, while the type
        // had to be stored before the new call began.
        m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Joining);
        m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Calling);
        m_dlg->p2pWidget()->updateQss(scale);
        QTest::qWait(50);
        const QString p2p = QString("render_manager_p2p_%1.png").arg(scale == 1.0 ? "1x" : "1.5x");
        // The screen is see-through: it shows over the manager's dark background.
        QImage shot(m_dlg->p2pWidget()->size(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, and the see-through parts of the screen would let
        // them show in the saved picture.
        shot.fill(QColor(0x2a, 0x2a, 0x2a));
        m_dlg->p2pWidget()->render(&shot);
        QVERIFY(shot.save(vymtest::screenshotDir() + "/" + p2p));
        // Set back before connecting, so that the next round starts from an ordinary type 0 call
        // and not from the ringing one.
        setCallType(m_services, 0);
        m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Connected);
        m_dlg->slotOnLayoutIndication(indication(3, 0, 0));
    }
}

// The test class is declared in this source file, so its moc output has to be included below,
// after the class.
QTEST_MAIN(TestRenderManagerWindows)
#include "tst_render_manager_windows.moc"
