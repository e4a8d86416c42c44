#pragma once

#include <thread>

// Connecting to the desktop's session bus can take tens of milliseconds, and
// hundreds on an X session without a bus address, where Qt runs dbus-launch to
// find or start one. The first window's first text has Qt's accessibility
// bridge connect on the GUI thread; begun on a thread of its own before the
// window is built, the connection is made while the window is built and the
// window's first text finds it made.
namespace vym::platform {

class SessionBusWarmUp
{
public:
    // Starts connecting. Needs the application object.
    SessionBusWarmUp();
    // Waits for the connection attempt: Qt's bus manager must not go away
    // under it at exit.
    ~SessionBusWarmUp();

    SessionBusWarmUp(const SessionBusWarmUp &) = delete;
    SessionBusWarmUp &operator=(const SessionBusWarmUp &) = delete;

private:
    std::thread m_thread;
};

} // namespace vym::platform
