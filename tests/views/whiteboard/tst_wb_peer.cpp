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
    // The message store of an earlier run would hand this board last run's
    // strokes of the same conversation: start from an empty one.
    const QString appdata = qEnvironmentVariable("appdata");
    if (!appdata.isEmpty())
        QDir(appdata + "/TalveskVym/emData").removeRecursively();
    wbtest::initUserConfig();
    QVERIFY(m_server.start());
    CLoginManager::getInstance()->setDisplayName("Board Owner");
    CELoginManager::initialize(kx_app::models::CLoginManager::getInstance());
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

    // The other site draws first: its stroke is the history this board receives
    // right after its join.
    wbtest::Peer peer;
    QVERIFY(peer.start());
    QCOMPARE(QString::fromStdString(peer.cmd("open " + std::to_string(m_server.port) + " " + group + " Peer")),
             QString("ok"));
    QCOMPARE(QString::fromStdString(peer.cmd("color 1 0 0 1")), QString("ok"));
    QCOMPARE(QString::fromStdString(peer.cmd("width 8")), QString("ok"));
    QCOMPARE(QString::fromStdString(peer.cmd("draw 8 100 120 500 120 900 120")), QString("ok"));

    CELoginManager *elm = CELoginManager::getInstance();
    elm->sloteventNotifyChatInfo(chattest::announcement(m_server.address(), group));
    QTRY_VERIFY_WITH_TIMEOUT(elm->m_eConnectFlag, 15000);
    QVERIFY(CMirelManager::m_pInstance->hasWhiteBoardEngine());
    // The whiteboard engine existed before the history arrived, so it reports it.
    QTRY_VERIFY_WITH_TIMEOUT(elm->m_bWBAllMessagesReceived, 10000);

    // A receiving board: it waits for the history report, which has come.
    WhiteBoardInteractiveWidget w;
    w.resize(1000, 500);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Red pixels in the upper (history) and lower (live) half of the board.
    auto redIn = [&w](bool upper) {
        const QImage img = w.grab().toImage();
        const int x = img.width() / 2;
        const int from = upper ? 0 : img.height() / 2;
        const int to = upper ? img.height() / 2 : img.height();
        for (int y = from; y < to; ++y) {
            const QColor c(img.pixel(x, y));
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                return true;
        }
        return false;
    };
    // The board looks at the engine's list once a second.
    QTRY_VERIFY_WITH_TIMEOUT(redIn(true), 5000);
    QVERIFY(!redIn(false));

    QElapsedTimer t;
    t.start();
    QCOMPARE(QString::fromStdString(peer.cmd("draw 8 100 380 500 380 900 380")), QString("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(redIn(false), 5000);
    qInfo().noquote() << QString("stroke of the other site shown after %1 ms").arg(t.elapsed());
    QVERIFY(redIn(true));
    vymtest::saveScreenshot(&w, "whiteboard_native_peer");
    peer.stop();
}

QTEST_MAIN(TestWbPeer)
#include "tst_wb_peer.moc"
