/*
 * Runs posted functions one at a time on a single worker thread, taking the earliest due from a
 * heap. m_mutex guards the heap and the flags, and run() releases it around each function, so a
 * function may itself post, clear or stop. m_cond wakes the worker for a new item or a stop,
 * m_idle wakes waitIdle(). After stop() further posts are dropped.
 */
#include "sim_queue.h"

#include <pthread.h>

namespace kxsim {

EventQueue::EventQueue()
{
    m_thread = std::thread([this] {
        // Named, so that the engine's own share of the program's CPU shows apart.
        pthread_setname_np(pthread_self(), "kxsim-events");
        run();
    });
    m_threadId = m_thread.get_id();
}

EventQueue::~EventQueue()
{
    stop();
}

void EventQueue::post(int delayMs, std::function<void()> fn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stop)
        return;
    m_items.push(Item{std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs),
                      m_seq++, std::move(fn)});
    m_cond.notify_all();
}

void EventQueue::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A function already running is not interrupted. A worker asleep until a dropped item's due
    // time wakes, finds the heap empty and waits again.
    m_items = decltype(m_items)();
    if (!m_running)
        m_idle.notify_all();
}

void EventQueue::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_items = decltype(m_items)();
        m_cond.notify_all();
    }
    if (m_thread.joinable() && !onQueueThread())
        m_thread.join();
    else if (m_thread.joinable())
        m_thread.detach();  // stopped from one of its own events: let it finish by itself
    m_idle.notify_all();
}

bool EventQueue::waitIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_stop || (m_items.empty() && !m_running); });
}

void EventQueue::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (m_items.empty()) {
            m_idle.notify_all();
            m_cond.wait(lock);
            continue;
        }
        const auto due = m_items.top().due;
        if (std::chrono::steady_clock::now() < due) {
            m_cond.wait_until(lock, due);
            continue;
        }
        // top() is const, hence the cast. The order rests on due and seq alone, which the move
        // leaves as they are, so pop() still sees a valid heap.
        std::function<void()> fn = std::move(const_cast<Item&>(m_items.top()).fn);
        m_items.pop();
        m_running = true;
        lock.unlock();
        fn();
        // Releases the captures while the lock is free and before the queue counts as idle.
        fn = nullptr;
        lock.lock();
        m_running = false;
        if (m_items.empty())
            m_idle.notify_all();
    }
    m_idle.notify_all();
}

}  // namespace kxsim
