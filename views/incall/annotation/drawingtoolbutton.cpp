/*
 * Paints one annotation button in one of three ways on top of the normal tool button look. The
 * setters only store state and ask for a repaint. paintEvent then decides what to draw, and the
 * line bar takes precedence over the disc or picture.
 */
#include "views/incall/annotation/drawingtoolbutton.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QSvgRenderer>

namespace kx_app::views {

CDrawingToolButton::CDrawingToolButton(QWidget *parent) : QToolButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
}

void CDrawingToolButton::setColorOrIcon(const QString &content, bool isColor)
{
    m_content = content;
    m_bColor = isColor;
    m_bShowLine = false;
    update();
}

void CDrawingToolButton::setLineWidthLevel(int level, bool showLineWidth)
{
    m_iLevel = level;
    m_bShowLine = showLineWidth;
    update();
}

void CDrawingToolButton::setScale(double scale)
{
    // Only the line bar uses the scale; disc and picture follow the button's own size.
    m_scale = scale > 0 ? scale : 1.0;
    update();
}

void CDrawingToolButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // The initial level of -1 draws no bar. Level 1 at scale 1.5 gives a bar 4 * 1.5 = 6 px high.
    if (m_bShowLine && m_iLevel >= 0) {
        const double h = (m_iLevel == 0 ? 2 : m_iLevel == 1 ? 4 : 8) * m_scale;
        p.fillRect(QRectF(r.width() * 0.2, (r.height() - h) / 2, r.width() * 0.6, h), QColor(0x31, 0x31, 0x31));
        return;
    }
    if (m_content.isEmpty())
        return;
    const double side = qMin(r.width(), r.height()) * 0.6;
    const QRectF inner(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    if (m_bColor) {
        p.setPen(QPen(QColor(0xd9, 0xd9, 0xd9), 1));
        p.setBrush(QColor(m_content));
        p.drawEllipse(inner);
    } else {
        QSvgRenderer svg(m_content);
        svg.render(&p, inner);
    }
}

} // namespace kx_app::views
