#pragma once

// What the chat and messaging bridge tests share: the development server's
// messaging service with its control channel, and a chat announcement.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include "engine/kxsdk/kxrecords.h"
#include "models/loginmanager.h"

namespace chattest {

class MessagingServer
{
public:
    ~MessagingServer()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.closeWriteChannel();
            if (!m_proc.waitForFinished(3000))
                m_proc.kill();
            m_proc.waitForFinished(3000);
        }
    }

    // `extra`: more arguments, e.g. {"--ws-port", "N"} to come back on a port.
    bool start(const QStringList &extra = {})
    {
        const QString bin = qEnvironmentVariable("VYM_BIN_DIR", QCoreApplication::applicationDirPath());
        m_proc.setProgram(bin + "/vym-devserver");
        m_proc.setArguments(QStringList{"--control", "--lifetime", "120"} + extra);
        m_proc.start();
        if (!m_proc.waitForStarted(20000))
            return false;
        const QByteArray line = readLine(20000);
        if (!line.startsWith("ws-port "))
            return false;
        port = line.mid(8).trimmed().toInt();
        return port > 0;
    }

    // Ends the server as a crash would: no goodbye to its clients.
    void kill()
    {
        m_proc.kill();
        m_proc.waitForFinished(10000);
    }

    QByteArray cmd(const QByteArray &line, int timeoutMs = 20000)
    {
        m_proc.write(line + "\n");
        m_proc.waitForBytesWritten(5000);
        return readLine(timeoutMs);
    }

    // The received frames of one kind, each as its JSON object.
    QList<QJsonObject> frames(const QByteArray &method)
    {
        const QByteArray r = cmd("frames " + method);
        QList<QJsonObject> out;
        for (const QJsonValue &v : QJsonDocument::fromJson(r.mid(7)).array()) {
            const QJsonObject o = v.isObject() ? v.toObject()
                                               : QJsonDocument::fromJson(v.toString().toUtf8()).object();
            if (o.contains(QString::fromLatin1(method)))
                out << o.value(QString::fromLatin1(method)).toObject();
        }
        return out;
    }

    QString address() const { return QStringLiteral("ws://127.0.0.1:%1").arg(port); }

    int port = 0;

private:
    QByteArray readLine(int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (!m_proc.canReadLine() && t.elapsed() < timeoutMs)
            m_proc.waitForReadyRead(100);
        return m_proc.readLine().trimmed();
    }
    QProcess m_proc;
};

inline kx::engine::KXChatGroupInfo announcement(const QString &address, const std::string &group)
{
    kx::engine::KXChatGroupInfo info;
    info.chat_addr = address.toStdString();
    info.chat_grp_id = group;
    return info;
}

// The signed-in user of the chat window tests, "Ann Example" (4242), whose
// meetings offer chat.
inline void signInForChat()
{
    kx_app::models::CLoginManager *lm = kx_app::models::CLoginManager::getInstance();
    lm->initKXSdkManagerInstance();
    lm->initialize();
    lm->setDisplayName("Ann Example");
    lm->m_loginStatus = kx_app::models::enums::LoggedIn;
    lm->m_userInfo.userId = 4242;
    lm->m_userInfo.featureSupport.chatInConference = true;
    lm->m_userInfo.featureSupport.tarnelGeneration = 2;
}

} // namespace chattest
