// URL splitter of the REST sign-in road (zone addresses, server addresses).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace em {
namespace engine {

struct EMUrlParts {
    enum HostKind { Numeric = 0, Bracketed = 1, Name = 2 };

    int kind = Name;
    std::string whole;
    std::string scheme;
    std::string user;
    std::string password;
    std::string host;
    std::string port; // as written; empty when absent
    std::string path; // without its leading "/"
    std::vector<std::pair<std::string, std::string>> query;
    std::string fragment;
};

// Splits text into its parts; false (out untouched) when it has no
// "scheme://" or a malformed user part or bracketed host. User information is
// taken only from the authority (before the first "/", "?" or "#").
bool emSplitUrl(const char *text, EMUrlParts &out);

} // namespace engine
} // namespace em
