/*
 * Keeps the state of one conversation and turns what the server sends about it into events,
 * receipt marks and member records. Meta and data enter through routeMeta and routeData; outside
 * private conversations, data from a sender not yet known as a member waits in m_pendingData until
 * routeMetaSub hands that sender to processSub. Content published before the topic is attached
 * waits in m_queued under an id already given out, until publishQueued sends it. Requests and
 * events leave through the engine. m_lock is recursive because the routing methods call others
 * that lock it again. EMMeTopic instead reads its subscriptions as the user's conversations and
 * starts or stops tracking topics.
 */
#include "emtopic.h"

#include <cstdio>

#include "em_events.h"
#include "emengine.h"

namespace em {
namespace engine {

const char *const EMTopic::kDefaultUpdateTime = "2019-11-01T03:14:58.641Z";

// The name alone decides the type: "usr7" is TOPIC_P2P, "grp7" is TOPIC_GROUP, and an empty name
// is TOPIC_OTHER.
TopicType topicTypeOf(const std::string &name)
{
    if (name == "me")
        return TOPIC_ME;
    if (name == "fnd")
        return TOPIC_FND;
    // compare clamps the length to the end of the string, so a short name such as "us" fails the
    // match instead of throwing.
    if (name.compare(0, 3, "usr") == 0)
        return TOPIC_P2P;
    // "new" has to match whole, unlike the prefixes: "new7" falls through to TOPIC_OTHER.
    if (name.compare(0, 3, "grp") == 0 || name == "new")
        return TOPIC_GROUP;
    return TOPIC_OTHER;
}

// ------------------------------------------------------------------ listener

EMTopicListener::EMTopicListener(EMTopic *topic) : m_topic(topic)
{
    setTag("EMTopicListener");
}

void EMTopicListener::onData(const MsgServerData &data)
{
    // The data is copied because the reference is good only during this call, while the event is
    // handled later on the notifier's thread.
    m_topic->engine()->postMsg(EM_MSG_NOTIFIER_TOPIC_MSG_INFO, std::make_shared<MsgServerData>(data));
}

void EMTopicListener::onAllMessagesReceived(const std::string &topic, int count)
{
    logMessage("%s: ", "em::engine::EMTopicListener::onAllMessagesReceived");
    // The note is only a carrier for the topic name and the count here; it goes to the notifier,
    // not to the server.
    auto note = std::make_shared<MsgClientNote>("1");
    note->topic = topic;
    note->count = count;
    m_topic->engine()->postMsg(EM_MSG_NOTIFIER_TOPIC_MSG_RECV, note);
}

void EMTopicListener::onSubsUpdated()
{
    logMessage("%s: %s", "em::engine::EMTopicListener::onSubsUpdated", m_topic->getName().c_str());
    m_topic->engine()->postMsg(EM_MSG_NOTIFIER_TOPIC_SUB_UPDATED,
                               std::make_shared<MsgTopicInfo>(m_topic->isMe() ? "me" : m_topic->getName()));
}

// ------------------------------------------------------------------ topic

EMTopic::EMTopic(EMEngine *engine, const std::string &name)
    : m_engine(engine), m_type(topicTypeOf(name)), m_name(name)
{
    setTag("EMTopic");
    // The topic owns its listener, which the destructor or setListener deletes. The listener only
    // stores the pointer to this topic, so passing it before construction ends is harmless.
    m_listener = new EMTopicListener(this);
    m_counter.reset();
}

EMTopic::~EMTopic()
{
    delete m_listener;
}

// Takes ownership of a listener made with new and deletes the previous one. Setting the current
// listener again does nothing, since deleting it would leave m_listener dangling. The routing
// methods call m_listener without a null check, so do not pass null.
void EMTopic::setListener(EMTopicListener *listener)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (listener == m_listener)
        return;
    delete m_listener;
    m_listener = listener;
}

std::string EMTopic::getName() const { return m_name; }
TopicType EMTopic::getType() const { return m_type; }

bool EMTopic::isAttached()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_attached;
}

std::string EMTopic::updateTime()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_updateTime;
}

void EMTopic::setUpdateTime(const std::string &t)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_updateTime = t;
}

std::string EMTopic::lastServerTime()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_lastServerTime;
}

// Returns a copy made under the lock, so the caller can read it while routing replaces m_desc.
TopicDesc EMTopic::description()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_desc;
}

void EMTopic::setDescription(const TopicDesc &desc)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_desc = desc;
}

void EMTopic::setStorageTopicDesc(const TopicDesc &desc) { setDescription(desc); }

void EMTopic::setTimes(const std::string &created, const std::string &updated, const std::string &touched)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_created = created;
    m_updateTime = updated;
    m_touched = touched;
}

void EMTopic::setLastServerTime(const std::string &ts)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_lastServerTime = ts;
}

void EMTopic::setAttached(bool attached)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_attached = attached;
}

size_t EMTopic::subscriptionCount()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_subscriptions.size();
}

// Counts held messages over all senders, not the senders. The running total spares routeData a
// walk over the map for its limit check.
size_t EMTopic::pendingDataCount()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_pendingTotal;
}

size_t EMTopic::queuedCount()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_queued.size();
}

void EMTopic::setStorage(EMStorage *storage) { m_storage = storage; }

// Needs setStorage first: without a storage, or with false, the call does nothing.
void EMTopic::attachStorage(bool on)
{
    if (on && m_storage)
        m_storage->registerTopic(this);
}

// Without a storage both numbers are 0, so subscribe then asks for data since 0.
std::pair<int, int> EMTopic::getLastSeq()
{
    return m_storage ? m_storage->lastSeq(this) : std::make_pair(0, 0);
}

void EMTopic::loadSubs() { logMessage("%s: ", "em::engine::EMTopic::loadSubs"); }

// One way: nothing here clears the flag. routeMetaSub checks it before each member and gives up
// the rest of the list.
void EMTopic::markStopped()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_stopped = true;
}

// ------------------------------------------------------------------ queries

GetQuery EMTopic::descQuery(GetQuery q)
{
    // The query builders take and return the query by value and add their own part with OR, so
    // they can be chained: subscribeFrom ends with kDesc, kSub and kData all set.
    q.parts |= GetQuery::kDesc;
    q.topic = this;
    // Topics other than "me" send their last update time along with the description part; "me"
    // leaves descIms and descFlag as they came.
    if (!isMe()) {
        q.descIms = updateTime();
        q.descFlag = true;
        printf("setDesc ims %s\n", q.descIms.c_str());
    }
    return q;
}

GetQuery EMTopic::subQuery(GetQuery q)
{
    q.parts |= GetQuery::kSub;
    q.subFlag = true;
    q.topic = this;
    return q;
}

GetQuery EMTopic::dataQuery(GetQuery q, int since, int before)
{
    // Callers set one bound and leave the other at 0. getEarlierData(101) gives since 0, before
    // 101 and limit 48, while subscribeFrom(100) gives since 100 and before 0.
    q.parts |= GetQuery::kData;
    q.dataFlag = true;
    q.limit = kPageLength;
    q.since = since;
    q.before = before;
    q.topic = this;
    return q;
}

std::string EMTopic::subscribeFrom(int since)
{
    return m_engine->subscribe(m_name, dataQuery(subQuery(descQuery(GetQuery())), since, 0));
}

std::string EMTopic::subscribe()
{
    logMessage("%s %s", "em::engine::EMTopic::subscribe", m_name.c_str());
    // Resumes from the second number of the storage's pair, so that messages already stored need
    // not be asked for again.
    return subscribeFrom(getLastSeq().second);
}

std::string EMTopic::getSubscription()
{
    logMessage("%s %s", "em::engine::EMTopic::getSubscription", m_name.c_str());
    return m_engine->get(m_name, subQuery(GetQuery()));
}

std::string EMTopic::getEarlierData(int before)
{
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // The new page is counted from zero; otherwise messages of the previous answer would count
        // towards its total. The reset comes before the request, so an answer arriving at once is
        // counted correctly.
        m_counter.reset();
    }
    return m_engine->get(m_name, dataQuery(GetQuery(), 0, before));
}

// ------------------------------------------------------------------ publishing

std::string EMTopic::publish(const std::string &content)
{
    logMessage("%s: %s", "em::engine::EMTopic::publish", m_name.c_str());
    // The check and the queueing happen under one lock hold. Otherwise the topic could be attached
    // and its queue sent in between, leaving this message behind. When attached, the lock is
    // released before the engine is called.
    std::unique_lock<std::recursive_mutex> g(m_lock);
    if (m_attached) {
        g.unlock();
        return m_engine->publish(m_name, content);
    }
    // The caller gets the id now; the same id goes out once the topic is attached.
    const std::string id = m_engine->nextMessageId();
    logMessage("%s: queue msg, %s, due to topic is not attached.", "em::engine::EMTopic::publish", id.c_str());
    m_queued.emplace_back(id, content);
    return id;
}

// Does not check m_attached itself, so it belongs after setAttached(true).
void EMTopic::publishQueued()
{
    std::list<std::pair<std::string, std::string>> queued;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // Swapping the list out lets the messages be sent in order without holding the lock, and
        // each entry is taken by one call only. Content queued meanwhile waits for the next call.
        queued.swap(m_queued);
    }
    for (const auto &q : queued)
        m_engine->publish(m_name, q.second, q.first);
}

void EMTopic::topicLeft(bool unsubscribed, int code, const std::string &text)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    logMessage("%s: attached %d", "em::engine::EMTopic::topicLeft", int(m_attached));
    // Only the change from attached to detached is reported, so a second call has no effect.
    if (m_attached) {
        m_attached = false;
        // The answer to an open member query may never come once the topic is left. With the flag
        // still set, routeData would not ask again after a rejoin.
        m_memberQueryPending = false;
        m_listener->onTopicLeft(unsubscribed, code, text);
    }
}

// ------------------------------------------------------------------ marks

int EMTopic::noteRead(int seq)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    // The mark only moves forward. With read at 10, noteRead(8) and noteRead(10) return 0 and send
    // nothing, while noteRead(12) sends the note, records 12 and returns it.
    if (m_desc.read >= seq)
        return 0;
    m_engine->noteRead(m_name, seq);
    m_desc.read = seq;
    logMessage("%s: seq %d", "em::engine::EMTopic::noteRead", seq);
    if (m_storage)
        m_storage->markRead(this, seq);
    return seq;
}

int EMTopic::noteRecv(int seq)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    // The same forward-only rule as noteRead. deliver calls this for each message, so a page of
    // older history, below the mark, sends no notes.
    if (m_desc.recv >= seq)
        return 0;
    m_engine->noteRecv(m_name, seq);
    m_desc.recv = seq;
    logMessage("%s: seq %d", "em::engine::EMTopic::noteRecv", seq);
    if (m_storage)
        m_storage->markRecv(this, seq);
    return seq;
}

// ------------------------------------------------------------------ routing

void EMTopic::routeMeta(const MsgServerMeta &meta)
{
    logMessage("%s: ", "em::engine::EMTopic::routeMeta");
    // A meta message of any other kind is only logged.
    if (meta.kind == MsgServerMeta::kDesc)
        routeMetaDesc(meta);
    else if (meta.kind == MsgServerMeta::kSubs)
        routeMetaSub(meta);
}

void EMTopic::routeMetaDesc(const MsgServerMeta &meta)
{
    logMessage("%s: ", "em::engine::EMTopic::routeMetaDesc");
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_lastServerTime = meta.ts;
    // Replaces the whole description, including the read and recv marks that noteRead and noteRecv
    // compare against.
    m_desc = meta.desc;
}

// The caller must hold m_lock, as routeData and processSub do, because m_desc is written here
// without locking. The receipt is noted before the listener hears of the message.
void EMTopic::deliver(const MsgServerData &data)
{
    m_desc.seq = data.seq;
    noteRecv(data.seq);
    m_listener->onData(data);
}

void EMTopic::routeData(const MsgServerData &data)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    logMessage("%s: %d", "em::engine::EMTopic::routeData", data.seq);
    // Counted before the sender is looked at, so a message that is held back or dropped still
    // counts towards the expected number.
    m_counter.incDataCount();
    logMessage("%s: current data count %d", "em::engine::EMTopic::routeData", m_counter.received);
    if (m_counter.allReceived())
        m_listener->onAllMessagesReceived(m_name, m_counter.expected);

    // A private conversation has no member check, so its messages are delivered at once and never
    // wait in m_pendingData.
    if (isP2P()) {
        deliver(data);
        return;
    }
    Subscription known;
    if (findSubscription(data.from, known)) {
        if (m_storage)
            m_storage->storeData(data);
        deliver(data);
        return;
    }
    logMessage("%s, push msg to data queue user %s", "em::engine::EMTopic::routeData", data.from.c_str());
    // The limit covers the topic as a whole: once 512 messages wait, from one sender or many, the
    // next is dropped. It can still start the member query below.
    if (m_pendingTotal >= kMaxPendingData) {
        // Bounded: a sender that never becomes a member cannot grow this without limit.
        logWarning("%s: pending data full, message %d from %s dropped", "em::engine::EMTopic::routeData",
                   data.seq, data.from.c_str());
    } else {
        m_pendingData[data.from].push_back(data);
        ++m_pendingTotal;
    }
    // One member query at a time; its answer names every sender known by then.
    if (!m_memberQueryPending) {
        m_memberQueryPending = true;
        getSubscription();
    }
}

// The count and the messages may arrive in either order. With count 3 and 3 received, the end is
// reported here and the counter starts over; with 2 received, the result is false and routeData
// checks again after the next message. A count of 0 is reported at once, so an empty answer also
// ends.
bool EMTopic::allMessagesReceived(int count)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    logMessage("%s: expected %d, recv %d", "em::engine::EMTopic::allMessagesReceived", count, m_counter.received);
    m_counter.setExpectedDataCount(count);
    if (m_counter.received >= count) {
        m_counter.reset();
        m_listener->onAllMessagesReceived(m_name, count);
        return true;
    }
    return false;
}

bool EMTopic::findSubscription(const std::string &user, Subscription &out)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    auto it = m_subscriptions.find(user);
    if (it == m_subscriptions.end())
        return false;
    // Copies the entry out, so the caller keeps nothing that points into the map, which processSub
    // may change. On a miss, out is left untouched.
    out = it->second;
    return true;
}

void EMTopic::routeMetaSub(const MsgServerMeta &meta)
{
    logMessage("%s: topic %s", "em::engine::EMTopic::routeMetaSub", m_name.c_str());
    m_engine->postMsg(EM_MSG_NOTIFIER_TOPIC_SUBS_INFO, std::make_shared<MsgServerMeta>(meta));
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // Cleared before the members are processed, so a message from a sender missing from this
        // answer can start a new query.
        m_memberQueryPending = false;
    }
    for (const Subscription &s : meta.subs) {
        {
            // The lock is taken anew for each member instead of for the whole list, which lets
            // markStopped take effect between two members. Stopping also skips the final
            // onSubsUpdated.
            std::lock_guard<std::recursive_mutex> g(m_lock);
            if (m_stopped)
                return;
        }
        processSub(s);
    }
    m_listener->onSubsUpdated();
}

// Takes the subscription by value because the topic name is written into it before the listener
// sees it; the meta message stays as it was.
void EMTopic::processSub(Subscription sub)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (sub.deletedFlag) {
        // Erasing an unknown user does nothing, yet the storage and the listener still hear of the
        // removal.
        m_subscriptions.erase(sub.user);
        if (m_storage)
            m_storage->memberRemoved(this, sub);
        sub.topic = m_name;
        m_listener->onSubscription(sub);
        return;
    }
    if (m_subscriptions.count(sub.user)) {
        if (m_storage)
            m_storage->memberChanged(this, sub);
        logMessage("%s: update sub fn %s ", "em::engine::EMTopic::processSub", sub.pub.fn.c_str());
        m_listener->onSubscription(sub);
        return;
    }
    m_subscriptions[sub.user] = sub;
    logMessage("%s: add new sub user %s, fn %s ", "em::engine::EMTopic::processSub", sub.user.c_str(),
               sub.pub.fn.c_str());
    if (m_storage)
        m_storage->memberAdded(this, sub);
    sub.topic = m_name;
    m_listener->onSubscription(sub);
    // Comes after the member is recorded and announced, so the listener learns of the member
    // before that member's held messages, which follow in the order they arrived.
    auto pending = m_pendingData.find(sub.user);
    if (pending != m_pendingData.end()) {
        logMessage("%s, send msg from data queue user %s", "em::engine::EMTopic::processSub", sub.user.c_str());
        std::deque<MsgServerData> waiting;
        waiting.swap(pending->second);
        // The entry is gone before delivery starts, because deliver calls out to the engine and
        // the listener with the recursive lock held, and a call back on this thread must find the
        // map and the total in step.
        m_pendingData.erase(pending);
        // Keeps the total equal to the messages in the map. It is unsigned, so subtracting more
        // than was added would wrap round and make routeData drop everything.
        m_pendingTotal -= waiting.size();
        for (const MsgServerData &d : waiting)
            deliver(d);
    }
}

// ------------------------------------------------------------------ me

EMMeTopic::EMMeTopic(EMEngine *engine) : EMTopic(engine, "me") {}

void EMMeTopic::routeMetaDesc(const MsgServerMeta &meta)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_lastServerTime = meta.ts;
    m_desc = meta.desc;
}

std::string EMMeTopic::subscribe()
{
    logMessage("%s: ", "em::engine::EMMeTopic::subscribe");
    // Asks for the description and the subscriptions only; there is no data part, so no stored seq
    // is needed.
    return m_engine->subscribe("me", subQuery(descQuery(GetQuery())));
}

void EMMeTopic::routeMetaSub(const MsgServerMeta &meta)
{
    logMessage("%s: ", "em::engine::EMMeTopic::routeMetaSub");
    // Each entry names one of the user's conversations in s.topic. The loop works on a copy
    // because that field is overwritten further down.
    for (Subscription s : meta.subs) {
        EMTopic *known = m_engine->getTopic(s.topic);
        if (known && !s.deletedFlag) {
            logMessage("%s:", "em::engine::EMTopic::update");
            if (m_storage)
                m_storage->updateTopic(known);
            // A conversation already tracked only refreshes its stored record; the listener gets
            // no separate event for it.
            continue;
        }
        if (known) {
            // The topic may be gone after this call, so known must not be used below.
            m_engine->stopTrackingTopic(s.topic);
        } else if (!s.topic.empty()) {
            EMTopic *t = m_engine->newTopic(s);
            if (t)
                t->subscribe();
        }
        // The event belongs to the "me" topic. The name can be replaced only here, after the
        // lookup, the removal and the creation above have used it.
        s.topic = "me";
        m_listener->onSubscription(s);
    }
    m_listener->onSubsUpdated();
}

} // namespace engine
} // namespace em
