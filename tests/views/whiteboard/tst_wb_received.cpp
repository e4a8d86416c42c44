// Received content: the annotation layer over the content cell (engine
// coordinates, widths, colours, tools, expiry, erase) and the two windows of
// their own (buttons per window state, the one content cell, the watermark).
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "helpers/userconfigutils.h"
#include "testsupport.h"
#include "views/common/watermarkdlg.h"
#include "views/video/layoutqimagerenderdlg.h"
#include "views/video/layoutselfrenderdlg.h"
#include "views/whiteboard/received/remotecontentdlg.h"
#include "views/whiteboard/received/remotecontentdrawing.h"
#include "views/whiteboard/received/remotedisplaydlg.h"
#include "views/whiteboard/received/remotepaintwidget.h"
#include "wbfixture.h"

using namespace kx_app::views;
using kx_app::helpers::CUserConfigUtils;

namespace {
// Drives the annotation layer, its canvas and the two content windows directly, with synthetic
// mouse events and direct slot calls. Tests that involve the engine make a wbtest::RecordingLink
// before the layer, usually clear its record after construction, act, and compare the command
// texts in their exact order; what is drawn locally is read from the canvas's items and pen. g_now
// is the clock the canvas reads once initTestCase() has installed it, so age is simulated by
// moving this number. The disable time sits in the shared user configuration and outlives a test,
// so tests that depend on it set it first.
qint64 g_now = 1000000;

// Makes one straight stroke on exactly the widget given, whatever lies above it. The move is built
// by hand so that it reports the left button as held while no button changes, as in a real drag;
// sendEvent() delivers it at once, so it is handled before the release.
void drag(QWidget *w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// Reaches the inherited m_scale and onScreenChanged(), so that a scale can be tried without a
// screen that has it.
struct ScaledDisplay : CRemoteDisplayDlg {
    void forceScale(double s) { m_scale = s; onScreenChanged(); }
};
} // namespace

class TestWbReceived : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void engineCoordinates_data();
    void engineCoordinates();
    void engineWidth_data();
    void engineWidth();
    void penColours_data();
    void penColours();
    void shapeTypes_data();
    void shapeTypes();
    void drawingOffPassesMouseOn();
    void drawingOnSendsToEngine();
    void notJoinedDrawsLocallyOnly();
    void eraseWipesAll();
    void stopDrawingResets();
    void expiry_data();
    void expiry();
    void scalePoint_data();
    void scalePoint();
    void strokesFollowCanvasSize();
    void windowButtons_data();
    void windowButtons();
    void contentCellGeometry();
    void watermarkFollowsWindow();
    void screenshots_data();
    void screenshots();
};

void TestWbReceived::initTestCase()
{
    wbtest::initUserConfig();
    // A QSignalSpy can only keep signal arguments whose type is known to the meta-type system, so
    // the pointer type is registered before the first spy is made.
    qRegisterMetaType<QMouseEvent *>("QMouseEvent*");
    // The lambda reads g_now at each call, so a later change of the variable is seen without
    // installing the clock again.
    RemotePaintWidget::setClock([] { return g_now; });
}

// A coordinate beyond the middle of the layer is nudged outwards, each axis for itself: at
// 1280x720 the middle is 640, 360, so 700, 500 becomes 703, 503 while 100, 100 stays. The nudge
// depends on the size: at 900x600 it is 2 instead of 3.
void TestWbReceived::engineCoordinates_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("in");
    QTest::addColumn<QPoint>("out");
    QTest::newRow("top right") << QSize(1280, 720) << QPoint(700, 100) << QPoint(703, 100);
    QTest::newRow("bottom left") << QSize(1280, 720) << QPoint(100, 500) << QPoint(100, 503);
    QTest::newRow("bottom right") << QSize(1280, 720) << QPoint(700, 500) << QPoint(703, 503);
    QTest::newRow("top left") << QSize(1280, 720) << QPoint(100, 100) << QPoint(100, 100);
    // With x exactly on the middle (640) the whole point stays as it is: y = 500 is beyond 360 but
    // is not nudged, although the same y becomes 503 when x is 100.
    QTest::newRow("on the half line") << QSize(1280, 720) << QPoint(640, 500) << QPoint(640, 500);
    QTest::newRow("narrow layer nudges 2") << QSize(900, 600) << QPoint(700, 500) << QPoint(702, 502);
}

void TestWbReceived::engineCoordinates()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, in);
    QFETCH(QPoint, out);
    QCOMPARE(RemoteContentDrawing::engineCoordinates(in, size.width(), size.height()), out);
}

// The engine gets its own widths for the pen widths 3 and 7 (2 and 8), while 4 and 5 pass
// unchanged. The local pen keeps the width asked for, which the test checks separately.
void TestWbReceived::engineWidth_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("3") << 3.0 << "width 2";
    QTest::newRow("5") << 5.0 << "width 5";
    QTest::newRow("7") << 7.0 << "width 8";
    QTest::newRow("4") << 4.0 << "width 4";
}

void TestWbReceived::engineWidth()
{
    QFETCH(double, width);
    QFETCH(QString, expected);
    wbtest::RecordingLink link;
    RemoteContentDrawing layer;
    // Drops what construction may have recorded, so that index 0 is the first command of
    // slotOnPenMode(), the width; the colour follows at index 1.
    link.calls.clear();
    layer.slotOnPenMode(QColor(0, 0, 0), width);
    QCOMPARE(link.calls.value(0), expected);
    QCOMPARE(layer.paintWidget()->pen().widthF(), width);
}

void TestWbReceived::penColours_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("expected");
    QTest::newRow("black") << QColor(0, 0, 0) << "color 0 0 0 1";
    QTest::newRow("red") << QColor(255, 0, 0) << "color 1 0 0 1";
    QTest::newRow("blue") << QColor(0, 0, 255) << "color 0 0 1 1";
    // Green 252 is sent as a full 1, not as 252/255, so the engine colour is not a plain division
    // of the channels.
    QTest::newRow("yellow") << QColor(255, 252, 0) << "color 1 1 0 1";
    // No colour command is expected here: value(1) gives an empty string when the list has no
    // second entry. The local pen turns green all the same.
    QTest::newRow("green unchanged") << QColor(0, 255, 0) << "";
}

void TestWbReceived::penColours()
{
    QFETCH(QColor, colour);
    QFETCH(QString, expected);
    wbtest::RecordingLink link;
    RemoteContentDrawing layer;
    link.calls.clear();
    layer.slotOnPenMode(colour, 3);
    QCOMPARE(link.calls.value(1), expected);
    QCOMPARE(layer.paintWidget()->pen().color(), colour);
}

// The shape number matters for model 4, where 0 gives engine shape 4 and 1 gives engine shape 2.
// Model 3 changes only the canvas; the whole list is compared, so even one stray command fails the
// row.
void TestWbReceived::shapeTypes_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("line") << 0 << 0 << QStringList{"shape 8"};
    QTest::newRow("rectangle") << 4 << 0 << QStringList{"shape 4"};
    QTest::newRow("circle") << 4 << 1 << QStringList{"shape 2"};
    QTest::newRow("marker sends nothing") << 3 << 0 << QStringList{};
}

void TestWbReceived::shapeTypes()
{
    QFETCH(int, model);
    QFETCH(int, shape);
    QFETCH(QStringList, expected);
    wbtest::RecordingLink link;
    RemoteContentDrawing layer;
    link.calls.clear();
    layer.slotOnShapeMode(model, shape);
    QCOMPARE(link.calls, expected);
    QCOMPARE(layer.paintWidget()->modelType(), model);
}

void TestWbReceived::drawingOffPassesMouseOn()
{
    wbtest::RecordingLink link;
    RemoteContentDrawing layer;
    layer.resize(640, 360);
    QSignalSpy press(&layer, &RemoteContentDrawing::sigMousePress);
    QSignalSpy dbl(&layer, &RemoteContentDrawing::sigMouseDoubleClick);
    QSignalSpy move(&layer, &RemoteContentDrawing::sigMouseMove);
    link.calls.clear();
    QTest::mousePress(&layer, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&layer, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(&layer, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&layer, QPoint(20, 20));
    // A lower bound, because QTest::mouseDClick() may send presses of its own besides the double
    // click.
    QVERIFY(press.count() >= 1);
    QCOMPARE(dbl.count(), 1);
    QCOMPARE(dbl.at(0).at(0).value<QWidget *>(), &layer);
    QVERIFY(link.calls.filter("begin").isEmpty());
    layer.slotOnEnableContentDrawing(true);
    QTest::mouseDClick(&layer, Qt::LeftButton, {}, QPoint(10, 10));
    // The count is still 1: with drawing on, the layer keeps the double click to itself.
    QCOMPARE(dbl.count(), 1);
    Q_UNUSED(move);
}

void TestWbReceived::drawingOnSendsToEngine()
{
    wbtest::RecordingLink link;
    RemoteContentDrawing layer;
    layer.resize(1280, 720);
    layer.show();
    // Waits until the layer has told the engine its size, so that this command cannot land in the
    // record after it is cleared below.
    QTRY_VERIFY(link.calls.contains("resize 1280 720"));
    layer.slotOnEnableContentDrawing(true);
    QVERIFY(layer.paintWidget()->isVisibleTo(&layer));
    QCOMPARE(layer.paintWidget()->size(), QSize(1280, 720));
    link.calls.clear();
    drag(&layer, QPoint(700, 100), QPoint(700, 500));
    // The middle of the layer is 640, 360. The press at 700, 100 is nudged in x only; the move and
    // release at 700, 500 are nudged on both axes.
    QCOMPARE(link.calls, (QStringList{"begin 703 100", "move 703 503", "end 703 503"}));
}

void TestWbReceived::notJoinedDrawsLocallyOnly()
{
    wbtest::RecordingLink link;
    // Set before the layer exists, and the record is not cleared in this test, so the final check
    // also covers construction, resizing, showing and the pen change.
    link.joined = false;
    RemoteContentDrawing layer;
    layer.resize(400, 300);
    layer.show();
    layer.slotOnEnableContentDrawing(true);
    layer.slotOnPenMode(Qt::red, 3);
    drag(layer.paintWidget(), QPoint(10, 10), QPoint(100, 100));
    QCOMPARE(layer.paintWidget()->items().size(), 1);
    QVERIFY(link.calls.isEmpty());
}

void TestWbReceived::eraseWipesAll()
{
    wbtest::RecordingLink link;
    RemoteContentDrawing layer;
    layer.resize(400, 300);
    layer.slotOnEnableContentDrawing(true);
    drag(layer.paintWidget(), QPoint(10, 10), QPoint(100, 100));
    drag(layer.paintWidget(), QPoint(10, 100), QPoint(100, 10));
    QCOMPARE(layer.paintWidget()->items().size(), 2);
    link.calls.clear();
    layer.slotOnBtnEraserClicked();
    QVERIFY(layer.paintWidget()->items().isEmpty());
    // With no items left there is nothing to expire, so the refresh timer must not keep running.
    QVERIFY(!layer.paintWidget()->refreshTimerActive());
    // Two strokes are wiped with a single command to the engine.
    QCOMPARE(link.calls, QStringList{"clear"});
}

void TestWbReceived::stopDrawingResets()
{
    wbtest::RecordingLink link;
    RemoteContentDrawing layer;
    layer.slotOnEnableContentDrawing(true);
    layer.slotOnPenMode(Qt::red, 7);
    link.calls.clear();
    layer.stopDrawing();
    // The defaults go out as shape, colour, width. Width 2 is the engine's value for the local pen
    // width 3 checked below.
    QCOMPARE(link.calls, (QStringList{"shape 8", "color 0 0 0 1", "width 2"}));
    QVERIFY(!layer.isDrawing());
    QCOMPARE(layer.paintWidget()->pen().color(), QColor(Qt::black));
    QCOMPARE(layer.paintWidget()->pen().width(), 3);
    QVERIFY(!layer.paintWidget()->paintEnabled());
}

// The disable time is a choice, not a number of seconds: 2, 3 and 4 stand for 3, 5 and 10 seconds,
// while 1 and the unlisted 7 keep strokes for good. A stroke goes only when it is older than the
// limit: at 3 seconds, age 4 goes and age 3 stays.
void TestWbReceived::expiry_data()
{
    QTest::addColumn<int>("disableTime");
    QTest::addColumn<int>("age");
    QTest::addColumn<bool>("expires");
    QTest::newRow("never") << 1 << 100 << false;
    QTest::newRow("3 s, 4 s old") << 2 << 4 << true;
    QTest::newRow("3 s, 3 s old stays") << 2 << 3 << false;
    QTest::newRow("5 s, 6 s old") << 3 << 6 << true;
    QTest::newRow("5 s, 5 s old stays") << 3 << 5 << false;
    QTest::newRow("10 s, 11 s old") << 4 << 11 << true;
    QTest::newRow("other value") << 7 << 100 << false;
}

void TestWbReceived::expiry()
{
    QFETCH(int, disableTime);
    QFETCH(int, age);
    QFETCH(bool, expires);
    CUserConfigUtils::getInstance()->setDisableTime(disableTime);
    RemotePaintWidget canvas;
    canvas.resize(300, 200);
    canvas.setPaintEnabled(true);
    // Earlier rows have moved the clock on, so each row starts again from the same time. It stands
    // still during the drags, which gives all five strokes the same age.
    g_now = 1000000;
    for (int i = 0; i < 5; ++i)
        drag(&canvas, QPoint(10, 10 + i * 10), QPoint(200, 10 + i * 10));
    QCOMPARE(canvas.items().size(), 5);
    g_now += age;
    // One item a tick, oldest key first.
    canvas.slotOnTimerRefreshWhiteBoardData();
    QCOMPARE(canvas.items().size(), expires ? 4 : 5);
    if (expires) {
        // The strokes have keys 0 to 4 and the direct tick took key 0. No events are processed in
        // between, so the canvas's own timer cannot have removed another; it clears the remaining
        // four within the wait that follows.
        QCOMPARE(canvas.items().firstKey(), 1u);
        QTRY_VERIFY_WITH_TIMEOUT(canvas.items().isEmpty(), 1000);
    }
}

void TestWbReceived::scalePoint_data()
{
    QTest::addColumn<QRect>("recorded");
    QTest::addColumn<QRect>("now");
    QTest::addColumn<QPoint>("in");
    QTest::addColumn<QPoint>("out");
    QTest::newRow("same") << QRect(0, 0, 400, 300) << QRect(0, 0, 400, 300) << QPoint(33, 44) << QPoint(33, 44);
    QTest::newRow("twice as wide") << QRect(0, 0, 400, 300) << QRect(0, 0, 800, 300) << QPoint(33, 44) << QPoint(66, 44);
    // Integer results are cut, not rounded: 2 * 2 / 3 gives 1 and 1 * 2 / 3 gives 0.
    QTest::newRow("truncates") << QRect(0, 0, 3, 3) << QRect(0, 0, 2, 2) << QPoint(2, 1) << QPoint(1, 0);
    // A recorded size of zero would mean a division by zero, so the point is expected back
    // unchanged.
    QTest::newRow("zero recorded size") << QRect(0, 0, 0, 0) << QRect(0, 0, 800, 600) << QPoint(5, 6) << QPoint(5, 6);
}

void TestWbReceived::scalePoint()
{
    QFETCH(QRect, recorded);
    QFETCH(QRect, now);
    QFETCH(QPoint, in);
    QFETCH(QPoint, out);
    QCOMPARE(RemotePaintWidget::scalePoint(in, recorded, now), out);
}

void TestWbReceived::strokesFollowCanvasSize()
{
    // Choice 1 never expires strokes; it replaces whatever the expiry rows left in the shared
    // configuration.
    CUserConfigUtils::getInstance()->setDisableTime(1);
    RemotePaintWidget canvas;
    canvas.resize(200, 100);
    canvas.setPaintEnabled(true);
    canvas.setPen(QPen(QBrush(Qt::red), 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    drag(&canvas, QPoint(20, 50), QPoint(180, 50));
    // Doubling the width stretches the stroke from 20..180 to 40..360, so x = 350 lies on it only
    // if recorded points are scaled when painted.
    canvas.resize(400, 100);
    const QImage img = canvas.grab().toImage();
    QCOMPARE(QColor(img.pixel(350, 50)).red() > 200, true);
}

void TestWbReceived::windowButtons_data()
{
    QTest::addColumn<int>("state");
    // One digit per button, in the order in which RemoteWindowButtons is filled; 1 means shown.
    QTest::addColumn<QString>("visible"); // max restore full exit
    QTest::newRow("normal") << int(Qt::WindowNoState) << "1010";
    QTest::newRow("maximised") << int(Qt::WindowMaximized) << "0110";
    QTest::newRow("full screen") << int(Qt::WindowFullScreen) << "0001";
    // Not a digit pattern: the test takes this word to mean that all four buttons stay as they
    // were, that is shown.
    QTest::newRow("minimised leaves them") << int(Qt::WindowMinimized) << "keep";
}

void TestWbReceived::windowButtons()
{
    QFETCH(int, state);
    QFETCH(QString, visible);
    QWidget host;
    // Declared after host, so the buttons are destroyed first and detach themselves; the other way
    // round, host would try to delete children that live on the stack.
    QWidget b[4];
    for (auto &w : b) {
        w.setParent(&host);
        w.show();
    }
    RemoteWindowButtons buttons{&b[0], &b[1], &b[2], &b[3]};
    buttons.refresh(Qt::WindowStates(state));
    if (visible == "keep") {
        for (auto &w : b)
            QVERIFY(!w.isHidden());
        return;
    }
    for (int i = 0; i < 4; ++i)
        QCOMPARE(!b[i].isHidden(), visible[i] == '1');
}

void TestWbReceived::contentCellGeometry()
{
    CRemoteDisplayDlg dlg;
    dlg.resize(1000, 640);
    // Called by hand because the dialog is never shown, and Qt holds back the resize event of a
    // hidden widget.
    dlg.updateRenderLayout();
    const auto map = dlg.renderer()->videoInfoMap();
    QCOMPARE(map.size(), 1);
    QVERIFY(map.contains(601));
    // The cell takes the full width but leaves 40 of the 640 pixels of height outside it.
    QCOMPARE(map.value(601).rect, QRectF(0, 0, 1000, 600));
    QVERIFY(dlg.button(0)->isHidden());
    QCOMPARE(dlg.windowTitle().isEmpty(), false);
}

void TestWbReceived::watermarkFollowsWindow()
{
    CRemoteContentDlg dlg;
    dlg.setWatermark(true, "Ana Lindqvist");
    QVERIFY(dlg.isWatermarkShown());
    dlg.resize(800, 500);
    dlg.move(50, 60);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.watermark()->size(), dlg.size());
    dlg.move(120, 90);
    // The watermark is compared with the dialog's own position, not with 0, 0. Moves and resizes
    // may come back from the window system later, so these checks poll.
    QTRY_COMPARE(dlg.watermark()->pos(), dlg.pos());
    dlg.resize(900, 560);
    QTRY_COMPARE(dlg.watermark()->size(), QSize(900, 560));
    QVERIFY(dlg.getContentWindowId() != 0);
    dlg.hide();
    QVERIFY(!dlg.watermark()->isVisible());
}

void TestWbReceived::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
}

void TestWbReceived::screenshots()
{
    QFETCH(double, scale);
    ScaledDisplay dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.forceScale(scale);
    // The window grows with the scale, 960x580 becoming 1440x870 at 1.5, so both pictures show the
    // same layout proportions.
    dlg.resize(int(960 * scale), int(580 * scale));
    dlg.setWaterMarkerEnabled(true);
    dlg.setWaterMarkerText("Ana Lindqvist");
    QImage content(1280, 720, QImage::Format_ARGB32);
    content.fill(QColor(30, 60, 110));
    {
        // The inner block ends the painter before the image is handed to the renderer.
        QPainter p(&content);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(64);
        p.setFont(f);
        p.drawText(content.rect(), Qt::AlignCenter, "Quarterly review");
    }
    // 601 is the id of the one content cell, as contentCellGeometry() finds it in the map.
    dlg.renderer()->onReceiveImage(601, content);
    // Runs the event loop for a moment so that the image and the new size are painted before the
    // picture is taken.
    QTest::qWait(200);
    const QString suffix = scale > 1 ? "_1.5" : "_1";
    QVERIFY(!vymtest::saveScreenshot(&dlg, "received_content_window" + suffix).isEmpty());
}

QTEST_MAIN(TestWbReceived)
#include "tst_wb_received.moc"
