#include "helpers/pictureloader.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <csetjmp>
#include <deque>
#include <map>
#include <vector>

#include <png.h>

namespace kx_app {
namespace helpers {

namespace {

// Raster formats only: a vector picture (SVG) costs what its drawing
// commands cost, which no header tells.
bool acceptedFormat(const QByteArray &format)
{
    static const QByteArray accepted[] = {"png", "jpeg", "jpg", "bmp", "gif", "pbm", "pgm", "ppm"};
    for (const QByteArray &f : accepted) {
        if (format == f)
            return true;
    }
    return false;
}

PictureRead refused(PictureRefusal why, const QString &text)
{
    PictureRead r;
    r.refusal = why;
    r.why = text;
    return r;
}

// What the header does not tell but the decoder's memory depends on, read
// from the first bytes of the file without moving the device.
struct DecodeFacts
{
    bool interlaced = false;      // PNG: Adam7, decoded whole
    bool progressive = false;     // JPEG: multi-scan, keeps every coefficient
    qint64 coefficientBytes = 0;  // JPEG: what a multi-scan decode keeps
};

const qint64 kPeekBytes = 256 * 1024;

quint16 be16(const uchar *p)
{
    return quint16((p[0] << 8) | p[1]);
}

DecodeFacts jpegFacts(const QByteArray &head, const QSize &size)
{
    DecodeFacts facts;
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    const int n = head.size();
    int i = 2; // after SOI
    while (i + 4 <= n) {
        if (p[i] != 0xFF) {
            ++i;
            continue;
        }
        const uchar marker = p[i + 1];
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        const int length = be16(p + i + 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Every frame but baseline and extended sequential is decoded
            // from all its scans at once.
            facts.progressive = !(marker == 0xC0 || marker == 0xC1 || marker == 0xC3 || marker == 0xC9
                                  || marker == 0xCB);
            if (i + 10 > n)
                break;
            const int components = p[i + 9];
            int hMax = 1, vMax = 1;
            for (int c = 0; c < components && i + 12 + 3 * c <= n; ++c) {
                hMax = qMax(hMax, p[i + 11 + 3 * c] >> 4);
                vMax = qMax(vMax, p[i + 11 + 3 * c] & 0x0F);
            }
            qint64 bytes = 0;
            for (int c = 0; c < components && i + 12 + 3 * c <= n; ++c) {
                const int h = qMax(1, p[i + 11 + 3 * c] >> 4);
                const int v = qMax(1, p[i + 11 + 3 * c] & 0x0F);
                const qint64 w = (qint64(size.width()) * h + hMax - 1) / hMax;
                const qint64 hh = (qint64(size.height()) * v + vMax - 1) / vMax;
                bytes += ((w + 7) / 8) * ((hh + 7) / 8) * 128; // 64 coefficients of 2 bytes a block
            }
            facts.coefficientBytes = facts.progressive ? bytes : 0;
            break;
        }
        if (length < 2)
            break;
        i += 2 + length;
    }
    return facts;
}

DecodeFacts decodeFacts(const QByteArray &format, const QByteArray &head, const QSize &size)
{
    DecodeFacts facts;
    if (format == "png") {
        // Signature (8), IHDR length and type (8), width, height, depth,
        // colour type, compression, filter, interlace method.
        if (head.size() >= 29)
            facts.interlaced = head.at(28) != 0;
    } else if (format == "jpeg" || format == "jpg") {
        facts = jpegFacts(head, size);
    }
    return facts;
}

// The memory the decoder holds for the pixels of a picture of `size` read at
// `target` (invalid: the least any read of it needs).
qint64 decodeCost(const QByteArray &format, const DecodeFacts &facts, const QSize &size, const QSize &target)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (format == "png")
        return facts.interlaced ? pixels * 4 : qint64(size.width()) * 8;
    if (format == "jpeg" || format == "jpg") {
        qint64 output = 0;
        if (target.isValid()) {
            // The decoder scales by 1/2, 1/4 or 1/8 while it reads, to no
            // less than the size asked for.
            int denominator = 8;
            while (denominator > 1
                   && ((size.width() + denominator - 1) / denominator < target.width()
                       || (size.height() + denominator - 1) / denominator < target.height()))
                denominator /= 2;
            output = qint64((size.width() + denominator - 1) / denominator)
                     * ((size.height() + denominator - 1) / denominator) * 4;
        }
        return facts.coefficientBytes + output;
    }
    if (format == "gif")
        return pixels * 8; // the frame and the picture it is drawn on
    return pixels * 4;
}

// Checks the header of an open reader; on success *r holds format and size.
bool checkHeader(QImageReader &reader, const QByteArray &head, PictureRead *r, DecodeFacts *factsOut = nullptr)
{
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty()) {
        *r = refused(PictureRefusal::Unreadable, QStringLiteral("not a picture: ") + reader.errorString());
        return false;
    }
    if (!acceptedFormat(format)) {
        *r = refused(PictureRefusal::Unreadable, QStringLiteral("picture format not accepted: ")
                                                     + QString::fromLatin1(format.left(16)));
        return false;
    }
    // A PNG's size stands in its first chunk. Qt's reader would read every
    // chunk before the pixels for it, inflating compressed text on the way.
    const bool png = format == "png";
    QSize size;
    if (png) {
        if (head.size() >= 24 && head.mid(12, 4) == "IHDR") {
            const auto *p = reinterpret_cast<const uchar *>(head.constData());
            const quint32 w = (quint32(p[16]) << 24) | (quint32(p[17]) << 16) | (quint32(p[18]) << 8) | p[19];
            const quint32 h = (quint32(p[20]) << 24) | (quint32(p[21]) << 16) | (quint32(p[22]) << 8) | p[23];
            if (w > 0 && h > 0 && w <= 0x7fffffffu && h <= 0x7fffffffu)
                size = QSize(int(w), int(h));
        }
    } else {
        size = reader.size();
    }
    if (!size.isValid() || size.isEmpty()) {
        *r = refused(PictureRefusal::Unreadable, QStringLiteral("no picture size in the header"));
        return false;
    }
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide
        || qint64(size.width()) * size.height() > kMaxPicturePixels) {
        *r = refused(PictureRefusal::TooLarge,
                     QStringLiteral("picture too large: %1 x %2").arg(size.width()).arg(size.height()));
        r->size = size;
        r->format = format;
        return false;
    }
    const DecodeFacts facts = decodeFacts(format, head, size);
    const qint64 least = decodeCost(format, facts, size, QSize());
    if (least > kMaxDecodeBytes) {
        *r = refused(PictureRefusal::TooLarge, QStringLiteral("picture too large to decode: %1 x %2 %3 needs %4 MB")
                                                   .arg(size.width())
                                                   .arg(size.height())
                                                   .arg(QString::fromLatin1(format))
                                                   .arg(least >> 20));
        r->size = size;
        r->format = format;
        return false;
    }
    if (factsOut)
        *factsOut = facts;
    r->refusal = PictureRefusal::None;
    r->format = format;
    // The size as shown: a picture turned by its orientation swaps its sides
    // (PNGs are shown as stored).
    r->size = (!png && (reader.transformation() & QImageIOHandler::TransformationRotate90)) ? size.transposed() : size;
    return true;
}

// ---------------------------------------------------------------------------
// PNG, row by row. libpng's progressive reader is fed the file a piece at a
// time: it inflates only as far as the rows it hands back, and stops
// inflating once the last row is in (its pull reader would inflate whatever
// follows, gigabytes from a few megabytes). Samples are cut to 8 bits and
// the rows are averaged into the shown size as they come, so a large picture
// never lies in memory whole (an interlaced one does, within the budget).

struct PngStream
{
    QSize source;
    QSize shown;           // at most the source on each side
    bool alpha = false;
    bool interlaced = false;
    bool allRows = false;  // the last row of a picture without interlace is in
    bool ended = false;    // the end of the picture was read
    QString error;
    // Averaging: the shown column of each source column, how many source
    // columns each shown column takes, premultiplied sums of the shown row
    // being gathered and how many source rows it has.
    std::vector<int> columnOf;
    std::vector<quint32> columnCount;
    std::vector<quint64> sums;
    int gatheringRow = 0;
    quint32 rowsGathered = 0;
    QImage out;            // RGBA8888_Premultiplied at `shown`
    QImage whole;          // interlaced: RGBA8888 at `source`
};

void pngFailed(png_structp png, png_const_charp message)
{
    auto *s = static_cast<PngStream *>(png_get_error_ptr(png));
    s->error = QString::fromLatin1(message).left(200);
    png_longjmp(png, 1);
}

void pngWarned(png_structp, png_const_charp)
{
}

void pngFlushRow(PngStream *s)
{
    if (s->rowsGathered == 0 || s->gatheringRow >= s->shown.height())
        return;
    uchar *line = s->out.scanLine(s->gatheringRow);
    for (int x = 0; x < s->shown.width(); ++x) {
        const quint64 n = quint64(s->columnCount[size_t(x)]) * s->rowsGathered;
        const quint64 *sum = &s->sums[size_t(x) * 4];
        for (int c = 0; c < 3; ++c)
            line[x * 4 + c] = uchar((sum[c] + n * 255 / 2) / (n * 255));
        line[x * 4 + 3] = uchar((sum[3] + n / 2) / n);
    }
    std::fill(s->sums.begin(), s->sums.end(), 0);
    s->rowsGathered = 0;
}

void pngGather(PngStream *s, int y, const png_byte *row)
{
    const int shownRow = int(qint64(y) * s->shown.height() / s->source.height());
    if (shownRow != s->gatheringRow) {
        pngFlushRow(s);
        s->gatheringRow = shownRow;
    }
    for (int x = 0; x < s->source.width(); ++x) {
        const png_byte *p = row + x * 4;
        quint64 *sum = &s->sums[size_t(s->columnOf[size_t(x)]) * 4];
        const quint32 a = p[3];
        sum[0] += quint32(p[0]) * a;
        sum[1] += quint32(p[1]) * a;
        sum[2] += quint32(p[2]) * a;
        sum[3] += a;
    }
    ++s->rowsGathered;
}

void pngInfo(png_structp png, png_infop info)
{
    auto *s = static_cast<PngStream *>(png_get_progressive_ptr(png));
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (int(width) != s->source.width() || int(height) != s->source.height())
        png_error(png, "size differs from the header read before");
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    s->alpha = (colour & PNG_COLOR_MASK_ALPHA) || transparency;
    if (depth == 16)
        png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (transparency)
        png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!s->alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    s->interlaced = interlace != PNG_INTERLACE_NONE;
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != png_size_t(width) * 4)
        png_error(png, "unexpected row layout");
    if (s->interlaced) {
        s->whole = QImage(s->source, QImage::Format_RGBA8888);
        if (s->whole.isNull())
            png_error(png, "out of memory");
        s->whole.fill(Qt::transparent);
        return;
    }
    s->out = QImage(s->shown, QImage::Format_RGBA8888_Premultiplied);
    if (s->out.isNull())
        png_error(png, "out of memory");
    s->columnOf.resize(width);
    s->columnCount.assign(size_t(s->shown.width()), 0);
    for (png_uint_32 x = 0; x < width; ++x) {
        const int column = int(qint64(x) * s->shown.width() / s->source.width());
        s->columnOf[x] = column;
        ++s->columnCount[size_t(column)];
    }
    s->sums.assign(size_t(s->shown.width()) * 4, 0);
}

void pngRow(png_structp png, png_bytep row, png_uint_32 y, int)
{
    auto *s = static_cast<PngStream *>(png_get_progressive_ptr(png));
    if (!row || int(y) >= s->source.height())
        return;
    if (s->interlaced) {
        png_progressive_combine_row(png, s->whole.scanLine(int(y)), row);
        return;
    }
    pngGather(s, int(y), row);
    if (int(y) == s->source.height() - 1) {
        pngFlushRow(s);
        s->allRows = true;
    }
}

void pngEnd(png_structp png, png_infop)
{
    static_cast<PngStream *>(png_get_progressive_ptr(png))->ended = true;
}

// Returns false with s->error set on a damaged picture. Holds nothing with a
// destructor between setjmp and the calls that may jump back to it.
bool pngFeed(png_structp png, png_infop info, QIODevice *device, PngStream *s, char *buffer, int bufferSize)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    while (!s->allRows && !s->ended) {
        const qint64 n = device->read(buffer, bufferSize);
        if (n <= 0) {
            s->error = QStringLiteral("the picture ends before its last row");
            return false;
        }
        png_process_data(png, info, reinterpret_cast<png_bytep>(buffer), png_size_t(n));
    }
    return true;
}

bool readPngRows(QIODevice *device, PngStream *s)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s, pngFailed, pngWarned);
    if (!png) {
        s->error = QStringLiteral("no PNG reader");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        s->error = QStringLiteral("no PNG reader");
        return false;
    }
    // Compressed text and colour profiles are of no use here and would be
    // inflated too.
    static const png_byte ignored[] = "iCCP\0zTXt\0iTXt\0tEXt\0eXIf";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, ignored, 5);
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_set_chunk_malloc_max(png, 4 << 20);
    png_set_progressive_read_fn(png, s, pngInfo, pngRow, pngEnd);
    std::vector<char> buffer(64 * 1024);
    const bool fed = pngFeed(png, info, device, s, buffer.data(), int(buffer.size()));
    png_destroy_read_struct(&png, &info, nullptr);
    if (!fed)
        return false;
    if (s->interlaced) {
        // Rows of an interlaced picture are complete once its end was read.
        s->out = s->whole.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        s->whole = QImage();
        if (s->out.size() != s->shown)
            s->out = s->out.scaled(s->shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return !s->out.isNull();
}

// Reads the PNG at the device's position into `target`.
PictureRead readPngScaled(QIODevice *device, const PictureRead &header, const QSize &target)
{
    PngStream s;
    s.source = header.size;
    s.shown = QSize(qMin(target.width(), header.size.width()), qMin(target.height(), header.size.height()));
    if (!readPngRows(device, &s)) {
        PictureRead bad = refused(PictureRefusal::Unreadable, QStringLiteral("damaged picture: ") + s.error);
        bad.size = header.size;
        bad.format = header.format;
        return bad;
    }
    QImage image = s.out.convertToFormat(s.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    PictureRead r = header;
    r.image = image;
    return r;
}

// What the picture threads decode at once, in megabytes.
QSemaphore &decodeBudget()
{
    static QSemaphore budget(int(kMaxDecodeBytes >> 20));
    return budget;
}

class BudgetHold
{
public:
    explicit BudgetHold(qint64 bytes)
        : m_megabytes(int(qMin<qint64>((bytes + (1 << 20) - 1) >> 20, kMaxDecodeBytes >> 20)))
    {
        if (m_megabytes > 0)
            decodeBudget().acquire(m_megabytes);
    }
    ~BudgetHold()
    {
        if (m_megabytes > 0)
            decodeBudget().release(m_megabytes);
    }
    BudgetHold(const BudgetHold &) = delete;
    BudgetHold &operator=(const BudgetHold &) = delete;

private:
    int m_megabytes;
};

thread_local bool t_onPictureThread = false;

PictureRead readFrom(QIODevice *device, const QSize &bound, Qt::AspectRatioMode mode)
{
    const qint64 start = device->pos();
    const QByteArray head = device->peek(kPeekBytes);
    QImageReader reader(device);
    PictureRead r;
    DecodeFacts facts;
    if (!checkHeader(reader, head, &r, &facts))
        return r;
    const bool png = r.format == "png";
    const bool turned = !png && r.size != reader.size();
    QSize target = r.size;
    if (bound.isValid() && !bound.isEmpty()) {
        if (mode == Qt::IgnoreAspectRatio)
            target = bound;
        else if (r.size.width() > bound.width() || r.size.height() > bound.height())
            target = r.size.scaled(bound, mode);
    }
    target = target.expandedTo(QSize(1, 1));
    if (qint64(target.width()) * target.height() > kMaxPicturePixels || target.width() > kMaxPictureSide
        || target.height() > kMaxPictureSide) {
        PictureRead big = refused(PictureRefusal::TooLarge, QStringLiteral("asked size too large"));
        big.size = r.size;
        big.format = r.format;
        return big;
    }
    const qint64 cost = decodeCost(r.format, facts, turned ? r.size.transposed() : r.size,
                                   turned ? target.transposed() : target);
    if (cost > kMaxDecodeBytes) {
        PictureRead big = refused(PictureRefusal::TooLarge,
                                  QStringLiteral("picture too large to decode: %1 x %2 %3 needs %4 MB")
                                      .arg(r.size.width())
                                      .arg(r.size.height())
                                      .arg(QString::fromLatin1(r.format))
                                      .arg(cost >> 20));
        big.size = r.size;
        big.format = r.format;
        return big;
    }
    // The picture threads share the budget; a read on the caller's own
    // thread does not wait for them.
    BudgetHold hold(t_onPictureThread ? cost : 0);
    if (png) {
        if (device->isSequential() || !device->seek(start)) {
            PictureRead bad = refused(PictureRefusal::Unreadable, QStringLiteral("picture not read from its start"));
            bad.size = r.size;
            bad.format = r.format;
            return bad;
        }
        return readPngScaled(device, r, target);
    }
    // The reader scales before it turns the picture.
    if (target != r.size)
        reader.setScaledSize(turned ? target.transposed() : target);
    QImage image = reader.read();
    if (image.isNull()) {
        PictureRead bad = refused(PictureRefusal::Unreadable, QStringLiteral("damaged picture: ") + reader.errorString());
        bad.size = r.size;
        bad.format = r.format;
        return bad;
    }
    // Not every decoder scales while it reads.
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    r.image = image;
    return r;
}

std::atomic<int> g_inFlight{0};

// A few threads, so that one slow picture does not hold back the others;
// together they stay within the decode budget. Not Qt's global pool, which
// Qt's own image code waits on.
QThreadPool &picturePool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(3);
        p->setExpiryTimeout(30000);
        return p;
    }();
    return *pool;
}

// Lives on the GUI thread for the whole process: results are posted to it,
// never to a receiver the worker cannot know is still alive.
QObject *dispatcher()
{
    static QObject *object = [] {
        auto *o = new QObject;
        if (QCoreApplication *app = QCoreApplication::instance())
            o->moveToThread(app->thread());
        return o;
    }();
    return object;
}

// Answers waiting for an earlier request of the same receiver. The key is
// the receiver's address: a later object at the same address only waits for
// answers that are on their way anyway.
struct Waiting
{
    quint64 ticket = 0;
    bool ready = false;
    std::function<void()> answer;
};
QMutex g_waitingLock;
std::map<const void *, std::deque<Waiting>> g_waiting;

// Runs the first answer of the receiver when it is ready; a next one that is
// ready too runs in a later turn of the event loop, so that answers that
// became ready together do not hold the GUI thread together.
void answerDue(const void *key)
{
    std::function<void()> due;
    bool more = false;
    {
        QMutexLocker lock(&g_waitingLock);
        auto it = g_waiting.find(key);
        if (it == g_waiting.end() || it->second.empty() || !it->second.front().ready)
            return;
        due = std::move(it->second.front().answer);
        it->second.pop_front();
        more = !it->second.empty() && it->second.front().ready;
        if (it->second.empty())
            g_waiting.erase(it);
    }
    if (more)
        QMetaObject::invokeMethod(dispatcher(), [key]() { answerDue(key); }, Qt::QueuedConnection);
    due();
}

void answerInOrder(const void *key, quint64 ticket, std::function<void()> answer)
{
    {
        QMutexLocker lock(&g_waitingLock);
        auto it = g_waiting.find(key);
        if (it == g_waiting.end())
            return;
        for (Waiting &w : it->second) {
            if (w.ticket == ticket) {
                w.ready = true;
                w.answer = std::move(answer);
                break;
            }
        }
    }
    answerDue(key);
}

} // namespace

PictureRead readPictureHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(PictureRefusal::Unreadable, QStringLiteral("cannot open: ") + file.errorString());
    return readPictureHeader(&file);
}

PictureRead readPictureHeader(QIODevice *device)
{
    const QByteArray head = device->peek(kPeekBytes);
    QImageReader reader(device);
    PictureRead r;
    checkHeader(reader, head, &r);
    return r;
}

PictureRead readPicture(const QString &path, const QSize &bound, Qt::AspectRatioMode mode)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(PictureRefusal::Unreadable, QStringLiteral("cannot open: ") + file.errorString());
    return readPicture(&file, bound, mode);
}

PictureRead readPicture(QIODevice *device, const QSize &bound, Qt::AspectRatioMode mode)
{
    return readFrom(device, bound, mode);
}

void readPictureAsync(const QString &path, const QSize &bound, Qt::AspectRatioMode mode, QObject *receiver,
                      std::function<void(const PictureRead &)> done, std::function<QImage(const QImage &)> finish)
{
    QObject *target = dispatcher();
    QPointer<QObject> guard(receiver);
    static std::atomic<quint64> tickets{0};
    const quint64 ticket = ++tickets;
    const void *key = receiver;
    {
        QMutexLocker lock(&g_waitingLock);
        Waiting w;
        w.ticket = ticket;
        g_waiting[key].push_back(std::move(w));
    }
    ++g_inFlight;
    picturePool().start([=]() {
        t_onPictureThread = true;
        PictureRead r = readPicture(path, bound, mode);
        if (r.ok() && finish)
            r.image = finish(r.image);
        QMetaObject::invokeMethod(
            target,
            [=]() {
                answerInOrder(key, ticket, [=]() {
                    --g_inFlight;
                    if (guard && done)
                        done(r);
                });
            },
            Qt::QueuedConnection);
    });
}

int picturesInFlight()
{
    return g_inFlight.load();
}

} // namespace helpers
} // namespace kx_app
