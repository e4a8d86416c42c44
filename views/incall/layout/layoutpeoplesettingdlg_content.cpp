// The engine-drawn layout manager and what is not people video: content sent
// or received, the whiteboard sent or received. The windows themselves live in
// CContentWindows; this file moves the layout between the people and content
// modes and tells those windows where the layout puts them.
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

#include "models/callcontroller.h"
#include "models/meetingmodel.h"
#include "views/incall/contentwindows/contentwindows.h"
#include "views/incall/layout/incallnotices.h"
#include "views/incall/layout/layoutpeoplesettingdlg.h"
#include "views/incall/nativecell/layoutcelldlg.h"
#include "views/incall/nativecell/layoutcoverdlg.h"
#include "views/incall/nativecell/layoutfloatingcellsdlg.h"
#include "views/incall/titlebar/layouttitlebardlg.h"
#include "views/incall/toolbar/layouttoolbardlg.h"
#include "views/share/overlay/backgroundwidget.h"
#include "views/panels/calls/audiomodewidget.h"
#include "views/panels/overlay/promptwidget.h"
#include "views/whiteboard/received/remotecontentdlg.h"
#include "views/whiteboard/received/remotecontentdrawing.h"
#include "views/whiteboard/window/whiteboarddlg.h"

namespace kx_app::views {

using models::CCallController;
using namespace models::enums;

void CLayoutPeopleSettingDlg::initContentWindows()
{
    m_pContentWindows =
            new CContentWindows(CContentWindows::EngineDrawn, this, m_pToolbarDlg, m_pCall, m_pMeeting);
    CLayoutFloatingCellsDlg *floating = m_pFloatingCellsDlg;
    connect(floating, &CLayoutFloatingCellsDlg::sigWinHide, m_pContentWindows,
            &CContentWindows::sigFloatingWindowHidden);
    connect(floating, &CLayoutFloatingCellsDlg::sigWinShow, m_pContentWindows,
            &CContentWindows::sigFloatingWindowShown);
    m_pContentWindows->setFloatingWindow([floating] { return floating->getHideFlag(); });
    m_pContentWindows->setScale(m_scale);
    connect(m_pContentWindows, &CContentWindows::sigWindowClosing, this, [this](QWidget *window) {
        if (!m_pPromptWidget || m_pPromptWidget->parentWidget() != window)
            return;
        qInfo() << "release m_pPromptWidget parent from" << window;
        m_pPromptWidget->hide();
        m_pPromptWidget->setParent(m_pLayoutCoverDlg, Qt::ToolTip | Qt::FramelessWindowHint);
    });
    connect(m_pContentWindows, &CContentWindows::sigMouseMove4LayoutWhiteboard, this, [this] {
        // The whiteboard in the layout hides the bars under it; moving over its
        // tools brings them back while the whiteboard is received.
        if (m_pCall->getContentStreamStatus() == ReceivingWhiteboard)
            showToolbar();
    });
}

QWidget *CLayoutPeopleSettingDlg::screenDrawingWidget() const
{
    if (!m_pContentWindows)
        return nullptr;
    if (m_layoutMode == 7)
        return m_pContentWindows->overlay();
    if (m_layoutMode == 8 && m_pContentWindows->sendingWhiteboardExists())
        return m_pContentWindows->whiteBoardDlg();
    return nullptr;
}

void CLayoutPeopleSettingDlg::giveRemoteContentWindow()
{
    m_pContentWindows->setSettings(m_bBalanceMode4PeoplePlusContent, m_bSeperateWindow4RemoteContent);
    void *handle = nullptr;
    if (m_bBalanceMode4PeoplePlusContent || !m_bSeperateWindow4RemoteContent) {
        RemoteContentDrawing *layer = m_pContentWindows->ensureAnnotationLayer(m_pRemoteContentCell->cover());
        if (layer) {
            connect(layer, &RemoteContentDrawing::sigMouseMove, this,
                    &CLayoutPeopleSettingDlg::slotOnCellCoverMouseMove, Qt::UniqueConnection);
            connect(layer, &RemoteContentDrawing::sigMousePress, this,
                    &CLayoutPeopleSettingDlg::slotOnCellCoverMousePress, Qt::UniqueConnection);
            connect(layer, &RemoteContentDrawing::sigMouseDoubleClick, this,
                    &CLayoutPeopleSettingDlg::slotOnCellMouseDoubleClick, Qt::UniqueConnection);
        }
        handle = m_pRemoteContentCell->getVideoWinId();
    } else {
        CRemoteContentDlg *dlg = m_pContentWindows->ensureRemoteContentDlg();
        handle = reinterpret_cast<void *>(dlg->getContentWindowId());
    }
    m_pCall->setRemoteContentWindow(handle);
}

QWidget *CLayoutPeopleSettingDlg::barsOwnerFor(int mode) const
{
    if (mode == AUDIO_ONLY_MODE)
        return m_pAudioWidget;
    // Over a received whiteboard the bars belong to its window, which lies
    // above the layout cover.
    if ((mode == PREFERRED_WHITEBOARD_MODE || mode == WHITEBOARD_ONLY_MODE)
        && m_pContentWindows->layoutWhiteboardActive() && m_pContentWindows->layoutWhiteboard())
        return m_pContentWindows->layoutWhiteboard();
    // Beside the cells, owned by the same window: a window manager keeps a
    // window above its owner and stacks the owner's windows in the order they
    // are raised; owned by the cover, which lies under the cells, the bars
    // stayed under the cells however often they were raised.
    return const_cast<CLayoutPeopleSettingDlg *>(this);
}

void CLayoutPeopleSettingDlg::placeContentWindows()
{
    if (!m_pContentWindows || !m_pContentWindows->layoutWhiteboardActive())
        return;
    const bool inLayout = (m_currentShownLayoutMode == PREFERRED_WHITEBOARD_MODE
                           || m_currentShownLayoutMode == WHITEBOARD_ONLY_MODE)
                          && m_pRemoteWhiteBoardCell->isVisible() && isVisible();
    m_pContentWindows->placeLayoutWhiteboard(m_pRemoteWhiteBoardCell->geometry(), inLayout);
    if (inLayout) {
        m_pTitlebarDlg->raise();
        m_pToolbarDlg->raise();
    }
}

void CLayoutPeopleSettingDlg::slotOnContentStreamStatusChanged(models::structs::CContentStreamInfo info)
{
    CCallController *cc = m_pCall;
    const CallStatus cs = cc->getCallStatus();
    qDebug() << "callStatus:" << cs;
    bool redraw = false;
    // The windows first: the mode choice below looks at which of them exist.
    if (!m_pContentWindows->onContentStreamStatusChanged(info))
        return;
    if (info.status == SendingContent) {
        setPresetLayoutMode(m_layoutMode);
        updateUiLayoutMode(m_book.indication().mode, m_book.indication().setting_mode);
        setLayout(0, 1, 401);
        m_pFloatingCellsDlg->hide();
        redraw = true;
    }
    if (isSendingContent(info.previousStatus) && info.status == NoContent && cs == Connected) {
        qInfo() << "Sending content or whiteboard stopped, m_presetLayoutMode:" << m_presetLayoutMode;
        setLayoutMode(m_presetLayoutMode);
        setLayout(0, m_presetLayoutMode);
        redraw = true;
    }
    if (m_bBalanceMode4PeoplePlusContent) {
        qDebug() << "show content in balance mode";
        if (info.status != ReceivingContent && m_pRemoteContentCell)
            m_pRemoteContentCell->hide();
        updateUiLayoutMode(m_book.indication().mode, m_book.indication().setting_mode);
        redraw = true;
    } else if (!m_bSeperateWindow4RemoteContent) {
        qDebug() << "show content in the layout";
        if (isReceivingContent(info.status)) {
            if (info.status == ReceivingContent && m_pRemoteContentCell)
                m_pRemoteContentCell->setSiteName(info.senderName.c_str());
            setPresetLayoutMode(m_layoutMode);
            updateUiLayoutMode(m_book.indication().mode, m_book.indication().setting_mode);
            setLayout(0, 1, 401);
        } else if (isReceivingContent(info.previousStatus) && info.status != SendingWhiteboard) {
            // Back to the people mode the content interrupted.
            setLayoutMode(m_presetLayoutMode);
            updateUiLayoutMode(m_book.indication().mode, m_book.indication().setting_mode);
            setLayout(0, m_presetLayoutMode);
        }
        if (info.status != ReceivingContent && m_pRemoteContentCell && m_pRemoteContentCell->isVisible())
            m_pRemoteContentCell->hide();
        qDebug() << "contentStreamInfo.getCurrentStatus():" << info.status
                 << "m_pRemoteWhiteBoardCell->isVisible():" << m_pRemoteWhiteBoardCell->isVisible();
        if (info.status != ReceivingWhiteboard && m_pRemoteWhiteBoardCell->isVisible())
            m_pRemoteWhiteBoardCell->hide();
        redraw = true;
    } else {
        qDebug() << "show content in new window";
    }
    if (info.status == SendingWhiteboard) {
        setPresetLayoutMode(m_layoutMode);
        updateUiLayoutMode(m_book.indication().mode, m_book.indication().setting_mode);
        setLayout(0, 1, 401);
        redraw = true;
    }
    qDebug() << "bNeedRedrawLayout:" << redraw;
    if (redraw && cs == Connected)
        redrawLayout(m_layoutMode, m_book.indication());
    placeContentWindows();
}

void CLayoutPeopleSettingDlg::slotOnSelectedScreen4LocalContent(int iSelectedScreen)
{
    // A screen may have gone since it was chosen: fall back to the primary one.
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (iSelectedScreen < 0 || iSelectedScreen >= screens.size()) {
        qWarning() << "selected screen out of range, using the primary screen:" << iSelectedScreen;
        iSelectedScreen = qMax(0, screens.indexOf(QGuiApplication::primaryScreen()));
    }
    m_iSelectedScreen = iSelectedScreen;
    m_pContentWindows->setSelectedScreen(iSelectedScreen);
}

} // namespace kx_app::views
