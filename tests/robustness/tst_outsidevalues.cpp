// Outside values reach the log cut to a bounded length: a 120 kB launch URL
// costs a few kilobytes of log at the parser and the hand-over, not megabytes;
// and a forwarder configuration left by a killed run is removed at start.

#include "app/logging.h"
#include "app/networkproxymanager.h"
#include "app/singleapplication.h"
#include "app/urljoinconfargsparser.h"
#include "helpers/userconfigutils.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace kx_app;

class TestOutsideValues : public QObject
{
    Q_OBJECT

private slots:
    void hugeLaunchUrlWritesBoundedLog_data();
    void hugeLaunchUrlWritesBoundedLog();
    void staleForwarderFileIsRemoved();
};

void TestOutsideValues::hugeLaunchUrlWritesBoundedLog_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("cut");   // whether the whole argument is cut where it is logged
    const QString big(120000, '7');
    QTest::newRow("huge conference id") << "--url=vymora://meet.example.com/join?confid=" + big << true;
    QTest::newRow("huge server address") << "--url=vymora://" + big + "/join?confid=1" << true;
    QTest::newRow("huge display name")
        << "--url=vymora://h/join?confid=1&displayname=" + QString(40000, 'a').replace("a", "%E4") << true;
    // Masked before it is cut: nothing of it is logged at all.
    QTest::newRow("huge password") << "--url=vymora://h/join?confid=1&password=" + big << false;
    QTest::newRow("huge text that is no URL") << big << true;
}

void TestOutsideValues::hugeLaunchUrlWritesBoundedLog()
{
    QFETCH(QString, url);
    QFETCH(bool, cut);
    QTemporaryDir dir;
    const QString file = dir.path() + "/app.log";
    logging::Properties p;
    p["log4j.rootLogger"] = "DEBUG, dest";
    p["log4j.appender.dest"] = "org.apache.log4j.FileAppender";
    p["log4j.appender.dest.file"] = file;
    p["log4j.appender.dest.layout.ConversionPattern"] = "%p %m%n";
    QVERIFY(logging::configure(p));

    models::CUrlJoinConfArgsParser parser;
    models::CUrlJoinConfArgsParser::Deployment d;
    d.urlProtocol = "vymora";
    d.urlProtocol2 = "vymora2";
    parser.setDeployment(d);
    parser.parse(url);
    parser.getUrlJoinConfType();
    // The hand-over logs the URL's fields beside the stored ones.
    HandOverInput in;
    in.joinType = 1;
    in.loginStatus = 1;
    in.confRunning = true;
    in.storedServerAddress = "other";
    in.urlServerAddress = parser.m_qstrServerAddress;
    in.urlConfId = parser.m_qstrConfId;
    in.urlConfAlias = parser.m_qstrConfAlias;
    in.launchArgument = url;
    decideHandOver(in);
    logging::shutdown();

    const qint64 size = QFileInfo(file).size();
    QVERIFY2(size < 16 * 1024, qPrintable(QString::number(size)));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The full length is told where a value was cut.
    if (cut)
        QVERIFY2(text.contains(QString("... (%1 chars)").arg(url.size())), qPrintable(text.left(2000)));
    QVERIFY(!text.contains(QString(2000, '7')));
}

void TestOutsideValues::staleForwarderFileIsRemoved()
{
    const QString program = vymtest::testRoot() + "/program/TalveskVym";
    QDir().mkpath(QFileInfo(program).path());
    helpers::CUserConfigUtils::initInstance(QFile::encodeName(program).constData());
    const QString folder = helpers::CUserConfigUtils::getUserConfigPath();
    QDir().mkpath(folder);
    const QString stale = folder + "/privoxy-config.txt";
    {
        QFile f(stale);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("forward-socks5 / user:secret@127.0.0.1:1080 .\n");
    }
    QVERIFY(models::CNetworkProxyManager::removeStaleConfigFile());
    QVERIFY(!QFile::exists(stale));
    QVERIFY(!models::CNetworkProxyManager::removeStaleConfigFile());
    helpers::CUserConfigUtils::releaseInstance();
}

QTEST_GUILESS_MAIN(TestOutsideValues)
#include "tst_outsidevalues.moc"
