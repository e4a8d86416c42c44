#pragma once

#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"

class QPushButton;

namespace kx_app::views {

// The deployment's notice, shown once per run over the sign-in window when
// the deployment asks for it: a picture with one acknowledge button.
class CSafeSecretPromptDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    explicit CSafeSecretPromptDlg(QWidget *parent = nullptr);

    QPushButton *gotItButton() const { return m_pBtnGotIt; }
    void onScreenChanged() override;

    static const char *const kPicture; // ":/resources/images/login/safe-secret-prompt.png"

private slots:
    void slotOnGotIt();

protected:
    void showEvent(QShowEvent *event) override;
    // Escape acknowledges the notice like its button (the window base
    // otherwise ignores Escape).
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *m_pBtnGotIt = nullptr;
    CWidgetScaleHelper m_scaleHelper;
};

} // namespace kx_app::views
