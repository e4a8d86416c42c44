#include "views/chat/list/chatrowtext.h"

#include <QTextBoundaryFinder>
#include <QVector>

#include "helpers/peertext.h"

namespace kx_app {
namespace views {

namespace {
const QChar kRunBreak(0x200B);
} // namespace

QString breakLongRuns(const QString &text, int run)
{
    const int longest = qMax(1, run);
    if (text.size() <= longest)
        return text;
    // A run no longer than `longest` stays as it is (a long word moves to the
    // next line whole); a longer one, which would be broken anywhere anyway,
    // gets a break every kChatRunBreakStep characters, so that its lines fill
    // the width.
    const int step = qMax(1, qMin(longest, kChatRunBreakStep));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    QVector<int> ends; // the grapheme ends of the current run
    QString out;
    out.reserve(text.size() + text.size() / step + 1);
    int runStart = 0;
    auto flushRun = [&](int upTo) {
        if (ends.size() <= longest) {
            out += text.midRef(runStart, upTo - runStart);
        } else {
            int from = runStart;
            for (int i = 0; i < ends.size(); ++i) {
                if (i > 0 && i % step == 0)
                    out += kRunBreak;
                out += text.midRef(from, ends.at(i) - from);
                from = ends.at(i);
            }
        }
        ends.clear();
        runStart = upTo;
    };
    int from = 0;
    for (int to = finder.toNextBoundary(); to > 0; to = finder.toNextBoundary()) {
        const QChar first = text.at(from);
        if (first.isSpace() || first == kRunBreak) {
            flushRun(from);
            out += text.midRef(from, to - from);
            runStart = to;
        } else {
            ends.append(to);
        }
        from = to;
    }
    flushRun(text.size());
    return out;
}

QString withoutRunBreaks(const QString &shown)
{
    QString out = shown;
    out.remove(kRunBreak);
    return out;
}

ChatRowText chatRowText(const QString &content, int shownChars)
{
    ChatRowText row;
    row.length = content.size();
    const QString part = helpers::cutText(content, shownChars, &row.cut);
    row.shown = breakLongRuns(helpers::neutraliseBidiControls(part));
    return row;
}

int nextViewerBlock(const QString &text, int pos, QString *block, int blockChars)
{
    const int most = qMax(16, blockChars);
    int end = text.indexOf(QLatin1Char('\n'), pos);
    if (end < 0)
        end = text.size();
    int next = end + 1; // past the line end
    if (end - pos > most) {
        // Too long for one paragraph: after the last blank of the stretch, or
        // at a character boundary.
        const int limit = pos + most;
        int blank = -1;
        for (int i = limit - 1; i > pos + most / 2; --i) {
            if (text.at(i).isSpace()) {
                blank = i;
                break;
            }
        }
        if (blank > pos)
            end = blank + 1;
        else
            end = pos + helpers::cutText(text.mid(pos, most + 64), most).size();
        if (end <= pos)
            end = limit;
        next = end;
    }
    *block = breakLongRuns(helpers::neutraliseBidiControls(text.mid(pos, end - pos)));
    return next;
}

QStringList chatViewerBlocks(const QString &text, int blockChars)
{
    QStringList blocks;
    QString block;
    int pos = 0;
    while (pos < text.size()) {
        pos = nextViewerBlock(text, pos, &block, blockChars);
        blocks << block;
        if (pos == text.size() && text.endsWith(QLatin1Char('\n')))
            blocks << QString(); // a text ending in a line end ends in an empty line
    }
    return blocks;
}

} // namespace views
} // namespace kx_app
