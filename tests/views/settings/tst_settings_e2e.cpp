// The settings road, run as the real program under the test's X server and driven
// with xdotool: sign in, open the settings from the home window, change a setting
// with the keyboard, and find it in config.ini; close the settings again. And
// the network test as the demo offers it: the route is the development
// server's echo responder, "Start detection" measures it and shows the results.

#include <QDirIterator>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include "signinroad.h"
#include "testsupport.h"

namespace {

QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start("xdotool", args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void key(const QString &k) { xdotool({"key", "--delay", "60", k}); }

void screenshot(const QString &name)
{
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(vymtest::screenshotDir() + "/" + name + ".png");
}

} // namespace

class TestSettingsRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void changeSettingFromHome();
    void networkTestFromSettings();

private:
    // Starts the program with env added, signs in and opens the settings from
    // the home window; the home window's id.
    QString openSettings(const QString &dir, const QProcessEnvironment &extra);
    QString waitForWindow(const QString &title, int timeoutMs = 20000);
    QString output() const;
    QString configFile() const;
    QString m_dir;
    QProcess m_process;
};

void TestSettingsRoad::initTestCase()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed to drive the program");
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/TalveskVym"));
}

QString TestSettingsRoad::waitForWindow(const QString &title, int timeoutMs)
{
    QString id;
    (void)QTest::qWaitFor(
        [&] {
            id = xdotool({"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"})
                     .section('\n', 0, 0);
            return !id.isEmpty() || m_process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return id;
}

QString TestSettingsRoad::output() const
{
    QFile f(m_dir + "/output.txt");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString TestSettingsRoad::configFile() const
{
    QDirIterator it(m_dir, {"config.ini"}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

QString TestSettingsRoad::openSettings(const QString &dir, const QProcessEnvironment &extra)
{
    m_dir = dir;
    QDir(m_dir).removeRecursively();
    QDir().mkpath(m_dir);
    QProcessEnvironment env = signinroad::programEnvironment(m_dir);
    env.insert(extra);
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(m_dir);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_dir + "/output.txt");
    m_process.start(QCoreApplication::applicationDirPath() + "/TalveskVym", QStringList());
    if (!m_process.waitForStarted(10000))
        return QString();

    const QString signIn = waitForWindow("Vymora");
    if (signIn.isEmpty() || !QTest::qWaitFor([&] { return output().contains("Output screens info:"); }, 20000))
        return QString();
    xdotool({"windowfocus", "--sync", signIn});
    if (!signinroad::signInAccount("demo.vymora.test", "demo", "Demo@2024"))
        return QString();
    const QString home = waitForWindow("Vymora - Home");
    if (home.isEmpty())
        return QString();
    QTest::qWait(500);

    // The settings entry of the home window's menu column, below the avatar:
    // down the column until the settings page shows.
    xdotool({"windowfocus", "--sync", home});
    const QRect g = signinroad::windowGeometry(home);
    const double scale = 1.2; // the program's scale on a 1920 x 1080 screen
    bool shown = false;
    for (int y = int((64 + 48 + 30 + 10) * scale); y < g.height() && !shown; y += int(20 * scale)) {
        signinroad::click(g.topLeft() + QPoint(int(48 * scale), y));
        shown = output().contains("CSettingsForm::showEvent");
    }
    return QTest::qWaitFor([&] { return output().contains("CSettingsForm::showEvent"); }, 10000) ? home : QString();
}

void TestSettingsRoad::changeSettingFromHome()
{
    QProcessEnvironment extra;
    extra.insert("KXSIM_DEVICES", "several");
    const QString home = openSettings(vymtest::testRoot() + "/settings-road", extra);
    QVERIFY2(!home.isEmpty(), qPrintable(output().right(3000)));
    screenshot("settings_e2e_1_open");
    // The last option of the General page is the site-name size: one step larger.
    const QString config = configFile();
    QVERIFY(!config.isEmpty());
    const int before = QSettings(config, QSettings::IniFormat).value("Config/SitenameFontSizeLevel", 1).toInt();
    key("shift+Tab");
    key("Right");
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return QSettings(config, QSettings::IniFormat).value("Config/SitenameFontSizeLevel").toInt()
                            == qMin(2, before + 1);
                 },
                 5000),
             qPrintable(output().right(2000)));
    screenshot("settings_e2e_2_changed");
    // The call rate was read from the engine when the settings were shown.
    QFile journal(m_dir + "/journal.txt");
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(journal.readAll()).contains("getBandwidth("));

    // Leave the settings page and quit.
    xdotool({"windowfocus", "--sync", home});
    key("ctrl+q");
    QVERIFY(m_process.waitForFinished(8000));
    QCOMPARE(m_process.exitCode(), 0);
    QVERIFY(!output().contains("Demo@2024"));
}

void TestSettingsRoad::networkTestFromSettings()
{
    // The development server's echo responder, on a port of its own.
    QProcess server;
    server.setProgram(QCoreApplication::applicationDirPath() + "/vym-devserver");
    server.setArguments({"--control", "--net", "--lifetime", "300"});
    server.start();
    QVERIFY(server.waitForStarted(10000));
    int port = 0;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     server.waitForReadyRead(50);
                     while (server.canReadLine()) {
                         const QByteArray line = server.readLine().trimmed();
                         if (line.startsWith("net-port "))
                             port = line.mid(9).toInt();
                     }
                     return port > 0;
                 },
                 20000),
             "the development server's responder port");
    // ... named to the demo world as the run command does.
    QProcessEnvironment extra;
    extra.insert("KXSIM_SERVER_LIST", QStringLiteral("127.0.0.1:%1").arg(port));
    const QString home = openSettings(vymtest::testRoot() + "/settings-network", extra);
    QVERIFY2(!home.isEmpty(), qPrintable(output().right(3000)));

    // "Network Detection" is the fifth row of the settings' page list, right
    // of the home window's menu column: down that list until it shows.
    const QRect g = signinroad::windowGeometry(home);
    const double scale = 1.2;
    const QString shownPage = QStringLiteral("index:4, m_lastSettingsIndex");
    for (int y = int(24 * scale); y < g.height() && !output().contains(shownPage); y += int(12 * scale)) {
        signinroad::click(g.topLeft() + QPoint(int((96 + 160) * scale), y));
        QTest::qWait(100);
    }
    QVERIFY2(QTest::qWaitFor([&] { return output().contains(shownPage); }, 10000), qPrintable(output().right(3000)));
    screenshot("settings_e2e_3_network_page");

    // "Start detection" is centred on the page below the route: down the
    // page's middle until it is pressed (without a route it stays disabled).
    const int pageLeft = int((96 + 320) * scale);
    const QPoint column = g.topLeft() + QPoint(pageLeft + (g.width() - pageLeft) / 2, 0);
    for (int y = int(100 * scale); y < g.height() && !output().contains("on_pBt_NetworkStart_clicked");
         y += int(12 * scale)) {
        signinroad::click(column + QPoint(0, y));
        QTest::qWait(100);
    }
    QVERIFY2(QTest::qWaitFor([&] { return output().contains("on_pBt_NetworkStart_clicked"); }, 10000),
             qPrintable(output().right(3000)));
    // The measurement runs against the responder and the results page shows.
    const QRegularExpression results(QStringLiteral("setSettingNetworkPage:\\d+\\] index: 3"));
    QVERIFY2(QTest::qWaitFor([&] { return output().contains(results); }, 90000), qPrintable(output().right(3000)));
    screenshot("settings_e2e_4_network_results");
    QFile journal(m_dir + "/journal.txt");
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QString calls = QString::fromUtf8(journal.readAll());
    QVERIFY2(calls.contains(QStringLiteral("nettoolInit(host_ip=127.0.0.1, port=%1)").arg(port)),
             qPrintable(calls.right(2000)));
    QVERIFY(calls.contains("nettoolGetReport("));

    xdotool({"windowfocus", "--sync", home});
    key("ctrl+q");
    QVERIFY(m_process.waitForFinished(8000));
    QCOMPARE(m_process.exitCode(), 0);
    server.kill();
    server.waitForFinished(5000);
}

QTEST_MAIN(TestSettingsRoad)
#include "tst_settings_e2e.moc"
