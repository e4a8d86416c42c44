// Timed event queue with its own thread: the engine's events always reach the
// handler from here, never inside the caller's stack.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace kxsim {

class EventQueue {
public:
    EventQueue();
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Runs `fn` on the queue thread after `delayMs`; events with the same due
    // time run in the order they were posted.
    void post(int delayMs, std::function<void()> fn);
    // Drops every event not yet started.
    void clear();
    // Drops pending events and joins the thread; idempotent.
    void stop();
    // True once nothing is pending or running; false when the timeout passed.
    bool waitIdle(int timeoutMs);
    bool onQueueThread() const { return std::this_thread::get_id() == m_threadId; }

private:
    struct Item {
        std::chrono::steady_clock::time_point due;
        uint64_t seq;
        std::function<void()> fn;
    };
    struct Later {
        bool operator()(const Item& a, const Item& b) const
        {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };

    void run();

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::condition_variable m_idle;
    std::priority_queue<Item, std::vector<Item>, Later> m_items;
    uint64_t m_seq = 0;
    bool m_running = false;
    bool m_stop = false;
    std::thread m_thread;
    std::thread::id m_threadId;
};

}  // namespace kxsim
