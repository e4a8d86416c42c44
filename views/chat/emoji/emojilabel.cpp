/*
 * Shows one emoji picture as a label, frames it while the pointer is over it, and emits its number
 * when a mouse button is released.
 */
#include "views/chat/emoji/emojilabel.h"

#include <QPainter>

#include "views/chat/emoji/chatemoji.h"

CEmojiLabel::CEmojiLabel(double scale, int number, QWidget *parent) : QLabel(parent), m_number(number)
{
    setMouseTracking(true);
    m_style = QStringLiteral("border-image: url(%1);").arg(kx_app::views::chatEmojiPicture(number));
    setStyleSheet(m_style);
    // A scale of zero or below counts as 1.0; a scale of 1.5 gives 27 pixels a side.
    const int side = int(18 * (scale > 0 ? scale : 1.0));
    setFixedSize(side, side);
}

void CEmojiLabel::enterEvent(QEvent *event)
{
    m_bHovered = true;
    update();
    QLabel::enterEvent(event);
}

void CEmojiLabel::leaveEvent(QEvent *event)
{
    m_bHovered = false;
    update();
    QLabel::leaveEvent(event);
}

void CEmojiLabel::mouseReleaseEvent(QMouseEvent *event)
{
    emit signal_selectEmoji(m_number);
    QLabel::mouseReleaseEvent(event);
}

void CEmojiLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!m_bHovered)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(76, 160, 217), 1));
    // The outline is drawn one pixel past the rectangle's width and height, so without this shrink
    // its right and bottom edges would fall outside the label.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
