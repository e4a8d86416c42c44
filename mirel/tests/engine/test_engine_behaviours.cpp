// The engine against servers that number a conversation anew, send a large
// message slowly, never end an answer, or answer a publication after another
// member's message. Each case tells how many messages were sent, stored,
// shown, lost and doubled; lost and doubled must be 0.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <set>
#include <thread>

#include "server_behaviour.h"

using namespace em::engine;
using namespace vymtest;

namespace {

// A TCP relay between the engine and the development server whose way back
// to the engine can be slowed to a number of bytes per second: a server that
// sends a large message slowly.
class SlowRelay {
public:
    explicit SlowRelay(int target) : m_target(target)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        const int on = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listen, 8) != 0)
            return;
        socklen_t len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~SlowRelay()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }
    int port() const { return m_port; }
    // Bytes per second towards the engine; 0: as fast as they come.
    void setRate(size_t bytesPerSecond) { m_rate = bytesPerSecond; }
    size_t cuts() const { return m_cuts; }

private:
    struct Pair {
        int client = -1;
        int server = -1;
        std::string toClient; // read from the server, not yet written
        std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
        size_t paced = 0;     // bytes written since `since` under the rate
        size_t rate = 0;
    };

    int connectTarget()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(m_target));
        if (::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            ::close(s);
            return -1;
        }
        return s;
    }

    static void closePair(Pair &p)
    {
        ::close(p.client);
        ::close(p.server);
        p.client = p.server = -1;
    }

    void run()
    {
        std::vector<Pair> pairs;
        char buf[64 * 1024];
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (Pair &p : pairs) {
                // What the engine has not been given yet holds the server back.
                fds.push_back({p.server, short(p.toClient.size() < sizeof buf ? POLLIN : 0), 0});
                fds.push_back({p.client, short(POLLIN | (p.toClient.empty() ? 0 : POLLOUT)), 0});
            }
            ::poll(fds.data(), fds.size(), 10);
            if (fds[0].revents & POLLIN) {
                Pair p;
                p.client = ::accept(m_listen, nullptr, nullptr);
                p.server = p.client >= 0 ? connectTarget() : -1;
                if (p.server >= 0)
                    pairs.push_back(p);
                else if (p.client >= 0)
                    ::close(p.client);
            }
            const auto now = std::chrono::steady_clock::now();
            for (size_t i = 0; i < pairs.size(); ++i) {
                Pair &p = pairs[i];
                if (p.client < 0 || 1 + 2 * i + 1 >= fds.size())
                    continue;
                const pollfd &sf = fds[1 + 2 * i];
                const pollfd &cf = fds[1 + 2 * i + 1];
                bool gone = false;
                if (cf.revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::recv(p.client, buf, sizeof buf, MSG_DONTWAIT);
                    if (n <= 0)
                        gone = true;
                    else if (::send(p.server, buf, size_t(n), MSG_NOSIGNAL) != n)
                        gone = true;
                }
                if (!gone && (sf.revents & (POLLIN | POLLHUP | POLLERR))) {
                    const ssize_t n = ::recv(p.server, buf, sizeof buf, MSG_DONTWAIT);
                    if (n <= 0)
                        gone = true;
                    else
                        p.toClient.append(buf, size_t(n));
                }
                const size_t rate = m_rate;
                if (rate != p.rate) {
                    p.rate = rate;
                    p.since = now;
                    p.paced = 0;
                }
                size_t allowed = p.toClient.size();
                if (rate > 0) {
                    const double secs = std::chrono::duration<double>(now - p.since).count();
                    const size_t budget = size_t(secs * double(rate));
                    allowed = std::min(allowed, budget > p.paced ? budget - p.paced : 0);
                }
                if (!gone && allowed > 0) {
                    const ssize_t n = ::send(p.client, p.toClient.data(), allowed, MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (n > 0) {
                        p.toClient.erase(0, size_t(n));
                        p.paced += size_t(n);
                    } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                        gone = true;
                    }
                }
                if (gone) {
                    if (!p.toClient.empty())
                        ++m_cuts;
                    closePair(p);
                }
            }
            pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](const Pair &p) { return p.client < 0; }),
                        pairs.end());
        }
        for (Pair &p : pairs)
            closePair(p);
    }

    int m_target;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<size_t> m_rate{0};
    std::atomic<size_t> m_cuts{0};
    std::thread m_thread;
};

// What became of the messages of one case.
struct Tally {
    int sent = 0;    // messages the server had for the conversation, and the own ones
    int stored = 0;  // of those, rows in the store
    int shown = 0;   // of those, handed to the chat (received, or own and acknowledged)
    int lost = 0;    // of those, no row
    int doubled = 0; // rows beyond the first of one message
};

std::ostream &operator<<(std::ostream &os, const Tally &t)
{
    return os << "sent " << t.sent << ", stored " << t.stored << ", shown " << t.shown << ", lost " << t.lost
              << ", doubled " << t.doubled;
}

class Behaviours : public ServerBehaviour {
protected:
    // Counts the rows and the deliveries of the texts the conversation should
    // hold (each text is one message); own texts count as shown once
    // acknowledged.
    Tally tally(const std::string &group, const std::vector<std::string> &texts,
                const std::set<std::string> &own = {})
    {
        Tally t;
        t.sent = int(texts.size());
        std::map<std::string, int> rowsOf;
        for (const EMMessageBody &b : rows(group.c_str()))
            ++rowsOf[b.content];
        std::set<std::string> shown;
        rec.locked([&] {
            for (const EMMessageBody &m : rec.received)
                shown.insert(m.content);
            return 0;
        });
        for (const EMMessageBody &b : rows(group.c_str()))
            if (own.count(b.content) && b.status == 0)
                shown.insert(b.content);
        for (const std::string &text : texts) {
            const int n = rowsOf.count(text) ? rowsOf[text] : 0;
            t.stored += n > 0;
            t.lost += n == 0;
            t.doubled += n > 1 ? n - 1 : 0;
            t.shown += shown.count(text) ? 1 : 0;
        }
        return t;
    }

    static std::vector<std::string> labelled(const std::string &label, int from, int to)
    {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i)
            out.push_back(label + " " + std::to_string(i));
        return out;
    }

    static void report(const std::string &name, const Tally &t)
    {
        std::cout << "[behaviour] " << name << ": " << t << std::endl;
    }

    bool connectionKept(size_t registersBefore)
    {
        return rec.locked([&] {
            for (size_t i = registersBefore; i < rec.registers.size(); ++i)
                if (!rec.registers[i])
                    return false;
            return true;
        });
    }
};

// A restarted server that numbers the conversation anew, with more, fewer or
// as many messages as are stored here, answering newest or oldest first. No
// seq alone tells it: the server's message at a stored seq does, whenever it
// comes (in the answer, in the history walked back, or live). Every message
// of both numberings is kept once, the earlier ones first.
struct RenumberCase {
    const char *name;
    int onServer;     // messages of the new numbering
    bool newestFirst; // how the server lists an answer
};

void PrintTo(const RenumberCase &c, std::ostream *os)
{
    *os << c.name;
}

class RenumberTest : public Behaviours, public ::testing::WithParamInterface<RenumberCase> {};

TEST_P(RenumberTest, EveryMessageOfBothNumberingsIsKeptOnce)
{
    const RenumberCase c = GetParam();
    const int stored = 20;
    const std::string group = "grpNumbering";
    ASSERT_EQ(server.cmd("history " + group + " " + std::to_string(stored) + " before"),
              "ok " + std::to_string(stored));
    joinMeeting(group);
    ASSERT_TRUE(rec.waitFor([&] { return engine->getConversationMessageCount(group.c_str()) == stored; }));
    ASSERT_EQ(server.cmd(c.newestFirst ? "order newest" : "order oldest"), "ok");
    const size_t joins = rec.joins.size();
    const size_t batches = rec.locked([&] { return batchesOf(group); });
    ASSERT_EQ(server.cmd("restart empty"), "ok");
    ASSERT_EQ(server.cmd("history " + group + " " + std::to_string(c.onServer) + " after"),
              "ok " + std::to_string(c.onServer));
    waitForRejoin(joins);
    ASSERT_TRUE(rec.waitFor([&] { return batchesOf(group) > batches; }, 30000));
    // A member speaks after the restart.
    ASSERT_EQ(server.cmd("say " + group + " usrBob live").rfind("ok", 0), 0u);

    std::vector<std::string> texts = labelled("before", 1, stored);
    const std::vector<std::string> after = labelled("after", 1, c.onServer);
    texts.insert(texts.end(), after.begin(), after.end());
    texts.push_back("live");
    const int all = int(texts.size());
    EXPECT_TRUE(rec.waitFor([&] { return engine->getConversationMessageCount(group.c_str()) >= all; }, 60000))
        << engine->getConversationMessageCount(group.c_str()) << " of " << all;
    // A last message after everything else: once it is shown, what came
    // before it has been handled (a second copy would have come by then).
    ASSERT_EQ(server.cmd("say " + group + " usrBob last").rfind("ok", 0), 0u);
    texts.push_back("last");
    ASSERT_TRUE(rec.waitFor([&] {
        for (auto &m : rec.received)
            if (m.content == "last")
                return true;
        return false;
    }, 30000));
    const Tally t = tally(group, texts);
    report(c.name, t);
    EXPECT_EQ(t.lost, 0) << t;
    EXPECT_EQ(t.doubled, 0) << t;
    EXPECT_EQ(t.stored, all + 1) << t;
    EXPECT_EQ(t.shown, all + 1) << t;
    EXPECT_EQ(engine->getConversationMessageCount(group.c_str()), all + 1);
    // The earlier numbering first, then the new one in its order.
    EXPECT_EQ(page(group), texts);
}

INSTANTIATE_TEST_SUITE_P(Servers, RenumberTest,
                         ::testing::Values(RenumberCase{"MoreNewestFirst", 30, true},
                                           RenumberCase{"MoreOldestFirst", 30, false},
                                           RenumberCase{"FewerNewestFirst", 10, true},
                                           RenumberCase{"FewerOldestFirst", 10, false},
                                           RenumberCase{"AsManyNewestFirst", 20, true},
                                           RenumberCase{"AsManyOldestFirst", 20, false}),
                         [](const ::testing::TestParamInfo<RenumberCase> &i) { return std::string(i.param.name); });

// Rows retired by a renumbering, one of them 12 MB, then a burst of small
// messages: every one of them is stored once.
TEST_F(Behaviours, RetiredLargeRowsThenABurst)
{
    const std::string group = "grpBurst";
    ASSERT_EQ(server.cmd("history " + group + " 3 before"), "ok 3");
    joinMeeting(group);
    ASSERT_TRUE(rec.waitFor([&] { return engine->getConversationMessageCount(group.c_str()) == 3; }));
    const long size = 12L * 1024 * 1024;
    ASSERT_EQ(server.cmd("saybig " + group + " usrBob " + std::to_string(size), 60000).rfind("ok", 0), 0u);
    ASSERT_TRUE(rec.waitFor([&] { return engine->getConversationMessageCount(group.c_str()) == 4; }, 60000));
    const size_t joins = rec.joins.size();
    ASSERT_EQ(server.cmd("restart empty"), "ok");
    waitForRejoin(joins);
    const int burst = 200;
    for (int i = 1; i <= burst; ++i)
        ASSERT_EQ(server.cmd("say " + group + " usrBob burst " + std::to_string(i)).rfind("ok", 0), 0u);
    std::vector<std::string> texts = labelled("before", 1, 3);
    const std::vector<std::string> b = labelled("burst", 1, burst);
    texts.insert(texts.end(), b.begin(), b.end());
    EXPECT_TRUE(rec.waitFor([&] { return engine->getConversationMessageCount(group.c_str()) >= 4 + burst; }, 60000))
        << engine->getConversationMessageCount(group.c_str());
    const Tally t = tally(group, texts);
    report("RetiredLargeRowsThenABurst", t);
    EXPECT_EQ(t.lost, 0) << t;
    EXPECT_EQ(t.doubled, 0) << t;
    EXPECT_EQ(t.shown, 3 + burst) << t;
    EXPECT_EQ(engine->getConversationMessageCount(group.c_str()), 4 + burst);
}

// A 12 MB message that arrives at 0.5 MB/s takes longer than the time after
// which a silent connection is given up: bytes arriving keep it, and the
// message is stored whole.
TEST_F(Behaviours, SlowLargeMessageIsStored)
{
    SlowRelay relay(port());
    ASSERT_GT(relay.port(), 0);
    meeting = "grpSlow";
    ASSERT_EQ(engine->anonymousLogin("127.0.0.1", relay.port(), "Guest", "1"), 0);
    ASSERT_TRUE(rec.waitFor([&] { return !rec.batches.empty(); })) << "no catch-up";
    const size_t registers = rec.locked([&] { return rec.registers.size(); });
    relay.setRate(512 * 1024);
    const long size = 12L * 1024 * 1024;
    ASSERT_EQ(server.cmd("saybig grpSlow usrBob " + std::to_string(size), 60000).rfind("ok", 0), 0u);
    ASSERT_TRUE(rec.waitFor([&] { return !rec.received.empty(); }, 180000)) << "the message did not arrive";
    relay.setRate(0);
    const Tally t = rec.locked([&] {
        Tally r;
        r.sent = 1;
        r.shown = int(rec.received.size());
        return r;
    });
    auto stored = rows("grpSlow");
    Tally s = t;
    s.stored = int(stored.size());
    s.lost = stored.empty() ? 1 : 0;
    s.doubled = stored.size() > 1 ? int(stored.size()) - 1 : 0;
    report("SlowLargeMessage", s);
    EXPECT_TRUE(connectionKept(registers)) << "the connection was cut while the message arrived";
    EXPECT_EQ(relay.cuts(), 0u);
    ASSERT_EQ(s.stored, 1) << s;
    EXPECT_EQ(s.shown, 1) << s;
    EXPECT_EQ(stored[0].content.size(), size_t(size - 40));
}

// A server that answers a subscription and sends its messages but never ends
// the answer: the messages are stored and shown all the same, also those at
// seqs below the newest stored.
TEST_F(Behaviours, AnswerThatNeverEnds)
{
    const std::string group = "grpOpenEnd";
    ASSERT_EQ(server.cmd("history " + group + " 5 before"), "ok 5");
    joinMeeting(group);
    ASSERT_TRUE(rec.waitFor([&] { return engine->getConversationMessageCount(group.c_str()) == 5; }));
    ASSERT_EQ(server.cmd("fault sub openend"), "ok");
    ASSERT_EQ(server.cmd("refuse on"), "ok");
    const size_t joins = rec.joins.size();
    ASSERT_EQ(server.cmd("drop").rfind("ok", 0), 0u);
    ASSERT_TRUE(rec.waitFor([&] { return !rec.registers.empty() && !rec.registers.back(); }));
    for (int i = 6; i <= 8; ++i)
        ASSERT_EQ(server.cmd("say " + group + " usrBob late " + std::to_string(i)).rfind("ok", 0), 0u);
    ASSERT_EQ(server.cmd("refuse off"), "ok");
    waitForRejoin(joins);
    std::vector<std::string> texts = labelled("before", 1, 5);
    const std::vector<std::string> late = labelled("late", 6, 8);
    texts.insert(texts.end(), late.begin(), late.end());
    EXPECT_TRUE(rec.waitFor([&] {
        int n = 0;
        for (auto &m : rec.received)
            n += m.content.rfind("late ", 0) == 0;
        return n >= 3;
    }, 30000)) << "the answer's messages were held";
    const Tally t = tally(group, texts);
    report("AnswerThatNeverEnds", t);
    EXPECT_EQ(t.lost, 0) << t;
    EXPECT_EQ(t.doubled, 0) << t;
    EXPECT_EQ(t.stored, 8) << t;
    EXPECT_EQ(page(group), texts);
}

// A page of history that the connection's loss cuts off every time it is
// asked for: after three tries in a row it is not asked for again, the
// conversation shows what came, and new messages still arrive.
TEST_F(Behaviours, HistoryThatCannotBeFetchedIsNotAskedForeverMore)
{
    const std::string group = "grpCutHistory";
    ASSERT_EQ(server.cmd("history " + group + " 100 before"), "ok 100");
    ASSERT_EQ(server.cmd("fault get drop"), "ok");
    joinMeeting(group);
    ASSERT_TRUE(rec.waitFor([&] { return engine->getConversationMessageCount(group.c_str()) == 48; }));
    ASSERT_EQ(server.cmd("wait get 3 60000").rfind("ok", 0), 0u) << "the page was not asked for again";
    // The rejoin after the third cut ends its answer without asking again;
    // a member's message after it is shown.
    ASSERT_TRUE(rec.waitFor([&] { return rec.joins.size() >= 4; }, 60000));
    ASSERT_EQ(server.cmd("say " + group + " usrBob still here").rfind("ok", 0), 0u);
    ASSERT_TRUE(rec.waitFor([&] {
        for (auto &m : rec.received)
            if (m.content == "still here")
                return true;
        return false;
    }, 30000));
    // One page request per connection, three in all.
    const std::string sizes = server.cmd("sizes get");
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), ',') + 1, 3) << sizes;
    EXPECT_EQ(rec.locked([&] { return rec.joins.size(); }), 4u);
    const Tally t = tally(group, labelled("before", 53, 100));
    report("HistoryThatCannotBeFetched", t);
    EXPECT_EQ(t.lost, 0) << t;
    EXPECT_EQ(t.doubled, 0) << t;
    EXPECT_EQ(engine->getConversationMessageCount(group.c_str()), 49);
}

// Another member's message reaches the sender between its publication and
// the answer: the send itself says it was stored and which row it is, and
// both messages are kept once.
TEST_F(Behaviours, ReceiveBetweenSendAndAnswer)
{
    const std::string group = "grpBetween";
    joinMeeting(group);
    ASSERT_EQ(server.cmd("fault pub interleave"), "ok");
    int num = 0;
    char table[256];
    char id[64];
    ASSERT_EQ(sendEMMessageStored(engine, EM_MESSAGE_CATEGORY_CHAT, group.c_str(), "mine", &num, table,
                                  int(sizeof table), id, int(sizeof id)),
              1);
    EXPECT_EQ(std::string(table), group);
    EXPECT_STRNE(id, "");
    ASSERT_GT(num, 0);
    ASSERT_TRUE(rec.waitFor([&] {
        for (auto &a : rec.acks)
            if (a.num == num)
                return true;
        return false;
    })) << "the own message was not acknowledged";
    ASSERT_TRUE(rec.waitFor([&] {
        for (auto &m : rec.received)
            if (m.content == "meanwhile 2")
                return true;
        return false;
    }));
    EMMessageBody own;
    ASSERT_EQ(engine->getOneConversationMessage(group.c_str(), num, own), 0);
    EXPECT_EQ(own.content, "mine");
    EXPECT_EQ(own.status, 0);
    const Tally t = tally(group, {"mine", "meanwhile 2"}, {"mine"});
    report("ReceiveBetweenSendAndAnswer", t);
    EXPECT_EQ(t.lost, 0) << t;
    EXPECT_EQ(t.doubled, 0) << t;
    EXPECT_EQ(t.shown, 2) << t;
}

// What the send itself tells: stored with its table (a private message to
// somebody not in the meeting has a table of its own), or refused before
// anything was stored.
TEST_F(Behaviours, SendTellsWhetherItWasStored)
{
    const std::string group = "grpTell";
    joinMeeting(group);
    struct Case {
        const char *conversation;
        const char *text;
        int result;
        const char *table;
    };
    for (const Case &c : {Case{"grpTell", "public", 1, "grpTell"}, Case{"usrAlice", "just you", 1, "usrAlice"},
                          Case{"nobody", "where to?", 0, ""}, Case{"grpTell", "\xff\xfe", 0, ""}}) {
        SCOPED_TRACE(c.conversation);
        const int before = engine->getConversationMessageCount(c.table[0] ? c.table : group.c_str());
        int num = -1;
        char table[256];
        EXPECT_EQ(sendEMMessageStored(engine, EM_MESSAGE_CATEGORY_CHAT, c.conversation, c.text, &num, table,
                                      int(sizeof table), nullptr, 0),
                  c.result);
        EXPECT_EQ(std::string(table), c.table);
        if (c.result == 1) {
            EXPECT_EQ(num, before + 1);
            EMMessageBody row;
            ASSERT_EQ(engine->getOneConversationMessage(table, num, row), 0);
            EXPECT_EQ(row.content, c.text);
        } else {
            EXPECT_EQ(num, 0);
        }
    }
    EXPECT_EQ(sendEMMessageStored(nullptr, 0, "grpTell", "x", nullptr, nullptr, 0, nullptr, 0), -1);
}

} // namespace
