#pragma once

#include "views/common/basescalewgt.h"

class QLabel;

namespace kx_app::custom_controls {
class CClearLine;
class CWaitingButton;
} // namespace kx_app::custom_controls

namespace kx_app::models {
class CLoginManager;
class CKXSdkManagerRef;
} // namespace kx_app::models

namespace kx_app::views {

class CLoginPromptBubble;

// Old password, new password, confirmation and the server's password rules.
// Used as the forced-change page of the sign-in window and inside the
// "Update Password" window.
class CLoginChangePassWordForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // login: the sign-in model the page reads and drives; engine: the engine
    // adapter as its maker holds it.
    CLoginChangePassWordForm(models::CLoginManager *login, const models::CKXSdkManagerRef &engine,
                             QWidget *parent = nullptr);
    ~CLoginChangePassWordForm() override;

    void resetInput(const QString &oldPassword);
    void updatePasswordTips();
    void initPasswordTips();
    void setScale(double scale);
    void updateScale(double scale) { setScale(scale); }
    void updatePromptPosition();
    void onScreenChanged() override;

    custom_controls::CClearLine *oldPasswordEdit() const { return m_pEditOldPasswd; }
    custom_controls::CClearLine *newPasswordEdit() const { return m_pEditNewPasswd; }
    custom_controls::CClearLine *confirmPasswordEdit() const { return m_pEditConfirmPasswd; }
    custom_controls::CWaitingButton *saveButton() const { return m_pBtnSave; }
    QLabel *passwordTipsLabel() const { return label_PasswordTips; }
    QWidget *oldPasswordRow() const { return widget_oldPasswd; }
    QString passwordTips() const { return m_qstrPasswordTips; }
    // The text of the message bubble, empty when none was shown.
    QString promptText() const;

signals:
    void sigPasswordChanged();

public slots:
    void slotOnBtnSaveClicked();

private slots:
    void slot_textChanged(QString str);
    void slotOnLanguageChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    models::CLoginManager *m_pLogin = nullptr;
    const models::CKXSdkManagerRef &m_engine;
    void retranslateUi();
    void updateSaveButton();
    void showPromptMessage(const QString &text);
    bool strengthCheckEnabled() const;

    QWidget *widget_oldPasswd = nullptr;
    custom_controls::CClearLine *m_pEditOldPasswd = nullptr;
    custom_controls::CClearLine *m_pEditNewPasswd = nullptr;
    custom_controls::CClearLine *m_pEditConfirmPasswd = nullptr;
    QLabel *label_PasswordTips = nullptr;
    custom_controls::CWaitingButton *m_pBtnSave = nullptr;
    QString m_qstrPasswordTips;
    CLoginPromptBubble *m_pPromptWidget = nullptr;
};

} // namespace kx_app::views
