#pragma once

// What the web page tests share: the development server with its web pages,
// the web engine's start flags, and waiting for a page's script.

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <memory>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QtTest>

#include <unistd.h>

namespace webtest {

// One page process for the whole test program, no GPU process, the sandbox
// only where it can work (not as root). Set before the application object.
inline void prepareWebEngine()
{
    QByteArray flags = "--renderer-process-limit=1 --disable-gpu --disable-gpu-compositing";
    if (::geteuid() == 0)
        flags += " --no-sandbox";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// Runs the test object, then lets the application's event loop run and end
// as the program's does. The web engine takes itself down when that loop
// ends; a program that never ran it leaves the engine to the application
// object's destructor while the engine's threads may still be at work (a cache
// clearing, say), and the exit then aborts on a corrupted heap or spins.
inline int runTests(QApplication &app, QObject *test, int argc, char **argv)
{
    const int rc = QTest::qExec(test, argc, argv);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    app.exec();
    return rc;
}

// QTEST_MAIN for a test program whose windows reach the web engine without
// the engine's start flags of prepareWebEngine: ends as runTests does.
#define VYM_WEB_TEST_MAIN(TestClass)                                                                              \
    int main(int argc, char *argv[])                                                                               \
    {                                                                                                              \
        QApplication app(argc, argv);                                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                   \
        TestClass test;                                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
        return webtest::runTests(app, &test, argc, argv);                                                          \
    }

// The development server with its HTTP service, driven through its control channel.
class DevServer
{
public:
    ~DevServer() { stop(); }

    // extra: more options, e.g. "--https-cert" and "--https-key" to serve HTTPS too.
    bool start(const QStringList &extra = {})
    {
        const QString bin = qEnvironmentVariable("VYM_BIN_DIR", QCoreApplication::applicationDirPath());
        m_proc.setProgram(bin + "/vym-devserver");
        m_proc.setArguments(QStringList{"--control", "--http", "--lifetime", "300"} + extra);
        m_proc.start();
        if (!m_proc.waitForStarted(20000))
            return false;
        const bool https = extra.contains("--https-cert");
        for (int i = 0; i < 4 && (!httpPort || (https && !httpsPort)); ++i) {
            const QByteArray line = readLine(20000);
            if (line.startsWith("http-port "))
                httpPort = line.mid(10).toInt();
            else if (line.startsWith("https-port "))
                httpsPort = line.mid(11).toInt();
        }
        return httpPort > 0 && (!https || httpsPort > 0);
    }

    void stop()
    {
        if (m_proc.state() == QProcess::NotRunning)
            return;
        m_proc.closeWriteChannel();
        if (!m_proc.waitForFinished(5000))
            m_proc.kill();
        m_proc.waitForFinished(2000);
    }

    QByteArray cmd(const QByteArray &line, int timeoutMs = 30000)
    {
        m_proc.write(line + "\n");
        m_proc.waitForBytesWritten(5000);
        return readLine(timeoutMs);
    }

    int count(const QByteArray &prefix) { return cmd("http count " + prefix).mid(3).toInt(); }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(httpPort); }
    QString prefix() const { return base() + QStringLiteral("/h5"); }

    int httpPort = 0;
    int httpsPort = 0;

private:
    QByteArray readLine(int timeoutMs)
    {
        QByteArray line;
        QElapsedTimer t;
        t.start();
        while (!m_proc.canReadLine() && t.elapsed() < timeoutMs)
            m_proc.waitForReadyRead(100);
        if (m_proc.canReadLine())
            line = m_proc.readLine().trimmed();
        return line;
    }

    QProcess m_proc;
};

// Runs a script in the page and waits for its result.
inline QVariant runJs(QWebEnginePage *page, const QString &script, int timeoutMs = 10000)
{
    // An answer that comes after the wait ran out lands in state the callback
    // shares, not in this function's finished frame.
    struct State {
        QVariant result;
        bool done = false;
        QEventLoop *loop = nullptr;
    };
    auto state = std::make_shared<State>();
    QEventLoop loop;
    state->loop = &loop;
    page->runJavaScript(script, [state](const QVariant &v) {
        state->result = v;
        state->done = true;
        if (state->loop)
            state->loop->quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!state->done)
        loop.exec();
    state->loop = nullptr;
    return state->result;
}

} // namespace webtest
