// The server web pages in the real web engine, under the test's X server,
// against the development server: loading, success and timeout layers, the
// bridge from a served page, other origins, the cache rule and the vote window.
// Every case shares one application and one page process.

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

#include "app/linguist.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "testsupport.h"
#include "webpagemodels.h"
#include "views/web/votewidget.h"
#include "views/web/webbrowserloadfailedform.h"
#include "views/webengine/webbrowserloadingform.h"
#include "views/webengine/webbrowserwrapperform.h"
#include "views/webengine/webpageenginecustomization.h"
#include "webfixture.h"

using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CLoginManager;
using kx_app::views::CWebBrowserWrapperForm;
using kx_app::views::VoteWidget;
using webtest::runJs;
namespace enums = kx_app::models::enums;

namespace {

constexpr int kLoadMs = 30000;

// A vote window whose scale a test can pick.
class ScaledVoteWidget : public VoteWidget
{
public:
    ScaledVoteWidget() : VoteWidget(vymtest::webPageModels()) {}
    void setScaleForTest(double s)
    {
        m_scale = s;
        onScreenChanged();
    }
};

} // namespace

class TestWebPages : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_programDir;
    webtest::DevServer m_server;

    void signIn(const QString &version)
    {
        CLoginManager *login = CLoginManager::getInstance();
        login->m_userInfo.customizedH5UrlPrefix = m_server.prefix().toStdString();
        login->m_userInfo.token = "0123456789abcdef";
        login->m_userInfo.userId = 1001;
        login->m_userInfo.deviceId = 51001;
        login->m_userInfo.sarvelVersion = version.toStdString();
        login->m_loginStatus = enums::LoggedIn;
    }

    // Shows a wrapper of the type and waits until its page is visible.
    bool showLoaded(CWebBrowserWrapperForm &form)
    {
        form.resize(800, 560);
        QSignalSpy shown(&form, &CWebBrowserWrapperForm::sigPageShown);
        form.show();
        return shown.count() > 0 || shown.wait(kLoadMs);
    }

private slots:
    void initTestCase()
    {
        // The shipped deployment file as it stands, less its cache type: the
        // cache rule is seen where the signed-in pages keep a disk cache (a
        // named memory cache stays one: tst_web_cachetype).
        QVERIFY(m_programDir.isValid());
        QFile shipped(QCoreApplication::applicationDirPath() + "/app-config.ini");
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QByteArray ini;
        for (const QByteArray &line : shipped.readAll().split('\n'))
            if (!line.trimmed().startsWith("HttpCacheType"))
                ini += line + '\n';
        QFile copy(m_programDir.filePath("app-config.ini"));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        QCOMPARE(copy.write(ini), qint64(ini.size()));
        copy.close();
        CUserConfigUtils::initInstance(QFile::encodeName(m_programDir.filePath("tst_web_pages")).constData());
        QVERIFY(m_server.start());
        signIn("7.2.0");
    }

    // A served page: "Trying to load..." first, then the page once it reports
    // itself ready; screenshots at two scales.
    void servedPageLoads()
    {
        CWebBrowserWrapperForm form(CWebBrowserWrapperForm::Conferences, vymtest::webPageModels());
        QVERIFY(form.getUrl().startsWith(m_server.prefix() + "/webapp/#/conferences?token="));
        form.resize(800, 560);
        QSignalSpy shown(&form, &CWebBrowserWrapperForm::sigPageShown);
        QSignalSpy finished(&form, &CWebBrowserWrapperForm::sigtitleFinished);
        form.show();
        QCOMPARE(form.viewState(), CWebBrowserWrapperForm::Loading);
        QCOMPARE(form.loadingForm()->textLabel()->text(), QString("Trying to load..."));
        QVERIFY(form.loadTimeout() == CWebBrowserWrapperForm::kLoadTimeoutMs);
        QVERIFY(shown.wait(kLoadMs));
        QCOMPARE(form.viewState(), CWebBrowserWrapperForm::Shown);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kLoadMs);
        QCOMPARE(finished.first().at(0).toString(), QString("Vymora"));
        // Two success reports for one load change the layers once.
        QCOMPARE(shown.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(runJs(form.webPage(), "document.querySelectorAll('.card').length").toInt() == 3, 5000);

        form.updateScale(1.0);
        QTest::qWait(300);
        QVERIFY(!vymtest::saveScreenshot(&form, "web_conferences_1.0").isEmpty());
        form.updateScale(1.5);
        QTRY_COMPARE_WITH_TIMEOUT(form.webPage()->zoomFactor(), 1.5, 2000);
        QTest::qWait(300);
        QVERIFY(!vymtest::saveScreenshot(&form, "web_conferences_1.5").isEmpty());

        // The program's calls into the page: the display name as a plain text.
        CLoginManager::getInstance()->m_qstrDisplayName = "O'Neil \"</script>\u2028";
        emit CLoginManager::getInstance()->sigDisplayNameChanged();
        QTRY_COMPARE_WITH_TIMEOUT(runJs(form.webPage(), "document.getElementById('user').textContent").toString(),
                                  QString("O'Neil \"</script>\u2028"), 5000);
        form.refreshWebData();
    }

    // What the served pages ask reaches the hosting window through the
    // wrapper's signals; the same calls from another origin do nothing.
    // The management page of a call names the call's sites, also when the program
    // names the meeting by the conference id the engine gave it; the page's
    // buttons use the sans-serif face of the page, and no debug line shows.
    void managementPageListsTheCallSites()
    {
        kx_app::models::CCallController *call = kx_app::models::CCallController::getInstance();
        call->m_qstrHosterConfId = "conf-1000001";
        call->m_qstrConfNumber = "1000001";
        CWebBrowserWrapperForm form(CWebBrowserWrapperForm::ConfControl, vymtest::webPageModels());
        QVERIFY(form.getUrl().contains("confId=conf-1000001"));
        QVERIFY(showLoaded(form));
        QTRY_COMPARE_WITH_TIMEOUT(runJs(form.webPage(), "document.querySelectorAll('.card').length").toInt(), 3, 5000);
        QCOMPARE(runJs(form.webPage(), "Array.from(document.querySelectorAll('.card span')).map(function (e) "
                                       "{ return e.textContent; }).join(',')")
                     .toString(),
                 QString("Room Aurora,Room Borealis,Room Cedar"));
        QCOMPARE(runJs(form.webPage(), "document.querySelector('h2').textContent").toString(),
                 QString("Attendees of Demo meeting"));
        QVERIFY(runJs(form.webPage(), "document.body.textContent").toString().indexOf("Nobody has joined") < 0);
        const QString buttonFont =
            runJs(form.webPage(), "getComputedStyle(document.querySelector('button')).fontFamily").toString();
        QVERIFY2(buttonFont.contains("sans-serif") && buttonFont.contains("Sans"), qPrintable(buttonFont));
        QCOMPARE(runJs(form.webPage(), "document.getElementById('status').textContent").toString(), QString());
        QTest::qWait(300);
        QVERIFY(!vymtest::saveScreenshot(&form, "web_management").isEmpty());
        // A site's button says what the next click does: Mute, then Unmute, then Mute.
        const QString firstButton = "document.querySelector('.card button')";
        for (const char *expected : {"Unmute", "Mute"}) {
            runJs(form.webPage(), firstButton + ".click()");
            QTRY_COMPARE_WITH_TIMEOUT(runJs(form.webPage(), firstButton + ".textContent").toString(),
                                      QString::fromLatin1(expected), 5000);
        }
        QCOMPARE(runJs(form.webPage(), "document.getElementById('status').textContent").toString(),
                 QString("Room Aurora unmuted"));
        call->m_qstrHosterConfId.clear();
        call->m_qstrConfNumber.clear();
    }

    void bridgeFromServedPage()
    {
        CWebBrowserWrapperForm list(CWebBrowserWrapperForm::Conferences, vymtest::webPageModels());
        QVERIFY(showLoaded(list));
        QSignalSpy join(&list, &CWebBrowserWrapperForm::sigJoinConf);
        QSignalSpy oneKey(&list, &CWebBrowserWrapperForm::sigOneKeyJoin);
        runJs(list.webPage(), "document.querySelector('#meeting-1000002 button:last-child').click()");
        QTRY_COMPARE_WITH_TIMEOUT(join.count(), 1, 5000);
        QCOMPARE(join.first().at(0).toString(), QString("1000002"));
        QCOMPARE(join.first().at(1).toString(), QString("2468"));
        runJs(list.webPage(), "document.querySelector('#meeting-1000001 button.secondary').click()");
        runJs(list.webPage(), "document.getElementById('instant').click()");
        QTRY_COMPARE_WITH_TIMEOUT(oneKey.count(), 2, 5000);
        QCOMPARE(oneKey.at(0).at(0).toString(), QString(R"({"numericId":"1000001"})"));
        QCOMPARE(oneKey.at(1).at(0).toString(), QString(R"({"numericId":""})"));

        CWebBrowserWrapperForm contacts(CWebBrowserWrapperForm::Contacts, vymtest::webPageModels());
        QVERIFY(showLoaded(contacts));
        QSignalSpy call(&contacts, &CWebBrowserWrapperForm::sigP2pCall);
        runJs(contacts.webPage(), "document.querySelector('#contact-2001 button').click()");
        QTRY_COMPARE_WITH_TIMEOUT(call.count(), 1, 5000);
        const QJsonObject peer = QJsonDocument::fromJson(call.first().at(0).toString().toUtf8()).object();
        QCOMPARE(peer.value("userId").toInt(), 2001);
        QCOMPARE(peer.value("displayName").toString(), QString("Alice"));
        QVERIFY(peer.value("imageUrl").toString().startsWith(m_server.base()));

        // The same page, no longer counted as the server's: its calls are dropped.
        list.webPage()->setAllowedOrigins({"https://other.example:443"});
        runJs(list.webPage(), "document.querySelector('#meeting-1000001 button:last-child').click()");
        runJs(list.webPage(), "document.getElementById('instant').click()");
        QTest::qWait(500);
        QCOMPARE(join.count(), 1);
        QCOMPARE(oneKey.count(), 2);

        // A page that moves itself to another origin is stopped.
        contacts.webPage()->setAllowedOrigins({"http://127.0.0.1:" + QString::number(m_server.httpPort)});
        const int before = contacts.webPage()->refusedNavigations();
        runJs(contacts.webPage(), "location.href = 'http://localhost:" + QString::number(m_server.httpPort)
                                      + "/h5/webapp/#/contacts'");
        QTRY_VERIFY_WITH_TIMEOUT(contacts.webPage()->refusedNavigations() > before, 5000);
        QCOMPARE(contacts.webPage()->url().host(), QString("127.0.0.1"));
    }

    // No answer in time: the failed layer with "Reload"; a late answer still
    // shows the page; "Reload" starts over.
    // Once the served page is idle its web channel stops ticking (it woke the
    // GUI thread 20 times a second at home), and the page still reaches the
    // bridge afterwards.
    void channelQuietOnceIdle()
    {
        CWebBrowserWrapperForm list(CWebBrowserWrapperForm::Conferences, vymtest::webPageModels());
        QVERIFY(showLoaded(list));
        auto *channel = list.findChild<QWebChannel *>();
        QVERIFY(channel);
        QObject *publisher = nullptr;
        for (QObject *child : channel->children())
            if (qstrcmp(child->metaObject()->className(), "QMetaObjectPublisher") == 0)
                publisher = child;
        QVERIFY(publisher);
        QTRY_VERIFY_WITH_TIMEOUT(QAbstractEventDispatcher::instance()->registeredTimers(publisher).isEmpty(), kLoadMs);

        QSignalSpy join(&list, &CWebBrowserWrapperForm::sigJoinConf);
        runJs(list.webPage(), "document.querySelector('#meeting-1000002 button:last-child').click()");
        QTRY_COMPARE_WITH_TIMEOUT(join.count(), 1, kLoadMs);
        QCOMPARE(join.first().at(0).toString(), QString("1000002"));
    }

    void timeoutAndLateSuccess()
    {
        QCOMPARE(m_server.cmd("http mode /slow/webapp/ delay 2500"), QByteArray("ok"));
        CWebBrowserWrapperForm form(CWebBrowserWrapperForm::Contacts, vymtest::webPageModels());
        form.setFixedUrl(m_server.base() + "/slow/webapp/#/contacts?token=t&lang=en");
        form.setLoadTimeout(600);
        form.resize(800, 560);
        QSignalSpy shown(&form, &CWebBrowserWrapperForm::sigPageShown);
        form.show();
        QCOMPARE(form.viewState(), CWebBrowserWrapperForm::Loading);
        QTRY_COMPARE_WITH_TIMEOUT(form.viewState(), CWebBrowserWrapperForm::Failed, 3000);
        QCOMPARE(form.loadFailedForm()->textLabel()->text(), QString("Failed to load, please check your network."));
        QCOMPARE(form.loadFailedForm()->reloadButton()->text(), QString("Reload"));
        form.updateScale(1.0);
        QVERIFY(!vymtest::saveScreenshot(&form, "web_failed_1.0").isEmpty());
        form.updateScale(1.5);
        QVERIFY(!vymtest::saveScreenshot(&form, "web_failed_1.5").isEmpty());
        QVERIFY(shown.wait(kLoadMs));
        QCOMPARE(form.viewState(), CWebBrowserWrapperForm::Shown);

        const int requests = m_server.count("/slow/webapp/");
        QTest::mouseClick(form.loadFailedForm()->reloadButton(), Qt::LeftButton);
        QCOMPARE(form.viewState(), CWebBrowserWrapperForm::Loading);
        QTRY_VERIFY_WITH_TIMEOUT(m_server.count("/slow/webapp/") > requests, 5000);
        QVERIFY(shown.wait(kLoadMs));
        QCOMPARE(m_server.cmd("http mode /slow/webapp/ ok"), QByteArray("ok"));
    }

    // Once a clearing of the cache is done the web engine renews the profile's
    // network context, and a navigation under way then is lost for good (no
    // request reaches the server, no error). So a load soon after a clearing
    // that stays unanswered is issued again; a load with no clearing before it
    // is left alone. The held answer stands in for the lost navigation.
    void unansweredLoadAfterClearingIsIssuedAgain()
    {
        QWebEngineProfile profile; // a profile of its own: never cleared before
        const QString path = "/held/webapp/";
        const QUrl address(m_server.base() + path + "#/contacts?token=t&lang=en");
        QCOMPARE(m_server.cmd("http once " + path.toUtf8() + " delay 600000"), QByteArray("ok"));
        QCOMPARE(m_server.cmd("http once " + path.toUtf8() + " delay 600000"), QByteArray("ok"));
        const int before = m_server.count(path.toUtf8());
        {
            CWebPageEngineCustomization page(&profile, nullptr);
            page.setRestrictNavigation(false);
            page.loadPage(address);
            QVERIFY(!page.loadWatched());
            QTRY_COMPARE_WITH_TIMEOUT(m_server.count(path.toUtf8()), before + 1, kLoadMs);
        }
        CWebPageEngineCustomization page(&profile, nullptr);
        page.setRestrictNavigation(false);
        QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
        CWebPageEngineCustomization::clearHttpCache(&profile);
        page.loadPage(address);
        QVERIFY(page.loadWatched());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.count(path.toUtf8()), before + 2, kLoadMs);
        QCOMPARE(page.loadsIssuedAgain(), 0);
        // The second try is answered (the held answers were for the first two
        // requests only): the watch ends with the load.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, CWebPageEngineCustomization::kFirstAnswerMs + kLoadMs);
        QVERIFY(finished.first().at(0).toBool());
        QCOMPARE(page.loadsIssuedAgain(), 1);
        QVERIFY(!page.loadWatched());
    }

    // An address that cannot load keeps "Trying to load..." until the timeout.
    void emptyAddressFails()
    {
        CLoginManager *login = CLoginManager::getInstance();
        const std::string prefix = login->m_userInfo.customizedH5UrlPrefix;
        login->m_userInfo.customizedH5UrlPrefix.clear();
        CWebBrowserWrapperForm form(CWebBrowserWrapperForm::Contacts, vymtest::webPageModels());
        form.setLoadTimeout(300);
        form.resize(400, 300);
        form.show();
        QCOMPARE(form.viewState(), CWebBrowserWrapperForm::Loading);
        QTRY_COMPARE_WITH_TIMEOUT(form.viewState(), CWebBrowserWrapperForm::Failed, 3000);
        login->m_userInfo.customizedH5UrlPrefix = prefix;
    }

    // A page whose certificate the program refuses shows the failed layer as soon
    // as the load ends, not after "Trying to load..." waited out its timeout.
    void refusedCertificateFailsAtOnce()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString cert = dir.filePath("cert.pem");
        const QString key = dir.filePath("key.pem");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                  "/CN=127.0.0.1", "-keyout", key, "-out", cert});
        QVERIFY(openssl.waitForFinished(60000));
        QCOMPARE(openssl.exitCode(), 0);
        webtest::DevServer tls;
        QVERIFY(tls.start({"--https-cert", cert, "--https-key", key}));

        CWebBrowserWrapperForm form(CWebBrowserWrapperForm::Contacts, vymtest::webPageModels());
        form.setFixedUrl(QStringLiteral("https://127.0.0.1:%1/webapp/#/contacts?token=t&lang=en").arg(tls.httpsPort));
        // Far beyond the wait below: the failed layer can only come from the refusal.
        form.setLoadTimeout(120000);
        form.resize(800, 560);
        form.show();
        QCOMPARE(form.viewState(), CWebBrowserWrapperForm::Loading);
        QTRY_COMPARE_WITH_TIMEOUT(form.viewState(), CWebBrowserWrapperForm::Failed, 30000);
        QVERIFY(form.loadFailedForm()->isVisible());
        QVERIFY(!form.loadingForm()->isVisible());
        QCOMPARE(form.loadFailedForm()->textLabel()->text(), QString("Failed to load, please check your network."));
        form.updateScale(1.0);
        QVERIFY(!vymtest::saveScreenshot(&form, "web_certificate_refused_1.0").isEmpty());
        form.updateScale(1.5);
        QVERIFY(!vymtest::saveScreenshot(&form, "web_certificate_refused_1.5").isEmpty());
    }

    // A renderer that keeps dying is restarted a few times, then the failed layer shows.
    void renderCrashes()
    {
        CWebBrowserWrapperForm form(CWebBrowserWrapperForm::Contacts, vymtest::webPageModels());
        QVERIFY(showLoaded(form));
        for (int i = 0; i < CWebBrowserWrapperForm::kMaxRenderRestarts; ++i)
            emit form.webPage()->renderProcessTerminated(QWebEnginePage::CrashedTerminationStatus, 11);
        QTest::qWait(300);
        QCOMPARE(form.viewState(), CWebBrowserWrapperForm::Shown);
        // A normal end is no crash.
        emit form.webPage()->renderProcessTerminated(QWebEnginePage::NormalTerminationStatus, 0);
        QCOMPARE(form.viewState(), CWebBrowserWrapperForm::Shown);
        emit form.webPage()->renderProcessTerminated(QWebEnginePage::CrashedTerminationStatus, 11);
        QCOMPARE(form.viewState(), CWebBrowserWrapperForm::Failed);
        // "Reload" starts counting again.
        QSignalSpy shown(&form, &CWebBrowserWrapperForm::sigPageShown);
        QTest::mouseClick(form.loadFailedForm()->reloadButton(), Qt::LeftButton);
        QVERIFY(shown.wait(kLoadMs));
        emit form.webPage()->renderProcessTerminated(QWebEnginePage::AbnormalTerminationStatus, 1);
        QTest::qWait(200);
        QCOMPARE(form.viewState(), CWebBrowserWrapperForm::Shown);
    }

    // A new token reloads a used page with the new address; a page never used waits.
    void tokenChangeReloads()
    {
        CWebBrowserWrapperForm used(CWebBrowserWrapperForm::Contacts, vymtest::webPageModels());
        QVERIFY(showLoaded(used));
        CWebBrowserWrapperForm unused(CWebBrowserWrapperForm::Conferences, vymtest::webPageModels());
        CLoginManager::getInstance()->m_userInfo.token = "fedcba9876543210";
        QSignalSpy shown(&used, &CWebBrowserWrapperForm::sigPageShown);
        emit CLoginManager::getInstance()->sigLoginTokenChanged();
        QVERIFY(!unused.hasPage());
        QVERIFY(shown.wait(kLoadMs));
        QVERIFY2(used.webPage()->url().toString().contains("token=fedcba9876543210"),
                 qPrintable(used.webPage()->url().toString()));
    }

    // A page whose token no longer works asks the sign-in model for a new one.
    void tokenExpiredReachesTheSignInModel()
    {
        CLoginManager *login = CLoginManager::getInstance();
        login->m_loginStatus = enums::NotLogin;
        CWebBrowserWrapperForm form(CWebBrowserWrapperForm::Conferences, vymtest::webPageModels());
        form.setFixedUrl(m_server.prefix() + "/webapp/#/conferences?token=expired");
        form.setLoadTimeout(kLoadMs);
        static QAtomicInt asked;
        static QtMessageHandler previous = nullptr;
        asked = 0;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (text == QLatin1String("Can't update login token for not login."))
                asked = 1;
            previous(type, context, text);
        });
        QVERIFY(showLoaded(form));
        QTRY_VERIFY_WITH_TIMEOUT(asked.loadAcquire() == 1, kLoadMs);
        qInstallMessageHandler(previous);
        login->m_loginStatus = enums::LoggedIn;
    }

    // Cookies and disk cache follow the server version.
    void cacheRule()
    {
        QWebEngineProfile *profile = CWebBrowserWrapperForm::profile();
        CUserConfigUtils *config = CUserConfigUtils::getInstance();
        signIn("7.2.0");
        config->setLastLoginSarvelVersion("7.2.0");
        {
            CWebBrowserWrapperForm form(CWebBrowserWrapperForm::Contacts, vymtest::webPageModels());
            QVERIFY(showLoaded(form));
            QTRY_VERIFY_WITH_TIMEOUT(runJs(form.webPage(), "document.cookie").toString().contains("vymVisited"), 5000);
        }
        auto cookieAfterReload = [this]() {
            CWebBrowserWrapperForm form(CWebBrowserWrapperForm::Contacts, vymtest::webPageModels());
            if (!showLoaded(form))
                return QString("not loaded");
            return runJs(form.webPage(), "document.body.getAttribute('data-visit')").toString();
        };
        // Same version: kept.
        CWebBrowserWrapperForm::clearWebDiskCache(vymtest::signInModel());
        QCOMPARE(profile->httpCacheType(), QWebEngineProfile::DiskHttpCache);
        QCOMPARE(cookieAfterReload(), QString("returning"));
        QTRY_VERIFY_WITH_TIMEOUT(QDir(profile->cachePath()).exists(), 5000);

        // Signed out without a version: nothing changes.
        CLoginManager *login = CLoginManager::getInstance();
        login->m_userInfo.sarvelVersion.clear();
        login->m_loginStatus = enums::NotLogin;
        CWebBrowserWrapperForm::clearWebDiskCache(vymtest::signInModel());
        QCOMPARE(config->getLastLoginSarvelVersion(), QString("7.2.0"));
        QVERIFY(QDir(profile->cachePath()).exists());

        // Another version: both go, the new version is kept.
        signIn("7.3.0");
        QStringList cached;
        QDirIterator files(profile->cachePath(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString f = files.next();
            if (f.endsWith("_0"))
                cached << f;
        }
        QVERIFY(!cached.isEmpty());
        CWebBrowserWrapperForm::clearWebDiskCache(vymtest::signInModel());
        for (const QString &f : cached)
            QVERIFY2(!QFile::exists(f), qPrintable(f));
        QCOMPARE(config->getLastLoginSarvelVersion(), QString("7.3.0"));
        QCOMPARE(profile->httpCacheType(), QWebEngineProfile::DiskHttpCache);
        // The cookie store drops its cookies on its own thread.
        QTest::qWait(1000);
        QCOMPARE(cookieAfterReload(), QString("first"));

        // Signed in to a server that tells no version: cleared, empty version kept.
        signIn("");
        CWebBrowserWrapperForm::clearWebDiskCache(vymtest::signInModel());
        QCOMPARE(config->getLastLoginSarvelVersion(), QString(""));
        signIn("7.2.0");
    }

    // At the end of the event loop the web engine's objects go, before the
    // application object; the form itself may live on.
    void engineGoesBeforeTheApplication()
    {
        CWebBrowserWrapperForm form(CWebBrowserWrapperForm::Contacts, vymtest::webPageModels());
        QVERIFY(showLoaded(form));
        emit QCoreApplication::instance()->aboutToQuit({});
        QVERIFY(!form.hasPage());
        QVERIFY(!form.webView());
        QCOMPARE(form.viewState(), CWebBrowserWrapperForm::Idle);
    }

    // The vote window: size, frameless, on top, close only reports.
    void voteWindow()
    {
        kx_app::models::CCallController::getInstance()->m_qstrVoteId = "vote-9";
        ScaledVoteWidget vote;
        QVERIFY(vote.windowFlags() & Qt::Tool);
        QVERIFY(vote.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(vote.windowFlags() & Qt::WindowStaysOnTopHint);
        QSignalSpy shown(vote.webPage(), &CWebBrowserWrapperForm::sigPageShown);
        QSignalSpy closed(&vote, &VoteWidget::sigClose);
        vote.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vote));
        const double s = vote.scale();
        QCOMPARE(vote.size(), QSize(int(662 * s), int(570 * s)));
        QVERIFY(!vote.minButton()->isVisible());
        QVERIFY(vote.maxButton()->isVisible());
        QVERIFY(!vote.restoreButton()->isVisible());
        QVERIFY(shown.wait(kLoadMs));
        QVERIFY(vote.webPage()->webPage()->url().toString().contains("/webapp/#/voting/vote-9?token="));
        QTRY_VERIFY_WITH_TIMEOUT(runJs(vote.webPage()->webPage(), "document.querySelectorAll('input[name=vote]').length").toInt() == 3, 5000);

        vote.setScaleForTest(1.5);
        QCOMPARE(vote.size(), QSize(993, 855));
        QCOMPARE(vote.titleBar()->height(), 42);
        QCOMPARE(vote.closeButton()->size(), QSize(42, 42));
        QTest::qWait(300);
        QVERIFY(!vymtest::saveScreenshot(&vote, "web_vote_1.5").isEmpty());
        vote.setScaleForTest(1.0);
        QCOMPARE(vote.size(), QSize(662, 570));
        QTest::qWait(300);
        QVERIFY(!vymtest::saveScreenshot(&vote, "web_vote_1.0").isEmpty());

        QTest::mouseClick(vote.closeButton(), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        QVERIFY(vote.isVisible());
        vote.close();
        QCOMPARE(closed.count(), 2);
        QVERIFY(vote.isVisible());

        // Maximised it keeps its size; the restore button takes the maximise button's place.
        QTest::mouseClick(vote.maxButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(vote.restoreButton()->isVisible(), 3000);
        QVERIFY(!vote.maxButton()->isVisible());
        QCOMPARE(vote.size(), QSize(662, 570));
        QTest::mouseClick(vote.restoreButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(vote.maxButton()->isVisible(), 3000);

        // The owner's road: release, renew with the current vote.
        vote.releaseWebPage();
        QVERIFY(!vote.webPage()->hasPage());
        kx_app::models::CCallController::getInstance()->m_qstrVoteId = "vote-10";
        QSignalSpy again(vote.webPage(), &CWebBrowserWrapperForm::sigPageShown);
        vote.updateWebPage();
        QVERIFY(again.wait(kLoadMs));
        QVERIFY(vote.webPage()->webPage()->url().toString().contains("/voting/vote-10?"));
    }

    // A vote id the address rule refuses ("Vote 77" has a blank) is told as
    // such at once: no request, no spinner, no network text, no Reload; a
    // good id afterwards loads as usual.
    void voteWindowRefusedId()
    {
        auto *call = kx_app::models::CCallController::getInstance();
        for (double s : {1.0, 1.5}) {
            call->m_qstrVoteId = "Vote 77";
            ScaledVoteWidget vote;
            auto *page = qobject_cast<CWebBrowserWrapperForm *>(vote.webPage());
            QVERIFY(page);
            page->setLoadTimeout(800);
            vote.show();
            QVERIFY(QTest::qWaitForWindowExposed(&vote));
            vote.setScaleForTest(s);
            QTRY_COMPARE(page->viewState(), CWebBrowserWrapperForm::Failed);
            const QString text = page->loadFailedForm()->textLabel()->text();
            QCOMPARE(text, QString("This vote cannot be opened: its ID is not valid."));
            QVERIFY(!page->loadFailedForm()->reloadButton()->isVisible());
            QVERIFY(!page->webPage() || page->webPage()->url().isEmpty());
            QVERIFY(!vymtest::saveScreenshot(&vote, QString("web_vote_refused_id_%1").arg(s, 0, 'f', 1)).isEmpty());
            // In Chinese the same, in its words.
            using kx_app::models::CLinguist;
            CLinguist::getInstance()->changeLanguage(CLinguist::ZH_CN);
            QCOMPARE(page->loadFailedForm()->textLabel()->text(), QString::fromUtf8("无法打开此投票：投票 ID 无效。"));
            QVERIFY(!page->loadFailedForm()->reloadButton()->isVisible());
            QTest::qWait(100);
            QVERIFY(!vymtest::saveScreenshot(&vote, QString("web_vote_refused_id_zh_%1").arg(s, 0, 'f', 1)).isEmpty());
            CLinguist::getInstance()->changeLanguage(CLinguist::EN_US);
            // The load timeout would have shown the network text: nothing changes.
            QTest::qWait(800 + 500);
            QCOMPARE(page->viewState(), CWebBrowserWrapperForm::Failed);
            QCOMPARE(page->loadFailedForm()->textLabel()->text(), text);

            call->m_qstrVoteId = "vote-11";
            vote.releaseWebPage();
            QSignalSpy shown(page, &CWebBrowserWrapperForm::sigPageShown);
            vote.updateWebPage();
            QVERIFY(shown.wait(kLoadMs));
            QVERIFY(page->loadFailedForm()->reloadButton()->isVisibleTo(page->loadFailedForm()));
            QCOMPARE(page->loadFailedForm()->textLabel()->text(),
                     QString("Failed to load, please check your network."));
        }
    }
};

int main(int argc, char *argv[])
{
    webtest::prepareWebEngine();
    QApplication app(argc, argv);
    TestWebPages test;
    QTEST_SET_MAIN_SOURCE_PATH
    return webtest::runTests(app, &test, argc, argv);
}

#include "tst_web_pages.moc"
