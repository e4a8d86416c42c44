// The program's main road, run as the real program under the test's X server:
// sign in with the simulated engine's demo account, join a demo meeting, leave
// it, quit; and a clean exit from each main window and from a running call.
// The program is driven through the X server with xdotool, as a user would.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include "../views/web/webfixture.h"
#include "engine/kxsdk/kxengine.h"
#include "signinroad.h"
#include "testsupport.h"

namespace {

const char *const kServer = "demo.vymora.test";
const char *const kAccount = "demo";
const char *const kPassword = "Demo@2024";
const char *const kMeeting = "1000001";

class ProgramRun
{
public:
    explicit ProgramRun(const QString &name) : m_dir(vymtest::testRoot() + "/" + name)
    {
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir);
    }
    ~ProgramRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool start() { return startIn(m_process, QStringList(), "/output.txt"); }

    // Another instance of the program for the same user; confirms the prompt it
    // may show first and returns its exit code.
    int runSecondInstance(const QStringList &args, bool *prompted = nullptr)
    {
        QProcess second;
        if (!startIn(second, args, "/output-second.txt"))
            return -1;
        bool sawPrompt = false;
        QTest::qWaitFor(
            [&] {
                if (second.state() == QProcess::NotRunning)
                    return true;
                const QString box = xdotool({"search", "--onlyvisible", "--name", "^Prompt$"}).section('\n', 0, 0);
                if (!box.isEmpty()) {
                    sawPrompt = true;
                    screenshot("coord_e2e_second_instance_prompt");
                    focus(box);
                    key("Return");
                }
                return false;
            },
            15000);
        if (prompted)
            *prompted = sawPrompt;
        if (second.state() != QProcess::NotRunning && !second.waitForFinished(5000))
            return -1;
        qInfo() << "second instance:" << second.exitStatus() << second.exitCode();
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

    bool startIn(QProcess &process, const QStringList &args, const QString &outputName)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("appdata", m_dir + "/appdata");
        env.insert("XDG_CONFIG_HOME", m_dir + "/config");
        env.insert("XDG_DATA_HOME", m_dir + "/data");
        env.insert("XDG_CACHE_HOME", m_dir + "/cache");
        env.insert("KXSIM_JOURNAL", journalPath());
        env.remove("QT_QPA_PLATFORM");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_dir);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(m_dir + outputName);
        process.start(QCoreApplication::applicationDirPath() + "/TalveskVym", args);
        return process.waitForStarted(10000);
    }

    QString journalPath() const { return m_dir + "/journal.txt"; }
    QStringList journal() const
    {
        QFile f(journalPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Index of the first journal entry of the operation, -1 when absent.
    int journalIndex(const QString &operation) const
    {
        const QStringList entries = journal();
        for (int i = 0; i < entries.size(); ++i)
            if (entries.at(i).startsWith(operation + "("))
                return i;
        return -1;
    }

    static QString xdotool(const QStringList &args)
    {
        QProcess p;
        p.start("xdotool", args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The id of the visible window with exactly this title, waiting for it.
    QString waitForWindow(const QString &title, int timeoutMs = 20000)
    {
        QString id;
        QTest::qWaitFor(
            [&] {
                id = xdotool({"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"})
                         .section('\n', 0, 0);
                return !id.isEmpty() || m_process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        return id;
    }
    bool isShown(const QString &title)
    {
        return !xdotool({"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"})
                    .isEmpty();
    }

    static void focus(const QString &window) { xdotool({"windowfocus", "--sync", window}); }
    static void type(const QString &text) { xdotool({"type", "--delay", "15", text}); }
    static void key(const QString &key) { xdotool({"key", key}); }

    static void screenshot(const QString &name)
    {
        // The whole screen: the program is another process.
        QTest::qWait(300);
        const QPixmap pixmap = QGuiApplication::primaryScreen()->grabWindow(0);
        pixmap.save(vymtest::screenshotDir() + "/" + name + ".png");
    }

    QProcess &process() { return m_process; }
    QString output() const
    {
        QFile f(m_dir + "/output.txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QString m_dir;
    QProcess m_process;
};

bool signIn(ProgramRun &run)
{
    const QString signInWindow = run.waitForWindow("Vymora");
    if (signInWindow.isEmpty())
        return false;
    // Typing is only meaningful once the deferred start-up (engine, models) has run;
    // its last step lists the screens.
    if (!QTest::qWaitFor([&] { return run.output().contains("Output screens info:"); }, 20000))
        return false;
    ProgramRun::focus(signInWindow);
    if (!signinroad::choosePrivateCloudAndServer(false, kServer))
        return false;
    ProgramRun::type(kAccount);
    ProgramRun::key("Tab");
    ProgramRun::type(kPassword);
    ProgramRun::key("Return");
    return !run.waitForWindow("Vymora - Home").isEmpty();
}

bool joinMeeting(ProgramRun &run)
{
    if (run.waitForWindow("Vymora - Home").isEmpty())
        return false;
    return signinroad::joinFromHome(kMeeting);
}

bool hangUpFromToolbar(ProgramRun &run)
{
    if (run.waitForWindow("Vymora - Meeting").isEmpty())
        return false;
    return signinroad::hangUpFromToolbar();
}

} // namespace

class TestMainRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mainRoad();
    void secondInstanceHandsOver();
    void exitCleanly_data();
    void exitCleanly();
    void tokenLinkAsksOnce();
};

void TestMainRoad::initTestCase()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed to drive the program");
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/TalveskVym"));
}

void TestMainRoad::mainRoad()
{
    ProgramRun run("mainroad");
    QVERIFY(run.start());
    QVERIFY(!run.waitForWindow("Vymora").isEmpty());
    QTest::qWait(500);
    ProgramRun::screenshot("coord_e2e_1_signin");

    QVERIFY2(signIn(run), qPrintable(run.output().right(3000)));
    QVERIFY(!run.isShown("Vymora"));
    ProgramRun::screenshot("coord_e2e_2_home");
    // The web engine is opened for the home window's pages, after the sign-in
    // window is up, and not replaced by its stand-in.
    const QString log = run.output();
    const int signInUp = log.indexOf("slotOnTimerDelayHandle4WinShow");
    const int webEngine = log.indexOf("web engine module loaded:");
    QVERIFY(signInUp >= 0);
    QVERIFY2(webEngine > signInUp, qPrintable(log.left(6000)));
    QVERIFY(!log.contains("web engine module not loaded"));
    QVERIFY(run.journalIndex("loginWithLocation") >= 0);

    QVERIFY2(joinMeeting(run), qPrintable(run.output().right(3000)));
    QVERIFY(!run.isShown("Vymora - Home"));
    QTest::qWait(1000); // frames arrive
    ProgramRun::screenshot("coord_e2e_3_incall");
    QVERIFY(run.journalIndex("joinConference") >= 0);

    // Hang up from the toolbar, confirm with "Leave": back to the home window.
    QVERIFY2(hangUpFromToolbar(run), qPrintable(run.output().right(3000)));
    QVERIFY(!run.waitForWindow("Vymora - Home").isEmpty());
    QVERIFY(!run.isShown("Vymora - Meeting"));
    ProgramRun::screenshot("coord_e2e_4_home_again");
    QVERIFY(run.journalIndex("leaveConference") >= 0);

    // Quit from the home window.
    ProgramRun::focus(run.waitForWindow("Vymora - Home"));
    ProgramRun::key("ctrl+q");
    QVERIFY(run.process().waitForFinished(8000));
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
    ProgramRun::screenshot("coord_e2e_5_after_quit");
}

void TestMainRoad::secondInstanceHandsOver()
{
    ProgramRun run("second");
    QVERIFY(run.start());
    QVERIFY(signIn(run));

    // A plain second start says the program runs, then only brings it forward.
    bool prompted = false;
    QCOMPARE(run.runSecondInstance(QStringList(), &prompted), 0);
    QVERIFY(prompted);
    QVERIFY(run.isShown("Vymora - Home"));
    QTRY_VERIFY(run.output().contains("Only activate the app"));

    // A launch URL for the signed-in server joins the meeting in the running program.
    const QString url = QString("--url=vymora://%1/join?confid=%2&showPromptDialog=false").arg(kServer, kMeeting);
    QCOMPARE(run.runSecondInstance({url}, &prompted), 0);
    QVERIFY(!prompted);
    QVERIFY2(!run.waitForWindow("Vymora - Meeting").isEmpty(), qPrintable(run.output().right(3000)));
    ProgramRun::screenshot("coord_e2e_second_instance_joined");

    ProgramRun::focus(run.waitForWindow("Vymora - Meeting"));
    ProgramRun::key("ctrl+q");
    QVERIFY(run.process().waitForFinished(8000));
    QCOMPARE(run.process().exitCode(), 0);
}

void TestMainRoad::exitCleanly_data()
{
    QTest::addColumn<QString>("from");
    QTest::newRow("sign-in window") << "Vymora";
    QTest::newRow("home window") << "Vymora - Home";
    QTest::newRow("running call") << "Vymora - Meeting";
}

void TestMainRoad::exitCleanly()
{
    QFETCH(QString, from);
    ProgramRun run("exit_" + QString(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(run.start());
    QVERIFY(!run.waitForWindow("Vymora").isEmpty());
    QTest::qWait(500);
    if (from != "Vymora")
        QVERIFY(signIn(run));
    if (from == "Vymora - Meeting") {
        QVERIFY(joinMeeting(run));
        QTest::qWait(500);
    }

    ProgramRun::focus(run.waitForWindow(from));
    ProgramRun::key("ctrl+q");
    QVERIFY2(run.process().waitForFinished(8000), "the program did not end");
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);

    // Call left, signed out, engine released, in that order.
    const int leave = run.journalIndex("leaveConference");
    const int logout = run.journalIndex("logout");
    const int release = run.journalIndex("deleteKXEngine");
    QVERIFY2(release >= 0, qPrintable(run.journal().join('\n')));
    if (from == "Vymora - Meeting") {
        QVERIFY(leave >= 0);
        QVERIFY(leave < logout);
    } else {
        QCOMPARE(leave, -1);
    }
    if (from == "Vymora") {
        QCOMPARE(logout, -1);
    } else {
        QVERIFY(logout >= 0);
        QVERIFY(logout < release);
    }
    const QString out = run.output();
    QVERIFY(out.contains("Exit app"));
    // The messaging engine goes before the video engine.
    const int messaging = out.indexOf("CELoginManager::releaseinstance");
    const int video = out.indexOf("CKXSdkManager::releaseInstance");
    QVERIFY(messaging >= 0);
    QVERIFY(messaging < video);
    // No secret in the program's output.
    QVERIFY(!out.contains(kPassword));
}

// A sign-in link with a token handed to the running, signed-out program: the
// token, good for one sign-in, is asked for once, and the user arrives home.
void TestMainRoad::tokenLinkAsksOnce()
{
    webtest::DevServer server;
    QVERIFY(server.start());
    // The server hands the password on in the engine's sign-in form.
    kx::engine::IKXEngine *engine = createKXEngine();
    std::string encoded;
    engine->encodePassword(encoded, 0, kPassword);
    deleteKXEngine(engine);
    QCOMPARE(server.cmd("http token tok-e2e " + QByteArray(kAccount) + " " + QByteArray::fromStdString(encoded)),
             QByteArray("ok"));

    ProgramRun run("token_link");
    QVERIFY(run.start());
    QVERIFY(!run.waitForWindow("Vymora").isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return run.output().contains("Output screens info:"); }, 20000));
    const QString url =
        QString("--url=vymora://127.0.0.1/join?token=tok-e2e&protocol=http&port=%1").arg(server.httpPort);
    bool prompted = false;
    QCOMPARE(run.runSecondInstance({url}, &prompted), 0);
    QVERIFY2(!run.waitForWindow("Vymora - Home").isEmpty(), qPrintable(run.output().right(3000)));
    ProgramRun::screenshot("coord_e2e_token_link_home");
    // Room for a second request to show up, were one made.
    QTest::qWait(2000);
    QCOMPARE(server.count("/api/rest/v2.0/web/login"), 1);
    QVERIFY(!run.output().contains("tok-e2e"));

    ProgramRun::focus(run.waitForWindow("Vymora - Home"));
    ProgramRun::key("ctrl+q");
    QVERIFY(run.process().waitForFinished(8000));
    QCOMPARE(run.process().exitCode(), 0);
}

QTEST_MAIN(TestMainRoad)
#include "tst_coord_e2e.moc"
