// The screen-annotation bar: colours, widths, shapes, eraser, panels, reset
// and scaling.
#include <QSignalSpy>
#include <QtTest>

#include "testsupport.h"
#include "views/share/annotation/layoutdrawingcolorbutton.h"
#include "views/incall/annotation/layoutdrawingtoolbardlg.h"

using kx_app::views::CLayoutDrawingToolbarDlg;

// Clicks the annotation bar's buttons by name and checks the signals, panels, indexes and sizes
// that follow. QtTest runs init() before each data row and cleanup() after it, so a test starts
// with a new bar and nothing carries over. Colour and width leave together in sigPenMode, in that
// order; model type and polygon type leave together in sigShapeMode. Spies are made after the
// clicks that set the scene, so those clicks do not count.
class TstInCallAnnotation : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void colours_data();
    void colours();
    void widthsKeepColour_data();
    void widthsKeepColour();
    void shapes_data();
    void shapes();
    void eraserChangesNothing();
    void panelsOneAtATime();
    void resetGoesBackToBlackFineLine();
    void scaleSizes();
    void screenshots_data();
    void screenshots();

private:
    CLayoutDrawingToolbarDlg *m_bar = nullptr;
};

void TstInCallAnnotation::init()
{
    // QSignalSpy keeps arguments as QVariants, so both enum types must be registered before a spy
    // on sigShapeMode can record them.
    qRegisterMetaType<PW::ModelType>();
    qRegisterMetaType<PW::PLOYGONTYPE>();
    m_bar = new CLayoutDrawingToolbarDlg;
    // cleanup() owns the deletion. With this attribute set, closing the bar would free it first
    // and leave m_bar dangling.
    m_bar->setAttribute(Qt::WA_DeleteOnClose, false);
    m_bar->applyScale(1.0);
    m_bar->show();
}

void TstInCallAnnotation::cleanup()
{
    delete m_bar;
    m_bar = nullptr;
}

void TstInCallAnnotation::colours_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QColor>("pen");
    QTest::addColumn<QString>("disc");
    QTest::newRow("black") << "m_black" << QColor(0, 0, 0) << "#000000";
    QTest::newRow("red") << "m_red" << QColor(255, 0, 0) << "#ff0000";
    QTest::newRow("blue") << "m_blue" << QColor(0, 0, 255) << "#0000ff";
    // The pen colour here is #fffc00 and the disc #fffd00, 252 against 253 in green, so neither
    // value can be checked through the other.
    QTest::newRow("yellow pen differs from disc") << "m_yellow" << QColor(255, 252, 0) << "#fffd00";
}

void TstInCallAnnotation::colours()
{
    QFETCH(QString, button);
    QFETCH(QColor, pen);
    QFETCH(QString, disc);
    // Thick is picked before the spy exists, so its own signal is not counted. As 7.0 is not the
    // starting width of 3.0, the check below would catch a colour pick that resets the width.
    m_bar->button("m_thickLine")->click();
    QSignalSpy spy(m_bar, &CLayoutDrawingToolbarDlg::sigPenMode);
    m_bar->button("m_penBtn")->click();
    QVERIFY(m_bar->colorPanel()->isVisible());
    m_bar->button(qPrintable(button))->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QColor>(), pen);
    // The width stays as chosen.
    QCOMPARE(spy.at(0).at(1).toDouble(), 7.0);
    QCOMPARE(m_bar->button("m_penBtn")->content(), disc);
    QVERIFY(!m_bar->colorPanel()->isVisible());
}

void TstInCallAnnotation::widthsKeepColour_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("level");
    QTest::newRow("fine") << "m_fineLine" << 3.0 << 0;
    QTest::newRow("normal") << "m_normalLine" << 5.0 << 1;
    QTest::newRow("thick") << "m_thickLine" << 7.0 << 2;
}

void TstInCallAnnotation::widthsKeepColour()
{
    QFETCH(QString, button);
    QFETCH(double, width);
    QFETCH(int, level);
    // Blue rather than the starting black, so a width pick that fell back to the default colour
    // would show up below.
    m_bar->button("m_blue")->click();
    QSignalSpy spy(m_bar, &CLayoutDrawingToolbarDlg::sigPenMode);
    m_bar->button("m_lineBtn")->click();
    QVERIFY(m_bar->linePanel()->isVisible());
    m_bar->button(qPrintable(button))->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QColor>(), QColor(0, 0, 255));
    QCOMPARE(spy.at(0).at(1).toDouble(), width);
    QCOMPARE(m_bar->button("m_lineBtn")->lineWidthLevel(), level);
    QVERIFY(!m_bar->linePanel()->isVisible());
}

void TstInCallAnnotation::shapes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("polygon");
    QTest::addColumn<QString>("picture");
    QTest::newRow("line") << "m_line" << 0 << 0 << "icon_line_n.svg";
    QTest::newRow("circle") << "m_round" << 4 << 1 << "icon_circle_n.svg";
    // Circle and rectangle share model 4 and differ only in the polygon, 1 against 0, while line
    // and rectangle share polygon 0. It takes both arguments to tell the three apart.
    QTest::newRow("rectangle") << "m_rect" << 4 << 0 << "icon_square_n.svg";
}

void TstInCallAnnotation::shapes()
{
    QFETCH(QString, button);
    QFETCH(int, model);
    QFETCH(int, polygon);
    QFETCH(QString, picture);
    QSignalSpy spy(m_bar, &CLayoutDrawingToolbarDlg::sigShapeMode);
    m_bar->button("m_toolBtn")->click();
    QVERIFY(m_bar->toolPanel()->isVisible());
    m_bar->button(qPrintable(button))->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(int(spy.at(0).at(0).value<PW::ModelType>()), model);
    QCOMPARE(int(spy.at(0).at(1).value<PW::PLOYGONTYPE>()), polygon);
    // Only the end of the content is compared, so the folder of the picture may change without
    // breaking the row.
    QVERIFY(m_bar->button("m_toolBtn")->content().endsWith(picture));
    QVERIFY(!m_bar->toolPanel()->isVisible());
}

void TstInCallAnnotation::eraserChangesNothing()
{
    QSignalSpy erase(m_bar, &CLayoutDrawingToolbarDlg::sigErase);
    QSignalSpy pen(m_bar, &CLayoutDrawingToolbarDlg::sigPenMode);
    m_bar->button("m_eraserBtn")->click();
    QCOMPARE(erase.count(), 1);
    QCOMPARE(pen.count(), 0);
    QCOMPARE(m_bar->colorIndex(), 0);
}

void TstInCallAnnotation::panelsOneAtATime()
{
    QSignalSpy pen(m_bar, &CLayoutDrawingToolbarDlg::sigPenMode);
    m_bar->button("m_penBtn")->click();
    QVERIFY(m_bar->colorPanel()->isVisible());
    m_bar->button("m_toolBtn")->click();
    QVERIFY(!m_bar->colorPanel()->isVisible());
    QVERIFY(m_bar->toolPanel()->isVisible());
    // The first click swaps the tool panel for the colour panel; the second closes the colour
    // panel, which leaves none open.
    m_bar->button("m_penBtn")->click();
    m_bar->button("m_penBtn")->click();
    QVERIFY(!m_bar->colorPanel()->isVisible());
    QVERIFY(!m_bar->toolPanel()->isVisible());
    // Opening and closing panels emits nothing.
    QCOMPARE(pen.count(), 0);
    // Centred above the menu bar, 10 px apart.
    m_bar->button("m_lineBtn")->click();
    QWidget *menu = m_bar->menuPanel();
    QWidget *panel = m_bar->linePanel();
    // Integer division drops an odd pixel: with the widths scaleSizes() expects at 1.5, 360 and
    // 261, the panel starts 99 / 2 = 49 px right of the menu's left edge.
    QCOMPARE(panel->pos(), QPoint(menu->x() + (menu->width() - panel->width()) / 2, menu->y() - panel->height() - 10));
}

void TstInCallAnnotation::resetGoesBackToBlackFineLine()
{
    // Colour, width and shape are all moved off their defaults first, otherwise a reset that did
    // nothing would leave the same indexes.
    m_bar->button("m_red")->click();
    m_bar->button("m_thickLine")->click();
    m_bar->button("m_rect")->click();
    QSignalSpy pen(m_bar, &CLayoutDrawingToolbarDlg::sigPenMode);
    QSignalSpy shape(m_bar, &CLayoutDrawingToolbarDlg::sigShapeMode);
    m_bar->resetDrawingTools();
    // Colour and width are reset in one signal, not one each, so a receiver sees no half-reset
    // pen.
    QCOMPARE(pen.count(), 1);
    QCOMPARE(pen.at(0).at(0).value<QColor>(), QColor(0, 0, 0));
    QCOMPARE(pen.at(0).at(1).toDouble(), 3.0);
    QCOMPARE(shape.count(), 1);
    QCOMPARE(int(shape.at(0).at(0).value<PW::ModelType>()), 0);
    QCOMPARE(int(shape.at(0).at(1).value<PW::PLOYGONTYPE>()), 0);
    QCOMPARE(m_bar->colorIndex(), 0);
    QCOMPARE(m_bar->lineWidthIndex(), 0);
    QCOMPARE(m_bar->shapeIndex(), 0);
    QCOMPARE(m_bar->button("m_penBtn")->content(), QStringLiteral("#000000"));
}

void TstInCallAnnotation::scaleSizes()
{
    m_bar->applyScale(1.5);
    QCOMPARE(m_bar->size(), QSize(900, 306));
    QCOMPARE(m_bar->linePanel()->width(), 261);
    QCOMPARE(m_bar->toolPanel()->width(), 264);
    QCOMPARE(m_bar->menuPanel()->size(), QSize(360, 96));
    QCOMPARE(m_bar->button("m_penBtn")->size(), QSize(84, 84));
    // The menu lands at (270, 200). The 10 px gap below it is not multiplied by the scale: at 1.5
    // it is still 10, not 15.
    QCOMPARE(m_bar->menuPanel()->pos(), QPoint((900 - 360) / 2, 306 - 96 - 10));
}

void TstInCallAnnotation::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TstInCallAnnotation::screenshots()
{
    QFETCH(double, scale);
    m_bar->applyScale(scale);
    m_bar->setAttribute(Qt::WA_TranslucentBackground, false);
    // With translucency off the bar needs a background of its own for the picture. The rule is
    // appended, so the sheet already set stays in force, and its id selector keeps the colour off
    // the child widgets.
    m_bar->setStyleSheet(m_bar->styleSheet() + "\n#CLayoutDrawingToolbarDlg { background: #3a6ea5; }");
    m_bar->button("m_penBtn")->click();
    QVERIFY(!vymtest::saveScreenshot(m_bar, QString("incall-annotation-bar-") + (scale == 1.0 ? "scale-1" : "scale-1.5"))
                 .isEmpty());
}

QTEST_MAIN(TstInCallAnnotation)
#include "tst_incall_annotation.moc"
