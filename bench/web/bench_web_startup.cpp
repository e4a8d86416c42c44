// Program start -> sign-in window painted -> first server page shown.
//
// Each run is a fresh process (the figures include the dynamic loading of Qt
// and the web engine): the parent starts the development server, runs this
// program again with --child, and reports the median and the spread of what
// the children print. The web engine is started only after the sign-in window
// has painted, as the program does.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "views/login/logindlg.h"
#include "program/programroot.h"
#include "views/main/maindlgmanager.h"
#include "views/webengine/webbrowserwrapperform.h"

namespace {

// Milliseconds the process had been running when this was called.
double msSinceProcessStart()
{
    // Both files count from system boot: uptime in seconds, the process start in clock ticks. With
    // an uptime of 1000.50 s and a start at tick 100000, at 100 ticks per second, the result is
    // 500 ms. Returns 0 if either file cannot be opened.
    QFile stat("/proc/self/stat"), up("/proc/uptime");
    if (!stat.open(QIODevice::ReadOnly) || !up.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray s = stat.readAll();
    // The program name stands in parentheses and may itself hold spaces or brackets, so the split
    // starts after the last ')'. The first entry is then field 3, which puts field 22 at index 19.
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    const double uptime = up.readAll().split(' ').value(0).toDouble();
    return (uptime - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// Runs onPaint once, after the first paint event of the watched object. A filter sees the event
// before the widget does, so the zero timer puts the callback off until that paint has been
// handled.
class PaintWatcher : public QObject
{
public:
    std::function<void()> onPaint;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && onPaint) {
            auto f = onPaint;
            // Cleared before the timer fires, so a second paint in between cannot schedule the
            // callback again.
            onPaint = nullptr;
            QTimer::singleShot(0, f);
        }
        return QObject::eventFilter(o, e);
    }
};

// Measures one start: shows the sign-in window, opens a server page once it has painted, and quits
// when the page is shown. Prints one RESULT line for the parent, in which -1 marks a stage that
// was not reached.
int child(int argc, char **argv, const QString &prefix)
{
    const double atMain = msSinceProcessStart();
    // Later times are atMain plus this clock: 120 ms at main and 85.3 ms on the clock give 205.3
    // ms since the process started.
    QElapsedTimer clock;
    clock.start();
    // Chromium refuses to run as root with its sandbox on. The variable has to be set before the
    // web engine starts.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    kx_app::helpers::CUserConfigUtils::initInstance(argv[0]);
    // Qt requires this attribute to be set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    double painted = -1, pageShown = -1;
    PaintWatcher watcher;
    // The program's composition root, so that the deferred start-up runs as in the program.
    kx_app::program::CProgramRoot root;
    QWidget *login = root.signInWindow();
    root.connectProcess(nullptr, nullptr);
    login->installEventFilter(&watcher);
    kx_app::views::CWebBrowserWrapperForm *page = nullptr;
    watcher.onPaint = [&] {
        painted = atMain + clock.nsecsElapsed() / 1e6;
        kx_app::models::CLoginManager *m = kx_app::models::CLoginManager::getInstance();
        // The prefix leads to the development server; it is in place before the page is
        // constructed, so the page can read it at any point.
        m->m_userInfo.customizedH5UrlPrefix = prefix.toStdString();
        m->m_userInfo.token = "0123456789abcdef";
        m->m_userInfo.sarvelVersion = "7.2.0";
        page = new kx_app::views::CWebBrowserWrapperForm(kx_app::views::CWebBrowserWrapperForm::Conferences,
                                                         {m, kx_app::models::CCallController::getInstance()});
        QObject::connect(page, &kx_app::views::CWebBrowserWrapperForm::sigPageShown, [&] {
            pageShown = atMain + clock.nsecsElapsed() / 1e6;
            app.quit();
        });
        page->resize(800, 560);
        page->show();
    };
    login->show();
    // Ends a run whose page never appears. The limit is below the parent's 90 s wait, so the child
    // can still print its line.
    QTimer::singleShot(60000, &app, &QApplication::quit);
    app.exec();
    std::printf("RESULT %.1f %.1f %.1f\n", atMain, painted, pageShown);
    // _Exit does not flush stdio buffers; without this the RESULT line could be lost in the pipe
    // to the parent.
    std::fflush(stdout);
    delete page;
    std::_Exit(0); // the process-wide windows need no orderly teardown here
}

// Sorts its own copy. For an even count it takes the upper of the two middle values, so 1, 2, 3, 4
// gives 3; an empty list gives -1.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Decided before any application object exists, because the child creates a QApplication of
    // its own. Passing an argc of 1 keeps the child's switches away from Qt.
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return child(1, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    int runs = 5;
    // Stops one short of the end, so that --runs always has a value after it. Zero, a negative
    // number or text that is not a number becomes one run.
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--runs")
            runs = std::max(1, QByteArray(argv[i + 1]).toInt());

    QProcess server;
    server.setProgram(QCoreApplication::applicationDirPath() + "/vym-devserver");
    server.setArguments({"--http", "--lifetime", "600"});
    server.start();
    int port = 0;
    // A time-out of 10 s or the end of the server leaves port at 0, which is reported below.
    while (!port && server.waitForReadyRead(10000))
        while (server.canReadLine()) {
            const QByteArray line = server.readLine().trimmed();
            if (line.startsWith("http-port "))
                port = line.mid(10).toInt();
        }
    if (!port) {
        std::fprintf(stderr, "development server did not start\n");
        return 1;
    }
    const QString prefix = QStringLiteral("http://127.0.0.1:%1/h5").arg(port);

    std::vector<double> mains, paints, pages;
    for (int r = 0; r < runs; ++r) {
        QProcess p;
        // Errors of the child go straight to the terminal and stay out of the output parsed below.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {"--child", prefix});
        p.waitForFinished(90000);
        const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
        // The child's libraries may print lines of their own, so only those starting with RESULT
        // are read. The three numbers follow in the order start of main, window painted, page
        // shown.
        for (const QByteArray &l : lines) {
            if (!l.startsWith("RESULT "))
                continue;
            const QList<QByteArray> f = l.mid(7).split(' ');
            mains.push_back(f.value(0).toDouble());
            paints.push_back(f.value(1).toDouble());
            pages.push_back(f.value(2).toDouble());
            std::printf("run %d: main %.1f ms, sign-in window painted %.1f ms, first page shown %.1f ms\n", r + 1,
                        mains.back(), paints.back(), pages.back());
        }
    }
    // The count is that of the children that reported, which can be lower than the runs asked for.
    std::printf("median of %zu runs: main reached %.1f ms, sign-in window painted %.1f ms, first page shown %.1f ms\n",
                paints.size(), median(mains), median(paints), median(pages));
    server.kill();
    server.waitForFinished(3000);
    return paints.empty() ? 1 : 0;
}
