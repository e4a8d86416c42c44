/*
 * Keeps three extra windows in step with the call: the ringing screen, built in the constructor
 * and then only hidden or shown, and the banner and chat bar, built when asked for and deleted
 * when turned off. Meeting, chat and status reports decide what is up, while the hooks are asked
 * at each use for the banner's owner and area and for the ringing rectangle. Other windows own all
 * three and may delete them first, so they are held in QPointers and tested before use. Wherever
 * the banner is shown or moved to a new owner, it is raised first and the toolbar after it, which
 * leaves the toolbar on top.
 */
#include "views/incall/layout/incallsidewindows.h"

#include <QDebug>
#include <QWidget>

#include "models/callcontroller.h"
#include "models/meetingmodel.h"
#include "models/modeltypes.h"
#include "views/chat/chatdlg.h"
#include "views/chat/hot/chathotgroup.h"
#include "views/common/basescaledlg.h"
#include "views/incall/layout/incallnotices.h"
#include "views/panels/calls/callp2pwidget.h"
#include "views/panels/overlay/messageoverlaywidget.h"

namespace kx_app::views {

using namespace models::enums;

namespace {
// Passed to every setParent() here. The one-argument setParent() would clear the window type and
// embed the widget in its parent; with these flags it stays a top-level window that its parent
// owns.
constexpr Qt::WindowFlags kOwnedFrameless = Qt::SplashScreen | Qt::FramelessWindowHint;
constexpr int kP2pCallType = 1;

void raiseIfVisible(QWidget *w)
{
    if (w && w->isVisible())
        w->raise();
}
} // namespace

CInCallSideWindows::CInCallSideWindows(Hooks hooks, models::CCallController *call, CBaseScaleDlg *videoArea,
                                       QObject *chatSource, QWidget *ringingHome, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_pCall(call), m_pVideoArea(videoArea), m_pChatSource(chatSource)
{
    m_pRinging = new CallP2pWidget(call, nullptr);
    // It lives as long as the manager: closing it only hides it.
    m_pRinging->setAttribute(Qt::WA_DeleteOnClose, false);
    // The flags can only be given together with the parent, so the widget is built without one and
    // attached here. The toolbar takes over as owner when the screen first rings.
    m_pRinging->setParent(ringingHome, kOwnedFrameless);
    m_pRinging->hide();
    connect(m_pRinging, &CallP2pWidget::sigHangUp, this, &CInCallSideWindows::hangUp);
    // The chat window says when its bar over the video may show.
    if (auto *chat = qobject_cast<CChatDlg *>(chatSource))
        connect(chat, &CChatDlg::signal_setChatButtonVisible, this, &CInCallSideWindows::setChatBarVisible);
}

// These widgets are children of other windows, not of this object, so QObject's own cleanup would
// not reach them. A QPointer reads null once its widget is gone, and deleting null does nothing.
CInCallSideWindows::~CInCallSideWindows()
{
    // Any of them may have gone with the window that owned it.
    delete m_pChatBar.data();
    delete m_pBanner.data();
    delete m_pRinging.data();
}

void CInCallSideWindows::setToolbar(QWidget *toolbar) { m_pToolbar = toolbar; }

// The filter is only stored here. The banner gets it when it is created, so a banner that already
// exists is not affected; the ringing screen gets it at each showing.
void CInCallSideWindows::setEventFilter(QObject *filter) { m_pEventFilter = filter; }

double CInCallSideWindows::scale() const
{
    // Read when needed, not kept: the video area measures its scale again on
    // its first show and on another screen, and no rescale follows those.
    return m_pVideoArea->scale();
}

// Null until the host turns a banner on, and again after it is dropped, so callers must check.
CMessageOverlayWidget *CInCallSideWindows::banner() const { return m_pBanner; }

CChatHotGroup *CInCallSideWindows::chatBar() const { return m_pChatBar; }

CallP2pWidget *CInCallSideWindows::ringingScreen() const { return m_pRinging; }

// ---------------------------------------------------------------------------
// Banner
// ---------------------------------------------------------------------------

void CInCallSideWindows::follow(models::CMeetingModel *meeting)
{
    // Call this once per meeting: connecting the same meeting twice would run onMessageOverlay()
    // twice for each report.
    if (meeting)
        connect(meeting, &models::CMeetingModel::sigMessageOverlay, this, &CInCallSideWindows::onMessageOverlay);
}

void CInCallSideWindows::onMessageOverlay(const kx::engine::KXMessageOverlay &overlay)
{
    qInfo() << "enable" << overlay.enable;
    if (!overlay.enable) {
        destroyBanner();
        return;
    }
    // A further report while the banner exists reuses it, so a changed message only updates its
    // content and does not build a second window.
    if (!m_pBanner) {
        m_pBanner = new CMessageOverlayWidget(nullptr);
        m_pBanner->setParent(m_hooks.bannerOwner(), kOwnedFrameless);
        m_pBanner->setAttachedWidget(m_hooks.bannerArea());
        if (m_pEventFilter)
            m_pBanner->installEventFilter(m_pEventFilter);
    }
    // Applied before the check below, so a banner that may not show yet still holds the latest
    // message when showBannerIfActive() is called later.
    CInCallNotices::applyMessageOverlay(m_pBanner, overlay);
    if (!m_hooks.bannerMayShow())
        return;
    m_pBanner->show();
    m_pBanner->updatePosition();
    m_pBanner->raise();
    // The banner stays under the toolbar.
    raiseIfVisible(m_pToolbar);
    m_hooks.showToolbar();
}

void CInCallSideWindows::reownBanner()
{
    if (!m_pBanner)
        return;
    QWidget *owner = m_hooks.bannerOwner();
    // Set even when the owner stays the same, because the area to span comes from a separate hook
    // and can change alone.
    m_pBanner->setAttachedWidget(m_hooks.bannerArea());
    if (m_pBanner->parentWidget() != owner) {
        // Must be read before setParent(), which hides the widget even when the new parent is
        // visible; without it a banner on screen would vanish on a change of owner.
        const bool shown = m_pBanner->isVisible();
        qInfo() << "banner owner:" << owner;
        m_pBanner->setParent(owner, kOwnedFrameless);
        if (shown)
            m_pBanner->show();
    }
    if (m_pBanner->isVisible()) {
        m_pBanner->updatePosition();
        m_pBanner->raise();
        raiseIfVisible(m_pToolbar);
    }
}

// Deleting also clears the QPointer, so the next enabling report builds a new banner with the
// owner and area that hold then. Does nothing when there is no banner.
void CInCallSideWindows::destroyBanner() { delete m_pBanner.data(); }

void CInCallSideWindows::hideBanner()
{
    if (m_pBanner)
        m_pBanner->hide();
}

void CInCallSideWindows::showBannerIfActive()
{
    if (!m_pBanner || m_pBanner->isVisible() || !m_hooks.bannerMayShow())
        return;
    m_pBanner->showIfActive();
    // Asked again because showIfActive() may have left the banner hidden; only one that came up is
    // placed and raised.
    if (m_pBanner->isVisible()) {
        m_pBanner->updatePosition();
        m_pBanner->raise();
        raiseIfVisible(m_pToolbar);
    }
}

void CInCallSideWindows::raiseBanner()
{
    if (m_pBanner && m_pBanner->isVisible())
        m_pBanner->raise();
}

// ---------------------------------------------------------------------------
// Chat bar
// ---------------------------------------------------------------------------

void CInCallSideWindows::setChatBarVisible(bool visible)
{
    qInfo() << "visible:" << visible;
    if (!visible) {
        // Deleted, not hidden: showWithManager() shows any bar that still exists, so a merely
        // hidden one would come back against the chat window's wish.
        delete m_pChatBar.data();
        return;
    }
    if (!m_pChatBar) {
        // Owned by the video area, which stays mapped for the whole call: a
        // window manager stacks the bar with its owner only while that owner
        // is mapped, and the toolbar hides whenever the pointer rests.
        auto *chat = qobject_cast<CChatDlg *>(m_pChatSource.data());
        m_pChatBar = new CChatHotGroup(m_pVideoArea, chat);
        // Connected only when a bar is created, so showing it again adds no duplicate connections.
        // Qt drops them when the bar is deleted. Without a chat window the bar still comes up, but
        // nothing feeds it.
        if (chat) {
            connect(chat, &CChatDlg::signal_ConfChatOptions, m_pChatBar, &CChatHotGroup::slot_ConfChatOptions);
            connect(chat, &CChatDlg::signal_hotMessageInfo, m_pChatBar, &CChatHotGroup::slot_hotMessageInfo);
            connect(chat, &CChatDlg::signal_select_atlenterkey, m_pChatBar, &CChatHotGroup::slot_select_atlenterkey);
            connect(chat, &CChatDlg::signal_changdeConversation, m_pChatBar,
                    &CChatHotGroup::slot_changdeConversation);
        }
    }
    // Done for an existing bar too, since hideWithManager() may have hidden it.
    m_pChatBar->show();
    m_pChatBar->updateScale(scale());
    m_pChatBar->updatePosition(m_pVideoArea);
}

// ---------------------------------------------------------------------------
// Point-to-point ringing screen
// ---------------------------------------------------------------------------

void CInCallSideWindows::onCallStatus(CallStatus status, CallStatus previous)
{
    if (!m_pRinging)
        return;
    if (status == Calling)
        showRingingScreen();
    if (status == Connected || status == WaitingForPeer) {
        // A point-to-point call keeps ringing until the peer answers.
        const bool ringing = status == WaitingForPeer && m_pCall->getCallType() == kP2pCallType;
        if (!ringing)
            m_pRinging->hide();
    }
    if (status == Ended)
        m_pRinging->hide();
    // These tests are not exclusive: going from Connected to Ended passes both this one and the
    // one before, and hiding twice does no harm. A call that ends without having been connected
    // leaves the banner alone.
    if (previous == Connected && status != Connected) {
        destroyBanner();
        m_pRinging->hide();
    }
}

void CInCallSideWindows::showRingingScreen()
{
    // Read at each showing, because the screen is reused for later calls with other peers.
    m_pRinging->setPeerName(m_pCall->m_qstrP2pName);
    QWidget *owner = m_pToolbar;
    // Without a toolbar the screen keeps the owner it has. Changing the parent hides the window,
    // so this has to come before show().
    if (owner && m_pRinging->parentWidget() != owner)
        m_pRinging->setParent(owner, kOwnedFrameless);
    // Repeating this for the same filter is harmless: Qt moves a filter that is already installed
    // and does not run it twice.
    if (m_pEventFilter)
        m_pRinging->installEventFilter(m_pEventFilter);
    m_pRinging->show();
    placeRinging();
    m_pRinging->raise();
}

// Only leaves the call. The screen is taken down by onCallStatus() when the status changes, not
// here.
void CInCallSideWindows::hangUp()
{
    qInfo() << "hang up the point-to-point call";
    m_pCall->leaveConf();
}

void CInCallSideWindows::placeRinging()
{
    const QRect r = m_hooks.overlayRect();
    // A fixed size sets both minimum and maximum, so the screen matches the rectangle exactly and
    // the user cannot resize it. As a top-level window it is moved in screen coordinates.
    m_pRinging->setFixedSize(r.size());
    m_pRinging->move(r.topLeft());
}

// ---------------------------------------------------------------------------
// Following the manager
// ---------------------------------------------------------------------------

void CInCallSideWindows::relocate()
{
    if (m_pChatBar)
        m_pChatBar->updatePosition(m_pVideoArea);
    if (m_pBanner)
        m_pBanner->updatePosition();
    // A hidden ringing screen can be skipped, since showRingingScreen() places it again. The chat
    // bar and banner are updated even while hidden.
    if (m_pRinging && m_pRinging->isVisible())
        placeRinging();
}

void CInCallSideWindows::hideWithManager()
{
    // The ringing screen is left as it is; only the call status and its own show and hide steps
    // govern it.
    if (m_pChatBar)
        m_pChatBar->hide();
    hideBanner();
}

void CInCallSideWindows::showWithManager()
{
    if (m_pChatBar) {
        m_pChatBar->show();
        m_pChatBar->updateScale(scale());
        m_pChatBar->updatePosition(m_pVideoArea);
    }
    // Windows the manager showed again may have come up over the banner.
    if (m_pBanner && m_pBanner->isVisible()) {
        m_pBanner->raise();
        raiseIfVisible(m_pToolbar);
    }
}

void CInCallSideWindows::rescale()
{
    const double s = scale();
    // Restyled even while hidden, so that it has the right scale when it next rings.
    if (m_pRinging)
        m_pRinging->updateQss(s);
    if (m_pChatBar) {
        m_pChatBar->updateScale(s);
        m_pChatBar->updatePosition(m_pVideoArea);
    }
}

} // namespace kx_app::views
