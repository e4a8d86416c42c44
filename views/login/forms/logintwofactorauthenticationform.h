/*
 * Declares the page for the SMS code: the caller sets the numbers, shows the page and listens for
 * the signal that a sign-in begins, while the private slots talk to the engine.
 */
#pragma once

#include "views/common/basescalewgt.h"

class QLabel;
class QPushButton;

namespace kx_app::custom_controls { class CVerificationCodeLineEdit; }

namespace kx_app::models { class CKXSdkManagerRef; }

namespace kx_app::views {

// Second factor by SMS: the code goes to the first of the user's numbers.
class CLoginTwoFactorAuthenticationForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // engine: the engine adapter as its maker holds it.
    explicit CLoginTwoFactorAuthenticationForm(const models::CKXSdkManagerRef &engine, QWidget *parent = nullptr);

    void setMobileNumbers(QString numbers);
    void updateScale(double scale);
    void onScreenChanged() override {}

    // The index sent with both the code request and the sign-in: 0 at first, 1 after
    // setMobileNumbers.
    int mobileIndex() const { return m_index; }
    QLabel *mobileNumberTip() const { return m_pLblMobileNumberTip; }
    custom_controls::CVerificationCodeLineEdit *codeEdit() const { return m_pEditVerificationCode; }
    QPushButton *okButton() const { return m_pBtnOk; }

signals:
    // Emitted just before the engine is asked to sign in; it says nothing about the outcome.
    void sigBeginLoginWithTwoFactorAuthCode();

private slots:
    void slotOnBtnOkClicked();
    void slotOnSendVerificationCode();
    void slotOnTextChanged();
    void slotOnLanguageChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void retranslateUi();

    // A reference, not a copy: the object passed to the constructor must outlive the form.
    const models::CKXSdkManagerRef &m_engine;
    QLabel *m_pLblAccountSecurityTip = nullptr;
    QLabel *m_pLblMobileNumberTip = nullptr;
    custom_controls::CVerificationCodeLineEdit *m_pEditVerificationCode = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    QString m_qstrNumber;
    int m_index = 0;
};

} // namespace kx_app::views
