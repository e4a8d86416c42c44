#pragma once

#include "views/common/basescaledlg.h"

class QLabel;
class QPushButton;

namespace kx_app::views {

// The notice the deployment may ask to show before anyone signs in: a picture
// and one confirm button, which closes it.
class CSafeSecretPromptDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    explicit CSafeSecretPromptDlg(QWidget *parent = nullptr);

    static const char *const kPicture; // ":/resources/images/login/safe_secret_notice.svg"

private:
    QLabel *m_pLblPicture = nullptr;
    QPushButton *m_pBtnConfirm = nullptr;
};

} // namespace kx_app::views
