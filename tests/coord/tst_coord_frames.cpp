// Frame relay of the coordinator against the simulated engine: in the
// "opengl" render mode the newest frame of each source is held until a newer
// one replaces it or the call is over; in the other modes every frame goes back
// to the engine as soon as the relay signal returns.

#include <QtTest>

#include "../engine/enginefixture.h"
#include "fakeservices.h"
#include "helpers/userconfigutils.h"
#include "incallchat.h"
#include "views/login/logindlg.h"
#include "views/main/maindlgmanager.h"
#include "processcoordinator.h"

using namespace coordtest;
using kx_app::models::CKXSdkManager;
using kx_app::views::CMainDlgManager;

namespace {

CKXSdkManager *adapter()
{
    return CKXSdkManager::m_pInstance;
}

// What the relay did, in order: "d<key>" delivered, "r<key>" handed back.
struct RelayLog
{
    QStringList events;
    QMap<qint64, int> delivered;  // frame key (64-bit device ids) -> frames
};

} // namespace

class TestFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        kx_app::helpers::CUserConfigUtils::initInstance(
            QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
        vymtest::processCoordinator();
        // The sign-in window's start-up would bring up the real models.
        kx_app::views::CMainDlgManager::getLoginDlg()->setStartupDelayMs(-1);
        vymtest::handChatWindowToInCall();
    }
    void cleanup() { enginetest::stopEngine(); }
    void relay_data();
    void relay();
};

void TestFrames::relay_data()
{
    QTest::addColumn<int>("renderMode");
    QTest::addColumn<int>("previousStatus"); // the call status the call leaves from
    QTest::addColumn<int>("endStatus");
    QTest::newRow("opengl, connected call ends") << int(CMainDlgManager::RenderOpenGL) << int(Connected) << int(Ended);
    QTest::newRow("opengl, call on hold goes idle") << int(CMainDlgManager::RenderOpenGL) << int(OnHold) << int(Idle);
    QTest::newRow("opengl, transfer ends") << int(CMainDlgManager::RenderOpenGL) << int(Transferring) << int(Ended);
    QTest::newRow("image") << int(CMainDlgManager::RenderImage) << int(Connected) << int(Ended);
    QTest::newRow("sdk") << int(CMainDlgManager::RenderSdk) << int(Connected) << int(Ended);
}

void TestFrames::relay()
{
    QFETCH(int, renderMode);
    QFETCH(int, previousStatus);
    QFETCH(int, endStatus);

    QVERIFY(enginetest::startEngine("frames", "[media]\nframe_rate = 30\n"
                                              "[meeting.1000001]\nname = Demo meeting\nsites = 3\n"));
    kxsim_journal_clear();
    QVERIFY(adapter()->enableBGRA32VideoRender());
    QVERIFY(adapter()->enablePreview(true));

    FakeServices services;
    services.loginState = AnonymousLoggedIn;
    services.call = Connected;
    RelayLog log;
    services.onRelease = [&](kx::engine::KXFrame &frame) {
        log.events << QString("r%1").arg(kx::engine::kxFrameKey(frame));
        adapter()->releaseFrame(frame);
    };
    CMainDlgManager coord(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance, &services,
                          renderMode);
    QVERIFY(QObject::connect(adapter(), SIGNAL(eventDeliverFrame(kx::engine::KXFrame)), &coord,
                             SLOT(slotOnDeliverFrame(kx::engine::KXFrame))));
    int maxHeld = 0;
    bool dataReadable = true;
    connect(&coord, &CMainDlgManager::sigDeliverFrame, this, [&](kx::engine::KXFrame &frame) {
        const qint64 key = kx::engine::kxFrameKey(frame);
        log.events << QString("d%1").arg(key);
        ++log.delivered[key];
        maxHeld = qMax(maxHeld, coord.heldFrameCount());
        // The buffer is the engine's and still valid while the signal runs.
        dataReadable = dataReadable && frame.data && frame.data_size > 0;
    });

    QVERIFY(adapter()->joinConferenceWithLocation("frames.example", 443, "1000001", 0,
                                                  QStringLiteral("Tester"), ""));
    // Three remote sites and the local preview, several frames each.
    QTRY_VERIFY_WITH_TIMEOUT(log.delivered.size() == 4 && std::all_of(log.delivered.cbegin(), log.delivered.cend(),
                                                                     [](int n) { return n >= 3; }),
                             15000);
    qInfo() << "delivered per source:" << log.delivered;
    QVERIFY(dataReadable);

    if (renderMode == CMainDlgManager::RenderOpenGL) {
        // One held frame per source, given back only for a newer one of its source.
        QCOMPARE(coord.heldFrameCount(), 4);
        QVERIFY(maxHeld <= 4);
        QVERIFY(kxsim_outstanding_frames() >= 4);
        // A frame goes back only when a newer one of its source has taken its
        // place (handed back just before the newer one is relayed).
        QMap<qint64, bool> stored;
        QMap<qint64, bool> replacing;
        for (const QString &e : log.events) {
            const qint64 key = e.mid(1).toLongLong();
            if (e.startsWith('r')) {
                QVERIFY2(stored.value(key) && !replacing.value(key), qPrintable(e));
                replacing[key] = true;
            } else if (replacing.value(key)) {
                replacing[key] = false;
            } else {
                QVERIFY2(!stored.value(key), qPrintable(e));
                stored[key] = true;
            }
        }
    } else {
        // Each frame goes back right after its delivery.
        QCOMPARE(coord.heldFrameCount(), 0);
        for (int i = 0; i + 1 < log.events.size(); i += 2) {
            QVERIFY(log.events.at(i).startsWith('d'));
            QCOMPARE(log.events.at(i + 1), "r" + log.events.at(i).mid(1));
        }
    }

    // The call goes away: nothing stays with the program.
    QVERIFY(adapter()->leaveConference());
    QVERIFY(adapter()->enablePreview(false));
    QVERIFY(enginetest::waitIdle());
    QTest::qWait(100);
    services.previousCall = previousStatus;
    services.call = endStatus;
    QVERIFY(QMetaObject::invokeMethod(&coord, "slotOnCallStatusChanged", Qt::DirectConnection,
                                      Q_ARG(kx_app::models::enums::CallStatus, kx_app::models::enums::CallStatus(endStatus))));
    QCOMPARE(coord.heldFrameCount(), 0);
    QTRY_COMPARE(kxsim_outstanding_frames(), 0);
    // A frame handed back twice (or one the engine does not know) would be journaled.
    QCOMPARE(enginetest::journalOf("releaseFrame"), QStringList());
}

QTEST_MAIN(TestFrames)
#include "tst_coord_frames.moc"
