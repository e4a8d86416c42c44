#include "views/chat/list/displaywidget.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QScrollBar>
#include <QWheelEvent>

#include "helpers/generalutils.h"
#include "views/chat/list/displayitemwidget.h"

namespace kx_app {
namespace views {

CDisplayWidget::CDisplayWidget(QWidget *parent) : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_listWidget = new QListWidget(this);
    m_listWidget->setObjectName(QStringLiteral("displayList"));
    m_layout->addWidget(m_listWidget);
    helpers::CGeneralUtils::setScaledStyle(m_listWidget, QStringLiteral(":/resources/qss/chat/display-widget.qss"), 1.0);
    m_listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listWidget->verticalScrollBar()->setSingleStep(5);
    m_listWidget->verticalScrollBar()->setPageStep(10);
    connect(m_listWidget->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CDisplayWidget::slot_valueChanged);
    m_listWidget->installEventFilter(this);
}

CDisplayItemWidget *CDisplayWidget::buildRow(QListWidgetItem *item, const CChatMessageInfo &info,
                                             bool timeShown)
{
    auto *row = new CDisplayItemWidget(this);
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
    const int num = info.num;
    connect(row, &CDisplayItemWidget::resendRequested, this,
            [this, num](const QString &conversationId, const QString &text) {
                emit signal_resendMessage(num, conversationId, text);
            });
    connect(row, &CDisplayItemWidget::sendStateShown, this,
            [this, num](int state) { emit rowSendStateShown(num, state); });
    row->setTimeVisible(timeShown);
    row->setFixedWidth(qMax(1, m_listWidget->viewport()->width()));
    item->setSizeHint(row->adjustSize(m_scale));
    m_listWidget->setItemWidget(item, row);
    return row;
}

void CDisplayWidget::appendMessage(const CChatMessageInfo &info)
{
    if (m_bBatch) {
        m_batch.append(info);
        return;
    }
    appendMessages({info});
}

void CDisplayWidget::appendMessages(const QVector<CChatMessageInfo> &infos)
{
    if (infos.isEmpty())
        return;
    // One insertion for all rows: the view lays itself out once, not once a row.
    const int first = m_listWidget->count();
    m_listWidget->insertItems(first, QStringList(QVector<QString>(infos.size()).toList()));
    for (int i = 0; i < infos.size(); ++i) {
        const CChatMessageInfo &info = infos.at(i);
        const bool shown = m_messages.isEmpty()
                           || chatTimeLineShown(false, chatSecondsBetween(m_messages.last().time, info.time));
        QListWidgetItem *item = m_listWidget->item(first + i);
        CDisplayItemWidget *row = buildRow(item, info, shown);
        if (m_pendingItems.contains(info.num) && info.num > 0 && !m_pendingItems.value(info.num)) {
            // The outcome came before the row: a failure shows as one (and
            // is kept, so that a later success still turns the row sent).
            m_pendingItems.remove(info.num);
            if (m_earlyFailures.remove(info.num)) {
                row->showSendFailed();
                m_pendingItems.insert(info.num, item);
            }
        } else if (info.status == 2) {
            row->showSending();
            m_pendingItems.insert(info.num, item);
        } else if (info.status == 3) {
            row->showSendFailed();
            m_pendingItems.insert(info.num, item);
        }
        m_messages.append(info);
    }
    m_listWidget->setCurrentRow(m_listWidget->count() - 1);
}

void CDisplayWidget::beginAppendBatch()
{
    m_bBatch = true;
}

void CDisplayWidget::endAppendBatch()
{
    m_bBatch = false;
    const QVector<CChatMessageInfo> batch = m_batch;
    m_batch.clear();
    appendMessages(batch);
}

void CDisplayWidget::insertMessageAtTop(const CChatMessageInfo &info)
{
    const bool shown = m_messages.isEmpty()
                       || chatTimeLineShown(false, chatSecondsBetween(info.time, m_messages.first().time));
    auto *item = new QListWidgetItem;
    m_listWidget->insertItem(0, item);
    buildRow(item, info, shown);
    m_messages.prepend(info);
}

void CDisplayWidget::addSeeMoreItem()
{
    if (m_bSeeMoreShown)
        return;
    auto *item = new QListWidgetItem(tr("See more messages"));
    item->setTextAlignment(Qt::AlignCenter);
    m_listWidget->insertItem(0, item);
    m_bSeeMoreShown = true;
}

void CDisplayWidget::removeSeeMoreItem()
{
    if (!m_bSeeMoreShown)
        return;
    delete m_listWidget->takeItem(0);
    m_bSeeMoreShown = false;
}

CDisplayItemWidget *CDisplayWidget::rowAt(int messageIndex) const
{
    const int row = messageIndex + (m_bSeeMoreShown ? 1 : 0);
    QListWidgetItem *item = m_listWidget->item(row);
    return item ? qobject_cast<CDisplayItemWidget *>(m_listWidget->itemWidget(item)) : nullptr;
}

void CDisplayWidget::slot_resendGoingOut(int uuId)
{
    QListWidgetItem *item = m_pendingItems.value(uuId);
    auto *row = item ? qobject_cast<CDisplayItemWidget *>(m_listWidget->itemWidget(item)) : nullptr;
    if (row && row->isFailed())
        row->showSending();
}

void CDisplayWidget::slot_sendMessageStatus(int uuId, bool success)
{
    if (m_pendingItems.contains(uuId)) {
        QListWidgetItem *item = m_pendingItems.value(uuId);
        // A placeholder (outcome before its row) has no row to change yet;
        // the latest outcome is the one the row will show.
        auto *row = item ? qobject_cast<CDisplayItemWidget *>(m_listWidget->itemWidget(item)) : nullptr;
        if (!row) {
            if (!item) {
                if (success)
                    m_earlyFailures.remove(uuId);
                else
                    m_earlyFailures.insert(uuId);
            }
            return;
        }
        if (success) {
            row->showSendSucceeded();
            m_pendingItems.remove(uuId);
        } else {
            row->showSendFailed();
        }
    } else if (uuId > 0) {
        m_pendingItems.insert(uuId, nullptr);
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

void CDisplayWidget::clearMessages()
{
    m_listWidget->clear();
    m_messages.clear();
    m_pendingItems.clear();
    m_earlyFailures.clear();
    m_bSeeMoreShown = false;
}

void CDisplayWidget::updateScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale > 0 ? scale : 1.0;
    relayout();
}

void CDisplayWidget::relayout()
{
    // A list read at its newest row stays there when rows change height.
    QScrollBar *bar = m_listWidget->verticalScrollBar();
    const bool atBottom = bar->value() >= bar->maximum();
    const int w = qMax(1, m_listWidget->viewport()->width());
    for (int i = 0; i < m_listWidget->count(); ++i) {
        QListWidgetItem *item = m_listWidget->item(i);
        auto *row = qobject_cast<CDisplayItemWidget *>(m_listWidget->itemWidget(item));
        if (!row)
            continue;
        row->setFixedWidth(w);
        item->setSizeHint(row->adjustSize(m_scale));
        m_listWidget->setItemWidget(item, row);
    }
    if (atBottom)
        m_listWidget->scrollToBottom();
}

void CDisplayWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

} // namespace views
} // namespace kx_app
