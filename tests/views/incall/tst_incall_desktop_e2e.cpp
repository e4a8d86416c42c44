// The meeting's windows on a desktop, in the real program driven as a user
// does: every window the window manager manages carries a title a user can
// read; the self view and the chat button stay above the meeting window and
// its video area, and inside the window, in the normal, maximised and full-
// screen states, after a toolbar popup was used and the video clicked, and
// under a window manager after the window was minimised and brought back;
// without a window manager minimise is not offered (nothing could bring the
// window back) and the toolbar stays above the video, so its clicks reach it.
// Each state's geometry and stacking is written as a table beside the
// screenshots; a state that reads wrong also goes to the test log.
// Run under LANG=zh_CN.UTF-8, the program speaks Chinese and the test looks
// for its windows by their Chinese titles.

#include <QGuiApplication>
#include <QMap>
#include <QtMath>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include "demomeeting.h"
#include "platform/x11keepabove.h"
#include "signinroad.h"
#include "testsupport.h"

using namespace demomeeting;
using kx_app::platform::CX11KeepAbove;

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

// The windows the window manager manages (_NET_CLIENT_LIST).
QStringList managedWindows()
{
    const QString line = run("xprop", {"-root", "_NET_CLIENT_LIST"});
    QStringList ids;
    for (auto it = QRegularExpression("0x[0-9a-fA-F]+").globalMatch(line.section('#', 1)); it.hasNext();)
        ids << it.next().captured(0);
    return ids;
}

// The window's title as a window manager shows it (_NET_WM_NAME, else WM_NAME).
QString titleOf(const QString &id)
{
    for (const char *property : {"_NET_WM_NAME", "WM_NAME"}) {
        const QString line = run("xprop", {"-id", id, property});
        const int quote = line.indexOf('"');
        if (quote >= 0)
            return line.mid(quote + 1, line.lastIndexOf('"') - quote - 1);
    }
    return QString();
}

// Titles that tell a user nothing: empty, a form's placeholder, the program's
// file name or a class name.
bool unreadable(const QString &title)
{
    static const QStringList placeholders{"Dialog", "Form", "MainWindow", "TalveskVym", "PROD_NAME"};
    return title.trimmed().isEmpty() || placeholders.contains(title.trimmed())
           || QRegularExpression("^C[A-Z][A-Za-z]+$").match(title).hasMatch()
           || QRegularExpression("^[A-Z][a-z]+[A-Z][A-Za-z]*(Dlg|Dialog|Widget|Form|Wgt)$").match(title).hasMatch();
}

// "<id> <title>" of each managed window whose title is unreadable.
QStringList unreadableTitles()
{
    QStringList bad;
    for (const QString &id : managedWindows()) {
        const QString title = titleOf(id);
        if (unreadable(title))
            bad << id + " \"" + title + "\"";
    }
    return bad;
}

// The floating windows' titles in the program's language.
QString selfViewTitle() { return signinroad::purposeTitle("kx_app::views::CLayoutFloatingDisplayDlg", "Self view"); }
QString videoTitle() { return signinroad::purposeTitle("kx_app::views::CLayoutManageDlg", "Meeting video"); }
QString chatTitle() { return signinroad::purposeTitle("kx_app::views::CChatDlg", "Chat"); }
QString toolbarTitle() { return signinroad::purposeTitle("kx_app::views::CLayoutToolbarDlg", "Meeting toolbar"); }
QString stripTitle() { return signinroad::purposeTitle("kx_app::views::CLayoutFloatingCellsDlg", "Video strip"); }
QString cellTitle() { return signinroad::purposeTitle("kx_app::views::CLayoutPeopleSettingDlg", "Participant video"); }
QString statusTitle() { return signinroad::purposeTitle("kx_app::views::CLayoutStatusDlg", "Meeting status"); }

// The presses and releases the program's toolkit received, from its log file.
QString pressesSeen(const DemoMeeting &m)
{
    QStringList seen;
    for (const QString &line : readText(m.dir + "/state/TalveskVym/app.log").split('\n'))
        if (line.contains("XI2 mouse press") || line.contains("XI2 mouse release"))
            seen << line;
    return "presses the program received (" + QString::number(seen.size()) + "):\n" + seen.mid(qMax(0, seen.size() - 8)).join('\n');
}
QString titleBarTitle() { return signinroad::purposeTitle("kx_app::views::CLayoutTitlebarDlg", "Meeting information"); }

// Every visible window titled exactly so.
QStringList visibleWindows(const QString &title)
{
    return signinroad::visibleWindowsTitled(title);
}

// Pixels of the self view's local frame (#4381ff) on the screen inside r.
int localFramePixels(const QImage &screen, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (screen.rect().contains(x, y) && colourDistance(screen.pixel(x, y), qRgb(0x43, 0x81, 0xff)) < 30)
                ++n;
    return n;
}

bool above(const QString &upper, const QString &lower, bool *known)
{
    return CX11KeepAbove::isAbove(upper.toULong(), lower.toULong(), known);
}

// One reading of a state: where the windows are and how they are stacked.
struct Reading {
    QRect window;
    QRect selfView;
    QRect chat;
    bool selfOverWindow = false;
    bool selfOverVideo = false;
    bool chatOverVideo = true;
    bool toolbarOverVideo = true;
    int framePixels = 0;
    QString problem;

    QString row(const QString &state) const
    {
        auto rect = [](const QRect &r) {
            return r.isNull() ? QStringLiteral("-")
                              : QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        auto pos = [](bool a) { return a ? QStringLiteral("above") : QStringLiteral("BELOW"); };
        return QString("%1 | %2 | window %3 | self view %4 (%5 the window, %6 the video, frame %7 px) | chat %8 (%9 "
                       "the video) | toolbar %10 the video%11")
            .arg(desktop(), state, rect(window), rect(selfView), pos(selfOverWindow), pos(selfOverVideo))
            .arg(framePixels)
            .arg(rect(chat), pos(chatOverVideo), pos(toolbarOverVideo),
                 problem.isEmpty() ? QString() : " | " + problem);
    }
};

Reading read(DemoMeeting &m)
{
    Reading r;
    r.window = signinroad::windowGeometry(m.meeting);
    const QStringList self = visibleWindows(selfViewTitle());
    // The video area is a child of the meeting window, never a window of its
    // own: what stands over the window stands over the video.
    const QStringList ownVideo = visibleWindows(videoTitle());
    const QStringList video = {m.meeting};
    if (self.size() != 1 || !ownVideo.isEmpty()) {
        r.problem = QString("%1 self view(s), %2 video area(s) of their own shown").arg(self.size()).arg(ownVideo.size());
        return r;
    }
    r.selfView = signinroad::windowGeometry(self.first());
    bool known1 = false;
    bool known2 = false;
    r.selfOverWindow = above(self.first(), m.meeting, &known1);
    r.selfOverVideo = above(self.first(), video.first(), &known2);
    if (!known1 || !known2)
        r.problem = "stacking unknown";
    r.framePixels = localFramePixels(grabScreen(), r.selfView);
    // The chat button shows only once the meeting's chat is joined.
    for (const QString &chat : visibleWindows(chatTitle())) {
        const QRect g = signinroad::windowGeometry(chat);
        if (g.width() < 200) {
            r.chat = g;
            r.chatOverVideo = above(chat, video.first(), &known1);
        }
    }
    for (const QString &bar : visibleWindows(toolbarTitle()))
        r.toolbarOverVideo = above(bar, video.first(), &known1);
    return r;
}

bool good(const Reading &r)
{
    return r.problem.isEmpty() && r.window.contains(r.selfView) && r.selfOverWindow && r.selfOverVideo
           && r.framePixels > 100 && (r.chat.isNull() || (r.window.contains(r.chat) && r.chatOverVideo))
           && r.toolbarOverVideo;
}

// Equal but for the pixel or two a scale's rounding leaves (1920 / 1.8 is
// not a whole number of the program's units).
bool nearly(const QRect &a, const QRect &b)
{
    return qAbs(a.left() - b.left()) <= 2 && qAbs(a.top() - b.top()) <= 2 && qAbs(a.right() - b.right()) <= 2
           && qAbs(a.bottom() - b.bottom()) <= 2;
}

// Engine-drawn video: the engine paints into native cells; the self view is
// the local cell, which the video strip carries with up to four sites.
struct SdkReading {
    QRect window;
    QRect selfView;
    QRect strip;
    QRect status;
    bool selfOverWindow = false;
    bool stripOverWindow = false;
    bool selfOverStrip = false;
    int stripCells = 0;        // participant cells inside the strip
    int stripCellsBelow = 0;   // of those, stacked under the strip's frame
    bool statusCovered = false;
    bool toolbarOverCells = true;
    double emptyStrip = 0;     // share of the strip's body showing its bare background
    int framePixels = 0;
    bool stripInRoom = false;  // inside the window, off the title strip and the toolbar's band
    QString problem;

    QString row(const QString &state) const
    {
        auto rect = [](const QRect &r) {
            return r.isNull() ? QStringLiteral("-")
                              : QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        auto pos = [](bool a) { return a ? QStringLiteral("above") : QStringLiteral("BELOW"); };
        return QString("%1 | %2 | window %3 | self view %4 (%5 the window, %6 the strip, frame %7 px) | strip %8 "
                       "(%9 the window, %10, %11 cells, %12 under its frame, %13% bare) | status %14%15 | "
                       "toolbar %16 the cells%17")
            .arg(desktop(), state, rect(window), rect(selfView), pos(selfOverWindow), pos(selfOverStrip))
            .arg(framePixels)
            .arg(rect(strip), pos(stripOverWindow), stripInRoom ? QStringLiteral("inside") : QStringLiteral("OUTSIDE"))
            .arg(stripCells)
            .arg(stripCellsBelow)
            .arg(int(emptyStrip * 100))
            .arg(rect(status), statusCovered ? QStringLiteral(" COVERED") : QString(), pos(toolbarOverCells),
                 problem.isEmpty() ? QString() : " | " + problem);
    }
};

// fullScreen: the window is in the full-screen state (a maximised window on
// a screen without panels has the same geometry, and its title strip).
SdkReading readSdk(DemoMeeting &m, bool fullScreen = false)
{
    SdkReading r;
    r.window = signinroad::windowGeometry(m.meeting);
    const QStringList self = visibleWindows(selfViewTitle());
    const QStringList strip = visibleWindows(stripTitle());
    if (self.size() != 1 || strip.size() != 1) {
        r.problem = QString("%1 self view(s), %2 strip(s) shown").arg(self.size()).arg(strip.size());
        return r;
    }
    r.selfView = signinroad::windowGeometry(self.first());
    r.strip = signinroad::windowGeometry(strip.first());
    bool known = true;
    auto over = [&known](const QString &upper, const QString &lower) {
        bool k = false;
        const bool a = above(upper, lower, &k);
        known = known && k;
        return a;
    };
    r.selfOverWindow = over(self.first(), m.meeting);
    r.stripOverWindow = over(strip.first(), m.meeting);
    r.selfOverStrip = over(self.first(), strip.first());
    QList<QPair<QString, QRect>> cells;
    for (const QString &cell : visibleWindows(cellTitle()))
        cells << qMakePair(cell, signinroad::windowGeometry(cell));
    // Within the rounding of the scale: the strip and each cell are placed
    // in units and rounded to pixels each on its own (at 1.8 on a 2880 x
    // 1620 screen the last cell's edge fell a pixel below the strip's).
    const int px = qCeil(m.scaleFactor);
    const QRect stripRounded = r.strip.adjusted(-px, -px, px, px);
    for (const auto &cell : cells) {
        if (!stripRounded.contains(cell.second))
            continue;
        ++r.stripCells;
        if (!over(cell.first, strip.first()))
            ++r.stripCellsBelow;
    }
    // "Cancel pinned video" and the rest of the status strip stay readable.
    for (const QString &status : visibleWindows(statusTitle())) {
        r.status = signinroad::windowGeometry(status);
        if ((r.status.intersects(r.strip) && !over(status, strip.first()))
            || (r.status.intersects(r.selfView) && !over(status, self.first())))
            r.statusCovered = true;
        for (const auto &cell : cells)
            if (r.status.intersects(cell.second) && !over(status, cell.first))
                r.statusCovered = true;
    }
    for (const QString &bar : visibleWindows(toolbarTitle())) {
        const QRect g = signinroad::windowGeometry(bar);
        for (const auto &cell : cells)
            if (g.intersects(cell.second) && !over(bar, cell.first))
                r.toolbarOverCells = false;
    }
    if (!known)
        r.problem = "stacking unknown";
    const QImage screen = grabScreen();
    r.framePixels = localFramePixels(screen, r.selfView);
    // Below the strip's own title bar its cells fill it; cells that went
    // elsewhere leave its bare background.
    const QRect body(r.strip.x() + 4, r.strip.y() + r.strip.height() / 4, r.strip.width() - 8,
                     r.strip.height() * 3 / 4 - 4);
    r.emptyStrip = shareOfColour(screen, body, qRgb(0x1c, 0x1e, 0x20));
    // The room of the strip: the window's video area without the window's
    // title strip (none in full screen) and the bands of the title bar and
    // the toolbar over the video.
    // A few pixels for rounding between the program's units and the screen's.
    const int slack = 4;
    const QRect room = r.window.adjusted(2 - slack, (fullScreen ? 0 : int(40 * m.s)) + int(40 * m.s) - slack,
                                         slack - 2, slack - int(64 * m.s));
    r.stripInRoom = room.contains(r.strip) && room.contains(r.selfView);
    return r;
}

bool good(const SdkReading &r)
{
    return r.problem.isEmpty() && r.window.contains(r.selfView) && r.stripInRoom && r.selfOverWindow
           && r.stripOverWindow && r.selfOverStrip && r.stripCellsBelow == 0 && !r.statusCovered
           && r.toolbarOverCells && r.emptyStrip < 0.3 && r.framePixels > 100;
}

// The place a bar of the window reports for one of its buttons, taken only
// once it lies in the strip of the window where that bar belongs (its top or
// its bottom: buttons move with the window); null when none came.
QPoint reportedInStrip(DemoMeeting &m, const QString &name, bool top, const QPoint &wakeAt)
{
    QPoint at;
    auto fresh = [&] {
        at = m.reportedButton(name);
        const QRect g = signinroad::windowGeometry(m.meeting);
        const int strip = int(100 * m.s);
        return g.contains(at) && (top ? at.y() < g.top() + strip : at.y() > g.bottom() - strip);
    };
    return wakeBarsUntil(wakeAt, fresh, 15000) ? at : QPoint();
}

// The highest and the lowest screen rows of the video area whose middle
// columns (a quarter of its width, clear of the self view and the chat button)
// the cells' pictures cover, or (-1, -1). The simulated sites are coloured
// fields; around them the video area shows its own background (0x2a2a2a) or
// the renderer's (0x101112).
QPair<int, int> cellsRows(const QImage &screen, const QRect &video)
{
    const int x0 = video.center().x() - video.width() / 8;
    const int x1 = video.center().x() + video.width() / 8;
    auto covered = [&](int y) {
        int total = 0;
        int n = 0;
        for (int x = x0; x <= x1; x += 2) {
            ++total;
            const QRgb p = screen.pixel(x, y);
            if (colourDistance(p, qRgb(0x10, 0x11, 0x12)) > 40 && colourDistance(p, qRgb(0x2a, 0x2a, 0x2a)) > 24)
                ++n;
        }
        return n * 2 > total;
    };
    const int last = qMin(video.bottom(), screen.height() - 1);
    int top = qMax(video.top(), 0);
    while (top <= last && !covered(top))
        ++top;
    if (top > last)
        return {-1, -1};
    int bottom = last;
    while (!covered(bottom))
        --bottom;
    return {top, bottom};
}

// The layout mode the video was last drawn in, as the program logs it; -1
// before the first drawing.
int layoutMode(DemoMeeting &m)
{
    const QString out = m.output();
    const int at = out.lastIndexOf(QRegularExpression("layoutMode: \\d+ , sites_size"));
    return at < 0 ? -1 : out.mid(at + 12, 3).section(' ', 0, 0).toInt();
}

// Whether a window's edge lies at the screen's within the rounding of a scale
// that does not divide the screen (1920 pixels at 1.8 are 1066.7 units: the
// program can only ask for 1067 or 1066).
bool edgeAt(int edge, int screenEdge, double scaleFactor) { return qAbs(edge - screenEdge) <= qCeil(scaleFactor); }

bool fillsWidth(const QRect &g, const QRect &screen, double scaleFactor)
{
    return edgeAt(g.left(), screen.left(), scaleFactor) && edgeAt(g.right(), screen.right(), scaleFactor);
}

bool fills(const QRect &g, const QRect &screen, double scaleFactor)
{
    return fillsWidth(g, screen, scaleFactor) && edgeAt(g.top(), screen.top(), scaleFactor)
           && edgeAt(g.bottom(), screen.bottom(), scaleFactor);
}

// Whether the window manager holds the window iconified (ICCCM WM_STATE).
bool iconified(const QString &window)
{
    return run("xprop", {"-id", window, "WM_STATE"}).contains(QLatin1String("window state: Iconic"));
}

QRect geometryOfVisible(const QString &title)
{
    const QStringList ids = visibleWindows(title);
    return ids.size() == 1 ? signinroad::windowGeometry(ids.first()) : QRect();
}

} // namespace

class TstInCallDesktopE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void titlesOfManagedWindows();
    void floatingWindowsInEveryState_data();
    void floatingWindowsInEveryState();
    void videoClearOfBars_data();
    void videoClearOfBars();
};

void TstInCallDesktopE2E::initTestCase()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("xprop").isEmpty())
        QSKIP("xdotool and xprop are needed to drive and read the program");
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/TalveskVym"));
    QVERIFY(signinroad::useProgramLanguage());
}

// Sign-in, home, meeting and the settings window: each managed window's title.
void TstInCallDesktopE2E::titlesOfManagedWindows()
{
    if (bare())
        QSKIP("a bare X server manages no windows");
    DemoMeeting m("incall_desktop_titles");
    QStringList bad;
    auto check = [&bad](const QString &road) {
        for (const QString &t : unreadableTitles())
            bad << road + ": " + t;
    };
    QVERIFY2(m.start(), qPrintable(m.log()));
    check("sign-in");
    QVERIFY2(m.signIn_(), qPrintable(m.log()));
    check("home");
    QVERIFY2(m.enterMeeting(), qPrintable(m.log()));
    QVERIFY2(QTest::qWaitFor([&] { return shareNotBackground(grabScreen(), m.cells) > 0.3; }, 15000),
             qPrintable(m.log()));
    QVERIFY2(wakeBarsUntil(m.cells.center(), toolbarShown, 15000), qPrintable(m.log()));
    check("meeting");
    // The microphone menu's "audio settings" opens the settings window.
    QVERIFY2(QTest::qWaitFor([&] { return !m.reportedButton("microphone menu").isNull(); }, 15000),
             qPrintable(m.log()));
    signinroad::click(m.reportedButton("microphone menu"));
    QVERIFY2(QTest::qWaitFor([&] { return !m.reportedButton("audio settings").isNull(); }, 10000),
             qPrintable(m.log()));
    const QStringList before = managedWindows();
    signinroad::click(m.reportedButton("audio settings"));
    auto opened = [&before] {
        for (const QString &id : managedWindows())
            if (!before.contains(id))
                return true;
        return false;
    };
    QVERIFY2(QTest::qWaitFor(opened, 10000), qPrintable(m.log()));
    check("settings");
    grabScreen().save(vymtest::screenshotDir() + "/incall_desktop_titles_settings.png");
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
}

void TstInCallDesktopE2E::floatingWindowsInEveryState_data()
{
    QTest::addColumn<QString>("scaleFactor");
    // client: the program draws the video; sdk: the engine draws it into
    // native cells, and a pinned site leaves the others in the video strip.
    QTest::addColumn<QString>("renderMode");
    QTest::newRow("1x") << "1" << "client";
    QTest::newRow("1.5x") << "1.5" << "client";
    // At 1.8 the test's 1920 x 1080 screen is 1067 x 600 units: the
    // program's own scale is 0.67 (1 on a 2880 x 1620 screen), and window
    // edges in units land a pixel off the screen's. On its own screen size:
    // VYM_TEST_SCREEN=2880x1620 (tests/support/own-xserver.sh).
    QTest::newRow("1.2x") << "1.2" << "client";
    QTest::newRow("1.8x") << "1.8" << "client";
    QTest::newRow("sdk_1x") << "1" << "sdk";
    QTest::newRow("sdk_1.5x") << "1.5" << "sdk";
    QTest::newRow("sdk_1.8x") << "1.8" << "sdk";
}

// The self view, the chat button and the toolbar through the window's states.
void TstInCallDesktopE2E::floatingWindowsInEveryState()
{
    QFETCH(QString, scaleFactor);
    QFETCH(QString, renderMode);
    const bool sdk = renderMode == QLatin1String("sdk");
    const QString tag = QTest::currentDataTag();
    QMap<QString, QString> deployment;
    if (sdk)
        deployment.insert("RenderMode", "sdk");
    DemoMeeting m("incall_desktop_states_" + tag, scaleFactor, deployment);
    if (sdk) {
        m.meetingNumber = "1000003"; // nine sites: a full strip of four beside the pinned one
        // The toolkit's own record of each press, with the X server's time,
        // in the program's log file: a double click that pins nothing then
        // tells whether its clicks reached the program.
        QProcessEnvironment env = m.program.processEnvironment();
        env.insert("QT_LOGGING_RULES", "qt.qpa.input.events=true");
        m.program.setProcessEnvironment(env);
    }
    QVERIFY2(m.join(), qPrintable(m.log()));
    QVERIFY2(QTest::qWaitFor([&] { return shareNotBackground(grabScreen(), m.cells) > 0.3; }, 15000),
             qPrintable(m.log()));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (sdk) {
        // The engine's cells show video while the call is still joining, and a
        // double click then pins nothing: the call is connected first.
        QVERIFY2(QTest::qWaitFor([&] { return m.output().contains(QLatin1String("to kx_app::models::enums::Connected")); },
                                 30000),
                 qPrintable(m.log()));
        // A double click pins the speaker's large cell: the other sites go
        // into the strip beside the self view and "Cancel pinned video" shows.
        const QPoint big(m.cells.x() + m.cells.width() / 3, m.cells.y() + m.cells.height() / 3);
        signinroad::xdotool({"mousemove", "--sync", QString::number(big.x()), QString::number(big.y())});
        signinroad::xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
        // The status window shows from the start of the call: only the strip
        // filling up tells that the speaker was pinned.
        SdkReading pinned;
        if (!QTest::qWaitFor([&] { return (pinned = readSdk(m)).stripCells == 4; }, 20000)) {
            grabScreen().save(vymtest::screenshotDir() + "/incall_desktop_" + desktop() + "_" + tag + "_not_pinned.png");
            QFAIL(qPrintable("the double click pinned nothing: " + pinned.row(tag + " pinned") + "\n" + pressesSeen(m)
                             + "\n" + m.log()));
        }
    }

    // Without a window manager nothing brings a minimised window back: the
    // button is not offered. With one it is.
    QVERIFY2(QTest::qWaitFor([&] { return !m.reportedButton("maximise").isNull(); }, 15000), qPrintable(m.log()));
    QCOMPARE(m.reportedButton("minimise").isNull(), bare());

    QStringList table;
    QStringList failed;
    // Waits until the state reads right (a window manager restacks and places
    // on its own time), then writes its row and a screenshot.
    auto settle = [&](const QString &state) {
        QString row;
        bool ok = false;
        if (sdk) {
            SdkReading r;
            ok = QTest::qWaitFor([&] { return good(r = readSdk(m, state.startsWith("fullscreen"))); }, 15000);
            row = r.row(tag + " " + state);
            // Woken by the pointer, the toolbar spans the window in this
            // state (no chat page merged here), Hang Up on the screen with it.
            const int px = qCeil(m.scaleFactor);
            QString bars = "toolbar never shown";
            const bool spans = wakeBarsUntil(
                m.cells.center(),
                [&] {
                    const QRect win = signinroad::windowGeometry(m.meeting);
                    for (const QString &bar : visibleWindows(toolbarTitle())) {
                        const QRect g = signinroad::windowGeometry(bar);
                        bars = QString("toolbar %1 px at x %2 over a %3 px window at x %4")
                                   .arg(g.width()).arg(g.x()).arg(win.width()).arg(win.x());
                        return qAbs(g.x() - win.x()) <= 2 * px && qAbs(g.right() - win.right()) <= 2 * px;
                    }
                    return false;
                },
                15000);
            if (!spans) {
                ok = false;
                row += " | " + bars;
            }
        } else {
            Reading r;
            ok = QTest::qWaitFor([&] { return good(r = read(m)); }, 15000);
            row = r.row(tag + " " + state);
        }
        table << row;
        // A bad state goes to the log at once; the whole table, written as it
        // grows, lies beside the screenshots, so a later step that fails
        // leaves the earlier rows there and a log cut short keeps the failure.
        if (!ok) {
            failed << row;
            qInfo().noquote() << row;
        }
        const QString shot = vymtest::screenshotDir() + "/incall_desktop_" + desktop() + "_" + tag;
        QFile file(shot + ".txt");
        if (file.open(QIODevice::WriteOnly | QIODevice::Text))
            file.write((table.join('\n') + '\n').toUtf8());
        grabScreen().save(shot + "_" + state + ".png");
    };
    auto waitWindow = [&](const std::function<bool(const QRect &)> &shape) {
        return QTest::qWaitFor([&] { return shape(signinroad::windowGeometry(m.meeting)); }, 20000);
    };
    // Buttons move with the window: only a place reported in the strip of
    // the window where the button belongs (its top or its bottom) counts.
    auto clickReported = [&](const QString &name, bool top) {
        const QPoint at = reportedInStrip(m, name, top, m.cells.center());
        if (!at.isNull())
            signinroad::click(at);
        return !at.isNull();
    };
    const QRect normal = signinroad::windowGeometry(m.meeting);
    settle("normal");

    QVERIFY(clickReported("maximise", true));
    QVERIFY2(waitWindow([&](const QRect &g) { return qAbs(g.width() - screen.width()) <= 2; }), qPrintable(m.log()));
    settle("maximised");

    // Entering and leaving full screen, as the window logs them (without
    // panels the maximised window already fills the screen).
    auto logged = [&m](const char *line) {
        return m.output().count(QRegularExpression(QString("%1\\s*$").arg(line), QRegularExpression::MultilineOption));
    };
    QVERIFY(clickReported("fullscreen", true));
    QVERIFY2(QTest::qWaitFor([&] { return logged("slotOnWinFullScreen") == 1; }, 10000), qPrintable(m.log()));
    QVERIFY2(waitWindow([&](const QRect &g) { return nearly(g, screen); }), qPrintable(m.log()));
    settle("fullscreen");

    // A toolbar popup (More) used, then one click on the video, which closes it.
    const int menus = m.output().count("unread:");
    QVERIFY(clickReported("more", false));
    QVERIFY2(QTest::qWaitFor([&] { return m.output().count("unread:") > menus; }, 10000), qPrintable(m.log()));
    signinroad::click(m.cells.center() + QPoint(0, m.cells.height() / 4));
    settle("fullscreen_popup_click");

    // Esc leaves full screen for the maximised state.
    signinroad::click(m.cells.center());
    signinroad::key("Escape");
    QVERIFY2(QTest::qWaitFor([&] { return logged("slotOnWinFullScreenExit") == 1; }, 10000), qPrintable(m.log()));
    QVERIFY2(waitWindow([&](const QRect &g) { return qAbs(g.width() - screen.width()) <= 2; }), qPrintable(m.log()));
    settle("maximised_after_fullscreen");

    QVERIFY(clickReported("restore", true));
    QVERIFY2(waitWindow([&](const QRect &g) { return g.size() == normal.size(); }), qPrintable(m.log()));
    settle("restored");

    if (!bare()) {
        // Minimised, and once the window manager has iconified it, brought
        // back from outside: the window comes back in place with what floats
        // over it. By the window's own button and a task bar's activation;
        // by the window manager and a map request, which it answers by
        // un-iconifying the window on its own.
        struct Way {
            const char *state;
            bool button;
            const char *restore;
        };
        for (const Way &way : {Way{"restored_after_minimise", true, "windowactivate"},
                               Way{"restored_after_wm_minimise", false, "windowmap"}}) {
            const QRect before = signinroad::windowGeometry(m.meeting);
            if (way.button)
                QVERIFY(clickReported("minimise", true));
            else
                signinroad::xdotool({"windowminimize", m.meeting});
            QVERIFY2(QTest::qWaitFor([&] { return iconified(m.meeting); }, 15000), qPrintable(m.log()));
            signinroad::xdotool({way.restore, m.meeting});
            QVERIFY2(QTest::qWaitFor([&] { return !iconified(m.meeting); }, 15000), qPrintable(m.log()));
            QVERIFY2(waitWindow([&](const QRect &g) { return g == before; }), qPrintable(m.log()));
            settle(way.state);
        }
    }

    QVERIFY2(failed.isEmpty(), qPrintable(failed.join('\n') + "\n" + m.log()));

    // The toolbar's Hang Up, clicked once, reaches the toolbar.
    QVERIFY(clickReported("hangup", false));
    QVERIFY2(QTest::qWaitFor([] { return !signinroad::visibleWindow(signinroad::hangUpTitle()).isEmpty(); }, 10000),
             qPrintable(m.log()));
    signinroad::xdotool({"windowfocus", "--sync", signinroad::visibleWindow(signinroad::hangUpTitle())});
    signinroad::key("Return");
    QVERIFY(QTest::qWaitFor([] { return !signinroad::visibleWindow(signinroad::homeTitle()).isEmpty(); }, 15000));
}

void TstInCallDesktopE2E::videoClearOfBars_data()
{
    QTest::addColumn<QString>("scaleFactor");
    QTest::addColumn<QString>("renderMode");
    QTest::newRow("1x") << "1" << "client";
    QTest::newRow("1.2x") << "1.2" << "client";
    QTest::newRow("1.5x") << "1.5" << "client";
    QTest::newRow("1.8x") << "1.8" << "client";
    // The engine draws into native cells the program places: the same room.
    QTest::newRow("sdk_1x") << "1" << "sdk";
}

// In the demo meeting with nine other sites: while the toolbar shows, the
// cells of the traditional speaker layout (the engine's choice) and of the
// gallery end above it; the new speaker's strip (the self view with four
// sites) stays inside the video area; in the normal, maximised and full-
// screen states.
void TstInCallDesktopE2E::videoClearOfBars()
{
    if (qEnvironmentVariable("VYM_DESKTOP_BARS") == QLatin1String("own-entry"))
        QSKIP("run by a test entry of its own");
    QFETCH(QString, scaleFactor);
    QFETCH(QString, renderMode);
    const QString tag = QTest::currentDataTag();
    QMap<QString, QString> deployment;
    if (renderMode == QLatin1String("sdk"))
        deployment.insert("RenderMode", "sdk");
    DemoMeeting m("incall_desktop_bars_" + tag, scaleFactor, deployment);
    m.meetingNumber = "1000003";
    QVERIFY2(m.join(), qPrintable(m.log()));
    QVERIFY2(QTest::qWaitFor([&] { return shareNotBackground(grabScreen(), m.cells) > 0.3; }, 15000),
             qPrintable(m.log()));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QStringList table;
    QStringList failed;
    const QString base = vymtest::screenshotDir() + "/incall_desktop_bars_" + desktop() + "_" + tag;
    auto shot = [&](const QString &state) { grabScreen().save(base + "_" + state + ".png"); };
    // The table grows beside the screenshots, so a step that fails later
    // leaves the earlier rows there.
    auto keep = [&](const QString &row) {
        table << row;
        QFile file(base + ".txt");
        if (file.open(QIODevice::WriteOnly | QIODevice::Text))
            file.write((table.join('\n') + '\n').toUtf8());
    };
    auto text = [](const QRect &r) {
        return r.isNull() ? QStringLiteral("-") : QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const bool sdk = renderMode == QLatin1String("sdk");
    // Engine-drawn video has no window of its own around the cells: the
    // meeting window stands for it, and the cells are windows of their own.
    // The bars' heights as the program made them (rounded from its own scale,
    // which need not be the window's width over 1280), read where they show.
    int titleHeight = int(40 * m.s);
    int toolbarHeight = int(64 * m.s);
    bool fullScreen = false;
    // The client-drawn video area is a child of the meeting window: below the
    // window's title strip (as high as the title bar over the video, give or
    // take the pixel a scale's rounding leaves; none in full screen), inside
    // its border.
    auto clientVideo = [&] {
        const QRect g = signinroad::windowGeometry(m.meeting);
        return g.isNull() ? g : g.adjusted(2, fullScreen ? 0 : titleHeight + 1, -2, -2);
    };
    auto videoArea = [&] { return sdk ? signinroad::windowGeometry(m.meeting) : clientVideo(); };
    auto videoCentre = [&] { return videoArea().center(); };
    auto engineCells = [] {
        QRect all;
        for (const QString &cell : visibleWindows(cellTitle()))
            all |= signinroad::windowGeometry(cell);
        return all.isNull() ? qMakePair(-1, -1) : qMakePair(all.top(), all.bottom());
    };
    // The layout button steps traditional speaker, gallery, new speaker.
    auto switchTo = [&](int mode) {
        for (int i = 0; i < 3 && layoutMode(m) != mode; ++i) {
            const int before = layoutMode(m);
            const QPoint at = reportedInStrip(m, "layout", false, videoCentre());
            if (at.isNull())
                return false;
            signinroad::click(at);
            if (!QTest::qWaitFor([&] { return layoutMode(m) != before; }, 10000))
                return false;
        }
        return layoutMode(m) == mode;
    };
    // The bars' places while they show, then the cells' top and bottom once
    // a click on the video has hidden them (the pictures they covered are
    // then seen).
    auto cells = [&](const QString &state) {
        const QRect video = videoArea();
        QRect bar;
        QRect title;
        const bool shown = wakeBarsUntil(
            video.center(),
            [&] {
                bar = geometryOfVisible(toolbarTitle());
                title = geometryOfVisible(titleBarTitle());
                return !bar.isNull() && !title.isNull();
            },
            15000);
        shot(state);
        if (shown) {
            titleHeight = title.height();
            toolbarHeight = bar.height();
        }
        signinroad::click(video.center());
        const bool hidden =
            QTest::qWaitFor([&] { return visibleWindows(toolbarTitle()).isEmpty(); }, 15000);
        QPair<int, int> rows{-1, -1};
        const bool seen = QTest::qWaitFor(
            [&] { return (rows = sdk ? engineCells() : cellsRows(grabScreen(), video)).first >= 0; }, 5000);
        const QString row = QString("%1 | %2 | video %3 | title bar %4 | toolbar %5 | cells from %6 to %7")
                                .arg(desktop(), tag + " " + state, text(video), text(title), text(bar))
                                .arg(rows.first)
                                .arg(rows.second);
        keep(row);
        // Within the rounding of the scale: a unit's edge may fall inside a pixel.
        const int slack = qCeil(m.scaleFactor);
        if (!shown || !hidden || !seen || rows.second >= bar.top() + slack || rows.first <= title.bottom() - slack)
            failed << row + " | cells under a bar";
    };
    // The strip with the self view and four sites, inside the video area and
    // clear of the bands where the title bar and the toolbar come back over
    // the video at every pointer move.
    auto strip = [&](const QString &state) {
        QRect video;
        QRect self;
        const bool inside = QTest::qWaitFor(
            [&] {
                video = visibleWindows(videoTitle()).isEmpty() ? clientVideo() : QRect();
                self = geometryOfVisible(selfViewTitle());
                // Within the rounding of the scale, as each window's place
                // in units is rounded to pixels on its own.
                const int slack = qCeil(m.scaleFactor);
                const QRect room = video.adjusted(-slack, titleHeight - slack, slack, slack - toolbarHeight);
                return !self.isNull() && room.contains(self);
            },
            15000);
        shot(state);
        const QString row = QString("%1 | %2 | video %3 | strip %4")
                                .arg(desktop(), tag + " " + state, text(video), text(self));
        keep(row);
        if (!inside)
            failed << row + " | strip not inside the video area between the bars' bands";
    };
    auto clickWindowButton = [&](const QString &name) {
        const QPoint at = reportedInStrip(m, name, true, videoCentre());
        if (!at.isNull())
            signinroad::click(at);
        return !at.isNull();
    };
    auto waitWindow = [&](const std::function<bool(const QRect &)> &shape) {
        return QTest::qWaitFor([&] { return shape(signinroad::windowGeometry(m.meeting)); }, 20000);
    };

    QVERIFY2(QTest::qWaitFor([&] { return layoutMode(m) == 1; }, 15000), qPrintable(m.log()));
    cells("traditional_normal");
    QVERIFY2(switchTo(0), qPrintable(m.log()));
    cells("gallery_normal");
    if (sdk) {
        // The strip and the full-screen video area are the walk's own.
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join('\n') + "\n" + m.log()));
        return;
    }
    QVERIFY2(switchTo(2), qPrintable(m.log()));
    strip("speaker_normal");
    QVERIFY(clickWindowButton("maximise"));
    QVERIFY2(waitWindow([&](const QRect &g) { return fillsWidth(g, screen, m.scaleFactor); }), qPrintable(m.log()));
    strip("speaker_maximised");
    QVERIFY(clickWindowButton("fullscreen"));
    QVERIFY2(waitWindow([&](const QRect &g) { return fills(g, screen, m.scaleFactor); }), qPrintable(m.log()));
    fullScreen = true;
    // From maximised the window keeps its place and size: only the title
    // strip goes, and the video area grows upwards under the strip.
    strip("speaker_fullscreen");
    // The video area reaches the screen's bottom (inside the window's border).
    QRect video;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     video = clientVideo();
                     return edgeAt(video.bottom(), screen.bottom() - 1, m.scaleFactor + 1);
                 },
                 10000),
             qPrintable(QString("video area %1 in full screen").arg(text(video))));
    QVERIFY2(switchTo(1), qPrintable(m.log()));
    cells("traditional_fullscreen");
    QVERIFY2(switchTo(0), qPrintable(m.log()));
    cells("gallery_fullscreen");

    QVERIFY2(failed.isEmpty(), qPrintable(failed.join('\n') + "\n" + m.log()));
}

QTEST_MAIN(TstInCallDesktopE2E)
#include "tst_incall_desktop_e2e.moc"
