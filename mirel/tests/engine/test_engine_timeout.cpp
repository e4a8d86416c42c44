// A request the server never answers ends in exactly one timeout error after
// the table's 30 seconds. Runs once, with the real limit.
#include "engine_fixture.h"

#include "em_os.h"

using namespace em::engine;
using vymtest::EngineTest;

TEST_F(EngineTest, UnansweredJoinTimesOutOnceAfterThirtySeconds)
{
    signInAnonymous();
    // The "me" subscription is answered first.
    ASSERT_EQ(server.cmd("wait sub 1 10000").rfind("ok", 0), 0u);
    ASSERT_EQ(server.cmd("fault sub noreply"), "ok");
    const uint64_t sent = emNowMs();
    engine->joinNewConversation("grpSilent");
    ASSERT_TRUE(rec.waitFor([&] { return !rec.errors.empty(); }, 60000));
    const uint64_t took = emNowMs() - sent;
    auto err = rec.locked([&] { return rec.errors[0]; });
    EXPECT_EQ(err.type, 6);
    EXPECT_EQ(err.code, 504);
    EXPECT_EQ(err.reason, "timeout");
    EXPECT_EQ(err.msg, "");
    EXPECT_GE(took, 29000u);
    // The next request of the same engine is answered normally, and nothing
    // else timed out.
    ASSERT_EQ(server.cmd("fault sub none"), "ok");
    const size_t joins = rec.locked([&] { return rec.joins.size(); });
    engine->joinNewConversation("grpSilent");
    ASSERT_TRUE(rec.waitFor([&] { return rec.joins.size() > joins; }));
    rec.locked([&] {
        EXPECT_EQ(rec.errors.size(), 1u);
        if (rec.errors.size() != 1)
            for (auto &e : rec.errors)
                ADD_FAILURE() << "error type " << e.type << " code " << e.code << " id " << e.msgId << " reason "
                              << e.reason;
        return 0;
    });
}
