/*
 * Paints tick marks and two letters under a standard slider and lets a press near a step jump
 * straight to it. Presses are turned into a fraction of the width, which valueForClick() maps to a
 * step. The wheel acts only with focus and is otherwise left to the parent.
 */
#include "views/settings/widgets/sliderfontsize.h"

#include "views/settings/widgets/settingspalette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

CSliderFontsize::CSliderFontsize(QWidget *parent) : QSlider(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CSliderFontsize::setShowScale(bool show)
{
    m_bShowScale = show;
    update();
}

void CSliderFontsize::setScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    update();
}

// The bands leave gaps so that a press between two steps picks neither: 0.1 gives 0, 0.5 gives 1,
// 0.25 gives -1.
int CSliderFontsize::valueForClick(double x)
{
    if (x < 1.0 / 6)
        return 0;
    if (x > 1.0 / 3 && x < 2.0 / 3)
        return 1;
    if (x > 5.0 / 6)
        return 2;
    return -1;
}

void CSliderFontsize::mousePressEvent(QMouseEvent *event)
{
    if (width() > 0) {
        const int v = valueForClick(double(event->pos().x()) / width());
        if (v >= 0)
            setValue(v);
    }
    // The base class runs after the jump, so it handles the press with the handle already at the
    // new value.
    QSlider::mousePressEvent(event);
}

void CSliderFontsize::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        QSlider::wheelEvent(event);
    else
        event->ignore();
}

void CSliderFontsize::paintEvent(QPaintEvent *event)
{
    if (m_bShowScale) {
        QPainter p(this);
        const int W = width(), H = height();
        const int m = int(9 * m_scale);
        // Width 200 at scale 1 leaves 182 between the margins, so two steps lie 91 apart. A widget
        // narrower than both margins still gets a positive length.
        const int w = 2 * m < W ? W - 2 * m : 2 * m;
        const int steps = qMax(1, maximum() - minimum());
        const double spacing = double(w) / steps;
        p.save();
        p.setPen(settingspalette::kTick);
        p.translate(m, H);
        // Flips the y axis so tick heights count up from the bottom edge.
        p.scale(1, -1);
        for (int k = 0; k <= steps; ++k)
            p.drawLine(QPointF(k * spacing, 15 * m_scale), QPointF(k * spacing, 21 * m_scale));
        p.restore();
        p.setPen(settingspalette::kTickText);
        p.translate(m, 0);
        QFont small = font();
        small.setPixelSize(qMax(1, int(8 * m_scale)));
        p.setFont(small);
        p.drawText(QPointF(-QFontMetrics(small).horizontalAdvance(QLatin1Char('A')) / 2.0, H), QStringLiteral("A"));
        QFont large = font();
        large.setPixelSize(qMax(1, int(14 * m_scale)));
        p.setFont(large);
        p.drawText(QPointF(steps * spacing - QFontMetrics(large).horizontalAdvance(QLatin1Char('A')) / 2.0, H),
                   QStringLiteral("A"));
    }
    // Drawn last so that the groove and handle lie over the ticks.
    QSlider::paintEvent(event);
}
