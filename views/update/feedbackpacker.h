#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

namespace kx_app::views {

// Packs the feedback archive: prunes old logs, archives and dumps at the top of
// the user configuration folder, collects logs, dumps and configuration into a
// packing folder (secrets scrubbed), adds the pictures and zips the folder with
// flat entries. Plain functions on copies, safe on a worker thread.
class CFeedbackPacker
{
public:
    static constexpr int kKeptDumps = 5;

    // Pruning at the top level of configDir (see the class comment).
    static void removeRedundantFile(const QString &configDir);
    // Every file with a suffix under configDir, depth first, plus the engine's
    // configuration files of each folder.
    static QStringList collectPaths(const QString &configDir);
    // Whether a (non-dump) file enters the archive by its name.
    static bool isWantedName(const QString &fileName);
    // "<name><yyyy-MM-dd-hh-mm-ss>.dmp" for a dump.
    static QString dumpEntryName(const QString &path);
    // Fills tempDir (emptied first); returns false when it cannot be made.
    // logFolder: where the program's own log is written when that is not
    // under configDir (its files at the top level are taken as well).
    static bool backupNeededLogFiles(const QString &configDir, const QString &tempDir,
                                     const QVector<QImage> &images, const QString &logFolder = QString());
    // Copies a text file without lines that set a password or token and with
    // token and password values in other lines replaced by "***".
    static bool copyScrubbed(const QString &from, const QString &to);
    static QString scrubLine(const QString &line, bool configFile);
    // The whole packing; on success *zipPath is the archive (mode 0600).
    static bool pack(const QString &configDir, const QVector<QImage> &images, const QString &timeText,
                     QString *zipPath, const QString &logFolder = QString());
};

} // namespace kx_app::views
