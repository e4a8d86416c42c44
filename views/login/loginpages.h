#pragma once

#include <QString>

#include "views/common/basescalewgt.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace kx_app::views {

// The pages of the sign-in window, one per sign-in step. Each rescales itself
// for a new scale when the window moves to another screen.

// Private or public cloud.
class CLoginTypeForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CLoginTypeForm(QWidget *parent = nullptr);
    void rescale(double scale);
};

// Sign in or join a meeting, under the picture of the chosen cloud.
class CLoginOptionsForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CLoginOptionsForm(QWidget *parent = nullptr);
    void rescale(double scale);
    // The title, and the picture of the sign-in progress in force.
    void setTitle(QString title);
    // Progress 1: the private-cloud picture; 5: the public-cloud picture.
    void updateShowPic(int progress);

    QString title() const;
    QString shownPicture() const { return m_qstrPicture; }

    static const char *const kPrivateCloudPicture;
    static const char *const kPublicCloudPicture;

private:
    QLabel *m_pLblTitle = nullptr;
    QLabel *m_pLblPicture = nullptr;
    QString m_qstrPicture;
};

// Account and password (inner index 0), or phone number and code (index 1).
class CLoginInfoForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CLoginInfoForm(QWidget *parent = nullptr);
    void rescale(double scale);

    QString getPasswordText() const;
    void refreshData();
    void refreshPassword();
    void refreshServerInfo();
    void setPrivateCloudMode(bool privateCloud);
    void switchLoginForm();
    void updateLoginButton();
    int currentFormIndex() const;

    // The style of the code field and of the get-code button, focused or not,
    // for a font size, corner radius and left padding (in pixels).
    static QString verificationEditStyle(bool focused, int fontSize, int radius, int leftPadding);
    static QString getVerificationButtonStyle(bool focused, int fontSize, int radius);

signals:
    void signalShowWaitingDlg();
    void signalHideWaitingDlg();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyVerificationStyle();
    int serviceType() const { return m_bPrivateCloud ? 1 : 2; }

    QLabel *m_pLblServer = nullptr;
    QStackedWidget *m_pStackedForms = nullptr;
    QLineEdit *m_pEditAccount = nullptr;
    QLineEdit *m_pEditPassword = nullptr;
    QLineEdit *m_pEditPhone = nullptr;
    QLineEdit *m_pEditVerification = nullptr;
    QPushButton *m_pBtGetVerification = nullptr;
    QPushButton *m_pBtnLogin = nullptr;
    bool m_bPrivateCloud = true;
    bool m_bVerificationFocused = false;
};

// Anonymous join of a meeting.
class CLoginJoinConfForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CLoginJoinConfForm(QWidget *parent = nullptr);
    void rescale(double scale);
    void refreshServerInfo();
    void setPrivateCloudMode(bool privateCloud);
    bool isPrivateCloudMode() const { return m_bPrivateCloud; }

private:
    QLabel *m_pLblServer = nullptr;
    bool m_bPrivateCloud = true;
};

// Single sign-on domain.
class CLoginSSOForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CLoginSSOForm(QWidget *parent = nullptr);
    void rescale(double scale);
    void fillDomain();
    QString domain() const;

signals:
    void signalOnBtnBackClicked();

private:
    QLineEdit *m_pEditDomain = nullptr;
};

// Binding a WeChat account.
class CLoginWechatBindForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CLoginWechatBindForm(QWidget *parent = nullptr);
    void rescale(double scale);
};

// Second factor: a code sent by SMS.
class CLoginTwoFactorAuthenticationForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CLoginTwoFactorAuthenticationForm(QWidget *parent = nullptr);
    void rescale(double scale);
    void setMobileNumbers(QString numbers);
    QString hintText() const;

signals:
    void sigBeginLoginWithTwoFactorAuthCode();

private:
    QLabel *m_pLblHint = nullptr;
    QString m_qstrNumbers;
};

// Second factor: a graphic code.
class CLoginTwoFactorGraphicAuthenticationForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CLoginTwoFactorGraphicAuthenticationForm(QWidget *parent = nullptr);
    void rescale(double scale);
    // Asks the engine for a new code and shows it.
    void refreshVerifyCode();
    bool hasCode() const;

signals:
    void sigBeginLoginWithTwoFactorAuthCode();
    void sigBeginGetGraphicCode();
    void sigEndGetGraphicCode();

private:
    QLabel *m_pLblCode = nullptr;
};

} // namespace kx_app::views
