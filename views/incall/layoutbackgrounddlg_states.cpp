// Window states of the in-call window (full screen, emulated maximise, restore,
// minimise) and the window events that keep the manager and the overlays in step.
#include "views/incall/layoutbackgrounddlg.h"
#include "views/common/windowplacement.h"

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "models/callcontroller.h"
#include "platform/x11keepabove.h"
#include "platform/x11wmhints.h"
#include "views/incall/chatpage/chatpagebridge.h"
#include "views/incall/layout/incalllayoutmanager.h"
#include "views/panels/calls/callinvitewidget.h"
#include "views/panels/calls/callwaitingroomwidget.h"
#include "views/panels/calls/callwaitingwidget.h"
#include "views/incall/titlebar/layouttitlebardlg.h"
#include "views/common/buttonplaces.h"

namespace kx_app::views {

using models::CCallController;
namespace enums = models::enums;

void CLayoutBackgroundDlg::slotOnWinFullScreen()
{
    qInfo() << "slotOnWinFullScreen";
    const enums::CallStatus status = m_pCall->getCallStatus();
    if (status == enums::Idle || status == enums::Ended) {
        // Refused before anything changes: the chat stays where it is and the
        // title bar shows its full-screen button again.
        qInfo() << "Can not full screen for invalid call status:" << status;
        if (CLayoutTitlebarDlg *bar = activeTitlebar())
            bar->setFullScreenButtonVisible(true);
        return;
    }
    if (CChatPageBridge::isMerged() || m_bChatMerged)
        CChatPageBridge::setOutLayout();
    CChatPageBridge::setInlayoutButtonEnabled(false);
    m_pLayoutManager->setParentTitleBarHeight(0);
    m_rectBeforeFullScreen = geometry();
    QScreen *screen = getDisplayScreen();
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    m_rectFullScreenArea = screen ? screen->geometry() : QRect();
    m_bFullScreen = true;
    // The fixed size goes first, or a window manager keeps the window at that size;
    // the geometry is set here too, as a bare X server applies no state at all.
    fillArea(this, m_rectFullScreenArea);
    showFullScreen();
    m_pBtnMin->hide();
    m_pBtnMax->hide();
    m_pBtnRestore->hide();
    m_pWgtTitleBar->hide();
}

void CLayoutBackgroundDlg::slotOnWinFullScreenExit()
{
    qInfo() << "slotOnWinFullScreenExit";
    m_pLayoutManager->setParentTitleBarHeight(m_pWgtTitleBar->height());
    m_bFullScreen = false;
    showNormal();
    if (m_bMaximized)
        fillArea(this, m_rectMaximisedArea);
    else
        fixGeometry(this, m_rectBeforeFullScreen);
    m_pWgtTitleBar->show();
    m_pBtnMin->setVisible(canMinimise());
    if (m_bMaximized) {
        m_pBtnMax->hide();
        m_pBtnRestore->show();
    } else {
        m_pBtnMax->show();
        m_pBtnRestore->hide();
        CChatPageBridge::setInlayoutButtonEnabled(true);
    }
}

void CLayoutBackgroundDlg::slotFullScreenButtonVisible(bool nflag)
{
    if (!nflag && m_bFullScreen)
        slotOnWinFullScreenExit();
    if (CLayoutTitlebarDlg *bar = activeTitlebar())
        bar->setFullScreenButtonVisible(nflag);
}

void CLayoutBackgroundDlg::slotOnSwitchFullScreen()
{
    qInfo() << "isFullScreen:" << isFullScreen();
    CLayoutTitlebarDlg *bar = activeTitlebar();
    if (!bar)
        return;
    if (!isFullScreen())
        bar->slotOnWinFullScreen();
    else
        bar->slotOnWinFullScreenExit();
}

void CLayoutBackgroundDlg::slotOnWinMax()
{
    qInfo() << "slotOnWinMax";
    if (CChatPageBridge::isMerged() || m_bChatMerged)
        CChatPageBridge::setOutLayout();
    CChatPageBridge::setInlayoutButtonEnabled(false);
    // Maximising a full-screen window changes where leaving full screen returns to.
    m_rectNormalGeometry = m_bFullScreen && m_rectBeforeFullScreen.isValid() ? m_rectBeforeFullScreen
                                                                             : normalGeometry();
    m_bMaximized = true;
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = getDisplayScreen();
    m_rectMaximisedArea = screen ? screen->availableGeometry() : QRect();
    if (!m_bFullScreen)
        fillArea(this, m_rectMaximisedArea);
    m_pBtnMax->hide();
    m_pBtnRestore->show();
}

void CLayoutBackgroundDlg::slotOnWinRestore()
{
    qInfo() << "slotOnWinRestore";
    m_bMaximized = false;
    m_rectMaximisedArea = QRect();
    if (m_bFullScreen)
        m_rectBeforeFullScreen = m_rectNormalGeometry;
    else
        fixGeometry(this, m_rectNormalGeometry);
    m_pBtnMax->show();
    m_pBtnRestore->hide();
    CChatPageBridge::setInlayoutButtonEnabled(true);
}

QRect CLayoutBackgroundDlg::filledArea() const
{
    if (m_bFullScreen)
        return m_rectFullScreenArea;
    if (m_bMaximized)
        return m_rectMaximisedArea;
    return QRect();
}

void CLayoutBackgroundDlg::logWindowButtonPlaces()
{
    logButtonPlacesLater(this, {{"minimise", m_pBtnMin}, {"maximise", m_pBtnMax}, {"restore", m_pBtnRestore}});
}

bool CLayoutBackgroundDlg::canMinimise()
{
    // Only a window manager iconifies and gives the user a way back (task
    // bar, window list). Without one a minimised window stays on the screen,
    // empty, and nothing brings it back: minimise is then not offered.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    return platform::CX11KeepAbove::windowManagerRunning();
}

void CLayoutBackgroundDlg::slotOnWinMin()
{
    if (!canMinimise()) {
        qInfo() << "No window manager: the window stays as it is";
        m_pBtnMin->hide();
        return;
    }
    QWidget *w = m_pLayoutManager->widget();
    qInfo() << "manager visible:" << w->isVisible();
    if (w->isVisible())
        w->hide();
    showMinimized();
}

void CLayoutBackgroundDlg::moveEvent(QMoveEvent *event)
{
    if (m_bMaximized && m_bDrag && m_bDragging) {
        // Dragging the title strip of a maximised window restores it at once.
        slotOnWinRestore();
    }
    if (isConnected()) {
        m_pLayoutManager->widget()->move(2, getTitleBarHeight());
        m_pLayoutManager->updateFixedToolbarPos();
        m_pLayoutManager->onParentMoved(x(), y());
    }
    placeVisibleOverlays();
    m_widgetScale.init(1280, 760, this);
    CBaseScaleDlg::moveEvent(event);
}

void CLayoutBackgroundDlg::resizeEvent(QResizeEvent *event)
{
    qInfo() << "size:" << size() << ", pos:" << pos();
    if (isConnected()) {
        m_pLayoutManager->setParentRightMargin(getRightPageWidth());
        m_pLayoutManager->onParentResized(geometry());
        m_pLayoutManager->onParentMoved(x(), y());
    }
    placeVisibleOverlays();
    CBaseScaleDlg::resizeEvent(event);
    logWindowButtonPlaces();
}

void CLayoutBackgroundDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        qInfo() << "Received WindowStateChange";
        refreshWindowStateBtns();
        // Back from minimised: a window manager that has not yet acted on the
        // minimise request carries it out after the window was shown again, and
        // the window would stay minimised. Asking for activation after that
        // request brings it back in either order.
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        if ((change->oldState() & Qt::WindowMinimized) && !isMinimized()) {
            // Brought back by the window manager (task bar, window list), the
            // window still asks to start iconic: hidden during a share and
            // shown again after it, it would be mapped minimised.
            if (QGuiApplication::platformName() == QLatin1String("xcb"))
                platform::CX11WmHints::clearIconicStart(winId());
            if (isVisible())
                activateWindow();
        }
    }
    CBaseScaleDlg::changeEvent(event);
}

void CLayoutBackgroundDlg::refreshWindowStateBtns()
{
    qInfo() << "windowState:" << windowState();
    QWidget *w = m_pLayoutManager->widget();
    if (windowState() & Qt::WindowMinimized) {
        qInfo() << "Minimized and can not update m_pLayoutPeopleSettingDlg";
        m_pLayoutManager->onParentMinimized();
        return;
    }
    if (w->isHidden() && isConnected()) {
        qInfo() << "m_pLayoutPeopleSettingDlg is invisible and show it";
        w->show();
    }
    updatePos4LayoutPeopleDlg();
}

void CLayoutBackgroundDlg::showEvent(QShowEvent *event)
{
    qInfo() << "isVisible:" << isVisible() << ", size:" << size() << ", isFullScreen:" << m_bFullScreen
            << ", windowState:" << windowState();
    if (windowState() & Qt::WindowMinimized) {
        qInfo() << "Minimized and can not show m_pLayoutPeopleSettingDlg";
        m_pLayoutManager->widget()->hide();
        m_pLayoutManager->onParentMinimized();
        return;
    }
    CBaseScaleDlg::showEvent(event);
    if (!m_bFullScreen)
        m_pBtnMin->setVisible(canMinimise());
    logWindowButtonPlaces();
    if (m_pLayoutManager->widget()->isHidden() && isConnected())
        showManager();
    // The clock runs again while a call is on (connected, on hold, transferring).
    const enums::CallStatus status = m_pCall->getCallStatus();
    if (m_pCallDurationTimer && m_callStartTime.isValid() && status >= enums::Connected
        && status != enums::Ended) {
        slotOnTimerRefreshCallDuration();
        m_pCallDurationTimer->start();
    }
}

void CLayoutBackgroundDlg::hideEvent(QHideEvent *event)
{
    qInfo() << "hideEvent";
    m_pLayoutManager->widget()->hide();
    if (m_pCallDurationTimer)
        m_pCallDurationTimer->stop();
    CBaseScaleDlg::hideEvent(event);
    if (isVisible() && isMinimized()) {
        qWarning() << "visible! should minimized";
        showMinimized();
    }
}

} // namespace kx_app::views
