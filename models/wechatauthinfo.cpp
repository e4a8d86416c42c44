/*
 * Reads the app id and code from the page's JSON text in one pass.
 */
#include "models/wechatauthinfo.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace kx_app::models {

WechatAuthInfo parseWechatAuthInfo(const QString &json)
{
    WechatAuthInfo r;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        r.error = error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not an object");
        return r;
    }
    const QJsonObject obj = doc.object();
    // For example, "a_b_c_d" gives "c", and "a_b" gives an empty id.
    const QStringList parts = obj.value(QStringLiteral("appid")).toString().split(QLatin1Char('_'));
    // Only the third "_"-separated part is the app id; a shorter value has none.
    r.appId = parts.size() >= 3 ? parts.at(2) : QString();
    r.code = obj.value(QStringLiteral("code")).toString();
    // Valid means only that the text was a JSON object; app id and code may still be empty.
    r.valid = true;
    return r;
}

} // namespace kx_app::models
