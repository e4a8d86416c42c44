/*
 * Exercises stylesheet scaling, colour-name resolving, drawing on labels and a few path and string
 * checks through Qt Test slots. A slot ending in _data fills a table, and the slot of the same
 * name then runs once per row, fetching the columns by name, so names and types must agree on both
 * sides. Sheets and pictures made for the tests go into one temporary directory shared by the
 * slots. Drawing answers in two steps: the return value and the label's size are there at once,
 * the pixmap only after the event loop has run, so the tests wait for it.
 */
#include "helpers/generalutils.h"
#include "helpers/stylecolours.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/support/testsupport.h"

using kx_app::helpers::CGeneralUtils;

class TestGeneralUtils : public QObject
{
    Q_OBJECT

private slots:
    void scaleStyleLine_data();
    void scaleStyleLine();
    void setScaledStyle();
    void setScaledStyleFromResources();
    void setStyle();
    void namedColours_data();
    void namedColours();
    void everySheetNamesKnownColours();
    void drawRectroundImage_data();
    void drawRectroundImage();
    void roundAndShadedPictures();
    void smallTests();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QString picture();
    // Qt replaces the X's with a unique suffix, and the directory is removed with the test object.
    // It is created while that object is constructed, so testRoot() must already work before the
    // first slot runs.
    QTemporaryDir m_dir{vymtest::testRoot() + "/gu-XXXXXX"};
};

// The path comes back even when the file could not be opened, so such a failure shows up only in
// the check that reads it. Writing a name again replaces the old content, which namedColours
// relies on, as it writes its sheet once per row.
QString TestGeneralUtils::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// A 40 x 40 picture: blue with a white cross, so scaling and clipping show.
QString TestGeneralUtils::picture()
{
    const QString path = m_dir.filePath("pic.png");
    // Several slots and rows ask for the picture; the first call draws it and later ones reuse the
    // file.
    if (!QFile::exists(path)) {
        QImage img(40, 40, QImage::Format_ARGB32);
        img.fill(QColor("#4381ff"));
        QPainter p(&img);
        // Each bar is 4 wide and centred: 18 + 4 + 18 = 40. roundAndShadedPictures samples pixels
        // on and beside these bars, so moving them changes what it measures.
        p.fillRect(18, 0, 4, 40, Qt::white);
        p.fillRect(0, 18, 40, 4, Qt::white);
        p.end();
        img.save(path, "PNG");
    }
    return path;
}

void TestGeneralUtils::scaleStyleLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("expected");
    // 14 * 1.2 is 16.8, and the fraction is dropped instead of rounded up to 17.
    QTest::newRow("cut toward zero") << "$font-size: 14px;" << 1.2 << "font-size: 16px;";
    // 14 * 0.05 is 0.7, which would be cut to 0; a value that was not zero is held at 1 so that it
    // does not vanish.
    QTest::newRow("never below 1") << "$font-size: 14px;" << 0.05 << "font-size: 1px;";
    QTest::newRow("scale 0") << "$width: 8px;" << 0.0 << "width: 1px;";
    QTest::newRow("negative scale") << "$width: 8px;" << -2.0 << "width: 1px;";
    // The lower limit of 1 applies only to values that were not zero, so 0px stays 0px at scale 3.
    QTest::newRow("zero unchanged") << "$margin: 0px;" << 3.0 << "margin: 0px;";
    QTest::newRow("no digits loses the mark") << "  $color: red;" << 2.0 << "color: red;";
    // Without the mark nothing is scaled, not even the 4px; only the blanks at both ends go.
    QTest::newRow("unmarked trimmed only") << "\t color: #e1e1e1; width: 4px;  " << 2.0
                                           << "color: #e1e1e1; width: 4px;";
    // The 1 of 1px is scaled, while the same digit inside the colour code must stay, or the border
    // would change its colour.
    QTest::newRow("colour code untouched") << "$border: 1px solid #e1e1e1" << 2.0 << "border: 2px solid #e1e1e1";
    QTest::newRow("colour starting with the digit") << "$border: 1px solid #1e1e1e" << 2.0
                                                    << "border: 2px solid #1e1e1e";
    // Only the first number sets the value to scale: 4 becomes 6. The 14 is neither scaled to 21
    // nor damaged into 16 through the 4 it contains.
    QTest::newRow("longer number untouched") << "$padding: 4px 14px" << 1.5 << "padding: 6px 14px";
    // Further numbers equal to the first are scaled with it, in contrast to the differing 14px in
    // the row above.
    QTest::newRow("repeated value all scaled") << "$margin: 4px 4px" << 1.5 << "margin: 6px 6px";
    QTest::newRow("repeated radius") << "$border-radius: 4px 4px 0px 0px;" << 2.0
                                     << "border-radius: 8px 8px 0px 0px;";
    // The minus sign survives: 4 * 1.5 is 6, giving -6px, and the lower limit does not turn the
    // result into 1px.
    QTest::newRow("negative value") << "$margin-left: -4px;" << 1.5 << "margin-left: -6px;";
    QTest::newRow("decimal fraction untouched") << "$font-size: 1.5em;" << 2.0 << "font-size: 1.5em;";
    // The 1 in a1.svg belongs to a name, so the first number that counts is the one in 1px.
    QTest::newRow("identifier digits untouched") << "$image: url(:/x/a1.svg); width: 1px;" << 2.0
                                                 << "image: url(:/x/a1.svg); width: 2px;";
    QTest::newRow("mark inside the line") << "QLabel { $font-size: 12px; }" << 1.25
                                          << "QLabel { font-size: 15px; }";
    // The number does not fit a 32-bit integer, so the line loses its mark but keeps its value.
    QTest::newRow("beyond 32 bits unchanged") << "$width: 99999999999px;" << 2.0 << "width: 99999999999px;";
    QTest::newRow("scale 1") << "$height: 30px;" << 1.0 << "height: 30px;";
    QTest::newRow("large scale") << "$height: 30px;" << 2.5 << "height: 75px;";
    // Each mark is removed, yet the value is scaled once: 3 becomes 6, not 12.
    QTest::newRow("several marks") << "$$width: 3px;" << 2.0 << "width: 6px;";
}

void TestGeneralUtils::scaleStyleLine()
{
    QFETCH(QString, line);
    QFETCH(double, scale);
    QFETCH(QString, expected);
    QCOMPARE(CGeneralUtils::scaleStyleLine(line, scale), expected);
}

void TestGeneralUtils::setScaledStyle()
{
    // The sheet mixes a CRLF ending, an empty line, a line of blanks and a tab indent. The
    // expected text shows that lines are trimmed, empty ones dropped and the rest ended with a
    // single newline.
    const QString path = write("a.qss",
                               "QLabel {\r\n"
                               "   $font-size: 14px;\n"
                               "\n"
                               "      \n"
                               "  color: #313131;\n"
                               "\t$border: 1px solid #e1e1e1;\n"
                               "}\n");
    QWidget w;
    CGeneralUtils::setScaledStyle(&w, path, 2.0);
    QCOMPARE(w.styleSheet(),
             QString("QLabel {\nfont-size: 28px;\ncolor: #313131;\nborder: 2px solid #e1e1e1;\n}\n"));

    // A sheet that cannot be read leaves the widget's sheet alone.
    CGeneralUtils::setScaledStyle(&w, m_dir.filePath("missing.qss"), 1.0);
    QVERIFY(w.styleSheet().contains("28px"));
    // There is nothing to compare here; the check is that the call returns with a null widget.
    CGeneralUtils::setScaledStyle(nullptr, path, 1.0);
}

// Checks a sheet from the resources by its properties, not its text, so the sheet can be edited
// without touching this test: something was loaded, no mark is left and no empty line remains.
void TestGeneralUtils::setScaledStyleFromResources()
{
    QLabel label("Vymora");
    CGeneralUtils::setScaledStyle(&label, ":/resources/qss/placeholder-window.qss", 1.5);
    QVERIFY(!label.styleSheet().isEmpty());
    QVERIFY(!label.styleSheet().contains('$'));
    QVERIFY(!label.styleSheet().contains("\n\n"));
}

void TestGeneralUtils::setStyle()
{
    QWidget w;
    w.setObjectName("styled");
    // Both lengths are given because the data holds a zero byte, at which a plain C string would
    // end. The first 32 bytes are the sheet; the zero byte and the text after it must not reach
    // the widget. The mark before x stays, since this loader does not scale.
    CGeneralUtils::setStyle(&w, write("z.qss", QByteArray("QWidget { color: red; }\n$x: 2px;", 32)
                                                    + QByteArray("\0tail", 5)));
    QCOMPARE(w.styleSheet(), QString("QWidget { color: red; }\n$x: 2px;"));

    // The expected warning has to be announced before the call, and the test also fails if it does
    // not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to open qss file:.*missing"));
    CGeneralUtils::setStyle(&w, m_dir.filePath("missing.qss"));
    QCOMPARE(w.styleSheet(), QString("QWidget { color: red; }\n$x: 2px;"));
}

void TestGeneralUtils::namedColours_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no names") << "QLabel { color: #313131; }" << "QLabel { color: #313131; }" << "";
    QTest::newRow("one name") << "color: @brand;" << "color: #4381ff;" << "";
    // The whole name has to be matched: replacing @brand first would turn @brand-hover into
    // #4381ff-hover.
    QTest::newRow("a longer name sharing a start")
        << "a: @brand-hover; b: @brand; c: @text-muted" << "a: #699aff; b: #4381ff; c: #919191" << "";
    QTest::newRow("name at the very end") << "border: 1px solid @border" << "border: 1px solid #c1c1c1" << "";
    QTest::newRow("upper case is not a name") << "color: @Brand;" << "color: @Brand;" << "";
    QTest::newRow("lone at sign") << "a @ b @" << "a @ b @" << "";
    // An unknown name is not cut back to the known @brand, and it does not keep the later @white
    // from being resolved.
    QTest::newRow("unknown name stays and is reported")
        << "color: @brand-blu; x: @white" << "color: @brand-blu; x: #ffffff" << "@brand-blu";
}

void TestGeneralUtils::namedColours()
{
    QFETCH(QString, sheet);
    QFETCH(QString, expected);
    QFETCH(QString, warning);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown colour: \"" + warning + "\""));
    QCOMPARE(kx_app::helpers::resolveStyleColours(sheet), expected);
    QCOMPARE(kx_app::helpers::styleColour("brand"), QString("#4381ff"));
    QVERIFY(kx_app::helpers::styleColour("nope").isEmpty());

    // Both loaders put the names in; the scaling loader still scales the line.
    const QString path = write("named.qss", "QLabel {\n  $border: 2px solid @brand;\n  color: @text;\n}\n");
    QWidget scaled;
    // The border goes from 2 to 3 at scale 1.5, while the digits of the inserted colour code stay
    // as they are.
    CGeneralUtils::setScaledStyle(&scaled, path, 1.5);
    QCOMPARE(scaled.styleSheet(), QString("QLabel {\nborder: 3px solid #4381ff;\ncolor: #313131;\n}\n"));
    QWidget plain;
    CGeneralUtils::setStyle(&plain, path);
    // The plain loader resolves names only; marks and indentation are kept.
    QCOMPARE(plain.styleSheet(), QString("QLabel {\n  $border: 2px solid #4381ff;\n  color: #313131;\n}\n"));
}

// A misspelt name in a shipped sheet would silently drop a colour from a
// window; every sheet must resolve completely.
void TestGeneralUtils::everySheetNamesKnownColours()
{
    int sheets = 0;
    QDirIterator it(":/resources/qss", {"*.qss"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        const QString resolved = kx_app::helpers::resolveStyleColours(QString::fromUtf8(f.readAll()));
        // An at sign anywhere in the resolved text fails the sheet, even inside a comment.
        QVERIFY2(!resolved.contains('@'), qPrintable(path));
        ++sheets;
    }
    // Without a lower bound the loop would also pass when the resources are not linked in and no
    // sheet is found.
    QVERIFY(sheets > 50);
}

void TestGeneralUtils::drawRectroundImage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("expected");
    QTest::newRow("picture") << "pic" << 32 << true;
    QTest::newRow("missing file") << "missing" << 32 << false;
    QTest::newRow("empty file") << "empty" << 32 << false;
    QTest::newRow("not a picture") << "text" << 32 << false;
    QTest::newRow("folder") << "folder" << 32 << false;
    QTest::newRow("zero size") << "pic" << 0 << false;
}

void TestGeneralUtils::drawRectroundImage()
{
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(bool, expected);
    QString path;
    if (file == "pic")
        path = picture();
    else if (file == "missing")
        path = m_dir.filePath("missing.png");
    else if (file == "empty")
        path = write("empty.png", QByteArray());
    else if (file == "text")
        path = write("text.png", "not a picture at all");
    else
        path = m_dir.path();

    QLabel label;
    // An unusual size serves as a marker, so a refused picture can be shown to have left the label
    // alone.
    label.setFixedSize(5, 7);
    QCOMPARE(CGeneralUtils::drawRectroundImageOnLabel(&label, path, width, 32, 6, 6, false), expected);
    if (expected) {
        QCOMPARE(label.size(), QSize(width, 32));
        // Decoded on the picture thread, it comes a moment later.
        QTRY_VERIFY(!label.pixmap(Qt::ReturnByValue).isNull());
    } else {
        QCOMPARE(label.size(), QSize(5, 7)); // untouched
        QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
    }
}

void TestGeneralUtils::roundAndShadedPictures()
{
    QWidget host;
    auto *layout = new QHBoxLayout(&host);
    auto *round = new QLabel;
    auto *shaded = new QLabel;
    // Adding the labels to the layout makes them children of host, which deletes them.
    layout->addWidget(round);
    layout->addWidget(shaded);
    QVERIFY(CGeneralUtils::drawRoundImageOnLabel(round, picture(), 64, 64));
    QVERIFY(CGeneralUtils::drawRectroundImageOnLabel(shaded, picture(), 64, 64, 10, 10, true));
    QTRY_VERIFY(!round->pixmap(Qt::ReturnByValue).isNull() && !shaded->pixmap(Qt::ReturnByValue).isNull());

    const QImage r = round->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(r.size(), QSize(64, 64));
    // The circle has its centre at 32,32 and a radius of 32. Pixel 1,1 is about 44 away from the
    // centre and pixel 10,32 only 22.
    QCOMPARE(qAlpha(r.pixel(1, 1)), 0);       // outside the circle
    QCOMPARE(qAlpha(r.pixel(10, 32)), 255);   // inside
    const QImage s = shaded->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(qAlpha(s.pixel(0, 0)), 0);       // rounded corner
    // Scaled from 40 to 64, pixel 10,10 falls on the blue ground and pixel 10,32 on the white bar.
    // Both colours have a blue value of 255, so a lower value can only come from the shading.
    QVERIFY(qBlue(s.pixel(10, 10)) < qBlue(r.pixel(10, 32))); // darkened
    // Halfway down the left edge lies outside the 10 pixel corners, so the picture must be opaque
    // there.
    QVERIFY(qAlpha(s.pixel(3, 32)) == 255);

    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(!vymtest::saveScreenshot(&host, "foundation_round_pictures").isEmpty());
}

void TestGeneralUtils::smallTests()
{
    QVERIFY(CGeneralUtils::isFile(picture()));
    QVERIFY(!CGeneralUtils::isFile(m_dir.path()));
    QVERIFY(!CGeneralUtils::isFile(m_dir.filePath("none")));
    QVERIFY(CGeneralUtils::isNullOrEmpty(QString()));
    QVERIFY(CGeneralUtils::isNullOrEmpty(QString("")));
    // A blank counts as content; the text is not trimmed before the check.
    QVERIFY(!CGeneralUtils::isNullOrEmpty(QString(" ")));
}

QTEST_MAIN(TestGeneralUtils)
#include "test_generalutils.moc"
