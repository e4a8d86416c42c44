// Sign-in answers of the simulated server that the sign-in pages need: the
// second factor an account asks for and the picture code it shows.
#pragma once

#include <string>
#include <vector>

namespace kxsim {

struct Account;

// Server error of the second factor the account asks for: 1127 (SMS to its
// mobile numbers), 1133 (picture code), 0 none; `args` receives the error's
// arguments (user name, then the masked numbers separated by commas).
int secondFactorCode(const Account& account, std::vector<std::string>& args);

// "13912345678,13800001111" -> "139****5678,138****1111".
std::string maskMobiles(const std::string& mobiles);

// A PNG file showing `code`, as Base64 text.
std::string pictureCodePngBase64(const std::string& code);

// Waits like a server round trip.
void serverRoundTrip(int latencyMs);

}  // namespace kxsim
