#pragma once
// The HTTP and HTTPS service of the development server: the token sign-in of a
// launch URL ("/api/rest/v2.0/web/login", reply enciphered like the
// conferencing server does), the whiteboard access token
// ("/api/rest/v2.0/acsToken") and pictures ("/files/<name>"). Tests script the
// answer of each path (ok, not JSON, bad cipher, empty user, 404, 503, delay,
// size) and read the record of every request received.
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QQueue>
#include <QString>
#include <QTcpServer>
#include <functional>

#include "feedbackservice.h"
#include "updateservice.h"
#include "webpages.h"

class QTcpSocket;
class QTimer;

class HttpService : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool http = false;          // serve plain HTTP
        quint16 httpPort = 0;       // 0: any free port
        quint16 httpsPort = 0;      // 0: any free port (only with a certificate)
        QString certFile;           // PEM certificate: serve HTTPS too
        QString keyFile;            // its private key
        QByteArray replyKey;        // 16-byte AES key of the token sign-in reply
        QByteArray replyIv;         // its 16-byte initialisation vector
        QString tokenFile;          // lines "token username password" loaded at start
        bool demo = false;
        QString dataDir;            // where uploads are kept; empty: a temporary folder
    };
    using Reply = std::function<void(const QByteArray &)>;

    explicit HttpService(const Options &options, QObject *parent = nullptr);
    ~HttpService() override;

    bool start(QString *error);
    quint16 httpPort() const;
    quint16 httpsPort() const;
    bool hasHttps() const { return m_https != nullptr; }

    // One control command without its "http " prefix; answers one line.
    void command(const QByteArray &line, Reply reply);

    // AES-128-CBC with PKCS#7 padding, Base64 text (what the program's engine
    // deciphers as its type 1).
    static QByteArray encryptReply(const QByteArray &plain, const QByteArray &key, const QByteArray &iv);

private:
    struct Behaviour {
        QString mode = QStringLiteral("ok"); // ok notjson jsonarray badcipher nocipher emptyuser 404 503 delay size
        int arg = 0;
    };
    struct Request {
        QString scheme;
        QString method;
        QString target; // path and query exactly as received
        qint64 atMs = 0;
    };
    struct Wait {
        QString prefix;
        int count = 0;
        Reply reply;
        QTimer *timer = nullptr;
    };

    void onNewConnection(QTcpServer *server, bool secure);
    void onReadable(QTcpSocket *socket, bool secure);
    void handle(QTcpSocket *socket, bool secure, const QByteArray &method, const QByteArray &target);
    void record(bool secure, const QByteArray &method, const QByteArray &target);
    void answer(QTcpSocket *socket, const QString &path, const QString &query, const Behaviour &b);
    void send(QTcpSocket *socket, int status, const QByteArray &type, const QByteArray &body,
              const QByteArray &extraHeaders = QByteArray());
    Behaviour behaviourFor(const QString &path);
    QByteArray tokenLoginBody(const QString &query, const Behaviour &b);
    void checkWaits();
    int countPrefix(const QString &prefix) const;
    void loadTokenFile(const QString &path);

    Options m_options;
    QTcpServer *m_http = nullptr;
    QTcpServer *m_https = nullptr;
    QHash<QString, Behaviour> m_modes;          // by path
    QHash<QString, QQueue<Behaviour>> m_once;   // by path, used before m_modes
    QMap<QString, QPair<QString, QString>> m_tokens; // token -> (username, password)
    QHash<QString, int> m_files;                // picture name -> size in bytes
    QHash<QString, QByteArray> m_pictures;      // picture name -> a real PNG ("picture" command)
    QList<Request> m_requests;
    QList<Wait *> m_waits;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QByteArray m_lastHead; // head and body of the latest request (whiteboard upload)
    QByteArray m_lastBody;
    int m_acsCounter = 0;
    WebPages m_webPages; // the server's web application (webpages.*)
    UpdateService m_update; // software update information and package (updateservice.*)
    FeedbackService m_feedback; // the engine's feedback upload (feedbackservice.*)
};
