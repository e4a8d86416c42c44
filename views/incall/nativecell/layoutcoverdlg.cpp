#include "views/incall/nativecell/layoutcoverdlg.h"

#include <QPainter>

#include "views/common/celldrawing.h"

namespace kx_app::views {

CLayoutCoverDlg::CLayoutCoverDlg(QWidget *parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CLayoutCoverDlg"));
    resize(400, 300);
    setMaximumSize(4096, 3112);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint);
    setMouseTracking(true);
    updateShape();
}

// Transparent except for the watermark: without a compositor a translucent
// window would hide the engine's pictures below it, so it keeps a one-pixel
// shape while there is nothing to paint.
void CLayoutCoverDlg::updateShape()
{
    const bool shows = m_bWaterMark && !m_waterMarkText.trimmed().isEmpty();
    if (shows)
        clearMask();
    else
        setMask(QRegion(0, 0, 1, 1));
    // Nothing to paint: a translucent window would still clear its whole
    // picture at every resize of the layout.
    setUpdatesEnabled(shows);
}

void CLayoutCoverDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    updateShape();
}

void CLayoutCoverDlg::setWaterMark(bool enabled, const QString &text)
{
    if (enabled == m_bWaterMark && text == m_waterMarkText)
        return;
    m_bWaterMark = enabled;
    m_waterMarkText = text;
    ++m_repaintRequests;
    updateShape();
    update();
}

void CLayoutCoverDlg::paintEvent(QPaintEvent *)
{
    if (!m_bWaterMark || m_waterMarkText.trimmed().isEmpty())
        return;
    QPainter p(this);
    drawWatermark(&p, m_waterMarkText, width(), height(), m_scale);
}

void CLayoutCoverDlg::mouseMoveEvent(QMouseEvent *event) { emit sigMouseMove(event); }

void CLayoutCoverDlg::mousePressEvent(QMouseEvent *event) { emit sigMousePress(event); }

} // namespace kx_app::views
