#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QTimer;

namespace kx_app {
namespace platform {

// Whether a compositing manager blends translucent windows with what lies beneath
// them on the X11 display (it owns the _NET_WM_CM_S<screen> selection), followed for
// as long as the program runs: a compositor that starts or stops is noticed at the
// selection change the toolkit's connection reports, and by a slow check besides for
// servers that report none. Without an X display the answer stays false.
class CX11Compositor : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // The one instance, made on first use on the GUI thread and kept until the
    // application object goes.
    static CX11Compositor *instance();

    bool isRunning() const { return m_running; }
    // Asks the server again now (the selection owner); emits on a change.
    void recheck();

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

signals:
    void sigRunningChanged(bool running);

private:
    CX11Compositor();
    ~CX11Compositor() override;

    struct Link;
    Link *m_link = nullptr;
    bool m_running = false;
    bool m_recheckQueued = false;
    QTimer *m_timer = nullptr;
};

} // namespace platform
} // namespace kx_app
