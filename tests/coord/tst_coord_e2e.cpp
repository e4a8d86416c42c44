// The program's main road, run as the real program under the test's X server:
// sign in with the simulated engine's demo account, join a demo meeting, leave
// it, quit; and a clean exit from each main window and from a running call.
// The program is driven through the X server with xdotool, as a user would.

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include "../views/web/webfixture.h"
#include "engine/kxsdk/kxengine.h"
#include "platform/x11keepabove.h"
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
        QFile trigger(triggerPath());
        trigger.open(QIODevice::WriteOnly);
    }
    ~ProgramRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool start() { return startIn(m_process, QStringList(), "/output.txt"); }

    // A world file of the simulated engine in the user folder (instead of the demo world).
    void writeWorld(const QByteArray &world)
    {
        const QString folder = m_dir + "/appdata/TalveskVym";
        QDir().mkpath(folder);
        QFile f(folder + "/talveskrc");
        if (f.open(QIODevice::WriteOnly))
            f.write(world);
    }
    // Scenario events for the running engine; returns once the engine took them.
    bool inject(const QByteArray &line)
    {
        QFile f(triggerPath());
        if (!f.open(QIODevice::Append))
            return false;
        f.write(line + "\n");
        f.close();
        return QTest::qWaitFor([&] { return QFileInfo(triggerPath()).size() == 0; }, 10000);
    }
    QString triggerPath() const { return m_dir + "/trigger.txt"; }
    QString dir() const { return m_dir; }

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
        // Only the running program's engine takes scenario events.
        if (&process == &m_process)
            env.insert("KXSIM_TRIGGER_FILE", triggerPath());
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
    // The engine journals a call after the program has acted on it on screen
    // (a window is shown before the join is asked for): wait for the entry.
    bool waitForJournal(const QString &operation, int timeoutMs = 20000) const
    {
        return QTest::qWaitFor([&] { return journalIndex(operation) >= 0; }, timeoutMs);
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

// The account page of a fresh program with the account and password typed,
// the sign-in not yet asked for.
bool typeAccount(ProgramRun &run)
{
    const QString signInWindow = run.waitForWindow("Vymora");
    // Typing is only meaningful once the deferred start-up (engine, models) has run;
    // its last step lists the screens.
    if (signInWindow.isEmpty()
        || !QTest::qWaitFor([&] { return run.output().contains("Output screens info:"); }, 30000))
        return false;
    ProgramRun::focus(signInWindow);
    if (!signinroad::choosePrivateCloudAndServer(false, kServer))
        return false;
    ProgramRun::type(kAccount);
    ProgramRun::key("Tab");
    ProgramRun::type(kPassword);
    return true;
}

bool signIn(ProgramRun &run)
{
    if (!typeAccount(run))
        return false;
    ProgramRun::key("Return");
    return !run.waitForWindow("Vymora - Home").isEmpty();
}

bool joinMeeting(ProgramRun &run)
{
    if (run.waitForWindow("Vymora - Home").isEmpty())
        return false;
    return signinroad::joinFromHome(kMeeting);
}

// The development server signs the demo account in for this token; it hands
// the password on in the engine's sign-in form.
bool serveToken(webtest::DevServer &server, const QByteArray &token)
{
    kx::engine::IKXEngine *engine = createKXEngine();
    std::string encoded;
    engine->encodePassword(encoded, 0, kPassword);
    deleteKXEngine(engine);
    return server.cmd("http token " + token + " " + QByteArray(kAccount) + " " + QByteArray::fromStdString(encoded))
           == QByteArray("ok");
}

// The program started and ready on its sign-in window.
bool startSignedOut(ProgramRun &run)
{
    return run.start() && !run.waitForWindow("Vymora").isEmpty()
           && QTest::qWaitFor([&] { return run.output().contains("Output screens info:"); }, 20000);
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
    void lateSuccessAfterFailureShown();
    void tokenSignInThenJoinLinks();
    void handOverPromptStaysAbove();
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
    QVERIFY2(run.waitForJournal("loginWithLocation"), qPrintable(run.journal().join('\n')));

    QVERIFY2(joinMeeting(run), qPrintable(run.output().right(3000)));
    QVERIFY(!run.isShown("Vymora - Home"));
    QTest::qWait(1000); // frames arrive
    ProgramRun::screenshot("coord_e2e_3_incall");
    QVERIFY2(run.waitForJournal("joinConference"), qPrintable(run.journal().join('\n')));

    // Hang up from the toolbar, confirm with "Leave": back to the home window.
    QVERIFY2(hangUpFromToolbar(run), qPrintable(run.output().right(3000)));
    QVERIFY(!run.waitForWindow("Vymora - Home").isEmpty());
    QVERIFY(!run.isShown("Vymora - Meeting"));
    ProgramRun::screenshot("coord_e2e_4_home_again");
    QVERIFY2(run.waitForJournal("leaveConference"), qPrintable(run.journal().join('\n')));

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
    QVERIFY(serveToken(server, "tok-e2e"));
    ProgramRun run("token_link");
    QVERIFY(startSignedOut(run));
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

namespace {

// A slow server: every answer of the engine takes this long, time enough to
// act while a sign-in is under way.
const int kSlowMs = 6000;
const QByteArray kSlowWorld = "[server]\nlatency_ms = 6000\n"
                              "[account.demo]\npassword = Demo@2024\ndisplay_name = Demo User\n"
                              "[meeting.1000001]\nname = Demo meeting\nsites = 2\n";


// The visible windows of the program titled exactly so (any title when empty).
QStringList windowsOf(ProgramRun &run, const QString &title)
{
    const QString pattern = title.isEmpty() ? QStringLiteral(".*") : "^" + QRegularExpression::escape(title) + "$";
    return ProgramRun::xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(run.process().processId()),
                                "--name", pattern})
        .split('\n', Qt::SkipEmptyParts);
}

} // namespace

// The engine answers a sign-in late, after the program already settled on a
// failure (an error the engine sent first): the error stays, the home window
// never opens, the late success is set aside and the engine signed out again;
// the next sign-in works.
void TestMainRoad::lateSuccessAfterFailureShown()
{
    ProgramRun run("late_success");
    run.writeWorld(kSlowWorld);
    QVERIFY(run.start());
    QVERIFY2(typeAccount(run), qPrintable(run.output().right(3000)));
    const QStringList before = windowsOf(run, QString());
    // The error reaches the program first: it is raised now, the sign-in asked for right after.
    QVERIFY(run.inject("error type=2;code=10007;action=loginWithLocation"));
    ProgramRun::key("Return");
    QVERIFY2(QTest::qWaitFor([&] { return run.journalIndex("loginWithLocation") >= 0; }, 10000),
             qPrintable(run.output().right(3000)));
    QVERIFY2(QTest::qWaitFor([&] { return run.output().contains("Change m_loginStatus from LoggingIn to LoginFailed"); },
                             3 * kSlowMs),
             qPrintable(run.output().right(3000)));
    QVERIFY2(QTest::qWaitFor([&] { return run.output().contains("Show message for SDK error, type: 2 , code: 10007"); },
                             10000),
             qPrintable(run.output().right(3000)));
    QString box;
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (const QString &w : windowsOf(run, QString()))
                if (!before.contains(w))
                    box = w;
            return !box.isEmpty();
        },
        10000));
    ProgramRun::screenshot("coord_e2e_late_success_1_error");
    // The success the engine still sends is set aside; the engine is told to sign out.
    QVERIFY2(QTest::qWaitFor([&] { return run.output().contains("Sign-in success arrived after the sign-in ended"); },
                             3 * kSlowMs),
             qPrintable(run.output().right(3000)));
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QStringList j = run.journal();
                     int login = -1, logout = -1;
                     for (int i = 0; i < j.size(); ++i) {
                         if (j.at(i).startsWith("loginWithLocation("))
                             login = i;
                         if (j.at(i).startsWith("logout("))
                             logout = i;
                     }
                     return login >= 0 && logout > login;
                 },
                 3 * kSlowMs),
             qPrintable(run.journal().join('\n')));
    QTest::qWait(1000);
    QVERIFY(!run.isShown("Vymora - Home"));
    QVERIFY(!run.output().contains("Change m_loginStatus from LoginFailed to LoggedIn"));
    QVERIFY(windowsOf(run, QString()).contains(box));
    ProgramRun::screenshot("coord_e2e_late_success_2_still_failed");

    // The error is confirmed; signing in again works.
    ProgramRun::focus(box);
    ProgramRun::key("Return");
    QVERIFY(QTest::qWaitFor([&] { return !windowsOf(run, QString()).contains(box); }, 10000));
    ProgramRun::focus(run.waitForWindow("Vymora"));
    ProgramRun::key("Return");
    QVERIFY2(!run.waitForWindow("Vymora - Home", 4 * kSlowMs).isEmpty(), qPrintable(run.output().right(3000)));
    ProgramRun::focus(run.waitForWindow("Vymora - Home"));
    ProgramRun::key("ctrl+q");
    QVERIFY(run.process().waitForFinished(3 * kSlowMs));
}

// A token link without a protocol signs in (over http, as its port says); a
// join link for the same server then joins as the signed-in user, without a
// sign-out; a link for another server signs out and asks for a name above
// every window, then joins as a guest.
void TestMainRoad::tokenSignInThenJoinLinks()
{
    webtest::DevServer server;
    QVERIFY(server.start());
    QVERIFY(serveToken(server, "tok-links"));
    ProgramRun run("token_then_links");
    QVERIFY(startSignedOut(run));
    const QString token = QString("--url=vymora://127.0.0.1/join?token=tok-links&port=%1").arg(server.httpPort);
    QCOMPARE(run.runSecondInstance({token}), 0);
    QVERIFY2(!run.waitForWindow("Vymora - Home").isEmpty(), qPrintable(run.output().right(3000)));
    QVERIFY(!run.output().contains("not a valid address"));
    QCOMPARE(server.count("/api/rest/v2.0/web/login"), 1);

    // Same server: the signed-in user joins.
    bool prompted = false;
    QCOMPARE(run.runSecondInstance({"--url=vymora://127.0.0.1/join?confid=" + QString(kMeeting)}, &prompted), 0);
    QVERIFY(!prompted);
    QVERIFY2(!run.waitForWindow("Vymora - Meeting").isEmpty(), qPrintable(run.output().right(3000)));
    QVERIFY(!run.output().contains("Logout and prepare to call with url server address"));
    QCOMPARE(run.journalIndex("logout"), -1);
    QVERIFY2(run.waitForJournal("joinConference"), qPrintable(run.journal().join('\n')));
    QCOMPARE(run.journalIndex("joinConferenceWithLocation"), -1);
    ProgramRun::screenshot("coord_e2e_token_links_1_joined_as_user");
    QVERIFY(signinroad::hangUpFromToolbar());
    QVERIFY(!run.waitForWindow("Vymora - Home").isEmpty());

    // Another server: signed out, and the name is asked for above every window.
    QCOMPARE(run.runSecondInstance({"--url=vymora://other.vymora.test/join?confid=" + QString(kMeeting)}), 0);
    QVERIFY2(QTest::qWaitFor([&] { return run.output().contains("m_pJoinConfDisplayNameDlg shown"); }, 20000),
             qPrintable(run.output().right(3000)));
    QString prompt;
    QString signIn;
    QVERIFY(QTest::qWaitFor(
        [&] {
            signIn = windowsOf(run, "Vymora").value(0);
            prompt = windowsOf(run, "Vymora - Join meeting").value(0);
            return !signIn.isEmpty() && !prompt.isEmpty();
        },
        10000));
    QTest::qWait(1500);  // whatever the sign-out brings forward has come
    bool known = false;
    QVERIFY2(kx_app::platform::CX11KeepAbove::isAbove(prompt.toULong(), signIn.toULong(), &known) && known,
             "the name prompt lies under the sign-in window");
    ProgramRun::screenshot("coord_e2e_token_links_2_name_prompt");
    ProgramRun::focus(prompt);
    ProgramRun::type("Guest Road");
    // "Video", below the name and the two boxes (0.7 of the dialog's height).
    const QRect dialog = signinroad::windowGeometry(prompt);
    signinroad::click(QPoint(dialog.center().x(), dialog.top() + int(dialog.height() * 0.7)));
    QVERIFY2(!run.waitForWindow("Vymora - Meeting").isEmpty(), qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitForJournal("joinConferenceWithLocation"), qPrintable(run.journal().join('\n')));
    ProgramRun::focus(run.waitForWindow("Vymora - Meeting"));
    ProgramRun::key("ctrl+q");
    QVERIFY(run.process().waitForFinished(8000));
    QVERIFY(!run.output().contains("tok-links"));
}

// A second start while the running program signs in: its box says so and
// stays above the home window that opens when the sign-in ends.
void TestMainRoad::handOverPromptStaysAbove()
{
    ProgramRun run("handover_above");
    run.writeWorld(kSlowWorld);
    QVERIFY(run.start());
    QVERIFY2(typeAccount(run), qPrintable(run.output().right(3000)));
    ProgramRun::key("Return");
    QVERIFY(QTest::qWaitFor([&] { return run.output().contains("Change m_loginStatus from NotLogin to LoggingIn"); },
                            10000));
    QProcess second;
    QVERIFY(run.startIn(second, {"--url=vymora://demo.vymora.test/join?confid=" + QString(kMeeting)},
                        "/output-second.txt"));
    QString box;
    QVERIFY(QTest::qWaitFor(
        [&] {
            box = ProgramRun::xdotool({"search", "--onlyvisible", "--pid", QString::number(second.processId()),
                                       "--name", "^Prompt$"})
                      .section('\n', 0, 0);
            return !box.isEmpty();
        },
        20000));
    const QString home = run.waitForWindow("Vymora - Home", 4 * kSlowMs);
    QVERIFY2(!home.isEmpty(), qPrintable(run.output().right(3000)));
    // The home window keeps opening windows of its own for a while (its web
    // page): the box comes back on top after each.
    bool known = false;
    bool above = false;
    QTest::qWaitFor(
        [&] {
            above = kx_app::platform::CX11KeepAbove::isAbove(box.toULong(), home.toULong(), &known);
            return above;
        },
        10000);
    ProgramRun::screenshot("coord_e2e_handover_prompt_above_home");
    QVERIFY(known);
    QVERIFY2(above, "the hand-over box lies under the home window");
    ProgramRun::focus(box);
    ProgramRun::key("Return");
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 0);
    ProgramRun::focus(run.waitForWindow("Vymora - Home"));
    ProgramRun::key("ctrl+q");
    QVERIFY(run.process().waitForFinished(3 * kSlowMs));
}

QTEST_MAIN(TestMainRoad)
#include "tst_coord_e2e.moc"
