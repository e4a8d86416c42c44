#pragma once

// Driving the real sign-in window from outside, as a user does: keys and
// mouse clicks through xdotool on the test's X server. Shared by the
// end-to-end tests that start the program.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QtTest>

namespace signinroad {

inline QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start("xdotool", args);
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
                if (band.isValid() && band.width() < 200 && band.height() >= 5 && band.height() < 40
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

} // namespace signinroad
