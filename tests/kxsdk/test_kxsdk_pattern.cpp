// The stand-in engine's test pictures: a frame drawn over a buffer that still
// holds an earlier frame of the same picture is byte for byte the frame drawn
// from scratch.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim_pattern.h"

using kxsim::PatternBase;
using kx::engine::KX_PIX_FMT_BGRA32;
using kx::engine::KX_PIX_FMT_YUV420P;

namespace {

struct PatternCase {
    const char* name;
    kx::engine::_KX_PIX_FMT fmt;
    int width;
    int height;
};

std::vector<uint8_t> fresh(const PatternBase& p, uint64_t frame)
{
    std::vector<uint8_t> out(p.bytes(), 0x5A);
    p.renderFrame(out.data(), frame);
    return out;
}

}  // namespace

class PatternFrames : public ::testing::TestWithParam<PatternCase> {};

// Held and new frames cover a bar that wraps past the right edge (clipped),
// the same frame again, going backwards and a jump over several sweeps.
TEST_P(PatternFrames, FrameOverAnEarlierOneEqualsAFreshFrame)
{
    const PatternCase c = GetParam();
    const PatternBase p(c.fmt, c.width, c.height, "Site 7", 12345u);
    const std::vector<std::pair<uint64_t, uint64_t>> steps = {
        {0, 1}, {1, 2}, {5, 5}, {9, 3}, {0, 59}, {59, 60}, {61, 62}, {100, 1000}, {1000, 1001}, {7, 7 + 64}};
    for (const auto& s : steps) {
        std::vector<uint8_t> buffer = fresh(p, s.first);
        const uint64_t held = s.first;
        p.renderFrame(buffer.data(), s.second, &held);
        EXPECT_EQ(buffer, fresh(p, s.second)) << "frame " << s.second << " over frame " << s.first;
    }
    // A run of frames through one buffer, as a source's pool reuses it.
    std::vector<uint8_t> buffer = fresh(p, 0);
    for (uint64_t f = 1; f < 3 * static_cast<uint64_t>(c.width); ++f) {
        const uint64_t held = f - 1;
        p.renderFrame(buffer.data(), f, &held);
        ASSERT_EQ(buffer, fresh(p, f)) << "frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PatternFrames,
                         ::testing::Values(PatternCase{"bgra_64x36", KX_PIX_FMT_BGRA32, 64, 36},
                                           PatternCase{"bgra_odd", KX_PIX_FMT_BGRA32, 97, 31},
                                           PatternCase{"bgra_640x360", KX_PIX_FMT_BGRA32, 640, 360},
                                           PatternCase{"i420_64x36", KX_PIX_FMT_YUV420P, 64, 36},
                                           PatternCase{"i420_odd", KX_PIX_FMT_YUV420P, 97, 31},
                                           PatternCase{"bgra_tiny", KX_PIX_FMT_BGRA32, 3, 2}),
                         [](const ::testing::TestParamInfo<PatternCase>& i) { return std::string(i.param.name); });

// A still picture (a shared bitmap) never changes: a buffer holding it is
// left as it is.
TEST(PatternStill, HeldStillPictureIsLeftAlone)
{
    std::vector<uint8_t> bgra(16 * 8 * 4);
    for (size_t i = 0; i < bgra.size(); ++i)
        bgra[i] = static_cast<uint8_t>(i * 7);
    const PatternBase p(KX_PIX_FMT_BGRA32, 16, 8, bgra);
    std::vector<uint8_t> buffer(p.bytes());
    p.renderFrame(buffer.data(), 0);
    EXPECT_EQ(buffer, bgra);
    const uint64_t held = 0;
    p.renderFrame(buffer.data(), 5, &held);
    EXPECT_EQ(buffer, bgra);
}
