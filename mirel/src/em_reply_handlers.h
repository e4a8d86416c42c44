// The reply handler of each request kind.
#pragma once

#include "em_futures.h"

namespace em {
namespace engine {

// EMError types of failed websocket requests.
enum EMReplyErrorType {
    EM_ERROR_TYPE_LOGIN = 4,
    EM_ERROR_TYPE_HI = 5,
    EM_ERROR_TYPE_SUB = 6,
    EM_ERROR_TYPE_PUB = 7,
    EM_ERROR_TYPE_CONNECTION_LOST = 8,
    EM_ERROR_TYPE_GET = 9,
    EM_ERROR_TYPE_SET = 10,
    EM_ERROR_TYPE_DEL = 11,
    // The message store cannot keep the history (code: EMStoreProblem).
    EM_ERROR_TYPE_STORE = 12,
};

// What the engine does when the server refuses a token sign-in.
class EMSignInFallback {
public:
    virtual ~EMSignInFallback() = default;
    // True when the engine signs in another way instead; the refusal is then
    // not reported.
    virtual bool tokenSignInRefused(int code) = 0;
};

// login and acc. A handler of a token login is given the fallback.
class LoginMsgHandler : public EMServerMsgHandler {
public:
    explicit LoginMsgHandler(EMReplyEngine *engine, EMSignInFallback *fallback = nullptr);
    void onSucess(EMServerMessage &reply) override;
    void onFailure(const std::string &id, int code, const std::string &text,
                   const std::string &reason) override;

private:
    EMSignInFallback *m_fallback;
};

class HiMsgHandler : public EMServerMsgHandler {
public:
    explicit HiMsgHandler(EMReplyEngine *engine);
    void onSucess(EMServerMessage &reply) override;
    void onFailure(const std::string &id, int code, const std::string &text,
                   const std::string &reason) override;
};

class SubscribeMsgHandler : public EMServerMsgHandler {
public:
    // isNew: the subscribed topic name is "new".
    SubscribeMsgHandler(EMReplyEngine *engine, bool isNew);
    void onSucess(EMServerMessage &reply) override;
    void onFailure(const std::string &id, int code, const std::string &text,
                   const std::string &reason) override;
    bool isNew;
};

class PublishMsgHandler : public EMServerMsgHandler {
public:
    explicit PublishMsgHandler(EMReplyEngine *engine);
    void onSucess(EMServerMessage &reply) override;
    void onFailure(const std::string &id, int code, const std::string &text,
                   const std::string &reason) override;
};

class GetTopicSubsMsgHandler : public EMServerMsgHandler {
public:
    explicit GetTopicSubsMsgHandler(EMReplyEngine *engine);
    void onSucess(EMServerMessage &reply) override;
    void onFailure(const std::string &id, int code, const std::string &text,
                   const std::string &reason) override;
};

class SetFnMsgHandler : public EMServerMsgHandler {
public:
    explicit SetFnMsgHandler(EMReplyEngine *engine);
    void onSucess(EMServerMessage &reply) override;
    void onFailure(const std::string &id, int code, const std::string &text,
                   const std::string &reason) override;
};

class DelTopicMsgHandler : public EMServerMsgHandler {
public:
    explicit DelTopicMsgHandler(EMReplyEngine *engine);
    void onSucess(EMServerMessage &reply) override;
    void onFailure(const std::string &id, int code, const std::string &text,
                   const std::string &reason) override;
};

// Resolves or rejects a taken entry by the ctrl code, as the engine does for
// every ctrl that matches a pending request: 200..399 resolve, else reject
// with the ctrl's id, code and text and, as reason, params "what" (the ctrl
// text when that is empty).
void emSettleReply(EMPromisedReply &reply, EMServerMessage &message);

} // namespace engine
} // namespace em
