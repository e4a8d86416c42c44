// Password ciphers of the simulated engine (AES-128-CBC, PKCS#7 padding,
// Base64 text), built on OpenSSL 3 EVP.
#pragma once

#include <string>

namespace kxsim {

std::string base64Encode(const std::string& bytes);
bool base64Decode(const std::string& text, std::string& bytes);

// Raw AES-128-CBC; key and iv are 16 bytes each.
bool aesCbcEncrypt(const std::string& plain, const std::string& key, const std::string& iv,
                   std::string& cipher);
bool aesCbcDecrypt(const std::string& cipher, const std::string& key, const std::string& iv,
                   std::string& plain);

// Text encryption, type 1: AES with a 16-character key and IV (the key also
// serves as IV when none is given); type 2: any non-empty key (typically 8
// characters) hashed to the AES key, zero IV. Empty result on bad input.
std::string encryptText(int type, const std::string& text, const std::string& key);
std::string decryptText(int type, const std::string& text, const std::string& key,
                        const std::string& iv);

// Sign-in encoding of a password: mode 0 (account) or 1 (AES form for
// single-sign-on). The simulated server decodes with the same shared key.
std::string encodePassword(int mode, const std::string& password, const std::string& sharedKey);
// The mode the text was encoded with (filling `password`), or -1.
int decodePassword(const std::string& encoded, const std::string& sharedKey, std::string& password);

}  // namespace kxsim
