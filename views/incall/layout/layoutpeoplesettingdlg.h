#pragma once

#include <QPointer>
#include <QVector>
#include <map>
#include <vector>

#include "engine/kxmetatypes.h"
#include "models/modeltypes.h"
#include "views/common/alertdlg.h"
#include "views/common/basescaledlg.h"
#include "views/incall/layout/incalllayoutmanager.h"
#include "views/video/layoutgeometry.h"
#include "views/incall/layout/layoutindicationbook.h"
#include "views/incall/layout/layoutmodelogic.h"
#include "views/incall/layout/layoutpagecontrols.h"
#include "views/panels/overlay/promptwidget.h"
#include "views/common/layoutmodetype.h"

class QLabel;
class QTimer;

namespace kx_app::models {
class CCallController;
class CLoginManager;
class CMeetingModel;
}

namespace kx_app::views {

class CLayoutCellDlg;
class CLayoutCoverDlg;
class CLayoutFloatingCellsDlg;
class CAudioModeWidget;
class CInCallNotices;
class CInCallSideWindows;
class CContentWindows;

// The layout manager whose video the engine paints itself ("sdk" render mode):
// it owns 25 native people cells, the local cell, the content and whiteboard
// cells, hands their window handles to the engine and, for every layout the
// engine reports, moves and sizes them. Everything above the video (bars, page
// controls, prompts) is a separate top-level window placed over the layout.
class CLayoutPeopleSettingDlg : public CBaseScaleDlg, public CInCallLayoutManager
{
    Q_OBJECT
public:
    // call: the call model the layout follows; login: the sign-in model its
    // toolbar reads; meeting: the meeting model it and its bars follow, which
    // takes the layout requests for the engine that paints the cells. All
    // handed in by its maker.
    CLayoutPeopleSettingDlg(QWidget *window, models::CCallController *call, models::CLoginManager *login,
                            models::CMeetingModel *meeting);
    ~CLayoutPeopleSettingDlg() override;

    // CInCallLayoutManager
    QWidget *widget() override { return this; }
    bool isChildOfWindow() const override { return true; }
    CLayoutTitlebarDlg *getTitlebarDlg() override { return m_pTitlebarDlg; }
    CLayoutStatusDlg *getStatusDlg() override { return m_pStatusDlg; }
    CLayoutToolbarDlg *getToolbarDlg() override { return m_pToolbarDlg; }
    void setParentTitleBarHeight(int n) override;
    void setParentRightMargin(int n) override { m_iRightPageWidth = n; }
    void onParentResized(const QRect &windowGeometry) override;
    void onParentMoved(int x, int y) override;
    void onParentMinimized() override;
    void initFloatingDlgPos() override;
    void updateFixedToolbarPos() override;
    void installEventFilter4Windows(QObject *filter) override;
    void showMediaStatisticsDlg() override;
    void updateScale(double scale) override;
    // The sharing overlay while the screen is sent, the whiteboard window while one is sent.
    QMetaObject::Connection onFullScreenButtonVisible(QObject *receiver, std::function<void(bool)> show) override
    {
        return connect(this, &CLayoutPeopleSettingDlg::sigFullScreenButtonVisible, receiver, std::move(show));
    }
    QWidget *screenDrawingWidget() const override;

    void setRemoteVideoWindows();
    void setRemoteContentWindow();
    void setLayoutMode(models::enums::LayoutModeType mode);
    void updateUiLayoutMode(int kxLayoutMode, int kxLayoutSettingMode);
    void redrawLayout(int layoutMode, const kx::engine::KXLayoutIndication &layoutIndication);
    void setLayout(int page, models::enums::LayoutModeType layoutMode);
    void setLayout(int page, int kxLayoutMode, int maxLayoutType);
    void setAudioMode(bool bShowToolbar);
    void setVideoMode();
    void showAudioModeWidgets();
    void setHasPinnedVideo(bool bHasPinnedVideo, const kx::engine::KXSite *site);
    void onDisableLayoutChanged(bool disabled);
    void onSpeakerChanged(const std::string &speakerName, int speakerIndex);
    void setIsLocalRemoteMuted(bool muted);
    void showToolbar();
    bool createPromptWidget(const QString &prompt, int msec);
    void updateStatusBarDlgVisible();
    // Asks the engine to write the joined name into the local video; true when it took a font.
    bool setSubtitle();
    // The screen to share: the chosen index when it still exists, else the primary screen.
    int selectedScreen() const { return m_iSelectedScreen; }

    // Read by tests and the benchmark.
    models::enums::LayoutModeType layoutMode() const { return m_layoutMode; }
    models::enums::LayoutModeType presetLayoutMode() const { return m_presetLayoutMode; }
    int currentShownLayoutMode() const { return m_currentShownLayoutMode; }
    const kx::engine::KXLayoutIndication &layoutIndication() const { return m_book.indication(); }
    const kx::engine::KXPageInfo &pageInfo() const { return m_book.pageInfo(); }
    bool hasPinnedVideo() const { return m_book.pinned(); }
    bool pinPending() const { return m_book.pinPending(); }
    bool layoutChangeDisabled() const { return m_book.layoutChangeDisabled(); }
    const layoutgeometry::LayoutArea &layoutArea() const { return m_area; }
    QPoint layoutGlobalPos() const { return {m_iLayoutGlobalX, m_iLayoutGlobalY}; }
    const std::vector<CLayoutCellDlg *> &peopleCells() const { return m_vPeopleCells; }
    CLayoutCellDlg *localCell() const { return m_pLocalCell; }
    CLayoutCellDlg *contentCell() const { return m_pRemoteContentCell; }
    CLayoutCellDlg *whiteboardCell() const { return m_pRemoteWhiteBoardCell; }
    CLayoutCellDlg *cellForWindow(void *window) const;
    CLayoutFloatingCellsDlg *floatingCells() const { return m_pFloatingCellsDlg; }
    CLayoutCoverDlg *layoutCover() const { return m_pLayoutCoverDlg; }
    CPromptWidget *promptWidget() const { return m_pPromptWidget; }
    CAudioModeWidget *audioModeWidget() const { return m_pAudioWidget; }
    QWidget *pageInfoDisplay() const { return m_pPages->numberWindow(); }
    QLabel *pageInfoLabel() const { return m_pPages->numberLabel(); }
    QWidget *previousPageHolder() const { return m_pPages->previousHolder(); }
    QWidget *nextPageHolder() const { return m_pPages->nextHolder(); }
    QTimer *hideToolbarTimer() const { return m_pHideToolbarTimer; }
    AlertDlg *checkInDialog() const;
    AlertDlg *unmuteDialog() const;
    int redrawCount() const { return m_redrawCount; }
    // The sharing overlay, whiteboard windows, separate content window and annotation layer.
    CContentWindows *contentWindows() const { return m_pContentWindows; }
    // The host's banner, the floating chat bar and the point-to-point ringing screen.
    CInCallSideWindows *sideWindows() const { return m_pSideWindows; }

signals:
    void sigFullScreenButtonVisible(bool nflag);

public slots:
    void slotOnLayoutIndication(kx::engine::KXLayoutIndication indication);
    void slotOnLayoutSpeakerIndication(kx::engine::KXLayoutSpeakerIndication speaker);
    void slotOnLayoutSiteIndication(kx::engine::KXSite site);
    void slotOnCallStatusChanged(kx_app::models::enums::CallStatus callStatus);
    void slotCallPeerConnected();
    void slotOnChangeLayoutMode(kx_app::models::enums::LayoutModeType layoutMode);
    void setPresetLayoutMode(kx_app::models::enums::LayoutModeType layoutMode);
    void slotOnCellMouseDoubleClick(QWidget *sender, QMouseEvent *event);
    void slotOnCancelPinnedVideoClicked();
    void slotOnPageInfo(kx::engine::KXPageInfo info);
    void slotOnPreviousPage();
    void slotOnNextPage();
    void slotOnChangeAudioMode();
    void slotOnExitAudioMode();
    void slot_TransferAudioMode();
    void slotOnIsLocalMicEnabled(bool isLocalMicEnabled);
    void slotOnContentStreamStatusChanged(kx_app::models::structs::CContentStreamInfo info);
    void slotOnSelectedScreen4LocalContent(int iSelectedScreen);
    void slotOnTimerHideToolbar();
    void slotOnCellCoverMouseMove(QMouseEvent *event);
    void slotOnCellCoverMousePress(QMouseEvent *event);
    void slotOnMousePress4Cell(QWidget *sender, QMouseEvent *event);
    void slotOnRequestSpeak();
    void slotOnRecordingIndication(kx::engine::KXRecordingInfo state);
    void slotOnPeopleWatermarkOptions(kx::engine::KXWatermarkOptions options);
    void slot_sitenamefontsize_changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    models::CCallController *m_pCall = nullptr;
    models::CLoginManager *m_pLogin = nullptr;
    models::CMeetingModel *m_pMeeting = nullptr;
    void initWidgets();
    void initConnections();
    void initNotices();
    void initSideWindows();
    void initPageCtrls();
    void drawOnce(int mode, const kx::engine::KXLayoutIndication &indication);
    void calculateLayoutSize(int mode);
    void recomputeGlobalPos();
    void drawTiledLayout(int mode, const kx::engine::KXLayoutIndication &indication);
    void drawLayout4NewSpeakerMode(const kx::engine::KXLayoutIndication &indication);
    void drawFloatingPeopleLayout(int mode, const kx::engine::KXLayoutIndication &indication);
    void placeLayoutCells(int mode, const kx::engine::KXLayoutIndication &indication,
                          std::vector<CLayoutCellDlg *> &used);
    void setStatusAndPos4Cell(CLayoutCellDlg *cell, const QRect &r, bool highlighted,
                              std::vector<CLayoutCellDlg *> &used);
    bool applySiteToCell(const kx::engine::KXLayoutIndication &indication, int index, CLayoutCellDlg *&cell);
    void hideUnusedCells(const std::vector<CLayoutCellDlg *> &used);
    void setLocalVideo2FloatingAndShow(QWidget *pFloatingParent);
    // Owner of the floating strip for the whole call: the video area.
    QWidget *videoOwner();
    // The part of the screen the strip may take: the video area without the
    // bands the title bar and the toolbar cover, inside the screen.
    QRect floatingRoom() const;
    void relocateWindows();
    // The floating window stays inside the video area and its screen.
    void keepFloatingInside();
    void onSizeChanged();
    void setPos4ToolbarAndTitlebar();
    void updateStatusBarDlgPos();
    void showPageInfoCtrls();
    void hidePageInfoCtrls();
    void updatePageCtrls();
    void reownBars(QWidget *owner);
    void resetAfterCall(models::enums::CallStatus status);
    void closeSideWindows();
    bool isCallConnected() const;
    int callType() const;
    // Content windows (layoutpeoplesettingdlg_content.cpp).
    void initContentWindows();
    void giveRemoteContentWindow();
    QWidget *barsOwnerFor(int mode) const;
    void placeContentWindows();

    // state shared with the client-drawn twin
    models::enums::LayoutModeType m_layoutMode = models::enums::GALLERY_MODE;
    models::enums::LayoutModeType m_presetLayoutMode = models::enums::GALLERY_MODE;
    models::enums::LayoutModeType m_currentShownLayoutMode = models::enums::GALLERY_MODE;
    // The engine's layout, speaker, pins, lock and page, kept as the client-drawn twin keeps them.
    layoutlogic::CLayoutIndicationBook m_book;
    bool m_bBalanceMode4PeoplePlusContent = false;
    bool m_bSeperateWindow4RemoteContent = false;
    bool m_bIsLocalRemoteMuted = false;
    models::enums::CallStatus m_lastCallStatus = models::enums::Idle;
    layoutlogic::PointerMotionGate m_motionGate;
    int m_iSelectedScreen = 0;

    // geometry
    layoutgeometry::LayoutArea m_area;
    int m_iParentX = 0;
    int m_iParentY = 0;
    int m_iParentTitleBarHeight = 0;
    int m_iRightPageWidth = 0;
    int m_iLayoutGlobalX = 0;
    int m_iLayoutGlobalY = 0;
    bool m_bFloatingPosPending = true;
    // The bars a show asked for, put up in the next turn of the event loop
    // unless a hide step (the placement that follows a show) took them back.
    bool m_bBarsAtShow = false;
    bool m_bRemoteWindowsGiven = false;
    int m_redrawCount = 0;
    bool m_bRedrawing = false;
    bool m_bRedrawAgain = false;

    // windows
    std::vector<CLayoutCellDlg *> m_vPeopleCells;
    std::map<void *, CLayoutCellDlg *> m_mapWinId2Cell;
    CLayoutCellDlg *m_pLocalCell = nullptr;
    CLayoutCellDlg *m_pRemoteContentCell = nullptr;
    CLayoutCellDlg *m_pRemoteWhiteBoardCell = nullptr;
    CLayoutCoverDlg *m_pLayoutCoverDlg = nullptr;
    CLayoutFloatingCellsDlg *m_pFloatingCellsDlg = nullptr;
    CLayoutTitlebarDlg *m_pTitlebarDlg = nullptr;
    CLayoutStatusDlg *m_pStatusDlg = nullptr;
    CLayoutToolbarDlg *m_pToolbarDlg = nullptr;
    CAudioModeWidget *m_pAudioWidget = nullptr;
    CLayoutPageControls *m_pPages = nullptr;
    // Parented to whatever window is in front, which may go before the prompt does.
    QPointer<CPromptWidget> m_pPromptWidget;
    CInCallNotices *m_pNotices = nullptr;
    QTimer *m_pHideToolbarTimer = nullptr;
    QObject *m_pEventFilter = nullptr;
    CContentWindows *m_pContentWindows = nullptr;
    CInCallSideWindows *m_pSideWindows = nullptr;
};

} // namespace kx_app::views
