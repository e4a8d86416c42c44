#pragma once

#include "views/common/basescalewgt.h"

class QLabel;
class QPushButton;

namespace kx_app::models { class CLoginManager; }

namespace kx_app::views {

// Join a meeting or sign in, under the picture of the chosen deployment.
class CLoginOptionsForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // login: the sign-in model the page reads and drives.
    CLoginOptionsForm(models::CLoginManager *login, QWidget *parent = nullptr);

    void updateScale(double scale);
    void setTitle(QString title);
    // 1: the private-cloud picture, 5: the public-cloud one, else none.
    void updateShowPic(int loginProgress);
    void onScreenChanged() override;

    static const char *const kPrivatePicture;
    static const char *const kPublicPicture;

private slots:
    void slotOnBtnJoinConfClicked();
    void slotOnBtnLoginClicked();
    void slotOnLanguageChanged();

private:
    models::CLoginManager *m_pLogin = nullptr;
    void retranslateUi();

    QLabel *m_pLblTitle = nullptr;
    QLabel *label_image = nullptr;
    QPushButton *m_pBtnJoinConf = nullptr;
    QPushButton *m_pBtnLogin = nullptr;
};

} // namespace kx_app::views
