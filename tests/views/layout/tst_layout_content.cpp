// The engine-drawn layout manager's windows for content and whiteboards, per
// content stream event: received content in the layout with its annotation
// layer or in a separate window, the local sharing overlay, the sending
// whiteboard window with its capture thread, the received whiteboard inside
// the layout or in a window of its own, and everything closed at call end.
#include <QtTest>

#include "models/screenthread.h"
#include "tests/support/testsupport.h"
#include "tests/views/layout/layoutfixture.h"
#include "tests/views/layout/stubboard.h"
#include "views/incall/contentwindows/contentwindows.h"
#include "views/incall/nativecell/layoutcelldlg.h"
#include "views/incall/nativecell/layoutcellcoverdlg.h"
#include "views/incall/nativecell/layoutcoverdlg.h"
#include "views/incall/sharing/localscreensharing.h"
#include "views/incall/toolbar/layouttoolbardlg.h"
#include "views/panels/overlay/promptwidget.h"
#include "views/share/overlay/backgroundwidget.h"
#include "views/whiteboard/received/remotepaintwidget.h"

using namespace layouttest;
using namespace kx_app::views;
using kx_app::models::enums::LayoutModeType;

class TstLayoutContent : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void receivedContentInTheLayout();
    void localSharingOverlay();
    void sendingWhiteboard();
    void receivedWhiteboardInTheLayout();
    void receivedWhiteboardInItsOwnWindow();
    void receivedContentInSeparateWindow();
    void callEndClosesEverything();

private:
    CContentWindows *windows() const { return m_host->manager->contentWindows(); }
    void setStatus(int status) { cc()->setContentStreamStatus(status, status == 1 ? "North" : "", 0); }
    bool rejoin(bool separate)
    {
        if (!endCall())
            return false;
        CUserConfigUtils::getInstance()->setOpenNewWinInContentStream(separate);
        if (!joinDemo())
            return false;
        return QTest::qWaitFor([&] { return m_host->manager->layoutIndication().sites_size == 3; }, 5000);
    }
    // The engine answers the layout requests in order: the mode settles once
    // the last answer is in.
    bool settlesAt(LayoutModeType mode)
    {
        return QTest::qWaitFor([&] { return m_host->manager->layoutMode() == mode; }, 5000);
    }
    Host *m_host = nullptr;
};

void TstLayoutContent::initTestCase()
{
    initStores("[Config]\nRenderMode=sdk\n");
    WhiteBoardDlg::setBoardFactory([](bool) { return new StubBoard; });
    QVERIFY(startEngineSignedIn());
    CUserConfigUtils::getInstance()->setOpenNewWinInContentStream(false);
    m_host = new Host;
    QVERIFY(joinDemo());
    QVERIFY(QTest::qWaitFor([&] { return m_host->manager->layoutIndication().sites_size == 3; }, 5000));
}

void TstLayoutContent::cleanupTestCase()
{
    QVERIFY(endCall());
    delete m_host;
}

void TstLayoutContent::init()
{
    if (cc()->getContentStreamStatus() != 0)
        setStatus(0);
    cc()->setContentModes(0, 0);
}

void TstLayoutContent::receivedContentInTheLayout()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    // The toolbar left the manager's windows to the manager.
    QVERIFY(!m->getToolbarDlg()->runsManagerWindows());
    const LayoutModeType before = m->layoutMode();
    QCOMPARE(kxsim_inject("remoteContentStart", "sender=North"), 0);
    QVERIFY(QTest::qWaitFor([&] { return m->layoutMode() == kx_app::models::enums::PREFERRED_CONTENT_MODE; }, 5000));
    QVERIFY(m->contentCell()->isVisible());
    // The annotation layer lies over the whole content cell, passes the mouse on.
    RemoteContentDrawing *layer = windows()->annotationLayer();
    QVERIFY(layer);
    QCOMPARE(layer->parentWidget(), static_cast<QWidget *>(m->contentCell()->cover()));
    QVERIFY(layer->isVisible());
    QCOMPARE(layer->size(), m->contentCell()->cover()->size());
    QVERIFY(!windows()->remoteContentDlg());
    // Drawing on: the cover takes the mouse everywhere, and what is drawn is cut
    // out of the engine's picture so that it shows.
    CLayoutCellCoverDlg *cover = m->contentCell()->cover();
    emit m->getToolbarDlg()->sigEnableContentDrawing(true);
    QVERIFY(layer->isDrawing());
    QVERIFY(cover->catchesAllInput());
    QCOMPARE(cover->mask(), QRegion(cover->rect()));
    QVERIFY(!cover->visibleShape().contains(QPoint(150, 125)));
    QWidget *canvas = layer->paintWidget();
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(100, 100));
    for (int x = 110; x <= 200; x += 10) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 100 + (x - 100) / 2), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(200, 150));
    QTRY_VERIFY(cover->visibleShape().contains(QPoint(150, 125)));
    QVERIFY(!cover->visibleShape().contains(QPoint(150, 60)));
    if (QWindow *video = m->contentCell()->videoWindow())
        QVERIFY(!video->mask().contains(QPoint(150, 125)));
    // The screen as the user sees it: the engine's picture with the stroke over it.
    QTest::qWait(200);
    const QRect shown = m->contentCell()->geometry();
    QGuiApplication::primaryScreen()
        ->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
        .save(vymtest::screenshotDir() + "/layout_content_annotation.png");
    // Drawing off hides the canvas: the picture is whole again.
    emit m->getToolbarDlg()->sigEnableContentDrawing(false);
    QVERIFY(!cover->catchesAllInput());
    QTRY_VERIFY(!cover->visibleShape().contains(QPoint(150, 125)));
    // Drawing on, then a layout change clears the strokes; the end stops drawing.
    emit m->getToolbarDlg()->sigEnableContentDrawing(true);
    QVERIFY(layer->isDrawing());
    QCOMPARE(kxsim_inject("remoteContentStop", nullptr), 0);
    QVERIFY(QTest::qWaitFor([&] { return m->layoutMode() == before; }, 5000));
    QVERIFY(!layer->isDrawing());
    QVERIFY(!m->contentCell()->isVisible());
}

void TstLayoutContent::localSharingOverlay()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    const LayoutModeType before = m->layoutMode();
    setStatus(3);
    QVERIFY(windows()->sharingOverlayExists());
    QVERIFY(windows()->overlay()->isVisible());
    QVERIFY(windows()->overlayBoard()->isVisible());
    // Only the manager's overlay: the toolbar's own stays unused.
    QVERIFY(!m->getToolbarDlg()->localScreenSharing()->overlay());
    QCOMPARE(int(m->layoutMode()), 7);
    QPointer<CbackgroundWidget> overlay = windows()->overlay();
    // A prompt shows over the shared screen, and leaves it before it goes.
    QVERIFY(m->createPromptWidget("over the overlay", 5000));
    QCOMPARE(m->promptWidget()->parentWidget(), static_cast<QWidget *>(overlay));
    setStatus(0);
    QVERIFY(!windows()->sharingOverlayExists());
    QVERIFY(QTest::qWaitFor([&] { return overlay.isNull(); }, 2000));
    QCOMPARE(m->promptWidget()->parentWidget(), static_cast<QWidget *>(m->layoutCover()));
    QVERIFY(!m->promptWidget()->isVisible());
    QVERIFY(settlesAt(before));

    // The overlay's own stop ends the sending and resets the status.
    setStatus(3);
    QVERIFY(windows()->sharingOverlayExists());
    emit windows()->overlay()->sigClose();
    QCOMPARE(cc()->getContentStreamStatus(), 0);
    QVERIFY(!windows()->sharingOverlayExists());
    QVERIFY(settlesAt(before));
}

void TstLayoutContent::sendingWhiteboard()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    const LayoutModeType before = m->layoutMode();
    setStatus(4);
    WhiteBoardDlg *wb = windows()->whiteBoardDlg();
    QVERIFY(wb);
    QVERIFY(wb->isVisible());
    QVERIFY(wb->getIsSendWhiteBoard());
    QVERIFY(wb->isSeparate());
    QCOMPARE(int(m->layoutMode()), 8);
    QVERIFY(windows()->screenThread());
    QVERIFY(QTest::qWaitFor([&] { return windows()->screenThread()->isRunning(); }, 1000));
    vymtest::saveScreenshot(wb, "layout_content_sending_whiteboard");

    // Closing the sending window from its bar resets the status and the layout.
    wb->slotStopWhiteBoard();
    QCOMPARE(cc()->getContentStreamStatus(), 0);
    QVERIFY(!wb->isVisible());
    QVERIFY(!windows()->screenThread()->isRunning());
    QVERIFY(settlesAt(before));

    // A whiteboard received right after replaces the sending window.
    cc()->setContentModes(2, 0);
    CUserConfigUtils::getInstance()->setOpenNewWinInContentStream(true);
    QVERIFY(rejoin(true));
    setStatus(4);
    QPointer<WhiteBoardDlg> sending = windows()->whiteBoardDlg();
    QVERIFY(sending && sending->getIsSendWhiteBoard());
    setStatus(2);
    QVERIFY(sending.isNull());
    QVERIFY(windows()->whiteBoardDlg());
    QVERIFY(!windows()->whiteBoardDlg()->getIsSendWhiteBoard());
    QVERIFY(windows()->whiteBoardDlg()->isVisible());
    setStatus(0);
    QVERIFY(!windows()->whiteBoardDlg()->isVisible());
    QVERIFY(rejoin(false));
}

void TstLayoutContent::receivedWhiteboardInTheLayout()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    const LayoutModeType before = m->layoutMode();
    cc()->setContentModes(2, 0); // the native board needs no token
    setStatus(2);
    QVERIFY(m->layoutMode() == kx_app::models::enums::PREFERRED_WHITEBOARD_MODE
            || m->layoutMode() == kx_app::models::enums::WHITEBOARD_ONLY_MODE);
    WhiteBoardDlg *wb = windows()->layoutWhiteboard();
    QVERIFY(wb);
    QVERIFY(wb->isVisible());
    QVERIFY(!wb->isSeparate());
    QVERIFY(!wb->getIsSendWhiteBoard());
    QVERIFY(!wb->titleBar()->isVisible());
    // It lies exactly over the whiteboard cell and carries the bars.
    QCOMPARE(wb->geometry(), m->whiteboardCell()->geometry());
    QCOMPARE(m->getToolbarDlg()->parentWidget(), static_cast<QWidget *>(wb));
    QVERIFY(!windows()->whiteBoardDlg() || !windows()->whiteBoardDlg()->isVisible());
    for (double scale : {1.0, 1.5}) {
        m->updateScale(scale);
        m->redrawLayout(m->layoutMode(), m->layoutIndication());
        QCOMPARE(wb->geometry(), m->whiteboardCell()->geometry());
        vymtest::saveScreenshot(wb, QString("layout_content_whiteboard_in_layout_%1").arg(scale));
    }
    m->updateScale(1.0);
    setStatus(0);
    QVERIFY(!wb->isVisible());
    QVERIFY(settlesAt(before));
    // Back beside the cells, owned by the video area.
    QCOMPARE(m->getToolbarDlg()->parentWidget(), static_cast<QWidget *>(m));
}

void TstLayoutContent::receivedWhiteboardInItsOwnWindow()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    QVERIFY(rejoin(true));
    const LayoutModeType before = m->layoutMode();
    const int redraws = m->redrawCount();
    // Without token and native-board capability nothing opens, nothing redraws.
    cc()->setContentModes(0, 0);
    setStatus(2);
    QVERIFY(!windows()->whiteBoardDlg() || !windows()->whiteBoardDlg()->isVisible());
    QCOMPARE(m->redrawCount(), redraws);
    setStatus(0);
    cc()->setContentModes(2, 0);
    setStatus(2);
    QVERIFY(windows()->whiteBoardDlg());
    QVERIFY(windows()->whiteBoardDlg()->isVisible());
    QVERIFY(windows()->whiteBoardDlg()->isSeparate());
    QCOMPARE(m->layoutMode(), before); // the layout stays with the people
    setStatus(0);
    QVERIFY(!windows()->whiteBoardDlg()->isVisible());
}

void TstLayoutContent::receivedContentInSeparateWindow()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    QVERIFY(rejoin(true));
    // The separate window's content area was handed to the engine at call start.
    QVERIFY(windows()->remoteContentDlg());
    const LayoutModeType before = m->layoutMode();
    QCOMPARE(kxsim_inject("remoteContentStart", "sender=North"), 0);
    QVERIFY(QTest::qWaitFor([&] { return windows()->remoteContentDlg()->isVisible(); }, 5000));
    QVERIFY(settlesAt(before));
    QVERIFY(!m->contentCell()->isVisible());
    for (double scale : {1.0, 1.5}) {
        CRemoteContentDlg *dlg = windows()->remoteContentDlg();
        dlg->resize(int(640 * scale), int(400 * scale));
        QTest::qWait(50);
        vymtest::saveScreenshot(dlg, QString("layout_content_separate_window_%1").arg(scale));
    }
    // The people watermark reaches the separate window too.
    QVERIFY(!windows()->remoteContentDlg()->isWatermarkShown());
    QCOMPARE(kxsim_inject("watermark", "enable=1"), 0);
    QVERIFY(QTest::qWaitFor([&] { return windows()->remoteContentDlg()->isWatermarkShown(); }, 5000));
    QCOMPARE(windows()->separateWindowWatermarkText(),
             QString::fromStdString(kx_app::models::CKXSdkManager::m_pInstance->getDisplayName()));
    QCOMPARE(kxsim_inject("remoteContentStop", nullptr), 0);
    QVERIFY(QTest::qWaitFor([&] { return !windows()->remoteContentDlg()->isVisible(); }, 5000));
    // It goes with the call.
    QVERIFY(rejoin(true));
    QVERIFY(!windows()->remoteContentDlg()->isWatermarkShown());
}

void TstLayoutContent::callEndClosesEverything()
{
    QVERIFY(rejoin(true));
    QCOMPARE(kxsim_inject("remoteContentStart", "sender=North"), 0);
    QVERIFY(QTest::qWaitFor([&] { return windows()->remoteContentDlg()->isVisible(); }, 5000));
    QVERIFY(endCall());
    QVERIFY(!windows()->remoteContentDlg()->isVisible());
    QVERIFY(!windows()->sharingOverlayExists());
    QVERIFY(!windows()->whiteBoardDlg() || !windows()->whiteBoardDlg()->isVisible());
    QVERIFY(!windows()->layoutWhiteboard() || !windows()->layoutWhiteboard()->isVisible());
    QVERIFY(rejoin(false));
}

QTEST_MAIN(TstLayoutContent)
#include "tst_layout_content.moc"
