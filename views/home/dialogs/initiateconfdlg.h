#pragma once

#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"
#include "views/home/dialogs/joinform.h"

namespace kx_app::models { class CLoginManager; }

namespace kx_app::views {

class CHomeActions;

// "Initiate a Meeting": an instant meeting whose number the server assigns,
// with the display name and the camera and microphone choices.
class CInitiateConfDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // login: the sign-in model whose user starts the meeting.
    CInitiateConfDlg(models::CLoginManager *login, CHomeActions *actions, QWidget *parent = nullptr);
    ~CInitiateConfDlg() override;

    CJoinForm *ui = nullptr;
    custom_controls::CClearLine *m_pEditConfNumber = nullptr;
    QPushButton *m_pBtnInitiateConf = nullptr;
    int designWidth() const { return m_nDesignWidth; }
    int designHeight() const { return m_nDesignHeight; }

public slots:
    void slotOnInitiateConfOkClicked();
    void slotOnBtnJoinConfAudioClicked();
    void slotOnLanguageChanged();
    void onScreenChanged() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    CWidgetScaleHelper m_scaleHelper;
    // One Enter may reach both the field and the dialog: only the first joins.
    bool m_bJoinStarted = false;
    int m_nDesignWidth = 379;
    int m_nDesignHeight = 422;
    // The sign-in model, handed in by whoever makes the window.
    models::CLoginManager *m_pLogin = nullptr;
    CHomeActions *m_pActions = nullptr;
};

} // namespace kx_app::views
