#pragma once

// Driving the real program's windows from outside, as a user does: keys and
// mouse clicks through xdotool on the test's X server. Shared by the
// end-to-end tests that start the program.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTranslator>
#include <QtTest>

namespace signinroad {

// The environment of a program started by a test: every user folder below dir,
// the simulated engine's journal in dir, and the test's X server rather than
// the offscreen platform the test itself may run on.
inline QProcessEnvironment programEnvironment(const QString &dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("appdata", dir + "/appdata");
    env.insert("XDG_CONFIG_HOME", dir + "/config");
    env.insert("XDG_DATA_HOME", dir + "/data");
    env.insert("XDG_CACHE_HOME", dir + "/cache");
    env.insert("XDG_STATE_HOME", dir + "/state");
    env.insert("KXSIM_JOURNAL", dir + "/journal.txt");
    env.remove("QT_QPA_PLATFORM");
    return env;
}

// xdotool (3.20160805) waits for ever in "mousemove --sync X Y" when the
// pointer already stands at X,Y: the step then took the whole 10 s below, and
// what followed came 10 s late (a bar's button clicked after the bar had
// hidden). Each such move starts a pixel beside its target, so the pointer
// always moves and the wait always ends.
inline QStringList withSyncedMovesThatEnd(const QStringList &args)
{
    QStringList out;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("mousemove") && i + 3 < args.size() && args[i + 1] == QLatin1String("--sync")) {
            bool xOk = false;
            bool yOk = false;
            const int x = args[i + 2].toInt(&xOk);
            const int y = args[i + 3].toInt(&yOk);
            if (xOk && yOk)
                out << "mousemove" << QString::number(x > 0 ? x - 1 : x + 1) << QString::number(y);
        }
        out << args[i];
    }
    return out;
}

inline QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start("xdotool", withSyncedMovesThatEnd(args));
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

inline void key(const QString &name)
{
    xdotool({"key", "--delay", "40", name});
    QTest::qWait(250);
}

inline void type(const QString &text)
{
    xdotool({"type", "--delay", "15", text});
    QTest::qWait(150);
}

// Clicks the middle of a small patch of text in one colour on the screen
// (the blue link of a page). Rows holding the colour form bands; a focused
// field's frame makes wide bands, the link a short narrow one. False when
// no such patch shows within the time.
inline bool clickColour(QRgb colour, int timeoutMs = 8000)
{
    QRect target;
    const bool found = QTest::qWaitFor(
        [&] {
            const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
                QImage::Format_RGB32);
            QRect band;
            target = QRect();
            auto closeBand = [&] {
                // At some scales only one side of a focused field's frame
                // keeps the exact colour: a band a pixel or two wide is that
                // side, not the link.
                if (band.isValid() && band.width() >= 8 && band.width() < 200 && band.height() >= 5
                    && band.height() < 40
                    && !target.isValid())
                    target = band;
                band = QRect();
            };
            for (int y = 0; y < image.height(); ++y) {
                const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                QRect row;
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb p = line[x];
                    if (qAbs(qRed(p) - qRed(colour)) < 12 && qAbs(qGreen(p) - qGreen(colour)) < 12
                        && qAbs(qBlue(p) - qBlue(colour)) < 12)
                        row |= QRect(x, y, 1, 1);
                }
                if (row.isValid())
                    band |= row;
                else
                    closeBand();
            }
            closeBand();
            return target.isValid();
        },
        timeoutMs);
    if (!found)
        return false;
    const QPoint c = target.center();
    xdotool({"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "1"});
    QTest::qWait(400);
    return true;
}

const QRgb kLinkBlue = qRgb(0x43, 0x81, 0xff);

// From the deployment choice to the private cloud's page behind the options
// page ("Log In" or "Join a Meeting"), then the server through its settings
// page. Keys go to the focused window.
inline bool choosePrivateCloudAndServer(bool join, const QString &server)
{
    key("space");          // private cloud (focused first)
    if (!join)
        key("Tab");        // from "Join a Meeting" to "Log In"
    key("space");
    if (!clickColour(kLinkBlue)) // "Go to set"
        return false;
    type(server);          // the server field has the focus
    key("Return");         // saved: back to the page
    return true;
}

// Titles as the program shows them in its language. A program with a fresh
// configuration speaks its locale's language: run a test under
// LANG=zh_CN.UTF-8 and, once it has called useProgramLanguage(), the titles
// it looks for are the program's Chinese ones (English otherwise).
inline bool useProgramLanguage()
{
    if (QLocale::system().language() != QLocale::Chinese)
        return true;
    static QTranslator translator;
    return translator.load(QCoreApplication::applicationDirPath() + "/translations/lang_zh-CN.qm")
           && QCoreApplication::installTranslator(&translator);
}

// A title the program translates whole ("Vymora - Home").
inline QString programTitle(const char *context, const char *title)
{
    return QCoreApplication::translate(context, title);
}

// A window titled by its purpose after the product's name ("Vymora - Self
// view"); only the purpose is translated.
inline QString purposeTitle(const char *context, const char *purpose)
{
    return QStringLiteral("Vymora - ") + QCoreApplication::translate(context, purpose);
}

inline QString homeTitle() { return programTitle("kx_app::views::CHomeDlg", "Vymora - Home"); }
inline QString meetingTitle() { return programTitle("kx_app::views::CLayoutBackgroundDlg", "Vymora - Meeting"); }
inline QString hangUpTitle() { return programTitle("kx_app::views::CLayoutToolbarDlg", "Hang Up"); }

// The title as xdotool's pattern, its special characters escaped.
inline QString titlePattern(const QString &title)
{
    QString out;
    for (const QChar c : title) {
        if (QStringLiteral(".[]()*+?{}|^$\\").contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// The ids of the visible windows titled exactly so. xdotool matches the
// ICCCM name, which a program whose locale is not installed (a Chinese
// program on a test machine) writes as Latin-1 text holding UTF-8 bytes: a
// title with other than ASCII is looked up by its ASCII start and each
// window's name then compared as the UTF-8 it is.
inline QStringList visibleWindowsTitled(const QString &title)
{
    int ascii = 0;
    while (ascii < title.size() && title.at(ascii).unicode() < 0x80)
        ++ascii;
    const bool whole = ascii == title.size();
    const QString pattern = "^" + titlePattern(title.left(ascii)) + (whole ? "$" : "");
    const QStringList ids = xdotool({"search", "--onlyvisible", "--name", pattern}).split('\n', Qt::SkipEmptyParts);
    if (whole)
        return ids;
    QStringList out;
    for (const QString &id : ids) {
        QProcess p;
        p.start("xdotool", {"getwindowname", id});
        p.waitForFinished(10000);
        if (QString::fromUtf8(p.readAllStandardOutput()).trimmed() == title)
            out << id;
    }
    return out;
}

// The id of the first visible window titled exactly so, or empty.
inline QString visibleWindow(const QString &title)
{
    return visibleWindowsTitled(title).value(0);
}

// The window's geometry on the screen, from xdotool's "X=.. Y=.. WIDTH=..".
inline QRect windowGeometry(const QString &window)
{
    QMap<QString, int> g;
    for (const QString &line : xdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
        const QStringList kv = line.split('=');
        if (kv.size() == 2)
            g[kv[0].trimmed()] = kv[1].toInt();
    }
    return QRect(g.value("X"), g.value("Y"), g.value("WIDTH"), g.value("HEIGHT"));
}

inline void click(const QPoint &at)
{
    xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
    xdotool({"click", "1"});
    QTest::qWait(250);
}

// The whole sign-in road of an account on a private deployment, from the
// deployment choice of a freshly started program to the home window. Keys go
// to the focused window: the caller focuses the sign-in window first.
inline bool signInAccount(const QString &server, const QString &account, const QString &password)
{
    if (!choosePrivateCloudAndServer(false, server))
        return false;
    type(account);
    key("Tab");
    type(password);
    key("Return");
    return QTest::qWaitFor([] { return !visibleWindow(homeTitle()).isEmpty(); }, 20000);
}

// From the home window into a meeting by its number; true once the in-call
// window shows.
inline bool joinFromHome(const QString &number)
{
    const QString home = visibleWindow(homeTitle());
    if (home.isEmpty())
        return false;
    xdotool({"windowfocus", "--sync", home});
    // The home window's join dialog (Ctrl+J) takes the number.
    key("ctrl+j");
    QString join;
    if (!QTest::qWaitFor([&] { return !(join = visibleWindow("Vymora")).isEmpty(); }, 8000))
        return false;
    xdotool({"windowfocus", "--sync", join});
    type(number);
    key("Return");
    return QTest::qWaitFor([] { return !visibleWindow(meetingTitle()).isEmpty(); }, 20000);
}

// Clicks the toolbar's "Hang Up" of the in-call window and confirms with
// "Leave" (the confirmation's first button holds the keyboard focus).
inline bool hangUpFromToolbar()
{
    const QString meeting = visibleWindow(meetingTitle());
    if (meeting.isEmpty())
        return false;
    const QRect g = windowGeometry(meeting);
    if (g.width() <= 0)
        return false;
    // The window is 1280 units wide at its scale; the toolbar ends the layout
    // area, "Hang Up" (104 x 32) stands 32 units from its right end.
    const double s = g.width() / 1280.0;
    const int areaW = g.width() - 4;
    const int areaH = g.height() - int(40 * s) - 2;
    // The toolbar of client-drawn video hides while the pointer rests: a
    // movement over the video (steps close together) shows it again. On a
    // loaded machine the toolbar can show late or hide again before the click
    // lands (the click then falls on the video and does nothing), so a missing
    // confirmation is tried again.
    const QPoint centre(g.x() + g.width() / 2, g.y() + g.height() / 2);
    const QPoint hangUp(g.x() + 2 + areaW - int(32 * s) - int(52 * s), g.y() + int(40 * s) + areaH - int(32 * s));
    QString confirm;
    for (int attempt = 0; attempt < 3 && confirm.isEmpty(); ++attempt) {
        for (int dx : {0, 20, 40, 60}) {
            xdotool({"mousemove", "--sync", QString::number(centre.x() + dx), QString::number(centre.y())});
            QTest::qWait(80);
        }
        QTest::qWait(400);
        click(hangUp);
        QTest::qWaitFor([&] { return !(confirm = visibleWindow(hangUpTitle())).isEmpty(); }, 8000);
    }
    if (confirm.isEmpty())
        return false;
    xdotool({"windowfocus", "--sync", confirm});
    key("Return");
    return true;
}

} // namespace signinroad
