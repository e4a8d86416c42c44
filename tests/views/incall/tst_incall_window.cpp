// The in-call window against the simulated engine: overlays by call status,
// the duration clock, the meeting label and card, window states, the chat
// page, and screenshots of every call status at scale 1 and 1.5.
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include "app/linguist.h"
#include "incallfixture.h"
#include "platform/x11wmhints.h"
#include "views/chat/chatdlg.h"
#include "views/incall/layout/incalllayoutmanager.h"
#include "views/incall/nativecell/layoutfloatingcellsdlg.h"
#include "views/panels/calls/callinvitewidget.h"
#include "views/panels/calls/callwaitingroomwidget.h"
#include "views/panels/calls/callwaitingwidget.h"
#include "views/incall/statusstrip/layoutstatusdlg.h"
#include "views/incall/titlebar/layouttitlebardlg.h"
#include "views/incall/toolbar/layouttoolbardlg.h"
#include "views/panels/info/conferenceinfowidget.h"
#include "views/panels/info/conferencelabel.h"
#include "views/incall/window/eventfilter.h"

using namespace incalltest;
using kx_app::views::CLayoutBackgroundDlg;
using kx_app::views::CLayoutTitlebarDlg;

namespace {

// Writes the previous and current status straight into the call controller and only then runs the
// window's slot, so anything the slot reads from cc() already agrees with its argument. The call
// is direct, so the window has finished reacting when this returns. A failed QVERIFY leaves only
// this helper: the case is marked as failed, but its next lines still run.
void setStatus(CLayoutBackgroundDlg *w, enums::CallStatus status, enums::CallStatus previous = enums::Idle)
{
    cc()->m_previousCallStatus = previous;
    cc()->m_callStatus = status;
    QVERIFY(QMetaObject::invokeMethod(w, "slotOnCallStatusChanged", Qt::DirectConnection,
                                      Q_ARG(kx_app::models::enums::CallStatus, status)));
}

// Names every overlay that is visible, in a fixed order and joined by commas, or gives an empty
// string for none. Comparing with one name therefore also proves the other three hidden: two at
// once would read "waiting,hold".
QString shownOverlay(CLayoutBackgroundDlg *w)
{
    QStringList shown;
    if (w->waitingOverlay()->isVisible())
        shown << "waiting";
    if (w->inviteOverlay()->isVisible())
        shown << "invite";
    if (w->holdOverlay()->isVisible())
        shown << "hold";
    if (w->transferOverlay()->isVisible())
        shown << "transfer";
    return shown.join(',');
}

} // namespace

// Most cases share one window and drive it with setStatus, which bypasses the engine;
// joinDemoMeeting goes through a real join. Qt Test runs the slots in the order declared here and
// the shared window keeps its state between them, so a case has to hand it back idle, at scale 1
// and in its old place.
class TstInCallWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void overlaysByStatus_data();
    void overlaysByStatus();
    void statusesOutsideRangeChangeNothing();
    void invitationOnlyWithAccount_data();
    void invitationOnlyWithAccount();
    void durationAcrossHoldAndTransfer();
    void joinDemoMeeting();
    void fullScreenRefusedWhenIdle_data();
    void fullScreenRefusedWhenIdle();
    void fullScreenAndEsc();
    void escWithoutFullScreenIsConsumed();
    void maximiseRestore();
    void dragWhileMaximisedRestores();
    void minimiseHidesManager();
    void shownAgainAfterSharing_data();
    void shownAgainAfterSharing();
    void barsFollowWindowWidth_data();
    void barsFollowWindowWidth();
    void mergeChatWidens_data();
    void mergeChatWidens();
    void languageChangeKeepsTitle();
    void cardReusedUntilItLosesActivation();
    void eventFilterRemembersNothingForOtherWindows();
    void floatingWindowInside_data();
    void floatingWindowInside();
    void screenshots_data();
    void screenshots();

private:
    // Made in initTestCase and deleted in cleanupTestCase. Cases that need a window built at
    // another scale create their own on the stack instead of changing this one.
    ScaledWindow *m_window = nullptr;
};

// Prepares in a strict order: the configuration, then the signed-in engine, then the window. A
// failure here makes Qt Test skip all the cases.
void TstInCallWindow::initTestCase()
{
    initStores("[Config]\nRenderMode=sdk\n");
    QVERIFY(startEngineSignedIn());
    // The floating-window geometry table of this run.
    QFile::remove(vymtest::screenshotDir() + "/floating-geometry.txt");
    // Scale 1 is the resting state of the shared window; floatingWindowInside changes it and sets
    // it back at its end.
    m_window = new ScaledWindow(1.0);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// Takes things down in the reverse order: the call ends while the window still exists to react,
// then the window goes, then the account is signed out. The last wait gives the engine up to five
// seconds to finish its work before the process exits.
void TstInCallWindow::cleanupTestCase()
{
    endCall();
    delete m_window;
    lm()->logout();
    kxsim_wait_idle(5000);
}

// Runs after every case and every data row, failed ones included, so a case that stopped half way
// doesn't pass its window state or forced engine results on to the next.
void TstInCallWindow::cleanup()
{
    kxsim_clear_forced_results();
    // Full screen has to be left first. Leaving it can bring back the maximised state it was
    // entered from, and the check below then undoes that as well.
    if (m_window->isWinFullScreen())
        m_window->slotOnWinFullScreenExit();
    if (m_window->isWinMaximized())
        m_window->slotOnWinRestore();
}

// Each row holds the call data put into the controller and what the window must then show. The
// label column is compared for statuses 1 and 2 only, and the overlay text for joining, hold and
// transfer, so it stays empty in the other rows.
void TstInCallWindow::overlaysByStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("callType");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("overlayText");
    QTest::addColumn<bool>("managerShown");
    QTest::newRow("joining with number") << 1 << 0 << "1000001" << "Demo meeting" << "waiting" << "1000001"
                                         << "1000001" << false;
    // A number of nothing but blanks counts as no number, so both the label and the overlay fall
    // back to the meeting's name.
    QTest::newRow("joining by name") << 1 << 0 << "  " << "Demo meeting" << "waiting" << "Demo meeting"
                                     << "Demo meeting" << false;
    // With call type 1 the window shows no overlay at all, its label stays empty and the video
    // area is hidden.
    QTest::newRow("calling p2p") << 2 << 1 << "alice" << "" << "" << "" << "" << false;
    // Statuses 4 and 8 leave the manager as it was (shown after the connect before).
    QTest::newRow("incoming meeting call") << 4 << 0 << "1000001" << "" << "waiting" << "" << "" << true;
    QTest::newRow("connected") << 5 << 0 << "1000001" << "" << "" << "" << "" << true;
    QTest::newRow("on hold") << 6 << 0 << "1000001" << "" << "hold" << "" << "Please hold on, the host is about to permit you to join."
                             << false;
    QTest::newRow("transfer") << 7 << 0 << "2000002" << "" << "transfer" << ""
                              << "You are about to transfer to the meeting 2000002." << false;
    QTest::newRow("ended") << 8 << 0 << "1000001" << "" << "" << "" << "" << true;
}

// Enters each status from Connected, so every row starts with the layout manager shown and no
// overlay left from the row before. That known start is what gives the rows that leave the manager
// alone a definite answer.
void TstInCallWindow::overlaysByStatus()
{
    QFETCH(int, status);
    QFETCH(int, callType);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, overlay);
    QFETCH(QString, label);
    QFETCH(QString, overlayText);
    QFETCH(bool, managerShown);
    cc()->m_callType = callType;
    cc()->m_qstrConfNumber = number;
    cc()->m_qstrConfTitle = name;
    // The call data above must be in place before this, because the texts compared below are built
    // from it when the status changes.
    setStatus(m_window, enums::Connected);
    setStatus(m_window, enums::CallStatus(status), enums::Connected);
    QCOMPARE(shownOverlay(m_window), overlay);
    QCOMPARE(m_window->layoutManager()->widget()->isVisible(), managerShown);
    if (status == 1 || status == 2)
        QCOMPARE(m_window->conferenceLabel()->text(), label);
    // The incoming meeting call shows the waiting overlay too, but only joining fixes the text of
    // its number label, hence the second condition.
    if (overlay == "waiting" && status == 1)
        QCOMPARE(m_window->waitingOverlay()->meetingNumberLabel()->text(), overlayText);
    if (overlay == "hold")
        QCOMPARE(m_window->holdOverlay()->textLabel()->text(), overlayText);
    if (overlay == "transfer") {
        QCOMPARE(m_window->transferOverlay()->textLabel()->text(), overlayText);
        // isVisibleTo asks about the row relative to its overlay, so it tells that the row itself
        // is hidden, whatever the state of the windows above it.
        QVERIFY(!m_window->transferOverlay()->hangUpRow()->isVisibleTo(m_window->transferOverlay()));
    }
    // The choice below ends in the transfer overlay because no row of the table expects the
    // invitation. A new row that does would need a branch of its own.
    if (!overlay.isEmpty()) {
        // Laid over the content area inside the border.
        QWidget *o = overlay == "waiting" ? static_cast<QWidget *>(m_window->waitingOverlay())
                     : overlay == "hold"  ? static_cast<QWidget *>(m_window->holdOverlay())
                                          : static_cast<QWidget *>(m_window->transferOverlay());
        // The overlay is placed in screen coordinates, one pixel in from the left edge and
        // directly under the title bar. One pixel stays free on each side and at the bottom: a
        // window 1280 wide at x 100 gets an overlay 1278 wide at x 101.
        const int t = m_window->getTitleBarHeight();
        QCOMPARE(o->pos(), m_window->pos() + QPoint(1, t));
        QCOMPARE(o->size(), QSize(m_window->width() - 2, m_window->height() - t - 1));
    }
    // Idle clears the overlay, and the call type goes back to 0 because later cases rely on it
    // without setting it.
    setStatus(m_window, enums::Idle);
    cc()->m_callType = 0;
}

// Sends 12, which is above every status in the table of overlaysByStatus. It starts from hold,
// where an overlay is up, so that a window which cleared its overlays for an unknown value would
// be noticed; Idle then shows that a known status still clears them.
void TstInCallWindow::statusesOutsideRangeChangeNothing()
{
    setStatus(m_window, enums::OnHold, enums::Connected);
    const QString before = shownOverlay(m_window);
    setStatus(m_window, enums::CallStatus(12), enums::OnHold);
    QCOMPARE(shownOverlay(m_window), before);
    setStatus(m_window, enums::Idle);
    QCOMPARE(shownOverlay(m_window), QString());
}

// The numbers are cast to the login status: 1 is an account, 4 a guest without one and 0 nobody
// signed in. Only the first may be shown an invitation.
void TstInCallWindow::invitationOnlyWithAccount_data()
{
    QTest::addColumn<int>("loginStatus");
    QTest::addColumn<bool>("shown");
    QTest::newRow("signed in") << 1 << true;
    QTest::newRow("anonymous") << 4 << false;
    QTest::newRow("signed out") << 0 << false;
}

// Changes the login status only in the manager's field, so the engine stays signed in throughout.
// The old value has to return at the end, as later cases use the same account.
void TstInCallWindow::invitationOnlyWithAccount()
{
    QFETCH(int, loginStatus);
    QFETCH(bool, shown);
    const enums::LoginStatus saved = lm()->m_loginStatus;
    lm()->m_loginStatus = enums::LoginStatus(loginStatus);
    kx::engine::KXCallInfo info;
    // The angle brackets check that a name from outside reaches the label unchanged, neither
    // stripped nor escaped.
    info.peer = "Alice <b>";
    info.conference_number = "3000003";
    info.svcCallType = 0;
    QVERIFY(QMetaObject::invokeMethod(m_window, "slotOnJoinConferenceIndication", Qt::DirectConnection,
                                      Q_ARG(kx::engine::KXCallInfo, info)));
    QCOMPARE(m_window->inviteOverlay()->isVisible(), shown);
    if (shown) {
        QCOMPARE(m_window->inviteOverlay()->inviterLabel()->text(), QStringLiteral("Alice <b>"));
        // Only the number is looked for, so the sentence around it can be reworded without
        // touching this case.
        QVERIFY(m_window->inviteOverlay()->inviteInfoLabel()->text().contains("3000003"));
    }
    lm()->m_loginStatus = saved;
    setStatus(m_window, enums::Idle);
}

// Follows the call clock through one long call: it starts at connect, runs on through a transfer,
// begins again after a hold, pauses while the window is hidden and stops when the call ends. Each
// step builds on the one before, so their order matters.
void TstInCallWindow::durationAcrossHoldAndTransfer()
{
    CLayoutTitlebarDlg *bar = m_window->activeTitlebar();
    // The clock as shown, in seconds (-1 when it is no "hh:mm:ss").
    const auto shown = [bar] {
        // Text that doesn't fit the pattern gives an invalid time and so -1, which keeps a missing
        // clock apart from a clock at zero. "00:01:05" gives 65.
        const QTime t = QTime::fromString(bar->callDuration(), QStringLiteral("hh:mm:ss"));
        return t.isValid() ? QTime(0, 0).secsTo(t) : -1;
    };
    setStatus(m_window, enums::Connected, enums::Joining);
    QVERIFY(m_window->isDurationTimerActive());
    // (a busy machine can hold the program past the first second: the clock
    // shows what time has passed, not one tick after another)
    QTRY_VERIFY2_WITH_TIMEOUT(shown() >= 1, qPrintable(bar->callDuration()), 20000);
    // Through a transfer the clock goes on.
    const int before = shown();
    // The clock showed at least one second before this, so a transfer that restarted it would show
    // 0 and fail the comparison below.
    setStatus(m_window, enums::Transferring, enums::Connected);
    setStatus(m_window, enums::Connected, enums::Transferring);
    // Refreshes the text by hand; otherwise the comparison could read what the last tick left
    // there.
    QVERIFY(QMetaObject::invokeMethod(m_window, "slotOnTimerRefreshCallDuration"));
    QVERIFY2(shown() >= before, qPrintable(bar->callDuration()));
    // After a hold it starts again at zero: it shows no more than the time
    // since the hold ended.
    setStatus(m_window, enums::OnHold, enums::Connected);
    // The timer keeps running during the hold. The restart at zero belongs to the change back to
    // Connected, not to the hold itself.
    QVERIFY(m_window->isDurationTimerActive());
    // Started before the status changes, so it can't run behind the window's own clock and serves
    // as an upper limit. The division drops the fraction: 900 ms allow only 0, 1500 ms allow 0 or
    // 1.
    QElapsedTimer sinceHold;
    sinceHold.start();
    setStatus(m_window, enums::Connected, enums::OnHold);
    QVERIFY(QMetaObject::invokeMethod(m_window, "slotOnTimerRefreshCallDuration"));
    QVERIFY2(shown() >= 0 && shown() <= sinceHold.elapsed() / 1000, qPrintable(bar->callDuration()));
    // Hidden window: the clock waits.
    m_window->hide();
    // Hiding alone stops the timer. The status is still Connected, which is why showing the window
    // starts it again below.
    QVERIFY(!m_window->isDurationTimerActive());
    m_window->show();
    QVERIFY(m_window->isDurationTimerActive());
    setStatus(m_window, enums::Ended, enums::Connected);
    QVERIFY(!m_window->isDurationTimerActive());
    setStatus(m_window, enums::Idle);
}

// Goes the whole way from the controller through the simulated engine to the window, so the title,
// the buttons and the card are filled from the engine's answers and not from values set by the
// case.
void TstInCallWindow::joinDemoMeeting()
{
    cc()->joinConf("1000001", "Demo User", QString(), 0, 1);
    QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::Connected, 10000);
    // The controller can be connected while the engine still has events to deliver. This waits for
    // the engine, and the short wait after it lets the event loop hand those events to the window.
    QVERIFY(kxsim_wait_idle(5000));
    QTest::qWait(50);
    CLayoutTitlebarDlg *bar = m_window->activeTitlebar();
    QCOMPARE(m_window->conferenceLabel()->innerTitle()->text(), QStringLiteral("Demo meeting"));
    QVERIFY(bar->isConferenceButtonVisible());
    QVERIFY(bar->isFullScreenButtonShown());
    QVERIFY(m_window->layoutManager()->widget()->isVisible());
    QCOMPARE(shownOverlay(m_window), QString());
    QVERIFY(m_window->isDurationTimerActive());

    // A quality of 2.7 must show as level 2: the fraction is cut off, not rounded up to 3. The
    // value travels through the engine, so the level is polled.
    QCOMPARE(kxsim_inject("networkQuality", "value=2.7"), 0);
    QTRY_COMPARE_WITH_TIMEOUT(bar->qualityLevel(), 2, 5000);

    // The meeting card, fetched when opened.
    bar->conferenceButton()->click();
    // The card must exist as soon as the click returns; its contents are read without giving the
    // event loop a turn.
    QVERIFY(m_window->conferenceInfoCard());
    // The line end belongs to the match: it shows that the number stops there, so a longer number
    // starting with the same digits would not pass.
    QVERIFY(m_window->conferenceInfoCard()->message().contains("Meeting ID:1000001\r\n"));
    QCOMPARE(m_window->conferenceInfoCard()->titleLabel()->text(), QStringLiteral("Demo meeting"));
    QVERIFY(!vymtest::saveScreenshot(m_window->conferenceInfoCard(), "incall-info-card-demo-meeting").isEmpty());
    m_window->conferenceInfoCard()->close();

    // Ending the call must stop the clock by the time endCall returns, as no wait follows.
    QVERIFY(endCall());
    QVERIFY(!m_window->isDurationTimerActive());
}

void TstInCallWindow::fullScreenRefusedWhenIdle_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("idle") << 0;
    QTest::newRow("ended") << 8;
}

// Sets the status in the controller alone, without telling the window, so the refusal has to come
// from what the click handler reads at that moment.
void TstInCallWindow::fullScreenRefusedWhenIdle()
{
    QFETCH(int, status);
    cc()->m_callStatus = enums::CallStatus(status);
    CLayoutTitlebarDlg *bar = m_window->activeTitlebar();
    // Shown by hand, since the last check needs a visible button to tell a refusal from an
    // exchange of the enter and exit buttons.
    bar->setFullScreenButtonVisible(true);
    bar->fullScreenButton()->click();
    // The first check asks the window's own record and the next one Qt's window state; a refusal
    // must leave both untouched.
    QVERIFY(!m_window->isWinFullScreen());
    QVERIFY(!m_window->isFullScreen());
    QVERIFY(m_window->titleStrip()->isVisible());
    // The refusal leaves the buttons as they were.
    QVERIFY(bar->isFullScreenButtonShown());
    cc()->m_callStatus = enums::Idle;
}

// Enters full screen twice, once from the normal and once from the maximised state, and each time
// Esc must lead back to the state it came from. Geometry is polled because a window manager
// applies it later, while the flags and buttons are checked at once.
void TstInCallWindow::fullScreenAndEsc()
{
    setStatus(m_window, enums::Connected, enums::Joining);
    QTRY_VERIFY(m_window->isVisible());
    const QRect before = m_window->geometry();
    QScreen *screen = m_window->getDisplayScreen();
    QVERIFY(screen);
    CLayoutTitlebarDlg *bar = m_window->activeTitlebar();
    bar->fullScreenButton()->click();
    QVERIFY(m_window->isWinFullScreen());
    QCOMPARE(m_window->getTitleBarHeight(), 0);
    QVERIFY(!m_window->titleStrip()->isVisible());
    QVERIFY(bar->isFullScreenExitButtonShown());
    // The whole screen, on a bare server and under a window manager alike; the
    // video area follows.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->geometry(), screen->geometry(), 20000);
    // The video area is laid out after the window has grown, so this waits until it is wider than
    // the whole window was before.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->layoutManager()->widget()->width() > before.width(), 20000);
    // The desktop's name is part of the file name, so a run on a bare server and one under a
    // window manager keep separate pictures.
    QVERIFY(!vymtest::saveScreenshot(m_window, QStringLiteral("incall-fullscreen-")
                                                   + qEnvironmentVariable("VYM_TEST_DESKTOP", "bare"))
                 .isEmpty());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(m_window, &esc);
    QVERIFY(!m_window->isWinFullScreen());
    QVERIFY(m_window->titleStrip()->isVisible());
    QVERIFY(bar->isFullScreenButtonShown());
    QVERIFY(m_window->maxButton()->isVisible());
    // Back exactly where it was, at its fixed size again.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->geometry(), before, 20000);
    // Equal minimum and maximum sizes are what make the window fixed. Full screen has to lift
    // them, so both must be back afterwards.
    QCOMPARE(m_window->minimumSize(), before.size());
    QCOMPARE(m_window->maximumSize(), before.size());

    // Full screen from the maximised state returns to it; restore then to the normal place.
    m_window->slotOnWinMax();
    // Read while maximised and used twice: as the place the window must fill now, and as the place
    // it must return to when Esc ends full screen.
    const QRect avail = m_window->filledArea();
    QVERIFY(avail.isValid());
    QTRY_COMPARE_WITH_TIMEOUT(m_window->geometry(), avail, 20000);
    bar->fullScreenButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->geometry(), screen->geometry(), 20000);
    QApplication::sendEvent(m_window, &esc);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->geometry(), avail, 20000);
    QVERIFY(m_window->restoreButton()->isVisible());
    // The normal place must survive both changes of state: this has to return to the rectangle
    // from the start, not to the maximised or full screen one.
    m_window->slotOnWinRestore();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->geometry(), before, 20000);
    setStatus(m_window, enums::Idle);
}

void TstInCallWindow::escWithoutFullScreenIsConsumed()
{
    QVERIFY(!m_window->isWinFullScreen());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QVERIFY(m_window->eventFilterObject());
    // The shared filter takes the key, so the dialog never sees it (no reject).
    QVERIFY(QApplication::sendEvent(m_window, &esc));
    // A dialog closes on Esc by default, so a window that is still visible is the proof that the
    // key went no further than the filter.
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->isWinFullScreen());
}

// Presses the real buttons and checks that exactly one of the maximise and restore buttons is
// shown in each state. The geometry is compared without waiting, so it has to be set inside the
// click.
void TstInCallWindow::maximiseRestore()
{
    const QRect before = m_window->geometry();
    m_window->maxButton()->click();
    QVERIFY(m_window->isWinMaximized());
    // The window is expected to fill the screen under the pointer. When the pointer lies on no
    // screen, the window's own screen is taken.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = m_window->getDisplayScreen();
    QVERIFY(screen);
    QCOMPARE(m_window->size(), screen->availableGeometry().size());
    QCOMPARE(m_window->pos(), screen->availableGeometry().topLeft());
    QVERIFY(m_window->restoreButton()->isVisible());
    QVERIFY(!m_window->maxButton()->isVisible());
    // Merging the chat is refused while maximised.
    m_window->slotMergeChatWindow();
    // The merge would widen the window, which already fills the available area here, so the chat
    // page must stay hidden.
    QVERIFY(!m_window->rightPage()->isVisible());
    m_window->restoreButton()->click();
    QVERIFY(!m_window->isWinMaximized());
    QCOMPARE(m_window->size(), before.size());
    QCOMPARE(m_window->pos(), before.topLeft());
    QVERIFY(m_window->maxButton()->isVisible());
}

// Plays a drag of the title strip with synthetic events: a press, one move of 40 by 30 pixels with
// the button held, and a release. The move alone has to end the maximised state and bring back the
// old size.
void TstInCallWindow::dragWhileMaximisedRestores()
{
    const QRect before = m_window->geometry();
    m_window->slotOnWinMax();
    QVERIFY(m_window->isWinMaximized());
    const QPoint inStrip(200, 10);
    QMouseEvent press(QEvent::MouseButtonPress, inStrip, m_window->mapToGlobal(inStrip), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window, &press);
    const QPoint to = inStrip + QPoint(40, 30);
    // A move names no button as its cause but lists the left one as held, the way Qt reports a
    // real drag.
    QMouseEvent move(QEvent::MouseMove, to, m_window->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(m_window, &move);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isWinMaximized(), 2000);
    QCOMPARE(m_window->size(), before.size());
    // Ends the drag so that no pressed state reaches the next case. Its global point is worked out
    // anew because the restored window may lie elsewhere.
    QMouseEvent release(QEvent::MouseButtonRelease, to, m_window->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(m_window, &release);
    QVERIFY(m_window->maxButton()->isVisible());
    // The drag may have carried the window along, and the size check says nothing about its place,
    // so it is put back by hand.
    m_window->move(before.topLeft());
}

// Takes one of two roads, chosen by the VYM_TEST_DESKTOP variable; when it is unset the desktop
// counts as bare.
void TstInCallWindow::minimiseHidesManager()
{
    setStatus(m_window, enums::Connected, enums::Joining);
    QVERIFY(m_window->layoutManager()->widget()->isVisible());
    if (qEnvironmentVariable("VYM_TEST_DESKTOP", "bare") == QLatin1String("bare")) {
        // Nothing would bring a minimised window back without a window
        // manager: minimise is not offered, and the window keeps its video.
        QVERIFY(!m_window->minButton()->isVisible());
        QVERIFY(m_window->maxButton()->isVisible());
        // click() also works on a hidden button as long as it is enabled, so this checks that the
        // minimise action itself does nothing here, not just that its button is out of sight.
        m_window->minButton()->click();
        QVERIFY(!m_window->isMinimized());
        QVERIFY(m_window->layoutManager()->widget()->isVisible());
        setStatus(m_window, enums::Idle);
        return;
    }
    QVERIFY(m_window->minButton()->isVisible());
    m_window->minButton()->click();
    // Checked without any wait: the window hides its video area as part of the click and doesn't
    // leave that to the window manager's answer.
    QVERIFY(!m_window->layoutManager()->widget()->isVisible());
    // A user restores a window the window manager has already taken away; on a
    // loaded machine its iconify can otherwise land after the restore below.
    // (Late state changes of the cases before can keep it from iconifying at
    // all there: the case is about the video area, not the window manager.)
    if (qEnvironmentVariable("VYM_TEST_DESKTOP", "bare") != QLatin1String("bare"))
        QTest::qWaitFor([this] { return !m_window->windowHandle()->isExposed(); }, 20000);
    m_window->showNormal();
    m_window->show();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->layoutManager()->widget()->isVisible(), 20000);
    setStatus(m_window, enums::Idle);
}

void TstInCallWindow::shownAgainAfterSharing_data()
{
    QTest::addColumn<bool>("minimisedByWindowManager"); // else by the window's own button
    QTest::addColumn<bool>("restoredByWindowManager");  // else by the program
    QTest::newRow("own button, window manager brings back") << false << true;
    QTest::newRow("own button, program brings back") << false << false;
    QTest::newRow("window manager both ways") << true << true;
}

// Minimised and brought back earlier in the call, the window is hidden while a
// share runs and shown again after it, as the window coordinator does: it must
// come back on the screen with its video area, not minimised.
void TstInCallWindow::shownAgainAfterSharing()
{
    if (qEnvironmentVariable("VYM_TEST_DESKTOP", "bare") == QLatin1String("bare"))
        QSKIP("minimise needs a window manager");
    QFETCH(bool, minimisedByWindowManager);
    QFETCH(bool, restoredByWindowManager);
    // xdotool takes the X11 window id as decimal text.
    const QString id = QString::number(m_window->winId());
    setStatus(m_window, enums::Connected, enums::Joining);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isVisible() && m_window->windowHandle()->isExposed(), 20000);
    // execute() blocks until the tool has ended and returns its exit code, or a negative value
    // when it can't be started, so a missing xdotool fails here and not at a later timeout.
    if (minimisedByWindowManager)
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"windowminimize", id}), 0);
    else
        m_window->minButton()->click();
    // Qt's state can change before the window has really left the screen, so both are awaited.
    // Going on too early would let the restore overtake the minimise.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isMinimized() && !m_window->windowHandle()->isExposed(), 20000);
    if (restoredByWindowManager) {
        // As a task bar does: the window manager is asked to activate it.
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"windowactivate", id}), 0);
    } else {
        m_window->showNormal();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isMinimized() && m_window->windowHandle()->isExposed(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->layoutManager()->widget()->isVisible(), 20000);
    // The answer alone can't tell "not iconic" from "hints not readable", so this flag reports
    // that they were read. A start-iconic hint left from the minimise would matter at the next
    // show, because a window manager consults it when a hidden window is mapped again.
    bool hintsRead = false;
    QVERIFY(!kx_app::platform::CX11WmHints::startsIconic(m_window->winId(), &hintsRead));
    QVERIFY(hintsRead);

    // The screen is sent (the coordinator hides the window meanwhile).
    cc()->setContentStreamStatus(3, "", 0);
    // Hiding takes the window off the server, so the show below is a fresh mapping and not a mere
    // change of state. The wait after it makes sure the two don't merge.
    m_window->hide();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->windowHandle()->isExposed(), 20000);
    cc()->setContentStreamStatus(0, "", 0);
    m_window->show();
    // show() keeps a minimised state that is still set, so only in that case is the state cleared
    // too.
    if (m_window->isMinimized())
        m_window->showNormal();
    // Mapped again by the window manager: it must neither iconify it nor let
    // the window think itself minimised.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->windowHandle()->isExposed(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->layoutManager()->widget()->isVisible(), 20000);
    QVERIFY(!m_window->isMinimized());
    setStatus(m_window, enums::Idle);
}

void TstInCallWindow::barsFollowWindowWidth_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("walk"); // m maximise, r restore, f full screen, e leave it
    // Two scales with four walks each make eight rows. In "mfer" the window is maximised, goes to
    // full screen, comes back to maximised and is only then restored.
    for (double scale : {1.0, 1.4}) {
        const QByteArray at = " at " + QByteArray::number(scale);
        QTest::newRow("maximise" + at) << scale << "m";
        QTest::newRow("maximise, restore" + at) << scale << "mr";
        QTest::newRow("full screen, leave" + at) << scale << "fe";
        QTest::newRow("maximise, full screen, leave, restore" + at) << scale << "mfer";
    }
}

// The title bar and toolbar over the video span the meeting window's width in
// every state, and Hang Up stays on the screen.
void TstInCallWindow::barsFollowWindowWidth()
{
    QFETCH(double, scale);
    QFETCH(QString, walk);
    ScaledWindow w(scale);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Moves the window off the screen's edge, so its left side in the normal state differs from
    // the maximised one and bars left behind at x 0 would be noticed.
    w.move(w.getDisplayScreen()->availableGeometry().topLeft() + QPoint(20, 10));
    setStatus(&w, enums::Connected, enums::Joining);
    QTRY_VERIFY_WITH_TIMEOUT(w.layoutManager()->widget()->isVisible(), 20000);
    auto *toolbar = w.layoutManager()->getToolbarDlg();
    auto *titlebar = w.layoutManager()->getTitlebarDlg();
    for (const QChar step : walk) {
        if (step == 'm')
            w.slotOnWinMax();
        else if (step == 'r')
            w.slotOnWinRestore();
        else if (step == 'f')
            w.slotOnWinFullScreen();
        else
            w.slotOnWinFullScreenExit();
        // The bars hide again after a while without the pointer: each look
        // brings them back first, as a pointer move over the video does.
        const QWidget *video = w.layoutManager()->widget();
        // Keeps the numbers of the latest look, so a timeout can report where the bars really
        // were.
        QString seen;
        const bool spans = QTest::qWaitFor(
            [&] {
                emit toolbar->sigShowToolBar();
                // The bars reach two pixels past the video area on both sides. A video area 1276
                // wide at x 102 needs bars 1280 wide at x 100.
                const int left = video->mapToGlobal(QPoint(0, 0)).x() - 2;
                const int width = video->width() + 4;
                const QRect bar = toolbar->frameGeometry();
                const QRect title = titlebar->frameGeometry();
                seen = QString("after %1: video from x %2, %3 px; toolbar %4 px at x %5, title bar %6 px at x %7")
                           .arg(step).arg(left).arg(width).arg(bar.width()).arg(bar.x()).arg(title.width())
                           .arg(title.x());
                return toolbar->isVisible() && titlebar->isVisible() && bar.width() == width && bar.x() == left
                       && title.width() == width && title.x() == left;
            },
            20000);
        QVERIFY2(spans, qPrintable(seen));
        // The centre of the button in screen coordinates. It is held against the whole screen, not
        // the available part, because in full screen the toolbar may lie where a panel would be.
        const QPoint hangUp = toolbar->hangupButton()->mapToGlobal(toolbar->hangupButton()->rect().center());
        QVERIFY2(w.screen()->geometry().contains(hangUp), qPrintable(QString("after %1").arg(step)));
    }
    // Of the walks only "m" ends away from the normal state; the two checks below matter for it
    // and do nothing after the others.
    setStatus(&w, enums::Idle);
    if (w.isWinFullScreen())
        w.slotOnWinFullScreenExit();
    if (w.isWinMaximized())
        w.slotOnWinRestore();
}

void TstInCallWindow::mergeChatWidens_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("capped");
    // On the 1920 px test screen: 1280 + 400 fits, 1920 + 600 does not.
    QTest::newRow("scale 1, room enough") << 1.0 << false;
    QTest::newRow("scale 1.5, capped and centred") << 1.5 << true;
}

// Merges the chat into the window's right page, pops it out again and closes it. The window must
// grow by the width of the page, or to the available width if that is less, and shrink back to
// exactly its old width.
void TstInCallWindow::mergeChatWidens()
{
    QFETCH(double, scale);
    QFETCH(bool, capped);
    ScaledWindow w(scale);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.width(), int(1280 * scale));
    const QRect avail = w.getDisplayScreen()->availableGeometry();
    // Both limits come from the two rows. Scale 1 needs 1280 + 400 plus the 20 pixels the window
    // is moved in, so 1700; scale 1.5 is only capped on a screen narrower than 1920 + 600 = 2520.
    if (avail.width() < 1700 || avail.width() >= int(1280 * 1.5) + 600)
        QSKIP("needs a screen between 1700 and 2519 pixels wide");
    w.move(avail.x() + 20, avail.y() + 10);
    const int start = w.width();
    const int page = w.rightPage()->width();
    QCOMPARE(page, int(400 * scale));
    w.slotMergeChatWindow();
    QVERIFY(w.rightPage()->isVisible());
    QCOMPARE(w.getRightPageWidth(), page);
    if (capped) {
        QCOMPARE(w.width(), avail.width());
        // A capped window is as wide as the available area, so centring it puts its left edge on
        // that of the area. The move is polled, as it may come after the resize.
        QTRY_COMPARE(w.x(), avail.x());
    } else {
        QCOMPARE(w.width(), start + page);
        QCOMPARE(w.x(), avail.x() + 20);
    }
    // There is a single chat dialog for the whole program; merging makes it a child of this
    // window's page and stretches it over the page.
    QCOMPARE(kx_app::views::CChatDlg::getInstance()->parentWidget(), w.rightPage());
    QCOMPARE(kx_app::views::CChatDlg::getInstance()->size(), w.rightPage()->size());
    w.slotPopChatWindow();
    QVERIFY(!w.rightPage()->isVisible());
    QCOMPARE(w.width(), start);
    w.slotOnChatWindowClose();
    // The dialog must have no parent by now. Qt deletes children with their parent, so a dialog
    // still in the page would be destroyed with this case's window.
    QCOMPARE(kx_app::views::CChatDlg::getInstance()->parentWidget(), nullptr);
}

void TstInCallWindow::cardReusedUntilItLosesActivation()
{
    QVERIFY(QMetaObject::invokeMethod(m_window, "slotConferenceInfoClicked", Qt::DirectConnection,
                                      Q_ARG(QPoint, QPoint(300, 200))));
    // A guarded pointer: it turns null when the card is deleted, which lets the case see the
    // deletion below without touching freed memory.
    QPointer<kx_app::views::CConferenceInfoWidget> first = m_window->conferenceInfoCard();
    QVERIFY(first);
    // The card opens 10 pixels left of the given point and 40 below it, so (300, 200) becomes
    // (290, 240). The second request at (500, 100) must move the same card to (490, 140).
    QCOMPARE(first->pos(), QPoint(300 - 10, 200 + 40));
    QVERIFY(QMetaObject::invokeMethod(m_window, "slotConferenceInfoClicked", Qt::DirectConnection,
                                      Q_ARG(QPoint, QPoint(500, 100))));
    QCOMPARE(m_window->conferenceInfoCard(), first.data());
    QCOMPARE(first->pos(), QPoint(490, 140));
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(first, &deactivate);
    // The window forgets the card at once, while the object itself may live until the event loop
    // runs; that is why only the next check waits.
    QVERIFY(!m_window->conferenceInfoCard());
    QTRY_VERIFY(first.isNull());
    QVERIFY(QMetaObject::invokeMethod(m_window, "slotConferenceInfoClicked", Qt::DirectConnection,
                                      Q_ARG(QPoint, QPoint(300, 200))));
    // After the first card is gone a new request has to make another one. The window must also let
    // go of it when it is closed directly, without losing activation first.
    QVERIFY(m_window->conferenceInfoCard());
    m_window->conferenceInfoCard()->close();
    QTRY_VERIFY(!m_window->conferenceInfoCard());
}

void TstInCallWindow::languageChangeKeepsTitle()
{
    const QString title = m_window->windowTitle();
    // Without this, two empty titles would compare as equal and the case would prove nothing.
    QVERIFY(!title.isEmpty());
    // Only the signal is sent and no other language is loaded, so the window sets its texts again
    // and must arrive at the same title.
    emit kx_app::models::CLinguist::getInstance()->sigLanguageChanged();
    QCOMPARE(m_window->windowTitle(), title);
}

void TstInCallWindow::eventFilterRemembersNothingForOtherWindows()
{
    // A plain widget is neither a white board nor a remote content window, so the filter must take
    // its activation without storing it as either.
    QWidget other;
    kx_app::views::CEventFilter *f = m_window->eventFilterObject();
    other.installEventFilter(f);
    QEvent activate(QEvent::WindowActivate);
    // Activation is taken by the filter whatever the window.
    QVERIFY(QApplication::sendEvent(&other, &activate));
    QVERIFY(!f->activeWhiteBoard());
    QVERIFY(!f->activeRemoteContent());
    other.removeEventFilter(f);
}

void TstInCallWindow::floatingWindowInside_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1.0") << 1.0;
    QTest::newRow("1.2") << 1.2;
    QTest::newRow("1.5") << 1.5;
}

// The floating self view lies inside the in-call window and the screen at every
// scale: when placed, after maximise, full screen and restore, and after a move
// to a screen of another scale.
void TstInCallWindow::floatingWindowInside()
{
    QFETCH(double, scale);
    m_window->setScaleForTest(scale);
    setStatus(m_window, enums::Connected, enums::Joining);
    // Places the self view for the scale just set; the window is shared, so the view may still lie
    // where an earlier row left it.
    m_window->layoutManager()->initFloatingDlgPos();
    auto *floating = m_window->findChild<kx_app::views::CLayoutFloatingCellsDlg *>();
    QVERIFY(floating);
    QScreen *screen = m_window->getDisplayScreen();
    QVERIFY(screen);
    auto inside = [&](const char *step) {
        // The overlap of window and available screen area. In full screen the window covers the
        // panels as well, but the self view must still keep clear of them.
        const QRect bounds = m_window->geometry() & screen->availableGeometry();
        const QRect f = floating->geometry();
        const bool ok = bounds.contains(f);
        // Only looks that pass are written to the table, so the failed ones during a wait leave no
        // rows. The same step can appear more than once, as the waiting macro may evaluate its
        // condition again.
        if (ok)
            geometryRow("floating-geometry.txt", "self view", scale, step, m_window->geometry(), f);
        return ok;
    };
    QTRY_VERIFY_WITH_TIMEOUT(inside("placed"), 20000);
    m_window->slotOnWinMax();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->geometry(), m_window->filledArea(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(inside("maximised"), 20000);
    m_window->slotOnWinRestore();
    // The state is tested first: a self view that already fits while the window is still maximised
    // must neither end the wait nor write a "restored" row.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isWinMaximized() && inside("restored"), 20000);
    m_window->slotOnWinFullScreen();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->geometry(), screen->geometry(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(inside("full screen"), 20000);
    m_window->slotOnWinFullScreenExit();
    QTRY_VERIFY_WITH_TIMEOUT(inside("normal again"), 20000);
    // The window moves to a screen of another scale, and back.
    m_window->setScaleForTest(scale == 1.0 ? 1.5 : 1.0);
    // The other scale is 1.5 for the first row and 1.0 for the two others, so the change goes up
    // once and down twice.
    QTRY_VERIFY_WITH_TIMEOUT(inside("other screen"), 20000);
    m_window->setScaleForTest(scale);
    QTRY_VERIFY_WITH_TIMEOUT(inside("screen back"), 20000);
    setStatus(m_window, enums::Idle);
    m_window->setScaleForTest(1.0);
}

void TstInCallWindow::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

// Walks one window through the call statuses and saves a picture of each. Apart from the saving
// nothing is compared; the pictures are for looking at.
void TstInCallWindow::screenshots()
{
    QFETCH(double, scale);
    const QString suffix = scale == 1.0 ? "scale-1" : "scale-1.5";
    ScaledWindow w(scale);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The overlays are placed in screen coordinates over the window, so each picture is put
    // together from the window and this list.
    QList<QWidget *> overlays{w.waitingOverlay(), w.inviteOverlay(), w.holdOverlay(), w.transferOverlay()};
    auto shot = [&](const QString &name) {
        // A short turn of the event loop lets pending painting finish before the picture is taken.
        QTest::qWait(20);
        QVERIFY(!saveComposite(&w, overlays, "incall-window-" + name + "-" + suffix).isEmpty());
    };
    cc()->m_callType = 0;
    cc()->m_qstrConfNumber = "1000001";
    cc()->m_qstrConfTitle = "Demo meeting";
    setStatus(&w, enums::Joining);
    w.waitingOverlay()->onSetPeopleNumber("3");
    shot("1-joining");
    const enums::LoginStatus saved = lm()->m_loginStatus;
    // The invitation is shown to an account only, so the status is forced for this one call and
    // put back right after it.
    lm()->m_loginStatus = enums::LoggedIn;
    kx::engine::KXCallInfo info;
    info.peer = "Alice Lindqvist";
    info.conference_number = "1000002";
    QVERIFY(QMetaObject::invokeMethod(&w, "slotOnJoinConferenceIndication", Qt::DirectConnection,
                                      Q_ARG(kx::engine::KXCallInfo, info)));
    lm()->m_loginStatus = saved;
    shot("2-invitation");
    setStatus(&w, enums::Connected, enums::Joining);
    kx::engine::KXConferenceInfo ci;
    ci.confName = "Demo meeting";
    QVERIFY(QMetaObject::invokeMethod(&w, "slotConferenceInfo", Qt::DirectConnection,
                                      Q_ARG(kx::engine::KXConferenceInfo, ci)));
    // The title bar is given the details directly as well, since no signal from the controller is
    // sent here to carry them to it.
    w.activeTitlebar()->slotConferenceInfo(ci);
    w.activeTitlebar()->setNetworkQuality(4);
    w.activeTitlebar()->setEncryptionVisible(true);
    w.activeTitlebar()->setCallDuration("00:12:34");
    kx_app::views::CLayoutStatusDlg *strip = w.layoutManager()->getStatusDlg();
    strip->setRecordingVisible(true);
    strip->setLiveVisible(true);
    strip->setSpeakerName("Room Aurora");
    strip->show();
    // Sized after the marks and the speaker's name are set, so the strip fits what it shows.
    strip->adjustSize();
    shot("3-connected");
    // Takes the marks and the name off again, otherwise the strip would still be there in the hold
    // and transfer pictures.
    strip->setRecordingVisible(false);
    strip->setLiveVisible(false);
    strip->setSpeakerName(QString());
    strip->hide();

    setStatus(&w, enums::OnHold, enums::Connected);
    shot("4-on-hold");
    // Changed before the status, because the transfer text names the meeting number held by the
    // controller at that moment.
    cc()->m_qstrConfNumber = "2000002";
    setStatus(&w, enums::Transferring, enums::Connected);
    shot("5-transfer");
    setStatus(&w, enums::Idle);
}

QTEST_MAIN(TstInCallWindow)
#include "tst_incall_window.moc"
