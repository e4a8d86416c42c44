// Pictures from outside under libFuzzer: whatever the bytes, the loader
// refuses a picture before decoding it when its header claims more pixels
// than the limit or no size, gives no picture with a refusal and a picture of
// the asked size with an acceptance, and agrees with itself between reading
// the header and reading the picture.

#include "helpers/pictureloader.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>

#include "tests/fuzz/fuzzsupport.h"

using namespace kx_app::helpers;

namespace {

using fuzzsupport::check;

bool withinLimit(const QSize &s)
{
    return s.width() <= kMaxPictureSide && s.height() <= kMaxPictureSide
           && qint64(s.width()) * s.height() <= kMaxPicturePixels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::application<QGuiApplication>();

    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const PictureRead header = readPictureHeader(&device);
    check(header.image.isNull(), "the header alone decodes nothing");
    if (header.ok())
        check(withinLimit(header.size) && !header.size.isEmpty(), "an accepted header is within the limit");

    for (const Qt::AspectRatioMode mode : {Qt::KeepAspectRatio, Qt::IgnoreAspectRatio}) {
        QBuffer again(&bytes);
        again.open(QIODevice::ReadOnly);
        const QSize bound(64, 48);
        const PictureRead read = readPicture(&again, bound, mode);
        if (!header.ok()) {
            check(!read.ok() && read.image.isNull(), "what the header refuses is never decoded");
            check(read.refusal == header.refusal, "the same refusal");
            continue;
        }
        if (!read.ok()) {
            check(read.image.isNull(), "a damaged picture gives no picture");
            continue;
        }
        check(read.size == header.size, "the same size as the header");
        check(!read.image.isNull(), "an accepted picture has pixels");
        if (mode == Qt::IgnoreAspectRatio)
            check(read.image.size() == bound, "exactly the asked size");
        else
            check(read.image.width() <= bound.width() && read.image.height() <= bound.height(),
                  "within the asked size");
    }
    return 0;
}
