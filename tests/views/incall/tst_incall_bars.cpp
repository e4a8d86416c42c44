// The toolbar button, the in-call title bar and the status strip on their own.
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "app/linguist.h"
#include "custom_controls/clickedlabel.h"
#include "engine/kxsdkmanager.h"
#include "incallchat.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "meetingfortests.h"
#include "testsupport.h"
#include "views/chat/chatdlg.h"
#include "views/common/seethroughshape.h"
#include "views/incall/chatpage/chatpagebridge.h"
#include "views/incall/statusstrip/layoutstatusdlg.h"
#include "views/incall/titlebar/layouttitlebardlg.h"
#include "views/common/layouttoolbarbutton.h"
#include "views/incall/toolbar/layouttoolbardlg.h"
#include <QTranslator>

using namespace kx_app::views;

// Tests the toolbar button, the title bar and the status strip, each built on the stack without a
// layout manager around it. Input goes in through setters, slots and mouse clicks; results are
// read back from accessors, signal spies and child widgets found by object name. The title bars
// share the model from meetingModel(), and the chat window, the linguist and the installed
// translators are global too. A test that touches one of those therefore sets the state it needs
// first or puts it back afterwards.
class TstInCallBars : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this once, before the first test function, so the hand-over is in place for all
    // of them.
    void initTestCase() { vymtest::handChatWindowToInCall(); }
    void buttonClicks_data();
    void buttonClicks();
    void buttonNonCheckableKeepsNormalPair();
    void buttonCheckableShownOnlyAfterRefresh();
    void buttonScale_data();
    void buttonScale();
    void buttonUnreadDot();

    void qualityLevels_data();
    void qualityLevels();
    void qualitySameRatingOnce();
    void conferenceButtonFollowsInfo();
    void fullScreenButtonsSwap();
    void conferenceSignalCarriesGlobalPos();
    void screenChangeHidesTitlebar();

    void stripStartsEmpty();
    void stripAreas();
    void stripCancelClick();
    void stripCutToItsNotes();
    void stripSpeakerKeepsNameAfterLanguageChange();
    void stripPlainTextName();
    void chineseTexts();
    void screenshots_data();
    void screenshots();
};

// ---------------------------------------------------------------------------

void TstInCallBars::buttonClicks_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("checked");
    QTest::newRow("left once") << int(Qt::LeftButton) << 1 << true;
    QTest::newRow("left twice") << int(Qt::LeftButton) << 2 << false;
    QTest::newRow("right") << int(Qt::RightButton) << 0 << false;
    // The clicks column is the number of signals expected. Two left clicks toggle the button on
    // and off again, hence checked is false there.
    QTest::newRow("middle") << int(Qt::MiddleButton) << 0 << false;
}

void TstInCallBars::buttonClicks()
{
    QFETCH(int, button);
    QFETCH(int, clicks);
    QFETCH(bool, checked);
    CLayoutToolBarButton b;
    b.setCheckable(true);
    QSignalSpy spy(&b, &CLayoutToolBarButton::clicked);
    // Rows that expect no signal still press once; with zero presses they would pass without
    // trying the button at all.
    const int times = clicks == 0 ? 1 : clicks;
    for (int i = 0; i < times; ++i)
        QTest::mouseClick(&b, Qt::MouseButton(button));
    QCOMPARE(spy.count(), clicks);
    QCOMPARE(b.isChecked(), checked);
}

void TstInCallBars::buttonNonCheckableKeepsNormalPair()
{
    CLayoutToolBarButton b;
    b.setTexts("Share", "Unused");
    b.setImageStyleSheets("image: url(a.svg)", "image: url(b.svg)");
    QTest::mouseClick(&b, Qt::LeftButton);
    // A click toggles the checked state even though setCheckable() was not called. Only the text
    // and picture ignore it: they stay with the first of each pair.
    QVERIFY(b.isChecked());
    b.setChecked(true);
    QCOMPARE(b.shownText(), QStringLiteral("Share"));
    QCOMPARE(b.shownImageStyle(), QStringLiteral("image: url(a.svg)"));
    // setChecked(true) above changed nothing, as the first click had already checked the button,
    // so this click unchecks it.
    QTest::mouseClick(&b, Qt::LeftButton);
    QVERIFY(!b.isChecked());
}

void TstInCallBars::buttonCheckableShownOnlyAfterRefresh()
{
    CLayoutToolBarButton b;
    b.setTexts("Unmute", "Mute");
    b.setChecked(true);
    QCOMPARE(b.findChild<QLabel *>("m_text")->text(), QStringLiteral("Unmute"));
    b.setCheckable(true);
    // Not refreshed yet.
    QCOMPARE(b.findChild<QLabel *>("m_text")->text(), QStringLiteral("Unmute"));
    // setChecked() and setCheckable() only store their flags; the label picks between the two
    // texts when updateScale() runs. Code that changes either flag has to refresh afterwards or
    // the old text stays.
    b.updateScale(1.0);
    QCOMPARE(b.findChild<QLabel *>("m_text")->text(), QStringLiteral("Mute"));
}

void TstInCallBars::buttonScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("image");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("font");
    QTest::newRow("1") << 1.0 << 32 << 18 << 12;
    QTest::newRow("1.5") << 1.5 << 48 << 27 << 18;
    QTest::newRow("0 as 1") << 0.0 << 32 << 18 << 12;
    QTest::newRow("negative as 1") << -2.0 << 32 << 18 << 12;
    // Sizes are the base values 32, 18 and 12 times the scale, with the fraction cut off: 18 *
    // 1.25 = 22.5 gives 22. A scale of zero or less counts as 1.
    QTest::newRow("1.25 truncated") << 1.25 << 40 << 22 << 15;
}

void TstInCallBars::buttonScale()
{
    QFETCH(double, scale);
    QFETCH(int, image);
    QFETCH(int, text);
    QFETCH(int, font);
    CLayoutToolBarButton b;
    b.updateScale(scale);
    QCOMPARE(b.findChild<QWidget *>("m_image")->size(), QSize(image, image));
    QCOMPARE(b.findChild<QLabel *>("m_text")->height(), text);
    QVERIFY(b.findChild<QLabel *>("m_text")->styleSheet().contains(QStringLiteral("font-size: %1px").arg(font)));
}

void TstInCallBars::buttonUnreadDot()
{
    CLayoutToolBarButton b;
    // As the in-call toolbar sets up its More button.
    b.setUnreadDotHiddenWhen(&CChatPageBridge::chatWindowVisible);
    b.updateScale(1.5);
    // The chat window is one shared instance, so its visibility is set here rather than taken from
    // whatever ran before.
    CChatDlg::getInstance()->hide();
    b.setUnreadCount(3);
    QVERIFY(b.unreadDotShown());
    QCOMPARE(b.unreadDotRect(), QRect(66, 0, 18, 18));
    // The count is still 3, so it is the visible chat window alone that hides the dot.
    CChatDlg::getInstance()->show();
    QVERIFY(!b.unreadDotShown());
    // Hidden again before the count drops to 0, so that the last check rests on the count and not
    // on the chat window.
    CChatDlg::getInstance()->hide();
    b.setUnreadCount(0);
    QVERIFY(!b.unreadDotShown());
}

// ---------------------------------------------------------------------------

void TstInCallBars::qualityLevels_data()
{
    QTest::addColumn<double>("rating");
    QTest::addColumn<int>("level");
    QTest::newRow("0.4") << 0.4 << 1;
    QTest::newRow("2.9 truncated") << 2.9 << 2;
    QTest::newRow("5.99") << 5.99 << 5;
    QTest::newRow("7") << 7.0 << 5;
    // The rating is cut to a whole number and then held within 1 to 5: 0.4 becomes 0 and then 1,
    // 5.99 becomes 5, 7 is lowered to 5 and -1 raised to 1.
    QTest::newRow("-1") << -1.0 << 1;
}

void TstInCallBars::qualityLevels()
{
    QFETCH(double, rating);
    QFETCH(int, level);
    CLayoutTitlebarDlg bar(vymtest::meetingModel());
    bar.slotOnNetworkQuality(float(rating));
    QCOMPARE(bar.qualityLevel(), level);
    QVERIFY(bar.networkQualityButton()->styleSheet().contains(
        QStringLiteral("icon_call_quality_level%1.svg").arg(level)));
}

void TstInCallBars::qualitySameRatingOnce()
{
    CLayoutTitlebarDlg bar(vymtest::meetingModel());
    bar.setNetworkQuality(3);
    // The marker stands in for the real style sheet. If it survives the next call, the bar
    // returned early for an unchanged rating instead of setting the picture again.
    bar.networkQualityButton()->setStyleSheet("marker");
    bar.setNetworkQuality(3);
    QCOMPARE(bar.networkQualityButton()->styleSheet(), QStringLiteral("marker"));
    // Out of range ratings compare before clamping, so they apply again.
    bar.setNetworkQuality(7);
    bar.networkQualityButton()->setStyleSheet("marker");
    // The level held after the first 7 is 5, and 7 differs from 5, so this call sets the picture
    // once more and wipes the marker.
    bar.setNetworkQuality(7);
    QVERIFY(bar.networkQualityButton()->styleSheet().contains("level5"));
}

void TstInCallBars::conferenceButtonFollowsInfo()
{
    CLayoutTitlebarDlg bar(vymtest::meetingModel());
    QVERIFY(!bar.isConferenceButtonVisible());
    kx::engine::KXConferenceInfo info;
    info.confName = "Demo";
    bar.slotConferenceInfo(info);
    QVERIFY(bar.isConferenceButtonVisible());
    info.allowToShareConfInfo = "false";
    bar.slotConferenceInfo(info);
    QVERIFY(!bar.isConferenceButtonVisible());
    // Only the exact lower-case text "false" hides the button; the comparison is case-sensitive,
    // so "FALSE" counts as allowed.
    info.allowToShareConfInfo = "FALSE";
    bar.slotConferenceInfo(info);
    QVERIFY(bar.isConferenceButtonVisible());
    // Sharing is still allowed at this point, so the empty name by itself hides the button.
    info.confName = "";
    bar.slotConferenceInfo(info);
    QVERIFY(!bar.isConferenceButtonVisible());
}

void TstInCallBars::fullScreenButtonsSwap()
{
    CLayoutTitlebarDlg bar(vymtest::meetingModel());
    // The bar is not shown in this test, and QWidget::isVisible() is false for children of a
    // hidden window. These accessors have to report the intended state instead.
    QVERIFY(bar.isFullScreenButtonShown());
    QVERIFY(!bar.isFullScreenExitButtonShown());
    QSignalSpy in(&bar, &CLayoutTitlebarDlg::signal_WinFullScreen);
    QSignalSpy out(&bar, &CLayoutTitlebarDlg::signal_WinFullScreenExit);
    bar.fullScreenButton()->click();
    QCOMPARE(in.count(), 1);
    QVERIFY(!bar.isFullScreenButtonShown());
    QVERIFY(bar.isFullScreenExitButtonShown());
    bar.fullScreenExitButton()->click();
    QCOMPARE(out.count(), 1);
    QVERIFY(bar.isFullScreenButtonShown());
    QVERIFY(!bar.isFullScreenExitButtonShown());
    // The clicks left the enter button shown, so starting with false makes each pass a real
    // change. Exactly one of the two buttons is shown after each.
    for (bool v : {false, true, false}) {
        bar.setFullScreenButtonVisible(v);
        QCOMPARE(bar.isFullScreenButtonShown(), v);
        QCOMPARE(bar.isFullScreenExitButtonShown(), !v);
    }
}

void TstInCallBars::conferenceSignalCarriesGlobalPos()
{
    CLayoutTitlebarDlg bar(vymtest::meetingModel());
    bar.applyScale(1.0);
    // No conference info was delivered, so the button is still hidden and has to be shown by hand
    // to get a place in the layout.
    bar.conferenceButton()->show();
    bar.show();
    QSignalSpy spy(&bar, &CLayoutTitlebarDlg::signal_Conference);
    bar.conferenceButton()->click();
    QCOMPARE(spy.count(), 1);
    // The signal carries the button's top-left corner in screen coordinates, so a receiver can
    // place a window there without knowing the bar.
    QCOMPARE(spy.at(0).at(0).toPoint(), bar.conferenceButton()->mapToGlobal(QPoint(0, 0)));
}

void TstInCallBars::screenChangeHidesTitlebar()
{
    CLayoutTitlebarDlg bar(vymtest::meetingModel());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.onScreenChanged();
    QVERIFY(!bar.isVisible());
}

// ---------------------------------------------------------------------------

void TstInCallBars::stripStartsEmpty()
{
    CLayoutStatusDlg strip;
    QVERIFY(!strip.hasContent());
    QVERIFY(!strip.isRecordingAreaShown());
    QVERIFY(!strip.isLiveAreaShown());
    QVERIFY(!strip.isSpeakerAreaShown());
    QVERIFY(!strip.isCancelPinnedAreaShown());
    QVERIFY(strip.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(strip.windowFlags() & Qt::Tool);
}

void TstInCallBars::stripAreas()
{
    CLayoutStatusDlg strip;
    strip.setRecordingVisible(true);
    QVERIFY(strip.hasContent());
    QVERIFY(strip.isRecordingAreaShown());
    // Each area is switched off before the next comes on, so hasContent() is answered by one area
    // at a time.
    strip.setRecordingVisible(false);
    strip.setLiveVisible(true);
    QVERIFY(strip.hasContent());
    strip.setLiveVisible(false);
    strip.setCancelPinnedVideoVisible(true);
    QVERIFY(strip.hasContent());
    strip.setCancelPinnedVideoVisible(false);
    QVERIFY(!strip.hasContent());
    strip.setSpeakerName("Ann");
    QVERIFY(strip.hasContent());
    QVERIFY(strip.isSpeakerAreaShown());
    QCOMPARE(strip.speakerLine(), QStringLiteral("Ann is speaking"));
    // A null name is how the speaker note is removed; there is no separate visibility switch for
    // it as the other areas have.
    strip.setSpeakerName(QString());
    QVERIFY(!strip.isSpeakerAreaShown());
    QVERIFY(!strip.hasContent());
}

// Without a compositor the see-through rest of the strip (sized for all its
// notes) would stand black over the video: it is cut to the notes it shows.
void TstInCallBars::stripCutToItsNotes()
{
    CLayoutStatusDlg strip;
    strip.setLiveVisible(true);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    QVERIFY(kx_app::views::CSeeThroughShape::of(&strip));
    const QRegion shown = kx_app::views::CSeeThroughShape::paintedRegion(&strip);
    const QWidget *live = strip.findChild<QWidget *>("m_pWgtLiveArea");
    QVERIFY(live);
    // The note may sit inside nested widgets, so its corner is mapped to the strip's coordinates,
    // the ones paintedRegion() is compared in.
    const QRect note(live->mapTo(&strip, QPoint()), live->size());
    QVERIFY(shown.contains(note.center()));
    // Right of the note and the row below it (no pinned video) are empty.
    QVERIFY(!shown.contains(QPoint(note.right() + 20, note.center().y())));
    QVERIFY(!shown.contains(QPoint(note.center().x(), strip.height() - 4)));
    // The cut is needed only without a compositor, and it may come some time after the window is
    // exposed, hence the polling for up to 20 seconds.
    if (!kx_app::views::CSeeThroughShape::compositing())
        QTRY_VERIFY_WITH_TIMEOUT(kx_app::views::CSeeThroughShape::of(&strip)->isCut(), 20000);
}

void TstInCallBars::stripCancelClick()
{
    CLayoutStatusDlg strip;
    strip.setCancelPinnedVideoVisible(true);
    strip.show();
    QSignalSpy spy(&strip, &CLayoutStatusDlg::sigCancelPinnedVideoClicked);
    QTest::mouseClick(strip.cancelPinnedLabel(), Qt::LeftButton);
    // A second click must report again: the strip emits per click and does not disarm itself after
    // the first.
    QTest::mouseClick(strip.cancelPinnedLabel(), Qt::LeftButton);
    QCOMPARE(spy.count(), 2);
}

void TstInCallBars::stripSpeakerKeepsNameAfterLanguageChange()
{
    CLayoutStatusDlg strip;
    strip.setSpeakerName("Room Aurora");
    // No translator is installed, so the sentence itself stays English. What is tested is that
    // rebuilding it keeps the name put in at run time.
    emit kx_app::models::CLinguist::getInstance()->sigLanguageChanged();
    QVERIFY(strip.isSpeakerAreaShown());
    QCOMPARE(strip.speakerLine(), QStringLiteral("Room Aurora is speaking"));
}

void TstInCallBars::stripPlainTextName()
{
    CLayoutStatusDlg strip;
    strip.setSpeakerName("<b>Eve</b>");
    auto *label = strip.findChild<QLabel *>("m_pLblSpeaker");
    // QLabel's default format guesses rich text from tags, which would turn this name into a bold
    // Eve. Plain text shows it as typed.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), QStringLiteral("<b>Eve</b> is speaking"));
}

void TstInCallBars::chineseTexts()
{
    QTranslator zh;
    QVERIFY(zh.load(QCoreApplication::applicationDirPath() + "/translations/lang_zh-CN.qm"));
    QCoreApplication::installTranslator(&zh);
    CLayoutStatusDlg strip;
    strip.setRecordingVisible(true);
    strip.setSpeakerName("Ann");
    CLayoutToolbarDlg bar(kx_app::models::CCallController::getInstance(), kx_app::models::CLoginManager::getInstance(),
                          vymtest::meetingModel());
    // Emitted after both widgets exist, since it is this signal that makes them fetch their texts
    // again.
    emit kx_app::models::CLinguist::getInstance()->sigLanguageChanged();
    QCOMPARE(strip.findChild<QLabel *>("m_pLblRecordText")->text(), QStringLiteral("录制中"));
    QCOMPARE(strip.speakerLine(), QStringLiteral("Ann 正在发言"));
    QCOMPARE(bar.hangupButton()->text(), QStringLiteral("挂断"));
    QCOMPARE(bar.micButton()->shownText(), QStringLiteral("解除静音"));
    // Removing the translator does not by itself bring the tested labels back, so the signal
    // follows once more. It also leaves later tests with English texts.
    QCoreApplication::removeTranslator(&zh);
    emit kx_app::models::CLinguist::getInstance()->sigLanguageChanged();
    QCOMPARE(bar.hangupButton()->text(), QStringLiteral("Hang Up"));
}

void TstInCallBars::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TstInCallBars::screenshots()
{
    QFETCH(double, scale);
    const QString suffix = scale == 1.0 ? "scale-1" : "scale-1.5";
    CLayoutStatusDlg strip;
    strip.applyScale(scale);
    strip.setRecordingVisible(true);
    strip.setLiveVisible(true);
    strip.setSpeakerName("Room Aurora");
    strip.setCancelPinnedVideoVisible(true);
    strip.setAttribute(Qt::WA_TranslucentBackground, false);
    strip.setStyleSheet(strip.styleSheet() + "\n#CLayoutStatusDlg { background: #3a6ea5; }");
    // The strip was never shown, so it is resized by hand to what its layout asks for with all
    // four notes on.
    strip.adjustSize();
    QVERIFY(!vymtest::saveScreenshot(&strip, "incall-status-strip-" + suffix).isEmpty());
}

QTEST_MAIN(TstInCallBars)
#include "tst_incall_bars.moc"
