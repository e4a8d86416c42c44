/*
 * Declares the button bar of a running call together with the menus, web windows, prompts and
 * confirmation box it opens on demand. Clicks and model notifications come in through the slots;
 * the slots act on the call and meeting models directly, and what concerns the layout around the
 * bar goes out as signals. Popups are held in guarded pointers, and the opening slots read a null
 * pointer as "not open yet". The device menus, volume popup, More menu and share chooser also pass
 * their events through the bar's event filter, which is where they are dismissed.
 */
#pragma once

#include <QColor>
#include <QPointer>

#include "engine/kxmetatypes.h"
#include "models/modeltypes.h"
#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"
#include "views/share/annotation/drawingtypes.h"
#include "views/common/layoutmodetype.h"
#include "views/panels/menus/menuaudiowidget.h"
#include "views/panels/web/confgroupingdlg.h"
#include "views/panels/web/confinvitedlg.h"
#include "views/panels/web/confmngtdlg.h"
#include "views/web/votewidget.h"
#include "views/panels/menus/menumorewidget.h"
#include "views/panels/menus/menuvideowidget.h"
#include "views/panels/popups/controlvolumewidget.h"
#include "views/panels/prompts/changenamewidget.h"
#include "views/panels/stats/mediastatisticsdlg.h"
#include "views/share/selectsharecontent.h"

#include <string>

class QPushButton;
class CLayoutToolBarButton;
class CNumberButton;

namespace kx_app::models {
class CCallController;
class CLoginManager;
class CMeetingModel;
}

namespace kx_app::views {

class AlertDlg;
class CSelectShareContent;
class CInviteTipsWidget;
class CMessageArrowWidget;
class CLayoutDrawingToolbarDlg;
class CLocalScreenSharing;

// The bar at the bottom of the meeting layout: microphone and camera with
// their device menus, share, invite, management, layout, volume, "More" and
// "Hang Up". Each layout manager owns one, places it and connects its signals;
// the bar itself talks to the call controller and the meeting model.
class CLayoutToolbarDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // call: the call model the bar reads and drives; login: the sign-in model
    // whose account features decide which buttons show; meeting: the meeting
    // model whose microphone, camera, people and devices it shows and asks.
    // All handed in by its maker.
    CLayoutToolbarDlg(models::CCallController *call, models::CLoginManager *login, models::CMeetingModel *meeting,
                      QWidget *parent = nullptr);
    ~CLayoutToolbarDlg() override;

    void onLayoutModeChanged(models::enums::LayoutModeType layoutMode);
    models::enums::LayoutModeType layoutMode() const { return m_layoutMode; }
    void setAudioMode(bool on);
    void updateMoreModeVisibility(bool isRemoteMuted);
    void updateMoreModeVisibility();
    void updateShowPicture(bool show);
    // The bar lowers the flag when a device menu, the volume popup or the More menu opens, and
    // raises it again when the event filter dismisses one of them or the chat window closes. A new
    // popup has to follow the same pairing, or the flag stays down after it is gone.
    void setShowPromptFlag(bool flag) { m_bShowPromptFlag = flag; }
    bool getShowPromptFlag() const { return m_bShowPromptFlag; }
    bool isMicButtonChecked() const;
    void muteAudio();
    void UnmuteAudio();
    void refreshMicAndCameraButtons();
    // Looks at the two device menus, the More menu, the volume popup, the share chooser and the
    // invite tips. The web windows, the statistics window and the hang-up box do not count.
    bool hasVisiblePopup() const;
    void openManagerWindow();
    // The tips are placed in screen coordinates and do not follow the bar by themselves, so this
    // has to run again after the bar or its invite button moves. Without a tips widget it does
    // nothing.
    void updateInviteTipsPosition();
    void retranslateTexts();

    // Sets the scale from the owner instead of the screen and restyles.
    void applyScale(double scale);

    // For the managers and tests.
    CLayoutToolBarButton *micButton() const { return m_pBtnEnableMic; }
    CLayoutToolBarButton *cameraButton() const { return m_pBtnEnableCamera; }
    CLayoutToolBarButton *shareButton() const { return m_pBtnShare; }
    CLayoutToolBarButton *inviteButton() const { return m_pBtnInvite; }
    ::CNumberButton *manageButton() const { return m_pBtnConfMngt; }
    CLayoutToolBarButton *drawingButton() const { return m_pBtnContentDrawing; }
    CLayoutToolBarButton *layoutButton() const { return m_pBtnSwitchLayout; }
    CLayoutToolBarButton *volumeButton() const { return m_pBtnVolume; }
    CLayoutToolBarButton *moreButton() const { return m_pBtnMore; }
    QPushButton *hangupButton() const { return m_pBtnHangup; }
    QPushButton *micArrowButton() const { return m_pBtnSelectMicUp; }
    QPushButton *cameraArrowButton() const { return m_pBtnSelectCameraUp; }
    // Null while the menu is closed. A closed menu is deleted and the next click builds a new
    // object, so callers should fetch the pointer anew instead of keeping it.
    menuAudioWidget *audioMenu() const { return m_pAudioSelectMenu; }
    menuVideoWidget *cameraMenu() const { return m_pCamSelectMenu; }
    CMenuMoreWidget *moreMenu() const { return m_pMoreMenu; }
    CControlVolumeWidget *volumePopup() const { return m_pVolumeControl; }
    // Null except between a click on the hang-up button and the user's answer, since the box is
    // thrown away after each answer.
    AlertDlg *hangupAlert() const { return m_pHangupAlertDlg; }
    // Null until the first opening. Closing merely hides the window and releases its page, so a
    // non-null result does not mean that it is on screen.
    CConfMngtDlg *managerWindow() const { return m_pConfMngtDlg; }
    CConfInviteDlg *inviteWindow() const { return m_pConfInviteDlg; }
    CConfGroupingDlg *groupingWindow() const { return m_pConfGroupingDlg; }
    // Differs from the other web windows: closing schedules the widget for deletion, and this
    // returns null again.
    VoteWidget *voteWindow() const { return m_pVoteWidget; }
    CSelectShareContent *shareChooser() const { return m_pSelectShareContentForm; }
    // The sharing overlay and board while the local screen is sent, and the
    // rename prompt of the More menu. The bar runs them on its own until a
    // layout manager that does so itself turns this off.
    CLocalScreenSharing *localScreenSharing() const { return m_pLocalSharing; }
    void setRunsManagerWindows(bool on) { m_bRunsManagerWindows = on; }
    bool runsManagerWindows() const { return m_bRunsManagerWindows; }
    // The rename prompt, made once and preset with the current display name.
    void showChangeNameWidget();
    CChangeNameWidget *changeNameWidget() const { return m_pChangeNameWidget; }
    // The media statistics window, a child of the bar made on first use; the
    // layout managers open it through here.
    void showMediaStatisticsDlg();
    CMediaStatisticsDlg *mediaStatisticsDlg() const { return m_pMediaStatisticsDlg; }
    CLayoutDrawingToolbarDlg *drawingToolbar() const;
    bool isAudioMode() const { return m_bAudioMode; }
    bool showPictureItem() const { return m_bShowPicture; }
    bool chatItem() const { return m_bShowChatItem; }
    bool subConfItem() const { return m_bShowSubConf; }
    int unreadMessageCount() const { return m_iUnreadMessageCount; }
    // Where a popup of height h opens above button b, in screen coordinates.
    QPoint popupPosAbove(const QWidget *button, int popupHeight) const;

signals:
    void sigChangeLayoutMode(kx_app::models::enums::LayoutModeType layoutMode);
    void sigIsLocalMicEnabled(bool isLocalMicEnabled);
    // Passed on unchanged from the share chooser, so receivers need not know when a chooser
    // exists.
    void sigSelectedScreen4LocalContent(int iSelectedScreen);
    void sigAudioMode();
    void sigrequestSpeakPrompt();
    // Goes out on each rename request from the More menu, also when the bar opens the rename
    // prompt itself.
    void sigChangeDisPlayName();
    void sigOnShowPicture();
    // True when the request came from the microphone menu, false when it came from the camera
    // menu.
    void sigShowSetting(bool bIsAudioSetting);
    void sigShowBackgroundSetting();
    void sigShowMicMutedPrompt(bool isMicMuted);
    // Sent when a message bubble is about to show. The bar tests its own visibility right
    // afterwards, so a directly connected receiver can still bring the bar up in time for the
    // bubble.
    void sigShowToolBar();
    void sigEnableContentDrawing(bool isEnable);
    void sigPenMode(QColor color, double width);
    void sigShapeMode(PW::ModelType modelType, PW::PLOYGONTYPE ploygonType);
    void sigErase();

public slots:
    void slotHidePicture();
    void slotShowPicture();
    void slotOnSettingClose();
    void onScreenChanged() override;

private slots:
    void slotOnContentStreamStatusChanged(kx_app::models::structs::CContentStreamInfo info);
    void slotOnCallStatusChanged(kx_app::models::enums::CallStatus status);
    void slotHosterInfo(kx::engine::KXHosterInfo info);
    void slotOnBtnEnableMicClicked();
    void slotOnBtnEnableCameraClicked();
    void slotOnBtnSelectMicClicked();
    void slotOnBtnSelectCameraClicked();
    void slotOnBtnSwitchLayoutClicked();
    void slotOnConfMngtClicked();
    void slotOnBtnContentDrawingClicked();
    void slotOnBtnHangupClicked();
    void slotOnShareClicked();
    void slotOnConfInviteClicked();
    void slotOnBtnMoreClicked();
    void slotOnBtnVolumClicked();
    void slotPopChatWindow();
    // num is the new total and replaces the stored count; it is not added to it. An empty username
    // updates the count and hides the bubble.
    void slot_unreadMessageInfo(std::string username, std::string content, int num);
    void slot_setChatButtonVisible(bool visible);
    void slotOnLanguageChanged();
    void slotOnMicMutedShow(bool mic_muted);
    void slotOnVideoMutedShow(int video_muted);
    void slotOnParticipant(int n);
    void slotOnParticipantHold(int n);
    // The text is ignored; an invitation opens the vote window in the same way as the menu item
    // does.
    void slotOnVoteInvitation(QString voteText);
    void slotVolume(kx::engine::KX_DEVICE_TYPE type, kx::engine::KXVolume vol);
    void slotOnDeviceAdded(kx::engine::KXDevice device);
    void slotOnDeviceRemoved(kx::engine::KXDevice device);
    void slotShowAudioSetting();
    void slotShowVideoSetting();
    void slotShowBackgroundSetting();
    void slotOnBtnShowPicture();
    void slotOnBtnAudioModeClicked();
    void slotOnBtnRequestSpeak();
    void slotOnMessageClicked();
    void slotOnSubConfClicked();
    void slotOnBtnChangeDisPlayName();
    void slotOnShowVoteWidget();
    void slotOnChatWindowClose();
    void slotOnLeaveConf();
    void slotOnTerminateConf();
    void slotOnCancelHangupAlert();
    void slotOnConfMngtDlgClosed();
    void slotOnConfInviteDlgClosed();
    void slotOnConfGroupingDlgClosed();
    void slotOnVoteWidgetClosed();
    void slotMediaStatisticsDlgClosed();

protected:
    // Serves the popups on which the bar installed itself as filter. Losing activation closes a
    // menu or the volume popup, and a close event makes the bar forget the share chooser.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // The slots use the call and meeting models without a null test, so both must be valid for as
    // long as the bar can receive clicks or signals.
    models::CCallController *m_pCall = nullptr;
    models::CLoginManager *m_pLogin = nullptr;
    models::CMeetingModel *m_pMeeting = nullptr;
    // Where the main buttons stand, for support staff and the end-to-end tests.
    void logMainButtonPlaces();
    void buildUi();
    void makeConnections();
    void refreshEnableMicBtnStatus(bool enabled);
    void refreshEnableCameraBtnStatus(bool enabled);
    void checkMicStatus();
    void checkCameraStatus();
    void checkSubConfStatus(bool isHoster);
    void checkInviteStatus(bool isHoster);
    // Types 0 and 1 rebuild an open audio menu, type 2 an open camera menu; other values are
    // ignored.
    void onDeviceChanged(int deviceType);
    void openInviteWindow();
    void openSubConfWindow();
    void openChatWindow();
    void popChatWindow();
    // Takes the shared chat window over from whichever window holds it at the moment, then shows
    // it.
    void hostChatWindow();
    void destroyHangupAlertDlg();
    void closeMeetingWindows();
    // Accepts null. The window itself is kept for the next opening, with its page released.
    void closeWebWindow(CConfWebDlgBase *dlg);
    void showSetting(bool audio);
    void showBackgroundSetting();
    // Reads the popup's present height, so the popup must have its final size before the call.
    // clampLeft keeps its left edge from lying left of the bar.
    void placeAbove(QWidget *popup, const QWidget *button, bool clampLeft);
    void placeDrawingToolbar();
    bool isPointToPointCall() const;

    CWidgetScaleHelper m_widgetScale;
    models::enums::LayoutModeType m_layoutMode = models::enums::GALLERY_MODE;
    bool m_bShowPromptFlag = true;
    // This flag and the item flags below it are handed to the More menu when it opens; a change
    // made while the menu is on screen shows at the next opening.
    bool m_bIsRemoteMuted = false;
    bool m_bShowAudioMode = false;
    bool m_bShowChangeDisplayName = false;
    bool m_bShowPicture = false;
    bool m_bShowChatItem = false;
    int m_iUnreadMessageCount = 0;
    bool m_bShowSubConf = false;
    bool m_bAudioMode = false;
    bool m_bScaleFromOwner = false;
    double m_dOwnerScale = 1.0;
    // Set when the chat window is made a child of this bar and cleared when the bar hears it
    // close.
    bool m_bHostsChat = false;

    CLayoutToolBarButton *m_pBtnEnableMic = nullptr;
    QPushButton *m_pBtnSelectMicUp = nullptr;
    CLayoutToolBarButton *m_pBtnEnableCamera = nullptr;
    QPushButton *m_pBtnSelectCameraUp = nullptr;
    CLayoutToolBarButton *m_pBtnShare = nullptr;
    CLayoutToolBarButton *m_pBtnInvite = nullptr;
    ::CNumberButton *m_pBtnConfMngt = nullptr;
    CLayoutToolBarButton *m_pBtnContentDrawing = nullptr;
    CLayoutToolBarButton *m_pBtnSwitchLayout = nullptr;
    CLayoutToolBarButton *m_pBtnVolume = nullptr;
    CLayoutToolBarButton *m_pBtnMore = nullptr;
    QPushButton *m_pBtnHangup = nullptr;

    // Guarded because a menu may delete itself on closing; the pointer then turns null instead of
    // dangling. Null also tells the click slots that they may build a new menu.
    QPointer<menuAudioWidget> m_pAudioSelectMenu;
    QPointer<menuVideoWidget> m_pCamSelectMenu;
    QPointer<CMenuMoreWidget> m_pMoreMenu;
    QPointer<CControlVolumeWidget> m_pVolumeControl;
    // Created as a child of the bar's parent widget, not of the bar, so its lifetime can end apart
    // from the bar's; the guard covers that.
    QPointer<CSelectShareContent> m_pSelectShareContentForm;
    QPointer<CConfMngtDlg> m_pConfMngtDlg;
    QPointer<CConfInviteDlg> m_pConfInviteDlg;
    QPointer<CConfGroupingDlg> m_pConfGroupingDlg;
    QPointer<VoteWidget> m_pVoteWidget;
    QPointer<CMediaStatisticsDlg> m_pMediaStatisticsDlg;
    // A plain pointer, so it must be cleared by hand: destroyHangupAlertDlg() sets it to null
    // before it schedules the deletion.
    AlertDlg *m_pHangupAlertDlg = nullptr;
    CLocalScreenSharing *m_pLocalSharing = nullptr;
    bool m_bRunsManagerWindows = true;
    QPointer<CChangeNameWidget> m_pChangeNameWidget;
    QPointer<CLayoutDrawingToolbarDlg> m_pDrawingToolbarDlg;
    // Used without a null test when a message arrives, so it has to exist before the unread signal
    // can fire.
    CMessageArrowWidget *m_pMessageArrowWidget = nullptr;
    CInviteTipsWidget *m_pInviteTipsWidget = nullptr;
};

} // namespace kx_app::views
