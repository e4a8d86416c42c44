// The settings window in a deployment that offers neither site-name customization
// nor virtual backgrounds and hides the proxy: which entries show, the General
// page's site-name size slider, and a form built before the engine exists.
#include <QtTest>

#include "../../engine/enginefixture.h"
#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "views/login/logindlg.h"
#include "views/main/maindlgmanager.h"
#include "processcoordinator.h"
#include "views/settings/pages/generalsettingspage.h"
#include "views/settings/settingsform.h"
#include "views/settings/widgets/sliderfontsize.h"

#include <QListWidget>
#include <QSettings>
#include <QTabWidget>

using namespace kx_app::views;
using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CKXSdkManager;

namespace {
// Runs the settings window against an app-config.ini that switches off site-name customization and
// virtual backgrounds and hides the proxy entry. The ini is on disk before the config singleton is
// initialised with a path in the same folder, and each test then builds its own form. Qt Test runs
// the slots in declared order, and the order matters: the first test needs a null engine pointer
// and then starts the engine that the later forms are given, which cleanup stops. The engine, its
// call journal and the user config are shared, so tests clear or set what they compare.
QString appFolder() { return vymtest::testRoot() + "/settings-plain-app"; }
} // namespace

class TestSettingsPlain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void beforeTheEngine();
    void entries();
    void siteNameSizeSlider();
};

void TestSettingsPlain::initTestCase()
{
    // QFile::open does not create directories, so the folder has to exist first; mkpath also
    // succeeds when it is already there.
    QDir().mkpath(appFolder());
    QFile app(appFolder() + "/app-config.ini");
    QVERIFY(app.open(QIODevice::WriteOnly | QIODevice::Truncate));
    app.write("[Config]\nEnableVirtualBackground=false\nEnableSiteNameCustomization=false\n"
              "RenderMode=qimage\nSpecificToolbar4Qel=false\nHideProxySetting=true\n");
    // Closing flushes the buffered text, so the file is complete before initInstance is handed a
    // path beside it.
    app.close();
    CUserConfigUtils::initInstance(QFile::encodeName(appFolder() + "/TalveskVym").constData());
    vymtest::processCoordinator();
    CMainDlgManager::getLoginDlg()->setStartupDelayMs(-1);
}

void TestSettingsPlain::cleanupTestCase() { enginetest::stopEngine(); }

// Built and shown while there is no engine: nothing breaks, and the zero levels
// reach the engine once it exists.
void TestSettingsPlain::beforeTheEngine()
{
    // The cast gives a raw pointer for the null check. The form built next is therefore
    // constructed without an engine.
    QVERIFY(!static_cast<CKXSdkManager *>(CKXSdkManager::m_pInstance));
    CSettingsForm form(nullptr, kx_app::models::CCallController::getInstance(),
                       kx_app::models::CLoginManager::getInstance(), kx_app::models::CKXSdkManager::m_pInstance);
    form.setCurrentPage(CSettingsForm::Audio);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.setCurrentPage(CSettingsForm::Video);
    form.hide();

    // The form outlives this start: it was constructed and shown without an engine and has to find
    // the new one at its next show.
    QVERIFY(enginetest::startEngine("settings-plain", ""));
    // A level other than zero is set first, so the 0 read back below can only come from the form
    // and not from an engine default.
    QVERIFY(CKXSdkManager::m_pInstance->setBeautifyFace(5));
    // Drops the calls made by the start and by the line above, leaving only what the show causes.
    // The exact list comparison then also fails on a duplicate call.
    kxsim_journal_clear();
    form.show();
    QCOMPARE(enginetest::journalOf("setBeautifyFace"), QStringList({"setBeautifyFace(level=0)"}));
    QCOMPARE(enginetest::journalOf("setEnhanceBrightness"), QStringList({"setEnhanceBrightness(level=0)"}));
    QCOMPARE(CKXSdkManager::m_pInstance->getBeautifyFace(), 0);
    // Once per engine, not at every show.
    form.hide();
    kxsim_journal_clear();
    form.show();
    QCOMPARE(enginetest::journalOf("setBeautifyFace"), QStringList());
}

void TestSettingsPlain::entries()
{
    CSettingsForm form(nullptr, kx_app::models::CCallController::getInstance(),
                       kx_app::models::CLoginManager::getInstance(), kx_app::models::CKXSdkManager::m_pInstance);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (int i = 0; i < CSettingsForm::PageCount; ++i) {
        // These three pages are the exceptions; a page added to the enum is expected to show
        // unless it is listed here.
        const bool hidden = i == CSettingsForm::Proxy || i == CSettingsForm::SiteName || i == CSettingsForm::Background;
        QCOMPARE(form.isEntryVisible(i), !hidden);
    }
    // A hidden entry's page is still reachable.
    form.setCurrentPage(CSettingsForm::Background);
    QCOMPARE(form.findChild<QTabWidget *>("twgtSettingsPages")->currentWidget()->objectName(),
             QStringLiteral("tabSettingsBeta"));
    // No annotation disable time without the specific toolbar.
    form.setCurrentPage(CSettingsForm::General);
    // isVisibleTo asks about the widget's own state relative to the form, so the result does not
    // depend on whether the form itself is on screen.
    QVERIFY(!form.findChild<QWidget *>("m_pWgtDisableTime")->isVisibleTo(&form));
    form.updateScale(1.0);
    vymtest::saveScreenshot(&form, "settings-general-plain-scale-1");
}

void TestSettingsPlain::siteNameSizeSlider()
{
    // Stored before the form exists, so the slider's first value must come from the config. Level
    // 1 also differs from the 2 and 0 used later, which makes both of those real changes.
    CUserConfigUtils::getInstance()->setSitenameFontSizeLevel(1);
    CSettingsForm form(nullptr, kx_app::models::CCallController::getInstance(),
                       kx_app::models::CLoginManager::getInstance(), kx_app::models::CKXSdkManager::m_pInstance);
    // Attached before the show, so a signal sent while the stored level is being displayed would
    // be counted.
    QSignalSpy changed(&form, &CSettingsForm::signal_sitenamefontsize_changed);
    form.resize(942, 677);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *slider = form.findChild<CSliderFontsize *>("hSlider_sitenamesize");
    QVERIFY(slider && slider->isVisibleTo(&form));
    QCOMPARE(slider->value(), 1);
    QVERIFY(slider->showScale());
    QCOMPARE(changed.count(), 0); // showing the stored level announces nothing
    // The right sixth jumps to the largest size.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 3, slider->height() / 2));
    QCOMPARE(slider->value(), 2);
    // The click alone moves the slider, stores the level and emits one signal; no confirming step
    // lies between.
    QCOMPARE(CUserConfigUtils::getInstance()->getSitenameFontSizeLevel(), 2);
    QCOMPARE(changed.count(), 1);
    // Setting the value from code takes the same route as the click. The spy is not emptied, so
    // its count goes from 1 to 2.
    slider->setValue(0);
    QCOMPARE(CUserConfigUtils::getInstance()->getSitenameFontSizeLevel(), 0);
    QCOMPARE(changed.count(), 2);
}

QTEST_MAIN(TestSettingsPlain)
#include "tst_settingsplain.moc"
