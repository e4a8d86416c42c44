/*
 * Turns INI text into sections of key and value strings, and those strings into lists, booleans
 * and numbers. A malformed line does not stop parseIni: it is noted in problems and the next line
 * is read. Entries stay in file order with duplicates kept, so the lookups decide which one
 * counts. The number and boolean parsers report no error but return the caller's default.
 */
#include "sim_ini.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace kxsim {

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// Empty items are dropped, so "a,, b," gives "a" and "b".
std::vector<std::string> splitList(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            cur = trim(cur);
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    cur = trim(cur);
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

bool parseBool(const std::string& s, bool def)
{
    std::string v;
    for (char c : trim(s))
        v += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (v == "1" || v == "true" || v == "yes" || v == "on")
        return true;
    if (v == "0" || v == "false" || v == "no" || v == "off")
        return false;
    return def;
}

long long parseInt64(const std::string& s, long long def)
{
    const std::string t = trim(s);
    if (t.empty())
        return def;
    // strtoll reports overflow through errno and does not clear it on success, so an older error
    // would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    // The whole text must be a number: "12x" stops at the x and gives def.
    if (errno != 0 || !end || *end != '\0')
        return def;
    return v;
}

int parseInt(const std::string& s, int def)
{
    const long long v = parseInt64(s, def);
    // A value that fits long long but not int gives def rather than a truncated number.
    if (v < -2147483647LL - 1 || v > 2147483647LL)
        return def;
    return static_cast<int>(v);
}

std::string IniSection::value(const std::string& key, const std::string& def) const
{
    // Searched from the back so that the last of several equal keys wins.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->first == key)
            return it->second;
    return def;
}

bool IniSection::has(const std::string& key) const
{
    for (const auto& e : entries)
        if (e.first == key)
            return true;
    return false;
}

// The first section of that name is returned. The pointer refers into sections, so adding sections
// can invalidate it.
const IniSection* IniFile::section(const std::string& name) const
{
    for (const auto& s : sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

IniFile parseIni(const std::string& text)
{
    IniFile ini;
    // The unnamed section comes first, so sections.back() is valid before any header is read.
    ini.sections.push_back(IniSection{});
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A UTF-8 byte order mark would otherwise become part of the first key or header.
        if (number == 1 && line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        const std::string t = trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#')
            continue;
        if (t[0] == '[') {
            if (t.back() != ']' || t.size() < 3) {
                ini.problems.push_back("line " + std::to_string(number) + ": bad section header");
                continue;
            }
            IniSection s;
            s.name = trim(t.substr(1, t.size() - 2));
            ini.sections.push_back(std::move(s));
            continue;
        }
        const size_t eq = t.find('=');
        if (eq == std::string::npos || eq == 0) {
            ini.problems.push_back("line " + std::to_string(number) + ": no key = value");
            continue;
        }
        // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c".
        ini.sections.back().entries.emplace_back(trim(t.substr(0, eq)), trim(t.substr(eq + 1)));
    }
    return ini;
}

}  // namespace kxsim
