#include "platform/startupwarmup.h"

#include <cstdint>

#include <dlfcn.h>

namespace vym::platform {

namespace {

void warmUpFonts()
{
    void *fontconfig = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!fontconfig)
        return;
    // Loads the default configuration and the font caches, the ones Qt's
    // font database asks for with the same call.
    if (auto init = reinterpret_cast<int (*)()>(dlsym(fontconfig, "FcInit")))
        init();
}

void warmUpTls(const StartupWarmUp::TlsFiles &files)
{
    if (files.ssl.empty())
        return;
    void *crypto = dlopen(files.crypto.c_str(), RTLD_NOW | RTLD_LOCAL);
    void *ssl = crypto ? dlopen(files.ssl.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!ssl)
        return;
    // The set-up Qt starts with: the library's initialisation with its
    // default settings, then the random generator's seeding.
    auto initSsl = reinterpret_cast<int (*)(std::uint64_t, const void *)>(dlsym(ssl, "OPENSSL_init_ssl"));
    auto randStatus = reinterpret_cast<int (*)()>(dlsym(crypto, "RAND_status"));
    if (initSsl && initSsl(0, nullptr) == 1 && randStatus)
        randStatus();
}

} // namespace

StartupWarmUp::TlsFiles StartupWarmUp::tlsFiles(long version)
{
    if (version <= 0)
        return {};
    const long major = (version >> 28) & 0xf;
    const long minor = (version >> 20) & 0xff;
    const std::string suffix =
        major >= 3 ? std::to_string(major) : std::to_string(major) + "." + std::to_string(minor);
    return {"libssl.so." + suffix, "libcrypto.so." + suffix};
}

StartupWarmUp::StartupWarmUp(long tlsBuildVersion)
    : m_thread([files = tlsFiles(tlsBuildVersion)] {
          warmUpTls(files);
          warmUpFonts();
      })
{
}

StartupWarmUp::~StartupWarmUp()
{
    wait();
}

void StartupWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace vym::platform
