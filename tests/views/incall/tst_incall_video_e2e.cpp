// The video of a meeting in the real program: signed in with the simulated
// engine's demo account, joined to the demo meeting with the default render
// mode, the in-call window's video area shows the engine's moving pictures
// (coloured fields with the site names), not the plain dark area; the program
// asked the engine for the frame format of that mode.

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest>

#include "demomeeting.h"
#include "signinroad.h"
#include "testsupport.h"

namespace {

// The "Audio Mode" item of the More menu, in window units.
constexpr double kAudioItemY = 638;

using namespace demomeeting;

} // namespace

class TstInCallVideoE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void demoMeetingShowsVideo();
    void audioOnlyAndStatistics_data();
    void audioOnlyAndStatistics();
    void stopVideoShowsCameraOff();
};

void TstInCallVideoE2E::initTestCase()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed to drive the program");
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/TalveskVym"));
}

void TstInCallVideoE2E::demoMeetingShowsVideo()
{
    DemoMeeting m("incall_video_e2e");
    QVERIFY2(m.join(), qPrintable(m.log()));
    const QRect g = m.g;
    const QRect cells = m.cells;

    QImage screen;
    double share = 0;
    QTest::qWaitFor(
        [&] {
            screen = grabScreen();
            share = shareNotBackground(screen, cells);
            return share > 0.3;
        },
        15000);
    const QString path = vymtest::screenshotDir() + "/incall_video_e2e_demo_meeting.png";
    screen.copy(g).save(path);
    QVERIFY2(share > 0.3, qPrintable(QString("only %1 of the cell area is not background; see %2, log: %3")
                                         .arg(share)
                                         .arg(path)
                                         .arg(m.output().right(2000))));
    // The pictures move: a second look differs from the first.
    QTest::qWait(400);
    const QImage later = grabScreen();
    QVERIFY(later.copy(cells) != screen.copy(cells));

    // The default render mode draws pictures of 32-bit BGRA.
    const QString journal = m.journal();
    QVERIFY2(journal.contains(QRegularExpression("setVideoFrameFormat\\(stream=1, remote=1[^\\n]*pix_fmt=13")),
             qPrintable(journal.left(3000)));

    // The toolbar hides while the pointer rests; a movement over the video
    // (steps close together, away from where it started) shows it.
    QVERIFY2(wakeBarsUntil(cells.center(), toolbarShown, 15000), qPrintable(m.log()));
    grabScreen().copy(g).save(vymtest::screenshotDir() + "/incall_video_e2e_demo_meeting_bars.png");
    QVERIFY(signinroad::hangUpFromToolbar());
    QVERIFY(QTest::qWaitFor([&] { return !signinroad::visibleWindow("Vymora - Home").isEmpty(); }, 15000));
}

void TstInCallVideoE2E::audioOnlyAndStatistics_data()
{
    QTest::addColumn<QString>("scaleFactor");
    QTest::newRow("1x") << "1";
    QTest::newRow("1.5x") << "1.5";
}

// The user road of client-drawn video to audio-only and back: the toolbar's
// More menu switches to audio-only, the panel covers the video and the engine
// stops video; the panel's button brings the pictures back; the title strip's
// network quality opens the statistics window, which asks the engine.
void TstInCallVideoE2E::audioOnlyAndStatistics()
{
    QFETCH(QString, scaleFactor);
    const QString tag = QTest::currentDataTag();
    DemoMeeting m("incall_audio_e2e_" + tag, scaleFactor);
    QVERIFY2(m.join(), qPrintable(m.log()));
    QVERIFY2(QTest::qWaitFor([&] { return shareNotBackground(grabScreen(), m.cells) > 0.3; }, 15000),
             qPrintable(m.log()));

    // More, then its "Audio Mode" item.
    QVERIFY2(wakeBarsUntil(m.cells.center(), toolbarShown, 15000), qPrintable(m.log()));
    signinroad::click(m.at(781, 724));
    QTest::qWait(600);
    grabScreen().copy(m.g).save(vymtest::screenshotDir() + "/incall_audio_e2e_more_" + tag + ".png");
    signinroad::click(m.at(800, kAudioItemY));
    // The panel's dark grey covers the video area around its round button.
    const QRect left(m.cells.x(), m.cells.y(), m.cells.width() / 5, m.cells.height());
    QVERIFY2(QTest::qWaitFor([&] { return shareOfColour(grabScreen(), left, qRgb(0x31, 0x31, 0x31)) > 0.8; }, 8000),
             qPrintable(m.log()));
    grabScreen().copy(m.g).save(vymtest::screenshotDir() + "/incall_audio_e2e_audio_only_" + tag + ".png");
    // The panel can be on the screen before the engine has journaled the switch.
    QVERIFY2(QTest::qWaitFor([&] { return m.journal().contains("setVideoActive(active=0)"); }, 10000),
             qPrintable(m.journal().right(2000)));

    // "Switch to video" in the middle of the panel.
    signinroad::click(m.cells.center());
    QVERIFY2(QTest::qWaitFor([&] { return shareNotBackground(grabScreen(), m.cells) > 0.3
                                          && shareOfColour(grabScreen(), left, qRgb(0x31, 0x31, 0x31)) < 0.5; },
                             8000),
             qPrintable(m.log()));
    QVERIFY2(QTest::qWaitFor([&] { return m.journal().contains("setVideoActive(active=3)"); }, 10000),
             qPrintable(m.journal().right(2000)));

    // The network quality of the title strip opens the statistics window.
    const int statsBefore = m.journal().count("getStats");
    QVERIFY2(wakeBarsUntil(m.cells.center(), toolbarShown, 15000), qPrintable(m.log()));
    signinroad::click(m.at(140, 60));
    QVERIFY2(QTest::qWaitFor([&] { return m.journal().count("getStats") > statsBefore; }, 8000),
             qPrintable(m.log()));
    QTest::qWait(400);
    grabScreen().copy(m.g).save(vymtest::screenshotDir() + "/incall_audio_e2e_statistics_" + tag + ".png");

    QVERIFY(signinroad::hangUpFromToolbar());
    QVERIFY(QTest::qWaitFor([&] { return !signinroad::visibleWindow("Vymora - Home").isEmpty(); }, 15000));
}

// The toolbar's camera button stops the video: the self view shows the
// camera-off face, not the last picture as if it were live; the button starts
// the video again and the face goes.
void TstInCallVideoE2E::stopVideoShowsCameraOff()
{
    DemoMeeting m("incall_camera_off_e2e");
    QVERIFY2(m.join(), qPrintable(m.log()));
    QVERIFY2(QTest::qWaitFor([&] { return shareNotBackground(grabScreen(), m.cells) > 0.3; }, 15000),
             qPrintable(m.log()));
    // The face's colour (renderpalette::videoOffInk) on the whole screen.
    const auto faceInk = [] {
        const QImage screen = grabScreen();
        int n = 0;
        for (int y = 0; y < screen.height(); y += 2)
            for (int x = 0; x < screen.width(); x += 2)
                n += colourDistance(screen.pixel(x, y), qRgb(0xb4, 0xb8, 0xbf)) < 16 ? 1 : 0;
        return n;
    };
    const auto reportedCamera = [&m] { return m.reportedButton("camera"); };
    const int before = faceInk();
    QVERIFY2(wakeBarsUntil(m.cells.center(), toolbarShown, 15000), qPrintable(m.log()));
    QVERIFY2(QTest::qWaitFor([&] { return !reportedCamera().isNull(); }, 10000), qPrintable(m.log()));
    signinroad::click(reportedCamera());
    QVERIFY2(QTest::qWaitFor([&] { return m.output().contains("local video on: false"); }, 10000), qPrintable(m.log()));
    QVERIFY2(QTest::qWaitFor([&] { return m.output().contains("cell 600 video off: true"); }, 10000),
             qPrintable(m.log()));
    QVERIFY2(QTest::qWaitFor([&] { return faceInk() > before + 60; }, 10000),
             qPrintable(QString("face ink before %1, now %2").arg(before).arg(faceInk())));
    grabScreen().save(vymtest::screenshotDir() + "/incall_camera_off_e2e_1_stopped.png");

    QVERIFY2(wakeBarsUntil(m.cells.center(), toolbarShown, 15000), qPrintable(m.log()));
    signinroad::click(reportedCamera());
    QVERIFY2(QTest::qWaitFor([&] { return m.output().contains("local video on: true"); }, 10000), qPrintable(m.log()));
    QVERIFY2(QTest::qWaitFor([&] { return faceInk() <= before + 20; }, 10000),
             qPrintable(QString("face ink before %1, now %2").arg(before).arg(faceInk())));
    grabScreen().save(vymtest::screenshotDir() + "/incall_camera_off_e2e_2_started.png");
    QVERIFY(signinroad::hangUpFromToolbar());
}

QTEST_MAIN(TstInCallVideoE2E)
#include "tst_incall_video_e2e.moc"
