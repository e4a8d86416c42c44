// What a hostile participant can send the chat window through the server
// (the development server's "say"): one megabyte without a single space, bidi
// controls that turn a file name around, an endless name. The window shows
// the beginning of such a message at once and the whole on demand; the
// toolbar's bubble and the floating bar show bounded beginnings.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include "../../models/chatfixture.h"
#include "../../models/modelsfixture.h"
#include "helpers/userconfigutils.h"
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
#include "views/chat/list/displayitemedit.h"
#include "views/chat/list/displayitemwidget.h"
#include "views/chat/list/chatlistarea.h"
#include "views/chat/list/displaywidget.h"

using namespace kx_app::models;
using namespace kx_app::views;

namespace {
const char kGroup[] = "grpHostile";
const int kMegabyte = 1 << 20;
const QChar kRlo(0x202E);

CChatDlg *chat()
{
    return CChatDlg::getInstance();
}

QWidget *topLevel(const QString &objectName)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == objectName && w->isVisible())
            return w;
    }
    return nullptr;
}
} // namespace

class TstChatHostile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void megabyteWithoutSpaces();
    void bidiControlsAndEndlessNames();
    void bubbleAndBarStayBounded();

private:
    chattest::MessagingServer m_server;
};

void TstChatHostile::initTestCase()
{
    modelstest::initStores();
    // A fresh message store: the server numbers its messages from 1 again.
    const QString data = kx_app::helpers::CUserConfigUtils::getEmDataPath();
    QDir().mkpath(data);
    for (const QString &old : QDir(data).entryList({"im.db*"}, QDir::Files))
        QFile::remove(data + "/" + old);
    QVERIFY(m_server.start());
    modelstest::writeWorld("[server]\nlatency_ms = 10\n");
    chattest::signInForChat();
    CELoginManager::initialize(CLoginManager::getInstance());
    CELoginManager *elm = CELoginManager::getInstance();
    chat()->initConnect(new CMirelChatBridge(elm, qApp), CCallController::getInstance(), CLoginManager::getInstance(),
                        vymtest::meetingModel());
    elm->sloteventNotifyChatInfo(chattest::announcement(m_server.address(), kGroup));
    QTRY_VERIFY_WITH_TIMEOUT(elm->m_eConnectFlag, 20000);
}

void TstChatHostile::cleanupTestCase()
{
    chat()->hide();
    CELoginManager::getInstance()->logout();
    CELoginManager::releaseinstance();
}

// A megabyte without a space used to keep the GUI thread laying out one line
// for many minutes, on every program with the chat open and again at every
// later opening. The row shows its beginning, the viewer all of it.
void TstChatHostile::megabyteWithoutSpaces()
{
    chat()->resize(560, 512);
    chat()->show();
    QVERIFY(QTest::qWaitForWindowExposed(chat()));
    CDisplayWidget *list = chat()->displayWidget();
    const int rows = list->messageCount();
    const QByteArray text(kMegabyte, 'x');
    QVERIFY(m_server.cmd(QByteArray("say ") + kGroup + " usrBob " + text).startsWith("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(list->messageCount(), rows + 1, 60000);
    // The message itself is whole; the row lays out a bounded part of it.
    QCOMPARE(list->messages().last().content.size(), kMegabyte);
    CDisplayItemWidget *row = list->rowAt(rows);
    QVERIFY(row);
    QVERIFY2(row->bubble()->toPlainText().size() <= 2000, qPrintable(QString::number(row->bubble()->toPlainText().size())));
    auto *whole = row->findChild<QPushButton *>("pBt_showWhole");
    QVERIFY(whole);
    QVERIFY(whole->isVisibleTo(row));
    QVERIFY(whole->text().contains(QLocale().toString(kMegabyte)));
    list->listWidget()->scrollToBottom();
    QVERIFY(!vymtest::saveScreenshot(chat(), "chat_hostile_megabyte_row").isEmpty());

    // Copying the bubble's text gives the message's characters (no breaks put in).
    row->bubble()->selectAll();
    row->bubble()->copy();
    const QString copied = QApplication::clipboard()->text();
    QVERIFY(copied.size() > 100);
    QCOMPARE(copied, QString(copied.size(), 'x'));

    whole->click();
    QWidget *viewer = nullptr;
    QTRY_VERIFY((viewer = topLevel("CChatTextViewer")) != nullptr);
    auto *view = viewer->findChild<QPlainTextEdit *>("textView");
    QVERIFY(view);
    // Filled a slice per turn of the event loop, to the last character (its
    // paragraphs and invisible breaks aside).
    const auto shownWhole = [&] {
        return view->toPlainText().remove(QChar(0x200B)).remove(QLatin1Char('\n')) == QString::fromLatin1(text);
    };
    QTRY_VERIFY_WITH_TIMEOUT(shownWhole(), 60000);
    auto *copyAll = viewer->findChild<QPushButton *>("pBt_copyAll");
    QVERIFY(copyAll);
    copyAll->click();
    QCOMPARE(QApplication::clipboard()->text(), QString::fromLatin1(text));
    QVERIFY(!vymtest::saveScreenshot(viewer, "chat_hostile_megabyte_viewer").isEmpty());
    viewer->close();
    QTRY_VERIFY(!topLevel("CChatTextViewer"));

    // Opening the window again reloads the stored message: the same bounded row.
    chat()->hide();
    chat()->show();
    QTRY_VERIFY(list->messageCount() > 0);
    CDisplayItemWidget *again = list->rowAt(list->messageCount() - 1);
    QVERIFY(again && again->bubble()->toPlainText().size() <= 2000);
}

void TstChatHostile::bidiControlsAndEndlessNames()
{
    chat()->show();
    CDisplayWidget *list = chat()->displayWidget();
    const int rows = list->messageCount();
    const QString name = QString::fromUtf8("safe ") + kRlo + QString::fromUtf8("gnp.exe");
    QVERIFY(m_server.cmd(QByteArray("say ") + kGroup + " usrBob " + name.toUtf8()).startsWith("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(list->messageCount(), rows + 1, 20000);
    const QString shown = list->rowAt(rows)->bubble()->toPlainText();
    QVERIFY(!shown.contains(kRlo));
    QVERIFY(shown.contains(QChar(QChar::ReplacementCharacter)));

    // Names come from the server: shown without controls and cut.
    CDisplayWidget own;
    own.resize(540, 400);
    CChatMessageInfo info;
    info.name = "Mallory" + QString(kRlo) + "exe" + QString(kMegabyte, 'n');
    info.time = "2021-03-04T05:06:07Z";
    info.content = "hi";
    info.direction = 2;
    info.groupId = kGroup;
    own.appendMessage(info);
    QLabel *label = own.rowAt(0)->nameLabel();
    QVERIFY(!label->text().contains(kRlo));
    QVERIFY(label->text().size() < 300);
}

void TstChatHostile::bubbleAndBarStayBounded()
{
    CMessageArrowWidget bubble;
    bubble.setMessage("Bob" + QString(kRlo) + QString(kMegabyte, 'b'), QString(kMegabyte, 'x'));
    QVERIFY(bubble.textEdit()->toPlainText().size() < 1000);
    QVERIFY(bubble.senderLabel()->text().size() < 300);
    QVERIFY(!bubble.senderLabel()->text().contains(kRlo));

    CChatHot bar;
    bar.setChatWindow(chat());
    em::engine::EMMessageBody body;
    body.name = "Bob";
    body.content = (QString(kRlo) + "gnp.exe").toStdString();
    body.groupId = kGroup;
    body.time = "2021-03-04T05:06:07Z";
    bar.slot_hotMessageInfo(body);
    QCOMPARE(bar.entries().size(), 1);
    QVERIFY(!bar.entries().first().info.content.contains(kRlo));
}

QTEST_MAIN(TstChatHostile)
#include "tst_chat_hostile.moc"
