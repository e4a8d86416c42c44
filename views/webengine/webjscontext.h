#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>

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

    // Calls that start an outside program (the browser, the mail program:
    // go2Reservation, sendEmail) are honoured at most once a second in the
    // whole program, and, once a source of user input is set, only for the
    // first such call within kUserActionWindowMs after the user pressed a
    // button or key in the page. Dropped calls are logged once per run of them.
    // The source gives the time of the last input on CWebUserInput's clock,
    // -1 for none.
    void setUserInputSource(std::function<qint64()> lastInputMs) { m_lastInputMs = std::move(lastInputMs); }
    static constexpr int kOpenerIntervalMs = 1000;
    static constexpr int kUserActionWindowMs = 10000;
    int droppedOpenerCalls() const { return m_droppedTotal; }

    // The text a page's log line is written with: control characters become
    // blanks, at most this many characters are kept.
    static constexpr int kMaxWebLogLength = 1000;
    static QString cleanLogText(const QString &text);

    // Longest text a request (join, call, address) may carry: the page's
    // requests are a number, a short JSON object or an address. A longer one
    // is refused before it is parsed, copied into a signal or kept.
    static constexpr int kMaxRequestChars = 16 * 1024;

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
    // accepts(), and every text within kMaxRequestChars.
    bool acceptsTexts(const char *call, std::initializer_list<const QString *> texts) const;
    bool allowsOpener(const char *call);
    void dropOpener(const char *call, const char *why);

    std::function<bool()> m_pageCheck;
    std::function<qint64()> m_lastInputMs;
    qint64 m_usedInputMs = -1; // the user action the last opener went with
    int m_droppedInRun = 0;
    int m_droppedTotal = 0;
};

} // namespace kx_app::views
