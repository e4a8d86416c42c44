/*
 * Binds UDP first, then listens on TCP with the number UDP obtained, and connects the echo
 * handlers only when both have succeeded, after which the event loop does all the work.
 */
#include "netresponder.h"

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

NetResponder::NetResponder(QObject *parent) : QObject(parent) {}

bool NetResponder::start(quint16 port, QString *error)
{
    m_udp = new QUdpSocket(this);
    if (!m_udp->bind(QHostAddress::LocalHost, port)) {
        if (error)
            *error = m_udp->errorString();
        return false;
    }
    // With port 0 the system has just picked a number, say 40000, and TCP must now get that same
    // one; if it is taken, start() fails.
    m_port = m_udp->localPort();
    m_tcp = new QTcpServer(this);
    if (!m_tcp->listen(QHostAddress::LocalHost, m_port)) {
        if (error)
            *error = m_tcp->errorString();
        return false;
    }
    connect(m_udp, &QUdpSocket::readyRead, this, &NetResponder::echoDatagrams);
    connect(m_tcp, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_tcp->nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, s, [s] { s->write(s->readAll()); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

void NetResponder::echoDatagrams()
{
    // Drains the whole queue, because readyRead is not emitted again while datagrams are left
    // unread.
    while (m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_udp->receiveDatagram();
        m_udp->writeDatagram(d.data(), d.senderAddress(), quint16(d.senderPort()));
    }
}
