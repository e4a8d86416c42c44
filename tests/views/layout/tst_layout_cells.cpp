// Native cell covers and the floating strip on their own: names, icons, sizes
// by font level and scale, elision, auto-hidden name bars, strip height and
// page controls.
#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include "engine/kxsdkmanager.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "meetingfortests.h"
#include "testsupport.h"
#include "views/incall/nativecell/layoutcelldlg.h"
#include "views/incall/nativecell/layoutcellcoverdlg.h"
#include "views/incall/nativecell/layoutcoverdlg.h"
#include "views/incall/nativecell/layoutfloatingcellsdlg.h"

using kx_app::helpers::CUserConfigUtils;
using namespace kx_app::views;

class TstLayoutCells : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void contentCellNamesTheSharer();
    void sizesByLevelAndScale_data();
    void sizesByLevelAndScale();
    void longNameIsElided();
    void autoHideNameBar();
    void coverGoesWithItsCell();
    void videoWindowLeavesTheCoverVisible();
    void stoppedCameraShowsItsFace();
    void stripHeight();
    void stripFitsItsRoom_data();
    void stripFitsItsRoom();
    void stripPageControls_data();
    void stripPageControls();
    void stripMinimiseSticks();
    void watermarkRepaintsOnChangeOnly();
};

void TstLayoutCells::initTestCase()
{
    QDir().mkpath(vymtest::testRoot() + "/program");
    CUserConfigUtils::initInstance(QFile::encodeName(vymtest::testRoot() + "/program/TalveskVym").constData());
}

void TstLayoutCells::contentCellNamesTheSharer()
{
    CLayoutCellDlg cell;
    cell.setCellType(CLayoutCellCoverDlg::ContentCell);
    cell.setSiteName("Ann");
    QCOMPARE(cell.getSiteName(), QStringLiteral("Ann's Screen Sharing"));
    QVERIFY(cell.cover()->isMuted()); // the content-sender icon shows without a mute
    QVERIFY(!cell.cover()->statusIcon()->isHidden());
    QVERIFY(cell.cover()->statusIcon()->styleSheet().contains("icon_content_sender.svg"));
}

void TstLayoutCells::sizesByLevelAndScale_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("font");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("bar");
    QTest::newRow("level 2, 1.5") << 2 << 1.5 << 0 << 30 << 36 << 48;
    QTest::newRow("level 2, 1.5, content") << 2 << 1.5 << 1 << 30 << 42 << 54;
    QTest::newRow("level 1, 1") << 1 << 1.0 << 0 << 16 << 20 << 28;
    QTest::newRow("level 0, 1") << 0 << 1.0 << 2 << 12 << 16 << 24;
}

void TstLayoutCells::sizesByLevelAndScale()
{
    QFETCH(int, level);
    QFETCH(double, scale);
    QFETCH(int, type);
    QFETCH(int, font);
    QFETCH(int, icon);
    QFETCH(int, bar);
    CUserConfigUtils::getInstance()->setSitenameFontSizeLevel(level);
    CLayoutCellCoverDlg cover;
    cover.setCellType(type);
    cover.setCoverScale(scale);
    cover.setSiteName(QStringLiteral("Ann"));
    QCOMPARE(cover.siteNameLabel()->font().pixelSize(), font);
    QCOMPARE(cover.statusIcon()->width(), icon);
    QCOMPARE(cover.titlebar()->height(), bar);
    CUserConfigUtils::getInstance()->setSitenameFontSizeLevel(0);
}

void TstLayoutCells::longNameIsElided()
{
    CLayoutCellCoverDlg cover;
    cover.setFixedSize(200, 120);
    cover.setSiteName(QString(60, QLatin1Char('W')));
    QVERIFY(cover.siteNameLabel()->text().endsWith(QChar(0x2026)));
    QCOMPARE(cover.titlebar()->width(), 200 - 2 * 4); // the inner width, inside the 4 px edge
    cover.setSiteName(QStringLiteral("Bo"));
    QCOMPARE(cover.siteNameLabel()->text(), QStringLiteral("Bo"));
    QVERIFY(cover.titlebar()->width() < 200);
}

void TstLayoutCells::autoHideNameBar()
{
    CLayoutCellDlg cell;
    cell.resize(320, 180);
    cell.setSiteName("Room");
    cell.show();
    QVERIFY(cell.cover()->titlebar()->isVisible());
    cell.setAutoHideTitlebar(true);
    QVERIFY(!cell.cover()->titlebar()->isVisible());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(cell.cover(), &enter);
    QVERIFY(cell.cover()->titlebar()->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(cell.cover(), &leave);
    QVERIFY(!cell.cover()->titlebar()->isVisible());
    // The pointer over the picture is over the cell, not the clipped cover.
    QApplication::sendEvent(&cell, &enter);
    QVERIFY(cell.cover()->titlebar()->isVisible());
    QApplication::sendEvent(&cell, &leave);
    QVERIFY(!cell.cover()->titlebar()->isVisible());
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 50), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&cell, &move);
    QVERIFY(cell.cover()->titlebar()->isVisible());
    QApplication::sendEvent(&cell, &leave);
    // The local cell keeps its bar while muted.
    CLayoutCellDlg local;
    local.setCellType(CLayoutCellCoverDlg::LocalCell);
    local.setSiteName("Me");
    local.show();
    local.setAutoHideTitlebar(true);
    local.setIsMuted(true);
    QVERIFY(local.cover()->titlebar()->isVisible());
    QApplication::sendEvent(local.cover(), &leave);
    QVERIFY(local.cover()->titlebar()->isVisible());

    // With a window system: the real pointer over the engine's picture shows
    // the bar, over the bar keeps it, and outside the cell hides it again.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    CLayoutCellDlg shown;
    shown.setSiteName("Room");
    shown.resizeAndMoveTo(QSize(320, 180), 100, 100);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QVERIFY(shown.getVideoWinId());
    shown.setAutoHideTitlebar(true);
    QCursor::setPos(900, 900);
    QTRY_VERIFY(!shown.cover()->titlebar()->isVisible());
    QCursor::setPos(260, 160);
    QTRY_VERIFY(shown.cover()->titlebar()->isVisible());
    QCursor::setPos(110, 270);  // on the bar at the lower left
    QTest::qWait(100);
    QVERIFY(shown.cover()->titlebar()->isVisible());
    QCursor::setPos(900, 900);
    QTRY_VERIFY(!shown.cover()->titlebar()->isVisible());
}

void TstLayoutCells::coverGoesWithItsCell()
{
    QPointer<CLayoutCellCoverDlg> cover;
    {
        CLayoutCellDlg cell;
        cover = cell.cover();
        QCOMPARE(cover->parentWidget(), static_cast<QWidget *>(&cell));
        QVERIFY(!cover->isWindow());
    }
    QVERIFY(cover.isNull());
    // An owner for the cells' covers leaves each cover in its cell.
    CLayoutCoverDlg owner;
    {
        CLayoutCellDlg cell;
        cell.setCoverParent(&owner);
        cover = cell.cover();
        QCOMPARE(cover->parentWidget(), static_cast<QWidget *>(&cell));
    }
    QVERIFY(cover.isNull());
}

// The engine paints over everything its window covers: the window is shaped
// around the name bar and border, which the cell paints, at every size.
void TstLayoutCells::videoWindowLeavesTheCoverVisible()
{
    CLayoutCellDlg cell;
    cell.resizeAndMoveTo(QSize(400, 300), 0, 0);
    cell.setSiteName("Room Aurora");
    cell.show();
    QVERIFY(cell.getVideoWinId());
    QWindow *video = cell.videoWindow();
    QVERIFY(video);
    QCOMPARE(cell.cover()->geometry(), cell.rect());
    QCOMPARE(video->geometry(), cell.rect());
    QWidget *bar = cell.cover()->titlebar();
    QTRY_VERIFY(bar->isVisible());
    // The bar settles its size once its layout has run.
    QTRY_COMPARE(cell.cover()->visibleShape(), QRegion(QRect(bar->mapTo(&cell, QPoint()), bar->size())));
    const QRect barRect(bar->mapTo(&cell, QPoint()), bar->size());
    QCOMPARE(video->mask(), QRegion(cell.rect()).subtracted(barRect));
    // The cell paints nothing under the picture, but the bar stands on the
    // cell's own background.
    const QColor under = cell.grab().toImage().pixelColor(barRect.topLeft() + QPoint(1, 1));
    QVERIFY2(qAbs(under.red() - 0x1c) <= 3 && qAbs(under.green() - 0x1e) <= 3 && qAbs(under.blue() - 0x20) <= 3,
             qPrintable(under.name()));

    cell.setBorderColor("#ffae00");
    QVERIFY(!video->mask().contains(QPoint(0, 0)));
    QVERIFY(!video->mask().contains(QPoint(399, 150)));
    QVERIFY(!video->mask().contains(barRect.center()));
    QVERIFY(video->mask().contains(QPoint(200, 150)));

    cell.resizeAndMoveTo(QSize(640, 360), 10, 10);
    QCOMPARE(video->geometry(), cell.rect());
    QCOMPARE(cell.cover()->geometry(), cell.rect());
    QVERIFY(!video->mask().contains(QPoint(639, 180)));
    QVERIFY(video->mask().contains(QPoint(320, 180)));
    QVERIFY(video->mask().contains(QPoint(399, 150)));

    // Nothing of the cover shows: the whole window is the engine's.
    cell.setBorderColor(QString());
    cell.setSiteName("");
    cell.setAutoHideTitlebar(true);
    QTRY_VERIFY(video->mask().isEmpty());

    // A movement over the cover is reported once, not again by the cell below.
    QSignalSpy moves(&cell, &CLayoutCellDlg::sigMouseMove);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(cell.cover(), &move);
    QCOMPARE(moves.count(), 1);
}

// The engine-drawn self view with the camera stopped: the engine's window
// (whose last picture would stay, frozen) is taken away and the cell shows
// the camera-off face under its name bar; the window comes back with the camera.
void TstLayoutCells::stoppedCameraShowsItsFace()
{
    CLayoutCellDlg cell;
    cell.resizeAndMoveTo(QSize(320, 180), 0, 0);
    cell.setSiteName("Me");
    cell.show();
    QVERIFY(cell.getVideoWinId());
    QWindow *video = cell.videoWindow();
    QTRY_VERIFY(video->isVisible());
    cell.setVideoOff(true);
    QVERIFY(cell.isVideoOff());
    QVERIFY(!video->isVisible());
    const QImage face = cell.grab().toImage();
    int ink = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
            const QColor c = face.pixelColor(x, y);
            ink += qAbs(c.red() - 0xb4) <= 24 && qAbs(c.green() - 0xb8) <= 24 && qAbs(c.blue() - 0xbf) <= 24 ? 1 : 0;
        }
    QVERIFY2(ink > 40, qPrintable(QString::number(ink)));
    vymtest::saveScreenshot(&cell, "layout_cell_camera_off");
    cell.setVideoOff(false);
    QVERIFY(video->isVisible());

    // A cell whose engine window is made while the camera is off keeps it away.
    CLayoutCellDlg later;
    later.setVideoOff(true);
    later.resizeAndMoveTo(QSize(320, 180), 0, 0);
    later.show();
    QVERIFY(later.getVideoWinId());
    QVERIFY(!later.videoWindow()->isVisible());
}

void TstLayoutCells::stripHeight()
{
    CLayoutFloatingCellsDlg strip(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    strip.applyScale(1.0);
    strip.setFixedHeight(300);
    strip.show();
    strip.applyScale(1.0); // the screen's scale may differ: the test fixes it
    strip.hide();
    strip.setMinimumHeight(0);
    strip.setMaximumHeight(QWIDGETSIZE_MAX);
    strip.resize(260, 300);
    strip.show();
    // Shown at a height other than its rows': it takes the rows' height,
    // not a unit less (the last cell would hang out of its frame).
    QCOMPARE(strip.height(), 28 + 144);
    std::vector<CLayoutCellDlg *> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back(new CLayoutCellDlg);
    CLayoutCellDlg local;
    strip.setLocalVideoCell(&local);
    strip.setRemoteVideoCells(cells);
    QCOMPARE(strip.height(), 28 + 5 * 144);
    QCOMPARE(strip.width(), 260);
    QCOMPARE(cells[3]->pos(), strip.pos() + QPoint(2, 28 + 4 * 144));
    QVERIFY(strip.containsCell(cells[1]));
    QVERIFY(strip.containsCell(&local));
    strip.clearRemoteVideoCells();
    QCOMPARE(strip.height(), 28 + 144);
    strip.clearLocalVideoCell();
    for (auto *c : cells)
        delete c;
}

void TstLayoutCells::stripFitsItsRoom_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("cellHeight"); // of the local cell and four sites
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<int>("width");
    QTest::newRow("scale 1, no limit") << 1.0 << 0 << 144 << 256 << 260;
    QTest::newRow("scale 1, 760 px window") << 1.0 << 760 << 144 << 256 << 260;
    QTest::newRow("scale 1, room of exactly five rows") << 1.0 << 748 << 144 << 256 << 260;
    QTest::newRow("scale 1, one pixel short") << 1.0 << 747 << 143 << 254 << 258;
    QTest::newRow("scale 1.2, 912 px window") << 1.2 << 912 << 172 << 307 << 312;
    QTest::newRow("scale 1.5, 1080 px screen") << 1.5 << 1080 << 207 << 368 << 374;
    QTest::newRow("scale 1.5, 900 px screen") << 1.5 << 900 << 171 << 304 << 310;
}

// A strip that would be taller than its room (its owner window's part of the
// screen) keeps every row whole: the cells shrink in their 16:9 shape, the
// strip's width follows them, and they grow back with room or fewer rows.
void TstLayoutCells::stripFitsItsRoom()
{
    QFETCH(double, scale);
    QFETCH(int, room);
    QFETCH(int, cellHeight);
    QFETCH(int, cellWidth);
    QFETCH(int, width);
    CLayoutFloatingCellsDlg strip(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    strip.show();
    strip.applyScale(scale); // the screen's scale may differ: the test fixes it
    strip.setRoomHeight(room);
    CLayoutCellDlg local;
    strip.setLocalVideoCell(&local);
    std::vector<CLayoutCellDlg *> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back(new CLayoutCellDlg);
    strip.setRemoteVideoCells(cells);
    QCOMPARE(strip.cellHeight(), cellHeight);
    QCOMPARE(strip.cellWidth(), cellWidth);
    QCOMPARE(strip.width(), width);
    QCOMPARE(strip.height(), strip.titleBarHeight() + 5 * cellHeight);
    if (room > 0)
        QVERIFY(strip.height() <= room);
    for (CLayoutCellDlg *c : {&local, cells[0], cells[3]}) {
        QCOMPARE(c->size(), QSize(cellWidth, cellHeight));
        QVERIFY(QRect(strip.pos(), strip.size()).contains(QRect(c->pos(), c->size())));
    }
    // Without the sites the one row fits: the scale's size again.
    strip.clearRemoteVideoCells();
    QCOMPARE(strip.cellHeight(), int(144 * scale));
    QCOMPARE(local.size(), QSize(int(256 * scale), int(144 * scale)));
    QCOMPARE(strip.width(), int(260 * scale));
    // The sites back and the limit lifted.
    strip.setRemoteVideoCells(cells);
    strip.setRoomHeight(0);
    QCOMPARE(strip.cellHeight(), int(144 * scale));
    QCOMPARE(strip.height(), strip.titleBarHeight() + 5 * int(144 * scale));
    QCOMPARE(cells[3]->size(), QSize(int(256 * scale), int(144 * scale)));
    strip.clearRemoteVideoCells();
    strip.clearLocalVideoCell();
    for (auto *c : cells)
        delete c;
}

void TstLayoutCells::stripPageControls_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("label");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    QTest::newRow("mode 2, page 1 of 3") << 2 << 1 << true << false << true;
    QTest::newRow("mode 2, page 3 of 3") << 2 << 3 << true << true << false;
    QTest::newRow("mode 7, page 2 of 3") << 7 << 2 << true << true << true;
    QTest::newRow("mode 0") << 0 << 2 << false << false << false;
    QTest::newRow("unset mode") << -1 << 2 << false << false << false;
}

void TstLayoutCells::stripPageControls()
{
    QFETCH(int, mode);
    QFETCH(int, page);
    QFETCH(bool, label);
    QFETCH(bool, previous);
    QFETCH(bool, next);
    CLayoutFloatingCellsDlg strip(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    if (mode >= 0)
        strip.setLayoutMode(mode);
    kx::engine::KXPageInfo info;
    info.current_page = page;
    info.pages_number = 3;
    strip.slotOnPageInfo(info);
    QCOMPARE(strip.pageLabel()->isVisibleTo(&strip), label);
    QCOMPARE(strip.previousButton()->isVisibleTo(&strip), previous);
    QCOMPARE(strip.nextButton()->isVisibleTo(&strip), next);
    QCOMPARE(strip.pageLabel()->text(), QStringLiteral("%1/3").arg(page));
}

void TstLayoutCells::stripMinimiseSticks()
{
    CLayoutFloatingCellsDlg strip(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    QSignalSpy hidden(&strip, &CLayoutFloatingCellsDlg::sigWinHide);
    strip.show();
    strip.slotOnHideWin();
    QCOMPARE(hidden.count(), 1);
    strip.show();
    QTRY_VERIFY(!strip.isVisible());
    QVERIFY(strip.getHideFlag());
    strip.slotOnShowWin();
    QVERIFY(strip.isVisible());
    QVERIFY(!strip.getHideFlag());
}

void TstLayoutCells::watermarkRepaintsOnChangeOnly()
{
    CLayoutCoverDlg cover;
    cover.setWaterMark(true, QStringLiteral("Ann"));
    cover.setWaterMark(true, QStringLiteral("Ann"));
    QCOMPARE(cover.repaintRequests(), 1);
    cover.setWaterMark(false, QStringLiteral("Ann"));
    QCOMPARE(cover.repaintRequests(), 2);
}

QTEST_MAIN(TstLayoutCells)
#include "tst_layout_cells.moc"
