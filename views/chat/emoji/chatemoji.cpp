/*
 * Turns the emoji characters of a message into pictures. splitChatText cuts a text into plain runs
 * and emoji by the table it is given, and chatTextToHtml joins those pieces into HTML, with
 * chatEmojiPicture naming each image. An emoji's number links its code point to its picture, so
 * the two must stay in step.
 */
#include "views/chat/emoji/chatemoji.h"

#include <QHash>
#include <QPair>

namespace kx_app {
namespace views {

const QMap<int, QString> &chatEmojiTable()
{
    static const QMap<int, QString> table = [] {
        static const uint codes[] = {0x1F60A, 0x1F60E, 0x1F62D, 0x1F605, 0x1F621, 0x1F624, 0x1F602,
                                     0x1F618, 0x1F44E, 0x1F637, 0x1F44C, 0x1F44F, 0x270A,  0x1F4AA,
                                     0x1F44D, 0x1F64F, 0x270B,  0x1F381, 0x1F4A4, 0x1F4A2, 0x1F35A,
                                     0x1F339, 0x1F437, 0x1F494, 0x1F382, 0x1F389};
        QMap<int, QString> m;
        // The position in codes becomes the emoji number, so reordering the array would pair
        // characters with the wrong pictures.
        for (int i = 0; i < int(sizeof codes / sizeof codes[0]); ++i)
            m.insert(i, QString::fromUcs4(&codes[i], 1));
        return m;
    }();
    return table;
}

QString chatEmojiPicture(int number)
{
    return QStringLiteral(":/resources/images/chat/emoji/") + QString::number(number)
           + QStringLiteral(".png");
}

QVector<ChatTextPiece> splitChatText(const QString &text, const QMap<int, QString> &table)
{
    // The entries by their first character, so that each position of the text
    // is compared only with the emoji that can start there (the text may be
    // thousands of characters long).
    QHash<QChar, QVector<QPair<int, QString>>> byFirst;
    // The key is one UTF-16 unit, not a whole character: 0x1F60A and 0x1F60E both start with D83D
    // and share a list, so the full comparison below has to tell them apart.
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        // An empty entry has no first character to index by.
        if (!it.value().isEmpty())
            byFirst[it.value().at(0)].append(qMakePair(it.key(), it.value()));
    }
    QVector<ChatTextPiece> out;
    int pendingFrom = 0;
    int i = 0;
    while (i < text.size()) {
        int found = -1;
        int length = 0;
        const auto candidates = byFirst.constFind(text.at(i));
        if (candidates != byFirst.cend()) {
            // The lowest number wins, as the table is ordered.
            for (const QPair<int, QString> &e : *candidates) {
                // Near the end of the text midRef returns fewer characters, so a cut-off emoji
                // simply fails to match.
                if (text.midRef(i, e.second.size()) == e.second && (found < 0 || e.first < found)) {
                    found = e.first;
                    length = e.second.size();
                }
            }
        }
        if (found < 0) {
            ++i;
            continue;
        }
        // With "ab" before an emoji, i is 2 and pendingFrom 0, so "ab" goes out first as a text
        // piece.
        if (i > pendingFrom)
            out.append(ChatTextPiece{-1, text.mid(pendingFrom, i - pendingFrom)});
        out.append(ChatTextPiece{found, text.mid(i, length)});
        i += length;
        pendingFrom = i;
    }
    // Flushes the text after the last emoji; a text without emoji comes back as one piece, an
    // empty one as none.
    if (i > pendingFrom)
        out.append(ChatTextPiece{-1, text.mid(pendingFrom, i - pendingFrom)});
    return out;
}

QString chatTextToHtml(const QString &text, const QMap<int, QString> &table)
{
    QString html;
    for (const ChatTextPiece &p : splitChatText(text, table)) {
        if (p.emoji < 0)
            html += p.text.toHtmlEscaped();
        else
            html += QStringLiteral("<img src='") + chatEmojiPicture(p.emoji) + QStringLiteral("'/>");
    }
    return html;
}

} // namespace views
} // namespace kx_app
