#pragma once
// The conferencing server's web application as the development server plays
// it: one small page application (meeting list, contacts, attendees,
// invitation, grouping, voting) under any ".../webapp/" or ".../mobile/"
// path, and the WeChat authorisation page under "/oauth/wechat/authorize".
// The pages load Qt's own "qwebchannel.js", talk to the program through its
// "qtWebObj" bridge and show the simulated engine's demo world.
#include <QByteArray>
#include <QString>

class WebPages {
public:
    struct Answer {
        int status = 200;
        QByteArray type;
        QByteArray body;
        QByteArray extraHeaders;  // complete header lines, each ending in "\r\n"
    };

    // True when the path belongs to the web pages; the answer is then filled.
    bool serve(const QString &path, const QString &query, Answer *answer) const;

    // Control: "wechat-delay <ms>" (time before the authorisation page reports
    // success, default 3000; negative: never), "wechat-code <code>"
    // (default demo-wechat-code). Returns false for an unknown setting.
    bool set(const QByteArray &key, const QByteArray &value);

private:
    static QByteArray resource(const QString &name);

    int m_wechatDelayMs = 3000;
    QByteArray m_wechatCode = "demo-wechat-code";
};
