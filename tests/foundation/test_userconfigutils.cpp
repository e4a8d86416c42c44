/*
 * Exercises the settings store CUserConfigUtils against real INI files on disk. Two large tables
 * drive it: a getter row writes a file body and reads one setting through a string-keyed accessor
 * map, while a setter row stores a value and then checks the file, the same store and a second
 * store. The other tests cover start-up folders, path parsing, damaged or old files and the
 * enumerator name tables. Program name, program path, cached folders and the single instance
 * belong to the whole process, so initTestCase must run first, and tests that leave another name
 * or path behind set the usual one again at their end.
 */
#include "helpers/appconfigutils.h"
#include "helpers/statusenums.h"
#include "helpers/userconfigutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "tests/support/testsupport.h"

using kx_app::helpers::CAppConfigUtils;
using kx_app::helpers::CConfigUtils;
using kx_app::helpers::CUserConfigUtils;

namespace {

// One setting with its type erased through QVariant, so that a data row can pick it by a string.
// An empty set marks a value that can only be read, as with CurrentServerAddress.
struct Accessor
{
    std::function<QVariant(CUserConfigUtils &)> get;
    std::function<void(CUserConfigUtils &, const QVariant &)> set;
};

// Builds a map entry whose key is the method name without its get or set prefix: PLAIN(ConfId,
// QString) gives "ConfId", getConfId() and setConfId(). The type argument matters only for the
// setter; the getter's type is deduced by fromValue.
#define PLAIN(name, type)                                                                           \
    {#name, {[](CUserConfigUtils &c) { return QVariant::fromValue(c.get##name()); },               \
             [](CUserConfigUtils &c, const QVariant &v) { c.set##name(v.value<type>()); }}}
// For methods that take a service type as first argument. The argument becomes part of the key, so
// PER_TYPE(ServerPort, 1, int) is found as "ServerPort(1)", and the rows must spell it exactly
// like that.
#define PER_TYPE(name, t, type)                                                                     \
    {#name "(" #t ")", {[](CUserConfigUtils &c) { return QVariant::fromValue(c.get##name(t)); },    \
                        [](CUserConfigUtils &c, const QVariant &v) { c.set##name(t, v.value<type>()); }}}
// Type 1 goes with the enterprise keys and type 2 with the cloud ones, as the rows below show; 0
// is neither and is there to test the fallback.
#define PER_TYPES(name, type) PER_TYPE(name, 0, type), PER_TYPE(name, 1, type), PER_TYPE(name, 2, type)

// Maps a setting's name to its getter and setter. A new setting needs an entry here before a row
// can name it.
const QMap<QString, Accessor> &accessors()
{
    // Built on the first call and shared by all rows afterwards. The lambdas capture nothing and
    // get the store as an argument, so one map serves every store object.
    static const QMap<QString, Accessor> map{
        PER_TYPES(ServerAddress, QString), PER_TYPES(ServerPort, int), PER_TYPES(UseHttps, bool),
        PER_TYPES(User, QString), PER_TYPES(Password, QString), PER_TYPES(SSO, QString),
        PER_TYPES(PhoneNumber, QString),
        {"CurrentServerAddress", {[](CUserConfigUtils &c) { return QVariant(c.getCurrentServerAddress()); }, {}}},
        PLAIN(ServiceType, int), PLAIN(LoginStatus, int), PLAIN(RememberMe, bool),
        PLAIN(DisplayNameUtf8, QString), PLAIN(Language, QString), PLAIN(LastLoginSarvelVersion, QString),
        PLAIN(DisableCameraOnJoinConfInGeneral, bool), PLAIN(DisableMicOnJoinConfInGeneral, bool),
        PLAIN(AntoAnswer, bool), PLAIN(FullScreenOnCallConnected, bool), PLAIN(AutoHidePartyName, bool),
        PLAIN(OpenNewWinInContentStream, bool), PLAIN(DisablePrompt, bool), PLAIN(OpenHighFrameRateVideo, bool),
        PLAIN(EnableHardEncode, bool), PLAIN(EnableHardDecode, bool), PLAIN(AINoiseReduction, bool),
        PLAIN(AutoCaptureWin, bool), PLAIN(ScreenPicPathUtf8, QString),
        PLAIN(MaxDisplayedParticipantsInGalleryMode, int), PLAIN(SitenameFontSizeLevel, int),
        PLAIN(DisableTime, int), PLAIN(VirtualBackground, QString), PLAIN(EnterSendMessageFlag, int),
        PLAIN(IsConfRunning, bool), PLAIN(SignedOutOnPurpose, bool), PLAIN(ConfId, QString), PLAIN(NetworkProxyType, int),
        PLAIN(NetworkProxyHostName, QString), PLAIN(NetworkProxyPort, quint32), PLAIN(NetworkProxyUser, QString),
        PLAIN(NetworkProxyPassword, QString), PLAIN(SiteNameDisplayMode, int), PLAIN(SiteNamePosition, int),
        PLAIN(SiteNameSize, int), PLAIN(SiteNameColor, QString), PLAIN(SiteNameTransparent, int),
        {"ConfIds", {[](CUserConfigUtils &c) { return QVariant(c.getConfIds()); },
                     [](CUserConfigUtils &c, const QVariant &v) { c.setConfIds(v.toStringList()); }}},
    };
    return map;
}

QByteArray readAll(const QString &path)
{
    // An unopenable file yields a marker text and not an empty array, so it can't pass for an
    // empty file in a comparison.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Gives the form in which DisplayNameUtf8 and ScreenPicPathUtf8 are kept in the file: Base64 over
// the UTF-8 bytes.
QByteArray b64(const char *utf8) { return QByteArray(utf8).toBase64(); }

} // namespace

// Qt Test calls initTestCase before the other slots and runs the rest in declaration order. A slot
// ending in _data fills the table for the slot of the same name, which then runs once per row.
class TestUserConfigUtils : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStartCreatesPrivateFolderAndFile();
    void initInstanceTwiceCreatesOneInstance();
    void userFolderFallbacks_data();
    void userFolderFallbacks();
    void parseAppNameAndPath_data();
    void parseAppNameAndPath();
    void getters_data();
    void getters();
    void setters_data();
    void setters();
    void shorterConfIdListLeavesOldEntries();
    void damagedFileKeepsItsSettings();
    void zeroByteInAValueSurvivesASave();
    void unreadableFileIsLeftAlone();
    void oldFileIsMigrated();
    void storedNamesAreTheEnumeratorNames();

private:
    // Writes a new settings file with the given body and returns its path.
    QString freshFile(const QByteArray &body);
    // Parent of the files and folders the tests create; emptied at the start of a run.
    QString m_root;
    QString m_programDir;
    // Number of files handed out by freshFile, used to give each one its own name.
    int m_files = 0;
};

void TestUserConfigUtils::initTestCase()
{
    m_root = vymtest::testRoot() + "/userconfig";
    // Leftovers of an earlier run would spoil the first-start test, which needs a folder without a
    // settings file.
    QDir(m_root).removeRecursively();
    m_programDir = m_root + "/bin";
    QVERIFY(QDir().mkpath(m_programDir));
    QFile app(m_programDir + "/app-config.ini");
    QVERIFY(app.open(QIODevice::WriteOnly));
    // The cloud rows depend on this address: it is split into host cloud.example, port 8443 and
    // HTTPS on. The camera value is the default that the DisableCamera rows expect when the user's
    // file has none.
    app.write("[Config]\nCloudLocationServerAddress=https://cloud.example:8443\nInitialDefaultValueCamera=true\n");
    app.close();
    // The program folder has to be known before the deployment settings are asked for; the check
    // after it proves that the file written above was the one read, with scheme and port taken off
    // the host.
    CUserConfigUtils::parseAppNameAndPath(QFile::encodeName(m_programDir + "/TalveskVym").constData());
    QCOMPARE(CAppConfigUtils::getInstance()->cloudHost, QString("cloud.example"));
}

// Walks through a first start: no settings file exists, so initInstance has to create the folders
// and a file with the current version, all closed to other users.
void TestUserConfigUtils::firstStartCreatesPrivateFolderAndFile()
{
    const QString appData = m_root + "/appdata";
    // Windows-style separators in the variable are accepted.
    qputenv("appdata", QFile::encodeName(QString(appData).replace('/', '\\')));
    // The user folder is remembered after it is first worked out. Without this call a path found
    // earlier would hide the new value of the variable.
    CUserConfigUtils::clearCachedPaths();
    // The extension is cut from the program name, so the user folder below ends in TalveskVym and
    // not in TalveskVym.bin.
    CUserConfigUtils::initInstance(QFile::encodeName(m_programDir + "/TalveskVym.bin").constData());
    CUserConfigUtils *store = CUserConfigUtils::getInstance();
    QVERIFY(store);

    const QString userFolder = appData + "/TalveskVym";
    QCOMPARE(CUserConfigUtils::getUserConfigPath(), userFolder);
    const QString file = userFolder + "/Brindavel/Config/config.ini";
    QCOMPARE(CUserConfigUtils::getConfigFilePath(), file);
    QVERIFY(QFileInfo(file).isFile());
    // Read while the store is still open, which shows that creating the store already wrote the
    // file.
    const QByteArray text = readAll(file);
    QVERIFY(text.startsWith("[Config]\n"));
    QVERIFY(text.contains("ConfigFileVersion=2\n"));
    QVERIFY(text.contains("DisplayName=\n"));
    QVERIFY(text.contains("ScreenPicPath=\n"));

    // The settings file can hold passwords, so group and others must have no right at all, while
    // the owner needs all three on a folder to enter it and create files there.
    const auto ownerDir = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
        | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // Each level is checked and not just the last, because creating a nested path could leave a
    // parent folder with wider default rights.
    for (const QString &dir : {userFolder, userFolder + "/Brindavel", userFolder + "/Brindavel/Config"}) {
        QVERIFY2((QFileInfo(dir).permissions() & ownerDir) == ownerDir, qPrintable(dir));
        QVERIFY2(!(QFileInfo(dir).permissions() & others), qPrintable(dir));
    }
    QVERIFY(!(QFileInfo(file).permissions() & others));

    QCOMPARE(store->getHeadPicPath(), userFolder + "/header.jpg");
    QCOMPARE(store->getP2pHeadPicPath(), userFolder + "/p2phead.jpg");
    QCOMPARE(CUserConfigUtils::getEmDataPath(), userFolder + "/emData");
    // The folder must already exist by the time its path has been returned.
    QVERIFY(QFileInfo(userFolder + "/emData").isDir());
    QCOMPARE(store->videoEngineFiles.configFileName, QString("talveskrc"));
    QCOMPARE(store->videoEngineFiles.logFileName, QString("kxsdk"));
    // 31457280 is 30 * 1024 * 1024.
    QCOMPARE(store->videoEngineFiles.maxLogSize, 31457280u);
    QCOMPARE(store->messagingEngineFiles.configFileName, QString("talveskemrc"));
    QCOMPARE(store->messagingEngineFiles.logFileName, QString("mirel"));
    QVERIFY(!store->isSdkConfigFileExisted());
    // An empty file is enough here, since only its existence is asked for. The answer changes from
    // false to true on the same store, so it isn't remembered from the first call.
    QFile rc(userFolder + "/talveskrc");
    QVERIFY(rc.open(QIODevice::WriteOnly));
    rc.close();
    QVERIFY(store->isSdkConfigFileExisted());

    // The number 1 goes into the file as the enumerator name LoggedIn. The file is read after the
    // release, so this also shows that closing the store keeps the value.
    store->setLoginStatus(1);
    CUserConfigUtils::releaseInstance();
    QVERIFY(!CUserConfigUtils::getInstance());
    QVERIFY(readAll(file).contains("LoginStatus=LoggedIn\n"));
}

// A second initInstance keeps the existing object but still takes over the program name from its
// argument.
void TestUserConfigUtils::initInstanceTwiceCreatesOneInstance()
{
    qputenv("appdata", QFile::encodeName(m_root + "/twice"));
    CUserConfigUtils::clearCachedPaths();
    CUserConfigUtils::initInstance(QFile::encodeName(m_programDir + "/TalveskVym").constData());
    CUserConfigUtils *first = CUserConfigUtils::getInstance();
    CUserConfigUtils::initInstance(QFile::encodeName(m_programDir + "/Other").constData());
    // Same pointer as before: callers that hold the first instance stay valid.
    QCOMPARE(CUserConfigUtils::getInstance(), first);
    QCOMPARE(CUserConfigUtils::getAppName(), QString("Other")); // re-parsed all the same
    CUserConfigUtils::releaseInstance();
    // Releasing when there is no instance must be harmless.
    CUserConfigUtils::releaseInstance();
    // The second initInstance left the name "Other" behind. The user folder is named after the
    // program, so later tests would look in the wrong place.
    CUserConfigUtils::parseAppNameAndPath(QFile::encodeName(m_programDir + "/TalveskVym").constData());
}

void TestUserConfigUtils::parseAppNameAndPath_data()
{
    QTest::addColumn<QByteArray>("full");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("full path") << QByteArray("/opt/vym/TalveskVym") << "TalveskVym" << "/opt/vym";
    QTest::newRow("extension cut") << QByteArray("/opt/vym/TalveskVym.exe") << "TalveskVym" << "/opt/vym";
    // The first dot counts, not the last: a.b.exe becomes a, and b is lost with the extension.
    QTest::newRow("cut at the first dot") << QByteArray("/opt/a.b.exe") << "a" << "/opt";
    // A dot at the very start is no extension separator; cutting there would leave an empty name.
    QTest::newRow("leading dot kept") << QByteArray("/opt/.vym") << ".vym" << "/opt";
    // With no folder in the argument, the current directory takes its place.
    QTest::newRow("no separator") << QByteArray("TalveskVym") << "TalveskVym" << QDir::currentPath();
    // A slash at position 0 doesn't count as a separator, so it stays in the name and the path
    // falls back to the current directory.
    QTest::newRow("separator only at the start") << QByteArray("/TalveskVym") << "/TalveskVym"
                                                 << QDir::currentPath();
}

void TestUserConfigUtils::parseAppNameAndPath()
{
    QFETCH(QByteArray, full);
    QFETCH(QString, name);
    QFETCH(QString, path);
    CUserConfigUtils::parseAppNameAndPath(full.constData());
    QCOMPARE(CUserConfigUtils::getAppName(), name);
    QCOMPARE(CUserConfigUtils::getAppPath(), path);
    // A null pointer clears both values; it must not leave those of the previous call in place.
    CUserConfigUtils::parseAppNameAndPath(nullptr);
    QVERIFY(CUserConfigUtils::getAppName().isEmpty());
    QVERIFY(CUserConfigUtils::getAppPath().isEmpty());
    // Name and path are empty at this point and shared by the whole process, so the usual ones are
    // set again after each row.
    CUserConfigUtils::parseAppNameAndPath(QFile::encodeName(m_programDir + "/TalveskVym").constData());
}

// The body follows directly after the [Config] header. Keys at its start therefore belong to that
// section, while a body that begins with its own header, such as "[NetworkProxy]\nType=1\n", puts
// them elsewhere.
QString TestUserConfigUtils::freshFile(const QByteArray &body)
{
    const QString dir = m_root + "/files";
    QDir().mkpath(dir);
    // The counter goes up before use, so the files are config-1.ini, config-2.ini and so on, and
    // no row sees what another one stored.
    const QString path = QString("%1/config-%2.ini").arg(dir).arg(++m_files);
    QFile f(path);
    // The version line keeps the store from migrating the file when it opens it. Without it the
    // file would be rewritten at once, and the byte-for-byte comparisons in getters() and
    // setters() would fail.
    if (f.open(QIODevice::WriteOnly))
        f.write("[Config]\nConfigFileVersion=2\n" + body);
    return path;
}

// body: file text after "[Config]\nConfigFileVersion=2\n"; written: a
// "section|key|value" the getter stores as a side effect (empty: none).
void TestUserConfigUtils::getters_data()
{
    QTest::addColumn<QString>("accessor");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("written");

    auto row = [](const char *name, const char *accessor, const QByteArray &body, const QVariant &expected,
                  const QString &written = QString()) {
        QTest::newRow(name) << QString(accessor) << body << expected << written;
    };
    // An empty body: the file then has only the section header and the version line.
    const QByteArray none;
    row("ServerAddress(1) missing", "ServerAddress(1)", none, QString());
    row("ServerAddress(1) stored", "ServerAddress(1)", "EnterpriseServerAddress=10.1.2.3\n", QString("10.1.2.3"));
    // The enterprise address is stored too, to show that type 2 ignores the user's file and takes
    // the host from the deployment settings.
    row("ServerAddress(2) is the cloud host", "ServerAddress(2)", "EnterpriseServerAddress=x\n",
        QString("cloud.example"));
    // Type 0 matches neither server: the address is empty even though one is stored. The port is 0
    // for the same reason, yet UseHttps(0) is true.
    row("ServerAddress(0)", "ServerAddress(0)", "EnterpriseServerAddress=x\n", QString());
    // The current address follows ServiceType. Without that key, as two rows below, the result is
    // empty even if an enterprise address is stored.
    row("CurrentServerAddress enterprise", "CurrentServerAddress",
        "EnterpriseServerAddress=10.1.2.3\nServiceType=Enterprise\n", QString("10.1.2.3"));
    row("CurrentServerAddress cloud", "CurrentServerAddress", "ServiceType=Cloud\n", QString("cloud.example"));
    row("CurrentServerAddress none", "CurrentServerAddress", "EnterpriseServerAddress=x\n", QString());
    row("ServerPort(1) missing", "ServerPort(1)", none, 80);
    // Port 0 means not set, and the default depends on UseHttps: 443 with it, 80 without it as in
    // the row above. A real port such as 8080 is kept in either case.
    row("ServerPort(1) 0 over TLS", "ServerPort(1)", "ServerPort=0\nUseHttps=1\n", 443);
    row("ServerPort(1) stored", "ServerPort(1)", "ServerPort=8080\nUseHttps=1\n", 8080);
    row("ServerPort(2) is the cloud port", "ServerPort(2)", "ServiceType=Cloud\nServerPort=99\n", 8443);
    row("ServerPort(0)", "ServerPort(0)", "ServerPort=99\n", 0);
    row("UseHttps(1) missing", "UseHttps(1)", none, false);
    row("UseHttps(1) 1", "UseHttps(1)", "UseHttps=1\n", true);
    // Only the number 1 switches it on; 2 shows that the test isn't simply for a value other than
    // zero.
    row("UseHttps(1) 2", "UseHttps(1)", "UseHttps=2\n", false);
    row("UseHttps(2) is the cloud flag", "UseHttps(2)", "UseHttps=0\n", true);
    row("UseHttps(0)", "UseHttps(0)", none, true);
    // Both keys are present in these rows, so a getter that reads the other account's key gives a
    // wrong name and not just an empty one.
    row("User(1)", "User(1)", "EnterpriseUser=alice\nCloudUser=bob\n", QString("alice"));
    row("User(2)", "User(2)", "EnterpriseUser=alice\nCloudUser=bob\n", QString("bob"));
    row("User(0)", "User(0)", "EnterpriseUser=alice\nCloudUser=bob\n", QString());
    row("Password(1)", "Password(1)", "EnterprisePassword=e1\nCloudPassword=c2\n", QString("e1"));
    row("Password(2)", "Password(2)", "EnterprisePassword=e1\nCloudPassword=c2\n", QString("c2"));
    row("SSO(1)", "SSO(1)", "EnterpriseSSO=corp\nCloudSSO=cl\n", QString("corp"));
    row("SSO(2)", "SSO(2)", "EnterpriseSSO=corp\nCloudSSO=cl\n", QString("cl"));
    // Here the cloud key has no prefix: it is PhoneNumber and not CloudPhoneNumber.
    row("PhoneNumber(1)", "PhoneNumber(1)", "EnterprisePhoneNumber=1\nPhoneNumber=2\n", QString("1"));
    row("PhoneNumber(2)", "PhoneNumber(2)", "EnterprisePhoneNumber=1\nPhoneNumber=2\n", QString("2"));
    row("ServiceType missing", "ServiceType", none, 0);
    row("ServiceType Cloud", "ServiceType", "ServiceType=Cloud\n", 2);
    // Enumerator names are matched with their exact case. An unknown name gives 0, the same as a
    // missing key.
    row("ServiceType wrong case", "ServiceType", "ServiceType=cloud\n", 0);
    row("LoginStatus wrong case", "LoginStatus", "LoginStatus=loggedin\n", 0);
    row("LoginStatus last", "LoginStatus", "LoginStatus=AnonymousLoggingIn\n", 5);
    row("RememberMe missing", "RememberMe", none, true);
    row("RememberMe 0", "RememberMe", "RememberMe=0\n", false);
    // This flag is read as a number. The text "true" isn't one and gives false, although a missing
    // key gives true.
    row("RememberMe text", "RememberMe", "RememberMe=true\n", false);
    row("DisplayNameUtf8 non-Latin", "DisplayNameUtf8", "DisplayNameUtf8=" + b64("张三 Ivan") + "\n",
        QString::fromUtf8("张三 Ivan"));
    // The stray "!" is dropped and the rest, 5byg5LiJ, is decoded as usual, so one damaged
    // character doesn't cost the whole name.
    row("DisplayNameUtf8 invalid characters skipped", "DisplayNameUtf8", "DisplayNameUtf8=5by!g5LiJ\n",
        QString::fromUtf8("张三"));
    row("DisplayNameUtf8 missing", "DisplayNameUtf8", none, QString());
    row("Language", "Language", "language=EN_US\n", QString("EN_US"));
    // Keys are matched with their case, and this one is stored as "language" in small letters.
    row("Language capital key is another key", "Language", "Language=EN_US\n", QString());
    row("LastLoginSarvelVersion", "LastLoginSarvelVersion", "LastLoginSarvelVersion=5.2\n", QString("5.2"));
    // With no value or an empty one the deployment's default applies, true in initTestCase. Any
    // other text is compared with "true" regardless of case, so "x" gives false and not the
    // default.
    row("DisableCamera missing follows deployment", "DisableCameraOnJoinConfInGeneral", none, true);
    row("DisableCamera empty follows deployment", "DisableCameraOnJoinConfInGeneral",
        "DisableCameraOnJoinConfInGeneral=\n", true);
    row("DisableCamera FALSE", "DisableCameraOnJoinConfInGeneral", "DisableCameraOnJoinConfInGeneral=FALSE\n", false);
    row("DisableCamera other", "DisableCameraOnJoinConfInGeneral", "DisableCameraOnJoinConfInGeneral=x\n", false);
    row("DisableCamera True", "DisableCameraOnJoinConfInGeneral", "DisableCameraOnJoinConfInGeneral=True\n", true);

    // Each pair is the accessor name and the key in the file. They can't be merged, since some
    // keys start with a small letter, such as openNewWinInContentStream.
    const QList<QPair<const char *, const char *>> falseDefault{
        {"AntoAnswer", "AntoAnswer"}, {"FullScreenOnCallConnected", "FullScreenOnCallConnected"},
        {"AutoHidePartyName", "AutoHidePartyName"}, {"OpenNewWinInContentStream", "openNewWinInContentStream"},
        {"EnableHardEncode", "EnableHardEncode"}, {"EnableHardDecode", "EnableHardDecode"},
        {"AutoCaptureWin", "autoCaptureWin"}};
    for (const auto &k : falseDefault) {
        QTest::addRow("%s missing", k.first) << QString(k.first) << none << QVariant(false) << QString();
        QTest::addRow("%s TRUE", k.first) << QString(k.first) << QByteArray(k.second) + "=TRUE\n"
                                          << QVariant(true) << QString();
        // These flags are text, not numbers: only "true", in any case, switches them on, so "1"
        // leaves them off.
        QTest::addRow("%s 1", k.first) << QString(k.first) << QByteArray(k.second) + "=1\n" << QVariant(false)
                                       << QString();
    }
    // The mirror image of the list above: only "false", in any case, switches these off. That is
    // why "0" still gives true in the last row of each.
    const QList<QPair<const char *, const char *>> trueDefault{
        {"DisableMicOnJoinConfInGeneral", "DisableMicOnJoinConfInGeneral"},
        {"DisablePrompt", "DisablePrompt"}, {"OpenHighFrameRateVideo", "openHighFrameRateVideo"}};
    for (const auto &k : trueDefault) {
        QTest::addRow("%s missing", k.first) << QString(k.first) << none << QVariant(true) << QString();
        QTest::addRow("%s False", k.first) << QString(k.first) << QByteArray(k.second) + "=False\n"
                                           << QVariant(false) << QString();
        QTest::addRow("%s 0", k.first) << QString(k.first) << QByteArray(k.second) + "=0\n" << QVariant(true)
                                       << QString();
    }
    // Unlike its neighbours this flag is kept as a number, 0 or 1, with 1 assumed when it is
    // missing.
    row("AINoiseReduction missing", "AINoiseReduction", none, true);
    row("AINoiseReduction 0", "AINoiseReduction", "AINoiseReduction=0\n", false);
    // The download folder depends on the user and the machine, so the expected value is asked from
    // Qt and not written out.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Reading a missing path also stores the default, in Base64, so the file changes although only
    // a getter was called.
    row("ScreenPicPathUtf8 missing takes downloads", "ScreenPicPathUtf8", none, downloads,
        "Config|ScreenPicPathUtf8|" + downloads.toUtf8().toBase64());
    row("ScreenPicPathUtf8 stored", "ScreenPicPathUtf8", "ScreenPicPathUtf8=" + b64("/srv/снимки") + "\n",
        QString::fromUtf8("/srv/снимки"));
    // The default is 16 with the 4x4 layout and 9 without it, and the getter stores whichever it
    // chose.
    row("Gallery missing with 4x4", "MaxDisplayedParticipantsInGalleryMode", "Enable4x4Layout=True\n", 16,
        "Config|MaxDisplayedParticipantsInGalleryMode|16");
    row("Gallery missing", "MaxDisplayedParticipantsInGalleryMode", none, 9,
        "Config|MaxDisplayedParticipantsInGalleryMode|9");
    // Text that isn't a number is handled like a missing key: the default is returned and replaces
    // "many" in the file.
    row("Gallery not a number", "MaxDisplayedParticipantsInGalleryMode",
        "MaxDisplayedParticipantsInGalleryMode=many\n", 9, "Config|MaxDisplayedParticipantsInGalleryMode|9");
    // A stored number wins over the layout flag: 25 stays 25, and nothing is written.
    row("Gallery stored", "MaxDisplayedParticipantsInGalleryMode",
        "MaxDisplayedParticipantsInGalleryMode=25\nEnable4x4Layout=true\n", 25);
    row("SitenameFontSizeLevel missing", "SitenameFontSizeLevel", none, 1);
    // The default 1 is for a missing key only. A key that is there but isn't a number gives 0.
    row("SitenameFontSizeLevel not a number", "SitenameFontSizeLevel", "SitenameFontSizeLevel=big\n", 0);
    row("DisableTime missing", "DisableTime", none, 2, "Config|DisableTime|2");
    row("DisableTime stored", "DisableTime", "DisableTime=4\n", 4);
    row("VirtualBackground", "VirtualBackground", "VirtualBackground=beach.png\n", QString("beach.png"));
    row("EnterSendMessageFlag missing", "EnterSendMessageFlag", none, 0);
    row("EnterSendMessageFlag stored", "EnterSendMessageFlag", "EnterSendMessageFlag=1\n", 1);
    row("IsConfRunning missing", "IsConfRunning", none, false);
    // The header in the body ends the [Config] section, so the key lands in [RunningStatus], where
    // it is looked for. The next row leaves the header out and the key isn't found.
    row("IsConfRunning stored", "IsConfRunning", "[RunningStatus]\nIsConfRunning=1\n", true);
    row("IsConfRunning in the wrong section", "IsConfRunning", "IsConfRunning=1\n", false);
    row("SignedOutOnPurpose missing", "SignedOutOnPurpose", none, false);
    row("SignedOutOnPurpose stored", "SignedOutOnPurpose", "[RunningStatus]\nSignedOut=1\n", true);
    row("ConfId", "ConfId", "[RunningStatus]\nConfId=9001\n", QString("9001"));
    row("ConfIds missing", "ConfIds", none, QStringList());
    // The missing ConfIds_1 becomes an empty string, so the entry after it keeps its position.
    row("ConfIds with a hole", "ConfIds", "[ConferenceIdsSetting]\nConfIdsCount=3\nConfIds_0=1\nConfIds_2=3\n",
        QStringList{"1", "", "3"});
    // The stored count is the largest 32-bit signed integer. The list must end after the last
    // entry that exists, here index 2, and must not grow to the size the count claims.
    row("ConfIds with a damaged count", "ConfIds",
        "[ConferenceIdsSetting]\nConfIdsCount=2147483647\nConfIds_0=1\nConfIds_2=3\n", QStringList{"1", "", "3"});
    row("ConfIds with a negative count", "ConfIds", "[ConferenceIdsSetting]\nConfIdsCount=-3\nConfIds_0=1\n",
        QStringList());
    row("NetworkProxyType missing", "NetworkProxyType", none, 2);
    row("NetworkProxyType stored", "NetworkProxyType", "[NetworkProxy]\nType=1\n", 1);
    row("NetworkProxyHostName", "NetworkProxyHostName", "[NetworkProxy]\nHostName=proxy\n", QString("proxy"));
    row("NetworkProxyPort missing", "NetworkProxyPort", none, 0u);
    row("NetworkProxyPort stored", "NetworkProxyPort", "[NetworkProxy]\nPort=1080\n", 1080u);
    row("NetworkProxyUser", "NetworkProxyUser", "[NetworkProxy]\nUser=u\n", QString("u"));
    row("NetworkProxyPassword", "NetworkProxyPassword", "[NetworkProxy]\nPassword=p w\n", QString("p w"));
    row("SiteNameDisplayMode missing", "SiteNameDisplayMode", none, 0);
    row("SiteNameDisplayMode Auto", "SiteNameDisplayMode", "[SiteName]\nDisplayMode=Auto\n", 1);
    // An unknown display mode gives 0, whereas an unknown or empty position gives 3, the same as
    // when the key is missing.
    row("SiteNameDisplayMode wrong case", "SiteNameDisplayMode", "[SiteName]\nDisplayMode=auto\n", 0);
    row("SiteNamePosition missing", "SiteNamePosition", none, 3);
    row("SiteNamePosition Top", "SiteNamePosition", "[SiteName]\nPosition=Top\n", 1);
    row("SiteNamePosition wrong case", "SiteNamePosition", "[SiteName]\nPosition=top\n", 3);
    row("SiteNamePosition empty", "SiteNamePosition", "[SiteName]\nPosition=\n", 3);
    row("SiteNameSize missing", "SiteNameSize", none, 15);
    row("SiteNameColor missing", "SiteNameColor", none, QString("FFFFFF/000000"));
    row("SiteNameColor stored", "SiteNameColor", "[SiteName]\nColor=000000/FFFFFF\n", QString("000000/FFFFFF"));
    row("SiteNameTransparent missing", "SiteNameTransparent", none, 50);
}

// Runs one row: writes the file, reads the setting through a fresh store and checks whether the
// file changed exactly when the row says so.
void TestUserConfigUtils::getters()
{
    QFETCH(QString, accessor);
    QFETCH(QByteArray, body);
    QFETCH(QVariant, expected);
    QFETCH(QString, written);

    const QString path = freshFile(body);
    const QByteArray before = readAll(path);
    {
        CUserConfigUtils store(path);
        // Looking up an unknown key would return an Accessor with empty functions, and calling one
        // throws. This check reports the mistyped name instead.
        QVERIFY2(accessors().contains(accessor), qPrintable(accessor));
        const QVariant got = accessors().value(accessor).get(store);
        // Values are compared as text, so the row needn't hit the getter's exact integer type. A
        // list of several entries has no text form in QVariant and would compare as empty, hence
        // the second comparison as lists.
        QCOMPARE(got.toString(), expected.toString());
        QCOMPARE(got.toStringList(), expected.toStringList());
        if (written.isEmpty())
            QCOMPARE(readAll(path), before); // reading never writes
    }
    // The store is closed by now. The check loads the file with a separate parser object, so it
    // sees what is on disk and not what the store had in memory.
    if (!written.isEmpty()) {
        const QStringList w = written.split('|');
        CConfigUtils raw;
        QVERIFY(raw.load(QFile::encodeName(path).constData()));
        QCOMPARE(QString::fromStdString(raw.getString(w[0].toUtf8(), w[1].toUtf8(), "<none>")), w[2]);
    }
}

// stored: "section|key|text" expected in the file afterwards, or empty when the
// setter must neither write nor save; readBack: the getter afterwards.
void TestUserConfigUtils::setters_data()
{
    QTest::addColumn<QString>("accessor");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QVariant>("readBack");

    auto row = [](const char *accessor, const QVariant &value, const QString &stored, const QVariant &readBack) {
        // The value is part of the row name, which keeps rows for the same setting apart, for
        // example "UseHttps(1) true" and "UseHttps(1) false".
        QTest::addRow("%s %s", accessor, qPrintable(value.toString())) << QString(accessor) << value << stored
                                                                      << readBack;
    };
    row("ServerAddress(1)", QString("10.0.0.9"), "Config|EnterpriseServerAddress|10.0.0.9", QString("10.0.0.9"));
    // Line breaks are dropped when the value is stored. The rest stays one value on one line and
    // can't open a section or set ServerPort.
    row("ServerAddress(1)", QString("evil\n[Config]\nServerPort=1"), "Config|EnterpriseServerAddress|evil[Config]ServerPort=1",
        QString("evil[Config]ServerPort=1"));
    // The cloud address belongs to the deployment settings, so the setter does nothing for type 2
    // and the getter still returns the configured host.
    row("ServerAddress(2)", QString("x"), QString(), QString("cloud.example"));
    row("ServerPort(1)", 4443, "Config|ServerPort|4443", 4443);
    row("ServerPort(0)", 4443, QString(), 0);
    row("UseHttps(1)", true, "Config|UseHttps|1", true);
    row("UseHttps(1)", false, "Config|UseHttps|0", false);
    row("User(1)", QString("alice"), "Config|EnterpriseUser|alice", QString("alice"));
    row("User(2)", QString("bob"), "Config|CloudUser|bob", QString("bob"));
    row("User(0)", QString("nobody"), QString(), QString());
    row("Password(1)", QString("ZW5j"), "Config|EnterprisePassword|ZW5j", QString("ZW5j"));
    row("Password(2)", QString("Y2xk"), "Config|CloudPassword|Y2xk", QString("Y2xk"));
    row("Password(0)", QString("x"), QString(), QString());
    row("SSO(1)", QString("corp"), "Config|EnterpriseSSO|corp", QString("corp"));
    row("SSO(2)", QString("cl"), "Config|CloudSSO|cl", QString("cl"));
    row("PhoneNumber(1)", QString("123"), "Config|EnterprisePhoneNumber|123", QString("123"));
    row("PhoneNumber(2)", QString("456"), "Config|PhoneNumber|456", QString("456"));
    row("ServiceType", 1, "Config|ServiceType|Enterprise", 1);
    row("ServiceType", 2, "Config|ServiceType|Cloud", 2);
    // 7 has no enumerator name, so nothing is written and the getter stays at 0. The LoginStatus
    // row with -1 covers the other end of the range.
    row("ServiceType", 7, QString(), 0);
    row("LoginStatus", 0, "Config|LoginStatus|NotLogin", 0);
    row("LoginStatus", 4, "Config|LoginStatus|AnonymousLoggedIn", 4);
    row("LoginStatus", -1, QString(), 0);
    row("RememberMe", false, "Config|RememberMe|0", false);
    row("DisplayNameUtf8", QString::fromUtf8("李四 Ana"), "Config|DisplayNameUtf8|" + b64("李四 Ana"),
        QString::fromUtf8("李四 Ana"));
    row("Language", QString("ZH_CN"), "Config|language|ZH_CN", QString("ZH_CN"));
    row("LastLoginSarvelVersion", QString("6.0"), "Config|LastLoginSarvelVersion|6.0", QString("6.0"));
    // Text flags are written as "true" or "false" in small letters, unlike UseHttps and
    // RememberMe, which are written as 1 or 0.
    row("DisableCameraOnJoinConfInGeneral", false, "Config|DisableCameraOnJoinConfInGeneral|false", false);
    row("DisableMicOnJoinConfInGeneral", false, "Config|DisableMicOnJoinConfInGeneral|false", false);
    row("AntoAnswer", true, "Config|AntoAnswer|true", true);
    row("FullScreenOnCallConnected", true, "Config|FullScreenOnCallConnected|true", true);
    row("AutoHidePartyName", true, "Config|AutoHidePartyName|true", true);
    row("OpenNewWinInContentStream", true, "Config|openNewWinInContentStream|true", true);
    row("DisablePrompt", false, "Config|DisablePrompt|false", false);
    row("OpenHighFrameRateVideo", false, "Config|openHighFrameRateVideo|false", false);
    row("EnableHardEncode", true, "Config|EnableHardEncode|true", true);
    row("EnableHardDecode", true, "Config|EnableHardDecode|true", true);
    row("AINoiseReduction", false, "Config|AINoiseReduction|0", false);
    row("AutoCaptureWin", true, "Config|autoCaptureWin|true", true);
    row("ScreenPicPathUtf8", QString::fromUtf8("/srv/图片"), "Config|ScreenPicPathUtf8|" + b64("/srv/图片"),
        QString::fromUtf8("/srv/图片"));
    row("MaxDisplayedParticipantsInGalleryMode", 25, "Config|MaxDisplayedParticipantsInGalleryMode|25", 25);
    row("SitenameFontSizeLevel", 3, "Config|SitenameFontSizeLevel|3", 3);
    row("DisableTime", 4, "Config|DisableTime|4", 4);
    row("VirtualBackground", QString("office"), "Config|VirtualBackground|office", QString("office"));
    row("EnterSendMessageFlag", 1, "Config|EnterSendMessageFlag|1", 1);
    row("IsConfRunning", true, "RunningStatus|IsConfRunning|1", true);
    row("SignedOutOnPurpose", true, "RunningStatus|SignedOut|1", true);
    row("ConfId", QString("9002"), "RunningStatus|ConfId|9002", QString("9002"));
    // The file check looks at one entry, index 1 for the second value; the whole list is compared
    // through readBack.
    row("ConfIds", QStringList{"11", "22"}, "ConferenceIdsSetting|ConfIds_1|22", QStringList{"11", "22"});
    row("NetworkProxyType", 1, "NetworkProxy|Type|1", 1);
    row("NetworkProxyHostName", QString("proxy.lan"), "NetworkProxy|HostName|proxy.lan", QString("proxy.lan"));
    // The largest 32-bit unsigned number, which doesn't fit a signed int and so shows that the
    // port is unsigned on the way in and out.
    row("NetworkProxyPort", 4294967295u, "NetworkProxy|Port|4294967295", 4294967295u);
    row("NetworkProxyUser", QString("u"), "NetworkProxy|User|u", QString("u"));
    row("NetworkProxyPassword", QString("s3cret"), "NetworkProxy|Password|s3cret", QString("s3cret"));
    row("SiteNameDisplayMode", 1, "SiteName|DisplayMode|Auto", 1);
    // An unknown mode behaves differently from an unknown ServiceType: an empty value is written,
    // and the getter then falls back to its default. The trailing bar matters, since it makes the
    // expected text empty without making the whole column empty.
    row("SiteNameDisplayMode", 5, "SiteName|DisplayMode|", 0);
    row("SiteNamePosition", 5, "SiteName|Position|RightBottom", 5);
    row("SiteNamePosition", 9, "SiteName|Position|", 3);
    row("SiteNameSize", 20, "SiteName|Size|20", 20);
    row("SiteNameColor", QString("FF0000/00FF00"), "SiteName|Color|FF0000/00FF00", QString("FF0000/00FF00"));
    row("SiteNameTransparent", 0, "SiteName|Transparent|0", 0);
}

// Runs one row: sets the value on a nearly empty file and checks the file, the same store and a
// newly opened one.
void TestUserConfigUtils::setters()
{
    QFETCH(QString, accessor);
    QFETCH(QVariant, value);
    QFETCH(QString, stored);
    QFETCH(QVariant, readBack);

    const QString path = freshFile(QByteArray());
    const QByteArray before = readAll(path);
    CUserConfigUtils store(path);
    const Accessor a = accessors().value(accessor);
    // Catches both a mistyped accessor name and a setting that has no setter.
    QVERIFY2(a.set, qPrintable(accessor));
    a.set(store, value);

    // Every setter saves at once: the file on disk already holds the value.
    if (stored.isEmpty()) {
        // Unchanged bytes alone wouldn't be enough: a value kept in memory would reach the file
        // with the next save. The store must therefore have no pending change either.
        QCOMPARE(readAll(path), before);
        QVERIFY(!store.config().isDirty());
    } else {
        // The split keeps empty parts, so "SiteName|Position|" still gives three fields, the last
        // one empty.
        const QStringList s = stored.split('|');
        CConfigUtils raw;
        QVERIFY(raw.load(QFile::encodeName(path).constData()));
        QCOMPARE(QString::fromStdString(raw.getString(s[0].toUtf8(), s[1].toUtf8(), "<none>")), s[2]);
    }
    const QVariant got = a.get(store);
    QCOMPARE(got.toString(), readBack.toString());
    QCOMPARE(got.toStringList(), readBack.toStringList());

    // A store opened afterwards reads the same.
    CUserConfigUtils reopened(path);
    QCOMPARE(a.get(reopened).toString(), readBack.toString());
}

// A shorter list overwrites the count and the first entries but removes nothing, so readers have
// to go by the count.
void TestUserConfigUtils::shorterConfIdListLeavesOldEntries()
{
    const QString path = freshFile(QByteArray());
    CUserConfigUtils store(path);
    store.setConfIds({"1", "2", "3", "4", "5"});
    // The file now has a count of 2 with 9 and 8 at indexes 0 and 1, while the old entries 3, 4
    // and 5 remain at indexes 2 to 4.
    store.setConfIds({"9", "8"});
    QCOMPARE(store.getConfIds(), (QStringList{"9", "8"}));
    CConfigUtils raw;
    QVERIFY(raw.load(QFile::encodeName(path).constData()));
    QCOMPARE(raw.getInt("ConferenceIdsSetting", "ConfIdsCount", -1), 2);
    QCOMPARE(raw.getString("ConferenceIdsSetting", "ConfIds_4", ""), std::string("5"));
}

void TestUserConfigUtils::damagedFileKeepsItsSettings()
{
    // The section header without its closing bracket is the damage. Settings before it and in the
    // next proper section must still be readable.
    const QString path = freshFile("EnterpriseUser=alice\n[RunningStatus\nConfId=77\n[NetworkProxy]\nType=1\n");
    {
        CUserConfigUtils store(path);
        QCOMPARE(store.getUser(1), QString("alice"));
        QCOMPARE(store.getNetworkProxyType(), 1);
        // Any setter saves the whole file, so this is the moment when settings that weren't
        // understood on loading could be lost.
        store.setRememberMe(false);
    }
    // The next save wrote the readable settings back; nothing was lost.
    CUserConfigUtils again(path);
    QCOMPARE(again.getUser(1), QString("alice"));
    QCOMPARE(again.getNetworkProxyType(), 1);
    QCOMPARE(again.getRememberMe(), false);
}

// A value holding a zero byte (a hand-edited file, or a tool's) is written
// back as it was read when the program saves it again, never cut at the zero
// byte or emptied.
void TestUserConfigUtils::zeroByteInAValueSurvivesASave()
{
    // Made as an array of length 1, because appending a C string would stop at the zero byte and
    // add nothing.
    const QByteArray zero(1, '\0');
    const QByteArray body = "[ConferenceIdsSetting]\nConfIdsCount=2\nConfIds_0=" + zero + "12\nConfIds_1=7" + zero
                            + "7\n[NetworkProxy]\nHostName=proxy" + zero + ".example\n";
    // Makes sure the three zero bytes really are in the body; otherwise the test would pass
    // without testing anything.
    QCOMPARE(body.count('\0'), 3);
    const QString path = freshFile(body);
    {
        CUserConfigUtils store(path);
        QStringList ids = store.getConfIds();
        QCOMPARE(ids.size(), 2);
        // The literal is split because "\012" would be read as one octal escape, a line feed. The
        // length 3 is needed since the text starts with a zero byte and would otherwise count as
        // empty.
        QCOMPARE(ids.first(), QString::fromUtf8("\0" "12", 3));
        // What a join does with the list of recent meetings, and a settings
        // page with a field it shows unchanged.
        store.setConfIds(ids << "1000001");
        // Writes back exactly what was read, which must not shorten the host name to "proxy".
        store.setNetworkProxyHostName(store.getNetworkProxyHostName());
    }
    CConfigUtils raw;
    QVERIFY(raw.load(QFile::encodeName(path).constData()));
    QCOMPARE(raw.getString("ConferenceIdsSetting", "ConfIds_0", "x"), std::string("\0" "12", 3));
    // Split for the same reason as above: "\07" would be a single octal escape.
    QCOMPARE(raw.getString("ConferenceIdsSetting", "ConfIds_1", "x"), std::string("7\0" "7", 3));
    QCOMPARE(raw.getString("ConferenceIdsSetting", "ConfIds_2", "x"), std::string("1000001"));
    // 14 is 5 for "proxy", 1 for the zero byte and 8 for ".example". No split is needed here, as a
    // dot can't continue an octal escape.
    QCOMPARE(raw.getString("NetworkProxy", "HostName", "x"), std::string("proxy\0.example", 14));
}

void TestUserConfigUtils::unreadableFileIsLeftAlone()
{
    const QString path = m_root + "/unreadable/config.ini";
    // Creates a folder at the path of the settings file. It can be neither read nor written as a
    // file, and unlike removed permissions this also holds when the tests run as root.
    QVERIFY(QDir().mkpath(path));
    {
        CUserConfigUtils store(path);
        // Nothing could be loaded, so the getter returns its default for a missing key.
        QCOMPARE(store.getRememberMe(), true);
        store.setRememberMe(false);
        QCOMPARE(store.getRememberMe(), false); // kept in memory for this run
    }
    // The failed save must not have removed the folder to put a file in its place.
    QVERIFY(QFileInfo(path).isDir());
}

// Opening a file without a version line is enough to bring it up to version 2; no setter is
// called.
void TestUserConfigUtils::oldFileIsMigrated()
{
    const QString dir = m_root + "/old";
    QDir().mkpath(dir);
    const QString path = dir + "/config.ini";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Config]\nDisplayName=Old Name\nScreenPicPath=/old\nEnterpriseUser=alice\n");
    // Closed first, so that the text is on disk before the store opens the same file.
    f.close();
    { CUserConfigUtils store(path); }
    const QByteArray text = readAll(path);
    // The two old keys stay in the file but lose their values, while unrelated settings such as
    // EnterpriseUser are kept.
    QVERIFY(text.contains("DisplayName=\n"));
    QVERIFY(text.contains("ScreenPicPath=\n"));
    QVERIFY(text.contains("ConfigFileVersion=2\n"));
    QVERIFY(text.contains("EnterpriseUser=alice\n"));
}

// Where the user folder and the messaging data folder end up. "<root>" stands
// for this test's folder and "<program>" for the program folder.
void TestUserConfigUtils::userFolderFallbacks_data()
{
    QTest::addColumn<QString>("appData");
    QTest::addColumn<QString>("xdgDataHome");
    QTest::addColumn<QString>("blockingFile");
    QTest::addColumn<QString>("userFolder");
    QTest::addColumn<QString>("emData");
    QTest::newRow("application-data folder") << "<root>/fb1" << "" << "" << "<root>/fb1/TalveskVym"
                                             << "<root>/fb1/TalveskVym/emData";
    // An empty appdata counts as not set, and the next choice is the XDG data folder.
    QTest::newRow("without appdata the XDG data folder") << "" << "<root>/xdg" << "" << "<root>/xdg/TalveskVym"
                                                         << "<root>/xdg/TalveskVym/emData";
    // plain-file is an ordinary file, so no folder can be created below it. The program folder
    // then serves as the user folder, with emData inside it.
    QTest::newRow("user folder cannot be made") << "<root>/plain-file/sub" << "" << "<root>/plain-file"
                                                << "<program>" << "<program>/emData";
    // Only emData is blocked here, by a file of that name. The user folder stays where it was, and
    // the data path becomes the program folder itself, without an emData part.
    QTest::newRow("data folder cannot be made") << "<root>/fb2" << "" << "<root>/fb2/TalveskVym/emData"
                                                << "<root>/fb2/TalveskVym" << "<program>";
}

void TestUserConfigUtils::userFolderFallbacks()
{
    QFETCH(QString, appData);
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, blockingFile);
    QFETCH(QString, userFolder);
    QFETCH(QString, emData);
    // Takes its text by value because replace() changes the string in place.
    const auto place = [this](QString text) {
        return text.replace("<root>", m_root).replace("<program>", m_programDir);
    };
    if (!blockingFile.isEmpty()) {
        // Only the parent folder is made; the last part of the path has to become a file to block
        // the folder.
        QVERIFY(QDir().mkpath(QFileInfo(place(blockingFile)).path()));
        QFile file(place(blockingFile));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QByteArray savedAppData = qgetenv("appdata");
    const QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
    qputenv("appdata", QFile::encodeName(place(appData)));
    // Where variable names are case-sensitive, APPDATA is a variable of its own. Removing it keeps
    // a value from the environment out of the row that expects the XDG folder.
    qunsetenv("APPDATA");
    if (!xdgDataHome.isEmpty())
        qputenv("XDG_DATA_HOME", QFile::encodeName(place(xdgDataHome)));
    // Folders found by earlier tests or rows would otherwise be returned again, whatever the
    // variables say.
    CUserConfigUtils::clearCachedPaths();
    const QString gotUserFolder = CUserConfigUtils::getUserConfigPath();
    const QString gotEmData = CUserConfigUtils::getEmDataPath();
    // The variables are restored before the comparisons, because a failing QCOMPARE leaves the
    // function at once and later tests would run with this row's folders.
    qputenv("appdata", savedAppData);
    qputenv("XDG_DATA_HOME", savedXdg);
    // The cache now holds this row's folders and has to go as well, or it would outlive the
    // restored variables.
    CUserConfigUtils::clearCachedPaths();

    QCOMPARE(gotUserFolder, place(userFolder));
    QCOMPARE(gotEmData, place(emData));
    // In the fallback cases too, the returned path must be an existing folder.
    QVERIFY(QFileInfo(gotEmData).isDir());
}

// The keys "LoginStatus" and "ServiceType" hold enumerator names, written and
// read by position: the store's name tables must follow the one definition of
// each enumeration, value for value.
void TestUserConfigUtils::storedNamesAreTheEnumeratorNames()
{
    namespace enums = kx_app::models::enums;
    // Pairs each key with Qt's description of the enumeration and the name table the store uses
    // for it.
    const struct
    {
        const char *key;
        QMetaEnum meta;
        const QStringList &names;
    } tables[] = {
        {"LoginStatus", QMetaEnum::fromType<enums::LoginStatus>(), CUserConfigUtils::loginStatusNames()},
        {"ServiceType", QMetaEnum::fromType<enums::ServiceType>(), CUserConfigUtils::serviceTypeNames()},
    };
    for (const auto &t : tables) {
        // Equal sizes catch an enumerator that was added or removed on one side only.
        QCOMPARE(t.names.size(), t.meta.keyCount());
        for (int i = 0; i < t.meta.keyCount(); ++i) {
            const int value = t.meta.value(i);
            // Checked before names.at(), which must not be called with an index outside the list.
            // The key in the message tells which table failed.
            QVERIFY2(value >= 0 && value < t.names.size(), t.key);
            // The index is the enumerator's value and not its place in the declaration. For
            // LoginStatus 4, for instance, the table must have AnonymousLoggedIn at index 4, or
            // files would be read back as another status.
            QCOMPARE(t.names.at(value), QString::fromLatin1(t.meta.key(i)));
        }
    }
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestUserConfigUtils)
#include "test_userconfigutils.moc"
