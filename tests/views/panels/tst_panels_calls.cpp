// The call overlays: ringing call, outgoing point-to-point call, waiting,
// waiting room and audio-only mode. Run twice: with the deployment showing
// dialled numbers and, as tst_panels_calls_nodial, with ShowDialingNumber false.
#include "helpers/pictureloader.h"
#include "panelsfixture.h"

#include "app/linguist.h"
#include "models/callcontroller.h"
#include "views/panels/calls/audiomodebutton.h"
#include "views/panels/calls/audiomodewidget.h"
#include "views/panels/calls/callinvitewidget.h"
#include "views/panels/calls/callp2pwidget.h"
#include "views/panels/calls/callwaitingroomwidget.h"
#include "views/panels/calls/callwaitingwidget.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

using namespace kx_app::views;
using kx_app::models::CCallController;
using kx_app::models::CLinguist;
using panelstest::AtScale;

// Drives the call overlay widgets directly, with no engine started: values go in through setters,
// hand-emitted controller signals and clicks, and labels, sizes, visibility and outgoing signals
// are compared. initTestCase must run first, because it writes the configuration and leaves the
// picture file and the flag that later slots read. The CCallController instance is shared, so a
// picture path set on it reaches each widget that reads it afterwards, across tests too. The last
// slot renders the overlays to image files at two scales.
class TstPanelsCalls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void inviteTexts_data();
    void inviteTexts();
    void invitePicture();
    void inviteButtonsDropReentrantClicks();
    void p2pPictureAndScale();
    void waitingTexts_data();
    void waitingTexts();
    void waitingRoomTransfer();
    void audioModeOverlay();
    void chineseTexts();
    void screenshots_data();
    void screenshots();

private:
    // Empty until initTestCase has saved the file. Tests copy it into the controller's
    // m_p2pImgPath to stand for a finished download.
    QString m_peerPicture;
    // Selects the expected text column in inviteTexts, and the file names and the set of overlays
    // in screenshots.
    bool m_showDialing = true;
};

void TstPanelsCalls::initTestCase()
{
    // The suffix has to be the very end of the program's path: "tst_panels_calls_nodial" gives
    // false, any other ending gives true.
    m_showDialing = !QCoreApplication::applicationFilePath().endsWith("_nodial");
    // The first variant leaves the key out, so the comparison below also checks that a missing key
    // means numbers are shown.
    panelstest::initStores(m_showDialing ? "[Config]\n" : "[Config]\nShowDialingNumber=FALSE\n");
    QCOMPARE(panelstest::CAppConfigUtils::getInstance()->getShowDialingNumber(), m_showDialing);
    // A peer picture as the call controller would have downloaded it.
    m_peerPicture = vymtest::testRoot() + "/p2phead.jpg";
    // A plain colour is enough: the tests compare paths and wait for a non-null pixmap, so JPEG
    // losses do not matter.
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(QColor(0x57, 0x8e, 0xff));
    // Checked here because a file that was not written would otherwise only surface later, as a
    // pixmap that never arrives.
    QVERIFY(img.save(m_peerPicture, "JPG"));
}

// Each row carries the texts for both runs, and inviteTexts picks one by m_showDialing. For
// "meeting" that is "... the meeting 1000001" with numbers shown and "... the meeting" without.
void TstPanelsCalls::inviteTexts_data()
{
    QTest::addColumn<bool>("p2p");
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("withNumber");
    QTest::addColumn<QString>("withoutNumber");
    QTest::newRow("p2p ignores the number") << true << "Alice" << "Alice" << "1000001" << "is inviting you"
                                            << "is inviting you";
    QTest::newRow("meeting") << false << "Bob" << "Bob" << "1000001" << "is inviting you to join the meeting 1000001"
                             << "is inviting you to join the meeting";
    // With numbers shown, an empty number still leaves the space after "meeting"; the comparison
    // is exact, so the trailing space in the expected text matters.
    QTest::newRow("meeting without number") << false << "Bob" << "Bob" << ""
                                            << "is inviting you to join the meeting "
                                            << "is inviting you to join the meeting";
    QTest::newRow("markup stays text") << true << "<b>Eve</b>" << "<b>Eve</b>" << "" << "is inviting you"
                                       << "is inviting you";
    // A server that sends no name: the line still reads as a sentence.
    QTest::newRow("meeting without name") << false << "" << "Someone" << "321"
                                          << "is inviting you to join the meeting 321"
                                          << "is inviting you to join the meeting";
    // Two spaces count as no name, just like the empty string in the row above.
    QTest::newRow("p2p with blank name") << true << "  " << "Someone" << "" << "is inviting you"
                                         << "is inviting you";
}

void TstPanelsCalls::inviteTexts()
{
    QFETCH(bool, p2p);
    QFETCH(QString, peer);
    QFETCH(QString, shownName);
    QFETCH(QString, number);
    QFETCH(QString, withNumber);
    QFETCH(QString, withoutNumber);
    CallInviteWidget w(CCallController::getInstance());
    // Hidden beforehand so that the next check proves setInviteInfo shows the label. isHidden() is
    // used because the window is never shown, which makes isVisible() false for its children in
    // either case.
    w.inviterLabel()->hide();
    w.setInviteInfo(p2p, peer, number);
    QVERIFY(!w.inviterLabel()->isHidden());
    QCOMPARE(w.inviterLabel()->text(), shownName);
    // text() returns the same string whatever the format, so the name check alone would not notice
    // "<b>Eve</b>" being rendered as bold. Qt's default format guesses and would take it as
    // markup.
    QCOMPARE(w.inviterLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(w.inviteInfoLabel()->text(), m_showDialing ? withNumber : withoutNumber);
    QCOMPARE(w.isP2pInvitation(), p2p);
}

void TstPanelsCalls::invitePicture()
{
    CCallController *cc = CCallController::getInstance();
    CallInviteWidget w(CCallController::getInstance());
    // A point-to-point call whose picture has not arrived shows none.
    cc->m_p2pImgPath.clear();
    w.setInviteInfo(true, "Alice", "");
    // Unlike CallP2pWidget, which falls back to the default picture in the same state.
    QCOMPARE(w.shownHeadImage(), QString());
    // The downloaded picture arrives.
    cc->m_p2pImgPath = m_peerPicture;
    // Assigning the path notifies nobody; the signal is what makes the widget read it again.
    emit cc->signal_downloadFinished();
    QCOMPARE(w.headImagePath(), m_peerPicture);
    QCOMPARE(w.shownHeadImage(), m_peerPicture);
    // Drawn on the picture thread.
    QTRY_VERIFY(w.headImageLabel()->pixmap() && !w.headImageLabel()->pixmap()->isNull());
    // A meeting invitation always shows the default picture.
    w.setInviteInfo(false, "Bob", "1000001");
    // The controller still holds the peer's picture here, so this proves that a meeting invitation
    // ignores it.
    QCOMPARE(w.shownHeadImage(), CallInviteWidget::defaultHeadImage());
    // The controller outlives this widget. A failed check above returns before this line, so a
    // test that needs an empty path has to clear it at its own start as well.
    cc->m_p2pImgPath.clear();
}

void TstPanelsCalls::inviteButtonsDropReentrantClicks()
{
    CallInviteWidget w(CCallController::getInstance());
    int answers = 0;
    int hangUps = 0;
    // The handler runs inside the outer click(), so its own click arrives while the first signal
    // is still being delivered. A widget that passed it on would enter this handler again.
    connect(&w, &CallInviteWidget::sigAnswer, this, [&] {
        ++answers;
        // A second click while the owner still handles the first is dropped.
        w.answerButton()->click();
    });
    connect(&w, &CallInviteWidget::sigHangUp, this, [&] {
        ++hangUps;
        w.hangUpButton()->click();
    });
    w.answerButton()->click();
    // Hanging up must still get through after an answer has been handled.
    w.hangUpButton()->click();
    QCOMPARE(answers, 1);
    QCOMPARE(hangUps, 1);
    // The block lasts only while the handler runs: once it has returned, a new click counts again
    // and takes answers from 1 to 2.
    w.answerButton()->click();
    QCOMPARE(answers, 2);
}

void TstPanelsCalls::p2pPictureAndScale()
{
    CCallController *cc = CCallController::getInstance();
    cc->m_p2pImgPath.clear();
    CallP2pWidget w(CCallController::getInstance());
    QVERIFY(w.windowFlags() & Qt::Tool);
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    w.setPeerName("Alice");
    QCOMPARE(w.nameLabel()->text(), QStringLiteral("Alice"));
    // A zero or negative scale falls back to 1.0, which gives the 96 pixel button instead of an
    // empty or inverted size.
    for (double bad : {0.0, -2.0}) {
        w.updateQss(bad);
        QCOMPARE(w.scale(), 1.0);
        QCOMPARE(w.hangUpButton()->size(), QSize(96, 96));
    }
    QCOMPARE(w.shownHeadImage(), CallInviteWidget::defaultHeadImage());
    cc->m_p2pImgPath = m_peerPicture;
    emit cc->signal_downloadFinished();
    QCOMPARE(w.shownHeadImage(), m_peerPicture);
    // A new download clears the path: back to the default picture.
    cc->m_p2pImgPath.clear();
    emit cc->signal_downloadFinished();
    QCOMPARE(w.shownHeadImage(), CallInviteWidget::defaultHeadImage());
    // The button grows with the scale: 96 x 1.5 = 144.
    w.updateQss(1.5);
    QCOMPARE(w.hangUpButton()->size(), QSize(144, 144));
    QSignalSpy hang(&w, &CallP2pWidget::sigHangUp);
    w.hangUpButton()->click();
    QCOMPARE(hang.count(), 1);
}

// The steps of a row run in order on one widget, so the rows also check what an earlier step
// leaves behind. A queue position hides the number label but keeps its text.
void TstPanelsCalls::waitingTexts_data()
{
    QTest::addColumn<QStringList>("steps");  // "m:<number>" or "p:<position>"
    QTest::addColumn<bool>("numberVisible");
    QTest::addColumn<bool>("peopleVisible");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("people");
    QTest::newRow("number") << QStringList{"m:1000001"} << true << false << "1000001" << "";
    QTest::newRow("queue 0 is not blank") << QStringList{"m:1000001", "p:0"} << false << true << "1000001"
                                          << "Waiting...# 0 now";
    QTest::newRow("queue 3") << QStringList{"m:1000001", "p:3"} << false << true << "1000001" << "Waiting...# 3 now";
    // "p:" passes an empty position: the text goes blank, yet the people label stays unhidden and
    // the number does not come back.
    QTest::newRow("blank queue keeps the number hidden") << QStringList{"m:1000001", "p:3", "p:"} << false << true
                                                         << "1000001" << "";
    // A number of spaces is stored as it is, but does not bring the number label back over the
    // queue position.
    QTest::newRow("spaces as number") << QStringList{"m:1000001", "p:2", "m:   "} << false << true << "   "
                                      << "Waiting...# 2 now";
}

void TstPanelsCalls::waitingTexts()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, numberVisible);
    QFETCH(bool, peopleVisible);
    QFETCH(QString, number);
    QFETCH(QString, people);
    CallWaitingWidget w;
    QSignalSpy hang(&w, &CallWaitingWidget::sigHangUp);
    for (const QString &s : steps) {
        // The two-character prefix is cut off, so "m:1000001" passes "1000001". Any step without
        // "m:" is taken as a queue position.
        if (s.startsWith("m:"))
            w.onSetMeetingNumber(s.mid(2));
        else
            w.onSetPeopleNumber(s.mid(2));
    }
    QCOMPARE(!w.meetingNumberLabel()->isHidden(), numberVisible);
    QCOMPARE(!w.peopleNumberLabel()->isHidden(), peopleVisible);
    QCOMPARE(w.meetingNumberLabel()->text(), number);
    QCOMPARE(w.peopleNumberLabel()->text(), people);
    w.hangUpButton()->click();
    QCOMPARE(hang.count(), 1);
}

// Walks one widget through lobby, transfer, forgotten transfer and language change. Each step
// relies on the state left by the one before, so the order matters.
void TstPanelsCalls::waitingRoomTransfer()
{
    CallWaitingRoomWidget w;
    QCOMPARE(w.textLabel()->text(), QStringLiteral("Please hold on, the host is about to permit you to join."));
    QCOMPARE(w.hangUpButton()->text(), QStringLiteral("Hang Up"));
    QCOMPARE(w.textLabel()->font().pixelSize(), 24);
    QVERIFY(!w.hangUpRow()->isHidden());
    QSignalSpy hang(&w, &CallWaitingRoomWidget::sigHangUp);
    w.hangUpButton()->click();
    QCOMPARE(hang.count(), 1);

    w.setTransferConfNumber("1000002");
    QCOMPARE(w.textLabel()->text(), QStringLiteral("You are about to transfer to the meeting 1000002."));
    QVERIFY(w.hangUpRow()->isHidden());
    // No translator changes here; the signal only makes the widget rebuild its text, which must
    // keep the number and not fall back to the lobby text.
    emit CLinguist::getInstance()->sigLanguageChanged();
    QCOMPARE(w.textLabel()->text(), QStringLiteral("You are about to transfer to the meeting 1000002."));
    // An empty number forgets the transfer but leaves the overlay as it is ...
    w.setTransferConfNumber(QString());
    // The state and the text part here: the transfer is forgotten at once, while the label waits
    // for the next rebuild.
    QVERIFY(!w.isTransferring());
    QCOMPARE(w.textLabel()->text(), QStringLiteral("You are about to transfer to the meeting 1000002."));
    QVERIFY(w.hangUpRow()->isHidden());
    // ... until the language changes: lobby text, hang-up row still hidden.
    emit CLinguist::getInstance()->sigLanguageChanged();
    QCOMPARE(w.textLabel()->text(), QStringLiteral("Please hold on, the host is about to permit you to join."));
    QVERIFY(w.hangUpRow()->isHidden());
}

void TstPanelsCalls::audioModeOverlay()
{
    CAudioModeWidget w;
    w.resize(600, 500);
    QCOMPARE(w.exitButton()->text(), QStringLiteral("Switch to video"));
    QVERIFY(w.testAttribute(Qt::WA_MouseTracking));
    w.updateScale(1.5);
    QCOMPARE(w.exitButton()->size(), QSize(420, 420));
    QCOMPARE(w.exitButton()->font().pixelSize(), 36);
    w.updateScale(1.0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QSignalSpy exit(&w, &CAudioModeWidget::sigExitAudioMode);
    QSignalSpy press(&w, &CAudioModeWidget::sigMousePress);
    QSignalSpy release(&w, &CAudioModeWidget::sigMouseRelease);
    QSignalSpy move(&w, &CAudioModeWidget::sigMouseMove);
    QTest::mouseClick(w.exitButton(), Qt::LeftButton);
    QCOMPARE(exit.count(), 1);
    // The button keeps its click to itself, so leaving audio mode is not also reported as a press
    // on the overlay.
    QCOMPARE(press.count(), 0);
    // The point has to lie off the exit button, or the click would count as a second exit.
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(exit.count(), 1);
    QCOMPARE(press.count(), 1);
    QCOMPARE(release.count(), 1);
    QTest::mouseMove(&w, QPoint(20, 20));
    // No button is held, so the move depends on the mouse tracking checked above. The number of
    // move events is not fixed, hence at least one, with a wait.
    QTRY_VERIFY(move.count() >= 1);

    // Spaces are no watermark even when it is switched on.
    w.setWaterMark(true, "   ");
    QVERIFY(w.isWaterMarkEnabled());
    // grab() paints the widget before it returns, so paintedWaterMark() can be read straight away.
    // Being enabled and being painted are separate: blank text leaves the first true and the
    // second false.
    w.grab();
    QVERIFY(!w.paintedWaterMark());
    w.setWaterMark(true, "Tester");
    w.grab();
    QVERIFY(w.paintedWaterMark());
    w.setWaterMark(false, "Tester");
    w.grab();
    QVERIFY(!w.paintedWaterMark());
}

void TstPanelsCalls::chineseTexts()
{
    // VYM_BIN_DIR names the folder that holds translations; without it, the test program's own
    // folder is used.
    const QString bin = qEnvironmentVariable("VYM_BIN_DIR", QCoreApplication::applicationDirPath());
    QTranslator zh;
    QVERIFY(zh.load(bin + "/translations/lang_zh-CN.qm"));
    // Installed before the widgets are built, so that texts set in their constructors, such as the
    // exit button's, are already Chinese.
    QCoreApplication::installTranslator(&zh);
    CallWaitingRoomWidget room;
    room.setTransferConfNumber("1000002");
    CallWaitingWidget waiting;
    waiting.onSetPeopleNumber("3");
    CAudioModeWidget audio;
    CallInviteWidget invite(CCallController::getInstance());
    invite.setInviteInfo(true, "Alice", "");
    // The texts are copied while the translator is installed and compared after its removal, so
    // nothing the widgets do on removal can change the result.
    const QString transfer = room.textLabel()->text();
    const QString queue = waiting.peopleNumberLabel()->text();
    const QString exitText = audio.exitButton()->text();
    const QString inviteText = invite.inviteInfoLabel()->text();
    room.setTransferConfNumber(QString());
    // Clearing the number alone leaves the transfer text standing; this signal brings up the lobby
    // text, as in waitingRoomTransfer.
    emit CLinguist::getInstance()->sigLanguageChanged();
    const QString lobby = room.textLabel()->text();
    QCoreApplication::removeTranslator(&zh);
    QCOMPARE(transfer, QString::fromUtf8("您即将转入会议 1000002。"));
    QCOMPARE(queue, QString::fromUtf8("等待中…第 3 位"));
    QCOMPARE(exitText, QString::fromUtf8("切换到视频"));
    QCOMPARE(inviteText, QString::fromUtf8("邀请您通话"));
    QCOMPARE(lobby, QString::fromUtf8("请稍候，主持人即将允许您入会。"));
}

// shotName() gives every scale above 1.0 the ending "_x1.5", so a further row such as 2.0 would
// need an ending of its own.
void TstPanelsCalls::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TstPanelsCalls::screenshots()
{
    QFETCH(double, scale);
    // Keeps the invitation pictures of the two runs apart.
    const QString suffix = m_showDialing ? QString() : QStringLiteral("_nodial");
    CCallController::getInstance()->m_p2pImgPath = m_peerPicture;
    {
        // AtScale reports an available screen of 1600 x 900 times the scale, 2400 x 1350 for 1.5,
        // and the widget works out its scale from that.
        AtScale<CallInviteWidget> w(scale, CCallController::getInstance());
        w.resize(1280, 740);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(w.scale(), scale);
        w.setInviteInfo(false, "Demo User", "1000001");
        // Head pictures are drawn on another thread; a grab before the count reaches 0 could miss
        // them.
        QTRY_COMPARE(kx_app::helpers::picturesInFlight(), 0);
        QVERIFY(!vymtest::saveScreenshot(&w, panelstest::shotName("panels_call_invite_meeting" + suffix, scale)).isEmpty());
        // Makes the widget take up the peer's picture before the point-to-point invitation is
        // shown.
        emit CCallController::getInstance()->signal_downloadFinished();
        w.setInviteInfo(true, "Alice", "");
        QTRY_COMPARE(kx_app::helpers::picturesInFlight(), 0);
        QVERIFY(!vymtest::saveScreenshot(&w, panelstest::shotName("panels_call_invite_p2p" + suffix, scale)).isEmpty());
        w.setInviteInfo(false, QString(), "321");
        QTRY_COMPARE(kx_app::helpers::picturesInFlight(), 0);
        QVERIFY(!vymtest::saveScreenshot(&w, panelstest::shotName("panels_call_invite_no_name" + suffix, scale)).isEmpty());
    }
    // The overlays below use file names without the suffix, so a second run would write to the
    // same names.
    if (!m_showDialing)
        return;
    {
        CallP2pWidget w(CCallController::getInstance());
        // This widget is told its scale through updateQss, so the window size is multiplied here:
        // 1920 x 1110 at 1.5.
        w.resize(int(1280 * scale), int(740 * scale));
        // Over the layout window's dark video area, as the layout shows it.
        QWidget host;
        host.setStyleSheet("background: #313131;");
        host.resize(w.size());
        w.setParent(&host);
        // By itself the overlay is a top-level tool window. As a plain child it is shown by
        // host.show() and becomes part of the host's grab.
        w.setWindowFlags(Qt::Widget);
        emit CCallController::getInstance()->signal_downloadFinished();
        w.updateQss(scale);
        w.setPeerName("Alice");
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_COMPARE(kx_app::helpers::picturesInFlight(), 0);
        QVERIFY(!vymtest::saveScreenshot(&host, panelstest::shotName("panels_call_p2p", scale)).isEmpty());
        // The host is declared later and so destroyed first, and a parent deletes its children.
        // Detaching keeps it from deleting this widget, which lives on the stack.
        w.setParent(nullptr);
    }
    {
        AtScale<CallWaitingWidget> w(scale);
        w.resize(1280, 740);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(w.scale(), scale);
        w.onSetMeetingNumber("1000001");
        QVERIFY(!vymtest::saveScreenshot(&w, panelstest::shotName("panels_call_waiting_number", scale)).isEmpty());
        // Taken second because a queue position, even "0", replaces the number on the overlay.
        w.onSetPeopleNumber("0");
        QVERIFY(!vymtest::saveScreenshot(&w, panelstest::shotName("panels_call_waiting_queue", scale)).isEmpty());
    }
    {
        AtScale<CallWaitingRoomWidget> w(scale);
        w.resize(928, 596);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(w.scale(), scale);
        QVERIFY(!vymtest::saveScreenshot(&w, panelstest::shotName("panels_call_waitingroom", scale)).isEmpty());
        // The lobby picture has to come first: a transfer hides the hang-up row, and clearing the
        // number does not bring it back.
        w.setTransferConfNumber("1000002");
        QVERIFY(!vymtest::saveScreenshot(&w, panelstest::shotName("panels_call_transfer", scale)).isEmpty());
    }
    {
        CAudioModeWidget w;
        w.resize(int(1280 * scale), int(740 * scale));
        // Like the point-to-point overlay, this one gets its scale from the caller and not from a
        // screen.
        w.updateScale(scale);
        w.setWaterMark(true, "Demo User");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!vymtest::saveScreenshot(&w, panelstest::shotName("panels_audio_mode", scale)).isEmpty());
    }
    CCallController::getInstance()->m_p2pImgPath.clear();
}

QTEST_MAIN(TstPanelsCalls)
#include "tst_panels_calls.moc"
