// A request the server never answers ends in one time-out error after 30 s.
#include <gtest/gtest.h>

#include "engine_fixture.h"

using namespace em::engine;
using vymtest::EngineTest;

namespace {

TEST_F(EngineTest, UnansweredPublishTimesOutOnce)
{
    ASSERT_TRUE(signInAnonymously());
    em::engine::EMTopic *t = engine->newTopic("grpT");
    t->subscribe();
    ASSERT_TRUE(handler.wait([&] { return !handler.joins.empty(); }));
    // The fault is armed only after the join has been reported, so it hits the publish below and
    // not the requests that set the topic up.
    ASSERT_EQ(server.cmd("fault pub noreply"), "ok");
    const uint64_t sentAt = emNowMs();
    const std::string id = engine->sendMessage("grpT", "x");
    // The 45 s limit leaves room above the 30 s time-out; a shorter wait would give up before the
    // engine does.
    ASSERT_TRUE(handler.wait([&] { return !handler.errors.empty(); }, 45000));
    const uint64_t failedAt = emNowMs();
    // One second of slack below 30 s keeps coarse timers from failing the test.
    EXPECT_GE(failedAt - sentAt, 29000u);
    handler.locked([&] {
        EXPECT_EQ(handler.errors.size(), 1u);
        EXPECT_EQ(handler.errors[0].type, 7);
        EXPECT_EQ(handler.errors[0].code, 504);
        EXPECT_EQ(handler.errors[0].reason, "timeout");
        EXPECT_EQ(handler.errors[0].msgId, id);
        return 0;
    });
    // The timed-out request must also leave the table of outstanding requests.
    EXPECT_EQ(engine->futures().size(), 0u);
}

} // namespace
