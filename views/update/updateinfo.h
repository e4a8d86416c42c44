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
    // Lower-case hex, or empty when the server gave none.
    QString sha256;
};

// Reads a whole reply body: a JSON object with PLATFORM, VERSION, DOWNLOAD_URL
// and, optionally, SHA256. Fields that are missing or not strings read as
// empty. False (and `info` untouched, *why saying so) when the body is not a
// JSON object, or when SHA256 is present (null included) but not text of 64
// hexadecimal digits: such information is damaged. Free of network and object state so
// that it can be checked on its own.
bool parseUpdateInfo(const QByteArray &body, UpdateInfo *info, QString *why = nullptr);

} // namespace kx_app::views::update
