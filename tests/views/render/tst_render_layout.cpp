// Cell geometry of every client-drawn layout mode and the frame routing table.
#include <QtTest>

#include "views/video/clientframerouter.h"
#include "views/video/clientlayoutgeometry.h"
#include "views/video/videoframestore.h"

using namespace kx_app::views::clientlayout;
using kx::engine::KXFrame;
using kx::engine::KXLayoutIndication;
using kx_app::views::CVideoFrameStore;

namespace {

// Checks the geometry planner, the frame router and the frame store on hand-made site lists and
// frames. The planner tests run calculateLayoutSize first and pass its area to planLayout, then
// compare cells and strip. The router tests either call the static decide with a prepared state,
// or give a router its sinks, state and indication before the first route. Planner and router
// share their keys: a site's index in the indication, 600 for the local picture and 601 for
// content. The store keys a site's frames by device id instead. Site i is device 7001 + i
// throughout.
KXLayoutIndication indicationWith(int sites, int type = 101, int localAt = -1)
{
    KXLayoutIndication ind;
    ind.sites_size = static_cast<unsigned>(sites);
    ind.type = type;
    for (int i = 0; i < sites; ++i) {
        ind.sites[i].device_id = 7001 + i;
        ind.sites[i].name = "Room " + std::to_string(i);
        // The default localAt of -1 matches no index, so then no site is marked local.
        ind.sites[i].is_local = i == localAt;
    }
    return ind;
}

using Cells = QMap<int, QRectF>;

} // namespace

class TestRenderLayout : public QObject
{
    Q_OBJECT
private slots:
    void area_data();
    void area();
    void cells_data();
    void cells();
    void floating_data();
    void floating();
    void galleryLimits();
    void routing_data();
    void routing();
    void routingKeyFollowsIndication();
    void routerHandsOverOneCopy();
    void routerCopiesNothingForAKeyWithoutCell();
    void frameStore_data();
    void frameStore();
    void frameStoreCurrentIsNewestAlive();
};

void TestRenderLayout::area_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("manager");
    QTest::addColumn<QRect>("area");   // x, y = offset inside the manager
    QTest::addColumn<QSize>("content");
    QTest::addColumn<QSize>("people");
    QTest::newRow("exact 16:9") << 0 << QSize(1600, 900) << QRect(0, 0, 1600, 900) << QSize() << QSize();
    // The area is the largest 16:9 picture that fits, cut to whole pixels and centred: 1000 * 16 /
    // 9 gives 1777, and (1920 - 1777) / 2 gives 71.
    QTest::newRow("wide") << 1 << QSize(1920, 1000) << QRect(71, 0, 1777, 1000) << QSize() << QSize();
    // Here the width is the limit: 1000 * 9 / 16 gives 562, and (1000 - 562) / 2 leaves 219 above.
    QTest::newRow("square") << 2 << QSize(1000, 1000) << QRect(0, 219, 1000, 562) << QSize() << QSize();
    // Content takes four fifths of the width and a person one fifth: 1536 and 384 of 1920. Their
    // heights, 864 and 216, add up to the full 1080.
    QTest::newRow("preferred content full hd")
        << 3 << QSize(1920, 1080) << QRect(0, 0, 1920, 1080) << QSize(1536, 864) << QSize(384, 216);
    // In a narrow manager the content takes the full width. The area's height is the sum of both
    // parts, 562 + 112 = 674, and (900 - 674) / 2 puts it at 113.
    QTest::newRow("preferred content narrow")
        << 3 << QSize(1000, 900) << QRect(0, 113, 1000, 674) << QSize(1000, 562) << QSize(200, 112);
    QTest::newRow("preferred whiteboard 1600x900")
        << 5 << QSize(1600, 900) << QRect(0, 0, 1600, 900) << QSize(1280, 720) << QSize(320, 180);
    // A manager without size has to give a zero area at 0,0 and not a negative offset.
    QTest::newRow("empty manager") << 0 << QSize(0, 0) << QRect(0, 0, 0, 0) << QSize() << QSize();
}

void TestRenderLayout::area()
{
    QFETCH(int, mode);
    QFETCH(QSize, manager);
    QFETCH(QRect, area);
    QFETCH(QSize, content);
    QFETCH(QSize, people);
    const CLayoutArea a = calculateLayoutSize(mode, manager.width(), manager.height());
    QCOMPARE(QRect(a.relativeX, a.relativeY, a.width, a.height), area);
    // A default QSize is invalid, so rows without content or people sizes skip this comparison.
    if (content.isValid()) {
        QCOMPARE(QSize(a.contentWidth, a.contentHeight), content);
        QCOMPARE(QSize(a.peopleWidth, a.peopleHeight), people);
    }
}

void TestRenderLayout::cells_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("manager");
    QTest::addColumn<int>("sites");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("balance");
    QTest::addColumn<Cells>("expected");  // the cells checked (all of them when "count" matches)
    QTest::addColumn<int>("count");

    const QSize hd(1600, 900);
    QTest::newRow("gallery 1") << 0 << hd << 1 << 101 << false << Cells{{0, QRectF(0, 0, 1600, 900)}} << 1;
    // Two sites make one row of two columns: 1600 / 2 is 800 wide, 450 high, and (900 - 450) / 2
    // leaves 225 above.
    QTest::newRow("gallery 2 centred vertically")
        << 0 << hd << 2 << 101 << false
        << Cells{{0, QRectF(0, 225, 800, 450)}, {1, QRectF(800, 225, 800, 450)}} << 2;
    QTest::newRow("gallery 4")
        << 0 << hd << 4 << 101 << false
        << Cells{{0, QRectF(0, 0, 800, 450)}, {3, QRectF(800, 450, 800, 450)}} << 4;
    // Two rows of three: 1600 / 3 is cut to 533 and its height to 299, so the rows take 598 and
    // start at (900 - 598) / 2 = 151. The last row has one place free, so it moves right by half a
    // cell, 266, and its second cell starts at 266 + 533 = 799.
    QTest::newRow("gallery 5 last row shifted half a cell")
        << 0 << hd << 5 << 101 << false
        << Cells{{0, QRectF(0, 151, 533, 299)}, {2, QRectF(1066, 151, 533, 299)},
                 {3, QRectF(266, 450, 533, 299)}, {4, QRectF(799, 450, 533, 299)}} << 5;
    QTest::newRow("gallery 5 full hd")
        << 0 << QSize(1920, 1080) << 5 << 101 << false
        << Cells{{0, QRectF(0, 180, 640, 360)}, {3, QRectF(320, 540, 640, 360)}} << 5;
    // Three rows of four cells, 480 x 270 each, take 810 of 1080 and start at 135. The last row
    // holds two sites, so half of its two free places, 480, lies on the left.
    QTest::newRow("gallery 10 full hd")
        << 0 << QSize(1920, 1080) << 10 << 101 << false
        << Cells{{0, QRectF(0, 135, 480, 270)}, {8, QRectF(480, 675, 480, 270)},
                 {9, QRectF(960, 675, 480, 270)}} << 10;
    // Site 20 is alone in the fifth row: four free places move it right by two cells, 2 * 320 =
    // 640.
    QTest::newRow("gallery 21 is 5x5")
        << 0 << hd << 21 << 101 << false
        << Cells{{0, QRectF(0, 0, 320, 180)}, {20, QRectF(640, 720, 320, 180)}} << 21;
    // With balance on, the five sites shrink to two equal cells, content on the left and site 0 on
    // the right.
    QTest::newRow("gallery balance with content")
        << 0 << hd << 5 << 101 << true
        << Cells{{601, QRectF(0, 225, 800, 450)}, {0, QRectF(800, 225, 800, 450)}} << 2;
    // The area's own offset of 71 is added to the cell. The height is worked out again from the
    // cut width, 1777 * 9 / 16, which gives 999 and not the area's 1000.
    QTest::newRow("gallery in a wide manager is offset")
        << 0 << QSize(1920, 1000) << 1 << 101 << false << Cells{{0, QRectF(71, 0, 1777, 999)}} << 1;

    QTest::newRow("speaker 1 is the gallery") << 1 << hd << 1 << 101 << false << Cells{{0, QRectF(0, 0, 1600, 900)}}
                                              << 1;
    // The speaker gets three quarters of the area, 1200 x 675, and the others a quarter in a
    // centred row below: two times 400 leaves (1600 - 800) / 2 = 400 on the left.
    QTest::newRow("speaker 3")
        << 1 << hd << 3 << 101 << false
        << Cells{{0, QRectF(200, 0, 1200, 675)}, {1, QRectF(400, 675, 400, 225)}, {2, QRectF(800, 675, 400, 225)}}
        << 3;
    // The speaker gets two thirds and the others one third, around its right and lower sides, with
    // site 5 in the corner. Fractions are kept here, while gallery cells are cut to whole pixels.
    QTest::newRow("speaker 6")
        << 1 << hd << 6 << 101 << false
        << Cells{{0, QRectF(0, 0, 1066.6666666666667, 600)}, {2, QRectF(1066.6666666666667, 300, 533.3333333333334, 300)},
                 {5, QRectF(1066.6666666666667, 600, 533.3333333333334, 300)}}
        << 6;
    // The same six sites under type 605 give the speaker five sixths: 1600 * 5 / 6 is 1333.33,
    // centred with 133.33 on the left.
    QTest::newRow("speaker 6 type 605 splits 5/6")
        << 1 << hd << 6 << 605 << false
        << Cells{{0, QRectF(133.33333333333331, 0, 1333.3333333333333, 750)}} << 6;
    QTest::newRow("speaker 8")
        << 1 << hd << 8 << 101 << false
        << Cells{{0, QRectF(0, 0, 1200, 675)}, {3, QRectF(1200, 450, 400, 225)}, {7, QRectF(1200, 675, 400, 225)}}
        << 8;
    // Small cells are a sixth of the area, 266.67 x 150. Site 6 sits in the bottom right corner
    // and the numbering then climbs the column, from 600 for site 7 to 0 for site 11. Site 12 has
    // no cell.
    QTest::newRow("speaker 13 draws 12, column from the bottom")
        << 1 << hd << 13 << 101 << false
        << Cells{{0, QRectF(0, 0, 1333.3333333333333, 750)}, {6, QRectF(1333.3333333333333, 750, 266.66666666666663, 150)},
                 {7, QRectF(1333.3333333333333, 600, 266.66666666666663, 150)},
                 {11, QRectF(1333.3333333333333, 0, 266.66666666666663, 150)}}
        << 12;
    QTest::newRow("balance people plus content as speaker")
        << 10 << hd << 2 << 101 << false << Cells{{0, QRectF(200, 0, 1200, 675)}, {1, QRectF(600, 675, 400, 225)}}
        << 2;

    QTest::newRow("new speaker 7") << 2 << hd << 7 << 101 << false << Cells{{0, QRectF(0, 0, 1600, 900)}} << 1;
    // The local picture 600 comes before the sites in the row under the content. Two cells of 320
    // take 640, so the row starts at (1600 - 640) / 2 = 480.
    QTest::newRow("preferred content 1 site")
        << 3 << hd << 1 << 101 << false
        << Cells{{601, QRectF(160, 0, 1280, 720)}, {600, QRectF(480, 720, 320, 180)}, {0, QRectF(800, 720, 320, 180)}}
        << 3;
    // The row has room for five cells of 200: the local picture and sites 0 to 3. With the content
    // that makes 6, so sites 4 and 5 get no cell. The row starts at 113 + 562 = 675.
    QTest::newRow("preferred content narrow fills the width")
        << 3 << QSize(1000, 900) << 6 << 101 << false
        << Cells{{600, QRectF(0, 675, 200, 112)}, {3, QRectF(800, 675, 200, 112)}} << 6;
    QTest::newRow("content only") << 4 << hd << 3 << 101 << false << Cells{{601, QRectF(0, 0, 1600, 900)}} << 1;
    // Three people cells take 960 and start at 320, which puts site 1 at 320 + 2 * 320 = 960. Key
    // 601 is left out, so the count is 3.
    QTest::newRow("preferred whiteboard has no content cell")
        << 5 << hd << 2 << 101 << false
        << Cells{{600, QRectF(320, 720, 320, 180)}, {1, QRectF(960, 720, 320, 180)}} << 3;
}

void TestRenderLayout::cells()
{
    QFETCH(int, mode);
    QFETCH(QSize, manager);
    QFETCH(int, sites);
    QFETCH(int, type);
    QFETCH(bool, balance);
    QFETCH(Cells, expected);
    QFETCH(int, count);
    const CLayoutArea a = calculateLayoutSize(mode, manager.width(), manager.height());
    const CLayoutPlan plan = planLayout(mode, a, indicationWith(sites, type), balance);
    // The rows here use modes that draw cells; plans that leave the cells as they are belong to
    // the floating test.
    QVERIFY(plan.setsCells);
    QCOMPARE(plan.cells.size(), count);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(plan.cells.contains(it.key()), qPrintable(QString::number(it.key())));
        const QRectF got = plan.cells.value(it.key());
        const QRectF want = it.value();
        // A tolerance is needed because the speaker modes divide by three and six, so values such
        // as 1066.67 have no exact form.
        const bool same = qAbs(got.x() - want.x()) < 0.01 && qAbs(got.y() - want.y()) < 0.01 &&
                          qAbs(got.width() - want.width()) < 0.01 && qAbs(got.height() - want.height()) < 0.01;
        // QVERIFY prints just the name of its expression, so the cell and both rectangles are
        // written out first.
        if (!same)
            qWarning() << "cell" << it.key() << "got" << got << "want" << want;
        QVERIFY(same);
    }
}

void TestRenderLayout::floating_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("sites");
    QTest::addColumn<int>("localAt");
    QTest::addColumn<QList<int>>("floating");
    QTest::addColumn<bool>("setsCells");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("gallery empties the strip") << 0 << 4 << -1 << QList<int>{} << true << false;
    // Site 0 fills the main area and the strip takes the next four, so sites 5 and 6 appear in
    // neither.
    QTest::newRow("new speaker 7: sites 1-4") << 2 << 7 << -1 << QList<int>{1, 2, 3, 4} << true << false;
    QTest::newRow("new speaker 3") << 2 << 3 << -1 << QList<int>{1, 2} << true << false;
    // The limit of four is applied before the local site is taken out: of sites 0 to 3, site 1
    // drops out and site 4 does not move up.
    QTest::newRow("content only skips the local site") << 4 << 6 << 1 << QList<int>{0, 2, 3} << true << false;
    QTest::newRow("preferred content hides the strip") << 3 << 3 << -1 << QList<int>{} << true << true;
    // When setsCells is false the plan says nothing about the main area's cells, while its strip
    // list still counts.
    QTest::newRow("whiteboard only keeps the cells") << 6 << 2 << -1 << QList<int>{0, 1} << false << false;
    QTest::newRow("local content keeps the cells") << 7 << 5 << -1 << QList<int>{0, 1, 2, 3} << false << false;
    // The one site is the local one, so the strip stays empty, yet it is not reported as hidden.
    QTest::newRow("local whiteboard") << 8 << 1 << 0 << QList<int>{} << false << false;
    QTest::newRow("audio only hides the strip") << 9 << 3 << -1 << QList<int>{} << false << true;
    QTest::newRow("no sites draws nothing") << 0 << 0 << -1 << QList<int>{} << false << false;
}

void TestRenderLayout::floating()
{
    QFETCH(int, mode);
    QFETCH(int, sites);
    QFETCH(int, localAt);
    QFETCH(QList<int>, floating);
    QFETCH(bool, setsCells);
    QFETCH(bool, hidden);
    // The strip list depends on the mode and the sites, so one fixed 16:9 area serves for these
    // rows.
    const CLayoutArea a = calculateLayoutSize(mode, 1600, 900);
    const CLayoutPlan plan = planLayout(mode, a, indicationWith(sites, 101, localAt), false);
    QCOMPARE(plan.floatingSites, floating);
    QCOMPARE(plan.setsCells, setsCells);
    QCOMPARE(plan.floatingHidden, hidden);
}

void TestRenderLayout::galleryLimits()
{
    // Every count maps onto the grid table; more than 20 is always 5 x 5.
    const int expected[][3] = {{1, 1, 1}, {2, 1, 2}, {3, 2, 2}, {4, 2, 2}, {5, 2, 3}, {6, 2, 3}, {7, 3, 3},
                               {9, 3, 3}, {10, 3, 4}, {12, 3, 4}, {13, 4, 4}, {16, 4, 4}, {17, 4, 5},
                               {20, 4, 5}, {21, 5, 5}, {25, 5, 5}};
    for (const auto &row : expected) {
        int r = 0;
        int c = 0;
        galleryGrid(row[0], &r, &c);
        // Rows and columns are packed into one number, so a single comparison shows both: 5 sites
        // give 2 rows and 3 columns, that is 203.
        QCOMPARE(r * 100 + c, row[1] * 100 + row[2]);
    }
    // A 25-site layout places every site inside the area.
    const CLayoutArea a = calculateLayoutSize(0, 1600, 900);
    // Twenty-five cells of 320 x 180 fill 1600 x 900 exactly, so a cell too wide or shifted too
    // far would stick out.
    const CLayoutPlan plan = planLayout(0, a, indicationWith(25), false);
    QCOMPARE(plan.cells.size(), 25);
    for (const QRectF &r : plan.cells)
        QVERIFY(QRectF(0, 0, 1600, 900).contains(r));
}

// ---------------------------------------------------------------------------
// Routing
// ---------------------------------------------------------------------------

namespace {

// Stored as int in the data table. Site0 and Site3 are the devices 7001 and 7004, the first and
// fourth site of the indication.
enum Kind { Local, Content, Site0, Site3 };

KXFrame frameOf(int kind)
{
    KXFrame f;
    f.stream_type = kind == Content ? kx::engine::KX_STREAM_CONTENT : kx::engine::KX_STREAM_VIDEO;
    f.is_remote = kind != Local;
    // Local and content frames carry device 0, which belongs to no site, so their keys must come
    // from is_remote and stream_type.
    f.device_id = kind == Site0 ? 7001 : (kind == Site3 ? 7004 : 0);
    return f;
}

// The targets are bits, so one decision can name several surfaces, and 0 means that the frame goes
// nowhere.
constexpr int M = CClientFrameRouter::Main;
constexpr int F = CClientFrameRouter::Floating;
constexpr int S = CClientFrameRouter::SeparateContent;
constexpr int P = CClientFrameRouter::SettingsPreview;
constexpr int All = M | F | S | P;

} // namespace

void TestRenderLayout::routing_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("callStatus");
    QTest::addColumn<bool>("balance");
    QTest::addColumn<bool>("separate");
    QTest::addColumn<bool>("preview");
    // The surfaces that exist at that moment, as target bits; a target missing from this mask
    // falls out of the decision.
    QTest::addColumn<int>("present");
    // The key is worked out even when no surface takes the frame, as in the audio only rows; -1
    // stands in the rows whose call status drops the frame.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("targets");

    QTest::newRow("gallery: local only to the strip") << 0 << int(Local) << 5 << false << false << false << All << 600 << F;
    QTest::newRow("gallery: site to main") << 0 << int(Site3) << 5 << false << false << false << All << 3 << M;
    QTest::newRow("gallery: content to main") << 0 << int(Content) << 5 << false << false << false << All << 601 << M;
    QTest::newRow("speaker: site to main") << 1 << int(Site0) << 5 << false << false << false << All << 0 << M;
    QTest::newRow("balance mode: local to strip") << 10 << int(Local) << 5 << false << false << false << All << 600 << F;
    QTest::newRow("new speaker: site 0 to main") << 2 << int(Site0) << 5 << false << false << false << All << 0 << M;
    // In this mode just key 0 belongs to the main surface, so the same kind of frame changes its
    // target with the site's index.
    QTest::newRow("new speaker: site 3 to strip") << 2 << int(Site3) << 5 << false << false << false << All << 3 << F;
    QTest::newRow("new speaker: local to strip") << 2 << int(Local) << 5 << false << false << false << All << 600 << F;
    QTest::newRow("new speaker: content to strip") << 2 << int(Content) << 5 << false << false << false << All << 601 << F;
    QTest::newRow("preferred content: local to main") << 3 << int(Local) << 5 << false << false << false << All << 600 << M;
    QTest::newRow("preferred whiteboard: site to main") << 5 << int(Site3) << 5 << false << false << false << All << 3 << M;
    QTest::newRow("content only: content to main") << 4 << int(Content) << 5 << false << false << false << All << 601 << M;
    QTest::newRow("content only: site to strip") << 4 << int(Site0) << 5 << false << false << false << All << 0 << F;
    QTest::newRow("whiteboard only: all to strip") << 6 << int(Site0) << 5 << false << false << false << All << 0 << F;
    QTest::newRow("local content: local to strip") << 7 << int(Local) << 5 << false << false << false << All << 600 << F;
    QTest::newRow("local whiteboard: site to strip") << 8 << int(Site3) << 5 << false << false << false << All << 3 << F;
    QTest::newRow("audio only: nothing") << 9 << int(Site0) << 5 << false << false << false << All << 0 << 0;
    // The settings preview does not depend on the layout mode: mode 9 shows nobody, but the local
    // picture still reaches it.
    QTest::newRow("audio only: preview still fed") << 9 << int(Local) << 5 << false << false << true << All << 600 << P;
    QTest::newRow("settings preview gets local") << 0 << int(Local) << 5 << false << false << true << All << 600 << (F | P);
    QTest::newRow("settings preview not for sites") << 0 << int(Site0) << 5 << false << false << true << All << 0 << M;
    QTest::newRow("settings closed: no preview") << 3 << int(Local) << 5 << false << false << false << All << 600 << M;
    // Content moves to the separate window and is not shown twice: the target is S alone, without
    // M.
    QTest::newRow("separate window takes content only")
        << 0 << int(Content) << 5 << false << true << false << All << 601 << S;
    QTest::newRow("separate window also in audio only")
        << 9 << int(Content) << 5 << false << true << false << All << 601 << S;
    QTest::newRow("separate window leaves people alone")
        << 0 << int(Site0) << 5 << false << true << false << All << 0 << M;
    // With balance on, content needs its cell beside the people, so the separate window setting is
    // ignored.
    QTest::newRow("balance beats the separate window")
        << 10 << int(Content) << 5 << true << true << false << All << 601 << M;
    QTest::newRow("waiting for the peer shows frames") << 0 << int(Site0) << 9 << false << false << false << All << 0 << M;
    // The call status is looked at before the rest: 1, 6 and 8 give key -1 and no target, and in
    // the on hold row not even the open settings preview gets the local picture.
    QTest::newRow("joining drops") << 0 << int(Site0) << 1 << false << false << false << All << -1 << 0;
    QTest::newRow("on hold drops") << 0 << int(Local) << 6 << false << false << true << All << -1 << 0;
    QTest::newRow("ended drops") << 2 << int(Site0) << 8 << false << false << false << All << -1 << 0;
    // A missing surface is not replaced by another: the local picture is not sent to main, nor is
    // the content in the next row.
    QTest::newRow("no strip yet") << 0 << int(Local) << 5 << false << false << false << (M | S | P) << 600 << 0;
    QTest::newRow("no separate window yet") << 0 << int(Content) << 5 << false << true << false << (M | F) << 601 << 0;
}

void TestRenderLayout::routing()
{
    QFETCH(int, mode);
    QFETCH(int, kind);
    QFETCH(int, callStatus);
    QFETCH(bool, balance);
    QFETCH(bool, separate);
    QFETCH(bool, preview);
    QFETCH(int, present);
    QFETCH(int, key);
    QFETCH(int, targets);
    CClientFrameRouter::State state;
    state.callStatus = kx_app::models::enums::CallStatus(callStatus);
    state.layoutMode = mode;
    state.balanceMode = balance;
    state.separateContentWindow = separate;
    state.settingsPreview = preview;
    const auto devices = CClientFrameRouter::deviceIndexOf(indicationWith(5));
    // decide takes all it needs as arguments, so these rows need neither a router object nor
    // sinks.
    const auto d = CClientFrameRouter::decide(frameOf(kind), devices, state, present);
    QCOMPARE(d.key, key);
    QCOMPARE(d.targets, targets);
}

void TestRenderLayout::routingKeyFollowsIndication()
{
    KXLayoutIndication ind = indicationWith(3);
    auto devices = CClientFrameRouter::deviceIndexOf(ind);
    KXFrame f = frameOf(Site0);
    QCOMPARE(CClientFrameRouter::routingKey(f, devices), 0);
    // The engine reorders its sites: the same device now sits at index 2.
    std::swap(ind.sites[0], ind.sites[2]);
    // The table is a snapshot of the indication, so it has to be built again after the sites
    // change; the earlier one would still answer 0.
    devices = CClientFrameRouter::deviceIndexOf(ind);
    QCOMPARE(CClientFrameRouter::routingKey(f, devices), 2);
    // A device that left the layout has no cell.
    f.device_id = 9999;
    // An unknown device gives -1, which cannot be mistaken for the index of a site.
    QCOMPARE(CClientFrameRouter::routingKey(f, devices), -1);
}

namespace {

// Stands in for a surface and notes what reaches it. Images add to both lists and frames to
// frameKeys alone, so comparing the two counts tells whether a copy or the engine's own frame was
// handed over.
struct RecordingSink : IFrameSink
{
    QList<int> frameKeys;
    QList<QImage> images;
    QList<int> shownKeys{-2};  // -2: every key
    bool showsKey(int key) const override { return shownKeys.contains(-2) || shownKeys.contains(key); }
    void onReceiveFrame(int key, KXFrame &) override { frameKeys.append(key); }
    void onReceiveImage(int key, const QImage &image) override
    {
        frameKeys.append(key);
        images.append(image);
    }
};

} // namespace

void TestRenderLayout::routerHandsOverOneCopy()
{
    CClientFrameRouter router;
    RecordingSink main;
    RecordingSink preview;
    router.setSink(CClientFrameRouter::Main, &main);
    router.setSink(CClientFrameRouter::SettingsPreview, &preview);
    CClientFrameRouter::State state;
    state.callStatus = kx_app::models::enums::Connected;
    // Mode 3 draws the local picture in the main surface, and the open preview wants it too, so
    // one frame has two takers.
    state.layoutMode = 3;
    state.settingsPreview = true;
    router.setState(state);
    router.setLayoutIndication(indicationWith(2));

    // A 3x2 BGRA frame; the router's copy must outlive the engine's buffer.
    std::vector<unsigned char> buffer(3 * 2 * 4, 0);
    // The three colour bytes differ, so a swapped channel order would show up in the pixel read
    // below.
    for (size_t i = 0; i < buffer.size(); i += 4) {
        buffer[i] = 0x10;      // B
        buffer[i + 1] = 0x20;  // G
        buffer[i + 2] = 0x30;  // R
        buffer[i + 3] = 0xff;
    }
    KXFrame f = frameOf(Local);
    f.pix_fmt = kx::engine::KX_PIX_FMT_BGRA32;
    f.size.width = 3;
    f.size.height = 2;
    f.data = buffer.data();
    f.data_size = static_cast<int>(buffer.size());
    const auto d = router.route(f);
    QCOMPARE(d.targets, M | P);
    std::fill(buffer.begin(), buffer.end(), 0);  // the coordinator gives the buffer back
    QCOMPARE(main.images.size(), 1);
    QCOMPARE(preview.images.size(), 1);
    // The last pixel of the last row still has its colour although the buffer is now zero, so the
    // image owns its bytes and the row length is right.
    QCOMPARE(main.images[0].pixel(2, 1), qRgb(0x30, 0x20, 0x10));
    // Both surfaces share the one copy.
    QCOMPARE(main.images[0].constBits(), preview.images[0].constBits());

    // A frame shorter than its size promises goes nowhere.
    f.data_size = 10;
    // 3 x 2 pixels of 4 bytes need 24 bytes. With 10, copying would read past the data, so the
    // frame is refused before a sink sees it.
    QCOMPARE(router.route(f).targets, 0);
    QCOMPARE(main.images.size(), 1);

    // OpenGL: the frame itself, no copy.
    state.openGL = true;
    router.setState(state);
    f.data_size = static_cast<int>(buffer.size());
    router.route(f);
    // One key came from the first image and one from this frame, while the image count stays at 1.
    QCOMPARE(main.frameKeys.size(), 2);
    QCOMPARE(main.images.size(), 1);
}

// A site beyond the cells of the layout: the frame is not copied at all; a
// surface that has the cell gets the copy while one without it is skipped.
void TestRenderLayout::routerCopiesNothingForAKeyWithoutCell()
{
    CClientFrameRouter router;
    RecordingSink main;
    RecordingSink preview;
    main.shownKeys = {0, 1};
    // The empty list also removes the -2 entry, so this sink shows no key at all, where a fresh
    // one shows them all.
    preview.shownKeys = {};
    router.setSink(CClientFrameRouter::Main, &main);
    router.setSink(CClientFrameRouter::SettingsPreview, &preview);
    CClientFrameRouter::State state;
    state.callStatus = kx_app::models::enums::Connected;
    state.layoutMode = 3;  // every key to the main surface
    state.settingsPreview = true;
    router.setState(state);
    router.setLayoutIndication(indicationWith(4));

    std::vector<unsigned char> buffer(4 * 2 * 4, 0x40);
    // The frames point into the one buffer, which has to live until the last route call. Site 3,
    // for example, becomes device 7004 and so key 3.
    auto frameFor = [&](int site) {
        KXFrame f = frameOf(Site0);
        f.device_id = 7001 + site;
        f.pix_fmt = kx::engine::KX_PIX_FMT_BGRA32;
        f.size.width = 4;
        f.size.height = 2;
        f.data = buffer.data();
        f.data_size = static_cast<int>(buffer.size());
        return f;
    };
    KXFrame shown = frameFor(1);
    QCOMPARE(router.route(shown).targets, int(M));
    QCOMPARE(router.copiedCount(), quint64(1));
    QCOMPARE(main.images.size(), 1);

    // The count so far is kept, so the check below measures the one frame and does not rely on the
    // counter's starting value.
    const quint64 dropped = router.droppedCount();
    KXFrame beyond = frameFor(3);
    const auto d = router.route(beyond);
    // The key is still worked out for a frame that no surface shows; it is the target that is
    // taken away.
    QCOMPARE(d.key, 3);
    QCOMPARE(d.targets, 0);
    QCOMPARE(router.copiedCount(), quint64(1));
    QCOMPARE(router.droppedCount(), dropped + 1);
    QCOMPARE(main.images.size(), 1);

    // The local picture: the main surface has no cell 600, the preview is told
    // it does not show it either.
    KXFrame local = frameFor(0);
    // Clearing is_remote is enough to make this the local picture: its key becomes 600 although
    // device_id still holds 7001.
    local.is_remote = false;
    QCOMPARE(router.route(local).targets, 0);
    preview.shownKeys = {600};
    // Main is left out because it lists just 0 and 1. The preview now takes the frame, which makes
    // the second copy of the whole test.
    QCOMPARE(router.route(local).targets, int(P));
    QCOMPARE(preview.images.size(), 1);
    QCOMPARE(router.copiedCount(), quint64(2));
}

// Frames as the engine delivers them: "l" local preview, "c" content, a number a
// site's device. The log reads "d<key>" passed on, "r<key>" given back, in order.
void TestRenderLayout::frameStore_data()
{
    QTest::addColumn<bool>("hold");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("held");
    QTest::newRow("image: each frame back right after it is passed on")
        << false << QStringList{"l", "7001", "7001", "c"}
        << QStringList{"d600", "r600", "d7001", "r7001", "d7001", "r7001", "d601", "r601"} << 0;
    // The second 7001 logs r7001 before its own d7001, and the last local frame does the same with
    // 600. Left at the end are 600, 7001 and 601, so 3 are held.
    QTest::newRow("opengl: newest per key held, the one it replaces given back first")
        << true << QStringList{"l", "7001", "7001", "c", "l"}
        << QStringList{"d600", "d7001", "r7001", "d7001", "d601", "r600", "d600"} << 3;
    // 4294967297 is 2^32 + 1. Cut to 32 bits it would become 1 and push out the frame of device 1.
    QTest::newRow("opengl: 64-bit device ids are keys of their own")
        << true << QStringList{"4294967297", "1", "4294967297"}
        << QStringList{"d4294967297", "d1", "r4294967297", "d4294967297"} << 2;
}

void TestRenderLayout::frameStore()
{
    QFETCH(bool, hold);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, log);
    QFETCH(int, held);
    QStringList seen;
    // The release callback and the signal write to the same list, so the log shows their order to
    // each other and not just their number.
    CVideoFrameStore store(hold, [&seen](KXFrame &f) { seen << QString("r%1").arg(kx::engine::kxFrameKey(f)); });
    connect(&store, &CVideoFrameStore::sigDeliverFrame, this,
            [&seen](KXFrame &f) { seen << QString("d%1").arg(kx::engine::kxFrameKey(f)); });
    for (const QString &name : frames) {
        KXFrame f;
        f.is_remote = name != "l";
        f.stream_type = name == "c" ? kx::engine::KX_STREAM_CONTENT : kx::engine::KX_STREAM_VIDEO;
        // The letters are not numbers and give device 0; their keys 600 and 601 come from the two
        // fields set above.
        f.device_id = name.toLongLong();
        store.deliver(f);
    }
    QCOMPARE(seen, log);
    QCOMPARE(store.heldCount(), held);
    if (hold && frames.contains("l"))
        QVERIFY(store.heldFrame(600));
    // Call end: everything held goes back once, nothing stays.
    seen.clear();
    store.releaseAll();
    // The log was emptied before, so its size counts the releases alone: one for each held frame,
    // or none when nothing was held.
    QCOMPARE(seen.size(), held);
    QCOMPARE(store.heldCount(), 0);
    QVERIFY(!store.heldFrame(600));
}

void TestRenderLayout::frameStoreCurrentIsNewestAlive()
{
    // No frame is delivered in this test, so the release callback has nothing to do.
    const auto none = [](KXFrame &) {};
    // Noted rather than assumed null, as the test only needs current to return to it at the end.
    CVideoFrameStore *before = CVideoFrameStore::current();
    auto *program = new CVideoFrameStore(true, none);
    QCOMPARE(CVideoFrameStore::current(), program);
    {
        CVideoFrameStore local(false, none);
        QCOMPARE(CVideoFrameStore::current(), &local);
    }
    // The inner store has left its scope, so current falls back to the one made before it, which
    // is still alive.
    QCOMPARE(CVideoFrameStore::current(), program);
    delete program;
    QCOMPARE(CVideoFrameStore::current(), before);
}

QTEST_MAIN(TestRenderLayout)
#include "tst_render_layout.moc"
