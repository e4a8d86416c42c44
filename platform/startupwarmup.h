#pragma once

#include <string>
#include <thread>

// Two libraries the first window waits for on the GUI thread take a few
// milliseconds each to get ready: the TLS library, which the start-up's
// diagnostic lines load through Qt's network module, and the font
// configuration, which the sign-in window's first text reads. Begun on a
// thread of its own before the application object, their loading and setting
// up are done while the application object connects to the display; Qt then
// finds both ready. Nothing here logs: a library that cannot be had is left to
// Qt, which reports it as before.
namespace vym::platform {

class StartupWarmUp
{
public:
    // tlsBuildVersion: the OpenSSL version number Qt's network module was
    // built against (QSslSocket::sslLibraryBuildVersionNumber), which names
    // the library files Qt looks for first; 0 leaves TLS alone.
    explicit StartupWarmUp(long tlsBuildVersion);
    // Waits for the thread.
    ~StartupWarmUp();
    void wait();

    StartupWarmUp(const StartupWarmUp &) = delete;
    StartupWarmUp &operator=(const StartupWarmUp &) = delete;

    // The file names of the TLS libraries of an OpenSSL version number:
    // "libssl.so.3" and "libcrypto.so.3" from 3.0 on, "libssl.so.1.1" and
    // "libcrypto.so.1.1" before; empty names for 0.
    struct TlsFiles
    {
        std::string ssl;
        std::string crypto;
    };
    static TlsFiles tlsFiles(long version);

private:
    std::thread m_thread;
};

} // namespace vym::platform
