// Join links opened the way a browser opens them: `xdg-open <link>` on a desktop
// that hands links to GIO, which finds the installed desktop entry as the
// scheme's handler and starts the installed program with "--url=<link>".
// Cold start, hand-over to a running signed-out program, and links during a
// call, driven through the test's X server with xdotool.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

#include "signinroad.h"
#include "testsupport.h"

namespace {

const char *const kServer = "demo.vymora.test";
const char *const kMeeting = "1000001";
const char *const kOtherMeeting = "1000002";

QString joinLink(const QString &scheme, const QString &meeting)
{
    return QString("%1://%2/join?confid=%3&displayname=Guest").arg(scheme, kServer, meeting);
}

class Desktop
{
public:
    explicit Desktop(const QString &name) : m_dir(vymtest::testRoot() + "/" + name)
    {
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("appdata", m_dir + "/appdata");
        m_env.insert("XDG_CONFIG_HOME", m_dir + "/config");
        m_env.insert("XDG_DATA_HOME", m_dir + "/data");
        m_env.insert("XDG_CACHE_HOME", m_dir + "/cache");
        m_env.insert("XDG_DATA_DIRS", prefix() + "/share:/usr/local/share:/usr/share");
        // xdg-open's own fallback does not fill a field code inside an
        // argument ("--url=%u"); GIO, which browsers use, does.
        m_env.insert("XDG_CURRENT_DESKTOP", "GNOME");
        // The program keeps its own look rather than the GNOME one.
        m_env.insert("QT_QPA_PLATFORMTHEME", "generic");
        m_env.insert("KXSIM_JOURNAL", m_dir + "/journal.txt");
        m_env.remove("QT_QPA_PLATFORM");
        m_env.remove("DESKTOP_SESSION");
    }
    ~Desktop()
    {
        // Programs started through the desktop are not our children: end
        // them by the ids their windows gave.
        // An id is only ours while it still runs the installed program.
        for (qint64 pid : m_pids)
            if (QFileInfo(QString("/proc/%1/exe").arg(pid)).canonicalFilePath() == QFileInfo(program()).canonicalFilePath())
                ::kill(pid_t(pid), SIGKILL);
        if (m_direct.state() != QProcess::NotRunning) {
            m_direct.kill();
            m_direct.waitForFinished(5000);
        }
    }

    static QString prefix() { return qEnvironmentVariable("VYM_DESKTOP_PREFIX"); }
    static QString program() { return prefix() + "/lib/vymora/TalveskVym"; }

    // xdg-open returns once the link is handed on; its output (and the
    // program's, which inherits it) goes to a file of the run.
    bool open(const QString &url)
    {
        QProcess xdg;
        xdg.setProcessEnvironment(m_env);
        xdg.setWorkingDirectory(m_dir);
        xdg.setProcessChannelMode(QProcess::MergedChannels);
        xdg.setStandardOutputFile(m_dir + "/xdg-open.txt", QIODevice::Append);
        xdg.start("xdg-open", {url});
        if (!xdg.waitForFinished(20000))
            return false;
        return xdg.exitStatus() == QProcess::NormalExit && xdg.exitCode() == 0;
    }

    bool startDirectly()
    {
        m_direct.setProcessEnvironment(m_env);
        m_direct.setWorkingDirectory(m_dir);
        m_direct.setProcessChannelMode(QProcess::MergedChannels);
        m_direct.setStandardOutputFile(m_dir + "/direct.txt");
        m_direct.start(program(), QStringList());
        return m_direct.waitForStarted(10000);
    }
    QString directOutput() const { return readText(m_dir + "/direct.txt"); }
    QString desktopOutput() const { return readText(m_dir + "/xdg-open.txt"); }

    QString waitForWindow(const QString &title, int timeoutMs = 20000)
    {
        QString id;
        const bool shown =
            QTest::qWaitFor([&] { return !(id = signinroad::visibleWindow(title)).isEmpty(); }, timeoutMs);
        if (!shown)
            return QString();
        if (!id.isEmpty()) {
            const qint64 pid = signinroad::xdotool({"getwindowpid", id}).toLongLong();
            if (pid > 0 && pid != m_direct.processId() && !m_pids.contains(pid))
                m_pids.append(pid);
        }
        return id;
    }

    // The display-name prompt of a link join, confirmed as it stands ("Guest").
    bool confirmDisplayName()
    {
        const QString dialog = waitForWindow("Vymora - Join meeting");
        if (dialog.isEmpty())
            return false;
        signinroad::xdotool({"windowfocus", "--sync", dialog});
        screenshot("desktop_links_display_name");
        if (!clickWideButton(signinroad::windowGeometry(dialog), signinroad::kLinkBlue))
            return false;
        const bool joined = !waitForWindow("Vymora - Meeting").isEmpty();
        if (!joined)
            screenshot("desktop_links_display_name_after");
        return joined;
    }

    // Clicks the middle of the first wide band of the colour inside the area
    // (the dialog's filled join button; default buttons are off there).
    static bool clickWideButton(const QRect &area, QRgb colour)
    {
        QRect band;
        const bool found = QTest::qWaitFor(
            [&] {
                const QImage image = QGuiApplication::primaryScreen()
                                         ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                         .toImage()
                                         .convertToFormat(QImage::Format_RGB32);
                band = QRect();
                for (int y = 0; y < image.height(); ++y) {
                    const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                    // Filled rows only: a focused field's frame spans as wide
                    // but colours two pixels of the row.
                    QRect row;
                    int filled = 0;
                    for (int x = 0; x < image.width(); ++x)
                        if (qAbs(qRed(line[x]) - qRed(colour)) < 12 && qAbs(qGreen(line[x]) - qGreen(colour)) < 12
                            && qAbs(qBlue(line[x]) - qBlue(colour)) < 12) {
                            row |= QRect(x, y, 1, 1);
                            ++filled;
                        }
                    if (filled >= 120)
                        band |= row;
                    else if (band.height() >= 20)
                        return true;
                    else
                        band = QRect();
                }
                return band.height() >= 20;
            },
            8000);
        if (!found)
            return false;
        const QPoint c = area.topLeft() + band.center();
        signinroad::click(c);
        return true;
    }

    int joins() const
    {
        int n = 0;
        for (const QString &e : readText(m_dir + "/journal.txt").split('\n'))
            n += e.startsWith("joinConference") ? 1 : 0;
        return n;
    }

    bool quitFrom(const QString &title)
    {
        const QString window = waitForWindow(title);
        if (window.isEmpty())
            return false;
        const qint64 pid = signinroad::xdotool({"getwindowpid", window}).toLongLong();
        signinroad::xdotool({"windowfocus", "--sync", window});
        signinroad::key("ctrl+q");
        return QTest::qWaitFor([&] { return ::kill(pid_t(pid), 0) != 0; }, 10000);
    }

    static void screenshot(const QString &name)
    {
        QTest::qWait(300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(vymtest::screenshotDir() + "/" + name + ".png");
    }

private:
    static QString readText(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString m_dir;
    QProcessEnvironment m_env;
    QProcess m_direct;
    QList<qint64> m_pids;
};

} // namespace

class TestDesktopLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void coldStartThenLinksDuringCall();
    void handOverToSignedOutProgram();
};

void TestDesktopLinks::initTestCase()
{
    for (const char *tool : {"xdotool", "xdg-open", "gio"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(QString("%1 is needed").arg(tool)));
    QVERIFY2(QFile::exists(Desktop::program()), "install the build first (test_desktop_install)");
}

void TestDesktopLinks::coldStartThenLinksDuringCall()
{
    Desktop desktop("coldstart");
    QVERIFY(desktop.open(joinLink("vymora", kMeeting)));
    QVERIFY2(desktop.confirmDisplayName(), qPrintable(desktop.desktopOutput().right(3000)));
    QTest::qWait(800);
    Desktop::screenshot("desktop_links_1_cold_start_joined");
    QCOMPARE(desktop.joins(), 1);

    // The same meeting again, through the other scheme: the running program
    // only comes forward.
    QVERIFY(desktop.open(joinLink("talveskvym", kMeeting)));
    QTRY_VERIFY_WITH_TIMEOUT(desktop.desktopOutput().contains("Only activate the app"), 15000);
    QVERIFY(signinroad::visibleWindow("Prompt").isEmpty());
    QCOMPARE(desktop.joins(), 1);

    // Another meeting while in a call: the user is told, the call goes on.
    QVERIFY(desktop.open(joinLink("vymora", kOtherMeeting)));
    const QString prompt = desktop.waitForWindow("Prompt", 15000);
    QVERIFY2(!prompt.isEmpty(), qPrintable(desktop.desktopOutput().right(3000)));
    Desktop::screenshot("desktop_links_2_other_meeting_prompt");
    // The box takes no answer in its first moments (a key then was meant for
    // what was there before): Return again while it stays.
    for (int i = 0; i < 10 && !signinroad::visibleWindow("Prompt").isEmpty(); ++i) {
        signinroad::xdotool({"windowfocus", "--sync", prompt});
        signinroad::key("Return");
        QTest::qWaitFor([] { return signinroad::visibleWindow("Prompt").isEmpty(); }, 2000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(signinroad::visibleWindow("Prompt").isEmpty(), 10000);
    QTest::qWait(1000);
    QCOMPARE(desktop.joins(), 1);
    QVERIFY(!signinroad::visibleWindow("Vymora - Meeting").isEmpty());

    QVERIFY(desktop.quitFrom("Vymora - Meeting"));
}

void TestDesktopLinks::handOverToSignedOutProgram()
{
    Desktop desktop("handover");
    QVERIFY(desktop.startDirectly());
    QVERIFY(!desktop.waitForWindow("Vymora").isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return desktop.directOutput().contains("Output screens info:"); }, 20000));

    QVERIFY(desktop.open(joinLink("talveskvym", kMeeting)));
    QVERIFY2(desktop.confirmDisplayName(), qPrintable(desktop.directOutput().right(3000)));
    QTest::qWait(800);
    Desktop::screenshot("desktop_links_3_handed_over_joined");
    QCOMPARE(desktop.joins(), 1);
    QVERIFY(desktop.directOutput().contains("Not only activate"));

    QVERIFY(desktop.quitFrom("Vymora - Meeting"));
}

QTEST_MAIN(TestDesktopLinks)
#include "tst_desktop_links.moc"
