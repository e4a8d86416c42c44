#pragma once

#include <QString>

#include <memory>

// Keeps the display and the system awake while a call runs. On this platform
// the freedesktop screen-saver service on the session bus does it.
namespace vym::platform {

class DisplayInhibitor
{
public:
    virtual ~DisplayInhibitor() = default;
    // Asks to keep the display awake; false when nobody could be asked.
    virtual bool inhibit(const QString &appName, const QString &reason) = 0;
    // Lifts an earlier inhibit; does nothing without one.
    virtual void uninhibit() = 0;
};

// The session-bus form; without a session bus or service it only logs.
std::unique_ptr<DisplayInhibitor> createDisplayInhibitor();

} // namespace vym::platform
