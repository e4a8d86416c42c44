// The chat window against the messaging bridge and the development server:
// history paging, sending states, unread counts while hidden, peer markup shown
// as text, the private target's fall-back, chat ranges, send keys and the host
// menu; screenshots of the window on its own and merged.

#include <QDeadlineTimer>
#include <QFrame>
#include <QThread>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTranslator>
#include <QDir>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "../../models/chatfixture.h"
#include "../../models/modelsfixture.h"
#include "app/linguist.h"
#include "models/callcontroller.h"
#include "models/eloginmanager.h"
#include "models/loginmanager.h"
#include "models/mirelchatbridge.h"
#include "models/mirelmanager.h"
#include "meetingfortests.h"
#include "testsupport.h"
#include "views/chat/bubble/messagearrowwidget.h"
#include "views/chat/chatdlg.h"
#include "views/chat/hot/chathot.h"
#include "views/chat/hot/chathotgroup.h"
#include "views/chat/list/displayitemedit.h"
#include "views/chat/list/displayitemwidget.h"
#include "views/chat/list/displaywidget.h"
#include "views/chat/menus/menusendpermissionswidget.h"
#include "views/chat/target/searchnamedlg.h"
#include <QCheckBox>
#include <QStandardItemModel>
#include <QSortFilterProxyModel>

using namespace kx_app::models;
using namespace kx_app::views;

namespace {
const char kGroup[] = "grpChatWindow";

CChatDlg *chat()
{
    return CChatDlg::getInstance();
}
CELoginManager *elm()
{
    return CELoginManager::getInstance();
}
int stored()
{
    return CMirelManager::m_pInstance->getConversationMessageCount(kGroup);
}
QByteArray peerFrame(int seq, const QString &text)
{
    QJsonObject content{{"type", "txt"}, {"data", text}, {"data_version", 1}};
    QJsonObject data{{"topic", kGroup},
                     {"from", "usrBob"},
                     {"ts", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                     {"seq", seq},
                     {"content", QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact))}};
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}
} // namespace

class TstChatDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void storeProblemNotice_data();
    void storeProblemNotice();
    void pagingThroughHistory();
    void sendingStates();
    void resentRowGoesStraightToSent();
    void unreadWhileHiddenAndPeerMarkup();
    void targetChooserListsMembers();
    void privateTargetFallsBackToAll();
    void chatRanges_data();
    void chatRanges();
    void sendKeys_data();
    void sendKeys();
    void hostPermissionMenu();
    void emojiOnlyInputSendsCharacter();
    void refusedSendKeepsTheText();
    void failedPrivateMessageResends();
    void floatingBarFailedSendResends();
    void catchUpReloadsTheNewestPage();
    void privateMessagesOfTheMeeting_data();
    void privateMessagesOfTheMeeting();
    void serverRestartMidCall();
    void burstWhileHiddenFollowsToTheLast();
    void screenshots();

private:
    chattest::MessagingServer m_server;
};

void TstChatDlg::initTestCase()
{
    modelstest::initStores("[Config]\nEnablePrivateChat=true\n");
    // Every run starts from a damaged message store: the sign-in sets it
    // aside, starts an empty one and the window tells so.
    const QString data = kx_app::helpers::CUserConfigUtils::getEmDataPath();
    QDir().mkpath(data);
    for (const QString &old : QDir(data).entryList({"im.db*"}, QDir::Files))
        QFile::remove(data + "/" + old);
    {
        QFile garbage(data + "/im.db");
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(8192, 'g'));
    }
    QVERIFY(m_server.start());
    QCOMPARE(m_server.cmd(QByteArray("history ") + kGroup + " 25").left(2), QByteArray("ok"));
    modelstest::writeWorld("[server]\nlatency_ms = 10\n");
    chattest::signInForChat();
    CELoginManager::initialize(kx_app::models::CLoginManager::getInstance());
    chat()->initConnect(new kx_app::models::CMirelChatBridge(elm(), qApp), CCallController::getInstance(),
                        CLoginManager::getInstance(), vymtest::meetingModel());
    QSignalSpy button(chat(), &CChatDlg::signal_setChatButtonVisible);
    QSignalSpy unread(chat(), &CChatDlg::signal_unreadMessageInfo);
    QSignalSpy hot(chat(), &CChatDlg::signal_hotMessageInfo);
    elm()->sloteventNotifyChatInfo(chattest::announcement(m_server.address(), kGroup));
    QTRY_VERIFY_WITH_TIMEOUT(elm()->m_eConnectFlag, 10000);
    QCOMPARE(button.last().first().toBool(), true);
    QCOMPARE(chat()->targetId(), std::string(kGroup));
    QTRY_COMPARE_WITH_TIMEOUT(stored(), 25, 10000);
    // What was said before the join is history, not unread: no count on the
    // chat button ("Chat (25)"), nothing on the floating bar.
    QCOMPARE(CMirelManager::m_pInstance->getConversationUnreadMessageCount(kGroup), 0);
    for (const QList<QVariant> &u : unread)
        QCOMPARE(u.at(2).toInt(), 0);
    QCOMPARE(hot.count(), 0);
    auto *notice = chat()->findChild<QFrame *>("frame_store_tips");
    auto *text = chat()->findChild<QLabel *>("label_store_tips");
    QVERIFY(notice && text);
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisibleTo(chat()), 20000);
    QVERIFY2(text->text().startsWith("Chat history was damaged"), qPrintable(text->text()));
    QCOMPARE(QDir(data).entryList({"im.db.corrupt-*"}, QDir::Files).size(), 1);
}

// What the message store reports reaches the chat window as a notice.
void TstChatDlg::storeProblemNotice_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("start");
    QTest::newRow("started anew") << 1 << "Chat history was damaged";
    QTest::newRow("in memory") << 2 << "Chat history is unavailable";
}

void TstChatDlg::storeProblemNotice()
{
    chat()->show();
    auto *notice = chat()->findChild<QFrame *>("frame_store_tips");
    auto *text = chat()->findChild<QLabel *>("label_store_tips");
    QVERIFY(notice && text);
    QFETCH(int, code);
    QFETCH(QString, start);
    em::engine::EMError err;
    err.type = 12;
    err.code = code;
    chat()->sloteventEMError(err);
    QVERIFY(notice->isVisibleTo(chat()));
    QVERIFY2(text->text().startsWith(start), qPrintable(text->text()));
    QCoreApplication::processEvents();
    QVERIFY(text->height() >= text->heightForWidth(text->width())); // every line of it shows
    QVERIFY(!vymtest::saveScreenshot(chat(), "chat-window-store-" + QString::number(code) + "-en").isEmpty());

    // In Chinese, and again in English when the language changes back.
    const QString bin = qEnvironmentVariable("VYM_BIN_DIR", QCoreApplication::applicationDirPath());
    QTranslator zh;
    QVERIFY(zh.load(bin + "/translations/lang_zh-CN.qm"));
    QCoreApplication::installTranslator(&zh);
    emit kx_app::models::CLinguist::getInstance()->sigLanguageChanged();
    const QString chinese = text->text();
    QVERIFY(!vymtest::saveScreenshot(chat(), "chat-window-store-" + QString::number(code) + "-zh").isEmpty());
    QCoreApplication::removeTranslator(&zh);
    emit kx_app::models::CLinguist::getInstance()->sigLanguageChanged();
    QVERIFY2(chinese.startsWith(QString::fromUtf8("聊天记录")), qPrintable(chinese));
    QVERIFY(text->text().startsWith(start));

    // A report without a problem takes the notice away.
    err.code = 0;
    chat()->sloteventEMError(err);
    QVERIFY(!notice->isVisibleTo(chat()));
}

void TstChatDlg::cleanupTestCase()
{
    chat()->hide();
    elm()->logout();
    CELoginManager::releaseinstance();
}

void TstChatDlg::pagingThroughHistory()
{
    chat()->show();
    CDisplayWidget *list = chat()->displayWidget();
    QCOMPARE(list->messageCount(), 10);
    QCOMPARE(list->messages().first().num, 16);
    QCOMPARE(list->messages().last().num, 25);
    QVERIFY(list->isSeeMoreShown());
    chat()->slot_messageShowMore();
    QCOMPARE(list->messageCount(), 20);
    QCOMPARE(list->messages().first().num, 6);
    QVERIFY(list->isSeeMoreShown());
    chat()->slot_messageShowMore();
    QCOMPARE(list->messageCount(), 25);
    QCOMPARE(list->messages().first().num, 1);
    QVERIFY(!list->isSeeMoreShown());
    chat()->slot_messageShowMore(); // nothing older
    QCOMPARE(list->messageCount(), 25);
    // Bob's rows stand on the left.
    QCOMPARE(list->messages().first().direction, quint8(2));
}

void TstChatDlg::sendingStates()
{
    chat()->show();
    CDisplayWidget *list = chat()->displayWidget();
    auto send = [&](const QString &text) -> CDisplayItemWidget * {
        chat()->inputEdit()->setPlainText(text);
        chat()->on_pBt_send_clicked();
        if (!chat()->inputEdit()->toPlainText().isEmpty())
            return nullptr;
        return list->rowAt(list->messageCount() - 1);
    };
    // No acknowledgement: the spinner, and after the wait the resend button.
    QCOMPARE(m_server.cmd("fault pub noreply"), QByteArray("ok"));
    CDisplayItemWidget *row = send("are you there");
    QVERIFY(row && row->isOwn());
    QCOMPARE(list->messages().last().status, 2);
    QVERIFY(row->isSending());
    QVERIFY(row->sendingLabel()->isVisibleTo(row));
    row->sendTimer()->setInterval(50);
    QTRY_VERIFY(row->resendButton()->isVisibleTo(row));

    // Acknowledged: no spinner left (the server may answer before the row is read).
    QCOMPARE(m_server.cmd("fault pub none"), QByteArray("ok"));
    row = send("hello");
    QVERIFY(row && row->isOwn());
    QTRY_VERIFY_WITH_TIMEOUT(!row->isSending(), 10000);
    QVERIFY(!row->resendButton()->isVisibleTo(row));
    QVERIFY(!row->sendingLabel()->isVisibleTo(row));

    // Refused: the failed state.
    QCOMPARE(m_server.cmd("fault pub code 500"), QByteArray("ok"));
    row = send("refused");
    QVERIFY(row);
    const int refusedNum = list->messages().last().num;
    QTRY_VERIFY_WITH_TIMEOUT(!row->isSending() && row->resendButton()->isVisibleTo(row), 10000);
    QCOMPARE(m_server.cmd("fault pub none"), QByteArray("ok"));
    // Its resend button sends the same message again: the row goes out and
    // is sent, and no second row (or second copy) comes of it.
    const int rowsBefore = list->messageCount();
    const int storedBefore = stored();
    QTest::mouseClick(row->resendButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!row->isSending() && !row->isFailed(), 10000);
    QVERIFY(!row->resendButton()->isVisibleTo(row));
    QCOMPARE(list->messageCount(), rowsBefore);
    QCOMPARE(stored(), storedBefore);
    QCOMPARE(list->messages().last().num, refusedNum);

    // An empty input sends nothing.
    const int before = list->messageCount();
    chat()->inputEdit()->clear();
    chat()->on_pBt_send_clicked();
    QCOMPARE(list->messageCount(), before);
}

// A failed message sent again goes from sending to sent. The report of its
// failed first attempt can still be on its way when the resend goes out
// (its row was read failed from the store, as a catch-up reads it again):
// it does not turn the row failed again, and the message stays one row.
// Every state the row shows is watched, also on a row built anew for it.
void TstChatDlg::resentRowGoesStraightToSent()
{
    chat()->show();
    CDisplayWidget *list = chat()->displayWidget();
    auto status = [](int num) { return CMirelManager::m_pInstance->getMessageStatus(kGroup, num); };
    QCOMPARE(m_server.cmd("fault pub code 500"), QByteArray("ok"));
    const int before = stored();
    chat()->inputEdit()->setPlainText("second time lucky");
    chat()->on_pBt_send_clicked();
    QCOMPARE(stored(), before + 1);
    const int num = list->messages().last().num;
    // The refusal reaches the store before the window hears of it; the
    // window is read again meanwhile (no event is handled in between).
    QDeadlineTimer refused(20000);
    while (status(num) != 3 && !refused.hasExpired())
        QThread::msleep(2);
    QCOMPARE(status(num), 3);
    QCOMPARE(m_server.cmd("fault pub none"), QByteArray("ok"));
    em::engine::EMMessagesReceived done;
    done.groupId = kGroup;
    chat()->sloteventAllMessagesReceived(done);
    auto rowOf = [&](int n) -> CDisplayItemWidget * {
        for (int i = 0; i < list->messageCount(); ++i)
            if (list->messages().at(i).num == n)
                return list->rowAt(i);
        return nullptr;
    };
    CDisplayItemWidget *row = rowOf(num);
    QVERIFY(row && row->isFailed() && row->resendButton()->isVisibleTo(row));

    QVector<int> states;
    const QMetaObject::Connection watching =
        connect(list, &CDisplayWidget::rowSendStateShown, this, [&](int n, int state) {
            if (n == num)
                states.append(state);
        });
    QTest::mouseClick(row->resendButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(status(num) == 0 && !states.isEmpty() &&
                                 states.last() == CDisplayItemWidget::SendSucceeded,
                             20000);
    disconnect(watching);
    QCOMPARE(states.first(), int(CDisplayItemWidget::SendSending));
    QVERIFY2(!states.contains(CDisplayItemWidget::SendFailed), "the resent row showed failed");
    int rows = 0;
    for (const CChatMessageInfo &info : list->messages())
        rows += info.num == num;
    QCOMPARE(rows, 1);
    QCOMPARE(stored(), before + 1);
    row = rowOf(num);
    QVERIFY(row && !row->isSending() && !row->isFailed() && !row->resendButton()->isVisibleTo(row));
}

void TstChatDlg::unreadWhileHiddenAndPeerMarkup()
{
    chat()->hide();
    QSignalSpy unread(chat(), &CChatDlg::signal_unreadMessageInfo);
    QSignalSpy hot(chat(), &CChatDlg::signal_hotMessageInfo);
    const int rows = chat()->displayWidget()->messageCount();
    for (int i = 0; i < 3; ++i) {
        QVERIFY(m_server.cmd(QByteArray("say ") + kGroup + " usrBob <b>x</b>").startsWith("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(unread.count(), i + 1, 10000);
    }
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(unread.at(i).at(2).toInt(), i + 1);
        QCOMPARE(QString::fromStdString(unread.at(i).at(1).value<std::string>()), QString("<b>x</b>"));
    }
    QCOMPARE(hot.count(), 3);
    QCOMPARE(chat()->displayWidget()->messageCount(), rows);

    // The toolbar bubble and the floating bar show the markup as text.
    CMessageArrowWidget bubble;
    bubble.setMessage(QString::fromStdString(unread.last().at(0).value<std::string>()), "<b>x</b>");
    QCOMPARE(bubble.textEdit()->toPlainText(), QString("<b>x</b>"));
    CChatHot bar;
    bar.setChatWindow(chat());
    bar.slot_hotMessageInfo(hot.last().first().value<em::engine::EMMessageBody>());
    QCOMPARE(bar.entries().size(), 1);
    QCOMPARE(bar.entries().first().info.content, QString("<b>x</b>"));

    unread.clear();
    chat()->show();
    QCOMPARE(chat()->displayWidget()->messageCount(), rows + 3);
    QCOMPARE(unread.count(), 1);
    QCOMPARE(unread.first().at(2).toInt(), 0);
    CDisplayItemWidget *row = chat()->displayWidget()->rowAt(rows + 2);
    QCOMPARE(row->bubble()->toPlainText(), QString("<b>x</b>"));
    QCOMPARE(row->nameLabel()->textFormat(), Qt::PlainText);

    // Shown at once while visible.
    QVERIFY(m_server.cmd(QByteArray("say ") + kGroup + " usrBob now").startsWith("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(chat()->displayWidget()->messageCount(), rows + 4, 10000);
}

// A private message belongs to the meeting's chat when it comes from one of
// its members, also one not online now (Bob wrote its history and is not
// attached): it is stored among the meeting's rows and counted there, so the
// hidden window tells it. One from somebody never in the meeting keeps a
// conversation of its own and reaches neither the count nor the floating bar.
void TstChatDlg::privateMessagesOfTheMeeting_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("meetings");
    QTest::newRow("member not online") << "usrBob" << true;
    QTest::newRow("never in the meeting") << "usrAlice" << false;
}

void TstChatDlg::privateMessagesOfTheMeeting()
{
    QFETCH(QString, from);
    QFETCH(bool, meetings);
    chat()->hide();
    QSignalSpy unread(chat(), &CChatDlg::signal_unreadMessageInfo);
    QSignalSpy hot(chat(), &CChatDlg::signal_hotMessageInfo);
    CMirelManager *m = CMirelManager::m_pInstance;
    const int inMeeting = stored();
    const int unreadBefore = m->getConversationUnreadMessageCount(kGroup);
    const QByteArray me = QByteArray::fromStdString(elm()->m_emUserId);
    QVERIFY(!me.isEmpty());
    const QByteArray other = from.toUtf8();
    const QByteArray pair = qMin(me, other) + ":" + qMax(me, other);
    QVERIFY(m_server.cmd("say p2p:" + pair + " " + other + " privately").startsWith("ok"));
    // A conversation the library does not hold yet is only announced: the
    // message comes once it has subscribed, after anything sent meanwhile.
    // So the meeting message goes out once the private one is stored, and
    // when its notice is there, the private one's has had its turn.
    if (meetings)
        QTRY_COMPARE_WITH_TIMEOUT(stored(), inMeeting + 1, 20000);
    else
        QTRY_COMPARE_WITH_TIMEOUT(m->getConversationMessageCount(other.constData()), 1, 20000);
    QVERIFY(m_server.cmd(QByteArray("say ") + kGroup + " usrBob after it").startsWith("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(!hot.isEmpty() && hot.last().first().value<em::engine::EMMessageBody>().content ==
                                                   "after it",
                             20000);
    // What the floating bar and the chat button were told of the private one.
    int hotPrivate = 0, unreadPrivate = 0;
    for (const QList<QVariant> &h : hot) {
        const auto body = h.first().value<em::engine::EMMessageBody>();
        if (body.content == "privately") {
            ++hotPrivate;
            QCOMPARE(body.type, 1);
        }
    }
    for (const QList<QVariant> &u : unread)
        unreadPrivate += u.at(1).value<std::string>() == "privately";
    QCOMPARE(hotPrivate, meetings ? 1 : 0);
    QCOMPARE(unreadPrivate, meetings ? 1 : 0);
    QCOMPARE(stored(), inMeeting + (meetings ? 2 : 1));
    QCOMPARE(unread.last().at(2).toInt(), unreadBefore + (meetings ? 2 : 1));
    QCOMPARE(m->getConversationUnreadMessageCount(kGroup), unreadBefore + (meetings ? 2 : 1));
    if (!meetings) {
        QCOMPARE(m->getConversationMessageCount(other.constData()), 1);
    }
}

void TstChatDlg::targetChooserListsMembers()
{
    chat()->show();
    QSignalSpy changed(chat(), &CChatDlg::signal_changdeConversation);
    chat()->on_pBt_search_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(chat()->searchDlg() && chat()->searchDlg()->isVisible(), 10000);
    auto *dlg = qobject_cast<CSearchNameDlg *>(chat()->searchDlg());
    QVERIFY(dlg);
    QVERIFY(dlg->allBox()->isChecked());
    // The local user is not offered (the store lists the members it knows online).
    for (int i = 0; i < dlg->sourceModel()->rowCount(); ++i)
        QVERIFY(dlg->sourceModel()->item(i)->data(Qt::UserRole).toString().toStdString() != elm()->m_emUserId);
    // A member chosen becomes the private target.
    dlg->addMember(kGroup, "Bob", "usrBob", "1002", 0);
    const int bob = dlg->sourceModel()->rowCount() - 1;
    QPointer<CSearchNameDlg> guard(dlg);
    dlg->on_listView_pressed(dlg->filterModel()->mapFromSource(dlg->sourceModel()->index(bob, 0)));
    QTRY_VERIFY(guard.isNull());
    QVERIFY(!chat()->searchDlg());
    QCOMPARE(chat()->targetId(), std::string("usrBob"));
    QCOMPARE(chat()->messageType(), 1);
    QVERIFY(!chat()->child("label_des3")->isHidden());
    QCOMPARE(changed.last().at(1).toString(), QString("usrBob"));
    chat()->slot_changdeConversation(QString(), QString());
}

void TstChatDlg::privateTargetFallsBackToAll()
{
    chat()->show();
    QSignalSpy changed(chat(), &CChatDlg::signal_changdeConversation);
    chat()->slot_changdeConversation("Ghost", "usrGhost");
    QCOMPARE(chat()->targetId(), std::string("usrGhost"));
    QCOMPARE(chat()->messageType(), 1);
    QVERIFY(!chat()->child("label_des3")->isHidden());
    QWidget *dlg = chat()->createSearchDlg(1.0);
    QVERIFY(dlg);
    QCOMPARE(chat()->targetId(), std::string(kGroup));
    QCOMPARE(chat()->messageType(), 0);
    QCOMPARE(changed.last(), QVariantList({QString(), QString()}));
    QVERIFY(chat()->child("label_des3")->isHidden());
    delete dlg;
}

void TstChatDlg::chatRanges_data()
{
    QTest::addColumn<int>("range");
    // frame_send frame_input label_des2 pBt_emoji wiget_private frame_No
    QTest::addColumn<QString>("shown");
    QTest::newRow("no chat") << 0 << "000001";
    QTest::newRow("public and private") << 1 << "110110";
    QTest::newRow("public only") << 2 << "111100";
    QTest::newRow("unknown as 1") << 7 << "110110";
}

void TstChatDlg::chatRanges()
{
    QFETCH(int, range);
    QFETCH(QString, shown);
    QSignalSpy applied(chat(), &CChatDlg::signal_ConfChatOptions);
    kx::engine::KXConfChatOptions o;
    o.range = range;
    chat()->sloteventInConfChatOptions(o);
    const char *names[] = {"frame_send", "frame_input", "label_des2", "pBt_emoji", "wiget_private", "frame_No"};
    for (int i = 0; i < 6; ++i)
        QVERIFY2(chat()->child(names[i])->isHidden() == (shown.at(i) == '0'), names[i]);
    QCOMPARE(applied.count(), 1);
    QCOMPARE(applied.first().first().value<kx::engine::KXConfChatOptions>().range, range == 7 ? 1 : range);
}

void TstChatDlg::sendKeys_data()
{
    QTest::addColumn<bool>("ctrlEnterSends");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("sent");
    QTest::newRow("enter mode, Enter") << false << int(Qt::NoModifier) << true;
    QTest::newRow("enter mode, Ctrl+Enter") << false << int(Qt::ControlModifier) << false;
    QTest::newRow("enter mode, Shift+Enter") << false << int(Qt::ShiftModifier) << false;
    QTest::newRow("ctrl mode, Enter") << true << int(Qt::NoModifier) << false;
    QTest::newRow("ctrl mode, Ctrl+Enter") << true << int(Qt::ControlModifier) << true;
}

void TstChatDlg::sendKeys()
{
    QFETCH(bool, ctrlEnterSends);
    QFETCH(int, modifiers);
    QFETCH(bool, sent);
    kx::engine::KXConfChatOptions o;
    o.range = 1;
    chat()->sloteventInConfChatOptions(o);
    QSignalSpy key(chat(), &CChatDlg::signal_select_atlenterkey);
    if (ctrlEnterSends)
        chat()->slot_clicked_altenter();
    else
        chat()->slot_clicked_enter();
    QCOMPARE(key.count(), 1);
    QCOMPARE(chat()->enterSendFlag(), ctrlEnterSends ? 1 : 0);
    chat()->show();
    const int before = chat()->displayWidget()->messageCount();
    chat()->inputEdit()->setPlainText("line");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    QCoreApplication::sendEvent(chat()->inputEdit(), &press);
    QCOMPARE(chat()->displayWidget()->messageCount(), before + (sent ? 1 : 0));
    if (!sent && modifiers != int(Qt::ShiftModifier))
        QVERIFY(chat()->inputEdit()->toPlainText().contains("\n"));
    chat()->inputEdit()->clear();
}

void TstChatDlg::hostPermissionMenu()
{
    chat()->show();
    chat()->on_pBt_control_clicked();
    auto *menu = qobject_cast<CMenuSendPermissionsWidget *>(chat()->permissionsMenu());
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    // Outside a call the engine applies nothing: the window waits for its report.
    QVERIFY(!chat()->child("frame_input")->isHidden());
    menu->allDisabled()->click();
    QVERIFY(!chat()->child("frame_input")->isHidden());
    // The engine's report applies it.
    kx::engine::KXConfChatOptions none;
    none.range = 0;
    chat()->sloteventInConfChatOptions(none);
    QVERIFY(chat()->child("frame_input")->isHidden());
    QVERIFY(!chat()->child("frame_No")->isHidden());
    // Outside a hosted meeting the permission button stays hidden.
    QVERIFY(chat()->child("pBt_control")->isHidden());
    kx::engine::KXConfChatOptions all;
    all.range = 1;
    chat()->sloteventInConfChatOptions(all);
}

void TstChatDlg::emojiOnlyInputSendsCharacter()
{
    chat()->show();
    chat()->on_pBt_emoji_clicked();
    QVERIFY(chat()->emojiDlg());
    QVERIFY(chat()->emojiDlg()->isVisible());
    chat()->slot_addEmoji(14); // as the picker's choice does
    QVERIFY(chat()->inputEdit()->toPlainText().trimmed().size() <= 1);
    const int before = chat()->displayWidget()->messageCount();
    chat()->on_pBt_send_clicked();
    QCOMPARE(chat()->displayWidget()->messageCount(), before + 1);
    QCOMPARE(chat()->displayWidget()->messages().last().content, CChatDlg::emojiTable().value(14));
    QVERIFY(chat()->displayWidget()->rowAt(before)->bubble()->toHtml().contains("chat/emoji/14.png"));

    // Spaces only are sent as spaces.
    chat()->inputEdit()->setPlainText("   ");
    chat()->on_pBt_send_clicked();
    QCOMPARE(chat()->displayWidget()->messages().last().content, QString("   "));
}

// A send the library refuses without storing anything (a conversation it does
// not know) shows no row twice and leaves the text in the input.
void TstChatDlg::refusedSendKeepsTheText()
{
    chat()->show();
    CDisplayWidget *list = chat()->displayWidget();
    chat()->slot_changdeConversation("Nobody", "nobody1");
    const int before = list->messageCount();
    const QString last = list->messages().last().msgId.c_str();
    chat()->inputEdit()->setPlainText("kept");
    chat()->on_pBt_send_clicked();
    QCOMPARE(list->messageCount(), before);
    QCOMPARE(QString::fromStdString(list->messages().last().msgId), last);
    QCOMPARE(chat()->inputEdit()->toPlainText(), QString("kept"));
    chat()->inputEdit()->clear();
    chat()->slot_changdeConversation(QString(), QString());
}

// A private message whose conversation cannot be joined shows as failed,
// not as sent; its resend goes to the same member once the server lets it.
void TstChatDlg::failedPrivateMessageResends()
{
    chat()->show();
    kx::engine::KXConfChatOptions o;
    o.range = 1;
    chat()->sloteventInConfChatOptions(o);
    CDisplayWidget *list = chat()->displayWidget();
    chat()->slot_changdeConversation("Bob", "usrBob");
    QCOMPARE(m_server.cmd("fault sub code 403"), QByteArray("ok"));
    chat()->inputEdit()->setPlainText("just for Bob");
    chat()->on_pBt_send_clicked();
    CDisplayItemWidget *row = list->rowAt(list->messageCount() - 1);
    QVERIFY(row && row->isOwn());
    QCOMPARE(list->messages().last().content, QString("just for Bob"));
    QTRY_VERIFY_WITH_TIMEOUT(row->isFailed() && row->resendButton()->isVisibleTo(row), 20000);
    QCOMPARE(m_server.cmd("fault sub none"), QByteArray("ok"));
    chat()->slot_changdeConversation(QString(), QString()); // the resend keeps the row's member
    const int before = list->messageCount();
    QTest::mouseClick(row->resendButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!row->isSending() && !row->isFailed(), 20000);
    QCOMPARE(list->messageCount(), before);
    QCOMPARE(QString::fromStdString(list->messages().last().groupId), QString("usrBob"));
}

// A message typed into the floating bar that the server refuses shows as
// failed there and stays past its fade; its resend sends the same message
// again through the chat window, and its row shows it sent.
void TstChatDlg::floatingBarFailedSendResends()
{
    chat()->hide();
    QWidget video;
    video.resize(1000, 700);
    video.show();
    CChatHotGroup group(&video, chat());
    connect(chat(), &CChatDlg::signal_hotMessageInfo, &group, &CChatHotGroup::slot_hotMessageInfo);
    kx::engine::KXConfChatOptions o;
    o.range = 1;
    group.slot_ConfChatOptions(o);
    group.updateScale(1.0);
    group.updatePosition(&video);
    group.slot_PopUp_clicked();
    CChatHot *bar = group.bar();
    QTRY_VERIFY(bar->isVisible());
    bar->slot_buttonmessage();
    bar->slot_select_atlenterkey(false); // Return sends
    auto *input = qobject_cast<QLineEdit *>(bar->part("m_input"));
    QVERIFY(input);

    QCOMPARE(m_server.cmd("fault pub code 500"), QByteArray("ok"));
    const int before = stored();
    input->setText("from the bar");
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(stored(), before + 1);
    QVERIFY(!bar->entries().isEmpty());
    const CChatHot::Entry sent = bar->entries().last();
    QCOMPARE(sent.text, QString("from the bar"));
    QCOMPARE(int(sent.info.direction), 1);
    const int num = sent.info.num;
    auto entry = [&](int n) {
        for (const CChatHot::Entry &e : bar->entries())
            if (e.info.num == n)
                return e;
        return CChatHot::Entry{};
    };
    QTRY_VERIFY_WITH_TIMEOUT(entry(num).failed, 20000);
    QCOMPARE(m_server.cmd("fault pub none"), QByteArray("ok"));
    for (int i = 0; i < 6; ++i)
        bar->slot_timeout();
    QVERIFY(entry(num).failed);
    QVERIFY(!vymtest::saveScreenshot(bar, "chat-bar-failed-send").isEmpty());

    CDisplayWidget *list = chat()->displayWidget();
    auto rowOf = [&](int n) -> CDisplayItemWidget * {
        for (int i = 0; i < list->messageCount(); ++i)
            if (list->messages().at(i).num == n)
                return list->rowAt(i);
        return nullptr;
    };
    QVERIFY(rowOf(num));
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(num)->isFailed(), 10000);

    const QRectF area = bar->resendArea(num);
    QVERIFY(!area.isEmpty());
    QSignalSpy outcome(chat(), &CChatDlg::signal_sendMessageStatus);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, area.center().toPoint());
    QVERIFY(!entry(num).failed);
    // The chat window's row of the same message no longer offers a resend.
    QVERIFY(!rowOf(num)->isFailed());
    // The first failure's report may still be on its way to the window when
    // the resend goes out (a loaded machine): the acknowledgement comes after
    // it and has the last word.
    auto sentOk = [&] {
        return !outcome.isEmpty() && outcome.last().at(0).toInt() == num && outcome.last().at(1).toBool();
    };
    QTRY_VERIFY_WITH_TIMEOUT(sentOk(), 10000);
    QVERIFY(!entry(num).failed);
    // One message, stored once, however often it was sent.
    QCOMPARE(stored(), before + 1);
    bar->repaint();
    QVERIFY(bar->resendArea(num).isEmpty());

    // The other way round: a failure resent from the chat window's list
    // clears the bar's mark as it goes out, before its outcome.
    QCOMPARE(m_server.cmd("fault pub code 500"), QByteArray("ok"));
    input->setText("from the bar again");
    QTest::keyClick(input, Qt::Key_Return);
    const int again = bar->entries().last().info.num;
    QVERIFY(again != num && rowOf(again));
    QTRY_VERIFY_WITH_TIMEOUT(entry(again).failed && rowOf(again)->isFailed(), 20000);
    QCOMPARE(m_server.cmd("fault pub none"), QByteArray("ok"));
    rowOf(again)->resendButton()->click();
    QVERIFY(!entry(again).failed);
    QTRY_VERIFY_WITH_TIMEOUT(!rowOf(again)->isSending() && !rowOf(again)->isFailed(), 20000);
    QVERIFY(!entry(again).failed);
}

// A message older than the ones shown comes in (as in a catch-up after a
// reconnection): the end of the catch-up shows the newest page again, in the
// conversation's order, each message once.
void TstChatDlg::catchUpReloadsTheNewestPage()
{
    chat()->show();
    const int before = stored();
    QVERIFY(m_server.cmd("send " + peerFrame(300, "older")).startsWith("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(stored(), before + 1, 10000);
    em::engine::EMMessagesReceived done;
    done.groupId = kGroup;
    chat()->sloteventAllMessagesReceived(done);

    CDisplayWidget *list = chat()->displayWidget();
    std::vector<em::engine::EMMessageBody> *page = nullptr;
    const int total = stored();
    CMirelManager::m_pInstance->getConversationMessage(kGroup, total, 10, &page);
    QVERIFY(page);
    QList<int> expected;
    for (const auto &b : *page)
        expected << b.num;
    CMirelManager::m_pInstance->destroyVectorEMMessageBody(page);
    QList<int> shown;
    int older = 0;
    for (const CChatMessageInfo &m : list->messages()) {
        shown << m.num;
        older += m.content == "older" ? 1 : 0;
    }
    QCOMPARE(shown, expected);
    QCOMPARE(older, 1);
    QVERIFY(list->isSeeMoreShown());
}

// The messaging server dies mid-call and a new one comes up on the same
// port, knowing none of the old sign-ins: the window tells the connection is
// gone, and once the library is back a new message is sent and acknowledged.
void TstChatDlg::serverRestartMidCall()
{
    chat()->show();
    auto *tips = chat()->findChild<QFrame *>("frame_tips");
    QVERIFY(tips);
    QTRY_VERIFY_WITH_TIMEOUT(!tips->isVisibleTo(chat()), 10000);
    auto *bridge = qApp->findChild<kx_app::models::CMirelChatBridge *>();
    QVERIFY(bridge);
    int caughtUp = 0;
    const QMetaObject::Connection counting = connect(bridge, &kx_app::models::CMirelChatBridge::signaleventAllMessagesReceived,
                                                     this, [&caughtUp](em::engine::EMMessagesReceived &) { ++caughtUp; });
    const int port = m_server.port;
    m_server.kill();
    QTRY_VERIFY_WITH_TIMEOUT(tips->isVisibleTo(chat()), 30000);
    caughtUp = 0;
    QVERIFY(m_server.start({"--ws-port", QString::number(port)}));
    QCOMPARE(m_server.port, port);
    QTRY_VERIFY_WITH_TIMEOUT(!tips->isVisibleTo(chat()), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(elm()->m_eConnectFlag, 30000);
    // The new message goes out once the reconnection's catch-up is over (on a
    // loaded machine it can still be storing when the connection is back).
    QTRY_VERIFY_WITH_TIMEOUT(caughtUp > 0, 30000);
    disconnect(counting);

    CDisplayWidget *list = chat()->displayWidget();
    const int before = list->messageCount();
    chat()->inputEdit()->setPlainText("back again");
    chat()->on_pBt_send_clicked();
    QCOMPARE(list->messageCount(), before + 1);
    QCOMPARE(list->messages().last().content, QString("back again"));
    // Acknowledged by the new server. (Its numbering starts anew, so the
    // message may leave the newest page when the catch-up shows it again:
    // the store tells its state.)
    auto status = [] {
        std::vector<em::engine::EMMessageBody> *all = nullptr;
        const int total = stored();
        CMirelManager::m_pInstance->getConversationMessage(kGroup, total, total, &all);
        int found = -1;
        if (all) {
            for (const auto &b : *all)
                if (b.content == "back again")
                    found = b.status;
            CMirelManager::m_pInstance->destroyVectorEMMessageBody(all);
        }
        return found;
    };
    QTRY_COMPARE_WITH_TIMEOUT(status(), 0, 30000);
    // The new server's numbering starts over, at seqs the old history holds:
    // a member's next message is neither dropped nor put among the old ones.
    QVERIFY(m_server.cmd(QByteArray("say ") + kGroup + " usrBob news").startsWith("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(!list->messages().isEmpty() && list->messages().last().content == "news", 20000);
    std::vector<em::engine::EMMessageBody> *newest = nullptr;
    CMirelManager::m_pInstance->getConversationMessage(kGroup, stored(), 2, &newest);
    QVERIFY(newest && newest->size() == 2);
    QCOMPARE(QString::fromStdString(newest->at(0).content), QString("back again"));
    QCOMPARE(QString::fromStdString(newest->at(1).content), QString("news"));
    CMirelManager::m_pInstance->destroyVectorEMMessageBody(newest);
}

// A burst while the chat is hidden (the arrivals pile up while this thread
// waits for the server): the toolbar is told the count the store holds and
// the last message, the floating bar ends with the newest five in order,
// and showing the chat shows every one of them.
void TstChatDlg::burstWhileHiddenFollowsToTheLast()
{
    chat()->hide();
    QSignalSpy unread(chat(), &CChatDlg::signal_unreadMessageInfo);
    CChatHot bar;
    bar.setChatWindow(chat());
    connect(chat(), &CChatDlg::signal_hotMessageInfo, &bar, &CChatHot::slot_hotMessageInfo);
    const int rows = chat()->displayWidget()->messageCount();
    const int before = stored();
    const int burst = 40;
    for (int i = 1; i <= burst; ++i)
        QVERIFY(m_server.cmd(QByteArray("say ") + kGroup + " usrBob burst " + QByteArray::number(i)).startsWith("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(stored(), before + burst, 20000);
    const int unreadNow = CMirelManager::m_pInstance->getConversationUnreadMessageCount(kGroup);
    // Told last: the newest message with the count the store holds.
    QTRY_VERIFY_WITH_TIMEOUT(!unread.isEmpty()
                                 && QString::fromStdString(unread.last().at(1).value<std::string>())
                                        == QString("burst %1").arg(burst),
                             20000);
    QCOMPARE(unread.last().at(2).toInt(), unreadNow);
    QVERIFY(unread.count() <= burst);
    QTRY_COMPARE_WITH_TIMEOUT(bar.entries().size(), 5, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(bar.entries().last().info.content, QString("burst %1").arg(burst), 20000);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(bar.entries().at(i).info.content, QString("burst %1").arg(burst - 4 + i));
    chat()->show();
    QTRY_COMPARE_WITH_TIMEOUT(chat()->displayWidget()->messageCount(), rows + burst, 20000);
    QCOMPARE(chat()->displayWidget()->messages().last().content, QString("burst %1").arg(burst));
}

void TstChatDlg::screenshots()
{
    kx::engine::KXConfChatOptions o;
    o.range = 1;
    chat()->sloteventInConfChatOptions(o);
    chat()->slot_changdeConversation("Bob", "usrBob");
    chat()->inputEdit()->setPlainText("Draft answer");
    for (double scale : {1.0, 1.5}) {
        const QString suffix = scale == 1.0 ? "1x" : "1_5x";
        chat()->show();
        chat()->updateQss(scale);
        chat()->onScreenChanged();
        chat()->resize(int(560 * scale), int(512 * scale));
        QCoreApplication::processEvents();
        QVERIFY(!vymtest::saveScreenshot(chat(), "chat-window-" + suffix).isEmpty());
    }
    // Merged: the window as the right-hand page of a host, at both scales.
    QWidget host;
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, QColor("#1f2a33"));
    host.setPalette(pal);
    host.setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    chat()->on_pBt_inlayout_clicked();
    QVERIFY(CChatDlg::m_bInlayout);
    chat()->setParent(&host, Qt::Widget);
    layout->addWidget(chat());
    host.show();
    chat()->show();
    for (double scale : {1.0, 1.5}) {
        const QString suffix = scale == 1.0 ? "1x" : "1_5x";
        chat()->updateQss(scale);
        chat()->setFixedSize(int(360 * scale), int(600 * scale));
        host.resize(int(900 * scale), int(600 * scale));
        QCoreApplication::processEvents();
        QVERIFY(!vymtest::saveScreenshot(&host, "chat-window-merged-" + suffix).isEmpty());
    }
    chat()->setOutLayout();
    layout->removeWidget(chat());
    chat()->setParent(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    chat()->setMinimumSize(0, 0);
    chat()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

QTEST_MAIN(TstChatDlg)
#include "tst_chatdlg.moc"
