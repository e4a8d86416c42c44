// The engine's own configuration file. Like a real engine, the simulated one
// writes the file it was pointed at by initialize() when it is missing, and keeps
// its stored settings there (the call rate), so a program that tells a first run
// by the file's presence sees exactly one first run.
//
// A file the engine wrote carries "[engine]" with "world = built-in": it stands
// for the demo world plus the stored settings. A world file written by hand is
// never rewritten; its "[engine]" section, when present, is read the same way.
#pragma once

#include <string>

namespace kxsim {

struct EngineSettings {
    bool builtInWorld = false;  // the file was written by the engine: use the demo world
    unsigned bandwidth = 0;     // stored call rate in kbit/s, 0 when none is stored
};

EngineSettings engineSettingsFromText(const std::string& text);

// Text of an engine-written file holding the given settings.
std::string engineConfigText(const EngineSettings& settings);

// Writes the file through a temporary file and a rename, so a crash never leaves
// half a file; false when it cannot be written.
bool writeEngineConfig(const std::string& path, const EngineSettings& settings);

}  // namespace kxsim
