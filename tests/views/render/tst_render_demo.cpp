// The client-drawn layout in a demo meeting of the simulated engine, in both
// client-drawn render modes: the engine is asked for the frame format the mode
// needs, its moving pictures reach the layout with the site names, and the
// screen is saved for review.
#include <QtTest>

#include <QScreen>

#include "../../models/modelsfixture.h"
#include "engine/kxsdk/kxsim.h"
#include "engine/kxsdkmanager.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "meetingfortests.h"
#include "testsupport.h"
#include "views/incall/clientlayout/clientlayoutservices.h"
#include "views/incall/clientlayout/layoutmanagedlg.h"
#include "views/video/layoutfloatingdisplaydlg.h"
#include "views/video/layoutopenglrenderdlg.h"
#include "views/video/layoutqimagerenderdlg.h"
#include "views/main/maindlgmanager.h"

using namespace kx_app::views;
using namespace kx_app::models;
using kx::engine::KXFrame;

namespace {

// Signs in once to the simulated engine, then runs one whole meeting per data row, from the format
// request to the last frame given back. Frames come out of the SDK manager through
// eventDeliverFrame, pass FrameKeeper and go on to the layout manager, which takes its settings
// from ModeServices. In mode 2 the renderers also look frames up by key in the keeper, so the
// keeper decides how long an engine buffer stays lent. A row ends in a fixed order: delivery is
// cut, the call is left, held frames go back, the manager is destroyed, and then the outstanding
// frames are counted.
const char *const kServer = "meet.example";

CLoginManager *lm() { return CLoginManager::getInstance(); }
CCallController *cc() { return CCallController::getInstance(); }

// The program's services with the render mode of the run.
struct ModeServices : clientlayout::CClientLayoutServices
{
    std::unique_ptr<clientlayout::CClientLayoutServices> program = clientlayout::makeProgramClientLayoutServices(
            cc(), lm(), vymtest::meetingModel(), kx_app::models::CKXSdkManager::m_pInstance);
    // Initialised from program, so it has to stay declared after it: members are initialised in
    // the order of their declaration.
    clientlayout::CClientLayoutServices *d = program.get();
    int mode = 1;
    kx_app::models::CMeetingModel *meeting() override { return d->meeting(); }
    kx_app::models::CCallController *callModel() const override { return d->callModel(); }
    kx_app::models::CLoginManager *signInModel() const override { return d->signInModel(); }
    QObject *callController() override { return d->callController(); }
    kx_app::models::enums::CallStatus callStatus() const override { return d->callStatus(); }
    int callType() const override { return d->callType(); }
    int contentStreamStatus() const override { return d->contentStreamStatus(); }
    QString contentSenderName() const override { return d->contentSenderName(); }
    bool audioModeFlag() const override { return d->audioModeFlag(); }
    bool canShowReceivedWhiteboard() const override { return d->canShowReceivedWhiteboard(); }
    const kx_app::models::CKXSdkManagerRef &settingsEngine() const override { return d->settingsEngine(); }
    QString displayName() const override { return d->displayName(); }
    void setLayout(const kx::engine::KXLayoutRequest &r) override { d->setLayout(r); }
    void setPage(int page) override { d->setPage(page); }
    void setPageSetting(const kx::engine::KXPageSetting &s) override { d->setPageSetting(s); }
    bool getPageInfo(kx::engine::KXPageInfo &info) override { return d->getPageInfo(info); }
    // From here down the answers are fixed by the test and not forwarded, so the layout does not
    // depend on what the program's services would say about balance mode, the content window or
    // the gallery size.
    int renderMode() const override { return mode; }
    bool balanceMode() const override { return false; }
    bool separateContentWindow() const override { return false; }
    bool showLocalWindow() const override { return true; }
    bool cameraEnabled() const override { return true; }
    int maxGalleryParticipants() const override { return 9; }
    bool specificToolbar4Qel() const override { return false; }
};

// What the window coordinator does with delivered frames: keeps the newest of
// each source while the OpenGL renderers may read it, gives the rest back.
struct FrameKeeper : QObject
{
    QMap<int, KXFrame> held;
    bool keep = false;
    CLayoutManageDlg *manager = nullptr;
    quint64 delivered = 0;

    // A frame that comes in is released once: right away when keep is off, otherwise when a newer
    // frame of its key replaces it or releaseAll runs.
    void onFrame(KXFrame frame)
    {
        ++delivered;
        if (!keep) {
            // The layout gets the frame before the release, because after releaseFrame the engine
            // may use the buffer for another picture.
            if (manager)
                manager->slotOnDeliverFrame(frame);
            CKXSdkManager::m_pInstance->releaseFrame(frame);
            return;
        }
        const int key = kx::engine::kxFrameKey(frame);
        auto it = held.find(key);
        if (it != held.end()) {
            // The old frame is copied out before its slot is overwritten, or nothing would be left
            // to release it by. By the time it is released the map already holds the new frame, so
            // the provider cannot hand out a released one.
            KXFrame old = it.value();
            it.value() = frame;
            CKXSdkManager::m_pInstance->releaseFrame(old);
        } else {
            held.insert(key, frame);
        }
        // Told after the map is updated, so that a renderer looking up this key finds the new
        // frame.
        if (manager)
            manager->slotOnDeliverFrame(frame);
    }
    void releaseAll()
    {
        for (KXFrame &f : held)
            CKXSdkManager::m_pInstance->releaseFrame(f);
        held.clear();
    }
    // The pointer handed out leads into held: it is good until releaseAll, and a newer frame of
    // the key is written to the same place. The function captures this, so the keeper must outlive
    // the renderers that use it.
    CLayoutOpenGLRenderDlg::FrameProvider provider()
    {
        return [this](int key) -> const KXFrame * {
            auto it = held.constFind(key);
            return it == held.cend() ? nullptr : &it.value();
        };
    }
};

// Returns the entries in journal order; an index whose read gives no text is skipped.
QStringList journalLines(const char *prefix)
{
    QStringList out;
    char buf[2048];
    for (int i = 0; i < kxsim_journal_size(); ++i) {
        if (kxsim_journal_entry(i, buf, sizeof buf) > 0 && QByteArray(buf).startsWith(prefix))
            out << QString::fromUtf8(buf);
    }
    return out;
}

} // namespace

class TestRenderDemo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void demoMeeting_data();
    void demoMeeting();

private:
    void endCall();
};

void TestRenderDemo::initTestCase()
{
    modelstest::initStores(QString());
    auto *cfg = kx_app::helpers::CUserConfigUtils::getInstance();
    cfg->setServiceType(1);
    cfg->setServerAddress(1, kServer);
    cfg->setAntoAnswer(false);
    cfg->setAutoHidePartyName(false);
    lm()->initKXSdkManagerInstance();
    lm()->initialize();
    // Puts the status back first, so the wait below can be met only by the login started here and
    // not by a leftover state.
    lm()->setLoginStatus(enums::NotLogin);
    QVERIFY(lm()->login(kServer, "demo", "Demo@2024", false));
    QTRY_COMPARE_WITH_TIMEOUT(lm()->m_loginStatus, enums::LoggedIn, 10000);
}

void TestRenderDemo::endCall()
{
    const enums::CallStatus s = cc()->m_callStatus;
    // Also called from cleanupTestCase after a row has already left its meeting, so in other
    // states there is nothing to leave and just the wait for the idle engine remains.
    if (s == enums::Joining || s == enums::Connected) {
        if (cc()->leaveConf())
            QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::Ended, 10000);
    }
    QVERIFY(enginetest::waitIdle());
    QCoreApplication::processEvents();
}

void TestRenderDemo::cleanupTestCase()
{
    // A row that fails returns before its own endCall, so the call may still be open here and has
    // to end before the logout.
    endCall();
    lm()->logout();
    QVERIFY(enginetest::waitIdle());
}

void TestRenderDemo::demoMeeting_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("scale");
    QTest::newRow("image renderer") << 1 << "13" << 1.0;
    QTest::newRow("image renderer at 1.5") << 1 << "13" << 1.5;
    QTest::newRow("opengl renderer") << 2 << "1" << 1.0;
    QTest::newRow("opengl renderer at 1.5") << 2 << "1" << 1.5;
}

void TestRenderDemo::demoMeeting()
{
    QFETCH(int, mode);
    QFETCH(QString, format);
    QFETCH(double, scale);
    CKXSdkManager *sdk = CKXSdkManager::m_pInstance;
    // Emptied first, so that the three entries counted below come from this row's request and not
    // from an earlier row.
    kxsim_journal_clear();
    CMainDlgManager::requestFrameFormat(sdk, mode);
    const QStringList formats = journalLines("setVideoFrameFormat");
    QCOMPARE(formats.size(), 3);
    for (const QString &line : formats)
        QVERIFY2(line.contains(format), qPrintable(line));

    ModeServices services;
    services.mode = mode;
    FrameKeeper keeper;
    // The OpenGL renderers read a frame later through the provider, so it has to be held; in mode
    // 1 it can go back once the slot has returned.
    keeper.keep = mode == 2;
    auto manager = std::make_unique<CLayoutManageDlg>(nullptr, &services);
    keeper.manager = manager.get();
    if (mode == 2) {
        // The casts are unchecked and rely on mode 2 making OpenGL renderers. The main window and
        // the floating strip share the one keeper, since a frame may be wanted by either.
        static_cast<CLayoutOpenGLRenderDlg *>(manager->renderWidget())->setFrameProvider(keeper.provider());
        static_cast<CLayoutOpenGLRenderDlg *>(manager->floatingDlg()->getRenderWidget())
            ->setFrameProvider(keeper.provider());
    }
    // With the keeper as context object, a signal sent from another thread is queued to the
    // keeper's own thread, so held needs no lock.
    auto conn = QObject::connect(sdk, &CKXSdkManager::eventDeliverFrame, &keeper,
                                 [&keeper](KXFrame f) { keeper.onFrame(f); });
    // At scale 1.5 this gives 1680 x 945, which keeps the 16:9 shape of 1120 x 630.
    manager->setFixedSize(int(1120 * scale), int(630 * scale));
    manager->updateScale(scale);
    manager->renderWidget()->applyScale(scale);
    manager->floatingDlg()->applyScale(scale);
    manager->move(40, 40);
    manager->show();
    QVERIFY(QTest::qWaitForWindowExposed(manager.get()));

    cc()->joinConf("1000001", "Demo User", QString(), 0, 1);
    QTRY_COMPARE_WITH_TIMEOUT(cc()->m_callStatus, enums::Connected, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(manager->layoutIndication().sites_size == 3, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(keeper.delivered > 20, 10000);
    const auto cells = manager->renderWidget()->videoInfoMap();
    // Without this check an empty map would let the loop over the names pass with nothing looked
    // at.
    QVERIFY(!cells.isEmpty());
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        QVERIFY(!it.value().siteName.isEmpty());
    // The windows took the Xvfb screen's scale when they appeared; a screen of
    // the larger scale is simulated by applying it again.
    manager->renderWidget()->applyScale(scale);
    manager->floatingDlg()->applyScale(scale);
    // Places the strip inside the manager's top right corner, 20 pixels from both edges: with the
    // manager at x 40 and 1120 wide, its right edge comes to 1140.
    manager->floatingDlg()->move(manager->x() + manager->width() - manager->floatingDlg()->width() - 20,
                                 manager->y() + 20);
    manager->floatingDlg()->raise();
    QTest::qWait(400);

    // The pictures move: the same cell differs between two moments.
    const QRect area = manager->geometry().united(manager->floatingDlg()->geometry()).adjusted(-4, -4, 4, 4);
    QScreen *screen = QGuiApplication::primaryScreen();
    // Window 0 stands for the whole screen, so the two separate top-level windows land in one
    // picture.
    const QImage first = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    QTest::qWait(300);
    const QImage second = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    QVERIFY(first != second);
    const QString name = mode == 2 ? "render_demo_meeting_opengl" : "render_demo_meeting_image";
    QVERIFY(second.save(vymtest::screenshotDir() + "/" + name + (scale > 1 ? "_1.5.png" : "_1.png")));

    // Cut before the call is left, so no new frames are sent to the keeper once releaseAll has
    // emptied it.
    QObject::disconnect(conn);
    endCall();
    keeper.releaseAll();
    manager.reset();
    QVERIFY(enginetest::waitIdle());
    // Zero means that each buffer the engine lent out has come back; the count is polled because
    // it may take a moment to settle.
    QTRY_COMPARE_WITH_TIMEOUT(kxsim_outstanding_frames(), 0, 5000);
}

QTEST_MAIN(TestRenderDemo)
#include "tst_render_demo.moc"
