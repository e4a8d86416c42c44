#pragma once

#include <QObject>

class QWidget;

namespace kx_app::views {
class CChatDlg;
}

namespace kx_app::views {

// Everything the in-call window and toolbar ask of the meeting chat window, in
// one place; what the chat window tells them they hear from its signals, connected
// to chatDialog() by type.
class CChatPageBridge
{
public:
    // Where the in-call side finds the meeting chat window: handed in by the
    // composition root when it makes the window coordinator, before any in-call
    // window exists. The chat window itself is made the first time an in-call
    // window asks for it.
    using ChatWindowSource = CChatDlg *(*)();
    static void setChatWindowSource(ChatWindowSource source);
    static QWidget *chatWindow();
    static CChatDlg *chatDialog();
    static bool chatWindowVisible();

    // Whether the user merged the chat window into the in-call window.
    static bool isMerged();
    static void setInlayoutButtonEnabled(bool enabled);
    static void setOutLayout();
    static void updateQss(double scale);
    static void close();
    static void emitInlayoutSignal(bool in);
    static void updateScaleAndCenter();
    static bool isChatHotShown();
};

} // namespace kx_app::views
