// The PNG road of the picture loader under libFuzzer: the bytes choose a
// small picture's header (size, depth, colour type, interlacing) and give its
// rows, which are compressed as they stand or, by the first byte's choice,
// put in as a raw stream. Whatever they are, a picture read at an asked size
// comes out at exactly that size or is refused without pixels, the header
// and the read agree, also when the stream goes on after the rows.

#include "helpers/pictureloader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QtEndian>

#include <cstdint>

#include <zlib.h>

#include "tests/fuzz/fuzzsupport.h"

using namespace kx_app::helpers;

namespace {

using fuzzsupport::check;

void appendChunk(QByteArray *png, const char type[4], const QByteArray &data)
{
    uchar length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    png->append(reinterpret_cast<const char *>(length), 4);
    const int start = png->size();
    png->append(type, 4);
    png->append(data);
    uchar crc[4];
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(png->constData() + start), uInt(4 + data.size()))), crc);
    png->append(reinterpret_cast<const char *>(crc), 4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::application<QGuiApplication>();
    if (size < 6)
        return 0;
    static const int depths[] = {1, 2, 4, 8, 16};
    static const int colours[] = {0, 2, 3, 4, 6};
    const bool raw = data[0] & 1;
    const bool interlaced = data[0] & 2;
    const bool trailing = data[0] & 4; // a run of zeros after the rows
    const int width = 1 + data[1] % 64;
    const int height = 1 + data[2] % 64;
    const int depth = depths[data[3] % 5];
    const int colour = colours[data[4] % 5];
    const QByteArray rows(reinterpret_cast<const char *>(data + 5), int(size - 5));

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), reinterpret_cast<uchar *>(header.data()));
    qToBigEndian<quint32>(quint32(height), reinterpret_cast<uchar *>(header.data() + 4));
    header[8] = char(depth);
    header[9] = char(colour);
    header[12] = char(interlaced ? 1 : 0);
    appendChunk(&png, "IHDR", header);
    if (colour == 3) {
        QByteArray palette;
        for (int i = 0; i < 256; ++i)
            palette.append(char(i)).append(char(255 - i)).append(char(i / 2));
        appendChunk(&png, "PLTE", palette);
    }
    QByteArray stream = rows;
    if (!raw) {
        QByteArray plain = rows;
        if (trailing)
            plain.append(QByteArray(256 << 10, '\0'));
        uLongf length = compressBound(uLong(plain.size()));
        stream.resize(int(length));
        if (compress2(reinterpret_cast<Bytef *>(stream.data()), &length,
                      reinterpret_cast<const Bytef *>(plain.constData()), uLong(plain.size()), 9) != Z_OK)
            return 0;
        stream.resize(int(length));
    }
    appendChunk(&png, "IDAT", stream);
    appendChunk(&png, "IEND", QByteArray());

    QBuffer head(&png);
    head.open(QIODevice::ReadOnly);
    const PictureRead header0 = readPictureHeader(&head);
    for (const QSize bound : {QSize(16, 16), QSize(128, 8)}) {
        QBuffer device(&png);
        device.open(QIODevice::ReadOnly);
        const PictureRead read = readPicture(&device, bound, Qt::IgnoreAspectRatio);
        if (!header0.ok()) {
            check(!read.ok() && read.image.isNull(), "what the header refuses is never decoded");
            continue;
        }
        if (!read.ok()) {
            check(read.image.isNull(), "a damaged picture gives no picture");
            continue;
        }
        check(read.size == QSize(width, height), "the header's size");
        check(read.image.size() == bound, "exactly the asked size");
    }
    return 0;
}
