// A stand-in for the program's start-up in single-instance tests: constructs the
// single-instance application under the key given in VYM_SINGLE_KEY and either
// serves as the first instance (printing each received message) or performs the
// second-instance hand-over with its first argument (printing the prompt instead
// of showing a box).

#include "app/signalexit.h"
#include "app/singleapplication.h"
#include "app/urljoinconfargsparser.h"
#include "helpers/userconfigutils.h"

#include <cstdio>

using namespace kx_app;

static void out(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int main(int argc, char *argv[])
{
    helpers::CUserConfigUtils::initInstance(argv[0]);
    CSingleApplication app(argc, argv, qEnvironmentVariable("VYM_SINGLE_KEY"));

    models::CUrlJoinConfArgsParser::Deployment d;
    d.urlProtocol = "vymora";
    d.urlProtocol2 = "vymora2";
    d.deploymentType = 2;
    d.cloudHost = "cloud.vymora.com";
    auto *parser = models::CUrlJoinConfArgsParser::getInstance();
    parser->setDeployment(d);
    if (argc > 1)
        parser->parse(argv[1]);

    if (app.isRunning()) {
        const bool sent = runSecondInstanceHandOver(&app, argc > 1 ? QString::fromUtf8(argv[1]) : QString(),
                                                    [](const QString &text) { out("PROMPT:" + text); });
        out(QString("SENT:%1").arg(sent ? 1 : 0));
        return 0;
    }
    int remaining = qEnvironmentVariableIntValue("VYM_HOST_EXIT_AFTER");
    QObject::connect(&app, &CSingleApplication::messageAvailable, &app, [&](const QString &message) {
        out("MESSAGE:" + message);
        if (remaining > 0 && --remaining == 0)
            app.quit();
    });
    // SIGTERM and its kin end the host through the event loop, as in the program.
    CSignalExit::install([&](int sig) {
        out(QString("SIGNAL:%1").arg(sig));
        app.quit();
    });
    out("FIRST:" + app.channelName());
    return app.exec();
}
