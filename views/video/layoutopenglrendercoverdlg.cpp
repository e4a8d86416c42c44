/*
 * Paints everything that lies over the video picture: camera-off faces, name labels, cell borders
 * and the watermark. setOverlay() stores copies of the cells and the style and asks for a repaint;
 * paintEvent() draws from those copies alone, so it takes no lock.
 */
#include "views/video/layoutopenglrendercoverdlg.h"

#include <QPainter>

#include "views/common/celldrawing.h"
#include "views/video/renderpalette.h"

namespace kx_app::views {

CLayoutOpenGLRenderCoverDlg::CLayoutOpenGLRenderCoverDlg(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Together with the next attribute this keeps Qt from filling the widget's background, which
    // would hide the video below.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    m_speakerBorderColor = renderpalette::speakerBorder();
    m_localBorderColor = renderpalette::localBorder();
}

void CLayoutOpenGLRenderCoverDlg::setOverlay(const QMap<int, CVideoInfo> &cells, const CRenderStyle &style)
{
    m_cells = cells;
    m_style = style;
    // update() only queues a paint, so several calls in a row end in one paint with the last
    // values.
    update();
}

void CLayoutOpenGLRenderCoverDlg::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(Qt::transparent);
    painter.setBrush(Qt::transparent);
    painter.setRenderHint(QPainter::Antialiasing);
    const CRenderStyle &s = m_style;
    // A camera that is off: its face, under the name label.
    for (int index : s.videoOffCells) {
        auto off = m_cells.constFind(index);
        if (off != m_cells.cend())
            drawVideoOffFace(&painter, off.value().rect, renderpalette::background(), renderpalette::videoOffInk(),
                             s.scale);
    }
    drawCellNameLabel(&painter, m_cells, s.cursor, s.textColor, s.backColor, s.font, s.displayMode != 0,
                      s.position, s.margin, s.leftInset, s.rightInset, s.iconGap, s.scale);
    auto local = m_cells.constFind(kx::engine::KX_FRAME_KEY_PREVIEW);
    if (s.showLocalBorder && local != m_cells.cend())
        drawCellBorder(&painter, local.value().rect, m_localBorderColor, s.borderWidth);
    // Drawn after the local border: when the speaker is the preview cell, both borders share one
    // rectangle and the speaker's colour stays on top. An index without a cell draws no border.
    auto speaker = m_cells.constFind(s.speakerIndex);
    if (speaker != m_cells.cend())
        drawCellBorder(&painter, speaker.value().rect, m_speakerBorderColor, s.borderWidth);
    // A disabled watermark keeps its text in the render widget but shows nothing.
    if (s.watermarkEnabled && !s.watermarkText.isEmpty())
        drawWatermark(&painter, s.watermarkText, width(), height(), s.scale);
    painter.end();
    QWidget::paintEvent(event);
}

} // namespace kx_app::views
