/*
 * Simulates a messaging server over WebSocket, with its users, conversations and messages held in
 * memory. An incoming text frame is logged, may meet a scripted fault, and otherwise goes to the
 * handler for its kind; a client has to greet, sign in and attach to a conversation before it can
 * publish there. Control lines form a second entrance: they seed messages, script faults, cut
 * connections, or wait until enough frames of a kind are in the log. Both sides work on the same
 * conversations, so seeded messages share the numbering of published ones.
 */
#include "wsservice.h"

#include <algorithm>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

namespace {
// A connection to another path is logged and then closed by onNewConnection().
const QString kApiPath = QStringLiteral("/im/v1/channels");
// The demo bot's account id. Its "usr" prefix matters, as topicKey() treats names starting that
// way as users.
const QString kBot = QStringLiteral("usrDemoBot");

// Splits a list such as "desc sub data" into its words. A missing or non-string value gives an
// empty list, so nothing is taken as asked for.
QStringList words(const QJsonValue &v) { return v.toString().split(' ', Qt::SkipEmptyParts); }

// A missing value or one of another type gives 0, which sendData() reads as "no bound"; even the
// string "5" gives 0. Fractions are cut off.
int toInt(const QJsonValue &v) { return v.isDouble() ? int(v.toDouble()) : 0; }
} // namespace

WsService::WsService(const Options &options, QObject *parent) : QObject(parent), m_options(options)
{
    // A certificate file name alone decides between TLS and plain mode, and the mode is fixed
    // here. start() tests the same option before it loads the files, so the two have to agree.
    const bool tls = !options.certFile.isEmpty();
    m_server = new QWebSocketServer(QStringLiteral("vym-devserver"),
                                    tls ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode,
                                    this);
    connect(m_server, &QWebSocketServer::newConnection, this, &WsService::onNewConnection);

    // Two known accounts for password sign-in; anonymous accounts are made on demand.
    User alice{QStringLiteral("usrAlice"), QStringLiteral("alice"), QStringLiteral("alice-pw"),
               QStringLiteral("Alice"), QStringLiteral("1001"), QStringLiteral("tvt"), QString(), QString()};
    // This id is also the sender used by the "history" command and the "interleave" fault. Without
    // the account, sendMetaSub() would leave that member out of the list.
    User bob{QStringLiteral("usrBob"), QStringLiteral("bob"), QStringLiteral("bob-pw"),
             QStringLiteral("Bob"), QStringLiteral("1002"), QStringLiteral("tvt"), QString(), QString()};
    m_users.insert(alice.id, alice);
    m_users.insert(bob.id, bob);
    // The bot has an empty login name, which handleLogin() skips, so nobody can sign in as the bot
    // with a password.
    if (options.demo) {
        User bot{kBot, QString(), QString(), QStringLiteral("Vymora Bot"), QStringLiteral("0"),
                 QStringLiteral("tvt"), QString(), QString()};
        m_users.insert(bot.id, bot);
    }
}

WsService::~WsService()
{
    for (Wait *w : m_waits)
        delete w;
}

// Loads the TLS files if there are any, then listens on the loopback address only. On failure it
// returns false and writes the reason through error, which must not be null.
bool WsService::start(QString *error)
{
    if (!m_options.certFile.isEmpty()) {
        QFile cf(m_options.certFile), kf(m_options.keyFile);
        if (!cf.open(QIODevice::ReadOnly) || !kf.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read the TLS certificate or key");
            return false;
        }
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        const auto chain = QSslCertificate::fromData(cf.readAll(), QSsl::Pem);
        if (chain.isEmpty()) {
            *error = QStringLiteral("no certificate in the PEM file");
            return false;
        }
        // The first certificate in the file has to be the server's own, with any intermediates
        // after it. With more than one, the whole list is also set as the chain, so that clients
        // receive the intermediates too.
        conf.setLocalCertificate(chain.first());
        if (chain.size() > 1)
            conf.setLocalCertificateChain(chain);
        // The key has to be an RSA key in PEM form, the only kind this constructor call reads.
        conf.setPrivateKey(QSslKey(kf.readAll(), QSsl::Rsa, QSsl::Pem));
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server->setSslConfiguration(conf);
    }
    if (!m_server->listen(QHostAddress::LocalHost, m_options.port)) {
        *error = m_server->errorString();
        return false;
    }
    // Port 0 in the options lets the system choose one. The actual number is kept because "refuse"
    // and "handshake" close the listener and have to reopen it on the same port.
    m_port = m_server->serverPort();
    return true;
}

QString WsService::now()
{
    // UTC with milliseconds and a fixed width, so comparing two of these strings as text also
    // orders them by time.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// ---------------------------------------------------------------- connections

void WsService::onNewConnection()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied.
    while (QWebSocket *socket = m_server->nextPendingConnection()) {
        ++m_connections;
        QJsonObject hs;
        const QUrl url = socket->requestUrl();
        hs.insert(QStringLiteral("path"), url.path());
        hs.insert(QStringLiteral("query"), url.query(QUrl::FullyEncoded));
        hs.insert(QStringLiteral("origin"), socket->origin());
        QJsonObject headers;
        const QNetworkRequest req = socket->request();
        // Names are stored in lower case so that a reader of "handshakes" finds a header however
        // the client spelled it.
        for (const QByteArray &name : req.rawHeaderList())
            headers.insert(QString::fromLatin1(name).toLower(), QString::fromLatin1(req.rawHeader(name)));
        hs.insert(QStringLiteral("headers"), headers);
        // Logged before the path is checked, so a connection to a wrong path still shows up under
        // "handshakes", "connections" and "#connect". It gets no Session, and therefore no
        // "#disconnect" later.
        m_handshakes.append(hs);
        record(QStringLiteral("#connect"), QString());

        if (url.path() != kApiPath) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unknown path"));
            socket->deleteLater();
            continue;
        }
        Session s;
        s.socket = socket;
        m_sessions.append(s);
        // The handlers capture the socket and not the Session, because entries of m_sessions can
        // move or vanish while the socket lives on.
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &t) { onTextMessage(socket, t); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, socket](const QByteArray &b) { onBinaryMessage(socket, b); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
    }
}

// Takes the session out of the list and, if it was the user's last one, tells the others who share
// a conversation. Cutting a socket with abort() can bring control here before abort() returns, so
// callers must not use a Session reference after it.
void WsService::onDisconnected(QWebSocket *socket)
{
    for (int i = 0; i < m_sessions.size(); ++i) {
        if (m_sessions[i].socket == socket) {
            // The name is copied and the entry removed before sessionsOfUser() is asked; otherwise
            // the closing session would count as one still open. A user with two connections is
            // reported as gone only when the second one ends.
            const QString user = m_sessions[i].user;
            m_sessions.removeAt(i);
            record(QStringLiteral("#disconnect"), QString());
            if (!user.isEmpty() && sessionsOfUser(user).isEmpty()) {
                // Members of the user's conversations learn that the user left.
                for (Topic &t : m_topics) {
                    if (!t.members.contains(user))
                        continue;
                    // One "off" goes out per shared conversation the receiver is attached to,
                    // under the name that receiver uses for it. Someone who shares two attached
                    // conversations with the user gets two.
                    for (Session &o : m_sessions) {
                        if (o.user.isEmpty() || o.user == user || !o.attached.contains(t.key))
                            continue;
                        QJsonObject pres{{"topic", nameFor(t, o.user)}, {"src", user}, {"what", "off"}};
                        sendFrame(o.socket, QJsonObject{{"pres", pres}});
                    }
                }
            }
            break;
        }
    }
    // This runs inside a signal of the socket itself, so the object may be freed only after
    // control is back in the event loop.
    socket->deleteLater();
}

// The pointer leads into m_sessions and holds only until a connection is added or removed. It is
// null for a socket whose session is already gone.
WsService::Session *WsService::sessionOf(QWebSocket *socket)
{
    for (Session &s : m_sessions)
        if (s.socket == socket)
            return &s;
    return nullptr;
}

// Finds the user's connections by comparing names, so an empty name would match the sessions that
// have not signed in; callers pass a real id. The pointers have the same short life as those of
// sessionOf().
QList<WsService::Session *> WsService::sessionsOfUser(const QString &user)
{
    QList<Session *> out;
    for (Session &s : m_sessions)
        if (s.user == user)
            out.append(&s);
    return out;
}

// Adds an entry to the log that "frames", "sizes" and "wait" read, and then answers the waits it
// completes. Names starting with "#" mark events that are not protocol messages.
void WsService::record(const QString &method, const QString &text)
{
    m_frames.append({method, text});
    // The file gets one line per entry, hence the replaced line breaks. Events without text, such
    // as "#connect", stay out of it. It is opened anew for each entry, so every line is on disk or
    // handed to the system once this returns.
    if (!m_options.recordFile.isEmpty() && !text.isEmpty()) {
        QFile f(m_options.recordFile);
        if (f.open(QIODevice::Append)) {
            QByteArray line = text.toUtf8();
            line.replace('\n', ' ');
            f.write(line + '\n');
        }
    }
    checkWaits();
}

// Counts the log afresh for each open wait and answers those that have enough. The count covers
// the log since the last "clear", so frames from before the wait was placed count as well.
void WsService::checkWaits()
{
    // The index moves on only when nothing was removed, because removeAt() brings the next wait to
    // the current position.
    for (int i = 0; i < m_waits.size();) {
        Wait *w = m_waits[i];
        int n = 0;
        for (const auto &f : m_frames)
            if (f.first == w->method)
                ++n;
        if (n >= w->count) {
            w->reply("ok " + QByteArray::number(n));
            m_waits.removeAt(i);
            // Deleting the timer also cancels its timeout, whose handler holds the pointer to this
            // wait.
            delete w->timer;
            delete w;
        } else {
            ++i;
        }
    }
}

void WsService::onBinaryMessage(QWebSocket *socket, const QByteArray &data)
{
    // Stored as base64, since the log holds text: 3 bytes appear as 4 characters, and "sizes"
    // reports 4 for them.
    record(QStringLiteral("#binary"), QString::fromLatin1(data.toBase64()));
    if (Session *s = sessionOf(socket))
        sendCtrl(*s, QString(), QString(), 400, QStringLiteral("binary frames are not accepted"));
}

// Takes one frame through the fixed sequence of parse, log, scripted fault and handler. A frame
// that a fault swallows is still in the log, so a "wait" for it is answered.
void WsService::onTextMessage(QWebSocket *socket, const QString &text)
{
    Session *s = sessionOf(socket);
    if (!s)
        return;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    // A message is an object with a single member whose name is the kind and whose value is the
    // body, as in {"sub":{"id":"7","topic":"me"}}. Two members, an array or broken JSON are all
    // refused. A body that is not an object is read as an empty one.
    if (!doc.isObject() || doc.object().size() != 1) {
        record(QStringLiteral("#malformed"), text);
        sendCtrl(*s, QString(), QString(), 400, QStringLiteral("malformed"));
        return;
    }
    const QString method = doc.object().begin().key();
    const QJsonObject body = doc.object().begin().value().toObject();
    const QString id = body.value(QStringLiteral("id")).toString();

    // A fault set for the kind itself wins over one set for "*"; the two are not combined. The
    // fault is copied before record() runs, because that call can run the replies of waiting
    // commands.
    Fault fault = m_faults.value(method, m_faults.value(QStringLiteral("*")));
    record(method, text);
    // On other kinds, and before sign-in, this fault has no effect and the frame is handled as
    // usual.
    if (fault.storeDrop && method == QLatin1String("pub") && s->greeted && !s->user.isEmpty()) {
        // The message is kept and delivered like any other; its sender never
        // hears of it because the connection is gone first.
        handlePub(*s, QString(), body);
        socket->abort();
        // The session may already be removed here, so nothing may touch s after the abort.
        return;
    }
    if (fault.drop) {
        socket->abort();
        return;
    }
    if (fault.noReply)
        return;
    // 0 means that no failure is scripted. The answer carries the request's id and topic, so the
    // client can match it like a real one, but the handler is not run and nothing changes on the
    // server.
    if (fault.code) {
        QJsonObject params;
        if (!fault.what.isEmpty())
            params.insert(QStringLiteral("what"), fault.what);
        sendCtrl(*s, id, body.value(QStringLiteral("topic")).toString(), fault.code,
                 QStringLiteral("scripted failure"), params);
        return;
    }
    handle(*s, method, body);
}

// ---------------------------------------------------------------- frames out

void WsService::sendText(QWebSocket *socket, const QByteArray &text)
{
    if (m_fragments > 1) {
        const quint64 size = quint64(text.size() + m_fragments - 1) / quint64(m_fragments);
        // The size stays set on the socket, so both branches set it before each send. At least 1
        // is needed for an empty text.
        socket->setOutgoingFrameSize(qMax<quint64>(1, size));
    } else {
        socket->setOutgoingFrameSize(512 * 1024);
    }
    socket->sendTextMessage(QString::fromUtf8(text));
}

void WsService::sendFrame(QWebSocket *socket, const QJsonObject &root)
{
    sendText(socket, QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// Builds the server's answer to a request. The id, topic and params are left out when empty, so a
// client never sees an empty id that it could take for one of its own.
void WsService::sendCtrl(Session &s, const QString &id, const QString &topic, int code,
                         const QString &text, const QJsonObject &params)
{
    QJsonObject ctrl;
    if (!id.isEmpty())
        ctrl.insert(QStringLiteral("id"), id);
    if (!topic.isEmpty())
        ctrl.insert(QStringLiteral("topic"), topic);
    ctrl.insert(QStringLiteral("code"), code);
    ctrl.insert(QStringLiteral("text"), text);
    ctrl.insert(QStringLiteral("ts"), now());
    if (!params.isEmpty())
        ctrl.insert(QStringLiteral("params"), params);
    sendFrame(s.socket, QJsonObject{{"ctrl", ctrl}});
}

// ---------------------------------------------------------------- protocol

void WsService::handle(Session &s, const QString &method, const QJsonObject &body)
{
    const QString id = body.value(QStringLiteral("id")).toString();
    if (method == QLatin1String("hi"))
        return handleHi(s, id, body);
    if (!s.greeted)
        return sendCtrl(s, id, QString(), 400, QStringLiteral("must greet first"));
    if (method == QLatin1String("login"))
        return handleLogin(s, id, body);
    if (method == QLatin1String("acc"))
        return handleAcc(s, id, body);
    if (s.user.isEmpty())
        return sendCtrl(s, id, body.value(QStringLiteral("topic")).toString(), 401,
                        QStringLiteral("authentication required"));
    if (method == QLatin1String("sub"))
        return handleSub(s, id, body);
    if (method == QLatin1String("pub"))
        return handlePub(s, id, body);
    if (method == QLatin1String("get"))
        return handleGet(s, id, body);
    if (method == QLatin1String("set"))
        return handleSet(s, id, body);
    if (method == QLatin1String("del"))
        return handleDel(s, id, body);
    if (method == QLatin1String("note"))
        return handleNote(s, body);
    sendCtrl(s, id, QString(), 400, QStringLiteral("unknown message"));
}

void WsService::handleHi(Session &s, const QString &id, const QJsonObject &)
{
    // A repeated greeting is answered the same way and leaves the sign-in and the attached
    // conversations alone.
    s.greeted = true;
    sendCtrl(s, id, QString(), 201, QStringLiteral("created"),
             QJsonObject{{"ver", "0.15.14"}, {"build", "vym-devserver"}});
}

// Both kinds of login and account creation end here. The user has to be the entry inside m_users,
// not a copy, or the new token would be lost.
void WsService::signIn(Session &s, const QString &id, User &u)
{
    s.user = u.id;
    // Each sign-in replaces the token, including one made with the old token, so the token last
    // handed out is the one that works. The counter keeps two sign-ins of one user from getting
    // the same token.
    u.token = QStringLiteral("tok-%1-%2").arg(u.id).arg(m_nextToken++);
    sendCtrl(s, id, QString(), 200, QStringLiteral("ok"),
             QJsonObject{{"user", u.id}, {"authlvl", "auth"}, {"token", u.token}});
}

// "basic" carries base64 of "login:password" and "token" a token from an earlier sign-in. A failed
// attempt is answered with 401 and leaves the session as it was, even if it was signed in.
void WsService::handleLogin(Session &s, const QString &id, const QJsonObject &body)
{
    const QString scheme = body.value(QStringLiteral("scheme")).toString();
    const QString secret = body.value(QStringLiteral("secret")).toString();
    if (scheme == QLatin1String("basic")) {
        const QByteArray plain = QByteArray::fromBase64(secret.toLatin1());
        // The split is at the first colon, so a password may contain colons: "bob:a:b" gives the
        // login "bob" and the password "a:b". Without a colon, or with nothing before it, the test
        // in the loop fails for every account.
        const int colon = plain.indexOf(':');
        const QString login = QString::fromUtf8(plain.left(colon));
        const QString password = QString::fromUtf8(plain.mid(colon + 1));
        for (User &u : m_users) {
            if (colon > 0 && !u.login.isEmpty() && u.login == login && u.password == password)
                return signIn(s, id, u);
        }
        return sendCtrl(s, id, QString(), 401, QStringLiteral("authentication failed"));
    }
    if (scheme == QLatin1String("token")) {
        // Accounts without a token are skipped. Otherwise an empty secret would match the first
        // user who has not signed in, or any user after a "restart".
        for (User &u : m_users)
            if (!u.token.isEmpty() && u.token == secret)
                return signIn(s, id, u);
        return sendCtrl(s, id, QString(), 401, QStringLiteral("authentication failed"));
    }
    sendCtrl(s, id, QString(), 401, QStringLiteral("unknown authentication scheme"));
}

QString WsService::newUserId()
{
    QString id;
    // The counter alone would do among guests; the check covers ids already taken by other
    // accounts. The "usr" prefix is required, because topicKey() and handleSub() recognise users
    // by it.
    do {
        id = QStringLiteral("usrGuest%1").arg(m_nextUser++);
    } while (m_users.contains(id));
    return id;
}

// Creates a guest from the description in the request and signs the session in at once. Name,
// photo and comment are optional and stay empty when missing. Without a login name the guest can
// come back only through the token.
void WsService::handleAcc(Session &s, const QString &id, const QJsonObject &body)
{
    if (body.value(QStringLiteral("scheme")).toString() != QLatin1String("anonymous")
        || body.value(QStringLiteral("user")).toString() != QLatin1String("new"))
        return sendCtrl(s, id, QString(), 400, QStringLiteral("only new anonymous accounts"));
    const QJsonObject desc = body.value(QStringLiteral("desc")).toObject();
    const QJsonObject pub = desc.value(QStringLiteral("public")).toObject();
    const QJsonObject photo = pub.value(QStringLiteral("photo")).toObject();
    User u;
    u.id = newUserId();
    u.fn = pub.value(QStringLiteral("fn")).toString();
    u.photoData = photo.value(QStringLiteral("data")).toString();
    u.photoType = photo.value(QStringLiteral("type")).toString();
    u.comment = desc.value(QStringLiteral("private")).toObject().value(QStringLiteral("comment")).toString();
    m_users.insert(u.id, u);
    // The entry in the map is passed, not the local u, so that the token signIn() sets is stored.
    signIn(s, id, m_users[u.id]);
}

// Looks up with find(), which does not add an entry for an unknown id. The pointer leads into
// m_users and should not be kept across an insertion.
WsService::User *WsService::userById(const QString &id)
{
    auto it = m_users.find(id);
    return it == m_users.end() ? nullptr : &it.value();
}

// Turns the name a user gives a conversation into the key it is stored under. Two people name
// their shared conversation after each other, so both ids are sorted into one key: usrBob asking
// for usrAlice and usrAlice asking for usrBob both get "p2p:usrAlice:usrBob". A group's name is
// its key.
QString WsService::topicKey(const QString &user, const QString &name)
{
    if (name.startsWith(QLatin1String("usr"))) {
        QStringList pair{user, name};
        pair.sort();
        return QStringLiteral("p2p:") + pair.join(':');
    }
    return name;
}

// The reverse of topicKey(): the name under which this user knows the conversation. For
// "p2p:usrAlice:usrBob" usrBob gets "usrAlice". Frames sent to several people need it once per
// receiver, because the two sides of a private conversation use different names.
QString WsService::nameFor(const Topic &t, const QString &user) const
{
    if (!t.p2p)
        return t.key;
    for (const QString &m : t.members)
        if (m != user)
            return m;
    return user;
}

// Expects a key from topicKey(), or a group name, which is the same thing. The pointer leads into
// m_topics and should not be kept once another conversation may be added.
WsService::Topic *WsService::findOrCreateTopic(const QString &key)
{
    auto it = m_topics.find(key);
    if (it != m_topics.end())
        return &it.value();
    Topic t;
    t.key = key;
    t.p2p = key.startsWith(QLatin1String("p2p:"));
    t.created = t.updated = now();
    if (t.p2p) {
        // Both people are members from the start, taken from the key behind its 4-character
        // prefix. A message therefore reaches the second one as a notice even before they open the
        // conversation.
        t.members = key.mid(4).split(':');
    } else {
        t.fn = key;
        if (m_options.demo)
            t.members.append(kBot);
    }
    return &m_topics.insert(key, t).value();
}

// Attaches the session to a conversation, creating it when needed, and sends the extras listed in
// "get". The order on the wire is the acknowledgement, then the description, the member list and
// the messages, then a closing answer if messages were asked for. All of them relate to the same
// request id, so a client can see two answers for one request.
void WsService::handleSub(Session &s, const QString &id, const QJsonObject &body)
{
    QString name = body.value(QStringLiteral("topic")).toString();
    if (name.isEmpty())
        return sendCtrl(s, id, QString(), 400, QStringLiteral("topic missing"));
    const QJsonObject get = body.value(QStringLiteral("get")).toObject();
    const QStringList what = words(get.value(QStringLiteral("what")));

    // "me" and "fnd" are not stored conversations; they are answered here and never reach
    // m_topics.
    if (name == QLatin1String("me")) {
        sendCtrl(s, id, name, 200, QStringLiteral("ok"));
        if (what.contains(QStringLiteral("desc")))
            sendMetaDesc(s, id, name);
        if (what.contains(QStringLiteral("sub")))
            sendMetaSub(s, id, name);
        return;
    }
    if (name == QLatin1String("fnd"))
        return sendCtrl(s, id, name, 200, QStringLiteral("ok"));
    // The generated name goes back in the acknowledgement, which is how the client learns what its
    // new group is called.
    if (name == QLatin1String("new"))
        name = QStringLiteral("grpNew%1").arg(m_nextGroup++);
    if (name.startsWith(QLatin1String("usr")) && (!userById(name) || name == s.user))
        return sendCtrl(s, id, name, 404, QStringLiteral("user not found"));

    Topic *t = findOrCreateTopic(topicKey(s.user, name));
    // Membership lasts beyond the connection, attachment does not. A member who reconnects has to
    // subscribe again but is not announced as new. In a private conversation both are members
    // already, so no notice goes out there.
    const bool joined = !t->members.contains(s.user);
    if (joined)
        t->members.append(s.user);
    s.attached.insert(t->key);
    sendCtrl(s, id, name, 200, QStringLiteral("ok"));

    if (joined) {
        // Everybody else attached to the topic learns about the new member.
        for (Session &o : m_sessions) {
            if (o.socket == s.socket || !o.attached.contains(t->key))
                continue;
            QJsonObject pres{{"topic", nameFor(*t, o.user)}, {"src", s.user}, {"what", "on"}};
            sendFrame(o.socket, QJsonObject{{"pres", pres}});
        }
    }
    if (what.contains(QStringLiteral("desc")))
        sendMetaDesc(s, id, name);
    if (what.contains(QStringLiteral("sub")))
        sendMetaSub(s, id, name);
    if (what.contains(QStringLiteral("data"))) {
        const QJsonObject data = get.value(QStringLiteral("data")).toObject();
        const int count = sendData(s, name, toInt(data.value(QStringLiteral("since"))),
                                   toInt(data.value(QStringLiteral("before"))),
                                   toInt(data.value(QStringLiteral("limit"))));
        // Looked up under "sub" itself, so a fault set for "*" does not reach this point. The
        // messages have been sent by now; only the closing answer is missing.
        if (m_faults.value(QStringLiteral("sub")).openEnd)
            return; // the answer never ends
        // 208 with the number of messages, or 204 when there were none, tells the client that the
        // list is complete.
        sendCtrl(s, id, name, count ? 208 : 204, count ? QStringLiteral("delivered") : QStringLiteral("no content"),
                 QJsonObject{{"what", "data"}, {"count", count}});
    }
}

// Sends the description of the user's own account for "me", otherwise that of a conversation as
// this user sees it.
void WsService::sendMetaDesc(Session &s, const QString &id, const QString &name)
{
    QJsonObject desc;
    if (name == QLatin1String("me")) {
        const User *u = userById(s.user);
        desc.insert(QStringLiteral("created"), now());
        desc.insert(QStringLiteral("updated"), now());
        desc.insert(QStringLiteral("public"),
                    QJsonObject{{"fn", u ? u->fn : QString()},
                                {"photo", QJsonObject{{"data", u ? u->photoData : QString()},
                                                      {"type", u ? u->photoType : QString()}}}});
        desc.insert(QStringLiteral("private"), QJsonObject{{"comment", u ? u->comment : QString()}});
    } else {
        // operator[] would add an empty conversation for an unknown key, so callers make sure that
        // it exists: handleSub() has just created it and handleGet() has checked.
        const Topic *t = &m_topics[topicKey(s.user, name)];
        desc.insert(QStringLiteral("created"), t->created);
        desc.insert(QStringLiteral("updated"), t->updated);
        desc.insert(QStringLiteral("touched"), t->messages.isEmpty() ? t->updated : t->messages.last().ts);
        desc.insert(QStringLiteral("defacs"), QJsonObject{{"auth", "JRWPS"}, {"anon", "N"}});
        desc.insert(QStringLiteral("seq"), t->seq);
        // These marks belong to the asking user and are 0 until a note has set them.
        desc.insert(QStringLiteral("read"), t->read.value(s.user));
        desc.insert(QStringLiteral("recv"), t->recv.value(s.user));
        QString fn = t->fn;
        // A private conversation has no title of its own; each side sees the other person's name.
        if (t->p2p) {
            const User *peer = userById(nameFor(*t, s.user));
            fn = peer ? peer->fn : QString();
        }
        desc.insert(QStringLiteral("public"), QJsonObject{{"fn", fn}});
    }
    QJsonObject meta{{"id", id}, {"topic", name}, {"ts", now()}, {"desc", desc}};
    sendFrame(s.socket, QJsonObject{{"meta", meta}});
}

// For "me" the list holds the user's conversations, otherwise the members of one conversation. The
// second form needs an existing conversation, for the same reason as in sendMetaDesc().
void WsService::sendMetaSub(Session &s, const QString &id, const QString &name)
{
    QJsonArray subs;
    if (name == QLatin1String("me")) {
        for (const Topic &t : m_topics) {
            if (!t.members.contains(s.user))
                continue;
            const QString tn = nameFor(t, s.user);
            QString fn = t.fn;
            if (t.p2p) {
                const User *peer = userById(tn);
                fn = peer ? peer->fn : QString();
            }
            subs.append(QJsonObject{{"topic", tn}, {"updated", t.updated}, {"touched", t.updated},
                                    {"seq", t.seq}, {"read", t.read.value(s.user)},
                                    {"recv", t.recv.value(s.user)}, {"public", QJsonObject{{"fn", fn}}}});
        }
    } else {
        const Topic &t = m_topics[topicKey(s.user, name)];
        for (const QString &m : t.members) {
            // Members can be names without an account, since the control commands accept any
            // sender; they are left out of the list.
            const User *u = userById(m);
            if (!u)
                continue;
            // The bot has no connection, so it is reported as online without looking for one.
            const bool online = m == kBot ? true : !sessionsOfUser(m).isEmpty();
            subs.append(QJsonObject{
                {"user", m}, {"updated", t.updated}, {"touched", t.updated}, {"online", online},
                {"read", t.read.value(m)}, {"recv", t.recv.value(m)},
                {"public", QJsonObject{{"fn", u->fn},
                                       {"photo", QJsonObject{{"data", u->photoData}, {"type", u->photoType}}}}},
                {"private", QJsonObject{{"comment", u->comment}}}});
        }
    }
    QJsonObject meta{{"id", id}, {"topic", name}, {"ts", now()}, {"sub", subs}};
    sendFrame(s.socket, QJsonObject{{"meta", meta}});
}

// Sends the stored messages in a range and returns how many, which the callers put into the
// closing answer. since is included, before is not, and 0 leaves that side open. With messages 1
// to 10, before 8 and limit 3 send 5, 6 and 7, while since 4 and limit 3 send 4, 5 and 6. If both
// bounds are given, the limit keeps the newest.
int WsService::sendData(Session &s, const QString &name, int since, int before, int limit)
{
    const Topic &t = m_topics[topicKey(s.user, name)];
    QVector<const Message *> picked;
    for (const Message &m : t.messages) {
        if (since > 0 && m.seq < since)
            continue;
        if (before > 0 && m.seq >= before)
            continue;
        picked.append(&m);
    }
    if (limit > 0 && picked.size() > limit) {
        // A walk backwards wants the newest below "before"; a walk forwards the oldest after "since".
        if (since > 0 && before <= 0)
            picked.resize(limit);
        else
            picked = picked.mid(picked.size() - limit);
    }
    // Reversed only after the limit was applied, so "order" changes the sequence of the messages
    // and not which ones are sent.
    if (m_newestFirst)
        std::reverse(picked.begin(), picked.end());
    for (const Message *m : picked) {
        QJsonObject data{{"topic", name}, {"from", m->from}, {"ts", m->ts}, {"seq", m->seq},
                         {"content", m->content}};
        sendFrame(s.socket, QJsonObject{{"data", data}});
    }
    return picked.size();
}

// Stores a message, acknowledges it to the sender and passes it on, in that order, so the sender
// knows the number before its own copy arrives. A request without an id is stored and delivered in
// silence.
void WsService::handlePub(Session &s, const QString &id, const QJsonObject &body)
{
    const QString name = body.value(QStringLiteral("topic")).toString();
    const QString key = topicKey(s.user, name);
    // Being a member is not enough: this connection itself has to have subscribed, so a client
    // that reconnects must attach again before it publishes.
    if (!m_topics.contains(key) || !s.attached.contains(key))
        return sendCtrl(s, id, name, 409, QStringLiteral("must attach first"));
    Topic &t = m_topics[key];
    const bool noecho = body.value(QStringLiteral("noecho")).toBool(false);
    const QString content = body.value(QStringLiteral("content")).toString();
    if (m_dedupe) {
        // Sent again under the same client message id: the copy it already
        // has is acknowledged, nothing is stored or delivered twice.
        if (const Message *kept = storedCopy(t, s.user, content)) {
            if (!id.isEmpty())
                sendCtrl(s, id, name, 202, QStringLiteral("accepted"),
                         QJsonObject{{"seq", kept->seq}, {"duplicate", true}});
            return;
        }
    }
    // A copy, not a reference: the interleaved message below is appended to the same list, which
    // may move its elements.
    const Message m = append(t, s.user, content);
    // With message 5 just stored, the other one gets 6 and is delivered first, so the sender sees
    // 6 before the acknowledgement of 5. The fault has to be set for "pub" itself, not for "*".
    if (m_faults.value(QStringLiteral("pub")).interleave) {
        // A member's message, numbered after this one, reaches the sender
        // before the answer to its publication.
        if (!t.members.contains(QStringLiteral("usrBob")))
            t.members.append(QStringLiteral("usrBob"));
        const QJsonObject c{{"type", "txt"}, {"data", QStringLiteral("meanwhile %1").arg(t.seq + 1)},
                            {"data_version", 1}};
        const Message other = append(t, QStringLiteral("usrBob"),
                                     QString::fromUtf8(QJsonDocument(c).toJson(QJsonDocument::Compact)));
        deliver(t, other, nullptr);
    }
    if (!id.isEmpty())
        sendCtrl(s, id, name, 202, QStringLiteral("accepted"), QJsonObject{{"seq", m.seq}});
    // noecho leaves out only the publishing connection; the same user's other connections still
    // get the message.
    deliver(t, m, noecho ? s.socket : nullptr);
    if (m_options.demo && !t.p2p && s.user != kBot)
        demoEcho(key, content);
}

// Finds an earlier message from the same sender with the same "cmid" in its content. Content that
// is not a JSON object, or has no such string, is never a duplicate, and the same id from another
// sender is a different message. Messages that were deleted or forgotten are no longer found, so a
// repeat of those is stored anew.
const WsService::Message *WsService::storedCopy(const Topic &t, const QString &from, const QString &content) const
{
    const QString cmid = QJsonDocument::fromJson(content.toUtf8()).object().value(QStringLiteral("cmid")).toString();
    if (cmid.isEmpty())
        return nullptr;
    for (const Message &m : t.messages) {
        // The plain text search is a cheap filter before parsing. It is not enough alone, because
        // the id could also occur inside the message text.
        if (m.from == from && m.content.contains(cmid)
            && QJsonDocument::fromJson(m.content.toUtf8()).object().value(QStringLiteral("cmid")).toString() == cmid)
            return &m;
    }
    return nullptr;
}

// Gives the message the next number and stores it. The first gets 1, and numbers of deleted
// messages are not used again, because t.seq does not go down. The returned reference holds only
// until the list changes, so callers copy the message.
WsService::Message &WsService::append(Topic &t, const QString &from, const QString &content)
{
    Message m;
    m.seq = ++t.seq;
    m.from = from;
    m.ts = now();
    m.content = content;
    t.messages.append(m);
    return t.messages.last();
}

// Goes through connections, not users: someone with two connections may get the full message on
// the one that is attached and a mere notice on the other. Sessions that are not signed in and
// users who are not members get nothing. except may be null, and then nobody is left out.
void WsService::deliver(Topic &t, const Message &m, QWebSocket *except)
{
    for (Session &o : m_sessions) {
        if (o.socket == except || o.user.isEmpty() || !t.members.contains(o.user))
            continue;
        const QString tn = nameFor(t, o.user);
        if (o.attached.contains(t.key)) {
            QJsonObject data{{"topic", tn}, {"from", m.from}, {"ts", m.ts}, {"seq", m.seq},
                             {"content", m.content}};
            sendFrame(o.socket, QJsonObject{{"data", data}});
        } else {
            // Not attached: the user's "me" topic hears that the conversation has news.
            QJsonObject pres{{"topic", "me"}, {"src", tn}, {"what", "msg"}, {"seq", m.seq}};
            sendFrame(o.socket, QJsonObject{{"pres", pres}});
        }
    }
}

// Answers a group message as the bot after 300 ms. The reply is stored and delivered directly, not
// through handlePub(), so an echo does not cause another echo.
void WsService::demoEcho(const QString &key, const QString &content)
{
    QTimer::singleShot(300, this, [this, key, content] {
        // The key is looked up again when the timer fires, as a reference to the conversation
        // might not hold for the length of the delay. Having this as context drops the timer's
        // call if the service is destroyed first.
        auto it = m_topics.find(key);
        if (it == m_topics.end())
            return;
        QString text = content;
        // {"type":"txt","data":"hi"} is answered with "Echo: hi". Content that is not a JSON
        // object is echoed whole, so a plain "hello" gives "Echo: hello".
        const QJsonObject c = QJsonDocument::fromJson(content.toUtf8()).object();
        if (c.value(QStringLiteral("type")).toString() == QLatin1String("txt"))
            text = c.value(QStringLiteral("data")).toString();
        else if (!c.isEmpty())
            return; // whiteboard strokes and other kinds are not echoed
        const QJsonObject reply{{"type", "txt"}, {"data", QStringLiteral("Echo: ") + text}, {"data_version", 1}};
        const Message m = append(*it, kBot, QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
        deliver(*it, m, nullptr);
    });
}

// Sends the requested parts in a fixed order, whatever order the words came in, and ends with
// exactly one answer: 208 or 204 when messages were asked for, otherwise 200. An unknown
// conversation gets 404 and is not created.
void WsService::handleGet(Session &s, const QString &id, const QJsonObject &body)
{
    const QString name = body.value(QStringLiteral("topic")).toString();
    const QStringList what = words(body.value(QStringLiteral("what")));
    if (name != QLatin1String("me") && !m_topics.contains(topicKey(s.user, name)))
        return sendCtrl(s, id, name, 404, QStringLiteral("topic not found"));
    if (what.contains(QStringLiteral("desc")))
        sendMetaDesc(s, id, name);
    if (what.contains(QStringLiteral("sub")))
        sendMetaSub(s, id, name);
    // "me" holds no messages, so the request for them is passed over and the answer is the plain
    // 200.
    if (what.contains(QStringLiteral("data")) && name != QLatin1String("me")) {
        const QJsonObject data = body.value(QStringLiteral("data")).toObject();
        const int count = sendData(s, name, toInt(data.value(QStringLiteral("since"))),
                                   toInt(data.value(QStringLiteral("before"))),
                                   toInt(data.value(QStringLiteral("limit"))));
        return sendCtrl(s, id, name, count ? 208 : 204,
                        count ? QStringLiteral("delivered") : QStringLiteral("no content"),
                        QJsonObject{{"what", "data"}, {"count", count}});
    }
    sendCtrl(s, id, name, 200, QStringLiteral("ok"));
}

void WsService::handleSet(Session &s, const QString &id, const QJsonObject &body)
{
    const QString name = body.value(QStringLiteral("topic")).toString();
    if (name != QLatin1String("me"))
        return sendCtrl(s, id, name, 403, QStringLiteral("only the own description can change"));
    User *u = userById(s.user);
    const QJsonObject pub = body.value(QStringLiteral("desc")).toObject().value(QStringLiteral("public")).toObject();
    // Only the display name is taken. It is changed just when the field is present, so a request
    // without it does not clear the name.
    if (u && pub.contains(QStringLiteral("fn")))
        u->fn = pub.value(QStringLiteral("fn")).toString();
    sendCtrl(s, id, name, 200, QStringLiteral("ok"));
}

// Deletes a range of messages for everybody and tells the other attached connections. Only the
// first entry of "delseq" is read, and both ends are included: low 3 and hi 5 on messages 1 to 6
// leave 1, 2 and 6.
void WsService::handleDel(Session &s, const QString &id, const QJsonObject &body)
{
    const QString name = body.value(QStringLiteral("topic")).toString();
    const QString key = topicKey(s.user, name);
    if (!m_topics.contains(key))
        return sendCtrl(s, id, name, 404, QStringLiteral("topic not found"));
    Topic &t = m_topics[key];
    const QJsonObject range = body.value(QStringLiteral("delseq")).toArray().at(0).toObject();
    const int hi = toInt(range.value(QStringLiteral("hi")));
    const int low = toInt(range.value(QStringLiteral("low")));
    // Runs from the back, so that removing an element does not shift those still to be checked.
    for (int i = t.messages.size() - 1; i >= 0; --i)
        if (t.messages[i].seq >= low && t.messages[i].seq <= hi)
            t.messages.removeAt(i);
    sendCtrl(s, id, name, 200, QStringLiteral("ok"));
    for (Session &o : m_sessions) {
        // The exclusion goes by socket, so the user's own other connections are told as well.
        if (o.socket == s.socket || !o.attached.contains(key))
            continue;
        QJsonObject pres{{"topic", nameFor(t, o.user)}, {"src", nameFor(t, o.user)}, {"what", "del"},
                         {"seq", t.seq}, {"clear", t.seq},
                         {"delseq", QJsonArray{QJsonObject{{"hi", hi}, {"low", low}}}}};
        sendFrame(o.socket, QJsonObject{{"pres", pres}});
    }
}

// Keeps each user's "received" and "read" marks and passes typing-style "fn" notes on to the
// others without storing them.
void WsService::handleNote(Session &s, const QJsonObject &body)
{
    const QString name = body.value(QStringLiteral("topic")).toString();
    const QString key = topicKey(s.user, name);
    auto it = m_topics.find(key);
    if (it == m_topics.end())
        return; // notes get no reply, not even an error
    const QString what = body.value(QStringLiteral("what")).toString();
    const int seq = toInt(body.value(QStringLiteral("seq")));
    // Marks only go up: after 9, a late note with 7 leaves 9 in place.
    if (what == QLatin1String("recv"))
        it->recv[s.user] = qMax(it->recv.value(s.user), seq);
    else if (what == QLatin1String("read"))
        it->read[s.user] = qMax(it->read.value(s.user), seq);
    else if (what == QLatin1String("fn")) {
        for (Session &o : m_sessions) {
            if (o.socket == s.socket || !o.attached.contains(key))
                continue;
            QJsonObject info{{"topic", nameFor(*it, o.user)}, {"from", s.user}, {"what", "fn"}, {"seq", seq}};
            sendFrame(o.socket, QJsonObject{{"info", info}});
        }
    }
}

// ---------------------------------------------------------------- control

void WsService::command(const QByteArray &line, Reply reply)
{
    const int sp = line.indexOf(' ');
    const QByteArray verb = sp < 0 ? line : line.left(sp);
    const QByteArray rest = sp < 0 ? QByteArray() : line.mid(sp + 1);
    // Splitting an empty text still gives one empty element, so args[0] exists in every case and
    // the checks below only ask for the further ones. Two spaces in a row produce an empty
    // argument.
    const QList<QByteArray> args = rest.split(' ');

    if (verb == "ping")
        return reply("ok");
    if (verb == "refuse") {
        // Refused means the port stops listening: a connect attempt fails at TCP level.
        m_refuse = rest == "on";
        if (m_refuse) {
            m_server->close();
            // m_raw exists only while "handshake" is set to something other than "normal". It is
            // closed but kept, so switching back reopens the listener of the mode in force. Only
            // one of the two may hold the port.
            if (m_raw)
                m_raw->close();
        } else if (m_raw) {
            if (!m_raw->isListening() && !m_raw->listen(QHostAddress::LocalHost, m_port))
                return reply("error " + m_raw->errorString().toUtf8());
        } else if (!m_server->isListening() && !m_server->listen(QHostAddress::LocalHost, m_port)) {
            return reply("error " + m_server->errorString().toUtf8());
        }
        return reply("ok");
    }
    if (verb == "fault") {
        // fault <method|*> none | noreply | drop | code <n> [what]
        if (args.size() < 2)
            return reply("error usage: fault <method> none|noreply|drop|storedrop|openend|interleave|code <n> [what]");
        const QString method = QString::fromUtf8(args[0]);
        Fault f;
        // Removes the entry for this name only: "fault * none" leaves a fault set for "pub" in
        // place.
        if (args[1] == "none") {
            m_faults.remove(method);
            return reply("ok");
        }
        if (args[1] == "noreply")
            f.noReply = true;
        else if (args[1] == "drop")
            f.drop = true;
        else if (args[1] == "storedrop")
            f.storeDrop = true;
        else if (args[1] == "openend")
            f.openEnd = true;
        else if (args[1] == "interleave")
            f.interleave = true;
        else if (args[1] == "code" && args.size() >= 3) {
            // Text that is not a number becomes 0, which onTextMessage() takes as no scripted
            // failure.
            f.code = args[2].toInt();
            if (args.size() >= 4)
                f.what = QString::fromUtf8(args[3]);
        } else
            return reply("error unknown fault");
        // Replaces the earlier fault for this name, so one kind of message has one fault at a
        // time.
        m_faults.insert(method, f);
        return reply("ok");
    }
    if (verb == "fragments") {
        // Stays in force for later sends through sendText(). Below 1, or without a number, it
        // falls back to 1, which means no splitting.
        m_fragments = qMax(1, rest.toInt());
        return reply("ok");
    }
    if (verb == "send" || verb == "sendbin" || verb == "sendhex" || verb == "sendbig") {
        QByteArray payload = rest;
        // Each byte becomes the character with that code: "c3a9" gives two characters, which take
        // four bytes as UTF-8 on the wire.
        if (verb == "sendhex")
            payload = QByteArray::fromHex(rest);
        if (verb == "sendbig") {
            // A valid data frame of about the given size.
            const int size = rest.toInt();
            // The fixed text around the content takes 48 bytes, so "sendbig 1000" sends 940 + 48 =
            // 988. Sizes up to 60 give an empty content.
            payload = "{\"data\":{\"topic\":\"grpBig\",\"seq\":1,\"content\":\"" + QByteArray(qMax(0, size - 60), 'x')
                      + "\"}}";
        }
        int n = 0;
        // Goes to each open session, signed in or not, and the reply tells how many there were.
        // Only the sendText() branch follows the "fragments" setting.
        for (Session &s : m_sessions) {
            if (verb == "sendbin") {
                s.socket->sendBinaryMessage(payload);
            } else if (verb == "sendhex") {
                // The bytes as Latin-1 characters in one text frame (the
                // socket writes them as UTF-8).
                s.socket->sendTextMessage(QString::fromLatin1(payload));
            } else {
                sendText(s.socket, payload);
            }
            ++n;
        }
        return reply("ok " + QByteArray::number(n));
    }
    if (verb == "drop") {
        // A copy is walked, because each abort can take its entry out of m_sessions through
        // onDisconnected(). The sockets stay valid meanwhile, as they are freed only from the
        // event loop.
        const auto sessions = m_sessions;
        for (const Session &s : sessions)
            s.socket->abort();
        return reply("ok " + QByteArray::number(sessions.size()));
    }
    if (verb == "close") {
        // Copied for the same reason as in "drop". Unlike that command, this one ends the
        // connections with a proper closing handshake.
        const auto sessions = m_sessions;
        for (const Session &s : sessions)
            s.socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("server closes"));
        return reply("ok " + QByteArray::number(sessions.size()));
    }
    if (verb == "frames") {
        QJsonArray arr;
        // Without an argument the whole log is listed. Events starting with "#" appear by name
        // only, so the text of a malformed frame does not show here.
        for (const auto &f : m_frames)
            if (rest.isEmpty() || f.first == QString::fromUtf8(rest))
                arr.append(f.first.startsWith('#') ? f.first : f.second);
        return reply("frames " + QJsonDocument(arr).toJson(QJsonDocument::Compact));
    }
    if (verb == "sizes") {
        // sizes [method]: the byte length of every recorded frame of the kind.
        QJsonArray arr;
        for (const auto &f : m_frames)
            if (rest.isEmpty() || f.first == QString::fromUtf8(rest))
                arr.append(f.second.toUtf8().size());
        return reply("sizes " + QJsonDocument(arr).toJson(QJsonDocument::Compact));
    }
    if (verb == "handshakes") {
        QJsonArray arr;
        for (const QJsonObject &h : m_handshakes)
            arr.append(h);
        return reply("handshakes " + QJsonDocument(arr).toJson(QJsonDocument::Compact));
    }
    // Counts the open sessions only; sockets turned away for their path are not among them.
    if (verb == "sessions")
        return reply("ok " + QByteArray::number(m_sessions.size()));
    // Counts connections since the program started, including those to a wrong path and those
    // taken by the plain listener. "clear" does not reset it.
    if (verb == "connections")
        return reply("ok " + QByteArray::number(m_connections));
    if (verb == "wait") {
        // wait <method> <count> <timeout ms>: answers once that many frames of the
        // kind (or "#connect", "#disconnect") arrived in total, or "timeout".
        if (args.size() < 2)
            return reply("error usage: wait <method> <count> [timeout ms]");
        auto *w = new Wait;
        w->method = QString::fromUtf8(args[0]);
        w->count = args[1].toInt();
        // The reply outlives this call, so it is stored with the wait and used either by
        // checkWaits() or by the timeout.
        w->reply = reply;
        const int timeout = args.size() >= 3 ? args[2].toInt() : 10000;
        m_waits.append(w);
        w->timer = new QTimer;
        w->timer->setSingleShot(true);
        connect(w->timer, &QTimer::timeout, this, [this, w] {
            // Whoever takes the wait off the list answers it and frees it, which keeps it from
            // being answered twice.
            if (m_waits.removeOne(w)) {
                w->reply("timeout");
                // The timer is still sending its signal here, so it must not be deleted at once as
                // checkWaits() does.
                w->timer->deleteLater();
                delete w;
            }
        });
        w->timer->start(timeout);
        // Has to come last: frames already in the log may satisfy the wait immediately, and then w
        // and its timer are gone.
        checkWaits();
        return;
    }
    if (verb == "history") {
        // history <group> <count> [label]: seeds a group conversation with
        // messages from Bob, "<label> <seq>" ("history <seq>" without one).
        if (args.size() < 2)
            return reply("error usage: history <group> <count> [label]");
        const QString label = args.size() >= 3 ? QString::fromUtf8(args[2]) : QStringLiteral("history");
        Topic *t = findOrCreateTopic(QString::fromUtf8(args[0]));
        if (!t->members.contains(QStringLiteral("usrBob")))
            t->members.append(QStringLiteral("usrBob"));
        const int n = args[1].toInt();
        // The messages are only stored, and connected clients are not told. On a new group
        // "history grpA 3" stores "history 1" to "history 3" and replies "ok 3"; running it again
        // adds 4 to 6 and replies "ok 6", the last number and not the amount added.
        for (int i = 0; i < n; ++i) {
            Message m;
            m.seq = ++t->seq;
            m.from = QStringLiteral("usrBob");
            m.ts = now();
            m.content = QStringLiteral("{\"type\":\"txt\",\"data\":\"%1 %2\",\"data_version\":1}").arg(label).arg(m.seq);
            t->messages.append(m);
        }
        return reply("ok " + QByteArray::number(t->seq));
    }
    if (verb == "say") {
        // say <group> <from> <text>: a member's message, numbered by the
        // conversation like any other and delivered to those attached.
        if (args.size() < 3)
            return reply("error usage: say <group> <from> <text>");
        Topic *t = findOrCreateTopic(QString::fromUtf8(args[0]));
        const QString from = QString::fromUtf8(args[1]);
        if (!t->members.contains(from))
            t->members.append(from);
        // Cut from the unsplit line so that spaces in the text survive. For "grpA usrBob hi all"
        // the text starts at 4 + 1 + 6 + 1 = 12.
        const QByteArray text = rest.mid(args[0].size() + 1 + args[1].size() + 1);
        const QJsonObject content{{"type", "txt"}, {"data", QString::fromUtf8(text)}, {"data_version", 1}};
        Message m;
        m.seq = ++t->seq;
        m.from = from;
        m.ts = now();
        m.content = QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact));
        t->messages.append(m);
        // No session is left out, so a client signed in as the sender gets the message too.
        deliver(*t, m, nullptr);
        return reply("ok " + QByteArray::number(m.seq));
    }
    if (verb == "sayjson" || verb == "saybig") {
        // sayjson <group> <from> <content>: a member's message with that content as it stands.
        // saybig <group> <from> <bytes>: a member's text message of about that size.
        if (args.size() < 3)
            return reply("error usage: " + verb + " <group> <from> <content|bytes>");
        Topic *t = findOrCreateTopic(QString::fromUtf8(args[0]));
        const QString from = QString::fromUtf8(args[1]);
        if (!t->members.contains(from))
            t->members.append(from);
        QString content;
        if (verb == "sayjson") {
            content = QString::fromUtf8(rest.mid(args[0].size() + 1 + args[1].size() + 1));
        } else {
            // The surrounding JSON takes 41 bytes, so "saybig grpA usrBob 1000" stores 960 + 41 =
            // 1001. The frame on the wire is longer, since the content travels as an escaped
            // string inside other JSON.
            const QJsonObject c{{"type", "txt"}, {"data", QString(qMax(0, args[2].toInt() - 40), QLatin1Char('b'))},
                                {"data_version", 1}};
            content = QString::fromUtf8(QJsonDocument(c).toJson(QJsonDocument::Compact));
        }
        const Message m = append(*t, from, content);
        deliver(*t, m, nullptr);
        return reply("ok " + QByteArray::number(m.seq));
    }
    if (verb == "stored") {
        // stored <group>: how many messages the conversation holds, and their seqs.
        auto it = m_topics.find(QString::fromUtf8(rest));
        if (it == m_topics.end())
            return reply("ok 0");
        QByteArray seqs;
        for (const Message &m : it->messages)
            seqs += ' ' + QByteArray::number(m.seq);
        return reply("ok " + QByteArray::number(it->messages.size()) + seqs);
    }
    if (verb == "forget") {
        // forget <group> <n>: the conversation loses its n oldest messages
        // (numbers stay, until a "restart renumber").
        if (args.size() < 2)
            return reply("error usage: forget <group> <count>");
        auto it = m_topics.find(QString::fromUtf8(args[0]));
        // The amount is limited to what is there, and a negative one removes nothing. With
        // messages 1 to 5, "forget grpA 2" leaves 3, 4 and 5, and the next message is still 6.
        if (it != m_topics.end())
            it->messages.remove(0, qMin(it->messages.size(), qMax(0, args[1].toInt())));
        return reply("ok");
    }
    if (verb == "order") {
        // order newest|oldest: how data answers list their messages.
        if (rest != "newest" && rest != "oldest")
            return reply("error usage: order newest|oldest");
        m_newestFirst = rest == "newest";
        return reply("ok");
    }
    if (verb == "dedupe") {
        // Anything except "off" switches it on, including a bare "dedupe".
        m_dedupe = rest != "off";
        return reply("ok");
    }
    if (verb == "restart") {
        if (rest != "keep" && rest != "renumber" && rest != "empty")
            return reply("error usage: restart keep|renumber|empty");
        restart(rest);
        return reply("ok");
    }
    if (verb == "handshake") {
        if (rest != "normal" && rest != "stall" && rest != "badkey")
            return reply("error usage: handshake normal|stall|badkey");
        setHandshake(rest);
        // setHandshake() returns nothing, so success is read from the listeners. While "refuse" is
        // on, "handshake normal" opens none and is reported as an error.
        return reply(m_server->isListening() || (m_raw && m_raw->isListening()) ? "ok" : "error not listening");
    }
    if (verb == "clear") {
        // Empties the log that "wait" counts, so later waits start from 0. Conversations, faults
        // and open connections stay as they are.
        m_frames.clear();
        m_handshakes.clear();
        return reply("ok");
    }
    reply("error unknown command");
}

// ---------------------------------------------------------------- restarts and handshakes

// What a restarted server looks like to its clients: every connection is cut
// and every sign-in forgotten. "keep" keeps the messages and their numbers,
// "renumber" keeps the messages but numbers them anew from 1, "empty" forgets
// them (the numbering starts over, as this server's own restart does).
void WsService::restart(const QByteArray &how)
{
    // A copy is needed here as well, since the aborts shrink m_sessions during the loop.
    const auto sessions = m_sessions;
    for (const Session &s : sessions)
        s.socket->abort();
    for (User &u : m_users)
        u.token.clear();
    for (Topic &t : m_topics) {
        // The marks go in all three modes. After "renumber" or "empty" the old values would point
        // at other messages or at none.
        t.read.clear();
        t.recv.clear();
        if (how == "empty") {
            t.messages.clear();
            t.seq = 0;
        } else if (how == "renumber") {
            // Messages numbered 3, 7 and 8 become 1, 2 and 3, and the next one gets 4, because
            // t.seq ends at the last number given out.
            t.seq = 0;
            for (Message &m : t.messages)
                m.seq = ++t.seq;
        }
    }
}

void WsService::setHandshake(const QByteArray &mode)
{
    m_handshake = mode;
    for (QTcpSocket *s : m_rawSockets)
        s->abort();
    // The plain listener is rebuilt on every change of mode. The pointer is cleared at once
    // because "refuse" and onRawConnection() test it to see which listener is in use.
    if (m_raw) {
        m_raw->close();
        m_raw->deleteLater();
        m_raw = nullptr;
    }
    if (mode == "normal") {
        // While "refuse" is on, the port stays closed; "refuse off" then opens m_server, as m_raw
        // is null by now.
        if (!m_refuse && !m_server->isListening())
            m_server->listen(QHostAddress::LocalHost, m_port);
        return;
    }
    // Both listeners use the same port, so this one has to let go of it before the plain one can
    // listen.
    m_server->close();
    m_raw = new QTcpServer(this);
    connect(m_raw, &QTcpServer::newConnection, this, &WsService::onRawConnection);
    m_raw->listen(QHostAddress::LocalHost, m_port);
}

// A connection taken by the plain listener: the request is read and either
// never answered, or answered with an upgrade whose accept key is wrong.
void WsService::onRawConnection()
{
    // These sockets never become sessions. They count as connections and are logged as "#connect",
    // so a "wait" works the same in these modes.
    while (QTcpSocket *socket = m_raw ? m_raw->nextPendingConnection() : nullptr) {
        ++m_connections;
        record(QStringLiteral("#connect"), QString());
        m_rawSockets.append(socket);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_rawSockets.removeAll(socket);
            socket->deleteLater();
        });
        // Fixed when the connection is taken, so a later change of mode does not alter how this
        // socket is answered.
        const bool badKey = m_handshake == "badkey";
        connect(socket, &QTcpSocket::readyRead, this, [socket, badKey] {
            const QByteArray request = socket->readAll();
            // In "stall" mode the bytes are read and dropped, and the socket stays open without an
            // answer. In "badkey" mode the answer waits for the blank line that ends the request
            // head.
            if (!badKey || !request.contains("\r\n\r\n"))
                return;
            // The accept value is a constant, while RFC 6455 has it derived from the key each
            // client sends, so a client that checks it rejects the upgrade.
            socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Accept: AAAAAAAAAAAAAAAAAAAAAAAAAAA=\r\n"
                          "Sec-WebSocket-Protocol: mirel-protocol\r\n\r\n");
        });
    }
}
