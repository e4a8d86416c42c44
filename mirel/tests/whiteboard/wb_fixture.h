// What the whiteboard tests against the development server share: a site
// (messaging engine signed in anonymously, whiteboard engine on one group,
// a listener) and helpers that read the whiteboard contents the server got.
#pragma once

#include <gtest/gtest.h>
#include <jansson.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../engine/engine_fixture.h"
#include "ewb_content.h"
#include "ewb_datahandler.h"
#include "ewb_wbengine.h"
#include "mirel/mirel.h"

namespace wbtest {

class WbListener : public ew::IEWBEventCallBack {
public:
    void onAllMessagesReceived(em::engine::EMMessagesReceived &) override { add([&] { ++all; }); }
    void onMessageSendSucceed(em::engine::EMMessageSendBlock &b) override { add([&] { acks.push_back(b); }); }
    bool waitFor(std::function<bool()> pred, int timeoutMs = 15000)
    {
        std::unique_lock<std::mutex> g(lock);
        return cv.wait_for(g, std::chrono::milliseconds(timeoutMs), pred);
    }
    std::mutex lock;
    std::condition_variable cv;
    int all = 0;
    std::vector<em::engine::EMMessageSendBlock> acks;

private:
    template <class F> void add(F f)
    {
        {
            std::lock_guard<std::mutex> g(lock);
            f();
        }
        cv.notify_all();
    }
};

// Polls until pred holds (for state that has no event of its own).
inline bool eventually(std::function<bool()> pred, int timeoutMs = 15000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// One participant: a messaging engine and the whiteboard of one group.
class Site {
public:
    ~Site() { close(); }

    // Signs in and, with a whiteboard made before the join, joins the group
    // and waits until the stored history has been replayed.
    void open(int port, const std::string &group, const char *name)
    {
        em = createEMEngine();
        ASSERT_NE(em, nullptr);
        dataDir = vymtest::freshDataDir(std::string("wb-") + name);
        ASSERT_EQ(em->initialize(dataDir.c_str(), nullptr), 0);
        em->setConsoleLog(em::engine::EM_LOG_LEVEL_ERROR);
        em->registerEventHandler(&rec);
        ASSERT_EQ(em->anonymousLogin("127.0.0.1", port, name, "4242"), 0);
        ASSERT_TRUE(rec.waitFor([&] { return rec.logins > 0; })) << "no sign-in";
        wb = createEWBEngine(em, group.c_str());
        ASSERT_NE(wb, nullptr);
        wb->registerEventCallBack(&listener);
        em->joinNewConversation(group.c_str());
        ASSERT_TRUE(rec.waitFor([&] { return !rec.joins.empty(); })) << "no join";
        ASSERT_TRUE(listener.waitFor([&] { return listener.all > 0; })) << "no history";
        wb->intCanvas(1000, 500);
    }

    void close()
    {
        if (wb) {
            wb->unregisterEventCallBack(nullptr);
            deleteEWBEngine(wb);
            wb = nullptr;
        }
        if (em) {
            em->logout();
            em->unregisterEventHandler(nullptr);
            em->release();
            deleteEMEngine(em);
            em = nullptr;
        }
    }

    ew::EWBEngine *engine() { return static_cast<ew::EWBEngine *>(wb); }
    std::vector<EMWhiteBoardAdd> strokes()
    {
        return engine()->dataHandler()->withStrokes([](std::vector<EMWhiteBoardAdd> &l) { return l; });
    }
    size_t visible() { return wb->getWhiteBoardDataList().size(); }

    em::engine::IEMEngine *em = nullptr;
    ew::IEWBEngine *wb = nullptr;
    vymtest::Recorder rec;
    WbListener listener;
    std::string dataDir;
};

// The whiteboard content texts of the pub frames the server received, in order.
inline std::vector<std::string> publishedContents(vymtest::DevServer &server)
{
    std::vector<std::string> out;
    vymtest::Frames f(server.cmd("frames pub"));
    for (const vymtest::Frame *p : f.of("pub")) {
        json_error_t e;
        json_t *c = json_loads(p->str("content").c_str(), 0, &e);
        if (json_is_object(c) && json_is_string(json_object_get(c, "data")) &&
            std::string(json_string_value(json_object_get(c, "type"))) == "wb")
            out.push_back(json_string_value(json_object_get(c, "data")));
        if (c)
            json_decref(c);
    }
    return out;
}

// The add object of an add content, as its data text.
inline std::string addObjectText(const std::string &content)
{
    json_error_t e;
    json_t *c = json_loads(content.c_str(), 0, &e);
    std::string out;
    if (json_is_object(c) && json_is_string(json_object_get(c, "data")))
        out = json_string_value(json_object_get(c, "data"));
    if (c)
        json_decref(c);
    return out;
}

// Content units of a pixel, computed here without the library.
inline int16_t unitX(int x, int w)
{
    float n = 2.0f * static_cast<float>(x) / static_cast<float>(w) - 1.0f;
    n = n < -1.0f ? -1.0f : n > 1.0f ? 1.0f : n;
    return static_cast<int16_t>(n * 4096.0f);
}
inline int16_t unitY(int y, int h)
{
    float n = 1.0f - 2.0f * static_cast<float>(y) / static_cast<float>(h);
    n = n < -1.0f ? -1.0f : n > 1.0f ? 1.0f : n;
    return static_cast<int16_t>(n * 4096.0f);
}

// The add object the library must write for a stroke, built by hand.
inline std::string expectedAddObject(const char *tool, uint32_t color, int width, bool begin,
                                     const std::vector<int16_t> &pts)
{
    std::string s = std::string("{\"tool\": \"") + tool + "\", \"line_type\": \"solid\", \"color\": " +
                    std::to_string(color) + ", \"fill_color\": " + std::to_string(color) +
                    ", \"line_width\": " + std::to_string(width) + ", \"svg_data\": \"\", \"seq_begin\": " +
                    (begin ? "true" : "false") + ", \"obj_data\": ";
    if (pts.empty()) {
        s += "\"\"";
    } else {
        s += "[";
        for (size_t i = 0; i < pts.size(); ++i)
            s += (i ? ", " : "") + std::to_string(pts[i]);
        s += "]";
    }
    return s + "}";
}

} // namespace wbtest
