#include "views/settings/model/proxysettings.h"

#include "helpers/userconfigutils.h"
#include "app/networkproxymanager.h"
#include "models/secretstore.h"

#include <QFile>

namespace kx_app::views::settings {

using models::CSecretStore;

const char *const ProxySettings::kSecretKey = "NetworkProxyPassword";

QString ProxySettings::storedPassword(helpers::CUserConfigUtils *store)
{
    QString password = store ? store->getNetworkProxyPassword() : QString();
    // A password in the file is the newer one: storing into the secret store
    // empties the file's entry.
    if (password.isEmpty() && CSecretStore::isAvailable())
        CSecretStore::read(QString::fromLatin1(kSecretKey), &password);
    return password;
}

ProxySettings ProxySettings::fromStore(helpers::CUserConfigUtils *store)
{
    ProxySettings s;
    if (!store)
        return s;
    s.type = store->getNetworkProxyType();
    s.host = store->getNetworkProxyHostName();
    s.port = store->getNetworkProxyPort();
    s.user = store->getNetworkProxyUser();
    s.password = storedPassword(store);
    return s;
}

void ProxySettings::toStore(helpers::CUserConfigUtils *store) const
{
    if (!store)
        return;
    store->setNetworkProxyHostName(host);
    store->setNetworkProxyPort(port);
    store->setNetworkProxyUser(user);
    const QString key = QString::fromLatin1(kSecretKey);
    if (!password.isEmpty() && CSecretStore::isAvailable() && CSecretStore::write(key, password)) {
        store->setNetworkProxyPassword(QString());
    } else {
        if (CSecretStore::isAvailable())
            CSecretStore::remove(key);
        store->setNetworkProxyPassword(password);
        // The file holds a secret: its owner alone may read it.
        QFile::setPermissions(helpers::CUserConfigUtils::getConfigFilePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    store->setNetworkProxyType(type);
}

void ProxySettings::storeSwitchedOff(helpers::CUserConfigUtils *store)
{
    if (store)
        store->setNetworkProxyType(None);
}

ProxySettings::Check ProxySettings::fromFields(const QString &host, const QString &port,
                                               const QString &user, const QString &password,
                                               ProxySettings *out)
{
    const QString h = host.trimmed();
    const QString p = port.trimmed();
    if (h.isEmpty())
        return MissingHost;
    if (p.isEmpty())
        return MissingPort;
    bool ok = false;
    const uint number = p.toUInt(&ok, 10);
    if (!ok || number < 1 || number > 65535)
        return BadPort;
    if (out) {
        out->type = Socks5;
        out->host = h;
        out->port = number;
        out->user = user.trimmed();
        out->password = password.trimmed();
    }
    return Ok;
}

} // namespace kx_app::views::settings

namespace {
// The proxy manager sits below the layer of the secret store: it learns here
// where a password kept outside config.ini is found. Runs at program load, before
// the sign-in window first applies the proxy.
[[maybe_unused]] const bool kPasswordLookupRegistered = [] {
    kx_app::models::CNetworkProxyManager::setPasswordLookup([] {
        QString password;
        if (kx_app::models::CSecretStore::isAvailable())
            kx_app::models::CSecretStore::read(
                QString::fromLatin1(kx_app::views::settings::ProxySettings::kSecretKey), &password);
        return password;
    });
    return true;
}();
} // namespace
