#pragma once

#include "views/common/basescalewgt.h"

class QLabel;
class QToolButton;

namespace kx_app::views {

// The first page: a private-cloud or a public-cloud user.
class CLoginTypeForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CLoginTypeForm(QWidget *parent = nullptr);

    void updateScale(double scale);
    void onScreenChanged() override;

private slots:
    void slotOnBtnPrivateCloudClicked();
    void slotOnBtnPublicCloudClicked();
    void slotOnLanguageChanged();

private:
    void retranslateUi();
    void updateCaptions();

    QToolButton *m_pBtnPrivateCloud = nullptr;
    QLabel *labelPrivateCloud = nullptr;
    QToolButton *m_pBtnPublicCloud = nullptr;
    QLabel *labelPublicCloud = nullptr;
    QLabel *m_pLblCompany = nullptr;
};

} // namespace kx_app::views
