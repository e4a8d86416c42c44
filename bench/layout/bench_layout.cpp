// Time per redraw of the engine-drawn layout with 25 sites, per mode change and
// through a resize storm, and how many native cells moved when nothing changed.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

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

void report(const char *what, std::vector<double> &ms)
{
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    std::printf("%-28s n=%5zu  mean %.3f ms  median %.3f ms  p95 %.3f ms  max %.3f ms\n", what, ms.size(),
                sum / double(ms.size()), ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back());
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    double seconds = 2;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--seconds")
            seconds = QByteArray(argv[i + 1]).toDouble();
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    const QRect g(0, 0, 1604, 942);
    window.setGeometry(g);
    auto *m = new CLayoutPeopleSettingDlg(&window);
    m->setParentTitleBarHeight(40);
    m->onParentResized(g);
    m->move(2, 40);
    m->onParentMoved(0, 0);
    window.show();
    m->show();
    QApplication::processEvents();
    const auto li = indication(m, 25);

    // Mode changes: gallery, traditional speaker, gallery, ...
    std::vector<double> modeMs;
    QElapsedTimer t;
    for (int i = 0; i < 60; ++i) {
        t.start();
        m->redrawLayout(i % 2 ? 1 : 0, li);
        QApplication::processEvents();
        modeMs.push_back(t.nsecsElapsed() / 1e6);
    }
    report("mode change redraw", modeMs);

    // Same layout again: nothing may move.
    m->redrawLayout(0, li);
    QApplication::processEvents();
    MoveCounter counter;
    for (CLayoutCellDlg *c : m->peopleCells()) {
        c->installEventFilter(&counter);
        c->cover()->installEventFilter(&counter);
    }
    std::vector<double> sameMs;
    for (int i = 0; i < 200; ++i) {
        t.start();
        m->redrawLayout(0, li);
        QApplication::processEvents();
        sameMs.push_back(t.nsecsElapsed() / 1e6);
    }
    report("unchanged redraw", sameMs);
    std::printf("cells moved or resized by unchanged redraws: %ld\n", counter.moves);
    counter.moves = 0;

    // Resize storm: the window edge dragged back and forth for `seconds`.
    std::vector<double> stormMs;
    QElapsedTimer storm;
    storm.start();
    int step = 0;
    while (storm.elapsed() < qint64(seconds * 1000)) {
        const int w = 1200 + (step * 7) % 700;
        const int h = 700 + (step * 5) % 380;
        ++step;
        t.start();
        const QRect r(0, 0, w, h);
        window.setGeometry(r);
        m->onParentResized(r);
        m->redrawLayout(0, li);
        QApplication::processEvents();
        stormMs.push_back(t.nsecsElapsed() / 1e6);
    }
    report("resize storm redraw", stormMs);
    std::printf("cell moves and resizes during the storm: %ld (%.1f per redraw)\n", counter.moves,
                double(counter.moves) / double(stormMs.size()));
    delete m;
    return 0;
}
