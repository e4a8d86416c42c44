/*
 * Draws a dot that switches on and off every 600 ms, driven by a timer that runs from the show
 * event to the hide event.
 */
#include "views/incall/statusstrip/recordingmarklabel.h"

#include <QPainter>
#include <QTimer>

#include "views/incall/incallpalette.h"

namespace kx_app::views {

CRecordingMarkLabel::CRecordingMarkLabel(QWidget *parent) : QLabel(parent)
{
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(600);
    connect(m_pTimer, &QTimer::timeout, this, [this] {
        m_bLit = !m_bLit;
        update();
    });
}

bool CRecordingMarkLabel::isBlinking() const { return m_pTimer->isActive(); }

void CRecordingMarkLabel::showEvent(QShowEvent *event)
{
    // Each showing starts lit, so the dot is there at once and not only after the first tick.
    m_bLit = true;
    m_pTimer->start();
    QLabel::showEvent(event);
}

void CRecordingMarkLabel::hideEvent(QHideEvent *event)
{
    m_pTimer->stop();
    QLabel::hideEvent(event);
}

void CRecordingMarkLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!m_bLit)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(incallpalette::recordingMark());
    // Five eighths of the shorter side, in whole pixels: a 16 by 16 label gets a 10 pixel dot, 3
    // pixels in.
    const int d = qMin(width(), height()) * 5 / 8;
    p.drawEllipse(QRect((width() - d) / 2, (height() - d) / 2, d, d));
}

} // namespace kx_app::views
