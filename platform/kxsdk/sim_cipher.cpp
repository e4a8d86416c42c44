/*
 * Turns texts and passwords into Base64 AES-128-CBC ciphertext and back. Both kinds go through the
 * one crypt routine and differ only in how they derive key and IV. Its failures surface as an
 * empty string from the text functions and encodePassword, and as -1 from decodePassword.
 * Passwords carry a mode tag inside the plaintext, which is how decoding finds out which mode was
 * used.
 */
#include "sim_cipher.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace kxsim {

namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// Gives the 32 raw digest bytes, not hex. On failure it returns an empty string, which crypt then
// refuses as a key of the wrong length.
std::string sha256(const std::string& data)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr) != 1)
        return std::string();
    return std::string(reinterpret_cast<char*>(md), len);
}

// Serves both directions; out is assigned only on success. The sizes are checked here because EVP
// takes bare pointers and would read 16 bytes from each regardless.
bool crypt(bool encrypt, const std::string& in, const std::string& key, const std::string& iv,
           std::string& out)
{
    if (key.size() != 16 || iv.size() != 16)
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return false;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex2(ctx.get(), EVP_aes_128_cbc(), k, v, encrypt ? 1 : 0, nullptr) != 1)
        return false;
    // This limit also keeps the size and n1 + n2 within int, which the EVP calls use for lengths.
    if (in.size() > 64 * 1024 * 1024)
        return false;
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough: 16 bytes of plaintext become 32 of
    // ciphertext.
    std::vector<unsigned char> buf(in.size() + 32);
    int n1 = 0, n2 = 0;
    if (EVP_CipherUpdate(ctx.get(), buf.data(), &n1, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1)
        return false;
    // When decrypting, this is where bad padding shows up, the usual result of a wrong key.
    if (EVP_CipherFinal_ex(ctx.get(), buf.data() + n1, &n2) != 1)
        return false;
    out.assign(reinterpret_cast<char*>(buf.data()), static_cast<size_t>(n1 + n2));
    return true;
}

std::string modeKey(int mode, const std::string& shared)
{
    return sha256("kxsim-encode-" + std::to_string(mode) + ":" + shared).substr(0, 16);
}

std::string modeIv(int mode, const std::string& shared)
{
    return sha256("kxsim-iv-" + std::to_string(mode) + ":" + shared).substr(0, 16);
}

// Mode 0 gives "kx0:". encodePassword and decodePassword must agree on this form.
std::string modeTag(int mode)
{
    return "kx" + std::to_string(mode) + ":";
}

}  // namespace

std::string base64Encode(const std::string& bytes)
{
    if (bytes.empty())
        return std::string();
    // Four characters for each started group of three bytes, plus the terminator EVP_EncodeBlock
    // writes: 4 bytes need 4 * 2 + 1 = 9.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int n = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<char*>(out.data()), n > 0 ? static_cast<size_t>(n) : 0);
}

bool base64Decode(const std::string& text, std::string& bytes)
{
    bytes.clear();
    if (text.empty())
        return true;
    if (text.size() % 4 != 0)
        return false;
    size_t pad = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (c == '=') {
            // Padding may stand only in the last two places, and nothing but '=' may follow it, so
            // "AB=C" is refused at the 'C'.
            if (i < text.size() - 2)
                return false;
            ++pad;
        } else if (pad > 0 || !(alnum || c == '+' || c == '/')) {
            return false;
        }
    }
    std::vector<unsigned char> out(text.size() / 4 * 3 + 1);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    // EVP_DecodeBlock counts padding as decoded bytes: "QQ==" returns 3, and taking off pad = 2
    // leaves the one real byte.
    if (n < 0 || static_cast<size_t>(n) < pad)
        return false;
    bytes.assign(reinterpret_cast<char*>(out.data()), static_cast<size_t>(n) - pad);
    return true;
}

bool aesCbcEncrypt(const std::string& plain, const std::string& key, const std::string& iv,
                   std::string& cipher)
{
    return crypt(true, plain, key, iv, cipher);
}

bool aesCbcDecrypt(const std::string& cipher, const std::string& key, const std::string& iv,
                   std::string& plain)
{
    // Padded CBC output is never empty and always whole blocks; even an empty plaintext encrypts
    // to 16 bytes.
    if (cipher.empty() || cipher.size() % 16 != 0)
        return false;
    return crypt(false, cipher, key, iv, plain);
}

std::string encryptText(int type, const std::string& text, const std::string& key)
{
    std::string cipher;
    if (type == 1) {
        if (key.size() != 16 || !aesCbcEncrypt(text, key, key, cipher))
            return std::string();
    } else if (type == 2) {
        if (key.empty() || !aesCbcEncrypt(text, sha256(key).substr(0, 16), std::string(16, '\0'), cipher))
            return std::string();
    } else {
        return std::string();
    }
    return base64Encode(cipher);
}

std::string decryptText(int type, const std::string& text, const std::string& key,
                        const std::string& iv)
{
    std::string cipher, plain;
    if (!base64Decode(text, cipher) || cipher.empty())
        return std::string();
    if (type == 1) {
        // encryptText uses the key as IV for this type, so its output is read back with an empty
        // iv or with the key itself.
        const std::string& v = iv.empty() ? key : iv;
        if (key.size() != 16 || !aesCbcDecrypt(cipher, key, v, plain))
            return std::string();
    } else if (type == 2) {
        // The iv argument is ignored for type 2, matching encryptText.
        if (key.empty() || !aesCbcDecrypt(cipher, sha256(key).substr(0, 16), std::string(16, '\0'), plain))
            return std::string();
    } else {
        return std::string();
    }
    return plain;
}

std::string encodePassword(int mode, const std::string& password, const std::string& sharedKey)
{
    if (mode != 0 && mode != 1)
        return std::string();
    std::string cipher;
    if (!aesCbcEncrypt(modeTag(mode) + password, modeKey(mode, sharedKey), modeIv(mode, sharedKey), cipher))
        return std::string();
    return base64Encode(cipher);
}

int decodePassword(const std::string& encoded, const std::string& sharedKey, std::string& password)
{
    std::string cipher;
    if (!base64Decode(encoded, cipher) || cipher.empty())
        return -1;
    // The encoded text does not say its mode, so each is tried with its own key and IV. A wrong
    // key can pass the padding check by chance; the tag comparison catches that. When no mode
    // fits, password is left as it was.
    for (int mode = 0; mode <= 1; ++mode) {
        std::string plain;
        if (!aesCbcDecrypt(cipher, modeKey(mode, sharedKey), modeIv(mode, sharedKey), plain))
            continue;
        const std::string tag = modeTag(mode);
        if (plain.compare(0, tag.size(), tag) == 0) {
            password = plain.substr(tag.size());
            return mode;
        }
    }
    return -1;
}

}  // namespace kxsim
