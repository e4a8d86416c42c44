#pragma once

// Captures the program's log lines (Qt message handler) with the function that
// wrote them, so tests can check what a wrapper or handler logged. Create it in
// initTestCase: QTest installs its own handler when the run starts.

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QThread>

namespace vymtest {

struct LogLine
{
    QtMsgType type = QtDebugMsg;
    QString function;  // qualified name, without return type and parameters
    QString message;
    Qt::HANDLE thread = nullptr;
};

// "bool kx_app::models::CKXSdkManager::enableMic(bool)" -> "kx_app::models::CKXSdkManager::enableMic"
inline QString qualifiedName(const char *function)
{
    QString f = QString::fromLatin1(function ? function : "");
    const int paren = f.indexOf('(');
    if (paren >= 0)
        f.truncate(paren);
    const int space = f.lastIndexOf(' ');
    if (space >= 0)
        f = f.mid(space + 1);
    return f;
}

class LogCapture
{
public:
    LogCapture() { s_previous = qInstallMessageHandler(&LogCapture::handler); }
    ~LogCapture() { qInstallMessageHandler(s_previous); }

    static QList<LogLine> lines()
    {
        QMutexLocker lock(&mutex());
        return store();
    }
    static void clear()
    {
        QMutexLocker lock(&mutex());
        store().clear();
    }
    // Lines written by functions whose qualified name ends with `function`.
    static QList<LogLine> linesOf(const QString &function)
    {
        QList<LogLine> out;
        for (const LogLine &l : lines())
            if (l.function.endsWith(function))
                out.append(l);
        return out;
    }
    static QStringList messagesOf(const QString &function)
    {
        QStringList out;
        for (const LogLine &l : linesOf(function))
            out.append(l.message);
        return out;
    }
    static int count(QtMsgType type, const QString &needle)
    {
        int n = 0;
        for (const LogLine &l : lines())
            if (l.type == type && l.message.contains(needle))
                ++n;
        return n;
    }
    // True when any captured line holds `needle` anywhere.
    static bool anyContains(const QString &needle)
    {
        for (const LogLine &l : lines())
            if (l.message.contains(needle))
                return true;
        return false;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
    {
        LogLine line;
        line.type = type;
        line.function = qualifiedName(ctx.function);
        line.message = msg;
        line.thread = QThread::currentThreadId();
        {
            QMutexLocker lock(&mutex());
            store().append(line);
        }
        if (type == QtFatalMsg || qEnvironmentVariableIsSet("VYM_TEST_LOG"))
            s_previous(type, ctx, msg);
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QList<LogLine> &store()
    {
        static QList<LogLine> s;
        return s;
    }
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace vymtest
