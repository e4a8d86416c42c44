/*
 * Data-driven tests that write small ini files with a "[Config]" section, build a CAppConfigUtils
 * from each and compare what its getters return. Two tables tie a key name to a getter: one for
 * plain text and flags, whose rows are generated from the kind of key, and one for getters with
 * their own conversions, whose rows are written out by hand. The same tables are used again to
 * check that the deployed file names each key. The remaining tests cover how a cloud address is
 * split into secure flag, port and host, and what happens to a file that is absent or damaged.
 */
#include "helpers/appconfigutils.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "tests/support/testsupport.h"

using kx_app::helpers::CAppConfigUtils;

namespace {

using Getter = std::function<QVariant(const CAppConfigUtils &)>;

// One row of the plain table. The kind decides which generated cases the key gets in
// getters_data(), so a wrong kind makes the test expect the wrong default.
struct Key
{
    const char *name;
    char kind; // 'f' false-default flag, 't' true-default flag, 's' text
    Getter get;
};

// The token k is used twice, as the key text in the file and as the getter's suffix.
// FLAG(ShowSSOLogin, 't') becomes the name "ShowSSOLogin" with a call to getShowSSOLogin(), so the
// spelling here has to match both.
#define FLAG(k, d) Key{#k, d, [](const CAppConfigUtils &c) { return QVariant(c.get##k()); }}
#define TEXT(k) Key{#k, 's', [](const CAppConfigUtils &c) { return QVariant(c.get##k()); }}

// Adding a key here gives it its generated rows in getters_data() and also makes the shipped file
// test demand it. A flag must be entered with the default the getter really has.
const QList<Key> &plainKeys()
{
    static const QList<Key> keys{
        TEXT(ConfInfoAddress), TEXT(ContactsAddress), TEXT(ConfManagementAddress), TEXT(ConfInviteAddress),
        TEXT(SubConfAddress), TEXT(URLProtocol), TEXT(URLProtocol2), TEXT(SoftwareUpdateAddress),
        TEXT(SoftwareUpdateFlag), TEXT(SoftwareUpdateBundleId), TEXT(SoftwareUpdateAppInfo),
        TEXT(SoftwareUpdateAppInfoPrefix), TEXT(FeedbackAddress), TEXT(CDRServiceAddress),
        TEXT(UserAgentCompanyName), TEXT(PeopleSegmentSDK), TEXT(ServiceAgreementURL), TEXT(PrivacyPolicyULR),
        FLAG(BalanceMode4PeoplePlusContent, 'f'), FLAG(HomeImage4ConferencePage, 'f'),
        FLAG(EnableMySelfService, 't'), FLAG(EnableWaterMark4LocalVideo, 'f'), FLAG(SpecificToolbar4Qel, 'f'),
        FLAG(DisableResourceMonitor, 'f'), FLAG(HideProxySetting, 'f'), FLAG(EnableWeChat4Login, 'f'),
        FLAG(EnableMessage4Login, 'f'), FLAG(EnableLinkdood4Login, 'f'), FLAG(EnableVirtualBackground, 'f'),
        FLAG(EnablePrivateChat, 'f'), FLAG(ShowServiceAgreement, 'f'), FLAG(InitialDefaultValueCamera, 'f'),
        FLAG(ShowConfInformation, 't'), FLAG(ShowDialingNumber, 't'), FLAG(ShowSSOLogin, 't'),
        FLAG(SkipJoinConfDialog, 'f'), FLAG(ShowLoginWarning, 'f'), FLAG(ShowLocalWindow, 't'),
        FLAG(EnableSiteNameCustomization, 'f'),
    };
    return keys;
}

// Getters whose conversions are not plain text or flags.
const QMap<QString, Getter> &specialGetters()
{
    // Keys listed here get no generated rows, so each needs its cases written by hand in
    // getters_data(). The map's keys also feed the presence check on the shipped file.
    static const QMap<QString, Getter> g{
        {"DeploymentType", [](const CAppConfigUtils &c) { return QVariant(c.getDeploymentType()); }},
        {"HttpCacheType", [](const CAppConfigUtils &c) { return QVariant(c.getHttpCacheType()); }},
        {"RenderMode", [](const CAppConfigUtils &c) { return QVariant(c.getRenderMode()); }},
        {"PrivoxyPortStart", [](const CAppConfigUtils &c) { return QVariant(c.getPrivoxyPortStart()); }},
        {"PrivoxyPortCount", [](const CAppConfigUtils &c) { return QVariant(c.getPrivoxyPortCount()); }},
        {"ThemeColor", [](const CAppConfigUtils &c) { return QVariant(c.getThemeColor()); }},
        {"StoredPasswordKey", [](const CAppConfigUtils &c) { return QVariant(c.getStoredPasswordKey()); }},
        {"TokenReplyAesKey", [](const CAppConfigUtils &c) { return QVariant(c.getTokenReplyAesKey()); }},
        {"TokenReplyAesIv", [](const CAppConfigUtils &c) { return QVariant(c.getTokenReplyAesIv()); }},
    };
    return g;
}

} // namespace

class TestAppConfigUtils : public QObject
{
    Q_OBJECT

private slots:
    void getters_data();
    void getters();
    void cloudLocation_data();
    void cloudLocation();
    void missingFileIsCreatedEmpty();
    void damagedFileIsKept();
    void shippedFileHoldsEveryKeyAtItsDefault();

private:
    // Returns the path of a new file whose content is the "[Config]" header followed by the body,
    // so the body holds bare "key=value" lines and may open further sections itself.
    QString writeConfig(const QByteArray &body);
    // QTemporaryDir replaces the XXXXXX with random characters and removes the folder with its
    // contents when the test object is destroyed.
    QTemporaryDir m_dir{vymtest::testRoot() + "/app-XXXXXX"};
    // Numbers the files so that each call of writeConfig() gets a path of its own. A single test
    // may hold two configurations at once, and neither may see the other's file.
    int m_files = 0;
};

QString TestAppConfigUtils::writeConfig(const QByteArray &body)
{
    const QString path = m_dir.filePath(QString("app-config-%1.ini").arg(++m_files));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("[Config]\n" + body);
    return path;
}

// value "<missing>" leaves the key out of the file.
void TestAppConfigUtils::getters_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariant>("expected");

    const QString missing("<missing>");
    for (const Key &k : plainKeys()) {
        const QString n = k.name;
        // Builds the row title from the key and the case, for example "ShowSSOLogin missing",
        // which keeps titles distinct across all generated rows.
        auto row = [&](const char *what, const QString &value, const QVariant &expected) {
            QTest::addRow("%s %s", k.name, what) << n << value << expected;
        };
        switch (k.kind) {
        case 's':
            row("missing", missing, QString());
            row("stored", "https://h.example/a?b=1", QString("https://h.example/a?b=1"));
            row("non-Latin", QString::fromUtf8("会议"), QString::fromUtf8("会议"));
            break;
        case 'f':
            // A flag that is off by default turns on for the word "true" in any letter case. Other
            // text leaves it off, and " true" does too, because the blank belongs to the value.
            row("missing", missing, false);
            row("True", "True", true);
            row("TRUE", "TRUE", true);
            row("leading blank", " true", false);
            row("yes", "yes", false);
            row("false", "false", false);
            break;
        case 't':
            // The mirror image: a flag that is on by default is turned off by the word "false" in
            // any letter case. An empty value, "no" and "0" all leave it on.
            row("missing", missing, true);
            row("empty", "", true);
            row("no", "no", true);
            row("0", "0", true);
            row("False", "False", false);
            row("FALSE", "FALSE", false);
            break;
        }
    }
    auto row = [&](const char *name, const char *key, const QString &value, const QVariant &expected) {
        QTest::newRow(name) << QString(key) << value << expected;
    };
    // The names for DeploymentType are matched with their exact letter case, so "cloudonly" ends
    // at the default 2 and not at 1. HttpCacheType and RenderMode below also accept other
    // spellings such as "NONE" and "qimage".
    row("DeploymentType missing", "DeploymentType", missing, 2);
    row("DeploymentType EnterpriseOnly", "DeploymentType", "EnterpriseOnly", 0);
    row("DeploymentType CloudOnly", "DeploymentType", "CloudOnly", 1);
    row("DeploymentType Both", "DeploymentType", "Both", 2);
    row("DeploymentType wrong case", "DeploymentType", "cloudonly", 2);
    row("HttpCacheType missing", "HttpCacheType", missing, 0);
    row("HttpCacheType disk", "HttpCacheType", "disk", 1);
    row("HttpCacheType NONE", "HttpCacheType", "NONE", 2);
    row("HttpCacheType Memory", "HttpCacheType", "Memory", 0);
    row("HttpCacheType other", "HttpCacheType", "ssd", 0);
    row("RenderMode missing", "RenderMode", missing, 1);
    row("RenderMode OpenGL", "RenderMode", "OpenGL", 2);
    row("RenderMode qimage", "RenderMode", "qimage", 1);
    row("RenderMode SDK", "RenderMode", "SDK", 0);
    // The start port falls back to 61000 when the stored value is 0, is not a number or lies above
    // the highest port, 65535. 62000 is in range and comes back unchanged.
    row("PrivoxyPortStart missing", "PrivoxyPortStart", missing, 61000);
    row("PrivoxyPortStart 0", "PrivoxyPortStart", "0", 61000);
    row("PrivoxyPortStart not a number", "PrivoxyPortStart", "abc", 61000);
    row("PrivoxyPortStart beyond ports", "PrivoxyPortStart", "70000", 61000);
    row("PrivoxyPortStart stored", "PrivoxyPortStart", "62000", 62000);
    row("PrivoxyPortCount missing", "PrivoxyPortCount", missing, 10);
    row("PrivoxyPortCount 0", "PrivoxyPortCount", "0", 10);
    // The count is read with its base prefix, so "0x10" means 16 and not 0 or 10.
    row("PrivoxyPortCount stored", "PrivoxyPortCount", "0x10", 16);
    row("ThemeColor missing", "ThemeColor", missing, QString("#4381ff"));
    row("ThemeColor empty", "ThemeColor", "", QString("#4381ff"));
    row("ThemeColor stored", "ThemeColor", "#ff0000", QString("#ff0000"));
    row("StoredPasswordKey stored", "StoredPasswordKey", "abcdefgh", QString("abcdefgh"));
    row("TokenReplyAesKey stored", "TokenReplyAesKey", "0123456789abcdef", QString("0123456789abcdef"));
    row("TokenReplyAesIv stored", "TokenReplyAesIv", "fedcba9876543210", QString("fedcba9876543210"));
    // An invalid expectation stands for the built-in default.
    row("StoredPasswordKey missing", "StoredPasswordKey", missing, QVariant());
    // A key of the wrong length is not cut or padded but replaced as a whole: 3 and 9 characters
    // both miss the required 8.
    row("StoredPasswordKey too short", "StoredPasswordKey", "abc", QVariant());
    row("StoredPasswordKey too long", "StoredPasswordKey", "abcdefghi", QVariant());
    // This text has 8 characters, so a check on the character count alone would let it through.
    // The last one is outside ASCII and takes two bytes in UTF-8, making 9 bytes.
    row("StoredPasswordKey not ASCII", "StoredPasswordKey", QString::fromUtf8("abcdefg\u00e9"), QVariant());
    row("TokenReplyAesKey empty", "TokenReplyAesKey", "", QVariant());
    row("TokenReplyAesIv 15 characters", "TokenReplyAesIv", "fedcba987654321", QVariant());
}

void TestAppConfigUtils::getters()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QVariant, expected);

    // The missing case still writes an unrelated key, so the section has content and only the key
    // under test is absent.
    const QByteArray body = value == "<missing>" ? QByteArray("Other=1\n") : (key + "=" + value + "\n").toUtf8();
    const CAppConfigUtils config(writeConfig(body));

    // QMap::value() gives an empty function for an unknown key, and the loop then fills it in from
    // the plain table. If neither table knows the key, the check below fails with its name instead
    // of calling an empty function.
    Getter get = specialGetters().value(key);
    for (const Key &k : plainKeys())
        if (key == k.name)
            get = k.get;
    QVERIFY2(get, qPrintable(key));
    if (!expected.isValid()) {
        // The default is taken from a configuration with an empty section, so its text need not be
        // repeated here. The two checks after it keep the comparison meaningful: the default must
        // not be empty, and it must differ from the stored value, or a getter that returned the
        // bad value would pass.
        expected = get(CAppConfigUtils(writeConfig("")));
        QVERIFY(!expected.toString().isEmpty());
        QVERIFY(expected.toString() != value);
    }
    QCOMPARE(get(config), expected);
}

void TestAppConfigUtils::cloudLocation_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("secure");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("host");
    QTest::newRow("tls with port") << "https://cloud.example:8443" << true << 8443 << "cloud.example";
    QTest::newRow("plain without port") << "http://cloud.example" << false << 80 << "cloud.example";
    QTest::newRow("tls without port") << "https://cloud.example" << true << 443 << "cloud.example";
    // Without "://" nothing is split off: "cloud.example:90" keeps its ":90" in the host and the
    // port stays 80. The secure flag depends on the text beginning with lower-case "https", so
    // "https.example:90" gets 443 although it has no scheme.
    QTest::newRow("bare host") << "cloud.example" << false << 80 << "cloud.example";
    QTest::newRow("bare host with port stays whole") << "cloud.example:90" << false << 80 << "cloud.example:90";
    QTest::newRow("https text without scheme separator") << "https.example:90" << true << 443 << "https.example:90";
    QTest::newRow("capital scheme is not secure") << "HTTPS://cloud.example" << false << 80 << "cloud.example";
    QTest::newRow("path stays in the host") << "https://cloud.example/x" << true << 443 << "cloud.example/x";
    // After the colon comes "80/x", which is not a number as a whole, so the port becomes 0 and
    // not the default 80, while the host still ends at the colon.
    QTest::newRow("port followed by a path") << "http://cloud.example:80/x" << false << 0 << "cloud.example";
    QTest::newRow("empty") << "" << false << 80 << "";
}

void TestAppConfigUtils::cloudLocation()
{
    QFETCH(QString, address);
    QFETCH(bool, secure);
    QFETCH(int, port);
    QFETCH(QString, host);
    // The three results are read from public members that are already filled in once the
    // constructor returns.
    const CAppConfigUtils config(writeConfig(("CloudLocationServerAddress=" + address + "\n").toUtf8()));
    QCOMPARE(config.cloudSecure, secure);
    QCOMPARE(config.cloudPort, port);
    QCOMPARE(config.cloudHost, host);
}

void TestAppConfigUtils::missingFileIsCreatedEmpty()
{
    const QString path = m_dir.filePath("created/app-config.ini");
    // The parent folder is made first, so the test depends on the constructor creating the file
    // alone.
    QDir().mkpath(QFileInfo(path).path());
    const CAppConfigUtils config(path);
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(config.getDeploymentType(), 2);
    // With nothing stored, the built-in defaults must have the very lengths demanded of stored
    // keys: 8 for the password key and 16 for the other two.
    QCOMPARE(config.getStoredPasswordKey().size(), 8);
    QCOMPARE(config.getTokenReplyAesKey().size(), 16);
    QCOMPARE(config.getTokenReplyAesIv().size(), 16);
}

void TestAppConfigUtils::damagedFileIsKept()
{
    // The header "[Broken" lacks its closing bracket. The value before it must still be readable,
    // and building the configuration must not rewrite the file in a repaired form.
    const QString path = writeConfig("URLProtocol=vym\n[Broken\nX=1\n");
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    const CAppConfigUtils config(path);
    QCOMPARE(config.getURLProtocol(), QString("vym"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

// The file shipped beside the program lists every key, each at its default,
// apart from the few the demonstration needs.
void TestAppConfigUtils::shippedFileHoldsEveryKeyAtItsDefault()
{
    // The folder comes from the environment, and the test is skipped when no file is there, so
    // running it without a deployment is not a failure.
    const QString path = qEnvironmentVariable("VYM_BIN_DIR") + "/app-config.ini";
    if (!QFileInfo::exists(path))
        QSKIP("no deployment file beside the tests");
    const CAppConfigUtils shipped(path);
    // The file is also loaded without the getters, because they hide an absent key behind its
    // default. Only hasKey() can tell "absent" from "present at the default".
    kx_app::helpers::CConfigUtils raw;
    QVERIFY(raw.load(QFile::encodeName(path).constData()));

    QStringList keys{"CloudLocationServerAddress"};
    for (const Key &k : plainKeys())
        keys << k.name;
    keys << specialGetters().keys();
    for (const QString &k : keys)
        QVERIFY2(raw.hasKey("Config", k.toUtf8().constData()), qPrintable(k));

    // Wrong-length keys fall back to the built-in defaults: the shipped values
    // must be the defaults themselves.
    const CAppConfigUtils empty(writeConfig(""));
    QCOMPARE(shipped.getStoredPasswordKey(), empty.getStoredPasswordKey());
    QCOMPARE(shipped.getTokenReplyAesKey(), empty.getTokenReplyAesKey());
    QCOMPARE(shipped.getTokenReplyAesIv(), empty.getTokenReplyAesIv());
    // Values the demonstration sets on purpose.
    const QStringList demo{"URLProtocol", "URLProtocol2"};
    // The getters' results are compared, not the text in the file, so a flag may be spelled in
    // whatever way yields its default.
    for (const Key &k : plainKeys())
        if (!demo.contains(k.name))
            QVERIFY2(k.get(shipped) == k.get(empty), k.name);
}

// Runs without a GUI application object. The generated moc code has to be included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAppConfigUtils)
#include "test_appconfigutils.moc"
