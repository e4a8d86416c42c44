// Cost of relaying one frame through the window coordinator: key, hold or hand
// back, relay signal to one receiver. The engine side is a stand-in that only
// counts the frames it gets back.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMetaObject>

#include "engine/kxsdkmanager.h"
#include "models/loginmanager.h"
#include "views/main/coordinatorservices.h"
#include "views/main/maindlgmanager.h"

namespace {

using kx_app::views::CMainDlgManager;

// Pushes frames into CMainDlgManager's delivery slot one at a time and measures the time of each
// pass. CountingServices answers the coordinator with fixed values and counts the frames given
// back, while relay() builds a coordinator around it and counts the relayed ones. The two
// benchmarks run the same loop and differ only in the render mode, each with 4 and with 25
// sources.
class CountingServices : public kx_app::views::CCoordinatorServices
{
public:
    long long released = 0;
    void initKXSdkManagerInstance() override {}
    void initializeLogin() override {}
    void tryAutoLogin() override {}
    bool login(const QString &, const QString &, const QString &) override { return false; }
    int loginStatus() const override { return 1; }
    void onLoggingInFailed(bool) override {}
    void logout() override {}
    void setServiceType(int) override {}
    void loginByToken(const QString &, const QString &, int, const QString &) override {}
    bool urlContactModeLogin() override { return false; }
    void anonymousJoinConference(bool, const QString &, int, const QString &, const QString &, bool, bool, int) override {}
    // The setters of this class do nothing, so the call state the coordinator reads here stays the
    // same for the whole run.
    int callStatus() const override { return 5; }
    int previousCallStatus() const override { return 5; }
    int previousCallType() const override { return 0; }
    QString confNumber() const override { return QString(); }
    int contentStreamStatus() const override { return 0; }
    void setCallStatus(int) override {}
    void leaveConf() override {}
    void setMicCameraFromConfig() override {}
    void joinConf(const QString &, const QString &, const QString &, int, int) override {}
    void engineLogout() override {}
    // Only counts: the pixel data belongs to a static buffer in relay(), so there is nothing to
    // free.
    void releaseFrame(kx::engine::KXFrame &) override { ++released; }
    void releaseMessaging() override {}
    void releaseEngine() override {}
    bool specificToolbar4Qel() const override { return false; }
    bool showDialingNumber() const override { return true; }
    void closeAllModualDlgs(bool) override {}
};

void relay(benchmark::State &state, int renderMode)
{
    // Declared before the coordinator, which is given its address, so that it is destroyed after
    // it.
    CountingServices services;
    CMainDlgManager coord(kx_app::models::CLoginManager::getInstance(), kx_app::models::CKXSdkManager::m_pInstance,
                          &services, renderMode);
    long long received = 0;
    QObject::connect(&coord, &CMainDlgManager::sigDeliverFrame, [&](kx::engine::KXFrame &) { ++received; });
    const int sources = int(state.range(0));
    // One small buffer serves all frames, so the figures do not depend on picture size.
    static unsigned char pixels[16];
    std::vector<kx::engine::KXFrame> frames(static_cast<size_t>(sources));
    for (int i = 0; i < sources; ++i) {
        frames[size_t(i)].is_remote = true;
        frames[size_t(i)].stream_type = kx::engine::KX_STREAM_VIDEO;
        // A different device id per frame makes each one a source of its own: 4 sources get 7001
        // to 7004.
        frames[size_t(i)].device_id = 7001 + i;
        frames[size_t(i)].data = pixels;
        frames[size_t(i)].data_size = sizeof pixels;
    }
    size_t next = 0;
    for (auto _ : state) {
        // The direct connection runs the slot inside this call, so its work falls within the timed
        // pass.
        QMetaObject::invokeMethod(&coord, "slotOnDeliverFrame", Qt::DirectConnection,
                                  Q_ARG(kx::engine::KXFrame, frames[next]));
        // Takes the sources in turn; with 4 frames the index runs 0, 1, 2, 3, 0.
        next = (next + 1) % frames.size();
    }
    state.counters["held"] = coord.heldFrameCount();
    state.counters["handedBack"] = double(services.released);
    // Items are the relay signals received, not the passes, so a frame that is not relayed lowers
    // the rate.
    state.SetItemsProcessed(int64_t(received));
}

void BM_RelayHolding(benchmark::State &state) { relay(state, CMainDlgManager::RenderOpenGL); }
void BM_RelayHandBack(benchmark::State &state) { relay(state, CMainDlgManager::RenderImage); }

BENCHMARK(BM_RelayHolding)->Arg(4)->Arg(25);
BENCHMARK(BM_RelayHandBack)->Arg(4)->Arg(25);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
