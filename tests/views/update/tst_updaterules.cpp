// The update rules without network or windows: version order, the request
// address, the package name, progress and speed figures, digest texts.
#include <QtTest>

#include "views/update/updateinfo.h"
#include "views/update/updaterules.h"

using namespace kx_app::views::update;

namespace {
// JSON written with single quotes, which read better in a table.
QByteArray json(const QByteArray &text)
{
    // replace works in place, so it is done on a copy. A value in the tables cannot contain a
    // single quote of its own, since that would become a double quote too.
    QByteArray out = text;
    return out.replace('\'', '"');
}
} // namespace

// Each test function runs once for each row of the table in the function of the same name ending
// in _data. The rules are called directly with values and keep no state between rows, so a new
// case needs only a new row.
class TestUpdateRules : public QObject
{
    Q_OBJECT
private slots:
    void newer_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("newer");
        QTest::newRow("equal") << "1.7.0.71" << false;
        QTest::newRow("older field") << "1.7.0.70" << false;
        QTest::newRow("shorter") << "1.7.0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("leading zero") << "1.7.0.071" << false;
        QTest::newRow("next build") << "1.7.0.72" << true;
        QTest::newRow("minor") << "1.8" << true;
        QTest::newRow("major") << "2" << true;
        QTest::newRow("longer") << "1.7.0.71.1" << true;
        QTest::newRow("not a number") << "x.y" << false;
        QTest::newRow("older major") << "0.9.9.99" << false;
    }
    void newer()
    {
        QFETCH(QString, server);
        QFETCH(bool, newer);
        QCOMPARE(isNewerVersion(server, QLatin1String(kProgramVersion)), newer);
    }

    // The parts are joined by slashes. A prefix goes before the last part with a dot, and an empty
    // prefix leaves no dot behind.
    void url_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("url");
        QTest::newRow("no prefix") << "" << "https://up.example/f/b/app";
        QTest::newRow("prefix") << "P" << "https://up.example/f/b/P.app";
    }
    void url()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, url);
        QCOMPARE(buildUpdateUrl("https://up.example", "f", "b", "app", prefix), url);
    }

    // https passes without the test setting. The setting opens plain http and nothing more: file,
    // ftp and empty addresses stay refused with it.
    void allowed_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowHttp");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://h/x" << false << true;
        QTest::newRow("http refused") << "http://h/x" << false << false;
        QTest::newRow("http test setting") << "http://h/x" << true << true;
        QTest::newRow("file") << "file:///etc/passwd" << true << false;
        QTest::newRow("empty") << "" << true << false;
        QTest::newRow("ftp") << "ftp://h/x" << true << false;
    }
    void allowed()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowHttp);
        QFETCH(bool, allowed);
        QCOMPARE(isAllowedUpdateUrl(QUrl(url), allowHttp), allowed);
    }

    // The name becomes a file in the download folder, so it may not lead out of it or be hidden.
    // Leading dots go, other unsuitable characters become an underscore, and a name with nothing
    // left becomes "download.exe". Dots further in stay, as in "a_b_.._c.exe".
    void packageName_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "https://h/p/Setup.MSI" << "Setup.MSI";
        QTest::newRow("trailing slash") << "https://h/p/" << "download.exe";
        // %2F is an escaped slash: decoded, the last part reads "../../evil.deb" and would climb
        // two folders up.
        QTest::newRow("escaped traversal") << "https://h/p/..%2F..%2Fevil.deb" << "evil.deb";
        QTest::newRow("hidden") << "https://h/.bashrc" << "bashrc";
        QTest::newRow("blanks") << "https://h/my%20pkg%20v2.deb" << "my_pkg_v2.deb";
        QTest::newRow("only dots") << "https://h/.." << "download.exe";
        // A reply's "\ude00" escape gives a lone surrogate: still replaced,
        // and the backslashes with it.
        QTest::newRow("lone surrogate") << QString("https://h/a" + QString(QChar(0xDE00)) + "b\\..\\c.exe")
                                        << "a_b_.._c.exe";
        // The literal is split because "\x80b" would be read as one escape, b being a hexadecimal
        // digit. The four bytes are one character outside the 16-bit range, two units in a
        // QString, yet they give a single underscore.
        QTest::newRow("surrogate pair") << QString::fromUtf8("https://h/a\xF0\x9F\x98\x80" "b.exe") << "a_b.exe";
    }
    void packageName()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        const QString got = sanitisedPackageName(QUrl(url));
        QVERIFY2(!got.contains('/'), qPrintable(got));
        // For this row only the end is fixed: what the escaped slashes leave in front is open, as
        // long as no slash remains.
        if (name == "evil.deb")
            QVERIFY(got.endsWith("evil.deb"));
        else
            QCOMPARE(got, name);
    }

    // Maximum and value are int, but sizes are 64-bit. An unknown or zero size gives 0 and 0,
    // which a QProgressBar shows as busy, and a value above the total is cut to it.
    void progress_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::newRow("half") << qint64(50) << qint64(100) << 100 << 50;
        QTest::newRow("unknown size") << qint64(500) << qint64(-1) << 0 << 0;
        QTest::newRow("zero size") << qint64(0) << qint64(0) << 0 << 0;
        QTest::newRow("over total") << qint64(150) << qint64(100) << 100 << 100;
        // 6 GiB are 6442450944 bytes, more than an int can hold, so both figures are divided by
        // 1024: 6291456 and 3145728, still one half. The qint64 on the first factor keeps the
        // multiplication itself from overflowing.
        QTest::newRow("6 GiB") << qint64(3) * 1024 * 1024 * 1024 << qint64(6) * 1024 * 1024 * 1024
                               << 6 * 1024 * 1024 << 3 * 1024 * 1024;
    }
    void progress()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(int, maximum);
        QFETCH(int, value);
        const ProgressValues v = progressValues(received, total);
        QCOMPARE(v.maximum, maximum);
        QCOMPARE(v.value, value);
    }

    // The units step by 1024, so 2048 bytes in 1000 ms are 2.0 kB/s. A time of zero or less gives
    // 0.0 instead of a division by zero or a negative speed.
    void speed_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("bytes") << qint64(500) << 1000 << "500.0 bytes/s";
        QTest::newRow("kB") << qint64(2048) << 1000 << "2.0 kB/s";
        QTest::newRow("MB") << qint64(3 * 1048576) << 1000 << "3.0 MB/s";
        QTest::newRow("no time") << qint64(1000) << 0 << "0.0 bytes/s";
        QTest::newRow("negative time") << qint64(1000) << -5 << "0.0 bytes/s";
    }
    void speed()
    {
        QFETCH(qint64, received);
        QFETCH(int, ms);
        QFETCH(QString, text);
        QCOMPARE(speedText(received, ms), text);
    }

    // Exactly 64 hexadecimal digits in either case; 'g' is the first letter past them, and a null
    // string is refused as well.
    void digest()
    {
        QVERIFY(isSha256Text(QString(64, 'a')));
        QVERIFY(isSha256Text(QString(64, 'F')));
        QVERIFY(!isSha256Text(QString(63, 'a')));
        QVERIFY(!isSha256Text(QString(64, 'g')));
        QVERIFY(!isSha256Text(QString()));
    }

    void parseInfo_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("sha256");
        // 64 characters made of letters and digits, so that the upper-case form used below differs
        // from the expected one.
        const QString digest = QString(32, 'a') + QString(32, '0');
        QTest::newRow("whole") << json("{'PLATFORM':'x','VERSION':'1.8','DOWNLOAD_URL':'https://h/p.exe'}")
                               << true << "1.8" << "https://h/p.exe" << "";
        QTest::newRow("digest trimmed, lower case")
            << json("{'VERSION':'2','SHA256':'  " + digest.toUpper().toLatin1() + " '}") << true << "2" << ""
            << digest;
        // A digest that is present but malformed is damaged information, not "no digest".
        QTest::newRow("short digest refused") << json("{'VERSION':'2','SHA256':'abc'}") << false << "kept"
                                              << "kept" << "kept";
        QTest::newRow("63-digit digest refused")
            << json("{'VERSION':'2','SHA256':'" + QByteArray(63, 'a') + "'}") << false << "kept" << "kept" << "kept";
        QTest::newRow("65-digit digest refused")
            << json("{'VERSION':'2','SHA256':'" + QByteArray(65, 'a') + "'}") << false << "kept" << "kept" << "kept";
        QTest::newRow("non-hex digest refused")
            << json("{'VERSION':'2','SHA256':'" + QByteArray(64, 'g') + "'}") << false << "kept" << "kept" << "kept";
        QTest::newRow("empty digest refused") << json("{'VERSION':'2','SHA256':''}") << false << "kept" << "kept"
                                              << "kept";
        QTest::newRow("number digest refused") << json("{'VERSION':'2','SHA256':12}") << false << "kept" << "kept"
                                               << "kept";
        // A version or address of the wrong type is read as empty and the reply still counts,
        // unlike a digest of the wrong type, which refuses the whole reply.
        QTest::newRow("not strings") << json("{'VERSION':2,'DOWNLOAD_URL':['u']}") << true << "" << "" << "";
        QTest::newRow("null digest refused") << json("{'VERSION':'2','SHA256':null}") << false << "kept" << "kept"
                                             << "kept";
        QTest::newRow("object digest refused") << json("{'VERSION':'2','SHA256':{'a':1}}") << false << "kept"
                                               << "kept" << "kept";
        QTest::newRow("repeated key: last wins") << json("{'VERSION':'1','VERSION':'3'}") << true << "3" << ""
                                                 << "";
        QTest::newRow("array") << json("[{'VERSION':'2'}]") << false << "kept" << "kept" << "kept";
        // The closing brace is missing: a reply cut off on its way must not pass for a shorter
        // one.
        QTest::newRow("truncated") << json("{'VERSION':'2'") << false << "kept" << "kept" << "kept";
        QTest::newRow("empty") << QByteArray() << false << "kept" << "kept" << "kept";
    }
    void parseInfo()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, version);
        QFETCH(QString, url);
        QFETCH(QString, sha256);
        UpdateInfo info;
        // The fields start as "kept" to show two things: a refused reply leaves them untouched,
        // and an accepted one overwrites them all, so that a missing DOWNLOAD_URL ends as empty
        // text and no old value survives.
        info.version = info.downloadUrl = info.sha256 = QStringLiteral("kept");
        QCOMPARE(parseUpdateInfo(body, &info), ok);
        QCOMPARE(info.version, version);
        QCOMPARE(info.downloadUrl, url);
        QCOMPARE(info.sha256, sha256);
    }
};

// No application object is created, as these rules need neither an event loop nor a display.
QTEST_APPLESS_MAIN(TestUpdateRules)
#include "tst_updaterules.moc"
