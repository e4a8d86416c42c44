/*
 * Runs the vym-devserver program as a child process and talks to it over its standard input and
 * output, one command line for one reply line. start() comes first: it reads the ports the server
 * prints, and the address helpers and commands depend on that. The process ends with the DevServer
 * object at the latest. makeCertificates() is independent of it and calls the openssl program to
 * fill a directory for HTTPS tests.
 */
#pragma once

// What the update and feedback tests share: the development server with its
// update service, driven through its control channel.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

namespace updatetest {

class DevServer
{
public:
    ~DevServer() { stop(); }

    // True only when each port that is needed has been read. After a false return the process may
    // still be running, until stop() or the destructor ends it.
    bool start(const QStringList &extra = {})
    {
        const QString bin = qEnvironmentVariable("VYM_BIN_DIR", QCoreApplication::applicationDirPath());
        m_proc.setProgram(bin + "/vym-devserver");
        m_proc.setArguments(QStringList{"--control", "--http", "--lifetime", "300"} + extra);
        m_proc.start();
        if (!m_proc.waitForStarted(20000))
            return false;
        // With a certificate the HTTPS port follows the HTTP one.
        const bool https = extra.contains(QStringLiteral("--https-cert"));
        // At most four lines are read, so up to two other lines may come among the port lines.
        // "http-port 17802" gives 17802, as the prefix with its blank is 10 characters long.
        for (int i = 0; i < 4 && (!httpPort || (https && !httpsPort)); ++i) {
            const QByteArray line = readLine(20000);
            if (line.startsWith("http-port "))
                httpPort = line.mid(10).toInt();
            else if (line.startsWith("https-port "))
                httpsPort = line.mid(11).toInt();
        }
        return httpPort > 0 && (!https || httpsPort > 0);
    }

    void stop()
    {
        if (m_proc.state() == QProcess::NotRunning)
            return;
        // End of input lets the server leave by itself; it is killed only after five seconds.
        m_proc.closeWriteChannel();
        if (!m_proc.waitForFinished(5000))
            m_proc.kill();
        m_proc.waitForFinished(2000);
    }

    // An empty result means that no full line came in time, or a blank one.
    QByteArray cmd(const QByteArray &line, int timeoutMs = 10000)
    {
        m_proc.write(line + "\n");
        m_proc.waitForBytesWritten(5000);
        return readLine(timeoutMs);
    }
    QByteArray update(const QByteArray &setting) { return cmd("http update " + setting); }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(httpPort); }
    QString infoUrl() const { return base() + QStringLiteral("/update/flag/bundle/app"); }

    int httpPort = 0;
    int httpsPort = 0;

private:
    // Waits in short steps because data may arrive without its line end; only a complete line is
    // taken.
    QByteArray readLine(int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (!m_proc.canReadLine() && t.elapsed() < timeoutMs)
            m_proc.waitForReadyRead(100);
        return m_proc.canReadLine() ? m_proc.readLine().trimmed() : QByteArray();
    }

    QProcess m_proc;
};

// A throw-away authority and a certificate for 127.0.0.1 in `dir`
// (ca.pem, server.pem, server.key).
inline bool makeCertificates(const QString &dir)
{
    QDir().mkpath(dir);
    QFile san(dir + "/san.cnf");
    if (!san.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Clients match an IP address against this extension, and the signing step takes it from this
    // file, not from the request.
    san.write("subjectAltName=IP:127.0.0.1\n");
    san.close();
    auto run = [&dir](const QStringList &args) {
        QProcess p;
        p.setWorkingDirectory(dir);
        p.start(QStringLiteral("openssl"), args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    // The order matters: signing needs the authority's key and certificate and the server's
    // request. The first failing step ends the chain.
    return run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                "-subj", "/CN=vym-test-ca"})
           && run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                   "/CN=127.0.0.1"})
           && run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                   "server.pem", "-days", "2", "-extfile", "san.cnf"});
}

} // namespace updatetest
