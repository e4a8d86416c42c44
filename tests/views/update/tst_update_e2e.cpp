// The update roads of the real program under the test's X server, driven with
// xdotool: the start-up check, or "Check for Updates" on the settings
// window's About page, finds a newer version on the development server,
// Download fetches the package, Yes hands it to the installer named in
// app-config.ini (a fake that records its arguments) and the program ends.
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>

#include "testsupport.h"
#include "signinroad.h"
#include "updatefixture.h"

#include <unistd.h>

namespace {

QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start("xdotool", args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void screenshot(const QString &name)
{
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(vymtest::screenshotDir() + "/" + name + ".png");
}

} // namespace

class TestUpdateRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void updateAtStartUp();
    void updateFromAboutPage();
    void failedCheckIsTold();

private:
    void startProgram(const QString &folder, const QString &updateBase = QString());
    void checkFromAboutPage(const QString &signIn);
    void downloadAndInstall(const QString &prompt, const QString &shotPrefix);
    QString waitForWindow(const QString &title, int timeoutMs = 20000);
    void clickRightButton(const QString &window);
    bool clickUntil(const QString &window, QPointF units, double unitWidth, const QString &logged);
    QString output() const;
    QString m_dir;
    QProcess m_process;
    updatetest::DevServer m_server;
};

void TestUpdateRoad::initTestCase()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed to drive the program");
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/TalveskVym"));
    QVERIFY(m_server.start({"--update", "size 3000000"}));
}

QString TestUpdateRoad::waitForWindow(const QString &title, int timeoutMs)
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

// The rightmost button of the prompt's button bar: Download, later Yes.
void TestUpdateRoad::clickRightButton(const QString &window)
{
    const QString geo = xdotool({"getwindowgeometry", window});
    const QRegularExpressionMatch m = QRegularExpression("Geometry: (\\d+)x(\\d+)").match(geo);
    QVERIFY2(m.hasMatch(), qPrintable(geo));
    const int w = m.captured(1).toInt();
    const int h = m.captured(2).toInt();
    const double s = w / 372.0;
    xdotool({"mousemove", "--window", window, QString::number(int(w - 60 * s)), QString::number(int(h - 22 * s))});
    QTest::qWait(200);
    xdotool({"click", "1"});
}

QString TestUpdateRoad::output() const
{
    QFile f(m_dir + "/output.txt");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Starts a copy of the program whose deployment names the update service and
// the fake installer; its files live in <test root>/<folder>.
void TestUpdateRoad::startProgram(const QString &folder, const QString &updateBase)
{
    m_dir = vymtest::testRoot() + "/" + folder;
    QDir(m_dir).removeRecursively();
    const QString app = m_dir + "/app";
    QDir().mkpath(app);
    const QString bin = QCoreApplication::applicationDirPath();
    for (const QFileInfo &i : QDir(bin).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString n = i.fileName();
        if (n == "TalveskVym" || n == "app-config.ini" || n.startsWith("tst_") || n.startsWith("test_"))
            continue;
        QFile::link(i.filePath(), app + "/" + n);
    }
    QVERIFY(QFile::copy(bin + "/TalveskVym", app + "/TalveskVym"));
    QFile deployed(bin + "/app-config.ini");
    QVERIFY(deployed.open(QIODevice::ReadOnly));
    QString config = QString::fromUtf8(deployed.readAll());
    const QString installer = m_dir + "/installer.sh";
    config.replace("SoftwareUpdateAddress=\n", QString("SoftwareUpdateAddress=%1/update\n").arg(updateBase.isEmpty() ? m_server.base() : updateBase));
    config.replace("SoftwareUpdateFlag=\n", "SoftwareUpdateFlag=flag\n");
    config.replace("SoftwareUpdateBundleId=\n", "SoftwareUpdateBundleId=bundle\n");
    config.replace("SoftwareUpdateAppInfo=\n", "SoftwareUpdateAppInfo=app\n");
    config.replace("SoftwareUpdateInstaller=\n", "SoftwareUpdateInstaller=" + installer + "\n");
    config.replace("SoftwareUpdateAllowHttp=false\n", "SoftwareUpdateAllowHttp=true\n");
    QFile out(app + "/app-config.ini");
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(config.toUtf8());
    out.close();
    QFile script(installer);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(m_dir + "/installer-called.txt").toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = signinroad::programEnvironment(m_dir);
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(m_dir);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_dir + "/output.txt");
    m_process.start(app + "/TalveskVym", QStringList());
    QVERIFY(m_process.waitForStarted(10000));
}

// From the found prompt: Download, Yes, the installer gets the package and the
// program ends.
void TestUpdateRoad::downloadAndInstall(const QString &prompt, const QString &shotPrefix)
{
    const QString record = m_dir + "/installer-called.txt";
    screenshot(shotPrefix + "_found");
    clickRightButton(prompt); // Download
    QVERIFY2(QTest::qWaitFor([&] { return output().contains("download done"); }, 20000),
             qPrintable(output().right(3000)));
    screenshot(shotPrefix + "_downloaded");
    clickRightButton(prompt); // Yes
    QVERIFY2(QTest::qWaitFor([&] { return QFile(record).size() > 0; }, 10000), qPrintable(output().right(3000)));
    QVERIFY(m_process.waitForFinished(15000));
    QCOMPARE(m_process.exitCode(), 0);
    QFile r(record);
    QVERIFY(r.open(QIODevice::ReadOnly));
    const QString package = QString::fromUtf8(r.readAll()).trimmed();
    QVERIFY(package.endsWith("/vymora-1.7.0.72.deb"));
    QCOMPARE(QFileInfo(package).size(), qint64(3000000));
    QVERIFY(output().contains("exitApp"));
    QDir(QFileInfo(package).absolutePath()).removeRecursively();
}

// Clicks a point given in the window's own units (the window being
// `unitWidth` units wide at the program's scale), a few units lower each try,
// until the program logged `logged`.
bool TestUpdateRoad::clickUntil(const QString &window, QPointF units, double unitWidth, const QString &logged)
{
    const int before = output().count(logged);
    const QRect g = signinroad::windowGeometry(window);
    const double s = g.width() / unitWidth;
    for (int dy = 0; dy <= 12; dy += 6) {
        signinroad::click(g.topLeft() + QPoint(int(units.x() * s), int((units.y() + dy) * s)));
        if (QTest::qWaitFor([&] { return output().count(logged) > before; }, 1500))
            return true;
    }
    return false;
}

void TestUpdateRoad::updateAtStartUp()
{
    QCOMPARE(m_server.update("version 1.7.0.72"), QByteArray("ok"));
    startProgram("update-road");
    const QString prompt = waitForWindow("Software Update");
    QVERIFY2(!prompt.isEmpty(), qPrintable(output().right(3000)));
    QVERIFY(output().contains("Update Url: " + m_server.base() + "/update/flag/bundle/app"));
    downloadAndInstall(prompt, "update_e2e_1");
}

// The start-up check finds nothing; the newer version appears on the server
// and the user asks from the About page of the settings opened on the sign-in
// window.
void TestUpdateRoad::updateFromAboutPage()
{
    QCOMPARE(m_server.update("version 1.7.0.71"), QByteArray("ok"));
    startProgram("update-about-road");
    const QString signIn = waitForWindow("Vymora");
    QVERIFY2(!signIn.isEmpty(), qPrintable(output().right(3000)));
    QVERIFY2(QTest::qWaitFor([&] { return output().contains("toUpdate: false"); }, 20000),
             qPrintable(output().right(3000)));
    QVERIFY(waitForWindow("Software Update", 500).isEmpty());
    QCOMPARE(m_server.update("version 1.7.0.72"), QByteArray("ok"));
    checkFromAboutPage(signIn);
    const QString prompt = waitForWindow("Software Update");
    QVERIFY2(!prompt.isEmpty(), qPrintable(output().right(3000)));
    QCOMPARE(output().count("Update Url: " + m_server.base() + "/update/flag/bundle/app"), 2);
    downloadAndInstall(prompt, "update_e2e_about");
}

// The update server does not answer: the start-up check stays silent, the
// user's own check says that it failed rather than that nothing is newer.
void TestUpdateRoad::failedCheckIsTold()
{
    QTcpServer closed; // a port known to be free, closed again at once
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString base = QString("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    startProgram("update-failed-road", base);
    const QString signIn = waitForWindow("Vymora");
    QVERIFY2(!signIn.isEmpty(), qPrintable(output().right(3000)));
    QVERIFY2(QTest::qWaitFor([&] { return output().contains("toUpdate: false"); }, 20000),
             qPrintable(output().right(3000)));
    QVERIFY(!output().contains("AlertDlg"));
    checkFromAboutPage(signIn);
    QVERIFY2(QTest::qWaitFor([&] { return output().contains("Checking for updates failed. Please try again later."); },
                             20000),
             qPrintable(output().right(3000)));
    QVERIFY(!output().contains("Not found new version."));
    QTest::qWait(800);
    screenshot("update_e2e_check_failed");
    xdotool({"key", "Return"});
    QTest::qWait(500);
    m_process.kill();
    m_process.waitForFinished(5000);
}

// Opens the About page of the settings from the sign-in window and clicks
// "Check for Updates".
void TestUpdateRoad::checkFromAboutPage(const QString &signIn)
{
    // The settings button stands left of minimise and close in the sign-in
    // window's title bar (three 28-unit buttons, 1 unit from the right edge of
    // the 375-unit frame that the 379-unit window holds).
    xdotool({"windowactivate", "--sync", signIn});
    QVERIFY2(clickUntil(signIn, QPointF(2 + 375 - 1 - 28 * 2 - 14, 2 + 9), 379, "CSettingsForm::showEvent"),
             qPrintable(output().right(3000)));
    const QString settings = waitForWindow("Settings");
    QVERIFY(!settings.isEmpty());
    // "About", the last of the 56-unit rows below the 32-unit title bar and a
    // 24-unit margin, in the 320-unit navigation column; the deployment may
    // hide the site-name and background rows above it.
    bool about = false;
    for (int row = 8; row >= 6 && !about; --row)
        about = clickUntil(settings, QPointF(1 + 160, 1 + 32 + 24 + row * 56 + 22), 928, "index:8");
    QVERIFY2(about, qPrintable(output().right(3000)));
    screenshot("update_e2e_about_page");
    // "Check for Updates": centred in the page column, under the logo (104),
    // the name (32) and the version (14), 12 units apart, 48 from the top.
    const double pageLeft = 1 + 320;
    const double pageWidth = 928 - 2 - 320;
    QVERIFY2(clickUntil(settings, QPointF(pageLeft + pageWidth / 2, 1 + 32 + 48 + 104 + 12 + 32 + 12 + 14 + 12 + 10),
                        928, "Run download thread"),
             qPrintable(output().right(3000)));
}

QTEST_MAIN(TestUpdateRoad)
#include "tst_update_e2e.moc"
