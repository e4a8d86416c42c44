/*
 * Emits a signal when the mouse enters or leaves the field, before QLineEdit handles the event
 * itself.
 */
#include "views/settings/widgets/lineeditpassword.h"

CLineEditPassword::CLineEditPassword(QWidget *parent) : QLineEdit(parent)
{
    setAttribute(Qt::WA_MouseTracking);
}

void CLineEditPassword::enterEvent(QEvent *event)
{
    emit signal_mouseenter();
    QLineEdit::enterEvent(event);
}

void CLineEditPassword::leaveEvent(QEvent *event)
{
    emit signal_mouseleave();
    QLineEdit::leaveEvent(event);
}
