#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>

#include "engine/kxsdk/kxrecords.h"

namespace kx_app::views::framepicture {

// Where a picture of pictureSize lands inside cell when scaled to fit with its
// aspect ratio kept and centred (the rest of the cell shows the background).
// Empty for an empty picture or cell.
QRect fitIntoCell(const QSize &pictureSize, const QRectF &cell);

// The size a picture takes when scaled to fit into box with its aspect kept.
QSize fitSize(const QSize &pictureSize, const QSize &box);

// Whether frameToImage can make a picture of the frame: its buffer holds what
// its size and format need, and the format is BGRA32 or I420.
bool isShowable(const kx::engine::KXFrame &frame);

// One deep copy of a delivered frame as an RGB32 picture: BGRA32 rows are copied,
// I420 planes converted (libyuv). A null image when the frame's buffer is smaller
// than its size and format need, or the format is not one of the two.
QImage frameToImage(const kx::engine::KXFrame &frame);

// Scales src (RGB32 or ARGB32) into the rectangle target of dst (same formats),
// clipped to dst, with bilinear filtering (libyuv). Nothing for empty sizes.
// A picture already of the target's size is copied as it is (what the scaling
// gives then too).
void scaleInto(const QImage &src, QImage &dst, const QRect &target);

// As scaleInto, but writes only the part of target inside clip (and dst): the
// pixels written are the ones the whole scale gives there.
void scaleIntoClipped(const QImage &src, QImage &dst, const QRect &target, const QRect &clip);

} // namespace kx_app::views::framepicture
