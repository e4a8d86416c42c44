/*
 * Turns an update reply into an UpdateInfo record, treating the three text fields leniently and
 * the digest strictly.
 */
#include "views/update/updateinfo.h"

#include "views/update/updaterules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace kx_app::views::update {

bool parseUpdateInfo(const QByteArray &body, UpdateInfo *info, QString *why)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        if (why)
            *why = QStringLiteral("not a JSON object");
        return false;
    }
    const QJsonObject o = doc.object();
    // Filled apart from *info, so that a refusal of the digest below leaves the caller's record
    // untouched.
    UpdateInfo read;
    read.platform = o.value(QStringLiteral("PLATFORM")).toString();
    read.version = o.value(QStringLiteral("VERSION")).toString();
    read.downloadUrl = o.value(QStringLiteral("DOWNLOAD_URL")).toString();
    // A digest that is there but not a digest means damaged information, never
    // "no digest": the package would otherwise go to the installer unchecked.
    const QJsonValue digestValue = o.value(QStringLiteral("SHA256"));
    if (!digestValue.isUndefined()) {
        const QString digest = digestValue.toString().trimmed();
        // A null or a number is not undefined, so it gets this far and fails isString(). Spaces
        // around a digest are tolerated because the text was trimmed before the check.
        if (!digestValue.isString() || !isSha256Text(digest)) {
            if (why)
                *why = QStringLiteral("damaged: SHA256 is not 64 hexadecimal digits");
            return false;
        }
        read.sha256 = digest.toLower();
    }
    if (info)
        *info = read;
    if (why)
        why->clear();
    return true;
}

} // namespace kx_app::views::update
