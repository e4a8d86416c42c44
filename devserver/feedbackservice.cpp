/*
 * Takes over a connection from the HTTP service, spools its multipart body to a temporary file and
 * splits that file into stored files afterwards. claim() checks the head and registers an Upload
 * for the socket, feed() appends bytes until the announced length is reached, and finish() then
 * gives the scripted status or calls store(). Once an upload is marked as answered, further bytes
 * are ignored, and drop() frees its state when the socket goes away. The size limit, the scripted
 * status and the list of stored entries are shared by the uploads and changed through command().
 */
#include "feedbackservice.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <limits>

namespace {

const QByteArray kPath = "/feedback/upload";

QByteArray headerValue(const QByteArray &head, const QByteArray &name)
{
    const QByteArray want = name.toLower() + ':';
    const QList<QByteArray> lines = head.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray l = lines.at(i).trimmed();
        if (l.toLower().startsWith(want))
            return l.mid(want.size()).trimmed();
    }
    return QByteArray();
}

QByteArray reasonOf(int status)
{
    // The status command can set other codes, so one that is not listed here, such as 418, gets
    // the neutral word "Status".
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// A stored name never leaves its folder: the last path element, a safe
// character set, no leading dot.
QString safeName(const QString &given)
{
    QString name = given;
    // Backslashes turn into slashes first, so that Windows paths are cut as well: "C:\tmp\..my
    // file.zip" becomes "..my file.zip", then "..my_file.zip", and loses its leading dots to end
    // as "my_file.zip".
    name.replace('\\', '/');
    name = name.mid(name.lastIndexOf('/') + 1);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    while (name.startsWith('.'))
        name.remove(0, 1);
    // A name made of dots alone, or a path ending in a slash, has nothing left at this point.
    if (name.isEmpty())
        name = QStringLiteral("upload.bin");
    return name.left(120);
}

QByteArray dispositionParam(const QByteArray &headers, const QByteArray &param)
{
    // headerValue() skips its first line, so the part's headers get a dummy line in front.
    const QByteArray disposition = headerValue("x\n" + headers, "content-disposition");
    // The parameter has to follow the start or a semicolon. Without that, a search for "name"
    // could match inside "filename".
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1=\"([^\"]*)\"").arg(QString::fromLatin1(param)));
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(disposition));
    return m.hasMatch() ? m.captured(1).toUtf8() : QByteArray();
}

} // namespace

// State of one claimed connection, owned by m_uploads from claim() until drop(). The file pointer
// is set only while the temporary file is in use, and feed() relies on that.
struct FeedbackService::Upload {
    bool secure = false;
    QByteArray head;
    QByteArray boundary;
    qint64 length = 0;
    qint64 received = 0;
    std::unique_ptr<QFile> file;
    bool answered = false;
};

FeedbackService::FeedbackService(QObject *parent) : QObject(parent) {}

FeedbackService::~FeedbackService()
{
    // The hash holds raw pointers, so uploads still running are freed here, after their partial
    // files are removed.
    for (Upload *u : qAsConst(m_uploads)) {
        if (u->file)
            u->file->remove();
        delete u;
    }
}

bool FeedbackService::isUpload(const QByteArray &head)
{
    // The method is not looked at, so a GET for this path is claimed too and gets its 405 from
    // claim(). A query does not matter: "/feedback/upload?x=1" matches.
    const QList<QByteArray> line = head.left(head.indexOf('\n')).trimmed().split(' ');
    if (line.size() < 2)
        return false;
    const QByteArray target = line.at(1);
    const int q = target.indexOf('?');
    return (q < 0 ? target : target.left(q)) == kPath;
}

QString FeedbackService::feedbackDir()
{
    QString base = m_dataDir;
    if (base.isEmpty()) {
        // Created on first use and then kept, so later calls give the same folder.
        if (!m_tempDir)
            m_tempDir = std::make_unique<QTemporaryDir>();
        base = m_tempDir->path();
    }
    const QString dir = base + QStringLiteral("/feedback");
    QDir().mkpath(dir);
    return dir;
}

void FeedbackService::respond(QTcpSocket *socket, int status, const QByteArray &body)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    out += "Content-Type: application/json\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += body;
    socket->write(out);
    // Qt writes the queued bytes before it closes the connection. The disconnected signal then
    // leads to drop().
    socket->disconnectFromHost();
}

void FeedbackService::claim(QTcpSocket *socket, const QByteArray &buffered)
{
    // The caller must pass a buffer that contains the blank line, since the offsets below are
    // counted from it.
    const int end = buffered.indexOf("\r\n\r\n");
    auto *u = new Upload;
    u->head = buffered.left(end);
    u->secure = socket->inherits("QSslSocket");
    m_uploads.insert(socket, u);
    // Both signals may arrive for one socket. drop() takes the entry out of the hash, so the
    // second call finds nothing, and the socket pointer serves only as a key there.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
    connect(socket, &QObject::destroyed, this, [this, socket] { drop(socket); });

    auto refuse = [&](int status, const char *why) {
        // Set before the reply goes out, so that feed() ignores body bytes that still arrive for a
        // refused upload.
        u->answered = true;
        respond(socket, status, QByteArray("{\"error\":\"") + why + "\"}");
    };
    if (!u->head.startsWith("POST ")) {
        refuse(405, "POST only");
        return;
    }
    const QByteArray type = headerValue(u->head, "content-type");
    // Accepts the boundary with or without quotes: boundary="AB" and boundary=AB both give AB.
    const QRegularExpressionMatch b =
        QRegularExpression(QStringLiteral("boundary=\"?([^\";]+)\"?")).match(QString::fromLatin1(type));
    bool numeric = false;
    u->length = headerValue(u->head, "content-length").toLongLong(&numeric);
    // A missing header is an empty value and not numeric, so it ends here as well. A length of 0
    // passes; feed() then finishes at once and store() rejects the empty body.
    if (!numeric || u->length < 0) {
        refuse(411, "Content-Length required");
        return;
    }
    if (!type.toLower().startsWith("multipart/form-data") || !b.hasMatch()) {
        refuse(400, "multipart/form-data expected");
        return;
    }
    u->boundary = b.captured(1).toLatin1();
    if (u->length > m_maxBytes) {
        refuse(413, "upload too large");
        return;
    }
    // The counter goes up for each accepted head, so uploads running side by side write to
    // different files.
    u->file = std::make_unique<QFile>(feedbackDir() + QStringLiteral("/incoming-%1.part").arg(++m_counter));
    if (!u->file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        u->file.reset();
        refuse(500, "cannot store");
        return;
    }
    // A client that sends this header may hold its body back until the interim reply. It goes out
    // after the checks, so a refused upload sees just its final status.
    if (headerValue(u->head, "expect").toLower() == "100-continue")
        socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    // Needed even if no body byte has arrived yet, because it is what completes an upload of
    // length 0.
    feed(socket, buffered.mid(end + 4));
}

void FeedbackService::feed(QTcpSocket *socket, const QByteArray &data)
{
    Upload *u = m_uploads.value(socket);
    if (!u || u->answered || !u->file)
        return;
    // Bytes beyond the announced length are dropped: with a length of 10, 8 received and 5 new
    // bytes, 2 are written.
    const qint64 take = qMin<qint64>(data.size(), u->length - u->received);
    if (take > 0 && u->file->write(data.constData(), take) != take) {
        u->answered = true;
        u->file->remove();
        u->file.reset();
        respond(socket, 500, "{\"error\":\"cannot store\"}");
        return;
    }
    u->received += take;
    if (u->received == u->length)
        finish(socket);
}

void FeedbackService::finish(QTcpSocket *socket)
{
    Upload *u = m_uploads.value(socket);
    u->answered = true;
    u->file->close();
    // The scripted status is read only now, so the client can send its whole body first, and a
    // change made during the upload still counts.
    if (m_status != 200) {
        u->file->remove();
        u->file.reset();
        respond(socket, m_status, "{\"error\":\"refused by test setting\"}");
        return;
    }
    QString error;
    QJsonObject entry;
    const bool ok = store(*u, &error, &entry);
    // store() leaves the file open and mapped. Its results must hold copies, because the mapping
    // ends with the QFile on the next line at the latest.
    u->file->remove();
    u->file.reset();
    if (!ok) {
        respond(socket, 400, QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}).toJson(QJsonDocument::Compact));
        return;
    }
    m_stored.append(entry);
    respond(socket, 200, QJsonDocument(QJsonObject{{QStringLiteral("id"), entry.value(QStringLiteral("id"))}})
                             .toJson(QJsonDocument::Compact));
}

bool FeedbackService::store(Upload &u, QString *error, QJsonObject *entry)
{
    if (!u.file->open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the body");
        return false;
    }
    // An empty range cannot be mapped, so a null pointer is an error only for a length above 0.
    uchar *mapped = u.length > 0 ? u.file->map(0, u.length) : nullptr;
    if (u.length > 0 && !mapped) {
        *error = QStringLiteral("cannot read the body");
        return false;
    }
    // Wraps the mapping without copying it. The cast to int holds because claim() refuses lengths
    // above m_maxBytes, which command() caps at the largest int.
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), int(u.length));
    const QByteArray delimiter = "--" + u.boundary;
    struct Part {
        QByteArray name, fileName;
        // Parts are kept as offsets into the body, so a large file is not copied while the body is
        // split.
        int from = 0, size = 0;
    };
    QList<Part> parts;
    int at = body.indexOf(delimiter);
    bool closed = false;
    while (at >= 0) {
        int p = at + delimiter.size();
        // With boundary AB, "--AB" and a line break open a part, while "--AB--" ends the body.
        // Leaving the loop in another way keeps closed false, and the upload is refused as
        // malformed.
        if (body.mid(p, 2) == "--") {
            closed = true;
            break;
        }
        if (body.mid(p, 2) != "\r\n")
            break;
        p += 2;
        const int headEnd = body.indexOf("\r\n\r\n", p);
        if (headEnd < 0)
            break;
        const QByteArray headers = body.mid(p, headEnd - p);
        // The line break before a delimiter belongs to the delimiter and not to the data. For
        // "--AB\r\nh: v\r\n\r\ndata\r\n--AB--", headEnd is 10, the data starts at 14, next is 18
        // and the size is 4; the search goes on at 20, the closing delimiter.
        const int next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0)
            break;
        Part part;
        part.name = dispositionParam(headers, "name");
        part.fileName = dispositionParam(headers, "filename");
        part.from = headEnd + 4;
        part.size = next - part.from;
        parts.append(part);
        at = next + 2;
    }
    if (!closed) {
        *error = QStringLiteral("malformed multipart body");
        return false;
    }
    QJsonObject fields;
    QList<Part> files;
    for (const Part &part : parts) {
        // A part called "file" without a file name counts as a text field. Parts without a name
        // are ignored, and a repeated field keeps its last value.
        if (part.name == "file" && !part.fileName.isEmpty())
            files.append(part);
        else if (!part.name.isEmpty())
            fields.insert(QString::fromUtf8(part.name), QString::fromUtf8(body.mid(part.from, part.size)));
    }
    if (files.isEmpty()) {
        *error = QStringLiteral("no file part");
        return false;
    }
    const QString id = QStringLiteral("fb-%1-%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(m_counter);
    const QString folder = feedbackDir() + '/' + id;
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QJsonArray stored;
    for (const Part &part : files) {
        QString name = safeName(QString::fromUtf8(part.fileName));
        // A name already taken in this folder gets a number in front: three files called log.txt
        // are stored as log.txt, 1-log.txt and 2-log.txt.
        for (int n = 1; QFile::exists(folder + '/' + name); ++n)
            name = QStringLiteral("%1-%2").arg(n).arg(safeName(QString::fromUtf8(part.fileName)));
        QFile out(folder + '/' + name);
        // Points into the mapping, so writing and hashing need no second copy of the file in
        // memory.
        const QByteArray data = QByteArray::fromRawData(body.constData() + part.from, part.size);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) {
            *error = QStringLiteral("cannot store");
            return false;
        }
        out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        stored.append(QJsonObject{{QStringLiteral("name"), name},
                                  {QStringLiteral("size"), double(part.size)},
                                  {QStringLiteral("sha256"), QString::fromLatin1(QCryptographicHash::hash(
                                       data, QCryptographicHash::Sha256).toHex())}});
    }
    *entry = fields;
    // Inserted after the client's fields, so that a form field called "id" or "bytes" cannot
    // replace the server's own value.
    entry->insert(QStringLiteral("id"), id);
    entry->insert(QStringLiteral("folder"), folder);
    entry->insert(QStringLiteral("scheme"), u.secure ? QStringLiteral("https") : QStringLiteral("http"));
    entry->insert(QStringLiteral("bytes"), double(u.length));
    entry->insert(QStringLiteral("files"), stored);
    QFile meta(folder + QStringLiteral("/feedback.json"));
    if (meta.open(QIODevice::WriteOnly)) {
        meta.write(QJsonDocument(*entry).toJson());
        meta.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

void FeedbackService::drop(QTcpSocket *socket)
{
    // take() removes the entry as it returns it, which makes a repeated call harmless.
    Upload *u = m_uploads.take(socket);
    if (!u)
        return;
    // A body cut short is never kept.
    if (u->file)
        u->file->remove();
    delete u;
}

void FeedbackService::command(const QList<QByteArray> &args, Reply reply)
{
    const QByteArray verb = args.value(0);
    if (verb == "status" && args.size() >= 2) {
        m_status = args.at(1).toInt();
        reply("ok");
    } else if (verb == "max" && args.size() >= 2) {
        // The stored body is read through one mapping of at most 2 GiB.
        m_maxBytes = qBound<qint64>(0, args.at(1).toLongLong(), std::numeric_limits<int>::max());
        reply("ok");
    } else if (verb == "list") {
        reply("ok " + QJsonDocument(m_stored).toJson(QJsonDocument::Compact));
    } else if (verb == "dir") {
        reply("ok " + feedbackDir().toUtf8());
    } else if (verb == "clear") {
        // Only the list is forgotten. The stored folders stay on disk.
        m_stored = QJsonArray();
        reply("ok");
    } else {
        reply("error unknown feedback command");
    }
}
