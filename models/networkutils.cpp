/*
 * Prepares TLS settings for the deployment's servers and turns a reply's error into text without
 * its query.
 */
#include "models/networkutils.h"

#include "helpers/userconfigutils.h"

#include <QFileInfo>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QUrl>

namespace kx_app {
namespace models {

QSslConfiguration deploymentTlsConfiguration()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString path = helpers::CUserConfigUtils::getAppPath() + QStringLiteral("/rootca.pem");
    if (QFileInfo::exists(path)) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(path, QSsl::Pem);
        // The extra certificates add to the default ones and do not replace them.
        if (!extra.isEmpty())
            tls.setCaCertificates(tls.caCertificates() + extra);
    }
    return tls;
}

QString safeErrorText(const QNetworkReply *reply)
{
    QString text = reply->errorString();
    const QUrl url = reply->url();
    for (const QUrl::ComponentFormattingOptions f :
         {QUrl::PrettyDecoded, QUrl::FullyEncoded, QUrl::FullyDecoded})
        text.replace(url.toString(f), url.toString(QUrl::RemoveQuery | f));
    // Also catches the query standing alone; the check matters because replacing an empty string
    // would insert the marker between all characters.
    if (!url.query().isEmpty())
        text.replace(url.query(QUrl::FullyEncoded), QStringLiteral("[query]"));
    return text;
}

} // namespace models
} // namespace kx_app
