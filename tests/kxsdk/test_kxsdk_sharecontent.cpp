// Content one simulated site sends reaches the others: the picture the sender hands
// over arrives at a receiving engine as content (onContent dir 1) and as frames with
// key 601, fitted into the receiver's frame size.
#include <unistd.h>

#include <cstring>

#include "kxsim_recorder.h"

using namespace kxtest;

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// BGRA picture: the left half one colour, the right half another.
std::vector<uint8_t> halves(int w, int h, Rgb left, Rgb right)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = x < w / 2 ? left : right;
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            p[3] = 255;
        }
    return px;
}

Rgb pixel(const KXFrame& f, int x, int y)
{
    const uint8_t* p = f.data + static_cast<size_t>(y) * static_cast<size_t>(f.frame_int1) + static_cast<size_t>(x) * 4;
    return {p[2], p[1], p[0]};
}

bool near(Rgb a, Rgb b)
{
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

const Rgb kRed{220, 20, 30}, kBlue{10, 40, 200}, kGreen{20, 180, 60}, kBlack{0, 0, 0};

// A second site of the meeting: an engine of its own in this process.
class Receiver {
public:
    explicit Receiver(const std::filesystem::path& dir)
    {
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "talveskrc") << kTestWorld;
        engine = createKXEngine();
        engine->registerEventHandler(&rec);
        engine->initialize(dir.string().c_str(), "talveskrc");
    }
    ~Receiver()
    {
        engine->release();
        engine->unregisterEventHandler(&rec);
        deleteKXEngine(engine);
    }
    void join(int pixFmt)
    {
        std::string pw;
        engine->encodePassword(pw, 0, "Ann#2024");
        ASSERT_EQ(engine->loginWithLocation("server.test", 443, "ann", pw.c_str()), 0);
        ASSERT_TRUE(rec.waitFor("onRegister true"));
        ASSERT_EQ(engine->setVideoFrameFormat(2, 1, 1, 1, 1, pixFmt), 0);
        ASSERT_EQ(engine->joinConference("5550001", 0, "Bob", "", 0), 0);
        ASSERT_TRUE(rec.waitFor("onParticipant"));
    }
    // The newest content frame once `pred` holds for it; every frame goes back.
    bool contentFrame(const std::function<bool(const KXFrame&)>& pred, int timeoutMs = 5000)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            bool ok = false;
            for (KXFrame& f : rec.takeFrames()) {
                if (kxFrameKey(f) == KX_FRAME_KEY_CONTENT && pred(f))
                    ok = true;
                engine->releaseFrame(f);
            }
            if (ok)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    bool noContentFrames(int forMs)
    {
        rec.takeFrames();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(forMs);
        bool none = true;
        while (std::chrono::steady_clock::now() < until) {
            for (KXFrame& f : rec.takeFrames()) {
                none = none && kxFrameKey(f) != KX_FRAME_KEY_CONTENT;
                engine->releaseFrame(f);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return none;
    }

    IKXEngine* engine = nullptr;
    Recorder rec;
};

KXContentSourceInfo pictureSource(std::vector<uint8_t>& px, int w, int h)
{
    KXContentSourceInfo pic;
    pic.type = 3;
    pic.data = px.data();
    pic.captureSize.width = w;
    pic.captureSize.height = h;
    pic.stride = w * 4;
    pic.pixelFormat = KX_PIX_FMT_BGRA32;
    return pic;
}

}  // namespace

TEST_F(EngineTest, SharedPictureReachesTheOtherSites)
{
    Receiver bob(dir / "bob");
    bob.join(KX_PIX_FMT_BGRA32);
    joinBoard();

    // A picture of the frame's shape fills the whole frame (64 x 36 here).
    std::vector<uint8_t> first = halves(320, 180, kRed, kBlue);
    ASSERT_EQ(engine->setLocalContentSource(pictureSource(first, 320, 180)), 0);
    ASSERT_EQ(engine->sendContent(), 0);
    ASSERT_TRUE(bob.rec.waitFor("onContent enabled=1 dir=1 type=2 status=0 sender=Ann Lee"));
    EXPECT_TRUE(bob.contentFrame([](const KXFrame& f) {
        return f.size.width == 64 && f.size.height == 36 && f.stream_type == KX_STREAM_CONTENT && f.is_remote &&
               f.data_size == 64 * 36 * 4 && near(pixel(f, 4, 4), kRed) && near(pixel(f, 20, 30), kRed) &&
               near(pixel(f, 44, 4), kBlue) && near(pixel(f, 60, 30), kBlue);
    }));

    // Each new picture replaces the former one; a square one is centred between black bars.
    std::vector<uint8_t> square = halves(90, 90, kGreen, kGreen);
    ASSERT_EQ(engine->setLocalContentSource(pictureSource(square, 90, 90)), 0);
    EXPECT_TRUE(bob.contentFrame([](const KXFrame& f) {
        return near(pixel(f, 32, 18), kGreen) && near(pixel(f, 15, 18), kGreen) && near(pixel(f, 48, 18), kGreen) &&
               near(pixel(f, 2, 18), kBlack) && near(pixel(f, 61, 18), kBlack);
    }));

    // Stopping ends the content at the other site, and its frames stop.
    ASSERT_EQ(engine->stopContent(), 0);
    ASSERT_TRUE(bob.rec.waitFor("onContent enabled=0 dir=1 type=2 status=0 sender=Ann Lee"));
    EXPECT_TRUE(bob.noContentFrames(150));
    EXPECT_EQ(bob.rec.matching("onContent enabled=1 dir=1").size(), 1u);
}

TEST_F(EngineTest, SharedContentInI420AndEndsWithTheSender)
{
    Receiver bob(dir / "bob");
    bob.join(KX_PIX_FMT_YUV420P);
    joinBoard();
    // A screen the engine captures itself: the others see a picture of it too.
    KXContentSourceList* list = engine->getContentSourceList();
    ASSERT_NE(list, nullptr);
    const KXContentSourceInfo screen = *(*list)[0];
    engine->releaseContentSourceList(list);
    ASSERT_EQ(engine->setLocalContentSource(screen), 0);
    ASSERT_EQ(engine->sendContent(), 0);
    ASSERT_TRUE(bob.rec.waitFor("onContent enabled=1 dir=1 type=2 status=0 sender=Ann Lee"));
    EXPECT_TRUE(bob.contentFrame(
        [](const KXFrame& f) { return f.pix_fmt == KX_PIX_FMT_YUV420P && f.data_size == 64 * 36 * 3 / 2; }));
    // The sender leaves: the receiver's content ends.
    ASSERT_EQ(engine->leaveConference(), 0);
    ASSERT_TRUE(bob.rec.waitFor("onContent enabled=0 dir=1 type=2 status=0 sender=Ann Lee"));
}

// The engine reads the share folder once when it starts: the variable is set before.
class ShareFolderTest : public EngineTest {
protected:
    void SetUp() override
    {
        share = testRoot() / "share-folder";
        std::filesystem::remove_all(share);
        std::filesystem::create_directories(share);
        std::filesystem::permissions(share, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        ASSERT_EQ(setenv("KXSIM_SHARE_DIR", share.c_str(), 1), 0);
        EngineTest::SetUp();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        unsetenv("KXSIM_SHARE_DIR");
    }
    std::filesystem::path share;
};

TEST_F(ShareFolderTest, SharedContentFromAnotherProcess)
{
    joinBoard();
    ASSERT_EQ(engine->setVideoFrameFormat(2, 1, 1, 1, 1, KX_PIX_FMT_BGRA32), 0);

    // A file that is no picture is passed over.
    const std::string other = "5550001-" + std::to_string(getppid()) + "-1.kxshare";
    std::ofstream(share / other, std::ios::binary) << "KXSHARE1 garbage";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(rec.matching("onContent enabled=1").empty());

    // A picture another program instance (the parent process stands in) wrote.
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    std::string file("KXSHARE1", 8);
    u32(file, 32);
    u32(file, 18);
    for (int i = 0; i < 16; ++i)
        file.push_back(i == 0 ? 7 : (i == 8 ? 1 : 0));  // device 7, serial 1
    u32(file, 3);
    file += "Eve";
    u32(file, 7);
    file += "5550001";
    const std::vector<uint8_t> px = halves(32, 18, kBlue, kRed);
    file.append(reinterpret_cast<const char*>(px.data()), px.size());
    {
        std::ofstream out(share / (other + ".tmp"), std::ios::binary);
        out << file;
    }
    std::filesystem::rename(share / (other + ".tmp"), share / other);
    ASSERT_TRUE(rec.waitFor("onContent enabled=1 dir=1 type=2 status=0 sender=Eve"));
    ASSERT_TRUE(rec.waitFrames([](const std::vector<KXFrame>& frames) {
        for (const KXFrame& f : frames)
            if (kxFrameKey(f) == KX_FRAME_KEY_CONTENT && near(pixel(f, 4, 4), kBlue) && near(pixel(f, 60, 30), kRed))
                return true;
        return false;
    }));
    for (KXFrame& f : rec.takeFrames())
        engine->releaseFrame(f);
    // The file goes: the content ends.
    std::filesystem::remove(share / other);
    EXPECT_TRUE(rec.waitFor("onContent enabled=0 dir=1 type=2 status=0 sender=Eve"));

    // What this site sends is written there for the other instances, and goes when it stops.
    auto ownFiles = [&] {
        const std::string prefix = "5550001-" + std::to_string(getpid()) + "-";
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(share))
            if (e.path().filename().string().rfind(prefix, 0) == 0 && e.path().extension() == ".kxshare")
                ++n;
        return n;
    };
    auto waitOwnFiles = [&](int n) {
        for (int i = 0; i < 400 && ownFiles() != n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return ownFiles() == n;
    };
    std::vector<uint8_t> mine = halves(16, 9, kGreen, kGreen);
    ASSERT_EQ(engine->setLocalContentSource(pictureSource(mine, 16, 9)), 0);
    ASSERT_EQ(engine->sendContent(), 0);
    EXPECT_TRUE(waitOwnFiles(1));
    ASSERT_EQ(engine->stopContent(), 0);
    EXPECT_TRUE(waitOwnFiles(0));
    for (KXFrame& f : rec.takeFrames())
        engine->releaseFrame(f);
}

// A whiteboard one site shares reaches the others as a whiteboard (content type 3 with
// the mode it was sent with), not as a picture: they open a board of their own, and no
// content frames come. A screen shared after it is announced as a screen again.
TEST_F(EngineTest, WhiteboardReachesTheOtherSitesAsWhiteboard)
{
    Receiver bob(dir / "bob");
    bob.join(KX_PIX_FMT_BGRA32);
    joinBoard();
    ASSERT_EQ(engine->enableWhiteBoard(true), 0);

    struct Case {
        const char* name;
        int mode;  // -1: sendWhiteBoard without a mode
        const char* announced;
    };
    const Case cases[] = {
        {"native board", 2, "onContent enabled=1 dir=1 type=3 status=0 sender=Ann Lee mode=2"},
        {"web board", -1, "onContent enabled=1 dir=1 type=3 status=0 sender=Ann Lee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bob.rec.clear();
        ASSERT_EQ(c.mode < 0 ? engine->sendWhiteBoard() : engine->sendWhiteBoardWithMode(c.mode), 0);
        ASSERT_TRUE(bob.rec.waitFor(c.announced));
        EXPECT_EQ(bob.rec.matching(c.announced).front(), c.announced);
        EXPECT_TRUE(bob.noContentFrames(200));
        ASSERT_EQ(engine->stopContent(), 0);
        ASSERT_TRUE(bob.rec.waitFor("onContent enabled=0 dir=1 type=3 status=0 sender=Ann Lee"));
        ASSERT_EQ(kxsim_wait_idle(10000), 1);
    }

    // The same site then shares a picture: a screen again, with its frames.
    bob.rec.clear();
    std::vector<uint8_t> px = halves(320, 180, kRed, kBlue);
    ASSERT_EQ(engine->setLocalContentSource(pictureSource(px, 320, 180)), 0);
    ASSERT_EQ(engine->sendContent(), 0);
    ASSERT_TRUE(bob.rec.waitFor("onContent enabled=1 dir=1 type=2 status=0 sender=Ann Lee"));
    EXPECT_TRUE(bob.contentFrame([](const KXFrame& f) { return near(pixel(f, 4, 4), kRed); }));
    EXPECT_TRUE(bob.rec.matching("onContent enabled=1 dir=1 type=3").empty());
    ASSERT_EQ(engine->stopContent(), 0);
}

// Between program instances the share folder carries the kind of content: a whiteboard
// file is announced as a whiteboard; a file with a kind or mode out of range is passed over.
TEST_F(ShareFolderTest, WhiteboardFromAnotherProcess)
{
    joinBoard();
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto file = [&](uint32_t type, uint32_t mode) {
        std::string f("KXSHARE2", 8);
        u32(f, 16);
        u32(f, 9);
        for (int i = 0; i < 16; ++i)
            f.push_back(i == 0 ? 7 : (i == 8 ? 1 : 0));  // device 7, serial 1
        u32(f, 3);
        f += "Eve";
        u32(f, 7);
        f += "5550001";
        u32(f, type);
        u32(f, mode);
        const std::vector<uint8_t> px = halves(16, 9, kGreen, kGreen);
        f.append(reinterpret_cast<const char*>(px.data()), px.size());
        return f;
    };
    const std::string name = "5550001-" + std::to_string(getppid()) + "-1.kxshare";
    auto put = [&](const std::string& bytes) {
        {
            std::ofstream out(share / (name + ".tmp"), std::ios::binary);
            out << bytes;
        }
        std::filesystem::rename(share / (name + ".tmp"), share / name);
    };

    put(file(7, 0));  // no such kind
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    put(file(3, 9));  // no such mode
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(rec.matching("onContent enabled=1").empty());

    put(file(3, 2));
    ASSERT_TRUE(rec.waitFor("onContent enabled=1 dir=1 type=3 status=0 sender=Eve mode=2"));
    std::filesystem::remove(share / name);
    EXPECT_TRUE(rec.waitFor("onContent enabled=0 dir=1 type=3 status=0 sender=Eve"));

    // What this site sends as a whiteboard is written as one.
    ASSERT_EQ(engine->enableWhiteBoard(true), 0);
    ASSERT_EQ(engine->sendWhiteBoardWithMode(2), 0);
    const std::string prefix = "5550001-" + std::to_string(getpid()) + "-";
    std::string mine;
    for (int i = 0; i < 400 && mine.empty(); ++i) {
        for (const auto& e : std::filesystem::directory_iterator(share))
            if (e.path().filename().string().rfind(prefix, 0) == 0 && e.path().extension() == ".kxshare")
                mine = e.path().string();
        if (mine.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(mine.empty());
    std::ifstream in(mine, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Header: magic, width, height, device, serial, sender, meeting, then kind and mode.
    auto at = [&bytes](size_t pos) {
        uint32_t v = 0;
        for (int i = 0; i < 4 && pos + i < bytes.size(); ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + i])) << (8 * i);
        return v;
    };
    ASSERT_GT(bytes.size(), 40u);
    EXPECT_EQ(bytes.substr(0, 8), "KXSHARE2");
    size_t pos = 32;
    pos += 4 + at(pos);  // sender
    pos += 4 + at(pos);  // meeting
    EXPECT_EQ(at(pos), 3u);
    EXPECT_EQ(at(pos + 4), 2u);
    ASSERT_EQ(engine->stopContent(), 0);
    for (KXFrame& f : rec.takeFrames())
        engine->releaseFrame(f);
}
