// The customer edition (SpecificToolbar4Qel) in the default, client-drawn render
// mode: its toolbar stays over the video for the whole call, so the toolbar and
// Hang Up must be on top of the video window and take a real mouse click, on a
// bare X server and under a window manager.
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include "incallfixture.h"
#include "platform/x11inputshape.h"
#include "platform/x11keepabove.h"
#include "views/common/alertdlg.h"
#include "views/incall/clientlayout/layoutmanagedlg.h"
#include "views/incall/layout/incalllayoutmanager.h"
#include "views/incall/statusstrip/layoutstatusdlg.h"
#include "views/incall/titlebar/layouttitlebardlg.h"
#include "views/incall/toolbar/layouttoolbardlg.h"

using namespace incalltest;
using kx_app::views::CLayoutToolbarDlg;

namespace {

QPoint globalCentre(const QWidget *w) { return w->mapToGlobal(w->rect().center()); }

int clickAt(const QPoint &p)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
}

// Whether the window manager stacks `upper` over `lower` (_NET_CLIENT_LIST_STACKING);
// true on a bare server, which keeps no such list: there the clicks tell.
bool stackedAbove(const QWidget *upper, const QWidget *lower)
{
    const QVector<unsigned long> order = kx_app::platform::CX11InputShape::stackingOrder();
    if (order.isEmpty())
        return true;
    const int low = order.indexOf(static_cast<unsigned long>(lower->winId()));
    return low >= 0 && order.indexOf(static_cast<unsigned long>(upper->winId())) > low;
}

// The window shown at the screen's top left, in the demo meeting.
bool shownInMeeting(ScaledWindow &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(40, 30));
    cc()->joinConf("1000001", "Demo User", QString(), 0, 1);
    return QTest::qWaitFor([] { return cc()->m_callStatus == enums::Connected; }, 20000);
}

// Leaves the meeting when a test ends, passed or not, so the next one can join.
struct LeaveAtEnd {
    ~LeaveAtEnd() { endCall(); }
};

// What the screen shows where the window stands.
bool saveScreen(const QWidget &window, const QString &name)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, window.x(), window.y(), window.width(), window.height())
        .save(vymtest::screenshotDir() + "/" + name + ".png");
}

} // namespace

class TstInCallCustomerWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void hangUpOverTheVideo_data();
    void hangUpOverTheVideo();
    void cancelPinnedStaysInside_data();
    void cancelPinnedStaysInside();
    void toolbarStaysAboveWhenCallResumes();
    void videoAndHangUpAfterSharing_data();
    void videoAndHangUpAfterSharing();
};

void TstInCallCustomerWindow::initTestCase()
{
    QFile::remove(vymtest::screenshotDir() + "/floating-geometry-client-drawn.txt");
    // No RenderMode: the default, client-drawn manager.
    initStores("[Config]\nSpecificToolbar4Qel=TRUE\n");
    QVERIFY(startEngineSignedIn());
}

void TstInCallCustomerWindow::cleanupTestCase()
{
    endCall();
    lm()->logout();
    kxsim_wait_idle(5000);
}

void TstInCallCustomerWindow::hangUpOverTheVideo_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    // Scale 1.5 makes a window taller than the 1080 px test screen: the bottom
    // toolbar would lie off the screen.
    QTest::newRow("scale 1.2") << 1.2;
}

void TstInCallCustomerWindow::hangUpOverTheVideo()
{
    QFETCH(double, scale);
    ScaledWindow window(scale);
    const LeaveAtEnd leave;
    QVERIFY(shownInMeeting(window));
    QWidget *video = window.layoutManager()->widget();
    // Inside the window, not a window of its own beside it.
    QVERIFY(window.layoutManager()->isChildOfWindow());
    QCOMPARE(video->window(), static_cast<QWidget *>(&window));
    CLayoutToolbarDlg *toolbar = window.layoutManager()->getToolbarDlg();
    QTRY_VERIFY_WITH_TIMEOUT(video->isVisible() && toolbar->isVisible(), 20000);
    QPushButton *hangUp = toolbar->hangupButton();
    QVERIFY(hangUp->isVisible());
    // The toolbar lies over the bottom of the video window and is stacked above it.
    QVERIFY(QRect(video->mapToGlobal(QPoint(0, 0)), video->size()).contains(toolbar->geometry().center()));
    QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(toolbar, &window), 20000);
    QWidget *title = window.layoutManager()->getTitlebarDlg();
    QTRY_VERIFY_WITH_TIMEOUT(title->isVisible() && title->windowHandle()->isExposed()
                                 && toolbar->windowHandle()->isExposed(),
                             20000);
    QTest::qWait(200); // painted before the picture is taken
    QVERIFY(saveScreen(window, QString("incall-customer-toolbar-x%1").arg(scale)));
    // Still there, and still above, after a click on the video.
    QCOMPARE(clickAt(video->mapToGlobal(QPoint(video->width() / 2, video->height() / 3))), 0);
    QTest::qWait(300);
    QVERIFY(toolbar->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(toolbar, &window), 20000);
    // A real click on Hang Up reaches it (on a bare server the window mapped last
    // would take it): the leave question comes up.
    QCOMPARE(clickAt(globalCentre(hangUp)), 0);
    QTRY_VERIFY_WITH_TIMEOUT(toolbar->findChild<kx_app::views::AlertDlg *>()
                                 && toolbar->findChild<kx_app::views::AlertDlg *>()->isVisible(),
                             20000);
    toolbar->findChild<kx_app::views::AlertDlg *>()->hide();
    QVERIFY(endCall());
}

// A call that comes back from hold shows the video area again while it is
// already shown. Raised on its own it would lie over its toolbar on a bare
// server, which stacks exactly as asked: a click on Hang Up would land on the
// video. Read from the X server's own stacking, on both desktops.
void TstInCallCustomerWindow::toolbarStaysAboveWhenCallResumes()
{
    ScaledWindow window(1.0);
    const LeaveAtEnd leave;
    QVERIFY(shownInMeeting(window));
    QWidget *video = window.layoutManager()->widget();
    CLayoutToolbarDlg *toolbar = window.layoutManager()->getToolbarDlg();
    QTRY_VERIFY_WITH_TIMEOUT(video->isVisible() && toolbar->isVisible() && toolbar->windowHandle()->isExposed(),
                             20000);
    auto toolbarAbove = [&] {
        bool known = false;
        const bool above = kx_app::platform::CX11KeepAbove::isAbove(toolbar->winId(), window.winId(), &known);
        return known && above;
    };
    QTRY_VERIFY_WITH_TIMEOUT(toolbarAbove(), 20000);
    cc()->m_previousCallStatus = enums::OnHold;
    cc()->m_callStatus = enums::Connected;
    QVERIFY(QMetaObject::invokeMethod(&window, "slotOnCallStatusChanged", Qt::DirectConnection,
                                      Q_ARG(kx_app::models::enums::CallStatus, enums::Connected)));
    // The X server has carried out every request once a round trip returns.
    QTRY_VERIFY_WITH_TIMEOUT(toolbarAbove(), 20000);
    QVERIFY(saveScreen(window, "incall-customer-toolbar-after-resume"));
    QCOMPARE(clickAt(globalCentre(toolbar->hangupButton())), 0);
    QTRY_VERIFY_WITH_TIMEOUT(toolbar->findChild<kx_app::views::AlertDlg *>()
                                 && toolbar->findChild<kx_app::views::AlertDlg *>()->isVisible(),
                             20000);
    toolbar->findChild<kx_app::views::AlertDlg *>()->hide();
    QVERIFY(endCall());
}

void TstInCallCustomerWindow::cancelPinnedStaysInside_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1.0") << 1.0;
    QTest::newRow("1.2") << 1.2;
    QTest::newRow("1.5") << 1.5;
}

// The status strip with "Cancel pinned video" stays inside the in-call window and
// the screen when placed, after maximise and restore, after a move to a screen of
// another scale and after unpin and pin. Each step goes into a geometry table.
void TstInCallCustomerWindow::cancelPinnedStaysInside()
{
    QFETCH(double, scale);
    ScaledWindow window(scale);
    const LeaveAtEnd leave;
    QVERIFY(shownInMeeting(window));
    QScreen *screen = window.getDisplayScreen();
    QVERIFY(screen);
    auto *manager = static_cast<kx_app::views::CLayoutManageDlg *>(window.layoutManager()->widget());
    QTRY_VERIFY_WITH_TIMEOUT(manager->isVisible() && manager->layoutIndication().sites_size > 1, 20000);
    // Only the new-speaker layout keeps a pinned video.
    manager->slotChangeLayoutMode(2);
    QTRY_COMPARE_WITH_TIMEOUT(manager->layoutMode(), 2, 20000);
    manager->setHasPinnedVideo(true, qint64(manager->layoutIndication().sites[1].device_id));
    kx_app::views::CLayoutStatusDlg *status = window.layoutManager()->getStatusDlg();
    QTRY_VERIFY_WITH_TIMEOUT(status->isVisible() && status->isCancelPinnedAreaShown(), 20000);
    auto inside = [&](const char *step) {
        const QRect f = status->geometry();
        const bool ok = status->isVisible() && status->isCancelPinnedAreaShown()
                        && (window.geometry() & screen->availableGeometry()).contains(f);
        if (ok)
            geometryRow("floating-geometry-client-drawn.txt", "cancel pinned video", scale, step, window.geometry(), f);
        return ok;
    };
    QTRY_VERIFY_WITH_TIMEOUT(inside("placed"), 20000);
    window.slotOnWinMax();
    QTRY_COMPARE_WITH_TIMEOUT(window.geometry(), window.filledArea(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(inside("maximised"), 20000);
    window.slotOnWinRestore();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isWinMaximized() && inside("restored"), 20000);
    QVERIFY(saveScreen(window, QString("incall-cancel-pinned-x%1").arg(scale)));
    // The window moves to a screen of another scale, and back.
    window.setScaleForTest(scale == 1.0 ? 1.5 : 1.0);
    QTRY_VERIFY_WITH_TIMEOUT(inside("other screen"), 20000);
    window.setScaleForTest(scale);
    QTRY_VERIFY_WITH_TIMEOUT(inside("screen back"), 20000);
    // Unpinned, the strip loses the item; pinned again, it comes back inside.
    manager->setHasPinnedVideo(false, -1);
    QTRY_VERIFY_WITH_TIMEOUT(!status->isVisible() || !status->isCancelPinnedAreaShown(), 20000);
    manager->setHasPinnedVideo(true, qint64(manager->layoutIndication().sites[1].device_id));
    QTRY_VERIFY_WITH_TIMEOUT(inside("pinned again"), 20000);
    window.slotOnWinMax();
    QTRY_VERIFY_WITH_TIMEOUT(inside("maximised again"), 20000);
    window.slotOnWinRestore();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isWinMaximized() && inside("restored again"), 20000);
    manager->setHasPinnedVideo(false, -1);
    QVERIFY(endCall());
}

void TstInCallCustomerWindow::videoAndHangUpAfterSharing_data()
{
    QTest::addColumn<int>("content"); // 3 the screen, 4 the whiteboard
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("screen, then maximise") << 3 << false;
    QTest::newRow("whiteboard, then full screen") << 4 << true;
    QTest::newRow("screen, then full screen") << 3 << true;
}

// Share, stop, then maximise or full screen: the in-call window comes back
// with its video and its toolbar over it, and a real click on Hang Up reaches
// it. The window is hidden while the screen or whiteboard is sent and shown
// again after, as the window coordinator does.
void TstInCallCustomerWindow::videoAndHangUpAfterSharing()
{
    QFETCH(int, content);
    QFETCH(bool, fullScreen);
    ScaledWindow window(1.0);
    const LeaveAtEnd leave;
    QVERIFY(shownInMeeting(window));
    QWidget *video = window.layoutManager()->widget();
    CLayoutToolbarDlg *toolbar = window.layoutManager()->getToolbarDlg();
    QTRY_VERIFY_WITH_TIMEOUT(video->isVisible() && toolbar->isVisible(), 20000);
    cc()->setContentStreamStatus(content, "", 0);
    window.hide();
    QTRY_VERIFY_WITH_TIMEOUT(window.layoutManager()->screenDrawingWidget()
                                 && window.layoutManager()->screenDrawingWidget()->isVisible(),
                             20000);
    cc()->setContentStreamStatus(0, "", 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (fullScreen)
        window.slotOnWinFullScreen();
    else
        window.slotOnWinMax();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QTRY_VERIFY_WITH_TIMEOUT(window.geometry().width() >= screen.width() - 8, 20000);
    // The video area fills the window below its title strip, inside it (this
    // test relays no frames: the pictures are the real program's).
    QTRY_VERIFY_WITH_TIMEOUT(video->isVisible() && video->width() >= window.width() - 8, 20000);
    QCOMPARE(video->window(), static_cast<QWidget *>(&window));
    const QString name = QString("incall-customer-after-sharing-%1-%2")
                                 .arg(content == 3 ? "screen" : "whiteboard")
                                 .arg(fullScreen ? "fullscreen" : "maximised");
    // The toolbar over it, above the window, Hang Up taking a real click.
    QTRY_VERIFY_WITH_TIMEOUT(toolbar->isVisible() && toolbar->windowHandle()->isExposed(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(toolbar, &window), 20000);
    QVERIFY(QRect(video->mapToGlobal(QPoint(0, 0)), video->size()).contains(globalCentre(toolbar->hangupButton())));
    QTest::qWait(200); // painted before the picture is taken
    QVERIFY(saveScreen(window, name));
    QCOMPARE(clickAt(globalCentre(toolbar->hangupButton())), 0);
    QTRY_VERIFY_WITH_TIMEOUT(toolbar->findChild<kx_app::views::AlertDlg *>()
                                 && toolbar->findChild<kx_app::views::AlertDlg *>()->isVisible(),
                             20000);
    toolbar->findChild<kx_app::views::AlertDlg *>()->hide();
    if (fullScreen)
        window.slotOnWinFullScreenExit();
    window.slotOnWinRestore();
    QVERIFY(endCall());
}

QTEST_MAIN(TstInCallCustomerWindow)
#include "tst_incall_customer_window.moc"
