#pragma once

#include "views/common/basescalewgt.h"

class QPushButton;

namespace kx_app::custom_controls { class CClearLine; }

namespace kx_app::models { class CLoginManager; }

namespace kx_app::views {

// The single-sign-on domain of the private or public cloud.
class CLoginSSOForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // login: the sign-in model the page reads and drives.
    CLoginSSOForm(models::CLoginManager *login, QWidget *parent = nullptr);

    void refreshDomain();
    void updateScale(double scale);
    void onScreenChanged() override;

    custom_controls::CClearLine *domainEdit() const { return m_pEditDomain; }
    QPushButton *saveButton() const { return m_pBtnSave; }

signals:
    void signalOnBtnBackClicked();

private slots:
    void slotOnBtnSaveClicked();
    void slotOnLanguageChanged();

private:
    models::CLoginManager *m_pLogin = nullptr;
    void retranslateUi();

    custom_controls::CClearLine *m_pEditDomain = nullptr;
    QPushButton *m_pBtnSave = nullptr;
};

} // namespace kx_app::views
