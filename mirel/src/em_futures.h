// Requests waiting for their replies, and the handlers that act on a reply.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "em_thread.h"

namespace em {
namespace engine {

class EMServerMessage;
class EMStorage;

// A topic as the reply handlers see it; the engine's topic class implements it.
class EMReplyTopic {
public:
    virtual ~EMReplyTopic() = default;
    // 1 for the user's own "me" topic.
    virtual int replyTopicType() const = 0;
    virtual void setLastServerTime(const std::string &ts) = 0;
    virtual void setAttached(bool attached) = 0;
    // Publishes what was queued while the topic was not attached.
    virtual void publishQueued() = 0;
};

// What the reply handlers need of the protocol engine. Every call comes from
// the engine's own thread, except postEvent, which any thread may call.
class EMReplyEngine {
public:
    virtual ~EMReplyEngine() = default;
    // Queues an event for the engine, which forwards application events to the notifier.
    virtual void postEvent(int id, EMObjectPtr payload) = 0;
    virtual void sendLogin() = 0;
    virtual void clearLoginInProgress() = 0;
    virtual void setLoggedIn() = 0;
    virtual EMStorage *replyStorage() = 0;
    virtual void setUserId(const std::string &userId) = 0;
    virtual void setToken(const std::string &token) = 0;
    virtual void attachToMe() = 0;
    virtual EMReplyTopic *replyTopic(const std::string &name) = 0;
    virtual void noteFnToAllTopics() = 0;
};

// Acts on the server's answer to one request.
class EMServerMsgHandler : public EMBase {
public:
    explicit EMServerMsgHandler(EMReplyEngine *engine, const char *name);
    ~EMServerMsgHandler() override = default;

    virtual void onSucess(EMServerMessage &reply);
    virtual void onFailure(const std::string &id, int code, const std::string &text,
                           const std::string &reason);
    // Posts an EMError of the given type as EM_MSG_NOTIFIER_ERROR_INFO.
    virtual void notifyFailure(const std::string &id, int code, const std::string &text,
                               const std::string &reason, int type);

protected:
    EMReplyEngine *m_engine;
};

// One request waiting for its reply; owns its handler.
class EMPromisedReply {
public:
    EMPromisedReply(const std::string &id, std::unique_ptr<EMServerMsgHandler> handler);
    virtual ~EMPromisedReply() = default;

    void resolve(EMServerMessage &reply);
    void reject(const std::string &id, int code, const std::string &text,
                const std::string &reason);

    std::unique_ptr<EMServerMsgHandler> handler;
    uint64_t created;  // monotonic milliseconds
    std::string id;
};

// The table of pending requests by request id. Its thread rejects requests
// that waited for the timeout; the engine takes entries out as replies arrive
// and rejects all of them when the connection is lost.
class EMConcurrentFuturesMap : public EMThread {
public:
    static const uint64_t kTimeoutMs = 30000;

    EMConcurrentFuturesMap();
    ~EMConcurrentFuturesMap() override;

    // Enters reply under id, replacing an entry with the same id; null is ignored.
    // A request must be entered here before its frame is handed to the
    // transport, or its reply may find nothing.
    void put(const std::string &id, std::unique_ptr<EMPromisedReply> reply);
    // Removes and returns the entry with exactly this id, or null.
    std::unique_ptr<EMPromisedReply> take(const std::string &id);
    // Rejects every entry with code, "reject" and reason, then empties the table.
    void rejectAll(int code, const std::string &reason);
    // Empties the table without reporting anything (sign-out: the requests of
    // the old session must not surface as timeouts of the next one).
    void dropAll();
    // Rejects with 504 "timeout" every entry at least kTimeoutMs old at now.
    void sweep(uint64_t nowMs);
    size_t size();

    void process(EMThreadMsgPtr msg) override;

private:
    std::mutex m_lock;
    std::map<std::string, std::unique_ptr<EMPromisedReply>> m_table;
};

} // namespace engine
} // namespace em
