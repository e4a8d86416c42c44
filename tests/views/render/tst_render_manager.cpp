// The client-drawn layout manager against recorded services: modes chosen from
// engine indications, cells handed to the render widget and the floating strip,
// engine requests, pinning, pages, frames and the end of a call.
#include <QtTest>

#include "managerfakes.h"
#include "renderfixture.h"
#include "testsupport.h"
#include "views/incall/clientlayout/clientlayoutservices.h"
#include "views/incall/clientlayout/layoutmanagedlg.h"
#include "views/video/layoutfloatingdisplaydlg.h"
#include "views/video/layoutqimagerenderdlg.h"

using namespace kx_app::views;
using namespace kx_app::views::clientlayout;
using kx::engine::KXLayoutIndication;

Q_DECLARE_METATYPE(QMouseEvent *)

using rendertest::FakeCompanions;
using rendertest::FakeServices;
using rendertest::indication;

class TestRenderManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modeFromIndication_data();
    void modeFromIndication();
    void cellsReachTheRenderer();
    void peopleStripAboveTheToolbar_data();
    void peopleStripAboveTheToolbar();
    void newSpeakerFillsTheStrip();
    void stripClearOfTheBars_data();
    void stripClearOfTheBars();
    void contentModes_data();
    void contentModes();
    void userModeRequests_data();
    void userModeRequests();
    void largeLayoutNarrowedToWhatTheModeShows_data();
    void largeLayoutNarrowedToWhatTheModeShows();
    void lockedLayoutAllowsContentOnly();
    void pinByDoubleClick();
    void speakerAndSites();
    void framesFollowTheTable();
    void pagesAndToolbar();
    void barsAtShowUnlessPlacedAtOnce();
    void parentGeometry();
    void callEndResets();
    void ignoredWhileP2pRings();

private:
    FakeServices *m_services = nullptr;
    FakeCompanions *m_companions = nullptr;
    CLayoutManageDlg *m_dlg = nullptr;
};

void TestRenderManager::initTestCase()
{
    rendertest::initUserConfig();
    qRegisterMetaType<QMouseEvent *>("QMouseEvent*");
}

void TestRenderManager::init()
{
    m_services = new FakeServices;
    m_companions = new FakeCompanions;
    m_dlg = new CLayoutManageDlg(nullptr, m_services);
    m_dlg->setCompanions(m_companions);
    m_dlg->setFixedSize(1600, 900);
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Joining);
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Connected);
}

void TestRenderManager::cleanup()
{
    delete m_dlg;
    delete m_companions;
    delete m_services;
}

void TestRenderManager::modeFromIndication_data()
{
    QTest::addColumn<int>("kxMode");
    QTest::addColumn<int>("settingMode");
    QTest::addColumn<bool>("balance");
    QTest::addColumn<int>("mode");
    QTest::newRow("engine gallery") << 1 << 0 << false << 0;
    QTest::newRow("engine new speaker") << 0 << 2 << false << 2;
    QTest::newRow("engine speaker") << 0 << 0 << false << 1;
    QTest::newRow("unknown setting keeps the mode") << 0 << 7 << false << 0;
    QTest::newRow("balance turns new speaker into speaker") << 0 << 2 << true << 1;
}

void TestRenderManager::modeFromIndication()
{
    QFETCH(int, kxMode);
    QFETCH(int, settingMode);
    QFETCH(bool, balance);
    QFETCH(int, mode);
    m_services->balance = balance;
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Joining);  // flags are read at call start
    m_dlg->slotOnLayoutIndication(indication(3, kxMode, settingMode));
    QCOMPARE(m_dlg->layoutMode(), mode);
    QCOMPARE(m_companions->modes.last(), mode);
    QCOMPARE(m_dlg->floatingDlg()->findChild<QWidget *>("LblPageInfo") != nullptr, true);
}

void TestRenderManager::cellsReachTheRenderer()
{
    m_dlg->setFixedSize(1920, 1000);
    auto ind = indication(2, 1, 0);
    ind.sites[1].mic_muted = true;
    m_dlg->slotOnLayoutIndication(ind);
    const auto cells = m_dlg->renderWidget()->videoInfoMap();
    QCOMPARE(cells.size(), 2);
    // The gallery lies between the 40 high title bar and the 64 high toolbar:
    // a 1592 x 896 area at 164,40; two cells of 796 x 447 centred
    // vertically in it.
    QCOMPARE(m_dlg->layoutArea().relativeY, 40);
    QCOMPARE(cells.value(0).rect, QRectF(164, 40 + 224, 796, 447));
    QCOMPARE(cells.value(1).rect, QRectF(164 + 796, 40 + 224, 796, 447));
    QCOMPARE(cells.value(1).deviceId, qint64(7002));
    QCOMPARE(cells.value(1).siteName, QString("Room 1"));
    QVERIFY(cells.value(1).isMuted);
    QCOMPARE(m_dlg->renderWidget()->layoutSize(), QSize(1920, 1000));
    QCOMPARE(m_dlg->layoutArea().width, 1592);
    // The traditional speaker's strip of small cells, too.
    m_dlg->slotOnLayoutIndication(indication(4, 0, 0));
    QCOMPARE(m_dlg->layoutMode(), 1);
    for (const CVideoInfo &cell : m_dlg->renderWidget()->videoInfoMap()) {
        QVERIFY2(cell.rect.top() >= 40, qPrintable(QString::number(cell.rect.top())));
        QVERIFY2(cell.rect.bottom() <= 1000 - 64 + 0.01, qPrintable(QString::number(cell.rect.bottom())));
    }
    QVERIFY(m_dlg->floatingDlg()->sites().isEmpty());
}

void TestRenderManager::peopleStripAboveTheToolbar_data()
{
    QTest::addColumn<int>("contentStatus"); // 1 content received, 2 whiteboard received
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("manager");
    QTest::newRow("preferred content, wide") << 1 << 3 << QSize(1920, 1000);
    QTest::newRow("preferred content, 16:9") << 1 << 3 << QSize(1600, 900);
    // Narrow: the area is centred in the height, the strip above its bottom.
    QTest::newRow("preferred content, narrow") << 1 << 3 << QSize(1200, 1000);
    QTest::newRow("preferred whiteboard, wide") << 2 << 5 << QSize(1920, 1000);
    QTest::newRow("preferred whiteboard, 16:9") << 2 << 5 << QSize(1600, 900);
}

// Shared content (or a whiteboard) with the self view and the sites in a strip
// under it: the strip ends above the toolbar's band, and the page buttons sit
// on it.
void TestRenderManager::peopleStripAboveTheToolbar()
{
    QFETCH(int, contentStatus);
    QFETCH(int, mode);
    QFETCH(QSize, manager);
    const int bar = 64;
    m_companions->bar.setFixedHeight(bar);
    m_dlg->setFixedSize(manager);
    m_dlg->onParentMoved(0, 0);
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    m_dlg->slotOnLayoutIndication(indication(3, 0, 0));
    m_services->content = contentStatus;
    m_dlg->slotOnLayoutIndication(indication(3, 0, 0));
    QCOMPARE(m_dlg->layoutMode(), mode);
    const auto cells = m_dlg->renderWidget()->videoInfoMap();
    QCOMPARE(cells.contains(601), mode == 3);
    const QList<int> strip{600, 0, 1, 2};
    const QRectF first = cells.value(600).rect;
    QVERIFY(!first.isEmpty());
    for (int key : strip) {
        QVERIFY2(cells.contains(key), qPrintable(QString::number(key)));
        const QRectF r = cells.value(key).rect;
        QCOMPARE(r.top(), first.top());
        QCOMPARE(r.height(), first.height());
        // QRectF's bottom is top + height: the first row of the band is allowed.
        QVERIFY2(r.top() + r.height() <= manager.height() - bar,
                 qPrintable(QString("cell %1 ends at %2, toolbar band from %3")
                                .arg(key)
                                .arg(r.top() + r.height())
                                .arg(manager.height() - bar)));
    }
    if (mode == 3) {
        QCOMPARE(cells.value(601).rect.top() + cells.value(601).rect.height(), first.top());
        // The content starts below the title bar's band.
        QVERIFY2(cells.value(601).rect.top() >= m_companions->title.height(),
                 qPrintable(QString::number(cells.value(601).rect.top())));
    }

    // Two pages: the page buttons show with the toolbar, on the strip.
    kx::engine::KXPageInfo info;
    info.current_page = 1;
    info.pages_number = 2;
    m_dlg->slotOnPageInfo(info);
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    m_dlg->slotMouseMove(&move);
    QVERIFY(m_companions->bar.isVisible());
    QWidget *next = m_dlg->nextPageWidget();
    QVERIFY(next->isVisible());
    QVERIFY2(next->y() >= first.top() && next->y() + next->height() <= first.top() + first.height(),
             qPrintable(QString("page button at %1 x %2, strip from %3 to %4")
                            .arg(next->y())
                            .arg(next->height())
                            .arg(first.top())
                            .arg(first.top() + first.height())));
}

void TestRenderManager::newSpeakerFillsTheStrip()
{
    m_dlg->slotOnLayoutIndication(indication(7, 0, 2));
    QCOMPARE(m_dlg->layoutMode(), 2);
    const auto cells = m_dlg->renderWidget()->videoInfoMap();
    QCOMPARE(cells.keys(), QList<int>{0});
    QCOMPARE(cells.value(0).rect, QRectF(0, 0, 1600, 900));
    QCOMPARE(m_dlg->floatingDlg()->sites().keys(), (QList<int>{1, 2, 3, 4}));
    // The strip's own cells: the local camera on top, then the sites.
    const auto strip = m_dlg->floatingDlg()->getRenderWidget()->videoInfoMap();
    QCOMPARE(strip.keys(), (QList<int>{1, 2, 3, 4, 600}));
    QCOMPARE(strip.value(600).siteName, QString("Ana Lindqvist"));
}

void TestRenderManager::stripClearOfTheBars_data()
{
    // The in-call window's geometry and title strip height in each state, as
    // on a 1920 x 1080 screen where the program's scale is 1.2.
    const QRect normal(192, 84, 1536, 912);
    const QRect filled(0, 0, 1920, 1080);
    QTest::addColumn<QRect>("fromWindow");
    QTest::addColumn<int>("fromTitle");
    QTest::addColumn<QRect>("toWindow");
    QTest::addColumn<int>("toTitle");
    QTest::newRow("normal -> maximised") << normal << 48 << filled << 48;
    // Full screen from maximised keeps the window's place and size: only
    // the title strip goes.
    QTest::newRow("maximised -> full screen") << filled << 48 << filled << 0;
    QTest::newRow("full screen -> maximised") << filled << 0 << filled << 48;
    QTest::newRow("normal -> full screen") << normal << 48 << filled << 0;
    QTest::newRow("full screen -> normal") << filled << 0 << normal << 48;
    QTest::newRow("maximised -> normal") << filled << 48 << normal << 48;
}

// The new speaker's strip (the self view and four sites) stays in the video
// area between the title bar's band and the toolbar's, wherever it is
// dragged and whenever the in-call window changes its state.
void TestRenderManager::stripClearOfTheBars()
{
    QFETCH(QRect, fromWindow);
    QFETCH(int, fromTitle);
    QFETCH(QRect, toWindow);
    QFETCH(int, toTitle);
    const int titleBand = 48;
    const int toolbarBand = 76;
    m_companions->title.setFixedHeight(titleBand);
    m_companions->bar.setFixedHeight(toolbarBand);
    m_dlg->setMinimumSize(0, 0);
    m_dlg->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // What the in-call window pushes: its title strip's height on a state
    // change, its geometry on a resize, its place on a move.
    auto state = [&](const QRect &window, int title, bool moved) {
        m_dlg->setParentTitleBarHeight(title);
        m_dlg->onParentResized(window);
        if (moved)
            m_dlg->onParentMoved(window.x(), window.y());
    };
    auto room = [&](const QRect &window, int title) {
        return QRect(window.x() + 2, window.y() + title, window.width() - 4, window.height() - 2 - title)
            .adjusted(0, titleBand, 0, -toolbarBand);
    };
    CLayoutFloatingDisplayDlg *strip = m_dlg->floatingDlg();
    auto where = [&](const QRect &r, const char *step) {
        QString text;
        QDebug(&text) << step << "strip" << strip->geometry() << "room" << r;
        return text;
    };
    state(fromWindow, fromTitle, true);
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    m_dlg->slotOnLayoutIndication(indication(5, 0, 2));
    QCOMPARE(m_dlg->layoutMode(), 2);
    QVERIFY(QTest::qWaitForWindowExposed(strip));
    const QRect from = room(fromWindow, fromTitle);
    // Dragged to the top of the video area, then to its bottom.
    strip->move(from.x(), from.y() - titleBand);
    QTRY_VERIFY2(from.contains(strip->geometry()), qPrintable(where(from, "dragged up")));
    strip->move(from.x(), from.bottom());
    QTRY_VERIFY2(from.contains(strip->geometry()), qPrintable(where(from, "dragged down")));
    state(toWindow, toTitle, toWindow.topLeft() != fromWindow.topLeft());
    const QRect to = room(toWindow, toTitle);
    QTRY_VERIFY2(to.contains(strip->geometry()), qPrintable(where(to, "after the change")));
}

void TestRenderManager::contentModes_data()
{
    QTest::addColumn<int>("before");  // engine setting mode: 0 speaker, 2 new speaker
    QTest::addColumn<bool>("balance");
    QTest::addColumn<bool>("separate");
    QTest::addColumn<int>("mode");
    QTest::newRow("speaker -> preferred content") << 0 << false << false << 3;
    QTest::newRow("new speaker -> content only") << 2 << false << false << 4;
    QTest::newRow("balance -> mode 10") << 0 << true << false << 10;
    QTest::newRow("separate window keeps people") << 0 << false << true << 1;
}

void TestRenderManager::contentModes()
{
    QFETCH(int, before);
    QFETCH(bool, balance);
    QFETCH(bool, separate);
    QFETCH(int, mode);
    m_services->balance = balance;
    m_services->separate = separate;
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Joining);
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Connected);
    m_dlg->slotOnLayoutIndication(indication(2, 0, before));
    m_services->content = 1;
    m_dlg->slotOnLayoutIndication(indication(2, 0, before));
    QCOMPARE(m_dlg->layoutMode(), mode);
    const auto cells = m_dlg->renderWidget()->videoInfoMap();
    if (mode == 3) {
        QCOMPARE(cells.value(601).siteName, QString("Room Aurora"));
        QVERIFY(cells.contains(600));
        QVERIFY(m_dlg->floatingDlg()->isHidden());
    }
    if (mode == 10)
        QCOMPARE(cells.size(), 2);
}

void TestRenderManager::userModeRequests_data()
{
    QTest::addColumn<int>("maxGallery");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("kxMode");      // -1: nothing sent
    QTest::addColumn<int>("maxType");
    QTest::addColumn<int>("modeAfter");
    QTest::newRow("gallery of 9") << 9 << 0 << 1 << 901 << 1;
    QTest::newRow("gallery of 16") << 16 << 0 << 1 << 1601 << 1;
    QTest::newRow("gallery of 25") << 25 << 0 << 1 << 2501 << 1;
    QTest::newRow("new speaker") << 9 << 2 << 2 << 502 << 1;
    QTest::newRow("same mode only logs") << 9 << 1 << -1 << 0 << 1;
    QTest::newRow("preferred content is local") << 9 << 3 << -1 << 0 << 3;
    QTest::newRow("balance mode is local") << 9 << 10 << -1 << 0 << 10;
}

void TestRenderManager::userModeRequests()
{
    QFETCH(int, maxGallery);
    QFETCH(int, request);
    QFETCH(int, kxMode);
    QFETCH(int, maxType);
    QFETCH(int, modeAfter);
    m_services->maxGallery = maxGallery;
    m_dlg->slotOnLayoutIndication(indication(3, 0, 0));
    QCOMPARE(m_dlg->layoutMode(), 1);
    m_dlg->slotChangeLayoutMode(request);
    if (kxMode < 0) {
        QVERIFY(m_services->layoutRequests.isEmpty());
    } else {
        QCOMPARE(m_services->layoutRequests.size(), 1);
        QCOMPARE(m_services->layoutRequests[0].mode, kxMode);
        QCOMPARE(m_services->layoutRequests[0].max_type, maxType);
        QCOMPARE(m_services->layoutRequests[0].page, 0);
    }
    QCOMPARE(m_dlg->layoutMode(), modeAfter);
}

// A layout from the engine with more sites than the mode shows is narrowed to
// the mode's own request once; the engine keeping it is not asked again.
void TestRenderManager::largeLayoutNarrowedToWhatTheModeShows_data()
{
    QTest::addColumn<int>("sites");
    QTest::addColumn<int>("kxMode");
    QTest::addColumn<int>("settingMode");
    QTest::addColumn<int>("maxGallery");
    QTest::addColumn<bool>("settable");
    QTest::addColumn<int>("askedMode"); // -1: nothing asked
    QTest::addColumn<int>("askedType");
    QTest::newRow("speaker layout of 24") << 24 << 0 << 0 << 9 << true << 0 << 1202;
    QTest::newRow("new speaker of 24") << 24 << 0 << 2 << 9 << true << 2 << 502;
    QTest::newRow("gallery of 24, 9 shown") << 24 << 1 << 1 << 9 << true << 1 << 901;
    QTest::newRow("gallery of 16, 16 shown") << 16 << 1 << 1 << 16 << true << -1 << 0;
    QTest::newRow("speaker layout of 12") << 12 << 0 << 0 << 9 << true << -1 << 0;
    QTest::newRow("layout locked by the host") << 24 << 0 << 0 << 9 << false << -1 << 0;
}

void TestRenderManager::largeLayoutNarrowedToWhatTheModeShows()
{
    QFETCH(int, sites);
    QFETCH(int, kxMode);
    QFETCH(int, settingMode);
    QFETCH(int, maxGallery);
    QFETCH(bool, settable);
    QFETCH(int, askedMode);
    QFETCH(int, askedType);
    m_services->maxGallery = maxGallery;
    auto ind = indication(sites, kxMode, settingMode);
    ind.mode_settable = settable;
    m_dlg->slotOnLayoutIndication(ind);
    if (askedMode < 0) {
        QVERIFY(m_services->layoutRequests.isEmpty());
        return;
    }
    QCOMPARE(m_services->layoutRequests.size(), 1);
    QCOMPARE(m_services->layoutRequests[0].mode, askedMode);
    QCOMPARE(m_services->layoutRequests[0].max_type, askedType);
    QCOMPARE(m_services->layoutRequests[0].page, 0);
    m_dlg->slotOnLayoutIndication(ind);
    QCOMPARE(m_services->layoutRequests.size(), 1);
}

void TestRenderManager::lockedLayoutAllowsContentOnly()
{
    auto ind = indication(3, 0, 0);
    ind.mode_settable = false;
    m_dlg->slotOnLayoutIndication(ind);
    m_dlg->slotChangeLayoutMode(0);
    QVERIFY(m_services->layoutRequests.isEmpty());
    m_dlg->slotChangeLayoutMode(3);
    QCOMPARE(m_dlg->layoutMode(), 3);
    // The lock belongs to that meeting: in the next call the layout may be
    // chosen before the engine reports a layout (a point-to-point call keeps
    // the layouts that come while it rings undrawn).
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Ended);
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Joining);
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Connected);
    m_dlg->slotChangeLayoutMode(0);
    QCOMPARE(m_services->layoutRequests.size(), 1);
    QCOMPARE(m_services->layoutRequests[0].mode, 1);
}

void TestRenderManager::pinByDoubleClick()
{
    m_dlg->slotOnLayoutIndication(indication(4, 1, 0));
    QCOMPARE(m_dlg->layoutMode(), 0);
    // Local and content cells carry no device: nothing happens.
    m_dlg->slotMouseDoubleClick(nullptr, -1);
    QVERIFY(m_services->layoutRequests.isEmpty());
    // A 64-bit device id survives the trip to the engine.
    const qint64 device = Q_INT64_C(0x100000002);
    m_dlg->slotMouseDoubleClick(nullptr, device);
    QVERIFY(m_dlg->isPinPending());
    QCOMPARE(m_services->layoutRequests.size(), 1);
    QCOMPARE(m_services->layoutRequests[0].mode, 2);
    // The pin is applied by the next indication in the new speaker layout.
    m_dlg->slotOnLayoutIndication(indication(4, 0, 2));
    QVERIFY(m_dlg->hasPinnedVideo());
    QVERIFY(!m_dlg->isPinPending());
    QCOMPARE(m_services->pageSettings.size(), 1);
    QCOMPARE(m_services->pageSettings[0].max_type, 502);
    QCOMPARE(m_services->pageSettings[0].device_ids[0], device);
    QVERIFY(m_companions->pinned);
    // Locked: mode requests are refused.
    m_dlg->slotChangeLayoutMode(0);
    QCOMPARE(m_services->layoutRequests.size(), 1);
    m_dlg->slotOnCancelPinnedVideoClicked();
    QVERIFY(!m_dlg->hasPinnedVideo());
    QCOMPARE(m_services->pageSettings.last().device_ids[0], 0);
    QCOMPARE(m_services->pageSettings.last().max_type, 0);
    // In the new speaker layout a double click pins at once.
    m_dlg->slotMouseDoubleClick(nullptr, 7003);
    QVERIFY(m_dlg->hasPinnedVideo());
    QCOMPARE(m_services->pageSettings.last().device_ids[0], 7003);
}

void TestRenderManager::speakerAndSites()
{
    m_dlg->slotOnLayoutIndication(indication(3, 1, 0, 1));
    QCOMPARE(m_dlg->renderWidget()->speakerIndex(), 1);
    QCOMPARE(m_companions->speakerName, QString());
    kx::engine::KXLayoutSpeakerIndication speaker;
    speaker.speaker_index = 3;  // not below the site count: only the status strip
    speaker.speaker_name = "Far away";
    m_dlg->slotOnLayoutSpeakerIndication(speaker);
    QCOMPARE(m_dlg->renderWidget()->speakerIndex(), 1);
    QCOMPARE(m_companions->speakerName, QString());
    // Nor does the next redraw of the same layout take the mark off site 1.
    m_dlg->slotCallPeerConnected();
    QCOMPARE(m_dlg->renderWidget()->speakerIndex(), 1);
    QCOMPARE(m_dlg->layoutIndication().speaker_index, 1);
    speaker.speaker_index = -1;
    m_dlg->slotOnLayoutSpeakerIndication(speaker);
    QCOMPARE(m_dlg->renderWidget()->speakerIndex(), -1);
    QCOMPARE(m_companions->speakerName, QString("Far away is speaking"));

    kx::engine::KXSite site;
    site.device_id = 7002;
    site.name = "Renamed";
    site.remote_muted = true;
    m_dlg->slotOnLayoutSiteIndication(site);
    QCOMPARE(m_dlg->renderWidget()->videoInfoMap().value(1).siteName, QString("Renamed"));
    QVERIFY(m_dlg->renderWidget()->videoInfoMap().value(1).isMuted);
    QCOMPARE(QString::fromStdString(m_dlg->layoutIndication().sites[1].name), QString("Renamed"));
    // Renaming the local site sets the watermark text even while it is off.
    site.is_local = true;
    site.device_id = 1;
    site.name = "Ana L.";
    m_dlg->slotOnLayoutSiteIndication(site);
    QCOMPARE(m_dlg->renderWidget()->waterMarkText(), QString("Ana L."));
    QVERIFY(!m_dlg->renderWidget()->waterMarkEnabled());
    // The host mutes the local site: the toolbar learns it once.
    QVERIFY(m_dlg->isLocalRemoteMuted());
    m_dlg->slotOnLayoutSiteIndication(site);
    QCOMPARE(m_companions->moreMode, QList<bool>{true});
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Ended);
    QCOMPARE(m_companions->moreMode, (QList<bool>{true, false}));
}

void TestRenderManager::framesFollowTheTable()
{
    m_dlg->slotOnLayoutIndication(indication(3, 1, 0));
    auto site = rendertest::bgraFrameOf(rendertest::demoPicture("Room 1", Qt::blue), true, 7002);
    auto local = rendertest::bgraFrameOf(rendertest::demoPicture("Me", Qt::red), false);
    m_dlg->slotOnDeliverFrame(site.frame);
    m_dlg->slotOnDeliverFrame(local.frame);
    auto *main = static_cast<CLayoutQImageRenderDlg *>(m_dlg->renderWidget());
    QTRY_VERIFY(main->compositionCount() > 0);
    const QRectF cell1 = main->videoInfoMap().value(1).rect;
    QTRY_VERIFY(rendertest::maxChannelError(main->composedPicture().pixel(cell1.center().toPoint() + QPoint(0, -40)),
                                            QColor(Qt::blue)) <= 2);
    // The local picture went to the strip only.
    auto *strip = static_cast<CLayoutQImageRenderDlg *>(m_dlg->floatingDlg()->getRenderWidget());
    QTRY_VERIFY(strip->compositionCount() > 0);
    const quint64 dropped = m_dlg->router().droppedCount();
    m_services->status = kx_app::models::enums::OnHold;
    m_dlg->slotOnDeliverFrame(site.frame);
    QCOMPARE(m_dlg->router().droppedCount(), dropped + 1);
}

// The in-call window places the video area right after showing it, and the
// placement's hide step takes back the bars the show asked for: they never
// map then (mapped and unmapped within milliseconds, they left a compositor's
// picture of the video under the meeting window). A show that no placement
// follows brings them up.
void TestRenderManager::barsAtShowUnlessPlacedAtOnce()
{
    vymtest::EventCounter counter(QEvent::Show);
    m_companions->bar.installEventFilter(&counter);
    m_companions->title.installEventFilter(&counter);
    m_dlg->show();
    m_dlg->onParentResized(QRect(100, 50, 1604, 942));
    m_dlg->onParentMoved(100, 50);
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    QCoreApplication::processEvents();
    QCOMPARE(counter.count, 0);
    QVERIFY(!m_companions->bar.isVisible());

    m_dlg->hide();
    m_dlg->show();
    QTRY_VERIFY(m_companions->bar.isVisible() && m_companions->title.isVisible());
}

void TestRenderManager::pagesAndToolbar()
{
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    m_dlg->slotOnLayoutIndication(indication(9, 1, 0));
    kx::engine::KXPageInfo info;
    info.current_page = 1;
    info.pages_number = 2;
    // Showing the manager showed the toolbar; once it hides, no page controls.
    QVERIFY(m_companions->bar.isVisible());
    m_dlg->slotTimerHideToolbar();
    QVERIFY(!m_companions->bar.isVisible());
    m_dlg->slotOnPageInfo(info);
    QVERIFY(!m_dlg->pageInfoDisplay()->isVisible());
    // A pointer move shows the toolbar, then the page controls.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    m_dlg->slotMouseMove(&move);
    QVERIFY(m_companions->bar.isVisible());
    QVERIFY(m_dlg->pageInfoDisplay()->isVisible());
    QVERIFY(!m_dlg->previousPageWidget()->isVisible());
    QVERIFY(m_dlg->nextPageWidget()->isVisible());
    m_dlg->slotPreviousPageClicked();
    QVERIFY(m_services->pageRequests.isEmpty());
    m_dlg->slotNextPageClicked();
    QCOMPARE(m_services->pageRequests, QList<int>{2});
    // A press while the toolbar shows hides it with the page controls.
    m_dlg->slotMousePress(&move);
    m_dlg->slotMouseRelease(&move);
    QVERIFY(!m_companions->bar.isVisible());
    QVERIFY(!m_dlg->pageInfoDisplay()->isVisible());
    // Modes without paging never show the controls.
    m_dlg->slotMousePress(&move);
    m_dlg->slotMouseRelease(&move);
    m_dlg->slotOnLayoutIndication(indication(9, 0, 2));
    m_dlg->slotOnPageInfo(info);
    QVERIFY(!m_dlg->pageInfoDisplay()->isVisible());
    // A point-to-point call never shows them either.
    m_services->type = 1;
    m_dlg->slotOnLayoutIndication(indication(9, 1, 0));
    m_dlg->slotOnPageInfo(info);
    QVERIFY(!m_dlg->pageInfoDisplay()->isVisible());
    m_dlg->updateScale(1.5);
    QCOMPARE(m_dlg->pageInfoDisplay()->size(), QSize(120, 45));
    QCOMPARE(m_dlg->nextPageWidget()->size(), QSize(60, 60));
}

void TestRenderManager::parentGeometry()
{
    m_dlg->setMinimumSize(0, 0);
    m_dlg->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_dlg->setParentTitleBarHeight(40);
    m_dlg->setParentRightMargin(300);
    m_dlg->onParentResized(QRect(100, 100, 1904, 942));
    QCOMPARE(m_dlg->size(), QSize(1600, 900));
    m_dlg->onParentMoved(100, 100);
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    m_dlg->slotMouseMove(&move);
    QCOMPARE(m_companions->bar.pos(), QPoint(100, 100 + 40 + 900 - m_companions->bar.height()));
    QCOMPARE(m_companions->title.pos(), QPoint(100, 140));
    QCOMPARE(m_companions->bar.width(), 1604);
}

void TestRenderManager::callEndResets()
{
    m_dlg->slotOnLayoutIndication(indication(3, 1, 0, 0));
    m_dlg->renderWidget()->setWaterMarkEnabled(true);
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Ended);
    QVERIFY(m_dlg->renderWidget()->videoInfoMap().isEmpty());
    QVERIFY(!m_dlg->renderWidget()->waterMarkEnabled());
    QCOMPARE(m_dlg->layoutIndication().sites_size, 0u);
    QVERIFY(m_dlg->floatingDlg()->isHidden());
    // Redrawing with no sites keeps the (empty) cells.
    KXLayoutIndication none;
    m_dlg->redrawLayout(0, none);
    QVERIFY(m_dlg->renderWidget()->videoInfoMap().isEmpty());
}

void TestRenderManager::ignoredWhileP2pRings()
{
    m_services->status = kx_app::models::enums::Calling;
    m_dlg->slotOnCallStatusChanged(kx_app::models::enums::Calling);
    m_dlg->slotOnLayoutIndication(indication(2, 0, 2));
    QCOMPARE(m_dlg->layoutIndication().sites_size, 2u);  // stored
    QVERIFY(m_dlg->renderWidget()->videoInfoMap().isEmpty());  // not drawn
    QCOMPARE(m_dlg->layoutMode(), 0);
}

QTEST_MAIN(TestRenderManager)
#include "tst_render_manager.moc"
