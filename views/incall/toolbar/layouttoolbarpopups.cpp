// The popups, windows and the hang-up confirmation of the in-call toolbar.
#include "views/incall/toolbar/layouttoolbardlg.h"

#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "models/callcontroller.h"
#include "models/meetingmodel.h"
#include "views/common/alertdlg.h"
#include "views/chat/chatdlg.h"
#include "views/incall/chatpage/chatpagebridge.h"
#include "custom_controls/clickedlabel.h"
#include "views/common/buttonplaces.h"
#include "views/common/layouttoolbarbutton.h"
#include "views/chat/bubble/messagearrowwidget.h"
#include "views/panels/menus/menuaudiowidget.h"
#include "views/panels/menus/menumorewidget.h"
#include "views/panels/menus/menuvideowidget.h"
#include "views/panels/popups/controlvolumewidget.h"
#include "views/panels/prompts/invitetipswidget.h"
#include "views/share/selectsharecontent.h"

namespace kx_app::views {

using models::CCallController;

namespace {
// Closes a menu and lets it go. A menu may delete itself on close (or a slot
// run by its closing may), so the pointer is cleared first and the menu only
// scheduled for deletion if it still exists afterwards.
template <typename Menu>
void closeAndRelease(QPointer<Menu> &menu)
{
    // The copy is guarded as well, so if close() destroys the menu, the second test sees null and
    // deleteLater() is not called on a dead object.
    QPointer<Menu> held = menu;
    // With the member already null, a deactivation event sent during close() no longer matches in
    // eventFilter(), and the menu is not closed a second time from there.
    menu = nullptr;
    if (held)
        held->close();
    if (held)
        held->deleteLater();
}
} // namespace

// Left edges line up and a gap of 10 pixels stays above the button. With the bar at (100, 900),
// the button at (40, 5) inside it and a popup 300 high, the result is x = 100 + 40 = 140 and y =
// 900 + 5 - 300 - 10 = 595.
QPoint CLayoutToolbarDlg::popupPosAbove(const QWidget *button, int popupHeight) const
{
    // Popups are windows of their own: screen coordinates, also while the bar
    // is a child of its layout manager (its geometry then is the manager's).
    const QPoint bar = isWindow() ? geometry().topLeft() : mapToGlobal(QPoint(0, 0));
    // mapTo() needs the bar to be an ancestor of the button, however deeply the button is nested.
    const QPoint b = button->mapTo(this, QPoint(0, 0));
    return QPoint(bar.x() + b.x(), bar.y() + b.y() - popupHeight - 10);
}

void CLayoutToolbarDlg::placeAbove(QWidget *popup, const QWidget *button, bool clampLeft)
{
    // The height is read here, so the callers show the popup first: a first show can still settle
    // the size of a widget that its layout sizes.
    QPoint pos = popupPosAbove(button, popup->height());
    const int left = isWindow() ? geometry().x() : mapToGlobal(QPoint(0, 0)).x();
    // Matters when a button starts left of the bar's edge: with the bar at 100 and the button at
    // -4 the popup would start at 96 and is moved to 100.
    if (clampLeft && pos.x() < left)
        pos.setX(left);
    popup->move(pos);
}

bool CLayoutToolbarDlg::hasVisiblePopup() const
{
    // A null pointer counts as hidden, so popups that have not been made yet need no separate
    // test.
    auto shown = [](const QWidget *w) { return w && w->isVisible(); };
    return shown(m_pAudioSelectMenu) || shown(m_pCamSelectMenu) || shown(m_pMoreMenu) || shown(m_pVolumeControl)
           || shown(m_pSelectShareContentForm) || shown(m_pInviteTipsWidget);
}

// ---------------------------------------------------------------------------
// Device menus

void CLayoutToolbarDlg::slotOnBtnSelectMicClicked()
{
    qInfo() << "m_pAudioSelectMenu null:" << m_pAudioSelectMenu.isNull();
    // An open menu is left alone here; it goes away through eventFilter() when it loses
    // activation, or through closeAndRelease().
    if (m_pAudioSelectMenu)
        return;
    // Clicks on the arrow are muted while the menu is built and shown, so this slot cannot be
    // entered again through the button halfway.
    m_pBtnSelectMicUp->blockSignals(true);
    m_pAudioSelectMenu = new menuAudioWidget(m_scale, m_pMeeting, nullptr);
    // The window flag keeps the menu a top-level window although the bar becomes its parent and
    // owner. setParent() also hides a widget, so show() has to come later.
    m_pAudioSelectMenu->setParent(this, Qt::SplashScreen);
    m_pAudioSelectMenu->installEventFilter(this);
    // Filled before it is shown and placed, so that placeAbove() measures the menu with its device
    // entries in it.
    m_pAudioSelectMenu->refreshDevices();
    m_pAudioSelectMenu->show();
    placeAbove(m_pAudioSelectMenu, m_pBtnSelectMicUp, true);
    logButtonPlacesLater(m_pAudioSelectMenu, {{"audio settings", m_pAudioSelectMenu->settingsButton()}});
    connect(m_pAudioSelectMenu, &menuAudioWidget::sigShowAudioSetting, this,
            &CLayoutToolbarDlg::slotShowAudioSetting);
    // Raised again by eventFilter() when the menu is dismissed.
    setShowPromptFlag(false);
    m_pBtnSelectMicUp->blockSignals(false);
    // The menu must be the active window, because its later loss of activation is what closes it.
    m_pAudioSelectMenu->activateWindow();
}

void CLayoutToolbarDlg::slotOnBtnSelectCameraClicked()
{
    qInfo() << "m_pCamSelectMenu null:" << m_pCamSelectMenu.isNull();
    if (m_pCamSelectMenu)
        return;
    m_pBtnSelectCameraUp->blockSignals(true);
    // The same order as for the microphone menu holds here: parent, filter, devices, show, place,
    // activate.
    m_pCamSelectMenu = new menuVideoWidget(m_scale, m_pMeeting, nullptr);
    m_pCamSelectMenu->setParent(this, Qt::SplashScreen);
    m_pCamSelectMenu->installEventFilter(this);
    m_pCamSelectMenu->refreshDevices();
    m_pCamSelectMenu->show();
    placeAbove(m_pCamSelectMenu, m_pBtnSelectCameraUp, false);
    connect(m_pCamSelectMenu, &menuVideoWidget::sigShowVideoSetting, this,
            &CLayoutToolbarDlg::slotShowVideoSetting);
    // Both entries of this menu end in slots that release the same pointer, so whichever runs
    // first leaves null for the other.
    connect(m_pCamSelectMenu, &menuVideoWidget::sigShowBackgroundSetting, this,
            &CLayoutToolbarDlg::slotShowBackgroundSetting);
    setShowPromptFlag(false);
    m_pBtnSelectCameraUp->blockSignals(false);
    m_pCamSelectMenu->activateWindow();
}

void CLayoutToolbarDlg::showSetting(bool audio) { emit sigShowSetting(audio); }
void CLayoutToolbarDlg::showBackgroundSetting() { emit sigShowBackgroundSetting(); }

void CLayoutToolbarDlg::slotShowAudioSetting()
{
    showSetting(true);
    // Tested after the signal because a settings window may take the activation away from the
    // menu, in which case eventFilter() has closed it and cleared the pointer by now.
    if (m_pAudioSelectMenu) {
        closeAndRelease(m_pAudioSelectMenu);
    }
}

void CLayoutToolbarDlg::slotShowVideoSetting()
{
    showSetting(false);
    // As with the audio menu, the pointer may have been cleared while the signal ran. The menu is
    // still inside its own signal here, which is why the release uses deferred deletion.
    if (m_pCamSelectMenu) {
        closeAndRelease(m_pCamSelectMenu);
    }
}

void CLayoutToolbarDlg::slotShowBackgroundSetting()
{
    showBackgroundSetting();
    if (m_pCamSelectMenu) {
        closeAndRelease(m_pCamSelectMenu);
    }
}

void CLayoutToolbarDlg::slotOnDeviceAdded(kx::engine::KXDevice device)
{
    qInfo() << "type:" << device.type;
    onDeviceChanged(device.type);
}

void CLayoutToolbarDlg::slotOnDeviceRemoved(kx::engine::KXDevice device)
{
    qInfo() << "type:" << device.type;
    onDeviceChanged(device.type);
}

void CLayoutToolbarDlg::onDeviceChanged(int deviceType)
{
    qInfo() << "deviceType:" << deviceType;
    // An open menu is replaced, not updated in place. A closed one needs no work, since the click
    // slot reads the devices afresh when it builds the menu.
    if (deviceType == 0 || deviceType == 1) {
        if (m_pAudioSelectMenu) {
            qInfo() << "refresh audio menu";
            // Has to come before the click slot, which returns at once while the pointer is still
            // set and would leave the old list on screen.
            closeAndRelease(m_pAudioSelectMenu);
            slotOnBtnSelectMicClicked();
        } else {
            qInfo() << "m_pAudioSelectMenu is nullptr";
        }
    } else if (deviceType == 2) {
        if (m_pCamSelectMenu) {
            qInfo() << "refresh camera menu";
            closeAndRelease(m_pCamSelectMenu);
            slotOnBtnSelectCameraClicked();
        } else {
            qInfo() << "m_pCamSelectMenu is nullptr";
        }
    }
}

// ---------------------------------------------------------------------------
// Volume and More

void CLayoutToolbarDlg::slotOnBtnVolumClicked()
{
    // Read ahead of the early return, so the button's checked state is put right on each click,
    // also while the popup is already open.
    const kx::engine::KXVolume vol = m_pMeeting->volume(kx::engine::KX_DEVICE_SPEAKER);
    // The engine's mute state replaces the button's own click toggle.
    m_pBtnVolume->setChecked(vol.mute != 0);
    if (m_pVolumeControl)
        return;
    m_pBtnVolume->blockSignals(true);
    m_pVolumeControl = new CControlVolumeWidget(m_scale, m_pMeeting, nullptr);
    m_pVolumeControl->setParent(this, Qt::SplashScreen);
    m_pVolumeControl->installEventFilter(this);
    // Uses the same reading as the button above, so the popup and the button start out in
    // agreement about the mute state.
    m_pVolumeControl->initVolume(vol.mute != 0, vol.volume);
    m_pVolumeControl->show();
    placeAbove(m_pVolumeControl, m_pBtnVolume, false);
    setShowPromptFlag(false);
    m_pBtnVolume->blockSignals(false);
    m_pVolumeControl->activateWindow();
}

void CLayoutToolbarDlg::slotOnBtnMoreClicked()
{
    qInfo() << "unread:" << m_iUnreadMessageCount;
    m_pBtnMore->blockSignals(true);
    // An existing menu is refreshed and shown again. The connections belong in this branch:
    // repeated on each click, they would run the slots several times for one choice.
    if (!m_pMoreMenu) {
        m_pMoreMenu = new CMenuMoreWidget(m_scale, m_pMeeting, nullptr);
        m_pMoreMenu->setParent(this, Qt::SplashScreen);
        m_pMoreMenu->installEventFilter(this);
        using M = CMenuMoreWidget;
        connect(m_pMoreMenu, &M::signal_clicked_showPic, this, &CLayoutToolbarDlg::slotOnBtnShowPicture);
        connect(m_pMoreMenu, &M::signal_clicked_showAudioMode, this, &CLayoutToolbarDlg::slotOnBtnAudioModeClicked);
        connect(m_pMoreMenu, &M::signal_clicked_requestSpeak, this, &CLayoutToolbarDlg::slotOnBtnRequestSpeak);
        connect(m_pMoreMenu, &M::signal_clicked_showMessage, this, &CLayoutToolbarDlg::slotOnMessageClicked);
        connect(m_pMoreMenu, &M::signal_clicked_showSubConf, this, &CLayoutToolbarDlg::slotOnSubConfClicked);
        connect(m_pMoreMenu, &M::signal_clicked_changeDisplayName, this,
                &CLayoutToolbarDlg::slotOnBtnChangeDisPlayName);
        connect(m_pMoreMenu, &M::signal_clicked_showVote, this, &CLayoutToolbarDlg::slotOnShowVoteWidget);
    }
    m_pMoreMenu->setUnreadMessageCount(m_iUnreadMessageCount);
    // Pushed on each opening because the flags can change between two openings. The last argument
    // offers the vote item while the call carries a vote id.
    m_pMoreMenu->setMenuItems(m_bShowPicture, m_bIsRemoteMuted, m_bShowAudioMode, m_bShowChatItem, m_bShowSubConf,
                              m_bShowChangeDisplayName, !m_pCall->m_qstrVoteId.isEmpty());
    m_pMoreMenu->show();
    placeAbove(m_pMoreMenu, m_pBtnMore, false);
    logButtonPlacesLater(m_pMoreMenu, {{"more chat", m_pMoreMenu->messageItem()}});
    setShowPromptFlag(false);
    m_pBtnMore->blockSignals(false);
    m_pMoreMenu->activateWindow();
}

void CLayoutToolbarDlg::slotOnBtnShowPicture()
{
    emit sigOnShowPicture();
    updateShowPicture(false);
}

void CLayoutToolbarDlg::slotOnBtnAudioModeClicked()
{
    emit sigAudioMode();
    setShowPromptFlag(true);
}

void CLayoutToolbarDlg::slotOnBtnRequestSpeak()
{
    // The signal goes first, so receivers still see the prompt flag as the menu left it; it is
    // raised afterwards.
    emit sigrequestSpeakPrompt();
    setShowPromptFlag(true);
}

void CLayoutToolbarDlg::slotOnMessageClicked() { openChatWindow(); }

void CLayoutToolbarDlg::slotOnSubConfClicked() { openSubConfWindow(); }

void CLayoutToolbarDlg::showChangeNameWidget()
{
    qInfo() << "showChangeNameWidget";
    if (!m_pChangeNameWidget)
        m_pChangeNameWidget = new CChangeNameWidget(m_pMeeting, nullptr);
    // Set on each showing, so text left over from an earlier, unfinished edit is replaced by the
    // name the meeting model has now.
    m_pChangeNameWidget->setDisplayName(QString::fromStdString(m_pMeeting->displayName()));
    m_pChangeNameWidget->show();
    m_pChangeNameWidget->activateWindow();
}

void CLayoutToolbarDlg::slotOnBtnChangeDisPlayName()
{
    emit sigChangeDisPlayName();
    // When a layout manager runs the prompt itself, the signal above is its cue and the bar must
    // not open a second one.
    if (m_bRunsManagerWindows)
        showChangeNameWidget();
    // Showing the prompt can take the activation from the menu, and eventFilter() may then have
    // released it and raised the flag already; hence the test.
    if (m_pMoreMenu) {
        closeAndRelease(m_pMoreMenu);
        setShowPromptFlag(true);
    }
}

// ---------------------------------------------------------------------------
// Share and the meeting windows

void CLayoutToolbarDlg::slotOnShareClicked()
{
    // Refuses a second share while screen content is being sent. A running whiteboard has a status
    // of its own and passes this test.
    if (m_pCall->getContentStreamStatus() == models::enums::SendingContent) {
        qInfo() << "Can not share for SendingContentStarted";
        return;
    }
    // Fetched from the meeting model and handed back to it at the end of the slot. A null list
    // leaves before a chooser is made, so there is nothing to hand back.
    kx::engine::KXContentSourceList *list = m_pMeeting->contentSources();
    if (!list)
        return;
    // A chooser that still exists keeps the sources and options it has and is just shown again;
    // the new list is released unused.
    if (m_pSelectShareContentForm) {
        qInfo() << "m_pSelectShareContentForm has been initiated";
    } else {
        // Parented to the layout around the bar, so that window modality blocks that window while
        // the user chooses.
        m_pSelectShareContentForm = new CSelectShareContent(m_pCall, m_pMeeting, parentWidget());
        m_pSelectShareContentForm->setWindowModality(Qt::WindowModal);
        m_pSelectShareContentForm->installEventFilter(this);
        m_pSelectShareContentForm->setContentSourceList(*list);
        m_pSelectShareContentForm->setContentHighFPSChecked(false);
        m_pSelectShareContentForm->setShareSoundChecked(false);
        connect(m_pSelectShareContentForm, &CSelectShareContent::sigSelectedScreen4LocalContent, this,
                &CLayoutToolbarDlg::sigSelectedScreen4LocalContent);
    }
    m_pSelectShareContentForm->show();
    // Reached both with a new and with an existing chooser, so each fetched list is released once,
    // after its last use in this slot.
    m_pMeeting->releaseContentSources(list);
}

void CLayoutToolbarDlg::slotOnConfMngtClicked() { openManagerWindow(); }

void CLayoutToolbarDlg::slotOnConfInviteClicked() { openInviteWindow(); }

namespace {
// The first opening makes the window a child of the toolbar; a hidden window
// renews its page before it shows again.
template <typename Dlg>
Dlg *openWebWindow(QPointer<Dlg> &dlg, const CWebPageModels &models, CLayoutToolbarDlg *bar,
                   void (CLayoutToolbarDlg::*closed)(), bool toCursorScreen)
{
    // The window is built once and connected once; later openings reuse it, as closing only hides
    // it. The closing slot arrives as a member pointer because it is private and can be named by
    // the class's own methods but not by this free function.
    if (!dlg) {
        dlg = new Dlg(models, nullptr);
        dlg->setParent(bar, Qt::SplashScreen);
        QObject::connect(dlg.data(), &CConfWebDlgBase::sigClose, bar, closed);
    }
    // A window already on screen keeps its page and whatever the user has entered there; it is
    // merely activated below.
    if (!dlg->isVisible()) {
        dlg->updateWebPage();
        // Visibility is asked again because updateWebPage() has run in between; a window which
        // that call has shown is not moved.
        if (toCursorScreen && !dlg->isVisible()) {
            // screenAt() gives null when the cursor lies on no screen, and the window then stays
            // where it is.
            if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
                dlg->move(screen->geometry().topLeft());
        }
    }
    dlg->show();
    dlg->activateWindow();
    return dlg;
}
} // namespace

void CLayoutToolbarDlg::openManagerWindow()
{
    qInfo() << "openManagerWindow";
    // The one caller that asks for the cursor's screen; the invite and grouping windows keep their
    // own position.
    openWebWindow(m_pConfMngtDlg, {m_pLogin, m_pCall}, this, &CLayoutToolbarDlg::slotOnConfMngtDlgClosed, true);
    qInfo() << "done";
}

void CLayoutToolbarDlg::openInviteWindow()
{
    qInfo() << "openInviteWindow";
    openWebWindow(m_pConfInviteDlg, {m_pLogin, m_pCall}, this, &CLayoutToolbarDlg::slotOnConfInviteDlgClosed, false);
    qInfo() << "done";
}

void CLayoutToolbarDlg::openSubConfWindow()
{
    qInfo() << "openSubConfWindow";
    openWebWindow(m_pConfGroupingDlg, {m_pLogin, m_pCall}, this, &CLayoutToolbarDlg::slotOnConfGroupingDlgClosed, false);
    qInfo() << "done";
}

void CLayoutToolbarDlg::slotOnShowVoteWidget()
{
    // An open vote window gets its page renewed, so a second invitation replaces what the first
    // one showed.
    if (m_pVoteWidget) {
        m_pVoteWidget->updateWebPage();
    } else {
        m_pVoteWidget = new VoteWidget({m_pLogin, m_pCall}, nullptr);
        connect(m_pVoteWidget, &VoteWidget::sigClose, this, &CLayoutToolbarDlg::slotOnVoteWidgetClosed);
    }
    m_pVoteWidget->show();
}

void CLayoutToolbarDlg::closeWebWindow(CConfWebDlgBase *dlg)
{
    // The bar comes back unless the local screen is being sent or the surrounding layout is hidden
    // or absent; in those cases showing it would leave it standing alone.
    if (m_pCall->getContentStreamStatus() != models::enums::SendingContent && parentWidget()
        && parentWidget()->isVisible()) {
        qInfo() << "show toolbar";
        show();
    }
    if (dlg) {
        // The page is given up but the window object stays, and openWebWindow() renews the page
        // because it finds the window hidden.
        dlg->releaseWebPage();
        if (dlg->isVisible())
            dlg->hide();
    }
    qInfo() << "done";
}

void CLayoutToolbarDlg::slotOnConfMngtDlgClosed() { closeWebWindow(m_pConfMngtDlg); }

void CLayoutToolbarDlg::slotOnConfInviteDlgClosed() { closeWebWindow(m_pConfInviteDlg); }

void CLayoutToolbarDlg::slotOnConfGroupingDlgClosed() { closeWebWindow(m_pConfGroupingDlg); }

void CLayoutToolbarDlg::slotOnVoteWidgetClosed()
{
    if (m_pCall->getContentStreamStatus() != models::enums::SendingContent) {
        qInfo() << "show toolbar";
        show();
    }
    if (VoteWidget *vote = m_pVoteWidget) {
        // Cleared before the deferred deletion, so an invitation that arrives in the meantime
        // builds a new widget instead of reusing the one about to go. Deletion is deferred because
        // this slot runs inside the widget's own signal.
        m_pVoteWidget = nullptr;
        vote->releaseWebPage();
        if (vote->isVisible())
            vote->hide();
        vote->deleteLater();
    }
    qInfo() << "done";
}

void CLayoutToolbarDlg::showMediaStatisticsDlg()
{
    qInfo() << "showMediaStatisticsDlg";
    // Built again after each closing, since the closing slot below gives the window up for
    // deletion.
    if (!m_pMediaStatisticsDlg) {
        m_pMediaStatisticsDlg = new CMediaStatisticsDlg(m_pMeeting, nullptr);
        m_pMediaStatisticsDlg->setParent(this, Qt::SplashScreen);
        connect(m_pMediaStatisticsDlg, &CMediaStatisticsDlg::sigClose, this,
                &CLayoutToolbarDlg::slotMediaStatisticsDlgClosed);
    }
    m_pMediaStatisticsDlg->show();
    m_pMediaStatisticsDlg->centerWindowOnScreen(this);
    m_pMediaStatisticsDlg->activateWindow();
}

void CLayoutToolbarDlg::slotMediaStatisticsDlgClosed()
{
    qInfo() << "slotMediaStatisticsDlgClosed";
    if (CMediaStatisticsDlg *dlg = m_pMediaStatisticsDlg) {
        // The member is cleared first, so reopening before the deferred deletion has run creates a
        // new window.
        m_pMediaStatisticsDlg = nullptr;
        dlg->hide();
        dlg->deleteLater();
    }
}

void CLayoutToolbarDlg::slotOnVoteInvitation(QString)
{
    slotOnShowVoteWidget();
    qInfo() << "done";
}

// ---------------------------------------------------------------------------
// Chat window and bubbles

void CLayoutToolbarDlg::hostChatWindow()
{
    CChatDlg *chat = CChatPageBridge::chatDialog();
    // There is one chat window, reached through the bridge and passed from host to host. If the
    // bar holds it already, parent and connection stay as they are.
    if (chat->parentWidget() != this) {
        // Only the window that hosts the chat window hears it close.
        if (QObject *old = chat->parent())
            disconnect(chat, &CChatDlg::closeWindow, old, nullptr);
        chat->setParent(this, Qt::SplashScreen);
        // The unique flag keeps a repeated takeover from adding a second connection, which would
        // run the closing slot twice.
        connect(chat, &CChatDlg::closeWindow, this, &CLayoutToolbarDlg::slotOnChatWindowClose, Qt::UniqueConnection);
        m_bHostsChat = true;
    }
    chat->setFixedSize(560, 512);
    // Needed after a takeover too, because setParent() hides the window.
    chat->show();
    CChatPageBridge::updateScaleAndCenter();
}

void CLayoutToolbarDlg::openChatWindow()
{
    qInfo() << "openChatWindow";
    // A visible chat is left where it is. Otherwise a merged chat is opened inside the layout by
    // signal, and an unmerged one becomes a window of this bar.
    if (!CChatPageBridge::chatWindowVisible()) {
        if (CChatPageBridge::isMerged())
            CChatPageBridge::emitInlayoutSignal(true);
        else
            hostChatWindow();
    }
    qInfo() << "done";
}

void CLayoutToolbarDlg::popChatWindow()
{
    qInfo() << "popChatWindow";
    // The reverse condition of openChatWindow(): this moves a chat that is already on screen into
    // a window of its own and does not open a closed one.
    if (CChatPageBridge::chatWindowVisible())
        hostChatWindow();
    qInfo() << "done";
}

void CLayoutToolbarDlg::slotPopChatWindow() { popChatWindow(); }

void CLayoutToolbarDlg::slotOnChatWindowClose()
{
    CChatDlg *chat = CChatPageBridge::chatDialog();
    disconnect(chat, &CChatDlg::closeWindow, this, &CLayoutToolbarDlg::slotOnChatWindowClose);
    // Without a parent the chat window is no longer destroyed along with the bar, and another host
    // can take it over.
    chat->setParent(nullptr);
    m_bHostsChat = false;
    setShowPromptFlag(true);
    if (parentWidget() && parentWidget()->isVisible())
        parentWidget()->raise();
}

void CLayoutToolbarDlg::slot_unreadMessageInfo(std::string username, std::string content, int num)
{
    m_iUnreadMessageCount = num;
    m_pBtnMore->setUnreadCount(num);
    // The bubble needs a sender and a chat that the bridge does not report as shown. Other
    // updates, such as a bare change of the count, hide a bubble left from before.
    if (!username.empty() && !CChatPageBridge::isChatHotShown()) {
        m_pMessageArrowWidget->setMessage(QString::fromStdString(username), QString::fromStdString(content));
        emit sigShowToolBar();
        // Asked after the signal, which may just have brought the bar up. With the bar hidden
        // there is no place to point at, so the bubble is not shown.
        if (isVisible()) {
            const QRect bar(isWindow() ? geometry().topLeft() : mapToGlobal(QPoint(0, 0)), size());
            const QRect more(m_pBtnMore->mapTo(this, QPoint(0, 0)), m_pBtnMore->size());
            // Centres the bubble over the button. With the bar at x 100, the button at 600 and 60
            // wide, and a bubble 200 wide, x is 100 + 600 - 70 = 630, and both centres lie at 730.
            // Its lower edge meets the button's top, with no gap.
            m_pMessageArrowWidget->move(bar.x() + more.x() - (m_pMessageArrowWidget->width() - more.width()) / 2,
                                        bar.y() + more.y() - m_pMessageArrowWidget->height());
            m_pMessageArrowWidget->show();
        }
    } else {
        m_pMessageArrowWidget->hide();
    }
}

void CLayoutToolbarDlg::updateInviteTipsPosition()
{
    if (!m_pInviteTipsWidget)
        return;
    const QRect bar(isWindow() ? geometry().topLeft() : mapToGlobal(QPoint(0, 0)), size());
    const QRect invite(m_pBtnInvite->mapTo(this, QPoint(0, 0)), m_pBtnInvite->size());
    // The formula also holds for tips narrower than the button: with the bar at 0, the button at
    // 200 and 80 wide, and tips 50 wide, x is 200 + 15 = 215, and both centres lie at 240.
    m_pInviteTipsWidget->move(bar.x() + invite.x() - (m_pInviteTipsWidget->width() - invite.width()) / 2,
                              bar.y() + invite.y() - m_pInviteTipsWidget->height());
}

// ---------------------------------------------------------------------------
// Hang-up confirmation

void CLayoutToolbarDlg::slotOnBtnHangupClicked()
{
    if (!m_pHangupAlertDlg) {
        m_pHangupAlertDlg = new AlertDlg(nullptr);
        m_pHangupAlertDlg->setParent(this, Qt::SplashScreen);
        // The third button and the closing of the box both mean cancel in either form, so they are
        // connected once when the box is made.
        connect(m_pHangupAlertDlg, &AlertDlg::sigClickButton3, this, &CLayoutToolbarDlg::slotOnCancelHangupAlert);
        connect(m_pHangupAlertDlg, &AlertDlg::sigCloseWindow, this, &CLayoutToolbarDlg::slotOnCancelHangupAlert);
    }
    CCallController *call = m_pCall;
    // A host in a real conference chooses between leaving, ending the meeting and cancelling.
    // Everybody else, and a host in a point-to-point call, gets leave or cancel.
    if (call->isConferenceHoster() && !isPointToPointCall()) {
        m_pHangupAlertDlg->setButton1Text(tr("Leave"));
        m_pHangupAlertDlg->setButton2Text(tr("Terminate"));
        m_pHangupAlertDlg->setButton3Text(tr("Cancel"));
        m_pHangupAlertDlg->setContentText(
            tr("You are the meeting host. Please consider to designate another host before leaving the meeting."));
        // A second click on the hang-up button finds the box still open and comes through here
        // again; the unique flag keeps one answer from leaving the meeting twice.
        connect(m_pHangupAlertDlg, &AlertDlg::sigClickButton1, this, &CLayoutToolbarDlg::slotOnLeaveConf,
                Qt::UniqueConnection);
        connect(m_pHangupAlertDlg, &AlertDlg::sigClickButton2, this, &CLayoutToolbarDlg::slotOnTerminateConf,
                Qt::UniqueConnection);
    } else {
        m_pHangupAlertDlg->setButton1Text(tr("Leave"));
        m_pHangupAlertDlg->setButton2Text(tr("Cancel"));
        m_pHangupAlertDlg->setContentText(tr("Are you sure to leave the meeting?"));
        connect(m_pHangupAlertDlg, &AlertDlg::sigClickButton1, this, &CLayoutToolbarDlg::slotOnLeaveConf,
                Qt::UniqueConnection);
        // The second button cancels in this form but ends the meeting in the host's form, so its
        // label and its connection must be changed together.
        connect(m_pHangupAlertDlg, &AlertDlg::sigClickButton2, this, &CLayoutToolbarDlg::slotOnCancelHangupAlert,
                Qt::UniqueConnection);
    }
    m_pHangupAlertDlg->setCloseButtonVisible(false);
    m_pHangupAlertDlg->setWindowTitle(tr("Hang Up"));
    m_pHangupAlertDlg->show();
    m_pHangupAlertDlg->activateWindow();
    // The first action takes the keyboard: Return confirms what the user just asked for.
    if (auto *leave = m_pHangupAlertDlg->findChild<QPushButton *>(QStringLiteral("m_button1"))) {
        leave->setDefault(true);
        leave->setFocus();
    }
}

void CLayoutToolbarDlg::slotOnLeaveConf()
{
    // Leaving goes on whatever the engine answers: the call's end stops the sending too.
    if (m_pCall->getContentStreamStatus() == models::enums::SendingWhiteboard && !m_pMeeting->stopContent())
        qWarning() << "stopping the content before leaving was refused";
    // Comes after the attempt to stop a whiteboard, which is made just for that status; other
    // kinds of content are left to the end of the call.
    m_pCall->leaveConf();
    destroyHangupAlertDlg();
}

void CLayoutToolbarDlg::slotOnTerminateConf()
{
    CCallController *call = m_pCall;
    if (call->getContentStreamStatus() == models::enums::SendingWhiteboard && !m_pMeeting->stopContent())
        qWarning() << "stopping the content before ending the meeting was refused";
    // Hosting can pass to someone else while the confirmation is open.
    if (call->isConferenceHoster())
        call->terminateConference();
    else
        call->leaveConf();
    destroyHangupAlertDlg();
}

void CLayoutToolbarDlg::slotOnCancelHangupAlert()
{
    // Cancelling also brings the bar back in case it was hidden while the box was open.
    show();
    destroyHangupAlertDlg();
}

void CLayoutToolbarDlg::destroyHangupAlertDlg()
{
    // Makes a repeated call harmless, for example when two of the box's signals arrive for one
    // answer.
    if (!m_pHangupAlertDlg)
        return;
    AlertDlg *dlg = m_pHangupAlertDlg;
    m_pHangupAlertDlg = nullptr;
    // Cut before hiding, so that a close signal sent by the box on its way out cannot run the
    // cancel slot. A new box also starts with no old connections, so the host's and the guest's
    // meaning of the second button do not mix.
    disconnect(dlg, nullptr, this, nullptr);
    dlg->hide();
    // Deleted later: this runs inside the box's own button signal.
    dlg->deleteLater();
}

// ---------------------------------------------------------------------------
// Popup dismissal

bool CLayoutToolbarDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Guarded so that the check after close() can tell whether the popup has deleted itself. A
    // popup that closeAndRelease() has let go matches none of the tests below and is not handled
    // again.
    QPointer<QWidget> popup;
    const char *name = nullptr;
    if (watched == m_pAudioSelectMenu) {
        popup = m_pAudioSelectMenu;
        name = "m_pAudioSelectMenu closed";
    } else if (watched == m_pCamSelectMenu) {
        popup = m_pCamSelectMenu;
        name = "m_pCamSelectMenu closed";
    } else if (watched == m_pMoreMenu) {
        popup = m_pMoreMenu;
        name = "m_pMoreMenu closed";
    } else if (watched == m_pVolumeControl) {
        popup = m_pVolumeControl;
        name = "m_pVolumeControl closed";
    }
    if (popup && event->type() == QEvent::WindowDeactivate) {
        // The cursor decides between keeping and dismissing. For a popup at (200, 300) sized 180
        // by 240, a cursor at (250, 400) maps to (50, 100), which is inside, and the popup takes
        // the activation back. At (190, 400) it maps to (-10, 100), which is outside, and the
        // popup closes.
        const QPoint local = popup->mapFromGlobal(QCursor::pos());
        if (popup->rect().contains(local)) {
            popup->activateWindow();
            popup->raise();
        } else {
            // Forgotten before it closes: a popup may delete itself on close.
            if (watched == m_pAudioSelectMenu)
                m_pAudioSelectMenu = nullptr;
            else if (watched == m_pCamSelectMenu)
                m_pCamSelectMenu = nullptr;
            else if (watched == m_pMoreMenu)
                m_pMoreMenu = nullptr;
            else
                m_pVolumeControl = nullptr;
            popup->close();
            setShowPromptFlag(true);
            qInfo() << "Second menu closed:" << name;
            // A popup with the delete-on-close attribute disposes of itself. Others would stay
            // behind as hidden children of the bar, one more for each opening.
            if (popup && !popup->testAttribute(Qt::WA_DeleteOnClose))
                popup->deleteLater();
        }
        // The deactivation is used up in both cases, and the popup itself does not get to see it.
        return true;
    }
    if (m_pSelectShareContentForm && watched == m_pSelectShareContentForm && event->type() == QEvent::Close) {
        // Forgetting the chooser lets the next share click build a new one with a fresh source
        // list. Returning true keeps the event from reaching the chooser's own close handler.
        m_pSelectShareContentForm = nullptr;
        return true;
    }
    return CBaseScaleDlg::eventFilter(watched, event);
}

} // namespace kx_app::views
