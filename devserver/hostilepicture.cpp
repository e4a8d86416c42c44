#include "hostilepicture.h"

#include <QtEndian>

#include <vector>

#include <zlib.h>

namespace devserver {

namespace {

void appendChunk(QByteArray *png, const char type[4], const QByteArray &data)
{
    uchar length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    png->append(reinterpret_cast<const char *>(length), 4);
    const int start = png->size();
    png->append(type, 4);
    png->append(data);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(png->constData() + start), uInt(4 + data.size()));
    uchar crcBytes[4];
    qToBigEndian<quint32>(quint32(crc), crcBytes);
    png->append(reinterpret_cast<const char *>(crcBytes), 4);
}

} // namespace

QByteArray hostilePng(int width, int height, int channels)
{
    if (width <= 0 || height <= 0 || (channels != 1 && channels != 3))
        return QByteArray();
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), reinterpret_cast<uchar *>(header.data()));
    qToBigEndian<quint32>(quint32(height), reinterpret_cast<uchar *>(header.data() + 4));
    header[8] = 8;                          // bits per sample
    header[9] = char(channels == 3 ? 2 : 0); // RGB or grey
    appendChunk(&png, "IHDR", header);

    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK)
        return QByteArray();
    // One row: filter byte 0 and black samples.
    const std::vector<Bytef> row(size_t(width) * size_t(channels) + 1, 0);
    std::vector<Bytef> out(1 << 16);
    QByteArray data;
    auto drain = [&](int flush) {
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            data.append(reinterpret_cast<const char *>(out.data()), int(out.size() - z.avail_out));
            if (data.size() >= (1 << 16)) {
                appendChunk(&png, "IDAT", data);
                data.clear();
            }
        } while (z.avail_out == 0);
    };
    for (int y = 0; y < height; ++y) {
        z.next_in = const_cast<Bytef *>(row.data());
        z.avail_in = uInt(row.size());
        drain(Z_NO_FLUSH);
    }
    z.next_in = nullptr;
    z.avail_in = 0;
    drain(Z_FINISH);
    deflateEnd(&z);
    if (!data.isEmpty())
        appendChunk(&png, "IDAT", data);
    appendChunk(&png, "IEND", QByteArray());
    return png;
}

} // namespace devserver
