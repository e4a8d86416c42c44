#pragma once

#include <QNetworkProxy>
#include <QObject>
#include <QString>

#include <functional>

class QProcess;

namespace kx_app::helpers {
class CAppConfigUtils;
class CUserConfigUtils;
} // namespace kx_app::helpers

namespace kx_app::models {

// Turns the stored proxy settings into Qt's application-wide proxy. A SOCKS5
// proxy with a user name is served through a local privoxy forwarder, which the
// application then uses as a plain HTTP proxy on 127.0.0.1.
class CNetworkProxyManager : public QObject
{
    Q_OBJECT
public:
    static CNetworkProxyManager *getInstance();

    // Stores default to the process-wide ones; tests hand in their own.
    explicit CNetworkProxyManager(helpers::CAppConfigUtils *appConfig = nullptr,
                                  helpers::CUserConfigUtils *userConfig = nullptr,
                                  QObject *parent = nullptr);
    ~CNetworkProxyManager() override;

    // Where the password comes from when the settings file holds none (the
    // desktop's secret store, registered by the layer that can reach it).
    static void setPasswordLookup(std::function<QString()> lookup);

    // True when the requested proxy is in force.
    bool updateProxy();
    bool setSocks5Proxy(const QString &host, int port, const QString &user, const QString &password);
    bool startPrivoxySocks5Process(int localPort, const QString &host, int port, const QString &user,
                                   const QString &password);
    void killPrivoxyProcess();

    // Removes a forwarder configuration left by a run that ended without its
    // exit path (it holds the proxy password). First instance, at start only.
    // Returns whether a file was removed.
    static bool removeStaleConfigFile();

    bool isForwarderRunning() const;
    int localListenPort() const { return m_iLocalListenPort; }

    // Where the template is read and the forwarder's files are written.
    QString templatePath() const;
    QString configFilePath() const;
    QString logFilePath() const;
    void setPaths(const QString &templatePath, const QString &configDir);

    // The forwarder program (privoxy from the system).
    static QString forwarderProgram();

    // The template with its three markers filled in.
    static QString fillTemplate(QString text, const QString &logFile, int localPort, const QString &host,
                                int port, const QString &user, const QString &password);
    // Host, user and password must not carry line breaks, NUL or white space:
    // they become words of the forwarder's configuration.
    static bool isSafeConfigWord(const QString &value);
    // Whether host, user and password can stand in the forward line as they are:
    // safe words, a host, and no separator where the forwarder would split.
    static bool fitsForwardLine(const QString &host, const QString &user, const QString &password);

private:
    static std::function<QString()> &passwordLookup();
    helpers::CAppConfigUtils *appConfig() const;
    helpers::CUserConfigUtils *userConfig() const;
    void setApplicationProxy(const QNetworkProxy &proxy, const QString &description);

    QProcess *m_pPrivoxyProcess = nullptr;
    int m_iLocalListenPort = 0;

    helpers::CAppConfigUtils *m_pAppConfig = nullptr;
    helpers::CUserConfigUtils *m_pUserConfig = nullptr;
    QString m_qstrTemplatePath;
    QString m_qstrConfigDir;
};

} // namespace kx_app::models
