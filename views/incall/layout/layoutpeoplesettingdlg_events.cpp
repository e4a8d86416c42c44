// The engine-drawn layout manager's reactions: engine layout events, the user's
// mode, pin and page requests, the audio-only mode, the call status, content
// and whiteboard states, the toolbar's visibility, prompts and warnings.
#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include "helpers/appconfigutils.h"
#include "helpers/peertext.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/eloginmanager.h"
#include "models/meetingmodel.h"
#include "views/common/alertdlg.h"
#include "views/incall/layout/audiomodeswitch.h"
#include "views/incall/layout/incallnotices.h"
#include "views/incall/layout/incallsidewindows.h"
#include "views/incall/contentwindows/contentwindows.h"
#include "views/common/incallpalette.h"
#include "views/incall/layout/layoutpeoplesettingdlg.h"
#include "views/incall/nativecell/layoutcelldlg.h"
#include "views/incall/nativecell/layoutcoverdlg.h"
#include "views/incall/nativecell/layoutfloatingcellsdlg.h"
#include "views/incall/statusstrip/layoutstatusdlg.h"
#include "views/incall/titlebar/layouttitlebardlg.h"
#include "views/incall/toolbar/layouttoolbardlg.h"
#include "views/panels/calls/audiomodewidget.h"
#include "views/panels/overlay/promptwidget.h"
#include "views/whiteboard/received/remotecontentdrawing.h"

namespace kx_app::views {

using helpers::CAppConfigUtils;
using helpers::CUserConfigUtils;
using models::CCallController;
using namespace models::enums;

namespace {
// The gallery's cap on cells, 9 when there is no user config instance. Layout requests, pin
// settings and the check for surplus video read it from here, so they work with the same number.
int maxDisplayedInGallery()
{
    CUserConfigUtils *cfg = CUserConfigUtils::getInstance();
    return cfg ? cfg->getMaxDisplayedParticipantsInGalleryMode() : 9;
}
} // namespace

// ---------------------------------------------------------------------------
// Modes
// ---------------------------------------------------------------------------

void CLayoutPeopleSettingDlg::setLayoutMode(LayoutModeType mode)
{
    // Changes only the local state: nothing is asked of the engine and nothing is redrawn. Callers
    // that need either must follow with setLayout or redrawLayout, and those take the mode from
    // here, so this call goes first.
    m_layoutMode = mode;
    m_pFloatingCellsDlg->setLayoutMode(mode);
    m_pToolbarDlg->onLayoutModeChanged(mode);
}

// Remembers the mode to go back to when audio-only mode or content ends. A mode that isPresetMode
// refuses leaves the old value in place, so callers can hand in m_layoutMode without testing it
// first.
void CLayoutPeopleSettingDlg::setPresetLayoutMode(LayoutModeType layoutMode)
{
    if (!layoutlogic::isPresetMode(layoutMode)) {
        qDebug() << "Can not set m_presetLayoutMode for invalid layoutMode" << layoutMode;
        return;
    }
    qDebug() << "m_presetLayoutMode:" << m_presetLayoutMode << ", layoutMode:" << layoutMode;
    m_presetLayoutMode = layoutMode;
}

// Gathers the engine's mode and the local state into one input, lets chooseLayoutMode decide, then
// applies the choice. No layout request goes to the engine from here, so it can run inside the
// handling of an engine indication.
void CLayoutPeopleSettingDlg::updateUiLayoutMode(int kxLayoutMode, int kxLayoutSettingMode)
{
    qDebug() << "kxLayoutMode:" << kxLayoutMode << ", kxLayoutSettingMode:" << kxLayoutSettingMode
             << ", m_layoutMode:" << m_layoutMode;
    // An indication that arrives during audio-only mode must not pull the window out of it. The
    // ways out call setLayoutMode directly for this reason: slotOnExitAudioMode and
    // resetAfterCall.
    if (m_layoutMode == AUDIO_ONLY_MODE) {
        qDebug() << "do not updateUiLayoutMode for audio only mode";
        return;
    }
    CCallController *cc = m_pCall;
    layoutlogic::ModeInputs in;
    in.currentMode = m_layoutMode;
    in.contentStreamStatus = cc->getContentStreamStatus();
    in.balance = m_bBalanceMode4PeoplePlusContent;
    in.separateWindow = m_bSeperateWindow4RemoteContent;
    // Either a token or bit value 2 of the supported mode is enough. A supported mode of 3 gives 3
    // & 2 = 2 and allows the whiteboard; a mode of 1 gives 0, and then only a non-empty token
    // allows it.
    in.whiteboardAllowed = !cc->getAcsJsonWebToken().isEmpty() || (cc->getContentSupportedMode() & 2);
    // The sharing overlay and the sending whiteboard window come with the share
    // feature; without them modes 7 and 8 are never entered.
    in.sharingOverlay = m_pContentWindows->sharingOverlayExists();
    in.sendingWhiteboard = m_pContentWindows->sendingWhiteboardExists();
    const layoutlogic::ModeChoice c = layoutlogic::chooseLayoutMode(kxLayoutMode, kxLayoutSettingMode, in);
    if (c.balanceDemotedNewSpeaker)
        qInfo() << "BalanceMode4PeoplePlusContent enabled and change m_layoutMode from NEW_SPEAKER_MODE to "
                   "TRADITIONAL_SPEAKER_MODE";
    // The strip and the toolbar hear of a mode only when it differs, so repeated indications of
    // the same mode do not notify them again.
    if (c.mode != m_layoutMode)
        setLayoutMode(static_cast<LayoutModeType>(c.mode));
    // Tested apart from the mode change, so the whiteboard is prepared even when the mode stays
    // the same. It comes before the banner and the bars because an active layout whiteboard can
    // become the owner of the bars, see barsOwnerFor.
    if (c.putWhiteboardInLayout) {
        m_pContentWindows->prepareLayoutWhiteboard(m_pRemoteWhiteBoardCell);
        m_pSideWindows->reownBanner();
        showToolbar();
    }
    qDebug() << "m_layoutMode is set to:" << m_layoutMode;
}

// Translates a mode of this window into the engine's own mode number and layout limit. It does not
// touch m_layoutMode, which follows when the engine reports the new layout.
void CLayoutPeopleSettingDlg::setLayout(int page, LayoutModeType layoutMode)
{
    const layoutgeometry::EngineLayoutRequest r = layoutgeometry::engineRequestFor(layoutMode, maxDisplayedInGallery());
    setLayout(page, r.kxMode, r.maxType);
}

// A refusal is only logged: the request is not repeated and m_layoutMode is not changed by it.
void CLayoutPeopleSettingDlg::setLayout(int page, int kxLayoutMode, int maxLayoutType)
{
    kx::engine::KXLayoutRequest request;
    request.mode = kxLayoutMode;
    request.max_type = maxLayoutType;
    request.page = page;
    if (!m_pMeeting->setLayout(request))
        qWarning() << "layout request refused, mode:" << kxLayoutMode << ", page:" << page;
}

// The path of each engine layout: clamp, let the book accept it, choose the mode, draw, then apply
// the pin, the layout lock and the speaker. The mode is chosen before drawing because redrawLayout
// is given m_layoutMode.
void CLayoutPeopleSettingDlg::slotOnLayoutIndication(kx::engine::KXLayoutIndication indication)
{
    qDebug() << "sites_size:" << indication.sites_size;
    // The engine's counts index fixed arrays: bring them into range first.
    const unsigned reported = indication.sites_size;
    // Clamping changes the indication in place, which is why the reported count was copied first
    // for the warning. The loops below trust sites_size, so nothing may walk the sites before
    // this.
    if (layoutlogic::CLayoutIndicationBook::clampToArray(indication))
        qWarning() << "sites_size above the maximum, clamped:" << reported;
    CCallController *cc = m_pCall;
    const layoutlogic::LayoutAcceptance accepted = m_book.accept(indication, cc->getCallType(), cc->getCallStatus());
    // An indication the book does not accept for drawing ends here, so mode, pin, lock and speaker
    // all stay as they were.
    if (!accepted.draw()) {
        qDebug() << "do not handle layout indication, is HotLine:" << accepted.hotLine
                 << ", is P2pOutgoing:" << accepted.p2pOutgoing;
        qDebug() << "m_layoutIndication.sites_size:" << m_book.indication().sites_size;
        return;
    }
    for (unsigned i = 0; i < indication.sites_size; ++i) {
        const kx::engine::KXSite &s = indication.sites[i];
        qDebug() << "site" << i << ", device_id:" << s.device_id << ", name:" << s.name.c_str()
                 << ", mic_muted:" << s.mic_muted << ", remote_muted:" << s.remote_muted;
    }
    updateUiLayoutMode(indication.mode, indication.setting_mode);
    m_book.setSpeakerIndex(indication.speaker_index);
    redrawLayout(m_layoutMode, indication);
    kx::engine::KXSite pin;
    // Second half of a double-click in gallery or traditional speaker mode: the site was held in
    // the book then, and is pinned now that a layout has arrived for a mode that takes it.
    if (m_book.takePendingPin(m_layoutMode, pin))
        setHasPinnedVideo(true, &pin);
    // After the pin on purpose: when the engine reports the layout as locked, this releases the
    // pin again, including one set just above.
    onDisableLayoutChanged(!indication.mode_settable);
    onSpeakerChanged(indication.speaker_name, indication.speaker_index);
    m_book.keep(indication);
    // Last, because it may send a new layout request, and by now the current indication has been
    // drawn and kept.
    askForShownVideoOnly(indication);
    qDebug() << "sites:" << m_book.indication().sites_size << "done";
}

void CLayoutPeopleSettingDlg::askForShownVideoOnly(const kx::engine::KXLayoutIndication &indication)
{
    // A layout the host has locked is left as the host set it.
    if (!indication.mode_settable)
        return;
    // onLayout compares the number of sites with what the mode shows and yields a narrower request
    // or nothing. The answer to such a request comes back through slotOnLayoutIndication, so
    // whether to ask again rests on onLayout. The request starts at page 0.
    const int sites = layoutlogic::CLayoutIndicationBook::sitesOf(indication);
    if (auto narrower = m_receivedVideo.onLayout(m_layoutMode, sites, maxDisplayedInGallery())) {
        qDebug() << "layout of" << sites << "sites is more than mode" << m_layoutMode << "shows, ask for"
                 << narrower->maxType;
        setLayout(0, narrower->kxMode, narrower->maxType);
    }
}

// Moves the speaker border without a redraw: the cells stay where they are and only their border
// colours and the status strip change.
void CLayoutPeopleSettingDlg::slotOnLayoutSpeakerIndication(kx::engine::KXLayoutSpeakerIndication speaker)
{
    qDebug() << "speaker_name:" << speaker.speaker_name.c_str() << ", speaker_index" << speaker.speaker_index;
    // The book checks the index against the layout it keeps. A speaker that does not fit is
    // dropped before any cell is touched, so the old border stays.
    if (!m_book.applySpeaker(speaker)) {
        qWarning() << "Can not update speaker for speaker index is larger than sites size. sitesSize:"
                   << speaker.speaker_index << ", m_layoutIndication.sites_size" << m_book.indication().sites_size;
        return;
    }
    const kx::engine::KXLayoutIndication &kept = m_book.indication();
    for (unsigned i = 0; i < kept.sites_size; ++i) {
        // An empty colour name takes the border away, so one pass both clears the former speaker
        // and marks the new one. With an index of 2, sites 0 and 1 are cleared and site 2 is
        // marked; a negative index matches no site and clears them all. Sites without a cell are
        // skipped.
        if (CLayoutCellDlg *cell = cellForWindow(kept.sites[i].window))
            cell->setBorderColor(int(i) == speaker.speaker_index ? incallpalette::speakerBorder().name() : QString());
    }
    onSpeakerChanged(speaker.speaker_name, speaker.speaker_index);
    qDebug() << "done";
}

void CLayoutPeopleSettingDlg::onSpeakerChanged(const std::string &speakerName, int speakerIndex)
{
    // An index of 0 or more means the speaker is among the sites and carries the border, so the
    // name is blanked. A negative index means the speaker has no cell, and the name in the status
    // strip is the only sign of who speaks.
    if (speakerIndex >= 0) {
        qDebug() << "Do not show speaker name in video mode for speaker with speaker border is in the layout, "
                    "spaker_index is:"
                 << speakerIndex;
        m_pStatusDlg->setSpeakerName(QString());
    } else {
        m_pStatusDlg->setSpeakerName(helpers::peerName(QString::fromStdString(speakerName)));
    }
    updateStatusBarDlgVisible();
}

// Handles a change to one site, such as a rename or a mute, without a new layout. The local site
// also feeds the toolbar, the watermarks and the chat identity.
void CLayoutPeopleSettingDlg::slotOnLayoutSiteIndication(kx::engine::KXSite site)
{
    qDebug() << "is_local:" << site.is_local << ", device_id:" << site.device_id << ", mic_muted:" << site.mic_muted
             << ", remote_muted:" << site.remote_muted << ", name:" << site.name.c_str();
    if (site.is_local) {
        if (site.remote_muted != m_bIsLocalRemoteMuted)
            setIsLocalRemoteMuted(site.remote_muted);
        m_pLocalCell->setSiteName(site.name.c_str());
        // The watermark text is taken from the meeting's display name, not from the site. The
        // cover and the audio widget get it only when their watermark is already on, so a rename
        // never switches one on.
        const QString display = QString::fromStdString(m_pMeeting->displayName());
        if (m_pLayoutCoverDlg->isWaterMarkEnabled())
            m_pLayoutCoverDlg->setWaterMark(true, display);
        auto *audio = m_pAudioWidget;
        if (audio->isWaterMarkEnabled())
            audio->setWaterMark(true, display);
        m_pContentWindows->updateSeparateWindowWatermarkText(display);
        // The chat identity follows a rename at once.
        models::CELoginManager::getInstance()->changeEMDisplayName(site.name);
    }
    // The engine paints into the window it was given until it reports another layout.
    m_book.mergeSite(site, true);
    // Cells are matched by device id, not by position. An id of 0 is skipped, so a cell without a
    // device cannot match a site that also reports 0.
    for (CLayoutCellDlg *cell : m_vPeopleCells)
        if (cell->deviceId() != 0 && quint64(cell->deviceId()) == site.device_id) {
            cell->setSiteName(site.name.c_str());
            // Either kind of mute is enough: with mic_muted false and remote_muted true the cell
            // still shows as muted.
            cell->setIsMuted(site.mic_muted || site.remote_muted);
        }
    qDebug() << "done";
}

void CLayoutPeopleSettingDlg::setIsLocalRemoteMuted(bool muted)
{
    qDebug() << "bIsLocalRemoteMuted:" << muted << ", m_bIsLocalRemoteMuted:" << m_bIsLocalRemoteMuted;
    // Unchanged values stop here, so the toolbar rebuilds its choices only on a real change.
    if (muted == m_bIsLocalRemoteMuted)
        return;
    m_bIsLocalRemoteMuted = muted;
    m_pToolbarDlg->updateMoreModeVisibility(muted);
}

// Follows the engine's layout lock. Locking gives up the pin and the paging buttons; unlocking
// brings the page controls up to date, but only while the toolbar shows.
void CLayoutPeopleSettingDlg::onDisableLayoutChanged(bool disabled)
{
    qDebug() << "disabled:" << disabled;
    m_book.setLayoutChangeDisabled(disabled);
    if (disabled) {
        // The pin is released through setHasPinnedVideo, so the engine, the status strip and the
        // prompt hear of it as well as the book.
        if (m_book.pinned())
            setHasPinnedVideo(false, nullptr);
        if (m_pToolbarDlg->isVisible() && m_pPages->numberVisible())
            m_pPages->hideButtons();
        return;
    }
    // With the toolbar hidden there is nothing to update: the next mouse move or press that shows
    // it calls updatePageCtrls itself. When the page info cannot be read, the book keeps what it
    // had.
    if (m_pToolbarDlg->isVisible()) {
        kx::engine::KXPageInfo info;
        if (m_pMeeting->readPageInfo(info))
            m_book.setPageInfo(info);
        updatePageCtrls();
    }
}

// The user's request for another mode. The lock, the mode in force and the pin are checked in that
// order, and a refusal by the lock or the pin sends the current mode back to the toolbar, so it
// does not go on showing the refused choice.
void CLayoutPeopleSettingDlg::slotOnChangeLayoutMode(LayoutModeType layoutMode)
{
    qDebug() << "layoutMode:" << layoutMode << ", m_layoutMode" << m_layoutMode;
    // The two content modes pass even while the layout is locked; every other choice is refused
    // with a prompt.
    if (m_book.layoutChangeDisabled() && layoutMode != PREFERRED_CONTENT_MODE && layoutMode != CONTENT_ONLY_MODE) {
        qDebug() << "Disabled change layout";
        m_pNotices->promptLayoutChangeDisabled();
        m_pToolbarDlg->onLayoutModeChanged(m_layoutMode);
        return;
    }
    if (layoutMode == m_layoutMode) {
        qDebug() << "m_layoutMode already is:" << m_layoutMode;
        return;
    }
    if (m_book.pinned()) {
        qDebug() << "Has pinned video";
        m_pNotices->promptLayoutLocked();
        m_pToolbarDlg->onLayoutModeChanged(m_layoutMode);
        return;
    }
    // Cleared only after the checks above, so a refused change leaves the drawing on the
    // annotation layer alone.
    if (RemoteContentDrawing *layer = m_pContentWindows->annotationLayer(); layer && layer->isVisible())
        layer->clearPaintData();
    // These modes need nothing new from the engine: the kept indication is drawn again in the new
    // mode at once.
    if (layoutlogic::isLocalChoiceMode(layoutMode)) {
        setLayoutMode(layoutMode);
        redrawLayout(m_layoutMode, m_book.indication());
        return;
    }
    // A preset mode is only asked for here. m_layoutMode changes later, when the engine's
    // indication reaches updateUiLayoutMode, so code after this call must not expect the new mode
    // yet.
    if (layoutlogic::isPresetMode(layoutMode))
        setLayout(0, layoutMode);
}

void CLayoutPeopleSettingDlg::slotCallPeerConnected() { redrawLayout(m_layoutMode, m_book.indication()); }

// ---------------------------------------------------------------------------
// Pinned video and paging
// ---------------------------------------------------------------------------

void CLayoutPeopleSettingDlg::slotOnCellMouseDoubleClick(QWidget *sender, QMouseEvent *)
{
    // Finds the site behind the clicked cell by its video window. The loop condition ends the
    // search at the first match, and a widget that belongs to no kept site does nothing.
    const kx::engine::KXLayoutIndication &kept = m_book.indication();
    int index = -1;
    for (unsigned i = 0; i < kept.sites_size && index < 0; ++i)
        if (cellForWindow(kept.sites[i].window) == sender)
            index = int(i);
    if (index < 0)
        return;
    const kx::engine::KXSite &site = kept.sites[index];
    // Pinning takes place in the new speaker mode. From gallery or traditional speaker mode the
    // site is therefore held first and the mode asked for second; slotOnLayoutIndication finishes
    // the pin when the layout arrives.
    if (m_layoutMode == GALLERY_MODE || m_layoutMode == TRADITIONAL_SPEAKER_MODE) {
        m_book.holdPin(site);
        slotOnChangeLayoutMode(NEW_SPEAKER_MODE);
    } else if (m_layoutMode == NEW_SPEAKER_MODE) {
        qInfo() << "Set pinned video:" << site.window << site.name.c_str();
        setHasPinnedVideo(true, &site);
    }
}

void CLayoutPeopleSettingDlg::setHasPinnedVideo(bool pinned, const kx::engine::KXSite *site)
{
    qDebug() << "bHasPinnedVideo:" << pinned;
    // Left at its defaults, the setting releases the pin. A pin fills in the device id and the
    // layout limit of the current mode, so the number of cells asked for stays in step with that
    // mode.
    kx::engine::KXPageSetting setting;
    if (pinned && site) {
        setting.max_type = layoutgeometry::engineRequestFor(m_layoutMode, maxDisplayedInGallery()).maxType;
        setting.device_ids[0] = int64_t(site->device_id);
        qDebug() << "pinned video device id:" << site->device_id;
    }
    if (!pinned && !m_book.pinned() && !site)
        return; // nothing pinned: redraws release nothing and send nothing
    if (!m_pMeeting->setPageSetting(setting))
        qWarning() << "page setting refused, pinned:" << pinned;
    // setPinned reports whether the state changed, and only then is the user prompted. Moving the
    // pin from one site to another goes to the engine without a second prompt.
    const bool changed = m_book.setPinned(pinned);
    m_pStatusDlg->setCancelPinnedVideoVisible(pinned);
    updateStatusBarDlgVisible();
    if (changed)
        m_pNotices->promptPinned(pinned);
}

void CLayoutPeopleSettingDlg::slotOnCancelPinnedVideoClicked()
{
    qInfo() << "cancel pinned video";
    setHasPinnedVideo(false, nullptr);
}

void CLayoutPeopleSettingDlg::slotOnPageInfo(kx::engine::KXPageInfo info)
{
    qDebug() << "current_page:" << info.current_page << ", pages_number:" << info.pages_number;
    const int type = callType();
    // The book decides by call type whether pages apply. When they do not, the controls are
    // hidden, so none are left from an earlier report.
    if (!m_book.acceptPageInfo(info, type)) {
        qDebug() << "do not show page info for call type:" << type;
        hidePageInfoCtrls();
        return;
    }
    updatePageCtrls();
}

void CLayoutPeopleSettingDlg::slotOnPreviousPage()
{
    // Pages count from 1. On page 2 of 3 this asks for page 1; on page 1 it asks for nothing. The
    // kept page info is not changed here, it follows with the engine's next report in
    // slotOnPageInfo.
    const kx::engine::KXPageInfo &page = m_book.pageInfo();
    if (page.current_page > 1) {
        activateWindow();
        if (!m_pMeeting->setPage(page.current_page - 1))
            qWarning() << "page request refused, page:" << page.current_page - 1;
        return;
    }
    qDebug() << "can not go to previous page for current_page:" << page.current_page << ", pages_number"
             << page.pages_number;
}

void CLayoutPeopleSettingDlg::slotOnNextPage()
{
    const kx::engine::KXPageInfo &page = m_book.pageInfo();
    // The last page stops here: 2 of 3 asks for page 3, while 3 of 3 asks for nothing. With both
    // numbers at 0 neither direction sends a request.
    if (page.current_page < page.pages_number) {
        activateWindow();
        if (!m_pMeeting->setPage(page.current_page + 1))
            qWarning() << "page request refused, page:" << page.current_page + 1;
        return;
    }
    qDebug() << "can not go to next page for current_page:" << page.current_page << ", pages_number"
             << page.pages_number;
}

// ---------------------------------------------------------------------------
// Audio-only mode
// ---------------------------------------------------------------------------

void CLayoutPeopleSettingDlg::setAudioMode(bool bShowToolbar)
{
    qDebug() << "bShowToolbar:" << bShowToolbar;
    m_pMeeting->setVideoActive(0);
    // The mode must be saved before showAudioModeWidgets sets AUDIO_ONLY_MODE, or there would be
    // no people mode to return to.
    setPresetLayoutMode(m_layoutMode);
    showAudioModeWidgets();
    if (bShowToolbar) {
        m_pToolbarDlg->show();
        m_pTitlebarDlg->show();
        setPos4ToolbarAndTitlebar();
    }
}

// Puts the window into audio-only mode without telling the engine to stop video. setAudioMode does
// that first; slot_TransferAudioMode can come here directly.
void CLayoutPeopleSettingDlg::showAudioModeWidgets()
{
    reownBars(m_pAudioWidget);
    m_pToolbarDlg->setAudioMode(true);
    setLayoutMode(AUDIO_ONLY_MODE);
    redrawLayout(m_layoutMode, m_book.indication());
    m_pAudioWidget->setFixedSize(size());
    // Placed inside the parent's frame: 2 pixels in from the left, and 2 below its title bar. A
    // parent at 100, 50 with a title bar of 30 puts the widget at 102, 82.
    m_pAudioWidget->move(m_iParentX + 2, m_iParentY + m_iParentTitleBarHeight + 2);
    // Nothing is shown while the layout itself is hidden. The toolbar is raised after the widget
    // because the widget, raised last, would cover it.
    if (isVisible()) {
        m_pAudioWidget->show();
        m_pAudioWidget->raise();
        m_pToolbarDlg->raise();
    }
    m_pSideWindows->reownBanner();
    m_pToolbarDlg->updateShowPicture(false);
    qDebug() << "done";
}

// Gives back the bars and the toolbar's look only. m_layoutMode still says audio-only afterwards,
// so both callers follow with setLayoutMode(m_presetLayoutMode).
void CLayoutPeopleSettingDlg::setVideoMode()
{
    reownBars(videoOwner());
    m_pToolbarDlg->setAudioMode(false);
}

void CLayoutPeopleSettingDlg::slotOnChangeAudioMode()
{
    // The three actions go by position: leave audio mode, enter it, and show its widgets alone.
    // The decision is made in layoutlogic; this class supplies only the steps, and leaves empty
    // the one that does not apply.
    layoutlogic::toggleAudioMode(m_layoutMode, m_presetLayoutMode,
                                 {[this] { slotOnExitAudioMode(); }, [this](bool bars) { setAudioMode(bars); }, {}});
}

void CLayoutPeopleSettingDlg::slot_TransferAudioMode()
{
    // Here the engine's video state counts as well as the mode. There is no action for leaving,
    // and the third one shows the widgets without sending setVideoActive again.
    layoutlogic::transferAudioMode(m_pMeeting->videoActive(), m_layoutMode,
                                   {{}, [this](bool bars) { setAudioMode(bars); }, [this] { showAudioModeWidgets(); }});
}

void CLayoutPeopleSettingDlg::slotOnExitAudioMode()
{
    CCallController *cc = m_pCall;
    cc->setAudioModeFlag(false);
    // When the engine refuses video, the window stays in audio-only mode with its widgets, bars
    // and mode unchanged.
    if (!m_pMeeting->setVideoActive(3)) {
        qWarning() << "Failed to change to video mode";
        return;
    }
    qInfo() << "m_presetlayoutMode:" << m_presetLayoutMode << ", getContentStreamStatus:"
            << cc->getContentStreamStatus();
    // The bars leave the audio widget before it is hidden below. The mode is then set directly,
    // since updateUiLayoutMode refuses to act while it is still audio-only.
    setVideoMode();
    setLayoutMode(m_presetLayoutMode);
    m_pSideWindows->reownBanner();
    qInfo() << "m_layoutMode:" << m_layoutMode;
    m_pAudioWidget->hide();
    // Asks the engine for the restored mode and draws the kept indication meanwhile, so the window
    // is not left empty until the answer comes.
    setLayout(0, m_layoutMode);
    redrawLayout(m_layoutMode, m_book.indication());
    m_pToolbarDlg->updateShowPicture(m_pFloatingCellsDlg->getHideFlag());
}

void CLayoutPeopleSettingDlg::slotOnIsLocalMicEnabled(bool isLocalMicEnabled)
{
    qDebug() << "isLocalMicEnabled:" << isLocalMicEnabled;
    m_pLocalCell->setIsMuted(!isLocalMicEnabled);
}

// ---------------------------------------------------------------------------
// Call status
// ---------------------------------------------------------------------------

void CLayoutPeopleSettingDlg::closeSideWindows()
{
    // Runs for each status other than connected, on hold or waiting for a peer. The page info goes
    // along with the dialogs and content windows, so no stale page numbers are left to show.
    m_pNotices->closeDialogs();
    if (m_pPromptWidget)
        m_pPromptWidget->hide();
    m_pContentWindows->closeAll();
    m_book.clearPageInfo();
    hidePageInfoCtrls();
}

void CLayoutPeopleSettingDlg::slotOnCallStatusChanged(CallStatus callStatus)
{
    qDebug() << "callStatus:" << callStatus;
    CCallController *cc = m_pCall;
    // The former status is taken before it is overwritten: the side windows and the reset at the
    // end both need to know what the call is leaving.
    const CallStatus previous = m_lastCallStatus;
    m_lastCallStatus = callStatus;
    // A range over the enum's order, from Joining to IncomingConfCall. A status inserted between
    // those two would also be given the windows. The people windows are handed over once, the
    // content and local ones at each such status.
    if (callStatus >= Joining && callStatus <= IncomingConfCall) {
        if (!m_bRemoteWindowsGiven)
            setRemoteVideoWindows();
        setRemoteContentWindow();
        cc->setLocalVideoWindow(m_pLocalCell->getVideoWinId());
    }
    // A call on hold keeps its layout, bars and side windows as they are.
    if (callStatus == OnHold)
        return;
    if (callStatus == Ended) {
        // Leaving audio mode updates the toolbar's picture state from the strip's hide flag, so
        // the reset to false and the clearing of that flag must come after it.
        if (m_layoutMode == AUDIO_ONLY_MODE)
            slotOnExitAudioMode();
        m_pToolbarDlg->updateShowPicture(false);
        m_pFloatingCellsDlg->clearHideFlag();
        if (m_book.indication().sites_size != 0) {
            qDebug() << "m_layoutIndication.sites_size is not 0, clear m_layoutIndication, m_layoutIndication.sites_size:"
                     << m_book.indication().sites_size;
            m_book.clearIndication();
            m_receivedVideo.reset();
        }
    }
    if (callStatus == Calling) {
        emit sigFullScreenButtonVisible(false);
        m_pLocalCell->setIsMuted(false);
        m_pLocalCell->hide();
        qDebug() << "m_pFloatingCellsDlg->hide();";
        m_pFloatingCellsDlg->hide();
    }
    if (callStatus != Connected && callStatus != OnHold && callStatus != WaitingForPeer)
        closeSideWindows();
    // The cells take the user's and the program's settings here, each time the call reaches one of
    // these two states, so a setting changed between calls applies to the next one.
    if (callStatus == Connected || callStatus == WaitingForPeer) {
        const bool autoHide = CUserConfigUtils::getInstance()->getAutoHidePartyName();
        for (CLayoutCellDlg *cell : m_vPeopleCells)
            cell->setAutoHideTitlebar(autoHide);
        m_pLocalCell->setAutoHideTitlebar(autoHide);
        m_pLocalCell->setVideoOff(!cc->isLocalVideoOn());
        setSubtitle();
        m_pLocalCell->setSiteName(m_pMeeting->displayName().c_str());
        m_pToolbarDlg->updateMoreModeVisibility();
        // With this setting the bars show at once and stay: slotOnTimerHideToolbar returns early
        // while it is on.
        if (CAppConfigUtils::getInstance()->getSpecificToolbar4Qel()) {
            qDebug() << "show toolbar";
            m_pToolbarDlg->show();
            m_pTitlebarDlg->show();
            setPos4ToolbarAndTitlebar();
        }
        // The call was started as audio only. The bars are not shown along with the audio widgets
        // here, hence false.
        if (cc->getAudioModeFlag()) {
            qInfo() << "isAudioOnly, change to audio mode";
            setAudioMode(false);
        }
        const bool showLocal = CAppConfigUtils::getInstance()->getShowLocalWindow();
        if (!showLocal)
            m_pFloatingCellsDlg->hide();
    }
    m_pSideWindows->onCallStatus(callStatus, previous);
    // Covers each way out of Connected except going on hold, which has returned above. It comes
    // last because it hides and clears what the steps before may have touched.
    if (previous == Connected && callStatus != Connected)
        resetAfterCall(callStatus);
    qDebug() << "done";
}

// Brings windows, mode, mute state, watermarks and the book back to where a new call expects them,
// so nothing of the old call shows in the next.
void CLayoutPeopleSettingDlg::resetAfterCall(CallStatus status)
{
    qInfo() << "Reset the value to initial status for call status changed from Connected to " << status;
    m_pLocalCell->setIsMuted(false);
    m_pLocalCell->hide();
    m_pFloatingCellsDlg->hide();
    m_pToolbarDlg->hide();
    m_pTitlebarDlg->hide();
    m_pHideToolbarTimer->stop();
    hidePageInfoCtrls();
    // Unlike slotOnExitAudioMode this sends the engine nothing, neither for video nor for a
    // layout: only the bars and the mode go back.
    if (m_layoutMode == AUDIO_ONLY_MODE) {
        setVideoMode();
        setLayoutMode(m_presetLayoutMode);
    }
    for (CLayoutCellDlg *cell : m_vPeopleCells)
        cell->hide();
    m_pLayoutCoverDlg->hide();
    if (m_pRemoteContentCell)
        m_pRemoteContentCell->hide();
    m_pRemoteWhiteBoardCell->hide();
    m_pAudioWidget->hide();
    // slotOnPeopleWatermarkOptions only switches watermarks on, so without these lines one from
    // this call would stay for the next.
    m_pLayoutCoverDlg->setWaterMark(false, QString());
    m_pAudioWidget->setWaterMark(false, QString());
    m_pContentWindows->setSeparateWindowWatermark(false, QString());
    setIsLocalRemoteMuted(false);
    m_book.forgetCall();
    qDebug() << "m_layoutIndication.sites_size:" << m_book.indication().sites_size;
    m_pStatusDlg->setRecordingVisible(false);
    m_pStatusDlg->setLiveVisible(false);
    m_pStatusDlg->setSpeakerName(QString());
    m_bFloatingPosPending = true;
    // Comes after forgetCall, so a release goes to the engine only if the book still counts a pin;
    // otherwise it returns at once.
    setHasPinnedVideo(false, nullptr);
    updateStatusBarDlgVisible();
}

// Content and whiteboard: layoutpeoplesettingdlg_content.cpp

// ---------------------------------------------------------------------------
// Toolbar visibility
// ---------------------------------------------------------------------------

void CLayoutPeopleSettingDlg::showToolbar()
{
    // The bars need a visible window that is not minimized and a connected call. Callers need not
    // check this themselves.
    if (!isVisible() || isMinimized()) {
        qDebug() << "Can not show toolbar for isVisible:" << isVisible() << ", isMinimized:" << isMinimized();
        return;
    }
    if (m_pCall->getCallStatus() != Connected) {
        qDebug() << "Can not show toolbar for not Connected";
        return;
    }
    if (m_pToolbarDlg->isHidden()) {
        qDebug() << "show toolbar, m_pToolbarDlg->parent:" << m_pToolbarDlg->parentWidget();
        m_pToolbarDlg->show();
        m_pTitlebarDlg->show();
        setPos4ToolbarAndTitlebar();
        // The window raised last lies on top, so the order is title bar, toolbar, then status
        // strip. The strip is also placed again because the bars have just appeared.
        m_pTitlebarDlg->raise();
        m_pToolbarDlg->raise();
        if (m_pStatusDlg->isVisible()) {
            updateStatusBarDlgPos();
            m_pStatusDlg->raise();
        }
    } else {
        // Not hidden is not placed: the window may have changed size while it
        // was off the screen.
        setPos4ToolbarAndTitlebar();
    }
    // Starting a running QTimer restarts it, so each call, also with the bars already showing,
    // gives them the full interval again.
    m_pHideToolbarTimer->start();
}

void CLayoutPeopleSettingDlg::slotOnTimerHideToolbar()
{
    // An open popup of the toolbar keeps the bars, since hiding them would take away what the user
    // is working with. The timer is not stopped on this path.
    if (m_pToolbarDlg->hasVisiblePopup() || CAppConfigUtils::getInstance()->getSpecificToolbar4Qel())
        return;
    m_bBarsAtShow = false;
    if (m_pToolbarDlg->isHidden())
        return;
    m_pToolbarDlg->hide();
    m_pTitlebarDlg->hide();
    m_pHideToolbarTimer->stop();
    hidePageInfoCtrls();
}

void CLayoutPeopleSettingDlg::slotOnCellCoverMouseMove(QMouseEvent *event)
{
    if (m_layoutMode == LOCAL_CONTENT_MODE || m_layoutMode == LOCAL_WHITEBOARD_MODE || !event)
        return;
    // An event may carry a timestamp of 0; the current time in milliseconds then takes its place,
    // so the gate below always has a time to work with.
    const qint64 t = event->timestamp() ? qint64(event->timestamp()) : QDateTime::currentMSecsSinceEpoch();
    // The gate judges position and time together. Movement it turns down neither shows the bars
    // nor restarts the hide timer.
    if (!m_motionGate.feed(event->globalPos(), t))
        return;
    showToolbar();
    updatePageCtrls();
}

void CLayoutPeopleSettingDlg::slotOnCellCoverMousePress(QMouseEvent *)
{
    qDebug() << "press";
    if (m_layoutMode == LOCAL_CONTENT_MODE || m_layoutMode == LOCAL_WHITEBOARD_MODE)
        return;
    // A press toggles the bars. Hiding goes through the timer's slot to keep its exceptions: if
    // the bars are still visible afterwards, a popup or the toolbar setting held them, and the
    // toolbar is activated instead.
    if (m_pToolbarDlg->isVisible()) {
        slotOnTimerHideToolbar();
        if (m_pToolbarDlg->isVisible())
            m_pToolbarDlg->activateWindow();
    } else {
        showToolbar();
        updatePageCtrls();
    }
}

void CLayoutPeopleSettingDlg::slotOnMousePress4Cell(QWidget *sender, QMouseEvent *event)
{
    qDebug() << "slotOnMousePress4Cell" << "slotOnCellCoverMousePress";
    slotOnCellCoverMousePress(event);
    // A press on a cell of the floating strip ends here; the raising below is for the cells of the
    // main layout, which could otherwise cover the windows above them.
    if (m_pFloatingCellsDlg->containsCell(sender))
        return;
    // Raised from the bottom up: the banner, the strip with its cells, the title bar, the toolbar,
    // and the status strip on top. Changing the order changes which one covers the others.
    m_pSideWindows->raiseBanner();
    // Raised, not activated: a window manager raises an activated window
    // alone, and the strip's frame then covered its cells, which the strip
    // does not own. The window manager has raised the clicked cell before the
    // press reaches the program, so these raises come after it.
    if (m_pFloatingCellsDlg->isVisible())
        m_pFloatingCellsDlg->raiseWithCells();
    if (m_pToolbarDlg->isVisible()) {
        m_pTitlebarDlg->raise();
        m_pToolbarDlg->raise();
    }
    if (m_pStatusDlg->isVisible())
        m_pStatusDlg->raise();
}

// ---------------------------------------------------------------------------
// Prompts, warnings and dialogs
// ---------------------------------------------------------------------------

bool CLayoutPeopleSettingDlg::createPromptWidget(const QString &prompt, int msec)
{
    // Over the shared screen or the sending whiteboard when one shows.
    QWidget *owner = screenDrawingWidget();
    if (owner && !owner->isVisible())
        owner = nullptr;
    qDebug() << "prompt:" << prompt << ", pParent:" << owner;
    // The fallback to the layout cover needs both the toolbar's prompt flag and a visible layout.
    // Over a visible sharing overlay or whiteboard the prompt appears whatever the flag says.
    if (!owner && m_pToolbarDlg->getShowPromptFlag() && isVisible())
        owner = m_pLayoutCoverDlg;
    if (!owner) {
        qDebug() << "Do not prompt for getShowPromptFlag:" << m_pToolbarDlg->getShowPromptFlag()
                 << ", isVisible:" << isVisible() << ", nullptr != pParent:" << false;
        return false;
    }
    // The prompt may now belong to a content window. The handler in initContentWindows moves it
    // back to the layout cover before that window closes.
    CInCallNotices::showPromptOn(m_pPromptWidget, owner, m_pEventFilter, prompt, msec);
    return true;
}

// Returns true only when the setting is on and the engine took one of the fonts. False covers both
// the setting being off and no usable font.
bool CLayoutPeopleSettingDlg::setSubtitle()
{
    const bool on = CAppConfigUtils::getInstance()->getEnableWaterMark4LocalVideo();
    qInfo() << "EnableWaterMark4LocalVideo:" << on;
    if (!on)
        return false;
    // No font ships with the program (their licences do not allow it): the
    // engine is offered the two names in the program's folder in turn.
    kx::engine::KXSubtitle subtitle;
    subtitle.subtitleFlag1 = true;
    subtitle.subtitleFlag2 = true;
    subtitle.subtitleText1 = tr("In the video with %1").arg(m_pCall->m_qstrDisplayName).toStdString();
    for (const char *name : {"SourceHanSerif-SemiBold.ttc", "SourceHanSerifSC-SemiBold.otf"}) {
        const QString file = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
        subtitle.subtitleText2 = QFile::encodeName(file).toStdString();
        // The file must exist and the engine must accept it. If the first is missing, a warning is
        // logged and the second is tried; the first success ends the search.
        if (QFile::exists(file) && m_pMeeting->setSubtitle(subtitle)) {
            qInfo() << "Succeeded to set font file:" << file;
            return true;
        }
        qWarning() << "Failed to set font file:" << file;
    }
    return false;
}

// Must run after the toolbar and before any slot that uses m_pNotices, which is not checked for
// null there. The hooks let the notices act on this window without knowing its class.
void CLayoutPeopleSettingDlg::initNotices()
{
    CInCallNotices::Hooks hooks;
    hooks.prompt = [this](const QString &text, int msec) { return createPromptWidget(text, msec); };
    hooks.micButtonChecked = [this] { return m_pToolbarDlg->isMicButtonChecked(); };
    hooks.muteFromFront = [this] {
        m_pToolbarDlg->muteAudio();
        return true;
    };
    hooks.unmuteFromFront = [this] { m_pToolbarDlg->UnmuteAudio(); };
    // The owners are looked up at each call, not stored as pointers. Alerts belong to the layout
    // cover, the unmute and check-in dialogs to the toolbar.
    hooks.alertOwner = [this] { return static_cast<QWidget *>(m_pLayoutCoverDlg); };
    hooks.unmuteOwner = [this] { return static_cast<QWidget *>(m_pToolbarDlg); };
    hooks.checkInOwner = hooks.unmuteOwner;
    m_pNotices = new CInCallNotices(std::move(hooks), m_pCall, this);
    m_pNotices->follow(m_pMeeting);
    connect(m_pToolbarDlg, &CLayoutToolbarDlg::sigShowMicMutedPrompt, m_pNotices, &CInCallNotices::onMicMutedShow);
}

AlertDlg *CLayoutPeopleSettingDlg::checkInDialog() const { return m_pNotices->checkInDialog(); }

AlertDlg *CLayoutPeopleSettingDlg::unmuteDialog() const { return m_pNotices->unmuteDialog(); }

void CLayoutPeopleSettingDlg::slotOnRequestSpeak() { m_pNotices->onRequestSpeak(); }

void CLayoutPeopleSettingDlg::slotOnRecordingIndication(kx::engine::KXRecordingInfo state)
{
    qDebug() << "state:" << state.state << ", live:" << state.live;
    // The two marks exclude each other. State 1 with live set shows only the live mark, state 1
    // without it only the recording mark, and any other state clears both.
    m_pStatusDlg->setLiveVisible(state.state == 1 && state.live);
    m_pStatusDlg->setRecordingVisible(state.state == 1 && !state.live);
    updateStatusBarDlgVisible();
}

void CLayoutPeopleSettingDlg::slotOnPeopleWatermarkOptions(kx::engine::KXWatermarkOptions options)
{
    // Options that do not enable the watermark are ignored, not taken as a request to remove it;
    // removal happens in resetAfterCall.
    if (!options.enable)
        return;
    const QString text = QString::fromStdString(m_pMeeting->displayName());
    m_pLayoutCoverDlg->setWaterMark(true, text);
    m_pAudioWidget->setWaterMark(true, text);
    m_pContentWindows->setSeparateWindowWatermark(true, text);
}

void CLayoutPeopleSettingDlg::slot_sitenamefontsize_changed()
{
    m_pLocalCell->updateSiteNameLabel();
    for (CLayoutCellDlg *cell : m_vPeopleCells)
        cell->updateSiteNameLabel();
    // The content cell may not exist, so it is tested here as elsewhere; the local cell is used
    // without a test.
    if (m_pRemoteContentCell)
        m_pRemoteContentCell->updateSiteNameLabel();
}

} // namespace kx_app::views
