// The engine-drawn layout manager's host banner, floating chat bar and
// point-to-point ringing screen in a demo meeting of the simulated engine, on
// an X server of its own: the cases both managers share, then where this
// manager keeps the banner (layout cover, audio panel, whiteboard in the
// layout) and pictures of both over the engine's video at two scales.
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "tests/views/incall/sidewindowcases.h"
#include "tests/views/layout/layoutfixture.h"
#include "tests/views/layout/stubboard.h"
#include "views/incall/contentwindows/contentwindows.h"
#include "views/incall/nativecell/layoutcoverdlg.h"
#include "views/incall/nativecell/layoutfloatingcellsdlg.h"
#include "views/incall/toolbar/layouttoolbardlg.h"
#include "views/panels/calls/audiomodewidget.h"
#include "views/whiteboard/window/whiteboarddlg.h"

using namespace layouttest;
using namespace kx_app::views;
namespace modes = kx_app::models::enums;

namespace {
constexpr int kTitle = 40;

// The engine-drawn manager as the shared cases drive it: statuses go through
// the call model's fields the manager reads, then to its slot.
class EngineSubject : public sidewindowtest::Subject
{
public:
    explicit EngineSubject(Host *host) : m_host(host) {}
    QWidget *manager() override { return m_host->manager; }
    CInCallSideWindows *side() override { return m_host->manager->sideWindows(); }
    void messageOverlay(const kx::engine::KXMessageOverlay &overlay) override
    {
        emit vymtest::meetingModel()->sigMessageOverlay(overlay);
    }
    void chatBarVisible(bool visible) override { m_host->manager->sideWindows()->setChatBarVisible(visible); }
    void callStatus(enums::CallStatus status, int callType) override
    {
        cc()->m_callType = callType;
        cc()->m_callStatus = status;
        m_host->manager->slotOnCallStatusChanged(status);
    }
    void moveWindow(int x, int y) override
    {
        m_host->window.move(x, y);
        m_host->manager->onParentMoved(x, y);
    }
    void setScale(double scale) override { m_host->manager->updateScale(scale); }
    QWidget *toolbar() override { return m_host->manager->getToolbarDlg(); }
    QWidget *bannerHome() override { return m_host->manager->layoutCover(); }
    QRect ringingRect() override
    {
        const QPoint w = m_host->window.pos();
        return QRect(w + QPoint(2, kTitle + 2), m_host->manager->size());
    }
    QString peerName() override { return cc()->m_qstrP2pName; }
    int leaveRequests() override { return journalCount("leaveConference"); }

private:
    Host *m_host;
};
} // namespace

class TstLayoutSideWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void sideWindows_data();
    void sideWindows();
    void ringingScreenOfThisManager();
    void bannerOwner_data();
    void bannerOwner();
    void bannerGoesWithTheCover();
    void screenshots();

private:
    CLayoutPeopleSettingDlg *m() const { return m_host->manager; }
    void shoot(const QString &name)
    {
        QTest::qWait(400); // a few of the engine's frames
        QPixmap pix = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1920, 1080);
        QVERIFY(pix.save(vymtest::screenshotDir() + "/" + name + ".png"));
    }

    Host *m_host = nullptr;
    kx::engine::KXLayoutIndication m_indication;
    int m_leaves = 0;
};

void TstLayoutSideWindows::initTestCase()
{
    initStores("[Config]\nRenderMode=sdk\n");
    WhiteBoardDlg::setBoardFactory([](bool) { return new StubBoard; });
    QVERIFY(startEngineSignedIn());
    CUserConfigUtils::getInstance()->setOpenNewWinInContentStream(false);
    m_host = new Host;
    cc()->m_qstrP2pName = QStringLiteral("Bo Kallio");
}

void TstLayoutSideWindows::cleanupTestCase()
{
    QVERIFY(endCall());
    delete m_host;
}

void TstLayoutSideWindows::init()
{
    if (journalCount("leaveConference") > m_leaves || cc()->m_callStatus != enums::Connected) {
        // A case left the meeting for real, or none was joined yet.
        QVERIFY(endCall());
        QVERIFY(joinDemo());
        QVERIFY(QTest::qWaitFor([&] { return m()->layoutIndication().sites_size == 3; }, 5000));
        m_indication = m()->layoutIndication();
        m_leaves = journalCount("leaveConference");
    }
}

void TstLayoutSideWindows::cleanup()
{
    // Cases that stepped through statuses of their own end back in the
    // connected meeting the engine still holds.
    m_host->window.move(0, 0);
    m()->onParentMoved(0, 0);
    if (journalCount("leaveConference") == m_leaves && cc()->m_callStatus != enums::Connected) {
        cc()->m_callType = 0;
        cc()->m_callStatus = enums::Connected;
        m()->slotOnCallStatusChanged(enums::Connected);
        m()->slotOnLayoutIndication(m_indication);
    }
    kx::engine::KXMessageOverlay off;
    emit vymtest::meetingModel()->sigMessageOverlay(off);
    m()->sideWindows()->setChatBarVisible(false);
}

void TstLayoutSideWindows::sideWindows_data() { sidewindowtest::addCaseRows(); }

void TstLayoutSideWindows::sideWindows()
{
    EngineSubject s(m_host);
    sidewindowtest::runCase(s);
}

void TstLayoutSideWindows::ringingScreenOfThisManager()
{
    EngineSubject s(m_host);
    QSignalSpy fullScreen(m(), &CLayoutPeopleSettingDlg::sigFullScreenButtonVisible);
    s.callStatus(enums::Ended, 1);
    s.callStatus(enums::Calling, 1);
    CallP2pWidget *p2p = m()->sideWindows()->ringingScreen();
    QVERIFY(p2p->isVisible());
    QCOMPARE(fullScreen.count(), 1);
    QCOMPARE(fullScreen[0][0].toBool(), false);
    QVERIFY(!m()->floatingCells()->isVisible());
    QVERIFY(!m()->localCell()->isVisible());
    // It keeps the manager's size when the window is resized while it rings.
    const QRect g(m_host->window.pos(), QSize(1604, 942));
    m()->onParentResized(g);
    QTRY_COMPARE(p2p->size(), m()->size());
    QCOMPARE(p2p->size(), QSize(1600, 900));
    // The layout's own hide (the in-call window hides it while it rings) leaves it up.
    m()->hide();
    QVERIFY(p2p->isVisible());
    m()->show();
    m()->onParentResized(QRect(m_host->window.pos(), QSize(1924, 1122)));
    QTRY_COMPARE(m()->size(), QSize(1920, 1080));
}

void TstLayoutSideWindows::bannerOwner_data()
{
    QTest::addColumn<int>("road");
    QTest::newRow("audio-only mode entered under the banner") << 0;
    QTest::newRow("banner raised in audio-only mode") << 1;
    QTest::newRow("whiteboard shown in the layout") << 2;
}

void TstLayoutSideWindows::bannerOwner()
{
    QFETCH(int, road);
    QWidget *cover = m()->layoutCover();
    CAudioModeWidget *panel = m()->audioModeWidget();
    if (road == 1)
        m()->slotOnChangeAudioMode();
    emit vymtest::meetingModel()->sigMessageOverlay(sidewindowtest::hostBanner());
    QPointer<CMessageOverlayWidget> b = m()->sideWindows()->banner();
    QVERIFY(b);
    if (road == 0)
        m()->slotOnChangeAudioMode();
    if (road == 0 || road == 1) {
        QCOMPARE(int(m()->layoutMode()), int(modes::AUDIO_ONLY_MODE));
        QCOMPARE(b->parentWidget(), static_cast<QWidget *>(panel));
        QVERIFY(b->isVisible());
        QCOMPARE(b->x(), panel->x() + 2);
        QCOMPARE(b->width(), panel->width() - 4);
        // Back to the video: back onto the cover, the same banner.
        m()->slotOnExitAudioMode();
        QCOMPARE(m()->sideWindows()->banner(), b.data());
        QCOMPARE(b->parentWidget(), cover);
        QVERIFY(b->isVisible());
        return;
    }
    const modes::LayoutModeType before = m()->layoutMode();
    cc()->setContentModes(2, 0);
    cc()->setContentStreamStatus(2, "", 0);
    WhiteBoardDlg *board = m()->contentWindows()->layoutWhiteboard();
    QVERIFY(board && board->isVisible());
    // Owned by the whiteboard window, which lies over the cover, but it still
    // spans the whole cover.
    QCOMPARE(m()->sideWindows()->banner(), b.data());
    QCOMPARE(b->parentWidget(), static_cast<QWidget *>(board));
    QVERIFY(b->isVisible());
    QCOMPARE(b->x(), cover->x() + 2);
    QCOMPARE(b->width(), cover->width() - 4);
    cc()->setContentStreamStatus(0, "", 0);
    cc()->setContentModes(0, 0);
    QVERIFY(QTest::qWaitFor([&] { return m()->layoutMode() == before; }, 5000));
    // A new banner after the whiteboard still goes over the cover and shows.
    kx::engine::KXMessageOverlay off;
    emit vymtest::meetingModel()->sigMessageOverlay(off);
    emit vymtest::meetingModel()->sigMessageOverlay(sidewindowtest::hostBanner());
    QVERIFY(m()->sideWindows()->banner()->isVisible());
    QCOMPARE(m()->sideWindows()->banner()->width(), cover->width() - 4);
}

void TstLayoutSideWindows::bannerGoesWithTheCover()
{
    emit vymtest::meetingModel()->sigMessageOverlay(sidewindowtest::hostBanner());
    CMessageOverlayWidget *b = m()->sideWindows()->banner();
    QVERIFY(b->isVisible());
    m()->layoutCover()->hide();
    QVERIFY(!b->isVisible());
    // The next redraw shows the cover and brings the banner back.
    m()->redrawLayout(m()->layoutMode(), m()->layoutIndication());
    QVERIFY(m()->layoutCover()->isVisible());
    QVERIFY(b->isVisible());
    // It follows the window.
    m_host->window.move(30, 20);
    m()->onParentMoved(30, 20);
    QCOMPARE(b->x(), 30 + 2 + 2);
    QVERIFY(b->y() >= 20 + kTitle + 2);
    // A banner the host raises while the cover is away waits for it.
    m()->layoutCover()->hide();
    emit vymtest::meetingModel()->sigMessageOverlay(sidewindowtest::hostBanner("Later"));
    QVERIFY(!b->isVisible());
    m()->layoutCover()->show();
    QVERIFY(b->isVisible());
}

void TstLayoutSideWindows::screenshots()
{
    EngineSubject s(m_host);
    for (double scale : {1.0, 1.5}) {
        const QString suffix = scale > 1.2 ? "_x15" : "_x1";
        m()->updateScale(scale);
        m()->redrawLayout(m()->layoutMode(), m()->layoutIndication());
        emit vymtest::meetingModel()->sigMessageOverlay(sidewindowtest::hostBanner("Break until 10:30 - the meeting goes on in room 4"));
        m()->showToolbar();
        QVERIFY(m()->sideWindows()->banner()->isVisible());
        shoot("layout_side_banner" + suffix);
        // An outgoing point-to-point call rings over the in-call window.
        s.callStatus(enums::Ended, 1);
        s.callStatus(enums::Joining, 1);
        s.callStatus(enums::Calling, 1);
        m()->sideWindows()->ringingScreen()->updateQss(scale);
        QVERIFY(m()->sideWindows()->ringingScreen()->isVisible());
        shoot("layout_side_ringing" + suffix);
        s.callStatus(enums::Connected, 0);
        m()->slotOnLayoutIndication(m_indication);
    }
    m()->updateScale(1.0);
}

QTEST_MAIN(TstLayoutSideWindows)
#include "tst_layout_side_windows.moc"
