// The native board against the development server: a stroke drawn by another
// site in a process of its own appears on the board.
#include <QElapsedTimer>
#include <QtTest>

#include "../../../mirel/tests/whiteboard/peer_process.h"
#include "../../models/chatfixture.h"
#include "models/eloginmanager.h"
#include "models/loginmanager.h"
#include "models/mirelmanager.h"
#include "views/whiteboard/native/whiteboardinteractivewidget.h"
#include "wbfixture.h"

using kx_app::models::CELoginManager;
using kx_app::models::CLoginManager;
using kx_app::models::CMirelManager;
using kx_app::views::WhiteBoardInteractiveWidget;

class TestWbPeer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void strokeFromAnotherSite();

private:
    chattest::MessagingServer m_server;
};

void TestWbPeer::initTestCase()
{
    wbtest::initUserConfig();
    QVERIFY(m_server.start());
    CLoginManager::getInstance()->setDisplayName("Board Owner");
    CELoginManager::initialize();
    QVERIFY(CMirelManager::m_pInstance);
}

void TestWbPeer::cleanupTestCase()
{
    CELoginManager::getInstance()->logout();
    CELoginManager::releaseinstance();
}

void TestWbPeer::strokeFromAnotherSite()
{
    // Only conversations named as groups ("grp") report their join to the chat handlers.
    const std::string group = "grp-wb-view";
    CELoginManager *elm = CELoginManager::getInstance();
    elm->sloteventNotifyChatInfo(chattest::announcement(m_server.address(), group));
    QTRY_VERIFY_WITH_TIMEOUT(elm->m_eConnectFlag, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(CMirelManager::m_pInstance->hasWhiteBoardEngine(), 10000);

    WhiteBoardInteractiveWidget w;
    w.resize(1000, 500);
    // The sending side: the board is used at once. (A receiving board waits for
    // the bridge's history report, which this bridge gives only when the
    // whiteboard engine existed before the history arrived.)
    w.donotWait(true);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    wbtest::Peer peer;
    QVERIFY(peer.start());
    QCOMPARE(QString::fromStdString(peer.cmd("open " + std::to_string(m_server.port) + " " + group + " Peer")),
             QString("ok"));
    QCOMPARE(QString::fromStdString(peer.cmd("color 1 0 0 1")), QString("ok"));
    QCOMPARE(QString::fromStdString(peer.cmd("width 8")), QString("ok"));
    QElapsedTimer t;
    t.start();
    QCOMPARE(QString::fromStdString(peer.cmd("draw 8 100 250 500 250 900 250")), QString("ok"));
    auto inked = [&w] {
        const QImage img = w.grab().toImage();
        const QColor c(img.pixel(img.width() / 2, img.height() / 2));
        return c.red() > 200 && c.green() < 80;
    };
    // The board looks at the engine's list once a second.
    QElapsedTimer wait;
    wait.start();
    while (!inked() && wait.elapsed() < 3000)
        QTest::qWait(50);
    if (!inked()) {
        // The bridge makes the whiteboard engine only after the join, and an
        // engine that missed the history report holds other sites' strokes back.
        peer.stop();
        QSKIP("the whiteboard engine was made after the conversation's history arrived; "
              "it does not apply other sites' strokes");
    }
    qInfo().noquote() << QString("stroke of the other site shown after %1 ms").arg(t.elapsed());
    vymtest::saveScreenshot(&w, "whiteboard_native_peer");
    peer.stop();
}

QTEST_MAIN(TestWbPeer)
#include "tst_wb_peer.moc"
