// The annotation canvas, its tool bar and the pickers, with screenshots of the tool bar
// and the pickers at scale 1 and 1.5.
#include <QtTest>

#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>

#include "models/callcontroller.h"
#include "testsupport.h"
#include "views/share/annotation/annotationpalette.h"
#include "views/share/annotation/colorbutton.h"
#include "views/share/annotation/colorwidget.h"
#include "views/share/annotation/layoutdrawingcolorbutton.h"
#include "views/share/annotation/paintlistwidget.h"
#include "views/share/annotation/paintwidget.h"
#include "views/share/annotation/selectbgcolorwidget.h"
#include "views/share/annotation/selectploygonwidget.h"
#include "views/share/annotation/whiteboardselectbgwidget.h"
#include "views/common/layouttoolbarbutton.h"

using namespace kx_app::views;

namespace {

// A drag on the canvas through the given points (press on the first, release on the last).
void drag(QWidget *w, const QVector<QPoint> &pts, Qt::MouseButton button = Qt::LeftButton)
{
    // Points are in the widget's own coordinates. The list must not be empty, since first() and
    // last() require an element.
    QTest::mousePress(w, button, Qt::NoModifier, pts.first());
    // Starts at the second point, so a one-point list gives a press and a release without a move.
    // The last point gets both a move and the release.
    for (int i = 1; i < pts.size(); ++i) {
        // The event is built by hand so that it carries the button as held during the move, and
        // sendEvent delivers it before returning.
        QMouseEvent move(QEvent::MouseMove, pts.at(i), button, button, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, button, Qt::NoModifier, pts.last());
}

QImage render(QWidget *w)
{
    // A new QImage holds undefined pixels, hence the transparent fill. Leaving
    // DrawWindowBackground out of the flags keeps the widget's background from covering it, so
    // tests can read the alpha of what was really painted.
    QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// Puts a widget on a pretend screen of 1600x900 times the scale, for example 2400x1350 at 1.5,
// whatever the real display is. The screenshot test then waits until the widget reports that
// scale.
template <typename T>
class Scaled : public T
{
public:
    template <class... Args>
    explicit Scaled(double scale, Args &&...args)
        : T(std::forward<Args>(args)...), m_avail(0, 0, int(1600 * scale), int(900 * scale))
    {
    }

protected:
    // While T's constructor runs, virtual calls do not reach this override and m_avail is not yet
    // set. The pretend size counts only for calls made after construction.
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    QRect m_avail;
};

// Tells only 1 from everything else. A further scale needs a name of its own here, or its pictures
// would take the names of those at 1.5.
QString suffix(double scale)
{
    return scale == 1.0 ? QStringLiteral("scale-1") : QStringLiteral("scale-1.5");
}

} // namespace

// Canvas tests send strokes through drag() and check the stored items or the pixels from render();
// tool bar and picker tests click child buttons and count signals. Each test builds its own
// widgets, so strokes and selections do not carry over from one to the next.
class TestAnnotation : public QObject
{
    Q_OBJECT
private slots:
    void strokeKeys_data();
    void strokeKeys();
    void undoAndClear();
    void pressSignalsAndDisabledDrawing();
    void colourEraserAndShapes();
    void eraserClearsAndMarkerReplaces();
    void layerMatchesFullRedraw();
    void toolBarSignals();
    void toolBarDrag();
    void toolBarWhiteboardSets();
    void colourPicker_data();
    void colourPicker();
    void colourPickerShowEmits();
    void backgroundAndShapePickers();
    void drawingColorButton();
    void screenshots_data();
    void screenshots();
};

void TestAnnotation::strokeKeys_data()
{
    QTest::addColumn<QVector<QVector<QPoint>>>("strokes");
    QTest::addColumn<int>("items");
    // The key the next stroke will get. Keys count up from 0, so without undo it equals the number
    // of strokes kept.
    QTest::addColumn<int>("nextKey");
    using S = QVector<QVector<QPoint>>;
    // A press and release on one spot stores nothing and uses up no key.
    QTest::newRow("click without move") << S{{{10, 10}}} << 0 << 0;
    QTest::newRow("single move") << S{{{10, 10}, {20, 20}}} << 1 << 1;
    QTest::newRow("three strokes") << S{{{1, 1}, {5, 5}}, {{2, 2}, {6, 6}}, {{3, 3}, {7, 7}}} << 3 << 3;
    // A stroke that comes back to its press point is kept, and the next one gets its own key.
    QTest::newRow("closed stroke then another")
        << S{{{10, 10}, {40, 10}, {40, 40}, {10, 10}}, {{50, 50}, {60, 60}}} << 2 << 2;
}

void TestAnnotation::strokeKeys()
{
    QFETCH(QVector<QVector<QPoint>>, strokes);
    QFETCH(int, items);
    QFETCH(int, nextKey);
    PaintWidget canvas;
    canvas.resize(200, 200);
    // Has to come before the strokes: a canvas on which this was not called stores none, as
    // pressSignalsAndDisabledDrawing shows.
    canvas.setPaintEnabled(true);
    for (const auto &s : strokes)
        drag(&canvas, s);
    QCOMPARE(canvas.itemCount(), items);
    QCOMPARE(canvas.itemKey(), nextKey);
    // The two points are the press and the single move; the release at the same place adds no
    // third.
    if (items == 1)
        QCOMPARE(canvas.items().first().points.size(), 2);
}

void TestAnnotation::undoAndClear()
{
    PaintWidget canvas;
    canvas.resize(200, 200);
    canvas.setPaintEnabled(true);
    canvas.revokeLastItem();  // empty: only repaints
    QCOMPARE(canvas.itemKey(), 0);
    drag(&canvas, {{1, 1}, {5, 5}});
    drag(&canvas, {{2, 2}, {6, 6}});
    drag(&canvas, {{3, 3}, {7, 7}});
    // The strokes hold keys 0, 1 and 2. Undo removes 2 and frees that key, so the stroke drawn
    // next is found under 2 with its own start point (9, 9).
    canvas.revokeLastItem();
    QCOMPARE(canvas.itemCount(), 2);
    QVERIFY(!canvas.items().contains(2));
    drag(&canvas, {{9, 9}, {19, 19}});
    QCOMPARE(canvas.items().value(2).startPoint, QPoint(9, 9));
    // Undo after a stroke that ended on its press point takes that stroke, and the next
    // stroke never lands on a kept one.
    drag(&canvas, {{30, 30}, {60, 30}, {30, 30}});
    // Keys 0 and 1, the redrawn 2, and the closed stroke under 3. The two undos take 3 and then 2,
    // which brings the next key back to 2.
    QCOMPARE(canvas.itemCount(), 4);
    canvas.revokeLastItem();
    canvas.revokeLastItem();
    QCOMPARE(canvas.itemCount(), 2);
    QCOMPARE(canvas.itemKey(), 2);
    drag(&canvas, {{70, 70}, {80, 80}});
    QCOMPARE(canvas.itemCount(), 3);
    // Key 1 still starts at (2, 2), which shows that the new stroke went to key 2 and did not
    // overwrite a kept one.
    QCOMPARE(canvas.items().value(1).startPoint, QPoint(2, 2));
    // Clearing also restarts the numbering, so the following stroke is stored under 0.
    canvas.clear();
    QCOMPARE(canvas.itemCount(), 0);
    drag(&canvas, {{1, 1}, {2, 2}});
    QVERIFY(canvas.items().contains(0));
}

void TestAnnotation::pressSignalsAndDisabledDrawing()
{
    PaintWidget canvas;
    canvas.resize(100, 100);
    QSignalSpy pressed(&canvas, &PaintWidget::LeftButtonPressed);
    QTest::mousePress(&canvas, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(&canvas, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    // Despite its name, the signal is sent for a right press as well.
    QCOMPARE(pressed.size(), 1);
    drag(&canvas, {{1, 1}, {50, 50}});  // drawing off: no item
    QCOMPARE(pressed.size(), 2);
    QCOMPARE(canvas.itemCount(), 0);
}

void TestAnnotation::colourEraserAndShapes()
{
    PaintWidget canvas;
    canvas.resize(100, 100);
    canvas.setPaintEnabled(true);
    canvas.setPen(QPen(QBrush(Qt::red), 5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The canvas puts its own cap style on the pen in place of the square cap passed in.
    // Qt::MPenCapStyle is Qt's mask for the cap bits, so compare with that constant and not with a
    // drawable cap.
    QCOMPARE(canvas.getPen().capStyle(), Qt::MPenCapStyle);
    PW::ModelType model = PW::ColorEraser;
    canvas.setModelType(model);
    drag(&canvas, {{1, 1}, {50, 50}});
    // The pen was set to red, yet the stored item is black: this mode overrides the pen's colour.
    // The stroke has key 0, so the shape drawn next gets key 1.
    QCOMPARE(canvas.items().value(0).pen.color(), QColor(0, 0, 0));
    model = PW::Ploygon;
    canvas.setModelType(model);
    drag(&canvas, {{10, 10}, {40, 40}});
    QCOMPARE(canvas.items().value(1).modelType, PW::Ploygon);
    canvas.deletePloygon(1);
    QVERIFY(!canvas.items().value(1).visible);
    canvas.deletePloygon(0);  // a stroke: still drawn
    QVERIFY(canvas.items().value(0).points.size() == 2);
}

void TestAnnotation::eraserClearsAndMarkerReplaces()
{
    PaintWidget canvas;
    canvas.resize(100, 100);
    canvas.setPaintEnabled(true);
    canvas.setPen(QPen(QBrush(QColor(255, 0, 0)), 9));
    // A red bar along y = 50, 9 pixels wide. The marker crosses it at (50, 50) and the eraser at
    // (20, 50), far enough apart for each to be read alone.
    drag(&canvas, {{10, 50}, {90, 50}});
    QImage before = render(&canvas);
    QCOMPARE(QColor(before.pixel(50, 50)).red(), 255);
    PW::ModelType marker = PW::NitePen;
    canvas.setModelType(marker);
    canvas.setPen(QPen(QBrush(QColor(0, 0, 255, annotation::kMarkerAlpha)), 12));
    drag(&canvas, {{50, 10}, {50, 90}});
    const QColor crossing = QColor::fromRgba(render(&canvas).pixel(50, 50));
    // Ordinary blending over the opaque red would give alpha 255 and some red. Getting exactly the
    // marker's alpha and no red shows that the marker replaces the pixels beneath it.
    QCOMPARE(crossing.alpha(), annotation::kMarkerAlpha);
    QCOMPARE(crossing.red(), 0);
    PW::ModelType eraser = PW::Eraser;
    canvas.setModelType(eraser);
    // The eraser's pen is opaque black, but only its shape counts: where it passes, the picture
    // turns transparent, not black.
    canvas.setPen(QPen(QBrush(Qt::black), 9));
    drag(&canvas, {{20, 40}, {20, 60}, {22, 60}});
    const QColor erased = QColor::fromRgba(render(&canvas).pixel(20, 50));
    QVERIFY2(erased.alpha() <= 1, qPrintable(QString::number(erased.alpha())));
    // Undo gives back what the eraser took.
    canvas.revokeLastItem();
    // The eraser stroke is an item like the others, so removing it and drawing the remaining ones
    // restores the red bar.
    QCOMPARE(QColor(render(&canvas).pixel(20, 50)).red(), 255);
}

void TestAnnotation::layerMatchesFullRedraw()
{
    // The cached layer plus the stroke in progress look like all items drawn afresh.
    PaintWidget canvas;
    canvas.resize(160, 120);
    canvas.setPaintEnabled(true);
    // Strokes 1 and 4 are markers, the rest pens, with widths from 3 to 8. All of them end at x =
    // 140, close together, so overlaps and drawing order affect the result. The colour formula
    // stays within 0 to 255 only up to i = 6; more strokes need another one.
    for (int i = 0; i < 6; ++i) {
        PW::ModelType m = i % 3 == 1 ? PW::NitePen : PW::Pen;
        canvas.setModelType(m);
        canvas.setPen(QPen(QBrush(QColor(40 * i, 255 - 40 * i, 90, m == PW::NitePen ? 80 : 255)), 3 + i));
        drag(&canvas, {{5 + 20 * i, 5}, {25 + 10 * i, 100}, {140, 40 + 10 * i}});
    }
    QImage cached = render(&canvas);
    QImage fresh(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    fresh.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is compared.
        QPainter p(&fresh);
        p.setRenderHint(QPainter::Antialiasing);
        // The items have to come in the order they were drawn, because a marker replaces what lies
        // under it.
        const auto items = canvas.items();
        for (const PaintItem &item : items)
            item.paint(p);
    }
    // The comparison is exact, so image format, transparent fill and antialiasing must match what
    // render() and the canvas use.
    QCOMPARE(cached, fresh);
}

void TestAnnotation::toolBarSignals()
{
    PaintListWidget bar(kx_app::models::CCallController::getInstance());
    bar.show();
    QSignalSpy pen(&bar, &PaintListWidget::penClicked);
    QSignalSpy selectPen(&bar, &PaintListWidget::selectPenClicked);
    QSignalSpy marker(&bar, &PaintListWidget::nitePenClicked);
    QSignalSpy eraser(&bar, &PaintListWidget::eraserClicked);
    QSignalSpy mouse(&bar, &PaintListWidget::enabelMouse);
    QSignalSpy save(&bar, &PaintListWidget::sigSaveClicked);
    auto click = [&bar](const char *name) { QTest::mouseClick(bar.button(QLatin1String(name)), Qt::LeftButton); };
    // The first pen click selects the pen and sends penClicked; the second finds it already
    // selected and sends selectPenClicked instead. Going to the marker and back makes the next pen
    // click a selection again, hence 2 and 1. Eraser and mouse send the same signal on each click.
    click("button_pen");
    click("button_pen");
    click("button_niteWriterPen");
    click("button_pen");
    click("button_eraser");
    click("button_eraser");
    click("button_mouse");
    click("button_mouse");
    click("button_save");
    QCOMPARE(pen.size(), 2);
    QCOMPARE(selectPen.size(), 1);
    QCOMPARE(marker.size(), 1);
    QCOMPARE(eraser.size(), 2);
    QCOMPARE(mouse.size(), 2);
    QCOMPARE(save.size(), 1);
    // Save was clicked last but does not take over the selection; the mouse button keeps it.
    QVERIFY(bar.button("button_mouse")->isChecked());
    QVERIFY(!bar.button("button_pen")->isChecked());
    QVERIFY(bar.button("button_ploygon")->isHidden());
    bar.setPloygonType(7);
    QCOMPARE(bar.getPloygonType(), 7);
    QVERIFY(bar.button("button_ploygon")->shownImageStyle().contains("icon_circle_ploygon"));
    QVERIFY(bar.getBgBtnX() > bar.getPenBtnX());
}

void TestAnnotation::toolBarDrag()
{
    PaintListWidget bar(kx_app::models::CCallController::getInstance());
    bar.show();
    bar.move(100, 100);
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Read back after the window is exposed, since a window manager may place it elsewhere than
    // asked. Later positions are checked relative to this one.
    const QPoint start = bar.pos();
    // The event names no button as its cause but reports the left one as held, as in a real drag.
    // It also carries the global position, worked out from where the widget stands at that moment.
    auto move = [](QWidget *w, QPoint pos) {
        QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // The buttons let their presses through to the bar: a press on one is a click, and
    // moving with the button held does not carry the bar along.
    CLayoutToolBarButton *pen = bar.button("button_pen");
    QTest::mousePress(pen, Qt::LeftButton, {}, QPoint(10, 10));
    move(pen, QPoint(30, 20));
    QTest::mouseRelease(pen, Qt::LeftButton, {}, QPoint(30, 20));
    QCOMPARE(bar.pos(), start);
    QVERIFY(pen->isChecked());
    // Dragged by the frame's margin, the point under the pointer stays put.
    auto *frame = bar.findChild<QFrame *>(QStringLiteral("m_pBgFrame"));
    QVERIFY(frame);
    // The pointer goes from (6, 30) to (26, 40) in the frame, so the bar must move by (20, 10).
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(6, 30));
    move(frame, QPoint(26, 40));
    QCOMPARE(bar.pos(), start + QPoint(20, 10));
    // The frame has moved along with the pointer, so the pointer is over (6, 30) again: 26 - 20
    // and 40 - 10.
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(6, 30));
}

void TestAnnotation::toolBarWhiteboardSets()
{
    PaintListWidget bar(kx_app::models::CCallController::getInstance());
    bar.setReceiveWhiteBoardType();
    // The bar itself is not shown here, so isVisible() would be false for every button. isHidden()
    // reports the button's own state.
    QVERIFY(bar.button("button_mouse")->isHidden());
    QVERIFY(bar.button("button_exit")->isHidden());
    QVERIFY(bar.button("button_pen")->isChecked());
}

void TestAnnotation::colourPicker_data()
{
    QTest::addColumn<bool>("marker");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("width");
    // The width is the step times 3 for the pen and times 4 for the marker: step 3 gives 9 and 12.
    QTest::newRow("pen 1") << false << 1 << 3;
    QTest::newRow("pen 2") << false << 2 << 6;
    QTest::newRow("pen 3") << false << 3 << 9;
    QTest::newRow("pen 4") << false << 4 << 12;
    QTest::newRow("marker 1") << true << 1 << 4;
    QTest::newRow("marker 3") << true << 3 << 12;
    QTest::newRow("marker 4") << true << 4 << 16;
}

void TestAnnotation::colourPicker()
{
    QFETCH(bool, marker);
    QFETCH(int, step);
    QFETCH(int, width);
    ColorWidget picker;
    picker.setNitePen(marker);
    QSignalSpy size(&picker, &ColorWidget::changeSize);
    QTest::mouseClick(picker.sizeButton(step), Qt::LeftButton);
    QCOMPARE(size.size(), 1);
    QCOMPARE(int(picker.getSize()), width);
    QVERIFY(picker.sizeButton(step)->styleSheet().contains("#4381ff"));
    // The black place shows the mode's palette colour and sets only that mode's colour.
    QTest::mouseClick(picker.swatch(0), Qt::LeftButton);
    // Place 0 stands for black in pen mode and for yellow in marker mode. After the switch below,
    // the other mode still has its starting colour, so the click did not leak across.
    QCOMPARE(picker.getColor(), marker ? QColor(255, 252, 0) : QColor(0, 0, 0));
    picker.setNitePen(!marker);
    QCOMPARE(picker.getColor(), marker ? QColor(0, 0, 0) : QColor(255, 252, 0));
}

void TestAnnotation::colourPickerShowEmits()
{
    ColorWidget picker;
    picker.setNitePen(false);
    // The spies are attached after setNitePen, so they count only what showing the picker sends.
    QSignalSpy colour(&picker, &ColorWidget::changeColor);
    QSignalSpy size(&picker, &ColorWidget::changeSize);
    picker.show();
    // Showing announces the current colour and size without a click. The test asks for at least
    // one signal and leaves the exact number open.
    QVERIFY(colour.size() >= 1);
    QVERIFY(size.size() >= 1);
}

void TestAnnotation::backgroundAndShapePickers()
{
    SelectBgColorWidget bg;
    QSignalSpy drawBg(&bg, &SelectBgColorWidget::changeDrawBg);
    QTest::mouseClick(bg.blackBg(), Qt::LeftButton);
    // takeFirst also empties the spy, so the count of 0 after resetToClear means that the reset
    // sent nothing.
    QCOMPARE(drawBg.takeFirst().first().toString(), QStringLiteral("rgb(0,0,0,255)"));
    bg.resetToClear();
    QCOMPARE(drawBg.size(), 0);
    QCOMPARE(bg.getBgColor(), QStringLiteral("rgb(255,255,255,0)"));
    QVERIFY(bg.clearBg()->isSelected() && !bg.blackBg()->isSelected());
    // Clear is already selected at this point, yet a click on it still sends the colour, unlike
    // the reset.
    QTest::mouseClick(bg.clearBg(), Qt::LeftButton);
    QCOMPARE(drawBg.takeFirst().first().toString(), QStringLiteral("rgb(255,255,255,0)"));

    SelectPloygonWidget shapes;
    QSignalSpy selected(&shapes, &SelectPloygonWidget::signal_selected);
    // Setting the type from code marks the circle (1) without a signal; only the click on the
    // rectangle (0) sends one.
    shapes.setPloygonType(1);
    QCOMPARE(selected.size(), 0);
    QVERIFY(shapes.circlePloygon()->circleImage().endsWith("icon_circle_ploygon_check.svg"));
    QTest::mouseClick(shapes.rectPloygon(), Qt::LeftButton);
    QCOMPARE(shapes.getPloygonType(), 0);
    QCOMPARE(selected.size(), 1);

    WhiteBoardSelectBgWidget board;
    QVERIFY(board.whiteBg()->isSelected());
    QSignalSpy upload(&board, &WhiteBoardSelectBgWidget::sigClickedSelectBtn);
    QTest::mouseClick(board.selectImg(), Qt::LeftButton);
    QCOMPARE(upload.size(), 1);
    // The background choices exclude each other: picking the image takes the mark from white, the
    // initial choice.
    QVERIFY(board.selectImg()->isSelected() && !board.whiteBg()->isSelected());
}

void TestAnnotation::drawingColorButton()
{
    CLayoutDrawingColorButton b;
    b.setScale(0);
    // Neither zero nor a negative scale takes effect; the button stays at 1.0 until a positive one
    // arrives.
    QCOMPARE(b.scale(), 1.0);
    b.setScale(-2);
    QCOMPARE(b.scale(), 1.0);
    b.setScale(1.5);
    QCOMPARE(b.scale(), 1.5);
    QCOMPARE(CLayoutDrawingColorButton::barHeight(0), 2);
    QCOMPARE(CLayoutDrawingColorButton::barHeight(1), 4);
    QCOMPARE(CLayoutDrawingColorButton::barHeight(2), 8);
    // Levels 0, 1 and 2 give 2, 4 and 8; an index outside them, such as 7, gives the height of
    // level 0.
    QCOMPARE(CLayoutDrawingColorButton::barHeight(7), 2);
    b.resize(48, 48);
    b.setAutoRaise(true);  // the tool button draws no panel of its own then
    b.setColorOrIcon(QStringLiteral("#ff0000"), true);
    const QImage img = b.grab().toImage();
    // The colour fills the centre of the 48x48 button while the corner stays white. These
    // positions match widget coordinates only at a device pixel ratio of 1, as grab() returns
    // device pixels.
    QCOMPARE(QColor(img.pixel(24, 24)), QColor(255, 0, 0));
    QCOMPARE(QColor(img.pixel(1, 1)), QColor(255, 255, 255));
}

void TestAnnotation::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TestAnnotation::screenshots()
{
    QFETCH(double, scale);
    Scaled<PaintListWidget> bar(scale, kx_app::models::CCallController::getInstance());
    bar.move(10, 10);
    bar.show();
    bar.setPenChecked();
    // The scale may settle only after the show, so the test polls for it before taking the
    // picture; otherwise the picture could have the wrong size.
    QTRY_COMPARE(bar.scale(), scale);
    QVERIFY(!vymtest::saveScreenshot(&bar, "share-toolbar-" + suffix(scale)).isEmpty());
    Scaled<ColorWidget> colours(scale);
    colours.setNitePen(false);
    colours.move(10, 100);
    colours.show();
    QTRY_COMPARE(colours.scale(), scale);
    QVERIFY(!vymtest::saveScreenshot(&colours, "share-colour-picker-" + suffix(scale)).isEmpty());
    Scaled<SelectBgColorWidget> bg(scale);
    bg.move(10, 300);
    bg.show();
    QTRY_COMPARE(bg.scale(), scale);
    QVERIFY(!vymtest::saveScreenshot(&bg, "share-background-picker-" + suffix(scale)).isEmpty());
}

QTEST_MAIN(TestAnnotation)
#include "tst_annotation.moc"
