// Units and value ranges at the engine boundary: every number the program
// reads from the engine (volumes, meters, rates, levels, layout and paging
// records, device ids, content modes, frames, statistics) must lie inside
// the range and unit the program maps it from. One table, read in a call.
#include "kxsim_recorder.h"

#include <cmath>
#include <limits>
#include <set>

namespace kxtest {
namespace {

// Also keeps what the plain recorder leaves out: content modes and ratings.
class RangeRecorder : public Recorder {
public:
    // The inner block releases the lock before the base method runs. std::mutex is not recursive,
    // so a base method that takes m_mutex itself would deadlock if it were called with the lock
    // held.
    void onContent(KXContentInfo& c) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_supportedModes.push_back(c.supportedMode);
            m_modes.push_back(c.mode);
        }
        Recorder::onContent(c);
    }
    // The rating is stored before the event is added, so a test that has waited for
    // "onNetworkQuality" finds the rating already in quality().
    void onNetworkQuality(float q) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quality.push_back(q);
        }
        add("onNetworkQuality");
    }
    void onPageInfo(KXPageInfo& p) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pages.push_back(p);
        }
        add("onPageInfo");
    }
    // Returns a copy made under the lock, so the caller can loop over it while further callbacks
    // append to the member.
    std::vector<int> supportedModes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_supportedModes;
    }
    std::vector<int> modes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_modes;
    }
    std::vector<float> quality()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_quality;
    }

private:
    std::vector<int> m_supportedModes;
    std::vector<int> m_modes;
    std::vector<float> m_quality;
    std::vector<KXPageInfo> m_pages;
};

// One reading and the label shown when it fails. Flags, integers and floats are all widened to
// double so that a single loop can check them.
struct Value {
    std::string what;
    double value;
};

// One row of the table. Both bounds are inclusive, and a row whose read returns no values fails.
// Rules tighter than the shared bounds are checked inside read itself.
struct Range {
    const char* name;  // what the program maps, and in which unit
    double low;
    double high;
    bool whole;  // must be an integer
    // Receives both sources: the engine for values fetched by a call, the recorder for values that
    // arrived through callbacks.
    std::function<std::vector<Value>(IKXEngine*, RangeRecorder&)> read;
};

// The sum is 4294974297, far below 2^53, so a double holds it exactly. An id cut to 32 bits would
// read 7001 and fall under this lower bound.
constexpr double kFirstSiteDevice = 4294967296.0 + 7001.0;  // 2^32 + 7001

// Returns the volumes in device type order 0, 1, 2. OutOfRangeWritesAreRefused relies on that
// fixed order when it compares two results index by index.
std::vector<Value> volumes(IKXEngine* e)
{
    std::vector<Value> out;
    for (int t = 0; t < 3; ++t)
        out.push_back({"type " + std::to_string(t), e->getVolume(static_cast<KX_DEVICE_TYPE>(t)).volume});
    return out;
}

// The rows are built once, on the first call. Their lambdas capture nothing and get the engine and
// recorder as arguments, so no row keeps a pointer to one test's fixture.
const std::vector<Range>& table()
{
    static const std::vector<Range> rows = {
        {"device volume, 0.0-3.0", 0.0, 3.0, false, [](IKXEngine* e, RangeRecorder&) { return volumes(e); }},
        {"device mute flag, 0 or 1", 0, 1, true,
         [](IKXEngine* e, RangeRecorder&) {
             std::vector<Value> out;
             for (int t = 0; t < 3; ++t)
                 out.push_back({"type " + std::to_string(t),
                                double(e->getVolume(static_cast<KX_DEVICE_TYPE>(t)).mute)});
             return out;
         }},
        {"microphone meter, 0..1", 0.0, 1.0, false,
         [](IKXEngine* e, RangeRecorder&) {
             std::vector<Value> out;
             // Twenty readings 20 ms apart spread the check over about 400 ms, so a meter that
             // moves is seen at several levels and not at one instant.
             for (int i = 0; i < 20; ++i) {
                 out.push_back({"sample " + std::to_string(i), e->getMicVolume()});
                 std::this_thread::sleep_for(std::chrono::milliseconds(20));
             }
             return out;
         }},
        {"call rate, kbit/s", 64, 16384, true,
         [](IKXEngine* e, RangeRecorder&) { return std::vector<Value>{{"getBandwidth", double(e->getBandwidth())}}; }},
        {"local video state, 0 off .. 3 on", 0, 3, true,
         [](IKXEngine* e, RangeRecorder&) { return std::vector<Value>{{"videoActive", double(e->videoActive())}}; }},
        {"picture levels, 0-100", 0, 100, true,
         [](IKXEngine* e, RangeRecorder&) {
             return std::vector<Value>{{"beautify", double(e->getBeautifyFace())},
                                       {"brightness", double(e->getEnhanceBrightness())}};
         }},
        {"device kind of a listed device, 0-2, as asked", 0, 2, true,
         [](IKXEngine* e, RangeRecorder&) {
             std::vector<Value> out;
             for (int t = 0; t < 3; ++t) {
                 for (const KXDevice& d : e->getDevices(static_cast<KX_DEVICE_TYPE>(t))) {
                     out.push_back({d.name, double(d.type)});
                     // The row's range alone would accept any kind from 0 to 2. A device of kind 1
                     // listed when kind 0 was asked for passes the range and is caught here.
                     EXPECT_EQ(d.type, t) << d.name;
                 }
                 EXPECT_EQ(e->getDevice(static_cast<KX_DEVICE_TYPE>(t)).type, t);
             }
             return out;
         }},
        {"site device id, from 2^32 + 7001, unique", kFirstSiteDevice, 18446744073709551615.0, true,
         [](IKXEngine*, RangeRecorder& r) {
             std::vector<Value> out;
             const std::vector<KXLayoutIndication> layouts = r.layouts();
             EXPECT_FALSE(layouts.empty());
             // EXPECT_FALSE records the failure but carries on, and back() on an empty vector is
             // undefined. The fatal ASSERT form cannot be used here because the lambda returns a
             // value.
             if (layouts.empty())
                 return out;
             const KXLayoutIndication& l = layouts.back();
             std::set<uint64_t> ids;
             // The second condition ends the loop at KX_MAX_LAYOUT_SITES however large the
             // reported sites_size is.
             for (unsigned i = 0; i < l.sites_size && i < KX_MAX_LAYOUT_SITES; ++i) {
                 out.push_back({l.sites[i].name, double(l.sites[i].device_id)});
                 // Uniqueness is tested on the 64-bit ids, not on the doubles pushed above,
                 // because two different ids beyond 2^53 could round to the same double.
                 EXPECT_TRUE(ids.insert(l.sites[i].device_id).second) << l.sites[i].name;
             }
             return out;
         }},
        {"layout: sites 0-25, speaker -1 or a site, mode 0 or 1", -1, 25, true,
         [](IKXEngine*, RangeRecorder& r) {
             std::vector<Value> out;
             const std::vector<KXLayoutIndication> layouts = r.layouts();
             for (const KXLayoutIndication& l : layouts) {
                 out.push_back({"sites_size", double(l.sites_size)});
                 out.push_back({"speaker_index", double(l.speaker_index)});
                 out.push_back({"mode", double(l.mode)});
                 // The three fields share the row's range of -1 to 25, which is too wide for this
                 // one: a mode of 2 would pass there and fails here.
                 EXPECT_LE(l.mode, 1);
                 // With 3 sites the speaker may be -1, 0, 1 or 2. The cast keeps the comparison
                 // signed; against an unsigned count, -1 would turn into a huge number and fail.
                 EXPECT_LT(l.speaker_index, int(l.sites_size));
             }
             return out;
         }},
        {"gallery pages: current 1..pages, neighbours 0..pages", 0, 25, true,
         [](IKXEngine* e, RangeRecorder&) {
             KXPageInfo p;
             EXPECT_EQ(e->getPageInfo(p), 0);
             // Pages count from 1, so together with the next check this also demands at least one
             // page. The neighbours may be 0: current 1 of 1 with both neighbours 0 passes.
             EXPECT_GE(p.current_page, 1);
             EXPECT_LE(p.current_page, p.pages_number);
             EXPECT_LE(p.next_page_number, p.pages_number);
             return std::vector<Value>{{"current", double(p.current_page)}, {"pages", double(p.pages_number)},
                                       {"prev", double(p.prev_page_number)}, {"next", double(p.next_page_number)}};
         }},
        {"content modes: whiteboard bit 2 announced", 2, 2, true,
         [](IKXEngine*, RangeRecorder& r) {
             std::vector<Value> out;
             const std::vector<int> modes = r.supportedModes();
             EXPECT_FALSE(modes.empty()) << "no content announcement in the call";
             for (int m : modes)
                 out.push_back({"supportedMode", double(m)});
             // The row accepts only the value 2, so mode 0 is entered as 2 to let it pass. Mode 2
             // passes as it is, while mode 1 stays 1 and fails.
             for (int m : r.modes())
                 out.push_back({"mode", double(m == 0 ? 2 : m)});  // no mode in use, or a supported one
             return out;
         }},
        {"participants: sites + the user, 1..", 1, 26, true,
         [](IKXEngine*, RangeRecorder& r) {
             std::vector<Value> out;
             // "onParticipant " is 14 characters long, so the number is parsed from offset 14:
             // "onParticipant 3" gives 3. Text that is not a number gives 0, which is below the
             // row's minimum of 1. Search text and offset must change together.
             for (const std::string& l : r.matching("onParticipant "))
                 out.push_back({l, std::atof(l.c_str() + 14)});
             EXPECT_FALSE(out.empty());
             return out;
         }},
        {"network quality rating, 1..5", 1, 5, false,
         [](IKXEngine*, RangeRecorder& r) {
             std::vector<Value> out;
             // This row triggers its own event and waits for it before reading. If no rating has
             // ever arrived, the list stays empty and the row fails.
             EXPECT_EQ(kxsim_inject("networkQuality", "value=4"), 0);
             EXPECT_TRUE(r.waitFor("onNetworkQuality"));
             for (float q : r.quality())
                 out.push_back({"rating", q});
             return out;
         }},
        {"statistics: line and loss rates (kbit/s within the call rate, percent)", 0, 16384, false,
         [](IKXEngine* e, RangeRecorder&) {
             std::vector<Value> out;
             KXStats s;
             EXPECT_EQ(e->getStats(s), 0);
             EXPECT_GE(s.count, 0);
             EXPECT_LE(s.count, KX_MAX_STREAM_STATS);
             double sent = 0;
             for (int i = 0; i < s.count && i < KX_MAX_STREAM_STATS; ++i) {
                 const KXStreamStats& st = s.streams[i];
                 const std::string n = "stream " + std::to_string(i);
                 out.push_back({n + " lineRate", st.lineRate});
                 out.push_back({n + " actualLineRate", st.actualLineRate});
                 out.push_back({n + " bandwidth", st.bandwidth});
                 out.push_back({n + " delay ms", st.delay});
                 out.push_back({n + " jitter ms", st.jitter});
                 // Loss and frame rate are checked here and not pushed, because the row's upper
                 // bound of 16384 would let a loss of 250 percent through.
                 EXPECT_GE(st.packetLossRate, 0.0f) << n;
                 EXPECT_LE(st.packetLossRate, 100.0f) << n;
                 EXPECT_GE(st.frameRate, 0.0f) << n;
                 EXPECT_LE(st.frameRate, 60.0f) << n;
                 if (st.dir != 1)
                     sent += st.lineRate;
             }
             // Each stream can fit the call rate while the sum does not: at a rate of 2048, two
             // sent streams of 1500 each pass the row's range but add up to 3000.
             EXPECT_LE(sent, double(e->getBandwidth())) << "sent streams exceed the call rate";
             return out;
         }},
        {"frame: size as configured, data size exact", 0, 64 * 36 * 4, true,
         [](IKXEngine*, RangeRecorder& r) {
             std::vector<Value> out;
             EXPECT_TRUE(r.waitFrames([](const std::vector<KXFrame>& f) { return !f.empty(); }));
             for (const KXFrame& f : r.takeFrames()) {
                 out.push_back({"data_size", double(f.data_size)});
                 EXPECT_EQ(f.size.width, 64);
                 EXPECT_EQ(f.size.height, 36);
                 // For 64 by 36 pixels at 4 bytes each this is 9216, the row's upper bound. The
                 // equality also rejects a short buffer, which the range would accept.
                 EXPECT_EQ(f.data_size, f.size.width * f.size.height * 4);
             }
             return out;
         }},
    };
    return rows;
}

class EngineRanges : public EngineTest {
protected:
    // Hands the fixture this class's recorder, so that the extra values the table rows read are
    // collected.
    Recorder& recorder() override { return ranges; }
    // Brings the engine into a call that the table can read. Each wait confirms the previous
    // request through its callback before the next step. The format and feature settings come
    // before the join; the frame row depends on BGRA32 for its 4 bytes per pixel.
    void join()
    {
        ASSERT_EQ(engine->loginWithLocation("server.test", 443, "ann", encoded(0, "Ann#2024").c_str()), 0);
        ASSERT_TRUE(ranges.waitFor("onRegister true"));
        ASSERT_EQ(engine->setVideoFrameFormat(KX_STREAM_VIDEO, 1, 1, 1, 1, KX_PIX_FMT_BGRA32), 0);
        ASSERT_EQ(engine->enableWhiteBoard(true), 0);
        ASSERT_EQ(engine->enableMicMeter(true), 0);
        ASSERT_EQ(engine->joinConference("5550001", 0, "Ann Lee", "", 0), 0);
        ASSERT_TRUE(ranges.waitFor("onParticipant"));
        ASSERT_EQ(kxsim_wait_idle(10000), 1);
    }

    RangeRecorder ranges;
};

TEST_F(EngineRanges, EveryValueInsideItsRangeAndUnit)
{
    join();
    for (const Range& row : table()) {
        // Adds the row name to failures raised inside the read lambdas, whose own messages do not
        // carry it.
        SCOPED_TRACE(row.name);
        const std::vector<Value> values = row.read(engine, ranges);
        // Without this check a row that read nothing would pass, since the loop below would have
        // no values to test.
        EXPECT_FALSE(values.empty()) << row.name << ": nothing read";
        for (const Value& v : values) {
            EXPECT_TRUE(std::isfinite(v.value)) << row.name << " / " << v.what;
            EXPECT_GE(v.value, row.low) << row.name << " / " << v.what;
            EXPECT_LE(v.value, row.high) << row.name << " / " << v.what;
            if (row.whole) {
                // A fraction differs from its floor: 2.5 is compared with 2 and fails.
                EXPECT_EQ(v.value, std::floor(v.value)) << row.name << " / " << v.what;
            }
        }
    }
    ASSERT_EQ(engine->leaveConference(), 0);
}

// What the engine takes back: a value outside the range is refused and the
// one held stays.
TEST_F(EngineRanges, OutOfRangeWritesAreRefused)
{
    struct Write {
        const char* name;
        std::function<int(IKXEngine*)> write;
    };
    // Every ordered comparison with NaN is false, so a check of the form "below 0 or above 3"
    // would let it through. That is why it has a case of its own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Several cases sit just outside an edge, such as 63 or 3.01; others are unit mistakes, such
    // as 2048000, which is 2048 kbit/s written in bit/s.
    const std::vector<Write> writes = {
        {"volume above 3.0", [](IKXEngine* e) { KXVolume v; v.volume = 3.01f; return e->setVolume(KX_DEVICE_SPEAKER, v); }},
        {"volume 100 (a percentage)", [](IKXEngine* e) { KXVolume v; v.volume = 100.0f; return e->setVolume(KX_DEVICE_SPEAKER, v); }},
        {"volume below 0", [](IKXEngine* e) { KXVolume v; v.volume = -0.1f; return e->setVolume(KX_DEVICE_MIC, v); }},
        {"volume not a number", [nan](IKXEngine* e) { KXVolume v; v.volume = nan; return e->setVolume(KX_DEVICE_MIC, v); }},
        {"call rate below 64 kbit/s", [](IKXEngine* e) { return e->setBandwidth(63); }},
        {"call rate in bit/s", [](IKXEngine* e) { return e->setBandwidth(2048000); }},
        {"noise suppression level 3", [](IKXEngine* e) { return e->enableNoiseSuppression(3); }},
        {"video state 4", [](IKXEngine* e) { return e->setVideoActive(4); }},
        {"beautify level 101", [](IKXEngine* e) { return e->setBeautifyFace(101); }},
        {"brightness level -1", [](IKXEngine* e) { return e->setEnhanceBrightness(-1); }},
    };
    const std::vector<Value> before = volumes(engine);
    const int rate = engine->getBandwidth();
    for (const Write& w : writes)
        EXPECT_EQ(w.write(engine), KX_ERR_INVALID_PARAMETER) << w.name;
    // Read again only after all the writes, so a write that returned the error but still changed a
    // volume shows up here.
    const std::vector<Value> after = volumes(engine);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].value, before[i].value) << before[i].what;
    EXPECT_EQ(engine->getBandwidth(), rate);

    // The edges themselves are taken.
    KXVolume v;
    v.volume = 3.0f;
    EXPECT_EQ(engine->setVolume(KX_DEVICE_SPEAKER, v), 0);
    v.volume = 0.0f;
    EXPECT_EQ(engine->setVolume(KX_DEVICE_MIC, v), 0);
    EXPECT_EQ(engine->setBandwidth(64), 0);
    EXPECT_EQ(engine->setBandwidth(16384), 0);
}

// A fresh engine starts its devices at 80 % of the volume range.
TEST_F(EngineRanges, FreshEngineVolumeIsEightyPercent)
{
    // 80 percent of 3.0 is 2.4. The test does not call join(), so it sees the volumes before any
    // login, and EXPECT_FLOAT_EQ tolerates the rounding of a float.
    for (const Value& v : volumes(engine))
        EXPECT_FLOAT_EQ(float(v.value), 2.4f) << v.what;
}

}  // namespace
}  // namespace kxtest
