// The home window's rules that need no window: the web pages' requests, the
// meeting ID check, the history pruning, the name patterns and the portal
// address by server version.

#include <QtTest>

#include "views/home/homelogic.h"

using namespace kx_app::views::homelogic;

// Qt Test runs a slot once per row of the slot with the same name plus "_data". QFETCH loads a
// row's input, and QTEST compares a result with the column it names, so a renamed column must be
// renamed in both slots. The rows are the specification: a new rule needs a new row, not new code.
class TestHomeLogic : public QObject
{
    Q_OBJECT

private slots:
    // Blanks stay in numericId, yet a number of blanks alone counts as instant, so isInstant()
    // must look past them. Input that does not parse to an object, "[1,2]" included, is also
    // instant, so a caller has to check valid before isInstant().
    void oneKeyJoin_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("instant");
        QTest::newRow("number") << R"({"numericId":"1000001"})" << true << "1000001" << false;
        QTest::newRow("blanks kept") << R"({"numericId":" 1000001 "})" << true << " 1000001 " << false;
        QTest::newRow("only blanks") << R"({"numericId":"   "})" << true << "   " << true;
        QTest::newRow("empty") << R"({"numericId":""})" << true << "" << true;
        QTest::newRow("no key") << R"({"other":1})" << true << "" << true;
        QTest::newRow("json number") << R"({"numericId":1000002})" << true << "1000002" << false;
        QTest::newRow("not json") << "numericId=1" << false << "" << true;
        QTest::newRow("array") << "[1,2]" << false << "" << true;
    }
    void oneKeyJoin()
    {
        QFETCH(QString, json);
        const OneKeyJoin r = parseOneKeyJoin(json);
        QTEST(r.valid, "valid");
        QTEST(r.numericId, "number");
        QTEST(r.isInstant(), "instant");
    }

    // Here valid speaks for the JSON alone, and callable() needs a positive whole userId. Text
    // such as "2001" is not converted but ends as 0, unlike numericId above, which takes both
    // forms. The qint64 casts are needed because Qt Test insists that a value has exactly its
    // column's type.
    void p2pCall_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<bool>("callable");
        QTest::newRow("contact") << R"({"userId":2001,"displayName":"Alice","imageUrl":"http://x/a.jpg"})" << true
                                 << qint64(2001) << true;
        QTest::newRow("id as text") << R"({"userId":"2001","displayName":"Alice"})" << true << qint64(0) << false;
        QTest::newRow("no id") << R"({"displayName":"Alice"})" << true << qint64(0) << false;
        QTest::newRow("negative") << R"({"userId":-5})" << true << qint64(0) << false;
        QTest::newRow("fraction") << R"({"userId":1.5})" << true << qint64(0) << false;
        QTest::newRow("zero") << R"({"userId":0})" << true << qint64(0) << false;
        QTest::newRow("broken") << R"({"userId":)" << false << qint64(0) << false;
    }
    void p2pCall()
    {
        QFETCH(QString, json);
        const P2pCall r = parseP2pCall(json);
        QTEST(r.valid, "valid");
        QTEST(r.userId, "userId");
        QTEST(r.callable(), "callable");
    }

    // The ID is what stands before the first star, so "1000002*24*68" gives "1000002" and the
    // password is not checked for digits. Empty text passes isDigitsOnly() but fails
    // isValidMeetingId(), which is why both are compared.
    void meetingId_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("digits");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "1000001" << "1000001" << true << true;
        QTest::newRow("with password") << "1000002*2468" << "1000002" << true << true;
        QTest::newRow("password with star") << "1000002*24*68" << "1000002" << true << true;
        // No number to join: the engine would refuse it without a word.
        QTest::newRow("starts with star") << "*2468" << "" << true << false;
        QTest::newRow("letter") << "10a0001" << "10a0001" << false << false;
        QTest::newRow("inner blank") << "100 0001" << "100 0001" << false << false;
        // These are Unicode digits, which QChar::isDigit() accepts, so the check has to be limited
        // to 0 to 9.
        QTest::newRow("full-width digit") << QString::fromUtf8("１２３") << QString::fromUtf8("１２３") << false << false;
        QTest::newRow("letter in password only") << "1000002*abc" << "1000002" << true << true;
    }
    void meetingId()
    {
        QFETCH(QString, text);
        QTEST(meetingIdOf(text), "id");
        QTEST(isDigitsOnly(meetingIdOf(text)), "digits");
        QTEST(isValidMeetingId(meetingIdOf(text)), "valid");
    }

    // Duplicates of the ID go together, the rest keep their order, and an unknown ID changes
    // nothing.
    void historyPruning()
    {
        QCOMPARE(withoutConfId({"1", "2", "1", "3"}, "1"), QStringList({"2", "3"}));
        QCOMPARE(withoutConfId({"1", "2"}, "9"), QStringList({"1", "2"}));
    }

    // The length limit is inclusive at 32. Quote, less, greater and percent are refused, while
    // blanks, apostrophes and Chinese characters pass.
    void newName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("32 chars") << QString(32, 'a') << true;
        QTest::newRow("33 chars") << QString(33, 'a') << false;
        QTest::newRow("quote") << "Eve \"E\"" << false;
        QTest::newRow("less") << "a<b" << false;
        QTest::newRow("greater") << "a>b" << false;
        QTest::newRow("percent") << "100%" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("unicode") << QString::fromUtf8("李雷 O'Neil") << true;
    }
    void newName()
    {
        QFETCH(QString, name);
        QTEST(isAcceptableNewName(name), "ok");
    }

    // Versions compare part by part as numbers over four parts; fewer parts
    // count as 0.0.0.0 (so "7.2.0" selects the older portal).
    void portalByVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("url");
        const QString newer = "https://s/h5/meeting/#/login?token=T";
        const QString older = "https://s/h5/mymeetings/?token=T";
        QTest::newRow("1.6.2.0") << "1.6.2.0" << older;
        QTest::newRow("1.6.2.1") << "1.6.2.1" << newer;
        QTest::newRow("1.7.0.0") << "1.7.0.0" << newer;
        QTest::newRow("1.6.10.0") << "1.6.10.0" << newer;
        QTest::newRow("1.5.9.9") << "1.5.9.9" << older;
        QTest::newRow("2.0.0.0") << "2.0.0.0" << newer;
        QTest::newRow("three parts") << "7.2.0" << older;
        QTest::newRow("empty") << "" << older;
        QTest::newRow("five parts") << "1.6.3.0.9" << newer;
    }
    void portalByVersion()
    {
        QFETCH(QString, version);
        QTEST(selfServiceUrl(version, "https://s/h5", "T"), "url");
    }
};

// No application object is created, which suffices for functions that work on plain values.
QTEST_APPLESS_MAIN(TestHomeLogic)
#include "tst_home_logic.moc"
