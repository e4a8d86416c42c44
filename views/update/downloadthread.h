#pragma once

#include <QMutex>
#include <QPointer>
#include <QString>
#include <QThread>

#include "views/update/updatemessagewidget.h"

#include <atomic>
#include <functional>

namespace kx_app::views {

class CDownloadManager;


// The software update: the worker asks the update server whether a newer
// version exists, waits for the user's Download, downloads the package with
// progress, and the GUI-thread slots drive the prompt and hand the package to
// the installer (after which the program ends). One object per process.
class CDownloadThread : public QThread
{
    Q_OBJECT
public:
    static CDownloadThread *instance();

    // Stops a running check and starts a new one.
    void Tstart();
    // Sets the quit flag and, when the thread runs, quits it and waits up to
    // waitMs (ULONG_MAX: no limit). Returns whether the thread has stopped.
    bool Tquit(unsigned long waitMs = ULONG_MAX);

    bool quitRequested() const { return m_quit.load(); }
    bool toUpdate() const { return m_toUpdate.load(); }
    // The last check got no answer it could read (server down, refused
    // address, bad reply): "no newer version" would be untrue then.
    bool checkFailed() const { return m_checkFailed.load(); }
    QString version() const;
    QString downloadUrl() const;
    // The downloaded package, once a download succeeded.
    QString packagePath() const;
    CUpdateMessageWidget *messageWidget() const { return m_updateMessageWidget; }

    // Runs the check of a worker on the calling thread (tests, and run()).
    void checkForUpdate();
    // The window a failed installer start is reported over (the program's
    // composition root hands in the coordinator's active window; none by default).
    void setPromptParent(std::function<QWidget *()> parent) { m_promptParent = std::move(parent); }

signals:
    void signal_updateMessage(bool toUpdate);
    // The installer was started and the program is about to end (tests).
    void signal_installerStarted(const QString &packagePath);
    // The installer runs and the program has to end now (the composition root
    // connects it to the coordinator's exit path).
    void signal_exitRequested();

public slots:
    void slot_updateMessage(bool toUpdate);
    void slot_DownLoad();
    void slot_Cancel();
    void slot_Yes();
    void slot_No();
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal, int time);
    void downloadFinished(bool succeed);
    void slot_Install();

protected:
    void run() override;

private:
    CDownloadThread();
    void closeMessageWidget();

    mutable QMutex m_mutex; // guards the texts, m_downloadRequested and m_downloadManager
    QString m_version;
    QString m_downurl;
    QString m_sha256;
    QString m_savePath;
    std::atomic<bool> m_toUpdate{false};
    std::atomic<bool> m_checkFailed{false};
    bool m_downloadRequested = false;
    std::atomic<bool> m_quit{false};
    CDownloadManager *m_downloadManager = nullptr;
    QPointer<CUpdateMessageWidget> m_updateMessageWidget;
    std::function<QWidget *()> m_promptParent;
};

} // namespace kx_app::views
