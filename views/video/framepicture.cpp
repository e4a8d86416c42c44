/*
 * Turns engine frames into 32-bit Qt images and draws such images scaled into a part of a larger
 * one, with libyuv doing the pixel work. frameToImage returns an image with its own pixels, so the
 * frame's buffer is no longer needed afterwards. fitIntoCell computes an aspect-preserving
 * rectangle of the kind that scaleInto and scaleIntoClipped take as their target. The pointer
 * arithmetic counts four bytes per pixel, so source and destination must both be 32-bit images.
 */
#include "views/video/framepicture.h"

#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/scale_argb.h>

#include <algorithm>

#include "engine/kxframerelay.h"

namespace kx_app::views::framepicture {

using kx::engine::KXFrame;

// Enlarges as well as shrinks: 320x180 and 1280x720 both become 640x360 in a box of 640x640.
QSize fitSize(const QSize &pictureSize, const QSize &box)
{
    if (pictureSize.isEmpty() || box.isEmpty())
        return {};
    return pictureSize.scaled(box, Qt::KeepAspectRatio);
}

QRect fitIntoCell(const QSize &pictureSize, const QRectF &cell)
{
    // Dropping the fractions keeps the picture from growing past its cell.
    const QSize box(static_cast<int>(cell.width()), static_cast<int>(cell.height()));
    const QSize target = fitSize(pictureSize, box);
    // A very flat picture can round to nothing: 1000x1 in a box of 10x10 gets height 0.
    if (target.isEmpty())
        return {};
    // Centres the picture: 1280x720 in a 640x480 cell at (100, 0) is drawn as 640x360 at (100,
    // 60).
    const int x = static_cast<int>(cell.x() + static_cast<int>((cell.width() - target.width()) * 0.5));
    const int y = static_cast<int>(cell.y() + static_cast<int>((cell.height() - target.height()) * 0.5));
    return QRect(QPoint(x, y), target);
}

bool isShowable(const KXFrame &frame)
{
    return (frame.pix_fmt == kx::engine::KX_PIX_FMT_BGRA32 || frame.pix_fmt == kx::engine::KX_PIX_FMT_YUV420P) &&
           models::isFrameReadable(frame);
}

QImage frameToImage(const KXFrame &frame)
{
    if (!isShowable(frame))
        return {};
    const int w = frame.size.width;
    const int h = frame.size.height;
    QImage image(w, h, QImage::Format_RGB32);
    // QImage is null when its memory cannot be allocated.
    if (image.isNull())
        return {};
    uint8_t *dst = image.bits();
    const int dstStride = image.bytesPerLine();
    if (frame.pix_fmt == kx::engine::KX_PIX_FMT_BGRA32) {
        // Byte order B, G, R, A is what Qt's 32-bit formats hold on a little-endian
        // machine; Qt treats RGB32 pixels as opaque whatever the alpha byte says.
        libyuv::ARGBCopy(frame.data, w * 4, dst, dstStride, w, h);
        return image;
    }
    if (frame.pix_fmt == kx::engine::KX_PIX_FMT_YUV420P) {
        // Chroma planes are halved with rounding up, so odd sizes keep their last column and row.
        // A 5x3 frame has 15 bytes of Y, then U at 15 and V at 21, each 3x2.
        const int cw = (w + 1) / 2;
        const int ch = (h + 1) / 2;
        const uint8_t *y = frame.data;
        const uint8_t *u = y + static_cast<qsizetype>(w) * h;
        const uint8_t *v = u + static_cast<qsizetype>(cw) * ch;
        // libyuv's ARGB is B, G, R, A in memory, the same layout as in the branch above.
        libyuv::I420ToARGB(y, w, u, cw, v, cw, dst, dstStride, w, h);
        return image;
    }
    return {};
}

void scaleIntoClipped(const QImage &src, QImage &dst, const QRect &target, const QRect &clip)
{
    if (src.isNull() || dst.isNull() || target.isEmpty())
        return;
    // The part to draw, in destination coordinates; pixels outside it stay untouched.
    const QRect part = target.intersected(clip).intersected(dst.rect());
    if (part.isEmpty())
        return;
    if (src.size() == target.size()) {
        // Without scaling, the visible rows are copied directly. For a target at (10, 20) and a
        // part starting at (30, 20), reading begins 20 pixels, or 80 bytes, into the source row.
        const QPoint off = part.topLeft() - target.topLeft();
        libyuv::ARGBCopy(src.constBits() + static_cast<qsizetype>(off.y()) * src.bytesPerLine() + off.x() * 4,
                         src.bytesPerLine(),
                         dst.bits() + static_cast<qsizetype>(part.y()) * dst.bytesPerLine() + part.x() * 4,
                         dst.bytesPerLine(), part.width(), part.height());
        return;
    }
    if (part == target) {
        scaleInto(src, dst, target);
        return;
    }
    // Scaling still uses the size of the whole target, so the clip changes neither the scale nor
    // the position of the picture.
    const QRect inTarget = part.translated(-target.topLeft());
    // The destination pointer is that of the target's corner, which lies inside the buffer only
    // when the image contains the target.
    if (dst.rect().contains(target)) {
        // libyuv writes only the clip rectangle, given in target coordinates.
        libyuv::ARGBScaleClip(src.constBits(), src.bytesPerLine(), src.width(), src.height(),
                              dst.bits() + static_cast<qsizetype>(target.y()) * dst.bytesPerLine() + target.x() * 4,
                              dst.bytesPerLine(), target.width(), target.height(), inTarget.x(), inTarget.y(),
                              inTarget.width(), inTarget.height(), libyuv::kFilterBilinear);
        return;
    }
    // Only the inTarget part of this temporary image is written, so only that part may be copied
    // out.
    QImage scaled(target.size(), QImage::Format_RGB32);
    libyuv::ARGBScaleClip(src.constBits(), src.bytesPerLine(), src.width(), src.height(), scaled.bits(),
                          scaled.bytesPerLine(), target.width(), target.height(), inTarget.x(), inTarget.y(),
                          inTarget.width(), inTarget.height(), libyuv::kFilterBilinear);
    libyuv::ARGBCopy(scaled.constBits() + static_cast<qsizetype>(inTarget.y()) * scaled.bytesPerLine() + inTarget.x() * 4,
                     scaled.bytesPerLine(),
                     dst.bits() + static_cast<qsizetype>(part.y()) * dst.bytesPerLine() + part.x() * 4,
                     dst.bytesPerLine(), part.width(), part.height());
}

void scaleInto(const QImage &src, QImage &dst, const QRect &target)
{
    if (src.isNull() || dst.isNull() || target.isEmpty())
        return;
    const QRect clipped = target.intersected(dst.rect());
    if (clipped.isEmpty())
        return;
    // The direct path needs the whole target inside the image, because libyuv writes all of it.
    if (clipped == target) {
        libyuv::ARGBScale(src.constBits(), src.bytesPerLine(), src.width(), src.height(),
                          dst.bits() + static_cast<qsizetype>(target.y()) * dst.bytesPerLine() + target.x() * 4,
                          dst.bytesPerLine(), target.width(), target.height(), libyuv::kFilterBilinear);
        return;
    }
    // Partly outside the destination: scale the whole target, then copy what shows.
    QImage scaled(target.size(), QImage::Format_RGB32);
    libyuv::ARGBScale(src.constBits(), src.bytesPerLine(), src.width(), src.height(), scaled.bits(),
                      scaled.bytesPerLine(), target.width(), target.height(), libyuv::kFilterBilinear);
    // A target starting at x -20 is clipped to 0, so off.x() is 20 and the first 20 scaled columns
    // are skipped.
    const QPoint off = clipped.topLeft() - target.topLeft();
    libyuv::ARGBCopy(scaled.constBits() + static_cast<qsizetype>(off.y()) * scaled.bytesPerLine() + off.x() * 4,
                     scaled.bytesPerLine(),
                     dst.bits() + static_cast<qsizetype>(clipped.y()) * dst.bytesPerLine() + clipped.x() * 4,
                     dst.bytesPerLine(), clipped.width(), clipped.height());
}

} // namespace kx_app::views::framepicture
