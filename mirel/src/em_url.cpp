/*
 * Splits a URL text from the outside in: scheme, then authority (user information, host, port),
 * then path, query and fragment. The pieces gather in a local object that is moved to the caller
 * only once everything has been accepted. A separate function cuts the user information out of a
 * URL so that the rest can be logged.
 */
#include "em_url.h"

#include <cstring>

namespace em {
namespace engine {

bool emParseUrl(const char *url, EMUrlParts &out)
{
    if (!url || !*url)
        return false;
    std::string text(url);
    size_t colon = text.find(':');
    if (colon == std::string::npos || text.compare(colon, 3, "://") != 0)
        return false;

    EMUrlParts parts;
    parts.whole = text;
    parts.scheme = text.substr(0, colon);
    std::string rest = text.substr(colon + 3);

    // The authority ends at the first "/", "?" or "#"; only there can user
    // information stand.
    size_t authEnd = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, authEnd);
    std::string tail = authEnd == std::string::npos ? std::string() : rest.substr(authEnd);
    // The last "@" ends the user information and the first ":" splits it, so a password may hold
    // both characters: "u:p@q@h" gives user "u", password "p@q" and host "h". User information
    // without a ":" fails the whole parse.
    size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        std::string userInfo = authority.substr(0, at);
        size_t sep = userInfo.find(':');
        if (sep == std::string::npos)
            return false;
        parts.user = userInfo.substr(0, sep);
        parts.password = userInfo.substr(sep + 1);
        authority = authority.substr(at + 1);
    }

    // An address in brackets has colons of its own, so the port is looked for only after the "]":
    // "[::1]:554" gives host "::1" and port "554".
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        parts.kind = EMUrlParts::BRACKETED;
        parts.host = authority.substr(1, close - 1);
        std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':')
                return false;
            parts.port = after.substr(1);
        }
    } else {
        size_t pc = authority.find(':');
        parts.host = authority.substr(0, pc);
        if (pc != std::string::npos)
            parts.port = authority.substr(pc + 1);
        // Only the characters are checked, not the number of groups or their range. An empty host
        // counts as NAME.
        bool numeric = !parts.host.empty();
        for (char ch : parts.host) {
            if (!((ch >= '0' && ch <= '9') || ch == '.')) {
                numeric = false;
                break;
            }
        }
        parts.kind = numeric ? EMUrlParts::NUMERIC : EMUrlParts::NAME;
    }

    // The "/" that ends host or port is not part of the path.
    if (!tail.empty() && tail[0] == '/')
        tail.erase(0, 1);
    if (!tail.empty()) {
        size_t q = tail.find('?');
        size_t h = tail.find('#');
        std::string queryText;
        // A "?" after the "#" belongs to the fragment and starts no query.
        if (q != std::string::npos && (h == std::string::npos || q < h)) {
            parts.path = tail.substr(0, q);
            if (h == std::string::npos) {
                queryText = tail.substr(q + 1);
            } else {
                queryText = tail.substr(q + 1, h - q - 1);
                parts.fragment = tail.substr(h + 1);
            }
        } else if (h != std::string::npos) {
            parts.path = tail.substr(0, h);
            parts.fragment = tail.substr(h + 1);
        } else {
            parts.path = tail;
        }
        size_t pos = 0;
        while (pos <= queryText.size()) {
            size_t eq = queryText.find('=', pos);
            if (eq == std::string::npos)
                break;
            // For "a=1&b=2", eq is 1 and amp is 3, so the value is one character long and the next
            // pair starts at 4.
            size_t amp = queryText.find('&', eq + 1);
            std::string key = queryText.substr(pos, eq - pos);
            std::string value = queryText.substr(eq + 1, amp == std::string::npos
                                                             ? std::string::npos
                                                             : amp - eq - 1);
            parts.query.emplace_back(key, value);
            if (amp == std::string::npos)
                break;
            pos = amp + 1;
        }
    }
    out = std::move(parts);
    return true;
}

std::string emUrlForLog(const std::string &url)
{
    size_t start = url.find("://");
    if (start == std::string::npos)
        return url;
    start += 3;
    size_t authEnd = url.find_first_of("/?#", start);
    size_t at = url.rfind('@', authEnd == std::string::npos ? std::string::npos : authEnd);
    if (at == std::string::npos || at < start)
        return url;
    return url.substr(0, start) + url.substr(at + 1);
}

} // namespace engine
} // namespace em
