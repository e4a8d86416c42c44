#pragma once

#include <QImage>
#include <QMap>
#include <QPointer>
#include <QRect>

#include <memory>

#include "engine/kxsdk/kxrecords.h"
#include "helpers/statusenums.h"
#include "models/modeltypes.h"
#include "views/common/basescaledlg.h"
#include "views/incall/clientlayout/clientlayoutservices.h"
#include "views/video/clientframerouter.h"
#include "views/video/clientlayoutgeometry.h"
#include "views/incall/layout/audiomodeswitch.h"
#include "views/incall/layout/layoutindicationbook.h"
#include "views/incall/layout/layoutpagecontrols.h"
#include "views/panels/overlay/promptwidget.h"

class QFrame;
class QMouseEvent;
class QTimer;
class QVBoxLayout;
class CChatHotGroup;

namespace kx_app::views {

class CAudioModeWidget;
class CallP2pWidget;
class CInCallNotices;
class CInCallSideWindows;
class CLayoutFloatingDisplayDlg;
class CLayoutSelfRenderDlg;
class CMessageOverlayWidget;
class CContainerSettingsFormWidget;
class CContentWindows;

namespace clientlayout {

class CClientLayoutServices;

// The bars the in-call window provides over the video (toolbar, title bar,
// status strip), as far as the client-drawn manager needs them. Every hook is
// optional; without companions the manager draws video and pages only.
class CLayoutCompanions
{
public:
    virtual ~CLayoutCompanions() = default;
    virtual QWidget *toolbar() { return nullptr; }
    virtual QWidget *titleBar() { return nullptr; }
    virtual QWidget *statusStrip() { return nullptr; }
    // The toolbar redraws its layout button.
    virtual void onLayoutModeChanged(int mode) {}
    // The toolbar offers to show the floating strip again.
    virtual void updateShowPicture(bool show) {}
    // One of the toolbar's pop-up panels is open (the toolbar then stays).
    virtual bool popupVisible() const { return false; }
    // The status strip's speaker name ("" hides it) and pinned-video item.
    virtual void setSpeakerName(const QString &name) {}
    virtual void setPinnedVideo(bool pinned) {}
    // The toolbar offers "Speech Request" while the host has muted the user.
    virtual void updateMoreModeVisibility(bool localRemoteMuted) {}
    // The toolbar's audio-only state (its menu then offers to switch back).
    virtual void setAudioMode(bool on) {}
    // The toolbar allows prompts (not while one of its panels or the settings are open).
    virtual bool showPromptFlag() const { return true; }
    virtual void setShowPromptFlag(bool flag) {}
    // The toolbar's microphone button and the mute and unmute it runs.
    virtual bool micButtonChecked() const { return false; }
    virtual void muteAudio() {}
    virtual void unmuteAudio() {}
    // Opens (or brings up) the media statistics window.
    virtual void showMediaStatistics() {}
};

} // namespace clientlayout

// Layout manager of the client-drawn video: for every layout indication and mode
// it computes the cells of a 16:9 area, hands them to its render widget, moves
// the people that do not fit into the floating strip, routes every delivered
// frame to the surface that shows it, and keeps its top-level companions (bars,
// page controls, floating strip) glued to the in-call window.
class CLayoutManageDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // services: what the manager asks of the call model, the meeting model and
    // the configuration; owned: the same when the manager keeps them (services
    // is then null).
    CLayoutManageDlg(QWidget *parent, clientlayout::CClientLayoutServices *services,
                     std::unique_ptr<clientlayout::CClientLayoutServices> owned = nullptr);
    ~CLayoutManageDlg() override;

    // Called by the in-call window.
    void setCompanions(clientlayout::CLayoutCompanions *companions);
    void setParentTitleBarHeight(int height) { m_iParentTitleBarHeight = height; }
    void setParentRightMargin(int width) { m_iParentRightMargin = width; }
    void onParentMoved(int x, int y);
    void onParentResized(QRect rect);
    void onParentMinimized();
    void updateScale(double scale);
    void installEventFilter4Windows(QObject *filter);
    void updateFixedToolbarPos();
    QWidget *getTitlebarDlg() const { return m_pCompanions ? m_pCompanions->titleBar() : nullptr; }
    // The sharing overlay or whiteboard window of the mode (null in the others).
    QWidget *getScreenDrawingWidget() const;
    // The windows of content and whiteboard (owned by the caller, which deletes
    // them before this manager); null removes them.
    void setContentWindows(CContentWindows *windows);
    CContentWindows *contentWindows() const { return m_pContentWindows; }
    void setIsLocalRemoteMuted(bool muted);
    void setSelectScreenIndex(int index);
    void showMediaStatisticsDlg();

    // Audio-only mode: the overlay covers the video, the engine stops video.
    void setAudioMode(bool bShowToolbar);
    void setVideoMode();
    void showAudioModeWidgets();
    // Prompt over the screen-drawing widget of the mode or this manager; false when dropped.
    bool createPromptWidget(const QString &prompt, int msec);

    void setLayout(int page, int layoutMode);
    void setLayout(int page, int kxLayoutMode, int maxLayoutType);
    void setPresetLayoutMode(int layoutMode);
    void redrawLayout(int layoutMode, const kx::engine::KXLayoutIndication &layoutIndication);
    void calculateLayoutSize(int layoutMode);
    void drawFloatingPeopleLayout(const kx::engine::KXLayoutIndication &layoutIndication);
    void setFloatingParent(QWidget *parent);
    void initFloatingDlgPos();
    void showPageInfoCtrls(bool show);
    void updateUiLayoutMode(int kxLayoutMode, int kxLayoutSettingMode);
    void setHasPinnedVideo(bool pinned, qint64 deviceId);

    // Other surfaces the router feeds (the separate content window and the
    // settings preview belong to other windows); null removes them.
    void setSeparateContentSink(clientlayout::IFrameSink *sink);
    void setSettingsPreviewSink(clientlayout::IFrameSink *sink);
    void setSettingsPreviewOpen(bool open);

    // Read access for the in-call window and tests.
    int layoutMode() const { return m_layoutMode; }
    int presetLayoutMode() const { return m_presetLayoutMode; }
    bool hasPinnedVideo() const { return m_book.pinned(); }
    bool isLocalRemoteMuted() const { return m_bIsLocalRemoteMuted; }
    int selectedScreenIndex() const { return m_iSelectScreenIndex; }
    bool isPinPending() const { return m_book.pinPending(); }
    const kx::engine::KXLayoutIndication &layoutIndication() const { return m_book.indication(); }
    clientlayout::CLayoutArea layoutArea() const { return m_area; }
    CLayoutSelfRenderDlg *renderWidget() const { return m_pRenderWidget; }
    CLayoutFloatingDisplayDlg *floatingDlg() const { return m_pFloatingDlg; }
    QWidget *previousPageWidget() const { return m_pPages->previousHolder(); }
    QWidget *nextPageWidget() const { return m_pPages->nextHolder(); }
    QWidget *pageInfoDisplay() const { return m_pPages->numberWindow(); }
    const clientlayout::CClientFrameRouter &router() const { return m_router; }
    CAudioModeWidget *audioModeWidget() const { return m_pAudioWidget; }
    CallP2pWidget *p2pWidget() const;
    CMessageOverlayWidget *messageOverlay() const;
    CPromptWidget *promptWidget() const { return m_pPromptWidget; }
    CChatHotGroup *chatHotGroup() const;
    CInCallSideWindows *sideWindows() const { return m_pSideWindows; }
    CInCallNotices *notices() const { return m_pNotices; }
    CContainerSettingsFormWidget *settingForm() const;
    bool settingsPreviewOpen() const { return m_bSettingsPreviewOpen; }

signals:
    void signalFullScreenButtonVisible(bool nflag);

public slots:
    void slotOnLayoutIndication(kx::engine::KXLayoutIndication layoutIndication);
    void slotOnLayoutSpeakerIndication(kx::engine::KXLayoutSpeakerIndication speaker);
    void slotOnLayoutSiteIndication(kx::engine::KXSite site);
    void slotOnCallStatusChanged(models::enums::CallStatus callStatus);
    void slotCallPeerConnected();
    // The local camera on or off: the self view (main area or strip) shows it.
    void applyLocalVideo(bool on);
    void slotChangeLayoutMode(int layoutMode);
    void slotOnPageInfo(kx::engine::KXPageInfo info);
    void slotPreviousPageClicked();
    void slotNextPageClicked();
    void slotOnContentSenderNameChanged(QString qstrSenderName);
    void slotIsLocalMicEnabled(bool isLocalMicEnabled);
    void slotOnPeopleWatermarkOptions(kx::engine::KXWatermarkOptions options);
    void slotOnCancelPinnedVideoClicked();
    void slotMouseMove(QMouseEvent *event);
    void slotMousePress(QMouseEvent *event);
    void slotMouseRelease(QMouseEvent *event);
    void slotMouseDoubleClick(QMouseEvent *event, qint64 nDeviceId);
    void slotTimerHideToolbar();
    void slotOnDeliverFrame(kx::engine::KXFrame &frame);

    void slotChangeAudioMode();
    void slotExitAudioMode();
    void slotTransferAudioMode();
    void slotShowToolBar();
    void slotRequestSpeak();
    void slotShowSetting(bool bIsAudioSetting);
    void slotShowBackgroundSetting();
    void slotSettingWidgetClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void setupUi();
    void initPageCtrls();
    void setLayoutModeValue(int mode);
    void onDisableLayoutChanged(bool disabled);
    void onSpeakerChanged(const std::string &name, int index);
    void showToolbar();
    void placeToolbarAndTitleBar();
    void showBarsOverVideo();
    void relocateWidgets();
    // The floating window stays inside its room and its screen.
    void keepFloatingInside();
    // The video area on the screen.
    QRect videoAreaRect() const;
    // Where the floating window stays: the video area between the title
    // bar's band and the toolbar's.
    QRect floatingRoom() const;
    void updateRouterState();
    bool parentVisibleAndNotMinimized() const;
    QWidget *floatingOwner() const;
    // Owner of the windows that float over the video for the whole call
    // (self view, page buttons).
    QWidget *videoOwner() const;
    void resetForCallEnd();
    void initSideWindows();
    layoutlogic::AudioModeSteps audioModeSteps();
    void onCallStatusForSideWindows(models::enums::CallStatus callStatus, models::enums::CallStatus previous);
    void placeAudioModeWidget();
    void placeOverlay(QWidget *overlay);
    QRect overlayRect() const;
    void relocateSideWindows();
    void hideSideWindows();
    void rescaleSideWindows();
    void createSettingForm();
    void openSettingPage(int page);
    // True when the event closed the settings window (then handled here).
    bool settingFormClosing(QObject *watched, QEvent *event);
    // Content windows (layoutmanagedlg_content.cpp).
    void onContentStreamStatus(const models::structs::CContentStreamInfo &info);
    void placeContentWindows();
    // Drawing on received content: the layer lies over the content cell while
    // the content is shown in the layout.
    void placeContentAnnotation();
    void contentWindowsOnCallStatus(models::enums::CallStatus callStatus);

    clientlayout::CClientLayoutServices *m_pServices = nullptr;
    clientlayout::CLayoutCompanions *m_pCompanions = nullptr;
    int m_renderMode = 1;

    QFrame *m_pFrame = nullptr;
    QVBoxLayout *m_pVerticalLayoutFrame = nullptr;
    CLayoutSelfRenderDlg *m_pRenderWidget = nullptr;
    CLayoutFloatingDisplayDlg *m_pFloatingDlg = nullptr;
    CLayoutPageControls *m_pPages = nullptr;
    QTimer *m_pHideToolbarTimer = nullptr;
    QPointer<QObject> m_pEventFilter;

    int m_layoutMode = models::enums::GALLERY_MODE;
    int m_presetLayoutMode = models::enums::GALLERY_MODE;
    // The engine's layout, speaker, pins, lock and page, kept as the engine-drawn twin keeps them.
    layoutlogic::CLayoutIndicationBook m_book;
    bool m_bBalanceMode4PeoplePlusContent = false;
    bool m_bSeperateWindow4RemoteContent = false;
    bool m_bIsLocalMicMuted = false;
    bool m_bSettingsPreviewOpen = false;
    bool m_bFloatingPlaced = false;
    bool m_bMouseDown = false;
    // The bars a show asked for, put up in the next turn of the event loop
    // unless a hide step (the placement that follows a show) took them back.
    bool m_bBarsAtShow = false;
    models::enums::CallStatus m_lastCallStatus = models::enums::Idle;
    bool m_bIsLocalRemoteMuted = false;
    int m_iSelectScreenIndex = 0;

    clientlayout::CLayoutArea m_area;
    int m_iParentX = 0;
    int m_iParentY = 0;
    int m_iParentTitleBarHeight = 0;
    int m_iParentRightMargin = 0;

    clientlayout::CClientFrameRouter m_router;
    clientlayout::IFrameSink *m_pMainSink = nullptr;
    clientlayout::IFrameSink *m_pFloatingSink = nullptr;

    CAudioModeWidget *m_pAudioWidget = nullptr;
    CInCallSideWindows *m_pSideWindows = nullptr;
    // Parented to whatever window is in front, which may go before the prompt does.
    QPointer<CPromptWidget> m_pPromptWidget;
    CInCallNotices *m_pNotices = nullptr;
    QPointer<CContainerSettingsFormWidget> m_pSettingForm;
    clientlayout::IFrameSink *m_pSettingsPreviewSink = nullptr;
    CContentWindows *m_pContentWindows = nullptr;
};

} // namespace kx_app::views
