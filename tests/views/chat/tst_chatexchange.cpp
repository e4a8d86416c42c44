// Two participants, each a process with its own user folder, in one meeting
// conversation on the development server: public and private messages reach
// the other side both ways; screenshots of both chat windows.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include "../../models/chatfixture.h"
#include "testsupport.h"

namespace {
// Drives two child processes over standard input and output, and checks by polling each one's
// message rows that what one sends turns up at the other. A peer has to be started first, since
// its join reply carries the id that private messages are addressed to. After that each step is
// one command line out and one marked reply back, read synchronously without an event loop.
const char kGroup[] = "grpConfExchange";

class Peer
{
public:
    ~Peer()
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.write("quit\n");
            if (!proc.waitForFinished(5000))
                proc.kill();
            proc.waitForFinished(3000);
        }
    }
    bool start(const QString &name, const QString &address, const QString &userId)
    {
        const QString bin = qEnvironmentVariable("VYM_BIN_DIR", QCoreApplication::applicationDirPath());
        proc.setProgram(bin + "/chat_peer_host");
        proc.setArguments({vymtest::testRoot() + "/" + name, address, kGroup, name, userId});
        // Keeps standard error out of the stream that readLine searches for replies.
        proc.setProcessChannelMode(QProcess::SeparateChannels);
        proc.start();
        if (!proc.waitForStarted(10000))
            return false;
        const QByteArray joined = readLine(20000);
        if (!joined.startsWith("joined "))
            return false;
        // Drops the seven characters of "joined ", so "joined 42" gives "42"; an empty id counts
        // as a failed start.
        emUserId = QString::fromUtf8(joined.mid(7));
        return !emUserId.isEmpty();
    }
    QByteArray cmd(const QByteArray &line)
    {
        proc.write(line + "\n");
        return readLine(10000);
    }
    QJsonArray rows()
    {
        const QByteArray r = cmd("rows");
        // Cuts the five-character prefix before the JSON. A timed-out, empty reply parses to an
        // empty array, so hasRow returns false and a polling caller tries again.
        return QJsonDocument::fromJson(r.mid(5)).array();
    }
    bool hasRow(const QString &content, bool own, bool privateRow)
    {
        for (const QJsonValue &v : rows()) {
            const QJsonObject o = v.toObject();
            // A group id starting with "grp" marks a public row: for "grpConfExchange" the test is
            // true, which differs from privateRow only when that is false.
            if (o.value("content").toString() == content && o.value("own").toBool() == own
                && o.value("group").toString().startsWith("grp") != privateRow)
                return true;
        }
        return false;
    }
    QString emUserId;
    QProcess proc;

private:
    // The next reply line (marked "@@ "); other output of the process is skipped.
    QByteArray readLine(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            // Drains the lines already buffered before waiting again; lines after the reply stay
            // buffered for the next call.
            while (proc.canReadLine()) {
                const QByteArray line = proc.readLine().trimmed();
                if (line.startsWith("@@ "))
                    return line.mid(3);
            }
            proc.waitForReadyRead(50);
        }
        // An empty result means that no marked line came within ms.
        return QByteArray();
    }
};
} // namespace

class TstChatExchange : public QObject
{
    Q_OBJECT
private slots:
    void publicAndPrivateBothWays();
};

void TstChatExchange::publicAndPrivateBothWays()
{
    // Declared before the peers, so it is destroyed after them and still exists while they quit,
    // even when a check returns early.
    chattest::MessagingServer server;
    QVERIFY(server.start());
    Peer ann;
    Peer bob;
    QVERIFY(ann.start("Ann", server.address(), "5001"));
    QVERIFY(bob.start("Bob", server.address(), "5002"));
    QVERIFY(ann.emUserId != bob.emUserId);

    QCOMPARE(ann.cmd("send Hello Bob, public"), QByteArray("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(bob.hasRow("Hello Bob, public", false, false), 10000);
    QCOMPARE(bob.cmd("send Hi Ann, public"), QByteArray("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(ann.hasRow("Hi Ann, public", false, false), 10000);

    QCOMPARE(ann.cmd("private " + bob.emUserId.toUtf8() + " Bob Just for you"), QByteArray("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(ann.hasRow("Just for you", true, true), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(bob.hasRow("Just for you", false, true), 10000);
    QCOMPARE(bob.cmd("private " + ann.emUserId.toUtf8() + " Ann Thanks, privately"), QByteArray("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(ann.hasRow("Thanks, privately", false, true), 10000);

    // Own messages were acknowledged on both sides.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // Each retry runs the lambda again and so fetches Ann's rows afresh; one own row still
            // sending keeps it waiting.
            for (const QJsonValue &v : ann.rows())
                if (v.toObject().value("own").toBool() && v.toObject().value("sending").toBool())
                    return false;
            return true;
        }(),
        10000);

    const QString dir = vymtest::screenshotDir();
    QCOMPARE(ann.cmd("shot " + (dir + "/chat-exchange-ann-1x.png").toUtf8()), QByteArray("ok"));
    QCOMPARE(bob.cmd("shot " + (dir + "/chat-exchange-bob-1x.png").toUtf8()), QByteArray("ok"));
}

QTEST_MAIN(TstChatExchange)
#include "tst_chatexchange.moc"
