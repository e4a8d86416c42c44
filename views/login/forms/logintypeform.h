#pragma once

#include "views/common/basescalewgt.h"

class QLabel;
class QToolButton;

namespace kx_app::models { class CLoginManager; }

namespace kx_app::views {

// The first page: a private-cloud or a public-cloud user.
class CLoginTypeForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // login: the sign-in model the page reads and drives.
    CLoginTypeForm(models::CLoginManager *login, QWidget *parent = nullptr);

    void updateScale(double scale);
    void onScreenChanged() override;

private slots:
    void slotOnBtnPrivateCloudClicked();
    void slotOnBtnPublicCloudClicked();
    void slotOnLanguageChanged();

private:
    models::CLoginManager *m_pLogin = nullptr;
    void retranslateUi();
    void updateCaptions();

    QToolButton *m_pBtnPrivateCloud = nullptr;
    QLabel *labelPrivateCloud = nullptr;
    QToolButton *m_pBtnPublicCloud = nullptr;
    QLabel *labelPublicCloud = nullptr;
    QLabel *m_pLblCompany = nullptr;
};

} // namespace kx_app::views
