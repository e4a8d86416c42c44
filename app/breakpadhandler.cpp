/*
 * Sets up crash dumps for the process through one shared handler object. The dump path is made
 * absolute, its folder created and checked, and only then is the platform's crash handler
 * installed and given the current log file. Folder and installed flag are recorded last, so a
 * failed call leaves the earlier values standing.
 */
#include "app/breakpadhandler.h"

#include "app/logging.h"
#include "platform/crashhandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <mutex>

namespace kx_app::breadpad_wrapper {

namespace {
std::atomic<CBreakpadHandler *> g_instance{nullptr};
std::mutex g_createMutex;
} // namespace

CBreakpadHandler *CBreakpadHandler::getInstance()
{
    if (CBreakpadHandler *h = g_instance.load())
        return h;
    // Two threads can both find the pointer null above; the second to get the lock must look
    // again, or it would create another handler.
    std::lock_guard<std::mutex> lock(g_createMutex);
    if (!g_instance.load())
        g_instance.store(new CBreakpadHandler);
    return g_instance.load();
}

void CBreakpadHandler::setDumpPath(const QString &path)
{
    QString dir = path;
    if (QDir::isRelativePath(dir))
        dir = QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + dir);
    // The result is not tested, since the check below decides: an existing folder passes, a plain
    // file of that name does not.
    QDir().mkpath(dir);
    if (!QFileInfo(dir).isDir()) {
        qDebug("Failed to set dump path which not exists: %s", qUtf8Printable(dir));
        return;
    }
    const QByteArray native = QFile::encodeName(dir);
    if (!vym::platform::installCrashHandler(native.constData(), nullptr)) {
        qWarning("Failed to install the crash handler for: %s", qUtf8Printable(dir));
        return;
    }
    // The crash line is written with plain system calls, so it needs the file
    // name of the program's log now, while it is safe to ask for it.
    const QString logFile = kx_app::logging::currentLogFile();
    vym::platform::setCrashLogFile(logFile.isEmpty() ? nullptr : QFile::encodeName(logFile).constData());
    m_d.dumpDir = dir;
    m_d.installed = true;
}

QString CBreakpadHandler::dumpPath() const
{
    return m_d.dumpDir;
}

bool CBreakpadHandler::isInstalled() const
{
    return m_d.installed;
}

} // namespace kx_app::breadpad_wrapper
