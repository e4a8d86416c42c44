#pragma once

#include <QDateTime>
#include <QPoint>
#include <QRect>

#include "engine/kxmetatypes.h"
#include "models/modeltypes.h"
#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"

#include <string>

class QPushButton;
class QTimer;
class QVBoxLayout;
class CConferenceLabel;

namespace kx_app::models {
class CCallController;
class CKXSdkManagerRef;
class CLoginManager;
class CMeetingModel;
}

namespace kx_app::views {

class CallInviteWidget;
class CallWaitingWidget;
class CallWaitingRoomWidget;
class CConferenceInfoWidget;
class CEventFilter;
class CInCallLayoutManager;
class CLayoutTitlebarDlg;

// The meeting window: its own title strip (meeting label, minimise, maximise,
// restore), the content area that the layout manager draws, and a right-hand
// page into which the chat window can be merged. It owns the four call
// overlays and switches them by call status, the call-duration clock, the
// meeting-information card and the window states (full screen, emulated
// maximise, restore, minimise). Created once by the window coordinator.
class CLayoutBackgroundDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // call: the call model the window follows; login: the sign-in model whose
    // status decides whether an incoming call is shown, and which the layout
    // manager's toolbar reads; meeting: the meeting model it and its layout
    // manager follow and ask; engine: the engine adapter the settings window
    // opened from the layout works with. All handed in by its maker.
    CLayoutBackgroundDlg(models::CCallController *call, models::CLoginManager *login, models::CMeetingModel *meeting,
                         const models::CKXSdkManagerRef &engine, QWidget *parent = nullptr);
    ~CLayoutBackgroundDlg() override;

    // The window's own maximise flag (emulated maximise, not full screen).
    bool isWinMaximized() const { return m_bMaximized; }
    bool isWinFullScreen() const { return m_bFullScreen; }
    // The active manager's screen-drawing widget (full-screen sharing board), or null.
    QWidget *getScreenDrawingWidget() const;
    int getRightPageWidth() const;
    int getTitleBarHeight() const;

    // For the event filter, the managers and tests.
    CLayoutTitlebarDlg *activeTitlebar() const;
    CInCallLayoutManager *layoutManager() const { return m_pLayoutManager; }
    CallWaitingWidget *waitingOverlay() const { return m_pCallWaitingWidget; }
    CallInviteWidget *inviteOverlay() const { return m_pCallInviteWidget; }
    CallWaitingRoomWidget *holdOverlay() const { return m_pWaitingRoomWidget; }
    CallWaitingRoomWidget *transferOverlay() const { return m_pTransferWidget; }
    ::CConferenceLabel *conferenceLabel() const { return m_pLblConfNumber; }
    CConferenceInfoWidget *conferenceInfoCard() const { return m_pConferenceInfoWidget; }
    CEventFilter *eventFilterObject() const { return m_pEventFilter; }
    QWidget *rightPage() const { return m_pWgtRightPage; }
    QPushButton *minButton() const { return m_pBtnMin; }
    QPushButton *maxButton() const { return m_pBtnMax; }
    QPushButton *restoreButton() const { return m_pBtnRestore; }
    QWidget *titleStrip() const { return m_pWgtTitleBar; }
    bool isDurationTimerActive() const;
    QRect normalGeometryBeforeMax() const { return m_rectNormalGeometry; }
    // The area the window covers while full screen or maximised (empty in the normal state).
    QRect filledArea() const;
    int renderMode() const { return m_renderMode; }

    bool m_bMaximized = false;

signals:
    void sigClose();

public slots:
    void slotOnWinMin();
    void slotOnWinMax();
    void slotOnWinRestore();
    void slotOnWinFullScreen();
    void slotOnWinFullScreenExit();
    void slotOnSwitchFullScreen();
    void slotFullScreenButtonVisible(bool nflag);
    void slotMergeChatWindow();
    void slotPopChatWindow();
    void slotOnChatWindowClose();
    void onScreenChanged() override;

private slots:
    void slotOnCallStatusChanged(kx_app::models::enums::CallStatus status);
    void slotOnJoinConferenceIndication(kx::engine::KXCallInfo info);
    void slotOnWaitQueue(int n);
    void slotConferenceInfo(kx::engine::KXConferenceInfo info);
    void slotPeerImageUrl(std::string url);
    void slotOnNetworkQualityClicked();
    void slotConferenceInfoClicked(QPoint point);
    void slotOnTimerRefreshCallDuration();
    void slotOnLanguageChanged();
    void slotOnCallWaitingWidgetHangUp();
    void slotOnCallInviteAnswer();
    void slotOncallInviteHangup();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    models::CCallController *m_pCall = nullptr;
    models::CLoginManager *m_pLogin = nullptr;
    models::CMeetingModel *m_pMeeting = nullptr;
    const models::CKXSdkManagerRef &m_engine;
    void buildUi();
    void retranslateUi();
    void initWidgets();
    void initConnections();
    void setRightpageVisible(bool visible);
    void addRightpageWidget();
    void delRightpageWidget();
    void updatePos4LayoutPeopleDlg();
    void refreshWindowStateBtns();
    // False on an X server without a window manager, where nothing could
    // bring a minimised window back.
    static bool canMinimise();
    void logWindowButtonPlaces();
    void startCallDurationTimer();
    void resetTitlebar();
    void placeOverlay(QWidget *overlay);
    void placeVisibleOverlays();
    void placeManager();
    void showManager();
    void hideManager();
    bool isConnected() const;
    CEventFilter *eventFilterInstance();

    QTimer *m_pCallDurationTimer = nullptr;
    QDateTime m_callStartTime;
    CInCallLayoutManager *m_pLayoutManager = nullptr;
    CallWaitingWidget *m_pCallWaitingWidget = nullptr;
    CallInviteWidget *m_pCallInviteWidget = nullptr;
    CallWaitingRoomWidget *m_pWaitingRoomWidget = nullptr;
    CallWaitingRoomWidget *m_pTransferWidget = nullptr;
    QRect m_rectNormalGeometry;
    // Where full screen returns to (normal or maximised geometry), and the areas the
    // two states cover (the chosen screen's geometry, the available geometry).
    QRect m_rectBeforeFullScreen;
    QRect m_rectFullScreenArea;
    QRect m_rectMaximisedArea;
    bool m_bFullScreen = false;
    CEventFilter *m_pEventFilter = nullptr;
    int m_iNormalWidth = 0;
    int m_iNormalHeight = 0;
    kx::engine::KXConferenceInfo m_confInfo;
    CConferenceInfoWidget *m_pConferenceInfoWidget = nullptr;
    int m_renderMode = 0;
    CWidgetScaleHelper m_widgetScale;
    bool m_bChatMerged = false;

    QWidget *m_pWgtTitleBar = nullptr;
    ::CConferenceLabel *m_pLblConfNumber = nullptr;
    QWidget *m_pRightWidget = nullptr;
    QPushButton *m_pBtnMin = nullptr;
    QPushButton *m_pBtnRestore = nullptr;
    QPushButton *m_pBtnMax = nullptr;
    QWidget *m_pContent = nullptr;
    QWidget *m_pWgtRightPage = nullptr;
    QVBoxLayout *m_pLayoutPage = nullptr;
};

} // namespace kx_app::views
