#include "custom_controls/thumbnailcache.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>

namespace kx_app {
namespace custom_controls {

namespace {
// Enough for every tile of the background page at two scales.
QCache<QString, QImage> &cache()
{
    static QCache<QString, QImage> c(64);
    return c;
}
int &decodes()
{
    static int n = 0;
    return n;
}
} // namespace

QImage CThumbnailCache::thumbnail(const QString &path, const QSize &size)
{
    if (path.isEmpty() || !size.isValid() || size.isEmpty())
        return QImage();
    const QFileInfo info(path);
    const QString key = QStringLiteral("%1|%2|%3x%4")
                            .arg(info.absoluteFilePath())
                            .arg(info.lastModified().toMSecsSinceEpoch())
                            .arg(size.width())
                            .arg(size.height());
    if (QImage *hit = cache().object(key))
        return *hit;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Decoding at the shown size keeps a 6000 x 4000 photo from costing
    // a full-size decode (JPEG scales while decoding).
    if (reader.size().isValid())
        reader.setScaledSize(size);
    QImage image = reader.read();
    ++decodes();
    if (image.isNull())
        return QImage();
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    cache().insert(key, new QImage(image));
    return image;
}

void CThumbnailCache::clear() { cache().clear(); }

int CThumbnailCache::count() { return cache().count(); }

int CThumbnailCache::decodeCount() { return decodes(); }

} // namespace custom_controls
} // namespace kx_app
