// The whiteboard's own drawing window under the test X server: mouse input
// made with xdotool publishes what the same pointer calls publish, strokes
// of both sites are drawn, Escape closes the window.
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <thread>

#include "peer_process.h"
#include "wb_fixture.h"

using namespace wbtest;

namespace {

bool haveDisplay()
{
    const char *d = getenv("DISPLAY");
    return d && *d && std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

int run(const std::string &cmd)
{
    return std::system(cmd.c_str());
}

// Mesa loads its GL driver (swrast_dri.so under Xvfb) with the first context
// and unloads it again when GLFW closes the display. Blocks the driver keeps
// only in its own globals then look lost to the leak checker, with stacks
// into a module that is gone (seen as 496 bytes in 5 allocations). Holding
// the driver loaded for the rest of the test process keeps them reachable,
// so that a leak report from this test points at our own code.
void keepGlDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) {
            const char *name = info->dlpi_name;
            const size_t n = name ? std::strlen(name) : 0;
            if (n > 7 && std::strcmp(name + n - 7, "_dri.so") == 0)
                dlopen(name, RTLD_LAZY | RTLD_NOLOAD);  // one more reference, never dropped
            return 0;
        },
        nullptr);
}

// createWindow waits one second for the window to report in. On a loaded
// machine (a sanitizer build beside other builds) GL start-up can take
// longer; the window still comes up, and asking again returns its handle.
int openWindow(ew::IEWBEngine *wb, int width, int height)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int handle = wb->createWindow(width, height);
    while (!handle && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        handle = wb->createWindow(width, height);
    }
    return handle;
}

class WbWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "needs an X server and xdotool";
        ASSERT_TRUE(server.start({}, 170));
    }
    void TearDown() override
    {
        if (a.wb)
            a.wb->destroyWindow();
        a.close();
        peer.stop();
        server.shutdown();
    }
    bool waitPubs(int n) { return server.cmd("wait pub " + std::to_string(n) + " 15000").rfind("ok", 0) == 0; }
    std::string xdo(int handle) { return "xdotool mousemove --window " + std::to_string(handle) + " "; }

    vymtest::DevServer server;
    Peer peer;  // the other site
    Site a;
};

} // namespace

TEST_F(WbWindowTest, MouseInputInTheWindowPublishesWhatPointerCallsPublish)
{
    ASSERT_TRUE(peer.start());
    ASSERT_EQ(peer.cmd("open " + std::to_string(server.port) + " grpWin Ben"), "ok");
    a.open(server.port, "grpWin", "Ann");
    a.wb->setPenColor(0.0f, 0.0f, 1.0f, 1.0f);
    a.wb->setLineWidth(3);
    const int handle = openWindow(a.wb, 640, 400);
    ASSERT_NE(handle, 0);
    keepGlDriverLoaded();
    EXPECT_EQ(a.engine()->width(), 640);
    if (getenv("WB_DEBUG"))
        run("echo handle " + std::to_string(handle) + "; xwininfo -root -tree | grep -i white");

    // A rectangle, a line and a pencil stroke, first through the calls, then
    // through the mouse.
    struct Stroke {
        int shape;
        std::vector<std::pair<int, int>> points;  // press, moves..., release at the last
    } strokes[] = {
        {4, {{100, 100}, {300, 200}}},
        {7, {{50, 350}, {400, 300}}},
        {8, {{420, 80}, {450, 120}, {480, 170}, {520, 200}, {560, 260}, {600, 330}}},
    };
    int pubs = 0;
    std::vector<std::string> byCalls;
    for (const Stroke &s : strokes) {
        a.wb->setShapeType(s.shape);
        a.wb->setMouseBegin(s.points[0].first, s.points[0].second);
        for (size_t i = 1; i < s.points.size(); ++i)
            a.wb->setMouseMove(s.points[i].first, s.points[i].second);
        a.wb->setMouseEnd(s.points.back().first, s.points.back().second);
        ASSERT_TRUE(waitPubs(++pubs));
        byCalls.push_back(addObjectText(publishedContents(server).back()));
    }
    for (size_t k = 0; k < 3; ++k) {
        const Stroke &s = strokes[k];
        a.wb->setShapeType(s.shape);
        std::string cmd = xdo(handle) + std::to_string(s.points[0].first) + " " +
                          std::to_string(s.points[0].second) + " mousedown 1";
        for (size_t i = 1; i < s.points.size(); ++i)
            cmd += " " + xdo(handle).substr(8) + std::to_string(s.points[i].first) + " " +
                   std::to_string(s.points[i].second);
        cmd += " sleep 0.1 mouseup 1";
        ASSERT_EQ(run(cmd), 0) << cmd;
        ASSERT_TRUE(waitPubs(++pubs)) << "no stroke from the mouse " << k;
        EXPECT_EQ(addObjectText(publishedContents(server).back()), byCalls[k]) << k;
    }
    ASSERT_EQ(peer.cmd("wait 6 15000"), "ok");

    // The other site draws too; the window shows everything.
    ASSERT_EQ(peer.cmd("color 1 0 0 1"), "ok");
    ASSERT_EQ(peer.cmd("width 2"), "ok");
    ASSERT_EQ(peer.cmd("draw 3 650 300 900 450"), "ok");
    ASSERT_EQ(peer.cmd("color 0 0.6 0 1"), "ok");
    ASSERT_EQ(peer.cmd("draw 2 80 40 380 480"), "ok");
    ASSERT_TRUE(eventually([&] { return a.visible() == 8; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const char *dir = getenv("VYM_SCREENSHOT_DIR");
    const std::string folder = dir ? dir : ".";
    mkdir(folder.c_str(), 0755);
    const std::string png = folder + "/whiteboard_window.png";
    std::remove(png.c_str());
    if (std::system("command -v import >/dev/null 2>&1") == 0) {
        EXPECT_EQ(run("import -window " + std::to_string(handle) + " " + png), 0);
        struct stat st;
        EXPECT_EQ(stat(png.c_str(), &st), 0);
    }

    // A stroke shows while it is drawn, before the release sends it.
    a.wb->setPenColor(1.0f, 0.5f, 0.0f, 1.0f);
    a.wb->setShapeType(8);
    ASSERT_EQ(run(xdo(handle) + "470 40 mousedown 1 " + xdo(handle).substr(8) + "520 60 " + xdo(handle).substr(8) +
                  "560 30 " + xdo(handle).substr(8) + "610 70 sleep 0.3"),
              0);
    if (std::system("command -v import >/dev/null 2>&1") == 0) {
        const std::string live = folder + "/whiteboard_window_drawing.png";
        EXPECT_EQ(run("import -window " + std::to_string(handle) + " " + live), 0);
    }
    ASSERT_EQ(run("xdotool mouseup 1"), 0);
    ASSERT_TRUE(waitPubs(++pubs));

    // Escape closes the window; destroyWindow still ends it cleanly, and a
    // new window opens afterwards.
    // The key goes where the pointer is (no window manager gives focus).
    ASSERT_EQ(run(xdo(handle) + "10 10 key Escape"), 0);
    ASSERT_TRUE(eventually([&] {
        return run("xdotool search --name '^Whiteboard$' >/dev/null 2>&1") != 0;
    }, 5000));
    a.wb->destroyWindow();
    EXPECT_FALSE(a.engine()->historyComplete());
    const int again = openWindow(a.wb, 320, 200);
    EXPECT_NE(again, 0);
    EXPECT_EQ(a.wb->createWindow(320, 200), again);  // one window at a time
    a.wb->destroyWindow();
}

TEST_F(WbWindowTest, DestroyingTheEngineClosesItsWindow)
{
    a.open(server.port, "grpWin2", "Ann");
    const int handle = openWindow(a.wb, 200, 120);
    ASSERT_NE(handle, 0);
    keepGlDriverLoaded();
    a.wb->unregisterEventCallBack(nullptr);
    deleteEWBEngine(a.wb);
    a.wb = nullptr;
    EXPECT_TRUE(eventually([&] {
        return run("xdotool search --name '^Whiteboard$' >/dev/null 2>&1") != 0;
    }, 3000));
}
