// The web board against the development server's whiteboard page, in the real
// web engine (one page process): page address, start for the sender only and
// once, tool scripts, and a screenshot with strokes.
#include <QJsonDocument>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include "../web/webfixture.h"
#include "meetingfortests.h"
#include "webpagemodels.h"
#include "models/callcontroller.h"
#include "testsupport.h"
#include "views/webengine/whiteboardwebwidget.h"
#include "views/whiteboard/window/whiteboarddlg.h"
#include "views/webengine/webwhiteboardjscontext.h"
#include "wbfixture.h"

using namespace kx_app::views;

namespace {
QStringList calls(WhiteBoardWebWidget &w)
{
    const QString json =
        webtest::runJs(w.webView()->page(), "JSON.stringify(window.recordedCalls || [])").toString();
    return QJsonDocument::fromJson(json.toUtf8()).toVariant().toStringList();
}
} // namespace

class TestWbWeb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void senderStartsOnce();
    void receiverNeverStarts();
    void penSettingsWaitForThePage_data();
    void penSettingsWaitForThePage();
    void releasedPageDoesNotLoad();
    void tokenExpiredReachesTheSignInModel();
    void backgroundUpload();
    void screenshots_data();
    void screenshots();

private:
    webtest::DevServer m_server;
};

void TestWbWeb::initTestCase()
{
    wbtest::initUserConfig();
    QVERIFY(m_server.start());
    auto *call = kx_app::models::CCallController::getInstance();
    call->m_qstrWhiteBoardServer = m_server.base();
    call->m_acsJsonWebToken = "acs-token&x=1";
}

void TestWbWeb::senderStartsOnce()
{
    WhiteBoardWebWidget w(vymtest::webPageModels());
    w.resize(800, 500);
    w.setIsSendWhiteBoard(true);
    w.show();
    // The program's first page also starts the web engine's processes: on a
    // loaded machine that alone has taken more than 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(w.isBoardConnected(), 60000);
    QCOMPARE(w.webView()->page()->url().path(), QString("/acs/index.html"));
    QCOMPARE(webtest::runJs(w.webView()->page(), "new URLSearchParams(location.search).get('jwt')").toString(),
             QString("acs-token&x=1"));
    QTRY_COMPARE_WITH_TIMEOUT(calls(w), (QStringList{"clearProject()", "startBoard()"}), 10000);
    // The page reporting the connection again does not start it again.
    w.bridge()->boardConnected();
    w.didChangeNitePenColor(255, 133, 23);
    w.didChangePencilLineWight(3);
    w.didChangeNitePenLineWight(3);
    w.didChangeCircle();
    QTRY_COMPARE_WITH_TIMEOUT(calls(w),
                              (QStringList{"clearProject()", "startBoard()",
                                           "changeColor(\"{\\\"r\\\":255,\\\"g\\\":133,\\\"b\\\":23,\\\"a\\\":1}\")",
                                           "lineWight(3)", "lineWight(3)"}),
                              10000);
}

void TestWbWeb::receiverNeverStarts()
{
    WhiteBoardWebWidget w(vymtest::webPageModels());
    w.resize(600, 400);
    w.setIsSendWhiteBoard(false);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.isBoardConnected(), 60000);
    w.didUsePencil();
    QTRY_COMPARE_WITH_TIMEOUT(calls(w), QStringList{"pencil(\"pencil\")"}, 10000);
}

void TestWbWeb::penSettingsWaitForThePage_data()
{
    QTest::addColumn<bool>("sending");
    QTest::addColumn<QStringList>("firstCalls");
    QTest::newRow("sender") << true << QStringList{"clearProject()", "startBoard()"};
    QTest::newRow("receiver") << false << QStringList{};
}

// The window chooses the pen right after making the board, before the page has
// its functions: those settings reach the page once it reports the board
// connected, the latest of each kind, and none before.
void TestWbWeb::penSettingsWaitForThePage()
{
    QFETCH(bool, sending);
    QFETCH(QStringList, firstCalls);
    WhiteBoardWebWidget w(vymtest::webPageModels());
    w.resize(600, 400);
    w.setIsSendWhiteBoard(sending);
    w.didUsePencil();
    w.didChangePencilLineWight(1);
    w.didChangeNitePenColor(255, 133, 23);
    w.didUseNitePen();
    w.didChangeNitePenLineWight(2);
    QVERIFY(w.scriptsRun().isEmpty());
    w.show();
    QVERIFY(w.scriptsRun().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(w.isBoardConnected(), 60000);
    const QStringList pen{"changeColor(\"{\\\"r\\\":255,\\\"g\\\":133,\\\"b\\\":23,\\\"a\\\":1}\")",
                          "pencil(\"nitePen\")", "lineWight(2)"};
    QTRY_COMPARE_WITH_TIMEOUT(calls(w), firstCalls + pen, 10000);
    // Once connected a setting goes at once, and nothing held is sent twice.
    w.bridge()->boardConnected();
    w.didUseEraser();
    QTRY_COMPARE_WITH_TIMEOUT(calls(w), firstCalls + pen + QStringList{"eraser()"}, 10000);
}

// The page's expired token goes to the sign-in model the board was handed.
void TestWbWeb::tokenExpiredReachesTheSignInModel()
{
    WhiteBoardWebWidget w(vymtest::webPageModels());
    w.releaseCurrentPage();
    kx_app::models::CLoginManager *login = vymtest::signInModel();
    const auto status = login->m_loginStatus;
    login->m_loginStatus = kx_app::models::enums::NotLogin;
    QTest::ignoreMessage(QtInfoMsg, "Can't update login token for not login.");
    w.bridge()->tokenExpired();
    login->m_loginStatus = status;
}

void TestWbWeb::releasedPageDoesNotLoad()
{
    WhiteBoardWebWidget w(vymtest::webPageModels());
    w.releaseCurrentPage();
    QVERIFY(!w.hasPage());
    QTest::ignoreMessage(QtWarningMsg, "m_pWebChannel is null and can not load url");
    w.show();
    w.didClearUp(); // no page: nothing happens
}

void TestWbWeb::backgroundUpload()
{
    auto *call = kx_app::models::CCallController::getInstance();
    call->setContentModes(0, 0); // no native board: the window makes the web board
    QTemporaryDir dir;
    const QString path = dir.filePath("bg.png");
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(QColor(40, 120, 200));
    QVERIFY(img.save(path));
    WhiteBoardDlg::setAlertHook([](QWidget *, const QString &, const QString &) {});
    WhiteBoardDlg::setFileChooser([path](QWidget *) { return path; });
    WhiteBoardDlg dlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    dlg.createBoard(true);
    dlg.updateWebPage();
    dlg.setIsNewWindow(true, nullptr);
    dlg.isSendWhiteBoard(true);
    dlg.show();
    auto *web = qobject_cast<WhiteBoardWebWidget *>(dlg.board());
    QVERIFY(web);
    QTRY_VERIFY_WITH_TIMEOUT(web->isBoardConnected(), 60000);
    QSignalSpy done(&dlg, &WhiteBoardDlg::sigBackgroundUploadDone);
    const int before = m_server.count("/acs/upload");
    dlg.slotClickedSelect();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 10000);
    QCOMPARE(done.at(0).at(0).toBool(), true);
    QCOMPARE(m_server.count("/acs/upload"), before + 1);
    QTRY_VERIFY_WITH_TIMEOUT(calls(*web).contains("changeBackground(\"img\")"), 10000);

    // Without a token the server answers 401 and the background stays.
    const QString token = call->m_acsJsonWebToken;
    call->m_acsJsonWebToken.clear();
    dlg.slotClickedSelect();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 10000);
    QCOMPARE(done.at(1).at(0).toBool(), false);
    QCOMPARE(done.at(1).at(1).toString(), QString("401"));
    call->m_acsJsonWebToken = token;
    QCOMPARE(calls(*web).count("changeBackground(\"img\")"), 1);
}

void TestWbWeb::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
}

void TestWbWeb::screenshots()
{
    QFETCH(double, scale);
    WhiteBoardWebWidget w(vymtest::webPageModels());
    w.resize(int(800 * scale), int(500 * scale));
    w.setIsSendWhiteBoard(true);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.isBoardConnected(), 60000);
    w.didChangeNitePenColor(0, 0, 255);
    w.didChangePencilLineWight(2);
    webtest::runJs(w.webView()->page(),
                   "window.addStroke([[60,200],[160,120],[260,220],[360,140],[460,240]]);"
                   "window.changeColor('{\"r\":255,\"g\":0,\"b\":0,\"a\":1}'); window.lineWight(4);"
                   "window.addStroke([[100,380],[300,300],[500,400],[700,320]]); true");
    QTest::qWait(500);
    QCOMPARE(w.size(), QSize(int(800 * scale), int(500 * scale)));
    // The page is composited by the web engine: take the pixels from the X server.
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(w.winId());
    const QString suffix = scale > 1 ? "_1.5" : "_1";
    QVERIFY(shot.save(vymtest::screenshotDir() + "/whiteboard_web" + suffix + ".png"));
}

int main(int argc, char *argv[])
{
    webtest::prepareWebEngine();
    QApplication app(argc, argv);
    TestWbWeb t;
    QTEST_SET_MAIN_SOURCE_PATH
    return webtest::runTests(app, &t, argc, argv);
}
#include "tst_wb_web.moc"
