// The chat's message list at scale: row widgets only for the rows on screen
// (and a few kept), what is on screen stays put while older pages come in at
// the top, send states outlive the widgets that show them, and random walks
// of appends, pages, outcomes, scrolls, resizes and rescales keep the rows
// on screen true to their records.

#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include "helpers/userconfigutils.h"
#include "testsupport.h"
#include "views/chat/chatmessageinfo.h"
#include "views/chat/list/chatlistarea.h"
#include "views/chat/list/displayitemedit.h"
#include "views/chat/list/displayitemwidget.h"
#include "views/chat/list/displaywidget.h"

using namespace kx_app::views;

namespace {
QString timeAt(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(1600000000 + secs, Qt::UTC).toString("yyyy-MM-ddThh:mm:ssZ");
}

CChatMessageInfo record(int num, qint64 secs, const QString &text, quint8 direction = 2, int status = 0)
{
    CChatMessageInfo i;
    i.num = num;
    i.time = timeAt(secs);
    i.content = text;
    i.name = QStringLiteral("Bob");
    i.direction = direction;
    i.status = status;
    i.groupId = "grpConf1";
    return i;
}

// Row widgets that exist as children of the list's viewport (those given
// back are gone once deferred deletes have run).
int livingRowWidgets(CDisplayWidget &list)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return list.listWidget()->viewport()->findChildren<CDisplayItemWidget *>(QString(), Qt::FindDirectChildrenOnly).size();
}

// What the rows on screen must be: one shown widget per row from the first
// to the last shown, in order, edge to edge, each showing its own record,
// and no other row widget shown. Empty when so, else what is wrong.
QString layoutFault(CDisplayWidget &list)
{
    const int first = list.firstShownMessage();
    const int last = list.lastShownMessage();
    const int height = list.listWidget()->viewport()->height();
    if (list.messageCount() == 0)
        return first == -1 ? QString() : QString("rows shown in an empty list");
    if (first < 0 || last < first || last >= list.messageCount())
        return QString("shown range %1..%2 of %3").arg(first).arg(last).arg(list.messageCount());
    int y = 0;
    for (int i = first; i <= last; ++i) {
        CDisplayItemWidget *w = list.builtRow(i);
        if (!w || !w->isVisible())
            return QString("row %1 on screen has no shown widget").arg(i);
        if (w->content() != list.messages().at(i).content)
            return QString("row %1 shows another message").arg(i);
        if (i > first && w->y() != y)
            return QString("row %1 at y %2, expected %3").arg(i).arg(w->y()).arg(y);
        if (w->width() != list.listWidget()->viewport()->width())
            return QString("row %1 is %2 wide in a viewport of %3").arg(i).arg(w->width()).arg(list.listWidget()->viewport()->width());
        y = w->y() + w->height();
    }
    if (list.builtRow(first)->y() > 0 && first > 0)
        return QString("a gap above the first row shown (%1)").arg(list.builtRow(first)->y());
    if (y < height && last < list.messageCount() - 1)
        return QString("a gap below the last row shown (%1 < %2)").arg(y).arg(height);
    // With the newest row on screen, the scroll range ends where it ends.
    const QScrollBar *bar = list.listWidget()->verticalScrollBar();
    if (last == list.messageCount() - 1 && y >= height && bar->maximum() - bar->value() != y - height)
        return QString("the scroll range ends %1 px below the view, the newest row %2 px")
            .arg(bar->maximum() - bar->value())
            .arg(y - height);
    const auto children = list.listWidget()->viewport()->findChildren<CDisplayItemWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (CDisplayItemWidget *w : children) {
        if (!w->isVisible())
            continue;
        bool known = false;
        for (int i = first; i <= last && !known; ++i)
            known = list.builtRow(i) == w;
        if (!known)
            return QString("a row widget off screen is shown");
    }
    return QString();
}

enum Expected { None = 0, Sending, Failed, Succeeded };
} // namespace

class TstChatList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void widgetsOnlyForRowsOnScreen();
    void pagingKeepsWhatIsOnScreen_data();
    void pagingKeepsWhatIsOnScreen();
    void sendStateOutlivesItsWidget();
    void tallNewestRowReadFromItsTop();
    void randomWalk_data();
    void randomWalk();
};

void TstChatList::initTestCase()
{
    kx_app::helpers::CUserConfigUtils::initInstance(
        QFile::encodeName(vymtest::testRoot() + "/program/TalveskVym").constData());
}

// 2,000 rows paged in ten at a time at the top, read from the top as a user
// pages: the list never holds more row widgets than those on screen and the
// few it keeps, and the oldest row is reached and shown.
void TstChatList::widgetsOnlyForRowsOnScreen()
{
    CDisplayWidget list;
    list.resize(400, 500);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const int total = 2000;
    QVector<CChatMessageInfo> newest;
    for (int n = total - 9; n <= total; ++n)
        newest << record(n, n * 60, QString("message %1").arg(n));
    list.appendMessages(newest);
    list.addSeeMoreItem();
    int most = 0;
    for (int end = total - 10; end > 0; end -= 10) {
        QVector<CChatMessageInfo> page;
        for (int n = end - 9; n <= end; ++n)
            page << record(n, n * 60, n % 7 ? QString("message %1").arg(n) : QString("long ").repeated(300));
        list.removeSeeMoreItem();
        list.insertMessagesAtTop(page);
        if (end > 10)
            list.addSeeMoreItem();
        list.listWidget()->scrollToTop();
        const int shown = list.lastShownMessage() - list.firstShownMessage() + 1;
        QVERIFY2(list.builtRowCount() <= shown + CDisplayWidget::kKeptRows,
                 qPrintable(QString("%1 widgets for %2 rows on screen").arg(list.builtRowCount()).arg(shown)));
        most = qMax(most, livingRowWidgets(list));
        const QString fault = layoutFault(list);
        QVERIFY2(fault.isEmpty(), qPrintable(QString("after the page ending at %1: %2").arg(end).arg(fault)));
    }
    QCOMPARE(list.messageCount(), total);
    QCOMPARE(list.messages().first().num, 1);
    QCOMPARE(list.firstShownMessage(), 0);
    QVERIFY2(most <= 30 + CDisplayWidget::kKeptRows, qPrintable(QString::number(most)));
    QVERIFY(!vymtest::saveScreenshot(&list, "chat_list_top_of_2000").isEmpty());
}

void TstChatList::pagingKeepsWhatIsOnScreen_data()
{
    QTest::addColumn<bool>("atBottom");
    QTest::newRow("reading the newest") << true;
    QTest::newRow("scrolled back") << false;
}

// Older rows come in above: the rows the user reads stay where they are on
// screen (at the bottom, the newest stays at the bottom).
void TstChatList::pagingKeepsWhatIsOnScreen()
{
    QFETCH(bool, atBottom);
    CDisplayWidget list;
    list.resize(400, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVector<CChatMessageInfo> rows;
    for (int n = 100; n < 160; ++n)
        rows << record(n, n * 10, QString("row %1 ").arg(n).repeated(1 + n % 5));
    list.appendMessages(rows);
    list.addSeeMoreItem();
    QScrollBar *bar = list.listWidget()->verticalScrollBar();
    if (!atBottom)
        bar->setValue(bar->maximum() / 2);
    const int first = list.firstShownMessage();
    const int num = list.messages().at(first).num;
    const int y = list.builtRow(first)->y();
    QVector<CChatMessageInfo> page;
    for (int n = 90; n < 100; ++n)
        page << record(n, n * 10, QString("older %1 ").arg(n).repeated(1 + n % 7));
    list.insertMessagesAtTop(page);
    QCOMPARE(list.messages().at(first + 10).num, num);
    if (atBottom) {
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(list.lastShownMessage(), list.messageCount() - 1);
    } else {
        QVERIFY(list.builtRow(first + 10));
        QCOMPARE(list.builtRow(first + 10)->y(), y);
    }
    const QString fault = layoutFault(list);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// An own message sending, its row scrolled far away (its widget given
// back), its failure told meanwhile: back on screen the row shows it failed
// with its resend button, and the failure was told once.
void TstChatList::sendStateOutlivesItsWidget()
{
    CDisplayWidget list;
    list.resize(400, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy states(&list, &CDisplayWidget::rowSendStateShown);
    list.appendMessage(record(1, 0, "mine", 1, 2));
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.last().at(1).toInt(), int(CDisplayItemWidget::SendSending));
    QVERIFY(list.builtRow(0) && list.builtRow(0)->isSending());
    // Arriving a few at a time, each batch shown at the bottom as it comes.
    for (int n = 2; n < 300; n += 3) {
        QVector<CChatMessageInfo> more;
        for (int k = n; k < n + 3; ++k)
            more << record(k, k, QString("peer %1").arg(k));
        list.appendMessages(more);
    }
    QVERIFY2(!list.builtRow(0), "the widget of a row far off screen is kept");
    list.slot_sendMessageStatus(1, false);
    QCOMPARE(states.count(), 2);
    QCOMPARE(states.last().at(0).toInt(), 1);
    QCOMPARE(states.last().at(1).toInt(), int(CDisplayItemWidget::SendFailed));
    list.listWidget()->scrollToTop();
    CDisplayItemWidget *row = list.builtRow(0);
    QVERIFY(row && row->isVisible());
    QVERIFY(row->isFailed());
    QVERIFY(row->resendButton()->isVisibleTo(row));
    QCOMPARE(states.count(), 2);
    // The resend button of the widget made anew resends that message.
    QSignalSpy resend(&list, &CDisplayWidget::signal_resendMessage);
    row->resendButton()->click();
    QCOMPARE(resend.count(), 1);
    QCOMPARE(resend.first().at(0).toInt(), 1);
    QCOMPARE(resend.first().at(2).toString(), QString("mine"));
    QCOMPARE(states.last().at(1).toInt(), int(CDisplayItemWidget::SendSending));
    list.slot_sendMessageStatus(1, true);
    QVERIFY(!row->isSending() && !row->isFailed());
    QCOMPARE(list.pendingCount(), 0);
}

// A newest row taller than the list (a megabyte without spaces) shows its
// beginning; scrolled to the end, its whole-message button is on screen.
void TstChatList::tallNewestRowReadFromItsTop()
{
    CDisplayWidget list;
    list.resize(520, 290);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.appendMessage(record(1, 0, "short"));
    list.appendMessage(record(2, 10, QString(1 << 20, 'x')));
    QScrollBar *bar = list.listWidget()->verticalScrollBar();
    CDisplayItemWidget *row = list.builtRow(1);
    QVERIFY(row && row->isVisible());
    QVERIFY2(row->height() > list.listWidget()->viewport()->height(), qPrintable(QString::number(row->height())));
    QCOMPARE(row->y(), 0);
    // The contents are the rows as laid out, no more.
    QCOMPARE(bar->maximum(), list.builtRow(0)->height() + row->height() - list.listWidget()->viewport()->height());
    bar->setValue(bar->maximum());
    QCOMPARE(row->y() + row->height(), list.listWidget()->viewport()->height());
    QPushButton *whole = row->wholeButton();
    QVERIFY(whole && whole->isVisibleTo(row));
    const QPoint at = whole->mapTo(list.listWidget()->viewport(), QPoint(0, 0));
    QVERIFY2(list.listWidget()->viewport()->rect().contains(QRect(at, whole->size())),
             qPrintable(QString("button at %1,%2").arg(at.x()).arg(at.y())));
}

void TstChatList::randomWalk_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 7u, 42u, 2026u, 90125u})
        QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
}

void TstChatList::randomWalk()
{
    QFETCH(quint32, seed);
    if (qEnvironmentVariableIsSet("VYM_CHAT_WALK_SEED"))
        seed = quint32(qEnvironmentVariableIntValue("VYM_CHAT_WALK_SEED"));
    QRandomGenerator rng(seed);
    CDisplayWidget list;
    list.resize(420, 360);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QMap<int, Expected> expected; // own rows by number
    QSet<int> pending;            // own rows whose outcome is still awaited
    QMap<int, int> told;          // the last state the list told, by number
    connect(&list, &CDisplayWidget::rowSendStateShown, this, [&](int num, int state) { told[num] = state; });
    int nextNum = 1000;
    int oldestNum = 1000;
    qint64 newestTime = 1000000;
    qint64 oldestTime = 1000000;
    QSet<int> pinnedNums; // rows asked for by rowAt keep their widgets
    auto text = [&]() {
        const int kind = rng.bounded(6);
        if (kind == 0)
            return QString();
        if (kind == 1)
            return QString("w").repeated(rng.bounded(1, 3000));
        if (kind == 2)
            return QString("line\n").repeated(rng.bounded(1, 40));
        return QString("word ").repeated(rng.bounded(1, 120));
    };
    const int steps = 300;
    for (int step = 0; step < steps; ++step) {
        const int op = rng.bounded(10);
        QString what;
        switch (op) {
        case 0:
        case 1: {
            QVector<CChatMessageInfo> batch;
            const int n = rng.bounded(1, 25);
            for (int i = 0; i < n; ++i) {
                newestTime += rng.bounded(400);
                const bool own = rng.bounded(3) == 0;
                const int num = nextNum++;
                batch << record(num, newestTime, text(), own ? 1 : 2, own ? 2 : 0);
                if (own) {
                    expected[num] = Sending;
                    pending.insert(num);
                }
            }
            list.appendMessages(batch);
            what = QString("append %1").arg(n);
            break;
        }
        case 2: {
            QVector<CChatMessageInfo> page;
            for (int i = 0; i < 10; ++i) {
                oldestTime -= rng.bounded(400);
                page.prepend(record(--oldestNum, oldestTime, text()));
            }
            list.removeSeeMoreItem();
            list.insertMessagesAtTop(page);
            if (rng.bounded(2))
                list.addSeeMoreItem();
            what = "page at the top";
            break;
        }
        case 3: {
            if (pending.isEmpty())
                continue;
            const QList<int> nums = pending.values();
            const int num = nums.at(rng.bounded(nums.size()));
            const bool success = rng.bounded(2);
            list.slot_sendMessageStatus(num, success);
            expected[num] = success ? Succeeded : Failed;
            if (success)
                pending.remove(num);
            what = QString("outcome %1 for %2").arg(success).arg(num);
            break;
        }
        case 4: {
            if (pending.isEmpty())
                continue;
            const QList<int> nums = pending.values();
            const int num = nums.at(rng.bounded(nums.size()));
            list.slot_resendGoingOut(num);
            if (expected[num] == Failed)
                expected[num] = Sending;
            what = QString("resend of %1 going out").arg(num);
            break;
        }
        case 5: {
            QScrollBar *bar = list.listWidget()->verticalScrollBar();
            bar->setValue(rng.bounded(bar->maximum() + 1));
            what = "scroll";
            break;
        }
        case 6:
            list.resize(rng.bounded(250, 700), rng.bounded(200, 600));
            what = QString("resize to %1x%2").arg(list.width()).arg(list.height());
            break;
        case 7:
            list.updateScale(QVector<double>{1.0, 1.25, 1.5}.at(rng.bounded(3)));
            what = QString("scale %1").arg(list.scale());
            break;
        case 8:
            list.listWidget()->scrollToBottom();
            what = "to the bottom";
            break;
        case 9: {
            if (list.messageCount() == 0)
                continue;
            const int i = rng.bounded(list.messageCount());
            CDisplayItemWidget *w = list.rowAt(i);
            pinnedNums.insert(list.messages().at(i).num);
            QVERIFY2(w && w->content() == list.messages().at(i).content,
                     qPrintable(QString("seed %1 step %2: rowAt(%3)").arg(seed).arg(step).arg(i)));
            what = QString("row %1 asked for").arg(i);
            break;
        }
        }
        QCoreApplication::processEvents();
        const QString where = QString("seed %1 (VYM_CHAT_WALK_SEED), step %2 (%3): ").arg(seed).arg(step).arg(what);
        const QString fault = layoutFault(list);
        QVERIFY2(fault.isEmpty(), qPrintable(where + fault));
        const int shown = list.firstShownMessage() < 0 ? 0 : list.lastShownMessage() - list.firstShownMessage() + 1;
        QVERIFY2(list.builtRowCount() <= shown + CDisplayWidget::kKeptRows + pinnedNums.size(),
                 qPrintable(where + QString("%1 widgets for %2 rows shown").arg(list.builtRowCount()).arg(shown)));
        QVERIFY2(livingRowWidgets(list) == list.builtRowCount(), qPrintable(where + "row widgets left behind"));
        for (int i = 0; i < list.messageCount(); ++i) {
            const CChatMessageInfo &m = list.messages().at(i);
            if (m.direction != 1)
                continue;
            const Expected e = expected.value(m.num);
            const int t = told.value(m.num);
            const int want = e == Sending ? CDisplayItemWidget::SendSending
                             : e == Failed ? CDisplayItemWidget::SendFailed
                                           : CDisplayItemWidget::SendSucceeded;
            QVERIFY2(t == want, qPrintable(where + QString("row %1 told state %2, expected %3").arg(m.num).arg(t).arg(want)));
            if (CDisplayItemWidget *w = list.builtRow(i)) {
                QVERIFY2(w->isSending() == (e == Sending) && w->isFailed() == (e == Failed),
                         qPrintable(where + QString("row %1 shows sending %2 failed %3, expected %4")
                                               .arg(m.num).arg(w->isSending()).arg(w->isFailed()).arg(int(e))));
            }
        }
        QCOMPARE(list.pendingCount(), pending.size());
    }
}

QTEST_MAIN(TstChatList)
#include "tst_chatlist.moc"
