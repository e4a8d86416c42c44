#pragma once

#include <QString>

class CLayoutToolBarButton;
class CNumberButton;
class QEvent;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;

namespace kx_app {
namespace models {
class CCallController;
}
namespace views {

// Builds the button row of the floating share bars (the sharing overlay's toolbar and
// the whiteboard top bar), which lay out the same kinds of buttons in the same way.
class CShareBarForm
{
public:
    CShareBarForm(QFrame *frame, QHBoxLayout *row) : m_frame(frame), m_row(row) {}

    // A toolbar button; "growing" ones are 56 px high and at least 56 px wide,
    // the others 56 px square.
    CLayoutToolBarButton *tool(const char *name, bool growing);
    // The narrow arrow that opens a device menu.
    QPushButton *arrow(const char *name);
    CNumberButton *manager(const char *name);
    // A fixed 8 px space.
    void gap();
    // The "Show PIP" group: a separator and the button.
    QWidget *showPictureGroup(QFrame **line, QToolButton **button);

    // "image: url(...)" of a share bar picture; empty for no picture.
    static QString image(const char *folder, const char *name);

    // Shows the hidden button row with its dark title strip and starts the auto-hide
    // timer; nothing when the row shows already.
    static void showRow(QFrame *row, QFrame *title, QTimer *timer);
    // One auto-hide tick: the row stays while "keep" (mouse over the bar or a popup
    // open), else it hides, the title strip clears and the timer stops.
    static void autoHideTick(QFrame *row, QFrame *title, QTimer *timer, bool keep);

    // Events of the bar's own area: presses and releases end there (they never reach
    // the canvas or window beneath); entering and leaving record whether the pointer
    // rests on the bar. True when the event was consumed.
    static bool filterBarEvent(QEvent *event, bool *pointerOver);

    // The microphone and camera switches: the click has already flipped the button, so
    // its state is the request; afterwards the button shows what the call reports.
    // call is the bar's own call model.
    static void requestMic(models::CCallController *call, const CLayoutToolBarButton *button);
    static void requestCamera(models::CCallController *call, const CLayoutToolBarButton *button);
    static void showMicState(models::CCallController *call, CLayoutToolBarButton *button);
    static void showCameraState(models::CCallController *call, CLayoutToolBarButton *button);

private:
    QFrame *m_frame;
    QHBoxLayout *m_row;
};

} // namespace views
} // namespace kx_app
