// Texts fit and sizes follow the scale in the home window on each of its
// pages (meeting list and contacts from the development server's pages, and
// settings), in English and Chinese at scales 1, 1.2 and 1.5 (fitharness.h).

#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include "../web/webfixture.h"
#include "custom_controls/homemenulist.h"
#include "fitharness.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "views/home/homedlg.h"
#include "views/webengine/webbrowserwrapperform.h"
#include "homeactionsfortests.h"
#include "signinmodel.h"

using namespace kx_app::views;
using fittest::State;
using fittest::WindowCase;
using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CLoginManager;
namespace enums = kx_app::models::enums;

namespace {

class ScaledHome : public CHomeDlg
{
public:
    ScaledHome() : CHomeDlg(nullptr, vymtest::signInModel(), kx_app::models::CCallController::getInstance(), kx_app::models::CKXSdkManager::m_pInstance, vymtest::homeActions()) {}
    void force(double s)
    {
        m_scale = s;
        onScreenChanged();
    }
};

// Selects a page the way a user does: a click on its menu row.
State page(const char *name, int row)
{
    return {name, [row](QWidget *w) {
                auto *home = static_cast<CHomeDlg *>(w);
                const QRect r = home->menuView()->visualRect(home->menuView()->model()->index(row, 0));
                QTest::mouseClick(home->menuView()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
                QTest::qWait(300);
            }};
}

WindowCase homeCase()
{
    WindowCase c{"home", [](double s) {
                     auto *home = new ScaledHome;
                     QSignalSpy shown(home->confListPage(), &CWebBrowserWrapperForm::sigPageShown);
                     home->show();
                     (void)QTest::qWaitForWindowExposed(home, 20000);
                     if (shown.isEmpty())
                         (void)shown.wait(30000);
                     home->force(s);
                     return static_cast<QWidget *>(home);
                 }};
    c.states = {page("meetings", 0), page("contacts", 1), page("settings", 2)};
    // A page still loading (a slow machine) shows "Trying to load..." with its
    // dots as translated.
    c.options.dotsAsWritten = {QStringLiteral("label_text")};
    return c;
}

} // namespace

class TstFitHome : public QObject
{
    Q_OBJECT
    webtest::DevServer m_server;

private slots:
    void initTestCase()
    {
        CUserConfigUtils::initInstance(QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
        QVERIFY(m_server.start());
        CLoginManager *login = CLoginManager::getInstance();
        login->m_userInfo.customizedH5UrlPrefix = m_server.prefix().toStdString();
        login->m_userInfo.token = "0123456789abcdef";
        login->m_userInfo.userId = 1001;
        login->m_userInfo.sarvelVersion = "7.2.0";
        login->m_userInfo.featureSupport.contactWebPage = true;
        login->m_loginStatus = enums::LoggedIn;
        login->m_qstrDisplayName = "Eve";
    }

    void fits()
    {
        const QStringList problems = fittest::checkWindow(homeCase());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }
};

int main(int argc, char *argv[])
{
    webtest::prepareWebEngine();
    QApplication app(argc, argv);
    TstFitHome test;
    QTEST_SET_MAIN_SOURCE_PATH
    return webtest::runTests(app, &test, argc, argv);
}

#include "tst_fit_home.moc"
