// A messaging engine that records what the whiteboard publishes and hands
// back a scripted stored history, for tests that need no server.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "mirel/em_engine.h"

namespace wbtest {

using namespace em::engine;

// One sendMessage call as the tests see it; msgId is empty when the send was made to fail.
struct Sent {
    int category;
    std::string conversation;
    std::string content;
    std::string msgId;
};

// Handler registration, sending and the stored history are recorded or scripted, and the rest
// mainly satisfies the interface. One mutex guards the recorded data, because the whiteboard
// engine's timer thread sends messages as well as the test's own thread.
class FakeEngine : public IEMEngine {
public:
    int initialize(const char *, const char *) override { return 0; }
    int release() override { return 0; }
    int setRootCA(const char *) override { return 0; }
    void setLog(_EM_LOG_LEVEL, const char *, const char *, unsigned int) override {}
    void setConsoleLog(_EM_LOG_LEVEL) override {}
    void enableLog(bool) override {}
    std::string compressLog() override { return std::string(); }
    int enableSecure(bool) override { return 0; }
    int registerEventHandler(IEMEventHandler *) override { return 0; }
    int unregisterEventHandler(IEMEventHandler *) override { return 0; }
    int registerWBEventHandler(IEMWBEventHandler *h) override
    {
        std::lock_guard<std::mutex> g(lock);
        wbHandlers.push_back(h);
        return 0;
    }
    // A null handler removes every registration; otherwise each entry equal to h goes, so one
    // registered twice is removed in full. Erasing yields the next iterator, which is why the loop
    // header does not advance it.
    int unregisterWBEventHandler(IEMWBEventHandler *h) override
    {
        std::lock_guard<std::mutex> g(lock);
        for (auto it = wbHandlers.begin(); it != wbHandlers.end();)
            it = (*it == h || !h) ? wbHandlers.erase(it) : it + 1;
        return 0;
    }
    int login(const char *, int, const char *, const char *, const char *) override { return 0; }
    int anonymousLogin(const char *, int, const char *, const char *) override { return 0; }
    int anonymousLoginWithGroupID(const char *, int, const char *, const char *, _LOGIN_USER_TYPE,
                                  const char *) override
    {
        return 0;
    }
    void logout() override {}
    int connect(const char *, const char *, int) override { return 0; }
    void reconnect() override {}
    EMUserInfo getUserInfo() override
    {
        EMUserInfo u;
        // Messages whose sender has this id count as the user's own; the tests use "usrOther" for
        // another site.
        u.emuserId = "usrMe";
        return u;
    }
    EMConversationInfo getGroupInfo(const char *) override { return EMConversationInfo(); }
    EMAllGroupInfo getAllGroupInfo() override { return EMAllGroupInfo(); }
    // A successful send gets the next number as its id: "1", "2" and so on. A failed one gets an
    // empty id and uses up no number, yet it is still recorded, so tests can count attempts too.
    std::string sendMessage(_EM_MESSAGE_CATEGORY category, const char *conversationId, const char *content) override
    {
        std::string id;
        {
            std::lock_guard<std::mutex> g(lock);
            if (!failSend)
                id = std::to_string(++counter);
            sent.push_back(Sent{category, conversationId ? conversationId : "", content ? content : "", id});
        }
        // Runs after the lock is released, since the hook may lead back into methods that take
        // this non-recursive mutex. It also runs before the id is returned, which lets a test
        // deliver an acknowledgement or an error while the caller does not yet know the id.
        if (afterSend && !id.empty())
            afterSend(id);
        return id;
    }
    void changeUserDisplayName(const char *) override {}
    std::string getConversationMemberName(const char *, const char *) override { return std::string(); }
    void joinNewConversation(const char *) override {}
    int setPageLength(int) override { return 0; }
    int getConversationMessage(const char *, int, int, std::vector<EMMessageBody> &) override { return 0; }
    int getWbConversationMessage(const char *groupId, int, int, std::vector<EMMessageBody> &out) override
    {
        std::lock_guard<std::mutex> g(lock);
        historyAskedFor = groupId ? groupId : "";
        // On a scripted failure out stays as the caller passed it. The group and paging arguments
        // filter nothing; the whole stored list is handed over.
        if (historyResult == 0)
            out = stored;
        return historyResult;
    }
    int getWinConversationMessage(const char *, int, int, std::vector<EMMessageBody> **) override { return 0; }
    void destroyVectorEMMessageBody(std::vector<EMMessageBody> *list) override { delete list; }
    int getOneConversationMessage(const char *, int, EMMessageBody &) override { return 0; }
    int getConversationLastMessage(const char *, EMMessageBody &) override { return 0; }
    int deleteConversation(const char *) override { return 0; }
    int getConversationUnreadMessageCount(const char *) override { return 0; }
    int getConversationMessageCount(const char *) override { return 0; }
    int getConversationMemberCount(const char *) override { return 0; }
    int refreshConversationMemberList() override { return 0; }
    int getConversationMemberList(const char *, std::vector<EMGroupMemberInfo> &) override { return 0; }
    int getConversationMemberListIncludeMe(const char *, bool, std::vector<EMGroupMemberInfo> &) override
    {
        return 0;
    }

    // A copy, so that a test can go through it while the timer thread may still add to sent.
    std::vector<Sent> sentCopy()
    {
        std::lock_guard<std::mutex> g(lock);
        return sent;
    }
    // The newest registration, or null when there is none.
    IEMWBEventHandler *handler()
    {
        std::lock_guard<std::mutex> g(lock);
        return wbHandlers.empty() ? nullptr : wbHandlers.back();
    }

    std::mutex lock;
    std::vector<IEMWBEventHandler *> wbHandlers;
    std::vector<Sent> sent;
    int counter = 0;
    bool failSend = false;
    std::function<void(const std::string &)> afterSend;
    std::vector<EMMessageBody> stored;
    int historyResult = 0;
    std::string historyAskedFor;
};

} // namespace wbtest
