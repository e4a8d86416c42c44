/*
 * Checks how stored proxy settings become Qt's application proxy, and that a SOCKS5 proxy with a
 * user name is reached through a privoxy process on a loopback port. A typical test stores
 * settings with setProxy(), calls updateProxy(), and then looks at the application proxy, the
 * forwarder and the forwarder's files. init() builds new configurations and a new manager for each
 * test row and resets the application proxy, which belongs to the whole process. Where privoxy is
 * not installed, tests that need it running are skipped.
 */
#include "app/networkproxymanager.h"
#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "proxytestservers.h"
#include "testsupport.h"

#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using kx_app::helpers::CAppConfigUtils;
using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CNetworkProxyManager;

namespace {

// Processes whose command line names the file (the forwarder started on it).
QList<qint64> processesNaming(const QString &file)
{
    QList<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        // /proc also lists entries that are no processes; only names that are numbers count as
        // one.
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // The kernel separates the arguments with NUL bytes. Comparing whole arguments keeps out a
        // process whose argument merely contains this path, and a process that has ended by now
        // fails to open and is left out.
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(QFile::encodeName(file)))
            pids << pid;
    }
    return pids;
}

// Port 0 lets the kernel pick a free port. The server closes on return, so nothing reserves the
// number afterwards; init() therefore hands it over as the start of a range of ten.
int freeLoopbackPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace

using proxytest::PageServer;
using proxytest::Socks5Server;

// Test fixture. QtTest runs init() and cleanup() around each data row, so no row sees the files or
// the manager of another.
class TestNetworkProxy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void templateLines();
    // QtTest calls a slot ending in _data first, to fill the rows for the test of the same name.
    void configWords_data();
    void configWords();
    void forwardLine_data();
    void forwardLine();
    void proxiesQtServesItself_data();
    void proxiesQtServesItself();
    void socks5WithUserRunsForwarder();
    void takenPortMovesToNext();
    void noFreePortMeansNoProxy_data();
    void noFreePortMeansNoProxy();
    void unsafeSettingsAreRefused_data();
    void unsafeSettingsAreRefused();
    void pageThroughForwarderAndSocks5_data();
    void pageThroughForwarderAndSocks5();
    void defaultFilePlaces();
    void forwarderEndsWithTheProgram_data();
    void forwarderEndsWithTheProgram();

private:
    void writeAppConfig(int start, int count);
    void startForwarderDirectly();
    void setProxy(int type, const QString &host, int port, const QString &user, const QString &password);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CAppConfigUtils> m_app;
    std::unique_ptr<CUserConfigUtils> m_user;
    // Gets raw pointers to the two configurations above, so it is declared after them and
    // destroyed before them.
    std::unique_ptr<CNetworkProxyManager> m_manager;
};

void TestNetworkProxy::init()
{
    m_dir = std::make_unique<QTemporaryDir>(vymtest::testRoot() + "/proxyXXXXXX");
    QVERIFY(m_dir->isValid());
    m_user = std::make_unique<CUserConfigUtils>(m_dir->path() + "/config.ini");
    // Has to follow the creation of m_user, because the manager built in there is given its
    // pointer.
    writeAppConfig(freeLoopbackPort(), 10);
    // Clears what an earlier test set, since the application proxy outlives the manager.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
}

void TestNetworkProxy::cleanup()
{
    // The manager goes first: it was given pointers to both configurations, and its files lie in
    // the folder removed last.
    m_manager.reset();
    m_app.reset();
    m_user.reset();
    m_dir.reset();
}

// Writes the port range and then replaces both the deployment configuration and the manager. The
// user settings in m_user stay, so it may be called before or after setProxy(), but a forwarder
// has to be started after it, on the new manager.
void TestNetworkProxy::writeAppConfig(int start, int count)
{
    const QString path = m_dir->path() + "/app-config.ini";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("[Config]\nPrivoxyPortStart=%1\nPrivoxyPortCount=%2\n").arg(start).arg(count).toUtf8());
    // Closing writes out the buffered text before CAppConfigUtils is given the path.
    f.close();
    // The old manager must go before the next line destroys the configuration it was given.
    m_manager.reset();
    m_app = std::make_unique<CAppConfigUtils>(path);
    m_manager = std::make_unique<CNetworkProxyManager>(m_app.get(), m_user.get());
    m_manager->setPaths(QCoreApplication::applicationDirPath() + "/privoxy/privoxy-config-template",
                        m_dir->path() + "/Config");
}

// A forwarder of earlier settings, started on a free port of its own.
void TestNetworkProxy::startForwarderDirectly()
{
    if (CNetworkProxyManager::forwarderProgram().isEmpty())
        QSKIP("privoxy is not installed");
    // Bypasses updateProxy() and the configured port range, so a forwarder can run even where the
    // range holds no usable port, as with a count of -1. No test server listens on 1080; only the
    // forwarder itself has to run.
    QVERIFY(m_manager->startPrivoxySocks5Process(freeLoopbackPort(), "127.0.0.1", 1080, "u", "p"));
    QVERIFY(m_manager->isForwarderRunning());
}

// Only stores the settings; the proxy changes when updateProxy() is called. All five values are
// written each time, so nothing is left over from an earlier call in the same test.
void TestNetworkProxy::setProxy(int type, const QString &host, int port, const QString &user,
                                const QString &password)
{
    m_user->setNetworkProxyType(type);
    m_user->setNetworkProxyHostName(host);
    m_user->setNetworkProxyPort(quint32(port));
    m_user->setNetworkProxyUser(user);
    m_user->setNetworkProxyPassword(password);
}

void TestNetworkProxy::templateLines()
{
    // The last template line shows that a placeholder is replaced inside a commented line as well.
    const QString text = CNetworkProxyManager::fillTemplate(
        "__LOG_FILE__\n__LISTEN_ADDRESS__\n__FORWARD-SOCKS5__\n#__LISTEN_ADDRESS__\n", "/cfg/privoxy.log", 61000,
        "h", 1080, "u", "p");
    QCOMPARE(text, QStringLiteral("logfile /cfg/privoxy.log\nlisten-address  127.0.0.1:61000\n"
                                  "forward-socks5   /               u:p@h:1080  .\n#listen-address  127.0.0.1:61000\n"));
    // With an empty user the whole "user:password@" part disappears, not just the name.
    QCOMPARE(CNetworkProxyManager::fillTemplate("__FORWARD-SOCKS5__", "l", 1, "h", 1080, "", ""),
             QStringLiteral("forward-socks5   /               h:1080  ."));
    // privoxy decodes nothing: the credentials stand as they are.
    QCOMPARE(CNetworkProxyManager::fillTemplate("__FORWARD-SOCKS5__", "l", 1, "h", 1080, "a", "c:d"),
             QStringLiteral("forward-socks5   /               a:c:d@h:1080  ."));
}

// Blanks separate the words of a privoxy line and a line break starts a new directive, so a value
// holding either would not stay one word. An empty value passes here; it is fitsForwardLine() that
// refuses an empty host.
void TestNetworkProxy::configWords_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "proxy.example.org" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("newline") << "h\nforward / evil:1 ." << false;
    QTest::newRow("carriage return") << "h\r" << false;
    QTest::newRow("blank") << "a b" << false;
    QTest::newRow("tab") << "a\tb" << false;
    // Joined from pieces, because a plain C string would end at the NUL.
    QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
}

void TestNetworkProxy::configWords()
{
    QFETCH(QString, value);
    QFETCH(bool, safe);
    QCOMPARE(CNetworkProxyManager::isSafeConfigWord(value), safe);
}

// The line reads user:password@host. The first colon ends the user name, so "u:v" with password
// "p" would be read as user "u" and password "v:p", while colons in the password do no harm. An
// "@" is refused in each part because it divides the credentials from the host.
void TestNetworkProxy::forwardLine_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("fits");
    QTest::newRow("plain") << "proxy.example.org" << "u" << "p" << true;
    QTest::newRow("colon in the password") << "h" << "u" << "p:w:d" << true;
    QTest::newRow("colon in the user") << "h" << "u:v" << "p" << false;
    QTest::newRow("at in the user") << "h" << "u@v" << "p" << false;
    QTest::newRow("at in the password") << "h" << "u" << "p@w" << false;
    QTest::newRow("at in the host") << "x@h" << "u" << "p" << false;
    QTest::newRow("no host") << "" << "u" << "p" << false;
    QTest::newRow("line break in the password") << "h" << "u" << "p\nforward / 10.0.0.1:9 ." << false;
    QTest::newRow("blank in the user") << "h" << "u v" << "p" << false;
}

void TestNetworkProxy::forwardLine()
{
    QFETCH(QString, host);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, fits);
    QCOMPARE(CNetworkProxyManager::fitsForwardLine(host, user, password), fits);
}

// Cases without a forwarder: HTTP even with a user name, SOCKS5 only without one. hostKept tells
// whether the stored host and port must show up in the application proxy.
void TestNetworkProxy::proxiesQtServesItself_data()
{
    QTest::addColumn<int>("storedType");
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("expectedType");
    QTest::addColumn<bool>("hostKept");
    QTest::newRow("no proxy") << int(QNetworkProxy::NoProxy) << "" << int(QNetworkProxy::NoProxy) << false;
    // Qt reads the default back as "no application proxy".
    QTest::newRow("default") << int(QNetworkProxy::DefaultProxy) << "" << int(QNetworkProxy::NoProxy) << false;
    QTest::newRow("http") << int(QNetworkProxy::HttpProxy) << "u" << int(QNetworkProxy::HttpProxy) << true;
    QTest::newRow("socks5 without user") << int(QNetworkProxy::Socks5Proxy) << "" << int(QNetworkProxy::Socks5Proxy)
                                         << true;
    // 42 is no QNetworkProxy type; it is treated as no proxy, and updateProxy() still reports
    // success.
    QTest::newRow("unknown type") << 42 << "" << int(QNetworkProxy::NoProxy) << false;
}

void TestNetworkProxy::proxiesQtServesItself()
{
    QFETCH(int, storedType);
    QFETCH(QString, user);
    QFETCH(int, expectedType);
    QFETCH(bool, hostKept);
    setProxy(storedType, "proxy.local", 3128, user, "secret");
    // True means that the settings were applied, not that a proxy is in use: the rows expecting
    // NoProxy return true as well, although a host and port are stored for them.
    QVERIFY(m_manager->updateProxy());
    QVERIFY(!m_manager->isForwarderRunning());
    const QNetworkProxy p = QNetworkProxy::applicationProxy();
    QCOMPARE(int(p.type()), expectedType);
    if (hostKept) {
        QCOMPARE(p.hostName(), QStringLiteral("proxy.local"));
        QCOMPARE(int(p.port()), 3128);
    }
}

void TestNetworkProxy::socks5WithUserRunsForwarder()
{
    if (CNetworkProxyManager::forwarderProgram().isEmpty())
        QSKIP("privoxy is not installed");
    setProxy(QNetworkProxy::Socks5Proxy, "127.0.0.1", 1080, "u", "p");
    QVERIFY(m_manager->updateProxy());
    QVERIFY(m_manager->isForwarderRunning());
    const QNetworkProxy p = QNetworkProxy::applicationProxy();
    // HTTP although SOCKS5 is stored: Qt speaks HTTP to privoxy on the loopback port, and privoxy
    // speaks SOCKS5, with the credentials, to the real proxy.
    QCOMPARE(p.type(), QNetworkProxy::HttpProxy);
    QCOMPARE(p.hostName(), QStringLiteral("127.0.0.1"));
    QCOMPARE(int(p.port()), m_manager->localListenPort());

    QFile config(m_manager->configFilePath());
    QVERIFY(config.open(QIODevice::ReadOnly));
    const QByteArray text = config.readAll();
    QVERIFY(text.contains("listen-address  127.0.0.1:" + QByteArray::number(m_manager->localListenPort())));
    QVERIFY(text.contains("forward-socks5   /               u:p@127.0.0.1:1080  ."));
    // The file holds the proxy password in plain text, so group and others get no access.
    QCOMPARE(int(config.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)),
             0);
    // The forwarder's own log lies in the file its configuration names.
    const auto logText = [this] {
        QFile log(m_manager->logFilePath());
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    };
    // privoxy writes its log in its own time after the start, so the file is opened and read anew
    // on each try.
    QTRY_VERIFY_WITH_TIMEOUT(logText().contains("Privoxy version"), 20000);

    // Leaving SOCKS5 stops the forwarder first and removes its configuration.
    setProxy(QNetworkProxy::NoProxy, "", 0, "", "");
    QVERIFY(m_manager->updateProxy());
    QVERIFY(!m_manager->isForwarderRunning());
    QVERIFY(!QFile::exists(m_manager->configFilePath()));
    QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
}

void TestNetworkProxy::takenPortMovesToNext()
{
    if (CNetworkProxyManager::forwarderProgram().isEmpty())
        QSKIP("privoxy is not installed");
    // Listens until the test ends, which keeps the first port of the range taken.
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
    writeAppConfig(holder.serverPort(), 10);
    setProxy(QNetworkProxy::Socks5Proxy, "127.0.0.1", 1080, "u", "p");
    QVERIFY(m_manager->updateProxy());
    // With the holder on 40000, say, the manager has to settle on 40001 or later. The exact port
    // is left open because other programs may hold some of the following ones.
    QVERIFY(m_manager->localListenPort() > holder.serverPort());
    QCOMPARE(int(QNetworkProxy::applicationProxy().port()), m_manager->localListenPort());
}

// A count of 1 leaves only the port the holder occupies, and a count of -1 leaves none at all. The
// last row adds a forwarder that is already running when the new settings fail.
void TestNetworkProxy::noFreePortMeansNoProxy_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("runningBefore");
    QTest::newRow("the one port is taken") << 1 << false;
    QTest::newRow("negative count") << -1 << false;
    QTest::newRow("negative count stops the earlier forwarder") << -1 << true;
}

void TestNetworkProxy::noFreePortMeansNoProxy()
{
    QFETCH(int, count);
    QFETCH(bool, runningBefore);
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
    writeAppConfig(holder.serverPort(), count);
    // Has to follow writeAppConfig(), which replaces the manager and with it any forwarder started
    // before.
    if (runningBefore)
        startForwarderDirectly();
    setProxy(QNetworkProxy::Socks5Proxy, "127.0.0.1", 1080, "u", "p");
    // Also an expectation: the row fails if this warning is not printed.
    QTest::ignoreMessage(QtWarningMsg, "Failed to start privoxy");
    QVERIFY(!m_manager->updateProxy());
    QVERIFY(!m_manager->isForwarderRunning());
    // In the row with an earlier forwarder this covers that one's configuration too, which holds a
    // password.
    QVERIFY(!QFile::exists(m_manager->configFilePath()));
    QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
}

void TestNetworkProxy::unsafeSettingsAreRefused_data()
{
    QTest::addColumn<bool>("runningBefore");
    QTest::newRow("nothing running") << false;
    QTest::newRow("the earlier forwarder is stopped") << true;
}

void TestNetworkProxy::unsafeSettingsAreRefused()
{
    QFETCH(bool, runningBefore);
    if (runningBefore)
        startForwarderDirectly();
    // Written into the configuration as it stands, the part after the line break would become a
    // forward directive of its own.
    setProxy(QNetworkProxy::Socks5Proxy, "127.0.0.1\nforward / 10.0.0.1:9 .", 1080, "u", "p");
    QVERIFY(!m_manager->updateProxy());
    // Refused settings do not leave the earlier proxy in force: the old forwarder stops, its
    // configuration goes, and the application proxy ends as NoProxy.
    QVERIFY(!m_manager->isForwarderRunning());
    QVERIFY(!QFile::exists(m_manager->configFilePath()));
    QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
}

// The second row follows a colon through the real privoxy: "alice:s3:cr:et" has to arrive as user
// "alice" and password "s3:cr:et".
void TestNetworkProxy::pageThroughForwarderAndSocks5_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << "alice" << "s3cret";
    QTest::newRow("colons in the password") << "alice" << "s3:cr:et";
}

void TestNetworkProxy::pageThroughForwarderAndSocks5()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    if (CNetworkProxyManager::forwarderProgram().isEmpty())
        QSKIP("privoxy is not installed");
    Socks5Server socks;
    QVERIFY(socks.start());
    PageServer page;
    QVERIFY(page.start());

    // Uses the port the test server really listens on, since here the forwarder has to reach it.
    setProxy(QNetworkProxy::Socks5Proxy, "127.0.0.1", socks.port(), user, password);
    QVERIFY(m_manager->updateProxy());

    // Qt never sends loopback addresses through a proxy, so the page goes by a name
    // that only the SOCKS5 server knows.
    QNetworkAccessManager nam;
    // The request goes from Qt to privoxy by HTTP, from there to the SOCKS5 server, and on to the
    // page server.
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(QStringLiteral("http://page.test:%1/hello").arg(page.port()))));
    // Set up before the event loop runs again, so the signal cannot be missed.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), QByteArray("hello through the proxy"));
    // Shows that the page came by way of the SOCKS5 server; the two checks below show that the
    // credentials arrived there unchanged.
    QVERIFY(socks.connections >= 1);
    QCOMPARE(socks.seenUser, user);
    QCOMPARE(socks.seenPassword, password);
    reply->deleteLater();
}

// Without other places given, the template comes from the program folder and the
// forwarder's configuration and log go into the user folder.
void TestNetworkProxy::defaultFilePlaces()
{
    CUserConfigUtils::parseAppNameAndPath(QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
    const QString userFolder = CUserConfigUtils::getUserConfigPath();
    QVERIFY(!userFolder.isEmpty());
    // A manager of its own, because m_manager has already been given other places through
    // setPaths().
    CNetworkProxyManager manager(m_app.get(), m_user.get());
    QCOMPARE(manager.templatePath(), QCoreApplication::applicationDirPath() + "/privoxy/privoxy-config-template");
    QCOMPARE(manager.configFilePath(), userFolder + "/privoxy-config.txt");
    QCOMPARE(manager.logFilePath(), userFolder + "/privoxy.log");
}

// The process-wide manager goes away with the program, and its forwarder and
// the configuration holding the proxy password with it.
void TestNetworkProxy::forwarderEndsWithTheProgram_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("configRemoved");
    QTest::newRow("destructors run") << QString() << true;
    // The configuration stays (readable by the user only) when nothing runs at exit.
    QTest::newRow("immediate exit") << QString("now") << false;
}

void TestNetworkProxy::forwarderEndsWithTheProgram()
{
    QFETCH(QString, ending);
    QFETCH(bool, configRemoved);
    if (CNetworkProxyManager::forwarderProgram().isEmpty())
        QSKIP("privoxy is not installed");
    // The child takes the folder of its first argument as the program folder, so that folder needs
    // the template and a deployment file of its own.
    const QString programDir = m_dir->path() + "/program";
    QVERIFY(QDir().mkpath(programDir + "/privoxy"));
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/privoxy/privoxy-config-template",
                        programDir + "/privoxy/privoxy-config-template"));
    QFile deployment(programDir + "/app-config.ini");
    QVERIFY(deployment.open(QIODevice::WriteOnly));
    deployment.write(QStringLiteral("[Config]\nPrivoxyPortStart=%1\nPrivoxyPortCount=10\n").arg(freeLoopbackPort()).toUtf8());
    deployment.close();

    const QString appData = m_dir->path() + "/appdata";
    const QString userFolder = appData + "/TalveskVym";
    const QString config = userFolder + "/privoxy-config.txt";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Steers the child's user folder into the temporary one, so the test leaves the real user's
    // settings alone.
    env.insert("appdata", appData);
    child.setProcessEnvironment(env);
    // No such file is created; the child only needs the path, for its folder and name.
    QStringList args{programDir + "/TalveskVym"};
    if (!ending.isEmpty())
        args << ending;
    child.start(QCoreApplication::applicationDirPath() + "/vym_proxy_child", args);
    QVERIFY(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    // The kernel's notice to the forwarder takes a moment.
    const bool ended = QTest::qWaitFor([&] { return processesNaming(config).isEmpty(); }, 10000);
    // Survivors are killed before the checks below, because a failed check returns at once and
    // would leave them running.
    const QList<qint64> survivors = processesNaming(config);
    for (qint64 pid : survivors)
        QProcess::execute("kill", {"-9", QString::number(pid)});

    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAllStandardError().constData());
    // Without proof that a forwarder ran in the child, finding no survivor would mean nothing.
    QVERIFY2(out.contains("forwarder: 1\n"), out.constData());
    QVERIFY2(ended && survivors.isEmpty(), "the forwarder outlived the program");
    // The path must be the one processesNaming() searched for; had the child used another, the
    // search would have come back empty for the wrong reason.
    QVERIFY2(out.contains("config: " + QFile::encodeName(config) + "\n"), out.constData());
    QCOMPARE(!QFile::exists(config), configRemoved);
}

QTEST_GUILESS_MAIN(TestNetworkProxy)
#include "tst_networkproxy.moc"
