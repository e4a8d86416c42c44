// The chat road of the real program under the test's X server: signed in with
// the simulated engine's demo account and the engine pointed at a development
// server, joining the demo meeting signs in to messaging and joins the
// meeting's conversation; a peer's message arrives; leaving the meeting signs
// out; quitting during a call ends cleanly; a messaging server that dies and
// comes back mid-call is signed in to again. A guest who joins by a link
// (without an account) has the chat as well; a peer's megabyte without a space
// shows cut in the chat window, whole in its viewer. Driven with xdotool as a
// user would.

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include "../../models/chatfixture.h"
#include "signinroad.h"
#include "testsupport.h"

namespace {

const char *const kServer = "demo.vymora.test";
const char *const kAccount = "demo";
const char *const kPassword = "Demo@2024";
const char *const kMeeting = "1000001";
const char *const kGroup = "grpConf1000001";

QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start("xdotool", args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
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
    bool start(const QString &chatServer, const QStringList &arguments = QStringList())
    {
        QProcessEnvironment env = signinroad::programEnvironment(m_dir);
        env.insert("KXSIM_CHAT_SERVER", chatServer);
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m_dir);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_dir + "/output.txt");
        m_process.start(QCoreApplication::applicationDirPath() + "/TalveskVym", arguments);
        return m_process.waitForStarted(10000);
    }
    QString output() const
    {
        QFile f(m_dir + "/output.txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString waitForWindow(const QString &title, int timeoutMs = 20000)
    {
        QString id;
        QTest::qWaitFor(
            [&] {
                id = xdotool({"search", "--onlyvisible", "--name",
                              "^" + QRegularExpression::escape(title) + "$"})
                         .section('\n', 0, 0);
                return !id.isEmpty() || m_process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        return id;
    }
    // The program's own log file (the messaging library keeps its own logs).
    QString appLog() const
    {
        QFile f(m_dir + "/state/TalveskVym/app.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QProcess &process() { return m_process; }

private:
    QString m_dir;
    QProcess m_process;
};

void focus(const QString &window)
{
    xdotool({"windowfocus", "--sync", window});
}
void type(const QString &text)
{
    xdotool({"type", "--delay", "15", text});
}
void key(const QString &k)
{
    xdotool({"key", k});
}
void screenshot(const QString &name)
{
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(vymtest::screenshotDir() + "/" + name + ".png");
}

// Where the program says a button stands ("<name> button at x,y"), the last time.
QPoint reportedButton(const Program &run, const QString &name)
{
    QPoint at;
    auto it = QRegularExpression(name + QStringLiteral(" button at (\\d+),(\\d+)")).globalMatch(run.output());
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        at = QPoint(m.captured(1).toInt(), m.captured(2).toInt());
    }
    return at;
}

bool signInAndJoin(Program &run)
{
    const QString signIn = run.waitForWindow("Vymora");
    if (signIn.isEmpty())
        return false;
    if (!QTest::qWaitFor([&] { return run.output().contains("Output screens info:"); }, 20000))
        return false;
    focus(signIn);
    if (!signinroad::signInAccount(kServer, kAccount, kPassword))
        return false;
    return !run.waitForWindow("Vymora - Home").isEmpty() && signinroad::joinFromHome(kMeeting);
}

} // namespace

class TstChatE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void meetingJoinsItsConversation();
    void guestByLinkChats();
    void megabyteMessageShownCutThenWhole();
};

void TstChatE2E::initTestCase()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed to drive the program");
}

void TstChatE2E::meetingJoinsItsConversation()
{
    chattest::MessagingServer server;
    QVERIFY(server.start());
    Program run("chat_road");
    QVERIFY(run.start(server.address()));
    QVERIFY2(signInAndJoin(run), qPrintable(run.output().right(3000)));

    // The announcement signs in (group-bound for the signed-in user) and subscribes.
    QVERIFY(server.cmd("wait sub 1 15000").startsWith("ok"));
    const QList<QJsonObject> acc = server.frames("acc");
    QVERIFY(!acc.isEmpty());
    QCOMPARE(acc.first().value("desc").toObject().value("public").toObject().value("fn").toString(),
             QString("Demo User"));
    auto subscribedTo = [&](const QString &topic) {
        for (const QJsonObject &s : server.frames("sub"))
            if (s.value("topic").toString() == topic)
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(subscribedTo(kGroup), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(run.output().contains("sloteventJoinConversationSucceed"), 10000);
    QVERIFY(run.output().contains("createEWBEngine gave no whiteboard engine")
            || run.output().contains("m_pEWEngine p:"));

    // A peer's message reaches the program: counted for the toolbar, its text kept out of the log.
    // (Bob is made a member first: the library holds a message until it knows its sender.)
    QVERIFY(server.cmd(QByteArray("history ") + kGroup + " 0").startsWith("ok"));
    const int countedBefore = run.output().count("getConversationUnreadMessageCount");
    const QString secret = "peer text stays out of the log";
    QJsonObject content{{"type", "txt"}, {"data", secret}, {"data_version", 1}};
    QJsonObject data{{"topic", kGroup}, {"from", "usrBob"}, {"seq", 900},
                     {"ts", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                     {"content", QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact))}};
    QVERIFY(server.cmd("send " + QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact))
                .startsWith("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(run.output().count("getConversationUnreadMessageCount") > countedBefore, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(run.appLog().contains("getConversationUnreadMessageCount"), 10000);
    QVERIFY(!run.appLog().contains(secret));
    screenshot("chat_e2e_in_meeting");

    // The messaging server dies and a new one, knowing none of the old
    // sign-ins, comes up on its port: the program signs in again as the
    // same user, joins the meeting's conversation again and gets messages.
    const int port = server.port;
    server.kill();
    QVERIFY(server.start({"--ws-port", QString::number(port)}));
    QCOMPARE(server.port, port);
    QTRY_VERIFY_WITH_TIMEOUT(subscribedTo(kGroup), 60000);
    QStringList names;
    for (const QJsonObject &a : server.frames("acc")) {
        const QString fn = a.value("desc").toObject().value("public").toObject().value("fn").toString();
        if (!fn.isEmpty())
            names << fn;
    }
    QCOMPARE(names, QStringList{"Demo User"});
    QVERIFY(run.process().state() == QProcess::Running);
    QVERIFY(server.cmd(QByteArray("history ") + kGroup + " 0").startsWith("ok"));
    const int counted = run.output().count("getConversationUnreadMessageCount");
    // A new message (its own time: one with the sender, time and text of a
    // stored one is that message again, sent by a server that numbered anew).
    data["seq"] = 901;
    data["ts"] = QDateTime::currentDateTimeUtc().addMSecs(1).toString(Qt::ISODateWithMs);
    QVERIFY(server.cmd("send " + QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact))
                .startsWith("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(run.output().count("getConversationUnreadMessageCount") > counted, 20000);

    // Leaving the meeting signs out of messaging.
    QVERIFY(!run.waitForWindow("Vymora - Meeting").isEmpty());
    QVERIFY(signinroad::hangUpFromToolbar());
    QVERIFY(!run.waitForWindow("Vymora - Home").isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(run.output().contains("CELoginManager::logout"), 10000);

    // Join again and quit during the call: a clean end.
    QVERIFY(!run.waitForWindow("Vymora - Home").isEmpty());
    QCOMPARE(server.cmd("clear"), QByteArray("ok"));
    QVERIFY(signinroad::joinFromHome(kMeeting));
    QTRY_VERIFY_WITH_TIMEOUT(subscribedTo(kGroup), 15000);
    focus(run.waitForWindow("Vymora - Meeting"));
    key("ctrl+q");
    QVERIFY2(run.process().waitForFinished(10000), "the program did not end");
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
    QVERIFY(run.output().contains("CMirelManager::releaseInstance"));
}


// A guest joins the demo meeting by a link, without an account: the meeting
// offers chat, so the guest's messaging sign-in joins its conversation and
// the chat (and the More button) is there; a member's message counts unread.
void TstChatE2E::guestByLinkChats()
{
    chattest::MessagingServer server;
    QVERIFY(server.start());
    Program run("chat_guest_road");
    const QString link = QString("--url=vymora://%1/join?confid=%2&displayname=Guest%20Gil&quickmode=1")
                             .arg(kServer, kMeeting);
    QVERIFY(run.start(server.address(), {link}));
    QVERIFY2(!run.waitForWindow("Vymora - Meeting", 40000).isEmpty(), qPrintable(run.output().right(3000)));
    QVERIFY(server.cmd("wait sub 1 15000").startsWith("ok"));
    const QList<QJsonObject> acc = server.frames("acc");
    QVERIFY(!acc.isEmpty());
    QCOMPARE(acc.first().value("desc").toObject().value("public").toObject().value("fn").toString(),
             QString("Guest Gil"));
    QTRY_VERIFY_WITH_TIMEOUT(run.output().contains("sloteventJoinConversationSucceed"), 15000);
    // The chat is offered: the window asks for its unread count and shows
    // its button; the More menu (audio mode, rename) is there.
    QTRY_VERIFY_WITH_TIMEOUT(run.output().contains("getConversationUnreadMessageCount"), 10000);
    QVERIFY2(!run.output().contains("chat not available to this user"), qPrintable(run.output().right(3000)));
    QVERIFY(run.output().contains("showAudioMode true"));
    screenshot("chat_e2e_guest_in_meeting");
    const int counted = run.output().count("getConversationUnreadMessageCount");
    QVERIFY(server.cmd(QByteArray("say ") + kGroup + " usrBob hello guest").startsWith("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(run.output().count("getConversationUnreadMessageCount") > counted, 20000);
    run.process().terminate();
    QVERIFY(run.process().waitForFinished(20000));
}

// A peer sends a megabyte without a single space: the meeting goes on, the
// chat window opened from "More" shows the message's beginning at once, and
// "Show the whole message" opens it whole.
void TstChatE2E::megabyteMessageShownCutThenWhole()
{
    chattest::MessagingServer server;
    QVERIFY(server.start());
    Program run("chat_hostile_road");
    QVERIFY(run.start(server.address()));
    QVERIFY2(signInAndJoin(run), qPrintable(run.output().right(3000)));
    QTRY_VERIFY_WITH_TIMEOUT(run.output().contains("sloteventJoinConversationSucceed"), 20000);
    QVERIFY(server.cmd(QByteArray("history ") + kGroup + " 0").startsWith("ok"));
    QVERIFY(server.cmd(QByteArray("say ") + kGroup + " usrBob " + QByteArray(1 << 20, 'x'), 60000).startsWith("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(run.output().contains("content length: 1048576"), 30000);

    QTRY_VERIFY_WITH_TIMEOUT(!reportedButton(run, "more").isNull(), 20000);
    signinroad::click(reportedButton(run, "more"));
    QTRY_VERIFY_WITH_TIMEOUT(!reportedButton(run, "more chat").isNull(), 10000);
    signinroad::click(reportedButton(run, "more chat"));
    const QString chatWindow = run.waitForWindow("Vymora - Chat");
    QVERIFY2(!chatWindow.isEmpty(), qPrintable(run.output().right(3000)));
    QTRY_VERIFY_WITH_TIMEOUT(!reportedButton(run, "chat whole message").isNull(), 30000);
    screenshot("chat_e2e_megabyte_row_top");
    // The row shows the message's beginning; the wheel brings its end and the
    // button under it into the window.
    const QRect chatRect = signinroad::windowGeometry(chatWindow);
    QVERIFY(chatRect.isValid());
    xdotool({"mousemove", "--sync", QString::number(chatRect.center().x()), QString::number(chatRect.top() + chatRect.height() / 3)});
    xdotool({"click", "--repeat", "60", "--delay", "20", "5"});
    QTRY_VERIFY_WITH_TIMEOUT(chatRect.contains(reportedButton(run, "chat whole message")), 10000);
    QTest::qWait(300);
    screenshot("chat_e2e_megabyte_row");
    signinroad::click(reportedButton(run, "chat whole message"));
    const QString viewer = run.waitForWindow("Message from Bob");
    QVERIFY2(!viewer.isEmpty(), qPrintable(run.output().right(3000)));
    screenshot("chat_e2e_megabyte_viewer");
    focus(viewer);
    key("Escape");
    QTRY_VERIFY_WITH_TIMEOUT(xdotool({"search", "--onlyvisible", "--name", "^Message from Bob$"}).isEmpty(), 10000);
    QVERIFY(run.process().state() == QProcess::Running);
    focus(run.waitForWindow("Vymora - Meeting"));
    key("ctrl+q");
    QVERIFY2(run.process().waitForFinished(10000), "the program did not end");
    QCOMPARE(run.process().exitCode(), 0);
}

QTEST_MAIN(TstChatE2E)
#include "tst_chat_e2e.moc"
