// Texts fit and sizes follow the scale on every page of the settings window,
// in English and Chinese at scales 1, 1.2 and 1.5 (fitharness.h), with the
// simulated engine's devices.

#include <QDir>
#include <QFile>
#include <QAbstractItemView>
#include <QComboBox>
#include <QtTest>

#include "../../engine/enginefixture.h"
#include "fitharness.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "views/login/logindlg.h"
#include "views/main/maindlgmanager.h"
#include "processcoordinator.h"
#include "views/settings/containersettingsformwidget.h"
#include "views/settings/settingsform.h"

using namespace kx_app::views;
using fittest::State;
using fittest::WindowCase;
using kx_app::helpers::CUserConfigUtils;

namespace {

// Holds the app-config.ini written in initTestCase() and is also the folder of the program path
// given to CUserConfigUtils, so both must use this function.
QString appFolder() { return vymtest::testRoot() + "/fit-settings-app"; }

// Sets the scale indirectly: the window is told of an available screen area of 1600x900 times the
// scale, which is 1920x1080 at 1.2 and 2400x1350 at 1.5.
class ScaledContainer : public CContainerSettingsFormWidget
{
public:
    explicit ScaledContainer(double scale)
        : CContainerSettingsFormWidget(nullptr, kx_app::models::CCallController::getInstance(),
                                       kx_app::models::CLoginManager::getInstance(),
                                       kx_app::models::CKXSdkManager::m_pInstance),
          m_avail(0, 0, int(1600 * scale), int(900 * scale))
    {
    }

protected:
    // Takes effect once the object is constructed. A call made from the base constructor would
    // still reach the base version, at a time when m_avail is not yet set.
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    QRect m_avail;
};

// Makes a state that switches the window to one page. The index is captured by value because the
// lambda runs long after this call returns. The cast holds only for windows opened by
// settingsCase().
State page(const char *name, int index)
{
    return {name, [index](QWidget *w) {
                static_cast<CContainerSettingsFormWidget *>(w)->setCurrentPage(index);
                // Gives the event loop 20 ms to handle the page change before the page is checked.
                QTest::qWait(20);
            }};
}

// One window serves as the case, and its nine states walk through the pages.
WindowCase settingsCase()
{
    WindowCase c{"settings", [](double s) {
                     auto *w = new ScaledContainer(s);
                     w->show();
                     return static_cast<QWidget *>(w);
                 }};
    c.states = {page("general", CSettingsForm::General),
                page("video", CSettingsForm::Video),
                page("audio", CSettingsForm::Audio),
                page("report", CSettingsForm::NetworkReport),
                page("network", CSettingsForm::NetworkDetection),
                page("proxy", CSettingsForm::Proxy),
                page("sitename", CSettingsForm::SiteName),
                page("background", CSettingsForm::Background),
                page("about", CSettingsForm::About)};
    return c;
}

} // namespace

class TstFitSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // QFile::open() does not create missing folders, so the folder comes first.
        QDir().mkpath(appFolder());
        QFile app(appFolder() + "/app-config.ini");
        QVERIFY(app.open(QIODevice::WriteOnly | QIODevice::Truncate));
        app.write("[Config]\nEnableVirtualBackground=true\nEnableSiteNameCustomization=true\n"
                  "RenderMode=qimage\nSpecificToolbar4Qel=true\nHideProxySetting=false\n"
                  "ShowServiceAgreement=true\n");
        // Closing flushes the text to disk, so the complete file is there when initInstance() runs
        // on the next line.
        app.close();
        CUserConfigUtils::initInstance(QFile::encodeName(appFolder() + "/TalveskVym").constData());
        vymtest::processCoordinator();
        CMainDlgManager::getLoginDlg()->setStartupDelayMs(-1);
        // Must be in the environment before startEngine() brings the engine up.
        qputenv("KXSIM_DEVICES", "several");
        QVERIFY(enginetest::startEngine("fit-settings", "[media]\nframe_rate = 5\n"));
    }
    void cleanupTestCase()
    {
        enginetest::waitIdle();
        enginetest::stopEngine();
    }

    // The site-name colour list drops below its box with rows of the other
    // lists' height, so it never covers the position box above it.
    void siteNameColourList()
    {
        // A new container is built for every scale and destroyed at the end of the round, so no
        // size carries over from one scale to the next.
        for (double scale : fittest::scales()) {
            ScaledContainer container(scale);
            container.show();
            QVERIFY(QTest::qWaitForWindowExposed(&container));
            container.setCurrentPage(CSettingsForm::SiteName);
            auto *colours = container.findChild<QComboBox *>("m_pCmbSiteColor");
            QVERIFY(colours);
            colours->showPopup();
            // The list view sits inside a popup window of its own; it is this window's position
            // that matters, not the view's.
            QWidget *popup = colours->view()->window();
            QTRY_VERIFY(popup->isVisible());
            // Both points are turned into screen coordinates, as the popup is a separate window.
            // With the box's lower edge at 332 the popup may start at 331 or further down.
            QVERIFY2(popup->mapToGlobal(QPoint(0, 0)).y() >= colours->mapToGlobal(QPoint(0, colours->height())).y() - 1,
                     "the list covers the boxes above its own");
            // The least row height follows the scale, less one pixel for rounding: 31 at scale 1,
            // 37 at 1.2 and 47 at 1.5.
            QVERIFY(colours->view()->sizeHintForRow(0) >= int(32 * scale) - 1);
            vymtest::saveScreenshot(popup, QStringLiteral("fit_sitename_colour_list_x%1").arg(scale, 0, 'f', 1));
            colours->hidePopup();
        }
    }

    // Runs all pages in one go without data rows, so the failure message joins the problems found,
    // one per line.
    void fits()
    {
        const QStringList problems = fittest::checkWindow(settingsCase());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }
};

QTEST_MAIN(TstFitSettings)
#include "tst_fit_settings.moc"
