/*
 * Builds PNG files chunk by chunk, with zlib making the pixel stream, so that a small file stands
 * for a very large amount of decoded data. hostilePngDeep() compresses the same black row once per
 * line, and hostilePng() is its 8-bit entry for grey and RGB. inflateBombPng() compresses real
 * rows, repeats one ready-made compressed block of zeros behind them and then corrects the
 * stream's checksum. All chunks go through appendChunk(), which adds length and CRC.
 */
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
    // The length field counts the data alone, but the CRC covers type and data, so its start is
    // noted after the length. An empty chunk such as IEND has length 0 and a CRC over its 4 type
    // bytes.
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
    if (channels != 1 && channels != 3)
        return QByteArray();
    return hostilePngDeep(width, height, channels, 8);
}

QByteArray hostilePngDeep(int width, int height, int channels, int depth)
{
    if (width <= 0 || height <= 0 || channels < 1 || channels > 4 || (depth != 8 && depth != 16))
        return QByteArray();
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), reinterpret_cast<uchar *>(header.data()));
    qToBigEndian<quint32>(quint32(height), reinterpret_cast<uchar *>(header.data() + 4));
    static const char colourType[] = {0, 4, 2, 6}; // grey, grey and alpha, RGB, RGBA
    header[8] = char(depth);                        // bits per sample
    // Two channels pick index 1, colour type 4. Bytes 10 to 12, for compression, filter and
    // interlace, stay 0.
    header[9] = colourType[channels - 1];
    appendChunk(&png, "IHDR", header);

    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK)
        return QByteArray();
    // One row: filter byte 0 and black samples.
    const std::vector<Bytef> row(size_t(width) * size_t(channels) * size_t(depth / 8) + 1, 0);
    std::vector<Bytef> out(1 << 16);
    QByteArray data;
    auto drain = [&](int flush) {
        // A completely filled output buffer means that deflate may hold more, so the loop runs
        // until some room is left.
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            data.append(reinterpret_cast<const char *>(out.data()), int(out.size() - z.avail_out));
            // Compressed bytes leave in pieces of at least 64 KiB. A decoder joins the IDAT chunks
            // into one stream, so a cut may fall at any byte.
            if (data.size() >= (1 << 16)) {
                appendChunk(&png, "IDAT", data);
                data.clear();
            }
        } while (z.avail_out == 0);
    };
    // One row is held and fed height times. At 20000 RGB pixels of 8 bits it has 60001 bytes, the
    // filter byte included.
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

QByteArray inflateBombPng(int width, int height, qint64 inflatedBytes)
{
    if (width <= 0 || height <= 0)
        return QByteArray();
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), reinterpret_cast<uchar *>(header.data()));
    qToBigEndian<quint32>(quint32(height), reinterpret_cast<uchar *>(header.data() + 4));
    header[8] = 8;
    header[9] = 6; // RGBA
    appendChunk(&png, "IHDR", header);

    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK)
        return QByteArray();
    std::vector<Bytef> out(1 << 20);
    auto run = [&](const Bytef *in, size_t size, int flush) {
        QByteArray produced;
        z.next_in = const_cast<Bytef *>(in);
        z.avail_in = uInt(size);
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            produced.append(reinterpret_cast<const char *>(out.data()), int(out.size() - z.avail_out));
        } while (z.avail_out == 0 || z.avail_in > 0);
        return produced;
    };
    // The rows: a grey picture, opaque.
    std::vector<Bytef> rows;
    for (int y = 0; y < height; ++y) {
        // Each row starts with filter byte 0, so a picture 2 pixels wide has rows of 9 bytes.
        rows.push_back(0);
        for (int x = 0; x < width; ++x) {
            rows.insert(rows.end(), {0x80, 0x80, 0x80, 0xFF});
        }
    }
    // The full flush ends the output on a byte boundary and clears the compressor's history, so
    // other blocks can follow it directly.
    QByteArray stream = run(rows.data(), rows.size(), Z_FULL_FLUSH);
    uLong adler = adler32(adler32(0L, Z_NULL, 0), rows.data(), uInt(rows.size()));
    // Then zeros: one block made once after a full flush refers to nothing
    // before it, so its bytes may stand again and again.
    const qint64 blockBytes = 16 << 20;
    const std::vector<Bytef> zeros(size_t(blockBytes), 0);
    const QByteArray block = run(zeros.data(), zeros.size(), Z_FULL_FLUSH);
    const uLong zerosAdler = adler32(adler32(0L, Z_NULL, 0), zeros.data(), uInt(zeros.size()));
    QByteArray rest;
    qint64 total = qint64(rows.size());
    // Only whole blocks of 16 MiB are added, so the total may stop short of the request: 1 MiB of
    // rows and 100 MiB asked give six blocks, 97 MiB.
    while (total + blockBytes <= inflatedBytes) {
        rest += block;
        // Gives the checksum of the joined data from the two parts' sums and the second length,
        // without going through the zeros again.
        adler = adler32_combine(adler, zerosAdler, blockBytes);
        total += blockBytes;
    }
    QByteArray finish = run(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    if (finish.size() < 4)
        return QByteArray();
    // zlib has seen the zero block just once, so the sum it wrote in the last 4 bytes does not fit
    // the repeated stream. The combined value replaces it.
    qToBigEndian<quint32>(quint32(adler), reinterpret_cast<uchar *>(finish.data() + finish.size() - 4));
    stream += rest;
    stream += finish;
    for (int at = 0; at < stream.size(); at += 1 << 20)
        appendChunk(&png, "IDAT", stream.mid(at, 1 << 20));
    appendChunk(&png, "IEND", QByteArray());
    return png;
}

} // namespace devserver
