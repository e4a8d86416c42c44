#include "helpers/peertext.h"

#include <QTextBoundaryFinder>

namespace kx_app {
namespace helpers {

namespace {
bool isBidiControl(ushort c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}
} // namespace

QString neutraliseBidiControls(const QString &text)
{
    QString out = text;
    QChar *c = nullptr;
    for (int i = 0; i < out.size(); ++i) {
        if (!isBidiControl(out.at(i).unicode()))
            continue;
        if (!c)
            c = out.data(); // detaches once, and only when there is something to change
        c[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

QString cutText(const QString &text, int chars, bool *cut)
{
    const int limit = qMax(0, chars);
    if (text.size() <= limit) {
        if (cut)
            *cut = false;
        return text;
    }
    if (cut)
        *cut = true;
    // Only a window around the cut is looked at: the boundary finder reads
    // the whole string it is given.
    const int start = qMax(0, limit - 64);
    const QString window = text.mid(start, qMin(text.size(), limit + 64) - start);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    finder.setPosition(limit - start);
    int at = limit;
    if (!finder.isAtBoundary()) {
        const int previous = finder.toPreviousBoundary();
        at = previous > 0 ? start + previous : start;
    }
    // Never half of a surrogate pair, whatever the finder made of broken text.
    if (at > 0 && text.at(at - 1).isHighSurrogate())
        --at;
    return text.left(at);
}

QString peerName(const QString &name)
{
    bool cut = false;
    QString shown = cutText(name, kPeerNameShownChars, &cut);
    if (cut)
        shown += QStringLiteral("...");
    return neutraliseBidiControls(shown);
}

} // namespace helpers
} // namespace kx_app
