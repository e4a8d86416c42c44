#pragma once

// What the update and feedback tests share: the development server with its
// update service, driven through its control channel.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

namespace updatetest {

class DevServer
{
public:
    ~DevServer() { stop(); }

    bool start(const QStringList &extra = {})
    {
        const QString bin = qEnvironmentVariable("VYM_BIN_DIR", QCoreApplication::applicationDirPath());
        m_proc.setProgram(bin + "/vym-devserver");
        m_proc.setArguments(QStringList{"--control", "--http", "--lifetime", "300"} + extra);
        m_proc.start();
        if (!m_proc.waitForStarted(20000))
            return false;
        for (int i = 0; i < 3 && !httpPort; ++i) {
            const QByteArray line = readLine(20000);
            if (line.startsWith("http-port "))
                httpPort = line.mid(10).toInt();
        }
        return httpPort > 0;
    }

    void stop()
    {
        if (m_proc.state() == QProcess::NotRunning)
            return;
        m_proc.closeWriteChannel();
        if (!m_proc.waitForFinished(5000))
            m_proc.kill();
        m_proc.waitForFinished(2000);
    }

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

private:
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

} // namespace updatetest
