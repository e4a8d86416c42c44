#pragma once

// What the chat benchmarks share: a user folder of their own, a quiet log,
// the development server's messaging service, and a signed-in user whose
// meeting chat joins a conversation of that server.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <functional>

#include "helpers/userconfigutils.h"
#include "models/eloginmanager.h"
#include "models/loginmanager.h"

namespace chatbench {

// An empty user folder under the temporary folder; before the application object.
inline QString prepareUserFolder(const QString &name)
{
    const QString root = QDir::tempPath() + "/" + name;
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    qputenv("appdata", (root + "/appdata").toLocal8Bit());
    return root;
}

// After the application object: warnings only (the figures are the output),
// and the user settings in the folder.
inline void quietLogAndStore(const QString &root)
{
    qInstallMessageHandler([](QtMsgType t, const QMessageLogContext &, const QString &m) {
        if (t >= QtWarningMsg && !m.contains("sqlite"))
            std::fprintf(stderr, "%s\n", qPrintable(m.left(200)));
    });
    kx_app::helpers::CUserConfigUtils::initInstance(QFile::encodeName(root + "/program/TalveskVym").constData());
}

inline bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The development server's messaging service, driven on its standard input.
class Server
{
public:
    // The websocket port, 0 when the server did not start.
    int start()
    {
        m_proc.setProgram(QCoreApplication::applicationDirPath() + "/vym-devserver");
        m_proc.setArguments({"--control", "--lifetime", "600"});
        m_proc.start();
        if (!m_proc.waitForStarted(20000))
            return 0;
        return readLine().mid(8).toInt();
    }
    QByteArray readLine(int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (!m_proc.canReadLine() && t.elapsed() < ms)
            m_proc.waitForReadyRead(50);
        return m_proc.readLine().trimmed();
    }
    void write(const QByteArray &lines) { m_proc.write(lines); }
    QProcess &process() { return m_proc; }
    QByteArray cmd(const QByteArray &line)
    {
        write(line + "\n");
        return readLine();
    }
    void stop()
    {
        m_proc.closeWriteChannel();
        m_proc.waitForFinished(3000);
    }

private:
    QProcess m_proc;
};

// "Bench", signed in with an account whose meetings offer chat; the messaging
// model made (the chat window is not connected yet).
inline kx_app::models::CELoginManager *signInForChat()
{
    using namespace kx_app::models;
    CLoginManager *lm = CLoginManager::getInstance();
    lm->initKXSdkManagerInstance();
    lm->initialize();
    lm->setDisplayName("Bench");
    lm->m_loginStatus = enums::LoggedIn;
    lm->m_userInfo.userId = 1;
    lm->m_userInfo.featureSupport.chatInConference = true;
    CELoginManager::initialize(CLoginManager::getInstance());
    return CELoginManager::getInstance();
}

// The meeting announces its conversation on the server; true once joined.
inline bool joinChat(kx_app::models::CELoginManager *elm, int port, const char *group)
{
    kx::engine::KXChatGroupInfo info;
    info.chat_addr = QString("ws://127.0.0.1:%1").arg(port).toStdString();
    info.chat_grp_id = group;
    elm->sloteventNotifyChatInfo(info);
    return waitFor([&] { return elm->m_eConnectFlag; }, 30000);
}

} // namespace chatbench
