/*
 * Draws a pulsing icon by laying a black shade over it whose strength follows a phase from 0 to
 * 10. The timer lives between the show and hide events, and a tick just asks for a repaint. The
 * phase advances in paintEvent(), so repaints from other causes move the animation on too.
 */
#include "views/panels/overlay/recanimationlabel.h"
#include "views/panels/panelpalette.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTimerEvent>

RecAnimationLabel::RecAnimationLabel(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("RecAnimationLabel"));
}

int RecAnimationLabel::shadeAlpha(double phase)
{
    // Phase 5 gives 127 and phase 10 gives 255, which is solid black; the fraction is cut off.
    return int(phase * 0.1 * 255);
}

void RecAnimationLabel::showEvent(QShowEvent *event)
{
    // A second show event without a hide in between keeps the running timer.
    if (m_timerId < 0)
        m_timerId = startTimer(100, Qt::CoarseTimer);
    QLabel::showEvent(event);
}

void RecAnimationLabel::hideEvent(QHideEvent *event)
{
    if (m_timerId >= 0) {
        killTimer(m_timerId);
        m_timerId = -1;
    }
    QLabel::hideEvent(event);
}

void RecAnimationLabel::timerEvent(QTimerEvent *event)
{
    // Timers this class did not start belong to the base class.
    if (event->timerId() != m_timerId) {
        QLabel::timerEvent(event);
        return;
    }
    m_bTicked = true;
    update();
}

void RecAnimationLabel::paintEvent(QPaintEvent *event)
{
    // Before the first tick only the base label paints.
    if (m_bTicked) {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        m_phase += 1;
        if (m_phase > 10)
            m_phase = 0;
        painter.setPen(Qt::NoPen);
        QSvgRenderer icon(QStringLiteral(":/resources/images/title-bar/icon_rec.svg"));
        icon.render(&painter, QRectF(rect()));
        painter.fillRect(rect(), kx_app::views::panelpalette::recordingShade(shadeAlpha(m_phase)));
    }
    QLabel::paintEvent(event);
}
