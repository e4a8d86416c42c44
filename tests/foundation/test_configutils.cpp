/*
 * Tests of CConfigUtils, an ini reader and writer, run against real files in a temporary folder.
 * The central test loads a text, looks values up, optionally changes one, saves, compares the file
 * byte for byte and loads it again. The others follow the pending-change flag through loading,
 * saving and destruction: a clean object writes nothing, a changed one is written by save() or at
 * the latest by its destructor, and a read-only one is not written. Further tables fix which names
 * are refused and how text turns into numbers. The tests share one folder, so those that need a
 * path to be absent use file names of their own.
 */
#include "helpers/configutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/support/testsupport.h"

using kx_app::helpers::CConfigUtils;

namespace {

// Returns a marker for a file that cannot be opened, so that an absent file cannot be mistaken for
// an empty one in a comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// Truncates first, because the same path is used again by other rows and tests, and a longer older
// text would otherwise leave its tail behind.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class TestConfigUtils : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and each data row. It sets the path but does not
    // remove the file, so content from an earlier row is still there until a test overwrites it.
    void init() { QVERIFY(m_dir.isValid()); m_path = m_dir.filePath("t.ini"); }

    void loadAndSave_data();
    void loadAndSave();
    void saveRightAfterLoadWritesNothing();
    void failedLoadLeavesFileAlone();
    void failedSaveKeepsChangesPending();
    void destructorWritesPendingChanges();
    void ownerOnlyFiles();
    void unreadableFileIsNeverWritten();
    void namesThatCannotReadBack_data();
    void namesThatCannotReadBack();
    void numberConversion_data();
    void numberConversion();

private:
    // Lives as long as the test object, so files made by one test remain visible to the later
    // ones.
    QTemporaryDir m_dir{vymtest::testRoot() + "/ini-XXXXXX"};
    QString m_path;
};

// Each lookup is "kind|section|key|default|expected" with kind s (string), i
// (signed) or u (unsigned). An optional change "section|key|value" is applied
// before saving; the saved text is then compared with the expected one.
void TestConfigUtils::loadAndSave_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("loadResult");
    QTest::addColumn<QStringList>("lookups");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArray>("saved");

    // The key is "key " with its trailing blank, so looking up "key" finds nothing and gives the
    // default. In the same way the value keeps its leading blank.
    QTest::newRow("spaces around '=' stay in key and value")
        << QByteArray("[S]\nkey = value\n") << true
        << QStringList{"s|S|key |d| value", "s|S|key|d|d"} << QString() << QByteArray();
    QTest::newRow("later '=' belong to the value")
        << QByteArray("[S]\na=b=c\n") << true << QStringList{"s|S|a|d|b=c"} << QString() << QByteArray();
    QTest::newRow("section names are not trimmed")
        << QByteArray("[ Config ]\nk=1\n") << true
        << QStringList{"s| Config |k|d|1", "s|Config|k|d|d"} << QString() << QByteArray();
    // With no header in the file, the pairs go to a section with an empty name. It is written
    // without a header line, and the blank line that closes a section gives the second line break.
    QTest::newRow("file without sections keeps its unnamed section first")
        << QByteArray("x=1\n") << true << QStringList{"s||x|d|1"} << QString("|x|1")
        << QByteArray("x=1\n\n");
    QTest::newRow("pairs before the first section are dropped")
        << QByteArray("x=1\n[S]\ny=2\n") << true << QStringList{"s||x|d|d", "s|S|y|d|2"}
        << QString("S|y|2") << QByteArray("[S]\ny=2\n\n");
    // The second "[S]" starts afresh and does not merge, so key a is gone. A repeated key, in the
    // next row, simply takes its last value.
    QTest::newRow("a repeated section replaces the earlier one")
        << QByteArray("[S]\na=1\n[S]\nb=2\n") << true << QStringList{"s|S|a|d|d", "s|S|b|d|2"}
        << QString() << QByteArray();
    QTest::newRow("a repeated key keeps its last value")
        << QByteArray("[S]\na=1\na=2\n") << true << QStringList{"s|S|a|d|2"} << QString() << QByteArray();
    // The load reports failure, yet "[S" still opens a section named S holding b=2. Saving writes
    // the header complete as "[S]", which is why the saved text then loads without failure.
    QTest::newRow("header without ']' fails but loses nothing else")
        << QByteArray("[A]\na=1\n[S\nb=2\n[C]\nc=3\n") << false
        << QStringList{"s|A|a|d|1", "s|S|b|d|2", "s|C|c|d|3"} << QString("A|a|1")
        << QByteArray("[A]\na=1\n\n[C]\nc=3\n\n[S]\nb=2\n\n");
    QTest::newRow("CR LF line ends")
        << QByteArray("[S]\r\nk=v\r\nlast=w") << true << QStringList{"s|S|k|d|v", "s|S|last|d|w"}
        << QString() << QByteArray();
    QTest::newRow("letter case matters")
        << QByteArray("[config]\nPort=1\n") << true
        << QStringList{"s|Config|Port|d|d", "s|config|port|d|d", "s|config|Port|d|1"} << QString()
        << QByteArray();
    QTest::newRow("no comment syntax, lines without '=' ignored")
        << QByteArray(";note\n[S]\n;a=b\njunk\n\n") << true << QStringList{"s|S|;a|d|b", "s|S|junk|d|d"}
        << QString() << QByteArray();
    // An empty value counts as present: as a number it reads as 0, while the key that really is
    // absent gives the default 7.
    QTest::newRow("present empty value is not the default")
        << QByteArray("[S]\nk=\n") << true << QStringList{"s|S|k|d|", "i|S|k|7|0", "i|S|missing|7|7"}
        << QString() << QByteArray();
    // Base 0 lets the prefix choose: 010 is octal 8 and 0x1F is 31. Values too large stop at the
    // limit of the type, -1 read as unsigned wraps to 4294967295, and "  42abc" gives 42 because
    // reading skips blanks and ends at the first non-digit.
    QTest::newRow("numbers are read with base 0")
        << QByteArray("[N]\no=010\nh=0x1F\nx=xyz\nn=-12\nbig=99999999999\nneg=-1\nlead=  42abc\n")
        << true
        << QStringList{"i|N|o|5|8",        "i|N|h|5|31",         "i|N|x|5|0",
                       "i|N|n|5|-12",      "i|N|big|5|2147483647", "u|N|neg|5|4294967295",
                       "u|N|big|5|4294967295", "i|N|lead|5|42",   "u|N|h|5|31"}
        << QString() << QByteArray();
    // The change sets the value that is already there. It serves only to mark the object as
    // changed, so that save() writes and the sorted order shows.
    QTest::newRow("sections and keys are saved sorted")
        << QByteArray("[b]\nk=1\n[a]\nz=2\nk=3\n") << true << QStringList{}
        << QString("a|k|3") << QByteArray("[a]\nk=3\nz=2\n\n[b]\nk=1\n\n");
    // The CR and LF characters are dropped and the rest is joined, so the whole text stays one
    // value of k and "[Inject]" does not become a header.
    QTest::newRow("line breaks in a value cannot inject keys or sections")
        << QByteArray("[S]\nk=1\n") << true << QStringList{} << QString("S|k|evil\n[Inject]\r\nx=1")
        << QByteArray("[S]\nk=evil[Inject]x=1\n\n");
    QTest::newRow("long lines are read whole")
        << QByteArray("[S]\nk=" + QByteArray(5000, 'v') + "\n" + QByteArray(3000, 'x') + "\n[T]\nt=1\n") << true
        << QStringList{"s|S|k|d|" + QString(5000, 'v'), "s|T|t|d|1"} << QString() << QByteArray();
    // The length 19 is given explicitly because the data contains a zero byte, at which a plain
    // string literal would be cut off. The load fails because the first line opens a bracket
    // without closing it.
    QTest::newRow("binary junk loses no later section")
        << QByteArray("[\xff\x01\n=\x00\x02\n\r\r\n[G]\ng=1\n", 19) << false
        << QStringList{"s|G|g|d|1"} << QString() << QByteArray();
    // A lone CR ends a line too (files with CR-only line ends read whole).
    QTest::newRow("every carriage return ends a line")
        << QByteArray("[S]\r\r\nk=v\r\r\r\nm=a\rb=2\r\n") << true
        << QStringList{"s|S|k|d|v", "s|S|m|d|a", "s|S|b|d|2"} << QString("S|n|1")
        << QByteArray("[S]\nb=2\nk=v\nm=a\nn=1\n\n");
    // An empty file has no header either, so it gets the unnamed section. That section has no
    // pairs and contributes only its closing blank line, which is the leading line break in the
    // saved text.
    QTest::newRow("empty file")
        << QByteArray() << true << QStringList{"s|S|k|d|d"} << QString("S|k|v")
        << QByteArray("\n[S]\nk=v\n\n");
}

void TestConfigUtils::loadAndSave()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, loadResult);
    QFETCH(QStringList, lookups);
    QFETCH(QString, change);
    QFETCH(QByteArray, saved);

    writeAll(m_path, file);
    CConfigUtils ini;
    QCOMPARE(ini.load(QFile::encodeName(m_path).constData()), loadResult);
    // Loading fills the object without marking it as changed, even when the load reports damage.
    QVERIFY(!ini.isDirty());

    for (const QString &l : lookups) {
        const QStringList p = l.split('|');
        // Splitting must give exactly five fields, so a lookup cannot contain "|" inside a name or
        // value. An empty last field is kept and stands for an expected empty string.
        QCOMPARE(p.size(), 5);
        const QByteArray sec = p[1].toUtf8(), key = p[2].toUtf8(), def = p[3].toUtf8();
        // Signed and unsigned results are widened to 64 bits before comparing, so 4294967295 can
        // be written in the table as it is.
        if (p[0] == "s")
            QCOMPARE(QString::fromStdString(ini.getString(sec, key, def)), p[4]);
        else if (p[0] == "i")
            QCOMPARE(qint64(ini.getInt(sec, key, def.toInt())), p[4].toLongLong());
        else
            QCOMPARE(quint64(ini.getUInt(sec, key, def.toUInt())), p[4].toULongLong());
    }

    // A null string means no change and ends the row after the lookups. "|x|1" is not null: its
    // empty first field names the unnamed section.
    if (!change.isNull()) {
        // Only the first two bars separate the fields; the rest is the value. In "S|y|2" they are
        // at 1 and 3, which gives section "S", key "y" and value "2".
        const int a = change.indexOf('|'), b = change.indexOf('|', a + 1);
        ini.setString(change.left(a).toUtf8(), change.mid(a + 1, b - a - 1).toUtf8(),
                      change.mid(b + 1).toUtf8());
        QVERIFY(ini.isDirty());
        QVERIFY(ini.save());
        QVERIFY(!ini.isDirty());
        QCOMPARE(readAll(m_path), saved);
        // What was written reads back the same.
        CConfigUtils again;
        QVERIFY(again.load(QFile::encodeName(m_path).constData()));
        // The two defaults differ on purpose, so a key absent from both objects cannot pass as
        // equal. For the value with line breaks this also shows that the object itself already
        // returns the joined text.
        QCOMPARE(again.getString(change.left(a).toUtf8(), change.mid(a + 1, b - a - 1).toUtf8(), "<none>"),
                 ini.getString(change.left(a).toUtf8(), change.mid(a + 1, b - a - 1).toUtf8(), ""));
    }
}

void TestConfigUtils::saveRightAfterLoadWritesNothing()
{
    // The sections are deliberately out of order. Any rewrite would sort them, so an unchanged
    // text proves that save() succeeded without writing.
    const QByteArray unsorted("[b]\nk=1\n[a]\nz=2\n");
    writeAll(m_path, unsorted);
    CConfigUtils ini;
    QVERIFY(ini.load(QFile::encodeName(m_path).constData()));
    QVERIFY(ini.save());
    QCOMPARE(readAll(m_path), unsorted);

    // The same value set again still counts as a change.
    ini.setString("b", "k", "1");
    QVERIFY(ini.isDirty());
    QVERIFY(ini.save());
    QCOMPARE(readAll(m_path), QByteArray("[a]\nz=2\n\n[b]\nk=1\n\n"));
}

void TestConfigUtils::failedLoadLeavesFileAlone()
{
    const QByteArray damaged("[Config\nServerPort=8443\n");
    writeAll(m_path, damaged);
    {
        // The inner block makes the destructor run before the file is compared. The load failed
        // but changed nothing, so there is nothing pending that could be written over the damaged
        // text.
        CConfigUtils ini;
        QVERIFY(!ini.load(QFile::encodeName(m_path).constData()));
        QCOMPARE(ini.getInt("Config", "ServerPort", 0), 8443);
    }
    QCOMPARE(readAll(m_path), damaged);

    CConfigUtils missing;
    const QString none = m_dir.filePath("none.ini");
    QVERIFY(!missing.load(QFile::encodeName(none).constData()));
    QVERIFY(!QFileInfo::exists(none));
    // A file that is not there leaves no section at all, not even the unnamed one, and loading
    // does not create it.
    QVERIFY(!missing.hasSection(""));
}

void TestConfigUtils::failedSaveKeepsChangesPending()
{
    const QString unreachable = m_dir.filePath("no/such/folder/t.ini");
    CConfigUtils ini;
    QVERIFY(!ini.create(QFile::encodeName(unreachable).constData()));
    ini.setInt("S", "k", 1);
    // The change must stay marked as pending after the failed save; clearing the mark would lose
    // it silently.
    QVERIFY(!ini.save());
    QVERIFY(ini.isDirty());

    // A save that cannot complete never damages the file already there.
    writeAll(m_path, "[S]\nk=1\n");
    // A folder occupies the target name, so the save cannot put a file there. It must report this
    // and leave the folder in place.
    QVERIFY(QDir().mkdir(m_dir.filePath("blocker.ini")));
    CConfigUtils dirTarget;
    dirTarget.load(QFile::encodeName(m_dir.filePath("blocker.ini")).constData());
    dirTarget.setInt("S", "k", 2);
    QVERIFY(!dirTarget.save());
    QVERIFY(QFileInfo(m_dir.filePath("blocker.ini")).isDir());
}

void TestConfigUtils::destructorWritesPendingChanges()
{
    {
        CConfigUtils ini;
        QVERIFY(ini.create(QFile::encodeName(m_path).constData()));
        // create() puts an empty file on disk at once. The pair set afterwards gets there only
        // through the destructor at the end of the block, as save() is not called.
        QCOMPARE(readAll(m_path), QByteArray());
        ini.setInt("S", "n", -5);
    }
    QCOMPARE(readAll(m_path), QByteArray("[S]\nn=-5\n\n"));
}

void TestConfigUtils::ownerOnlyFiles()
{
    writeAll(m_path, "[S]\nk=1\n");
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    CConfigUtils ini;
    // The restriction is switched on before load() or create(), so it already applies when the
    // file is first written.
    ini.setOwnerOnly(true);
    QVERIFY(ini.load(QFile::encodeName(m_path).constData()));
    // A change is needed here because save() writes nothing without one, and the old permissions
    // would then remain.
    ini.setString("S", "k", "2");
    QVERIFY(ini.save());
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The file began readable by others, so this shows that saving narrows the permissions and
    // does not carry the old ones over.
    QVERIFY(!(QFileInfo(m_path).permissions() & others));
    QVERIFY(QFileInfo(m_path).permissions() & QFileDevice::ReadOwner);

    const QString fresh = m_dir.filePath("fresh.ini");
    CConfigUtils created;
    created.setOwnerOnly(true);
    QVERIFY(created.create(QFile::encodeName(fresh).constData()));
    QVERIFY(!(QFileInfo(fresh).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
}

void TestConfigUtils::unreadableFileIsNeverWritten()
{
    const QString missing = m_dir.filePath("missing.ini");
    // load() returns false in all three cases of this test, and wasUnreadable() tells them apart:
    // it is false for an absent or a damaged file and true for something that exists but cannot be
    // read.
    CConfigUtils absent;
    QVERIFY(!absent.load(QFile::encodeName(missing).constData()));
    QVERIFY(!absent.wasUnreadable());

    writeAll(m_path, "[S\nk=1\n");
    CConfigUtils damaged;
    QVERIFY(!damaged.load(QFile::encodeName(m_path).constData()));
    QVERIFY(!damaged.wasUnreadable());

    // A folder in place of the file exists but cannot be read as one.
    const QString folder = m_dir.filePath("folder.ini");
    QVERIFY(QDir().mkdir(folder));
    // The file inside serves as a witness: if the folder were removed or replaced, the last check
    // would not find it.
    QFile inside(folder + "/keep");
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.close();
    {
        CConfigUtils ini;
        QVERIFY(!ini.load(QFile::encodeName(folder).constData()));
        QVERIFY(ini.wasUnreadable());
        // Once read-only, both save() and create() must refuse. The value is set again afterwards
        // so that the destructor, which runs at the end of the block, meets a pending change
        // whatever create() did with the first one.
        ini.setReadOnly(true);
        ini.setString("S", "k", "v");
        QVERIFY(!ini.save());
        QVERIFY(!ini.create(QFile::encodeName(folder).constData()));
        ini.setString("S", "k", "v");
    }
    QVERIFY(QFileInfo(folder + "/keep").isFile());
}

void TestConfigUtils::namesThatCannotReadBack_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("accepted");
    // Refused: each would come back under another name after save and load.
    QTest::newRow("key beginning with [") << QByteArray("S") << QByteArray("[k") << false;
    QTest::newRow("key that is a section line") << QByteArray("S") << QByteArray("[T]") << false;
    // Written to a file with the value 7 this would be the line "a=b=7", which loads as key "a"
    // with value "b=7". A key beginning with "[" would likewise be taken for a section header.
    QTest::newRow("key holding =") << QByteArray("S") << QByteArray("a=b") << false;
    QTest::newRow("key that is only =") << QByteArray("S") << QByteArray("=") << false;
    QTest::newRow("key holding LF") << QByteArray("S") << QByteArray("a\nb") << false;
    QTest::newRow("key holding CR") << QByteArray("S") << QByteArray("a\rb") << false;
    QTest::newRow("key ending in CR") << QByteArray("S") << QByteArray("k\r") << false;
    QTest::newRow("section holding ]") << QByteArray("a]b") << QByteArray("k") << false;
    QTest::newRow("section that is only ]") << QByteArray("]") << QByteArray("k") << false;
    QTest::newRow("section holding LF") << QByteArray("a\nb") << QByteArray("k") << false;
    QTest::newRow("section holding CR") << QByteArray("a\rb") << QByteArray("k") << false;
    // Neighbours that read back as they are.
    QTest::newRow("key with [ inside") << QByteArray("S") << QByteArray("a[b") << true;
    // Only a "[" at the start of a line makes a header, so a bracket further in, or a leading "]",
    // does no harm in a key.
    QTest::newRow("key with ] at the start") << QByteArray("S") << QByteArray("]k") << true;
    QTest::newRow("key with blanks") << QByteArray("S") << QByteArray(" k ") << true;
    QTest::newRow("key with ; (no comments)") << QByteArray("S") << QByteArray(";k") << true;
    // The line is then "=7": everything before the first "=" is the name, here nothing, and it
    // reads back as the empty key.
    QTest::newRow("empty key") << QByteArray("S") << QByteArray("") << true;
    QTest::newRow("section with [ inside") << QByteArray("a[b") << QByteArray("k") << true;
    QTest::newRow("section beginning with [") << QByteArray("[S") << QByteArray("k") << true;
    QTest::newRow("section holding =") << QByteArray("a=b") << QByteArray("k") << true;
    QTest::newRow("section with blanks") << QByteArray(" S ") << QByteArray("k") << true;
    QTest::newRow("non-ASCII names") << QByteArray("\xe4\xbc\x9a") << QByteArray("\xe5\x8f\xb7") << true;
}

void TestConfigUtils::namesThatCannotReadBack()
{
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(bool, accepted);
    {
        CConfigUtils ini;
        QVERIFY(ini.create(m_path.toLocal8Bit().constData()));
        // A harmless pair is saved first. It shows later that refused names did not spoil the
        // file, and saving it clears the pending mark, so isDirty() below reflects only the two
        // sets under test.
        ini.setString("Keep", "x", "1");
        QVERIFY(ini.save());
        if (!accepted) {
            // Each ignoreMessage() covers a single warning, and QtTest fails the test if an
            // announced one does not arrive. Two are therefore needed, and they also prove that
            // both setters warn.
            const QRegularExpression refused("^Refused a setting whose name cannot be read back");
            QTest::ignoreMessage(QtWarningMsg, refused); // setString
            QTest::ignoreMessage(QtWarningMsg, refused); // setInt
        }
        QCOMPARE(ini.setString(section.constData(), key.constData(), "value"), accepted);
        QCOMPARE(ini.setInt(section.constData(), key.constData(), 7), accepted);
        // A refused set changes nothing, so nothing is pending.
        QCOMPARE(ini.isDirty(), accepted);
        QCOMPARE(ini.hasKey(section.constData(), key.constData()), accepted);
        // For a refused name nothing is pending, and save() must still report success.
        QVERIFY(ini.save());
    }
    CConfigUtils back;
    QVERIFY(back.load(m_path.toLocal8Bit().constData()));
    QCOMPARE(QByteArray::fromStdString(back.getString("Keep", "x", "")), QByteArray("1"));
    // An accepted key reads 7 because setInt() replaced the earlier "value". A refused one was not
    // written, so the default -1 comes back.
    QCOMPARE(back.getInt(section.constData(), key.constData(), -1), accepted ? 7 : -1);
}

void TestConfigUtils::numberConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("asInt");
    QTest::addColumn<quint64>("asUInt");
    QTest::newRow("decimal") << "42" << qint64(42) << quint64(42);
    QTest::newRow("octal") << "010" << qint64(8) << quint64(8);
    QTest::newRow("hex") << "0X1f" << qint64(31) << quint64(31);
    QTest::newRow("no digits") << "xyz" << qint64(0) << quint64(0);
    QTest::newRow("stops at junk") << "12px" << qint64(12) << quint64(12);
    QTest::newRow("leading space and sign") << " +7" << qint64(7) << quint64(7);
    // Read as unsigned, a small negative number wraps around: 4294967296 - 2 = 4294967294.
    QTest::newRow("negative") << "-2" << qint64(-2) << quint64(4294967294u);
    QTest::newRow("int overflow") << "2147483648" << qint64(2147483647) << quint64(2147483648u);
    // Far out of range, the unsigned result stops at 4294967295 and does not wrap. The signed
    // minimum is spelled as a subtraction because 2147483648 by itself does not fit an int.
    QTest::newRow("int underflow") << "-99999999999" << qint64(-2147483647 - 1) << quint64(4294967295u);
    QTest::newRow("double sign") << "--1" << qint64(0) << quint64(0);
}

void TestConfigUtils::numberConversion()
{
    QFETCH(QString, text);
    QFETCH(qint64, asInt);
    QFETCH(quint64, asUInt);
    // Both conversions are called on the class, so the text is tested without a file or section
    // around it.
    QCOMPARE(qint64(CConfigUtils::toInt(text.toStdString())), asInt);
    QCOMPARE(quint64(CConfigUtils::toUInt(text.toStdString())), asUInt);
}

QTEST_GUILESS_MAIN(TestConfigUtils)
#include "test_configutils.moc"
