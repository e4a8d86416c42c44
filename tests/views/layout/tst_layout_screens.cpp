// Pictures of the engine-drawn layout on an X server: the stand-in engine
// paints its moving pattern with each site's name into the native cells, the
// covers, bars and floating strip lie above them. Each layout at scale 1 and 1.5.
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "tests/views/layout/layoutfixture.h"
#include "views/incall/nativecell/layoutfloatingcellsdlg.h"

using namespace layouttest;
using namespace kx_app::views;
namespace modes = kx_app::models::enums;

class TstLayoutScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void layouts_data();
    void layouts();
    void everyWindowPaintedNothingStale();
    void newSpeakerStripInside_data();
    void newSpeakerStripInside();

private:
    void shoot(Host &host, const QString &name)
    {
        // Let the engine's drawing thread paint a few frames first.
        QTest::qWait(400);
        QScreen *screen = QGuiApplication::primaryScreen();
        QPixmap pix = screen->grabWindow(0, 0, 0, 1920, 1080);
        const QString path = vymtest::screenshotDir() + "/" + name + ".png";
        QVERIFY(pix.save(path));
        // The cells show the engine's picture, not the dark cell background.
        CLayoutCellDlg *cell = cellOfSite(host.manager, 0);
        QVERIFY(cell && cell->isVisible());
        const QImage img = pix.toImage();
        const QPoint probe = cell->pos() + QPoint(cell->width() / 2, cell->height() / 4);
        const QColor seen = img.pixelColor(probe);
        QVERIFY2(seen != QColor(0x1c, 0x1e, 0x20) && seen != QColor(Qt::black), qPrintable(name + " " + seen.name()));
    }
};

namespace {

// Leaves the meeting however the test ends: the next row joins again.
struct LeaveAtEnd {
    ~LeaveAtEnd() { endCall(); }
};

// A pixel of the engine's colour bars: every channel 0 or 192, not black.
bool barPixel(QRgb c)
{
    auto level = [](int v) { return v < 8 ? 0 : (qAbs(v - 192) < 8 ? 1 : -1); };
    const int r = level(qRed(c)), g = level(qGreen(c)), b = level(qBlue(c));
    return r >= 0 && g >= 0 && b >= 0 && r + g + b > 0;
}

struct PaintCheck {
    QStringList faults;
    QImage image;
};

// Every visible engine-painted window shows the bars in its picture part; no
// bars anywhere else on the screen (nothing left from an earlier layout, no
// bars past a window's edge). The floating strip (the self view) stands over
// the cells where it is put: what it covers of a cell is not read.
PaintCheck checkPainting(const QList<QWidget *> &painted, const QString &name, const QRect &floating = {})
{
    PaintCheck out;
    QTest::qWait(500);
    out.image = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1920, 1080).toImage();
    out.image.save(vymtest::screenshotDir() + "/" + name + ".png");
    QList<QRect> areas;
    for (QWidget *w : painted) {
        if (!w || !w->isVisible())
            continue;
        const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
        areas << r;
        const QRect over = floating.contains(r) ? QRect() : floating;
        int bars = 0, total = 0;
        for (int y = r.top() + 4; y < r.top() + r.height() * 2 / 3 - 4; y += 6)
            for (int x = r.left() + 4; x < r.right() - 4; x += 6) {
                if (!out.image.rect().contains(x, y) || over.contains(x, y))
                    continue;
                ++total;
                bars += barPixel(out.image.pixel(x, y)) ? 1 : 0;
            }
        if (total == 0 || bars * 2 < total)
            out.faults << QStringLiteral("%1: window %2,%3 %4x%5 not painted (%6 of %7)")
                              .arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(bars).arg(total);
    }
    int stray = 0;
    QPoint first;
    for (int y = 0; y < out.image.height(); y += 5)
        for (int x = 0; x < out.image.width(); x += 5) {
            bool inside = false;
            for (const QRect &r : areas)
                inside = inside || r.contains(x, y);
            if (!inside && barPixel(out.image.pixel(x, y)) && stray++ == 0)
                first = QPoint(x, y);
        }
    if (stray) {
        QStringList rects;
        for (const QRect &r : areas)
            rects << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        out.faults << QStringLiteral("%1: %2 bar pixels outside the painted windows, first at %3,%4 (windows: %5)")
                          .arg(name).arg(stray).arg(first.x()).arg(first.y()).arg(rects.join("; "));
    }
    return out;
}

QRect floatingOver(CLayoutPeopleSettingDlg *m)
{
    const QWidget *f = m->floatingCells();
    return f && f->isVisible() ? f->geometry() : QRect();
}

QList<QWidget *> paintedWindows(CLayoutPeopleSettingDlg *m)
{
    QList<QWidget *> out;
    const auto &li = m->layoutIndication();
    for (unsigned i = 0; i < li.sites_size; ++i)
        if (CLayoutCellDlg *c = m->cellForWindow(li.sites[i].window))
            out << c;
    out << m->localCell();
    if (m->contentCell())
        out << m->contentCell();
    return out;
}

} // namespace

void TstLayoutScreens::initTestCase()
{
    QFile::remove(vymtest::screenshotDir() + "/floating-geometry-engine-drawn.txt");
    initStores("[Config]\nRenderMode=sdk\n");
    QVERIFY(startEngineSignedIn());
}

void TstLayoutScreens::cleanupTestCase() { QVERIFY(endCall()); }

void TstLayoutScreens::layouts_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
}

void TstLayoutScreens::layouts()
{
    QFETCH(double, scale);
    const QString suffix = scale > 1.2 ? "_x15" : "_x1";
    Host host(QPoint(0, 0), scale, QSize(1600, 900));
    QVERIFY(joinDemo("1000003")); // nine sites
    CLayoutPeopleSettingDlg *m = host.manager;
    QVERIFY(QTest::qWaitFor([&] { return m->layoutIndication().sites_size == 9; }, 5000));

    m->slotOnChangeLayoutMode(modes::GALLERY_MODE);
    QVERIFY(QTest::qWaitFor([&] { return m->currentShownLayoutMode() == 0; }, 5000));
    QCOMPARE(kxsim_inject("speaker", "index=4"), 0);
    m->showToolbar();
    shoot(host, "layout_gallery" + suffix);

    m->slotOnChangeLayoutMode(modes::TRADITIONAL_SPEAKER_MODE);
    QVERIFY(QTest::qWaitFor([&] { return m->currentShownLayoutMode() == 1; }, 5000));
    m->showToolbar();
    shoot(host, "layout_speaker" + suffix);

    m->slotOnChangeLayoutMode(modes::NEW_SPEAKER_MODE);
    QVERIFY(QTest::qWaitFor([&] { return m->currentShownLayoutMode() == 2; }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return m->floatingCells()->remoteCells().size() == 4; }, 5000));
    m->floatingCells()->move(1600 - m->floatingCells()->width() - 20, 60);
    shoot(host, "layout_newspeaker" + suffix);

    m->slotOnChangeAudioMode();
    QTest::qWait(300);
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen->grabWindow(0, 0, 0, 1920, 1080)
                .save(vymtest::screenshotDir() + "/layout_audioonly" + suffix + ".png"));
    m->slotOnExitAudioMode();
    QVERIFY(endCall());
}

// The engine paints every window it was handed (sites, the local picture,
// received content) and nothing else: after a mode change, a resize and the
// start and end of received content, no bars stay where a cell was.
void TstLayoutScreens::everyWindowPaintedNothingStale()
{
    Host host(QPoint(0, 0), 1.0, QSize(1600, 900));
    QVERIFY(joinDemo("1000003")); // nine sites
    CLayoutPeopleSettingDlg *m = host.manager;
    QVERIFY(QTest::qWaitFor([&] { return m->layoutIndication().sites_size == 9; }, 5000));
    QStringList faults;

    m->slotOnChangeLayoutMode(modes::GALLERY_MODE);
    QVERIFY(QTest::qWaitFor([&] { return m->currentShownLayoutMode() == 0; }, 5000));
    faults << checkPainting(paintedWindows(m), "layout_paint_1_gallery", floatingOver(m)).faults;

    // Mode change: the big speaker cell and the strip.
    m->slotOnChangeLayoutMode(modes::TRADITIONAL_SPEAKER_MODE);
    QVERIFY(QTest::qWaitFor([&] { return m->currentShownLayoutMode() == 1; }, 5000));
    faults << checkPainting(paintedWindows(m), "layout_paint_2_speaker", floatingOver(m)).faults;

    // Back to the gallery and a smaller window: every cell shrinks and moves.
    m->slotOnChangeLayoutMode(modes::GALLERY_MODE);
    QVERIFY(QTest::qWaitFor([&] { return m->currentShownLayoutMode() == 0; }, 5000));
    const QRect smaller(0, 0, 1000 + 4, 560 + 42);
    host.window.setGeometry(smaller);
    m->onParentResized(smaller);
    faults << checkPainting(paintedWindows(m), "layout_paint_3_resized", floatingOver(m)).faults;

    // Received content: its cell is painted too, and cleared when it ends.
    QCOMPARE(kxsim_inject("remoteContentStart", ""), 0);
    QVERIFY(QTest::qWaitFor([&] { return m->contentCell() && m->contentCell()->isVisible(); }, 8000));
    faults << checkPainting(paintedWindows(m), "layout_paint_4_content", floatingOver(m)).faults;
    QCOMPARE(kxsim_inject("remoteContentStop", ""), 0);
    QVERIFY(QTest::qWaitFor([&] { return !m->contentCell()->isVisible(); }, 8000));
    QVERIFY(QTest::qWaitFor([&] { return m->layoutIndication().sites_size == 9 && m->currentShownLayoutMode() == 0; },
                            8000));
    QList<QWidget *> after = paintedWindows(m);
    after.removeAll(m->contentCell());
    faults << checkPainting(after, "layout_paint_5_content_ended", floatingOver(m)).faults;

    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    QVERIFY(endCall());
}

void TstLayoutScreens::newSpeakerStripInside_data()
{
    // The in-call window's size at each scale; at scale 1 where it stands
    // centred on a 1600 x 900 screen (the strip, 50 px below the video's top,
    // would end 70 px past the window), at scale 1.5 taller than the screen.
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("window");
    QTest::newRow("1.0") << 1.0 << QRect(160, 70, 1280, 760);
    QTest::newRow("1.2") << 1.2 << QRect(32, 84, 1536, 912);
    QTest::newRow("1.5") << 1.5 << QRect(0, 0, 1920, 1140);
}

// The new-speaker strip (the local cell and four sites) lies inside the in-call
// window and the screen with every row whole: placed below the window's top
// it would reach past the window's bottom, and at scale 1.5 it is taller than
// the screen itself. Each step goes into the engine-drawn geometry table.
void TstLayoutScreens::newSpeakerStripInside()
{
    QFETCH(double, scale);
    QFETCH(QRect, window);
    Host host(window.topLeft(), scale, window.size() - QSize(4, 42));
    const LeaveAtEnd leave;
    QVERIFY(joinDemo("1000003")); // nine sites
    CLayoutPeopleSettingDlg *m = host.manager;
    QVERIFY(QTest::qWaitFor([&] { return m->layoutIndication().sites_size == 9; }, 20000));
    CLayoutFloatingCellsDlg *f = m->floatingCells();
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect bounds = host.window.geometry() & screen->availableGeometry();
    QString why;
    auto inside = [&](const char *step) {
        QList<QWidget *> parts{f};
        if (f->localCell())
            parts << f->localCell();
        for (CLayoutCellDlg *c : f->remoteCells())
            parts << c;
        why = QStringLiteral("%1: strip %2,%3 %4x%5 in %6,%7 %8x%9, %10 sites")
                  .arg(step).arg(f->x()).arg(f->y()).arg(f->width()).arg(f->height())
                  .arg(bounds.x()).arg(bounds.y()).arg(bounds.width()).arg(bounds.height())
                  .arg(f->remoteCells().size());
        if (!f->isVisible() || f->remoteCells().size() != 4 || !f->localCell())
            return false;
        for (QWidget *w : parts)
            if (!bounds.contains(QRect(w->pos(), w->size())) || !w->isVisible())
                return false;
        // Every row whole in the strip, in the shape of a cell.
        if (f->height() < f->titleBarHeight() + 5 * f->cellHeight() - 1
            || qAbs(f->cellWidth() * 9 - f->cellHeight() * 16) > 16)
            return false;
        geometryRow("floating-geometry-engine-drawn.txt", "new-speaker strip", f->scale(), step,
                    host.window.geometry(), f->geometry());
        return true;
    };
    // The strip takes its screen's scale as it shows: the row's scale again.
    auto showStrip = [&] {
        m->slotOnChangeLayoutMode(modes::NEW_SPEAKER_MODE);
        QVERIFY(QTest::qWaitFor([&] { return m->currentShownLayoutMode() == 2; }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return f->isVisible() && f->remoteCells().size() == 4; }, 20000));
        m->updateScale(scale);
    };
    showStrip();
    QVERIFY2(QTest::qWaitFor([&] { return inside("placed"); }, 20000), qPrintable(why));
    // Cells keep the scale's size wherever all rows fit into the strip's room
    // (the video area off the bands of the title bar and the toolbar).
    if (f->titleBarHeight() + 5 * int(144 * f->scale()) <= f->roomHeight())
        QCOMPARE(f->cellHeight(), int(144 * f->scale()));
    QVERIFY(QGuiApplication::primaryScreen()
                ->grabWindow(0)
                .save(vymtest::screenshotDir() + QString("/layout_newspeaker_strip_x%1.png").arg(scale)));
    // Fewer sites and back: the strip shrinks and grows again, still inside.
    m->slotOnChangeLayoutMode(modes::GALLERY_MODE);
    QVERIFY(QTest::qWaitFor([&] { return m->currentShownLayoutMode() == 0; }, 20000));
    showStrip();
    QVERIFY2(QTest::qWaitFor([&] { return inside("shown again"); }, 20000), qPrintable(why));
    // The window moves to a screen of another scale and back.
    const double other = scale == 1.0 ? 1.5 : 1.0;
    m->updateScale(other);
    QVERIFY2(QTest::qWaitFor([&] { return inside("rescaled"); }, 20000), qPrintable(why));
    m->updateScale(scale);
    QVERIFY2(QTest::qWaitFor([&] { return inside("scale back"); }, 20000), qPrintable(why));
    QVERIFY(endCall());
}

QTEST_MAIN(TstLayoutScreens)
#include "tst_layout_screens.moc"
