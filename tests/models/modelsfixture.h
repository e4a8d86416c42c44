#pragma once

// What the model tests share: a private program folder and user folder, the
// simulated engine's world and journal, the development server with its HTTP
// service, and a throw-away certificate authority.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <vector>

#include "../engine/enginefixture.h"
#include "engine/kxsdk/kxengine.h"
#include "engine/kxsdk/kxsim.h"
#include "engine/kxsdkmanager.h"
#include "helpers/userconfigutils.h"
#include "testsupport.h"

namespace modelstest {

using kx_app::helpers::CUserConfigUtils;

// The program folder of the test: app-config.ini and rootca.pem live here.
inline QString programFolder()
{
    return vymtest::testRoot() + "/program";
}

// Sets up the stores on a program folder of our own.
inline void initStores(const QString &appConfig = QString())
{
    QDir().mkpath(programFolder());
    if (!appConfig.isNull()) {
        QFile f(programFolder() + "/app-config.ini");
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(appConfig.toUtf8());
    }
    CUserConfigUtils::initInstance(QFile::encodeName(programFolder() + "/TalveskVym").constData());
}

// The engine reads its world from the user folder when it is initialised.
inline void writeWorld(const QString &ini)
{
    const QString dir = CUserConfigUtils::getUserConfigPath();
    QDir().mkpath(dir);
    QFile f(dir + "/talveskrc");
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(ini.toUtf8());
}

inline QString configText()
{
    QFile f(CUserConfigUtils::getConfigFilePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The engine's sign-in form of a password, as the server hands it out.
inline QString engineEncoded(const QString &plain)
{
    kx::engine::IKXEngine *engine = createKXEngine();
    std::string out;
    engine->encodePassword(out, 0, plain.toUtf8().constData());
    deleteKXEngine(engine);
    return QString::fromStdString(out);
}

// The development server with its HTTP (and, given a certificate, HTTPS)
// service, driven through its control channel.
class DevServer
{
public:
    ~DevServer() { stop(); }

    bool start(const QStringList &extra = {}, int lifetimeSeconds = 120)
    {
        const QString bin = qEnvironmentVariable("VYM_BIN_DIR", QCoreApplication::applicationDirPath());
        m_proc.setProgram(bin + "/vym-devserver");
        m_proc.setArguments(QStringList{"--control", "--http", "--lifetime", QString::number(lifetimeSeconds)}
                            + extra);
        m_proc.setProcessChannelMode(QProcess::SeparateChannels);
        m_proc.start();
        if (!m_proc.waitForStarted(20000))
            return false;
        // First lines: the ports.
        for (int i = 0; i < 3; ++i) {
            const QByteArray line = readLine(20000);
            if (line.startsWith("ws-port "))
                continue;
            if (line.startsWith("http-port "))
                httpPort = line.mid(10).toInt();
            else if (line.startsWith("https-port "))
                httpsPort = line.mid(11).toInt();
            if (httpPort && (httpsPort || !extra.contains("--https-cert")))
                break;
        }
        return httpPort > 0;
    }

    QByteArray cmd(const QByteArray &line, int timeoutMs = 30000)
    {
        m_proc.write(line + "\n");
        m_proc.waitForBytesWritten(5000);
        return readLine(timeoutMs);
    }

    QJsonArray requests()
    {
        const QByteArray r = cmd("http requests");
        return QJsonDocument::fromJson(r.mid(3)).array();
    }

    QStringList targets(const QString &prefix = QString())
    {
        QStringList out;
        for (const QJsonValue &v : requests()) {
            const QString t = v.toObject().value("target").toString();
            if (t.startsWith(prefix))
                out << t;
        }
        return out;
    }

    void stop()
    {
        if (m_proc.state() == QProcess::NotRunning)
            return;
        m_proc.closeWriteChannel();
        if (!m_proc.waitForFinished(5000)) {
            m_proc.kill();
            m_proc.waitForFinished(5000);
        }
    }

    QString httpBase() const { return QString("http://127.0.0.1:%1").arg(httpPort); }
    QString httpsBase() const { return QString("https://localhost:%1").arg(httpsPort); }

    int httpPort = 0;
    int httpsPort = 0;

private:
    // Reads one reply line while the caller's event loop keeps running, so
    // that the program's own network requests go on meanwhile.
    QByteArray readLine(int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (!m_proc.canReadLine()) {
            if (t.elapsed() > timeoutMs || m_proc.state() == QProcess::NotRunning)
                return QByteArray();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            m_proc.waitForReadyRead(20);
        }
        return m_proc.readLine().trimmed();
    }

    QProcess m_proc;
};

// A throw-away certificate authority and a server certificate for localhost
// and 127.0.0.1 signed by it, made with openssl in `dir`.
struct TestCa
{
    QString caFile, certFile, keyFile;

    bool make(const QString &dir)
    {
        QDir().mkpath(dir);
        caFile = dir + "/ca.pem";
        certFile = dir + "/server.pem";
        keyFile = dir + "/server.key";
        const QString caKey = dir + "/ca.key", csr = dir + "/server.csr", ext = dir + "/san.ext";
        QFile e(ext);
        if (!e.open(QIODevice::WriteOnly))
            return false;
        e.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n");
        e.close();
        return run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", caKey, "-out", caFile,
                    "-days", "2", "-subj", "/CN=Vym Test CA"})
               && run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", keyFile, "-out", csr, "-subj",
                       "/CN=localhost"})
               && run({"x509", "-req", "-in", csr, "-CA", caFile, "-CAkey", caKey, "-CAcreateserial",
                       "-out", certFile, "-days", "2", "-extfile", ext});
    }

private:
    static bool run(const QStringList &args)
    {
        QProcess p;
        p.start("openssl", args);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }
};

} // namespace modelstest
