/*
 * Rebuilds three paths in each paint, one point per pixel column. The timer runs only between show
 * and hide; a tick sets the running flag and asks for a repaint, and paintEvent advances the
 * phase. Nothing is drawn before the first tick, but flag and phase outlive a hide, so a later
 * show continues the motion.
 */
#include "views/common/sinanimationwidget.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

#include <cmath>

namespace {
// About 25 frames a second: smooth enough for a waiting animation, cheap to draw.
constexpr int kFrameIntervalMs = 40;
} // namespace

SinAnimationWidget::SinAnimationWidget(QWidget *parent)
    : QWidget(parent)
{
}

void SinAnimationWidget::showEvent(QShowEvent *event)
{
    // -1 means no timer; the check keeps a second show event from starting another one and losing
    // the first id.
    if (timerId < 0)
        timerId = startTimer(kFrameIntervalMs);
    QWidget::showEvent(event);
}

void SinAnimationWidget::hideEvent(QHideEvent *event)
{
    if (timerId >= 0) {
        killTimer(timerId);
        timerId = -1;
    }
    QWidget::hideEvent(event);
}

void SinAnimationWidget::timerEvent(QTimerEvent *event)
{
    Q_UNUSED(event);
    running = true;
    update();
}

void SinAnimationWidget::paintEvent(QPaintEvent *event)
{
    if (running) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Advanced per paint, not per tick, so a repaint for any other reason moves the waves too.
        m_phase += 6.0;
        const double a = double(height() / 2);
        QPainterPath blue, green, yellow;
        for (int i = 0; i < width(); ++i) {
            const double x = i;
            // The factor is pi / 100, so blue and green repeat every 200 pixels; yellow's pi / 200
            // makes that 400. With a height of 41, a is 20 and blue runs between 0 and 40.
            const double yBlue = std::sin(m_phase + x * 0.031415926535897934) * a + a;
            const double yGreen =
                std::sin(double(int(m_phase * 2)) + x * 0.031415926535897934) * (a * 0.5) + a;
            const double yYellow = std::sin(x * 0.015707963267948967 + m_phase) * (a * 0.25) + a;
            if (i == 0) {
                blue.moveTo(x, yBlue);
                green.moveTo(x, yGreen);
                yellow.moveTo(x, yYellow);
            } else {
                blue.lineTo(x, yBlue);
                green.lineTo(x, yGreen);
                yellow.lineTo(x, yYellow);
            }
        }
        painter.setPen(QPen(Qt::blue));
        painter.drawPath(blue);
        painter.setPen(QPen(Qt::green));
        painter.drawPath(green);
        painter.setPen(QPen(Qt::yellow));
        painter.drawPath(yellow);
    }
    QWidget::paintEvent(event);
}
