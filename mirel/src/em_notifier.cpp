/*
 * Turns messages handed to the notifier's thread into callbacks on the registered IEMEventHandler
 * objects. process() picks the case by message id, reads the typed payload, builds the structure
 * the callback takes and calls the handlers in the order they were registered. One recursive lock
 * guards the handler list and is held for the whole dispatch, so a slow callback delays both later
 * events and any other thread that registers or unregisters. A small counter for data that arrives
 * in pieces sits beside it and takes no lock of its own.
 */
#include "em_notifier.h"

#include <algorithm>

#include "em_events.h"
#include "em_log.h"
#include "em_os.h"
#include "em_utils.h"
#include "wsmessage.h"

namespace em {
namespace engine {

namespace {

const char kProcess[] = "em::engine::EMEventNotifier::process";

// Each operation logs under its own domain, for example "EMDataCounter::reset", so a mask can be
// set for one of them. The longest name used here takes 35 characters, well within the buffer.
void counterLog(const char *op, const char *qualified)
{
    char domain[64];
    std::snprintf(domain, sizeof(domain), "EMDataCounter::%s", op);
    emLogMessage(domain, "%s", qualified);
}

// kxuserId comes from the "data" entry of the photo map and keeps its default when there is none.
// The group id is passed in because the caller may have no topic to give.
EMGroupMemberInfo memberOf(const Subscription &sub, const std::string &groupId)
{
    EMGroupMemberInfo info;
    info.groupId = groupId;
    info.name = sub.pub.fn;
    info.emuserId = sub.user;
    auto it = sub.pub.photo.find("data");
    if (it != sub.pub.photo.end())
        info.kxuserId = it->second;
    info.online = sub.online ? 1 : 0;
    return info;
}

} // namespace

// Members whose name is exactly this text are held back from the two member callbacks.
const char *const EMEventNotifier::kAdminName = "Talvesk IM Admin";

void EMDataCounter::reset()
{
    counterLog("reset", "em::engine::EMDataCounter::reset");
    // -1 means the expected number is not known yet, which is different from expecting 0.
    expected = -1;
    received = 0;
}

void EMDataCounter::setExpectedDataCount(int n)
{
    counterLog("setExpectedDataCount", "em::engine::EMDataCounter::setExpectedDataCount");
    // Leaves received alone, so pieces that arrived before the total was known still count.
    expected = n;
}

void EMDataCounter::incDataCount()
{
    counterLog("incDataCount", "em::engine::EMDataCounter::incDataCount");
    ++received;
}

// Answers true once per round, because success resets the counter. With 3 expected, it is false at
// 2 received, true at 3, and false again on the next call. An expected count of 0 is complete at
// once.
bool EMDataCounter::allReceived()
{
    if (expected == -1 || received < expected)
        return false;
    counterLog("allReceived", "em::engine::EMDataCounter::allReceived");
    reset();
    return true;
}

EMEventNotifier::EMEventNotifier()
{
    setTag("mirel::EMEventNotifier");
    setTimer(20);
    // Its tick has nothing to do: events wake the thread, the timer never does.
    setTimerArmed(false);
}

EMEventNotifier::~EMEventNotifier()
{
    // The thread calls process(); it must end before this part is gone.
    stop();
}

// A null handler is ignored and still returns 0. Registering the same handler twice stores it
// twice, and it then gets each event twice.
int EMEventNotifier::registerEventHandler(IEMEventHandler *handler)
{
    logMessage("%s: %p", "em::engine::EMEventNotifier::registerEventHandler",
               static_cast<void *>(handler));
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    if (handler)
        m_handlers.push_back(handler);
    return 0;
}

// Null removes every handler; otherwise all entries of that handler go. Because process() holds
// the same lock while it dispatches, a call from another thread returns only when no callback is
// running.
int EMEventNotifier::unregisterEventHandler(IEMEventHandler *handler)
{
    logMessage("%s: %p", "em::engine::EMEventNotifier::unregisterEventHandler",
               static_cast<void *>(handler));
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    if (!handler)
        m_handlers.clear();
    else
        m_handlers.erase(std::remove(m_handlers.begin(), m_handlers.end(), handler),
                         m_handlers.end());
    return 0;
}

// Counts entries, so a handler registered twice counts as two.
size_t EMEventNotifier::handlerCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    return m_handlers.size();
}

// Walks a copy of the list, so a handler that (wrongly) changes the list from
// inside a callback cannot break the walk; one removed meanwhile is skipped.
template <class F> void EMEventNotifier::forEachHandler(F &&call)
{
    // The caller must hold m_handlerLock. A handler added during the walk is not in the copy and
    // is first called for the next event.
    std::vector<IEMEventHandler *> snapshot = m_handlers;
    for (IEMEventHandler *h : snapshot) {
        if (!h)
            continue;
        // Looks in the live list before each call, because an earlier callback may have
        // unregistered this handler and its owner may have destroyed it.
        if (std::find(m_handlers.begin(), m_handlers.end(), h) == m_handlers.end())
            continue;
        call(h);
    }
}

void EMEventNotifier::process(EMThreadMsgPtr msg)
{
    // Recursive, so a callback can register or unregister handlers on this same thread without
    // blocking itself.
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    // Taken once the lock is held, so the logged cost covers the callbacks but not the wait for
    // the lock.
    const uint64_t begin = emNowMs();
    auto cost = [begin] { return static_cast<int>(emNowMs() - begin); };
    // Returns nothing, which lets a case log the problem and leave with "return missing();" before
    // any handler is called.
    auto missing = [this, &msg] {
        logWarning("%s: event 0x%x without its payload", kProcess, msg->id);
    };

    // The first group of ids is dropped without a callback or a log line.
    switch (msg->id) {
    case EM_MSG_TIMER:
    case EM_MSG_NOTIFIER_ME_SUB_OK:
    case EM_MSG_NOTIFIER_IGNORED_0x30009:
    case EM_MSG_NOTIFIER_SET_FN_OK:
        return;

    case EM_MSG_NOTIFIER_ERROR_INFO: {
        auto info = msg->payloadAs<EMEventErrorInfo>();
        if (!info)
            return missing();
        forEachHandler([&](IEMEventHandler *h) {
            // A copy for each handler; the log line below reads the payload's own error.
            EMError e = info->error;
            h->onEMError(e);
        });
        logMessage("%s: cost: %d ms, notify event EM_MSG_NOTIFIER_ERROR_INFO, %s", kProcess,
                   cost(), EMUtils::errorText(info->error).c_str());
        return;
    }

    case EM_MSG_NOTIFIER_USER_INFO:
        forEachHandler([](IEMEventHandler *h) { h->onLoginSucceed(); });
        logMessage("notify event EM_MSG_NOTIFIER_USER_INFO");
        return;

    case EM_MSG_NOTIFIER_TOPIC_SUB_UPDATED: {
        // A missing payload is accepted here, since the callback takes no data and the topic is
        // only logged.
        auto info = msg->payloadAs<MsgTopicInfo>();
        forEachHandler([](IEMEventHandler *h) { h->onConversationMemberUpdateSuccessed(); });
        logMessage("%s: cost: %d ms, notify event EM_MSG_NOTIFIER_TOPIC_SUB_UPDATED %s", kProcess,
                   cost(), info ? info->topic.c_str() : "");
        return;
    }

    case EM_MSG_NOTIFIER_TOPIC_MSG_INFO: {
        auto data = msg->payloadAs<MsgServerData>();
        if (!data)
            return missing();
        // The last handler gets the text itself (the event is done with it
        // then): a large message is not copied once more.
        size_t left = liveHandlers();
        // The body is built anew for each handler, so changes one handler makes to it do not reach
        // the next.
        forEachHandler([&](IEMEventHandler *h) {
            EMMessageBody body;
            body.num = 0;
            body.groupId = data->topic;
            body.seq = data->seq;
            // With left at 3, the first two calls copy the text and the third moves it out. If a
            // callback unregisters a handler still waiting its turn, left does not reach 0 and
            // every call copies, which costs time but loses nothing.
            if (--left == 0)
                body.content = std::move(data->content);
            else
                body.content = data->content;
            body.from = data->from;
            body.time = data->ts;
            body.status = 1;
            // "grp" anywhere in the topic gives type 0, anything else type 1: "grpA1" gives 0 and
            // "usrA1" gives 1.
            body.type = data->topic.find("grp") == std::string::npos ? 1 : 0;
            body.msgId = "0";
            h->onMessageReciveData(body);
        });
        // The content may have been moved out by now, so only the topic is used here.
        logMessage("%s: cost: %d ms, notify event EM_MSG_NOTIFIER_TOPIC_MSG_INFO groupId: %s",
                   kProcess, cost(), data->topic.c_str());
        return;
    }

    case EM_MSG_NOTIFIER_TOPIC_MSG_RECV: {
        auto note = msg->payloadAs<MsgClientNote>();
        if (!note)
            return missing();
        forEachHandler([&](IEMEventHandler *h) {
            EMMessagesReceived r;
            r.groupId = note->topic;
            r.count = note->count;
            r.seq = note->seq;
            h->onAllMessagesReceived(r);
        });
        logMessage("%s: cost: %d ms, notify event EM_MSG_NOTIFIER_TOPIC_MSG_RECV groupId: %s",
                   kProcess, cost(), note->topic.c_str());
        return;
    }

    case EM_MSG_NOTIFIER_TOPIC_PUB_OK: {
        auto pub = msg->payloadAs<EMEventPubInfo>();
        if (!pub)
            return missing();
        forEachHandler([&](IEMEventHandler *h) {
            EMMessageSendBlock block;
            block.msgId = pub->msgId;
            block.seq = pub->seq;
            h->onMessageSendSucceed(block);
        });
        logMessage("%s: cost: %d ms, notify event EM_MSG_NOTIFIER_TOPIC_PUB_OK", kProcess, cost());
        return;
    }

    case EM_MSG_NOTIFIER_TOPIC_SUB_OK: {
        auto sub = msg->payloadAs<EMEventSubInfo>();
        if (!sub)
            return missing();
        forEachHandler([&](IEMEventHandler *h) {
            EMConversationInfo c;
            c.converSationId = sub->topic;
            c.groupType = 1;
            // A joined conversation is reported as online, while the new-topic case below reports
            // false.
            c.online = true;
            h->onJoinConversationSucceed(c);
        });
        logMessage("%s: EM_MSG_NOTIFIER_TOPIC_SUB_OK msgId %s, topicId %s ", kProcess,
                   sub->msgId.c_str(), sub->topic.c_str());
        return;
    }

    case EM_MSG_NOTIFIER_TOPIC_SUB_INFO: {
        auto sub = msg->payloadAs<Subscription>();
        if (!sub)
            return missing();
        forEachHandler([&](IEMEventHandler *h) {
            // The payload is a single subscription without its topic, so groupId stays empty here,
            // unlike in the list case below.
            EMGroupMemberInfo m = memberOf(*sub, std::string());
            if (m.name != kAdminName)
                h->onGroupMemberInfo(m);
        });
        logMessage("%s: cost: %d ms, notify event EM_MSG_NOTIFIER_TOPIC_SUB_INFO", kProcess,
                   cost());
        return;
    }

    case EM_MSG_NOTIFIER_NEW_TOPIC_IND: {
        auto pres = msg->payloadAs<EMEventPRES>();
        if (!pres)
            return missing();
        forEachHandler([&](IEMEventHandler *h) {
            EMConversationInfo c;
            c.converSationId = pres->topic;
            c.groupType = 1;
            c.online = false;
            h->onConversationIndication(c);
        });
        logMessage("%s: EM_MSG_NOTIFIER_NEW_TOPIC_IND , topic %s ", kProcess, pres->topic.c_str());
        return;
    }

    // Logged only; no handler is told. The delete and presence cases below do the same.
    case EM_MSG_NOTIFIER_GET_TOPIC_SUB_OK:
        logMessage("%s: cost: %d ms, notify event EM_MSG_NOTIFIER_GET_TOPIC_SUB_OK", kProcess,
                   cost());
        return;

    case EM_MSG_NOTIFIER_TOPIC_SUBS_INFO: {
        auto meta = msg->payloadAs<MsgServerMeta>();
        if (!meta)
            return missing();
        forEachHandler([&](IEMEventHandler *h) {
            // One callback per member: the first handler gets the whole list before the second
            // gets its first entry. An empty list causes no callback at all.
            for (const Subscription &sub : meta->subs) {
                EMGroupMemberInfo m = memberOf(sub, meta->topic);
                if (m.name != kAdminName)
                    h->onConversationSubsInfo(m);
            }
        });
        logMessage("%s: cost: %d ms, notify event EM_MSG_NOTIFIER_TOPIC_SUBS_INFO", kProcess,
                   cost());
        return;
    }

    case EM_MSG_NOTIFIER_DEL_TOPIC_MSG_OK:
        logMessage("%s: cost: %d ms, notify event EM_MSG_NOTIFIER_DEL_TOPIC_MSG_OK", kProcess,
                   cost());
        return;

    case EM_MSG_NOTIFIER_PRES_IND:
        logMessage("%s: cost: %d ms, notify event EM_MSG_NOTIFIER_PRES_IND", kProcess, cost());
        return;

    // Both connection cases use the same callback, with true for connected and false for
    // disconnected, and need no payload.
    case EM_MSG_WS_CONNECTED:
        forEachHandler([](IEMEventHandler *h) { h->onRegister(true); });
        logMessage("%s: EM_MSG_WS_CONNECTED", kProcess);
        return;

    case EM_MSG_WS_DISCONNECTED:
        forEachHandler([](IEMEventHandler *h) { h->onRegister(false); });
        logMessage("%s: EM_MSG_WS_DISCONNECTED", kProcess);
        return;

    // Unknown ids are logged and dropped, so a new message id has no effect on handlers until it
    // gets a case here.
    default:
        logMessage("%s: unknown msg: 0x%x", kProcess, msg->id);
        return;
    }
}

} // namespace engine
} // namespace em
