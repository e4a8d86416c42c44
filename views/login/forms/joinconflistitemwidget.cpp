/*
 * Shows a number with a delete button that stays hidden until the mouse enters the row. A click
 * just emits sigDelete with the stored number; removing the item is left to the combo box that
 * receives the signal.
 */
#include "views/login/forms/joinconflistitemwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

CJoinConfListItemWidget::CJoinConfListItemWidget(const QString &number, QWidget *parent)
    : QWidget(parent), m_number(number)
{
    setObjectName(QStringLiteral("CJoinConfListItemWidget"));
    m_pLblNumber = new QLabel(number, this);
    m_pLblNumber->setObjectName(QStringLiteral("m_pLblNumber"));
    // Plain text keeps the label from interpreting the number as rich text.
    m_pLblNumber->setTextFormat(Qt::PlainText);
    m_pBtnDelete = new QPushButton(this);
    m_pBtnDelete->setObjectName(QStringLiteral("m_pBtnDelete"));
    m_pBtnDelete->setCursor(Qt::PointingHandCursor);
    m_pBtnDelete->setFixedSize(16, 16);
    m_pBtnDelete->hide();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(m_pLblNumber, 1);
    layout->addWidget(m_pBtnDelete);
    connect(m_pBtnDelete, &QPushButton::clicked, this, [this] { emit sigDelete(m_number); });
}

void CJoinConfListItemWidget::setScale(double scale)
{
    // A scale of 1.5 gives a side of 24. A scale of 0.05 gives 0.8, which is cut to 0 and raised
    // to 1, so the button keeps a size.
    const int side = std::max(1, int(16 * (scale > 0 ? scale : 1.0)));
    m_pBtnDelete->setFixedSize(side, side);
}

void CJoinConfListItemWidget::enterEvent(QEvent *event)
{
    m_pBtnDelete->show();
    QWidget::enterEvent(event);
}

void CJoinConfListItemWidget::leaveEvent(QEvent *event)
{
    m_pBtnDelete->hide();
    QWidget::leaveEvent(event);
}
