/*
 * Asks the session bus's screen-saver service to hold off blanking for a call, and later withdraws
 * the request. A successful inhibit stores the cookie from the reply, and uninhibit sends that
 * same cookie back, so the two are paired through the object's state. A failed inhibit is logged
 * and returns false with that state untouched.
 */
#include "platform/displayinhibitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDebug>

namespace vym::platform {
namespace {

const char kService[] = "org.freedesktop.ScreenSaver";
const char kPath[] = "/org/freedesktop/ScreenSaver";
const char kInterface[] = "org.freedesktop.ScreenSaver";

class DBusDisplayInhibitor : public DisplayInhibitor
{
public:
    bool inhibit(const QString &appName, const QString &reason) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            qInfo() << "no session bus, the display may sleep during the call";
            return false;
        }
        // Looking for the service first lets a desktop without one be logged as information rather
        // than as a failed call.
        if (!bus.interface() || !bus.interface()->isServiceRegistered(QString::fromLatin1(kService))) {
            qInfo() << "no screen saver service on the session bus";
            return false;
        }
        QDBusInterface saver(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                             QString::fromLatin1(kInterface), bus);
        const QDBusReply<uint> reply = saver.call(QStringLiteral("Inhibit"), appName, reason);
        if (!reply.isValid()) {
            qWarning() << "Inhibit failed:" << reply.error().message();
            return false;
        }
        m_cookie = reply.value();
        m_active = true;
        return true;
    }

    void uninhibit() override
    {
        if (!m_active)
            return;
        // Cleared before the call, so a failed UnInhibit is logged once and a second uninhibit
        // does nothing.
        m_active = false;
        QDBusInterface saver(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                             QString::fromLatin1(kInterface), QDBusConnection::sessionBus());
        const QDBusMessage reply = saver.call(QStringLiteral("UnInhibit"), m_cookie);
        if (reply.type() == QDBusMessage::ErrorMessage)
            qWarning() << "UnInhibit failed:" << reply.errorMessage();
    }

private:
    // Meaningful only while m_active is true; no cookie value is reserved to mean "none".
    uint m_cookie = 0;
    bool m_active = false;
};

} // namespace

std::unique_ptr<DisplayInhibitor> createDisplayInhibitor()
{
    return std::make_unique<DBusDisplayInhibitor>();
}

} // namespace vym::platform
