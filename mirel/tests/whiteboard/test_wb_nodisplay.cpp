// Without an X server the drawing window cannot open: createWindow gives 0
// within about a second and the engine goes on working.
#include <gtest/gtest.h>

#include <chrono>

#include "ewb_wbengine.h"
#include "fake_engine.h"
#include "mirel/mirel.h"

TEST(WbNoDisplay, CreateWindowFailsCleanlyWithinASecond)
{
    ASSERT_EQ(getenv("DISPLAY") ? std::string(getenv("DISPLAY")) : std::string(), "");
    wbtest::FakeEngine fake;
    ew::IEWBEngine *wb = createEWBEngine(&fake, "grpN");
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(wb->createWindow(300, 200), 0);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(ms, 1500);
    // A second try joins the ended window thread and fails the same way.
    EXPECT_EQ(wb->createWindow(300, 200), 0);
    EXPECT_EQ(wb->destroyWindow(), 0);
    // The size of the failed window is the canvas: drawing still works.
    wb->setShapeType(7);
    wb->setMouseBegin(0, 0);
    wb->setMouseMove(300, 200);
    wb->setMouseEnd(300, 200);
    EXPECT_EQ(fake.sentCopy().size(), 1u);
    deleteEWBEngine(wb);
}
