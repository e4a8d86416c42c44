/*
 * Reads the whole source into memory and writes it through QSaveFile, which touches the target
 * only on commit.
 */
#include "views/home/profile/avatarfile.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

namespace kx_app::views {

bool replaceAvatarFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (source.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        qWarning() << "Cannot read the uploaded picture";
        return false;
    }
    const QByteArray bytes = in.readAll();
    // An empty source counts as a failure, so it cannot replace the avatar.
    if (bytes.isEmpty() || in.error() != QFile::NoError)
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return false;
    return out.commit();
}

} // namespace kx_app::views
