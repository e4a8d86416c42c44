/*
 * Keeps only the number's letters and digits after a fixed prefix: "123-45" becomes
 * "grpConf12345".
 */
#include "sim_chat.h"

#include <cctype>

namespace kxsim {

std::string simChatGroupId(const std::string& conferenceNumber)
{
    std::string id = "grpConf";
    for (char c : conferenceNumber)
        if (std::isalnum(static_cast<unsigned char>(c)))
            id += c;
    return id;
}

} // namespace kxsim
