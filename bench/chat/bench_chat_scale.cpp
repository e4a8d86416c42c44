// The chat at scale, side by side in one run, with client-drawn video
// playing in a window of its own (one 1280x720 site at 30 fps through the
// frame router and the image renderer, fed on the GUI thread as frames are
// handed to it):
//   rest    the program joined, chat hidden: resident memory and pictures/s
//   open    showing the chat on 10,000 stored messages: time to the first page
//   page    "See more messages" to the top of the 10,000, a page per frame
//           as a user scrolling up asks: time of each page, of the first and
//           of the one that reaches row 10,000
//   burst   10,000 messages of 10 KB from one participant with the chat shown:
//           when the last arrived and when it was shown
//   viewer  "Show the whole message" on a 15 MB message until it is filled
// For each: the longest GUI stall (gaps of a 5 ms timer), pictures shown per
// second, peak and settled resident memory.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_chat_scale   (or under Xvfb)

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chatbench.h"
#include "meetingfortests.h"
#include "models/callcontroller.h"
#include "models/eloginmanager.h"
#include "models/loginmanager.h"
#include "models/mirelchatbridge.h"
#include "models/mirelmanager.h"
#include "views/chat/chatdlg.h"
#include "views/chat/list/chatlistarea.h"
#include "views/chat/list/chattextviewer.h"
#include "views/chat/list/displaywidget.h"
#include "views/video/clientframerouter.h"
#include "views/video/clientlayoutgeometry.h"
#include "views/video/layoutqimagerenderdlg.h"

using namespace kx_app::models;
using kx_app::views::CChatDlg;
using kx_app::views::CChatTextViewer;
using kx_app::views::clientlayout::CClientFrameRouter;
using kx_app::views::CLayoutQImageRenderDlg;
using kx_app::views::CLayoutSelfRenderDlg;
using kx::engine::KXFrame;

namespace {
const char kGroup[] = "grpScale";
const int kStored = 10000;
const int kBurst = 10000;
const int kBurstBytes = 10 * 1024;
// Counted in QString characters of two bytes each: 15,728,640 of them take about 30 MB in memory,
// though the same plain ASCII text is 15 MB in UTF-8.
const int kViewerChars = 15 * 1024 * 1024;

// Resident memory as Linux reports it for this process. std::stol skips the blanks after the label
// and stops at the unit, so "VmRSS: 204800 kB" gives 200. Returns 0 if the file or the line cannot
// be read.
double rssMb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6)) / 1024.0;
    return 0;
}

// Runs the program's own layout planning for the given size and turns each planned cell into the
// record the renderer takes. A cell's key is also its index into ind.sites, from which the device
// id and name are copied, so the plan must come from this same indication.
QMap<int, kx_app::views::CVideoInfo> cellsFor(const kx::engine::KXLayoutIndication &ind, QSize size)
{
    using namespace kx_app::views;
    using namespace kx_app::views::clientlayout;
    const CLayoutArea area = calculateLayoutSize(enums::GALLERY_MODE, size.width(), size.height());
    const CLayoutPlan plan = planLayout(enums::GALLERY_MODE, area, ind, false);
    QMap<int, CVideoInfo> cells;
    for (auto it = plan.cells.cbegin(); it != plan.cells.cend(); ++it) {
        CVideoInfo v;
        v.index = it.key();
        v.deviceId = static_cast<qint64>(ind.sites[it.key()].device_id);
        v.siteName = QString::fromStdString(ind.sites[it.key()].name);
        v.rect = it.value();
        cells.insert(it.key(), v);
    }
    return cells;
}

// Passes what the router delivers straight on to the renderer. It does not own the renderer, and r
// must be set before the first frame is routed, since neither method checks it.
struct RendererSink : kx_app::views::clientlayout::IFrameSink
{
    CLayoutSelfRenderDlg *r = nullptr;
    void onReceiveFrame(int key, KXFrame &frame) override { r->onReceiveFrame(key, frame); }
    void onReceiveImage(int key, const QImage &image) override { r->onReceiveImage(key, image); }
};

// The video: frames handed over at 30 fps, pictures counted as painted.
struct Video
{
    // The frame's data pointer refers to this storage, so the vector must not be resized once the
    // constructor has filled it: 1280 x 720 pixels of four bytes, 3,686,400 in all.
    std::vector<unsigned char> buffer;
    KXFrame frame;
    CLayoutQImageRenderDlg renderer;
    CClientFrameRouter router;
    RendererSink sink;
    QTimer feeder;
    quint64 shown = 0;
    int tick = 0;

    // Prepares the frame, then the renderer, then the router, and starts the feeder last, so that
    // its first tick finds the sink, the state and the layout in place. The lambdas hold this
    // object's address, so it has to stay where it was built.
    Video()
    {
        const int w = 1280, h = 720;
        buffer.assign(size_t(w) * h * 4, 90);
        frame.stream_type = kx::engine::KX_STREAM_VIDEO;
        frame.pix_fmt = kx::engine::KX_PIX_FMT_BGRA32;
        frame.is_remote = true;
        frame.device_id = 7001;
        frame.size.width = w;
        frame.size.height = h;
        frame.data = buffer.data();
        frame.data_size = int(buffer.size());
        const QSize size(640, 360);
        renderer.resize(size);
        kx::engine::KXLayoutIndication ind;
        ind.sites_size = 1;
        // The same id as in the frame, so that the layout's one site and the pictures fed to it
        // name the same device.
        ind.sites[0].device_id = 7001;
        ind.sites[0].name = "Room";
        renderer.setIndexToVideoInfoMap(cellsFor(ind, size));
        renderer.setLayoutSize(size);
        // Counts what was painted and not what was routed: a picture replaced or dropped before
        // painting lowers the rate, which is the loss the phases look for.
        renderer.setPaintedSink([this](const QVector<qint64> &received) { shown += quint64(received.size()); });
        renderer.show();
        sink.r = &renderer;
        router.setSink(CClientFrameRouter::Main, &sink);
        CClientFrameRouter::State state;
        state.callStatus = kx_app::models::enums::Connected;
        state.layoutMode = kx_app::views::clientlayout::enums::GALLERY_MODE;
        state.openGL = false;
        router.setState(state);
        router.setLayoutIndication(ind);
        // Qt's default coarse timer may drift by some percent of its interval; a precise one keeps
        // the feed close to 1000 / 33, about 30 frames per second.
        feeder.setTimerType(Qt::PreciseTimer);
        feeder.setInterval(33);
        QObject::connect(&feeder, &QTimer::timeout, [this] {
            // A bar that moves, so that each picture differs.
            const int w = 1280;
            // The bar is 64 pixels wide and 40 rows high, and moves 16 pixels per tick. The
            // remainder by 1216 keeps it inside the row: tick 75 starts it at 1200, tick 76 at 0
            // again. All four bytes of a pixel get the same value, which wraps at 256: tick 7
            // gives 259 and so 3.
            for (int r = 600; r < 640; ++r)
                std::fill_n(buffer.begin() + (long(r) * w + (tick * 16) % (w - 64)) * 4, 64 * 4, (tick * 37) & 0xff);
            // Routing takes a copy, so that changes made to it on the way do not reach the frame
            // the next tick starts from.
            KXFrame f = frame;
            router.route(f);
            ++tick;
        });
        feeder.start();
    }
};

// The GUI thread's gaps, pictures and memory over one phase.
struct Phase
{
    const char *name;
    Video *video;
    QTimer probe;
    QElapsedTimer tick, run;
    double longest = 0;
    int over50 = 0;
    int gaps = 0;
    double peakRss = 0;
    // The video's counter runs on through the whole program; its value at the start of the phase
    // is subtracted to get the phase's own pictures.
    quint64 shown0 = 0;

    // Measuring starts with construction, so a phase is built right before its work. Ticks need
    // the event loop: a call that blocks the thread shows up as one long gap at the next tick
    // after it, provided a tick came before it.
    Phase(const char *n, Video *v) : name(n), video(v)
    {
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(5);
        // The first tick only starts the clock. The clock restarts before the memory is read, so
        // the cost of that reading falls into the following gap.
        QObject::connect(&probe, &QTimer::timeout, [this] {
            if (tick.isValid()) {
                const double gap = tick.nsecsElapsed() / 1e6;
                longest = std::max(longest, gap);
                over50 += gap > 50;
                ++gaps;
            }
            tick.start();
            peakRss = std::max(peakRss, rssMb());
        });
        shown0 = video->shown;
        run.start();
        probe.start();
    }
    // An average since construction, so waits inside a phase count too: 90 pictures in 3 seconds
    // give 30.
    double fps() const { return (video->shown - shown0) / (run.nsecsElapsed() / 1e9); }
    // Stops the probe before anything is formatted, so a phase is reported once, at its end. The
    // rate is set against the one at rest: 24 pictures against 30 print as 80%, and a rest rate of
    // zero prints 0 instead of dividing by it. Memory is read once more because it may have grown
    // since the last tick.
    void report(double restFps, const char *extra = "")
    {
        probe.stop();
        const double f = fps();
        std::printf("%-7s longest GUI stall %7.1f ms (%d of %d gaps over 50 ms) | video %5.1f pictures/s (%3.0f%% of rest) | RSS peak %6.0f MB | %s\n",
                    name, longest, over50, gaps, f, restFps > 0 ? 100 * f / restFps : 0, std::max(peakRss, rssMb()), extra);
        // Output to a pipe or file is buffered, so without this a long run would show its lines
        // late, or lose them if it ended abnormally.
        std::fflush(stdout);
    }
};

// Waits while events keep being handled; a plain sleep would stop the video feeder, the probe and
// the chat's pending work.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

int main(int argc, char **argv)
{
    const QString root = chatbench::prepareUserFolder("vym-bench-chat-scale");
    QApplication app(argc, argv);
    chatbench::quietLogAndStore(root);
    chatbench::Server server;
    const int port = server.start();
    if (!port)
        return 1;
    server.cmd(QByteArray("history ") + kGroup + " " + QByteArray::number(kStored));
    CELoginManager *elm = chatbench::signInForChat();
    CChatDlg *chat = CChatDlg::getInstance();
    chat->initConnect(new CMirelChatBridge(elm, qApp), CCallController::getInstance(), CLoginManager::getInstance(),
                      vymtest::meetingModel());
    int received = 0;
    // The history download may raise this counter as well, so the burst compares it with its value
    // at its own start.
    QObject::connect(elm, &CELoginManager::signaleventMessageReciveData, [&] { ++received; });
    if (!chatbench::joinChat(elm, port, kGroup)) {
        std::fprintf(stderr, "not joined\n");
        return 1;
    }
    if (!chatbench::waitFor([&] { return CMirelManager::m_pInstance->getConversationMessageCount(kGroup) >= kStored; },
                            300000)) {
        std::fprintf(stderr, "history not stored\n");
        return 1;
    }
    // Made after the history is stored, so the download does not compete with the video. Declared
    // after the application object, it is destroyed before it, as Qt requires of widgets.
    const std::unique_ptr<Video> video(new Video);
    // Keeps the video's first frames and the showing of its window out of the rest figures.
    settle(1500);
    double restFps = 0;
    double restRss = 0;
    {
        // Each phase lives in its own block, so its probe is gone before the next phase starts
        // one.
        Phase rest("rest", video.get());
        settle(3000);
        // The picture rate and memory taken here are the baseline for the percentages and the
        // "over rest" figures of the later phases.
        restFps = rest.fps();
        restRss = rssMb();
        char extra[96];
        std::snprintf(extra, sizeof extra, "RSS at rest %.0f MB", restRss);
        rest.report(restFps, extra);
    }
    auto *list = chat->displayWidget();
    {
        Phase open("open", video.get());
        QElapsedTimer t;
        t.start();
        chat->show();
        chatbench::waitFor([&] { return list->messageCount() >= 10; }, 20000);
        // Read before the half second of settling, which therefore counts in the stall and picture
        // figures but not in the time to the first page.
        const double ms = t.nsecsElapsed() / 1e6;
        settle(500);
        char extra[96];
        std::snprintf(extra, sizeof extra, "first page of 10 rows shown in %.1f ms", ms);
        open.report(restFps, extra);
    }
    {
        Phase page("page", video.get());
        std::vector<double> pages;
        double atTop = 0;
        while (list->messageCount() < kStored) {
            const int before = list->messageCount();
            QElapsedTimer t;
            t.start();
            // The time of a page covers this request and the scroll after it. Work they leave to
            // the event loop runs in the wait below and shows only in the phase's gaps.
            chat->slot_messageShowMore();
            // Seen as a user sees it: scrolled to what came in.
            list->listWidget()->scrollToTop();
            pages.push_back(t.nsecsElapsed() / 1e6);
            if (list->messageCount() >= kStored)
                atTop = pages.back();
            // A request that brought no rows ends the loop, which would otherwise never finish
            // with fewer rows than kStored. This relies on the rows being in the list when the
            // request returns; if they came later through the event loop, paging would stop after
            // one request.
            if (list->messageCount() == before)
                break;
            // The next request after the frame (a user's wheel notches).
            QElapsedTimer frame;
            frame.start();
            while (frame.elapsed() < 16)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
        }
        // Taken before the store is read directly, so those reads do not add to the memory
        // reported for the rows.
        const double rss = rssMb();
        // The store's share of a page: the newest page and the oldest one read
        // as the chat window reads them.
        auto readPage = [&](int end) {
            QElapsedTimer r;
            r.start();
            // The store hands the rows back through this pointer, and they have to be released
            // through the store's own function. The time returned includes that release.
            std::vector<em::engine::EMMessageBody> *got = nullptr;
            CMirelManager::m_pInstance->getConversationMessage(kGroup, end, 10, &got);
            if (got)
                CMirelManager::m_pInstance->destroyVectorEMMessageBody(got);
            return r.nsecsElapsed() / 1e6;
        };
        double newestRead = 0, oldestRead = 0;
        // Averages five reads by adding a fifth of each. The end position selects the page:
        // kStored for the ten newest rows, 10 for the ten oldest.
        for (int k = 0; k < 5; ++k) {
            newestRead += readPage(kStored) / 5;
            oldestRead += readPage(10) / 5;
        }
        std::printf("store   reading a page of 10: the newest %.2f ms, the oldest %.2f ms\n", newestRead, oldestRead);
        settle(1000);
        // Sorts a copy, because the first and last ten pages and the first page's time are read
        // from the original in the order they were asked for.
        std::vector<double> sorted = pages;
        std::sort(sorted.begin(), sorted.end());
        auto mean = [](std::vector<double>::const_iterator a, std::vector<double>::const_iterator b) {
            double sum = 0;
            for (auto it = a; it != b; ++it)
                sum += *it;
            return b > a ? sum / double(b - a) : 0.0;
        };
        // With fewer than ten pages both means take all there are, so with six pages they cover
        // the same six; with none, mean returns 0.
        const size_t ten = std::min<size_t>(10, pages.size());
        const double firstTen = mean(pages.begin(), pages.begin() + long(ten));
        const double lastTen = mean(pages.end() - long(ten), pages.end());
        char extra[400];
        std::snprintf(extra, sizeof extra,
                      "first ten pages %.2f ms each, last ten (to row %d) %.2f ms each (%.2fx); "
                      "%d pages to %d rows: first %.2f ms, reaching row %d %.2f ms (%.2fx), median %.2f ms, p99 %.2f "
                      "ms, max %.2f ms, %d over 50 ms; RSS at %d rows %+.0f MB over rest",
                      firstTen, kStored, lastTen, firstTen > 0 ? lastTen / firstTen : 0,
                      int(pages.size()), list->messageCount(), pages.empty() ? 0 : pages.front(), kStored, atTop,
                      pages.empty() || pages.front() <= 0 ? 0 : atTop / pages.front(),
                      sorted.empty() ? 0 : sorted[sorted.size() / 2], sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100],
                      sorted.empty() ? 0 : sorted.back(),
                      int(std::count_if(sorted.begin(), sorted.end(), [](double v) { return v > 50; })),
                      list->messageCount(), rss - restRss);
        page.report(restFps, extra);
    }
    {
        // Paging left the list at its oldest rows; the burst is measured from the newest end,
        // where its messages come in.
        list->listWidget()->scrollToBottom();
        settle(500);
        Phase burst("burst", video.get());
        const int rowsBefore = list->messageCount();
        const int receivedBefore = received;
        QByteArray text;
        // Each word takes six bytes with its blank, so 1,707 words make 10,242 bytes, and the cut
        // below brings them to exactly 10,240.
        for (int i = 0; text.size() < kBurstBytes; ++i)
            text += "word" + QByteArray::number(i % 10) + " ";
        text.truncate(kBurstBytes);
        QByteArray lines;
        // QProcess keeps output in memory until it is read. Dropping it as it comes keeps the
        // server's replies from piling up and blurring the memory figures.
        QObject::connect(&server.process(), &QProcess::readyReadStandardOutput,
                         [&] { server.process().readAllStandardOutput(); });
        for (int i = 0; i < kBurst; ++i)
            server.write(QByteArray("say ") + kGroup + " usrBob " + text + "\n");
        // Started once all lines are handed to the server object, about 98 MB of text, so the
        // arrival times do not include that loop.
        QElapsedTimer all;
        all.start();
        double lastArrived = -1;
        const bool shown = chatbench::waitFor(
            [&] {
                // The wait's condition also notes the moment at which the last message was
                // received. A negative value means not yet, and the check keeps later calls from
                // overwriting it.
                if (lastArrived < 0 && received - receivedBefore >= kBurst)
                    lastArrived = all.nsecsElapsed() / 1e6;
                return list->messageCount() >= rowsBefore + kBurst;
            },
            600000);
        const double shownAt = all.nsecsElapsed() / 1e6;
        // If the full count was never seen, the end of the wait stands in for it, and the delay
        // after the last message prints as zero.
        if (lastArrived < 0)
            lastArrived = shownAt;
        const double peak = std::max(burst.peakRss, rssMb());
        // The probe rests while memory settles, so this pause adds no gaps, but the phase's clock
        // and picture count run on through it.
        burst.probe.stop();
        settle(3000);
        // The gap clock still holds the last tick before the pause, so a timeout now would count
        // the three seconds as a stall. None can come: no events are handled before report stops
        // the probe again. Keep event handling out of the lines between.
        burst.probe.start();
        char extra[256];
        std::snprintf(extra, sizeof extra,
                      "%s: last message arrived at %.1f s, all shown at %.1f s (%.2f s after the last); RSS peak "
                      "%+.0f MB, settled %+.0f MB over rest",
                      shown ? "all shown" : "NOT all shown", lastArrived / 1000, shownAt / 1000,
                      (shownAt - lastArrived) / 1000, peak - restRss, rssMb() - restRss);
        burst.report(restFps, extra);
        // What one read of the store costs the GUI thread now (the chat
        // window's passes read the count and the newest rows).
        QElapsedTimer read;
        read.start();
        // The count serves as the end position of the read below, which makes its 50 rows the
        // newest ones.
        const int total = CMirelManager::m_pInstance->getConversationMessageCount(kGroup);
        const double countMs = read.nsecsElapsed() / 1e6;
        read.restart();
        std::vector<em::engine::EMMessageBody> *rows = nullptr;
        CMirelManager::m_pInstance->getConversationMessage(kGroup, total, 50, &rows);
        const double readMs = read.nsecsElapsed() / 1e6;
        if (rows)
            CMirelManager::m_pInstance->destroyVectorEMMessageBody(rows);
        std::printf("store   at %d rows: count %.1f ms, newest 50 rows %.1f ms (on the GUI thread)\n", total, countMs,
                    readMs);
    }
    {
        QString whole;
        whole.reserve(kViewerChars);
        // Each piece has 20 characters and every 500th is followed by a line break, giving lines
        // of 10,000 characters. The text is finished before the phase is built, so making it is in
        // none of the figures.
        for (int i = 0; whole.size() < kViewerChars; ++i) {
            whole += QStringLiteral("a long message word ");
            if (i % 500 == 499)
                whole += QLatin1Char('\n');
        }
        whole.truncate(kViewerChars);
        Phase viewer("viewer", video.get());
        QElapsedTimer t;
        t.start();
        // The chat window is the parent, so Qt deletes the viewer with it at the latest.
        auto *v = new CChatTextViewer(QStringLiteral("Bob"), whole, chat);
        v->show();
        // Filling goes on after show returns, so the time runs until the viewer itself says it is
        // done.
        const bool filled = chatbench::waitFor([&] { return v->isFilled(); }, 600000);
        const double ms = t.nsecsElapsed() / 1e6;
        char extra[160];
        std::snprintf(extra, sizeof extra, "15 MB %s in %.1f s", filled ? "filled" : "NOT filled", ms / 1000);
        viewer.report(restFps, extra);
        v->close();
    }
    chat->hide();
    elm->logout();
    CELoginManager::releaseinstance();
    server.stop();
    // Only a failed setup gives another status; a phase that ran out of time says so in its
    // printed line.
    return 0;
}
