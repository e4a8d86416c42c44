#pragma once

#include <QColor>
#include <QFont>
#include <QMap>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QVector>

class QImage;
class QRect;

class QPainter;

namespace kx_app {
namespace views {

// Cell ids with a meaning of their own; any other id is a remote site.
constexpr int kLocalVideoCellId = 600;
constexpr int kContentCellId = 601;

// What the name label of one video cell needs to know of it.
struct CCellLabelInfo
{
    QString siteName;
    bool muted = false;
    QRectF rect;
};

// Draws a frame of the given pen width wholly inside rect.
void drawCellBorder(QPainter *painter, const QRectF &rect, const QColor &color, int penWidth);

// Draws the name label of every qualifying cell, in ascending id order.
// position: 0 LeftTop, 1 Top, 2 RightTop, 3 LeftBottom, 4 Bottom, 5 RightBottom.
void drawCellNameLabel(QPainter *painter, const QMap<int, CCellLabelInfo> &cells,
                       const QPoint &cursorPos, const QColor &textColor,
                       const QColor &backgroundColor, const QFont &font, bool hoverOnly,
                       int position, int margin, int paddingLeft, int paddingRight, int iconGap,
                       double scale);

// Render widgets keep their own cell item type; toInfo maps one to CCellLabelInfo.
template <typename Item, typename ToInfo>
void drawCellNameLabel(QPainter *painter, const QMap<int, Item> &cells, ToInfo toInfo,
                       const QPoint &cursorPos, const QColor &textColor,
                       const QColor &backgroundColor, const QFont &font, bool hoverOnly,
                       int position, int margin, int paddingLeft, int paddingRight, int iconGap,
                       double scale)
{
    QMap<int, CCellLabelInfo> infos;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        infos.insert(it.key(), toInfo(it.value()));
    drawCellNameLabel(painter, infos, cursorPos, textColor, backgroundColor, font, hoverOnly,
                      position, margin, paddingLeft, paddingRight, iconGap, scale);
}

// The render widgets' own cell records (fields siteName, isMuted and rect) go in
// as they are.
template <typename Item>
void drawCellNameLabel(QPainter *painter, const QMap<int, Item> &cells, const QPoint &cursorPos,
                       const QColor &textColor, const QColor &backgroundColor, const QFont &font,
                       bool hoverOnly, int position, int margin, int paddingLeft, int paddingRight,
                       int iconGap, double scale)
{
    const auto toInfo = [](const Item &item) {
        CCellLabelInfo info;
        info.siteName = item.siteName;
        info.muted = item.isMuted;
        info.rect = item.rect;
        return info;
    };
    drawCellNameLabel(painter, cells, toInfo, cursorPos, textColor, backgroundColor, font,
                      hoverOnly, position, margin, paddingLeft, paddingRight, iconGap, scale);
}

// Draws text large, faint and diagonal (lower left to upper right) across a
// width x height area; draws nothing for an empty area.
void drawWatermark(QPainter *painter, const QString &text, int width, int height, double scale);

// The watermark's rotation in degrees for a width x height area (0 when empty).
double watermarkAngle(int width, int height);

// The face of a cell whose camera is off: the cell filled with `background`
// and, centred, a crossed-out camera above the words "Camera off" in `ink`,
// sized to the cell (nothing for an empty cell). Safe on any thread: painted
// from paths, no pixmap.
void drawVideoOffFace(QPainter *painter, const QRectF &cell, const QColor &background, const QColor &ink,
                      double scale);
// The words of that face, in the current language.
QString videoOffText();

// The label text of a cell: the content cell names whose screen is shared.
QString cellLabelText(int cellId, const QString &siteName);

// What is drawn over the video (name bars, borders, faces, watermark) is
// painted once per change into a premultiplied overlay; each new picture then
// only needs the overlay's drawn pixels blended over it. These are those
// pixels as runs along each row, found once per change, so that a picture
// costs a blend of the runs it lies under and no painter.
class COverlayRuns
{
public:
    // The runs of overlay (Format_ARGB32_Premultiplied): its pixels that are
    // not all zero (an empty premultiplied pixel is).
    void build(const QImage &overlay);
    void clear();
    bool isEmpty() const { return m_runs.isEmpty(); }
    // Blends the runs inside area (SourceOver, as QPainter does) over canvas,
    // a Format_RGB32 picture at least as large as area. overlay is the one the
    // runs were built from.
    void blendOnto(QImage &canvas, const QImage &overlay, const QRect &area) const;

private:
    struct Run
    {
        int x = 0;
        int length = 0;
    };
    QVector<int> m_rowStart; // per row, its first run in m_runs; one more entry ends the last row
    QVector<Run> m_runs;
};

} // namespace views
} // namespace kx_app
