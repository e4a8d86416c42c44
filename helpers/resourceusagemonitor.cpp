/*
 * Logs memory figures from a repeating timer whose ticks hand the measuring to the global thread
 * pool, so the timer's thread does not wait for it. Starting creates the timer, and a second start
 * finds it and changes nothing. A tick takes an atomic flag and its pool task gives it back after
 * logging.
 */
#include "helpers/resourceusagemonitor.h"

#include "platform/processinfo.h"

#include <QDebug>
#include <QThreadPool>
#include <QTimer>

namespace kx_app::helpers {

namespace {
constexpr int kIntervalMs = 4000;
}

CResourceUsageMonitor *CResourceUsageMonitor::getInstance()
{
    static CResourceUsageMonitor *instance = new CResourceUsageMonitor;
    return instance;
}

CResourceUsageMonitor::~CResourceUsageMonitor()
{
    if (m_pTimer) {
        m_pTimer->stop();
        delete m_pTimer;
        m_pTimer = nullptr;
    }
}

void CResourceUsageMonitor::startMonitor()
{
    qDebug() << "startMonitor";
    if (m_pTimer)
        return;
    // The timer belongs to the calling thread, which needs a running event loop for ticks to
    // arrive.
    m_pTimer = new QTimer;
    m_pTimer->setInterval(kIntervalMs);
    m_pTimer->setSingleShot(false);
    connect(m_pTimer, &QTimer::timeout, this, &CResourceUsageMonitor::slotOnTimerMonitor);
    m_pTimer->start();
    qDebug() << "done";
}

bool CResourceUsageMonitor::isMonitoring() const
{
    return m_pTimer && m_pTimer->isActive();
}

int CResourceUsageMonitor::intervalMs() const
{
    return m_pTimer ? m_pTimer->interval() : 0;
}

void CResourceUsageMonitor::slotOnTimerMonitor()
{
    bool expected = false;
    // The flag is claimed before queuing, so a task still waiting for a pool thread also makes
    // later ticks skip.
    if (!m_bRunning.compare_exchange_strong(expected, true)) {
        qDebug() << "previous memory check still running, tick skipped";
        return;
    }
    QThreadPool::globalInstance()->start([this] {
        outputMemoryUsage();
        m_bRunning.store(false);
    });
}

QString CResourceUsageMonitor::formatMemoryLine(qint64 appKib, qint64 availableKib, int loadPercent)
{
    QString line;
    // With -1, 2048 and 50 this part is left out and the line starts with a space: " Available
    // physical memory(K):2048 usage(%):50".
    if (appKib >= 0)
        line = QStringLiteral("App memory(K):") + QString::number(appKib);
    line += QStringLiteral(" Available physical memory(K):") + QString::number(availableKib)
        + QStringLiteral(" usage(%):") + QString::number(loadPercent);
    return line;
}

void CResourceUsageMonitor::outputMemoryUsage()
{
    const qint64 app = vym::platform::ownResidentKib();
    if (app < 0)
        qWarning() << "Failed to get process memory info";
    const vym::platform::SystemMemory sys = vym::platform::systemMemory();
    qInfo().noquote() << formatMemoryLine(app, sys.availableKib, sys.loadPercent);
}

} // namespace kx_app::helpers
