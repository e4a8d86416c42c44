/*
 * Turns the whiteboard engine's stroke records into QPainter calls, and into a 64-bit value that
 * shows whether they changed. Painting and hashing both bound their loops with usablePoints and
 * pass over null entries. Neither keeps state between calls.
 */
#include "views/whiteboard/native/whiteboardstrokes.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstring>

namespace kx_app::views::wbstrokes {

int usablePoints(const ew::EWBDrawData &d)
{
    // Taken from the array, so the limit follows its declaration: a count of -1 gives 0, and 600
    // gives 512.
    constexpr int kMax = int(sizeof(d.points) / sizeof(d.points[0]));
    return std::clamp(int(d.pointCount), 0, kMax);
}

namespace {

QColor colourOf(const ew::EWBDrawData &d)
{
    // QColor becomes invalid when a channel lies outside 0..255, so 300 is cut to 255 and -5 to 0.
    auto c = [](int32_t v) { return std::clamp(int(v), 0, 255); };
    return QColor(c(d.r), c(d.g), c(d.b), c(d.a));
}

} // namespace

void paintStrokes(QPainter &painter, const std::vector<ew::EWBDrawData *> &list)
{
    for (const ew::EWBDrawData *d : list) {
        if (!d)
            continue;
        const int n = usablePoints(*d);
        if (d->shape != kPencil && d->shape != kCircle && d->shape != kRectangle)
            continue;
        // A negative width becomes 0, which Qt draws as a cosmetic pen one pixel wide.
        QPen pen(QBrush(colourOf(*d)), std::max(0, int(d->lineWidth)), Qt::SolidLine);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QPoint first(d->points[0].x, d->points[0].y);
        if (d->shape == kPencil) {
            if (n <= 1) {
                painter.drawPoint(first);
                continue;
            }
            // Separate segments: with antialiasing the raster engine draws them well
            // over twice as fast as one polyline of the same points.
            QPoint a = first;
            for (int i = 1; i < n; ++i) {
                const QPoint b(d->points[i].x, d->points[i].y);
                painter.drawLine(a, b);
                a = b;
            }
            continue;
        }
        if (n < 2)
            continue;
        // QRect counts its bottom-right corner as inside: corners (10,10) and (20,20) give a box
        // 11 wide and 11 high.
        const QRect box(first, QPoint(d->points[1].x, d->points[1].y));
        if (d->shape == kCircle)
            painter.drawEllipse(box);
        else
            painter.drawRect(box);
    }
}

uint64_t recordHash(const ew::EWBDrawData &d)
{
    // The cast only fits the list's element type; nothing is written through it. The result equals
    // the fingerprint of a list holding just this record.
    return fingerprint({const_cast<ew::EWBDrawData *>(&d)});
}

uint64_t fingerprint(const std::vector<ew::EWBDrawData *> &list)
{
    // FNV-1a style mixing, eight bytes a step, over the header and the usable
    // points of every record.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void *data, size_t len) {
        const auto *p = static_cast<const unsigned char *>(data);
        size_t i = 0;
        for (; i + 8 <= len; i += 8) {
            uint64_t w;
            // Copying avoids an unaligned read. A length of 20 takes two such steps, then four
            // single bytes.
            std::memcpy(&w, p + i, 8);
            h = (h ^ w) * 1099511628211ull;
        }
        for (; i < len; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    // Null entries count here although they add no content, so adding one changes the result.
    const uint64_t count = list.size();
    mix(&count, sizeof(count));
    for (const ew::EWBDrawData *d : list) {
        if (!d)
            continue;
        // Hashing stops at the usable points, so leftovers further along the array do not force a
        // redraw.
        mix(d, offsetof(ew::EWBDrawData, points));
        mix(d->points, sizeof(ew::EWBPoint) * size_t(usablePoints(*d)));
    }
    return h;
}

} // namespace kx_app::views::wbstrokes
