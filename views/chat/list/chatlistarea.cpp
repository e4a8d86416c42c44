/*
 * Gives the message list a scrolling viewport with one hidden label in it, and turns scroll and
 * resize events into signals, so that the list can place its rows in answer.
 */
#include "views/chat/list/chatlistarea.h"

#include <QEvent>
#include <QLabel>
#include <QScrollBar>

namespace kx_app {
namespace views {

CChatListArea::CChatListArea(QWidget *parent) : QAbstractScrollArea(parent)
{
    m_seeMore = new QLabel(viewport());
    m_seeMore->setObjectName(QStringLiteral("seeMoreRow"));
    m_seeMore->setAlignment(Qt::AlignCenter);
    m_seeMore->setTextFormat(Qt::PlainText);
    m_seeMore->hide();
}

QString CChatListArea::itemText(int row) const
{
    // isHidden tells whether the label was itself hidden, so the text is also returned while the
    // window is not on screen yet.
    return row == 0 && !m_seeMore->isHidden() ? m_seeMore->text() : QString();
}

void CChatListArea::scrollToBottom()
{
    // When the bar already stands at its maximum, setValue changes nothing, so the signal below
    // makes sure the rows are placed.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    emit scrolled();
}

void CChatListArea::scrollToTop()
{
    verticalScrollBar()->setValue(0);
    emit scrolled();
}

void CChatListArea::scrollContentsBy(int, int)
{
    // The rows are placed anew rather than the viewport's pixels moved.
    emit scrolled();
}

bool CChatListArea::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        emit resized();
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace views
} // namespace kx_app
