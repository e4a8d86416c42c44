// Meeting chat of the simulated engine: the conversation a meeting announces.
#pragma once

#include <string>

namespace kxsim {

// The messaging conversation of a meeting: a group conversation name ("grp"
// first, as the messaging service names groups) made of the meeting number's
// letters and digits.
std::string simChatGroupId(const std::string& conferenceNumber);

} // namespace kxsim
