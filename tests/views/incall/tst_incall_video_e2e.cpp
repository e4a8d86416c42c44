// The video of a meeting in the real program: signed in with the simulated
// engine's demo account, joined to the demo meeting with the default render
// mode, the in-call window's video area shows the engine's moving pictures
// (coloured fields with the site names), not the plain dark area; the program
// asked the engine for the frame format of that mode.

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QScopeGuard>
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

// Share of the pixels of the rectangle that differ clearly from the plain
// dark background of the video area (0x101112).
double shareNotBackground(const QImage &image, const QRect &rect)
{
    int total = 0;
    int other = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 4) {
        for (int x = rect.left(); x <= rect.right(); x += 4) {
            if (!image.rect().contains(x, y))
                continue;
            const QRgb c = image.pixel(x, y);
            ++total;
            if (qAbs(qRed(c) - 0x10) + qAbs(qGreen(c) - 0x11) + qAbs(qBlue(c) - 0x12) > 40)
                ++other;
        }
    }
    return total ? double(other) / total : 0.0;
}

} // namespace

class TstInCallVideoE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void demoMeetingShowsVideo();
};

void TstInCallVideoE2E::initTestCase()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed to drive the program");
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/TalveskVym"));
}

void TstInCallVideoE2E::demoMeetingShowsVideo()
{
    const QString dir = vymtest::testRoot() + "/incall_video_e2e";
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("appdata", dir + "/appdata");
    env.insert("XDG_CONFIG_HOME", dir + "/config");
    env.insert("XDG_DATA_HOME", dir + "/data");
    env.insert("XDG_CACHE_HOME", dir + "/cache");
    env.insert("XDG_STATE_HOME", dir + "/state");
    env.insert("KXSIM_JOURNAL", dir + "/journal.txt");
    env.insert("VYM_SECRET_STORE", "off");
    env.insert("QT_SCALE_FACTOR", "1");
    env.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(dir + "/output.txt");
    program.start(QCoreApplication::applicationDirPath() + "/TalveskVym", QStringList());
    QVERIFY(program.waitForStarted(10000));
    auto cleanup = qScopeGuard([&] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    });

    QString signIn;
    QVERIFY(QTest::qWaitFor([&] { return !(signIn = signinroad::visibleWindow("Vymora")).isEmpty(); }, 20000));
    QVERIFY(QTest::qWaitFor([&] { return readText(dir + "/output.txt").contains("Output screens info:"); }, 20000));
    signinroad::xdotool({"windowfocus", "--sync", signIn});
    QVERIFY2(signinroad::signInAccount(kServer, "demo", kPassword), qPrintable(readText(dir + "/output.txt").right(3000)));
    QVERIFY2(signinroad::joinFromHome("1000001"), qPrintable(readText(dir + "/output.txt").right(3000)));

    const QString meeting = signinroad::visibleWindow("Vymora - Meeting");
    QVERIFY(!meeting.isEmpty());
    const QRect g = signinroad::windowGeometry(meeting);
    QVERIFY(g.width() > 0 && g.height() > 0);
    // The video area below the title strip, without the bars over its top and
    // bottom.
    const double s = g.width() / 1280.0;
    const QRect cells(g.x() + 2, g.y() + int(100 * s), g.width() - 4, g.height() - int(200 * s));

    QImage screen;
    double share = 0;
    QTest::qWaitFor(
        [&] {
            screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            share = shareNotBackground(screen, cells);
            return share > 0.3;
        },
        15000);
    const QString path = vymtest::screenshotDir() + "/incall_video_e2e_demo_meeting.png";
    screen.copy(g).save(path);
    QVERIFY2(share > 0.3, qPrintable(QString("only %1 of the cell area is not background; see %2, log: %3")
                                         .arg(share)
                                         .arg(path)
                                         .arg(readText(dir + "/output.txt").right(2000))));
    // The pictures move: a second look differs from the first.
    QTest::qWait(400);
    const QImage later = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QVERIFY(later.copy(cells) != screen.copy(cells));

    // The default render mode draws pictures of 32-bit BGRA.
    const QString journal = readText(dir + "/journal.txt");
    QVERIFY2(journal.contains(QRegularExpression("setVideoFrameFormat\\(stream=1, remote=1[^\\n]*pix_fmt=13")),
             qPrintable(journal.left(3000)));

    // The toolbar hides while the pointer rests; a movement over the video
    // (steps close together, away from where it started) shows it.
    const QPoint centre = cells.center();
    for (int dx : {0, 20, 40, 60}) {
        signinroad::xdotool({"mousemove", "--sync", QString::number(centre.x() + dx), QString::number(centre.y())});
        QTest::qWait(80);
    }
    QTest::qWait(500);
    const QImage withBars = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    withBars.copy(g).save(vymtest::screenshotDir() + "/incall_video_e2e_demo_meeting_bars.png");
    QVERIFY(signinroad::hangUpFromToolbar());
    QVERIFY(QTest::qWaitFor([&] { return !signinroad::visibleWindow("Vymora - Home").isEmpty(); }, 15000));
}

QTEST_MAIN(TstInCallVideoE2E)
#include "tst_incall_video_e2e.moc"
