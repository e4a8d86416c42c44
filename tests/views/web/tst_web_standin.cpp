// Without the web engine module (a broken installation) the stand-in answers:
// every page says it did not load and offers no reload, the home window around
// its pages keeps working at every scale, the whiteboard window draws on the
// native board, and WeChat sign-in says why it cannot open.

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include "engine/kxsdkmanager.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "homeactionsfortests.h"
#include "meetingfortests.h"
#include "signinmodel.h"
#include "testsupport.h"
#include "webpagemodels.h"
#include "views/common/alertdlg.h"
#include "views/home/homedlg.h"
#include "views/login/forms/logininfoform.h"
#include "views/web/webbrowserloadfailedform.h"
#include "views/web/webmodule.h"
#include "views/web/webpageunavailable.h"
#include "views/whiteboard/native/whiteboardinteractivewidget.h"
#include "views/whiteboard/window/whiteboarddlg.h"

using namespace kx_app::views;
using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CCallController;
using kx_app::models::CKXSdkManager;
using kx_app::models::CLoginManager;
namespace enums = kx_app::models::enums;

namespace {

class ScaledHome : public CHomeDlg
{
public:
    ScaledHome() : CHomeDlg(nullptr, vymtest::signInModel(), kx_app::models::CCallController::getInstance(), CKXSdkManager::m_pInstance, vymtest::homeActions()) {}
    void setScaleForTest(double s)
    {
        m_scale = s;
        onScreenChanged();
    }
};

// The failed-load text is shown whole and centred in the page.
void checkFailedLayer(CWebPageForm *page)
{
    auto *standIn = qobject_cast<CWebPageUnavailable *>(page);
    QVERIFY(standIn);
    QCOMPARE(standIn->viewState(), CWebPageForm::Failed);
    CWebBrowserLoadFailedForm *layer = standIn->failedLayer();
    QCOMPARE(layer->geometry(), standIn->rect());
    QVERIFY(layer->isVisibleTo(standIn));
    QVERIFY(!layer->reloadButton()->isVisibleTo(standIn));
    QLabel *text = layer->textLabel();
    QCOMPARE(text->text(), QString("Failed to load, please check your network."));
    QVERIFY2(text->fontMetrics().horizontalAdvance(text->text()) <= text->contentsRect().width(),
             qPrintable(QString("text %1 px in %2 px")
                            .arg(text->fontMetrics().horizontalAdvance(text->text()))
                            .arg(text->contentsRect().width())));
}

} // namespace

class TestWebStandIn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        CUserConfigUtils::initInstance(QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
        CLoginManager *login = CLoginManager::getInstance();
        login->m_userInfo.token = "0123456789abcdef";
        login->m_userInfo.userId = 1001;
        login->m_userInfo.featureSupport.contactWebPage = true;
        login->m_loginStatus = enums::LoggedIn;
        login->m_qstrDisplayName = "Eve";
    }

    void everyPageSaysItFailed_data()
    {
        QTest::addColumn<int>("type");
        for (int type : {CWebPageForm::Conferences, CWebPageForm::ConfControl, CWebPageForm::Contacts,
                         CWebPageForm::Voting, CWebPageForm::Invite, CWebPageForm::SubConf})
            QTest::addRow("type %d", type) << type;
    }

    void everyPageSaysItFailed()
    {
        QFETCH(int, type);
        std::unique_ptr<CWebPageForm> page(CWebPageForm::create(type, vymtest::webPageModels()));
        QCOMPARE(page->urlType(), type);
        QVERIFY(!page->hasPage());
        QVERIFY(!page->webPage());
        // What the windows ask of a page is answered without a page behind it.
        page->loadStart();
        page->createNewPage();
        page->refresh();
        page->stopWeb();
        page->resize(700, 500);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        checkFailedLayer(page.get());
        CWebPageForm::clearWebDiskCache(vymtest::signInModel());
    }

    void homeWindowKeepsWorking_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.2") << 1.2;
        QTest::newRow("1.5") << 1.5;
    }

    void homeWindowKeepsWorking()
    {
        QFETCH(double, scale);
        ScaledHome home;
        home.setScaleForTest(scale);
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));
        QCOMPARE(home.stackedWidget()->currentWidget(), static_cast<QWidget *>(home.confListPage()));
        checkFailedLayer(home.confListPage());
        QVERIFY(!vymtest::saveScreenshot(&home, QString("web_standin_home_%1").arg(scale)).isEmpty());
    }

    void whiteboardFallsBackToTheNativeBoard()
    {
        auto *call = CCallController::getInstance();
        call->setContentModes(0, 0); // the server's board wanted, which needs the module
        WhiteBoardDlg dlg(call, vymtest::meetingModel());
        dlg.createBoard(true);
        QVERIFY(qobject_cast<WhiteBoardInteractiveWidget *>(dlg.board()));
    }

    // A vote whose ID is refused shows its own picture, not the one of a
    // network failure beside a text that is not about the network.
    void refusedVoteHasItsOwnPicture_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("scale 1") << 1.0;
        QTest::newRow("scale 1.8") << 1.8;
    }
    void refusedVoteHasItsOwnPicture()
    {
        QFETCH(double, scale);
        CWebBrowserLoadFailedForm form;
        form.updateScale(scale);
        form.show();
        auto picture = [&form] { return form.pictureLabel()->grab().toImage(); };
        const QImage network = picture();
        form.setVoteIdRefused(true);
        const QImage refused = picture();
        QCOMPARE(refused.size(), network.size());
        QVERIFY2(refused != network, "the refused vote shows the network-failure picture");
        QVERIFY(!form.reloadButton()->isVisible());
        QVERIFY(refused.save(vymtest::screenshotDir() + QString("/web_vote_refused_%1.png").arg(scale)));
        form.setVoteIdRefused(false);
        QCOMPARE(picture(), network);
        QVERIFY(form.reloadButton()->isVisible());
    }

    void wechatSignInSaysWhy()
    {
        CLoginInfoForm form(vymtest::signInModel(), CKXSdkManager::m_pInstance);
        form.show();
        QString shown;
        QTimer answer;
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<AlertDlg *>(w); box && box->isVisible() && shown.isEmpty()) {
                    shown = box->form()->m_alertContent->text();
                    vymtest::saveScreenshot(box, "web_standin_wechat");
                    box->done(QDialog::Accepted);
                }
        });
        answer.start();
        QVERIFY(QMetaObject::invokeMethod(&form, "slotOnBtnWechatClicked", Q_ARG(Qt::MouseButton, Qt::LeftButton)));
        QCOMPARE(shown, QString("Failed to load, please check your network."));
        QCOMPARE(vymtest::signInModel()->getLoginStatus(), enums::LoggedIn);
    }
};

int main(int argc, char *argv[])
{
    // The module is linked into test programs and installs itself before main;
    // put the stand-in in its place, as when the program cannot open it.
    webmodule::install(&webmodule::standIn());
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestWebStandIn test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_standin.moc"
