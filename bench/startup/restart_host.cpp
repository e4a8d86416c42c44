// One start of the single-instance application for bench_restart: constructs
// it under the key in VYM_SINGLE_KEY (with the log set-up), prints FIRST or
// SECOND and ends, or with VYM_HOST_STAY=1 stays in the event loop to be killed.

#include "app/singleapplication.h"
#include "helpers/userconfigutils.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    kx_app::helpers::CUserConfigUtils::initInstance(argv[0]);
    kx_app::CSingleApplication app(argc, argv, qEnvironmentVariable("VYM_SINGLE_KEY"));
    std::printf("%s\n", app.isRunning() ? "SECOND" : "FIRST");
    std::fflush(stdout);
    if (qEnvironmentVariableIntValue("VYM_HOST_STAY") == 1)
        return app.exec();
    return 0;
}
