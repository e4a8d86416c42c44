#pragma once
// The whiteboard server's web board as the development server plays it:
// "/acs/index.html" (a canvas board that loads Qt's "qwebchannel.js", reports
// to the program through "qtWebObj" and records every call the program makes,
// in window.recordedCalls) and "/acs/qwebchannel.js".
#include <QByteArray>
#include <QString>

#include "webpages.h"

class WhiteBoardPages {
public:
    // Length of the body a request head announces (0 without Content-Length).
    static int contentLength(const QByteArray &head);
    // "/acs/upload": a POST with the cookie "jwt" and a multipart body holding a
    // non-empty part named "file" gets 200 and {"result":"ok"}; no token 401,
    // anything else 400. The number of stored pictures is kept in uploads().
    static bool upload(const QString &path, const QByteArray &head, const QByteArray &body,
                       WebPages::Answer *answer);
    static int uploads();

    // True when the path belongs to the whiteboard pages; the answer is then filled.
    static bool serve(const QString &path, const QString &query, WebPages::Answer *answer);
};
