/*
 * Declares a settings page that loads its fields from the configuration when shown and writes them
 * back when the save slot accepts the port.
 */
#pragma once

#include "views/common/basescalewgt.h"

class QPushButton;

namespace kx_app::custom_controls {
class CClearLine;
class CHoverCheckBox;
} // namespace kx_app::custom_controls

namespace kx_app::models { class CLoginManager; }

namespace kx_app::views {

// Address, port and HTTPS of the conferencing server of the current service type.
class CLoginAdvancedSettingForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // login: the sign-in model the page reads and drives.
    CLoginAdvancedSettingForm(models::CLoginManager *login, QWidget *parent = nullptr);
    ~CLoginAdvancedSettingForm() override;

    void setScale(double scale);
    // Same effect as setScale, under a second name.
    void updateScale(double scale) { setScale(scale); }
    void onScreenChanged() override;

    // The accessors return widgets that the constructor creates and the form keeps owning, so
    // callers must not delete them.
    custom_controls::CClearLine *serverEdit() const { return m_pEditServer; }
    custom_controls::CClearLine *portEdit() const { return m_pEditPort; }
    custom_controls::CHoverCheckBox *httpsBox() const { return m_pChkBoxUseHttps; }
    QPushButton *okButton() const { return m_pBtnOk; }

public slots:
    void slotOnBtnOkClicked();

private slots:
    void slotOnChkBoxUseHttpsToggled(bool checked);
    void slotOnLanguageChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Not owned. It is used on show and on save without a null check, so it must be valid and
    // outlive the form's use.
    models::CLoginManager *m_pLogin = nullptr;
    void retranslateUi();

    custom_controls::CClearLine *m_pEditServer = nullptr;
    custom_controls::CClearLine *m_pEditPort = nullptr;
    custom_controls::CHoverCheckBox *m_pChkBoxUseHttps = nullptr;
    QPushButton *m_pBtnOk = nullptr;
};

} // namespace kx_app::views
