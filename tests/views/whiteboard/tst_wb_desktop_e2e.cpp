// The sending whiteboard's floating windows on a desktop, in the real program
// driven as a user does (xdotool): the board shared from the chooser in the
// demo meeting, strokes of the real pointer on it, then the tool bar's Save.
// After every stroke the board's tool bar, its top bar and the meeting's
// people strip stand above the board (read from the X server's stacking), the
// tool bar and the people strip inside the board,
// and the tool bar shows its buttons (its dark face with light icons, not a
// blank strip); the snapshot's note stands above the board; a click on a tool
// bar button reaches the button and draws nothing on the board (the meeting
// receives no stroke for it). On a bare X server and under openbox, at scales
// 1 and 1.5. Each reading is written to the test log as a table row.

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include "../../models/chatfixture.h"
#include "demomeeting.h"
#include "platform/x11keepabove.h"
#include "signinroad.h"
#include "testsupport.h"

using namespace demomeeting;
using kx_app::platform::CX11KeepAbove;

namespace {

QString desktop() { return qEnvironmentVariable("VYM_TEST_DESKTOP", QStringLiteral("bare")); }

// The newest place the program reported as "<name> <kind> at x,y" (its own
// units) in screen pixels; null before it did.
QPoint reported(const DemoMeeting &m, const QString &name, const QString &kind, int from = 0)
{
    const QRegularExpression re(QRegularExpression::escape(name) + " " + kind + QStringLiteral(" at (\\d+),(\\d+)"));
    QPoint at;
    for (auto it = re.globalMatch(m.output().mid(from)); it.hasNext();) {
        const auto match = it.next();
        at = QPoint(qRound(match.captured(1).toInt() * m.scaleFactor), qRound(match.captured(2).toInt() * m.scaleFactor));
    }
    return at;
}

// The newest top-left corner the program gave a window of this class, in
// screen pixels, from its output from the offset on.
QPoint movedTo(const DemoMeeting &m, const QString &cls, int from = 0)
{
    const QRegularExpression re("Move window to (-?\\d+) (-?\\d+) , window: " + QRegularExpression::escape(cls));
    QPoint at(-100000, -100000);
    for (auto it = re.globalMatch(m.output().mid(from)); it.hasNext();) {
        const auto match = it.next();
        at = QPoint(qRound(match.captured(1).toInt() * m.scaleFactor), qRound(match.captured(2).toInt() * m.scaleFactor));
    }
    return at;
}

// The visible top-level windows of the program, with their geometry.
QMap<QString, QRect> programWindows(const DemoMeeting &m)
{
    QMap<QString, QRect> out;
    const QStringList ids = signinroad::xdotool({"search", "--all", "--onlyvisible", "--pid",
                                                 QString::number(m.program.processId()), "--name", ".*"})
                                .split('\n', Qt::SkipEmptyParts);
    for (const QString &id : ids)
        out.insert(id, signinroad::windowGeometry(id));
    return out;
}

// The smallest visible window of the program holding the point, other than
// `except`; empty when none does.
QString windowHolding(const QMap<QString, QRect> &windows, const QPoint &at, const QString &except = QString())
{
    QString best;
    for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
        if (it.key() == except || !it.value().contains(at))
            continue;
        if (best.isEmpty() || it.value().width() * it.value().height()
                                  < windows.value(best).width() * windows.value(best).height())
            best = it.key();
    }
    return best;
}

// The visible window of the program whose top-left corner is at `at`.
QString windowAt(const QMap<QString, QRect> &windows, const QPoint &at)
{
    for (auto it = windows.cbegin(); it != windows.cend(); ++it)
        if ((it.value().topLeft() - at).manhattanLength() <= 2)
            return it.key();
    return QString();
}

bool above(const QString &upper, const QString &lower)
{
    bool known = false;
    return CX11KeepAbove::isAbove(upper.toULong(), lower.toULong(), &known) && known;
}

// One stroke of the real pointer: ten steps right and a little down.
void drawStroke(const QPoint &from, double s)
{
    signinroad::xdotool({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y())});
    signinroad::xdotool({"mousedown", "1"});
    for (int i = 1; i <= 10; ++i) {
        signinroad::xdotool({"mousemove", "--sync", QString::number(from.x() + int(24 * s * i)),
                             QString::number(from.y() + int(5 * s * i))});
        QTest::qWait(20);
    }
    signinroad::xdotool({"mouseup", "1"});
}

// The strokes the meeting received (its whiteboard topic's frames).
int published(chattest::MessagingServer &server) { return server.frames("pub").size(); }

// What the board's floating windows look like after one step.
struct Reading {
    QRect board;
    QRect toolBar;
    QRect topBar;
    QRect people;
    bool toolBarAbove = false;
    bool peopleAbove = false;
    bool topBarAbove = false;
    double toolBarFace = 0;  // share of the bar's dark face
    double toolBarIcons = 0; // share of light icon pixels
    QString problem;

    bool good() const
    {
        return problem.isEmpty() && toolBarAbove && topBarAbove && board.contains(toolBar) && toolBarFace > 0.3
               && toolBarIcons > 0.01 && peopleAbove && board.contains(people);
    }
    QString row(const QString &step) const
    {
        auto rect = [](const QRect &r) {
            return r.isNull() ? QStringLiteral("-")
                              : QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        auto pos = [](bool a) { return a ? QStringLiteral("above") : QStringLiteral("BELOW"); };
        auto inside = [this](const QRect &r) {
            return board.contains(r) ? QStringLiteral("inside") : QStringLiteral("OUTSIDE");
        };
        return QString("%1 | %2 | board %3 | tool bar %4 (%5, %6, face %7, icons %8) | top bar %9 (%10) | people "
                       "strip %11 (%12, %13)%14")
            .arg(desktop(), step, rect(board), rect(toolBar), pos(toolBarAbove), inside(toolBar))
            .arg(toolBarFace, 0, 'f', 2)
            .arg(toolBarIcons, 0, 'f', 3)
            .arg(rect(topBar), pos(topBarAbove), rect(people), pos(peopleAbove), inside(people),
                 problem.isEmpty() ? QString() : " | " + problem);
    }
};

} // namespace

class TstWbDesktopE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void floatingWindowsStayOverTheBoard_data();
    void floatingWindowsStayOverTheBoard();
};

void TstWbDesktopE2E::initTestCase()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed to drive the program");
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/TalveskVym"));
}

void TstWbDesktopE2E::floatingWindowsStayOverTheBoard_data()
{
    QTest::addColumn<QString>("scaleFactor");
    QTest::newRow("1x") << "1";
    QTest::newRow("1.5x") << "1.5";
}

void TstWbDesktopE2E::floatingWindowsStayOverTheBoard()
{
    QFETCH(QString, scaleFactor);
    const QString tag = QTest::currentDataTag();
    const QString shots = vymtest::screenshotDir() + "/wb_desktop_" + desktop() + "_" + tag;
    chattest::MessagingServer server;
    QVERIFY(server.start());
    DemoMeeting m("wb_desktop_" + tag, scaleFactor);
    // With a messaging server the meeting offers the native board, whose
    // strokes go to the meeting through it.
    QProcessEnvironment env = m.program.processEnvironment();
    env.insert("KXSIM_CHAT_SERVER", server.address());
    m.program.setProcessEnvironment(env);
    QVERIFY2(m.join(), qPrintable(m.log()));
    QVERIFY2(QTest::qWaitFor([&] { return m.output().contains("supportedMode:  2"); }, 20000), qPrintable(m.log()));

    // Share the whiteboard as a user does: the toolbar's share button, the
    // chooser's whiteboard tile, its Share button.
    QPoint share;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     wakeBars(m.cells.center());
                     return !(share = m.reportedButton("share")).isNull()
                            && m.output().lastIndexOf("CLayoutToolbarDlg::showEvent")
                                   > m.output().lastIndexOf("CLayoutToolbarDlg::hideEvent");
                 },
                 30000),
             qPrintable(m.log()));
    signinroad::click(share);
    QVERIFY2(QTest::qWaitFor([&] { return !reported(m, "WhiteBoard", "tile").isNull(); }, 15000), qPrintable(m.log()));
    QTest::qWait(800);
    signinroad::click(reported(m, "WhiteBoard", "tile"));
    QVERIFY2(QTest::qWaitFor([&] { return m.output().contains("whiteboard selected"); }, 10000), qPrintable(m.log()));
    signinroad::click(reported(m, "chooser share", "button"));
    QVERIFY2(QTest::qWaitFor([&] { return m.output().contains("WhiteBoardDlg::createBoard sending: true native: true"); },
                             15000),
             qPrintable(m.log()));
    QVERIFY2(QTest::qWaitFor([&] { return m.output().contains("sloteventWBAllMessagesReceived"); }, 20000),
             qPrintable(m.log()));
    QVERIFY2(QTest::qWaitFor([&] { return !reported(m, "board save", "button").isNull(); }, 15000),
             qPrintable(m.log()));

    QString board;
    QString toolBar;
    QString topBar;
    // The board, its tool bar and its top bar among the program's windows:
    // the board where the program put it, the bars where their buttons are.
    auto findWindows = [&] {
        const QMap<QString, QRect> windows = programWindows(m);
        board = windowAt(windows, movedTo(m, "kx_app::views::WhiteBoardDlg"));
        toolBar = board.isEmpty() ? QString() : windowHolding(windows, reported(m, "board save", "button"), board);
        // The top bar stands at the top of the screen; its button row may
        // have hidden already, so its status line is looked for above the button.
        const QPoint drawing = reported(m, "board drawing", "button");
        topBar = drawing.isNull() ? QString() : windowHolding(windows, QPoint(drawing.x(), 2));
        return !board.isEmpty() && !toolBar.isEmpty() && !topBar.isEmpty() && topBar != board;
    };
    QVERIFY2(QTest::qWaitFor(findWindows, 15000), qPrintable(m.log()));
    const QRect boardRect = signinroad::windowGeometry(board);
    const double s = boardRect.width() / 1280.0;

    QStringList table;
    QStringList failed;
    auto read = [&] {
        Reading r;
        r.board = signinroad::windowGeometry(board);
        r.toolBar = signinroad::windowGeometry(toolBar);
        r.topBar = signinroad::windowGeometry(topBar);
        if (!programWindows(m).contains(toolBar))
            r.problem = "tool bar hidden";
        r.toolBarAbove = above(toolBar, board);
        r.topBarAbove = above(topBar, board);
        // The meeting's people strip floats over the board while it is sent
        // (the largest strip of the windows of that title: its cells carry it
        // too).
        QString people;
        for (const QString &id : signinroad::xdotool({"search", "--onlyvisible", "--pid",
                                                      QString::number(m.program.processId()), "--name",
                                                      "^Vymora - Self view$"})
                                     .split('\n', Qt::SkipEmptyParts)) {
            const QRect g = signinroad::windowGeometry(id);
            // A strip, narrower than half the board.
            if (id == board || g.width() * 2 > r.board.width())
                continue;
            if (people.isEmpty() || g.width() * g.height() > r.people.width() * r.people.height()) {
                people = id;
                r.people = g;
            }
        }
        if (people.isEmpty())
            r.problem = "no people strip shown";
        else
            r.peopleAbove = above(people, board);
        const QImage screen = grabScreen();
        // The bar's face (#1c1e20) and its light icons and texts, inside its
        // frame's border.
        const QRect face = r.toolBar.adjusted(3, 3, -3, -3);
        r.toolBarFace = shareOfColour(screen, face, qRgb(0x1c, 0x1e, 0x20));
        r.toolBarIcons = shareByDistance(screen, face, qRgb(0x1c, 0x1e, 0x20), 150, true);
        return r;
    };
    // Waits for the state to read right, then writes its row and a screenshot.
    auto settle = [&](const QString &step) {
        Reading r;
        if (!QTest::qWaitFor([&] { return (r = read()).good(); }, 8000))
            failed << r.row(tag + " " + step);
        table << r.row(tag + " " + step);
        grabScreen().save(shots + "_" + step + ".png");
    };
    settle("shown");

    // Strokes over the board's left half, each with a fresh press on the board.
    const QPoint start = boardRect.topLeft() + QPoint(int(150 * s), int(250 * s));
    for (int i = 0; i < 3; ++i) {
        const int before = published(server);
        drawStroke(start + QPoint(0, int(120 * s * i)), s);
        QVERIFY2(QTest::qWaitFor([&] { return published(server) > before; }, 15000), qPrintable(m.log()));
        settle(QString("stroke%1").arg(i + 1));
    }

    // The tool bar's Save: the click reaches the bar (no stroke for the
    // meeting), the snapshot is taken and its note shows above the board.
    const int strokes = published(server);
    const int savedFrom = m.output().size();
    signinroad::click(reported(m, "board save", "button"));
    const bool noted = QTest::qWaitFor([&] { return m.output().indexOf("Save successfully", savedFrom) >= 0; }, 10000);
    QTest::qWait(1000);
    const int dots = published(server) - strokes;
    grabScreen().save(shots + "_save.png");
    QString note;
    if (noted) {
        (void)QTest::qWaitFor(
            [&] {
                note = windowAt(programWindows(m), movedTo(m, "kx_app::views::AlertDlg", savedFrom));
                return !note.isEmpty() && above(note, board);
            },
            8000);
    }
    const bool noteAbove = !note.isEmpty() && above(note, board);
    table << QString("%1 | %2 save | note %3 (%4 the board) | strokes from the click %5")
                 .arg(desktop(), tag, note.isEmpty() ? QStringLiteral("-") : note,
                      noteAbove ? QStringLiteral("above") : QStringLiteral("BELOW"))
                 .arg(dots);
    qInfo().noquote() << "\n" + table.join('\n');
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join('\n')));
    QVERIFY2(dots == 0, "a click on the tool bar's Save drew on the board");
    QVERIFY2(noted, qPrintable(m.log()));
    QVERIFY2(noteAbove, "the snapshot's note is not above the board");
    // The note closes with a click on its OK button (the middle of the note,
    // four fifths down), which it takes as it stands on top; the board takes
    // strokes again.
    bool closed = false;
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        const QRect g = signinroad::windowGeometry(note);
        signinroad::click(QPoint(g.center().x(), g.top() + g.height() * 4 / 5));
        closed = QTest::qWaitFor([&] { return !programWindows(m).contains(note); }, 5000);
    }
    QVERIFY2(closed, qPrintable(m.log()));
    const int last = published(server);
    drawStroke(start + QPoint(int(400 * s), 0), s);
    QVERIFY2(QTest::qWaitFor([&] { return published(server) > last; }, 15000), qPrintable(m.log()));
    Reading r;
    QVERIFY2(QTest::qWaitFor([&] { return (r = read()).good(); }, 8000), qPrintable(r.row(tag + " after the note")));
    grabScreen().save(shots + "_after_note.png");
}

QTEST_MAIN(TstWbDesktopE2E)
#include "tst_wb_desktop_e2e.moc"
