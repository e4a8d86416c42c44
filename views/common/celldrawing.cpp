/*
 * Paints what lies over or in place of the video in a conference cell: borders, name labels, the
 * camera-off picture and the watermark. These are free functions that take a painter and derive
 * their sizes from the cell and a scale factor. COverlayRuns is separate: build() indexes the
 * non-transparent pixels of an overlay image once, and blendOnto() then uses that index to mix the
 * overlay into a frame, visiting only those pixels. The index holds positions, not colours, so the
 * overlay itself is needed again at blending.
 */
#include "views/common/celldrawing.h"
#include "views/common/commonpalette.h"
#include "helpers/peertext.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace kx_app {
namespace views {

namespace {
const char kMuteIcon[] = ":/resources/images/conf-control/icon_mute.svg";
const char kContentSenderIcon[] = ":/resources/images/conf-control/icon_content_sender.svg";
const char kWatermarkFamily[] = "SourceHanSansCN-Bold";
} // namespace

// A pen paints half its width to either side of the line, so the lines are inset by that half to
// stay inside the cell. For a 100 x 50 cell and width 4 they run at 2 and 98, and at 2 and 48.
// QPen's default square caps fill the corners.
void drawCellBorder(QPainter *painter, const QRectF &rect, const QColor &color, int penWidth)
{
    if (!painter)
        return;
    painter->setPen(QPen(color, penWidth));
    const qreal h = penWidth * 0.5;
    const qreal left = rect.left() + h;
    const qreal top = rect.top() + h;
    const qreal right = rect.left() + rect.width() - h;
    const qreal bottom = rect.top() + rect.height() - h;
    painter->drawLine(QLineF(left, top, right, top));
    painter->drawLine(QLineF(right, top, right, bottom));
    painter->drawLine(QLineF(right, bottom, left, bottom));
    painter->drawLine(QLineF(left, bottom, left, top));
}

QString cellLabelText(int cellId, const QString &siteName)
{
    if (cellId == kContentCellId)
        return QCoreApplication::translate("CellDrawing", "%1's Screen Sharing").arg(helpers::peerName(siteName));
    return helpers::peerName(siteName);
}

// Draws at most one label per cell. Positions 0 to 2 are top left, centre and right, 3 to 5 the
// same at the bottom; other values land at the bottom right. The painter's pen, brush and font are
// left changed.
void drawCellNameLabel(QPainter *painter, const QMap<int, CCellLabelInfo> &cells,
                       const QPoint &cursorPos, const QColor &textColor,
                       const QColor &backgroundColor, const QFont &font, bool hoverOnly,
                       int position, int margin, int paddingLeft, int paddingRight, int iconGap,
                       double scale)
{
    if (!painter)
        return;
    const QFontMetrics fm(font);
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const int id = it.key();
        const CCellLabelInfo &cell = it.value();

        // Set anew for each cell because the text at the end of the loop replaces the transparent
        // pen, which would give the next box an outline.
        painter->setBrush(QBrush(backgroundColor, Qt::SolidPattern));
        painter->setPen(QPen(Qt::transparent));
        painter->setFont(font);

        // A muted local cell keeps its label without hovering, so its mute icon stays visible.
        if (hoverOnly && !cell.rect.contains(cursorPos)
            && !(id == kLocalVideoCellId && cell.muted))
            continue;
        // A muted cell without a name still gets through and shows its icon.
        if (cell.siteName.isEmpty() && !cell.muted)
            continue;

        QString text = helpers::peerName(cell.siteName);
        QString icon;
        // The content cell takes the sharing icon even if it is muted.
        if (id == kContentCellId) {
            text = cellLabelText(id, cell.siteName);
            icon = QString::fromLatin1(kContentSenderIcon);
        } else if (cell.muted) {
            icon = QString::fromLatin1(kMuteIcon);
        }

        const int textWidth = fm.horizontalAdvance(text);
        const int lineHeight = fm.height();
        const int rw = int(cell.rect.width());
        const int rh = int(cell.rect.height());

        int iconSide = 0;
        if (!icon.isEmpty()) {
            // Slightly smaller than the text line: at scale 1 a line height of 20 gives 16, 14 is
            // raised to 12, and 50 is held at 30.
            iconSide = lineHeight - 4;
            if (iconSide < 12)
                iconSide = 12;
            else
                iconSide = std::min(iconSide, int(30 * scale));
        }

        int fixedWidth = paddingLeft + paddingRight;
        if (!icon.isEmpty())
            fixedWidth += iconGap + iconSide;
        // With a cell 200 wide, margin 4, paddings of 6, gap 4 and icon 16, the fixed part is 32
        // and 160 remain. A text of 100 gives a label of 132; one of 300 is elided to 160 and the
        // label fills 192, the cell less its margins. In very narrow cells the remainder is
        // negative, hence the clamp to 0.
        const int available = rw - 2 * margin - fixedWidth;

        int labelWidth;
        if (available < textWidth) {
            text = fm.elidedText(text, Qt::ElideRight, std::max(0, available));
            labelWidth = rw - 2 * margin;
        } else {
            labelWidth = fixedWidth + textWidth;
        }
        const int labelHeight = lineHeight + 2 * margin;

        int x;
        switch (position) {
        case 0:
        case 3:
            x = int(cell.rect.left() + margin);
            break;
        case 1:
        case 4:
            x = int(cell.rect.left() + (rw - labelWidth) / 2);
            break;
        default:
            x = int(cell.rect.left() + rw - labelWidth - margin);
            break;
        }
        int y;
        if (position >= 0 && position <= 2)
            y = int(cell.rect.top() + margin);
        else
            y = int(cell.rect.top() + rh - labelHeight - margin);

        const QRect label(x, y, labelWidth, labelHeight);
        painter->drawRoundedRect(label, 2 * scale, 2 * scale);

        int textLeft = label.left() + paddingLeft;
        if (!icon.isEmpty()) {
            const int iconTop = label.top() + std::max(0, (labelHeight - iconSide) / 2);
            QSvgRenderer renderer(icon);
            renderer.render(painter, QRectF(textLeft, iconTop, iconSide, iconSide));
            textLeft += iconSide + iconGap;
        }
        // The width is computed from left() + width() because QRect::right() lies one pixel short
        // of that edge.
        const QRect textRect(textLeft, label.top(), label.left() + label.width() - textLeft,
                             label.height());
        painter->setPen(textColor);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

// Minus the angle of the cell's diagonal. QPainter turns clockwise for positive angles, so the
// negative one makes the text rise from lower left to upper right: about -29.4 degrees for 16:9,
// -45 for a square.
double watermarkAngle(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0.0;
    // In floating point: with integer operands h / w would be 0 for every
    // landscape area and the text would never turn.
    return -std::atan(double(height) / double(width)) * 180.0 / M_PI;
}

QString videoOffText()
{
    return QCoreApplication::translate("kx_app::views::VideoOffFace", "Camera off");
}

void drawVideoOffFace(QPainter *painter, const QRectF &cell, const QColor &background, const QColor &ink,
                      double scale)
{
    if (!painter || cell.width() < 1 || cell.height() < 1)
        return;
    painter->save();
    // Intersecting keeps a clip the caller has already set.
    painter->setClipRect(cell, Qt::IntersectClip);
    painter->fillRect(cell, background);
    painter->setRenderHint(QPainter::Antialiasing);
    // A scale of 0 or less would collapse or reverse the limits below, and std::clamp needs the
    // lower one first.
    const double s = scale > 0 ? scale : 1.0;
    // The picture follows the cell: a quarter of its height, within 12..64 units.
    const double icon = std::clamp(cell.height() / 4, 12 * s, 64 * s);
    QFont font = painter->font();
    // Qt needs a pixel size above 0, which a very small scale could otherwise miss.
    font.setPixelSize(std::max(1, int(std::clamp(icon / 3, 9 * s, 18 * s))));
    const QFontMetricsF metrics(font);
    const QString text = videoOffText();
    // The caption needs two line heights beside the icon and its full width; otherwise the icon
    // stands alone.
    const bool withText = cell.height() >= icon + metrics.height() * 2 && cell.width() >= metrics.horizontalAdvance(text);
    // The one and a half lines are a gap of half a line plus the caption. In a cell 180 high with
    // icon 45 and line height 20, the block is 75 high and starts at 52.5; the caption runs from
    // 107.5 to 127.5.
    const double total = icon + (withText ? metrics.height() * 1.5 : 0);
    const QPointF top(cell.center().x(), cell.center().y() - total / 2);
    // A camera: a rounded body and a lens wedge to its right, crossed out.
    const double bodyW = icon * 0.62;
    const double bodyH = icon * 0.46;
    const double left = top.x() - icon / 2;
    const double bodyTop = top.y() + (icon - bodyH) / 2;
    QPen pen(ink, std::max(1.0, icon / 14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(left, bodyTop, bodyW, bodyH), icon / 12, icon / 12);
    // The wedge's tip points at the body from a small gap, at mid-height; its back edge closes the
    // square of side icon that starts at left.
    QPolygonF lens;
    lens << QPointF(left + bodyW + icon * 0.04, top.y() + icon * 0.5)
         << QPointF(left + icon, bodyTop + bodyH * 0.1) << QPointF(left + icon, bodyTop + bodyH * 0.9);
    painter->drawPolygon(lens);
    painter->drawLine(QPointF(left + icon * 0.05, top.y() + icon * 0.1), QPointF(left + icon * 0.95, top.y() + icon * 0.9));
    if (withText) {
        painter->setFont(font);
        const QRectF textRect(cell.left(), top.y() + icon + metrics.height() * 0.5, cell.width(), metrics.height());
        painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter, text);
    }
    painter->restore();
}

void drawWatermark(QPainter *painter, const QString &text, int width, int height, double scale)
{
    if (!painter || width <= 0 || height <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    QFont font(QString::fromLatin1(kWatermarkFamily));
    font.setPixelSize(std::max(1, int(160 * scale)));
    const QFontMetrics fm(font);
    const int textWidth = fm.horizontalAdvance(text);

    painter->save();
    painter->setFont(font);
    painter->setPen(kx_app::views::commonpalette::watermarkInCell());
    painter->setOpacity(0.18);
    // With the origin at the middle, the rotation turns the text about the centre of the area.
    painter->translate(width / 2, height / 2);
    painter->rotate(watermarkAngle(width, height));
    // drawText() takes the baseline, so it is lowered to centre the line: with ascent 140 and
    // descent 40 it sits at 50 and the text spans -90 to 90.
    painter->drawText(QPoint(-textWidth / 2, (fm.ascent() - fm.descent()) / 2), text);
    painter->restore();
}

void COverlayRuns::clear()
{
    m_rowStart.clear();
    m_runs.clear();
}

// Row y owns the runs from m_rowStart[y] up to, not including, m_rowStart[y + 1]. If row 0 has
// pixels set at x = 2, 3 and 5, it yields the runs {2, 2} and {5, 1}, and row 1 starts at index 2.
// Any other image format leaves the index empty, so blendOnto() draws nothing. Call it again
// whenever the overlay's pixels change.
void COverlayRuns::build(const QImage &overlay)
{
    clear();
    if (overlay.isNull() || overlay.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const int w = overlay.width();
    m_rowStart.reserve(overlay.height() + 1);
    for (int y = 0; y < overlay.height(); ++y) {
        m_rowStart.append(m_runs.size());
        const quint32 *row = reinterpret_cast<const quint32 *>(overlay.constScanLine(y));
        for (int x = 0; x < w;) {
            // In premultiplied format a fully transparent pixel is zero as a whole, so one
            // comparison is enough.
            if (!row[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && row[x])
                ++x;
            m_runs.append({start, x - start});
        }
    }
    // The closing entry gives the last row an end, so blendOnto() can read y + 1 for every row.
    m_rowStart.append(m_runs.size());
    if (m_runs.isEmpty())
        m_rowStart.clear();
}

namespace {
// x * a / 255 per colour channel of a premultiplied pixel, rounded as Qt's
// raster engine rounds it, so a blend here gives its pixels.
inline quint32 byteMul(quint32 x, quint32 a)
{
    // Handles two channels at once: the mask leaves 8 free bits above each, room for a product of
    // up to 255 * 255. Adding the product's own high byte and 128 before the shift makes it a
    // rounded division by 255: 200 * 128 = 25600, plus 100 and 128, shifted gives 100.
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    // The other two channels are shifted down for the product; their results end up in the high
    // bytes, where they belong, so no shift back is needed.
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}
} // namespace

// Overlay and canvas share one coordinate system, and area limits the work to a part of it. The
// overlay must be the image build() indexed; only its row count is checked against the index.
void COverlayRuns::blendOnto(QImage &canvas, const QImage &overlay, const QRect &area) const
{
    if (m_runs.isEmpty() || canvas.format() != QImage::Format_RGB32)
        return;
    const QRect clip = area & overlay.rect() & canvas.rect();
    if (clip.isEmpty())
        return;
    const int rows = m_rowStart.size() - 1;
    const int right = clip.x() + clip.width();
    for (int y = clip.top(); y <= clip.bottom() && y < rows; ++y) {
        const quint32 *src = reinterpret_cast<const quint32 *>(overlay.constScanLine(y));
        quint32 *dst = reinterpret_cast<quint32 *>(canvas.scanLine(y));
        for (int i = m_rowStart[y]; i < m_rowStart[y + 1]; ++i) {
            // A run outside the clip gives from >= to and is skipped.
            const int from = std::max(m_runs[i].x, clip.x());
            const int to = std::min(m_runs[i].x + m_runs[i].length, right);
            for (int x = from; x < to; ++x) {
                const quint32 s = src[x];
                const quint32 alpha = s >> 24;
                // The overlay's colours already contain their alpha, so only the canvas is
                // weighted: a channel of 128 at alpha 128 over 200 gives 128 + 100 = 228. The top
                // byte is forced to 255, as Format_RGB32 requires.
                dst[x] = alpha == 255 ? s : (s + byteMul(dst[x], 255 - alpha)) | 0xff000000u;
            }
        }
    }
}

} // namespace views
} // namespace kx_app
