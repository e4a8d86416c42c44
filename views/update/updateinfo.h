#pragma once

#include <QByteArray>
#include <QString>

namespace kx_app::views::update {

// What the update information reply says.
struct UpdateInfo
{
    QString platform;
    QString version;
    QString downloadUrl;
    // Lower-case hex, or empty when the server gave none or nothing usable.
    QString sha256;
};

// Reads a whole reply body: a JSON object with PLATFORM, VERSION, DOWNLOAD_URL
// and, optionally, SHA256. Fields that are missing or not strings read as
// empty. False (and `info` untouched) when the body is not a JSON object.
// Free of network and object state so that it can be checked on its own.
bool parseUpdateInfo(const QByteArray &body, UpdateInfo *info);

} // namespace kx_app::views::update
