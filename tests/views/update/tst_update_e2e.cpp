// The update road of the real program under the test's X server, driven with
// xdotool: the start-up check finds a newer version on the development
// server, Download fetches the package, Yes hands it to the installer named in
// app-config.ini (a fake that records its arguments) and the program ends.
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include "testsupport.h"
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

private:
    QString waitForWindow(const QString &title, int timeoutMs = 20000);
    void clickRightButton(const QString &window);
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

void TestUpdateRoad::updateAtStartUp()
{
    m_dir = vymtest::testRoot() + "/update-road";
    QDir(m_dir).removeRecursively();
    const QString app = m_dir + "/app";
    QDir().mkpath(app);
    // A copy of the program whose deployment names the update service and the fake installer.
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
    const QString record = m_dir + "/installer-called.txt";
    config.replace("SoftwareUpdateAddress=\n", QString("SoftwareUpdateAddress=%1/update\n").arg(m_server.base()));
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
    script.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(record).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("appdata", m_dir + "/appdata");
    env.insert("XDG_CONFIG_HOME", m_dir + "/config");
    env.insert("XDG_DATA_HOME", m_dir + "/data");
    env.insert("XDG_CACHE_HOME", m_dir + "/cache");
    env.insert("KXSIM_JOURNAL", m_dir + "/journal.txt");
    env.remove("QT_QPA_PLATFORM");
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(m_dir);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_dir + "/output.txt");
    m_process.start(app + "/TalveskVym", QStringList());
    QVERIFY(m_process.waitForStarted(10000));

    const QString prompt = waitForWindow("Software Update");
    QVERIFY2(!prompt.isEmpty(), qPrintable(output().right(3000)));
    QVERIFY(output().contains("Update Url: " + m_server.base() + "/update/flag/bundle/app"));
    screenshot("update_e2e_1_found");
    clickRightButton(prompt); // Download
    QVERIFY2(QTest::qWaitFor([&] { return output().contains("download done"); }, 20000),
             qPrintable(output().right(3000)));
    screenshot("update_e2e_2_downloaded");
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

QTEST_MAIN(TestUpdateRoad)
#include "tst_update_e2e.moc"
