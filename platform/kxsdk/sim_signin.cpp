/*
 * Prepares what a sign-in page needs for the second step: an error code with its arguments, masked
 * phone numbers, and a PNG with a code drawn in it. The error path runs from secondFactorCode
 * through maskMobiles to maskOne. The picture path renders BGRA pixels, repacks them as RGB rows,
 * wraps those in a zlib stream and writes three PNG chunks before the Base64 step. No state is
 * kept between calls.
 */
#include "sim_signin.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "sim_cipher.h"
#include "sim_pattern.h"
#include "sim_world.h"

namespace kxsim {

namespace {

std::string maskOne(const std::string& m)
{
    // Below seven characters the first three and last four would overlap or run past the start, so
    // such text becomes stars alone.
    if (m.size() < 7)
        return "****";
    return m.substr(0, 3) + "****" + m.substr(m.size() - 4);
}

std::string trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    // Inverting on entry and exit lets a former result be passed in as crc to continue over more
    // data. In the inner loop the mask is all ones when the low bit is set, so the polynomial is
    // applied without a branch.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put32(std::string& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void chunk(std::string& png, const char* type, const std::string& data)
{
    // PNG counts just the data in the length, but the checksum also covers the four type bytes,
    // hence the joined body.
    put32(png, static_cast<uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    png += body;
    put32(png, crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

// zlib stream of stored (uncompressed) deflate blocks.
std::string zlibStored(const std::string& raw)
{
    std::string z("\x78\x01", 2);
    size_t pos = 0;
    do {
        // A stored block has a 16-bit length field. The 120 x 40 picture gives 40 * 361 = 14440
        // bytes, so one block is enough. The do-while still writes a final block for empty input.
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(static_cast<char>(last ? 1 : 0));
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        // Deflate wants the length repeated as its complement, low byte first.
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes; zlib stores it high byte first, unlike the block lengths
    // above.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    return z;
}

}  // namespace

int secondFactorCode(const Account& account, std::vector<std::string>& args)
{
    // Tested before the mobile number, so an account with both gets the picture code. When the
    // result is 0, args keeps its former content.
    if (account.secondFactor == "graphic") {
        args = {account.username};
        return 1133;
    }
    if (account.mobile.empty())
        return 0;
    args = {account.username, maskMobiles(account.mobile)};
    return 1127;
}

std::string maskMobiles(const std::string& mobiles)
{
    std::string out;
    size_t from = 0;
    // The last entry has no comma, so the end of the text stands in for one, and from then passes
    // the size and ends the loop. Blank entries are dropped.
    while (from <= mobiles.size()) {
        size_t comma = mobiles.find(',', from);
        if (comma == std::string::npos)
            comma = mobiles.size();
        const std::string one = trim(mobiles.substr(from, comma - from));
        if (!one.empty()) {
            if (!out.empty())
                out += ',';
            out += maskOne(one);
        }
        from = comma + 1;
    }
    return out;
}

std::string pictureCodePngBase64(const std::string& code)
{
    const int width = 120;
    const int height = 40;
    std::vector<uint8_t> bgra;
    renderLabelBgra(bgra, width, height, code, 7);
    std::string raw;
    raw.reserve(static_cast<size_t>(height) * (1 + width * 3));
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');  // no filter
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
            raw.push_back(static_cast<char>(p[2]));
            raw.push_back(static_cast<char>(p[1]));
            raw.push_back(static_cast<char>(p[0]));
        }
    }
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", zlibStored(raw));
    chunk(png, "IEND", std::string());
    return base64Encode(png);
}

void serverRoundTrip(int latencyMs)
{
    if (latencyMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs));
}

}  // namespace kxsim
