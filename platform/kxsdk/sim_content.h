#pragma once

// Scenario events for a program running on its own (end-to-end tests): when
// KXSIM_TRIGGER_FILE names a file, a watcher polls it every 100 ms; each line
// "event key=value;key=value" written to it is raised in the newest engine as
// kxsim_inject does, then the file is emptied.

namespace kxsim {

// Raises the events of one trigger text; returns how many were accepted.
int runTriggerText(const char* text);

} // namespace kxsim
