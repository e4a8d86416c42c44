/*
 * Turns calls from the whiteboard page into Qt signals and log lines, so the widget never handles
 * the page's raw text.
 */
#include "views/webengine/webwhiteboardjscontext.h"

#include <QDebug>


namespace kx_app::views {

WebWhiteBoardJSContext::WebWhiteBoardJSContext(QObject *parent) : QObject(parent) {}

// The limit counts kept characters, not those read: 1030 characters with 10 line feeds among them
// come out as 1020, uncut.
QString WebWhiteBoardJSContext::cleanLogText(const QString &text)
{
    QString out;
    out.reserve(qMin(text.size(), kMaxLogChars));
    for (const QChar c : text) {
        if (out.size() >= kMaxLogChars)
            break;
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            continue;
        out.append(c);
    }
    return out;
}

void WebWhiteBoardJSContext::tokenExpired()
{
    qInfo() << "WebWhiteBoardJSContext::tokenExpired";
    emit sigTokenExpired();
}

void WebWhiteBoardJSContext::boardConnected()
{
    qInfo() << "WebWhiteBoardJSContext::boardConnected";
    emit sigBoardConnected();
}

void WebWhiteBoardJSContext::clearCache()
{
    qInfo() << "WebWhiteBoardJSContext::clearCache";
}

void WebWhiteBoardJSContext::webLog(QString logInfo)
{
    qInfo().noquote() << "WebWhiteBoardJSContext::webLog" << cleanLogText(logInfo);
}

} // namespace kx_app::views
