// The in-call road of the real program under the test's X server, driven with
// xdotool as a user would: sign in with the simulated engine's demo account,
// join the demo meeting, open the share chooser from the toolbar, share the
// screen, draw a stroke on the sharing overlay, save a snapshot, stop sharing
// and leave; a run that shares the whiteboard from the chooser and draws on it;
// and a run that opens the More menu and the media statistics window.

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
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
        env.insert("HOME", m_dir + "/home");
        QDir().mkpath(m_dir + "/home");
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m_dir);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_dir + "/output.txt");
        m_process.start(QCoreApplication::applicationDirPath() + "/TalveskVym", QStringList());
        return m_process.waitForStarted(10000);
    }
    QString dir() const { return m_dir; }
    QString output() const { return read(m_dir + "/output.txt"); }
    QString journal() const { return read(m_dir + "/journal.txt"); }
    bool waitOutput(const QString &text, int timeoutMs = 10000) const
    {
        return QTest::qWaitFor([&] { return output().contains(text); }, timeoutMs);
    }
    QString waitForWindow(const QString &title, int timeoutMs = 20000)
    {
        QString id;
        (void)QTest::qWaitFor(
            [&] {
                id = signinroad::visibleWindow(title);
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
        if (!signinroad::signInAccount("demo.vymora.test", "demo", "Demo@2024"))
            return false;
        return !waitForWindow("Vymora - Home").isEmpty() && signinroad::joinFromHome("1000001");
    }
    QProcess &process() { return m_process; }

private:
    static QString read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString m_dir;
    QProcess m_process;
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

} // namespace

class TstInCallE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void shareDrawSnapshotStop();
    void whiteboardFromChooser();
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
    const QPoint drawing(screen.center().x() + 160, 66);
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
    xdotool({"mousemove", "--sync", QString::number(screen.center().x() + 5), "12"});
    QTest::qWait(800);
    click(QPoint(screen.center().x() + 312, 66));
    QTest::qWait(800);
    screenshot("incall_e2e_7_confirm_stop");
    key("Return");
    QVERIFY2(QTest::qWaitFor([&] { return run.journal().contains("stopContent"); }, 8000),
             qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("closeScreenDrawing"), qPrintable(run.output().right(3000)));
    QTest::qWait(800);
    screenshot("incall_e2e_8_stopped");
    QVERIFY(signinroad::hangUpFromToolbar());
    QVERIFY(QTest::qWaitFor([] { return signinroad::visibleWindow("Vymora - Meeting").isEmpty(); }, 15000));
}

// The demo meeting offers the whiteboard: the chooser shows its tile, choosing
// it sends the board, the board opens and takes a stroke of the real pointer.
void TstInCallE2E::whiteboardFromChooser()
{
    chattest::MessagingServer server;
    QVERIFY(server.start());
    Program run("incall-e2e-whiteboard");
    QVERIFY(run.start(server.address()));
    QVERIFY2(run.signInAndJoin(), qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("share button at", 15000), qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("supportedMode:  2"), qPrintable(run.output().right(3000)));
    QTest::qWait(800);

    click(reportedButton(run, "share"));
    QVERIFY2(run.waitOutput("WhiteBoard tile at"), qPrintable(run.output().right(3000)));
    QTest::qWait(800);
    screenshot("incall_e2e_wb_1_chooser");
    click(reportedButton(run, "WhiteBoard", "tile"));
    QVERIFY2(run.waitOutput("whiteboard selected"), qPrintable(run.output().right(3000)));
    click(reportedButton(run, "chooser share", "button"));
    QVERIFY2(QTest::qWaitFor([&] { return run.journal().contains("sendWhiteBoardWithMode(mode=2)"); }, 8000),
             qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("WhiteBoardDlg::createBoard sending: true native: true"),
             qPrintable(run.output().right(3000)));
    QVERIFY2(run.waitOutput("WhiteBoardDlg size:"), qPrintable(run.output().right(3000)));
    // The board is ready once the meeting's whiteboard history has arrived.
    QVERIFY2(run.waitOutput("sloteventWBAllMessagesReceived", 15000), qPrintable(run.output().right(3000)));
    QTest::qWait(1500);
    screenshot("incall_e2e_wb_2_board");

    // The board opens in a window of its own, centred on the screen, with the
    // people strip on its right: one stroke across its left half.
    const QRegularExpressionMatch moved =
        QRegularExpression(QStringLiteral("Move window to (\\d+) (\\d+) , window: kx_app::views::WhiteBoardDlg"))
            .match(run.output());
    QVERIFY2(moved.hasMatch(), qPrintable(run.output().right(3000)));
    const QPoint board(moved.captured(1).toInt(), moved.captured(2).toInt());
    const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QPoint from = board + QPoint(200, 300);
    xdotool({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y())});
    xdotool({"mousedown", "1"});
    for (int i = 1; i <= 10; ++i) {
        xdotool({"mousemove", "--sync", QString::number(from.x() + 40 * i), QString::number(from.y() + 8 * i)});
        QTest::qWait(20);
    }
    xdotool({"mouseup", "1"});
    QTest::qWait(600);
    screenshot("incall_e2e_wb_3_stroke");
    const QImage after = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    int changed = 0;
    for (int x = from.x() + 20; x < from.x() + 380; x += 4) {
        const int y = from.y() + (x - from.x()) / 5;
        bool any = false;
        for (int dy = -3; dy <= 3 && !any; ++dy)
            any = after.pixel(x, y + dy) != before.pixel(x, y + dy);
        changed += any ? 1 : 0;
    }
    QVERIFY2(changed > 45, qPrintable(QString("stroke pixels changed: %1").arg(changed)));
    // The stroke went out to the meeting's whiteboard topic.
    const QByteArray sent = server.cmd("wait pub 1 10000");
    QVERIFY2(sent.startsWith("ok"), sent.constData());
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
