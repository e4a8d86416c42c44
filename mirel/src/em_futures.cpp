/*
 * Pairs each outstanding request with the handler that acts on its outcome. A request is put in
 * the table under its id, and whoever removes the entry under the lock, through take, rejectAll or
 * sweep, becomes its owner, so a reply and a timeout cannot both reach the same handler. The
 * thread's timer messages drive the sweep, which turns overdue entries into failures.
 */
#include "em_futures.h"

#include "em_events.h"
#include "em_log.h"
#include "em_os.h"
#include "wsmessage.h"

namespace em {
namespace engine {

EMServerMsgHandler::EMServerMsgHandler(EMReplyEngine *engine, const char *name)
    : m_engine(engine)
{
    setTag("EMServerMsgHandler");
    if (name)
        setTag(name);
}

void EMServerMsgHandler::onSucess(EMServerMessage &) {}

// The default swallows the failure; a handler that wants it reported must override this and call
// notifyFailure itself.
void EMServerMsgHandler::onFailure(const std::string &, int, const std::string &,
                                   const std::string &)
{
}

void EMServerMsgHandler::notifyFailure(const std::string &id, int code, const std::string &text,
                                       const std::string &reason, int type)
{
    EMError error;
    error.type = type;
    error.msgId = id;
    error.code = code;
    error.msg = text;
    error.reason = reason;
    if (m_engine)
        m_engine->postEvent(EM_MSG_NOTIFIER_ERROR_INFO, std::make_shared<EMEventErrorInfo>(error));
}

// The age counts from construction, not from put, so time spent before the entry is tabled uses up
// part of the timeout.
EMPromisedReply::EMPromisedReply(const std::string &id, std::unique_ptr<EMServerMsgHandler> handler)
    : handler(std::move(handler)), created(emNowMs()), id(id)
{
}

void EMPromisedReply::resolve(EMServerMessage &reply)
{
    if (handler)
        handler->onSucess(reply);
}

void EMPromisedReply::reject(const std::string &rid, int code, const std::string &text,
                             const std::string &reason)
{
    if (handler)
        handler->onFailure(rid, code, text, reason);
}

EMConcurrentFuturesMap::EMConcurrentFuturesMap()
{
    setTag("mirel::EMConcurrentFuturesMap");
    setTimer(20);
    // The sweep has work only while requests wait: the timer runs from the
    // first entry until a sweep finds the table empty.
    setTimerArmed(false);
}

EMConcurrentFuturesMap::~EMConcurrentFuturesMap()
{
    // Must happen here: m_table and m_lock are destroyed before the base destructor runs, and the
    // thread's sweep uses both.
    stop();
}

void EMConcurrentFuturesMap::put(const std::string &id, std::unique_ptr<EMPromisedReply> reply)
{
    if (!reply)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    // An entry replaced here is destroyed under the lock, with neither resolve nor reject called
    // on it.
    m_table[id] = std::move(reply);
    // Under the table's lock, so a sweep that finds the table empty cannot
    // switch the timer off after this entry came in.
    setTimerArmed(true);
}

std::unique_ptr<EMPromisedReply> EMConcurrentFuturesMap::take(const std::string &id)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_table.find(id);
    if (it == m_table.end())
        return nullptr;
    std::unique_ptr<EMPromisedReply> reply = std::move(it->second);
    m_table.erase(it);
    return reply;
}

// The handlers run after the entries left the table and without its lock, so
// a handler may make new requests without deadlocking.
void EMConcurrentFuturesMap::rejectAll(int code, const std::string &reason)
{
    std::map<std::string, std::unique_ptr<EMPromisedReply>> all;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Requests that handlers make during the loop below land in the emptied table and are not
        // rejected by this call.
        all.swap(m_table);
    }
    for (auto &entry : all)
        entry.second->reject(entry.first, code, "reject", reason);
}

void EMConcurrentFuturesMap::dropAll()
{
    std::map<std::string, std::unique_ptr<EMPromisedReply>> all;
    // Declared after `all`, so the lock is released first and the handlers are destroyed without
    // it.
    std::lock_guard<std::mutex> lock(m_lock);
    all.swap(m_table);
}

void EMConcurrentFuturesMap::sweep(uint64_t nowMs)
{
    std::vector<std::pair<std::string, std::unique_ptr<EMPromisedReply>>> expired;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_table.begin(); it != m_table.end();) {
            // The first test guards the unsigned subtraction: nowMs is read before the lock is
            // taken, so an entry may be newer. Created at 1000, an entry stays at 30999 and
            // expires at 31000.
            if (nowMs >= it->second->created && nowMs - it->second->created >= kTimeoutMs) {
                expired.emplace_back(it->first, std::move(it->second));
                it = m_table.erase(it);
            } else {
                ++it;
            }
        }
        if (m_table.empty())
            setTimerArmed(false);
    }
    for (auto &entry : expired)
        entry.second->reject(entry.first, 504, std::string(), "timeout");
}

size_t EMConcurrentFuturesMap::size()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_table.size();
}

void EMConcurrentFuturesMap::process(EMThreadMsgPtr msg)
{
    if (msg->id == EM_MSG_TIMER)
        sweep(emNowMs());
}

} // namespace engine
} // namespace em
