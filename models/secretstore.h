#pragma once

#include <QString>

namespace kx_app {
namespace models {

// The desktop's secret store (Secret Service or KWallet through QtKeychain),
// used for remembered passwords where the session offers one. Calls block the
// caller (with a nested event loop) until the store answers or a bounded wait
// ends, because the callers expect plain results.
class CSecretStore
{
public:
    // True when the session bus offers a secret service. Decided once per
    // process; the environment variable VYM_SECRET_STORE=off switches it off.
    static bool isAvailable();

    static bool write(const QString &key, const QString &value);
    // False when the store has no such entry or could not be read.
    static bool read(const QString &key, QString *value);
    static bool remove(const QString &key);

    static const char *const kServiceName;
};

} // namespace models
} // namespace kx_app
