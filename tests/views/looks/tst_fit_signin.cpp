// Texts fit and sizes follow the scale in the sign-in window (every page), the
// profile panel, the avatar dialog and the start and join dialogs, in English
// and Chinese at scales 1, 1.2 and 1.5 (see fitharness.h), with the real
// sign-in model over the simulated engine.

#include <QDir>
#include <QFile>
#include <QtTest>

#include "../home/recordingactions.h"
#include "engine/kxsdkmanager.h"
#include "fitharness.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "signinmodel.h"
#include "views/common/alertdlg.h"
#include "views/home/dialogs/initiateconfdlg.h"
#include "views/home/dialogs/joinconfdlg.h"
#include "views/home/myinfodlg.h"
#include "views/home/profile/myheadpicdlg.h"
#include "views/login/forms/changepassworddlg.h"
#include "views/login/forms/logininfoform.h"
#include "views/login/forms/loginoptionsform.h"
#include "views/login/forms/logintwofactorauthenticationform.h"
#include "views/login/logindlg.h"
#include "views/main/maindlgmanager.h"
#include "processcoordinator.h"

using namespace kx_app::views;
using fittest::State;
using fittest::WindowCase;
using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CLoginManager;
namespace enums = kx_app::models::enums;

namespace {

// Written to talveskrc in initTestCase() as the simulated engine's set-up, with a single account.
const char *const kWorld = R"(
[server]
latency_ms = 20
[account.demo]
password = Demo@2024
display_name = Demo User
)";

CLoginManager *model() { return CLoginManager::getInstance(); }

QRect screenFor(double scale) { return QRect(0, 0, int(1600 * scale), int(900 * scale)); }

// Puts any window class on such a screen without a subclass for each. W must have a virtual, const
// availableScreenGeometry(), or the override below does not compile.
template <class W>
class AtScale : public W
{
public:
    // The arguments after the scale go on to W's constructor unchanged. W is built before m_avail,
    // so the scaled screen is not available to code that runs inside W's constructor.
    template <class... Args>
    explicit AtScale(double scale, Args &&...args) : W(std::forward<Args>(args)...), m_avail(screenFor(scale))
    {
    }

protected:
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    QRect m_avail;
};

// Not an AtScale, because this dialog also needs its startup delay set before anyone shows it.
class ScaledLoginDlg : public CLoginDlg
{
public:
    explicit ScaledLoginDlg(double scale)
        : CLoginDlg(nullptr, vymtest::signInModel(), kx_app::models::CCallController::getInstance(),
                    kx_app::models::CKXSdkManager::m_pInstance),
          m_avail(screenFor(scale))
    {
        setStartupDelayMs(-1);
    }

protected:
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    QRect m_avail;
};

// Fills the text fields and switches on three features, so the windows have something to show in
// each. initTestCase() gives the same user to the login model and to m_actions, which keeps the
// two in agreement.
kx::engine::KXUserInfo sampleUser()
{
    kx::engine::KXUserInfo u;
    u.username = "eve";
    u.displayName = "Eve Example";
    u.org = "Vymora Research";
    u.dept = "Platform";
    u.extraUserText = "Engineer";
    u.cellphone = "13800000000";
    u.email = "eve@example.test";
    u.telephone = "010-1234";
    u.featureSupport.passwordChangeEnabled = true;
    u.featureSupport.sitenameIsChangeable = true;
    u.featureSupport.visitSelfServicePortal = true;
    return u;
}

// Makes a state that moves the sign-in dialog to a page by calling its progress handler directly,
// so no real sign-in has to take place. The cast requires a window opened by the "signin" case.
State page(const char *name, enums::LoginProgress progress)
{
    return {name, [progress](QWidget *w) {
                auto *dlg = static_cast<CLoginDlg *>(w);
                dlg->onLoginProgressChanged(progress);
                // The private and the public options are both shown by optionsForm(), so the form
                // must also be told which of the two it stands for.
                if (progress == enums::EnterpriseOptions || progress == enums::CloudOptions)
                    dlg->optionsForm()->updateShowPic(progress);
            }};
}

// Builds the list of windows; the openers run later, one window at a time. "signin" has a state
// for each page, while the other entries only open a dialog. The list is built again for every row
// of fits(), which is cheap since no widget is created here.
std::vector<WindowCase> cases()
{
    std::vector<WindowCase> c;
    WindowCase signIn{"signin", [](double s) {
                          auto *w = new ScaledLoginDlg(s);
                          // Two masked numbers, separated by a comma, are filled in by hand
                          // because no server reply delivers them in this test.
                          w->smsForm()->setMobileNumbers("139****5678,138****1111");
                          w->show();
                          return static_cast<QWidget *>(w);
                      }};
    signIn.states = {
        page("type", enums::SelectServiceType),
        page("options_private", enums::EnterpriseOptions),
        page("options_public", enums::CloudOptions),
        page("account", enums::EnterpriseLogin),
        {"account_code",
         [](QWidget *w) {
             auto *dlg = static_cast<CLoginDlg *>(w);
             // The account page has two inner pages, which the title button switches between.
             // Going to the account page first makes this state independent of the page shown
             // before.
             dlg->onLoginProgressChanged(enums::EnterpriseLogin);
             // Switches only when inner page 0 is showing; an unconditional click would turn back
             // a dialog that is already on the code page.
             if (dlg->infoForm()->getCurrentPageIndex() == 0)
                 dlg->slotOnBtnTitleClicked();
         }},
        {"account_password",
         [](QWidget *w) {
             // Does not select the account page itself, so it relies on the dialog being there
             // already, as "account_code" leaves it. Keep the two states in this order.
             auto *dlg = static_cast<CLoginDlg *>(w);
             // The reverse of the check above: the title is clicked only to get back to inner page
             // 0.
             if (dlg->infoForm()->getCurrentPageIndex() != 0)
                 dlg->slotOnBtnTitleClicked();
         }},
        page("join", enums::EnterpriseJoinConf),
        page("sso", enums::EnterpriseSsoLogin),
        page("server_settings", enums::AdvancedSettings),
        page("wechat_binding", enums::WechatBind),
        page("sms_second_factor", enums::EnterpriseTwoFactorAuth),
        page("password_change", enums::EnterpriseChangePassword),
        page("picture_second_factor", enums::EnterpriseGraphicAuth),
    };
    // Added only after its states are filled in, because push_back() stores a copy and later
    // changes to signIn would be lost.
    c.push_back(signIn);
    c.push_back({"profile", [](double s) {
                     auto *w = new AtScale<CMyInfoDlg>(s, vymtest::signInModel(), vymtest::homeActions());
                     w->show();
                     return static_cast<QWidget *>(w);
                 }});
    c.push_back({"avatar", [](double s) {
                     auto *w = new AtScale<CMyHeadpicDlg>(s, vymtest::signInModel(), vymtest::homeActions());
                     w->show();
                     return static_cast<QWidget *>(w);
                 }});
    c.push_back({"start_meeting", [](double s) {
                     auto *w = new AtScale<CInitiateConfDlg>(s, vymtest::signInModel(), vymtest::homeActions());
                     w->show();
                     return static_cast<QWidget *>(w);
                 }});
    c.push_back({"join_meeting", [](double s) {
                     auto *w = new AtScale<CJoinConfDlg>(s, vymtest::signInModel(), vymtest::homeActions(), QString(), QString());
                     w->show();
                     return static_cast<QWidget *>(w);
                 }});
    c.push_back({"update_password", [](double s) {
                     auto *w = new AtScale<CChangePassWordDlg>(s, vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance);
                     w->show();
                     return static_cast<QWidget *>(w);
                 }});
    return c;
}

} // namespace

class TstFitSignIn : public QObject
{
    Q_OBJECT
    RecordingActions m_actions;

private slots:
    void initTestCase()
    {
        // Start from an empty profile, so that nothing saved by an earlier run affects the pages.
        const QString appData = qEnvironmentVariable("appdata");
        // Guards the recursive delete on the next line. If the variable is unset or points outside
        // the test folder, the check fails and returns before anything is removed.
        QVERIFY(appData.startsWith(vymtest::testRoot()));
        QDir(appData).removeRecursively();
        // A deployment that shows every optional entry of the sign-in pages.
        const QString program = vymtest::testRoot() + "/fit-signin-program";
        QDir().mkpath(program);
        QFile app(program + "/app-config.ini");
        QVERIFY(app.open(QIODevice::WriteOnly | QIODevice::Truncate));
        app.write("[Config]\nEnableMessage4Login=true\nEnableWeChat4Login=true\nEnableLinkdood4Login=true\n");
        // The file must be complete on disk before initInstance() is given the program path in the
        // same folder.
        app.close();
        CUserConfigUtils::initInstance(QFile::encodeName(program + "/TalveskVym").constData());
        // The user configuration path is asked for only after initInstance(), and its folder must
        // exist before the file in it can be opened.
        QDir().mkpath(CUserConfigUtils::getUserConfigPath());
        QFile world(CUserConfigUtils::getUserConfigPath() + "/talveskrc");
        QVERIFY(world.open(QIODevice::WriteOnly));
        world.write(kWorld);
        // The engine's set-up is finished here, before the coordinator and the login dialog are
        // created below.
        world.close();
        vymtest::processCoordinator();
        CMainDlgManager::getLoginDlg()->setStartupDelayMs(-1);
        // Sets the signed-in user directly in the model, so the profile and meeting dialogs have
        // user data without a sign-in.
        model()->m_userInfo = sampleUser();
        m_actions.haveUserInfo = true;
        m_actions.userInfo = sampleUser();
    }

    void fits_data() { fittest::addCaseRows(cases()); }
    void fits() { fittest::verifyCaseOfRow(cases()); }
};

QTEST_MAIN(TstFitSignIn)
#include "tst_fit_signin.moc"
