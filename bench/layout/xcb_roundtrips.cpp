// The benchmark program exports these libxcb entry points, so Qt's X11
// platform plugin (and libxcb's own reply functions, which call through the
// library's procedure linkage table) land here first; each forwards to the
// real libxcb found with RTLD_NEXT.
#include "xcb_roundtrips.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {
std::atomic<long> g_roundTrips{0};
std::atomic<long> g_flushes{0};

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// With VYM_BENCH_XTRACE set, each round trip is filed under the chain of
// functions that asked for it, so the report can say where they come from.
const bool g_trace = std::getenv("VYM_BENCH_XTRACE") != nullptr;
std::mutex g_traceMutex;
std::map<std::string, long> g_callers;

std::string nameOf(void *address)
{
    Dl_info info;
    if (!dladdr(address, &info) || !info.dli_sname)
        return "?";
    int status = 0;
    char *demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : info.dli_sname;
    std::free(demangled);
    const size_t paren = name.find('(');
    return paren == std::string::npos ? name : name.substr(0, paren);
}

void file(const char *what)
{
    if (!g_trace)
        return;
    void *frames[12];
    const int n = backtrace(frames, 12);
    std::string chain = what;
    for (int i = 2; i < n; ++i) {
        const std::string name = nameOf(frames[i]);
        if (name.rfind("xcb_", 0) == 0)
            continue;
        chain += " <- " + name;
        if (name.find("kx_app") != std::string::npos || name.find("QApplication") != std::string::npos)
            break;
    }
    std::lock_guard<std::mutex> lock(g_traceMutex);
    ++g_callers[chain];
}
} // namespace

namespace vymbench {
XcbTraffic xcbTraffic() { return {g_roundTrips.load(), g_flushes.load()}; }

void printRoundTripCallers()
{
    std::lock_guard<std::mutex> lock(g_traceMutex);
    std::vector<std::pair<long, std::string>> sorted;
    for (const auto &c : g_callers)
        sorted.emplace_back(c.second, c.first);
    std::sort(sorted.rbegin(), sorted.rend());
    for (size_t i = 0; i < sorted.size() && i < 15; ++i)
        std::printf("%8ld  %s\n", sorted[i].first, sorted[i].second.c_str());
    g_callers.clear();
}

void forgetRoundTripCallers()
{
    std::lock_guard<std::mutex> lock(g_traceMutex);
    g_callers.clear();
}
} // namespace vymbench

extern "C" {

void *xcb_wait_for_reply(xcb_connection_t *c, unsigned int request, xcb_generic_error_t **e)
{
    using Fn = void *(*)(xcb_connection_t *, unsigned int, xcb_generic_error_t **);
    static const Fn fn = real<Fn>("xcb_wait_for_reply");
    ++g_roundTrips;
    file("wait_for_reply");
    return fn(c, request, e);
}

void *xcb_wait_for_reply64(xcb_connection_t *c, uint64_t request, xcb_generic_error_t **e)
{
    using Fn = void *(*)(xcb_connection_t *, uint64_t, xcb_generic_error_t **);
    static const Fn fn = real<Fn>("xcb_wait_for_reply64");
    ++g_roundTrips;
    file("wait_for_reply64");
    return fn(c, request, e);
}

xcb_generic_error_t *xcb_request_check(xcb_connection_t *c, xcb_void_cookie_t cookie)
{
    using Fn = xcb_generic_error_t *(*)(xcb_connection_t *, xcb_void_cookie_t);
    static const Fn fn = real<Fn>("xcb_request_check");
    ++g_roundTrips;
    file("request_check");
    return fn(c, cookie);
}

int xcb_flush(xcb_connection_t *c)
{
    using Fn = int (*)(xcb_connection_t *);
    static const Fn fn = real<Fn>("xcb_flush");
    ++g_flushes;
    return fn(c);
}
}
