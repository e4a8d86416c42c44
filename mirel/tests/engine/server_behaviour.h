// The engine against a development server told to behave in one way or
// another: the fixture the server behaviour tests share.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "wstransport.h"

namespace vymtest {

using em::engine::EMMessageBody;
using em::engine::EMWebsocketClient;

inline std::vector<std::string> words(const std::string &line)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        size_t j = line.find(' ', i);
        if (j == std::string::npos)
            j = line.size();
        if (j > i)
            out.push_back(line.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

class ServerBehaviour : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        EMWebsocketClient::instance().setConnectSpacing(100);
        // Every sign-in (also after a lost connection) joins the meeting again,
        // as the program does.
        rec.onLogin = [this] {
            if (!meeting.empty())
                engine->joinNewConversation(meeting.c_str());
        };
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        EMWebsocketClient::instance().setConnectSpacing(EMWebsocketClient::kConnectSpacingMs);
    }

    void joinMeeting(const std::string &group)
    {
        meeting = group;
        signInAnonymous();
        ASSERT_TRUE(rec.waitFor([&] { return !rec.batches.empty(); })) << "no catch-up of " << group;
    }

    // How many messages the server keeps for a conversation.
    int onServer(const std::string &group)
    {
        const auto w = words(server.cmd("stored " + group));
        return w.size() >= 2 ? atoi(w[1].c_str()) : -1;
    }

    // The conversation as the chat pages through it (oldest first).
    std::vector<std::string> page(const std::string &group)
    {
        std::vector<EMMessageBody> out;
        engine->getConversationMessage(group.c_str(), 0, 0, out);
        std::vector<std::string> texts;
        for (auto &b : out)
            texts.push_back(b.content);
        return texts;
    }

    // Batch ends of a conversation so far (called under the recorder's lock).
    size_t batchesOf(const std::string &group)
    {
        size_t n = 0;
        for (auto &b : rec.batches)
            n += b.groupId == group;
        return n;
    }

    // Waits for the connection to go and come back with the meeting joined again.
    void waitForRejoin(size_t joinsBefore)
    {
        ASSERT_TRUE(rec.waitFor([&] { return rec.joins.size() > joinsBefore; }, 60000)) << "no join again";
    }

    std::string meeting;
};


} // namespace vymtest
