#pragma once

#include <QMap>
#include <QSet>
#include <QVector>
#include <QWidget>

#include "views/chat/chatmessageinfo.h"

class QHBoxLayout;
class QListWidget;
class QListWidgetItem;
class CDisplayItemWidget;

namespace kx_app {
namespace views {

// The chat window's message list: one row per message, oldest at the top, a
// "See more messages" row while older ones remain, the sending state of own
// messages, and a time line only where five minutes separate neighbours.
class CDisplayWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDisplayWidget(QWidget *parent = nullptr);

    void appendMessage(const CChatMessageInfo &info);
    void appendMessages(const QVector<CChatMessageInfo> &infos);
    void insertMessageAtTop(const CChatMessageInfo &info);
    void addSeeMoreItem();
    void removeSeeMoreItem();
    int messageCount() const { return m_messages.size(); }
    void clearMessages();
    void updateScale(double scale);
    // Several appends in a row: the list moves to its newest row once, at the end.
    void beginAppendBatch();
    void endAppendBatch();

    // For the chat window and tests.
    const QVector<CChatMessageInfo> &messages() const { return m_messages; }
    bool isSeeMoreShown() const { return m_bSeeMoreShown; }
    QListWidget *listWidget() const { return m_listWidget; }
    CDisplayItemWidget *rowAt(int messageIndex) const;
    int pendingCount() const { return m_pendingItems.size(); }
    int wheelCount() const { return m_wheelCount; }
    double scale() const { return m_scale; }

signals:
    void signal_messageShowMore();
    // A failed own message's resend button was clicked (num: its local number).
    void signal_resendMessage(int num, const QString &conversationId, const QString &text);
    // The row of own message num shows a send state (CDisplayItemWidget::SendState),
    // also a row built anew for the same message.
    void rowSendStateShown(int num, int state);

public slots:
    void slot_sendMessageStatus(int uuId, bool success);
    // The message went out again from elsewhere (the floating bar): its row
    // leaves the failed state for sending.
    void slot_resendGoingOut(int uuId);
    void slot_valueChanged(int pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    CDisplayItemWidget *buildRow(QListWidgetItem *item, const CChatMessageInfo &info, bool timeShown);
    void relayout();

    QHBoxLayout *m_layout = nullptr;
    QListWidget *m_listWidget = nullptr;
    QVector<CChatMessageInfo> m_messages;
    QMap<int, QListWidgetItem *> m_pendingItems;
    // Outcomes that came before their rows: the failed ones.
    QSet<int> m_earlyFailures;
    int m_wheelCount = 0;
    bool m_bSeeMoreShown = false;
    double m_scale = 1.0;
    bool m_bBatch = false;
    QVector<CChatMessageInfo> m_batch;
};

} // namespace views
} // namespace kx_app
