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
#include "views/login/loginpages.h"
#include "views/login/safesecretpromptdlg.h"

using namespace kx_app::views;
using kx_app::helpers::CUserConfigUtils;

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

void TestLoginPages::loginButtonFollowsShownForm_data()
{
    QTest::addColumn<bool>("codeForm");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("password form filled") << false << "demo" << "pw" << "" << "" << true;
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
    CLoginInfoForm form;
    if (codeForm)
        form.switchLoginForm();
    QCOMPARE(form.currentFormIndex(), codeForm ? 1 : 0);
    form.findChild<QLineEdit *>("m_pEditAccount")->setText(account);
    form.findChild<QLineEdit *>("m_pEditPassword")->setText(password);
    form.findChild<QLineEdit *>("m_pEditPhone")->setText(phone);
    form.findChild<QLineEdit *>("m_pEditVerification")->setText(code);
    form.updateLoginButton();
    QCOMPARE(form.findChild<QPushButton *>("m_pBtnLogin")->isEnabled(), enabled);
    QCOMPARE(form.getPasswordText(), password);
    form.switchLoginForm();
    QCOMPARE(form.currentFormIndex(), codeForm ? 0 : 1);
}

void TestLoginPages::codeFieldAndButtonShareFocusColour()
{
    CLoginInfoForm form;
    form.switchLoginForm();
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *field = form.findChild<QLineEdit *>("m_pEditVerification");
    auto *button = form.findChild<QPushButton *>("pBt_GetVerification");
    QVERIFY(field && button);
    form.findChild<QLineEdit *>("m_pEditPhone")->setFocus();
    QTRY_VERIFY(!field->styleSheet().contains("#4381ff"));
    QVERIFY(field->styleSheet().contains("border-left:1px solid #d9d9d9"));
    QVERIFY(field->styleSheet().contains("border-right:none"));
    QVERIFY(button->styleSheet().contains("border-right:1px solid #d9d9d9"));
    QVERIFY(button->styleSheet().contains("border-left:none"));
    QVERIFY(button->styleSheet().contains(":!enabled{color:#919191;}"));
    field->setFocus();
    QTRY_VERIFY(field->styleSheet().contains("border-left:1px solid #4381ff"));
    QVERIFY(button->styleSheet().contains("border-right:1px solid #4381ff"));
    vymtest::saveScreenshot(&form, "coord_login_code_form_focused");
    // The style texts take the sizes where they belong.
    const QString edit = CLoginInfoForm::verificationEditStyle(true, 15, 6, 12);
    QVERIFY(edit.contains("font-size:15px") && edit.contains("border-top-left-radius:6px")
            && edit.contains("border-top-right-radius:0px") && edit.contains("padding-left:12px"));
    const QString btn = CLoginInfoForm::getVerificationButtonStyle(false, 15, 6);
    QVERIFY(btn.contains("font-size:15px") && btn.contains("border-top-right-radius:6px")
            && btn.contains("border-top-left-radius:0px") && btn.contains("padding-right:10px")
            && btn.contains("text-align:right") && !btn.contains('%'));
}

void TestLoginPages::serverLine_data()
{
    QTest::addColumn<bool>("privateCloud");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("line");
    QTest::newRow("private, set") << true << "meet.example" << "Server: meet.example Go to modify";
    QTest::newRow("private, none") << true << "" << "No Server Set up? Go to modify";
    // The public cloud's address comes from the deployment.
    const QString cloud = kx_app::helpers::CAppConfigUtils::getInstance()->cloudHost;
    QTest::newRow("public") << false << ""
                            << (cloud.isEmpty() ? QString("No Server Set up? Go to modify")
                                                : "Server: " + cloud + " Go to modify");
}

void TestLoginPages::serverLine()
{
    QFETCH(bool, privateCloud);
    QFETCH(QString, server);
    QFETCH(QString, line);
    CUserConfigUtils::getInstance()->setServerAddress(privateCloud ? 1 : 2, server);
    CLoginInfoForm info;
    info.setPrivateCloudMode(privateCloud);
    QCOMPARE(info.findChild<QLabel *>("m_pLblServer")->text(), line);
    CLoginJoinConfForm join;
    join.setPrivateCloudMode(privateCloud);
    QCOMPARE(join.findChild<QLabel *>("m_pLblServer")->text(), line);
}

void TestLoginPages::twoFactorHintAndPictures()
{
    CLoginTwoFactorAuthenticationForm sms;
    sms.setMobileNumbers("139****5678");
    QCOMPARE(sms.hintText(), QString("Authentication Code will be sent to 139****5678"));

    CLoginOptionsForm options;
    options.updateShowPic(1);
    QCOMPARE(options.shownPicture(), QString(CLoginOptionsForm::kPrivateCloudPicture));
    options.updateShowPic(5);
    QCOMPARE(options.shownPicture(), QString(CLoginOptionsForm::kPublicCloudPicture));
    QVERIFY(!QPixmap(options.shownPicture()).isNull());
    QVERIFY(!QPixmap(CLoginOptionsForm::kPrivateCloudPicture).isNull());

    // Without an engine no code arrives, but the waiting overlay is released.
    CLoginTwoFactorGraphicAuthenticationForm graphic;
    QSignalSpy begin(&graphic, &CLoginTwoFactorGraphicAuthenticationForm::sigBeginGetGraphicCode);
    QSignalSpy end(&graphic, &CLoginTwoFactorGraphicAuthenticationForm::sigEndGetGraphicCode);
    graphic.refreshVerifyCode();
    QCOMPARE(begin.count(), 1);
    QCOMPARE(end.count(), 1);
    QVERIFY(!graphic.hasCode());
}

void TestLoginPages::profileDialogPlaceAndClose()
{
    CHomeDlg home;
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    auto *info = new CMyInfoDlg(&home);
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
    QTimer::singleShot(0, [&] {
        QVERIFY(notice.isVisible());
        vymtest::saveScreenshot(&notice, "coord_login_notice");
        notice.findChild<QPushButton *>("m_pBtnConfirm")->click();
    });
    QCOMPARE(notice.exec(), int(QDialog::Accepted));
}

QTEST_MAIN(TestLoginPages)
#include "tst_coord_loginpages.moc"
