// Test helpers around the simulated engine: a handler that records every
// event as one text line, and a fixture with a private world file.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/kxsdk/kxsim.h"

namespace kxtest {

using namespace kx::engine;

// Tests search this text, so field order and the spaces between fields matter: an error of type 1
// and code 4051 ends the line as "err=1/4051", and a search for "/4051" finds it whatever the
// type.
inline std::string callText(const KXCallInfo& c)
{
    std::ostringstream os;
    os << "number=" << c.conference_number << " peer=" << c.peer << " svcCallType=" << c.svcCallType
       << " svcCallAction=" << c.svcCallAction << " err=" << c.err.type << "/" << c.err.code;
    return os.str();
}

// Handlers may run on other threads than the test's, so m_mutex guards the lines, frames and
// layouts, and m_cond wakes a waiting test after each new line or frame. The getters hand out
// copies, which the test can walk through while more events come in.
class Recorder : public IKXEventHandler {
public:
    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // Drops the text lines but keeps frames, layouts and the caller-thread flag. Call it before an
    // action whose events are to be awaited, because waitFor also matches lines left by earlier
    // actions.
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }
    // Waits until a line starting with `prefix` was recorded.
    bool waitFor(const std::string& prefix, int timeoutMs = 10000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate scans from the first line, so an event recorded before the wait began ends
        // it at once. A timeout gives false.
        return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (const std::string& l : m_lines)
                if (l.compare(0, prefix.size(), prefix) == 0)
                    return true;
            return false;
        });
    }
    // Lines starting with `prefix`, in order.
    std::vector<std::string> matching(const std::string& prefix)
    {
        std::vector<std::string> out;
        // lines() takes the mutex and returns a copy. Locking here as well would block for good,
        // since std::mutex is not recursive.
        for (const std::string& l : lines())
            if (l.compare(0, prefix.size(), prefix) == 0)
                out.push_back(l);
        return out;
    }
    // Read without the lock, so ask once the engine has been deleted, as TearDown does.
    bool sawCallerThread() const { return m_callerThreadSeen; }
    // Takes no lock either, so it belongs before the recorder is registered. Without this call
    // m_caller keeps the default id, which no running thread has, and the flag stays false.
    void setCallerThread(std::thread::id id) { m_caller = id; }

    std::vector<KXFrame> takeFrames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<KXFrame> out;
        // The swap leaves m_frames empty, so each frame is handed out once and frameCount() starts
        // again from 0.
        out.swap(m_frames);
        return out;
    }
    size_t frameCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames.size();
    }
    // The predicate sees the frames gathered since the last takeFrames() and runs with m_mutex
    // held. It must look at its argument alone: calling frameCount() or lines() from it would
    // block on the same mutex.
    bool waitFrames(const std::function<bool(const std::vector<KXFrame>&)>& pred, int timeoutMs = 10000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return pred(m_frames); });
    }
    std::vector<KXLayoutIndication> layouts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_layouts;
    }

    void onError(KXError& e) override
    {
        std::string args;
        // Arguments "a" and "b" become "a|b". Empty arguments at the front leave no separator, as
        // args is still empty when the next one is added.
        for (const std::string& a : e.args)
            args += (args.empty() ? "" : "|") + a;
        add("onError type=" + std::to_string(e.type) + " code=" + std::to_string(e.code) + " action=" + e.action +
            " args=" + args);
    }
    void onWarn(KXWarn& w) override { add("onWarn code=" + std::to_string(w.code)); }
    void onLoginSucceed(KXUserInfo& u) override
    {
        // The line tells whether a token came, not what it is.
        add("onLoginSucceed user=" + u.username + " name=" + u.displayName +
            " days=" + std::to_string(u.daysBeforePasswordExpiration) + " token=" + (u.token.empty() ? "no" : "yes"));
    }
    void onRegister(bool r) override { add(std::string("onRegister ") + (r ? "true" : "false")); }
    void onCallConnected(KXCallInfo& c) override { add("onCallConnected " + callText(c)); }
    void onCallPeerConnected(KXCallInfo& c) override { add("onCallPeerConnected " + callText(c)); }
    void onCallEnd(KXCallInfo& c) override { add("onCallEnd " + callText(c)); }
    void onJoinConferenceIndication(KXCallInfo& c) override { add("onJoinConferenceIndication " + callText(c)); }
    void onConferenceInfo(KXConferenceInfo& c) override { add("onConferenceInfo name=" + c.confName); }
    void onHosterInfo(KXHosterInfo& h) override
    {
        add(std::string("onHosterInfo isHoster=") + (h.isHoster ? "true" : "false") + " confId=" + h.confId);
    }
    void onLayoutIndication(KXLayoutIndication& l) override
    {
        {
            // The inner block releases the mutex before add() locks it again. The layout is stored
            // before its line, so a test woken by the line already finds it in layouts().
            std::lock_guard<std::mutex> lock(m_mutex);
            m_layouts.push_back(l);
        }
        std::string names;
        // The loop stops at KX_MAX_LAYOUT_SITES to stay inside the array, while the line still
        // reports sites_size as it was delivered.
        for (unsigned i = 0; i < l.sites_size && i < KX_MAX_LAYOUT_SITES; ++i)
            names += (i ? "," : "") + l.sites[i].name;
        add("onLayoutIndication sites=" + std::to_string(l.sites_size) + " type=" + std::to_string(l.type) +
            " names=" + names);
    }
    void onParticipant(int n) override { add("onParticipant " + std::to_string(n)); }
    void onInConfChatOptions(KXConfChatOptions& o) override { add("onInConfChatOptions " + std::to_string(o.range)); }
    void onWhiteBoardIndication(KXWhiteBoardInfo& w) override
    {
        add("onWhiteBoardIndication server=" + w.server + " auth=" + w.authServer);
    }
    void onNotifyChatInfo(KXChatGroupInfo& c) override
    {
        add("onNotifyChatInfo addr=" + c.chat_addr + " grp=" + c.chat_grp_id);
    }
    void onContent(KXContentInfo& c) override
    {
        // The mode is appended when it is not zero, so a line without it stands for mode 0.
        add(std::string("onContent enabled=") + (c.enabled ? "1" : "0") + " dir=" + std::to_string(c.dir) +
            " type=" + std::to_string(c.type) + " status=" + std::to_string(c.status) + " sender=" + c.senderName +
            (c.mode ? " mode=" + std::to_string(c.mode) : std::string()));
    }
    void onDeviceAdded(KXDevice& d) override { add("onDeviceAdded " + d.name); }
    void onDeviceRemoved(KXDevice& d) override { add("onDeviceRemoved " + d.name); }
    void onCurrentDeviceChanged(KXDevice& d) override
    {
        add("onCurrentDeviceChanged type=" + std::to_string(d.type) + " id=" + std::to_string(d.id));
    }
    void onVolume(_KX_DEVICE_TYPE t, KXVolume& v) override
    {
        add("onVolume type=" + std::to_string(t) + " mute=" + std::to_string(v.mute) +
            " volume=" + std::to_string(static_cast<int>(v.volume)));
    }
    void onUploadFeedback(int n) override { add("onUploadFeedback " + std::to_string(n)); }
    void onDownloadUserImageComplete(const char* p) override { add(std::string("onDownloadUserImageComplete ") + p); }
    void onNetworkState(bool r) override { add(std::string("onNetworkState ") + (r ? "true" : "false")); }
    void onTransferConference(const char* n) override { add(std::string("onTransferConference ") + n); }
    void onMessageOverlay(KXMessageOverlay& m) override { add("onMessageOverlay " + m.content); }
    void onDeliverFrame(KXFrame& f) override
    {
        // Frames bypass add() and leave no text line, so waitFor() and matching() cannot see them;
        // use waitFrames() instead. The thread check is therefore repeated here.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (std::this_thread::get_id() == m_caller)
            m_callerThreadSeen = true;
        m_frames.push_back(f);
        m_cond.notify_all();
    }

protected:
    // The handlers that write text end here. They must not hold m_mutex when they call it.
    void add(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (std::this_thread::get_id() == m_caller)
            m_callerThreadSeen = true;
        m_lines.push_back(line);
        m_cond.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<std::string> m_lines;
    std::vector<KXFrame> m_frames;
    std::vector<KXLayoutIndication> m_layouts;
    std::thread::id m_caller;
    // Sticky: nothing resets it, not even clear(), so one event on the test's thread marks the
    // whole test.
    bool m_callerThreadSeen = false;
};

inline std::vector<std::string> journal()
{
    std::vector<std::string> out;
    const int n = kxsim_journal_size();
    for (int i = 0; i < n; ++i) {
        // The first call, without a buffer, asks for the length. The second gets one byte more for
        // a terminator, which the resize cuts off again: length 5 means a buffer of 6 and a string
        // of 5. A negative length gives an empty string.
        const int len = kxsim_journal_entry(i, nullptr, 0);
        std::string s(static_cast<size_t>(len > 0 ? len : 0) + 1, '\0');
        kxsim_journal_entry(i, &s[0], static_cast<int>(s.size()));
        s.resize(static_cast<size_t>(len > 0 ? len : 0));
        out.push_back(s);
    }
    return out;
}

inline std::vector<std::string> journalMatching(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& e : journal())
        if (e.compare(0, prefix.size(), prefix) == 0)
            out.push_back(e);
    return out;
}

inline std::filesystem::path testRoot()
{
    // An empty variable counts as unset and falls back to the system's temporary folder.
    const char* root = std::getenv("VYM_TEST_ROOT");
    std::filesystem::path p = root && *root ? root : std::filesystem::temp_directory_path() / "kxsim-test";
    std::filesystem::create_directories(p);
    return p;
}

// The world most tests run in: no latency, quick ring, every scenario.
inline const char* kTestWorld = R"(
[server]
reachable = server.test, 127.0.0.1
latency_ms = 0
ring_ms = 0
chat_server = ws://127.0.0.1:7999
server_list = route1.test:443, route2.test:8443
sms_interval_s = 3600
max_attempts = 3

[media]
frame_rate = 60
frame_width = 64
frame_height = 36
pool_per_source = 2
screens = 1920x1080
windows = Editor:800x600

[account.ann]
password = Ann#2024
display_name = Ann Lee
password_days_left = 0

[account.tom]
password = Tom#2024
mobile = 13912345678
two_factor_code = 112233

[account.sue]
password = Sue#2024
sso_domain = acme

[phone.13800000001]
code = 654321
user = ann

[thirdparty]
wechat.good-code = ann

[meeting.5550001]
name = Board
sites = 3
site_names = North, South, East

[meeting.5550002]
name = Secret
password = 1234
sites = 1
host = true

[contact.carl]
online = true
display_name = Carl

[contact.dora]
online = false

[force]
setRenderType = 7
)";

// A fresh engine with a recorder registered and the test world loaded.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Journal and forced results belong to no engine handle, so what an earlier test in the
        // same process left must go first.
        kxsim_journal_clear();
        kxsim_clear_forced_results();
        dir = testRoot() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A world file from an earlier run has to go even when none is written below, or an empty
        // worldText() would load the old world.
        std::filesystem::remove(dir / "talveskrc");
        std::filesystem::create_directories(dir);
        // An empty world text: no world file, the engine's built-in world.
        if (!worldText().empty())
            std::ofstream(dir / "talveskrc") << worldText();
        engine = createKXEngine();
        ASSERT_NE(engine, nullptr);
        // The order matters: the thread id is set before events can arrive, and the handler is
        // registered before initialize, so that events raised there are recorded too.
        recorder().setCallerThread(std::this_thread::get_id());
        ASSERT_EQ(engine->registerEventHandler(&recorder()), 0);
        ASSERT_EQ(engine->initialize(dir.string().c_str(), "talveskrc"), 0);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT in SetUp, when there may be no engine.
        if (engine) {
            engine->release();
            engine->unregisterEventHandler(&recorder());
            deleteKXEngine(engine);
        }
        kxsim_clear_forced_results();
        // Checked last, when the engine is gone and the flag can no longer change.
        EXPECT_FALSE(recorder().sawCallerThread()) << "a handler ran inside the caller's stack";
    }
    // The handler registered with the engine; a fixture may register one of its own.
    virtual Recorder& recorder() { return rec; }
    virtual std::string worldText() const { return kTestWorld; }

    // Returns a string of its own; c_str() on the result is good until the end of the calling
    // statement.
    std::string encoded(int mode, const char* password)
    {
        std::string out;
        engine->encodePassword(out, mode, password);
        return out;
    }
    // Waits on rec, not recorder(): a fixture that registers another recorder would run into the
    // timeout here. A failed ASSERT leaves this helper but not the test that called it.
    void signIn()
    {
        ASSERT_EQ(engine->loginWithLocation("server.test", 443, "ann", encoded(0, "Ann#2024").c_str()), 0);
        ASSERT_TRUE(rec.waitFor("onRegister true"));
    }
    void joinBoard()
    {
        signIn();
        ASSERT_EQ(engine->joinConference("5550001", 0, "Ann Lee", "", 0), 0);
        ASSERT_TRUE(rec.waitFor("onParticipant"));
        // The first onParticipant need not be the last event of the join, so the test goes on when
        // the simulator is idle.
        ASSERT_EQ(kxsim_wait_idle(10000), 1);
    }

    std::filesystem::path dir;
    IKXEngine* engine = nullptr;
    Recorder rec;
};

}  // namespace kxtest
