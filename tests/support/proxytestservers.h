// Test servers for the proxy road: a SOCKS5 server with user/password
// authentication that relays to its target, and a page server answering every
// request with one fixed page. Shared by the proxy manager's and the settings tests.
#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include <memory>

namespace proxytest {

// A SOCKS5 server with user/password authentication that relays to the target.
class Socks5Server : public QObject
{
    Q_OBJECT
public:
    // Credentials of the latest login on any connection. They are stored, not checked: every login
    // is answered with success, so a test compares these two with what it expected to be sent.
    QString seenUser;
    QString seenPassword;
    // Counts accepted TCP connections, including those that never finish the handshake.
    int connections = 0;

    // Port 0 lets the system pick a free port, so port() is useful only once this has returned
    // true.
    bool start() { return m_server.listen(QHostAddress::LocalHost, 0); }
    int port() const { return m_server.serverPort(); }

    Socks5Server()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *c = m_server.nextPendingConnection()) {
                ++connections;
                // Step and unread bytes belong to one connection and live in its lambda, so they
                // last from one readyRead to the next and clients do not mix. Steps: 0 method
                // offer, 1 login, 2 connect request, 3 relaying.
                auto state = std::make_shared<int>(0);
                auto buffer = std::make_shared<QByteArray>();
                connect(c, &QTcpSocket::readyRead, this, [this, c, state, buffer] { onData(c, *state, *buffer); });
            }
        });
    }

private:
    // TCP may split or join messages, so bytes gather in buf and a step runs only once its whole
    // message is there. The steps are separate ifs, not else-ifs, so a client that sends ahead
    // passes through several in one call.
    void onData(QTcpSocket *c, int &state, QByteArray &buf)
    {
        buf += c->readAll();
        if (state == 0 && buf.size() >= 2 && buf.size() >= 2 + uchar(buf[1])) {
            const QByteArray methods = buf.mid(2, uchar(buf[1]));
            buf.remove(0, 2 + uchar(buf[1]));
            c->write(methods.contains('\x02') ? QByteArray("\x05\x02", 2) : QByteArray("\x05\xff", 2));
            state = 1;
        }
        if (state == 1 && buf.size() >= 2) {
            const int ulen = uchar(buf[1]);
            if (buf.size() < 2 + ulen + 1)
                return;
            // User "bob" with password "pw" takes 8 bytes: length 3 at index 1, name from 2,
            // length 2 at index 5, password from 6. The check above makes sure this second length
            // byte has arrived before it is read.
            const int plen = uchar(buf[2 + ulen]);
            if (buf.size() < 3 + ulen + plen)
                return;
            seenUser = QString::fromUtf8(buf.mid(2, ulen));
            seenPassword = QString::fromUtf8(buf.mid(3 + ulen, plen));
            buf.remove(0, 3 + ulen + plen);
            // The explicit size keeps the zero byte, which would end a plain C string.
            c->write(QByteArray("\x01\x00", 2));
            state = 2;
        }
        if (state == 2 && buf.size() >= 5) {
            const int atyp = uchar(buf[3]);
            QString host;
            int len = 0;
            if (atyp == 1 && buf.size() >= 10) {
                host = QHostAddress(qFromBigEndian<quint32>(buf.constData() + 4)).toString();
                len = 10;
            } else if (atyp == 3 && buf.size() >= 5 + uchar(buf[4]) + 2) {
                host = QString::fromLatin1(buf.mid(5, uchar(buf[4])));
                // For "page.test" the length byte is 9, so len is 5 + 9 + 2 = 16 and the port sits
                // in bytes 14 and 15.
                len = 5 + uchar(buf[4]) + 2;
            } else {
                return;
            }
            const quint16 port = qFromBigEndian<quint16>(buf.constData() + len - 2);
            buf.remove(0, len);
            // Names are resolved on the proxy's side, as SOCKS5 allows; the test page has one.
            if (host == QLatin1String("page.test"))
                host = QStringLiteral("127.0.0.1");
            auto *target = new QTcpSocket(c);
            target->connectToHost(host, port);
            // Blocks for up to five seconds, because the reply to the client depends on whether
            // the target was reached.
            if (!target->waitForConnected(5000)) {
                c->write(QByteArray("\x05\x05\x00\x01\x00\x00\x00\x00\x00\x00", 10));
                c->disconnectFromHost();
                return;
            }
            c->write(QByteArray("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10));
            state = 3;
            connect(target, &QTcpSocket::readyRead, c, [c, target] { c->write(target->readAll()); });
            connect(target, &QTcpSocket::disconnected, c, [c] { c->disconnectFromHost(); });
            m_targets[c] = target;
            // Bytes that came right behind the request already belong to the target; they are
            // passed on here rather than left until the client sends more.
            if (!buf.isEmpty())
                target->write(buf);
            buf.clear();
            return;
        }
        if (state == 3 && m_targets.contains(c)) {
            m_targets[c]->write(buf);
            buf.clear();
        }
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QTcpSocket *> m_targets;
};

// Answers every request with one fixed page.
class PageServer : public QObject
{
    Q_OBJECT
public:
    bool start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *c = m_server.nextPendingConnection()) {
                connect(c, &QTcpSocket::readyRead, c, [c] {
                    if (!c->readAll().contains("\r\n\r\n"))
                        return;
                    const QByteArray body = "hello through the proxy";
                    c->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Closes only after the pending reply has been written, so the page is not cut
                    // short.
                    c->disconnectFromHost();
                });
            }
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    int port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

} // namespace proxytest
