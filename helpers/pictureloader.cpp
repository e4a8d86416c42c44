#include "helpers/pictureloader.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <atomic>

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

// Checks the header of an open reader; on success *r holds format and size.
bool checkHeader(QImageReader &reader, PictureRead *r)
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
    const QSize size = reader.size();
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
    r->refusal = PictureRefusal::None;
    r->format = format;
    // The size as shown: a picture turned by its orientation swaps its sides.
    r->size = (reader.transformation() & QImageIOHandler::TransformationRotate90) ? size.transposed() : size;
    return true;
}

PictureRead readWith(QImageReader &reader, const QSize &bound, Qt::AspectRatioMode mode)
{
    PictureRead r;
    if (!checkHeader(reader, &r))
        return r;
    const bool turned = r.size != reader.size();
    QSize target = r.size;
    if (bound.isValid() && !bound.isEmpty()) {
        if (mode == Qt::IgnoreAspectRatio)
            target = bound;
        else if (r.size.width() > bound.width() || r.size.height() > bound.height())
            target = r.size.scaled(bound, mode);
    }
    target = target.expandedTo(QSize(1, 1));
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

// One thread, so that pictures come back in the order they were asked for
// and a burst of them costs one decode's memory at a time. Not Qt's global
// pool, which Qt's own image code waits on.
QThreadPool &picturePool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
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
    QImageReader reader(device);
    PictureRead r;
    checkHeader(reader, &r);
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
    QImageReader reader(device);
    return readWith(reader, bound, mode);
}

void readPictureAsync(const QString &path, const QSize &bound, Qt::AspectRatioMode mode, QObject *receiver,
                      std::function<void(const PictureRead &)> done, std::function<QImage(const QImage &)> finish)
{
    QObject *target = dispatcher();
    QPointer<QObject> guard(receiver);
    ++g_inFlight;
    picturePool().start([=]() {
        PictureRead r = readPicture(path, bound, mode);
        if (r.ok() && finish)
            r.image = finish(r.image);
        QMetaObject::invokeMethod(
            target,
            [=]() {
                --g_inFlight;
                if (guard && done)
                    done(r);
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
