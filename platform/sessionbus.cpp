#include "platform/sessionbus.h"

#include <QDBusConnection>

namespace vym::platform {

SessionBusWarmUp::SessionBusWarmUp()
    : m_thread([] {
          // The connection belongs to Qt's bus manager, not to this thread:
          // later users on any thread share it.
          QDBusConnection::sessionBus();
      })
{
}

SessionBusWarmUp::~SessionBusWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace vym::platform
