// A chat row built from any text, under libFuzzer: the row widget lays out a
// bounded part of the message with a break at least every few characters
// (libFuzzer's time limit catches a layout that takes long), keeps the whole
// message for a resend and the viewer, and shows no bidirectional control;
// the viewer's paragraphs give the message back.

#include "helpers/peertext.h"
#include "views/chat/list/chatrowtext.h"
#include "views/chat/list/displayitemedit.h"
#include "views/chat/list/displayitemwidget.h"

#include <QApplication>
#include <QLabel>

#include <cstdint>

#include "tests/fuzz/fuzzsupport.h"

using namespace kx_app::views;

namespace {

using fuzzsupport::check;

bool hasBidiControl(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            return true;
    }
    return false;
}

} // namespace

// The row's style sheet and emoji pictures (outside the C function, whose
// linkage the resource initialiser must not take).
static void initResources()
{
    Q_INIT_RESOURCE(fuzz_chat);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::application<QApplication>(initResources);

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    // The first line names the sender, the rest is the message.
    const int nl = text.indexOf(QLatin1Char('\n'));
    const QString sender = nl < 0 ? QString() : text.left(nl);
    const QString content = nl < 0 ? text : text.mid(nl + 1);

    CDisplayItemWidget row;
    row.setName(sender);
    row.setTime(QStringLiteral("2021-03-04T05:06:07Z"));
    row.setContent(content);
    row.setDirection(size % 2 ? 1 : 2);
    row.setConversationId(size % 3 ? QStringLiteral("grpFuzz") : QStringLiteral("usrFuzz"));
    row.setReceiverName(sender);
    row.initUi();
    row.setTimeVisible(true);
    row.setFixedWidth(400);
    const QSize hint = row.adjustSize(1.0);
    check(hint.height() > 0, "a row has a height");
    check(row.content() == content, "the whole message is kept");
    const QString shown = withoutRunBreaks(row.bubble()->toPlainText());
    check(shown.size() <= kChatRowShownChars + 1, "a row shows a bounded part");
    check(row.isCut() == (content.size() > kChatRowShownChars), "cut exactly when longer than a row shows");
    check(!hasBidiControl(row.bubble()->toPlainText()) && !hasBidiControl(row.nameLabel()->text()),
          "no bidirectional control is shown");

    // The viewer's paragraphs, put together, are the message: only its line
    // ends (where paragraphs end) and invisible breaks are not in them.
    QString joined;
    for (const QString &b : chatViewerBlocks(content)) {
        check(withoutRunBreaks(b).size() <= kChatViewerBlockChars, "a viewer paragraph is bounded");
        check(!hasBidiControl(b), "no bidirectional control in the viewer");
        joined += withoutRunBreaks(b);
    }
    QString plain = kx_app::helpers::neutraliseBidiControls(content);
    plain.remove(QLatin1Char('\n'));
    plain = withoutRunBreaks(plain);
    check(joined == plain, "the viewer's paragraphs give the message back");
    return 0;
}
