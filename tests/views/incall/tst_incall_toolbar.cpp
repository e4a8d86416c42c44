// The in-call toolbar against the simulated engine: microphone and camera
// follow the engine, buttons by feature flags, the layout cycle, the hang-up
// confirmation, and the popups above their buttons.
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "incallfixture.h"
#include "meetingfortests.h"
#include "views/chat/chatdlg.h"
#include "views/common/alertdlg.h"
#include "views/common/layouttoolbarbutton.h"
#include "views/incall/toolbar/layouttoolbardlg.h"
#include "custom_controls/clickedlabel.h"
#include "views/panels/overlay/numberbutton.h"
#include "views/panels/menus/menuaudiowidget.h"
#include "views/panels/menus/menumorewidget.h"
#include "views/panels/menus/menuvideowidget.h"
#include "views/panels/popups/controlvolumewidget.h"
#include "views/incall/sharing/localscreensharing.h"
#include "views/share/overlay/backgroundwidget.h"
#include "views/share/selectsharecontent.h"

#include <QCheckBox>

#include <algorithm>

using namespace incalltest;
using kx_app::views::CLayoutToolbarDlg;
using LM = kx_app::models::enums::LayoutModeType;

namespace {
// The texts of a popup's buttons and labels, top to bottom.
QStringList itemTexts(QWidget *popup)
{
    // findChildren returns widgets in tree order, which need not be the order on screen, so they
    // are sorted by position below.
    QList<QWidget *> items;
    for (QWidget *w : popup->findChildren<QWidget *>()) {
        // isVisibleTo ignores whether the popup itself is showing and leaves out items hidden
        // inside it.
        if ((qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w)) && w->isVisibleTo(popup))
            items << w;
    }
    // Items may sit at different nesting depths, so their y values are comparable only after
    // mapping to the popup. The stable sort keeps tree order for items at the same height, such as
    // an icon label beside its text.
    std::stable_sort(items.begin(), items.end(), [popup](QWidget *a, QWidget *b) {
        return a->mapTo(popup, QPoint()).y() < b->mapTo(popup, QPoint()).y();
    });
    QStringList texts;
    for (QWidget *w : items) {
        // The filter above let in nothing but buttons and labels, so whatever is not a button here
        // is a label and the static cast holds.
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            texts << b->text();
        else
            texts << static_cast<QLabel *>(w)->text();
    }
    return texts;
}
} // namespace

// Drives a real toolbar against one simulated call that the tests share. initTestCase signs in and
// joins, init builds a new bar for each test or table row, and cleanup drops it and undoes forced
// results and feature flags. Slots run in the order declared, so a test that really ends the call
// must join again before it returns. Many tests invoke the bar's slots by name to deliver an
// event; the Q_ARG type names must match the slot's signature, or invokeMethod returns false.
class TstInCallToolbar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void micFollowsEngine_data();
    void micFollowsEngine();
    void cameraRefused();
    void engineMuteEventPromptsOnlyOnChange();
    void buttonsByFeatureFlags_data();
    void buttonsByFeatureFlags();
    void layoutButtonCycle();
    void hangupPrompts_data();
    void hangupPrompts();
    void hangupLeaves();
    void terminateOnlyWhileStillHost();
    void popupsAboveTheirButton();
    void moreMenuOrderAndUnreadDot();
    void volumePopupMapping();
    void deviceMenuFollowsHotPlug();
    void callEndResets();
    void shareOpensChooserAndRelaysTheScreen();
    void sendingLaysTheOverlayOver();
    void screenshots_data();
    void screenshots();

private:
    CLayoutToolbarDlg *m_bar = nullptr;
    // The feature flags as they were after sign-in. cleanup writes them back, so a test may change
    // them freely, even if it stops at a failed check.
    kx::engine::KXFeatureSupport m_savedFeatures;
};

void TstInCallToolbar::initTestCase()
{
    // The order matters: the stores come before the engine starts, the flags are saved once
    // sign-in has filled them, and joining needs a signed-in engine.
    initStores("[Config]\nRenderMode=sdk\n");
    QVERIFY(startEngineSignedIn());
    m_savedFeatures = lm()->m_userInfo.featureSupport;
    cc()->joinConf("1000001", "Demo User", QString(), 0, 1);
    QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::Connected, 10000);
    QVERIFY(kxsim_wait_idle(5000));
}

void TstInCallToolbar::cleanupTestCase()
{
    // The call is ended before the account is logged out, the reverse of the setup.
    endCall();
    lm()->logout();
    kxsim_wait_idle(5000);
}

void TstInCallToolbar::init()
{
    m_bar = new CLayoutToolbarDlg(cc(), lm(), vymtest::meetingModel(),
                                  nullptr);
    m_bar->applyScale(1.0);
    m_bar->resize(1233, 64);
    // With its top at y = 500 the bar has room above it for the popups, whose positions are
    // checked exactly.
    m_bar->move(100, 500);
    m_bar->show();
    // isVisible() on a button is true only while its window is shown, so the visibility checks
    // depend on this wait.
    QVERIFY(QTest::qWaitForWindowExposed(m_bar));
}

void TstInCallToolbar::cleanup()
{
    // A forced result would otherwise stay in the engine and make the next test's calls fail too.
    kxsim_clear_forced_results();
    lm()->m_userInfo.featureSupport = m_savedFeatures;
    delete m_bar;
    m_bar = nullptr;
}

void TstInCallToolbar::micFollowsEngine_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("accepted") << false;
    QTest::newRow("refused") << true;
}

void TstInCallToolbar::micFollowsEngine()
{
    QFETCH(bool, refused);
    m_bar->refreshMicAndCameraButtons();
    // The starting state is read and not assumed, since the call is shared and earlier tests may
    // have left the microphone on or off.
    const bool before = cc()->isMicEnabled();
    QCOMPARE(m_bar->isMicButtonChecked(), before);
    if (refused)
        kxsim_force_result("enableMic", 1);
    // The spies are created after the refresh and before the click, so they count nothing but what
    // the click causes.
    QSignalSpy enabled(m_bar, &CLayoutToolbarDlg::sigIsLocalMicEnabled);
    QSignalSpy prompt(m_bar, &CLayoutToolbarDlg::sigShowMicMutedPrompt);
    QTest::mouseClick(m_bar->micButton(), Qt::LeftButton);
    if (refused) {
        // A refused call must leave the button at the engine's state, although a click would
        // normally toggle a checkable button. Neither signal may go out, or listeners would
        // announce a change that did not happen.
        QCOMPARE(m_bar->isMicButtonChecked(), before);
        QCOMPARE(enabled.count(), 0);
        QCOMPARE(prompt.count(), 0);
    } else {
        QCOMPARE(m_bar->isMicButtonChecked(), !before);
        QCOMPARE(enabled.count(), 1);
        QCOMPARE(prompt.count(), 1);
        // The prompt carries "muted", the opposite of the button's "enabled". If the microphone
        // was on before, the click mutes it and the argument is true, which equals the old state.
        QCOMPARE(prompt.at(0).at(0).toBool(), before);
        // The second click puts the shared call's microphone back as it was.
        QTest::mouseClick(m_bar->micButton(), Qt::LeftButton);
        QCOMPARE(m_bar->isMicButtonChecked(), before);
    }
    // The caption names what a click will do: a checked button, with the microphone on, reads
    // "Mute".
    QCOMPARE(m_bar->micButton()->shownText(), m_bar->isMicButtonChecked() ? QStringLiteral("Mute")
                                                                          : QStringLiteral("Unmute"));
}

void TstInCallToolbar::cameraRefused()
{
    m_bar->refreshMicAndCameraButtons();
    const bool before = cc()->isCameraEnabled();
    kxsim_force_result("enableCamera", 1);
    QTest::mouseClick(m_bar->cameraButton(), Qt::LeftButton);
    // The button is compared with the state before the click, so it must fall back when the engine
    // refuses. Nothing has to be undone, because the camera never changed.
    QCOMPARE(m_bar->cameraButton()->isChecked(), before);
}

void TstInCallToolbar::engineMuteEventPromptsOnlyOnChange()
{
    m_bar->refreshMicAndCameraButtons();
    // The button holds "enabled" while the slot takes "muted". With the button on, false repeats
    // what it shows and true is a change, hence !on first and on second.
    const bool on = m_bar->isMicButtonChecked();
    QSignalSpy prompt(m_bar, &CLayoutToolbarDlg::sigShowMicMutedPrompt);
    // The engine reports what the button already shows: no prompt.
    QVERIFY(QMetaObject::invokeMethod(m_bar, "slotOnMicMutedShow", Q_ARG(bool, !on)));
    QCOMPARE(prompt.count(), 0);
    // A real change prompts once.
    QVERIFY(QMetaObject::invokeMethod(m_bar, "slotOnMicMutedShow", Q_ARG(bool, on)));
    QCOMPARE(prompt.count(), 1);
}

void TstInCallToolbar::buttonsByFeatureFlags_data()
{
    QTest::addColumn<bool>("camera");
    QTest::addColumn<bool>("share");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("audioMode");
    QTest::newRow("all") << true << true << true << false;
    QTest::newRow("no camera") << false << true << true << false;
    QTest::newRow("no share, no manage") << true << false << false << false;
    // All flags are on here, so whatever is hidden in this row is hidden by the audio-only mode
    // alone.
    QTest::newRow("audio-only mode") << true << true << true << true;
}

void TstInCallToolbar::buttonsByFeatureFlags()
{
    QFETCH(bool, camera);
    QFETCH(bool, share);
    QFETCH(bool, manage);
    QFETCH(bool, audioMode);
    // This is a reference into the login manager's own data, so the writes below take effect at
    // once without a setter.
    auto &f = lm()->m_userInfo.featureSupport;
    f.cameraEnabled = camera;
    f.screenShareEnabled = share;
    f.confManagementWeb = manage;
    m_bar->setAudioMode(audioMode);
    // Connected is delivered by hand after the flags and the mode are set, so the checks below see
    // both applied.
    QVERIFY(QMetaObject::invokeMethod(m_bar, "slotOnCallStatusChanged",
                                      Q_ARG(kx_app::models::enums::CallStatus, enums::Connected)));
    QCOMPARE(m_bar->cameraButton()->isVisible(), camera && !audioMode);
    QCOMPARE(m_bar->cameraArrowButton()->isVisible(), camera && !audioMode);
    QCOMPARE(m_bar->shareButton()->isVisible(), share && !audioMode);
    // The layout button depends on the mode alone, while camera, camera arrow and share need both
    // their flag and a mode with video. The manage button follows its flag even in audio-only
    // mode.
    QCOMPARE(m_bar->layoutButton()->isVisible(), !audioMode);
    // The cast makes the call go to QWidget::isVisible, whatever the button's own class declares
    // under that name.
    QCOMPARE(static_cast<QWidget *>(m_bar->manageButton())->isVisible(), manage);
    QVERIFY(m_bar->micButton()->isVisible());
    QVERIFY(m_bar->volumeButton()->isVisible());
    QVERIFY(m_bar->hangupButton()->isVisible());
    // Leaving audio-only mode follows the flags again.
    m_bar->setAudioMode(false);
    QCOMPARE(m_bar->cameraButton()->isVisible(), camera);
    // "Show PIP" only with the camera flag.
    m_bar->updateShowPicture(true);
    QCOMPARE(m_bar->showPictureItem(), camera);
}

void TstInCallToolbar::layoutButtonCycle()
{
    QSignalSpy spy(m_bar, &CLayoutToolbarDlg::sigChangeLayoutMode);
    m_bar->onLayoutModeChanged(LM::GALLERY_MODE);
    QVERIFY(m_bar->layoutButton()->shownImageStyle().contains("icon_gallery.svg"));
    QTest::mouseClick(m_bar->layoutButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // The click only asks for the next mode through the signal. From gallery that is the new
    // speaker mode, the step 0 -> 2 of the layout cycle.
    QCOMPARE(spy.at(0).at(0).value<LM>(), LM::NEW_SPEAKER_MODE);
    // The bar keeps its mode until the manager answers.
    QCOMPARE(m_bar->layoutMode(), LM::GALLERY_MODE);
    m_bar->onLayoutModeChanged(LM::NEW_SPEAKER_MODE);
    QVERIFY(m_bar->layoutButton()->shownImageStyle().contains("icon_speaker.svg"));
    m_bar->onLayoutModeChanged(LM::AUDIO_ONLY_MODE);
    // Audio-only mode has no picture of its own, so the button keeps the speaker picture from the
    // step before.
    QVERIFY(m_bar->layoutButton()->shownImageStyle().contains("icon_speaker.svg"));
    QTest::mouseClick(m_bar->layoutButton(), Qt::LeftButton);
    // Audio-only mode also has no next mode, so the click emits nothing and the count stays at 1.
    QCOMPARE(spy.count(), 1);
}

void TstInCallToolbar::hangupPrompts_data()
{
    QTest::addColumn<bool>("host");
    QTest::addColumn<int>("callType");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("participant") << false << 0 << QStringList{"Leave", "Cancel"};
    QTest::newRow("host") << true << 0 << QStringList{"Leave", "Terminate", "Cancel"};
    // A host in a two-party call gets the participant's choices: the call type overrides the host
    // role.
    QTest::newRow("host in p2p call") << true << 1 << QStringList{"Leave", "Cancel"};
}

void TstInCallToolbar::hangupPrompts()
{
    QFETCH(bool, host);
    QFETCH(int, callType);
    QFETCH(QStringList, buttons);
    // The role goes in through the engine, and the wait lets it reach the bar's side before the
    // click builds the confirmation.
    QCOMPARE(kxsim_inject("hosterInfo", host ? "host=true" : "host=false"), 0);
    QVERIFY(kxsim_wait_idle(5000));
    const int savedType = cc()->m_callType;
    // The call type is written straight into the shared controller, so it is saved first and put
    // back at the end of the row.
    cc()->m_callType = callType;
    QTest::mouseClick(m_bar->hangupButton(), Qt::LeftButton);
    kx_app::views::AlertDlg *alert = m_bar->hangupAlert();
    QVERIFY(alert);
    QStringList shown;
    // Buttons are looked up by object name in their fixed order. isHidden() tells an explicitly
    // hidden button apart from one that is merely not on screen yet.
    for (const char *name : {"m_button1", "m_button2", "m_button3"})
        if (auto *b = alert->findChild<QPushButton *>(name); b && !b->isHidden())
            shown << b->text();
    QCOMPARE(shown, buttons);
    // Cancel keeps the call and removes the confirmation.
    alert->findChild<QPushButton *>(buttons.size() == 3 ? "m_button3" : "m_button2")->click();
    // The bar is asked again here and the old alert pointer is not used, since the click may have
    // destroyed the dialog.
    QVERIFY(!m_bar->hangupAlert());
    QCOMPARE(cc()->m_callStatus, enums::Connected);
    cc()->m_callType = savedType;
    QCOMPARE(kxsim_inject("hosterInfo", "host=false"), 0);
    QVERIFY(kxsim_wait_idle(5000));
}

void TstInCallToolbar::terminateOnlyWhileStillHost()
{
    QCOMPARE(kxsim_inject("hosterInfo", "host=true"), 0);
    QVERIFY(kxsim_wait_idle(5000));
    QTest::mouseClick(m_bar->hangupButton(), Qt::LeftButton);
    QVERIFY(m_bar->hangupAlert());
    QCOMPARE(m_bar->hangupAlert()->findChild<QPushButton *>("m_button2")->text(), QStringLiteral("Terminate"));
    // Hosting passes to someone else while the confirmation is open.
    QCOMPARE(kxsim_inject("hosterInfo", "host=false"), 0);
    QVERIFY(kxsim_wait_idle(5000));
    // The journal keeps counting over the whole run, so both counts are taken just before the
    // click and compared as differences.
    const int terminates = journalCount("terminateConference");
    const int leaves = journalCount("leaveConference");
    // The button was built as "Terminate", but the role is checked again at the click: a former
    // host leaves and the conference goes on for the others.
    m_bar->hangupAlert()->findChild<QPushButton *>("m_button2")->click();
    QCOMPARE(journalCount("terminateConference"), terminates);
    QCOMPARE(journalCount("leaveConference"), leaves + 1);
    // The call has really ended here. The test waits for that before joining again, so that the
    // Connected check below cannot be met by the old call.
    QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::Ended, 10000);
    cc()->joinConf("1000001", "Demo User", QString(), 0, 1);
    QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::Connected, 10000);
    QVERIFY(kxsim_wait_idle(5000));
}

void TstInCallToolbar::hangupLeaves()
{
    QTest::mouseClick(m_bar->hangupButton(), Qt::LeftButton);
    QVERIFY(m_bar->hangupAlert());
    const int before = journalCount("leaveConference");
    m_bar->hangupAlert()->findChild<QPushButton *>("m_button1")->click();
    // The confirmation goes away at once, while the end of the call arrives later and needs the
    // timed wait below.
    QVERIFY(!m_bar->hangupAlert());
    QCOMPARE(journalCount("leaveConference"), before + 1);
    QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::Ended, 10000);
    // Back in a call for the tests that follow.
    cc()->joinConf("1000001", "Demo User", QString(), 0, 1);
    QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::Connected, 10000);
    QVERIFY(kxsim_wait_idle(5000));
}

void TstInCallToolbar::popupsAboveTheirButton()
{
    m_bar->micArrowButton()->click();
    auto *mic = m_bar->audioMenu();
    QVERIFY(mic);
    QVERIFY(mic->isVisible());
    // The menu's bottom edge lies 10 pixels above the arrow button. With the bar at y = 500, a
    // button at y = 8 in it and a menu 200 high, the top is 500 + 8 - 200 - 10 = 298. The bar has
    // no parent, so its geometry is in screen coordinates.
    QCOMPARE(mic->pos().y(), m_bar->geometry().y() + m_bar->micArrowButton()->geometry().y() - mic->height() - 10);
    QVERIFY(mic->pos().x() >= m_bar->geometry().x());
    // The prompt flag is off while a popup is open, and the check after closing shows that it
    // comes back on.
    QVERIFY(!m_bar->getShowPromptFlag());
    QVERIFY(m_bar->hasVisiblePopup());
    // A second click opens no second menu.
    m_bar->micArrowButton()->click();
    QCOMPARE(m_bar->audioMenu(), mic);
    QVERIFY(itemTexts(mic).contains("Audio Setting"));
    // Losing activation with the pointer outside closes and forgets it.
    QCursor::setPos(0, 0);
    QEvent deactivate(QEvent::WindowDeactivate);
    // sendEvent delivers before it returns, so the result can be checked on the next line without
    // an event loop.
    QApplication::sendEvent(mic, &deactivate);
    QVERIFY(!m_bar->audioMenu() || !m_bar->audioMenu()->isVisible());
    QVERIFY(m_bar->getShowPromptFlag());

    m_bar->cameraArrowButton()->click();
    QVERIFY(m_bar->cameraMenu());
    QCOMPARE(m_bar->cameraMenu()->pos(),
             m_bar->popupPosAbove(m_bar->cameraArrowButton(), m_bar->cameraMenu()->height()));
    QSignalSpy setting(m_bar, &CLayoutToolbarDlg::sigShowSetting);
    // Asking for the video settings sends false with the signal and also closes the menu it came
    // from.
    QVERIFY(QMetaObject::invokeMethod(m_bar, "slotShowVideoSetting"));
    QCOMPARE(setting.count(), 1);
    QCOMPARE(setting.at(0).at(0).toBool(), false);
    QVERIFY(!m_bar->cameraMenu());
}

void TstInCallToolbar::moreMenuOrderAndUnreadDot()
{
    auto &f = lm()->m_userInfo.featureSupport;
    // These two flags bring in "Audio Mode" and "Rename"; the calls that follow turn on "Show PIP"
    // and the chat item.
    f.switchingToAudioConference = true;
    f.sitenameIsChangeable = true;
    m_bar->updateMoreModeVisibility(true);
    QVERIFY(m_bar->moreButton()->isVisible());
    m_bar->updateShowPicture(true);
    QVERIFY(QMetaObject::invokeMethod(m_bar, "slot_setChatButtonVisible", Q_ARG(bool, true)));
    // The chat window is one shared instance. It is hidden so that the message below counts as
    // unread and not as read in an open chat.
    kx_app::views::CChatDlg::getInstance()->hide();
    QVERIFY(QMetaObject::invokeMethod(m_bar, "slot_unreadMessageInfo", Q_ARG(std::string, std::string()),
                                      Q_ARG(std::string, std::string("hi")), Q_ARG(int, 2)));
    QVERIFY(m_bar->moreButton()->unreadDotShown());
    QTest::mouseClick(m_bar->moreButton(), Qt::LeftButton);
    auto *menu = m_bar->moreMenu();
    QVERIFY(menu);
    // The whole list is compared, so order and completeness are both checked; the chat entry
    // carries the unread count 2. The parentheses around the list stop the macro from splitting it
    // at its commas.
    QCOMPARE(itemTexts(menu), (QStringList{"Show PIP", "Speech Request", "Audio Mode",
                                         kx_app::views::CMenuMoreWidget::chatItemText("Chat", 2), "Rename"}));
    QCOMPARE(menu->pos(), m_bar->popupPosAbove(m_bar->moreButton(), menu->height()));
    QSignalSpy rename(m_bar, &CLayoutToolbarDlg::sigChangeDisPlayName);
    QVERIFY(menu->changeDisplayNameItem());
    // One click does three things: it emits the signal, drops the menu and opens the name prompt.
    // The menu pointer must not be used after it.
    menu->changeDisplayNameItem()->click();
    QCOMPARE(rename.count(), 1);
    QVERIFY(!m_bar->moreMenu());
    // The bar opens the rename prompt with the current name.
    QVERIFY(m_bar->changeNameWidget());
    QVERIFY(m_bar->changeNameWidget()->isVisible());
    m_bar->changeNameWidget()->hide();
    // Without any wanted item the More button hides.
    f.switchingToAudioConference = false;
    f.sitenameIsChangeable = false;
    m_bar->updateMoreModeVisibility(false);
    QVERIFY(!m_bar->moreButton()->isVisible());
}

void TstInCallToolbar::volumePopupMapping()
{
    kx::engine::KXVolume v;
    v.volume = 1.5f;
    v.mute = 0;
    // The level is set in the engine before the popup opens, because the popup reads it from
    // there: 1.5 must appear as slider position 50.
    kx_app::models::CKXSdkManager::m_pInstance->setVolume(kx::engine::KX_DEVICE_SPEAKER, v);
    // This is counted after the setup call above, so that write is not taken for one made by the
    // popup. Moving the slider to its first value must not be sent back to the engine as a change.
    const int setsBefore = journalCount("setVolume");
    QTest::mouseClick(m_bar->volumeButton(), Qt::LeftButton);
    auto *popup = m_bar->volumePopup();
    QVERIFY(popup);
    QCOMPARE(popup->slider()->value(), 50);
    // Opening writes nothing.
    QCOMPARE(journalCount("setVolume"), setsBefore);
    QVERIFY(!m_bar->volumeButton()->isChecked());
    QCOMPARE(popup->pos(), m_bar->popupPosAbove(m_bar->volumeButton(), popup->height()));
}

void TstInCallToolbar::deviceMenuFollowsHotPlug()
{
    m_bar->micArrowButton()->click();
    QVERIFY(m_bar->audioMenu());
    // Checking first that the headset is missing gives the later match a meaning. Joining the
    // texts with a bar lets one search cover all items, even if a menu entry adds text around the
    // device name.
    QVERIFY(!itemTexts(m_bar->audioMenu()).join('|').contains("USB Headset"));
    QCOMPARE(kxsim_inject("deviceAdded", "type=0;name=USB Headset"), 0);
    // audioMenu() is asked again on every try, with a null check, since the menu may be rebuilt
    // when the device list changes. A pointer kept from before could be stale.
    QTRY_VERIFY_WITH_TIMEOUT(m_bar->audioMenu() && itemTexts(m_bar->audioMenu()).join('|').contains("USB Headset"),
                             5000);
    QCOMPARE(kxsim_inject("deviceRemoved", "type=0;name=USB Headset"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_bar->audioMenu() && !itemTexts(m_bar->audioMenu()).join('|').contains("USB Headset"),
                             5000);
}

void TstInCallToolbar::callEndResets()
{
    QVERIFY(QMetaObject::invokeMethod(m_bar, "slot_setChatButtonVisible", Q_ARG(bool, true)));
    // Audio mode, the chat item and the open confirmation are set up first, so that the reset has
    // something to undo.
    m_bar->setAudioMode(true);
    QTest::mouseClick(m_bar->hangupButton(), Qt::LeftButton);
    QVERIFY(m_bar->hangupAlert());
    // Hold and transfer change nothing.
    for (enums::CallStatus s : {enums::OnHold, enums::Transferring})
        QVERIFY(QMetaObject::invokeMethod(m_bar, "slotOnCallStatusChanged",
                                          Q_ARG(kx_app::models::enums::CallStatus, s)));
    QVERIFY(m_bar->hangupAlert());
    // Both states belong to a call that goes on, so the open confirmation and the audio mode must
    // survive them.
    QVERIFY(m_bar->isAudioMode());
    // Ended is handed to the bar's slot alone. The engine's call is not ended by this, so no new
    // join follows.
    QVERIFY(QMetaObject::invokeMethod(m_bar, "slotOnCallStatusChanged",
                                      Q_ARG(kx_app::models::enums::CallStatus, enums::Ended)));
    QVERIFY(!m_bar->hangupAlert());
    QVERIFY(!m_bar->chatItem());
    QCOMPARE(m_bar->unreadMessageCount(), 0);
    QVERIFY(!m_bar->isAudioMode());
    QVERIFY(!m_bar->inviteButton()->isVisible());
}

void TstInCallToolbar::shareOpensChooserAndRelaysTheScreen()
{
    QSignalSpy relayed(m_bar, &CLayoutToolbarDlg::sigSelectedScreen4LocalContent);
    QTest::mouseClick(m_bar->shareButton(), Qt::LeftButton);
    // The QPointer turns null if the chooser is destroyed, so the comparison after the second
    // click cannot match a dead address.
    QPointer<kx_app::views::CSelectShareContent> chooser = m_bar->shareChooser();
    QVERIFY(chooser);
    QVERIFY(chooser->isVisible());
    // Window modality blocks the chooser's parent windows and leaves unrelated windows usable.
    QCOMPARE(chooser->windowModality(), Qt::WindowModal);
    // Both check boxes start cleared.
    QVERIFY(!chooser->shareSoundBox()->isChecked());
    QVERIFY(!chooser->highFpsBox()->isChecked());
    // A second click shows the same chooser.
    QTest::mouseClick(m_bar->shareButton(), Qt::LeftButton);
    QCOMPARE(m_bar->shareChooser(), chooser.data());
    // Emitting the chooser's signal stands in for picking a screen. The bar must pass the index on
    // once and unchanged.
    emit chooser->sigSelectedScreen4LocalContent(1);
    QCOMPARE(relayed.count(), 1);
    QCOMPARE(relayed.at(0).at(0).toInt(), 1);
    // The call's end closes it.
    QVERIFY(QMetaObject::invokeMethod(m_bar, "slotOnCallStatusChanged",
                                      Q_ARG(kx_app::models::enums::CallStatus, enums::Ended)));
    QVERIFY(!m_bar->shareChooser());
}

void TstInCallToolbar::sendingLaysTheOverlayOver()
{
    auto *call = kx_app::models::CCallController::getInstance();
    auto *sharing = m_bar->localScreenSharing();
    QVERIFY(sharing);
    QVERIFY(m_bar->runsManagerWindows());
    // The bar's own signal is the input here: its sharing object listens to it and remembers the
    // screen before any sending starts.
    emit m_bar->sigSelectedScreen4LocalContent(0);
    QCOMPARE(sharing->selectedScreen(), 0);
    // Status 3 makes the sharing object lay the overlay and its board over the chosen screen.
    call->setContentStreamStatus(3, std::string(), 0);
    QPointer<kx_app::views::CbackgroundWidget> overlay = sharing->overlay();
    QVERIFY(overlay);
    QVERIFY(overlay->isVisible());
    QVERIFY(sharing->board() && sharing->board()->isVisible());
    // Status 3 again keeps the same overlay.
    call->setContentStreamStatus(3, std::string(), 0);
    QCOMPARE(sharing->overlay(), overlay.data());
    // The overlay's own stop ends the sending and takes it down.
    const int stopsBefore = journalCount("stopContent");
    emit overlay->sigClose();
    QVERIFY(!sharing->overlay());
    QCOMPARE(call->getContentStreamStatus(), 0);
    // A stop reaches the engine only while the call is connected. The expected increase is
    // therefore worked out from the current status, and the test holds with or without a running
    // call.
    QCOMPARE(journalCount("stopContent"), stopsBefore + (call->getCallStatus() == enums::Connected ? 1 : 0));
    // The sharing object forgets the overlay at once, but the widget itself goes later, from the
    // event loop that this retrying check keeps running.
    QTRY_VERIFY(overlay.isNull());
    // A bar whose layout manager lays the overlay over itself leaves it alone.
    m_bar->setRunsManagerWindows(false);
    call->setContentStreamStatus(3, std::string(), 0);
    QVERIFY(!sharing->overlay());
    // The controller outlives the bar, so the status goes back to 0; left at 3 it would carry over
    // into the next test.
    call->setContentStreamStatus(0, std::string(), 0);
    m_bar->setRunsManagerWindows(true);
}

void TstInCallToolbar::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TstInCallToolbar::screenshots()
{
    QFETCH(double, scale);
    // Comparing doubles exactly works here because both scales come unchanged from the table.
    const QString suffix = scale == 1.0 ? "scale-1" : "scale-1.5";
    auto &f = lm()->m_userInfo.featureSupport;
    f.switchingToAudioConference = true;
    m_bar->applyScale(scale);
    // The cast drops the fraction: at 1.5 the width is 1849.5 and becomes 1849, and the height is
    // 96.
    m_bar->resize(int(1233 * scale), int(64 * scale));
    m_bar->updateMoreModeVisibility(false);
    QVERIFY(QMetaObject::invokeMethod(m_bar, "slotOnParticipant", Q_ARG(int, 4)));
    QVERIFY(QMetaObject::invokeMethod(m_bar, "slotOnParticipantHold", Q_ARG(int, 1)));
    // The chat is hidden and the unread count set directly, so the dot is in the picture without a
    // message from the engine.
    kx_app::views::CChatDlg::getInstance()->hide();
    m_bar->moreButton()->setUnreadCount(1);
    // A short run of the event loop lets pending layout and paint events finish before the picture
    // is taken.
    QTest::qWait(20);
    QVERIFY(!vymtest::saveScreenshot(m_bar, "incall-toolbar-" + suffix).isEmpty());
    QTest::mouseClick(m_bar->moreButton(), Qt::LeftButton);
    QVERIFY(m_bar->moreMenu());
    // The helpers return an empty string when nothing was saved, so these checks test that a
    // picture exists, not what it looks like.
    QVERIFY(!saveComposite(m_bar->moreMenu(), {}, "incall-toolbar-more-menu-" + suffix).isEmpty());
    QTest::mouseClick(m_bar->hangupButton(), Qt::LeftButton);
    QVERIFY(m_bar->hangupAlert());
    QVERIFY(!vymtest::saveScreenshot(m_bar->hangupAlert(), "incall-hangup-confirm-" + suffix).isEmpty());
}

QTEST_MAIN(TstInCallToolbar)
#include "tst_incall_toolbar.moc"
