// Hostile chat text, in figures: the GUI thread's time to lay out a page of
// 30 long rows (1,000-character prose, a megabyte without spaces each, emoji
// runs), and its longest stall while a one-megabyte message without spaces
// arrives through the development server into the shown chat window, while
// the whole message fills the viewer, and while the toolbar's bubble shows it.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_chat_hostile [--pages | --arrival]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include "chatbench.h"
#include "meetingfortests.h"
#include "models/callcontroller.h"
#include "models/eloginmanager.h"
#include "models/loginmanager.h"
#include "models/mirelchatbridge.h"
#include "models/mirelmanager.h"
#include "views/chat/bubble/messagearrowwidget.h"
#include "views/chat/chatdlg.h"
#include "views/chat/list/chattextviewer.h"
#include "views/chat/list/displayitemwidget.h"
#include "views/chat/list/displaywidget.h"

using namespace kx_app::models;
using namespace kx_app::views;

namespace {
const char kGroup[] = "grpBenchHostile";
// The GUI thread's own CPU time, which other work on a loaded machine does
// not inflate as it does the wall clock.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The longest gap between ticks of a 5 ms timer while `work` runs and until
// `done` holds: how long the program could not answer. On a loaded machine
// the wall-clock gap also holds the time the thread waited for a core; the
// GUI thread's CPU time between two ticks is the program's own share.
struct Stall
{
    double longestMs = 0;
    double longestCpuMs = 0;
    double totalMs = 0;
    bool done = false;
};

Stall measure(const std::function<void()> &work, const std::function<bool()> &done, int limitMs)
{
    Stall s;
    QElapsedTimer tick;
    QTimer probe;
    probe.setInterval(5);
    double tickCpu = threadCpuMs();
    const auto gap = [&] {
        s.longestMs = std::max(s.longestMs, tick.nsecsElapsed() / 1e6);
        const double cpu = threadCpuMs();
        s.longestCpuMs = std::max(s.longestCpuMs, cpu - tickCpu);
        tick.start();
        tickCpu = cpu;
    };
    QObject::connect(&probe, &QTimer::timeout, gap);
    probe.start();
    tick.start();
    QElapsedTimer all;
    all.start();
    work();
    gap();
    while (!(s.done = done()) && all.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A last tick after the end.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 30)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    s.totalMs = all.nsecsElapsed() / 1e6;
    return s;
}

CChatMessageInfo message(int i, const QString &content)
{
    CChatMessageInfo m;
    m.name = "Bob";
    m.time = QDateTime::currentDateTimeUtc().addSecs(i * 400).toString("yyyy-MM-ddThh:mm:ssZ");
    m.content = content;
    m.direction = 2;
    m.num = i + 1;
    m.groupId = kGroup;
    return m;
}

struct Page
{
    double wallMs = 1e9;
    double cpuMs = 1e9;
};

// A page of 30 rows appended and painted, best of five.
Page pageMs(const QString &content)
{
    Page best;
    for (int run = 0; run < 5; ++run) {
        CDisplayWidget list;
        list.resize(558, 360);
        list.show();
        QCoreApplication::processEvents();
        QVector<CChatMessageInfo> page;
        for (int i = 0; i < 30; ++i)
            page << message(i, content);
        QElapsedTimer t;
        t.start();
        const double cpu = threadCpuMs();
        list.appendMessages(page);
        list.repaint();
        QCoreApplication::processEvents();
        best.wallMs = std::min(best.wallMs, t.nsecsElapsed() / 1e6);
        best.cpuMs = std::min(best.cpuMs, threadCpuMs() - cpu);
    }
    return best;
}
} // namespace

int main(int argc, char **argv)
{
    const QString root = chatbench::prepareUserFolder("vym-bench-chat-hostile");
    QApplication app(argc, argv);
    chatbench::quietLogAndStore(root);

    // "--arrival": the server's figures only (for a profiler).
    if (!app.arguments().contains("--arrival")) {
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x8A");
        std::printf("page of 30 rows, laid out and painted (best of 5; wall clock, GUI thread's CPU time):\n");
        const auto print = [](const char *what, const Page &p) {
            std::printf("  %-34s %7.1f ms  %7.1f ms\n", what, p.wallMs, p.cpuMs);
        };
        print("a short line each (the row alone):", pageMs(QStringLiteral("See you at ten.")));
        print("1,000 characters of prose each:", pageMs(QString("lorem ipsum ").repeated(84).left(1000)));
        print("a megabyte without spaces each:", pageMs(QString(1 << 20, 'x')));
        print("600 emoji each:", pageMs(smile.repeated(600)));

        {
            CMessageArrowWidget bubble;
            bubble.show();
            const Stall s =
                measure([&] { bubble.setMessage("Bob", QString(1 << 20, 'x')); }, [] { return true; }, 5000);
            std::printf("toolbar bubble given a megabyte without spaces: longest stall %.1f ms (%.1f ms CPU)\n",
                        s.longestMs, s.longestCpuMs);
        }
    }
    // "--pages": the row figures only (for a profiler).
    if (app.arguments().contains("--pages"))
        return 0;

    chatbench::Server server;
    const int port = server.start();
    if (!port)
        return 1;
    CELoginManager *elm = chatbench::signInForChat();
    CChatDlg *chat = CChatDlg::getInstance();
    chat->initConnect(new CMirelChatBridge(elm, qApp), CCallController::getInstance(), CLoginManager::getInstance(),
                      vymtest::meetingModel());
    if (!chatbench::joinChat(elm, port, kGroup)) {
        std::fprintf(stderr, "not joined\n");
        return 1;
    }
    chat->show();
    QCoreApplication::processEvents();

    CDisplayWidget *list = chat->displayWidget();
    const int rows = list->messageCount();
    const Stall arrive = measure(
        [&] { server.write(QByteArray("say ") + kGroup + " usrBob " + QByteArray(1 << 20, 'x') + "\n"); },
        [&] { return list->messageCount() > rows; }, 120000);
    server.readLine();
    std::printf("a megabyte without spaces arrives in the shown chat window: %s after %.0f ms, longest stall %.1f ms "
                "(%.1f ms CPU)\n",
                arrive.done ? "row shown" : "NOT shown", arrive.totalMs, arrive.longestMs, arrive.longestCpuMs);

    CDisplayItemWidget *row = list->rowAt(rows);
    CChatTextViewer *viewer = nullptr;
    const Stall fill = measure(
        [&] {
            if (row && row->wholeButton())
                viewer = qobject_cast<CChatTextViewer *>(row->showWholeMessage());
        },
        [&] { return viewer && viewer->isFilled(); }, 120000);
    std::printf("the viewer fills with the whole megabyte: %s after %.0f ms, longest stall %.1f ms (%.1f ms CPU)\n",
                fill.done ? "filled" : "NOT filled", fill.totalMs, fill.longestMs, fill.longestCpuMs);
    if (viewer)
        viewer->close();

    chat->hide();
    const Stall reopen = measure([&] { chat->show(); }, [&] { return list->messageCount() > 0; }, 60000);
    std::printf("the chat window opened again on it: longest stall %.1f ms (%.1f ms CPU)\n", reopen.longestMs,
                reopen.longestCpuMs);

    chat->hide();
    elm->logout();
    CELoginManager::releaseinstance();
    server.stop();
    return arrive.done && fill.done ? 0 : 2;
}
