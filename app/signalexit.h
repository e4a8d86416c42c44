#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace kx_app {

// Turns SIGTERM, SIGINT and SIGHUP (a desktop logout, `kill`, Ctrl+C, a closed
// terminal, a service manager) into the program's orderly exit path, the same
// one a closed window takes: the engine is released, the proxy forwarder stopped
// and its file removed, the single-instance channel given up.
//
// The signal handler only writes the signal number into a pipe (all it may do
// safely); a QSocketNotifier on the other end runs the exit on the GUI thread
// from the event loop. While the exit is under way further signals are logged
// and ignored; a third one ends the process at once with the signal's default
// action, for an exit path that hangs.
class CSignalExit : public QObject
{
    Q_OBJECT

public:
    using ExitFunction = std::function<void(int signalNumber)>;

    // Installs the handlers (once per process; later calls only replace the exit
    // function). Without an exit function QCoreApplication::quit is used.
    static CSignalExit *install(const ExitFunction &exitFunction = ExitFunction());
    // Puts the default actions back and closes the pipe.
    static void uninstall();

    static CSignalExit *instance();

    void setExitFunction(const ExitFunction &exitFunction) { m_exit = exitFunction; }

signals:
    // Emitted on the GUI thread before the exit function runs.
    void signalReceived(int signalNumber);

private:
    explicit CSignalExit(int readFd);
    ~CSignalExit() override;
    void onReadable();

    int m_readFd;
    QSocketNotifier *m_pNotifier;
    ExitFunction m_exit;
    bool m_exiting = false;
};

} // namespace kx_app
