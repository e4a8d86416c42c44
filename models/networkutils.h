#pragma once

#include <QSslConfiguration>
#include <QString>

class QNetworkReply;

namespace kx_app {
namespace models {

// TLS for requests to the deployment's own servers (token sign-in, whiteboard
// token, peer pictures): peer verification on, the system store plus the
// deployment's "rootca.pem" beside the program.
QSslConfiguration deploymentTlsConfiguration();

// The error text of a reply with the query of its address left out: the query
// carries sign-in tokens.
QString safeErrorText(const QNetworkReply *reply);

} // namespace models
} // namespace kx_app
