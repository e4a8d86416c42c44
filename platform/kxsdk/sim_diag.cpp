// A real timed network test against an echo responder, over UDP and TCP at
// once: numbered 1000-byte records carrying their send time go out at about
// the test bandwidth, and the echoes give round-trip time, loss, jitter, order
// and the rates of both directions of each protocol.
#include "sim_diag.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace kxsim {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPacketBytes = 1000;
// A TCP record not echoed within this time counts as lost; younger ones are
// still on their way.
constexpr auto kTcpGrace = std::chrono::seconds(1);

// Steady clock, so a change of the system time cannot distort a round trip. Stamps are compared
// only with later readings in the same process, so their zero point does not matter.
long long nowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// What one protocol measured; guarded by the probe's mutex.
struct Stats
{
    long sent = 0;
    long received = 0;
    long outOfOrder = 0;
    double rttSum = 0;
    double jitterSum = 0;
    double lastRtt = -1;
    long maxSeq = -1;
    bool failed = false;  // the connection could not be made or broke

    // Books one returned record; the caller holds the probe's mutex. Jitter adds up the
    // differences between neighbouring round trips: 10, 14 and 11 ms add 4 and 3, which
    // direction() averages to 3.5. A record numbered below the highest seen is out of order: 0, 2,
    // 1, 3 counts one.
    void echo(long seq, long long stampMicros)
    {
        const double rtt = (nowMicros() - stampMicros) / 1000.0;
        ++received;
        rttSum += rtt;
        // lastRtt starts at -1, so the first echo has no neighbour and adds no jitter.
        if (lastRtt >= 0)
            jitterSum += std::fabs(rtt - lastRtt);
        lastRtt = rtt;
        if (seq < maxSeq)
            ++outOfOrder;
        else
            maxSeq = seq;
    }
};

// The sequence number goes first and the send time right behind it, in the machine's own byte
// order, since the echo returns to the same process. memcpy is used because the bytes need not be
// aligned.
void fillRecord(char* buf, long seq)
{
    const long long stamp = nowMicros();
    std::memcpy(buf, &seq, sizeof seq);
    std::memcpy(buf + sizeof seq, &stamp, sizeof stamp);
}

void readRecord(const char* buf, long* seq, long long* stamp)
{
    std::memcpy(seq, buf, sizeof *seq);
    std::memcpy(stamp, buf + sizeof *seq, sizeof *stamp);
}

// Owns both sockets and both threads. The workers use a plain pointer to it, so it must outlive
// them; the destructor sees to that by joining them before it closes the sockets.
struct Probe
{
    int udp = -1;
    int tcp = -1;
    std::thread udpWorker;
    std::thread tcpWorker;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    Stats udpStats;
    Stats tcpStats;
    std::deque<Clock::time_point> tcpSendTimes;  // of records not yet echoed, oldest first
    Clock::time_point started;

    ~Probe()
    {
        // Workers look at the flag once per turn and wait about 2 ms at most in poll, so the joins
        // are short.
        stop = true;
        if (udpWorker.joinable())
            udpWorker.join();
        if (tcpWorker.joinable())
            tcpWorker.join();
        if (udp >= 0)
            ::close(udp);
        if (tcp >= 0)
            ::close(tcp);
    }

    // Time between two records for the wanted rate. 1024 kbit/s is 1024000 / 8000 = 128 records a
    // second, one every 7.8 ms. 64 kbit/s would give 8, so the floor of 10 a second applies; it
    // also keeps a rate of 0 from dividing by zero.
    static Clock::duration gapFor(unsigned bw_k)
    {
        const double perSecond = std::max(10.0, bw_k * 1000.0 / (kPacketBytes * 8));
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / perSecond));
    }

    void runUdp(unsigned bw_k)
    {
        const auto gap = gapFor(bw_k);
        auto next = Clock::now();
        std::vector<char> buf(kPacketBytes);
        long seq = 0;
        while (!stop) {
            if (Clock::now() >= next) {
                fillRecord(buf.data(), seq);
                if (::send(udp, buf.data(), buf.size(), 0) > 0) {
                    std::lock_guard<std::mutex> lock(mutex);
                    ++udpStats.sent;
                }
                // The number advances even when the send failed, while sent counts the successful
                // ones; loss comes from the counters, not from gaps in the numbering.
                ++seq;
                // Adding to the planned time, not to the current one, makes up for late wake-ups
                // and so holds the average rate.
                next += gap;
            }
            pollfd p{udp, POLLIN, 0};
            if (::poll(&p, 1, 2) > 0 && (p.revents & POLLIN)) {
                char in[kPacketBytes];
                const ssize_t n = ::recv(udp, in, sizeof in, 0);
                if (n >= static_cast<ssize_t>(sizeof(long) + sizeof(long long))) {
                    long s = 0;
                    long long t = 0;
                    readRecord(in, &s, &t);
                    std::lock_guard<std::mutex> lock(mutex);
                    udpStats.echo(s, t);
                }
            }
        }
    }

    // The TCP stream carries the same records back to back; the echo comes
    // back in order, so records are cut from the returning stream.
    void runTcp(unsigned bw_k)
    {
        const auto gap = gapFor(bw_k);
        auto next = Clock::now();
        std::vector<char> out;      // bytes not yet accepted by the socket
        std::vector<char> in;       // echoed bytes not yet a whole record
        long seq = 0;
        bool connected = false;
        const auto connectDeadline = Clock::now() + std::chrono::seconds(3);
        while (!stop) {
            // While connecting, writability signals the outcome. Afterwards it is asked for only
            // while bytes wait to go out; an idle socket is usually writable, so poll would return
            // at once and the loop would spin.
            pollfd p{tcp, static_cast<short>(POLLIN | (connected ? (out.empty() ? 0 : POLLOUT) : POLLOUT)), 0};
            const int ready = ::poll(&p, 1, 2);
            if (!connected) {
                if (ready > 0 && (p.revents & (POLLOUT | POLLERR | POLLHUP))) {
                    int err = 0;
                    socklen_t len = sizeof err;
                    ::getsockopt(tcp, SOL_SOCKET, SO_ERROR, &err, &len);
                    if (err != 0) {
                        fail();
                        return;
                    }
                    connected = true;
                    // Restarts the schedule, or the records due during the connect would go out as
                    // a burst.
                    next = Clock::now();
                } else if (Clock::now() > connectDeadline) {
                    fail();
                    return;
                }
                continue;
            }
            if (Clock::now() >= next) {
                // Paced like the UDP test; a stalled stream does not pile up records.
                if (out.size() < 64 * kPacketBytes) {
                    const size_t at = out.size();
                    out.resize(at + kPacketBytes);
                    fillRecord(out.data() + at, seq++);
                    std::lock_guard<std::mutex> lock(mutex);
                    // Counted when queued, not when the socket takes it. The send time is added
                    // under the same lock, so a report sees both or neither.
                    ++tcpStats.sent;
                    tcpSendTimes.push_back(Clock::now());
                }
                next += gap;
            }
            if (!out.empty()) {
                // MSG_NOSIGNAL turns a broken connection into an error code instead of a SIGPIPE.
                // The socket may take part of the bytes; the rest stays in out for the next turn.
                const ssize_t n = ::send(tcp, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0)
                    out.erase(out.begin(), out.begin() + n);
                else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    fail();
                    return;
                }
            }
            if (ready > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
                char chunk[16 * 1024];
                const ssize_t n = ::recv(tcp, chunk, sizeof chunk, MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    fail();
                    return;
                }
                if (n > 0)
                    in.insert(in.end(), chunk, chunk + n);
                // Reads do not follow record borders: with 2500 bytes collected, two records are
                // counted and 500 bytes wait for the next read.
                size_t used = 0;
                std::lock_guard<std::mutex> lock(mutex);
                while (in.size() - used >= static_cast<size_t>(kPacketBytes)) {
                    long s = 0;
                    long long t = 0;
                    readRecord(in.data() + used, &s, &t);
                    tcpStats.echo(s, t);
                    if (!tcpSendTimes.empty())
                        tcpSendTimes.pop_front();
                    used += kPacketBytes;
                }
                in.erase(in.begin(), in.begin() + used);
            }
        }
    }

    // Takes the mutex itself, so callers must not hold it. After a failure the report counts every
    // TCP record not echoed as lost, without the grace time.
    void fail()
    {
        std::lock_guard<std::mutex> lock(mutex);
        tcpStats.failed = true;
    }
};

// Guards the map. It is taken before a probe's own mutex, and the workers take just the latter, so
// the two cannot deadlock.
std::mutex g_mutex;
std::map<const void*, std::unique_ptr<Probe>> g_probes;

// Grades from 1, the best, to 4. The first condition that holds decides, so they must run from
// strict to loose.
int level(bool good, bool fair, bool poor) { return good ? 1 : fair ? 2 : poor ? 3 : 4; }

// One object of the report's "report" array.
std::string direction(const char* name, const char* protocol, const Stats& s, long lostPackets, double seconds,
                      long records, unsigned want)
{
    const long packets = s.sent;
    const double lost = packets > 0 ? 100.0 * lostPackets / packets : 100.0;
    const double rtt = s.received > 0 ? s.rttSum / s.received : 0;
    const double jitter = s.received > 1 ? s.jitterSum / (s.received - 1) : 0;
    // Records times 8000 bits over the run time, in kbit/s: 640 records in 5 s give 1024. Up-link
    // objects pass the sent count, down-link ones the received count.
    const int kbps = static_cast<int>(records * kPacketBytes * 8 / 1000.0 / seconds);
    const double share = kbps / static_cast<double>(want ? want : 1024);
    const double perMille = s.received > 0 ? 1000.0 * s.outOfOrder / s.received : 0;
    const bool nothing = s.received == 0 || s.failed;
    // 2 needs loss under 1 percent and jitter under 20 ms; no loss with 30 ms of jitter gives 1;
    // loss of 5 percent or more gives 0.
    const int quality = nothing ? 0 : (lost < 1 && jitter < 20) ? 2 : lost < 5 ? 1 : 0;
    std::ostringstream d;
    d << "{\"direction\": \"" << name << "\", \"protocol\": \"" << protocol << "\", \"lost_packets\": " << lostPackets
      << ", \"packets\": " << packets << ", \"jitter_ms\": " << jitter
      << ", \"jitter_ms_level\": " << (nothing ? 4 : level(jitter < 20, jitter < 50, jitter < 100))
      << ", \"out_of_order\": " << static_cast<int>(perMille)
      << ", \"out_of_order_level\": " << (nothing ? 4 : level(perMille < 1, perMille < 10, perMille < 50))
      << ", \"round_trip_time\": " << rtt
      << ", \"round_trip_time_level\": " << (nothing ? 4 : level(rtt < 100, rtt < 300, rtt < 800))
      << ", \"lost_percent\": " << lost << ", \"lost_percent_level\": " << level(lost < 1, lost < 5, lost < 20)
      << ", \"bits_per_second\": " << kbps
      << ", \"bits_per_second_level\": " << level(share > 0.9, share > 0.6, share > 0.2)
      << ", \"net_quality\": " << quality << "}";
    return d.str();
}

} // namespace

bool diagProbeStart(const void* engine, const std::string& host, int port, unsigned bw_k)
{
    // Comes first, so an engine has at most one probe; a start that then fails has still ended the
    // earlier one.
    diagProbeStop(engine);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (port <= 0 || port > 65535 || ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1)
        return false;
    auto probe = std::make_unique<Probe>();
    probe->udp = ::socket(AF_INET, SOCK_DGRAM, 0);
    // Connecting a UDP socket sends nothing; it fixes the peer, so plain send and recv work. On
    // failure the unique_ptr destroys the probe, which closes the socket.
    if (probe->udp < 0 || ::connect(probe->udp, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return false;
    // TCP to the same port number; a refused connection only fails the TCP
    // figures.
    probe->tcp = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (probe->tcp >= 0) {
        const int one = 1;
        ::setsockopt(probe->tcp, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // The socket is non-blocking, so EINPROGRESS is a normal answer and runTcp waits for the
        // outcome.
        if (::connect(probe->tcp, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
            ::close(probe->tcp);
            probe->tcp = -1;
        }
    }
    probe->started = Clock::now();
    Probe* p = probe.get();
    const unsigned rate = bw_k ? bw_k : 1024;
    probe->udpWorker = std::thread([p, rate] { p->runUdp(rate); });
    if (probe->tcp >= 0)
        probe->tcpWorker = std::thread([p, rate] { p->runTcp(rate); });
    else
        probe->tcpStats.failed = true;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_probes[engine] = std::move(probe);
    return true;
}

std::string diagProbeReport(const void* engine, unsigned bw_k)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_probes.find(engine);
    if (it == g_probes.end())
        return std::string();
    Probe& p = *it->second;
    std::lock_guard<std::mutex> results(p.mutex);
    const auto now = Clock::now();
    // At least a millisecond, so a report asked for right after the start does not divide by zero.
    const double seconds = std::max(0.001, std::chrono::duration<double>(now - p.started).count());
    const Stats& u = p.udpStats;
    const Stats& t = p.tcpStats;
    // UDP has no grace time: records still on their way count as lost here.
    const long udpLost = u.sent - u.received;
    long tcpLost = 0;
    if (t.failed)
        tcpLost = t.sent - t.received;
    else
        for (const Clock::time_point& sentAt : p.tcpSendTimes)
            tcpLost += now - sentAt > kTcpGrace ? 1 : 0;
    const unsigned want = bw_k ? bw_k : 1024;
    // The program keeps the last object of a direction it knows ("down_link",
    // and every other name for sending), so the TCP objects come first and
    // the UDP figures it shows stay the last word.
    std::ostringstream os;
    os << "{\"err_code\": 0, \"bw_setting\": " << bw_k << ", \"err\": \""
       << (t.failed ? "tcp: no echo connection" : "") << "\", \"report\": ["
       << direction("tcp_down_link", "tcp", t, tcpLost, seconds, t.received, want) << ", "
       << direction("tcp_up_link", "tcp", t, tcpLost, seconds, t.sent, want) << ", "
       << direction("down_link", "udp", u, udpLost, seconds, u.received, want) << ", "
       << direction("up_link", "udp", u, udpLost, seconds, u.sent, want) << "]}";
    return os.str();
}

void diagProbeStop(const void* engine)
{
    // Declared outside the block so that the probe is destroyed, and its threads joined, after
    // g_mutex is released; reports for other engines need not wait for that.
    std::unique_ptr<Probe> gone;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_probes.find(engine);
        if (it == g_probes.end())
            return;
        gone = std::move(it->second);
        g_probes.erase(it);
    }
}

} // namespace kxsim
