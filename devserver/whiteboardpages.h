#pragma once
// The whiteboard server's web board as the development server plays it:
// "/acs/index.html" (a canvas board that loads Qt's "qwebchannel.js", reports
// to the program through "qtWebObj" and records every call the program makes,
// in window.recordedCalls) and "/acs/qwebchannel.js".
#include <QString>

#include "webpages.h"

class WhiteBoardPages {
public:
    // True when the path belongs to the whiteboard pages; the answer is then filled.
    static bool serve(const QString &path, const QString &query, WebPages::Answer *answer);
};
