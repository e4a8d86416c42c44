// Process entry. Start-up runs in a fixed order: user configuration, OpenGL
// back end (before the application object), application object and logging,
// font, crash dumps, diagnostics, launch argument, web engine flags, language,
// then either the hand-over to a running instance or the first-instance road.
// Each step is a block of its own; keep the order when filling one in.

#include "app/breakpadhandler.h"
#include "app/linguist.h"
#include "app/networkproxymanager.h"
#include "app/signalexit.h"
#include "app/singleapplication.h"
#include "app/startup.h"
#include "app/urljoinconfargsparser.h"
#include "app/windowtitles.h"
#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "platform/openglstart.h"
#include "platform/sessionbus.h"
#include "platform/startupwarmup.h"
#include "program/programroot.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFont>
#include <QSslSocket>
#include <QWidget>

#include <cstdio>
#include <memory>

using kx_app::CStartupLog;
using kx_app::helpers::CAppConfigUtils;
using kx_app::helpers::CUserConfigUtils;

int main(int argc, char *argv[])
{
    // Program path and working folder: no log exists yet, so the texts go to
    // standard output and to the cached start-up log.
    const char *program = argc > 0 && argv[0] ? argv[0] : "";
    std::printf("argv[0]: %s\n", program);
    CStartupLog::append(QStringLiteral("argv[0]: "));
    CStartupLog::append(QString::fromLocal8Bit(program));
    CStartupLog::append(QStringLiteral("\n"));
    const QString workingDir = QDir::currentPath();
    std::printf("dir path: %s\n", qPrintable(workingDir));
    CStartupLog::append(QStringLiteral("dir path: "));
    CStartupLog::append(workingDir);
    CStartupLog::append(QStringLiteral("\n"));

    // The TLS library and the font configuration get ready on a thread of
    // their own while the steps below run; the diagnostic lines wait for it.
    vym::platform::StartupWarmUp warmUp(QSslSocket::sslLibraryBuildVersionNumber());

    // User configuration first: everything after it may read user settings.
    CUserConfigUtils::initInstance(program);

    // OpenGL back end; Qt only honours it before the application object exists.
    if (kx_app::supportDesktopOpengl()) {
        qInfo() << "support openGL, set to AA_UseOpenGLES(ANGEL)";
        std::printf("support openGL, set to AA_UseOpenGLES(ANGEL)\n");
        CStartupLog::append(QStringLiteral("openGL supported, set to AA_UseOpenGLES(ANGEL)\n"));
        QCoreApplication::setAttribute(Qt::AA_UseOpenGLES);
    } else {
        qInfo() << "Not support openGL, use default";
        std::printf("Not support openGL, use default\n");
        CStartupLog::append(QStringLiteral("Not support openGL, use default\n"));
    }

    // The embedded web pages draw through a context shared between threads,
    // which Qt can only set up before the application object exists. It is
    // created after the sign-in window's first picture, which needs no OpenGL.
    vym::platform::deferOpenGL();

    // Application object. The single-instance application (shared-memory key
    // "32A285E4-8645-49F2-8744-8AE1B2CC931F") takes its place and sets up the
    // log files in its constructor; until then Qt's default message handler
    // carries the log.
    std::printf("Before create app\n");
    std::fflush(stdout);
    kx_app::CSingleApplication app(argc, argv, QStringLiteral("32A285E4-8645-49F2-8744-8AE1B2CC931F"));
    std::printf("After create app\n");
    std::fflush(stdout);
    QFont font(QStringLiteral("Microsoft YaHei"), 9);
    app.setFont(font);
    // Every window a user sees named by what it is, in task bars and switchers.
    app.installEventFilter(new kx_app::CWindowTitleKeeper(&app));

    qInfo().noquote() << "Cached log:" << CStartupLog::take();

    // Crash dumps go straight into the user folder.
    kx_app::breadpad_wrapper::CBreakpadHandler::getInstance()->setDumpPath(CUserConfigUtils::getUserConfigPath());

    warmUp.wait();
    kx_app::logDiagnostics();

    // Launch argument: the launch-URL parser is created here, and parses
    // argv[1] when there is one (further arguments are ignored).
    kx_app::models::CUrlJoinConfArgsParser *urlParser = kx_app::models::CUrlJoinConfArgsParser::getInstance();
    qInfo() << "construct CUrlJoinConfArgsParser";
    if (argc > 1)
        urlParser->parse(argv[1]);

    kx_app::setWebEngineFlags();

    // Interface language: loaded here, so that the prompts of the hand-over
    // below are translated.
    kx_app::models::CLinguist::getInstance()->loadConfigLanguage();

    // Hand-over to a running instance: when another process holds the
    // single-instance key, send it the launch argument (or "Activate") and end
    // here with 0, without entering the event loop.
    if (app.isRunning()) {
        kx_app::runSecondInstanceHandOver(&app, argc > 1 ? QString::fromUtf8(argv[1]) : QString());
        CUserConfigUtils::releaseInstance();
        return 0;
    }

    // First instance.
    qInfo() << "There is no app running. Go ahead.";
    const vym::platform::SessionBusWarmUp sessionBus;
    // A second instance must never read a status left over from an earlier run.
    CUserConfigUtils::getInstance()->setLoginStatus(0 /* NotLogin */);
    // A forwarder configuration left by a run that was killed holds the proxy
    // password; no forwarder of ours runs yet, so it goes.
    kx_app::models::CNetworkProxyManager::removeStaleConfigFile();
    // A desktop logout, `kill` or Ctrl+C takes the same exit path as closing
    // the program. A signal that comes before the window coordinator exists
    // waits in the handler's pipe until the event loop runs.
    kx_app::CSignalExit *signalExit = kx_app::CSignalExit::install();

    kx_app::logOpenGLAttributes();

    // The composition root makes and connects the windows and models.
    kx_app::program::CProgramRoot root;
    // The sign-in window; its deferred start-up runs from the event loop after
    // this first show.
    root.showSignInWindow();

    // The window coordinator, connected to the messages of later instances and
    // to the exit signals.
    root.connectProcess(&app, signalExit);

    kx_app::logAppConfig(CAppConfigUtils::defaultFilePath());

    qInfo() << "begin app exec:" << &app;
    const int result = app.exec();
    CUserConfigUtils::releaseInstance();
    return result;
}
