#pragma once

// Crash handler that writes a minidump (Microsoft minidump file format) for the
// crashing thread when the process receives SIGSEGV, SIGBUS, SIGFPE, SIGILL or
// SIGABRT. Everything that runs after the signal arrives is async-signal-safe:
// no allocation, no locks, no Qt, only system calls on pre-allocated buffers.

namespace vym::platform {

// Called from inside the signal handler after the dump attempt. It must itself
// be async-signal-safe. `dumpId` is the file name without ".dmp".
using CrashCallback = void (*)(bool written, const char *dumpDir, const char *dumpId);

// Installs the handlers (once per process; a second call only changes the
// folder). The folder must exist. Returns false when the folder path is empty
// or too long, or the handlers could not be installed.
bool installCrashHandler(const char *dumpDir, CrashCallback callback);

// Whether installCrashHandler has succeeded in this process.
bool crashHandlerInstalled();

// Optional file that receives the pre-formatted crash line besides stderr
// (the program's log file). Copied; empty or null clears it.
void setCrashLogFile(const char *path);

} // namespace vym::platform
