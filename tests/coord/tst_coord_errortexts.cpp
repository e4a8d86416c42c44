// The error text tables: every code, the texts given word for word, and a
// Chinese text for each.

#include <QDirIterator>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

#include "app/productname.h"
#include "views/main/errortexts.h"

using namespace kx_app::views;

// Checks the texts that the errortexts builders return, first in English as written in the source,
// then with a translation file installed. The data-driven tests take a table name or a code from
// each row and build the map themselves, while the Chinese test walks the maps that allTables()
// gathers. Texts are translated at the moment a builder runs, so a translator has to be installed
// before the maps are built and removed before English is expected again. The last test leaves the
// tables and scans the view sources for uses of the product-name key, then looks each one up in
// the context found there.
class TestErrorTexts : public QObject
{
    Q_OBJECT

private:
    // Kept out of the slots section because Qt Test would run a private slot as a test. The maps
    // are built anew on each call, in whatever language is installed then. The call table appears
    // twice, since its flag changes texts such as that of code 4053.
    static QList<QMap<int, QString>> allTables()
    {
        return {errortexts::buildSdkTexts(), errortexts::buildLoginTexts(),
                errortexts::buildCallTexts(false), errortexts::buildCallTexts(true),
                errortexts::buildServerTexts()};
    }

private slots:
    void codes_data();
    void codes();
    void exactTexts_data();
    void exactTexts();
    void codeGoesIntoText_data();
    void codeGoesIntoText();
    void chineseForEveryText();
    void noTitleShowsTheBareKey_data();
    void noTitleShowsTheBareKey();
};

// Each list has to be in ascending order, because it is compared with the keys of a QMap, which
// come out sorted. A code added to a table needs its entry here at the sorted place.
void TestErrorTexts::codes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QList<int>>("codes");
    QTest::newRow("sdk") << "sdk"
                         << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19};
    QTest::newRow("login") << "login" << QList<int>{10006, 10007, 10008, 13700};
    QTest::newRow("call") << "call"
                          << QList<int>{11, 100, 101, 102, 103, 1001, 1003, 1005, 1007, 1009, 2001,
                                        2003, 2005, 2007, 2009, 2011, 2013, 2017, 2019, 2021, 2023,
                                        2024, 2025, 2027, 2029, 2031, 2033, 2999, 4049, 4051, 4053,
                                        4055, 4061, 4067, 4069, 4071, 4073, 4075, 4076, 4079, 4082};
    QTest::newRow("server")
        << "server"
        << QList<int>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1100,
                      1101, 1102, 1103, 1104, 1105, 1106, 1112, 1115, 1121, 1124, 1127, 1200, 1202,
                      1300, 1301, 1400, 1401, 1402, 1403, 1404, 1405, 1406, 1407, 1409, 1410, 1412,
                      1415, 1418, 1421, 1422, 1424, 1427, 1430, 1431, 1433, 1436, 1439, 1442, 1445,
                      1448, 1451, 1454, 1455, 1456, 1457, 1460, 1463, 1500, 1600, 1601, 1602, 1603,
                      1604, 1605, 1606, 1607, 1608, 1609, 1610, 1611, 1612, 1613, 1614, 1615, 1700,
                      1701, 1702, 1703, 1704, 1705, 1706, 1707, 1708, 1709, 1710, 1711, 1712, 1713,
                      1714, 1800, 1801, 1802, 1803, 1804, 1830, 1900, 1901, 1902, 1903, 1904, 2000,
                      2003, 2006, 2009, 2012, 2015, 2018, 2021, 2100, 2101, 2200, 3103, 3203, 3206,
                      3212, 3700};
}

// The call table is built with the flag false here, so the codes of the other variant are not
// compared. The last branch takes the server table for every name it does not know, so a new table
// needs a branch of its own.
void TestErrorTexts::codes()
{
    QFETCH(QString, table);
    QFETCH(QList<int>, codes);
    QMap<int, QString> map;
    if (table == "sdk")
        map = errortexts::buildSdkTexts();
    else if (table == "login")
        map = errortexts::buildLoginTexts();
    else if (table == "call")
        map = errortexts::buildCallTexts(false);
    else
        map = errortexts::buildServerTexts();
    // Compares the whole key list, so an extra code fails as well as a missing one.
    QCOMPARE(map.keys(), codes);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QVERIFY2(!it.value().trimmed().isEmpty(), qPrintable(QString::number(it.key())));
        if (table == "server") {
            // Every server text names the code at its end.
            QVERIFY2(it.value().endsWith("(%1).") || it.value().endsWith("(%2).")
                         || it.value().endsWith("(%2)"),
                     qPrintable(it.value()));
        }
    }
}

// The texts are compared character for character, spelling and punctuation included, so a change
// of wording in a table needs the same change here. The name "qel" stands for the call table built
// with the flag true: code 4053 reads "Not allowed to P2P call(%1)." under "call" and "The call
// has been answered by another agent(%1)." under "qel".
void TestErrorTexts::exactTexts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("sdk 16") << "sdk" << 16 << "Server unreachable.";
    QTest::newRow("sdk 18") << "sdk" << 18 << "Invalid login, please login again(%1).";
    QTest::newRow("login 13700") << "login" << 13700
                                 << "Invalid meeting ID or meeting has not started yet, please double check(%1).";
    QTest::newRow("call 2027") << "call" << 2027 << "The audio number of gateway reaches the maxinum(%1).";
    QTest::newRow("call 4053 plain") << "call" << 4053 << "Not allowed to P2P call(%1).";
    QTest::newRow("call 4053 agent") << "qel" << 4053 << "The call has been answered by another agent(%1).";
    QTest::newRow("server 1405") << "server" << 1405 << "Meeting is been lauching(%1).";
    QTest::newRow("server 1430 as 1400") << "server" << 1430 << "Meeting is not existed(%1).";
    QTest::newRow("server 1615") << "server" << 1615
                                 << "The following device serial numbers have been assigned:%1(%2)";
    QTest::newRow("server 1830") << "server" << 1830
                                 << "The company's validity period has expired. Please contact your administrator.(%1).";
    QTest::newRow("server 3206") << "server" << 3206 << "You can only sign in once(%1).";
}

void TestErrorTexts::exactTexts()
{
    QFETCH(QString, table);
    QFETCH(int, code);
    QFETCH(QString, text);
    const QMap<int, QString> map = table == "sdk"     ? errortexts::buildSdkTexts()
                                   : table == "login" ? errortexts::buildLoginTexts()
                                   : table == "call"  ? errortexts::buildCallTexts(false)
                                   : table == "qel"   ? errortexts::buildCallTexts(true)
                                                      : errortexts::buildServerTexts();
    // QMap::value() gives an empty string for an absent code, so a lost row shows up here as a
    // text mismatch.
    QCOMPARE(map.value(code), text);
}

void TestErrorTexts::codeGoesIntoText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain row") << 1418 << QStringList() << "Invalid meeting ID(1418).";
    // The argument supplies the count and the code goes to the end: 1101 with "4" ends in "you
    // have 4 opportunities(1101).". With "1" the noun turns singular, and without an argument 1124
    // and 1615 are expected to show a sentence that needs none.
    QTest::newRow("count from args") << 1101 << QStringList{"4"}
                                     << "If login fails 5 times, your account will be locked, you have 4 opportunities(1101).";
    QTest::newRow("one left") << 1101 << QStringList{"1"}
                              << "If login fails 5 times, your account will be locked, you have 1 opportunity(1101).";
    QTest::newRow("one more left, domain") << 1124 << QStringList{"1"}
                                           << "If login fails 5 times, your account will be locked, you have 1 more opportunity. Please confirm company domain name(1124).";
    QTest::newRow("count missing") << 1124 << QStringList()
                                   << "Incorrect account or password. If login fails 5 times, your account will be locked. Please confirm company domain name(1124).";
    QTest::newRow("serials missing") << 1615 << QStringList()
                                     << "Some device serial numbers have already been assigned(1615).";
    QTest::newRow("extra args ignored") << 1418 << QStringList{"x"} << "Invalid meeting ID(1418).";
}

void TestErrorTexts::codeGoesIntoText()
{
    QFETCH(int, code);
    QFETCH(QStringList, args);
    QFETCH(QString, shown);
    const QMap<int, QString> map = errortexts::buildServerTexts();
    // The caller passes both the code and its template from the table, as the function fills the
    // code into the text it is given.
    QCOMPARE(errortexts::serverTextWithArgs(code, map.value(code), args), shown);
    // A text without a place for the code comes back unchanged.
    QCOMPARE(errortexts::withCode("Server unreachable.", 16), QString("Server unreachable."));
}

void TestErrorTexts::chineseForEveryText()
{
    QTranslator translator;
    const QString qm = QCoreApplication::applicationDirPath() + "/translations/lang_zh-CN.qm";
    QVERIFY2(translator.load(qm), qPrintable(qm));
    // Must come before allTables() is called, or the maps would hold English texts. Should a check
    // below fail and return early, the QTranslator destructor still takes the translator out, so
    // later tests are not left in Chinese.
    QCoreApplication::installTranslator(&translator);
    int checked = 0;
    for (const QMap<int, QString> &map : allTables()) {
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            QVERIFY2(!it.value().isEmpty(), qPrintable(QString::number(it.key())));
            // Translated texts contain CJK characters and keep their place holders.
            bool cjk = false;
            // One character from U+4E00 to U+9FFF is enough, so a text that mixes Chinese with
            // Latin names or digits passes.
            for (QChar c : it.value())
                cjk = cjk || (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff);
            QVERIFY2(cjk, qPrintable(QString("%1: %2").arg(it.key()).arg(it.value())));
            ++checked;
        }
    }
    for (const char *fallback : {"Switch to video mode failed.", "Session expired, please login again(%1).",
                                 "Server error, code: %1", "Call error, code: %1", "Invalid meeting ID.",
                                 "Incorrect account or password.", "Failed to log in(%1).",
                                 "Unknown error(%1_%2)", "Prompt"}) {
        // A lookup without a translation returns its source text, so a result equal to the English
        // literal means the entry is absent from the .qm file.
        QVERIFY2(errortexts::tr(fallback) != QString::fromLatin1(fallback), fallback);
    }
    // The translator is still in scope here, so it has to be removed by hand before the English
    // check at the end.
    QCoreApplication::removeTranslator(&translator);
    // Guards against tables that come out empty, for which the loop would pass without checking
    // anything. The lists in codes_data() add up to 18 + 4 + 41 + 119 = 182 before the second call
    // table is counted.
    QVERIFY(checked > 180);
    // Back in English after the translator is gone.
    QCOMPARE(errortexts::buildSdkTexts().value(16), QString("Server unreachable."));
}

// Every place in the program's sources that translates the product-name key,
// with the translation context the text is looked up in.
static QList<QPair<QString, QString>> productNameUses()
{
    // Pairs of file path and translation context; the path serves only the failure message.
    QList<QPair<QString, QString>> uses;
    const QRegularExpression noop(QStringLiteral("QT_TRANSLATE_NOOP\\(\"([^\"]+)\",\\s*\"PROD_NAME\"\\)"));
    const QRegularExpression translate(QStringLiteral("translate\\(\"([^\"]+)\",\\s*\"PROD_NAME\"\\)"));
    // Matches only when the key is the first quoted string after the parenthesis, so
    // translate(ctx, "PROD_NAME") is caught and a call with a literal context is not. The made-up
    // context recorded for it has no translation, which makes noTitleShowsTheBareKey() fail and
    // name the file.
    const QRegularExpression dynamic(QStringLiteral("translate\\([^\"]*\"PROD_NAME\"\\)"));
    // A definition starts at the line's start: "void CFoo::bar(", "CFoo::CFoo(".
    const QRegularExpression method(QStringLiteral("^(?=\\w)(?:[\\w:<>]+[\\s*&]+)*(\\w+)::~?\\w+\\("),
                                    QRegularExpression::MultilineOption);
    QDirIterator it(QStringLiteral(VYM_SOURCE_DIR "/views"), {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        // tr() looks a text up under the class name with its namespace, so the prefix is needed to
        // get the same context from the bare class name found below.
        const QString ns = text.contains(QLatin1String("namespace kx_app::views")) ? "kx_app::views::" : "";
        for (auto m = noop.globalMatch(text); m.hasNext();)
            uses << qMakePair(path, m.next().captured(1));
        for (auto m = translate.globalMatch(text); m.hasNext();)
            uses << qMakePair(path, m.next().captured(1));
        // A context chosen at run time cannot be checked here.
        if (dynamic.match(text).hasMatch())
            uses << qMakePair(path, QStringLiteral("<context chosen at run time>"));
        int from = 0;
        while ((from = text.indexOf(QLatin1String("tr(\"PROD_NAME\")"), from)) >= 0) {
            QString cls;
            // Runs through all definitions before the use and keeps the last one, which is taken
            // as the enclosing method. With "void CFoo::bar(" as the nearest one above, cls
            // becomes "CFoo".
            for (auto m = method.globalMatch(text.left(from)); m.hasNext();)
                cls = m.next().captured(1);
            uses << qMakePair(path, ns + cls);
            // Steps past the hit just recorded; otherwise indexOf() would find the same place
            // forever.
            ++from;
        }
    }
    return uses;
}

void TestErrorTexts::noTitleShowsTheBareKey_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en-US") << "en-US";
    QTest::newRow("zh-CN") << "zh-CN";
}

// The product name reads as a name in every title, in both languages: from
// its one context, and wherever a window still translates the key in its own
// context, that context has it.
void TestErrorTexts::noTitleShowsTheBareKey()
{
    QFETCH(QString, language);
    QTranslator translator;
    const QString qm = QCoreApplication::applicationDirPath() + "/translations/lang_" + language + ".qm";
    QVERIFY2(translator.load(qm), qPrintable(qm));
    QCoreApplication::installTranslator(&translator);
    // The expected name is the same for both languages, so this does not depend on the row.
    QCOMPARE(kx_app::models::productName(), QString("Vymora"));
    const QList<QPair<QString, QString>> uses = productNameUses();
    // With no uses found, for instance because the source folder is not there, the loop below
    // would pass without checking anything.
    QVERIFY(!uses.isEmpty());
    for (const auto &use : uses) {
        // For a context that lacks the key, translate() hands back "PROD_NAME" itself, which fails
        // the prefix check. Only the start is compared, so a longer title beginning with the name
        // is accepted.
        const QString shown = QCoreApplication::translate(use.second.toUtf8().constData(), "PROD_NAME");
        QVERIFY2(shown.startsWith(QLatin1String("Vymora")), qPrintable(use.first + ": " + use.second + " -> " + shown));
    }
    // Has to precede the last check, which wants the name with no translator installed.
    QCoreApplication::removeTranslator(&translator);
    // Without any translation the name is still the name.
    QCOMPARE(kx_app::models::productName(), QString("Vymora"));
}

// Generates main() with the application object that applicationDirPath() and the translators rely
// on.
QTEST_MAIN(TestErrorTexts)
#include "tst_coord_errortexts.moc"
