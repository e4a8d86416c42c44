#pragma once

#include <QByteArray>

namespace devserver {

// A PNG of the given size whose pixels are all black: a picture that claims
// many pixels in few bytes (20000 x 20000 RGB in about 1.2 MB), made row by
// row through zlib so that making it never holds the pixels. `channels` is
// 1 (grey) or 3 (RGB). Empty for a size a PNG cannot have.
QByteArray hostilePng(int width, int height, int channels = 3);

// The same with `channels` 1 to 4 (grey, grey and alpha, RGB, RGBA) of
// `depth` 8 or 16 bits: a 16-bit RGBA picture decoded whole takes 8 bytes a
// pixel.
QByteArray hostilePngDeep(int width, int height, int channels, int depth);

// An RGBA PNG of the given size whose compressed stream goes on after the
// picture's rows: it inflates to `inflatedBytes` in all (4.4 GiB from about
// 4.5 MB), a valid stream with its right check sum.
QByteArray inflateBombPng(int width, int height, qint64 inflatedBytes);

} // namespace devserver
