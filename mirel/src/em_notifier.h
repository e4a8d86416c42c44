// The thread on which every application callback of the library runs, the
// counter that tells when a history batch is complete, and event payloads.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "em_thread.h"
#include "mirel/em_engine.h"

namespace em {
namespace engine {

// Payload of EM_MSG_NOTIFIER_USER_INFO.
class EMEventUserInfo : public EMObject {
public:
    EMEventUserInfo() = default;
    explicit EMEventUserInfo(const std::string &userId) : userId(userId) {}
    std::string userId;
    std::string name;
    std::string extra;
};

// Payload of EM_MSG_NOTIFIER_TOPIC_PUB_OK.
class EMEventPubInfo : public EMObject {
public:
    EMEventPubInfo() = default;
    EMEventPubInfo(const std::string &msgId, int seq) : msgId(msgId), seq(seq) {}
    std::string msgId;
    int seq = 0;
};

// Payload of EM_MSG_NOTIFIER_TOPIC_SUB_OK and EM_MSG_NOTIFIER_NEW_TOPIC_SUB_OK.
class EMEventSubInfo : public EMObject {
public:
    EMEventSubInfo() = default;
    EMEventSubInfo(const std::string &msgId, const std::string &topic) : msgId(msgId), topic(topic)
    {
    }
    std::string msgId;
    std::string topic;
};

// Counts the data messages of a history batch against the announced number.
class EMDataCounter {
public:
    void reset();
    void setExpectedDataCount(int n);
    void incDataCount();
    // True once every announced message arrived; then the counter starts over.
    bool allReceived();

    int expected = -1;  // -1: not known
    int received = 0;
};

// Delivers events to the registered handlers, one event at a time, with the
// handler lock held for the whole delivery: (un)registering from another
// thread waits until the delivery in progress has ended, so a handler is
// never called after unregisterEventHandler returned.
class EMEventNotifier : public EMThread {
public:
    // A member with exactly this display name is never reported.
    static const char *const kAdminName;

    EMEventNotifier();
    ~EMEventNotifier() override;

    void process(EMThreadMsgPtr msg) override;
    virtual int registerEventHandler(IEMEventHandler *handler);
    // Removes every occurrence of handler, or all handlers for null.
    virtual int unregisterEventHandler(IEMEventHandler *handler);

    size_t handlerCount();

private:
    template <class F> void forEachHandler(F &&call);

    std::recursive_mutex m_handlerLock;
    std::vector<IEMEventHandler *> m_handlers;
    // Handlers that are called (null entries are skipped).
    size_t liveHandlers() const
    {
        size_t n = 0;
        for (IEMEventHandler *h : m_handlers)
            n += h != nullptr;
        return n;
    }
};

} // namespace engine
} // namespace em
