// The home window's road in the real program under the test's X server,
// driven with xdotool: sign in, open the join dialog from the home window
// (Ctrl+J), join a meeting by number with the camera choice, leave, back at
// home, join the same number again over the one offered, leave, open the
// profile panel from the avatar and sign out.

#include <QDirIterator>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

#include "../web/webfixture.h"
#include "signinroad.h"
#include "testsupport.h"

namespace {

const char *const kServer = "demo.vymora.test";
const char *const kAccount = "demo";
const char *const kPassword = "Demo@2024";
const char *const kMeeting = "1000001";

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

class Program
{
public:
    explicit Program(const QString &name) : m_dir(vymtest::testRoot() + "/" + name)
    {
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool start(const QString &webPrefix)
    {
        QProcessEnvironment env = signinroad::programEnvironment(m_dir);
        env.insert("KXSIM_WEB_PREFIX", webPrefix);
        QByteArray flags = "--renderer-process-limit=1 --disable-gpu";
        if (::geteuid() == 0)
            flags += " --no-sandbox";
        env.insert("QTWEBENGINE_CHROMIUM_FLAGS", QString::fromLatin1(flags));
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m_dir);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_dir + "/output.txt");
        m_process.start(QCoreApplication::applicationDirPath() + "/TalveskVym", QStringList());
        return m_process.waitForStarted(10000);
    }

    QString output() const
    {
        QFile f(m_dir + "/output.txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString journal() const
    {
        QFile f(m_dir + "/journal.txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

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
    bool waitGone(const QString &title, int timeoutMs = 20000)
    {
        return QTest::qWaitFor(
            [&] {
                return xdotool({"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"})
                    .isEmpty();
            },
            timeoutMs);
    }
    // Top-left corner and size of a window on the screen.
    QRect geometry(const QString &window)
    {
        const QString out = xdotool({"getwindowgeometry", "--shell", window});
        QMap<QString, int> v;
        for (const QString &line : out.split('\n'))
            v[line.section('=', 0, 0)] = line.section('=', 1).toInt();
        return QRect(v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]);
    }

    QProcess &process() { return m_process; }

private:
    QString m_dir;
    QProcess m_process;
};

void focus(const QString &w) { xdotool({"windowfocus", "--sync", w}); }
void type(const QString &t) { xdotool({"type", "--delay", "15", t}); }
void key(const QString &k) { xdotool({"key", k}); }
void click(QPoint p)
{
    xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
    xdotool({"click", "1"});
}

} // namespace

class TestHomeRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("xdotool is needed to drive the program");
        QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/TalveskVym"));
    }

    void joinFromTheJoinDialog()
    {
        webtest::DevServer server;
        QVERIFY(server.start());
        Program run("homeroad");
        QVERIFY(run.start(server.prefix()));

        // Sign in with the keyboard, as the program's main road does.
        const QString signIn = run.waitForWindow("Vymora");
        QVERIFY(!signIn.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return run.output().contains("Output screens info:"); }, 20000));
        focus(signIn);
        QVERIFY2(signinroad::signInAccount(kServer, kAccount, kPassword), qPrintable(run.output().right(3000)));
        QString home = run.waitForWindow("Vymora - Home");
        QVERIFY2(!home.isEmpty(), qPrintable(run.output().right(3000)));
        // The meeting list comes from the development server.
        QTRY_VERIFY_WITH_TIMEOUT(server.count("/h5") > 0, 20000);
        QTest::qWait(2500);
        screenshot("home_e2e_1_home");

        // Ctrl+J opens "Join a Meeting"; the number typed there is joined.
        focus(home);
        key("ctrl+j");
        const QString join = run.waitForWindow("Vymora");
        QVERIFY2(!join.isEmpty(), qPrintable(run.output().right(3000)));
        focus(join);
        type(kMeeting);
        screenshot("home_e2e_2_join_dialog");
        key("Return");
        QVERIFY2(QTest::qWaitFor([&] { return run.journal().contains("joinConference("); }, 15000),
                 qPrintable(run.journal().right(2000)));
        QVERIFY(run.journal().contains(kMeeting));
        QVERIFY(run.waitGone("Vymora - Home"));
        QTest::qWait(800);
        screenshot("home_e2e_3_in_call");

        // Leave the meeting from the toolbar.
        QVERIFY(!run.waitForWindow("Vymora - Meeting").isEmpty());
        QVERIFY(signinroad::hangUpFromToolbar());
        QVERIFY(QTest::qWaitFor([&] { return run.journal().contains("leaveConference"); }, 15000));
        home = run.waitForWindow("Vymora - Home");
        QVERIFY(!home.isEmpty());
        screenshot("home_e2e_4_home_again");

        // Joining again: the number joined last is offered, and typing it
        // once more replaces it rather than adding to it.
        focus(home);
        key("ctrl+j");
        const QString again = run.waitForWindow("Vymora");
        QVERIFY2(!again.isEmpty(), qPrintable(run.output().right(3000)));
        focus(again);
        screenshot("home_e2e_4a_join_offers_last");
        type(kMeeting);
        key("Return");
        const QString joined = QStringLiteral("conference_name=%1").arg(kMeeting);
        QVERIFY2(QTest::qWaitFor([&] { return run.journal().count(joined) == 2; }, 15000),
                 qPrintable(run.journal().right(2000)));
        QVERIFY(!run.journal().contains(QString(kMeeting) + kMeeting));
        QVERIFY(run.waitGone("Vymora - Home"));
        QVERIFY(!run.waitForWindow("Vymora - Meeting").isEmpty());
        QVERIFY(signinroad::hangUpFromToolbar());
        QVERIFY(QTest::qWaitFor([&] { return run.journal().count("leaveConference") == 2; }, 15000));
        home = run.waitForWindow("Vymora - Home");
        QVERIFY(!home.isEmpty());

        // The avatar opens the profile panel; its Logout signs out.
        const QRect homeRect = run.geometry(home);
        const double scale = 1.2; // the program's scale on a 1920 x 1080 screen
        click(homeRect.topLeft() + QPoint(int(1 + 48 * scale), int(1 + 88 * scale)));
        const QString profile = run.waitForWindow("Vymora", 10000);
        QVERIFY2(!profile.isEmpty(), qPrintable(run.output().right(3000)));
        screenshot("home_e2e_5_profile");
        const QRect p = run.geometry(profile);
        // Logout lies below the title band, the details, the two entries and the lines.
        const int logoutY = p.top() + int((1 + 96 + 1 + 198 + 1 + 48 + 1 + 48 + 1 + 20) * scale);
        click(QPoint(p.left() + int(60 * scale), logoutY));
        QVERIFY2(QTest::qWaitFor([&] { return run.journal().contains("logout("); }, 10000),
                 qPrintable(run.output().right(3000)));
        QVERIFY(run.waitGone("Vymora - Home"));
        QVERIFY(!run.waitForWindow("Vymora").isEmpty());
        screenshot("home_e2e_6_signed_out");

        focus(run.waitForWindow("Vymora"));
        key("ctrl+q");
        QVERIFY(run.process().waitForFinished(8000));
        QCOMPARE(run.process().exitCode(), 0);
        QVERIFY(!run.output().contains(kPassword));

        // The sign-out sticks: the next start stays on the sign-in window,
        // whose account field still holds the name.
        QVERIFY(run.start(server.prefix()));
        QVERIFY2(QTest::qWaitFor([&] { return run.output().contains("CLoginManager::tryAutoLogin"); }, 30000),
                 qPrintable(run.output().right(3000)));
        QVERIFY(!run.waitForWindow("Vymora").isEmpty());
        QVERIFY(run.waitForWindow("Vymora - Home", 5000).isEmpty());
        QVERIFY2(!run.output().contains("getIsAutoLogin: true"), qPrintable(run.output().right(3000)));
        // ... without changing what the user chose for automatic sign-in: the
        // settings' "Login automatically" stays as it was (ticked by default).
        {
            QDirIterator config(vymtest::testRoot() + "/homeroad", {"config.ini"}, QDir::Files,
                                QDirIterator::Subdirectories);
            QVERIFY(config.hasNext());
            const QSettings stored(config.next(), QSettings::IniFormat);
            QCOMPARE(stored.value("Config/RememberMe", 1).toInt(), 1);
            QCOMPARE(stored.value("RunningStatus/SignedOut").toInt(), 1);
        }
        screenshot("home_e2e_7_next_start_signed_out");
        focus(run.waitForWindow("Vymora"));
        key("ctrl+q");
        QVERIFY(run.process().waitForFinished(8000));
        QCOMPARE(run.process().exitCode(), 0);
    }
};

QTEST_MAIN(TestHomeRoad)
#include "tst_home_e2e.moc"
