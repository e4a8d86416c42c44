/*
 * Runs HTTP and HTTPS listeners on the loopback address and gives scripted answers, so that a
 * client can be tried against good, slow and broken replies. onReadable() collects bytes per
 * socket until a request is complete, handle() records it and looks up the behaviour for its path,
 * and answer() builds the reply, which send() writes before closing. Feedback uploads leave this
 * route early and go to m_feedback. command() fills the maps that the answers are made from, and
 * it reads the request log or waits on it.
 */
#include "httpservice.h"
#include "whiteboardpages.h"
#include "hostilepicture.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <openssl/evp.h>

namespace {

// Covers head and body together for ordinary requests. Feedback uploads are recognised before this
// limit is tested.
constexpr int kMaxRequestBytes = 64 * 1024;

// Accepts connections as TLS sockets.
class TlsServer : public QTcpServer {
public:
    TlsServer(const QSslCertificate &cert, const QSslKey &key, QObject *parent)
        : QTcpServer(parent), m_cert(cert), m_key(key)
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        // The socket takes over the descriptor here. If that fails, the object is deleted and the
        // connection never reaches the queue.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Certificate and key have to be in place before startServerEncryption() begins the
        // handshake.
        socket->setLocalCertificate(m_cert);
        socket->setPrivateKey(m_key);
        // Clients are not asked for a certificate.
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        addPendingConnection(socket);
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_cert;
    QSslKey m_key;
};

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

HttpService::HttpService(const Options &options, QObject *parent) : QObject(parent), m_options(options)
{
    // AES-128 in CBC mode reads exactly 16 bytes of key and 16 of IV. An option of another length
    // gives way to a built-in value, so encryptReply() does not read past the buffer.
    if (m_options.replyKey.size() != 16)
        m_options.replyKey = "VymTokenReply#16";
    if (m_options.replyIv.size() != 16)
        m_options.replyIv = "Brindavel-IV-016";
    if (m_options.demo)
        m_files.insert(QStringLiteral("peer.jpg"), 4096);
    m_feedback.setDataDir(m_options.dataDir);
}

HttpService::~HttpService()
{
    // Waits still open get no reply. Their timers are children of this object and go with it.
    for (Wait *w : m_waits)
        delete w;
}

bool HttpService::start(QString *error)
{
    // Either listener may be left out. On failure the error text is set and false returned; a
    // listener opened before that stays owned by this object.
    if (m_options.http) {
        m_http = new QTcpServer(this);
        if (!m_http->listen(QHostAddress::LocalHost, m_options.httpPort)) {
            *error = m_http->errorString();
            return false;
        }
        connect(m_http, &QTcpServer::newConnection, this, [this] { onNewConnection(m_http, false); });
    }
    if (!m_options.certFile.isEmpty()) {
        QFile certFile(m_options.certFile), keyFile(m_options.keyFile);
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read the certificate or its key");
            return false;
        }
        const QSslCertificate cert(&certFile, QSsl::Pem);
        const QSslKey key(&keyFile, QSsl::Rsa, QSsl::Pem);
        if (cert.isNull() || key.isNull()) {
            *error = QStringLiteral("certificate or key not readable as PEM (RSA)");
            return false;
        }
        m_https = new TlsServer(cert, key, this);
        if (!m_https->listen(QHostAddress::LocalHost, m_options.httpsPort)) {
            *error = m_https->errorString();
            return false;
        }
        connect(m_https, &QTcpServer::newConnection, this, [this] { onNewConnection(m_https, true); });
    }
    if (!m_options.tokenFile.isEmpty())
        loadTokenFile(m_options.tokenFile);
    return true;
}

quint16 HttpService::httpPort() const
{
    // Asks the listener and not the options, so the real port comes back even if port 0 let the
    // system choose one.
    return m_http ? m_http->serverPort() : 0;
}

quint16 HttpService::httpsPort() const
{
    return m_https ? m_https->serverPort() : 0;
}

void HttpService::loadTokenFile(const QString &path)
{
    QFile f(path);
    // An unreadable token file does not make start() fail. Tokens can still be added with the
    // token command.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!f.atEnd()) {
        // A line holds token, user name and password, separated by single spaces. Lines with fewer
        // parts or a leading # are skipped, and parts after the third are ignored.
        const QList<QByteArray> parts = f.readLine().trimmed().split(' ');
        if (parts.size() >= 3 && !parts.at(0).startsWith('#'))
            m_tokens.insert(QString::fromUtf8(parts.at(0)),
                            {QString::fromUtf8(parts.at(1)), QString::fromUtf8(parts.at(2))});
    }
}

void HttpService::onNewConnection(QTcpServer *server, bool secure)
{
    // Empties the queue, so connections that arrived together are all wired up in one call.
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, secure] { onReadable(socket, secure); });
        // The buffer goes first, since it is keyed by the socket pointer. The socket is in the
        // middle of its own signal, so it must be deleted later and not here.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        if (auto *tls = qobject_cast<QSslSocket *>(socket))
            connect(tls, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), tls,
                    [tls](const QList<QSslError> &) { tls->abort(); });
    }
}

void HttpService::onReadable(QTcpSocket *socket, bool secure)
{
    // The body of a claimed upload goes straight to its service and never enters m_buffers.
    if (m_feedback.owns(socket)) {
        m_feedback.feed(socket, socket->readAll());
        return;
    }
    QByteArray &buf = m_buffers[socket];
    buf += socket->readAll();
    // The feedback upload's body goes to disk, past the request limit.
    const int headEnd = buf.indexOf("\r\n\r\n");
    // Decided as soon as the head is complete and before the size test, because the first read may
    // already hold a large piece of the body.
    if (headEnd >= 0 && FeedbackService::isUpload(buf.left(headEnd))) {
        const QList<QByteArray> line = buf.left(buf.indexOf('\n')).trimmed().split(' ');
        record(secure, line.value(0), line.value(1));
        // buf refers to the entry in m_buffers, so the bytes are copied before that entry is
        // removed.
        const QByteArray taken = buf;
        m_buffers.remove(socket);
        m_feedback.claim(socket, taken);
        return;
    }
    if (buf.size() > kMaxRequestBytes) {
        send(socket, 400, "text/plain", "request too large");
        return;
    }
    const int end = buf.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray head = buf.left(end);
    // A body announced by Content-Length (the whiteboard upload) is waited for.
    const int bodyLength = WhiteBoardPages::contentLength(head);
    // The request is complete once head, blank line and body are there: a head of 200 bytes and a
    // body of 50 need 254. Until then the next readyRead continues here.
    if (buf.size() < end + 4 + bodyLength)
        return;
    // Head and body travel to answer() in these members, as its parameters do not carry them. The
    // next complete request overwrites them.
    m_lastHead = head;
    m_lastBody = buf.mid(end + 4, bodyLength);
    // Bytes after the first request are dropped, which fits replies that close the connection.
    buf.clear();
    const QList<QByteArray> line = head.split('\n').value(0).trimmed().split(' ');
    // A request line needs method, target and version. One that falls short is refused here and
    // does not enter the log.
    if (line.size() < 3) {
        send(socket, 400, "text/plain", "bad request line");
        return;
    }
    handle(socket, secure, line.at(0), line.at(1));
}

HttpService::Behaviour HttpService::behaviourFor(const QString &path)
{
    // A queued answer is used up before the lasting mode applies: after "mode /a 503" and "once /a
    // ok", the first request for /a is normal and the second gets 503. A path without settings
    // gets a default Behaviour.
    auto once = m_once.find(path);
    if (once != m_once.end() && !once->isEmpty())
        return once->dequeue();
    return m_modes.value(path);
}

void HttpService::handle(QTcpSocket *socket, bool secure, const QByteArray &method, const QByteArray &target)
{
    // Recorded before the reply, so a waiting test sees the request even if its answer is delayed
    // or never ends.
    record(secure, method, target);
    const QString fullTarget = QString::fromLatin1(target);
    // "/a?b=1" splits into path "/a" and query "b=1". Behaviours are looked up by the path alone.
    const int q = fullTarget.indexOf('?');
    const QString path = q < 0 ? fullTarget : fullTarget.left(q);
    const QString query = q < 0 ? QString() : fullTarget.mid(q + 1);
    const Behaviour b = behaviourFor(path);
    if (b.mode == QLatin1String("delay")) {
        // The client may go away during the delay and the socket be deleted. The guard is null by
        // then, and nothing is sent.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(b.arg, this, [this, guard, path, query] {
            // A default Behaviour is passed, so the late reply is the normal one and is not
            // delayed again.
            if (guard)
                answer(guard, path, query, Behaviour());
        });
        return;
    }
    // Asked after the delay test but before the other modes, so on a path it serves those have no
    // effect.
    if (m_update.serve(socket, secure, path))
        return;
    answer(socket, path, query, b);
}

void HttpService::record(bool secure, const QByteArray &method, const QByteArray &target)
{
    Request r;
    r.scheme = secure ? QStringLiteral("https") : QStringLiteral("http");
    r.method = QString::fromLatin1(method);
    r.target = QString::fromLatin1(target);
    r.atMs = QDateTime::currentMSecsSinceEpoch();
    m_requests.append(r);
    // Checked on each new entry, so a matching wait is answered at once and needs no polling.
    checkWaits();
}

void HttpService::answer(QTcpSocket *socket, const QString &path, const QString &query, const Behaviour &b)
{
    if (b.mode == QLatin1String("endless") || b.mode == QLatin1String("drip")) {
        // A hostile server: "endless" streams 64 KiB pieces without a length
        // for as long as the client reads; "drip" announces 4 KiB and sends
        // one byte every 200 ms. Both stop when the client goes away.
        const bool endless = b.mode == QLatin1String("endless");
        // "drip" has sent its first byte here, an opening brace. The other 4095 take 0.2 seconds
        // each, roughly 14 minutes, and as spaces they keep the JSON object unfinished.
        socket->write(endless ? QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n")
                              : QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                           "Content-Length: 4096\r\nConnection: close\r\n\r\n{"));
        // As a child of the socket the timer is deleted with it, which ends the stream.
        auto *pump = new QTimer(socket);
        QPointer<QTcpSocket> guard(socket);
        connect(pump, &QTimer::timeout, socket, [guard, endless] {
            if (!guard || guard->state() != QAbstractSocket::ConnectedState)
                return;
            // In endless mode a piece is added only while less than 1 MiB waits to be sent, so a
            // slow reader does not make the server's memory grow. At 64 KiB every 5 ms the rate
            // stays near 12.5 MiB a second.
            if (!endless)
                guard->write(" ");
            else if (guard->bytesToWrite() < 1024 * 1024)
                guard->write(QByteArray(64 * 1024, ' '));
        });
        pump->start(endless ? 5 : 200);
        return;
    }
    // These modes are tested before the paths and therefore work for any path that reaches this
    // method.
    if (b.mode == QLatin1String("404")) {
        send(socket, 404, "text/plain", "not found");
        return;
    }
    if (b.mode == QLatin1String("503")) {
        send(socket, 503, "text/plain", "service unavailable");
        return;
    }
    if (b.mode == QLatin1String("notjson")) {
        send(socket, 200, "text/html", "<html><body>maintenance</body></html>");
        return;
    }
    if (b.mode == QLatin1String("jsonarray")) {
        send(socket, 200, "application/json", "[]");
        return;
    }
    if (path == QLatin1String("/api/rest/v2.0/web/login")) {
        send(socket, 200, "application/json", tokenLoginBody(query, b));
        return;
    }
    if (path == QLatin1String("/api/rest/v2.0/acsToken")) {
        // The counter makes each token different: acs-token-1, then acs-token-2. In emptyuser mode
        // the reply is an empty object.
        QJsonObject o;
        if (b.mode != QLatin1String("emptyuser"))
            o.insert(QStringLiteral("acsJsonWebToken"), QStringLiteral("acs-token-%1").arg(++m_acsCounter));
        send(socket, 200, "application/json", QJsonDocument(o).toJson(QJsonDocument::Compact));
        return;
    }
    if (path.startsWith(QLatin1String("/files/"))) {
        const QString name = path.mid(7);
        // A real picture wins over a size-only entry of the same name, and the size mode does not
        // touch it.
        if (m_pictures.contains(name)) {
            send(socket, 200, "image/png", m_pictures.value(name));
            return;
        }
        // -1 marks an unknown name. The size mode replaces it, so even a name never registered can
        // be served; a negative size still ends in 404.
        int size = m_files.value(name, -1);
        if (b.mode == QLatin1String("size"))
            size = b.arg;
        if (size < 0) {
            send(socket, 404, "text/plain", "no such file");
            return;
        }
        QByteArray body(size, '\0');
        // A fixed pattern that repeats after 256 bytes and starts 7, 38, 69, so a client's copy
        // can be compared byte by byte.
        for (int i = 0; i < size; ++i)
            body[i] = char((i * 31 + 7) & 0xff);
        // FF D8 is the JPEG start marker, enough for a check of the first bytes. The rest is
        // filler and no decodable picture.
        if (size >= 2) {
            body[0] = char(0xff);
            body[1] = char(0xd8);
        }
        send(socket, 200, "image/jpeg", body);
        return;
    }
    WebPages::Answer page;
    // The sources are asked in this order, and the first that accepts fills the page; later ones
    // are not called.
    if (WhiteBoardPages::upload(path, m_lastHead, m_lastBody, &page) || WhiteBoardPages::serve(path, query, &page)
        || m_webPages.serve(path, query, &page)) {
        send(socket, page.status, page.type, page.body, page.extraHeaders);
        return;
    }
    send(socket, 404, "text/plain", "not found");
}

QByteArray HttpService::tokenLoginBody(const QString &query, const Behaviour &b)
{
    // Percent escapes are resolved, so "a%2Bb" in the query finds the token "a+b".
    const QString token = QUrlQuery(query).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    // An unknown token is no HTTP error: the reply is still 200, with an empty user name and
    // password inside the encrypted part.
    const auto entry = m_tokens.value(token, {QString(), QString()});
    QJsonObject credentials;
    credentials.insert(QStringLiteral("username"),
                       b.mode == QLatin1String("emptyuser") ? QString() : entry.first);
    credentials.insert(QStringLiteral("password"), entry.second);
    const QByteArray plain = QJsonDocument(credentials).toJson(QJsonDocument::Compact);
    QByteArray key = m_options.replyKey;
    // The other key has the right length, so encryption succeeds and the field looks normal, but
    // the client cannot get the credentials out of it.
    if (b.mode == QLatin1String("badcipher"))
        key = "Wrong-Key-16byte";
    QJsonObject o;
    o.insert(QStringLiteral("token"), QStringLiteral("server-session-token"));
    if (b.mode != QLatin1String("nocipher"))
        o.insert(QStringLiteral("rwpmkey"), QString::fromLatin1(encryptReply(plain, key, m_options.replyIv)));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

void HttpService::send(QTcpSocket *socket, int status, const QByteArray &type, const QByteArray &body,
                       const QByteArray &extraHeaders)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    out += "Content-Type: " + type + "\r\n";
    // Inserted as it stands, so each extra header has to bring its own line end.
    out += extraHeaders;
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += body;
    socket->write(out);
    // The queued reply is still written before the connection closes. The disconnected handler
    // then cleans up.
    socket->disconnectFromHost();
}

QByteArray HttpService::encryptReply(const QByteArray &plain, const QByteArray &key, const QByteArray &iv)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        return QByteArray();
    // CBC padding adds 1 to 16 bytes, so 32 spare bytes are enough. For 40 bytes of input, the
    // update writes 32 and the final call 16, which gives 48 bytes and 64 characters of Base64.
    QByteArray out(plain.size() + 32, '\0');
    int len1 = 0, len2 = 0;
    // The chain stops at the first call that fails, and the context is freed either way. The
    // caller then gets an empty array.
    const bool ok =
        EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                           reinterpret_cast<const unsigned char *>(iv.constData()))
            == 1
        && EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &len1,
                             reinterpret_cast<const unsigned char *>(plain.constData()), plain.size())
               == 1
        && EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + len1, &len2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return QByteArray();
    out.resize(len1 + len2);
    return out.toBase64();
}

int HttpService::countPrefix(const QString &prefix) const
{
    int n = 0;
    // The prefix is compared with the whole target, query included. An empty prefix counts each
    // recorded request.
    for (const Request &r : m_requests)
        if (r.target.startsWith(prefix))
            ++n;
    return n;
}

void HttpService::checkWaits()
{
    // Runs backwards because removeAt() moves the later entries down, and a forward loop would
    // skip one.
    for (int i = m_waits.size() - 1; i >= 0; --i) {
        Wait *w = m_waits.at(i);
        if (countPrefix(w->prefix) >= w->count) {
            m_waits.removeAt(i);
            // Stopped before the Wait is deleted, as the timeout handler would otherwise use the
            // freed object.
            w->timer->stop();
            w->reply("ok " + QByteArray::number(countPrefix(w->prefix)));
            w->timer->deleteLater();
            delete w;
        }
    }
}

// Commands (after "http "):
//   token <token> <username> <password>  the sign-in data a token stands for
//   mode <path> <mode> [arg]             how <path> answers from now on
//   once <path> <mode> [arg]             how it answers next (queued, before mode)
//   file <name> <bytes>                  a picture served at /files/<name>
//   picture <name> <w> <h> [grey|rgb]    a real, black PNG of w x h pixels at /files/<name>
//   requests                             "ok " + JSON array of {scheme, method, target, atMs}
//   count <prefix>                       "ok <n>": requests whose target starts so
//   wait <prefix> <n> <timeout ms>       answers "ok <n>" once n such requests came, else "timeout"
//   clear                                forgets the record
//   web <setting> <value>                the web pages: wechat-delay <ms>, wechat-code <code>
//   feedback <setting>                   the feedback upload (feedbackservice.h)
// Modes: ok, notjson, jsonarray (the body "[]"), badcipher, nocipher (no "rwpmkey"),
// emptyuser, 404, 503, delay <ms>, size <bytes>, endless, drip.
void HttpService::command(const QByteArray &line, Reply reply)
{
    // Split at single spaces, so an argument cannot contain one. value() gives an empty array for
    // a missing optional argument.
    const QList<QByteArray> a = line.split(' ');
    const QByteArray verb = a.value(0);
    // The two services get the line without its first word and send the reply themselves.
    if (verb == "update") {
        m_update.command(a.mid(1), reply);
        return;
    }
    if (verb == "feedback") {
        m_feedback.command(a.mid(1), reply);
        return;
    }
    if (verb == "token" && a.size() >= 4) {
        m_tokens.insert(QString::fromUtf8(a.at(1)), {QString::fromUtf8(a.at(2)), QString::fromUtf8(a.at(3))});
        reply("ok");
    } else if ((verb == "mode" || verb == "once") && a.size() >= 3) {
        Behaviour b;
        b.mode = QString::fromLatin1(a.at(2));
        // A missing or non-numeric argument becomes 0.
        b.arg = a.value(3).toInt();
        const QString path = QString::fromLatin1(a.at(1));
        if (verb == "mode")
            m_modes.insert(path, b);
        else
            m_once[path].enqueue(b);
        reply("ok");
    } else if (verb == "file" && a.size() >= 3) {
        m_files.insert(QString::fromUtf8(a.at(1)), a.at(2).toInt());
        reply("ok");
    } else if (verb == "picture" && a.size() >= 4) {
        const QByteArray png = devserver::hostilePng(a.at(2).toInt(), a.at(3).toInt(), a.value(4) == "grey" ? 1 : 3);
        // Zero, negative and non-numeric sizes come back as an empty picture. Nothing is stored
        // then, and an older picture of that name stays.
        if (png.isEmpty()) {
            reply("error bad size");
            return;
        }
        m_pictures.insert(QString::fromUtf8(a.at(1)), png);
        reply("ok " + QByteArray::number(png.size()));
    } else if (verb == "requests") {
        QJsonArray list;
        for (const Request &r : m_requests) {
            QJsonObject o;
            o.insert(QStringLiteral("scheme"), r.scheme);
            o.insert(QStringLiteral("method"), r.method);
            o.insert(QStringLiteral("target"), r.target);
            o.insert(QStringLiteral("atMs"), double(r.atMs));
            list.append(o);
        }
        reply("ok " + QJsonDocument(list).toJson(QJsonDocument::Compact));
    } else if (verb == "count" && a.size() >= 2) {
        reply("ok " + QByteArray::number(countPrefix(QString::fromLatin1(a.at(1)))));
    } else if (verb == "wait" && a.size() >= 4) {
        // Freed by whichever comes first, the timeout or checkWaits(). Both take it out of
        // m_waits, so the other no longer reaches it.
        auto *w = new Wait;
        w->prefix = QString::fromLatin1(a.at(1));
        w->count = a.at(2).toInt();
        w->reply = reply;
        w->timer = new QTimer(this);
        w->timer->setSingleShot(true);
        connect(w->timer, &QTimer::timeout, this, [this, w] {
            m_waits.removeAll(w);
            w->reply("timeout " + QByteArray::number(countPrefix(w->prefix)));
            w->timer->deleteLater();
            delete w;
        });
        m_waits.append(w);
        // At least 1 ms, so a zero or negative timeout still goes through the event loop.
        w->timer->start(qMax(1, a.at(3).toInt()));
        // The log may already hold enough requests, and then the reply goes out right here. The
        // Wait may be gone after this call.
        checkWaits();
    } else if (verb == "clear") {
        // Only the log is emptied. Modes, tokens and files stay, and open waits count again from
        // zero.
        m_requests.clear();
        reply("ok");
    } else if (verb == "web" && a.size() >= 3) {
        reply(m_webPages.set(a.at(1), a.at(2)) ? "ok" : "error unknown web setting");
    } else {
        reply("error unknown http command");
    }
}
