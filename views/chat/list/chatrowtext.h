#pragma once

#include <QString>
#include <QStringList>

namespace kx_app {
namespace views {

// How a peer's message text is prepared for the list's rows and the
// whole-message viewer. Text layout in Qt costs about the square of the
// longest stretch that cannot break between lines, and grows faster than the
// length of a paragraph: a row lays out a bounded part of the message, with
// a break opportunity at least every kChatLongestRun characters.

// Characters a row shows; a longer message is cut there and the row offers
// the whole one (CDisplayItemWidget, CChatTextViewer).
constexpr int kChatRowShownChars = 1000;
// Longest run of characters without a place to break a line; a longer run
// gets a place to break every kChatRunBreakStep characters.
constexpr int kChatLongestRun = 32;
constexpr int kChatRunBreakStep = 8;
// Largest paragraph the viewer lays out at once.
constexpr int kChatViewerBlockChars = 1000;

struct ChatRowText
{
    QString shown;   // what the bubble lays out
    bool cut = false; // the message goes on beyond what is shown
    int length = 0;  // UTF-16 units of the whole message
};

// The part of the message a row shows: cut after kChatRowShownChars (never
// inside a character), bidirectional controls neutralised, long runs broken.
ChatRowText chatRowText(const QString &content, int shownChars = kChatRowShownChars);

// Puts U+200B ZERO WIDTH SPACE into every run of more than `run` characters
// without white space, every kChatRunBreakStep characters, at character
// boundaries only (an emoji or a letter with its marks stays whole).
// Invisible; it only lets the line break there.
QString breakLongRuns(const QString &text, int run = kChatLongestRun);

// Shown text back to message text: the breaks put in by breakLongRuns go.
// (A U+200B of the peer's own goes as well; it is invisible either way.)
QString withoutRunBreaks(const QString &shown);

// The whole text as the viewer lays it out: paragraphs of at most
// `blockChars`, split at the message's own line ends, else at the last
// blank of a paragraph's stretch, else at a character boundary; each
// prepared as a row's text is, but not cut.
QStringList chatViewerBlocks(const QString &text, int blockChars = kChatViewerBlockChars);
// One paragraph of that, from `pos`: the paragraph in *block, and where the
// next one starts (text.size() or beyond at the end). The viewer takes them a
// few at a time, so that preparing a long text never holds the GUI thread.
int nextViewerBlock(const QString &text, int pos, QString *block, int blockChars = kChatViewerBlockChars);

} // namespace views
} // namespace kx_app
