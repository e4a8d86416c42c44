#pragma once

#include <QElapsedTimer>

namespace kx_app::logging {

// A log line that a timer or a poll repeats (meters, monitors, periodic reads):
// it goes through the first time and then at most once per interval, with the
// number of calls held back meanwhile, so the log keeps the facts without a
// line per tick. GUI thread or one thread only.
class CRepeatedLine
{
public:
    explicit CRepeatedLine(qint64 intervalMs = 60000) : m_intervalMs(intervalMs) {}

    // Counts a call; true when this call writes its line.
    bool pass()
    {
        if (m_clock.isValid() && m_clock.elapsed() < m_intervalMs) {
            ++m_held;
            return false;
        }
        m_clock.start();
        m_heldBefore = m_held;
        m_held = 0;
        return true;
    }

    // Calls held back between the last two lines that went through.
    int heldBefore() const { return m_heldBefore; }

private:
    qint64 m_intervalMs;
    QElapsedTimer m_clock;
    int m_held = 0;
    int m_heldBefore = 0;
};

} // namespace kx_app::logging
