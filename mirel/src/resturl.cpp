/*
 * Cuts a URL from left to right into scheme, user information, host, port, path, query pairs and
 * fragment. The parts are plain substrings: nothing is percent-decoded, and the port is not
 * checked to be a number.
 */
#include "resturl.h"

#include <cstring>

namespace em {
namespace engine {

bool emSplitUrl(const char *text, EMUrlParts &out)
{
    if (!text || !*text)
        return false;
    const std::string url(text);
    EMUrlParts r;
    r.whole = url;

    const size_t colon = url.find(':');
    if (colon == std::string::npos || url.compare(colon + 1, 2, "//") != 0)
        return false;
    r.scheme = url.substr(0, colon);
    std::string rest = url.substr(colon + 3);

    // The authority ends where path, query or fragment begin; an "@" further
    // on belongs to them and never makes user information.
    size_t authEnd = rest.find_first_of("/?#");
    if (authEnd == std::string::npos)
        authEnd = rest.size();
    const size_t at = rest.find('@');
    if (at != std::string::npos && at < authEnd) {
        // User information needs both name and password: "bob:pw@host" is accepted, while
        // "bob@host" makes the whole split fail.
        const size_t sep = rest.find(':');
        if (sep == std::string::npos || sep > at)
            return false;
        r.user = rest.substr(0, sep);
        r.password = rest.substr(sep + 1, at - sep - 1);
        rest.erase(0, at + 1);
        // Positions shift with the erased prefix. In "bob:pw@host/x" the authority ends at 11 and
        // "@" is at 6, so the end becomes 4, the "/" of "host/x".
        authEnd -= at + 1;
    }

    size_t pos = 0;
    // A bracketed host may itself contain colons, so the port is looked for only after the closing
    // bracket.
    if (!rest.empty() && rest[0] == '[') {
        const size_t close = rest.find(']');
        if (close == std::string::npos)
            return false;
        r.host = rest.substr(1, close - 1);
        r.kind = EMUrlParts::Bracketed;
        pos = close + 1;
        if (pos < rest.size() && rest[pos] == ':') {
            size_t end = rest.find_first_of("/?#", pos + 1);
            if (end == std::string::npos)
                end = rest.size();
            r.port = rest.substr(pos + 1, end - pos - 1);
            pos = end;
        }
    } else {
        const size_t hostColon = rest.find(':');
        // A colon beyond the authority belongs to the path or query and starts no port.
        if (hostColon != std::string::npos && hostColon < authEnd) {
            r.host = rest.substr(0, hostColon);
            r.port = rest.substr(hostColon + 1, authEnd - hostColon - 1);
        } else {
            r.host = rest.substr(0, authEnd);
        }
        pos = authEnd;
        r.kind = r.host.find_first_not_of("0123456789.") == std::string::npos ? EMUrlParts::Numeric
                                                                               : EMUrlParts::Name;
    }
    if (pos < rest.size() && rest[pos] == '/')
        ++pos;
    const std::string tail = rest.substr(pos);

    if (!tail.empty()) {
        const size_t q = tail.find('?');
        const size_t h = tail.find('#');
        std::string query;
        // A "?" after the "#" is part of the fragment and opens no query.
        if (q != std::string::npos && (h == std::string::npos || q < h)) {
            r.path = tail.substr(0, q);
            if (h == std::string::npos) {
                query = tail.substr(q + 1);
            } else {
                query = tail.substr(q + 1, h - q - 1);
                r.fragment = tail.substr(h + 1);
            }
        } else if (h != std::string::npos) {
            r.path = tail.substr(0, h);
            r.fragment = tail.substr(h + 1);
        } else {
            r.path = tail;
        }
        // For "a=1&b=2" the first round takes "=" at 1 and "&" at 3, the second starts at 4 and
        // ends at the end of the text. A last piece without "=" is left out.
        size_t p = 0;
        while (true) {
            const size_t eq = query.find('=', p);
            if (eq == std::string::npos)
                break;
            size_t amp = query.find('&', eq + 1);
            if (amp == std::string::npos)
                amp = query.size();
            r.query.emplace_back(query.substr(p, eq - p), query.substr(eq + 1, amp - eq - 1));
            if (amp >= query.size())
                break;
            p = amp + 1;
        }
    }
    out = std::move(r);
    return true;
}

} // namespace engine
} // namespace em
