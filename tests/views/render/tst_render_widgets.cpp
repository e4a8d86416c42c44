// The render widget base, the image renderer and the floating strip (image form).
#include <QtTest>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QTranslator>

#include <algorithm>
#include <atomic>

#include "meetingfortests.h"
#include "renderfixture.h"
#include "testsupport.h"
#include "helpers/userconfigutils.h"
#include "views/common/celldrawing.h"
#include "views/video/clientframerouter.h"
#include "views/video/clientlayoutgeometry.h"
#include "views/video/framepicture.h"
#include "views/video/layoutfloatingdisplaydlg.h"
#include "views/video/layoutqimagerenderdlg.h"
#include "views/video/renderpalette.h"

using namespace kx_app::views;
using kx_app::helpers::CUserConfigUtils;
Q_DECLARE_METATYPE(QMouseEvent *)

namespace {

const QColor kBackground(42, 42, 42);

CVideoInfo cell(int index, qint64 device, const QRectF &rect, const QString &name = QString(), bool muted = false)
{
    CVideoInfo v;
    v.index = index;
    v.deviceId = device;
    v.rect = rect;
    v.siteName = name;
    v.isMuted = muted;
    return v;
}

bool near(QRgb a, const QColor &b, int tolerance = 2)
{
    return rendertest::maxChannelError(a, b) <= tolerance;
}

// Routes a delivered frame into a renderer (the manager's job in the program).
struct RendererSink : clientlayout::IFrameSink
{
    CLayoutSelfRenderDlg *renderer = nullptr;
    void onReceiveFrame(int key, kx::engine::KXFrame &frame) override { renderer->onReceiveFrame(key, frame); }
    void onReceiveImage(int key, const QImage &image) override { renderer->onReceiveImage(key, image); }
};

// As the layout manager's sink: the renderer may take its picture straight
// from the frame.
struct TakingSink : RendererSink
{
    bool takeFramePicture(int key, const kx::engine::KXFrame &frame) override
    {
        return renderer->onReceiveFramePicture(key, frame);
    }
};

// A surface that only takes whole pictures and keeps what it got.
struct ImageSink : clientlayout::IFrameSink
{
    QList<QImage> images;
    void onReceiveFrame(int, kx::engine::KXFrame &) override {}
    void onReceiveImage(int, const QImage &image) override { images.append(image); }
};

// A picture whose every pixel differs from its neighbours, so that any
// difference in scaling shows.
QImage patternPicture(QSize size, int seed)
{
    QImage p(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(p.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgb((x * 7 + seed * 31) & 255, (y * 5 + x * 3 + seed) & 255, (x * y + seed * 13) & 255);
    }
    return p;
}

} // namespace

class TestRenderWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void cellMapAndDevices();
    void transparency_data();
    void transparency();
    void siteNameColour_data();
    void siteNameColour();
    void fixedStyleFont();
    void doubleClick_data();
    void doubleClick();
    void moveFilter();
    void clearing();

    void fitIntoCell_data();
    void fitIntoCell();
    void letterboxAndBars();
    void loopLifecycle();
    void idleWithoutFrames();
    void overlayLayers();
    void cameraOffFace();
    void overlayChangeWhileComposing();
    void widgetWiderThanLayout();
    void framePictureMatchesWholeCopy_data();
    void framePictureMatchesWholeCopy();
    void routerCopiesOnlyForSurfacesThatAskForIt();
    void cellOfAnotherSiteWaitsForItsPicture();
    void onlyChangedCellsAreRedrawn();
    void framesDrawnInPlaceMatchWholeRecomposition_data();
    void framesDrawnInPlaceMatchWholeRecomposition();
    void repaintsArePaced();
    void frameConversion();

    void floatingSizes_data();
    void floatingSizes();
    void floatingDoubleClick();
    void floatingPages();

    void screenshots_data();
    void screenshots();
};

void TestRenderWidgets::initTestCase()
{
    rendertest::initUserConfig();
    qRegisterMetaType<QMouseEvent *>("QMouseEvent*");
}

// ---------------------------------------------------------------------------
// Base
// ---------------------------------------------------------------------------

void TestRenderWidgets::cellMapAndDevices()
{
    CLayoutQImageRenderDlg r;
    r.setSpeakerIndex(1);
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 10, 10), "A"));
    map.insert(1, cell(1, 7002, QRectF(10, 0, 10, 10), "B"));
    map.insert(2, cell(2, 7002, QRectF(20, 0, 10, 10), "B again"));
    map.insert(3, cell(3, -1, QRectF(30, 0, 10, 10), "none"));
    r.setIndexToVideoInfoMap(map);
    QCOMPARE(r.speakerIndex(), -1);  // the owner sets the speaker after each layout
    QVERIFY(!r.isOverlayValid());

    // Two cells with one device: the higher key is the one updated.
    r.updateSiteInfoByDeviceId(7002, "Renamed", true);
    QCOMPARE(r.videoInfoMap().value(1).siteName, QString("B"));
    QCOMPARE(r.videoInfoMap().value(2).siteName, QString("Renamed"));
    QVERIFY(r.videoInfoMap().value(2).isMuted);
    // -1 passed as an int finds the cell whose device is -1.
    const int minusOne = -1;
    r.updateSiteInfoByDeviceId(minusOne, "Minus", false);
    QCOMPARE(r.videoInfoMap().value(3).siteName, QString("Minus"));
    // 64-bit ids stay whole.
    map.insert(4, cell(4, Q_INT64_C(0x100000001), QRectF(40, 0, 10, 10)));
    r.setIndexToVideoInfoMap(map);
    r.updateSiteInfoByDeviceId(1, "low bits only", false);
    QCOMPARE(r.videoInfoMap().value(4).siteName, QString());
    r.updateSiteInfoByDeviceId(Q_INT64_C(0x100000001), "Wide", false);
    QCOMPARE(r.videoInfoMap().value(4).siteName, QString("Wide"));

    // Unknown cells and devices change nothing.
    const auto before = r.videoInfoMap();
    r.setCellMuted(42, true);
    r.setCellName(42, "x");
    r.updateSiteInfoByDeviceId(999, "x", true);
    QCOMPARE(r.videoInfoMap().keys(), before.keys());
    r.setCellName(0, "Zed");
    r.setCellMuted(0, true);
    QCOMPARE(r.videoInfoMap().value(0).siteName, QString("Zed"));
    QVERIFY(r.videoInfoMap().value(0).isMuted);
}

void TestRenderWidgets::transparency_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("alpha");
    QTest::newRow("50") << 50 << 127;
    QTest::newRow("1") << 1 << 252;
    QTest::newRow("100") << 100 << 0;
    QTest::newRow("0") << 0 << 255;
}

void TestRenderWidgets::transparency()
{
    QFETCH(int, percent);
    QFETCH(int, alpha);
    QCOMPARE(CLayoutSelfRenderDlg::alphaForTransparency(percent), alpha);
    CUserConfigUtils::getInstance()->setSiteNameTransparent(percent);
    CLayoutQImageRenderDlg r;
    r.slotUpdateSiteNameTransparent();
    QCOMPARE(r.siteNameBackColor().alpha(), alpha);
}

void TestRenderWidgets::siteNameColour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("fore");
    QTest::addColumn<QColor>("back");
    QTest::newRow("default") << "FFFFFF/000000" << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("text only") << "FF0000" << QColor(Qt::red) << QColor(Qt::black);
    QTest::newRow("unreadable text") << "zz/00FF00" << QColor(Qt::black) << QColor(Qt::green);
    QTest::newRow("empty") << "" << QColor(Qt::black) << QColor(Qt::black);
    QTest::newRow("empty first part") << "/0000FF" << QColor(Qt::black) << QColor(Qt::blue);
}

void TestRenderWidgets::siteNameColour()
{
    QFETCH(QString, text);
    QFETCH(QColor, fore);
    QFETCH(QColor, back);
    CUserConfigUtils::getInstance()->setSiteNameColor(text);
    CUserConfigUtils::getInstance()->setSiteNameTransparent(50);
    CLayoutQImageRenderDlg r;
    r.slotUpdateSiteNameTransparent();
    r.slotUpdateSiteNameColor();
    QCOMPARE(r.siteNameTextColor().rgb(), fore.rgb());
    QCOMPARE(r.siteNameBackColor().rgb(), back.rgb());
    QCOMPARE(r.siteNameBackColor().alpha(), 127);
}

void TestRenderWidgets::fixedStyleFont()
{
    CUserConfigUtils *user = CUserConfigUtils::getInstance();
    user->setSitenameFontSizeLevel(1);
    user->setAutoHidePartyName(true);
    CLayoutQImageRenderDlg r;
    r.applyScale(1.5);
    r.initSiteNameStyle();
    QCOMPARE(r.siteNameFont().pixelSize(), 24);
    QCOMPARE(r.siteNamePosition(), int(LeftBottom));
    QCOMPARE(r.siteNameDisplayMode(), 1);
    QCOMPARE(r.siteNameBackColor(), QColor(0, 0, 0, 135));
    QCOMPARE(r.borderWidth(), 3);
    QCOMPARE(r.labelMargin(), 4);
    user->setSitenameFontSizeLevel(2);
    r.applyScale(1.0);
    QCOMPARE(r.siteNameFont().pixelSize(), 20);
    user->setAutoHidePartyName(false);
    r.slotUpdateSiteNameDisplayMode();
    QCOMPARE(r.siteNameDisplayMode(), 0);
}

void TestRenderWidgets::doubleClick_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<qint64>("device");
    QTest::newRow("remote cell") << QPoint(150, 50) << qint64(7002);
    QTest::newRow("overlap: lower key wins") << QPoint(95, 50) << qint64(7001);
    QTest::newRow("local cell only") << QPoint(50, 150) << qint64(-1);
    QTest::newRow("content carries no device") << QPoint(150, 150) << qint64(-1);
    QTest::newRow("64-bit device") << QPoint(250, 50) << Q_INT64_C(0x7fffffff00000001);
    QTest::newRow("outside every cell") << QPoint(390, 190) << qint64(-1);
}

void TestRenderWidgets::doubleClick()
{
    QFETCH(QPoint, pos);
    QFETCH(qint64, device);
    QWidget host;
    host.resize(400, 200);
    auto *r = new CLayoutQImageRenderDlg(&host);
    r->setGeometry(0, 0, 400, 200);
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 100, 100)));
    map.insert(1, cell(1, 7002, QRectF(90, 0, 110, 100)));
    map.insert(2, cell(2, Q_INT64_C(0x7fffffff00000001), QRectF(200, 0, 100, 100)));
    map.insert(600, cell(600, -1, QRectF(0, 100, 100, 100)));
    map.insert(601, cell(601, -1, QRectF(100, 100, 100, 100)));
    r->setIndexToVideoInfoMap(map);
    QSignalSpy spy(r, &CLayoutSelfRenderDlg::signalMouseDoubleClick);
    QTest::mouseDClick(r, Qt::LeftButton, Qt::NoModifier, pos);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).value<qint64>(), device);
}

void TestRenderWidgets::moveFilter()
{
    QWidget host;
    auto *r = new CLayoutQImageRenderDlg(&host);
    r->setGeometry(0, 0, 300, 200);
    r->setMouseTracking(true);
    QSignalSpy spy(r, &CLayoutSelfRenderDlg::signalMouseMove);
    auto move = [r](int x, int y) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(r, &e);
    };
    QTest::qWait(320);
    move(50, 50);  // after a pause: the movement starts, nothing emitted
    QCOMPARE(spy.count(), 0);
    move(58, 56);  // exactly 10 pixels away
    QCOMPARE(spy.count(), 0);
    move(59, 56);  // more than 10
    QCOMPARE(spy.count(), 1);
    QVERIFY(!r->isOverlayValid());
    move(60, 56);  // moving: every event within 300 ms
    QCOMPARE(spy.count(), 2);
    QTest::qWait(320);
    move(200, 150);  // a new movement after the pause
    QCOMPARE(spy.count(), 2);
}

void TestRenderWidgets::clearing()
{
    CLayoutQImageRenderDlg r;
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 10, 10)));
    r.setIndexToVideoInfoMap(map);
    r.setLayoutSize(640, 360);
    r.setSpeakerIndex(0);
    r.setWaterMarkEnabled(true);
    r.setWaterMarkText("Alice");
    r.setShowLocalBorder(true);
    r.clearAllData();
    QCOMPARE(r.layoutSize(), QSize(0, 0));
    QCOMPARE(r.speakerIndex(), -1);
    QVERIFY(!r.waterMarkEnabled());
    QVERIFY(r.waterMarkText().isEmpty());
    QVERIFY(!r.showLocalBorder());
    QVERIFY(r.videoInfoMap().isEmpty());
    QVERIFY(r.isOverlayValid());
}

// ---------------------------------------------------------------------------
// Image renderer
// ---------------------------------------------------------------------------

void TestRenderWidgets::fitIntoCell_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRectF>("cell");
    QTest::addColumn<QRect>("target");
    QTest::newRow("letterbox") << QSize(640, 360) << QRectF(0, 0, 400, 400) << QRect(0, 87, 400, 225);
    QTest::newRow("pillarbox") << QSize(360, 640) << QRectF(100, 0, 400, 400) << QRect(187, 0, 225, 400);
    QTest::newRow("fractional cell") << QSize(1280, 720) << QRectF(10.5, 20.5, 533.3, 299.9)
                                     << QRect(11, 20, 531, 299);
    QTest::newRow("empty picture") << QSize(0, 0) << QRectF(0, 0, 400, 400) << QRect();
    QTest::newRow("empty cell") << QSize(640, 360) << QRectF(0, 0, 0.5, 400) << QRect();
}

void TestRenderWidgets::fitIntoCell()
{
    QFETCH(QSize, picture);
    QFETCH(QRectF, cell);
    QFETCH(QRect, target);
    QCOMPARE(framepicture::fitIntoCell(picture, cell), target);
}

void TestRenderWidgets::letterboxAndBars()
{
    CLayoutQImageRenderDlg r;
    r.resize(400, 400);
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 400, 400)));
    r.setIndexToVideoInfoMap(map);
    r.setLayoutSize(400, 400);
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 90));
    r.onReceiveImage(0, picture);
    QTRY_VERIFY(r.compositionCount() > 0);
    const QImage out = r.composedPicture();
    QCOMPARE(out.size(), QSize(400, 400));
    QVERIFY(near(out.pixel(200, 80), kBackground, 0));   // bar above
    QVERIFY(near(out.pixel(200, 89), QColor(200, 40, 90)));
    QVERIFY(near(out.pixel(200, 310), QColor(200, 40, 90)));
    QVERIFY(near(out.pixel(200, 316), kBackground, 0));  // bar below
    QVERIFY(near(out.pixel(0, 200), QColor(200, 40, 90)));
    QVERIFY(near(out.pixel(399, 200), QColor(200, 40, 90)));
    r.clearAllData();
}

void TestRenderWidgets::loopLifecycle()
{
    CLayoutQImageRenderDlg r;
    r.resize(200, 100);
    QVERIFY(!r.isRunning());
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 200, 100)));
    r.setIndexToVideoInfoMap(map);
    r.setLayoutSize(200, 100);
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::green);

    // A picture for a key without a cell is dropped and starts nothing.
    r.onReceiveImage(5, picture);
    QVERIFY(!r.isRunning());

    r.onReceiveImage(0, picture);
    QVERIFY(r.isRunning());
    r.onReceiveImage(0, picture);  // no second loop while running
    QVERIFY(r.isRunning());
    QTRY_VERIFY(r.compositionCount() > 0);

    r.clearAllData();
    QVERIFY(!r.isRunning());
    // The loop has ended and left the background only.
    const QImage blank = r.composedPicture();
    QCOMPARE(blank.size(), QSize(200, 100));
    QVERIFY(near(blank.pixel(100, 50), kBackground, 0));

    // The same widget serves the next call.
    r.setIndexToVideoInfoMap(map);
    r.setLayoutSize(200, 100);
    const quint64 before = r.compositionCount();
    r.onReceiveImage(0, picture);
    QVERIFY(r.isRunning());
    QTRY_VERIFY(r.compositionCount() > before);
    QTRY_VERIFY(near(r.composedPicture().pixel(100, 50), Qt::green));
}

void TestRenderWidgets::idleWithoutFrames()
{
    CLayoutQImageRenderDlg r;
    r.resize(200, 100);
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 200, 100)));
    r.setIndexToVideoInfoMap(map);
    r.setLayoutSize(200, 100);
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::green);
    r.onReceiveImage(0, picture);
    QTRY_VERIFY(r.compositionCount() > 0);
    QTest::qWait(100);
    const quint64 settled = r.compositionCount();
    QTest::qWait(300);
    // Nothing arrived, nothing changed: no composition at all.
    QCOMPARE(r.compositionCount(), settled);
    // A change of what the overlay shows draws once more.
    r.setCellName(0, "Now named");
    QTRY_VERIFY(r.compositionCount() > settled);
}

void TestRenderWidgets::overlayLayers()
{
    CUserConfigUtils::getInstance()->setAutoHidePartyName(false);
    CLayoutQImageRenderDlg r;
    r.resize(400, 200);
    r.initSiteNameStyle();
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 200, 200), "Room Aurora"));
    map.insert(600, cell(600, -1, QRectF(200, 0, 200, 200), "Me", true));
    r.setIndexToVideoInfoMap(map);
    r.setLayoutSize(400, 200);
    r.setSpeakerIndex(0);
    r.setShowLocalBorder(true);
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 0));
    r.onReceiveImage(0, picture);
    r.onReceiveImage(600, picture);
    QTRY_VERIFY(r.compositionCount() > 0);
    QTRY_VERIFY(near(r.composedPicture().pixel(1, 100), renderpalette::speakerBorder()));
    const QImage out = r.composedPicture();
    QVERIFY(near(out.pixel(398, 100), renderpalette::localBorder()));
    // The label sits at the lower left of the cell, darker than the video.
    QVERIFY(qGreen(out.pixel(12, 190)) < 100);
    QVERIFY(near(out.pixel(100, 100), QColor(0, 128, 0)));

    // The watermark lightens pixels along the diagonal.
    r.setWaterMarkEnabled(true);
    r.setWaterMarkText("WATERMARK");
    const quint64 before = r.compositionCount();
    QTRY_VERIFY(r.compositionCount() > before);
    QTRY_VERIFY(r.composedPicture() != out);
    r.clearAllData();
}

// A stopped camera: its cell shows the camera-off face, never the last
// picture (a frozen frame that looks live), and takes no late frame; the next
// picture after the camera is on again shows.
void TestRenderWidgets::cameraOffFace()
{
    CUserConfigUtils::getInstance()->setAutoHidePartyName(false);
    CLayoutQImageRenderDlg r;
    r.resize(400, 200);
    r.initSiteNameStyle();
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 200, 200), "Room Aurora"));
    map.insert(600, cell(600, -1, QRectF(200, 0, 200, 200), "Me"));
    r.setIndexToVideoInfoMap(map);
    r.setLayoutSize(400, 200);
    QImage green(200, 200, QImage::Format_RGB32);
    green.fill(QColor(0, 128, 0));
    r.onReceiveImage(0, green);
    r.onReceiveImage(600, green);
    QTRY_VERIFY(near(r.composedPicture().pixel(300, 40), QColor(0, 128, 0)));

    const auto faceShown = [&r] {
        const QImage out = r.composedPicture();
        int ink = 0;
        for (int y = 2; y < 198; ++y)
            for (int x = 202; x < 398; ++x) {
                if (near(out.pixel(x, y), QColor(0, 128, 0), 20))
                    return false;  // the old picture
                ink += near(out.pixel(x, y), renderpalette::videoOffInk(), 24) ? 1 : 0;
            }
        return ink > 40;
    };
    r.setCellVideoOff(600, true);
    QVERIFY(r.isCellVideoOff(600));
    QTRY_VERIFY(faceShown());
    QVERIFY(near(r.composedPicture().pixel(100, 100), QColor(0, 128, 0)));  // the remote site keeps its picture
    vymtest::saveScreenshot(&r, "render_camera_off_face");
    // A late picture of the stopped camera is not shown.
    r.onReceiveImage(600, green);
    QTest::qWait(200);
    QVERIFY(faceShown());

    r.setCellVideoOff(600, false);
    QImage blue(200, 200, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 160));
    r.onReceiveImage(600, blue);
    QTRY_VERIFY(near(r.composedPicture().pixel(300, 40), QColor(0, 0, 160)));
    // Clearing for the next call forgets the state.
    r.setCellVideoOff(600, true);
    r.clearAllData();
    QVERIFY(!r.isCellVideoOff(600));

    // The face alone, at scales 1 and 1.5, in both languages.
    QTranslator chinese;
    QVERIFY(chinese.load(QCoreApplication::applicationDirPath() + "/translations/lang_zh-CN.qm"));
    for (const bool zh : {false, true}) {
        if (zh)
            QCoreApplication::installTranslator(&chinese);
        QCOMPARE(videoOffText(), zh ? QString::fromUtf8("摄像头已关闭") : QString("Camera off"));
        for (const double s : {1.0, 1.5}) {
            QImage face(int(320 * s), int(180 * s), QImage::Format_RGB32);
            QPainter painter(&face);
            drawVideoOffFace(&painter, face.rect(), renderpalette::background(), renderpalette::videoOffInk(), s);
            painter.end();
            face.save(vymtest::screenshotDir() + QString("/render_camera_off_face_%1_%2.png")
                                                     .arg(zh ? "zh" : "en")
                                                     .arg(s, 0, 'f', 1));
        }
    }
    QCoreApplication::removeTranslator(&chinese);
}

// A change that lands after a drawing pass took its copy of the style, but
// before that pass looked at the overlay, must still show in a later pass.
void TestRenderWidgets::overlayChangeWhileComposing()
{
    CLayoutQImageRenderDlg r;
    r.resize(400, 200);
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 400, 200), "Room Aurora"));
    r.setIndexToVideoInfoMap(map);
    r.setLayoutSize(400, 200);
    QSemaphore paused;
    QSemaphore resume;
    std::atomic<bool> armed{false};
    r.setComposeHook([&] {
        if (armed.exchange(false)) {
            paused.release();
            resume.acquire();
        }
    });
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 0));
    r.onReceiveImage(0, picture);
    QTRY_VERIFY(r.compositionCount() > 0);
    const QImage plain = r.composedPicture();

    armed = true;
    r.setWaterMarkEnabled(true);  // no text yet: nothing to draw
    QVERIFY(paused.tryAcquire(1, 5000));
    r.setWaterMarkText("WATERMARK");  // the paused pass holds the style without it
    resume.release();
    QTRY_VERIFY(r.composedPicture() != plain);
    r.clearAllData();
}

void TestRenderWidgets::widgetWiderThanLayout()
{
    QWidget host;
    auto *r = new CLayoutQImageRenderDlg(&host);
    r->setGeometry(0, 0, 800, 200);
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 320, 180)));
    r->setIndexToVideoInfoMap(map);
    r->setLayoutSize(320, 180);
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(QColor(10, 100, 200));
    r->onReceiveImage(0, picture);
    QTRY_VERIFY(r->compositionCount() > 0);
    const QImage shown = r->grab().toImage();
    QVERIFY(near(shown.pixel(5, 100), kBackground, 0));
    QVERIFY(near(shown.pixel(795, 100), kBackground, 0));
    QVERIFY(near(shown.pixel(400, 100), QColor(10, 100, 200)));
    r->clearAllData();
}

// A new picture for one cell redraws that cell only (with the speaker border,
// labels and watermark over it), and the result is exactly what drawing the
// whole picture again gives.
void TestRenderWidgets::onlyChangedCellsAreRedrawn()
{
    CUserConfigUtils::getInstance()->setAutoHidePartyName(false);
    auto setUp = [](CLayoutQImageRenderDlg &r) {
        r.resize(640, 360);
        r.initSiteNameStyle();
        QMap<int, CVideoInfo> map;
        map.insert(0, cell(0, 7001, QRectF(0, 0, 320, 180), "Room Aurora"));
        map.insert(1, cell(1, 7002, QRectF(320, 0, 320, 180), "Room Borealis", true));
        map.insert(2, cell(2, 7003, QRectF(0, 180, 320, 180), "Room Cirrus"));
        map.insert(600, cell(600, -1, QRectF(320.5, 180.5, 319.5, 179.5), "Me"));
        // A small cell over the corner of cell 2 (drawn above it: higher key).
        map.insert(601, cell(601, -1, QRectF(250, 300, 100, 60)));
        r.setIndexToVideoInfoMap(map);
        r.setLayoutSize(640, 360);
        r.setSpeakerIndex(1);
        r.setShowLocalBorder(true);
        r.setWaterMarkEnabled(true);
        r.setWaterMarkText("WATERMARK");
    };
    auto pictureOf = [](const QColor &colour, int bar) {
        QImage p(400, 240, QImage::Format_RGB32);
        p.fill(colour);
        QPainter painter(&p);
        painter.fillRect(bar, 60, 40, 120, Qt::white);
        return p;
    };
    const QList<QColor> colours{QColor(200, 40, 90), QColor(30, 160, 70), QColor(40, 80, 200),
                                QColor(150, 120, 30), QColor(90, 20, 140)};
    const QList<int> keys{0, 1, 2, 600, 601};

    CLayoutQImageRenderDlg r;
    setUp(r);
    for (int i = 0; i < keys.size(); ++i)
        r.onReceiveImage(keys[i], pictureOf(colours[i], 10));
    QTRY_VERIFY(r.cellsDrawnCount() >= quint64(keys.size()));
    QTest::qWait(100);
    const quint64 full = r.fullCompositionCount();
    const quint64 drawn = r.cellsDrawnCount();
    const quint64 passes = r.compositionCount();

    // Cell 2 lies under cell 601; the speaker cell 1 has its border.
    for (int key : {2, 1}) {
        const int i = keys.indexOf(key);
        r.onReceiveImage(key, pictureOf(colours[i], 200));
    }
    QTRY_VERIFY(r.compositionCount() > passes && r.cellsDrawnCount() >= drawn + 2);
    QTest::qWait(100);
    QCOMPARE(r.fullCompositionCount(), full);
    QCOMPARE(r.cellsDrawnCount(), drawn + 2);

    CLayoutQImageRenderDlg whole;
    setUp(whole);
    for (int i = 0; i < keys.size(); ++i)
        whole.onReceiveImage(keys[i], pictureOf(colours[i], keys[i] == 1 || keys[i] == 2 ? 200 : 10));
    QTRY_VERIFY(whole.cellsDrawnCount() >= quint64(keys.size()));
    QTest::qWait(100);
    QCOMPARE(r.composedPicture(), whole.composedPicture());
    r.clearAllData();
    whole.clearAllData();
}

void TestRenderWidgets::framesDrawnInPlaceMatchWholeRecomposition_data()
{
    QTest::addColumn<QList<QRectF>>("rects");
    QTest::addColumn<int>("speaker");
    QTest::addColumn<bool>("watermark");
    // Whether some cell lies clear of every other, before and after the cells move.
    QTest::addColumn<bool>("clearCell");
    // How many of a round's frames go straight into the composed picture once
    // it stands ready (-1: not checked).
    QTest::addColumn<int>("inPlaceEachRound");
    const QList<QRectF> gallery{QRectF(0, 0, 320, 180), QRectF(320, 0, 320, 180), QRectF(0, 180, 320, 180),
                                QRectF(320, 180, 320, 180)};
    QTest::newRow("gallery") << gallery << -1 << false << true << 4;
    QTest::newRow("speaker border, names and watermark over cells") << gallery << 1 << true << true << 4;
    QTest::newRow("a cell partly outside")
        << QList<QRectF>{QRectF(0, 0, 320, 180), QRectF(320, 0, 320, 180), QRectF(480, 270, 320, 180)} << 0 << false
        << true << -1;
    QTest::newRow("a cell over two others")
        << QList<QRectF>{QRectF(0, 0, 320, 180), QRectF(320, 0, 320, 180), QRectF(200, 120, 320, 180)} << 2 << true
        << false << -1;
    QTest::newRow("fractional cells")
        << QList<QRectF>{QRectF(0.5, 0.5, 319, 179), QRectF(320.5, 0.5, 319, 179), QRectF(0.5, 180.5, 319, 179)}
        << 1 << false << true << -1;
    // As the speaker layout of the in-call window lays them out: the speaker's
    // cell, rounded out to whole pixels, takes in the first row of the cells
    // below it, where their pictures show.
    QTest::newRow("speaker over a row of cells, fractional edges")
        << QList<QRectF>{QRectF(80.25, 0.5, 479.5, 269.75), QRectF(160.5, 270.25, 159.5, 89.75),
                         QRectF(320, 270.25, 159.5, 89.75)}
        << 0 << true << true << 3;
}

// Frames scaled straight into the composed picture give exactly what drawing
// the whole picture again from whole copies gives: with names, borders and a
// watermark over the cells, cells partly outside or under others, and after
// the cells change places (what was drawn in place is then drawn again).
void TestRenderWidgets::framesDrawnInPlaceMatchWholeRecomposition()
{
    QFETCH(QList<QRectF>, rects);
    QFETCH(int, speaker);
    QFETCH(bool, watermark);
    QFETCH(bool, clearCell);
    QFETCH(int, inPlaceEachRound);
    CUserConfigUtils::getInstance()->setAutoHidePartyName(false);
    auto place = [&](CLayoutQImageRenderDlg &r, int shift) {
        QMap<int, CVideoInfo> map;
        for (int i = 0; i < rects.size(); ++i)
            map.insert(i, cell(i, 7001 + i, rects[(i + shift) % rects.size()], QString("Room %1").arg(i), i == 1));
        r.setIndexToVideoInfoMap(map);
        r.setSpeakerIndex(speaker);
    };
    auto setUp = [&](CLayoutQImageRenderDlg &r) {
        r.resize(640, 360);
        r.initSiteNameStyle();
        place(r, 0);
        r.setLayoutSize(640, 360);
        r.setWaterMarkEnabled(watermark);
        r.setWaterMarkText("WATERMARK");
    };
    CLayoutQImageRenderDlg inPlace;
    CLayoutQImageRenderDlg whole;
    setUp(inPlace);
    setUp(whole);
    auto deliver = [&](int round) {
        for (int i = 0; i < rects.size(); ++i) {
            auto f = rendertest::bgraFrameOf(patternPicture(QSize(640, 360), round * 10 + i), true, 7001 + i);
            whole.onReceiveImage(i, framepicture::frameToImage(f.frame));
            QVERIFY(inPlace.onReceiveFramePicture(i, f.frame));
            std::fill(f.buffer.begin(), f.buffer.end(), 0);  // the engine has it back
        }
    };
    auto same = [&] { return inPlace.composedPicture() == whole.composedPicture(); };
    for (int round = 1; round <= 3; ++round) {
        const quint64 placedBeforeRound = inPlace.inPlaceCount();
        deliver(round);
        QTRY_VERIFY_WITH_TIMEOUT(inPlace.cellsDrawnCount() >= quint64(round * rects.size()) &&
                                     whole.cellsDrawnCount() >= quint64(round * rects.size()),
                                 30000);
        QTRY_VERIFY2_WITH_TIMEOUT(same(), qPrintable(QString("round %1 differs").arg(round)), 30000);
        // By the last round the passes of the first two have drawn the picture.
        if (round == 3 && inPlaceEachRound >= 0)
            QCOMPARE(inPlace.inPlaceCount() - placedBeforeRound, quint64(inPlaceEachRound));
    }
    if (clearCell)
        QVERIFY(inPlace.inPlaceCount() > 0);

    // The cells change places: what lies in the composed picture moves with them.
    const quint64 fullBefore = inPlace.fullCompositionCount();
    place(inPlace, 1);
    place(whole, 1);
    QTRY_VERIFY_WITH_TIMEOUT(inPlace.fullCompositionCount() > fullBefore, 30000);
    // A picture kept at its cell's size and moved to a cell of another size is
    // scaled again from that, not from the frame, until the next frame comes.
    const bool sameSizes = std::all_of(rects.cbegin(), rects.cend(),
                                       [&](const QRectF &r) { return r.size() == rects.first().size(); });
    if (sameSizes)
        QTRY_VERIFY2_WITH_TIMEOUT(same(), "after the cells moved", 30000);
    const quint64 placedBefore = inPlace.inPlaceCount();
    // Compared once both have drawn every new frame: until then the two can
    // agree for a moment on the previous pictures and part ways again.
    auto deliverAndDraw = [&](int round) {
        const quint64 inPlaceBefore = inPlace.cellsDrawnCount();
        const quint64 wholeBefore = whole.cellsDrawnCount();
        deliver(round);
        QTRY_VERIFY_WITH_TIMEOUT(inPlace.cellsDrawnCount() >= inPlaceBefore + rects.size() &&
                                     whole.cellsDrawnCount() >= wholeBefore + rects.size(),
                                 30000);
    };
    deliverAndDraw(4);
    QTRY_VERIFY2_WITH_TIMEOUT(same(), "first frames after the cells moved", 30000);
    deliverAndDraw(5);
    QTRY_VERIFY2_WITH_TIMEOUT(same(), "later frames after the cells moved", 30000);
    if (clearCell)
        QVERIFY(inPlace.inPlaceCount() > placedBefore);
    inPlace.clearAllData();
    whole.clearAllData();
}

// Pictures that arrive together are painted with one repaint of the cells
// they changed, not one each.
void TestRenderWidgets::repaintsArePaced()
{
    CLayoutQImageRenderDlg r;
    r.resize(640, 360);
    QMap<int, CVideoInfo> map;
    for (int i = 0; i < 4; ++i)
        map.insert(i, cell(i, 7001 + i, QRectF((i % 2) * 320, (i / 2) * 180, 320, 180)));
    r.setIndexToVideoInfoMap(map);
    r.setLayoutSize(640, 360);
    r.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r));
    for (int i = 0; i < 4; ++i)
        r.onReceiveImage(i, patternPicture(QSize(640, 360), i));
    QTRY_VERIFY_WITH_TIMEOUT(r.cellsDrawnCount() >= 4, 30000);
    // Frames go straight into the composed picture once a pass has drawn it.
    auto probe = rendertest::bgraFrameOf(patternPicture(QSize(640, 360), 9), true, 7001);
    QTRY_VERIFY_WITH_TIMEOUT(r.onReceiveFramePicture(0, probe.frame) && r.inPlaceCount() > 0, 30000);
    // Settled: nothing more to paint.
    quint64 before = r.repaintRequestCount();
    for (int settled = 0; settled < 50; ++settled) {
        QTest::qWait(2 * CLayoutQImageRenderDlg::kRepaintPaceMs + 20);
        if (r.repaintRequestCount() == before)
            break;
        before = r.repaintRequestCount();
    }
    const quint64 drawn = r.cellsDrawnCount();
    const quint64 placed = r.inPlaceCount();
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) {
            auto f = rendertest::bgraFrameOf(patternPicture(QSize(640, 360), 20 + round * 4 + i), true, 7001 + i);
            QVERIFY(r.onReceiveFramePicture(i, f.frame));
        }
    }
    QCOMPARE(r.cellsDrawnCount(), drawn + 12);
    QTRY_VERIFY_WITH_TIMEOUT(r.repaintRequestCount() > before, 30000);
    QTest::qWait(4 * CLayoutQImageRenderDlg::kRepaintPaceMs);
    QCOMPARE(r.repaintRequestCount(), before + 1);
    QCOMPARE(r.inPlaceCount(), placed + 12);
    r.clearAllData();
}

void TestRenderWidgets::framePictureMatchesWholeCopy_data()
{
    QTest::addColumn<QSize>("frameSize");
    QTest::addColumn<QRectF>("cellRect");
    QTest::addColumn<bool>("taken");
    QTest::newRow("one to one") << QSize(320, 180) << QRectF(0, 0, 320, 180) << true;
    QTest::newRow("scaled down") << QSize(640, 360) << QRectF(320, 180, 320, 180) << true;
    QTest::newRow("pillarboxed") << QSize(360, 360) << QRectF(0, 0, 320, 180) << true;
    QTest::newRow("fractional cell") << QSize(640, 360) << QRectF(10.5, 20.25, 301.5, 170.7) << true;
    QTest::newRow("partly outside the layout") << QSize(640, 360) << QRectF(500, 300, 320, 180) << true;
    // Kept pictures are never larger than the frame: the first frame goes the
    // copy's way, later ones are drawn straight into the composed picture.
    QTest::newRow("cell larger than the frame") << QSize(160, 90) << QRectF(0, 0, 320, 180) << false;
}

// A picture kept straight from the frame at the size its cell shows it gives
// exactly the composed picture the whole copy gives, also when the kept
// pictures are written again by later frames, and nothing of it depends on the
// frame's buffer after the call.
void TestRenderWidgets::framePictureMatchesWholeCopy()
{
    QFETCH(QSize, frameSize);
    QFETCH(QRectF, cellRect);
    QFETCH(bool, taken);
    CUserConfigUtils::getInstance()->setAutoHidePartyName(false);
    auto setUp = [&](CLayoutQImageRenderDlg &r) {
        r.resize(640, 360);
        r.initSiteNameStyle();
        QMap<int, CVideoInfo> map;
        map.insert(0, cell(0, 7001, cellRect, "Room Aurora"));
        r.setIndexToVideoInfoMap(map);
        r.setLayoutSize(640, 360);
        r.setSpeakerIndex(0);
    };
    CLayoutQImageRenderDlg fromFrame;
    CLayoutQImageRenderDlg fromCopy;
    setUp(fromFrame);
    setUp(fromCopy);
    for (int n = 1; n <= 4; ++n) {
        auto f = rendertest::bgraFrameOf(patternPicture(frameSize, n));
        const QImage copy = framepicture::frameToImage(f.frame);
        if (taken || n == 1) {
            QCOMPARE(fromFrame.onReceiveFramePicture(0, f.frame), taken);
            if (!taken)
                fromFrame.onReceiveImage(0, copy);
        } else {
            // In place once the pass that drew the first one has finished.
            QTRY_VERIFY_WITH_TIMEOUT(fromFrame.onReceiveFramePicture(0, f.frame), 30000);
        }
        std::fill(f.buffer.begin(), f.buffer.end(), 0);  // the engine has it back
        fromCopy.onReceiveImage(0, copy);
        QTRY_VERIFY_WITH_TIMEOUT(fromFrame.cellsDrawnCount() >= quint64(n) && fromCopy.cellsDrawnCount() >= quint64(n),
                                 30000);
        const QImage a = fromFrame.composedPicture();
        const QImage b = fromCopy.composedPicture();
        QCOMPARE(a.size(), QSize(640, 360));
        QVERIFY2(a == b, qPrintable(QString("frame %1 differs").arg(n)));
    }
    // A frame for a key without a cell is taken and dropped; one in a format the
    // renderer cannot scale as it lies goes the copy's way.
    auto other = rendertest::bgraFrameOf(patternPicture(frameSize, 9));
    QVERIFY(fromFrame.onReceiveFramePicture(5, other.frame));
    auto yuv = rendertest::i420Frame(frameSize.width(), frameSize.height(), 100, 120, 140);
    QVERIFY(!fromFrame.onReceiveFramePicture(0, yuv.frame));
    fromFrame.clearAllData();
    fromCopy.clearAllData();
}

// Surfaces that take their picture from the frame cost no whole copy; one copy
// is made for the surfaces that want it, and an unreadable frame reaches none.
void TestRenderWidgets::routerCopiesOnlyForSurfacesThatAskForIt()
{
    using clientlayout::CClientFrameRouter;
    CLayoutQImageRenderDlg strip;
    strip.resize(320, 180);
    QMap<int, CVideoInfo> map;
    map.insert(600, cell(600, -1, QRectF(0, 0, 320, 180)));
    strip.setIndexToVideoInfoMap(map);
    strip.setLayoutSize(320, 180);
    TakingSink floating;
    floating.renderer = &strip;
    ImageSink preview;
    CClientFrameRouter router;
    router.setSink(CClientFrameRouter::Floating, &floating);
    CClientFrameRouter::State state;
    state.callStatus = kx_app::models::enums::Connected;
    router.setState(state);

    const QImage picture = patternPicture(QSize(640, 360), 3);
    auto f = rendertest::bgraFrameOf(picture, false);
    QCOMPARE(router.route(f.frame).targets, int(CClientFrameRouter::Floating));
    QCOMPARE(router.copiedCount(), quint64(0));
    QCOMPARE(router.takenCount(), quint64(1));

    // The settings preview wants the whole picture: one copy, for it alone.
    router.setSink(CClientFrameRouter::SettingsPreview, &preview);
    router.state().settingsPreview = true;
    QCOMPARE(router.route(f.frame).targets, int(CClientFrameRouter::Floating | CClientFrameRouter::SettingsPreview));
    QCOMPARE(router.copiedCount(), quint64(1));
    QCOMPARE(router.takenCount(), quint64(2));
    QCOMPARE(preview.images.size(), 1);
    QCOMPARE(preview.images.first(), picture);

    f.frame.data_size -= 1;
    QCOMPARE(router.route(f.frame).targets, int(CClientFrameRouter::None));
    QCOMPARE(router.copiedCount(), quint64(1));
    QCOMPARE(router.takenCount(), quint64(2));
    QCOMPARE(preview.images.size(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(strip.cellsDrawnCount() >= 1, 30000);
    QImage expected(320, 180, QImage::Format_RGB32);
    framepicture::scaleInto(picture, expected, expected.rect());
    QCOMPARE(strip.composedPicture().pixel(160, 90), expected.pixel(160, 90));
    QCOMPARE(strip.composedPicture().pixel(20, 20), expected.pixel(20, 20));
    strip.clearAllData();
}

void TestRenderWidgets::cellOfAnotherSiteWaitsForItsPicture()
{
    CLayoutQImageRenderDlg r;
    r.resize(200, 100);
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 200, 100)));
    r.setIndexToVideoInfoMap(map);
    r.setLayoutSize(200, 100);
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::green);
    r.onReceiveImage(0, picture);
    QTRY_VERIFY(near(r.composedPicture().pixel(100, 50), Qt::green));
    // The engine now lists another device at index 0.
    map.insert(0, cell(0, 7005, QRectF(0, 0, 200, 100)));
    r.setIndexToVideoInfoMap(map);
    QTRY_VERIFY(near(r.composedPicture().pixel(100, 50), kBackground, 0));
    picture.fill(Qt::red);
    r.onReceiveImage(0, picture);
    QTRY_VERIFY(near(r.composedPicture().pixel(100, 50), Qt::red));
    r.clearAllData();
}

void TestRenderWidgets::frameConversion()
{
    // BGRA rows are copied as they are.
    QImage src(5, 3, QImage::Format_RGB32);
    src.fill(QColor(1, 2, 3));
    src.setPixel(4, 2, qRgb(250, 100, 7));
    auto bgra = rendertest::bgraFrameOf(src);
    QImage out = framepicture::frameToImage(bgra.frame);
    QCOMPARE(out.size(), QSize(5, 3));
    QCOMPARE(out.pixel(4, 2), qRgb(250, 100, 7));
    // An odd-sized I420 frame converts with its real chroma size.
    auto yuv = rendertest::i420Frame(5, 3, 128, 128, 128);
    out = framepicture::frameToImage(yuv.frame);
    QCOMPARE(out.size(), QSize(5, 3));
    QVERIFY(qAbs(qRed(out.pixel(4, 2)) - qGreen(out.pixel(4, 2))) <= 2);
    // Short buffers, empty sizes and unknown formats give nothing.
    yuv.frame.data_size -= 1;
    QVERIFY(framepicture::frameToImage(yuv.frame).isNull());
    bgra.frame.size.width = -5;
    QVERIFY(framepicture::frameToImage(bgra.frame).isNull());
    bgra.frame.size.width = 5;
    bgra.frame.pix_fmt = static_cast<kx::engine::_KX_PIX_FMT>(77);
    QVERIFY(framepicture::frameToImage(bgra.frame).isNull());
    bgra.frame.data = nullptr;
    QVERIFY(framepicture::frameToImage(bgra.frame).isNull());
}

// ---------------------------------------------------------------------------
// Floating strip
// ---------------------------------------------------------------------------

namespace {

QMap<int, kx::engine::KXSite> sitesOf(QList<int> indices)
{
    QMap<int, kx::engine::KXSite> sites;
    for (int i : indices) {
        kx::engine::KXSite s;
        s.device_id = 7001 + i;
        s.name = "Room " + std::to_string(i);
        s.mic_muted = i == 2;
        sites.insert(i, s);
    }
    return sites;
}

} // namespace

void TestRenderWidgets::floatingSizes_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("sites");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("rows");  // y of the cells in key order (600 last)
    QTest::addColumn<int>("limit");        // the strip's maximum height, 0 for none
    QTest::addColumn<QSize>("cell");
    QTest::newRow("local and 3 sites") << true << 3 << 608 << QList<int>{144, 288, 432, 0} << 0 << QSize(256, 144);
    QTest::newRow("3 sites without local") << false << 3 << 464 << QList<int>{0, 144, 288} << 0 << QSize(256, 144);
    QTest::newRow("local only") << true << 0 << 176 << QList<int>{0} << 0 << QSize(256, 144);
    QTest::newRow("local and 3 sites fit their limit")
        << true << 3 << 608 << QList<int>{144, 288, 432, 0} << 608 << QSize(256, 144);
    // 28 + 5 x 144 + 4 = 752 do not fit in 600: the cells shrink to 113 high
    // and keep their 16:9.
    QTest::newRow("local and 4 sites over their limit")
        << true << 4 << 597 << QList<int>{113, 226, 339, 452, 0} << 600 << QSize(200, 113);
}

void TestRenderWidgets::floatingSizes()
{
    QFETCH(bool, local);
    QFETCH(int, sites);
    QFETCH(int, height);
    QFETCH(QList<int>, rows);
    QFETCH(int, limit);
    QFETCH(QSize, cell);
    CLayoutFloatingDisplayDlg dlg(vymtest::meetingModel(), nullptr, 1);
    dlg.applyScale(1.0);
    QVERIFY(!dlg.isOpenGL());
    dlg.setShowLocalCell(local);
    QList<int> keys;
    for (int i = 0; i < sites; ++i)
        keys << i;
    dlg.setSites(sitesOf(keys));
    dlg.setMaximumStripHeight(limit);
    dlg.redrawCells();
    QCOMPARE(dlg.width(), cell.width() + 4);
    QCOMPARE(dlg.height(), height);
    CLayoutSelfRenderDlg *r = dlg.getRenderWidget();
    QCOMPARE(r->size(), QSize(cell.width(), rows.size() * cell.height()));
    QCOMPARE(r->layoutSize(), QSize(cell.width(), rows.size() * cell.height()));
    const auto cells = r->videoInfoMap();
    QCOMPARE(cells.size(), rows.size());
    int i = 0;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it, ++i)
        QCOMPARE(int(it.value().rect.y()), rows.at(i));
    if (sites > 2) {
        QVERIFY(cells.value(2).isMuted);
        QCOMPARE(cells.value(1).deviceId, qint64(7002));
    }
    // Without a limit the cells take their full size again.
    dlg.setMaximumStripHeight(0);
    QCOMPARE(dlg.width(), 260);
    QCOMPARE(r->size(), QSize(256, rows.size() * 144));
}

void TestRenderWidgets::floatingDoubleClick()
{
    CLayoutFloatingDisplayDlg dlg(vymtest::meetingModel(), nullptr, 1);
    dlg.applyScale(1.0);
    dlg.setSites(sitesOf({0, 1}));
    dlg.setLocalName("Me");
    dlg.redrawCells();
    QSignalSpy spy(&dlg, &CLayoutFloatingDisplayDlg::signalMouseDoubleClick);
    QTest::mouseDClick(dlg.getRenderWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 144 + 70));
    QTest::mouseDClick(dlg.getRenderWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 70));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(1).value<qint64>(), qint64(7001));
    QCOMPARE(spy.at(1).at(1).value<qint64>(), qint64(-1));
    QCOMPARE(dlg.getRenderWidget()->videoInfoMap().value(600).siteName, QString("Me"));
}

void TestRenderWidgets::floatingPages()
{
    CLayoutFloatingDisplayDlg dlg(vymtest::meetingModel(), nullptr, 1);
    auto *prev = dlg.findChild<QPushButton *>("btnPreviousPage");
    auto *next = dlg.findChild<QPushButton *>("btnNextPage");
    auto *label = dlg.findChild<QLabel *>("LblPageInfo");
    QVERIFY(prev && next && label);
    kx::engine::KXPageInfo info;
    info.current_page = 2;
    info.pages_number = 2;
    dlg.slotOnPageInfo(info);
    // Before any mode: no paging.
    QVERIFY(label->isHidden());
    dlg.setLayoutMode(4);
    QVERIFY(!label->isHidden());
    QVERIFY(!prev->isHidden());
    QVERIFY(next->isHidden());
    QCOMPARE(label->text(), QString("2/2"));
    QVERIFY(label->alignment() & Qt::AlignRight);
    dlg.setLayoutMode(0);
    QVERIFY(label->isHidden() && prev->isHidden() && next->isHidden());

    // The user's minimise is remembered until the strip is shown again.
    QSignalSpy hidden(&dlg, &CLayoutFloatingDisplayDlg::signalWinHide);
    dlg.slotOnHideWin();
    QVERIFY(dlg.getHideFlag());
    QCOMPARE(hidden.count(), 1);
    dlg.slotOnShowWin();
    QVERIFY(!dlg.getHideFlag());
    dlg.setTopWindow();
    QVERIFY(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    dlg.setNonTopWindow();
    QVERIFY(!(dlg.windowFlags() & Qt::WindowStaysOnTopHint));
    dlg.clearAllData();
    QVERIFY(dlg.sites().isEmpty());
}

// ---------------------------------------------------------------------------
// Screenshots
// ---------------------------------------------------------------------------

void TestRenderWidgets::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
}

void TestRenderWidgets::screenshots()
{
    QFETCH(double, scale);
    CUserConfigUtils::getInstance()->setAutoHidePartyName(false);
    CUserConfigUtils::getInstance()->setSitenameFontSizeLevel(1);
    const QSize size(int(800 * scale), int(450 * scale));
    CLayoutQImageRenderDlg r;
    r.resize(size);
    r.applyScale(scale);
    r.initSiteNameStyle();
    r.setShowLocalBorder(true);

    // The gallery of three sites as the layout manager computes it.
    kx::engine::KXLayoutIndication ind;
    const char *names[] = {"Room Aurora", "Room Borealis", "Ana Lindqvist"};
    const QColor colours[] = {QColor(40, 90, 160), QColor(150, 70, 40), QColor(60, 130, 80)};
    ind.sites_size = 3;
    for (int i = 0; i < 3; ++i) {
        ind.sites[i].device_id = 7001 + i;
        ind.sites[i].name = names[i];
    }
    ind.sites[1].mic_muted = true;
    const auto area = clientlayout::calculateLayoutSize(0, size.width(), size.height());
    const auto plan = clientlayout::planLayout(0, area, ind, false);
    QMap<int, CVideoInfo> map;
    for (auto it = plan.cells.cbegin(); it != plan.cells.cend(); ++it) {
        const auto &s = ind.sites[it.key()];
        map.insert(it.key(), cell(it.key(), qint64(s.device_id), it.value(), QString::fromStdString(s.name),
                                  s.mic_muted));
    }
    r.setIndexToVideoInfoMap(map);
    r.setLayoutSize(area.width, area.height);
    r.setSpeakerIndex(2);
    r.setWaterMarkEnabled(true);
    r.setWaterMarkText("Ana Lindqvist");

    clientlayout::CClientFrameRouter router;
    RendererSink sink;
    sink.renderer = &r;
    router.setSink(clientlayout::CClientFrameRouter::Main, &sink);
    clientlayout::CClientFrameRouter::State state;
    state.callStatus = kx_app::models::enums::Connected;
    router.setState(state);
    router.setLayoutIndication(ind);
    for (int i = 0; i < 3; ++i) {
        auto f = rendertest::bgraFrameOf(rendertest::demoPicture(names[i], colours[i], 7), true, 7001 + i);
        QCOMPARE(router.route(f.frame).targets, int(clientlayout::CClientFrameRouter::Main));
    }
    QTRY_VERIFY(r.compositionCount() > 0);
    QTest::qWait(80);
    const QString suffix = scale > 1 ? "_1.5" : "_1";
    QVERIFY(!vymtest::saveScreenshot(&r, "render_image_gallery" + suffix).isEmpty());

    CLayoutFloatingDisplayDlg dlg(vymtest::meetingModel(), nullptr, 1);
    dlg.applyScale(scale);
    dlg.setShowLocalCell(true);
    dlg.setLocalName("Me");
    dlg.setLocalMuted(true);
    dlg.initSiteNameStyle();
    dlg.setSites(sitesOf({1, 2}));
    dlg.redrawCells();
    dlg.setLayoutMode(2);
    kx::engine::KXPageInfo info;
    info.current_page = 1;
    info.pages_number = 3;
    dlg.slotOnPageInfo(info);
    dlg.onReceiveImage(600, rendertest::demoPicture("Me", QColor(90, 60, 140)));
    dlg.onReceiveImage(1, rendertest::demoPicture("Room 1", colours[1]));
    dlg.onReceiveImage(2, rendertest::demoPicture("Room 2", colours[2]));
    auto *fr = static_cast<CLayoutQImageRenderDlg *>(dlg.getRenderWidget());
    QTRY_VERIFY(fr->compositionCount() > 0);
    QTest::qWait(80);
    QVERIFY(!vymtest::saveScreenshot(&dlg, "render_floating_image" + suffix).isEmpty());
    r.clearAllData();
    dlg.clearAllData();
}

QTEST_MAIN(TestRenderWidgets)
#include "tst_render_widgets.moc"
