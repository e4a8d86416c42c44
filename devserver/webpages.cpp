/*
 * Answers HTTP requests for the built-in web pages from files compiled into the program's
 * resources. A request path is matched against two fixed patterns, reduced to one file name,
 * loaded, and given a content type and a cache header. Two settings that can change at run time
 * are written into the authorisation page as it goes out, so a change shows the next time that
 * page is fetched.
 */
#include "webpages.h"

#include <QFile>
#include <QRegularExpression>
#include <QWebChannel>

QByteArray WebPages::resource(const QString &name)
{
    // A file that cannot be opened and an empty file both give an empty array, which serve() turns
    // into a 404.
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WebPages::set(const QByteArray &key, const QByteArray &value)
{
    if (key == "wechat-delay") {
        bool ok = false;
        const int ms = value.toInt(&ok);
        if (!ok)
            return false;
        m_wechatDelayMs = ms;
        return true;
    }
    if (key == "wechat-code") {
        // serve() pastes the code into wechat.html as it is, so the pattern admits only characters
        // that need no escaping there. A refused value leaves the old one in place.
        static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
        if (!safe.match(QString::fromLatin1(value)).hasMatch())
            return false;
        m_wechatCode = value;
        return true;
    }
    return false;
}

bool WebPages::serve(const QString &path, const QString &query, Answer *a) const
{
    Q_UNUSED(query);
    // Qt's own web-channel client, from the QtWebChannel library's resources.
    // Referencing the class keeps the library (and its resources) loaded.
    const QMetaObject *volatile channelClass = &QWebChannel::staticMetaObject;
    (void)channelClass;
    static const QRegularExpression app(QStringLiteral("^(/[A-Za-z0-9._~-]+)*/(webapp|mobile)/"
                                                       "(index\\.html|app\\.js|app\\.css|demo-world\\.js|qwebchannel\\.js)?$"));
    static const QRegularExpression auth(QStringLiteral("^/oauth/wechat/(authorize|wechat\\.js|app\\.css|qwebchannel\\.js)$"));
    QString file;
    const QRegularExpressionMatch m = app.match(path);
    if (m.hasMatch()) {
        // Group 3 is the file name: "/x/webapp/app.js" gives "app.js", while "/x/webapp/" gives an
        // empty string and so index.html.
        file = m.captured(3);
        if (file.isEmpty())
            file = QStringLiteral("index.html");
    } else {
        const QRegularExpressionMatch w = auth.match(path);
        if (!w.hasMatch())
            return false;
        file = w.captured(1) == QLatin1String("authorize") ? QStringLiteral("wechat.html") : w.captured(1);
    }

    if (file == QLatin1String("qwebchannel.js")) {
        a->type = "application/javascript";
        a->body = resource(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    } else if (file == QLatin1String("demo-world.js")) {
        // The demo world is kept in one file, shared with the simulated
        // engine; the pages read it as a script.
        a->type = "application/javascript";
        // Without the data the body has to stay empty to become a 404 below; wrapping nothing
        // would send a broken script with status 200.
        const QByteArray world = resource(QStringLiteral(":/devserver/pages/demo-world.json"));
        if (!world.isEmpty())
            a->body = "window.DEMO_WORLD = " + world.trimmed() + ";\n";
    } else {
        a->body = resource(QStringLiteral(":/devserver/pages/") + file);
        if (file.endsWith(QLatin1String(".html")))
            a->type = "text/html; charset=utf-8";
        else if (file.endsWith(QLatin1String(".css")))
            a->type = "text/css";
        else
            a->type = "application/javascript";
    }
    // The path is one of ours even when its file is missing, so the result is still true.
    if (a->body.isEmpty()) {
        a->status = 404;
        a->type = "text/plain";
        a->body = "not found";
        return true;
    }
    if (file == QLatin1String("wechat.html")) {
        a->body.replace("__WECHAT_DELAY_MS__", QByteArray::number(m_wechatDelayMs));
        a->body.replace("__WECHAT_CODE__", m_wechatCode);
        a->extraHeaders = "Cache-Control: no-store\r\n";
    } else if (file == QLatin1String("index.html")) {
        a->extraHeaders = "Cache-Control: no-cache\r\n";
    } else {
        // Scripts and styles may be kept: the program's disk cache has
        // something to hold (and to drop when the server version changes).
        a->extraHeaders = "Cache-Control: max-age=3600\r\n";
    }
    return true;
}
