#include "views/update/downloadthread.h"

#include <QDebug>

namespace kx_app::views {

CDownloadThread *CDownloadThread::instance()
{
    // Never destroyed: the exit path stops it and the process ends.
    static CDownloadThread *thread = new CDownloadThread;
    return thread;
}

void CDownloadThread::Tstart()
{
    qInfo() << "Tstart";
    if (isRunning())
        Tquit();
    m_bQuit = false;
    start();
}

bool CDownloadThread::Tquit(unsigned long waitMs)
{
    qInfo() << "Tquit";
    m_bQuit = true;
    if (!isRunning())
        return true;
    quit();
    return wait(waitMs);
}

void CDownloadThread::run()
{
    qInfo() << "update check: no update service configured";
}

} // namespace kx_app::views
