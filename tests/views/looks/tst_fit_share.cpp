// Texts fit and sizes follow the scale in the share-source chooser (the
// desktop row, windows with short and long titles over two pages), in English
// and Chinese at scales 1, 1.2 and 1.5 (fitharness.h), with the simulated
// engine's screens and windows.

#include <QtTest>

#include "../../engine/enginefixture.h"
#include "fitharness.h"
#include "meetingfortests.h"
#include "models/callcontroller.h"
#include "views/share/selectsharecontent.h"

using kx_app::models::CCallController;
using kx_app::models::CKXSdkManager;
using kx_app::views::CSelectShareContent;
using fittest::WindowCase;

namespace {

// Eleven windows fill more than one page; one title is longer than any tile.
const char kWorld[] = "[server]\nreachable = *\nlatency_ms = 1\nring_ms = 5\n"
                      "[media]\nscreens = 1920x1080, 1280x720\n"
                      "windows = Budget sheet:800x600, Quarterly planning review of the regional sales "
                      "figures:1024x768, W3:640x480, W4:640x480, W5:640x480, W6:640x480, W7:640x480, "
                      "W8:640x480, W9:640x480, W10:640x480, W11:640x480\n"
                      "[meeting.6001]\nname = Share check\nsites = 2\n";

class ScaledChooser : public CSelectShareContent
{
public:
    explicit ScaledChooser(double scale)
        : CSelectShareContent(CCallController::getInstance(), vymtest::meetingModel()),
          m_avail(0, 0, int(1600 * scale), int(900 * scale))
    {
    }

protected:
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    QRect m_avail;
};

kx::engine::KXContentSourceList *g_list = nullptr;

WindowCase chooserCase()
{
    WindowCase c{"share_chooser", [](double s) {
                auto *chooser = new ScaledChooser(s);
                chooser->setAttribute(Qt::WA_DeleteOnClose, false);
                chooser->setContentSourceList(*g_list);
                chooser->show();
                (void)QTest::qWaitForWindowExposed(chooser, 20000);
                (void)QTest::qWaitFor([chooser, s] { return chooser->scale() == s; }, 20000);
                return static_cast<QWidget *>(chooser);
            }};
    // A tile's outer 6 px (12 px at the bottom) are a transparent margin around
    // its card; the second row's margin passes the page's bottom edge by a few
    // pixels while the card stays inside.
    c.options.mayOverhang = {"contentTile"};
    return c;
}

} // namespace

class TstFitShare : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(enginetest::startEngine("fit-share", kWorld));
        kx::engine::KXContentInfo info;
        info.enabled = false;
        info.supportedMode = 2;
        CCallController::getInstance()->slotOnContent(info);
        g_list = CKXSdkManager::m_pInstance->getContentSourceList();
        QVERIFY(g_list);
    }
    void cleanupTestCase()
    {
        if (g_list)
            CKXSdkManager::m_pInstance->releaseContentSourceList(g_list);
        enginetest::stopEngine();
    }

    void fits()
    {
        const QStringList problems = fittest::checkWindow(chooserCase());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }
};

QTEST_MAIN(TstFitShare)
#include "tst_fit_share.moc"
