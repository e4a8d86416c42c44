// Hostile HTTP servers against the program's one request function: a reply
// that never ends, drips, overflows or breaks its announced length ends as a
// failure naming the limit, in bounded time and memory; addresses that are no
// http or https address are never opened.

#include "helpers/boundedrequest.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

using namespace kx_app::helpers;

namespace {

// One behaviour per request path: /whole, /endless, /drip, /silent,
// /oversized, /short, /redirect.
class HostileServer : public QTcpServer
{
public:
    HostileServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, s, [this, s] { serve(s); });
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

private:
    void serve(QTcpSocket *s)
    {
        m_request[s] += s->readAll();
        if (!m_request[s].contains("\r\n\r\n") || s->property("served").toBool())
            return;
        s->setProperty("served", true);
        const QByteArray path = m_request[s].split(' ').value(1);
        auto *timer = new QTimer(s);
        if (path == "/whole") {
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
            s->disconnectFromHost();
        } else if (path == "/endless") {
            // No length, no end: 64 KiB every 5 ms for as long as anyone reads.
            s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            connect(timer, &QTimer::timeout, s, [s] {
                if (s->bytesToWrite() < 1024 * 1024)
                    s->write(QByteArray(64 * 1024, 'x'));
            });
            timer->start(5);
        } else if (path == "/drip") {
            // A byte every 100 ms: never idle, never done.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
            connect(timer, &QTimer::timeout, s, [s] { s->write("x"); });
            timer->start(100);
        } else if (path == "/silent") {
            // Accepts and says nothing.
        } else if (path == "/oversized") {
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\n");
            s->write(QByteArray(16 * 1024, 'x'));
        } else if (path == "/short") {
            // Announces 100 bytes, sends 50, closes.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n");
            s->write(QByteArray(50, 'y'));
            s->disconnectFromHost();
        } else if (path == "/redirect") {
            s->write("HTTP/1.1 302 Found\r\nLocation: " + base().toLatin1()
                     + "/whole\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            s->disconnectFromHost();
        } else {
            s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            s->disconnectFromHost();
        }
    }
    QHash<QTcpSocket *, QByteArray> m_request;
};

} // namespace

class TestBoundedRequest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void replies_data();
    void replies();
    void redirects_data();
    void redirects();
    void refusedAddresses_data();
    void refusedAddresses();
    void defaultLimitsBounded();

private:
    HostileServer m_server;
};

void TestBoundedRequest::initTestCase()
{
    QVERIFY(m_server.listen(QHostAddress::LocalHost));
}

void TestBoundedRequest::cleanup()
{
    resetRequestLimits();
}

void TestBoundedRequest::replies_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("why");
    QTest::newRow("whole") << "/whole" << true << "";
    QTest::newRow("never-ending") << "/endless" << false << "larger than 262144 bytes";
    QTest::newRow("dripping") << "/drip" << false << "longer than 2500 ms";
    QTest::newRow("silent") << "/silent" << false << "no data for 1000 ms";
    QTest::newRow("oversized by its length") << "/oversized" << false << "larger than 262144 bytes";
    QTest::newRow("shorter than its length") << "/short" << false << "";
    QTest::newRow("HTTP error") << "/missing" << false << "";
}

void TestBoundedRequest::replies()
{
    QFETCH(QString, path);
    QFETCH(bool, ok);
    QFETCH(QString, why);
    overrideRequestLimits(RequestKind::TokenSignIn, {256 * 1024, 2500, 1000, 0});
    QNetworkAccessManager manager;
    QSignalSpy finished(&manager, &QNetworkAccessManager::finished);
    QElapsedTimer t;
    t.start();
    QString refused;
    QPointer<QNetworkReply> reply =
        sendBounded(&manager, QNetworkRequest(QUrl(m_server.base() + path)), RequestKind::TokenSignIn, &refused);
    QVERIFY(reply);
    QVERIFY(refused.isEmpty());
    // Whatever the server does, the reply ends: within its total limit plus
    // slack for a loaded machine.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));
    QByteArray body;
    QString error;
    QCOMPARE(boundedReplyBody(reply, &body, &error), ok);
    if (ok) {
        QCOMPARE(body, QByteArray("hello"));
        QVERIFY(error.isEmpty());
    } else {
        QVERIFY(body.isEmpty());
        QVERIFY(!error.isEmpty());
        if (!why.isEmpty())
            QCOMPARE(error, why);
    }
    // Never more than the limit (and one read buffer) was kept.
    QVERIFY(reply->bytesAvailable() <= 256 * 1024 + 1);
    reply->deleteLater();
}

void TestBoundedRequest::redirects_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // A token reply must come from the server asked: a redirect is its answer.
    QTest::newRow("token sign-in: not followed") << int(RequestKind::TokenSignIn) << 302 << QByteArray();
    QTest::newRow("update information: not followed") << int(RequestKind::UpdateInformation) << 302 << QByteArray();
    QTest::newRow("peer picture: followed") << int(RequestKind::PeerPicture) << 200 << QByteArray("hello");
}

void TestBoundedRequest::redirects()
{
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QNetworkAccessManager manager;
    QSignalSpy finished(&manager, &QNetworkAccessManager::finished);
    QNetworkReply *reply =
        sendBounded(&manager, QNetworkRequest(QUrl(m_server.base() + "/redirect")), RequestKind(kind));
    QVERIFY(reply);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    QByteArray read;
    QString why;
    QVERIFY2(boundedReplyBody(reply, &read, &why), qPrintable(why));
    QCOMPARE(read, body);
    reply->deleteLater();
}

void TestBoundedRequest::refusedAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("local file") << "file:///etc/hostname";
    QTest::newRow("file through a launch-URL server part") << "file:///etc/hostname#:80/api/rest/v2.0/web/login?token=a";
    QTest::newRow("data") << "data:text/plain,hello";
    QTest::newRow("resource") << "qrc:/resources/qss/placeholder-window.qss";
    QTest::newRow("ftp") << "ftp://127.0.0.1/x";
    QTest::newRow("javascript") << "javascript:alert(1)";
    QTest::newRow("no host") << "http:///x";
    QTest::newRow("relative") << "/etc/hostname";
}

void TestBoundedRequest::refusedAddresses()
{
    QFETCH(QString, url);
    QNetworkAccessManager manager;
    QSignalSpy finished(&manager, &QNetworkAccessManager::finished);
    QString why;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("request refused"));
    QCOMPARE(sendBounded(&manager, QNetworkRequest(QUrl(url)), RequestKind::TokenSignIn, &why), nullptr);
    QVERIFY(!why.isEmpty());
    QVERIFY(!isRequestUrl(QUrl(url)));
    // Nothing was started, so nothing finishes.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 0);
}

void TestBoundedRequest::defaultLimitsBounded()
{
    // Every kind has all three limits, and those kept in memory stay small.
    for (RequestKind kind : {RequestKind::TokenSignIn, RequestKind::WhiteboardToken, RequestKind::UpdateInformation,
                             RequestKind::UpdatePackage, RequestKind::PeerPicture,
                             RequestKind::BackgroundUploadReply}) {
        const RequestLimits l = requestLimits(kind);
        QVERIFY2(l.maxBytes > 0 && l.totalMs > 0 && l.idleMs > 0, requestKindName(kind));
        if (kind != RequestKind::UpdatePackage)
            QVERIFY2(l.maxBytes <= 16 * 1024 * 1024, requestKindName(kind));
    }
    // The whiteboard token is asked again every 10 s: a stuck request ends first.
    QVERIFY(requestLimits(RequestKind::WhiteboardToken).totalMs < 10000);
}

QTEST_GUILESS_MAIN(TestBoundedRequest)
#include "tst_boundedrequest.moc"
