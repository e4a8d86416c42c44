// The client-drawn manager's windows over and beside the video: the audio-only
// and point-to-point overlays, the host's banner, the chat bar, prompts,
// warnings and dialogs, and the statistics window.
#include <QDebug>
#include <QEvent>

#include "models/callcontroller.h"
#include "models/meetingmodel.h"
#include "views/incall/clientlayout/clientlayoutservices.h"
#include "views/incall/clientlayout/layoutmanagedlg.h"
#include "views/incall/layout/audiomodeswitch.h"
#include "views/incall/layout/incallnotices.h"
#include "views/incall/layout/incallsidewindows.h"
#include "views/video/layoutfloatingdisplaydlg.h"
#include "views/video/layoutselfrenderdlg.h"
#include "views/panels/calls/audiomodewidget.h"
#include "views/panels/calls/callp2pwidget.h"
#include "views/panels/overlay/messageoverlaywidget.h"
#include "views/whiteboard/window/whiteboarddlg.h"
#include "views/incall/contentwindows/contentwindows.h"
#include "views/panels/overlay/promptwidget.h"

namespace kx_app::views {

using namespace clientlayout;

namespace {
// Makes a widget a frameless window of its own that still belongs to its parent, so it can lie
// above the video.
constexpr Qt::WindowFlags kOwnedFrameless = Qt::SplashScreen | Qt::FramelessWindowHint;
} // namespace

// Builds the audio panel, the side windows and the notices, and ties them to the manager through
// hooks. The hooks read members such as m_pCompanions and m_layoutMode when they are called, not
// now, so they work with companions that are set later.
void CLayoutManageDlg::initSideWindows()
{
    m_pAudioWidget = new CAudioModeWidget(nullptr);
    m_pAudioWidget->setParent(this, kOwnedFrameless);
    m_pAudioWidget->hide();
    // The panel covers the video and receives the mouse in its place. Passing its events to the
    // manager's own slots keeps the mouse handling the same in audio-only mode.
    connect(m_pAudioWidget, &CAudioModeWidget::sigMouseMove, this, &CLayoutManageDlg::slotMouseMove);
    connect(m_pAudioWidget, &CAudioModeWidget::sigMousePress, this, &CLayoutManageDlg::slotMousePress);
    connect(m_pAudioWidget, &CAudioModeWidget::sigMouseRelease, this, &CLayoutManageDlg::slotMouseRelease);
    connect(m_pAudioWidget, &CAudioModeWidget::sigExitAudioMode, this, &CLayoutManageDlg::slotExitAudioMode);

    CInCallSideWindows::Hooks side;
    // The banner spans the manager; over a whiteboard shown in the layout it
    // belongs to that window, which would otherwise cover it.
    side.bannerOwner = [this]() -> QWidget * {
        if (WhiteBoardDlg *board = m_pContentWindows ? m_pContentWindows->layoutWhiteboard() : nullptr)
            return board;
        return this;
    };
    side.bannerArea = [this] { return static_cast<QWidget *>(this); };
    side.bannerMayShow = [this] { return isVisible(); };
    side.showToolbar = [this] { showToolbar(); };
    side.overlayRect = [this] { return overlayRect(); };
    // The toolbar comes with the companions (setCompanions), the filter with
    // installEventFilter4Windows.
    m_pSideWindows = new CInCallSideWindows(std::move(side), m_pServices->callModel(), this,
                                            m_pServices->chatSource(), this, this);

    CInCallNotices::Hooks hooks;
    hooks.prompt = [this](const QString &text, int msec) { return createPromptWidget(text, msec); };
    hooks.micButtonChecked = [this] { return m_pCompanions && m_pCompanions->micButtonChecked(); };
    // The result tells the notices whether muting was handled here. False is returned only while
    // the user shares; without companions the answer is still true, though no toolbar is there to
    // mute.
    hooks.muteFromFront = [this] {
        // While sharing, only the sharing window in front may mute; without it
        // nothing is shown.
        if (m_layoutMode == enums::LOCAL_CONTENT_MODE || m_layoutMode == enums::LOCAL_WHITEBOARD_MODE)
            return false;
        if (m_pCompanions)
            m_pCompanions->muteAudio();
        return true;
    };
    hooks.unmuteFromFront = [this] {
        if (m_pCompanions)
            m_pCompanions->unmuteAudio();
    };
    hooks.alertOwner = [this] { return floatingOwner(); };
    // Differs from checkInOwner only in the fallback: without a sharing window this one uses the
    // manager itself, the other the floating owner.
    hooks.unmuteOwner = [this] {
        QWidget *front = getScreenDrawingWidget();
        return front ? front : static_cast<QWidget *>(this);
    };
    hooks.checkInOwner = [this] {
        QWidget *front = getScreenDrawingWidget();
        return front ? front : floatingOwner();
    };
    m_pNotices = new CInCallNotices(std::move(hooks), m_pServices->callModel(), this);

    // Both helpers exist by now, so no meeting signal can arrive at a half-built set of windows.
    m_pSideWindows->follow(m_pServices->meeting());
    m_pNotices->follow(m_pServices->meeting());
    // The cast gives null if the controller is not a CCallController; the manager then works
    // without the transfer signal.
    if (auto *call = qobject_cast<models::CCallController *>(m_pServices->callController()))
        connect(call, &models::CCallController::sig_TransferAudioMode, this, &CLayoutManageDlg::slotTransferAudioMode);
}

// --------------------------------------------------------------------------
// Audio-only mode
// --------------------------------------------------------------------------

void CLayoutManageDlg::setAudioMode(bool bShowToolbar)
{
    qInfo() << "bShowToolbar:" << bShowToolbar;
    m_pServices->setVideoActive(0);
    // Must come before showAudioModeWidgets, which sets AUDIO_ONLY_MODE. Handing over the mode
    // afterwards would make audio-only the mode that slotExitAudioMode returns to.
    setPresetLayoutMode(m_layoutMode);
    showAudioModeWidgets();
    if (bShowToolbar)
        showToolbar();
}

// The visible half of audio-only mode: it changes neither the engine's video nor the preset mode.
// That is why audioModeSteps can offer it as a step of its own beside setAudioMode.
void CLayoutManageDlg::showAudioModeWidgets()
{
    if (m_pCompanions)
        m_pCompanions->setAudioMode(true);
    setLayoutModeValue(enums::AUDIO_ONLY_MODE);
    redrawLayout(m_layoutMode, m_book.indication());
    // Also before the first layout: no picture of the strip stays over the panel.
    m_pFloatingDlg->hide();
    placeAudioModeWidget();
    // While the manager is hidden the panel must stay hidden too, since it is a separate window
    // and would appear alone.
    if (isVisible()) {
        m_pAudioWidget->show();
        m_pAudioWidget->raise();
        // Raising the panel puts it over the toolbar, so a visible toolbar is raised after it.
        if (QWidget *toolbar = m_pCompanions ? m_pCompanions->toolbar() : nullptr; toolbar && toolbar->isVisible())
            toolbar->raise();
    }
    if (m_pCompanions)
        m_pCompanions->updateShowPicture(false);
    qInfo() << "done";
}

// Resets only the audio-only state of the companions. The layout mode, the panel and the engine's
// video are left to the caller.
void CLayoutManageDlg::setVideoMode()
{
    if (m_pCompanions)
        m_pCompanions->setAudioMode(false);
}

// The shared audio mode logic decides which step to run, and this supplies the steps. They are
// matched by position: leave, enter with or without the toolbar, show the widgets only.
layoutlogic::AudioModeSteps CLayoutManageDlg::audioModeSteps()
{
    return {[this] { slotExitAudioMode(); }, [this](bool bars) { setAudioMode(bars); },
            [this] { showAudioModeWidgets(); }};
}

void CLayoutManageDlg::slotChangeAudioMode()
{
    layoutlogic::toggleAudioMode(m_layoutMode, m_presetLayoutMode, audioModeSteps());
}

// Passes on whether video is active now, as a yes or no: any value of videoActive other than 0
// counts as active.
void CLayoutManageDlg::slotTransferAudioMode()
{
    layoutlogic::transferAudioMode(m_pServices->videoActive() != 0, m_layoutMode, audioModeSteps());
}

// Leaves audio-only mode in a fixed order: engine, companions, mode, panel, layout. If the engine
// refuses video, the method stops early, and the panel and AUDIO_ONLY_MODE stay in place.
void CLayoutManageDlg::slotExitAudioMode()
{
    // While this flag is set, the next Connected or WaitingForPeer status would switch back to
    // audio-only mode.
    m_pServices->setAudioModeFlag(false);
    if (!m_pServices->setVideoActive(3)) {
        qWarning() << "Failed to change to video mode";
        return;
    }
    qInfo() << "m_presetlayoutMode:" << m_presetLayoutMode
            << ", getContentStreamStatus:" << m_pServices->contentStreamStatus();
    setVideoMode();
    // The mode is set before the two layout calls because both take m_layoutMode. With
    // GALLERY_MODE as preset, the gallery is requested for page 0 and drawn from the last
    // indication.
    setLayoutModeValue(m_presetLayoutMode);
    m_pAudioWidget->hide();
    setLayout(0, m_layoutMode);
    redrawLayout(m_layoutMode, m_book.indication());
    // The toolbar offers to show the strip again only if the strip's hide flag is set.
    if (m_pCompanions)
        m_pCompanions->updateShowPicture(m_pFloatingDlg->getHideFlag());
}

// Screen rectangle just below the in-call window's title bar. With the parent at (100, 50), a
// title bar 30 high and a manager of 1280 x 720, it starts at (100, 80) and has the same size.
QRect CLayoutManageDlg::overlayRect() const
{
    return {QPoint(m_iParentX, m_iParentY + m_iParentTitleBarHeight), size()};
}

// The overlay is a separate window, so it does not follow the manager by itself and has to be
// placed again after each move or resize. The fixed size also keeps it from being resized on its
// own.
void CLayoutManageDlg::placeOverlay(QWidget *overlay)
{
    overlay->setFixedSize(size());
    overlay->move(overlayRect().topLeft());
}

void CLayoutManageDlg::placeAudioModeWidget() { placeOverlay(m_pAudioWidget); }

// --------------------------------------------------------------------------
// Call status
// --------------------------------------------------------------------------

void CLayoutManageDlg::onCallStatusForSideWindows(enums::CallStatus callStatus, enums::CallStatus previous)
{
    // The side windows react first, so the title bar raised below ends up above anything they have
    // just shown.
    m_pSideWindows->onCallStatus(callStatus, previous);
    if (callStatus == enums::Calling) {
        if (QWidget *title = m_pCompanions ? m_pCompanions->titleBar() : nullptr) {
            title->show();
            title->raise();
        }
    }
    if (callStatus == enums::Connected || callStatus == enums::WaitingForPeer) {
        // The mode test keeps a second status, such as Connected after WaitingForPeer, from
        // entering audio-only mode again and handing it over as the preset.
        if (m_pServices->audioModeFlag() && m_layoutMode != enums::AUDIO_ONLY_MODE) {
            qInfo() << "isAudioOnly, change to audio mode";
            setAudioMode(false);
        }
    }
    if (callStatus == enums::Ended) {
        if (m_layoutMode == enums::AUDIO_ONLY_MODE)
            slotExitAudioMode();
        // Repeated on purpose: slotExitAudioMode returns before hiding the panel when the engine
        // refuses video.
        m_pAudioWidget->hide();
    }
    // Dialogs and the prompt survive hold and waiting for the peer, but no other departure from
    // the connected state.
    if (callStatus != enums::Connected && callStatus != enums::OnHold && callStatus != enums::WaitingForPeer) {
        m_pNotices->closeDialogs();
        if (m_pPromptWidget)
            m_pPromptWidget->hide();
    }
    // Also runs for a change to hold. Going from Connected to OnHold takes the panel down, and the
    // check above brings audio-only mode back on the next Connected if the audio flag is still
    // set.
    if (previous == enums::Connected && callStatus != enums::Connected) {
        // Sets the mode directly, without asking the engine for video, so it takes effect even if
        // slotExitAudioMode gave up above.
        if (m_layoutMode == enums::AUDIO_ONLY_MODE)
            setLayoutModeValue(m_presetLayoutMode);
        setVideoMode();
        m_pAudioWidget->hide();
        // Otherwise the watermark of this call would still be on the panel when the next one shows
        // it.
        m_pAudioWidget->setWaterMark(false, QString());
    }
}

// --------------------------------------------------------------------------
// Banner, chat bar and statistics
// --------------------------------------------------------------------------

CMessageOverlayWidget *CLayoutManageDlg::messageOverlay() const { return m_pSideWindows->banner(); }

CallP2pWidget *CLayoutManageDlg::p2pWidget() const { return m_pSideWindows->ringingScreen(); }

CChatHotGroup *CLayoutManageDlg::chatHotGroup() const { return m_pSideWindows->chatBar(); }

void CLayoutManageDlg::showMediaStatisticsDlg()
{
    qInfo() << "showMediaStatisticsDlg";
    if (m_pCompanions)
        m_pCompanions->showMediaStatistics();
}

void CLayoutManageDlg::slotShowToolBar()
{
    showToolbar();
    showPageInfoCtrls(true);
}

// --------------------------------------------------------------------------
// Prompts, warnings and dialogs
// --------------------------------------------------------------------------

bool CLayoutManageDlg::createPromptWidget(const QString &prompt, int msec)
{
    // Chooses where the prompt goes. While sharing, it belongs on the sharing window, as the
    // manager may be out of sight.
    QWidget *front = getScreenDrawingWidget();
    QWidget *owner = front ? front : static_cast<QWidget *>(this);
    const bool allowed = m_pCompanions ? m_pCompanions->showPromptFlag() : true;
    qInfo() << "prompt:" << prompt << ", pParent:" << owner;
    // The prompt flag and the manager's visibility matter only without a sharing window. With the
    // settings open and the flag false, a prompt is dropped in gallery mode but still shown over
    // the sharing overlay.
    if (!front && !(allowed && isVisible())) {
        qInfo() << "Do not prompt for getShowPromptFlag:" << allowed << ", isVisible:" << isVisible()
                << ", nullptr != pParent:" << (front != nullptr);
        return false;
    }
    CInCallNotices::showPromptOn(m_pPromptWidget, owner, m_pEventFilter, prompt, msec);
    return true;
}

void CLayoutManageDlg::slotRequestSpeak() { m_pNotices->onRequestSpeak(); }

// --------------------------------------------------------------------------
// Placement with the in-call window
// --------------------------------------------------------------------------

void CLayoutManageDlg::relocateSideWindows()
{
    // A prompt lent to a sharing window does not depend on the manager's position and is left
    // where it is.
    if (m_pPromptWidget && m_pPromptWidget->parentWidget() == this)
        m_pPromptWidget->updatePosition();
    m_pSideWindows->relocate();
    placeAudioModeWidget();
}

// Hiding the manager does not end audio-only mode: m_layoutMode is unchanged, so a later show can
// tell that the panel is needed again.
void CLayoutManageDlg::hideSideWindows()
{
    if (m_pPromptWidget)
        m_pPromptWidget->hideIfActive();
    m_pSideWindows->hideWithManager();
    // The panel is a window of its own: it goes with the manager and comes
    // back when the manager shows again in audio-only mode.
    m_pAudioWidget->hide();
}

void CLayoutManageDlg::rescaleSideWindows()
{
    m_pAudioWidget->updateScale(m_scale);
    m_pSideWindows->rescale();
}

// Watches the settings form, the floating strip and the title bar. Only the closing of the
// settings form is consumed; other events are observed and passed on to the base class, so the
// watched windows still handle them.
bool CLayoutManageDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (settingFormClosing(watched, event))
        return true;
    // Moving or resizing the strip from here sends the same events again, so keepFloatingInside
    // has to leave a strip that already fits alone, or the calls would not end.
    if (watched == m_pFloatingDlg && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        keepFloatingInside();
    QWidget *title = m_pCompanions ? m_pCompanions->titleBar() : nullptr;
    if (title && watched == title) {
        // Activating the title bar can bring it in front of the toolbar, so the toolbar is raised
        // again.
        if (event->type() == QEvent::WindowActivate) {
            if (QWidget *toolbar = m_pCompanions->toolbar())
                toolbar->raise();
        } else if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            // With the status strip visible, the bars are laid out again whenever the title bar
            // appears or disappears.
            if (QWidget *status = m_pCompanions->statusStrip(); status && status->isVisible())
                placeToolbarAndTitleBar();
        }
    }
    return CBaseScaleDlg::eventFilter(watched, event);
}

} // namespace kx_app::views
