// The sign-in pages and the profile dialog as far as the sign-in and home
// windows rely on them: the sign-in button follows the shown form, the code
// field and its button draw as one box, the server line and the two-factor
// hint, the cloud pictures, the profile dialog's place and close signal.

#include <QSignalSpy>
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "testsupport.h"
#include "views/home/homedlg.h"
#include "views/home/myinfodlg.h"
#include "custom_controls/clearline.h"
#include "custom_controls/clickedlabel.h"
#include "custom_controls/waitingbutton.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "homeactionsfortests.h"
#include "signinmodel.h"
#include "views/login/forms/logininfoform.h"
#include "views/login/forms/loginjoinconfform.h"
#include "views/login/forms/loginoptionsform.h"
#include "views/login/forms/logintwofactorauthenticationform.h"
#include "views/login/forms/logintwofactorgraphicauthenticationform.h"
#include "views/login/safesecretpromptdlg.h"

using namespace kx_app::views;
using kx_app::helpers::CUserConfigUtils;

// Runs the sign-in forms and dialogs one at a time, without a coordinator: each test builds the
// widgets it needs on the shared sign-in model, sets fields through the forms' accessors and reads
// back what the user would see. Functions with a _data partner run once per row, with fresh
// widgets each time. The user configuration is a singleton that outlives the tests, so it is
// initialised first, and a test that depends on a stored value writes it before building its
// forms.
class TestLoginPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        CUserConfigUtils::initInstance(QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
    }
    void loginButtonFollowsShownForm_data();
    void loginButtonFollowsShownForm();
    void codeFieldAndButtonShareFocusColour();
    void serverLine_data();
    void serverLine();
    void twoFactorHintAndPictures();
    void profileDialogPlaceAndClose();
    void noticeWaitsForConfirm();
};

// Rows fill fields of both pages independently of the page shown, so they can tell whether the
// button looks at the visible page or at any filled one.
void TestLoginPages::loginButtonFollowsShownForm_data()
{
    QTest::addColumn<bool>("codeForm");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("password form filled") << false << "demo" << "pw" << "" << "" << true;
    // Phone and code are complete here but belong to the hidden page, so they must not make up for
    // the missing password. The row "code form, only password form filled" is the mirror case.
    QTest::newRow("password missing") << false << "demo" << "" << "139" << "1234" << false;
    QTest::newRow("account missing") << false << "" << "pw" << "" << "" << false;
    QTest::newRow("code form filled") << true << "" << "" << "139" << "1234" << true;
    QTest::newRow("code form, only password form filled") << true << "demo" << "pw" << "" << "" << false;
    QTest::newRow("code missing") << true << "" << "" << "139" << "" << false;
}

void TestLoginPages::loginButtonFollowsShownForm()
{
    QFETCH(bool, codeForm);
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, phone);
    QFETCH(QString, code);
    QFETCH(bool, enabled);
    CLoginInfoForm form(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance);
    // A new form starts on page 0 and one switch leads to page 1, which the next check pins down
    // for both kinds of row.
    if (codeForm)
        form.switchLoginMode();
    QCOMPARE(form.getCurrentPageIndex(), codeForm ? 1 : 0);
    // The texts go in after the page has been chosen, so the button has to follow the edits
    // themselves.
    form.accountEdit()->setText(account);
    form.passwordEdit()->setText(password);
    form.cellphoneEdit()->setText(phone);
    form.verificationEdit()->setText(code);
    QCOMPARE(form.loginButton()->isEnabled(), enabled);
    // The password is read from its field whichever page is shown: in the row with only the
    // password form filled, page 1 is up and "pw" still comes back.
    QCOMPARE(form.getPassword(), password);
    // Switching is a toggle, so a second call from page 1 leads back to 0.
    form.switchLoginMode();
    QCOMPARE(form.getCurrentPageIndex(), codeForm ? 0 : 1);
}

void TestLoginPages::codeFieldAndButtonShareFocusColour()
{
    CLoginInfoForm form(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance);
    form.switchLoginMode();
    form.show();
    form.activateWindow();
    // Qt gives keyboard focus only within the active window; without this wait the focus changes
    // below might not take effect.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *field = form.verificationEdit();
    auto *button = form.sendButton();
    // Focus is first put on a third widget, so the grey state is reached on purpose and not left
    // to the initial focus.
    form.cellphoneEdit()->setFocus();
    QTRY_VERIFY(!field->styleSheet().contains("#4381ff"));
    // The field draws the left edge and the button the right one, while the edges where they meet
    // have no width. That makes the two look like one box.
    QVERIFY(field->styleSheet().contains("border-left:1px solid #d9d9d9"));
    QVERIFY(field->styleSheet().contains("border-right:0px"));
    QVERIFY(button->styleSheet().contains("border-right:1px solid #d9d9d9"));
    QVERIFY(button->styleSheet().contains("border-left:0px"));
    QVERIFY(button->styleSheet().contains(":!enabled{color:#919191;}"));
    field->setFocus();
    QTRY_VERIFY(field->styleSheet().contains("border-left:1px solid #4381ff"));
    // The button itself has no focus here; its edge must change with the field's, or the box would
    // show two colours.
    QVERIFY(button->styleSheet().contains("border-right:1px solid #4381ff"));
    vymtest::saveScreenshot(&form, "coord_login_code_form_focused");
    // Sizes follow the scale, truncated; a scale of 0 or less counts as 1.
    const QString edit = CLoginInfoForm::verificationEditStyle(1.5, true);
    // At 1.5 the 14px font becomes 21px and the 2px corner 3px. Only the outer corners are
    // rounded: left for the field, right for the button.
    QVERIFY(edit.contains("font-size:21px") && edit.contains("border-top-left-radius:3px")
            && edit.contains("border-top-right-radius:0px") && edit.contains("padding-left:12px"));
    const QString btn = CLoginInfoForm::verificationButtonStyle(0, false);
    // A '%' left in the text would mean a placeholder that never got its value.
    QVERIFY(btn.contains("font-size:14px") && btn.contains("border-top-right-radius:2px")
            && btn.contains("border-top-left-radius:0px") && btn.contains("padding-right:10px")
            && btn.contains("text-align:right") && !btn.contains('%'));
}

void TestLoginPages::serverLine_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("link");
    QTest::newRow("set") << "meet.example" << "Server: meet.example" << "Go to modify";
    QTest::newRow("none") << "" << "No Server Set up?" << "Go to set";
}

void TestLoginPages::serverLine()
{
    QFETCH(QString, server);
    QFETCH(QString, value);
    QFETCH(QString, link);
    kx_app::models::CLoginManager::getInstance()->setServiceType(kx_app::models::enums::Enterprise);
    // The address stays in the configuration from row to row, so the "none" row has to overwrite
    // the previous one with an empty string.
    CUserConfigUtils::getInstance()->setServerAddress(1, server);
    CLoginInfoForm info(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance);
    info.refreshServerAddress();
    QCOMPARE(info.serverValueLabel()->text(), value);
    QCOMPARE(info.serverSetLabel()->text(), link);
    // The join form must word the line exactly like the sign-in form, as both describe the same
    // stored address.
    CLoginJoinConfForm join(vymtest::signInModel(), kx_app::models::CCallController::getInstance());
    join.refreshServerAddress();
    QCOMPARE(join.serverValueLabel()->text(), value);
    QCOMPARE(join.serverSetLabel()->text(), link);
}

void TestLoginPages::twoFactorHintAndPictures()
{
    CLoginTwoFactorAuthenticationForm sms(kx_app::models::CKXSdkManager::m_pInstance);
    sms.setMobileNumbers("139****5678,138****1111");
    // Of a comma-separated list the first number is offered, and the index that goes with it is 1,
    // not 0.
    QCOMPARE(sms.mobileNumberTip()->text(), QString("Authentication Code will be sent to 139****5678"));
    QCOMPARE(sms.mobileIndex(), 1);

    for (const char *picture : {CLoginOptionsForm::kPrivatePicture, CLoginOptionsForm::kPublicPicture}) {
        // The constants are style sheet text, so the path is cut out between "url(" and the next
        // ")": "url(:/a.png)" gives ":/a.png". A null pixmap then means that the resource is
        // absent or unreadable.
        const QString path = QString::fromLatin1(picture).section("url(", 1).section(')', 0, 0);
        QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
    }
    // The customer edition's title picture and the notice picture at its design size.
    QVERIFY(!QPixmap(":/resources/images/login/login_qel.png").isNull());
    QCOMPARE(QPixmap(CSafeSecretPromptDlg::kPicture).size(), QSize(311, 439));

    // Without an engine no code arrives, but the waiting overlay is released.
    CLoginTwoFactorGraphicAuthenticationForm graphic(kx_app::models::CKXSdkManager::m_pInstance);
    // Both spies exist before the refresh, because the begin signal is expected before the call
    // returns; the end signal may need the event loop.
    QSignalSpy begin(&graphic, &CLoginTwoFactorGraphicAuthenticationForm::sigBeginGetGraphicCode);
    QSignalSpy end(&graphic, &CLoginTwoFactorGraphicAuthenticationForm::sigEndGetGraphicCode);
    graphic.refreshVerifyCode();
    QCOMPARE(begin.count(), 1);
    QTRY_COMPARE(end.count(), 1);
    QVERIFY(!graphic.pictureLabel()->pixmap() || graphic.pictureLabel()->pixmap()->isNull());
}

void TestLoginPages::profileDialogPlaceAndClose()
{
    CHomeDlg home(nullptr, vymtest::signInModel(), kx_app::models::CCallController::getInstance(),
                  kx_app::models::CKXSdkManager::m_pInstance, vymtest::homeActions());
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    // Created on the heap because WA_DeleteOnClose lets Qt delete it after closing. The pointer
    // must not be used once close() has been called; the spy is a separate object and can still be
    // read.
    auto *info = new CMyInfoDlg(vymtest::signInModel(), vymtest::homeActions(), &home);
    info->m_pHomeDlg = &home;
    info->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy closed(info, &CMyInfoDlg::signal_close);
    info->show();
    QVERIFY(QTest::qWaitForWindowExposed(info));
    QCOMPARE(info->pos(), home.getContentTopLeft());
    QVERIFY(!info->m_bChildModalDlgShown);
    vymtest::saveScreenshot(info, "coord_profile_dialog");
    info->close();
    QCOMPARE(closed.count(), 1);
}

void TestLoginPages::noticeWaitsForConfirm()
{
    CSafeSecretPromptDlg notice;
    notice.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QVERIFY(!QPixmap(CSafeSecretPromptDlg::kPicture).isNull());
    // exec() blocks, so the click is queued beforehand and runs inside the dialog's own event
    // loop, when the notice is already up.
    QTimer::singleShot(0, [&] {
        QVERIFY(notice.isVisible());
        vymtest::saveScreenshot(&notice, "coord_login_notice");
        notice.gotItButton()->click();
    });
    notice.exec();
    QVERIFY(!notice.isVisible());
    // Escape acknowledges it too.
    QTimer::singleShot(0, [&] { QTest::keyClick(&notice, Qt::Key_Escape); });
    // The same object is run a second time, so closing the notice must hide it and not destroy it.
    notice.exec();
    QVERIFY(!notice.isVisible());
}

QTEST_MAIN(TestLoginPages)
#include "tst_coord_loginpages.moc"
