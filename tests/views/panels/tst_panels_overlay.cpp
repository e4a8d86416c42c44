// The caption banner, the prompt bubble, the participants button, the
// recording label, the conference information card and the title label.
#include "panelsfixture.h"

#include "views/panels/info/conferenceinfowidget.h"
#include "views/panels/info/conferencelabel.h"
#include "views/panels/overlay/messageoverlaywidget.h"
#include "views/panels/overlay/numberbutton.h"
#include "views/panels/overlay/promptwidget.h"
#include "views/panels/overlay/recanimationlabel.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace kx_app::views;
using panelstest::AtScale;

// Checks the small widgets laid over or beside the video by setting them up, driving them and
// comparing text, geometry and timer state. Caption steps are made by calling the timer slot
// directly, so positions depend on the number of calls and not on the clock; where a real timer, a
// window or a scale change is involved, the test waits with QTRY or for exposure instead. Slots
// ending in _data feed rows to the slot of the same name. The widgets live on the stack of one
// slot, so what the slots share is the stores set up at the start and the application's clipboard.
class TstPanelsOverlay : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void captionSteps_data();
    void captionSteps();
    void captionRepetitions();
    void captionEndless();
    void captionStandingText();
    void captionOpacityAndPosition_data();
    void captionOpacityAndPosition();
    void captionTimerOnlyWhileVisible();
    void promptBubbleSize_data();
    void promptBubbleSize();
    void promptBubble();
    void promptWordWrapAndHiddenOwner();
    void participantsButton_data();
    void participantsButton();
    void recordingLabel();
    void infoCardCopy();
    void conferenceLabel();
    void screenshots_data();
    void screenshots();
};

// QtTest runs this once before the other slots. The stores get a bare [Config] section, so no row
// below relies on a configured key.
void TstPanelsOverlay::initTestCase()
{
    panelstest::initStores("[Config]\n");
}

// Each row gives a start position and the positions after successive ticks. At speed 2, 100 goes
// to 96 but -10 goes to -13: a fractional step strictly between 3 and 4, cut toward zero, gives
// both. The negative row therefore guards the rounding once the text has run past the left edge.
void TstPanelsOverlay::captionSteps_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("xs");
    QTest::newRow("speed 2 from 100") << 2 << 100 << QList<int>{96, 92};
    QTest::newRow("speed 2 from -10") << 2 << -10 << QList<int>{-13};
    QTest::newRow("speed 5") << 5 << 100 << QList<int>{94, 88};
    QTest::newRow("speed 8") << 8 << 100 << QList<int>{89, 78};
    // Speed 3 gives the same positions as speed 2, so the step is not simply proportional to the
    // speed.
    QTest::newRow("speed 3 is its own step") << 3 << 100 << QList<int>{96, 92};
}

// Puts the text at a known position and ticks by hand. The stored position and the label's real
// position are both compared, because a step that only updated the number would leave the text
// standing on screen.
void TstPanelsOverlay::captionSteps()
{
    QFETCH(int, speed);
    QFETCH(int, from);
    QFETCH(QList<int>, xs);
    CMessageOverlayWidget w;
    w.setContent("Caption");
    w.setFixedWidth(400);
    w.setDisplaySpeed(speed);
    w.setTextX(from);
    for (int x : xs) {
        w.slot_Timer();
        QCOMPARE(w.textX(), x);
        QCOMPARE(w.label()->x(), x);
    }
}

// Counts finished passes by how far remaining() falls over each tick. With two repetitions the sum
// must be 2, after which the band hides itself and stops its timer.
void TstPanelsOverlay::captionRepetitions()
{
    CMessageOverlayWidget w;
    w.setContent("Twice");
    w.setFixedWidth(200);
    w.setDisplayRepetitions(2);
    w.setDisplaySpeed(8);
    w.show();
    w.startDisplay(true);
    QVERIFY(w.timer()->isActive());
    QCOMPARE(w.timer()->interval(), 40);
    // A scrolling caption starts just outside the right edge, so the start position equals the
    // band width of 200.
    QCOMPARE(w.textX(), 200);
    int passes = 0;
    // The loop ends when the band hides itself; the limit of 1000 ticks only keeps a caption that
    // never finishes from hanging the test. No event loop runs in between, so the 40 ms timer adds
    // no ticks of its own.
    for (int i = 0; i < 1000 && w.isVisible(); ++i) {
        const int before = w.remaining();
        w.slot_Timer();
        passes += before - w.remaining();
    }
    QCOMPARE(passes, 2);
    QVERIFY(!w.isVisible());
    QVERIFY(!w.timer()->isActive());
    // A caption that has used up its repetitions is no longer active, so a later request to show
    // active captions must not bring it back.
    w.showIfActive();
    QVERIFY(!w.isVisible());
}

void TstPanelsOverlay::captionEndless()
{
    CMessageOverlayWidget w;
    w.setContent("Forever");
    w.setFixedWidth(120);
    // Zero repetitions means without end. At speed 8 a tick moves about 11 pixels, so 300 ticks
    // cover some 3300 pixels, many times the 120 pixel band, and the caption must still be
    // running.
    w.setDisplayRepetitions(0);
    w.setDisplaySpeed(8);
    w.show();
    w.startDisplay(true);
    for (int i = 0; i < 300; ++i)
        w.slot_Timer();
    QVERIFY(w.isVisible());
    QVERIFY(w.timer()->isActive());
    // Hiding from outside does not end the caption, in contrast to running out of repetitions:
    // showIfActive brings it back.
    w.hide();
    w.showIfActive();
    QVERIFY(w.isVisible());
}

// With speed 0 the text stands still in the middle of the band. A text 40 pixels wide in the 400
// pixel band would start at (400 - 40) / 2 = 180.
void TstPanelsOverlay::captionStandingText()
{
    CMessageOverlayWidget w;
    w.setFixedWidth(400);
    w.setContent("Short");
    w.setDisplaySpeed(0);
    // A tick at speed 0 places the text in the centre instead of moving it.
    w.slot_Timer();
    const QFontMetrics fm(w.label()->font());
    QCOMPARE(w.textX(), (400 - fm.horizontalAdvance("Short")) / 2);
    QCOMPARE(w.label()->text(), QStringLiteral("Short"));
    // Wider than the band: elided at its right end, centred again.
    const QString longText = QString("A long caption ").repeated(20);
    w.setContent(longText);
    w.startDisplay(false);
    // U+2026 is the single ellipsis character, not three dots. The position must not be negative,
    // which it would be if the full width of the long text were centred.
    QVERIFY(w.label()->text().endsWith(QChar(0x2026)));
    QVERIFY(w.textX() >= 0);
    // Host text is shown as it stands.
    w.setContent("<b>bold</b>");
    QCOMPARE(w.label()->textFormat(), Qt::PlainText);
}

// The alpha is the opacity applied to 255 and cut to an integer: transparency 30 is opacity 70,
// and 255 * 0.7 = 178.5 gives 178. The vertical border counts from the bottom, so 100 puts the
// band at the top and 0 at the bottom.
void TstPanelsOverlay::captionOpacityAndPosition_data()
{
    QTest::addColumn<int>("transparency");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("verticalBorder");
    QTest::addColumn<int>("yPercent");
    QTest::newRow("30 / top") << 30 << 178 << 100 << 0;
    QTest::newRow("0 / bottom") << 0 << 255 << 0 << 100;
    QTest::newRow("100 / middle") << 100 << 0 << 50 << 50;
}

void TstPanelsOverlay::captionOpacityAndPosition()
{
    QFETCH(int, transparency);
    QFETCH(int, alpha);
    QFETCH(int, verticalBorder);
    QFETCH(int, yPercent);
    QWidget video;
    video.setGeometry(100, 100, 800, 400);
    CMessageOverlayWidget w;
    w.setContent("Caption");
    // Without an attached widget the band never moves.
    w.move(5, 5);
    w.setVerticalPosition(30);
    QCOMPARE(w.pos(), QPoint(5, 5));
    w.setAttachedWidget(&video);
    w.setOpacity(100 - transparency);
    QCOMPARE(w.backgroundAlpha(), alpha);
    w.setVerticalPosition(100 - verticalBorder);
    const QPoint g = video.mapToGlobal(QPoint(0, 0));
    // The band keeps 2 pixels free on both sides of the video, 800 - 4 = 796, and starts 2 pixels
    // in.
    QCOMPARE(w.width(), 796);
    QCOMPARE(w.x(), g.x() + 2);
    // The percentage applies to the height left over by the band, so 100 ends flush with the lower
    // edge of the video. The cut to an integer comes after adding the origin, in the same order as
    // here.
    QCOMPARE(w.y(), int(yPercent * (400 - w.height()) * 0.01 + g.y()));
}

// Scrolling is a state of the caption, while the timer runs only if the band can be seen as well.
// Starting a hidden band records the state, showing it starts the timer, and hiding stops the
// timer without losing the state.
void TstPanelsOverlay::captionTimerOnlyWhileVisible()
{
    CMessageOverlayWidget w;
    w.setContent("Caption");
    w.setFixedWidth(300);
    w.setDisplaySpeed(2);
    w.startDisplay(true);
    QVERIFY(w.isScrolling());
    QVERIFY(!w.timer()->isActive());
    w.show();
    QVERIFY(w.timer()->isActive());
    w.hide();
    QVERIFY(!w.timer()->isActive());
    w.showIfActive();
    QVERIFY(w.timer()->isActive());
}

void TstPanelsOverlay::promptBubbleSize_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("extraWidth");
    QTest::addColumn<int>("height");
    QTest::newRow("1") << 1.0 << 30 << 50;
    QTest::newRow("1.25") << 1.25 << 37 << 62;
}

void TstPanelsOverlay::promptBubbleSize()
{
    QFETCH(double, scale);
    QFETCH(int, extraWidth);
    QFETCH(int, height);
    QWidget owner;
    owner.setGeometry(0, 0, 800, 600);
    owner.show();
    AtScale<CPromptWidget> bubble(scale, &owner);
    bubble.setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    bubble.setRenderMode(1);
    bubble.showPrompt("Hello", 3000);
    // The scale may arrive only after the bubble is on screen, so it is awaited, and the prompt is
    // then shown again to be measured at the final scale. The font is read after that for the same
    // reason.
    QTRY_COMPARE(bubble.scale(), scale);
    bubble.showPrompt("Hello", 3000);
    const int textWidth = QFontMetrics(bubble.textLabel()->font()).horizontalAdvance("Hello");
    QCOMPARE(bubble.size(), QSize(textWidth + extraWidth, height));
}

void TstPanelsOverlay::promptBubble()
{
    QWidget owner;
    owner.setGeometry(200, 150, 800, 600);
    owner.show();
    AtScale<CPromptWidget> bubble(1.0, &owner);
    bubble.setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    bubble.setRenderMode(1);
    bubble.showPrompt("Hello", 3000);
    QTRY_COMPARE(bubble.scale(), 1.0);
    bubble.showPrompt("Hello", 3000);
    const QFontMetrics fm(bubble.textLabel()->font());
    QCOMPARE(bubble.size(), QSize(fm.horizontalAdvance("Hello") + 30, 50));
    QVERIFY(bubble.isVisible());
    QVERIFY(bubble.isActive());
    QCOMPARE(bubble.timer()->interval(), 3000);
    // As a tool tip the bubble is a window of its own, so its position is in screen coordinates
    // and includes the owner's origin of 200, 150.
    QCOMPARE(bubble.x(), 200 + (800 - bubble.width()) / 2);
    // The bubble sits 80 percent down the height it leaves free: 80 * 550 * 0.01 = 440, plus 150
    // gives 590.
    QCOMPARE(bubble.y(), int(80 * (600 - 50) * 0.01 + 150));
    // A second prompt replaces the text and restarts the time.
    bubble.showPrompt("Second notice", 120);
    QCOMPARE(bubble.textLabel()->text(), QStringLiteral("Second notice"));
    QCOMPARE(bubble.timer()->interval(), 120);
    // Here the real timer has to run out after 120 ms; it hides the bubble and also ends its
    // active state.
    QTRY_VERIFY(!bubble.isVisible());
    QVERIFY(!bubble.isActive());
    QCOMPARE(bubble.textLabel()->textFormat(), Qt::PlainText);
}

void TstPanelsOverlay::promptWordWrapAndHiddenOwner()
{
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    CPromptWidget bubble(&owner);
    bubble.setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    bubble.setRenderMode(1);
    // The owner is hidden: nothing shows, but the time runs.
    bubble.showPrompt("Notice", 5000);
    QVERIFY(!bubble.isVisible());
    QVERIFY(bubble.timer()->isActive());
    owner.show();
    bubble.showIfActive();
    QVERIFY(bubble.isVisible());
    // Hiding this way is meant for an owner that goes out of sight. The slot called next stands in
    // for the 5 seconds running out; after it there is nothing left for showIfActive to show.
    bubble.hideIfActive();
    QVERIFY(!bubble.isVisible());
    bubble.slot_Timer();
    bubble.showIfActive();
    QVERIFY(!bubble.isVisible());

    // A wrap width fixes the width of the bubble and lets the height grow beyond the 50 pixels of
    // a single line. Setting it to 0 returns to a width taken from the text.
    bubble.setWordWrapWidth(320);
    bubble.showPrompt(QString("A long notice that has to wrap over several lines ").repeated(3), 5000);
    QCOMPARE(bubble.width(), 320);
    QCOMPARE(bubble.layout()->contentsMargins(), QMargins(10, 6, 10, 6));
    QVERIFY(bubble.textLabel()->wordWrap());
    QVERIFY(bubble.height() > 50);
    bubble.setWordWrapWidth(0);
    bubble.showPrompt("Short", 5000);
    QVERIFY(bubble.width() < 320);
}

// Only a positive number is added to the name. Zero, a negative number, an empty string and text
// that is no number leave the plain name.
void TstPanelsOverlay::participantsButton_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("label");
    QTest::newRow("0") << "0" << "Manage";
    QTest::newRow("12") << "12" << "Manage(12)";
    QTest::newRow("not a number") << "many" << "Manage";
    QTest::newRow("empty") << "" << "Manage";
    QTest::newRow("negative") << "-3" << "Manage";
}

void TstPanelsOverlay::participantsButton()
{
    QFETCH(QString, count);
    QFETCH(QString, label);
    CNumberButton b;
    b.setParticipantNumber(count);
    QCOMPARE(b.nameLabel()->text(), label);
    // The on-hold badge follows the same reading.
    b.resize(80, 56);
    b.setHoldNumber(count);
    // The label serves as the expected value for the badge too: a row that adds no number must
    // also give an empty badge rectangle.
    QCOMPARE(!b.badgeRect().isEmpty(), label != "Manage");
    QSignalSpy clicked(&b, &CNumberButton::clicked);
    b.show();
    QTest::mousePress(&b, Qt::RightButton);
    QCOMPARE(clicked.count(), 0);
    QTest::mousePress(&b, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);  // on press, not release
    // A scale of 0 falls back to 1 and gives the 32 pixel image; 1.5 then gives 32 * 1.5 = 48 and
    // a name height of 18 * 1.5 = 27.
    b.updateScale(0);
    QCOMPARE(b.imageWidget()->size(), QSize(32, 32));
    b.updateScale(1.5);
    QCOMPARE(b.imageWidget()->size(), QSize(48, 48));
    QCOMPARE(b.nameLabel()->height(), 27);
}

// The animation runs only while the label is shown. hasTicked() is still false right after show(),
// because the first tick needs the event loop, which the QTRY checks run.
void TstPanelsOverlay::recordingLabel()
{
    RecAnimationLabel rec;
    rec.resize(40, 16);
    QVERIFY(!rec.isTicking());
    rec.show();
    QVERIFY(rec.isTicking());
    QVERIFY(!rec.hasTicked());
    QTRY_VERIFY(rec.hasTicked());
    QTRY_VERIFY(rec.phase() > 0);
    rec.hide();
    QVERIFY(!rec.isTicking());
    // The shade is step / 10 of 255, cut down: step 1 is 25.5 and gives 25, step 5 is 127.5 and
    // gives 127.
    QCOMPARE(RecAnimationLabel::shadeAlpha(1), 25);
    QCOMPARE(RecAnimationLabel::shadeAlpha(5), 127);
    QCOMPARE(RecAnimationLabel::shadeAlpha(10), 255);
}

void TstPanelsOverlay::infoCardCopy()
{
    CConferenceInfoWidget card;
    card.setConferenceInfo("Demo meeting", "1000001", "", "https://127.0.0.1/j/1000001", "Join my meeting ...");
    // The card is never shown in this test, so isVisible() would be false for every row.
    // isHidden() tells whether the row itself was hidden, which an empty password must do and a
    // later password must undo.
    QVERIFY(card.passwordRow()->isHidden());
    card.setConferenceInfo("Team review", "1000002", "2468", "https://127.0.0.1/j/1000002",
                           "Team review\nID 1000002\nPassword 2468");
    QVERIFY(!card.passwordRow()->isHidden());
    QCOMPARE(card.titleLabel()->text(), QStringLiteral("Team review"));
    QCOMPARE(card.idValue()->text(), QStringLiteral("1000002"));
    QCOMPARE(card.linkValue()->text(), QStringLiteral("https://127.0.0.1/j/1000002"));

    card.copyIdButton()->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1000002"));
    QCOMPARE(card.copyIdButton()->text(), QStringLiteral("Copied"));
    QVERIFY(!card.copyIdButton()->isEnabled());
    card.copyMessageButton()->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Team review\nID 1000002\nPassword 2468"));
    // Copying from one button resets the one used before, text and enabled state alike, so the
    // card marks only the latest copy.
    QCOMPARE(card.copyIdButton()->text(), QStringLiteral("Copy"));
    QVERIFY(card.copyIdButton()->isEnabled());
    QCOMPARE(card.copyMessageButton()->text(), QStringLiteral("Copied"));
    QVERIFY(!card.copyMessageButton()->isEnabled());
    card.copyPasswordButton()->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("2468"));
    QCOMPARE(card.copyMessageButton()->text(), QStringLiteral("Copy Message"));
    card.copyLinkButton()->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("https://127.0.0.1/j/1000002"));
    // After four copies in a row just the last button may still be disabled.
    int disabled = 0;
    for (QPushButton *b : {card.copyIdButton(), card.copyPasswordButton(), card.copyLinkButton(),
                           card.copyMessageButton()})
        disabled += b->isEnabled() ? 0 : 1;
    QCOMPARE(disabled, 1);
}

void TstPanelsOverlay::conferenceLabel()
{
    CConferenceLabel label;
    // The meeting's subject is outside text: shown with its bidirectional
    // override neutral, so "safe<RLO>gnp.exe" does not read "safeexe.png".
    label.setTitleText(QString("safe") + QChar(0x202E) + "gnp.exe");
    QCOMPARE(label.innerTitle()->text(), QString("safe") + QChar(QChar::ReplacementCharacter) + "gnp.exe");
    label.setStyleSheet("background: #20304a; color: white;");
    label.resize(360, 48);
    label.showInfo();
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    vymtest::saveScreenshot(&label, "panels_meeting_title_bidi_name");
    // A long title is cut to its first 128 characters and gets three dots, so 10240 letters become
    // 131 characters.
    label.setTitleText(QString(10240, 'm'));
    QCOMPARE(label.innerTitle()->text(), QString(128, 'm') + "...");
    label.hide();
    label.setTitleText("Demo meeting");
    QCOMPARE(label.innerTitle()->text(), QStringLiteral("Demo meeting"));
    // The label itself is hidden at this point, so only isHidden() can tell the state of the inner
    // title. Title and content exclude each other: the title sits in the inner label, the content
    // in the label's own text, and setting the content hides the title.
    QVERIFY(!label.innerTitle()->isHidden());
    QCOMPARE(label.text(), QString());
    label.setContentText("1000001");
    QCOMPARE(label.text(), QStringLiteral("1000001"));
    QVERIFY(label.innerTitle()->isHidden());
    // Suspended: texts are kept, shown on showInfo.
    label.clearInfo();
    QCOMPARE(label.text(), QString());
    label.setContentText("1000002");
    QCOMPARE(label.text(), QString());
    label.showInfo();
    QCOMPARE(label.text(), QStringLiteral("1000002"));
    label.updateScale(1.25);
    QVERIFY(label.innerTitle()->styleSheet().contains("font-size: 20px;"));
    // The base size is 16 pixels, hence 20 at 1.25. A scale of zero or below counts as 1 and does
    // not produce an empty or negative font size.
    for (double bad : {0.0, -1.0}) {
        label.updateScale(bad);
        QVERIFY(label.innerTitle()->styleSheet().contains("font-size: 16px;"));
    }
}

void TstPanelsOverlay::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TstPanelsOverlay::screenshots()
{
    QFETCH(double, scale);
    {
        // A caption and a prompt over a dark video area.
        QWidget video;
        video.setObjectName("video");
        video.setStyleSheet("#video { background: #313131; }");
        video.resize(int(960 * scale), int(300 * scale));
        CMessageOverlayWidget caption(&video);
        caption.setContent("Welcome to the demo meeting");
        caption.setForegroundColor(QColor("#ffffff"));
        caption.setFontSize(int(18 * scale));
        caption.setBackgroundColor(QColor("#4381ff"));
        caption.setOpacity(70);
        caption.setFixedWidth(video.width() - 4);
        caption.move(2, int(20 * scale));
        caption.startDisplay(false);
        AtScale<CPromptWidget> bubble(scale, &video);
        // As a plain child widget the bubble is drawn inside the video widget and so appears in
        // its picture; as a tool tip it would be a separate window.
        bubble.setWindowFlags(Qt::Widget);
        bubble.setRenderMode(1);
        video.show();
        QVERIFY(QTest::qWaitForWindowExposed(&video));
        caption.show();
        caption.startDisplay(false);
        // The video must already be visible, since a prompt over a hidden owner is not shown. The
        // move comes afterwards because showing the prompt places the bubble itself.
        bubble.showPrompt("The host muted all participants", 5000);
        bubble.move((video.width() - bubble.width()) / 2, int(200 * scale));
        QVERIFY(!vymtest::saveScreenshot(&video, panelstest::shotName("panels_caption_prompt", scale)).isEmpty());
    }
    {
        QWidget bar;
        bar.setObjectName("bar");
        bar.setStyleSheet("#bar { background: #1c1e20; }");
        bar.resize(int(200 * scale), int(70 * scale));
        CNumberButton manage(&bar);
        manage.updateScale(scale);
        manage.setParticipantNumber("12");
        manage.setHoldNumber("3");
        manage.setGeometry(int(10 * scale), int(5 * scale), int(80 * scale), int(56 * scale));
        RecAnimationLabel rec(&bar);
        rec.setGeometry(int(120 * scale), int(20 * scale), int(40 * scale), int(16 * scale));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Waits for the first tick so that the picture shows the animation running.
        QTRY_VERIFY(rec.hasTicked());
        QVERIFY(!vymtest::saveScreenshot(&bar, panelstest::shotName("panels_manage_rec", scale)).isEmpty());
    }
    {
        AtScale<CConferenceInfoWidget> card(scale);
        card.setConferenceInfo("Team review", "1000002", "2468", "https://127.0.0.1/j/1000002", "...");
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // The size is compared only once the scale has arrived: 420 x 200 at 1, 630 x 300 at 1.5.
        QTRY_COMPARE(card.scale(), scale);
        QCOMPARE(card.size(), QSize(int(420 * scale), int(200 * scale)));
        card.copyIdButton()->click();
        QVERIFY(!vymtest::saveScreenshot(&card, panelstest::shotName("panels_conference_info", scale)).isEmpty());
    }
}

QTEST_MAIN(TstPanelsOverlay)
#include "tst_panels_overlay.moc"
