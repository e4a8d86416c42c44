#include "enginemanager.h"

#include <jansson.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "em_events.h"
#include "em_log.h"
#include "msgcontent.h"
#include "msgstore.h"
#include "protoengine.h"
#include "wsprotocol.h"

namespace em {
namespace engine {

namespace {

const char kTag[] = "[EMEngineManager]";

#define MGR_LOG(...) emLogMessage(kTag, __VA_ARGS__)
#define MGR_ERR(...) emLogError(kTag, __VA_ARGS__)
#define MGR_WARN(...) emLogWarning(kTag, __VA_ARGS__)
// Lines that show a chat or whiteboard text whole: debug level only.
#define MGR_DEBUG(...) emLogDebug(kTag, __VA_ARGS__)

std::string str(const char *s)
{
    return s ? std::string(s) : std::string();
}

enum ContentResult { kContentOk = 0, kContentNotUtf8 = 1, kContentFailed = 2 };

// Whether the bytes are UTF-8 as a JSON string must be: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isValidUtf8(const std::string &text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        unsigned cp;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

// The content text of a chat ("txt") or whiteboard ("wb") message. A text
// that is not valid UTF-8 cannot be a JSON string: it is reported as such
// instead of leaving "data" out of the object.
int buildContent(const char *type, const std::string &data, std::string &out)
{
    if (!isValidUtf8(data))
        return kContentNotUtf8;
    json_t *o = json_object();
    if (!o)
        return kContentFailed;
    // Each set takes the value's reference, also when it fails.
    const bool built = json_object_set_new(o, "type", json_string(type)) == 0 &&
                       json_object_set_new(o, "data", json_stringn(data.data(), data.size())) == 0 &&
                       json_object_set_new(o, "data_version", json_integer(1)) == 0;
    if (!built) {
        json_decref(o);
        return kContentFailed;
    }
    char *text = json_dumps(o, JSON_COMPACT | JSON_PRESERVE_ORDER);
    json_decref(o);
    if (!text)
        return kContentFailed;
    out = text;
    free(text);
    return kContentOk;
}

bool contains(const std::string &s, const char *part)
{
    return s.find(part) != std::string::npos;
}

} // namespace

EMEngineManager::EMEngineManager()
    : m_engine(new EMEngine), m_store(nullptr), m_grpLocalSeq(new std::vector<EMGrpLocalSeq>)
{
    m_store = new EMSqlite([this] { return getUserInfo(); },
                           [this](EMGroupMemberInfo &m) { onGroupMemberNameUpdated(m); });
    // A store that cannot keep the history is reported like any other
    // failure, through the notifier (the store calls under its own lock).
    m_store->setProblemListener([this](int problem, const std::string &detail) {
        EMError e;
        e.type = EM_ERROR_TYPE_STORE;
        e.code = problem;
        e.reason = problem == EM_STORE_RECREATED ? "history damaged, started anew" : "history unavailable";
        MGR_ERR("%s: %s (%s)", "em::engine::EMEngineManager::storeProblem", e.reason.c_str(), detail.c_str());
        {
            std::lock_guard<std::mutex> h(m_storeProblemLock);
            if (m_holdStoreProblems) {
                m_heldStoreProblems.push_back(e);
                return;
            }
        }
        m_engine->postEvent(EM_MSG_NOTIFIER_ERROR_INFO, std::make_shared<EMEventErrorInfo>(e));
    });
    m_engine->notifier().setIdleHook([this] {
        std::lock_guard<std::recursive_mutex> g(m_handlerLock);
        flushReceived();
    });
    m_engine->registerEventHandler(this);
}

EMEngineManager::~EMEngineManager()
{
    m_engine->unregisterEventHandler(this);
    m_engine->notifier().setIdleHook(nullptr);
    delete m_engine;
    m_engine = nullptr;
    delete m_store;
    m_store = nullptr;
    delete m_grpLocalSeq;
}

// ------------------------------------------------------------------ forwarding

int EMEngineManager::initialize(const char *path, const char *fileName)
{
    const int r = m_engine->initialize(path, fileName);
    m_store->im_storage_init(path);
    return r;
}

int EMEngineManager::release()
{
    return m_engine->release();
}

int EMEngineManager::setRootCA(const char *path)
{
    return m_engine->setRootCA(path);
}

void EMEngineManager::setLog(_EM_LOG_LEVEL level, const char *path, const char *fileName, unsigned int maxFileSize)
{
    m_engine->setLog(level, path, fileName, maxFileSize);
}

void EMEngineManager::setConsoleLog(_EM_LOG_LEVEL level)
{
    m_engine->setConsoleLog(level);
}

void EMEngineManager::enableLog(bool enable)
{
    m_engine->enableLog(enable);
}

std::string EMEngineManager::compressLog()
{
    return m_engine->compressLog();
}

int EMEngineManager::enableSecure(bool secure)
{
    return m_engine->enableSecure(secure);
}

int EMEngineManager::registerEventHandler(IEMEventHandler *handler)
{
    MGR_LOG("%s(): %p", "em::engine::EMEngineManager::registerEventHandler", static_cast<void *>(handler));
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    if (handler)
        m_chatHandlers.push_back(handler);
    return 0;
}

int EMEngineManager::unregisterEventHandler(IEMEventHandler *handler)
{
    MGR_LOG("%s: %p", "em::engine::EMEngineManager::unregisterEventHandler", static_cast<void *>(handler));
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    if (!handler)
        m_chatHandlers.clear();
    else
        m_chatHandlers.erase(std::remove(m_chatHandlers.begin(), m_chatHandlers.end(), handler),
                             m_chatHandlers.end());
    return 0;
}

int EMEngineManager::registerWBEventHandler(IEMWBEventHandler *handler)
{
    MGR_LOG("%s: %p", "em::engine::EMEngineManager::registerWBEventHandler", static_cast<void *>(handler));
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    if (handler)
        m_wbHandlers.push_back(handler);
    return 0;
}

int EMEngineManager::unregisterWBEventHandler(IEMWBEventHandler *handler)
{
    MGR_LOG("%s: %p", "em::engine::EMEngineManager::unregisterWBEventHandler", static_cast<void *>(handler));
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    if (!handler)
        m_wbHandlers.clear();
    else
        m_wbHandlers.erase(std::remove(m_wbHandlers.begin(), m_wbHandlers.end(), handler), m_wbHandlers.end());
    return 0;
}

int EMEngineManager::login(const char *host, int port, const char *scheme, const char *user, const char *password)
{
    return m_engine->login(host, port, scheme, user, password);
}

void EMEngineManager::holdStoreProblems()
{
    std::lock_guard<std::mutex> h(m_storeProblemLock);
    m_holdStoreProblems = true;
}

void EMEngineManager::releaseStoreProblems()
{
    std::vector<EMError> held;
    {
        std::lock_guard<std::mutex> h(m_storeProblemLock);
        m_holdStoreProblems = false;
        held.swap(m_heldStoreProblems);
    }
    for (const EMError &e : held)
        m_engine->postEvent(EM_MSG_NOTIFIER_ERROR_INFO, std::make_shared<EMEventErrorInfo>(e));
}

int EMEngineManager::anonymousLogin(const char *host, int port, const char *displayName, const char *externalInfo)
{
    m_externalInfo = (externalInfo && *externalInfo) ? externalInfo : "0";
    holdStoreProblems();
    m_store->im_open_for_session();
    MGR_LOG("%s: %s", "em::engine::EMEngineManager::anonymousLogin", displayName ? displayName : "");
    const int r = m_engine->anonymous_login(host, port, str(displayName).c_str(), str(externalInfo).c_str());
    releaseStoreProblems();
    return r;
}

int EMEngineManager::anonymousLoginWithGroupID(const char *host, int port, const char *displayName,
                                               const char *externalInfo, _LOGIN_USER_TYPE type, const char *groupId)
{
    if (externalInfo && *externalInfo)
        m_externalInfo = externalInfo;
    holdStoreProblems();
    m_store->im_open_for_session();
    MGR_LOG("%s: %s", "em::engine::EMEngineManager::anonymousLoginWithGroupID", displayName ? displayName : "");
    const int userType = (type == 1 || type == 2) ? static_cast<int>(type) : 0;
    const int r = m_engine->anonymous_login(host, port, str(displayName).c_str(), str(externalInfo).c_str(),
                                            userType, str(groupId).c_str());
    releaseStoreProblems();
    return r;
}

void EMEngineManager::logout()
{
    // The engine stops the notifier thread first; taking the handler lock
    // only afterwards keeps a delivery in progress from deadlocking with it.
    m_engine->logout();
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    // Messages already handed to the manager are stored and reported, as if
    // the notifier had gone idle, before the store closes.
    flushReceived();
    m_store->im_sqlite_close();
    m_grpLocalSeq->clear();
    std::lock_guard<std::mutex> p(m_pendingLock);
    m_pendingPrivate.clear();
    m_privateJoins.clear();
}

int EMEngineManager::connect(const char *host, const char *path, int port)
{
    return m_engine->connect(host, path, port);
}

void EMEngineManager::reconnect()
{
    m_engine->reconnect();
}

// ------------------------------------------------------------------ information

EMUserInfo EMEngineManager::getUserInfo()
{
    EMUserInfo info;
    EMTopicPtr me = m_engine->topicRef("me");
    if (!me)
        return info;
    const TopicDesc desc = me->description();
    info.name = desc.pub.fn;
    info.emuserId = m_engine->getUserId();
    info.online = me->isOnline();
    auto it = desc.pub.photo.find("data");
    if (it != desc.pub.photo.end())
        info.kxuserId = it->second;
    return info;
}

EMConversationInfo EMEngineManager::getGroupInfo(const char *groupId)
{
    EMConversationInfo info;
    info.groupType = 0;
    info.online = false;
    EMTopicPtr t = m_engine->topicRef(str(groupId));
    if (!t)
        return info;
    info.converSationName = t->description().pub.fn;
    info.converSationId = t->getName();
    info.groupType = emTopicTypeOf(t->getName());
    info.online = t->isOnline();
    return info;
}

EMAllGroupInfo EMEngineManager::getAllGroupInfo()
{
    EMAllGroupInfo all;
    for (auto &entry : m_engine->getTopics()) {
        EMConversationInfo info;
        info.converSationName = entry.second->description().pub.fn;
        info.converSationId = entry.second->getName();
        info.groupType = emTopicTypeOf(entry.first);
        info.online = entry.second->isOnline();
        all.groupInfos.push_back(info);
    }
    return all;
}

std::string EMEngineManager::getConversationMemberName(const char *userId, const char *conversationId)
{
    EMTopicPtr t = m_engine->topicRef(str(conversationId));
    if (!t)
        return std::string();
    const TopicType kind = emTopicTypeOf(str(conversationId));
    if (kind == TOPIC_GROUP) {
        Subscription sub;
        return t->findSubscription(str(userId), sub) ? sub.pub.fn : std::string();
    }
    if (kind == TOPIC_P2P)
        return t->description().pub.fn;
    return std::string();
}

std::string EMEngineManager::groupId()
{
    std::lock_guard<std::mutex> d(m_dataLock);
    return m_groupId;
}

std::string EMEngineManager::getExternalInfo(const char *emuserId)
{
    return m_store->im_get_request_external_info(emuserId);
}

std::vector<EMGrpLocalSeq> EMEngineManager::historyProgress()
{
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    return *m_grpLocalSeq;
}

size_t EMEngineManager::pendingPrivateCount()
{
    std::lock_guard<std::mutex> p(m_pendingLock);
    size_t n = 0;
    for (auto &e : m_pendingPrivate)
        n += e.second.size();
    return n;
}

// ------------------------------------------------------------------ sending

std::string EMEngineManager::sendMessage(_EM_MESSAGE_CATEGORY category, const char *conversationId,
                                         const char *content)
{
    static const char kFn[] = "em::engine::EMEngineManager::sendMessage";
    const std::string id = str(conversationId);
    MGR_LOG("%s() conversation_Id: %s", kFn, id.c_str());
    int type;
    if (contains(id, "grp")) {
        type = 0;
        MGR_LOG("%s() public: %s", kFn, id.c_str());
    } else if (contains(id, "usr")) {
        type = 1;
        MGR_LOG("%s() private: %s", kFn, id.c_str());
    } else {
        return std::string();
    }
    if (category == 0)
        return sendTxtMsg(type, conversationId, content);
    if (category == 1)
        return sendWhiteBoardMsg(conversationId, content);
    return std::string();
}

std::string EMEngineManager::sendTxtMsg(int type, const char *conversationId, const char *text)
{
    static const char kFn[] = "em::engine::EMEngineManager::sendTxtMsg";
    const std::string conv = str(conversationId);
    // Refused before anything is stored or published: such a text cannot go
    // into the message's JSON, and a message without its text must not be
    // reported sent.
    if (!isValidUtf8(str(text))) {
        MGR_WARN("%s() text is not valid UTF-8, message not sent, conversation_Id: %s", kFn, conv.c_str());
        return std::string();
    }
    const std::time_t now = std::time(nullptr);
    EMGroupMemberInfo me;
    m_store->im_get_request_grp_member_me(conv.c_str(), &me);

    EMMessageBody body;
    body.groupId = conv;
    body.seq = 0;
    body.content = str(text);
    body.from = getUserInfo().emuserId;
    std::tm utc{};
    gmtime_r(&now, &utc);
    char when[64];
    std::snprintf(when, sizeof(when), "%4d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    body.time = when;
    body.receiveId = conv;
    body.status = EM_MSG_STATUS_SENDING;
    body.type = type;
    body.name = me.name;
    body.msgId = "0";
    body.num = 0;
    body.category = 0;
    body.externalInfo = getExternalInfo(body.from.c_str());
    std::string json;
    if (buildContent("txt", body.content, json) == kContentOk) {
        body.content = json;
        MGR_LOG("%s() buf: %s", kFn, emContentForLog(json).c_str());
        MGR_DEBUG("%s() buf: %s", kFn, EMRestApi::forLog(json).c_str());
    }

    if (type == 1 && !m_engine->topicRef(conv)) {
        m_engine->newTopic(conv);
        MGR_LOG("%s() subscribe conversation_Id: %s", kFn, conv.c_str());
        body.receiveName = me.name;
        // The number comes from the insert itself, never from a count taken before.
        int num = 0;
        m_store->im_insert_message(body, &num);
        body.num = num;
        {
            // Every message waits for its own conversation's join; a second
            // one never replaces the first.
            std::lock_guard<std::mutex> p(m_pendingLock);
            m_pendingPrivate[conv].push_back(body);
        }
        if (EMTopicPtr t = m_engine->topicRef(conv)) {
            // The join is recorded under the same lock hold as it is sent: a
            // refusal handled on the notifier thread before the record existed
            // would leave the message waiting for ever, never reported failed.
            // (Sending only queues the request; nothing on that road takes
            // this lock or waits for the notifier.)
            std::lock_guard<std::mutex> p(m_pendingLock);
            const std::string subId = t->subscribe();
            m_privateJoins[subId] = conv;
        }
        return std::string();
    }

    // The row carries its request id before the request can be answered:
    // an acknowledgement arriving at once still finds it.
    const std::string drawn = m_engine->nextMessageId();
    body.msgId = drawn;
    int num = 0;
    m_store->im_insert_message(body, &num);
    body.num = num;
    const std::string id = m_engine->sendMessageAs(drawn, conv, body.content);
    if (id.empty())
        reportSendFailed(num, "conversation not joined");
    return id;
}

// A message that could not even be handed to the connection: its row is
// failed, and every chat listener hears of it as of any failed send, so the
// row shows the failure and its resend button instead of "sending".
void EMEngineManager::reportSendFailed(int num, const char *reason)
{
    m_store->im_update_send_msg_status(std::string(), num, 0, EM_SEND_FAILED);
    if (num <= 0)
        return;
    EMError e;
    e.type = 7;
    e.code = 404;
    e.num = num;
    e.reason = reason;
    m_engine->postEvent(EM_MSG_NOTIFIER_ERROR_INFO, std::make_shared<EMEventErrorInfo>(e));
}

void EMEngineManager::publishPending(std::vector<EMMessageBody> &pending)
{
    for (EMMessageBody &p : pending) {
        MGR_LOG("%s() content: %s, groupId: %s", "em::engine::EMEngineManager::sendPrivateMessage",
                emContentForLog(p.content).c_str(), p.groupId.c_str());
        MGR_DEBUG("%s() content: %s, groupId: %s", "em::engine::EMEngineManager::sendPrivateMessage",
                  EMRestApi::forLog(p.content).c_str(), p.groupId.c_str());
        const std::string drawn = m_engine->nextMessageId();
        m_store->im_update_send_msg_status(drawn, p.num, 0, EM_SEND_PUBLISHED);
        p.msgId = m_engine->sendMessageAs(drawn, p.groupId, p.content);
        if (p.msgId.empty())
            reportSendFailed(p.num, "conversation not joined");
    }
}

void EMEngineManager::sendPrivateMessage()
{
    // Publishes what waits for every conversation that is attached now.
    std::vector<EMMessageBody> ready;
    {
        std::lock_guard<std::mutex> p(m_pendingLock);
        for (auto it = m_pendingPrivate.begin(); it != m_pendingPrivate.end();) {
            EMTopicPtr t = m_engine->topicRef(it->first);
            if (t && t->isAttached()) {
                ready.insert(ready.end(), it->second.begin(), it->second.end());
                it = m_pendingPrivate.erase(it);
            } else {
                ++it;
            }
        }
    }
    publishPending(ready);
}

std::string EMEngineManager::sendWhiteBoardMsg(const char *groupId, const char *content)
{
    std::string text;
    const int built = buildContent("wb", str(content), text);
    if (built == kContentNotUtf8) {
        MGR_WARN("%s() content is not valid UTF-8, message not sent, groupId: %s",
                 "em::engine::EMEngineManager::sendWhiteBoardMsg", str(groupId).c_str());
        return std::string();
    }
    if (built != kContentOk)
        text = str(content);
    MGR_LOG("%s() buf: %s", "em::engine::EMEngineManager::sendWhiteBoardMsg", emContentForLog(text).c_str());
    MGR_DEBUG("%s() buf: %s", "em::engine::EMEngineManager::sendWhiteBoardMsg", EMRestApi::forLog(text).c_str());
    return m_engine->sendMessage(str(groupId), text);
}

void EMEngineManager::changeUserDisplayName(const char *name)
{
    m_engine->changeUserFnName(str(name));
}

void EMEngineManager::joinNewConversation(const char *groupId)
{
    const std::string id = str(groupId);
    {
        std::lock_guard<std::mutex> d(m_dataLock);
        m_groupId = id;
    }
    m_store->im_set_grp(id);
    m_engine->newTopic(id);
    MGR_LOG("%s() subscribe conversation_Id: %s", "em::engine::EMEngineManager::joinNewConversation", id.c_str());
    if (EMTopicPtr t = m_engine->topicRef(id))
        t->subscribe();
}

void EMEngineManager::subscribeConversation(const char *groupId)
{
    const std::string id = str(groupId);
    if (!m_engine->topicRef(id))
        m_engine->newTopic(id);
    MGR_LOG("%s() subscribe conversation_Id: %s", "em::engine::EMEngineManager::subscribeConversation", id.c_str());
    if (EMTopicPtr t = m_engine->topicRef(id))
        t->subscribe();
}

int EMEngineManager::refreshConversationMemberList()
{
    EMTopicPtr t = m_engine->topicRef(groupId());
    if (!t) {
        MGR_LOG("%s: begin refreshConversationMemberList.", "em::engine::EMEngineManager::refreshConversationMemberList");
        return 1;
    }
    t->getSubscription();
    return 0;
}

// ------------------------------------------------------------------ store reads

int EMEngineManager::setPageLength(int length)
{
    return m_store->im_set_page_length(length);
}

int EMEngineManager::getConversationMessage(const char *groupId, int end, int count, std::vector<EMMessageBody> &out)
{
    return m_store->im_get_request_grp_msg(groupId, end, count, &out);
}

int EMEngineManager::getWbConversationMessage(const char *groupId, int end, int count,
                                              std::vector<EMMessageBody> &out)
{
    return m_store->im_get_wb_message(groupId, end, count, &out);
}

int EMEngineManager::getWinConversationMessage(const char *groupId, int end, int count,
                                               std::vector<EMMessageBody> **out)
{
    auto *list = new std::vector<EMMessageBody>;
    if (out)
        *out = list;
    const int r = m_store->im_get_request_grp_msg(groupId, end, count, list);
    if (!out)
        delete list;
    return r;
}

void EMEngineManager::destroyVectorEMMessageBody(std::vector<EMMessageBody> *list)
{
    delete list;
}

int EMEngineManager::getOneConversationMessage(const char *groupId, int num, EMMessageBody &out)
{
    return m_store->im_get_msg(groupId, num, &out);
}

int EMEngineManager::getConversationLastMessage(const char *groupId, EMMessageBody &out)
{
    return m_store->im_get_last_msg(groupId, &out);
}

int EMEngineManager::deleteConversation(const char *groupId)
{
    return m_store->im_delete_table(groupId);
}

int EMEngineManager::getConversationUnreadMessageCount(const char *groupId)
{
    return m_store->im_get_unread_msg_count(groupId);
}

int EMEngineManager::getConversationMessageCount(const char *groupId)
{
    return m_store->im_get_msg_count(groupId);
}

int EMEngineManager::getConversationMemberCount(const char *groupId)
{
    return m_store->im_get_member_count(groupId);
}

int EMEngineManager::getConversationMemberList(const char *groupId, std::vector<EMGroupMemberInfo> &out)
{
    return m_store->im_get_request_grp_member(groupId, &out);
}

int EMEngineManager::getConversationMemberListIncludeMe(const char *groupId, bool includeMe,
                                                        std::vector<EMGroupMemberInfo> &out)
{
    return m_store->im_get_request_grp_member_include_me(groupId, includeMe, &out);
}

// ------------------------------------------------------------------ events

void EMEngineManager::updateProgress(const EMMessageBody &msg)
{
    static const char kFn[] = "em::engine::EMEngineManager::onMessageReciveData";
    MGR_LOG("%s()", kFn);
    bool matched = false;
    for (EMGrpLocalSeq &e : *m_grpLocalSeq) {
        if (e.groupId != msg.groupId)
            continue;
        matched = true;
        bool complete;
        if (e.m_Seq == 0 || msg.seq < e.m_Seq) {
            e.m_Seq = msg.seq;
            complete = msg.seq == 1;
        } else {
            complete = e.m_Seq == 1;
        }
        if (complete) {
            e.isAllMessagesReceived = true;
            MGR_LOG("%s()grp:%s, m_Seq = %d, isAllMessagesReceived = true", kFn, e.groupId.c_str(), e.m_Seq);
        }
        MGR_LOG("%s()grp:%s, m_Seq = %d", kFn, e.groupId.c_str(), e.m_Seq);
    }
    if (!matched) {
        EMGrpLocalSeq e;
        e.groupId = msg.groupId;
        e.m_Seq = msg.seq;
        e.isAllMessagesReceived = msg.seq == 1;
        m_grpLocalSeq->push_back(e);
        MGR_LOG("%s() grp_local_seq push_back new grp: %s, seq:%d", kFn, msg.groupId.c_str(), msg.seq);
        MGR_LOG("%s()grp:%s, m_Seq = %d", kFn, e.groupId.c_str(), e.m_Seq);
    }
}

void EMEngineManager::onMessageReciveData(EMMessageBody &msg)
{
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    updateProgress(msg);
    // Gathered and handed on together when the notifier runs out of data
    // events: a history batch is written in one transaction.
    m_received.push_back(msg);
}

void EMEngineManager::flushReceived()
{
    if (m_received.empty())
        return;
    std::vector<EMMessageBody> batch;
    batch.swap(m_received);

    // The copy handed to the chat handlers is the same for each of them; it
    // is stored once, and every chat handler receives it when it was stored.
    const bool chat = !m_chatHandlers.empty();
    // The signed-in user's id, as getUserInfo gives it while signed in; read
    // from the engine directly so that a flush while the topics are being
    // dropped at sign-out still names the user.
    const std::string own = m_engine->getUserId();
    std::vector<EMMessageBody> copies;
    std::vector<bool> supported(batch.size(), false);
    std::vector<int> results(batch.size(), EM_SQLITE_EMPTY);
    if (chat) {
        std::vector<EMMessageBody> toStore;
        std::vector<size_t> storedIndex;
        copies.reserve(batch.size());
        for (size_t i = 0; i < batch.size(); ++i) {
            EMMessageBody c = batch[i];
            c.externalInfo = getExternalInfo(c.from.c_str());
            EMGroupMemberInfo member;
            m_store->im_get_request_grp_member_name(groupId().c_str(), c.externalInfo.c_str(), &member);
            c.receiveId = own;
            c.name = member.name;
            std::string data;
            bool hasData = false;
            if (readContent(c.content, "txt", 1, data, hasData)) {
                supported[i] = true;
                if (hasData)
                    c.content = data;
                toStore.push_back(c);
                storedIndex.push_back(i);
            }
            copies.push_back(c);
        }
        if (!toStore.empty()) {
            std::vector<int> rs;
            int r = toStore.size() == 1 ? m_store->im_insert_message(toStore[0]) : m_store->im_insert_messages(toStore, &rs);
            if (toStore.size() == 1)
                rs.assign(1, r);
            for (size_t k = 0; k < storedIndex.size() && k < rs.size(); ++k)
                results[storedIndex[k]] = rs[k];
        }
    }
    for (size_t i = 0; i < batch.size(); ++i) {
        if (chat) {
            if (supported[i])
                MGR_LOG("%s(), ret = %d", "em::engine::EMEngineManager::onMessageReciveData", results[i]);
            for (IEMEventHandler *h : std::vector<IEMEventHandler *>(m_chatHandlers)) {
                if (!h)
                    continue;
                EMMessageBody c = copies[i];
                // A message is either shown or reported as one this
                // program cannot show, never both.
                if (!supported[i])
                    h->onMessageNotSupported(c);
                else if (results[i] == EM_SQLITE_OK)
                    h->onMessageReciveData(c);
            }
        }
        deliverWhiteboard(batch[i], own);
    }
}

void EMEngineManager::deliverWhiteboard(const EMMessageBody &msg, const std::string &ownId)
{
    if (m_wbHandlers.empty())
        return;
    EMMessageBody c = msg;
    c.receiveId = ownId;
    c.msgId = "0";
    c.name = getConversationMemberName(msg.from.c_str(), msg.groupId.c_str());
    c.externalInfo = getExternalInfo(msg.from.c_str());
    MGR_LOG("EM_MSG_NOTIFIER_TOPIC_MSG_INFO em msg content:%s", emContentForLog(c.content).c_str());
    MGR_DEBUG("EM_MSG_NOTIFIER_TOPIC_MSG_INFO em msg content:%s", EMRestApi::forLog(c.content).c_str());
    std::string data;
    bool hasData = false;
    if (!readContent(c.content, "wb", -1, data, hasData))
        return;
    if (hasData)
        c.content = data;
    // Whiteboard rows carry the whiteboard category, not the chat one.
    c.category = EM_MESSAGE_CATEGORY_WHITEBOARD;
    const int r = m_store->im_insert_wb_message(c);
    for (IEMWBEventHandler *h : std::vector<IEMWBEventHandler *>(m_wbHandlers)) {
        if (!h)
            continue;
        MGR_LOG("%s(), wb msg ret = %d, seq: %d, p: %p, wbiter: %p", "em::engine::EMEngineManager::onMessageReciveData",
                r, c.seq, static_cast<void *>(this), static_cast<void *>(h));
        EMMessageBody d = c;
        h->onMessageReciveData(d);
    }
}

void EMEngineManager::onAllMessagesReceived(EMMessagesReceived &info)
{
    static const char kFn[] = "em::engine::EMEngineManager::onAllMessagesReceived";
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    flushReceived();
    MGR_LOG("%s() grp:%s", kFn, info.groupId.c_str());
    for (EMGrpLocalSeq &e : *m_grpLocalSeq) {
        if (e.groupId != info.groupId)
            continue;
        if (e.m_Seq == 0) {
            e.isAllMessagesReceived = true;
            MGR_LOG("%s() grp:%s isAllMessagesReceived = true", kFn, e.groupId.c_str());
        } else if (e.m_Seq != 1 && !e.isAllMessagesReceived) {
            EMTopicPtr t = m_engine->topicRef(info.groupId);
            if (t) {
                MGR_LOG("%s() getEarlierData grp:%s, seq:%d", kFn, info.groupId.c_str(), e.m_Seq);
                t->getEarlierData(e.m_Seq);
            } else {
                MGR_ERR("%s() get topic == NULL, groupId: %s", kFn, info.groupId.c_str());
            }
            MGR_LOG("%s() m_seq: %d, groupId: %s", kFn, e.m_Seq, info.groupId.c_str());
        }
        e.m_Seq = 0;
        MGR_LOG("%s() grp:%s", kFn, e.groupId.c_str());
    }
    for (IEMEventHandler *h : std::vector<IEMEventHandler *>(m_chatHandlers)) {
        if (h)
            h->onAllMessagesReceived(info);
    }
    bool matched = false;
    const std::string current = groupId();
    for (EMGrpLocalSeq &e : *m_grpLocalSeq) {
        if (e.groupId != current)
            continue;
        matched = true;
        MGR_LOG("%s() grp:%s m_pSeq:%d, wb MessagesReceived.", kFn, e.groupId.c_str(), e.m_Seq);
        if (e.isAllMessagesReceived) {
            for (IEMWBEventHandler *h : std::vector<IEMWBEventHandler *>(m_wbHandlers)) {
                if (!h)
                    continue;
                MGR_LOG("%s() grp:%s m_pSeq:%d, wb onAllMessagesReceived.", kFn, e.groupId.c_str(), e.m_Seq);
                h->onAllMessagesReceived(info);
            }
        }
    }
    if (matched)
        return;
    for (IEMWBEventHandler *h : std::vector<IEMWBEventHandler *>(m_wbHandlers)) {
        if (!h)
            continue;
        MGR_LOG("%s()public grp no msg = 0.", kFn);
        h->onAllMessagesReceived(info);
    }
}

void EMEngineManager::onMessageSendSucceed(EMMessageSendBlock &block)
{
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    flushReceived();
    MGR_LOG("%s(), seq: %d", "em::engine::EMEngineManager::onMessageSendSucceed", block.seq);
    m_store->im_update_send_msg_status(block.msgId, 0, block.seq, EM_SEND_ACKNOWLEDGED);
    block.num = m_store->im_request_msg_uuid(block.msgId.c_str());
    for (IEMEventHandler *h : std::vector<IEMEventHandler *>(m_chatHandlers))
        if (h)
            h->onMessageSendSucceed(block);
    for (IEMWBEventHandler *h : std::vector<IEMWBEventHandler *>(m_wbHandlers))
        if (h)
            h->onMessageSendSucceed(block);
}

void EMEngineManager::onEMError(EMError &error)
{
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    flushReceived();
    MGR_LOG("%s()", "em::engine::EMEngineManager::onEMError");
    if (error.type == 6)
        failPendingPrivate(error);
    if (error.type == 7 && error.num <= 0) {
        m_store->im_update_send_msg_status(error.msgId, 0, -1, EM_SEND_FAILED);
        // Every handler learns which stored message failed.
        error.num = m_store->im_request_msg_uuid(error.msgId.c_str());
    }
    if (error.code == 409)
        refreshConversationMemberList();
    for (IEMEventHandler *h : std::vector<IEMEventHandler *>(m_chatHandlers))
        if (h)
            h->onEMError(error);
    for (IEMWBEventHandler *h : std::vector<IEMWBEventHandler *>(m_wbHandlers))
        if (h)
            h->onEMError(error);
}

// A private conversation that cannot be joined fails the messages waiting
// for it, each reported as a failed send with its local number.
void EMEngineManager::failPendingPrivate(const EMError &subError)
{
    std::vector<EMMessageBody> failed;
    std::string conv;
    {
        std::lock_guard<std::mutex> p(m_pendingLock);
        auto join = m_privateJoins.find(subError.msgId);
        if (join == m_privateJoins.end())
            return;
        conv = join->second;
        auto it = m_pendingPrivate.find(join->second);
        if (it != m_pendingPrivate.end()) {
            failed.swap(it->second);
            m_pendingPrivate.erase(it);
        }
        m_privateJoins.erase(join);
    }
    // The next message to it tries the join again instead of waiting for
    // a topic that will never be attached.
    EMTopicPtr t = m_engine->topicRef(conv);
    if (t && !t->isAttached())
        m_engine->stopTrackingTopic(conv);
    for (EMMessageBody &b : failed) {
        m_store->im_update_send_msg_status(std::string(), b.num, 0, EM_SEND_FAILED);
        EMError e;
        e.type = 7;
        e.code = subError.code;
        e.num = b.num;
        e.msg = subError.msg;
        e.reason = subError.reason;
        for (IEMEventHandler *h : std::vector<IEMEventHandler *>(m_chatHandlers))
            if (h)
                h->onEMError(e);
    }
}

void EMEngineManager::onRegister(bool connected)
{
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    flushReceived();
    MGR_LOG("%s()", "em::engine::EMEngineManager::onRegister");
    for (IEMEventHandler *h : std::vector<IEMEventHandler *>(m_chatHandlers))
        if (h)
            h->onRegister(connected);
    for (IEMWBEventHandler *h : std::vector<IEMWBEventHandler *>(m_wbHandlers))
        if (h)
            h->onRegister(connected);
}

void EMEngineManager::onLoginSucceed()
{
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    flushReceived();
    MGR_LOG("%s()", "em::engine::EMEngineManager::onLoginSucceed");
    for (IEMEventHandler *h : std::vector<IEMEventHandler *>(m_chatHandlers))
        if (h)
            h->onLoginSucceed();
}

void EMEngineManager::onConversationMemberUpdateSuccessed()
{
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    flushReceived();
    MGR_LOG("%s()", "em::engine::EMEngineManager::onConversationMemberUpdateSuccessed");
    for (IEMEventHandler *h : std::vector<IEMEventHandler *>(m_chatHandlers))
        if (h)
            h->onConversationMemberUpdateSuccessed();
}

void EMEngineManager::onGroupMemberNameUpdated(EMGroupMemberInfo &member)
{
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    MGR_LOG("%s() name:%s", "em::engine::EMEngineManager::onGroupMemberNameUpdated", member.name.c_str());
    for (IEMEventHandler *h : std::vector<IEMEventHandler *>(m_chatHandlers))
        if (h)
            h->onGroupMemberNameUpdated(member);
}

void EMEngineManager::onGroupMemberInfo(EMGroupMemberInfo &member)
{
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    flushReceived();
    MGR_LOG("%s(), member name:%s", "em::engine::EMEngineManager::onGroupMemberInfo", member.name.c_str());
    for (IEMEventHandler *h : std::vector<IEMEventHandler *>(m_chatHandlers)) {
        if (!h)
            continue;
        member.groupId = m_store->im_get_grp();
        m_store->im_insert_member(member);
        h->onGroupMemberInfo(member);
    }
}

void EMEngineManager::onConversationSubsInfo(EMGroupMemberInfo &member)
{
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    flushReceived();
    MGR_LOG("%s() name: %s, membergrp: %s, m_groupId: %s", "em::engine::EMEngineManager::onConversationSubsInfo",
            member.name.c_str(), member.groupId.c_str(), groupId().c_str());
    if (member.groupId == groupId()) {
        member.groupId = m_store->im_get_grp();
        m_store->im_insert_member(member);
    }
}

void EMEngineManager::onConversationIndication(EMConversationInfo &info)
{
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    flushReceived();
    MGR_LOG("%s()", "em::engine::EMEngineManager::onConversationIndication");
    subscribeConversation(info.converSationId.c_str());
}

void EMEngineManager::onJoinConversationSucceed(EMConversationInfo &info)
{
    std::lock_guard<std::recursive_mutex> g(m_handlerLock);
    flushReceived();
    MGR_LOG("%s()", "em::engine::EMEngineManager::onJoinConversationSucceed");
    // Any conversation whose own messages wait for it goes out now.
    sendPrivateMessage();
    if (!contains(info.converSationId, "grp"))
        return;
    for (IEMEventHandler *h : std::vector<IEMEventHandler *>(m_chatHandlers))
        if (h)
            h->onJoinConversationSucceed(info);
}

} // namespace engine
} // namespace em
