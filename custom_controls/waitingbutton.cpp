/*
 * Implements a push button that trades its normal painting for a flat fill and a turning ring
 * while it waits. startWaiting() shows the ring label and starts its 40 ms timer; a tick only asks
 * for a repaint, and the ring's paintEvent() moves the angle on and draws. The angle is one
 * variable of this file, so rings visible together push the same value forward.
 */
#include "custom_controls/waitingbutton.h"

#include <QConicalGradient>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSpacerItem>

namespace kx_app {
namespace custom_controls {

namespace {
int g_spinnerAngle = 0;
} // namespace

CWaitingImg::CWaitingImg(QWidget *parent)
    : QLabel(parent)
{
    m_timer.setInterval(40);
    connect(&m_timer, &QTimer::timeout, this, &CWaitingImg::slot_timeout);
}

int CWaitingImg::sharedAngle()
{
    return g_spinnerAngle;
}

void CWaitingImg::start()
{
    m_timer.start();
}

void CWaitingImg::stop()
{
    // Later paints skip the ring once the flag is off. The angle is kept, so the next start goes
    // on from there.
    animate = false;
    m_timer.stop();
}

void CWaitingImg::slot_timeout()
{
    // The flag is set by the first tick and not by start(), so the ring first appears after 40 ms.
    animate = true;
    update();
}

void CWaitingImg::paintEvent(QPaintEvent *event)
{
    if (animate) {
        // The test comes before the step, so the angle climbs by tens to 370 and then falls to 0.
        // As the step is part of painting, an extra repaint or a second visible ring turns it
        // faster.
        if (g_spinnerAngle > 360)
            g_spinnerAngle = 0;
        else
            g_spinnerAngle += 10;

        const QColor background =
            parentWidget() ? parentWidget()->palette().color(QPalette::Window) : QColor(Qt::white);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        const int cx = width() / 2;
        const int cy = height() / 2;
        QConicalGradient gradient(cx, cy, g_spinnerAngle);
        // White holds up to 0.7 of the turn and fades into the background by 0.8, which leaves a
        // gap that makes the turning visible.
        gradient.setColorAt(0.7, Qt::white);
        gradient.setColorAt(0.8, background);
        QPainterPath ring;
        ring.addEllipse(QPointF(cx, cy), cx, cy);
        QPainterPath hole;
        // Integer arithmetic: a 24 pixel label gives an outer radius of 12 and an inner one of 12
        // * 3 / 4 = 9, a ring 3 pixels thick.
        hole.addEllipse(QPointF(cx, cy), cx * 3 / 4, cy * 3 / 4);
        painter.fillPath(ring.subtracted(hole), gradient);
    }
    QLabel::paintEvent(event);
}

CWaitingButton::CWaitingButton(QWidget *parent)
    : QPushButton(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pWaitingImg = new CWaitingImg(this);
    m_pWaitingImg->setObjectName(QStringLiteral("m_pWaitingImg"));
    m_pWaitingImg->setFixedSize(24, 24);
    m_pWaitingImg->hide();
    layout->addWidget(m_pWaitingImg);
    layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void CWaitingButton::startWaiting()
{
    isWaiting = true;
    m_pWaitingImg->show();
    m_pWaitingImg->start();
    // Silences the button's own signals, clicked() among them, while it stays enabled. The ring is
    // a separate object, so its timer still reaches it. Each start needs a matching stopWaiting().
    blockSignals(true);
    update();
}

void CWaitingButton::stopWaiting()
{
    isWaiting = false;
    m_pWaitingImg->hide();
    m_pWaitingImg->stop();
    blockSignals(false);
    update();
}

void CWaitingButton::paintEvent(QPaintEvent *event)
{
    if (!isWaiting) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Current, QPalette::Window));
    painter.drawRect(rect());
}

} // namespace custom_controls
} // namespace kx_app
