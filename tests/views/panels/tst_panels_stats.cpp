// The media statistics window: cell texts, rows from the simulated engine,
// refresh only while visible, height, language change.
#include "meetingfortests.h"
#include "panelsfixture.h"

#include "app/linguist.h"
#include "views/panels/stats/mediastatisticsdlg.h"
#include "views/panels/stats/statsformat.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTranslator>

using namespace kx_app::views;
using kx_app::models::CLinguist;
using panelstest::AtScale;
namespace sf = kx_app::views::statsformat;

// One engine serves all the tests here, so each leaves it as found: an injected share is stopped
// again and forced results are cleared. The data tables check the text and height functions alone;
// the other tests build the dialog on the live engine.
class TstPanelsStats : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void resolution_data();
    void resolution();
    void numbers_data();
    void numbers();
    void heights_data();
    void heights();
    void rowsFromEngine();
    void refreshOnlyWhileVisible();
    void closeAndLanguage();
    void textFollowsTheScale_data();
    void textFollowsTheScale();
    void screenshots_data();
    void screenshots();
    void columnsFit_data();
    void columnsFit();
};

void TstPanelsStats::initTestCase()
{
    panelstest::initStores("[Config]\n");
    QVERIFY(panelstest::startEngine(true));
}

void TstPanelsStats::cleanupTestCase()
{
    enginetest::stopEngine();
}

void TstPanelsStats::resolution_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QString>("text");
    // Type 0 is audio, which shows "--" even when a size is given.
    QTest::newRow("audio") << 0 << 640 << 360 << "--";
    // Known sizes go by a name that need not be their height: 176x144 and 192x108 both count as
    // 90p.
    QTest::newRow("176x144") << 1 << 176 << 144 << "90p";
    QTest::newRow("192x108") << 1 << 192 << 108 << "90p";
    // Portrait sizes share the name of the same size turned on its side.
    QTest::newRow("108x192") << 1 << 108 << 192 << "90p";
    QTest::newRow("160x90") << 1 << 160 << 90 << "90p";
    QTest::newRow("320x180") << 1 << 320 << 180 << "180p";
    QTest::newRow("180x320") << 2 << 180 << 320 << "180p";
    QTest::newRow("640x360") << 1 << 640 << 360 << "360p";
    QTest::newRow("1280x720") << 1 << 1280 << 720 << "720p";
    QTest::newRow("720x1280") << 1 << 720 << 1280 << "720p";
    QTest::newRow("1920x1080") << 2 << 1920 << 1080 << "1080p";
    // A size without a name is written out as width x height.
    QTest::newRow("1024x768") << 1 << 1024 << 768 << "1024x768";
    QTest::newRow("800x600") << 3 << 800 << 600 << "800x600";
}

void TstPanelsStats::resolution()
{
    QFETCH(int, type);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QString, text);
    QCOMPARE(sf::resolutionText(type, w, h), text);
}

void TstPanelsStats::numbers_data()
{
    // The formatting functions already run while the rows are built, so numbers() only compares
    // two strings and one table can cover functions with different parameters. A crash in one of
    // them would therefore show up here and not in numbers().
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // Delays round up, 1.2 to 2, but a delay of 0.4 shows as 0 and not as 1.
    QTest::newRow("delay 0.4") << sf::delayText(0.4f) << "0";
    QTest::newRow("delay 1.2") << sf::delayText(1.2f) << "2";
    QTest::newRow("delay 1") << sf::delayText(1.0f) << "1";
    // Frame rates round up as well, so 29.2 reads 30; audio has none.
    QTest::newRow("fps 29.2") << sf::frameRateText(1, 29.2f) << "30";
    QTest::newRow("fps audio") << sf::frameRateText(0, 29.2f) << "--";
    // The count of lost packets, then the share in percent with one decimal, even when both are
    // zero.
    QTest::newRow("loss") << sf::packetLossText(12, 0.5f) << "12(0.5%)";
    QTest::newRow("loss zero") << sf::packetLossText(0, 0.0f) << "0(0.0%)";
    // Line rates in whole kbit/s, as the engine's averages are no more exact.
    QTest::newRow("line rate") << sf::lineRateText(1234.5678f) << "1235";
    // Rounded to the nearest whole number, unlike delays: 661.333 goes down to 661, and 1234.5678
    // above goes up to 1235.
    QTest::newRow("line rate average") << sf::lineRateText(661.333f) << "661";
    QTest::newRow("line rate whole") << sf::lineRateText(64.0f) << "64";
    QTest::newRow("received: site named") << sf::directionWithSite("Video In", 1, "North") << "Video In (North)";
    // Direction 0 is sent media, where a site name is ignored even if one is given.
    QTest::newRow("sent: no site") << sf::directionWithSite("Video Out", 0, "North") << "Video Out";
    // A name of nothing but spaces counts as no name, so no empty brackets appear.
    QTest::newRow("received without site") << sf::directionWithSite("Content In", 1, "  ") << "Content In";
    // Of the 40 characters 31 stay and an ellipsis follows, so a name never takes more than 32.
    QTest::newRow("long site name cut")
        << sf::directionWithSite("Audio In", 1, QString(40, 'x')) << "Audio In (" + QString(31, 'x') + QChar(0x2026) + ")";
    QTest::newRow("actual rate") << sf::actualLineRateText(59.52f) << "59.5";
    // Only audio shows a bandwidth, rounded up from 63.2 to 64. Below 1 it counts as unknown, and
    // for video it is "--" whatever the value.
    QTest::newRow("audio bandwidth") << sf::bandwidthText(0, 63.2f) << "64";
    QTest::newRow("audio bandwidth below 1") << sf::bandwidthText(0, 0.5f) << "--";
    QTest::newRow("video bandwidth") << sf::bandwidthText(1, 900.0f) << "--";
}

void TstPanelsStats::numbers()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TstPanelsStats::heights_data()
{
    QTest::addColumn<int>("streams");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("height");
    // One heading row of 33 and the fixed 88 would make only 121, so the minimum of 248 applies.
    QTest::newRow("0 streams: the minimum") << 0 << 1.0 << 248;
    // Six streams and the heading make seven rows of 33, and 40 + 48 are added for the rest: 319.
    QTest::newRow("6 streams") << 6 << 1.0 << 7 * 33 + 40 + 48;
    QTest::newRow("11 streams") << 11 << 1.0 << 12 * 33 + 88;
    // 13 rows would need 13 * 33 + 88 = 517, just over the cap of 512, so 11 streams are the most
    // that fit without scrolling.
    QTest::newRow("12 streams: capped") << 12 << 1.0 << 512;
    QTest::newRow("20 streams: capped") << 20 << 1.0 << 512;
    // The cap and the minimum grow with the scale too: 512 becomes 768 and 248 becomes 372.
    QTest::newRow("20 streams at 1.5") << 20 << 1.5 << 512 * 3 / 2;
    QTest::newRow("0 streams at 1.5") << 0 << 1.5 << 372;
}

void TstPanelsStats::heights()
{
    QFETCH(int, streams);
    QFETCH(double, scale);
    QFETCH(int, height);
    // The last argument is the 40 of the sums above, which the caller has to pass already scaled.
    QCOMPARE(sf::windowHeight(streams, scale, int(40 * scale)), height);
}

void TstPanelsStats::rowsFromEngine()
{
    // A remote share adds a received content stream.
    QCOMPARE(kxsim_inject("remoteContentStart", "sender=North"), 0);
    QVERIFY(enginetest::waitIdle());
    // Built after the engine has gone idle, so that the first filling of the table already
    // includes the share.
    AtScale<CMediaStatisticsDlg> dlg(1.0, vymtest::meetingModel());
    QCOMPARE(dlg.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    QCOMPARE(dlg.titleLabel()->text(), QStringLiteral("Media Statistics"));
    // The checks below address columns by number: 4 is the resolution, 5 the frame rate, 6 the
    // packet loss, 7 the encryption and 10 the audio bandwidth. Moving a column means changing
    // them all.
    QCOMPARE(dlg.table()->columnCount(), 11);
    QCOMPARE(dlg.table()->horizontalHeaderItem(2)->text(), QStringLiteral("Line Rate\n(Kbps)"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTableWidget *t = dlg.table();
    // Own audio and video, audio and video of two sites, the received share.
    QCOMPARE(t->rowCount(), 7);
    // Compared as one list, so the order counts as well: own streams first, then audio and video
    // of each site, the share last. The share's row carries no site, although its sender was given
    // as North.
    QStringList directions;
    for (int r = 0; r < t->rowCount(); ++r)
        directions << t->item(r, 0)->text();
    // Received rows name their site.
    QCOMPARE(directions, (QStringList{"Audio Out", "Video Out", "Audio In (North)", "Video In (North)",
                                      "Audio In (East)", "Video In (East)", "Content In"}));
    // Audio has neither resolution nor frame rate but does have a bandwidth; for the video row
    // below it is the other way round.
    QCOMPARE(t->item(0, 4)->text(), QStringLiteral("--"));
    QCOMPARE(t->item(0, 5)->text(), QStringLiteral("--"));
    QCOMPARE(t->item(0, 10)->text(), QStringLiteral("64"));
    QCOMPARE(t->item(1, 4)->text(), QStringLiteral("360p"));
    QCOMPARE(t->item(1, 10)->text(), QStringLiteral("--"));
    QCOMPARE(t->item(6, 4)->text(), QStringLiteral("1080p"));
    QCOMPARE(t->item(6, 5)->text(), QStringLiteral("15"));
    // The loss figures vary from run to run, so only their form is checked, such as 12(0.5%).
    QVERIFY(t->item(1, 6)->text().contains(QRegularExpression("^\\d+\\(\\d+\\.\\d%\\)$")));
    QCOMPARE(t->item(1, 7)->text(), QStringLiteral("Not encrypted"));
    QCOMPARE(t->item(0, 0)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    // Plus what the two-line headings need beyond a row.
    QCOMPARE(dlg.height(), sf::windowHeight(7, 1.0, 40) + dlg.headerExtra());
    // Encryption and bandwidth share the spare width; on a screen too narrow
    // for every column (the offscreen one here) they keep their own widths and
    // the table scrolls instead of cutting them.
    const QHeaderView::ResizeMode shared = t->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                                               ? QHeaderView::Stretch
                                               : QHeaderView::Interactive;
    QCOMPARE(t->horizontalHeader()->sectionResizeMode(7), shared);
    QCOMPARE(t->horizontalHeader()->sectionResizeMode(10), shared);
    // The engine is shared with the tests that follow, so the share must not outlast this one.
    QCOMPARE(kxsim_inject("remoteContentStop", nullptr), 0);
    QVERIFY(enginetest::waitIdle());
}

void TstPanelsStats::refreshOnlyWhileVisible()
{
    kxsim_journal_clear();
    AtScale<CMediaStatisticsDlg> dlg(1.0, vymtest::meetingModel());
    // Built hidden: no timer, nothing asked.
    QVERIFY(!dlg.refreshTimer());
    // The journal was cleared before the dialog was built, so a question asked by its constructor
    // would show up here.
    QVERIFY(enginetest::journalOf("getStats").isEmpty());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Showing (and the first scaling) fill the table at once.
    const int asked = enginetest::journalOf("getStats").size();
    // The first scaling may fill the table once more, so the exact number is left open and the
    // later checks count from whatever it was.
    QVERIFY(asked >= 1);
    QVERIFY(dlg.refreshTimer()->isActive());
    QCOMPARE(dlg.refreshTimer()->interval(), 5000);
    // A tick while shown asks again.
    QMetaObject::invokeMethod(dlg.refreshTimer(), "timeout");
    // Emitting the timer's signal by hand stands for a tick, which saves waiting five seconds; it
    // must lead to exactly one more question.
    QCOMPARE(enginetest::journalOf("getStats").size(), asked + 1);
    dlg.hide();
    QVERIFY(!dlg.refreshTimer()->isActive());
    QCOMPARE(dlg.table()->item(0, 0), nullptr);  // contents cleared
    // Lets the event loop run, so that a refresh queued by the hiding would show up in the count
    // below.
    QTest::qWait(50);
    QCOMPARE(enginetest::journalOf("getStats").size(), asked + 1);
    // A refused answer leaves the rows; the next tick tries again.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const int rows = dlg.table()->rowCount();
    QVERIFY(rows > 0);
    // Makes the engine answer getStats with an error until the forced results are cleared.
    kxsim_force_result("getStats", 3);
    QMetaObject::invokeMethod(dlg.refreshTimer(), "timeout");
    // An error must not empty the table: the rows and their items stay as they were, unlike on
    // hiding, which clears them.
    QCOMPARE(dlg.table()->rowCount(), rows);
    QVERIFY(dlg.table()->item(0, 0));
    // Forced results live in the shared engine and would otherwise spoil the tests after this one.
    kxsim_clear_forced_results();
}

void TstPanelsStats::closeAndLanguage()
{
    AtScale<CMediaStatisticsDlg> dlg(1.0, vymtest::meetingModel());
    // Counts only what is announced to the owner, which tells the two ways of leaving the window
    // apart: the button hides it silently, while close() emits the signal once.
    QSignalSpy closed(&dlg, &CMediaStatisticsDlg::sigClose);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The close button only hides.
    dlg.closeButton()->click();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(closed.count(), 0);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Closing from the window system tells the owner.
    dlg.close();
    QVERIFY(!dlg.isVisible());
    // The dialog lives on the stack and is shown again below, so closing must hide it and not
    // delete it.
    QCOMPARE(closed.count(), 1);
    QVERIFY(!dlg.refreshTimer()->isActive());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.table()->horizontalHeaderItem(0)->setText("x");
    emit CLinguist::getInstance()->sigLanguageChanged();
    // The "x" set above can be gone only if the signal made the dialog write its headings again;
    // the rows must survive that.
    QCOMPARE(dlg.table()->horizontalHeaderItem(0)->text(), QStringLiteral("Media Direction"));
    QVERIFY(dlg.table()->rowCount() > 0);
}

void TstPanelsStats::textFollowsTheScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.2") << 1.2;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("1.8") << 1.8;
}

// Cells and headings are 14 pixels times the scale at every scale, not only at
// the scales where that is a whole number.
void TstPanelsStats::textFollowsTheScale()
{
    QFETCH(double, scale);
    AtScale<CMediaStatisticsDlg> dlg(scale, vymtest::meetingModel());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTRY_COMPARE(dlg.scale(), scale);
    QTableWidget *t = dlg.table();
    // Makes any pending style take effect now, as the font read before that could still be the
    // default.
    t->ensurePolished();
    // Fractions are cut off, not rounded: 14 * 1.2 = 16.8 gives 16 and 14 * 1.8 = 25.2 gives 25.
    QCOMPARE(t->font().pixelSize(), int(14 * scale));
    // Reads the font set on the heading item itself, not that of the header widget, so the dialog
    // has to set it there at each scale.
    QCOMPARE(t->horizontalHeaderItem(0)->font().pixelSize(), int(14 * scale));
}

void TstPanelsStats::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TstPanelsStats::screenshots()
{
    QFETCH(double, scale);
    AtScale<CMediaStatisticsDlg> dlg(scale, vymtest::meetingModel());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTRY_COMPARE(dlg.scale(), scale);
    // A lower bound only, as the window grows when its columns need more; at 1.5 it is 1902.
    QVERIFY(dlg.width() >= int(1268 * scale));
    QCOMPARE(dlg.height(), sf::windowHeight(dlg.table()->rowCount(), scale, int(40 * scale)) + dlg.headerExtra());
    // Both lines of the two-line headings fit the heading row.
    // (drawn in the headings' own font).
    const QFontMetrics heading(dlg.table()->horizontalHeaderItem(2)->font());
    // The box is far larger than the text, so lines break only at the newline in the heading and
    // the result is the height of its two lines.
    const int lines = heading.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft,
                                           dlg.table()->horizontalHeaderItem(2)->text()).height();
    // Polled, since the heading row may get its final height only after the window is exposed.
    QTRY_VERIFY2(dlg.table()->horizontalHeader()->height() >= lines,
                 qPrintable(QString("%1 < %2").arg(dlg.table()->horizontalHeader()->height()).arg(lines)));
    // The title in full.
    QVERIFY(dlg.titleLabel()->width() >= dlg.titleLabel()->fontMetrics().horizontalAdvance(dlg.titleLabel()->text()));
    QVERIFY(!vymtest::saveScreenshot(&dlg, panelstest::shotName("panels_media_statistics", scale)).isEmpty());
}

// Every heading and every value shows whole, at every scale and in both
// languages ("Encryptio", "Bandwidtl" at 1.5 were cut): no column is narrower
// than what it holds needs, the window grows instead.
void TstPanelsStats::columnsFit_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("language");
    // Two languages at four scales make eight rows, named like "zh-CN 1.5".
    for (const char *language : {"en-US", "zh-CN"})
        for (double s : {1.0, 1.2, 1.5, 1.8})
            QTest::addRow("%s %.1f", language, s) << s << QString::fromLatin1(language);
}

void TstPanelsStats::columnsFit()
{
    QFETCH(double, scale);
    QFETCH(QString, language);
    QTranslator translator;
    // The texts in the code are English already, so only the other language needs a file. If that
    // file is missing the row fails instead of quietly testing English again.
    if (language != "en-US") {
        QVERIFY(translator.load(QCoreApplication::applicationDirPath() + "/translations/lang_" + language + ".qm"));
        // Installed before the dialog is built, so that its headings and cells are in the chosen
        // language from the start.
        QCoreApplication::installTranslator(&translator);
    }
    // The share adds a seventh row, so its direction and its 1080p take part in the widths as
    // well.
    QCOMPARE(kxsim_inject("remoteContentStart", "sender=North"), 0);
    QVERIFY(enginetest::waitIdle());
    {
        // The inner block destroys the dialog before the translator is removed, so it never has to
        // switch language on the way out.
        AtScale<CMediaStatisticsDlg> dlg(scale, vymtest::meetingModel());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTRY_COMPARE(dlg.scale(), scale);
        QTableWidget *t = dlg.table();
        QVERIFY(t->rowCount() > 0);
        QHeaderView *header = t->horizontalHeader();
        for (int col = 0; col < t->columnCount(); ++col) {
            // What a column needs is the largest of the heading's own hint and the hints of all
            // its cells, so either a long heading or a long value can decide it.
            int needed = header->sectionSizeHint(col);
            for (int row = 0; row < t->rowCount(); ++row)
                needed = std::max(needed, t->sizeHintForIndex(t->model()->index(row, col)).width());
            // On failure the message names the column, its heading, the width it has and the width
            // it needs.
            QVERIFY2(header->sectionSize(col) >= needed,
                     qPrintable(QString("column %1 \"%2\": %3 < %4")
                                    .arg(col)
                                    .arg(t->horizontalHeaderItem(col)->text())
                                    .arg(header->sectionSize(col))
                                    .arg(needed)));
        }
        // A window of the width every column needs fits the screen this scale
        // comes from (a screen 1600 x scale wide, as the windows scale).
        QVERIFY2(dlg.neededWidth() <= int(1600 * scale),
                 qPrintable(QString("%1 > %2").arg(dlg.neededWidth()).arg(int(1600 * scale))));
        // Nothing hides past the table's right edge: the columns lie inside
        // it, or (on a screen too narrow for them) the table scrolls.
        QVERIFY2(header->length() <= t->viewport()->width() + 1
                     || t->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff,
                 qPrintable(QString("%1 > %2").arg(header->length()).arg(t->viewport()->width())));
        // Language and scale are both part of the name, so the eight rows do not overwrite each
        // other's pictures.
        QVERIFY(!vymtest::saveScreenshot(
                     &dlg, QString("panels_media_statistics_%1_x%2").arg(language).arg(scale, 0, 'f', 1))
                     .isEmpty());
    }
    if (language != "en-US")
        QCoreApplication::removeTranslator(&translator);
    // Every row starts a share of its own, so this one is stopped before the next begins.
    QCOMPARE(kxsim_inject("remoteContentStop", nullptr), 0);
    QVERIFY(enginetest::waitIdle());
}

QTEST_MAIN(TstPanelsStats)
#include "tst_panels_stats.moc"
