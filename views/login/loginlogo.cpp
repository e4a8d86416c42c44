/*
 * Lays out and draws the logo line in two steps: the layout measures both texts and places the
 * three parts, and the painting draws into exactly those rectangles. Both take their fonts from
 * the same two helpers, so what is measured is what is drawn. Nothing is cached; each call
 * computes everything anew for its scale.
 */
#include "views/login/loginlogo.h"

#include "views/login/loginpalette.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kx_app::views::loginlogo {

namespace {

// These sizes are for scale 1; layout() and paint() multiply them by the scale.
const double kWidth = 320;
const double kHeight = 36;
const double kMark = 30;    // the circle's diameter
const double kMarkGap = 9;  // circle to name

QFont nameFont(double s)
{
    QFont f;
    // The size is cut to whole pixels (at 1.25, 27.5 becomes 27) and kept at 1 or more, because Qt
    // requires a positive pixel size.
    f.setPixelSize(std::max(1, int(22 * s)));
    f.setBold(true);
    return f;
}

QFont subtitleFont(double s)
{
    QFont f;
    f.setPixelSize(std::max(1, int(14 * s)));
    return f;
}

} // namespace

Layout layout(const QString &name, const QString &subtitle, double s)
{
    const QFontMetricsF nameMetrics(nameFont(s));
    const QFontMetricsF subMetrics(subtitleFont(s));
    const double markSize = kMark * s;
    const double nameWidth = nameMetrics.horizontalAdvance(name);
    // The gap is at least 4 scaled units, even in a font with a very narrow space. Without a
    // subtitle it is 0, so the name is centred with the mark alone.
    const double space = subtitle.isEmpty() ? 0 : std::max(subMetrics.horizontalAdvance(QLatin1Char(' ')), 4 * s);
    const double subWidth = subtitle.isEmpty() ? 0 : subMetrics.horizontalAdvance(subtitle);
    const double total = markSize + kMarkGap * s + nameWidth + space + subWidth;
    // At scale 1 with a name 100 wide, a gap of 4 and a subtitle of 60, total is 203 and left is
    // 58.5.
    const double left = (kWidth * s - total) / 2;
    const double height = kHeight * s;
    Layout l;
    l.mark = QRectF(left, (height - markSize) / 2, markSize, markSize);
    l.name = QRectF(l.mark.right() + kMarkGap * s, 0, nameWidth, height);
    if (!subtitle.isEmpty())
        l.subtitle = QRectF(l.name.right() + space, 0, subWidth, height);
    return l;
}

QPixmap paint(const QString &name, const QString &subtitle, double s, qreal dpr)
{
    const Layout l = layout(name, subtitle, s);
    // The pixmap is sized in device pixels: scale 1 at ratio 2 gives 640 x 72. Setting the ratio
    // before the painter starts lets the drawing below stay in layout units.
    QPixmap pixmap(QSize(int(kWidth * s * dpr), int(kHeight * s * dpr)));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(loginpalette::accent());
    p.drawEllipse(l.mark);
    // The mark's "V", as the circle's 30 units draw it.
    const double u = l.mark.width() / kMark;
    QPainterPath v;
    v.moveTo(l.mark.left() + 10 * u, l.mark.top() + 9 * u);
    v.lineTo(l.mark.left() + 18 * u, l.mark.top() + 23 * u);
    v.lineTo(l.mark.left() + 26 * u, l.mark.top() + 9 * u);
    // With the circle's brush still set, drawPath() would fill the open "V" as a triangle.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(loginpalette::logoMarkLine(), 3 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(v);
    // Both texts on one baseline.
    const QFontMetricsF nameMetrics(nameFont(s));
    // Centres the name's capitals: a cap height of 16 in a height of 36 puts the baseline at 26,
    // with capitals from 10 to 26.
    const double baseline = (kHeight * s + nameMetrics.capHeight()) / 2;
    p.setFont(nameFont(s));
    p.setPen(loginpalette::fieldText());
    p.drawText(QPointF(l.name.left(), baseline), name);
    if (!subtitle.isEmpty()) {
        p.setFont(subtitleFont(s));
        p.setPen(loginpalette::disabledText());
        p.drawText(QPointF(l.subtitle.left(), baseline), subtitle);
    }
    return pixmap;
}

} // namespace kx_app::views::loginlogo
