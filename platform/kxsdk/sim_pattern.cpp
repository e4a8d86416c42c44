/*
 * Draws a labelled picture once and then derives moving frames from it cheaply. Both constructors
 * end in convert, which leaves the picture in m_pixels as BGRA or planar I420. renderFrame copies
 * it into the caller's buffer and paints a bar whose place depends only on the frame number. When
 * the caller says which frame a buffer already holds, just the old and new bar areas are
 * rewritten. The rendering methods only read m_pixels, so it stays the clean background that
 * erases the bar.
 */
#include "sim_pattern.h"

#include <libyuv.h>

#include <algorithm>
#include <cstring>

namespace kxsim {

namespace {

// Rows run from top to bottom and use the low five bits, with 0x10 as the leftmost column; the
// final 0x1F of 'L' is its full-width foot.
struct Glyph {
    char c;
    uint8_t rows[7];
};

// 5x7 capitals, digits and a few signs; lower case is drawn as upper case and
// anything else as '?'.
const Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},                      {'-', {0, 0, 0, 0x1F, 0, 0, 0}},
    {'_', {0, 0, 0, 0, 0, 0, 0x1F}},                   {'.', {0, 0, 0, 0, 0, 0x0C, 0x0C}},
    {'@', {0x0E, 0x11, 0x17, 0x15, 0x17, 0x10, 0x0F}}, {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}}, {':', {0, 0x0C, 0x0C, 0, 0x0C, 0x0C, 0}},
    {'/', {0, 0x01, 0x02, 0x04, 0x08, 0x10, 0}},       {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0, 0x04}},
};

// The fallback calls itself with '?', so that entry must stay in the table or the recursion would
// not end.
const uint8_t* glyphFor(char c)
{
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& g : kGlyphs)
        if (g.c == c)
            return g.rows;
    return glyphFor('?');
}

// One character per UTF-8 sequence, so a non-Latin name keeps its length.
std::string printable(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so two bytes become one '?'. A
        // stray continuation byte counts as one. A sequence cut short moves i past the end, which
        // stops the loop without reading further.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        out += c < 0x80 ? static_cast<char>(c) : '?';
        i += len;
    }
    return out;
}

// Clips the rectangle to the picture, so callers may pass negative or oversized positions. The
// colour is 0xRRGGBB, stored as B, G, R and an opaque alpha.
void fillRect(uint8_t* bgra, int width, int height, int x0, int y0, int w, int h, uint32_t colour)
{
    const int x1 = std::min(width, x0 + w), y1 = std::min(height, y0 + h);
    for (int y = std::max(0, y0); y < y1; ++y) {
        uint8_t* row = bgra + static_cast<size_t>(y) * width * 4;
        for (int x = std::max(0, x0); x < x1; ++x) {
            row[x * 4 + 0] = colour & 0xFF;
            row[x * 4 + 1] = (colour >> 8) & 0xFF;
            row[x * 4 + 2] = (colour >> 16) & 0xFF;
            row[x * 4 + 3] = 0xFF;
        }
    }
}

void drawText(uint8_t* bgra, int width, int height, const std::string& text, int x, int y, int scale,
              uint32_t colour)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* rows = glyphFor(text[i]);
        // Each character advances six units: five columns and one blank as spacing.
        const int gx = x + static_cast<int>(i) * 6 * scale;
        for (int r = 0; r < 7; ++r)
            for (int col = 0; col < 5; ++col)
                if (rows[r] & (0x10 >> col))
                    fillRect(bgra, width, height, gx + col * scale, y + r * scale, scale, scale, colour);
    }
}

}  // namespace

void renderLabelBgra(std::vector<uint8_t>& out, int width, int height, const std::string& label,
                     uint32_t seed)
{
    out.assign(static_cast<size_t>(width) * height * 4, 0);
    // A dark, saturated background per source.
    uint32_t h = seed * 2654435761u;
    // Each channel lands between 0x30 and 0x8F, dark enough for white text to stand out. Seed 1
    // hashes to 0x9E3779B1 and gives 0x418947; equal seeds give equal colours.
    const uint32_t bg = ((0x30 + (h & 0x5F)) << 16) | ((0x30 + ((h >> 8) & 0x5F)) << 8) | (0x30 + ((h >> 16) & 0x5F));
    fillRect(out.data(), width, height, 0, 0, width, height, bg);
    // Thin frame so the edges of the picture are visible.
    fillRect(out.data(), width, height, 0, 0, width, 2, 0xFFFFFF);
    fillRect(out.data(), width, height, 0, height - 2, width, 2, 0xFFFFFF);
    fillRect(out.data(), width, height, 0, 0, 2, height, 0xFFFFFF);
    fillRect(out.data(), width, height, width - 2, 0, 2, height, 0xFFFFFF);

    const std::string text = printable(label.empty() ? std::string("?") : label);
    const int textUnits = static_cast<int>(text.size()) * 6;
    // The text may take 80% of the width and a quarter of the height. At 640x360 with 8
    // characters, 512 / 48 gives 10 and 90 / 7 gives 12, so the scale is 10.
    int scale = std::min(width * 8 / 10 / std::max(1, textUnits), height / 4 / 7);
    // A long label can bring the division to 0; at scale 1 it may overrun both sides, where
    // fillRect clips it.
    scale = std::max(1, scale);
    const int tw = textUnits * scale, th = 7 * scale;
    const int x = (width - tw) / 2, y = (height - th) / 2;
    // The black copy goes first, shifted by a third of the scale, so the white text covers it and
    // leaves a shadow.
    drawText(out.data(), width, height, text, x + std::max(1, scale / 3), y + std::max(1, scale / 3), scale, 0x000000);
    drawText(out.data(), width, height, text, x, y, scale, 0xFFFFFF);
}

PatternBase::PatternBase(kx::engine::_KX_PIX_FMT fmt, int width, int height, const std::string& label,
                         uint32_t seed)
    : m_fmt(fmt), m_width(width), m_height(height)
{
    std::vector<uint8_t> bgra;
    renderLabelBgra(bgra, width, height, label, seed);
    convert(std::move(bgra));
}

// Takes a finished picture, tightly packed at width * 4 bytes per row. Setting m_still keeps the
// bar out of its frames.
PatternBase::PatternBase(kx::engine::_KX_PIX_FMT fmt, int width, int height, const std::vector<uint8_t>& bgra)
    : m_fmt(fmt), m_width(width), m_height(height), m_still(true)
{
    convert(bgra);
}

// Taken by value so the label constructor can move its buffer in; in the BGRA case that buffer
// becomes m_pixels without a copy.
void PatternBase::convert(std::vector<uint8_t> bgra)
{
    const int width = m_width, height = m_height;
    if (m_fmt == kx::engine::KX_PIX_FMT_YUV420P) {
        // Chroma sizes round up so odd dimensions keep their last column and row: 5x3 needs 15
        // luma bytes plus two 3x2 planes, 27 in all.
        const int cw = (width + 1) / 2, ch = (height + 1) / 2;
        m_pixels.resize(static_cast<size_t>(width) * height + 2 * static_cast<size_t>(cw) * ch);
        uint8_t* y = m_pixels.data();
        uint8_t* u = y + static_cast<size_t>(width) * height;
        uint8_t* v = u + static_cast<size_t>(cw) * ch;
        // libyuv's ARGB is B, G, R, A in memory, the same order fillRect writes.
        libyuv::ARGBToI420(bgra.data(), width * 4, y, width, u, cw, v, cw, width, height);
    } else {
        m_pixels = std::move(bgra);
    }
}

// Bytes per row of the first plane; the I420 chroma rows are half that, rounded up.
int PatternBase::stride() const
{
    return m_fmt == kx::engine::KX_PIX_FMT_YUV420P ? m_width : m_width * 4;
}

// Depends on nothing but the frame number and the size, which lets renderFrame recompute where an
// earlier bar was. At width 640 the bar is 40 wide and moves 10 per frame: frame 63 starts at 630
// and is cut to 10 pixels, frame 64 is back at 0.
PatternBase::Span PatternBase::barOf(uint64_t frame) const
{
    // A bright bar sweeps across the lower quarter, one step per frame.
    const int barW = std::max(2, m_width / 16);
    const int x0 = static_cast<int>((frame * static_cast<uint64_t>(std::max(2, m_width / 60))) %
                                    static_cast<uint64_t>(m_width));
    Span s;
    s.y0 = m_height * 3 / 4;
    s.y1 = m_height * 7 / 8;
    s.x0 = std::max(0, x0);
    s.x1 = std::min(m_width, x0 + barW);
    return s;
}

// Paints the bar, or with bar false restores the same area from m_pixels. One offset serves both
// buffers, so dst must have the same packed layout.
void PatternBase::writeSpan(uint8_t* dst, const Span& span, bool bar) const
{
    // An empty span has to stop here, since a negative width would turn into a huge size_t length.
    if (span.x1 <= span.x0)
        return;
    const bool planar = m_fmt == kx::engine::KX_PIX_FMT_YUV420P;
    const size_t pixel = planar ? 1 : 4;
    const size_t rowBytes = static_cast<size_t>(m_width) * pixel;
    const size_t len = static_cast<size_t>(span.x1 - span.x0) * pixel;
    for (int y = span.y0; y < span.y1; ++y) {
        const size_t at = static_cast<size_t>(y) * rowBytes + static_cast<size_t>(span.x0) * pixel;
        // In I420 only luma is written, 235 being video-range white, so the bar keeps the tint of
        // the chroma beneath it.
        if (bar)
            std::memset(dst + at, planar ? 235 : 0xFF, len);
        else
            std::memcpy(dst + at, m_pixels.data() + at, len);
    }
}

// dst needs room for all of m_pixels. A null held means the contents are unknown and forces a full
// copy; otherwise *held must be the frame really in dst, because only that frame's bar is erased.
void PatternBase::renderFrame(uint8_t* dst, uint64_t frame, const uint64_t* held) const
{
    if (held) {
        // A buffer handed back holds the picture it was given: moving the
        // bar is all a new frame changes, which spares copying the whole
        // picture every frame of every source.
        if (m_still)
            return;
        if (*held == frame)
            return;
        // Erase before painting: at width 640 the bars of frames 10 and 11 cover 100 to 140 and
        // 110 to 150, so the reverse order would wipe most of the new one.
        writeSpan(dst, barOf(*held), false);
    } else {
        std::memcpy(dst, m_pixels.data(), m_pixels.size());
        if (m_still)
            return;
    }
    writeSpan(dst, barOf(frame), true);
}

}  // namespace kxsim
