// Text conversions shared by several parts of the library.
#pragma once

#include <cstdint>
#include <string>

#include "mirel/em_records.h"

namespace em {
namespace engine {

class EMUtils {
public:
    // Defaults of the text-encoding key and initialisation vector. They are
    // settings of the engine configuration file; whoever reads that file
    // passes its values and falls back to these.
    static const char *const kDefaultAesKey;
    static const char *const kDefaultAesIv;

    // Raw AES-128-CBC of text without a padding scheme: the last block is
    // completed with zero bytes, so the result has 16 bytes per started block.
    // Key and iv are read up to their first zero byte (16 bytes used).
    static std::string aesEncode(const std::string &text, const char *key = kDefaultAesKey,
                                 const char *iv = kDefaultAesIv);
    // Base64 of aesEncode: the engine's encoded form of a text.
    static std::string aesBase64(const std::string &text, const char *key = kDefaultAesKey,
                                 const char *iv = kDefaultAesIv);
    static std::string base64Encode(const std::string &text);
    static std::string base64Decode(const std::string &text);
    static std::string sha1Hex(const std::string &text);
    // 0 with the parts filled, 1 (outputs untouched) when url cannot be split.
    static int parseUrl(const std::string &url, std::string &scheme, std::string &host,
                        int &port);
    static std::string generateUUID();
    static std::string errorText(const EMError &error);
    static std::string intToText(int value);
    static std::string int64ToText(int64_t value);
    static int platform();
    static std::string platformName(int platform);
    static std::string buildInfo();
};

} // namespace engine
} // namespace em
