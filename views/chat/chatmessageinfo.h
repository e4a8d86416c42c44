#pragma once

#include <QDateTime>
#include <QString>

#include <string>

namespace kx_app {
namespace views {

// The program's display copy of one chat message of the library.
struct CChatMessageInfo
{
    QString name;
    QString time;
    QString content;
    quint8 direction = 0; // 1 own message, 2 another participant's
    qint32 num = 0;
    std::string groupId;
    std::string from;
    std::string externalInfo;
    qint32 status = 0; // 0 sent/read, 1 unread, 2 sending, 3 failed
    qint32 type = 0;   // 0 public, 1 private
    std::string msgId;
    std::string receiveId;
    std::string receiveName;
};

// Message times as the library stores them, with or without milliseconds, as UTC;
// invalid when the text is in neither form.
QDateTime parseChatTime(const QString &text);

// Whole seconds from a to b, truncated toward zero; 0 when either cannot be read.
qint64 chatSecondsBetween(const QString &a, const QString &b);

// Whether a row shows its time line: always on an empty list, else when more
// than 299 whole seconds separate it from its neighbour.
bool chatTimeLineShown(bool listEmpty, qint64 secondsFromNeighbour);

} // namespace views
} // namespace kx_app
