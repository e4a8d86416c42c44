// vym-devserver: the development server of the messaging library and the
// program. It listens on 127.0.0.1 only and stops by itself after a bounded
// time, so a test that dies never leaves it behind.
#include "control.h"
#include "httpservice.h"
#include "netresponder.h"
#include "wsservice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

// Brings the services up in a fixed order, websocket, HTTP, then the network responder, and writes
// a port line only after the matching start() has succeeded. A failed start returns 1 before the
// event loop runs, when port lines of earlier services may already be out. The services are
// locals, so they live as long as app.exec() runs and are destroyed before app, which is declared
// first.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vym-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Development messaging server (127.0.0.1 only)"));
    parser.addHelpOption();
    QCommandLineOption demo(QStringLiteral("demo"),
                            QStringLiteral("Demo world on the fixed port (ws 17801) with an echo bot; runs for 12 hours."));
    QCommandLineOption wsPort(QStringLiteral("ws-port"), QStringLiteral("Websocket port (0: any free port)."),
                              QStringLiteral("port"));
    QCommandLineOption lifetime(QStringLiteral("lifetime"), QStringLiteral("Stop after this many seconds."),
                                QStringLiteral("seconds"));
    QCommandLineOption control(QStringLiteral("control"),
                               QStringLiteral("Read control commands from standard input; stop at its end."));
    QCommandLineOption cert(QStringLiteral("tls-cert"), QStringLiteral("PEM certificate: serve wss."),
                            QStringLiteral("file"));
    QCommandLineOption key(QStringLiteral("tls-key"), QStringLiteral("PEM private key of the certificate."),
                           QStringLiteral("file"));
    QCommandLineOption record(QStringLiteral("record"), QStringLiteral("Append every received frame to this file."),
                              QStringLiteral("file"));
    parser.addOptions({demo, wsPort, lifetime, control, cert, key, record});
    QCommandLineOption http(QStringLiteral("http"), QStringLiteral("Serve plain HTTP too (any free port unless --http-port)."));
    QCommandLineOption httpPort(QStringLiteral("http-port"), QStringLiteral("HTTP port."), QStringLiteral("port"));
    QCommandLineOption httpsPort(QStringLiteral("https-port"), QStringLiteral("HTTPS port (with --https-cert)."),
                                 QStringLiteral("port"));
    QCommandLineOption httpsCert(QStringLiteral("https-cert"), QStringLiteral("PEM certificate: serve HTTPS."),
                                 QStringLiteral("file"));
    QCommandLineOption httpsKey(QStringLiteral("https-key"), QStringLiteral("PEM private key of the HTTPS certificate."),
                                QStringLiteral("file"));
    QCommandLineOption tokens(QStringLiteral("token-file"),
                              QStringLiteral("Token sign-in data, lines \"token username password\"."),
                              QStringLiteral("file"));
    parser.addOptions({http, httpPort, httpsPort, httpsCert, httpsKey, tokens});
    QCommandLineOption update(QStringLiteral("update"),
                              QStringLiteral("Update service setting, e.g. \"version 1.7.0.72\" (repeatable)."),
                              QStringLiteral("setting"));
    parser.addOption(update);
    QCommandLineOption net(QStringLiteral("net"), QStringLiteral("Network test responder (UDP and TCP echo) on any free port."));
    QCommandLineOption netPort(QStringLiteral("net-port"), QStringLiteral("Network test responder port."),
                               QStringLiteral("port"));
    parser.addOptions({net, netPort});
    QCommandLineOption dataDir(QStringLiteral("data-dir"),
                               QStringLiteral("Folder for uploads (feedback); default: a temporary one."),
                               QStringLiteral("folder"));
    parser.addOption(dataDir);
    // Every option has to be added before this call: process() exits the program itself on an
    // option it does not know, and also for --help.
    parser.process(app);

    const bool isDemo = parser.isSet(demo);
    WsService::Options ws;
    ws.demo = isDemo;
    // An explicit --ws-port wins over the demo default: --demo alone gives 17801, --demo --ws-port
    // 0 gives any free port, and neither option gives 0. toUInt() yields 0 for text that is not a
    // number, so that ends as any free port too.
    ws.port = quint16(parser.isSet(wsPort) ? parser.value(wsPort).toUInt() : (isDemo ? 17801 : 0));
    ws.certFile = parser.value(cert);
    ws.keyFile = parser.value(key);
    ws.recordFile = parser.value(record);

    WsService service(ws);
    QString error;
    if (!service.start(&error)) {
        fprintf(stderr, "vym-devserver: cannot listen: %s\n", qPrintable(error));
        return 1;
    }
    // Written after start() because with port 0 the real number is known only once the socket is
    // bound.
    ControlChannel::writeLine("ws-port " + QByteArray::number(service.port()));

    HttpService::Options ho;
    ho.demo = isDemo;
    // Giving --http-port is enough to turn plain HTTP on; --https-port has no such effect.
    ho.http = isDemo || parser.isSet(http) || parser.isSet(httpPort);
    ho.httpPort = quint16(parser.isSet(httpPort) ? parser.value(httpPort).toUInt() : (isDemo ? 17802 : 0));
    // There is no fixed demo port here: without the option the value is an empty string, which
    // toUInt() turns into 0.
    ho.httpsPort = quint16(parser.value(httpsPort).toUInt());
    ho.certFile = parser.value(httpsCert);
    ho.keyFile = parser.value(httpsKey);
    ho.tokenFile = parser.value(tokens);
    ho.dataDir = parser.value(dataDir);
    HttpService httpService(ho);
    if (!httpService.start(&error)) {
        fprintf(stderr, "vym-devserver: cannot serve http: %s\n", qPrintable(error));
        return 1;
    }
    for (const QString &setting : parser.values(update))
        httpService.command("update " + setting.toUtf8(), [](const QByteArray &) {});
    // No line is written while the port is 0, so a reader should wait for http-port only when it
    // asked for plain HTTP.
    if (httpService.httpPort())
        ControlChannel::writeLine("http-port " + QByteArray::number(httpService.httpPort()));
    if (httpService.hasHttps())
        ControlChannel::writeLine("https-port " + QByteArray::number(httpService.httpsPort()));

    // Constructed in every run, but it opens no socket until start() is called.
    NetResponder responder;
    if (parser.isSet(net) || parser.isSet(netPort)) {
        // With --net alone the port text is empty and becomes 0, any free port.
        if (!responder.start(quint16(parser.value(netPort).toUInt()), &error)) {
            fprintf(stderr, "vym-devserver: cannot serve the network test: %s\n", qPrintable(error));
            return 1;
        }
        ControlChannel::writeLine("net-port " + QByteArray::number(responder.port()));
    }

    // The default is 43200 seconds for the demo and 120 otherwise. A lifetime of 0, a negative one
    // or text that is not a number is raised to one second by qMax below. The milliseconds are
    // computed as an int, so the value has to stay at or below 2147483 seconds, about 24 days.
    const int seconds = parser.isSet(lifetime) ? parser.value(lifetime).toInt() : (isDemo ? 12 * 3600 : 120);
    QTimer::singleShot(qMax(1, seconds) * 1000, &app, [] {
        fprintf(stderr, "vym-devserver: lifetime reached, stopping\n");
        // Reaching the lifetime counts as a normal end: exec() returns 0 and main leaves through
        // its usual cleanup.
        QCoreApplication::exit(0);
    });

    ControlChannel *channel = nullptr;
    if (parser.isSet(control)) {
        channel = new ControlChannel(&app);
        // The handler keeps references to locals of main, which holds because it is called while
        // the event loop runs.
        channel->setHandler([&service, &httpService, &app](const QByteArray &line, ControlChannel::Reply reply) {
            if (line == "quit") {
                reply("ok");
                // The zero timer puts the quit off to a later turn of the event loop, so the
                // handler and its caller finish with this line first.
                QTimer::singleShot(0, &app, &QCoreApplication::quit);
                return;
            }
            // The HTTP service takes the commands that start with its name;
            // every other command goes to the messaging service.
            if (line.startsWith("http ")) {
                // Drops the five characters of "http ", so "http update size 10" arrives as
                // "update size 10". A bare "http" without the space does not match and goes to the
                // messaging service.
                httpService.command(line.mid(5), reply);
                return;
            }
            service.command(line, reply);
        });
        // With --control the end of the input also ends the server, so it need not wait for its
        // lifetime once the controlling process is gone.
        QObject::connect(channel, &ControlChannel::inputClosed, &app, &QCoreApplication::quit);
    }
    return app.exec();
}
