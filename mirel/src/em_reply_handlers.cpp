/*
 * Turns the server's answers to requests into engine state changes and notifier events.
 * emSettleReply resolves or rejects a pending reply by its ctrl code; the handlers supply the two
 * outcomes, onSucess and onFailure. The successes chain the session together: an accepted hi sends
 * the login, an accepted login attaches to the me topic, and a confirmed subscription releases the
 * messages queued on its topic. Failures end in notifyFailure with an error type that tells the
 * request kinds apart, unless a login fallback takes over.
 */
#include "em_reply_handlers.h"

#include "em_events.h"
#include "em_notifier.h"
#include "em_storage.h"
#include "wsmessage.h"

namespace em {
namespace engine {

// Defines an onFailure that differs between classes only in the error type. LoginMsgHandler writes
// its own because it has state to clear and a fallback to ask first.
#define EM_FAILURE_TYPE(Class, type)                                                          \
    void Class::onFailure(const std::string &id, int code, const std::string &text,          \
                          const std::string &reason)                                          \
    {                                                                                         \
        notifyFailure(id, code, text, reason, type);                                          \
    }

// The fallback is borrowed: this class does not delete it, so it must outlive the handler. Null
// means that each refusal is reported.
LoginMsgHandler::LoginMsgHandler(EMReplyEngine *engine, EMSignInFallback *fallback)
    : EMServerMsgHandler(engine, "LoginMsgHandler"), m_fallback(fallback)
{
}

void LoginMsgHandler::onSucess(EMServerMessage &reply)
{
    static const char kFn[] = "em::engine::LoginMsgHandler::onSucess";
    const MsgServerCtrl &ctrl = reply.ctrl;
    m_engine->clearLoginInProgress();
    m_engine->setLoggedIn();
    std::string user = ctrl.getStringParam("user");
    // The engine may have no storage; the user id then lives in the engine alone.
    if (EMStorage *storage = m_engine->replyStorage())
        storage->setOwnUserId(user);
    m_engine->setUserId(user);
    logMessage("%s: userid %s", kFn, user.c_str());
    m_engine->setToken(ctrl.getStringParam("token"));
    // The token is a credential: only its presence goes to the log.
    logMessage("%s: token %s", kFn, ctrl.getStringParam("token").empty() ? "(none)" : "(set)");
    m_engine->postEvent(EM_MSG_NOTIFIER_USER_INFO, std::make_shared<EMEventUserInfo>(user));
    // Comes last, when the logged-in state, user id and token are already in place for the request
    // it leads to.
    m_engine->attachToMe();
}

void LoginMsgHandler::onFailure(const std::string &id, int code, const std::string &text,
                                const std::string &reason)
{
    // A later sign-in must be able to send a new login or acc request.
    m_engine->clearLoginInProgress();
    // Asked only after the in-progress mark is cleared, since the fallback may sign in another way
    // at once. Its true return ends the matter here without an error event.
    if (m_fallback && m_fallback->tokenSignInRefused(code))
        return;
    notifyFailure(id, code, text, reason, EM_ERROR_TYPE_LOGIN);
}

HiMsgHandler::HiMsgHandler(EMReplyEngine *engine) : EMServerMsgHandler(engine, "HiMsgHandler") {}

void HiMsgHandler::onSucess(EMServerMessage &reply)
{
    logMessage("%s: ver %s", "em::engine::HiMsgHandler::onSucess",
               reply.ctrl.getStringParam("ver").c_str());
    m_engine->sendLogin();
}

EM_FAILURE_TYPE(HiMsgHandler, EM_ERROR_TYPE_HI)

SubscribeMsgHandler::SubscribeMsgHandler(EMReplyEngine *engine, bool isNew)
    : EMServerMsgHandler(engine, "SubscribeMsgHandler"), isNew(isNew)
{
}

void SubscribeMsgHandler::onSucess(EMServerMessage &reply)
{
    static const char kFn[] = "em::engine::SubscribeMsgHandler::onSucess";
    const MsgServerCtrl &ctrl = reply.ctrl;
    logMessage("%s: topic %s", kFn, ctrl.topic.c_str());
    EMReplyTopic *topic = m_engine->replyTopic(ctrl.topic);
    // For a topic the engine does not know, the reply is only logged: no event is posted and
    // nothing is published.
    if (!topic) {
        logMessage("%s: failed to locate topic %s", kFn, ctrl.topic.c_str());
        return;
    }
    topic->setLastServerTime(ctrl.ts);
    // Type 1 is tested before isNew, so such a topic gets the ME event, without a payload,
    // whatever isNew says.
    if (topic->replyTopicType() == 1) {
        m_engine->postEvent(EM_MSG_NOTIFIER_ME_SUB_OK, nullptr);
    } else {
        m_engine->postEvent(isNew ? EM_MSG_NOTIFIER_NEW_TOPIC_SUB_OK : EM_MSG_NOTIFIER_TOPIC_SUB_OK,
                            std::make_shared<EMEventSubInfo>(ctrl.getId(), ctrl.topic));
    }
    // The topic is marked attached before its queue is released, so the waiting messages are
    // published on a topic that already counts as subscribed.
    topic->setAttached(true);
    topic->publishQueued();
}

EM_FAILURE_TYPE(SubscribeMsgHandler, EM_ERROR_TYPE_SUB)

PublishMsgHandler::PublishMsgHandler(EMReplyEngine *engine)
    : EMServerMsgHandler(engine, "PublishMsgHandler")
{
}

void PublishMsgHandler::onSucess(EMServerMessage &reply)
{
    int64_t seq = reply.ctrl.getIntParam("seq");
    // The event carries seq as an int, so the range is checked before the cast: 2147483647 passes,
    // while 0 and 2147483648 are logged and post no event.
    if (seq < 1 || seq > INT32_MAX) {
        logMessage("%s: failed to find seq in the ctrl msg", "em::engine::PublishMsgHandler::onSucess");
        return;
    }
    m_engine->postEvent(EM_MSG_NOTIFIER_TOPIC_PUB_OK,
                        std::make_shared<EMEventPubInfo>(reply.ctrl.getId(), static_cast<int>(seq)));
}

EM_FAILURE_TYPE(PublishMsgHandler, EM_ERROR_TYPE_PUB)

GetTopicSubsMsgHandler::GetTopicSubsMsgHandler(EMReplyEngine *engine)
    : EMServerMsgHandler(engine, "GetTopicSubsMsgHandler")
{
}

void GetTopicSubsMsgHandler::onSucess(EMServerMessage &)
{
    m_engine->postEvent(EM_MSG_NOTIFIER_GET_TOPIC_SUB_OK, nullptr);
}

EM_FAILURE_TYPE(GetTopicSubsMsgHandler, EM_ERROR_TYPE_GET)

SetFnMsgHandler::SetFnMsgHandler(EMReplyEngine *engine)
    : EMServerMsgHandler(engine, "SetFnMsgHandler")
{
}

void SetFnMsgHandler::onSucess(EMServerMessage &)
{
    m_engine->postEvent(EM_MSG_NOTIFIER_SET_FN_OK, nullptr);
    m_engine->noteFnToAllTopics();
}

EM_FAILURE_TYPE(SetFnMsgHandler, EM_ERROR_TYPE_SET)

DelTopicMsgHandler::DelTopicMsgHandler(EMReplyEngine *engine)
    : EMServerMsgHandler(engine, "DelTopicMsgHandler")
{
}

void DelTopicMsgHandler::onSucess(EMServerMessage &)
{
    m_engine->postEvent(EM_MSG_NOTIFIER_DEL_TOPIC_MSG_OK, nullptr);
}

EM_FAILURE_TYPE(DelTopicMsgHandler, EM_ERROR_TYPE_DEL)

void emSettleReply(EMPromisedReply &reply, EMServerMessage &message)
{
    const MsgServerCtrl &ctrl = message.ctrl;
    if (ctrl.isSuccess()) {
        reply.resolve(message);
        return;
    }
    // With text "not found" and an empty "what", the reason becomes "not found"; with "what" set
    // to "expired", the reason is "expired" and the text stays "not found".
    std::string reason = ctrl.getStringParam("what");
    if (reason.empty())
        reason = ctrl.text;
    reply.reject(ctrl.getId(), static_cast<int>(ctrl.code), ctrl.text, reason);
}

} // namespace engine
} // namespace em
