// The server web pages without a web engine: every page type's address, the
// deployment's fixed addresses, what is encoded, the version rule of the
// voting path, origins, and the bridge's own checks.

#include <QDesktopServices>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QtTest>

#include "helpers/userconfigutils.h"
#include "views/webengine/webbrowserwrapperform.h"
#include "views/webengine/webjscontext.h"
#include "views/webengine/webuserinput.h"
#include "views/webengine/webjscontextwechat.h"
#include "views/web/weburls.h"
#include "webfixture.h"
#include "webpagemodels.h"

using kx_app::views::CWebBrowserWrapperForm;
using kx_app::views::CWebJsContext;
using kx_app::views::CWebJsContextWechat;
using kx_app::views::CWebUrlValues;
namespace weburls = kx_app::views::weburls;

namespace {

// The baseline for the address tests: a complete set of values with no host conference id and no
// fixed addresses. Tests change single fields of their own copy, so the expected addresses below
// hold these literals.
CWebUrlValues values()
{
    CWebUrlValues v;
    v.webPrefix = "http://127.0.0.1:17802/h5";
    v.token = "0123456789abcdef0123456789abcdef";
    v.userId = "1001";
    v.deviceId = "51001";
    v.orgPortAllocMode = "shared";
    v.orgPortCount = "25";
    v.serverVersion = "7.2.0";
    v.language = "en";
    v.confNumber = "1000001";
    v.voteId = "vote-3";
    return v;
}

// Collects the addresses handed to the desktop.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a test once for each row
// of its _data slot.
class TestWebAddresses : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the tests, so that the proxy test can fetch the same configuration object
    // through getInstance().
    void initTestCase()
    {
        kx_app::helpers::CUserConfigUtils::initInstance(
            QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
    }

    // The "change" column is a keyword that addresses() turns into edits of the baseline values;
    // an empty expected address means that fillUrl() must refuse the request.
    void addresses_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("url");
        const QString p = "http://127.0.0.1:17802/h5";
        const QString t = "0123456789abcdef0123456789abcdef";
        QTest::newRow("0 conferences")
            << 0 << "" << p + "/webapp/#/conferences?token=" + t + "&userId=1001&lang=en&orgPortAllocMode=shared"
                            "&orgPortCount=25&sarvelVersion=7.2.0&os=windows&compatible=true";
        QTest::newRow("1 conference control by number")
            << 1 << "" << p + "/webapp/#/confControl?numericId=1000001&token=" + t
                            + "&deviceId=51001&userId=1001&lang=en&sarvelVersion=7.2.0&os=windows";
        // The host id wins over the conference number and goes in as given: " c77" becomes
        // "%20c77". Only the test for blankness ignores spaces, as the next row shows.
        QTest::newRow("1 conference control by host id, untrimmed")
            << 1 << "hostId" << p + "/webapp/#/confControl?confId=%20c77&token=" + t
                                + "&deviceId=51001&userId=1001&lang=en&sarvelVersion=7.2.0&os=windows";
        QTest::newRow("1 blank host id uses the number")
            << 1 << "blankHostId" << p + "/webapp/#/confControl?numericId=1000001&token=" + t
                                     + "&deviceId=51001&userId=1001&lang=en&sarvelVersion=7.2.0&os=windows";
        // An empty change for type 2 makes addresses() set the language to "cn", hence lang=cn
        // here and lang=en in the other contacts rows.
        QTest::newRow("2 contacts") << 2 << "" << p + "/webapp/#/contacts?token=" + t + "&lang=cn&sarvelVersion=7.2.0&os=windows";
        QTest::newRow("3 voting, webapp") << 3 << "" << p + "/webapp/#/voting/vote-3?token=" + t + "&sarvelVersion=7.2.0&os=windows";
        QTest::newRow("3 voting, older server") << 3 << "v1.6.2" << p + "/mobile/#/voting/vote-3?token=" + t + "&sarvelVersion=1.6.2&os=windows";
        // An empty vote id still gives an address, one that ends in "/voting/", while an id such
        // as "../admin" gives none. The id is part of the path, so it must not be able to lead to
        // another page.
        QTest::newRow("3 voting before any invitation") << 3 << "noVote" << p + "/webapp/#/voting/?token=" + t + "&sarvelVersion=7.2.0&os=windows";
        QTest::newRow("3 vote id that is no plain id") << 3 << "badVote" << "";
        QTest::newRow("4 invite") << 4 << "hostId2" << p + "/webapp/#/sc?token=" + t + "&lang=en&confId=c77";
        QTest::newRow("5 grouping") << 5 << "hostId2" << p + "/webapp/#/subconf?token=" + t + "&lang=en&confId=c77&deviceId=51001";
        QTest::newRow("empty prefix") << 2 << "noPrefix" << "/webapp/#/contacts?token=" + t + "&lang=en&sarvelVersion=7.2.0&os=windows";
        // An empty version counts as an older server and so selects the "/mobile" path; the
        // parameter stays in the address with no value.
        QTest::newRow("empty prefix, voting") << 3 << "noPrefixOld" << "/mobile/#/voting/vote-3?token=" + t + "&sarvelVersion=&os=windows";
        // Unencoded, "&" would start a new parameter and "#" a new fragment. The token "a&b#c=d%"
        // must therefore arrive as "a%26b%23c%3Dd%25".
        QTest::newRow("token with & and #")
            << 2 << "oddToken" << p + "/webapp/#/contacts?token=a%26b%23c%3Dd%25&lang=en&sarvelVersion=7.2.0&os=windows";
        // The id "%1" looks like a QString::arg() placeholder. It must come out as "%251", its
        // percent sign encoded, and not be replaced by another value.
        QTest::newRow("value with %1 stays as given")
            << 4 << "percentId" << p + "/webapp/#/sc?token=" + t + "&lang=en&confId=%251";
        QTest::newRow("fixed 0") << 0 << "fixed" << "https://fixed.example/0";
        QTest::newRow("fixed 1") << 1 << "fixed" << "https://fixed.example/1";
        QTest::newRow("fixed 2") << 2 << "fixed" << "https://fixed.example/2";
        QTest::newRow("voting has no fixed address") << 3 << "fixed" << p + "/webapp/#/voting/vote-3?token=" + t + "&sarvelVersion=7.2.0&os=windows";
        QTest::newRow("fixed 4") << 4 << "fixed" << "https://fixed.example/4";
        QTest::newRow("fixed 5") << 5 << "fixed" << "https://fixed.example/5";
        QTest::newRow("type 6") << 6 << "" << "";
        // Types outside 0 to 5 give an empty address, even when fixed addresses are set.
        QTest::newRow("type -1") << -1 << "fixed" << "";
    }

    // Applies the row's keyword to a fresh copy of the baseline, so no row affects another. A
    // keyword that matches no branch leaves the values as they are, so a new one needs its own
    // branch here.
    void addresses()
    {
        QFETCH(int, type);
        QFETCH(QString, change);
        QFETCH(QString, url);
        CWebUrlValues v = values();
        if (change == "hostId")
            v.hostConfId = " c77";
        if (change == "hostId2")
            v.hostConfId = "c77";
        if (change == "blankHostId")
            v.hostConfId = "   ";
        if (type == 2 && change.isEmpty())
            v.language = "cn";
        if (change == "v1.6.2")
            v.serverVersion = "1.6.2";
        if (change == "noVote")
            v.voteId.clear();
        if (change == "badVote")
            v.voteId = "../admin";
        if (change == "noPrefix")
            v.webPrefix.clear();
        if (change == "noPrefixOld") {
            v.webPrefix.clear();
            v.serverVersion.clear();
        }
        if (change == "oddToken")
            v.token = "a&b#c=d%";
        if (change == "percentId")
            v.hostConfId = "%1";
        // Sets the fixed address of each type but 3. The voting row with this keyword must still
        // get the built address.
        if (change == "fixed") {
            v.confInfoAddress = "https://fixed.example/0";
            v.confManagementAddress = "https://fixed.example/1";
            v.contactsAddress = "https://fixed.example/2";
            v.confInviteAddress = "https://fixed.example/4";
            v.subConfAddress = "https://fixed.example/5";
        }
        QCOMPARE(CWebBrowserWrapperForm::fillUrl(type, v), url);
    }

    void votingPath_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("webapp");
        QTest::newRow("1.6.3") << "1.6.3" << true;
        QTest::newRow("2.0") << "2.0" << true;
        // Parts compare as numbers, not as text: 10 is greater than 6, although "1.10" sorts
        // before "1.6.3" as a string.
        QTest::newRow("1.10") << "1.10" << true;
        QTest::newRow("1.7") << "1.7" << true;
        // Equal over the compared parts but longer or shorter: not newer.
        QTest::newRow("1.6.3.1") << "1.6.3.1" << false;
        QTest::newRow("1.6") << "1.6" << false;
        // Its parts equal those of 1.6.3 as numbers, but the text differs, so it is not accepted
        // as the same version.
        QTest::newRow("1.06.03") << "1.06.03" << false;
        QTest::newRow("1.6.2") << "1.6.2" << false;
        QTest::newRow("1.5.9") << "1.5.9" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("text parts count as 0") << "x.y.z" << false;
    }

    // Checks the version rule by itself and then through fillUrl(), so that the path chosen for
    // voting cannot drift away from the rule.
    void votingPath()
    {
        QFETCH(QString, version);
        QFETCH(bool, webapp);
        QCOMPARE(CWebBrowserWrapperForm::isVersionAtLeast(version), webapp);
        CWebUrlValues v = values();
        v.serverVersion = version;
        QVERIFY(CWebBrowserWrapperForm::fillUrl(3, v).contains(webapp ? "/webapp/#/voting/" : "/mobile/#/voting/"));
    }

    void origins_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("origin");
        QTest::newRow("http default port") << "http://Meet.Example/h5/webapp/#/x" << "http://meet.example:80";
        QTest::newRow("https default port") << "https://meet.example/h5" << "https://meet.example:443";
        QTest::newRow("explicit port") << "http://127.0.0.1:17802/h5" << "http://127.0.0.1:17802";
        QTest::newRow("relative") << "/webapp/#/contacts" << "";
        QTest::newRow("empty") << "" << "";
    }

    void origins()
    {
        QFETCH(QString, url);
        QFETCH(QString, origin);
        QCOMPARE(weburls::originOf(QUrl(url)), origin);
    }

    void logText()
    {
        // Newline, tab and escape each become one blank, so a page can neither start a log line of
        // its own nor send terminal codes; the harmless rest, "[31m", stays.
        QCOMPARE(CWebJsContext::cleanLogText("a\nb\tc\x1b[31m"), QString("a b c [31m"));
        const QString longText(5000, QLatin1Char('x'));
        const QString cut = CWebJsContext::cleanLogText(longText);
        // The limit applies to the page's text; the three dots come on top of it.
        QCOMPARE(cut.size(), CWebJsContext::kMaxWebLogLength + 3);
        QVERIFY(cut.endsWith("..."));
    }

    // The bridge acts only for the server's pages and opens only the
    // addresses its calls are meant for.
    void bridgeChecks()
    {
        UrlSink sink;
        // With these handlers openUrl() calls the sink and starts no outside program. "file" and
        // "javascript" are caught too, so that an address let through by mistake would show up in
        // the count.
        QDesktopServices::setUrlHandler("http", &sink, "open");
        QDesktopServices::setUrlHandler("https", &sink, "open");
        QDesktopServices::setUrlHandler("mailto", &sink, "open");
        QDesktopServices::setUrlHandler("file", &sink, "open");
        QDesktopServices::setUrlHandler("javascript", &sink, "open");

        CWebJsContext bridge;
        QSignalSpy join(&bridge, &CWebJsContext::sigJoinConf);
        QSignalSpy created(&bridge, &CWebJsContext::sigPageCreated);
        bool fromServer = false;
        // The check is asked again at each call, so changing fromServer is enough to switch the
        // bridge between refusing and acting.
        bridge.setPageCheck([&] { return fromServer; });
        bridge.joinConf("1000001", "");
        bridge.pageCreated();
        bridge.go2Reservation("https://meet.example/reserve");
        QCOMPARE(join.count(), 0);
        QCOMPARE(created.count(), 0);
        QVERIFY(sink.opened.isEmpty());

        fromServer = true;
        bridge.joinConf("1000001", "");
        bridge.pageCreated();
        QCOMPARE(join.count(), 1);
        QCOMPARE(created.count(), 1);
        // Refused for its scheme, like the next two calls: a reservation takes web addresses only
        // and sendEmail() mailto only. Such refusals do not use up the second, since the https
        // call right after them opens.
        bridge.go2Reservation("file:///etc/passwd");
        bridge.go2Reservation("javascript:alert(1)");
        bridge.go2Reservation("mailto:a@b.example");
        bridge.go2Reservation("https://meet.example/reserve?token=t");
        bridge.sendEmail("https://meet.example/");
        // Outside programs start at most once a second: the second is dropped.
        bridge.sendEmail("mailto:a@b.example?subject=Invite");
        QCOMPARE(sink.opened.size(), 1);
        // Only the mail call held back by the time limit is counted, not the calls refused for
        // their address or for the page check.
        QCOMPARE(bridge.droppedOpenerCalls(), 1);
        QTest::qWait(CWebJsContext::kOpenerIntervalMs + 50);
        bridge.sendEmail("mailto:a@b.example?subject=Invite");
        QCOMPARE(sink.opened.size(), 2);
        QCOMPARE(sink.opened.at(0), QUrl("https://meet.example/reserve?token=t"));
        QCOMPARE(sink.opened.at(1).scheme(), QString("mailto"));
        // With a source of user input, only after the user acted, once per action.
        qint64 lastInput = -1;
        bridge.setUserInputSource([&] { return lastInput; });
        // Waits out the time limit first, so that the refusal below can only come from the missing
        // user input.
        QTest::qWait(CWebJsContext::kOpenerIntervalMs + 50);
        bridge.go2Reservation("https://meet.example/reserve");
        QCOMPARE(sink.opened.size(), 2);
        lastInput = kx_app::views::CWebUserInput::clockMs();
        // Opens without another wait: the call refused just before did not start a new interval.
        bridge.go2Reservation("https://meet.example/reserve");
        QCOMPARE(sink.opened.size(), 3);
        // The interval is over again, but lastInput is unchanged. The next call must fail because
        // that one action has already been spent.
        QTest::qWait(CWebJsContext::kOpenerIntervalMs + 50);
        bridge.go2Reservation("https://meet.example/reserve");
        QCOMPARE(sink.opened.size(), 3);
        // Nothing else reacts to a page asking to clear the cache.
        bridge.clearCache();

        CWebJsContextWechat wechat;
        QSignalSpy auth(&wechat, &CWebJsContextWechat::signal_authInfo);
        wechat.authInfo(R"({"appid":"kx_wechat_kxsim","code":"c"})");
        // Without a page check the bridge refuses, so whoever creates one has to set the check
        // before a page can use it.
        QCOMPARE(auth.count(), 0);
        wechat.setPageCheck([] { return true; });
        wechat.authInfo(R"({"appid":"kx_wechat_kxsim","code":"c"})");
        QCOMPARE(auth.count(), 1);

        // The sink is a local object, so its handlers are removed before it goes out of scope.
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("mailto");
        QDesktopServices::unsetUrlHandler("file");
        QDesktopServices::unsetUrlHandler("javascript");
    }

    // Host names match without regard to case, and an empty host never matches, not even while the
    // configured name is empty too.
    void proxyCredentialsOnlyForTheConfiguredProxy()
    {
        kx_app::helpers::CUserConfigUtils *config = kx_app::helpers::CUserConfigUtils::getInstance();
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        config->setNetworkProxyHostName(QString());
        QVERIFY(!CWebBrowserWrapperForm::isConfiguredProxy("proxy.example"));
        QVERIFY(!CWebBrowserWrapperForm::isConfiguredProxy(""));
        config->setNetworkProxyHostName("Proxy.Example");
        QVERIFY(CWebBrowserWrapperForm::isConfiguredProxy("proxy.example"));
        QVERIFY(!CWebBrowserWrapperForm::isConfiguredProxy("evil.example"));
        QVERIFY(!CWebBrowserWrapperForm::isConfiguredProxy(""));
        // The local forwarder that stands in for a SOCKS5 proxy.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", 61000));
        // The application proxy's host is accepted although the configured name is still
        // "Proxy.Example".
        QVERIFY(CWebBrowserWrapperForm::isConfiguredProxy("127.0.0.1"));
        // Both settings belong to the whole process and would otherwise carry over into the tests
        // that follow.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        config->setNetworkProxyHostName(QString());
    }

    // The last valid scale, 1.5, must survive both zero and a negative value.
    void nonPositiveScaleIgnored()
    {
        CWebBrowserWrapperForm form(2, vymtest::webPageModels());
        form.updateScale(1.5);
        form.updateScale(0);
        form.updateScale(-2);
        QCOMPARE(form.scale(), 1.5);
    }

    // Constructing a form creates no web view yet, and stopWeb() must not create one either; the
    // last check comes after it for that reason.
    void formsBeforeAnyLoad()
    {
        CWebBrowserWrapperForm form(0, vymtest::webPageModels());
        QCOMPARE(form.viewState(), CWebBrowserWrapperForm::Idle);
        QCOMPARE(form.loadTimeout(), 20000);
        // Stopping a page never shown does nothing.
        form.stopWeb();
        QVERIFY(!form.webView());
    }
};

// The .moc include below is needed because UrlSink and the test class declare Q_OBJECT in this
// .cpp file.
VYM_WEB_TEST_MAIN(TestWebAddresses)
#include "tst_web_addresses.moc"
