#pragma once

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QVector>
#include <QWidget>

#include <deque>

#include "views/chat/chatmessageinfo.h"

class QHBoxLayout;
class CDisplayItemWidget;

namespace kx_app {
namespace views {

class CChatListArea;

// The list's message records, oldest first: records come in at either end
// without moving the others (a page of older rows costs only itself).
class CChatRecords
{
public:
    using const_iterator = std::deque<CChatMessageInfo>::const_iterator;
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    const CChatMessageInfo &at(int i) const { return m_items[size_t(i)]; }
    const CChatMessageInfo &operator[](int i) const { return m_items[size_t(i)]; }
    const CChatMessageInfo &first() const { return m_items.front(); }
    const CChatMessageInfo &last() const { return m_items.back(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

private:
    friend class CDisplayWidget;
    std::deque<CChatMessageInfo> m_items;
};

// The chat window's message list: one row per message, oldest at the top, a
// "See more messages" row while older ones remain, the sending state of own
// messages, and a time line only where five minutes separate neighbours.
//
// A row is a record and its state here; a row widget (CDisplayItemWidget) is
// made only for the rows on screen, and kept for a while after they leave
// it, so that paging through a long history costs in proportion to the rows
// added and memory stays bounded whatever the number of rows. Rows not yet
// laid out take an estimated height, corrected (without moving what is on
// screen) when they are.
class CDisplayWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDisplayWidget(QWidget *parent = nullptr);
    ~CDisplayWidget() override;

    void appendMessage(const CChatMessageInfo &info);
    void appendMessages(const QVector<CChatMessageInfo> &infos);
    void insertMessageAtTop(const CChatMessageInfo &info);
    // Older rows at once, oldest first: the same as inserting each at the
    // top from the newest to the oldest, in one pass.
    void insertMessagesAtTop(const QVector<CChatMessageInfo> &infos);
    void addSeeMoreItem();
    void removeSeeMoreItem();
    int messageCount() const { return m_messages.size(); }
    // A row of this local number is in the list.
    bool containsNum(int num) const { return m_nums.contains(num); }
    void clearMessages();
    void updateScale(double scale);
    // Several appends in a row: the list moves to its newest row once, at the end.
    void beginAppendBatch();
    void endAppendBatch();

    // For the chat window and tests.
    const CChatRecords &messages() const { return m_messages; }
    bool isSeeMoreShown() const { return m_bSeeMoreShown; }
    CChatListArea *listWidget() const { return m_listWidget; }
    // The row widget of a message, made when it has none; it then stays with
    // that message until the list is emptied.
    CDisplayItemWidget *rowAt(int messageIndex);
    int pendingCount() const { return m_pendingItems.size(); }
    int wheelCount() const { return m_wheelCount; }
    double scale() const { return m_scale; }
    // Row widgets that exist now (on screen, kept, or asked for by rowAt).
    int builtRowCount() const { return m_built.size(); }
    // The row widget of a message when it has one now (none is made).
    CDisplayItemWidget *builtRow(int messageIndex) const
    {
        return messageIndex >= 0 && messageIndex < int(m_rows.size()) ? m_rows[size_t(messageIndex)].widget : nullptr;
    }
    // Messages whose rows are on screen now, first and last (-1 when none).
    int firstShownMessage() const { return m_firstShown; }
    int lastShownMessage() const { return m_lastShown; }

    // Row widgets kept beyond those on screen.
    static constexpr int kKeptRows = 40;

signals:
    void signal_messageShowMore();
    // A failed own message's resend button was clicked (num: its local number).
    void signal_resendMessage(int num, const QString &conversationId, const QString &text);
    // The row of own message num shows a send state (CDisplayItemWidget::SendState).
    void rowSendStateShown(int num, int state);

public slots:
    void slot_sendMessageStatus(int uuId, bool success);
    // The message went out again from elsewhere (the floating bar): its row
    // leaves the failed state for sending.
    void slot_resendGoingOut(int uuId);
    void slot_valueChanged(int pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // What a row shows besides its record. The send state outlives the row's
    // widget, which shows it again when made anew.
    struct Row
    {
        bool timeShown = true;
        int send = 0;          // 0, or the last CDisplayItemWidget::SendState shown
        qint64 sendingSince = 0; // m_clock's time the row began showing sending
        int height = -1;       // laid out at m_laidWidth, -1 when not
        int estimate = -1;     // estimated at m_estimatedWidth, -1 when not
        CDisplayItemWidget *widget = nullptr;
        bool pinned = false;
    };
    static constexpr qint64 kNoRow = -(qint64(1) << 62);

    int indexOf(qint64 serial) const;
    qint64 serialOf(int index) const { return m_firstSerial + index; }
    CDisplayItemWidget *ensureWidget(int index);
    void sizeWidget(int index);
    int rowHeight(int index);
    int estimateHeight(int index) const;
    void onRowStateShown(qint64 serial, int state);
    void showSendState(int index, int state);
    void releaseWidget(Row &row);
    void placeRows();
    void ensureTops();
    // Row tops from this row on, and the height of the contents, are to be
    // worked out again (a row whose height changed passes itself).
    void invalidateTops(int from);
    int rowTop(int index) const;
    int rowAtY(int y) const;
    void captureAnchor();
    void forgetLayout();
    int seeMoreHeight() const;
    void updateCount();

    QHBoxLayout *m_layout = nullptr;
    CChatListArea *m_listWidget = nullptr;
    CChatRecords m_messages;
    std::deque<Row> m_rows; // beside m_messages, same order
    QSet<int> m_nums;
    // Own messages whose send outcome is still expected, by local number:
    // the row's serial, or kNoRow for an outcome that came before its row.
    QMap<int, qint64> m_pendingItems;
    // Outcomes that came before their rows: the failed ones.
    QSet<int> m_earlyFailures;
    int m_wheelCount = 0;
    bool m_bSeeMoreShown = false;
    double m_scale = 1.0;
    bool m_bBatch = false;
    QVector<CChatMessageInfo> m_batch;

    qint64 m_firstSerial = 0;
    QSet<qint64> m_built; // serials of rows with a widget
    QElapsedTimer m_clock;
    // Row tops from the top of the contents (after the "See more messages"
    // row), valid for the first m_topsValid rows.
    std::vector<int> m_tops;
    int m_contentHeight = 0;
    int m_topsValid = 0;
    int m_laidWidth = -1;
    int m_estimatedWidth = -1;
    double m_estimatedScale = 0;
    int m_avgCharWidth = 7;
    int m_lineSpacing = 17;
    bool m_placing = false;
    bool m_inRowSignal = false; // inside a signal of a row widget
    bool m_stickToBottom = true;
    // Appended last: the newest row, when taller than the list, shows its top.
    bool m_lastRowFromTop = false;
    // What stays put on screen while rows change: a row and its distance
    // from the top of the viewport.
    bool m_anchorValid = false;
    int m_anchorIndex = 0;
    int m_anchorOffset = 0;
    int m_firstShown = -1;
    int m_lastShown = -1;
};

} // namespace views
} // namespace kx_app
