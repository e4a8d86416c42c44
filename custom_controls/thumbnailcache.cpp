#include "custom_controls/thumbnailcache.h"

#include <QCache>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QRunnable>
#include <QThreadPool>

#include <atomic>

#include "helpers/pictureloader.h"

namespace kx_app {
namespace custom_controls {

namespace {

QMutex &cacheMutex()
{
    static QMutex m;
    return m;
}

// Enough for every tile of the background page at two scales.
QCache<QString, QImage> &cache()
{
    static QCache<QString, QImage> c(64);
    return c;
}

std::atomic<int> &decodes()
{
    static std::atomic<int> n{0};
    return n;
}

// Our own pool: prefetching a folder of photos must not hold up Qt's global one.
QThreadPool &pool()
{
    static QThreadPool p;
    static const bool configured = [] {
        p.setMaxThreadCount(2);
        return true;
    }();
    (void)configured;
    return p;
}

QString keyOf(const QString &path, const QSize &size)
{
    const QFileInfo info(path);
    return QStringLiteral("%1|%2|%3x%4")
        .arg(info.absoluteFilePath())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(size.width())
        .arg(size.height());
}

QImage decode(const QString &path, const QSize &size)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Decoding at the shown size keeps a 6000 x 4000 photo from costing a
    // full-size decode (JPEG scales while decoding). A picture whose header
    // claims more pixels than any picture the program decodes is left out:
    // a PNG decodes whole before it is scaled.
    const QSize full = reader.size();
    if (full.isValid()
        && (full.width() > helpers::kMaxPictureSide || full.height() > helpers::kMaxPictureSide
            || qint64(full.width()) * full.height() > helpers::kMaxPicturePixels)) {
        qWarning() << "Picture too large for a tile:" << full;
        ++decodes();
        return QImage();
    }
    if (full.isValid())
        reader.setScaledSize(size);
    QImage image = reader.read();
    ++decodes();
    if (!image.isNull() && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

bool cached(const QString &key, QImage *out)
{
    QMutexLocker lock(&cacheMutex());
    if (QImage *hit = cache().object(key)) {
        if (out)
            *out = *hit;
        return true;
    }
    return false;
}

void store(const QString &key, const QImage &image)
{
    QMutexLocker lock(&cacheMutex());
    cache().insert(key, new QImage(image));
}

} // namespace

QImage CThumbnailCache::thumbnail(const QString &path, const QSize &size)
{
    if (path.isEmpty() || !size.isValid() || size.isEmpty())
        return QImage();
    const QString key = keyOf(path, size);
    QImage image;
    if (cached(key, &image))
        return image;
    image = decode(path, size);
    if (!image.isNull())
        store(key, image);
    return image;
}

void CThumbnailCache::prefetch(const QStringList &paths, const QSize &size)
{
    if (!size.isValid() || size.isEmpty())
        return;
    for (const QString &path : paths) {
        if (path.isEmpty())
            continue;
        const QString key = keyOf(path, size);
        if (cached(key, nullptr))
            continue;
        pool().start(QRunnable::create([path, size, key] {
            if (cached(key, nullptr))
                return;
            const QImage image = decode(path, size);
            if (!image.isNull())
                store(key, image);
        }));
    }
}

bool CThumbnailCache::waitForPrefetch(int msecs) { return pool().waitForDone(msecs); }

void CThumbnailCache::clear()
{
    QMutexLocker lock(&cacheMutex());
    cache().clear();
}

int CThumbnailCache::count()
{
    QMutexLocker lock(&cacheMutex());
    return cache().count();
}

int CThumbnailCache::decodeCount() { return decodes().load(); }

} // namespace custom_controls
} // namespace kx_app
