#pragma once
// The messaging service: a websocket endpoint on 127.0.0.1 that speaks the
// chat protocol of the messaging library from the server's side (hello,
// sign-in, the "me" topic, group and private topics, publishing with sequence
// numbers and fan-out, history batches, member lists, presence and notices),
// with faults a test can script and a record of every frame it received.
#include <QObject>
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;
class QTimer;

class WsService : public QObject {
    Q_OBJECT
public:
    struct Options {
        quint16 port = 0;
        bool demo = false;
        QString certFile; // PEM server certificate: TLS when set
        QString keyFile;  // PEM private key of that certificate
        QString recordFile; // every received text frame, one per line
    };
    using Reply = std::function<void(const QByteArray &)>;

    explicit WsService(const Options &options, QObject *parent = nullptr);
    ~WsService() override;

    bool start(QString *error);
    quint16 port() const { return m_port; }

    // One control command (see the README of devserver); every command
    // answers exactly one line through reply, possibly later (wait).
    void command(const QByteArray &line, Reply reply);

private:
    struct Message {
        int seq = 0;
        QString from;
        QString ts;
        QString content;
    };
    struct User {
        QString id;
        QString login;
        QString password;
        QString fn;
        QString photoData;
        QString photoType;
        QString comment;
        QString token;
    };
    struct Topic {
        QString key;  // group name, or "p2p:" + both user ids
        bool p2p = false;
        QString fn;
        QString created;
        QString updated;
        QStringList members;
        QVector<Message> messages;
        int seq = 0;
        QHash<QString, int> read;
        QHash<QString, int> recv;
    };
    struct Session {
        QWebSocket *socket = nullptr;
        QString user;
        QSet<QString> attached; // topic keys
        bool greeted = false;
    };
    struct Fault {
        int code = 0;        // reply with this code instead of the normal one
        QString what;        // params.what of that reply
        bool noReply = false;
        bool drop = false;   // abort the connection when such a frame arrives
        bool storeDrop = false; // a pub is stored and delivered, then the connection drops unanswered
        bool openEnd = false;   // a sub is answered and its data sent, but the data's end never
        bool interleave = false; // a member's message reaches the sender before a pub's answer
    };
    struct Wait {
        QString method;
        int count = 0;
        Reply reply;
        QTimer *timer = nullptr;
    };

    void onNewConnection();
    void onTextMessage(QWebSocket *socket, const QString &text);
    void onBinaryMessage(QWebSocket *socket, const QByteArray &data);
    void onDisconnected(QWebSocket *socket);
    void record(const QString &method, const QString &text);
    void checkWaits();

    void handle(Session &s, const QString &method, const QJsonObject &body);
    void handleHi(Session &s, const QString &id, const QJsonObject &body);
    void handleLogin(Session &s, const QString &id, const QJsonObject &body);
    void handleAcc(Session &s, const QString &id, const QJsonObject &body);
    void handleSub(Session &s, const QString &id, const QJsonObject &body);
    void handlePub(Session &s, const QString &id, const QJsonObject &body);
    void handleGet(Session &s, const QString &id, const QJsonObject &body);
    void handleSet(Session &s, const QString &id, const QJsonObject &body);
    void handleDel(Session &s, const QString &id, const QJsonObject &body);
    void handleNote(Session &s, const QJsonObject &body);

    void signIn(Session &s, const QString &id, User &u);
    void sendCtrl(Session &s, const QString &id, const QString &topic, int code,
                  const QString &text, const QJsonObject &params = QJsonObject());
    void sendFrame(QWebSocket *socket, const QJsonObject &root);
    void sendText(QWebSocket *socket, const QByteArray &text);
    void sendMetaDesc(Session &s, const QString &id, const QString &name);
    void sendMetaSub(Session &s, const QString &id, const QString &name);
    int sendData(Session &s, const QString &name, int since, int before, int limit);
    void deliver(Topic &t, const Message &m, QWebSocket *except);
    // The message of that sender already stored under that client message
    // id (the "cmid" of its content), or null.
    const Message *storedCopy(const Topic &t, const QString &from, const QString &content) const;
    Message &append(Topic &t, const QString &from, const QString &content);
    void restart(const QByteArray &how);
    void setHandshake(const QByteArray &mode);
    void onRawConnection();

    QString topicKey(const QString &user, const QString &name);
    QString nameFor(const Topic &t, const QString &user) const;
    Topic *findOrCreateTopic(const QString &key);
    User *userById(const QString &id);
    Session *sessionOf(QWebSocket *socket);
    QList<Session *> sessionsOfUser(const QString &user);
    QString newUserId();
    static QString now();

    void demoEcho(const QString &key, const QString &content);

    Options m_options;
    QWebSocketServer *m_server = nullptr;
    quint16 m_port = 0;
    bool m_refuse = false;
    // Handshakes: "normal" (the websocket server), "stall" (connections are
    // accepted and never answered) or "badkey" (answered with a wrong accept key).
    QByteArray m_handshake = "normal";
    QTcpServer *m_raw = nullptr;
    QList<QTcpSocket *> m_rawSockets;
    bool m_dedupe = true; // a pub repeating a sender's client message id is not stored twice
    bool m_newestFirst = false; // data answers list the newest message first
    int m_fragments = 1;
    QHash<QString, Fault> m_faults; // by method, "*" for every method
    QList<Session> m_sessions;
    QMap<QString, User> m_users;      // by user id
    QMap<QString, Topic> m_topics;    // by key
    QVector<QPair<QString, QString>> m_frames; // method, text
    QList<QJsonObject> m_handshakes;
    QList<Wait *> m_waits;
    int m_nextUser = 1;
    int m_nextToken = 1;
    int m_nextGroup = 1;
    int m_connections = 0;
};
