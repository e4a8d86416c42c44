#pragma once

#include <QObject>
#include <QString>

namespace kx_app::views {

// The bridge object the whiteboard page reaches as "qtWebObj".
class WebWhiteBoardJSContext : public QObject
{
    Q_OBJECT
public:
    explicit WebWhiteBoardJSContext(QObject *parent = nullptr);

    // Page text as it goes to the log: control characters dropped, at most
    // kMaxLogChars characters kept.
    static QString cleanLogText(const QString &text);
    static constexpr int kMaxLogChars = 1024;

signals:
    void sigBoardConnected();
    // The page's token no longer works; the board asks the sign-in model for a new one.
    void sigTokenExpired();

public slots:
    void tokenExpired();
    void boardConnected();
    void clearCache();
    void webLog(QString logInfo);
};

} // namespace kx_app::views
