#pragma once

#include <QCoreApplication>
#include <QPoint>
#include <QString>

// Decisions both layout managers (engine-drawn and client-drawn) share: which
// mode an engine indication leads to, when page controls exist, when pointer
// movement counts, and the prompt texts of warnings and device changes. Plain
// functions and small value classes, so they are tested without windows.
namespace kx_app::views::layoutlogic {

// What the mode choice looks at besides the engine's modes.
struct ModeInputs {
    int currentMode = 0;
    int contentStreamStatus = 0; // 0 none, 1 receiving content, 2 whiteboard, 3 sending content, 4 sending whiteboard
    bool balance = false;        // BalanceMode4PeoplePlusContent
    bool separateWindow = false; // openNewWinInContentStream
    bool whiteboardAllowed = false; // a whiteboard token or the whiteboard capability bit
    bool sharingOverlay = false;
    bool sendingWhiteboard = false;
};

struct ModeChoice {
    int mode = 0;
    bool putWhiteboardInLayout = false; // the received whiteboard enters the layout, the toolbar shows
    bool balanceDemotedNewSpeaker = false;
};

ModeChoice chooseLayoutMode(int kxLayoutMode, int kxLayoutSettingMode, const ModeInputs &in);

// Only 0, 1 and 2 are people modes a content or audio-only mode returns to.
inline bool isPresetMode(int mode) { return mode >= 0 && mode <= 2; }
// Modes whose page controls sit in the layout (the others page in the floating strip).
inline bool isLayoutPagedMode(int mode) { return mode == 0 || mode == 1 || mode == 3 || mode == 5; }
// Page controls of the layout exist only in those modes with more than one page,
// never in point-to-point or hot-line calls (call type 1 or 2).
bool layoutPageControlsShown(int mode, int pagesNumber, int callType);
// Modes the user may switch to locally; 0, 1 and 2 are asked of the engine.
inline bool isLocalChoiceMode(int mode) { return (mode >= 3 && mode <= 6) || mode == 10; }

// Pointer movement that shows the toolbar: events closer than 301 ms apart are
// one movement, which counts once it leaves the anchor by more than 10 px; a
// pause moves the anchor.
class PointerMotionGate
{
public:
    bool feed(const QPoint &globalPos, qint64 msecs);
    void reset() { m_hasPrevious = false; m_moved = false; }

private:
    bool m_hasPrevious = false;
    bool m_moved = false;
    qint64 m_previous = 0;
    QPoint m_anchor;
};

constexpr int kToolbarHideMsec = 10000;

class Texts
{
    Q_DECLARE_TR_FUNCTIONS(kx_app::views::layoutlogic::Texts)
public:
    // Prompt for an engine warning code 0, 1, 2, 3 or 5; empty for the others.
    static QString warning(int code);
    // Prompt after the current device of a kind changed; empty for unknown kinds.
    static QString deviceChanged(int type, qint64 id, const QString &name, const QString &description);
};

} // namespace kx_app::views::layoutlogic
