// Chat message texts from other participants, under libFuzzer: split into
// text and emoji pieces and turned into the HTML the message rows show.
// Peer text is never markup: the pieces put together give the text back, and
// the HTML holds no tag but the emoji pictures of the table.

#include "views/chat/emoji/chatemoji.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kx_app::views;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const QMap<int, QString> &table = chatEmojiTable();

    QString joined;
    for (const ChatTextPiece &p : splitChatText(text, table)) {
        if (p.emoji >= 0) {
            check(table.contains(p.emoji), "emoji piece from the table");
            check(p.text == table.value(p.emoji), "emoji piece carries its characters");
        } else {
            check(!p.text.isEmpty(), "no empty text piece");
        }
        joined += p.text;
    }
    check(joined == text, "pieces give the text back");

    // Every tag left after taking out the table's pictures would be peer markup.
    QString html = chatTextToHtml(text, table);
    for (int n : table.keys()) {
        const QString picture = chatEmojiPicture(n);
        check(!picture.contains(QLatin1Char('\'')) && !picture.contains(QLatin1Char('<')), "picture path is plain");
        html.remove(QStringLiteral("<img src='") + picture + QStringLiteral("'/>"));
    }
    check(!html.contains(QLatin1Char('<')) && !html.contains(QLatin1Char('>')), "no markup from peer text");
    return 0;
}
