#pragma once

#include <QMap>
#include <QString>
#include <QVector>

namespace kx_app {
namespace views {

// The 26 chat emoji, numbered 0 to 25; each entry is one code point. Message
// texts carry these characters; pictures exist on screen only.
const QMap<int, QString> &chatEmojiTable();

// Picture of emoji number n in the resource tree.
QString chatEmojiPicture(int number);

// One piece of a message text: plain text, or an emoji of the table.
struct ChatTextPiece
{
    int emoji = -1; // the table number, or -1 for text
    QString text;   // the text of a text piece, the emoji's characters otherwise
};

// Splits a text into text pieces and emoji of the table. Only the characters of
// the table ever become pictures; nothing that looks like a path in the text does.
QVector<ChatTextPiece> splitChatText(const QString &text, const QMap<int, QString> &table);

// The text as HTML: escaped first, then every emoji of the table as an image.
QString chatTextToHtml(const QString &text, const QMap<int, QString> &table);

} // namespace views
} // namespace kx_app
