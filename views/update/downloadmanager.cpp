/*
 * Fetches queued package addresses one at a time into a private folder and checks each result
 * before reporting it. append() arms a timer for startNextDownload(), which opens the file and
 * sends the request; downloadReadyRead() then writes and hashes the data as it comes, and
 * downloadFinished() judges the outcome. Success and failure both schedule startNextDownload()
 * again, which emits finished() once the queue is empty. The work runs on timers and network
 * signals, so the owning thread needs a running event loop. m_currentDownload is set only while a
 * reply is active and keeps a second download from starting.
 */
#include "views/update/downloadmanager.h"

#include "helpers/boundedrequest.h"
#include "views/update/updaterules.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLockFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

namespace kx_app::views {

CDownloadManager::CDownloadManager(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
}

CDownloadManager::~CDownloadManager()
{
    if (m_currentDownload) {
        // Disconnected first because abort() emits finished() at once, which would run
        // downloadFinished() in the middle of destruction.
        m_currentDownload->disconnect(this);
        m_currentDownload->abort();
        m_output.close();
        m_output.remove();
    }
}

void CDownloadManager::append(const QUrl &url)
{
    // With entries already waiting, a start is already due. An append during a download may arm
    // the timer too; startNextDownload() then returns early, and the end of that download picks up
    // the new entry.
    if (m_downloadQueue.isEmpty())
        QTimer::singleShot(10, this, &CDownloadManager::startNextDownload);
    m_downloadQueue.append(url);
}

QString CDownloadManager::folder()
{
    if (m_folder.isEmpty() || !QDir(m_folder).exists()) {
        // A folder only this user can enter, so nobody can swap the package
        // between the download and the installer start.
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vym-update-XXXXXX"));
        if (!dir.isValid())
            return QString();
        // The package must outlive this local object, so the folder stays on disk until a later
        // removeStaleFolders() clears it.
        dir.setAutoRemove(false);
        m_folder = dir.path();
        // Held while this manager lives: a start meanwhile leaves the folder
        // alone; once the process is gone the lock is stale.
        m_folderLock = std::make_unique<QLockFile>(m_folder + QLatin1Char('/') + QLatin1String(lockFileName()));
        // Zero turns off expiry by age; otherwise a lock held longer than Qt's default of 30
        // seconds could be taken for stale during a long download.
        m_folderLock->setStaleLockTime(0);
        if (!m_folderLock->tryLock(0))
            qWarning() << "Package folder not locked:" << m_folderLock->error();
    }
    return m_folder;
}

int CDownloadManager::removeStaleFolders(const QString &tempDir, qint64 minAgeSecs)
{
    int removed = 0;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QFileInfoList folders =
        QDir(tempDir).entryInfoList({QStringLiteral("vym-update-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &folder : folders) {
        // Only this user's own folders, never a link to somewhere else.
        if (folder.isSymLink() || folder.ownerId() != uint(::getuid()))
            continue;
        // Recently touched: a download or an installer of another start may
        // still be at it.
        QDateTime newest = folder.lastModified().toUTC();
        // Writing to an existing file doesn't change its folder's time, so the files count too. A
        // folder made two hours ago with a file written 600 seconds ago has an age of 600, below
        // the default 3600, and stays.
        QDirIterator it(folder.absoluteFilePath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        while (it.hasNext()) {
            it.next();
            newest = qMax(newest, it.fileInfo().lastModified().toUTC());
        }
        if (newest.secsTo(now) < minAgeSecs)
            continue;
        // A living process's lock keeps it; a dead one's is taken over.
        QLockFile lock(folder.absoluteFilePath() + QLatin1Char('/') + QLatin1String(lockFileName()));
        // Tried only after the age check, because creating the lock file changes the folder's time
        // and would make an old folder look fresh.
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        if (QDir(folder.absoluteFilePath()).removeRecursively()) {
            ++removed;
            qInfo().noquote() << "Removed an old update folder:" << folder.fileName();
        } else {
            qWarning().noquote() << "Could not remove an old update folder:" << folder.fileName();
        }
    }
    return removed;
}

void CDownloadManager::fail(const QString &why)
{
    qWarning().noquote() << "Failed to download:" << why;
    emit signal_finished(false);
    // Started from the event loop rather than called directly, so a run of refused addresses
    // doesn't nest calls and the receivers of the signal finish first. Callers have already
    // removed any partial file.
    QTimer::singleShot(0, this, &CDownloadManager::startNextDownload);
}

void CDownloadManager::startNextDownload()
{
    if (m_currentDownload)
        return;
    if (m_downloadQueue.isEmpty()) {
        emit finished();
        return;
    }
    // Taken off the queue before the checks, so a refused address is reported once and not tried
    // again.
    const QUrl url = m_downloadQueue.takeFirst();
    if (!update::isAllowedUpdateUrl(url, m_allowHttp)) {
        fail(QStringLiteral("package address refused (https only)"));
        return;
    }
    const QString dir = folder();
    if (dir.isEmpty()) {
        fail(QStringLiteral("no private temporary folder"));
        return;
    }
    m_savePath = dir + QDir::separator() + update::sanitisedPackageName(url);
    qInfo().noquote() << "Save upgrade package to:" << m_savePath;
    QFile::remove(m_savePath);
    m_output.setFileName(m_savePath);
    if (!m_output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "Failed to open file";
        fail(m_output.errorString());
        return;
    }
    m_output.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The digest and the write flag belong to one download; left over from the previous one, they
    // would fail a good package.
    m_hash.reset();
    m_writeFailed = false;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, true);
    request.setTransferTimeout(m_stallMs);
    // Bounded in size and time, TLS verified, no redirect followed.
    QString refused;
    m_currentDownload = helpers::sendBounded(m_manager, request, helpers::RequestKind::UpdatePackage, &refused);
    if (!m_currentDownload) {
        // The file was already created for this download, so a request that couldn't be sent must
        // not leave it behind empty.
        m_output.close();
        m_output.remove();
        fail(refused);
        return;
    }
    // Bounded: a large package never piles up in memory, and progress follows
    // the data as it is written.
    m_currentDownload->setReadBufferSize(2 * 1024 * 1024);
    connect(m_currentDownload, &QNetworkReply::downloadProgress, this, &CDownloadManager::downloadProgress);
    connect(m_currentDownload, &QNetworkReply::finished, this, &CDownloadManager::downloadFinished);
    connect(m_currentDownload, &QNetworkReply::readyRead, this, &CDownloadManager::downloadReadyRead);
    m_downloadTime.start();
    // An invalid timer lets the first report through at once, and -1 can't equal a real byte
    // count.
    m_lastProgress.invalidate();
    m_lastReported = -1;
}

void CDownloadManager::downloadReadyRead()
{
    if (!m_currentDownload)
        return;
    // Only a 200 reply's body is the package.
    const int status = m_currentDownload->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Read even when the data is thrown away: the read buffer is limited, and a full one would
    // stop the reply from reaching its end.
    const QByteArray chunk = m_currentDownload->readAll();
    if (status != 200 || m_writeFailed)
        return;
    m_hash.addData(chunk);
    // A short write, such as on a full disk, only sets the flag here; downloadFinished() turns it
    // into the failure.
    if (m_output.write(chunk) != chunk.size())
        m_writeFailed = true;
    // The reply's own progress signal comes seldom for fast downloads: report
    // from the data as well (throttled the same way).
    const QVariant length = m_currentDownload->header(QNetworkRequest::ContentLengthHeader);
    downloadProgress(m_output.pos(), length.isValid() ? length.toLongLong() : -1);
}

void CDownloadManager::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    // The last report skips the throttle but goes out once, though both the reply and
    // downloadReadyRead() may announce it. With a 100 ms interval, calls at 0, 40 and 120 ms send
    // the first and third. An unknown total (-1) never counts as last.
    const bool last = bytesTotal > 0 && bytesReceived >= bytesTotal;
    if (last && m_lastReported == bytesReceived)
        return;
    if (!last && m_lastProgress.isValid() && m_lastProgress.elapsed() < m_progressIntervalMs)
        return;
    m_lastReported = bytesReceived;
    m_lastProgress.start();
    emit signal_downloadProgress(bytesReceived, bytesTotal, int(qMin<qint64>(m_downloadTime.elapsed(), INT_MAX)));
}

void CDownloadManager::downloadFinished()
{
    QNetworkReply *reply = m_currentDownload;
    if (!reply)
        return;
    // Fetches what is still buffered. It must run before the file is closed and while
    // m_currentDownload is set, since downloadReadyRead() returns at once without it.
    downloadReadyRead();
    m_output.close();
    m_currentDownload = nullptr;
    // Deferred because this slot runs inside the reply's own signal, and its attributes are still
    // read below.
    reply->deleteLater();

    QString why;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // The first failing check gives the reason. A reply announcing 1000 bytes that left 990 on
    // disk ends as "size 990 instead of 1000". toHex() gives lower-case digits, which is why
    // setExpectedSha256() lowers its input; without a digest that check is skipped.
    if (!helpers::boundedReplyRefusal(reply).isEmpty())
        why = helpers::boundedReplyRefusal(reply);
    else if (reply->error() != QNetworkReply::NoError)
        why = helpers::replyErrorText(reply);
    else if (status != 200)
        why = QStringLiteral("HTTP status %1").arg(status);
    else if (m_writeFailed)
        why = QStringLiteral("cannot write %1").arg(m_savePath);
    else if (!length.isValid())
        why = QStringLiteral("no Content-Length");
    else if (length.toLongLong() != m_output.size())
        why = QStringLiteral("size %1 instead of %2").arg(m_output.size()).arg(length.toLongLong());
    else if (!m_expectedSha256.isEmpty() && QString::fromLatin1(m_hash.result().toHex()) != m_expectedSha256)
        why = QStringLiteral("checksum mismatch");

    if (!why.isEmpty()) {
        m_output.remove();
        fail(why);
        return;
    }
    qInfo() << "download done," << m_output.size() << "bytes";
    emit signal_finished(true);
    QTimer::singleShot(0, this, &CDownloadManager::startNextDownload);
}

void CDownloadManager::abortCurrent()
{
    if (m_currentDownload)
        m_currentDownload->abort();
}

} // namespace kx_app::views
