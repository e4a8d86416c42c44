#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace kx_app::views {

// The object a server page reaches as "qtWebObj" over the web channel: its
// slots are what the page calls, its signals what the program follows. It acts
// only while the page it serves comes from the server the wrapper loaded
// (setPageCheck); a call from any other page is logged and dropped.
class CWebJsContext : public QObject
{
    Q_OBJECT
public:
    explicit CWebJsContext(QObject *parent = nullptr);

    // Decides, at each call, whether the calling page may act. Without a
    // check every call is dropped.
    void setPageCheck(std::function<bool()> check) { m_pageCheck = std::move(check); }

    // The text a page's log line is written with: control characters become
    // blanks, at most this many characters are kept.
    static constexpr int kMaxWebLogLength = 1000;
    static QString cleanLogText(const QString &text);

signals:
    void sigPageCreated();
    void sigJoinConf(QString confNumber, QString confPassword);
    void sigP2pCall(QString qstrPeerInfo);
    void sigOneKeyJoin(QString joinInfo);
    // The page's token no longer works; the wrapper asks the sign-in model for a new one.
    void sigTokenExpired();

public slots:
    void joinConf(QString confNumber, QString confPassword);
    void tokenExpired();
    void go2Reservation(QString qstrUrl);
    void sendEmail(QString qstrEmail);
    void pageCreated();
    void p2pCall(QString qstrPeerInfo);
    void clearCache();
    void webLog(QString logInfo);
    void oneKeyJoin(QString joinInfo);

private:
    bool accepts(const char *call) const;

    std::function<bool()> m_pageCheck;
};

} // namespace kx_app::views
