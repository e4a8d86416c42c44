/*
 * Answers questions about running processes and memory from the text the kernel offers under
 * /proc. Reading is kept apart from parsing: a file that can't be read becomes empty text, which
 * the parsers turn into -1. The process search tries up to three sources for each process and
 * stops at the first that yields a name.
 */
#include "platform/processinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vym::platform {
namespace {

QByteArray readSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(1 << 20);
}

// Value in kB of a "Key:   1234 kB" line.
qint64 kibField(const QByteArray &text, const QByteArray &key)
{
    for (const QByteArray &line : text.split('\n')) {
        // The colon is part of the match, so a key that merely begins another key's name isn't
        // taken for it.
        if (!line.startsWith(key + ':'))
            continue;
        const QList<QByteArray> parts = line.mid(key.size() + 1).simplified().split(' ');
        bool ok = false;
        // For "VmRSS:   1234 kB" the parts are "1234" and "kB"; value(0) also copes with a line
        // that has nothing after the colon.
        const qint64 v = parts.value(0).toLongLong(&ok);
        return ok ? v : -1;
    }
    return -1;
}

bool sameName(const QString &a, const QString &b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool processExists(const QString &exeName)
{
    if (exeName.isEmpty())
        return false;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool isPid = false;
        pid.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString base = QStringLiteral("/proc/") + pid;
        const QString exe = QFileInfo(base + QStringLiteral("/exe")).symLinkTarget();
        if (!exe.isEmpty()) {
            // A replaced executable shows as "path (deleted)".
            QString name = QFileInfo(exe).fileName();
            name.remove(QStringLiteral(" (deleted)"));
            if (sameName(name, exeName))
                return true;
            // A known executable settles it: the command line and short name, which a process can
            // change, aren't consulted.
            continue;
        }
        const QByteArray cmdline = readSmallFile(base + QStringLiteral("/cmdline"));
        const QString argv0 = QString::fromLocal8Bit(cmdline.left(cmdline.indexOf('\0')));
        if (!argv0.isEmpty()) {
            if (sameName(QFileInfo(argv0).fileName(), exeName))
                return true;
            continue;
        }
        const QString comm = QString::fromLocal8Bit(readSmallFile(base + QStringLiteral("/comm"))).trimmed();
        // The wanted name is cut like the kernel's, or one longer than 15 characters could never
        // match here.
        if (sameName(comm, exeName.left(15)))
            return true;
    }
    return false;
}

qint64 parseStatusResidentKib(const QByteArray &statusText)
{
    return kibField(statusText, "VmRSS");
}

SystemMemory parseMeminfo(const QByteArray &meminfoText)
{
    SystemMemory m;
    const qint64 total = kibField(meminfoText, "MemTotal");
    m.availableKib = kibField(meminfoText, "MemAvailable");
    // Keeps the division from zero and the result within 0 to 100. Half a total is added to round:
    // 16000 total with 6000 available is 62.5 percent and gives 63.
    if (total > 0 && m.availableKib >= 0 && m.availableKib <= total)
        m.loadPercent = static_cast<int>(((total - m.availableKib) * 100 + total / 2) / total);
    return m;
}

qint64 ownResidentKib()
{
    return parseStatusResidentKib(readSmallFile(QStringLiteral("/proc/self/status")));
}

SystemMemory systemMemory()
{
    return parseMeminfo(readSmallFile(QStringLiteral("/proc/meminfo")));
}

} // namespace vym::platform
