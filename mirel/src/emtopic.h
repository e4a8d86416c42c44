// Topics: the engine's view of one conversation on the messaging server (a
// group, a private conversation, the user's own "me" topic or "fnd"). A topic
// turns meta and data messages into member lists, delivered messages and
// receipt notes, and builds its own subscribe and query requests.
#pragma once

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "em_futures.h"
#include "em_notifier.h"
#include "em_storage.h"
#include "wsmessage.h"

namespace em {
namespace engine {

class EMEngine;
class EMTopic;

enum TopicType { TOPIC_OTHER = 0, TOPIC_ME = 1, TOPIC_FND = 2, TOPIC_P2P = 3, TOPIC_GROUP = 4 };

TopicType topicTypeOf(const std::string &name);

// Turns topic happenings into notifier events, posted through the engine.
class EMTopicListener : public EMBase {
public:
    explicit EMTopicListener(EMTopic *topic);
    virtual void onText(const std::string &) {}
    virtual void onTopicLeft(bool unsubscribed, int code, const std::string &text) {}
    virtual void onData(const MsgServerData &data);
    virtual void onAllMessagesReceived(const std::string &topic, int count);
    virtual void onSubscription(const Subscription &) {}
    virtual void onList(const std::list<std::string> &) {}
    virtual void onSubsUpdated();
    virtual void onNothing() {}

private:
    EMTopic *m_topic;
};

class EMTopic : public EMBase, public EMReplyTopic, public EMStorageTopic {
public:
    static constexpr int kPageLength = 48;
    // Data held back for senders whose membership is not known yet, per topic.
    static constexpr size_t kMaxPendingData = 512;
    static const char *const kDefaultUpdateTime;

    EMTopic(EMEngine *engine, const std::string &name);
    ~EMTopic() override;

    virtual void routeMeta(const MsgServerMeta &meta);
    virtual void routeData(const MsgServerData &data);
    virtual void routeMetaDesc(const MsgServerMeta &meta);
    virtual void routeMetaSub(const MsgServerMeta &meta);
    virtual void setListener(EMTopicListener *listener);
    virtual int noteRead(int seq);
    virtual int noteRecv(int seq);
    virtual void attachStorage(bool on);
    virtual void setStorage(EMStorage *storage);
    virtual std::string subscribeFrom(int since);
    virtual std::string subscribe();
    // The request id of the publication. A topic that is not attached keeps
    // the content and publishes it under this same id once it is.
    virtual std::string publish(const std::string &content);
    void publishQueued() override;
    virtual std::string getName() const;
    virtual bool findSubscription(const std::string &user, Subscription &out);
    virtual std::string getSubscription();
    virtual std::pair<int, int> getLastSeq();
    virtual TopicType getType() const;
    virtual int getPageLength() const { return kPageLength; }
    virtual void loadSubs();
    virtual bool isP2P() const { return m_type == TOPIC_P2P; }
    virtual bool isMe() const { return m_type == TOPIC_ME; }
    virtual bool isGroup() const { return m_type == TOPIC_GROUP; }
    virtual bool isFnd() const { return m_type == TOPIC_FND; }
    virtual bool allMessagesReceived(int count);
    virtual void markStopped();
    virtual void unused(int, int) {}
    virtual std::string getEarlierData(int before);

    void topicLeft(bool unsubscribed, int code, const std::string &text);
    void processSub(Subscription sub);

    // EMReplyTopic
    int replyTopicType() const override { return int(m_type); }
    void setLastServerTime(const std::string &ts) override;
    void setAttached(bool attached) override;
    // EMStorageTopic
    std::string storageTopicName() const override { return m_name; }
    const TopicDesc &storageTopicDesc() const override { return m_desc; }
    void setStorageTopicDesc(const TopicDesc &desc) override;

    bool isAttached();
    std::string updateTime();
    void setUpdateTime(const std::string &t);
    std::string lastServerTime();
    TopicDesc description();
    void setDescription(const TopicDesc &desc);
    void setTimes(const std::string &created, const std::string &updated, const std::string &touched);
    bool online() const { return m_online; }
    size_t subscriptionCount();
    size_t pendingDataCount();
    size_t queuedCount();
    EMEngine *engine() const { return m_engine; }

protected:
    GetQuery descQuery(GetQuery q);
    GetQuery subQuery(GetQuery q);
    GetQuery dataQuery(GetQuery q, int since, int before);
    void deliver(const MsgServerData &data);

    std::recursive_mutex m_lock; // the topic's state is shared by the engine and the caller threads
    TopicDesc m_desc;
    std::string m_lastServerTime;
    std::string m_created;
    std::string m_updateTime;
    std::string m_touched;
    bool m_online = false;
    bool m_attached = false;
    EMTopicListener *m_listener = nullptr;
    EMEngine *m_engine;
    TopicType m_type;
    EMStorage *m_storage = nullptr;
    std::string m_name;
    std::map<std::string, Subscription> m_subscriptions;
    std::list<std::pair<std::string, std::string>> m_queued; // request id, content
    bool m_stopped = false;
    std::map<std::string, std::deque<MsgServerData>> m_pendingData;
    size_t m_pendingTotal = 0;
    bool m_memberQueryPending = false;
    EMDataCounter m_counter;
};

// The user's own topic: its subscriptions are the user's conversations.
class EMMeTopic : public EMTopic {
public:
    explicit EMMeTopic(EMEngine *engine);
    void routeMetaDesc(const MsgServerMeta &meta) override;
    void routeMetaSub(const MsgServerMeta &meta) override;
    std::string subscribe() override;
};

} // namespace engine
} // namespace em
