// Test pictures of the simulated engine: a coloured field with the source's
// name in large letters and a bar that moves from frame to frame, so a
// screenshot shows which frame went where.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/kxsdk/kxrecords.h"

namespace kxsim {

// BGRA picture (4 bytes per pixel, stride width*4) with `label` centred on a
// background derived from `seed`.
void renderLabelBgra(std::vector<uint8_t>& out, int width, int height, const std::string& label,
                     uint32_t seed);

// A still picture of one source in a given format, converted once.
class PatternBase {
public:
    PatternBase(kx::engine::_KX_PIX_FMT fmt, int width, int height, const std::string& label,
                uint32_t seed);
    // A still picture (BGRA, width x height, stride width*4): frames carry it unchanged.
    PatternBase(kx::engine::_KX_PIX_FMT fmt, int width, int height, const std::vector<uint8_t>& bgra);

    kx::engine::_KX_PIX_FMT format() const { return m_fmt; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    size_t bytes() const { return m_pixels.size(); }
    // Stride of the first plane in bytes.
    int stride() const;
    // Writes frame number `frame` (the base plus the moving bar) into `dst`,
    // which holds bytes() bytes. When `held` is given, `dst` already holds
    // frame *held of this picture, and only what differs is written: the bar
    // is moved, the rest of the picture is left as it is.
    void renderFrame(uint8_t* dst, uint64_t frame, const uint64_t* held = nullptr) const;

private:
    kx::engine::_KX_PIX_FMT m_fmt;
    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
    bool m_still = false;
    void convert(std::vector<uint8_t> bgra);
    struct Span {
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    };
    Span barOf(uint64_t frame) const;
    // Copies `span` of the first plane (the only one the bar touches) from
    // the still picture, or fills it with the bar's value.
    void writeSpan(uint8_t* dst, const Span& span, bool bar) const;
};

}  // namespace kxsim
