// Devices, frames, content, statistics, network test and feedback of the
// simulated engine.
#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "kxsim_recorder.h"

using namespace kxtest;

namespace {

// Drives the simulated engine as a client would and checks its devices, video frames, shared
// content, statistics, reports and feedback files. A delivered frame is on loan: the recorder
// holds it until takeFrames hands it to the test, and releaseFrame gives its buffer back to the
// engine. A source whose buffers are all held stops delivering, so long waits for frames must
// return them on the way. Several tests end by leaving the call or turning the preview off and
// then draining until nothing is outstanding. The last tests join a meeting of 24 sites and
// compare the frames sent with the layout shown.
std::set<int> keysOf(const std::vector<KXFrame>& frames)
{
    std::set<int> keys;
    for (const KXFrame& f : frames)
        keys.insert(kxFrameKey(f));
    return keys;
}

// The list is taken by value, because releaseFrame is given a frame it may change. Callers that
// are done with the pictures can move their list in; the data pointers must not be read after
// this.
void releaseAll(IKXEngine* e, std::vector<KXFrame> frames)
{
    for (KXFrame& f : frames)
        EXPECT_EQ(e->releaseFrame(f), 0);
}

// After a call: hands back what arrives until nothing is outstanding (a frame
// of the last media tick may still be on its way).
int drainFrames(IKXEngine* e, Recorder& rec)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        releaseAll(e, rec.takeFrames());
        if (kxsim_outstanding_frames() == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < until);
    // Counted once more after the loop: 0 when all came back, otherwise the number still out when
    // the ten seconds ended, which the caller's check then prints.
    return kxsim_outstanding_frames();
}

}  // namespace

TEST_F(EngineTest, DevicesVolumesAndHotPlug)
{
    const std::vector<KXDevice> mics = engine->getDevices(KX_DEVICE_MIC);
    ASSERT_EQ(mics.size(), 1u);
    EXPECT_EQ(engine->getDevice(KX_DEVICE_CAMERA).type, KX_DEVICE_CAMERA);
    // 9 is no device type, and the answer is an empty list.
    EXPECT_TRUE(engine->getDevices(static_cast<KX_DEVICE_TYPE>(9)).empty());

    ASSERT_EQ(kxsim_inject("deviceAdded", "type=0;name=USB Headset"), 0);
    ASSERT_TRUE(rec.waitFor("onDeviceAdded USB Headset"));
    const std::vector<KXDevice> now = engine->getDevices(KX_DEVICE_MIC);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(engine->setDevice(KX_DEVICE_MIC, 424242), KX_ERR_INVALID_PARAMETER);
    // The list had one entry before, so now[1] is the added headset. The unknown id tried just
    // before must be refused without becoming the current device.
    ASSERT_EQ(engine->setDevice(KX_DEVICE_MIC, now[1].id), 0);
    ASSERT_TRUE(rec.waitFor("onCurrentDeviceChanged type=0 id=" + std::to_string(now[1].id)));
    EXPECT_EQ(engine->getDevice(KX_DEVICE_MIC).name, "USB Headset");

    // Unplugging the current device falls back to the remaining one.
    rec.clear();
    ASSERT_EQ(kxsim_inject("deviceRemoved", "type=0;name=USB Headset"), 0);
    ASSERT_TRUE(rec.waitFor("onDeviceRemoved USB Headset"));
    // mics was read before the headset came, so its first entry is the device that remains.
    ASSERT_TRUE(rec.waitFor("onCurrentDeviceChanged type=0 id=" + std::to_string(mics[0].id)));

    KXVolume v;
    v.volume = 2.0f;
    v.mute = 1;
    ASSERT_EQ(engine->setVolume(KX_DEVICE_SPEAKER, v), 0);
    ASSERT_TRUE(rec.waitFor("onVolume type=1 mute=1 volume=2"));
    EXPECT_EQ(engine->getVolume(KX_DEVICE_SPEAKER).volume, 2.0f);
    // The value 2.0 was accepted just above; 3.5 is beyond the range and must be refused.
    v.volume = 3.5f;
    EXPECT_EQ(engine->setVolume(KX_DEVICE_SPEAKER, v), KX_ERR_INVALID_PARAMETER);
}

TEST_F(EngineTest, MicMeterMovesOnlyWhileEnabled)
{
    EXPECT_EQ(engine->getMicVolume(), 0.0f);
    ASSERT_EQ(engine->enableMicMeter(true), 0);
    std::set<int> levels;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Different levels are collected in thousandths, so 0.4321 counts as 432. A meter stuck on one
    // value adds a single entry to the set and runs into the ten-second limit, and zero is not
    // counted at all.
    while (levels.size() < 3 && std::chrono::steady_clock::now() < until) {
        const float v = engine->getMicVolume();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        if (v > 0.0f)
            levels.insert(static_cast<int>(v * 1000));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(levels.size(), 3u) << "the meter did not move";
    ASSERT_EQ(engine->enableMicMeter(false), 0);
    EXPECT_EQ(engine->getMicVolume(), 0.0f);
}

// How often the engine's media thread has gone to sleep and woken up so far
// (its voluntary context switches); -1 when the thread is not found.
long long mediaThreadWakeUps()
{
    // Linux lists the threads of a process as directories here, with the thread's name in comm and
    // its context switches in status.
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    long long result = -1;
    while (dirent* entry = readdir(tasks)) {
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::string name;
        // A thread may end between readdir and this line; the name then stays empty and the entry
        // is skipped.
        std::getline(std::ifstream(task + "/comm"), name);
        if (name != "kxsim-media")
            continue;
        std::ifstream status(task + "/status");
        // rfind from position 0 matches only at the start of the line. A plain search would also
        // find the text inside nonvoluntary_ctxt_switches and take the wrong count.
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                result = std::stoll(line.substr(line.find(':') + 1));
    }
    closedir(tasks);
    return result;
}

// Outside a call, without the preview and the meter, the media thread has
// nothing to deliver and sleeps instead of waking at the frame rate; turning
// the preview on wakes it, off lets it sleep again.
TEST_F(EngineTest, MediaThreadSleepsWhileNothingIsWantedAndWakesForThePreview)
{
    // Gives the local video a format without turning the preview on, so the thread still has
    // nothing to deliver.
    ASSERT_EQ(engine->setVideoFrameFormat(KX_STREAM_VIDEO, 0, 1, 1, 1, KX_PIX_FMT_BGRA32), 0);
    // Lets the activity of start-up and of the call above die down before the first count.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long long before = mediaThreadWakeUps();
    ASSERT_GE(before, 0) << "no thread named kxsim-media";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // At the frame rate a second holds about 30 wake-ups; asleep, none.
    EXPECT_LE(mediaThreadWakeUps() - before, 3);

    ASSERT_EQ(engine->enablePreview(true), 0);
    ASSERT_TRUE(rec.waitFrames([](const std::vector<KXFrame>& f) {
        return keysOf(f).count(KX_FRAME_KEY_PREVIEW) > 0 && f.size() >= 2;
    })) << "no preview frames after the preview was turned on";
    ASSERT_EQ(engine->enablePreview(false), 0);
    releaseAll(engine, rec.takeFrames());
    EXPECT_EQ(drainFrames(engine, rec), 0);
    // The second count starts after the preview is off and all its frames are back, so late
    // deliveries do not fall into the measured second.
    const long long after = mediaThreadWakeUps();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LE(mediaThreadWakeUps() - after, 3);
}

TEST_F(EngineTest, HardwareCodingAndFrameFormatChecks)
{
    EXPECT_EQ(engine->enableHardwareEncoding(1, 2, 1), 0);
    EXPECT_EQ(engine->enableHardwareEncoding(4, 1, 1), KX_ERR_INVALID_PARAMETER);
    EXPECT_EQ(engine->enableHardwareDecoding(3, 2, 2), 0);
    EXPECT_EQ(engine->enableNoiseSuppression(2), 0);
    EXPECT_EQ(engine->enableNoiseSuppression(5), KX_ERR_INVALID_PARAMETER);
    EXPECT_EQ(engine->setVideoFrameFormat(1, 1, 1, 1, 1, 13), 0);
    EXPECT_EQ(engine->setVideoFrameFormat(1, 0, 1, 1, 1, 7), KX_ERR_INVALID_PARAMETER);
    EXPECT_EQ(engine->setVideoFrameFormat(0, 1, 1, 1, 1, 1), KX_ERR_INVALID_PARAMETER);
    // The world file serves here as a file that exists. The same call fails before loadAIModule
    // and succeeds after it, and a missing file fails even with the module loaded.
    EXPECT_NE(engine->enableVirtualBackground((dir / "talveskrc").string().c_str()), 0);  // no AI module yet
    EXPECT_EQ(engine->loadAIModule("/opt/ai"), 0);
    EXPECT_EQ(engine->enableVirtualBackground((dir / "talveskrc").string().c_str()), 0);
    EXPECT_NE(engine->enableVirtualBackground((dir / "missing.png").string().c_str()), 0);
}

struct FrameCase {
    const char* name;
    int pixFmt;
    int bytesPerFrame;  // for the 64x36 test picture
};

// EngineTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class KxFrames : public EngineTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(KxFrames, OneFramePerSiteAndPreviewAllReturned)
{
    const FrameCase& c = GetParam();
    // Three of the four pairs of stream and direction get the format under test; stream 2 with
    // remote 0 is left out.
    for (int stream : {1, 2})
        for (int remote : {1, 0})
            if (!(stream == 2 && remote == 0)) {
                ASSERT_EQ(engine->setVideoFrameFormat(stream, remote, 1, 1, 1, c.pixFmt), 0);
            }
    joinBoard();
    const KXLayoutIndication layout = rec.layouts().back();
    // The preview comes under its fixed key, each site under its device id from the layout.
    std::set<int> expected = {KX_FRAME_KEY_PREVIEW};
    for (unsigned i = 0; i < layout.sites_size; ++i)
        expected.insert(static_cast<int>(layout.sites[i].device_id));

    // The keys must be equal to the expected set, not just contain it. Frames pile up in the
    // recorder, so one frame from an unexpected source keeps the condition false until the wait
    // fails. The message empties the recorder, but GoogleTest evaluates it only on failure.
    ASSERT_TRUE(rec.waitFrames([&](const std::vector<KXFrame>& f) { return keysOf(f) == expected; }))
        << "keys seen: " << ::testing::PrintToString(keysOf(rec.takeFrames()));
    std::vector<KXFrame> frames = rec.takeFrames();
    for (const KXFrame& f : frames) {
        EXPECT_EQ(f.pix_fmt, c.pixFmt);
        EXPECT_EQ(f.size.width, 64);
        EXPECT_EQ(f.size.height, 36);
        EXPECT_EQ(f.data_size, c.bytesPerFrame);
        EXPECT_EQ(kxFrameBytesNeeded(f.pix_fmt, f.size.width, f.size.height), f.data_size);
        EXPECT_NE(f.data, nullptr);
        EXPECT_EQ(f.stream_type, KX_STREAM_VIDEO);
        // Only the preview is local; a frame under any other key must be marked as remote.
        EXPECT_EQ(f.is_remote, kxFrameKey(f) != KX_FRAME_KEY_PREVIEW);
    }
    releaseAll(engine, std::move(frames));

    // Received content arrives under 601 while a remote share runs.
    ASSERT_EQ(kxsim_inject("remoteContentStart", "sender=South"), 0);
    ASSERT_TRUE(rec.waitFor("onContent enabled=1 dir=1 type=2 status=0 sender=South"));
    ASSERT_TRUE(rec.waitFrames([](const std::vector<KXFrame>& f) { return keysOf(f).count(KX_FRAME_KEY_CONTENT); }));
    // The call has to be over before the drain, because during a call each returned buffer can be
    // filled and sent again, and the count might not reach 0.
    ASSERT_EQ(engine->leaveConference(), 0);
    ASSERT_TRUE(rec.waitFor("onCallEnd"));
    ASSERT_EQ(kxsim_wait_idle(10000), 1);
    // Frames still held by the receiver go back; then nothing is outstanding.
    EXPECT_EQ(drainFrames(engine, rec), 0);
    KXFrame unknown;
    unsigned char byte = 0;
    // The pointer is valid memory, but not a buffer the engine handed out, so the engine has to
    // refuse it.
    unknown.data = &byte;
    EXPECT_EQ(engine->releaseFrame(unknown), KX_ERR_INVALID_PARAMETER);
}

// BGRA takes four bytes a pixel, 64 * 36 * 4 = 9216. I420 has a full-size luma plane and two
// chroma planes of a quarter each, 64 * 36 * 3 / 2 = 3456.
INSTANTIATE_TEST_SUITE_P(Formats, KxFrames,
                         ::testing::Values(FrameCase{"bgra", KX_PIX_FMT_BGRA32, 64 * 36 * 4},
                                           FrameCase{"i420", KX_PIX_FMT_YUV420P, 64 * 36 * 3 / 2}),
                         [](const ::testing::TestParamInfo<FrameCase>& i) { return std::string(i.param.name); });

TEST_F(EngineTest, SitesShowDifferentPicturesThatMove)
{
    ASSERT_EQ(engine->setVideoFrameFormat(1, 1, 1, 1, 1, KX_PIX_FMT_BGRA32), 0);
    joinBoard();
    // Two frames of each site.
    ASSERT_TRUE(rec.waitFrames([](const std::vector<KXFrame>& f) {
        std::map<int, int> n;
        for (const KXFrame& x : f)
            ++n[x.device_id];
        // With fewer than three ids some site has not sent yet. Without this check, two frames
        // from each of two sites would already end the wait.
        if (n.size() < 3)
            return false;
        for (const auto& e : n)
            if (e.second < 2)
                return false;
        return true;
    }));
    std::vector<KXFrame> frames = rec.takeFrames();
    std::map<int64_t, std::vector<std::vector<uint8_t>>> pictures;
    // The bytes are copied by site, in order of arrival, so each list holds at least two pictures.
    for (const KXFrame& f : frames)
        pictures[f.device_id].emplace_back(f.data, f.data + f.data_size);
    ASSERT_EQ(pictures.size(), 3u);
    auto it = pictures.begin();
    // The reference is bound before the iterator moves on, and references into a map stay valid,
    // so a and b are the pictures of two different sites.
    const auto& a = it->second;
    const auto& b = (++it)->second;
    EXPECT_NE(a[0], b[0]) << "two sites look the same";
    EXPECT_NE(a[0], a[1]) << "the picture does not move";
    releaseAll(engine, std::move(frames));
}

// Buffers go round a source's pool; what each frame shows depends only on its
// number. The moving bar comes back to its place every 32 frames of the
// 64-wide test picture, so frame k+32 (a buffer used again) is frame k (a
// new buffer), byte for byte. A new display name is a new picture: buffers
// that held the old one are drawn anew.
TEST_F(EngineTest, FramesInReusedBuffersMatchFreshOnes)
{
    ASSERT_EQ(engine->setVideoFrameFormat(KX_STREAM_VIDEO, 0, 1, 1, 1, KX_PIX_FMT_BGRA32), 0);
    signIn();
    ASSERT_EQ(engine->enablePreview(true), 0);
    // Collects preview pictures in order of arrival and copies each before its buffer goes back.
    // Every frame taken is released, even one beyond the count, so the source does not run dry.
    // When thirty seconds pass the list is short, which the size check after the call reports.
    auto collect = [&](size_t count) {
        std::vector<std::vector<uint8_t>> pictures;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pictures.size() < count && std::chrono::steady_clock::now() < until) {
            rec.waitFrames([](const std::vector<KXFrame>& f) { return !f.empty(); }, 1000);
            std::vector<KXFrame> frames = rec.takeFrames();
            for (const KXFrame& f : frames)
                if (kxFrameKey(f) == KX_FRAME_KEY_PREVIEW && pictures.size() < count)
                    pictures.emplace_back(f.data, f.data + f.data_size);
            releaseAll(engine, std::move(frames));
        }
        return pictures;
    };
    const std::vector<std::vector<uint8_t>> first = collect(36);
    ASSERT_EQ(first.size(), 36u);
    // 36 pictures give four pairs, from 0 with 32 up to 3 with 35.
    for (size_t k = 0; k + 32 < first.size(); ++k)
        EXPECT_EQ(first[k], first[k + 32]) << "frame " << k + 32 << " differs from frame " << k;
    EXPECT_NE(first[0], first[1]) << "the picture does not move";

    // Above the bar's band (the lower quarter) nothing moves.
    const auto still = [](const KXFrame& f) { return std::vector<uint8_t>(f.data, f.data + 64 * 4 * (36 * 3 / 4)); };
    // 36 * 3 / 4 = 27 rows of 64 * 4 = 256 bytes: the first 6912 bytes of the picture.
    const std::vector<uint8_t> oldName(first[0].begin(), first[0].begin() + 64 * 4 * (36 * 3 / 4));
    // One buffer with the old name is held across the change; every later
    // frame is held until one shows the new name, then that buffer alone is
    // handed back, so the next frame is drawn in it.
    ASSERT_TRUE(rec.waitFrames([](const std::vector<KXFrame>& f) { return !f.empty(); }));
    std::vector<KXFrame> frames = rec.takeFrames();
    // Copies the frame's description, not its picture. Taking it off the list keeps releaseAll
    // from returning the buffer, which so goes on holding the old name.
    const KXFrame kept = frames.back();
    frames.pop_back();
    releaseAll(engine, std::move(frames));
    ASSERT_EQ(engine->changeDisplayName("Someone Else"), 0);
    ASSERT_TRUE(rec.waitFrames([&](const std::vector<KXFrame>& f) {
        return std::any_of(f.begin(), f.end(), [&](const KXFrame& x) { return still(x) != oldName; });
    })) << "the new name never showed";
    KXFrame back = kept;
    ASSERT_EQ(engine->releaseFrame(back), 0);
    // The frames of the last wait were not taken, so they are still counted here. Waiting for more
    // than this number means waiting for a frame delivered later.
    const size_t held = rec.frameCount();
    ASSERT_TRUE(rec.waitFrames([&](const std::vector<KXFrame>& f) { return f.size() > held; }));
    frames = rec.takeFrames();
    // Frames with the old name may lead the list, but once the new name has shown, no old one may
    // follow.
    bool renamed = false;
    for (const KXFrame& f : frames) {
        if (still(f) != oldName)
            renamed = true;
        else
            EXPECT_FALSE(renamed) << "a frame after the new name showed the old one again";
    }
    // The loop alone would accept a list that shows the old name throughout; this asks that the
    // change has arrived by the end.
    EXPECT_TRUE(still(frames.back()) != oldName) << "the last frame shows the old name";
    releaseAll(engine, std::move(frames));
    ASSERT_EQ(engine->enablePreview(false), 0);
    EXPECT_EQ(drainFrames(engine, rec), 0);
}

TEST_F(EngineTest, SourceWhoseBuffersAreKeptStopsGettingFrames)
{
    ASSERT_EQ(engine->setVideoFrameFormat(1, 1, 1, 1, 1, KX_PIX_FMT_YUV420P), 0);
    joinBoard();
    // The pool holds two buffers per source: keep every frame, and each site
    // gets exactly two, however long the call runs.
    ASSERT_TRUE(rec.waitFrames([](const std::vector<KXFrame>& f) { return f.size() >= 6; }));
    const long long before = kxsim_delivered_frames();
    // A condition that is always false turns the wait into a pause of 300 ms, in which the count
    // of delivered frames must not move.
    ASSERT_TRUE(rec.waitFrames([](const std::vector<KXFrame>&) { return false; }, 300) == false);
    EXPECT_EQ(kxsim_delivered_frames(), before);
    // Three sites with two buffers each.
    EXPECT_EQ(kxsim_outstanding_frames(), 6);
    std::vector<KXFrame> frames = rec.takeFrames();
    EXPECT_EQ(frames.size(), 6u);
    // Returning one buffer of one site lets exactly that site go on.
    const int64_t site = frames[0].device_id;
    EXPECT_EQ(engine->releaseFrame(frames[0]), 0);
    ASSERT_TRUE(rec.waitFrames([](const std::vector<KXFrame>& f) { return !f.empty(); }));
    std::vector<KXFrame> more = rec.takeFrames();
    // One buffer went back, so just one frame can come; a second would mean that another source
    // had a buffer left.
    ASSERT_EQ(more.size(), 1u);
    EXPECT_EQ(more[0].device_id, site);
    // This frame has already been returned, so it must leave the list before the rest is released.
    frames.erase(frames.begin());
    releaseAll(engine, std::move(frames));
    releaseAll(engine, std::move(more));
    ASSERT_EQ(engine->leaveConference(), 0);
    ASSERT_TRUE(rec.waitFor("onCallEnd"));
    ASSERT_EQ(kxsim_wait_idle(10000), 1);
    EXPECT_EQ(drainFrames(engine, rec), 0);
}

TEST_F(EngineTest, ContentSourcesBitmapsAndSharing)
{
    KXContentSourceList* list = engine->getContentSourceList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    // Both entries are copied out, because the list is released below while the sources are still
    // used.
    const KXContentSourceInfo screen = *(*list)[0];
    const KXContentSourceInfo window = *(*list)[1];
    EXPECT_EQ(screen.captureSize.width, 1920);
    EXPECT_EQ(window.windowTitle, "Editor");
    EXPECT_TRUE(window.valid);
    EXPECT_EQ(engine->releaseContentSourceList(list), 0);
    // A second release of the same list must be refused; the bitmaps and the thumbnail below are
    // held to the same rule.
    EXPECT_EQ(engine->releaseContentSourceList(list), KX_ERR_INVALID_PARAMETER);

    // The bitmap fits into the box and keeps the shape of the 1920 x 1080 screen: 100 x 100 gives
    // 100 wide and 100 * 1080 / 1920 = 56.25, cut to 56 high. A box larger than the screen does
    // not enlarge it.
    struct BitmapCase {
        int maxW, maxH, w, h;
    } cases[] = {{192, 108, 192, 108}, {100, 100, 100, 56}, {4000, 4000, 1920, 1080}};
    for (const BitmapCase& c : cases) {
        KXBitmap bmp;
        ASSERT_EQ(engine->getContentSourceBitmap(screen, 0, c.maxW, c.maxH, bmp), 0);
        EXPECT_EQ(bmp.width, c.w);
        EXPECT_EQ(bmp.height, c.h);
        EXPECT_EQ(engine->releaseContentSourceBitmap(bmp), 0);
        EXPECT_EQ(engine->releaseContentSourceBitmap(bmp), KX_ERR_INVALID_PARAMETER);
    }
    KXBitmap none;
    EXPECT_EQ(engine->getContentSourceBitmap(screen, 0, 0, 10, none), KX_ERR_INVALID_PARAMETER);
    KXThumbnail thumb;
    // Its address is passed as the window handle; there is no real window behind it.
    int fakeWindow = 0;
    ASSERT_EQ(engine->registerContentSourceThumbnailContainer(window, &fakeWindow, 0, 0, 112, 72, thumb), 0);
    EXPECT_LE(thumb.width, 112);
    EXPECT_LE(thumb.height, 72);
    EXPECT_EQ(engine->unregisterContentSourceThumbnailContainer(thumb), 0);
    EXPECT_EQ(engine->unregisterContentSourceThumbnailContainer(thumb), KX_ERR_INVALID_PARAMETER);

    // A captured picture: stride and height must fit what the caller hands over.
    std::vector<uint8_t> picture(40 * 4 * 10, 0x7F);
    KXContentSourceInfo pic;
    pic.type = 3;
    pic.data = picture.data();
    pic.captureSize.width = 40;
    pic.captureSize.height = 10;
    // A row of 40 pixels at four bytes needs 160 bytes, so a stride of 159 is too short. Ten rows
    // of 160 fill the declared 1600 exactly, while ten rows of 200 would need 2000 and are
    // refused. With 0 declared, the stride of 160 is accepted.
    struct StrideCase {
        int stride;
        int declared;
        int rc;
    } strides[] = {{160, 0, 0}, {159, 0, KX_ERR_INVALID_PARAMETER}, {160, 1600, 0}, {200, 1600, KX_ERR_INVALID_PARAMETER}};
    for (const StrideCase& s : strides) {
        pic.stride = s.stride;
        pic.content_int1 = s.declared;
        EXPECT_EQ(engine->setLocalContentSource(pic), s.rc) << s.stride << " " << s.declared;
    }

    joinBoard();
    rec.clear();
    // Nothing is being shared yet, so there is nothing to pause, even though the call is on.
    EXPECT_EQ(engine->pauseContent(), KX_ERR_INVALID_PARAMETER);
    ASSERT_EQ(engine->setLocalContentSource(window), 0);
    ASSERT_EQ(engine->sendContent(), 0);
    ASSERT_EQ(engine->pauseContent(), 0);
    ASSERT_EQ(engine->resumeContent(), 0);
    ASSERT_EQ(engine->stopContent(), 0);
    ASSERT_EQ(kxsim_wait_idle(10000), 1);
    // One event for each of the four calls, in their order: status goes from 0 to 1 on pause and
    // back to 0 on resume, and the stop clears enabled. The recorder was cleared after joining, so
    // no earlier event is in the list.
    const std::vector<std::string> content = rec.matching("onContent");
    const std::vector<std::string> expected = {"onContent enabled=1 dir=0 type=2 status=0 sender=Ann Lee",
                                               "onContent enabled=1 dir=0 type=2 status=1 sender=Ann Lee",
                                               "onContent enabled=1 dir=0 type=2 status=0 sender=Ann Lee",
                                               "onContent enabled=0 dir=0 type=2 status=0 sender=Ann Lee"};
    EXPECT_EQ(content, expected);
    EXPECT_EQ(engine->sendWhiteBoard(), 17);  // whiteboard support not switched on
    ASSERT_EQ(engine->enableWhiteBoard(true), 0);
    ASSERT_EQ(engine->sendWhiteBoardWithMode(2), 0);
    EXPECT_TRUE(rec.waitFor("onContent enabled=1 dir=0 type=3"));
}

TEST_F(EngineTest, StatisticsAndDiagnosis)
{
    joinBoard();
    KXStats stats;
    ASSERT_EQ(engine->getStats(stats), 0);
    // Two streams sent and two received from each of three sites make 8. The sent ones come first,
    // which is why the loop expects direction 0 for the first two and 1 after them.
    EXPECT_EQ(stats.count, 2 + 2 * 3);
    for (int i = 0; i < stats.count; ++i) {
        EXPECT_FALSE(stats.streams[i].codec.empty());
        EXPECT_GT(stats.streams[i].lineRate, 0.0f);
        EXPECT_EQ(stats.streams[i].dir, i < 2 ? 0 : 1);
    }
    const KXDiag diag = engine->getDiag();
    EXPECT_EQ(diag.login_item.value, "server.test");
    EXPECT_EQ(diag.login_item.status, 1);
    EXPECT_EQ(diag.call.call_item.value, "5550001");
    EXPECT_EQ(diag.advice, 0);
    EXPECT_NE(engine->getDiagString().find("5550001"), std::string::npos);
}

TEST_F(EngineTest, ServerListAndNetworkTest)
{
    EXPECT_TRUE(engine->getServerList("elsewhere.test", 443, 0).empty());
    const std::vector<KXServerInfo> servers = engine->getServerList("server.test", 443, 0);
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_STREQ(servers[1].address, "route2.test");
    EXPECT_EQ(servers[1].port, 8443);

    // Starting before a successful init is refused, and the report read in that state carries
    // error code 2.
    EXPECT_EQ(engine->nettoolTestStart(), KX_ERR_NOT_INITIALIZED);
    EXPECT_NE(engine->nettoolGetReport().find("\"err_code\": 2"), std::string::npos);
    EXPECT_EQ(engine->nettoolInit("elsewhere.test", 443), KX_ERR_SERVER_UNREACHABLE);
    EXPECT_EQ(engine->nettoolInit("server.test", 0), KX_ERR_INVALID_PARAMETER);
    ASSERT_EQ(engine->nettoolInit("server.test", 443), 0);
    ASSERT_EQ(engine->nettoolSetUdpBandwidth(2048), 0);
    ASSERT_EQ(engine->nettoolTestStart(), 0);
    const std::string report = engine->nettoolGetReport();
    EXPECT_NE(report.find("\"err_code\": 0"), std::string::npos);
    EXPECT_NE(report.find("\"direction\": \"down_link\""), std::string::npos);
    EXPECT_NE(report.find("\"direction\": \"up_link\""), std::string::npos);
    EXPECT_EQ(engine->nettoolunInit(), 0);
    // The first call has closed the tool, so a second one is answered as not initialized.
    EXPECT_EQ(engine->nettoolunInit(), KX_ERR_NOT_INITIALIZED);
}

TEST_F(EngineTest, FeedbackGoesToOutbox)
{
    const std::filesystem::path archive = dir / "logs.zip";
    std::ofstream(archive) << "archive";
    ASSERT_EQ(engine->uploadFeedbackFilesWithVersion({archive.string()}, "ann@example", "It froze", "fb.test", "1.7"), 0);
    // Copied for the record, but no upload: the engine says it has no service.
    ASSERT_TRUE(rec.waitFor("onUploadFeedback -2"));
    EXPECT_TRUE(rec.matching("onUploadFeedback 100").empty());
    // The search goes through all levels, so the test depends on the file's name and not on how
    // the outbox arranges its folders.
    bool found = false;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir / "feedback-outbox"))
        found = found || e.path().filename() == "logs.zip";
    EXPECT_TRUE(found);

    rec.clear();
    // A missing file does not fail the call: it returns 0 and the failure comes later as the event
    // -1. An empty list is refused at once by the return value.
    ASSERT_EQ(engine->uploadFeedbackfile({(dir / "missing.zip").string()}, "", ""), 0);
    EXPECT_TRUE(rec.waitFor("onUploadFeedback -1"));
    EXPECT_EQ(engine->uploadFeedbackfile({}, "", ""), KX_ERR_INVALID_PARAMETER);
}

// The program calls from the GUI thread, the thread pool and the capture
// thread at once, while frames flow; nothing may be lost or left over.
TEST_F(EngineTest, ConcurrentCallersWhileFramesFlow)
{
    ASSERT_EQ(engine->setVideoFrameFormat(1, 1, 1, 1, 1, KX_PIX_FMT_BGRA32), 0);
    ASSERT_EQ(engine->setVideoFrameFormat(1, 0, 1, 1, 1, KX_PIX_FMT_YUV420P), 0);
    joinBoard();
    std::atomic<bool> stop{false};
    // Three threads add to this count, so it is atomic. It is read on the test thread after all of
    // them are joined, because the EXPECT macros would report from inside the threads.
    std::atomic<int> failures{0};
    std::thread releaser([&] {
        while (!stop) {
            for (KXFrame& f : rec.takeFrames())
                if (engine->releaseFrame(f) != 0)
                    ++failures;
            std::this_thread::yield();
        }
    });
    std::thread capture([&] {
        // The picture fits its stride, 32 * 4 = 128 bytes for each of 8 rows, so any refusal among
        // the 400 calls counts as a failure.
        std::vector<uint8_t> picture(32 * 4 * 8, 1);
        KXContentSourceInfo pic;
        pic.type = 3;
        pic.data = picture.data();
        pic.captureSize.width = 32;
        pic.captureSize.height = 8;
        pic.stride = 128;
        for (int i = 0; i < 400; ++i)
            if (engine->setLocalContentSource(pic) != 0)
                ++failures;
    });
    std::thread pool([&] {
        for (int i = 0; i < 200; ++i) {
            KXStats stats;
            // The count is the 2 + 2 * 3 = 8 of the statistics test, which belongs to a running
            // call with three sites.
            if (engine->getStats(stats) != 0 || stats.count != 8)
                ++failures;
            engine->getDevices(KX_DEVICE_CAMERA);
            engine->getInConfChatOptions();
            engine->getDiag();
        }
    });
    for (int i = 0; i < 200; ++i) {
        engine->enableCamera(i % 2 == 0);
        KXVolume v;
        // Runs from 0.0 to 3.0 in steps of a tenth and starts again after 31 rounds.
        v.volume = static_cast<float>(i % 31) / 10.0f;
        engine->setVolume(KX_DEVICE_MIC, v);
        KXLayoutRequest req;
        engine->setLayout(req);
    }
    // Both threads end by themselves and must be joined before the call is left, since the pool
    // thread expects the streams of a running call.
    capture.join();
    pool.join();
    ASSERT_EQ(engine->leaveConference(), 0);
    ASSERT_TRUE(rec.waitFor("onCallEnd"));
    ASSERT_EQ(kxsim_wait_idle(10000), 1);
    // The releaser runs until the engine is idle, so frames sent while the call ends still go
    // back. It is joined before the drain, which then has the recorder to itself.
    stop = true;
    releaser.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(drainFrames(engine, rec), 0);
}

// A meeting larger than any one layout: the engine sends the video of the
// sites on the page of the layout asked for, never the whole meeting.
namespace {

class LargeMeeting : public EngineTest {
protected:
    std::string worldText() const override
    {
        // The newline in front puts the section header on a line of its own, however the shared
        // world ends.
        return std::string(kTestWorld) + "\n[meeting.5550024]\nname = Large\nsites = 24\n";
    }
    void joinLarge()
    {
        signIn();
        ASSERT_EQ(engine->setVideoFrameFormat(1, 1, 1, 1, 1, KX_PIX_FMT_BGRA32), 0);
        ASSERT_EQ(engine->joinConference("5550024", 0, "Ann Lee", "", 0), 0);
        ASSERT_TRUE(rec.waitFor("onParticipant"));
        ASSERT_EQ(kxsim_wait_idle(10000), 1);
    }
    std::set<int> shownKeys()
    {
        // Reads the last layout recorded, so callers wait for idle after a change; otherwise they
        // would get the page before it.
        const KXLayoutIndication layout = rec.layouts().back();
        std::set<int> keys;
        // The second bound keeps the index inside the array even if sites_size were larger.
        for (unsigned i = 0; i < layout.sites_size && i < KX_MAX_LAYOUT_SITES; ++i)
            keys.insert(static_cast<int>(layout.sites[i].device_id));
        return keys;
    }
    // Hands every frame straight back (a source whose buffers are all held gets
    // no more) and counts them by key until each of `keys` came twice. Empty
    // when that never happened.
    std::map<int, int> countUntilEachTwice(const std::set<int>& keys)
    {
        std::map<int, int> counts;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            rec.waitFrames([](const std::vector<KXFrame>& f) { return !f.empty(); }, 1000);
            for (KXFrame& f : rec.takeFrames()) {
                // Keys that were not asked for are counted as well; this is how a source that
                // should be silent shows up in the result.
                ++counts[kxFrameKey(f)];
                EXPECT_EQ(engine->releaseFrame(f), 0);
            }
            // counts[k] adds a zero for a key not seen yet, but the map is returned only when each
            // wanted key has reached two. An empty set would pass at once, so callers check first
            // that the layout shows sites.
            if (std::all_of(keys.begin(), keys.end(), [&](int k) { return counts[k] >= 2; }))
                return counts;
        }
        return {};
    }
    // The keys of frames sent from the first media pass that began after the
    // layout changed on: a pass already running may still carry the old page.
    std::set<int> keysSentNow(const std::set<int>& shown)
    {
        // The first round is thrown away: it uses up frames of the pass that was running at the
        // change, and a second frame of each site shows that a later pass has begun. The keys come
        // from the second round. A time-out gives an empty set, which cannot equal a layout with
        // sites.
        if (countUntilEachTwice(shown).empty())
            return {};
        std::set<int> keys;
        for (const auto& kv : countUntilEachTwice(shown))
            keys.insert(kv.first);
        return keys;
    }
};

struct ReceiveCase {
    const char* name;
    int mode;     // engine layout mode
    int maxType;  // the request's maximum layout type, 0: no request
    int page;     // a page to turn to after the request, 0: none
    size_t sites; // sites the engine sends
};

class ReceivedVideo : public LargeMeeting, public ::testing::WithParamInterface<ReceiveCase> {};

TEST_P(ReceivedVideo, OnlyTheSitesOfThePageAskedFor)
{
    const ReceiveCase& c = GetParam();
    joinLarge();
    // A maximum type of 0 sends no request and leaves the layout as it was on joining, which is
    // expected to show all 24 sites.
    if (c.maxType) {
        KXLayoutRequest request;
        request.mode = c.mode;
        request.max_type = c.maxType;
        ASSERT_EQ(engine->setLayout(request), 0);
        ASSERT_EQ(kxsim_wait_idle(10000), 1);
    }
    // The page is turned only after the request has settled, because the number of pages depends
    // on the layout type.
    if (c.page) {
        ASSERT_EQ(engine->setPage(c.page), 0);
    }
    ASSERT_EQ(kxsim_wait_idle(10000), 1);
    const std::set<int> shown = shownKeys();
    ASSERT_EQ(shown.size(), c.sites);
    // No preview was asked for: the sites are all that comes.
    EXPECT_EQ(keysSentNow(shown), shown);
    ASSERT_EQ(engine->leaveConference(), 0);
    ASSERT_TRUE(rec.waitFor("onCallEnd"));
    ASSERT_EQ(kxsim_wait_idle(10000), 1);
    EXPECT_EQ(drainFrames(engine, rec), 0);
}

// The last field follows from 24 sites: 1202 has 12 cells, so page two holds the other 12; 502 has
// 5, so page five holds 24 - 20 = 4; 901 has 9, so page three holds 24 - 18 = 6. 2501 has room for
// all of them.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ReceivedVideo,
    ::testing::Values(ReceiveCase{"before_any_request", 0, 0, 0, 24}, ReceiveCase{"speaker", 0, 1202, 0, 12},
                      ReceiveCase{"speaker_page_two", 0, 1202, 2, 12}, ReceiveCase{"new_speaker", 2, 502, 0, 5},
                      ReceiveCase{"new_speaker_last_page", 2, 502, 5, 4}, ReceiveCase{"gallery_nine", 1, 901, 3, 6},
                      ReceiveCase{"content_strip", 1, 401, 0, 4}, ReceiveCase{"gallery_all", 1, 2501, 0, 24}),
    [](const ::testing::TestParamInfo<ReceiveCase>& i) { return std::string(i.param.name); });

// Layout requests, page turns and pins in random order: after each, what the
// engine sends is what its layout shows.
TEST_F(LargeMeeting, ReceivedVideoFollowsEveryLayoutChange)
{
    // A fixed seed gives the same walk on each run unless the variable replaces it. The numbers
    // come from mt19937 with a plain remainder, since the standard fixes that sequence but leaves
    // the results of its distributions to each library.
    unsigned seed = 20261218;
    if (const char* s = std::getenv("VYM_WALK_SEED"))
        seed = unsigned(std::strtoul(s, nullptr, 10));
    SCOPED_TRACE("random walk seed " + std::to_string(seed) + " (VYM_WALK_SEED repeats it)");
    std::mt19937 rng(seed);
    joinLarge();
    const int types[] = {401, 502, 901, 1202, 1601, 2501};
    // Taken before any request, when the layout still shows the whole meeting, so a pin can later
    // pick a site from any page.
    std::vector<uint64_t> ids;
    for (unsigned i = 0; i < rec.layouts().back().sites_size; ++i)
        ids.push_back(rec.layouts().back().sites[i].device_id);
    for (int step = 0; step < 12; ++step) {
        std::string what;
        switch (rng() % 3) {
        case 0: {
            KXLayoutRequest request;
            request.mode = int(rng() % 3);
            request.max_type = types[rng() % 6];
            what = "setLayout " + std::to_string(request.mode) + " " + std::to_string(request.max_type);
            ASSERT_EQ(engine->setLayout(request), 0) << what;
            break;
        }
        case 1: {
            KXPageInfo pages;
            ASSERT_EQ(engine->getPageInfo(pages), 0);
            // The page count is asked for in this step, because earlier steps may have changed it.
            // With 3 pages the remainder is 0 to 2 and the page 1 to 3; the count must be at least
            // 1, as a remainder by zero is undefined.
            const int page = 1 + int(rng() % unsigned(pages.pages_number));
            what = "setPage " + std::to_string(page);
            ASSERT_EQ(engine->setPage(page), 0) << what;
            break;
        }
        default: {
            KXPageSetting pin;
            // Two times in three a random site is pinned; otherwise the setting goes in as
            // constructed, with no site chosen here.
            if (rng() % 3) {
                pin.max_type = 1202;
                pin.device_ids[0] = static_cast<int64_t>(ids[rng() % ids.size()]);
            }
            what = "setPageSetting " + std::to_string(pin.max_type);
            ASSERT_EQ(engine->setPageSetting(pin), 0) << what;
            break;
        }
        }
        // The step must have settled before the layout is read, or the frames would be compared
        // with the page of the step before.
        ASSERT_EQ(kxsim_wait_idle(10000), 1) << what;
        const std::set<int> shown = shownKeys();
        ASSERT_FALSE(shown.empty()) << what;
        ASSERT_EQ(keysSentNow(shown), shown) << "step " << step << ": " << what;
    }
    ASSERT_EQ(engine->leaveConference(), 0);
    ASSERT_TRUE(rec.waitFor("onCallEnd"));
    ASSERT_EQ(kxsim_wait_idle(10000), 1);
    EXPECT_EQ(drainFrames(engine, rec), 0);
}

}  // namespace
