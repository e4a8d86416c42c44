// The web page wrapper without its web engine: the addresses of the server's
// pages, the version comparison that picks the voting path, and the page's
// requests reaching the program. tests/views/web runs the real engine.

#include <QSignalSpy>
#include <QtTest>

#include <QStackedWidget>

#include "../views/web/webfixture.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "views/home/homedlg.h"
#include "views/settings/settingsform.h"
#include "views/webengine/webbrowserwrapperform.h"
#include "homeactionsfortests.h"
#include "signinmodel.h"
#include "webpagemodels.h"

using kx_app::views::CWebBrowserWrapperForm;
using kx_app::views::CWebUrlValues;

namespace {

// Base values for the address tests. The token holds "&" and "#" on purpose, so a missing
// percent-encoding shows in the result. The fixed conference list address and the host conference
// id are not set here, so a row without a change takes the branches that do without them.
CWebUrlValues sampleValues()
{
    CWebUrlValues v;
    v.webPrefix = "https://meet.example/h5";
    v.token = "tok&en#1";
    v.userId = "42";
    v.deviceId = "9001";
    v.orgPortAllocMode = "SHARED";
    v.orgPortCount = "30";
    v.serverVersion = "1.6.3";
    v.language = "en";
    v.confNumber = "1000001";
    v.voteId = "v7";
    return v;
}

} // namespace

// Qt Test runs the private slots in declaration order and pairs compareVersion() and urls() with
// their "_data" slots. As the class sits in a .cpp file with Q_OBJECT, the .moc include at the end
// must stay.
class TestWebWrapper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The encoded path is a temporary, so the pointer is valid only until this call returns.
        kx_app::helpers::CUserConfigUtils::initInstance(
            QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
    }
    void compareVersion_data();
    void compareVersion();
    void urls_data();
    void urls();
    void fixedAddressWins();
    void pageRequestsReachTheProgram();
    void homeKeepsItsPagesBeforeSettings();
};

// The first differing component decides. If one version runs out while all shared components are
// equal, the result is false, whichever side is longer.
void TestWebWrapper::compareVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("result");
    QTest::newRow("equal") << "1.6.3" << "1.6.3" << true;
    QTest::newRow("older") << "1.6.2" << "1.6.3" << false;
    QTest::newRow("newer minor") << "1.7.0" << "1.6.3" << true;
    // Compared as text, "10" would sort before "9"; as numbers 10 > 9 settles it at the second
    // component.
    QTest::newRow("numbers, not text") << "1.10.0" << "1.9.9" << true;
    // 1, 6 and 3 match and the extra ".1" does not count as newer, so callers get false for a
    // four-part version on the same base.
    QTest::newRow("longer but equal prefix") << "1.6.3.1" << "1.6.3" << false;
    QTest::newRow("shorter, equal prefix") << "1.6" << "1.6.3" << false;
    QTest::newRow("empty version") << "" << "1.6.3" << false;
    QTest::newRow("empty reference") << "1.6.3" << "" << false;
    // The lengths differ here too, but 2 > 1 decides before length matters.
    QTest::newRow("newer major") << "2" << "1.6.3" << true;
}

void TestWebWrapper::compareVersion()
{
    QFETCH(QString, version);
    QFETCH(QString, reference);
    QFETCH(bool, result);
    QCOMPARE(CWebBrowserWrapperForm::compareVersion(version, reference), result);
}

// The "change" column is a keyword that urls() turns into an altered field; an empty one keeps the
// sample values.
void TestWebWrapper::urls_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("url");

    // Query values are percent-encoded; the prefix goes in as it stands.
    const QString p = "https://meet.example/h5";
    // The sample token "tok&en#1" after encoding: "&" becomes %26 and "#" becomes %23. A raw "&"
    // would end the parameter after "tok".
    const QString t = "tok%26en%231";
    QTest::newRow("conference list")
        << 0 << ""
        << p + "/webapp/#/conferences?token=" + t + "&userId=42&lang=en&orgPortAllocMode=SHARED"
               "&orgPortCount=30&sarvelVersion=1.6.3&os=windows&compatible=true";
    // The fixed address is used whole: no token or other parameter is appended.
    QTest::newRow("conference list, fixed address") << 0 << "fixedConfInfo" << "https://fixed.example/list";
    QTest::newRow("conference control by number")
        << 1 << ""
        << p + "/webapp/#/confControl?numericId=1000001&token=" + t + "&deviceId=9001&userId=42"
               "&lang=en&sarvelVersion=1.6.3&os=windows";
    // A host conference id takes precedence: confId=c-77 replaces numericId=1000001, though the
    // number is still set.
    QTest::newRow("conference control by host id")
        << 1 << "hostId"
        << p + "/webapp/#/confControl?confId=c-77&token=" + t + "&deviceId=9001&userId=42"
               "&lang=en&sarvelVersion=1.6.3&os=windows";
    // An id of spaces only counts as none, so the address falls back to the number.
    QTest::newRow("conference control, blank host id") << 1 << "blankHostId"
        << p + "/webapp/#/confControl?numericId=1000001&token=" + t + "&deviceId=9001&userId=42"
               "&lang=en&sarvelVersion=1.6.3&os=windows";
    QTest::newRow("contacts")
        << 2 << "" << p + "/webapp/#/contacts?token=" + t + "&lang=en&sarvelVersion=1.6.3&os=windows";
    QTest::newRow("voting, newer server")
        << 3 << "" << p + "/webapp/#/voting/v7?token=" + t + "&sarvelVersion=1.6.3&os=windows";
    // Together with the row above this pins the switch: 1.6.3 gets the /webapp path, 1.6.2 the
    // /mobile one.
    QTest::newRow("voting, older server")
        << 3 << "old" << p + "/mobile/#/voting/v7?token=" + t + "&sarvelVersion=1.6.2&os=windows";
    QTest::newRow("invitation") << 4 << "hostId" << p + "/webapp/#/sc?token=" + t + "&lang=en&confId=c-77";
    QTest::newRow("grouping")
        << 5 << "hostId" << p + "/webapp/#/subconf?token=" + t + "&lang=en&confId=c-77&deviceId=9001";
    // Types outside 0 to 5 give an empty address; this row and the next check just past both ends.
    QTest::newRow("unknown type") << 6 << "" << "";
    QTest::newRow("negative type") << -1 << "" << "";
}

void TestWebWrapper::urls()
{
    QFETCH(int, type);
    QFETCH(QString, change);
    QFETCH(QString, url);
    // Built anew for each row, so one row's change can't leak into the next.
    CWebUrlValues v = sampleValues();
    // A keyword that matches none of these checks changes nothing, so a misspelt one in the table
    // would quietly test the plain sample values.
    if (change == "fixedConfInfo")
        v.confInfoAddress = "https://fixed.example/list";
    if (change == "hostId")
        v.hostConfId = "c-77";
    if (change == "blankHostId")
        v.hostConfId = "  ";
    if (change == "old")
        v.serverVersion = "1.6.2";
    QCOMPARE(CWebBrowserWrapperForm::fillUrl(type, v), url);
}

void TestWebWrapper::fixedAddressWins()
{
    // Type 0 has an address of its own, so this shows that the fixed one overrides it.
    CWebBrowserWrapperForm form(0, vymtest::webPageModels());
    form.setFixedUrl("https://fixed.example/page");
    QCOMPARE(form.getUrl(), QString("https://fixed.example/page"));
    CWebBrowserWrapperForm outOfRange(9, vymtest::webPageModels());
    QCOMPARE(outOfRange.getUrl(), QString());
}

void TestWebWrapper::pageRequestsReachTheProgram()
{
    CWebBrowserWrapperForm form(0, vymtest::webPageModels());
    // Nothing of the web engine exists before the first load.
    QVERIFY(!form.hasPage());
    QVERIFY(!form.webView());
    QVERIFY(form.jsContext());
    QCOMPARE(form.jsContext()->objectName(), QString("qtWebObj"));
    // A spy records only signals emitted after it is made, so all three come before the first
    // request.
    QSignalSpy join(&form, &CWebBrowserWrapperForm::sigJoinConf);
    QSignalSpy oneKey(&form, &CWebBrowserWrapperForm::sigOneKeyJoin);
    QSignalSpy p2p(&form, &CWebBrowserWrapperForm::sigP2pCall);
    // Without a page of the server the bridge acts on nothing.
    QVERIFY(QMetaObject::invokeMethod(form.jsContext(), "joinConf", Q_ARG(QString, "1000001"),
                                      Q_ARG(QString, "pw")));
    // invokeMethod() returned true because the method was found and called; only the spy tells
    // whether the request was let through.
    QCOMPARE(join.count(), 0);

    // What the page's script calls, by name, as the web channel does.
    form.jsContext()->setPageCheck([] { return true; });
    // The lookup is by name and argument types at run time: renaming the method or making it
    // non-invokable still compiles but fails here. Within one thread the call is direct, so the
    // spies are filled on return.
    QVERIFY(QMetaObject::invokeMethod(form.jsContext(), "joinConf", Q_ARG(QString, "1000001"),
                                      Q_ARG(QString, "pw")));
    QVERIFY(QMetaObject::invokeMethod(form.jsContext(), "oneKeyJoin",
                                      Q_ARG(QString, R"({"numericId":"1000002"})")));
    QVERIFY(QMetaObject::invokeMethod(form.jsContext(), "p2pCall",
                                      Q_ARG(QString, R"({"userId":"7","displayName":"A","imageUrl":""})")));
    QCOMPARE(join.count(), 1);
    QCOMPARE(join.first().at(0).toString(), QString("1000001"));
    QCOMPARE(join.first().at(1).toString(), QString("pw"));
    // The JSON text is passed on unchanged, not parsed and rebuilt.
    QCOMPARE(oneKey.first().at(0).toString(), QString(R"({"numericId":"1000002"})"));
    QCOMPARE(p2p.first().at(0).toString(), QString(R"({"userId":"7","displayName":"A","imageUrl":""})"));

    // Requests of odd size (a page can send megabytes) go no further than
    // the bridge: nothing is parsed, copied into a signal or kept.
    const QString huge(kx_app::views::CWebJsContext::kMaxRequestChars + 1, '7');
    // The limit holds for each argument: first the number is one character too long, then the
    // password with a short number.
    QVERIFY(QMetaObject::invokeMethod(form.jsContext(), "joinConf", Q_ARG(QString, huge), Q_ARG(QString, "pw")));
    QVERIFY(QMetaObject::invokeMethod(form.jsContext(), "joinConf", Q_ARG(QString, "1"), Q_ARG(QString, huge)));
    QVERIFY(QMetaObject::invokeMethod(form.jsContext(), "oneKeyJoin",
                                      Q_ARG(QString, R"({"numericId":")" + huge + R"("})")));
    QVERIFY(QMetaObject::invokeMethod(form.jsContext(), "p2pCall",
                                      Q_ARG(QString, R"({"userId":7,"displayName":")" + huge + R"("})")));
    // The counts still stand at the one accepted request of each kind.
    QCOMPARE(join.count(), 1);
    QCOMPARE(oneKey.count(), 1);
    QCOMPARE(p2p.count(), 1);

    // A page never loaded is not renewed; releasing nothing is harmless.
    form.updatePage();
    QVERIFY(!form.hasPage());
    form.releaseCurrentPage();
    QVERIFY(!form.hasPage());

    // The scale is kept even with no page to apply it to.
    form.updateScale(1.5);
    QCOMPARE(form.scale(), 1.5);
}

void TestWebWrapper::homeKeepsItsPagesBeforeSettings()
{
    kx_app::views::CHomeDlg home(nullptr, vymtest::signInModel(), kx_app::models::CCallController::getInstance(),
                                 kx_app::models::CKXSdkManager::m_pInstance, vymtest::homeActions());
    QVERIFY(home.confListPage());
    QVERIFY(home.contactsPage());
    // The numbers are the page types of the address table: 0 is the conference list, 2 the
    // contacts.
    QCOMPARE(home.confListPage()->urlType(), 0);
    QCOMPARE(home.contactsPage()->urlType(), 2);
    auto *stack = home.findChild<QStackedWidget *>();
    QVERIFY(stack);
    // Settings must be the last widget of the stack; a page appended after it fails here.
    QCOMPARE(stack->widget(stack->count() - 1), static_cast<QWidget *>(home.settingsForm()));
    // Pages not yet shown wait for their first show.
    home.updateWebPages();
    // Updating neither marks the page as used nor creates its engine page.
    QVERIFY(!home.confListPage()->isPageUsed());
    QVERIFY(!home.confListPage()->hasPage());
    home.releaseWebPages();
    QVERIFY(!home.confListPage()->hasPage());
}

VYM_WEB_TEST_MAIN(TestWebWrapper)
#include "tst_coord_webwrapper.moc"
