// The engine's view of one conversation: description, members, sequence
// marks, contents waiting for the subscription, data waiting for an unknown
// sender's member record, and the counter of a history batch.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "em_futures.h"
#include "em_notifier.h"
#include "em_storage.h"
#include "wsmessage.h"

namespace em {
namespace engine {

class EMEngine;
class EMTopic;

enum TopicType {
    TOPIC_OTHER = 0,
    TOPIC_ME = 1,
    TOPIC_FND = 2,
    TOPIC_P2P = 3,
    TOPIC_GROUP = 4,
};

// The kind of a conversation by its name.
TopicType emTopicTypeOf(const std::string &name);

// Turns topic happenings into events for the application; everything goes
// through the engine's queue to the notifier.
class EMTopicListener : public EMBase {
public:
    explicit EMTopicListener(EMTopic *topic);
    ~EMTopicListener() override = default;

    virtual void onText(const std::string &) {}
    virtual void onTopicLeft(bool unsubscribed, int code, const std::string &text);
    virtual void onData(const MsgServerData &data);
    // The same, taking the message over (its text is not copied).
    void onOwnedData(MsgServerData &&data);
    virtual void onAllMessagesReceived(const std::string &topic, int count);
    virtual void onSubscription(const Subscription &sub);
    virtual void onTexts(const std::vector<std::string> &) {}
    virtual void onSubsUpdated();
    virtual void onNothing() {}

private:
    EMTopic *m_topic;
};

class EMTopic : public EMBase, public EMReplyTopic, public EMStorageTopic {
public:
    static constexpr int kPageLength = 48;
    // Data held per topic for senders whose member record is not known yet;
    // beyond it the oldest held message is delivered as it is.
    static constexpr size_t kMaxHeldData = 256;
    // A member query for unknown senders that got no member list within this
    // time may be repeated.
    static constexpr uint64_t kMemberQueryRetryMs = 30000;
    static const char *const kDefaultUpdateTime;

    EMTopic(EMEngine *engine, const std::string &name);
    ~EMTopic() override;
    EMTopic(const EMTopic &) = delete;
    EMTopic &operator=(const EMTopic &) = delete;

    virtual void routeMeta(const MsgServerMeta &meta);
    virtual void routeData(const MsgServerData &data);
    // The same, taking the message over (its text is not copied).
    void routeOwnedData(MsgServerData &&data);
    virtual void routeMetaDesc(const MsgServerMeta &meta);
    virtual void routeMetaSub(const MsgServerMeta &meta);
    virtual void setListener(EMTopicListener *listener);
    virtual int noteRead(int seq);
    virtual int noteRecv(int seq);
    virtual void attachStorage(bool flag);
    virtual void setStorage(EMStorage *storage);
    virtual std::string subscribeFrom(int since);
    virtual std::string subscribe();
    // The request id of the publication. A detached topic keeps the content
    // and publishes it under this same id once it is attached again.
    virtual std::string publish(const std::string &content);
    // The same under an id the caller drew beforehand (nextMessageId), so the
    // caller can record it before any reply can arrive.
    std::string publishAs(const std::string &id, const std::string &content);
    void publishQueued() override;
    virtual std::string getName() const;
    virtual bool findSubscription(const std::string &user, Subscription &out);
    virtual std::string getSubscription();
    virtual std::pair<int, int> getLastSeq();
    virtual TopicType getType() const;
    virtual int getPageLength() const;
    virtual void loadSubs();
    virtual bool isP2P() const;
    virtual bool isMe() const;
    virtual bool isGroup() const;
    virtual bool isFnd() const;
    virtual bool allMessagesReceived(int count);
    virtual void markStopped();
    virtual void nothing(int, int) {}
    virtual std::string getEarlierData(int before);

    void topicLeft(bool unsubscribed, int code, const std::string &text);
    void processSub(Subscription sub);

    // Reply handlers.
    int replyTopicType() const override { return getType(); }
    void setLastServerTime(const std::string &ts) override;
    void setAttached(bool attached) override;

    // Storage.
    std::string storageTopicName() const override { return m_name; }
    const TopicDesc &storageTopicDesc() const override { return m_desc; }
    void setStorageTopicDesc(const TopicDesc &desc) override;

    // Copies of the shared fields, taken under the topic's lock.
    TopicDesc description();
    void setDescription(const TopicDesc &desc);
    std::string updateTime();
    void setUpdateTime(const std::string &t);
    void setTimes(const std::string &created, const std::string &updated, const std::string &touched);
    std::string lastServerTime();
    bool isAttached();
    bool isOnline();
    bool isStopped();
    size_t queuedCount();
    size_t heldDataCount();
    std::map<std::string, Subscription> subscriptions();
    EMDataCounter batchCounter();
    int maxDelivered();

    EMEngine *engine() const { return m_engine; }

protected:
    // Hands one data message on: seq mark, receipt note, listener.
    void deliverLocked(const MsgServerData &data);
    void deliverLocked(MsgServerData &&data);
    GetQuery descPart();
    void subPart(GetQuery &q);
    void dataPart(GetQuery &q, int since, int before);

    // Taken after the engine's m_engineLock and before its topic table lock
    // (EMEngine::m_topicLock): never take this one while holding the table lock.
    mutable std::recursive_mutex m_lock;
    TopicDesc m_desc;
    std::string m_lastServerTime;
    std::string m_created;
    std::string m_updateTime;
    std::string m_touched;
    bool m_online = false;
    bool m_attached = false;
    std::unique_ptr<EMTopicListener> m_listener;
    EMEngine *m_engine;
    TopicType m_type;
    EMStorage *m_storage = nullptr;
    std::string m_name;
    int m_pageLength = kPageLength;
    std::map<std::string, Subscription> m_subs;
    // Contents published while detached, each with the id its caller got.
    std::vector<std::pair<std::string, std::string>> m_queued;
    bool m_stopped = false;
    std::map<std::string, std::deque<MsgServerData>> m_pendingData;
    size_t m_heldCount = 0;
    // Catching up after a new subscription: a subscription brings the newest
    // page only, so the messages between the last one delivered before it
    // (the floor) and the lowest of the new batch are asked for page by page.
    int m_maxDelivered = 0;
    int m_catchUpFloor = 0;
    int m_batchLowest = 0;  // 0: no message in the current batch
    uint64_t m_memberQueryAt = 0;  // 0: no member query for unknown senders outstanding
    EMDataCounter m_counter;
};

// The user's own topic: lists the user's conversations.
class EMMeTopic : public EMTopic {
public:
    explicit EMMeTopic(EMEngine *engine);
    void routeMetaDesc(const MsgServerMeta &meta) override;
    void routeMetaSub(const MsgServerMeta &meta) override;
    std::string subscribe() override;
};

typedef std::shared_ptr<EMTopic> EMTopicPtr;

} // namespace engine
} // namespace em
