/*
 * Text helpers of the library: AES and base64 coding and SHA-1 digests through OpenSSL, a URL
 * split with a numeric port, and readable forms of errors, numbers, platforms and build data. The
 * functions are independent of each other, except that the AES-to-base64 form feeds the cipher
 * bytes straight into the base64 encoder. Most OpenSSL failures are logged and show up to the
 * caller as an empty string, while the URL split returns a status code.
 */
#include "em_utils.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include <openssl/bio.h>
#include <openssl/buffer.h>
#include <openssl/evp.h>

#include "em_log.h"
#include "em_url.h"

#ifndef MIREL_GIT_BRANCH
// Used only when the build does not define the macro itself.
#define MIREL_GIT_BRANCH "unknown"
#endif
#ifndef MIREL_GIT_COMMIT
#define MIREL_GIT_COMMIT "0000000000000000000000000000000000000000"
#endif

namespace em {
namespace engine {

namespace {
const char kTag[] = "[mirel::EMUtils]";
std::atomic<bool> g_platformSet{false};
} // namespace

const char *const EMUtils::kDefaultAesKey = "c8c1d5dea42da96c";
const char *const EMUtils::kDefaultAesIv = "5a3c9e1f7b2d4068";

std::string EMUtils::aesEncode(const std::string &text, const char *key, const char *iv)
{
    static const char kFn[] = "em::engine::EMUtils::aesEncode";
    unsigned char keyBuf[64] = {0};
    unsigned char ivBuf[16] = {0};
    // Copies up to the terminating zero or the end of the buffer; the rest stays zero, which fills
    // up a short key. AES-128 reads only the first 16 bytes of keyBuf, so longer keys differ only
    // in those.
    for (size_t i = 0; key && i < sizeof(keyBuf) && key[i]; ++i)
        keyBuf[i] = static_cast<unsigned char>(key[i]);
    for (size_t i = 0; iv && i < sizeof(ivBuf) && iv[i]; ++i)
        ivBuf[i] = static_cast<unsigned char>(iv[i]);

    std::string out;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    if (!ctx || EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, keyBuf, ivBuf) != 1) {
        emLogError(kTag, "%s: EVP_EncryptInit_ex failed.", kFn);
        EVP_CIPHER_CTX_free(ctx);
        return std::string();
    }
    // With padding off, OpenSSL accepts only whole blocks, so the loop below fills the last one
    // with zeros itself. A text of 20 bytes becomes 16 bytes plus 4 bytes and 12 zeros, giving 32
    // bytes of output. The output does not record the text's length, so whoever decrypts it has to
    // deal with the trailing zeros.
    EVP_CIPHER_CTX_set_padding(ctx, 0);

    unsigned char block[16];
    unsigned char cipher[32];
    for (size_t pos = 0; pos < text.size(); pos += 16) {
        std::memset(block, 0, sizeof(block));
        size_t n = std::min<size_t>(16, text.size() - pos);
        std::memcpy(block, text.data() + pos, n);
        int len = 0;
        if (EVP_EncryptUpdate(ctx, cipher, &len, block, sizeof(block)) != 1) {
            emLogError(kTag, "%s: EVP_EncryptUpdate failed.", kFn);
            break;
        }
        out.append(reinterpret_cast<char *>(cipher), static_cast<size_t>(len));
    }
    int len = 0;
    if (EVP_EncryptFinal_ex(ctx, cipher, &len) != 1)
        emLogError(kTag, "%s: EVP_EncryptFinal_ex failed.", kFn);
    else
        out.append(reinterpret_cast<char *>(cipher), static_cast<size_t>(len));
    EVP_CIPHER_CTX_free(ctx);
    // A plain memset just before the buffer goes out of scope could be optimized away; this call
    // is not.
    OPENSSL_cleanse(keyBuf, sizeof(keyBuf));
    return out;
}

// The cipher bytes may contain zeros, which std::string carries by length. An empty cipher text
// gives an empty result here too.
std::string EMUtils::aesBase64(const std::string &text, const char *key, const char *iv)
{
    return base64Encode(aesEncode(text, key, iv));
}

// Failures log the input's length only: the inputs are often secrets.
std::string EMUtils::base64Encode(const std::string &text)
{
    static const char kFn[] = "em::engine::EMUtils::base64Encode";
    if (text.empty())
        return std::string();
    BIO *b64 = BIO_new(BIO_f_base64());
    BIO *mem = BIO_new(BIO_s_mem());
    if (!b64 || !mem) {
        emLogError(kTag, "%s failure: %zu bytes", kFn, text.size());
        BIO_free(b64);
        BIO_free(mem);
        return std::string();
    }
    // Without this flag the encoder breaks its output into lines.
    BIO_set_flags(b64, BIO_FLAGS_BASE64_NO_NL);
    BIO *chain = BIO_push(b64, mem);
    std::string out;
    // The flush writes out the last group with its "=" padding; without it the end of the text
    // would be missing.
    if (BIO_write(chain, text.data(), static_cast<int>(text.size())) !=
            static_cast<int>(text.size()) ||
        BIO_flush(chain) != 1) {
        emLogError(kTag, "%s failure: %zu bytes", kFn, text.size());
    } else {
        BUF_MEM *buf = nullptr;
        // The buffer still belongs to the memory BIO and has no terminating zero, so it is copied
        // by length before the chain is freed.
        BIO_get_mem_ptr(mem, &buf);
        if (buf && buf->data)
            out.assign(buf->data, buf->length);
        else
            emLogError(kTag, "%s failure: %zu bytes", kFn, text.size());
    }
    BIO_free_all(chain);
    return out;
}

std::string EMUtils::base64Decode(const std::string &text)
{
    static const char kFn[] = "em::engine::EMUtils::base64Decode";
    if (text.empty())
        return std::string();
    BIO *b64 = BIO_new(BIO_f_base64());
    // This BIO reads the caller's text in place, without a copy, so text must stay unchanged until
    // the chain is freed.
    BIO *mem = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
    if (!b64 || !mem) {
        emLogError(kTag, "%s failure: %zu bytes", kFn, text.size());
        BIO_free(b64);
        BIO_free(mem);
        return std::string();
    }
    BIO_set_flags(b64, BIO_FLAGS_BASE64_NO_NL);
    BIO *chain = BIO_push(b64, mem);
    std::string out;
    // Four characters decode to at most three bytes, so 8 characters need 6 of the 7 bytes made
    // here. The extra one keeps the buffer from being empty for a single character.
    std::string buf(text.size() * 3 / 4 + 1, '\0');
    for (;;) {
        int n = BIO_read(chain, &buf[0], static_cast<int>(buf.size()));
        if (n <= 0)
            break;
        out.append(buf.data(), static_cast<size_t>(n));
    }
    BIO_free_all(chain);
    if (out.empty())
        emLogError(kTag, "%s failure: %zu bytes", kFn, text.size());
    return out;
}

std::string EMUtils::sha1Hex(const std::string &text)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), md, &len, EVP_sha1(), nullptr) != 1)
        return std::string();
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // High half first: the byte 0x3f becomes "3f", so the 20 bytes of a SHA-1 digest give 40
        // characters.
        out.push_back(hex[md[i] >> 4]);
        out.push_back(hex[md[i] & 0xf]);
    }
    return out;
}

int EMUtils::parseUrl(const std::string &url, std::string &scheme, std::string &host, int &port)
{
    static const char kFn[] = "em::engine::EMUtils::parseUrl";
    EMUrlParts parts;
    // Log lines use this form, so user and password do not reach the log.
    std::string shown = emUrlForLog(url);
    if (!emParseUrl(url.c_str(), parts)) {
        emLogError(kTag, "%s: parse [%s] failed", kFn, shown.c_str());
        return 1;
    }
    int value = 0;
    for (char ch : parts.port) {
        if (ch < '0' || ch > '9')
            break;
        // "554" grows as 5, 55, 554. Since value is at most 65535 before each step, it cannot
        // exceed 655359 after it and never overflows an int. A URL without a port gives 0.
        value = value * 10 + (ch - '0');
        if (value > 65535)
            break;
    }
    scheme = parts.scheme;
    host = parts.host;
    port = value;
    emLogMessage(kTag, "%s: parse [%s] to [%s] [%s] [%d]", kFn, shown.c_str(), scheme.c_str(),
                 host.c_str(), port);
    return 0;
}

std::string EMUtils::generateUUID()
{
    std::string id;
    emLogMessage(kTag, "%s: %s", "em::engine::EMUtils::generateUUID", id.c_str());
    return id;
}

std::string EMUtils::errorText(const EMError &error)
{
    std::string s = "EMError[action: " + error.action + ", code: " + std::to_string(error.code) +
                    ", msg: " + error.msg + ", args: (";
    // A space follows each argument, the last one too: "a" and "b" give "args: (a b )]".
    for (const std::string &a : error.args)
        s += a + " ";
    s += ")]";
    return s;
}

std::string EMUtils::intToText(int value)
{
    return std::to_string(value);
}

std::string EMUtils::int64ToText(int64_t value)
{
    return std::to_string(value);
}

int EMUtils::platform()
{
    g_platformSet.store(true);
    return 1;
}

std::string EMUtils::platformName(int platform)
{
    static const char *const names[] = {
        "EM_PLATFORM_UNKNOWN", "EM_PLATFORM_WIN",      "EM_PLATFORM_ANDROID",
        "EM_PLATFORM_OSX",     "EM_PLATFORM_IOS",      "EM_PLATFORM_AMLOGIC",
        "EM_PLATFORM_ALLWINNER", "EM_PLATFORM_TOSKAL", "EM_PLATFORM_OTHER",
    };
    // The bound 8 is the last index of the table above; the two must change together.
    if (platform < 0 || platform > 8)
        return "UNKNOWN";
    return names[platform];
}

std::string EMUtils::buildInfo()
{
    // Date and time are those of compiling this source file, so they do not move when only other
    // files are rebuilt.
    return std::string("compile date: ") + __DATE__ + " " + __TIME__ +
           ", branch: " + MIREL_GIT_BRANCH + ", commit: " + MIREL_GIT_COMMIT;
}

} // namespace engine
} // namespace em
