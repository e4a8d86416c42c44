/*
 * Checks JSON text in place by recursive descent and picks single values out of it as spans,
 * without building a tree. Each grammar function takes a position and the end of the text and
 * returns one past what it read, or null, which every caller passes up as a refusal of the whole
 * text. value chooses the function by the first byte, and object and array call it again for what
 * they hold. member, unescape and lift build on these; the spans they use point into the caller's
 * buffer, which must stay unchanged meanwhile.
 */
#include "jsonscan.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include "em_os.h"

namespace em {
namespace engine {
namespace jsonscan {

namespace {

const int kMaxDepth = 2048;  // the JSON parser's own nesting limit

// May return end itself, so callers compare with end before they read the byte.
const char *ws(const char *p, const char *end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    return p;
}

int hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// On failure v may hold the digits read so far; callers drop it then.
bool hex4(const char *p, const char *end, unsigned &v)
{
    if (end - p < 4)
        return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
        const int h = hex(p[i]);
        if (h < 0)
            return false;
        v = (v << 4) | unsigned(h);
    }
    return true;
}

// Length of the UTF-8 sequence at p (1..4), or 0 when it is not valid UTF-8:
// no overlong forms, no surrogates, nothing above U+10FFFF.
int utf8Length(const unsigned char *p, const unsigned char *end)
{
    // Reads a byte at once, so p must be below end.
    const unsigned c = *p;
    if (c < 0x80)
        return 1;
    int more;
    unsigned cp;
    // C0 and C1 could only start overlong forms of ASCII, so two-byte sequences need no range test
    // further down.
    if (c >= 0xC2 && c <= 0xDF) {
        more = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        more = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        more = 3;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // The sequence needs more + 1 bytes: with more = 2, two bytes left are refused and three are
    // enough.
    if (end - p <= more)
        return 0;
    for (int i = 1; i <= more; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Lead bytes alone do not rule out long forms: E0 80 AF decodes to 0x2F, below 0x800, and is
    // refused here.
    if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return more + 1;
}

// A null out means the string is only being checked. For example U+1F600 becomes F0 9F 98 80.
void putUtf8(unsigned cp, std::string *out)
{
    if (!out)
        return;
    if (cp < 0x80) {
        out->push_back(char(cp));
    } else if (cp < 0x800) {
        out->push_back(char(0xC0 | (cp >> 6)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(char(0xE0 | (cp >> 12)));
        out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (cp >> 18)));
        out->push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    }
}

// A string starting at its opening quote; returns one past its closing quote,
// or null. With out, its text is appended there.
const char *string(const char *p, const char *end, std::string *out)
{
    ++p;
    while (p < end) {
        // A run of plain characters in one step.
        const char *run = p;
        // The cast matters: where char is signed, bytes from 0x80 up are negative and would pass
        // for control characters.
        while (p < end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20) {
            const int n = utf8Length(reinterpret_cast<const unsigned char *>(p),
                                     reinterpret_cast<const unsigned char *>(end));
            if (n == 0)
                return nullptr;
            p += n;
        }
        // Appended before the stop byte is judged, so out can hold part of a text when null is
        // returned; unescape clears it then.
        if (out && p > run)
            out->append(run, size_t(p - run));
        if (p >= end)
            return nullptr;
        const char c = *p;
        if (c == '"')
            return p + 1;
        if (c != '\\')
            return nullptr;  // a control character
        if (++p >= end)
            return nullptr;
        switch (*p) {
        case '"': if (out) out->push_back('"'); ++p; break;
        case '\\': if (out) out->push_back('\\'); ++p; break;
        case '/': if (out) out->push_back('/'); ++p; break;
        case 'b': if (out) out->push_back('\b'); ++p; break;
        case 'f': if (out) out->push_back('\f'); ++p; break;
        case 'n': if (out) out->push_back('\n'); ++p; break;
        case 'r': if (out) out->push_back('\r'); ++p; break;
        case 't': if (out) out->push_back('\t'); ++p; break;
        case 'u': {
            unsigned cp;
            if (!hex4(p + 1, end, cp))
                return nullptr;
            // Steps over the u and its four digits; p stood on the u.
            p += 5;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                unsigned low;
                if (end - p < 6 || p[0] != '\\' || p[1] != 'u' || !hex4(p + 2, end, low) || low < 0xDC00 ||
                    low > 0xDFFF)
                    return nullptr;
                p += 6;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else if ((cp >= 0xDC00 && cp <= 0xDFFF) || cp == 0) {
                // A low surrogate on its own is no character, and an escaped NUL is refused as the
                // parser does by default.
                return nullptr;
            }
            putUtf8(cp, out);
            break;
        }
        default:
            return nullptr;
        }
    }
    return nullptr;
}

// The parser refuses a number it cannot hold: an integer beyond 64 bits, a
// real beyond a double's range. So does the scanner, or it would lift a text
// out of a document the parser refuses as a whole.
bool representable(const char *begin, const char *end, bool integer)
{
    if (integer) {
        long long v = 0;
        // 9223372036854775807 still passes; one more is out of range and refused.
        return std::from_chars(begin, end, v).ec == std::errc();
    }
    // strtod follows the process locale, and one with a decimal comma would stop at the point. The
    // C locale is made once and kept for later calls.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string text(begin, end);
    // strtod sets errno only on failure, so an old ERANGE would otherwise be taken for this
    // number's.
    errno = 0;
    const double v = strtod_l(text.c_str(), nullptr, c);
    // ERANGE also reports values too small: 1e-400 is accepted, while 1e400 becomes infinite and
    // is refused.
    return !(errno == ERANGE && std::isinf(v));
}

// Stops at the first byte that cannot continue the number and leaves that byte to the caller: of
// "01" it takes the 0, and the caller refuses the 1.
const char *number(const char *p, const char *end)
{
    const char *const begin = p;
    bool integer = true;
    if (p < end && *p == '-')
        ++p;
    if (p >= end)
        return nullptr;
    if (*p == '0') {
        ++p;
    } else if (*p >= '1' && *p <= '9') {
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
    } else {
        return nullptr;
    }
    if (p < end && *p == '.') {
        integer = false;
        ++p;
        if (p >= end || *p < '0' || *p > '9')
            return nullptr;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        integer = false;
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (p >= end || *p < '0' || *p > '9')
            return nullptr;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
    }
    return representable(begin, p, integer) ? p : nullptr;
}

// Does not look at the byte after the word; "truex" fails in the caller, which finds neither a
// separator nor the end.
const char *literal(const char *p, const char *end, const char *word)
{
    const size_t n = strlen(word);
    if (size_t(end - p) < n || memcmp(p, word, n) != 0)
        return nullptr;
    return p + n;
}

const char *value(const char *p, const char *end, int depth, const char *name, Span *found);

// An object at its opening brace; members named `name` are reported (the last wins).
const char *object(const char *p, const char *end, int depth, const char *name, Span *found)
{
    if (depth > kMaxDepth)
        return nullptr;
    p = ws(p + 1, end);
    if (p < end && *p == '}')
        return p + 1;
    const size_t nameLen = name ? strlen(name) : 0;
    while (p < end) {
        if (*p != '"')
            return nullptr;
        const char *keyStart = p + 1;
        const char *keyEnd = string(p, end, nullptr);
        if (!keyEnd)
            return nullptr;
        // Only a key without escapes can be one of the plain names asked for.
        const bool wanted = name && size_t(keyEnd - 1 - keyStart) == nameLen &&
                            memcmp(keyStart, name, nameLen) == 0;
        p = ws(keyEnd, end);
        if (p >= end || *p != ':')
            return nullptr;
        p = ws(p + 1, end);
        const char *vStart = p;
        // No name is passed down, so only direct members are reported; lift reaches deeper ones by
        // calling member once per level.
        p = value(p, end, depth + 1, nullptr, nullptr);
        if (!p)
            return nullptr;
        if (wanted && found) {
            // Set before the rest of the object is checked, so the span counts only if this
            // function returns non-null.
            found->begin = vStart;
            found->end = p;
        }
        p = ws(p, end);
        if (p < end && *p == ',') {
            // A comma must be followed by another key: in {"a":1,} the loop meets the brace where
            // it needs a quote and refuses.
            p = ws(p + 1, end);
            continue;
        }
        if (p < end && *p == '}')
            return p + 1;
        return nullptr;
    }
    return nullptr;
}

const char *array(const char *p, const char *end, int depth)
{
    if (depth > kMaxDepth)
        return nullptr;
    p = ws(p + 1, end);
    if (p < end && *p == ']')
        return p + 1;
    while (p < end) {
        p = value(p, end, depth + 1, nullptr, nullptr);
        if (!p)
            return nullptr;
        p = ws(p, end);
        if (p < end && *p == ',') {
            // After a comma a closing bracket reaches value, which refuses it, so [1,] fails.
            p = ws(p + 1, end);
            continue;
        }
        if (p < end && *p == ']')
            return p + 1;
        return nullptr;
    }
    return nullptr;
}

const char *value(const char *p, const char *end, int depth, const char *name, Span *found)
{
    if (p >= end)
        return nullptr;
    switch (*p) {
    case '{': return object(p, end, depth, name, found);
    case '[': return array(p, end, depth);
    case '"': return string(p, end, nullptr);
    case 't': return literal(p, end, "true");
    case 'f': return literal(p, end, "false");
    case 'n': return literal(p, end, "null");
    // Any other first byte lands here, and number refuses what is neither a digit nor a minus.
    default: return number(p, end);
    }
}

} // namespace

// An empty range is valid.
bool validUtf8(const char *p, const char *end)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    const auto *e = reinterpret_cast<const unsigned char *>(end);
    while (u < e) {
        const int n = utf8Length(u, e);
        if (n == 0)
            return false;
        u += n;
    }
    return true;
}

bool validDocument(const char *p, const char *end)
{
    p = ws(p, end);
    p = value(p, end, 0, nullptr, nullptr);
    // value returns null for blank text too, so p is tested before ws reads from it.
    return p && ws(p, end) == end;
}

// True says only that the text is a valid object; when the name is missing, out is empty and
// found() tells.
bool member(const char *p, const char *end, const char *name, Span &out)
{
    out = Span();
    p = ws(p, end);
    if (p >= end || *p != '{')
        return false;
    // Kept apart from out until the whole text, trailing bytes included, has passed.
    Span found;
    p = object(p, end, 0, name, &found);
    if (!p || ws(p, end) != end)
        return false;
    out = found;
    return true;
}

bool unescape(const Span &s, std::string &out)
{
    out.clear();
    if (!s.isString())
        return false;
    // The text is never longer than its literal.
    out.reserve(emBlockRoom(size_t(s.end - s.begin)));
    const char *e = string(s.begin, s.end, &out);
    // The closing quote must be the span's last byte; a span that covers more than one string is
    // refused.
    if (e != s.end) {
        out.clear();
        return false;
    }
    return true;
}

// With the path "data", {"a":1,"data":"hi"} gives the text hi and the skeleton {"a":1,"data":""}.
// An empty path lifts nothing. On failure the skeleton is not touched.
bool lift(const char *p, size_t size, const char *const *path, size_t depth, std::string &skeleton,
          std::string &text)
{
    const char *b = p, *e = p + size;
    Span s;
    for (size_t i = 0; i < depth; ++i) {
        if (!member(b, e, path[i], s) || !s.found())
            return false;
        b = s.begin;
        e = s.end;
    }
    if (!s.isString() || !unescape(s, text))
        return false;
    skeleton.clear();
    // The exact size: the bytes before the string, two quotes, the bytes after it.
    skeleton.reserve(size_t(s.begin - p) + 2 + size_t(p + size - s.end));
    skeleton.append(p, size_t(s.begin - p));
    skeleton.append("\"\"");
    skeleton.append(s.end, size_t(p + size - s.end));
    return true;
}

} // namespace jsonscan
} // namespace engine
} // namespace em
