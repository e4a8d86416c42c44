#include "app/networkproxymanager.h"

#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>

#include <unistd.h>
#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#endif

using kx_app::helpers::CAppConfigUtils;
using kx_app::helpers::CUserConfigUtils;

namespace kx_app::models {

namespace {

constexpr int kStartTimeoutMs = 30000;
constexpr int kSurviveCheckMs = 1000;
constexpr int kStopTimeoutMs = 30000;

template <typename E>
QByteArray enumName(E value)
{
    return QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value));
}

QString proxyTypeName(QNetworkProxy::ProxyType type)
{
    switch (type) {
    case QNetworkProxy::DefaultProxy:
        return QStringLiteral("DefaultProxy");
    case QNetworkProxy::Socks5Proxy:
        return QStringLiteral("Socks5Proxy");
    case QNetworkProxy::NoProxy:
        return QStringLiteral("NoProxy");
    case QNetworkProxy::HttpProxy:
        return QStringLiteral("HttpProxy");
    default:
        return QString::number(type);
    }
}

// Whether a port of the loopback interface can be listened on right now.
bool isLoopbackPortFree(int port)
{
    QTcpServer probe;
    const bool free = probe.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
    probe.close();
    return free;
}

bool acceptsConnections(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    const bool ok = socket.waitForConnected(kSurviveCheckMs);
    socket.abort();
    return ok;
}

// The forwarder process. On Linux the kernel ends it when the program ends, also
// when the program ends without running its destructors (an immediate exit or
// a crash), so no forwarder keeps serving the user's proxy on its own. The
// kernel watches the thread that started the forwarder: that is the GUI thread,
// which lives as long as the program.
class ForwarderProcess : public QProcess
{
public:
    explicit ForwarderProcess(QObject *parent)
        : QProcess(parent)
    {
    }

protected:
    // Runs in the child between fork and exec: plain system calls only.
    void setupChildProcess() override
    {
#if defined(Q_OS_LINUX)
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The program may have ended before the request above was made.
        if (::getppid() != m_parent)
            ::_exit(127);
#endif
    }

private:
    const pid_t m_parent = ::getpid();
};

} // namespace

CNetworkProxyManager *CNetworkProxyManager::getInstance()
{
    // Destroyed at exit, so the forwarder never outlives the program. Its
    // process is stopped already when the application object goes away, while
    // Qt can still wait for it; the destructor then finds nothing to stop.
    static CNetworkProxyManager instance;
    static const bool stopAtAppExit = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine([] { CNetworkProxyManager::getInstance()->killPrivoxyProcess(); });
        return true;
    }();
    Q_UNUSED(stopAtAppExit);
    return &instance;
}

CNetworkProxyManager::CNetworkProxyManager(CAppConfigUtils *appConfig, CUserConfigUtils *userConfig,
                                           QObject *parent)
    : QObject(parent)
    , m_pAppConfig(appConfig)
    , m_pUserConfig(userConfig)
{
}

CNetworkProxyManager::~CNetworkProxyManager()
{
    killPrivoxyProcess();
}

CAppConfigUtils *CNetworkProxyManager::appConfig() const
{
    return m_pAppConfig ? m_pAppConfig : CAppConfigUtils::getInstance();
}

CUserConfigUtils *CNetworkProxyManager::userConfig() const
{
    return m_pUserConfig ? m_pUserConfig : CUserConfigUtils::getInstance();
}

QString CNetworkProxyManager::templatePath() const
{
    if (!m_qstrTemplatePath.isEmpty())
        return m_qstrTemplatePath;
    return CUserConfigUtils::getAppPath() + QStringLiteral("/privoxy/privoxy-config-template");
}

// The forwarder's files lie in the user folder itself, beside the engines'
// configuration files, where the feedback archive collects them.
QString CNetworkProxyManager::configFilePath() const
{
    const QString dir = m_qstrConfigDir.isEmpty() ? CUserConfigUtils::getUserConfigPath() : m_qstrConfigDir;
    return dir + QStringLiteral("/privoxy-config.txt");
}

QString CNetworkProxyManager::logFilePath() const
{
    const QString dir = m_qstrConfigDir.isEmpty() ? CUserConfigUtils::getUserConfigPath() : m_qstrConfigDir;
    return dir + QStringLiteral("/privoxy.log");
}

void CNetworkProxyManager::setPaths(const QString &templatePath, const QString &configDir)
{
    m_qstrTemplatePath = templatePath;
    m_qstrConfigDir = configDir;
}

QString CNetworkProxyManager::forwarderProgram()
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("privoxy"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("privoxy"),
                                                 {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    return program;
}

bool CNetworkProxyManager::isForwarderRunning() const
{
    return m_pPrivoxyProcess && m_pPrivoxyProcess->state() == QProcess::Running;
}

bool CNetworkProxyManager::fitsForwardLine(const QString &host, const QString &user, const QString &password)
{
    // privoxy takes the credentials up to the first "@" and splits them at the
    // first ":", and decodes nothing: a password may hold ":", but no part may
    // hold "@", nor the user name ":".
    const QLatin1Char at('@');
    return !host.isEmpty() && isSafeConfigWord(host) && isSafeConfigWord(user) && isSafeConfigWord(password)
        && !host.contains(at) && !user.contains(at) && !user.contains(QLatin1Char(':')) && !password.contains(at);
}

bool CNetworkProxyManager::isSafeConfigWord(const QString &value)
{
    for (const QChar c : value) {
        if (c.isNull() || c.isSpace() || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
    }
    return true;
}

QString CNetworkProxyManager::fillTemplate(QString text, const QString &logFile, int localPort, const QString &host,
                                           int port, const QString &user, const QString &password)
{
    QString forward = QStringLiteral("forward-socks5   /               ");
    if (!user.isEmpty())
        forward += user + QLatin1Char(':') + password + QLatin1Char('@');
    forward += host + QLatin1Char(':') + QString::number(port) + QStringLiteral("  .");

    text.replace(QStringLiteral("__LOG_FILE__"), QStringLiteral("logfile ") + logFile);
    text.replace(QStringLiteral("__LISTEN_ADDRESS__"),
                 QStringLiteral("listen-address  127.0.0.1:") + QString::number(localPort));
    text.replace(QStringLiteral("__FORWARD-SOCKS5__"), forward);
    return text;
}

void CNetworkProxyManager::setApplicationProxy(const QNetworkProxy &proxy, const QString &description)
{
    QNetworkProxy::setApplicationProxy(proxy);
    qInfo().noquote() << "QNetworkProxy::setApplicationProxy:" << description;
}

std::function<QString()> &CNetworkProxyManager::passwordLookup()
{
    static std::function<QString()> lookup;
    return lookup;
}

void CNetworkProxyManager::setPasswordLookup(std::function<QString()> lookup)
{
    passwordLookup() = std::move(lookup);
}

bool CNetworkProxyManager::updateProxy()
{
    CUserConfigUtils *cfg = userConfig();
    const int type = cfg->getNetworkProxyType();
    const QString host = cfg->getNetworkProxyHostName();
    const quint32 port = cfg->getNetworkProxyPort();
    const QString user = cfg->getNetworkProxyUser();
    QString password = cfg->getNetworkProxyPassword();
    if (password.isEmpty() && passwordLookup())
        password = passwordLookup()();
    qInfo().nospace() << "type:" << type << ", hostName:" << host << ", port:" << port << ", username:" << user;

    if (type == QNetworkProxy::Socks5Proxy && !user.isEmpty())
        return setSocks5Proxy(host, static_cast<int>(port), user, password);

    killPrivoxyProcess();
    QNetworkProxy::ProxyType qtType;
    switch (type) {
    case QNetworkProxy::DefaultProxy:
    case QNetworkProxy::Socks5Proxy:
    case QNetworkProxy::NoProxy:
    case QNetworkProxy::HttpProxy:
        qtType = static_cast<QNetworkProxy::ProxyType>(type);
        break;
    default:
        qWarning() << "unknown proxy type" << type << ", no proxy is used";
        qtType = QNetworkProxy::NoProxy;
        break;
    }
    QNetworkProxy proxy(qtType);
    if (qtType == QNetworkProxy::Socks5Proxy || qtType == QNetworkProxy::HttpProxy) {
        proxy.setHostName(host);
        proxy.setPort(static_cast<quint16>(port));
        proxy.setUser(user);
        proxy.setPassword(password);
    }
    setApplicationProxy(proxy, proxyTypeName(qtType));
    return true;
}

bool CNetworkProxyManager::setSocks5Proxy(const QString &host, int port, const QString &user,
                                          const QString &password)
{
    const int start = appConfig()->getPrivoxyPortStart();
    const int count = appConfig()->getPrivoxyPortCount();
    qInfo().nospace() << "iPrivoxyPortStart:" << start << ", iPrivoxyPortCount:" << count;

    // These become words of the forwarder's configuration: a line break or blank
    // would let a stored value add directives of its own, a separator would move
    // the user name, password or host.
    const bool safe = fitsForwardLine(host, user, password);
    if (!safe)
        qWarning() << "proxy host, user or password holds characters the forwarder cannot take, refused";

    for (int i = 0; safe && i < count; ++i) {
        if (startPrivoxySocks5Process(start + i, host, port, user, password)) {
            qInfo() << "Privoxy started";
            setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                              static_cast<quint16>(m_iLocalListenPort)),
                                QStringLiteral("HttpProxy, listen host: 127.0.0.1, port: %1").arg(m_iLocalListenPort));
            return true;
        }
    }
    qWarning() << "Failed to start privoxy";
    // No attempt may have run (no port to try, refused settings): a forwarder of
    // the earlier settings must not outlive the proxy that used it.
    killPrivoxyProcess();
    setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy), QStringLiteral("NoProxy"));
    return false;
}

bool CNetworkProxyManager::startPrivoxySocks5Process(int localPort, const QString &host, int port,
                                                     const QString &user, const QString &password)
{
    qInfo().nospace() << "iLocalListenPort:" << localPort << ", qstrProxyHost:" << host << ", iProxyPort:" << port
                      << ", qstrProxyUsername:" << user;
    killPrivoxyProcess();

    if (!fitsForwardLine(host, user, password)) {
        qWarning() << "proxy host, user or password holds characters the forwarder cannot take, refused";
        return false;
    }
    if (localPort <= 0 || localPort > 65535 || port <= 0 || port > 65535) {
        qWarning() << "proxy port out of range";
        return false;
    }
    if (!isLoopbackPortFree(localPort)) {
        qWarning() << "local port" << localPort << "is taken";
        return false;
    }

    QFile tmpl(templatePath());
    if (!tmpl.open(QIODevice::ReadOnly)) {
        qWarning() << "Failed to open privoxy template";
        return false;
    }
    qInfo() << "Opened privoxy template";
    QByteArray raw = tmpl.readAll();
    tmpl.close();
    const int nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    const QString text = fillTemplate(QString::fromUtf8(raw), logFilePath(), localPort, host, port, user, password);

    // The configuration holds the proxy password: readable by the user only.
    QDir().mkpath(QFileInfo(configFilePath()).absolutePath());
    QSaveFile config(configFilePath());
    if (!config.open(QIODevice::WriteOnly)) {
        qWarning() << "failed to open privoxy config file";
        return false;
    }
    config.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qInfo() << "write privoxy config file";
    const QByteArray bytes = text.toLocal8Bit();
    if (config.write(bytes) != bytes.size() || !config.commit()) {
        qWarning() << "failed to open privoxy config file";
        return false;
    }

    const QString program = forwarderProgram();
    m_pPrivoxyProcess = new ForwarderProcess(this);
    m_pPrivoxyProcess->setWorkingDirectory(QFileInfo(templatePath()).absolutePath());
    m_pPrivoxyProcess->setProcessChannelMode(QProcess::MergedChannels);
    // In the foreground privoxy logs to its standard error, not to the logfile
    // its configuration names: send that to the same file, so the log lands
    // where it belongs and is not piled up unread in this process's memory.
    {
        QFile log(logFilePath());
        if (log.open(QIODevice::Append))
            log.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    m_pPrivoxyProcess->setStandardOutputFile(logFilePath(), QIODevice::Append);
    m_pPrivoxyProcess->start(program, {QStringLiteral("--no-daemon"), configFilePath()}, QIODevice::ReadWrite);
    const bool started = !program.isEmpty() && m_pPrivoxyProcess->waitForStarted(kStartTimeoutMs);
    qInfo().nospace() << "privoxy:" << program << ", isStarted:" << started;
    if (!started) {
        killPrivoxyProcess();
        return false;
    }

    // It counts as started only while our own process still runs after its first
    // second and answers on its port; another program of the same name proves nothing.
    qInfo() << "begin to check privoxy process";
    m_pPrivoxyProcess->waitForFinished(kSurviveCheckMs);
    const bool running = m_pPrivoxyProcess->state() == QProcess::Running && acceptsConnections(localPort);
    qInfo().nospace() << "found privoxy process:" << running << ", state:" << enumName(m_pPrivoxyProcess->state())
                      << ", error:" << enumName(m_pPrivoxyProcess->error());
    if (!running) {
        qWarning() << "Failed to start privoxy";
        killPrivoxyProcess();
        return false;
    }
    m_iLocalListenPort = localPort;
    return true;
}

void CNetworkProxyManager::killPrivoxyProcess()
{
    if (!m_pPrivoxyProcess) {
        qDebug() << "m_pPrivoxyProcess is null";
        return;
    }
    qDebug() << "killPrivoxyProcess";
    m_pPrivoxyProcess->kill();
    m_pPrivoxyProcess->waitForFinished(kStopTimeoutMs);
    m_pPrivoxyProcess->deleteLater();
    m_pPrivoxyProcess = nullptr;
    m_iLocalListenPort = 0;
    // The written configuration holds the proxy password; it lives only as long as the forwarder.
    QFile::remove(configFilePath());
    qDebug() << "done";
}

bool CNetworkProxyManager::removeStaleConfigFile()
{
    const QString folder = CUserConfigUtils::getInstance() ? CUserConfigUtils::getUserConfigPath() : QString();
    if (folder.isEmpty())
        return false;
    const QString path = folder + QStringLiteral("/privoxy-config.txt");
    if (!QFile::exists(path))
        return false;
    const bool removed = QFile::remove(path);
    qInfo() << "stale privoxy config file found, removed:" << removed;
    return removed;
}

} // namespace kx_app::models
