// The protocol requests of the engine and the conversation operations built
// from them.
#include <cstdio>

#include "em_events.h"
#include "em_log.h"
#include "em_reply_handlers.h"
#include "em_utils.h"
#include "protoengine.h"
#include "wsprotocol.h"

namespace em {
namespace engine {

// Ids come from one atomic counter, so threads asking at the same time draw different ids without
// a lock. The counter starts at 0 and is raised before it is read, which makes the first id "1".
std::string EMEngine::nextMessageId()
{
    const uint64_t value = ++m_messageCounter;
    char buf[128];
    // Only the low 32 bits are printed, as a signed number: count 2147483647 is followed by
    // "-2147483648", and the ids repeat after 4294967296 draws.
    std::snprintf(buf, sizeof(buf), "%d", static_cast<int32_t>(static_cast<uint32_t>(value)));
    return buf;
}

// The pending reply is in the table before the frame can reach the server,
// so a reply can never arrive ahead of its entry, whatever thread asked.
void EMEngine::sendRequest(EMWebsocketMsgPtr msg, std::unique_ptr<EMServerMsgHandler> handler)
{
    const std::string id = msg->getId();
    // The id is both the key of the table entry and part of the promised reply, which ties a later
    // answer to its handler. A null handler leaves no entry behind.
    if (handler)
        m_futures.put(id, std::unique_ptr<EMPromisedReply>(new EMPromisedReply(id, std::move(handler))));
    EMTransportPort::send(std::move(msg));
}

// Returns 0 once the frame is handed to the transport; the server's answer arrives later, at
// HiMsgHandler.
int EMEngine::sendHi()
{
    auto hi = std::make_shared<MsgClientHi>();
    hi->setId(nextMessageId());
    hi->ver = "0.15.14";
    hi->ua = "Mac OS";
    hi->dev = "dev";
    hi->lang = "Chinese";
    sendRequest(hi, std::unique_ptr<EMServerMsgHandler>(new HiMsgHandler(this)));
    return 0;
}

// Signs in by the stored scheme: "anonymous" goes through sendAccount, "basic" sends user and
// password, and any other value sends the stored token.
void EMEngine::sendLogin()
{
    // The exchange sets the flag and reads its old value in one step, so of two threads calling
    // together only one goes on. Nothing here resets the flag; while it stays set, further calls
    // end here.
    if (m_loginInProgress.exchange(true)) {
        logMessage("%s: login is already in progresss...", "em::engine::EMEngine::sendLogin");
        return;
    }
    std::string scheme, secret;
    {
        // The sign-in data is copied out and the lock released before anything is sent.
        // sendAccount takes m_dataLock again, and a std::mutex is not recursive, so calling it
        // from inside this block would deadlock.
        std::lock_guard<std::mutex> g(m_dataLock);
        scheme = m_scheme;
        if (scheme == "anonymous") {
            m_token.clear();
        } else if (scheme == "basic") {
            m_token.clear();
            // The secret is the Base64 form of user and password joined by a colon: user "ann"
            // with password "pw" encodes the text "ann:pw".
            secret = EMUtils::base64Encode(m_user + ":" + m_password);
        } else {
            secret = m_token;
        }
    }
    if (scheme == "anonymous") {
        sendAccount();
        return;
    }
    auto login = std::make_shared<MsgClientLogin>();
    login->setId(nextMessageId());
    login->scheme = scheme;
    login->secret = secret;
    // Only a token sign-in hands the engine to the handler as its EMSignInFallback; with other
    // schemes the handler gets null there.
    const bool byToken = scheme == "token";
    sendRequest(login, std::unique_ptr<EMServerMsgHandler>(new LoginMsgHandler(this, byToken ? this : nullptr)));
}

// Takes the place of the login frame for the anonymous scheme, and its answer goes to the same
// kind of handler. It does not check m_loginInProgress itself; sendLogin does that before calling
// it.
int EMEngine::sendAccount()
{
    auto acc = std::make_shared<MsgClientAcc>();
    acc->setId(nextMessageId());
    acc->scheme = "anonymous";
    acc->user = "new";
    acc->login = true;
    {
        std::lock_guard<std::mutex> g(m_dataLock);
        acc->fn = m_displayName;
        acc->photoData = m_externalInfo;
        acc->userType = m_userType;
        // The group id travels in the comment, and only for user types 1 and 2. With type 0 the
        // comment is empty even if a group id is stored.
        acc->comment = (m_userType == 1 || m_userType == 2) ? m_groupId : std::string();
    }
    sendRequest(acc, std::unique_ptr<EMServerMsgHandler>(new LoginMsgHandler(this)));
    return 0;
}

std::string EMEngine::subscribe(const std::string &topic, const GetQuery &query)
{
    auto sub = std::make_shared<MsgClientSub>();
    const std::string id = nextMessageId();
    sub->setId(id);
    sub->topic = topic;
    sub->get = query;
    sub->getPresent = true;
    logMessage("%s: %s %s", "em::engine::EMEngine::subscribe", topic.c_str(), id.c_str());
    // The handler is told whether the request named the literal topic "new", since the comparison
    // can no longer be made from the returned id.
    sendRequest(sub, std::unique_ptr<EMServerMsgHandler>(new SubscribeMsgHandler(this, topic == "new")));
    return id;
}

std::string EMEngine::get(const std::string &topic, const GetQuery &query)
{
    logMessage("%s %s", "em::engine::EMEngine::get", topic.c_str());
    auto get = std::make_shared<MsgClientGet>();
    const std::string id = nextMessageId();
    get->setId(id);
    get->topic = topic;
    get->query = query;
    // subIms is filled in only when the query asks for subscriptions. A topic that is not in the
    // table gives an empty time.
    if (query.subFlag) {
        EMTopicPtr t = topicRef(topic);
        get->subIms = t ? t->updateTime() : std::string();
    }
    sendRequest(get, std::unique_ptr<EMServerMsgHandler>(new GetTopicSubsMsgHandler(this)));
    return id;
}

std::string EMEngine::publish(const std::string &topic, const std::string &content)
{
    const std::string id = nextMessageId();
    publishWithId(id, topic, content);
    return id;
}

// Does not look the topic up, so it sends for an untracked name too; sendMessageAs is the road
// that checks the table first.
void EMEngine::publishWithId(const std::string &id, const std::string &topic, const std::string &content)
{
    // A chat or whiteboard text is private: its size at message level, the
    // text itself only at debug level.
    logMessage("%s: %s %s", "em::engine::EMEngine::publish", topic.c_str(), emContentForLog(content).c_str());
    logDebug("%s: %s %s", "em::engine::EMEngine::publish", topic.c_str(), EMRestApi::forLog(content).c_str());
    auto pub = std::make_shared<MsgClientPub>(id);
    pub->topic = topic;
    pub->content = content;
    pub->noecho = true;
    sendRequest(pub, std::unique_ptr<EMServerMsgHandler>(new PublishMsgHandler(this)));
}

// The upper bound comes before the lower one: arguments 9, 5 set delseqHi to 9 and delseqLow to 5.
// The result 0 means handed over, not deleted, and the id is only logged.
int EMEngine::delMessage(const std::string &topic, int hi, int low)
{
    auto del = std::make_shared<MsgClientDel>();
    const std::string id = nextMessageId();
    del->setId(id);
    del->topic = topic;
    del->what = "msg";
    del->hard = true;
    del->delseqHi = hi;
    del->delseqLow = low;
    logMessage("%s: id: %s", "em::engine::EMEngine::delMessage", id.c_str());
    sendRequest(del, std::unique_ptr<EMServerMsgHandler>(new DelTopicMsgHandler(this)));
    return 0;
}

std::string EMEngine::changeUserFnName(const std::string &name)
{
    auto set = std::make_shared<MsgClientSet>();
    const std::string id = nextMessageId();
    set->setId(id);
    set->topic = "me";
    {
        std::lock_guard<std::mutex> g(m_dataLock);
        // The new name is stored before the server has answered, so a later sendAccount already
        // uses it. The stored photo data goes along with the name in the same request.
        m_displayName = name;
        set->fn = name;
        set->photoData = m_externalInfo;
    }
    logMessage("%s: id: %s", "em::engine::EMEngine::changeUserFnName", id.c_str());
    sendRequest(set, std::unique_ptr<EMServerMsgHandler>(new SetFnMsgHandler(this)));
    return id;
}

// Goes straight to the transport and not through sendRequest, so no pending reply is kept and the
// caller learns nothing of the outcome.
void EMEngine::note(const std::string &topic, const std::string &what, int seq)
{
    auto note = std::make_shared<MsgClientNote>(nextMessageId());
    note->topic = topic;
    note->what = what;
    note->seq = seq;
    EMTransportPort::send(note);
}

void EMEngine::noteRecv(const std::string &topic, int seq)
{
    note(topic, "recv", seq);
}

void EMEngine::noteRead(const std::string &topic, int seq)
{
    note(topic, "read", seq);
}

void EMEngine::noteFn(const std::string &topic)
{
    logMessage("%s: %s", "em::engine::EMEngine::noteFn", topic.c_str());
    note(topic, "fn", 1);
}

void EMEngine::noteFnToAllTopics()
{
    logMessage("%s", "em::engine::EMEngine::noteFnToAllTopics");
    // getTopics gives a snapshot that ends with the first loop; these pointers keep the noted
    // topics alive for the second. In two passes, every note is handed over before the first
    // getSubscription call.
    std::vector<EMTopicPtr> noted;
    for (auto &t : getTopics()) {
        if (t.first == "me")
            continue;
        noteFn(t.first);
        noted.push_back(t.second);
    }
    for (auto &t : noted)
        t->getSubscription();
}

std::string EMEngine::sendMessage(const std::string &topic, const std::string &content)
{
    // The empty id stands for no id drawn beforehand.
    return sendMessageAs(std::string(), topic, content);
}

std::string EMEngine::sendMessageAs(const std::string &id, const std::string &topic, const std::string &content)
{
    EMTopicPtr t = topicRef(topic);
    if (!t) {
        // The text is private: its size only.
        logMessage("%s: failed to found topic %s, hence failed to send %s", "em::engine::EMEngine::sendMessage",
                   topic.c_str(), emContentForLog(content).c_str());
        return std::string();
    }
    // A known topic does the publishing itself, and its result is passed on unchanged.
    return t->publishAs(id, content);
}

} // namespace engine
} // namespace em
