#pragma once

#include <QString>

// Process and memory facts of this machine, read from /proc.
namespace vym::platform {

// Whether a process runs whose executable file name equals `exeName`, ignoring
// case. The executable path's base name is compared; where it cannot be read
// (another user's process), the first word of the command line, and last the
// kernel's short name, which is cut at 15 characters.
bool processExists(const QString &exeName);

// Resident memory of this process in KiB, or -1 when unknown.
qint64 ownResidentKib();

struct SystemMemory {
    qint64 availableKib = -1; // memory available to new work
    int loadPercent = -1;     // share of physical memory in use
};
SystemMemory systemMemory();

// Parsers behind the functions above, on the files' text.
qint64 parseStatusResidentKib(const QByteArray &statusText);
SystemMemory parseMeminfo(const QByteArray &meminfoText);

} // namespace vym::platform
