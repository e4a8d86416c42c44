#pragma once

#include <QObject>

class QWidget;

namespace kx_app::views {

// Everything the in-call window and toolbar ask of the meeting chat window, in
// one place. The chat window is its own feature and grows on its own: the
// calls go by name through Qt's meta-object system, so an operation the chat
// window does not offer yet is skipped (and logged once) instead of breaking
// the build, and the merged page works as soon as the chat window offers it.
class CChatPageBridge
{
public:
    // The process-wide chat window.
    static QWidget *chatWindow();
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

    // Connects a chat signal (normalised signature, e.g. "signal_inlayout()") to
    // a slot signature of the receiver; false when the chat window has no such
    // signal yet.
    static bool connectSignal(const char *signal, QObject *receiver, const char *slot);
    static bool disconnectSignal(const char *signal, QObject *receiver, const char *slot);

private:
    static bool invoke(const char *method, bool *result = nullptr);
};

} // namespace kx_app::views
