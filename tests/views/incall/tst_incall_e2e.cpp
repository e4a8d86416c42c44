// The in-call road of the real program under the test's X server, driven with
// xdotool as a user would: sign in with the simulated engine's demo account,
// join the demo meeting, open the share chooser from the toolbar, share the
// screen, draw a stroke on the sharing overlay, save a snapshot, stop sharing
// and leave; a run that shares the whiteboard from the chooser and draws on it;
// two instances in one meeting, one sharing the whiteboard and the other
// receiving it as a board of its own; and a run that opens the More menu and
// the media statistics window.

#include <functional>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include "../../models/chatfixture.h"
#include "signinroad.h"
#include "testsupport.h"

namespace {

using signinroad::click;
using signinroad::key;
using signinroad::xdotool;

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
    // With a messaging server, meetings announce it (the whiteboard's strokes go there).
    bool start(const QString &chatServer = QString())
    {
        QProcessEnvironment env = signinroad::programEnvironment(m_dir);
        if (!chatServer.isEmpty())
            env.insert("KXSIM_CHAT_SERVER", chatServer);
        for (auto it = m_env.cbegin(); it != m_env.cend(); ++it)
            env.insert(it.key(), it.value());
        env.insert("HOME", m_dir + "/home");
        QDir().mkpath(m_dir + "/home");
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m_dir);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_dir + "/output.txt");
        m_process.start(QCoreApplication::applicationDirPath() + "/TalveskVym", QStringList());
        return m_process.waitForStarted(10000);
    }
    void setEnv(const QString &name, const QString &value) { m_env.insert(name, value); }
    QString dir() const { return m_dir; }
    QString output() const { return read(m_dir + "/output.txt"); }
    QString journal() const { return read(m_dir + "/journal.txt"); }
    bool waitOutput(const QString &text, int timeoutMs = 10000) const
    {
        return QTest::qWaitFor([&] { return output().contains(text); }, timeoutMs);
    }
    // A visible window of this instance titled exactly so (two instances
    // show windows of the same titles).
    QString ownWindow(const QString &title) const
    {
        return xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(m_process.processId()), "--name",
                        "^" + QRegularExpression::escape(title) + "$"})
            .section('\n', 0, 0);
    }
    QString waitForWindow(const QString &title, int timeoutMs = 20000)
    {
        QString id;
        (void)QTest::qWaitFor(
            [&] {
                id = ownWindow(title);
                return !id.isEmpty() || m_process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        return id;
    }
    bool signInAndJoin()
    {
        const QString signIn = waitForWindow("Vymora");
        if (signIn.isEmpty() || !waitOutput("Output screens info:", 20000))
            return false;
        xdotool({"windowfocus", "--sync", signIn});
        (void)signinroad::signInAccount("demo.vymora.test", "demo", "Demo@2024");
        const QString home = waitForWindow("Vymora - Home");
        if (home.isEmpty())
            return false;
        // The home window's join dialog (Ctrl+J) takes the number.
        xdotool({"windowfocus", "--sync", home});
        key("ctrl+j");
        const QString join = waitForWindow("Vymora", 8000);
        if (join.isEmpty())
            return false;
        xdotool({"windowfocus", "--sync", join});
        signinroad::type("1000001");
        key("Return");
        return !waitForWindow("Vymora - Meeting").isEmpty();
    }
    QProcess &process() { return m_process; }

    // Brings the visible window of this instance whose top-left corner is at
    // `at` to the top (no window manager here: raise and focus directly).
    // The visible window of this instance whose top-left corner is at `at`.
    QString windowAt(const QPoint &at) const
    {
        const QStringList ids = xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(m_process.processId()),
                                         "--name", ".*"})
                                    .split('\n', Qt::SkipEmptyParts);
        for (const QString &id : ids)
            if (signinroad::windowGeometry(id).topLeft() == at)
                return id;
        return QString();
    }
    bool raiseWindowAt(const QPoint &at) const
    {
        const QStringList ids = xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(m_process.processId()),
                                         "--name", ".*"})
                                    .split('\n', Qt::SkipEmptyParts);
        for (const QString &id : ids) {
            if (signinroad::windowGeometry(id).topLeft() == at) {
                xdotool({"windowraise", id});
                QTest::qWait(500);
                return true;
            }
        }
        return false;
    }
    // Brings the meeting window to the top with the windows this instance
    // keeps over it (its video layout and toolbar are tool windows of their
    // own): without a window manager nothing restacks them, so raising the
    // meeting window alone would cover its own video.
    void raiseMeeting() const
    {
        const QString meeting = ownWindow("Vymora - Meeting");
        xdotool({"windowraise", meeting});
        // Listed bottom to top: raised in that order they keep their stacking.
        const QStringList ids = xdotool({"search", "--all", "--onlyvisible", "--pid",
                                         QString::number(m_process.processId()), "--name", ".*"})
                                    .split('\n', Qt::SkipEmptyParts);
        for (const QString &id : ids)
            if (id != meeting)
                xdotool({"windowraise", id});
    }
    // Takes the visible windows of this instance off the screen, or puts
    // them back.
    void showWindows(bool show)
    {
        if (!show) {
            m_hidden = xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(m_process.processId()), "--name",
                                ".*"})
                           .split('\n', Qt::SkipEmptyParts);
        }
        // Listed bottom to top: raised in that order they come back over the
        // other instance's windows as they stood.
        for (const QString &id : qAsConst(m_hidden)) {
            xdotool({show ? "windowmap" : "windowunmap", id});
            if (show)
                xdotool({"windowraise", id});
        }
        if (show)
            m_hidden.clear();
        QTest::qWait(500);
    }

private:
    static QString read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString m_dir;
    QProcess m_process;
    QMap<QString, QString> m_env;
    QStringList m_hidden;
};

// The centre of the in-call toolbar button that the program reports for this
// name ("<name> button at x,y" on its log), the newest report.
QPoint reportedButton(const Program &run, const QString &name, const QString &kind = QStringLiteral("button"))
{
    const QRegularExpression re(name + QStringLiteral(" ") + kind + QStringLiteral(" at (\\d+),(\\d+)"));
    QPoint at;
    auto it = re.globalMatch(run.output());
    while (it.hasNext()) {
        const auto m = it.next();
        at = QPoint(m.captured(1).toInt(), m.captured(2).toInt());
    }
    return at;
}

// Shares the whiteboard as a user does: the toolbar's share button, the
// chooser's "WhiteBoard" tile, its Share button; the native board opens and is
// ready once the meeting's whiteboard history has arrived.
// Whether two screen colours are alike (sum of the channels' differences).
bool nearColour(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) < 24;
}

// Whether the meeting's toolbar is shown now: the later of its show and hide
// lines in the log.
bool toolbarShown(const Program &run)
{
    const QString out = run.output();
    return out.lastIndexOf("CLayoutToolbarDlg::showEvent") > out.lastIndexOf("CLayoutToolbarDlg::hideEvent");
}

// The toolbar of client-drawn video hides while the pointer rests: a movement
// over the video (steps close together) shows it again, and so does a press on
// it. On a loaded machine that can take a while; whoever clicks on it waits for
// it. With two programs on one screen the other one's windows may lie over this
// meeting window, so the movement reaches the wrong window: as a user would,
// bring the window to the front (with its video, above it) and move again.
// Returns an empty text when the toolbar is shown, else what was tried.
QString bringToolbar(Program &run)
{
    QStringList tried;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Also when the toolbar is up: the window comes to the front (the
        // other program's may lie over it) and the movement starts the
        // toolbar's time again. The window is looked up each time, and
        // waited for: on a busy machine a window mapped again a moment ago
        // may not be on the screen yet, and a search that found nothing moved
        // the pointer to the screen's corner.
        const QString meeting = run.waitForWindow("Vymora - Meeting", 15000);
        const QRect g = meeting.isEmpty() ? QRect() : signinroad::windowGeometry(meeting);
        if (!g.isValid()) {
            tried << QStringLiteral("attempt %1: no meeting window on the screen (id '%2')").arg(attempt + 1).arg(meeting);
            continue;
        }
        run.raiseMeeting();
        // One xdotool run with short pauses: the program counts a movement
        // only while its events come less than 301 ms apart, and a process
        // started for each step on a busy machine came further apart than
        // that, so no step counted.
        QStringList chain;
        for (int dx : {0, 20, 40, 60}) {
            if (!chain.isEmpty())
                chain << "sleep" << "0.04";
            chain << "mousemove" << "--sync" << QString::number(g.center().x() + dx) << QString::number(g.center().y());
        }
        xdotool(chain);
        if (QTest::qWaitFor([&] { return toolbarShown(run); }, attempt == 0 ? 15000 : 6000)) {
            QTest::qWait(400);
            return QString();
        }
        // A program that reads its events late reads the steps of a movement
        // at once, and the toolkit merges them into one, which counts as no
        // movement; a press is one event however late it is read.
        xdotool({"click", "1"});
        if (QTest::qWaitFor([&] { return toolbarShown(run); }, 8000)) {
            qInfo("the toolbar came with a press on the video (attempt %d)", attempt + 1);
            QTest::qWait(400);
            return QString();
        }
        tried << QStringLiteral("attempt %1: moved over and pressed on the meeting window %2 at %3,%4 %5x%6")
                     .arg(attempt + 1)
                     .arg(meeting)
                     .arg(g.x())
                     .arg(g.y())
                     .arg(g.width())
                     .arg(g.height());
    }
    return tried.join(QLatin1Char('\n'));
}

void shareWhiteboard(Program &run, const QString &shotPrefix)
{
    const QString tried = bringToolbar(run);
    if (!tried.isEmpty())
        screenshot(shotPrefix + "_0_no_toolbar");
    QVERIFY2(tried.isEmpty(), qPrintable(tried));
    click(reportedButton(run, "share"));
    QVERIFY2(run.waitOutput("WhiteBoard tile at"), qPrintable(run.output().right(3000)));
    QTest::qWait(800);
    screenshot(shotPrefix + "_1_chooser");
    click(reportedButton(run, "WhiteBoard", "tile"));
    QVERIFY2(run.waitOutput("whiteboard selected"), qPrintable(run.output().right(3000)));
    click(reportedButton(run, "chooser share", "button"));
    QVERIFY2(QTest::qWaitFor([&] { return run.journal().contains("sendWhiteBoardWithMode(mode=2)"); }, 8000),
             qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("WhiteBoardDlg::createBoard sending: true native: true"),
             qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("WhiteBoardDlg size:"), qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("sloteventWBAllMessagesReceived", 20000), qPrintable(run.output().right(3000)));
    QTest::qWait(1500);
    screenshot(shotPrefix + "_2_board");
}

// The sending board opens in a window of its own, centred on the screen; its
// top-left corner from the program's log.
QPoint sendingBoard(const Program &run)
{
    const QRegularExpressionMatch moved =
        QRegularExpression(QStringLiteral("Move window to (\\d+) (\\d+) , window: kx_app::views::WhiteBoardDlg"))
            .match(run.output());
    return moved.hasMatch() ? QPoint(moved.captured(1).toInt(), moved.captured(2).toInt()) : QPoint(-1, -1);
}

// The development server with its HTTP service: the web whiteboard's page and
// its access tokens.
class WebServer
{
public:
    ~WebServer()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.closeWriteChannel();
            if (!m_proc.waitForFinished(5000))
                m_proc.kill();
            m_proc.waitForFinished(2000);
        }
    }
    bool start()
    {
        m_proc.setProgram(QCoreApplication::applicationDirPath() + "/vym-devserver");
        m_proc.setArguments({"--control", "--http", "--lifetime", "300"});
        m_proc.start();
        if (!m_proc.waitForStarted(20000))
            return false;
        for (int i = 0; i < 4 && m_port == 0; ++i) {
            if (!m_proc.canReadLine() && !m_proc.waitForReadyRead(20000))
                break;
            while (m_proc.canReadLine()) {
                const QByteArray line = m_proc.readLine().trimmed();
                if (line.startsWith("http-port "))
                    m_port = line.mid(10).toInt();
            }
        }
        return m_port > 0;
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    QProcess m_proc;
    int m_port = 0;
};

// How many of the points along a stroke from `from` (drawStroke) differ
// between two looks of the screen.
int strokePixels(const QImage &before, const QImage &after, const QPoint &from)
{
    int changed = 0;
    for (int x = from.x() + 20; x < from.x() + 380; x += 4) {
        const int y = from.y() + (x - from.x()) / 5;
        bool any = false;
        for (int dy = -3; dy <= 3 && !any; ++dy)
            any = after.pixel(x, y + dy) != before.pixel(x, y + dy);
        changed += any ? 1 : 0;
    }
    return changed;
}

// One stroke of the real pointer: ten steps right and a little down.
void drawStroke(const QPoint &from)
{
    xdotool({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y())});
    xdotool({"mousedown", "1"});
    for (int i = 1; i <= 10; ++i) {
        xdotool({"mousemove", "--sync", QString::number(from.x() + 40 * i), QString::number(from.y() + 8 * i)});
        QTest::qWait(20);
    }
    xdotool({"mouseup", "1"});
}

// Whether the screen comes back to `before` along every stroke from these
// starting points.
bool strokeLeaves(const QImage &before, const QVector<QPoint> &starts)
{
    return QTest::qWaitFor(
        [&] {
            const QImage now = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            for (const QPoint &p : starts)
                if (strokePixels(before, now, p) > 5)
                    return false;
            return true;
        },
        15000);
}

// The frames the messaging server received on whiteboard topics, as text.
QString pubFrames(chattest::MessagingServer &server)
{
    QString text;
    for (const QJsonObject &f : server.frames("pub"))
        text += QString::fromUtf8(QJsonDocument(f).toJson(QJsonDocument::Compact)) + '\n';
    return text;
}

int pubCount(chattest::MessagingServer &server)
{
    return server.frames("pub").size();
}

} // namespace

class TstInCallE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void shareDrawSnapshotStop();
    void whiteboardFromChooser();
    void whiteboardReachesSecondInstance();
    void whiteboardSessionLogs();
    void webWhiteboardFromAnotherSite();
    void moreMenuAndStatistics();
};

void TstInCallE2E::initTestCase()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed to drive the program");
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/TalveskVym"));
}

void TstInCallE2E::shareDrawSnapshotStop()
{
    Program run("incall-e2e-share");
    QVERIFY(run.start());
    QVERIFY2(run.signInAndJoin(), qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("share button at", 15000), qPrintable(run.output().right(3000)));
    QTest::qWait(800);
    screenshot("incall_e2e_1_joined");

    // The share button opens the chooser with the engine's sources.
    {
        const QString tried = bringToolbar(run);
        QVERIFY2(tried.isEmpty(), qPrintable(tried));
    }
    click(reportedButton(run, "share"));
    QVERIFY2(run.waitOutput("getContentSourceList"), qPrintable(run.output().right(3000)));
    QTest::qWait(800);
    screenshot("incall_e2e_2_chooser");

    // The chooser stands centred on the meeting window with the first screen
    // picked; its "Share" button sends it.
    const QRect g = signinroad::windowGeometry(signinroad::visibleWindow("Vymora - Meeting"));
    QVERIFY(g.width() > 0);
    const double s = g.width() / 1280.0;
    click(g.center() + QPoint(int(307 * s), int(275 * s)));
    QVERIFY2(QTest::qWaitFor([&] { return run.journal().contains("sendContent"); }, 8000),
             qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("m_pScreenDrawing is new m_bgWidget"), qPrintable(run.output().right(3000)));
    QTest::qWait(1000);
    screenshot("incall_e2e_3_sharing");

    // The overlay's floating toolbar is centred at the top of the shared
    // screen: "Drawing" opens the annotation tools. The floating picture shows
    // while sharing, so the bar offers no "Show PIP".
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The bar's button row shows while the pointer is over the bar's title and
    // hides a few seconds after it leaves. On a loaded machine the overlay can
    // take seconds to come up, so the pointer rests on the title until the row
    // is drawn before a button of it is clicked.
    auto revealShareBar = [&](const QPoint &button) {
        xdotool({"mousemove", "--sync", QString::number(screen.center().x() + 5), "12"});
        return QTest::qWaitFor(
            [&] {
                const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
                return !nearColour(shot.pixel(button), shot.pixel(screen.center().x(), 400));
            },
            20000);
    };
    const QPoint drawing(screen.center().x() + 160, 66);
    QVERIFY2(revealShareBar(drawing), qPrintable(run.output().right(3000)));
    click(drawing);
    QTest::qWait(800);
    screenshot("incall_e2e_4_drawing");

    // The pen is the tool at first: one stroke with the real pointer.
    xdotool({"mousemove", "--sync", "700", "500"});
    xdotool({"mousedown", "1"});
    for (int i = 1; i <= 10; ++i) {
        xdotool({"mousemove", "--sync", QString::number(700 + 40 * i), QString::number(500 + 10 * i)});
        QTest::qWait(20);
    }
    xdotool({"mouseup", "1"});
    QTest::qWait(500);
    screenshot("incall_e2e_5_stroke");
    const QImage stroke = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRgb background = stroke.pixel(700, 700);
    int marked = 0;
    for (int x = 720; x < 1080; x += 4)
        marked += stroke.pixel(x, 500 + (x - 700) / 4) != background ? 1 : 0;
    QVERIFY2(marked > 60, qPrintable(QString::number(marked)));

    // "Save" writes a snapshot into the downloads folder and says so.
    click(QPoint(screen.center().x() + 220, 224));
    QVERIFY2(run.waitOutput("saved:"), qPrintable(run.output().right(3000)));
    const QRegularExpressionMatch saved =
        QRegularExpression(QStringLiteral("saved: \\\"?([^\"\\n]+\\.jpg)")).match(run.output());
    QVERIFY2(saved.hasMatch(), qPrintable(run.output().right(2000)));
    QVERIFY2(QFileInfo(saved.captured(1)).size() > 0, qPrintable(saved.captured(1)));
    QTest::qWait(500);
    screenshot("incall_e2e_6_saved");
    click(screen.center() + QPoint(0, 72)); // "Yes" of the note

    // "Exit" leaves drawing; the pointer at the top brings the floating
    // toolbar back, whose "Stop" asks first.
    click(QPoint(screen.center().x() + 291, 224));
    const QPoint stop(screen.center().x() + 312, 66);
    QVERIFY2(revealShareBar(stop), qPrintable(run.output().right(3000)));
    click(stop);
    QTest::qWait(800);
    screenshot("incall_e2e_7_confirm_stop");
    key("Return");
    QVERIFY2(QTest::qWaitFor([&] { return run.journal().contains("stopContent"); }, 8000),
             qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("closeScreenDrawing"), qPrintable(run.output().right(3000)));
    QTest::qWait(800);
    screenshot("incall_e2e_8_stopped");
    // Back from sharing, the sites and the self view show over the window: a
    // window manager stacks the window it maps last on top of the others.
    {
        auto share = [](const QImage &image, const QRect &r, const std::function<bool(QRgb)> &hit) {
            int n = 0, hits = 0;
            for (int y = r.top(); y <= r.bottom(); y += 4)
                for (int x = r.left(); x <= r.right(); x += 4, ++n)
                    hits += hit(image.pixel(x, y)) ? 1 : 0;
            return n ? double(hits) / n : 0.0;
        };
        // The window may still be moving back from sharing: its place is read
        // afresh on every look, not once before them.
        QRect g;
        double sites = 0, self = 0;
        // The verdict is the checks below, with what the last look saw.
        (void)QTest::qWaitFor(
            [&] {
                g = signinroad::windowGeometry(signinroad::visibleWindow("Vymora - Meeting"));
                if (g.width() <= 0)
                    return false;
                const QRect centre(g.center() - QPoint(200, 100), QSize(400, 200));
                const QRect upperRight(g.center().x(), g.y(), g.width() / 2, g.height() / 2);
                const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
                const QRgb background = shot.pixel(g.x() + 20, g.center().y());
                sites = share(shot, centre, [&](QRgb c) { return !nearColour(c, background); });
                // The simulated engine paints the local camera in this grey.
                self = share(shot, upperRight, [&](QRgb c) { return nearColour(c, qRgb(131, 123, 121)); });
                return sites > 0.5 && self > 0.05;
            },
            30000);
        if (self <= 0.05)
            screenshot("incall_e2e_8b_self_missing");
        const QString where = QStringLiteral(" (window at %1,%2 %3x%4)").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
        QVERIFY2(sites > 0.5, qPrintable(QString::number(sites) + where));
        QVERIFY2(self > 0.05, qPrintable(QString::number(self) + where));
    }
    QVERIFY(signinroad::hangUpFromToolbar());
    QVERIFY(QTest::qWaitFor([] { return signinroad::visibleWindow("Vymora - Meeting").isEmpty(); }, 15000));
}

// The demo meeting offers the whiteboard: the chooser shows its tile, choosing
// it sends the board, the board opens and takes a stroke of the real pointer;
// undo and clear take strokes off it, and Stop closes it with a snapshot.
void TstInCallE2E::whiteboardFromChooser()
{
    chattest::MessagingServer server;
    QVERIFY(server.start());
    Program run("incall-e2e-whiteboard");
    // The user has asked for a snapshot whenever the whiteboard closes.
    QVERIFY(QDir().mkpath(run.dir() + "/appdata/TalveskVym/Brindavel/Config"));
    {
        QFile config(run.dir() + "/appdata/TalveskVym/Brindavel/Config/config.ini");
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[Config]\nautoCaptureWin=true\n");
    }
    QVERIFY(run.start(server.address()));
    QVERIFY2(run.signInAndJoin(), qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("share button at", 15000), qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("supportedMode:  2"), qPrintable(run.output().right(3000)));
    QTest::qWait(800);

    shareWhiteboard(run, "incall_e2e_wb");
    if (QTest::currentTestFailed())
        return;

    // The board opens in a window of its own, centred on the screen, with the
    // people strip on its right: one stroke across its left half.
    const QPoint board = sendingBoard(run);
    QVERIFY2(board.x() >= 0, qPrintable(run.output().right(3000)));
    const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QPoint from = board + QPoint(200, 300);
    drawStroke(from);
    QTest::qWait(600);
    screenshot("incall_e2e_wb_3_stroke");
    const QImage after = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const int changed = strokePixels(before, after, from);
    QVERIFY2(changed > 45, qPrintable(QString("stroke pixels changed: %1").arg(changed)));
    // The stroke went out to the meeting's whiteboard topic.
    const QByteArray sent = server.cmd("wait pub 1 10000");
    QVERIFY2(sent.startsWith("ok"), sent.constData());

    // Undo on the board's tool bar takes the stroke off the board and tells
    // the meeting to hide it.
    // The top bar's "Drawing" brings the board's tool bar up.
    QVERIFY2(run.waitOutput("board drawing button at"), qPrintable(run.output().right(3000)));
    // The top bar's row of buttons hides after a while: the pointer on its
    // title (the top of the screen's middle) brings it back.
    const int middle = QGuiApplication::primaryScreen()->geometry().center().x();
    const auto topBarButton = [&](const QString &name) {
        xdotool({"mousemove", "--sync", QString::number(middle), "12"});
        QTest::qWait(300);
        xdotool({"mousemove", "--sync", QString::number(middle + 5), "12"});
        QTest::qWait(800);
        click(reportedButton(run, name));
    };
    topBarButton("board drawing");
    QTest::qWait(800);
    screenshot("incall_e2e_wb_4_tools");
    click(reportedButton(run, "board undo"));
    QVERIFY2(run.waitOutput("didRevokeOperation"), qPrintable(run.output().right(3000)));
    QVERIFY2(strokeLeaves(before, {from}), "the stroke stays on the board after undo");
    screenshot("incall_e2e_wb_5_undone");
    QVERIFY2(QTest::qWaitFor([&] { return pubFrames(server).contains(QLatin1String("hide")); }, 15000),
             qPrintable(pubFrames(server).right(2000)));

    // Two strokes, then clear: both leave, and the meeting is told.
    const QPoint second = from + QPoint(0, 150);
    drawStroke(from);
    drawStroke(second);
    QTest::qWait(600);
    const QImage two = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QVERIFY2(strokePixels(before, two, from) > 45 && strokePixels(before, two, second) > 45,
             "the two strokes do not show");
    screenshot("incall_e2e_wb_6_two_strokes");
    QVERIFY2(QTest::qWaitFor([&] { return pubCount(server) >= 3; }, 15000), qPrintable(pubFrames(server).right(2000)));
    QTest::qWait(500);
    const int beforeClear = pubCount(server);
    // Drawing on the board brings the board over its tool bar: "Drawing" again.
    topBarButton("board drawing");
    QTest::qWait(800);
    click(reportedButton(run, "board clear"));
    QVERIFY2(run.waitOutput("didClearUp"), qPrintable(run.output().right(3000)));
    QVERIFY2(strokeLeaves(before, {from, second}), "strokes stay on the board after clear");
    screenshot("incall_e2e_wb_7_cleared");
    QVERIFY2(QTest::qWaitFor([&] { return pubCount(server) > beforeClear; }, 15000),
             qPrintable(pubFrames(server).right(2000)));

    // A stroke, then the top bar's Stop: with the automatic snapshot on, the
    // board is saved into the snapshot folder first and the program says so;
    // then the sending ends and the board closes.
    drawStroke(from);
    QTest::qWait(600);
    QVERIFY2(run.waitOutput("board stop button at"), qPrintable(run.output().right(3000)));
    topBarButton("board stop");
    QVERIFY2(run.waitOutput("savePath:"), qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("Save successfully", 15000), qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("window: kx_app::views::AlertDlg", 15000), qPrintable(run.output().right(3000)));
    const QRegularExpressionMatch placed =
        QRegularExpression(QStringLiteral("Move window to (\\d+) (\\d+) , window: kx_app::views::AlertDlg"))
            .match(run.output(), run.output().indexOf("Save successfully"));
    QVERIFY2(placed.hasMatch(), qPrintable(run.output().right(2000)));
    QString note;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     note = run.windowAt(QPoint(placed.captured(1).toInt(), placed.captured(2).toInt()));
                     return !note.isEmpty();
                 },
                 15000),
             "no note about the snapshot");
    screenshot("incall_e2e_wb_8_snapshot_note");
    const QDir downloads(run.dir() + "/home/Downloads");
    const QStringList shots = downloads.entryList({"WhiteBoardshot_*.jpg"}, QDir::Files);
    QVERIFY2(shots.size() == 1, qPrintable(shots.join(' ') + run.output().right(2000)));
    const QImage shot(downloads.filePath(shots.first()));
    QVERIFY2(!shot.isNull() && shot.width() > 600, qPrintable(shots.first()));
    xdotool({"windowfocus", "--sync", note});
    key("Return");
    QVERIFY2(run.waitOutput("slotOnHiddenWhiteBoard", 15000), qPrintable(run.output().right(3000)));
    QVERIFY2(QTest::qWaitFor([&] { return run.journal().contains("stopContent"); }, 10000),
             qPrintable(run.output().right(3000)));
    QVERIFY2(QTest::qWaitFor([&] { return !run.raiseWindowAt(board); }, 15000), "the board stays open");
    screenshot("incall_e2e_wb_9_closed");
}

// Two instances of the program in the demo meeting, meeting through the share
// folder the run command sets: one shares the whiteboard from the chooser and
// draws; the other opens a native board of its own for receiving (not a
// picture of shared content) and shows the stroke.
// Two instances in the demo meeting, meeting through a share folder of their
// own, the first sharing the whiteboard from the chooser and the second
// showing the board it opened for receiving.
void startWhiteboardPair(chattest::MessagingServer &server, Program &sender, Program &receiver, const QString &name)
{
    const QString share = vymtest::testRoot() + "/" + name + "-share";
    QDir(share).removeRecursively();
    QVERIFY(QDir().mkpath(share));
    QVERIFY(QFile::setPermissions(share, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    sender.setEnv("KXSIM_SHARE_DIR", share);
    receiver.setEnv("KXSIM_SHARE_DIR", share);

    QVERIFY(sender.start(server.address()));
    QVERIFY2(sender.signInAndJoin(), qPrintable(sender.output().right(3000)));
    QVERIFY2(sender.waitOutput("share button at", 15000), qPrintable(sender.output().right(3000)));
    // The second instance signs in and joins with the first one's windows out
    // of the way (the sign-in road looks for the link's colour on the screen).
    sender.showWindows(false);
    QVERIFY(receiver.start(server.address()));
    QVERIFY2(receiver.signInAndJoin(), qPrintable(receiver.output().right(3000)));
    QVERIFY2(receiver.waitOutput("supportedMode:  2", 15000), qPrintable(receiver.output().right(3000)));
    sender.showWindows(true);
    QTest::qWait(1500);

    shareWhiteboard(sender, name);
    if (QTest::currentTestFailed())
        return;
    // The receiver is told of a whiteboard in the native board's mode and opens
    // a board of its own, for receiving.
    QVERIFY2(receiver.waitOutput("WhiteBoardDlg::createBoard sending: false native: true", 20000),
             qPrintable(receiver.output().right(3000)));
    QVERIFY2(receiver.waitOutput("WhiteBoardDlg::isSendWhiteBoard false", 20000),
             qPrintable(receiver.output().right(3000)));
    QVERIFY2(receiver.waitOutput("sloteventWBAllMessagesReceived", 20000), qPrintable(receiver.output().right(3000)));
}

void TstInCallE2E::whiteboardReachesSecondInstance()
{
    chattest::MessagingServer server;
    QVERIFY(server.start());
    Program sender("incall-e2e-wb-sender");
    Program receiver("incall-e2e-wb-receiver");
    startWhiteboardPair(server, sender, receiver, "incall_e2e_wb2");
    if (QTest::currentTestFailed())
        return;

    // What the receiver shows with the sender's windows out of the way: three
    // looks a second apart mark what moves by itself (video); the board stays.
    sender.showWindows(false);
    screenshot("incall_e2e_wb2_3_receiver_board");
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    QVector<QImage> still;
    for (int i = 0; i < 3; ++i) {
        still << QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QTest::qWait(700);
    }
    sender.showWindows(true);
    // The receiver's board opened after the sender's: the sender's goes on top.
    const QPoint board = sendingBoard(sender);
    QVERIFY2(board.x() >= 0, qPrintable(sender.output().right(3000)));
    QVERIFY(sender.raiseWindowAt(board));
    drawStroke(board + QPoint(200, 300));
    const QByteArray sent = server.cmd("wait pub 1 10000");
    QVERIFY2(sent.startsWith("ok"), sent.constData());
    screenshot("incall_e2e_wb2_4_sender_stroke");

    // The stroke shows on the receiver's board.
    sender.showWindows(false);
    int marked = 0;
    const bool shown = QTest::qWaitFor(
        [&] {
            const QImage now = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            marked = 0;
            for (int y = area.top(); y <= area.bottom(); y += 2)
                for (int x = area.left(); x <= area.right(); x += 2) {
                    const QRgb p = still[0].pixel(x, y);
                    if (still[1].pixel(x, y) != p || still[2].pixel(x, y) != p)
                        continue; // moves by itself
                    marked += now.pixel(x, y) != p ? 1 : 0;
                }
            return marked > 60;
        },
        20000);
    screenshot("incall_e2e_wb2_5_receiver_stroke");
    QVERIFY2(shown, qPrintable(QString("receiver pixels changed: %1").arg(marked)));
    sender.showWindows(true);
}

// The log of a whiteboard session stays short on both sides: while one
// instance draws on the board it sends and the other shows it, the lines each
// log gains are counted; an idle board is not handed to the engine again and
// again. VYM_WB_SESSION_SECONDS sets the drawing time (60 by default; the
// figures for longer sessions come from the same test, with
// QTEST_FUNCTION_TIMEOUT raised past Qt Test's five minutes).
void TstInCallE2E::whiteboardSessionLogs()
{
    chattest::MessagingServer server;
    QVERIFY(server.start());
    Program sender("incall-e2e-wblog-sender");
    Program receiver("incall-e2e-wblog-receiver");
    startWhiteboardPair(server, sender, receiver, "incall_e2e_wblog");
    if (QTest::currentTestFailed())
        return;
    const QPoint board = sendingBoard(sender);
    QVERIFY2(board.x() >= 0, qPrintable(sender.output().right(3000)));
    QVERIFY(sender.raiseWindowAt(board));
    const auto logOf = [](const Program &run) {
        QFile f(run.dir() + "/state/TalveskVym/app.log");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto handOvers = [](const Program &run) { return run.journal().count("setLocalContentSource("); };
    const QByteArray senderBefore = logOf(sender);
    const QByteArray receiverBefore = logOf(receiver);
    QVERIFY(!senderBefore.isEmpty() && !receiverBefore.isEmpty());

    const int seconds = qEnvironmentVariableIsSet("VYM_WB_SESSION_SECONDS")
                            ? qMax(10, qEnvironmentVariableIntValue("VYM_WB_SESSION_SECONDS"))
                            : 60;
    QElapsedTimer clock;
    clock.start();
    int strokes = 0;
    while (clock.elapsed() < seconds * 1000LL) {
        drawStroke(board + QPoint(120 + 37 * (strokes % 5), 120 + 53 * (strokes % 7)));
        ++strokes;
    }
    const double minutes = clock.elapsed() / 60000.0;
    // What the receiver still has to show arrives: both logs come to rest,
    // the lines that go on by themselves aside (the resource monitor's; the
    // hand-over line, once a second while anything over the board moves:
    // under a window manager the video strip stays above it, and a window's
    // grab without a compositor holds what covers it); then they are read.
    const auto settled = [](const QByteArray &log) {
        qint64 size = 0;
        for (const QByteArray &line : log.split('\n'))
            if (!line.contains("setLocalContentSource") && !line.contains("CResourceUsageMonitor"))
                size += line.size() + 1;
        return size;
    };
    qint64 sizes = -1;
    QVERIFY(QTest::qWaitFor(
        [&] {
            const qint64 now = settled(logOf(sender)) + settled(logOf(receiver));
            const bool resting = now == sizes;
            sizes = now;
            QTest::qWait(2000);
            return resting;
        },
        60000));
    screenshot("incall_e2e_wblog_1_drawn");
    const QByteArray senderLog = logOf(sender).mid(senderBefore.size());
    const QByteArray receiverLog = logOf(receiver).mid(receiverBefore.size());
    const int senderLines = senderLog.count('\n');
    const int receiverLines = receiverLog.count('\n');
    const auto perMinute = [minutes](int n) { return qRound(n / minutes); };
    const auto topLines = [](const QByteArray &log) {
        QMap<QString, int> counts;
        for (const QByteArray &line : log.split('\n')) {
            // "<date> <time> <level> [<thread>] [<function>:<line>] <message>": by function.
            const QString text = QString::fromUtf8(line);
            counts[text.mid(text.indexOf(QLatin1String("] [")) + 2).section(']', 0, 0).left(100)]++;
        }
        QStringList out;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > 10)
                out << QStringLiteral("%1 x %2").arg(it.value()).arg(it.key());
        return out.join('\n');
    };
    qInfo().noquote() << "whiteboard session of" << QString::number(minutes, 'f', 1) << "min," << strokes
                      << "strokes: sender" << senderLines << "lines (" << senderLog.size() << "bytes), receiver"
                      << receiverLines << "lines (" << receiverLog.size() << "bytes)";
    qInfo().noquote() << "sender:\n" << topLines(senderLog) << "\nreceiver:\n" << topLines(receiverLog);
    // Bounds: a line a second and a few state lines per minute on each side,
    // against the 1,500 (sender) and 315 (receiver) a minute of a flooding log.
    QVERIFY2(perMinute(senderLines) <= 180, qPrintable(topLines(senderLog)));
    QVERIFY2(perMinute(receiverLines) <= 60, qPrintable(topLines(receiverLog)));
    // What drawing itself writes, beside the memory monitor's line every four
    // seconds that any call has: at most 20 lines a minute on either side.
    const auto drawingLines = [](const QByteArray &log) {
        int n = 0;
        for (const QByteArray &line : log.split('\n'))
            if (!line.trimmed().isEmpty() && !line.contains("CResourceUsageMonitor"))
                ++n;
        return n;
    };
    qInfo().noquote() << "drawing's own lines a minute: sender" << perMinute(drawingLines(senderLog)) << "receiver"
                      << perMinute(drawingLines(receiverLog));
    QVERIFY2(perMinute(drawingLines(senderLog)) <= 20, qPrintable(topLines(senderLog)));
    QVERIFY2(perMinute(drawingLines(receiverLog)) <= 20, qPrintable(topLines(receiverLog)));
    // An hour of it takes at most a tenth of the log's rotation, so the rest
    // of the log (the sign-in, earlier calls) is kept.
    QSettings properties(QCoreApplication::applicationDirPath() + "/log4qt_win.properties", QSettings::IniFormat);
    const QString size = properties.value("log4j.appender.dest.MaxFileSize", "10MB").toString();
    const qint64 fileBytes = qint64(size.chopped(2).toDouble() * (size.endsWith("KB") ? 1024 : 1024 * 1024));
    const qint64 rotation = fileBytes * (properties.value("log4j.appender.dest.MaxBackupIndex", 5).toInt() + 1);
    const qint64 hour = qint64(qMax(senderLog.size(), receiverLog.size()) / minutes * 60);
    QVERIFY2(hour * 10 <= rotation, qPrintable(QString("an hour: %1 bytes of %2").arg(hour).arg(rotation)));

    // An idle board: nothing is handed over while nothing changes.
    QTest::qWait(1500);
    const int idleStart = handOvers(sender);
    QTest::qWait(5000);
    // Known fault: the people strip stays above the board being sent (so the
    // user sees the meeting), and where no compositor runs the engine's grab
    // of the board's window takes the pixels on screen, the strip's moving
    // video among them.
    if (qgetenv("VYM_TEST_DESKTOP") != "openbox+picom" && handOvers(sender) != idleStart)
        QEXPECT_FAIL("", "the video strip above the sent board without a compositor", Continue);
    QCOMPARE(handOvers(sender), idleStart);
}

// A site of the meeting shares the whiteboard without the native board's mode:
// the program opens the web whiteboard (the development server's board page,
// with an access token from it) and the user draws on it.
void TstInCallE2E::webWhiteboardFromAnotherSite()
{
    WebServer web;
    QVERIFY(web.start());
    Program run("incall-e2e-webboard");
    const QString trigger = run.dir() + "/trigger.txt";
    {
        QFile f(trigger);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    run.setEnv("KXSIM_TRIGGER_FILE", trigger);
    run.setEnv("KXSIM_WHITEBOARD_SERVER", web.base());
    run.setEnv("KXSIM_WHITEBOARD_AUTH_SERVER", web.base());
    QVERIFY(run.start());
    QVERIFY2(run.signInAndJoin(), qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("m_acsJsonWebToken length:", 30000), qPrintable(run.output().right(3000)));
    {
        QFile f(trigger);
        QVERIFY(f.open(QIODevice::Append));
        f.write("remoteContentStart type=3\n");
    }
    QVERIFY2(run.waitOutput("WhiteBoardDlg::createBoard sending: false native: false", 20000),
             qPrintable(run.output().right(3000)));
    // Page loads are slow on a loaded machine: the board is ready once its page
    // has connected the bridge.
    QVERIFY2(run.waitOutput("WhiteBoardWebWidget::slotBoardConnected", 40000), qPrintable(run.output().right(3000)));
    QTest::qWait(2000);
    screenshot("incall_e2e_webwb_1_board");

    // One stroke across the middle of the meeting window, where the board lies.
    const QRect g = signinroad::windowGeometry(run.ownWindow("Vymora - Meeting"));
    QVERIFY(g.width() > 0);
    const QPoint from = g.center() - QPoint(200, 60);
    const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    drawStroke(from);
    int changed = 0;
    const bool drawn = QTest::qWaitFor(
        [&] {
            changed = strokePixels(before, QGuiApplication::primaryScreen()->grabWindow(0).toImage(), from);
            return changed > 45;
        },
        10000);
    screenshot("incall_e2e_webwb_2_stroke");
    QVERIFY2(drawn, qPrintable(QString("stroke pixels changed: %1").arg(changed)));
}

void TstInCallE2E::moreMenuAndStatistics()
{
    Program run("incall-e2e-more");
    QVERIFY(run.start());
    QVERIFY2(run.signInAndJoin(), qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("more button at", 15000), qPrintable(run.output().right(3000)));
    QTest::qWait(800);
    click(reportedButton(run, "more"));
    QVERIFY2(run.waitOutput("slotOnBtnMoreClicked"), qPrintable(run.output().right(3000)));
    QTest::qWait(800);
    screenshot("incall_e2e_more_1_menu");
    // The title bar's network button opens the media statistics window,
    // which asks the engine for the streams' figures.
    QVERIFY2(run.waitOutput("network button at", 15000), qPrintable(run.output().right(3000)));
    click(reportedButton(run, "network"));
    QVERIFY2(run.waitOutput("showMediaStatisticsDlg"), qPrintable(run.output().right(3000)));
    QTest::qWait(800);
    screenshot("incall_e2e_more_2_statistics");
    QVERIFY(signinroad::hangUpFromToolbar());
    QVERIFY(QTest::qWaitFor([] { return signinroad::visibleWindow("Vymora - Meeting").isEmpty(); }, 15000));
}

QTEST_MAIN(TstInCallE2E)
#include "tst_incall_e2e.moc"
