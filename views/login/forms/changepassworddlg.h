#pragma once

#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"

class QFrame;
class QLabel;
class QPushButton;

namespace kx_app::models {
class CLoginManager;
class CKXSdkManagerRef;
} // namespace kx_app::models

namespace kx_app::views {

class CLoginChangePassWordForm;

// The "Update Password" window of a signed-in user.
class CChangePassWordDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // login: the sign-in model the password form reads and drives; engine: the
    // engine adapter the form changes the password through.
    CChangePassWordDlg(models::CLoginManager *login, const models::CKXSdkManagerRef &engine, QWidget *parent = nullptr);

    CLoginChangePassWordForm *form() const { return m_pChangePassWordForm; }
    void onScreenChanged() override;

public slots:
    void slotOnLanguageChanged();
    void slotOnPasswordChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void retranslateUi();

    QWidget *m_pFrameToolbar = nullptr;
    QPushButton *m_pBtnClose = nullptr;
    QLabel *m_pLblTitle = nullptr;
    QLabel *label_TitleTips = nullptr;
    QWidget *m_pWgtContent = nullptr;
    CLoginChangePassWordForm *m_pChangePassWordForm = nullptr;
    CWidgetScaleHelper m_scaleHelper;
};

} // namespace kx_app::views
