// The meeting's windows on a desktop, in the real program driven as a user
// does: every window the window manager manages carries a title a user can
// read; the self view and the chat button stay above the meeting window and
// its video area, and inside the window, in the normal, maximised and full-
// screen states and after a toolbar popup was used and the video clicked;
// without a window manager minimise is not offered (nothing could bring the
// window back) and the toolbar stays above the video, so its clicks reach it.
// Each state's geometry and stacking is written to the test log as a table.

#include <QGuiApplication>
#include <QMap>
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

// Every visible window titled exactly so.
QStringList visibleWindows(const QString &title)
{
    return signinroad::xdotool({"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"})
        .split('\n', Qt::SkipEmptyParts);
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
    const QStringList self = visibleWindows("Vymora - Self view");
    const QStringList video = visibleWindows("Vymora - Meeting video");
    if (self.size() != 1 || video.size() != 1) {
        r.problem = QString("%1 self view(s), %2 video area(s) shown").arg(self.size()).arg(video.size());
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
    for (const QString &chat : visibleWindows("Vymora - Chat")) {
        const QRect g = signinroad::windowGeometry(chat);
        if (g.width() < 200) {
            r.chat = g;
            r.chatOverVideo = above(chat, video.first(), &known1);
        }
    }
    for (const QString &bar : visibleWindows("Vymora - Meeting toolbar"))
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

SdkReading readSdk(DemoMeeting &m)
{
    SdkReading r;
    r.window = signinroad::windowGeometry(m.meeting);
    const QStringList self = visibleWindows("Vymora - Self view");
    const QStringList strip = visibleWindows("Vymora - Video strip");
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
    for (const QString &cell : visibleWindows("Vymora - Participant video"))
        cells << qMakePair(cell, signinroad::windowGeometry(cell));
    for (const auto &cell : cells) {
        if (!r.strip.contains(cell.second))
            continue;
        ++r.stripCells;
        if (!over(cell.first, strip.first()))
            ++r.stripCellsBelow;
    }
    // "Cancel pinned video" and the rest of the status strip stay readable.
    for (const QString &status : visibleWindows("Vymora - Meeting status")) {
        r.status = signinroad::windowGeometry(status);
        if ((r.status.intersects(r.strip) && !over(status, strip.first()))
            || (r.status.intersects(r.selfView) && !over(status, self.first())))
            r.statusCovered = true;
        for (const auto &cell : cells)
            if (r.status.intersects(cell.second) && !over(status, cell.first))
                r.statusCovered = true;
    }
    for (const QString &bar : visibleWindows("Vymora - Meeting toolbar")) {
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
    const bool fullScreen = nearly(r.window, QGuiApplication::primaryScreen()->geometry());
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

} // namespace

class TstInCallDesktopE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void titlesOfManagedWindows();
    void floatingWindowsInEveryState_data();
    void floatingWindowsInEveryState();
};

void TstInCallDesktopE2E::initTestCase()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("xprop").isEmpty())
        QSKIP("xdotool and xprop are needed to drive and read the program");
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/TalveskVym"));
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
    wakeBars(m.cells.center());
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
    if (sdk)
        m.meetingNumber = "1000003"; // nine sites: a full strip of four beside the pinned one
    QVERIFY2(m.join(), qPrintable(m.log()));
    QVERIFY2(QTest::qWaitFor([&] { return shareNotBackground(grabScreen(), m.cells) > 0.3; }, 15000),
             qPrintable(m.log()));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (sdk) {
        // A double click pins the speaker's large cell: the other sites go
        // into the strip beside the self view and "Cancel pinned video" shows.
        const QPoint big(m.cells.x() + m.cells.width() / 3, m.cells.y() + m.cells.height() / 3);
        signinroad::xdotool({"mousemove", "--sync", QString::number(big.x()), QString::number(big.y())});
        signinroad::xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
        QVERIFY2(QTest::qWaitFor([&] { return !visibleWindows("Vymora - Meeting status").isEmpty(); }, 20000),
                 qPrintable(m.log()));
        QVERIFY2(QTest::qWaitFor([&] { return readSdk(m).stripCells == 4; }, 20000), qPrintable(m.log()));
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
            ok = QTest::qWaitFor([&] { return good(r = readSdk(m)); }, 15000);
            row = r.row(tag + " " + state);
        } else {
            Reading r;
            ok = QTest::qWaitFor([&] { return good(r = read(m)); }, 15000);
            row = r.row(tag + " " + state);
        }
        if (!ok)
            failed << row;
        table << row;
        // Each row as it is read: a later step that fails leaves the earlier ones in the log.
        qInfo().noquote() << row;
        grabScreen().save(vymtest::screenshotDir() + "/incall_desktop_" + desktop() + "_" + tag + "_" + state + ".png");
    };
    auto waitWindow = [&](const std::function<bool(const QRect &)> &shape) {
        return QTest::qWaitFor([&] { return shape(signinroad::windowGeometry(m.meeting)); }, 20000);
    };
    // Buttons move with the window: only a place reported in the strip of
    // the window where the button belongs (its top or its bottom) counts.
    auto clickReported = [&](const QString &name, bool top) {
        wakeBars(m.cells.center());
        QPoint at;
        auto fresh = [&] {
            at = m.reportedButton(name);
            const QRect g = signinroad::windowGeometry(m.meeting);
            const int strip = int(100 * m.s);
            return g.contains(at) && (top ? at.y() < g.top() + strip : at.y() > g.bottom() - strip);
        };
        const bool found = QTest::qWaitFor(fresh, 10000);
        if (found)
            signinroad::click(at);
        return found;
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

    qInfo().noquote() << "\n" + table.join('\n');
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join('\n') + "\n" + m.log()));

    // The toolbar's Hang Up, clicked once, reaches the toolbar.
    QVERIFY(clickReported("hangup", false));
    QVERIFY2(QTest::qWaitFor([] { return !signinroad::visibleWindow("Hang Up").isEmpty(); }, 10000),
             qPrintable(m.log()));
    signinroad::xdotool({"windowfocus", "--sync", signinroad::visibleWindow("Hang Up")});
    signinroad::key("Return");
    QVERIFY(QTest::qWaitFor([] { return !signinroad::visibleWindow("Vymora - Home").isEmpty(); }, 15000));
}

QTEST_MAIN(TstInCallDesktopE2E)
#include "tst_incall_desktop_e2e.moc"
