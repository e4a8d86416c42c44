#pragma once

#include <QThread>
#include <QImage>
#include <QWindow>

#include <atomic>

namespace vym::x11 {
class ScreenGrabber;
}

namespace kx_app {
namespace models {

// Feeds the video engine with pictures of what the local site shares when the
// program captures them itself: every 100 ms the primary screen, or one window
// (the whiteboard), goes to the engine as a 32-bit BGRA picture. The
// whiteboard's picture goes only when it changed: the engine keeps the last one.
//
// On X11 the grab, the conversion and the engine call all run on this thread,
// through an X connection of its own: a 1080p grab takes tens of milliseconds,
// which the GUI thread must not spend. Elsewhere the grab runs on the GUI
// thread (Qt's screen grab is not thread-safe).
class ScreenThread : public QThread
{
    Q_OBJECT
public:
    explicit ScreenThread(QObject *parent = nullptr);
    // Stops the loop and waits for it.
    ~ScreenThread() override;

    void setWhiteBoardAndWinId(bool isWhiteBoard, WId winid);
    // Asks the loop to end after its current pause; does not wait.
    void stop();

    static constexpr int kIntervalMs = 100;

protected:
    void run() override;

private:
    // grabber: the thread's own X connection, or null to grab on the GUI thread.
    void grabAndSend(vym::x11::ScreenGrabber *grabber);
    // Hands an ARGB32 picture (or a null one) to the engine; a whiteboard
    // picture only when it differs from the one handed over last.
    void sendPicture(const QImage &picture, bool whiteBoard);
    static void handOver(const QImage &picture);

    std::atomic<bool> m_bIsStopped{false};
    std::atomic<bool> m_bIsWhiteBoard{false};
    std::atomic<quintptr> m_winId{0};
    // Set only when the object goes away: leave at once, even while a grab
    // waits for a GUI thread that is busy waiting for us.
    std::atomic<bool> m_bAbandon{false};
    // The stop came while no run was under way (before start): the next run
    // undoes it. A stop right after start() ends that run after one picture.
    std::atomic<bool> m_bStoppedBeforeStart{false};
    // The whiteboard picture the engine has; capture thread only. An idle
    // board is not handed over again and again.
    QImage m_lastWhiteBoard;
};

} // namespace models
} // namespace kx_app
