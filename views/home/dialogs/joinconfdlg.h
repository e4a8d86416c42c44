#pragma once

#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"
#include "views/home/dialogs/joinform.h"

class CJoinConfCombo;

namespace kx_app::models { class CLoginManager; }

namespace kx_app::views {

class CHomeActions;

// "Join a Meeting": a meeting number (optionally "*password") typed or picked
// from the recent numbers, the display name, and the camera and microphone
// choices; the join goes to the call controller.
class CJoinConfDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // login: the sign-in model whose user joins.
    CJoinConfDlg(models::CLoginManager *login, CHomeActions *actions, const QString &confNumber, const QString &password,
                 QWidget *parent = nullptr);
    ~CJoinConfDlg() override;

    CJoinForm *ui = nullptr;
    CJoinConfCombo *m_pCmbBoxConfNumber = nullptr;
    int designWidth() const { return m_nDesignWidth; }
    int designHeight() const { return m_nDesignHeight; }

public slots:
    void slotOnBtnJoinConfClicked();
    void slotOnBtnJoinConfAudioClicked();
    void slot_editTextChanged(QString str);
    void slotOnLanguageChanged();
    void onScreenChanged() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    CWidgetScaleHelper m_scaleHelper;
    // One Enter may reach both the field and the dialog: only the first joins.
    bool m_bJoinStarted = false;
    QString m_qstrPassword;
    QString m_qstrConfNumber;
    int m_nDesignWidth = 379;
    int m_nDesignHeight = 422;
    // The sign-in model, handed in by whoever makes the window.
    models::CLoginManager *m_pLogin = nullptr;
    CHomeActions *m_pActions = nullptr;
};

} // namespace kx_app::views
