#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace kx_app {
namespace custom_controls {

// Pictures decoded at the size they are shown, kept per (file, modification time,
// size) so that re-entering a page with many large photos decodes nothing again.
// GUI thread only.
class CThumbnailCache
{
public:
    // The picture of the file fitted into size (ignoring the aspect ratio, as the
    // tiles show it), or a null image when the file cannot be read as a picture.
    static QImage thumbnail(const QString &path, const QSize &size);
    static void clear();
    static int count();
    // Number of files decoded since start (for tests and benchmarks).
    static int decodeCount();
};

} // namespace custom_controls
} // namespace kx_app
