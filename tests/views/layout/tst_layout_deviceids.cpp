// Device ids above 2^31, as a conferencing server may hand them out, reach the
// right cell in both layouts: the engine-drawn manager's cells and its site
// updates, and the client-drawn path's frame relay and frame router. Ids that
// share their low 32 bits must stay apart everywhere.
#include <QtTest>

#include <vector>

#include "engine/kxframerelay.h"
#include "engine/kxsdkmanager.h"
#include "tests/views/layout/layoutfixture.h"
#include "views/video/clientframerouter.h"
#include "views/video/clientlayoutgeometry.h"
#include "views/incall/nativecell/layoutcellcoverdlg.h"

using namespace layouttest;
using namespace kx_app::views;
using kx::engine::KXFrame;
using kx::engine::KXLayoutIndication;

namespace {
// Runs 64-bit device ids through two routes, one in which the engine's layout fills the manager's
// cells and one in which frames pass a relay or router keyed by device. The test functions share
// one signed-in demo call, set up once in initTestCase and hung up in cleanupTestCase, and Qt Test
// runs them in the order they are declared. The relay and router cases build their own objects and
// frames, while the others read or change the live manager in m_host. The case that overwrites the
// manager's layout therefore has to stay behind those that read the engine's own sites.
constexpr qint64 kTwo31 = qint64(1) << 31;
constexpr qint64 kWide = (qint64(1) << 32) + 5;  // shares its low 32 bits with 5
constexpr qint64 kNarrow = 5;

// A readable 4 x 4 I420 people frame of a remote device.
KXFrame peopleFrame(qint64 deviceId, std::vector<unsigned char> &buffer)
{
    // 4 x 4 is a small size I420 can halve evenly: 16 luma bytes and two 2 x 2 chroma planes make
    // 24 bytes.
    KXFrame f(kx::engine::KX_STREAM_VIDEO, kx::engine::KX_PIX_FMT_YUV420P, kx::engine::KXVideoSize{4, 4});
    f.is_remote = true;
    f.device_id = deviceId;
    buffer.assign(size_t(kx::engine::kxFrameBytesNeeded(f.pix_fmt, 4, 4)), 0x80);
    // The frame only points into the caller's buffer, so that buffer must outlive the frame and
    // must not be resized while the frame is in use. Two frames alive together need two buffers.
    f.data = buffer.data();
    f.data_size = int(buffer.size());
    return f;
}

// Records what the router hands over. Only raw frames leave a device id, so a picture delivered
// through onReceiveImage would make keys longer than devices, and a test comparing both lists
// would notice.
struct KeySink : clientlayout::IFrameSink
{
    QList<int> keys;
    QList<qint64> devices;
    void onReceiveFrame(int key, KXFrame &frame) override
    {
        keys << key;
        devices << qint64(frame.device_id);
    }
    void onReceiveImage(int key, const QImage &) override { keys << key; }
};

class TstLayoutDeviceIds : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void engineHandsOutWideIds();
    void siteUpdateReachesTheWideIdsCell();
    void relayKeepsWideKeysApart();
    void routerFindsTheWideIdsCell_data();
    void routerFindsTheWideIdsCell();
    void enginesFramesFindTheirSitesInTheRouter();
    void engineDrawnCellsKeepLowBitTwinsApart();

private:
    Host *m_host = nullptr;
};

void TstLayoutDeviceIds::initTestCase()
{
    initStores("[Config]\nRenderMode=sdk\n");
    QVERIFY(startEngineSignedIn());
    m_host = new Host;
    QVERIFY(joinDemo());
    // Joining does not mean the layout is there yet. The later cases index sites 0 and 1 directly,
    // so setup waits until the demo meeting's three sites have been reported.
    QVERIFY(QTest::qWaitFor([&] { return m_host->manager->layoutIndication().sites_size == 3; }, 5000));
}

void TstLayoutDeviceIds::cleanupTestCase()
{
    QVERIFY(endCall());
    delete m_host;
}

void TstLayoutDeviceIds::engineHandsOutWideIds()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    const KXLayoutIndication &li = m->layoutIndication();
    for (unsigned i = 0; i < li.sites_size; ++i) {
        const qint64 id = qint64(li.sites[i].device_id);
        QVERIFY2(id > kTwo31, qPrintable(QString::number(id)));
        CLayoutCellDlg *cell = cellOfSite(m, int(i));
        QVERIFY(cell);
        QCOMPARE(cell->deviceId(), id);
    }
}

void TstLayoutDeviceIds::siteUpdateReachesTheWideIdsCell()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    // The injected event picks the site by its current name, so the name is read before the rename
    // is sent.
    const QString from = QString::fromStdString(m->layoutIndication().sites[1].name);
    CLayoutCellDlg *cell = cellOfSite(m, 1);
    const QString other = cellOfSite(m, 0)->getSiteName();
    QCOMPARE(kxsim_inject("siteRenamed", QStringLiteral("name=%1;to=Wide Room").arg(from).toUtf8().constData()), 0);
    // The cell pointer was taken before the event, so this passes only if the existing cell takes
    // the new name. Site 0 is then compared with its earlier name to show that the update went to
    // one cell only.
    QVERIFY(QTest::qWaitFor([&] { return cell->getSiteName() == QLatin1String("Wide Room"); }, 5000));
    QCOMPARE(cellOfSite(m, 0)->getSiteName(), other);
}

void TstLayoutDeviceIds::relayKeepsWideKeysApart()
{
    kx_app::models::CKXFrameRelay relay;
    std::vector<unsigned char> a, b;
    const KXFrame narrow = peopleFrame(kNarrow, a);
    const KXFrame wide = peopleFrame(kWide, b);
    QCOMPARE(kx_app::models::frameKey(wide), kWide);
    QCOMPARE(relay.offer(narrow, nullptr), kx_app::models::CKXFrameRelay::Offer::Accepted);
    // Same low 32 bits, another device: kept beside the first, not in its place.
    QCOMPARE(relay.offer(wide, nullptr), kx_app::models::CKXFrameRelay::Offer::Accepted);
    // Keys cut to 32 bits would both be 5 and leave a single entry here. With full keys, both
    // frames come out in the order they were offered, 5 and then 4294967301.
    const auto pending = relay.take();
    QCOMPARE(int(pending.size()), 2);
    QCOMPARE(pending[0].key, kNarrow);
    QCOMPARE(pending[1].key, kWide);
    QCOMPARE(qint64(pending[1].frame.device_id), kWide);
}

void TstLayoutDeviceIds::routerFindsTheWideIdsCell_data()
{
    QTest::addColumn<qint64>("device");
    QTest::addColumn<int>("index");
    QTest::newRow("wide id") << kWide << 1;
    QTest::newRow("its low-bit twin") << kNarrow << 0;
    // 8589934597 also has 5 in its low 32 bits but belongs to neither site. A 32-bit comparison
    // would answer index 0 instead of -1.
    QTest::newRow("a wide id not in the layout") << (qint64(1) << 33) + 5 << -1;
}

void TstLayoutDeviceIds::routerFindsTheWideIdsCell()
{
    QFETCH(qint64, device);
    QFETCH(int, index);
    KXLayoutIndication li;
    li.sites_size = 2;
    // The narrow twin sits at the lower index on purpose: a search on the low 32 bits would stop
    // here for the wide id too, and the "wide id" row would get 0 instead of 1.
    li.sites[0].device_id = uint64_t(kNarrow);
    li.sites[1].device_id = uint64_t(kWide);
    clientlayout::CClientFrameRouter router;
    clientlayout::CClientFrameRouter::State state;
    state.callStatus = kx_app::models::enums::Connected;
    state.layoutMode = kx_app::models::enums::GALLERY_MODE;
    state.openGL = true;
    router.setState(state);
    router.setLayoutIndication(li);
    KeySink main;
    router.setSink(clientlayout::CClientFrameRouter::Main, &main);
    std::vector<unsigned char> buffer;
    KXFrame frame = peopleFrame(device, buffer);
    const auto d = router.route(frame);
    QCOMPARE(d.key, index);
    // A frame without a site must be dropped, not just reported as -1, so the sink has to stay
    // empty.
    if (index < 0) {
        QVERIFY(main.keys.isEmpty());
        return;
    }
    QCOMPARE(main.keys, QList<int>{index});
    QCOMPARE(main.devices, QList<qint64>{device});
}

// The simulated engine's own frames, wide ids and all, through the client-drawn
// router: each lands at the index of the site with its device id.
void TstLayoutDeviceIds::enginesFramesFindTheirSitesInTheRouter()
{
    kx_app::models::CKXSdkManager *sdk = kx_app::models::CKXSdkManager::m_pInstance;
    // Taken as a copy, so the indices checked at the end refer to the same layout the router was
    // given.
    const KXLayoutIndication li = m_host->manager->layoutIndication();
    clientlayout::CClientFrameRouter router;
    clientlayout::CClientFrameRouter::State state;
    state.callStatus = kx_app::models::enums::Connected;
    state.layoutMode = kx_app::models::enums::GALLERY_MODE;
    state.openGL = true;  // handed over as they are: no picture conversion
    router.setState(state);
    router.setLayoutIndication(li);
    KeySink main;
    router.setSink(clientlayout::CClientFrameRouter::Main, &main);
    QList<QPair<qint64, int>> routed;
    // Context object of the connection. It is declared after the router, the sink and the list, so
    // it is destroyed first and the lambda is disconnected before the objects it captures are
    // gone.
    QObject receiver;
    connect(sdk, &kx_app::models::CKXSdkManager::eventDeliverFrame, &receiver, [&](KXFrame f) {
        if (f.is_remote && f.stream_type == kx::engine::KX_STREAM_VIDEO)
            routed << qMakePair(qint64(f.device_id), router.route(f).key);
        // Frames the test does not route, such as local ones, are handed back too. The release
        // comes after route() because the router and sink still use the frame until then.
        sdk->releaseFrame(f);
    });
    QVERIFY(sdk->enableBGRA32VideoRender());
    auto devices = [&] {
        QSet<qint64> set;
        for (const auto &r : routed)
            set.insert(r.first);
        return set.size();
    };
    // Counts distinct devices, not frames, since one site may deliver many frames before another
    // delivers its first.
    QTRY_VERIFY_WITH_TIMEOUT(devices() == int(li.sites_size), 10000);
    for (const auto &r : routed) {
        QVERIFY2(r.first > kTwo31, qPrintable(QString::number(r.first)));
        QVERIFY2(r.second >= 0 && r.second < int(li.sites_size), qPrintable(QString::number(r.first)));
        QCOMPARE(qint64(li.sites[r.second].device_id), r.first);
    }
    QCOMPARE(main.keys.size(), routed.size());
}

// Last: it replaces the engine's layout with one of its own.
void TstLayoutDeviceIds::engineDrawnCellsKeepLowBitTwinsApart()
{
    CLayoutPeopleSettingDlg *m = m_host->manager;
    // Starting from the engine's own indication keeps the site windows it reported, which
    // cellForWindow needs below. Only the ids, names, site count and speaker index are replaced.
    KXLayoutIndication li = m->layoutIndication();
    li.sites_size = 2;
    li.speaker_index = -1;
    li.sites[0].device_id = uint64_t(kNarrow);
    li.sites[0].name = "Narrow";
    li.sites[1].device_id = uint64_t(kWide);
    li.sites[1].name = "Wide";
    m->slotOnLayoutIndication(li);
    CLayoutCellDlg *narrow = m->cellForWindow(li.sites[0].window);
    CLayoutCellDlg *wide = m->cellForWindow(li.sites[1].window);
    QVERIFY(narrow && wide && narrow != wide);
    QCOMPARE(narrow->deviceId(), kNarrow);
    QCOMPARE(wide->deviceId(), kWide);

    kx::engine::KXSite update = li.sites[1];
    // Without a window, the update can be matched by its device id alone. Matching on the low 32
    // bits would find 5 first and rename and mute the narrow cell.
    update.window = nullptr;
    update.name = "Wide renamed";
    update.mic_muted = true;
    m->slotOnLayoutSiteIndication(update);
    QCOMPARE(wide->getSiteName(), QStringLiteral("Wide renamed"));
    QVERIFY(wide->cover()->isMuted());
    QCOMPARE(narrow->getSiteName(), QStringLiteral("Narrow"));
    QVERIFY(!narrow->cover()->isMuted());
    // The manager's stored indication is checked as well as the cells: the wide id must still be
    // whole and the twin's name untouched.
    QCOMPARE(qint64(m->layoutIndication().sites[1].device_id), kWide);
    QCOMPARE(QString::fromStdString(m->layoutIndication().sites[0].name), QStringLiteral("Narrow"));
}
} // namespace

QTEST_MAIN(TstLayoutDeviceIds)
#include "tst_layout_deviceids.moc"
