// The client-drawn layout manager and what is not people video: content sent
// or received, the whiteboard sent or received. The windows live in
// CContentWindows (shared with the engine-drawn manager); this file moves the
// layout between the people and content modes, feeds the separate content
// window and places the whiteboard shown inside the layout.
#include <QDebug>

#include "views/incall/clientlayout/clientlayoutservices.h"
#include "views/incall/clientlayout/layoutmanagedlg.h"
#include "views/incall/contentwindows/contentwindows.h"
#include "views/incall/layout/incallsidewindows.h"
#include "views/video/layoutfloatingdisplaydlg.h"
#include "views/video/layoutselfrenderdlg.h"
#include "views/share/overlay/backgroundwidget.h"
#include "views/whiteboard/received/remotedisplaydlg.h"
#include "views/whiteboard/window/whiteboarddlg.h"

namespace kx_app::views {

using namespace clientlayout;

// Attaching and detaching both pass through here. Signals of the previous object to this manager
// are cut first, so a replaced object can no longer change the sink, the toolbar or the prompt.
// Null leaves the manager without content windows, and the methods below then skip the window
// work.
void CLayoutManageDlg::setContentWindows(CContentWindows *windows)
{
    if (m_pContentWindows)
        disconnect(m_pContentWindows, nullptr, this, nullptr);
    m_pContentWindows = windows;
    // Set before the null check, so that passing null also takes the old window's sink out of the
    // router.
    setSeparateContentSink(windows ? windows->remoteDisplaySink() : nullptr);
    if (!windows)
        return;
    CLayoutFloatingDisplayDlg *floating = m_pFloatingDlg;
    connect(floating, &CLayoutFloatingDisplayDlg::signalWinHide, windows, &CContentWindows::sigFloatingWindowHidden,
            Qt::UniqueConnection);
    windows->setFloatingWindow([floating] { return floating->getHideFlag(); });
    windows->setScale(scale());
    // The separate content window may be created long after this call, for instance by
    // ensureRemoteDisplayDlg at connect, so the sink is fetched again once it exists.
    connect(windows, &CContentWindows::sigRemoteDisplayCreated, this,
            [this] { setSeparateContentSink(m_pContentWindows ? m_pContentWindows->remoteDisplaySink() : nullptr); });
    connect(windows, &CContentWindows::sigMouseMove4LayoutWhiteboard, this, [this] {
        if (m_pServices->contentStreamStatus() == enums::ReceivingWhiteboard)
            showToolbar();
    });
    // A prompt shown over the sharing overlay or the sending whiteboard comes
    // home before that window goes, or it would go with it.
    connect(windows, &CContentWindows::sigWindowClosing, this, [this](QWidget *window) {
        if (!m_pPromptWidget || m_pPromptWidget->parentWidget() != window)
            return;
        qInfo() << "release m_pPromptWidget parent from" << window;
        m_pPromptWidget->hide();
        // The flags have to be passed again: setParent without them clears the window type, and
        // the prompt would become a child inside the manager instead of a window above it.
        m_pPromptWidget->setParent(this, Qt::ToolTip | Qt::FramelessWindowHint);
    });
    // The caller may delete the windows while the manager lives on. The pointer and the sink are
    // dropped then, so neither later calls nor routed frames reach a deleted object.
    connect(windows, &QObject::destroyed, this, [this] {
        m_pContentWindows = nullptr;
        setSeparateContentSink(nullptr);
    });
}

// Prompts and dialogs ask here for the window in front while the user shares. Null means that the
// mode has no such window, and callers fall back to the manager or the floating owner.
QWidget *CLayoutManageDlg::getScreenDrawingWidget() const
{
    if (!m_pContentWindows)
        return nullptr;
    if (m_layoutMode == enums::LOCAL_CONTENT_MODE)
        return m_pContentWindows->overlay();
    if (m_layoutMode == enums::LOCAL_WHITEBOARD_MODE && m_pContentWindows->sendingWhiteboardExists())
        return m_pContentWindows->whiteBoardDlg();
    return nullptr;
}

// The three tests are independent, and one status may pass more than one. The range test depends
// on the order in which CallStatus declares its values, so a status inserted between Joining and
// IncomingConfCall also refreshes the settings.
void CLayoutManageDlg::contentWindowsOnCallStatus(enums::CallStatus callStatus)
{
    if (!m_pContentWindows)
        return;
    if (callStatus >= enums::Joining && callStatus <= enums::IncomingConfCall)
        m_pContentWindows->setSettings(m_bBalanceMode4PeoplePlusContent, m_bSeperateWindow4RemoteContent);
    // Only the setup that shows content in its own window needs this window at connect. Balance
    // mode wins over the separate-window setting, so with both on nothing is created here.
    if (callStatus == enums::Connected && !m_bBalanceMode4PeoplePlusContent && m_bSeperateWindow4RemoteContent)
        m_pContentWindows->ensureRemoteDisplayDlg();
    // Hold and waiting for the peer are pauses within a call and keep the windows; any other
    // status closes them.
    if (callStatus != enums::Connected && callStatus != enums::OnHold && callStatus != enums::WaitingForPeer)
        m_pContentWindows->closeAll();
}

// Turns a change of the content stream into a layout mode. The windows are updated first, then the
// mode is chosen from the old and new status and the two display settings, then the layout is
// redrawn and the windows laid over it are placed. If the windows object answers false, the change
// ends there and the layout stays untouched.
void CLayoutManageDlg::onContentStreamStatus(const models::structs::CContentStreamInfo &info)
{
    const enums::CallStatus cs = m_pServices->callStatus();
    qInfo() << "callStatus:" << int(cs);
    bool redraw = false;
    // The windows first: the mode choice below looks at which of them exist.
    if (m_pContentWindows && !m_pContentWindows->onContentStreamStatusChanged(info))
        return;
    if (info.status == enums::SendingContent && m_pContentWindows) {
        // The mode in use is handed over as the preset before updateUiLayoutMode can change it,
        // because the branch for stopped sharing returns to m_presetLayoutMode.
        setPresetLayoutMode(m_layoutMode);
        updateUiLayoutMode(m_book.indication().mode, m_book.indication().setting_mode);
        setLayout(0, 1, 401);
        redraw = true;
    }
    // With GALLERY_MODE as preset, going from SendingContent to NoContent while connected sets
    // GALLERY_MODE and requests it for page 0. Outside a connected call no people layout is
    // requested here.
    if (enums::isSendingContent(info.previousStatus) && info.status == enums::NoContent && cs == enums::Connected) {
        qInfo() << "Sending content or whiteboard stopped, m_presetLayoutMode:" << m_presetLayoutMode;
        setLayoutModeValue(m_presetLayoutMode);
        setLayout(0, m_presetLayoutMode);
        redraw = true;
    }
    // Balance mode is tested first, so the separate-window setting counts only when balance mode
    // is off.
    if (m_bBalanceMode4PeoplePlusContent) {
        qInfo() << "show content in balance mode";
        updateUiLayoutMode(m_book.indication().mode, m_book.indication().setting_mode);
        redraw = true;
    } else if (!m_bSeperateWindow4RemoteContent) {
        qInfo() << "show content in the layout";
        // The whiteboard window has to be prepared before the banner looks for its owner: the
        // bannerOwner hook returns the layout whiteboard if there is one, and the manager
        // otherwise.
        if (info.status == enums::ReceivingWhiteboard && m_pContentWindows) {
            m_pContentWindows->prepareLayoutWhiteboard(this);
            m_pSideWindows->reownBanner();
        }
        // Three cases: content arrives, content ends, or neither. A switch from receiving to
        // sending a whiteboard is kept out of the second case, since the people mode would only be
        // replaced by the whiteboard block below.
        if (enums::isReceivingContent(info.status)) {
            setPresetLayoutMode(m_layoutMode);
            updateUiLayoutMode(m_book.indication().mode, m_book.indication().setting_mode);
            setLayout(0, 1, 401);
        } else if (enums::isReceivingContent(info.previousStatus) && info.status != enums::SendingWhiteboard) {
            // Back to the people mode the content interrupted.
            setLayoutModeValue(m_presetLayoutMode);
            updateUiLayoutMode(m_book.indication().mode, m_book.indication().setting_mode);
            setLayout(0, m_presetLayoutMode);
        } else {
            updateUiLayoutMode(m_book.indication().mode, m_book.indication().setting_mode);
        }
        redraw = true;
    } else {
        // Content in its own window leaves the people layout alone, so redraw keeps whatever the
        // sending branches above decided.
        qInfo() << "show content in new window";
    }
    if (info.status == enums::SendingWhiteboard && m_pContentWindows) {
        setPresetLayoutMode(m_layoutMode);
        updateUiLayoutMode(m_book.indication().mode, m_book.indication().setting_mode);
        setLayout(0, 1, 401);
        redraw = true;
    }
    qInfo() << "bNeedRedrawLayout:" << redraw;
    // Outside a connected call the mode is still updated, but nothing is drawn.
    if (redraw && cs == enums::Connected)
        redrawLayout(m_layoutMode, m_book.indication());
    // Both placements come after the redraw because they read its results: the area and mode for
    // the whiteboard, the content cell for the annotation layer.
    placeContentWindows();
    placeContentAnnotation();
}

// Keeps the drawing layer exactly over the received content. An empty rectangle tells the windows
// object that no content cell is shown in the layout.
void CLayoutManageDlg::placeContentAnnotation()
{
    if (!m_pContentWindows)
        return;
    const QMap<int, CVideoInfo> cells = m_pRenderWidget->videoInfoMap();
    // With balance and separate window both on, the content is in the layout and the layer is
    // placed; with only the separate window on, it is not.
    const bool inLayout = m_pServices->contentStreamStatus() == enums::ReceivingContent && cells.contains(kContentKey)
                          && (m_bBalanceMode4PeoplePlusContent || !m_bSeperateWindow4RemoteContent);
    m_pContentWindows->placeAnnotationLayer(m_pRenderWidget,
                                            inLayout ? cells.value(kContentKey).rect.toRect() : QRect());
}

// Fits the received whiteboard into the video area. In modes other than the two whiteboard ones
// the rectangle stays empty, so show becomes false and the whiteboard is told not to appear.
void CLayoutManageDlg::placeContentWindows()
{
    if (!m_pContentWindows || !m_pContentWindows->layoutWhiteboardActive())
        return;
    QRect r;
    // Centred horizontally and aligned to the top: in an area 1280 wide at x 0, content 960 wide
    // starts at (1280 - 960) / 2 = 160.
    if (m_layoutMode == enums::PREFERRED_WHITEBOARD_MODE)
        r = QRect(m_area.relativeX + (m_area.width - m_area.contentWidth) / 2, m_area.relativeY, m_area.contentWidth,
                  m_area.contentHeight);
    else if (m_layoutMode == enums::WHITEBOARD_ONLY_MODE)
        r = QRect(m_area.relativeX, m_area.relativeY, m_area.width, m_area.height);
    const bool show = !r.isEmpty() && isVisible();
    // The whiteboard is a window of its own, so the area, which is relative to the manager, is
    // converted to screen coordinates.
    m_pContentWindows->placeLayoutWhiteboard(show ? QRect(mapToGlobal(r.topLeft()), r.size()) : QRect(), show);
    // Placing the whiteboard can leave it above the bars, so they are raised again, the toolbar
    // last.
    if (show && m_pCompanions) {
        if (QWidget *title = m_pCompanions->titleBar())
            title->raise();
        if (QWidget *toolbar = m_pCompanions->toolbar())
            toolbar->raise();
    }
}

} // namespace kx_app::views
