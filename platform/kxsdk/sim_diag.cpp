// A real timed network test: numbered UDP datagrams with their send time go to
// an echo responder; the echoes give round-trip time, loss, jitter, order and
// the rates of both directions.
#include "sim_diag.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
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

struct Probe
{
    int fd = -1;
    std::thread worker;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    // Results, under mutex.
    long sent = 0;
    long received = 0;
    long outOfOrder = 0;
    double rttSum = 0;
    double jitterSum = 0;
    double lastRtt = -1;
    long maxSeq = -1;
    Clock::time_point started;
    Clock::time_point lastEcho;

    ~Probe()
    {
        stop = true;
        if (worker.joinable())
            worker.join();
        if (fd >= 0)
            ::close(fd);
    }

    void run(unsigned bw_k)
    {
        const double perSecond = std::max(10.0, bw_k * 1000.0 / (kPacketBytes * 8));
        const auto gap = std::chrono::duration<double>(1.0 / perSecond);
        auto next = Clock::now();
        std::vector<char> buf(kPacketBytes);
        long seq = 0;
        while (!stop) {
            const auto now = Clock::now();
            if (now >= next) {
                const long long stamp = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
                std::memcpy(buf.data(), &seq, sizeof seq);
                std::memcpy(buf.data() + sizeof seq, &stamp, sizeof stamp);
                if (::send(fd, buf.data(), buf.size(), 0) > 0) {
                    std::lock_guard<std::mutex> lock(mutex);
                    ++sent;
                }
                ++seq;
                next += std::chrono::duration_cast<Clock::duration>(gap);
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2) > 0 && (p.revents & POLLIN)) {
                char in[kPacketBytes];
                const ssize_t n = ::recv(fd, in, sizeof in, 0);
                if (n >= static_cast<ssize_t>(sizeof(long) + sizeof(long long))) {
                    long s = 0;
                    long long t = 0;
                    std::memcpy(&s, in, sizeof s);
                    std::memcpy(&t, in + sizeof s, sizeof t);
                    const auto at = Clock::now();
                    const double rtt =
                        (std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count() - t)
                        / 1000.0;
                    std::lock_guard<std::mutex> lock(mutex);
                    ++received;
                    rttSum += rtt;
                    if (lastRtt >= 0)
                        jitterSum += std::fabs(rtt - lastRtt);
                    lastRtt = rtt;
                    if (s < maxSeq)
                        ++outOfOrder;
                    else
                        maxSeq = s;
                    lastEcho = at;
                }
            }
        }
    }
};

std::mutex g_mutex;
std::map<const void*, std::unique_ptr<Probe>> g_probes;

int level(bool good, bool fair, bool poor) { return good ? 1 : fair ? 2 : poor ? 3 : 4; }

} // namespace

bool diagProbeStart(const void* engine, const std::string& host, int port, unsigned bw_k)
{
    diagProbeStop(engine);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (port <= 0 || port > 65535 || ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1)
        return false;
    auto probe = std::make_unique<Probe>();
    probe->fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (probe->fd < 0 || ::connect(probe->fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return false;
    probe->started = Clock::now();
    Probe* p = probe.get();
    probe->worker = std::thread([p, bw_k] { p->run(bw_k ? bw_k : 1024); });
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
    const double seconds =
        std::max(0.001, std::chrono::duration<double>(Clock::now() - p.started).count());
    const double lost = p.sent > 0 ? 100.0 * (p.sent - p.received) / p.sent : 100.0;
    const double rtt = p.received > 0 ? p.rttSum / p.received : 0;
    const double jitter = p.received > 1 ? p.jitterSum / (p.received - 1) : 0;
    const int upKbps = static_cast<int>(p.sent * kPacketBytes * 8 / 1000.0 / seconds);
    const int downKbps = static_cast<int>(p.received * kPacketBytes * 8 / 1000.0 / seconds);
    const double perMille = p.received > 0 ? 1000.0 * p.outOfOrder / p.received : 0;
    auto direction = [&](const char* name, int kbps, double share) {
        std::ostringstream d;
        const int lostLevel = level(lost < 1, lost < 5, lost < 20);
        const int jitterLevel = level(jitter < 20, jitter < 50, jitter < 100);
        const int quality = p.received == 0 ? 0 : (lost < 1 && jitter < 20) ? 2 : lost < 5 ? 1 : 0;
        d << "{\"direction\": \"" << name << "\", \"lost_packets\": " << (p.sent - p.received)
          << ", \"packets\": " << p.sent << ", \"jitter_ms\": " << jitter << ", \"jitter_ms_level\": " << jitterLevel
          << ", \"out_of_order\": " << static_cast<int>(perMille)
          << ", \"out_of_order_level\": " << level(perMille < 1, perMille < 10, perMille < 50)
          << ", \"round_trip_time\": " << rtt << ", \"round_trip_time_level\": " << level(rtt < 100, rtt < 300, rtt < 800)
          << ", \"lost_percent\": " << lost << ", \"lost_percent_level\": " << lostLevel
          << ", \"bits_per_second\": " << kbps
          << ", \"bits_per_second_level\": " << level(share > 0.9, share > 0.6, share > 0.2)
          << ", \"net_quality\": " << quality << "}";
        return d.str();
    };
    const double want = bw_k ? bw_k : 1024;
    std::ostringstream os;
    os << "{\"err_code\": 0, \"bw_setting\": " << bw_k << ", \"err\": \"\", \"report\": ["
       << direction("down_link", downKbps, downKbps / want) << ", " << direction("up_link", upKbps, upKbps / want)
       << "]}";
    return os.str();
}

void diagProbeStop(const void* engine)
{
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
