#pragma once

#include <QTimer>

#include <functional>

#include "models/modeltypes.h"
#include "views/common/basescalewgt.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace kx_app::custom_controls {
class CClearLine;
class CClickedLabel;
class CWaitingButton;
} // namespace kx_app::custom_controls

namespace kx_app::models {
class CLoginManager;
class CKXSdkManagerRef;
} // namespace kx_app::models

namespace kx_app::views {

// Account and password (mode 0) or mobile number and SMS code (mode 1), the
// server line of the private cloud, Log In and the further sign-in ways.
class CLoginInfoForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // login: the sign-in model the page reads and drives; engine: the engine
    // adapter as its maker holds it.
    CLoginInfoForm(models::CLoginManager *login, const models::CKXSdkManagerRef &engine, QWidget *parent = nullptr);
    ~CLoginInfoForm() override;

    void refreshData();
    void refreshPassword();
    void refreshServerAddress();
    void setServerSettingVisible(bool privateCloud);
    void switchLoginMode();
    int getCurrentPageIndex() const;
    QString getPassword() const;
    // Puts a password the user has just set into the (hidden) password field.
    void setPassword(const QString &password) { setStoredPassword(password); }
    void updateLoginButtonState();
    void updateScale(double scale);
    void onScreenChanged() override;

    // The joined code field: font size, radius and left padding come from the
    // scale (1 when not above 0); `active` draws the focus frame.
    static QString verificationEditStyle(double scale, bool active);
    static QString verificationButtonStyle(double scale, bool active);

    custom_controls::CClearLine *accountEdit() const { return m_pEditAccount; }
    custom_controls::CClearLine *passwordEdit() const { return m_pEditPasswd; }
    custom_controls::CClearLine *cellphoneEdit() const { return m_pEditCellphone; }
    custom_controls::CClearLine *verificationEdit() const { return m_pEditVerification; }
    QPushButton *sendButton() const { return pBt_GetVerification; }
    custom_controls::CWaitingButton *loginButton() const { return m_pBtnLogin; }
    QLabel *serverValueLabel() const { return label_ServerValue; }
    custom_controls::CClickedLabel *serverSetLabel() const { return label_ServerSet; }
    custom_controls::CClickedLabel *ssoLabel() const { return m_pLblOtherlogin; }
    QWidget *serverLine() const { return widget_serverset; }
    int countdown() const { return m_countdown; }
    bool isCountingDown() const { return m_resendTimer.isActive(); }
    // The stored password is in the field: the show-password button is off.
    bool isStoredPasswordShown() const { return m_bStoredPassword; }
    // The window the form's prompts are shown over, asked at each prompt (the
    // program hands in the window in front); without one, the form's own window.
    void setPromptParent(std::function<QWidget *()> promptParent) { m_promptParent = std::move(promptParent); }

signals:
    void signalShowWaitingDlg();
    void signalHideWaitingDlg();

private slots:
    void slotOnBtnServerSetClicked(Qt::MouseButton mouseButton);
    void slotOnBtnOtherClicked(Qt::MouseButton mouseButton);
    void slotOnBtnWechatClicked(Qt::MouseButton mouseButton);
    void slotOnBtnLinkdoodClicked(Qt::MouseButton mouseButton);
    void slotOnBtnLoginClicked();
    void slotOnBtnGetVerificationClicked();
    void slot_textChanged(QString str);
    void slotOnTimerOut();
    void slotOnLanguageChanged();

public slots:
    void slotReceiveLinkdoodTokenSuccess(int code, QString message, QString strAppId);
    void slotOnLoginStatusChanged(kx_app::models::enums::LoginStatus loginStatus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    models::CLoginManager *m_pLogin = nullptr;
    const models::CKXSdkManagerRef &m_engine;
    void retranslateUi();
    void updateSendButtonText();
    void updateVerificationStyles();
    void setNormalVerificationStyle();
    void setActiveVerificationStyle();
    void setStoredPassword(const QString &password);
    // Tells the user that no server is set and what to do.
    void tellNoServer();

    QStackedWidget *stackedWidget_login = nullptr;
    custom_controls::CClearLine *m_pEditAccount = nullptr;
    custom_controls::CClearLine *m_pEditPasswd = nullptr;
    custom_controls::CClearLine *m_pEditCellphone = nullptr;
    custom_controls::CClearLine *m_pEditVerification = nullptr;
    QPushButton *pBt_GetVerification = nullptr;
    QWidget *widget_serverset = nullptr;
    QLabel *label_ServerValue = nullptr;
    custom_controls::CClickedLabel *label_ServerSet = nullptr;
    custom_controls::CWaitingButton *m_pBtnLogin = nullptr;
    QWidget *m_pWidgetwechat = nullptr;
    custom_controls::CClickedLabel *m_pLblwechat = nullptr;
    custom_controls::CClickedLabel *m_pLblOtherlogin = nullptr;
    QWidget *m_pWgtLinkdood = nullptr;
    custom_controls::CClickedLabel *m_pLblLinkdoodLogin = nullptr;

    QTimer m_resendTimer;
    std::function<QWidget *()> m_promptParent;
    int m_countdown = 0;
    QString m_normalEditSheet;
    QString m_activeEditSheet;
    QString m_normalButtonSheet;
    QString m_activeButtonSheet;
    bool m_bStoredPassword = false;
};

} // namespace kx_app::views
