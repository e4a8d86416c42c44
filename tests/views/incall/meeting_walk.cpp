// A random walk of the meeting window: the real program in the demo meeting,
// driven by keyboard and mouse (xdotool) through steps picked from a seed, and
// after every step the invariants a user relies on, read from the X server and
// from the screen's pixels:
//  - the program is alive;
//  - the meeting window is mapped unless it is minimised or a share runs;
//  - a pointer move over it brings the toolbar, and "Hang Up" shows where the
//    toolbar says it stands, inside the window (a click there ends the call:
//    the walk's last step does so);
//  - the self view shows inside the window, on top (its frame's pixels);
//  - the video area shows moving video (two captures differ);
//  - no window of the program covers the screen without content.
// A broken invariant prints the seed, the steps so far and a screenshot's path,
// and the walk exits with 1 (2 when it could not start).
//
//   meeting_walk --seed N --steps M --scale S --mode qimage|opengl|sdk
//
// Run it through scripts/meeting-walk.sh, which gives it an X server of its own
// and the desktop asked for; VYM_TEST_DESKTOP names that desktop.

#include <functional>
#include <random>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>
#include <QWidget>

#include "demomeeting.h"
#include "signinroad.h"
#include "testsupport.h"

using namespace demomeeting;

namespace {

QString desktop() { return qEnvironmentVariable("VYM_TEST_DESKTOP", QStringLiteral("bare")); }
bool bare() { return desktop() == QLatin1String("bare"); }

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool iconified(const QString &window)
{
    return run("xprop", {"-id", window, "WM_STATE"}).contains(QLatin1String("window state: Iconic"));
}

// Pixels near the colour inside r, every step-th row and column.
int pixelsNear(const QImage &image, const QRect &r, QRgb colour, int limit, int step = 1)
{
    int n = 0;
    const QRect in = r.intersected(image.rect());
    for (int y = in.top(); y <= in.bottom(); y += step)
        for (int x = in.left(); x <= in.right(); x += step)
            if (colourDistance(image.pixel(x, y), colour) < limit)
                ++n;
    return n;
}

// Share of the sampled pixels of r that differ between the two captures.
double changed(const QImage &a, const QImage &b, const QRect &r)
{
    int total = 0;
    int diff = 0;
    const QRect in = r.intersected(a.rect()).intersected(b.rect());
    for (int y = in.top(); y <= in.bottom(); y += 3)
        for (int x = in.left(); x <= in.right(); x += 3, ++total)
            if (colourDistance(a.pixel(x, y), b.pixel(x, y)) > 24)
                ++diff;
    return total ? double(diff) / total : 0.0;
}

// Share of the sampled pixels of r far from the most common colour of r:
// text, buttons, pictures. A window's own border is left out.
double contentShare(const QImage &image, const QRect &r)
{
    QHash<QRgb, int> counts;
    const QRect in = r.adjusted(4, 4, -4, -4).intersected(image.rect());
    for (int y = in.top(); y <= in.bottom(); y += 3)
        for (int x = in.left(); x <= in.right(); x += 3)
            ++counts[image.pixel(x, y) & 0xf8f8f8];
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    int total = 0;
    int far = 0;
    for (int y = in.top(); y <= in.bottom(); y += 3)
        for (int x = in.left(); x <= in.right(); x += 3, ++total)
            if (colourDistance(image.pixel(x, y), most) > 90)
                ++far;
    return total ? double(far) / total : 0.0;
}

enum class Shape { Normal, Maximised, FullScreen };
enum class Share { None, Screen, Window, Board };

struct Walk {
    quint32 seed = 1;
    int steps = 20;
    QString mode = QStringLiteral("qimage");
    QString scale = QStringLiteral("1");
};

class Walker
{
public:
    explicit Walker(const Walk &w)
        : walk(w),
          rng(w.seed),
          m(QString("meeting_walk_%1_%2_%3_s%4").arg(desktop(), w.mode, QString(w.scale).replace('.', '_')).arg(w.seed),
            w.scale, w.mode == QLatin1String("qimage") ? QMap<QString, QString>{}
                                                       : QMap<QString, QString>{{"RenderMode", w.mode}})
    {
    }
    ~Walker()
    {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished(5000);
        }
    }

    int run();

private:
    // --- set-up -----------------------------------------------------------
    bool startServer();
    // --- steps ------------------------------------------------------------
    struct Step {
        const char *name;
        std::function<bool()> allowed;
        std::function<bool()> act; // false: the step could not be driven
    };
    QList<Step> stepList();
    bool clickReported(const QString &name, bool top);
    bool clickToolbar(const QString &name) { return clickReported(name, false); }
    bool clickTitleBar(const QString &name) { return clickReported(name, true); }
    bool waitOutput(const QString &text, int from, int timeoutMs = 20000)
    {
        return QTest::qWaitFor([&] { return m.output().indexOf(text, from) >= 0; }, timeoutMs);
    }
    void trigger(const QString &line);
    bool shareFromChooser(Share kind);
    bool stopShare();
    bool restoreFromMinimised(bool byButton);
    void followShareEnd();
    void followShape();
    void followCall();
    QStringList programWindows() const;
    void closeNewWindows(const QStringList &before);
    bool hangUp();
    // --- invariants -------------------------------------------------------
    QString broken(); // empty when every invariant holds
    QString meetingWindow() const { return signinroad::visibleWindow(signinroad::meetingTitle()); }
    // The meeting window's id, kept while it is not mapped (minimised).
    QString followMeeting()
    {
        const QString id = meetingWindow();
        if (!id.isEmpty())
            meeting = id;
        return id;
    }
    bool alive() const { return m.program.state() == QProcess::Running; }
    QRect window() const;
    QString hangUpProblem();
    QString emptyCover(const QImage &screen);
    int fail(const QString &what);
    QString stepsSoFar() const { return done.join(' '); }
    void note(const QString &line) { qInfo().noquote() << "walk:" << line; }

    Walk walk;
    std::mt19937 rng;
    DemoMeeting m;
    QProcess server;
    QString triggerFile;
    QStringList done;
    Shape shape = Shape::Normal;
    Shape beforeFullScreen = Shape::Normal;
    Share share = Share::None;
    bool minimised = false;
    bool minimisedByButton = false;
    bool onHold = false;
    bool remoteContent = false;
    int renames = 0;
    QString meeting;
    int shareFrom = -1;                  // the program's output when the share began
    QScopedPointer<QWidget> sharedWindow; // a desktop window for the share chooser
};

bool Walker::startServer()
{
    const QString bin = QCoreApplication::applicationDirPath() + "/vym-devserver";
    if (!QFile::exists(bin))
        return false;
    // Ports of its own: several walks run side by side.
    server.start(bin, {"--demo", "--ws-port", "0", "--http-port", "0", "--net"});
    if (!server.waitForStarted(10000))
        return false;
    QMap<QString, QString> ports;
    QByteArray out;
    const bool up = QTest::qWaitFor(
        [&] {
            out += server.readAllStandardOutput();
            for (const QByteArray &line : out.split('\n')) {
                const QList<QByteArray> kv = line.trimmed().split(' ');
                if (kv.size() == 2 && kv[0].endsWith("-port"))
                    ports[QString::fromLatin1(kv[0])] = QString::fromLatin1(kv[1]);
            }
            return ports.contains("ws-port") && ports.contains("http-port") && ports.contains("net-port");
        },
        30000);
    if (!up)
        return false;
    QProcessEnvironment env = m.program.processEnvironment();
    env.insert("KXSIM_CHAT_SERVER", "ws://127.0.0.1:" + ports["ws-port"]);
    env.insert("KXSIM_WHITEBOARD_SERVER", "http://127.0.0.1:" + ports["http-port"]);
    env.insert("KXSIM_WHITEBOARD_AUTH_SERVER", "http://127.0.0.1:" + ports["http-port"]);
    env.insert("KXSIM_SERVER_LIST", "127.0.0.1:" + ports["net-port"]);
    env.insert("KXSIM_SHARE_DIR", m.dir + "/share");
    // The chooser lists the desktop's windows: the walk's own one among them.
    env.insert("KXSIM_DESKTOP_WINDOWS", "1");
    triggerFile = m.dir + "/trigger.txt";
    QFile(triggerFile).open(QIODevice::WriteOnly);
    env.insert("KXSIM_TRIGGER_FILE", triggerFile);
    m.program.setProcessEnvironment(env);
    return true;
}

QRect Walker::window() const { return meeting.isEmpty() ? QRect() : signinroad::windowGeometry(meeting); }

// The place a bar reports for one of its buttons, once it lies in the band of
// the window where that bar belongs (buttons move with the window), clicked.
bool Walker::clickReported(const QString &name, bool top)
{
    QPoint at;
    auto fresh = [&] {
        followMeeting();
        const QRect g = window();
        if (g.isEmpty())
            return false;
        at = m.reportedButton(name);
        const int band = int(100 * m.scaleFactor);
        return g.contains(at) && (top ? at.y() < g.top() + band : at.y() > g.bottom() - band);
    };
    const QRect g = window();
    if (!wakeBarsUntil(g.isEmpty() ? QPoint(400, 400) : g.center(), fresh, 30000))
        return false;
    signinroad::click(at);
    return true;
}

void Walker::trigger(const QString &line)
{
    QFile f(triggerFile);
    if (f.open(QIODevice::Append))
        f.write((line + '\n').toUtf8());
    f.close();
    // The engine empties the file once it has read it.
    (void)QTest::qWaitFor([&] { return QFileInfo(triggerFile).size() == 0; }, 20000);
}

QStringList Walker::programWindows() const
{
    return signinroad::xdotool({"search", "--onlyvisible", "--pid", QString::number(m.program.processId()), "--name", "."})
        .split('\n', Qt::SkipEmptyParts);
}

// Windows the program opened since (a popup's window, the statistics) are
// closed as a user does: Escape with the window focused, else its close
// button in its top right corner.
void Walker::closeNewWindows(const QStringList &before)
{
    for (const QString &id : programWindows()) {
        if (before.contains(id) || id == meeting)
            continue;
        // Dialogs only: the meeting's own floating parts (bars, self view,
        // strips, the video area) may be made anew at any time.
        const QRect g = signinroad::windowGeometry(id);
        static const QString video = signinroad::purposeTitle("kx_app::views::CLayoutManageDlg", "Meeting video");
        if (g.width() < 400 * m.scaleFactor || g.height() < 250 * m.scaleFactor
            || signinroad::visibleWindowsTitled(video).contains(id))
            continue;
        signinroad::xdotool({"windowfocus", "--sync", id});
        signinroad::key("Escape");
        if (QTest::qWaitFor([&] { return !programWindows().contains(id); }, 5000))
            continue;
        const int s = qRound(m.scaleFactor);
        signinroad::click(QPoint(g.right() - 18 * s, g.top() + 18 * s));
        (void)QTest::qWaitFor([&] { return !programWindows().contains(id); }, 10000);
    }
}

// A share ends also without the walk's Stop (a hold, a site's share taking
// over): the program says so.
void Walker::followShareEnd()
{
    if (share != Share::None && m.output().indexOf("Sending content or whiteboard stopped", shareFrom) >= 0) {
        share = Share::None;
        sharedWindow.reset();
        done << "(share ended)";
    }
    if (share == Share::None && shareFrom >= 0)
        followShape();
}

void Walker::followCall()
{
    const QString out = m.output();
    const QRegularExpression status("slotOnCallStatusChanged:\\d+\\] callStatus \\S*::(\\w+)");
    QRegularExpressionMatch last;
    if (out.lastIndexOf(status, -1, &last) >= 0)
        onHold = last.captured(1) == QLatin1String("OnHold");
    const QRegularExpression content("onContent:\\d+\\] enabled: (true|false) , dir: 1");
    if (out.lastIndexOf(content, -1, &last) >= 0)
        remoteContent = last.captured(1) == QLatin1String("true");
}

// The window's state after a share, as the program shows it: entering and
// leaving full screen is logged, and the title bar says which of maximise and
// restore it shows.
void Walker::followShape()
{
    const QString out = m.output();
    const QRegularExpression enter("slotOnWinFullScreen\\s*$", QRegularExpression::MultilineOption);
    const QRegularExpression leave("slotOnWinFullScreenExit\\s*$", QRegularExpression::MultilineOption);
    if (out.lastIndexOf(enter) > out.lastIndexOf(leave))
        shape = Shape::FullScreen;
    else
        shape = out.lastIndexOf("restore button at") > out.lastIndexOf("maximise button at") ? Shape::Maximised
                                                                                           : Shape::Normal;
    shareFrom = -1;
}

bool Walker::shareFromChooser(Share kind)
{
    const int from = m.output().size();
    if (kind == Share::Window) {
        sharedWindow.reset(new QWidget);
        sharedWindow->setWindowTitle("Walk notes");
        sharedWindow->setStyleSheet("background: #3a7d44");
        sharedWindow->setGeometry(40, 40, 360, 200);
        sharedWindow->show();
        if (!QTest::qWaitForWindowExposed(sharedWindow.data(), 20000))
            return false;
    }
    const int sends = m.journal().count("sendContent");
    if (!clickToolbar("share"))
        return false;
    const QString chooser = QStringLiteral("chooser share button at");
    if (!waitOutput(chooser, from))
        return false;
    if (kind != Share::Screen) {
        const QString tile = kind == Share::Board ? QStringLiteral("WhiteBoard") : QStringLiteral("Walk notes");
        if (!waitOutput(tile + " tile at", from))
            return false;
        const QRegularExpression re(QRegularExpression::escape(tile) + " tile at (\\d+),(\\d+)");
        QPoint at;
        for (auto it = re.globalMatch(m.output().mid(from)); it.hasNext();) {
            const auto match = it.next();
            at = QPoint(qRound(match.captured(1).toInt() * m.scaleFactor), qRound(match.captured(2).toInt() * m.scaleFactor));
        }
        const int picked = m.output().size();
        signinroad::click(at);
        const QRegularExpression pick(kind == Share::Board ? "(?<!non )whiteboard selected" : "non whiteboard selected");
        if (!QTest::qWaitFor([&] { return m.output().mid(picked).contains(pick); }, 20000))
            return false;
    }
    signinroad::click(m.reportedButton("chooser share", from));
    if (kind == Share::Board) {
        if (!waitOutput("WhiteBoardDlg::createBoard sending: true", from))
            return false;
    } else if (!QTest::qWaitFor([&] { return m.journal().count("sendContent") > sends; }, 20000)) {
        return false;
    }
    share = kind;
    shareFrom = from;
    return true;
}

bool Walker::stopShare()
{
    const int stops = m.journal().count("stopContent");
    const int from = m.output().size();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (share == Share::Board) {
        // The board's top bar: its row of buttons shows while the pointer
        // rests on its title at the top of the screen.
        auto stopAt = [&] { return m.reportedButton("board stop"); };
        QElapsedTimer clock;
        clock.start();
        while (m.journal().count("stopContent") == stops
               && m.output().indexOf("Sending content or whiteboard stopped", shareFrom) < 0 && clock.elapsed() < 60000) {
            // The row shows once the pointer rests on the bar's title.
            const int titleY = int(12 * m.scaleFactor);
            signinroad::xdotool({"mousemove", "--sync", QString::number(screen.center().x()), QString::number(titleY)});
            signinroad::xdotool({"mousemove", "--sync", QString::number(screen.center().x() + 5), QString::number(titleY)});
            const QPoint at = stopAt();
            if (!at.isNull()) {
                (void)QTest::qWaitFor(
                    [&] {
                        const QImage shot = grabScreen();
                        return colourDistance(shot.pixel(at), shot.pixel(at.x(), at.y() + int(200 * m.scaleFactor))) > 60;
                    },
                    5000);
                signinroad::click(at);
            }
            // An automatic snapshot says where it went: its note takes Enter.
            if (QTest::qWaitFor([&] { return m.output().indexOf("window: kx_app::views::AlertDlg", from) >= 0
                                             || m.journal().count("stopContent") > stops; },
                                5000)
                && m.journal().count("stopContent") == stops)
                signinroad::key("Return");
            (void)QTest::qWaitFor([&] { return m.journal().count("stopContent") > stops; }, 5000);
        }
    } else {
        // The sharing bar stands at the top middle of the screen; its row
        // shows while the pointer is over its title. "Stop" is its last
        // button, a red square (#ff4747); it asks first.
        const double s = m.scaleFactor;
        QPoint stop;
        auto stopShown = [&] {
            const QImage shot = grabScreen();
            QRect red;
            const int band = int(120 * s);
            for (int y = 0; y < band && y < shot.height(); ++y)
                for (int x = screen.center().x(); x < shot.width(); ++x)
                    if (colourDistance(shot.pixel(x, y), qRgb(0xff, 0x47, 0x47)) < 40)
                        red |= QRect(x, y, 1, 1);
            stop = red.center();
            return red.width() >= 6 && red.height() >= 6;
        };
        QElapsedTimer clock;
        clock.start();
        while (m.journal().count("stopContent") == stops
               && m.output().indexOf("Sending content or whiteboard stopped", shareFrom) < 0 && clock.elapsed() < 60000) {
            wakeBars(QPoint(screen.center().x(), int(12 * s)));
            if (!QTest::qWaitFor(stopShown, 8000))
                continue;
            signinroad::click(stop);
            if (QTest::qWaitFor([&] { return m.output().indexOf("AlertDlg", from) >= 0; }, 5000))
                signinroad::key("Return");
            (void)QTest::qWaitFor([&] { return m.journal().count("stopContent") > stops; }, 8000);
        }
    }
    if (m.journal().count("stopContent") == stops
        && m.output().indexOf("Sending content or whiteboard stopped", shareFrom) < 0)
        return false;
    share = Share::None;
    sharedWindow.reset();
    followShape();
    return true;
}

bool Walker::restoreFromMinimised(bool byButton)
{
    const QString id = meeting;
    // A task bar activates the window; a pager maps it again.
    signinroad::xdotool({byButton ? "windowactivate" : "windowmap", id});
    if (!QTest::qWaitFor([&] { return !iconified(id); }, 30000))
        return false;
    minimised = false;
    return true;
}

bool Walker::hangUp()
{
    QPoint at;
    if (onHold) {
        // The waiting overlay's own Hang Up: the middle of its red face.
        if (!QTest::qWaitFor(
                [&] {
                    followMeeting();
                    const QImage screen = grabScreen();
                    const QRect in = window().intersected(screen.rect());
                    QRect face;
                    for (int y = in.top(); y <= in.bottom(); y += 2)
                        for (int x = in.left(); x <= in.right(); x += 2)
                            if (colourDistance(screen.pixel(x, y), qRgb(0xff, 0x2f, 0x44)) < 60)
                                face |= QRect(x, y, 1, 1);
                    at = face.center();
                    return face.width() > 20 && face.height() > 10;
                },
                30000))
            return false;
    } else {
        auto ready = [&] {
            followMeeting();
            at = m.reportedButton("hangup");
            return window().contains(at);
        };
        const QRect g = window();
        if (!wakeBarsUntil(g.center(), ready, 30000))
            return false;
    }
    signinroad::click(at);
    // On hold the call may end without asking.
    if (QTest::qWaitFor([] { return !signinroad::visibleWindow(signinroad::homeTitle()).isEmpty(); }, 3000))
        return true;
    QString confirm;
    if (!QTest::qWaitFor([&] { return !(confirm = signinroad::visibleWindow(signinroad::hangUpTitle())).isEmpty(); },
                         20000))
        return false;
    signinroad::xdotool({"windowfocus", "--sync", confirm});
    signinroad::key("Return");
    return QTest::qWaitFor([] { return !signinroad::visibleWindow(signinroad::homeTitle()).isEmpty(); }, 30000);
}

QList<Walker::Step> Walker::stepList()
{
    auto idle = [this] { return share == Share::None && !minimised; };
    // On hold the toolbar offers no share, popups or chat.
    auto active = [this] { return share == Share::None && !minimised && !onHold; };
    auto sharing = [this] { return share != Share::None; };
    auto always = [] { return true; };
    QList<Step> list;
    // On hold the waiting overlay's title bar offers only the restore.
    list << Step{"maximise", [=] { return active() && shape == Shape::Normal; },
                 [this] {
                     if (!clickTitleBar("maximise"))
                         return false;
                     shape = Shape::Maximised;
                     return true;
                 }};
    list << Step{"restore", [=] { return active() && shape == Shape::Maximised; },
                 [this] {
                     if (!clickTitleBar("restore"))
                         return false;
                     shape = Shape::Normal;
                     return true;
                 }};
    list << Step{"fullscreen", [=] { return active() && shape != Shape::FullScreen; },
                 [this] {
                     if (!clickTitleBar("fullscreen"))
                         return false;
                     beforeFullScreen = shape;
                     shape = Shape::FullScreen;
                     return true;
                 }};
    list << Step{"esc", [=] { return active() && shape == Shape::FullScreen; },
                 [this] {
                     // The key goes to the window under a click on the video.
                     signinroad::click(window().center());
                     signinroad::key("Escape");
                     shape = beforeFullScreen;
                     return true;
                 }};
    // Full screen shows no title bar's minimise.
    list << Step{"minimise", [=] { return active() && !bare() && shape != Shape::FullScreen; },
                 [this] {
                     if (!clickTitleBar("minimise"))
                         return false;
                     const QString id = meeting;
                     minimised = QTest::qWaitFor([&] { return iconified(id); }, 30000);
                     minimisedByButton = true;
                     return minimised;
                 }};
    list << Step{"wm-minimise", [=] { return idle() && !bare(); },
                 [this] {
                     followMeeting();
                     const QString id = meeting;
                     signinroad::xdotool({"windowminimize", id});
                     minimised = QTest::qWaitFor([&] { return iconified(id); }, 30000);
                     minimisedByButton = false;
                     return minimised;
                 }};
    list << Step{"unminimise", [this] { return minimised; }, [this] { return restoreFromMinimised(minimisedByButton); }};
    list << Step{"click-video", idle,
                 [this] {
                     const QRect g = window();
                     signinroad::click(QPoint(g.center().x() - g.width() / 6, g.center().y()));
                     return true;
                 }};
    for (const char *popup : {"more", "microphone menu", "layout"}) {
        list << Step{popup, active, [this, popup] {
                         const int from = m.output().size();
                         const QStringList before = programWindows();
                         if (!clickToolbar(QString::fromLatin1(popup)))
                             return false;
                         // The popup logs as it opens; a click on the video closes it.
                         (void)QTest::qWaitFor([&] { return m.output().size() > from; }, 10000);
                         const QRect g = window();
                         signinroad::click(QPoint(g.center().x() - g.width() / 6, g.center().y() + g.height() / 8));
                         closeNewWindows(before);
                         return true;
                     }};
    }
    // The statistics open from the title bar's network button.
    list << Step{"statistics", active, [this] {
                     const int from = m.output().size();
                     const QStringList before = programWindows();
                     if (!clickTitleBar("network"))
                         return false;
                     if (!waitOutput("showMediaStatisticsDlg", from))
                         return false;
                     // Other windows of the program may go meanwhile: a new id, not a count.
                     (void)QTest::qWaitFor(
                         [&] {
                             for (const QString &id : programWindows())
                                 if (!before.contains(id))
                                     return true;
                             return false;
                         },
                         10000);
                     closeNewWindows(before);
                     return true;
                 }};
    list << Step{"chat", active, [this] {
                     const int from = m.output().size();
                     const QStringList before = programWindows();
                     if (!clickToolbar("more"))
                         return false;
                     if (!QTest::qWaitFor([&] { return !m.reportedButton("more chat", from).isNull(); }, 15000))
                         return false;
                     signinroad::click(m.reportedButton("more chat", from));
                     if (!waitOutput("openChatWindow", from))
                         return false;
                     // Closed again by its own close button, as a user does:
                     // the chat stands where the program moved it, its button
                     // in its top right corner.
                     const QRegularExpression moved("Move window to (\\d+) (\\d+) , window: kx_app::views::CChatDlg");
                     const QRegularExpression sized("CChatDlg\\(.*size: (\\d+) (\\d+)");
                     QRegularExpressionMatch place;
                     QRegularExpressionMatch size;
                     (void)QTest::qWaitFor(
                         [&] {
                             const QString out = m.output();
                             out.lastIndexOf(moved, -1, &place);
                             out.lastIndexOf(sized, -1, &size);
                             return place.hasMatch() && size.hasMatch();
                         },
                         10000);
                     if (!place.hasMatch() || !size.hasMatch())
                         return false;
                     const double f = m.scaleFactor;
                     const int x = int(place.captured(1).toInt() * f);
                     const int y = int(place.captured(2).toInt() * f);
                     const int w = int(size.captured(1).toInt() * f);
                     const int h = int(size.captured(2).toInt() * f);
                     const int closing = m.output().size();
                     signinroad::click(QPoint(x + w - w * 18 / 672, y + h * 24 / 614));
                     return waitOutput("CChatDlg::closeEvent", closing) || (closeNewWindows(before), true);
                 }};
    list << Step{"share-screen", active, [this] { return shareFromChooser(Share::Screen); }};
    list << Step{"share-window", active, [this] { return shareFromChooser(Share::Window); }};
    list << Step{"share-board", active, [this] { return shareFromChooser(Share::Board); }};
    list << Step{"stop-share", sharing, [this] { return stopShare(); }};
    list << Step{"prompt", always, [this] {
                     trigger("remoteMute muted=true");
                     return true;
                 }};
    list << Step{"notice", always, [this] {
                     const int pick = int(rng() % 4);
                     if (pick == 0)
                         trigger("networkQuality value=1");
                     else if (pick == 1)
                         trigger("recording state=1");
                     else if (pick == 2)
                         trigger("messageOverlay content=Walk notice");
                     else
                         trigger("warn code=1001;msg=walk");
                     return true;
                 }};
    list << Step{"speaker", always, [this] {
                     trigger(QString("speaker index=%1").arg(rng() % 3));
                     return true;
                 }};
    // Hold and a site's content as the program takes them (a hold right
    // after a resume is taken as connected), read back from its log.
    list << Step{"remote-content", [this] { return share == Share::None || remoteContent; },
                 [this] {
                     const int from = m.output().size();
                     trigger(remoteContent ? "remoteContentStop" : "remoteContentStart sender=Room Aurora");
                     (void)QTest::qWaitFor([&] { return m.output().indexOf("onContent:", from) >= 0; }, 20000);
                     followCall();
                     return true;
                 }};
    list << Step{"hold", always, [this] {
                     const int from = m.output().size();
                     trigger(onHold ? "hold on=false" : "hold on=true");
                     const QRegularExpression told("slotOnCallStatusChanged:\\d+\\] callStatus \\S*::\\w+");
                     (void)QTest::qWaitFor([&] { return m.output().indexOf(told, from) >= 0; }, 20000);
                     followCall();
                     return true;
                 }};
    list << Step{"rename", always, [this] {
                     const QString from = renames % 2 ? "Walk Cedar" : "Room Cedar";
                     const QString to = renames % 2 ? "Room Cedar" : "Walk Cedar";
                     ++renames;
                     trigger("siteRenamed name=" + from + ";to=" + to);
                     return true;
                 }};
    return list;
}

// A window of the program that covers (nearly) the whole screen and shows one
// plain colour: the "empty meeting window".
QString Walker::emptyCover(const QImage &screen)
{
    const QRect whole = screen.rect();
    const QStringList ids = signinroad::xdotool({"search", "--onlyvisible", "--pid",
                                                 QString::number(m.program.processId()), "--name", "."})
                                .split('\n', Qt::SkipEmptyParts);
    for (const QString &id : ids) {
        const QRect g = signinroad::windowGeometry(id).intersected(whole);
        if (qint64(g.width()) * g.height() * 10 < qint64(whole.width()) * whole.height() * 9)
            continue;
        const double content = contentShare(screen, g);
        if (content < 0.002)
            return QString("window %1 covers the screen (%2,%3 %4x%5) and shows one colour (%6% other)")
                .arg(id)
                .arg(g.x())
                .arg(g.y())
                .arg(g.width())
                .arg(g.height())
                .arg(content * 100, 0, 'f', 2);
    }
    return QString();
}

QString Walker::hangUpProblem()
{
    if (onHold) {
        // The waiting overlay has a Hang Up of its own, in the window's middle.
        int red = 0;
        if (QTest::qWaitFor(
                [&] {
                    followMeeting();
                    red = pixelsNear(grabScreen(), window(), qRgb(0xff, 0x2f, 0x44), 60, 2);
                    return red > int(400 * m.scaleFactor * m.scaleFactor);
                },
                30000))
            return QString();
        return QString("no Hang Up shows in the window on hold (%1 red pixels)").arg(red);
    }
    QPoint at;
    int red = 0;
    auto shown = [&] {
        followMeeting();
        const QRect g = window();
        at = m.reportedButton("hangup");
        if (!g.contains(at))
            return false;
        const QImage screen = grabScreen();
        const int dx = int(40 * m.scaleFactor);
        const int dy = int(10 * m.scaleFactor);
        const QRect face(at.x() - dx, at.y() - dy, 2 * dx, 2 * dy);
        red = pixelsNear(screen, face, qRgb(0xff, 0x2f, 0x44), 60) + pixelsNear(screen, face, qRgb(0xff, 0x59, 0x69), 40);
        return red > face.width() * face.height() / 5;
    };
    const QRect g = window();
    if (wakeBarsUntil(QPoint(g.center().x() - g.width() / 6, g.center().y()), shown, 30000))
        return QString();
    return QString("no Hang Up after a pointer move over the window (last reported at %1,%2, window %3,%4 %5x%6, "
                   "%7 red pixels there)")
        .arg(at.x())
        .arg(at.y())
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(red);
}

QString Walker::broken()
{
    if (!alive())
        return "the program ended (exit code " + QString::number(m.program.exitCode()) + ")";
    QString cover;
    if (!QTest::qWaitFor([&] { return (cover = emptyCover(grabScreen())).isEmpty(); }, 30000))
        return cover;
    const bool shown = share == Share::None && !minimised;
    if (!shown)
        return alive() ? QString() : QStringLiteral("the program ended");
    // Mapped and not iconified.
    if (!QTest::qWaitFor([&] { return !followMeeting().isEmpty() && !iconified(meeting); }, 30000))
        return "the meeting window is not mapped";
    if (!alive())
        return "the program ended";
    // The self view: its frame's pixels inside the window.
    int frame = 0;
    // A site's content takes the large cell: the self view is then one of
    // the strip's cells, without its floating frame.
    if (!onHold && !remoteContent && !QTest::qWaitFor([&] { return (frame = pixelsNear(grabScreen(), window(), qRgb(0x43, 0x81, 0xff), 30)) > 100; },
                         30000))
        return QString("the self view does not show inside the window (%1 frame pixels)").arg(frame);
    // Moving video in the video area, clear of the bars.
    if (!onHold) {
        const QRect g = window();
        const int s = int(100 * m.scaleFactor);
        const QRect video = g.adjusted(2, s, -2, -s);
        QImage first = grabScreen();
        double diff = 0;
        if (!QTest::qWaitFor(
                [&] {
                    const QImage now = grabScreen();
                    diff = changed(first, now, video);
                    return diff > 0.002;
                },
                30000))
            return QString("the video area shows no moving video (%1% changed)").arg(diff * 100, 0, 'f', 2);
    }
    const QString hang = hangUpProblem();
    if (!hang.isEmpty())
        return hang;
    if (!alive())
        return "the program ended";
    return QString();
}

int Walker::fail(const QString &what)
{
    const QString shot = vymtest::screenshotDir() + "/" + QFileInfo(m.dir).fileName() + "_fail.png";
    QDir().mkpath(vymtest::screenshotDir());
    grabScreen().save(shot);
    const QString text = QString("WALK FAILED: %1\n  seed %2, desktop %3, mode %4, scale %5\n  steps: %6\n  screenshot: %7\n  %8")
                             .arg(what)
                             .arg(walk.seed)
                             .arg(desktop(), walk.mode, walk.scale, stepsSoFar(), shot, m.log());
    fprintf(stderr, "%s\n", qPrintable(text));
    return 1;
}

int Walker::run()
{
    note(QString("seed %1, %2 steps, desktop %3, mode %4, scale %5")
             .arg(walk.seed)
             .arg(walk.steps)
             .arg(desktop(), walk.mode, walk.scale));
    if (!startServer()) {
        fprintf(stderr, "meeting_walk: the development server did not start\n");
        return 2;
    }
    if (!m.join()) {
        fprintf(stderr, "meeting_walk: could not join the demo meeting\n%s\n", qPrintable(m.log()));
        return 2;
    }
    meeting = m.meeting;
    done << "join";
    QString problem = broken();
    if (!problem.isEmpty())
        return fail(problem);
    const QList<Step> steps = stepList();
    for (int i = 0; i < walk.steps; ++i) {
        QList<const Step *> open;
        for (const Step &s : steps)
            if (s.allowed())
                open << &s;
        followShareEnd();
        open.clear();
        for (const Step &s : steps)
            if (s.allowed())
                open << &s;
        const Step *step = open.at(int(rng() % quint32(open.size())));
        done << step->name;
        note(QString("step %1: %2").arg(i + 1).arg(step->name));
        if (!step->act())
            return fail(QString("step \"%1\" could not be driven (its button or window never came)").arg(step->name));
        followShareEnd();
        followCall();
        // The program itself may bring a minimised window back (the call put
        // on hold shows its waiting overlay).
        const QString shownAgain = minimised ? meetingWindow() : QString();
        if (!shownAgain.isEmpty() && !iconified(shownAgain)) {
            meeting = shownAgain;
            minimised = false;
            done << "(window back)";
        }
        problem = broken();
        if (!problem.isEmpty())
            return fail(problem);
    }
    // The last step ends the call from the toolbar.
    if (minimised && !restoreFromMinimised(minimisedByButton))
        return fail("the window did not come back for the hang-up");
    if (share != Share::None && !stopShare())
        return fail("the share did not stop for the hang-up");
    done << "hang-up";
    if (!hangUp())
        return fail("a click on Hang Up did not end the call");
    note("passed: " + stepsSoFar());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("A random walk of the meeting window of the real program.");
    parser.addHelpOption();
    const QCommandLineOption seed("seed", "Seed of the walk.", "n", "1");
    const QCommandLineOption steps("steps", "Number of random steps.", "m", "20");
    const QCommandLineOption scale("scale", "The program's scale factor.", "s", "1");
    const QCommandLineOption mode("mode", "Who draws the video: qimage, opengl or sdk.", "mode", "qimage");
    parser.addOptions({seed, steps, scale, mode});
    parser.process(app);
    Walk walk;
    bool ok = false;
    walk.seed = parser.value(seed).toUInt(&ok);
    if (!ok) {
        fprintf(stderr, "meeting_walk: --seed takes a whole number\n");
        return 2;
    }
    walk.steps = parser.value(steps).toInt(&ok);
    if (!ok || walk.steps < 0) {
        fprintf(stderr, "meeting_walk: --steps takes a whole number\n");
        return 2;
    }
    walk.scale = parser.value(scale);
    if (walk.scale.toDouble(&ok) <= 0 || !ok) {
        fprintf(stderr, "meeting_walk: --scale takes a positive number\n");
        return 2;
    }
    walk.mode = parser.value(mode);
    if (!QStringList{"qimage", "opengl", "sdk"}.contains(walk.mode)) {
        fprintf(stderr, "meeting_walk: --mode is qimage, opengl or sdk\n");
        return 2;
    }
    for (const char *tool : {"xdotool", "xprop"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            fprintf(stderr, "meeting_walk: %s is needed to drive and read the program\n", tool);
            return 2;
        }
    }
    if (!signinroad::useProgramLanguage())
        return 2;
    Walker walker(walk);
    return walker.run();
}
