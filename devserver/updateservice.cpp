/*
 * Answers update requests on a socket handed in by the caller: an information JSON whose
 * DOWNLOAD_URL leads back to the same local port, and a package made byte by byte as it is sent.
 * serve() picks the reply by path prefix, and command() changes the settings that later replies
 * read. The "good" checksum matches the streamed package because both are built from packageByte()
 * and m_size. Replies announce Connection: close and end by closing the socket, so a connection
 * carries one reply.
 */
#include "updateservice.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {
constexpr qint64 kChunk = 256 * 1024;
} // namespace

UpdateService::UpdateService(QObject *parent) : QObject(parent) {}

// Hashes in pieces so memory stays at one chunk: 600 KiB is taken as 256, 256 and 88 KiB. A size
// of 0 skips the loop and gives the hash of empty input. Nothing is cached, so the cost recurs
// with each call and grows with m_size.
QByteArray UpdateService::packageSha256() const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk;
    for (qint64 at = 0; at < m_size; at += kChunk) {
        const qint64 n = qMin(kChunk, m_size - at);
        chunk.resize(int(n));
        for (qint64 i = 0; i < n; ++i)
            chunk[int(i)] = packageByte(at + i);
        hash.addData(chunk);
    }
    return hash.result().toHex();
}

// The extra text is pasted in as it is, so it must consist of whole header lines, each ending in
// "\r\n". The length is only announced, not compared with what is written later; the truncated
// forms depend on that.
void UpdateService::sendHead(QTcpSocket *socket, int status, const QByteArray &type, qint64 length,
                             const QByteArray &extra)
{
    const QByteArray reason = status == 200 ? "OK" : status == 302 ? "Found" : "Not Found";
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    out += "Content-Type: " + type + "\r\n" + extra;
    out += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
    socket->write(out);
}

void UpdateService::sendBody(QTcpSocket *socket, const QByteArray &body, const QString &form)
{
    if (form == QLatin1String("404")) {
        sendHead(socket, 404, "text/plain", 9);
        socket->write("not found");
        socket->disconnectFromHost();
        return;
    }
    if (form == QLatin1String("redirect")) {
        sendHead(socket, 302, "text/plain", 0, "Location: http://127.0.0.1:1/elsewhere\r\n");
        socket->disconnectFromHost();
        return;
    }
    sendHead(socket, 200, "application/json", body.size());
    // The head has already promised the full length, so for a body of 101 bytes the peer gets 50
    // and then the end of the connection.
    if (form == QLatin1String("truncated")) {
        socket->write(body.left(body.size() / 2));
        socket->disconnectFromHost();
        return;
    }
    if (form == QLatin1String("twopieces")) {
        socket->write(body.left(body.size() / 2));
        // Pushes the first half out now; together with the 300 ms pause this lets the peer see the
        // body arrive in two reads. The guard covers a socket deleted during the pause.
        socket->flush();
        QPointer<QTcpSocket> guard(socket);
        const QByteArray rest = body.mid(body.size() / 2);
        QTimer::singleShot(300, this, [guard, rest] {
            if (!guard)
                return;
            guard->write(rest);
            guard->disconnectFromHost();
        });
        return;
    }
    socket->write(body);
    socket->disconnectFromHost();
}

void UpdateService::streamPackage(QTcpSocket *socket, qint64 size, qint64 stopAt)
{
    // Written as the peer takes it, so a large package never sits in memory.
    auto sent = std::make_shared<qint64>(0);
    QPointer<QTcpSocket> guard(socket);
    // The lambda is copied into the connection below, so the progress lives behind a shared
    // pointer and both copies advance the same count.
    auto pump = [guard, sent, size, stopAt] {
        if (!guard)
            return;
        // Refills while less than 1 MiB is queued, adding at most 256 KiB at a time, so this loop
        // keeps the queue under 1.25 MiB.
        while (*sent < stopAt && guard->bytesToWrite() < 4 * kChunk) {
            const qint64 n = qMin(kChunk, stopAt - *sent);
            QByteArray chunk(int(n), '\0');
            for (qint64 i = 0; i < n; ++i)
                chunk[int(i)] = packageByte(*sent + i);
            guard->write(chunk);
            *sent += n;
        }
        if (*sent >= stopAt) {
            // Stops further refills while the queue drains; disconnectFromHost() still sends what
            // is queued before it closes. This removes every connection to the socket's
            // bytesWritten, not just the one made here.
            QObject::disconnect(guard, &QTcpSocket::bytesWritten, nullptr, nullptr);
            guard->disconnectFromHost();
        }
    };
    Q_UNUSED(size);
    connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    // The first call has to be made by hand, since bytesWritten comes only after something was
    // written. With stopAt 0 it closes at once.
    pump();
}

// Returns false with the socket untouched, so the caller can answer another way; after true the
// reply and the closing are taken care of here. Only the prefix counts: any name after
// "/update-pkg/" gets the package.
bool UpdateService::serve(QTcpSocket *socket, bool secure, const QString &path)
{
    if (path.startsWith(QLatin1String("/update/"))) {
        QJsonObject o;
        o.insert(QStringLiteral("PLATFORM"), QStringLiteral("linux"));
        o.insert(QStringLiteral("VERSION"), m_version);
        o.insert(QStringLiteral("DOWNLOAD_URL"), QStringLiteral("%1://127.0.0.1:%2/update-pkg/%3")
                                                      .arg(secure ? QStringLiteral("https") : QStringLiteral("http"))
                                                      .arg(socket->localPort())
                                                      .arg(m_name));
        // Any other value of m_sha leaves the SHA256 field out altogether. "short" cuts the 64 hex
        // digits to 63.
        if (m_sha == QLatin1String("good"))
            o.insert(QStringLiteral("SHA256"), QString::fromLatin1(packageSha256()));
        else if (m_sha == QLatin1String("bad"))
            o.insert(QStringLiteral("SHA256"), QString(64, QLatin1Char('0')));
        else if (m_sha == QLatin1String("short"))
            o.insert(QStringLiteral("SHA256"), QString::fromLatin1(packageSha256()).left(63));
        else if (m_sha == QLatin1String("null"))
            o.insert(QStringLiteral("SHA256"), QJsonValue::Null);
        else if (m_sha == QLatin1String("number"))
            o.insert(QStringLiteral("SHA256"), 12345);
        sendBody(socket, QJsonDocument(o).toJson(QJsonDocument::Compact), m_infoForm);
        return true;
    }
    if (path.startsWith(QLatin1String("/update-pkg/"))) {
        if (m_pkgForm == QLatin1String("404") || m_pkgForm == QLatin1String("redirect")) {
            sendBody(socket, QByteArray(), m_pkgForm);
            return true;
        }
        sendHead(socket, 200, "application/octet-stream", m_size);
        // For a truncated package of 1000 bytes the head says 1000 and the stream stops at 500.
        streamPackage(socket, m_size, m_pkgForm == QLatin1String("truncated") ? m_size / 2 : m_size);
        return true;
    }
    return false;
}

// A missing argument reads as empty text, because value() returns an empty array past the end of
// the list. A negative size or an empty name falls through to the error answer and keeps the old
// setting.
void UpdateService::command(const QList<QByteArray> &a, Reply reply)
{
    const QByteArray verb = a.value(0);
    const QString value = QString::fromUtf8(a.value(1));
    if (verb == "version")
        m_version = value;
    else if (verb == "size" && value.toLongLong() >= 0)
        m_size = value.toLongLong();
    else if (verb == "name" && !value.isEmpty())
        m_name = value;
    else if (verb == "sha")
        m_sha = value;
    else if (verb == "infoform")
        m_infoForm = value;
    else if (verb == "pkgform")
        m_pkgForm = value;
    else {
        reply("error unknown update command");
        return;
    }
    reply("ok");
}
