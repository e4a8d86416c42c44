// Minimal INI reader for the world file of the simulated engine.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kxsim {

struct IniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;

    // Last value of `key` (keys are case-sensitive), or `def`.
    std::string value(const std::string& key, const std::string& def = std::string()) const;
    bool has(const std::string& key) const;
};

struct IniFile {
    std::vector<IniSection> sections;
    std::vector<std::string> problems;  // "line N: ..." for lines that were skipped

    const IniSection* section(const std::string& name) const;
};

// Parses INI text: [section] headers, key = value lines, comments after ';' or
// '#' at the start of a line. Keys before any header land in section "".
IniFile parseIni(const std::string& text);

std::string trim(const std::string& s);
std::vector<std::string> splitList(const std::string& s, char sep = ',');
bool parseBool(const std::string& s, bool def);
int parseInt(const std::string& s, int def);
long long parseInt64(const std::string& s, long long def);

}  // namespace kxsim
