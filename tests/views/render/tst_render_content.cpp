// The client-drawn layout manager's windows for content and whiteboards, per
// content stream event, in a demo meeting of the simulated engine: the
// separate content window fed with the content frames (key 601), the local
// sharing overlay, the sending whiteboard window, the received whiteboard
// inside the layout or in its own window, and everything closed at call end.
#include <QtTest>

#include "meetingfortests.h"
#include "models/screenthread.h"
#include "tests/support/testsupport.h"
#include "tests/views/incall/incallfixture.h"
#include "tests/views/layout/stubboard.h"
#include "views/incall/clientlayout/clientincalllayoutmanager.h"
#include "views/incall/contentwindows/contentwindows.h"
#include "views/video/layoutselfrenderdlg.h"
#include "views/incall/toolbar/layouttoolbardlg.h"
#include "views/share/overlay/backgroundwidget.h"
#include "views/panels/overlay/promptwidget.h"
#include "views/whiteboard/window/whiteboarddlg.h"

using namespace incalltest;
using namespace kx_app::views;

class TstRenderContent : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void separateContentWindow();
    void localSharingOverlay();
    void sendingWhiteboard();
    void promptOutlivesItsOwner_data();
    void promptOutlivesItsOwner();
    void receivedWhiteboardInTheLayout();
    void receivedWhiteboardInItsOwnWindow();
    void callEndClosesEverything();

private:
    CContentWindows *windows() const { return m_manager->contentWindows(); }
    void setStatus(int status) { cc()->setContentStreamStatus(status, status == 1 ? "North" : "", 0); }
    bool join(bool separate)
    {
        if (!endCall())
            return false;
        CUserConfigUtils::getInstance()->setOpenNewWinInContentStream(separate);
        cc()->joinConf("1000001", "Demo User", QString(), 0, 1);
        return QTest::qWaitFor([] { return cc()->m_callStatus == enums::Connected; }, 10000)
               && QTest::qWaitFor([&] { return m_manager->layoutIndication().sites_size == 3; }, 5000);
    }
    bool settlesAt(int mode)
    {
        return QTest::qWaitFor([&] { return m_manager->layoutMode() == mode; }, 5000);
    }
    QWidget m_window;
    CClientInCallLayoutManager *m_manager = nullptr;
};

void TstRenderContent::initTestCase()
{
    initStores("[Config]\nRenderMode=qimage\n");
    WhiteBoardDlg::setBoardFactory([](bool) { return new layouttest::StubBoard; });
    QVERIFY(startEngineSignedIn());
    m_window.setGeometry(0, 0, 1284, 762);
    m_manager = new CClientInCallLayoutManager(&m_window, incalltest::cc(), incalltest::lm(), vymtest::meetingModel(),
                                               kx_app::models::CKXSdkManager::m_pInstance);
    m_manager->setParentTitleBarHeight(40);
    m_manager->setGeometry(2, 40, 1280, 720);
    m_manager->onParentResized(m_window.geometry());
    m_window.show();
    m_manager->show();
    QVERIFY(join(false));
}

void TstRenderContent::cleanupTestCase()
{
    QVERIFY(endCall());
    delete m_manager;
}

void TstRenderContent::init()
{
    if (cc()->getContentStreamStatus() != 0)
        setStatus(0);
    cc()->setContentModes(0, 0);
}

void TstRenderContent::separateContentWindow()
{
    QVERIFY(!m_manager->getToolbarDlg()->runsManagerWindows());
    QVERIFY(join(true));
    // Made when the call connected, fed by the manager's frame router.
    CRemoteDisplayDlg *dlg = windows()->remoteDisplayDlg();
    QVERIFY(dlg);
    QVERIFY(windows()->remoteDisplaySink());
    const int before = m_manager->layoutMode();
    QCOMPARE(kxsim_inject("remoteContentStart", "sender=North"), 0);
    QVERIFY(QTest::qWaitFor([&] { return dlg->isVisible(); }, 5000));
    QCOMPARE(m_manager->layoutMode(), before); // the layout stays with the people
    const auto cells = dlg->renderer()->videoInfoMap();
    QCOMPARE(cells.size(), 1);
    QVERIFY(cells.contains(601));
    for (double scale : {1.0, 1.5}) {
        dlg->resize(int(640 * scale), int(400 * scale));
        QTest::qWait(100);
        vymtest::saveScreenshot(dlg, QString("render_content_separate_window_%1").arg(scale));
    }
    // The people watermark reaches the separate window's renderer too.
    QCOMPARE(kxsim_inject("watermark", "enable=1"), 0);
    QVERIFY(QTest::qWaitFor([&] { return dlg->renderer()->waterMarkEnabled(); }, 5000));
    QVERIFY(!dlg->renderer()->waterMarkText().isEmpty());
    QCOMPARE(kxsim_inject("remoteContentStop", nullptr), 0);
    QVERIFY(QTest::qWaitFor([&] { return !dlg->isVisible(); }, 5000));
    QVERIFY(join(false));
}

void TstRenderContent::localSharingOverlay()
{
    const int before = m_manager->layoutMode();
    setStatus(3);
    QVERIFY(windows()->sharingOverlayExists());
    QVERIFY(windows()->overlay()->isVisible());
    QCOMPARE(m_manager->layoutMode(), 7);
    QCOMPARE(m_manager->getScreenDrawingWidget(), static_cast<QWidget *>(windows()->overlay()));
    setStatus(0);
    QVERIFY(!windows()->sharingOverlayExists());
    QVERIFY(!m_manager->getScreenDrawingWidget());
    QVERIFY(settlesAt(before));
}

void TstRenderContent::sendingWhiteboard()
{
    const int before = m_manager->layoutMode();
    setStatus(4);
    WhiteBoardDlg *wb = windows()->whiteBoardDlg();
    QVERIFY(wb && wb->isVisible() && wb->getIsSendWhiteBoard());
    QCOMPARE(m_manager->layoutMode(), 8);
    QCOMPARE(m_manager->getScreenDrawingWidget(), static_cast<QWidget *>(wb));
    QVERIFY(QTest::qWaitFor([&] { return windows()->screenThread()->isRunning(); }, 1000));
    setStatus(0);
    QVERIFY(!wb->isVisible());
    QVERIFY(!windows()->screenThread()->isRunning());
    QVERIFY(settlesAt(before));
}

// A prompt shows over the window in front (the sharing overlay, the sending
// whiteboard); that window goes when the sharing stops, and the next prompt
// and the call's end must still find a live prompt of the manager's own.
void TstRenderContent::promptOutlivesItsOwner_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("overlayStops"); // the overlay's own stop, not the status
    QTest::addColumn<bool>("hiddenFirst");  // the owner hidden before it stops
    QTest::newRow("screen, stopped by the status") << 3 << false << false;
    QTest::newRow("screen, stopped from the overlay") << 3 << true << false;
    QTest::newRow("screen, overlay hidden before the stop") << 3 << false << true;
    QTest::newRow("whiteboard, stopped by the status") << 4 << false << false;
}

void TstRenderContent::promptOutlivesItsOwner()
{
    QFETCH(int, status);
    QFETCH(bool, overlayStops);
    QFETCH(bool, hiddenFirst);
    const int before = m_manager->layoutMode();
    setStatus(status);
    QPointer<QWidget> owner = m_manager->getScreenDrawingWidget();
    QVERIFY(owner && owner->isVisible());
    QVERIFY(m_manager->createPromptWidget("over the shared window", 5000));
    QPointer<CPromptWidget> prompt = m_manager->promptWidget();
    QVERIFY(prompt);
    QCOMPARE(prompt->parentWidget(), owner.data());
    if (hiddenFirst)
        owner->hide();
    if (overlayStops)
        emit windows()->overlay()->sigClose();
    else
        setStatus(0);
    QVERIFY(settlesAt(before));
    // The overlay goes later; a sending whiteboard window may stay hidden.
    QTRY_VERIFY_WITH_TIMEOUT(owner.isNull() || !owner->isVisible(), 10000);
    if (status == 3)
        QTRY_VERIFY_WITH_TIMEOUT(owner.isNull(), 10000);
    // The next prompt shows over the manager.
    QVERIFY(m_manager->createPromptWidget("after the sharing", 5000));
    QVERIFY(m_manager->promptWidget());
    QCOMPARE(m_manager->promptWidget()->parentWidget(), static_cast<QWidget *>(m_manager));
    QVERIFY(m_manager->promptWidget()->isVisible());
    // The prompt that was over the owner came home when it could; when the
    // owner went unseen it went with it and a new one took its place.
    if (!hiddenFirst)
        QCOMPARE(m_manager->promptWidget(), prompt.data());
    // A hang-up hides the prompt.
    QVERIFY(endCall());
    QVERIFY(m_manager->promptWidget());
    QVERIFY(!m_manager->promptWidget()->isVisible());
    QVERIFY(join(false));
}

void TstRenderContent::receivedWhiteboardInTheLayout()
{
    const int before = m_manager->layoutMode();
    cc()->setContentModes(2, 0);
    setStatus(2);
    QVERIFY(m_manager->layoutMode() == 5 || m_manager->layoutMode() == 6);
    WhiteBoardDlg *wb = windows()->layoutWhiteboard();
    QVERIFY(wb && wb->isVisible());
    QCOMPARE(wb->parentWidget(), static_cast<QWidget *>(m_manager));
    QVERIFY(!wb->titleBar()->isVisible());
    // Over the content rectangle of the layout.
    const auto area = m_manager->layoutArea();
    const QRect expected = m_manager->layoutMode() == 5
                               ? QRect(area.relativeX + (area.width - area.contentWidth) / 2, area.relativeY,
                                       area.contentWidth, area.contentHeight)
                               : QRect(area.relativeX, area.relativeY, area.width, area.height);
    QCOMPARE(wb->geometry(), QRect(m_manager->mapToGlobal(expected.topLeft()), expected.size()));
    setStatus(0);
    QVERIFY(!wb->isVisible());
    QVERIFY(settlesAt(before));
}

void TstRenderContent::receivedWhiteboardInItsOwnWindow()
{
    QVERIFY(join(true));
    const int before = m_manager->layoutMode();
    // The demo meeting announces whiteboard support when it connects: take it
    // back to see that content without a board opens none.
    cc()->setContentModes(0, 0);
    setStatus(2); // no token, no native board: nothing opens
    QVERIFY(!windows()->whiteBoardDlg() || !windows()->whiteBoardDlg()->isVisible());
    setStatus(0);
    cc()->setContentModes(2, 0);
    setStatus(2);
    QVERIFY(windows()->whiteBoardDlg() && windows()->whiteBoardDlg()->isVisible());
    QVERIFY(windows()->whiteBoardDlg()->isSeparate());
    QCOMPARE(m_manager->layoutMode(), before);
    setStatus(0);
    QVERIFY(!windows()->whiteBoardDlg()->isVisible());
    QVERIFY(join(false));
}

void TstRenderContent::callEndClosesEverything()
{
    QVERIFY(join(true));
    QCOMPARE(kxsim_inject("remoteContentStart", "sender=North"), 0);
    QVERIFY(QTest::qWaitFor([&] { return windows()->remoteDisplayDlg()->isVisible(); }, 5000));
    QVERIFY(endCall());
    QVERIFY(!windows()->remoteDisplayDlg()->isVisible());
    QVERIFY(!windows()->sharingOverlayExists());
    QVERIFY(!windows()->whiteBoardDlg() || !windows()->whiteBoardDlg()->isVisible());
    QVERIFY(join(false));
}

QTEST_MAIN(TstRenderContent)
#include "tst_render_content.moc"
