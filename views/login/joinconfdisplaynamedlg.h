#pragma once

#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"
#include "views/home/dialogs/joinform.h"

namespace kx_app::models {
class CLoginManager;
}

namespace kx_app::views {

class CHomeActions;

// The last step of a launch-URL join while nobody is signed in: shows the
// meeting number, asks for the display name and the camera and microphone
// choices, then joins anonymously with the launch URL's server and password.
class CJoinConfDisplayNameDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // login: the sign-in model whose service type the join reports, handed in by the maker.
    CJoinConfDisplayNameDlg(models::CLoginManager *login, CHomeActions *actions, const QString &displayName,
                            QWidget *parent = nullptr);
    ~CJoinConfDisplayNameDlg() override;

    CJoinForm *ui = nullptr;
    custom_controls::CClearLine *m_pEditConfNumber = nullptr;

signals:
    void sigClose();

public slots:
    void slotOnWinClose();
    void slotOnJoinConf();
    void slotOnAudioConf();
    void onScreenChanged() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    models::CLoginManager *m_pLogin = nullptr;
    CHomeActions *m_pActions = nullptr;
    CWidgetScaleHelper m_scaleHelper;
};

} // namespace kx_app::views
