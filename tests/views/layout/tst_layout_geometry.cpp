// Cell placement of the engine-drawn layout, per mode, site count and area.
#include <QtTest>

#include "views/video/layoutgeometry.h"

using namespace kx_app::views::layoutgeometry;

// Checks the layout arithmetic on plain numbers, without windows or an engine. calculateLayoutArea
// fits a mode's picture into the manager's size, and placeCells divides that area into cells for
// the given site count and layout type. On the request side, engineRequestFor turns a mode and the
// user's maximum into an engine layout type, and ReceivedVideoNarrowing decides when such a
// request is due. Most cases are table rows with worked pixel values for a 1920 x 1080 area, and
// the last two tests sweep site counts to compare the parts with each other.
Q_DECLARE_METATYPE(LayoutArea)

class TstLayoutGeometry : public QObject
{
    Q_OBJECT
private slots:
    void area_data();
    void area();
    void gallery_data();
    void gallery();
    void speaker_data();
    void speaker();
    void floatingModes_data();
    void floatingModes();
    void engineRequest_data();
    void engineRequest();
    void receivedVideoNarrowing_data();
    void receivedVideoNarrowing();
    void requestCoversWhatTheModeShows();
    void cellsStayInsideTheArea();
};

void TstLayoutGeometry::area_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("manager");
    QTest::addColumn<QRect>("layout");
    QTest::addColumn<QSize>("content");
    QTest::addColumn<QSize>("people");
    // Height limits here: 1000 * 16 / 9 is cut to 1777, and the 143 spare pixels are halved to 71
    // on the left.
    QTest::newRow("wide area fits by height") << 0 << QSize(1920, 1000) << QRect(71, 0, 1777, 1000) << QSize() << QSize();
    // Width limits here: 1000 * 9 / 16 is cut to 562, which leaves (1000 - 562) / 2 = 219 above.
    QTest::newRow("square area fits by width") << 1 << QSize(1000, 1000) << QRect(0, 219, 1000, 562) << QSize() << QSize();
    QTest::newRow("exact 16:9") << 2 << QSize(1920, 1080) << QRect(0, 0, 1920, 1080) << QSize() << QSize();
    QTest::newRow("preferred content raises to five people")
        << 3 << QSize(1920, 1080) << QRect(0, 0, 1920, 1080) << QSize(1536, 864) << QSize(384, 216);
    // Content and people strip are stacked and centred as one block: 450 + 90 = 540 high, so the
    // top is (1000 - 540) / 2 = 230. The people cells are a fifth of the content's width, 800 / 5
    // = 160.
    QTest::newRow("preferred whiteboard narrow") << 5 << QSize(800, 1000) << QRect(0, 230, 800, 540)
                                                 << QSize(800, 450) << QSize(160, 90);
    // A manager without size must give an all-zero area, with no division trouble or negative
    // offsets.
    QTest::newRow("empty manager") << 0 << QSize(0, 0) << QRect(0, 0, 0, 0) << QSize() << QSize();
}

void TstLayoutGeometry::area()
{
    QFETCH(int, mode);
    QFETCH(QSize, manager);
    QFETCH(QRect, layout);
    QFETCH(QSize, content);
    QFETCH(QSize, people);
    const LayoutArea a = calculateLayoutArea(mode, manager.width(), manager.height());
    QCOMPARE(QRect(a.x, a.y, a.width, a.height), layout);
    // A default QSize is invalid (-1 x -1), so rows that leave the last two columns empty check
    // the outer rectangle only.
    if (content.isValid()) {
        QCOMPARE(QSize(a.contentWidth, a.contentHeight), content);
        QCOMPARE(QSize(a.peopleWidth, a.peopleHeight), people);
    }
}

void TstLayoutGeometry::gallery_data()
{
    QTest::addColumn<int>("sites");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("last");
    // 1920 x 1080 layout
    QTest::newRow("1") << 1 << 1 << 1 << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1080);
    // Two columns make cells of 960 x 540. The single row is centred vertically, (1080 - 540) / 2
    // = 270.
    QTest::newRow("2") << 2 << 1 << 2 << QRect(0, 270, 960, 540) << QRect(960, 270, 960, 540);
    QTest::newRow("4") << 4 << 2 << 2 << QRect(0, 0, 960, 540) << QRect(960, 540, 960, 540);
    // Three columns of 640 and two rows of 360 leave 180 above. The last row holds two cells, so
    // it starts at (1920 - 2 * 640) / 2 = 320, and its second cell lies at 960.
    QTest::newRow("5: last row of 2 shifted by 320")
        << 5 << 2 << 3 << QRect(0, 180, 640, 360) << QRect(320 + 640, 540, 640, 360);
    // Three rows of 270 fill 810 pixels, so the grid starts at 135 and the third row at 135 + 540
    // = 675.
    QTest::newRow("10: last row of 2 shifted by 480")
        << 10 << 3 << 4 << QRect(0, 135, 480, 270) << QRect(480 + 480, 675, 480, 270);
    QTest::newRow("16") << 16 << 4 << 4 << QRect(0, 0, 480, 270) << QRect(1440, 810, 480, 270);
    QTest::newRow("25") << 25 << 5 << 5 << QRect(0, 0, 384, 216) << QRect(1536, 864, 384, 216);
    QTest::newRow("30 clamped to 25") << 30 << 5 << 5 << QRect(0, 0, 384, 216) << QRect(1536, 864, 384, 216);
}

void TstLayoutGeometry::gallery()
{
    QFETCH(int, sites);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QRect, first);
    QFETCH(QRect, last);
    // The grid function is given a count already capped at 25, while placeCells below gets the raw
    // count and has to cap it itself.
    const GridShape g = galleryGrid(std::min(sites, 25));
    QCOMPARE(g.rows, rows);
    QCOMPARE(g.columns, columns);
    const auto cells = placeCells(0, sites, 2501, calculateLayoutArea(0, 1920, 1080));
    QCOMPARE(int(cells.size()), std::min(sites, 25));
    QCOMPARE(cells.front().rect, first);
    QCOMPARE(cells.back().rect, last);
    // Sites fill the cells in order, so the last cell carries the last site shown: 24 for the row
    // with 30 sites.
    QCOMPARE(cells.back().site, int(cells.size()) - 1);
}

void TstLayoutGeometry::speaker_data()
{
    QTest::addColumn<int>("sites");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<QRect>("big");
    QTest::addColumn<QRect>("second");
    // The big picture takes three quarters of the width, 1440, and is centred at 240. The one
    // small cell below is centred too, (1920 - 480) / 2 = 720.
    QTest::newRow("2") << 2 << 1202 << 2 << QRect(240, 0, 1440, 810) << QRect(720, 810, 480, 270);
    // Four small cells of 480 fill the full 1920, so the strip now starts at the left edge.
    QTest::newRow("5") << 5 << 1202 << 5 << QRect(240, 0, 1440, 810) << QRect(0, 810, 480, 270);
    QTest::newRow("6") << 6 << 1202 << 6 << QRect(0, 0, 1280, 720) << QRect(1280, 0, 640, 360);
    // The same six sites with another layout type: the five small cells of 320 go below, together
    // as wide as the big picture (1600), and both start at 160.
    QTest::newRow("6 with type 605") << 6 << 605 << 6 << QRect(160, 0, 1600, 900) << QRect(160, 900, 320, 180);
    QTest::newRow("8") << 8 << 1202 << 8 << QRect(0, 0, 1440, 810) << QRect(1440, 0, 480, 270);
    // Eleven small cells wrap round the big one: six of 320 along the bottom (1920) and five of
    // 180 up the right side (900).
    QTest::newRow("12") << 12 << 1202 << 12 << QRect(0, 0, 1600, 900) << QRect(0, 900, 320, 180);
    // Beyond twelve sites the placement stops changing; the surplus sites get no cell.
    QTest::newRow("13 shows 12") << 13 << 1202 << 12 << QRect(0, 0, 1600, 900) << QRect(0, 900, 320, 180);
    QTest::newRow("25 shows 12") << 25 << 1202 << 12 << QRect(0, 0, 1600, 900) << QRect(0, 900, 320, 180);
}

void TstLayoutGeometry::speaker()
{
    QFETCH(int, sites);
    QFETCH(int, type);
    QFETCH(int, count);
    QFETCH(QRect, big);
    QFETCH(QRect, second);
    const auto cells = placeCells(1, sites, type, calculateLayoutArea(1, 1920, 1080));
    QCOMPARE(int(cells.size()), count);
    QCOMPARE(cells[0].rect, big);
    QCOMPARE(cells[1].rect, second);
    // With cell 0 as the big picture and cells 1 to 6 in the bottom row, cells 7 to 11 climb the
    // right column, so cell 11 ends at the top, y = 0.
    if (sites >= 12) // the column is filled from the bottom up
        QCOMPARE(cells[11].rect, QRect(1600, 0, 320, 180));
}

void TstLayoutGeometry::floatingModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("sites");
    QTest::addColumn<QVector<int>>("kinds");
    // Seven sites still give one cell here, because placeCells returns only the main picture for
    // this mode.
    QTest::newRow("new speaker keeps site 0") << 2 << 7 << QVector<int>{int(CellKind::Site)};
    // Below the content come the local picture and four more cells, however many of the seven
    // sites are left over. Five cells of 384 fill the 1920 width.
    QTest::newRow("preferred content strip of 4")
        << 3 << 7
        << QVector<int>{int(CellKind::Content), int(CellKind::Local), 0, 0, 0, 0};
    QTest::newRow("content only") << 4 << 3 << QVector<int>{int(CellKind::Content)};
    // The strip shrinks with the meeting: one site gives the local picture and a single cell
    // beside it.
    QTest::newRow("whiteboard strip") << 5 << 1 << QVector<int>{int(CellKind::Whiteboard), int(CellKind::Local), 0};
    QTest::newRow("whiteboard only") << 6 << 3 << QVector<int>{int(CellKind::Whiteboard)};
    QTest::newRow("local content") << 7 << 3 << QVector<int>{};
    QTest::newRow("audio only") << 9 << 3 << QVector<int>{};
    QTest::newRow("no sites draws nothing") << 0 << 0 << QVector<int>{};
}

void TstLayoutGeometry::floatingModes()
{
    QFETCH(int, mode);
    QFETCH(int, sites);
    QFETCH(QVector<int>, kinds);
    const auto cells = placeCells(mode, sites, 1202, calculateLayoutArea(mode, 1920, 1080));
    // The count is checked first because a failed QCOMPARE leaves the function, which keeps the
    // indexing below within the list.
    QCOMPARE(int(cells.size()), kinds.size());
    for (int i = 0; i < kinds.size(); ++i)
        QCOMPARE(int(cells[size_t(i)].kind), kinds[i]);
    if (mode == 3) {
        // The content is centred above the strip, (1920 - 1536) / 2 = 192, and the fifth strip
        // cell starts at 4 * 384 = 1536.
        QCOMPARE(cells[0].rect, QRect(192, 0, 1536, 864));
        QCOMPARE(cells[1].rect, QRect(0, 864, 384, 216));
        QCOMPARE(cells[5].rect, QRect(1536, 864, 384, 216));
    }
}

void TstLayoutGeometry::engineRequest_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("maxDisplayed");
    QTest::addColumn<int>("kxMode");
    QTest::addColumn<int>("maxType");
    QTest::newRow("new speaker") << 2 << 9 << 2 << 502;
    QTest::newRow("gallery 9") << 0 << 9 << 1 << 901;
    QTest::newRow("gallery 16") << 0 << 16 << 1 << 1601;
    QTest::newRow("gallery 25") << 0 << 25 << 1 << 2501;
    // A maximum other than the listed gallery sizes falls back to the request for nine.
    QTest::newRow("gallery odd value") << 0 << 7 << 1 << 901;
    // The user's maximum matters only in gallery mode: 25 is passed here and the answer is still
    // the twelve-cell type.
    QTest::newRow("traditional") << 1 << 25 << 0 << 1202;
    QTest::newRow("content") << 3 << 25 << 0 << 1202;
}

void TstLayoutGeometry::engineRequest()
{
    QFETCH(int, mode);
    QFETCH(int, maxDisplayed);
    QFETCH(int, kxMode);
    QFETCH(int, maxType);
    const EngineLayoutRequest r = engineRequestFor(mode, maxDisplayed);
    QCOMPARE(r.kxMode, kxMode);
    QCOMPARE(r.maxType, maxType);
}

// Each row: the layouts the engine reports in turn, as "mode:sites", and the
// maximum layout type asked for after each (0: nothing asked).
void TstLayoutGeometry::receivedVideoNarrowing_data()
{
    QTest::addColumn<QStringList>("layouts");
    QTest::addColumn<QList<int>>("asked");
    QTest::addColumn<int>("maxDisplayed");
    QTest::newRow("small meeting asks nothing") << QStringList{"1:3", "0:3", "2:3"} << QList<int>{0, 0, 0} << 9;
    // 24 sites exceed the twelve cells of type 1202, so it is asked for. The answer with 12 fits,
    // and nothing more is asked.
    QTest::newRow("speaker layout of 24 narrowed once")
        << QStringList{"1:24", "1:12"} << QList<int>{1202, 0} << 9;
    QTest::newRow("new speaker of 24") << QStringList{"2:24", "2:5"} << QList<int>{502, 0} << 9;
    QTest::newRow("gallery of the user's number") << QStringList{"0:24", "0:9"} << QList<int>{901, 0} << 9;
    // The limit is the user's number, not a fixed one: 16 sites fit a maximum of 16, and only the
    // layout of 24 brings a request.
    QTest::newRow("gallery of 16 keeps 16") << QStringList{"0:16", "0:24", "0:16"} << QList<int>{0, 1601, 0} << 16;
    QTest::newRow("gallery of 25 keeps all") << QStringList{"0:25"} << QList<int>{0} << 25;
    // Guards against a request loop: if the engine answers with the same oversized layout,
    // repeating the request would go on without end.
    QTest::newRow("engine that keeps its layout is not asked again")
        << QStringList{"1:24", "1:24", "1:24"} << QList<int>{1202, 0, 0} << 9;
    QTest::newRow("asked again once a fitting layout came between")
        << QStringList{"1:24", "1:12", "1:24"} << QList<int>{1202, 0, 1202} << 9;
    QTest::newRow("another mode asks its own") << QStringList{"1:24", "2:24"} << QList<int>{1202, 502} << 9;
    QTest::newRow("content and audio modes ask nothing")
        << QStringList{"3:24", "4:24", "5:24", "6:24", "7:24", "8:24", "9:24", "10:24"}
        << QList<int>{0, 0, 0, 0, 0, 0, 0, 0} << 9;
}

void TstLayoutGeometry::receivedVideoNarrowing()
{
    QFETCH(QStringList, layouts);
    QFETCH(QList<int>, asked);
    QFETCH(int, maxDisplayed);
    QCOMPARE(layouts.size(), asked.size());
    // One object serves the whole row, because each answer depends on the layouts seen before it.
    ReceivedVideoNarrowing narrowing;
    for (int i = 0; i < layouts.size(); ++i) {
        const QStringList parts = layouts[i].split(':');
        const int mode = parts[0].toInt();
        const std::optional<EngineLayoutRequest> r = narrowing.onLayout(mode, parts[1].toInt(), maxDisplayed);
        QVERIFY2(r.has_value() == (asked[i] != 0), qPrintable(QStringLiteral("layout %1").arg(i)));
        if (r) {
            QCOMPARE(r->maxType, asked[i]);
            QCOMPARE(r->kxMode, engineRequestFor(mode, maxDisplayed).kxMode);
        }
    }
    // A new call starts afresh.
    narrowing.reset();
    // In a row that ended on an unanswered "1:24", the same layout would bring nothing without the
    // reset. It suits all rows, since 24 sites are too many for the speaker layout whatever the
    // user's maximum is.
    QVERIFY(narrowing.onLayout(1, 24, maxDisplayed).has_value());
}

// What a narrowed request leaves is never less than the mode shows: the
// speaker layout places at most the request's cells, the new speaker layout
// its main picture and the floating window's.
void TstLayoutGeometry::requestCoversWhatTheModeShows()
{
    const LayoutArea a = calculateLayoutArea(1, 1532, 862);
    for (int n = 1; n <= 25; ++n) {
        const int speakerCells = cellsOfLayoutType(engineRequestFor(1, 9).maxType);
        int placed = 0;
        // Only site cells count against the request; cells of other kinds are not site videos the
        // engine has to send.
        for (const CellPlace &c : placeCells(1, n, 1202, a))
            placed += c.kind == CellKind::Site ? 1 : 0;
        QVERIFY2(placed <= speakerCells, qPrintable(QString::number(n)));
    }
    // Ties the request to the floating window's limit: raising kFloatingRemoteCellsMax without a
    // larger layout type for this mode fails here.
    QCOMPARE(cellsOfLayoutType(engineRequestFor(2, 9).maxType), 1 + kFloatingRemoteCellsMax);
    for (int shown : {9, 16, 25})
        QCOMPARE(cellsOfLayoutType(engineRequestFor(0, shown).maxType), shown);
}

void TstLayoutGeometry::cellsStayInsideTheArea()
{
    // The sizes cover an exact 16:9 fit, areas limited by width (1000 x 1000, 640 x 400) and one
    // limited by height (2560 x 1080).
    const QList<QSize> sizes{{1920, 1080}, {1280, 720}, {1000, 1000}, {2560, 1080}, {640, 400}};
    for (int mode : {0, 1, 2, 3, 4, 5, 6, 10})
        for (const QSize &s : sizes)
            for (int n = 1; n <= 25; ++n) {
                // Cell rectangles count from the layout area's own corner, not the manager's. For
                // 1000 x 1000 the area starts at y = 219, yet its cells are held to 0 to 562, with
                // one pixel of slack on each side.
                const LayoutArea a = calculateLayoutArea(mode, s.width(), s.height());
                // Integer truncation of the 16:9 sizes may cost a pixel at an edge.
                for (const CellPlace &c : placeCells(mode, n, 1202, a))
                    QVERIFY2(QRect(-1, -1, a.width + 2, a.height + 2).contains(c.rect),
                             qPrintable(QStringLiteral("mode %1 size %2x%3 sites %4")
                                            .arg(mode).arg(s.width()).arg(s.height()).arg(n)));
            }
}

// Only arithmetic is tested, so no application object is created and the test runs without a
// display.
QTEST_APPLESS_MAIN(TstLayoutGeometry)
#include "tst_layout_geometry.moc"
