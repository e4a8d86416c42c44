// The settings window against the simulated engine: navigation, the preview and
// meter lifecycle, every page's options reaching config.ini or the engine, the
// background grid, site-name signals, the proxy switch, and screenshots of every
// page at scale 1 and 1.5 with the live preview.
#include <QtTest>

#include "../../engine/enginefixture.h"
#include "../../widgets/alerthelpers.h"
#include "app/networkproxymanager.h"
#include "proxytestservers.h"
#include "app/linguist.h"
#include "custom_controls/imageshowwidget.h"
#include "custom_controls/thumbnailcache.h"
#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "views/common/comboboxignorescroll.h"
#include "views/login/logindlg.h"
#include "views/main/maindlgmanager.h"
#include "processcoordinator.h"
#include "views/settings/containersettingsformwidget.h"
#include "views/settings/model/proxysettings.h"
#include "views/settings/model/sitenamesettings.h"
#include "views/settings/pages/audiosettingspage.h"
#include "views/settings/pages/backgroundsettingspage.h"
#include "views/settings/pages/generalsettingspage.h"
#include "views/settings/pages/proxysettingspage.h"
#include "views/settings/pages/sitenamesettingspage.h"
#include "views/settings/pages/videosettingspage.h"
#include "views/settings/settingsform.h"
#include "views/settings/widgets/previewwidget.h"
#include "views/settings/widgets/progressbaraudio.h"
#include "views/video/videoframestore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QToolButton>

using namespace kx_app::views;
using kx_app::custom_controls::CImageShowWidget;
using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CKXSdkManager;
using enginetest::journalOf;

namespace {

CKXSdkManager *adapter() { return CKXSdkManager::m_pInstance; }

QString appFolder() { return vymtest::testRoot() + "/settings-app"; }

// The container on a screen of a chosen size: 1600 x 900 gives scale 1, 2400 x 1350 gives 1.5.
class ScaledContainer : public CContainerSettingsFormWidget
{
public:
    explicit ScaledContainer(double scale)
        : CContainerSettingsFormWidget(nullptr, kx_app::models::CCallController::getInstance(),
                                       kx_app::models::CLoginManager::getInstance(), CKXSdkManager::m_pInstance), m_avail(0, 0, int(1600 * scale), int(900 * scale))
    {
    }

protected:
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    QRect m_avail;
};

// The video page shown with the engine's own preview stopped, so that only the
// frames a case delivers reach the preview.
bool showVideoPageQuiet(CContainerSettingsFormWidget &container)
{
    container.setCurrentPage(CSettingsForm::Video);
    container.show();
    if (!QTest::qWaitForWindowExposed(&container))
        return false;
    adapter()->enablePreview(false);
    if (!enginetest::waitIdle())
        return false;
    QTest::qWait(100);
    return true;
}

// A local BGRA32 frame of the given size over pixels the caller keeps.
kx::engine::KXFrame bgraFrame(QByteArray &pixels, int width, int height)
{
    kx::engine::KXFrame frame;
    frame.pix_fmt = kx::engine::KX_PIX_FMT_BGRA32;
    frame.size.width = width;
    frame.size.height = height;
    frame.data = reinterpret_cast<unsigned char *>(pixels.data());
    frame.data_size = pixels.size();
    return frame;
}

// Read from the file itself each time: QSettings keeps parsed files in a
// process-wide cache that a rewrite of the same size within the same
// timestamp does not invalidate.
QString configValue(const QString &section, const QString &key)
{
    QFile file(CUserConfigUtils::getConfigFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString current;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString l = line.trimmed();
        if (l.startsWith('[') && l.endsWith(']'))
            current = l.mid(1, l.size() - 2);
        else if (current == section && l.section('=', 0, 0) == key)
            return l.section('=', 1);
    }
    return QString();
}

QStringList previewAndMeter()
{
    QStringList out;
    for (const QString &e : enginetest::journal())
        if (e.startsWith("enablePreview(") || e.startsWith("enableMicMeter("))
            out << e;
    return out;
}

template <typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qWarning() << "missing child" << name;
    return c;
}

} // namespace

class TestSettingsForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void navigation();
    void containerSizeAndClose();
    void frameFeed();
    void frameStoreFeed();
    void handedInEngine();
    void lifecycle_data();
    void lifecycle();
    void generalOptions_data();
    void generalOptions();
    void callRateAndSnapshotFolder();
    void videoPage();
    void deviceHotPlug();
    void cameraFallback();
    void audioPage();
    void background();
    void refusedSettingsGoBack();
    void siteName();
    void proxy();
    void proxyCarriesRequests();
    void languageChange();
    void screenshots_data();
    void screenshots();
    // Last: the sign-in window, once shown, keeps writing its own options.
    void openedFromSignIn();

private:
    CSettingsForm *showForm(int page);
    std::unique_ptr<CSettingsForm> m_form;
};

void TestSettingsForm::initTestCase()
{
    // The deployment of these tests offers every page.
    QDir().mkpath(appFolder());
    QFile app(appFolder() + "/app-config.ini");
    QVERIFY(app.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The forwarder's ports: a free range rather than the shared default.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const int portStart = probe.serverPort();
    probe.close();
    app.write(QString("[Config]\nEnableVirtualBackground=true\nEnableSiteNameCustomization=true\n"
                      "RenderMode=qimage\nSpecificToolbar4Qel=true\nHideProxySetting=false\n"
                      "PrivoxyPortStart=%1\nPrivoxyPortCount=10\n")
                  .arg(portStart)
                  .toUtf8());
    app.close();
    QDir().mkpath(appFolder() + "/privoxy");
    QFile::remove(appFolder() + "/privoxy/privoxy-config-template");
    QFile::copy(QCoreApplication::applicationDirPath() + "/privoxy/privoxy-config-template",
                appFolder() + "/privoxy/privoxy-config-template");
    CUserConfigUtils::initInstance(QFile::encodeName(appFolder() + "/TalveskVym").constData());
    QCOMPARE(kx_app::helpers::CAppConfigUtils::getInstance()->getEnableVirtualBackground(), true);
    QDir(CUserConfigUtils::getUserConfigPath() + "/virtual-bg").removeRecursively();
    vymtest::processCoordinator();
    CMainDlgManager::getLoginDlg()->setStartupDelayMs(-1);

    qputenv("KXSIM_DEVICES", "several");
    QVERIFY(enginetest::startEngine("settings", "[media]\nframe_rate = 20\n"));
    QVERIFY(adapter()->enableBGRA32VideoRender());
    // The engine's people segmentation, as the sign-in model loads it for a
    // deployment that has one: the engine then takes virtual backgrounds.
    QVERIFY(adapter()->loadAIModule("/opt/vymora/ai"));
    QVERIFY(QObject::connect(adapter(), SIGNAL(eventDeliverFrame(kx::engine::KXFrame)),
                             CMainDlgManager::getInstance(), SLOT(slotOnDeliverFrame(kx::engine::KXFrame))));
}

void TestSettingsForm::cleanupTestCase()
{
    m_form.reset();
    adapter()->enablePreview(false);
    enginetest::waitIdle();
    QTest::qWait(100);
    enginetest::stopEngine();
}

void TestSettingsForm::init()
{
    m_form.reset();
    kxsim_journal_clear();
}

CSettingsForm *TestSettingsForm::showForm(int page)
{
    m_form = std::make_unique<CSettingsForm>(nullptr, kx_app::models::CCallController::getInstance(),
                                             kx_app::models::CLoginManager::getInstance(), CKXSdkManager::m_pInstance);
    m_form->setCurrentPage(page);
    m_form->resize(942, 677);
    m_form->show();
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        qWarning() << "form not exposed";
    return m_form.get();
}

void TestSettingsForm::navigation()
{
    CSettingsForm *form = showForm(CSettingsForm::General);
    const QStringList texts = {"General", "Video", "Audio", "Network Report", "Network Detection",
                               "Proxy", "Site Name", "Background", "About"};
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(form->entryText(i), texts.at(i));
        QVERIFY2(form->isEntryVisible(i), qPrintable(texts.at(i)));
    }
    // A click on a row turns the page.
    auto *list = child<QListWidget>(form, "lvSettingsEntrances");
    list->setCurrentRow(CSettingsForm::Proxy);
    QCOMPARE(form->currentPage(), int(CSettingsForm::Proxy));
    // Out-of-range pages change nothing.
    form->setCurrentPage(42);
    QCOMPARE(form->currentPage(), int(CSettingsForm::Proxy));
    // The About page shows the version line.
    form->setCurrentPage(CSettingsForm::About);
    auto *tabs = child<QTabWidget>(form, "twgtSettingsPages");
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("tabSettingsAbout"));
    QCOMPARE(tabs->currentWidget()->findChild<QLabel *>("m_pLabVersion")->text(), QString("Version: 1.7.0.71"));
}

void TestSettingsForm::containerSizeAndClose()
{
    ScaledContainer container(1.0);
    QSignalSpy closed(&container, &CContainerSettingsFormWidget::closeWindow);
    bool visibleAtSignal = false;
    connect(&container, &CContainerSettingsFormWidget::closeWindow, this,
            [&] { visibleAtSignal = container.isVisible(); });
    container.setCurrentPage(CSettingsForm::Audio);
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    QCOMPARE(container.size(), QSize(928, 667));
    QVERIFY(container.settingsForm()->isVisible());
    QCOMPARE(container.settingsForm()->currentPage(), int(CSettingsForm::Audio));
    QVERIFY(container.settingsForm()->audioPage()->isMeterRunning());
    QTest::mouseClick(container.findChild<QPushButton *>("m_pBtnClose"), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QVERIFY(visibleAtSignal);
    QVERIFY(!container.isVisible());
    // Hiding stopped the meter and the engine's preview and meter.
    QVERIFY(!container.settingsForm()->audioPage()->isMeterRunning());
    QCOMPARE(journalOf("enableMicMeter").last(), QStringLiteral("enableMicMeter(enable=false)"));
}

// The sign-in window's settings button opens a container of its own each time,
// window-modal, deleted when closed.
void TestSettingsForm::openedFromSignIn()
{
    QWidget *signIn = CMainDlgManager::getLoginDlg();
    QPushButton *button = nullptr;
    for (auto *b : signIn->findChildren<QPushButton *>())
        if (b->objectName().startsWith(QLatin1String("m_pBtnSetting")))
            button = b;
    if (!button)
        QSKIP("the sign-in window has no settings button");
    signIn->show();
    QVERIFY(QTest::qWaitForWindowExposed(signIn));
    button->click();
    QPointer<CContainerSettingsFormWidget> container = signIn->findChild<CContainerSettingsFormWidget *>();
    QVERIFY(container);
    QTRY_VERIFY(container->isVisible());
    QCOMPARE(container->windowModality(), Qt::WindowModal);
    QCOMPARE(container->settingsForm()->currentPage(), int(CSettingsForm::General));
    QVERIFY(container->settingsForm()->isVisible());
    QTest::mouseClick(container->findChild<QPushButton *>("m_pBtnClose"), Qt::LeftButton);
    QTRY_VERIFY(!container);
    signIn->hide();
}

// One delivery per frame however often a host connected the form, nothing once
// the in-call host feeds the preview itself, and only local frames of a known
// format.
void TestSettingsForm::frameFeed()
{
    ScaledContainer container(1.0);
    CSettingsForm *form = container.settingsForm();
    // A host that connects the form too, as the home window does.
    connect(CMainDlgManager::getInstance(), &CMainDlgManager::sigDeliverFrame, form,
            &CSettingsForm::slotOnDeliverFrame);
    QVERIFY(showVideoPageQuiet(container));

    QByteArray pixels(64 * 36 * 4, char(0x40));
    kx::engine::KXFrame frame = bgraFrame(pixels, 64, 36);
    auto *preview = form->preview();
    int accepted = preview->acceptedFrames();
    emit CMainDlgManager::getInstance()->sigDeliverFrame(frame);
    QCOMPARE(preview->acceptedFrames(), accepted + 1);
    QCOMPARE(preview->image().size(), QSize(64, 36));

    // Refused: a received stream, a short buffer, an unknown format.
    kx::engine::KXFrame remote = frame;
    remote.is_remote = true;
    emit CMainDlgManager::getInstance()->sigDeliverFrame(remote);
    kx::engine::KXFrame shortBuffer = frame;
    shortBuffer.data_size = 100;
    emit CMainDlgManager::getInstance()->sigDeliverFrame(shortBuffer);
    kx::engine::KXFrame unknown = frame;
    unknown.pix_fmt = static_cast<kx::engine::_KX_PIX_FMT>(99);
    emit CMainDlgManager::getInstance()->sigDeliverFrame(unknown);
    QCOMPARE(preview->acceptedFrames(), accepted + 1);
    QCOMPARE(preview->refusedFrames(), 2);

    // The in-call host takes the feed over and hands local pictures itself.
    container.disconnectDeliverFrame();
    container.hide();
    container.show();
    accepted = preview->acceptedFrames();
    emit CMainDlgManager::getInstance()->sigDeliverFrame(frame);
    QCOMPARE(preview->acceptedFrames(), accepted);
    container.onReceiveFrame(kx::engine::KX_FRAME_KEY_PREVIEW, frame);
    QCOMPARE(preview->acceptedFrames(), accepted + 1);
    container.onReceiveFrame(7001, frame); // a remote site's cell is not the preview
    QCOMPARE(preview->acceptedFrames(), accepted + 1);
    QImage picture(32, 18, QImage::Format_RGB32);
    picture.fill(Qt::red);
    container.onReceiveImage(kx::engine::KX_FRAME_KEY_PREVIEW, picture);
    QCOMPARE(preview->image().size(), QSize(32, 18));
}

// The preview takes its frames from the program's frame store, also from one
// made after the form (the sign-in window's form comes first), and from none
// once the in-call host feeds it.
void TestSettingsForm::frameStoreFeed()
{
    ScaledContainer container(1.0);
    CSettingsForm *form = container.settingsForm();
    int released = 0;
    CVideoFrameStore store(false, [&released](kx::engine::KXFrame &) { ++released; });
    QVERIFY(showVideoPageQuiet(container));

    QByteArray pixels(48 * 27 * 4, char(0x60));
    kx::engine::KXFrame frame = bgraFrame(pixels, 48, 27);
    auto *preview = form->preview();
    int accepted = preview->acceptedFrames();
    store.deliver(frame);
    QCOMPARE(preview->acceptedFrames(), accepted + 1);
    QCOMPARE(preview->image().size(), QSize(48, 27));
    QCOMPARE(released, 1);
    // Shown again: still one delivery per frame.
    container.hide();
    container.show();
    accepted = preview->acceptedFrames();
    store.deliver(frame);
    QCOMPARE(preview->acceptedFrames(), accepted + 1);

    container.disconnectDeliverFrame();
    container.hide();
    container.show();
    accepted = preview->acceptedFrames();
    store.deliver(frame);
    QCOMPARE(preview->acceptedFrames(), accepted);
    QCOMPARE(released, 3);
}

// The form and its pages call the adapter their host hands in: one without an
// engine makes no engine call however the user moves, while the process's
// engine runs beside it.
void TestSettingsForm::handedInEngine()
{
    const kx_app::models::CKXSdkManagerRef noEngine;
    kxsim_journal_clear();
    {
        CSettingsForm form(nullptr, kx_app::models::CCallController::getInstance(),
                           kx_app::models::CLoginManager::getInstance(), noEngine);
        form.setCurrentPage(CSettingsForm::Video);
        form.resize(942, 677);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (int page : {int(CSettingsForm::Audio), int(CSettingsForm::Background), int(CSettingsForm::General),
                         int(CSettingsForm::NetworkReport), int(CSettingsForm::Video)})
            form.setCurrentPage(page);
        QVERIFY(form.videoPage()->cameraCombo()->count() <= 1);
        form.hide();
    }
    for (const char *op : {"enablePreview", "enableMicMeter", "setLocalVideoWindow", "getDevices", "getDevice",
                           "getBandwidth", "getRenderType", "getDiag"})
        QVERIFY2(journalOf(op).isEmpty(), qPrintable(journalOf(op).join(' ')));
}

void TestSettingsForm::lifecycle_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("meter");
    using L = QStringList;
    QTest::newRow("audio to video") << 2 << 1
                                    << L{"enablePreview(enable=true)", "enableMicMeter(enable=false)"} << false;
    QTest::newRow("video to background keeps the preview") << 1 << 7 << L{"enablePreview(enable=true)"} << false;
    QTest::newRow("background to general") << 7 << 0 << L{"enablePreview(enable=false)"} << false;
    QTest::newRow("general to audio") << 0 << 2
                                      << L{"enableMicMeter(enable=true)", "enableMicMeter(enable=true)"} << true;
    QTest::newRow("video to proxy") << 1 << 5 << L{"enablePreview(enable=false)"} << false;
}

void TestSettingsForm::lifecycle()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, calls);
    QFETCH(bool, meter);
    CSettingsForm *form = showForm(from);
    kxsim_journal_clear();
    form->setCurrentPage(to);
    // The refresh of the audio page and the page change both switch the meter on.
    QStringList got = previewAndMeter();
    got.sort();
    calls.sort();
    QCOMPARE(got, calls);
    QCOMPARE(form->audioPage()->isMeterRunning(), meter);
    kxsim_journal_clear();
    form->hide();
    QCOMPARE(previewAndMeter(),
             QStringList({"enableMicMeter(enable=false)", "enablePreview(enable=false)"}));
    QVERIFY(!form->audioPage()->isMeterRunning());
}

void TestSettingsForm::generalOptions_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("off");
    QTest::newRow("camera off") << "m_pChkBoxDisableCameraOnJoinConf" << "DisableCameraOnJoinConfInGeneral" << "true" << "false";
    QTest::newRow("microphone off") << "m_pChkBoxDisableMicOnJoinConf" << "DisableMicOnJoinConfInGeneral" << "true" << "false";
    QTest::newRow("auto login") << "m_pChkBoxAutoLogin" << "RememberMe" << "1" << "0";
    QTest::newRow("auto answer") << "m_pChkBoxAutoAnswer" << "AntoAnswer" << "true" << "false";
    QTest::newRow("whiteboard snapshot") << "m_pChkBoxAutoSaveWhiteBoardSnapshot" << "autoCaptureWin" << "true" << "false";
    QTest::newRow("separate window") << "m_pChkBoxSeperateWin4RemoteContent" << "openNewWinInContentStream" << "true" << "false";
    QTest::newRow("hide names") << "m_pChkBoxAutoHideSiteName" << "AutoHidePartyName" << "true" << "false";
    QTest::newRow("disable prompt") << "m_pChkBoxDisablePrompt" << "DisablePrompt" << "true" << "false";
    QTest::newRow("full screen") << "m_pChkBoxFullScreenOnCallConnected" << "FullScreenOnCallConnected" << "true" << "false";
}

void TestSettingsForm::generalOptions()
{
    QFETCH(QString, box);
    QFETCH(QString, key);
    QFETCH(QString, on);
    QFETCH(QString, off);
    CSettingsForm *form = showForm(CSettingsForm::General);
    auto *check = form->findChild<QCheckBox *>(box);
    QVERIFY(check);
    check->setChecked(true);
    check->setChecked(false);
    QCOMPARE(configValue("Config", key), off);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    QVERIFY(check->isChecked());
    QCOMPARE(configValue("Config", key), on);
    // The next show selects the stored value again.
    form->hide();
    form->show();
    QVERIFY(check->isChecked());
    check->setChecked(false);
}

void TestSettingsForm::callRateAndSnapshotFolder()
{
    CSettingsForm *form = showForm(CSettingsForm::General);
    auto *rate = child<CComboBoxIgnoreScroll>(form, "m_pCmbBoxCallRate");
    QCOMPARE(rate->currentText(), QStringLiteral("1M")); // the engine's 1024 selected at show
    kxsim_journal_clear();
    rate->setCurrentRow(rate->findText("3M"));
    QCOMPARE(journalOf("setBandwidth"), QStringList({"setBandwidth(rate=3072)"}));
    QCOMPARE(adapter()->getBandwidth(), 3072);
    kxsim_journal_clear();
    form->hide();
    form->show(); // selects 3M again: nothing is sent
    QCOMPARE(journalOf("setBandwidth"), QStringList());
    QVERIFY(adapter()->setBandwidth(1024));

    // Disable time: row + 1 stored.
    auto *disable = child<CComboBoxIgnoreScroll>(form, "m_pCmbBoxDisableTime");
    QVERIFY(disable->isVisibleTo(form));
    disable->setCurrentRow(3);
    QCOMPARE(configValue("Config", "DisableTime"), QStringLiteral("4"));
    disable->setCurrentRow(0);
    QCOMPARE(configValue("Config", "DisableTime"), QStringLiteral("1"));

    // A chosen folder is stored as Base64 of its UTF-8 text.
    const QString folder = vymtest::testRoot() + QString::fromUtf8("/Schnappschüsse 快照");
    form->generalPage()->slotOnSelected4ChangeSnapshotPath(folder);
    QCOMPARE(child<QLineEdit>(form, "m_pSnapshotPath")->text(), folder);
    QCOMPARE(configValue("Config", "ScreenPicPathUtf8"), QString::fromLatin1(folder.toUtf8().toBase64()));
    // A folder typed and confirmed is made and stored too; one that cannot be
    // made is refused with a message and the stored folder shows again.
    auto *edit = child<QLineEdit>(form, "m_pSnapshotPath");
    const QString typed = vymtest::testRoot() + "/typed/snaps";
    QDir(vymtest::testRoot() + "/typed").removeRecursively();
    edit->setText(typed);
    emit edit->editingFinished();
    QCOMPARE(CUserConfigUtils::getInstance()->getScreenPicPathUtf8(), typed);
    QVERIFY(QFileInfo(typed).isDir());
    QString told;
    AlertWatcher watcher([&told](AlertDlg *a) {
        told = a->form()->m_alertContent->text();
        a->done(0);
    });
    const QString blocked = vymtest::testRoot() + "/typed/file";
    QFile plain(blocked);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    edit->setText(blocked + "/below");
    emit edit->editingFinished();
    QTRY_COMPARE_WITH_TIMEOUT(told, QString("The folder cannot be used for snapshots. Choose another one."), 10000);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(CUserConfigUtils::getInstance()->getScreenPicPathUtf8(), typed);
    // With site-name customization the General page has no size slider.
    QVERIFY(!child<QWidget>(form, "widget_sitenamesize")->isVisibleTo(form));
}

void TestSettingsForm::videoPage()
{
    CSettingsForm *form = showForm(CSettingsForm::Video);
    auto *camera = form->videoPage()->cameraCombo();
    QCOMPARE(camera->count(), 2);
    QCOMPARE(camera->currentText(), QStringLiteral("Simulated Camera"));
    // Choosing the other camera reaches the engine.
    kxsim_journal_clear();
    camera->setCurrentIndex(1);
    emit camera->activated(1);
    const unsigned docId = camera->itemData(1).toUInt();
    QCOMPARE(journalOf("setDevice"), QStringList({QString("setDevice(type=camera, id=%1)").arg(docId)}));
    QTRY_COMPARE(adapter()->getDevice(kx::engine::KX_DEVICE_CAMERA).id, docId);
    adapter()->setDevice(kx::engine::KX_DEVICE_CAMERA, camera->itemData(0).toUInt());

    // Render type: a click on the checked button sends nothing.
    kxsim_journal_clear();
    child<QRadioButton>(form, "prbtRenderAuto")->click();
    QCOMPARE(journalOf("setRenderType"), QStringList());
    child<QRadioButton>(form, "prbtRenderGDI")->click();
    QCOMPARE(journalOf("setRenderType"), QStringList({"setRenderType(type=2)"}));
    QCOMPARE(adapter()->getRenderType(), 2);
    adapter()->setRenderType(0);

    // Gallery size stored and handed to the call model.
    child<QRadioButton>(form, "m_pRdoBox25Participants")->click();
    QCOMPARE(configValue("Config", "MaxDisplayedParticipantsInGalleryMode"), QStringLiteral("25"));
    child<QRadioButton>(form, "m_pRdoBox9Participants")->click();
    QCOMPARE(CUserConfigUtils::getInstance()->getMaxDisplayedParticipantsInGalleryMode(), 9);

    // 1080p is engine state; high frame rate is stored and sent.
    kxsim_journal_clear();
    auto *hd = child<QCheckBox>(form, "m_pChkBoxEnable1080p");
    hd->setChecked(!hd->isChecked());
    QCOMPARE(adapter()->HDEnabled(), hd->isChecked());
    hd->setChecked(false);
    auto *fps = child<QCheckBox>(form, "m_pChkBoxEnableHightFrameRate");
    fps->setChecked(false);
    fps->setChecked(true);
    QCOMPARE(configValue("Config", "openHighFrameRateVideo"), QStringLiteral("true"));
    QCOMPARE(journalOf("enableHighFPS").last(), QStringLiteral("enableHighFPS(enable=true)"));
    QVERIFY(!child<QCheckBox>(form, "m_pChkBoxHardEncode")->isVisibleTo(form));

    // The preview shows the engine's local picture, newest frame only.
    QTRY_VERIFY_WITH_TIMEOUT(form->preview()->acceptedFrames() >= 3, 5000);
    QCOMPARE(form->preview()->refusedFrames(), 0);
    QVERIFY(!form->preview()->image().isNull());
    QVERIFY(form->preview()->isVisible());
    // Remote frames are not the preview's.
    const int before = form->preview()->acceptedFrames();
    kx::engine::KXFrame remote;
    remote.is_remote = true;
    form->slotOnDeliverFrame(remote);
    QVERIFY(form->preview()->acceptedFrames() <= before + 1);
}

void TestSettingsForm::deviceHotPlug()
{
    CSettingsForm *form = showForm(CSettingsForm::Audio);
    auto *mic = form->audioPage()->micCombo();
    const int mics = mic->count();
    QCOMPARE(mics, 3);
    QCOMPARE(kxsim_inject("deviceAdded", "type=0;name=Conference Puck"), 0);
    QTRY_COMPARE(mic->count(), mics + 1);
    // A camera plugged in while the audio page is current waits for the video page.
    const int cameras = int(adapter()->getDevices(kx::engine::KX_DEVICE_CAMERA).size());
    QCOMPARE(kxsim_inject("deviceAdded", "type=2;name=Plugged Camera"), 0);
    QVERIFY(enginetest::waitIdle());
    QTest::qWait(50);
    QCOMPARE(form->videoPage()->cameraCombo()->count(), 0);
    form->setCurrentPage(CSettingsForm::Video);
    QCOMPARE(form->videoPage()->cameraCombo()->count(), cameras + 1);
    // Unplugging the current camera: the engine moves to another one and the list follows.
    const unsigned current = adapter()->getDevice(kx::engine::KX_DEVICE_CAMERA).id;
    QCOMPARE(kxsim_inject("deviceRemoved", qPrintable(QString("type=2;id=%1").arg(current))), 0);
    QTRY_COMPARE(form->videoPage()->cameraCombo()->count(), cameras);
    QVERIFY(form->videoPage()->cameraCombo()->currentIndex() >= 0);
    QCOMPARE(kxsim_inject("deviceRemoved", "type=0;name=Conference Puck"), 0);
    QCOMPARE(kxsim_inject("deviceAdded", "type=2;name=Simulated Camera"), 0);
    QVERIFY(enginetest::waitIdle());
}

// With every camera unplugged the list is empty; the first camera plugged in then
// is not the engine's current one, so the page makes it current.
void TestSettingsForm::cameraFallback()
{
    CSettingsForm *form = showForm(CSettingsForm::Video);
    auto *camera = form->videoPage()->cameraCombo();
    for (const auto &d : adapter()->getDevices(kx::engine::KX_DEVICE_CAMERA))
        QCOMPARE(kxsim_inject("deviceRemoved", qPrintable(QString("type=2;id=%1").arg(d.id))), 0);
    QTRY_COMPARE(camera->count(), 0);
    QCOMPARE(camera->currentIndex(), -1);
    // Choosing from the empty list changes nothing.
    kxsim_journal_clear();
    form->videoPage()->slt_cameraSelected(0);
    QCOMPARE(journalOf("setDevice"), QStringList());

    QCOMPARE(kxsim_inject("deviceAdded", "type=2;name=Simulated Camera"), 0);
    QTRY_COMPARE(camera->count(), 1);
    const unsigned id = camera->itemData(0).toUInt();
    QCOMPARE(camera->currentIndex(), 0);
    QCOMPARE(journalOf("setDevice"), QStringList({QString("setDevice(type=camera, id=%1)").arg(id)}));
    QTRY_COMPARE(adapter()->getDevice(kx::engine::KX_DEVICE_CAMERA).id, id);
    // The preview comes back with the camera.
    const int seen = form->preview()->acceptedFrames();
    QTRY_VERIFY_WITH_TIMEOUT(form->preview()->acceptedFrames() > seen, 5000);
}

void TestSettingsForm::audioPage()
{
    CSettingsForm *form = showForm(CSettingsForm::Audio);
    auto *mic = form->audioPage()->micCombo();
    auto *speaker = form->audioPage()->speakerCombo();
    QCOMPARE(mic->itemText(0), QStringLiteral("System Default"));
    QCOMPARE(speaker->itemText(0), QStringLiteral("System Default"));
    QCOMPARE(mic->currentText(), QStringLiteral("Simulated Microphone"));
    QCOMPARE(speaker->currentText(), QStringLiteral("Simulated Speaker"));

    // Choosing the speaker switches the engine's meter on (the page is current).
    kxsim_journal_clear();
    speaker->setCurrentIndex(0);
    emit speaker->activated(0);
    QCOMPARE(journalOf("setDevice").size(), 1);
    QCOMPARE(journalOf("enableMicMeter"), QStringList({"enableMicMeter(enable=true)"}));

    // The meter moves while the page is current.
    auto *bar = form->audioPage()->meter();
    QSet<int> values;
    QTRY_VERIFY_WITH_TIMEOUT((values.insert(bar->value()), values.size() >= 3), 5000);
    QVERIFY(bar->value() >= 0 && bar->value() <= 360);

    // Test sound: one button starts and stops it.
    kxsim_journal_clear();
    auto *play = child<QPushButton>(form, "btnPlayTestSound");
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(journalOf("startAudioPlay"), QStringList({"startAudioPlay(mode=0)"}));
    QVERIFY(journalOf("setAudioFile").first().contains("resources/sounds/speaker.wav"));
    QVERIFY(journalOf("setAudioFile").first().contains("exists=true"));
    QVERIFY(adapter()->isAudioPlaying());
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(journalOf("stopAudioPlay").size(), 1);
    QVERIFY(!adapter()->isAudioPlaying());

    // Noise reduction: stored as 1/0 and the engine's level 2/0.
    auto *noise = child<QCheckBox>(form, "m_pChkBoxAINoiseReduction");
    noise->setChecked(true);
    noise->setChecked(false);
    QCOMPARE(configValue("Config", "AINoiseReduction"), QStringLiteral("0"));
    char buf[64] = {};
    QCOMPARE(kxsim_setting("noiseSuppression", buf, sizeof buf), 0);
    QCOMPARE(QString(buf), QStringLiteral("0"));
    noise->setChecked(true);
    QCOMPARE(kxsim_setting("noiseSuppression", buf, sizeof buf), 0);
    QCOMPARE(QString(buf), QStringLiteral("2"));
    QCOMPARE(configValue("Config", "AINoiseReduction"), QStringLiteral("1"));
}

void TestSettingsForm::background()
{
    const QString user = CBackgroundSettingsPage::userFolder();
    QDir(user).removeRecursively();
    CUserConfigUtils::getInstance()->setVirtualBackground("blur");
    kx_app::custom_controls::CThumbnailCache::clear();
    CSettingsForm *form = showForm(CSettingsForm::General);
    // Shown on another page, the form has the pictures decoded in the background.
    QVERIFY(kx_app::custom_controls::CThumbnailCache::waitForPrefetch(10000));
    QTRY_VERIFY(kx_app::custom_controls::CThumbnailCache::count() >= 5);
    const int prefetched = kx_app::custom_controls::CThumbnailCache::decodeCount();
    form->setCurrentPage(CSettingsForm::Background);
    CBackgroundSettingsPage *page = form->backgroundPage();
    auto values = [page] {
        QStringList out;
        for (auto *t : page->tiles())
            out << QFileInfo(t->getImage()).fileName();
        return out;
    };
    // None, Blur, then the pictures beside the program in name order.
    const QStringList builtins = {"bookshelf.jpg", "night-gradient.jpg", "office-wall.jpg", "sky-hills.jpg",
                                  "sunset.jpg", "vbg-01.jpg"};
    QCOMPARE(values(), QStringList({"", "blur"}) + builtins);
    // The user's own pictures follow None, Blur and the built-in ones.
    const int own = 2 + builtins.size();
    // Entering the page decoded nothing on the GUI thread.
    QCOMPARE(kx_app::custom_controls::CThumbnailCache::decodeCount(), prefetched);
    QCOMPARE(page->selectedTile()->getImage(), QStringLiteral("blur"));
    char buf[512] = {};
    QCOMPARE(kxsim_setting("virtualBackground", buf, sizeof buf), 0);
    QCOMPARE(QString(buf), QStringLiteral("blur"));
    QVERIFY(page->addButton()->isVisibleTo(page));

    // The user's own pictures: numbered in grid order.
    const QString source = CBackgroundSettingsPage::builtinFolder() + "/sunset.jpg";
    CBackgroundSettingsPage::chooseFile = [](QWidget *, const QString &, const QString &, const QString &) {
        return CBackgroundSettingsPage::builtinFolder() + "/sky-hills.jpg";
    };
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    QVERIFY(page->addUserPicture(source));
    QVERIFY(page->addUserPicture(source));
    QCOMPARE(values().mid(own), QStringList({"vbg-000.jpg", "vbg-001.jpg", "vbg-002.jpg"}));
    QCOMPARE(page->userPictureCount(), 3);
    // A picture that cannot be read adds no tile.
    QFile junk(vymtest::testRoot() + "/junk.png");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    QVERIFY(!page->addUserPicture(junk.fileName()));
    QVERIFY(!page->addUserPicture(vymtest::testRoot() + "/missing.jpg"));
    QCOMPARE(page->tiles().size(), own + 3);

    // Choosing the third user picture, then deleting the second: the third is
    // renamed and the stored choice follows it.
    CImageShowWidget *third = page->tiles().at(own + 2);
    emit third->signalClicked();
    QCOMPARE(page->selectedTile(), third);
    QCOMPARE(CUserConfigUtils::getInstance()->getVirtualBackground(), user + "/vbg-002.jpg");
    emit page->tiles().at(own + 1)->signalDeleteBtnClicked();
    QCOMPARE(values().mid(own), QStringList({"vbg-000.jpg", "vbg-001.jpg"}));
    QCOMPARE(CUserConfigUtils::getInstance()->getVirtualBackground(), user + "/vbg-001.jpg");
    QVERIFY(QFile::exists(user + "/vbg-001.jpg"));
    QVERIFY(!QFile::exists(user + "/vbg-002.jpg"));
    // The next rebuild keeps the choice.
    page->updateVirtualBackgroundImages();
    QCOMPARE(page->selectedTile()->getImage(), user + "/vbg-001.jpg");
    // A leftover file with a taken number is not overwritten: a free number is used.
    QVERIFY(QFile::copy(source, user + "/vbg-002.jpg"));
    page->updateVirtualBackgroundImages();
    QVERIFY(page->addUserPicture(source));
    QCOMPARE(values().mid(own), QStringList({"vbg-000.jpg", "vbg-001.jpg", "vbg-002.jpg", "vbg-003.jpg"}));

    // Deleting the selected tile goes back to "None".
    emit page->tiles().at(own + 1)->signalDeleteBtnClicked();
    QCOMPARE(page->selectedTile()->getImage(), QString());
    QCOMPARE(CUserConfigUtils::getInstance()->getVirtualBackground(), QString());

    // Up to ten user pictures the add button stays; the eleventh hides it.
    while (page->userPictureCount() < 10)
        QVERIFY(page->addUserPicture(source));
    QVERIFY(page->addButton()->isVisibleTo(page));
    QVERIFY(page->addUserPicture(source));
    QVERIFY(!page->addButton()->isVisibleTo(page));

    // Re-entering decodes nothing again: the tiles come from the cache.
    QVERIFY(kx_app::custom_controls::CThumbnailCache::waitForPrefetch(10000));
    const int decodes = kx_app::custom_controls::CThumbnailCache::decodeCount();
    form->setCurrentPage(CSettingsForm::General);
    form->setCurrentPage(CSettingsForm::Background);
    QCOMPARE(kx_app::custom_controls::CThumbnailCache::decodeCount(), decodes);
    QDir(user).removeRecursively();
    page->updateVirtualBackgroundImages();
}

// A setting the engine refuses is never shown as applied: the page says so and
// goes back to what the engine still uses.
void TestSettingsForm::refusedSettingsGoBack()
{
    QVERIFY(adapter()->setBandwidth(1024));
    CSettingsForm *form = showForm(CSettingsForm::General);
    auto *rate = child<CComboBoxIgnoreScroll>(form, "m_pCmbBoxCallRate");
    auto *rateRefused = child<QLabel>(form, "lblCallRateRefused");
    QCOMPARE(rate->currentText(), QStringLiteral("1M"));
    QVERIFY(!rateRefused->isVisibleTo(form));
    kxsim_force_result("setBandwidth", 1);
    rate->setCurrentRow(rate->findText("3M"));
    kxsim_force_result("setBandwidth", 0);
    QCOMPARE(rate->currentText(), QStringLiteral("1M"));
    QCOMPARE(adapter()->getBandwidth(), 1024);
    QVERIFY(rateRefused->isVisibleTo(form));
    QVERIFY2(rateRefused->text().contains("1M"), qPrintable(rateRefused->text()));
    // Taken the next time: the line goes away.
    rate->setCurrentRow(rate->findText("3M"));
    QCOMPARE(adapter()->getBandwidth(), 3072);
    QVERIFY(!rateRefused->isVisibleTo(form));
    QVERIFY(adapter()->setBandwidth(1024));

    // A background the engine refuses (17: not supported here).
    CUserConfigUtils::getInstance()->setVirtualBackground(QString());
    form->setCurrentPage(CSettingsForm::Background);
    CBackgroundSettingsPage *page = form->backgroundPage();
    auto *refused = child<QLabel>(form, "lblBackgroundRefused");
    QCOMPARE(page->selectedTile()->getImage(), QString());
    QVERIFY(!refused->isVisibleTo(form));
    CImageShowWidget *blur = page->tiles().at(1);
    kxsim_force_result("enableVirtualBackground", 17);
    emit blur->signalClicked();
    kxsim_force_result("enableVirtualBackground", 0);
    QCOMPARE(page->selectedTile()->getImage(), QString());
    QVERIFY(page->selectedTile()->isSelected());
    QVERIFY(!blur->isSelected());
    QCOMPARE(CUserConfigUtils::getInstance()->getVirtualBackground(), QString());
    QVERIFY(refused->isVisibleTo(form));
    QVERIFY(!refused->text().isEmpty());
    QVERIFY(enginetest::waitIdle());
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(form, QStringLiteral("settings-background-refused")).isEmpty());
    // Taken the next time.
    emit blur->signalClicked();
    QCOMPARE(page->selectedTile(), blur);
    QCOMPARE(CUserConfigUtils::getInstance()->getVirtualBackground(), QStringLiteral("blur"));
    QVERIFY(!refused->isVisibleTo(form));
    emit page->tiles().at(0)->signalClicked();
}

void TestSettingsForm::siteName()
{
    kx_app::views::settings::SiteNameSettings().toStore(CUserConfigUtils::getInstance());
    ScaledContainer container(1.0);
    QSignalSpy mode(&container, &CContainerSettingsFormWidget::signalSiteNameModeChange);
    QSignalSpy size(&container, &CContainerSettingsFormWidget::signalSiteNameSizeChange);
    QSignalSpy position(&container, &CContainerSettingsFormWidget::signalSiteNamePositionChange);
    QSignalSpy color(&container, &CContainerSettingsFormWidget::signalSiteNameColorChange);
    QSignalSpy transparent(&container, &CContainerSettingsFormWidget::signalSiteNameTransparentChange);
    container.setCurrentPage(CSettingsForm::SiteName);
    container.show();
    // Showing loads the values and announces the colour even without a change.
    QVERIFY(color.count() >= 1);
    CSettingsForm *form = container.settingsForm();

    child<CComboBoxIgnoreScroll>(form, "m_pCmbSiteSize")->setCurrentRow(
        child<CComboBoxIgnoreScroll>(form, "m_pCmbSiteSize")->findData(36));
    QCOMPARE(configValue("SiteName", "Size"), QStringLiteral("36"));
    QCOMPARE(size.count(), 1);
    child<CComboBoxIgnoreScroll>(form, "m_pCmbSiteMode")->setCurrentRow(1);
    QCOMPARE(configValue("SiteName", "DisplayMode"), QStringLiteral("Auto"));
    QCOMPARE(mode.count(), 1);
    child<CComboBoxIgnoreScroll>(form, "m_pCmbSitePosition")->setCurrentRow(5);
    QCOMPARE(configValue("SiteName", "Position"), QStringLiteral("RightBottom"));
    child<CComboBoxIgnoreScroll>(form, "m_pCmbSitePosition")->setCurrentRow(0);
    QCOMPARE(configValue("SiteName", "Position"), QStringLiteral("LeftTop"));
    QCOMPARE(position.count(), 2);
    const int colours = color.count();
    child<QComboBox>(form, "m_pCmbSiteColor")->setCurrentIndex(10);
    QCOMPARE(configValue("SiteName", "Color"), QStringLiteral("ffff00/000080"));
    QCOMPARE(color.count(), colours + 1);
    auto *slider = child<QSlider>(form, "m_pSliderTransparence");
    slider->setValue(20);
    slider->setValue(21);
    QCOMPARE(configValue("SiteName", "Transparent"), QStringLiteral("21"));
    QCOMPARE(transparent.count(), 2);
    // The next show reads them back.
    container.hide();
    container.show();
    QCOMPARE(child<CComboBoxIgnoreScroll>(form, "m_pCmbSiteSize")->currentText(), QStringLiteral("36"));
    QCOMPARE(child<QComboBox>(form, "m_pCmbSiteColor")->currentIndex(), 10);
    QCOMPARE(slider->value(), 21);
}

void TestSettingsForm::proxy()
{
    CUserConfigUtils::getInstance()->setNetworkProxyType(2);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    CSettingsForm *form = showForm(CSettingsForm::Proxy);
    auto *ip = child<QLineEdit>(form, "lineEditIP");
    auto *port = child<QLineEdit>(form, "lineEditPort");
    auto *user = child<QLineEdit>(form, "lineEditUsername");
    auto *password = child<QLineEdit>(form, "lineEditPassword");
    auto *button = child<QPushButton>(form, "btnOpenproxy");
    QCOMPARE(button->text(), QStringLiteral("Enable Proxy"));
    QVERIFY(ip->text().isEmpty());

    struct Refusal
    {
        QString ip, port, prompt;
    };
    for (const Refusal &r : {Refusal{"", "1080", "Please input IP address."},
                             Refusal{"   ", "1080", "Please input IP address."},
                             Refusal{"127.0.0.1", "", "Please input port."},
                             Refusal{"127.0.0.1", "70000", "Please input a port from 1 to 65535."}}) {
        ip->setText(r.ip);
        port->setText(r.port);
        QString shown;
        AlertWatcher watcher([&](AlertDlg *dlg) {
            for (auto *l : dlg->findChildren<QLabel *>())
                shown += l->text() + "|";
            dlg->done(0);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(watcher.fired());
        QVERIFY2(shown.contains(r.prompt), qPrintable(shown));
        // Refused: never "Activated", nothing stored.
        QVERIFY(!button->isChecked());
        QCOMPARE(button->text(), QStringLiteral("Enable Proxy"));
        QCOMPARE(CUserConfigUtils::getInstance()->getNetworkProxyType(), 2);
    }

    ip->setText(" 127.0.0.1 ");
    port->setText("1080");
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->isChecked());
    QCOMPARE(button->text(), QStringLiteral("Activated"));
    QCOMPARE(configValue("NetworkProxy", "Type"), QStringLiteral("1"));
    QCOMPARE(configValue("NetworkProxy", "HostName"), QStringLiteral("127.0.0.1"));
    QCOMPARE(configValue("NetworkProxy", "Port"), QStringLiteral("1080"));
    // Applied at once: without a user name the proxy is Qt's application proxy.
    QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::Socks5Proxy);
    QCOMPARE(QNetworkProxy::applicationProxy().port(), quint16(1080));

    // Switching off keeps the entries; the next show clears the fields.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(configValue("NetworkProxy", "Type"), QStringLiteral("2"));
    QCOMPARE(configValue("NetworkProxy", "HostName"), QStringLiteral("127.0.0.1"));
    QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
    form->hide();
    form->show();
    QVERIFY(ip->text().isEmpty());

    // The eye button shows the password.
    auto *eye = child<QPushButton>(form, "pBtPassword");
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    eye->setChecked(true);
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    eye->setChecked(false);
    // Password without a secret store (off in tests): kept in config.ini, owner only.
    ip->setText("127.0.0.1");
    port->setText("1081");
    user->setText("");
    password->setText(" s3cret ");
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(kx_app::views::settings::ProxySettings::storedPassword(CUserConfigUtils::getInstance()),
             QStringLiteral("s3cret"));
    QCOMPARE(QFile::permissions(CUserConfigUtils::getConfigFilePath()) & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());
    QTest::mouseClick(button, Qt::LeftButton);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

// A proxy with a user name entered on the page carries the program's requests
// through the local forwarder and the SOCKS5 server.
void TestSettingsForm::proxyCarriesRequests()
{
    if (kx_app::models::CNetworkProxyManager::forwarderProgram().isEmpty())
        QSKIP("privoxy is not installed");
    proxytest::Socks5Server socks;
    QVERIFY(socks.start());
    proxytest::PageServer page;
    QVERIFY(page.start());
    CUserConfigUtils::getInstance()->setNetworkProxyType(2);
    CSettingsForm *form = showForm(CSettingsForm::Proxy);
    child<QLineEdit>(form, "lineEditIP")->setText("127.0.0.1");
    child<QLineEdit>(form, "lineEditPort")->setText(QString::number(socks.port()));
    child<QLineEdit>(form, "lineEditUsername")->setText("roadtester");
    child<QLineEdit>(form, "lineEditPassword")->setText("Road-pw-7");
    QTest::mouseClick(child<QPushButton>(form, "btnOpenproxy"), Qt::LeftButton);
    QCOMPARE(child<QPushButton>(form, "btnOpenproxy")->text(), QStringLiteral("Activated"));
    QVERIFY(kx_app::models::CNetworkProxyManager::getInstance()->isForwarderRunning());

    // Qt never sends loopback addresses through a proxy: the page goes by a name
    // only the SOCKS5 server knows.
    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(QString("http://page.test:%1/hello").arg(page.port()))));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), QByteArray("hello through the proxy"));
    QCOMPARE(socks.seenUser, QStringLiteral("roadtester"));
    QCOMPARE(socks.seenPassword, QStringLiteral("Road-pw-7"));
    reply->deleteLater();

    // Switched off: the forwarder goes, requests go direct again.
    QTest::mouseClick(child<QPushButton>(form, "btnOpenproxy"), Qt::LeftButton);
    QVERIFY(!kx_app::models::CNetworkProxyManager::getInstance()->isForwarderRunning());
    QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
}

void TestSettingsForm::languageChange()
{
    CSettingsForm *form = showForm(CSettingsForm::General);
    auto *linguist = kx_app::models::CLinguist::getInstance();
    linguist->setTranslationsFolder(QCoreApplication::applicationDirPath() + "/translations");
    linguist->changeLanguage(kx_app::models::CLinguist::ZH_CN);
    QCOMPARE(form->entryText(CSettingsForm::General), QString::fromUtf8("常规"));
    QCOMPARE(child<QPushButton>(form, "btnOpenproxy")->text(), QString::fromUtf8("启用代理"));
    form->updateScale(1.0);
    vymtest::saveScreenshot(form, "settings-general-zh-scale-1");
    linguist->changeLanguage(kx_app::models::CLinguist::EN_US);
    QCOMPARE(form->entryText(CSettingsForm::General), QStringLiteral("General"));
}

void TestSettingsForm::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TestSettingsForm::screenshots()
{
    QFETCH(double, scale);
    const QString suffix = scale == 1.0 ? "scale-1" : "scale-1.5";
    ScaledContainer container(scale);
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    QCOMPARE(container.size(), QSize(int(928 * scale), int(667 * scale)));
    const char *names[CSettingsForm::PageCount] = {"general", "video", "audio", "report", "network",
                                                   "proxy", "sitename", "background", "about"};
    for (int page = 0; page < CSettingsForm::PageCount; ++page) {
        container.setCurrentPage(page);
        if (page == CSettingsForm::Video || page == CSettingsForm::Background) {
            const int seen = container.settingsForm()->preview()->acceptedFrames();
            QTRY_VERIFY_WITH_TIMEOUT(container.settingsForm()->preview()->acceptedFrames() >= seen + 2, 5000);
        }
        if (page == CSettingsForm::Audio)
            QTest::qWait(450); // two meter ticks
        QCoreApplication::processEvents();
        QVERIFY(!vymtest::saveScreenshot(&container, QString("settings-%1-%2").arg(names[page], suffix)).isEmpty());
    }
}

QTEST_MAIN(TestSettingsForm)
#include "tst_settingsform.moc"
