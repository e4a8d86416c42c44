/*
 * Shows a chat's messages as a scrolling list that builds row widgets only for the rows on screen,
 * and keeps a limited number of others for reuse. m_messages holds the data and m_rows runs
 * parallel to it with layout and send state, so a row without a widget still has a height and a
 * state. placeRows does the work: it turns heights into tops, sets the scroll bar, builds and
 * measures what is visible, then drops distant widgets. Methods that change rows first capture an
 * anchor or choose the bottom, then invalidate what moved and call placeRows. Outside references
 * to a row go by serial, since indexes shift when older messages arrive.
 */
#include "views/chat/list/displaywidget.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "helpers/generalutils.h"
#include "views/chat/list/chatlistarea.h"
#include "views/chat/list/chatrowtext.h"
#include "views/chat/list/displayitemwidget.h"

namespace kx_app {
namespace views {

namespace {
// The send timer of a row (CDisplayItemWidget::showSending).
constexpr qint64 kSendingShownMs = 10000;
} // namespace

// Wires the list area to placeRows. The clock starts here because sendingSince of a row is a
// reading of it, and the remaining send time is worked out from the difference.
CDisplayWidget::CDisplayWidget(QWidget *parent) : QWidget(parent)
{
    m_clock.start();
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_listWidget = new CChatListArea(this);
    m_listWidget->setObjectName(QStringLiteral("displayList"));
    m_layout->addWidget(m_listWidget);
    helpers::CGeneralUtils::setScaledStyle(m_listWidget, QStringLiteral(":/resources/qss/chat/display-widget.qss"), 1.0);
    m_listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidget->verticalScrollBar()->setSingleStep(5);
    m_listWidget->verticalScrollBar()->setPageStep(10);
    m_listWidget->seeMoreRow()->setText(tr("See more messages"));
    // Any movement of the scroll bar resets the wheel count, so eventFilter counts only wheel
    // turns that leave the list where it is.
    connect(m_listWidget->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CDisplayWidget::slot_valueChanged);
    // placeRows moves the scroll bar itself; without the m_placing check its own moves would pass
    // for the user's and undo the stick to the bottom.
    connect(m_listWidget, &CChatListArea::scrolled, this, [this] {
        if (m_placing)
            return;
        // The user moved the list: what is on screen now stays there.
        const QScrollBar *bar = m_listWidget->verticalScrollBar();
        // A user who scrolls back to the very end follows new content again; anywhere else the
        // next placeRows anchors on the row at the top of the screen.
        m_stickToBottom = bar->value() >= bar->maximum();
        m_lastRowFromTop = false;
        m_anchorValid = false;
        placeRows();
    });
    connect(m_listWidget, &CChatListArea::resized, this, [this] { placeRows(); });
    m_listWidget->installEventFilter(this);
}

CDisplayWidget::~CDisplayWidget() = default;

// Turns a lasting serial into the present index, or -1 when the row is not there. With
// m_firstSerial at -20, serial 5 is index 25. A serial must be looked up again after each change
// of the rows.
int CDisplayWidget::indexOf(qint64 serial) const
{
    const qint64 i = serial - m_firstSerial;
    return i >= 0 && i < qint64(m_rows.size()) ? int(i) : -1;
}

// Zero while the row is hidden, so it can be added to row positions without a check. m_tops leaves
// it out, and rowTop adds it.
int CDisplayWidget::seeMoreHeight() const
{
    if (!m_bSeeMoreShown)
        return 0;
    return m_listWidget->seeMoreRow()->fontMetrics().height() + 4;
}

// The count given to the list includes the "See more messages" row: 20 messages with it shown make
// 21.
void CDisplayWidget::updateCount()
{
    m_listWidget->setCount(m_messages.size() + (m_bSeeMoreShown ? 1 : 0));
}

// Returns the row's widget, building it from the message and the remembered send state when there
// is none. A new widget is hidden and unmeasured; the caller has to size it with sizeWidget and
// place it.
CDisplayItemWidget *CDisplayWidget::ensureWidget(int index)
{
    Row &r = m_rows[size_t(index)];
    if (r.widget)
        return r.widget;
    const CChatMessageInfo &info = m_messages.at(index);
    const qint64 serial = serialOf(index);
    auto *row = new CDisplayItemWidget(m_listWidget->viewport());
    row->hide();
    row->setName(info.name);
    row->setTime(info.time);
    row->setContent(info.content);
    row->setDirection(info.direction);
    row->setConversationId(QString::fromStdString(info.groupId));
    row->setReceiverName(QString::fromStdString(info.receiveName));
    // Built at the list's scale from the start: scaling a built row lays its
    // text out once more.
    row->updateScale(m_scale);
    row->initUi();
    row->setTimeVisible(r.timeShown);
    // The state the row had, shown again without telling it again.
    {
        // Without the blocker, a restored state would be reported once more if the connections
        // below were ever made earlier; the widget is only catching up with r.send.
        const QSignalBlocker quiet(row);
        const qint64 since = m_clock.elapsed() - r.sendingSince;
        switch (r.send) {
        case CDisplayItemWidget::SendSending:
            row->showSending();
            // The timer goes on from where it stood rather than starting afresh: a row that began
            // sending 4000 ms ago gets 6000 ms more.
            if (since < kSendingShownMs)
                row->sendTimer()->start(int(kSendingShownMs - since));
            break;
        case CDisplayItemWidget::SendSlow:
            row->showSending();
            // The slow state is reached through the sending one, and the timer is then stopped
            // because its time has already run out.
            row->showSendSlow();
            row->sendTimer()->stop();
            break;
        case CDisplayItemWidget::SendFailed:
            row->showSendFailed();
            break;
        default:
            break;
        }
    }
    // The handlers capture the serial, not the index: older messages inserted at the top would
    // leave a captured index pointing at another message. m_inRowSignal tells releaseWidget that a
    // row is still inside its own signal.
    connect(row, &CDisplayItemWidget::resendRequested, this,
            [this, serial](const QString &conversationId, const QString &text) {
                const QScopedValueRollback<bool> inRow(m_inRowSignal, true);
                const int i = indexOf(serial);
                if (i >= 0)
                    emit signal_resendMessage(m_messages.at(i).num, conversationId, text);
            });
    connect(row, &CDisplayItemWidget::sendStateShown, this,
            [this, serial](int state) {
                const QScopedValueRollback<bool> inRow(m_inRowSignal, true);
                onRowStateShown(serial, state);
            });
    r.widget = row;
    r.height = -1;
    // m_built lists the serials that have a widget, so placeRows can go through those alone
    // instead of through every row.
    m_built.insert(serial);
    // Still sending past its time while it had no widget: slow now.
    if (r.send == CDisplayItemWidget::SendSending && m_clock.elapsed() - r.sendingSince >= kSendingShownMs)
        row->showSendSlow();
    return row;
}

// Fixes the width to the viewport's and then stores the measured height, which from now on
// replaces the estimate. Tops are not touched: a caller that finds the height changed must call
// invalidateTops.
void CDisplayWidget::sizeWidget(int index)
{
    Row &r = m_rows[size_t(index)];
    if (!r.widget)
        return;
    r.widget->setFixedWidth(qMax(1, m_listWidget->viewport()->width()));
    r.height = r.widget->adjustSize(m_scale).height();
}

int CDisplayWidget::estimateHeight(int index) const
{
    // What adjustSize gives, from the length of the shown text's paragraphs
    // rather than its layout: close enough for rows off screen, and corrected
    // when they come on it.
    const Row &r = m_rows[size_t(index)];
    const QString &content = m_messages.at(index).content;
    const double s = m_scale > 0 ? m_scale : 1.0;
    const int avg = m_avgCharWidth;
    const int lineSpacing = m_lineSpacing;
    const int maxWidth = qMax(1, m_listWidget->viewport()->width() * 3 / 4);
    const int shown = qMin(content.size(), kChatRowShownChars);
    QVector<int> paragraphs;
    int start = 0;
    // The loop runs one step past the last character to close the final paragraph, and tests i ==
    // shown first so that at(i) is not read there. Empty content gives one paragraph of length 0,
    // counted below as one line.
    for (int i = 0; i <= shown; ++i) {
        if (i == shown || content.at(i) == QLatin1Char('\n')) {
            paragraphs.append(i - start);
            start = i + 1;
        }
    }
    int widest = 0;
    for (int p : paragraphs)
        widest = qMax(widest, p);
    const int bubble = qMax(1, qMin(maxWidth, int(30 * s) + widest * avg));
    const int inner = qMax(avg, bubble - 22);
    int lines = 0;
    for (int p : paragraphs)
        lines += qMax(1, int(std::ceil(double(p) * avg / inner)));
    const int h = qMax(int((lines * lineSpacing + 20) * 1.06), int(20 * s));
    int height = int(h + 20 * s + 22);
    if (r.timeShown)
        height = int(20 * s + 2 + height);
    // A message longer than the row shows also has a line with the button for the whole text.
    if (content.size() > kChatRowShownChars)
        height = int(20 * s + 2 + height);
    return height;
}

// The measured height if there is one, else the estimate, worked out once and kept. In both fields
// a negative value means not known.
int CDisplayWidget::rowHeight(int index)
{
    Row &r = m_rows[size_t(index)];
    if (r.height >= 0)
        return r.height;
    if (r.estimate < 0)
        r.estimate = estimateHeight(index);
    return r.estimate;
}

// Brings m_tops and m_contentHeight up to date. Only the first m_topsValid entries are trusted,
// and the work starts after them; a new width or scale discards all estimates and starts from 0.
void CDisplayWidget::ensureTops()
{
    const int width = m_listWidget->viewport()->width();
    if (width != m_estimatedWidth || m_scale != m_estimatedScale) {
        m_estimatedWidth = width;
        m_estimatedScale = m_scale;
        // The font measures are taken once per width or scale and shared by all estimates, which
        // spares building a QFontMetrics for each row.
        QFont f = font();
        f.setPixelSize(qMax(1, int(14 * m_scale)));
        const QFontMetrics fm(f);
        m_avgCharWidth = qMax(1, fm.averageCharWidth());
        m_lineSpacing = qMax(1, fm.lineSpacing());
        for (Row &r : m_rows)
            r.estimate = -1;
        m_topsValid = 0;
    }
    // Rows appended or changed near the bottom cost only themselves.
    const int rows = int(m_rows.size());
    if (m_topsValid >= rows && int(m_tops.size()) == rows)
        return;
    const int from = qMin(m_topsValid, qMin(rows, int(m_tops.size())));
    m_tops.resize(size_t(rows));
    // The last valid row gives the starting point. With heights 40, 60, 50 and two valid tops 0
    // and 40, the third row starts at 40 + 60 = 100.
    int y = from == 0 ? 0 : m_tops[size_t(from - 1)] + rowHeight(from - 1);
    for (int i = from; i < rows; ++i) {
        m_tops[size_t(i)] = y;
        y += rowHeight(i);
    }
    m_contentHeight = y;
    m_topsValid = rows;
}

// Only ever lowers the valid count: with 10 valid, from 4 leaves 4, while from 12 leaves 10. It
// must be called with the index of the first row whose height or position changed.
void CDisplayWidget::invalidateTops(int from)
{
    m_topsValid = qMin(m_topsValid, qMax(0, from));
}

// Reads m_tops as it is, so ensureTops must have run since the rows last changed.
int CDisplayWidget::rowTop(int index) const
{
    return seeMoreHeight() + m_tops[size_t(index)];
}

int CDisplayWidget::rowAtY(int y) const
{
    // The row that holds y (contents below the "See more messages" row).
    if (m_tops.empty())
        return -1;
    // upper_bound finds the first row that starts below y, and the one before it holds y. With
    // tops 0, 40, 100, y = 40 gives row 1; a negative y is bounded to row 0 and one past the end
    // to the last row.
    auto it = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    const int i = int(it - m_tops.begin()) - 1;
    return qBound(0, i, int(m_tops.size()) - 1);
}

// Remembers the row at the top of the screen and its distance from the edge, so that placeRows can
// put it back after heights above it change. An anchor already taken is kept, and none is needed
// while the list sticks to the bottom.
void CDisplayWidget::captureAnchor()
{
    if (m_anchorValid || m_stickToBottom || m_rows.empty())
        return;
    ensureTops();
    const int value = m_listWidget->verticalScrollBar()->value();
    m_anchorIndex = rowAtY(value - seeMoreHeight());
    // Zero or negative for a row partly scrolled off: top 300 at scroll value 320 gives -20. If
    // the row's top later becomes 340, placeRows scrolls to 340 + 20 = 360.
    m_anchorOffset = rowTop(m_anchorIndex) - value;
    m_anchorValid = true;
}

void CDisplayWidget::forgetLayout()
{
    for (Row &r : m_rows) {
        r.height = -1;
        r.estimate = -1;
    }
    invalidateTops(0);
}

// Lets the widget go but keeps the Row with its send state, from which ensureWidget can build it
// again. The serial stays in m_built; the caller removes it.
void CDisplayWidget::releaseWidget(Row &row)
{
    if (!row.widget)
        return;
    row.widget->hide();
    // Disconnected first, so a widget waiting for deleteLater can no longer change the state of
    // its row.
    row.widget->disconnect(this);
    // A row inside one of its own signals goes once that is over; any other
    // at once (a list paged without a return to the event loop in between
    // would otherwise keep them all).
    if (m_inRowSignal)
        row.widget->deleteLater();
    else
        delete row.widget;
    row.widget = nullptr;
    row.height = -1;
    row.pinned = false;
}

// Lays out the list for the current scroll bar, size and rows. Setting the range or value below
// can signal back into this method, so m_placing turns such nested calls away.
void CDisplayWidget::placeRows()
{
    if (m_placing)
        return;
    m_placing = true;
    QScrollBar *bar = m_listWidget->verticalScrollBar();
    QWidget *viewport = m_listWidget->viewport();
    const int width = viewport->width();
    const int height = viewport->height();
    // A new width wraps the text anew, so measured heights no longer hold; the widgets stay and
    // are measured again when on screen.
    if (width != m_laidWidth) {
        captureAnchor();
        m_laidWidth = width;
        for (Row &r : m_rows)
            r.height = -1;
        invalidateTops(0);
    }
    captureAnchor();
    const bool onScreen = isVisible();
    int first = -1;
    int last = -1;
    // Measuring a row can change its height, which moves the others and may bring different rows
    // into view, so the steps repeat until nothing changes. The limit of four passes bounds the
    // work.
    for (int pass = 0; pass < 4; ++pass) {
        ensureTops();
        const int total = seeMoreHeight() + m_contentHeight;
        bar->setRange(0, qMax(0, total - height));
        if (m_stickToBottom) {
            // A newest row taller than the list is shown from its beginning,
            // to be read downwards.
            int target = bar->maximum();
            const int last = int(m_rows.size()) - 1;
            // With 2000 of content, a list 500 high and a last row 800 high, the maximum is 1500
            // but the row starts at 1200, so 1200 is used.
            if (m_lastRowFromTop && last >= 0 && rowHeight(last) > height)
                target = qMin(target, rowTop(last));
            bar->setValue(target);
        }
        else if (m_anchorValid && m_anchorIndex < int(m_rows.size()))
            bar->setValue(rowTop(m_anchorIndex) - m_anchorOffset);
        // While the list is not visible, only the range and position are set and no widgets are
        // built; showEvent calls again.
        if (m_rows.empty() || !onScreen)
            break;
        const int value = bar->value();
        first = rowAtY(value - seeMoreHeight());
        last = rowAtY(value + height - 1 - seeMoreHeight());
        bool changed = false;
        for (int i = first; i <= last; ++i) {
            const int before = rowHeight(i);
            ensureWidget(i);
            if (m_rows[size_t(i)].height < 0)
                sizeWidget(i);
            if (m_rows[size_t(i)].height != before)
                changed = true;
        }
        if (!changed)
            break;
        // Heights found on screen move the rows below them, not those on it.
        if (!m_anchorValid && !m_stickToBottom && first >= 0) {
            m_anchorIndex = first;
            m_anchorOffset = m_tops[size_t(first)] + seeMoreHeight() - value;
            m_anchorValid = true;
        }
        invalidateTops(first);
    }
    const int value = bar->value();
    QLabel *more = m_listWidget->seeMoreRow();
    if (m_bSeeMoreShown) {
        more->setGeometry(0, -value, width, seeMoreHeight());
        more->setVisible(onScreen && value < seeMoreHeight());
    } else {
        more->hide();
    }
    if (m_rows.empty() || !onScreen) {
        first = last = -1;
    }
    // Rows on screen shown in place, the others hidden; beyond those kept,
    // the widgets farthest from the screen go.
    QVector<QPair<int, qint64>> away;
    for (qint64 serial : qAsConst(m_built)) {
        const int i = indexOf(serial);
        if (i < 0)
            continue;
        Row &r = m_rows[size_t(i)];
        if (i >= first && i <= last) {
            r.widget->setGeometry(0, rowTop(i) - value, width, r.height);
            r.widget->show();
            continue;
        }
        r.widget->hide();
        // The distance from the screen in rows: with rows 10 to 15 shown, row 7 is 3 away and row
        // 20 is 5. Pinned rows are left out, so they are neither counted nor released.
        if (!r.pinned)
            away.append(qMakePair(first < 0 ? i : (i < first ? first - i : i - last), serial));
    }
    // Released only after the loop over m_built has ended, because removing serials during it
    // would change the set being walked.
    if (away.size() > kKeptRows) {
        std::sort(away.begin(), away.end());
        for (int k = kKeptRows; k < away.size(); ++k) {
            const qint64 serial = away.at(k).second;
            releaseWidget(m_rows[size_t(indexOf(serial))]);
            m_built.remove(serial);
        }
    }
    m_firstShown = first;
    m_lastShown = last;
    // The anchor serves one layout only; the next one takes its own from the scroll position the
    // user then has.
    m_anchorValid = false;
    m_placing = false;
}

// Within a batch the message only waits; endAppendBatch adds them together with a single layout.
void CDisplayWidget::appendMessage(const CChatMessageInfo &info)
{
    if (m_bBatch) {
        m_batch.append(info);
        return;
    }
    appendMessages({info});
}

// Adds rows at the bottom with their first send state and scrolls to the newest. A time line
// depends on the time since the message before, so each message joins m_messages before the next
// is compared.
void CDisplayWidget::appendMessages(const QVector<CChatMessageInfo> &infos)
{
    if (infos.isEmpty())
        return;
    QVector<QPair<int, int>> told; // (num, state) shown by the new rows
    for (const CChatMessageInfo &info : infos) {
        const bool shown = m_messages.isEmpty()
                           || chatTimeLineShown(false, chatSecondsBetween(m_messages.last().time, info.time));
        Row row;
        row.timeShown = shown;
        const qint64 serial = serialOf(int(m_rows.size()));
        const bool own = info.direction == 1;
        // kNoRow marks a number whose outcome slot_sendMessageStatus got before its row existed.
        // An early success leaves nothing to show, and the entry is dropped.
        if (m_pendingItems.contains(info.num) && info.num > 0 && m_pendingItems.value(info.num) == kNoRow) {
            // The outcome came before the row: a failure shows as one (and
            // is kept, so that a later success still turns the row sent).
            m_pendingItems.remove(info.num);
            if (m_earlyFailures.remove(info.num)) {
                if (own)
                    row.send = CDisplayItemWidget::SendFailed;
                m_pendingItems.insert(info.num, serial);
            }
        } else if (info.status == 2) {
            if (own) {
                row.send = CDisplayItemWidget::SendSending;
                row.sendingSince = m_clock.elapsed();
            }
            m_pendingItems.insert(info.num, serial);
        } else if (info.status == 3) {
            if (own)
                row.send = CDisplayItemWidget::SendFailed;
            m_pendingItems.insert(info.num, serial);
        }
        if (row.send)
            told.append(qMakePair(info.num, row.send));
        m_rows.push_back(row);
        m_messages.m_items.push_back(info);
        m_nums.insert(info.num);
    }
    updateCount();
    // The newest row is the current one: the list shows the bottom.
    m_stickToBottom = true;
    m_lastRowFromTop = true;
    m_anchorValid = false;
    placeRows();
    // Told only now, when the rows are stored and placed, so a receiver that asks the list about
    // them finds them.
    for (const auto &t : told)
        emit rowSendStateShown(t.first, t.second);
}

void CDisplayWidget::beginAppendBatch()
{
    m_bBatch = true;
}

void CDisplayWidget::endAppendBatch()
{
    m_bBatch = false;
    // The batch is taken out and emptied before the rows are added, since appendMessages emits
    // signals and a receiver may start a new batch.
    const QVector<CChatMessageInfo> batch = m_batch;
    m_batch.clear();
    appendMessages(batch);
}

void CDisplayWidget::insertMessageAtTop(const CChatMessageInfo &info)
{
    insertMessagesAtTop({info});
}

// Adds older messages, given oldest first, above the present ones without moving what is on
// screen.
void CDisplayWidget::insertMessagesAtTop(const QVector<CChatMessageInfo> &infos)
{
    if (infos.isEmpty())
        return;
    captureAnchor();
    // From the newest to the oldest, each compared with the row above which
    // it comes; the rows already there keep their time lines.
    QVector<bool> shown(infos.size());
    // This points into m_messages, so the comparison must be finished before the loop below
    // inserts anything there.
    const CChatMessageInfo *below = m_messages.isEmpty() ? nullptr : &m_messages.first();
    for (int i = infos.size() - 1; i >= 0; --i) {
        shown[i] = !below || chatTimeLineShown(false, chatSecondsBetween(infos.at(i).time, below->time));
        below = &infos.at(i);
    }
    // Pushing to the front from the newest backwards keeps the order: C, B, A put before D give A,
    // B, C, D.
    for (int i = infos.size() - 1; i >= 0; --i) {
        m_messages.m_items.push_front(infos.at(i));
        m_nums.insert(infos.at(i).num);
    }
    for (int i = infos.size() - 1; i >= 0; --i) {
        Row row;
        row.timeShown = shown.at(i);
        m_rows.push_front(row);
    }
    // Lowering the first serial keeps those of the old rows: after 20 insertions the row with
    // serial 5 moves from index 5 to 25 if the first serial was 0. The anchor is an index, so it
    // has to move along.
    m_firstSerial -= infos.size();
    if (m_anchorValid)
        m_anchorIndex += infos.size();
    invalidateTops(0);
    updateCount();
    placeRows();
}

void CDisplayWidget::addSeeMoreItem()
{
    if (m_bSeeMoreShown)
        return;
    // Taken before the flag changes, because row positions include the height of this row;
    // afterwards the messages would jump by that height.
    captureAnchor();
    // In the language of the moment, as the row was when it was added.
    m_listWidget->seeMoreRow()->setText(tr("See more messages"));
    m_bSeeMoreShown = true;
    updateCount();
    placeRows();
}

void CDisplayWidget::removeSeeMoreItem()
{
    if (!m_bSeeMoreShown)
        return;
    captureAnchor();
    m_bSeeMoreShown = false;
    updateCount();
    placeRows();
}

// Gives the widget of a message, built if necessary, or null for an index out of range. The row is
// pinned so that placeRows does not release a widget the caller may be using; clearMessages still
// does.
CDisplayItemWidget *CDisplayWidget::rowAt(int messageIndex)
{
    if (messageIndex < 0 || messageIndex >= m_messages.size())
        return nullptr;
    Row &r = m_rows[size_t(messageIndex)];
    CDisplayItemWidget *row = ensureWidget(messageIndex);
    r.pinned = true;
    if (r.height < 0) {
        const int before = rowHeight(messageIndex);
        sizeWidget(messageIndex);
        if (r.height != before) {
            // The anchor is taken before the tops are invalidated, so it can still use the old
            // positions that match the scroll value.
            captureAnchor();
            invalidateTops(messageIndex);
        }
        placeRows();
    }
    return row;
}

// Keeps the state in the Row, where it outlives the widget, and passes it on under the message's
// number. The start time is renewed with each sending, so a resend gets the full time again.
void CDisplayWidget::onRowStateShown(qint64 serial, int state)
{
    const int i = indexOf(serial);
    if (i < 0)
        return;
    Row &r = m_rows[size_t(i)];
    if (state == CDisplayItemWidget::SendSending)
        r.sendingSince = m_clock.elapsed();
    r.send = state;
    emit rowSendStateShown(m_messages.at(i).num, state);
}

// Both paths end in onRowStateShown: with a widget through its signal, without one directly. In
// the second case messages of others are skipped, as they show no send state.
void CDisplayWidget::showSendState(int index, int state)
{
    Row &r = m_rows[size_t(index)];
    if (r.widget) {
        // The row tells it (onRowStateShown).
        if (state == CDisplayItemWidget::SendSending)
            r.widget->showSending();
        else if (state == CDisplayItemWidget::SendFailed)
            r.widget->showSendFailed();
        else if (state == CDisplayItemWidget::SendSucceeded)
            r.widget->showSendSucceeded();
        return;
    }
    // No widget now: the state waits for one, told as a row would tell it.
    if (m_messages.at(index).direction != 1)
        return;
    onRowStateShown(serialOf(index), state);
}

// Only a row that shows a failure goes back to sending. An unknown number yields kNoRow and so no
// index.
void CDisplayWidget::slot_resendGoingOut(int uuId)
{
    const int i = indexOf(m_pendingItems.value(uuId, kNoRow));
    if (i >= 0 && m_rows[size_t(i)].send == CDisplayItemWidget::SendFailed)
        showSendState(i, CDisplayItemWidget::SendSending);
}

// Applies the outcome of a send to its row, or remembers it when the row has not been added yet.
// Success ends the tracking; a failure keeps the entry, so that the outcome of a resend still
// finds the row.
void CDisplayWidget::slot_sendMessageStatus(int uuId, bool success)
{
    if (m_pendingItems.contains(uuId)) {
        const qint64 serial = m_pendingItems.value(uuId);
        // A placeholder (outcome before its row) has no row to change yet;
        // the latest outcome is the one the row will show.
        const int i = indexOf(serial);
        if (i < 0) {
            if (serial == kNoRow) {
                if (success)
                    m_earlyFailures.remove(uuId);
                else
                    m_earlyFailures.insert(uuId);
            }
            return;
        }
        if (success) {
            showSendState(i, CDisplayItemWidget::SendSucceeded);
            m_pendingItems.remove(uuId);
        } else {
            showSendState(i, CDisplayItemWidget::SendFailed);
        }
    } else if (uuId > 0) {
        m_pendingItems.insert(uuId, kNoRow);
        if (success)
            m_earlyFailures.remove(uuId);
        else
            m_earlyFailures.insert(uuId);
    }
}

void CDisplayWidget::slot_valueChanged(int)
{
    m_wheelCount = 0;
}

// Counts vertical wheel turns that reach the list itself and asks for more messages once the count
// has passed 23. From 0, the 25th event finds 24 and emits; the count then restarts at 1. These
// events are consumed, while mainly horizontal ones pass on.
bool CDisplayWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_listWidget && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (qAbs(wheel->angleDelta().y()) >= qAbs(wheel->angleDelta().x())) {
            if (m_wheelCount > 23) {
                m_wheelCount = 0;
                emit signal_messageShowMore();
            }
            ++m_wheelCount;
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDisplayWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeRows();
}

// Serials start from 0 again, so the pending numbers must go too: an old entry would otherwise
// point at a new row with the same serial.
void CDisplayWidget::clearMessages()
{
    for (Row &r : m_rows)
        releaseWidget(r);
    m_rows.clear();
    m_built.clear();
    m_messages.m_items.clear();
    m_nums.clear();
    m_pendingItems.clear();
    m_earlyFailures.clear();
    m_bSeeMoreShown = false;
    m_firstSerial = 0;
    m_tops.clear();
    m_contentHeight = 0;
    invalidateTops(0);
    m_stickToBottom = true;
    m_anchorValid = false;
    updateCount();
    placeRows();
}

// A scale of zero or less counts as 1.0. Heights and estimates are dropped, and placeRows measures
// the visible widgets again at the new scale.
void CDisplayWidget::updateScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale > 0 ? scale : 1.0;
    captureAnchor();
    forgetLayout();
    placeRows();
}

} // namespace views
} // namespace kx_app
