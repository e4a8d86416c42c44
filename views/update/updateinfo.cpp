#include "views/update/updateinfo.h"

#include "views/update/updaterules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace kx_app::views::update {

bool parseUpdateInfo(const QByteArray &body, UpdateInfo *info)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    UpdateInfo read;
    read.platform = o.value(QStringLiteral("PLATFORM")).toString();
    read.version = o.value(QStringLiteral("VERSION")).toString();
    read.downloadUrl = o.value(QStringLiteral("DOWNLOAD_URL")).toString();
    const QString digest = o.value(QStringLiteral("SHA256")).toString().trimmed();
    read.sha256 = isSha256Text(digest) ? digest.toLower() : QString();
    if (info)
        *info = read;
    return true;
}

} // namespace kx_app::views::update
