#pragma once

#include "engine/kxsdk/kxrecords.h"
#include "views/common/basescalewgt.h"
#include "views/common/widgetscalehelper.h"
#include "views/share/overlay/sharebarpopups.h"

class Button_share_wb;
class CLayoutToolBarButton;
class CNumberButton;
class QFrame;
class QPushButton;
class QTimer;
class QToolButton;

namespace kx_app {
namespace models {
class CCallController;
class CMeetingModel;
}
namespace views {

// Top bar of the whiteboard window while the whiteboard is sent: the sender's name and,
// under it, microphone, camera, participants, volume, drawing, stop and "Show PIP".
class WhiteBoardTopWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // call: the call model whose microphone, camera and counts the bar shows; meeting:
    // the meeting model whose reports tell the bar to show them again and that the
    // bar and its popups ask. Both as the whiteboard window holds them.
    WhiteBoardTopWidget(models::CCallController *call, models::CMeetingModel *meeting, QWidget *parent = nullptr);
    ~WhiteBoardTopWidget() override;

    void muteAudio();
    void unmuteAudio();
    void updateShowPicture(bool visible);
    void refreshParticipantNumber();
    void refreshParticipantHoldNumber();
    void updateScale(double scale);
    void refreshEnableMicBtnStatus();
    void refreshEnableCameraBtnStatus();
    void showSetting(bool bIsAudioSetting);
    void showBackgroundSetting();
    void retranslateToolBar();

    QFrame *buttonRow() const { return m_bg; }
    QTimer *titleTimer() const { return m_titleTimer; }
    Button_share_wb *statusBar() const { return m_shareBtnView; }
    CLayoutToolBarButton *toolButton(const QString &name) const;
    CNumberButton *managerButton() const { return m_managerBtn; }
    double barScale() const { return m_barScale; }
    QWidget *volumePopup() const;
    QWidget *audioMenu() const;
    QWidget *cameraMenu() const;

signals:
    void sigRefreshStatus();
    void sigOpenWhiteBoardTool();
    void sigClickedManagerButton();
    void sigClose();
    void sigOnShowPicture();
    void sigShowSetting(bool bIsAudioSetting);
    void sigShowBackgroundSetting();

public slots:
    void slotSwitchMic();
    void slotSwitchCamera();
    void slotClickedManagerButton();
    void slotStopShare();
    void slotEntershareBtn();
    void slotShowPaintWindow();
    void slotOnBtnShowPicture();
    void slotHidePicture();
    void slotShowPicture();
    void slotOnBtnSelectMicClicked();
    void slotOnBtnSelectCameraClicked();
    void slotShowAudioSetting();
    void slotShowVideoSetting();
    void slotShowBackgroundSetting();
    void slotOnBtnVolumClicked();
    void slotVolume(kx::engine::KX_DEVICE_TYPE type, kx::engine::KXVolume vol);
    void slotOnParticipant(int number);
    void slotOnParticipantHold(int number);
    void slotOnMicMutedShow(bool mic_muted);
    void slotOnLanguageChanged();
    void slot_titleTimeOut();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setupForm();
    void initWidget();
    void applyHeightRule();

    CWidgetScaleHelper m_scaleHelper;
    QWidget *PropertyWidget = nullptr;
    QFrame *horizontalBtn = nullptr;
    Button_share_wb *m_shareBtnView = nullptr;
    QFrame *m_bg = nullptr;
    CLayoutToolBarButton *m_muteBtn = nullptr;
    QPushButton *m_pBtnSelectMicUp = nullptr;
    CLayoutToolBarButton *m_cameraBtn = nullptr;
    QPushButton *m_pBtnSelectCameraUp = nullptr;
    CNumberButton *m_managerBtn = nullptr;
    CLayoutToolBarButton *m_pBtnVolume = nullptr;
    CLayoutToolBarButton *m_drawBtn = nullptr;
    CLayoutToolBarButton *m_closeBtn = nullptr;
    QWidget *widget_ShowPic = nullptr;
    QFrame *line = nullptr;
    QToolButton *m_pBtnShowPic = nullptr;
    models::CCallController *m_pCall = nullptr;
    models::CMeetingModel *m_pMeeting = nullptr;
    // The microphone/speaker menu, the camera menu and the volume popup while open.
    CShareBarPopups m_popups;
    bool m_pointerOverBar = false;
    QTimer *m_titleTimer = nullptr;
    double m_barScale = 1.0;
};

} // namespace views
} // namespace kx_app
