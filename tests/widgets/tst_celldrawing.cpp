/*
 * Checks the helpers that draw over video cells: borders, name labels, the watermark and the
 * blending of a finished overlay. Most tests paint onto a recording device and compare the
 * captured lines, paths and texts with positions worked out from font metrics, margins and
 * padding. drawLabels() is the common route for the label tests and returns backgrounds and texts
 * in drawing order. Where exact pixels matter, the border and overlay tests paint into a QImage.
 */
#include "recordingpaintdevice.h"
#include "tests/support/testsupport.h"
#include "views/common/celldrawing.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>

using namespace kx_app::views;
using Cells = QMap<int, CCellLabelInfo>;

namespace {

// Used both for drawing and in the expectations: a label is 6 + 6 wider than its content and 2 * 4
// taller than the font.
constexpr int kMargin = 4, kPadLeft = 6, kPadRight = 6, kGap = 4;

QFont labelFont(int px)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    return f;
}

struct Drawn
{
    QVector<QRectF> labels; // rounded label backgrounds, in order
    QVector<RecordingPaintEngine::Text> texts;
};

// A render widget's own cell record, handed over without conversion.
struct VideoCell
{
    int index = -1;
    qint64 deviceId = -1;
    bool isMuted = false;
    QString siteName;
    QRectF rect;
};

// Paints the cells and returns what reached the device. With asVideoCells the same data goes in as
// VideoCell records, so one set of expectations covers both cell types. Both maps iterate in
// ascending id order.
Drawn drawLabels(const Cells &cells, const QPoint &cursor, bool hoverOnly, int position = 0,
                 const QFont &font = labelFont(14), double scale = 1.0,
                 bool asVideoCells = false)
{
    RecordingPaintDevice dev(1920, 1080);
    {
        // The painter has a block of its own, so painting has ended before the recording is read
        // below.
        QPainter p(&dev);
        if (asVideoCells) {
            QMap<int, VideoCell> videoCells;
            for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
                VideoCell v;
                v.index = it.key();
                v.isMuted = it->muted;
                v.siteName = it->siteName;
                v.rect = it->rect;
                videoCells.insert(it.key(), v);
            }
            // The display mode travels as an int: anything but 0 means hover-only.
            drawCellNameLabel(&p, videoCells, cursor, Qt::white, QColor(0, 0, 0, 128), font,
                              hoverOnly ? 1 : 0, position, kMargin, kPadLeft, kPadRight, kGap,
                              scale);
        } else {
            drawCellNameLabel(&p, cells, cursor, Qt::white, QColor(0, 0, 0, 128), font,
                              hoverOnly, position, kMargin, kPadLeft, kPadRight, kGap, scale);
        }
    }
    Drawn d;
    // The label is the one path filled with the background colour; icon paths
    // come from the SVG renderer with their own brushes.
    for (const auto &p : dev.rec().paths)
        if (p.brush.color() == QColor(0, 0, 0, 128))
            d.labels.append(p.bounds);
    d.texts = dev.rec().texts;
    return d;
}

// In a pure rotation m11 is the cosine and m12 the sine, so atan2 gives the signed angle. A
// translation does not affect it.
double rotationOf(const QTransform &t)
{
    return std::atan2(t.m12(), t.m11()) * 180.0 / M_PI;
}

} // namespace

class TestCellDrawing : public QObject
{
    Q_OBJECT
private slots:
    void borderLiesInside();
    void hoverOnlyRule_data();
    void hoverOnlyRule();
    void mutedRemoteWithoutName();
    void longNameIsElided();
    void iconSide_data();
    void iconSide();
    void contentCell();
    void outsideNamesShownNeutral_data();
    void outsideNamesShownNeutral();
    void positions_data();
    void positions();
    void watermarkAngle_data();
    void watermarkAngle();
    void watermarkLooksFaint();
    void watermarkOnEmptyAreaDrawsNothing_data();
    void watermarkOnEmptyAreaDrawsNothing();
    void overlayRunsBlendAsThePainter_data();
    void overlayRunsBlendAsThePainter();
};

// A stroke is centred on its line, so a 4 pixel border inside a 100x50 cell runs 2 pixels in from
// each edge, from 2 to 98 and from 2 to 48. It then covers columns 0 to 3 and 96 to 99, and column
// 100 stays free for a neighbouring cell.
void TestCellDrawing::borderLiesInside()
{
    RecordingPaintDevice dev(200, 200);
    {
        QPainter p(&dev);
        drawCellBorder(&p, QRectF(0, 0, 100, 50), QColor(67, 129, 255), 4);
    }
    const auto &lines = dev.rec().lines;
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0].line, QLineF(2, 2, 98, 2));
    QCOMPARE(lines[1].line, QLineF(98, 2, 98, 48));
    QCOMPARE(lines[2].line, QLineF(98, 48, 2, 48));
    QCOMPARE(lines[3].line, QLineF(2, 48, 2, 2));
    for (const auto &l : lines) {
        QCOMPARE(l.pen.width(), 4);
        QCOMPARE(l.pen.color(), QColor(67, 129, 255));
    }

    // On pixels: the outermost column is painted, the fifth is not.
    QImage img(120, 60, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        drawCellBorder(&p, QRectF(0, 0, 100, 50), Qt::white, 4);
    }
    QCOMPARE(QColor(img.pixel(0, 25)), QColor(Qt::white));
    QCOMPARE(QColor(img.pixel(3, 25)), QColor(Qt::white));
    QCOMPARE(QColor(img.pixel(4, 25)), QColor(Qt::black));
    QCOMPARE(QColor(img.pixel(99, 25)), QColor(Qt::white));
    QCOMPARE(QColor(img.pixel(100, 25)), QColor(Qt::black));
}

void TestCellDrawing::hoverOnlyRule_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<bool>("hoverOnly");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("asVideoCells");
    for (bool asVideoCells : {false, true}) {
        const QByteArray kind = asVideoCells ? " (render widget cells)" : "";
        QTest::newRow("hover-only, cursor outside: only the muted local video" + kind)
            << QPoint(1900, 1000) << true << QStringList{"Me"} << asVideoCells;
        QTest::newRow("hover-only, cursor on a remote cell" + kind)
            << QPoint(700, 100) << true << QStringList{"Alice", "Me"} << asVideoCells;
        QTest::newRow("always" + kind) << QPoint(1900, 1000) << false
                                       << QStringList{"Alice", "Bob", "Me"} << asVideoCells;
    }
}

// In hover-only mode a label needs the cursor in its cell, but the muted cell 600 shows its label
// regardless. The point (700, 100) falls in Alice's cell, which starts at x = 640; (1900, 1000) is
// below all three cells, which end at y = 360.
void TestCellDrawing::hoverOnlyRule()
{
    QFETCH(QPoint, cursor);
    QFETCH(bool, hoverOnly);
    QFETCH(QStringList, expected);
    QFETCH(bool, asVideoCells);
    Cells cells;
    cells.insert(600, {QStringLiteral("Me"), true, QRectF(0, 0, 640, 360)});
    cells.insert(5, {QStringLiteral("Alice"), false, QRectF(640, 0, 640, 360)});
    cells.insert(7, {QStringLiteral("Bob"), false, QRectF(1280, 0, 640, 360)});
    const Drawn d = drawLabels(cells, cursor, hoverOnly, 0, labelFont(14), 1.0, asVideoCells);
    QStringList texts;
    for (const auto &t : d.texts)
        texts << t.text;
    QCOMPARE(texts, expected); // ascending id order
    QCOMPARE(d.labels.size(), expected.size());
}

// Without a name, a muted cell still gets a label for its icon and an unmuted one gets none. The
// gap counts even with no text after it: the width is 6 + 6 + 4 plus the icon side, which is the
// font height less 4, kept between 12 and 30.
void TestCellDrawing::mutedRemoteWithoutName()
{
    Cells cells;
    cells.insert(3, {QString(), true, QRectF(0, 0, 640, 360)});
    cells.insert(4, {QString(), false, QRectF(640, 0, 640, 360)});
    const Drawn d = drawLabels(cells, QPoint(), false);
    QCOMPARE(d.labels.size(), 1); // the muted one only
    const QFontMetrics fm(labelFont(14));
    const int iconSide = std::max(12, std::min(fm.height() - 4, 30));
    QCOMPARE(d.labels[0].width(), double(kPadLeft + kPadRight + kGap + iconSide));
}

// A 160 pixel cell leaves 152 for the label after the margins and 140 for the text after the
// padding. The name must be shortened to fit and end in an ellipsis, U+2026.
void TestCellDrawing::longNameIsElided()
{
    const QString name = QStringLiteral("A very long site name that never fits in this small cell");
    Cells cells;
    cells.insert(9, {name, false, QRectF(100, 50, 160, 90)});
    const Drawn d = drawLabels(cells, QPoint(), false);
    QCOMPARE(d.labels.size(), 1);
    QCOMPARE(d.labels[0].width(), 160.0 - 2 * kMargin);
    QCOMPARE(d.labels[0].left(), 100.0 + kMargin);
    QCOMPARE(d.texts.size(), 1);
    QVERIFY(d.texts[0].text.endsWith(QChar(0x2026)));
    const QFontMetrics fm(labelFont(14));
    QVERIFY(fm.horizontalAdvance(d.texts[0].text) <= 160 - 2 * kMargin - kPadLeft - kPadRight);
}

// The upper limit of the icon side grows with the scale: 30 at 1.0, 15 at 0.5. Expectations use
// measured font heights, since these depend on the fonts installed.
void TestCellDrawing::iconSide_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("expected");
    const int h12 = QFontMetrics(labelFont(12)).height();
    const int h60 = QFontMetrics(labelFont(60)).height();
    QTest::newRow("12px font: at least 12") << 12 << 1.0 << std::max(12, h12 - 4);
    QTest::newRow("tall font at 0.5: at most 15") << 60 << 0.5 << std::min(h60 - 4, 15);
    QTest::newRow("tall font at 1: at most 30") << 60 << 1.0 << std::min(h60 - 4, 30);
}

void TestCellDrawing::iconSide()
{
    QFETCH(int, pixelSize);
    QFETCH(double, scale);
    QFETCH(int, expected);
    Cells cells;
    cells.insert(8, {QStringLiteral("Carol"), true, QRectF(0, 0, 1280, 720)});
    const Drawn d = drawLabels(cells, QPoint(), false, 0, labelFont(pixelSize), scale);
    QCOMPARE(d.labels.size(), 1);
    QCOMPARE(d.texts.size(), 1);
    // The text area starts after the padding, the icon and the gap.
    const double textLeft = d.texts[0].pos.x();
    // Works back to the icon side: the distance from the label's left edge to the text, less the
    // left padding and the gap.
    QCOMPARE(int(textLeft - d.labels[0].left()) - kPadLeft - kGap, expected);
}

// A site chooses its name: its bidirectional controls are neutralised and
// it is cut in the tag of its cell, alone and in the content cell's text,
// the same way as in every other place a peer's name is shown.
void TestCellDrawing::outsideNamesShownNeutral_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    const QString rlo = QString(QChar(0x202E));
    const QString fffd = QString(QChar(QChar::ReplacementCharacter));
    // Each control is replaced by one U+FFFD rather than removed, so the name visibly contains
    // something odd.
    QTest::newRow("right-to-left override") << "safe" + rlo + "gnp.exe" << "safe" + fffd + "gnp.exe";
    QTest::newRow("isolates and embeddings") << QString("a") + QChar(0x2067) + "b" + QChar(0x202B) + "c" + QChar(0x2069)
                                             << "a" + fffd + "b" + fffd + "c" + fffd;
    QTest::newRow("marks stay") << QString("x") + QChar(0x200F) + "y" << QString("x") + QChar(0x200F) + "y";
    QTest::newRow("10 KB name cut") << QString(10240, 'n') << QString(128, 'n') + "...";
    QTest::newRow("ordinary") << "Dave" << "Dave";
}

void TestCellDrawing::outsideNamesShownNeutral()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(cellLabelText(5, name), shown);
    // The suffix is added after the name is cut, so even a 10240 character name keeps it.
    QCOMPARE(cellLabelText(601, name), QStringLiteral("%1's Screen Sharing").arg(shown));
    Cells cells;
    // 4000 pixels leave room for the 128 kept characters at this font size, so any shortening
    // comes from the length limit and not from eliding.
    cells.insert(5, {name, false, QRectF(0, 0, 4000, 720)});
    const Drawn d = drawLabels(cells, QPoint(), false);
    QVERIFY(!d.texts.isEmpty());
    // A mark may split the line into runs; what reaches the painter is the
    // runs together.
    QString painted;
    for (const auto &t : d.texts)
        painted += t.text;
    // U+202A to U+202E are the embeddings and overrides, U+2066 to U+2069 the isolates; both
    // ranges include the closing characters.
    for (const QChar c : painted)
        QVERIFY2(!(c.unicode() >= 0x202A && c.unicode() <= 0x202E) && !(c.unicode() >= 0x2066 && c.unicode() <= 0x2069),
                 "a bidirectional control reached the painter");
    QVERIFY(painted.size() <= 131);
    if (QTest::currentDataTag() == QLatin1String("right-to-left override")) {
        // As a user sees it: the tag of a cell named so.
        QImage shot(420, 120, QImage::Format_RGB32);
        shot.fill(QColor(40, 48, 64));
        QPainter p(&shot);
        QFont font;
        font.setPixelSize(18);
        QMap<int, CCellLabelInfo> real;
        real.insert(5, {name, false, QRectF(0, 0, 420, 120)});
        drawCellNameLabel(&p, real, QPoint(), Qt::white, QColor(0, 0, 0, 128), font, false, 0, 8, 8, 8, 4, 1.0);
        // This painter is still in scope, so painting is ended explicitly before the image is
        // saved.
        p.end();
        QVERIFY(shot.save(vymtest::screenshotDir() + "/celldrawing_bidi_name_tag.png"));
    }
}

// Id 601 gets the suffix, while an id such as 5 shows the bare name. With an empty name nothing is
// drawn, not even the suffix on its own.
void TestCellDrawing::contentCell()
{
    Cells cells;
    cells.insert(601, {QStringLiteral("Dave"), false, QRectF(0, 0, 1280, 720)});
    Drawn d = drawLabels(cells, QPoint(), false);
    QCOMPARE(d.texts.size(), 1);
    QCOMPARE(d.texts[0].text, QStringLiteral("Dave's Screen Sharing"));
    QCOMPARE(cellLabelText(601, QStringLiteral("Dave")), QStringLiteral("Dave's Screen Sharing"));
    QCOMPARE(cellLabelText(5, QStringLiteral("Dave")), QStringLiteral("Dave"));

    cells[601].siteName.clear();
    d = drawLabels(cells, QPoint(), false);
    QCOMPARE(d.labels.size(), 0);
    QCOMPARE(d.texts.size(), 0);
}

void TestCellDrawing::positions_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("horizontal");
    QTest::addColumn<bool>("top");
    QTest::newRow("0 LeftTop") << 0 << "left" << true;
    QTest::newRow("1 Top") << 1 << "centre" << true;
    QTest::newRow("2 RightTop") << 2 << "right" << true;
    QTest::newRow("3 LeftBottom") << 3 << "left" << false;
    QTest::newRow("4 Bottom") << 4 << "centre" << false;
    QTest::newRow("5 RightBottom") << 5 << "right" << false;
}

// The cell starts at (200, 100), so a position that left out the cell's origin would fail.
// Centring divides integers, so an odd remainder puts the label half a pixel to the left.
void TestCellDrawing::positions()
{
    QFETCH(int, position);
    QFETCH(QString, horizontal);
    QFETCH(bool, top);
    const QRectF cell(200, 100, 640, 360);
    Cells cells;
    cells.insert(11, {QStringLiteral("Eve"), false, cell});
    const Drawn d = drawLabels(cells, QPoint(), false, position);
    QCOMPARE(d.labels.size(), 1);
    const QRectF l = d.labels[0];
    const QFontMetrics fm(labelFont(14));
    const int w = kPadLeft + kPadRight + fm.horizontalAdvance(QStringLiteral("Eve"));
    const int h = fm.height() + 2 * kMargin;
    QCOMPARE(l.size(), QSizeF(w, h));
    if (horizontal == "left")
        QCOMPARE(l.left(), cell.left() + kMargin);
    else if (horizontal == "centre")
        QCOMPARE(l.left(), cell.left() + (640 - w) / 2);
    else
        QCOMPARE(l.left(), cell.left() + 640 - w - kMargin);
    QCOMPARE(l.top(), top ? cell.top() + kMargin : cell.top() + 360 - h - kMargin);
}

// The text follows the area's diagonal at -atan(height / width) degrees; negative is
// counter-clockwise, as Qt's y axis points down. 200x100 gives about -26.6 and 100x300 about
// -71.6.
void TestCellDrawing::watermarkAngle_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<double>("degrees");
    QTest::newRow("square") << 500 << 500 << -45.0;
    QTest::newRow("landscape 2:1 turns too") << 200 << 100 << -std::atan(0.5) * 180 / M_PI;
    QTest::newRow("portrait") << 100 << 300 << -std::atan(3.0) * 180 / M_PI;
    QTest::newRow("1920x1080") << 1920 << 1080 << -std::atan(1080.0 / 1920.0) * 180 / M_PI;
}

void TestCellDrawing::watermarkAngle()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(double, degrees);
    // The qualified name is needed, because inside this class watermarkAngle alone means the test
    // slot.
    QVERIFY(qAbs(kx_app::views::watermarkAngle(w, h) - degrees) < 1e-9);

    RecordingPaintDevice dev(w, h);
    {
        QPainter p(&dev);
        drawWatermark(&p, QStringLiteral("Vymora 1234"), w, h, 1.0);
    }
    QCOMPARE(dev.rec().texts.size(), 1);
    const auto &t = dev.rec().texts[0];
    QVERIFY(qAbs(rotationOf(t.transform) - degrees) < 1e-6);
    // Centred on the area.
    QCOMPARE(t.transform.map(QPointF(0, 0)), QPointF(w / 2, h / 2));
}

// The faintness comes from the painter's opacity, as the pen itself stays opaque white. The origin
// is the centre of the area, so the text starts half its width to the left; in integers an advance
// of 181 gives -90.
void TestCellDrawing::watermarkLooksFaint()
{
    RecordingPaintDevice dev(800, 600);
    {
        QPainter p(&dev);
        drawWatermark(&p, QStringLiteral("Mark"), 800, 600, 0.5);
    }
    const auto &t = dev.rec().texts[0];
    QCOMPARE(t.opacity, 0.18);
    QCOMPARE(t.pen.color(), QColor(255, 255, 255, 255));
    QCOMPARE(t.font.pixelSize(), 80);
    const QFontMetrics fm(t.font);
    QCOMPARE(t.pos.x(), double(-fm.horizontalAdvance(QStringLiteral("Mark")) / 2));
}

void TestCellDrawing::watermarkOnEmptyAreaDrawsNothing_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::newRow("zero width") << 0 << 100;
    QTest::newRow("zero height") << 100 << 0;
    QTest::newRow("negative") << -5 << 100;
}

// Such an area has no diagonal, and a zero width would put a zero under height / width. The device
// is a valid 10x10, so the size passed in has to stop the drawing, not the device.
void TestCellDrawing::watermarkOnEmptyAreaDrawsNothing()
{
    QFETCH(int, w);
    QFETCH(int, h);
    RecordingPaintDevice dev(10, 10);
    {
        QPainter p(&dev);
        drawWatermark(&p, QStringLiteral("Mark"), w, h, 1.0);
    }
    QCOMPARE(dev.rec().texts.size(), 0);
    QCOMPARE(kx_app::views::watermarkAngle(w, h), 0.0);
}

// What is drawn over the video, blended from its runs over a picture, gives
// the pixels QPainter gives drawing the whole overlay over that picture, in
// any area: name bars and translucent faces over every colour, opaque
// borders, empty rows, runs cut by the area's edges.
void TestCellDrawing::overlayRunsBlendAsThePainter_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("seed");
    QTest::newRow("whole") << QRect(0, 0, 160, 90) << 1;
    QTest::newRow("inside, cutting runs") << QRect(13, 7, 71, 40) << 2;
    // Reaches beyond the 160x90 picture on the left, right and bottom, so blendOnto() has to clip
    // the area itself.
    QTest::newRow("past the edges") << QRect(-20, 60, 400, 100) << 3;
    QTest::newRow("one pixel") << QRect(40, 80, 1, 1) << 4;
    QTest::newRow("empty") << QRect(10, 10, 0, 5) << 5;
}

// Puts one overlay on the same noise picture in two ways, through a clipped QPainter and through
// COverlayRuns. The results must be equal without tolerance, so the blending has to round exactly
// as QPainter does.
void TestCellDrawing::overlayRunsBlendAsThePainter()
{
    QFETCH(QRect, area);
    QFETCH(int, seed);
    QImage overlay(160, 90, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    {
        QPainter p(&overlay);
        drawCellBorder(&p, QRectF(0, 0, 160, 90), QColor("#ffae00"), 3);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0, 0, 0, 150));
        p.setPen(Qt::NoPen);
        // The half pixel offsets put the bar's edges between pixels, so antialiasing adds alpha
        // values below the 150 of the fill.
        p.drawRoundedRect(QRectF(8.5, 60.5, 90, 22), 3, 3);
        p.setPen(QColor(255, 255, 255));
        p.drawText(QRect(12, 60, 90, 22), Qt::AlignVCenter, QStringLiteral("Room Aurora"));
        p.fillRect(QRect(120, 10, 30, 30), QColor(30, 200, 90, 60));
    }
    QImage picture(160, 90, QImage::Format_RGB32);
    // Seeded by the row, so a failure repeats with the same picture. Unsigned arithmetic wraps at
    // 32 bits, and the upper 24 bits become the colour because the low bits of such a sequence
    // repeat soonest.
    quint32 state = quint32(seed) * 2654435761u;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            picture.setPixel(x, y, 0xff000000u | (state >> 8));
        }

    QImage expected = picture.copy();
    {
        QPainter p(&expected);
        p.setClipRect(area);
        p.drawImage(0, 0, overlay);
    }
    COverlayRuns runs;
    runs.build(overlay);
    QVERIFY(!runs.isEmpty());
    QImage blended = picture.copy();
    runs.blendOnto(blended, overlay, area);
    QCOMPARE(blended, expected);

    // Nothing drawn, nothing blended.
    QImage empty(160, 90, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    // Reuses the filled object: build() must drop the runs of the earlier overlay, or isEmpty()
    // would return false.
    runs.build(empty);
    QVERIFY(runs.isEmpty());
    QImage untouched = picture.copy();
    runs.blendOnto(untouched, empty, QRect(0, 0, 160, 90));
    QCOMPARE(untouched, picture);
}

QTEST_MAIN(TestCellDrawing)
#include "tst_celldrawing.moc"
