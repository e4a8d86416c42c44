/*
 * Looks for a newer program version on a worker thread and, once the user agrees, downloads its
 * package there, while the prompt is handled by slots on the thread this object lives in. run()
 * does the check, waits for the Download choice and then runs an event loop for a CDownloadManager
 * until Tquit() ends it. Results come back as queued signals. The two sides share the version,
 * address, digest, package path, download request and manager pointer under m_mutex, and m_quit as
 * an atomic stop flag. A failed download starts the whole run again, and installing waits for Yes.
 */
#include "views/update/downloadthread.h"

#include "app/logging.h"
#include "helpers/appconfigutils.h"
#include "platform/installerlauncher.h"
#include "views/common/alertdlg.h"
#include "views/update/downloadmanager.h"
#include "views/update/updategetjson.h"
#include "views/update/updatemessagewidget.h"
#include "views/update/updaterules.h"

#include <QDebug>
#include <QDir>
#include <QMutexLocker>

namespace kx_app::views {

using helpers::CAppConfigUtils;

CDownloadThread *CDownloadThread::instance()
{
    // Never destroyed: the exit path stops it and the process ends.
    static CDownloadThread *thread = new CDownloadThread;
    return thread;
}

CDownloadThread::CDownloadThread()
{
    // The signal is emitted in run() on the worker thread, so Qt queues the slot to the thread
    // this object lives in, where widgets may be created.
    connect(this, &CDownloadThread::signal_updateMessage, this, &CDownloadThread::slot_updateMessage);
}

QString CDownloadThread::version() const
{
    QMutexLocker lock(&m_mutex);
    return m_version;
}

QString CDownloadThread::downloadUrl() const
{
    QMutexLocker lock(&m_mutex);
    return m_downurl;
}

QString CDownloadThread::packagePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_savePath;
}

void CDownloadThread::Tstart()
{
    qInfo() << "Tstart";
    Tquit();
    // Cleared before the check, so a stop asked for during the check holds.
    {
        QMutexLocker lock(&m_mutex);
        m_downloadRequested = false;
    }
    // Must follow Tquit(), which leaves the flag true; the new run would otherwise stop right
    // after its check.
    m_quit = false;
    start(QThread::InheritPriority);
}

bool CDownloadThread::Tquit(unsigned long waitMs)
{
    qInfo().nospace() << "m_quit:" << m_quit.load() << ", isRunning" << isRunning();
    // Both means are needed: the flag ends the parts of run() that have no event loop, quit() ends
    // exec(). The result is false when the thread is still running after waitMs.
    m_quit = true;
    bool stopped = true;
    if (isRunning()) {
        quit();
        stopped = wait(waitMs);
    }
    qInfo() << "done. m_quit:" << m_quit.load();
    return stopped;
}

void CDownloadThread::checkForUpdate()
{
    qInfo();
    // Reset first, so an offer from an earlier run isn't repeated while this check is under way.
    m_toUpdate = false;
    CAppConfigUtils *app = CAppConfigUtils::getInstance();
    const QString url = update::buildUpdateUrl(app->getSoftwareUpdateAddress(), app->getSoftwareUpdateFlag(),
                                               app->getSoftwareUpdateBundleId(), app->getSoftwareUpdateAppInfo(),
                                               app->getSoftwareUpdateAppInfoPrefix());
    qInfo().noquote() << "Update Url:" << logging::clipForLog(logging::redactSecrets(url));
    CUpdateGetJson *json = CUpdateGetJson::instance();
    json->setAllowPlainHttp(app->getSoftwareUpdateAllowHttp());
    const bool ok = json->sendRequest(url, &m_quit);
    qInfo() << "request app info:" << ok;
    m_checkFailed = !ok;
    QString serverVersion;
    if (ok) {
        QMutexLocker lock(&m_mutex);
        m_version = json->version();
        m_downurl = json->downloadUrl();
        m_sha256 = json->sha256();
        serverVersion = m_version;
        // Server values: cut, and a link's secrets masked like every link's.
        qInfo().noquote().nospace() << "m_version:" << logging::clipForLog(m_version)
                                    << ", m_downurl:" << logging::clipForLog(logging::redactSecrets(m_downurl));
    }
    m_toUpdate = update::isNewerVersion(serverVersion, QLatin1String(update::kProgramVersion));
}

void CDownloadThread::run()
{
    // A package folder a killed download (or an installed update) left behind.
    CDownloadManager::removeStaleFolders(QDir::tempPath());
    checkForUpdate();
    // Sent even when there is nothing to offer; slot_updateMessage() ignores false.
    emit signal_updateMessage(m_toUpdate && !m_quit);
    if (!m_toUpdate || m_quit)
        return;
    for (;;) {
        {
            // Polled every 10 ms because no event loop runs yet. The lock is let go before the
            // sleep, so slot_DownLoad() can get in to set the request.
            QMutexLocker lock(&m_mutex);
            if (m_downloadRequested)
                break;
        }
        if (m_quit)
            return;
        msleep(10);
    }
    // The loop sees a request before it looks at the stop flag, so a stop that came along with the
    // request is caught here.
    if (m_quit)
        return;

    // Created here so that it belongs to the worker thread, whose event loop drives its timers and
    // replies. It has no parent because this object lives in another thread.
    auto *manager = new CDownloadManager;
    manager->setAllowPlainHttp(CAppConfigUtils::getInstance()->getSoftwareUpdateAllowHttp());
    QString url;
    {
        QMutexLocker lock(&m_mutex);
        manager->setExpectedSha256(m_sha256);
        url = m_downurl;
        // A path from an earlier run must not be installed if this download fails.
        m_savePath.clear();
        m_downloadManager = manager;
    }
    // Direct: the path is recorded before the queued report reaches the GUI thread.
    connect(manager, &CDownloadManager::signal_finished, manager, [this, manager](bool ok) {
        QMutexLocker lock(&m_mutex);
        m_savePath = ok ? manager->savePath() : QString();
    }, Qt::DirectConnection);
    // These receivers live in another thread, so the reports are queued and the slots can touch
    // the prompt.
    connect(manager, &CDownloadManager::signal_downloadProgress, this, &CDownloadThread::downloadProgress);
    connect(manager, &CDownloadManager::signal_finished, this, &CDownloadThread::downloadFinished);
    connect(manager, &CDownloadManager::finished, this, &CDownloadThread::slot_Install);
    manager->append(QUrl(url));
    // Keeps running after the package is complete. The manager, and with it the folder's lock,
    // therefore lasts until Yes, No or a stop ends the loop.
    exec();
    {
        QMutexLocker lock(&m_mutex);
        // Cleared under the lock before the delete, so slot_Cancel() can't post to a deleted
        // manager. A call it posted earlier is dropped by Qt together with the object.
        m_downloadManager = nullptr;
    }
    // Deleted on the thread it belongs to; a running download is aborted and
    // its partial file removed.
    delete manager;
}

void CDownloadThread::slot_updateMessage(bool toUpdate)
{
    qInfo() << "toUpdate:" << toUpdate;
    if (!toUpdate)
        return;
    // Built on the first offer and used again when a failed download leads to a new check.
    if (!m_updateMessageWidget) {
        m_updateMessageWidget = new CUpdateMessageWidget;
        connect(m_updateMessageWidget, &CUpdateMessageWidget::signal_DownLoad, this, &CDownloadThread::slot_DownLoad);
        connect(m_updateMessageWidget, &CUpdateMessageWidget::signal_Cancel, this, &CDownloadThread::slot_Cancel);
        connect(m_updateMessageWidget, &CUpdateMessageWidget::signal_Yes, this, &CDownloadThread::slot_Yes);
        connect(m_updateMessageWidget, &CUpdateMessageWidget::signal_No, this, &CDownloadThread::slot_No);
    }
    m_updateMessageWidget->showNewVersion(CUpdateMessageWidget::tr("The latest software is found (%1)").arg(version()));
}

void CDownloadThread::slot_DownLoad()
{
    qInfo();
    QMutexLocker lock(&m_mutex);
    m_downloadRequested = true;
}

void CDownloadThread::closeMessageWidget()
{
    if (m_updateMessageWidget)
        m_updateMessageWidget->close();
    // Progress and result reports still queued find no widget and are ignored, and the next offer
    // builds a new one.
    m_updateMessageWidget = nullptr;
}

void CDownloadThread::slot_Cancel()
{
    qInfo();
    // Cancel has two meanings. With a manager at work it only aborts the transfer, and the failure
    // report then leads to a new check with the prompt still open. While run() is waiting for a
    // choice it ends the run and closes the prompt.
    bool downloading = false;
    {
        QMutexLocker lock(&m_mutex);
        m_downloadRequested = false;
        if (isRunning() && m_downloadManager) {
            downloading = true;
            qInfo() << "abort manager";
            // Queued because the manager and its reply may only be used on the worker thread; the
            // pointer is copied while the lock is held.
            QMetaObject::invokeMethod(
                m_downloadManager, [manager = m_downloadManager] { manager->abortCurrent(); }, Qt::QueuedConnection);
        }
    }
    if (!downloading) {
        m_quit = true;
        if (m_updateMessageWidget) {
            qInfo() << "close message widget";
            closeMessageWidget();
        } else {
            qWarning() << "m_updateMessageWidget is null";
        }
    }
    qInfo() << "done";
}

void CDownloadThread::slot_No()
{
    qInfo();
    Tquit();
    closeMessageWidget();
}

void CDownloadThread::slot_Yes()
{
    qInfo();
    // Ends the worker first, so the manager is gone and the package file closed before the
    // installer opens it. The path stays readable in m_savePath.
    Tquit();
    const QString path = QDir::toNativeSeparators(packagePath());
    QString error;
    const QString installer = CAppConfigUtils::getInstance()->getSoftwareUpdateInstaller();
    // An empty path means no finished package; the launch is skipped and the user gets the failure
    // message.
    if (!path.isEmpty() && vym::platform::CInstallerLauncher::launch(installer, path, &error)) {
        closeMessageWidget();
        emit signal_installerStarted(path);
        msleep(10);
        emit signal_exitRequested();
        return;
    }
    qWarning() << "Failed to startDetached";
    closeMessageWidget();
    AlertDlg::showAlert(m_promptParent ? m_promptParent() : nullptr, CUpdateMessageWidget::tr("Prompt"),
                        CUpdateMessageWidget::tr("Failed to execute upgrade."));
}

void CDownloadThread::downloadProgress(qint64 bytesReceived, qint64 bytesTotal, int time)
{
    if (m_updateMessageWidget)
        m_updateMessageWidget->setDownloadProgress(bytesReceived, bytesTotal, time);
}

void CDownloadThread::downloadFinished(bool succeed)
{
    qInfo() << "succeed" << succeed;
    if (m_updateMessageWidget)
        m_updateMessageWidget->downfinish(succeed);
    if (!succeed) {
        // Check again: when the server still offers the version, the prompt
        // waits for Download or Cancel once more.
        Tquit();
        {
            QMutexLocker lock(&m_mutex);
            // Left set, the request would make the new run download again without asking.
            m_downloadRequested = false;
        }
        m_quit = false;
        start(QThread::InheritPriority);
    }
}

void CDownloadThread::slot_Install()
{
    // The end of the queue starts nothing: installing waits for the user's Yes.
}

} // namespace kx_app::views
