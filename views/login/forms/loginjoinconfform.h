/*
 * Declares the form for joining a meeting by number, which works on two models it is given and a
 * set of child widgets it builds itself. User actions arrive through the private slots, where both
 * join slots lead to joinConference with a different flag. The surrounding window controls scale
 * and visibility of the server row through the public methods and reaches single controls through
 * the getters.
 */
#pragma once

#include "views/common/basescalewgt.h"

// Forward declarations are enough because the class holds only pointers to these types. Code that
// calls into a control obtained from a getter has to include that control's header.
class QLabel;
class QPushButton;
class CJoinConfCombo;

namespace kx_app::custom_controls {
class CClearLine;
class CClickedLabel;
class CHoverCheckBox;
} // namespace kx_app::custom_controls

namespace kx_app::models {
class CCallController;
class CLoginManager;
}

namespace kx_app::views {

// Joining a meeting by its number without signing in.
class CLoginJoinConfForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // login: the sign-in model the page reads and drives; call: the call model
    // that keeps the join's audio-only choice. Both handed in by the sign-in window.
    CLoginJoinConfForm(models::CLoginManager *login, models::CCallController *call, QWidget *parent = nullptr);
    ~CLoginJoinConfForm() override;

    void setServerSettingVisible(bool visible);
    void refreshServerAddress();
    void updateScale(double scale);
    void onScreenChanged() override;

    // The getters hand out the form's own children. The pointers are valid only as long as the
    // form lives, and callers must not delete them.
    CJoinConfCombo *confNumberCombo() const { return m_pCmbBoxConfNumber; }
    custom_controls::CClearLine *displayNameEdit() const { return m_pEditDisplayName; }
    custom_controls::CHoverCheckBox *disableCameraBox() const { return m_pChkBoxDisableCamera; }
    custom_controls::CHoverCheckBox *disableMicBox() const { return m_pChkBoxDisableMic; }
    QPushButton *videoButton() const { return m_pBtnJoinConf_Video; }
    QPushButton *audioButton() const { return m_pBtnJoinConf_Audio; }
    QLabel *serverValueLabel() const { return label_ServerValue; }
    custom_controls::CClickedLabel *serverSetLabel() const { return label_ServerSet; }

private slots:
    void slotOnBtnServerSetClicked(Qt::MouseButton mouseButton);
    void slotOnBtnJoinConfClicked();
    void slotOnBtnJoinConfAudioClicked();
    void slot_editTextChanged(QString str);
    void slotOnLanguageChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Both models are borrowed and used without null checks, so they must be valid and outlive the
    // form.
    models::CLoginManager *m_pLogin = nullptr;
    models::CCallController *m_pCall = nullptr;
    void retranslateUi();
    void updateJoinButtonState();
    // One join, by video or audio only.
    void joinConference(bool audioOnly);

    QWidget *widget_ConfNumber = nullptr;
    CJoinConfCombo *m_pCmbBoxConfNumber = nullptr;
    custom_controls::CClearLine *m_pEditDisplayName = nullptr;
    // Kept as a member, unlike the other row containers built locally in the constructor, because
    // it is shown and hidden later.
    QWidget *widget_serverset = nullptr;
    QLabel *label_ServerValue = nullptr;
    custom_controls::CClickedLabel *label_ServerSet = nullptr;
    QLabel *label_confParams = nullptr;
    custom_controls::CHoverCheckBox *m_pChkBoxDisableCamera = nullptr;
    custom_controls::CHoverCheckBox *m_pChkBoxDisableMic = nullptr;
    QPushButton *m_pBtnJoinConf_Video = nullptr;
    QPushButton *m_pBtnJoinConf_Audio = nullptr;
};

} // namespace kx_app::views
