// The sign-in window with the real sign-in model over the simulated engine:
// the page flow and headers, server settings, account sign-in, SMS and
// picture second factors, the forced password change, single sign-on,
// anonymous-join checks and WeChat binding; screenshots of every page at
// scale 1 and 1.5.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "../../engine/enginefixture.h"
#include "app/linguist.h"
#include "custom_controls/clearline.h"
#include "custom_controls/clickedlabel.h"
#include "custom_controls/hovercheckbox.h"
#include "custom_controls/verificationcodelineedit.h"
#include "custom_controls/waitingbutton.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "signinmodel.h"
#include "testsupport.h"
#include "views/common/alertdlg.h"
#include "views/common/clickedtitlebuttonlabel.h"
#include "views/login/forms/changepassworddlg.h"
#include "views/home/dialogs/joinconfcombo.h"
#include "views/login/forms/loginadvancedsettingform.h"
#include "views/login/forms/loginchangepasswordform.h"
#include "views/login/forms/logininfoform.h"
#include "views/login/forms/loginjoinconfform.h"
#include "views/login/forms/loginoptionsform.h"
#include "views/login/forms/loginssoform.h"
#include "views/login/forms/logintwofactorauthenticationform.h"
#include "views/login/forms/logintwofactorgraphicauthenticationform.h"
#include "views/login/forms/logintypeform.h"
#include "views/login/forms/loginwechatbindform.h"
#include "views/login/logindlg.h"
#include "views/login/loginlogo.h"
#include "views/login/safesecretpromptdlg.h"
#include "views/main/maindlgmanager.h"
#include "processcoordinator.h"
#include "program/programroot.h"

using namespace kx_app::views;
using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CCallController;
using kx_app::models::CLoginManager;
namespace enums = kx_app::models::enums;

namespace {

// Drives the shared sign-in window and model through sign-in, second factors, password change,
// joining and binding, and checks page, header, model status, stored settings and recorded engine
// operations after each step. This text is written to disk by initTestCase before the window is
// first shown; its accounts, policy and meeting are what the tests type and expect. The model, the
// window and the stored settings outlive a single test, so what one test stores is found by the
// next. Message boxes block the step that opens them, so a timer set up beforehand answers them.
// Layout tests build extra windows with a screen size of their own and call their slots directly.
const char *const kWorld = R"(
[server]
latency_ms = 20
[account.demo]
password = Demo@2024
display_name = Demo User
[account.sms]
password = Sms@2024a
mobile = 13912345678,13800001111
two_factor_code = 246810
[account.pic]
password = Pic@2024a
second_factor = graphic
two_factor_code = 7319
[account.soon]
password = Soon@2024a
password_days_left = 5
[account.expired]
password = Old@2024a
password_days_left = 0
[policy]
min_length = 8
max_length = 16
require_uppercase = false
require_lowercase = true
require_digit = true
require_special = false
[meeting.1000001]
sites = 2
)";

// Typed with blanks around it in serverSettings and expected back without them, so it must not
// itself begin or end with a blank.
const char *const kServer = "login.example";

CLoginManager *model() { return CLoginManager::getInstance(); }
CLoginDlg *window() { return CMainDlgManager::getLoginDlg(); }
// The program's composition root carries out the window's deferred start-up.
kx_app::program::CProgramRoot *root()
{
    // Built at the first call and not deleted here, so it stays usable until the process ends.
    static auto *r = new kx_app::program::CProgramRoot;
    return r;
}

// Answers the next message box by the button with this text; returns its text.
class AlertAnswer : public QObject
{
public:
    // Create this before the step that opens the box: the box holds its caller in a nested event
    // loop, and only a timer already running can fire inside it. When the box comes later, from an
    // engine answer, the object must stay in scope until text() is filled, since its end also ends
    // the polling.
    explicit AlertAnswer(const QString &button) : m_button(button)
    {
        // Short enough that a box is answered soon after it opens, so the waiting checks around it
        // do not run out.
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // No modal window yet, or one of another type, leaves the timer running for another
            // look 20 ms later.
            auto *alert = qobject_cast<AlertDlg *>(QApplication::activeModalWidget());
            if (!alert)
                return;
            // The text is taken before the button is looked for. With no button of the wanted text
            // the box stays open and the timer goes on, yet text() already tells what was shown.
            m_text = alert->form()->m_alertContent->text();
            for (QPushButton *b : alert->findChildren<QPushButton *>())
                if (b->isVisible() && b->text() == m_button) {
                    // Stopped before the click, because the click may run further code with its
                    // own event loop. One object therefore answers one box; a second box needs a
                    // second object.
                    m_timer.stop();
                    b->click();
                    // The click may close the box, so the walk over its buttons ends here.
                    return;
                }
        });
        m_timer.start();
    }
    // Empty until a box has been seen, which is why tests wait for it to become non-empty.
    QString text() const { return m_text; }

private:
    QString m_button;
    QString m_text;
    QTimer m_timer;
};

// A sign-in window on a screen of the given scale (1600 x 900 at scale 1).
class ScaledLoginDlg : public CLoginDlg
{
public:
    // The start-up delay of -1 leaves the deferred start-up to the test, which calls
    // slotOnTimerDelayHandle4WinShow itself or does without it. The pages not yet shown or asked
    // for thus stay unbuilt, and tests can count them.
    explicit ScaledLoginDlg(double scale)
        : CLoginDlg(nullptr, vymtest::signInModel(), kx_app::models::CCallController::getInstance(),
                    kx_app::models::CKXSdkManager::m_pInstance), m_scale(scale)
    {
        setStartupDelayMs(-1);
    }

protected:
    QRect availableScreenGeometry() const override
    {
        // The window derives its scale from this area: 1.5 gives 2400 x 1350, and the window then
        // reports a scale of 1.5 whatever the real screen is.
        return QRect(0, 0, int(1600 * m_scale), int(900 * m_scale));
    }

private:
    double m_scale;
};

// Counts the window's re-scaling passes; its available area can be changed to
// stand for a move onto a screen of another size.
class CountingLoginDlg : public CLoginDlg
{
public:
    CountingLoginDlg() : CLoginDlg(nullptr, vymtest::signInModel(), kx_app::models::CCallController::getInstance(),
                    kx_app::models::CKXSdkManager::m_pInstance)
    {
        setStartupDelayMs(-1);
    }
    // Counts first and then runs the real pass, so the window behaves as usual while it is
    // counted.
    void onScreenChanged() override
    {
        ++passes;
        CLoginDlg::onScreenChanged();
    }
    int passes = 0;
    QRect area{0, 0, 1600, 900};

protected:
    // Read afresh at each call, so a test changes area and then moves the window to have the new
    // size noticed.
    QRect availableScreenGeometry() const override { return area; }
};

// Brings the shared model back to a known state. Tests call it first because the previous one may
// have ended signed in, failed or halfway.
void signOut()
{
    if (model()->getLoginStatus() == enums::LoggedIn || model()->getLoginStatus() == enums::LoggingIn)
        model()->logout();
    // Set in any case, since a status such as LoginFailed does not go through logout and would
    // otherwise be found by the next test.
    model()->setLoginStatus(enums::NotLogin);
    // Runs the event loop for a moment, so that events queued by the sign-out are handled before
    // the test types or clicks.
    QTest::qWait(50);
}

} // namespace

// Qt Test runs initTestCase first and then the other slots in the order they are declared, and
// that order matters here. The password of "demo" is changed by voluntaryPasswordChange and used
// in its new form by wechatBinding, and the address stored by serverSettings stays stored for the
// sign-ins after it. A slot ending in _data supplies the rows for the slot of the same name.
// Moving or inserting a test means checking what it finds stored and what it leaves behind.
class TestLoginWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageFlowAndHeaders_data();
    void pageFlowAndHeaders();
    void navigationByButtons();
    void serverSettings();
    void accountSignIn();
    void smsCountdown();
    void smsSecondFactor();
    void pictureSecondFactor();
    void forcedPasswordChange();
    void voluntaryPasswordChange();
    void expiryNotice();
    void singleSignOnDomain();
    void anonymousJoinChecks();
    void audioJoinThenVideoJoin();
    void wechatBinding();
    void languageSwitch();
    void optionsTitleFollowsLanguage_data();
    void optionsTitleFollowsLanguage();
    void logoSpacedAndCentred_data();
    void logoSpacedAndCentred();
    void linkdoodFailurePrompt();
    void screenshots_data();
    void screenshots();
    void restyledOnlyForNewArea();
    void pagesBuiltAndRestyledAfterFirstPicture();
    void pageBuiltLaterMatchesPageBuiltFirst();
};

// Sets up a fresh settings folder, the simulated world and the window. The steps depend on each
// other: the settings object gives the path the world file goes to, and the file is closed before
// the coordinator and the window are started.
void TestLoginWindow::initTestCase()
{
    const QString appData = qEnvironmentVariable("appdata");
    // A failed QVERIFY returns from the function, so the recursive delete below is reached only
    // when the folder lies under the test root. Keep the two in this order.
    QVERIFY(appData.startsWith(vymtest::testRoot()));
    QDir(appData).removeRecursively();
    CUserConfigUtils::initInstance(QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
    // The folder was removed just above, and opening the file would fail without it.
    QDir().mkpath(CUserConfigUtils::getUserConfigPath());
    QFile world(CUserConfigUtils::getUserConfigPath() + "/talveskrc");
    QVERIFY(world.open(QIODevice::WriteOnly));
    world.write(kWorld);
    // Closing flushes the text to disk before anything started below can look for it.
    world.close();
    vymtest::processCoordinator();
    // Set before the window is shown, so that the deferred start-up is run by the direct call
    // below and is finished when the first test begins.
    window()->setStartupDelayMs(-1);
    root()->coordinator();
    root()->showSignInWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    window()->slotOnTimerDelayHandle4WinShow();
    QVERIFY(window()->isLoaded());
    // The extra windows of later tests are handed this pointer, so a missing engine is caught here
    // rather than in each of them.
    QVERIFY(kx_app::models::CKXSdkManager::m_pInstance);
}

// An empty title stands for a hidden title label. The private and public rows of options, account
// and join name the same page object, so 1 and 5, 2 and 6, and 3 and 7 must differ by content and
// not by widget.
void TestLoginWindow::pageFlowAndHeaders_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("back");
    QTest::newRow("type") << 0 << "CLoginTypeForm" << "" << false;
    QTest::newRow("private options") << 1 << "CLoginOptionsForm" << "" << true;
    QTest::newRow("private account") << 2 << "CLoginInfoForm" << "Password Login" << true;
    QTest::newRow("private join") << 3 << "CLoginJoinConfForm" << "Join a Meeting" << true;
    QTest::newRow("private sso") << 4 << "CLoginSSOForm" << "SSO Domain Name" << true;
    QTest::newRow("public options") << 5 << "CLoginOptionsForm" << "" << true;
    QTest::newRow("public account") << 6 << "CLoginInfoForm" << "Password Login" << true;
    QTest::newRow("public join") << 7 << "CLoginJoinConfForm" << "Join a Meeting" << true;
    QTest::newRow("server settings") << 9 << "CLoginAdvancedSettingForm" << "Advanced Settings" << true;
    QTest::newRow("binding") << 10 << "CLoginWechatBindForm" << "Bind Account" << true;
    QTest::newRow("sms") << 12 << "CLoginTwoFactorAuthenticationForm" << "Two-Factor Authentication" << true;
    QTest::newRow("password") << 15 << "CLoginChangePassWordForm" << "Update Password" << true;
    QTest::newRow("picture") << 17 << "CLoginTwoFactorGraphicAuthenticationForm" << "Graphic Code Authentication"
                             << true;
}

// Sets the model's progress and checks the window right after it without waiting, so the window
// has to follow within the same call.
void TestLoginWindow::pageFlowAndHeaders()
{
    QFETCH(int, progress);
    QFETCH(QString, page);
    QFETCH(QString, title);
    QFETCH(bool, back);
    model()->setLoginProgress(enums::LoginProgress(progress));
    QCOMPARE(window()->stackedPages()->currentWidget()->objectName(), page);
    // isVisible is true only while the parents are visible as well, so these checks need the
    // window itself on show.
    QCOMPARE(window()->backButton()->isVisible(), back);
    if (title.isEmpty()) {
        QVERIFY(!window()->titleLabel()->isVisible());
    } else {
        QVERIFY(window()->titleLabel()->isVisible());
        QCOMPARE(window()->titleLabel()->text(), title);
    }
    // The logo belongs to the first page alone; the other pages use the room for the back button
    // and their headers.
    QCOMPARE(window()->logoRow()->isVisible(), progress == 0);
    // One options page serves both clouds, so only its title tells them apart: 1 gives "Private
    // Cloud User", 5 gives "Cloud User".
    if (progress == 1 || progress == 5)
        QCOMPARE(window()->optionsForm()->findChild<QLabel *>("m_pLblTitle")->text(),
                 QString(progress == 1 ? "Private Cloud User" : "Cloud User"));
    if (progress == 9)
        QCOMPARE(window()->titleTipsLabel()->text(), QString("Please set valid server settings"));
    if (progress == 15)
        QCOMPARE(window()->titleTipsLabel()->text(),
                 QString("For your account security, please change the password."));
    // Progress 11 has no page: nothing changes.
    model()->setLoginProgress(enums::ReservedPage);
    QCOMPARE(window()->stackedPages()->currentWidget()->objectName(), page);
}

// Walks the tree of pages as a user would and checks the model after each step. The buttons are
// found by object name, so renaming one in the form makes the lookup return null here.
void TestLoginWindow::navigationByButtons()
{
    model()->setLoginProgress(enums::SelectServiceType);
    auto *type = window()->typeForm();
    QTest::mouseClick(type->findChild<QToolButton *>("m_pBtnPrivateCloud"), Qt::LeftButton);
    QCOMPARE(model()->getLoginProgress(), enums::EnterpriseOptions);
    // The choice of cloud is stored in the model along with the page, and the pages after it
    // depend on it.
    QCOMPARE(model()->getServiceType(), enums::Enterprise);
    auto *options = window()->optionsForm();
    QTest::mouseClick(options->findChild<QPushButton *>("m_pBtnLogin"), Qt::LeftButton);
    QCOMPARE(model()->getLoginProgress(), enums::EnterpriseLogin);
    // Back follows the tree and not a fixed page: from sign-in and from joining it leads to the
    // options of the same cloud, and from there to the choice of service.
    window()->slotOnBtnBackClicked();
    QCOMPARE(model()->getLoginProgress(), enums::EnterpriseOptions);
    QTest::mouseClick(options->findChild<QPushButton *>("m_pBtnJoinConf"), Qt::LeftButton);
    QCOMPARE(model()->getLoginProgress(), enums::EnterpriseJoinConf);
    window()->slotOnBtnBackClicked();
    window()->slotOnBtnBackClicked();
    QCOMPARE(model()->getLoginProgress(), enums::SelectServiceType);
    QTest::mouseClick(type->findChild<QToolButton *>("m_pBtnPublicCloud"), Qt::LeftButton);
    QCOMPARE(model()->getLoginProgress(), enums::CloudOptions);
    QCOMPARE(model()->getServiceType(), enums::Cloud);
    // A button of a page that is not the shown one changes nothing.
    model()->setLoginProgress(enums::CloudLogin);
    // The options page is hidden at this point, but click() still sends out the button's signal.
    // It is the page in front that must decide whether the signal counts.
    options->findChild<QPushButton *>("m_pBtnLogin")->click();
    QCOMPARE(model()->getLoginProgress(), enums::CloudLogin);

    // The title switch offers the other form of the account page.
    window()->slotOnBtnTitleClicked();
    // Index 1 is the form for a phone number and code, index 0 the one for account and password.
    QCOMPARE(window()->infoForm()->getCurrentPageIndex(), 1);
    QCOMPARE(window()->titleLabel()->text(), QString("Verification Login"));
    QCOMPARE(window()->titleButton()->titleType(), 1);
    // Switched back because the form stays as it was left, and later tests type into the password
    // form.
    window()->slotOnBtnTitleClicked();
    QCOMPARE(window()->titleLabel()->text(), QString("Password Login"));
}

// Follows one address from nothing stored, through a refused port, to HTTPS and plain HTTP. The 1
// passed to the settings calls picks the private cloud. The address is left stored at the end.
void TestLoginWindow::serverSettings()
{
    model()->setLoginProgress(enums::EnterpriseOptions);
    model()->setLoginProgress(enums::EnterpriseLogin);
    CUserConfigUtils::getInstance()->setServerAddress(1, QString());
    // The setting was changed behind the page's back, so the page has to be told to read it again.
    window()->infoForm()->refreshServerAddress();
    QCOMPARE(window()->infoForm()->serverValueLabel()->text(), QString("No Server Set up?"));
    QCOMPARE(window()->infoForm()->serverSetLabel()->text(), QString("Go to set"));
    QTest::mouseClick(window()->infoForm()->serverSetLabel(), Qt::LeftButton);
    QCOMPARE(model()->getLoginProgress(), enums::AdvancedSettings);

    auto *form = window()->advancedSettingForm();
    // A bad port is refused with the message; nothing is stored.
    form->serverEdit()->setText(QString("  %1  ").arg(kServer));
    // One above the highest port allowed, 65535.
    form->portEdit()->setText("65536");
    {
        // Made before the slot is called, because the slot does not return until the box is
        // closed. For the same reason the text can be compared right after it, without waiting.
        AlertAnswer answer("OK");
        form->slotOnBtnOkClicked();
        QCOMPARE(answer.text(), QString("The value of port can only be number from 1 to 65535."));
    }
    QCOMPARE(model()->getLoginProgress(), enums::AdvancedSettings);
    // The address alone would have been acceptable. It is still not stored, so the port is checked
    // before the first value is written.
    QVERIFY(CUserConfigUtils::getInstance()->getServerAddress(1).isEmpty());

    // Blank port with HTTPS: 443; the address is stored trimmed; back to the account page.
    form->portEdit()->clear();
    // With the port left blank the box decides it: 443 when ticked, 80 when not, as the end of
    // this test shows.
    form->httpsBox()->setChecked(true);
    // Return in the port field has to do the same as the OK button.
    QTest::keyClick(form->portEdit(), Qt::Key_Return);
    QCOMPARE(CUserConfigUtils::getInstance()->getServerAddress(1), QString(kServer));
    QCOMPARE(CUserConfigUtils::getInstance()->getServerPort(1), 443);
    QVERIFY(CUserConfigUtils::getInstance()->getUseHttps(1));
    // Saving leads back to the page the settings were opened from.
    QCOMPARE(model()->getLoginProgress(), enums::EnterpriseLogin);
    QCOMPARE(window()->infoForm()->serverValueLabel()->text(), QString("Server: %1").arg(kServer));
    QCOMPARE(window()->infoForm()->serverSetLabel()->text(), QString("Go to modify"));

    // The page shows what is stored; plain HTTP on port 80.
    model()->setLoginProgress(enums::AdvancedSettings);
    QCOMPARE(form->serverEdit()->text(), QString(kServer));
    // The field was left blank when saving; what comes back is the port that was stored for it.
    QCOMPARE(form->portEdit()->text(), QString("443"));
    form->httpsBox()->setChecked(false);
    form->portEdit()->setText("");
    form->slotOnBtnOkClicked();
    QCOMPARE(CUserConfigUtils::getInstance()->getServerPort(1), 80);
    QVERIFY(!CUserConfigUtils::getInstance()->getUseHttps(1));
}

// Covers a good sign-in, the stored password that returns after a sign-out, and a wrong password.
void TestLoginWindow::accountSignIn()
{
    signOut();
    model()->setLoginProgress(enums::EnterpriseOptions);
    model()->setLoginProgress(enums::EnterpriseLogin);
    auto *info = window()->infoForm();
    // The fields may hold an account stored earlier, and the checks of the button need them empty.
    info->accountEdit()->clear();
    info->passwordEdit()->clear();
    QVERIFY(!info->loginButton()->isEnabled());
    info->accountEdit()->setText("demo");
    // The button needs both fields: an account without a password keeps it disabled.
    QVERIFY(!info->loginButton()->isEnabled());
    info->passwordEdit()->setText("Demo@2024");
    QVERIFY(info->loginButton()->isEnabled());
    // The journal gathers operations across tests. Cleared here, it can only show the call made by
    // this sign-in.
    kxsim_journal_clear();
    QTest::mouseClick(info->loginButton(), Qt::LeftButton);
    // The click only starts the sign-in, so the status is LoggingIn straight after it. The result
    // arrives through the event loop, which is why the next status is waited for.
    QCOMPARE(model()->getLoginStatus(), enums::LoggingIn);
    QVERIFY(info->loginButton()->waiting());
    QTRY_COMPARE(model()->getLoginStatus(), enums::LoggedIn);
    QVERIFY(!info->loginButton()->waiting());
    QVERIFY(enginetest::operations().contains("loginWithLocation"));

    // After a sign-out the stored password is back, and it cannot be shown.
    signOut();
    model()->setLoginProgress(enums::EnterpriseLogin);
    QCOMPARE(info->accountEdit()->text(), QString("demo"));
    QCOMPARE(info->passwordEdit()->text(), QString("Demo@2024"));
    QVERIFY(info->isStoredPasswordShown());
    // A password that was stored rather than typed must not be revealed. Emptying the field drops
    // the stored one, and from then on the button works again for what the user types.
    QVERIFY(!info->passwordEdit()->visibleButton()->isEnabled());
    QCOMPARE(info->passwordEdit()->echoMode(), QLineEdit::Password);
    info->passwordEdit()->clear();
    QVERIFY(info->passwordEdit()->visibleButton()->isEnabled());
    info->passwordEdit()->setText("typed");
    QVERIFY(!info->isStoredPasswordShown());

    // A wrong password ends in a failed sign-in; the spinner stops.
    {
        AlertAnswer answer("OK");
        info->passwordEdit()->setText("wrong");
        // Return in the password field has to start the sign-in like the button.
        QTest::keyClick(info->passwordEdit(), Qt::Key_Return);
        QTRY_COMPARE(model()->getLoginStatus(), enums::LoginFailed);
        QVERIFY(!info->loginButton()->waiting());
        // The failed status can be seen before the box has been answered. Waiting for the text
        // keeps the answering object alive until then; otherwise the box would stay open over the
        // next test.
        QTRY_VERIFY(!answer.text().isEmpty());
    }
}

void TestLoginWindow::smsCountdown()
{
    signOut();
    model()->setLoginProgress(enums::EnterpriseLogin);
    auto *info = window()->infoForm();
    // The switch is a toggle, so it is used only when the password form is the one showing;
    // otherwise it would lead away from the code form.
    if (info->getCurrentPageIndex() == 0)
        window()->slotOnBtnTitleClicked();
    info->cellphoneEdit()->setText("   ");
    info->sendButton()->click();
    QVERIFY(!info->isCountingDown()); // a blank number sends nothing
    info->cellphoneEdit()->setText("13800000000");
    info->sendButton()->click();
    QVERIFY(info->isCountingDown());
    // Read right after the click, before the event loop can run a tick of the countdown, so the
    // full 30 seconds are shown.
    QCOMPARE(info->sendButton()->text(), QString("30s to resend"));
    QVERIFY(!info->sendButton()->isEnabled());
    vymtest::saveScreenshot(window(), "login_account_sms_countdown");
    // Leaves the page on the password form, which the next tests fill in without checking.
    window()->slotOnBtnTitleClicked();
    QCOMPARE(info->getCurrentPageIndex(), 0);
}

// Signs in with an account that needs a code, then tries a wrong code and the right one. The
// account has two numbers in kWorld.
void TestLoginWindow::smsSecondFactor()
{
    signOut();
    model()->setLoginProgress(enums::EnterpriseLogin);
    auto *info = window()->infoForm();
    info->accountEdit()->setText("sms");
    info->passwordEdit()->setText("Sms@2024a");
    info->loginButton()->click();
    // The page is not set by the test: the engine's answer to the sign-in moves the model there.
    QTRY_COMPARE(model()->getLoginProgress(), enums::EnterpriseTwoFactorAuth);
    auto *sms = window()->smsForm();
    // The first number of the account, 13912345678, keeps its first three and last four digits,
    // which gives 139****5678.
    QCOMPARE(sms->mobileNumberTip()->text(), QString("Authentication Code will be sent to 139****5678"));
    QVERIFY(!sms->okButton()->isEnabled());
    kxsim_journal_clear();
    sms->codeEdit()->slotOnSendCode();
    // The recorded request carries the kind and the index of the number. Index 1 goes with the
    // first of the two, the one named on the page.
    QTRY_VERIFY(enginetest::journal().join('\n').contains("getTwoFactorAuthCode(verification_type=cellphone, index=1"));
    // A wrong code: the page stays with the code typed.
    {
        AlertAnswer answer("OK");
        sms->codeEdit()->setText("111111");
        sms->okButton()->click();
        // The waiting window must be up as soon as the click returns and go away once the answer
        // is in, also when the answer is a refusal.
        QVERIFY(window()->isWaitingDlgVisible());
        QTRY_VERIFY(!window()->isWaitingDlgVisible());
        QTRY_VERIFY(!answer.text().isEmpty());
    }
    QCOMPARE(model()->getLoginProgress(), enums::EnterpriseTwoFactorAuth);
    // The rejected code stays in the field so that the user can correct it instead of typing it
    // again.
    QCOMPARE(sms->codeEdit()->text(), QString("111111"));
    sms->codeEdit()->setText("246810");
    QTest::keyClick(sms->codeEdit(), Qt::Key_Return);
    QTRY_COMPARE(model()->getLoginStatus(), enums::LoggedIn);
}

// Checks the picture code on the shared window, its drawing at three scales in extra windows, and
// then a wrong and a right code back on the shared window.
void TestLoginWindow::pictureSecondFactor()
{
    signOut();
    model()->setLoginProgress(enums::EnterpriseLogin);
    auto *info = window()->infoForm();
    info->accountEdit()->setText("pic");
    info->passwordEdit()->setText("Pic@2024a");
    info->loginButton()->click();
    QTRY_COMPARE(model()->getLoginProgress(), enums::EnterpriseGraphicAuth);
    auto *graphic = window()->graphicForm();
    // The picture arrives from a worker; the window stays responsive.
    QTRY_VERIFY(graphic->pictureLabel()->pixmap() && !graphic->pictureLabel()->pixmap()->isNull());
    QTRY_VERIFY(!window()->isWaitingDlgVisible());
    vymtest::saveScreenshot(window(), "login_picture_code_arrived");
    // The engine's own picture, fetched anew in windows of scale 1, 1.2 and
    // 1.5: drawn whole and as large as its label allows at that scale.
    for (double scale : {1.0, 1.2, 1.5}) {
        ScaledLoginDlg dlg(scale);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Called on this window directly, without setting the model's progress again, because the
        // sign-in of the shared window has to go on after the loop.
        dlg.onLoginProgressChanged(enums::EnterpriseGraphicAuth);
        auto *form = dlg.graphicForm();
        form->refreshVerifyCode();
        // Allows 20 seconds, since the picture is fetched anew for each window.
        QTRY_VERIFY_WITH_TIMEOUT(!form->isFetching(), 20000);
        QTest::qWait(50);
        QLabel *label = form->pictureLabel();
        QVERIFY(label->pixmap() && !label->pixmap()->isNull());
        const QSize shown = label->pixmap()->size();
        const QSize area = label->contentsRect().size();
        // The lower bounds grow with the scale: at 1.5 the label must be at least 180 wide, and 51
        // high, as int(52.5) is 52 and one pixel is allowed for rounding.
        QVERIFY2(label->width() >= int(120 * scale) && label->height() >= int(35 * scale) - 1,
                 qPrintable(QStringLiteral("label %1x%2 at %3").arg(label->width()).arg(label->height()).arg(scale)));
        // Neither side may be larger than the label's inner area, or the label would cut off part
        // of the code.
        QVERIFY2(shown.width() <= area.width() && shown.height() <= area.height(),
                 qPrintable(QStringLiteral("picture %1x%2 in %3x%4").arg(shown.width()).arg(shown.height())
                                .arg(area.width()).arg(area.height())));
        // A picture that keeps its proportions usually fills one side only. It is enough that
        // width or height comes within a pixel of the area; if both fell short it would be drawn
        // smaller than it could be.
        QVERIFY2(shown.width() >= area.width() - 1 || shown.height() >= area.height() - 1,
                 qPrintable(QStringLiteral("picture %1x%2 smaller than %3x%4").arg(shown.width()).arg(shown.height())
                                .arg(area.width()).arg(area.height())));
        vymtest::saveScreenshot(&dlg, QStringLiteral("login_picture_code_x%1").arg(scale, 0, 'f', 1));
    }
    kxsim_journal_clear();
    graphic->codeEdit()->setText("12");
    graphic->changeButton()->click();
    // The fetch has started but cannot have been reported yet, as no events have run since the
    // click.
    QVERIFY(graphic->isFetching());
    QTRY_VERIFY(!graphic->isFetching());
    QCOMPARE(graphic->codeEdit()->text(), QString("12")); // "Change One" keeps the entry
    QVERIFY(enginetest::operations().contains("getTwoFactorGraphicAuthCode"));
    {
        AlertAnswer answer("OK");
        // The entry is still "12", which is not this account's code, so the box opens and the page
        // must stay.
        graphic->okButton()->click();
        QTRY_VERIFY(!answer.text().isEmpty());
    }
    QCOMPARE(model()->getLoginProgress(), enums::EnterpriseGraphicAuth);
    graphic->codeEdit()->setText("7319");
    graphic->okButton()->click();
    QTRY_COMPARE(model()->getLoginStatus(), enums::LoggedIn);
}

// An account with no days left is led to the change page instead of being signed in. The test then
// tries three refused entries and one that is accepted.
void TestLoginWindow::forcedPasswordChange()
{
    signOut();
    model()->setLoginProgress(enums::EnterpriseLogin);
    auto *info = window()->infoForm();
    info->accountEdit()->setText("expired");
    info->passwordEdit()->setText("Old@2024a");
    {
        // This box is answered by its "Change" button, which is what leads on to the page.
        AlertAnswer answer("Change");
        info->loginButton()->click();
        QTRY_COMPARE(model()->getLoginProgress(), enums::EnterpriseChangePassword);
        QCOMPARE(answer.text(), QString("Your password has expired, please change it."));
    }
    // The expired password does not count as a sign-in, so the user has to sign in again after the
    // change.
    QCOMPARE(model()->getLoginStatus(), enums::NotLogin);
    auto *form = window()->changePasswordForm();
    // The old password was typed a moment ago on the account page. The form carries it over in the
    // hidden row, as the change still needs it.
    QVERIFY(!form->oldPasswordRow()->isVisible());
    QCOMPARE(form->oldPasswordEdit()->text(), QString("Old@2024a"));
    // Built from the policy in kWorld: length 8 to 16, lower case and digit required. Upper case
    // and special characters are not required and are left out of the sentence.
    QCOMPARE(form->passwordTips(), QString("Password length 8-16 bits, must contain lowercase letter, digit."));
    QVERIFY(!form->saveButton()->isEnabled());
    vymtest::saveScreenshot(window(), "login_forced_password_change");

    struct Case { const char *fresh; const char *confirm; const char *prompt; };
    // Each entry breaks one rule and meets the other two. The first repeats the old password with
    // a matching confirmation, the second differs from its confirmation in the last letter, and
    // the third has 11 characters and digits but no lower-case letter.
    const Case refused[] = {
        {"Old@2024a", "Old@2024a", "The new and old password is the same."},
        {"new2024abc", "new2024abd", "Your new password and confirmation password do not match."},
        {"NOLOWER2024", "NOLOWER2024", "Invalid, Password length 8-16 bits, must contain lowercase letter, digit."},
    };
    for (const Case &c : refused) {
        form->newPasswordEdit()->setText(c.fresh);
        form->confirmPasswordEdit()->setText(c.confirm);
        // The button only asks for filled fields; the rules are checked when saving.
        QVERIFY(form->saveButton()->isEnabled());
        // A refusal is shown as text on the page and not in a box, so nothing needs to answer it
        // here.
        form->slotOnBtnSaveClicked();
        QCOMPARE(form->promptText(), QString(c.prompt));
    }
    // Created after the refused entries, so it counts the accepted change alone.
    QSignalSpy changed(form, &CLoginChangePassWordForm::sigPasswordChanged);
    // The blanks around the new password are cut off before it is compared and stored: it matches
    // the confirmation "new2024abc" and comes back in that form below.
    form->newPasswordEdit()->setText("  new2024abc ");
    form->confirmPasswordEdit()->setText("new2024abc");
    {
        // The change is told and leads back to the account page with the
        // typed account and the new password.
        AlertAnswer answer("OK");
        form->slotOnBtnSaveClicked();
        QCOMPARE(answer.text(), QString("Password changed successfully. Log in with the new password."));
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model()->getPasswd(), QString("new2024abc"));
    QCOMPARE(model()->getLoginProgress(), enums::EnterpriseLogin);
    QCOMPARE(info->accountEdit()->text(), QString("expired"));
    QCOMPARE(info->passwordEdit()->text(), QString("new2024abc"));
}

// The same form in a window of its own, for a user who is signed in. Here the old password has to
// be typed, so its row is visible.
void TestLoginWindow::voluntaryPasswordChange()
{
    signOut();
    model()->setLoginProgress(enums::EnterpriseLogin);
    auto *info = window()->infoForm();
    info->accountEdit()->setText("demo");
    info->passwordEdit()->setText("Demo@2024");
    info->loginButton()->click();
    QTRY_COMPARE(model()->getLoginStatus(), enums::LoggedIn);
    CChangePassWordDlg dlg(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance, nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *form = dlg.form();
    QVERIFY(form->oldPasswordRow()->isVisible());
    QVERIFY(form->passwordTipsLabel()->isVisible());
    form->oldPasswordEdit()->setText("Wrong@2024");
    form->newPasswordEdit()->setText("demo2024new");
    form->confirmPasswordEdit()->setText("demo2024new");
    form->slotOnBtnSaveClicked();
    QCOMPARE(form->promptText(), QString("Original password is wrong!"));
    vymtest::saveScreenshot(&dlg, "login_change_password_window");
    // Only the old password is typed again. The refusal must leave both new entries in place, or
    // the next save could not succeed.
    form->oldPasswordEdit()->setText("Demo@2024");
    {
        AlertAnswer answer("OK");
        form->slotOnBtnSaveClicked();
        QCOMPARE(answer.text(), QString("Password changed successfully."));
    }
    // The window closes itself after the change; the test does not close it.
    QVERIFY(!dlg.isVisible());
    // From here on "demo" signs in with this password, and later tests depend on it.
    QCOMPARE(model()->getPasswd(1), QString("demo2024new"));
}

void TestLoginWindow::expiryNotice()
{
    // A password about to expire is announced by the home window once the
    // sign-in succeeds.
    signOut();
    model()->setLoginProgress(enums::EnterpriseLogin);
    auto *info = window()->infoForm();
    info->accountEdit()->setText("soon");
    info->passwordEdit()->setText("Soon@2024a");
    // Lives until the end of the test, because the notice comes only after the sign-in has gone
    // through.
    AlertAnswer answer("OK");
    info->loginButton()->click();
    QTRY_COMPARE(model()->getLoginStatus(), enums::LoggedIn);
    // The 5 comes from password_days_left of this account in kWorld.
    QTRY_COMPARE(answer.text(),
                 QString("Your password has 5 days to expire. Please consider changing it as soon as possible."));
    signOut();
}

// Stores a domain for the private cloud, sees the next sign-in go through it, and removes it
// again.
void TestLoginWindow::singleSignOnDomain()
{
    signOut();
    model()->setLoginProgress(enums::EnterpriseLogin);
    QTest::mouseClick(window()->infoForm()->ssoLabel(), Qt::LeftButton);
    QCOMPARE(model()->getLoginProgress(), enums::EnterpriseSsoLogin);
    auto *sso = window()->ssoForm();
    sso->domainEdit()->setText("  corp.example ");
    QTest::keyClick(sso->domainEdit(), Qt::Key_Return);
    QCOMPARE(CUserConfigUtils::getInstance()->getSSO(1), QString("corp.example"));
    QCOMPARE(model()->getLoginProgress(), enums::EnterpriseLogin);
    // The public cloud keeps its own domain.
    model()->setLoginProgress(enums::CloudSsoLogin);
    // No domain has been stored for the public cloud, so an empty field shows that the one just
    // saved for the private cloud did not leak over.
    QVERIFY(sso->domainEdit()->text().isEmpty());
    // The next sign-in of the private cloud goes to the domain.
    model()->setLoginProgress(enums::EnterpriseLogin);
    kxsim_journal_clear();
    window()->infoForm()->accountEdit()->setText("demo");
    // The sign-in is meant to fail: what counts is which engine operation it uses. Without a
    // domain accountSignIn recorded loginWithLocation; with one it must be loginWithDomain.
    window()->infoForm()->passwordEdit()->setText("x");
    {
        AlertAnswer answer("OK");
        window()->infoForm()->loginButton()->click();
        QTRY_VERIFY(enginetest::operations().contains("loginWithDomain"));
        QTRY_COMPARE(model()->getLoginStatus(), enums::LoginFailed);
        QTRY_VERIFY(!answer.text().isEmpty());
    }
    // Blanks turn single sign-on off.
    model()->setLoginProgress(enums::EnterpriseSsoLogin);
    QCOMPARE(sso->domainEdit()->text(), QString("corp.example"));
    sso->domainEdit()->setText("   ");
    sso->saveButton()->click();
    // Also needed by the tests that follow, as a domain left here would send their private
    // sign-ins through it.
    QVERIFY(CUserConfigUtils::getInstance()->getSSO(1).isEmpty());
}

void TestLoginWindow::anonymousJoinChecks()
{
    signOut();
    model()->setLoginProgress(enums::EnterpriseOptions);
    model()->setLoginProgress(enums::EnterpriseJoinConf);
    auto *join = window()->joinConfForm();
    auto *combo = join->confNumberCombo();
    combo->setEditText("   ");
    // Both buttons look at the number without its blanks, so three blanks count as nothing typed.
    QVERIFY(!join->videoButton()->isEnabled());
    QVERIFY(!join->audioButton()->isEnabled());
    // The display name takes at most 32 characters and none of "<>%.
    join->displayNameEdit()->clear();
    // Sent key by key, so that each character passes the field's input check. The four characters
    // after "Guest" are dropped, which leaves 5 letters, and 27 of the 40 x fill the field up to
    // 32.
    QTest::keyClicks(join->displayNameEdit(), "Guest<%>\"" + QString(40, 'x'));
    QCOMPARE(join->displayNameEdit()->text(), "Guest" + QString(27, 'x'));
    // A refused number joins nothing and leaves video the default.
    CCallController::getInstance()->setAudioModeFlag(false);
    combo->setEditText("12a45");
    // Anything that is not blank enables the buttons. Whether it is a valid number is checked at
    // the click.
    QVERIFY(join->audioButton()->isEnabled());
    {
        AlertAnswer answer("OK");
        join->audioButton()->click();
        QCOMPARE(answer.text(), QString("Invalid meeting ID."));
    }
    // The audio button was pressed, but the mode is set only once the number is accepted, so the
    // refused attempt leaves no trace.
    QVERIFY(!CCallController::getInstance()->getAudioModeFlag());
    QCOMPARE(model()->getLoginStatus(), enums::NotLogin);
}

void TestLoginWindow::audioJoinThenVideoJoin()
{
    CCallController *call = CCallController::getInstance();
    auto *join = window()->joinConfForm();
    // Audio goes first on purpose of the check: it leaves the mode set, and the video join after
    // it has to clear it.
    for (const bool audio : {true, false}) {
        signOut();
        model()->setLoginProgress(enums::EnterpriseOptions);
        model()->setLoginProgress(enums::EnterpriseJoinConf);
        // Matters in the second round, where the window may not be back on show yet after the
        // call.
        QTRY_VERIFY(window()->isVisible());
        kxsim_journal_clear();
        // The blanks must be cut off for the number to match meeting.1000001 of kWorld.
        join->confNumberCombo()->setEditText(" 1000001 ");
        join->displayNameEdit()->setText("Guest Room");
        (audio ? join->audioButton() : join->videoButton())->click();
        // Only a join that goes ahead sets the mode; a video join clears it.
        QCOMPARE(call->getAudioModeFlag(), audio);
        QTRY_VERIFY(enginetest::operations().contains("joinConferenceWithLocation"));
        // The name typed for the meeting is also stored.
        QCOMPARE(CUserConfigUtils::getInstance()->getDisplayNameUtf8(), QString("Guest Room"));
        QTRY_COMPARE(call->getCallStatus(), enums::Connected);
        QVERIFY(call->leaveConf());
        QTRY_VERIFY(call->getCallStatus() == enums::Idle || call->getCallStatus() == enums::Ended);
        // Joining as a guest signs in anonymously. That has to end before the next round starts
        // its own join.
        QTRY_VERIFY(model()->getLoginStatus() != enums::AnonymousLoggedIn);
    }
}

// Binds with an account and password in a form filled from what is stored for the private cloud.
void TestLoginWindow::wechatBinding()
{
    signOut();
    model()->setLoginProgress(enums::EnterpriseLogin);
    model()->setLoginProgress(enums::WechatBind);
    auto *bind = window()->wechatBindForm();
    QCOMPARE(bind->accountEdit()->text(), CUserConfigUtils::getInstance()->getUser(1));
    QCOMPARE(bind->passwordEdit()->text(), model()->getPasswd(1));
    // The same rule as on the account page: a stored password can be used but not shown.
    QVERIFY(!bind->passwordEdit()->visibleButton()->isEnabled());
    QVERIFY(bind->bindButton()->isEnabled());
    bind->accountEdit()->clear();
    QVERIFY(!bind->bindButton()->isEnabled());
    // The account is trimmed and the password is not. The leading blank makes this password differ
    // from "demo2024new", which voluntaryPasswordChange set.
    bind->accountEdit()->setText(" demo ");
    bind->passwordEdit()->setText(" demo2024new");
    kxsim_journal_clear();
    {
        AlertAnswer answer("OK");
        bind->bindButton()->click();
        // The password goes as typed: with its blank it is wrong.
        QTRY_COMPARE(model()->getLoginStatus(), enums::LoginFailed);
        QTRY_VERIFY(!answer.text().isEmpty());
    }
    bind->passwordEdit()->setText("demo2024new");
    bind->bindButton()->click();
    QTRY_COMPARE(model()->getLoginStatus(), enums::LoggedIn);
    // Stored without the blanks it was typed with.
    QCOMPARE(CUserConfigUtils::getInstance()->getUser(1), QString("demo"));
    signOut();
}

// Runs trigger and answers the message box it opens; returns the window the box
// was shown over and, in text, its message.
QWidget *answeredAlertParent(const std::function<void()> &trigger, QString *text)
{
    // Stays null when trigger opens no box, and text is then left as it was.
    QWidget *shownOver = nullptr;
    // Local to this call, so polling ends when the function returns and the references taken by
    // the handler stay valid as long as it can run.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *alert = qobject_cast<AlertDlg *>(QApplication::activeModalWidget());
        if (!alert)
            return;
        poll.stop();
        // Read before the click, as the box may be gone after it.
        shownOver = alert->parentWidget();
        *text = alert->form()->m_alertContent->text();
        for (QPushButton *b : alert->findChildren<QPushButton *>())
            if (b->isVisible() && b->text() == QLatin1String("OK"))
                b->click();
    });
    poll.start();
    // Expected to return only after the box is closed; the handler has filled both results by
    // then.
    trigger();
    return shownOver;
}

// A failed Linkdood token is told over the window the program hands in as
// the one in front, and over the form's own window without one; a window
// handed in before the account page is built reaches the page.
void TestLoginWindow::linkdoodFailurePrompt()
{
    // Declared before the second window, so it is destroyed after it and the pointer handed in
    // stays valid for that window's whole life.
    QWidget front;
    front.resize(300, 200);
    front.show();
    ScaledLoginDlg later(1.0);
    // Given while the account page does not exist yet, as the count of 1 below confirms. The
    // window has to keep it and pass it on when the page is built.
    later.setInfoPromptParent([&front] { return &front; });
    QCOMPARE(later.stackedPages()->count(), 1);
    // The shared window is taken twice, first with the front window and then with none. The second
    // round also clears the function, so the shared window does not keep a pointer to a local
    // widget after this test.
    const struct
    {
        CLoginDlg *window;
        QWidget *handed;
    } cases[] = {{window(), &front}, {window(), nullptr}, {&later, &front}};
    for (const auto &c : cases) {
        // The extra window is left out, because setting its parent here, just before the page is
        // asked for, would hide whether the earlier one was kept.
        if (c.window == window())
            c.window->setInfoPromptParent(c.handed ? std::function<QWidget *()>([&c] { return c.handed; })
                                                   : std::function<QWidget *()>());
        CLoginInfoForm *form = c.window->infoForm();
        QString text;
        QWidget *shownOver =
            answeredAlertParent([form] { form->slotReceiveLinkdoodTokenSuccess(1, QString(), QString()); }, &text);
        QCOMPARE(text, QStringLiteral("Failed to get Linkdood token."));
        // Without a window handed in, the box belongs to the top-level window that holds the form.
        QCOMPARE(shownOver, c.handed ? c.handed : form->window());
    }
}

// Switches to Chinese and back while a countdown runs, and checks the texts of a page on show and
// of one shown afterwards.
void TestLoginWindow::languageSwitch()
{
    using kx_app::models::CLinguist;
    signOut();
    model()->setLoginProgress(enums::EnterpriseOptions);
    model()->setLoginProgress(enums::EnterpriseLogin);
    auto *info = window()->infoForm();
    if (info->getCurrentPageIndex() == 0)
        window()->slotOnBtnTitleClicked();
    info->cellphoneEdit()->setText("13800000000");
    // Started so that the button carries a text with a number in it, which has to be put together
    // again in the new language.
    info->sendButton()->click();
    CLinguist::getInstance()->changeLanguage(CLinguist::ZH_CN);
    QCOMPARE(CLinguist::getInstance()->getLanguage(), CLinguist::ZH_CN);
    QCOMPARE(window()->windowTitle(), QString("Vymora"));
    QCOMPARE(window()->titleLabel()->text(), QString::fromUtf8("验证码登录"));
    QCOMPARE(info->loginButton()->text(), QString::fromUtf8("登录"));
    // The countdown keeps counting in the new language.
    QVERIFY(info->sendButton()->text().endsWith(QString::fromUtf8("秒后重发")));
    vymtest::saveScreenshot(window(), "login_account_code_chinese");
    model()->setLoginProgress(enums::EnterpriseJoinConf);
    QCOMPARE(window()->joinConfForm()->videoButton()->text(), QString::fromUtf8("视频入会"));
    vymtest::saveScreenshot(window(), "login_join_chinese");
    CLinguist::getInstance()->changeLanguage(CLinguist::EN_US);
    QCOMPARE(window()->titleLabel()->text(), QString("Join a Meeting"));
    model()->setLoginProgress(enums::EnterpriseLogin);
    // The page came back on the code form, where this test had put it, so one switch restores the
    // password form for the tests that follow.
    window()->slotOnBtnTitleClicked();
    QCOMPARE(window()->titleLabel()->text(), QString("Password Login"));
}

// The options page clears its title on a language change and the window gives
// it the title again, also when the page was built after the window.
void TestLoginWindow::optionsTitleFollowsLanguage_data()
{
    QTest::addColumn<bool>("freshWindow");
    QTest::newRow("pages built by the deferred start-up") << false;
    QTest::newRow("page built when first shown") << true;
}

void TestLoginWindow::optionsTitleFollowsLanguage()
{
    using kx_app::models::CLinguist;
    QFETCH(bool, freshWindow);
    signOut();
    // Filled for one of the two rows only, and destroyed at the end of the test whatever path it
    // takes.
    std::unique_ptr<ScaledLoginDlg> fresh;
    CLoginDlg *dlg = window();
    if (freshWindow) {
        fresh = std::make_unique<ScaledLoginDlg>(1.0);
        dlg = fresh.get();
        // Proves that the options page does not exist yet, so the call below builds it after the
        // window's own set-up is done.
        QCOMPARE(dlg->stackedPages()->count(), 1);
        dlg->onLoginProgressChanged(enums::EnterpriseOptions);
    } else {
        model()->setLoginProgress(enums::EnterpriseOptions);
    }
    auto *title = dlg->optionsForm()->findChild<QLabel *>("m_pLblTitle");
    QVERIFY(title);
    QCOMPARE(title->text(), QString("Private Cloud User"));
    CLinguist::getInstance()->changeLanguage(CLinguist::ZH_CN);
    // Read without waiting: the window must have set the title again by the time changeLanguage
    // returns.
    QCOMPARE(title->text(), QString::fromUtf8("私有云用户"));
    CLinguist::getInstance()->changeLanguage(CLinguist::EN_US);
    QCOMPARE(title->text(), QString("Private Cloud User"));
}

// The logo's name and subtitle stand one space apart on one line, the whole
// centred ("Vymora视频会议" ran together, off centre), at every scale; the
// sign-in window is pictured with it in both languages.
void TestLoginWindow::logoSpacedAndCentred_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("chinese");
    // Four scales in two languages make eight rows, tagged like "1.0 en" and "1.8 zh".
    for (double s : {1.0, 1.2, 1.5, 1.8})
        for (bool chinese : {false, true})
            QTest::addRow("%.1f %s", s, chinese ? "zh" : "en") << s << chinese;
}

void TestLoginWindow::logoSpacedAndCentred()
{
    QFETCH(double, scale);
    QFETCH(bool, chinese);
    const QString subtitle = chinese ? QString::fromUtf8("视频会议") : QString();
    // Gives the boxes of mark, name and subtitle in a strip 320 x 36 at scale 1; the checks
    // multiply by the scale.
    const kx_app::views::loginlogo::Layout l = kx_app::views::loginlogo::layout("Vymora", subtitle, scale);
    QVERIFY(l.mark.right() < l.name.left());
    // The right edge of the whole is the subtitle's when there is one and the name's otherwise,
    // and centring is measured against it.
    const double right = chinese ? l.subtitle.right() : l.name.right();
    if (chinese) {
        const double gap = l.subtitle.left() - l.name.right();
        // The gap grows with the scale: at 1.5 it has to lie between 4.5 and 15.
        QVERIFY2(gap >= 3 * scale, qPrintable(QString::number(gap)));
        QVERIFY(gap <= 10 * scale);
    }
    // Centred within a pixel, and inside the logo's area.
    QVERIFY(qAbs(l.mark.left() - (320 * scale - right)) <= 1.0);
    QVERIFY(l.mark.left() >= 0);
    // The picture holds ink on both sides of the gap and nothing in it.
    const QImage image = kx_app::views::loginlogo::paint("Vymora", subtitle, scale, 1.0).toImage();
    // Sizes are cut to whole pixels: 480 x 54 at 1.5, and 43 high at 1.2, from 43.2.
    QCOMPARE(image.size(), QSize(int(320 * scale), int(36 * scale)));
    // Looks for a clearly painted pixel in the columns from one edge up to but not including the
    // other. Alpha up to 96 is passed over, so the faint edge of smoothed letters does not count
    // as ink. An empty range gives false.
    auto inkIn = [&](double from, double to) {
        for (int x = int(std::ceil(from)); x < int(to); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qAlpha(image.pixel(x, y)) > 96)
                    return true;
        return false;
    };
    QVERIFY(inkIn(l.name.left(), l.name.right()));
    if (chinese) {
        QVERIFY(inkIn(l.subtitle.left(), l.subtitle.right()));
        // One pixel is left out on each side, where the letters' edges may spill over. With the
        // name ending at 100 and the subtitle starting at 106, columns 101 to 104 must be clear.
        QVERIFY(!inkIn(l.name.right() + 1, l.subtitle.left() - 1));
    }
    QVERIFY(!inkIn(0, l.mark.left() - 1));
    QVERIFY(!inkIn(right + 2, image.width()));

    using kx_app::models::CLinguist;
    CLinguist::getInstance()->changeLanguage(chinese ? CLinguist::ZH_CN : CLinguist::EN_US);
    signOut();
    model()->setLoginProgress(enums::SelectServiceType);
    // Out of the way while the scaled window is shown and pictured; shown again once that window
    // is gone.
    window()->hide();
    {
        ScaledLoginDlg dlg(scale);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.onLoginProgressChanged(enums::SelectServiceType);
        QTest::qWait(50);
        vymtest::saveScreenshot(&dlg, QString("login_logo_%1_%2").arg(chinese ? "zh" : "en").arg(scale, 0, 'f', 1));
    }
    window()->show();
    // The other tests compare English texts, so the language is put back.
    CLinguist::getInstance()->changeLanguage(CLinguist::EN_US);
}

void TestLoginWindow::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale-1") << 1.0;
    QTest::newRow("scale-1.5") << 1.5;
}

void TestLoginWindow::screenshots()
{
    QFETCH(double, scale);
    signOut();
    model()->setLoginProgress(enums::EnterpriseLogin);
    window()->hide();
    ScaledLoginDlg dlg(scale);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Worked out by the window from the area that ScaledLoginDlg reports.
    QCOMPARE(dlg.scale(), scale);
    // Cut to whole pixels: 379 x 1.5 is 568.5, which gives 568.
    QCOMPARE(dlg.width(), int(379 * scale));
    const struct { int progress; const char *name; } pages[] = {
        {0, "type"}, {1, "options_private"}, {5, "options_public"}, {2, "account_private"},
        {6, "account_public"}, {3, "join_private"}, {7, "join_public"}, {4, "sso"},
        {9, "server_settings"}, {10, "wechat_binding"}, {12, "sms_second_factor"},
        {14, "password_change"}, {16, "picture_second_factor"},
    };
    // No sign-in has filled the numbers in this window, so two masked ones are set for the
    // picture. Asking for the page also builds it.
    dlg.smsForm()->setMobileNumbers("139****5678,138****1111");
    for (const auto &p : pages) {
        dlg.onLoginProgressChanged(enums::LoginProgress(p.progress));
        // The options page is shared by the two clouds and is told here which one to present.
        if (p.progress == 1 || p.progress == 5)
            dlg.optionsForm()->updateShowPic(p.progress);
        QTest::qWait(50);
        // The row's tag is part of the file name, so the two scales do not overwrite each other's
        // pictures.
        vymtest::saveScreenshot(&dlg, QString("login_%1_%2").arg(p.name, QTest::currentDataTag()));
    }
    // The code form of the account page.
    dlg.onLoginProgressChanged(enums::EnterpriseLogin);
    dlg.infoForm()->switchLoginMode();
    vymtest::saveScreenshot(&dlg, QString("login_account_code_%1").arg(QTest::currentDataTag()));
    dlg.infoForm()->switchLoginMode();
    // The security notice.
    CSafeSecretPromptDlg *notice = nullptr;
    // Set up before exec(), which does not return until the notice is closed. The timer fires
    // inside its event loop, takes the picture and closes it by its button.
    QTimer::singleShot(100, [&] {
        notice = dlg.findChild<CSafeSecretPromptDlg *>();
        if (notice) {
            vymtest::saveScreenshot(notice, QString("login_security_notice_%1").arg(QTest::currentDataTag()));
            notice->gotItButton()->click();
        }
    });
    auto *n = new CSafeSecretPromptDlg;
    // The parent lets findChild reach the notice from the window. The flags are passed along
    // because setParent would otherwise turn it into a plain child inside the window.
    n->setParent(&dlg, Qt::Dialog | Qt::FramelessWindowHint);
    n->setAttribute(Qt::WA_DeleteOnClose);
    n->exec();
    // The notice deletes itself on closing, so the pointer may no longer be valid here. It is only
    // compared with null, which tells that the notice was found.
    QVERIFY(notice);
    dlg.close();
    window()->show();
}

// Counts how often the window is scaled: once for the first show, not again for a move within the
// same area, and once more for a new area.
void TestLoginWindow::restyledOnlyForNewArea()
{
    window()->hide();
    CountingLoginDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The move event that comes with the first show queues a re-scale; it
    // must not restyle the ten pages a second time for the same area.
    QCoreApplication::processEvents();
    // A second round, for calls that were queued while the first was running.
    QCoreApplication::processEvents();
    QCOMPARE(dlg.passes, 1);
    QCOMPARE(dlg.scale(), 1.0);
    const QSize firstSize = dlg.size();
    dlg.move(dlg.pos() + QPoint(5, 5));
    QCoreApplication::processEvents();
    QCOMPARE(dlg.passes, 1);
    // Onto a screen of another size: scaled again, to that screen.
    dlg.area = QRect(0, 0, 2400, 1350);
    // The changed area alone tells the window nothing; the move makes it look again. 2400 / 1600
    // and 1350 / 900 both give 1.5.
    dlg.move(dlg.pos() + QPoint(5, 5));
    // Scaling restyles the pages and may take long, so up to 30 seconds are allowed.
    QTRY_COMPARE_WITH_TIMEOUT(dlg.passes, 2, 30000);
    QCOMPARE(dlg.scale(), 1.5);
    QCOMPARE(dlg.width(), int(379 * 1.5));
    QVERIFY(dlg.size() != firstSize);
}

// The first picture waits only for the page on show: the other pages are built
// and restyled in the deferred start-up, or when they are shown, whichever comes
// first.
void TestLoginWindow::pagesBuiltAndRestyledAfterFirstPicture()
{
    signOut();
    window()->hide();
    ScaledLoginDlg dlg(1.5);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.scale(), 1.5);
    QStackedWidget *stack = dlg.stackedPages();
    // Lists class names in stack order, so a comparison covers both which pages exist and where
    // they stand.
    auto pages = [stack] {
        QStringList out;
        for (int i = 0; i < stack->count(); ++i)
            out << stack->widget(i)->metaObject()->className();
        return out;
    };
    auto restyled = [stack] {
        QStringList out;
        // A page that has been restyled no longer reports 1.0. That holds because this window's
        // scale is 1.5; at scale 1 the two states would look alike. Only the stack's direct
        // children are pages.
        for (CBaseScaleWgt *page : stack->findChildren<CBaseScaleWgt *>(QString(), Qt::FindDirectChildrenOnly))
            if (page->scale() != 1.0) // a page also follows its own screen once shown
                out << page->metaObject()->className();
        return out;
    };
    QCOMPARE(pages(), QStringList{"kx_app::views::CLoginTypeForm"});
    QCOMPARE(restyled(), pages());
    // Shown before the deferred start-up: built and restyled as it comes on
    // show, at its place among the pages.
    dlg.onLoginProgressChanged(enums::EnterpriseSsoLogin);
    // Second for now, as the pages that belong between the two do not exist yet.
    QCOMPARE(pages(), (QStringList{"kx_app::views::CLoginTypeForm", "kx_app::views::CLoginSSOForm"}));
    QCOMPARE(stack->currentWidget(), dlg.ssoForm());
    QCOMPARE(restyled().size(), 2);
    dlg.slotOnTimerDelayHandle4WinShow();
    // The single sign-on page has moved from index 1 to 5, since the missing pages were put at
    // their own places before it and not added at the end.
    QCOMPARE(pages(), (QStringList{
                          "kx_app::views::CLoginTypeForm", "kx_app::views::CLoginOptionsForm",
                          "kx_app::views::CLoginInfoForm", "kx_app::views::CLoginJoinConfForm",
                          "kx_app::views::CLoginAdvancedSettingForm", "kx_app::views::CLoginSSOForm",
                          "kx_app::views::CLoginWechatBindForm", "kx_app::views::CLoginChangePassWordForm",
                          "kx_app::views::CLoginTwoFactorAuthenticationForm",
                          "kx_app::views::CLoginTwoFactorGraphicAuthenticationForm"}));
    // Inserting pages in front shifts the index, but the page on show must stay the same.
    QCOMPARE(stack->currentWidget(), dlg.ssoForm());
    QCOMPARE(restyled().size(), 10);
    dlg.close();
    window()->show();
}

// A page built after the window's first show is laid out and styled as one
// built before it, at a scale other than 1: every widget of it in the same
// place, of the same size and limits, with the same style sheet.
void TestLoginWindow::pageBuiltLaterMatchesPageBuiltFirst()
{
    signOut();
    window()->hide();
    ScaledLoginDlg first(1.5);
    ScaledLoginDlg later(1.5);
    // Each accessor builds its page if it is missing, so this window has its ten pages before the
    // first show and the other only the first one.
    first.typeForm();
    first.optionsForm();
    first.infoForm();
    first.joinConfForm();
    first.advancedSettingForm();
    first.ssoForm();
    first.wechatBindForm();
    first.changePasswordForm();
    first.smsForm();
    first.graphicForm();
    QCOMPARE(first.stackedPages()->count(), 10);
    QCOMPARE(later.stackedPages()->count(), 1);
    first.show();
    later.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    QVERIFY(QTest::qWaitForWindowExposed(&later));
    // Turns a page into lines of text, one for each widget with the page itself first, so that a
    // failed comparison names the first line that differs.
    const auto describe = [](QWidget *page) {
        QStringList out;
        QList<QWidget *> widgets{page};
        widgets += page->findChildren<QWidget *>();
        for (QWidget *w : widgets) {
            const QRect r = w->geometry();
            // Class and object name go in together, and the style sheet last, so that a percent
            // sign with a digit in it is not taken for a place still to be filled.
            out << QStringLiteral("%1 %2 %3,%4 %5x%6 min %7x%8 max %9x%10 %11")
                       .arg(w->metaObject()->className(), w->objectName())
                       .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                       .arg(w->minimumWidth()).arg(w->minimumHeight())
                       .arg(w->maximumWidth()).arg(w->maximumHeight())
                       .arg(w->styleSheet());
        }
        return out;
    };
    // One value for each of the ten pages. The values 5, 6 and 7 are left out because they show
    // the same pages as 1, 2 and 3.
    for (int progress : {0, 1, 2, 3, 4, 9, 10, 12, 14, 16}) {
        first.onLoginProgressChanged(enums::LoginProgress(progress));
        later.onLoginProgressChanged(enums::LoginProgress(progress));
        // Lets pending layout work finish in both windows before positions are read.
        QCoreApplication::processEvents();
        QWidget *a = first.stackedPages()->currentWidget();
        QWidget *b = later.stackedPages()->currentWidget();
        // Checked first, so that two different pages are reported as such and not as a long list
        // of differing widgets.
        QCOMPARE(b->metaObject()->className(), a->metaObject()->className());
        QCOMPARE(describe(b), describe(a));
    }
    first.close();
    later.close();
    window()->show();
}

// Creates the application object and runs the slots above. The include after it is needed because
// a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestLoginWindow)
#include "tst_login_window.moc"
