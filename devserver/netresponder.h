#pragma once
// The network test responder of the development server: every UDP datagram
// to its port comes straight back, and a TCP connection to the same port
// number gets back what it sends. The simulated engine's network tool measures
// against it.
#include <QObject>

class QTcpServer;
class QUdpSocket;

class NetResponder : public QObject {
    Q_OBJECT
public:
    explicit NetResponder(QObject *parent = nullptr);
    // 0: any free port (the same number for UDP and TCP).
    bool start(quint16 port, QString *error);
    quint16 port() const { return m_port; }

private:
    void echoDatagrams();
    QUdpSocket *m_udp = nullptr;
    QTcpServer *m_tcp = nullptr;
    quint16 m_port = 0;
};
