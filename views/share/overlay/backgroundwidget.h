#pragma once

#include "engine/kxsdk/kxrecords.h"
#include "views/common/basescalewgt.h"
#include "views/common/widgetscalehelper.h"
#include "views/share/overlay/sharebarpopups.h"

#include <QPixmap>
#include <QPointer>
#include <QRegion>

class Button_share;
class CLayoutToolBarButton;
class CNumberButton;
class PaintWidget;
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

class ColorWidget;
class CRegionBoard;
class PaintListWidget;
class SelectBgColorWidget;

// The sharing overlay: a transparent window over the shared screen with the floating
// toolbar at the top, the annotation canvas under it, and the frame that marks what is
// sent. While no drawing tool is active the mouse passes through everything but the
// toolbar and the frame.
class CbackgroundWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // Sends, pauses and reads the sharing through the meeting model and follows its
    // reports, and switches the microphone and camera and reads the counts on the
    // call model; both handed in by its maker.
    CbackgroundWidget(models::CCallController *call, models::CMeetingModel *meeting, QWidget *parent = nullptr);
    ~CbackgroundWidget() override;

    QString drawBg() const { return m_drawBg; }
    void muteAudio();
    void unmuteAudio();
    void updateShowPicture(bool visible);
    void refreshParticipantNumber();
    void refreshParticipantHoldNumber();
    void refreshEnableMicBtnStatus();
    void refreshEnableCameraBtnStatus();
    void refreshShareVoiceStatus();
    void refreshShareControlBtnStatus(bool paused);
    void showSetting(bool bIsAudioSetting);
    void showBackgroundSetting();
    void retranslateToolBar();
    void onScreenChanged() override;

    // Drawing state and click-through, for the in-call window and tests.
    bool isDrawing() const { return m_drawing; }
    QRegion inputShape() const { return m_inputShape; }
    bool isInputShapeApplied() const { return m_inputShapeApplied; }
    // The see-through parts are cut out of the window (the bounding shape is the input
    // shape); without a compositor drawing shows the screen as it stood when it began.
    bool isComposited() const { return m_composited; }
    QString canvasStyleSheet() const;
    static QString snapshotFileName(const QString &folder, const QDateTime &when);
    QString lastSnapshotPath() const { return m_lastSnapshot; }

    PaintWidget *canvas() const { return paintWidget; }
    PaintListWidget *toolBar() const { return m_pPaintList; }
    ColorWidget *colorPicker() const { return m_pColorWidget; }
    SelectBgColorWidget *backgroundPicker() const { return m_pSelectBg; }
    CRegionBoard *regionBoard() const { return m_pRegionBoard; }
    Button_share *shareStatus() const { return shareBtnView; }
    QFrame *buttonRow() const { return m_pFrameToolbar; }
    QWidget *toolbarContainer() const { return widget; }
    QWidget *propertyWidget() const { return PropertyWidget; }
    QWidget *showPictureGroup() const { return widget_ShowPic; }
    QTimer *titleTimer() const { return m_titleTimer; }
    CLayoutToolBarButton *toolButton(const QString &name) const;
    CNumberButton *managerButton() const { return Button_Manager; }
    QWidget *volumePopup() const;
    QWidget *audioMenu() const;
    QWidget *cameraMenu() const;

signals:
    void sigClose();
    void changeBgColor();
    void stopDraw();
    void sigClickManagerButton();
    void sigRefreshStatus();
    void sigOnShowPicture();
    void sigShowSetting(bool bIsAudioSetting);
    void sigShowBackgroundSetting();

public slots:
    void showPaintWindow();
    void slotOnMouse();
    void onBtnPenClicked();
    void onBtnNitePenClicked();
    void onBtnEraserClicked();
    void onBtnRevokeClicked();
    void onBtnBgClicked();
    void onBtnClearClicked();
    void onBtnExitClicked();
    void onBtnSelectPenClicked();
    void onBtnSelectNitePenClicked();
    void slotBtnSaveClicked();
    void changePenColor();
    void changePenLineSize();
    void c_changeDrawBg(QString color);
    void slotContentSourceStatusChange(kx::engine::KXContentSourceStatus status);
    void slotOnContent(kx::engine::KXContentInfo contentInfo);
    void stopShare();
    void stopShareAppContent();

    void entershareBtn();
    void slot_titleTimeOut();
    void slotSwitchVoice();
    void slotSwitchMic();
    void slotSwitchCamera();
    void slotShareControl();
    void slotClickedManagerButton();
    void slotOnBtnSelectMicClicked();
    void slotOnBtnSelectCameraClicked();
    void slotOnBtnVolumClicked();
    void slotOnBtnShowPicture();
    void slotShowAudioSetting();
    void slotShowVideoSetting();
    void slotShowBackgroundSetting();
    void slotOnParticipant(int number);
    void slotOnParticipantHold(int number);
    void slotVolume(kx::engine::KX_DEVICE_TYPE type, kx::engine::KXVolume vol);
    void slotOnMicMutedShow(bool mic_muted);
    void slotHidePicture();
    void slotShowPicture();
    void slotOnLanguageChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Esc leaves drawing when the tool bar is up, otherwise asks to stop sharing.
    void escapePressed();
    void setupForm();
    void initWidget();
    void setCanvasActive(bool active);
    void hidePickers();
    void setToolCursor(const QString &svg);
    QPen makePen(QColor color, int width) const;
    void placePicker(QWidget *picker, int buttonX);
    void applyHeightRule();
    void showButtonRow();
    void updateInputShape();
    void endDrawing();
    void setComposited(bool composited);
    // Drawing without a compositor: the window paints the screen's picture itself.
    bool onStillPicture() const;

    QString m_drawBg;
    CWidgetScaleHelper m_scaleHelper;
    // Form.
    QWidget *w = nullptr;
    PaintWidget *paintWidget = nullptr;
    QWidget *widget = nullptr;
    QWidget *PropertyWidget = nullptr;
    QWidget *horizontalWidget = nullptr;
    QFrame *horizontalBtn = nullptr;
    Button_share *shareBtnView = nullptr;
    QFrame *m_pFrameToolbar = nullptr;
    CLayoutToolBarButton *Button_Voice = nullptr;
    CLayoutToolBarButton *Button_Mute = nullptr;
    QPushButton *m_pBtnSelectMicUp = nullptr;
    CLayoutToolBarButton *Button_Camera = nullptr;
    QPushButton *m_pBtnSelectCameraUp = nullptr;
    CNumberButton *Button_Manager = nullptr;
    CLayoutToolBarButton *m_pBtnVolume = nullptr;
    CLayoutToolBarButton *Button_Draw = nullptr;
    CLayoutToolBarButton *m_pBtnShareControl = nullptr;
    CLayoutToolBarButton *Button_Close = nullptr;
    QWidget *widget_ShowPic = nullptr;
    QFrame *line = nullptr;
    QToolButton *m_pBtnShowPic = nullptr;

    PaintListWidget *m_pPaintList = nullptr;
    ColorWidget *m_pColorWidget = nullptr;
    SelectBgColorWidget *m_pSelectBg = nullptr;
    models::CCallController *m_pCall = nullptr;
    models::CMeetingModel *m_pMeeting = nullptr;
    // The camera menu, the microphone/speaker menu and the volume popup while open.
    CShareBarPopups m_popups;
    bool m_pointerOverToolbar = false;
    CRegionBoard *m_pRegionBoard = nullptr;
    QTimer *m_titleTimer = nullptr;

    bool m_drawing = false;
    QRegion m_inputShape;
    bool m_inputShapeApplied = false;
    bool m_composited = true;
    bool m_boundingShaped = false;
    // The screen as it stood when drawing began, painted under the strokes where no
    // compositor can show the live screen through the window.
    QPixmap m_frozenScreen;
    // The first such picture of this drawing, taken before the tool bar showed.
    QPixmap m_sessionScreen;
    QString m_lastSnapshot;
};

} // namespace views
} // namespace kx_app
