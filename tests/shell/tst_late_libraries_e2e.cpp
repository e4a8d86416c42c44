// The real program opens the video engine and the messaging library after the
// sign-in window's first picture. Run under the test's X server: it still
// starts and signs in with them opened late, and a program folder without the
// engine library still shows its sign-in window and says in its log which
// library is missing and why.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "signinroad.h"
#include "testsupport.h"

class TstLateLibrariesE2E : public QObject
{
    Q_OBJECT

    QProcess m_process;
    QString m_dir;

    QString output() const
    {
        QFile f(m_dir + "/output.txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    bool waitOutput(const QString &text, int timeoutMs = 30000) const
    {
        return QTest::qWaitFor([&] { return output().contains(text); }, timeoutMs);
    }
    void start(const QString &name, const QString &program)
    {
        m_dir = vymtest::testRoot() + "/" + name;
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir + "/home");
        QProcessEnvironment env = signinroad::programEnvironment(m_dir);
        env.insert("HOME", m_dir + "/home");
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m_dir);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_dir + "/output.txt");
        m_process.start(program, QStringList());
        QVERIFY(m_process.waitForStarted(10000));
    }
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("xdotool is needed to drive the program");
        QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/TalveskVym"));
    }
    void cleanup() { stop(); }

    void signsInWithLibrariesOpenedLate()
    {
        start("late-libraries-e2e", QCoreApplication::applicationDirPath() + "/TalveskVym");
        QString signIn;
        QVERIFY(QTest::qWaitFor([&] { return !(signIn = signinroad::visibleWindow("Vymora")).isEmpty(); }, 30000));
        QVERIFY2(waitOutput("Output screens info:"), qPrintable(output().right(3000)));
        const QString log = output();
        // Opened by the deferred start-up, which runs after the first show.
        const int shown = log.indexOf("slotOnTimerDelayHandle4WinShow");
        const int engine = log.indexOf("video engine library loaded:");
        const int messaging = log.indexOf("messaging library loaded:");
        QVERIFY2(shown >= 0 && engine > shown && messaging > shown, qPrintable(log.right(3000)));
        QVERIFY2(log.indexOf("createKXEngine done") > engine, qPrintable(log.right(3000)));
        signinroad::xdotool({"windowfocus", "--sync", signIn});
        QVERIFY2(signinroad::signInAccount("demo.vymora.test", "demo", "Demo@2024"), qPrintable(output().right(3000)));
        QVERIFY(!output().contains("not loaded:"));
    }

    // The program alone in a folder of its own, with everything beside it but
    // the engine library.
    void missingEngineLibraryIsReported()
    {
        const QString bin = QCoreApplication::applicationDirPath();
        const QString folder = vymtest::testRoot() + "/late-libraries-folder";
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        // A copy, not a link: the program looks for its libraries in the
        // folder it really lies in.
        QVERIFY(QFile::copy(bin + "/TalveskVym", folder + "/TalveskVym"));
        QFile(folder + "/TalveskVym").setPermissions(QFile::permissions(bin + "/TalveskVym"));
        for (const QFileInfo &entry : QDir(bin).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QString name = entry.fileName();
            if (name == "TalveskVym" || name == "libkxsdk.so" || name.startsWith("tst_") || name.startsWith("test_")
                || name.startsWith("bench_"))
                continue;
            QVERIFY(QFile::link(entry.absoluteFilePath(), folder + "/" + name));
        }
        start("late-libraries-missing-e2e", folder + "/TalveskVym");
        QVERIFY(QTest::qWaitFor([&] { return !signinroad::visibleWindow("Vymora").isEmpty(); }, 30000));
        QVERIFY2(waitOutput("video engine library not loaded:"), qPrintable(output().right(3000)));
        const QString log = output();
        const QString line = log.mid(log.indexOf("video engine library not loaded:")).section('\n', 0, 0);
        QVERIFY2(line.contains("libkxsdk.so"), qPrintable(line));
        QVERIFY2(waitOutput("Output screens info:"), qPrintable(output().right(3000)));
        QCOMPARE(m_process.state(), QProcess::Running);
        QVERIFY(!signinroad::visibleWindow("Vymora").isEmpty());
        QDir(folder).removeRecursively();
    }
};

QTEST_MAIN(TstLateLibrariesE2E)
#include "tst_late_libraries_e2e.moc"
