// The OpenGL renderer on a real X server (Xvfb) with Mesa's software rasteriser.
#include <QtTest>

#include <QOpenGLContext>

#include <sys/mman.h>
#include <unistd.h>

#include "meetingfortests.h"
#include "renderfixture.h"
#include "testsupport.h"
#include "helpers/userconfigutils.h"
#include "views/video/clientlayoutgeometry.h"
#include "views/video/layoutfloatingdisplaydlg.h"
#include "views/video/layoutopenglrendercoverdlg.h"
#include "views/video/layoutopenglrenderdlg.h"
#include "views/video/renderpalette.h"
#include "views/video/renderpalette.h"

using namespace kx_app::views;
using kx::engine::KXFrame;
using kx_app::helpers::CUserConfigUtils;

namespace {

// Runs the OpenGL renderer in real windows and judges it by what it draws: synthetic frames go in,
// pixels of the GL surface are read back and compared with the expected shader colour, and
// counters tell how often it uploaded or painted. A test hands a frame to the frame store, which
// files it and notifies the renderer; the renderer fetches it through the provider callback.
// Uploading and painting need the event loop, so the tests wait before they look. Tests that
// deliver frames clear the renderer at their end, while the store and the buffers still exist.
const QColor kBackground(42, 42, 42);

// Stands in for the window coordinator's frame store.
struct FrameStore
{
    QMap<int, KXFrame> frames;
    // The lambda captures this, so the store must stay in place and outlive the renderer's calls.
    // The pointer it returns leads into the map and holds only until that entry is replaced or
    // removed; an unknown key gives null.
    CLayoutOpenGLRenderDlg::FrameProvider provider()
    {
        return [this](int key) -> const KXFrame * {
            auto it = frames.constFind(key);
            return it == frames.cend() ? nullptr : &it.value();
        };
    }
    void deliver(CLayoutOpenGLRenderDlg *r, int index, KXFrame &f)
    {
        // Filed before the renderer is told, so a fetch made inside onReceiveFrame() already finds
        // it. The key comes from the frame, not from index, and a later frame with the same key
        // replaces this one.
        frames.insert(kx::engine::kxFrameKey(f), f);
        r->onReceiveFrame(index, f);
    }
};

// A renderer filling a host window, fed from a frame store of its own.
struct RenderHost
{
    // Declared before r, whose initialiser takes its address; as the parent it also deletes r.
    // Members are destroyed in reverse, so the store goes before the renderer: clear the renderer
    // before this object leaves scope.
    QWidget host;
    CLayoutOpenGLRenderDlg *r;
    FrameStore store;
    RenderHost(const QSize &size, const QMap<int, CVideoInfo> &cells) : r(new CLayoutOpenGLRenderDlg(&host))
    {
        host.resize(size);
        r->setGeometry(QRect(QPoint(), size));
        r->setFrameProvider(store.provider());
        r->setIndexToVideoInfoMap(cells);
    }
    // False means the window was not exposed before Qt's timeout; pixels are worth reading only
    // after this succeeded.
    bool show()
    {
        host.show();
        return QTest::qWaitForWindowExposed(&host);
    }
};

// Makes one layout cell, its rect counted from the widget's top left. Callers insert it under the
// same number as index, and use device -1 for cells 600 (local camera) and 601 (shared content),
// which have no remote device.
CVideoInfo cell(int index, qint64 device, const QRectF &rect, const QString &name = QString())
{
    CVideoInfo v;
    v.index = index;
    v.deviceId = device;
    v.rect = rect;
    v.siteName = name;
    return v;
}

// Reads the GL surface alone. The cover is a widget of its own, so names and borders painted there
// cannot disturb the pixel checks.
QImage surfaceImage(CLayoutOpenGLRenderDlg *r)
{
    return r->surface()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

// A buffer whose last byte lies just before an inaccessible page: reading past
// its end crashes the test instead of passing unnoticed.
struct GuardedBuffer
{
    unsigned char *base = nullptr;
    size_t mapped = 0;
    unsigned char *data = nullptr;

    // Rounds size up to whole pages and adds one guard page. With 4096-byte pages, the 867 bytes
    // of a 33x17 frame give 2 pages, and data starts at base + 4096 - 867 = base + 3229, so byte
    // 867 is the first one of the guard page.
    explicit GuardedBuffer(size_t size)
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t pages = (size + page - 1) / page + 1;
        mapped = pages * page;
        void *p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base = static_cast<unsigned char *>(p);
        mprotect(base + (pages - 1) * page, page, PROT_NONE);
        data = base + (pages - 1) * page - size;
    }
    ~GuardedBuffer() { munmap(base, mapped); }
};

} // namespace

// QtTest runs the slots in the order declared here, each test once per row of the _data slot that
// shares its name. Each test creates its own renderer or strip, so upload counts start from zero,
// but the user configuration is one instance shared by all.
class TestRenderOpenGL : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void viewport_data();
    void viewport();
    void knownFrameReadsBack();
    void oddSizesStayInsideTheBuffer_data();
    void oddSizesStayInsideTheBuffer();
    void badFramesAreNotRead();
    void onlyChangedFramesUpload();
    void timerFollowsFrames();
    void cellOfAnotherSiteWaitsForItsFrame();
    void coverFollowsState();
    void cameraOffFace();
    void floatingStripSizes();
    void screenshots_data();
    void screenshots();
};

void TestRenderOpenGL::initTestCase()
{
    rendertest::initUserConfig();
    CUserConfigUtils::getInstance()->setAutoHidePartyName(false);
}

void TestRenderOpenGL::viewport_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRectF>("cell");
    QTest::addColumn<int>("surfaceHeight");
    QTest::addColumn<QRect>("viewport");
    // 720p at 400 wide is 225 high, which leaves 175 rows: 87 below the picture, where GL starts
    // counting, and 88 above it.
    QTest::newRow("720p in a square") << QSize(1280, 720) << QRectF(0, 0, 400, 400) << 400 << QRect(0, 87, 400, 225);
    // The cell is filled exactly, and its GL bottom edge is 480 - 300 - 180 = 0.
    QTest::newRow("lower cell counts from the bottom")
        << QSize(640, 360) << QRectF(0, 300, 320, 180) << 480 << QRect(0, 0, 320, 180);
    // 400 high makes the picture 225 wide; x is 100 + 175 / 2 = 187.5, cut to 187.
    QTest::newRow("pillarbox") << QSize(360, 640) << QRectF(100, 0, 400, 400) << 400 << QRect(187, 0, 225, 400);
}

// viewportFor() is static and works on numbers alone, so no window or GL context is needed here.
void TestRenderOpenGL::viewport()
{
    QFETCH(QSize, frame);
    QFETCH(QRectF, cell);
    QFETCH(int, surfaceHeight);
    QFETCH(QRect, viewport);
    QCOMPARE(CLayoutOpenGLRenderDlg::viewportFor(frame, cell, surfaceHeight), viewport);
}

void TestRenderOpenGL::knownFrameReadsBack()
{
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 400, 400)));
    RenderHost shown(QSize(400, 400), map);
    auto *r = shown.r;
    auto &store = shown.store;
    QVERIFY(shown.show());
    QVERIFY(r->surface()->context());

    // Top half one colour, bottom half another: also proves the picture is upright.
    const int w = 1280;
    const int h = 720;
    // Three planes in one buffer: 1280 x 720 luma bytes, then U and V of 640 x 360 each. Filling
    // the first half of each plane recolours the upper half of the picture.
    auto f = rendertest::i420Frame(w, h, 150, 100, 180);
    std::fill(f.buffer.begin(), f.buffer.begin() + static_cast<long>(w) * (h / 2), static_cast<unsigned char>(60));
    const int cw = w / 2;
    unsigned char *u = f.buffer.data() + static_cast<size_t>(w) * h;
    unsigned char *v = u + static_cast<size_t>(cw) * (h / 2);
    // The chroma planes have h / 2 = 360 rows, so their upper half is h / 4 = 180 rows.
    std::fill(u, u + static_cast<size_t>(cw) * (h / 4), static_cast<unsigned char>(200));
    std::fill(v, v + static_cast<size_t>(cw) * (h / 4), static_cast<unsigned char>(90));
    store.deliver(r, 0, f.frame);
    QTRY_VERIFY(r->uploadCount() > 0);
    // An upload alone does not prove that the picture was painted; ask for a repaint and let the
    // event loop run it.
    r->surface()->update();
    QTest::qWait(50);
    const QImage img = surfaceImage(r);
    QCOMPARE(img.size(), QSize(400, 400));
    const QColor top = rendertest::shaderColour(60, 200, 90);
    const QColor bottom = rendertest::shaderColour(150, 100, 180);
    // The viewport (0, 87, 400, 225) in GL rows is rows 88..312 from the top.
    QVERIFY(rendertest::maxChannelError(img.pixel(200, 80), kBackground) <= 2);
    // The halves meet near row 88 + 112 = 200, so row 120 lies well inside the upper one and row
    // 280 inside the lower.
    QVERIFY2(rendertest::maxChannelError(img.pixel(200, 120), top) <= 2,
             qPrintable(QColor(img.pixel(200, 120)).name() + " vs " + top.name()));
    QVERIFY2(rendertest::maxChannelError(img.pixel(200, 280), bottom) <= 2,
             qPrintable(QColor(img.pixel(200, 280)).name() + " vs " + bottom.name()));
    QVERIFY(rendertest::maxChannelError(img.pixel(200, 320), kBackground) <= 2);
    // Columns 2 and 397 show that the picture spans the whole width, with no bars at the sides.
    QVERIFY(rendertest::maxChannelError(img.pixel(2, 280), bottom) <= 2);
    QVERIFY(rendertest::maxChannelError(img.pixel(397, 280), bottom) <= 2);
    r->clearAllData();
}

void TestRenderOpenGL::oddSizesStayInsideTheBuffer_data()
{
    QTest::addColumn<QSize>("size");
    // Odd sizes round the chroma planes up: 33x17 has chroma of 17x9, and 1x1 still needs 1 + 1 +
    // 1 = 3 bytes.
    QTest::newRow("33x17") << QSize(33, 17);
    QTest::newRow("1x1") << QSize(1, 1);
    QTest::newRow("641x361") << QSize(641, 361);
    // Even size, but chroma rows of 3 bytes. With GL's default unpack alignment of 4, the second V
    // row would start a byte late and end one byte beyond the 36-byte buffer.
    QTest::newRow("6x4 (chroma width 3)") << QSize(6, 4);
}

// The frame's pixels end right at the guard page, so an upload that reads one byte too many
// crashes; the colour check then shows that the picture was also read correctly.
void TestRenderOpenGL::oddSizesStayInsideTheBuffer()
{
    QFETCH(QSize, size);
    QMap<int, CVideoInfo> map;
    map.insert(600, cell(600, -1, QRectF(0, 0, 320, 240)));
    RenderHost shown(QSize(320, 240), map);
    auto *r = shown.r;
    auto &store = shown.store;
    QVERIFY(shown.show());

    const int w = size.width();
    const int h = size.height();
    const size_t bytes = static_cast<size_t>(w) * h + 2 * static_cast<size_t>((w + 1) / 2) * ((h + 1) / 2);
    GuardedBuffer guarded(bytes);
    auto f = rendertest::i420Frame(w, h, 120, 160, 110, false);
    memcpy(guarded.data, f.buffer.data(), bytes);
    // The frame now points at the guarded copy, with data_size set to the exact byte count, so no
    // slack hides an overrun.
    f.frame.data = guarded.data;
    f.frame.data_size = static_cast<int>(bytes);
    store.deliver(r, 600, f.frame);
    QTRY_VERIFY(r->uploadCount() > 0);
    r->surface()->update();
    QTest::qWait(30);
    const QImage img = surfaceImage(r);
    const QRect vp = CLayoutOpenGLRenderDlg::viewportFor(size, QRectF(0, 0, 320, 240), 240);
    // The viewport counts rows from the bottom and the image from the top, hence the flip. The
    // picture has a single colour, so being one row off does not matter.
    const QPoint centre(vp.center().x(), 240 - vp.center().y());
    QVERIFY(rendertest::maxChannelError(img.pixel(centre), rendertest::shaderColour(120, 160, 110)) <= 2);
    // guarded was declared after shown and is unmapped first, so the renderer has to let go of the
    // frame here.
    r->clearAllData();
}

// Sends three frames whose description does not fit their buffer or the I420 layout, and expects
// no upload and an untouched background.
void TestRenderOpenGL::badFramesAreNotRead()
{
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 200, 200)));
    RenderHost shown(QSize(200, 200), map);
    auto *r = shown.r;
    auto &store = shown.store;
    QVERIFY(shown.show());

    auto shortFrame = rendertest::i420Frame(64, 36, 100, 128, 128);
    // A 64x36 I420 picture takes 2304 + 2 x 576 = 3456 bytes; this frame claims one less.
    shortFrame.frame.data_size -= 1;
    store.deliver(r, 0, shortFrame.frame);
    auto bgra = rendertest::i420Frame(64, 36, 100, 128, 128);
    bgra.frame.pix_fmt = kx::engine::KX_PIX_FMT_BGRA32;
    // The three frames share one key in the store. Without a wait between them the next would
    // replace the previous before the renderer had looked at it.
    QTest::qWait(100);
    store.deliver(r, 0, bgra.frame);
    QTest::qWait(100);
    auto huge = rendertest::i420Frame(64, 36, 100, 128, 128);
    // The luma plane alone would now take 1048576 x 36 bytes, far beyond the real buffer.
    huge.frame.size.width = 1 << 20;
    store.deliver(r, 0, huge.frame);
    QTest::qWait(100);
    // A refused frame gives no signal to wait for, so the count is read after fixed waits.
    QCOMPARE(r->uploadCount(), quint64(0));
    const QImage img = surfaceImage(r);
    QVERIFY(rendertest::maxChannelError(img.pixel(100, 100), kBackground) <= 2);
    r->clearAllData();
}

// Tells uploads from paints by their two counters: an upload belongs to a delivered frame, a paint
// may happen without one.
void TestRenderOpenGL::onlyChangedFramesUpload()
{
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 200, 200)));
    map.insert(1, cell(1, 7002, QRectF(200, 0, 200, 200)));
    RenderHost shown(QSize(400, 200), map);
    auto *r = shown.r;
    auto &store = shown.store;
    QVERIFY(shown.show());
    auto a = rendertest::i420Frame(64, 36, 100, 128, 128, true, 7001);
    auto b = rendertest::i420Frame(64, 36, 200, 128, 128, true, 7002);
    store.deliver(r, 0, a.frame);
    store.deliver(r, 1, b.frame);
    QTRY_COMPARE(r->uploadCount(), quint64(2));
    const int paints = r->paintCount();
    // Repaints without news draw from the textures and upload nothing.
    for (int i = 0; i < 3; ++i) {
        // Qt merges update() calls that are still pending, so the event loop must run between them
        // to get separate paints.
        r->surface()->update();
        QTest::qWait(20);
    }
    QVERIFY(r->paintCount() > paints);
    QCOMPARE(r->uploadCount(), quint64(2));
    // One site's new frame uploads that site only (a sub-update: same size).
    store.deliver(r, 1, b.frame);
    // b is the same frame with the same pixels as before: the delivery counts as news, not a
    // difference in content.
    QTRY_COMPARE(r->uploadCount(), quint64(3));
    // A frame for a key that is no cell here is not uploaded.
    auto c = rendertest::i420Frame(64, 36, 50, 128, 128, true, 7009);
    store.deliver(r, 7, c.frame);
    QTest::qWait(100);
    QCOMPARE(r->uploadCount(), quint64(3));
    r->clearAllData();
}

// The repaint timer starts with a frame, stops when frames cease, and starts again with the next
// one, so an idle call costs no painting.
void TestRenderOpenGL::timerFollowsFrames()
{
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 200, 200)));
    RenderHost shown(QSize(200, 200), map);
    auto *r = shown.r;
    auto &store = shown.store;
    QVERIFY(shown.show());
    // Cells alone do not start it.
    QVERIFY(!r->isTimerActive());
    auto f = rendertest::i420Frame(64, 36, 100, 128, 128);
    store.deliver(r, 0, f.frame);
    // Checked without running the event loop: onReceiveFrame() itself must start the timer.
    QVERIFY(r->isTimerActive());
    store.deliver(r, 0, f.frame);
    QVERIFY(r->isTimerActive());
    // No frames: the timer rests after one more tick.
    QTRY_VERIFY_WITH_TIMEOUT(!r->isTimerActive(), 1000);
    const int paints = r->paintCount();
    QTest::qWait(200);
    // An unchanged count over 200 ms shows that nothing else keeps painting either.
    QCOMPARE(r->paintCount(), paints);
    store.deliver(r, 0, f.frame);
    QVERIFY(r->isTimerActive());
    r->clearAllData();
    QVERIFY(!r->isTimerActive());
    // Clearing also sets the paint count back to zero, so a count taken earlier cannot be compared
    // with one taken after it.
    QCOMPARE(r->paintCount(), 0);
    // Clearing dropped the cells; the renderer needs a new map before it can serve again.
    r->setIndexToVideoInfoMap(map);
    store.deliver(r, 0, f.frame);
    QVERIFY(r->isTimerActive());
    r->clearAllData();
}

void TestRenderOpenGL::cellOfAnotherSiteWaitsForItsFrame()
{
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 200, 200)));
    RenderHost shown(QSize(200, 200), map);
    auto *r = shown.r;
    auto &store = shown.store;
    QVERIFY(shown.show());
    // A square picture fills the square cell, so the centre pixel shows the picture or, without
    // one, the background.
    auto a = rendertest::i420Frame(64, 64, 200, 128, 128, true, 7001);
    store.deliver(r, 0, a.frame);
    QTRY_VERIFY(r->uploadCount() > 0);
    r->surface()->update();
    QTest::qWait(30);
    QVERIFY(rendertest::maxChannelError(surfaceImage(r).pixel(100, 100), rendertest::shaderColour(200, 128, 128)) <= 2);
    // The engine now puts another device at index 0: its cell shows nothing of
    // the previous site until the new site's first frame.
    map.insert(0, cell(0, 7005, QRectF(0, 0, 200, 200)));
    // The key is still 0 and the store still holds the frame of 7001; only the device id tells
    // that this picture no longer belongs in the cell.
    r->setIndexToVideoInfoMap(map);
    QTest::qWait(50);
    QVERIFY(rendertest::maxChannelError(surfaceImage(r).pixel(100, 100), kBackground) <= 2);
    r->clearAllData();
}

// Follows state from the renderer to its cover: cells, speaker, watermark and size. No frame
// provider is set, as no frames are delivered.
void TestRenderOpenGL::coverFollowsState()
{
    QWidget host;
    host.resize(300, 200);
    auto *r = new CLayoutOpenGLRenderDlg(&host);
    r->setGeometry(0, 0, 300, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(r->cover()->size(), QSize(300, 200));
    QMap<int, CVideoInfo> map;
    map.insert(0, cell(0, 7001, QRectF(0, 0, 150, 200), "A"));
    r->setIndexToVideoInfoMap(map);
    QTRY_COMPARE(r->cover()->cells().size(), 1);
    // Set after the map, because a new map resets the speaker index to -1.
    r->setSpeakerIndex(0);
    QTRY_COMPARE(r->cover()->style().speakerIndex, 0);
    r->setWaterMarkText("Mark");
    // Text and switch are separate: the text must reach the cover even while the watermark is off.
    r->setWaterMarkEnabled(false);
    QTRY_COMPARE(r->cover()->style().watermarkText, QString("Mark"));
    QVERIFY(!r->cover()->style().watermarkEnabled);
    host.resize(500, 300);
    // No layout manages the renderer, so resizing the host does not resize it; surface and cover
    // must both follow this call.
    r->setGeometry(0, 0, 500, 300);
    QTRY_COMPARE(r->surface()->size(), QSize(500, 300));
    QTRY_COMPARE(r->cover()->size(), QSize(500, 300));
    r->clearAllData();
    QTRY_VERIFY(r->cover()->cells().isEmpty());
}

// A stopped camera: the surface drops the cell's last frame and the cover
// paints the camera-off face over it; a frame after the camera is on again shows.
void TestRenderOpenGL::cameraOffFace()
{
    QMap<int, CVideoInfo> map;
    map.insert(600, cell(600, -1, QRectF(0, 0, 320, 180), "Me"));
    RenderHost shown(QSize(320, 180), map);
    auto *r = shown.r;
    auto &store = shown.store;
    QVERIFY(shown.show());
    auto f = rendertest::i420Frame(64, 36, 200, 128, 128, false);
    store.deliver(r, 600, f.frame);
    QTRY_VERIFY(r->uploadCount() > 0);
    r->surface()->update();
    QTest::qWait(50);
    QVERIFY(rendertest::maxChannelError(surfaceImage(r).pixel(160, 90), rendertest::shaderColour(200, 128, 128)) <= 2);

    r->setCellVideoOff(600, true);
    QTRY_VERIFY(r->cover()->style().videoOffCells.contains(600));
    r->surface()->update();
    QTRY_VERIFY(rendertest::maxChannelError(surfaceImage(r).pixel(160, 90), kBackground) <= 2);
    // Grabs the cover by itself, so the ink counted below cannot come from the video surface.
    const QImage cover = r->cover()->grab().toImage();
    // Counts pixels within 24 per channel of the ink colour, which leaves room for softened edges.
    // More than 40 of the 57600 pixels is a low bar: it proves that a face was drawn, not how it
    // looks.
    int ink = 0;
    for (int y = 0; y < cover.height(); ++y)
        for (int x = 0; x < cover.width(); ++x)
            ink += rendertest::maxChannelError(cover.pixel(x, y), renderpalette::videoOffInk()) <= 24 ? 1 : 0;
    QVERIFY2(ink > 40, qPrintable(QString::number(ink)));
    QVERIFY(!vymtest::saveScreenshot(&shown.host, "render_opengl_camera_off_face").isEmpty());

    r->setCellVideoOff(600, false);
    QTRY_VERIFY(!r->cover()->style().videoOffCells.contains(600));
    // A different colour from the first frame, so the old picture cannot pass for the new one.
    auto g = rendertest::i420Frame(64, 36, 60, 200, 90, false);
    store.deliver(r, 600, g.frame);
    r->surface()->update();
    QTRY_VERIFY(rendertest::maxChannelError(surfaceImage(r).pixel(160, 90), rendertest::shaderColour(60, 200, 90)) <= 2);
    r->clearAllData();
}

// Checks the strip's outer size with three sites and the local cell, four cells in all.
void TestRenderOpenGL::floatingStripSizes()
{
    CLayoutFloatingDisplayDlg dlg(vymtest::meetingModel(), nullptr, 2);
    // The last constructor argument, 2, selects the OpenGL renderer.
    QVERIFY(dlg.isOpenGL());
    dlg.applyScale(1.0);
    QMap<int, kx::engine::KXSite> sites;
    for (int i = 0; i < 3; ++i) {
        kx::engine::KXSite s;
        s.device_id = 7001 + i;
        s.name = "Room";
        sites.insert(i, s);
    }
    dlg.setSites(sites);
    dlg.redrawCells();
    // 28 above the cells, 4 x 144 = 576 for them and 2 more make 606.
    QCOMPARE(dlg.height(), 606);
    QCOMPARE(dlg.getRenderWidget()->size(), QSize(256, 576));
    dlg.applyScale(1.5);
    QCOMPARE(dlg.width(), 390);
    // At 1.5 the 28 becomes 42 and a cell 216 high, while the 2 stays: 42 + 864 + 2 = 908. The new
    // scale applies without another redrawCells().
    QCOMPARE(dlg.height(), 42 + 4 * 216 + 2);
}

void TestRenderOpenGL::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
}

// Builds a full scene with the real layout code and saves it for viewing; the checks only prove
// that all four frames were uploaded and a file was written.
void TestRenderOpenGL::screenshots()
{
    QFETCH(double, scale);
    CUserConfigUtils::getInstance()->setSitenameFontSizeLevel(1);
    const QSize size(int(800 * scale), int(450 * scale));
    QWidget host;
    host.resize(size);
    auto *r = new CLayoutOpenGLRenderDlg(&host);
    r->setGeometry(QRect(QPoint(0, 0), size));
    FrameStore store;
    r->setFrameProvider(store.provider());
    r->applyScale(scale);
    r->initSiteNameStyle();
    r->setShowLocalBorder(true);

    // Preferred content: the shared screen above the local camera and two sites.
    kx::engine::KXLayoutIndication ind;
    ind.sites_size = 2;
    const char *names[] = {"Room Aurora", "Room Borealis"};
    for (int i = 0; i < 2; ++i) {
        ind.sites[i].device_id = 7001 + i;
        ind.sites[i].name = names[i];
    }
    const auto area = clientlayout::calculateLayoutSize(3, size.width(), size.height());
    const auto plan = clientlayout::planLayout(3, area, ind, false);
    QMap<int, CVideoInfo> map;
    for (auto it = plan.cells.cbegin(); it != plan.cells.cend(); ++it) {
        QString name;
        qint64 device = -1;
        // Keys 600 and 601 must be taken out first: the last branch uses the key as an index into
        // ind.sites, which has two entries here.
        if (it.key() == 601)
            name = "Room Aurora";
        else if (it.key() == 600)
            name = "Me";
        else {
            name = QString::fromStdString(ind.sites[it.key()].name);
            device = qint64(ind.sites[it.key()].device_id);
        }
        map.insert(it.key(), cell(it.key(), device, it.value(), name));
    }
    r->setIndexToVideoInfoMap(map);
    r->setSpeakerIndex(1);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    auto content = rendertest::i420FrameOf(rendertest::demoPicture("Shared screen", QColor(70, 70, 110), 3,
                                                                   QSize(1280, 720)));
    // Set before delivery, since the store derives its key from the frame.
    content.frame.stream_type = kx::engine::KX_STREAM_CONTENT;
    auto local = rendertest::i420FrameOf(rendertest::demoPicture("Me", QColor(90, 60, 140)), false);
    auto s0 = rendertest::i420FrameOf(rendertest::demoPicture(names[0], QColor(40, 90, 160)), true, 7001);
    auto s1 = rendertest::i420FrameOf(rendertest::demoPicture(names[1], QColor(150, 70, 40)), true, 7002);
    store.deliver(r, 601, content.frame);
    store.deliver(r, 600, local.frame);
    store.deliver(r, 0, s0.frame);
    store.deliver(r, 1, s1.frame);
    // One upload for each of the four cells; a missing one would leave its cell blank in the
    // picture.
    QTRY_COMPARE(r->uploadCount(), quint64(4));
    QTest::qWait(80);
    // Keeps the two scales from overwriting each other's file.
    const QString suffix = scale > 1 ? "_1.5" : "_1";
    QVERIFY(!vymtest::saveScreenshot(&host, "render_opengl_preferred_content" + suffix).isEmpty());
    r->clearAllData();
}

// Supplies main(). The moc file is included after it because the Q_OBJECT class is defined in this
// source file, not in a header.
QTEST_MAIN(TestRenderOpenGL)
#include "tst_render_opengl.moc"
