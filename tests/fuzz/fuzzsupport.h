#pragma once

// What the fuzz targets that need Qt's GUI share: a failed check that stops
// the run with its reason, and one application object for the whole run.

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

inline void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// The application of the run, made at the first input (QT_QPA_PLATFORM is
// offscreen under run_fuzz.sh) and kept, as libFuzzer never returns.
template <typename App>
App *application(void (*afterCreation)() = nullptr)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static App *app = new App(argc, argv);
    static bool initialised = [afterCreation] {
        if (afterCreation)
            afterCreation();
        return true;
    }();
    (void)initialised;
    return app;
}

} // namespace fuzzsupport
