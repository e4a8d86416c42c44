// Drawing on content another site sends, in the real program of the customer
// edition (SpecificToolbar4Qel) with its default, client-drawn video: signed in
// with the simulated engine's demo account, received content shown in the
// layout, joined to the demo meeting; a site starts sending (a scenario event
// through the engine's trigger file), "Enable Drawing" is clicked with the real
// pointer, a stroke is drawn over the content, and the screen shows it.
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include "signinroad.h"
#include "testsupport.h"

namespace {

const char *const kServer = "demo.vymora.test";
const char *const kPassword = "Demo@2024";

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool appendText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    if (!f.open(QIODevice::Append))
        return false;
    return f.write(text) == text.size();
}

// The program in a folder of its own, its deployment file with these keys set.
QString programWith(const QString &dir, const QMap<QString, QString> &deployment)
{
    const QString bin = QCoreApplication::applicationDirPath();
    const QString own = dir + "/program";
    QDir().mkpath(own);
    if (!QFile::copy(bin + "/TalveskVym", own + "/TalveskVym"))
        return QString();
    QFile::setPermissions(own + "/TalveskVym", QFile::permissions(bin + "/TalveskVym"));
    QFile::copy(bin + "/log4qt_win.properties", own + "/log4qt_win.properties");
    QFile::link(bin + "/translations", own + "/translations");
    QFile::link(bin + "/resources", own + "/resources");
    // The program loads its libraries from its own folder only.
    for (const QFileInfo &lib : QDir(bin).entryInfoList({QStringLiteral("*.so")}, QDir::Files))
        QFile::link(lib.filePath(), own + "/" + lib.fileName());
    QString text = readText(bin + "/app-config.ini");
    for (auto it = deployment.cbegin(); it != deployment.cend(); ++it) {
        const QRegularExpression line("^" + QRegularExpression::escape(it.key()) + "=.*$",
                                      QRegularExpression::MultilineOption);
        if (text.contains(line))
            text.replace(line, it.key() + "=" + it.value());
        else
            text += "\n" + it.key() + "=" + it.value() + "\n";
    }
    QFile out(own + "/app-config.ini");
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0)
        return QString();
    return own + "/TalveskVym";
}

// The newest place the program reported for a button ("<name> button at x,y").
QPoint reportedButton(const QString &output, const QString &name)
{
    const QRegularExpression re(QRegularExpression::escape(name) + QStringLiteral(" button at (\\d+),(\\d+)"));
    QPoint at(-1, -1);
    for (auto it = re.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        at = QPoint(m.captured(1).toInt(), m.captured(2).toInt());
    }
    return at;
}

bool dark(QRgb c) { return qRed(c) < 70 && qGreen(c) < 70 && qBlue(c) < 70; }

} // namespace

class TstReceivedDrawingE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawOnReceivedContent();
};

void TstReceivedDrawingE2E::initTestCase()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed to drive the program");
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/TalveskVym"));
}

void TstReceivedDrawingE2E::drawOnReceivedContent()
{
    const QString dir = vymtest::testRoot() + "/received_drawing_e2e";
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const QString program = programWith(dir, {{"SpecificToolbar4Qel", "true"}});
    QVERIFY(!program.isEmpty());
    // Received content inside the layout; strokes stay until drawing ends.
    const QString configDir = dir + "/appdata/TalveskVym/Brindavel/Config";
    QVERIFY(QDir().mkpath(configDir));
    // The customer edition opens straight on the account page of the private
    // cloud: its server is set up already.
    QVERIFY(appendText(configDir + "/config.ini",
                       QStringLiteral("[Config]\nConfigFileVersion=2\nopenNewWinInContentStream=false\nDisableTime=1\n"
                                      "ServiceType=Enterprise\nEnterpriseServerAddress=%1\n")
                           .arg(kServer)
                           .toUtf8()));
    const QString trigger = dir + "/trigger.txt";
    QVERIFY(appendText(trigger, QByteArray()));

    QProcess run;
    QProcessEnvironment env = signinroad::programEnvironment(dir);
    env.insert("KXSIM_TRIGGER_FILE", trigger);
    env.insert("VYM_SECRET_STORE", "off");
    env.insert("QT_SCALE_FACTOR", "1");
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(dir);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.setStandardOutputFile(dir + "/output.txt");
    run.start(program, QStringList());
    QVERIFY(run.waitForStarted(10000));
    auto cleanup = qScopeGuard([&] {
        if (run.state() != QProcess::NotRunning) {
            run.kill();
            run.waitForFinished(5000);
        }
    });
    auto output = [&] { return readText(dir + "/output.txt"); };
    auto log = [&] { return output().right(3000); };

    QString signIn;
    QVERIFY(QTest::qWaitFor([&] { return !(signIn = signinroad::visibleWindow("Vymora")).isEmpty(); }, 20000));
    QVERIFY(QTest::qWaitFor([&] { return output().contains("Output screens info:"); }, 20000));
    signinroad::xdotool({"windowfocus", "--sync", signIn});
    signinroad::type("demo");
    signinroad::key("Tab");
    signinroad::type(kPassword);
    signinroad::key("Return");
    QVERIFY2(QTest::qWaitFor([] { return !signinroad::visibleWindow("Vymora - Home").isEmpty(); }, 20000),
             qPrintable(log()));
    QVERIFY2(signinroad::joinFromHome("1000001"), qPrintable(log()));
    QVERIFY2(QTest::qWaitFor([&] { return output().contains("enums::Connected"); }, 20000), qPrintable(log()));

    // A site of the meeting starts sending its screen; the customer toolbar
    // offers drawing on it.
    QVERIFY(appendText(trigger, "remoteContentStart\n"));
    QVERIFY2(QTest::qWaitFor([&] { return reportedButton(output(), "drawing").x() >= 0; }, 20000), qPrintable(log()));
    // A window manager may unmap and map the window again while the content
    // window comes up: its place is read once it is shown.
    QRect meeting;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     meeting = signinroad::windowGeometry(signinroad::visibleWindow("Vymora - Meeting"));
                     return meeting.width() > 400 && meeting.height() > 300;
                 },
                 20000),
             qPrintable(QString("meeting window %1,%2 %3x%4\n")
                            .arg(meeting.x())
                            .arg(meeting.y())
                            .arg(meeting.width())
                            .arg(meeting.height())
                        + log()));
    // The content fills the middle of the meeting window.
    const int y = meeting.top() + meeting.height() * 2 / 5;
    const int x0 = meeting.left() + meeting.width() * 3 / 10, x1 = meeting.left() + meeting.width() * 6 / 10;
    QList<QPoint> probes;
    for (int i = 1; i <= 5; ++i)
        probes << QPoint(x0 + (x1 - x0) * i / 6, y);
    // The content shows along the stroke's path (not all dark) before anyone draws.
    QImage before;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
                     int darkNow = 0;
                     for (const QPoint &p : probes)
                         darkNow += dark(before.pixel(p)) ? 1 : 0;
                     return darkNow < probes.size();
                 },
                 20000),
             "the received content along the stroke's path");

    signinroad::xdotool({"mousemove", "--sync", QString::number(reportedButton(output(), "drawing").x()),
                         QString::number(reportedButton(output(), "drawing").y()), "click", "1"});
    QVERIFY2(QTest::qWaitFor([&] { return output().contains("slotOnEnableContentDrawing true"); }, 10000),
             qPrintable(log()));

    signinroad::xdotool({"mousemove", "--sync", QString::number(x0), QString::number(y), "mousedown", "1"});
    for (int x = x0 + 20; x <= x1; x += 20)
        signinroad::xdotool({"mousemove", "--sync", QString::number(x), QString::number(y)});
    signinroad::xdotool({"mouseup", "1"});
    QImage after;
    const bool drawn = QTest::qWaitFor(
        [&] {
            after = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            for (const QPoint &p : probes)
                if (!dark(after.pixel(p)))
                    return false;
            return true;
        },
        20000);
    after.save(vymtest::screenshotDir() + "/received_drawing_e2e_stroke.png");
    before.save(vymtest::screenshotDir() + "/received_drawing_e2e_before.png");
    QVERIFY2(drawn, qPrintable(log()));
    QVERIFY(output().contains("RemoteContentDrawing mousePressEvent"));
}

QTEST_MAIN(TstReceivedDrawingE2E)
#include "tst_received_drawing_e2e.moc"
