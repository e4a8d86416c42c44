#pragma once

#include <QString>

namespace kx_app::helpers {
class CUserConfigUtils;
}

namespace kx_app::views::settings {

// The SOCKS5 proxy of section "NetworkProxy". The password lives in the desktop's
// secret store where the session offers one (the file then keeps it empty), else
// in config.ini, which is readable by its owner only.
struct ProxySettings
{
    enum Type { Socks5 = 1, None = 2 };
    enum Check { Ok, MissingHost, MissingPort, BadPort };

    int type = None;
    QString host;
    quint32 port = 0;
    QString user;
    QString password;

    static ProxySettings fromStore(helpers::CUserConfigUtils *store);
    // Writes host, port, user and password, then the type (switching on last).
    void toStore(helpers::CUserConfigUtils *store) const;
    // Switching off keeps address, port, user and password.
    static void storeSwitchedOff(helpers::CUserConfigUtils *store);

    // Checks the page's fields: the address trimmed must be non-empty and the
    // port a decimal number 1..65535. On Ok fills *out (type Socks5, trimmed).
    static Check fromFields(const QString &host, const QString &port, const QString &user,
                            const QString &password, ProxySettings *out);

    // The secret-store entry of the password.
    static const char *const kSecretKey;
    // The stored password, from the secret store when it holds one.
    static QString storedPassword(helpers::CUserConfigUtils *store);
};

} // namespace kx_app::views::settings
