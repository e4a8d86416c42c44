// Texts fit and sizes follow the scale in the chat window (everyone's chat
// with history, a private chat with a draft) and its pop-ups (emoji, send key,
// host permissions, member search), in English and Chinese at scales 1, 1.2
// and 1.5 (fitharness.h), against the development server's messaging service.

#include <QSignalSpy>
#include <QtTest>

#include "../../models/chatfixture.h"
#include "../../models/modelsfixture.h"
#include "fitharness.h"
#include "meetingfortests.h"
#include "models/callcontroller.h"
#include "models/eloginmanager.h"
#include "models/loginmanager.h"
#include "models/mirelchatbridge.h"
#include "models/mirelmanager.h"
#include "views/chat/chatdlg.h"
#include "views/chat/emoji/emojidlg.h"
#include "views/chat/list/displayitemedit.h"
#include "views/chat/menus/menusendpermissionswidget.h"
#include "views/chat/menus/menusendsettingwidget.h"

using namespace kx_app::models;
using namespace kx_app::views;
using fittest::shown;
using fittest::WindowCase;

namespace {
// Drives one shared chat window and four pop-ups through the harness, one test row per window.
// Before any row runs, initTestCase fills this conversation on a local messaging server, signs in,
// connects the window to its models and waits for the history to arrive. The cases then only
// switch conversations and scales, so the chat rows depend on that setup having succeeded.
const char kGroup[] = "grpFitChat";

CChatDlg *chat()
{
    return CChatDlg::getInstance();
}

std::vector<WindowCase> cases()
{
    std::vector<WindowCase> c;
    // Every call returns the same window, so it must select the group again: the previous round
    // left it on the private chat. The size follows the scale, with fractions cut off: at 1.2 it
    // is 672 by 614.
    WindowCase window{"chat", [](double s) {
                          chat()->slot_changdeConversation("All", kGroup);
                          chat()->show();
                          // Showing sets the scale of the screen; the test's comes after.
                          (void)QTest::qWaitForWindowExposed(chat(), 20000);
                          QTest::qWait(100);
                          chat()->updateQss(s);
                          chat()->onScreenChanged();
                          chat()->resize(int(560 * s), int(512 * s));
                          return static_cast<QWidget *>(chat());
                      }};
    // The states run in this order on one open window. The first needs no step because opening has
    // already selected the group.
    window.states = {{"everyone", {}},
                     {"private", [](QWidget *) {
                          chat()->slot_changdeConversation("Bob", "usrBob");
                          chat()->inputEdit()->setPlainText("Draft answer");
                      }}};
    // The window lives for the whole program.
    window.close = [](QWidget *) {
        // The draft would otherwise stay in the shared window's input field when it is opened for
        // the next scale.
        chat()->inputEdit()->clear();
        chat()->hide();
    };
    c.push_back(window);
    // The pop-ups set no close function, so the harness deletes each one and a new one is built
    // for every language and scale.
    c.push_back({"chat_emoji", [](double s) { return shown(new CEmojidlg(s)); }});
    c.push_back({"chat_sendkey", [](double s) { return shown(new CMenuSendSettingWidget(0, s)); }});
    c.push_back({"chat_permissions", [](double s) { return shown(new CMenuSendPermissionsWidget(1, s)); }});
    c.push_back({"chat_search", [](double s) { return shown(chat()->createSearchDlg(s)); }});
    return c;
}
} // namespace

class TstFitChat : public QObject
{
    Q_OBJECT
    chattest::MessagingServer m_server;

private slots:
    void initTestCase()
    {
        modelstest::initStores("[Config]\nEnablePrivateChat=true\n");
        // Messages kept from an earlier run could upset the exact count of 12 awaited below.
        QFile::remove(kx_app::helpers::CUserConfigUtils::getEmDataPath() + "/im.db");
        QVERIFY(m_server.start());
        QCOMPARE(m_server.cmd(QByteArray("history ") + kGroup + " 12").left(2), QByteArray("ok"));
        modelstest::writeWorld("[server]\nlatency_ms = 10\n");
        chattest::signInForChat();
        CELoginManager::initialize(kx_app::models::CLoginManager::getInstance());
        chat()->initConnect(new kx_app::models::CMirelChatBridge(CELoginManager::getInstance(), qApp),
                            CCallController::getInstance(), CLoginManager::getInstance(), vymtest::meetingModel());
        // Connecting and loading go on in the event loop after this call, hence the two polling
        // waits: first for the connection, then for all 12 messages.
        CELoginManager::getInstance()->sloteventNotifyChatInfo(chattest::announcement(m_server.address(), kGroup));
        QTRY_VERIFY_WITH_TIMEOUT(CELoginManager::getInstance()->m_eConnectFlag, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(CMirelManager::m_pInstance->getConversationMessageCount(kGroup), 12, 20000);
    }
    void cleanupTestCase()
    {
        chat()->hide();
        CELoginManager::getInstance()->logout();
        CELoginManager::releaseinstance();
    }

    // Rows carry only an index, so cases() must return the same order in both calls.
    void fits_data() { fittest::addCaseRows(cases()); }
    void fits() { fittest::verifyCaseOfRow(cases()); }
};

QTEST_MAIN(TstFitChat)
#include "tst_fit_chat.moc"
