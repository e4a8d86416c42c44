// One chat participant in a process of its own: the program's sign-in model,
// messaging bridge and chat window in a private user folder, joined to one
// meeting conversation, driven by line commands on standard input (one reply
// line each). The two-participant test runs two of them.
//
//   chat_peer_host <folder> <ws address> <group> <display name> <user id>
//   send <text> | private <emuserid> <name> <text> | rows | shot <png> | quit

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

#include "meetingfortests.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/eloginmanager.h"
#include "models/loginmanager.h"
#include "models/mirelchatbridge.h"
#include "models/mirelmanager.h"
#include "views/chat/chatdlg.h"
#include "views/chat/list/displayitemedit.h"
#include "views/chat/list/displayitemwidget.h"
#include "views/chat/list/displaywidget.h"

using namespace kx_app::models;
using kx_app::views::CChatDlg;

namespace {
// Replies carry a mark: the messaging library may write its own lines to stdout.
void reply(QByteArray line)
{
    line.prepend("@@ ");
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void sendText(const QString &text)
{
    CChatDlg *chat = CChatDlg::getInstance();
    chat->inputEdit()->setPlainText(text);
    chat->on_pBt_send_clicked();
}

void handle(const QString &line)
{
    CChatDlg *chat = CChatDlg::getInstance();
    const QString verb = line.section(' ', 0, 0);
    if (verb == "send") {
        sendText(line.section(' ', 1));
        reply("ok");
    } else if (verb == "private") {
        chat->slot_changdeConversation(line.section(' ', 2, 2), line.section(' ', 1, 1));
        sendText(line.section(' ', 3));
        chat->slot_changdeConversation(QString(), QString());
        reply("ok");
    } else if (verb == "rows") {
        QJsonArray rows;
        const auto &messages = chat->displayWidget()->messages();
        for (int i = 0; i < messages.size(); ++i) {
            const auto &m = messages.at(i);
            CDisplayItemWidget *row = chat->displayWidget()->rowAt(i);
            rows.append(QJsonObject{{"name", m.name},
                                    {"content", m.content},
                                    {"own", m.direction == 1},
                                    {"group", QString::fromStdString(m.groupId)},
                                    {"sending", row && row->isSending()}});
        }
        reply("rows " + QJsonDocument(rows).toJson(QJsonDocument::Compact));
    } else if (verb == "shot") {
        QCoreApplication::processEvents();
        reply(chat->grab().save(line.section(' ', 1)) ? "ok" : "error");
    } else if (verb == "quit") {
        reply("ok");
        QCoreApplication::quit();
    } else {
        reply("error unknown command");
    }
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 6)
        return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(root + "/program");
    qputenv("appdata", (root + "/appdata").toLocal8Bit());
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    {
        QFile f(root + "/program/app-config.ini");
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write("[Config]\nEnablePrivateChat=true\n");
    }
    kx_app::helpers::CUserConfigUtils::initInstance(QFile::encodeName(root + "/program/TalveskVym").constData());
    QFile::remove(kx_app::helpers::CUserConfigUtils::getEmDataPath() + "/im.db");

    CLoginManager *lm = CLoginManager::getInstance();
    lm->initKXSdkManagerInstance();
    lm->initialize();
    lm->setDisplayName(QString::fromUtf8(argv[4]));
    lm->m_loginStatus = enums::LoggedIn;
    lm->m_userInfo.userId = QByteArray(argv[5]).toULongLong();
    lm->m_userInfo.featureSupport.chatInConference = true;
    lm->m_userInfo.featureSupport.tarnelGeneration = 2;
    CELoginManager::initialize(kx_app::models::CLoginManager::getInstance());
    CChatDlg *chat = CChatDlg::getInstance();
    chat->initConnect(new kx_app::models::CMirelChatBridge(CELoginManager::getInstance(), &app),
                      CCallController::getInstance(), CLoginManager::getInstance(), vymtest::meetingModel());
    CELoginManager *elm = CELoginManager::getInstance();
    QObject::connect(elm, &CELoginManager::signaleventJoinConversationSucceed, &app, [elm, chat] {
        chat->show();
        reply("joined " + QByteArray::fromStdString(elm->m_emUserId));
    });
    kx::engine::KXChatGroupInfo info;
    info.chat_addr = argv[2];
    info.chat_grp_id = argv[3];
    elm->sloteventNotifyChatInfo(info);

    // Commands come on a reader thread and are handled on the GUI thread.
    QThread *reader = QThread::create([&app] {
        std::string line;
        while (std::getline(std::cin, line))
            QMetaObject::invokeMethod(&app, [l = QString::fromStdString(line)] { handle(l); },
                                      Qt::QueuedConnection);
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    reader->start();
    const int rc = app.exec();
    chat->hide();
    elm->logout();
    CELoginManager::releaseinstance();
    reader->wait(1000);
    std::_Exit(rc); // the reader may still sit in getline
}
