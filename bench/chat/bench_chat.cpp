// Chat figures: time from showing the chat on a conversation of 10,000 stored
// messages to its first page, and the GUI thread's time per message and its
// longest stall while 1,000 messages arrive in a burst with the chat visible.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <cstdio>

#include "chatbench.h"
#include "meetingfortests.h"
#include "models/callcontroller.h"
#include "models/eloginmanager.h"
#include "models/loginmanager.h"
#include "models/mirelchatbridge.h"
#include "models/mirelmanager.h"
#include "views/chat/chatdlg.h"
#include "views/chat/list/displaywidget.h"

using namespace kx_app::models;
using kx_app::views::CChatDlg;

namespace {
// The stored history, the join, the burst frames and the store count all use this id; a different
// one in any of them would leave the waits below short of their counts.
const char kGroup[] = "grpBench";
const int kStored = 10000;
const int kBurst = 1000;

// One message in the form the "send" command takes. The content is a JSON document of its own,
// serialised first and then put into the outer one as a string. Both use the compact form, which
// has no line breaks, because the caller ends each command with a newline. frame(10100) carries
// the text "burst message 10100".
QByteArray frame(int seq)
{
    QJsonObject content{{"type", "txt"}, {"data", QString("burst message %1").arg(seq)}, {"data_version", 1}};
    QJsonObject data{{"topic", kGroup}, {"from", "usrBob"},
                     {"ts", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}, {"seq", seq},
                     {"content", QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact))}};
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}
} // namespace

int main(int argc, char **argv)
{
    const QString root = chatbench::prepareUserFolder("vym-bench-chat");
    QApplication app(argc, argv);
    chatbench::quietLogAndStore(root);
    chatbench::Server server;
    const int port = server.start();
    if (!port)
        return 1;
    server.cmd(QByteArray("history ") + kGroup + " " + QByteArray::number(kStored));
    CELoginManager *elm = chatbench::signInForChat();

    // GUI-thread time of each received message, measured around the chat's slot.
    QElapsedTimer slot;
    QVector<double> perMessage;
    // Qt runs directly connected slots in the order they were connected. This one is connected
    // before initConnect and its partner after it, so the time between them is that of the chat's
    // own slots; moving either connection across that call would leave nothing to measure.
    QObject::connect(elm, &CELoginManager::signaleventMessageReciveData, [&] { slot.start(); });
    CChatDlg *chat = CChatDlg::getInstance();
    chat->initConnect(new kx_app::models::CMirelChatBridge(elm, qApp), CCallController::getInstance(),
                      CLoginManager::getInstance(), vymtest::meetingModel());
    QObject::connect(elm, &CELoginManager::signaleventMessageReciveData,
                     [&] { perMessage << slot.nsecsElapsed() / 1e6; });

    if (!chatbench::joinChat(elm, port, kGroup)) {
        std::fprintf(stderr, "not joined\n");
        return 1;
    }
    // Waits on the store's count, not on rows, as the chat is still hidden. Without the full
    // history the opening time would belong to a smaller conversation, so the run ends here.
    if (!chatbench::waitFor([&] { return CMirelManager::m_pInstance->getConversationMessageCount(kGroup) >= kStored; },
                 120000)) {
        std::fprintf(stderr, "history not stored\n");
        return 1;
    }

    QElapsedTimer open;
    open.start();
    chat->show();
    chatbench::waitFor([&] { return chat->displayWidget()->messageCount() >= 10; }, 10000);
    const double openMs = open.nsecsElapsed() / 1e6;
    // Handles what the opening left in the event queue, so that it does not count as part of the
    // burst.
    QCoreApplication::processEvents();

    // Longest gap between ticks of a 5 ms timer while the burst arrives.
    QElapsedTimer tick;
    double longest = 0;
    double busy = 0;
    QVector<double> gaps;
    QTimer probe;
    probe.setInterval(5);
    // The first timeout only starts the clock; each later one measures the time since the one
    // before. The timer's own 5 ms are not work: a gap of 12 ms adds 7 ms to the busy time, one of
    // 4 ms adds nothing.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (tick.isValid()) {
            const double gap = tick.nsecsElapsed() / 1e6;
            longest = std::max(longest, gap);
            busy += std::max(0.0, gap - 5.0);
            gaps << gap;
        }
        tick.start();
    });
    const int rowsBefore = chat->displayWidget()->messageCount();
    // The history download also arrives as received messages (chat hidden then):
    // only the burst counts here.
    const int historyMessages = perMessage.size();
    perMessage.clear();
    probe.start();
    QByteArray burst;
    // Numbers run from 10,100 to 11,099, above the count of stored messages. The text is built
    // before the event loop runs again, so no tick has started the gap clock yet and the building
    // is in no gap.
    for (int i = 0; i < kBurst; ++i)
        burst += "send " + frame(kStored + 100 + i) + "\n";
    server.write(burst);
    QElapsedTimer all;
    all.start();
    const bool arrived = chatbench::waitFor([&] { return chat->displayWidget()->messageCount() >= rowsBefore + kBurst; }, 120000);
    const double allMs = all.nsecsElapsed() / 1e6;
    probe.stop();

    // Sorting lets the median be read at the middle index and the maximum at the end.
    std::sort(perMessage.begin(), perMessage.end());
    double sum = 0;
    for (double v : perMessage)
        sum += v;
    std::printf("history download: %d messages received while hidden\n", historyMessages);
    std::printf("open chat on %d stored messages, first page shown: %.1f ms\n", kStored, openMs);
    std::printf("burst of %d incoming messages (%s): %d handled in %.0f ms\n", kBurst,
                arrived ? "all shown" : "NOT all shown", int(perMessage.size()), allMs);
    if (!perMessage.isEmpty())
        std::printf("slot time per received message (rows are built later, a few per pass): mean %.2f ms, median %.2f ms, max %.2f ms\n",
                    sum / perMessage.size(), perMessage.at(perMessage.size() / 2), perMessage.last());
    // Divides by the messages sent, not by those handled: 3,000 ms of excess over 1,000 messages
    // gives 3 ms each.
    std::printf("GUI-thread busy time per message (burst, all work): %.2f ms\n", busy / kBurst);
    std::printf("longest GUI-thread stall during the burst: %.1f ms\n", longest);
    // With 400 gaps the median is at index 200 and the 99th percentile at index 396.
    std::sort(gaps.begin(), gaps.end());
    if (!gaps.isEmpty())
        std::printf("frame gaps: median %.1f ms, 99th percentile %.1f ms, over 50 ms: %d of %d\n",
                    gaps.at(gaps.size() / 2), gaps.at(gaps.size() * 99 / 100),
                    int(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 50; })), int(gaps.size()));

    chat->hide();
    elm->logout();
    CELoginManager::releaseinstance();
    server.stop();
    // Status 2 means that the burst was not fully shown in time; status 1 is kept for a setup that
    // failed before measuring.
    return arrived ? 0 : 2;
}
