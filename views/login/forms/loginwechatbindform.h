#pragma once

#include "views/common/basescalewgt.h"

class QPushButton;

namespace kx_app::custom_controls { class CClearLine; }

namespace kx_app::models { class CLoginManager; }

namespace kx_app::views {

// Binds a WeChat authorisation to an account: one ordinary account sign-in,
// after which the sign-in model links the two.
class CLoginWechatBindForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // login: the sign-in model the page reads and drives.
    CLoginWechatBindForm(models::CLoginManager *login, QWidget *parent = nullptr);
    ~CLoginWechatBindForm() override;

    void updateBindButton();
    void updateScale(double scale);
    void onScreenChanged() override;

    custom_controls::CClearLine *accountEdit() const { return m_pEditAccount; }
    custom_controls::CClearLine *passwordEdit() const { return m_pEditPasswd; }
    QPushButton *bindButton() const { return m_pBtnBind; }

private slots:
    void slotOnBtnBindClicked();
    void slot_textChanged(QString str);
    void slotOnLanguageChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    models::CLoginManager *m_pLogin = nullptr;
    void retranslateUi();

    custom_controls::CClearLine *m_pEditAccount = nullptr;
    custom_controls::CClearLine *m_pEditPasswd = nullptr;
    QPushButton *m_pBtnBind = nullptr;
    bool m_bStoredPassword = false;
};

} // namespace kx_app::views
