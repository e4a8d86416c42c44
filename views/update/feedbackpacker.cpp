/*
 * Builds the feedback archive in one pass started by pack(): the configuration folder is pruned
 * first, then wanted files are copied into its temp subfolder, and that folder is zipped and
 * removed again. collectPaths() offers candidates, and isWantedName() and the dmp suffix choose
 * among them. Text files go through copyScrubbed() and scrubLine() on the way, while dumps and
 * other wanted files are copied byte for byte. The steps share no state but the folders on disk,
 * so their order matters. A single file that cannot be copied does not fail the packing, but a
 * temp folder that cannot be made does.
 */
#include "views/update/feedbackpacker.h"

#include <JlCompress.h>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace kx_app::views {

namespace {
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Decides between copyScrubbed() and a plain copy. The suffix is compared in lower case because
// isWantedName() ignores case too: APP.LOG is wanted there and must be scrubbed here.
bool isTextToScrub(const QFileInfo &info)
{
    const QString suffix = info.suffix().toLower();
    return suffix == QLatin1String("log") || suffix == QLatin1String("ini") || info.fileName() == QLatin1String("talveskrc")
           || info.fileName().contains(QLatin1String("privoxy"), Qt::CaseInsensitive);
}
} // namespace

void CFeedbackPacker::removeRedundantFile(const QString &configDir)
{
    QDir dir(configDir);
    if (!dir.exists())
        return;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &info : entries) {
        if (!info.isFile())
            continue;
        const QString name = info.fileName();
        const QString suffix = info.suffix();
        // The Talvesk test needs the exact suffix log, whereas the TalveskVymApp.log test looks
        // inside the name, so a rotated TalveskVymApp.log.1 goes as well. Earlier feedback
        // archives go through the zip test.
        if ((name.contains(QLatin1String("Talvesk"), Qt::CaseInsensitive) && suffix == QLatin1String("log"))
            || name.contains(QLatin1String("TalveskVymApp.log"), Qt::CaseInsensitive) || suffix == QLatin1String("zip")
            || name == QLatin1String("CEF.log")) {
            qInfo().noquote() << "remove file:" << info.filePath();
            QFile::remove(info.filePath());
        }
    }
    // The newest dumps stay (seven dumps lose their two oldest). Only dump
    // files take places in that order: folders never push a dump out.
    const QFileInfoList dumps = dir.entryInfoList({QStringLiteral("*.dmp")}, QDir::Files, QDir::Time);
    // QDir::Time puts the latest modification first, so indexes 0 to 4 are kept and deletion
    // starts at index 5. The birth time is only logged and plays no part in the order.
    for (int i = 0; i < dumps.size(); ++i) {
        const QFileInfo &info = dumps.at(i);
        qInfo().noquote() << "birth time:" << info.birthTime().toString(Qt::ISODate) << info.fileName();
        if (i >= kKeptDumps && info.suffix() == QLatin1String("dmp"))
            QFile::remove(info.filePath());
    }
}

QStringList CFeedbackPacker::collectPaths(const QString &configDir)
{
    QStringList out;
    // The lambda calls itself for subfolders, which is why it is held in a std::function and
    // captures by reference.
    std::function<void(const QString &)> walk = [&](const QString &folder) {
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
        for (const QFileInfo &info : entries) {
            // Links are not followed, so the walk cannot loop or leave configDir through a linked
            // folder.
            if (info.isSymLink())
                continue;
            if (info.isDir()) {
                // The packing folder itself is never packed again.
                if (info.fileName() != QLatin1String("temp") || folder != configDir)
                    walk(info.filePath());
            } else if (!info.suffix().isEmpty()) {
                // Files without a suffix are dropped here, which is why talveskrc has to be added
                // by name below. config.ini can be listed twice, once by the walk into its own
                // folder and once by name. That does no harm, since backupNeededLogFiles() skips a
                // target that exists.
                out << info.filePath();
            }
        }
        if (QFileInfo::exists(folder + QStringLiteral("/talveskrc")))
            out << folder + QStringLiteral("/talveskrc");
        if (QFileInfo::exists(folder + QStringLiteral("/Brindavel/Config/config.ini")))
            out << folder + QStringLiteral("/Brindavel/Config/config.ini");
    };
    walk(configDir);
    return out;
}

// The first group matches anywhere in the name, so app.log.1 is wanted. The kxsdk and mirel names
// also need the exact suffix log: kxsdk.log is wanted, kxsdk.txt is not.
bool CFeedbackPacker::isWantedName(const QString &name)
{
    for (const char *part : {"app.log", "app-conflict.log", "config.ini", "talveskrc", "privoxy"})
        if (name.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    const QFileInfo info(name);
    return (name.contains(QLatin1String("kxsdk"), Qt::CaseInsensitive)
            || name.contains(QLatin1String("mirel"), Qt::CaseInsensitive))
           && info.suffix() == QLatin1String("log");
}

// The time stamp keeps dumps of the same name from different folders apart in the flat archive,
// down to one second. File systems that record no birth time give an invalid date, and the
// modification time stands in for it.
QString CFeedbackPacker::dumpEntryName(const QString &path)
{
    const QFileInfo info(path);
    QDateTime born = info.birthTime();
    if (!born.isValid())
        born = info.lastModified();
    return info.fileName() + born.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) + QStringLiteral(".dmp");
}

// Returns the line with secret values starred, or an empty string when a configuration line is to
// be dropped whole. The word list is a cheap filter in front of the expressions, so a new word in
// either expression must be covered there as well, or its lines are returned early and unchanged.
QString CFeedbackPacker::scrubLine(const QString &line, bool configFile)
{
    // Most lines name no secret: skip the expressions for them.
    static const QStringList words = {QStringLiteral("pass"), QStringLiteral("token"), QStringLiteral("secret"),
                                      QStringLiteral("jwt")};
    bool candidate = false;
    for (const QString &w : words)
        candidate = candidate || line.contains(w, Qt::CaseInsensitive);
    if (!candidate)
        return line;
    static const QRegularExpression secretKey(QStringLiteral("^\\s*[^=\\s]*(password|passwd|token|secret)[^=]*="),
                                              QRegularExpression::CaseInsensitiveOption);
    // The key must hold the word before the first equals sign, as in db_password = x. jwt is not
    // among these words, so a jwt=abc line stays in the file and becomes jwt=*** below.
    if (configFile && secretKey.match(line).hasMatch())
        return QString();
    // key=value, key: value, "key":"value" and query items with a secret name.
    static const QRegularExpression secretValue(
        QStringLiteral("((?:password|passwd|token|secret|jwt)[A-Za-z0-9_]*[\"']?\\s*[:=]\\s*[\"']?)([^\\s\"'&,;}]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = line;
    // Group 1 holds the key, separator and opening quote and is put back, so only the value
    // changes: "token":"abc" becomes "token":"***", and token=abc&x=1 becomes token=***&x=1.
    out.replace(secretValue, QStringLiteral("\\1***"));
    return out;
}

bool CFeedbackPacker::copyScrubbed(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Opening for writing would empty an existing file, so an earlier copy of the same name is
    // refused instead.
    if (QFileInfo::exists(to))
        return false;
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Access is narrowed before the first line is written, so the content is never on disk with
    // wider permissions.
    out.setPermissions(kOwnerOnly);
    const bool configFile = QFileInfo(from).suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0
                            || QFileInfo(from).fileName() == QLatin1String("talveskrc");
    while (!in.atEnd()) {
        // A line longer than 1048576 bytes arrives in pieces. A piece without a line end gets none
        // when written, so the pieces join up again, and a last line without a line end also stays
        // that way.
        const QByteArray raw = in.readLine(1 << 20);
        const bool eol = raw.endsWith('\n');
        const QString line = QString::fromUtf8(eol ? raw.left(raw.size() - 1) : raw);
        const QString clean = scrubLine(line, configFile);
        // An empty result from a line that had text means scrubLine() dropped it, and its line end
        // goes too. Lines that were blank already are kept.
        if (configFile && clean.isEmpty() && !line.trimmed().isEmpty())
            continue;
        out.write(clean.toUtf8());
        if (eol)
            out.write("\n");
    }
    return true;
}

bool CFeedbackPacker::backupNeededLogFiles(const QString &configDir, const QString &tempDir,
                                           const QVector<QImage> &images, const QString &logFolder)
{
    QDir temp(tempDir);
    if (!temp.exists()) {
        qInfo() << "create temp dir";
        if (!QDir().mkpath(tempDir))
            return false;
    } else {
        qInfo() << "already have folder temp";
        // Leftovers would be zipped along with the new files, and would also block new copies of
        // the same name. QFile::remove() fails on a folder, which then is removed recursively.
        for (const QFileInfo &info : temp.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (!QFile::remove(info.filePath()))
                QDir(info.filePath()).removeRecursively();
        }
        qInfo() << "Cleared folder temp";
    }
    // A folder needs the execute bit to be entered, so it gets 0700 where files get 0600.
    QFile::setPermissions(tempDir, kOwnerOnly | QFileDevice::ExeOwner);

    QStringList paths = collectPaths(configDir);
    // The program's log lives in the state folder when one is set: without it
    // the archive would miss the very file the feedback is about.
    const QString ownLogs = QDir(logFolder).canonicalPath();
    const QString config = QDir(configDir).canonicalPath();
    // canonicalPath() is empty for a folder that does not exist. The slash in the prefix test
    // matters: with /a/conf as configuration folder, /a/conf/logs was already walked, but /a/conf2
    // is a different folder and is still read.
    if (!logFolder.isEmpty() && !ownLogs.isEmpty() && ownLogs != config
        && !ownLogs.startsWith(config + QLatin1Char('/'))) {
        qInfo().noquote() << "log folder:" << ownLogs;
        for (const QFileInfo &info : QDir(ownLogs).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
            if (!info.isSymLink())
                paths << info.filePath();
    } else if (!logFolder.isEmpty() && ownLogs.isEmpty()) {
        qWarning().noquote() << "log folder not found:" << logFolder;
    }
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // A file may vanish between the listing and this point, for example when a log is rotated.
        if (!info.exists()) {
            qWarning().noquote() << "File not existed:" << path;
            continue;
        }
        QString target;
        if (info.suffix() == QLatin1String("dmp"))
            target = tempDir + QLatin1Char('/') + dumpEntryName(path);
        else if (isWantedName(info.fileName()))
            target = tempDir + QLatin1Char('/') + info.fileName();
        else
            continue;
        if (QFileInfo::exists(target))
            continue; // the first of equal names stays
        if (isTextToScrub(info)) {
            copyScrubbed(path, target);
        } else if (QFile::copy(path, target)) {
            // QFile::copy() carries the source's permissions over, so they are narrowed
            // afterwards.
            QFile::setPermissions(target, kOwnerOnly);
        }
    }
    for (int i = 0; i < images.size(); ++i) {
        const QString name = tempDir + QStringLiteral("/IMG_%1.jpg").arg(i);
        images.at(i).save(name, "JPG", 50);
        QFile::setPermissions(name, kOwnerOnly);
    }
    return true;
}

bool CFeedbackPacker::pack(const QString &configDir, const QVector<QImage> &images, const QString &timeText,
                           QString *zipPath, const QString &logFolder)
{
    // Pruning comes first because it deletes zip files at the top level; run after the
    // compression, it would delete the new archive.
    removeRedundantFile(configDir);
    // The name must stay temp, directly under configDir, because that is the folder collectPaths()
    // leaves out.
    const QString tempDir = configDir + QStringLiteral("/temp");
    if (!backupNeededLogFiles(configDir, tempDir, images, logFolder))
        return false;
    // The archive lies beside the temp folder and not in it, so it cannot end up packing itself.
    const QString archive = configDir + QStringLiteral("/appLog%1.zip").arg(timeText);
    const bool ok = JlCompress::compressDir(archive, tempDir, true);
    qInfo().noquote() << "Zip file path:" << archive;
    // The copies (logs, settings, pictures) are only the archive's input:
    // none of them stays beside the user's files, whatever the outcome.
    QDir(tempDir).removeRecursively();
    if (!ok) {
        qWarning() << "compress fail";
        return false;
    }
    QFile::setPermissions(archive, kOwnerOnly);
    if (zipPath)
        *zipPath = archive;
    return true;
}

} // namespace kx_app::views
