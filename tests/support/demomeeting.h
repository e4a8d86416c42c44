#pragma once

// The real program in the simulated engine's demo meeting, driven from
// outside with xdotool as a user does: signed in with the demo account,
// joined to the demo meeting, its in-call window's geometry known. Shared by
// the road tests of the in-call window.

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

#include "signinroad.h"
#include "testsupport.h"

namespace demomeeting {

inline QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline int colourDistance(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

// Share of the sampled pixels of the rectangle whose distance to the colour
// is above (far) or below (near) the limit.
inline double shareByDistance(const QImage &image, const QRect &rect, QRgb colour, int limit, bool far)
{
    int total = 0;
    int counted = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 4) {
        for (int x = rect.left(); x <= rect.right(); x += 4) {
            if (!image.rect().contains(x, y))
                continue;
            ++total;
            const int d = colourDistance(image.pixel(x, y), colour);
            if (far ? d > limit : d < limit)
                ++counted;
        }
    }
    return total ? double(counted) / total : 0.0;
}

// Share of the pixels of the rectangle that differ clearly from the plain
// dark background of the video area (0x101112).
inline double shareNotBackground(const QImage &image, const QRect &rect)
{
    return shareByDistance(image, rect, qRgb(0x10, 0x11, 0x12), 40, true);
}

// Share of the sampled pixels of the rectangle close to the colour.
inline double shareOfColour(const QImage &image, const QRect &rect, QRgb colour)
{
    return shareByDistance(image, rect, colour, 12, false);
}

inline QImage grabScreen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// Moves the pointer in small steps over the point, which shows the bars of
// client-drawn video. The program counts a movement only while its events
// come less than 301 ms apart: the steps are one xdotool run with short
// pauses, as a process started for each step on a busy machine came 500 ms
// apart and showed nothing.
inline void wakeBars(const QPoint &at)
{
    QStringList chain;
    for (int dx : {0, 15, 30, 45, 60, 75}) {
        if (!chain.isEmpty())
            chain << "sleep" << "0.04";
        chain << "mousemove" << "--sync" << QString::number(at.x() + dx) << QString::number(at.y());
    }
    signinroad::xdotool(chain);
    QTest::qWait(300);
}

// Wakes the bars over the point until the state the caller waits for holds
// (a bar shown, a button's place reported): a wake the program did not count
// is made again, every 3 s, until the time runs out.
inline bool wakeBarsUntil(const QPoint &at, const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    do {
        wakeBars(at);
        if (QTest::qWaitFor(done, 3000))
            return true;
    } while (clock.elapsed() < timeoutMs);
    return false;
}

// Whether the in-call toolbar is on screen.
inline bool toolbarShown()
{
    const QString title = signinroad::purposeTitle("kx_app::views::CLayoutToolbarDlg", "Meeting toolbar");
    return !signinroad::visibleWindow(title).isEmpty();
}

// A copy of the program in dir/program whose deployment file (read only,
// beside the program) has these keys set; empty when it could not be made.
inline QString programWithDeployment(const QString &dir, const QMap<QString, QString> &deployment)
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
    // The program loads its libraries from its own folder.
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

// The program started with its own folders, signed in with the demo account and
// joined to the demo meeting; false with the reason in the test log.
class DemoMeeting
{
public:
    // deployment: keys of the program's deployment file to set (RenderMode=sdk
    // has the engine draw the video); the program then runs from a copy.
    explicit DemoMeeting(const QString &name, const QString &scaleFactor = "1",
                         const QMap<QString, QString> &deployment = {})
        : dir(vymtest::testRoot() + "/" + name)
    {
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        programPath = deployment.isEmpty() ? QCoreApplication::applicationDirPath() + "/TalveskVym"
                                           : programWithDeployment(dir, deployment);
        QProcessEnvironment env = signinroad::programEnvironment(dir);
        env.insert("VYM_SECRET_STORE", "off");
        env.insert("QT_SCALE_FACTOR", scaleFactor);
        this->scaleFactor = scaleFactor.toDouble();
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(dir);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setStandardOutputFile(dir + "/output.txt");
    }
    ~DemoMeeting()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    // Started and showing its sign-in window.
    bool start()
    {
        if (programPath.isEmpty())
            return false;
        program.start(programPath, QStringList());
        if (!program.waitForStarted(10000))
            return false;
        if (!QTest::qWaitFor([&] { return !(signIn = signinroad::visibleWindow("Vymora")).isEmpty(); }, 20000)
            || !QTest::qWaitFor([&] { return output().contains("Output screens info:"); }, 20000))
            return false;
        signinroad::xdotool({"windowfocus", "--sync", signIn});
        return true;
    }

    bool signIn_() { return signinroad::signInAccount(kServer, "demo", kPassword); }

    // From the home window into the demo meeting.
    bool enterMeeting()
    {
        if (!signinroad::joinFromHome(meetingNumber))
            return false;
        // A window manager may map the window again as it takes it over.
        if (!QTest::qWaitFor([&] { return !(meeting = signinroad::visibleWindow(signinroad::meetingTitle())).isEmpty(); },
                             20000))
            return false;
        g = settledGeometry();
        s = g.width() / 1280.0;
        // The video area below the title strip, without the bars over its top
        // and bottom.
        cells = QRect(g.x() + 2, g.y() + int(100 * s), g.width() - 4, g.height() - int(200 * s));
        return g.width() > 0 && g.height() > 0;
    }

    bool join() { return start() && signIn_() && enterMeeting(); }

    // On a busy machine the window may still be placed or sized when it
    // first shows: its geometry once two readings agree.
    QRect settledGeometry() const
    {
        QRect r = signinroad::windowGeometry(meeting);
        for (int i = 0; i < 25; ++i) {
            QTest::qWait(200);
            const QRect again = signinroad::windowGeometry(meeting);
            if (again == r)
                break;
            r = again;
        }
        return r;
    }

    // A point of the window in its 1280-unit coordinates.
    QPoint at(double x, double y) const { return QPoint(g.x() + int(x * s), g.y() + int(y * s)); }
    QString output() const { return readText(dir + "/output.txt"); }
    QString journal() const { return readText(dir + "/journal.txt"); }
    // For a failure's message: the program's last lines and where the whole
    // output lies. Short, as a CI log keeps only the head and the tail of a
    // failed test's output.
    QString log() const
    {
        const QStringList lines = output().split('\n');
        return "program output " + dir + "/output.txt, last lines:\n" + lines.mid(qMax(0, lines.size() - 12)).join('\n');
    }
    // Where the program last said a button stands ("<name> button at x,y"),
    // in its output from the offset on; null before it said so.
    QPoint reportedButton(const QString &name, int from = 0) const
    {
        const QRegularExpression re(QRegularExpression::escape(name) + QStringLiteral(" button at (\\d+),(\\d+)"));
        QPoint at;
        for (auto it = re.globalMatch(output().mid(from)); it.hasNext();) {
            const auto match = it.next();
            // The program reports in its own units; the screen counts pixels.
            at = QPoint(qRound(match.captured(1).toInt() * scaleFactor), qRound(match.captured(2).toInt() * scaleFactor));
        }
        return at;
    }

    static constexpr const char *kServer = "demo.vymora.test";
    static constexpr const char *kPassword = "Demo@2024";

    QString dir;
    QString programPath;
    // The demo world's meeting to join (1000003 has nine sites).
    QString meetingNumber = QStringLiteral("1000001");
    double scaleFactor = 1;
    QProcess program;
    QString signIn;
    QString meeting;
    QRect g;
    double s = 1;
    QRect cells;
};

} // namespace demomeeting
