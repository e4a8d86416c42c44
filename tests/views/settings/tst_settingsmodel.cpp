// The settings value types and rules that need no window: call rates, proxy entry
// checks, site-name colours and sizes, background file numbering, the meter value
// and the preview's frame conversion.
#include <QtTest>

#include "engine/kxsdk/kxrecords.h"
#include "tests/support/testsupport.h"
#include "views/settings/model/backgroundfiles.h"
#include "views/settings/model/generalsettings.h"
#include "views/settings/model/mediasettings.h"
#include "views/settings/model/proxysettings.h"
#include "views/settings/model/sitenamesettings.h"
#include "views/settings/widgets/previewwidget.h"
#include "views/settings/widgets/sliderfontsize.h"

#include <cmath>
#include <limits>

using namespace kx_app::views::settings;
using kx::engine::KXFrame;

// Checks the settings rules mostly through tables: Qt Test runs a slot whose name ends in _data
// first, then calls the slot of the same name once per row, so the two names must change together.
// Column names and types must also match the QFETCH lines that read them. The slots share no
// fields; each builds its own inputs, and only backgroundFolder touches the disk.
class TestSettingsModel : public QObject
{
    Q_OBJECT

private slots:
    void callRates();
    void proxyFields_data();
    void proxyFields();
    void siteNameColours_data();
    void siteNameColours();
    void siteNameSizesAndAlpha();
    void backgroundNumbers_data();
    void backgroundNumbers();
    void backgroundFolder();
    void meterValue_data();
    void meterValue();
    void fontSliderClicks_data();
    void fontSliderClicks();
    void frameConversion_data();
    void frameConversion();
};

void TestSettingsModel::callRates()
{
    // Fixed positions are checked as well as the order, so inserting or dropping a rate fails here
    // even if the table stays sorted.
    const auto &t = callRateTable();
    QCOMPARE(t.size(), 8);
    QCOMPARE(t.first().first, 384);
    QCOMPARE(t.at(3).second, QStringLiteral("1M"));
    QCOMPARE(t.at(6).first, 3072);
    // Strictly ascending, so a duplicate rate fails too.
    for (int i = 1; i < t.size(); ++i)
        QVERIFY(t.at(i - 1).first < t.at(i).first);
}

void TestSettingsModel::proxyFields_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    // The check result travels as int, so the rows cast the enum and the test casts the returned
    // value the same way.
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("storedHost");
    QTest::addColumn<uint>("storedPort");
    QTest::newRow("plain") << "127.0.0.1" << "1080" << int(ProxySettings::Ok) << "127.0.0.1" << 1080u;
    QTest::newRow("blanks trimmed") << "  proxy.local " << " 8080 " << int(ProxySettings::Ok) << "proxy.local"
                                    << 8080u;
    // In the rows that are refused, the last two columns are only fillers: the test reads the
    // stored values for Ok alone.
    QTest::newRow("empty address") << "" << "1080" << int(ProxySettings::MissingHost) << "" << 0u;
    QTest::newRow("address of blanks") << "   " << "1080" << int(ProxySettings::MissingHost) << "" << 0u;
    QTest::newRow("empty port") << "10.0.0.1" << "" << int(ProxySettings::MissingPort) << "" << 0u;
    QTest::newRow("port zero") << "10.0.0.1" << "0" << int(ProxySettings::BadPort) << "" << 0u;
    // 65536 is one past the largest 16-bit port; the last row holds the other side of that limit,
    // 65535.
    QTest::newRow("port too large") << "10.0.0.1" << "65536" << int(ProxySettings::BadPort) << "" << 0u;
    QTest::newRow("port not a number") << "10.0.0.1" << "80a" << int(ProxySettings::BadPort) << "" << 0u;
    QTest::newRow("negative port") << "10.0.0.1" << "-1" << int(ProxySettings::BadPort) << "" << 0u;
    QTest::newRow("highest port") << "10.0.0.1" << "65535" << int(ProxySettings::Ok) << "10.0.0.1" << 65535u;
}

void TestSettingsModel::proxyFields()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(int, check);
    QFETCH(QString, storedHost);
    QFETCH(uint, storedPort);
    ProxySettings s;
    // User and password go in with blanks around them on every row, so an accepted row also proves
    // that they are trimmed like host and port.
    QCOMPARE(int(ProxySettings::fromFields(host, port, QStringLiteral(" user "), QStringLiteral(" pw "), &s)),
             check);
    if (check == ProxySettings::Ok) {
        QCOMPARE(s.type, int(ProxySettings::Socks5));
        QCOMPARE(s.host, storedHost);
        QCOMPARE(s.port, quint32(storedPort));
        QCOMPARE(s.user, QStringLiteral("user"));
        QCOMPARE(s.password, QStringLiteral("pw"));
    }
}

void TestSettingsModel::siteNameColours_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("written");
    // The stored text is text colour, slash, background colour. Reading ignores case, while
    // writing gives lower case.
    QTest::newRow("default") << "FFFFFF/000000" << 1 << "ffffff/000000";
    QTest::newRow("red on white") << "ff0000/ffffff" << 0 << "ff0000/ffffff";
    QTest::newRow("black on white, last") << "000000/FFFFFF" << 16 << "000000/ffffff";
    QTest::newRow("yellow on navy") << "ffff00/000080" << 10 << "ffff00/000080";
    // A pair that is not in the table, or text that is no colour at all, falls back to index 1,
    // white on black, and not to index 0.
    QTest::newRow("unknown pair") << "123456/654321" << 1 << "ffffff/000000";
    QTest::newRow("garbage") << "not a colour" << 1 << "ffffff/000000";
    QTest::newRow("empty") << "" << 1 << "ffffff/000000";
    // With eight digits the first two are the alpha: FFFFFF00 becomes ffff00 and FF000080 becomes
    // 000080, which is the yellow on navy pair at index 10.
    QTest::newRow("alpha ignored") << "FFFFFF00/FF000080" << 10 << "ffff00/000080";
}

void TestSettingsModel::siteNameColours()
{
    QFETCH(QString, stored);
    QFETCH(int, index);
    QFETCH(QString, written);
    // Goes both ways, from stored text to index and from index back to text, so a fallback row is
    // written back as the default pair and not as the text it was read from.
    QCOMPARE(siteNameColorIndex(stored), index);
    QCOMPARE(siteNameColorText(index), written);
}

void TestSettingsModel::siteNameSizesAndAlpha()
{
    const auto &sizes = siteNameFontSizes();
    // The count fits single steps from 9 to 32 (24 sizes) followed by steps of 4 from 36 to 72 (10
    // sizes).
    QCOMPARE(sizes.size(), 34);
    QCOMPARE(sizes.first(), 9);
    QVERIFY(sizes.contains(32) && sizes.contains(36) && sizes.contains(72));
    QVERIFY(!sizes.contains(33) && !sizes.contains(35) && !sizes.contains(76));
    // Text and background colours are parallel lists with one index for both, so they must keep
    // the same length; 17 is therefore the first index past the end and gives an empty string.
    QCOMPARE(siteNameTextColors().size(), 17);
    QCOMPARE(siteNameBackgroundColors().size(), 17);
    QCOMPARE(siteNameColorText(17), QString());
    QCOMPARE(siteNameColorText(-1), QString());
    QCOMPARE(SiteNameSettings::backgroundAlpha(0), 255);
    // The argument is a transparency percentage, so alpha falls as it rises: half of 255 is 127.5,
    // rounded up to 128. Values above 100 are held at alpha 0.
    QCOMPARE(SiteNameSettings::backgroundAlpha(50), 128);
    QCOMPARE(SiteNameSettings::backgroundAlpha(100), 0);
    QCOMPARE(SiteNameSettings::backgroundAlpha(200), 0);
}

void TestSettingsModel::backgroundNumbers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("three digits") << "vbg-003.png" << 3;
    QTest::newRow("ten") << "vbg-010.jpeg" << 10;
    QTest::newRow("no dash") << "sky.jpg" << 0;
    QTest::newRow("not a number") << "vbg-abc.png" << 0;
    QTest::newRow("no suffix") << "vbg-7" << 7;
    // The number is the field between the first and second dash; the 99 is not read.
    QTest::newRow("second field only") << "a-12-99.png" << 12;
}

void TestSettingsModel::backgroundNumbers()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(backgroundfiles::numberOf(name), number);
}

void TestSettingsModel::backgroundFolder()
{
    const QString dir = vymtest::testRoot() + "/bgfolder";
    // Leftovers from an earlier run would change both the listing and the free numbers.
    QDir(dir).removeRecursively();
    QVERIFY(QDir().mkpath(dir));
    for (const char *name : {"vbg-010.png", "vbg-002.jpg", "sky.jpg", "vbg-001.png", "abc.png"}) {
        // The files stay empty, so the listing has to go by name and not by picture content.
        QFile f(dir + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir).mkdir("vbg-000.png")); // a folder is no picture
    // Number order; numberless names count as 0 and keep their name order.
    QCOMPARE(backgroundfiles::sortedImageFiles(dir),
             QStringList({"abc.png", "sky.jpg", "vbg-001.png", "vbg-002.jpg", "vbg-010.png"}));
    QCOMPARE(backgroundfiles::sortedImageFiles(dir + "/missing"), QStringList());
    QCOMPARE(backgroundfiles::userPicturePath("/u", 7, "png"), QStringLiteral("/u/vbg-007.png"));
    // The search starts at the given number and goes up: 1 and 2 are taken, so 3 is free.
    QCOMPARE(backgroundfiles::freeNumber(dir, 1), 3);
    // Number 0 counts as free although abc.png and sky.jpg sort as 0 and a folder is called
    // vbg-000.png.
    QCOMPARE(backgroundfiles::freeNumber(dir, 0), 0);
    QCOMPARE(backgroundfiles::freeNumber(dir, 5), 5);
    QVERIFY(backgroundfiles::isAcceptedPicture("/x/a.JPG"));
    // The name ends in the letters png but has no dot, so it has no suffix.
    QVERIFY(!backgroundfiles::isAcceptedPicture("/x/notapng"));
}

void TestSettingsModel::meterValue_data()
{
    QTest::addColumn<float>("level");
    QTest::addColumn<int>("value");
    QTest::newRow("silence") << 0.0f << 0;
    QTest::newRow("half") << 0.5f << 180;
    QTest::newRow("full") << 1.0f << 360;
    QTest::newRow("above full is clamped") << 1.7f << 360;
    QTest::newRow("negative") << -0.2f << 0;
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 0;
    // Infinity gives 0 like not-a-number, unlike a finite level above 1, which is clamped to the
    // full 360.
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << 0;
}

void TestSettingsModel::meterValue()
{
    QFETCH(float, level);
    QFETCH(int, value);
    // The qualified name is needed: inside the class, plain meterValue would find this slot and
    // not the function under test.
    QCOMPARE(kx_app::views::settings::meterValue(level, 360), value);
}

void TestSettingsModel::fontSliderClicks_data()
{
    // A click position as a fraction of the width. The ends count up to one sixth and from five
    // sixths (about 0.83), the middle around one half; between these zones the result is -1, no
    // choice.
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("value");
    QTest::newRow("left sixth") << 0.1 << 0;
    QTest::newRow("between sixth and third") << 0.25 << -1;
    QTest::newRow("middle") << 0.5 << 1;
    QTest::newRow("right sixth") << 0.9 << 2;
    QTest::newRow("between two thirds and five sixths") << 0.75 << -1;
}

void TestSettingsModel::fontSliderClicks()
{
    QFETCH(double, x);
    QFETCH(int, value);
    QCOMPARE(CSliderFontsize::valueForClick(x), value);
}

void TestSettingsModel::frameConversion_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("stride");   // 0: packed
    QTest::addColumn<int>("bufferDelta"); // bytes more (or fewer) than needed
    QTest::addColumn<bool>("accepted");
    QTest::newRow("bgra packed") << 13 << 64 << 36 << 0 << 0 << true;
    QTest::newRow("bgra padded rows") << 13 << 64 << 36 << 300 << 0 << true;
    QTest::newRow("bgra buffer one byte short") << 13 << 64 << 36 << 0 << -1 << false;
    // A row needs 64 * 4 = 256 bytes. The buffer is sized for the stride of 100, so the stride
    // itself must cause the refusal.
    QTest::newRow("bgra stride below a row") << 13 << 64 << 36 << 100 << 0 << false;
    QTest::newRow("i420 packed") << 1 << 64 << 36 << 0 << 0 << true;
    // Chroma sizes round up: 63 x 35 needs 2205 luma bytes plus two planes of 32 x 18, 3357 in
    // all.
    QTest::newRow("i420 odd size") << 1 << 63 << 35 << 0 << 0 << true;
    QTest::newRow("i420 short") << 1 << 64 << 36 << 0 << -10 << false;
    QTest::newRow("unknown format") << 7 << 64 << 36 << 0 << 0 << false;
    QTest::newRow("zero width") << 13 << 0 << 36 << 0 << 0 << false;
    QTest::newRow("huge size") << 13 << 100000 << 100000 << 0 << 0 << false;
}

void TestSettingsModel::frameConversion()
{
    QFETCH(int, format);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, stride);
    QFETCH(int, bufferDelta);
    QFETCH(bool, accepted);
    KXFrame frame;
    frame.pix_fmt = static_cast<kx::engine::_KX_PIX_FMT>(format);
    frame.size.width = width;
    frame.size.height = height;
    frame.frame_int1 = stride;
    // Worked out in 64 bits because the huge row needs about 40 GB, far beyond int. The last BGRA
    // row needs no padding: stride 300 gives 300 * 35 + 256 = 10756 bytes.
    qint64 needed = 0;
    if (format == 13)
        needed = qint64(stride > 0 ? stride : width * 4) * (height - 1) + qint64(width) * 4;
    else if (format == 1)
        needed = qint64(width) * height + 2 * qint64((width + 1) / 2) * ((height + 1) / 2);
    else
        needed = qint64(width) * height * 4;
    // Keeps the huge row from allocating its real size; the accepted rows stay far below this 1
    // MiB cap.
    needed = qMin<qint64>(needed, 1 << 20);
    QByteArray buffer(int(qMax<qint64>(0, needed + bufferDelta)), char(0x80));
    if (format == 13)
        for (int i = 0; i + 3 < buffer.size(); i += 4) {
            // Both strides used by accepted rows, 256 and 300, are multiples of 4, so each row
            // starts on a blue byte.
            buffer[i] = char(0x10); // blue
            buffer[i + 1] = char(0x80); // green
            buffer[i + 2] = char(0xf0); // red
        }
    // The frame only points into buffer, which must not be resized or destroyed while the frame is
    // in use.
    frame.data = reinterpret_cast<unsigned char *>(buffer.data());
    frame.data_size = buffer.size();
    kx_app::views::CSettingsPreviewWidget preview;
    QCOMPARE(preview.setFrame(frame), accepted);
    QCOMPARE(preview.image().isNull(), !accepted);
    if (accepted) {
        QCOMPARE(preview.image().size(), QSize(width, height));
        // The mask drops alpha; the bytes 10 80 f0 in memory must come out as red f0, green 80,
        // blue 10.
        if (format == 13)
            QCOMPARE(preview.image().pixel(1, 1) & 0xffffff, 0xf08010u);
        // A refused frame afterwards keeps the last picture.
        KXFrame bad = frame;
        bad.data_size = 1;
        QVERIFY(!preview.setFrame(bad));
        QVERIFY(!preview.image().isNull());
    }
}

// Supplies main and runs the slots; the moc include after it is needed because the Q_OBJECT class
// is declared in a .cpp file.
QTEST_MAIN(TestSettingsModel)
#include "tst_settingsmodel.moc"
