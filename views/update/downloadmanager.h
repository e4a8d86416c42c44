#pragma once

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QLockFile;
class QNetworkAccessManager;
class QNetworkReply;

namespace kx_app::views {

// Downloads a queue of package addresses one after the other into a private
// folder of its own (mode 0700) under the system's temporary folder. Every
// download ends in exactly one signal_finished: true only for an HTTP 200 reply
// whose size matches its Content-Length and, when a digest was given, whose
// SHA-256 matches. A failed download's partial file is removed.
class CDownloadManager : public QObject
{
    Q_OBJECT
public:
    explicit CDownloadManager(QObject *parent = nullptr);
    ~CDownloadManager() override;

    void append(const QUrl &url);
    QString savePath() const { return m_savePath; }
    // The digest the next downloads must have (64 hex digits), or empty.
    void setExpectedSha256(const QString &hex) { m_expectedSha256 = hex.toLower(); }
    void setAllowPlainHttp(bool allow) { m_allowHttp = allow; }
    // Milliseconds without any data before a download fails.
    void setStallTimeoutMs(int ms) { m_stallMs = ms; }
    // Progress signals at most this often (the final one always goes out).
    void setProgressIntervalMs(int ms) { m_progressIntervalMs = ms; }
    // The folder packages go into (created on first use). It holds a lock
    // file for as long as this manager lives.
    QString folder();

    // Removes the package folders ("vym-update-*" in `tempDir`) of this user
    // that no living process holds and that nothing changed in for
    // `minAgeSecs`: a download that was killed, or a package the installer
    // had long ago. Returns how many went.
    static constexpr qint64 kStaleFolderSecs = 3600;
    static int removeStaleFolders(const QString &tempDir, qint64 minAgeSecs = kStaleFolderSecs);
    static const char *lockFileName() { return "download.lock"; }

public slots:
    void abortCurrent();

signals:
    void signal_downloadProgress(qint64 bytesReceived, qint64 bytesTotal, int time);
    void signal_finished(bool succeed);
    void finished();

private slots:
    void startNextDownload();
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void downloadFinished();
    void downloadReadyRead();

private:
    void fail(const QString &why);

    QNetworkAccessManager *m_manager = nullptr;
    QList<QUrl> m_downloadQueue;
    QNetworkReply *m_currentDownload = nullptr;
    QFile m_output;
    QElapsedTimer m_downloadTime;
    QElapsedTimer m_lastProgress;
    QString m_savePath;
    QString m_folder;
    std::unique_ptr<QLockFile> m_folderLock;
    QString m_expectedSha256;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    bool m_writeFailed = false;
    qint64 m_lastReported = -1;
    bool m_allowHttp = false;
    int m_stallMs = 10000;
    int m_progressIntervalMs = 100;
};

} // namespace kx_app::views
