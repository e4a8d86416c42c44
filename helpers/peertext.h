#pragma once

#include <QString>

namespace kx_app {
namespace helpers {

// Texts that come from other participants or a server (names, chat messages)
// as they may be shown. Peers choose every character of them.

// Bidirectional embedding, override and isolate controls (U+202A-U+202E,
// U+2066-U+2069) each become U+FFFD: left in, one of them makes
// "safe \u202Egnp.exe" read "safe exe.png". Marks (LRM, RLM, ALM) cannot
// reorder letters and stay.
QString neutraliseBidiControls(const QString &text);

// At most `chars` UTF-16 units of the text, never ending inside a character
// (a surrogate pair or a letter with its marks); *cut says whether anything
// was left out. Costs a few characters' work whatever the text's length.
QString cutText(const QString &text, int chars, bool *cut = nullptr);

// A peer's name for a label or a painted line: controls neutralised and cut
// to kPeerNameShownChars with "..." after a cut (a name is laid out on one
// line, and a long one costs the time of its whole length).
constexpr int kPeerNameShownChars = 128;
QString peerName(const QString &name);

} // namespace helpers
} // namespace kx_app
