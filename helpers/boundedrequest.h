#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QString>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

namespace kx_app {
namespace helpers {

// Every HTTP request the program sends itself goes through sendBounded: a
// server that never ends its reply, drips it byte by byte or sends far more
// than such a reply can hold costs a bounded amount of memory and time and
// ends in the caller's failure path like any network error.

enum class RequestKind {
    TokenSignIn,            // sign-in data of a launch-URL token
    WhiteboardToken,        // whiteboard access token
    UpdateInformation,      // the update server's JSON reply
    UpdatePackage,          // the installation package (written to a file as it arrives)
    PeerPicture,            // picture of the peer of a point-to-point call
    BackgroundUploadReply,  // reply to a whiteboard background upload
};

struct RequestLimits
{
    qint64 maxBytes = 0;   // largest body accepted
    int totalMs = 0;       // the whole request, from sending to the last byte
    int idleMs = 0;        // longest pause without any byte going either way
    int maxRedirects = 0;  // 0: a redirect is not followed (its reply is the answer)
};

// The limits of a kind (tests may shorten them with overrideRequestLimits).
RequestLimits requestLimits(RequestKind kind);
void overrideRequestLimits(RequestKind kind, const RequestLimits &limits);
void resetRequestLimits();
const char *requestKindName(RequestKind kind);

// TLS for the deployment's servers: peer verification on, the system store
// plus the deployment's "rootca.pem" beside the program.
QSslConfiguration deploymentTlsConfiguration();

// Whether a request may go to url at all: http or https with a host. Anything
// else (file:, data:, qrc:, ftp:, a relative address) is refused with *why.
bool isRequestUrl(const QUrl &url, QString *why = nullptr);

// Sends a GET (body null) or a POST of body with the kind's limits: TLS
// verified, redirects as the kind allows, and a guard on the reply that aborts
// it once it breaks a limit. Null (and *why) when the address is refused; the
// manager's finished() then never fires for it.
QNetworkReply *sendBounded(QNetworkAccessManager *manager, QNetworkRequest request, RequestKind kind,
                           QString *why = nullptr, QHttpMultiPart *body = nullptr);

// For a reply sent by sendBounded, after finished(): true with the whole body
// when the reply ended without error, within its limits and as long as its
// Content-Length said. Otherwise false with *why: the limit that ended it, or
// the error text with the query of the address left out (queries carry tokens).
bool boundedReplyBody(QNetworkReply *reply, QByteArray *body, QString *why);

// The limit a guarded reply broke ("larger than ...", "no data for ...",
// "longer than ..."), empty while it broke none. Callers that read the body as
// it arrives (the update package) ask this when the reply ends.
QString boundedReplyRefusal(const QNetworkReply *reply);

// The error text of a reply with the query of its address left out.
QString replyErrorText(const QNetworkReply *reply);

} // namespace helpers
} // namespace kx_app
