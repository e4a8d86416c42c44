// Drawing on content another site sends, in the in-call window of the customer
// edition, in the render mode this program was built for (VYM_RENDER_MODE: the
// engine draws the video, or the program does, through pictures or OpenGL): the
// drawing button turns drawing on, a stroke made with the real pointer shows on
// the screen over the content, the content around it stays in sight, and the
// button turns drawing off again. Pictures of the screen at scales 1 and 1.5.
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include "../incall/incallfixture.h"
#include "platform/x11keepabove.h"
#include "views/incall/nativecell/layoutcelldlg.h"
#include "views/common/layouttoolbarbutton.h"
#include "views/incall/annotation/layoutdrawingtoolbardlg.h"
#include "views/incall/layout/incalllayoutmanager.h"
#include "views/incall/toolbar/layouttoolbardlg.h"
#include "views/share/annotation/layoutdrawingcolorbutton.h"
#include "views/whiteboard/received/remotecontentdrawing.h"
#include "views/video/videoframestore.h"
#include "views/whiteboard/received/remotepaintwidget.h"

using namespace incalltest;
using namespace kx_app::views;
using kx_app::models::CKXSdkManager;

#ifndef VYM_RENDER_MODE
#define VYM_RENDER_MODE "image"
#endif

namespace {

bool strokePixel(QRgb c) { return qRed(c) < 70 && qGreen(c) < 70 && qBlue(c) < 70; }

// A pixel of the simulated engine's content (colour bars, or a coloured page with
// its sender's name): coloured or bright, neither black nor the dark grey of an
// empty cell.
bool contentPixel(QRgb c)
{
    const int hi = qMax(qRed(c), qMax(qGreen(c), qBlue(c)));
    const int lo = qMin(qRed(c), qMin(qGreen(c), qBlue(c)));
    return hi - lo > 40 || qRed(c) + qGreen(c) + qBlue(c) > 300;
}

int xdotool(const QStringList &args) { return QProcess::execute(QStringLiteral("xdotool"), args); }

CLayoutCellDlg *contentCell()
{
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("m_pRemoteContentCell"))
            return qobject_cast<CLayoutCellDlg *>(w);
    return nullptr;
}

// The content cell and the cover over it (with the drawing layer) are windows
// of their own: a window manager can stack the cell, mapped late, above its
// cover, and the cover's strokes and its mouse then lie under the cell. That is
// the stacking fault of the meeting's separate floating windows, still open:
// named as such when it happens, and nothing else is excused.
bool coverUnderItsCell(const QWidget *layer)
{
    CLayoutCellDlg *cell = contentCell();
    if (!cell || !layer || qEnvironmentVariable("VYM_TEST_DESKTOP", QStringLiteral("bare")) == QLatin1String("bare"))
        return false;
    bool known = false;
    const bool above = kx_app::platform::CX11KeepAbove::isAbove(layer->window()->winId(), cell->winId(), &known);
    return known && !above;
}

const char *const kStackingFault = "the content cell lies above its cover (the known stacking fault of "
                                   "separate floating windows under a window manager)";

RemoteContentDrawing *annotationLayer()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *layer = qobject_cast<RemoteContentDrawing *>(w))
            return layer;
    return nullptr;
}

struct LeaveAtEnd
{
    ~LeaveAtEnd()
    {
        kxsim_inject("remoteContentStop", nullptr);
        endCall();
    }
};

} // namespace

class TstReceivedDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void strokeOverTheContent_data();
    void strokeOverTheContent();

private:
    CVideoFrameStore *m_store = nullptr;
};

void TstReceivedDrawing::initTestCase()
{
    // The drawing button belongs to the customer edition of the toolbar.
    initStores(QStringLiteral("[Config]\nRenderMode=%1\nSpecificToolbar4Qel=TRUE\n").arg(VYM_RENDER_MODE));
    QVERIFY(startEngineSignedIn());
    // As the window coordinator does: delivered frames reach the layout through
    // the frame store, in the pixel format the render mode draws.
    CKXSdkManager *sdk = CKXSdkManager::m_pInstance.operator->();
    const QLatin1String mode(VYM_RENDER_MODE);
    m_store = new CVideoFrameStore(
        mode == QLatin1String("opengl"), [](kx::engine::KXFrame &f) { CKXSdkManager::m_pInstance->releaseFrame(f); },
        this);
    connect(sdk, &CKXSdkManager::eventDeliverFrame, m_store, &CVideoFrameStore::deliver);
    if (mode == QLatin1String("opengl"))
        sdk->enableYUV420PVideoRender();
    else if (mode == QLatin1String("image"))
        sdk->enableBGRA32VideoRender();
    // Received content inside the layout, where the drawing layer lies over it.
    CUserConfigUtils::getInstance()->setOpenNewWinInContentStream(false);
    // Strokes stay until drawing ends.
    CUserConfigUtils::getInstance()->setDisableTime(1);
}

void TstReceivedDrawing::cleanupTestCase()
{
    endCall();
    m_store->releaseAll();
    lm()->logout();
    kxsim_wait_idle(5000);
}

void TstReceivedDrawing::strokeOverTheContent_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
}

void TstReceivedDrawing::strokeOverTheContent()
{
    QFETCH(double, scale);
    const QString name = QStringLiteral("received-drawing-%1%2")
                             .arg(QLatin1String(VYM_RENDER_MODE))
                             .arg(scale > 1.2 ? QStringLiteral("_x1.5") : QStringLiteral("_x1"));
    ScaledWindow window(scale);
    const LeaveAtEnd leave;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint topLeft = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    window.move(topLeft);
    // Where the server has put it (a loaded window manager does so late): the
    // pointer draws at places worked out from it.
    QTRY_COMPARE_WITH_TIMEOUT(window.windowHandle()->position(), topLeft, 20000);
    cc()->joinConf("1000001", "Demo User", QString(), 0, 1);
    QVERIFY(QTest::qWaitFor([] { return cc()->m_callStatus == enums::Connected; }, 20000));
    QCOMPARE(kxsim_inject("remoteContentStart", "sender=North"), 0);
    RemoteContentDrawing *layer = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] {
            layer = annotationLayer();
            return layer && layer->isVisible() && layer->width() > 200 && layer->height() > 100;
        },
        20000));
    const QRect cell(layer->mapToGlobal(QPoint(0, 0)), layer->size());
    // The content shows in the cell before anyone draws.
    const int y = layer->height() / 5;
    auto contentShown = [&] {
        const QImage band = vymtest::screenAt(QRect(cell.left(), cell.top() + y + 20, cell.width(), 1));
        int lit = 0;
        for (int x = 0; x < band.width(); x += 4)
            lit += contentPixel(band.pixel(x, 0)) ? 1 : 0;
        return lit * 4 * 2 > band.width();
    };
    if (!QTest::qWaitFor(contentShown, 20000)) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(vymtest::screenshotDir() + "/" + name + "-before.png");
        if (coverUnderItsCell(layer))
            QEXPECT_FAIL("", kStackingFault, Abort);
        QVERIFY2(false, "no content in the cell");
    }

    // The drawing button of the customer toolbar turns drawing on; a thick black line.
    CLayoutToolbarDlg *toolbar = window.layoutManager()->getToolbarDlg();
    QVERIFY(QTest::qWaitFor([&] { return toolbar->drawingButton()->isVisible(); }, 20000));
    QTest::mouseClick(toolbar->drawingButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return layer->isDrawing(); }, 5000));
    CLayoutDrawingToolbarDlg *bar = toolbar->drawingToolbar();
    QVERIFY(bar);
    QVERIFY(QTest::qWaitFor([&] { return bar->isVisible(); }, 5000));
    QTest::mouseClick(bar->button("m_penBtn"), Qt::LeftButton);
    QTest::mouseClick(bar->button("m_black"), Qt::LeftButton);
    QTest::mouseClick(bar->button("m_lineBtn"), Qt::LeftButton);
    QTest::mouseClick(bar->button("m_thickLine"), Qt::LeftButton);
    QCOMPARE(layer->paintWidget()->pen().widthF(), 7.0);

    QVERIFY(vymtest::screenAt(cell).save(vymtest::screenshotDir() + "/" + name + "-drawing-on.png"));
    // A stroke across the upper part of the content with the real pointer.
    const int x0 = cell.left() + cell.width() / 5, x1 = cell.left() + cell.width() * 3 / 5;
    const int gy = cell.top() + y;
    QStringList drag{"mousemove", QString::number(x0), QString::number(gy), "mousedown", "1"};
    for (int x = x0 + 10; x <= x1; x += 10)
        drag << "mousemove" << QString::number(x) << QString::number(gy);
    drag << "mouseup" << "1";
    QCOMPARE(xdotool(drag), 0);
    if (!QTest::qWaitFor([&] { return layer->paintWidget()->items().size() == 1; }, 20000) && coverUnderItsCell(layer))
        QEXPECT_FAIL("", kStackingFault, Abort);
    QCOMPARE(layer->paintWidget()->items().size(), 1);
    QList<QPoint> probes;
    for (int i = 1; i <= 5; ++i)
        probes << QPoint(x0 + (x1 - x0) * i / 6, gy);
    auto strokeShown = [&] {
        for (const QPoint &p : probes)
            if (!strokePixel(vymtest::screenPixel(p)))
                return false;
        return true;
    };
    const bool shown = QTest::qWaitFor(strokeShown, 20000);
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(vymtest::screenshotDir() + "/" + name + ".png"));
    if (!shown && coverUnderItsCell(layer))
        QEXPECT_FAIL("", kStackingFault, Abort);
    QVERIFY2(shown, qPrintable(QColor(vymtest::screenPixel(probes.first())).name()));
    // Around the stroke the content stays in sight (and the dark probes were the
    // stroke, not a window gone dark).
    const bool around = contentShown();
    if (!around && coverUnderItsCell(layer))
        QEXPECT_FAIL("", kStackingFault, Abort);
    QVERIFY(around);

    // The button once more: drawing ends and the stroke leaves the screen.
    QTest::mouseClick(toolbar->drawingButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !layer->isDrawing(); }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return !strokePixel(vymtest::screenPixel(probes.at(2))); }, 20000));
}

QTEST_MAIN(TstReceivedDrawing)
#include "tst_received_drawing.moc"
