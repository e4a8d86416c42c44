// The native board: tool calls to the whiteboard engine, the loading state,
// painting of the engine's records and the kept picture of them.
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "testsupport.h"
#include "views/whiteboard/native/whiteboardinteractivewidget.h"
#include "views/whiteboard/native/whiteboardstrokes.h"
#include "wbfixture.h"

using kx_app::views::WhiteBoardInteractiveWidget;
namespace wbstrokes = kx_app::views::wbstrokes;

class TestWbNative : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots, so the widgets below are built after the user
    // config is set up.
    void initTestCase() { wbtest::initUserConfig(); }
    void toolCalls_data();
    void toolCalls();
    void notJoinedKeepsStoredValues();
    void eraserThenPen();
    void loadingUntilHistory();
    void notReadyIgnoresDrawing();
    void strokeToEngine();
    void moveWithoutButtonSendsNothing();
    void cursorScale();
    void recordsPainted_data();
    void recordsPainted();
    void cacheRedrawnOnlyOnChange();
    void largeRedrawOffGuiThread();
    void screenshots_data();
    void screenshots();
};

void TestWbNative::toolCalls_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("toolKind");
    QTest::addColumn<int>("cursorKind");
    QTest::newRow("pencil") << "pencil" << QStringList{"shape 8", "width 1", "color 0 0 0 1"} << 0 << 1;
    QTest::newRow("marker") << "marker" << QStringList{"shape 8", "width 1", "color 0 0 0 1"} << 0 << 2;
    // Width levels double: level 1 gives 2, level 2 gives 4, level 3 gives 8 and level 4 gives 16,
    // for pencil and marker alike. Changing a width sends nothing but the width and leaves the
    // cursor kind at its starting 0.
    QTest::newRow("pen level 1") << "pen1" << QStringList{"width 2"} << 0 << 0;
    QTest::newRow("marker level 3") << "marker3" << QStringList{"width 8"} << 0 << 0;
    QTest::newRow("level 4") << "pen4" << QStringList{"width 16"} << 0 << 0;
    // Colours go in as 0 to 255 and reach the engine as fractions with an alpha of 1, so 255, 0, 0
    // is logged as "1 0 0 1".
    QTest::newRow("colour") << "colour" << QStringList{"color 1 0 0 1"} << 0 << 0;
    QTest::newRow("eraser") << "eraser" << QStringList{"shape 8", "width 16", "color 1 1 1 1"} << 1 << 3;
    QTest::newRow("circle") << "circle" << QStringList{"shape 2"} << 4 << 1;
    QTest::newRow("rectangle") << "rectangle" << QStringList{"shape 4"} << 4 << 1;
    QTest::newRow("undo") << "undo" << QStringList{"undo -1"} << 0 << 0;
    QTest::newRow("clear") << "clear" << QStringList{"clear"} << 0 << 0;
    QTest::newRow("backgrounds do nothing") << "background" << QStringList{} << 0 << 0;
}

// The whole call list is compared, so an extra, missing or reordered engine call fails the row as
// well as a wrong value.
void TestWbNative::toolCalls()
{
    QFETCH(QString, op);
    QFETCH(QStringList, expected);
    QFETCH(int, toolKind);
    QFETCH(int, cursorKind);
    wbtest::RecordingLink link;
    WhiteBoardInteractiveWidget w;
    // Drops whatever building the widget may have logged, leaving just the calls of the operation
    // under test.
    link.calls.clear();
    // The op texts must match the data rows exactly: a text with no branch here falls through to
    // the background calls, which expect an empty list.
    if (op == "pencil") w.didUsePencil();
    else if (op == "marker") w.didUseNitePen();
    else if (op == "pen1") w.didChangePencilLineWight(1);
    else if (op == "marker3") w.didChangeNitePenLineWight(3);
    else if (op == "pen4") w.didChangePencilLineWight(4);
    else if (op == "colour") w.didChangeNitePenColor(255, 0, 0);
    else if (op == "eraser") w.didUseEraser();
    else if (op == "circle") w.didChangeCircle();
    else if (op == "rectangle") w.didChangeRectangle();
    else if (op == "undo") w.didRevokeOperation();
    else if (op == "clear") w.didClearUp();
    else { w.didChangeWhiteBackGround(); w.didChangeBlackBackGround(); w.didChangeBackGround(); }
    QCOMPARE(link.calls, expected);
    QCOMPARE(w.toolKind(), toolKind);
    QCOMPARE(w.cursorKind(), cursorKind);
}

// Without a joined session nothing goes to the engine, and width and colour requests are not
// remembered either: after asking for level 3 and blue, the pen is still 1 wide and black. The
// cursor kind is local, so choosing the pencil changes it all the same.
void TestWbNative::notJoinedKeepsStoredValues()
{
    wbtest::RecordingLink link;
    link.joined = false;
    WhiteBoardInteractiveWidget w;
    w.didChangePencilLineWight(3);
    w.didChangePencilColor(0, 0, 255);
    w.didUsePencil();
    QVERIFY(link.calls.isEmpty());
    QCOMPARE(w.storedLineWidth(), 1);
    QCOMPARE(w.pen().width(), 1);
    QCOMPARE(w.pen().color(), QColor(0, 0, 0));
    QCOMPARE(w.cursorKind(), 1);
}

// The eraser borrows the pen without losing the pencil's own settings. Level 2 and blue are set
// first, the eraser turns the pen white and 9 wide, and going back to the pencil must send width 4
// and blue again.
void TestWbNative::eraserThenPen()
{
    wbtest::RecordingLink link;
    WhiteBoardInteractiveWidget w;
    w.didChangePencilLineWight(2);
    w.didChangePencilColor(0, 0, 255);
    w.didUseEraser();
    // This is the width of the widget's local pen; the width sent to the engine for the eraser is
    // a separate value, 16 in the tool call table.
    QCOMPARE(w.pen().width(), 9);
    QCOMPARE(w.pen().color(), QColor(Qt::white));
    link.calls.clear();
    w.didUsePencil();
    QCOMPARE(link.calls, (QStringList{"shape 8", "width 4", "color 0 0 1 1"}));
    QCOMPARE(w.pen().width(), 4);
}

void TestWbNative::loadingUntilHistory()
{
    wbtest::RecordingLink link;
    WhiteBoardInteractiveWidget w;
    w.resize(400, 300);
    w.donotWait(false);
    QImage img = w.grab().toImage();
    // The dark box sits in the middle, the corners stay white.
    int dark = 0;
    // Scans 100 pixels of the middle row, centred on x 200 of the 400 wide widget. Asking for more
    // than 20 dark ones, not all, leaves room for light content within the box.
    for (int x = 150; x < 250; ++x)
        dark += QColor(img.pixel(x, 150)).lightness() < 80 ? 1 : 0;
    QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
    QCOMPARE(QColor(img.pixel(5, 5)), QColor(Qt::white));
    link.history = true;
    w.show();
    // Readiness arrives some time after the history does, so the test keeps the event loop running
    // for up to 2.5 seconds instead of checking at once.
    QTRY_VERIFY_WITH_TIMEOUT(w.isReady(), 2500);
    img = w.grab().toImage();
    QCOMPARE(QColor(img.pixel(200, 150)), QColor(Qt::white));
}

// While the board waits for its history, a full press, move and release as well as clear and undo
// must leave the engine untouched.
void TestWbNative::notReadyIgnoresDrawing()
{
    wbtest::RecordingLink link;
    WhiteBoardInteractiveWidget w;
    w.resize(200, 200);
    w.donotWait(false);
    link.calls.clear();
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(20, 20));
    w.didClearUp();
    w.didRevokeOperation();
    QVERIFY(link.calls.isEmpty());
}

// No donotWait call comes first: a new widget accepts drawing straight away. The press begins the
// stroke, the move extends it, and the release ends it at its own position, so the last point is
// logged twice, as a move and as the end.
void TestWbNative::strokeToEngine()
{
    wbtest::RecordingLink link;
    WhiteBoardInteractiveWidget w;
    w.resize(200, 200);
    link.calls.clear();
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(10, 10));
    // Built by hand to state the buttons exactly: a move is caused by no button, hence NoButton,
    // while the held left button stands in the next argument.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 40), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
    QVERIFY(w.isPressed());
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(30, 40));
    QCOMPARE(link.calls, (QStringList{"begin 10 10", "move 30 40", "end 30 40"}));
    QVERIFY(!w.isPressed());
}

// A move with no button held must not draw, nor may a right click, which would otherwise begin and
// end a stroke.
void TestWbNative::moveWithoutButtonSendsNothing()
{
    wbtest::RecordingLink link;
    WhiteBoardInteractiveWidget w;
    w.resize(200, 200);
    link.calls.clear();
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 40), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
    QTest::mousePress(&w, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&w, Qt::RightButton, {}, QPoint(10, 10));
    QVERIFY(link.calls.isEmpty());
}

void TestWbNative::cursorScale()
{
    wbtest::RecordingLink link;
    WhiteBoardInteractiveWidget w;
    w.didUsePencil();
    // A scale of 0 is replaced by 1.0, which keeps the cursor at 32 pixels instead of an empty
    // picture; 1.5 then gives 32 * 1.5 = 48.
    w.updateScale(0);
    QCOMPARE(w.scaleFactor(), 1.0);
    QCOMPARE(w.cursor().pixmap().size(), QSize(32, 32));
    w.updateScale(1.5);
    QCOMPARE(w.cursor().pixmap().size(), QSize(48, 48));
}

void TestWbNative::recordsPainted_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("count");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<bool>("inked");
    // Probes on the path or off it, in a 100 x 100 picture.
    QTest::newRow("pencil one point") << 8 << 1 << QPoint(50, 50) << true;
    QTest::newRow("pencil segments") << 8 << 3 << QPoint(70, 50) << true;
    // The probe lies on the straight line from 20,20 to 80,80, so an unknown type painted as a
    // pencil path would be noticed.
    QTest::newRow("unknown type") << 3 << 3 << QPoint(50, 50) << false;
    // The outline runs from 20,20 to 80,80, so 50,20 is the middle of its top edge; the ellipse in
    // the same box touches that point too.
    QTest::newRow("rectangle") << 4 << 2 << QPoint(50, 20) << true;
    QTest::newRow("ellipse") << 2 << 2 << QPoint(50, 20) << true;
    QTest::newRow("shape with one point skipped") << 4 << 1 << QPoint(50, 50) << false;
    QTest::newRow("count beyond array clamped") << 8 << 100000 << QPoint(70, 50) << true;
    // The usable count is clamped to 0, yet a pencil record is still expected to leave a dot at
    // its first point.
    QTest::newRow("negative count") << 8 << -5 << QPoint(50, 50) << true;
}

void TestWbNative::recordsPainted()
{
    QFETCH(int, shape);
    QFETCH(int, count);
    QFETCH(QPoint, probe);
    QFETCH(bool, inked);
    ew::EWBDrawData d;
    if (shape == 8)
        d = wbtest::record(8, Qt::red, 6, {{50, 50}, {70, 50}, {70, 80}});
    else
        d = wbtest::record(shape, Qt::red, 6, {{20, 20}, {80, 80}});
    // Overwrites the count after the record is filled, so it can disagree with the points really
    // stored.
    d.pointCount = count;
    QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    wbstrokes::paintStrokes(p, {&d});
    p.end();
    QCOMPARE(QColor(img.pixel(probe)) != QColor(Qt::white), inked);
    // Counts are held within 0 to 512: 100000 becomes 512 and -5 becomes 0.
    QCOMPARE(wbstrokes::usablePoints(d), qBound(0, count, 512));
}

// refreshStrokes returns true when the list differs from the kept picture. The two counters tell
// how it caught up: an append adds to the picture, a change further inside the list costs a full
// redraw.
void TestWbNative::cacheRedrawnOnlyOnChange()
{
    wbtest::RecordingLink link;
    link.records.push_back(wbtest::record(8, Qt::blue, 4, {{10, 10}, {100, 100}}));
    WhiteBoardInteractiveWidget w;
    w.resize(300, 200);
    QVERIFY(w.refreshStrokes());
    QVERIFY(!w.refreshStrokes());
    QCOMPARE(w.cacheRedraws(), 1);
    // A stroke added at the end is drawn over the kept picture.
    link.records.push_back(wbtest::record(8, Qt::red, 4, {{10, 100}, {100, 10}}));
    QVERIFY(w.refreshStrokes());
    QCOMPARE(w.cacheRedraws(), 1);
    QCOMPARE(w.cacheAppends(), 1);
    QImage img = w.grab().toImage();
    // The strokes cross: 20,90 lies on the red one, where x + y is 110, and 20,20 on the blue one,
    // where x equals y. Once blue is removed, 20,20 must be white.
    QVERIFY(QColor(img.pixel(20, 90)).red() > 200);
    QVERIFY(QColor(img.pixel(20, 20)).blue() > 200);
    // A change inside the list (undo of the first stroke) draws all again.
    link.records.erase(link.records.begin());
    QVERIFY(w.refreshStrokes());
    QCOMPARE(w.cacheRedraws(), 2);
    img = w.grab().toImage();
    QCOMPARE(QColor(img.pixel(20, 20)), QColor(Qt::white));
}

void TestWbNative::largeRedrawOffGuiThread()
{
    // 500 strokes of 512 points: more than the GUI thread draws itself.
    auto line = [](int y) {
        std::vector<QPoint> pts;
        // Spreads 512 points from x 10 to x 290, since 511 * 280 / 511 is 280. Together the 500
        // records hold 256,000 points.
        for (int i = 0; i < 512; ++i)
            pts.emplace_back(10 + i * 280 / 511, y);
        return pts;
    };
    wbtest::RecordingLink link;
    link.records.push_back(wbtest::record(8, Qt::red, 4, line(20)));
    for (int i = 0; i < 499; ++i)
        link.records.push_back(wbtest::record(8, Qt::blue, 4, line(100)));
    WhiteBoardInteractiveWidget w;
    w.resize(300, 200);
    QVERIFY(w.refreshStrokes());
    QVERIFY(w.redrawPending());
    // The same list while its picture is being drawn starts nothing new.
    QVERIFY(!w.refreshStrokes());
    QCOMPARE(w.cacheRedraws(), 1);
    w.waitForRedraw();
    QVERIFY(!w.redrawPending());
    QImage img = w.grab().toImage();
    QVERIFY(QColor(img.pixel(150, 20)).red() > 200);
    QVERIFY(QColor(img.pixel(150, 100)).blue() > 200);

    // Undo of the first stroke: drawn again on the worker, the old picture shown
    // meanwhile; a second change before it is done supersedes it.
    link.records.erase(link.records.begin());
    QVERIFY(w.refreshStrokes());
    QVERIFY(w.redrawPending());
    link.records.back() = wbtest::record(8, Qt::green, 4, line(150));
    QVERIFY(w.refreshStrokes());
    // Counts redraws started, not finished: the first drawing, the undo and the replaced last
    // stroke make 3, though the second was superseded.
    QCOMPARE(w.cacheRedraws(), 3);
    w.waitForRedraw();
    QTest::qWait(20); // a finished, superseded redraw is not taken
    img = w.grab().toImage();
    // The final picture must reflect both changes: no red at y 20, blue still at y 100 and the new
    // green at y 150.
    QCOMPARE(QColor(img.pixel(150, 20)), QColor(Qt::white));
    QVERIFY(QColor(img.pixel(150, 100)).blue() > 200);
    QVERIFY(QColor(img.pixel(150, 150)).green() > 200);

    // A small list (here: the board cleared) is drawn at once.
    link.records.clear();
    QVERIFY(w.refreshStrokes());
    QVERIFY(!w.redrawPending());
    img = w.grab().toImage();
    QCOMPARE(QColor(img.pixel(150, 100)), QColor(Qt::white));
}

void TestWbNative::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
}

void TestWbNative::screenshots()
{
    QFETCH(double, scale);
    wbtest::RecordingLink link;
    // Scales by hand and cuts off fractions, so both runs show the same layout; at 1.5 the widget
    // is 1200 by 750.
    auto s = [scale](int v) { return int(v * scale); };
    // A few strokes as another site would draw them, and a shape of our own.
    std::vector<QPoint> wave;
    // Gives 61 points from x 60 to x 660, swinging up to 60 around y 200 before scaling.
    for (int i = 0; i <= 60; ++i)
        wave.emplace_back(s(60 + i * 10), s(200 + int(60 * std::sin(i / 6.0))));
    link.records.push_back(wbtest::record(8, QColor(0, 0, 255), s(4), wave));
    link.records.push_back(wbtest::record(8, QColor(255, 0, 0), s(8), {{s(100), s(400)}, {s(300), s(320)}, {s(500), s(420)}}));
    link.records.push_back(wbtest::record(4, QColor(0, 249, 0), s(4), {{s(450), s(60)}, {s(700), s(160)}}));
    link.records.push_back(wbtest::record(2, QColor(255, 133, 23), s(4), {{s(560), s(300)}, {s(760), s(460)}}));
    WhiteBoardInteractiveWidget w;
    w.resize(s(800), s(500));
    w.updateScale(scale);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A live stroke on top.
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(s(80), s(80)));
    // Zigzags through y offsets 8, 16, 24 and 0. No release follows, so the screenshot catches the
    // stroke while it is still being drawn, on top of the engine's records.
    for (int i = 1; i <= 20; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(s(80 + i * 12), s(80 + (i % 4) * 8)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &move);
    }
    const QString suffix = scale > 1 ? "_1.5" : "_1";
    QVERIFY(!vymtest::saveScreenshot(&w, "whiteboard_native" + suffix).isEmpty());
}

QTEST_MAIN(TestWbNative)
#include "tst_wb_native.moc"
