#pragma once

#include <QMap>
#include <QWidget>

#include "views/video/layoutselfrenderdlg.h"

namespace kx_app::views {

// Transparent layer over the OpenGL surface that paints the cell overlay (name
// labels, local border, speaker border, watermark) with QPainter.
class CLayoutOpenGLRenderCoverDlg : public QWidget
{
    Q_OBJECT
public:
    explicit CLayoutOpenGLRenderCoverDlg(QWidget *parent = nullptr);

    // Takes the cells and the style the overlay shows and repaints.
    void setOverlay(const QMap<int, CVideoInfo> &cells, const CRenderStyle &style);

    QMap<int, CVideoInfo> cells() const { return m_cells; }
    CRenderStyle style() const { return m_style; }

    QColor m_speakerBorderColor;
    QColor m_localBorderColor;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMap<int, CVideoInfo> m_cells;
    CRenderStyle m_style;
};

} // namespace kx_app::views
