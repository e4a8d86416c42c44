/*
 * Builds the page address and the script texts that the web board runs; nothing is executed or
 * stored here.
 */
#include "views/webengine/whiteboardwebscripts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUrlQuery>

namespace kx_app::views::wbweb {

QUrl pageUrl(const QString &acsServer, const QString &token)
{
    // The token is encoded before it joins the query, so "a&b" becomes jwt=a%26b.
    QUrl url(acsServer + QStringLiteral("/acs/index.html"), QUrl::TolerantMode);
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(token));
    url.setQuery(QStringLiteral("jwt=") + encoded, QUrl::StrictMode);
    return url;
}

namespace {
// A JSON text of one value, without the array brackets around it.
QString jsonValue(const QJsonValue &v)
{
    // QJsonDocument takes only an array or object, hence the wrapping: ["x"] has 5 bytes, and the
    // middle 3 are "x" with its quotes.
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}
} // namespace

QString call(const QString &function)
{
    return QStringLiteral("window.%1()").arg(function);
}

QString call(const QString &function, const QString &textArgument)
{
    // Both places are filled in one pass, so a "%1" inside the text stays as it is.
    return QStringLiteral("window.%1(%2)").arg(function, jsonValue(textArgument));
}

QString call(const QString &function, int numberArgument)
{
    return QStringLiteral("window.%1(%2)").arg(function).arg(numberArgument);
}

QString changeColor(int r, int g, int b)
{
    const QString inner = QStringLiteral("{\"r\":%1,\"g\":%2,\"b\":%3,\"a\":1}").arg(r).arg(g).arg(b);
    return QStringLiteral("window.changeColor('%1')").arg(inner);
}

int webViewWidth(int viewWidth)
{
    return viewWidth < 1920 ? viewWidth - 2 : 1920;
}

} // namespace kx_app::views::wbweb
