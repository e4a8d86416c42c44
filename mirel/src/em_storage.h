// The storage a topic keeps its state in, and the in-memory form the engine uses.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "wsmessage.h"

namespace em {
namespace engine {

// What the storage needs of a topic; the engine's topic class implements it.
class EMStorageTopic {
public:
    virtual ~EMStorageTopic() = default;
    virtual std::string storageTopicName() const = 0;
    virtual const TopicDesc &storageTopicDesc() const = 0;
    virtual void setStorageTopicDesc(const TopicDesc &desc) = 0;
};

// Cached range of a topic's messages.
struct EMStorageRange {
    int low = 0;
    int high = 0;
    int count = 0;
};

class EMStorage {
public:
    virtual bool registerTopic(EMStorageTopic *topic) = 0;
    virtual void setOwnUserId(const std::string &userId) = 0;
    virtual std::string getOwnUserId() = 0;
    virtual int updateTopic(EMStorageTopic *topic) = 0;
    virtual void deleteTopic(EMStorageTopic *topic) = 0;
    virtual bool clearTopicData(EMStorageTopic *topic) = 0;
    // (last sequence number received, last read); (0, 0) when nothing is kept.
    virtual std::pair<int, int> lastSeq(EMStorageTopic *topic) = 0;
    virtual bool markRead(EMStorageTopic *topic, int seq) = 0;
    virtual bool markRecv(EMStorageTopic *topic, int seq) = 0;
    virtual int memberAdded(EMStorageTopic *topic, const Subscription &sub) = 0;
    virtual bool memberChanged(EMStorageTopic *topic, const Subscription &sub) = 0;
    virtual int memberNew(EMStorageTopic *topic, const Subscription &sub) = 0;
    virtual bool memberRemoved(EMStorageTopic *topic, const Subscription &sub) = 0;
    virtual EMStorageRange cachedRange(const GetQuery &query) = 0;
    virtual int storeData(const MsgServerData &data) = 0;
    virtual bool deleteData(EMStorageTopic *topic, int delId, int low, int high) = 0;
    virtual bool deleteMessage(const std::string &id) = 0;
    virtual ~EMStorage() = default;
    virtual EMStorageTopic *getTopic(const std::string &name) = 0;
};

// Keeps only the own user id: every topic asks the server afresh, so a
// subscription carries no "since" value.
class EMMEMStorage : public EMStorage {
public:
    EMMEMStorage() = default;
    EMMEMStorage(const EMMEMStorage &) = delete;
    EMMEMStorage &operator=(const EMMEMStorage &) = delete;

    bool registerTopic(EMStorageTopic *topic) override;
    void setOwnUserId(const std::string &userId) override;
    std::string getOwnUserId() override;
    int updateTopic(EMStorageTopic *topic) override;
    void deleteTopic(EMStorageTopic *topic) override;
    bool clearTopicData(EMStorageTopic *topic) override;
    std::pair<int, int> lastSeq(EMStorageTopic *topic) override;
    bool markRead(EMStorageTopic *topic, int seq) override;
    bool markRecv(EMStorageTopic *topic, int seq) override;
    int memberAdded(EMStorageTopic *topic, const Subscription &sub) override;
    bool memberChanged(EMStorageTopic *topic, const Subscription &sub) override;
    int memberNew(EMStorageTopic *topic, const Subscription &sub) override;
    bool memberRemoved(EMStorageTopic *topic, const Subscription &sub) override;
    EMStorageRange cachedRange(const GetQuery &query) override;
    int storeData(const MsgServerData &data) override;
    bool deleteData(EMStorageTopic *topic, int delId, int low, int high) override;
    bool deleteMessage(const std::string &id) override;
    ~EMMEMStorage() override;
    EMStorageTopic *getTopic(const std::string &name) override;

private:
    std::string m_ownUserId;
    std::map<std::string, EMStorageTopic *> m_topics;  // nothing adds entries
};

} // namespace engine
} // namespace em
