// The engine's password ciphers: round trips, interoperability with plain
// AES-128-CBC from the server side, and refusal of bad input.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "engine/kxsdk/kxengine.h"

using namespace kx::engine;

namespace {

// Owns one engine for a scope. The cipher tests never call initialize on it, so the password
// functions have to work without a world or a handler.
class Engine {
public:
    Engine() : e(createKXEngine()) {}
    ~Engine() { deleteKXEngine(e); }
    IKXEngine* operator->() { return e; }
    IKXEngine* e;
};

// What the conferencing server does: AES-128-CBC, PKCS#7, Base64.
std::string serverEncrypt(const std::string& text, const std::string& key, const std::string& iv)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // PKCS#7 adds 1 to 16 bytes, so 32 spare bytes are enough for any text.
    std::vector<unsigned char> out(text.size() + 32);
    int n1 = 0, n2 = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                       reinterpret_cast<const unsigned char*>(iv.data()));
    EVP_EncryptUpdate(ctx, out.data(), &n1, reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
    // The final call writes the padded last block right behind the n1 bytes already there; n1 + n2
    // is the whole cipher length.
    EVP_EncryptFinal_ex(ctx, out.data() + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    // Base64 turns each started group of 3 bytes into 4 characters, plus a terminating NUL. The
    // 29-byte JSON text below pads to 32 bytes, giving 4 * 11 + 1 = 45 bytes here, of which n
    // counts 44.
    std::vector<unsigned char> b64(4 * ((n1 + n2 + 2) / 3) + 1);
    const int n = EVP_EncodeBlock(b64.data(), out.data(), n1 + n2);
    return std::string(reinterpret_cast<char*>(b64.data()), static_cast<size_t>(n));
}

// One row of the round-trip test. The iv is used for decryption only, as encryptPassword takes
// none.
struct RoundTrip {
    int type;
    const char* key;
    const char* iv;
    const char* text;
};

class KxCipherRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

}  // namespace

TEST_P(KxCipherRoundTrip, DecryptsWhatItEncrypted)
{
    const RoundTrip c = GetParam();
    Engine e;
    const std::string cipher = e->encryptPassword(c.type, c.text, c.key);
    ASSERT_FALSE(cipher.empty());
    EXPECT_EQ(cipher.find(c.text), std::string::npos);
    EXPECT_EQ(e->descryptPassword(c.type, cipher.c_str(), c.key, c.iv), c.text);
    // A second engine (a later run of the program) reads it too.
    Engine other;
    EXPECT_EQ(other->descryptPassword(c.type, cipher.c_str(), c.key, c.iv), c.text);
}

// The type 1 rows decrypt once with an empty IV and once with the key's own text as IV; both must
// read what encryptPassword made. The last row is 16 bytes long, the edge case where the text ends
// exactly on a block boundary.
INSTANTIATE_TEST_SUITE_P(Types, KxCipherRoundTrip,
                         ::testing::Values(RoundTrip{1, "0123456789abcdef", "", "Token-Secret"},
                                           RoundTrip{1, "0123456789abcdef", "0123456789abcdef", "x"},
                                           RoundTrip{2, "k8charsX", "", "Demo@2024"},
                                           RoundTrip{2, "k8charsX", "", "\xE5\xAF\x86\xE7\xA0\x81 with spaces"},
                                           RoundTrip{2, "k8charsX", "", "exactly16bytes!!"}));

TEST(KxCipher, DecryptsServerTextWithKeyAndIv)
{
    Engine e;
    // Key and IV are both 16 bytes but differ, so mixing them up would not go unnoticed.
    const std::string key = "A1b2C3d4E5f6G7h8", iv = "Z9y8X7w6V5u4T3s2";
    const std::string cipher = serverEncrypt("{\"user\":\"ann\",\"password\":\"p\"}", key, iv);
    EXPECT_EQ(e->descryptPassword(1, cipher.c_str(), key.c_str(), iv.c_str()), "{\"user\":\"ann\",\"password\":\"p\"}");
}

TEST(KxCipher, RefusesBadInput)
{
    Engine e;
    // The rows below keep pointers into this string, so it must outlive the loop and stay
    // unchanged.
    const std::string good = e->encryptPassword(2, "secret", "k8charsX");
    struct Bad {
        int type;
        const char* text;
        const char* key;
        const char* iv;
    } cases[] = {
        {2, good.c_str(), "otherKey", ""},              // wrong key
        {2, "not base64 !", "k8charsX", ""},            // not Base64
        {2, "QUJD", "k8charsX", ""},                     // not a whole block
        {1, good.c_str(), "short", ""},                  // AES key of the wrong length
        {1, good.c_str(), "0123456789abcdef", "short"},  // IV of the wrong length
        {3, good.c_str(), "k8charsX", ""},               // unknown type
        {2, "", "k8charsX", ""},
        {2, good.c_str(), "", ""},
    };
    // Refusal is an empty string, not an error code. "QUJD" is valid Base64 but decodes to the
    // three bytes "ABC", which cannot be a whole cipher block.
    for (const Bad& b : cases)
        EXPECT_EQ(e->descryptPassword(b.type, b.text, b.key, b.iv), "") << b.type << " " << b.text << " " << b.key;
    EXPECT_EQ(e->encryptPassword(1, "x", "short"), "");
    EXPECT_EQ(e->encryptPassword(9, "x", "k8charsX"), "");
    // A null text is refused like an empty one.
    EXPECT_EQ(e->descryptPassword(2, nullptr, "k8charsX", ""), "");
}

TEST(KxCipher, EncodePasswordModesDiffer)
{
    Engine e;
    std::string m0, m1, again;
    e->encodePassword(m0, 0, "Demo@2024");
    e->encodePassword(m1, 1, "Demo@2024");
    // Encoding the same password twice in one mode must give the same text, so nothing random may
    // enter it.
    e->encodePassword(again, 0, "Demo@2024");
    EXPECT_FALSE(m0.empty());
    EXPECT_NE(m0, m1);
    EXPECT_EQ(m0, again);
    EXPECT_EQ(m0.find("Demo@2024"), std::string::npos);
    // Starts non-empty so that the check below proves an unknown mode clears the output as well as
    // returning "".
    std::string bad = "x";
    EXPECT_STREQ(e->encodePassword(bad, 2, "Demo@2024"), "");
    EXPECT_TRUE(bad.empty());
}
