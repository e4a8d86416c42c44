/*
 * Converts the engine's settings to and from ini text and saves that text to disk.
 * engineConfigText leaves out settings that are off or zero, and engineSettingsFromText reads
 * their absence as the same values.
 */
#include "sim_config.h"

#include "sim_ini.h"

#include <cstdio>
#include <fstream>

#include <unistd.h>

namespace kxsim {

EngineSettings engineSettingsFromText(const std::string& text)
{
    EngineSettings s;
    const IniFile ini = parseIni(text);
    if (const IniSection* e = ini.section("engine")) {
        s.builtInWorld = e->value("world") == "built-in";
        const int rate = parseInt(e->value("bandwidth"), 0);
        // The range setBandwidth accepts; anything else counts as not stored.
        s.bandwidth = rate >= 64 && rate <= 16384 ? static_cast<unsigned>(rate) : 0;
    }
    return s;
}

std::string engineConfigText(const EngineSettings& settings)
{
    std::string text =
        "; Configuration of the simulated video engine, written by the engine.\n"
        "; Replace this file by a world file to describe another world.\n"
        "[engine]\n";
    if (settings.builtInWorld)
        text += "world = built-in\n";
    if (settings.bandwidth)
        text += "bandwidth = " + std::to_string(settings.bandwidth) + "\n";
    return text;
}

bool writeEngineConfig(const std::string& path, const EngineSettings& settings)
{
    // The process id keeps two processes from sharing a temporary file, and staying beside the
    // target keeps the rename on one file system.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << engineConfigText(settings);
        // Flushed here so that a write error, such as a full disk, is seen before the old file is
        // replaced.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace kxsim
