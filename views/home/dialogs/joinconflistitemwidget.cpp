/*
 * Keeps the hover flag and the delete button's visibility changing together as the mouse enters
 * and leaves, then hands both events on to QWidget.
 */
#include "views/home/dialogs/joinconflistitemwidget.h"

#include <QPushButton>

CJoinConfListItemWidget::CJoinConfListItemWidget(QWidget *parent) : QWidget(parent) {}

QString CJoinConfListItemWidget::deleteButtonStyle()
{
    return QStringLiteral("QPushButton {image: url(:/resources/images/home/btn_del.svg); background: "
                          "transparent; border: none;}    QPushButton:hover {background-color: white;}");
}

void CJoinConfListItemWidget::enterEvent(QEvent *event)
{
    m_bHovered = true;
    // The row never creates the button itself, so the pointer is null until other code sets it.
    if (m_pBtnDelete)
        m_pBtnDelete->show();
    QWidget::enterEvent(event);
}

void CJoinConfListItemWidget::leaveEvent(QEvent *event)
{
    m_bHovered = false;
    if (m_pBtnDelete)
        m_pBtnDelete->hide();
    QWidget::leaveEvent(event);
}
