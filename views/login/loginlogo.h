#pragma once

#include <QPixmap>
#include <QRectF>
#include <QString>

// The sign-in window's logo: the mark, the product name and, in a language
// that has one, a subtitle one space after it, laid out as one line centred in
// the logo's area (320 x 36 at scale 1). Drawn from measured text, so a longer
// name or another font never runs the two texts together.
namespace kx_app::views::loginlogo {

struct Layout
{
    QRectF mark;
    QRectF name;
    QRectF subtitle; // empty without a subtitle
};

Layout layout(const QString &name, const QString &subtitle, double scale);
QPixmap paint(const QString &name, const QString &subtitle, double scale, qreal devicePixelRatio);

} // namespace kx_app::views::loginlogo
