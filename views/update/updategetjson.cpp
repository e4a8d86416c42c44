#include "views/update/updategetjson.h"

#include "views/update/updateinfo.h"
#include "views/update/updaterules.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace kx_app::views {

namespace {
// Update information is a few hundred bytes; anything far larger is not it.
constexpr qint64 kMaxBody = 1024 * 1024;
} // namespace

CUpdateGetJson *CUpdateGetJson::instance()
{
    // Built on first use by the update worker; never destroyed while the process
    // may still run a check.
    static CUpdateGetJson *object = new CUpdateGetJson;
    return object;
}

bool CUpdateGetJson::parseBody(const QByteArray &body)
{
    update::UpdateInfo info;
    if (!update::parseUpdateInfo(body, &info)) {
        m_lastError = QStringLiteral("not a JSON object");
        return false;
    }
    m_platform = info.platform;
    m_version = info.version;
    m_downloadUrl = info.downloadUrl;
    m_sha256 = info.sha256;
    return true;
}

bool CUpdateGetJson::sendRequest(const QString &url, const std::atomic<bool> *quit)
{
    m_lastError.clear();
    const QUrl target(url, QUrl::TolerantMode);
    if (!update::isAllowedUpdateUrl(target, m_allowHttp)) {
        m_lastError = QStringLiteral("address refused (https only)");
        qWarning() << "update address refused:" << target.scheme() << target.host();
        return false;
    }
    // A manager per request: the worker thread that runs this may be a new
    // run of the update thread each time.
    QNetworkAccessManager manager;
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, true);
    // A redirect is not followed: the reply must come from the configured server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply *reply = manager.get(request);

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer quitPoll;
    if (quit) {
        QObject::connect(&quitPoll, &QTimer::timeout, &loop, [&loop, quit] {
            if (quit->load())
                loop.quit();
        });
        quitPoll.start(20);
    }
    qInfo() << "loop begin";
    limit.start(m_timeoutMs);
    if (!reply->isFinished())
        loop.exec();
    qInfo() << "loop end";

    bool ok = false;
    if (!reply->isFinished()) {
        m_lastError = (quit && quit->load()) ? QStringLiteral("stopped") : QStringLiteral("timeout");
        reply->abort();
    } else if (reply->error() != QNetworkReply::NoError) {
        m_lastError = reply->errorString();
    } else {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->read(kMaxBody + 1);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        qInfo().noquote() << "Url return : " << QString::fromUtf8(body.left(2048));
        if (status != 200)
            m_lastError = QStringLiteral("HTTP status %1").arg(status);
        else if (body.size() > kMaxBody)
            m_lastError = QStringLiteral("reply too large");
        else if (length.isValid() && length.toLongLong() != body.size())
            m_lastError = QStringLiteral("reply size differs from Content-Length");
        else
            ok = parseBody(body);
    }
    if (!ok)
        qWarning() << "update information not read:" << m_lastError;
    delete reply;
    return ok;
}

} // namespace kx_app::views
