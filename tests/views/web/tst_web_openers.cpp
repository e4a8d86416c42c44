// A page of the server (a hostile one, or one with an injected script) asking
// the program to open the browser or the mail program over and over: without
// a click or key press of the user in the page nothing opens; after one, one
// opener starts, and the flood that follows is dropped (logged once).

#include <QDesktopServices>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

#include "helpers/userconfigutils.h"
#include "models/loginmanager.h"
#include "testsupport.h"
#include "views/webengine/webbrowserwrapperform.h"
#include "views/webengine/webjscontext.h"
#include "views/webengine/webpageenginecustomization.h"
#include "webfixture.h"
#include "webpagemodels.h"

using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CLoginManager;
using kx_app::views::CWebBrowserWrapperForm;
using kx_app::views::CWebJsContext;
using webtest::runJs;
namespace enums = kx_app::models::enums;

namespace {
constexpr int kLoadMs = 30000;

class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// What an injected script does: presses the page's "Schedule" button 500
// times (the page's own connection to the bridge asks each time).
const char kFlood[] = R"(
    for (var i = 0; i < 500; ++i)
        document.getElementById("reserve").click();
    window.floodSent = (window.floodSent || 0) + 1;
    true;
)";
} // namespace

class TstWebOpeners : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_programDir;
    webtest::DevServer m_server;
    UrlSink m_sink;

    int floods(CWebBrowserWrapperForm &form)
    {
        return runJs(form.webPage(), "window.floodSent || 0").toInt();
    }

    // A click of the user on the page's "Schedule" button, which the page
    // counts as one of the user's own (a trusted event).
    void clickSchedule(CWebBrowserWrapperForm &form)
    {
        // The zoom the page is laid out at, read with the button's place: the
        // view's zoom factor is what was asked, not always what the page has
        // applied yet.
        const QVariantList r =
            runJs(form.webPage(), "(function(){var b=document.getElementById('reserve').getBoundingClientRect();"
                                  "return [b.left + b.width / 2, b.top + b.height / 2, window.devicePixelRatio];})()")
                .toList();
        QWidget *target = form.findChild<QWebEngineView *>()->focusProxy();
        QVERIFY(target && r.size() == 3);
        const int before = runJs(form.webPage(), "window.userClicks || 0").toInt();
        const double zoom = r.at(2).toDouble() / target->devicePixelRatioF();
        const QPoint at(int(r.at(0).toDouble() * zoom), int(r.at(1).toDouble() * zoom));
        QTest::mouseMove(target, at);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at);
        QTRY_COMPARE_WITH_TIMEOUT(runJs(form.webPage(), "window.userClicks || 0").toInt(), before + 1, 10000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_programDir.isValid());
        CUserConfigUtils::initInstance(QFile::encodeName(m_programDir.filePath("tst_web_openers")).constData());
        QVERIFY(m_server.start());
        CLoginManager *login = CLoginManager::getInstance();
        login->m_userInfo.customizedH5UrlPrefix = m_server.prefix().toStdString();
        login->m_userInfo.token = "0123456789abcdef";
        login->m_userInfo.userId = 1001;
        login->m_userInfo.sarvelVersion = std::string("7.2.0");
        login->m_loginStatus = enums::LoggedIn;
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(scheme, &m_sink, "open");
    }

    void cleanupTestCase()
    {
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    void floodWithoutAndAfterAClick()
    {
        CWebBrowserWrapperForm form(CWebBrowserWrapperForm::Conferences, vymtest::webPageModels());
        form.resize(800, 560);
        QSignalSpy shown(&form, &CWebBrowserWrapperForm::sigPageShown);
        form.show();
        QVERIFY(shown.count() > 0 || shown.wait(kLoadMs));
        QTRY_VERIFY_WITH_TIMEOUT(runJs(form.webPage(), "!!document.getElementById('reserve')").toBool(), 5000);
        CWebJsContext *bridge = form.findChild<CWebJsContext *>();
        QVERIFY(bridge);
        QVERIFY(runJs(form.webPage(), "document.getElementById('reserve').addEventListener('click', function(e) {"
                                      " if (e.isTrusted) window.userClicks = (window.userClicks || 0) + 1; }); true;")
                    .toBool());

        // No user action: nothing opens.
        QVERIFY(runJs(form.webPage(), kFlood).toBool());
        QTRY_COMPARE_WITH_TIMEOUT(floods(form), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(bridge->droppedOpenerCalls(), 500, 10000);
        QCOMPARE(m_sink.opened.size(), 0);

        // The user clicks "Schedule": the browser opens once.
        clickSchedule(form);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(m_sink.opened.size(), 1, 10000);
        QVERIFY(m_sink.opened.first().fragment().startsWith("/schedule"));

        // The flood right after the click: dropped, the click was used.
        QVERIFY(runJs(form.webPage(), kFlood).toBool());
        QTRY_COMPARE_WITH_TIMEOUT(floods(form), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(bridge->droppedOpenerCalls(), 1000, 10000);
        QCOMPARE(m_sink.opened.size(), 1);

        // A click once the program's second has passed opens again.
        QTest::qWait(CWebJsContext::kOpenerIntervalMs + 50);
        clickSchedule(form);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(m_sink.opened.size(), 2, 10000);
    }
};

int main(int argc, char *argv[])
{
    webtest::prepareWebEngine();
    QApplication app(argc, argv);
    TstWebOpeners test;
    QTEST_SET_MAIN_SOURCE_PATH
    return webtest::runTests(app, &test, argc, argv);
}

#include "tst_web_openers.moc"
