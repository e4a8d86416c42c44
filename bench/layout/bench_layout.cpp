// Time and X round trips per redraw of the engine-drawn layout with 25 sites,
// per mode change and through a resize storm, and how many native cells moved
// when nothing changed.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

#include "meetingfortests.h"
#include "bench/layout/xcb_roundtrips.h"
#include "engine/kxsdkmanager.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "views/incall/layout/layoutpeoplesettingdlg.h"
#include "views/incall/nativecell/layoutcelldlg.h"

using namespace kx_app::views;

namespace {
struct MoveCounter : QObject {
    long moves = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize)
            ++moves;
        return false;
    }
};

kx::engine::KXLayoutIndication indication(CLayoutPeopleSettingDlg *m, int sites)
{
    kx::engine::KXLayoutIndication li;
    li.sites_size = unsigned(sites);
    li.type = 2501;
    li.speaker_index = 3;
    for (int i = 0; i < sites; ++i) {
        li.sites[i].window = m->peopleCells()[size_t(i)]->getVideoWinId();
        li.sites[i].name = "Site " + std::to_string(i + 1);
        li.sites[i].device_id = 4294967296ull + uint64_t(i);
    }
    return li;
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// X traffic and GUI-thread CPU of one measured phase, per redraw.
struct Traffic
{
    vymbench::XcbTraffic start = vymbench::xcbTraffic();
    double startCpuMs = threadCpuMs();
    void report(size_t redraws) const
    {
        const vymbench::XcbTraffic now = vymbench::xcbTraffic();
        std::printf("%-28s round trips %.2f per redraw, flushes %.2f per redraw, GUI thread CPU %.3f ms per redraw\n",
                    "", double(now.roundTrips - start.roundTrips) / double(redraws),
                    double(now.flushes - start.flushes) / double(redraws),
                    (threadCpuMs() - startCpuMs) / double(redraws));
        vymbench::printRoundTripCallers();
    }
};

void report(const char *what, std::vector<double> &ms)
{
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    std::printf("%-28s n=%5zu  mean %.3f ms  median %.3f ms  p95 %.3f ms  max %.3f ms\n", what, ms.size(),
                sum / double(ms.size()), ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back());
}

void run(double seconds)
{
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    const QRect g(0, 0, 1604, 942);
    window.setGeometry(g);
    auto *m = new CLayoutPeopleSettingDlg(&window, kx_app::models::CCallController::getInstance(),
                                          kx_app::models::CLoginManager::getInstance(), vymtest::meetingModel());
    m->setParentTitleBarHeight(40);
    m->onParentResized(g);
    m->move(2, 40);
    m->onParentMoved(0, 0);
    window.show();
    m->show();
    QApplication::processEvents();
    const auto li = indication(m, 25);
    vymbench::forgetRoundTripCallers(); // start-up's own are of no interest

    // Mode changes: gallery, traditional speaker, gallery, ...
    std::vector<double> modeMs;
    QElapsedTimer t;
    Traffic modeTraffic;
    for (int i = 0; i < 60; ++i) {
        t.start();
        m->redrawLayout(i % 2 ? 1 : 0, li);
        QApplication::processEvents();
        modeMs.push_back(t.nsecsElapsed() / 1e6);
    }
    report("mode change redraw", modeMs);
    modeTraffic.report(modeMs.size());

    // Same layout again: nothing may move.
    m->redrawLayout(0, li);
    QApplication::processEvents();
    MoveCounter counter;
    for (CLayoutCellDlg *c : m->peopleCells())
        c->installEventFilter(&counter);
    std::vector<double> sameMs;
    Traffic sameTraffic;
    for (int i = 0; i < 200; ++i) {
        t.start();
        m->redrawLayout(0, li);
        QApplication::processEvents();
        sameMs.push_back(t.nsecsElapsed() / 1e6);
    }
    report("unchanged redraw", sameMs);
    sameTraffic.report(sameMs.size());
    std::printf("cells moved or resized by unchanged redraws: %ld\n", counter.moves);
    counter.moves = 0;

    // Resize storm: the window edge dragged back and forth for `seconds`. Each
    // step is timed twice: the layout's redraw once the host window has taken
    // its new size and repainted itself, and the whole step with that repaint
    // (whose cost grows with the window's area and is not the layout's).
    std::vector<double> stormMs;
    std::vector<double> stepMs;
    QElapsedTimer storm;
    storm.start();
    int step = 0;
    const bool printSteps = qEnvironmentVariableIsSet("VYM_BENCH_STEPS");
    Traffic stormTraffic;
    while (storm.elapsed() < qint64(seconds * 1000)) {
        const int w = 1200 + (step * 7) % 700;
        const int h = 700 + (step * 5) % 380;
        ++step;
        const double cpu0 = threadCpuMs();
        const vymbench::XcbTraffic x0 = vymbench::xcbTraffic();
        t.start();
        const QRect r(0, 0, w, h);
        window.setGeometry(r);
        QApplication::processEvents();
        const qint64 hostNs = t.nsecsElapsed();
        m->onParentResized(r);
        m->redrawLayout(0, li);
        QApplication::processEvents();
        const qint64 allNs = t.nsecsElapsed();
        stormMs.push_back(double(allNs - hostNs) / 1e6);
        stepMs.push_back(double(allNs) / 1e6);
        if (printSteps)
            std::printf("step %d %dx%d layout %.3f ms, whole step %.3f ms, cpu %.3f ms, round trips %ld\n", step, w,
                        h, stormMs.back(), stepMs.back(), threadCpuMs() - cpu0,
                        long(vymbench::xcbTraffic().roundTrips - x0.roundTrips));
    }
    report("resize storm redraw", stormMs);
    report("  with the host's repaint", stepMs);
    stormTraffic.report(stormMs.size());
    std::printf("cell moves and resizes during the storm: %ld (%.1f per redraw)\n", counter.moves,
                double(counter.moves) / double(stormMs.size()));
    delete m;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    double seconds = 2;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--seconds")
            seconds = QByteArray(argv[i + 1]).toDouble();
    // Measured inside the event loop, as the program runs: outside it Qt spins
    // the loop on every show of a splash-screen window (which the cells are),
    // a cost the program never pays.
    QTimer::singleShot(0, &app, [&] {
        run(seconds);
        QApplication::quit();
    });
    return QApplication::exec();
}
