/*
 * Reads stored message times and decides from the gap between two of them whether a row gets its
 * own time line.
 */
#include "views/chat/chatmessageinfo.h"

namespace kx_app {
namespace views {

QDateTime parseChatTime(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddThh:mm:ss.zZ"));
    if (!t.isValid())
        t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddThh:mm:ssZ"));
    // Relabels the parsed clock reading as UTC without shifting it.
    if (t.isValid())
        t.setTimeSpec(Qt::UTC);
    return t;
}

qint64 chatSecondsBetween(const QString &a, const QString &b)
{
    const QDateTime ta = parseChatTime(a);
    const QDateTime tb = parseChatTime(b);
    if (!ta.isValid() || !tb.isValid())
        return 0;
    return ta.msecsTo(tb) / 1000;
}

bool chatTimeLineShown(bool listEmpty, qint64 secondsFromNeighbour)
{
    // A gap of 299,999 ms arrives as 299 and shows no line, while 300,000 ms does.
    return listEmpty || secondsFromNeighbour > 299;
}

} // namespace views
} // namespace kx_app
