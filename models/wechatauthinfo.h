#pragma once

#include <QString>

namespace kx_app::models {

// What the WeChat authorisation page hands over through authInfo: a JSON
// object with "appid" (only its third "_"-separated part is the app id) and
// "code". `valid` is false when the text is not a JSON object; `error` then
// says why.
struct WechatAuthInfo
{
    bool valid = false;
    QString appId;
    QString code;
    QString error;
};
WechatAuthInfo parseWechatAuthInfo(const QString &json);

} // namespace kx_app::models
