#pragma once
// The feedback service of the development server: "/feedback/upload" takes
// the engine's feedback archive as one multipart/form-data POST (parts "file"
// with a file name, "contact", "description", "address", "version"), streams
// the body to disk (it may be far larger than the HTTP service's request
// limit), checks its size, and stores the files and a "feedback.json" in a new
// folder under <data folder>/feedback. Tests script the answer and read what
// was stored.
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QFile;
class QTcpSocket;
class QTemporaryDir;

class FeedbackService : public QObject {
public:
    using Reply = std::function<void(const QByteArray &)>;
    explicit FeedbackService(QObject *parent = nullptr);
    ~FeedbackService() override;

    // Uploads go under <dir>/feedback; empty: a private temporary folder that
    // goes away with the server.
    void setDataDir(const QString &dir) { m_dataDir = dir; }

    // True when a complete request head is an upload of ours.
    static bool isUpload(const QByteArray &head);
    // Takes the connection over: `buffered` holds the head, its blank line and
    // whatever part of the body already arrived.
    void claim(QTcpSocket *socket, const QByteArray &buffered);
    bool owns(QTcpSocket *socket) const { return m_uploads.contains(socket); }
    // More body bytes of a claimed connection.
    void feed(QTcpSocket *socket, const QByteArray &data);

    // "status <code>" (answer after the body, nothing stored; 200 again
    // stores), "max <bytes>" (larger bodies get 413), "list" ("ok " + JSON
    // array of the stored uploads), "dir" ("ok <folder>"), "clear".
    void command(const QList<QByteArray> &args, Reply reply);

private:
    struct Upload;
    QString feedbackDir();
    void finish(QTcpSocket *socket);
    void drop(QTcpSocket *socket);
    void respond(QTcpSocket *socket, int status, const QByteArray &body);
    bool store(Upload &u, QString *error, QJsonObject *entry);

    QString m_dataDir;
    std::unique_ptr<QTemporaryDir> m_tempDir;
    QHash<QTcpSocket *, Upload *> m_uploads;
    QJsonArray m_stored;
    qint64 m_maxBytes = 256LL * 1024 * 1024;
    int m_status = 200;
    int m_counter = 0;
};
