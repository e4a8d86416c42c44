// What the transport tests share: a receiver thread that records the
// transport's events, and a capture of the library's log lines.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "em_log.h"
#include "em_os.h"
#include "em_thread.h"
#include "wsmessage.h"
#include "wstransport.h"

namespace vymtest {

// One recorded event. msg is null and text empty when the event carried no websocket message; atMs
// is the time the recorder handled it, which can be later than the time it was posted.
struct Event {
    int id;
    std::string text; // frame text of a received or timed-out message
    em::engine::EMWebsocketMsgPtr msg;
    uint64_t atMs;
};

class Recorder : public em::engine::EMThread {
public:
    Recorder() { start(); }
    // Stops the thread here, while the lock and the event list still exist; the base destructor
    // runs only after these members are gone.
    ~Recorder() override { stop(); }

    void process(em::engine::EMThreadMsgPtr msg) override
    {
        if (msg->id == em::engine::EM_MSG_TIMER)
            return;
        // Built before the lock is taken, so the waiting test thread is held up only for the push
        // itself.
        Event e{msg->id, std::string(), msg->payloadAs<em::engine::EMWebsocketMsg>(), em::engine::emNowMs()};
        if (e.msg)
            e.text = e.msg->frameText();
        std::lock_guard<std::mutex> g(m_lock);
        m_events.push_back(e);
        m_cv.notify_all();
    }

    // Waits until at least `count` events with this id arrived.
    bool waitFor(int id, size_t count = 1, int timeoutMs = 30000)
    {
        std::unique_lock<std::mutex> g(m_lock);
        // Counts from the start of the recording, not from this call: an event that has already
        // arrived satisfies the wait at once, and a second one needs count = 2.
        return m_cv.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return countLocked(id) >= count; });
    }

    // Waits for a received frame containing the text.
    bool waitForText(const std::string &needle, int timeoutMs = 30000)
    {
        std::unique_lock<std::mutex> g(m_lock);
        return m_cv.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] {
            for (const auto &e : m_events)
                if (e.id == em::engine::EM_MSG_WS_RECV_MSG && e.text.find(needle) != std::string::npos)
                    return true;
            return false;
        });
    }

    size_t count(int id)
    {
        std::lock_guard<std::mutex> g(m_lock);
        return countLocked(id);
    }

    std::vector<Event> events(int id)
    {
        std::lock_guard<std::mutex> g(m_lock);
        // A copy, so the test can read it without the lock while the thread goes on recording.
        std::vector<Event> out;
        for (const auto &e : m_events)
            if (e.id == id)
                out.push_back(e);
        return out;
    }

private:
    // The caller holds m_lock. The mutex is not recursive, so taking it again in here would hang
    // waitFor and count.
    size_t countLocked(int id) const
    {
        size_t n = 0;
        for (const auto &e : m_events)
            if (e.id == id)
                ++n;
        return n;
    }

    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<Event> m_events;
};

// Keeps every log line (all levels) while alive; only one at a time.
class LogCapture {
public:
    LogCapture()
    {
        // Set before the handler is installed, because handler() drops a line when it finds no
        // instance.
        instance() = this;
        m_previous = em::engine::emLogGetHandler();
        em::engine::emLogSetLevel(nullptr, 0x3d);
        em::engine::emLogSetHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        // The reverse of the constructor: the old handler goes back first, and the instance is
        // cleared last.
        em::engine::emLogSetHandler(m_previous);
        em::engine::emLogSetLevel(nullptr, 0x38);
        instance() = nullptr;
    }

    std::vector<std::pair<uint64_t, std::string>> lines(const std::string &needle)
    {
        std::lock_guard<std::mutex> g(m_lock);
        std::vector<std::pair<uint64_t, std::string>> out;
        for (const auto &l : m_lines)
            if (l.second.find(needle) != std::string::npos)
                out.push_back(l);
        return out;
    }

    // Like Recorder::waitFor this counts matches since the capture began, so lines logged before
    // the call count too.
    bool waitFor(const std::string &needle, size_t count, int timeoutMs)
    {
        std::unique_lock<std::mutex> g(m_lock);
        return m_cv.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] {
            size_t n = 0;
            for (const auto &l : m_lines)
                if (l.second.find(needle) != std::string::npos)
                    ++n;
            return n >= count;
        });
    }

    // The level flag of the first line holding the text, or -1 when none does.
    int levelOf(const std::string &needle)
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (size_t i = 0; i < m_lines.size(); ++i)
            if (m_lines[i].second.find(needle) != std::string::npos)
                return m_levels[i];
        // m_levels is filled in step with m_lines under the same lock, so index i means the same
        // line in both.
        return -1;
    }

    std::string all()
    {
        std::lock_guard<std::mutex> g(m_lock);
        std::string s;
        for (const auto &l : m_lines)
            s += l.second + "\n";
        return s;
    }

private:
    // The log handler is a plain function with no user pointer, so it finds its object through
    // this static.
    static LogCapture *&instance()
    {
        static LogCapture *self = nullptr;
        return self;
    }

    static void handler(const char *domain, int level, const char *format, va_list args)
    {
        LogCapture *self = instance();
        if (!self)
            return;
        char buf[4096];
        va_list copy;
        // Formatting uses up a va_list; working on a copy leaves the caller's list as it was.
        va_copy(copy, args);
        // vsnprintf cuts the text at 4095 characters and ends it with a null, so a needle beyond
        // that point is not found.
        vsnprintf(buf, sizeof buf, format, copy);
        va_end(copy);
        std::lock_guard<std::mutex> g(self->m_lock);
        // The stored line is domain, blank, text; with a null domain it starts with the blank.
        self->m_lines.emplace_back(em::engine::emNowMs(), std::string(domain ? domain : "") + " " + buf);
        self->m_levels.push_back(level);
        self->m_cv.notify_all();
    }

    em::engine::EMLogHandler m_previous;
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<std::pair<uint64_t, std::string>> m_lines;
    std::vector<int> m_levels;
};

inline em::engine::EMWebsocketMsgPtr makeHi(const std::string &id)
{
    auto hi = std::make_shared<em::engine::MsgClientHi>();
    hi->setId(id);
    hi->ver = "0.15.14";
    hi->ua = "Mac OS";
    hi->dev = "dev";
    hi->lang = "Chinese";
    return hi;
}

inline em::engine::EMWebsocketMsgPtr makeNote(const std::string &id, int seq)
{
    auto n = std::make_shared<em::engine::MsgClientNote>(id);
    n->topic = "grpA";
    n->what = "recv";
    n->seq = seq;
    return n;
}

inline const char *channelPath() { return "/im/v1/channels?apikey=Zk3pQm7vR2xT9bLw4nHc6yJd8sFg1uEo"; }

} // namespace vymtest
