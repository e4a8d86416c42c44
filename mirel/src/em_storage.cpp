/*
 * A storage that remembers the own user id and otherwise behaves like an empty cache. Most
 * operations ignore their arguments and return a fixed answer, so callers can use the EMStorage
 * interface without a special case for missing persistence.
 */
#include "em_storage.h"

namespace em {
namespace engine {

bool EMMEMStorage::registerTopic(EMStorageTopic *)
{
    return true;
}

void EMMEMStorage::setOwnUserId(const std::string &userId)
{
    m_ownUserId = userId;
}

std::string EMMEMStorage::getOwnUserId()
{
    return m_ownUserId;
}

int EMMEMStorage::updateTopic(EMStorageTopic *topic)
{
    // Null, an unknown name and a completed update all return 1, so the result does not tell them
    // apart.
    if (!topic)
        return 1;
    auto it = m_topics.find(topic->storageTopicName());
    // A topic that is itself the stored entry is skipped, as its description would only be copied
    // onto itself.
    if (it != m_topics.end() && it->second && it->second != topic)
        it->second->setStorageTopicDesc(topic->storageTopicDesc());
    return 1;
}

void EMMEMStorage::deleteTopic(EMStorageTopic *) {}

bool EMMEMStorage::clearTopicData(EMStorageTopic *)
{
    return true;
}

std::pair<int, int> EMMEMStorage::lastSeq(EMStorageTopic *)
{
    return {0, 0};
}

bool EMMEMStorage::markRead(EMStorageTopic *, int)
{
    return true;
}

bool EMMEMStorage::markRecv(EMStorageTopic *, int)
{
    return true;
}

int EMMEMStorage::memberAdded(EMStorageTopic *, const Subscription &)
{
    return 0;
}

bool EMMEMStorage::memberChanged(EMStorageTopic *, const Subscription &)
{
    return true;
}

int EMMEMStorage::memberNew(EMStorageTopic *, const Subscription &)
{
    return 0;
}

bool EMMEMStorage::memberRemoved(EMStorageTopic *, const Subscription &)
{
    return true;
}

EMStorageRange EMMEMStorage::cachedRange(const GetQuery &)
{
    return EMStorageRange();
}

int EMMEMStorage::storeData(const MsgServerData &)
{
    return 0;
}

bool EMMEMStorage::deleteData(EMStorageTopic *, int, int, int)
{
    return true;
}

bool EMMEMStorage::deleteMessage(const std::string &)
{
    return true;
}

EMMEMStorage::~EMMEMStorage()
{
    // The map owns its topics, so pointers from getTopic end with the storage.
    for (auto &entry : m_topics)
        delete entry.second;
    m_topics.clear();
}

EMStorageTopic *EMMEMStorage::getTopic(const std::string &name)
{
    // find, unlike operator[], leaves no null entry behind for an unknown name.
    auto it = m_topics.find(name);
    return it == m_topics.end() ? nullptr : it->second;
}

} // namespace engine
} // namespace em
