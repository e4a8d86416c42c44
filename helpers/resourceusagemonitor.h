#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class QTimer;

namespace kx_app::helpers {

// Writes the program's memory use and the system's memory load to the log
// every four seconds.
class CResourceUsageMonitor : public QObject
{
    Q_OBJECT
public:
    static CResourceUsageMonitor *getInstance();
    ~CResourceUsageMonitor() override;

    void startMonitor();
    // One log line; runs on a pool thread when the timer drives it.
    void outputMemoryUsage();
    // The line itself, from the figures (-1 = unknown).
    static QString formatMemoryLine(qint64 appKib, qint64 availableKib, int loadPercent);

    bool isMonitoring() const;
    int intervalMs() const;

private slots:
    void slotOnTimerMonitor();

private:
    CResourceUsageMonitor() = default;

    QTimer *m_pTimer = nullptr;
    // A slow run must not pile up behind itself: a tick is skipped while one runs.
    std::atomic<bool> m_bRunning{false};
};

} // namespace kx_app::helpers
