/*
 * Keeps the client's state of one messaging topic: members, read and received positions,
 * publications waiting for attachment and messages waiting for their sender's member record.
 * Incoming data runs through routeOwnedData() to deliverLocked(), which updates the positions and
 * hands the message to the listener; the default listener turns it into an engine event.
 * routeMetaSub() brings member records and releases held messages. subscribe() remembers how far
 * delivery had got, and allMessagesReceived() uses that to request what a page left out. The lock
 * is recursive because these methods call each other while holding it. The "me" topic uses its
 * member list to create, update and stop other topics.
 */
#include "topic.h"

#include "em_events.h"
#include "em_os.h"
#include "protoengine.h"

namespace em {
namespace engine {

namespace {
bool startsWith(const std::string &s, const char *prefix)
{
    // A name shorter than the prefix compares unequal, so no length check is needed.
    return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}
} // namespace

const char *const EMTopic::kDefaultUpdateTime = "2019-11-01T03:14:58.641Z";

// "me", "fnd" and "new" must match in full, while "usr" and "grp" are prefixes: "usrA1" is P2P,
// "new" is a group, "newer" is TOPIC_OTHER.
TopicType emTopicTypeOf(const std::string &name)
{
    if (name == "me")
        return TOPIC_ME;
    if (name == "fnd")
        return TOPIC_FND;
    if (startsWith(name, "usr"))
        return TOPIC_P2P;
    if (startsWith(name, "grp") || name == "new")
        return TOPIC_GROUP;
    return TOPIC_OTHER;
}

// ------------------------------------------------------------------ listener

EMTopicListener::EMTopicListener(EMTopic *topic) : m_topic(topic)
{
    setTag("EMTopicListener");
}

void EMTopicListener::onTopicLeft(bool, int, const std::string &) {}

void EMTopicListener::onData(const MsgServerData &data)
{
    // Copies once and then takes the moving path, so both forms end in the same event.
    onOwnedData(MsgServerData(data));
}

void EMTopicListener::onOwnedData(MsgServerData &&data)
{
    m_topic->engine()->postEvent(EM_MSG_NOTIFIER_TOPIC_MSG_INFO, std::make_shared<MsgServerData>(std::move(data)));
}

void EMTopicListener::onAllMessagesReceived(const std::string &topic, int count)
{
    logMessage("%s: ", "em::engine::EMTopicListener::onAllMessagesReceived");
    auto carrier = std::make_shared<MsgClientNote>("1");
    carrier->topic = topic;
    carrier->count = count;
    m_topic->engine()->postEvent(EM_MSG_NOTIFIER_TOPIC_MSG_RECV, carrier);
}

void EMTopicListener::onSubscription(const Subscription &) {}

void EMTopicListener::onSubsUpdated()
{
    const std::string name = m_topic->isMe() ? std::string("me") : m_topic->getName();
    logMessage("%s: %s", "em::engine::EMTopicListener::onSubsUpdated", name.c_str());
    m_topic->engine()->postEvent(EM_MSG_NOTIFIER_TOPIC_SUB_UPDATED, std::make_shared<MsgTopicInfo>(name));
}

// ------------------------------------------------------------------ topic

EMTopic::EMTopic(EMEngine *engine, const std::string &name)
    : m_engine(engine), m_type(emTopicTypeOf(name)), m_name(name)
{
    setTag("EMTopic");
    // The default listener holds a plain pointer back to this topic, which owns it.
    m_listener.reset(new EMTopicListener(this));
}

EMTopic::~EMTopic() = default;

void EMTopic::routeMeta(const MsgServerMeta &meta)
{
    logMessage("%s: ", "em::engine::EMTopic::routeMeta");
    // The kind is a set of bits, so one message can carry both parts; the description is then
    // applied before the members.
    if (meta.kind & MsgServerMeta::kDesc)
        routeMetaDesc(meta);
    if (meta.kind & MsgServerMeta::kSubs)
        routeMetaSub(meta);
}

void EMTopic::routeMetaDesc(const MsgServerMeta &meta)
{
    logMessage("%s: ", "em::engine::EMTopic::routeMetaDesc");
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_lastServerTime = meta.ts;
    m_desc = meta.desc;
}

void EMTopic::deliverLocked(const MsgServerData &data)
{
    deliverLocked(MsgServerData(data));
}

// The one way to the listener for all messages, whether direct, released or pushed out of a full
// queue. The caller must hold the lock.
void EMTopic::deliverLocked(MsgServerData &&data)
{
    if (data.seq > m_maxDelivered)
        m_maxDelivered = data.seq;
    // 0 means that nothing has been delivered in this batch yet, so messages without a positive
    // number are left out. For 41, 40, 42 the lowest becomes 40 and the highest 42.
    if (data.seq > 0 && (m_batchLowest == 0 || data.seq < m_batchLowest))
        m_batchLowest = data.seq;
    m_desc.seq = data.seq;
    noteRecv(data.seq);
    // Has to be the last step, because the message is moved away and the lines above still read
    // its number.
    m_listener->onOwnedData(std::move(data));
}

void EMTopic::routeData(const MsgServerData &data)
{
    routeOwnedData(MsgServerData(data));
}

// The message is moved on, never copied: its text may be large.
void EMTopic::routeOwnedData(MsgServerData &&data)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    logMessage("%s: %d", "em::engine::EMTopic::routeData", data.seq);
    m_counter.incDataCount();
    logMessage("%s: current data count %d", "em::engine::EMTopic::routeData", m_counter.received);
    if (m_counter.allReceived()) {
        // The count handed on is the counter's value after the reset.
        m_listener->onAllMessagesReceived(m_name, m_counter.expected);
    }
    // A P2P topic does not wait for member records, so its messages go straight on.
    if (m_type == TOPIC_P2P) {
        deliverLocked(std::move(data));
        return;
    }
    if (m_subs.count(data.from)) {
        // Storing comes before delivery, which empties the message.
        if (m_storage)
            m_storage->storeData(data);
        deliverLocked(std::move(data));
        return;
    }
    logMessage("%s, push msg to data queue user %s", "em::engine::EMTopic::routeData", data.from.c_str());
    // The key is copied out so that it does not depend on the message being moved in the next
    // statement.
    const std::string from = data.from;
    m_pendingData[from].push_back(std::move(data));
    ++m_heldCount;
    // The count covers all senders together. Each call adds one message and pushes out at most
    // one, which keeps the total at kMaxHeldData.
    if (m_heldCount > kMaxHeldData) {
        // Held data is bounded: the oldest held message goes on without its
        // sender's member record rather than being lost or piling up.
        auto oldest = m_pendingData.end();
        for (auto it = m_pendingData.begin(); it != m_pendingData.end(); ++it) {
            // front() on an empty queue would be undefined, so such a queue is passed over.
            if (it->second.empty())
                continue;
            // Only the first message of each sender is compared: with 12 waiting from one and 9
            // from another, 9 goes out.
            if (oldest == m_pendingData.end() || it->second.front().seq < oldest->second.front().seq)
                oldest = it;
        }
        if (oldest != m_pendingData.end()) {
            MsgServerData first = std::move(oldest->second.front());
            oldest->second.pop_front();
            if (oldest->second.empty())
                m_pendingData.erase(oldest);
            --m_heldCount;
            logWarning("%s: held data full, deliver seq %d of user %s", "em::engine::EMTopic::routeData",
                       first.seq, first.from.c_str());
            deliverLocked(std::move(first));
        }
    }
    // One member query answers for every unknown sender.
    const uint64_t now = emNowMs();
    // 0 means that no query is outstanding. While one is, further unknown senders wait for its
    // answer, and a new query goes out only after kMemberQueryRetryMs.
    if (m_memberQueryAt == 0 || now - m_memberQueryAt >= kMemberQueryRetryMs) {
        // A clock reading of 0 is stored as 1, since 0 would look like no query at all.
        m_memberQueryAt = now == 0 ? 1 : now;
        getSubscription();
    }
}

// Called with the number of messages the server sent for a page. If they have all arrived the
// listener hears of it now; otherwise routeOwnedData() reports it when the last one comes in.
bool EMTopic::allMessagesReceived(int count)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    logMessage("%s: expected %d, recv %d", "em::engine::EMTopic::allMessagesReceived", count, m_counter.received);
    m_counter.setExpectedDataCount(count);
    const bool done = m_counter.allReceived();
    if (done)
        m_listener->onAllMessagesReceived(m_name, count);
    if (m_catchUpFloor > 0) {
        // Fills the gap between what was delivered before the new subscription and the oldest
        // message of this page. With floor 50 and a page of 81 to 100, the lowest is 81, so 51 to
        // 80 are requested. If that page reaches only down to 61, the next request is for 51 to
        // 60.
        if (count > 0 && m_batchLowest > m_catchUpFloor + 1) {
            logMessage("%s: catch up %d..%d", "em::engine::EMTopic::allMessagesReceived", m_catchUpFloor + 1,
                       m_batchLowest - 1);
            GetQuery q;
            q.topic = this;
            dataPart(q, m_catchUpFloor + 1, m_batchLowest);
            m_engine->get(m_name, q);
        } else {
            // The gap is closed or the page was empty, so catching up ends here; without this an
            // empty page could lead to endless requests.
            m_catchUpFloor = 0;
        }
    }
    // Each page is measured on its own, so the lowest number starts over.
    m_batchLowest = 0;
    return done;
}

void EMTopic::routeMetaSub(const MsgServerMeta &meta)
{
    logMessage("%s: topic %s", "em::engine::EMTopic::routeMetaSub", m_name.c_str());
    m_engine->postEvent(EM_MSG_NOTIFIER_TOPIC_SUBS_INFO, std::make_shared<MsgServerMeta>(meta));
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // The member list answers the outstanding query for unknown senders.
        m_memberQueryAt = 0;
        for (const Subscription &sub : meta.subs) {
            // The topic can be stopped while the list is being worked through; the rest is then
            // dropped and onSubsUpdated() is not called.
            if (m_stopped)
                return;
            processSub(sub);
        }
    }
    m_listener->onSubsUpdated();
}

// Handles one member record, which is a removal, a change to a known member or a new member. It
// takes a copy because the topic name is filled in before the listener sees some of them.
void EMTopic::processSub(Subscription sub)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (sub.deletedFlag) {
        m_subs.erase(sub.user);
        if (m_storage)
            m_storage->memberRemoved(this, sub);
        sub.topic = m_name;
        m_listener->onSubscription(sub);
        return;
    }
    if (m_subs.count(sub.user)) {
        if (m_storage)
            m_storage->memberChanged(this, sub);
        logMessage("%s: update sub fn %s ", "em::engine::EMTopic::processSub", sub.pub.fn.c_str());
        m_listener->onSubscription(sub);
        return;
    }
    // The member has to be in the map before held messages are released, so that a listener
    // looking up the sender finds the record.
    m_subs[sub.user] = sub;
    logMessage("%s: add new sub user %s, fn %s ", "em::engine::EMTopic::processSub", sub.user.c_str(),
               sub.pub.fn.c_str());
    if (m_storage)
        m_storage->memberAdded(this, sub);
    sub.topic = m_name;
    m_listener->onSubscription(sub);
    auto it = m_pendingData.find(sub.user);
    if (it != m_pendingData.end()) {
        logMessage("%s, send msg from data queue user %s", "em::engine::EMTopic::processSub", sub.user.c_str());
        std::deque<MsgServerData> waiting;
        // The queue is taken out and erased before delivery, so a listener that calls back into
        // the topic meets no half-emptied queue. Messages leave in the order they arrived.
        waiting.swap(it->second);
        m_pendingData.erase(it);
        // The count is unsigned, so the subtraction is capped to keep it from wrapping below 0.
        m_heldCount -= waiting.size() <= m_heldCount ? waiting.size() : m_heldCount;
        for (MsgServerData &d : waiting)
            deliverLocked(std::move(d));
    }
}

// Takes ownership and destroys the previous listener. Null is ignored, so there is always a
// listener to call; passing the current one is ignored too, as reset() would delete the object it
// is meant to keep.
void EMTopic::setListener(EMTopicListener *listener)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (listener && listener != m_listener.get())
        m_listener.reset(listener);
}

// The read position only moves forward here. From 7, a call with 5 returns 0 and sends nothing,
// while 9 is sent to the engine, recorded in the storage and returned.
int EMTopic::noteRead(int seq)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_desc.read >= seq)
        return 0;
    m_engine->noteRead(m_name, seq);
    m_desc.read = seq;
    logMessage("%s: seq %d", "em::engine::EMTopic::noteRead", seq);
    if (m_storage)
        m_storage->markRead(this, seq);
    return seq;
}

// Works like noteRead() for the received position. As it runs for each delivered message, older
// ones fetched later fall below the position and cause no further notes.
int EMTopic::noteRecv(int seq)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_desc.recv >= seq)
        return 0;
    m_engine->noteRecv(m_name, seq);
    m_desc.recv = seq;
    logMessage("%s: seq %d", "em::engine::EMTopic::noteRecv", seq);
    if (m_storage)
        m_storage->markRecv(this, seq);
    return seq;
}

void EMTopic::attachStorage(bool flag)
{
    if (flag && m_storage)
        m_storage->registerTopic(this);
}

// The storage is not owned and must outlive its use here. Null is allowed, and the topic then
// works without storing anything.
void EMTopic::setStorage(EMStorage *storage)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_storage = storage;
}

GetQuery EMTopic::descPart()
{
    GetQuery q;
    q.topic = this;
    q.parts |= GetQuery::kDesc;
    // The "me" topic asks for its description without a time; the others send the update time they
    // last recorded.
    if (m_type != TOPIC_ME) {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        q.descIms = m_updateTime;
        q.descFlag = true;
    }
    return q;
}

void EMTopic::subPart(GetQuery &q)
{
    q.parts |= GetQuery::kSub;
    q.subFlag = true;
}

void EMTopic::dataPart(GetQuery &q, int since, int before)
{
    q.parts |= GetQuery::kData;
    q.dataFlag = true;
    q.limit = m_pageLength;
    q.since = since;
    q.before = before;
}

std::string EMTopic::subscribeFrom(int since)
{
    GetQuery q = descPart();
    subPart(q);
    dataPart(q, since, 0);
    return m_engine->subscribe(m_name, q);
}

std::string EMTopic::subscribe()
{
    logMessage("%s %s", "em::engine::EMTopic::subscribe", m_name.c_str());
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // Must be set before the request goes out, since the pages that answer it are measured
        // against it. On a first subscription it is 0, which turns catching up off.
        m_catchUpFloor = m_maxDelivered;
        m_batchLowest = 0;
    }
    // Starts from the number the storage reports, or from 0 without a storage.
    return subscribeFrom(getLastSeq().second);
}

std::string EMTopic::publish(const std::string &content)
{
    return publishAs(std::string(), content);
}

// An empty givenId means that the engine supplies one. The ID returned is the one the message is
// published under, at once or later.
std::string EMTopic::publishAs(const std::string &givenId, const std::string &content)
{
    logMessage("%s: %s", "em::engine::EMTopic::publish", m_name.c_str());
    std::lock_guard<std::recursive_mutex> g(m_lock);
    const std::string id = givenId.empty() ? m_engine->nextMessageId() : givenId;
    if (m_attached) {
        m_engine->publishWithId(id, m_name, content);
        return id;
    }
    // The caller gets the id now; the publication carries it later, so the
    // acknowledgement matches what the caller kept.
    logMessage("%s: queue msg, %s, due to topic is not attached.", "em::engine::EMTopic::publish", id.c_str());
    m_queued.emplace_back(id, content);
    return id;
}

// Sends waiting publications in the order they were queued and does not check the attachment
// itself, so call it once the topic is attached. The lock is held while sending, so a new
// publication from another thread cannot overtake them.
void EMTopic::publishQueued()
{
    std::vector<std::pair<std::string, std::string>> queued;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        queued.swap(m_queued);
        for (const auto &q : queued)
            m_engine->publishWithId(q.first, m_name, q.second);
    }
}

std::string EMTopic::getName() const
{
    return m_name;
}

// Hands out a copy, which stays valid when the member list changes; out is left alone if the user
// is unknown.
bool EMTopic::findSubscription(const std::string &user, Subscription &out)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    auto it = m_subs.find(user);
    if (it == m_subs.end())
        return false;
    out = it->second;
    return true;
}

std::string EMTopic::getSubscription()
{
    logMessage("%s %s", "em::engine::EMTopic::getSubscription", m_name.c_str());
    GetQuery q;
    q.topic = this;
    subPart(q);
    return m_engine->get(m_name, q);
}

std::pair<int, int> EMTopic::getLastSeq()
{
    // Without a storage both numbers are 0, which makes subscribe() start from the beginning.
    if (!m_storage)
        return {0, 0};
    return m_storage->lastSeq(this);
}

TopicType EMTopic::getType() const
{
    return m_type;
}

int EMTopic::getPageLength() const
{
    return m_pageLength;
}

void EMTopic::loadSubs()
{
    logMessage("%s: ", "em::engine::EMTopic::loadSubs");
}

bool EMTopic::isP2P() const { return m_type == TOPIC_P2P; }
bool EMTopic::isMe() const { return m_type == TOPIC_ME; }
bool EMTopic::isGroup() const { return m_type == TOPIC_GROUP; }
bool EMTopic::isFnd() const { return m_type == TOPIC_FND; }

// Sets a flag that the member loops test before each record; it does not interrupt a record
// already being handled.
void EMTopic::markStopped()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_stopped = true;
}

std::string EMTopic::getEarlierData(int before)
{
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // Counting starts afresh, so that messages of an earlier page are not taken for part of
        // this one.
        m_counter.reset();
    }
    GetQuery q;
    q.topic = this;
    dataPart(q, 0, before);
    return m_engine->get(m_name, q);
}

void EMTopic::topicLeft(bool unsubscribed, int code, const std::string &text)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    logMessage("%s: attached %d", "em::engine::EMTopic::topicLeft", m_attached ? 1 : 0);
    // The member query of the old connection will not be answered.
    m_memberQueryAt = 0;
    // The listener hears of leaving only if the topic was attached, so a second call in a row
    // reports nothing.
    if (m_attached) {
        m_attached = false;
        m_listener->onTopicLeft(unsubscribed, code, text);
    }
}

void EMTopic::setLastServerTime(const std::string &ts)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_lastServerTime = ts;
}

// Only changes the flag. Publications that waited for it are sent by publishQueued().
void EMTopic::setAttached(bool attached)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_attached = attached;
}

void EMTopic::setStorageTopicDesc(const TopicDesc &desc)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_desc = desc;
}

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

void EMTopic::setTimes(const std::string &created, const std::string &updated, const std::string &touched)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_created = created;
    m_updateTime = updated;
    m_touched = touched;
}

std::string EMTopic::lastServerTime()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_lastServerTime;
}

bool EMTopic::isAttached()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_attached;
}

bool EMTopic::isOnline()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_online;
}

bool EMTopic::isStopped()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_stopped;
}

size_t EMTopic::queuedCount()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_queued.size();
}

size_t EMTopic::heldDataCount()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_heldCount;
}

// Returns a copy of the whole list, so the caller can walk through it without the lock.
std::map<std::string, Subscription> EMTopic::subscriptions()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_subs;
}

int EMTopic::maxDelivered()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_maxDelivered;
}

EMDataCounter EMTopic::batchCounter()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_counter;
}

// ------------------------------------------------------------------ me

EMMeTopic::EMMeTopic(EMEngine *engine) : EMTopic(engine, "me") {}

void EMMeTopic::routeMetaDesc(const MsgServerMeta &meta)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_lastServerTime = meta.ts;
    m_desc = meta.desc;
}

// Asks for the description and the member list but for no messages, so the catch-up values stay
// unused.
std::string EMMeTopic::subscribe()
{
    logMessage("%s: ", "em::engine::EMMeTopic::subscribe");
    GetQuery q = descPart();
    subPart(q);
    return m_engine->subscribe("me", q);
}

// Here each record stands for another topic of the user, not for a member. The lock is not held
// across the loop, so the calls into the engine and other topics run without it.
void EMMeTopic::routeMetaSub(const MsgServerMeta &meta)
{
    logMessage("%s: ", "em::engine::EMMeTopic::routeMetaSub");
    for (Subscription sub : meta.subs) {
        if (isStopped())
            return;
        // The reference keeps the topic alive during the storage call, even if the engine drops it
        // meanwhile.
        EMTopicPtr known = m_engine->topicRef(sub.topic);
        if (known && !sub.deletedFlag) {
            logMessage("%s:", "em::engine::EMTopic::update");
            if (m_storage)
                m_storage->updateTopic(known.get());
            // A topic that is already known is only updated in the storage; the listener gets no
            // onSubscription() for it.
            continue;
        }
        if (known) {
            // Reached only for a known topic whose record is marked deleted, as the other known
            // ones have left the loop body above.
            m_engine->stopTrackingTopic(sub.topic);
        } else if (!sub.topic.empty()) {
            EMTopic *created = m_engine->newTopic(sub);
            // The new topic is fetched again as a counted reference, so it cannot vanish while it
            // subscribes.
            EMTopicPtr ref = m_engine->topicRef(sub.topic);
            if (created && ref)
                ref->subscribe();
        }
        // The name is overwritten only now, because the steps above need the original topic name.
        sub.topic = "me";
        m_listener->onSubscription(sub);
    }
    m_listener->onSubsUpdated();
}

} // namespace engine
} // namespace em
