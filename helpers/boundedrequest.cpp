/*
 * Sends HTTP requests under per-kind limits on size, time and redirects, and hands back a reply's
 * body only once it has been checked. sendBounded refuses unsuitable addresses, applies the TLS
 * and redirect settings, starts the request and attaches a ReplyGuard, which aborts the reply when
 * a limit is broken. Guard and callers share state through dynamic properties on the reply: the
 * guard stores its reason there, and boundedReplyRefusal and boundedReplyBody read it after
 * finished(). The table of overridden limits is shared by the whole process and locked by a mutex.
 */
#include "helpers/boundedrequest.h"

#include "helpers/userconfigutils.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QHttpMultiPart>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>

namespace kx_app {
namespace helpers {

namespace {

// Written by ReplyGuard::refuse and read by boundedReplyRefusal; a reply without this property
// counts as not refused.
const char kRefusalProperty[] = "vymBoundedRefusal";
// Carries only the byte limit, from sendBounded to boundedReplyBody, which gets the reply but not
// its kind.
const char kLimitsProperty[] = "vymBoundedLimits";

// Values stand in the field order of RequestLimits: bytes, total ms, idle ms, redirects. A peer
// picture thus gets 5 MiB, 30 s in all, 10 s of silence and 3 redirects.
RequestLimits defaultLimits(RequestKind kind)
{
    switch (kind) {
    case RequestKind::TokenSignIn:
        return {64 * 1024, 30000, 10000, 0};
    case RequestKind::WhiteboardToken:
        // Within one retry period, so a stuck request never holds up the next one.
        return {64 * 1024, 9000, 5000, 0};
    case RequestKind::UpdateInformation:
        return {1024 * 1024, 10000, 10000, 0};
    case RequestKind::UpdatePackage:
        // The qint64 factor comes first so that the product is computed in 64 bits: 2147483648 is
        // one more than a 32-bit int can hold. The time, 7200000 ms, fits an int.
        return {qint64(2) * 1024 * 1024 * 1024, 2 * 60 * 60 * 1000, 10000, 0};
    case RequestKind::PeerPicture:
        return {5 * 1024 * 1024, 30000, 10000, 3};
    case RequestKind::BackgroundUploadReply:
        return {64 * 1024, 120000, 15000, 0};
    }
    // Reached only by a value outside the enumerators, which still gets finite limits.
    return {64 * 1024, 30000, 10000, 0};
}

// Guards overrides(). Both are function-local statics, built on first use, so they work even when
// called during another file's static initialisation.
QMutex &overrideMutex()
{
    static QMutex m;
    return m;
}

QHash<int, RequestLimits> &overrides()
{
    static QHash<int, RequestLimits> map;
    return map;
}

QString sizeText(qint64 bytes)
{
    return QStringLiteral("%1 bytes").arg(bytes);
}

// Watches one reply: aborts it, naming the limit, when it grows too large,
// takes too long in all or pauses too long. Lives as the reply's child.
class ReplyGuard : public QObject
{
public:
    ReplyGuard(QNetworkReply *reply, const RequestLimits &limits)
        : QObject(reply)
        , m_reply(reply)
        , m_limits(limits)
    {
        // Single shot, so each timer fires at most once per start; the idle timer is started again
        // by every sign of traffic.
        m_total.setSingleShot(true);
        m_idle.setSingleShot(true);
        connect(&m_total, &QTimer::timeout, this,
                [this] { refuse(QStringLiteral("longer than %1 ms").arg(m_limits.totalMs)); });
        connect(&m_idle, &QTimer::timeout, this,
                [this] { refuse(QStringLiteral("no data for %1 ms").arg(m_limits.idleMs)); });
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            // Here received is the running count, so data the caller has already read still
            // counts. The total is -1 while the length is unknown, which passes the comparison.
            if (received > m_limits.maxBytes || total > m_limits.maxBytes)
                refuse(QStringLiteral("larger than %1").arg(sizeText(m_limits.maxBytes)));
            else
                m_idle.start();
        });
        // Sending counts as activity, so a slow upload is not taken for a stalled reply. Uploaded
        // bytes are not held against maxBytes, which limits the reply alone.
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64, qint64) { m_idle.start(); });
        // The progress signal is throttled (and stops once the read buffer is
        // full): the announced length and the buffered bytes are checked too.
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > m_limits.maxBytes)
                refuse(QStringLiteral("larger than %1").arg(sizeText(m_limits.maxBytes)));
            else
                m_idle.start();
        });
        connect(reply, &QNetworkReply::readyRead, this, [this] {
            // Counts only bytes not yet read. A caller that drains the reply as it arrives stays
            // below this and is held by the running count in downloadProgress.
            if (m_reply->bytesAvailable() > m_limits.maxBytes)
                refuse(QStringLiteral("larger than %1").arg(sizeText(m_limits.maxBytes)));
            else
                m_idle.start();
        });
        connect(reply, &QNetworkReply::finished, this, [this] {
            m_total.stop();
            m_idle.stop();
        });
        // A total of 0 leaves this timer off, so the request then has no overall deadline.
        if (m_limits.totalMs > 0)
            m_total.start(m_limits.totalMs);
        if (m_limits.idleMs > 0)
            m_idle.start(m_limits.idleMs);
    }

private:
    void refuse(const QString &why)
    {
        // The first reason wins: a reply that has finished or already carries a refusal is left
        // alone, so a later signal cannot replace the text.
        if (!m_reply || m_reply->isFinished() || !m_reply->property(kRefusalProperty).toString().isEmpty())
            return;
        qWarning().noquote() << "HTTP reply stopped:" << why;
        // Must be set before abort(), which emits finished() itself; handlers run by that signal
        // already look for the reason.
        m_reply->setProperty(kRefusalProperty, why);
        m_total.stop();
        m_idle.stop();
        m_reply->abort();
    }

    QPointer<QNetworkReply> m_reply;
    RequestLimits m_limits;
    QTimer m_total;
    QTimer m_idle;
};

} // namespace

RequestLimits requestLimits(RequestKind kind)
{
    // The lock is held until the result has been copied out, so a concurrent override or reset
    // cannot invalidate the iterator.
    QMutexLocker lock(&overrideMutex());
    const auto it = overrides().constFind(int(kind));
    return it != overrides().constEnd() ? *it : defaultLimits(kind);
}

void overrideRequestLimits(RequestKind kind, const RequestLimits &limits)
{
    QMutexLocker lock(&overrideMutex());
    overrides().insert(int(kind), limits);
}

void resetRequestLimits()
{
    QMutexLocker lock(&overrideMutex());
    overrides().clear();
}

const char *requestKindName(RequestKind kind)
{
    switch (kind) {
    case RequestKind::TokenSignIn: return "token sign-in";
    case RequestKind::WhiteboardToken: return "whiteboard token";
    case RequestKind::UpdateInformation: return "update information";
    case RequestKind::UpdatePackage: return "update package";
    case RequestKind::PeerPicture: return "peer picture";
    case RequestKind::BackgroundUploadReply: return "background upload";
    }
    return "request";
}

QSslConfiguration deploymentTlsConfiguration()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString path = CUserConfigUtils::getAppPath() + QStringLiteral("/rootca.pem");
    // Looked up on each call, so a changed file applies from the next request. If it is absent or
    // yields no certificate, the default list stays as it is.
    if (QFileInfo::exists(path)) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(path, QSsl::Pem);
        if (!extra.isEmpty())
            tls.setCaCertificates(tls.caCertificates() + extra);
    }
    return tls;
}

bool isRequestUrl(const QUrl &url, QString *why)
{
    // The first failed test names the problem. A relative address such as "a/b" is valid but has
    // an empty scheme, so it is refused by the scheme test.
    const QString scheme = url.scheme().toLower();
    QString problem;
    if (!url.isValid())
        problem = QStringLiteral("not a valid address");
    else if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        problem = QStringLiteral("scheme \"%1\" is neither http nor https").arg(scheme.left(32));
    else if (url.host().isEmpty())
        problem = QStringLiteral("no host");
    if (why)
        *why = problem;
    return problem.isEmpty();
}

// The body is not given an owner here, whether the request is sent or refused: the caller must
// keep it alive until the reply has finished, and then free it.
QNetworkReply *sendBounded(QNetworkAccessManager *manager, QNetworkRequest request, RequestKind kind,
                           QString *why, QHttpMultiPart *body)
{
    QString problem;
    if (!isRequestUrl(request.url(), &problem)) {
        qWarning().noquote() << requestKindName(kind) << "request refused:" << problem;
        if (why)
            *why = problem;
        return nullptr;
    }
    const RequestLimits limits = requestLimits(kind);
    request.setSslConfiguration(deploymentTlsConfiguration());
    if (limits.maxRedirects > 0) {
        // Followed only to http or https, never from https down to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(limits.maxRedirects);
    } else {
        // Set explicitly so that a redirect policy configured on the manager does not apply to
        // this request.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    }
    QNetworkReply *reply = body ? manager->post(request, body) : manager->get(request);
    // A body kept in memory is never buffered beyond its limit (one byte more
    // tells the guard it was exceeded); large downloads set their own buffer.
    if (limits.maxBytes <= 16 * 1024 * 1024)
        reply->setReadBufferSize(limits.maxBytes + 1);
    reply->setProperty(kLimitsProperty, limits.maxBytes);
    new ReplyGuard(reply, limits);
    if (why)
        why->clear();
    return reply;
}

QString boundedReplyRefusal(const QNetworkReply *reply)
{
    return reply ? reply->property(kRefusalProperty).toString() : QString();
}

QString replyErrorText(const QNetworkReply *reply)
{
    QString text = reply->errorString();
    const QUrl url = reply->url();
    // The error text may quote the address in readable or in percent-encoded form, so both are
    // replaced by the same form without its query.
    for (const QUrl::ComponentFormattingOptions f : {QUrl::PrettyDecoded, QUrl::FullyEncoded})
        text.replace(url.toString(f), url.toString(QUrl::RemoveQuery | f));
    // Catches the query quoted apart from its address. The test matters because replacing an empty
    // string would insert "[query]" between all characters.
    if (!url.query().isEmpty())
        text.replace(url.query(QUrl::FullyEncoded), QStringLiteral("[query]"));
    return text;
}

// Consumes the reply's data, so it gives the body only once. Both output pointers must be
// non-null, and body is left empty on every failure.
bool boundedReplyBody(QNetworkReply *reply, QByteArray *body, QString *why)
{
    body->clear();
    // Asked before error(): an aborted reply also reports a cancelled operation, which would hide
    // the limit that caused it.
    const QString refusal = boundedReplyRefusal(reply);
    if (!refusal.isEmpty()) {
        *why = refusal;
        return false;
    }
    if (reply->error() != QNetworkReply::NoError) {
        *why = replyErrorText(reply);
        return false;
    }
    const QVariant limit = reply->property(kLimitsProperty);
    // The fallback of 64 KiB serves a reply that did not come from sendBounded.
    const qint64 maxBytes = limit.isValid() ? limit.toLongLong() : qint64(64 * 1024);
    *body = reply->read(maxBytes + 1);
    // One byte beyond the limit was requested, so getting it proves the body is too long without
    // reading the rest.
    if (body->size() > maxBytes) {
        body->clear();
        *why = QStringLiteral("larger than %1").arg(sizeText(maxBytes));
        return false;
    }
    // A reply cut short (or padded) is not the reply the server meant. The
    // length of a compressed reply counts its compressed bytes: not compared.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (length.isValid() && (encoding.isEmpty() || encoding == "identity")
        && length.toLongLong() != body->size()) {
        *why = QStringLiteral("%1 instead of the announced %2").arg(sizeText(body->size())).arg(sizeText(length.toLongLong()));
        // Cleared only after the message has used its size, as in "80 bytes instead of the
        // announced 100 bytes".
        body->clear();
        return false;
    }
    why->clear();
    return true;
}

} // namespace helpers
} // namespace kx_app
