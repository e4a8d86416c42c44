// The image renderer on an X11 desktop: pictures put to the X server from
// shared memory in a window of the renderer's own. What the window shows is
// read back from the server, as a user sees it.
#include <QtTest>

#include <QFrame>
#include <QScreen>
#include <QWindow>

#include "renderfixture.h"
#include "testsupport.h"
#include "platform/x11inputshape.h"
#include "platform/x11videosurface.h"
#include "views/video/layoutqimagerenderdlg.h"

using namespace kx_app::views;
using kx_app::platform::CX11InputShape;

namespace {

const QColor kBackground(42, 42, 42);
const QSize kSize(320, 180);

CVideoInfo cell(int index, qint64 device, const QRectF &rect)
{
    CVideoInfo v;
    v.index = index;
    v.deviceId = device;
    v.rect = rect;
    return v;
}

QImage solid(const QColor &c, const QSize &size = QSize(160, 180))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

bool near(QRgb a, const QColor &b, int tolerance = 3)
{
    return rendertest::maxChannelError(a, b) <= tolerance;
}

// What the server shows of the top-level window at p (its coordinates): the
// toolkit's drawing and the renderer's window inside it alike. The window is
// asked of the toolkit's window object: a widget's own id stays behind when
// its flags change.
QRgb shownAt(QWidget *top, const QPoint &p)
{
    const QImage img =
        top->screen()->grabWindow(top->windowHandle()->winId(), p.x(), p.y(), 1, 1).toImage();
    return img.isNull() ? 0 : img.pixel(0, 0);
}

// The grab (the toolkit's painting) and what the server shows, side by side
// in the screenshot folder.
void saveBoth(QWidget *top, const QString &name)
{
    vymtest::saveScreenshot(top, name);
    top->screen()->grabWindow(top->windowHandle()->winId()).save(vymtest::screenshotDir() + "/" + name + "-shown.png");
}

// A top-level window holding a renderer of two cells.
struct Host
{
    QWidget top;
    CLayoutQImageRenderDlg *r = nullptr;

    explicit Host(bool translucent = false)
    {
        if (translucent)
            top.setAttribute(Qt::WA_TranslucentBackground);
        top.setWindowTitle("direct video");
        top.resize(kSize);
        r = new CLayoutQImageRenderDlg(&top);
        r->setGeometry(QRect(QPoint(0, 0), kSize));
        QMap<int, CVideoInfo> map;
        map.insert(0, cell(0, 7001, QRectF(0, 0, 160, 180)));
        map.insert(1, cell(1, 7002, QRectF(160, 0, 160, 180)));
        r->setIndexToVideoInfoMap(map);
        r->setLayoutSize(kSize);
    }
    bool showAndWait()
    {
        top.show();
        return QTest::qWaitForWindowExposed(&top);
    }
    void deliver(const QColor &left, const QColor &right)
    {
        r->onReceiveImage(0, solid(left));
        r->onReceiveImage(1, solid(right));
    }
};

} // namespace

class TestRenderDirect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void picturesGoStraightToTheScreen_data();
    void picturesGoStraightToTheScreen();
    void windowMadeAnewWhileHidden();
    void coveredPartIsTheToolkits();
    void hiddenShownAndCleared();
    void scaledPictureGoesThroughTheToolkit();
    void switchedOff();
};

void TestRenderDirect::initTestCase()
{
    rendertest::initUserConfig();
    if (QGuiApplication::platformName() != "xcb")
        QSKIP("needs an X server");
}

void TestRenderDirect::picturesGoStraightToTheScreen_data()
{
    QTest::addColumn<bool>("translucent");
    QTest::newRow("opaque window") << false;
    QTest::newRow("translucent window") << true;
}

void TestRenderDirect::picturesGoStraightToTheScreen()
{
    QFETCH(bool, translucent);
    Host h(translucent);
    QVERIFY(h.r->directSurface());
    QVERIFY(h.showAndWait());
    h.deliver(Qt::red, Qt::blue);
    QTRY_VERIFY_WITH_TIMEOUT(!h.r->directRegion().isEmpty(), 20000);
    QCOMPARE(h.r->directRegion(), QRegion(QRect(QPoint(0, 0), kSize)));
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 90)), Qt::red), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(240, 90)), Qt::blue), 20000);

    // The mouse goes through the renderer's window to the toolkit's.
    bool ok = false;
    QVERIFY(CX11InputShape::inputRegion(h.r->directSurface()->window(), &ok).isEmpty());
    QVERIFY(ok);

    // A run of pictures: each shown by the thread that drew it, none asks the
    // GUI thread for a repaint.
    const quint64 repaints = h.r->repaintRequestCount();
    const quint64 puts = h.r->directSurface()->putCount();
    const QColor colours[] = {Qt::green, Qt::yellow, Qt::cyan, Qt::magenta};
    for (const QColor &c : colours) {
        h.deliver(c, Qt::blue);
        QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 90)), c), 20000);
    }
    // A frame scaled straight into the composed picture by the thread that
    // received it is put by that thread.
    QImage bgra = solid(Qt::darkCyan);
    kx::engine::KXFrame f{};
    f.stream_type = kx::engine::KX_STREAM_VIDEO;
    f.pix_fmt = kx::engine::KX_PIX_FMT_BGRA32;
    f.is_remote = true;
    f.device_id = 7001;
    f.size.width = bgra.width();
    f.size.height = bgra.height();
    f.data = bgra.bits();
    f.data_size = static_cast<int>(bgra.sizeInBytes());
    const quint64 inPlace = h.r->inPlaceCount();
    QTRY_VERIFY_WITH_TIMEOUT(h.r->onReceiveFramePicture(0, f) && h.r->inPlaceCount() > inPlace, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 90)), Qt::darkCyan), 20000);
    h.deliver(Qt::white, Qt::blue);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 90)), Qt::white), 20000);

    QCOMPARE(h.r->repaintRequestCount(), repaints);
    QVERIFY(h.r->directSurface()->putCount() >= puts + 7);
    QCOMPARE(h.r->directSurface()->errorCount(), quint64(0));

    // A grab paints through the toolkit and shows the same picture.
    const QImage grabbed = h.top.grab().toImage();
    QVERIFY(near(grabbed.pixel(80, 90), Qt::white));
    QVERIFY(near(grabbed.pixel(240, 90), Qt::blue));
    saveBoth(&h.top, QString("direct-%1").arg(translucent ? "translucent" : "opaque"));
}

void TestRenderDirect::windowMadeAnewWhileHidden()
{
    // The floating strip's window is made anew while hidden (it is given a
    // parent and flags): the server destroys every window inside the old one.
    QWidget owner;
    Host h;
    QVERIFY(h.showAndWait());
    h.deliver(Qt::red, Qt::blue);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 90)), Qt::red), 20000);
    // Away from the window: without a window manager both would stand at 0,0.
    owner.setGeometry(700, 500, 100, 100);
    owner.show();
    h.top.hide();
    h.top.setParent(&owner, Qt::SplashScreen | Qt::FramelessWindowHint);
    h.top.resize(kSize);
    QVERIFY(h.showAndWait());
    h.deliver(Qt::green, Qt::yellow);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 90)), Qt::green), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(240, 90)), Qt::yellow), 20000);
    h.top.hide();
    h.top.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QVERIFY(h.showAndWait());
    h.deliver(Qt::cyan, Qt::magenta);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 90)), Qt::cyan), 20000);
    QVERIFY(!h.r->directRegion().isEmpty());
    saveBoth(&h.top, "direct-window-made-anew");

    // The renderer itself moved into another window.
    QWidget second;
    second.resize(kSize + QSize(40, 40));
    h.r->setParent(&second);
    h.r->move(20, 20);
    h.r->show();
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    h.deliver(Qt::white, Qt::blue);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&second, QPoint(100, 110)), Qt::white), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!h.r->directRegion().isEmpty(), 20000);
    h.r->setParent(&h.top);  // deleted with its first window
}

void TestRenderDirect::coveredPartIsTheToolkits()
{
    Host h;
    QVERIFY(h.showAndWait());
    h.deliver(Qt::red, Qt::blue);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 90)), Qt::red), 20000);

    // A widget over the video, stacked after the renderer.
    auto *cover = new QFrame(&h.top);
    cover->setAutoFillBackground(true);
    QPalette pal = cover->palette();
    pal.setColor(QPalette::Window, QColor(250, 200, 0));
    cover->setPalette(pal);
    cover->setGeometry(100, 50, 40, 40);
    cover->show();
    QTRY_VERIFY_WITH_TIMEOUT(!h.r->directRegion().contains(QPoint(110, 60)), 20000);
    QVERIFY(h.r->directRegion().contains(QPoint(80, 120)));
    h.deliver(Qt::green, Qt::blue);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 120)), Qt::green), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(120, 70)), QColor(250, 200, 0)), 20000);

    // Taken away: the video shows there again.
    cover->hide();
    QTRY_VERIFY_WITH_TIMEOUT(h.r->directRegion().contains(QPoint(110, 60)), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(120, 70)), Qt::green), 20000);

    // A child of the renderer itself lies over the video too.
    auto *label = new QFrame(h.r);
    label->setAutoFillBackground(true);
    label->setPalette(pal);
    label->setGeometry(200, 100, 30, 30);
    label->show();
    QTRY_VERIFY_WITH_TIMEOUT(!h.r->directRegion().contains(QPoint(210, 110)), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(215, 115)), QColor(250, 200, 0)), 20000);
    saveBoth(&h.top, "direct-covered");
}

void TestRenderDirect::hiddenShownAndCleared()
{
    Host h;
    // The window's own colour where the renderer is not.
    QPalette pal = h.top.palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 0));
    h.top.setPalette(pal);
    h.top.setAutoFillBackground(true);
    QVERIFY(h.showAndWait());
    h.deliver(Qt::red, Qt::blue);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 90)), Qt::red), 20000);

    h.r->hide();
    QTRY_VERIFY_WITH_TIMEOUT(h.r->directRegion().isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 90)), QColor(0, 128, 0)), 20000);
    h.r->show();
    QTRY_VERIFY_WITH_TIMEOUT(!h.r->directRegion().isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 90)), Qt::red), 20000);

    // The call ends: the last pictures make way for the background.
    h.r->clearAllData();
    QTRY_VERIFY_WITH_TIMEOUT(h.r->directRegion().isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 90)), kBackground), 20000);
    QVERIFY(!h.r->directSurface()->isShown());

    // The next call's pictures are put straight again.
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 160, 180)));
    h.r->setIndexToVideoInfoMap(map);
    h.r->setLayoutSize(kSize);
    h.r->onReceiveImage(0, solid(Qt::cyan));
    QTRY_VERIFY_WITH_TIMEOUT(!h.r->directRegion().isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 90)), Qt::cyan), 20000);
}

void TestRenderDirect::scaledPictureGoesThroughTheToolkit()
{
    Host h;
    QVERIFY(h.showAndWait());
    // A layout half the widget's size is shown scaled: the toolkit paints it.
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 80, 90)));
    map.insert(1, cell(1, 7002, QRectF(80, 0, 80, 90)));
    h.r->setIndexToVideoInfoMap(map);
    h.r->setLayoutSize(160, 90);
    h.r->onReceiveImage(0, solid(Qt::red, QSize(80, 90)));
    h.r->onReceiveImage(1, solid(Qt::blue, QSize(80, 90)));
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 90)), Qt::red), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(240, 90)), Qt::blue), 20000);
    QVERIFY(h.r->directRegion().isEmpty());

    // Back to one to one: straight to the screen again.
    map.clear();
    map.insert(0, cell(0, 7001, QRectF(0, 0, 160, 180)));
    map.insert(1, cell(1, 7002, QRectF(160, 0, 160, 180)));
    h.r->setIndexToVideoInfoMap(map);
    h.r->setLayoutSize(kSize);
    h.deliver(Qt::green, Qt::blue);
    QTRY_VERIFY_WITH_TIMEOUT(!h.r->directRegion().isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 90)), Qt::green), 20000);
}

void TestRenderDirect::switchedOff()
{
    qputenv("VYM_VIDEO_DIRECT", "0");
    Host h;
    qunsetenv("VYM_VIDEO_DIRECT");
    QVERIFY(!h.r->directSurface());
    QVERIFY(h.showAndWait());
    h.deliver(Qt::red, Qt::blue);
    QTRY_VERIFY_WITH_TIMEOUT(near(shownAt(&h.top, QPoint(80, 90)), Qt::red), 20000);
    QVERIFY(h.r->directRegion().isEmpty());
}

QTEST_MAIN(TestRenderDirect)
#include "tst_render_direct.moc"
