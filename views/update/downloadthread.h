#pragma once

#include <QThread>

#include <atomic>

namespace kx_app::views {

// The software update check. This form only runs the thread and honours the
// quit flag; the check itself arrives with the update feature.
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

    bool quitRequested() const { return m_bQuit.load(); }

protected:
    void run() override;

private:
    CDownloadThread() = default;
    std::atomic<bool> m_bQuit{false};
};

} // namespace kx_app::views
