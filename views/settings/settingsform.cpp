/*
 * Shows one settings page at a time in a tab widget whose tab bar is hidden, with a list of rows
 * as the navigation. A row change sets the tab index, and the tab change runs
 * slt_settingspageChanged, which compares the new page with m_lastSettingsIndex to switch the
 * microphone meter and camera preview. Showing and hiding the form change no tab, so showEvent and
 * hideEvent handle the current page themselves. One preview widget is moved between the video and
 * background pages, except in render mode 0, where the engine gets a native window instead. Rows,
 * tabs, m_entries and the Page values share one index, and much of the code relies on that.
 */
#include "views/settings/settingsform.h"

#include "app/linguist.h"
#include "app/productname.h"
#include "engine/kxsdkmanager.h"
#include "helpers/appconfigutils.h"
#include "views/settings/pages/audiosettingspage.h"
#include "views/settings/pages/backgroundsettingspage.h"
#include "views/settings/pages/generalsettingspage.h"
#include "views/settings/pages/aboutsettingspage.h"
#include "views/settings/pages/networkdetectionsettingspage.h"
#include "views/settings/pages/networkreportsettingspage.h"
#include "views/settings/pages/proxysettingspage.h"
#include "views/settings/pages/sitenamesettingspage.h"
#include "views/settings/pages/videosettingspage.h"
#include "views/settings/widgets/previewwidget.h"
#include "views/settings/widgets/settingitemwidget.h"
#include "views/video/videoframestore.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kx_app::views {

using helpers::CAppConfigUtils;
using models::CKXSdkManager;
using models::CLinguist;

namespace {
const char *const kStyle = ":/resources/qss/settings/settings-form.qss";
// Appended to the sheet after each setScaledStyle call, in the constructor and in updateScale; a
// new caller of setScaledStyle has to do the same.
const char *const kComboRule = "QComboBox{padding: 1px 8px 1px 8px;}";

// The text is the untranslated source string: QT_TRANSLATE_NOOP only marks it for the translation
// tools, and tr() looks it up at run time, so a language change can translate it again.
struct Entry
{
    const char *icon;
    const char *text;
};
// Page order is the order of the navigation rows, the tabs and every caller.
const Entry kEntries[CSettingsForm::PageCount] = {
    {":/resources/images/settings/icon_general.svg", QT_TRANSLATE_NOOP("kx_app::views::CSettingsForm", "General")},
    {":/resources/images/settings/icon_video.svg", QT_TRANSLATE_NOOP("kx_app::views::CSettingsForm", "Video")},
    {":/resources/images/settings/icon_audio.svg", QT_TRANSLATE_NOOP("kx_app::views::CSettingsForm", "Audio")},
    {":/resources/images/settings/icon_nav_webreport.svg",
     QT_TRANSLATE_NOOP("kx_app::views::CSettingsForm", "Network Report")},
    {":/resources/images/settings/icon-network.svg",
     QT_TRANSLATE_NOOP("kx_app::views::CSettingsForm", "Network Detection")},
    {":/resources/images/settings/icon_proxy.svg", QT_TRANSLATE_NOOP("kx_app::views::CSettingsForm", "Proxy")},
    {":/resources/images/settings/icon_siteName.svg", QT_TRANSLATE_NOOP("kx_app::views::CSettingsForm", "Site Name")},
    {":/resources/images/settings/icon_beta.svg", QT_TRANSLATE_NOOP("kx_app::views::CSettingsForm", "Background")},
    {":/resources/images/settings/icon_about.svg", QT_TRANSLATE_NOOP("kx_app::views::CSettingsForm", "About")},
};
} // namespace

// The reference converts to a null pointer while there is no engine adapter, which is what this
// tests.
bool CSettingsForm::engineExists() const { return static_cast<CKXSdkManager *>(m_engine) != nullptr; }

// m_engine is stored as a reference to the caller's EngineRef, not as a copy, so that object must
// outlive the form. The signal connections come last, after the pages, rows and preview they act
// on have been made.
CSettingsForm::CSettingsForm(QWidget *parent, models::CCallController *call, models::CLoginManager *login,
                             const settings::EngineRef &engine)
    : m_engine(engine)
{
    // The scaling base does not take the parent; the form is placed by its host.
    if (parent)
        setParent(parent);
    setObjectName(QStringLiteral("CSettingsForm"));
    setWindowTitle(models::productName());
    resize(942, 677);
    CAppConfigUtils *app = CAppConfigUtils::getInstance();
    // These three settings are read once. A later change in the configuration does not reach a
    // form that already exists, unlike the hiding of the proxy row, which is read again at each
    // show.
    m_nRenderMode = app->getRenderMode();
    m_bSiteNameCustomization = app->getEnableSiteNameCustomization();
    m_bVirtualBackground = app->getEnableVirtualBackground();

    auto *nav = new QWidget(this);
    nav->setObjectName(QStringLiteral("wgtSettingsEntrances"));
    nav->setFixedWidth(320);
    m_pLvSettingsEntrances = new QListWidget(nav);
    m_pLvSettingsEntrances->setObjectName(QStringLiteral("lvSettingsEntrances"));
    m_pLvSettingsEntrances->setFrameShape(QFrame::NoFrame);
    m_pLvSettingsEntrances->setFocusPolicy(Qt::NoFocus);
    auto *navLayout = new QVBoxLayout(nav);
    navLayout->setContentsMargins(0, 24, 0, 0);
    navLayout->addWidget(m_pLvSettingsEntrances);

    m_pTwgtSettingsPages = new QTabWidget(this);
    m_pTwgtSettingsPages->setObjectName(QStringLiteral("twgtSettingsPages"));
    m_pTwgtSettingsPages->tabBar()->hide();
    m_pGeneral = new CGeneralSettingsPage(m_bSiteNameCustomization, nullptr, m_engine);
    m_pVideo = new CVideoSettingsPage(m_nRenderMode, nullptr, call, m_engine);
    m_pAudio = new CAudioSettingsPage(nullptr, m_engine);
    m_pReport = new CNetworkReportSettingsPage(nullptr, m_engine);
    m_pNetwork = new CNetworkDetectionSettingsPage(nullptr, login, m_engine);
    m_pProxy = new CProxySettingsPage;
    m_pSiteName = new CSiteNameSettingsPage;
    m_pBackground = new CBackgroundSettingsPage(nullptr, m_engine);
    m_pAbout = new CAboutSettingsPage;
    // addTab gives each page its parent and its index, so this list must follow the Page values:
    // m_pReport is fourth and gets index 3, which is NetworkReport.
    for (QWidget *page : {static_cast<QWidget *>(m_pGeneral), static_cast<QWidget *>(m_pVideo),
                          static_cast<QWidget *>(m_pAudio), static_cast<QWidget *>(m_pReport),
                          static_cast<QWidget *>(m_pNetwork), static_cast<QWidget *>(m_pProxy),
                          static_cast<QWidget *>(m_pSiteName), static_cast<QWidget *>(m_pBackground),
                          static_cast<QWidget *>(m_pAbout)})
        m_pTwgtSettingsPages->addTab(page, QString());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(nav);
    layout->addWidget(m_pTwgtSettingsPages, 1);

    // The preview is drawn by the form in the client-drawn modes; in the engine-drawn
    // mode the engine draws into the page's native window.
    m_pPreview = new CSettingsPreviewWidget;
    if (m_nRenderMode != 0)
        movePreviewTo(m_pVideo->previewLayout());

    for (const Entry &e : kEntries)
        addNavigationItem(QLatin1String(e.icon), tr(e.text));
    m_pLvSettingsEntrances->setCurrentRow(0);
    m_pTwgtSettingsPages->setCurrentIndex(0);

    setScaledStyle(QLatin1String(kStyle));
    setStyleSheet(styleSheet() + QLatin1String(kComboRule));
    // Rows are hidden, not removed, so that the later ones keep their index. Without row 6
    // (SiteName), Background would slide from 7 to 6 and open the wrong tab.
    if (!m_bSiteNameCustomization)
        m_pLvSettingsEntrances->item(SiteName)->setHidden(true);
    if (!m_bVirtualBackground) {
        m_pLvSettingsEntrances->item(Background)->setHidden(true);
        if (auto *caption = m_pBackground->findChild<QWidget *>(QStringLiteral("lblVirtualBackgrounds")))
            caption->hide();
    }
    retranslateItems();
    hookEngine();

    // Connected only now, so that adding the tabs and choosing the first page above do not run the
    // page handler on a half-built form.
    connect(m_pTwgtSettingsPages, &QTabWidget::currentChanged, this, &CSettingsForm::slt_settingspageChanged);
    connect(m_pLvSettingsEntrances, &QListWidget::currentRowChanged, m_pTwgtSettingsPages,
            &QTabWidget::setCurrentIndex);
    // The signals of these two pages are passed on unchanged, so a host can listen to the form
    // alone.
    connect(m_pGeneral, &CGeneralSettingsPage::signal_sitenamefontsize_changed, this,
            &CSettingsForm::signal_sitenamefontsize_changed);
    connect(m_pSiteName, &CSiteNameSettingsPage::signalSiteNameModeChange, this,
            &CSettingsForm::signalSiteNameModeChange);
    connect(m_pSiteName, &CSiteNameSettingsPage::signalSiteNameSizeChange, this,
            &CSettingsForm::signalSiteNameSizeChange);
    connect(m_pSiteName, &CSiteNameSettingsPage::signalSiteNamePositionChange, this,
            &CSettingsForm::signalSiteNamePositionChange);
    connect(m_pSiteName, &CSiteNameSettingsPage::signalSiteNameColorChange, this,
            &CSettingsForm::signalSiteNameColorChange);
    connect(m_pSiteName, &CSiteNameSettingsPage::signalSiteNameTransparentChange, this,
            &CSettingsForm::signalSiteNameTransparentChange);
    connect(CLinguist::getInstance(), &CLinguist::sigLanguageChanged, this, &CSettingsForm::slotOnLanguageChanged);
    connectFrameFeed();
    qInfo() << "done";
}

// A preview that sits in a page's layout has a parent, and Qt deletes it together with that
// parent.
CSettingsForm::~CSettingsForm()
{
    qInfo();
    // The preview may stand in no layout (engine-drawn mode).
    if (!m_pPreview->parent())
        delete m_pPreview;
    qInfo() << "done";
}

// Appends to the list and to m_entries together, so position i in one is row i in the other;
// updateScale and retranslateItems depend on this.
void CSettingsForm::addNavigationItem(const QString &iconPath, const QString &text)
{
    const double s = m_scale > 0 ? m_scale : 1.0;
    auto *entry = new CSettingItemWidget(this, s);
    auto *item = new QListWidgetItem(m_pLvSettingsEntrances);
    entry->setText(text);
    entry->setIcon(iconPath);
    m_pLvSettingsEntrances->setItemWidget(item, entry);
    // Only the height of the hint matters here: 56 at scale 1.0, 70 at 1.25.
    item->setSizeHint(QSize(0, int(56 * s)));
    m_entries.append(entry);
}

// An index outside the list has no item and counts as not visible.
bool CSettingsForm::isEntryVisible(int index) const
{
    auto *item = m_pLvSettingsEntrances->item(index);
    return item && !item->isHidden();
}

QString CSettingsForm::entryText(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index)->text() : QString();
}

// Runs from the constructor and at each show, because the adapter may appear later or be replaced.
// m_pHookedEngine is a QPointer and turns null when its adapter is destroyed, so a new adapter is
// hooked even if it gets the same address.
void CSettingsForm::hookEngine()
{
    auto *engine = static_cast<CKXSdkManager *>(m_engine);
    if (!engine || engine == m_pHookedEngine)
        return;
    m_pHookedEngine = engine;
    // m_pHookedEngine remembers just the latest adapter, so the unique connections keep a return
    // to an earlier one from calling the slots twice.
    connect(engine, &CKXSdkManager::eventDeviceAdded, this, &CSettingsForm::slotOnDeviceAdded, Qt::UniqueConnection);
    connect(engine, &CKXSdkManager::eventDeviceRemoved, this, &CSettingsForm::slotOnDeviceRemoved,
            Qt::UniqueConnection);
    if (!m_bVirtualBackground) {
        // Without virtual backgrounds nothing else may leave these on; applied
        // again to every engine the form meets.
        engine->setBeautifyFace(0);
        engine->setEnhanceBrightness(0);
    }
}

void CSettingsForm::connectFrameFeed()
{
    if (m_bFrameFeedDetached)
        return;
    // Frames come from the engine side: the program's frame store, which may be
    // made after the form (a form of the sign-in window) and is looked up again
    // at each show. One connection per store, however often this runs.
    CVideoFrameStore *store = CVideoFrameStore::current();
    // Also returns when there is no store now and none was connected before. A store that was
    // destroyed has already turned m_pFeedStore null, so there is nothing to disconnect from it.
    if (store == m_pFeedStore)
        return;
    if (m_pFeedStore)
        disconnect(m_pFeedStore, &CVideoFrameStore::sigDeliverFrame, this, &CSettingsForm::slotOnDeliverFrame);
    m_pFeedStore = store;
    if (store)
        connect(store, &CVideoFrameStore::sigDeliverFrame, this, &CSettingsForm::slotOnDeliverFrame);
}

// This is final for the form: the flag is never reset, and the connectFrameFeed call at the next
// show returns at once. Pictures then arrive through onReceiveFrame and onReceiveImage, which do
// not look at the flag.
void CSettingsForm::detachFrameFeed()
{
    m_bFrameFeedDetached = true;
    if (m_pFeedStore)
        disconnect(m_pFeedStore, &CVideoFrameStore::sigDeliverFrame, this, &CSettingsForm::slotOnDeliverFrame);
    m_pFeedStore = nullptr;
}

// A changed row already switches the tab through currentRowChanged. The second call then has no
// effect, but it still sets the tab when the row was current already.
void CSettingsForm::setCurrentPage(int index)
{
    m_pLvSettingsEntrances->setCurrentRow(index);
    m_pTwgtSettingsPages->setCurrentIndex(index);
}

int CSettingsForm::currentPage() const { return m_pTwgtSettingsPages->currentIndex(); }

// Does nothing when the preview is already in the wanted layout. Only the two pages' preview
// layouts are valid arguments, since the widget is taken out of whichever of them is not the
// target.
void CSettingsForm::movePreviewTo(QVBoxLayout *layout)
{
    if (!m_pPreview || !layout)
        return;
    QVBoxLayout *other = layout == m_pVideo->previewLayout() ? m_pBackground->previewLayout()
                                                             : m_pVideo->previewLayout();
    if (other->indexOf(m_pPreview) >= 0)
        other->removeWidget(m_pPreview);
    if (layout->indexOf(m_pPreview) < 0) {
        layout->addWidget(m_pPreview);
        // Adding the widget to another page's layout changes its parent, which hides a widget in
        // Qt, so it has to be shown again.
        m_pPreview->show();
    }
}

// Runs after the tab has changed, whatever caused it. It first prepares the new page, then
// switches the engine's meter and preview from the pair of old and new index, and stores the new
// index last because the comparisons need the old one.
void CSettingsForm::slt_settingspageChanged(int index)
{
    qInfo().nospace() << "index:" << index << ", m_lastSettingsIndex:" << m_lastSettingsIndex;
    m_pAudio->setCurrent(index == Audio);
    switch (index) {
    case Video:
        if (m_nRenderMode != 0)
            movePreviewTo(m_pVideo->previewLayout());
        m_pVideo->slt_refreshVedioDevices();
        break;
    case Audio:
        m_pAudio->slt_refreshAudioDevices();
        break;
    case NetworkReport:
        m_pReport->updateWebReport();
        break;
    case NetworkDetection:
        m_pNetwork->updateNetwork();
        break;
    case Background:
        if (m_nRenderMode != 0)
            movePreviewTo(m_pBackground->previewLayout());
        else
            m_engine->setLocalVideoWindow(reinterpret_cast<void *>(m_pBackground->previewHost()->winId()));
        m_pBackground->updateVirtualBackgroundImages();
        break;
    default:
        break;
    }
    const int last = m_lastSettingsIndex;
    // From Video (1) to Audio (2) the meter goes on, the preview goes off and its picture is
    // cleared. From Video (1) to Background (7) the preview is only asked for again and the
    // picture stays, because both pages show the camera.
    if (index != last) {
        if (index == Audio)
            m_engine->enableMicMeter(true);
        if (last == Audio)
            m_engine->enableMicMeter(false);
        if (index == Video || index == Background)
            m_engine->enablePreview(true);
        if ((last == Video && index != Background) || (last == Background && index != Video)) {
            m_engine->enablePreview(false);
            m_pPreview->clear();
        }
        if (index == Audio)
            m_pAudio->startMeter();
        if (last == Audio)
            m_pAudio->stopMeter();
    }
    m_lastSettingsIndex = index;
}

// Called by showEvent for the page that is already current: no tab change happens at a show, so
// slt_settingspageChanged would not run.
void CSettingsForm::startPage(int index)
{
    switch (index) {
    case Video:
        // The place to draw is settled before the preview is enabled. winId() makes Qt create a
        // native window for the host widget if it has none yet.
        if (m_nRenderMode == 0)
            m_engine->setLocalVideoWindow(reinterpret_cast<void *>(m_pVideo->previewHost()->winId()));
        else
            movePreviewTo(m_pVideo->previewLayout());
        m_engine->enablePreview(true);
        m_pVideo->slt_refreshVedioDevices();
        break;
    case Background:
        if (m_nRenderMode == 0)
            m_engine->setLocalVideoWindow(reinterpret_cast<void *>(m_pBackground->previewHost()->winId()));
        else
            movePreviewTo(m_pBackground->previewLayout());
        m_engine->enablePreview(true);
        m_pBackground->updateVirtualBackgroundLayout();
        break;
    case Audio:
        m_pAudio->startMeter();
        m_pAudio->slt_refreshAudioDevices();
        break;
    case NetworkReport:
        m_pReport->updateWebReport();
        break;
    case NetworkDetection:
        m_pNetwork->updateNetwork();
        break;
    default:
        break;
    }
}

// The engine and frame store are looked up first because either may have been created since the
// last show. The page values are loaded before startPage acts on the current page.
void CSettingsForm::showEvent(QShowEvent *event)
{
    qInfo();
    CBaseScaleWgt::showEvent(event);
    hookEngine();
    connectFrameFeed();
    m_pAudio->setCurrent(currentPage() == Audio);
    m_pGeneral->load();
    m_pVideo->load();
    m_pAudio->load();
    startPage(currentPage());
    m_pProxy->refreshProxySettings();
    if (auto *item = m_pLvSettingsEntrances->item(Proxy))
        item->setHidden(CAppConfigUtils::getInstance()->getHideProxySetting());
    if (m_bSiteNameCustomization)
        m_pSiteName->updateSiteNameValues();
    // The pictures are loaded at once only if the background page is open and has no tiles yet.
    // Otherwise, with virtual backgrounds enabled, they are just prefetched, so opening the page
    // later has less to wait for.
    if (currentPage() == Background && m_pBackground->tiles().isEmpty())
        m_pBackground->updateVirtualBackgroundImages();
    else if (m_bVirtualBackground)
        m_pBackground->prefetchPictures();
}

// Switches both the meter and the preview off, whichever page is current. m_lastSettingsIndex is
// left as it is, since the current tab does not change.
void CSettingsForm::hideEvent(QHideEvent *event)
{
    qInfo();
    if (engineExists()) {
        m_engine->enableMicMeter(false);
        m_engine->enablePreview(false);
    }
    m_pAudio->stopMeter();
    // Drops the last picture, so the next show does not begin with an old camera image.
    m_pPreview->clear();
    CBaseScaleWgt::hideEvent(event);
}

void CSettingsForm::closeEvent(QCloseEvent *event)
{
    qInfo() << "CSettingsForm::closeEvent";
    CBaseScaleWgt::closeEvent(event);
}

// The resize in the constructor comes before the pages exist, but Qt holds back the resize event
// of a hidden widget until it is about to be shown, so m_pBackground is set by then.
void CSettingsForm::resizeEvent(QResizeEvent *event)
{
    CBaseScaleWgt::resizeEvent(event);
    m_pBackground->updateVirtualBackgroundLayout();
}

void CSettingsForm::onScreenChanged()
{
    // Inside a host window the host passes its scale; the base's own guess from
    // the screen must not override it.
    if (parentWidget()) {
        // Puts back the last value given to updateScale: if the host passed 1.5 and m_scale now
        // holds 2.0, it becomes 1.5 again. Nothing is laid out anew, because the widgets still
        // have the host's scale.
        m_scale = m_hostScale;
        return;
    }
    updateScale(m_scale);
}

// A scale of zero or less counts as 1.0. The value is also kept in m_hostScale for
// onScreenChanged. The form's own size is left alone; only its contents are scaled.
void CSettingsForm::updateScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    m_hostScale = m_scale;
    setScaledStyle(QLatin1String(kStyle));
    setStyleSheet(styleSheet() + QLatin1String(kComboRule));
    for (int i = 0; i < m_entries.size(); ++i) {
        m_entries.at(i)->updateScale(m_scale);
        if (auto *item = m_pLvSettingsEntrances->item(i))
            item->setSizeHint(QSize(0, int(56 * m_scale)));
    }
    m_pGeneral->updateScale(m_scale);
    m_pVideo->updateScale(m_scale);
    m_pAudio->updateScale(m_scale);
    m_pProxy->updateScale(m_scale);
    m_pSiteName->updateScale(m_scale);
    m_pBackground->updateScale(m_scale);
    m_pReport->updateScale(m_scale);
    m_pNetwork->updateScale(m_scale);
    m_pAbout->updateScale(m_scale);
    // The navigation column has no member and is found by its object name. Its width is cut to
    // whole pixels: 480 at scale 1.5.
    if (auto *nav = findChild<QWidget *>(QStringLiteral("wgtSettingsEntrances")))
        nav->setFixedWidth(int(320 * m_scale));
}

void CSettingsForm::slotOnLanguageChanged()
{
    retranslateItems();
}

// Serves the constructor as well as language changes. Each row is translated from its source text
// in kEntries, not from the text it shows, and the PageCount bound keeps the index inside that
// table.
void CSettingsForm::retranslateItems()
{
    setWindowTitle(models::productName());
    for (int i = 0; i < m_entries.size() && i < PageCount; ++i)
        m_entries.at(i)->setText(tr(kEntries[i].text));
    m_pGeneral->retranslate();
    m_pVideo->retranslate();
    m_pAudio->retranslate();
    m_pProxy->retranslate();
    m_pSiteName->retranslate();
    m_pBackground->retranslate();
    m_pReport->retranslate();
    m_pNetwork->retranslate();
    m_pAbout->retranslate();
}

void CSettingsForm::slotOnDeviceAdded(kx::engine::KXDevice device)
{
    qInfo() << QString::fromStdString(device.name);
    onDeviceChanged(device.type);
}

void CSettingsForm::slotOnDeviceRemoved(kx::engine::KXDevice device)
{
    qInfo() << QString::fromStdString(device.name);
    onDeviceChanged(device.type);
}

// Refreshes a list only while its page is open. A camera plugged in while Audio is current changes
// nothing here; slt_settingspageChanged reloads the cameras when the user opens Video.
void CSettingsForm::onDeviceChanged(int deviceType)
{
    qInfo().nospace() << "deviceType:" << deviceType << ", page current idx:" << currentPage();
    if (deviceType == kx::engine::KX_DEVICE_MIC && currentPage() == Audio)
        m_pAudio->refreshMicComboBox();
    else if (deviceType == kx::engine::KX_DEVICE_SPEAKER && currentPage() == Audio)
        m_pAudio->refreshSpeakerComboBox();
    else if (deviceType == kx::engine::KX_DEVICE_CAMERA && currentPage() == Video)
        m_pVideo->refreshCameraComboBox();
}

// The preview's own visibility is tested too: with General in front the form is visible but the
// preview is not, and the frame is dropped before the cost of converting it.
void CSettingsForm::slotOnDeliverFrame(kx::engine::KXFrame frame)
{
    // Local frames only, and only while someone can see them; once the in-call
    // host feeds the preview, frames a host still routes here are not ours.
    if (m_bFrameFeedDetached || !isVisible() || frame.is_remote || m_nRenderMode == 0 || !m_pPreview->isVisible())
        return;
    m_pPreview->setFrame(frame);
}

// Direct path for a host that supplies frames itself. Keys other than the preview's are ignored,
// and so is everything in render mode 0, where the preview widget is in no page.
void CSettingsForm::onReceiveFrame(int deviceId, kx::engine::KXFrame &frame)
{
    if (deviceId == kx::engine::KX_FRAME_KEY_PREVIEW && m_nRenderMode != 0)
        m_pPreview->setFrame(frame);
}

// Same filter as onReceiveFrame, for pictures that are already converted. A null image is ignored
// by the preview, so the last picture stays.
void CSettingsForm::onReceiveImage(int deviceId, QImage image)
{
    if (deviceId == kx::engine::KX_FRAME_KEY_PREVIEW && m_nRenderMode != 0)
        m_pPreview->setImage(image);
}

} // namespace kx_app::views
