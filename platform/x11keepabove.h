#pragma once

#include <QElapsedTimer>
#include <QObject>

class QSocketNotifier;
struct xcb_connection_t;

namespace kx_app {
namespace platform {

// Keeps a top-level X11 window above the windows that appear after it. A
// window manager does that for windows that ask to stay on top; an X server
// without one stacks every newly mapped window on top, so a prompt of one
// process ends up under the windows another process shows meanwhile. Without
// a window manager this watches the root window over a connection of its own
// and raises the window again whenever another one is mapped or restacked
// above it. With a window manager it does nothing.
class CX11KeepAbove : public QObject
{
    Q_OBJECT
public:
    explicit CX11KeepAbove(unsigned long window, QObject *parent = nullptr);
    ~CX11KeepAbove() override;

    // True while it watches (an X server without a window manager).
    bool isWatching() const { return m_connection != nullptr; }
    int raises() const { return m_raises; }

    // True when a window manager announces itself (_NET_SUPPORTING_WM_CHECK on
    // the root window names a window that still exists).
    static bool windowManagerRunning();
    // Stacking positions of two windows among the root's children, each taken
    // at its top-level ancestor: true when `upper` lies above `lower`.
    static bool isAbove(unsigned long upper, unsigned long lower, bool *ok = nullptr);

private:
    void readEvents();
    // Takes the events that came (only those already read from the socket
    // when queuedOnly); true when another window was mapped or restacked.
    bool takeEvents(bool queuedOnly);
    void check();
    void raiseIfCovered();
    bool isTopmost() const;

    unsigned long m_window = 0;
    xcb_connection_t *m_connection = nullptr;
    unsigned int m_root = 0;
    QSocketNotifier *m_notifier = nullptr;
    int m_raises = 0;
    // Bounds the raises: two windows that both insist would raise each other
    // for ever.
    QElapsedTimer m_second;
    int m_raisesThisSecond = 0;
    bool m_recheckPending = false;
    bool m_checkQueued = false;
};

} // namespace platform
} // namespace kx_app
