#include "enginemanager.h"

#include <jansson.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

#include "em_events.h"
#include "em_log.h"
#include "jsonscan.h"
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

// The most messages the server sends in answer to one query.
const size_t kPageLength = 48;

// Pages of history asked for in a row that the connection's loss cut off,
// after which the walk back stops for the session.
const int kPageTries = 3;

// A message text at least this large is stored on its own, held once.
const size_t kLargeMessage = 1024 * 1024;

bool isValidUtf8(const std::string &text)
{
    return jsonscan::validUtf8(text.data(), text.data() + text.size());
}

// The content text of a chat ("txt") or whiteboard ("wb") message. A text
// that is not valid UTF-8 cannot be a JSON string: it is reported as such
// instead of leaving "data" out of the object.
int buildContent(const char *type, const std::string &data, std::string &out, const std::string &clientId = std::string())
{
    if (!isValidUtf8(data))
        return kContentNotUtf8;
    json_t *o = json_object();
    if (!o)
        return kContentFailed;
    // Each set takes the value's reference, also when it fails.
    const bool built = json_object_set_new(o, "type", json_string(type)) == 0 &&
                       json_object_set_new(o, "data", json_stringn(data.data(), data.size())) == 0 &&
                       json_object_set_new(o, "data_version", json_integer(1)) == 0 &&
                       (clientId.empty() || json_object_set_new(o, "cmid", json_string(clientId.c_str())) == 0);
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

// The text and client id of a content as the store or the server has it:
// chat or whiteboard JSON, or the plain text of a received row.
void textOf(const std::string &content, std::string &text, std::string &clientId)
{
    bool hasData = false;
    if ((readContent(content, "txt", -1, text, hasData, &clientId) ||
         readContent(content, "wb", -1, text, hasData, &clientId)) &&
        hasData)
        return;
    text = content;
    clientId.clear();
}

// Moves a record whose text may be large: the text changes hands, the rest
// is copied (the exported record has no move of its own).
void moveBody(EMMessageBody &to, EMMessageBody &from)
{
    std::string text;
    text.swap(from.content);
    to = from;
    to.content.swap(text);
}

// Whether a stored row and a message from the server are one message: the
// same sender and client id, or without ids the same sender and text.
bool sameMessage(const EMMessageBody &row, const EMMessageBody &msg)
{
    if (row.from != msg.from)
        return false;
    std::string rowText, rowId, msgText, msgId;
    textOf(row.content, rowText, rowId);
    textOf(msg.content, msgText, msgId);
    if (!rowId.empty() && !msgId.empty())
        return rowId == msgId;
    return rowText == msgText;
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
    settleOpenChecks();
    m_store->im_sqlite_close();
    m_grpLocalSeq->clear();
    m_conversations.clear();
    {
        std::lock_guard<std::mutex> d(m_dataLock);
        m_appJoined.clear();
    }
    {
        std::lock_guard<std::mutex> sent(m_sentLock);
        m_sent.clear();
    }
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
    return sendMessageStored(category, conversationId, content, nullptr, nullptr);
}

std::string EMEngineManager::sendMessageStored(int category, const char *conversationId, const char *content,
                                               int *num, std::string *table)
{
    static const char kFn[] = "em::engine::EMEngineManager::sendMessage";
    if (num)
        *num = 0;
    if (table)
        table->clear();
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
        return sendTxtMsgTo(type, conversationId, content, num, table);
    if (category == 1)
        return sendWhiteBoardMsg(conversationId, content);
    return std::string();
}

std::string EMEngineManager::sendTxtMsg(int type, const char *conversationId, const char *text)
{
    return sendTxtMsgTo(type, conversationId, text, nullptr, nullptr);
}

std::string EMEngineManager::sendTxtMsgTo(int type, const char *conversationId, const char *text, int *storedNum,
                                          std::string *storedTable)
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
    // The client id goes with the message for good: a resend carries it
    // again, and a server or a receiver that has the message already knows
    // the second copy for the same message.
    std::string json;
    if (buildContent("txt", body.content, json, newClientId()) == kContentOk) {
        body.content = json;
        MGR_LOG("%s() buf: %s", kFn, emContentForLog(json).c_str());
        MGR_DEBUG("%s() buf: %s", kFn, EMRestApi::forLog(json).c_str());
    }
    const std::string table = chatTableFor(conv, type);

    if (type == 1 && !m_engine->topicRef(conv)) {
        m_engine->newTopic(conv);
        MGR_LOG("%s() subscribe conversation_Id: %s", kFn, conv.c_str());
        body.receiveName = me.name;
        // The number comes from the insert itself, never from a count taken before.
        int num = 0;
        m_store->im_insert_message_into(table, body, &num);
        body.num = num;
        if (storedNum)
            *storedNum = num;
        if (storedTable && num > 0)
            *storedTable = table;
        {
            // Every message waits for its own conversation's join; a second
            // one never replaces the first.
            std::lock_guard<std::mutex> p(m_pendingLock);
            m_pendingPrivate[conv].push_back(PendingMessage{body, table});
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
    remember(drawn, table, conv);
    m_store->im_insert_message_into(table, body, &num);
    body.num = num;
    if (storedNum)
        *storedNum = num;
    if (storedTable && num > 0)
        *storedTable = table;
    const std::string id = m_engine->sendMessageAs(drawn, conv, body.content);
    if (id.empty())
        reportSendFailed(table, num, "conversation not joined");
    return id;
}

int EMEngineManager::resendMessage(const char *tableName, int num)
{
    static const char kFn[] = "em::engine::EMEngineManager::resendMessage";
    const std::string table = str(tableName);
    EMMessageBody row;
    const bool found = m_store->rawRow(table, num, &row) == EM_SQLITE_OK;
    // Own rows carry the request id of their publication; received ones "0".
    const bool own = found && (row.status == EM_MSG_STATUS_SENDING || row.status == EM_MSG_STATUS_FAILED ||
                               (row.msgId != "0" && !row.msgId.empty()));
    if (!own || row.status != EM_MSG_STATUS_FAILED) {
        MGR_LOG("%s() %s num %d: no failed own message (status %d)", kFn, table.c_str(), num, found ? row.status : -1);
        if (!own)
            return 4;
        return row.status == EM_MSG_STATUS_SENDING ? 2 : 3;
    }
    const std::string conv = row.groupId;
    MGR_LOG("%s() %s num %d to %s", kFn, table.c_str(), num, conv.c_str());
    if (row.type == EM_MESSAGE_TYPE_PRIVATE && !m_engine->topicRef(conv)) {
        // As a first private message: out once its conversation is joined.
        if (!m_store->republishOwnRow(table, num, "0"))
            return 4;
        m_engine->newTopic(conv);
        row.num = num;
        {
            std::lock_guard<std::mutex> p(m_pendingLock);
            m_pendingPrivate[conv].push_back(PendingMessage{row, table});
        }
        if (EMTopicPtr t = m_engine->topicRef(conv)) {
            std::lock_guard<std::mutex> p(m_pendingLock);
            m_privateJoins[t->subscribe()] = conv;
        }
        return 0;
    }
    const std::string drawn = m_engine->nextMessageId();
    remember(drawn, table, conv, true);
    if (!m_store->republishOwnRow(table, num, drawn)) {
        takeSent(drawn, nullptr);
        // The server's copy may have settled the row since it was read:
        // that is "sent", never "failed".
        EMMessageBody now;
        if (m_store->rawRow(table, num, &now) != EM_SQLITE_OK)
            return 4;
        if (now.status == EM_MSG_STATUS_READ)
            return 3;
        return now.status == EM_MSG_STATUS_SENDING ? 2 : 4;
    }
    if (m_engine->sendMessageAs(drawn, conv, row.content).empty())
        reportSendFailed(table, num, "conversation not joined");
    return 0;
}

bool EMEngineManager::publishAgainAfterDrop(const std::string &requestId, const SentMessage &sent)
{
    static const char kFn[] = "em::engine::EMEngineManager::publishAgainAfterDrop";
    const int num = m_store->im_request_msg_uuid_in(sent.table, requestId);
    EMMessageBody row;
    if (num <= 0 || m_store->rawRow(sent.table, num, &row) != EM_SQLITE_OK || row.status != EM_MSG_STATUS_SENDING)
        return false;
    const std::string drawn = m_engine->nextMessageId();
    remember(drawn, sent.table, row.groupId, true);
    if (!m_store->repointSendingRow(sent.table, num, drawn)) {
        takeSent(drawn, nullptr);
        return false;
    }
    MGR_LOG("%s() %s num %d: the connection took it, out again with the rejoin", kFn, sent.table.c_str(), num);
    // The conversation is detached now: the topic keeps it until it is
    // attached again (the same client id, so the server keeps one copy).
    if (m_engine->sendMessageAs(drawn, row.groupId, row.content).empty()) {
        takeSent(drawn, nullptr);
        reportSendFailed(sent.table, num, "conversation not joined");
    }
    return true;
}

// A message that could not even be handed to the connection: its row is
// failed, and every chat listener hears of it as of any failed send, so the
// row shows the failure and its resend button instead of "sending".
void EMEngineManager::reportSendFailed(const std::string &table, int num, const char *reason)
{
    m_store->im_update_send_msg_status_in(table, std::string(), num, 0, EM_SEND_FAILED);
    if (num <= 0)
        return;
    EMError e;
    e.type = 7;
    e.code = 404;
    e.num = num;
    e.reason = reason;
    m_engine->postEvent(EM_MSG_NOTIFIER_ERROR_INFO, std::make_shared<EMEventErrorInfo>(e));
}

std::string EMEngineManager::newClientId()
{
    static std::mutex lock;
    static std::mt19937_64 rng([] {
        std::random_device rd;
        return (uint64_t(rd()) << 32) ^ rd() ^ uint64_t(std::time(nullptr));
    }());
    std::lock_guard<std::mutex> g(lock);
    char id[40];
    std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(rng()),
                  static_cast<unsigned long long>(rng()));
    return id;
}

std::string EMEngineManager::chatTableFor(const std::string &group, int type)
{
    if (type != EM_MESSAGE_TYPE_PRIVATE)
        return group;
    const std::string meeting = groupId();
    if (meeting.empty() || meeting == group)
        return group;
    return m_store->isMember(meeting, group) ? meeting : group;
}

bool EMEngineManager::inMeetingTable(const std::string &conversationId)
{
    const std::string meeting = groupId();
    if (meeting.empty())
        return false;
    const int type = emTopicTypeOf(conversationId) == TOPIC_P2P ? EM_MESSAGE_TYPE_PRIVATE : EM_MESSAGE_TYPE_GROUP;
    return chatTableFor(conversationId, type) == meeting;
}

std::vector<std::string> EMEngineManager::tablesOf(const std::string &group)
{
    std::vector<std::string> tables{group, "wb" + group};
    const std::string meeting = groupId();
    if (!meeting.empty() && meeting != group && emTopicTypeOf(group) == TOPIC_P2P)
        tables.push_back(meeting);
    return tables;
}

void EMEngineManager::remember(const std::string &requestId, const std::string &table, const std::string &group,
                               bool resent)
{
    std::lock_guard<std::mutex> g(m_sentLock);
    m_sent[requestId] = SentMessage{table, group, resent};
}

bool EMEngineManager::takeSent(const std::string &requestId, SentMessage *out)
{
    std::lock_guard<std::mutex> g(m_sentLock);
    auto it = m_sent.find(requestId);
    if (it == m_sent.end())
        return false;
    if (out)
        *out = it->second;
    m_sent.erase(it);
    return true;
}

void EMEngineManager::publishPending(std::vector<PendingMessage> &pending)
{
    for (PendingMessage &pm : pending) {
        EMMessageBody &p = pm.body;
        MGR_LOG("%s() content: %s, groupId: %s", "em::engine::EMEngineManager::sendPrivateMessage",
                emContentForLog(p.content).c_str(), p.groupId.c_str());
        MGR_DEBUG("%s() content: %s, groupId: %s", "em::engine::EMEngineManager::sendPrivateMessage",
                  EMRestApi::forLog(p.content).c_str(), p.groupId.c_str());
        const std::string drawn = m_engine->nextMessageId();
        remember(drawn, pm.table, p.groupId);
        m_store->im_update_send_msg_status_in(pm.table, drawn, p.num, 0, EM_SEND_PUBLISHED);
        p.msgId = m_engine->sendMessageAs(drawn, p.groupId, p.content);
        if (p.msgId.empty())
            reportSendFailed(pm.table, p.num, "conversation not joined");
    }
}

void EMEngineManager::sendPrivateMessage()
{
    // Publishes what waits for every conversation that is attached now.
    std::vector<PendingMessage> ready;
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
    bool first;
    {
        std::lock_guard<std::mutex> d(m_dataLock);
        m_groupId = id;
        first = m_appJoined.insert(id).second;
    }
    m_store->im_set_grp(id);
    if (first) {
        // Joining makes what was said before the join history: nothing of it
        // counts as unread, neither what is stored already nor what the
        // join's catch-up brings. A join again in the same session (after a
        // lost connection) catches up on what came meanwhile: that is unread.
        m_store->markRead(id);
        std::lock_guard<std::recursive_mutex> g(m_handlerLock);
        m_conversations[id].historyRead = true;
    }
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
    // events: a history batch is written in one transaction. The notifier
    // is done with the record: its text is taken over, not copied.
    m_received.emplace_back();
    moveBody(m_received.back(), msg);
}

void EMEngineManager::flushReceived()
{
    if (m_received.empty())
        return;
    std::deque<EMMessageBody> batch;
    batch.swap(m_received);
    // Nothing waits for the numbering to be known: a message is stored as
    // it comes, and a stored row that turns out to be of a numbering the
    // server gave up is retired when the evidence arrives (storeAtClash).
    storeAndDeliver(batch);
}

EMEngineManager::Conversation &EMEngineManager::conversation(const std::string &group)
{
    Conversation &c = m_conversations[group];
    if (!c.marked) {
        c.marked = true;
        c.earlier.clear();
        for (const std::string &t : tablesOf(group))
            c.earlier[t] = m_store->lastRowid(t);
    }
    return c;
}

// How a conversation's numbering is told. A seq is no evidence on its own
// (a server that numbers anew may well have more messages than were stored
// here, and answer newest first); a message at a seq that holds another
// message stored before this connection (another sender, text or client
// id) is, whenever it comes. Until then the numbering is taken to go on.
EMEngineManager::Numbering EMEngineManager::judgeAck(const std::string &group, Conversation &c,
                                                     const EMMessageSendBlock &block, const SentMessage &sent)
{
    if (block.seq <= 0)
        return kSameNumbering;
    EMMessageBody row;
    EMSqlite::RowPlace place;
    if (!m_store->rowAtSeq(group, block.seq, tablesOf(group), &row, &place))
        return kSameNumbering;
    auto mark = c.earlier.find(place.table);
    if (mark == c.earlier.end() || place.rowid > mark->second)
        return kSameNumbering;
    // The server gave the message a seq that one of ours has: ours only when
    // it is this very message (acknowledged again, or settled already).
    EMMessageBody own;
    const int num = m_store->im_request_msg_uuid_in(sent.table, block.msgId);
    if (num > 0 && m_store->rawRow(sent.table, num, &own) == EM_SQLITE_OK && sameMessage(row, own))
        return kSameNumbering;
    return kRenumbered;
}

void EMEngineManager::renumber(const std::string &group, const char *evidence, int seq)
{
    static const char kFn[] = "em::engine::EMEngineManager::renumber";
    Conversation &c = conversation(group);
    MGR_WARN("%s() %s: the server numbers the conversation anew (%s at seq %d)", kFn, group.c_str(), evidence, seq);
    m_store->retireNumbering(group, tablesOf(group), &c.earlier);
    // What is left numbered is the new numbering's.
    c.earlier.clear();
    // Nothing of the new numbering has been seen here, and its history
    // has yet to be walked back.
    if (c.seenUpTo != INT_MAX)
        c.seenUpTo = 0;
    for (EMGrpLocalSeq &e : *m_grpLocalSeq)
        if (e.groupId == group)
            e.isAllMessagesReceived = false;
    // Outside a catch-up (whose end walks back from its lowest seq) the new
    // numbering's earlier messages are asked for from here.
    if (!c.catchUp && seq > 1) {
        if (EMTopicPtr t = m_engine->topicRef(group)) {
            MGR_LOG("%s() getEarlierData grp:%s, seq:%d", kFn, group.c_str(), seq);
            c.catchUp = true;
            c.pageAsked = true;
            t->getEarlierData(seq);
        }
    }
}

int EMEngineManager::storeAtClash(const std::string &table, EMMessageBody &body, bool large, bool *copy)
{
    static const char kFn[] = "em::engine::EMEngineManager::onMessageReciveData";
    *copy = false;
    const std::string group = body.groupId;
    EMMessageBody row;
    EMSqlite::RowPlace place;
    if (m_store->rowAtSeq(group, body.seq, tablesOf(group), &row, &place)) {
        if (sameMessage(row, body)) {
            *copy = true;
            MGR_LOG("%s() second copy of a message dropped, seq %d", kFn, body.seq);
            return EM_SQLITE_DUPLICATE;
        }
        Conversation &c = conversation(group);
        auto mark = c.earlier.find(place.table);
        if (mark != c.earlier.end() && place.rowid <= mark->second) {
            renumber(group, "another message", body.seq);
            // A message the server had before and numbered anew is stored.
            if (m_store->retiredCopy(table, body.groupId, body.from, body.time, body.content)) {
                *copy = true;
                MGR_LOG("%s() message of an earlier numbering dropped, seq %d", kFn, body.seq);
                return EM_SQLITE_DUPLICATE;
            }
        } else {
            // Two messages under one seq of one numbering: neither is lost.
            MGR_WARN("%s() seq %d of %s holds another message already: kept without its seq", kFn, body.seq,
                     group.c_str());
            body.seq = 0;
        }
    } else if (m_store->retiredCopy(table, body.groupId, body.from, body.time, body.content)) {
        // The stored row it met was retired meanwhile (by an earlier message
        // of the same batch): it may be one of the retired messages.
        *copy = true;
        MGR_LOG("%s() message of an earlier numbering dropped, seq %d", kFn, body.seq);
        return EM_SQLITE_DUPLICATE;
    }
    const int r = large ? m_store->im_insert_large_into(table, body)
                        : m_store->im_insert_message_into(table, body, nullptr);
    if (r == EM_SQLITE_DUPLICATE) {
        *copy = true;
        MGR_LOG("%s() second copy of a message dropped, seq %d", kFn, body.seq);
    }
    return r;
}

// Checks still open when the connection goes or the session ends are
// closed; anything held goes on, so nothing is lost.
void EMEngineManager::settleOpenChecks()
{
    std::deque<EMMessageBody> ready;
    for (auto &c : m_conversations) {
        if (c.second.checking || !c.second.held.empty())
            resolveNumbering(c.first, false, ready);
        // A page of history asked for and cut off with the connection.
        if (c.second.pageAsked) {
            c.second.pageAsked = false;
            ++c.second.pageFailures;
        }
        // The next connection's first look at it marks what came before.
        c.second.marked = false;
    }
    storeAndDeliver(ready);
}

void EMEngineManager::resolveNumbering(const std::string &group, bool renumbered, std::deque<EMMessageBody> &ready)
{
    Conversation &c = m_conversations[group];
    c.checking = false;
    if (renumbered)
        renumber(group, "the subscription's answer", c.storedMax);
    std::deque<Held> held;
    held.swap(c.held);
    for (Held &h : held) {
        if (h.ack) {
            applyAck(h.block, h.sent);
        } else {
            ready.emplace_back();
            moveBody(ready.back(), h.msg);
        }
    }
}

void EMEngineManager::storeAndDeliver(std::deque<EMMessageBody> &ready)
{
    static const char kFn[] = "em::engine::EMEngineManager::onMessageReciveData";
    if (ready.empty())
        return;
    // The copy handed to the chat handlers is the same for each of them; it
    // is stored once, and every chat handler receives it when it was stored.
    const bool chat = !m_chatHandlers.empty();
    // The signed-in user's id, as getUserInfo gives it while signed in; read
    // from the engine directly so that a flush while the topics are being
    // dropped at sign-out still names the user.
    const std::string own = m_engine->getUserId();
    const std::string meeting = groupId();
    enum Kind { kNotSupported, kStore, kSettled, kDuplicate };
    struct Item {
        Kind kind = kNotSupported;
        bool whiteboard = true;  // may be a whiteboard message (not a chat text)
        bool large = false;      // stored on its own, its text held once
        bool unpack = false;     // its stored content is the JSON: the text is taken out after
        EMMessageBody copy;      // what the chat handlers get
        std::string stored;      // the content stored, when not the copy's
        std::string table;
        int result = EM_SQLITE_EMPTY;
        EMMessageSendBlock settled;  // an own message the server's copy settles
    };
    std::vector<Item> items(ready.size());
    // Rows to store, per table in the order they came.
    std::map<std::string, std::vector<size_t>> byTable;
    // Client ids stored by this batch (table, sender, id): a second copy in
    // the same batch is not in the store yet.
    std::set<std::string> batchIds;
    if (chat) {
        for (size_t i = 0; i < ready.size(); ++i) {
            Item &it = items[i];
            std::string data, clientId;
            bool hasData = false;
            const bool text = readContent(ready[i].content, "txt", 1, data, hasData, &clientId);
            // A chat text is nothing for the whiteboard: it is taken over,
            // not copied (it may be large).
            it.whiteboard = !text;
            EMMessageBody &c = it.copy;
            if (text)
                moveBody(c, ready[i]);
            else
                c = ready[i];
            c.externalInfo = getExternalInfo(c.from.c_str());
            EMGroupMemberInfo member;
            m_store->im_get_request_grp_member_name(meeting.c_str(), c.externalInfo.c_str(), &member);
            c.receiveId = own;
            c.name = member.name;
            if (!text)
                continue;
            it.table = chatTableFor(c.groupId, c.type);
            if (!clientId.empty()) {
                // A message that carries a client id is the one message of
                // that id: the server's copy of an own message settles it,
                // a second copy of one stored already is dropped.
                if (!batchIds.insert(it.table + '\n' + c.from + '\n' + clientId).second) {
                    it.kind = kDuplicate;
                    MGR_LOG("%s() second copy of a message dropped, seq %d", kFn, c.seq);
                    continue;
                }
                EMMessageBody row;
                if (m_store->findByClientId(it.table, c.from, clientId, &row)) {
                    if (row.status == EM_MSG_STATUS_SENDING || row.status == EM_MSG_STATUS_FAILED) {
                        m_store->settleOwnRow(it.table, row.num, c.seq);
                        it.kind = kSettled;
                        it.settled.msgId = row.msgId;
                        it.settled.num = row.num;
                        it.settled.seq = c.seq;
                        MGR_LOG("%s() own message num %d settled by the server's copy, seq %d", kFn, row.num, c.seq);
                    } else {
                        it.kind = kDuplicate;
                        MGR_LOG("%s() second copy of a message dropped, seq %d", kFn, c.seq);
                    }
                    continue;
                }
            }
            it.large = c.content.size() > kLargeMessage;
            // The row keeps the client id (the whole content); the handlers
            // get the text. A large one keeps only what is stored and takes
            // the text out of it again once it is written.
            if (hasData) {
                if (clientId.empty()) {
                    c.content.swap(data);
                } else if (!it.large) {
                    it.stored = c.content;
                    c.content.swap(data);
                } else {
                    it.unpack = true;
                }
                std::string().swap(data);
            }
            auto conv = m_conversations.find(c.groupId);
            const bool history = conv != m_conversations.end() && conv->second.catchUp &&
                                 c.seq <= conv->second.seenUpTo;
            // The user's own messages (from another session) are never unread.
            c.status = history || c.from == own ? EM_MSG_STATUS_READ : EM_MSG_STATUS_UNREAD;
            // What was stored before this connection is known before its
            // first row is written.
            conversation(c.groupId);
            it.kind = kStore;
            byTable[it.table].push_back(i);
        }
        for (auto &t : byTable) {
            std::vector<EMMessageBody> rows;
            std::vector<size_t> rowItems;
            rows.reserve(t.second.size());
            for (size_t i : t.second) {
                Item &it = items[i];
                const std::string &content = it.stored.empty() ? it.copy.content : it.stored;
                // Sent again by a server that numbered it anew: stored already.
                if (m_store->retiredCopy(t.first, it.copy.groupId, it.copy.from, it.copy.time, content)) {
                    it.kind = kDuplicate;
                    MGR_LOG("%s() message of an earlier numbering dropped, seq %d", kFn, it.copy.seq);
                    continue;
                }
                if (it.large) {
                    it.result = m_store->im_insert_large_into(t.first, it.copy);
                    if (it.result == EM_SQLITE_DUPLICATE && it.copy.seq > 0) {
                        bool copy = false;
                        it.result = storeAtClash(t.first, it.copy, true, &copy);
                    }
                    if (it.unpack) {
                        std::string data;
                        bool hasData = false;
                        if (readContent(it.copy.content, "txt", 1, data, hasData) && hasData)
                            it.copy.content.swap(data);
                    }
                    continue;
                }
                rows.push_back(it.copy);
                if (!it.stored.empty())
                    rows.back().content.swap(it.stored);
                rowItems.push_back(i);
            }
            std::vector<int> rs;
            if (rows.size() == 1)
                rs.assign(1, m_store->im_insert_message_into(t.first, rows[0], nullptr));
            else if (!rows.empty())
                m_store->im_insert_messages(t.first, rows, &rs);
            for (size_t k = 0; k < rowItems.size() && k < rs.size(); ++k) {
                Item &it = items[rowItems[k]];
                it.result = rs[k];
                if (it.result != EM_SQLITE_DUPLICATE || rows[k].seq <= 0)
                    continue;
                // A seq stored already: the same message, or evidence.
                bool copy = false;
                // A copy keeps its result (not stored, not delivered).
                it.result = storeAtClash(t.first, rows[k], false, &copy);
                it.copy.seq = rows[k].seq;
            }
        }
    }
    for (size_t i = 0; i < ready.size(); ++i) {
        Item &it = items[i];
        if (chat) {
            if (it.kind == kStore)
                MGR_LOG("%s(), ret = %d", kFn, it.result);
            std::vector<IEMEventHandler *> handlers;
            for (IEMEventHandler *h : m_chatHandlers)
                if (h)
                    handlers.push_back(h);
            for (size_t k = 0; k < handlers.size(); ++k) {
                IEMEventHandler *h = handlers[k];
                if (it.kind == kSettled) {
                    EMMessageSendBlock b = it.settled;
                    h->onMessageSendSucceed(b);
                    continue;
                }
                if (it.kind == kDuplicate)
                    continue;
                // Each handler gets its own record (it may change it); the
                // last one gets the record itself.
                EMMessageBody spare;
                const bool last = k + 1 == handlers.size();
                if (!last)
                    spare = it.copy;
                EMMessageBody &c = last ? it.copy : spare;
                // A message is either shown or reported as one this
                // program cannot show, never both.
                if (it.kind == kNotSupported)
                    h->onMessageNotSupported(c);
                else if (it.result == EM_SQLITE_OK)
                    h->onMessageReciveData(c);
            }
            // Done with it: a large text goes now, not with the batch.
            if (it.large)
                EMMessageBody().content.swap(it.copy.content);
        }
        if (!chat || it.whiteboard)
            deliverWhiteboard(ready[i], own);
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
    conversation(c.groupId);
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
    auto conv = m_conversations.find(info.groupId);
    if (conv != m_conversations.end()) {
        if (conv->second.checking) {
            // An answer that brought nothing newer (or nothing at all) is no
            // evidence: the numbering goes on until a message says otherwise.
            std::deque<EMMessageBody> ready;
            resolveNumbering(info.groupId, false, ready);
            storeAndDeliver(ready);
        }
        conv->second.catchUp = false;
        // A page asked for came: the history can be fetched.
        if (conv->second.pageAsked) {
            conv->second.pageAsked = false;
            conv->second.pageFailures = 0;
        }
    }
    MGR_LOG("%s() grp:%s", kFn, info.groupId.c_str());
    for (EMGrpLocalSeq &e : *m_grpLocalSeq) {
        if (e.groupId != info.groupId)
            continue;
        if (e.m_Seq == 0) {
            e.isAllMessagesReceived = true;
            MGR_LOG("%s() grp:%s isAllMessagesReceived = true", kFn, e.groupId.c_str());
        } else if (e.m_Seq != 1 && !e.isAllMessagesReceived && m_conversations[info.groupId].pageFailures >= kPageTries) {
            // Asked for again and again, and the connection went each time
            // before the page came: what came so far is what is shown, and
            // the walk back is not asked for again with every rejoin.
            MGR_WARN("%s() grp:%s: history before seq %d could not be fetched (%d tries), not asked for again", kFn,
                     info.groupId.c_str(), e.m_Seq, m_conversations[info.groupId].pageFailures);
        } else if (e.m_Seq != 1 && !e.isAllMessagesReceived) {
            EMTopicPtr t = m_engine->topicRef(info.groupId);
            if (t) {
                m_conversations[info.groupId].pageAsked = true;
                MGR_LOG("%s() getEarlierData grp:%s, seq:%d", kFn, info.groupId.c_str(), e.m_Seq);
                // A page of history is caught up like the subscription's answer.
                m_conversations[info.groupId].catchUp = true;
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
    SentMessage sent;
    if (!takeSent(block.msgId, &sent))
        sent.table = m_store->im_get_grp();
    if (!sent.group.empty()) {
        // The seq the server gave it tells the numbering too.
        Conversation &c = conversation(sent.group);
        if (judgeAck(sent.group, c, block, sent) == kRenumbered)
            renumber(sent.group, "an own message", block.seq);
    }
    applyAck(block, sent);
}

void EMEngineManager::applyAck(EMMessageSendBlock &block, const SentMessage &sent)
{
    m_store->im_update_send_msg_status_in(sent.table, block.msgId, 0, block.seq, EM_SEND_ACKNOWLEDGED);
    block.num = m_store->im_request_msg_uuid_in(sent.table, block.msgId);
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
        SentMessage sent;
        if (!takeSent(error.msgId, &sent))
            sent.table = m_store->im_get_grp();
        // A message the user sent again is not failed by a lost connection:
        // the rejoin takes it (or the server's copy settles it).
        if (sent.resent && error.code == 503 && error.reason == "disconnected" &&
            publishAgainAfterDrop(error.msgId, sent))
            return;
        // Every handler learns which stored message failed; a row that is
        // no longer being sent (the server's copy settled it meanwhile)
        // did not fail, and no row is named.
        error.num = m_store->failSendingRow(sent.table, error.msgId)
                        ? m_store->im_request_msg_uuid_in(sent.table, error.msgId)
                        : 0;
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
    std::vector<PendingMessage> failed;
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
    for (PendingMessage &pm : failed) {
        const EMMessageBody &b = pm.body;
        m_store->im_update_send_msg_status_in(pm.table, std::string(), b.num, 0, EM_SEND_FAILED);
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
    if (!connected)
        settleOpenChecks();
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
    {
        // The subscription's answer is the server's newest messages: they
        // tell whether it still numbers the conversation as stored here, and
        // they are caught up on (read, on the application's first join).
        Conversation &c = conversation(info.converSationId);
        c.checking = true;
        c.storedMax = m_store->maxSeq(info.converSationId, tablesOf(info.converSationId));
        c.catchUp = true;
        c.seenUpTo = c.historyRead ? INT_MAX : c.storedMax;
        c.historyRead = false;
    }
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
