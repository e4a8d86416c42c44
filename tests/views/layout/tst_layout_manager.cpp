// The engine-drawn layout manager against the simulated engine: cell placement
// per mode, speaker border, pinning, refused mode changes, paging, audio-only
// mode, the toolbar's timer, prompts, warnings and check-in.
#include <QLabel>
#include <QtTest>

#include "tests/views/layout/layoutfixture.h"
#include "testsupport.h"
#include "views/common/alertdlg.h"
#include "views/video/layoutgeometry.h"
#include "views/panels/calls/audiomodewidget.h"
#include "views/panels/overlay/promptwidget.h"
#include <QTimer>
#include "views/incall/nativecell/layoutcellcoverdlg.h"
#include "views/incall/nativecell/layoutfloatingcellsdlg.h"
#include "views/incall/titlebar/layouttitlebardlg.h"
#include "views/incall/toolbar/layouttoolbardlg.h"

using namespace layouttest;
using namespace kx_app::views;
using kx_app::models::enums::LayoutModeType;

namespace {
// Counts Move and Resize events over all objects it is installed on, as one total.
class MoveCounter : public QObject
{
public:
    int moves = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize)
            ++moves;
        // False passes the event on, so watching does not change how the cells behave.
        return false;
    }
};
} // namespace

// The slots share one host and one running meeting and run in the order declared. Later ones build
// on what earlier ones left: pinning expects gallery mode, and the floating strip needs the guests
// that paging added. Moving a slot changes what the next one starts from.
class TstLayoutManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void galleryCellsFollowTheGeometry();
    void redrawWithoutChangeMovesNothing();
    void speakerBorder();
    void pinByDoubleClick();
    void refusedModeChange();
    void paging();
    void newSpeakerFloatingStrip();
    void audioOnlyMode();
    void toolbarAutoHide();
    void barsAtShowUnlessPlacedAtOnce();
    void warningsAndCheckIn();
    void largeMeetingAsksForShownVideoOnly();

private:
    // The engine answers a mode request later, so this runs the event loop until the manager has
    // the mode, and returns false after 5 seconds.
    bool waitMode(int mode)
    {
        return QTest::qWaitFor([&] { return m_host->manager->layoutMode() == mode; }, 5000);
    }
    // Empty when there is no prompt or it is hidden, so comparing with an empty string checks that
    // nothing is shown.
    QString promptText() const
    {
        auto *p = m_host->manager->promptWidget();
        return p && p->isVisible() ? p->textLabel()->text() : QString();
    }
    Host *m_host = nullptr;
};

// The configuration is written first, then the engine signs in, and the host exists before the
// call is joined, so its manager sees the meeting's layouts from the start. The later slots index
// sites 0 to 2 and rely on the three sites waited for here.
void TstLayoutManager::initTestCase()
{
    initStores("[Config]\nRenderMode=sdk\n");
    QVERIFY(startEngineSignedIn());
    m_host = new Host;
    QVERIFY(joinDemo());
    QVERIFY(QTest::qWaitFor([&] { return m_host->manager->layoutIndication().sites_size == 3; }, 5000));
}

void TstLayoutManager::cleanupTestCase()
{
    // The call ends while the manager still exists; only then is the host deleted.
    QVERIFY(endCall());
    delete m_host;
}

void TstLayoutManager::galleryCellsFollowTheGeometry()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    // Emptied before the action, so that a match can only come from what follows.
    kxsim_journal_clear();
    m->slotOnChangeLayoutMode(kx_app::models::enums::GALLERY_MODE);
    QVERIFY(waitMode(0));
    // The engine numbers modes its own way: gallery is 0 in the manager and 1 in the request. The
    // text stops before the closing bracket, which leaves the remaining arguments unchecked.
    QVERIFY(journalHas("setLayout(mode=1, max_type=901, page=0"));
    const auto area = m->layoutArea();
    // Between the title bar's band (40) and the toolbar's (64) of the 1920 x
    // 1080 manager: the cells stay clear of both bars.
    QCOMPARE(m->getTitlebarDlg()->height(), 40);
    QCOMPARE(m->getToolbarDlg()->height(), 64);
    // The height is 1080 - 40 - 64 = 976. At 16:9 that gives a width of 1735, and centring it in
    // 1920 leaves 92 on the left after rounding down.
    QCOMPARE(QRect(area.x, area.y, area.width, area.height), QRect(92, 40, 1735, 976));
    QCOMPARE(m->layoutGlobalPos(), QPoint(94, 82));
    // The expected places come from the shared geometry function, so this checks that the manager
    // applies them, not that the geometry itself is right.
    const auto places = layoutgeometry::placeCells(0, 3, 901, area);
    for (const auto &p : places) {
        CLayoutCellDlg *cell = cellOfSite(m, p.site);
        QVERIFY(cell);
        QVERIFY2(cell->isVisible(), qPrintable(QStringLiteral("manager %1 hidden %2 window %3").arg(m->isVisible()).arg(cell->isHidden()).arg(cell->isWindow())));
        // The calculated rectangle is shifted by the layout's global position, (94, 82), before it
        // is compared with the cell.
        QCOMPARE(QRect(cell->pos(), cell->size()), p.rect.translated(m->layoutGlobalPos()));
        // The cover uses the cell's own coordinates and has to fill it from (0, 0), since it takes
        // the mouse input for the cell.
        QCOMPARE(cell->cover()->geometry(), cell->rect());
        QCOMPARE(cell->getSiteName(), QString::fromStdString(m->layoutIndication().sites[p.site].name));
    }
    int visible = 0;
    // Goes through all people cells, not just the three placed, so a cell left over from an
    // earlier layout would be noticed.
    for (CLayoutCellDlg *c : m->peopleCells())
        visible += c->isVisible();
    QCOMPARE(visible, 3);
}

void TstLayoutManager::redrawWithoutChangeMovesNothing()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    MoveCounter counter;
    for (CLayoutCellDlg *c : m->peopleCells()) {
        c->installEventFilter(&counter);
        c->cover()->installEventFilter(&counter);
    }
    // Same mode and same indication as already drawn. Together with a parent move of zero, this
    // must not send the cells or their covers a single move or resize, which would show as flicker
    // over the video.
    m->redrawLayout(m->layoutMode(), m->layoutIndication());
    m->onParentMoved(0, 0);
    for (CLayoutCellDlg *c : m->peopleCells()) {
        c->removeEventFilter(&counter);
        c->cover()->removeEventFilter(&counter);
    }
    QCOMPARE(counter.moves, 0);
}

void TstLayoutManager::speakerBorder()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    // Zero means the simulator took the event. Its effect reaches the manager later, hence the
    // wait for the border.
    QCOMPARE(kxsim_inject("speaker", "index=1"), 0);
    QVERIFY(QTest::qWaitFor([&] { return cellOfSite(m, 1)->cover()->borderColor() == "#ffae00"; }, 5000));
    // An empty colour stands for no border, so only the speaking site is marked.
    QCOMPARE(cellOfSite(m, 0)->cover()->borderColor(), QString());
    QCOMPARE(cellOfSite(m, 2)->cover()->borderColor(), QString());
}

void TstLayoutManager::pinByDoubleClick()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    QCOMPARE(m->layoutMode(), 0);
    CLayoutCellDlg *cell = cellOfSite(m, 2);
    // Read before the click, because pinning reorders the sites: afterwards index 2 may be a
    // different one.
    const qint64 device = qint64(m->layoutIndication().sites[2].device_id);
    kxsim_journal_clear();
    QTest::mouseDClick(cell->cover(), Qt::LeftButton);
    // Pinning takes two steps. The double click first asks for the speaker layout and leaves the
    // pin pending; the page setting that names the device goes out before the pin counts as set.
    QVERIFY(m->pinPending());
    QVERIFY(journalHas("setLayout(mode=2, max_type=502"));
    QVERIFY(QTest::qWaitFor([&] { return m->hasPinnedVideo(); }, 5000));
    QVERIFY(!m->pinPending());
    QCOMPARE(m->layoutMode(), 2);
    QVERIFY(journalHas(QStringLiteral("setPageSetting(max_type=502, device_id0=%1").arg(device)));
    QCOMPARE(promptText(),
             QStringLiteral("The screen is locked. Click Unlock at the upper left corner to unlock the screen."));
    QCOMPARE(m->promptWidget()->timer()->interval(), 5000);
    // The engine puts the pinned site first: it fills the layout.
    QVERIFY(QTest::qWaitFor([&] { return qint64(m->layoutIndication().sites[0].device_id) == device; }, 5000));

    // Hidden first, so that the same text below can only come from the refused mode change.
    m->promptWidget()->hide();
    kxsim_journal_clear();
    m->slotOnChangeLayoutMode(kx_app::models::enums::TRADITIONAL_SPEAKER_MODE);
    // While a video is pinned, a mode request ends in the prompt and does not reach the engine.
    QVERIFY(!journalHas("setLayout("));
    QCOMPARE(promptText(),
             QStringLiteral("The screen is locked. Click Unlock at the upper left corner to unlock the screen."));

    m->slotOnCancelPinnedVideoClicked();
    // Unpinning takes effect at once, without waiting for the engine, which is told by a page
    // setting with zero for both type and device.
    QVERIFY(!m->hasPinnedVideo());
    QCOMPARE(promptText(), QStringLiteral("The screen is unlocked."));
    QVERIFY(journalHas("setPageSetting(max_type=0, device_id0=0"));
}

void TstLayoutManager::refusedModeChange()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    QCOMPARE(kxsim_inject("layoutSettable", "settable=0"), 0);
    QVERIFY(QTest::qWaitFor([&] { return m->layoutChangeDisabled(); }, 5000));
    m->promptWidget()->hide();
    // The prompt is hidden and the journal emptied before the request, so both checks below
    // concern this request alone.
    kxsim_journal_clear();
    m->slotOnChangeLayoutMode(kx_app::models::enums::GALLERY_MODE);
    QCOMPARE(promptText(), QStringLiteral("Not allowed to change layout"));
    QVERIFY(!journalHas("setLayout("));
    // The permission is given back because the slots that follow change modes again.
    QCOMPARE(kxsim_inject("layoutSettable", "settable=1"), 0);
    QVERIFY(QTest::qWaitFor([&] { return !m->layoutChangeDisabled(); }, 5000));
    // Asking for the current mode again only logs.
    kxsim_journal_clear();
    m->slotOnChangeLayoutMode(static_cast<LayoutModeType>(m->layoutMode()));
    QVERIFY(!journalHas("setLayout("));
}

void TstLayoutManager::paging()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    // Nine guests join the three sites already there. Gallery shows nine to a page, so the twelve
    // make two pages of 9 and 3.
    for (int i = 0; i < 9; ++i)
        QCOMPARE(kxsim_inject("siteJoined", qPrintable(QStringLiteral("name=Guest %1").arg(i + 1))), 0);
    QVERIFY(kxsim_wait_idle(5000));
    // The engine being idle does not mean the manager has handled its reports; this runs the event
    // loop so they can arrive before the mode changes.
    QTest::qWait(50);
    m->slotOnChangeLayoutMode(kx_app::models::enums::GALLERY_MODE);
    QVERIFY(waitMode(0));
    // The check below tells what was reached instead.
    (void)QTest::qWaitFor([&] { return m->layoutIndication().type == 901 && m->pageInfo().pages_number == 2; },
                          5000);
    QVERIFY2(m->layoutIndication().type == 901 && m->pageInfo().pages_number == 2,
             qPrintable(QStringLiteral("type %1 pages %2").arg(m->layoutIndication().type).arg(m->pageInfo().pages_number)));
    QVERIFY(QTest::qWaitFor([&] { return m->layoutIndication().sites_size == 9; }, 5000));
    // The page controls are checked with the toolbar up, which the manager may have hidden by now.
    m->showToolbar();
    QVERIFY(m->pageInfoDisplay()->isVisible());
    QCOMPARE(m->pageInfoLabel()->text(), QStringLiteral("1/2"));
    // The first page offers no way back, the last one no way forward.
    QVERIFY(!m->previousPageHolder()->isVisible());
    QVERIFY(m->nextPageHolder()->isVisible());
    kxsim_journal_clear();
    m->slotOnPreviousPage(); // page 1: only logs
    QVERIFY(!journalHas("setPage("));
    m->slotOnNextPage();
    QVERIFY(journalHas("setPage(pageNumber=2"));
    QVERIFY(QTest::qWaitFor([&] { return m->pageInfo().current_page == 2; }, 5000));
    QCOMPARE(m->pageInfoLabel()->text(), QStringLiteral("2/2"));
    QVERIFY(m->previousPageHolder()->isVisible());
    QVERIFY(!m->nextPageHolder()->isVisible());
    // The second page holds what is left: 12 - 9 = 3 sites.
    QVERIFY(QTest::qWaitFor([&] { return m->layoutIndication().sites_size == 3; }, 5000));
    kxsim_journal_clear();
    m->slotOnNextPage(); // last page: only logs
    QVERIFY(!journalHas("setPage("));
}

void TstLayoutManager::newSpeakerFloatingStrip()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    m->slotOnChangeLayoutMode(kx_app::models::enums::NEW_SPEAKER_MODE);
    QVERIFY(waitMode(2));
    // This mode shows five sites at a time: one fills the layout and four go into the strip.
    QVERIFY(QTest::qWaitFor([&] { return m->layoutIndication().sites_size == 5; }, 5000));
    CLayoutFloatingCellsDlg *f = m->floatingCells();
    QVERIFY(f->isVisible());
    QCOMPARE(int(f->remoteCells().size()), 4);
    // The strip borrows the manager's own local cell, the same object and not a second one. With
    // the four remote cells it makes the five rows.
    QCOMPARE(f->localCell(), m->localCell());
    // The strip scales with its own screen: title bar and five rows.
    QCOMPARE(f->height(), f->titleBarHeight() + 5 * f->cellHeight());
    // The fraction is cut off: at a scale of 1.1 the height would be 158, from 158.4. The strip's
    // height has to be built from this cut value, or the rows would not add up.
    QCOMPARE(f->cellHeight(), int(144 * f->scale()));
    QCOMPARE(f->width(), int(260 * f->scale()));
    CLayoutCellDlg *main = cellOfSite(m, 0);
    // Unlike the gallery, the main video takes the whole 1920 x 1080 and runs beneath the bars.
    QCOMPARE(main->size(), QSize(1920, 1080));
    // Paging lives in the strip in this mode, not in the layout.
    QVERIFY(!m->pageInfoDisplay()->isVisible());
    QVERIFY(f->pageLabel()->isVisibleTo(f));
    // Dragging the strip takes its cells along.
    const QPoint before = f->remoteCells()[0]->pos();
    // The slot takes the distance moved, not a position. Calling it directly takes the place of a
    // real drag.
    f->slotDragPosChanged(f, -30, 20);
    QCOMPARE(f->remoteCells()[0]->pos(), before + QPoint(-30, 20));
    // The local cell is the first row: right below the title bar and 2 px in from the strip's left
    // edge.
    QCOMPARE(f->localCell()->pos(), f->pos() + QPoint(2, f->titleBarHeight()));
}

void TstLayoutManager::audioOnlyMode()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    // Left by the previous slot, this is the new speaker mode, so the floating strip has something
    // to hide.
    const int before = m->layoutMode();
    kxsim_journal_clear();
    m->slotOnChangeAudioMode();
    // Mode 9 is entered at once, with no wait for an answer from the engine.
    QCOMPARE(m->layoutMode(), 9);
    QVERIFY(journalHas("setVideoActive(active=0"));
    QVERIFY(m->audioModeWidget()->isVisible());
    QCOMPARE(m->audioModeWidget()->size(), m->size());
    // The mode left behind is kept as the preset, and leaving audio mode returns to it.
    QCOMPARE(m->presetLayoutMode(), before);
    QVERIFY(!m->floatingCells()->isVisible());
    m->slotOnExitAudioMode();
    QVERIFY(journalHas("setVideoActive(active=3"));
    QCOMPARE(m->layoutMode(), before);
    QVERIFY(!m->audioModeWidget()->isVisible());
}

void TstLayoutManager::toolbarAutoHide()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    // The timer's slot is called directly, to start from hidden bars without waiting out the 10
    // seconds.
    m->slotOnTimerHideToolbar();
    QVERIFY(!m->getToolbarDlg()->isVisible());
    m->showToolbar();
    QVERIFY(m->getToolbarDlg()->isVisible());
    QVERIFY(m->hideToolbarTimer()->isActive());
    QCOMPARE(m->hideToolbarTimer()->interval(), 10000);
    QCOMPARE(m->getToolbarDlg()->width(), m->width() + 4);
    m->slotOnTimerHideToolbar();
    QVERIFY(!m->getToolbarDlg()->isVisible());
    QVERIFY(!m->getTitlebarDlg()->isVisible());
    // A press shows it again, a second press hides it.
    m->slotOnCellCoverMousePress(nullptr);
    QVERIFY(m->getToolbarDlg()->isVisible());
    m->slotOnCellCoverMousePress(nullptr);
    QVERIFY(!m->getToolbarDlg()->isVisible());
}

// A show asks for the bars; the placement that follows at once (the in-call
// window's, whose hide step takes them back) leaves them unmapped rather than
// mapped and unmapped within milliseconds. With no placement they come up.
void TstLayoutManager::barsAtShowUnlessPlacedAtOnce()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    // Counts Show events because a bar shown and hidden again within moments would look hidden to
    // the visibility check at the end.
    vymtest::EventCounter counter(QEvent::Show);
    m->slotOnTimerHideToolbar();
    m->hide();
    m->getToolbarDlg()->installEventFilter(&counter);
    m->getTitlebarDlg()->installEventFilter(&counter);
    m->show();
    // Placed before the event loop runs again, so the bars asked for by the show are still waiting
    // and can be taken back.
    m->onParentResized(m_host->window.geometry());
    // The second round handles what the first one may have queued.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(counter.count, 0);
    QVERIFY(!m->getToolbarDlg()->isVisible());

    // The same show without a placement after it: now the bars must come up by themselves, and the
    // hide timer must run.
    m->hide();
    m->show();
    QTRY_VERIFY(m->getToolbarDlg()->isVisible() && m->getTitlebarDlg()->isVisible());
    QVERIFY(m->hideToolbarTimer()->isActive());
    m->getToolbarDlg()->removeEventFilter(&counter);
    m->getTitlebarDlg()->removeEventFilter(&counter);
}

void TstLayoutManager::warningsAndCheckIn()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    m->promptWidget()->hide();
    kx::engine::KXWarn w;
    w.code = 0; // silent while DisablePrompt keeps its default
    // The model's signal is emitted directly, so the engine takes no part, and the prompt is
    // checked without waiting.
    emit vymtest::meetingModel()->sigWarning(w);
    QCOMPARE(promptText(), QString());
    w.code = 5;
    emit vymtest::meetingModel()->sigWarning(w);
    QCOMPARE(promptText(), QStringLiteral("Not allowed to unmute."));
    // Warnings stay for 10 seconds, longer than the pin prompt's 5 and the device prompt's 4.
    QCOMPARE(m->promptWidget()->timer()->interval(), 10000);
    w.code = 6;
    emit vymtest::meetingModel()->sigWarning(w);
    // Code 6 has no prompt text; it opens a dialog instead.
    QVERIFY(m->unmuteDialog());
    QVERIFY(m->unmuteDialog()->isVisible());
    m->unmuteDialog()->close();

    emit vymtest::meetingModel()->sigAttendanceCheckIn("c-1");
    // A second check-in replaces this dialog and may delete it, so a plain pointer could dangle.
    // The check below accepts both outcomes, deleted or just hidden.
    QPointer<AlertDlg> first = m->checkInDialog();
    QVERIFY(first && first->isVisible());
    emit vymtest::meetingModel()->sigAttendanceCheckIn("c-2");
    QVERIFY(m->checkInDialog() != first);
    QVERIFY(!first || !first->isVisible());
    // The user's OK checks in the meeting with the id of the dialog answered.
    auto checkIns = [] {
        QStringList out;
        for (const QString &e : journal())
            if (e.startsWith("attendanceCheckIn("))
                out << e;
        return out;
    };
    // The earlier entries are cut off, so exactly one new call is expected, and it has to carry
    // c-2, not the id of the replaced dialog.
    const QStringList before = checkIns();
    emit m->checkInDialog()->sigClickOk();
    QCOMPARE(checkIns().mid(before.size()), QStringList{"attendanceCheckIn(attendanceId=c-2)"});
    m->checkInDialog()->close();

    kx::engine::KXDevice d;
    d.type = kx::engine::KX_DEVICE_SPEAKER;
    d.id = 2;
    // It is the generic name that brings in the description: the id here is 2, not the 0 used in
    // the text tests.
    d.name = "System Default Speaker";
    d.desc = "Speakers (Built-in)";
    emit vymtest::meetingModel()->sigCurrentDeviceChanged(d);
    QCOMPARE(promptText(), QStringLiteral("Current speaker: Speakers (Built-in)"));
    QCOMPARE(m->promptWidget()->timer()->interval(), 4000);
}

QTEST_MAIN(TstLayoutManager)
#include "tst_layout_manager.moc"

// A meeting that grows past what the speaker layout shows before anything was
// asked of the engine: its layout of every site is narrowed to the layout's 12,
// so the engine paints and sends no more than the cells shown.
void TstLayoutManager::largeMeetingAsksForShownVideoOnly()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    // Joining anew drops the guests, the mode and the page of the earlier slots, so the manager
    // starts with three sites in its default speaker mode.
    QVERIFY(endCall());
    QVERIFY(joinDemo());
    QVERIFY(QTest::qWaitFor([&] { return m->layoutIndication().sites_size == 3; }, 10000));
    QCOMPARE(m->layoutMode(), int(kx_app::models::enums::TRADITIONAL_SPEAKER_MODE));
    kxsim_journal_clear();
    // With the three already there this makes 24 sites, which at 12 to a page gives the two pages
    // checked below.
    for (int i = 0; i < 21; ++i)
        QCOMPARE(kxsim_inject("siteJoined", qPrintable(QStringLiteral("name=Guest %1").arg(i + 1))), 0);
    QVERIFY(QTest::qWaitFor([&] { return journalHas("setLayout(mode=0, max_type=1202, page=0"); }, 10000));
    QVERIFY(QTest::qWaitFor(
        [&] { return m->layoutIndication().type == 1202 && m->layoutIndication().sites_size == 12; }, 10000));
    QCOMPARE(m->pageInfo().pages_number, 2);
    QCOMPARE(m->layoutMode(), int(kx_app::models::enums::TRADITIONAL_SPEAKER_MODE));
    // Asked once: the engine's fitting answer asks nothing more.
    QVERIFY(kxsim_wait_idle(5000));
    // Counted only once the engine is idle, so that a late second request would be included. The
    // journal was emptied before the guests joined.
    int asked = 0;
    for (const QString &e : journal())
        asked += e.startsWith("setLayout(") ? 1 : 0;
    QCOMPARE(asked, 1);
}
