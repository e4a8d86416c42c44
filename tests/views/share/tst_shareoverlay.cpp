// The sharing overlay under the test's X server: click-through input shape, tools and
// their pens, pickers, background, region frame, snapshot, stop, and the floating
// toolbar's row, status and switches. Screenshots of the overlay with strokes.
#include <QtTest>

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>

#include "../../engine/enginefixture.h"
#include "models/callcontroller.h"
#include "platform/x11inputshape.h"
#include "meetingfortests.h"
#include "testsupport.h"
#include "views/common/alertdlg.h"
#include "views/share/annotation/colorbutton.h"
#include "views/share/annotation/colorwidget.h"
#include "views/share/annotation/paintlistwidget.h"
#include "views/share/annotation/paintwidget.h"
#include "views/share/annotation/selectbgcolorwidget.h"
#include "views/share/overlay/backgroundwidget.h"
#include "views/share/overlay/buttonshare.h"
#include "views/share/overlay/regionboard.h"
#include "views/panels/menus/menuaudiowidget.h"
#include "views/panels/menus/menuvideowidget.h"
#include "views/panels/overlay/numberbutton.h"
#include "views/panels/popups/controlvolumewidget.h"
#include "views/share/overlay/whiteboardsurface.h"
#include "views/common/layouttoolbarbutton.h"
#include "views/common/seethroughshape.h"
#include "views/whiteboard/buttonsharewb.h"
#include "views/whiteboard/whiteboardtopwidget.h"

using namespace kx_app::views;

namespace {

// Stands in for the real overlay with a chosen screen size, so the scale can be tested on one
// display. A scale of 1.5 reports 2400 x 1350, and tests then expect scale() to read 1.5.
class Overlay : public CbackgroundWidget
{
public:
    explicit Overlay(double scale)
        : CbackgroundWidget(kx_app::models::CCallController::getInstance(), vymtest::meetingModel()),
          m_avail(0, 0, int(1600 * scale), int(900 * scale))
    {
    }

protected:
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    // Set only after the base constructor has run, and a virtual call made there would not reach
    // the override either. Tests with a chosen scale therefore wait for scale() with QTRY_COMPARE
    // before they measure anything.
    QRect m_avail;
};

// Draws one stroke through pts, given in the widget's own coordinates. The list must hold at least
// one point, since first() and last() need one; a single point gives a press and a release with no
// move.
void drag(QWidget *w, const QVector<QPoint> &pts)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, pts.first());
    for (int i = 1; i < pts.size(); ++i) {
        // The event itself names the left button as held, so the widget takes the move as part of
        // a drag whatever the real mouse is doing. sendEvent delivers it before returning, which
        // keeps the points in order.
        QMouseEvent move(QEvent::MouseMove, pts.at(i), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pts.last());
}

// Answers the next message box with `answer`, keeping its texts.
void answerNextAlert(QDialogButtonBox::StandardButton answer, QString *text)
{
    // Must be armed before the call that opens the box: that call blocks in the box's own event
    // loop, and this timer fires inside it. The string behind text has to outlive the answer,
    // because the lambda keeps only the pointer.
    QTimer::singleShot(30, [answer, text] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<AlertDlg *>(w))
                if (box->isVisible()) {
                    // Texts are appended with a bar between them, so a string used for two boxes
                    // holds the words of both. Callers search it with contains() and need not know
                    // the label order.
                    for (QLabel *l : box->findChildren<QLabel *>())
                        *text += l->text() + QLatin1Char('|');
                    if (QDialogButtonBox *bb = box->findChild<QDialogButtonBox *>())
                        if (QPushButton *b = bb->button(answer)) {
                            b->click();
                            return;
                        }
                    // A box without the wanted button is still closed, otherwise its event loop
                    // would keep the test waiting.
                    box->reject();
                    return;
                }
        // No visible box yet, so look again in another 30 ms. This repeats until one appears; arm
        // it only when a box is sure to come.
        answerNextAlert(answer, text);
    });
}

// Builds an overlay that covers the primary screen and hands it to the caller. Each test makes its
// own, so strokes, tools and timers do not carry over.
std::unique_ptr<Overlay> placed(double scale = 1.0)
{
    std::unique_ptr<Overlay> o(new Overlay(scale));
    // The unique_ptr owns the widget. If closing also deleted it, the pointer would free it a
    // second time.
    o->setAttribute(Qt::WA_DeleteOnClose, false);
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    // The window takes the real screen's size whatever the scale is; only
    // availableScreenGeometry() follows the scale. Fixed canvas points such as 300, 300 therefore
    // mean the same place in every row.
    o->setFixedSize(s.size());
    o->move(s.topLeft());
    o->showFullScreen();
    return o;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data feeds
// rows to the one of the same name. The engine and the call controller are shared by all of them.
class TestShareOverlay : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void clickThroughFollowsDrawing();
    void toolPens_data();
    void toolPens();
    void pickerPlacementAndToggle();
    void backgroundAndMouseTool();
    void undoClearExit();
    void regionFrame();
    void snapshot_data();
    void snapshot();
    void stopAsksFirst();
    void toolbarRowAutoHide();
    void statusAndSwitches();
    void contentSurface();
    void whiteboardTopBar_data();
    void whiteboardTopBar();
    void screenshots_data();
    void screenshots();
};

void TestShareOverlay::initTestCase()
{
    // Both variables must be set before the engine starts and before any standard folder is looked
    // up. snapshot() deletes the downloads folder, and this is what keeps that folder under the
    // test root instead of the user's home.
    qputenv("HOME", vymtest::testRoot().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (vymtest::testRoot() + "/config").toLocal8Bit());
    // An engine outside any call: content requests are refused, switches read back.
    QVERIFY(enginetest::startEngine(QStringLiteral("world"), QStringLiteral("[server]\nreachable = *\n")));
}

void TestShareOverlay::cleanupTestCase()
{
    enginetest::stopEngine();
}

void TestShareOverlay::clickThroughFollowsDrawing()
{
    auto o = placed();
    QTest::qWait(100);
    QVERIFY(!o->isDrawing());
    QCOMPARE(o->canvasStyleSheet(), QStringLiteral("#w{background-color: rgba(0, 0, 0, 0);}"));
    // The toolbar's rectangle is mapped into overlay coordinates, the ones inputShape() uses.
    // While not drawing, its centre must take clicks and the centre of the overlay must let them
    // through.
    const QRect bar(o->propertyWidget()->mapTo(o.get(), QPoint()), o->propertyWidget()->size());
    QVERIFY(o->inputShape().contains(bar.center()));
    QVERIFY(!o->inputShape().contains(o->rect().center()));
    // Only the xcb platform has an X server shape to read back. The shape may reach the server a
    // little later than the widget computes it, hence the retry.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QTRY_VERIFY(o->isInputShapeApplied());
        bool ok = false;
        const QVector<QRect> onServer =
            kx_app::platform::CX11InputShape::inputRegion(static_cast<unsigned long>(o->winId()), &ok);
        QVERIFY(ok);
        // Rectangles are joined into a region before comparing, because the same area can be split
        // into rectangles in more than one way.
        QRegion server;
        for (const QRect &r : onServer)
            server += r;
        QCOMPARE(server, o->inputShape());
    }
    o->showPaintWindow();
    QVERIFY(o->isDrawing());
    // An alpha of 0.004 is about 1 out of 255 (0.004 x 255 = 1.02): too faint to see, yet above
    // zero.
    QCOMPARE(o->canvasStyleSheet(), QStringLiteral("#w{background-color: rgba(190,190,190,0.004);}"));
    {
        // The canvas's sheet stays clear to the eye (an opaque grey here hid the
        // shared screen) without being fully transparent.
        QWidget *sheet = o->canvas()->parentWidget();
        // Renders only the sheet's own background onto a clear image. Child widgets are left out
        // by the flags, so the alpha read at the centre belongs to the sheet and not to the canvas
        // on it.
        QImage seen(sheet->size(), QImage::Format_ARGB32_Premultiplied);
        seen.fill(Qt::transparent);
        sheet->render(&seen, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        const int alpha = qAlpha(seen.pixel(sheet->rect().center()));
        QVERIFY2(alpha > 0 && alpha <= 2, qPrintable(QString::number(alpha)));
    }
    // While drawing, the whole overlay takes the mouse; otherwise strokes would land in the
    // windows below.
    QCOMPARE(o->inputShape(), QRegion(o->rect()));
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        bool ok = false;
        const QVector<QRect> whole =
            kx_app::platform::CX11InputShape::inputRegion(static_cast<unsigned long>(o->winId()), &ok);
        QCOMPARE(whole.size(), 1);
        QCOMPARE(whole.first().size(), o->size());
    }
    QVERIFY(o->toolBar()->isVisible());
    QVERIFY(o->toolBar()->button("button_pen")->isChecked());
    // The tool bar stands centred, 160 px (scaled) under the top of the screen.
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(o->toolBar()->y(), s.y() + int(160 * o->scale()));
    const QPoint before = o->toolBar()->pos();
    // Shifts the bar off its default place, as a user's drag would, so a second showPaintWindow()
    // that placed it again would be noticed.
    o->toolBar()->move(before + QPoint(5, 5));
    o->showPaintWindow();  // already drawing: nothing moves
    QCOMPARE(o->toolBar()->pos(), before + QPoint(5, 5));
    // Choosing the mouse ends drawing and brings click-through back, which the centre point shows
    // again.
    o->slotOnMouse();
    QVERIFY(!o->isDrawing());
    QVERIFY(!o->inputShape().contains(o->rect().center()));
}

void TestShareOverlay::toolPens_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("alpha");
    QTest::newRow("pen") << "pen" << int(PW::Pen) << 3 << 255;
    // The marker is translucent, 80 of 255 or about 31 percent, so what lies under it stays
    // readable. The other two tools are opaque.
    QTest::newRow("marker") << "marker" << int(PW::NitePen) << 4 << 80;
    QTest::newRow("eraser") << "eraser" << int(PW::Eraser) << 9 << 255;
}

// Chooses each tool through its tool bar slot and reads the result from the canvas.
// showPaintWindow() starts with the pen, so the pen row also covers choosing the tool that is
// already active.
void TestShareOverlay::toolPens()
{
    QFETCH(QString, tool);
    QFETCH(int, model);
    QFETCH(int, width);
    QFETCH(int, alpha);
    auto o = placed();
    o->showPaintWindow();
    if (tool == "pen")
        o->onBtnPenClicked();
    else if (tool == "marker")
        o->onBtnNitePenClicked();
    else
        o->onBtnEraserClicked();
    QCOMPARE(int(o->canvas()->modelType()), model);
    QCOMPARE(o->canvas()->getPen().width(), width);
    QCOMPARE(o->canvas()->getPen().color().alpha(), alpha);
    QVERIFY(o->canvas()->isPaintEnabled());
    QVERIFY(o->isDrawing());
    // Thickness steps follow the tool's column.
    if (tool != "eraser") {
        QTest::mouseClick(o->colorPicker()->sizeButton(4), Qt::LeftButton);
        // One size button means a different width for each tool: index 4 gives 12 for the pen and
        // 16 for the marker. Changing the width must leave the marker's alpha alone.
        QCOMPARE(o->canvas()->getPen().width(), tool == "pen" ? 12 : 16);
        QCOMPARE(o->canvas()->getPen().color().alpha(), alpha);
    }
}

void TestShareOverlay::pickerPlacementAndToggle()
{
    auto o = placed();
    o->showPaintWindow();
    o->onBtnPenClicked();
    // The pen is already the active tool here, so this click opens the picker. With another tool
    // active the same slot only switches to the pen, as checked further down.
    o->onBtnSelectPenClicked();
    ColorWidget *picker = o->colorPicker();
    QVERIFY(picker->isVisible());
    const QRect l = o->toolBar()->geometry();
    // The picker's left edge lines up with the pen button and its top sits 10 px below the tool
    // bar.
    QCOMPARE(picker->pos(), QPoint(l.x() + o->toolBar()->getPenBtnX(), l.y() + l.height() + 10));
    o->onBtnSelectPenClicked();  // a second click closes it
    QVERIFY(!picker->isVisible());
    o->onBtnNitePenClicked();
    o->onBtnSelectPenClicked();  // first click after the marker only switches the tool
    QVERIFY(!picker->isVisible());
    QCOMPARE(int(o->canvas()->modelType()), int(PW::Pen));
    o->onBtnBgClicked();
    QVERIFY(o->backgroundPicker()->isVisible());
    // Reuses the tool bar rectangle taken earlier, so it also depends on the bar having stayed
    // where it was.
    QCOMPARE(o->backgroundPicker()->pos().x(), l.x() + o->toolBar()->getBgBtnX());
    drag(o->canvas(), {{400, 400}, {420, 420}});  // a press on the canvas hides both
    QVERIFY(!o->backgroundPicker()->isVisible());
}

void TestShareOverlay::backgroundAndMouseTool()
{
    auto o = placed();
    QSignalSpy bg(o.get(), &CbackgroundWidget::changeBgColor);
    o->showPaintWindow();
    o->onBtnNitePenClicked();
    // A new background must not change the tool: the marker stays both the canvas's model and the
    // checked button.
    o->c_changeDrawBg(QStringLiteral("rgb(0,0,0,255)"));
    QCOMPARE(o->drawBg(), QStringLiteral("rgb(0,0,0,255)"));
    QCOMPARE(int(o->canvas()->modelType()), int(PW::NitePen));
    QVERIFY(o->toolBar()->button("button_niteWriterPen")->isChecked());
    QCOMPARE(bg.size(), 1);
    o->slotOnMouse();
    // Going back to the mouse also resets the background to fully clear, so the screen below is
    // visible again. That counts as a change and sends changeBgColor a second time.
    QCOMPARE(o->drawBg(), QStringLiteral("rgb(255,255,255,0)"));
    QCOMPARE(bg.size(), 2);
    QVERIFY(!o->canvas()->isPaintEnabled());
    // The tool bar stays up so a tool can be picked again; the exit button is what hides it.
    QVERIFY(o->toolBar()->isVisible());
}

void TestShareOverlay::undoClearExit()
{
    auto o = placed();
    QSignalSpy stop(o.get(), &CbackgroundWidget::stopDraw);
    o->onBtnExitClicked();  // tool bar hidden: nothing
    QCOMPARE(stop.size(), 0);
    o->showPaintWindow();
    o->onBtnPenClicked();
    drag(o->canvas(), {{300, 300}, {500, 320}});
    drag(o->canvas(), {{300, 400}, {500, 420}});
    // Two strokes were drawn and undo takes back one, leaving one for the clear step to remove.
    o->onBtnRevokeClicked();
    QCOMPARE(o->canvas()->itemCount(), 1);
    o->onBtnClearClicked();
    QCOMPARE(o->canvas()->itemCount(), 0);
    o->onBtnExitClicked();
    // The count is still one after the ignored click at the start, so only the exit made while
    // drawing sent stopDraw.
    QCOMPARE(stop.size(), 1);
    QVERIFY(!o->toolBar()->isVisible());
    QVERIFY(!o->isDrawing());
}

void TestShareOverlay::regionFrame()
{
    auto o = placed();
    QSignalSpy closed(o.get(), &CbackgroundWidget::sigClose);
    // The same status object is changed a field or two at a time and sent again, so each step
    // shows what that change alone does.
    kx::engine::KXContentSourceStatus s;
    s.x = 100;
    s.y = 120;
    s.size.width = 640;
    s.size.height = 480;
    s.isAlive = true;
    o->slotContentSourceStatusChange(s);
    CRegionBoard *board = o->regionBoard();
    QVERIFY(board);
    // The frame lies 4 px outside the shared area on every side: 640 + 8 = 648 and 480 + 8 = 488,
    // with the corner moved from 100, 120 to 96, 116.
    QCOMPARE(board->size(), QSize(648, 488));
    QCOMPARE(board->pos(), QPoint(96, 116));
    QVERIFY(!board->marksVisible());  // not settled yet
    QTRY_VERIFY_WITH_TIMEOUT(board->marksVisible(), 1500);
    QVERIFY(!board->isPaused());
    // A minimized source hides the marks at once and turns the status away from sharing, with an
    // orange dot.
    s.isMinimized = true;
    o->slotContentSourceStatusChange(s);
    QVERIFY(!board->marksVisible());
    QVERIFY(!o->shareStatus()->isSharing());
    QVERIFY(o->shareStatus()->dotStyleSheet().contains("#ffae00"));
    s.isMinimized = false;
    s.size.width = 0;
    o->slotContentSourceStatusChange(s);
    // Marks appear with a delay, so checking at once would pass even if they were still on their
    // way.
    QTest::qWait(1100);
    QVERIFY(!board->marksVisible());  // width 0: no marks
    // A source that is gone closes the share directly. No answer is armed here, so a question box
    // would leave the test hanging.
    s.isAlive = false;
    o->slotContentSourceStatusChange(s);
    QCOMPARE(closed.size(), 1);  // no question asked
}

void TestShareOverlay::snapshot_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("downloads folder") << true;
    QTest::newRow("folder cannot be made") << false;
}

void TestShareOverlay::snapshot()
{
    QFETCH(bool, writable);
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Starts without the folder, so the writable row also proves that saving creates it.
    QDir(downloads).removeRecursively();
    if (!writable) {
        // A plain file where the folder should be.
        QDir().mkpath(QFileInfo(downloads).path());
        // Opening for writing creates the empty file, but not its parent folder, which is why
        // mkpath() runs first. The file then stands where the folder would have to be made.
        QFile f(downloads);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    auto o = placed();
    QString text;
    // Armed before saving because the message box opens inside slotBtnSaveClicked() and holds it
    // until answered.
    answerNextAlert(QDialogButtonBox::Yes, &text);
    o->slotBtnSaveClicked();
    if (writable) {
        QVERIFY2(text.contains("Save successfully"), qPrintable(text));
        QVERIFY(QFileInfo::exists(o->lastSnapshotPath()));
        QVERIFY(QFileInfo(o->lastSnapshotPath())
                    .fileName()
                    .contains(QRegularExpression(
                        "^Screenshot_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.\\d{3}\\.jpg$")));
        QCOMPARE(QFileInfo(o->lastSnapshotPath()).path(), downloads);
    } else {
        QVERIFY2(text.contains("Save failed"), qPrintable(text));
        QVERIFY(o->lastSnapshotPath().isEmpty());
        // Removes the blocking file here, since removeRecursively() clears a directory and would
        // leave a plain file in place for the next run.
        QFile::remove(downloads);
    }
    // Checks the name with a fixed time whose parts are all single digits, so missing zero padding
    // would show: 6 ms must become 006.
    QCOMPARE(CbackgroundWidget::snapshotFileName("/tmp/x", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6))),
             QStringLiteral("/tmp/x/Screenshot_2026-01-02_03-04-05.006.jpg"));
}

void TestShareOverlay::stopAsksFirst()
{
    auto o = placed();
    QSignalSpy closed(o.get(), &CbackgroundWidget::sigClose);
    QSignalSpy stop(o.get(), &CbackgroundWidget::stopDraw);
    QString text;
    answerNextAlert(QDialogButtonBox::No, &text);
    // Answering No must leave the share running, so no close signal is sent. Only the Yes that
    // follows sends stopDraw and sigClose, once each.
    o->stopShare();
    QVERIFY(text.contains("Are you sure to stop?"));
    QCOMPARE(closed.size(), 0);
    answerNextAlert(QDialogButtonBox::Yes, &text);
    o->stopShare();
    QCOMPARE(stop.size(), 1);
    QCOMPARE(closed.size(), 1);
}

void TestShareOverlay::toolbarRowAutoHide()
{
    auto o = placed(1.5);
    QTRY_COMPARE(o->scale(), 1.5);
    QVERIFY(o->titleTimer()->isActive());
    QCOMPARE(o->titleTimer()->interval(), 5000);
    // Calls the timeout slot directly instead of waiting five seconds for the timer. The row folds
    // away and the container shrinks to 42 px, which is 28 x 1.5.
    o->slot_titleTimeOut();
    QVERIFY(o->buttonRow()->isHidden());
    QCOMPARE(o->toolbarContainer()->height(), int(1.5 * 28));
    QVERIFY(!o->titleTimer()->isActive());
    o->slotOnParticipantHold(0);  // no badge, row stays hidden
    QVERIFY(o->buttonRow()->isHidden());
    QVERIFY(o->managerButton()->badgeRect().isEmpty());
    o->entershareBtn();
    QVERIFY(!o->buttonRow()->isHidden());
    // With the row open the height is 138 px, which is 92 x 1.5.
    QCOMPARE(o->toolbarContainer()->height(), int(1.5 * 92));
    o->slot_titleTimeOut();
    o->slotOnParticipantHold(2);  // a waiting participant brings it back
    QVERIFY(!o->buttonRow()->isHidden());
    QVERIFY(o->titleTimer()->isActive());
    // The mouse resting on the toolbar keeps it.
    QEvent enter(QEvent::Enter);
    // The enter event is sent by hand, so the result does not depend on where the real pointer is.
    // After it a timeout leaves the row open; after the leave event the same call hides it.
    QApplication::sendEvent(o->propertyWidget(), &enter);
    o->slot_titleTimeOut();
    QVERIFY(!o->buttonRow()->isHidden());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(o->propertyWidget(), &leave);
    o->slot_titleTimeOut();
    QVERIFY(o->buttonRow()->isHidden());
    o->slotOnParticipant(5);
    QCOMPARE(o->managerButton()->nameLabel()->text(), QStringLiteral("Manage(5)"));
}

void TestShareOverlay::statusAndSwitches()
{
    auto o = placed();
    QVERIFY(o->shareStatus()->isSharing());
    QVERIFY(o->shareStatus()->text().endsWith(" is sharing screen"));
    QVERIFY(o->shareStatus()->dotStyleSheet().contains("#47ff65"));
    // Without an engine pause fails: the button and the status stay as they were.
    CLayoutToolBarButton *pause = o->toolButton("m_pBtnShareControl");
    QTest::mouseClick(pause, Qt::LeftButton);
    QVERIFY(!pause->isChecked());
    QCOMPARE(pause->shownText(), QStringLiteral("Pause"));
    QVERIFY(o->shareStatus()->isSharing());
    // Sets the paused look directly, since the engine refuses a real pause outside a call.
    o->refreshShareControlBtnStatus(true);
    QCOMPARE(pause->shownText(), QStringLiteral("Resume"));
    QVERIFY(o->shareStatus()->text().endsWith(" has paused screenshare"));
    // A refused microphone request shows the state the engine reports.
    CLayoutToolBarButton *mic = o->toolButton("Button_Mute");
    QTest::mouseClick(mic, Qt::LeftButton);
    QCOMPARE(mic->isChecked(), kx_app::models::CCallController::getInstance()->isMicEnabled());
    // Volume reports for both devices arrive in the same slot. The microphone's must leave the
    // speaker button unchecked, while the same values for the speaker check it.
    o->slotVolume(kx::engine::KX_DEVICE_MIC, kx::engine::KXVolume{1, 1.0f});
    QVERIFY(!o->toolButton("m_pBtnVolume")->isChecked());
    o->slotVolume(kx::engine::KX_DEVICE_SPEAKER, kx::engine::KXVolume{1, 1.0f});
    QVERIFY(o->toolButton("m_pBtnVolume")->isChecked());
    // Popups: one of each, closed by a deactivation with the mouse outside.
    o->slotOnBtnVolumClicked();
    QVERIFY(o->volumePopup());
    QWidget *popup = o->volumePopup();
    o->slotOnBtnVolumClicked();
    QCOMPARE(o->volumePopup(), popup);
    // Moves the real pointer away from the popup first, because losing activation closes it only
    // with the mouse outside.
    QCursor::setPos(0, 1000);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(popup, &deactivate);
    QVERIFY(!o->volumePopup());
    QVERIFY(qobject_cast<kx_app::views::CControlVolumeWidget *>(popup));
    // The device menus are the in-call window's; a settings request closes the menu.
    QSignalSpy settings(o.get(), &CbackgroundWidget::sigShowSetting);
    o->slotOnBtnSelectMicClicked();
    auto *audio = qobject_cast<kx_app::views::menuAudioWidget *>(o->audioMenu());
    QVERIFY(audio);
    audio->settingsButton()->click();
    QCOMPARE(settings.size(), 1);
    // One signal serves both menus and its argument tells them apart: true asks for the audio
    // settings, false for the camera's.
    QCOMPARE(settings.at(0).at(0).toBool(), true);
    QVERIFY(!o->audioMenu());
    o->slotOnBtnSelectCameraClicked();
    auto *camera = qobject_cast<kx_app::views::menuVideoWidget *>(o->cameraMenu());
    QVERIFY(camera);
    o->slotOnBtnSelectCameraClicked();  // open already: the same menu
    QCOMPARE(o->cameraMenu(), camera);
    camera->settingsButton()->click();
    QCOMPARE(settings.size(), 2);
    QCOMPARE(settings.at(1).at(0).toBool(), false);
    QVERIFY(!o->cameraMenu());
    QSignalSpy pip(o.get(), &CbackgroundWidget::sigOnShowPicture);
    o->updateShowPicture(true);
    // One click sends one request and hides the picture group.
    o->slotOnBtnShowPicture();
    QCOMPARE(pip.size(), 1);
    QVERIFY(o->showPictureGroup()->isHidden());
}

void TestShareOverlay::contentSurface()
{
    WhiteBoard board;
    QVERIFY(board.background()->styleSheet().isEmpty());
    board.setBackgroundColor(QStringLiteral("#000000"));
    // A colour in hex form goes into the sheet unchanged; only the rgb() texts with four values
    // are rewritten.
    QCOMPARE(board.background()->styleSheet(), QStringLiteral("#bg{background-color: #000000}"));
    // Clearing does not return to the empty sheet of a new board but sets a fully transparent
    // colour.
    board.clearBackgroundColor();
    QCOMPARE(board.background()->styleSheet(), QStringLiteral("#bg{background-color: rgba(255,255,255,0)}"));
    // The picker's texts carry an alpha in rgb(); the sheet takes it as rgba().
    board.setBackgroundColor(QStringLiteral("rgb(255,255,255,0)"));
    QCOMPARE(board.background()->styleSheet(), QStringLiteral("#bg{background-color: rgba(255,255,255,0)}"));
    board.setBackgroundColor(QStringLiteral("rgb(0,0,0,255)"));
    board.show();
    QTest::qWait(50);
    // Reads a painted pixel, which proves that the rewritten colour is valid in a style sheet and
    // not just the expected text.
    QCOMPARE(QColor(board.background()->grab().toImage().pixel(5, 5)), QColor(0, 0, 0));
    QVERIFY(board.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(board.windowFlags() & Qt::WindowStaysOnTopHint);
}

void TestShareOverlay::whiteboardTopBar_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TestShareOverlay::whiteboardTopBar()
{
    QFETCH(double, scale);
    WhiteBoardTopWidget bar(kx_app::models::CCallController::getInstance(), vymtest::meetingModel(), nullptr);
    bar.show();
    // The bar is given its scale directly here, unlike the overlay, which gets it from the screen
    // size. At 1.5 it is 1350 px wide and 138 px high.
    bar.updateScale(scale);
    bar.move(100, 0);
    QCOMPARE(bar.width(), int(scale * 900));
    QCOMPARE(bar.height(), int(scale * 92));
    // Its see-through part is cut away where no compositor blends it.
    kx_app::views::CSeeThroughShape *shape = kx_app::views::CSeeThroughShape::of(&bar);
    QVERIFY(shape);
    QTRY_COMPARE_WITH_TIMEOUT(shape->isCut(), !kx_app::views::CSeeThroughShape::compositing(), 20000);
    QVERIFY(bar.statusBar()->text().startsWith("  ") && bar.statusBar()->text().endsWith("   "));
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(&bar, QStringLiteral("whiteboard-topbar-scale-%1").arg(scale == 1.0 ? "1" : "1.5"))
                 .isEmpty());
    bar.slot_titleTimeOut();
    QVERIFY(bar.buttonRow()->isHidden());
    QCOMPARE(bar.height(), int(scale * 28));
    // Differs from the overlay, where waiting participants open the row again: here the badge is
    // set and the row stays folded.
    bar.slotOnParticipantHold(3);  // only the badge
    QVERIFY(bar.buttonRow()->isHidden());
    QVERIFY(!bar.managerButton()->badgeRect().isEmpty());
    // The same popups as the overlay's, kept open while the row shows.
    bar.slotOnBtnVolumClicked();
    QVERIFY(qobject_cast<kx_app::views::CControlVolumeWidget *>(bar.volumePopup()));
    bar.slotOnBtnSelectMicClicked();
    QVERIFY(qobject_cast<kx_app::views::menuAudioWidget *>(bar.audioMenu()));
    QSignalSpy settings(&bar, &WhiteBoardTopWidget::sigShowSetting);
    // The request both passes on the signal and closes the audio menu, just as the settings button
    // does on the overlay.
    bar.slotShowAudioSetting();
    QCOMPARE(settings.size(), 1);
    QVERIFY(!bar.audioMenu());
    QCursor::setPos(0, 1000);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(bar.volumePopup(), &deactivate);
    QVERIFY(!bar.volumePopup());
    QSignalSpy closed(&bar, &WhiteBoardTopWidget::sigClose);
    QSignalSpy tools(&bar, &WhiteBoardTopWidget::sigOpenWhiteBoardTool);
    // The row was folded by the timeout above and is opened again before its buttons are clicked.
    bar.slotEntershareBtn();
    QTest::mouseClick(bar.toolButton("m_closeBtn"), Qt::LeftButton);
    QTest::mouseClick(bar.toolButton("m_drawBtn"), Qt::LeftButton);
    QCOMPARE(closed.size(), 1);
    QCOMPARE(tools.size(), 1);
    bar.hide();
    // The row is folded while the bar is hidden, so its return can only come from show().
    bar.slot_titleTimeOut();
    bar.show();  // shown again: the row comes back
    QVERIFY(!bar.buttonRow()->isHidden());
}

void TestShareOverlay::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TestShareOverlay::screenshots()
{
    QFETCH(double, scale);
    auto o = placed(scale);
    // Waits for the scale first, or the pictures could catch the layout before it has settled.
    QTRY_COMPARE(o->scale(), scale);
    o->refreshShareControlBtnStatus(false);
    o->showPaintWindow();
    o->onBtnPenClicked();
    QTest::mouseClick(o->colorPicker()->swatch(6), Qt::LeftButton);  // red
    drag(o->canvas(), {{300, 300}, {400, 260}, {520, 330}, {640, 280}});
    o->onBtnNitePenClicked();
    drag(o->canvas(), {{300, 420}, {700, 420}});
    // The marker is active, so the first click goes back to the pen and the second opens the
    // picker, which is then open when the picture is taken.
    o->onBtnSelectPenClicked();
    o->onBtnSelectPenClicked();
    QTest::qWait(100);
    QVERIFY(!vymtest::saveScreenshot(o.get(), QStringLiteral("share-overlay-scale-%1").arg(scale == 1.0 ? "1" : "1.5"))
                 .isEmpty());
    // The toolbar alone, with its row shown.
    o->entershareBtn();
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(o->propertyWidget(),
                                     QStringLiteral("share-overlay-toolbar-scale-%1").arg(scale == 1.0 ? "1" : "1.5"))
                 .isEmpty());
}

// The test class is declared in this .cpp, so the moc output must be included by name below for
// its slots and meta-object to be built.
QTEST_MAIN(TestShareOverlay)
#include "tst_shareoverlay.moc"
