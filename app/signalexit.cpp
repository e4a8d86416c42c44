#include "app/signalexit.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace kx_app {

namespace {

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the GUI thread.
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_count = 0;
CSignalExit *g_instance = nullptr;

const char *signalName(int sig)
{
    switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "signal";
    }
}

// Async-signal-safe: write(2), signal(2), raise(3) and plain stores only.
extern "C" void onSignal(int sig)
{
    const int savedErrno = errno;
    g_count = g_count + 1;
    if (g_count >= 3) {
        // The orderly exit has had two chances; end now, as the signal would.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
    }
    const unsigned char byte = static_cast<unsigned char>(sig);
    if (g_pipe[1] >= 0) {
        // A full pipe already holds a wake-up; losing this byte loses nothing.
        [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    }
    errno = savedErrno;
}

bool makePipe()
{
    if (g_pipe[0] >= 0)
        return true;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    return true;
}

} // namespace

CSignalExit *CSignalExit::install(const ExitFunction &exitFunction)
{
    if (!g_instance) {
        if (!makePipe()) {
            qWarning() << "signal pipe cannot be created, errno:" << errno;
            return nullptr;
        }
        g_count = 0;
        g_instance = new CSignalExit(g_pipe[0]);
        struct sigaction sa = {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        // Interrupted system calls of the GUI thread resume; the event loop
        // picks the byte up at its next pass.
        sa.sa_flags = SA_RESTART;
        for (const int sig : kSignals)
            ::sigaction(sig, &sa, nullptr);
        qInfo() << "orderly exit on SIGTERM, SIGINT and SIGHUP";
    }
    g_instance->setExitFunction(exitFunction);
    return g_instance;
}

void CSignalExit::uninstall()
{
    for (const int sig : kSignals)
        ::signal(sig, SIG_DFL);
    delete g_instance;
    g_instance = nullptr;
    for (int &fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

CSignalExit *CSignalExit::instance()
{
    return g_instance;
}

CSignalExit::CSignalExit(int readFd)
    : m_readFd(readFd)
    , m_pNotifier(new QSocketNotifier(readFd, QSocketNotifier::Read, this))
{
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CSignalExit::onReadable);
}

CSignalExit::~CSignalExit() = default;

void CSignalExit::onReadable()
{
    unsigned char bytes[16];
    int last = 0;
    ssize_t n;
    while ((n = ::read(m_readFd, bytes, sizeof bytes)) > 0)
        last = bytes[n - 1];
    if (!last)
        return;
    if (m_exiting) {
        qWarning() << "received" << signalName(last) << "while exiting; another one ends the program at once";
        return;
    }
    m_exiting = true;
    qInfo() << "received" << signalName(last) << ", exiting in order";
    emit signalReceived(last);
    if (m_exit)
        m_exit(last);
    else
        QCoreApplication::quit();
}

} // namespace kx_app
