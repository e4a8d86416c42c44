#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace kx_app {
namespace custom_controls {

// Pictures decoded at the size they are shown, kept per (file, modification time,
// size) so that re-entering a page with many large photos decodes nothing again.
// prefetch decodes on two worker threads of its own, so that a page can have its
// pictures ready before it is shown; the cache is shared under a lock.
class CThumbnailCache
{
public:
    // The picture of the file fitted into size (ignoring the aspect ratio, as the
    // tiles show it), or a null image when the file cannot be read as a picture.
    static QImage thumbnail(const QString &path, const QSize &size);
    // Decodes the pictures into the cache in the background (files already cached
    // are skipped).
    static void prefetch(const QStringList &paths, const QSize &size);
    // Waits until no prefetch runs; false when msecs passed first.
    static bool waitForPrefetch(int msecs);
    static void clear();
    static int count();
    // Number of files decoded since start (for tests and benchmarks).
    static int decodeCount();
};

} // namespace custom_controls
} // namespace kx_app
