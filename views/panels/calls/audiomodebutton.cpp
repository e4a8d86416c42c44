/*
 * Draws a thin elliptical ring with a vertical gradient and then lets QPushButton paint itself
 * over it.
 */
#include "views/panels/calls/audiomodebutton.h"

#include "views/panels/panelpalette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

CAudioModeButton::CAudioModeButton(QWidget *parent) : QPushButton(parent) {}

void CAudioModeButton::paintEvent(QPaintEvent *event)
{
    {
        // The inner block destroys this painter before QPushButton opens its own, since a widget
        // takes one active painter at a time.
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setPen(Qt::NoPen);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, kx_app::views::panelpalette::ringTop());
        gradient.setColorAt(1, kx_app::views::panelpalette::ringBottom());
        painter.setBrush(gradient);
        const int rx = width() / 2;
        const int ry = height() / 2;
        const QPointF centre(rx, ry);
        QPainterPath outer;
        outer.addEllipse(centre, rx, ry);
        QPainterPath inner;
        // At 280 by 280 the radii are 140 and 131.6, so the ring is 8.4 pixels wide.
        inner.addEllipse(centre, rx * 0.94, ry * 0.94);
        painter.drawPath(outer.subtracted(inner));
    }
    QPushButton::paintEvent(event);
}
