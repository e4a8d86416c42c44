// The volume popup and the toolbar menus against the simulated engine. Run
// twice: with virtual backgrounds enabled and, as tst_panels_popups_nobg, without.
#include "meetingfortests.h"
#include "panelsfixture.h"

#include "custom_controls/clickedlabel.h"
#include "views/panels/menus/menuaudiowidget.h"
#include "views/panels/menus/menumorewidget.h"
#include "views/panels/menus/menuvideowidget.h"
#include "views/panels/popups/controlvolumewidget.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

using namespace kx_app::views;
using panelstest::CKXSdkManager;

namespace {

// Exercises the volume popup and the toolbar menus together with a simulated engine that is
// started once and shared by all test slots. A test brings the engine to a known state, waits
// until it is idle, clears the journal, operates a widget and then reads from the journal which
// calls reached the engine. Volume, devices and video state outlive a slot, so a test either sets
// what it needs or puts back what it changed. Popups created with new are held in a QPointer,
// which turns null when closing has deleted them.
kx::engine::KXVolume speaker()
{
    return CKXSdkManager::m_pInstance->getVolume(kx::engine::KX_DEVICE_SPEAKER);
}

// The volume is in the engine's range of 0.0 to 3.0, not in percent. Callers clear the journal
// afterwards, so that this write is not counted as one made by the popup.
void setSpeaker(bool mute, float volume)
{
    kx::engine::KXVolume v;
    v.mute = mute ? 1 : 0;
    v.volume = volume;
    CKXSdkManager::m_pInstance->setVolume(kx::engine::KX_DEVICE_SPEAKER, v);
}

// Lists the button texts with a star after the checked ones. An exact match on a plain name
// therefore finds only an unchecked entry, while filtering for the star counts the checked ones.
QStringList boxTexts(QButtonGroup *g)
{
    QStringList out;
    for (QAbstractButton *b : g->buttons())
        out << b->text() + (b->isChecked() ? "*" : "");
    return out;
}

} // namespace

// QtTest runs the slots in the order of their declaration. volumeOfFreshEngine has to stay ahead
// of the other volume tests, because it expects the level the engine starts with and they
// overwrite it.
class TstPanelsPopups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void volumeOfFreshEngine();
    void volumeMapping_data();
    void volumeMapping();
    void volumeOpeningWritesNothing();
    void volumeSliderAndMute();
    void moreMenuItems();
    void moreMenuSignals();
    void audioMenu();
    void audioMenuWithoutDevices();
    void videoMenu();
    void screenshots_data();
    void screenshots();

private:
    // Set in initTestCase, then read by videoMenu for the expected button and by screenshots for
    // the picture names.
    bool m_background = true;
};

void TstPanelsPopups::initTestCase()
{
    // The name of the running program selects the variant: with the ending _nobg the key for
    // virtual backgrounds is left out of the configuration. This has to be settled before the
    // stores are created from it.
    m_background = !QCoreApplication::applicationFilePath().endsWith("_nobg");
    panelstest::initStores(m_background ? "[Config]\nEnableVirtualBackground=True\n" : "[Config]\n");
    QVERIFY(panelstest::startEngine(true));
    // The engine's default devices as the system names them.
    QCOMPARE(kxsim_inject("deviceAdded", "type=0;name=System Default Microphone"), 0);
    QCOMPARE(kxsim_inject("deviceAdded", "type=1;name=System Default Speaker"), 0);
    QCOMPARE(kxsim_inject("deviceAdded", "type=2;name=USB Camera"), 0);
    // The added devices must have been taken in before a menu lists them.
    QVERIFY(enginetest::waitIdle());
}

void TstPanelsPopups::cleanupTestCase()
{
    enginetest::stopEngine();
}

// The engine starts at 80 % of its 0.0-3.0 range: the popup opens at 80, and a
// step of the slider writes the mapped value the engine then keeps.
void TstPanelsPopups::volumeOfFreshEngine()
{
    // 80 percent of 3.0 is 2.4. Floats are compared with a tolerance, as 2.4 and 2.43 have no
    // exact binary form.
    const kx::engine::KXVolume start = speaker();
    QVERIFY2(qAbs(start.volume - 2.4f) < 0.001f, qPrintable(QString::number(double(start.volume))));
    QPointer<CControlVolumeWidget> w = new CControlVolumeWidget(1.0, vymtest::meetingModel());
    w->initVolume(start.mute != 0, start.volume);
    QCOMPARE(w->slider()->value(), 80);
    QCOMPARE(w->valueLabel()->text(), QStringLiteral("80"));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Cleared after opening, so that the single write expected below can only come from the key
    // press.
    kxsim_journal_clear();
    w->slider()->setFocus();
    // One key step raises the slider from 80 to 81, which is written as 81 * 3 / 100 = 2.43.
    QTest::keyClick(w->slider(), Qt::Key_Right);
    QCOMPARE(w->slider()->value(), 81);
    const QStringList writes = enginetest::journalOf("setVolume");
    QCOMPARE(writes.size(), 1);
    QVERIFY2(writes.first().contains("volume=2.43"), qPrintable(writes.first()));
    QVERIFY(enginetest::waitIdle());
    QVERIFY(qAbs(speaker().volume - 2.43f) < 0.001f);
    w->close();
    // Deletion on close is deferred to the event loop, so the pointer does not turn null at once
    // and has to be awaited.
    QTRY_VERIFY(w.isNull());

    // Reopened, the popup shows what the engine now holds.
    CControlVolumeWidget again(1.0, vymtest::meetingModel());
    const kx::engine::KXVolume now = speaker();
    again.initVolume(now.mute != 0, now.volume);
    QCOMPARE(again.slider()->value(), 81);
}

// The popup value is the engine value / 3 * 100, rounded: 1.11 gives 37, and 0.375 gives 12.5,
// which becomes 13.
void TstPanelsPopups::volumeMapping_data()
{
    QTest::addColumn<float>("engine");
    QTest::addColumn<int>("popup");
    QTest::newRow("1.5") << 1.5f << 50;
    QTest::newRow("3.0") << 3.0f << 100;
    QTest::newRow("0.0") << 0.0f << 0;
    QTest::newRow("1.11") << 1.11f << 37;
    QTest::newRow("half rounds up") << 0.375f << 13;
}

void TstPanelsPopups::volumeMapping()
{
    QFETCH(float, engine);
    QFETCH(int, popup);
    // The static conversion and the opened popup are checked against the same row, so slider,
    // number label and conversion cannot drift apart.
    QCOMPARE(CControlVolumeWidget::toPopupValue(engine), popup);
    CControlVolumeWidget w(1.0, vymtest::meetingModel());
    w.initVolume(false, engine);
    QCOMPARE(w.slider()->value(), popup);
    QCOMPARE(w.valueLabel()->text(), QString::number(popup));
    QVERIFY(!w.muteButton()->isChecked());
}

// Setting the slider to its first value is also a value change. If that were passed on, merely
// opening the popup would write to the engine; the journal is cleared before construction so that
// such a write would show.
void TstPanelsPopups::volumeOpeningWritesNothing()
{
    setSpeaker(true, 1.5f);
    QVERIFY(enginetest::waitIdle());
    kxsim_journal_clear();
    QPointer<CControlVolumeWidget> w = new CControlVolumeWidget(1.5, vymtest::meetingModel());
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
    // The popup measures 352 x 56 at scale 1, so 1.5 gives 528 x 84.
    QCOMPARE(w->size(), QSize(528, 84));
    const kx::engine::KXVolume v = speaker();
    w->initVolume(v.mute != 0, v.volume);
    QCOMPARE(w->slider()->value(), 50);
    // A checked mute button means muted.
    QVERIFY(w->muteButton()->isChecked());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(enginetest::journalOf("setVolume").isEmpty());
    w->close();
    QTRY_VERIFY(w.isNull());
}

// One popup is taken through a series of changes, starting muted at 0.3, which is 10 on the
// slider. Each part continues from the slider value and mute flag left by the part before, so
// their order matters.
void TstPanelsPopups::volumeSliderAndMute()
{
    setSpeaker(true, 0.3f);
    QVERIFY(enginetest::waitIdle());
    CControlVolumeWidget w(1.0, vymtest::meetingModel());
    w.initVolume(true, 0.3f);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    kxsim_journal_clear();

    // Slider value 37 writes 1.11 and keeps the engine's mute flag.
    w.slider()->setValue(37);
    QCOMPARE(w.valueLabel()->text(), QStringLiteral("37"));
    QStringList writes = enginetest::journalOf("setVolume");
    QCOMPARE(writes.size(), 1);
    QVERIFY2(writes.first().contains("mute=1") && writes.first().contains("volume=1.11"), qPrintable(writes.first()));
    // One write per changed value.
    w.slider()->setValue(38);
    w.slider()->setValue(38);
    // The journal still holds the write for 37. Setting 38 twice adds just one, because the second
    // call changes nothing.
    QCOMPARE(enginetest::journalOf("setVolume").size(), 2);

    // A press on the groove jumps there at once: the middle of an even width is 50.
    w.slider()->setFixedWidth(200);
    kxsim_journal_clear();
    // By default a slider may move by a page when its groove is pressed; here x = 100 of 200 must
    // give 50 straight away. The value is checked before the release, so the press alone has to do
    // it.
    QTest::mousePress(w.slider(), Qt::LeftButton, Qt::NoModifier, QPoint(100, w.slider()->height() / 2));
    QCOMPARE(w.slider()->value(), 50);
    QTest::mouseRelease(w.slider(), Qt::LeftButton, Qt::NoModifier, QPoint(100, w.slider()->height() / 2));
    writes = enginetest::journalOf("setVolume");
    QVERIFY(!writes.isEmpty());
    QVERIFY2(writes.first().contains("volume=1.5"), qPrintable(writes.first()));

    // Mute: the flag changes, the volume stays.
    QVERIFY(enginetest::waitIdle());
    kxsim_journal_clear();
    w.muteButton()->click();
    QVERIFY(!w.muteButton()->isChecked());
    writes = enginetest::journalOf("setVolume");
    QCOMPARE(writes.size(), 1);
    QVERIFY2(writes.first().contains("mute=0") && writes.first().contains("volume=1.5"), qPrintable(writes.first()));
    w.muteButton()->click();
    // The journal was not cleared between the two clicks, so the last entry is the one that mutes
    // again.
    QVERIFY(enginetest::journalOf("setVolume").last().contains("mute=1"));
}

// setMenuItems rebuilds the menu from seven flags. An item whose flag is off does not exist and
// its accessor returns null, so the accessors have to be called again after each rebuild.
void TstPanelsPopups::moreMenuItems()
{
    CMenuMoreWidget menu(1.0, vymtest::meetingModel());
    QVERIFY(menu.testAttribute(Qt::WA_DeleteOnClose));
    // The video state decides the text of the audio mode item: Audio Mode while video is active,
    // Switch to video when it is not. It is read during the rebuild and so has to be set first.
    CKXSdkManager::m_pInstance->setVideoActive(1);
    menu.setMenuItems(true, true, true, true, true, true, true);
    QCOMPARE(menu.showPicItem()->text(), QStringLiteral("Show PIP"));
    QCOMPARE(menu.requestSpeakItem()->text(), QStringLiteral("Speech Request"));
    QCOMPARE(menu.audioModeItem()->text(), QStringLiteral("Audio Mode"));
    QCOMPARE(menu.subConfItem()->text(), QStringLiteral("Grouping"));
    QCOMPARE(menu.changeDisplayNameItem()->text(), QStringLiteral("Rename"));
    QCOMPARE(menu.voteItem()->text(), QStringLiteral("Vote"));
    QCOMPARE(menu.messageItem()->text(), CMenuMoreWidget::chatItemText("Chat", 0));
    QVERIFY(!menu.messageItem()->text().contains("("));
    QCOMPARE(menu.minimumWidth(), 130);
    // The menu has not been shown, so its layout may not have run yet. The 32 pixels may then be
    // found only in the maximum height.
    QCOMPARE(menu.showPicItem()->height() == 32 || menu.showPicItem()->maximumHeight() == 32, true);

    // The unread count reaches the chat item at the next rebuild, in orange.
    menu.setUnreadMessageCount(3);
    CKXSdkManager::m_pInstance->setVideoActive(0);
    // With only the third and fourth flags on, the audio mode and chat items remain.
    menu.setMenuItems(false, false, true, true, false, false, false);
    QVERIFY(!menu.showPicItem());
    QVERIFY(!menu.voteItem());
    QCOMPARE(menu.audioModeItem()->text(), QStringLiteral("Switch to video"));
    QCOMPARE(menu.messageItem()->text(),
             QStringLiteral("<html><head/><body><p>Chat<span style=\"color:#fc7822; \"> (3)</span></p></body></html>"));
    // Leaves video active again for the slots that follow, which use the same engine.
    CKXSdkManager::m_pInstance->setVideoActive(1);
    menu.setMenuItems(false, false, false, false, false, false, false);
    QVERIFY(!menu.messageItem() && !menu.audioModeItem());
}

// Clicks the items one after another and expects each to send its own signal once and to hide the
// menu. The menu lives on the stack but has the delete-on-close attribute, so it may be hidden
// here but must not be closed.
void TstPanelsPopups::moreMenuSignals()
{
    CMenuMoreWidget menu(1.0, vymtest::meetingModel());
    menu.setMenuItems(true, true, true, true, true, true, true);
    menu.show();
    // Pairs an item's click with the spy for its signal; the name is printed when a check fails.
    struct Item
    {
        const char *name;
        std::function<void()> click;
        QSignalSpy *spy;
    };
    QSignalSpy pic(&menu, &CMenuMoreWidget::signal_clicked_showPic);
    QSignalSpy audio(&menu, &CMenuMoreWidget::signal_clicked_showAudioMode);
    QSignalSpy msg(&menu, &CMenuMoreWidget::signal_clicked_showMessage);
    QSignalSpy sub(&menu, &CMenuMoreWidget::signal_clicked_showSubConf);
    QSignalSpy speak(&menu, &CMenuMoreWidget::signal_clicked_requestSpeak);
    QSignalSpy rename(&menu, &CMenuMoreWidget::signal_clicked_changeDisplayName);
    QSignalSpy vote(&menu, &CMenuMoreWidget::signal_clicked_showVote);
    // The chat item is a label and not a button, so it needs a real mouse click where the others
    // can use click().
    const std::vector<Item> items = {
        {"pic", [&] { menu.showPicItem()->click(); }, &pic},
        {"audio", [&] { menu.audioModeItem()->click(); }, &audio},
        {"chat", [&] { QTest::mouseClick(menu.messageItem(), Qt::LeftButton); }, &msg},
        {"grouping", [&] { menu.subConfItem()->click(); }, &sub},
        {"rename", [&] { menu.changeDisplayNameItem()->click(); }, &rename},
        {"vote", [&] { menu.voteItem()->click(); }, &vote},
    };
    for (const Item &i : items) {
        // The previous click hid the menu. Without showing it again, the check that this click
        // hides it would prove nothing.
        menu.show();
        i.click();
        QVERIFY2(i.spy->count() == 1, i.name);
        QVERIFY2(!menu.isVisible(), i.name);
    }
    // The speech request asks the engine first and reports queued.
    menu.show();
    kxsim_journal_clear();
    menu.requestSpeakItem()->click();
    QCOMPARE(enginetest::journalOf("requestRemoteUnmute").size(), 1);
    const QString unmute = enginetest::journalOf("requestRemoteUnmute").first();
    QVERIFY2(unmute.contains("enable=1") || unmute.contains("enable=true"), qPrintable(unmute));
    QVERIFY(!menu.isVisible());
    // Directly after the click the engine call is in the journal and the menu is gone, but the
    // signal is still waiting in the event loop. A signal sent at once would fail here.
    QCOMPARE(speak.count(), 0);
    QTRY_COMPARE(speak.count(), 1);
}

void TstPanelsPopups::audioMenu()
{
    QPointer<menuAudioWidget> menu = new menuAudioWidget(1.0, vymtest::meetingModel());
    menu->refreshDevices();
    QStringList mics = boxTexts(menu->micGroup());
    QStringList speakers = boxTexts(menu->speakerGroup());
    QVERIFY2(mics.contains("System Default"), qPrintable(mics.join(",")));
    // The menu shortens the system's default device names to System Default, which is also what
    // the speaker list must show.
    QVERIFY(!mics.join(",").contains("System Default Microphone"));
    QVERIFY2(speakers.contains("System Default"), qPrintable(speakers.join(",")));
    QCOMPARE(mics.filter("*").size(), 1);
    QCOMPARE(speakers.filter("*").size(), 1);
    QVERIFY(!menu->line()->isHidden());
    QCOMPARE(menu->settingsButton()->text(), QStringLiteral("Audio Setting"));

    // The current microphone: nothing goes to the engine.
    QAbstractButton *current = nullptr;
    QAbstractButton *other = nullptr;
    for (QAbstractButton *b : menu->micGroup()->buttons())
        (b->isChecked() ? current : other) = b;
    QVERIFY(current && other);
    menu->show();
    kxsim_journal_clear();
    current->click();
    QVERIFY(enginetest::journalOf("setDevice").isEmpty());
    other->click();
    const QStringList set = enginetest::journalOf("setDevice");
    QCOMPARE(set.size(), 1);
    // The button ids in the group are the engine's device ids, so the id in the journal shows that
    // the right device was chosen.
    QVERIFY2(set.first().contains("type=mic") && set.first().contains(QString("id=%1").arg(menu->micGroup()->id(other))),
             qPrintable(set.first()));
    QVERIFY(menu->isVisible());  // a choice leaves the menu open
    other->click();
    QCOMPARE(enginetest::journalOf("setDevice").size(), 1);  // now the current one

    QSignalSpy sets(menu, &menuAudioWidget::sigShowAudioSetting);
    // The settings button hides the menu, unlike choosing a device. Closing is a separate step,
    // and that is what deletes the object.
    menu->settingsButton()->click();
    QCOMPARE(sets.count(), 1);
    QVERIFY(!menu->isVisible());
    menu->close();
    QTRY_VERIFY(menu.isNull());
}

// Takes away one kind of device at a time and puts it back before the next, so that each menu
// lacks just one kind and later slots find the devices again by name.
void TstPanelsPopups::audioMenuWithoutDevices()
{
    // Unplugs every device of a type and gives back how to plug them in again.
    auto unplug = [](kx::engine::KX_DEVICE_TYPE type) {
        QStringList names;
        for (const kx::engine::KXDevice &d : CKXSdkManager::m_pInstance->getDevices(type)) {
            names << QString::fromStdString(d.name);
            const QByteArray args = "type=" + QByteArray::number(int(type)) + ";id=" + QByteArray::number(d.id);
            kxsim_inject("deviceRemoved", args.constData());
        }
        return names;
    };
    // Returns whether the engine came to rest, so that the caller can check the whole step at
    // once.
    auto replug = [](kx::engine::KX_DEVICE_TYPE type, const QStringList &names) {
        for (const QString &n : names) {
            const QByteArray args = "type=" + QByteArray::number(int(type)) + ";name=" + n.toUtf8();
            kxsim_inject("deviceAdded", args.constData());
        }
        return enginetest::waitIdle();
    };
    // No microphones: only the speakers, the line and the settings link.
    QStringList gone = unplug(kx::engine::KX_DEVICE_MIC);
    QVERIFY(enginetest::waitIdle());
    {
        menuAudioWidget menu(1.0, vymtest::meetingModel());
        menu.refreshDevices();
        QVERIFY(menu.micGroup()->buttons().isEmpty());
        QVERIFY(!menu.speakerGroup()->buttons().isEmpty());
        // The menu is not shown, so isHidden() is used: it tells whether the line itself was
        // hidden.
        QVERIFY(!menu.line()->isHidden());
    }
    QVERIFY(replug(kx::engine::KX_DEVICE_MIC, gone));
    // No speakers: no line either.
    gone = unplug(kx::engine::KX_DEVICE_SPEAKER);
    QVERIFY(enginetest::waitIdle());
    {
        menuAudioWidget menu(1.0, vymtest::meetingModel());
        menu.refreshDevices();
        QVERIFY(!menu.micGroup()->buttons().isEmpty());
        QVERIFY(menu.speakerGroup()->buttons().isEmpty());
        QVERIFY(menu.line()->isHidden());
    }
    QVERIFY(replug(kx::engine::KX_DEVICE_SPEAKER, gone));
}

// Without virtual backgrounds the button is not created at all, so its accessor returns null and
// the click on it is made only in the other variant.
void TstPanelsPopups::videoMenu()
{
    menuVideoWidget menu(1.0, vymtest::meetingModel());
    menu.refreshDevices();
    const QStringList cams = boxTexts(menu.cameraGroup());
    // Matching the name without a star shows that the added camera is not the current one. This
    // guarantees an unchecked button for the last part of the test, which needs one to get a
    // journal entry.
    QVERIFY2(cams.contains("USB Camera"), qPrintable(cams.join(",")));
    QCOMPARE(menu.settingsButton()->text(), QStringLiteral("Video Setting"));
    QCOMPARE(menu.backgroundButton() != nullptr, m_background);
    QSignalSpy video(&menu, &menuVideoWidget::sigShowVideoSetting);
    QSignalSpy bg(&menu, &menuVideoWidget::sigShowBackgroundSetting);
    menu.show();
    menu.settingsButton()->click();
    QCOMPARE(video.count(), 1);
    QVERIFY(!menu.isVisible());
    if (m_background) {
        QCOMPARE(menu.backgroundButton()->text(), QStringLiteral("Background"));
        menu.show();
        menu.backgroundButton()->click();
        QCOMPARE(bg.count(), 1);
    }
    kxsim_journal_clear();
    for (QAbstractButton *b : menu.cameraGroup()->buttons())
        if (!b->isChecked()) {
            b->click();
            // One choice is enough, and the click changes which button is checked, so the loop
            // ends here.
            break;
        }
    QVERIFY(enginetest::journalOf("setDevice").first().contains("type=camera"));
}

void TstPanelsPopups::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TstPanelsPopups::screenshots()
{
    QFETCH(double, scale);
    const QString suffix = m_background ? QString() : QStringLiteral("_nobg");
    // Shows the popup, fits it to its content and saves a picture named after popup, variant and
    // scale. A failed check inside the lambda leaves only the lambda: the failure is recorded and
    // the remaining pictures are still taken.
    auto shoot = [&](QWidget *w, const QString &name) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->adjustSize();
        QVERIFY(!vymtest::saveScreenshot(w, panelstest::shotName(name + suffix, scale)).isEmpty());
    };
    {
        CControlVolumeWidget w(scale, vymtest::meetingModel());
        // Fixed values make the picture independent of the volume that earlier slots left in the
        // engine; 1.5 shows as 50.
        w.initVolume(false, 1.5f);
        shoot(&w, "panels_volume");
    }
    {
        CMenuMoreWidget w(scale, vymtest::meetingModel());
        // The count has to be set before the items are built, since the chat item takes it up only
        // during a rebuild.
        w.setUnreadMessageCount(3);
        w.setMenuItems(true, true, true, true, true, true, true);
        shoot(&w, "panels_menu_more");
    }
    {
        menuAudioWidget w(scale, vymtest::meetingModel());
        w.refreshDevices();
        shoot(&w, "panels_menu_audio");
    }
    {
        menuVideoWidget w(scale, vymtest::meetingModel());
        w.refreshDevices();
        shoot(&w, "panels_menu_video");
    }
}

QTEST_MAIN(TstPanelsPopups)
#include "tst_panels_popups.moc"
