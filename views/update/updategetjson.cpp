/*
 * Fetches the update information with a call that blocks its thread until the reply, the time
 * limit or a stop request ends a local event loop. sendRequest() checks the address, sends, waits
 * and hands a 200 body to parseBody(), which fills the fields behind the getters. Those fields
 * keep the last good result, while m_lastError is reset by each request.
 */
#include "views/update/updategetjson.h"

#include "app/logging.h"
#include "helpers/boundedrequest.h"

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

CUpdateGetJson *CUpdateGetJson::instance()
{
    // Built on first use by the update worker; never destroyed while the process
    // may still run a check.
    static CUpdateGetJson *object = new CUpdateGetJson;
    return object;
}

// Parses into a local record first, so the four fields change together or not at all.
bool CUpdateGetJson::parseBody(const QByteArray &body)
{
    update::UpdateInfo info;
    if (!update::parseUpdateInfo(body, &info, &m_lastError))
        return false;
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
    // This timeout restarts whenever data moves, so a slowly trickling reply could outlast it. The
    // single-shot timer below bounds the whole wait.
    request.setTransferTimeout(m_timeoutMs);
    // Bounded, TLS verified, and a redirect is not followed: the reply must
    // come from the configured server.
    QNetworkReply *reply = helpers::sendBounded(&manager, request, helpers::RequestKind::UpdateInformation,
                                                &m_lastError);
    if (!reply) {
        qWarning() << "update information not read:" << m_lastError;
        return false;
    }

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer quitPoll;
    if (quit) {
        // An atomic flag sends no signal, so it is read every 20 ms while the loop runs.
        QObject::connect(&quitPoll, &QTimer::timeout, &loop, [&loop, quit] {
            if (quit->load())
                loop.quit();
        });
        quitPoll.start(20);
    }
    qInfo() << "loop begin";
    limit.start(m_timeoutMs);
    // If the reply is already finished, its signal will not come again, and the loop would sit
    // until the time limit.
    if (!reply->isFinished())
        loop.exec();
    qInfo() << "loop end";

    bool ok = false;
    // Leaving the loop with an unfinished reply means the limit or the flag ended it; the flag
    // tells which text to record.
    if (!reply->isFinished()) {
        m_lastError = (quit && quit->load()) ? QStringLiteral("stopped") : QStringLiteral("timeout");
        reply->abort();
    } else {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QByteArray body;
        if (helpers::boundedReplyBody(reply, &body, &m_lastError)) {
            qInfo().noquote() << "Url return : " << logging::clipForLog(QString::fromUtf8(body));
            // The body of an error reply is logged but not parsed, so it cannot replace earlier
            // results.
            if (status != 200)
                m_lastError = QStringLiteral("HTTP status %1").arg(status);
            else
                ok = parseBody(body);
        }
    }
    if (!ok)
        qWarning() << "update information not read:" << m_lastError;
    delete reply;
    return ok;
}

} // namespace kx_app::views
