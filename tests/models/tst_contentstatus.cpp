// The content-stream status of the call controller and the whiteboard access
// token fetched over HTTPS from the development server.

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "../engine/logcapture.h"
#include "helpers/boundedrequest.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "modelsfixture.h"

using namespace kx_app::models;
using kx_app::helpers::CUserConfigUtils;


namespace {

// Drives the call controller's content-stream status through its setters and slots, then lets it
// fetch a whiteboard access token over HTTPS from a local development server. The set-up makes a
// certificate authority and parks its file outside the program folder; a test makes the server
// trusted by copying that file in. Controller, login manager, server and log capture are shared,
// so the tests put the status back to 0 or end the call before the next one relies on a clean
// state. Signal counts, the server's list of requests and captured log lines are the evidence.
const char *const kAcsPath = "/api/rest/v2.0/acsToken";

CCallController *cc()
{
    return CCallController::getInstance();
}

// The fixed values 77, 5 and 6 differ from one another, so a mix-up of device id, mode and
// supported mode shows in the comparisons.
kx::engine::KXContentInfo announcement(bool enabled, int dir, int type, int status,
                                       const char *sender)
{
    kx::engine::KXContentInfo c;
    c.enabled = enabled;
    c.dir = dir;
    c.type = type;
    c.status = status;
    c.senderName = sender;
    c.senderDeviceId = 77;
    c.mode = 5;
    c.supportedMode = 6;
    return c;
}

} // namespace

class TstContentStatus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void announcements_data();
    void announcements();
    void localStatusSetTwice();
    void whiteboardToken();
    void whiteboardTokenHostileReply_data();
    void whiteboardTokenHostileReply();

private:
    modelstest::DevServer m_server;
    vymtest::LogCapture *m_log = nullptr;
};

void TstContentStatus::initTestCase()
{
    m_log = new vymtest::LogCapture;
    modelstest::initStores(QString());
    modelstest::TestCa ca;
    QVERIFY(ca.make(vymtest::testRoot() + "/ca"));
    // QFile::copy refuses to overwrite, so a parked copy from an earlier run must go first. The
    // one in the program folder goes too, which leaves the tests to start without the authority in
    // place.
    QFile::remove(modelstest::programFolder() + "/rootca.pem");
    QFile::remove(vymtest::testRoot() + "/ca/rootca.pem");
    QVERIFY(QFile::copy(ca.caFile, vymtest::testRoot() + "/ca/rootca.pem"));
    // The server loads the certificate and key made by ca.make(), so it cannot start before them.
    QVERIFY(m_server.start({"--https-cert", ca.certFile, "--https-key", ca.keyFile}));
    modelstest::writeWorld("[server]\nlatency_ms = 20\n");
    CLoginManager::getInstance()->initKXSdkManagerInstance();
    CLoginManager::getInstance()->initialize();
}

void TstContentStatus::cleanupTestCase()
{
    cc()->setCallStatus(enums::Idle);
    m_server.stop();
    delete m_log;
}

// The rows spell out the mapping: direction 1 with type 2 gives status 1, direction 1 with type 3
// gives 2, direction 0 with type 2 gives 3 and direction 0 with type 3 gives 4. A disabled
// announcement gives 0 whatever its type.
void TstContentStatus::announcements_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("startSender");
    QTest::addColumn<kx::engine::KXContentInfo>("info");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("nameChanges");

    QTest::newRow("remote screen starts") << 0 << "" << announcement(true, 1, 2, 0, "Room A") << 1 << 1 << 0;
    QTest::newRow("same again") << 1 << "Room A" << announcement(true, 1, 2, 0, "Room A") << 1 << 0 << 0;
    // A new sender under an unchanged status is reported by the name signal alone.
    QTest::newRow("other sender") << 1 << "Room A" << announcement(true, 1, 2, 0, "Room B") << 1 << 0 << 1;
    QTest::newRow("remote whiteboard") << 0 << "" << announcement(true, 1, 3, 0, "Room A") << 2 << 1 << 0;
    QTest::newRow("local screen") << 0 << "" << announcement(true, 0, 2, 0, "") << 3 << 1 << 0;
    QTest::newRow("local whiteboard") << 3 << "" << announcement(true, 0, 3, 0, "") << 4 << 1 << 0;
    QTest::newRow("disabled") << 2 << "Room A" << announcement(false, 1, 3, 0, "Room A") << 0 << 1 << 0;
    QTest::newRow("status 3 ignored") << 0 << "" << announcement(true, 1, 2, 3, "Room A") << 0 << 0 << 0;
    // Type 7 has no status of its own, so neither the status nor the sender moves, although the
    // announcement names Room B.
    QTest::newRow("unknown type ignored") << 1 << "Room A" << announcement(true, 1, 7, 0, "Room B") << 1 << 0 << 0;
}

void TstContentStatus::announcements()
{
    QFETCH(int, start);
    QFETCH(QString, startSender);
    QFETCH(kx::engine::KXContentInfo, info);
    QFETCH(int, expected);
    QFETCH(int, changes);
    QFETCH(int, nameChanges);

    // The controller is a singleton and still holds the previous row's state. Going through 0
    // first gives the row's start a known base.
    cc()->setContentStreamStatus(0, std::string(), 0);
    cc()->setContentStreamStatus(start, startSender.toStdString(), 5);
    // The spies come after the starting state is set, so they count just what slotOnContent()
    // emits.
    QSignalSpy changed(cc(), &CCallController::sigContentStreamStatusChanged);
    QSignalSpy named(cc(), &CCallController::sigContentSenderNameChanged);
    cc()->slotOnContent(info);
    QCOMPARE(cc()->getContentStreamStatus(), expected);
    QCOMPARE(changed.count(), changes);
    QCOMPARE(named.count(), nameChanges);
    // The modes are stored whatever the announcement says.
    QCOMPARE(cc()->getContentMode(), 5);
    QCOMPARE(cc()->getContentSupportedMode(), 6);
    // Reading first() of an empty spy would abort the test, so the record is looked at just in
    // rows that expect one. The counts have been compared by then.
    if (changes) {
        const auto rec = changed.first().first().value<structs::CContentStreamInfo>();
        QCOMPARE(rec.previousStatus, start);
        QCOMPARE(rec.status, expected);
        // When the content stops, as in the "disabled" row, no sender details are expected in the
        // record.
        if (expected != 0) {
            QCOMPARE(QString::fromStdString(rec.senderName), QString::fromStdString(info.senderName));
            QCOMPARE(rec.senderDeviceId, quint64(77));
        }
    }
    if (nameChanges)
        QCOMPARE(named.first().first().toString(), QString::fromStdString(info.senderName));
}

// Three calls with status 3 make one status signal. The changed name "Other" raises no name signal
// here, unlike a new sender that arrives through slotOnContent().
void TstContentStatus::localStatusSetTwice()
{
    cc()->setContentStreamStatus(0, std::string(), 0);
    QSignalSpy changed(cc(), &CCallController::sigContentStreamStatusChanged);
    QSignalSpy named(cc(), &CCallController::sigContentSenderNameChanged);
    cc()->setContentStreamStatus(3, "Me", 1);
    cc()->setContentStreamStatus(3, "Me", 1);
    cc()->setContentStreamStatus(3, "Other", 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(named.count(), 0);
    cc()->setContentStreamStatus(0, std::string(), 0);
}

void TstContentStatus::whiteboardToken()
{
    CLoginManager *lm = CLoginManager::getInstance();
    // The slash and the plus must be percent-encoded in the query: "tok/with+chars" has to arrive
    // as tok%2Fwith%2Bchars. A bare plus could be read as a space on the server side.
    lm->m_userInfo.token = "tok/with+chars";
    lm->m_userInfo.deviceId = 42;
    cc()->setConfNumber("5000001");
    cc()->setCallStatus(enums::Connected);
    // Status 2 is a whiteboard on screen. The same-status record checked further down depends on
    // it.
    cc()->setContentStreamStatus(2, "Room A", 9);
    const QString rootCa = modelstest::programFolder() + "/rootca.pem";

    kx::engine::KXWhiteBoardInfo info;
    info.type = 1;
    info.authServer = m_server.httpsBase().toStdString();
    info.server = "wss://wb.example/board";

    // Without the deployment's authority the server is not trusted: the
    // request fails and is repeated later.
    QFile::remove(rootCa);
    kx::engine::KXWhiteBoardInfo untrusted = info;
    untrusted.authServer = QString("https://127.0.0.1:%1").arg(m_server.httpsPort).toStdString();
    cc()->slotOnWhiteBoardIndication(untrusted);
    QTRY_VERIFY_WITH_TIMEOUT(vymtest::LogCapture::anyContains("Failed: "), 15000);
    QVERIFY(cc()->m_acsJsonWebToken.isEmpty());
    QVERIFY(cc()->m_pAcsTimer && cc()->m_pAcsTimer->isActive());
    // The TLS handshake fails before an HTTP request is sent, so the server has recorded no
    // target.
    QVERIFY(m_server.targets(kAcsPath).isEmpty());

    // Trusted now; a reply that is not JSON keeps the timer going.
    QVERIFY(QFile::copy(vymtest::testRoot() + "/ca/rootca.pem", rootCa));
    // The odd reply is armed for one request; the one after it gets a real token.
    m_server.cmd(QByteArray("http once ") + kAcsPath + " notjson");
    // Created before the indication, so the later count of one also shows that the reply that was
    // not JSON emitted no record.
    QSignalSpy changed(cc(), &CCallController::sigContentStreamStatusChanged);
    cc()->slotOnWhiteBoardIndication(info);
    QCOMPARE(cc()->m_qstrWhiteBoardServer, QStringLiteral("wss://wb.example/board"));
    const QByteArray w1 = m_server.cmd(QByteArray("http wait ") + kAcsPath + " 1 15000");
    QCOMPARE(w1, QByteArray("ok 1"));
    // The server's "ok 1" says that the request arrived, not that the reply was handled. Without
    // waiting for this log line the empty-token check could pass too early.
    QTRY_VERIFY_WITH_TIMEOUT(vymtest::LogCapture::anyContains("ACS request contents, bytes:"), 15000);
    QVERIFY(cc()->m_acsJsonWebToken.isEmpty());
    QVERIFY(cc()->m_pAcsTimer->isActive());
    QCOMPARE(cc()->m_pAcsTimer->interval(), 10000);

    // The next tick asks again and takes the token.
    QCOMPARE(m_server.cmd(QByteArray("http wait ") + kAcsPath + " 2 20000", 25000), QByteArray("ok 2"));
    QTRY_VERIFY_WITH_TIMEOUT(!cc()->m_acsJsonWebToken.isEmpty(), 15000);
    QVERIFY(cc()->m_acsJsonWebToken.startsWith("acs-token-"));
    QVERIFY(!cc()->m_pAcsTimer->isActive());
    const QJsonArray reqs = m_server.requests();
    QCOMPARE(reqs.size(), 2);
    for (const QJsonValue &v : reqs) {
        QCOMPARE(v.toObject().value("scheme").toString(), QStringLiteral("https"));
        QCOMPARE(v.toObject().value("target").toString(),
                 QStringLiteral("/api/rest/v2.0/acsToken?token=tok%2Fwith%2Bchars&confNumericId=5000001&deviceId=42"));
    }
    // The 10 s timer is a coarse one (it may fire up to 5 % early), and the
    // first request's arrival is measured after its TLS handshake, which a
    // loaded machine can stretch: the server sees a little under 10 s.
    const double gap = reqs.at(1).toObject().value("atMs").toDouble() - reqs.at(0).toObject().value("atMs").toDouble();
    // Five percent of 10000 ms is 500, so the tick may come at 9500 ms; the bound of 9000 leaves
    // another 500 ms for the handshake.
    QVERIFY2(gap >= 9000, qPrintable(QString::number(gap)));
    // A whiteboard on screen takes the new token through a same-status record.
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 5000);
    const auto rec = changed.first().first().value<structs::CContentStreamInfo>();
    QCOMPARE(rec.previousStatus, 2);
    QCOMPARE(rec.status, 2);
    QCOMPARE(QString::fromStdString(rec.senderName), QStringLiteral("Room A"));
    // Neither token reaches the log.
    QVERIFY(!vymtest::LogCapture::anyContains(cc()->m_acsJsonWebToken));
    QVERIFY(!vymtest::LogCapture::anyContains("tok/with+chars"));
    QVERIFY(!vymtest::LogCapture::anyContains("tok%2Fwith%2Bchars"));

    // The call end forgets it all.
    cc()->setCallStatus(enums::Ended);
    QVERIFY(cc()->m_acsJsonWebToken.isEmpty());
    QVERIFY(cc()->m_qstrWhiteBoardServer.isEmpty());
    QVERIFY(!cc()->m_pAcsTimer->isActive());

    // Two announcements in a row: still one timer, and the token arrives.
    cc()->setCallStatus(enums::Connected);
    // The pointer is kept to show that later indications reuse the existing timer object instead
    // of making a second one.
    QTimer *timer = cc()->m_pAcsTimer;
    cc()->slotOnWhiteBoardIndication(info);
    cc()->slotOnWhiteBoardIndication(info);
    QCOMPARE(cc()->m_pAcsTimer, timer);
    QVERIFY(timer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!cc()->m_acsJsonWebToken.isEmpty(), 15000);
    QVERIFY(!timer->isActive());
    cc()->setCallStatus(enums::Ended);

    // A JSON reply without the token key: an empty token, and no more asking.
    cc()->setCallStatus(enums::Connected);
    // A planted value makes the empty token at the end meaningful; after the previous call end it
    // would be empty anyway.
    cc()->m_acsJsonWebToken = "stale";
    // Clearing the server's record restarts its count, which is why the wait below asks for
    // request 1 again.
    m_server.cmd("http clear");
    m_server.cmd(QByteArray("http once ") + kAcsPath + " emptyuser");
    cc()->slotOnWhiteBoardIndication(info);
    QVERIFY(cc()->m_pAcsTimer->isActive());
    QCOMPARE(m_server.cmd(QByteArray("http wait ") + kAcsPath + " 1 15000"), QByteArray("ok 1"));
    QTRY_VERIFY_WITH_TIMEOUT(!cc()->m_pAcsTimer->isActive(), 15000);
    QVERIFY(cc()->m_acsJsonWebToken.isEmpty());
    cc()->setCallStatus(enums::Ended);
}

// The two modes run into different limits: "endless" trips the size limit and "drip" the time
// limit, as the two log texts tell.
void TstContentStatus::whiteboardTokenHostileReply_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("needle");
    QTest::newRow("never-ending") << QByteArray("endless") << "Failed:  larger than";
    QTest::newRow("dripping") << QByteArray("drip") << "Failed:  longer than";
}

void TstContentStatus::whiteboardTokenHostileReply()
{
    // A token reply that never ends is stopped at its limit, the next tick
    // asks again, and the token arrives.
    QFETCH(QByteArray, mode);
    QFETCH(QString, needle);
    // The lowered limits must be in place before the indication starts the request, and they let
    // the test reach them within seconds.
    kx_app::helpers::overrideRequestLimits(kx_app::helpers::RequestKind::WhiteboardToken, {64 * 1024, 3000, 2000, 0});
    const QString rootCa = modelstest::programFolder() + "/rootca.pem";
    // An earlier test or row leaves the file in place, and QFile::copy would fail on it.
    QFile::remove(rootCa);
    QVERIFY(QFile::copy(vymtest::testRoot() + "/ca/rootca.pem", rootCa));
    CLoginManager::getInstance()->m_userInfo.token = "tok";
    cc()->setConfNumber("5000001");
    cc()->setCallStatus(enums::Connected);
    m_server.cmd("http clear");
    m_server.cmd(QByteArray("http once ") + kAcsPath + " " + mode);
    kx::engine::KXWhiteBoardInfo info;
    info.type = 1;
    info.authServer = m_server.httpsBase().toStdString();
    info.server = "wss://wb.example/board";
    cc()->slotOnWhiteBoardIndication(info);
    // The log is not cleared between the rows. The needles differ, so one row cannot pass on the
    // other's line.
    QTRY_VERIFY_WITH_TIMEOUT(vymtest::LogCapture::anyContains(needle), 15000);
    QVERIFY(cc()->m_acsJsonWebToken.isEmpty());
    QVERIFY(cc()->m_pAcsTimer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!cc()->m_acsJsonWebToken.isEmpty(), 25000);
    // One request was cut off and one succeeded; a third would mean that the timer ran on after
    // the token came.
    QCOMPARE(m_server.targets(kAcsPath).size(), 2);
    cc()->setCallStatus(enums::Ended);
    // Put back so that the lowered limits do not outlast this test.
    kx_app::helpers::resetRequestLimits();
}

QTEST_MAIN(TstContentStatus)
#include "tst_contentstatus.moc"
