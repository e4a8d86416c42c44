/*
 * Paints a tool button that shows a colour disc, an SVG picture or a bar for the line width. One
 * string holds either a colour name or a picture path, and m_isColor says which. Content that is
 * not blank wins over the bar, so the bar needs an empty string as well as m_showLineWidth. Hover
 * is tracked by the enter and leave handlers because the base class does not paint here.
 */
#include "views/share/annotation/layoutdrawingcolorbutton.h"

#include <QPainter>
#include <QSvgRenderer>

#include "views/share/sharepalette.h"

CLayoutDrawingColorButton::CLayoutDrawingColorButton(QWidget *parent) : QToolButton(parent) {}

void CLayoutDrawingColorButton::setColorOrIcon(const QString &content, bool isColor)
{
    m_content = content;
    m_isColor = isColor;
    update();
}

void CLayoutDrawingColorButton::setLineWidthLevel(int level, bool showLineWidth)
{
    m_lineWidthLevel = level;
    m_showLineWidth = showLineWidth;
    update();
}

void CLayoutDrawingColorButton::setScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    update();
}

// Height before scaling; level 0 and any level other than 1 or 2 get the thinnest bar.
int CLayoutDrawingColorButton::barHeight(int level)
{
    switch (level) {
    case 1:
        return 4;
    case 2:
        return 8;
    default:
        return 2;
    }
}

void CLayoutDrawingColorButton::paintEvent(QPaintEvent *)
{
    // The button is drawn whole here: the tool button's own face, styled by
    // the panel's sheet, would cover the disc, the picture and the bar.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.fillRect(rect(), kx_app::views::sharepalette::buttonFace());
    if (m_hovered || isDown()) {
        p.setBrush(kx_app::views::sharepalette::buttonHover());
        p.drawRoundedRect(rect(), 2 * m_scale, 2 * m_scale);
    }
    // Content is 28 pixels at scale 1 but never larger than the button: a 24 by 24 button gets 24.
    const int side = qMin(int(28 * m_scale), qMin(width(), height()));
    if (!m_content.trimmed().isEmpty()) {
        const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
        if (m_isColor) {
            p.setBrush(QColor(m_content));
            p.drawEllipse(square);
        } else {
            QSvgRenderer svg(m_content);
            svg.render(&p, square);
        }
    } else if (m_showLineWidth) {
        // Level 2 at scale 1.5 gives 12 pixels; the minimum of 1 keeps the bar visible at small
        // scales.
        const int h = qMax(1, int(m_scale * barHeight(m_lineWidthLevel)));
        const QRect bar((width() - side) / 2, (height() - h) / 2, side, h);
        // The bar also needs the colour mode: empty content set as an icon leaves just the face.
        if (m_isColor)
            p.fillRect(bar, kx_app::views::sharepalette::lineWidthBar());
    }
}

void CLayoutDrawingColorButton::enterEvent(QEvent *event)
{
    // Set before the base handler runs; paintEvent() reads it together with isDown() to choose the
    // highlight.
    m_hovered = true;
    update();
    QToolButton::enterEvent(event);
}

void CLayoutDrawingColorButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QToolButton::leaveEvent(event);
}
