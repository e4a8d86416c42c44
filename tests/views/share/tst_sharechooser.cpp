// The share-source chooser against the simulated engine: the desktop row, the paged
// window area listing the real windows of the test's X server, selection rules, and the
// engine calls of Share.
#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>

#include "../../engine/enginefixture.h"
#include "engine/kxsdk/kxsim.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "meetingfortests.h"
#include "testsupport.h"
#include "views/common/alertdlg.h"
#include "views/share/chooser/arrowwidget.h"
#include "views/share/chooser/stackedwidgetcontents.h"
#include "views/share/chooser/widgetcontents.h"
#include "views/share/chooser/widgetcontentsub.h"
#include "views/share/selectsharecontent.h"

using namespace enginetest;
using kx_app::models::CCallController;
using kx_app::views::AlertDlg;
using kx_app::views::CSelectShareContent;

namespace {

// For 2 the windows line reads "Window 1:800x600, Window 2:800x600". The two screens are fixed,
// which is why tests can count on "Screen 1" and "Screen 2", while the number of windows decides
// how many pages there are.
QString world(int windows)
{
    QStringList list;
    for (int i = 1; i <= windows; ++i)
        list << QStringLiteral("Window %1:800x600").arg(i);
    return QStringLiteral("[server]\nreachable = *\nlatency_ms = 1\nring_ms = 5\n"
                          "[media]\nscreens = 1920x1080, 1280x720\nwindows = %1\n"
                          "[meeting.6001]\nname = Share check\nsites = 2\n")
        .arg(list.join(QStringLiteral(", ")));
}

// The chooser placed as if on a screen whose scale is `scale`.
class ScaledChooser : public CSelectShareContent
{
public:
    explicit ScaledChooser(double scale)
        : CSelectShareContent(CCallController::getInstance(), vymtest::meetingModel()),
          m_avail(0, 0, int(1600 * scale), int(900 * scale))
    {
    }

protected:
    // At 1.5 the chooser sees 2400x1350 here and has to arrive at a scale of 1.5, whatever the
    // size of the real screen.
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    QRect m_avail;
};

// The mode goes in through the controller's slot for content news. The controller is a singleton,
// so the value outlasts a test, and init() sets 2 again before the next one.
void setSupportedMode(int mode)
{
    kx::engine::KXContentInfo info;
    info.enabled = false;
    info.supportedMode = mode;
    CCallController::getInstance()->slotOnContent(info);
}

// The order of the tiles is kept, so a comparison also checks their places.
QStringList names(const QList<CWidgetContentSub *> &tiles)
{
    QStringList out;
    for (CWidgetContentSub *t : tiles)
        out << t->name();
    return out;
}

// Joins the world's meeting: the engine sends content only in a connected call.
bool joinMeeting()
{
    // The spy exists before the call, so a signal sent during it is counted. wait() looks for a
    // new signal only, hence the isEmpty() test first: without it, a call already connected would
    // run into the 5 seconds and fail.
    QSignalSpy connected(CKXSdkManager::m_pInstance.operator->(), &CKXSdkManager::eventCallConnected);
    if (!CKXSdkManager::m_pInstance->joinConferenceWithLocation("share.example", 443, "6001", 0,
                                                                QStringLiteral("Sharer"), ""))
        return false;
    if (connected.isEmpty() && !connected.wait(5000))
        return false;
    // The engine settles before the journal is cleared, so that calls belonging to the join do not
    // turn up in what operations() returns later.
    waitIdle();
    kxsim_journal_clear();
    return true;
}

// Answers the next message box with its first button, keeping its text.
void answerNextAlert(QString *text)
{
    // This is armed before the action that raises the box, because a modal box holds that action
    // until it is answered. The timer fires inside the box's event loop. The string is filled
    // through the pointer at that time, so it must still exist then.
    QTimer::singleShot(50, [text] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<AlertDlg *>(w))
                if (box->isVisible()) {
                    // The label texts are joined with a bar, as in "Note|Some message|", so
                    // callers search the result with contains() and do not compare it whole.
                    for (QLabel *l : box->findChildren<QLabel *>())
                        if (!l->text().isEmpty())
                            *text += l->text() + QLatin1Char('|');
                    // The button is looked up by its Yes role, not by position or by its
                    // translated text. A box without one is rejected, so the waiting caller gets
                    // control back in that case too.
                    if (QDialogButtonBox *bb = box->findChild<QDialogButtonBox *>())
                        if (QPushButton *b = bb->button(QDialogButtonBox::Yes)) {
                            b->click();
                            return;
                        }
                    box->reject();
                    return;
                }
        // No box is up yet, so the search starts again in another 50 ms. Nothing is added to the
        // text until a visible box is found.
        answerNextAlert(text);
    });
}

} // namespace

class TestShareChooser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void desktopRowAndRealWindows_data();
    void desktopRowAndRealWindows();
    void paging_data();
    void paging();
    void whiteboardTileSwitches();
    void selectionAcrossAreas();
    void shareCallOrder_data();
    void shareCallOrder();
    void whiteboardWithoutServiceWarns();
    void shareWithoutSelectionDoesNothing();
    void refusedShareIsTold_data();
    void refusedShareIsTold();
    void tileGridEdges();
    void helpBubbles();

private:
    // Starts an engine with its own world and returns a shown chooser, or null when the engine or
    // the list is not there. Callers check the pointer before using it.
    std::unique_ptr<CSelectShareContent> makeChooser(int windows, double scale = 1.0);
    QList<QProcess *> m_clients;
    // Held from makeChooser() until cleanup(). It stays null in a test that makes no chooser, such
    // as tileGridEdges().
    kx::engine::KXContentSourceList *m_list = nullptr;
};

void TestShareChooser::initTestCase()
{
    // A call the chooser shares in is a running call, which the call model
    // records in the user's settings, as in the program.
    kx_app::helpers::CUserConfigUtils::initInstance(
        QFile::encodeName(vymtest::testRoot() + "/TalveskVym").constData());
    // Set before the first engine starts; the tests start their engines one by one later.
    qputenv("KXSIM_DESKTOP_WINDOWS", "1");
    // Two small X clients of another process: the windows a user would share.
    for (const char *title : {"Budget sheet", "Release notes"}) {
        // The same string serves as window title, by which xdotool and the tests find the window,
        // and as the message shown in it.
        auto *p = new QProcess(this);
        p->start(QStringLiteral("xmessage"), {QStringLiteral("-title"), QString::fromLatin1(title),
                                              QStringLiteral("-geometry"), QStringLiteral("+40+40"),
                                              QString::fromLatin1(title)});
        // A started process need not have its window yet, so this check alone is not enough and
        // the next loop waits for the windows themselves.
        QVERIFY(p->waitForStarted(5000));
        m_clients << p;
    }
    // Both windows are mapped before any list is made (slow on a loaded machine).
    for (const char *title : {"Budget sheet", "Release notes"})
        QTRY_VERIFY_WITH_TIMEOUT(QProcess::execute(QStringLiteral("xdotool"),
                                                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                    QStringLiteral("--name"), QString::fromLatin1(title)}) == 0,
                                 20000);
}

void TestShareChooser::cleanupTestCase()
{
    for (QProcess *p : m_clients) {
        // The wait lets the process end before its QProcess object is destroyed together with the
        // test object.
        p->kill();
        p->waitForFinished(3000);
    }
}

void TestShareChooser::init()
{
    // Both values sit in the singleton controller and would carry over: two tests leave mode 0
    // behind, and a row of shareCallOrder() sets stream status 4.
    setSupportedMode(2);
    CCallController::getInstance()->setContentStreamStatus(0, std::string(), 0);
}

void TestShareChooser::cleanup()
{
    // This runs after each test row, also after a failed one. The chooser was a local of the test
    // function and is gone by now, so the list can be released, and that happens while the engine
    // that gave it is still running.
    if (m_list) {
        CKXSdkManager::m_pInstance->releaseContentSourceList(m_list);
        m_list = nullptr;
    }
    stopEngine();
}

std::unique_ptr<CSelectShareContent> TestShareChooser::makeChooser(int windows, double scale)
{
    // The helper returns a pointer, so it cannot use QVERIFY, which returns without a value;
    // failure is reported as null.
    if (!startEngine(QStringLiteral("world%1").arg(windows), world(windows)))
        return nullptr;
    m_list = CKXSdkManager::m_pInstance->getContentSourceList();
    if (!m_list)
        return nullptr;
    std::unique_ptr<CSelectShareContent> chooser(new ScaledChooser(scale));
    // The unique_ptr owns the chooser. Sharing closes it, and tests read its state afterwards, so
    // closing must not delete it.
    chooser->setAttribute(Qt::WA_DeleteOnClose, false);
    chooser->setContentSourceList(*m_list);
    chooser->show();
    // Let the tiles register their thumbnails before the journal is read.
    QTest::qWait(200);
    // From here on operations() shows what the test itself causes, without the calls made while
    // the chooser was being filled and shown.
    kxsim_journal_clear();
    return chooser;
}

void TestShareChooser::desktopRowAndRealWindows_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TestShareChooser::desktopRowAndRealWindows()
{
    QFETCH(double, scale);
    auto chooser = makeChooser(2, scale);
    QVERIFY(chooser);
    QTRY_COMPARE(chooser->scale(), scale);
    CWidgetContents *desk = chooser->desktopWidget();
    // The two screens of the world come first and the whiteboard tile last, an order other tests
    // rely on when they use first() and last().
    QCOMPARE(names(desk->tiles()), QStringList({"Screen 1", "Screen 2", "WhiteBoard"}));
    // The first screen is selected without a click. A test that needs an empty selection has to
    // clear it.
    QCOMPARE(desk->selectedTile(), desk->tiles().first());
    QVERIFY(desk->tiles().last()->isWhiteboard());
    CStackedWidgetContents *stack = chooser->stackedWidget();
    // Names are gathered over all pages, since the place of the real windows among the listed ones
    // is not fixed.
    QStringList windows;
    for (int p = 0; p < stack->count(); ++p)
        windows << names(stack->page(p)->tiles());
    QVERIFY2(windows.contains("Budget sheet") && windows.contains("Release notes"), qPrintable(windows.join(",")));
    QVERIFY(windows.contains("Window 1"));
    // Tiles sit at their grid places, scaled.
    const double s = chooser->scale();
    CWidgetContentSub *third = desk->tiles().at(2);
    // Columns are 182 apart and tiles 172 wide, which leaves a gap of 10 before scaling. At 1.5
    // the third tile starts at 2 * 182 * 1.5 = 546 and measures 258x186.
    QCOMPARE(third->pos(), QPoint(int(2 * 182 * s), 0));
    QCOMPARE(third->size(), QSize(int(172 * s), int(124 * s)));
    // Live thumbnails are registered for the shown window tiles.
    QTRY_VERIFY(stack->page(0)->tiles().first()->isThumbnailRegistered());
    // The picture from the X server, with the thumbnails the engine draws into the window.
    QTest::qWait(900);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(chooser->winId());
    QVERIFY(shot.save(vymtest::screenshotDir() +
                      QStringLiteral("/share-chooser-scale-%1.png").arg(scale == 1.0 ? "1" : "1.5")));
}

void TestShareChooser::paging_data()
{
    QTest::addColumn<int>("windows");
    // The real windows of the test's X server (two xmessage clients, and whatever else runs
    // there) come on top of the world's windows: the expected pages follow the list.
    QTest::newRow("few windows") << 1;
    QTest::newRow("two pages or more") << 9;
}

void TestShareChooser::paging()
{
    QFETCH(int, windows);
    auto chooser = makeChooser(windows);
    QVERIFY(chooser);
    // Type 1 marks a window. Screens and null entries do not count towards the pages.
    int listed = 0;
    for (const kx::engine::KXContentSourceInfo *info : *m_list)
        listed += info && info->type == 1 ? 1 : 0;
    // Eight tiles fit on a page and the division rounds up: 8 windows give 15 / 8 = 1 page, 9 give
    // 16 / 8 = 2. Nine windows in the world are thus enough for a second page, whatever else the X
    // server shows.
    const int pages = (listed + 7) / 8;
    const bool navVisible = pages >= 2;
    CStackedWidgetContents *stack = chooser->stackedWidget();
    QCOMPARE(stack->pageCount(), pages);
    QCOMPARE(stack->sourceCount(), listed);
    // The last page holds the rest: with 11 windows on 2 pages that is 11 - 8 = 3, and with 16 it
    // is a full 8.
    QCOMPARE(stack->page(pages - 1)->tiles().size(), listed - 8 * (pages - 1));
    QCOMPARE(chooser->pageTips()->isVisible(), navVisible);
    QCOMPARE(chooser->prePageButton()->isVisible(), navVisible);
    // With a single page the navigation is hidden and there is nothing to turn.
    if (!navVisible)
        return;
    QCOMPARE(chooser->pageTips()->text(), QStringLiteral("1/%1").arg(pages));
    QVERIFY(!chooser->prePageButton()->isEnabled());
    QVERIFY(chooser->nextPageButton()->isEnabled());
    QTest::mouseClick(chooser->nextPageButton(), Qt::LeftButton);
    QCOMPARE(chooser->pageTips()->text(), QStringLiteral("2/%1").arg(pages));
    QVERIFY(chooser->prePageButton()->isEnabled());
    // On page 2 the next button stays enabled only if a third page follows.
    QCOMPARE(chooser->nextPageButton()->isEnabled(), pages > 2);
    // The page that went out of view gave its thumbnails back.
    QTRY_VERIFY(!stack->page(0)->tiles().first()->isThumbnailRegistered());
    // Grid places start again at the top left on a new page and do not continue from the page
    // before.
    QCOMPARE(stack->page(1)->tiles().first()->pos(), QPoint(0, 0));
}

void TestShareChooser::whiteboardTileSwitches()
{
    auto chooser = makeChooser(2);
    QVERIFY(chooser);
    // Both boxes are ticked first, as otherwise the whiteboard's clearing of them could not be
    // seen.
    chooser->setShareSoundChecked(true);
    chooser->setContentHighFPSChecked(true);
    CWidgetContents *desk = chooser->desktopWidget();
    QTest::mousePress(desk->tiles().last(), Qt::LeftButton);
    QVERIFY(!chooser->shareSoundBox()->isChecked() && !chooser->shareSoundBox()->isEnabled());
    QVERIFY(!chooser->highFpsBox()->isChecked() && !chooser->highFpsBox()->isEnabled());
    // Going back to a screen makes the boxes usable again but does not bring back the earlier
    // ticks.
    QTest::mousePress(desk->tiles().first(), Qt::LeftButton);
    QVERIFY(chooser->shareSoundBox()->isEnabled() && !chooser->shareSoundBox()->isChecked());
    QVERIFY(chooser->highFpsBox()->isEnabled() && !chooser->highFpsBox()->isChecked());
}

void TestShareChooser::selectionAcrossAreas()
{
    // Nine windows guarantee a second page, so the selection can move between two pages as well as
    // between the areas.
    auto chooser = makeChooser(9);
    QVERIFY(chooser);
    CWidgetContents *desk = chooser->desktopWidget();
    CStackedWidgetContents *stack = chooser->stackedWidget();
    QTest::mousePress(stack->page(0)->tiles().at(1), Qt::LeftButton);
    QVERIFY(!desk->selectedTile());
    QCOMPARE(stack->selectedTile(), stack->page(0)->tiles().at(1));
    chooser->slot_pBt_nexPage_clicked();
    QTest::mousePress(stack->page(1)->tiles().first(), Qt::LeftButton);
    // One selection holds for the whole chooser: choosing on page 2 also clears the tile on page
    // 1, which is out of view at that moment.
    QVERIFY(!stack->page(0)->selectedTile());
    QCOMPARE(stack->selectedTile(), stack->page(1)->tiles().first());
    QTest::mousePress(desk->tiles().first(), Qt::LeftButton);
    QVERIFY(!stack->selectedTile());
    QCOMPARE(desk->selectedTile(), desk->tiles().first());
}

void TestShareChooser::shareCallOrder_data()
{
    QTest::addColumn<bool>("window");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("calls");
    // A window is expected to give exactly the same calls in the same order as a screen. The sound
    // and frame rate options are set before the source, and sending comes last.
    const QStringList screen{"enableContentAudio", "enableContentHighFPS", "setLocalContentWindow",
                             "setLocalContentSource", "sendContent"};
    QTest::newRow("screen") << false << 0 << screen;
    QTest::newRow("window") << true << 0 << screen;
    // Status 4 stands for a whiteboard being sent. It has to be stopped before the new source is
    // set, so stopContent appears between the options and setLocalContentWindow.
    QTest::newRow("screen while sending whiteboard")
        << false << 4
        << QStringList{"enableContentAudio", "enableContentHighFPS", "stopContent", "setLocalContentWindow",
                       "setLocalContentSource", "sendContent"};
}

void TestShareChooser::shareCallOrder()
{
    QFETCH(bool, window);
    QFETCH(int, status);
    QFETCH(QStringList, calls);
    auto chooser = makeChooser(2);
    QVERIFY(chooser);
    QVERIFY(joinMeeting());
    // The status is set once the join has settled, so that it is in place when Share is pressed.
    CCallController::getInstance()->setContentStreamStatus(status, std::string(), 0);
    QSignalSpy screens(chooser.get(), &CSelectShareContent::sigSelectedScreen4LocalContent);
    CWidgetContentSub *tile = window ? chooser->stackedWidget()->page(0)->tiles().first()
                                     : chooser->desktopWidget()->tiles().first();
    // A copy made before the press, to compare with the record the call model holds afterwards.
    const kx::engine::KXContentSourceInfo listed = tile->sourceInfo();
    QTest::mousePress(tile, Qt::LeftButton);
    QTest::mouseClick(chooser->shareButton(), Qt::LeftButton);
    QStringList ops;
    // Thumbnail and bitmap calls come from drawing the tiles and may fall anywhere between the
    // others, so they are left out of the order check.
    for (const QString &op : operations())
        if (!op.contains(QLatin1String("Thumbnail")) && !op.contains(QLatin1String("Bitmap")))
            ops << op;
    QCOMPARE(ops, calls);
    QVERIFY(!chooser->isVisible());
    QVERIFY(screens.size() >= 1);
    QCOMPARE(screens.first().first().toInt(), 0);
    // Stopping the whiteboard has also put the stream status back from 4 to 0.
    if (status == 4)
        QCOMPARE(CCallController::getInstance()->getContentStreamStatus(), 0);
    // The call model keeps the record as listed; the engine got keepRatio true for windows.
    const kx::engine::KXContentSourceInfo kept = CCallController::getInstance()->getContentSourceInfo();
    QCOMPARE(kept.windowTitle, listed.windowTitle);
    QCOMPARE(kept.keepRatio, listed.keepRatio);
    // Screen titles of the engine never match Qt's screen names here: the 0 comes alone.
    if (!window)
        QCOMPARE(screens.size(), 1);
}

void TestShareChooser::whiteboardWithoutServiceWarns()
{
    setSupportedMode(2);
    auto chooser = makeChooser(2);
    QVERIFY(chooser);
    // The mode drops to 0 only after the chooser has been built with 2, so the service goes away
    // while the whiteboard tile is already on offer.
    setSupportedMode(0);  // no native board and no access token
    QTest::mousePress(chooser->desktopWidget()->tiles().last(), Qt::LeftButton);
    QString text;
    answerNextAlert(&text);
    chooser->on_pBtShare_clicked();
    QVERIFY2(text.contains(QStringLiteral("Service is not connected, please wait...")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Note")));
    const QStringList ops = operations();
    // Neither a whiteboard call nor the calls of a screen share may appear: the attempt ends at
    // the message.
    QVERIFY(!ops.contains("sendWhiteBoard") && !ops.contains("sendWhiteBoardWithMode"));
    QVERIFY(!ops.contains("stopContent") && !ops.contains("setLocalContentWindow"));
    // The chooser closes here, unlike in refusedShareIsTold(), where the engine was asked and said
    // no.
    QVERIFY(!chooser->isVisible());
}

void TestShareChooser::shareWithoutSelectionDoesNothing()
{
    setSupportedMode(0);
    auto chooser = makeChooser(2);
    QVERIFY(chooser);
    // Both areas are cleared, because the first screen is selected from the start and would be
    // shared otherwise.
    chooser->desktopWidget()->selectTile(nullptr);
    chooser->stackedWidget()->clearSelection();
    QSignalSpy screens(chooser.get(), &CSelectShareContent::sigSelectedScreen4LocalContent);
    chooser->on_pBtShare_clicked();
    // The list is checked unfiltered, so even a thumbnail call would make this fail.
    QVERIFY(operations().isEmpty());
    QCOMPARE(screens.size(), 0);
    QVERIFY(chooser->isVisible());
}

void TestShareChooser::refusedShareIsTold_data()
{
    QTest::addColumn<bool>("whiteboard");
    QTest::addColumn<QString>("operation");
    QTest::newRow("screen") << false << "sendContent";
    QTest::newRow("whiteboard") << true << "sendWhiteBoardWithMode";
}

// The engine refuses to start: the user is told and the chooser stays open with
// the selection, the call model keeps no record of a share that never began.
void TestShareChooser::refusedShareIsTold()
{
    QFETCH(bool, whiteboard);
    QFETCH(QString, operation);
    auto chooser = makeChooser(2);
    QVERIFY(chooser);
    QVERIFY(joinMeeting());
    CCallController *call = CCallController::getInstance();
    // An empty record goes in first, since the singleton may still hold the one from an earlier
    // share. Only then does the empty title at the end show that the refused share left nothing.
    call->setContentSourceInfo(kx::engine::KXContentSourceInfo());
    const QByteArray op = operation.toLatin1();
    // The named operation now reports 5 instead of success, so the chooser gets as far as the
    // engine and is refused there.
    kxsim_force_result(op.constData(), 5);
    CWidgetContentSub *tile = whiteboard ? chooser->desktopWidget()->tiles().last()
                                         : chooser->desktopWidget()->tiles().first();
    QTest::mousePress(tile, Qt::LeftButton);
    QString text;
    answerNextAlert(&text);
    QTest::mouseClick(chooser->shareButton(), Qt::LeftButton);
    // The forced result is taken back before the checks, because a failing check returns at once
    // and would leave it in force.
    kxsim_force_result(op.constData(), 0);
    QVERIFY2(text.contains(QStringLiteral("Sharing could not start. Please try again.")), qPrintable(text));
    QVERIFY(operations().contains(operation));
    QVERIFY(chooser->isVisible());
    QCOMPARE(chooser->desktopWidget()->selectedTile(), tile);
    QVERIFY(call->getContentSourceInfo().windowTitle.empty());
}

void TestShareChooser::tileGridEdges()
{
    QVERIFY(startEngine(QStringLiteral("grid"), world(1)));
    // The vector has its full size from the start and never grows: the list keeps pointers into
    // it, and a reallocation would leave them dangling.
    std::vector<kx::engine::KXContentSourceInfo> records(6);
    kx::engine::KXContentSourceList list;
    for (int i = 0; i < 5; ++i) {
        records[i].type = 0;
        records[i].windowTitle = "screen";
        list.push_back(&records[i]);
    }
    list.push_back(nullptr);
    records[5].type = 1;
    records[5].windowTitle = "Window 1";
    records[5].windowId = reinterpret_cast<void *>(0x51002);  // the world's third source
    list.push_back(&records[5]);
    CWidgetContents grid(vymtest::meetingModel());
    grid.setScale(1.5);
    grid.setContent(list, 0, nullptr);
    // Of the seven entries the five of type 0 become tiles; the null entry and the window are
    // passed over.
    QCOMPARE(grid.tiles().size(), 5);
    // A row has four columns, so index 3 is the last of the first row and index 4 opens row 1.
    // With rows 130 apart its top is at int(130 * 1.5) = 195.
    QCOMPARE(grid.tiles().at(3)->column(), 3);
    QCOMPARE(grid.tiles().at(4)->row(), 1);
    QCOMPARE(grid.tiles().at(4)->pos(), QPoint(0, int(130 * 1.5)));
    // The shown name comes from the position; the record's own title is "screen".
    QCOMPARE(grid.tiles().at(4)->name(), QStringLiteral("Screen 5"));

    // A window tile without a container gets its icon and never a thumbnail.
    CWidgetContents windows(vymtest::meetingModel());
    windows.setContent(list, 1, nullptr);
    QCOMPARE(windows.tiles().size(), 1);
    windows.show();
    QTRY_VERIFY(windows.tiles().first()->hasIcon());
    QTest::qWait(50);
    QVERIFY(!windows.tiles().first()->isThumbnailRegistered());
    // The same scale again asks for nothing.
    windows.tiles().first()->setScale(1.0);
    QTest::qWait(20);
    QVERIFY(!windows.tiles().first()->isUpdatePending());

    // Zero windows: no pages, both page signals false.
    CStackedWidgetContents stack(vymtest::meetingModel());
    // The spies are connected before setContent(), which sends both signals itself. takeFirst()
    // needs at least one entry to be there.
    QSignalSpy pre(&stack, &CStackedWidgetContents::signal_prePage);
    QSignalSpy next(&stack, &CStackedWidgetContents::signal_nextPage);
    // The range stops before the null entry and the window, so asking for type 1 finds nothing.
    kx::engine::KXContentSourceList screensOnly(list.begin(), list.begin() + 5);
    stack.setContent(screensOnly, 1, nullptr);
    QCOMPARE(stack.pageCount(), 0);
    QCOMPARE(pre.takeFirst().first().toBool(), false);
    QCOMPARE(next.takeFirst().first().toBool(), false);
}

void TestShareChooser::helpBubbles()
{
    auto chooser = makeChooser(1);
    QVERIFY(chooser);
    struct Case {
        QPushButton *icon;
        kx_app::views::CArrowWidget *bubble;
        const char *text;
    };
    const Case cases[] = {
        {chooser->soundHelpButton(), chooser->soundBubble(),
         "Other participants will be able to hear the audio being played on your computer"},
        {chooser->fluencyHelpButton(), chooser->fluencyBubble(), "Ensure shared content fluency first"}};
    for (const Case &c : cases) {
        QVERIFY(c.bubble->isHidden());
        // The events are sent straight to the icon, so the real cursor position does not matter.
        // sendEvent() returns after delivery, and the bubble can be checked at once.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(c.icon, &enter);
        QVERIFY(c.bubble->isVisible());
        QCOMPARE(c.bubble->text(), QString::fromLatin1(c.text));
        // Centred over the icon, the arrow tip on the icon's top edge.
        const QPoint iconTop = c.icon->mapToGlobal(QPoint(c.icon->width() / 2, 0));
        // QRect::center() works in whole pixels, so an even width can put it one pixel off.
        QVERIFY(qAbs(c.bubble->geometry().center().x() - iconTop.x()) <= 1);
        // QRect::bottom() is top + height - 1: with top 100 and height 40 it gives 139, and the
        // added 1 yields the real edge at 140.
        QVERIFY(qAbs(c.bubble->geometry().bottom() + 1 - iconTop.y()) <= 2);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(c.icon, &leave);
        QVERIFY(c.bubble->isHidden());
    }
    QCOMPARE(chooser->whitelistBubble()->text(), QStringLiteral("Some content sources are restricted by administrator."));
}

QTEST_MAIN(TestShareChooser)
#include "tst_sharechooser.moc"
