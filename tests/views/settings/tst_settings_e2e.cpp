// The settings road, run as the real program under the test's X server and driven
// with xdotool: sign in, open the settings from the home window, change a setting
// with the keyboard, and find it in config.ini; close the settings again.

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

private:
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

void TestSettingsRoad::changeSettingFromHome()
{
    m_dir = vymtest::testRoot() + "/settings-road";
    QDir(m_dir).removeRecursively();
    QDir().mkpath(m_dir);
    QProcessEnvironment env = signinroad::programEnvironment(m_dir);
    env.insert("KXSIM_DEVICES", "several");
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(m_dir);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_dir + "/output.txt");
    m_process.start(QCoreApplication::applicationDirPath() + "/TalveskVym", QStringList());
    QVERIFY(m_process.waitForStarted(10000));

    const QString signIn = waitForWindow("Vymora");
    QVERIFY(!signIn.isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return output().contains("Output screens info:"); }, 20000));
    xdotool({"windowfocus", "--sync", signIn});
    QVERIFY2(signinroad::signInAccount("demo.vymora.test", "demo", "Demo@2024"), qPrintable(output().right(3000)));
    const QString home = waitForWindow("Vymora - Home");
    QVERIFY2(!home.isEmpty(), qPrintable(output().right(3000)));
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
    QVERIFY(QTest::qWaitFor([&] { return output().contains("CSettingsForm::showEvent"); }, 10000));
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

QTEST_MAIN(TestSettingsRoad)
#include "tst_settings_e2e.moc"
