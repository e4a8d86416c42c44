// Splitting of URL texts into their parts.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace em {
namespace engine {

struct EMUrlParts {
    enum Kind { NUMERIC = 0, BRACKETED = 1, NAME = 2 };
    int kind = NAME;  // of the host: digits and dots, [address], or a name
    std::string whole;
    std::string scheme;
    std::string user;
    std::string password;
    std::string host;
    std::string port;
    std::string path;  // without its leading "/"
    std::vector<std::pair<std::string, std::string>> query;
    std::string fragment;
};

// Splits "scheme://[user:password@]host[:port][/path][?k=v&...][#fragment]".
// User and password are taken only from the authority (the text between "//"
// and the first "/", "?" or "#"), never from an "@" in the path or query.
// Returns false, leaving out untouched, when the text cannot be split.
bool emParseUrl(const char *url, EMUrlParts &out);

// The URL with the user information left out, safe for log lines.
std::string emUrlForLog(const std::string &url);

} // namespace engine
} // namespace em
