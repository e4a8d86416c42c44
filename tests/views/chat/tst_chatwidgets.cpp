// The chat's small widgets on their own: emoji table and picker, the time-line
// rule, message rows and the list's sending states, the target chooser, the two
// option menus, the toolbar bubble and the floating chat bar.

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

#include "helpers/userconfigutils.h"
#include "testsupport.h"
#include "views/chat/bubble/messagearrowwidget.h"
#include "views/chat/chatdlg.h"
#include "views/chat/chatmessageinfo.h"
#include "views/chat/emoji/chatemoji.h"
#include "views/chat/emoji/emojidlg.h"
#include "views/chat/emoji/emojilabel.h"
#include "views/chat/hot/chathot.h"
#include "views/chat/hot/chathotgroup.h"
#include "views/chat/hot/popupbutton.h"
#include "views/chat/list/chatlistarea.h"
#include "views/chat/list/displayitemedit.h"
#include "views/chat/list/displayitemwidget.h"
#include "views/chat/list/displaywidget.h"
#include "views/chat/menus/menusendpermissionswidget.h"
#include "views/chat/menus/menusendsettingwidget.h"
#include "views/chat/target/searchedit.h"
#include "views/chat/target/searchnamedlg.h"

using namespace kx_app::views;

namespace {
// The defaults make a group message from the other side: direction 1 stands for an own message, 2
// for a received one. The receiver's name stays unset, so tests of private messages fill it in
// themselves.
CChatMessageInfo record(int num, const QString &time, const QString &text, quint8 direction = 2,
                        int status = 0, const std::string &group = "grpConf1")
{
    CChatMessageInfo i;
    i.num = num;
    i.time = time;
    i.content = text;
    i.name = QStringLiteral("Bob");
    i.direction = direction;
    i.status = status;
    i.groupId = group;
    return i;
}

// QMap::value() gives an empty string for a number outside the table, so a wrong n would quietly
// drop the emoji from a test's text.
QString emoji(int n)
{
    return chatEmojiTable().value(n);
}
} // namespace

// Widgets are built afresh in their tests and driven through their slots, accessors and sent
// events. Two things outlive a single test: the configuration set up in initTestCase() and the
// CChatDlg instance, so a test that changes the dialog's state has to put it back.
class TstChatWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void emojiTableHasTwentySixSingleCodePoints();
    void peerTextStaysText_data();
    void peerTextStaysText();
    void emojiPickerSizes_data();
    void emojiPickerSizes();
    void emojiPickerLastCellReportsAndCloses();

    void timeLineRule_data();
    void timeLineRule();
    void rowTimeText_data();
    void rowTimeText();
    void rowWidthsAndPrivateLabels();
    void rowSendingStates();
    void listPagingRowAndSendOutcomes();
    void outcomesBeforeTheRow_data();
    void outcomesBeforeTheRow();
    void listWheelAsksAtTwentyFifthNotch();
    void inputHandsBackEmojiCharacters();

    void searchDialogFilterSelectionAndSize();
    void permissionMenu();
    void sendSettingMenu();
    void toolbarBubble();

    void hotBarEntries();
    void hotBarRowTexts_data();
    void hotBarRowTexts();
    void hotBarStripModes_data();
    void hotBarStripModes();
    void hotBarKeys_data();
    void hotBarKeys();
    void hotBarGroupFoldsAndUnfolds();
    void hotBarFieldTakesTheKeyboard_data();
    void hotBarFieldTakesTheKeyboard();
    void screenshots();
};

void TstChatWidgets::initTestCase()
{
    // QtTest runs this once before the first test, so the configuration instance exists before any
    // widget is built. Its path lies under the test root.
    kx_app::helpers::CUserConfigUtils::initInstance(
        QFile::encodeName(vymtest::testRoot() + "/program/TalveskVym").constData());
}

void TstChatWidgets::emojiTableHasTwentySixSingleCodePoints()
{
    const QMap<int, QString> &t = CChatDlg::emojiTable();
    // Map keys are distinct, so 26 of them between 0 and 25 leave no gap. Tests can therefore use
    // any number in that range.
    QCOMPARE(t.size(), 26);
    QCOMPARE(t.firstKey(), 0);
    QCOMPARE(t.lastKey(), 25);
    // toUcs4() joins surrogate pairs, so an emoji of two UTF-16 units counts as one code point
    // here, where size() would say 2.
    for (const QString &e : t)
        QCOMPARE(e.toUcs4().size(), 1);
    QCOMPARE(t.value(0).toUcs4().first(), 0x1F60Au);
    QCOMPARE(t.value(12).toUcs4().first(), 0x270Au);
    QCOMPARE(t.value(25).toUcs4().first(), 0x1F389u);
    // A QPixmap whose file can't be loaded is null and raises no error, so a picture missing from
    // the resources would show up just here, with its path as the message.
    for (int n = 0; n < 26; ++n)
        QVERIFY2(!QPixmap(chatEmojiPicture(n)).isNull(), qPrintable(chatEmojiPicture(n)));
}

void TstChatWidgets::peerTextStaysText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("pictures");
    QTest::newRow("markup") << "<b>x</b>" << "&lt;b&gt;x&lt;/b&gt;" << 0;
    // A peer can type the very path the pictures are stored under. It must stay text: pictures
    // come from emoji characters alone.
    QTest::newRow("path in text") << ":/resources/images/chat/emoji/3.png"
                                  << ":/resources/images/chat/emoji/3.png" << 0;
    QTest::newRow("img tag") << "<img src='/etc/passwd'/>" << "&lt;img src=&#x27;/etc/passwd&#x27;/&gt;" << 0;
    QTest::newRow("two emoji") << "a" + emoji(0) + "b" + emoji(25)
                               << "a<img src=':/resources/images/chat/emoji/0.png'/>b"
                                  "<img src=':/resources/images/chat/emoji/25.png'/>"
                               << 2;
}

void TstChatWidgets::peerTextStaysText()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QFETCH(int, pictures);
    QString expected = html;
    // An apostrophe may stay as it is or be escaped in either of two ways. All forms are turned
    // into the plain character on both sides, so the test doesn't depend on which one the escaping
    // picks.
    expected.replace("&#x27;", "'");
    QString got = chatTextToHtml(text, chatEmojiTable());
    got.replace("&#x27;", "'").replace("&#39;", "'");
    QCOMPARE(got, expected);
    int n = 0;
    QString plain;
    // A piece with a number of 0 or more is a picture, and it still carries its emoji character in
    // text. That is why joining all the pieces gives back the original: "a", emoji 0, "b", emoji
    // 25 count as two pictures and lose nothing.
    for (const ChatTextPiece &p : splitChatText(text, chatEmojiTable())) {
        n += p.emoji >= 0;
        plain += p.text;
    }
    QCOMPARE(n, pictures);
    QCOMPARE(plain, text); // nothing lost
}

void TstChatWidgets::emojiPickerSizes_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("picture");
    // Width is 5 columns of 24 plus 20, height 6 rows of 24 plus 20. At 1.5 the cells grow to 36
    // but the 20 stays: 5 * 36 + 20 = 200 and 6 * 36 + 20 = 236.
    QTest::newRow("1.0") << 1.0 << QSize(140, 164) << 24 << 18;
    QTest::newRow("1.5") << 1.5 << QSize(200, 236) << 36 << 27;
    // A scale of zero or below is treated as 1.0; multiplied in, it would give empty or negative
    // sizes.
    QTest::newRow("0") << 0.0 << QSize(140, 164) << 24 << 18;
    QTest::newRow("-2") << -2.0 << QSize(140, 164) << 24 << 18;
}

void TstChatWidgets::emojiPickerSizes()
{
    QFETCH(double, scale);
    QFETCH(QSize, size);
    QFETCH(int, cell);
    QFETCH(int, picture);
    auto *dlg = new CEmojidlg(scale);
    QCOMPARE(dlg->size(), size);
    QCOMPARE(dlg->table()->rowCount(), 6);
    QCOMPARE(dlg->table()->columnCount(), 5);
    QCOMPARE(dlg->table()->rowHeight(0), cell);
    auto *label = qobject_cast<CEmojiLabel *>(dlg->table()->cellWidget(0, 0));
    QVERIFY(label);
    QCOMPARE(label->size(), QSize(picture, picture));
    // 26 emoji fill five rows of five and leave one over, so the last row has a widget in its
    // first cell and none beside it.
    QVERIFY(dlg->table()->cellWidget(5, 0));
    QVERIFY(!dlg->table()->cellWidget(5, 1));
    delete dlg;
}

void TstChatWidgets::emojiPickerLastCellReportsAndCloses()
{
    // The picker deletes itself after a choice. The QPointer turns null when that happens, where a
    // plain pointer would dangle.
    QPointer<CEmojidlg> dlg = new CEmojidlg(1.0);
    dlg->show();
    QSignalSpy spy(dlg.data(), &CEmojidlg::signal_selectEmoji);
    // Row 5, column 0 is cell 5 * 5 + 0 = 25, the last emoji, so the number reported also proves
    // the row-by-row order.
    auto *label = qobject_cast<CEmojiLabel *>(dlg->table()->cellWidget(5, 0));
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toInt(), 25);
    // The deletion may wait for the event loop, so the check is repeated while events run.
    QTRY_VERIFY(dlg.isNull());
}

void TstChatWidgets::timeLineRule_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("shown");
    // The line appears from 300 seconds on, that value included: 4 min 59 s is 299 and shows none,
    // 5 min shows one.
    QTest::newRow("299 s") << "2021-03-04T05:00:00Z" << "2021-03-04T05:04:59Z" << false;
    QTest::newRow("300 s") << "2021-03-04T05:00:00Z" << "2021-03-04T05:05:00Z" << true;
    // Milliseconds count on either side. From 05:00:00.900 to 05:05:00 is 299.1 s, still short of
    // the limit, though the whole seconds alone would give 300.
    QTest::newRow("ms and plain") << "2021-03-04T05:00:00.900Z" << "2021-03-04T05:05:00Z" << false;
    QTest::newRow("plain and ms") << "2021-03-04T05:00:00Z" << "2021-03-04T05:05:00.100Z" << true;
    // A time that can't be read must not produce a line, nor stop the row from being handled.
    QTest::newRow("unreadable") << "yesterday" << "2021-03-04T05:05:00Z" << false;
}

void TstChatWidgets::timeLineRule()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, shown);
    QCOMPARE(chatTimeLineShown(false, chatSecondsBetween(a, b)), shown);
    // With the first argument true the line is shown whatever the gap, even 0 seconds.
    QVERIFY(chatTimeLineShown(true, 0));
}

void TstChatWidgets::rowTimeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ms") << "2021-03-04T05:06:07.890Z" << true;
    QTest::newRow("plain") << "2021-03-04T05:06:07Z" << true;
    // A time of day without a date is not accepted; the row then has an invalid time and an empty
    // text instead of a made-up one.
    QTest::newRow("neither") << "05:06:07" << false;
}

void TstChatWidgets::rowTimeText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    CDisplayItemWidget row;
    row.setTime(text);
    if (!valid) {
        QVERIFY(!row.time().isValid());
        QVERIFY(row.timeText().isEmpty());
        return;
    }
    // The row shows local time, so the expected text is converted on the machine running the test
    // and holds in any time zone. The milliseconds of the first row are dropped.
    const QDateTime utc(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
    QCOMPARE(row.timeText(), utc.toLocalTime().toString("hh:mm:ss"));
}

void TstChatWidgets::rowWidthsAndPrivateLabels()
{
    // Rows are created with host as their parent and are deleted with it at the end of the test.
    QWidget host;
    // The row gets its data first, then initUi(), then its width and adjustSize(1.0), so the
    // measures below are those of a row 400 pixels wide at scale 1.0.
    auto build = [&](quint8 dir, const QString &group, const QString &text) {
        auto *row = new CDisplayItemWidget(&host);
        row->setName("Bob <i>");
        row->setTime("2021-03-04T05:06:07Z");
        row->setContent(text);
        row->setDirection(dir);
        row->setConversationId(group);
        row->setReceiverName("Ann");
        row->initUi();
        row->setTimeVisible(true);
        row->setFixedWidth(400);
        row->adjustSize(1.0);
        return row;
    };
    CDisplayItemWidget *shortRow = build(2, "grpConf1", "hi");
    // Measured with the bubble's own font, so the check doesn't depend on the fonts installed. The
    // bubble adds 30 pixels to the text.
    const int w = QFontMetrics(shortRow->bubble()->font()).horizontalAdvance("hi");
    QCOMPARE(shortRow->bubble()->width(), 30 + w);
    QVERIFY(!shortRow->privateLabel()->isVisibleTo(shortRow));
    QCOMPARE(shortRow->nameLabel()->text(), QString("Bob <i>"));
    QCOMPARE(shortRow->nameLabel()->textFormat(), Qt::PlainText);

    CDisplayItemWidget *longRow = build(2, "grpConf1", QString(300, 'w'));
    // A text of any greater length stops at 300 pixels in this row of 400; from there the bubble
    // grows in height.
    QCOMPARE(longRow->bubble()->width(), 300);
    QVERIFY(longRow->bubble()->height() > 40); // wraps inside the word

    CDisplayItemWidget *withEmoji = build(2, "grpConf1", "hi" + emoji(3));
    // The emoji is measured by its character's advance although a picture is drawn in its place; 6
    // pixels come on top of the usual 30.
    const int we = QFontMetrics(withEmoji->bubble()->font()).horizontalAdvance("hi" + emoji(3));
    QCOMPARE(withEmoji->calcRealwidth(withEmoji->bubble()), 6 + 30 + we);
    QVERIFY(withEmoji->bubble()->toHtml().contains("chat/emoji/3.png"));

    // A conversation named after a user is private, one named "grpConf1" is the group. Received
    // private rows show privateLabel(), own ones sendToLabel().
    CDisplayItemWidget *privOther = build(2, "usrBob", "x");
    QVERIFY(privOther->privateLabel()->isVisibleTo(privOther));
    QCOMPARE(privOther->nameLabel()->text(), QString("Bob <i>"));

    // In an own private row the name shown is the receiver's, Ann, not the sender's, since the row
    // says whom the text was sent to.
    CDisplayItemWidget *privOwn = build(1, "usrBob", "x");
    QVERIFY(privOwn->sendToLabel()->isVisibleTo(privOwn));
    QCOMPARE(privOwn->nameLabel()->text(), QString("Ann"));

    CDisplayItemWidget *markup = build(2, "grpConf1", "<b>x</b>");
    // The tags must survive as typed characters. The checks for bold cover both weights Qt may
    // write into its HTML, depending on its version.
    QCOMPARE(markup->bubble()->toPlainText(), QString("<b>x</b>"));
    QVERIFY(!markup->bubble()->toHtml().contains("font-weight:600"));
    QVERIFY(!markup->bubble()->toHtml().contains("font-weight:700"));

    // Copy only in a bubble's menu.
    QCOMPARE(markup->bubble()->contextMenu()->actions().size(), 1);
}

void TstChatWidgets::rowSendingStates()
{
    QWidget host;
    auto build = [&](quint8 dir) {
        auto *row = new CDisplayItemWidget(&host);
        row->setContent("x");
        row->setDirection(dir);
        row->setConversationId("grpConf1");
        row->initUi();
        return row;
    };
    // An own row goes from sending to timed out, sent or failed. A timeout and a failure both
    // bring up the resend button, but only a failure ends isSending().
    CDisplayItemWidget *own = build(1);
    own->showSending();
    QVERIFY(own->isSending());
    QVERIFY(own->sendingLabel()->isVisibleTo(own));
    QVERIFY(!own->resendButton()->isVisibleTo(own));
    QCOMPARE(own->sendTimer()->interval(), 10000);
    // No acknowledgement in time: the resend button comes.
    own->sendTimer()->setInterval(20);
    // Changing the interval of a running QTimer starts it again, so the timeout comes after 20 ms
    // and not after ten seconds.
    QTRY_VERIFY(own->resendButton()->isVisibleTo(own));
    QVERIFY(!own->sendingLabel()->isVisibleTo(own));
    // Running out of time is no verdict: the row still counts as sending, so an acknowledgement
    // that comes late can settle it.
    QVERIFY(own->isSending());
    QTest::mouseClick(own->resendButton(), Qt::LeftButton);
    QVERIFY(own->sendingLabel()->isVisibleTo(own));
    // The click begins a new wait with the full ten seconds, replacing the 20 ms set above.
    QCOMPARE(own->sendTimer()->interval(), 10000);
    // Success has to stop the timer as well; left running, it would bring the resend button back
    // on a message already delivered.
    own->showSendSucceeded();
    QVERIFY(!own->sendingLabel()->isVisibleTo(own));
    QVERIFY(!own->resendButton()->isVisibleTo(own));
    QVERIFY(!own->sendTimer()->isActive());

    own->showSending();
    own->showSendFailed();
    QVERIFY(own->resendButton()->isVisibleTo(own));
    QVERIFY(!own->isSending());
    QVERIFY(own->isFailed());
    // The resend button of a failed message asks for it to be sent again to
    // its conversation, as the same message: the row shows it sending again.
    QSignalSpy resend(own, &CDisplayItemWidget::resendRequested);
    QTest::mouseClick(own->resendButton(), Qt::LeftButton);
    QVERIFY(own->sendingLabel()->isVisibleTo(own));
    QVERIFY(own->isSending());
    QVERIFY(!own->isFailed());
    // The signal carries the conversation first and the text second, which is what a receiver
    // needs to send the message again.
    QCOMPARE(resend.count(), 1);
    QCOMPARE(resend.first().at(0).toString(), QString("grpConf1"));
    QCOMPARE(resend.first().at(1).toString(), QString("x"));
    QVERIFY(!own->resendButton()->isVisibleTo(own));
    // While it is being sent, nothing goes out twice.
    QTest::mouseClick(own->resendButton(), Qt::LeftButton);
    QCOMPARE(resend.count(), 1);
    // Failed again: it may be sent again (it stays one message).
    own->showSendFailed();
    QVERIFY(own->resendButton()->isVisibleTo(own));
    QTest::mouseClick(own->resendButton(), Qt::LeftButton);
    // The spy has counted since the first failure, so 2 means one request per failure and none
    // from the click in between.
    QCOMPARE(resend.count(), 2);

    // Received rows ignore showSending(), and their sending label is a null pointer, not a hidden
    // label. Code that handles rows of both kinds must check it before use.
    CDisplayItemWidget *other = build(2);
    other->showSending();
    QVERIFY(!other->isSending());
    QVERIFY(!other->sendingLabel());
}

void TstChatWidgets::outcomesBeforeTheRow_data()
{
    // The outcomes are replayed in order and the last one decides: false then true ends as sent,
    // true then false as failed.
    QTest::addColumn<QList<bool>>("outcomes"); // reported before the row is shown
    QTest::addColumn<int>("status");           // the row's stored status when it is read
    QTest::addColumn<bool>("failed");          // the row shows failed, with its resend button
    QTest::newRow("acknowledged") << QList<bool>{true} << 2 << false;
    QTest::newRow("failed") << QList<bool>{false} << 3 << true;
    QTest::newRow("failed, then settled") << QList<bool>{false, true} << 0 << false;
    QTest::newRow("sent, then failed") << QList<bool>{true, false} << 3 << true;
}

// The outcome of a send can come before its row is shown (the list was
// being read again): the row shows the last outcome told, a failure too.
void TstChatWidgets::outcomesBeforeTheRow()
{
    QFETCH(QList<bool>, outcomes);
    QFETCH(int, status);
    QFETCH(bool, failed);
    CDisplayWidget list;
    list.resize(400, 300);
    list.show();
    // No row has number 7 yet, so the list has to keep what it is told until appendMessage()
    // brings the row.
    for (bool success : outcomes)
        list.slot_sendMessageStatus(7, success);
    list.appendMessage(record(7, "2021-03-04T05:00:00Z", "a", 1, status));
    CDisplayItemWidget *row = list.rowAt(0);
    QVERIFY(!row->isSending());
    QCOMPARE(row->isFailed(), failed);
    QCOMPARE(row->resendButton()->isVisibleTo(row), failed);
    // A success told later still turns it sent.
    list.slot_sendMessageStatus(7, true);
    QVERIFY(!row->isFailed());
    QVERIFY(!row->resendButton()->isVisibleTo(row));
    // A failure stays in the list's pending entries until a success for the same number removes
    // it, so after the success above nothing may be left.
    if (failed)
        QCOMPARE(list.pendingCount(), 0);
}

void TstChatWidgets::listPagingRowAndSendOutcomes()
{
    CDisplayWidget list;
    list.resize(400, 300);
    list.show();
    // The acknowledgement of 5 arrives before its row.
    list.slot_sendMessageStatus(5, true);
    // The outcome waits under its number; appending the row with that number uses it up, and the
    // count goes back to 0.
    QCOMPARE(list.pendingCount(), 1);
    list.appendMessage(record(5, "2021-03-04T05:00:00Z", "a", 1, 2));
    QCOMPARE(list.pendingCount(), 0);
    QVERIFY(!list.rowAt(0)->isSending());

    list.appendMessage(record(6, "2021-03-04T05:01:00Z", "b", 1, 2));
    // Message 6 has the same stored status as message 5, but no outcome has been told for it, so
    // it starts out sending.
    QVERIFY(list.rowAt(1)->isSending());
    // The first row has a time line in any case; the second is 60 seconds later, under the 300 the
    // rule asks for.
    QVERIFY(list.rowAt(0)->timeLine()->isVisibleTo(list.rowAt(0)));
    QVERIFY(!list.rowAt(1)->timeLine()->isVisibleTo(list.rowAt(1)));
    list.slot_sendMessageStatus(6, false);
    QVERIFY(list.rowAt(1)->resendButton()->isVisibleTo(list.rowAt(1)));
    // The failure is shown and kept as well: message 6 could still be settled by a later success,
    // which the next lines do.
    QCOMPARE(list.pendingCount(), 1);
    list.slot_sendMessageStatus(6, true);
    QVERIFY(!list.rowAt(1)->resendButton()->isVisibleTo(list.rowAt(1)));
    QCOMPARE(list.pendingCount(), 0);
    list.slot_sendMessageStatus(0, true); // no number: nothing kept
    QCOMPARE(list.pendingCount(), 0);

    list.addSeeMoreItem();
    list.addSeeMoreItem();
    // Two messages and one paging row: asking for the paging row a second time adds nothing.
    QCOMPARE(list.listWidget()->count(), 3);
    QCOMPARE(list.listWidget()->itemText(0), QString("See more messages"));
    // The older message goes before the others in messages(), and messageCount() leaves out the
    // paging row: 3 messages, but 4 entries in the list widget until that row is removed.
    list.insertMessageAtTop(record(4, "2021-03-04T04:50:00Z", "c"));
    QCOMPARE(list.messages().first().num, 4);
    QCOMPARE(list.messageCount(), 3);
    list.removeSeeMoreItem();
    QCOMPARE(list.listWidget()->count(), 3);
    list.clearMessages();
    QCOMPARE(list.listWidget()->count(), 0);
    // Clearing must also reset the note that the paging row is there; otherwise the next
    // addSeeMoreItem() would take it for shown and add nothing.
    QVERIFY(!list.isSeeMoreShown());
    list.addSeeMoreItem();
    QCOMPARE(list.listWidget()->count(), 1);

    // A scale of 0 ends up as 1.0, so later sizes are never multiplied by zero.
    list.updateScale(0);
    QCOMPARE(list.scale(), 1.0);
    list.updateScale(1.5);
    QCOMPARE(list.scale(), 1.5);
}

void TstChatWidgets::listWheelAsksAtTwentyFifthNotch()
{
    CDisplayWidget list;
    list.resize(300, 200);
    list.show();
    QSignalSpy more(&list, &CDisplayWidget::signal_messageShowMore);
    // An angle delta of 120 is one notch of an ordinary wheel, turned upwards. The list has no
    // rows, so there is nothing to scroll and the notches can be counted.
    auto notch = [&] {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list.listWidget(), &e);
    };
    for (int i = 0; i < 24; ++i)
        notch();
    QCOMPARE(more.count(), 0);
    notch();
    QCOMPARE(more.count(), 1);
    // A change of the scroll position starts the count anew, so the second request again takes 25
    // notches.
    list.slot_valueChanged(3);
    QCOMPARE(list.wheelCount(), 0);
    for (int i = 0; i < 25; ++i)
        notch();
    QCOMPARE(more.count(), 2);
}

void TstChatWidgets::inputHandsBackEmojiCharacters()
{
    CDisplayItemEdit edit;
    edit.updateScale(1.0);
    edit.insertPlainText("hi ");
    edit.insertEmoji(0);
    edit.insertPlainText("\nthere");
    edit.insertEmoji(25);
    // The field holds pictures, but the message to send must hold characters: getMessageText()
    // puts each emoji back in its place and keeps the line break.
    QCOMPARE(edit.getMessageText(), "hi " + emoji(0) + "\nthere" + emoji(25));
    edit.clear();
    edit.insertEmoji(14);
    // In plain text a picture is at most one placeholder character, so toPlainText() can't be used
    // to get the message.
    QVERIFY(edit.toPlainText().trimmed().size() <= 1);
    QVERIFY(edit.toHtml().contains("img"));
    QCOMPARE(edit.getMessageText(), emoji(14));
    // Text typed after a picture stays text.
    edit.insertPlainText("abc");
    QCOMPARE(edit.getMessageText(), emoji(14) + "abc");
    edit.clear();
    edit.insertPlainText("   ");
    // Blanks come back untouched; whoever sends the text decides what to do with a message of
    // nothing but spaces.
    QCOMPARE(edit.getMessageText(), QString("   "));
    QCOMPARE(edit.contextMenu()->actions().size(), 3);
}

void TstChatWidgets::searchDialogFilterSelectionAndSize()
{
    auto *dlg = new CSearchNameDlg(1.0);
    dlg->addMember("grp", "Bob", "usrBob", "11", 1);
    dlg->addMember("grp", "Robert", "usrRob", "12", 1);
    dlg->addMember("grp", "Ann", "usrAnn", "13", 1);
    dlg->adjustToList();
    QCOMPARE(dlg->size(), QSize(170, 176));
    // The filter ignores case and matches inside a name: "OB" finds Bob and Robert, not Ann.
    dlg->searchEdit()->setText("OB");
    QCOMPARE(dlg->filterModel()->rowCount(), 2);
    dlg->searchEdit()->setText("*");
    QCOMPARE(dlg->filterModel()->rowCount(), 0); // a literal star, not a pattern
    dlg->searchEdit()->resetSearch();
    QCOMPARE(dlg->filterModel()->rowCount(), 3);
    QCOMPARE(dlg->searchEdit()->placeholderText(), QString("Search"));

    QSignalSpy chosen(dlg, &CSearchNameDlg::signal_selectConversation);
    // Setting the selection from code ticks Robert and clears the box for all, without a signal,
    // since the caller already knows the target.
    dlg->setSelection(1, "usrRob");
    QVERIFY(!dlg->allBox()->isChecked());
    QCOMPARE(dlg->sourceModel()->item(1)->checkState(), Qt::Checked);
    QCOMPARE(chosen.count(), 0);
    // Pressing the member who is already the target is no change, so nothing is reported.
    dlg->on_listView_pressed(dlg->filterModel()->index(1, 0)); // the current target
    QCOMPARE(chosen.count(), 0);
    // An id that is not in the list falls back to everyone, and this time it is reported, with two
    // empty strings, because the target differs from what the caller asked for.
    dlg->setSelection(1, "usrGhost"); // left the meeting
    QCOMPARE(chosen.count(), 1);
    // takeFirst() also empties the spy, so the counts that follow start from zero.
    QCOMPARE(chosen.takeFirst(), QVariantList({QString(), QString()}));

    dlg->setSelection(0, QString());
    dlg->show();
    // A check box would normally be switched off by this click. With everyone already chosen it
    // has to stay ticked, or there would be no target at all.
    QTest::mouseClick(dlg->allBox(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QVERIFY(dlg->allBox()->isChecked());
    QCOMPARE(chosen.count(), 0);
    QPointer<CSearchNameDlg> guard(dlg);
    // The filter was reset, so index 2 is Ann, the third member added. A real change is reported
    // with the user's id as second argument, and the dialog then deletes itself.
    dlg->on_listView_pressed(dlg->filterModel()->index(2, 0));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().at(1).toString(), QString("usrAnn"));
    QTRY_VERIFY(guard.isNull());

    auto *many = new CSearchNameDlg(1.0);
    for (int i = 0; i < 10; ++i)
        many->addMember("grp", "M" + std::to_string(i), "usr" + std::to_string(i), "", 1);
    many->adjustToList();
    // The height follows the number of members up to a cap: three gave 176, ten stop at 220.
    // Nothing was chosen here, so the dialog has to be deleted by hand.
    QCOMPARE(many->height(), 220);
    delete many;
}

void TstChatWidgets::permissionMenu()
{
    auto *menu = new CMenuSendPermissionsWidget(2, 1.0);
    menu->show();
    QVERIFY(menu->onlyPublic()->isChecked());
    QVERIFY(!menu->allAllowed()->isChecked());
    QVERIFY(!menu->allDisabled()->isChecked());
    QSignalSpy none(menu, &CMenuSendPermissionsWidget::signal_clicked_alldisabled);
    QSignalSpy pub(menu, &CMenuSendPermissionsWidget::signal_clicked_onlypublic);
    // Choosing the current option again must not clear it: it stays checked, no signal goes out
    // and the menu stays open.
    menu->onlyPublic()->click();
    QVERIFY(menu->onlyPublic()->isChecked());
    QCOMPARE(pub.count(), 0);
    QVERIFY(menu->isVisible());
    // A real change is reported and hides the menu but doesn't delete it, so the test still owns
    // it.
    menu->allDisabled()->click();
    QCOMPARE(none.count(), 1);
    QVERIFY(!menu->isVisible());
    delete menu;
    // A value that matches none of the three options leaves all of them unchecked.
    CMenuSendPermissionsWidget odd(7, 1.0);
    QVERIFY(!odd.allAllowed()->isChecked() && !odd.onlyPublic()->isChecked() && !odd.allDisabled()->isChecked());
}

void TstChatWidgets::sendSettingMenu()
{
    auto *menu = new CMenuSendSettingWidget(0, 1.0);
    menu->show();
    QVERIFY(menu->enterBox()->isChecked());
    // The current choice is ticked and disabled, so a click can't clear it and leave no key for
    // sending.
    QVERIFY(!menu->enterBox()->isEnabled());
    QVERIFY(menu->altEnterBox()->isEnabled());
    QSignalSpy alt(menu, &CMenuSendSettingWidget::signal_clicked_altenter);
    menu->altEnterBox()->click();
    QCOMPARE(alt.count(), 1);
    QVERIFY(!menu->isVisible());
    delete menu;
}

void TstChatWidgets::toolbarBubble()
{
    CMessageArrowWidget bubble;
    bubble.updateQss(1.0);
    bubble.setMessage("<b>Bob</b>", "<b>x</b> " + emoji(6));
    // The sender's name is followed by a colon and a space in the same label, and shown as plain
    // text so that tags in a name stay visible.
    QCOMPARE(bubble.senderLabel()->text(), QString("<b>Bob</b>: "));
    QCOMPARE(bubble.senderLabel()->textFormat(), Qt::PlainText);
    QVERIFY(bubble.textEdit()->toPlainText().startsWith("<b>x</b>"));
    QVERIFY(bubble.textEdit()->toHtml().contains("chat/emoji/6.png"));
    // A short message shows whole, the first one too (before the bubble ever showed).
    for (double scale : {1.0, 1.5}) {
        CMessageArrowWidget first;
        first.updateQss(scale);
        first.setMessage("Bob", "The slides are up");
        first.ensurePolished(); // the fonts it shows the text in
        const QLabel *name = first.senderLabel();
        // The limit set by setMessage() must leave room for the name in the font finally used; on
        // failure the message gives the limit and the scale.
        QVERIFY2(name->maximumWidth() >= QFontMetrics(name->font()).horizontalAdvance(name->text()),
                 qPrintable(QString("%1 at %2").arg(name->maximumWidth()).arg(scale)));
        QVERIFY2(first.textEdit()->maximumWidth()
                     >= QFontMetrics(first.textEdit()->font()).horizontalAdvance("The slides are up"),
                 qPrintable(QString("%1 at %2").arg(first.textEdit()->maximumWidth()).arg(scale)));
    }
    bubble.setMessage(QString(80, 'N'), QString(200, 't'));
    QVERIFY(bubble.senderLabel()->maximumWidth() <= 200);
    // A long name may take up to 200 pixels, but name and text together stay within 256, so a long
    // name leaves the text less room.
    QVERIFY(bubble.senderLabel()->maximumWidth() + bubble.textEdit()->maximumWidth() <= 256);
}

void TstChatWidgets::hotBarEntries()
{
    CChatHot bar;
    for (int i = 1; i <= 6; ++i)
        bar.addHotMessage(record(i, "", QString("m%1").arg(i)));
    QCOMPARE(bar.entries().size(), 5);
    // The bar holds five messages. Adding the sixth drops the oldest, so the first one left is
    // number 2.
    QCOMPARE(bar.entries().first().info.num, 2);
    QVERIFY(bar.timerRunning());

    CChatHot cut;
    cut.addHotMessage(record(1, "", QString(18, 'a')));
    cut.addHotMessage(record(2, "", QString(17, 'b')));
    // The dots start at 18 characters: 18 letters keep their text and get dots, 17 stay as they
    // are.
    QCOMPARE(cut.entries().at(0).info.content, QString(18, 'a') + "...");
    QCOMPARE(cut.entries().at(1).info.content, QString(17, 'b'));
    // Five ticks are enough to remove both messages. The timer stops once the bar is empty, and
    // the next message has to start it again.
    for (int t = 0; t < 5; ++t)
        cut.slot_timeout();
    QCOMPARE(cut.entries().size(), 0);
    QVERIFY(!cut.timerRunning());
    cut.addHotMessage(record(3, "", "again"));
    QVERIFY(cut.timerRunning());

    // Two emoji make the row 60 wider than their plain text alone.
    QFont f;
    // A size in pixels keeps the metrics independent of the screen's resolution.
    f.setPixelSize(14);
    const QFontMetrics fm(f);
    const int plain = CChatHot::rowWidth(record(1, "", "ab"), fm, 1.0);
    const int two = CChatHot::rowWidth(record(1, "", "a" + emoji(1) + "b" + emoji(2)), fm, 1.0);
    // Both texts have the letters "ab", so the difference is the two emoji alone, 30 pixels each
    // at scale 1.0.
    QCOMPARE(two - plain, 60);
}

void TstChatWidgets::hotBarRowTexts_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("own private") << 1 << "usrBob" << "You" << "Ann" << " (Private) ";
    QTest::newRow("other private") << 2 << "usrAnn" << "" << "Bob" << " (Private) ";
    QTest::newRow("group") << 2 << "grpConf1" << "" << "Bob" << "";
    // "You" is used in private messages alone; an own message to the group shows the sender's name
    // like anyone else's.
    QTest::newRow("own group") << 1 << "grpConf1" << "" << "Bob" << "";
}

void TstChatWidgets::hotBarRowTexts()
{
    QFETCH(int, direction);
    QFETCH(QString, group);
    QFETCH(QString, prefix);
    QFETCH(QString, name);
    QFETCH(QString, suffix);
    CChatMessageInfo i = record(1, "", "x", quint8(direction), 0, group.toStdString());
    i.receiveName = "Ann";
    QString p, n, s;
    CChatHot::rowTexts(i, p, n, s);
    QCOMPARE(p, prefix);
    QCOMPARE(n, name);
    QCOMPARE(s, suffix);
}

void TstChatWidgets::hotBarStripModes_data()
{
    QTest::addColumn<bool>("input");
    QTest::addColumn<int>("permission");
    // One digit per part, 1 for shown, in the same order as the array of names in
    // hotBarStripModes(); a change to one needs the same change in the other.
    QTest::addColumn<QString>("shown"); // emoji message search input des
    QTest::newRow("compact 0") << false << 0 << "00000";
    QTest::newRow("compact 1") << false << 1 << "11000";
    QTest::newRow("input 0") << true << 0 << "00001";
    QTest::newRow("input 2") << true << 2 << "10011";
    QTest::newRow("input 1") << true << 1 << "10110";
    // A value other than 0, 1 or 2 gives the same strip as 1, with the search field and the input
    // line.
    QTest::newRow("input 7") << true << 7 << "10110";
}

void TstChatWidgets::hotBarStripModes()
{
    QFETCH(bool, input);
    QFETCH(int, permission);
    QFETCH(QString, shown);
    CChatHot bar;
    kx::engine::KXConfChatOptions o;
    // The permission is set first and the input strip opened afterwards, so each row checks the
    // strip as it opens under that permission.
    o.range = permission;
    bar.slot_ConfChatOptions(o);
    if (input)
        bar.slot_buttonmessage();
    const char *names[] = {"m_emoji", "m_message", "m_searchwidget", "m_input", "m_des"};
    // The bar itself is never shown, which makes isVisible() false for all its parts. isHidden()
    // tells what was asked of the part itself.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(!bar.part(names[i])->isHidden(), shown.at(i) == '1');
    QVERIFY(!bar.part("m_back")->isHidden());
    if (input && permission == 0)
        QCOMPARE(static_cast<QLabel *>(bar.part("m_des"))->text(), QString("No Chat"));
}

void TstChatWidgets::hotBarKeys_data()
{
    QTest::addColumn<bool>("ctrlMode");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("sent"); // the line is handed over and cleared
    QTest::addColumn<bool>("swallowed");
    QTest::newRow("enter mode, Return") << false << int(Qt::NoModifier) << true << true;
    QTest::newRow("enter mode, Ctrl+Return") << false << int(Qt::ControlModifier) << false << true;
    QTest::newRow("enter mode, Shift+Return") << false << int(Qt::ShiftModifier) << false << false;
    QTest::newRow("ctrl mode, Return") << true << int(Qt::NoModifier) << false << true;
    QTest::newRow("ctrl mode, Ctrl+Return") << true << int(Qt::ControlModifier) << true << true;
}

void TstChatWidgets::hotBarKeys()
{
    QFETCH(bool, ctrlMode);
    QFETCH(int, modifiers);
    QFETCH(bool, sent);
    QFETCH(bool, swallowed);
    CChatHot bar;
    bar.slot_select_atlenterkey(ctrlMode);
    auto *input = static_cast<QLineEdit *>(bar.part("m_input"));
    input->setText("hi there");
    // The event goes straight to the line, so the outcome doesn't depend on which window has the
    // keyboard.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    press.ignore();
    QCoreApplication::sendEvent(input, &press);
    // Not joined: the chat refuses the text, but the line is handed over and cleared.
    QCOMPARE(input->text().isEmpty(), sent);
    if (swallowed)
        QVERIFY(!sent || input->text().isEmpty());
    QCOMPARE(static_cast<QLineEdit *>(bar.part("m_input"))->maxLength(), 18);
}

void TstChatWidgets::hotBarGroupFoldsAndUnfolds()
{
    // Declared before the group, which is built with its address, so it is still there when the
    // group is destroyed.
    QWidget video;
    video.resize(800, 600);
    video.show();
    // The dialog is the one shared by the whole program, and folding is mirrored in its
    // isChatHotShown(). The test ends folded, which leaves that state as the later tests expect
    // it.
    CChatHotGroup group(&video, CChatDlg::getInstance());
    group.updateScale(1.0);
    group.updatePosition(&video);
    group.show();
    QVERIFY(!group.isExpanded());
    QVERIFY(group.popUpButton()->isVisible());
    group.slot_PopUp_clicked();
    QVERIFY(group.isExpanded());
    QVERIFY(group.bar()->isVisible());
    QVERIFY(CChatDlg::getInstance()->isChatHotShown());
    // Going back takes two steps from here: the first call closes the input strip and leaves the
    // bar unfolded, the second folds it into the button.
    group.bar()->slot_buttonmessage();
    group.bar()->slot_buttonback(); // input strip back to compact
    QVERIFY(group.isExpanded());
    group.bar()->slot_buttonback(); // folds
    QVERIFY(!group.isExpanded());
    QVERIFY(!CChatDlg::getInstance()->isChatHotShown());
    QVERIFY(group.popUpButton()->isVisible());
    // Empty strings mean no single target, and the field then reads "All".
    group.slot_changdeConversation(QString(), QString());
    QCOMPARE(static_cast<QLineEdit *>(group.bar()->part("m_edit"))->text(), QString("All"));
}

void TstChatWidgets::hotBarFieldTakesTheKeyboard_data()
{
    QTest::addColumn<int>("permission");
    QTest::addColumn<bool>("field");
    QTest::newRow("publicly and privately") << 1 << true;
    QTest::newRow("publicly only") << 2 << true;
    QTest::newRow("no chat") << 0 << false;
}

// Opening the input strip with a click on the chat button puts the keyboard in
// the field: typed keys land there without another click.
void TstChatWidgets::hotBarFieldTakesTheKeyboard()
{
    QFETCH(int, permission);
    QFETCH(bool, field);
    // Another window holds the keyboard first; otherwise the field could have the focus from the
    // start and the test would prove nothing.
    QWidget other;
    auto *otherEdit = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other, 30000));
    otherEdit->setFocus();
    CChatHot bar;
    kx::engine::KXConfChatOptions o;
    o.range = permission;
    bar.slot_ConfChatOptions(o);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar, 30000));
    // Showing alone takes nothing: a message arriving must not steal the keyboard.
    QVERIFY(other.isActiveWindow());
    auto *input = static_cast<QLineEdit *>(bar.part("m_input"));
    auto *message = static_cast<QPushButton *>(bar.part("m_message"));
    // Without permission to chat the button is hidden, so a user can't get this far; the slot is
    // then called directly to check that it takes no focus either.
    QVERIFY(message->isVisible() == (permission != 0));
    bar.slot_buttonmessage(); // what the chat button's click runs
    if (field) {
        // Activation goes through the window system and comes later than the call, hence the wait
        // of up to 30 seconds before the focus is checked.
        QTRY_VERIFY_WITH_TIMEOUT(bar.isActiveWindow(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(input), 30000);
        // The keys go to whichever widget has the focus, as a user's would, and the last check
        // makes sure none landed in the other window.
        QTest::keyClicks(QApplication::focusWidget(), "hello");
        QCOMPARE(input->text(), QString("hello"));
        QVERIFY(otherEdit->text().isEmpty());
    } else {
        QVERIFY(!input->isVisible());
        QVERIFY(!input->hasFocus());
    }
}

void TstChatWidgets::screenshots()
{
    // The floating bar over a video-coloured backdrop, unfolded with the input
    // strip, at both scales; the toolbar bubble beside it.
    for (double scale : {1.0, 1.5}) {
        // The underscore keeps a second dot out of the file name.
        const QString suffix = scale == 1.0 ? "1x" : "1_5x";
        CChatHot bar;
        bar.show();
        kx::engine::KXConfChatOptions o;
        o.range = 1;
        bar.slot_ConfChatOptions(o);
        bar.slot_buttonmessage();
        bar.setConversationName("Bob", "usrBob");
        bar.updatePosition(&bar, scale);
        bar.onScreenChanged();
        // Three kinds of row in one picture: markup from the group, a private message received
        // with two emoji, and an own private message, which needs the receiver's name.
        CChatMessageInfo a = record(1, "", "<b>x</b> shows as typed");
        CChatMessageInfo b = record(2, "", "Good morning " + emoji(0) + emoji(14), 2, 0, "usrAnn");
        CChatMessageInfo c = record(3, "", "See you at ten", 1, 0, "usrBob");
        c.receiveName = "Bob";
        bar.addHotMessage(a);
        bar.addHotMessage(b);
        bar.addHotMessage(c);
        QPixmap pm(bar.size());
        pm.fill(QColor("#2f3b46"));
        // With DrawChildren alone the widget's own background is not painted, so the fill colour
        // set before stays visible behind the rows.
        bar.render(&pm, QPoint(), QRegion(), QWidget::DrawChildren);
        // The test checks that the picture could be written, not what it looks like; that is left
        // to whoever opens it.
        QVERIFY(pm.save(vymtest::screenshotDir() + "/chat-floating-bar-" + suffix + ".png"));

        CMessageArrowWidget bubble;
        bubble.updateQss(scale);
        bubble.setMessage("Bob", "<b>x</b> " + emoji(6));
        // Shown before its size is read, so that the picture is made for the size the bubble
        // really takes.
        bubble.show();
        QPixmap bp(bubble.size());
        bp.fill(QColor("#2f3b46"));
        bubble.render(&bp, QPoint(), QRegion(), QWidget::DrawChildren);
        QVERIFY(bp.save(vymtest::screenshotDir() + "/chat-toolbar-bubble-" + suffix + ".png"));
    }
}

QTEST_MAIN(TstChatWidgets)
#include "tst_chatwidgets.moc"
