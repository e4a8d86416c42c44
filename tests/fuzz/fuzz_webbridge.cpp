// The payloads server web pages hand to the program through the JavaScript
// bridge, under libFuzzer: "joinConf" (meeting number and password),
// "oneKeyJoin" and "p2pCall" (JSON texts from the meeting list and contacts
// pages) and "authInfo" (the WeChat authorisation result).
//
// First byte picks the payload (mod 4); the rest is the page's text, read as
// UTF-8 as the bridge delivers it. Each reader must take any text without a
// checker report and keep its promises about what it gives back.

#include "models/wechatauthinfo.h"
#include "views/home/homelogic.h"

#include <QJsonDocument>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace homelogic = kx_app::views::homelogic;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

bool isJsonObject(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError && doc.isObject();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    switch (data[0] % 4) {
    case 0: { // joinConf(number, password): "number\x01password"
        const int cut = text.indexOf(QChar(1));
        const QString number = cut < 0 ? text : text.left(cut);
        const QString id = homelogic::meetingIdOf(number);
        check(number.startsWith(id), "meeting id is a prefix of the number");
        check(!id.contains(QLatin1Char('*')), "meeting id without '*'");
        if (homelogic::isDigitsOnly(id))
            for (QChar c : id)
                check(c >= QLatin1Char('0') && c <= QLatin1Char('9'), "digits only means ASCII digits");
        break;
    }
    case 1: { // oneKeyJoin
        const homelogic::OneKeyJoin j = homelogic::parseOneKeyJoin(text);
        check(j.valid == isJsonObject(text), "oneKeyJoin valid exactly for a JSON object");
        check(j.valid || j.numericId.isEmpty(), "no number from a text that is no object");
        break;
    }
    case 2: { // p2pCall
        const homelogic::P2pCall c = homelogic::parseP2pCall(text);
        check(c.valid == isJsonObject(text), "p2pCall valid exactly for a JSON object");
        check(c.userId >= 0 && c.userId <= 9007199254740992LL, "user id within the exact doubles");
        check(!c.callable() || (c.valid && c.userId > 0), "callable only with a positive user id");
        break;
    }
    default: { // authInfo
        const kx_app::models::WechatAuthInfo a = kx_app::models::parseWechatAuthInfo(text);
        check(a.valid == isJsonObject(text), "authInfo valid exactly for a JSON object");
        check(a.valid || (a.appId.isEmpty() && a.code.isEmpty() && !a.error.isEmpty()),
              "a refused text gives nothing but a reason");
        check(!a.appId.contains(QLatin1Char('_')), "app id is one part");
        break;
    }
    }
    return 0;
}
