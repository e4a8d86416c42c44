// How the engine-drawn layout redraws its native cells: a mode change hides
// only the cells the new layout leaves out and shows only those it adds; every
// placed cell and its cover end at the layout's place with a fixed size; the
// window the engine paints into fills its cell and keeps its handle.
#include <QtTest>

#include <QProcess>
#include <QStandardPaths>
#include <xcb/xcb.h>
#include <map>

#include "engine/kxsdkmanager.h"
#include "incallchat.h"
#include "meetingfortests.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "views/video/layoutgeometry.h"
#include "views/incall/layout/layoutpeoplesettingdlg.h"
#include "views/incall/nativecell/layoutcellcoverdlg.h"
#include "views/incall/nativecell/layoutcelldlg.h"

using namespace kx_app::views;
using kx::engine::KXLayoutIndication;
namespace enums = kx_app::models::enums;

namespace {
// Whether the X server still knows a window, asked on a connection of the
// test's own (the toolkit's answers come from what it remembers).
bool existsOnServer(WId window)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_get_window_attributes_reply_t *reply =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(window)), nullptr);
    const bool known = reply != nullptr;
    free(reply);
    xcb_disconnect(c);
    return known;
}

struct VisibilityLog : QObject
{
    std::map<QObject *, int> shows, hides;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            ++shows[o];
        else if (e->type() == QEvent::Hide)
            ++hides[o];
        return false;
    }
    int total(const std::map<QObject *, int> &m) const
    {
        int n = 0;
        for (const auto &kv : m)
            n += kv.second;
        return n;
    }
    void clear()
    {
        shows.clear();
        hides.clear();
    }
};

class TstLayoutRedraw : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void modeChangeKeepsSharedCellsShown();
    void cellsAndCoversTakeTheirPlace_data();
    void cellsAndCoversTakeTheirPlace();
    void videoWindowFillsItsCellAndKeepsItsHandle();
    void clickOnTheVideoReachesTheCell();

private:
    int visibleCells() const
    {
        int n = 0;
        for (CLayoutCellDlg *c : m_manager->peopleCells())
            n += c->isVisible();
        return n;
    }

    QWidget *m_window = nullptr;
    CLayoutPeopleSettingDlg *m_manager = nullptr;
    KXLayoutIndication m_li;
};

void TstLayoutRedraw::initTestCase()
{
    vymtest::handChatWindowToInCall();
    m_window = new QWidget;
    m_window->setWindowFlags(Qt::FramelessWindowHint);
    const QRect g(0, 0, 1604, 942);
    m_window->setGeometry(g);
    m_manager = new CLayoutPeopleSettingDlg(m_window, kx_app::models::CCallController::getInstance(),
                                            kx_app::models::CLoginManager::getInstance(), vymtest::meetingModel());
    m_manager->setParentTitleBarHeight(40);
    m_manager->onParentResized(g);
    m_manager->move(2, 40);
    m_manager->onParentMoved(0, 0);
    m_window->show();
    m_manager->show();
    m_li.sites_size = 25;
    m_li.type = 2501;
    m_li.speaker_index = -1;
    for (int i = 0; i < 25; ++i) {
        m_li.sites[i].window = m_manager->peopleCells()[size_t(i)]->getVideoWinId();
        m_li.sites[i].name = "Site " + std::to_string(i + 1);
        m_li.sites[i].device_id = 4294967296ull + uint64_t(i);
    }
}

void TstLayoutRedraw::cleanupTestCase()
{
    delete m_window;
}

void TstLayoutRedraw::modeChangeKeepsSharedCellsShown()
{
    m_manager->redrawLayout(enums::GALLERY_MODE, m_li);
    QCOMPARE(visibleCells(), 25);
    VisibilityLog log;
    for (CLayoutCellDlg *c : m_manager->peopleCells())
        c->installEventFilter(&log);

    // Traditional speaker places 12 of the 25: 13 go, none is shown again.
    m_manager->redrawLayout(enums::TRADITIONAL_SPEAKER_MODE, m_li);
    QCOMPARE(visibleCells(), 12);
    QCOMPARE(log.total(log.hides), 13);
    QCOMPARE(log.total(log.shows), 0);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(log.hides.count(m_manager->peopleCells()[size_t(i)]), size_t(0));

    // Back to the gallery: the 13 come back, the 12 are left alone.
    log.clear();
    m_manager->redrawLayout(enums::GALLERY_MODE, m_li);
    QCOMPARE(visibleCells(), 25);
    QCOMPARE(log.total(log.hides), 0);
    QCOMPARE(log.total(log.shows), 13);
    for (CLayoutCellDlg *c : m_manager->peopleCells())
        c->removeEventFilter(&log);
}

void TstLayoutRedraw::cellsAndCoversTakeTheirPlace_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("sites");
    QTest::newRow("gallery 25") << int(enums::GALLERY_MODE) << 25;
    QTest::newRow("speaker 25") << int(enums::TRADITIONAL_SPEAKER_MODE) << 25;
    QTest::newRow("gallery 5") << int(enums::GALLERY_MODE) << 5;
    QTest::newRow("speaker 7") << int(enums::TRADITIONAL_SPEAKER_MODE) << 7;
    QTest::newRow("gallery 25 again") << int(enums::GALLERY_MODE) << 25;
}

void TstLayoutRedraw::cellsAndCoversTakeTheirPlace()
{
    QFETCH(int, mode);
    QFETCH(int, sites);
    KXLayoutIndication li = m_li;
    li.sites_size = unsigned(sites);
    m_manager->redrawLayout(mode, li);
    // The window system reports geometry back asynchronously; what counts is
    // where the windows end.
    QCoreApplication::processEvents();
    const auto places = layoutgeometry::placeCells(mode, sites, li.type, m_manager->layoutArea());
    int placed = 0;
    for (const auto &p : places) {
        if (p.kind != layoutgeometry::CellKind::Site)
            continue;
        ++placed;
        CLayoutCellDlg *cell = m_manager->cellForWindow(li.sites[p.site].window);
        QVERIFY(cell);
        QVERIFY(cell->isVisible());
        const QRect want = p.rect.translated(m_manager->layoutGlobalPos());
        QTRY_COMPARE_WITH_TIMEOUT(cell->geometry(), want, 2000);
        QCOMPARE(cell->minimumSize(), want.size());
        QCOMPARE(cell->maximumSize(), want.size());
        QCOMPARE(cell->cover()->geometry(), cell->rect());
    }
    QCOMPARE(visibleCells(), placed);
}

void TstLayoutRedraw::videoWindowFillsItsCellAndKeepsItsHandle()
{
    CLayoutCellDlg *cell = m_manager->peopleCells()[0];
    QWindow *video = cell->videoWindow();
    QVERIFY(video);
    QCOMPARE(cell->getVideoWinId(), m_li.sites[0].window);
    QCOMPARE(video->geometry(), cell->rect());
    QVERIFY(video->flags() & Qt::WindowTransparentForInput);
    m_manager->redrawLayout(enums::TRADITIONAL_SPEAKER_MODE, m_li);
    QCOMPARE(video->geometry(), cell->rect());
    cell->hide();
    cell->show();
    QCOMPARE(cell->getVideoWinId(), m_li.sites[0].window);
    QCOMPARE(cell->videoWindow(), video);
    // The floating strip makes its cells stay on top and back again: the
    // cell's own native window, parent of the engine's, is the same one (a
    // new one would take the engine's window down with the old).
    const WId own = cell->winId();
    QWindow *ownWindow = cell->windowHandle();
    for (bool top : {true, false, true, false}) {
        if (top)
            cell->setTopWindow();
        else
            cell->setNonTopWindow();
        QCOMPARE(bool(cell->windowFlags() & Qt::WindowStaysOnTopHint), top);
        QCOMPARE(bool(cell->windowHandle()->flags() & Qt::WindowStaysOnTopHint), top);
        QCOMPARE(cell->windowHandle(), ownWindow);
        QCOMPARE(cell->internalWinId(), own);
        QCOMPARE(video->parent(), ownWindow);
        QCOMPARE(cell->videoWindow(), video);
        QCOMPARE(cell->getVideoWinId(), m_li.sites[0].window);
        QVERIFY(cell->isVisible());
        QVERIFY(video->isVisible());
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // A window made anew leaves the old ones destroyed at the server,
            // whatever handles the toolkit still hands out.
            QTRY_VERIFY_WITH_TIMEOUT(existsOnServer(own), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(existsOnServer(WId(reinterpret_cast<quintptr>(m_li.sites[0].window))), 10000);
        }
    }
}
// A real click of the X server on the picture: the video window lets it
// through to the cell, which reports it like before.
void TstLayoutRedraw::clickOnTheVideoReachesTheCell()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed to click");
    m_manager->redrawLayout(enums::GALLERY_MODE, m_li);
    CLayoutCellDlg *cell = m_manager->peopleCells()[6];
    QTRY_VERIFY(cell->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(cell));
    // Below the name bar and inside the border: only the picture is there.
    const QPoint at = cell->geometry().center() - QPoint(0, cell->height() / 4);
    QSignalSpy presses(cell, &CLayoutCellDlg::sigMousePress);
    QCOMPARE(QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()),
                                           "click", "1"}),
             0);
    QTRY_COMPARE(presses.count(), 1);
    QCOMPARE(presses.at(0).at(0).value<QWidget *>(), static_cast<QWidget *>(cell));
}
} // namespace

QTEST_MAIN(TstLayoutRedraw)
#include "tst_layout_redraw.moc"
