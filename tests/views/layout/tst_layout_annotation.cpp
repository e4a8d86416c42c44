// Drawing on content another site sends, on an X server of its own: the
// stand-in engine paints the content into the native content cell, the user
// draws over it with the in-call drawing bar, and each stroke leaves the
// screen itself (not only the canvas's list) once the chosen time is over.
// Pictures of the drawing bar at scale 1 and 1.5.
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "helpers/userconfigutils.h"
#include "tests/views/layout/layoutfixture.h"
#include "views/incall/annotation/layoutdrawingtoolbardlg.h"
#include "views/incall/contentwindows/contentwindows.h"
#include "views/common/layouttoolbarbutton.h"
#include "views/incall/toolbar/layouttoolbardlg.h"
#include "views/share/annotation/layoutdrawingcolorbutton.h"
#include "views/whiteboard/received/remotecontentdrawing.h"
#include "views/whiteboard/received/remotepaintwidget.h"

using namespace layouttest;
using namespace kx_app::views;
using kx_app::helpers::CUserConfigUtils;
namespace modes = kx_app::models::enums;

namespace {

// The screen as the user sees it, in device pixels, around a rectangle given in
// the program's coordinates.
QImage grab(const QRect &r)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

QRgb screenPixel(const QPoint &global)
{
    const QImage img = grab(QRect(global, QSize(1, 1)));
    return img.isNull() ? 0 : img.pixel(0, 0);
}

bool strokePixel(QRgb c) { return qRed(c) < 70 && qGreen(c) < 70 && qBlue(c) < 70; }

// The engine's content in the upper two thirds of its picture: colour bars,
// every pixel with one channel near 192 (or the white square).
bool contentPixel(QRgb c) { return qMax(qRed(c), qMax(qGreen(c), qBlue(c))) > 150; }

// Pixels of a widget's screen area that are neither white nor the hover grey:
// what a button draws on its face.
int drawnPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qRed(c) + qGreen(c) + qBlue(c) < 600)
                ++n;
        }
    return n;
}

} // namespace

class TstLayoutAnnotation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void strokesLeaveTheScreen_data();
    void strokesLeaveTheScreen();
};

void TstLayoutAnnotation::initTestCase()
{
    // The drawing button belongs to the customer edition of the toolbar.
    initStores("[Config]\nRenderMode=sdk\nSpecificToolbar4Qel=TRUE\n");
    QVERIFY(startEngineSignedIn());
    CUserConfigUtils::getInstance()->setOpenNewWinInContentStream(false);
}

void TstLayoutAnnotation::cleanupTestCase() { QVERIFY(endCall()); }

void TstLayoutAnnotation::strokesLeaveTheScreen_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
}

void TstLayoutAnnotation::strokesLeaveTheScreen()
{
    QFETCH(double, scale);
    const QString suffix = scale > 1.2 ? "_x1.5" : "_x1";
    // Strokes go 3 s after their last point.
    CUserConfigUtils::getInstance()->setDisableTime(2);
    Host host(QPoint(0, 0), scale, QSize(1600, 900));
    QVERIFY(joinDemo());
    CLayoutPeopleSettingDlg *m = host.manager;
    QVERIFY(QTest::qWaitFor([&] { return m->layoutIndication().sites_size == 3; }, 10000));
    QCOMPARE(kxsim_inject("remoteContentStart", "sender=North"), 0);
    QVERIFY(QTest::qWaitFor([&] { return m->layoutMode() == modes::PREFERRED_CONTENT_MODE; }, 10000));
    QVERIFY(m->contentCell() && m->contentCell()->isVisible());
    RemoteContentDrawing *layer = m->contentWindows()->annotationLayer();
    QVERIFY(layer);

    // The drawing button opens the drawing bar: only its panels show, and its
    // four buttons show their pictures.
    m->showToolbar();
    CLayoutToolbarDlg *toolbar = m->getToolbarDlg();
    QTRY_VERIFY_WITH_TIMEOUT(toolbar->isVisible(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(toolbar->drawingButton()->isVisible(), 10000);
    QTest::mouseClick(toolbar->drawingButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(layer->isDrawing(), 5000);
    CLayoutDrawingToolbarDlg *bar = toolbar->drawingToolbar();
    QVERIFY(bar);
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 5000);
    QWidget *menu = bar->findChild<QWidget *>("m_menuWidget");
    QVERIFY(menu);
    QCOMPARE(bar->mask(), QRegion(QRect(menu->mapTo(bar, QPoint(0, 0)), menu->size())));
    QTest::qWait(400);
    const QRect barArea(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    QVERIFY(grab(barArea).save(vymtest::screenshotDir() + "/layout_drawing_bar" + suffix + ".png"));
    // Above the panels the screen shows what lies beneath the bar, not a black box.
    const QImage above = grab(QRect(bar->mapToGlobal(QPoint(menu->x(), 0)), QSize(menu->width(), menu->y() - 20)));
    int black = 0;
    for (int y = 0; y < above.height(); y += 3)
        for (int x = 0; x < above.width(); x += 3)
            black += above.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
    QVERIFY2(black * 9 < above.width() * above.height() / 4, qPrintable(QString::number(black)));
    for (const char *name : {"m_lineBtn", "m_penBtn", "m_toolBtn", "m_eraserBtn"}) {
        CLayoutDrawingColorButton *b = bar->button(name);
        QVERIFY(b);
        const QImage face = grab(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()));
        QVERIFY2(drawnPixels(face) > 20 * scale * scale, name);
    }
    // The colour panel opens above the menu and shows too.
    QTest::mouseClick(bar->button("m_penBtn"), Qt::LeftButton);
    QWidget *colours = bar->findChild<QWidget *>("m_colorWidget");
    QVERIFY(colours->isVisible());
    QVERIFY(bar->mask().contains(QRect(colours->mapTo(bar, QPoint(0, 0)), colours->size())));
    QTest::qWait(300);
    QVERIFY(grab(barArea).save(vymtest::screenshotDir() + "/layout_drawing_bar_colours" + suffix + ".png"));
    QTest::mouseClick(bar->button("m_black"), Qt::LeftButton);
    // A thick line.
    QTest::mouseClick(bar->button("m_lineBtn"), Qt::LeftButton);
    QTest::mouseClick(bar->button("m_thickLine"), Qt::LeftButton);
    QCOMPARE(layer->paintWidget()->pen().widthF(), 7.0);

    // A stroke across the upper part of the content.
    QWidget *canvas = layer->paintWidget();
    const int y = canvas->height() / 5;
    const QPoint from(canvas->width() / 5, y);
    const QPoint to(canvas->width() * 3 / 5, y);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    for (int x = from.x() + 10; x <= to.x(); x += 10) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    QList<QPoint> probes;
    for (int i = 1; i <= 5; ++i)
        probes << canvas->mapToGlobal(QPoint(from.x() + (to.x() - from.x()) * i / 6, y));
    auto everyProbe = [&](bool (*is)(QRgb)) {
        for (const QPoint &p : probes)
            if (!is(screenPixel(p)))
                return false;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(everyProbe(strokePixel), 10000);
    const QRect cellArea(m->contentCell()->mapToGlobal(QPoint(0, 0)), m->contentCell()->size());
    QVERIFY(grab(cellArea).save(vymtest::screenshotDir() + "/layout_annotation_stroke" + suffix + ".png"));

    // After its time the stroke leaves the canvas and the screen: the engine is
    // asked to draw the area again, and the content shows there.
    kxsim_journal_clear();
    QTRY_VERIFY_WITH_TIMEOUT(layer->paintWidget()->items().isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(journalHas("repaintVideo"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(everyProbe(contentPixel), 10000);
    QVERIFY(grab(cellArea).save(vymtest::screenshotDir() + "/layout_annotation_expired" + suffix + ".png"));
    // Still drawing: the next stroke shows again.
    QVERIFY(layer->isDrawing());

    m->showToolbar();
    QTest::mouseClick(toolbar->drawingButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!layer->isDrawing(), 5000);
    QCOMPARE(kxsim_inject("remoteContentStop", nullptr), 0);
    QVERIFY(endCall());
    CUserConfigUtils::getInstance()->setDisableTime(1);
}

QTEST_MAIN(TstLayoutAnnotation)
#include "tst_layout_annotation.moc"
