// A connection that the server drops again and again while both sides keep
// sending numbered messages: every own message ends exactly once (acknowledged
// or reported failed), nothing is stored twice and the server's messages all
// arrive once.
#include <atomic>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "em_os.h"
#include "engine_fixture.h"
#include "wstransport.h"

using namespace em::engine;
using vymtest::EngineTest;

namespace {

int flapsWanted()
{
    const char *n = getenv("VYM_FLAPS");
    return n ? std::max(1, atoi(n)) : 100;
}

} // namespace

TEST_F(EngineTest, FlappingConnectionLosesAndDuplicatesNothing)
{
    // The test drops the connection itself; reconnecting need not wait the
    // usual 5 s between attempts.
    EMWebsocketClient::instance().setConnectSpacing(100);
    const char *group = "grpFlap";
    // The application joins its conversation on every sign-in.
    rec.onLogin = [this, group] { engine->joinNewConversation(group); };
    signInAnonymous();
    ASSERT_TRUE(rec.waitFor([&] { return !rec.joins.empty(); }));

    std::mutex idsLock;
    std::vector<std::pair<std::string, int>> sent;  // id, number
    std::atomic<bool> sending{true};
    std::atomic<int> next{1};
    std::thread sender([&] {
        while (sending.load()) {
            const int n = next++;
            const std::string id =
                engine->sendMessage(EM_MESSAGE_CATEGORY_CHAT, group, ("c" + std::to_string(n)).c_str());
            {
                std::lock_guard<std::mutex> g(idsLock);
                sent.emplace_back(id, n);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(7));
        }
    });

    std::mt19937 rng(20261212);
    std::uniform_int_distribution<int> pause(0, 250);
    const int flaps = flapsWanted();
    int serverMessages = 0;
    const uint64_t started = emNowMs();
    for (int i = 0; i < flaps; ++i) {
        const size_t joins = rec.locked([&] { return rec.joins.size(); });
        // The other side talks as well.
        ASSERT_EQ(server.cmd(std::string("history ") + group + " 1").rfind("ok", 0), 0u);
        ++serverMessages;
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(rng)));
        ASSERT_EQ(server.cmd("drop").rfind("ok", 0), 0u);
        ASSERT_TRUE(rec.waitFor([&] { return rec.joins.size() > joins; }, 30000)) << "no join after flap " << i;
    }
    sending = false;
    sender.join();
    const uint64_t flapping = emNowMs() - started;

    // Every own message ends: acknowledged or failed.
    std::vector<std::pair<std::string, int>> all;
    {
        std::lock_guard<std::mutex> g(idsLock);
        all = sent;
    }
    ASSERT_TRUE(rec.waitFor(
        [&] {
            std::set<std::string> done;
            for (auto &a : rec.acks)
                done.insert(a.msgId);
            for (auto &e : rec.errors)
                if (e.type == 7)
                    done.insert(e.msgId);
            for (auto &s : all)
                if (!done.count(s.first))
                    return false;
            return true;
        },
        60000));
    // One more join brings the server's last messages.
    const size_t batches = rec.locked([&] { return rec.batches.size(); });
    engine->joinNewConversation(group);
    ASSERT_TRUE(rec.waitFor([&] { return rec.batches.size() > batches; }));

    std::map<std::string, int> ackCount, failCount;
    rec.locked([&] {
        for (auto &a : rec.acks)
            ++ackCount[a.msgId];
        for (auto &e : rec.errors)
            if (e.type == 7)
                ++failCount[e.msgId];
        return 0;
    });
    int acked = 0, failed = 0, settled = 0, emptyIds = 0;
    std::map<int, bool> ackedNumbers;
    for (auto &s : all) {
        if (s.first.empty()) {
            ++emptyIds;
            continue;
        }
        // One outcome each; a failure that the server's copy settles later
        // (it had taken the message before the drop) ends acknowledged.
        const int a = ackCount[s.first], f = failCount[s.first];
        EXPECT_TRUE(a + f >= 1 && a <= 1 && f <= 1)
            << "message " << s.second << " id " << s.first << " acks " << a << " failures " << f;
        acked += a == 1 && f == 0;
        failed += f == 1;
        settled += a == 1 && f == 1;
        ackedNumbers[s.second] = a == 1;
    }
    EXPECT_EQ(emptyIds, 0);

    // The store: one row per own message with its outcome, none still
    // publishing; the server's messages once each.
    std::map<std::string, int> ownRows, ownAckedRows;
    std::map<int, int> serverSeqs;
    int publishing = 0, deliveredFailures = 0;
    for (auto &r : rows(group)) {
        if (r.from == "usrBob") {
            // The other side's messages.
            ++serverSeqs[r.seq];
            continue;
        }
        if (r.status == 1) {
            // An own message shown as somebody else's: never.
            ++deliveredFailures;
            continue;
        }
        if (r.status == 2)
            ++publishing;
        std::string text = r.content;
        const size_t at = text.find("\"data\":\"");
        if (at != std::string::npos)
            text = text.substr(at + 8, text.find('"', at + 8) - at - 8);
        ++ownRows[text];
        if (r.status == 0)
            ++ownAckedRows[text];
    }
    EXPECT_EQ(publishing, 0);
    for (auto &s : all) {
        const std::string text = "c" + std::to_string(s.second);
        EXPECT_EQ(ownRows[text], 1) << text;
        EXPECT_EQ(ownAckedRows[text], ackedNumbers[s.second] ? 1 : 0) << text;
    }
    int serverSeen = 0;
    for (auto &s : serverSeqs) {
        EXPECT_EQ(s.second, 1) << "seq " << s.first;
        ++serverSeen;
    }
    EXPECT_EQ(serverSeen, serverMessages);
    EXPECT_EQ(deliveredFailures, 0);

    // The server got each own message at most once.
    vymtest::Frames f(frames("pub"));
    std::map<std::string, int> published;
    for (auto *p : f.of("pub"))
        ++published[p->str("id")];
    for (auto &p : published)
        EXPECT_EQ(p.second, 1) << "id " << p.first << " published twice";

    printf("flapping: %d drops in %.1f s; own messages %zu: %d acknowledged, %d failed (%d of them settled by "
           "the server's copy); server messages %d, stored once each: %d\n",
           flaps, flapping / 1000.0, all.size(), acked, failed, settled, serverMessages, serverSeen);
}
