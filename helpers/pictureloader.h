#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QIODevice;
class QObject;

namespace kx_app {
namespace helpers {

// Pictures the program did not make itself (a peer's or the user's picture, a
// picture for feedback, a whiteboard background) are read here. Their size is
// read from the header and checked before a single pixel is decoded, they are
// decoded at the size they are shown at where the format allows it, and the
// asynchronous form decodes on the picture threads so that the GUI thread
// never waits for a decoder.
//
// What a decoder holds at once is bounded too, not only the header's pixel
// count: a PNG is read row by row at 8 bits a sample and scaled as its rows
// come, and its compressed stream is inflated only as far as its rows need
// (a stream that goes on inflating past them is never read). Formats whose
// decoder needs the whole picture in memory (an interlaced PNG, GIF, BMP, the
// portable maps, a JPEG at its own size, the coefficients of a progressive
// JPEG) are refused as too large when that memory exceeds kMaxDecodeBytes.

// Most pixels a picture may have: a PNG of a few megabytes can claim
// 20000 x 20000 pixels, which would take 1.6 GB to decode.
constexpr qint64 kMaxPicturePixels = 8000LL * 8000LL;
// Longest side (one row of a picture is decoded whole).
constexpr int kMaxPictureSide = 16384;
// Most memory one decoder may hold for the pixels of a picture at once; the
// picture threads together stay within it as well.
constexpr qint64 kMaxDecodeBytes = 160LL << 20;

enum class PictureRefusal {
    None,
    Unreadable, // no picture of a known raster format, or damaged
    TooLarge,   // more pixels than kMaxPicturePixels, a side beyond kMaxPictureSide,
                // or its decoder would need more than kMaxDecodeBytes
};

struct PictureRead
{
    QImage image;          // null unless ok()
    PictureRefusal refusal = PictureRefusal::Unreadable;
    QSize size;            // the picture's own size, as shown (after its orientation)
    QByteArray format;     // "png", "jpeg", ...
    QString why;           // for the log

    bool ok() const { return refusal == PictureRefusal::None; }
};

// The header only: format and size, refused as above; no pixel decoded.
PictureRead readPictureHeader(const QString &path);
PictureRead readPictureHeader(QIODevice *device);

// Reads the picture. An empty `bound` decodes it at its own size; otherwise
// it comes out at most `bound` (KeepAspectRatio: within it, never enlarged)
// or exactly `bound` (IgnoreAspectRatio).
PictureRead readPicture(const QString &path, const QSize &bound = QSize(),
                        Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
PictureRead readPicture(QIODevice *device, const QSize &bound = QSize(),
                        Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// readPicture on a picture thread. `finish`, when given, runs there too on
// a picture that was read (drawing it into its final form); `done` runs on
// the GUI thread afterwards, unless `receiver` is gone by then. One receiver's
// results come back in the order of its requests; a slow picture holds back
// only the later ones of its own receiver.
void readPictureAsync(const QString &path, const QSize &bound, Qt::AspectRatioMode mode, QObject *receiver,
                      std::function<void(const PictureRead &)> done,
                      std::function<QImage(const QImage &)> finish = {});

// Requests whose `done` has not run yet (for tests and benchmarks).
int picturesInFlight();

} // namespace helpers
} // namespace kx_app
