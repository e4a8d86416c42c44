#pragma once

#include <QByteArray>

namespace devserver {

// A PNG of the given size whose pixels are all black: a picture that claims
// many pixels in few bytes (20000 x 20000 RGB in about 1.2 MB), made row by
// row through zlib so that making it never holds the pixels. `channels` is
// 1 (grey) or 3 (RGB). Empty for a size a PNG cannot have.
QByteArray hostilePng(int width, int height, int channels = 3);

} // namespace devserver
