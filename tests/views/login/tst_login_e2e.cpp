// The real program under the test's X server, driven by keyboard and mouse
// through xdotool: the demo account signs in through the sign-in pages and
// reaches the home window; a guest joins a meeting by its number.

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include "signinroad.h"
#include "testsupport.h"

namespace {

const char *const kServer = "demo.vymora.test";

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

    // The program from a folder of its own whose deployment file has these
    // values replaced (the folder beside the program holds that file).
    bool prepareOwnFolder(const QMap<QString, QString> &deployment)
    {
        const QString bin = QCoreApplication::applicationDirPath();
        const QString own = m_dir + "/program";
        QDir().mkpath(own);
        if (!QFile::copy(bin + "/TalveskVym", own + "/TalveskVym"))
            return false;
        QFile::setPermissions(own + "/TalveskVym", QFile::permissions(bin + "/TalveskVym"));
        QFile::copy(bin + "/log4qt_win.properties", own + "/log4qt_win.properties");
        QFile::link(bin + "/translations", own + "/translations");
        QFile::link(bin + "/resources", own + "/resources");
        // The program loads its libraries from its own folder only.
        for (const QFileInfo &lib : QDir(bin).entryInfoList({QStringLiteral("*.so")}, QDir::Files))
            QFile::link(lib.filePath(), own + "/" + lib.fileName());
        QFile in(bin + "/app-config.ini");
        QFile out(own + "/app-config.ini");
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return false;
        for (QByteArray line : in.readAll().split('\n')) {
            const QString key = QString::fromUtf8(line).section('=', 0, 0);
            if (deployment.contains(key))
                line = (key + "=" + deployment.value(key)).toUtf8();
            out.write(line + "\n");
        }
        m_program = own + "/TalveskVym";
        return true;
    }

    // A world file of the simulated engine in the user folder.
    void writeWorld(const QByteArray &world)
    {
        const QString folder = m_dir + "/appdata/TalveskVym";
        QDir().mkpath(folder);
        QFile f(folder + "/talveskrc");
        f.open(QIODevice::WriteOnly);
        f.write(world);
    }

    bool start()
    {
        QProcessEnvironment env = signinroad::programEnvironment(m_dir);
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m_dir);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_dir + "/output.txt");
        m_process.start(m_program.isEmpty() ? QCoreApplication::applicationDirPath() + "/TalveskVym" : m_program,
                        QStringList());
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
                id = signinroad::xdotool({"search", "--onlyvisible", "--name",
                                          "^" + QRegularExpression::escape(title) + "$"})
                         .section('\n', 0, 0);
                return !id.isEmpty() || m_process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        return id;
    }

    // The sign-in window once the deferred start-up has run, focused.
    bool signInWindowReady()
    {
        const QString id = waitForWindow("Vymora");
        if (id.isEmpty())
            return false;
        if (!QTest::qWaitFor([&] { return output().contains("Output screens info:"); }, 20000))
            return false;
        QTest::qWait(300);
        signinroad::xdotool({"windowfocus", "--sync", id});
        return true;
    }

    bool quit(const QString &window)
    {
        signinroad::xdotool({"windowfocus", "--sync", waitForWindow(window)});
        signinroad::key("ctrl+q");
        // The key's short wait may already have seen the end.
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(8000))
            return false;
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    static void screenshot(const QString &name)
    {
        QTest::qWait(300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(vymtest::screenshotDir() + "/" + name + ".png");
    }

private:
    QString m_dir;
    QString m_program;
    QProcess m_process;
};

} // namespace

class TestLoginRoads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void demoAccountReachesHome();
    void guestJoinsByNumber();
    void securityNoticeBeforeAutomaticSignIn();
    void expiredPasswordChangedBackToSignIn();
    void noServerIsTold_data();
    void noServerIsTold();
};

void TestLoginRoads::initTestCase()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed to drive the program");
}

void TestLoginRoads::demoAccountReachesHome()
{
    Program program("demo_sign_in");
    QVERIFY(program.start());
    QVERIFY2(program.signInWindowReady(), qPrintable(program.output().right(3000)));
    Program::screenshot("login_e2e_1_type_page");
    QVERIFY2(signinroad::choosePrivateCloudAndServer(false, kServer), qPrintable(program.output().right(3000)));
    Program::screenshot("login_e2e_2_account_page");
    signinroad::type("demo");
    signinroad::key("Tab");
    signinroad::type("Demo@2024");
    signinroad::key("Return");
    QVERIFY2(!program.waitForWindow("Vymora - Home").isEmpty(), qPrintable(program.output().right(3000)));
    Program::screenshot("login_e2e_3_home");
    QVERIFY(program.journal().contains("loginWithLocation("));
    // The password never reaches the log.
    QVERIFY(!program.output().contains("Demo@2024"));
    QVERIFY(program.quit("Vymora - Home"));
}

void TestLoginRoads::guestJoinsByNumber()
{
    Program program("guest_join");
    QVERIFY(program.start());
    QVERIFY2(program.signInWindowReady(), qPrintable(program.output().right(3000)));
    QVERIFY2(signinroad::choosePrivateCloudAndServer(true, kServer), qPrintable(program.output().right(3000)));
    Program::screenshot("login_e2e_4_join_page");
    signinroad::type("1000002*2468"); // meeting number and its password
    signinroad::key("Tab");
    signinroad::type("Guest Room");
    Program::screenshot("login_e2e_5_join_filled");
    signinroad::key("Return");
    QVERIFY2(!program.waitForWindow("Vymora - Meeting").isEmpty(), qPrintable(program.output().right(3000)));
    Program::screenshot("login_e2e_6_in_meeting");
    const QString journal = program.journal();
    QVERIFY2(journal.contains("joinConferenceWithLocation("), qPrintable(journal.right(2000)));
    // The meeting password is never logged.
    QVERIFY(!program.output().contains("*2468"));
    QVERIFY(program.quit("Vymora - Meeting"));
}

void TestLoginRoads::securityNoticeBeforeAutomaticSignIn()
{
    Program program("security_notice");
    QVERIFY(program.prepareOwnFolder({{"ShowLoginWarning", "true"}}));
    QVERIFY(program.start());
    const QString notice = program.waitForWindow("Vymora - Security notice");
    QVERIFY2(!notice.isEmpty(), qPrintable(program.output().right(3000)));
    Program::screenshot("login_e2e_7_security_notice");
    // The start-up waits for the notice: no automatic sign-in yet.
    QTest::qWait(500);
    QVERIFY(!program.output().contains("CLoginManager::tryAutoLogin"));
    signinroad::xdotool({"windowfocus", "--sync", notice});
    signinroad::key("space"); // "I got it"
    QTRY_VERIFY_WITH_TIMEOUT(program.output().contains("CLoginManager::tryAutoLogin"), 10000);
    QVERIFY(program.output().contains("CSafeSecretPromptDlg::slotOnGotIt"));
    QVERIFY(program.quit("Vymora"));
}

// The server asks for a new password during sign-in: the user sets it, is
// told so, lands on the sign-in page with the new password and signs in.
void TestLoginRoads::expiredPasswordChangedBackToSignIn()
{
    Program program("expired_password");
    program.writeWorld("[account.expired]\npassword = Old@2024a\ndisplay_name = Expired User\n"
                       "password_days_left = 0\n");
    QVERIFY(program.start());
    QVERIFY2(program.signInWindowReady(), qPrintable(program.output().right(3000)));
    QVERIFY2(signinroad::choosePrivateCloudAndServer(false, kServer), qPrintable(program.output().right(3000)));
    signinroad::type("expired");
    signinroad::key("Tab");
    signinroad::type("Old@2024a");
    signinroad::key("Return");
    // "Your password has expired, please change it." with its Change button,
    // which holds the keyboard focus of the message.
    QVERIFY2(QTest::qWaitFor([&] { return program.output().contains("Your password has expired"); }, 20000),
             qPrintable(program.output().right(3000)));
    QTest::qWait(800);
    signinroad::key("Return");
    QVERIFY2(QTest::qWaitFor([&] { return program.output().contains("EnterpriseChangePassword"); }, 10000),
             qPrintable(program.output().right(3000)));
    signinroad::xdotool({"windowfocus", "--sync", program.waitForWindow("Vymora")});
    QTest::qWait(300);
    signinroad::type("New@2024b");
    signinroad::key("Tab");
    signinroad::type("New@2024b");
    Program::screenshot("login_e2e_8_new_password");
    signinroad::key("Return");
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return program.output().contains("Password changed successfully. Log in with the new password.");
                 },
                 20000),
             qPrintable(program.output().right(3000)));
    QTest::qWait(800);
    Program::screenshot("login_e2e_9_password_changed");
    signinroad::key("Return");
    // Back on the sign-in page: the account is still there, the password is the new one.
    QTest::qWait(800);
    signinroad::xdotool({"windowfocus", "--sync", program.waitForWindow("Vymora")});
    QTest::qWait(300);
    Program::screenshot("login_e2e_10_back_to_sign_in");
    signinroad::key("Tab");
    signinroad::key("Return");
    QVERIFY2(!program.waitForWindow("Vymora - Home").isEmpty(), qPrintable(program.output().right(3000)));
    const QString journal = program.journal();
    QVERIFY(journal.contains("changeLoginPassword("));
    QCOMPARE(journal.count("loginWithLocation("), 2);
    QVERIFY(!program.output().contains("New@2024b"));
    QVERIFY(!program.output().contains("Old@2024a"));
    QVERIFY(program.quit("Vymora - Home"));
}

void TestLoginRoads::noServerIsTold_data()
{
    QTest::addColumn<bool>("privateCloud");
    QTest::addColumn<QString>("told");
    QTest::newRow("private cloud") << true << "No server is set up. Click \"Go to set\" and enter the server address.";
    QTest::newRow("public cloud") << false
                                  << "This installation has no public cloud server. Go back and choose the "
                                     "private cloud to use your own server.";
}

// "Log In" with no server address: the user is told what to do instead of
// nothing happening.
void TestLoginRoads::noServerIsTold()
{
    QFETCH(bool, privateCloud);
    QFETCH(QString, told);
    Program program(privateCloud ? "no_server_private" : "no_server_public");
    QVERIFY(program.start());
    QVERIFY2(program.signInWindowReady(), qPrintable(program.output().right(3000)));
    if (!privateCloud)
        signinroad::key("Tab"); // from the private to the public cloud
    signinroad::key("space");
    signinroad::key("Tab"); // from "Join a Meeting" to "Log In"
    signinroad::key("space");
    QTest::qWait(500);
    signinroad::type("demo");
    signinroad::key("Tab");
    signinroad::type("Demo@2024");
    signinroad::key("Return");
    // The log quotes the text, its quotation marks escaped: the part before them.
    const QString needle = told.section('"', 0, 0);
    QVERIFY2(QTest::qWaitFor([&] { return program.output().contains(needle); }, 20000),
             qPrintable(program.output().right(3000)));
    QTest::qWait(800);
    Program::screenshot(privateCloud ? "login_e2e_11_no_server_private" : "login_e2e_12_no_server_public");
    signinroad::key("Return");
    QTest::qWait(500);
    QVERIFY(!program.journal().contains("loginWithLocation("));
    QVERIFY(program.quit("Vymora"));
}

QTEST_MAIN(TestLoginRoads)
#include "tst_login_e2e.moc"
