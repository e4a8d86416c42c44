// What the settings pages need of the simulated engine beyond the plain setters:
// several devices of each kind, and a read-back of the settings that have no
// getter in the engine interface (for tests, through kxsim_setting).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/kxsdk/kxrecords.h"

namespace kxsim {

class SimEngine;

// With KXSIM_DEVICES=several in the environment the engine starts with three
// microphones, three speakers and two cameras (the first "Simulated ..." device of
// each kind current); otherwise with the single devices initDevices made.
void addSettingsDevices(std::vector<kx::engine::KXDevice> (&devices)[3], unsigned (&current)[3],
                        unsigned& nextId);

// Reads one setting of an engine as text; false for an unknown name.
struct SimSettingsAccess {
    static bool read(SimEngine& engine, const std::string& name, std::string* value);
};

// Runs f on the newest live engine under the registry lock; KX_ERR_NOT_INITIALIZED
// when there is none (sim_api.cpp).
int withNewestEngine(const std::function<int(SimEngine&)>& f);

}  // namespace kxsim
