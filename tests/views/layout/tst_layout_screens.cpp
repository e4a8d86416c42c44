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

void TstLayoutScreens::initTestCase()
{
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

QTEST_MAIN(TstLayoutScreens)
#include "tst_layout_screens.moc"
